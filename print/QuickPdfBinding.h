// Run-time binding of the PDF engine library (libquickpdf.so in the program's
// own folder). One process-wide object holds the library, the engine instance
// and one typed pointer per entry point the program calls.
//
// Every entry point takes the instance id first. Texts and paths are zero-
// terminated UTF-16 strings; coordinates are points with the origin at the
// bottom left of the page (the "top" of a box is its upper edge); colours are
// three fractions from 0 to 1. Ids and handles above 0 mean success, 0 failure.
#pragma once

#include "platform/core/DynamicLibrary.h"
#include "platform/core/Types.h"

// The device context handed to the render calls, as the platform's HDC.
using QuickPdfDC = void*;

extern "C" {
// Instance
using PFN_DPLCreateLibrary = int (*)();
using PFN_DPLReleaseLibrary = int (*)(int instance);
// Document
using PFN_DPLNewDocument = int (*)(int instance);
using PFN_DPLSetPageSize = int (*)(int instance, const char16_t* name);
using PFN_DPLSetPageDimensions = int (*)(int instance, double width, double height);
using PFN_DPLSetMeasurementUnits = int (*)(int instance, int units);
using PFN_DPLSetOrigin = int (*)(int instance, int origin);
using PFN_DPLNewPage = int (*)(int instance);
using PFN_DPLSaveToFile = int (*)(int instance, const char16_t* path);
using PFN_DPLSelectedDocument = int (*)(int instance);
using PFN_DPLSelectDocument = int (*)(int instance, int documentId);
using PFN_DPLRemoveDocument = int (*)(int instance, int documentId);
using PFN_DPLLoadFromFile = int (*)(int instance, const char16_t* path, const char16_t* password);
using PFN_DPLMergeDocument = int (*)(int instance, int documentId);
// Pages
using PFN_DPLPageCount = int (*)(int instance);
using PFN_DPLSelectPage = int (*)(int instance, int page);
using PFN_DPLSelectedPage = int (*)(int instance);
using PFN_DPLPageWidth = double (*)(int instance);
using PFN_DPLPageHeight = double (*)(int instance);
using PFN_DPLRenderPageToDC = int (*)(int instance, double dpi, int page, QuickPdfDC dc);
// Drawing
using PFN_DPLSetTextColor = int (*)(int instance, double red, double green, double blue);
using PFN_DPLSetLineColor = int (*)(int instance, double red, double green, double blue);
using PFN_DPLSetFillColor = int (*)(int instance, double red, double green, double blue);
using PFN_DPLSetLineWidth = int (*)(int instance, double width);
using PFN_DPLDrawLine = int (*)(int instance, double x1, double y1, double x2, double y2);
// options: 0 outline, 1 fill
using PFN_DPLDrawBox = int (*)(int instance, double left, double top, double width, double height, int options);
using PFN_DPLDrawRoundedBox = int (*)(int instance, double left, double top, double width, double height, double radius,
                                      int options);
using PFN_DPLDrawText = int (*)(int instance, double x, double baseline, const char16_t* text);
// The symbol's upper left corner at (left, top), size as its side length.
using PFN_DPLDrawQRCode = int (*)(int instance, double left, double top, double size, const char16_t* text,
                                  int encodeOptions, int options);
using PFN_DPLSetTextUnderline = int (*)(int instance, int underline);
// Fonts
using PFN_DPLAddStandardFont = int (*)(int instance, int standardFont);
using PFN_DPLAddTrueTypeFont = int (*)(int instance, const char16_t* fontName, int embed);
using PFN_DPLCompressFonts = int (*)(int instance, int compress);
using PFN_DPLSelectFont = int (*)(int instance, int fontId);
using PFN_DPLSetTextSize = int (*)(int instance, double size);
using PFN_DPLGetTextWidth = double (*)(int instance, const char16_t* text);
using PFN_DPLGetTextHeight = double (*)(int instance);
// Images and links
using PFN_DPLAddImageFromFile = int (*)(int instance, const char16_t* path, int options);
using PFN_DPLSelectImage = int (*)(int instance, int imageId);
using PFN_DPLDrawImage = int (*)(int instance, double left, double top, double width, double height);
using PFN_DPLAddLinkToPage = int (*)(int instance, double left, double top, double width, double height, int page,
                                     double position, int options);
using PFN_DPLAddLinkToWeb = int (*)(int instance, double left, double top, double width, double height,
                                    const char16_t* address, int options);
// parent 0 for a top-level entry; the result is the new entry's id.
using PFN_DPLNewOutline = int (*)(int instance, int parent, const char16_t* title, int page, double position);
// Outline reading (selected document)
using PFN_DPLOutlineCount = int (*)(int instance);
using PFN_DPLGetOutlineID = int (*)(int instance, int index);
// The string stays valid until the next call that returns a string.
using PFN_DPLOutlineTitle = const char16_t* (*)(int instance, int outlineId);
using PFN_DPLStringResultLength = int (*)(int instance);
using PFN_DPLGetOutlinePage = int (*)(int instance, int outlineId);
// Direct file access
using PFN_DPLDAOpenFile = int (*)(int instance, const char16_t* path, const char16_t* password);
using PFN_DPLDACloseFile = int (*)(int instance, int fileHandle);
using PFN_DPLDAGetPageCount = int (*)(int instance, int fileHandle);
using PFN_DPLDAFindPage = int (*)(int instance, int fileHandle, int page);
using PFN_DPLDAGetPageWidth = double (*)(int instance, int fileHandle, int pageRef);
using PFN_DPLDAGetPageHeight = double (*)(int instance, int fileHandle, int pageRef);
using PFN_DPLDARenderPageToDC = int (*)(int instance, int fileHandle, int pageRef, double dpi, QuickPdfDC dc);
// The render calls hand their pixels to the host, which owns the device
// contexts: 32-bit 0xAARRGGBB pixels (opaque), rows of width * 4 bytes from the
// top, drawn with their upper left corner at the context's origin. 1 on success.
using QuickPdfPaintCallback = int (*)(QuickPdfDC dc, const void* pixels, int width, int height);
using PFN_DPLSetRenderCallback = int (*)(int instance, QuickPdfPaintCallback paint);
}

class CQuickPdfBinding {
public:
    CQuickPdfBinding() = default;
    ~CQuickPdfBinding();
    CQuickPdfBinding(const CQuickPdfBinding&) = delete;
    CQuickPdfBinding& operator=(const CQuickPdfBinding&) = delete;

    // Loaded, every entry point resolved and an instance created.
    bool IsUsable() const { return !m_bMissing && m_iInstanceId >= 1; }
    // Releases the instance and unloads the library; every pointer becomes null.
    void Release();

    CDynamicLibrary m_library;
    int m_iInstanceId = 0;
    bool m_bMissing = false;
    // A load was tried (successfully or not); no second try in this run.
    bool m_bLoadTried = false;

    PFN_DPLCreateLibrary m_pDPLCreateLibrary = nullptr;
    PFN_DPLReleaseLibrary m_pDPLReleaseLibrary = nullptr;
    PFN_DPLNewDocument m_pDPLNewDocument = nullptr;
    PFN_DPLSetPageSize m_pDPLSetPageSize = nullptr;
    PFN_DPLSetPageDimensions m_pDPLSetPageDimensions = nullptr;
    PFN_DPLSetMeasurementUnits m_pDPLSetMeasurementUnits = nullptr;
    PFN_DPLSetOrigin m_pDPLSetOrigin = nullptr;
    PFN_DPLNewPage m_pDPLNewPage = nullptr;
    PFN_DPLSaveToFile m_pDPLSaveToFile = nullptr;
    PFN_DPLSelectedDocument m_pDPLSelectedDocument = nullptr;
    PFN_DPLSelectDocument m_pDPLSelectDocument = nullptr;
    PFN_DPLRemoveDocument m_pDPLRemoveDocument = nullptr;
    PFN_DPLLoadFromFile m_pDPLLoadFromFile = nullptr;
    PFN_DPLMergeDocument m_pDPLMergeDocument = nullptr;
    PFN_DPLPageCount m_pDPLPageCount = nullptr;
    PFN_DPLSelectPage m_pDPLSelectPage = nullptr;
    PFN_DPLSelectedPage m_pDPLSelectedPage = nullptr;
    PFN_DPLPageWidth m_pDPLPageWidth = nullptr;
    PFN_DPLPageHeight m_pDPLPageHeight = nullptr;
    PFN_DPLRenderPageToDC m_pDPLRenderPageToDC = nullptr;
    PFN_DPLSetTextColor m_pDPLSetTextColor = nullptr;
    PFN_DPLSetLineColor m_pDPLSetLineColor = nullptr;
    PFN_DPLSetFillColor m_pDPLSetFillColor = nullptr;
    PFN_DPLSetLineWidth m_pDPLSetLineWidth = nullptr;
    PFN_DPLDrawLine m_pDPLDrawLine = nullptr;
    PFN_DPLDrawBox m_pDPLDrawBox = nullptr;
    PFN_DPLDrawRoundedBox m_pDPLDrawRoundedBox = nullptr;
    PFN_DPLDrawText m_pDPLDrawText = nullptr;
    PFN_DPLDrawQRCode m_pDPLDrawQRCode = nullptr;
    PFN_DPLSetTextUnderline m_pDPLSetTextUnderline = nullptr;
    PFN_DPLAddStandardFont m_pDPLAddStandardFont = nullptr;
    PFN_DPLAddTrueTypeFont m_pDPLAddTrueTypeFont = nullptr;
    PFN_DPLCompressFonts m_pDPLCompressFonts = nullptr;
    PFN_DPLSelectFont m_pDPLSelectFont = nullptr;
    PFN_DPLSetTextSize m_pDPLSetTextSize = nullptr;
    PFN_DPLGetTextWidth m_pDPLGetTextWidth = nullptr;
    PFN_DPLGetTextHeight m_pDPLGetTextHeight = nullptr;
    PFN_DPLAddImageFromFile m_pDPLAddImageFromFile = nullptr;
    PFN_DPLSelectImage m_pDPLSelectImage = nullptr;
    PFN_DPLDrawImage m_pDPLDrawImage = nullptr;
    PFN_DPLAddLinkToPage m_pDPLAddLinkToPage = nullptr;
    PFN_DPLAddLinkToWeb m_pDPLAddLinkToWeb = nullptr;
    PFN_DPLNewOutline m_pDPLNewOutline = nullptr;
    PFN_DPLOutlineCount m_pDPLOutlineCount = nullptr;
    PFN_DPLGetOutlineID m_pDPLGetOutlineID = nullptr;
    PFN_DPLOutlineTitle m_pDPLOutlineTitle = nullptr;
    PFN_DPLStringResultLength m_pDPLStringResultLength = nullptr;
    PFN_DPLGetOutlinePage m_pDPLGetOutlinePage = nullptr;
    PFN_DPLDAOpenFile m_pDPLDAOpenFile = nullptr;
    PFN_DPLDACloseFile m_pDPLDACloseFile = nullptr;
    PFN_DPLDAGetPageCount m_pDPLDAGetPageCount = nullptr;
    PFN_DPLDAFindPage m_pDPLDAFindPage = nullptr;
    PFN_DPLDAGetPageWidth m_pDPLDAGetPageWidth = nullptr;
    PFN_DPLDAGetPageHeight m_pDPLDAGetPageHeight = nullptr;
    PFN_DPLDARenderPageToDC m_pDPLDARenderPageToDC = nullptr;
    PFN_DPLSetRenderCallback m_pDPLSetRenderCallback = nullptr;
};

// The process-wide binding; the first call loads the library (once per run:
// a failed load is not retried). Check IsUsable() before calling through it.
CQuickPdfBinding& GetQuickPdfBinding();

// Loads the library from the path, resolves every entry point and creates the
// instance only when none is missing. A failed load leaves nothing loaded.
// True when the binding is usable afterwards.
bool LoadQuickPdf(CQuickPdfBinding& binding, const char* absolutePath);

// Draws rendered pixels into a device context of this program (the render
// callback the binding hands to the engine).
int PaintQuickPdfPixels(QuickPdfDC dc, const void* pixels, int width, int height);
// How many rendered pages went straight into a bitmap of their width so far
// (no copy between), for the tests of the callers that size their bitmaps.
int GetQuickPdfPixelsPaintedInPlace();

// The engine's file beside the executable.
CString GetQuickPdfLibraryPath();

// Tests: releases the process-wide binding and makes the next
// GetQuickPdfBinding load from the given path (null: the usual path).
void ResetQuickPdfBindingForTests(const char* path);

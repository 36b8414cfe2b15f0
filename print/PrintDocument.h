// A device-independent description of one or more pages: elements in tenths of a
// millimetre on an A4 page (2100 x 2970), separated by page breaks, the drawing state
// new elements take over, and a cache of the images the elements show.
#pragma once

#include "foundation/Collections.h"
#include "foundation/ZalArray.h"
#include "print/PdfDocument.h"
#include "print/PrintElement.h"
#include "print/PrintImageEntry.h"

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

class CDC;
class CPdfWriter;
class CWnd;

// Placement of the page inside the target rectangle when their proportions differ.
enum FitPageFlags : int {
    fitLeftTop = 0,
    fitCenter = 1,
    fitRight = 2,
    fitMiddle = 4,
    fitBottom = 8,
    fitCentered = fitCenter | fitMiddle,
};

class CPrintDocument {
public:
    CPrintDocument();
    ~CPrintDocument();
    CPrintDocument(const CPrintDocument&) = delete;
    CPrintDocument& operator=(const CPrintDocument&) = delete;

    // Frees every element and image; restores the drawing state. The printer name,
    // the last PDF folder and the PDF page document stay.
    void Reset();
    void SetTextColor(COLORREF color) { m_textColor = color; }

    // Appends a cleared element; null only when memory runs out.
    CPrintElement* AddElement();
    CPrintElement* AddLine(int x1, int y1, int x2, int y2);
    CPrintElement* AddRectangle(int x1, int y1, int x2, int y2);
    CPrintElement* AddFilledRectangle(int x1, int y1, int x2, int y2, COLORREF color);
    CPrintElement* AddPageBreak();
    // Adds nothing (null) for an empty text. Carriage returns are dropped, line feeds kept.
    CPrintElement* AddText(const CString& text, const RECT& box, UINT format, int size, BOOL bold,
                           int escapement = 0, int decoration = 0);
    CPrintElement* AddImage(int imageId, int x1, int y1, int x2, int y2, DWORD rasterOp = SRCCOPY,
                            const CString& webLink = CString());

    // Id of the cached image of the file (letter case ignored), loading it on first use;
    // 0 when the file does not exist. A file that cannot be decoded still gets an id.
    int LoadImage(const CString& path);
    // A new cache entry for the file, with its image loaded; null when memory runs out.
    CPrintImageEntry* AddImageEntry(const CString& path);
    // The entry with that id, else the spare entry (which holds no image).
    CPrintImageEntry& GetImage(int id);

    int GetPageCount() const;
    // Index of the first element of page n (from 0); the element count past the last break.
    int FindPageStart(int page) const;

    // Width and height of a one-line text in the document's font, in tenths of a millimetre.
    SIZE GetTextWidth(const CString& text, int size, BOOL bold) const;
    // Width from the built-in widths, in tenths of a millimetre.
    int GetTextWidthNoDevice(const CString& text, int size) const;
    // Average width of letters and digits; the height as GetTextWidth gives it.
    SIZE GetAverageCharWidth(int size, BOOL bold) const;
    // Breaks the text at blanks to maxWidth (tenths of a millimetre) and at line feeds;
    // a single word wider than maxWidth stays whole. Returns the number of lines.
    int WrapText(const CString& text, CStringArray& lines, int maxWidth, int size, BOOL bold) const;

    // Computes m_scale and m_placedRect so the page extent fits into the target rectangle
    // (device units), placed by FitPageFlags.
    void FitPage(int flags, int x1, int y1, int x2, int y2);

    // Screen and printer output.
    // Draws one element with the scale and placed rectangle of the last FitPage.
    void DrawElement(CDC* pDC, CPrintElement& element);
    // Draws page n (from 0) into the target rectangle for the screen: background,
    // frame and the elements that are not for the printer only. Returns 1.
    int DrawPage(CDC* pDC, int page, int flags, int x1, int y1, int x2, int y2);
    // Prints on m_printerName, or on the printer chosen in the print dialog (with a
    // page range when m_pageRange is set). Paper sizes of 0 take the printer's sheet.
    // TRUE when the job was completed.
    BOOL Print(BOOL landscape, CWnd* parent, int paperWidthMm = 0, int paperHeightMm = 0);

    // PDF output. TRUE when the file was written; a file that cannot be written
    // keeps what it held and is told to the user (the file error message).
    BOOL SaveAsPdf(BOOL landscape, const CString& path, BOOL alwaysAsk, BOOL fit);
    BOOL RenderToPdf(CPdfWriter& writer, BOOL landscape, int ascii85, BOOL fit);
    void RenderElementToPdf(CPdfWriter& writer, CPrintElement& element);

    int GetElementCount() const { return m_elements.GetSize(); }
    // Null outside 0 to count - 1.
    CPrintElement* GetElement(int index) const { return m_elements.GetAt(index); }
    int GetImageCount() const { return m_images.GetSize(); }
    CPrintImageEntry* GetImageEntryAt(int index) const { return m_images.GetAt(index); }

    COLORREF m_frameColor;
    COLORREF m_backgroundColor;
    // When set, printing goes to this printer without a dialog.
    CString m_printerName;
    CPrintImageEntry m_spareImage;
    Zal::BasicClassArrayT<CPrintElement> m_elements;
    Zal::BasicClassArrayT<CPrintImageEntry> m_images;
    int m_extentLeft;
    int m_extentTop;
    int m_extentRight;
    int m_extentBottom;
    // Written by FitPage at every output.
    double m_scale;
    RECT m_placedRect;
    COLORREF m_textColor;
    COLORREF m_lineColor;
    // When not 0, PDF text is cut to its box.
    int m_pdfTextFit;
    // When not 0, the print dialog offers a page range.
    int m_pageRange;
    int m_penWidth;
    // 1 while printing; element pen widths count only then.
    int m_printing;
    CString m_fontName;
    // Holds the file of a PDF-page element while it is drawn.
    CPdfDocument m_pdfPage;
    int m_outputMode;
    CStringArray m_outlineTitles;
    CMyDWordArray m_outlinePages;
    // With its trailing separator.
    CString m_lastPdfFolder;
};

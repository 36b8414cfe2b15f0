// Printers: device contexts for a printer chosen by name or the default printer,
// and a test seam that turns every printer into a PDF file.
//
// A printer DC works as on Windows: StartDoc, then StartPage ... EndPage for each
// sheet, EndDoc. Device units are the printer's pixels with the origin at the top
// left corner of the printable area; GetDeviceCaps answers LOGPIXELSX/Y,
// HORZRES/VERTRES (printable area), PHYSICALWIDTH/PHYSICALHEIGHT (the sheet) and
// PHYSICALOFFSETX/Y (the unprintable margin). A job in which no page was started
// produces nothing.
//
// CDC::CreateDC("WINSPOOL", name, nullptr, devMode) makes the same DC as
// Platform::CreatePrinterDC; devMode may be null (the printer's defaults) or
// point to a DEVMODE.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// The settings of a printer a DC is made with, as far as the program chooses them.
struct DEVMODE {
    // Empty: the default printer.
    CString dmDeviceName;
    short dmOrientation = DMORIENT_PORTRAIT;
    // Copies the printer makes itself.
    short dmCopies = 1;
};
using LPDEVMODE = DEVMODE*;

namespace Platform {

// The default printer's name; empty when there is none.
CString GetDefaultPrinterName();
// True when a printer of that name exists (letter case ignored).
bool PrinterExists(const CString& name);

// A printer DC (owned by the caller: CDC::Attach, or Platform::DeleteDC) for the
// named printer, or the default printer for an empty name, with the orientation
// and copies of devMode, else the printer's defaults. Null when no such printer
// exists.
HDC CreatePrinterDC(const CString& name, const DEVMODE* devMode = nullptr);

// Tests: while set, the only printer is a PDF printer of the given name (also the
// default printer); each finished job writes the PDF file anew. Real printers are
// hidden, so tests behave the same with or without one installed.
struct PrintToFileSettings {
    CString pdfPath;
    CString printerName = "PDF test printer";
    int dpi = 300;
    // Unprintable margin on each side of the A4 sheet.
    int marginMm = 0;
};
void SetPrintToFileForTests(const PrintToFileSettings& settings);
inline void SetPrintToFileForTests(const CString& pdfPath)
{
    PrintToFileSettings s;
    s.pdfPath = pdfPath;
    SetPrintToFileForTests(s);
}
void ClearPrintToFileForTests();
bool IsPrintingToFileForTests();

} // namespace Platform

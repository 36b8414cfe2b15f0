/*
 * Opens a PDF through the engine's direct-access calls, keeps the engine's file handle in
 * m_iHandle, and renders or prints pages from that handle. Every call gets the engine binding
 * anew. It does nothing, or returns 0 or FALSE, when the handle is not positive or the engine is
 * unusable. A page number is first turned into an engine page reference, and its size is read or
 * it is rendered through that reference. Print runs a whole job: the printer choice, start and end
 * calls for the document and for each page, and RenderPageToWidth for each sheet, which draws
 * either directly or through a bitmap of bounded size that is stretched onto the printer.
 */
#include "print/PdfDirectFile.h"

#include "print/PrintJob.h"
#include "print/QuickPdfBinding.h"
#include "print/Saturate.h"

#include "foundation/TextHelpers.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"

#include <algorithm>
#include <cmath>

namespace {

// The most pixels a page is rendered into before it goes onto the sheet: A4 at
// 300 dpi fits as it is; finer printers get it enlarged. A page at a 1200-dpi
// printer's own resolution is more than the engine renders at all.
constexpr double kMaxPrintBitmapPixels = 10.0 * 1000 * 1000;

} // namespace

CPdfDirectFile::~CPdfDirectFile()
{
    Close();
}

BOOL CPdfDirectFile::Open(const CString& path)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (!b.IsUsable())
        return FALSE;
    // The handle is checked before the path, so even an empty path returns TRUE while a file is
    // open.
    if (m_iHandle > 0)
        return TRUE;
    if (path.IsEmpty())
        return FALSE;
    CStringW widePath = AnsiToWide(path);
    CStringW password;
    // An empty password is passed. A handle of 0 or below means the engine refused the file, and
    // then nothing is stored.
    int handle = b.m_pDPLDAOpenFile(b.m_iInstanceId, widePath.c_str(), password.c_str());
    if (handle <= 0)
        return FALSE;
    m_iHandle = handle;
    m_strPath = path;
    return TRUE;
}

void CPdfDirectFile::Close()
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    // Without a usable engine the handle is only forgotten, not closed in the engine. Either way
    // the object ends with handle 0 and no path.
    if (m_iHandle > 0 && b.IsUsable())
        b.m_pDPLDACloseFile(b.m_iInstanceId, m_iHandle);
    m_iHandle = 0;
    m_strPath.Empty();
}

int CPdfDirectFile::GetPageCount()
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (m_iHandle <= 0 || !b.IsUsable())
        return 0;
    int n = b.m_pDPLDAGetPageCount(b.m_iInstanceId, m_iHandle);
    return n > 0 ? n : 0;
}

void CPdfDirectFile::GetPageSize(int page, int& width, int& height)
{
    width = height = 0;
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (m_iHandle <= 0 || !b.IsUsable())
        return;
    // The 1-based page number becomes the engine's page reference. A reference of 0 or below means
    // there is no such page, and both sizes stay 0.
    int ref = b.m_pDPLDAFindPage(b.m_iInstanceId, m_iHandle, page);
    if (ref <= 0)
        return;
    width = static_cast<int>(b.m_pDPLDAGetPageWidth(b.m_iInstanceId, m_iHandle, ref));
    height = static_cast<int>(b.m_pDPLDAGetPageHeight(b.m_iInstanceId, m_iHandle, ref));
    // If either side truncates to 0 or below, both are reported as 0, so callers need to check
    // only one of them.
    if (width <= 0 || height <= 0)
        width = height = 0;
}

BOOL CPdfDirectFile::RenderPage(CDC* pDC, int page, double dpi)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    // !(dpi > 0) also rejects a NaN resolution, which a dpi <= 0 test would let through.
    if (m_iHandle <= 0 || !b.IsUsable() || !pDC || !pDC->GetSafeHdc() || !(dpi > 0))
        return FALSE;
    int ref = b.m_pDPLDAFindPage(b.m_iInstanceId, m_iHandle, page);
    if (ref <= 0)
        return FALSE;
    // Only a result of exactly 1 from the engine counts as rendered.
    return b.m_pDPLDARenderPageToDC(b.m_iInstanceId, m_iHandle, ref, dpi, pDC->GetSafeHdc()) == 1;
}

double CPdfDirectFile::GetFitDpi(int page, int pixelWidth)
{
    int width = 0, height = 0;
    GetPageSize(page, width, height);
    if (width <= 0 || pixelWidth <= 0)
        return 0;
    // Points are 1/72 inch, so a page 595 points wide that must fill 2480 pixels needs 2480 * 72 /
    // 595, about 300 dpi.
    return pixelWidth * 72.0 / width;
}

BOOL CPdfDirectFile::RenderPageToWidth(CDC* pDC, int page, int pixelWidth)
{
    int pageWidth = 0, pageHeight = 0;
    GetPageSize(page, pageWidth, pageHeight);
    if (!pDC || pageWidth <= 0 || pageHeight <= 0 || pixelWidth <= 0)
        return FALSE;
    const double fit = static_cast<double>(pixelWidth) / pageWidth;
    // bitmapFit is the largest scale at which the page stays within kMaxPrintBitmapPixels. For a
    // 595 x 842 page that is sqrt(10,000,000 / 500,990), about 4.468, or about 322 dpi.
    const double bitmapFit =
        std::min(fit, std::sqrt(kMaxPrintBitmapPixels / (static_cast<double>(pageWidth) * pageHeight)));
    // When the needed scale is no larger than the bound, the page is drawn straight onto the
    // target. At 2480 pixels wide, fit is about 4.168, below 4.468, so the page renders at 300
    // dpi.
    if (bitmapFit >= fit)
        return RenderPage(pDC, page, fit * 72.0);
    // The engine's own rounding of the page's pixels, so nothing of it is cut.
    const int bitmapWidth = std::max(1, SaturatingTruncate(std::ceil(pageWidth * bitmapFit)));
    const int bitmapHeight = std::max(1, SaturatingTruncate(std::ceil(pageHeight * bitmapFit)));
    // This is the target size at full scale. With pixelWidth 5950 on that page, fit is 10, so a
    // 2659 x 3762 bitmap is stretched to 5950 x 8420.
    const int width = std::max(1, SaturatingTruncate(pageWidth * fit));
    const int height = std::max(1, SaturatingTruncate(pageHeight * fit));
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(&memory, bitmapWidth, bitmapHeight))
        return FALSE;
    CBitmap* old = memory.SelectObject(&bitmap);
    // The bitmap starts white, so areas the page does not paint come out white on the sheet.
    memory.FillSolidRect(0, 0, bitmapWidth, bitmapHeight, RGB(255, 255, 255));
    BOOL ok = RenderPage(&memory, page, bitmapFit * 72.0);
    if (ok) {
        // HALFTONE averages source pixels while stretching. The earlier mode is put back right
        // after the copy.
        const int oldMode = pDC->SetStretchBltMode(HALFTONE);
        ok = pDC->StretchBlt(0, 0, width, height, &memory, 0, 0, bitmapWidth, bitmapHeight, SRCCOPY);
        pDC->SetStretchBltMode(oldMode);
    }
    // The original bitmap is selected back before memory and bitmap are destroyed, on success and
    // on failure.
    memory.SelectObject(old);
    return ok;
}

BOOL CPdfDirectFile::Print(CWnd* parent)
{
    const int pages = GetPageCount();
    if (pages <= 0)
        return FALSE;
    PrintJobChoice choice;
    // A page count is passed only for two pages or more, so a single page offers no range choice.
    // printerUnusable tells a failed printer from a plain cancel, and a cancel shows nothing.
    if (!ChoosePrinter(parent, FALSE, pages >= 2 ? pages : 0, choice)) {
        if (choice.printerUnusable)
            ShowPrintFailure();
        return FALSE;
    }
    CDC dc;
    dc.Attach(choice.dc);
    // MM_TEXT makes one logical unit one device pixel, which matches the HORZRES width read below.
    dc.SetMapMode(MM_TEXT);
    if (dc.StartDoc(GetPrintJobTitle()) <= 0) {
        ShowPrintFailure();
        return FALSE;
    }
    int first = 0;
    int last = pages - 1;
    // The chosen pages are 0-based. Both ends are clamped into the document, and last is never
    // before first: with 5 pages, a choice of 3 to 1 prints index 3 alone.
    if (pages >= 2 && choice.pageRange) {
        first = std::clamp(choice.firstPage, 0, pages - 1);
        last = std::clamp(choice.lastPage, first, pages - 1);
    }
    const int printableWidth = dc.GetDeviceCaps(HORZRES);
    for (int page = first; page <= last; ++page) {
        if (dc.StartPage() <= 0) {
            // After StartDoc, every failure aborts the job instead of ending it.
            dc.AbortDoc();
            ShowPrintFailure();
            return FALSE;
        }
        // A sheet that stays blank is no print-out: the job is cancelled.
        if (!RenderPageToWidth(&dc, page + 1, printableWidth)) {
            dc.AbortDoc();
            ShowPrintFailure();
            return FALSE;
        }
        if (dc.EndPage() <= 0) {
            dc.AbortDoc();
            ShowPrintFailure();
            return FALSE;
        }
    }
    if (dc.EndDoc() <= 0) {
        ShowPrintFailure();
        return FALSE;
    }
    return TRUE;
}

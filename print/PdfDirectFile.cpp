#include "print/PdfDirectFile.h"

#include "print/PrintJob.h"
#include "print/QuickPdfBinding.h"

#include "foundation/TextHelpers.h"
#include "platform/gui/painting/CDC.h"

#include <algorithm>

CPdfDirectFile::~CPdfDirectFile()
{
    Close();
}

BOOL CPdfDirectFile::Open(const CString& path)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (!b.IsUsable())
        return FALSE;
    if (m_iHandle > 0)
        return TRUE;
    if (path.IsEmpty())
        return FALSE;
    CStringW widePath = AnsiToWide(path);
    CStringW password;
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
    int ref = b.m_pDPLDAFindPage(b.m_iInstanceId, m_iHandle, page);
    if (ref <= 0)
        return;
    width = static_cast<int>(b.m_pDPLDAGetPageWidth(b.m_iInstanceId, m_iHandle, ref));
    height = static_cast<int>(b.m_pDPLDAGetPageHeight(b.m_iInstanceId, m_iHandle, ref));
    if (width <= 0 || height <= 0)
        width = height = 0;
}

BOOL CPdfDirectFile::RenderPage(CDC* pDC, int page, double dpi)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (m_iHandle <= 0 || !b.IsUsable() || !pDC || !pDC->GetSafeHdc() || !(dpi > 0))
        return FALSE;
    int ref = b.m_pDPLDAFindPage(b.m_iInstanceId, m_iHandle, page);
    if (ref <= 0)
        return FALSE;
    return b.m_pDPLDARenderPageToDC(b.m_iInstanceId, m_iHandle, ref, dpi, pDC->GetSafeHdc()) == 1;
}

double CPdfDirectFile::GetFitDpi(int page, int pixelWidth)
{
    int width = 0, height = 0;
    GetPageSize(page, width, height);
    if (width <= 0 || pixelWidth <= 0)
        return 0;
    return pixelWidth * 72.0 / width;
}

BOOL CPdfDirectFile::Print(CWnd* parent)
{
    const int pages = GetPageCount();
    if (pages <= 0)
        return FALSE;
    PrintJobChoice choice;
    if (!ChoosePrinter(parent, FALSE, pages >= 2 ? pages : 0, choice)) {
        if (choice.printerUnusable)
            ShowPrintFailure();
        return FALSE;
    }
    CDC dc;
    dc.Attach(choice.dc);
    dc.SetMapMode(MM_TEXT);
    if (dc.StartDoc(GetPrintJobTitle()) <= 0) {
        ShowPrintFailure();
        return FALSE;
    }
    int first = 0;
    int last = pages - 1;
    if (pages >= 2 && choice.pageRange) {
        first = std::clamp(choice.firstPage, 0, pages - 1);
        last = std::clamp(choice.lastPage, first, pages - 1);
    }
    const int printableWidth = dc.GetDeviceCaps(HORZRES);
    for (int page = first; page <= last; ++page) {
        if (dc.StartPage() <= 0) {
            dc.AbortDoc();
            ShowPrintFailure();
            return FALSE;
        }
        // A page without a width gives no resolution and stays blank.
        const double dpi = GetFitDpi(page + 1, printableWidth);
        if (dpi > 0)
            RenderPage(&dc, page + 1, dpi);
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

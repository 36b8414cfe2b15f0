/*
 * Loads a PDF as a document in the engine's shared instance, then reads its page count and first
 * page size or renders its pages, keeping only the engine's document id and the path. The engine
 * acts on its one selected document, so each query selects m_iDocumentId first. A successful load
 * leaves the new document selected. Load, Close, Release and the destructor each remove the engine
 * document and reset the id and the path.
 */
#include "print/PdfDocument.h"

#include "print/QuickPdfBinding.h"

#include "foundation/TextHelpers.h"
#include "platform/gui/painting/CDC.h"

#include <cmath>

CPdfDocument::~CPdfDocument()
{
    Release();
}

BOOL CPdfDocument::Load(const CString& path)
{
    // Any earlier document is removed first, so a failed load leaves the object empty.
    Release();
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (!b.IsUsable() || path.IsEmpty())
        return FALSE;
    CStringW widePath = AnsiToWide(path);
    CStringW password;
    if (!b.m_pDPLLoadFromFile(b.m_iInstanceId, widePath.c_str(), password.c_str()))
        return FALSE;
    // The id is read from the engine's selection, which a successful load points at the new
    // document. The path is stored only for a non-zero id.
    m_iDocumentId = b.m_pDPLSelectedDocument(b.m_iInstanceId);
    if (m_iDocumentId != 0)
        m_strPath = path;
    return m_iDocumentId != 0;
}

void CPdfDocument::Close()
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    // Close removes only positive ids, while Release removes any non-zero id.
    if (m_iDocumentId > 0 && b.IsUsable())
        b.m_pDPLRemoveDocument(b.m_iInstanceId, m_iDocumentId);
    m_iDocumentId = 0;
    m_strPath.Empty();
}

void CPdfDocument::Release()
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (m_iDocumentId != 0 && b.IsUsable())
        b.m_pDPLRemoveDocument(b.m_iInstanceId, m_iDocumentId);
    m_iDocumentId = 0;
    m_strPath.Empty();
}

int CPdfDocument::GetPageCount()
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (m_iDocumentId == 0 || !b.IsUsable() || !b.m_pDPLSelectDocument(b.m_iInstanceId, m_iDocumentId))
        return 0;
    const int pages = b.m_pDPLPageCount(b.m_iInstanceId);
    return pages > 0 ? pages : 0;
}

void CPdfDocument::GetPageSize(int& width, int& height)
{
    double w = 0, h = 0;
    // Each side is truncated on its own, so 595.28 becomes 595.
    GetPageSize(w, h);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    if (width <= 0 || height <= 0)
        width = height = 0;
}

void CPdfDocument::GetPageSize(double& width, double& height)
{
    width = height = 0;
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (m_iDocumentId == 0 || !b.IsUsable())
        return;
    // The engine works on its selected document, which need not be this one.
    if (!b.m_pDPLSelectDocument(b.m_iInstanceId, m_iDocumentId) || !b.m_pDPLSelectPage(b.m_iInstanceId, 1))
        return;
    width = b.m_pDPLPageWidth(b.m_iInstanceId);
    height = b.m_pDPLPageHeight(b.m_iInstanceId);
    // Negative, zero, NaN and infinite sizes are all reported as 0 and 0.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        width = height = 0;
}

BOOL CPdfDocument::RenderPage(CDC* pDC, int page, double dpi)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (m_iDocumentId == 0 || !b.IsUsable() || !pDC || !pDC->GetSafeHdc() || !(dpi > 0))
        return FALSE;
    // Both the document and the page must be selected before rendering. A page number the engine
    // rejects fails here.
    if (!b.m_pDPLSelectDocument(b.m_iInstanceId, m_iDocumentId) || !b.m_pDPLSelectPage(b.m_iInstanceId, page))
        return FALSE;
    b.m_pDPLSelectedPage(b.m_iInstanceId);
    return b.m_pDPLRenderPageToDC(b.m_iInstanceId, dpi, page, pDC->GetSafeHdc()) == 1;
}

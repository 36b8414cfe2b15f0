/*
 * Reads a loaded document's outline through the engine into two parallel arrays, where title i
 * belongs to page i.
 */
#include "print/PdfOutline.h"

#include "print/PdfDocument.h"
#include "print/QuickPdfBinding.h"

#include "foundation/TextHelpers.h"

int ReadPdfOutline(const CPdfDocument& document, CStringArray& titles, CUIntArray& pages)
{
    titles.RemoveAll();
    pages.RemoveAll();
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (!document.IsLoaded() || !b.IsUsable())
        return 0;
    const int inst = b.m_iInstanceId;
    // The engine reads the selected document; make sure it is this one.
    if (!b.m_pDPLSelectDocument(inst, document.GetDocumentId()))
        return 0;
    int count = b.m_pDPLOutlineCount(inst);
    // Outline entries are numbered from 1. A count of 0 or below reads nothing.
    for (int i = 1; i <= count; ++i) {
        int id = b.m_pDPLGetOutlineID(inst, i);
        const char16_t* title = b.m_pDPLOutlineTitle(inst, id);
        // The title's length comes from a separate call for the engine's last string result, so
        // that call must follow OutlineTitle directly.
        int length = b.m_pDPLStringResultLength(inst);
        CStringW wide;
        if (title && length > 0)
            wide.assign(title, static_cast<size_t>(length));
        int page = b.m_pDPLGetOutlinePage(inst, id);
        titles.Add(WideToAnsi(wide));
        // Pages the engine gives as 0 or below are stored as 0.
        pages.Add(static_cast<UINT>(page > 0 ? page : 0));
    }
    return static_cast<int>(titles.GetSize());
}

#include "ui/controls/NewDCPreview.h"

#include "print/PrintDocument.h"
#include "ui/BitmapDC.h"
#include "ui/Theme.h"

#include "platform/gui/painting/CDC.h"

#include <algorithm>

namespace {

// Height over width of an A4 sheet, for a page without a document or extent.
constexpr double kPortraitRatio = 1.4142857142857144;
constexpr double kLandscapeRatio = 0.7070707070707071;
constexpr int kLine = 1;
constexpr int kPage = 10;
// Pixels per wheel unit, negative: turning the wheel away scrolls up.
constexpr int kWheelDivisor = -5;
// A bar that comes or goes changes the width and so the page; a few rounds settle it.
constexpr int kMaxRangeRounds = 3;

} // namespace

CNewDCPreview::CNewDCPreview() : m_backgroundColor(GetThemeColor(0)) {}

CNewDCPreview::~CNewDCPreview() = default;

BOOL CNewDCPreview::SubclassPreview(UINT id, CWnd* dialog, BOOL landscape)
{
    if (!SubclassDlgItemWithVScroll(id, dialog))
        return FALSE;
    m_landscape = landscape ? 1 : 0;
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        SetButtonStyle(BS_OWNERDRAW, FALSE);
    // A new bar's range scrolls; a page that fits hides it before the first paint.
    UpdateScrollRange();
    return TRUE;
}

void CNewDCPreview::SetPage(int n)
{
    m_page = n;
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

CRect CNewDCPreview::ComputePageRect() const
{
    CRect client;
    GetClientRect(&client);
    if (!m_fullWidth)
        return client;
    double ratio = m_landscape ? kLandscapeRatio : kPortraitRatio;
    if (m_document != nullptr) {
        const double w = static_cast<double>(m_document->m_extentRight) - m_document->m_extentLeft;
        const double h = static_cast<double>(m_document->m_extentBottom) - m_document->m_extentTop;
        if (w > 0 && h > 0)
            ratio = m_landscape ? w / h : h / w;
    }
    const double height = static_cast<double>(client.Width()) * ratio;
    CRect page(client.left, client.top - m_scrollPos, client.right, client.top - m_scrollPos);
    page.bottom += static_cast<int>(std::clamp(height, 0.0, 1e8));
    return page;
}

int CNewDCPreview::ComputeScrollMaximum() const
{
    CRect client;
    GetClientRect(&client);
    return std::max(0, client.top + m_pageRect.Height() - client.bottom);
}

void CNewDCPreview::UpdateScrollRange()
{
    // Showing or hiding the bar resizes the control, which lands here again.
    if (!::IsWindow(m_hWnd) || m_updatingRange)
        return;
    m_updatingRange = true;
    // At full width the bar stays (disabled while the page fits), so the width and
    // with it the page height cannot flip with the bar.
    if (m_fullWidth)
        ShowScrollBar(SB_VERT, TRUE);
    m_pageRect = ComputePageRect();
    for (int round = 0; round < kMaxRangeRounds; ++round) {
        const int maximum = ComputeScrollMaximum();
        if (m_scrollPos > maximum)
            m_scrollPos = maximum;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (m_fullWidth ? SIF_DISABLENOSCROLL : 0);
        si.nMin = 0;
        si.nMax = maximum;
        si.nPage = 1;
        si.nPos = m_scrollPos;
        SetScrollInfo(SB_VERT, &si, TRUE);
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        const CRect page = ComputePageRect();
        const bool settled = page.Size() == m_pageRect.Size();
        m_pageRect = page;
        if (settled)
            break;
    }
    m_updatingRange = false;
}

void CNewDCPreview::OnSize(UINT type, int cx, int cy)
{
    CButton::OnSize(type, cx, cy);
    UpdateScrollRange();
}

void CNewDCPreview::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect page = ComputePageRect();
    if (page.Size() != m_pageRect.Size()) {
        m_pageRect = page;
        UpdateScrollRange();
        GetClientRect(&client);
        page = ComputePageRect();
    }
    m_pageRect = page;
    if (client.IsRectEmpty())
        return;

    CBitmapDC memory(dc, client.Width(), client.Height());
    if (memory.GetSafeHdc() == nullptr)
        return;
    memory.FillSolidRect(&client, m_backgroundColor);
    memory.FillSolidRect(&page, m_backgroundColor);
    if (m_document != nullptr)
        m_document->DrawPage(&memory, m_page, m_alignment, page.left, page.top, page.right, page.bottom);
    memory.DrawTo(dc, client.left, client.top);
}

BOOL CNewDCPreview::OnEraseBkgnd(CDC*) { return TRUE; }

void CNewDCPreview::ScrollTo(int position)
{
    position = std::clamp(position, 0, ComputeScrollMaximum());
    if (position == m_scrollPos)
        return;
    m_scrollPos = position;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    si.nPos = m_scrollPos;
    SetScrollInfo(SB_VERT, &si, TRUE);
    Invalidate();
    UpdateWindow();
}

void CNewDCPreview::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    switch (code) {
    case SB_LINEUP: ScrollTo(m_scrollPos - kLine); break;
    case SB_LINEDOWN: ScrollTo(m_scrollPos + kLine); break;
    case SB_PAGEUP: ScrollTo(m_scrollPos - kPage); break;
    case SB_PAGEDOWN: ScrollTo(m_scrollPos + kPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries 16 bits; a dragged thumb's whole position is the bar's.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        const bool whole = GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS) && (si.nTrackPos & 0xFFFF) == static_cast<int>(pos & 0xFFFF);
        ScrollTo(whole ? si.nTrackPos : static_cast<int>(pos));
        break;
    }
    default: CButton::OnVScroll(code, pos, bar); break;
    }
}

BOOL CNewDCPreview::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (!m_fullWidth || m_landscape)
        return CButton::OnMouseWheel(flags, delta, point);
    ScrollTo(m_scrollPos + delta / kWheelDivisor);
    return TRUE;
}

/*
 * Draws a status bar by hand on a control-bar window. Create places it as a 22-pixel strip along
 * the bottom of the parent's client area and attaches it to the frame. The panes are a list of ids
 * and texts that is never empty: it starts with one blank pane, and SetIndicators refuses a count
 * below 1. The height is the font's text height plus 8, which CalcFixedLayout reports. OnPaint
 * lays out the panes from the right.
 */
#include "platform/gui/widgets/CStatusBar.h"

#include "platform/gui/painting/CPaintDC.h"

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (parent == nullptr)
        return FALSE;
    CRect rc;
    parent->GetClientRect(&rc);
    m_dwStyle = CBRS_ALIGN_BOTTOM;
    // The CBRS alignment bits are stripped from the window style, and the bar is bottom-aligned
    // whatever alignment the caller passed.
    DWORD windowStyle = (style & ~CBRS_ALIGN_ANY) | WS_CHILD;
    if (!CWnd::Create("AfxStatusBar", "", windowStyle, CRect(0, rc.bottom - 22, rc.right, rc.bottom), parent, id))
        return FALSE;
    AttachToFrame();
    return TRUE;
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0, GetHeight()); }

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (ids == nullptr || count <= 0)
        return FALSE;
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        CString text;
        // An id of 0 gives a blank pane; any other id loads the string resource with that id as
        // the pane's text.
        if (ids[i] != 0)
            text.LoadString(ids[i]);
        m_panes.push_back(Pane{ids[i], text});
    }
    Invalidate();
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    // A null text clears the pane.
    m_panes[static_cast<size_t>(index)].text = text ? text : "";
    if (update)
        Invalidate();
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

int CStatusBar::GetHeight() const
{
    // Measured with the bar's font when it has one, e.g. a tmHeight of 16 gives a bar 24 pixels
    // high.
    CClientDC dc(const_cast<CStatusBar*>(this));
    if (CFont* f = GetFont())
        dc.SelectObject(f);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return tm.tmHeight + 8;
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(240, 240, 240));
    dc.SetBkMode(TRANSPARENT);
    if (CFont* f = GetFont())
        dc.SelectObject(f);
    // Right-hand panes fit their text; the first takes what is left.
    int right = rc.right - 4;
    // Panes from the last down to index 1 are boxed and sized to their text. With rc.right 400 and
    // a text 50 wide, the pane spans 334..396, its text is inset 6 on each side, and the next pane
    // ends at 332. Pane 0 gets no box; it takes what is left and is cut with an ellipsis.
    for (int i = GetCount() - 1; i >= 1; --i) {
        CSize ext = dc.GetTextExtent(m_panes[static_cast<size_t>(i)].text);
        CRect pane(right - ext.cx - 12, rc.top + 2, right, rc.bottom - 2);
        dc.Draw3dRect(&pane, RGB(160, 160, 160), RGB(255, 255, 255));
        CRect text = pane;
        text.DeflateRect(6, 0);
        dc.DrawText(m_panes[static_cast<size_t>(i)].text, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        right = pane.left - 2;
    }
    CRect first(rc.left + 4, rc.top + 2, right, rc.bottom - 2);
    dc.DrawText(m_panes.front().text, &first, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
}

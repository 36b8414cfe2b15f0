/*
 * Lays out child group strips as a vertically scrolling stack and turns messages from the strips
 * into folding and commands. Each group records its strip window, its unfolded and folded heights,
 * its fold state and its entry commands. LayoutStack is the single place that positions the
 * strips, computes the content height and updates the scroll bar. Adding groups, toggling,
 * resizing and scrolling all end up in it. Scrolling moves the strips themselves rather than the
 * list's contents.
 */
#include "ui/options/NewGroupList.h"

#include "foundation/WinHelpers.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CPaintDC.h"
#include "ui/Theme.h"

#include <algorithm>

CNewGroupList::CNewGroupList() = default;
CNewGroupList::~CNewGroupList() = default;

int CNewGroupList::AddGroup(CWnd* strip, int height, int foldedHeight)
{
    // At most 20 groups are kept. A null strip is refused, as is any strip past the limit.
    if (strip == nullptr || GetGroupCount() >= GROUP_LIST_MAX_GROUPS)
        return -1;
    Group g;
    g.strip = strip;
    g.height = height;
    g.foldedHeight = foldedHeight;
    m_groups.push_back(g);
    // Relayout right away so the new strip is placed. Before the window exists, LayoutStack does
    // nothing.
    LayoutStack();
    return GetGroupCount() - 1;
}

int CNewGroupList::AddEntry(int group, UINT command)
{
    if (group < 0 || group >= GetGroupCount())
        return -1;
    m_groups[static_cast<size_t>(group)].commands.push_back(command);
    return static_cast<int>(m_groups[static_cast<size_t>(group)].commands.size()) - 1;
}

BOOL CNewGroupList::IsFolded(int group) const
{
    return group >= 0 && group < GetGroupCount() && m_groups[static_cast<size_t>(group)].folded;
}

void CNewGroupList::LayoutStack()
{
    if (!::IsWindow(m_hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    // The same scaled margin sits above the first strip, between strips and on both sides.
    const int margin = ScaleForDpi(GROUP_LIST_MARGIN);
    int y = margin;
    for (const Group& g : m_groups) {
        const int h = g.folded ? g.foldedHeight : g.height;
        // Strips are shifted up by the scroll position. Their width never goes below 0 when the
        // client is narrower than two margins.
        if (g.strip != nullptr && ::IsWindow(g.strip->GetSafeHwnd()))
            g.strip->SetWindowPos(nullptr, margin, y - m_scrollPos, std::max(0, client.Width() - 2 * margin), h,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
        y += h + margin;
    }
    // With a margin of 10 and strips 40 and 60 high, the content is 10 + 40 + 10 + 60 + 10 = 130.
    m_contentHeight = y;
    const int maximum = std::max(0, m_contentHeight - static_cast<int>(client.Height()));
    // Re-clamps the scroll position because folding or resizing can shrink the scrollable range,
    // for example to 0 when everything fits.
    m_scrollPos = std::clamp(m_scrollPos, 0, maximum);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The scroll range is inclusive, so content height h covers 0 to h - 1, and the page equals
    // the visible height.
    si.nMax = m_contentHeight - 1;
    si.nPage = static_cast<UINT>(std::max<int>(0, client.Height()));
    si.nPos = m_scrollPos;
    SetScrollInfo(SB_VERT, &si, TRUE);
    Invalidate();
}

void CNewGroupList::ScrollTo(int position)
{
    CRect client;
    GetClientRect(&client);
    const int maximum = std::max(0, m_contentHeight - static_cast<int>(client.Height()));
    // Clamps against the content height from the last layout; an unchanged position skips the
    // relayout.
    position = std::clamp(position, 0, maximum);
    if (position == m_scrollPos)
        return;
    m_scrollPos = position;
    LayoutStack();
}

LRESULT CNewGroupList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GROUP_TOGGLE) {
        const int group = static_cast<int>(wParam);
        if (group >= 0 && group < GetGroupCount()) {
            Group& g = m_groups[static_cast<size_t>(group)];
            g.folded = !g.folded;
            LayoutStack();
        }
        return 0;
    }
    if (message == WM_GROUP_ENTRY) {
        const int group = static_cast<int>(wParam);
        const int entry = static_cast<int>(lParam);
        if (group < 0 || group >= GetGroupCount())
            return 0;
        const std::vector<UINT>& commands = m_groups[static_cast<size_t>(group)].commands;
        if (entry < 0 || entry >= static_cast<int>(commands.size()))
            return 0;
        // With entry commands off, every entry reports the list's own control id.
        const UINT command = m_entryCommands ? commands[static_cast<size_t>(entry)] : static_cast<UINT>(GetDlgCtrlID());
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_COMMAND, command, 0);
        return 0;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CNewGroupList::OnSize(UINT type, int cx, int cy)
{
    CButton::OnSize(type, cx, cy);
    LayoutStack();
}

BOOL CNewGroupList::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetThemeColor(10));
    return TRUE;
}

void CNewGroupList::OnPaint()
{
    // A CPaintDC is needed to validate the update region; otherwise paint messages would keep
    // coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetThemeColor(10));
}

void CNewGroupList::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    switch (code) {
    case SB_LINEUP:
    // Line and page steps both move 10 pixels.
    case SB_PAGEUP: ScrollTo(m_scrollPos - GROUP_LIST_SCROLL_UNIT); break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: ScrollTo(m_scrollPos + GROUP_LIST_SCROLL_UNIT); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(static_cast<int>(pos)); break;
    default: CButton::OnVScroll(code, pos, bar); break;
    }
}

BOOL CNewGroupList::OnMouseWheel(UINT, short delta, CPoint)
{
    // Each wheel message scrolls one unit in its direction, whatever the size of the delta.
    ScrollTo(m_scrollPos + (delta > 0 ? -GROUP_LIST_SCROLL_UNIT : GROUP_LIST_SCROLL_UNIT));
    return TRUE;
}

void CNewGroupList::PostNcDestroy()
{
    // Only lists created with new may set m_autoDelete, because the object deletes itself once its
    // window is gone.
    if (m_autoDelete)
        delete this;
}

/*
 * Lays out and paints an owner-drawn tab strip whose tab titles come from the window text split at
 * "|". Layout measures each title in the bold font and stores one rectangle per tab. It runs from
 * DrawItem when m_layoutNeeded is set, which OnSize and EnableTab set and which starts out set.
 * Until then HitTest reports no tab. DrawItem paints the whole client into an off-screen bitmap,
 * as page tabs or segmented buttons, and copies it out in one step. The mouse handlers change the
 * selected and hot tab through HitTest and repaint at once.
 */
#include "ui/bars/MyTabCtrl.h"

#include "foundation/Tokenizer.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "ui/BitmapDC.h"
#include "ui/Theme.h"

#include <algorithm>

namespace {

// Text colours for buttons with their own colour: white on dark fills, near-black on light ones
// (see DrawButtons).
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDarkText = 0x141414;

} // namespace

// The theme colours are read once, when the object is made, so a later theme change reaches an
// existing control only through these public fields.
CMyTabCtrl::CMyTabCtrl()
    : m_tabColor(GetThemeColor(56)), m_tabTextColor(GetThemeColor(57)), m_backgroundColor(GetThemeColor(0)),
      m_textColor2(GetThemeColor(1)), m_separatorColor(GetThemeColor(55)), m_outlineColor(GetThemeColor(54)),
      m_handCursor(LoadStandardCursor(IDC_HAND))
{
    // Every slot starts enabled, including slots beyond the current tab count, so tabs added
    // through the window text show without further calls.
    std::fill(std::begin(m_enabled), std::end(m_enabled), TRUE);
}

CMyTabCtrl::~CMyTabCtrl() = default;

int CMyTabCtrl::HitTest(CPoint point) const
{
    // Rectangles from an old layout may not match the current text or size, so no hit is reported
    // until Layout has run again.
    if (m_layoutNeeded)
        return -1;
    // Disabled tabs hold an empty rectangle, which contains no point, so they are never hit.
    for (int i = 0; i < m_tabCount; ++i)
        if (m_rects[i].PtInRect(point))
            return i;
    return -1;
}

void CMyTabCtrl::SetCurSel(int index)
{
    // Only a change repaints; an index outside the tabs leaves no tab drawn as selected.
    if (index == m_selected)
        return;
    m_selected = index;
    Redraw();
}

CRect CMyTabCtrl::GetTabRect(int index) const
{
    // An index out of range gives an empty rectangle rather than a leftover entry of the fixed
    // arrays.
    return index >= 0 && index < m_tabCount ? m_rects[index] : CRect();
}

CString CMyTabCtrl::GetTabTitle(int index) const
{
    return index >= 0 && index < m_tabCount ? m_titles[index] : CString();
}

void CMyTabCtrl::EnableTab(int index, BOOL enable)
{
    // The index is checked against the array size, not the tab count, so a tab can be disabled
    // before the text that creates it is set. A disabled tab takes no room, hence the new layout.
    if (index < 0 || index >= TAB_MAX_TABS)
        return;
    m_enabled[index] = enable;
    m_layoutNeeded = TRUE;
    Redraw();
}

void CMyTabCtrl::SetTabColor(int index, COLORREF color)
{
    // Nothing is repainted here. A colour of 0 means the tab uses the shared tab or button colour,
    // so pure black cannot be set as a tab colour.
    if (index >= 0 && index < TAB_MAX_TABS)
        m_colors[index] = color;
}

void CMyTabCtrl::Redraw()
{
    // Before the window exists nothing is drawn; otherwise UpdateWindow paints at once instead of
    // waiting for the next paint.
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

void CMyTabCtrl::CreateFonts(CXFont& regular, CXFont& bold) const
{
    const CString face = GetUiFontName();
    regular.CreateLocalizedPointFont(m_fontSize, face);
    bold.CreateLocalizedBoldPointFont(m_fontSize, face);
}

void CMyTabCtrl::Layout(CDC* dc)
{
    // Without a DC, the titles are measured on a client DC of this window, passed back into Layout
    // once.
    if (dc == nullptr) {
        CClientDC client(this);
        Layout(&client);
        return;
    }
    CDC* measure = dc;
    // p is the horizontal padding added to every title; v is the extra height of top-aligned tabs.
    const int p = ScaleForDpi(20);
    const int v = ScaleForDpi(9);
    CXFont bold;
    // Titles are measured in bold, the font of the selected tab, so a tab keeps its width
    // whichever tab is selected.
    bold.CreateLocalizedBoldPointFont(m_fontSize, GetUiFontName());
    CFont* oldFont = measure->SelectObject(&bold);

    // The option bit only sets the flag; it never clears a flag that is already set.
    if (m_options & TAB_OPTION_RIGHT_TO_LEFT)
        m_rightToLeft = TRUE;
    CString text;
    GetWindowText(text);
    CTokenizer parts(text, "|");
    // An empty text yields no tabs, and more than TAB_MAX_TABS parts are cut to that count.
    m_tabCount = text.IsEmpty() ? 0 : std::min(parts.GetCount(), TAB_MAX_TABS);

    CRect client;
    GetClientRect(&client);
    // Style 0 starts one padding in from the left edge (or from the right edge when
    // right-to-left); buttons start flush left. Example: p of 20 and titles measuring 60 and 40
    // give tabs spanning 20-80 and 80-140.
    int x = m_rightToLeft ? client.right - p : client.left + (m_style == 0 ? p : 0);
    for (int i = 0; i < m_tabCount; ++i) {
        m_titles[i] = parts.GetAt(i);
        const CSize extent = measure->GetTextExtent(m_titles[i]);
        const int width = extent.cx + p;
        int top, bottom;
        // Bottom tabs sit on the client's bottom edge, 8 pixels taller than the text. In tab style
        // they stop one row short, leaving that row to the outline DrawTabs draws at bottom - 1.
        if (m_options & TAB_OPTION_BOTTOM) {
            top = client.bottom - extent.cy - 8;
            bottom = client.bottom - (m_style == 0 ? 1 : 0);
        } else {
            top = client.top;
            // Top tabs are the text height plus v tall, clipped to the client.
            bottom = std::min<int>(client.top + extent.cy + v, client.bottom);
        }
        // A disabled tab's title is still stored, but it gets an empty rectangle and x does not
        // move, so the tabs after it close up.
        if (!m_enabled[i]) {
            m_rects[i] = CRect();
            continue;
        }
        if (m_rightToLeft) {
            m_rects[i] = CRect(x - width, top, x, bottom);
            x -= width;
        } else {
            m_rects[i] = CRect(x, top, x + width, bottom);
            x += width;
        }
    }
    measure->SelectObject(oldFont);
    m_layoutNeeded = FALSE;
}

void CMyTabCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // A client with no width or height has nothing to paint.
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    // A pending layout is done on the paint DC, so the measures match what is drawn.
    if (m_layoutNeeded)
        Layout(dc);
    CXFont regular, bold;
    CreateFonts(regular, bold);
    // All drawing goes to a memory bitmap of the client's size and is copied in one BitBlt; with
    // OnEraseBkgnd erasing nothing, the strip does not flicker.
    CBitmapDC mem(dc, client.Width(), client.Height());
    if (m_style == 0)
        DrawTabs(&mem, client, regular, bold);
    else
        DrawButtons(&mem, client, regular);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
}

void CMyTabCtrl::FillTab(CDC* dc, int index, const CRect& rc)
{
    // A non-zero button colour turns the tab's own colour into a gradient towards it; otherwise
    // the tab's colour is used flat. Callers come here only for tabs that have a colour.
    if (m_buttonColor != 0)
        DrawGradientRect(dc, m_colors[index], m_buttonColor, rc);
    else
        dc->FillSolidRect(&rc, m_colors[index]);
}

void CMyTabCtrl::DrawTabs(CDC* dc, const CRect& client, CFont& regular, CFont& bold)
{
    const int p = ScaleForDpi(20);
    const int e = ScaleForDpi(2);
    dc->FillSolidRect(&client, m_backgroundColor);

    // The outline runs along the bottom and around the selected tab, which stays
    // open towards the page below it.
    CPen outline(PS_SOLID, 1, m_outlineColor);
    CPen* oldPen = dc->SelectObject(&outline);
    const int y = client.bottom - 1;
    dc->MoveTo(client.left, y);
    // The detour is drawn only when the selection names an existing, enabled tab; otherwise the
    // outline is one straight line. It rises e above the tab's top, so the frame clears the tab's
    // fill.
    const bool selectedShown = m_selected >= 0 && m_selected < m_tabCount && m_enabled[m_selected];
    if (selectedShown) {
        const CRect& s = m_rects[m_selected];
        dc->LineTo(s.left, y);
        dc->LineTo(s.left, s.top - e);
        dc->LineTo(s.right, s.top - e);
        dc->LineTo(s.right, y);
    }
    dc->LineTo(client.right, y);

    CPen separator(PS_SOLID, 1, m_separatorColor);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < m_tabCount; ++i) {
        if (!m_enabled[i])
            continue;
        const CRect& rc = m_rects[i];
        COLORREF text = i == m_selected ? m_textColor2 : m_tabTextColor;
        // Unselected tabs are filled with their own colour or the shared tab colour and get a
        // separator at their left edge. No separator goes before the first tab or right after the
        // selected one, whose outline already marks that edge.
        if (i != m_selected) {
            if (m_colors[i] != 0)
                FillTab(dc, i, rc);
            else
                dc->FillSolidRect(&rc, m_tabColor);
            if (i != 0 && i != m_selected + 1) {
                dc->SelectObject(&separator);
                dc->MoveTo(rc.left, rc.bottom - 3);
                dc->LineTo(rc.left, rc.top + 1);
            }
        } else {
            // The selected tab's fill is inset by one pixel on each side, so the outline sides
            // stay visible.
            CRect inner(rc.left + 1, rc.top, rc.right - 1, rc.bottom);
            if (m_colors[i] != 0) {
                FillTab(dc, i, inner);
            } else if (m_buttonColor != 0) {
                dc->FillSolidRect(&inner, m_buttonColor);
                if (m_selectedTextColor != 0)
                    text = m_selectedTextColor;
            }
        }
        // The text starts half a padding in and sits on the bottom, raised by e.
        CRect textRect(rc.left + p / 2, rc.top, rc.right, rc.bottom - e);
        CFont* oldFont = dc->SelectObject(i == m_selected ? &bold : &regular);
        dc->SetTextColor(text);
        dc->DrawText(m_titles[i], &textRect, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
        dc->SelectObject(oldFont);
    }
    dc->SelectObject(oldPen);
}

void CMyTabCtrl::DrawButtons(CDC* dc, const CRect& client, CFont& regular)
{
    dc->FillSolidRect(&client, m_backgroundColor);
    dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&regular);
    for (int i = 0; i < m_tabCount; ++i) {
        if (!m_enabled[i])
            continue;
        const CRect& rc = m_rects[i];
        // A button without its own colour uses m_buttonColor; the hot but unselected button has
        // its colour shifted by 40 through ShiftColor.
        COLORREF base = m_colors[i] != 0 ? m_colors[i] : m_buttonColor;
        const bool hot = i == m_hot && i != m_selected;
        if (hot)
            base = ShiftColor(base, 40);
        COLORREF text = m_selectedTextColor;
        // On its own colour a button's text is white or near-black by the fill's luma, with 150 as
        // the cut-off; a luma of 120 gives white.
        if (m_colors[i] != 0)
            text = GetColorLuma(m_colors[i]) <= 150 ? kWhite : kDarkText;
        if (i == m_selected || hot) {
            dc->FillSolidRect(&rc, base);
        } else {
            dc->FillSolidRect(&rc, m_backgroundColor);
            text = m_textColor2;
        }
        CRect textRect(rc);
        dc->SetTextColor(text);
        dc->DrawText(m_titles[i], &textRect, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    dc->SelectObject(oldFont);
}

void CMyTabCtrl::OnSize(UINT type, int cx, int cy)
{
    HookButton::OnSize(type, cx, cy);
    // A new client size makes the rectangles stale; HitTest reports nothing until the next paint
    // lays the tabs out again.
    m_layoutNeeded = TRUE;
}

void CMyTabCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    const int hit = HitTest(point);
    // The selection changes before the base class handles the press, so it is already in place
    // when the base handler runs.
    if (hit >= 0 && hit != m_selected) {
        m_selected = hit;
        Redraw();
    }
    HookButton::OnLButtonDown(flags, point);
}

void CMyTabCtrl::OnMouseMove(UINT flags, CPoint point)
{
    const int hit = HitTest(point);
    // The hand cursor appears only over tabs a click would change.
    if (hit >= 0 && hit != m_selected && m_handCursor != nullptr)
        ::SetCursor(m_handCursor);
    // With hover tracking off, m_hot stays -1. A change of hot tab repaints at once, and moving
    // off every tab within the control sets it back to -1.
    if (m_hoverTracking && hit != m_hot) {
        m_hot = hit;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    HookButton::OnMouseMove(flags, point);
}

void CMyTabCtrl::OnDestroy()
{
    HookButton::OnDestroy();
}

// Nothing is erased, because DrawItem covers the whole client.
BOOL CMyTabCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CMyTabCtrl::PostNcDestroy()
{
    // Turning on m_autoDelete requires that the object was made with new.
    if (m_autoDelete)
        delete this;
}

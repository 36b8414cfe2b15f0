/*
 * Implements an owner-drawn bar of text buttons parsed from the window caption; each button either
 * posts a command or opens an owner-drawn popup menu. ParseCaption fills the button array and
 * flags layout, and Layout measures each button with the bold font and places them left to right,
 * optionally pushed to the right edge. DrawItem lays out when flagged and paints into an
 * off-screen bitmap before one copy to the screen. The mouse handlers keep the hot and pressed
 * indexes and the mouse capture in step, and the menu paths re-check the window handle before
 * touching members.
 */
#include "ui/bars/ButtonBar.h"

#include "foundation/Tokenizer.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "ui/BitmapDC.h"
#include "ui/menus/MetroMenu.h"

#include <algorithm>

namespace {

constexpr int kFontSize = 90;
constexpr int kMenuExtra = 16;
constexpr int kArrowSize = 10;
constexpr int kArrowGap = 3;
constexpr int kArrowUp = 0;
constexpr int kArrowDown = 1;
constexpr int kArrowChecked = 2;

} // namespace

CButtonBar::CButtonBar() = default;
CButtonBar::~CButtonBar() = default;

void CButtonBar::ParseCaption()
{
    CString text;
    GetWindowText(text);
    CTokenizer parts(text, "|");
    // The caption is split on |. An empty caption gives no buttons, and at most BAR_MAX_BUTTONS
    // are kept; "<b>Save|Print" gives a bold Save and a plain Print.
    m_count = text.IsEmpty() ? 0 : std::min(parts.GetCount(), BAR_MAX_BUTTONS);
    // All slots are reset, not only the used ones, so commands, menus or rects from an earlier
    // caption do not survive.
    for (int i = 0; i < BAR_MAX_BUTTONS; ++i)
        m_buttons[i] = BarButton();
    for (int i = 0; i < m_count; ++i) {
        CString part = parts.GetAt(i);
        if (part.Left(3) == "<b>") {
            part = part.Mid(3);
            m_buttons[i].bold = TRUE;
        }
        m_buttons[i].text = part;
    }
    // Once the caption is cleared, a second call would read empty text and drop all buttons.
    SetWindowText("");
    m_layoutNeeded = TRUE;
}

int CButtonBar::HitTest(CPoint point) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_buttons[i].rect.PtInRect(point))
            return i;
    return -1;
}

BarButton* CButtonBar::GetButton(int index) { return index >= 0 && index < m_count ? &m_buttons[index] : nullptr; }

const BarButton* CButtonBar::GetButton(int index) const
{
    return index >= 0 && index < m_count ? &m_buttons[index] : nullptr;
}

void CButtonBar::SetButtonCommand(int index, UINT commandId)
{
    if (BarButton* b = GetButton(index))
        b->commandId = commandId;
}

void CButtonBar::SetButtonMenu(int index, UINT menuId)
{
    if (BarButton* b = GetButton(index)) {
        b->menuId = menuId;
        m_layoutNeeded = TRUE;
    }
}

void CButtonBar::Redraw()
{
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

CWnd* CButtonBar::CommandTarget() const
{
    if (m_parentFrame) {
        if (CWnd* frame = GetParentFrame())
            return frame;
    }
    return GetParent();
}

void CButtonBar::Layout(CDC* dc)
{
    // Without a DC, layout uses a temporary client DC of this window.
    if (dc == nullptr) {
        CClientDC client(this);
        Layout(&client);
        return;
    }
    CXFont bold;
    bold.CreateLocalizedBoldPointFont(kFontSize, GetUiFontName());
    CFont* oldFont = dc->SelectObject(&bold);
    // The width of A is the padding unit. Each button is its text plus four A widths, plus
    // kMenuExtra when it has a menu.
    const int a = dc->GetTextExtent(CString("A")).cx;
    CRect client;
    GetClientRect(&client);
    int x = client.left;
    for (int i = 0; i < m_count; ++i) {
        BarButton& b = m_buttons[i];
        int width = dc->GetTextExtent(b.text).cx + 4 * a;
        if (b.menuId != 0)
            width += kMenuExtra;
        b.rect = CRect(x, client.top, x + width, client.bottom);
        // Buttons are placed one pixel apart, which leaves room for the separator line.
        x = b.rect.right + 1;
    }
    if (m_alignment == BAR_ALIGN_RIGHT && m_count > 0) {
        // Right alignment moves all buttons by the space left after the last one. A 300-wide
        // client with the last button ending at 200 shifts them by 99, and there is no shift when
        // they already reach the edge.
        const int shift = client.right - m_buttons[m_count - 1].rect.right - 1;
        if (shift > 0)
            for (int i = 0; i < m_count; ++i)
                m_buttons[i].rect.OffsetRect(shift, 0);
    }
    dc->SelectObject(oldFont);
    m_layoutNeeded = FALSE;
}

void CButtonBar::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    // The arrow strip is loaded on the first paint and released in OnDestroy.
    if (m_arrows.IsEmpty()) {
        CBitmap strip;
        if (strip.LoadBitmap(IDB_BAR_ARROWS) && m_arrows.Create(kArrowSize, kArrowSize, ILC_COLOR24 | ILC_MASK, 3, 1))
            m_arrows.Add(&strip, MASK_COLOR);
    }
    if (m_layoutNeeded)
        Layout(dc);
    const CString face = GetUiFontName();
    CXFont regular, bold;
    regular.CreateLocalizedPointFont(kFontSize, face);
    bold.CreateLocalizedBoldPointFont(kFontSize, face);

    CBitmapDC mem(dc, client.Width(), client.Height());
    mem.FillSolidRect(&client, m_backgroundColor);
    mem.SetBkMode(TRANSPARENT);
    CPen separator(PS_SOLID, 1, m_separatorColor);
    CPen frame(PS_SOLID, 1, m_pressedFrameColor);
    CPen* oldPen = mem.SelectObject(&separator);
    CGdiObject* oldBrush = mem.SelectStockObject(NULL_BRUSH);
    CFont* oldFont = mem.SelectObject(&regular);
    for (int i = 0; i < m_count; ++i) {
        const BarButton& b = m_buttons[i];
        const CRect& rc = b.rect;
        // Pressed or checked buttons draw down, and the hot button highlights only while nothing
        // is pressed.
        const bool down = i == m_pressed || b.checked;
        const bool highlighted = !b.disabled && ((i == m_hot && m_pressed < 0) || down);
        int shift = 0;
        if (highlighted)
            mem.FillSolidRect(&rc, m_highlightColor);
        if (!b.disabled && down) {
            mem.SelectObject(&frame);
            mem.Rectangle(&rc);
            // An enabled down button gets a frame, and its text moves one pixel right.
            shift = 1;
        }
        mem.SelectObject(&separator);
        // The separator sits left of each right-aligned button and right of each left-aligned one.
        const int sx = m_alignment == BAR_ALIGN_RIGHT ? rc.left - 1 : rc.right;
        mem.MoveTo(sx, rc.top + 1);
        mem.LineTo(sx, rc.bottom - 1);

        mem.SelectObject(b.bold ? &bold : &regular);
        mem.SetTextColor(highlighted ? m_highlightTextColor : b.disabled ? m_disabledTextColor : m_textColor);
        const int textWidth = mem.GetTextExtent(b.text).cx;
        // The text is centred in the button, and the arrow is drawn kArrowGap pixels right of it.
        CRect textRect(rc.left + (rc.Width() - textWidth) / 2 + shift, rc.top, 0, rc.bottom);
        textRect.right = textRect.left + textWidth;
        mem.DrawText(b.text, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if ((b.menuId != 0 || b.checked) && !m_arrows.IsEmpty()) {
            // A checked button shows the check image in place of the menu arrow; otherwise
            // m_menuUpwards picks the up or down arrow.
            const int image = b.checked ? kArrowChecked : m_menuUpwards ? kArrowUp : kArrowDown;
            m_arrows.Draw(&mem, image, textRect.right + kArrowGap, rc.top + (rc.Height() - kArrowSize) / 2);
        }
    }
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBrush);
    mem.SelectObject(oldPen);
    // Everything is drawn off screen and copied once, and OnEraseBkgnd returning TRUE leaves the
    // background to this copy.
    dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
}

void CButtonBar::OnMouseMove(UINT flags, CPoint point)
{
    const int hit = HitTest(point);
    if (hit != m_hot) {
        m_hot = hit;
        Redraw();
    }
    HookButton::OnMouseMove(flags, point);
}

void CButtonBar::OpenMenu(int index)
{
    // The index must be below m_count; OnLButtonDown only passes a button that was hit.
    const BarButton& b = m_buttons[index];
    CMetroMenu menu;
    if (menu.LoadOwnerDrawn(b.menuId)) {
        menu.SetFontSize(90);
        menu.SetIconSize(16, 16);
        // This menu is the active one while tracking, and the previous one is restored afterwards.
        CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
        // Capture is released before the popup tracks the mouse itself.
        ReleaseCapture();
        m_captured = FALSE;
        CWnd* owner = GetParent();
        if (m_parentFrame) {
            if (CFrameWnd* frame = GetParentFrame()) {
                frame->SetForegroundWindow();
                owner = frame;
            }
        }
        // The menu is anchored at the button's left edge: on its top when opening upwards,
        // otherwise on its bottom.
        CPoint at(b.rect.left, m_menuUpwards ? b.rect.top : b.rect.bottom);
        ClientToScreen(&at);
        const UINT align = TPM_LEFTALIGN | (m_menuUpwards ? TPM_BOTTOMALIGN : TPM_TOPALIGN);
        // The handle is kept because the bar may be destroyed while TrackPopupMenu runs; if it is
        // gone, no member is touched.
        HWND self = m_hWnd;
        if (CMenu* popup = menu.GetSubMenu(0))
            popup->TrackPopupMenu(align | TPM_LEFTBUTTON, at.x, at.y, owner);
        SetActiveMetroMenu(previous, TRUE);
        menu.DestroyMenu();
        if (!::IsWindow(self))
            return;
    }
    // After the menu closes, no button stays pressed or hot.
    m_pressed = -1;
    m_hot = -1;
    Redraw();
}

void CButtonBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (!m_captured) {
        SetCapture();
        m_captured = TRUE;
    }
    const int hit = HitTest(point);
    if (hit != m_pressed) {
        m_pressed = hit;
        Redraw();
    }
    HWND self = m_hWnd;
    // A menu button opens its menu on press, not on release.
    if (m_pressed >= 0 && m_buttons[m_pressed].menuId != 0) {
        OpenMenu(m_pressed);
        if (!::IsWindow(self))
            return;
    }
    HookButton::OnLButtonDown(flags, point);
}

void CButtonBar::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_captured) {
        ReleaseCapture();
        m_captured = FALSE;
    }
    const int pressed = m_pressed;
    // A command fires only when the mouse is released over the same button it was pressed on, and
    // only for an enabled plain button that has a command.
    if (pressed >= 0 && HitTest(point) == pressed) {
        const BarButton& b = m_buttons[pressed];
        if (b.menuId == 0 && b.commandId != 0 && !b.disabled)
            if (CWnd* target = CommandTarget())
                target->PostMessage(WM_COMMAND, b.commandId, 0);
    }
    m_pressed = -1;
    m_hot = -1;
    Redraw();
    HookButton::OnLButtonUp(flags, point);
}

void CButtonBar::OnSize(UINT type, int cx, int cy)
{
    // Resizing only flags layout, and the next DrawItem redoes it.
    m_layoutNeeded = TRUE;
    HookButton::OnSize(type, cx, cy);
}

void CButtonBar::OnDestroy()
{
    m_arrows.DeleteImageList();
    HookButton::OnDestroy();
}

BOOL CButtonBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CButtonBar::PostNcDestroy()
{
    // Bars with m_autoDelete set, as the skin factories make them, delete themselves once the
    // window is gone.
    if (m_autoDelete)
        delete this;
}

/*
 * Draws a flat button and runs its own press and hover logic instead of the system button's. The
 * mouse handlers track m_hot and m_pressed under mouse capture, and each change repaints at once
 * through Redraw. A release inside the client area posts WM_COMMAND with the control id to the
 * parent. OnPaint picks the fill, edge and text colours from those two flags and the enabled
 * state. ApplyColorTag reads the current caption, so it only has an effect once the caption is
 * set.
 */
#include "ui/controls/ColoredButton.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CPaintDC.h"
#include "ui/Theme.h"

namespace {

constexpr COLORREF kDisabledText = 0xA0A0A0;
constexpr COLORREF kPressedEdge = 0x6E6E6E;
constexpr int kImageSize = 24;

struct ColorWord {
    const char* word;
    UINT palette; // index into the light palette; the strong one is 16 further
};
constexpr ColorWord kColorWords[] = {
    {"<blue>", 1}, {"<green>", 2}, {"<red>", 4}, {"<yellow>", 3}, {"<orange>", 7},
};

} // namespace

CColoredButton::CColoredButton()
    : m_frameColor(GetThemeColor(2)), m_hotFillColor(GetThemeColor(51)), m_hotTextColor(GetThemeColor(52))
{
}

CColoredButton::~CColoredButton() = default;

void CColoredButton::ApplyColorTag()
{
    CString caption;
    GetWindowText(caption);
    bool found = false;
    // Table order decides, not caption order: the last matching word in kColorWords wins. "<red>
    // Go <blue>" ends with red's colours, palette 4 and 20, and the caption " Go ".
    for (const ColorWord& w : kColorWords) {
        if (caption.Find(w.word) < 0)
            continue;
        m_backgroundColor = GetRowPaletteColor(w.palette);
        m_frameColor = GetRowPaletteColor(16 + w.palette);
        m_textColor = 0x141414;
        caption.Replace(w.word, "");
        found = true;
    }
    // The window text is rewritten only when a word was removed.
    if (found)
        SetWindowText(caption);
}

void CColoredButton::SetImage(UINT stripId, int index)
{
    if (stripId != m_imageStrip)
        m_images.DeleteImageList();
    m_imageStrip = stripId;
    m_imageIndex = index;
    if (::IsWindow(m_hWnd))
        Invalidate();
}

bool CColoredButton::Inside(CPoint point) const
{
    CRect rc;
    GetClientRect(&rc);
    return rc.PtInRect(point) != FALSE;
}

void CColoredButton::Redraw()
{
    Invalidate();
    UpdateWindow();
}

void CColoredButton::OnMouseMove(UINT, CPoint point)
{
    if (Inside(point)) {
        // Capture is taken on entry, so moves outside the client area still arrive here and end
        // the hot state.
        if (!m_hot) {
            m_hot = TRUE;
            SetCapture();
            Redraw();
        }
    } else if (m_hot) {
        m_hot = FALSE;
        // While pressed, the capture is kept so the button-up outside still reaches OnLButtonUp,
        // which then releases it.
        if (!m_pressed)
            ReleaseCapture();
        Redraw();
    }
}

void CColoredButton::OnLButtonDown(UINT, CPoint)
{
    m_pressed = TRUE;
    SetCapture();
    Redraw();
}

// A fast second click arrives as a double click instead of a button-down, so it counts as a press.
void CColoredButton::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CColoredButton::OnLButtonUp(UINT, CPoint point)
{
    // This is computed before m_pressed is cleared. A click needs a press on this button and a
    // release inside the client area.
    const bool click = m_pressed && Inside(point);
    m_pressed = FALSE;
    if (!m_hot)
        ReleaseCapture();
    Redraw();
    // The message is posted after the repaint, with 0 in the high word of wParam and no control
    // handle. The parent handles it after this handler has returned.
    if (click)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CColoredButton::OnDestroy()
{
    m_images.DeleteImageList();
    CButton::OnDestroy();
}

void CColoredButton::PostNcDestroy()
{
    // With auto-delete on, the object must come from new, since it deletes itself once its window
    // is gone.
    if (m_autoDelete)
        delete this;
}

// Nonzero without erasing, because OnPaint fills the whole client rectangle.
BOOL CColoredButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CColoredButton::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool enabled = IsWindowEnabled() != FALSE;
    const bool hot = m_hot && enabled;
    const COLORREF fill = hot ? m_hotFillColor : m_backgroundColor;
    dc.FillSolidRect(&rc, fill);
    CPen line(PS_SOLID, 1, m_frameColor);
    CPen* oldPen = dc.SelectObject(&line);
    dc.MoveTo(rc.left, rc.top);
    dc.LineTo(rc.right, rc.top);
    dc.SelectObject(oldPen);
    // The pressed edge shows only while the pointer is still over an enabled button.
    if (m_pressed && hot)
        dc.Draw3dRect(&rc, kPressedEdge, kPressedEdge);

    CString caption;
    GetWindowText(caption);
    // The marker is removed from this copy only, so the window text keeps it for the next paint.
    const bool bold = caption.Replace("<b>", "") > 0;
    const CString face = GetUiFontName();
    CXFont font;
    if (bold)
        font.CreateLocalizedBoldPointFont(100, face, &dc);
    else
        font.CreateLocalizedPointFont(100, face, &dc);
    CFont* oldFont = dc.SelectObject(&font);
    // The inset is the width of "AB" in the chosen font, kept at both sides of the text.
    const int inset = dc.GetTextExtent(CString("AB")).cx;
    CRect textRect(rc);
    textRect.DeflateRect(inset, 0);
    if (m_imageIndex >= 0 && m_imageStrip != 0) {
        if (m_images.IsEmpty())
            m_images.CreateFromThemedBitmap(m_imageStrip, m_backgroundColor, kImageSize);
        // The image is centred vertically: a 32-pixel-high button puts it 4 pixels below the top.
        // The text then starts half an inset after it.
        m_images.Draw(&dc, m_imageIndex, textRect.left, rc.top + (rc.Height() - kImageSize) / 2);
        textRect.left += kImageSize + inset / 2;
    }
    if (m_pressed && hot)
        textRect.OffsetRect(1, 1);
    UINT align = DT_CENTER;
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so both bits or neither centre the
    // text.
    switch (GetStyle() & BS_CENTER) {
    case BS_LEFT: align = DT_LEFT; break;
    case BS_RIGHT: align = DT_RIGHT; break;
    default: break;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(!enabled ? kDisabledText : hot ? m_hotTextColor : m_textColor);
    dc.DrawText(caption, &textRect, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc.SelectObject(oldFont);
}

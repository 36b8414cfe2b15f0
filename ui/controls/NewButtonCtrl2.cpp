/*
 * Owner-draws a push button in one of two looks, chosen by the theme's UI mode, on top of the
 * system button, whose own mouse handlers still run. The mouse handlers keep m_hot under capture
 * and note whether a press started and ended in the right-hand zone. DrawItem reads that hover
 * state and the caption markers on every paint. The flat look is composed in a memory bitmap and
 * copied with a mask colour, so its rounded corners show what lies beneath. The classic look
 * paints straight onto the item's DC.
 */
#include "ui/controls/NewButtonCtrl2.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/dialogs/CDialog.h"
#include "platform/gui/painting/CDC.h"
#include "ui/BitmapDC.h"
#include "ui/Theme.h"

#include <cstring>

namespace {

// The zone is the rightmost 30 pixels, and the arrow image starts 23 pixels from the right edge.
constexpr int kDropDownZoneWidth = 30;
constexpr int kArrowSpace = 23;
constexpr int kArrowWidth = 16;
constexpr int kArrowHeight = 8;
constexpr COLORREF kDarkText = 0x141414;
constexpr UINT kAccentColor = 35;

HCURSOR HandCursor()
{
    // Loaded once, on first use, and shared by every button.
    static HCURSOR cursor = LoadStandardCursor(IDC_HAND);
    return cursor;
}

bool TakeMarker(CString& text, const char* marker)
{
    const int n = static_cast<int>(strlen(marker));
    // Prefix only: a marker further into the text stays part of the text.
    if (text.Left(n) != marker)
        return false;
    text = text.Mid(n);
    return true;
}

// The caption in the 9-point interface font (10 points, at the given pixels per
// inch, for "<big>"), ellipsed when it does not fit.
void DrawCaption(CDC* dc, const ButtonCaption& cap, CRect rect, COLORREF color, int logPixelsY)
{
    LOGFONT lf{};
    GetUiPointFontLogFont(&lf, 90);
    if (cap.big)
        lf.lfHeight = -MulDiv(10, logPixelsY, 72);
    if (cap.bold)
        lf.lfWeight = FW_BOLD;
    CXFont font;
    font.CreateLocalizedFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(color);
    dc->DrawText(cap.text, &rect, (cap.left ? DT_LEFT : DT_CENTER) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc->SelectObject(oldFont);
}

} // namespace

CNewButtonCtrl2::CNewButtonCtrl2()
    : m_borderColor(GetThemeColor(25)), m_fillColor(GetThemeColor(20)), m_textColor(GetThemeColor(21)),
      m_disabledFrameColor(GetThemeColor(22)), m_disabledFillColor(GetThemeColor(23)),
      m_disabledTextColor(GetThemeColor(24)), m_hotFillColor(GetThemeColor(26)), m_hotTextColor(GetThemeColor(27))
{
}

CNewButtonCtrl2::~CNewButtonCtrl2() = default;

ButtonCaption CNewButtonCtrl2::ParseCaption(const CString& caption)
{
    ButtonCaption out;
    out.text = caption;
    // Order matters: "<b><left>OK" yields bold only and the text "<left>OK", because "<left>" is
    // not at the start when it is tested.
    out.left = TakeMarker(out.text, "<left>");
    out.big = TakeMarker(out.text, "<big>");
    out.bold = TakeMarker(out.text, "<b>");
    return out;
}

void CNewButtonCtrl2::FaceColors(COLORREF base, bool disabled, COLORREF* top, COLORREF* bottom, COLORREF* text)
{
    // The second shade moves 50 away from the base: darker when the base's luma is above 160,
    // lighter otherwise.
    const COLORREF other = ShiftColor(base, GetColorLuma(base) > 160 ? -50 : 50);
    COLORREF t = base, b = base;
    if (!disabled) {
        // top takes the larger packed COLORREF of the two and bottom the smaller. A disabled face
        // keeps the base for both.
        t = base > other ? base : other;
        b = base > other ? other : base;
    }
    *top = t;
    *bottom = b;
    if (disabled)
        *text = ShiftColor(t, GetColorLuma(t) >= 128 ? -30 : 30);
    else
        *text = GetContrastTextColor(t);
}

bool CNewButtonCtrl2::IsDefaultButton() const
{
    // An owner-drawn button is no push button to its dialog, which presses its
    // default id on Enter whatever has the focus: that id is the one to show.
    auto* dialog = dynamic_cast<CDialog*>(GetParent());
    if (dialog == nullptr)
        return false;
    const DWORD def = dialog->GetDefID();
    // DC_HASDEFID must be in the high word and the id must be nonzero, so a dialog without a
    // default id matches no control.
    return HIWORD(def) == DC_HASDEFID && LOWORD(def) != 0 && LOWORD(def) == GetDlgCtrlID();
}

void CNewButtonCtrl2::Redraw()
{
    Invalidate();
    UpdateWindow();
}

bool CNewButtonCtrl2::InDropDownZone(CPoint point) const
{
    CRect rc;
    GetClientRect(&rc);
    rc.left = rc.right - kDropDownZoneWidth;
    return rc.PtInRect(point) != FALSE;
}

void CNewButtonCtrl2::UpdateHover(CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    if (rc.PtInRect(point)) {
        ::SetCursor(HandCursor());
        if (!m_hot) {
            m_hot = TRUE;
            SetCapture();
            Redraw();
        } else if (GetCapture() != this) {
            SetCapture();
        }
    } else if (m_hot) {
        m_hot = FALSE;
        ReleaseCapture();
        Redraw();
    }
}

void CNewButtonCtrl2::OnMouseMove(UINT flags, CPoint point)
{
    UpdateHover(point);
    CButton::OnMouseMove(flags, point);
}

void CNewButtonCtrl2::OnLButtonDown(UINT flags, CPoint point)
{
    UpdateHover(point);
    // Recorded before the base handler runs, from where the press lands.
    if (m_dropDownZone)
        m_pressedInZone = InDropDownZone(point);
    CButton::OnLButtonDown(flags, point);
}

void CNewButtonCtrl2::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_hot) {
        m_hot = FALSE;
        Redraw();
    }
    // Only a press that began in the zone is checked again, so IsPressedInZone is true only when
    // both press and release fall inside it.
    if (m_dropDownZone && m_pressedInZone)
        m_pressedInZone = InDropDownZone(point);
    // The handle is copied first because the base handler's click handling may end with this
    // window destroyed. IsWindow then tells whether it still exists.
    HWND self = m_hWnd;
    CButton::OnLButtonUp(flags, point);
    // The system's button lets the mouse go on button-up; the next move inside
    // makes the button hot again.
    if (::IsWindow(self) && GetCapture() == this)
        ReleaseCapture();
}

void CNewButtonCtrl2::OnDestroy()
{
    m_images.DeleteImageList();
    m_menuIcons.DeleteImageList();
    CButton::OnDestroy();
}

BOOL CNewButtonCtrl2::OnEraseBkgnd(CDC*) { return TRUE; }

void CNewButtonCtrl2::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}

void CNewButtonCtrl2::BuildArrowImages()
{
    // Built once: the arrows keep the fill colour of their first build until OnDestroy empties the
    // list.
    if (!m_images.IsEmpty())
        return;
    CNewBitmapX strip;
    if (!strip.LoadRecolored(IDB_BUTTON_ARROWS, m_fillColor, kDarkText))
        return;
    strip.MakeColorTransparent(m_fillColor);
    CSize size = strip.GetSize();
    // One image per 16 pixels of strip width, so a 32-pixel strip gives 2 images.
    if (m_images.Create(kArrowWidth, kArrowHeight, ILC_COLOR24 | ILC_MASK, size.cx / kArrowWidth, 1))
        m_images.Add(&strip, MASK_COLOR);
}

void CNewButtonCtrl2::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    CRect rc(dis->rcItem);
    // Mode 0 paints the classic look, and any higher mode the flat one. Mode 2 uses a solid face
    // instead of a gradient.
    if (GetThemeValue(THEME_VALUE_UI_MODE) >= 1)
        DrawFlat(dc, rc, dis->itemState);
    else
        DrawClassic(dc, rc, dis->itemState);
}

void CNewButtonCtrl2::DrawFlat(CDC* dc, const CRect& rc, UINT state)
{
    const int width = rc.Width();
    const int height = rc.Height();
    if (width <= 0 || height <= 0)
        return;
    CString caption;
    GetWindowText(caption);
    const ButtonCaption cap = ParseCaption(caption);

    const bool disabled = (state & ODS_DISABLED) != 0;
    const bool pressed = (state & ODS_SELECTED) != 0;
    COLORREF top, bottom, text;
    FaceColors(m_hot ? m_hotFillColor : m_fillColor, disabled, &top, &bottom, &text);

    CBitmapDC mem(dc, width, height);
    // Everything left in MASK_COLOR is dropped by the final TransparentBlt, so the corners outside
    // the rounded frame show what lies beneath.
    mem.FillSolidRect(0, 0, width, height, MASK_COLOR);
    CPen borderPen(PS_SOLID, 1, m_borderColor);
    CPen* oldPen = mem.SelectObject(&borderPen);
    CGdiObject* oldBrush = mem.SelectStockObject(NULL_BRUSH);
    mem.RoundRect(0, 0, width, height, 4, 4);
    // The same rounded rectangle, as a path, becomes the clip, so the face fill stays inside the
    // frame.
    mem.BeginPath();
    mem.RoundRect(0, 0, width, height, 4, 4);
    mem.EndPath();
    mem.SelectClipPath(RGN_COPY);
    if (GetThemeValue(THEME_VALUE_UI_MODE) == 2)
        mem.FillSolidRect(0, 0, width, height, top);
    else
        FillGradientV(&mem, 0, 0, width, height, top, bottom);
    CPen pressedPen(PS_SOLID, 1, ShiftColor(m_borderColor, -10));
    if (pressed) {
        mem.SelectObject(&pressedPen);
        // Shifted one pixel down and right, its right and bottom edges fall outside the clip,
        // leaving only a darker inner line along the top and left.
        mem.Rectangle(1, 1, width + 1, height + 1);
        mem.SelectObject(&borderPen);
    }
    mem.SelectClipRgn(nullptr);
    // With the clip lifted, the border is drawn again over the filled face.
    mem.RoundRect(0, 0, width, height, 4, 4);
    // The button Enter presses gets a double frame in the accent colour.
    CPen defaultPen(PS_SOLID, 1, GetThemeColor(kAccentColor));
    if (!disabled && IsDefaultButton()) {
        mem.SelectObject(&defaultPen);
        mem.RoundRect(0, 0, width, height, 4, 4);
        mem.RoundRect(1, 1, width - 1, height - 1, 4, 4);
        mem.SelectObject(&borderPen);
    }

    CRect textRect(0, 0, width, height);
    // The zone takes precedence over the plain arrow: 30 pixels are kept for it, 23 for an arrow.
    if (m_dropDownZone)
        textRect.right -= kDropDownZoneWidth;
    else if (m_arrow)
        textRect.right -= kArrowSpace;
    textRect.DeflateRect(4, 0);
    if (pressed)
        textRect.OffsetRect(1, 1);
    DrawCaption(&mem, cap, textRect, text, dc->GetDeviceCaps(LOGPIXELSY));

    if (m_dropDownZone || m_arrow) {
        BuildArrowImages();
        if (m_dropDownZone) {
            mem.MoveTo(width - kDropDownZoneWidth, 2);
            mem.LineTo(width - kDropDownZoneWidth, height - 2);
        }
        // A 24-pixel-high button puts the 8-pixel arrow at y 8. A button lower than the arrow puts
        // it at 0.
        const int y = height < kArrowHeight ? 0 : (height - kArrowHeight) / 2;
        m_images.Draw(&mem, m_arrowChoice ? 0 : 1, width - kArrowSpace, y);
    }
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBrush);

    dc->TransparentBlt(rc.left, rc.top, width, height, &mem, 0, 0, width, height, MASK_COLOR);
}

void CNewButtonCtrl2::DrawClassic(CDC* dc, const CRect& rc, UINT state)
{
    const bool disabled = (state & ODS_DISABLED) != 0;
    const bool pressed = (state & ODS_SELECTED) != 0;
    // Disabled takes precedence over hot, so the hot colours apply only to an enabled button.
    const COLORREF fill = disabled ? m_disabledFillColor : m_hot ? m_hotFillColor : m_fillColor;
    const COLORREF frame = disabled ? m_disabledFrameColor : m_borderColor;
    const COLORREF text = disabled ? m_disabledTextColor : m_hot ? m_hotTextColor : m_textColor;
    dc->FillSolidRect(&rc, fill);
    CBrush frameBrush(frame);
    dc->FrameRect(&rc, &frameBrush);
    // The first accent frame covers the border itself, and the second lies one pixel inside it.
    if (!disabled && IsDefaultButton()) {
        CBrush defaultBrush(GetThemeColor(kAccentColor));
        CRect inner(rc);
        dc->FrameRect(&inner, &defaultBrush);
        inner.DeflateRect(1, 1);
        dc->FrameRect(&inner, &defaultBrush);
    }

    CRect textRect(rc);
    textRect.DeflateRect(4, 0);
    if (pressed)
        textRect.OffsetRect(1, 1);
    // The classic look draws no arrow or zone, only this optional 16-pixel image, centred
    // vertically. The text then starts 20 pixels further right.
    if (m_imageIndex >= 0) {
        if (m_menuIcons.IsEmpty())
            m_menuIcons.CreateFromThemedBitmap(static_cast<UINT>(GetThemeResourceId(6)), fill, 16);
        m_menuIcons.Draw(dc, m_imageIndex, textRect.left, textRect.top + (textRect.Height() - 16) / 2);
        textRect.left += 20;
    }
    CString caption;
    GetWindowText(caption);
    DrawCaption(dc, ParseCaption(caption), textRect, text, dc->GetDeviceCaps(LOGPIXELSY));
}

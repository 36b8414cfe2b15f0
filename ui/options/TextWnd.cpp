/*
 * Paints a button window as static text: a background fill, an optional 16-pixel icon from a
 * bitmap strip, and the window text in a chosen font, colour and alignment. SetImageStrip builds
 * the image list that DrawItem draws from, while m_imageIndex picks the icon. Fonts are rebuilt on
 * every paint from m_fontSize or the window's own font. A right click opens a resource menu whose
 * commands go to the parent frame.
 */
#include "ui/options/TextWnd.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/widgets/CFrameWnd.h"

namespace {

constexpr int kImageSize = 16;
constexpr int kTextAfterImage = 19;

} // namespace

CTextWnd::CTextWnd() : m_textColor(::GetSysColor(COLOR_WINDOWTEXT)), m_backgroundColor(::GetSysColor(COLOR_WINDOW)) {}

CTextWnd::~CTextWnd() = default;

void CTextWnd::SetImageStrip(UINT bitmapId)
{
    m_images.DeleteImageList();
    if (bitmapId == 0)
        return;
    CBitmap strip;
    if (!strip.LoadBitmap(bitmapId))
        return;
    BITMAP bm{};
    strip.GetBitmap(&bm);
    // Bitmaps of 24 or more bits per pixel keep true colour; anything shallower uses a 4-bit list.
    const UINT depth = bm.bmBitsPixel >= 24 ? ILC_COLOR24 : ILC_COLOR4;
    // The initial count is the strip's width in 16-pixel images, so a 160-pixel strip gives 10.
    // The list can grow by 4 more.
    if (m_images.Create(kImageSize, kImageSize, depth | ILC_MASK, bm.bmWidth / kImageSize, 4))
        m_images.Add(&strip, MASK_COLOR);
}

void CTextWnd::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    LOGFONT lf{};
    CFont* own = GetFont();
    // A positive m_fontSize picks the user-interface font at that size. With no window font, 9
    // points is used. Otherwise the window's font is used, bold when m_bold is set.
    if (m_fontSize > 0 || own == nullptr) {
        GetUiPointFontLogFont(&lf, m_fontSize > 0 ? m_fontSize : 90);
    } else {
        own->GetLogFont(&lf);
        if (m_bold)
            lf.lfWeight = FW_BOLD;
    }
    CXFont font;
    font.CreateLocalizedFontIndirect(&lf);

    CRect rc;
    GetClientRect(&rc);
    // The whole client area is filled before insetting, so the margins take the background colour
    // too.
    dc->FillSolidRect(&rc, m_backgroundColor);
    rc.DeflateRect(m_insetX, m_insetY);
    if (m_imageIndex >= 0 && HasImages()) {
        m_images.SetBkColor(m_backgroundColor);
        // The icon is centred vertically: a 20-pixel inner height puts it 2 pixels down.
        m_images.Draw(dc, m_imageIndex, CPoint(rc.left, rc.top + (rc.Height() - kImageSize) / 2), ILD_TRANSPARENT);
        // The text starts 19 pixels right of the icon's left edge, 3 pixels past its 16-pixel
        // width.
        rc.left += kTextAfterImage;
    }
    CString text;
    GetWindowText(text);
    // An empty text still gets the background and icon painted.
    if (text.IsEmpty())
        return;
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_textColor);
    // Without word wrap the text is one vertically centred line; with it, lines start at the top.
    const UINT format = m_wordWrap ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    dc->DrawText(text, &rc, m_alignment | format);
    dc->SelectObject(oldFont);
}

void CTextWnd::OnContextMenu(CWnd* wnd, CPoint point)
{
    if (m_contextMenuId == 0) {
        CButton::OnContextMenu(wnd, point);
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(m_contextMenuId))
        return;
    // The menu's commands go to the parent frame, or to the parent when there is no frame.
    CWnd* owner = GetParentFrame();
    if (owner == nullptr)
        owner = GetParent();
    // Only the loaded menu's first submenu is shown, at the screen point the message carries.
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, owner);
    menu.DestroyMenu();
}

void CTextWnd::OnDestroy()
{
    m_images.DeleteImageList();
    CButton::OnDestroy();
}

BOOL CTextWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CTextWnd::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}

/*
 * An owner-drawn button that paints its window text through DrawMarkupLabel and may draw a frame
 * over it. Colours, font, format, indent and frame settings wait in fields until DrawItem uses
 * them.
 */
#include "ui/skin/NewTextCtrl.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "ui/NewDialog.h"
#include "ui/skin/MarkupLabel.h"

namespace {

constexpr COLORREF kTransparent = 0x010101;
constexpr COLORREF kDefaultBackground = 0xC0FFFF;

} // namespace

CNewTextCtrl::CNewTextCtrl()
    : m_background(kDefaultBackground), m_textColor(GetContrastTextColor(kDefaultBackground))
{
}

void CNewTextCtrl::SetColors(COLORREF background, COLORREF text)
{
    m_background = background;
    m_textColor = text;
}

void CNewTextCtrl::SetFrame(BOOL frame, COLORREF color, int width)
{
    m_frame = frame;
    m_frameColor = color;
    m_frameWidth = width;
}

void CNewTextCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis == nullptr)
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc == nullptr)
        return;
    // The fallback font is stored, so later draws reuse it.
    if (m_font.lfFaceName[0] == '\0')
        GetUiPointFontLogFont(&m_font, 90);
    if (m_background == kTransparent) {
        if (CWnd* parent = GetParent()) {
            CRect r;
            GetWindowRect(&r);
            parent->ScreenToClient(&r);
            // The rectangle goes in the parent's client coordinates, so the parent can paint what
            // lies under the label.
            parent->SendMessage(WM_PAINT_BACKGROUND_REQUEST, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&r)));
        }
    }
    CString text;
    GetWindowText(text);
    CRect client;
    GetClientRect(&client);
    // m_frame also gives the filled background its rounded top.
    DrawMarkupLabel(dc, text, m_background, m_textColor, m_format, &m_font, m_frame, m_leftIndent, client);
    // The frame is drawn over the label afterwards, and only when a frame colour other than 0 was
    // set.
    if (m_frame && m_frameColor != 0) {
        const int saved = dc->SaveDC();
        // Pens of width two or more draw inside the frame so the line stays within the client
        // rectangle.
        CPen pen(m_frameWidth < 2 ? PS_SOLID : PS_INSIDEFRAME, m_frameWidth, m_frameColor);
        dc->SelectObject(&pen);
        // The null brush keeps the frame from painting over the label.
        dc->SelectStockObject(NULL_BRUSH);
        if (m_frameWidth == 1)
            dc->RoundRect(client.left, client.top, client.right, client.bottom, 5, 5);
        else
            dc->Rectangle(&client);
        dc->RestoreDC(saved);
    }
}

// Reporting the background as erased leaves the painting to DrawItem and the parent.
BOOL CNewTextCtrl::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CNewTextCtrl::PreSubclassWindow()
{
    // The owner-draw style is set before the base class subclasses the window.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CNewTextCtrl::PostNcDestroy()
{
    // After the window is gone, so nothing of it reaches this object any more.
    if (m_selfDeleting)
        delete this;
}

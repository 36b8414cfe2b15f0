/*
 * Paints an owner-drawn group frame driven by the caption text. DrawItem strips the markers,
 * builds the caption font, draws the rounded frame and then writes the caption over the frame's
 * top edge.
 */
#include "ui/controls/GroupButtonCtrl.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"

#include <cstring>

namespace {

constexpr int kCaptionSize = 85; // tenths of a point
constexpr int kCaptionIndent = 10;

} // namespace

CGroupButtonCtrl::CGroupButtonCtrl()
    : m_frameColor(GetThemeColor(6)), m_fillColor(GetThemeColor(4)), m_textColor(GetThemeColor(5))
{
}

void CGroupButtonCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    CRect rc(dis->rcItem);
    CString caption;
    GetWindowText(caption);
    // Replace removes every occurrence wherever it stands, so markers need not lead the caption.
    const bool fill = caption.Replace("<fill>", "") > 0;
    const bool heading = caption.Replace("<h1>", "") > 0;
    const bool bold = caption.Replace("<b>", "") > 0;

    LOGFONT lf{};
    // The size is 8.5 points, or the theme's big size for "<h1>". Only the face comes from
    // SetLogFont, and only when that face is non-empty.
    GetUiPointFontLogFont(&lf, heading ? GetThemeValue(THEME_VALUE_BIG_FONT_SIZE) : kCaptionSize);
    if (m_logFont.lfFaceName[0] != '\0')
        std::memcpy(lf.lfFaceName, m_logFont.lfFaceName, sizeof(lf.lfFaceName));
    if (bold)
        lf.lfWeight = FW_BOLD;
    CXFont font;
    font.CreateLocalizedFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);

    CPen pen(PS_SOLID, 1, m_frameColor);
    CBrush brush(m_fillColor);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = fill ? nullptr : dc->SelectStockObject(NULL_BRUSH);
    CBrush* oldFill = fill ? dc->SelectObject(&brush) : nullptr;
    // The frame starts half a text line down, so the caption's middle lies on the top edge.
    dc->RoundRect(rc.left, rc.top + tm.tmHeight / 2, rc.right, rc.bottom, 5, 5);
    if (oldFill != nullptr)
        dc->SelectObject(oldFill);
    if (oldBrush != nullptr)
        dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);

    CString text;
    text.Format("  %s  ", caption.GetString());
    // The caption is drawn opaque in the fill colour, even without "<fill>", so the text and its
    // padding spaces blank the frame line behind them.
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(m_fillColor);
    dc->SetTextColor(m_textColor);
    dc->TextOut(rc.left + kCaptionIndent, rc.top, text);
    dc->SelectObject(oldFont);
}

BOOL CGroupButtonCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGroupButtonCtrl::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}

/*
 * Paints one label: fills the background, builds the font and alignment from prefixes stripped off
 * the text's start, then draws the rest with DrawText, wrapped or on one line as it needs.
 */
#include "ui/skin/MarkupLabel.h"

#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"

#include <cstring>

namespace {

constexpr COLORREF kTransparent = 0x010101;

// Removes prefix from the start of text; whether it was there.
bool TakePrefix(CString& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    // The match is case-sensitive and only at the very start.
    if (std::strncmp(text.GetString(), prefix, n) != 0)
        return false;
    text = text.Mid(static_cast<int>(n));
    return true;
}

} // namespace

void DrawMarkupLabel(CDC* dc, const CString& text, COLORREF background, COLORREF textColor, UINT format,
                     const LOGFONT* font, BOOL frame, int indent, const RECT& rect)
{
    if (dc == nullptr)
        return;
    // RestoreDC at the end undoes the brush, pen, font, text colour and background mode set here.
    const int saved = dc->SaveDC();
    CBrush brush(background);
    // The pen has the fill colour, so the shapes show no outline.
    CPen pen(PS_SOLID, 1, background);
    dc->SelectObject(&brush);
    dc->SelectObject(&pen);
    if (background != kTransparent) {
        if (frame) {
            // Rounded on top, square at the bottom.
            dc->RoundRect(rect.left, rect.top, rect.right, rect.bottom, 5, 5);
            // The rectangle from six pixels down squares off the bottom corners the RoundRect
            // rounded.
            dc->Rectangle(rect.left, rect.top + 6, rect.right, rect.bottom);
        } else {
            dc->Rectangle(&rect);
        }
    }

    LOGFONT lf{};
    if (font != nullptr && font->lfFaceName[0] != '\0')
        lf = *font;
    else
        GetUiPointFontLogFont(&lf, 90);
    CString rest = text;
    if (TakePrefix(rest, "<big>"))
        lf.lfHeight = -MulDiv(10, dc->GetDeviceCaps(LOGPIXELSY), 72);
    if (TakePrefix(rest, "<b>"))
        lf.lfWeight = FW_BOLD;
    CXFont labelFont;
    labelFont.CreateLocalizedFontIndirect(&lf);
    dc->SelectObject(&labelFont);

    RECT r = rect;
    if (TakePrefix(rest, "<c>"))
        format = DT_CENTER;
    else if (TakePrefix(rest, "<r>"))
        format = DT_RIGHT;
    else
        r.left += indent;

    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor);
    // Wraps on an embedded line break or when the text is wider than the rectangle; otherwise it
    // stays on one line.
    const bool wraps = rest.Find('\n') >= 0 || dc->GetTextExtent(rest).cx > r.right - r.left;
    format |= DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE);
    dc->DrawText(rest, &r, format);
    dc->RestoreDC(saved);
}

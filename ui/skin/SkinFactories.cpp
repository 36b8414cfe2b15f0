/*
 * Builds the library control for one template control. Each factory asks TakeOver for a new object
 * over the target's window and, when that fails, returns TakeOver's result without touching
 * anything else. Otherwise it marks the object to delete itself with its window and sets it up
 * from the target: font, colours, style and rest, the caption after the marker. Inside a factory
 * the marker string picks the variant, as the markup-text table and the "<grayline>" and "<imgbt>"
 * branches show.
 */
#include "ui/skin/SkinFactories.h"

#include "foundation/WinHelpers.h"
#include "platform/gui/kernel/CWnd.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/controls/BitmapCombo.h"
#include "ui/controls/BitmapList.h"
#include "ui/controls/ColoredButton.h"
#include "ui/controls/GroupButtonCtrl.h"
#include "ui/controls/ImagelistButton.h"
#include "ui/controls/LineCtrl.h"
#include "ui/controls/NewButtonCtrl2.h"
#include "ui/controls/NewCheckBox.h"
#include "ui/controls/NewSpinCtrl.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/markup/NewHtmlCtrl.h"
#include "ui/skin/NewTextCtrl.h"

#include <cstdlib>
#include <cstring>

namespace {

// Used as the background colour of labels and markup text that lie on the surround, in place of
// the dialog's background there.
constexpr COLORREF kTransparent = 0x010101;
constexpr COLORREF kGrayLine = 0xDCDCDC;
// Image source of an "<imgbt>" button when the theme's UI mode value is 2; in any other mode the
// source is theme resource 7.
constexpr UINT kFirstStockStrip = 0xFFF0;

// Markers are compared as whole strings, so "<line>" never matches "<grayline>".
bool Is(const SkinTarget& target, const char* marker) { return std::strcmp(target.marker, marker) == 0; }

// One row per markup-text marker. bottom and centred go straight into the control's alignment
// flags, and an icon is set only when iconResource is 0 or more, with iconSize beside it.
struct MarkupTextOptions {
    const char* marker;
    bool bottom, centred;
    int iconResource; // theme resource index, -1: none
    int iconSize;
};

const MarkupTextOptions kMarkupTexts[] = {
    {"<htext>", false, false, -1, 0}, {"<btext>", true, false, -1, 0}, {"<ctext>", false, true, -1, 0},
    {"<itext>", false, true, 8, 32},  {"<stext>", false, true, 3, 16}, {"<xtext>", false, true, 6, 16},
    {"<ptext>", false, true, 15, 24},
};

} // namespace

void MakeOwnerDrawn(CButton* button, const SkinTarget& target, BOOL redraw)
{
    // Only the low word of the template's style reaches SetButtonStyle, OR-ed with BS_OWNERDRAW;
    // the high word is dropped.
    button->SetButtonStyle((target.style & 0xFFFF) | BS_OWNERDRAW, redraw);
}

// "sym:12Save" yields 12 and leaves "Save". "sym:Save" yields -1 but still loses its "sym:"
// prefix. Text without the prefix is left untouched and yields -1.
int TakeSymbolNumber(CString& text)
{
    if (text.Left(4) != "sym:")
        return -1;
    int end = 4;
    int symbol = 0;
    // Accumulation stops once the value reaches 100000000, so it fits in an int: at most one more
    // digit joins a value below that bound, e.g. 99999999 becomes 999999999.
    while (end < text.GetLength() && text[end] >= '0' && text[end] <= '9' && symbol < 100000000)
        symbol = symbol * 10 + (text[end++] - '0');
    const bool hasDigits = end > 4;
    // Digits beyond a sensible image index are still part of the number, not of the text.
    while (end < text.GetLength() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // Keeps what follows the last digit; with no digits that is everything after "sym:".
    text = text.Mid(end);
    return hasDigits ? symbol : -1;
}

SkinResult MakeHtmlView(SkinTarget& target)
{
    SkinResult result;
    // Only the HTML view here asks for a vertical scroll bar. That makes TakeOver subclass by
    // dialog item id rather than by the control's window handle.
    CNewHtmlCtrl* view = TakeOver<CNewHtmlCtrl>(target, result, SkinScroll::Vertical);
    if (view == nullptr)
        return result;
    view->SetSelfDeleting(TRUE);
    view->SetLogFont(*target.font);
    view->SetColors(target.background, target.textColor);
    view->SetText(target.rest);
    return result;
}

SkinResult MakeTextLabel(SkinTarget& target)
{
    SkinResult result;
    CNewTextCtrl* label = TakeOver<CNewTextCtrl>(target, result);
    if (label == nullptr)
        return result;
    label->SetSelfDeleting(TRUE);
    label->SetLogFont(*target.font);
    // On the surround the label is given kTransparent instead of the dialog's colour at that spot.
    label->SetColors(target.onSurround ? kTransparent : target.background, target.textColor);
    label->SetWindowText(target.rest);
    return result;
}

SkinResult MakeColoredButton(SkinTarget& target)
{
    SkinResult result;
    CColoredButton* button = TakeOver<CColoredButton>(target, result);
    if (button == nullptr)
        return result;
    button->SetAutoDelete(TRUE);
    button->SetWindowText(target.rest);
    button->ApplyColorTag();
    return result;
}

SkinResult MakeMarkupText(SkinTarget& target)
{
    SkinResult result;
    CHtmlTextCtrl* text = TakeOver<CHtmlTextCtrl>(target, result);
    if (text == nullptr)
        return result;
    text->m_selfDeleting = TRUE;
    text->m_font = *target.font;
    text->m_backgroundColor = target.onSurround ? kTransparent : target.background;
    text->m_textColor = target.textColor;
    // info is dereferenced without a check, so a markup-text target must carry its skin info.
    text->m_borderColor = target.info->borderColor;
    // The loop visits every row without breaking. The markers are distinct, so at most one row
    // applies: "<stext>" gives centred text with theme resource 3's id as icon at size 16. A
    // family marker missing from the table keeps the control's defaults.
    for (const MarkupTextOptions& o : kMarkupTexts) {
        if (!Is(target, o.marker))
            continue;
        text->m_bottomAligned = o.bottom;
        text->m_verticallyCentred = o.centred;
        if (o.iconResource >= 0) {
            text->m_iconResourceId = static_cast<UINT>(GetThemeResourceId(static_cast<UINT>(o.iconResource)));
            text->m_iconSize = o.iconSize;
        }
    }
    // The symbol is taken from a copy, so target.rest itself keeps its "sym:" prefix.
    CString caption = target.rest;
    const int symbol = TakeSymbolNumber(caption);
    // m_symbol is set only for a parsed number; otherwise the control keeps its own value.
    if (symbol >= 0)
        text->m_symbol = symbol;
    text->SetWindowText(caption);
    return result;
}

SkinResult MakeHeadLabel(SkinTarget& target)
{
    SkinResult result;
    CNewTextCtrl* label = TakeOver<CNewTextCtrl>(target, result);
    if (label == nullptr)
        return result;
    label->SetSelfDeleting(TRUE);
    label->SetLogFont(*target.font);
    // The colours come from the skin info's colour pair, not from the dialog's colours at the
    // control.
    label->SetColors(target.info->pairColor1, target.info->pairColor2);
    label->SetLeftIndent(10);
    // A plain title is a heading; one with markup of its own keeps the dialog's size.
    label->SetWindowText(target.rest.Find('<') < 0 ? "<big>" + target.rest : target.rest);
    return result;
}

SkinResult MakeLine(SkinTarget& target)
{
    SkinResult result;
    CLineCtrl* line = TakeOver<CLineCtrl>(target, result);
    if (line == nullptr)
        return result;
    line->SetAutoDelete(TRUE);
    line->SetBackgroundColor(target.background);
    // Style 1 is set before the caption is read, so a number after the marker still wins:
    // "<grayline>3" ends with style 3. A rest that is not a number gives atoi's 0.
    if (Is(target, "<grayline>")) {
        line->SetLineColor(kGrayLine);
        line->SetLineStyle(1);
    }
    if (!target.rest.IsEmpty())
        line->SetLineStyle(std::atoi(target.rest.GetString()));
    // The window text is cleared, so the marker caption does not stay as the line's text.
    line->SetWindowText("");
    return result;
}

SkinResult MakeImageButton(SkinTarget& target)
{
    SkinResult result;
    CImagelistButton* button = TakeOver<CImagelistButton>(target, result);
    if (button == nullptr)
        return result;
    button->SetAutoDelete(TRUE);
    button->SetBackgroundColor(target.background);
    if (Is(target, "<imgbt>")) {
        // UI mode 2 selects the stock strip. The image index is GetMenuIconIndex of the control's
        // id, and the size is 24 scaled for DPI, against 32 for "<img>".
        button->SetImageSource(GetThemeValue(THEME_VALUE_UI_MODE) == 2 ? kFirstStockStrip
                                                                       : static_cast<UINT>(GetThemeResourceId(7)));
        button->SetImage(GetMenuIconIndex(static_cast<UINT>(target.id)));
        button->SetImageSize(ScaleForDpi(24));
        button->SetDrawFlags(IMAGE_BUTTON_VCENTER);
    } else {
        button->SetImageSize(ScaleForDpi(32));
    }
    return result;
}

SkinResult MakeSpin(SkinTarget& target)
{
    SkinResult result;
    CNewSpinCtrl* spin = TakeOver<CNewSpinCtrl>(target, result);
    if (spin == nullptr)
        return result;
    spin->SetAutoDelete(TRUE);
    // Outside a page the spin is resized to 64 by 32 at its current position; on a page it keeps
    // the template's size.
    if (!target.info->isPage)
        spin->SetWindowPos(nullptr, 0, 0, 64, 32, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return result;
}

SkinResult MakeCheckBox(SkinTarget& target)
{
    SkinResult result;
    CNewCheckBox* box = TakeOver<CNewCheckBox>(target, result);
    if (box == nullptr)
        return result;
    // Three-state is read from the template's button type, both plain and auto variants. The
    // owner-drawn style set below replaces that type in the window.
    const DWORD type = target.style & BS_TYPEMASK;
    box->SetAutoDelete(TRUE);
    box->SetButtonStyle(BS_OWNERDRAW, TRUE);
    box->SetThreeState(type == BS_3STATE || type == BS_AUTO3STATE);
    box->SetTextColor(target.textColor);
    box->SetBackgroundColor(target.background);
    return result;
}

SkinResult MakeGroupBox(SkinTarget& target)
{
    SkinResult result;
    CGroupButtonCtrl* group = TakeOver<CGroupButtonCtrl>(target, result);
    if (group == nullptr)
        return result;
    group->SetAutoDelete(TRUE);
    group->SetColor(GetThemeColor(69));
    group->SetLogFont(*target.font);
    // FALSE: no redraw here, unlike the check box and the push button.
    group->SetButtonStyle(BS_OWNERDRAW, FALSE);
    return result;
}

SkinResult MakePushButton(SkinTarget& target)
{
    SkinResult result;
    CNewButtonCtrl2* button = TakeOver<CNewButtonCtrl2>(target, result);
    if (button == nullptr)
        return result;
    button->SetAutoDelete(TRUE);
    MakeOwnerDrawn(button, target, TRUE);
    return result;
}

SkinResult MakeBitmapList(SkinTarget& target)
{
    SkinResult result;
    CBitmapList* list = TakeOver<CBitmapList>(target, result);
    if (list == nullptr)
        return result;
    list->SetAutoDelete(TRUE);
    // The list and the combo load the same theme image strip, resource index 3.
    list->LoadImageStrip(static_cast<UINT>(GetThemeResourceId(3)));
    return result;
}

SkinResult MakeBitmapCombo(SkinTarget& target)
{
    SkinResult result;
    CBitmapCombo* combo = TakeOver<CBitmapCombo>(target, result);
    if (combo == nullptr)
        return result;
    combo->SetAutoDelete(TRUE);
    combo->LoadImageStrip(static_cast<UINT>(GetThemeResourceId(3)));
    return result;
}

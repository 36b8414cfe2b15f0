/*
 * Builds and tracks a one-shot colour popup for a control. Each palette colour becomes an
 * owner-drawn item with its translated name and a swatch, followed by a separator and an item that
 * opens the full colour dialog. ChooseColor maps the returned command back to a palette colour.
 * The static palette helpers serve both paths, so an item's command id, swatch and name all come
 * from the same index.
 */
#include "ui/menus/ColorMenu.h"

#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "platform/gui/dialogs/CColorDialog.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"

#include <iterator>

namespace {

constexpr COLORREF kLineColors[] = {0x747474, 0xE0E0E0, 0x000000, 0x0000B4, 0x50A028, 0xA05028, 0x9664A0};
constexpr COLORREF kBackgroundColors[] = {0xFFFFFF, 0xA0F9FF, 0xA0D2FF, 0xAAAAFF, 0xAAFDBE, 0xFFC896, 0xE0E0E0, 0xC3AECA};
constexpr UINT kLineNames = 1040;
constexpr UINT kBackgroundNames = 1056;
constexpr int kSwatchSize = 16;

} // namespace

// Any palette value other than kBackgroundPalette selects the line palette, so m_palette only ever
// holds one of the two known values.
CColorMenu::CColorMenu(int palette) : m_palette(palette == kBackgroundPalette ? kBackgroundPalette : kLinePalette)
{
    SetIconSize(kSwatchSize, kSwatchSize);
}

int CColorMenu::PaletteSize(int palette)
{
    return palette == kBackgroundPalette ? static_cast<int>(std::size(kBackgroundColors))
                                         : static_cast<int>(std::size(kLineColors));
}

COLORREF CColorMenu::PaletteColor(int palette, int index)
{
    // Out-of-range indices, including the -1 of the "other colour" item, yield CLR_INVALID, which
    // DrawItemContent uses to skip the swatch.
    if (index < 0 || index >= PaletteSize(palette))
        return CLR_INVALID;
    return palette == kBackgroundPalette ? kBackgroundColors[index] : kLineColors[index];
}

UINT CColorMenu::PaletteFirstName(int palette) { return palette == kBackgroundPalette ? kBackgroundNames : kLineNames; }

COLORREF CColorMenu::ChooseColor(CWnd* control, COLORREF current, int palette)
{
    if (control == nullptr)
        return current;
    CColorMenu menu(palette);
    if (!menu.CreatePopupMenu())
        return current;
    // Uses the palette value normalized by the constructor, so an unknown value is treated as the
    // line palette throughout.
    palette = menu.m_palette;
    const int count = PaletteSize(palette);
    CDWordArray colors;
    for (int i = 0; i < count; ++i)
        colors.Add(PaletteColor(palette, i));
    menu.SetColorSwatches(colors);
    for (int i = 0; i < count; ++i) {
        CString name;
        LoadTranslatedString(name, PaletteFirstName(palette) + static_cast<UINT>(i));
        // Command ids are index + 1 because TrackPopupMenu returns 0 when dismissed. The seven
        // line colours get ids 1 to 7 and kOtherLineColor is 8; the eight background colours get 1
        // to 8 and kOtherBackgroundColor is 9.
        menu.AppendItem(name, static_cast<UINT>(i + 1), i);
    }
    menu.AppendSeparator();
    const UINT other = palette == kBackgroundPalette ? kOtherBackgroundColor : kOtherLineColor;
    CString otherText;
    LoadTranslatedString(otherText, kOtherColorText);
    menu.AppendItem(otherText, other, -1);

    CRect rc;
    control->GetWindowRect(&rc);
    CWnd* owner = control->GetParent() != nullptr ? control->GetParent() : control;
    // The popup sends its draw requests to the owner, which passes them to the active Metro menu,
    // so this menu must be active while it is tracked.
    CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_VERTICAL | TPM_LEFTALIGN, rc.left, rc.bottom, owner));
    SetActiveMetroMenu(previous, TRUE);
    menu.DestroyMenu();

    if (chosen == other) {
        CColorDialog dialog(current, CC_FULLOPEN | CC_RGBINIT, owner);
        return dialog.DoModal() == IDOK ? dialog.GetColor() : current;
    }
    // Maps command n back to palette index n - 1. A dismissed popup returns 0, which falls through
    // to current.
    if (chosen >= 1 && static_cast<int>(chosen) <= count)
        return PaletteColor(palette, static_cast<int>(chosen) - 1);
    return current;
}

void CColorMenu::DrawItemContent(CDC* dc, const CRect& iconRect, const CRect& textRect, const CString& text, int iconIndex,
                                 BOOL /*highlighted*/, BOOL /*checked*/)
{
    CRect area(textRect);
    dc->DrawText(text, &area, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    const COLORREF color = PaletteColor(m_palette, iconIndex);
    if (color == CLR_INVALID)
        return;
    // Centres the fixed 16-pixel square in the icon column, whatever icon size MeasureItem later
    // sets.
    const int left = iconRect.left + (iconRect.Width() - kSwatchSize) / 2;
    const int top = iconRect.top + (iconRect.Height() - kSwatchSize) / 2;
    CRect square(left, top, left + kSwatchSize, top + kSwatchSize);
    dc->FillSolidRect(&square, color);
    CPen pen(PS_SOLID, 1, ShiftColor(color, -30));
    CPen* oldPen = dc->SelectObject(&pen);
    // With a null brush, Rectangle draws only the outline, over the square already filled.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&square);
    dc->SelectObject(oldPen);
    if (oldBrush != nullptr)
        dc->SelectObject(oldBrush);
}

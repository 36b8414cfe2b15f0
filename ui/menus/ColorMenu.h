// The colour popup of a colour field: a square of each palette colour beside
// its name, then "Andere Farbe wählen..." for the colour dialog.
//
//   color = CColorMenu::ChooseColor(field, color, CColorMenu::kLinePalette);
#pragma once

#include "ui/menus/MetroMenu.h"

class CColorMenu : public CMetroMenu {
public:
    static constexpr int kLinePalette = 0;
    static constexpr int kBackgroundPalette = 1;
    // The item that opens the colour dialog; the palette items are 1 to count.
    static constexpr UINT kOtherLineColor = 8;
    static constexpr UINT kOtherBackgroundColor = 9;
    static constexpr UINT kOtherColorText = 250;

    explicit CColorMenu(int palette);

    // The palette's colours (0x00BBGGRR) and the string of its first name.
    static int PaletteSize(int palette);
    static COLORREF PaletteColor(int palette, int index);
    static UINT PaletteFirstName(int palette);

    // The popup below the control, owned by its parent; the colour dialog (fully
    // open, starting at the current colour) for the last item. The chosen colour,
    // or the current one when nothing was chosen or the dialog was cancelled.
    static COLORREF ChooseColor(CWnd* control, COLORREF current, int palette);

    void DrawItemContent(CDC* dc, const CRect& iconRect, const CRect& textRect, const CString& text, int iconIndex,
                         BOOL highlighted, BOOL checked) override;

private:
    int m_palette;
};

/*
 * Holds the process-wide theme tables: colours, bitmap resource ids, numeric settings and a
 * command-to-icon map, all starting from constant lists that ResetThemeTables copies back.
 * Bounds-checked getters and setters guard the three indexed tables, while InitThemeColors and its
 * second style overwrite a fixed set of colour slots derived from an accent and a background. The
 * icon map is a flat array searched linearly and zero-filled lazily on its first lookup or entry,
 * and ResetThemeTables arms that fill again. Row palettes and a vertical gradient fill are served
 * from constant data.
 */
#include "ui/Theme.h"

#include "foundation/WinHelpers.h"
#include "platform/gui/painting/CDC.h"

#include <algorithm>
#include <iterator>

namespace {

// Listed once, for the tables (constant-initialised, so valid before any code
// runs) and for ResetThemeTables.
#define RECEIPTS_THEME_COLORS \
    0xFFFFFF, 0x000000, 0x808080, 0xF8D6BF, 0xFFFFFF, 0x282828, 0xE0E0E0, 0xFFFFFF, 0x000000, 0xE0E0E0, /* 0-9 */ \
    0xD1C5BE, 0xE6E6E6, 0xFAFAFA, 0xD2D2D2, 0x000000, 0xFF0000, 0xF5F5F5, 0x000000, 0xF8D6BF, 0x282828, /* 10-19 */ \
    0xAE7024, 0xFFFFFF, 0xC8C8C8, 0xF0F0F0, 0xA0A0A0, 0xA96004, 0xD6AE7E, 0xFFFFFF, 0xF0F0F0, 0xC8C8C8, /* 20-29 */ \
    0x000000, 0xC8C8C8, 0x6B2408, 0xD6BEB5, 0x808080, 0xE6E6E6, 0xFFFFFF, 0x646464, 0x282828, 0xE0A256, /* 30-39 */ \
    0xFFFFFF, 0x808080, 0x824D28, 0xFFFFFF, 0x993300, 0x0000FF, 0x000000, 0xFFFFFF, 0x8CAAFF, 0x000000, /* 40-49 */ \
    0xDBBEA3, 0xAE7024, 0xFFFFFF, 0xF8D6BF, 0xA0A0A0, 0xA0A0A0, 0xD9E9ED, 0x282828, 0xAE7024, 0x000000, /* 50-59 */ \
    0x282828, 0xD0AE97, 0xF5F5F5, 0xFFF0E1, 0xFFFFFF, 0xFFFFFF, 0xF5F5F5, 0x993300, 0x282828, 0xFFFFFF, /* 60-69 */ \
    0x1E1E1E, 0xE4C2AB, 0x000000, 0x000000, 0x000ACD, 0xFFFFFF, 0xDCB48C, 0x993300, 0x993300, 0x323232, /* 70-79 */

// This is kept as a separate constant so ResetThemeTables can restore the live table after setters
// or InitThemeColors changed it.
constexpr COLORREF kInitialColors[THEME_COLOR_COUNT] = {RECEIPTS_THEME_COLORS};

#define RECEIPTS_THEME_RESOURCE_IDS \
    24597, 24578, 0, 24634, 24577, 24614, 24605, 24576, 24633, 0, /* 0-9 */ \
    24615, 0, 24624, 24607, 53258, 24633, 24664, 24697, 24699 /* 10-18 */
#define RECEIPTS_THEME_VALUES 1, 0, 108, 0, 0, 0, 0, 0, 1, 1, 0, 1

constexpr int kInitialResourceIds[THEME_RESOURCE_COUNT] = {RECEIPTS_THEME_RESOURCE_IDS};
constexpr int kInitialValues[THEME_VALUE_COUNT] = {RECEIPTS_THEME_VALUES};

// Three rows of eight colours; GetPastelColor indexes into the second row starting at
// kPastelStart.
constexpr COLORREF kRowPalette[24] = {
    0xFFFFFF, 0xFFF4EA, 0xF4FFEA, 0xEAFFFF, 0xEAEAFF, 0xFFDCF0, 0xF5F5F5, 0xB0DBFF, // light
    0xF5F5F5, 0xFFE0D6, 0xE0FFD6, 0xC2FFFF, 0xD6D6FF, 0xFFD2E1, 0xEBEBEB, 0x6496F5, // pastel
    0xFFFFFF, 0xFFCCAA, 0xCCFFC2, 0xAAF5F5, 0xC8C8FF, 0xF0B4D2, 0xD2D2D2, 0x78AAF5, // strong
};
constexpr UINT kPastelStart = 8;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDarkText = 0x141414;

// The map is cleared on its first use, not at load time.
bool g_menuIconMapCleared = false;

// Both map functions call this first. The flag limits the fill to once until ResetThemeTables
// clears the flag.
void ClearMenuIconMapOnFirstUse()
{
    if (g_menuIconMapCleared)
        return;
    std::fill(std::begin(g_MenuIconMap), std::end(g_MenuIconMap), MenuIconEntry{});
    g_menuIconMapCleared = true;
}

// Luma below 140 counts as dark, and this test chooses between derived and fixed colours in
// InitThemeColors.
bool IsDark(COLORREF c) { return GetColorLuma(c) < 140; }

} // namespace

COLORREF g_ThemeColors[THEME_COLOR_COUNT] = {RECEIPTS_THEME_COLORS};
int g_ThemeResourceIds[THEME_RESOURCE_COUNT] = {RECEIPTS_THEME_RESOURCE_IDS};
int g_ThemeValues[THEME_VALUE_COUNT] = {RECEIPTS_THEME_VALUES};
MenuIconEntry g_MenuIconMap[MENU_ICON_MAP_SIZE] = {};

void ResetThemeTables()
{
    std::copy(std::begin(kInitialColors), std::end(kInitialColors), g_ThemeColors);
    std::copy(std::begin(kInitialResourceIds), std::end(kInitialResourceIds), g_ThemeResourceIds);
    std::copy(std::begin(kInitialValues), std::end(kInitialValues), g_ThemeValues);
    std::fill(std::begin(g_MenuIconMap), std::end(g_MenuIconMap), MenuIconEntry{});
    // Re-arms the lazy clear so the next map use starts from an empty map again.
    g_menuIconMapCleared = false;
}

COLORREF GetThemeColor(UINT index) { return index < THEME_COLOR_COUNT ? g_ThemeColors[index] : kWhite; }

void SetThemeColor(UINT index, COLORREF color)
{
    if (index >= THEME_COLOR_COUNT)
        return;
    g_ThemeColors[index] = color;
    if (index == 35)
        g_ThemeValues[THEME_VALUE_BAR_DRAWING] = color != 0 ? 1 : 0;
}

int GetThemeResourceId(UINT index) { return index < THEME_RESOURCE_COUNT ? g_ThemeResourceIds[index] : 0; }

void SetThemeResourceId(UINT index, int id)
{
    if (index < THEME_RESOURCE_COUNT)
        g_ThemeResourceIds[index] = id;
}

int GetThemeValue(UINT index) { return index < THEME_VALUE_COUNT ? g_ThemeValues[index] : 0; }

void SetThemeValue(UINT index, int value)
{
    if (index < THEME_VALUE_COUNT)
        g_ThemeValues[index] = value;
}

int GetMenuIconIndex(UINT command)
{
    ClearMenuIconMapOnFirstUse();
    // Keys are stored as WORDs, so commands above 0xFFFF can never match and get -1 at once.
    if (command == 0 || command > 0xFFFF)
        return -1;
    for (const MenuIconEntry& e : g_MenuIconMap)
        if (e.command == command)
            return e.icon;
    return -1;
}

void SetMenuIconIndex(UINT command, int icon)
{
    ClearMenuIconMapOnFirstUse();
    // The command is truncated to 16 bits to match the stored keys.
    WORD key = static_cast<WORD>(command);
    if (key == 0)
        return; // 0 marks a free entry
    MenuIconEntry* freeEntry = nullptr;
    // One pass both finds an existing entry and remembers the first free slot, so a new command
    // takes the lowest free entry.
    for (MenuIconEntry& e : g_MenuIconMap) {
        if (e.command == key) {
            // A negative icon frees the entry by zeroing its command, which makes it free for
            // later entries.
            if (icon < 0)
                e.command = 0;
            e.icon = static_cast<WORD>(icon);
            return;
        }
        if (e.command == 0 && freeEntry == nullptr)
            freeEntry = &e;
    }
    // Nothing is entered when no free slot was seen or the icon is negative.
    if (freeEntry != nullptr && icon >= 0) {
        freeEntry->icon = static_cast<WORD>(icon);
        freeEntry->command = key;
    }
}

COLORREF GetRowPaletteColor(UINT index) { return index < std::size(kRowPalette) ? kRowPalette[index] : kWhite; }

// Pastel indexes 0..7 map to palette entries 8..15.
COLORREF GetPastelColor(UINT index) { return index < 8 ? kRowPalette[kPastelStart + index] : kWhite; }

void InitThemeColors(COLORREF accent, COLORREF background)
{
    // Flat mode is marked before the colours are derived; InitThemeColorsStyle2 overrides this
    // with 2 afterwards.
    g_ThemeValues[THEME_VALUE_UI_MODE] = 1;
    if (accent == 0)
        accent = 0x646464;
    if (background == 0)
        background = kWhite;
    // Darkness decides each branch below. A dark background derives its faces by shifting the
    // background, while a light one uses fixed greys.
    bool accentDark = IsDark(accent);
    bool backDark = IsDark(background);
    COLORREF* c = g_ThemeColors;

    c[35] = accent;
    g_ThemeValues[THEME_VALUE_BAR_DRAWING] = 1;

    c[53] = background;
    // Text colours come from GetContrastTextColor of the colour they sit on, so each follows its
    // own background or accent.
    c[73] = GetContrastTextColor(accent);
    c[0] = kWhite;
    c[68] = GetContrastTextColor(background);
    c[2] = backDark ? ShiftColor(background, 40) : 0xA0A0A0;
    c[60] = GetContrastTextColor(background);
    c[3] = background;
    c[4] = kWhite;
    c[1] = kDarkText;

    c[6] = backDark ? ShiftColor(background, 40) : 0xC8C8C8;
    c[5] = kDarkText;
    c[28] = kWhite;
    c[30] = kDarkText;
    c[33] = 0x815F4C;
    c[32] = kWhite;
    c[51] = 0x815F4C;
    c[52] = kWhite;

    if (backDark) {
        // On a dark background, faces are shifted by -20 and emphasis by +20 from the background,
        // and their text colours follow by contrast.
        COLORREF face = ShiftColor(background, -20);
        c[20] = face;
        c[21] = GetContrastTextColor(face);
        c[25] = ShiftColor(face, -20);
        COLORREF emphasis = ShiftColor(background, 20);
        c[26] = c[23] = c[22] = emphasis;
        c[27] = GetContrastTextColor(emphasis);
        c[24] = ShiftColor(emphasis, 50);
    } else {
        c[20] = kWhite;
        c[21] = kDarkText;
        c[25] = 0xD2D2D2;
        // A dark accent is shifted by 100 to give the emphasis colour; a light accent falls back
        // to a fixed colour.
        c[26] = accentDark ? ShiftColor(accent, 100) : 0x815F4C;
        c[23] = 0xF5F5F5;
        c[22] = 0xA0A0A0;
        c[24] = 0x787878;
        c[27] = GetContrastTextColor(c[26]);
    }
}

void InitThemeColorsStyle2(COLORREF accent, COLORREF background)
{
    InitThemeColors(accent, background);
    g_ThemeValues[THEME_VALUE_UI_MODE] = 2;
    // The second bitmap set replaces resource ids 13 and 8.
    g_ThemeResourceIds[13] = 24700;
    g_ThemeResourceIds[8] = 24701;
    g_ThemeColors[26] = 0x1E140A;
    // Text on the accent (colour 35 as InitThemeColors set it), not on colour 26.
    g_ThemeColors[27] = GetContrastTextColor(g_ThemeColors[35]);
}

void FillGradientV(CDC* dc, int left, int top, int right, int bottom, COLORREF topColor, COLORREF bottomColor)
{
    if (dc == nullptr || right <= left || bottom <= top)
        return;
    if (bottomColor == 1) {
        bottomColor = topColor;
        // Each channel is raised by 10 % and clamped at 255, so 200 becomes 220 and 240 becomes
        // 255 rather than 264.
        auto lighter = [](int v) { return std::min(255, static_cast<int>(v * 1.1)); };
        topColor = RGB(lighter(GetRValue(topColor)), lighter(GetGValue(topColor)), lighter(GetBValue(topColor)));
    }
    int rows = bottom - top;
    // Each one-pixel row is filled with the colour GetGradientRowColor gives for its position y
    // out of rows.
    for (int y = 0; y < rows; ++y)
        dc->FillSolidRect(left, top + y, right - left, 1, GetGradientRowColor(topColor, bottomColor, y, rows));
}

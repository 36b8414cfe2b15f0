// The process-wide theme: colours, bitmap ids, switches and menu icons that every
// owner-drawn control reads. Start-up fills them once before the main window
// exists; user-interface thread only.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

class CDC;

constexpr int THEME_COLOR_COUNT = 80;
constexpr int THEME_RESOURCE_COUNT = 19;
constexpr int THEME_VALUE_COUNT = 12;
constexpr int MENU_ICON_MAP_SIZE = 300;

// Theme settings with a meaning of their own.
constexpr int THEME_VALUE_SURROUND_STYLE = 0;
constexpr int THEME_VALUE_LIST_STYLE = 1;
constexpr int THEME_VALUE_BIG_FONT_SIZE = 2;
constexpr int THEME_VALUE_BAR_DRAWING = 3;
constexpr int THEME_VALUE_UI_MODE = 6; // 0 classic, 1 flat, 2 flat with the second bitmap set

struct MenuIconEntry {
    WORD icon = 0;
    WORD command = 0; // 0: free
};

extern COLORREF g_ThemeColors[THEME_COLOR_COUNT];
extern int g_ThemeResourceIds[THEME_RESOURCE_COUNT];
extern int g_ThemeValues[THEME_VALUE_COUNT];
extern MenuIconEntry g_MenuIconMap[MENU_ICON_MAP_SIZE];

// Getters answer 0xFFFFFF (colours) or 0 (ids, settings) outside their table;
// setters ignore such indexes.
COLORREF GetThemeColor(UINT index);
// Index 35 (the accent) also switches bar drawing on, or off for colour 0.
void SetThemeColor(UINT index, COLORREF color);
int GetThemeResourceId(UINT index);
void SetThemeResourceId(UINT index, int id);
int GetThemeValue(UINT index);
void SetThemeValue(UINT index, int value);

// Icon index of a command, -1 for command 0 or one without an icon.
int GetMenuIconIndex(UINT command);
// Enters or changes the command's icon; a negative icon removes it. At most 300
// commands: a new one beyond that is not entered.
void SetMenuIconIndex(UINT command, int icon);

// Row colours 0..23 (light, pastel, strong) and the pastel ones 0..7; white outside.
COLORREF GetRowPaletteColor(UINT index);
COLORREF GetPastelColor(UINT index);

// Derives the flat scheme from an accent and a background colour (0 means the
// defaults 0x646464 and white).
void InitThemeColors(COLORREF accent, COLORREF background);
// InitThemeColors with the second bitmap set.
void InitThemeColorsStyle2(COLORREF accent, COLORREF background);

// Vertical gradient over left..right, top..bottom. A bottom colour of exactly 1
// means automatic: the top colour at the bottom and a 10 % lighter one at the top.
void FillGradientV(CDC* dc, int left, int top, int right, int bottom, COLORREF topColor, COLORREF bottomColor);

// Puts the tables back to their initial values (tests and a fresh start).
void ResetThemeTables();

/*
 * Tests the global theme tables: their initial colours, resource ids, values and row palette, with
 * fallbacks for indexes past each table's end. Further tests cover the setters, how the accent
 * slot drives bar drawing, the 300-entry menu icon map, the schemes built by InitThemeColors and
 * InitThemeColorsStyle2, and the row-by-row fills of FillGradientV. Every test resets the tables
 * before and after it runs, because they are shared state.
 */
#include "ui/Theme.h"

#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { ResetThemeTables(); }
    void TearDown() override { ResetThemeTables(); }
};

TEST_F(ThemeTest, InitialValuesAndFallbacksOutsideTheTables)
{
    struct {
        UINT index;
        COLORREF color;
    } colors[] = {{0, 0xFFFFFF}, {3, 0xF8D6BF}, {20, 0xAE7024}, {35, 0xE6E6E6}, {63, 0xFFF0E1}, {79, 0x323232},
                  {80, 0xFFFFFF}, {static_cast<UINT>(-1), 0xFFFFFF}};
    for (const auto& c : colors)
        EXPECT_EQ(GetThemeColor(c.index), c.color) << c.index;

    struct {
        UINT index;
        int id;
    } ids[] = {{0, 24597}, {8, 24633}, {14, 53258}, {18, 24699}, {19, 0}, {static_cast<UINT>(-1), 0}};
    for (const auto& c : ids)
        EXPECT_EQ(GetThemeResourceId(c.index), c.id) << c.index;

    struct {
        UINT index;
        int value;
    } values[] = {{0, 1}, {2, 108}, {6, 0}, {9, 1}, {11, 1}, {12, 0}, {static_cast<UINT>(-1), 0}};
    for (const auto& c : values)
        EXPECT_EQ(GetThemeValue(c.index), c.value) << c.index;

    struct {
        UINT index;
        COLORREF row;
    } rows[] = {{0, 0xFFFFFF}, {7, 0xB0DBFF}, {8, 0xF5F5F5}, {15, 0x6496F5}, {16, 0xFFFFFF}, {23, 0x78AAF5},
                {24, 0xFFFFFF}, {static_cast<UINT>(-1), 0xFFFFFF}};
    for (const auto& c : rows)
        EXPECT_EQ(GetRowPaletteColor(c.index), c.row) << c.index;
    // Pastel i is row palette entry 8 + i. Pastel 8 falls back to white instead of reading row 16.
    for (UINT i = 0; i < 8; ++i)
        EXPECT_EQ(GetPastelColor(i), GetRowPaletteColor(8 + i));
    EXPECT_EQ(GetPastelColor(8), 0xFFFFFFu);
}

TEST_F(ThemeTest, SettersIgnoreIndexesOutsideAndTheAccentSwitchesBarDrawing)
{
    // Each write is one past a table's end. Reading the last valid entries afterwards shows that
    // the write was dropped and did not land on them.
    SetThemeColor(80, 0x123456);
    SetThemeResourceId(19, 5);
    SetThemeValue(12, 5);
    EXPECT_EQ(GetThemeColor(79), 0x323232u);
    EXPECT_EQ(GetThemeResourceId(18), 24699);
    EXPECT_EQ(GetThemeValue(11), 1);

    // Slot 35 is the accent: a non-zero value there keeps bar drawing at 1, and writing 0 turns it
    // off.
    SetThemeColor(35, 0x123456);
    EXPECT_EQ(GetThemeColor(35), 0x123456u);
    EXPECT_EQ(GetThemeValue(THEME_VALUE_BAR_DRAWING), 1);
    SetThemeColor(35, 0);
    EXPECT_EQ(GetThemeColor(35), 0u);
    EXPECT_EQ(GetThemeValue(THEME_VALUE_BAR_DRAWING), 0);
    SetThemeColor(34, 0); // only the accent switches it
    EXPECT_EQ(GetThemeValue(THEME_VALUE_BAR_DRAWING), 0);
}

TEST_F(ThemeTest, MenuIconMapHoldsFreesAndReusesUpTo300Commands)
{
    EXPECT_EQ(GetMenuIconIndex(0), -1);
    EXPECT_EQ(GetMenuIconIndex(100), -1);
    SetMenuIconIndex(100, 5);
    SetMenuIconIndex(100, 6); // changes
    EXPECT_EQ(GetMenuIconIndex(100), 6);
    EXPECT_EQ(GetMenuIconIndex(100 + 0x10000), -1); // the map keeps 16-bit command ids

    // Command 100 plus commands 1001 to 1299 fill all 300 entries, so 5000 is not stored.
    for (UINT c = 1; c < 300; ++c)
        SetMenuIconIndex(1000 + c, static_cast<int>(c));
    SetMenuIconIndex(5000, 1); // the 301st command finds no room
    EXPECT_EQ(GetMenuIconIndex(5000), -1);
    EXPECT_EQ(GetMenuIconIndex(1299), 299);

    // A -1 index frees the entry for 1010, which the next new command reuses.
    SetMenuIconIndex(1010, -1);
    EXPECT_EQ(GetMenuIconIndex(1010), -1);
    SetMenuIconIndex(6000, 42); // takes the freed entry
    EXPECT_EQ(GetMenuIconIndex(6000), 42);
    SetMenuIconIndex(7000, -1); // removing an unknown command does nothing
    EXPECT_EQ(GetMenuIconIndex(7000), -1);
    // The map is full again after 6000 took the freed entry, so 7000 is still not stored.
    SetMenuIconIndex(7000, 1);
    EXPECT_EQ(GetMenuIconIndex(7000), -1);
}

TEST_F(ThemeTest, MenuIconMapIsClearedOnFirstUseNotAtLoad)
{
    // The entry is written straight into the map before any lookup or store. The lookup of 77
    // returning -1 shows that the first use wipes it.
    g_MenuIconMap[0] = MenuIconEntry{9, 77}; // left over before the first use
    EXPECT_EQ(GetMenuIconIndex(77), -1);
    SetMenuIconIndex(77, 3);
    EXPECT_EQ(GetMenuIconIndex(77), 3);
}

TEST_F(ThemeTest, SchemeFromLightAndDarkBackgrounds)
{
    struct Slot {
        UINT index;
        COLORREF color;
    };
    struct {
        COLORREF accent;
        COLORREF background;
        std::vector<Slot> slots;
    } cases[] = {
        // Defaults for 0: light branch; the grey accent is dark (luma 100).
        {0, 0,
         {{35, 0x646464}, {53, 0xFFFFFF}, {73, 0xFFFFFF}, {68, 0x141414}, {2, 0xA0A0A0}, {6, 0xC8C8C8}, {20, 0xFFFFFF},
          {21, 0x141414}, {25, 0xD2D2D2}, {26, 0xC8C8C8}, {27, 0x141414}, {24, 0x787878}, {3, 0xFFFFFF}}},
        {0xC8C8C8, 0xFFFFFF, {{26, 0x815F4C}, {27, 0xFFFFFF}, {73, 0x141414}}},
        // Dark background.
        {0x3C3C3C, 0x202020,
         {{20, 0x0C0C0C}, {21, 0xFFFFFF}, {25, 0x000000}, {26, 0x343434}, {23, 0x343434}, {22, 0x343434},
          {27, 0xFFFFFF}, {24, 0x666666}, {2, 0x484848}, {6, 0x484848}, {60, 0xFFFFFF}, {3, 0x202020}}},
    };
    for (const auto& c : cases) {
        ResetThemeTables();
        // Bar drawing is forced off first, so the check after InitThemeColors shows that the
        // scheme turns it back on. In the all-zero case this holds because the default accent
        // 0x646464 is non-zero.
        SetThemeValue(THEME_VALUE_BAR_DRAWING, 0);
        InitThemeColors(c.accent, c.background);
        EXPECT_EQ(GetThemeValue(THEME_VALUE_UI_MODE), 1);
        EXPECT_EQ(GetThemeValue(THEME_VALUE_BAR_DRAWING), 1);
        for (const Slot& s : c.slots)
            EXPECT_EQ(GetThemeColor(s.index), s.color) << std::hex << c.accent << "/" << c.background << " slot "
                                                       << std::dec << s.index;
        // Slots 51 and 44 hold the same values in all three cases, whatever accent and background
        // are given.
        EXPECT_EQ(GetThemeColor(51), 0x815F4Cu);
        EXPECT_EQ(GetThemeColor(44), 0x993300u); // not part of the scheme
    }

    ResetThemeTables();
    InitThemeColorsStyle2(0x3C3C3C, 0);
    EXPECT_EQ(GetThemeValue(THEME_VALUE_UI_MODE), 2);
    // Style 2 also switches to UI mode 2 and sets resource ids 13 and 8 to 24700 and 24701.
    EXPECT_EQ(GetThemeResourceId(13), 24700);
    EXPECT_EQ(GetThemeResourceId(8), 24701);
    EXPECT_EQ(GetThemeColor(26), 0x1E140Au);
    EXPECT_EQ(GetThemeColor(27), 0xFFFFFFu); // text on the dark accent
    InitThemeColorsStyle2(0xE0E0E0, 0);
    EXPECT_EQ(GetThemeColor(27), 0x141414u);
}

// Records the solid fills a drawing makes.
class RecordingDC : public CDC {
public:
    // FillSolidRect is overridden here, so every solid fill made during a drawing is appended to
    // fills in call order instead of being painted.
    struct Fill {
        RECT rc;
        COLORREF color;
    };
    void FillSolidRect(LPCRECT rc, COLORREF color) override { fills.push_back({*rc, color}); }
    std::vector<Fill> fills;
};

TEST_F(ThemeTest, GradientFillsEveryRowEndingInTheBottomColour)
{
    struct {
        COLORREF top;
        COLORREF bottom;
        COLORREF firstRow;
        COLORREF lastRow;
    } cases[] = {
        {0xF0F0F0, 1, 0xFFFFFF, 0xF0F0F0}, // automatic: 10 % lighter at the top, capped
        {0x646464, 1, 0x6E6E6E, 0x646464},
        {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        RecordingDC dc;
        // Rows 20 to 27 give 28 − 20 = 8 one-pixel fills, each spanning x = 10 to 30. With bottom
        // 1, the given top colour is used for the last row and a 10 % lighter colour for the
        // first: 0x64 = 100 becomes 110 = 0x6E, and 0xF0 = 240 would become 264, so it is capped
        // at 0xFF.
        FillGradientV(&dc, 10, 20, 30, 28, c.top, c.bottom);
        ASSERT_EQ(dc.fills.size(), 8u);
        for (size_t i = 0; i < dc.fills.size(); ++i) {
            const RECT& r = dc.fills[i].rc;
            EXPECT_EQ(r.left, 10);
            EXPECT_EQ(r.right, 30);
            EXPECT_EQ(r.top, 20 + static_cast<int>(i));
            EXPECT_EQ(r.bottom, 21 + static_cast<int>(i));
        }
        EXPECT_EQ(dc.fills.front().color, c.firstRow);
        EXPECT_EQ(dc.fills.back().color, c.lastRow);
    }
    RecordingDC empty;
    // A zero width (left equals right) or a zero height (top equals bottom) produces no fills at
    // all.
    FillGradientV(&empty, 10, 20, 10, 28, 0, 0xFFFFFF);
    FillGradientV(&empty, 10, 20, 30, 20, 0, 0xFFFFFF);
    EXPECT_TRUE(empty.fills.empty());
}

} // namespace

/*
 * Tests the text measurement helpers: a built-in width table that gives each byte a width in
 * thousandths of the font size, MeasureTextBlock, which turns a line count and font size into a
 * block height and widens a RECT to its widest line, and MeasureTextTenthsMm, which measures
 * either from that table or through a device at the screen resolution. The screen tests hook the
 * screen DPI to a fixture field and reset the cached screen factors around each test, because the
 * resolution is read once and then kept. Expected widths are traced from the table and from
 * Arial's advance widths.
 */
#include "print/TextMeasure.h"

#include "platform/core/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A text's width is the sum of its bytes' table widths, so "AV" at 1389 puts V at 667, and ten
// digits of 556 give 5560; the empty text sums to 0.
TEST(HelveticaWidthTest, CharacterAndTextWidths)
{
    struct Case {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {" ", 278},
        {"0", 556},
        {"9", 556},
        {"A", 722},
        {"W", 944},
        {"a", 556},
        {"m", 889},
        {"z", 500},
        {"'", 278},
        {"`", 278},
        {"\"", 474},
        {"@", 975},
        {"AV", 1389},
        {"{", 500},  // first code past the table
        {"~", 500},
        {"\xE4", 500}, // national character
        {"\x80", 500},
        {"\t", 500}, // below the table
        {"0123456789", 5560},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHelveticaTextWidth(c.text), c.width) << '"' << c.text << '"';
}

// The table covers codes 32 to 122, space through 'z', each with a nonzero width of its own; every
// other byte, control codes and bytes above 127 alike, counts 500. The loop starts at 1.
TEST(HelveticaWidthTest, EveryByteOutsideTheTableCounts500)
{
    for (int code = 1; code < 256; ++code) {
        if (code >= 32 && code <= 122)
            EXPECT_NE(GetHelveticaCharWidth(static_cast<unsigned char>(code)), 0) << code;
        else
            EXPECT_EQ(GetHelveticaCharWidth(static_cast<unsigned char>(code)), 500) << code;
    }
}

// Height is lines times the line height, (size + size x 200 / 1000) x 3.5278 truncated: size 10
// gives 12 x 3.5278 = 42.3, so 42; size 9 gives 9 + 1 = 10, so 35. Width is the widest line's
// table width x size x 3.5278 / 1000, truncated: "WW" at 1888 gives 66.6, so 66.
TEST(MeasureTextBlockTest, HeightAndWidestLine)
{
    struct Case {
        const char* text;
        int size;
        int height;
        int width;
    } cases[] = {
        {"0\n0", 10, 84, 19},            // 2 x 42; 0.556 x 10 x 3.5278
        {"AV", 10, 42, 49},              // 1.389 x 35.278
        {"A\r\nWW", 10, 84, 66},         // carriage return ignored; widest is "WW" (1888)
        {"WW\nA\nA", 10, 126, 66},
        {"", 10, 42, 0},                 // one empty line
        {"A\n", 10, 84, 25},             // a trailing line feed opens an empty line
        {"AV", 12, 49, 58},              // (12 + 2) x 3.5278
        {"AV", 9, 35, 44},               // 9 x 200 / 1000 truncates to 1
    };
    for (const Case& c : cases) {
        // The right edge starts far out to show it is overwritten with left plus the width, not
        // widened from where it was; left, top and bottom must stay as they are.
        RECT box{100, 50, 9999, 60};
        EXPECT_EQ(MeasureTextBlock(c.text, box, c.size), c.height) << c.text;
        EXPECT_EQ(box.right - box.left, c.width) << c.text;
        EXPECT_EQ(box.left, 100);
        EXPECT_EQ(box.top, 50);
        EXPECT_EQ(box.bottom, 60);
    }
}

// Size 0 gives no height and leaves the right edge at the left; for negative sizes and the int
// limits the test only needs the call to return, and for positive ones both results must be above
// zero.
TEST(MeasureTextBlockTest, SizesNoFontHasStayDefined)
{
    for (int size : {0, -10, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        RECT box{10, 0, 0, 0};
        const int height = MeasureTextBlock("WWW\nW", box, size);
        if (size == 0) {
            EXPECT_EQ(height, 0);
            EXPECT_EQ(box.right, 10);
        }
        if (size > 0) {
            EXPECT_GT(height, 0);
            EXPECT_GT(box.right, 10);
        }
    }
}

// SetUp routes the screen DPI query to m_dpi and clears the cached factors so each test reads its
// own resolution; TearDown removes the hook, goes back to measuring through a device and clears
// the factors again for the next test.
class ScreenMeasureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetScreenDpiOverride([this] { return m_dpi; });
        ResetScreenFactorsForTests();
    }
    void TearDown() override
    {
        SetMeasureWithoutDeviceForTests(false);
        Platform::SetScreenDpiOverride({});
        ResetScreenFactorsForTests();
    }

    // The hook reads this field at each query, so a test changes the resolution by assigning it
    // before the next read.
    int m_dpi = 96;
};

// Without a device the width is table width x size x 35.4 / 10000 and the height (size + 2) x
// 3.54, both truncated: "0" at 12 gives 556 x 12 x 0.00354 = 23.6, so 23, and 14 x 3.54 = 49.6, so
// 49. Bold uses the same table; two bytes above 127 count 500 each.
TEST_F(ScreenMeasureTest, WithoutDeviceUsesBuiltInWidths)
{
    SetMeasureWithoutDeviceForTests(true);
    struct Case {
        const char* text;
        int size;
        BOOL bold;
        int width;
        int height;
    } cases[] = {
        {"AV", 10, FALSE, 49, 42},       // 1389 x 10 x 35.4 / 10000 = 49.17; 12 x 3.54
        {"AV", 10, TRUE, 49, 42},        // weight does not change the table
        {"0", 12, FALSE, 23, 49},        // 556 x 12 x 35.4 / 10000 = 23.6; 14 x 3.54
        {"", 10, FALSE, 0, 42},
        {"\xE4\xF6", 20, FALSE, 70, 84}, // 1000 x 20 x 0.00354 = 70.8; 24 x 3.54
    };
    for (const Case& c : cases) {
        SIZE size = MeasureTextTenthsMm("Arial", c.size, c.bold, c.text);
        EXPECT_EQ(size.cx, c.width) << c.text;
        EXPECT_EQ(size.cy, c.height) << c.text;
    }
}

// Both ways of measuring run for each size; only the table path promises zero for size 0, and only
// positive sizes must give a positive size.
TEST_F(ScreenMeasureTest, OddSizesGiveAResult)
{
    for (bool withoutDevice : {true, false}) {
        SetMeasureWithoutDeviceForTests(withoutDevice);
        for (int size : {0, -12, std::numeric_limits<int>::max()}) {
            SIZE measured = MeasureTextTenthsMm("Arial", size, FALSE, "Text");
            if (withoutDevice && size == 0) {
                EXPECT_EQ(measured.cx, 0);
                EXPECT_EQ(measured.cy, 0);
            }
            if (size > 0) {
                EXPECT_GT(measured.cx, 0);
                EXPECT_GT(measured.cy, 0);
            }
        }
        // An unknown face falls back to some installed font.
        EXPECT_GT(MeasureTextTenthsMm("No Such Face", 10, FALSE, "Text").cx, 0);
    }
}

// Liberation Sans advances (Arial metrics, 2048 units per em) of the sample.
constexpr const char* kSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Sum of the sample's advance widths in font units, at 2048 units per em.
constexpr double kSampleUnits = 47461.0;

// The font is laid out at a whole pixel height for the DC's resolution; the
// conversion to tenths of a millimetre uses the resolution read first.
double ExpectedScreenWidth(int size, int fontDpi, int factorDpi)
{
    // Size 10 at 96 dpi: round(10 x 96 / 72) = 13 pixels; 47461 / 2048 = 23.17 em, so 301.3
    // pixels; x 254 / 96 = 797.1 tenths of a millimetre; x 1.03 gives about 821. A resolution
    // below 72 is converted as 72.
    const double pixels = kSampleUnits / 2048.0 * std::lround(size * fontDpi / 72.0);
    return pixels * 254.0 / std::max(72, factorDpi) * 1.03;
}

// Widths may differ by 2 % from the traced value; the height is checked against 1.15 em with a
// margin of 0.12 em, where an em is size x 254 / 72 tenths of a millimetre (35.3 at size 10).
TEST_F(ScreenMeasureTest, ScreenWidthFollowsArialMetrics)
{
    for (int size : {8, 10, 14}) {
        SIZE measured = MeasureTextTenthsMm("Arial", size, FALSE, kSample);
        const double expected = ExpectedScreenWidth(size, 96, 96);
        EXPECT_NEAR(measured.cx, expected, expected * 0.02) << size;
        // Arial's line is about 1.15 em high.
        const double em = size * 254.0 / 72.0;
        EXPECT_NEAR(measured.cy, em * 1.15, em * 0.12) << size;
    }
}

TEST_F(ScreenMeasureTest, BoldIsWider)
{
    SIZE regular = MeasureTextTenthsMm("Arial", 10, FALSE, kSample);
    SIZE bold = MeasureTextTenthsMm("Arial", 10, TRUE, kSample);
    EXPECT_GT(bold.cx, regular.cx);
}

// An empty text has no width but keeps one line's height.
TEST_F(ScreenMeasureTest, EmptyTextHasNoWidth)
{
    SIZE size = MeasureTextTenthsMm("Arial", 10, FALSE, "");
    EXPECT_EQ(size.cx, 0);
    EXPECT_GT(size.cy, 0);
}

TEST_F(ScreenMeasureTest, ResultDoesNotDependOnTheScreenResolution)
{
    m_dpi = 192;
    ResetScreenFactorsForTests();
    SIZE fine = MeasureTextTenthsMm("Arial", 10, FALSE, kSample);
    const double expected = ExpectedScreenWidth(10, 192, 192);
    EXPECT_NEAR(fine.cx, expected, expected * 0.02);
    m_dpi = 96;
    ResetScreenFactorsForTests();
    SIZE coarse = MeasureTextTenthsMm("Arial", 10, FALSE, kSample);
    EXPECT_NEAR(fine.cx, coarse.cx, coarse.cx * 0.04);
}

// The first call caches the factors at 96 dpi; with no reset, the next call lays the font out at
// 192 dpi but still converts with 96, so the width about doubles.
TEST_F(ScreenMeasureTest, ResolutionIsReadOnce)
{
    MeasureTextTenthsMm("Arial", 10, FALSE, kSample);
    // A later change of the screen keeps the factors of the first measurement.
    m_dpi = 192;
    SIZE second = MeasureTextTenthsMm("Arial", 10, FALSE, kSample);
    const double expected = ExpectedScreenWidth(10, 192, 96);
    EXPECT_NEAR(second.cx, expected, expected * 0.02);
}

// At 48 dpi the font gets round(20 x 48 / 72) = 13 pixels, while the conversion divides by 72, not
// 48.
TEST_F(ScreenMeasureTest, ResolutionBelow72CountsAs72)
{
    m_dpi = 48;
    ResetScreenFactorsForTests();
    SIZE low = MeasureTextTenthsMm("Arial", 20, FALSE, kSample);
    // The font is laid out at 48 dpi but converted as if at 72.
    const double expected = ExpectedScreenWidth(20, 48, 48);
    EXPECT_NEAR(low.cx, expected, expected * 0.02);
}

} // namespace

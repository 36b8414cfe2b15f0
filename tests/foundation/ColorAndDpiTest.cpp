/*
 * Tests colour arithmetic (luma, contrast text colour, shifted colours) and DPI scaling of sizes
 * and font sizes. It also tests the mapping of Windows version numbers to codes, gradient drawing
 * and bitmap copying. DPI is forced through `Platform::SetScreenDpiOverride`, which the `DpiTest`
 * fixture resets after each test. Drawing tests paint into memory DCs owned by `Canvas` and read
 * the pixels back.
 */
#include "foundation/WinHelpers.h"

#include "platform/core/System.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorArithmeticTest, LumaContrastAndShiftsAtTheirLimits)
{
    struct {
        COLORREF color;
        int luma;
        COLORREF text;
    } cases[] = {
        {0x000000, 0, 0xFFFFFF},  {0xFFFFFF, 255, 0x141414}, {0x969696, 150, 0xFFFFFF},
        {0x979797, 151, 0x141414}, {0xA0A0A0, 159, 0x141414}, {0x0000FF, 54, 0xFFFFFF},
        {0x00FF00, 182, 0x141414}, {0xFF0000, 18, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetColorLuma(c.color), c.luma) << std::hex << c.color;
        EXPECT_EQ(GetContrastTextColor(c.color), c.text) << std::hex << c.color;
    }

    struct {
        COLORREF color;
        int delta;
        COLORREF shifted;
        COLORREF contrast;
    } shifts[] = {
        {0xF0F0F0, 32, 0xFFFFFF, 0xD0D0D0},  {0xF0F0F0, -250, 0x000000, 0xFFFFFF},
        {0x102030, 16, 0x203040, 0x203040},  {0xA0A0A0, 10, 0xAAAAAA, 0xAAAAAA}, // luma 159: dark, so lighter
        {0xA2A2A2, 10, 0xACACAC, 0x989898},
    };
    for (const auto& s : shifts) {
        EXPECT_EQ(ShiftColor(s.color, s.delta), s.shifted) << std::hex << s.color << " " << std::dec << s.delta;
        EXPECT_EQ(ShiftColorForContrast(s.color, s.delta), s.contrast) << std::hex << s.color;
    }
}

class DpiTest : public ::testing::Test {
protected:
    // An empty function removes the forced DPI, so later tests see the real screen again.
    void TearDown() override { Platform::SetScreenDpiOverride({}); }
    static void SetDpi(int dpi)
    {
        // The lambda captures `dpi` by value, so the override keeps returning it after `SetDpi`
        // returns.
        Platform::SetScreenDpiOverride([dpi] { return dpi; });
    }
};

TEST_F(DpiTest, SizesGrowOnlyAbove120DotsPerInchUpToTwice)
{
    struct {
        int dpi;
        int value;
        int scaled;
    } cases[] = {
        {96, 100, 100}, {120, 100, 100}, {144, 100, 150}, {144, 7, 10},   {144, 0, 0},
        {144, -10, -10}, {192, 33, 66},  {240, 100, 200}, {72, 100, 100},
    };
    for (const auto& c : cases) {
        SetDpi(c.dpi);
        EXPECT_EQ(ScaleForDpi(c.value), c.scaled) << c.dpi << " " << c.value;
        int w = c.value;
        int h = c.value + 1;
        ScaleSizeForDpi(w, h);
        EXPECT_EQ(w, c.scaled);
        // `UnscaleForDpi` gives back its input unchanged at every DPI in the table.
        EXPECT_EQ(UnscaleForDpi(c.value), c.value);
    }
}

TEST_F(DpiTest, FontSizesShrinkByTheScaleButNotBelowTheMinimum)
{
    struct {
        int dpi;
        int size;
        int minimum;
        int result;
    } cases[] = {
        {144, 90, 0, 80},  {144, 85, 0, 57},   {96, 90, 0, 90},   {120, 90, 0, 80},
        {120, 95, 0, 76},  {240, 120, 0, 80},  {240, 150, 0, 100}, {144, 70, 0, 47}, // 70 < 80: minimum 8
        {144, 90, 70, 70}, {144, 9, -5, 8},
    };
    for (const auto& c : cases) {
        SetDpi(c.dpi);
        EXPECT_EQ(UnscaleFontSize(c.size, c.minimum), c.result) << c.dpi << " " << c.size << " " << c.minimum;
    }
}

TEST(WindowsVersionTest, CodesFollowTheReportedVersion)
{
    struct {
        int major;
        int minor;
        int code;
    } cases[] = {{4, 0, 4}, {5, 0, 4}, {5, 1, 5}, {5, 2, 5}, {6, 0, 6},
                 {6, 1, 7}, {6, 2, 8}, {6, 3, 8}, {10, 0, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(GetWindowsVersionCode(c.major, c.minor), c.code) << c.major << "." << c.minor;
    // This line expects the machine running the tests to report a version that maps to 10.
    EXPECT_EQ(GetWindowsVersion(), 10);
}

// A memory DC with a bitmap of its own.
struct Canvas {
    // The bitmap is selected into the new DC right away, and the DC's previous bitmap is saved in
    // `old` so it can be put back.
    Canvas(int width, int height)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, width, height);
        old = dc.SelectObject(&bitmap);
    }
    // The destructor body runs before the members are destroyed, so the bitmap leaves the DC
    // before either of them goes away.
    ~Canvas() { Deselect(); }
    // A bitmap can be selected into one DC at a time.
    void Deselect()
    {
        if (old != nullptr)
            dc.SelectObject(old);
        old = nullptr;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

TEST(GradientTest, RowsFollowTheFormulaAndTheLastRowIsTheBottomColour)
{
    struct {
        COLORREF top;
        COLORREF bottom;
        int rows;
    } cases[] = {{0xFFFFFF, 0x000000, 10}, {0x102030, 0xF0E0D0, 7}, {0x00FF00, 0xFF0000, 3}, {0x808080, 0x202020, 1}};
    for (const auto& c : cases) {
        Canvas canvas(4, c.rows + 2);
        // The whole bitmap is first filled with 0x0000FF, so any pixel the gradient draws outside
        // its rectangle shows up.
        canvas.dc.FillSolidRect(0, 0, 4, c.rows + 2, 0x0000FF);
        // The rectangle excludes its right and bottom edges: columns 1 and 2, rows 1 to `rows`.
        RECT rc{1, 1, 3, 1 + c.rows};
        DrawGradientRect(&canvas.dc, c.top, c.bottom, rc);
        for (int y = 0; y < c.rows; ++y) {
            COLORREF expected = c.bottom;
            // Only the last row is set to the bottom colour itself. With a single row, that row is
            // the bottom colour.
            if (y < c.rows - 1) {
                // Each channel is top + (y * (bottom - top) / rows), truncated towards zero. When
                // a channel falls, the truncation keeps it nearer the top colour.
                auto channel = [&](int t, int b) { return t + static_cast<int>(y * double(b - t) / c.rows); };
                expected = RGB(channel(GetRValue(c.top), GetRValue(c.bottom)),
                               channel(GetGValue(c.top), GetGValue(c.bottom)),
                               channel(GetBValue(c.top), GetBValue(c.bottom)));
            }
            EXPECT_EQ(GetGradientRowColor(c.top, c.bottom, y, c.rows), expected) << y;
            EXPECT_EQ(canvas.dc.GetPixel(1, 1 + y), expected) << "row " << y << " of " << c.rows;
            EXPECT_EQ(canvas.dc.GetPixel(2, 1 + y), expected);
        }
        // Nothing outside the rectangle.
        EXPECT_EQ(canvas.dc.GetPixel(0, 1), 0x0000FFu);
        EXPECT_EQ(canvas.dc.GetPixel(3, 1), 0x0000FFu);
        EXPECT_EQ(canvas.dc.GetPixel(1, 0), 0x0000FFu);
        EXPECT_EQ(canvas.dc.GetPixel(1, 1 + c.rows), 0x0000FFu);
    }
    // White to black over 10 rows: 255 - 25.5 is cut towards the top colour.
    EXPECT_EQ(GetGradientRowColor(0xFFFFFF, 0x000000, 1, 10), 0xE6E6E6u);
    // Row 9 of 10 is the last row, so it is pure black, although the formula would give 255 - 229
    // = 26 per channel.
    EXPECT_EQ(GetGradientRowColor(0xFFFFFF, 0x000000, 9, 10), 0x000000u);
}

TEST(CopyBitmapTest, CopiesSizeAndPixelsAndRefusesAMissingSource)
{
    Canvas source(5, 3);
    source.dc.FillSolidRect(0, 0, 5, 3, 0x123456);
    source.dc.SetPixel(4, 2, 0xABCDEF);
    // The source bitmap leaves its DC first, because a bitmap can be selected into only one DC at
    // a time.
    source.Deselect();

    CBitmap target;
    ASSERT_TRUE(target.CreateCompatibleBitmap(nullptr, 1, 1));
    // The target starts at 1x1. A successful copy returns 1 and gives it the source's 5x3 size and
    // pixels, including the single changed corner pixel.
    EXPECT_EQ(CopyBitmap(nullptr, &source.bitmap, &target), 1);
    BITMAP bm{};
    ASSERT_TRUE(target.GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&target);
    EXPECT_EQ(dc.GetPixel(0, 0), 0x123456u);
    EXPECT_EQ(dc.GetPixel(4, 2), 0xABCDEFu);
    dc.SelectObject(old);

    CBitmap empty;
    // An empty `CBitmap` or a null source returns 0, and the target keeps a valid handle.
    EXPECT_EQ(CopyBitmap(nullptr, &empty, &target), 0);
    EXPECT_EQ(CopyBitmap(nullptr, nullptr, &target), 0);
    EXPECT_NE(target.GetSafeHandle(), nullptr);
}

} // namespace

/*
 * Checks CNewImageList against a test template strip registered as resource 10 in SetUp, with the
 * theme tables reset around each test. The tests cover loading the strip recoloured or themed,
 * scaling it to a requested size, and drawing single, repeated and scaled copies onto a green
 * memory canvas. Results are checked through the pixels they leave on that canvas.
 */
#include "ui/NewImageList.h"

#include "BitmapTestSupport.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace {

using BitmapTest::Pixel;

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreen = 0x00FF00;

class NewImageListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The theme tables are global, so each test starts from the reset defaults and then sets
        // UI mode 1 itself.
        ResetThemeTables();
        SetThemeValue(THEME_VALUE_UI_MODE, 1);
        // Three 8 by 8 templates: black ground, a white square in the middle.
        m_resources.Add(10, 24, 8, [](int x, int y) {
            // x % 8 repeats the same square in each 8-pixel slice, so the 24 by 8 strip holds
            // three identical images.
            int cx = x % 8;
            return cx >= 2 && cx < 6 && y >= 2 && y < 6 ? kWhite : kBlack;
        });
    }
    // Resetting again keeps these theme changes from leaking into tests in other fixtures.
    void TearDown() override { ResetThemeTables(); }

    // Draws image index of list onto green and returns the canvas pixel.
    static COLORREF DrawnPixel(CNewImageList& list, int index, int x, int y)
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap canvas;
        BitmapTest::Make(canvas, 8, 8, [](int, int) { return kGreen; });
        // The previous bitmap is kept so it can be selected back before the canvas is destroyed at
        // the end of the scope.
        CBitmap* old = dc.SelectObject(&canvas);
        list.Draw(&dc, index, 0, 0);
        COLORREF c = dc.GetPixel(x, y);
        dc.SelectObject(old);
        return c;
    }
    BitmapTest::Resources m_resources;
};

TEST_F(NewImageListTest, RecolouredListMakesTheFirstColourTransparent)
{
    const COLORREF first = 0x334455;
    const COLORREF second = 0x0000FF;
    CNewImageList list;
    ASSERT_TRUE(list.CreateRecolored(10, first, second, -1));
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.GetImageSize(), CSize(8, 8));
    // The template's black ground is stored in the strip as MASK_COLOR, and drawing leaves those
    // pixels out, so the green canvas shows through at (0, 0).
    EXPECT_EQ(Pixel(list.GetStrip(), 0, 0), MASK_COLOR);
    EXPECT_EQ(DrawnPixel(list, 1, 0, 0), kGreen);
    // The white square takes the second colour.
    EXPECT_EQ(DrawnPixel(list, 1, 3, 3), second);
    EXPECT_FALSE(list.Draw(nullptr, 0, 0, 0));
    // Index 3 is one past the last of the three images, so nothing is drawn over the green.
    EXPECT_EQ(DrawnPixel(list, 3, 3, 3), kGreen); // no such image

    // Recreated at another size: scaled, the background becomes the mask colour.
    ASSERT_TRUE(list.CreateRecolored(10, first, second, 4));
    EXPECT_EQ(list.GetImageSize(), CSize(4, 4));
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(Pixel(list.GetStrip(), 0, 0), MASK_COLOR);

    // Resource 99 is never registered, so creation fails and leaves the list empty with a zero
    // size.
    EXPECT_FALSE(list.CreateRecolored(99, first, second, -1));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetImageSize(), CSize(0, 0));
}

TEST_F(NewImageListTest, ThemedListScalesToTheSizeAndDrawsRepeated)
{
    CNewImageList list;
    ASSERT_TRUE(list.CreateFromThemedBitmap(10, 0x3C3C3C, 16));
    EXPECT_EQ(list.GetImageSize(), CSize(16, 16));
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_FALSE(list.CreateFromThemedBitmap(99, 0x3C3C3C, -1));

    ASSERT_TRUE(list.CreateFromThemedBitmap(10, 0x3C3C3C, -1));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap canvas;
    BitmapTest::Make(canvas, 40, 8, [](int, int) { return kGreen; });
    CBitmap* old = dc.SelectObject(&canvas);
    // With the native 8-pixel images, three copies starting at x = 4 cover 3 × 8 = 24 pixels,
    // which is the returned width; x = 3 before them and x = 28 after them stay green.
    EXPECT_EQ(list.DrawRepeated(&dc, 0, 0, 3, 4, 0), 24);
    EXPECT_EQ(dc.GetPixel(3, 0), kGreen);
    EXPECT_EQ(dc.GetPixel(4, 0), 0x3C3C3Cu);   // template black took the colour
    // 4 + 16 + 3 lands at x = 3 of the third copy, inside the square.
    EXPECT_EQ(dc.GetPixel(4 + 16 + 3, 3), kWhite); // third copy, the automatic second colour
    EXPECT_EQ(dc.GetPixel(28, 0), kGreen);
    EXPECT_TRUE(list.DrawScaled(&dc, 0, kWhite, 4, 32, 0));
    EXPECT_EQ(dc.GetPixel(32, 0), 0x3C3C3Cu);
    dc.SelectObject(old);
}

TEST_F(NewImageListTest, DrawRepeatedFollowsTheDrawStyle)
{
    const COLORREF second = 0x0000FF;
    CNewImageList list;
    ASSERT_TRUE(list.CreateRecolored(10, 0x334455, second, -1));
    // Blending mixes the share of the blend colour 0xD77800 (red 0, green 120, blue 215) in.
    const struct {
        const char* name;
        UINT style;
        COLORREF ground, square;
    } rows[] = {
        {"normal leaves the mask out", ILD_NORMAL, kGreen, second},
        {"transparent leaves the mask out", ILD_TRANSPARENT, kGreen, second},
        {"image draws the mask colour too", ILD_IMAGE, MASK_COLOR, second},
        {"mask is black on white", ILD_MASK, kWhite, kBlack},
        {"blend 50 %", ILD_BLEND50, kGreen, RGB(127, 60, 107)},
        {"selected is blend 50 %", ILD_SELECTED, kGreen, RGB(127, 60, 107)},
        {"blend 25 %", ILD_BLEND25, kGreen, RGB(191, 30, 53)},
        {"transparent and blended", ILD_TRANSPARENT | ILD_BLEND50, kGreen, RGB(127, 60, 107)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap canvas;
        BitmapTest::Make(canvas, 24, 8, [](int, int) { return kGreen; });
        CBitmap* old = dc.SelectObject(&canvas);
        // Two 8-pixel copies of image 1 from x = 4 give a returned width of 16. Pixels at x = 3
        // and x = 20 lie just outside them and must stay green for every style.
        EXPECT_EQ(list.DrawRepeated(&dc, 1, row.style, 2, 4, 0), 16);
        for (int copy = 0; copy < 2; ++copy) {
            EXPECT_EQ(dc.GetPixel(4 + 8 * copy, 0), row.ground) << copy;
            EXPECT_EQ(dc.GetPixel(4 + 8 * copy + 3, 3), row.square) << copy;
        }
        EXPECT_EQ(dc.GetPixel(3, 3), kGreen);
        EXPECT_EQ(dc.GetPixel(20, 3), kGreen);
        dc.SelectObject(old);
    }
}

} // namespace

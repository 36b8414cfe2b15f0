/*
 * Tests the themed bitmap class on bitmaps drawn pixel by pixel: the fixture registers fake
 * resources through BitmapTest::Resources, and each test loads, recolours, scales, joins, copies
 * or draws them and reads single pixels back. Theme tables are reset before and after each fixture
 * test, because the UI mode set with SetThemeValue decides which half of a two-half resource is
 * kept and which stock strip is built. The last test compares the real stock strips, recoloured
 * and scaled, with a slow reference made pixel by pixel through a DC.
 */
#include "ui/NewBitmapX.h"

#include "BitmapTestSupport.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace {

using BitmapTest::Make;
using BitmapTest::Pixel;

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kGrey128 = 0x808080;

// The duotone mix of one channel, as the recolouring defines it.
int Mix(int first, int second, int grey)
{
    return std::min(255, static_cast<int>(first * (1.0 - grey / 255.0) + second * (grey / 255.0)));
}

class NewBitmapXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        // Two halves: coloured picture left, grey template right (black at (32, 0)).
        m_resources.Add(1, 64, 32, [](int x, int y) {
            if (x < 32)
                return kRed;
            if (x == 32 && y == 0)
                return kBlack;
            return x == 40 && y == 10 ? kGrey128 : kWhite;
        });
        // As wide, but the middle pixel is not black: one picture, a template by its corner.
        m_resources.Add(2, 64, 32, [](int x, int y) { return x == 0 && y == 0 ? kBlack : kWhite; });
        // Green at the corner instead: loaded whole and left unrecoloured.
        m_resources.Add(3, 64, 32, [](int x, int y) { return x == 0 && y == 0 ? kGreen : kWhite; });
        // The stock strips: a block of one colour each.
        m_resources.Add(24696, 8, 4, [](int, int) { return kBlack; });
        m_resources.Add(24698, 8, 4, [](int, int) { return kWhite; });
        m_resources.Add(24697, 8, 4, [](int, int) { return kRed; });
        // Only this block is 4 wide, so a strip's width shows which blocks it joined.
        m_resources.Add(24699, 4, 4, [](int, int) { return kGreen; });
    }
    void TearDown() override { ResetThemeTables(); }
    BitmapTest::Resources m_resources;
};

TEST_F(NewBitmapXTest, TwoHalvesGiveThePictureOrTheRecolouredTemplate)
{
    const COLORREF dark = 0x3C3C3C;
    // Modes 0 and 1 keep the left, coloured half as it is, so both probes are red; mode 2 keeps
    // the right half recoloured: its black corner becomes first, and grey 128 at (40, 10), now (8,
    // 10), becomes the Mix of first and white.
    struct {
        int mode;
        COLORREF first;
        COLORREF corner;
        COLORREF greyPixel; // (8, 10)
    } cases[] = {
        {1, kWhite, kRed, kRed},
        {0, dark, kRed, kRed},
        {2, dark, dark, RGB(Mix(0x3C, 0xFF, 128), Mix(0x3C, 0xFF, 128), Mix(0x3C, 0xFF, 128))},
    };
    for (const auto& c : cases) {
        SetThemeValue(THEME_VALUE_UI_MODE, c.mode);
        CNewBitmapX bitmap;
        ASSERT_TRUE(bitmap.LoadThemedBitmap(1, c.first, kWhite));
        // In every mode only one 32 by 32 half is kept, and the resource id is remembered.
        EXPECT_EQ(bitmap.GetSize(), CSize(32, 32));
        EXPECT_EQ(bitmap.GetResourceId(), 1u);
        EXPECT_EQ(Pixel(bitmap, 0, 0), c.corner) << c.mode;
        EXPECT_EQ(Pixel(bitmap, 8, 10), c.greyPixel) << c.mode;
    }
}

TEST_F(NewBitmapXTest, OtherBitmapsAreLoadedWholeAndRecolouredByTheirCorner)
{
    SetThemeValue(THEME_VALUE_UI_MODE, 1);
    CNewBitmapX templ;
    // Resource 2's middle pixel is white, so all 64 columns are kept, and its black corner makes
    // it a template: black becomes first (red) and white becomes second (green).
    ASSERT_TRUE(templ.LoadThemedBitmap(2, kRed, kGreen));
    EXPECT_EQ(templ.GetSize(), CSize(64, 32));
    EXPECT_EQ(Pixel(templ, 0, 0), kRed);
    EXPECT_EQ(Pixel(templ, 33, 5), kGreen);

    CNewBitmapX picture;
    ASSERT_TRUE(picture.LoadThemedBitmap(3, kRed, kGreen));
    EXPECT_EQ(Pixel(picture, 0, 0), kGreen);
    EXPECT_EQ(Pixel(picture, 33, 5), kWhite);

    CNewBitmapX missing;
    // An unknown id fails and leaves no handle and a size of 0 by 0; recolouring and scaling then
    // fail too.
    EXPECT_FALSE(missing.LoadThemedBitmap(99, kRed, kGreen));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
    EXPECT_EQ(missing.GetSize(), CSize(0, 0));
    EXPECT_FALSE(missing.RecolorDuotone(kRed, kGreen));
    EXPECT_FALSE(missing.ScaleTo(kWhite, 10, 10));
}

// Without a second colour, white stays white for 0xE6E6E6 and for red, but from 0xE7E7E7 it turns
// into theme colour 35, set to 0x123456; the black corner always shows first.
TEST_F(NewBitmapXTest, AutomaticSecondColourIsWhiteOrTheAccentForVeryLightColours)
{
    SetThemeValue(THEME_VALUE_UI_MODE, 1);
    SetThemeColor(35, 0x123456);
    struct {
        COLORREF first;
        COLORREF white; // what white turns into
    } cases[] = {{0xE6E6E6, kWhite}, {0xE7E7E7, 0x123456}, {kRed, kWhite}};
    for (const auto& c : cases) {
        CNewBitmapX bitmap;
        ASSERT_TRUE(bitmap.LoadThemedBitmap(2, c.first));
        EXPECT_EQ(Pixel(bitmap, 0, 0), c.first);
        EXPECT_EQ(Pixel(bitmap, 10, 10), c.white) << std::hex << c.first;
    }
}

TEST_F(NewBitmapXTest, StockRequestPicksTheStripByTheColoursLuminance)
{
    // Up to luminance 128 a 16-pixel strip comes back with the colour on its left block and white
    // on its right; at 129 the 12-pixel strip of the 8-wide red and 4-wide green blocks comes back
    // as it is.
    SetThemeValue(THEME_VALUE_UI_MODE, 2);
    struct {
        COLORREF first;
        COLORREF left;  // (0, 0)
        COLORREF right; // (8, 0)
        int width;
    } cases[] = {
        {0x808080, 0x808080, kWhite, 16}, // luminance 128: recoloured strip
        {0x7F7F7F, 0x7F7F7F, kWhite, 16}, // 126 after truncation
        {0x818181, kRed, kGreen, 12},     // 129: the plain strip of resource ids 17 and 18
    };
    for (const auto& c : cases) {
        CNewBitmapX bitmap;
        ASSERT_TRUE(bitmap.LoadThemedBitmap(STOCK_ICONS_FOR_COLOR, c.first));
        EXPECT_EQ(bitmap.GetResourceId(), STOCK_ICONS_FOR_COLOR);
        EXPECT_EQ(bitmap.GetSize(), CSize(c.width, 4)) << std::hex << c.first;
        EXPECT_EQ(Pixel(bitmap, 0, 0), c.left) << std::hex << c.first;
        EXPECT_EQ(Pixel(bitmap, 8, 0), c.right) << std::hex << c.first;
    }
    // Outside the second bitmap set other strips are asked for, which are missing here.
    SetThemeValue(THEME_VALUE_UI_MODE, 1);
    CNewBitmapX classic;
    EXPECT_FALSE(classic.LoadThemedBitmap(STOCK_ICONS_PLAIN, kRed));
}

TEST_F(NewBitmapXTest, DuotoneIsTheSameOnEveryDepth)
{
    // Grey 128 gives RGB(130, 109, 85): 10 × 0.498 + 250 × 0.502 = 130.47, 200 × 0.498 + 20 ×
    // 0.502 = 109.65 and 40 × 0.498 + 130 × 0.502 = 85.17, each truncated.
    const COLORREF first = RGB(10, 200, 40);
    const COLORREF second = RGB(250, 20, 130);
    const COLORREF grey = RGB(Mix(10, 250, 128), Mix(200, 20, 128), Mix(40, 130, 128));
    // Rows of 4 pixels: black, white, grey 128, and a colour of grey (10 + 20 + 30) / 3 = 20.
    const BYTE greys[4] = {0, 255, 128, 20};
    const COLORREF expected[4] = {first, second, grey,
                                  RGB(Mix(10, 250, 20), Mix(200, 20, 20), Mix(40, 130, 20))};

    CNewBitmapX deep;
    ASSERT_TRUE(Make(deep, 4, 1, [](int x, int) {
        const COLORREF c[4] = {kBlack, kWhite, kGrey128, RGB(10, 20, 30)};
        return c[x];
    }));
    // The 24-bit row is stored blue, green, red per pixel, so the last triple is RGB(10, 20, 30).
    BYTE rgb[12] = {0, 0, 0, 255, 255, 255, 128, 128, 128, 30, 20, 10}; // blue, green, red
    CNewBitmapX bits24;
    ASSERT_TRUE(bits24.CreateBitmap(4, 1, 1, 24, rgb));
    // The 8-bit bitmap holds the grey levels themselves as its bytes; only its first three pixels
    // are compared.
    BYTE indexes[4] = {greys[0], greys[1], greys[2], greys[3]};
    CNewBitmapX bits8;
    ASSERT_TRUE(bits8.CreateBitmap(4, 1, 1, 8, indexes));

    CNewBitmapX* bitmaps[] = {&deep, &bits24, &bits8};
    // RecolorDuotone must give the same colours whether the bitmap came from a compatible DC or
    // from 24-bit or 8-bit bits.
    for (CNewBitmapX* b : bitmaps) {
        ASSERT_TRUE(b->RecolorDuotone(first, second));
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel(*b, x, 0), expected[x]) << "pixel " << x;
    }
    EXPECT_EQ(Pixel(deep, 3, 0), expected[3]);
    EXPECT_EQ(Pixel(bits24, 3, 0), expected[3]);
}

TEST_F(NewBitmapXTest, MaskColourReplacementsAndRecolouringFromWhite)
{
    auto make = [](CNewBitmapX& b) {
        return Make(b, 3, 1, [](int x, int) {
            const COLORREF c[3] = {MASK_COLOR, kBlack, kRed};
            return c[x];
        });
    };
    CNewBitmapX a;
    ASSERT_TRUE(make(a));
    // MakeColorTransparent turns red into MASK_COLOR and leaves black; ReplaceTransparentColor
    // then turns both mask pixels green, the original one and the former red one.
    ASSERT_TRUE(a.MakeColorTransparent(kRed));
    EXPECT_EQ(Pixel(a, 2, 0), MASK_COLOR);
    EXPECT_EQ(Pixel(a, 1, 0), kBlack);
    ASSERT_TRUE(a.ReplaceTransparentColor(MASK_COLOR, kGreen));
    EXPECT_EQ(Pixel(a, 0, 0), kGreen);
    EXPECT_EQ(Pixel(a, 2, 0), kGreen);

    // Transparent pixels turn white first, and white is the end of the scale.
    CNewBitmapX b;
    ASSERT_TRUE(make(b));
    // RecolorFromWhite runs from white at grey 0 to the given colour at grey 255: the mask pixel,
    // made white first, ends as 0x336699, black ends white, and red, with grey 85, lies a third of
    // the way from white.
    ASSERT_TRUE(b.RecolorFromWhite(0x336699));
    EXPECT_EQ(Pixel(b, 0, 0), 0x336699u);
    EXPECT_EQ(Pixel(b, 1, 0), kWhite);
    int g = (255 + 0 + 0) / 3;
    EXPECT_EQ(Pixel(b, 2, 0), RGB(Mix(255, 0x99, g), Mix(255, 0x66, g), Mix(255, 0x33, g)));
}

TEST_F(NewBitmapXTest, ScalingKeepsTheAspectAndTheTransparentBackground)
{
    // A -1 side follows the 2:1 aspect, so 48 wide gives 24 high and 16 high gives 32 wide; two
    // given sides stretch to 10 by 7; -1 or 0 for both fails and keeps 64 by 32.
    struct {
        int width;
        int height;
        CSize result;
        bool ok;
    } cases[] = {{48, -1, {48, 24}, true}, {-1, 16, {32, 16}, true}, {10, 7, {10, 7}, true}, {-1, -1, {64, 32}, false},
                 {0, 0, {64, 32}, false}};
    for (const auto& c : cases) {
        CNewBitmapX bitmap;
        ASSERT_TRUE(Make(bitmap, 64, 32, [](int x, int y) {
            return x >= 24 && x < 40 && y >= 8 && y < 24 ? kBlack : MASK_COLOR;
        }));
        // Scaled into another bitmap: the same pixels, and the source stays as it is.
        CNewBitmapX into;
        EXPECT_EQ(bitmap.ScaleInto(into, kWhite, c.width, c.height), c.ok) << c.width << "x" << c.height;
        EXPECT_EQ(bitmap.GetSize(), CSize(64, 32));
        EXPECT_FALSE(bitmap.ScaleInto(bitmap, kWhite, 10, 10));
        EXPECT_EQ(bitmap.ScaleTo(kWhite, c.width, c.height), c.ok) << c.width << "x" << c.height;
        // ScaleInto and ScaleTo with the same arguments must give identical pixels, and the source
        // keeps its size until ScaleTo.
        if (c.ok) {
            ASSERT_EQ(into.GetSize(), c.result);
            for (int y = 0; y < c.result.cy; ++y)
                for (int x = 0; x < c.result.cx; ++x)
                    ASSERT_EQ(Pixel(into, x, y), Pixel(bitmap, x, y)) << x << "," << y;
        }
        EXPECT_EQ(bitmap.GetSize(), c.result);
        if (c.ok) {
            // The 16 by 16 black square sits in the middle of a mask background, so after scaling
            // the corners stay MASK_COLOR and the centre stays black.
            EXPECT_EQ(Pixel(bitmap, 0, 0), MASK_COLOR);
            EXPECT_EQ(Pixel(bitmap, c.result.cx - 1, c.result.cy - 1), MASK_COLOR);
            EXPECT_EQ(Pixel(bitmap, c.result.cx / 2, c.result.cy / 2), kBlack);
        }
    }

    CNewBitmapX onWhite;
    ASSERT_TRUE(Make(onWhite, 8, 8, [](int x, int) { return x < 4 ? MASK_COLOR : kRed; }));
    // With -1 height the 8 by 8 square becomes 16 by 16, and the red right half reaches (15, 8).
    ASSERT_TRUE(onWhite.ScaleOnWhite(16, -1));
    EXPECT_EQ(onWhite.GetSize(), CSize(16, 16));
    EXPECT_EQ(Pixel(onWhite, 0, 0), MASK_COLOR); // transparent corner: white turned back into the mask
    EXPECT_EQ(Pixel(onWhite, 15, 8), kRed);
    EXPECT_FALSE(onWhite.ScaleOnWhite(0, 5));
}

TEST_F(NewBitmapXTest, StripsJoinLeftToRightAtTheFirstHeight)
{
    CNewBitmapX strip;
    // Blocks of 8, 4 and 8 pixels join to 20 by 4: red at x 0 to 7, green at 8 to 11, black at 12
    // to 19.
    ASSERT_TRUE(strip.LoadStrip({24697, 24699, 24696}));
    EXPECT_EQ(strip.GetSize(), CSize(20, 4));
    EXPECT_EQ(Pixel(strip, 7, 3), kRed);
    EXPECT_EQ(Pixel(strip, 8, 0), kGreen);
    EXPECT_EQ(Pixel(strip, 12, 0), kBlack);
    // One missing id fails the whole strip and also drops the strip loaded before.
    EXPECT_FALSE(strip.LoadStrip({24697, 99}));
    EXPECT_EQ(strip.GetSafeHandle(), nullptr);
}

TEST_F(NewBitmapXTest, CopiesAndTransparentDraws)
{
    CNewBitmapX source;
    ASSERT_TRUE(Make(source, 4, 2, [](int x, int) { return x < 2 ? MASK_COLOR : kRed; }));
    CBitmap part;
    // Columns 1 to 3 of the source are copied: part (0, 0) comes from the mask column 1, part (1,
    // 1) from the red column 2.
    ASSERT_TRUE(source.CopyRectTo(&part, 1, 0, 4, 2, 5, 5)); // a new bitmap: the copy goes to (0, 0)
    EXPECT_EQ(BitmapTest::Size(part), CSize(3, 2));
    EXPECT_EQ(Pixel(part, 0, 0), MASK_COLOR);
    EXPECT_EQ(Pixel(part, 1, 1), kRed);

    CBitmap target;
    ASSERT_TRUE(Make(target, 6, 2, [](int, int) { return kGreen; }));
    // With MASK_COLOR as the key, mask pixels leave the green target showing; the copy sits 2
    // pixels right, so source column 2 lands at x 4 and column 3 at x 5.
    ASSERT_TRUE(source.CopyTo(&target, MASK_COLOR, 0, 0, 0, 0, 2, 0)); // 0 size: the whole bitmap
    EXPECT_EQ(Pixel(target, 2, 0), kGreen);
    EXPECT_EQ(Pixel(target, 4, 0), kRed);
    EXPECT_EQ(Pixel(target, 5, 1), kRed);
    EXPECT_FALSE(source.CopyTo(nullptr, 0, 0, 0, 0, 0, 0, 0));

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap canvas;
    ASSERT_TRUE(Make(canvas, 6, 2, [](int, int) { return kGreen; }));
    CBitmap* old = dc.SelectObject(&canvas);
    // The first draw keys out MASK_COLOR and keeps green at (0, 0); the second, without that key
    // and placed at x 4, writes the source's mask column over (4, 1).
    EXPECT_TRUE(source.Draw(&dc, MASK_COLOR, 0, 0));
    EXPECT_TRUE(source.Draw(&dc, 0, 4, 0)); // opaque: the right part is cut at the edge
    EXPECT_EQ(dc.GetPixel(0, 0), kGreen);
    EXPECT_EQ(dc.GetPixel(2, 0), kRed);
    EXPECT_EQ(dc.GetPixel(4, 1), MASK_COLOR);
    dc.SelectObject(old);
}

// The stock strips of the resources, recoloured and scaled, against the same
// strips done the slow way: per pixel through a DC, on 24-bit bitmaps, which
// blit through the general path of the drawing layer. The scaling's rounding
// depends on the place in the strip, so the reference is a whole strip too;
// only the pictures compared are recoloured.
TEST(StockStripTest, RecolouredAndScaledStripMatchesTheSlowWay)
{
    // The driver sets up the window system, which serves the resource bitmaps.
    Platform::GuiDriver driver([](const std::string& failure) { ADD_FAILURE() << failure; });
    ResetThemeTables();
    // Pictures are 32 pixels square in one row, scaled to 20 high; 128 of them come from two
    // resources of 64 each.
    constexpr int kCell = 32;
    constexpr int kSize = 20;
    constexpr int kCount = 128;
    struct Case {
        const char* name;
        COLORREF first, second;
    } cases[] = {
        {"dark bar, white ink", RGB(0, 70, 140), kWhite},
        {"light bar, dark ink", RGB(235, 235, 235), RGB(20, 40, 60)},
        {"black and white", kBlack, kWhite},
    };
    // The first and last pictures of both resources, and some in between.
    const int pictures[] = {0, 1, 17, 63, 64, 100, 127};
    CBitmap left, right;
    ASSERT_TRUE(left.LoadBitmap(24671));
    ASSERT_TRUE(right.LoadBitmap(24692));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewBitmapX strip;
        ASSERT_TRUE(strip.LoadThemedBitmap(STOCK_ICONS_RECOLORED, c.first, c.second));
        ASSERT_EQ(strip.GetSize(), CSize(kCount * kCell, kCell));
        ASSERT_TRUE(strip.ScaleTo(c.first, -1, kSize));
        ASSERT_EQ(strip.GetSize(), CSize(kCount * kSize, kSize));

        CDC partDC, cellsDC, flatDC, smallDC;
        for (CDC* dc : {&partDC, &cellsDC, &flatDC, &smallDC})
            ASSERT_TRUE(dc->CreateCompatibleDC(nullptr));
        CBitmap cells, flat, small;
        ASSERT_TRUE(cells.CreateBitmap(kCount * kCell, kCell, 1, 24, nullptr));
        ASSERT_TRUE(flat.CreateBitmap(kCount * kCell, kCell, 1, 24, nullptr));
        ASSERT_TRUE(small.CreateBitmap(kCount * kSize, kSize, 1, 24, nullptr));
        CBitmap* oldPart = partDC.SelectObject(&left);
        CBitmap* oldCells = cellsDC.SelectObject(&cells);
        CBitmap* oldFlat = flatDC.SelectObject(&flat);
        CBitmap* oldSmall = smallDC.SelectObject(&small);
        // The reference: both resources blitted side by side into one 24-bit strip, then only the
        // listed pictures recoloured per pixel with DuotoneColor.
        cellsDC.BitBlt(0, 0, 64 * kCell, kCell, &partDC, 0, 0, SRCCOPY);
        partDC.SelectObject(&right);
        cellsDC.BitBlt(64 * kCell, 0, 64 * kCell, kCell, &partDC, 0, 0, SRCCOPY);
        for (int picture : pictures)
            for (int y = 0; y < kCell; ++y)
                for (int x = picture * kCell; x < (picture + 1) * kCell; ++x)
                    cellsDC.SetPixelV(x, y, CNewBitmapX::DuotoneColor(cellsDC.GetPixel(x, y), c.first, c.second));
        // Mask pixels let the first colour through, and the 32-high strip is then shrunk to 20 in
        // HALFTONE mode onto a background of first.
        flatDC.FillSolidRect(0, 0, kCount * kCell, kCell, c.first);
        flatDC.TransparentBlt(0, 0, kCount * kCell, kCell, &cellsDC, 0, 0, kCount * kCell, kCell, MASK_COLOR);
        smallDC.FillSolidRect(0, 0, kCount * kSize, kSize, c.first);
        smallDC.SetStretchBltMode(HALFTONE);
        smallDC.StretchBlt(0, 0, kCount * kSize, kSize, &flatDC, 0, 0, kCount * kCell, kCell, SRCCOPY);

        CDC stripDC;
        ASSERT_TRUE(stripDC.CreateCompatibleDC(nullptr));
        CBitmap* oldStrip = stripDC.SelectObject(&strip);
        for (int picture : pictures) {
            SCOPED_TRACE(picture);
            int differences = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = picture * kSize; x < (picture + 1) * kSize; ++x) {
                    const COLORREF scaled = smallDC.GetPixel(x, y);
                    // The reference's background is first, so a pixel of exactly first is expected
                    // back as MASK_COLOR in the strip.
                    const COLORREF expected = scaled == c.first ? MASK_COLOR : scaled;
                    // Only the first difference per picture is reported; the count shows how many
                    // there were.
                    if (stripDC.GetPixel(x, y) != expected && differences++ == 0)
                        ADD_FAILURE() << "first difference at " << x << ", " << y;
                }
            EXPECT_EQ(differences, 0);
        }
        stripDC.SelectObject(oldStrip);
        partDC.SelectObject(oldPart);
        cellsDC.SelectObject(oldCells);
        flatDC.SelectObject(oldFlat);
        smallDC.SelectObject(oldSmall);
    }
    ResetThemeTables();
}

} // namespace

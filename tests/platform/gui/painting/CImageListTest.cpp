/*
 * Checks CImageList drawing, editing and metadata against pixels on small canvases, and checks the
 * fixed system colours, brushes, parameters and cursor position that the platform layer reports.
 * MakeStrip builds source bitmaps in which each 4 by 4 image has a mask-coloured left column. A
 * draw at a known offset therefore puts a masked pixel and an image pixel at predictable canvas
 * coordinates. The image list tests add those strips with kMask as the transparent colour. They
 * then read pixels back after Draw with various styles, or after Replace and Remove, to check
 * drawing, index shifting and bounds.
 */
#include "platform/gui/GuiTestSupport.h"

#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CImageList.h"

using guitest::Canvas;

namespace {

// Colour treated as transparent when strips are added to a list created with ILC_MASK.
constexpr COLORREF kMask = RGB(128, 0, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A strip of 4 by 4 images: image i is filled with colours[i] except its left
// column, which has the mask colour.
void MakeStrip(CBitmap& bitmap, std::initializer_list<COLORREF> colours)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Images sit side by side, so image i occupies x 4i to 4i + 3 of this bitmap.
    bitmap.CreateCompatibleBitmap(&dc, 4 * static_cast<int>(colours.size()), 4);
    CBitmap* old = dc.SelectObject(&bitmap);
    int i = 0;
    for (COLORREF c : colours) {
        dc.FillSolidRect(4 * i, 0, 4, 4, c);
        // Painted after the fill, so the left column of each image ends up mask-coloured.
        dc.FillSolidRect(4 * i, 0, 1, 4, kMask);
        ++i;
    }
    // Puts the previous bitmap back so the strip is no longer selected into the DC when it is
    // later added to an image list.
    dc.SelectObject(old);
}

TEST(CImageList, DrawStylesAgainstThePixels)
{
    // The blend styles mix the selection colour (0, 120, 215) into the image.
    const struct {
        const char* name;
        UINT style;
        COLORREF bk;
        COLORREF masked, image;
    } rows[] = {
        {"normal without a background is transparent", ILD_NORMAL, CLR_NONE, kGreen, kRed},
        {"normal fills the mask with the background", ILD_NORMAL, kBlack, kBlack, kRed},
        {"transparent ignores the background", ILD_TRANSPARENT, kBlack, kGreen, kRed},
        {"selected blends half", ILD_SELECTED, CLR_NONE, kGreen, RGB(127, 60, 107)},
        {"blend 50", ILD_BLEND50, CLR_NONE, kGreen, RGB(127, 60, 107)},
        {"focus blends a quarter", ILD_FOCUS, CLR_NONE, kGreen, RGB(191, 30, 53)},
        {"blend on the background", ILD_BLEND50, kWhite, kWhite, RGB(127, 60, 107)},
        {"mask is black on white", ILD_MASK, CLR_NONE, kWhite, kBlack},
        {"image keeps the colour under the mask", ILD_IMAGE, CLR_NONE, kMask, kRed},
    };
    CBitmap strip;
    // Two images, blue then red. Index 1 is drawn, so a wrong index would show as blue.
    MakeStrip(strip, {kBlue, kRed});
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 1));
    ASSERT_EQ(list.Add(&strip, kMask), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        list.SetBkColor(row.bk);
        EXPECT_EQ(list.GetBkColor(), row.bk);
        Canvas canvas(8, 6);
        canvas.dc().FillSolidRect(0, 0, 8, 6, kGreen);
        // Image 1 drawn at (2, 1) covers x 2 to 5 and y 1 to 4. Column 2 is its mask column, and
        // (4, 3) lies inside its colour area.
        ASSERT_TRUE(list.Draw(&canvas.dc(), 1, CPoint(2, 1), row.style));
        EXPECT_EQ(canvas.dc().GetPixel(2, 1), row.masked);
        EXPECT_EQ(canvas.dc().GetPixel(4, 3), row.image);
        EXPECT_EQ(canvas.dc().GetPixel(6, 1), kGreen); // right of the image
        EXPECT_EQ(canvas.dc().GetPixel(3, 5), kGreen); // below it
    }
    // Drawing fails without a DC, and also for index 2, which is past the two images.
    EXPECT_FALSE(list.Draw(nullptr, 0, CPoint(0, 0), ILD_NORMAL));
    Canvas canvas(4, 4);
    EXPECT_FALSE(list.Draw(&canvas.dc(), 2, CPoint(0, 0), ILD_NORMAL));
}

TEST(CImageList, AddReplaceRemoveAndInfo)
{
    CImageList list;
    EXPECT_EQ(list.GetSafeHandle(), nullptr);
    // With no list created and no bitmap given, Add reports -1 instead of an index.
    EXPECT_EQ(list.Add(nullptr, kMask), -1);
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1));
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(CSize(cx, cy), CSize(4, 4));

    CBitmap three, one;
    MakeStrip(three, {kRed, kGreen, kBlue});
    MakeStrip(one, {kBlack});
    // Add returns the index of the first image it appended: the three-image strip starts at 0, the
    // single image at 3.
    EXPECT_EQ(list.Add(&three, kMask), 0);
    EXPECT_EQ(list.Add(&one, kMask), 3);
    EXPECT_EQ(list.GetImageCount(), 4);
    EXPECT_EQ(ImageList_GetImageCount(list), 4);

    // Draws one image onto a fresh 4 by 4 canvas and reads an interior pixel, away from the masked
    // left column.
    auto colourOf = [&](int index) {
        Canvas canvas(4, 4);
        list.Draw(&canvas.dc(), index, CPoint(0, 0), ILD_TRANSPARENT);
        return canvas.dc().GetPixel(2, 2);
    };
    EXPECT_EQ(colourOf(2), kBlue);
    // Replacing with a null mask keeps slot 2 but takes its colours from the single black image.
    ASSERT_TRUE(list.Replace(2, &one, nullptr));
    EXPECT_EQ(colourOf(2), kBlack);
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 3);
    // Removing index 0 shifts the rest down, so the former green image 1 is now index 0 and index
    // 3 is out of range.
    EXPECT_EQ(colourOf(0), kGreen);
    EXPECT_FALSE(list.Remove(3));

    IMAGEINFO info;
    ASSERT_TRUE(list.GetImageInfo(1, &info));
    // Images share one bitmap laid out horizontally, so image 1's rectangle starts 4 pixels in.
    // After the removal, the test expects that bitmap to be exactly three images, or 12 pixels,
    // wide.
    EXPECT_EQ(CRect(info.rcImage), CRect(4, 0, 8, 4));
    BITMAP bm{};
    ASSERT_TRUE(CBitmap::FromHandle(info.hbmImage)->GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidth, 12);
    EXPECT_NE(info.hbmMask, nullptr);

    // Passing -1 removes every image while the list itself stays valid.
    ASSERT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
    HIMAGELIST stale = list.GetSafeHandle();
    ASSERT_TRUE(list.DeleteImageList());
    // After DeleteImageList, the old handle must no longer be accepted.
    EXPECT_FALSE(ImageList_GetIconSize(stale, &cx, &cy));
}

TEST(CImageList, WithoutAMaskEveryPixelIsDrawn)
{
    CBitmap strip;
    MakeStrip(strip, {kRed});
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24, 1, 1));
    ASSERT_EQ(list.Add(&strip, kMask), 0);
    Canvas canvas(4, 4);
    list.Draw(&canvas.dc(), 0, CPoint(0, 0), ILD_TRANSPARENT);
    // Without ILC_MASK, the mask colour passed to Add is ignored, so the left column is drawn in
    // kMask itself.
    EXPECT_EQ(canvas.dc().GetPixel(0, 0), kMask);
    EXPECT_EQ(canvas.dc().GetPixel(2, 0), kRed);
}

TEST(SystemInfo, SystemColoursAreWindows10Defaults)
{
    const struct {
        const char* name;
        int index;
        COLORREF colour;
    } rows[] = {
        {"button face", COLOR_BTNFACE, RGB(240, 240, 240)},
        {"menu", COLOR_MENU, RGB(240, 240, 240)},
        {"window", COLOR_WINDOW, RGB(255, 255, 255)},
        {"window text", COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {"highlight", COLOR_HIGHLIGHT, RGB(0, 120, 215)},
        {"grey text", COLOR_GRAYTEXT, RGB(109, 109, 109)},
        {"button shadow", COLOR_3DSHADOW, RGB(160, 160, 160)},
        {"hot light", COLOR_HOTLIGHT, RGB(0, 102, 204)},
        {"tooltip background", COLOR_INFOBK, RGB(255, 255, 225)},
        {"menu bar", COLOR_MENUBAR, RGB(240, 240, 240)},
        {"unassigned 25", 25, 0},
        {"out of range", 31, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetSysColor(row.index), row.colour);
        HBRUSH brush = GetSysColorBrush(row.index);
        // Index 25 and anything past COLOR_MENUBAR have colour 0 and no brush.
        if (row.index == 25 || row.index > COLOR_MENUBAR) {
            EXPECT_EQ(brush, nullptr);
            continue;
        }
        ASSERT_NE(brush, nullptr);
        // A repeated request must return the same handle, so one brush is kept per colour index
        // rather than created per call.
        EXPECT_EQ(GetSysColorBrush(row.index), brush); // one brush per colour
        LOGBRUSH lb{};
        // The brush's logical colour must match GetSysColor for the same index.
        ASSERT_TRUE(GetObject(brush, sizeof(lb), &lb));
        EXPECT_EQ(lb.lbColor, row.colour);
    }
}

TEST(SystemInfo, ParametersAndThePointer)
{
    // Each output starts at a value different from its expected result, so an output that is never
    // written fails the check.
    int delay = -1;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0));
    EXPECT_EQ(delay, 1);
    DWORD speed = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0));
    EXPECT_EQ(speed, 31u);
    UINT wheelLines = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0));
    EXPECT_EQ(wheelLines, 3u);
    CRect work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.Width(), 0);
    EXPECT_GT(work.Height(), 0);
    // A null output buffer and an action code the call does not handle must both be rejected.
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfo(0x1234, 0, &delay, 0));

    // Setting and then reading the cursor checks that the stored position round-trips unchanged.
    ASSERT_TRUE(SetCursorPos(37, 41));
    CPoint at;
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at, CPoint(37, 41));
}

} // namespace

/*
 * Paints a 3 by 2 memory DC red with one green pixel, copies it unscaled at (1, 1) and stretched
 * at (0, 4) onto a white 8 by 8 canvas and checks pixels; after Release it has neither DC nor
 * bitmap and refuses to draw, Create then works again, and a zero width fails.
 */
#include "ui/BitmapDC.h"

#include "BitmapTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(BitmapDCTest, PaintsOffScreenAndBlitsOrStretchesTheResult)
{
    CBitmapDC memory(nullptr, 3, 2);
    ASSERT_NE(memory.GetSafeHdc(), nullptr);
    EXPECT_EQ(memory.GetSize(), CSize(3, 2));
    EXPECT_FALSE(memory.Create(nullptr, 5, 5)); // it has a DC already
    memory.FillSolidRect(0, 0, 3, 2, 0x0000FF);
    memory.SetPixel(2, 1, 0x00FF00);

    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap canvas;
    ASSERT_TRUE(BitmapTest::Make(canvas, 8, 8, [](int, int) { return 0xFFFFFFu; }));
    CBitmap* old = target.SelectObject(&canvas);
    EXPECT_TRUE(memory.DrawTo(&target, 1, 1));
    EXPECT_EQ(target.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(target.GetPixel(1, 1), 0x0000FFu);
    // With the offset (1, 1), the green pixel at (2, 1) lands at (3, 2).
    EXPECT_EQ(target.GetPixel(3, 2), 0x00FF00u);
    EXPECT_EQ(target.GetPixel(4, 1), 0xFFFFFFu);
    EXPECT_TRUE(memory.StretchTo(&target, 0, 4, 6, 8));
    EXPECT_EQ(target.GetPixel(0, 4), 0x0000FFu);
    target.SelectObject(old);

    memory.Release();
    EXPECT_EQ(memory.GetSafeHdc(), nullptr);
    EXPECT_EQ(memory.GetBitmapX().GetSafeHandle(), nullptr);
    EXPECT_FALSE(memory.DrawTo(&target, 0, 0));
    EXPECT_TRUE(memory.Create(nullptr, 2, 2)); // usable again
    EXPECT_FALSE(CBitmapDC().Create(nullptr, 0, 4));
}

} // namespace

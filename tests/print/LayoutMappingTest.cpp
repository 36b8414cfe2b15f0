/*
 * Tests the shared layout-to-screen mapping: each coordinate is scaled, truncated toward zero,
 * offset on its axis and saturated at the LONG range. The mapping is global state, so TearDown
 * puts back the identity for the next test.
 */
#include "print/LayoutMapping.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class LayoutMappingTest : public ::testing::Test {
protected:
    void TearDown() override { SetLayoutScreenMapping(1.0, 1.0, 0, 0); }
};

TEST_F(LayoutMappingTest, StartsAsIdentity)
{
    const LayoutScreenMapping m = GetLayoutScreenMapping();
    EXPECT_EQ(m.scaleX, 1.0);
    EXPECT_EQ(m.scaleY, 1.0);
    EXPECT_EQ(m.offsetX, 0);
    EXPECT_EQ(m.offsetY, 0);
    const RECT r = LayoutCoordsToScreenRect(-5, 7, 1400, 1050);
    EXPECT_EQ(r.left, -5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 1400);
    EXPECT_EQ(r.bottom, 1050);
}

TEST_F(LayoutMappingTest, ScalesTruncatesTowardZeroAndOffsetsEachAxis)
{
    struct Case {
        double sx, sy;
        int ox, oy;
        RECT in;
        RECT out;
    };
    // In the first case, 15 * 0.5 = 7.5 truncates to 7, plus 10 gives 17; 1050 * 0.25 = 262.5
    // truncates to 262, plus 20 gives 282.
    const Case cases[] = {
        {0.5, 0.25, 10, 20, {15, 15, 1400, 1050}, {17, 23, 710, 282}},
        // -7.5 and -3.75 truncate to -7 and -3, not down to -8 and -4.
        {0.5, 0.25, 0, 0, {-15, -15, 3, 3}, {-7, -3, 1, 0}},
        {2.0, 3.0, -100, -200, {100, 100, 0, 0}, {100, 100, -100, -200}},
        // Sizes beyond int saturate.
        {1e12, -1e12, 0, 0, {1, 1, 0, 0}, {std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min(), 0, 0}},
    };
    for (const Case& c : cases) {
        SetLayoutScreenMapping(c.sx, c.sy, c.ox, c.oy);
        const RECT r = LayoutToScreenRect(c.in);
        EXPECT_EQ(r.left, c.out.left) << c.sx;
        EXPECT_EQ(r.top, c.out.top) << c.sx;
        EXPECT_EQ(r.right, c.out.right) << c.sx;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.sx;
        // Both entry points must give the same rectangle for the same input.
        const RECT same = LayoutCoordsToScreenRect(c.in.left, c.in.top, c.in.right, c.in.bottom);
        EXPECT_EQ(same.left, r.left);
        EXPECT_EQ(same.bottom, r.bottom);
    }
}

} // namespace

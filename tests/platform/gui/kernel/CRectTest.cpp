/*
 * Table-driven unit tests for the rectangle, point and size geometry types and for MulDiv. The
 * tests check intersection and union with empty inputs, size and offset helpers, and rounding in
 * scaled division.
 */
#include "platform/gui/kernel/CRect.h"
#include "platform/gui/painting/GdiTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(CRect, IntersectAndUnionTreatEmptyRectanglesAsNothing)
{
    // Each row holds two inputs with their expected intersection and union. An expected default
    // CRect means the result is empty.
    const struct {
        CRect a, b, intersection, onion;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}}, // touching edges do not overlap
        {{0, 0, 10, 10}, {3, 3, 3, 8}, {}, {0, 0, 10, 10}},    // empty b
        {{4, 4, 2, 8}, {1, 1, 0, 0}, {}, {}},                  // both empty
    };
    for (const auto& c : cases) {
        CRect i, u;
        // IntersectRect must return true exactly when the expected overlap is non-empty.
        EXPECT_EQ(i.IntersectRect(&c.a, &c.b), !c.intersection.IsRectEmpty());
        EXPECT_EQ(i, c.intersection);
        u.UnionRect(&c.a, &c.b);
        EXPECT_EQ(u, c.onion);
        // The & and | operators must agree with the member functions.
        EXPECT_EQ(c.a & c.b, c.intersection);
        EXPECT_EQ(c.a | c.b, c.onion);
    }
}

TEST(CRect, GeometryHelpers)
{
    CRect rc(10, 20, 30, 60);
    EXPECT_EQ(rc.Width(), 20);
    EXPECT_EQ(rc.Height(), 40);
    EXPECT_EQ(rc.Size(), CSize(20, 40));
    EXPECT_EQ(rc.CenterPoint(), CPoint(20, 40));
    EXPECT_TRUE(rc.PtInRect(CPoint(10, 20)));
    // Right and bottom edges are exclusive, so x = 30 lies outside.
    EXPECT_FALSE(rc.PtInRect(CPoint(30, 59)));
    rc.DeflateRect(1, 2);
    EXPECT_EQ(rc, CRect(11, 22, 29, 58));
    rc.OffsetRect(CPoint(-11, -22));
    EXPECT_EQ(rc.TopLeft(), CPoint(0, 0));
    // Moving keeps the 18x36 size, giving (5,5,23,41).
    rc.MoveToXY(5, 5);
    EXPECT_EQ(rc, CRect(5, 5, 23, 41));
    CRect flipped(10, 10, 0, 0);
    EXPECT_TRUE(flipped.IsRectEmpty());
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
    EXPECT_EQ(CPoint(3, 4) - CPoint(1, 1), CSize(2, 3));
    EXPECT_EQ(CPoint(3, 4) + CSize(1, 1), CPoint(4, 5));
}

TEST(MulDiv, RoundsHalfAwayFromZero)
{
    // Examples: 100*96/720 = 13.33 gives 13, 5/2 = 2.5 gives 3, and a zero divisor gives -1.
    // 2000000000*3 must not overflow before dividing.
    const struct {
        int n, num, den, result;
    } cases[] = {
        {100, 96, 720, 13}, {90, 96, 720, 12}, {100, 144, 720, 20}, {-100, 96, 720, -13},
        {5, 1, 2, 3},       {-5, 1, 2, -3},    {7, 3, 0, -1},       {2000000000, 3, 3, 2000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.result) << c.n << "*" << c.num << "/" << c.den;
}

} // namespace

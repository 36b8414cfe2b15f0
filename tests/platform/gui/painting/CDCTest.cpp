/*
 * Checks the CDC drawing layer by drawing on guitest::Canvas memory surfaces and reading the
 * pixels back. It covers lines and shapes, fills and gradients, clip rectangles and clip paths,
 * coordinate origins, saved states, object selection, blits and device capabilities. Canvas's Ink,
 * Row, Column and InkBox helpers turn painted pixels into flags, strings and a bounding rectangle,
 * which are compared with hand-worked expectations. The last tests paint DepthCanvas bitmaps of 24
 * and 32 bits with fixed patterns. They require the same blit result from either source depth, and
 * a correct result when a bitmap is blitted onto itself.
 */
#include "platform/gui/GuiTestSupport.h"

#include "platform/gui/painting/CDC.h"

#include <functional>
#include <vector>

using guitest::Canvas;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(CDCLines, LineToLeavesOutItsEndPoint)
{
    struct Case {
        POINT from, to;
        POINT firstInk, lastInk, notInk;
    };
    // Each case names the first and last inked pixels and the end point, which stays uninked; for
    // the diagonal from (6, 2) to (12, 8) the last inked pixel is (11, 7).
    const Case cases[] = {
        {{2, 5}, {10, 5}, {2, 5}, {9, 5}, {10, 5}},   // right
        {{10, 7}, {2, 7}, {10, 7}, {3, 7}, {2, 7}},   // left
        {{4, 2}, {4, 12}, {4, 2}, {4, 11}, {4, 12}},  // down
        {{6, 2}, {12, 8}, {6, 2}, {11, 7}, {12, 8}},  // diagonal
    };
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        canvas.dc().MoveTo(c.from.x, c.from.y);
        ASSERT_TRUE(canvas.dc().LineTo(c.to.x, c.to.y));
        EXPECT_TRUE(canvas.Ink(c.firstInk.x, c.firstInk.y)) << c.from.x << "," << c.from.y;
        EXPECT_TRUE(canvas.Ink(c.lastInk.x, c.lastInk.y)) << c.to.x << "," << c.to.y;
        EXPECT_FALSE(canvas.Ink(c.notInk.x, c.notInk.y)) << c.to.x << "," << c.to.y;
        // The current position moves to the end point even though that pixel is not drawn.
        EXPECT_EQ(canvas.dc().GetCurrentPosition(), CPoint(c.to));
    }
}

TEST(CDCLines, PenColourAndNullPen)
{
    Canvas canvas(10, 4);
    CPen red(PS_SOLID, 1, kRed);
    // SelectObject returns the pen it displaces, which is selected back at the end so the DC no
    // longer holds the local pen when it is destroyed.
    CPen* old = canvas.dc().SelectObject(&red);
    ASSERT_NE(old, nullptr);
    canvas.dc().MoveTo(0, 1);
    canvas.dc().LineTo(5, 1);
    EXPECT_EQ(canvas.dc().GetPixel(3, 1), kRed);
    canvas.dc().SelectStockObject(NULL_PEN);
    canvas.dc().MoveTo(0, 2);
    canvas.dc().LineTo(5, 2);
    EXPECT_EQ(canvas.Row(2, 0, 10), "..........");
    canvas.dc().SelectObject(old);
}

TEST(CDCShapes, RectangleIsHalfOpenWithPenOutlineAndBrushInside)
{
    Canvas canvas(12, 10);
    CBrush blue(kBlue);
    CBrush* oldBrush = canvas.dc().SelectObject(&blue);
    canvas.dc().Rectangle(2, 1, 8, 6);
    // Rectangle(2, 1, 8, 6) inks columns 2 to 7 and rows 1 to 5, leaving out the right and bottom
    // coordinates.
    EXPECT_EQ(canvas.Row(1, 0, 10), "..######..");
    EXPECT_EQ(canvas.Row(5, 0, 10), "..######..");
    EXPECT_EQ(canvas.Row(6, 0, 10), "..........");
    EXPECT_EQ(canvas.Column(2, 0, 8), ".#####..");
    // The outline is drawn with the default black pen and the inside with the selected blue brush.
    EXPECT_EQ(canvas.dc().GetPixel(2, 1), kBlack);
    EXPECT_EQ(canvas.dc().GetPixel(7, 5), kBlack);
    EXPECT_EQ(canvas.dc().GetPixel(4, 3), kBlue);
    canvas.dc().SelectObject(oldBrush);
}

TEST(CDCShapes, RectangleWithoutPenIsOnePixelSmaller)
{
    Canvas canvas(12, 10);
    canvas.dc().SelectStockObject(NULL_PEN);
    canvas.dc().SelectStockObject(BLACK_BRUSH);
    canvas.dc().Rectangle(2, 1, 8, 6);
    // InkBox is half-open, so this is columns 2 to 6 and rows 1 to 4, one pixel short on the right
    // and bottom compared with the pen case.
    EXPECT_EQ(canvas.InkBox(), CRect(2, 1, 7, 5));
}

TEST(CDCShapes, EllipseRoundRectAndPieStayInsideTheirRectangle)
{
    const RECT box{3, 2, 23, 14};
    // Each shape is filled with the black brush and must ink something, but nothing outside its
    // bounding rectangle.
    for (int shape = 0; shape < 3; ++shape) {
        Canvas canvas(30, 20);
        canvas.dc().SelectStockObject(BLACK_BRUSH);
        if (shape == 0)
            canvas.dc().Ellipse(&box);
        else if (shape == 1)
            canvas.dc().RoundRect(&box, CPoint(6, 6));
        else
            canvas.dc().Pie(box.left, box.top, box.right, box.bottom, 23, 8, 13, 2); // first quadrant
        CRect ink = canvas.InkBox();
        EXPECT_FALSE(ink.IsRectEmpty()) << shape;
        EXPECT_GE(ink.left, box.left) << shape;
        EXPECT_GE(ink.top, box.top) << shape;
        EXPECT_LE(ink.right, box.right) << shape;
        EXPECT_LE(ink.bottom, box.bottom) << shape;
        // The pie's centre is (13, 8); counterclockwise from the radial towards (23, 8) on the
        // right to the one towards (13, 2) above, it covers the upper right quarter.
        if (shape == 2) {
            // Only the upper right quarter (and its radii) is covered.
            EXPECT_TRUE(canvas.Ink(18, 5));
            EXPECT_FALSE(canvas.Ink(8, 11));
        }
    }
}

TEST(CDCFills, FillsCoverExactlyTheHalfOpenRectangle)
{
    Canvas canvas(10, 8);
    CRect rc(1, 1, 5, 4);
    canvas.dc().FillSolidRect(&rc, kRed);
    // The fill's ink box equals the rectangle itself, so the right and bottom edges are left out.
    EXPECT_EQ(canvas.InkBox(), rc);
    EXPECT_EQ(canvas.dc().GetBkColor(), kRed); // FillSolidRect goes through the background colour

    Canvas framed(10, 8);
    CBrush black(kBlack);
    framed.dc().FrameRect(CRect(1, 1, 7, 6), &black);
    // FrameRect paints a one-pixel border with the brush: rows 1 and 5 and columns 1 and 6 of the
    // half-open rectangle (1, 1, 7, 6).
    EXPECT_EQ(framed.Row(1, 0, 8), ".######.");
    EXPECT_EQ(framed.Row(3, 0, 8), ".#....#.");
    EXPECT_EQ(framed.Row(6, 0, 8), "........");

    Canvas filled(10, 8);
    filled.dc().FillRect(CRect(2, 2, 4, 3), &black);
    EXPECT_EQ(filled.InkBox(), CRect(2, 2, 4, 3));
}

TEST(CDCFills, Draw3dRectAndInvertRect)
{
    Canvas canvas(10, 10);
    // Draw3dRect takes a position and a size, so the box spans columns 1 to 6 and rows 1 to 5,
    // with top and left in red and right and bottom in blue; the corner (6, 1) belongs to the blue
    // right edge.
    canvas.dc().Draw3dRect(1, 1, 6, 5, kRed, kBlue);
    EXPECT_EQ(canvas.dc().GetPixel(1, 1), kRed);
    EXPECT_EQ(canvas.dc().GetPixel(5, 1), kRed);
    EXPECT_EQ(canvas.dc().GetPixel(6, 1), kBlue);
    EXPECT_EQ(canvas.dc().GetPixel(1, 5), kBlue);
    EXPECT_EQ(canvas.dc().GetPixel(3, 3), kWhite);
    canvas.dc().InvertRect(CRect(3, 3, 4, 4));
    // Inverting white gives black.
    EXPECT_EQ(canvas.dc().GetPixel(3, 3), kBlack);
    canvas.dc().DrawFocusRect(CRect(0, 7, 4, 9));
    canvas.dc().DrawFocusRect(CRect(0, 7, 4, 9));
    EXPECT_EQ(canvas.Row(7, 0, 10), ".........."); // a second call removes it
}

TEST(CDCFills, FocusRectIsDottedAndASecondCallRestores)
{
    const struct {
        const char* name;
        COLORREF ground;
        RECT rc;
    } rows[] = {
        {"on white", kWhite, {1, 1, 9, 6}},
        {"on red", kRed, {1, 1, 9, 6}},
        {"one pixel high", kBlue, {0, 3, 8, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Canvas canvas(10, 8);
        canvas.dc().FillSolidRect(0, 0, 10, 8, row.ground);
        canvas.dc().DrawFocusRect(&row.rc);
        // Dotted: along the top edge every other pixel changes, inside nothing does.
        int changed = 0;
        for (int x = row.rc.left; x < row.rc.right; ++x) {
            bool dot = canvas.dc().GetPixel(x, row.rc.top) != row.ground;
            bool next = canvas.dc().GetPixel(x + 1, row.rc.top) != row.ground;
            // The next pixel is compared only while it still lies on the top edge, so the last
            // position checks nothing.
            if (x + 1 < row.rc.right) {
                EXPECT_NE(dot, next) << x;
            }
            changed += dot ? 1 : 0;
        }
        // Every other pixel of the top edge is dotted: 8 pixels wide gives 4 changed pixels.
        EXPECT_EQ(changed, (row.rc.right - row.rc.left) / 2);
        // A rectangle 2 pixels high or less has no interior to check.
        if (row.rc.bottom - row.rc.top > 2) {
            EXPECT_EQ(canvas.dc().GetPixel(row.rc.left + 2, row.rc.top + 2), row.ground);
        }
        canvas.dc().DrawFocusRect(&row.rc);
        // The focus rectangle inverts pixels, so a second call must restore every pixel of the
        // canvas.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(canvas.dc().GetPixel(x, y), row.ground) << x << "," << y;
    }
}

TEST(CDCFills, GradientFillShadesBetweenTheVertexColours)
{
    // Channels are 16-bit (value x 256); the far vertex's colour lies just past the rectangle.
    const struct {
        const char* name;
        DWORD mode;
        TRIVERTEX first, second;
        POINT probe;
        COLORREF expected;
    } rows[] = {
        {"horizontal, left edge", GRADIENT_FILL_RECT_H, {0, 0, 0, 0, 0xFF00, 0}, {10, 4, 0xFF00, 0, 0, 0}, {0, 2}, RGB(0, 0, 255)},
        {"horizontal, middle", GRADIENT_FILL_RECT_H, {0, 0, 0, 0, 0xFF00, 0}, {10, 4, 0xFF00, 0, 0, 0}, {5, 2}, RGB(127, 0, 127)},
        {"horizontal, last pixel", GRADIENT_FILL_RECT_H, {0, 0, 0, 0, 0xFF00, 0}, {10, 4, 0xFF00, 0, 0, 0}, {9, 0}, RGB(229, 0, 25)},
        {"horizontal, right edge left alone", GRADIENT_FILL_RECT_H, {0, 0, 0, 0, 0xFF00, 0}, {10, 4, 0xFF00, 0, 0, 0}, {10, 2}, kWhite},
        {"horizontal, below left alone", GRADIENT_FILL_RECT_H, {0, 0, 0, 0, 0xFF00, 0}, {10, 4, 0xFF00, 0, 0, 0}, {3, 4}, kWhite},
        {"vertical, top", GRADIENT_FILL_RECT_V, {2, 0, 0x6400, 0x6400, 0x6400, 0}, {8, 8, 0xC800, 0xC800, 0xC800, 0}, {4, 0}, RGB(100, 100, 100)},
        {"vertical, half way", GRADIENT_FILL_RECT_V, {2, 0, 0x6400, 0x6400, 0x6400, 0}, {8, 8, 0xC800, 0xC800, 0xC800, 0}, {7, 4}, RGB(150, 150, 150)},
        {"vertical, left of it left alone", GRADIENT_FILL_RECT_V, {2, 0, 0x6400, 0x6400, 0x6400, 0}, {8, 8, 0xC800, 0xC800, 0xC800, 0}, {1, 4}, kWhite},
        {"vertical, vertices named bottom first", GRADIENT_FILL_RECT_V, {8, 8, 0xC800, 0xC800, 0xC800, 0}, {2, 0, 0x6400, 0x6400, 0x6400, 0}, {4, 0}, RGB(100, 100, 100)},
        {"the low byte of a channel does not count", GRADIENT_FILL_RECT_V, {0, 0, 0x12FF, 0x34FF, 0x56FF, 0}, {4, 4, 0x12FF, 0x34FF, 0x56FF, 0}, {1, 3}, RGB(0x12, 0x34, 0x56)},
    };
    // The expected values truncate. At x = 9 of a width of 10, red is 0xFF00 * 9 / 10 = 58752,
    // whose high byte is 229, and blue is 0xFF00 / 10 = 6528, whose high byte is 25. Half way down
    // a height of 8, grey is 100 + 100 * 4 / 8 = 150.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Canvas canvas(12, 10);
        TRIVERTEX vertices[2] = {row.first, row.second};
        // GRADIENT_RECT names the upper-left and lower-right vertices by index into the vertex
        // array.
        GRADIENT_RECT rect{0, 1};
        ASSERT_TRUE(canvas.dc().GradientFill(vertices, 2, &rect, 1, row.mode));
        EXPECT_EQ(canvas.dc().GetPixel(row.probe.x, row.probe.y), row.expected);
    }
    Canvas canvas(4, 4);
    TRIVERTEX vertices[2] = {};
    GRADIENT_RECT outOfRange{0, 2};
    // A rectangle naming vertex index 2 among only 2 vertices is refused.
    EXPECT_FALSE(canvas.dc().GradientFill(vertices, 2, &outOfRange, 1, GRADIENT_FILL_RECT_H));
    GRADIENT_RECT rect{0, 1};
    // Triangle mode is refused even with valid indices.
    EXPECT_FALSE(canvas.dc().GradientFill(vertices, 2, &rect, 1, GRADIENT_FILL_TRIANGLE));
}

TEST(CDCClip, ClipPathCoversWhatTheShapeFills)
{
    const POINT triangle[] = {{2, 1}, {18, 6}, {2, 11}};
    const struct {
        const char* name;
        std::function<void(CDC&)> path;
        std::function<void(CDC&)> reference;
        int mode;
        RECT clipBefore = {};
    } rows[] = {
        {"rounded rectangle", [](CDC& dc) { dc.RoundRect(0, 0, 20, 12, 8, 8); },
         [](CDC& dc) { dc.RoundRect(0, 0, 20, 12, 8, 8); }, RGN_COPY},
        {"ellipse", [](CDC& dc) { dc.Ellipse(1, 1, 19, 11); }, [](CDC& dc) { dc.Ellipse(1, 1, 19, 11); }, RGN_COPY},
        {"rectangle", [](CDC& dc) { dc.Rectangle(3, 2, 15, 9); }, [](CDC& dc) { dc.Rectangle(3, 2, 15, 9); }, RGN_COPY},
        {"polygon", [&](CDC& dc) { dc.Polygon(triangle, 3); }, [&](CDC& dc) { dc.Polygon(triangle, 3); }, RGN_COPY},
        {"lines closed as a figure",
         [&](CDC& dc) {
             dc.MoveTo(triangle[0]);
             dc.LineTo(triangle[1]);
             dc.LineTo(triangle[2]);
             dc.CloseFigure();
         },
         [&](CDC& dc) { dc.Polygon(triangle, 3); }, RGN_COPY},
        {"and with the clip rectangle", [](CDC& dc) { dc.Rectangle(2, 2, 18, 10); },
         [](CDC& dc) { dc.Rectangle(2, 2, 11, 10); }, RGN_AND, {0, 0, 10, 12}},
        {"under a viewport origin",
         [](CDC& dc) {
             // Resetting the origin before the path is selected as the clip must not move the
             // shape already recorded.
             dc.SetViewportOrg(4, 2);
             dc.RoundRect(0, 0, 12, 8, 6, 6);
             dc.SetViewportOrg(0, 0);
         },
         [](CDC& dc) { dc.RoundRect(4, 2, 16, 10, 6, 6); }, RGN_COPY},
    };
    // Each row records a path, makes it the clip region and floods the canvas red, then compares
    // every pixel with the same shape filled red without a pen on a second canvas.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Canvas clipped(20, 12);
        ASSERT_TRUE(clipped.dc().BeginPath());
        clipped.dc().SelectStockObject(BLACK_BRUSH);
        row.path(clipped.dc());
        EXPECT_EQ(clipped.InkBox(), CRect()); // a path draws nothing
        ASSERT_TRUE(clipped.dc().EndPath());
        // Only the RGN_AND row sets a clip rectangle first, so its path is cut to columns 0 to 9.
        if (!IsRectEmpty(&row.clipBefore))
            clipped.dc().IntersectClipRect(&row.clipBefore);
        ASSERT_TRUE(clipped.dc().SelectClipPath(row.mode));
        EXPECT_FALSE(clipped.dc().SelectClipPath(row.mode)); // the path is used up
        clipped.dc().FillSolidRect(0, 0, 20, 12, kRed);
        clipped.dc().SelectClipRgn(nullptr); // pixels outside the clip read as invalid

        Canvas expected(20, 12);
        CBrush red(kRed);
        expected.dc().SelectStockObject(NULL_PEN);
        CBrush* old = expected.dc().SelectObject(&red);
        // The RGN_AND reference, Rectangle(2, 2, 11, 10) without a pen, fills columns 2 to 9: the
        // path rectangle cut at the clip's right edge 10. The viewport row's reference sits at (4,
        // 2), the origin in force when the path was recorded.
        row.reference(expected.dc());
        expected.dc().SelectObject(old);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(clipped.dc().GetPixel(x, y), expected.dc().GetPixel(x, y)) << x << "," << y;
    }
}

TEST(CDCClip, RoundedClipLeavesTheCornersUntouched)
{
    Canvas canvas(24, 16);
    canvas.dc().BeginPath();
    canvas.dc().RoundRect(0, 0, 24, 16, 8, 8);
    EXPECT_FALSE(canvas.dc().SelectClipPath(RGN_COPY)); // not closed yet
    canvas.dc().EndPath();
    ASSERT_TRUE(canvas.dc().SelectClipPath(RGN_COPY));
    canvas.dc().FillSolidRect(0, 0, 24, 16, kBlue);
    canvas.dc().SelectClipRgn(nullptr);
    // (0, 1) and (1, 0) lie in the rounded corner just as (0, 0) does, so none of them is painted.
    for (POINT corner : {POINT{0, 0}, POINT{23, 0}, POINT{0, 15}, POINT{23, 15}, POINT{0, 1}, POINT{1, 0}})
        EXPECT_EQ(canvas.dc().GetPixel(corner.x, corner.y), kWhite) << corner.x << "," << corner.y;
    EXPECT_EQ(canvas.dc().GetPixel(12, 0), kBlue);
    EXPECT_EQ(canvas.dc().GetPixel(0, 8), kBlue);
    EXPECT_EQ(canvas.dc().GetPixel(12, 8), kBlue);

    // Filling the path paints the same rounded shape.
    Canvas filled(24, 16);
    filled.dc().SelectStockObject(BLACK_BRUSH);
    filled.dc().BeginPath();
    filled.dc().RoundRect(0, 0, 24, 16, 8, 8);
    filled.dc().EndPath();
    ASSERT_TRUE(filled.dc().FillPath());
    EXPECT_FALSE(filled.Ink(0, 0));
    EXPECT_TRUE(filled.Ink(12, 8));
    // FillPath uses up the path, so a second call has nothing to fill.
    EXPECT_FALSE(filled.dc().FillPath());
}

TEST(CDCPixels, SetAndGetPixelWithOriginAndOutside)
{
    Canvas canvas(8, 8);
    EXPECT_EQ(canvas.dc().SetPixel(2, 3, kRed), kRed);
    EXPECT_EQ(canvas.dc().GetPixel(2, 3), kRed);
    // Coordinates outside the 8 by 8 bitmap read as CLR_INVALID.
    EXPECT_EQ(canvas.dc().GetPixel(8, 0), CLR_INVALID);
    EXPECT_EQ(canvas.dc().GetPixel(-1, 0), CLR_INVALID);

    canvas.dc().SetViewportOrg(4, 4);
    // With viewport origin (4, 4), logical (-2, -1) is device (2, 3), the red pixel, and logical
    // (1, 1) is device (5, 5).
    EXPECT_EQ(canvas.dc().GetPixel(-2, -1), kRed);
    canvas.dc().SetPixel(1, 1, kBlue);
    canvas.dc().SetViewportOrg(0, 0);
    EXPECT_EQ(canvas.dc().GetPixel(5, 5), kBlue);
    canvas.dc().SetWindowOrg(5, 5);
    // A window origin is subtracted instead, so logical (10, 10) under origin (5, 5) is device (5,
    // 5) again.
    EXPECT_EQ(canvas.dc().GetPixel(10, 10), kBlue);
}

TEST(CDCClip, IntersectAndExcludeClipRect)
{
    Canvas canvas(10, 4);
    canvas.dc().IntersectClipRect(2, 0, 8, 4);
    canvas.dc().ExcludeClipRect(4, 0, 5, 4);
    CRect box;
    // Columns 2 to 7 without column 4 form two pieces, so the region is complex while its bounding
    // box stays (2, 0, 8, 4).
    EXPECT_EQ(canvas.dc().GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(2, 0, 8, 4));
    canvas.dc().FillSolidRect(0, 0, 10, 4, kBlack);
    EXPECT_EQ(canvas.dc().GetPixel(0, 1), CLR_INVALID); // outside the clip region
    canvas.dc().SelectClipRgn(nullptr);
    EXPECT_EQ(canvas.Row(1, 0, 10), "..##.###..");
    canvas.dc().FillSolidRect(0, 0, 10, 4, kBlack);
    EXPECT_EQ(canvas.Row(1, 0, 10), "##########");
}

TEST(CDCState, SaveAndRestoreBringBackObjectsColoursAndOrigin)
{
    Canvas canvas(8, 8);
    CDC& dc = canvas.dc();
    CPen red(PS_SOLID, 1, kRed);
    dc.SetTextColor(kBlue);
    // SaveDC returns a positive level, and restoring that level later also discards every level
    // saved after it.
    int level = dc.SaveDC();
    EXPECT_GT(level, 0);
    CPen* before = dc.SelectObject(&red);
    dc.SetTextColor(kRed);
    dc.SetViewportOrg(3, 3);
    dc.IntersectClipRect(0, 0, 1, 1);
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    EXPECT_TRUE(dc.RestoreDC(level)); // both levels go
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc.GetCurrentPen(), before);
    dc.FillSolidRect(5, 5, 1, 1, kBlack);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack); // the clip went with the state
    // With both saved levels gone, neither the most recent level (-1) nor the first one can be
    // restored.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(level));
}

TEST(CDCObjects, SelectReturnsThePreviousObjectAndSurvivesDeletion)
{
    Canvas canvas(8, 8);
    CDC& dc = canvas.dc();
    CFont first, second;
    first.CreatePointFont(100, "Arial");
    second.CreatePointFont(200, "Arial");
    CFont* original = dc.SelectObject(&first);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(dc.SelectObject(&second), &first);
    EXPECT_EQ(dc.GetCurrentFont(), &second);
    CSize big = dc.GetTextExtent("Hello");
    // Deleting a selected font leaves the DC working with it until it is replaced.
    second.DeleteObject();
    EXPECT_EQ(dc.GetTextExtent("Hello"), big);
    // The font this call displaces has been deleted, so null is returned instead of a pointer to
    // it.
    EXPECT_EQ(dc.SelectObject(original), nullptr);
    EXPECT_EQ(dc.SelectObject(static_cast<CFont*>(nullptr)), nullptr);
    EXPECT_EQ(CFont::FromHandle(nullptr), nullptr);
}

TEST(CDCObjects, BitmapGoesIntoOneMemoryDCAtATime)
{
    CDC a, b;
    a.CreateCompatibleDC(nullptr);
    b.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&a, 4, 3));
    BITMAP bm;
    ASSERT_EQ(bitmap.GetBitmap(&bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    // A bitmap compatible with a memory DC has 32 bits per pixel.
    EXPECT_EQ(bm.bmBitsPixel, 32);
    CBitmap* old = a.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    // While a holds the bitmap, b cannot select it; once a selects its old bitmap back, b can.
    EXPECT_EQ(b.SelectObject(&bitmap), nullptr);
    a.SelectObject(old);
    EXPECT_NE(b.SelectObject(&bitmap), nullptr);
}

TEST(CDCBlit, BitBltAndStretchBltCopyPixels)
{
    Canvas src(4, 4);
    src.dc().FillSolidRect(0, 0, 2, 2, kRed);
    src.dc().FillSolidRect(2, 2, 2, 2, kBlue);
    Canvas dst(16, 16);
    ASSERT_TRUE(dst.dc().BitBlt(5, 5, 4, 4, &src.dc(), 0, 0, SRCCOPY));
    // The 4 by 4 source lands at (5, 5): its red corner at (5, 5), its blue pixel (3, 3) at (8,
    // 8), while (9, 9) lies past the copy.
    EXPECT_EQ(dst.dc().GetPixel(5, 5), kRed);
    EXPECT_EQ(dst.dc().GetPixel(8, 8), kBlue);
    EXPECT_EQ(dst.dc().GetPixel(9, 9), kWhite);
    ASSERT_TRUE(dst.dc().StretchBlt(0, 10, 8, 4, &src.dc(), 0, 0, 4, 4, SRCCOPY));
    // Stretching 4 columns to 8 doubles each source column: destination x 3 maps to source x 1
    // (red), and destination (4, 13) to source (2, 3) (blue).
    EXPECT_EQ(dst.dc().GetPixel(3, 10), kRed);
    EXPECT_EQ(dst.dc().GetPixel(4, 13), kBlue);
    // A mirrored copy: negative destination width.
    ASSERT_TRUE(dst.dc().StretchBlt(15, 0, -4, 4, &src.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dst.dc().GetPixel(15, 0), kRed);
    // Width -4 from x 15 covers columns 15 down to 12, so source (0, 0) lands at (15, 0) and
    // source (3, 3) at (12, 3).
    EXPECT_EQ(dst.dc().GetPixel(12, 3), kBlue);
    // The screen DC has no pixels to copy.
    CClientDC screen(nullptr);
    EXPECT_FALSE(dst.dc().BitBlt(0, 0, 2, 2, &screen, 0, 0, SRCCOPY));
}

TEST(CDCBlit, RasterOperationsAndTransparentBlt)
{
    Canvas src(2, 1);
    src.dc().SetPixel(0, 0, kBlack);
    Canvas dst(4, 1);
    dst.dc().FillSolidRect(0, 0, 4, 1, kRed);
    // The source's second pixel is still canvas white, so SRCAND turns red black under the black
    // pixel and keeps red under the white one. NOTSRCCOPY then writes the inverted source: white,
    // then black.
    dst.dc().BitBlt(0, 0, 2, 1, &src.dc(), 0, 0, SRCAND);
    EXPECT_EQ(dst.dc().GetPixel(0, 0), kBlack);
    EXPECT_EQ(dst.dc().GetPixel(1, 0), kRed);
    dst.dc().BitBlt(2, 0, 2, 1, &src.dc(), 0, 0, NOTSRCCOPY);
    EXPECT_EQ(dst.dc().GetPixel(2, 0), kWhite);
    EXPECT_EQ(dst.dc().GetPixel(3, 0), kBlack);
    dst.dc().PatBlt(0, 0, 1, 1, WHITENESS);
    EXPECT_EQ(dst.dc().GetPixel(0, 0), kWhite);

    Canvas keyed(4, 1);
    keyed.dc().FillSolidRect(0, 0, 4, 1, kBlue);
    Canvas masked(2, 1);
    masked.dc().SetPixel(0, 0, RGB(128, 0, 128));
    masked.dc().SetPixel(1, 0, kRed);
    // Source pixels equal to the key colour are skipped, so the blue background stays at x 0.
    keyed.dc().TransparentBlt(0, 0, 2, 1, &masked.dc(), 0, 0, 2, 1, RGB(128, 0, 128));
    EXPECT_EQ(keyed.dc().GetPixel(0, 0), kBlue);
    EXPECT_EQ(keyed.dc().GetPixel(1, 0), kRed);
}

TEST(CDCDevice, ResolutionFollowsTheScreenSettingAndTheCompatibleDC)
{
    for (int dpi : {96, 144}) {
        // ScreenDpi sets the resolution the screen DC reports, and a memory DC made compatible
        // with it must report the same.
        guitest::ScreenDpi screenDpi(dpi);
        CClientDC screen(nullptr);
        EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), dpi);
        EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), dpi);
        EXPECT_EQ(screen.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
        EXPECT_GT(screen.GetDeviceCaps(HORZRES), 0);
        // PHYSICALWIDTH reads 0 because this is a display, not a printer.
        EXPECT_EQ(screen.GetDeviceCaps(PHYSICALWIDTH), 0);
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
        EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSY), dpi);
        EXPECT_FALSE(memory.IsPrinting());
    }
}

TEST(CDCDevice, HandlesWrapAndStaleHandlesAreHarmless)
{
    HDC h = nullptr;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        h = dc.GetSafeHdc();
        EXPECT_EQ(CDC::FromHandle(h), &dc);
        // MM_TEXT is accepted and returned as the previous mode; MM_LOMETRIC is refused with 0.
        EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_TEXT);
        EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), 0);
    }
    // Once the CDC is destroyed, its former handle maps to no wrapper.
    EXPECT_EQ(CDC::FromHandle(h), nullptr);
    CDC detached;
    // A CDC without a handle fails these calls instead of drawing.
    EXPECT_EQ(detached.GetTextColor(), CLR_INVALID);
    EXPECT_FALSE(detached.LineTo(1, 1));
    EXPECT_FALSE(detached.DeleteDC());
}

TEST(CDCDevice, DrawingOnTheScreenDCIsIgnored)
{
    CClientDC screen(nullptr);
    screen.FillSolidRect(0, 0, 10, 10, kRed);
    // The screen DC reports success for drawing but keeps no pixels; text can still be measured on
    // it.
    EXPECT_TRUE(screen.Rectangle(0, 0, 5, 5));
    EXPECT_EQ(screen.GetPixel(1, 1), CLR_INVALID);
    EXPECT_GT(screen.GetTextExtent("x").cx, 0);
}

} // namespace

namespace {

// A memory DC over a bitmap of the depth, painted by the pattern.
class DepthCanvas {
public:
    // Creates a memory DC with a bitmap of bpp bits per pixel selected into it, then sets every
    // pixel from paint, so one pattern can be laid down at both 24 and 32 bits.
    DepthCanvas(int width, int height, UINT bpp, COLORREF (*paint)(int x, int y)) : m_width(width), m_height(height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateBitmap(width, height, 1, bpp, nullptr);
        m_old = m_dc.SelectObject(&m_bitmap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_dc.SetPixelV(x, y, paint(x, y));
    }
    // Selects the original bitmap back before the members are destroyed, so m_bitmap is no longer
    // selected when it is deleted.
    ~DepthCanvas() { m_dc.SelectObject(m_old); }
    CDC& dc() { return m_dc; }
    // Pixels are read row by row, so pixel (x, y) sits at index y * width + x.
    std::vector<COLORREF> Pixels() const
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                out.push_back(m_dc.GetPixel(x, y));
        return out;
    }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
    int m_width, m_height;
};

constexpr COLORREF kKey = RGB(128, 0, 128);

COLORREF SourcePattern(int x, int y)
{
    // The key colour falls wherever x + 2y is a multiple of 5, such as (0, 0), (5, 0) and (1, 2),
    // which puts transparent pixels in every row.
    if ((x + 2 * y) % 5 == 0)
        return kKey;
    return RGB(x * 20, 255 - y * 30, (x * y * 13) % 256);
}

// Neighbouring pixels differ, so any destination pixel a blit wrongly skips or covers shows up in
// the comparison.
COLORREF BackPattern(int x, int y) { return RGB(40 + x * 9, 90 + y * 11, (x + y) % 2 ? 200 : 30); }

} // namespace

// 24-bit sources take the general way (a copy of the rectangle, converted, then
// keyed); 32-bit ones the direct ones. Every blit must come out the same.
TEST(CDCBlit, BlitsFromEveryDepthGiveTheSamePixels)
{
    enum Kind { Copy, Transparent };
    struct Case {
        const char* name;
        Kind kind;
        int stretchMode;
        struct Box {
            int x, y, width, height;
        } dst, src;
    } cases[] = {
        {"keyed, whole source", Transparent, COLORONCOLOR, {3, 2, 12, 7}, {0, 0, 12, 7}},
        {"keyed, part of the source", Transparent, COLORONCOLOR, {0, 0, 5, 4}, {4, 2, 5, 4}},
        {"keyed, stretched smoothly", Transparent, HALFTONE, {1, 1, 19, 11}, {0, 0, 12, 7}},
        {"keyed, shrunk smoothly", Transparent, HALFTONE, {2, 3, 7, 4}, {0, 0, 12, 7}},
        {"keyed, source partly outside", Transparent, COLORONCOLOR, {0, 0, 8, 8}, {6, 3, 8, 8}},
        {"copy, whole source stretched smoothly", Copy, HALFTONE, {0, 0, 17, 10}, {0, 0, 12, 7}},
        {"copy, whole source shrunk smoothly", Copy, HALFTONE, {4, 1, 8, 5}, {0, 0, 12, 7}},
        {"copy, whole source as it is", Copy, COLORONCOLOR, {5, 4, 12, 7}, {0, 0, 12, 7}},
        {"copy, part stretched smoothly", Copy, HALFTONE, {0, 0, 13, 9}, {2, 1, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<COLORREF> results[2];
        const UINT depths[2] = {24, 32};
        // The same blit runs once from a 24-bit and once from a 32-bit source onto identical
        // 32-bit destinations, and the whole destinations are compared.
        for (int i = 0; i < 2; ++i) {
            DepthCanvas src(12, 7, depths[i], SourcePattern);
            DepthCanvas dst(20, 12, 32, BackPattern);
            // COLORONCOLOR picks the nearest pixel, while HALFTONE blends pixels when the blit is
            // stretched or shrunk.
            dst.dc().SetStretchBltMode(c.stretchMode);
            if (c.kind == Transparent)
                ASSERT_TRUE(dst.dc().TransparentBlt(c.dst.x, c.dst.y, c.dst.width, c.dst.height, &src.dc(), c.src.x,
                                                    c.src.y, c.src.width, c.src.height, kKey));
            else
                ASSERT_TRUE(dst.dc().StretchBlt(c.dst.x, c.dst.y, c.dst.width, c.dst.height, &src.dc(), c.src.x,
                                                c.src.y, c.src.width, c.src.height, SRCCOPY));
            results[i] = dst.Pixels();
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

// A blit within one bitmap reads the pixels as they were before it.
TEST(CDCBlit, BlitOntoItselfReadsTheFormerPixels)
{
    for (UINT bpp : {24u, 32u}) {
        SCOPED_TRACE(bpp);
        DepthCanvas canvas(12, 7, bpp, SourcePattern);
        const std::vector<COLORREF> before = canvas.Pixels();
        canvas.dc().SetStretchBltMode(HALFTONE);
        // Shifting by (2, 1) makes source and destination overlap. Destination (2, 1) must get
        // source (0, 0), and destination (11, 6) must get source (9, 5), index 5 * 12 + 9, not
        // pixels the copy has already overwritten.
        ASSERT_TRUE(canvas.dc().StretchBlt(2, 1, 12, 7, &canvas.dc(), 0, 0, 12, 7, SRCCOPY));
        EXPECT_EQ(canvas.dc().GetPixel(2, 1), before[0]);
        EXPECT_EQ(canvas.dc().GetPixel(11, 6), before[5 * 12 + 9]);
    }
}

/*
 * Checks the device context against the GDI rules that drawing code relies on. The rules covered
 * are lines that stop short of their end point, half-open rectangles, pen and brush selection,
 * fills, pixel access through the viewport and window origins, clipping, saved states, object
 * selection, blits and device capabilities. Most tests draw on a guitest::Canvas, a memory DC
 * holding a white bitmap, and read the result back pixel by pixel. "Ink" means any pixel that is
 * no longer white. Row, Column and InkBox turn the pixels into strings or a bounding box, so the
 * expected shape can be read in the assertion.
 */
#include "GuiTestSupport.h"

#include "platform/gui/CDC.h"

using guitest::Canvas;

namespace {

// Exact colours compared with GetPixel; white is the canvas background, so a white pixel never
// counts as ink.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(CDCLines, LineToLeavesOutItsEndPoint)
{
    // Each case gives the start and end point, the first and last pixel that must be drawn, and
    // the end pixel itself, which must stay white.
    struct Case {
        POINT from, to;
        POINT firstInk, lastInk, notInk;
    };
    // In the "right" case the line from (2,5) to (10,5) inks x = 2..9 and leaves (10,5) blank. The
    // diagonal to (12,8) likewise ends at (11,7).
    const Case cases[] = {
        {{2, 5}, {10, 5}, {2, 5}, {9, 5}, {10, 5}},   // right
        {{10, 7}, {2, 7}, {10, 7}, {3, 7}, {2, 7}},   // left
        {{4, 2}, {4, 12}, {4, 2}, {4, 11}, {4, 12}},  // down
        {{6, 2}, {12, 8}, {6, 2}, {11, 7}, {12, 8}},  // diagonal
    };
    for (const Case& c : cases) {
        // A fresh canvas per case, so ink left by an earlier line cannot satisfy a later check.
        Canvas canvas(16, 16);
        canvas.dc().MoveTo(c.from.x, c.from.y);
        ASSERT_TRUE(canvas.dc().LineTo(c.to.x, c.to.y));
        EXPECT_TRUE(canvas.Ink(c.firstInk.x, c.firstInk.y)) << c.from.x << "," << c.from.y;
        EXPECT_TRUE(canvas.Ink(c.lastInk.x, c.lastInk.y)) << c.to.x << "," << c.to.y;
        EXPECT_FALSE(canvas.Ink(c.notInk.x, c.notInk.y)) << c.to.x << "," << c.to.y;
        // The current position still moves to the undrawn end point, so a following LineTo would
        // continue from there.
        EXPECT_EQ(canvas.dc().GetCurrentPosition(), CPoint(c.to));
    }
}

TEST(CDCLines, PenColourAndNullPen)
{
    Canvas canvas(10, 4);
    CPen red(PS_SOLID, 1, kRed);
    // A new DC already has a pen selected, so the previous pen returned here is not null and can
    // be put back at the end.
    CPen* old = canvas.dc().SelectObject(&red);
    ASSERT_NE(old, nullptr);
    canvas.dc().MoveTo(0, 1);
    canvas.dc().LineTo(5, 1);
    EXPECT_EQ(canvas.dc().GetPixel(3, 1), kRed);
    // With NULL_PEN the line draws nothing at all, so the whole row stays white.
    canvas.dc().SelectStockObject(NULL_PEN);
    canvas.dc().MoveTo(0, 2);
    canvas.dc().LineTo(5, 2);
    EXPECT_EQ(canvas.Row(2, 0, 10), "..........");
    // The old pen goes back before the local red pen is destroyed.
    canvas.dc().SelectObject(old);
}

TEST(CDCShapes, RectangleIsHalfOpenWithPenOutlineAndBrushInside)
{
    Canvas canvas(12, 10);
    CBrush blue(kBlue);
    CBrush* oldBrush = canvas.dc().SelectObject(&blue);
    // With the default black pen, the outline covers x = 2..7 and y = 1..5. Right and bottom (x =
    // 8, y = 6) are left out.
    canvas.dc().Rectangle(2, 1, 8, 6);
    EXPECT_EQ(canvas.Row(1, 0, 10), "..######..");
    EXPECT_EQ(canvas.Row(5, 0, 10), "..######..");
    EXPECT_EQ(canvas.Row(6, 0, 10), "..........");
    // Column x = 2 over y = 0..7 is inked only from y = 1 to y = 5.
    EXPECT_EQ(canvas.Column(2, 0, 8), ".#####..");
    EXPECT_EQ(canvas.dc().GetPixel(2, 1), kBlack);
    EXPECT_EQ(canvas.dc().GetPixel(7, 5), kBlack);
    // The interior gets the selected blue brush, while both corners above carry the black pen.
    EXPECT_EQ(canvas.dc().GetPixel(4, 3), kBlue);
    canvas.dc().SelectObject(oldBrush);
}

TEST(CDCShapes, RectangleWithoutPenIsOnePixelSmaller)
{
    Canvas canvas(12, 10);
    canvas.dc().SelectStockObject(NULL_PEN);
    canvas.dc().SelectStockObject(BLACK_BRUSH);
    // Without a pen only the brush fill is drawn, and it ends one pixel earlier on the right and
    // bottom: (2,1)-(7,5) instead of (2,1)-(8,6).
    canvas.dc().Rectangle(2, 1, 8, 6);
    EXPECT_EQ(canvas.InkBox(), CRect(2, 1, 7, 5));
}

TEST(CDCShapes, EllipseRoundRectAndPieStayInsideTheirRectangle)
{
    const RECT box{3, 2, 23, 14};
    // Shape 0 is an ellipse, 1 a rounded rectangle with a 6 x 6 corner ellipse, 2 a pie.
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
        // InkBox is half-open like the shape's rectangle, so the right and bottom edges may equal
        // the box but never exceed it.
        EXPECT_GE(ink.left, box.left) << shape;
        EXPECT_GE(ink.top, box.top) << shape;
        EXPECT_LE(ink.right, box.right) << shape;
        EXPECT_LE(ink.bottom, box.bottom) << shape;
        // The box centre is (13,8). The radials end at the middle of the right edge (23,8) and of
        // the top edge (13,2), and the pie runs counterclockwise from the first to the second.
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
    // InkBox is half-open, so the fill of (1,1,5,4) compares equal to rc itself.
    EXPECT_EQ(canvas.InkBox(), rc);
    EXPECT_EQ(canvas.dc().GetBkColor(), kRed); // FillSolidRect goes through the background colour

    Canvas framed(10, 8);
    CBrush black(kBlack);
    // FrameRect draws a one-pixel border with the brush. Row 1 is full from x = 1 to 6, row 3
    // shows only x = 1 and 6, and y = 6 stays outside.
    framed.dc().FrameRect(CRect(1, 1, 7, 6), &black);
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
    // The arguments are origin and size, so the frame covers x = 1..6 and y = 1..5. The top and
    // left edges use the first colour, the right and bottom edges the second.
    canvas.dc().Draw3dRect(1, 1, 6, 5, kRed, kBlue);
    EXPECT_EQ(canvas.dc().GetPixel(1, 1), kRed);
    EXPECT_EQ(canvas.dc().GetPixel(5, 1), kRed);
    // The right edge (x = 6) owns the top-right corner, and the bottom edge starts at x = 1, which
    // is why (6,1) and (1,5) are blue.
    EXPECT_EQ(canvas.dc().GetPixel(6, 1), kBlue);
    EXPECT_EQ(canvas.dc().GetPixel(1, 5), kBlue);
    EXPECT_EQ(canvas.dc().GetPixel(3, 3), kWhite);
    // Inverting a white pixel gives black.
    canvas.dc().InvertRect(CRect(3, 3, 4, 4));
    EXPECT_EQ(canvas.dc().GetPixel(3, 3), kBlack);
    // The focus rectangle is drawn by inverting, so drawing it twice restores the original pixels.
    canvas.dc().DrawFocusRect(CRect(0, 7, 4, 9));
    canvas.dc().DrawFocusRect(CRect(0, 7, 4, 9));
    EXPECT_EQ(canvas.Row(7, 0, 10), ".........."); // a second call removes it
}

TEST(CDCPixels, SetAndGetPixelWithOriginAndOutside)
{
    Canvas canvas(8, 8);
    // SetPixel returns the colour actually set; on the 32-bit canvas that is the exact colour
    // asked for.
    EXPECT_EQ(canvas.dc().SetPixel(2, 3, kRed), kRed);
    EXPECT_EQ(canvas.dc().GetPixel(2, 3), kRed);
    // The canvas is 8 pixels wide, so x = 8 is already outside and reads as CLR_INVALID, like x =
    // -1.
    EXPECT_EQ(canvas.dc().GetPixel(8, 0), CLR_INVALID);
    EXPECT_EQ(canvas.dc().GetPixel(-1, 0), CLR_INVALID);

    // The viewport origin (4,4) maps logical (-2,-1) to device (2,3), where the red pixel is.
    canvas.dc().SetViewportOrg(4, 4);
    EXPECT_EQ(canvas.dc().GetPixel(-2, -1), kRed);
    // Logical (1,1) lands on device (5,5), which is read back below after the origin is reset.
    canvas.dc().SetPixel(1, 1, kBlue);
    canvas.dc().SetViewportOrg(0, 0);
    EXPECT_EQ(canvas.dc().GetPixel(5, 5), kBlue);
    // A window origin of (5,5) shifts the other way: logical (10,10) reaches device (5,5).
    canvas.dc().SetWindowOrg(5, 5);
    EXPECT_EQ(canvas.dc().GetPixel(10, 10), kBlue);
}

TEST(CDCClip, IntersectAndExcludeClipRect)
{
    Canvas canvas(10, 4);
    // The clip becomes x = 2..7 with column 4 cut out. That gives two pieces, hence COMPLEXREGION,
    // and a clip box that is their bounding rectangle.
    canvas.dc().IntersectClipRect(2, 0, 8, 4);
    canvas.dc().ExcludeClipRect(4, 0, 5, 4);
    CRect box;
    EXPECT_EQ(canvas.dc().GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(2, 0, 8, 4));
    canvas.dc().FillSolidRect(0, 0, 10, 4, kBlack);
    // Reading outside the clip region gives CLR_INVALID as well.
    EXPECT_EQ(canvas.dc().GetPixel(0, 1), CLR_INVALID); // outside the clip region
    canvas.dc().SelectClipRgn(nullptr);
    // After the clip is removed, the first fill shows only where it was allowed: x = 2, 3 and
    // 5..7.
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
    // SaveDC returns a positive level, which RestoreDC takes later.
    int level = dc.SaveDC();
    EXPECT_GT(level, 0);
    CPen* before = dc.SelectObject(&red);
    dc.SetTextColor(kRed);
    dc.SetViewportOrg(3, 3);
    dc.IntersectClipRect(0, 0, 1, 1);
    // A second, nested save above the first one.
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    EXPECT_TRUE(dc.RestoreDC(level)); // both levels go
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    // OPAQUE is the background mode that was in force before the nested save.
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc.GetCurrentPen(), before);
    // A one-pixel clip was set after the first save. The fill reaching (5,5) shows it was removed
    // together with the rest of the state.
    dc.FillSolidRect(5, 5, 1, 1, kBlack);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack); // the clip went with the state
    // After both saved states are gone, there is nothing for -1 (the latest state) to restore, and
    // the used level cannot be restored twice.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(level));
}

TEST(CDCObjects, SelectReturnsThePreviousObjectAndSurvivesDeletion)
{
    Canvas canvas(8, 8);
    CDC& dc = canvas.dc();
    CFont first, second;
    // Point sizes are in tenths of a point, so these are 10 and 20 point fonts.
    first.CreatePointFont(100, "Arial");
    second.CreatePointFont(200, "Arial");
    CFont* original = dc.SelectObject(&first);
    ASSERT_NE(original, nullptr);
    // Each SelectObject returns the font it replaces.
    EXPECT_EQ(dc.SelectObject(&second), &first);
    EXPECT_EQ(dc.GetCurrentFont(), &second);
    CSize big = dc.GetTextExtent("Hello");
    // Deleting a selected font leaves the DC working with it until it is replaced.
    second.DeleteObject();
    EXPECT_EQ(dc.GetTextExtent("Hello"), big);
    // The font being replaced was deleted while selected, so no previous object comes back.
    EXPECT_EQ(dc.SelectObject(original), nullptr);
    // Selecting a null font fails and returns nullptr as well.
    EXPECT_EQ(dc.SelectObject(static_cast<CFont*>(nullptr)), nullptr);
    EXPECT_EQ(CFont::FromHandle(nullptr), nullptr);
}

TEST(CDCObjects, BitmapGoesIntoOneMemoryDCAtATime)
{
    CDC a, b;
    // Two memory DCs compatible with the screen; neither has a window.
    a.CreateCompatibleDC(nullptr);
    b.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&a, 4, 3));
    BITMAP bm;
    // GetBitmap returns the number of bytes it filled in, here the whole BITMAP structure.
    ASSERT_EQ(bitmap.GetBitmap(&bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    CBitmap* old = a.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    // While a holds the bitmap, b cannot select it.
    EXPECT_EQ(b.SelectObject(&bitmap), nullptr);
    a.SelectObject(old);
    // Once a has put its old bitmap back, b can take this one.
    EXPECT_NE(b.SelectObject(&bitmap), nullptr);
}

TEST(CDCBlit, BitBltAndStretchBltCopyPixels)
{
    Canvas src(4, 4);
    // The source has a red top-left quarter and a blue bottom-right quarter on white.
    src.dc().FillSolidRect(0, 0, 2, 2, kRed);
    src.dc().FillSolidRect(2, 2, 2, 2, kBlue);
    Canvas dst(16, 16);
    // Copying the 4 x 4 source to (5,5) puts red at (5,5) and blue at (8,8). (9,9) lies just past
    // the copy.
    ASSERT_TRUE(dst.dc().BitBlt(5, 5, 4, 4, &src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.dc().GetPixel(5, 5), kRed);
    EXPECT_EQ(dst.dc().GetPixel(8, 8), kBlue);
    EXPECT_EQ(dst.dc().GetPixel(9, 9), kWhite);
    // The 4 x 4 source is stretched to 8 x 4: each source column becomes two. So x = 3 still maps
    // to source x = 1 (red), and (4,13) maps to source (2,3) (blue).
    ASSERT_TRUE(dst.dc().StretchBlt(0, 10, 8, 4, &src.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dst.dc().GetPixel(3, 10), kRed);
    EXPECT_EQ(dst.dc().GetPixel(4, 13), kBlue);
    // A mirrored copy: negative destination width.
    ASSERT_TRUE(dst.dc().StretchBlt(15, 0, -4, 4, &src.dc(), 0, 0, 4, 4, SRCCOPY));
    // Mirrored, source column 0 lands on x = 15 and source column 3 on x = 12.
    EXPECT_EQ(dst.dc().GetPixel(15, 0), kRed);
    EXPECT_EQ(dst.dc().GetPixel(12, 3), kBlue);
    // The screen DC has no pixels to copy.
    CClientDC screen(nullptr);
    EXPECT_FALSE(dst.dc().BitBlt(0, 0, 2, 2, &screen, 0, 0, SRCCOPY));
}

TEST(CDCBlit, RasterOperationsAndTransparentBlt)
{
    Canvas src(2, 1);
    // Source pixel 0 is black and pixel 1 stays white.
    src.dc().SetPixel(0, 0, kBlack);
    Canvas dst(4, 1);
    dst.dc().FillSolidRect(0, 0, 4, 1, kRed);
    // SRCAND keeps the destination where the source is white and blacks it out where the source is
    // black.
    dst.dc().BitBlt(0, 0, 2, 1, &src.dc(), 0, 0, SRCAND);
    EXPECT_EQ(dst.dc().GetPixel(0, 0), kBlack);
    EXPECT_EQ(dst.dc().GetPixel(1, 0), kRed);
    // NOTSRCCOPY writes the inverted source: black becomes white, white becomes black.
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
    // Source pixels in the key colour are skipped, so the blue underneath stays; the red pixel is
    // copied.
    keyed.dc().TransparentBlt(0, 0, 2, 1, &masked.dc(), 0, 0, 2, 1, RGB(128, 0, 128));
    EXPECT_EQ(keyed.dc().GetPixel(0, 0), kBlue);
    EXPECT_EQ(keyed.dc().GetPixel(1, 0), kRed);
}

TEST(CDCDevice, ResolutionFollowsTheScreenSettingAndTheCompatibleDC)
{
    for (int dpi : {96, 144}) {
        // The override lasts until screenDpi goes out of scope at the end of each pass.
        guitest::ScreenDpi screenDpi(dpi);
        CClientDC screen(nullptr);
        EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), dpi);
        EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), dpi);
        EXPECT_EQ(screen.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
        EXPECT_GT(screen.GetDeviceCaps(HORZRES), 0);
        // The display reports no physical page width.
        EXPECT_EQ(screen.GetDeviceCaps(PHYSICALWIDTH), 0);
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
        // A DC made compatible with the screen takes over the screen's resolution.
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
        // While the DC lives, its handle maps back to this same wrapper.
        EXPECT_EQ(CDC::FromHandle(h), &dc);
        // SetMapMode returns the previous mode. The 0 for MM_LOMETRIC reports that the mode is
        // refused.
        EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_TEXT);
        EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), 0);
    }
    // After the wrapper is destroyed, its old handle no longer maps to anything.
    EXPECT_EQ(CDC::FromHandle(h), nullptr);
    CDC detached;
    // A DC that was never created answers with failure values instead of drawing.
    EXPECT_EQ(detached.GetTextColor(), CLR_INVALID);
    EXPECT_FALSE(detached.LineTo(1, 1));
    EXPECT_FALSE(detached.DeleteDC());
}

TEST(CDCDevice, DrawingOnTheScreenDCIsIgnored)
{
    CClientDC screen(nullptr);
    // The screen DC accepts drawing calls and reports success, but keeps no pixels. Text
    // measurement still works.
    screen.FillSolidRect(0, 0, 10, 10, kRed);
    EXPECT_TRUE(screen.Rectangle(0, 0, 5, 5));
    EXPECT_EQ(screen.GetPixel(1, 1), CLR_INVALID);
    EXPECT_GT(screen.GetTextExtent("x").cx, 0);
}

} // namespace

/*
 * Exercises font creation and measurement on screen device contexts. Face names resolve to
 * metric-compatible families, point sizes become negative LOGFONT heights scaled by the DC's
 * resolution, and the metrics and extents of a selected font are checked against known em
 * proportions. Each measuring test selects a font into a CClientDC, reads values, then selects the
 * previous font back before either object goes away. The last test covers stock objects, null and
 * malformed input, and a handle used after deletion.
 */
#include "platform/gui/GuiTestSupport.h"

#include "platform/gui/painting/Fonts.h"

#include <cstring>

namespace {

TEST(CFontFaces, WindowsFacesResolveToTheMetricCompatibleFonts)
{
    const struct {
        const char* face;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Platform::GetResolvedFontFamily(c.face).GetString(), c.family) << c.face;
}

TEST(CFontPointSize, HeightFollowsTheResolutionOfTheDC)
{
    // Expected heights are the point size in pixels, negated: tenths × dpi / 720 rounded to
    // nearest. For example, 80 at 96 dpi is 10.67, giving -11, and 90 at 120 dpi is exactly 15.
    // The minus sign asks for a character (em) height rather than a cell height.
    const struct {
        int dpi;
        int tenths;
        LONG height;
    } cases[] = {
        {96, 100, -13}, {96, 90, -12}, {96, 80, -11}, {144, 100, -20}, {144, 90, -18}, {120, 90, -15},
    };
    for (const auto& c : cases) {
        // Constructed per row, so the resolution it takes applies only while this iteration's
        // fonts are created.
        guitest::ScreenDpi dpi(c.dpi);
        // Screen DC when none is given, and a DC of that resolution given explicitly.
        CFont implicit, explicitDc;
        ASSERT_TRUE(implicit.CreatePointFont(c.tenths, "Arial"));
        CClientDC screen(nullptr);
        ASSERT_TRUE(explicitDc.CreatePointFont(c.tenths, "Arial", &screen));
        LOGFONT a, b;
        // GetLogFont returns the number of bytes it wrote, which must be the whole structure.
        ASSERT_EQ(implicit.GetLogFont(&a), static_cast<int>(sizeof(LOGFONT)));
        explicitDc.GetLogFont(&b);
        EXPECT_EQ(a.lfHeight, c.height) << c.dpi << " " << c.tenths;
        EXPECT_EQ(b.lfHeight, c.height) << c.dpi << " " << c.tenths;
        EXPECT_STREQ(a.lfFaceName, "Arial");
        EXPECT_EQ(a.lfCharSet, DEFAULT_CHARSET);
    }
}

TEST(CFontMetrics, ArialTenPointOnTheScreen)
{
    guitest::ScreenDpi dpi(96);
    CClientDC dc(nullptr);
    CFont font;
    font.CreatePointFont(100, "Arial");
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // Arial's (and Liberation Sans') ascent is 0.905 em and descent 0.212 em of the 13-pixel em.
    EXPECT_GE(tm.tmAscent, 12);
    EXPECT_LE(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The -13 height means a 13-pixel em, so anything the cell holds beyond it counts as internal
    // leading.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 13);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    // The classic weighted average width of Arial is 0.441 em.
    EXPECT_GE(tm.tmAveCharWidth, 5);
    EXPECT_LE(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmPitchAndFamily & 1, 1); // variable pitch

    // "A" is 0.667 em wide: 8.7 pixels.
    CSize a = dc.GetTextExtent("A");
    EXPECT_GE(a.cx, 8);
    EXPECT_LE(a.cx, 9);
    EXPECT_EQ(a.cy, tm.tmHeight);
    // Wide and narrow glyphs must differ sharply, which a fixed-pitch substitute would not do.
    EXPECT_GT(dc.GetTextExtent("WWWW").cx, 2 * dc.GetTextExtent("iiii").cx);
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
    // The count form measures only the first five characters, so it must equal the extent of the
    // five-character string.
    EXPECT_EQ(dc.GetTextExtent(CString("Hello")), dc.GetTextExtent("Hello world", 5));
    dc.SelectObject(old);
}

TEST(CFontMetrics, ExtentScalesWithSizeAndBoldIsWider)
{
    guitest::ScreenDpi dpi(96);
    CClientDC dc(nullptr);
    const char* text = "The quick brown fox jumps over the lazy dog";
    CFont small, large, bold;
    small.CreatePointFont(100, "Arial");
    large.CreatePointFont(200, "Arial");
    LOGFONT lf;
    small.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    // The bold font copies the small font's LOGFONT with only the weight changed, so any width
    // difference comes from weight alone.
    bold.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&small);
    int w10 = dc.GetTextExtent(text).cx;
    dc.SelectObject(&large);
    int w20 = dc.GetTextExtent(text).cx;
    dc.SelectObject(&bold);
    int wBold = dc.GetTextExtent(text).cx;
    TEXTMETRIC tm;
    // Metrics are read while the bold font is still selected, before the old font goes back.
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // Hinting rounds each advance, so allow a few percent.
    EXPECT_NEAR(w20, 2 * w10, w10 / 10);
    EXPECT_GT(wBold, w10);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

TEST(CFontMetrics, PositiveHeightIsTheCellHeight)
{
    CClientDC dc(nullptr);
    CFont font;
    LOGFONT lf;
    // A positive height asks for the cell height (ascent plus descent). The em is therefore
    // smaller than 20 and internal leading is positive.
    lf.lfHeight = 20;
    std::strcpy(lf.lfFaceName, "Arial");
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    EXPECT_GT(tm.tmInternalLeading, 0);
}

TEST(CFontMetrics, CharWidthsAndFitAgreeWithTheExtent)
{
    CClientDC dc(nullptr);
    CFont font;
    font.CreatePointFont(100, "Courier New");
    CFont* old = dc.SelectObject(&font);
    int widths[3] = {};
    ASSERT_TRUE(dc.GetCharWidth('a', 'c', widths));
    EXPECT_EQ(widths[0], widths[2]); // fixed pitch
    int fit = 0;
    int dx[6] = {};
    // Capping the extent at three character widths must fit exactly three characters. The dx array
    // receives cumulative positions, so its last entry is the width of the whole string.
    ASSERT_TRUE(dc.GetTextExtentExPoint("abcdef", 6, widths[0] * 3, &fit, dx, nullptr));
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(dx[5], dc.GetTextExtent("abcdef").cx);
    CString face;
    dc.GetTextFace(face);
    // The reported face is the requested name, not the resolved family seen in the first test.
    EXPECT_STREQ(face.GetString(), "Courier New");
    dc.SelectObject(old);
}

TEST(CFontObjects, StockFontsAndBadInput)
{
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    EXPECT_EQ(GetStockObject(999), nullptr);
    // Deleting a stock object reports success, yet the object stays usable, as the next check
    // shows.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
    CFont font;
    EXPECT_FALSE(font.CreateFontIndirect(nullptr));
    EXPECT_FALSE(font.GetLogFont(nullptr));
    LOGFONT lf;
    // A face name that fills the array with no terminator, combined with an absurd height, must
    // still yield a font that can measure text.
    std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName); // no terminating zero
    lf.lfHeight = -1000000;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CClientDC dc(nullptr);
    CFont* old = dc.SelectObject(&font);
    EXPECT_GT(dc.GetTextExtent("x").cx, 0);
    dc.SelectObject(old);
    // The handle is copied before deletion so the test can later check that it no longer names any
    // object.
    HGDIOBJ h = font.m_hObject;
    EXPECT_TRUE(font.DeleteObject());
    EXPECT_FALSE(DeleteObject(h));
    EXPECT_EQ(GetObjectType(h), 0u);
}

} // namespace

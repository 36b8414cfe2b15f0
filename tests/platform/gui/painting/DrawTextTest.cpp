/*
 * Checks how the device-context wrapper measures and draws text, on a 200x100 Canvas at 96 dpi.
 * SetUp selects a 10-point Arial font, reads its TEXTMETRIC and keeps the previous font, which
 * TearDown selects back. Measuring tests pass DT_CALCRECT and compare the returned height and the
 * rectangle with tmHeight and with Width, which uses GetTextExtent on the same dc. Drawing tests
 * fill the canvas white, draw with a transparent background and check the box that Canvas::InkBox
 * returns. Tests that make their own font or canvas select the font only around their own drawing.
 */
#include "platform/gui/GuiTestSupport.h"

#include "platform/gui/kernel/QtBridge_p.h"

#include <QFontMetrics>

#include <cstring>
#include <string>
#include <vector>

using guitest::Canvas;

namespace {

class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_font.CreatePointFont(100, "Arial");
        // The previous font is kept so TearDown can select it back before m_font is destroyed.
        m_old = m_canvas.dc().SelectObject(&m_font);
        // Read after the selection, so tmHeight and tmAveCharWidth describe m_font.
        m_canvas.dc().GetTextMetrics(&m_tm);
    }
    void TearDown() override { m_canvas.dc().SelectObject(m_old); }
    // Expected widths are built from this extent rather than fixed pixel counts, so the cases hold
    // for whatever size the font turns out to have.
    int Width(const char* s) { return m_canvas.dc().GetTextExtent(s).cx; }
    CDC& dc() { return m_canvas.dc(); }

    // Declared before m_canvas, so it is constructed first and destroyed last, because members are
    // built in declaration order.
    guitest::ScreenDpi m_dpi{96};
    Canvas m_canvas{200, 100};
    CFont m_font;
    CFont* m_old = nullptr;
    TEXTMETRIC m_tm{};
};

TEST_F(DrawTextTest, CalcRectMeasuresLinesAndWidestLine)
{
    struct Case {
        const char* text;
        UINT format;
        const char* widthOf; // rectangle width: the extent of this text plus one (null: 1000)
        int lines;
        const char* widest; // the widest line
    };
    // Example: "one two three" in the width of "one two" plus one leaves no room for "three", so
    // it wraps to 2 lines and the widest is "one two". With DT_EDITCONTROL ten a's in the width of
    // "aaaa" split into 4, 4 and 2, giving 3 lines. A trailing newline adds no line, and
    // DT_SINGLELINE joins "a\nbb" into "abb".
    const Case cases[] = {
        {"Hello", DT_SINGLELINE, nullptr, 1, "Hello"},
        {"one two three", DT_SINGLELINE | DT_WORDBREAK, "one", 1, "one two three"},
        {"one two three", DT_WORDBREAK, "one two", 2, "one two"},
        {"one two three", DT_WORDBREAK, "one two three", 1, "one two three"},
        {"one two three", DT_WORDBREAK, "o", 3, "three"},           // words stand alone
        {"one  one", DT_WORDBREAK, "one", 2, "one"},                // spaces at a break go
        {"abcdefghij", DT_WORDBREAK, "abc", 1, "abcdefghij"},       // a long word is not split
        {"aaaaaaaaaa", DT_WORDBREAK | DT_EDITCONTROL, "aaaa", 3, "aaaa"},
        {"a\nbb", 0, nullptr, 2, "bb"},
        {"a\r\nbb", 0, nullptr, 2, "bb"},
        {"a\rbb\n", 0, nullptr, 2, "bb"},
        {"a\n\nbb", 0, nullptr, 3, "bb"},
        {"a\nbb", DT_SINGLELINE, nullptr, 1, "abb"},
        {"&File", DT_SINGLELINE, nullptr, 1, "File"},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, nullptr, 1, "&File"},
        {"A && B", DT_SINGLELINE, nullptr, 1, "A & B"},
        {"one two\nthree four", DT_WORDBREAK, "three", 4, "three"},
    };
    for (const Case& c : cases) {
        // The +1 lets the named text just fit on one line. A width of 1000 is wide enough for
        // every case without a named text.
        int w = c.widthOf != nullptr ? Width(c.widthOf) + 1 : 1000;
        // The rectangle is only 5 pixels tall, so a matching height shows that DT_CALCRECT sets
        // the bottom itself rather than keeping it.
        CRect rc(10, 20, 10 + w, 25);
        int height = dc().DrawText(c.text, &rc, c.format | DT_CALCRECT);
        EXPECT_EQ(height, c.lines * m_tm.tmHeight) << c.text;
        EXPECT_EQ(rc.top, 20) << c.text;
        EXPECT_EQ(rc.left, 10) << c.text;
        EXPECT_EQ(rc.Height(), c.lines * m_tm.tmHeight) << c.text;
        // The width follows the widest line in both directions. "abcdefghij" in the width of "abc"
        // grows to the whole word, because a word is never split without DT_EDITCONTROL.
        EXPECT_EQ(rc.Width(), Width(c.widest)) << c.text;
    }
}

TEST_F(DrawTextTest, TabsEllipsisAndEmptyText)
{
    CRect rc(0, 0, 1000, 10);
    dc().DrawText("a\tb", &rc, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    // "a" lies inside the first tab stop, so "b" starts at 8 average character widths and the
    // width of "a" adds nothing.
    EXPECT_EQ(rc.Width(), 8 * m_tm.tmAveCharWidth + Width("b"));

    // Half the full width forces a cut, so the result must hold some text plus "...", which is
    // what the next two checks bound.
    int narrow = Width("Hello world") / 2;
    rc = CRect(0, 0, narrow, 10);
    dc().DrawText("Hello world", &rc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(rc.Width(), narrow);
    EXPECT_GT(rc.Width(), Width("..."));

    rc = CRect(0, 0, 50, 10);
    // Empty text measures as 0 and leaves the rectangle untouched.
    EXPECT_EQ(dc().DrawText("", &rc, DT_CALCRECT), 0);
    EXPECT_EQ(rc, CRect(0, 0, 50, 10));
    // With no rectangle there is nowhere to draw, and the call returns 0.
    EXPECT_EQ(dc().DrawText(CString("x"), nullptr, 0), 0);
}

TEST_F(DrawTextTest, AlignmentPlacesTheInk)
{
    // The rectangle below runs from 20 to 180, so its centre is 100. The bounds allow for the
    // width of "MM".
    const struct {
        UINT format;
        int expectLeftMin, expectRightMax;
    } cases[] = {
        {DT_LEFT, 20, 60},
        {DT_RIGHT, 140, 180},
        {DT_CENTER, 80, 120},
    };
    for (const auto& c : cases) {
        // Clears the previous case's ink so InkBox sees only this drawing.
        dc().FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
        CRect rc(20, 10, 180, 40);
        dc().SetBkMode(TRANSPARENT);
        dc().DrawText("MM", &rc, c.format | DT_SINGLELINE);
        CRect ink = m_canvas.InkBox();
        ASSERT_FALSE(ink.IsRectEmpty()) << c.format;
        EXPECT_GE(ink.left, c.expectLeftMin) << c.format;
        EXPECT_LE(ink.right, c.expectRightMax) << c.format;
        if (c.format == DT_RIGHT) {
            // Right-aligned ink must reach within 4 pixels of the rectangle's right edge at 180.
            EXPECT_GE(ink.right, 176);
        }
        if (c.format == DT_CENTER) {
            EXPECT_NEAR((ink.left + ink.right) / 2, 100, 2);
        }
    }
}

TEST_F(DrawTextTest, VerticalPlacementAndClipping)
{
    CRect rc(0, 0, 100, 40);
    int h = m_tm.tmHeight;
    // The return is the distance from rc.top to the bottom of the text. If h were 16, that is 16
    // at the top, 40 at the bottom and (40 - 16) / 2 + 16 = 28 when centred.
    EXPECT_EQ(dc().DrawText("x", &rc, DT_SINGLELINE), h);
    EXPECT_EQ(dc().DrawText("x", &rc, DT_SINGLELINE | DT_BOTTOM), 40);
    EXPECT_EQ(dc().DrawText("x", &rc, DT_SINGLELINE | DT_VCENTER), (40 - h) / 2 + h);
    // Vertical centring needs a single line.
    EXPECT_EQ(dc().DrawText("x\ny", &rc, DT_VCENTER), 2 * h);

    dc().FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
    dc().SetBkMode(TRANSPARENT);
    // The rectangle is 10 pixels wide and the text far wider, so clipping must keep the ink
    // between 10 and 20.
    CRect clip(10, 10, 20, 30);
    dc().DrawText("WWWWWWWW", &clip, DT_SINGLELINE);
    CRect ink = m_canvas.InkBox();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 20);
    // The canvas is not cleared, so a right edge past 20 can only come from this unclipped
    // drawing.
    dc().DrawText("WWWWWWWW", &clip, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(m_canvas.InkBox().right, 20);
}

TEST_F(DrawTextTest, OpaqueBackgroundAndTextColour)
{
    dc().SetBkMode(OPAQUE);
    dc().SetBkColor(RGB(0, 0, 255));
    dc().SetTextColor(RGB(255, 0, 0));
    CRect rc(0, 0, 100, 40);
    dc().DrawText("H", &rc, DT_SINGLELINE);
    // The cell behind the text takes the background colour, the glyph the text colour.
    EXPECT_EQ(dc().GetPixel(0, m_tm.tmHeight - 1), RGB(0, 0, 255));
    // The opaque fill covers only the text's own cell, not the whole 100-pixel rectangle, so a
    // pixel just past the glyph stays white.
    EXPECT_EQ(dc().GetPixel(Width("H") + 1, 2), RGB(255, 255, 255));
    int reddish = 0;
    for (int y = 0; y < m_tm.tmHeight; ++y)
        for (int x = 0; x < Width("H"); ++x) {
            COLORREF c = dc().GetPixel(x, y);
            // Edge pixels of the glyph are blended, so only strongly red pixels are counted, and
            // more than 5 of them are enough.
            reddish += GetRValue(c) > 200 && GetBValue(c) < 60 ? 1 : 0;
        }
    EXPECT_GT(reddish, 5);
}

TEST_F(DrawTextTest, TextOutAlignmentAndCurrentPosition)
{
    dc().SetBkMode(TRANSPARENT);
    // With TA_RIGHT | TA_BASELINE, (100, 50) is the right end of the baseline. The ink ends at or
    // just left of x 100, and its bottom sits near y 50.
    dc().SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc().TextOut(100, 50, "MM");
    CRect ink = m_canvas.InkBox();
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.right, 97);
    EXPECT_LE(ink.bottom, 51);
    EXPECT_GE(ink.bottom, 48);

    // With TA_UPDATECP the coordinates passed to TextOut are ignored. Drawing starts at the
    // current position, which then moves right by the text's width.
    dc().SetTextAlign(TA_LEFT | TA_TOP | TA_UPDATECP);
    dc().MoveTo(5, 5);
    dc().TextOut(0, 0, "ab");
    EXPECT_EQ(dc().GetCurrentPosition(), CPoint(5 + Width("ab"), 5));
}

// An escaped font turns each line counterclockwise about its top-left point, as
// GDI does; the box stays upright, so the text here leaves it (DT_NOCLIP).
TEST(DrawTextEscapementTest, RotatedTextTurnsAboutItsReferencePoint)
{
    guitest::ScreenDpi dpi{96};
    const struct {
        const char* name;
        int escapement; // tenths of a degree
        // Where the ink lies, relative to the reference point (100, 100).
        bool tall, above, left;
    } rows[] = {
        {"upright", 0, false, false, false},
        {"quarter turn runs upwards", 900, true, true, false},
        {"half turn runs to the left, upside down", 1800, false, true, true},
        {"three quarters run downwards", 2700, true, false, true},
        {"minus a quarter is three quarters", -900, true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Canvas canvas(200, 200);
        CFont font;
        // Escapement and orientation are both set to the row's angle. The height of -20 asks for a
        // character height of 20 pixels.
        ASSERT_TRUE(font.CreateFont(-20, 0, row.escapement, row.escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                    FF_SWISS, "Arial"));
        CFont* old = canvas.dc().SelectObject(&font);
        canvas.dc().SetBkMode(TRANSPARENT);
        // The reference point is the rectangle's top-left, (100, 100).
        CRect rc(100, 100, 190, 130);
        canvas.dc().DrawText("WWWW", &rc, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        canvas.dc().SelectObject(old);
        const CRect ink = canvas.InkBox();
        ASSERT_FALSE(ink.IsRectEmpty());
        // "along" is the ink's extent in the direction the text runs and "across" its thickness.
        // Four W's make the run more than twice as long as it is thick.
        const int along = row.tall ? ink.Height() : ink.Width();
        const int across = row.tall ? ink.Width() : ink.Height();
        EXPECT_GT(along, 2 * across) << ink.left << "," << ink.top << " " << ink.right << "," << ink.bottom;
        // The checks against 102 and 98 allow 2 pixels around the reference point for blended
        // edges.
        EXPECT_EQ(ink.bottom <= 102, row.above) << ink.bottom;
        EXPECT_EQ(ink.right <= 102, row.left) << ink.right;
        EXPECT_TRUE(ink.top >= 98 || row.above) << ink.top;
        EXPECT_TRUE(ink.left >= 98 || row.left) << ink.left;
    }
}

} // namespace

namespace {

// The pixels of a canvas, for comparing two drawings.
std::vector<COLORREF> Pixels(Canvas& canvas, int width, int height)
{
    // Pixels are read row by row, so two vectors compare equal only if every pixel matches at the
    // same place.
    std::vector<COLORREF> p;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.push_back(canvas.dc().GetPixel(x, y));
    return p;
}

} // namespace

// An ellipsis keeps the longest start of the text that fits with "..." (as the
// extent measures it), and the cut text stands where the same text drawn
// without the ellipsis stands: at the left, centred or at the right.
TEST_F(DrawTextTest, EllipsisKeepsTheLongestStartThatFitsAndPlacesItAsDrawnText)
{
    const char* const texts[] = {"Kunde 10000, M\xFC" "ller B\xFC" "robedarf GmbH", "Miete 04/2019", "W", "iiiiiiiiiiiiiiii"};
    const UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // The second canvas draws the expected cut text with no ellipsis flag, for a pixel-by-pixel
    // comparison with the first.
    Canvas other{200, 100};
    CFont* otherOld = other.dc().SelectObject(&m_font);
    for (const char* text : texts) {
        const CString whole(text);
        // Widths step by 3 from 0 to just past the full extent, covering both the cut and the
        // uncut cases.
        for (int width = 0; width <= Width(text) + 2; width += 3) {
            // The expected cut, by the extent of each start of the text.
            CString expected = whole;
            if (Width(text) > width) {
                int k = whole.GetLength();
                // k shrinks until the start plus "..." fits. If nothing fits, k reaches 0 and the
                // expected text is "..." alone, even when that is wider than the width.
                while (k > 0 && Width(whole.Left(k) + "...") > width)
                    --k;
                expected = whole.Left(k) + "...";
            }
            for (UINT align : aligns) {
                SCOPED_TRACE(std::string(text) + " in " + std::to_string(width) + " align " + std::to_string(align));
                CRect measure(10, 20, 10 + width, 40);
                dc().DrawText(whole, &measure, align | flags | DT_END_ELLIPSIS | DT_CALCRECT);
                EXPECT_EQ(measure.Width(), Width(expected));

                dc().FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
                other.dc().FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
                CRect a(10, 20, 10 + width, 40), b = a;
                dc().DrawText(whole, &a, align | flags | DT_END_ELLIPSIS);
                other.dc().DrawText(expected, &b, align | flags);
                // Only rows 0 to 59 are compared, which covers the text rectangle from 20 to 40.
                EXPECT_EQ(Pixels(m_canvas, 200, 60), Pixels(other, 200, 60));
            }
        }
    }
    // Deselects m_font from the second canvas before it is destroyed.
    other.dc().SelectObject(otherOld);
}

// Fonts and their metrics are kept between calls: each of many fonts, asked
// for in turn and again, measures as the same font made afresh does.
TEST(DrawTextFonts, EveryFontMeasuresAsItsOwnWhenFontsTakeTurns)
{
    guitest::ScreenDpi dpi{96};
    Canvas canvas{100, 40};
    struct Made {
        std::string name;
        LOGFONT lf;
    };
    std::vector<Made> fonts;
    // This makes 5 heights times 2 weights times 2 italic settings, 20 fonts, plus the wide one
    // below, 21 in all. The positive 18 asks for Courier New by cell height rather than character
    // height.
    for (int height : {-11, -13, -16, -20, 18})
        for (int weight : {FW_NORMAL, FW_BOLD})
            for (BYTE italic : {0, 1}) {
                LOGFONT lf{};
                lf.lfHeight = height;
                lf.lfWeight = weight;
                lf.lfItalic = italic;
                std::strcpy(lf.lfFaceName, height == 18 ? "Courier New" : "Arial");
                fonts.push_back({std::to_string(height) + "/" + std::to_string(weight) + "/" + std::to_string(italic), lf});
            }
    LOGFONT wide{};
    wide.lfHeight = -13;
    wide.lfWidth = 12;
    std::strcpy(wide.lfFaceName, "Arial");
    fonts.push_back({"wide", wide});
    const char* const sample = "Quittung 1.234,56 \xC4\xD6\xDC";
    // Three rounds mean each font is asked for again after all the others have been used.
    for (int round = 0; round < 3; ++round)
        for (const Made& f : fonts) {
            SCOPED_TRACE(f.name + " round " + std::to_string(round));
            CFont font;
            ASSERT_TRUE(font.CreateFontIndirect(&f.lf));
            CFont* old = canvas.dc().SelectObject(&font);
            // A QFontMetrics made fresh from the same LOGFONT at 96 dpi is the reference that
            // every measurement must match.
            const QFontMetrics fresh(Platform::MakeQFont(f.lf, 96));
            TEXTMETRIC tm{};
            ASSERT_TRUE(canvas.dc().GetTextMetrics(&tm));
            EXPECT_EQ(tm.tmAscent, fresh.ascent());
            EXPECT_EQ(tm.tmHeight, fresh.ascent() + fresh.descent());
            EXPECT_EQ(canvas.dc().GetTextExtent(sample).cx, fresh.horizontalAdvance(Platform::ToQString(sample)));
            CRect rc(0, 0, 1000, 40);
            canvas.dc().DrawText(sample, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
            EXPECT_EQ(rc.Width(), fresh.horizontalAdvance(Platform::ToQString(sample)));
            // The same font with spacing between its characters is another font.
            canvas.dc().SetTextCharacterExtra(3);
            rc = CRect(0, 0, 1000, 40);
            canvas.dc().DrawText(sample, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
            EXPECT_EQ(rc.Width(), canvas.dc().GetTextExtent(sample).cx);
            EXPECT_GT(rc.Width(), fresh.horizontalAdvance(Platform::ToQString(sample)));
            // Resets the spacing so the next font starts without extra spacing.
            canvas.dc().SetTextCharacterExtra(0);
            canvas.dc().SelectObject(old);
        }
}

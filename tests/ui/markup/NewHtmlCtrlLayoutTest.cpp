/*
 * Tests the HTML-like control without a window: its static tokenizer, tag classifier and web
 * address check, and LayoutText on a 300 x 400 memory DC, where word rectangles, clickable areas,
 * pictures, rules and the print document are checked. The fixture resets the theme tables,
 * measures the fonts once and registers two generated bitmaps as resources, so image ids in the
 * markup resolve to known pixels. Every layout starts at the margins kLeft and kTop, and expected
 * positions are built from those plus text widths measured in the same fonts, so the tests follow
 * whatever interface font the system has.
 */
#include "ui/markup/NewHtmlCtrl.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/core/System.h"
#include "platform/gui/painting/CDC.h"
#include "ui/BitmapDC.h"
#include "ui/BitmapTestSupport.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT IDB_HTML_STRIP = 31750;   // three 16 x 16 images
constexpr UINT IDB_HTML_PICTURE = 31751; // 64 x 40
// The picture is one flat colour, so any of its pixels can be compared with it.
constexpr COLORREF kPictureGround = RGB(214, 232, 248);
constexpr COLORREF kTickGreen = RGB(0, 140, 60);
// Image N of the strip has the Nth colour, so a drawn pixel tells which image was drawn.
constexpr COLORREF kStripColors[3] = {kTickGreen, RGB(200, 30, 30), RGB(30, 90, 200)};

constexpr int kLeft = 3; // the margins inside the client area
constexpr int kTop = 2;

// Heights of "Abq" in the fonts the control makes from the 9-pt interface font.
struct Metrics {
    int h = 0;     // base font
    int bold = 0;  // weight 700
    int heading = 0;
    // The line pitch is the text height plus a quarter of it, in integer division; e.g. h 15 gives
    // 15 + 3 = 18.
    int L() const { return h + h / 4; }
    int LBold() const { return bold + bold / 4; }
};

// Measures "Abq" in the base, bold and 12-point heading fonts on the given DC and selects the old
// font back at the end.
Metrics MeasureFonts(CDC& dc)
{
    LOGFONT lf{};
    GetUiPointFontLogFont(&lf, 90);
    Metrics m;
    CXFont base;
    base.CreateLocalizedFontIndirect(&lf);
    CFont* old = dc.SelectObject(&base);
    m.h = dc.GetTextExtent("Abq", 3).cy;
    lf.lfWeight = 700;
    CXFont bold;
    bold.CreateLocalizedFontIndirect(&lf);
    dc.SelectObject(&bold);
    m.bold = dc.GetTextExtent("Abq", 3).cy;
    CXFont heading;
    // Only the face name of lf is passed here, together with the DC for the point size.
    heading.CreateLocalizedPointFont(120, lf.lfFaceName, &dc);
    dc.SelectObject(&heading);
    m.heading = dc.GetTextExtent("Abq", 3).cy;
    dc.SelectObject(old);
    return m;
}

// Width of a text in the 9-point interface font, underlined when asked, since link words are drawn
// underlined and their widths must match.
int TextWidth(CDC& dc, const char* text, bool underline = false)
{
    LOGFONT lf{};
    GetUiPointFontLogFont(&lf, 90);
    lf.lfUnderline = underline ? 1 : 0;
    CXFont font;
    font.CreateLocalizedFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    int w = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return w;
}

// A control without a window laid out on a memory DC of 300 x 400 pixels.
class HtmlCtrlLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        m_metrics = MeasureFonts(m_dc);
        // Each image a square of its colour inside a frame of the mask colour.
        m_bitmaps.Add(IDB_HTML_STRIP, 48, 16, [](int x, int y) {
            int lx = x % 16;
            // x / 16 picks the image in the strip and x % 16 the column inside it; e.g. x 20 is
            // column 4 of image 1, the first column of its coloured square.
            return lx >= 4 && lx < 12 && y >= 4 && y < 12 ? kStripColors[x / 16] : MASK_COLOR;
        });
        m_bitmaps.Add(IDB_HTML_PICTURE, 64, 40, [](int, int) { return kPictureGround; });
    }
    void TearDown() override { ResetThemeTables(); }

    // Lays out at the origin with the given width and a height of 400 and returns LayoutText's
    // answer, the bottom of the text; measureOnly TRUE leaves the DC undrawn.
    int Layout(CNewHtmlCtrl& ctrl, const char* text, int width = 300, BOOL measureOnly = FALSE)
    {
        return ctrl.LayoutText(&m_dc, text, measureOnly, 0, 0, width, 400);
    }
    // An index past the end gives an empty CRect, so a wrong count shows as a failed comparison
    // rather than a null dereference.
    CRect Word(const CNewHtmlCtrl& ctrl, int i) const
    {
        const RECT* r = ctrl.GetWordRects().GetRect(i);
        return r ? CRect(*r) : CRect();
    }

    CBitmapDC m_dc{nullptr, 300, 400};
    Metrics m_metrics;
    BitmapTest::Resources m_bitmaps;
};

TEST(HtmlCtrlTokens, NextTokenSplitsTagsAndWordsWithTheirBlanks)
{
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"Hallo Welt", {"Hallo ", "Welt"}},
        {"zwei   Blanks", {"zwei   ", "Blanks"}},
        {"fett<b>text</b> ", {"fett", "<b>", "text", "</b>", " "}},
        {"<b> x", {"<b>", " ", "x"}},
        {"a < b", {"a ", "<", " ", "b"}},          // "<" runs to the blank, which it leaves
        {"<tab 12>", {"<tab", " ", "12>"}},
        {"<unclosed", {"<unclosed"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString rest = c.text;
        std::vector<std::string> got;
        // NextToken answers an empty string once rest is used up, which ends the loop; per the
        // cases a word keeps its trailing blanks, a tag stands alone, and a "<" runs only to the
        // next blank.
        for (CString t = CNewHtmlCtrl::NextToken(rest); !t.IsEmpty(); t = CNewHtmlCtrl::NextToken(rest))
            got.push_back(t.GetString());
        EXPECT_EQ(got, c.tokens);
        EXPECT_TRUE(rest.IsEmpty());
    }
}

TEST(HtmlCtrlTokens, ClassifyTagFollowsTheTableAndTheNumberRules)
{
    // Per the table, tag names are matched without regard to case; tab, rtab and newline need a
    // number above zero after the name, img takes none or a negative one, and words, unknown tags
    // and a lone "<" give -1.
    struct Case {
        const char* token;
        int id;
        int number;
    } cases[] = {
        {"<br>", 0, 0},         {"<BR>", 0, 0},          {"<strong>", 1, 0},      {"</strong>", 2, 0},
        {"<red>", 3, 0},        {"</red>", 4, 0},        {"<hr>", 5, 0},          {"<YellowLine>", 6, 0},
        {"<h1>", 10, 0},        {"</h1>", 11, 0},        {"<smallhr>", 13, 0},    {"<hbmp>", 15, 0},
        {"<button>", 16, 0},    {"</button>", 17, 0},    {"<b>", 18, 0},          {"</b>", 19, 0},
        {"<blue>", 20, 0},      {"</blue>", 21, 0},      {"<green>", 22, 0},      {"</green>", 23, 0},
        {"<tab40>", 7, 40},     {"<tab0>", -1, 0},       {"<tab>", -1, 0},        {"<table>", -1, 0},
        {"<img2>", 8, 2},       {"<img>", 8, 0},         {"<img-1>", 8, -1},      {"<bmp31751>", 9, 31751},
        {"<rtab200>", 12, 200}, {"<rtab>", -1, 0},       {"<newline20>", 14, 20}, {"<newline0>", -1, 0},
        {"<tabx>", -1, 0},      {"<big>", -1, 0},        {"Wort", -1, 0},         {"<", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // number starts at 99; it is compared only for ids of 0 or more, so what a rejected tag
        // leaves in it does not matter.
        int number = 99;
        EXPECT_EQ(CNewHtmlCtrl::ClassifyTag(c.token, number), c.id);
        if (c.id >= 0) {
            EXPECT_EQ(number, c.number);
        }
    }
}

// With the DPI override the tab and rtab numbers follow the screen: 96 and 120 keep 40 and 200,
// 144 gives 60 and 300, 240 gives 80 and 400, while newline pixels stay at 20 for every DPI.
TEST(HtmlCtrlTokens, TabStopsFollowTheScreenButPixelBreaksDoNot)
{
    struct Case {
        int dpi;
        int tab, rtab, newline; // numbers of "<tab40>", "<rtab200>", "<newline20>"
    } cases[] = {
        {96, 40, 200, 20},
        {120, 40, 200, 20},
        {144, 60, 300, 20},
        {240, 80, 400, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        Platform::SetScreenDpiOverride([&] { return c.dpi; });
        int number = 0;
        EXPECT_EQ(CNewHtmlCtrl::ClassifyTag("<tab40>", number), CNewHtmlCtrl::TAG_TAB);
        EXPECT_EQ(number, c.tab);
        EXPECT_EQ(CNewHtmlCtrl::ClassifyTag("<rtab200>", number), CNewHtmlCtrl::TAG_RTAB);
        EXPECT_EQ(number, c.rtab);
        EXPECT_EQ(CNewHtmlCtrl::ClassifyTag("<newline20>", number), CNewHtmlCtrl::TAG_NEWLINE);
        EXPECT_EQ(number, c.newline);
    }
    // An empty function clears the override, so later tests see the real screen again.
    Platform::SetScreenDpiOverride({});
}

// Per the cases, only http or https in any case followed by a host passes; an empty host, a path
// in its place, a host starting with a dash or containing a blank or tab, other schemes, bare
// paths and names without a scheme are refused.
TEST(HtmlCtrlTokens, WebAddressesForTheOpenerAreHttpOrHttpsWithAHost)
{
    struct Case {
        const char* address;
        bool web;
    } cases[] = {
        {"http://www.orvatek.de", true},
        {"https://orvatek.de/hilfe?a=1&b=2", true},
        {"HTTPS://ORVATEK.DE", true},
        {"http://[::1]/", true},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"http://-help", false},
        {"http://a b", false},
        {"http://a\tb", false},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"www.orvatek.de", false}, // the control puts "http://" in front first
        {"javascript:alert(1)", false},
        {"mailto:info@orvatek.de", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(CNewHtmlCtrl::IsWebAddress(c.address), c.web);
    }
}

TEST_F(HtmlCtrlLayout, LinkWordsBecomeAreasWithTheirTargets)
{
    struct Area {
        int type;
        std::string text;
    };
    struct Case {
        const char* name;
        const char* text;
        std::vector<Area> areas;
    } cases[] = {
        {"www word gets http in front", "Siehe www.orvatek.de bitte", {{1, "http://www.orvatek.de"}}},
        {"www alone is no link", "www. allein", {}},
        {"five characters with www suffice", "www.x", {{1, "http://www.x"}}},
        {"trailing blanks are trimmed", "http://a.de/x?y=1   danach", {{1, "http://a.de/x?y=1"}}},
        {"https too", "https://orvatek.de", {{1, "https://orvatek.de"}}},
        {"mail link keeps the address", "mailto:info@orvatek.de ", {{2, "info@orvatek.de"}}},
        {"mailto alone is no link", "mailto: x", {}},
        {"prefixes are lower case", "HTTP://A.DE WWW.A.DE", {}},
        {"other schemes and paths are words", "ftp://a.de file:///etc/passwd /etc/passwd", {}},
        {"a link ends before a tag", "Hallo<b>www.a.de</b>!", {{1, "http://www.a.de"}}},
        {"button area", "<button>Weiter</button>", {{3, ""}}},
        {"order of the text", "<button>A</button> www.b.de <button>C</button>",
         {{3, ""}, {1, "http://www.b.de"}, {3, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewHtmlCtrl ctrl;
        Layout(ctrl, c.text);
        // ASSERT ends the case when the count differs, so the loop below never indexes past
        // c.areas.
        ASSERT_EQ(ctrl.GetAreaCount(), static_cast<int>(c.areas.size()));
        for (int i = 0; i < ctrl.GetAreaCount(); ++i) {
            EXPECT_EQ(ctrl.GetAreaType(i), c.areas[static_cast<size_t>(i)].type) << i;
            EXPECT_EQ(std::string(ctrl.GetAreaText(i).GetString()), c.areas[static_cast<size_t>(i)].text) << i;
        }
    }
}

TEST_F(HtmlCtrlLayout, LinksStopAtTenAreasButtonsAtTwenty)
{
    // Eleven link words, 21 buttons, and ten buttons followed by one link: links stop once ten
    // areas exist of any kind, while buttons go on to twenty.
    std::string links, buttons, buttonsThenLink;
    for (int i = 0; i < 11; ++i)
        links += "www.a" + std::to_string(i) + ".de ";
    for (int i = 0; i < 21; ++i)
        buttons += "<button>" + std::to_string(i) + "</button>";
    for (int i = 0; i < 10; ++i)
        buttonsThenLink += "<button>b</button>";
    buttonsThenLink += " www.spaet.de";
    struct Case {
        const char* name;
        std::string text;
        int areas;
        int lastType;
    } cases[] = {
        {"the 11th link word is plain text", links, 10, 1},
        {"button areas go on to 20", buttons, 20, 3},
        {"no link after ten buttons", buttonsThenLink, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewHtmlCtrl ctrl;
        // A width of 3000 keeps every item on one line, so only the limits decide the count.
        Layout(ctrl, c.text.c_str(), 3000);
        EXPECT_EQ(ctrl.GetAreaCount(), c.areas);
        // The type of the last counted area shows which kind reached the limit.
        EXPECT_EQ(ctrl.GetAreaType(c.areas - 1), c.lastType);
    }
}

TEST_F(HtmlCtrlLayout, ALinksAreaIsItsShownWordWithoutTheBlanks)
{
    CNewHtmlCtrl ctrl;
    Layout(ctrl, "www.a.de   mailto:kasse@a.de danach");
    // Link widths are measured underlined, as the control draws them.
    const int web = TextWidth(m_dc, "www.a.de", true);
    const int mail = TextWidth(m_dc, "kasse@a.de", true);
    const int blanks = TextWidth(m_dc, "   ");
    ASSERT_EQ(ctrl.GetAreaCount(), 2);
    EXPECT_EQ(CRect(ctrl.GetArea(0)), CRect(kLeft, kTop, kLeft + web, kTop + m_metrics.h));
    // The blanks keep their room; only the address is underlined and clickable.
    const int mailLeft = kLeft + web + blanks;
    EXPECT_EQ(CRect(ctrl.GetArea(1)), CRect(mailLeft, kTop, mailLeft + mail, kTop + m_metrics.h));
    // Word 2 is "danach", which starts after the shown address and one blank, so the "mailto:"
    // prefix takes no room.
    EXPECT_EQ(Word(ctrl, 2).left, mailLeft + mail + TextWidth(m_dc, " "));
}

TEST_F(HtmlCtrlLayout, LinesBreakAndGrow)
{
    const Metrics& m = m_metrics;
    const int L = m.L();
    const int word = TextWidth(m_dc, "Wort ");
    // Each break moves down by L, a newline tag by its pixels, a line grows to its tallest font
    // and hr breaks before itself and then takes a line; e.g. L 18 and a bold pitch of 20 put the
    // word after a bold line at kTop + 20.
    struct Case {
        const char* name;
        const char* text;
        // The right limit lies 3 pixels inside the width, so kLeft + word + 10 + 3 leaves only 10
        // pixels after the first word.
        int width;
        CPoint last; // top-left of the last word
        int bottom;  // LayoutText's answer
    } cases[] = {
        {"one line", "Wort Wort", 300, {kLeft + word, kTop}, kTop + L},
        {"br", "Wort<br>Wort", 300, {kLeft, kTop + L}, kTop + 2 * L},
        {"two br", "Wort<br><br>Wort", 300, {kLeft, kTop + 2 * L}, kTop + 3 * L},
        {"newline of pixels", "Wort<newline20>Wort", 300, {kLeft, kTop + 20}, kTop + 20 + L},
        {"word past the right limit breaks", "Wort Wort", kLeft + word + 10 + 3, {kLeft, kTop + L}, kTop + 2 * L},
        {"a word wider than the line stays", "Donaudampfschifffahrt", 20, {kLeft, kTop}, kTop + L},
        {"bold grows the line", "<b>Fett</b><br>Wort", 300, {kLeft, kTop + std::max(L, m.LBold())},
         kTop + std::max(L, m.LBold()) + L},
        {"heading grows the line", "<h1>Titel</h1><br>Wort", 300, {kLeft, kTop + std::max(L, m.heading)},
         kTop + std::max(L, m.heading) + L},
        {"hr breaks first and takes a line", "Wort<hr>Wort", 300, {kLeft, kTop + 2 * L}, kTop + 3 * L},
        {"smallhr takes five pixels", "<smallhr>Wort", 300, {kLeft, kTop + 5}, kTop + 5 + L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewHtmlCtrl ctrl;
        EXPECT_EQ(Layout(ctrl, c.text, c.width), c.bottom);
        // The reported line height stays the base pitch even where a bold or heading line is
        // taller.
        EXPECT_EQ(ctrl.GetLineHeight(), L);
        const INT_PTR n = ctrl.GetWordRects().GetSize();
        ASSERT_GT(n, 0);
        // Word rectangles are kept in text order, so the last one belongs to the final word.
        EXPECT_EQ(Word(ctrl, static_cast<int>(n - 1)).TopLeft(), c.last);
    }
}

TEST_F(HtmlCtrlLayout, TabStopsMakeTableColumns)
{
    const int L = m_metrics.L();
    // A two-column table: names at the left, amounts ending at 200 pixels.
    CNewHtmlCtrl ctrl;
    // rtab200 makes the next word end at kLeft + 200, tab210 starts the next at kLeft + 210, and
    // each break returns to kLeft.
    Layout(ctrl, "Miete<rtab200>1.200,00<tab210>EUR<br>Strom<rtab200>85,50<tab210>EUR");
    const int rightEdge = kLeft + 200;
    struct Cell {
        const char* name;
        int word;
        CRect expected;
    } cells[] = {
        {"first name", 0, CRect(kLeft, kTop, kLeft + TextWidth(m_dc, "Miete"), kTop + m_metrics.h)},
        {"first amount ends at the right tab", 1,
         CRect(rightEdge - TextWidth(m_dc, "1.200,00"), kTop, rightEdge, kTop + m_metrics.h)},
        {"first unit at the tab", 2,
         CRect(kLeft + 210, kTop, kLeft + 210 + TextWidth(m_dc, "EUR"), kTop + m_metrics.h)},
        {"second row starts at the left again", 3,
         CRect(kLeft, kTop + L, kLeft + TextWidth(m_dc, "Strom"), kTop + L + m_metrics.h)},
        {"second amount ends at the same edge", 4,
         CRect(rightEdge - TextWidth(m_dc, "85,50"), kTop + L, rightEdge, kTop + L + m_metrics.h)},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Word(ctrl, c.word), c.expected);
    }

    // A tab indent holds for wrapped lines until the next break.
    CNewHtmlCtrl wrapped;
    // The width fits "eins zwei " after the 60-pixel indent and the 3-pixel margin, so "drei"
    // wraps to the indent on the next line.
    Layout(wrapped, "Hinweis:<tab60>eins zwei drei", kLeft + 60 + TextWidth(m_dc, "eins zwei ") + 3);
    EXPECT_EQ(Word(wrapped, 1).TopLeft(), CPoint(kLeft + 60, kTop));
    EXPECT_EQ(Word(wrapped, 3).TopLeft(), CPoint(kLeft + 60, kTop + L));
    // A tab left of the current position does not move back.
    CNewHtmlCtrl behind;
    // tab5 lies left of where "Satz" ends, so "weiter" starts right at that word's right edge.
    Layout(behind, "Ein langer Satz<tab5>weiter");
    EXPECT_EQ(Word(behind, 3).left, Word(behind, 2).right);
}

TEST_F(HtmlCtrlLayout, PicturesTakeTheirPlaces)
{
    CNewHtmlCtrl ctrl;
    ASSERT_TRUE(ctrl.LoadImageStrip(IDB_HTML_STRIP));
    // Each 16-pixel image advances x by its size plus 4, i.e. 20.
    EXPECT_EQ(ctrl.m_imageSize, 16);
    const int L = m_metrics.L();
    struct Case {
        const char* name;
        const char* text;
        int width;
        // In the breaking case only 8 pixels are left after "Wort ", less than the 16 of the
        // image, so it goes to the next line and "x" follows at kLeft + 20.
        CPoint word; // top-left of the word after the picture
    } cases[] = {
        {"image moves x by its size and 4", "<img1>Wort", 300, {kLeft + 20, kTop}},
        {"no number is image 0", "<img>Wort", 300, {kLeft + 20, kTop}},
        {"a negative image is nothing", "<img-1>Wort", 300, {kLeft, kTop}},
        {"an image that does not fit breaks the line", "Wort <img2>x", kLeft + TextWidth(m_dc, "Wort ") + 8 + 3,
         {kLeft + 20, kTop + L}},
        {"a bitmap leaves x", "<bmp31751>Wort", 300, {kLeft, kTop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one control is reused for every case; only the last word's place is checked.
        Layout(ctrl, c.text, c.width);
        ASSERT_GE(ctrl.GetWordRects().GetSize(), 1);
        EXPECT_EQ(Word(ctrl, static_cast<int>(ctrl.GetWordRects().GetSize() - 1)).TopLeft(), c.word);
    }

    // Drawn: image N at the text's place, its mask colour left out.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        Layout(ctrl, ("Wort<img" + std::to_string(n) + ">").c_str(), 300);
        const int x = kLeft + TextWidth(m_dc, "Wort");
        // The coloured square covers offsets 4 to 11 inside the image; offset 3 is in the mask
        // frame, so the white ground must show there.
        EXPECT_EQ(m_dc.GetPixel(x + 4, kTop + 4), kStripColors[n]);
        EXPECT_EQ(m_dc.GetPixel(x + 11, kTop + 11), kStripColors[n]);
        EXPECT_EQ(m_dc.GetPixel(x + 3, kTop + 4), 0xFFFFFFu) << "the mask colour stays transparent";
    }
    Layout(ctrl, "<bmp31751>", 300);
    EXPECT_EQ(m_dc.GetPixel(kLeft, kTop), kPictureGround);
    EXPECT_EQ(m_dc.GetPixel(kLeft + 63, kTop + 39), kPictureGround);
    // The bitmap is 64 x 40, so the pixel just past its bottom-right corner is background.
    EXPECT_EQ(m_dc.GetPixel(kLeft + 64, kTop + 40), 0xFFFFFFu);

    // The owner's picture for "<hbmp>".
    CNewBitmapX picture;
    ASSERT_TRUE(picture.LoadStrip({IDB_HTML_PICTURE}));
    // picture stays in scope through the layout that draws it.
    ctrl.SetPicture(static_cast<HBITMAP>(picture.GetSafeHandle()));
    Layout(ctrl, "Bild: <hbmp>", 300);
    const int x = kLeft + TextWidth(m_dc, "Bild: ");
    EXPECT_EQ(m_dc.GetPixel(x, kTop), kPictureGround);
    EXPECT_EQ(m_dc.GetPixel(x + 63, kTop + 1), kPictureGround);
}

TEST_F(HtmlCtrlLayout, ColoursRulesAndTheHighlightedLine)
{
    CNewHtmlCtrl ctrl;
    // m_ruleColor is the colour the hr rule is drawn in.
    ctrl.m_ruleColor = RGB(0, 0, 255);
    Layout(ctrl, "<yellowline>x<hr>", 300);
    const int L = m_metrics.L();
    // The band: one pixel beyond the left edge, the right limit and the line.
    EXPECT_EQ(m_dc.GetPixel(kLeft - 1, kTop - 1), 0xC0FFFFu);
    EXPECT_EQ(m_dc.GetPixel(300 - 3, kTop + L), 0xC0FFFFu);
    EXPECT_EQ(m_dc.GetPixel(300 - 2, kTop + L), 0xFFFFFFu);
    // The rule after the break, from the left edge to the right limit at half a line.
    const int ruleY = kTop + L + L / 2;
    EXPECT_EQ(m_dc.GetPixel(kLeft, ruleY), RGB(0, 0, 255));
    EXPECT_EQ(m_dc.GetPixel(300 - 4, ruleY), RGB(0, 0, 255));
    // The rule ends one pixel short of the band: 300 - 4 is drawn, 300 - 3 is not.
    EXPECT_EQ(m_dc.GetPixel(300 - 3, ruleY), 0xFFFFFFu);
    // Measuring draws nothing.
    m_dc.FillSolidRect(CRect(0, 0, 300, 400), RGB(1, 2, 3));
    Layout(ctrl, "<yellowline>x<hr>", 300, TRUE);
    EXPECT_EQ(m_dc.GetPixel(kLeft, ruleY), RGB(1, 2, 3));
}

TEST_F(HtmlCtrlLayout, WordsGoIntoThePrintDocumentInTenthsOfAMillimetre)
{
    CNewHtmlCtrl ctrl;
    Layout(ctrl, "Ein <b>Wort</b>");
    const CPrintDocument& doc = ctrl.GetPrintDocument();
    // Two elements, "Ein " and the bold word; the tags make none.
    ASSERT_EQ(doc.GetElementCount(), 2);
    const CPrintElement* first = doc.GetElement(0);
    // 1 pixel is 254 / 72 tenths of a millimetre.
    EXPECT_EQ(std::string(first->m_text.GetString()), "Ein ");
    // 3 pixels give 3 * 254 / 72 = 10 in integer division, and kTop 2 gives 508 / 72 = 7.
    EXPECT_EQ(first->m_x1, kLeft * 254 / 72);
    EXPECT_EQ(first->m_y1, kTop * 254 / 72);
    EXPECT_EQ(first->m_fontSize, 10);
    EXPECT_FALSE(first->m_bold);
    EXPECT_TRUE(doc.GetElement(1)->m_bold);
}

// 260 breaks of 32767 pixels put the word past 8.4 million pixels, where the
// pixel count times 254 no longer fits an int (the sanitizer ends the test).
TEST_F(HtmlCtrlLayout, AWordFarDownKeepsItsPlaceInThePrintDocument)
{
    std::string far;
    for (int i = 0; i < 260; ++i)
        far += "<newline32767>";
    far += "unten";
    CNewHtmlCtrl ctrl;
    Layout(ctrl, far.c_str(), 300, TRUE);
    const CPrintDocument& doc = ctrl.GetPrintDocument();
    ASSERT_EQ(doc.GetElementCount(), 1);
    // The expectation is done in long long: 2 + 260 * 32767 = 8519422, times 254 is 2163933188,
    // past a 32-bit int, over 72 gives 30054627.
    const long long top = kTop + 260LL * 32767;
    EXPECT_EQ(doc.GetElement(0)->m_y1, top * 254 / 72);
    // The bottom must still lie below the top, so the element's height did not wrap either.
    EXPECT_GT(doc.GetElement(0)->m_y2, doc.GetElement(0)->m_y1);
}

TEST_F(HtmlCtrlLayout, HugeNumbersAndTallTextsStayBounded)
{
    int number = 0;
    // Numbers too large for an int are clamped to 32767 or -32767 rather than wrapping.
    EXPECT_EQ(CNewHtmlCtrl::ClassifyTag("<newline99999999999999999999>", number), CNewHtmlCtrl::TAG_NEWLINE);
    EXPECT_EQ(number, 32767);
    EXPECT_EQ(CNewHtmlCtrl::ClassifyTag("<img-99999999999999999999>", number), CNewHtmlCtrl::TAG_IMG);
    EXPECT_EQ(number, -32767);

    std::string tall = "oben";
    for (int i = 0; i < 20000; ++i)
        tall += "<newline32767>";
    tall += "unten";
    CNewHtmlCtrl ctrl;
    // 20000 breaks of 32767 pixels would reach 655340000 pixels; the layout stops somewhere past 2
    // to the 28th and keeps only "oben" as a word.
    const int bottom = Layout(ctrl, tall.c_str(), 300, TRUE);
    EXPECT_GT(bottom, 1 << 28) << "laid out down to the far end, not beyond";
    EXPECT_EQ(ctrl.GetWordRects().GetSize(), 1) << "words past it are left out";
    // The rendered picture keeps the 300-pixel width but its height stops at 32767.
    ctrl.Render(&m_dc, tall.c_str(), CRect(0, 0, 300, 400));
    EXPECT_EQ(ctrl.GetRenderedSize(), CSize(300, 32767)) << "the picture is cut, not the memory exhausted";
}

TEST_F(HtmlCtrlLayout, MeasuredHeightIsTheTextsWithTheMargins)
{
    CNewHtmlCtrl ctrl;
    const int L = m_metrics.L();
    // Less a scroll bar's width: the line that would just fit at 120 pixels breaks.
    const int line = TextWidth(m_dc, "Wort ") + TextWidth(m_dc, "Wort");
    const int width = kLeft + line + 3 + GetSystemMetrics(SM_CXVSCROLL) - 1;
    // MeasureHeight is the text's bottom plus 2, e.g. with L 18 it is 2 + 36 + 2 = 40 for two
    // lines; the rectangle's height of 10 does not limit it.
    EXPECT_EQ(ctrl.MeasureHeight("Wort<br>Wort", CRect(0, 0, 300, 10)), kTop + 2 * L + 2);
    EXPECT_EQ(ctrl.MeasureHeight("Wort Wort", CRect(0, 0, width, 10)), kTop + 2 * L + 2);
    EXPECT_EQ(ctrl.MeasureHeight("Wort Wort", CRect(0, 0, width + 1, 10)), kTop + L + 2);
    EXPECT_EQ(ctrl.MeasureHeight("Wort\nWort", CRect(0, 0, 300, 10)), kTop + L + 2) << "line feeds are blanks";
}

} // namespace

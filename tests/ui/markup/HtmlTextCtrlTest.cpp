/*
 * Tests CHtmlTextCtrl in three groups: layout, interaction and colour. The layout tests call
 * LayoutText on a control with no window and a null DC, in height, width or draw mode. They
 * compare the results with line measures taken from the heading font. The interaction tests build
 * a MarkupDialog, drive real input through GuiDriver and count the commands the dialog receives.
 * They first wait until the link or arrow areas exist, because the click points are computed from
 * those areas. The fixture resets the theme and language before each test and restores them
 * afterwards.
 */
#include "ui/markup/HtmlTextCtrl.h"

#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/markup/MarkupTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using MarkupTest::MarkupDialog;
using MarkupTest::ReportToTest;
using Platform::GuiDriver;

// Line measures as the markup text control defines them: every line L high (a
// heading font line with its leading); a heading's line H ("Abq" in it).
struct Measures {
    // The line height: text height plus external leading, for example 16 + 2 = 18.
    int L = 0;
    // The height of "Abq", which has ascender and descender, in the heading font.
    int H = 0;
};

// Builds a font at the theme's big font size with the face of the UI font, selects it into a
// screen DC and reads both measures. The old font is selected back before the DC goes away.
Measures HeadingMeasures()
{
    const int size = GetThemeValue(THEME_VALUE_BIG_FONT_SIZE);
    LOGFONT ui{};
    GetUiPointFontLogFont(&ui, 90);
    CXFont heading;
    heading.CreateLocalizedPointFont(size, ui.lfFaceName, nullptr);
    CClientDC dc(nullptr);
    CFont* old = dc.SelectObject(&heading);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    Measures m;
    m.L = tm.tmHeight + tm.tmExternalLeading;
    m.H = dc.GetTextExtent("Abq", 3).cy;
    dc.SelectObject(old);
    return m;
}

class HtmlTextCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { MarkupTest::FreshTheme(); }
    void TearDown() override { MarkupTest::RestoreTheme(); }
};

TEST_F(HtmlTextCtrlTest, LineHeightsOfTheLayout)
{
    const Measures m = HeadingMeasures();
    ASSERT_GT(m.L, 0);
    ASSERT_GT(m.H, 0);
    struct Case {
        const char* name;
        const char* text;
        int height;
    } cases[] = {
        {"EmptyTextIsOneLine", "", m.L},
        {"OneWord", "Wort", m.L},
        {"OneBreak", "eins<br>zwei", 2 * m.L},
        {"TwoBreaksLeaveAnEmptyLine", "eins<br><br>zwei", 3 * m.L},
        {"BigKeepsTheLineHeight", "<big>gro\xDF</big> klein", m.L},
        {"HeadingLineThenItsHeightOnce", "<h1>Kopf</h1><br>Text<br>mehr", m.H + m.H + m.L},
        {"HalfBreak", "eins<br.5>zwei", m.L + m.L / 2},
        {"RuleLine", "eins<line>", m.L + 4},
        {"RuleThenBreak", "eins<line><br>zwei", m.L + 4 + m.L},
    };
    // Each case gets a fresh control, so the line height from an earlier case cannot carry over.
    // The table expects integer arithmetic throughout: with L = 19, HalfBreak gives 19 + 9 = 28. A
    // rule adds 4 pixels, and a heading line counts H instead of L.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHtmlTextCtrl ctrl;
        const int height = ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_HEIGHT, c.text, CRect(0, 0, 400, 300));
        EXPECT_EQ(height, c.height);
        // Big text and headings still leave m_lineHeight at L.
        EXPECT_EQ(ctrl.m_lineHeight, m.L);
    }
}

TEST_F(HtmlTextCtrlTest, LongWordsBreakTheLineButAWordWiderThanTheLineStays)
{
    const Measures m = HeadingMeasures();
    CHtmlTextCtrl ctrl;
    const CRect narrow(0, 0, 120, 300);
    // Wrapped lines are each L high, so the height is a whole number of lines and more than one
    // line.
    EXPECT_EQ(ctrl.LayoutText(nullptr, 1, "Sehr viele kurze Worte hintereinander", narrow) % m.L, 0);
    EXPECT_GT(ctrl.LayoutText(nullptr, 1, "Sehr viele kurze Worte hintereinander", narrow), m.L);
    // A word wider than the 40-pixel line is not split and takes exactly one line.
    EXPECT_EQ(ctrl.LayoutText(nullptr, 1, "Unglaublichlangeswortohnejedeluecke", CRect(0, 0, 40, 300)), m.L);
    // The widest line (mode 2) of one short line is that line.
    const int one = ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_WIDTH, "kurz", narrow);
    EXPECT_GT(one, 0);
    // The width mode returns the widest line, not a sum: two equal lines give the width of one.
    EXPECT_EQ(ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_WIDTH, "kurz<br>kurz", narrow), one);
}

// A picture between two words takes its width on the line; at the end of a
// full line it stays there and only the word after it starts the next line.
TEST_F(HtmlTextCtrlTest, PicturesTakeTheirWidthOnTheLineAndNeverBreakIt)
{
    const Measures m = HeadingMeasures();
    // Each picture tag sits between two links, so the gap between the link areas measures the
    // picture's width.
    for (const char* tag : {"<iview>", "<igear>", "<itablet>"}) {
        SCOPED_TRACE(tag);
        const CString text = CString("<link>Wort </link>") + tag + "<link>ja</link>";
        CHtmlTextCtrl ctrl;
        const CRect wide(0, 0, 400, 100);
        EXPECT_EQ(ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_HEIGHT, text, wide), m.L);
        ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_DRAW, text, wide);
        RECT word{}, after{};
        // Area 0 is the link before the picture and area 1 the link after it. Both are on the same
        // line when the line is wide.
        ASSERT_TRUE(ctrl.GetAreaRect(0, &word));
        ASSERT_TRUE(ctrl.GetAreaRect(1, &after));
        EXPECT_EQ(after.top, word.top);
        const int picture = after.left - word.right;
        EXPECT_GE(picture, 10) << "a picture at least 8 high and 2 apart";

        // The line ends in the middle of the picture.
        const CRect narrow(0, 0, word.right + picture / 2 + ctrl.m_margin, 100);
        // With nothing after it, the picture stays on the full line rather than moving down.
        EXPECT_EQ(ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_HEIGHT, CString("Wort ") + tag, narrow), m.L);
        // Only the following word wraps, which adds one line.
        EXPECT_EQ(ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_HEIGHT, text, narrow), 2 * m.L);
        ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_DRAW, text, narrow);
        ASSERT_TRUE(ctrl.GetAreaRect(0, &word));
        ASSERT_TRUE(ctrl.GetAreaRect(1, &after));
        EXPECT_EQ(word.top, 0);
        EXPECT_EQ(after.top, m.L);
        EXPECT_EQ(after.left, ctrl.m_margin) << "the word after the picture starts its line";
    }
}

// A link over two lines: where is it hot?
TEST_F(HtmlTextCtrlTest, WrappedLinksAreHotOnEachOfTheirLinesOnly)
{
    // In each case a single link is forced onto two lines. The tests then check that clicks are
    // hot only along the link's own stretch of each line.
    const Measures m = HeadingMeasures();
    struct Case {
        const char* name;
        const char* link;
        bool startRightOfEnd;
    } cases[] = {
        {"StartRightOfEnd", "<link>Verweis dahinter</link>", true},
        {"EndRightOfStart", "<link>Verweis der recht lang ist und umbricht</link> ja", false},
    };
    const CRect rect(0, 0, 170, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, "MarkupParent", "", WS_POPUP | WS_VISIBLE, 10, 10, 400, 200, nullptr, 0));
        CHtmlTextCtrl ctrl;
        ASSERT_TRUE(ctrl.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, &parent, 1701));
        // Words before the link until it is broken over two lines the way the case wants.
        RECT area{};
        bool found = false;
        CString text = c.link;
        // Prepends "Wort " up to 30 times until the link's area spans exactly two lines.
        // area.right < area.left means the link ends on the second line left of where it starts on
        // the first line, and that must match the case.
        for (int words = 0; words < 30 && !found; ++words) {
            ctrl.LayoutText(nullptr, CHtmlTextCtrl::LAYOUT_DRAW, text, rect);
            found = ctrl.GetAreaRect(0, &area) && area.bottom - area.top == 2 * m.L &&
                    (area.right < area.left) == c.startRightOfEnd;
            text = "Wort " + text;
        }
        ASSERT_TRUE(found) << "a link laid out over two lines";
        // These are the vertical middles of the link's first and last lines.
        const int first = area.top + m.L / 2;
        const int last = area.bottom - m.L / 2;
        const int endX = area.right;
        const int startX = area.left;
        EXPECT_EQ(ctrl.HitTestArea(CPoint(startX + 2, first)), 0);
        // x = 165 lies near the right edge of the 170-wide control, past the words but still on
        // the link's first line.
        EXPECT_EQ(ctrl.HitTestArea(CPoint(165, first)), 0) << "to the right edge of the first line";
        EXPECT_EQ(ctrl.HitTestArea(CPoint(5, last)), 0) << "from the left edge of the last line";
        EXPECT_EQ(ctrl.HitTestArea(CPoint(endX - 2, last)), 0);
        EXPECT_EQ(ctrl.HitTestArea(CPoint(endX + 3, last)), -1) << "not after its end";
        // Checked only when there is room left of the start for a point off the link.
        if (startX > 8) {
            EXPECT_EQ(ctrl.HitTestArea(CPoint(startX - 3, first)), -1) << "not before its start";
        }
        EXPECT_EQ(ctrl.HitTestArea(CPoint(5, area.bottom + 2)), -1);
        RECT none;
        // There is only one link, so index 1 must fail. The test also expects the out rectangle to
        // come back empty.
        EXPECT_FALSE(ctrl.GetAreaRect(1, &none));
        EXPECT_TRUE(CRect(none).IsRectNull());
        ctrl.DestroyWindow();
        parent.DestroyWindow();
    }
}

TEST_F(HtmlTextCtrlTest, LinkAreasFollowTheText)
{
    CHtmlTextCtrl ctrl;
    // Mode 0 with a null DC still records the link areas, in text order: b, d, e.
    ctrl.LayoutText(nullptr, 0, "a <link>b</link> c <link>d</link><br><link>e</link>", CRect(0, 0, 400, 100));
    ASSERT_EQ(ctrl.GetLinkAreas().GetSize(), 3);
    RECT b, d, e;
    ctrl.GetAreaRect(0, &b);
    ctrl.GetAreaRect(1, &d);
    ctrl.GetAreaRect(2, &e);
    EXPECT_LT(b.right, d.left);
    EXPECT_EQ(b.top, d.top);
    // The break puts e on the next line, directly under b's line and starting at the margin.
    EXPECT_EQ(e.top, b.bottom);
    EXPECT_EQ(e.left, ctrl.m_margin);
}

// Clicks through the platform's input: which press and release post the command.
TEST_F(HtmlTextCtrlTest, AClickOnALinkPostsItsCommandOtherClicksDoNot)
{
    struct Case {
        const char* name;
        const char* text;
        int pressLink;   // -1: on plain text
        int releaseLink; // -1: on plain text
        bool clickOffLinks;
        int commands;
        int clickedLink;
    } cases[] = {
        {"SameLink", "Bitte <link>hier</link> oder <link>dort</link> klicken", 0, 0, false, 1, 0},
        {"SecondLink", "Bitte <link>hier</link> oder <link>dort</link> klicken", 1, 1, false, 1, 1},
        {"PressOnOneReleaseOnAnother", "Bitte <link>hier</link> oder <link>dort</link> klicken", 0, 1, false, 0, 1},
        {"PressOnLinkReleaseOff", "Bitte <link>hier</link> oder <link>dort</link> klicken", 0, -1, false, 0, -1},
        {"BothOffLinks", "Bitte <link>hier</link> oder <link>dort</link> klicken", -1, -1, false, 0, -1},
        {"BothOffLinksWhenAsked", "Bitte <link>hier</link> oder <link>dort</link> klicken", -1, -1, true, 1, -1},
        {"TextWithoutLinks", "Nur Text ohne Verweis", -1, -1, false, 1, -1},
    };
    // The point for a link is its centre. The point for -1 is at x 8, three line heights down,
    // below the only line of text. Equal press and release points give a click; different ones
    // give a drag. The table expects a command only when the press and release are on the same
    // link, when both are off links with m_clickOffLinks set, or when the text has no links.
    // GetClickedLink reports the link under the release.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiDriver d(ReportToTest);
        MarkupDialog dlg;
        dlg.text = c.text;
        ASSERT_TRUE(dlg.Create(MarkupTest::IDD_MARKUP));
        dlg.ShowWindow(SW_SHOW);
        dlg.m_text.m_clickOffLinks = c.clickOffLinks;
        const bool hasLinks = CString(c.text).Find("<link>") >= 0;
        // Text without links has no areas to wait for, so the wait ends at once.
        ASSERT_TRUE(d.WaitUntil([&] { return !hasLinks || dlg.m_text.GetLinkAreas().GetSize() == 2; }, "the text is drawn"));
        auto at = [&](int link) {
            if (link < 0)
                return CPoint(8, 3 * dlg.m_text.m_lineHeight); // below the first line
            RECT r;
            dlg.m_text.GetAreaRect(link, &r);
            return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        if (c.pressLink == c.releaseLink)
            ASSERT_TRUE(d.Click(&dlg.m_text, at(c.pressLink)));
        else
            ASSERT_TRUE(d.Drag(&dlg.m_text, at(c.pressLink), at(c.releaseLink)));
        d.WaitUntilIdle();
        EXPECT_EQ(dlg.textCommands, c.commands);
        EXPECT_EQ(dlg.m_text.GetClickedLink(), c.clickedLink);
        dlg.DestroyWindow();
    }
}

TEST_F(HtmlTextCtrlTest, ALinkWithAMenuOpensItBelowTheLink)
{
    // Runs once with m_flat TRUE and once with FALSE. The menu placement must be the same in both
    // modes.
    for (BOOL flat : {TRUE, FALSE}) {
        SCOPED_TRACE(flat ? "flat" : "classic");
        GuiDriver d(ReportToTest);
        MarkupDialog dlg;
        dlg.text = "Weiter mit <link>Auswahl</link>";
        ASSERT_TRUE(dlg.Create(MarkupTest::IDD_MARKUP));
        dlg.ShowWindow(SW_SHOW);
        dlg.m_text.m_flat = flat;
        dlg.m_text.SetLinkMenu(0, MarkupTest::IDR_LINK_MENU);
        ASSERT_TRUE(d.WaitUntil([&] { return dlg.m_text.GetLinkAreas().GetSize() == 1; }, "the text is drawn"));
        RECT link;
        dlg.m_text.GetAreaRect(0, &link);
        CPoint below(link.left, link.bottom);
        dlg.m_text.ClientToScreen(&below);
        CRect menuRect;
        // The hook replaces interactive tracking. It records the rectangle of open menu 0 and
        // picks item 1. The old hook is put back after the click.
        CMenu::TrackHook old = CMenu::SetTrackHook([&](CMenu*) {
            menuRect = Platform::OpenMenu::WindowRect(0);
            return 1; // "Zweiter"
        });
        ASSERT_TRUE(d.Click(&dlg.m_text, CPoint((link.left + link.right) / 2, (link.top + link.bottom) / 2)));
        d.WaitUntilIdle();
        CMenu::SetTrackHook(old);
        // The chosen item's id reaches the dialog, but no command from the text control, because
        // the menu takes the click.
        EXPECT_EQ(dlg.otherCommands, std::vector<int>{MarkupTest::ID_LINK_SECOND});
        EXPECT_EQ(dlg.textCommands, 0) << "the menu takes the click";
        // The menu opens at the link's left edge, 3 pixels below its bottom, in screen
        // coordinates.
        EXPECT_EQ(menuRect.left, below.x);
        EXPECT_EQ(menuRect.top, below.y + 3);
        dlg.DestroyWindow();
    }
}

TEST_F(HtmlTextCtrlTest, AFocusableControlTakesEnterAndDown)
{
    struct Case {
        const char* name;
        BOOL takesFocus;
        UINT key;
        int commands;
    } cases[] = {
        {"Enter", TRUE, VK_RETURN, 1},
        {"Down", TRUE, VK_DOWN, 1},
        {"OtherKey", TRUE, VK_RIGHT, 0},
        {"DownOnAControlThatTakesNoFocus", FALSE, VK_DOWN, 0},
    };
    // Enter and Down post a command only when the control takes focus. Other keys never post one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiDriver d(ReportToTest);
        MarkupDialog dlg;
        dlg.text = "Zeitraum <link>w\xE4hlen</link>";
        ASSERT_TRUE(dlg.Create(MarkupTest::IDD_MARKUP));
        dlg.ShowWindow(SW_SHOW);
        dlg.m_text.m_takesFocus = c.takesFocus;
        ASSERT_TRUE(d.Key(&dlg.m_text, c.key));
        d.WaitUntilIdle();
        EXPECT_EQ(dlg.textCommands, c.commands);
        dlg.DestroyWindow();
    }
}

TEST_F(HtmlTextCtrlTest, HeldArrowRepeatsWithTheTwoTimersUntilReleased)
{
    GuiDriver d(ReportToTest);
    MarkupDialog dlg;
    dlg.text = "Dezember 2026";
    ASSERT_TRUE(dlg.Create(MarkupTest::IDD_MARKUP));
    dlg.ShowWindow(SW_SHOW);
    // The drop-down button gives two arrow areas; index 1 is the right one.
    dlg.m_text.SetDropDownButton(TRUE);
    ASSERT_TRUE(d.WaitUntil([&] { return dlg.m_text.GetArrowAreas().GetSize() == 2; }, "the arrows are drawn"));
    RECT right;
    ASSERT_TRUE(dlg.m_text.GetArrowAreas().GetRect(1) != nullptr);
    right = *dlg.m_text.GetArrowAreas().GetRect(1);
    const CPoint onRight((right.left + right.right) / 2, (right.top + right.bottom) / 2);
    // Spying records the messages sent to the control, so WM_TIMER messages can be counted per
    // timer id.
    d.Spy(&dlg.m_text);
    auto timers = [&](UINT_PTR id) {
        int n = 0;
        for (const Platform::SpiedMessage& m : d.Spied())
            n += m.message == WM_TIMER && m.wParam == id;
        return n;
    };

    ASSERT_TRUE(d.Press(&dlg.m_text, onRight));
    ASSERT_TRUE(d.WaitUntil([&] { return dlg.textCommands == 1; }, "the press sends at once"));
    EXPECT_EQ(dlg.m_text.GetPressedArrow(), 1);
    // The first command comes from the press itself, before any timer has fired.
    EXPECT_EQ(timers(HTMLTEXT_TIMER_FIRST_REPEAT), 0);
    ASSERT_TRUE(d.WaitUntil([&] { return timers(HTMLTEXT_TIMER_FIRST_REPEAT) == 1; }, "the first repeat"));
    ASSERT_TRUE(d.WaitUntil([&] { return timers(HTMLTEXT_TIMER_REPEAT) >= 3; }, "the steady repeat"));
    ASSERT_TRUE(d.Release(&dlg.m_text, onRight));
    d.WaitUntilIdle();
    // One command for the press and one for every tick while held; the first
    // timer ticks once and gives way to the second.
    const int ticks = timers(HTMLTEXT_TIMER_FIRST_REPEAT) + timers(HTMLTEXT_TIMER_REPEAT);
    EXPECT_EQ(timers(HTMLTEXT_TIMER_FIRST_REPEAT), 1);
    // One command for the press and one per tick. For example, one first-repeat tick and four
    // steady ticks give 1 + 5 = 6 commands.
    EXPECT_EQ(dlg.textCommands, 1 + ticks);
    EXPECT_EQ(dlg.m_text.GetPressedArrow(), -1);
    // Releasing the button clears the pressed arrow and gives up mouse capture.
    EXPECT_NE(CWnd::GetCapture(), &dlg.m_text);
    // The ids of the commands are the control's; the dialog asks for the arrow.
    EXPECT_TRUE(dlg.otherCommands.empty());
    dlg.DestroyWindow();
}

TEST_F(HtmlTextCtrlTest, DisabledControlsShowLinksGreyAndBlueDim)
{
    // Theme slots 67 and 77 get distinct colours. The cases expect slot 67's colour for enabled
    // blue text and slot 77's for disabled blue text.
    SetThemeColor(67, 0xFF0000);
    SetThemeColor(77, 0x00FF00);
    struct Case {
        const char* name;
        bool enabled;
        const char* text;
        COLORREF expected;
    } cases[] = {
        {"EnabledBlue", true, "<blue>WWWW</blue>", 0xFF0000},
        {"DisabledBlueDim", false, "<blue>WWWW</blue>", 0x00FF00},
        {"DisabledBlueWithLinkStaysBlue", false, "<blue>WWWW</blue> <link>x</link>", 0xFF0000},
        {"DisabledLinkGrey", false, "<link>WWWW</link>", 0xC0C0C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, "MarkupParent", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 100, nullptr, 0));
        CHtmlTextCtrl ctrl;
        ctrl.m_underlineLinks = FALSE;
        GetUiPointFontLogFont(&ctrl.m_font, 240); // strokes wide enough for whole pixels
        ASSERT_TRUE(ctrl.Create(c.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 200, 60), &parent, 1701));
        ctrl.EnableWindow(c.enabled);
        CBitmapDCHolder image(200, 60);
        // The white background means any other colour found must come from the drawn text.
        image.dc().FillSolidRect(0, 0, 200, 60, 0xFFFFFF);
        // Mode 0 with a DC draws straight into the bitmap, so the window need not paint.
        ctrl.LayoutText(&image.dc(), 0, c.text, CRect(0, 0, 200, 60));
        // A disabled control keeps blue text at slot 67's colour when the text also has a link,
        // and draws disabled links in 0xC0C0C0.
        EXPECT_TRUE(image.Contains(c.expected)) << std::hex << c.expected;
        ctrl.DestroyWindow();
        parent.DestroyWindow();
    }
}

} // namespace

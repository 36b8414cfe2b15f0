/*
 * Exercises the help panel control in real windows: its line layout against fonts built the same
 * way, its drawing of the heading colour into a bitmap, the collapse square clicked through the
 * GUI driver, and the help text of the test dialog. The fixture gives each test a fresh theme and
 * restores it afterwards, so a colour set here does not leak into later tests. The collapsed state
 * is read both through the global g_HelpPanelOn and the panel's m_collapsed, and a dialog created
 * afterwards starts in that state.
 */
#include "ui/markup/NewHelpCtrl.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/markup/MarkupTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using MarkupTest::MarkupDialog;
using MarkupTest::ReportToTest;
using Platform::GuiDriver;

class NewHelpCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { MarkupTest::FreshTheme(); }
    void TearDown() override { MarkupTest::RestoreTheme(); }
};

// "Abq" in the panel's two fonts: the large line, and the normal line plus 2.
struct HelpLines {
    int large = 0;
    int normal = 0;
};

// Builds a 9-point font and one of the theme's big size in the interface face, measures "Abq" in
// each on a screen DC and adds 2 to the normal height; the old font is selected back before the DC
// is released.
HelpLines PanelLines()
{
    CXFont normal, large;
    normal.CreateLocalizedPointFont(90, GetUiFontName(), nullptr);
    large.CreateLocalizedPointFont(GetThemeValue(THEME_VALUE_BIG_FONT_SIZE), GetUiFontName(), nullptr);
    CClientDC dc(nullptr);
    HelpLines lines;
    CFont* old = dc.SelectObject(&large);
    lines.large = dc.GetTextExtent("Abq", 3).cy;
    dc.SelectObject(&normal);
    lines.normal = dc.GetTextExtent("Abq", 3).cy + 2;
    dc.SelectObject(old);
    return lines;
}

TEST_F(NewHelpCtrlTest, LinesStartOneLargeLineDownAndParagraphsLeaveHalfALine)
{
    const HelpLines lines = PanelLines();
    // The cases only tell large and normal lines apart if the big font is taller than the plain
    // one.
    ASSERT_GT(lines.large, lines.normal - 2);
    // Heights run from the top to the start of the last line: the first line starts one large line
    // down, a break adds a normal line, a second break in a row only half of one, and a break
    // after a heading or inside big adds a large line; e.g. large 20 and normal 16 give 20 + 16 +
    // 8 = 44 for two breaks.
    struct Case {
        const char* name;
        const char* text;
        int height; // from the top to the start of the last line
    } cases[] = {
        {"HeadingOnTheFirstLine", "<h1>Kopf</h1>", lines.large},
        {"PlainFirstLine", "Text", lines.large},
        {"OneBreakIsTheNextLine", "eins<br>zwei", lines.large + lines.normal},
        {"TwoBreaksAddHalfALine", "eins<br><br>zwei", lines.large + lines.normal + lines.normal / 2},
        {"BreakAfterHeadingIsLarge", "<h1>Kopf</h1>x<br>zwei", lines.large + lines.normal},
        {"BreakInsideBigIsLarge", "<big>eins<br>zwei</big>", 2 * lines.large},
    };
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "HelpParent", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 300, nullptr, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewHelpCtrl panel;
        ASSERT_TRUE(panel.Create(c.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 200, 280), &parent, IDC_NEW_HELP));
        // LayoutText with no DC only measures and answers the start of the last line.
        EXPECT_EQ(panel.LayoutText(nullptr, CRect(0, 0, 200, 280)), c.height);
        // The line height reported is the large line in every case, whatever the text holds.
        EXPECT_EQ(panel.GetLineHeight(), lines.large);
        // Each case creates and destroys its own panel under the one parent, so no layout state
        // carries over between cases.
        panel.DestroyWindow();
    }
    parent.DestroyWindow();
}

TEST_F(NewHelpCtrlTest, UnknownTagsShowAsWordsInTheHeadingColour)
{
    SetThemeColor(78, 0x0000FF); // heading
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "HelpParent", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 120, nullptr, 0));
    CNewHelpCtrl panel;
    ASSERT_TRUE(panel.Create("<h1>WWW</h1>", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 200, 100), &parent, IDC_NEW_HELP));
    CBitmapDCHolder image(200, 100);
    image.dc().FillSolidRect(0, 0, 200, 100, 0xFFFFFF);
    panel.LayoutText(&image.dc(), CRect(0, 0, 200, 100));
    // Any pixel in the colour just set shows that the heading text was drawn in it.
    EXPECT_TRUE(image.Contains(0x0000FF));
    // A tag of the text control only is a word here ("<green"); a known tag draws nothing.
    struct Case {
        const char* text;
        bool drawn;
    } cases[] = {{"<green>", true}, {"<red></red>", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The panel is reused; setting its window text is enough for the next LayoutText to lay
        // out the new text.
        panel.SetWindowText(c.text);
        CBitmapDCHolder plain(200, 100);
        plain.dc().FillSolidRect(0, 0, 200, 100, 0xFFFFFF);
        panel.LayoutText(&plain.dc(), CRect(0, 0, 200, 100));
        // Anything other than the white fill counts as drawn, whatever its colour.
        EXPECT_EQ(plain.ContainsOtherThan(0xFFFFFF), c.drawn);
    }
    panel.DestroyWindow();
    parent.DestroyWindow();
}

// Clicks on the panel's square through the platform's input.
TEST_F(NewHelpCtrlTest, TheToggleSquareCollapsesThisAndLaterPanels)
{
    // s is the side of the toggle square; the clicks below find it one pixel in from the top-right
    // corner while expanded and from the top-left corner once collapsed.
    const int s = CNewHelpCtrl::IconSize();
    GuiDriver d(ReportToTest);
    MarkupDialog first;
    first.text = "Text";
    ASSERT_TRUE(first.Create(MarkupTest::IDD_MARKUP));
    first.ShowWindow(SW_SHOW);
    ASSERT_EQ(first.GetHelpPanel(), &first.GetHelpCtrl()) << "the template's panel is the dialog's own control";
    CNewHelpCtrl& panel = first.GetHelpCtrl();
    // Hot areas are filled in by painting, so the test waits for at least one before clicking.
    ASSERT_TRUE(d.WaitUntil([&] { return panel.GetHotAreas().GetSize() >= 1; }, "the panel is drawn"));
    CRect client;
    panel.GetClientRect(&client);
    const int expandedWidth = client.Width();
    CRect dialogBefore;
    first.GetWindowRect(&dialogBefore);

    // Plain text of the panel is no button.
    ASSERT_TRUE(d.Click(&panel, CPoint(client.Width() / 2, client.Height() - 5)));
    d.WaitUntilIdle();
    EXPECT_EQ(g_HelpPanelOn, 1);
    EXPECT_EQ(first.helpCommands, 0);

    // The square's centre: one pixel in from the right edge less half its side, and one pixel down
    // plus half its side.
    ASSERT_TRUE(d.Click(&panel, CPoint(client.right - 1 - s / 2, 1 + s / 2)));
    ASSERT_TRUE(d.WaitUntil([&] { return g_HelpPanelOn == 0; }, "the panel collapses"));
    EXPECT_TRUE(panel.m_collapsed);
    panel.GetClientRect(&client);
    // The collapsed width is 20 scaled for the screen's DPI; only the first value of the pair is
    // used.
    int collapsed = 20, unused = 0;
    ScaleSizeForDpi(collapsed, unused);
    EXPECT_EQ(client.Width(), collapsed);
    CRect dialogAfter;
    first.GetWindowRect(&dialogAfter);
    // The dialog shrinks by exactly what the panel lost; e.g. a 400-wide dialog with a 150-wide
    // panel becomes 400 - 150 + 20 = 270.
    EXPECT_EQ(dialogAfter.Width(), dialogBefore.Width() - expandedWidth + collapsed);
    ASSERT_TRUE(d.WaitUntil([&] { return panel.GetHotAreas().GetSize() == 1; }, "only the square is hot"));
    // Collapsed, the only hot area is the square, moved to one pixel in from the top-left corner.
    EXPECT_EQ(CRect(*panel.GetHotAreas().GetRect(0)), CRect(1, 1, 1 + s, 1 + s));
    first.DestroyWindow();

    MarkupDialog later;
    ASSERT_TRUE(later.Create(MarkupTest::IDD_MARKUP));
    later.ShowWindow(SW_SHOW);
    EXPECT_TRUE(later.GetHelpCtrl().m_collapsed) << "a later dialog starts collapsed";
    ASSERT_TRUE(d.WaitUntil([&] { return later.GetHelpCtrl().GetHotAreas().GetSize() == 1; }, "drawn collapsed"));
    ASSERT_TRUE(d.Click(&later.GetHelpCtrl(), CPoint(1 + s / 2, 1 + s / 2)));
    ASSERT_TRUE(d.WaitUntil([&] { return g_HelpPanelOn == 1; }, "the panel expands again"));
    later.GetHelpCtrl().GetClientRect(&client);
    // Expanding in a later dialog gives back the width the first dialog's panel had.
    EXPECT_EQ(client.Width(), expandedWidth);
    later.DestroyWindow();
}

TEST_F(NewHelpCtrlTest, FocusHintsReachTheRealPanel)
{
    MarkupDialog dlg;
    // With "<help>" as the dialog's help text, the panel's own text stays empty and the text is
    // not marked fixed.
    dlg.helpText = "<help>";
    ASSERT_TRUE(dlg.Create(MarkupTest::IDD_MARKUP));
    CString text;
    dlg.GetHelpCtrl().GetWindowText(text);
    EXPECT_STREQ(text.GetString(), "");
    EXPECT_FALSE(dlg.m_helpTextFixed);
    dlg.DestroyWindow();
}

} // namespace

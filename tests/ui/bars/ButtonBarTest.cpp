/*
 * Tests CButtonBar on the page of BarsPageTest: how a caption becomes buttons, how wide the
 * buttons are and how they pack, when a button sends its command, the button that opens a menu,
 * and the hot button under the pointer. Each test drives the bar through GuiDriver with real
 * pointer input and waits for idle before it checks anything. Commands are read from the logs of
 * BarsPage and LoggingFrame, which tell apart what reached the page and what reached the frame.
 */
#include "ui/bars/ButtonBar.h"

#include "BarsPageTestSupport.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

using namespace barstest;
using Platform::GuiDriver;

namespace {

constexpr UINT ID_MAKE_PDF = 33001;
constexpr UINT ID_MAIL = 33002;
constexpr UINT ID_PRINT = 33003;
constexpr UINT ID_MORE = 33004;

// Width of a text in the 9-point bold interface font; the layout test expects each button to be
// its text this wide plus padding.
int BoldWidth(CWnd* wnd, const CString& text)
{
    CClientDC dc(wnd);
    CXFont bold;
    bold.CreateLocalizedBoldPointFont(90, GetUiFontName());
    CFont* old = dc.SelectObject(&bold);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

// Parts(3) gives "A|B|C"; Parts(20) ends with "T", since 'A' + 19 is 'T'.
CString Parts(int n)
{
    CString text;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += "|";
        text += CString(static_cast<char>('A' + i));
    }
    return text;
}

TEST_F(BarsPageTest, BarCaptionsBecomeButtons)
{
    struct Case {
        const char* name;
        CString caption;
        int count;
        int boldIndex; // -1: none bold
        const char* boldText;
        const char* last;
    } cases[] = {
        {"OutputPage", "PDF erstellen|PDF-Mail|Drucken", 3, -1, "", "Drucken"},
        {"BoldMarkerGoes", "PDF erstellen|<b>PDF-Mail|Drucken", 3, 1, "PDF-Mail", "Drucken"},
        {"BoldMarkerAlone", "<b>|Zwei", 2, 0, "", "Zwei"},
        {"BoldOnlyAtTheStart", "Ein <b>Wort", 1, -1, "", "Ein <b>Wort"},
        {"EmptyCaption", "", 0, -1, "", ""},
        {"TwentyPartsAllShow", Parts(20), 20, -1, "", "T"},
        {"TwentyOnePartsShowTwenty", Parts(21), 20, -1, "", "T"},
    };
    // Each case re-parses the same bar. Parts(21) still gives 20 buttons whose last is "T", so the
    // 21st part "U" is dropped.
    CButtonBar& bar = page->bar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.SetWindowText(c.caption);
        bar.ParseCaption();
        CString text;
        bar.GetWindowText(text);
        // ParseCaption empties the window text in every case, the empty caption included.
        EXPECT_TRUE(text.IsEmpty());
        ASSERT_EQ(bar.GetButtonCount(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(bar.GetButton(i)->bold != FALSE, i == c.boldIndex) << i;
        if (c.boldIndex >= 0) {
            EXPECT_STREQ(bar.GetButton(c.boldIndex)->text.GetString(), c.boldText);
        }
        if (c.count > 0) {
            EXPECT_STREQ(bar.GetButton(c.count - 1)->text.GetString(), c.last);
        }
    }
}

TEST_F(BarsPageTest, BarButtonsAreTheirTextWideAndPackToTheRightWhenAsked)
{
    CButtonBar& bar = page->bar; // "PDF erstellen|<b>PDF-Mail|Drucken|Mehr"
    // The menu on the fourth button is what adds the 16 pixels to its width checked below.
    bar.SetButtonMenu(3, IDR_BAR_MENU);
    bar.Layout();
    // a, the width of a bold "A", is the padding unit: a text 60 pixels wide with a = 7 makes a
    // button 60 + 28 = 88 wide.
    const int a = BoldWidth(&bar, "A");
    CRect client;
    bar.GetClientRect(&client);
    const char* texts[] = {"PDF erstellen", "PDF-Mail", "Drucken", "Mehr"};
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(texts[i]);
        const CRect rc = bar.GetButton(i)->rect;
        EXPECT_EQ(rc.left, x);
        EXPECT_EQ(rc.Width(), BoldWidth(&bar, texts[i]) + 4 * a + (i == 3 ? 16 : 0));
        EXPECT_EQ(rc.top, client.top);
        EXPECT_EQ(rc.bottom, client.bottom);
        // There is a one-pixel gap between buttons: each starts one pixel after the right edge of
        // the one before.
        x = rc.right + 1;
    }
    bar.m_alignment = BAR_ALIGN_RIGHT;
    // The group's width is taken before the new layout; right alignment has to move the group
    // without resizing it, ending at client.right - 1.
    const int width = bar.GetButton(3)->rect.right - bar.GetButton(0)->rect.left;
    bar.Layout();
    EXPECT_EQ(bar.GetButton(3)->rect.right, client.right - 1);
    EXPECT_EQ(bar.GetButton(3)->rect.right - bar.GetButton(0)->rect.left, width);
    // A point just left of the packed group hits no button.
    EXPECT_EQ(bar.HitTest(CPoint(bar.GetButton(0)->rect.left - 1, 2)), -1);
    EXPECT_EQ(bar.HitTest(bar.GetButton(2)->rect.CenterPoint()), 2);
}

TEST_F(BarsPageTest, ABarButtonPostsItsCommandOnlyWhenReleasedOverItself)
{
    CButtonBar& bar = page->bar;
    bar.SetButtonCommand(0, ID_MAKE_PDF);
    bar.SetButtonCommand(1, ID_MAIL);
    bar.SetButtonCommand(2, ID_PRINT);
    bar.GetButton(2)->disabled = TRUE;
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // The idle wait lets the first paint lay out the bar, so the button rectangles used below are
    // valid.
    ASSERT_FALSE(bar.IsLayoutNeeded());
    auto centre = [&](int i) { return bar.GetButton(i)->rect.CenterPoint(); };

    struct Step {
        const char* name;
        int press, release;
        UINT command; // 0: none posted
    } steps[] = {
        {"a click posts the command", 0, 0, ID_MAKE_PDF},
        {"the other button too", 1, 1, ID_MAIL},
        {"released over another button", 0, 1, 0},
        {"a disabled button posts nothing", 2, 2, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        page->commands.clear();
        ASSERT_TRUE(d.Press(&bar, centre(s.press)));
        d.WaitUntilIdle();
        // A pressed button stays the pressed item until release, wherever the release happens.
        EXPECT_EQ(bar.GetPressedItem(), s.press);
        ASSERT_TRUE(d.Release(&bar, centre(s.release)));
        d.WaitUntilIdle();
        EXPECT_EQ(bar.GetPressedItem(), -1);
        // Code 0 is BN_CLICKED: the case's command arrives exactly once and the others never do; a
        // release over another button or a disabled button sends none.
        for (UINT id : {ID_MAKE_PDF, ID_MAIL, ID_PRINT})
            EXPECT_EQ(page->CountCommands(id, 0), id == s.command ? 1 : 0) << id;
        // Every command other than the bar's own notifications carries lParam 0.
        for (const LoggedCommand& c : page->commands)
            if (LOWORD(c.wParam) != IDC_BAR) {
                EXPECT_EQ(c.lParam, 0);
            }
    }
    // Without the parent-frame flag nothing reached the frame.
    EXPECT_TRUE(frame->commands.empty());

    // With the parent-frame flag the command goes to the frame instead.
    bar.m_parentFrame = TRUE;
    page->commands.clear();
    ASSERT_TRUE(d.Click(&bar, centre(0)));
    d.WaitUntilIdle();
    EXPECT_EQ(page->CountCommands(ID_MAKE_PDF, 0), 0);
    ASSERT_EQ(frame->commands.size(), 1u);
    // The whole wParam equals the id, so its notification code is 0.
    EXPECT_EQ(frame->commands[0].wParam, ID_MAKE_PDF);
}

TEST_F(BarsPageTest, ABarButtonWithAMenuOpensItAndTheChoiceGoesToTheOwner)
{
    CButtonBar& bar = page->bar;
    bar.SetButtonMenu(3, IDR_BAR_MENU);
    bar.SetButtonCommand(3, ID_MORE);
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // The menu runs its own loop; the script goes on inside it.
    d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 1; }, "the menu is open");
    // Runs inside the menu's loop: the menu's left edge lines up with the button in screen
    // coordinates, its top is at or below the button's bottom less one pixel, and item 1 of the
    // top level is clicked.
    d.Then([&] {
        CRect button = bar.GetButton(3)->rect;
        bar.ClientToScreen(&button);
        const CRect rc = Platform::OpenMenu::WindowRect(0);
        EXPECT_EQ(rc.left, button.left);
        EXPECT_GE(rc.top, button.bottom - 1);
        EXPECT_TRUE(Platform::OpenMenu::Click(0, 1));
    });
    d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 0; }, "the menu closed");
    d.Then([&] {
        EXPECT_EQ(bar.GetPressedItem(), -1);
        EXPECT_EQ(bar.GetHotItem(), -1);
    });
    // The press opens the menu; RunScript then plays the queued steps while the menu runs.
    ASSERT_TRUE(d.Press(&bar, bar.GetButton(3)->rect.CenterPoint()));
    ASSERT_TRUE(d.RunScript());
    // The release comes after the menu has closed; its result is not checked.
    d.Release(&bar, bar.GetButton(3)->rect.CenterPoint());
    d.WaitUntilIdle();
    EXPECT_EQ(page->CountCommands(32122, 0), 1);
    EXPECT_EQ(page->CountCommands(ID_MORE, 0), 0); // a button with a menu posts no command
    // The pressed state is cleared once the menu is done.
    EXPECT_EQ(bar.GetPressedItem(), -1);
}

TEST_F(BarsPageTest, LeavingTheBarClearsItsHotButton)
{
    CButtonBar& bar = page->bar;
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    const CPoint inSecond = bar.GetButton(1)->rect.CenterPoint();
    ASSERT_TRUE(d.Hover(&bar, inSecond));
    d.WaitUntilIdle();
    EXPECT_EQ(bar.GetHotItem(), 1);
    // While hot the button is filled with the bar's highlight colour, sampled two pixels inside
    // its left edge.
    EXPECT_EQ(Platform::GrabPixel(&bar, bar.GetButton(1)->rect.left + 2, 2), bar.m_highlightColor);
    ASSERT_TRUE(d.Hover(page.get(), CPoint(5, 300)));
    // The hot button is only cleared when the hover tracking reports the pointer gone, so the test
    // polls instead of checking after one idle wait.
    EXPECT_TRUE(d.WaitUntil([&] { return bar.GetHotItem() == -1; }, "the hot button went"));
    d.WaitUntilIdle();
    EXPECT_EQ(Platform::GrabPixel(&bar, bar.GetButton(1)->rect.left + 2, 2), bar.m_backgroundColor);
}

} // namespace

/*
 * Tests CMyTabCtrl on the page of BarsPageTest: how a caption becomes tabs, where tabs go in tab
 * and button style, hit testing while a layout is pending, selection and notification on click,
 * how often a click redraws the strip, and the hot tab under the pointer. Positions are worked out
 * from the bold interface font and ScaleForDpi, so the checks hold at any screen scaling. The
 * strip's owner is BarsPage, whose command log and WM_DRAWITEM spying show what the strip told it.
 */
#include "ui/bars/MyTabCtrl.h"

#include "BarsPageTestSupport.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

using namespace barstest;
using Platform::GuiDriver;

namespace {

// Width of a title in the strip's bold font.
int BoldWidth(CWnd* wnd, const CString& text, int fontSize = 90)
{
    CClientDC dc(wnd);
    CXFont bold;
    bold.CreateLocalizedBoldPointFont(fontSize, GetUiFontName());
    CFont* old = dc.SelectObject(&bold);
    const CSize size = dc.GetTextExtent(text);
    dc.SelectObject(old);
    return size.cx;
}

// Height of the bold font; a bottom-aligned tab is this height plus 8 pixels.
int BoldHeight(CWnd* wnd)
{
    CClientDC dc(wnd);
    CXFont bold;
    bold.CreateLocalizedBoldPointFont(90, GetUiFontName());
    CFont* old = dc.SelectObject(&bold);
    const CSize size = dc.GetTextExtent(CString("Handbuch"));
    dc.SelectObject(old);
    return size.cy;
}

// Parts(3) gives "TA|TB|TC". The letter wraps with i % 26, so part 30 (i = 29) is "TD", and
// Parts(31) adds "TE", which the 30-tab limit drops.
CString Parts(int n)
{
    CString text;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += "|";
        text += "T";
        text += CString(static_cast<char>('A' + i % 26));
    }
    return text;
}

TEST_F(BarsPageTest, TabCaptionsBecomeTabs)
{
    struct Case {
        const char* name;
        CString caption;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {"TwoTabs", "Handbuch|Updates", 2, "Handbuch", "Updates"},
        {"OneTab", "Handbuch", 1, "Handbuch", "Handbuch"},
        {"EmptyCaptionHasNoTabs", "", 0, "", ""},
        {"EmptyPartIsATab", "Eins||Drei", 3, "Eins", "Drei"},
        {"ThirtyPartsAllShow", Parts(30), 30, "TA", "TD"},
        {"ThirtyOnePartsShowThirty", Parts(31), 30, "TA", "TD"},
    };
    CMyTabCtrl& tabs = page->tabs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs.SetWindowText(c.caption);
        // The new caption only becomes tabs through Layout.
        tabs.Layout();
        ASSERT_EQ(tabs.GetTabCount(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_STREQ(tabs.GetTabTitle(0).GetString(), c.first);
        EXPECT_STREQ(tabs.GetTabTitle(c.count - 1).GetString(), c.last);
    }
}

TEST_F(BarsPageTest, TabsAreLaidOutSideBySideFromTheirTitles)
{
    // The scaled 20-pixel margin that comes before the first tab and is added to each title's
    // width; at 100% scaling it is 20.
    const int p = ScaleForDpi(20);
    CMyTabCtrl& tabs = page->tabs;
    CRect client;
    tabs.GetClientRect(&client);
    const int h = BoldHeight(&tabs);
    const char* titles[] = {"Handbuch", "Updates", "Notizen"};

    // Tab style, bottom-aligned (the default): from P on, one pixel above the bottom.
    tabs.Layout();
    ASSERT_EQ(tabs.GetTabCount(), 3);
    int x = p;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i]);
        const CRect rc = tabs.GetTabRect(i);
        EXPECT_EQ(rc.left, x);
        EXPECT_EQ(rc.Width(), BoldWidth(&tabs, titles[i]) + p);
        // Tabs sit one pixel above the bottom, h + 8 pixels high: with a client bottom of 40 and h
        // = 16 a tab spans 16 to 39.
        EXPECT_EQ(rc.top, client.bottom - h - 8);
        EXPECT_EQ(rc.bottom, client.bottom - 1);
        // Tabs touch: each starts at the right edge of the one before, with no gap.
        x = rc.right;
    }

    // A disabled tab takes no room and cannot be hit.
    tabs.EnableTab(1, FALSE);
    tabs.Layout();
    EXPECT_TRUE(tabs.GetTabRect(1).IsRectEmpty());
    EXPECT_EQ(tabs.GetTabRect(2).left, tabs.GetTabRect(0).right);
    // A point just inside tab 2 and inside the tab band finds tab 2, not the disabled one.
    EXPECT_EQ(tabs.HitTest(CPoint(tabs.GetTabRect(2).left + 1, client.bottom - 3)), 2);
    // Re-enabled, so the checks that follow see three tabs again.
    tabs.EnableTab(1, TRUE);

    // Right to left (option bit 2): the first tab ends P left of the right edge.
    tabs.m_options = TAB_OPTION_RIGHT_TO_LEFT;
    tabs.Layout();
    EXPECT_EQ(tabs.GetTabRect(0).right, client.right - p);
    EXPECT_EQ(tabs.GetTabRect(1).right, tabs.GetTabRect(0).left);
    EXPECT_EQ(tabs.GetTabRect(0).top, client.top); // not bottom-aligned
    // Top-aligned tabs are h plus a scaled 9 pixels high, clipped to the client area.
    EXPECT_EQ(tabs.GetTabRect(0).bottom, std::min<int>(client.top + h + ScaleForDpi(9), client.bottom));

    // Button style starts at the left edge.
    CMyTabCtrl& segments = page->segments;
    // segments was given the button style in BarsPage::OnInitDialog; it has no leading margin.
    segments.Layout();
    EXPECT_EQ(segments.GetTabRect(0).left, 0);
    EXPECT_EQ(segments.GetTabRect(1).left, segments.GetTabRect(0).right);
}

TEST_F(BarsPageTest, NoTabIsHitWhileALayoutIsPending)
{
    CMyTabCtrl& tabs = page->tabs;
    tabs.Layout();
    const CPoint inFirst = tabs.GetTabRect(0).CenterPoint();
    EXPECT_EQ(tabs.HitTest(inFirst), 0);
    CRect rc;
    tabs.GetWindowRect(&rc);
    // Shrinking the width, with position and z-order kept, marks the layout as out of date.
    tabs.SetWindowPos(nullptr, 0, 0, rc.Width() - 10, rc.Height(), SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(tabs.IsLayoutNeeded());
    // While the layout is pending every point misses, even one inside a tab before the resize.
    EXPECT_EQ(tabs.HitTest(inFirst), -1);
    EXPECT_EQ(tabs.HitTest(CPoint(0, 0)), -1);
}

TEST_F(BarsPageTest, AClickOnATabSelectsItAndTellsTheOwner)
{
    CMyTabCtrl& tabs = page->tabs;
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    ASSERT_FALSE(tabs.IsLayoutNeeded()); // drawn once
    EXPECT_EQ(tabs.GetCurSel(), 0);

    ASSERT_TRUE(d.Click(&tabs, tabs.GetTabRect(2).CenterPoint()));
    d.WaitUntilIdle();
    EXPECT_EQ(tabs.GetCurSel(), 2);
    // One BN_CLICKED with the strip's id reaches the owner.
    EXPECT_EQ(page->CountCommands(IDC_TABS, BN_CLICKED), 1);

    tabs.SetCurSel(0);
    EXPECT_EQ(tabs.GetCurSel(), 0);
}

// The button's own press and release draw the strip on any click and tell the
// owner; only a change of the selection draws it once more, at once.
TEST_F(BarsPageTest, AClickOnTheSelectedTabChangesAndRedrawsNothingButTellsTheOwner)
{
    CMyTabCtrl& tabs = page->tabs;
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    ASSERT_EQ(tabs.GetCurSel(), 0);
    // The spy on the page catches the owner-draw messages the strip sends to its parent; those
    // with the strip's id are counted as draws.
    d.Spy(page.get());
    // The pointer rests on the spot first, so that no change of the hot tab draws.
    auto drawsOfAClick = [&](CPoint at) {
        EXPECT_TRUE(d.Hover(&tabs, at));
        d.WaitUntilIdle();
        d.ClearSpy();
        EXPECT_TRUE(d.Click(&tabs, at));
        d.WaitUntilIdle();
        int draws = 0;
        for (const Platform::SpiedMessage& m : d.Spied())
            if (m.message == WM_DRAWITEM && m.wParam == static_cast<WPARAM>(IDC_TABS))
                ++draws;
        return draws;
    };
    // A click beside the tabs changes nothing, so its draws are those of press and release alone;
    // each case expects that many plus one only when the selection changes.
    const int pressAndRelease = drawsOfAClick(CPoint(2, 2)); // beside the tabs
    ASSERT_GT(pressAndRelease, 0);
    EXPECT_EQ(tabs.GetCurSel(), 0);

    struct Case {
        const char* name;
        int tab;
        int selected;
        int ownDraws;
    } cases[] = {
        {"the selected tab", 0, 0, 0},
        {"another tab", 2, 2, 1},
        {"that tab again", 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int clicked = page->CountCommands(IDC_TABS, BN_CLICKED);
        EXPECT_EQ(drawsOfAClick(tabs.GetTabRect(c.tab).CenterPoint()), pressAndRelease + c.ownDraws);
        EXPECT_EQ(tabs.GetCurSel(), c.selected);
        // The owner is told of every click, even one on the tab already selected.
        EXPECT_EQ(page->CountCommands(IDC_TABS, BN_CLICKED), clicked + 1);
    }
}

TEST_F(BarsPageTest, HoverMakesATabHotUntilThePointerLeaves)
{
    CMyTabCtrl& segments = page->segments;
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // The idle colour is sampled before any hover, two pixels inside the tab's left edge.
    const COLORREF idle = Platform::GrabPixel(&segments, segments.GetTabRect(1).left + 2, 2);
    ASSERT_TRUE(d.Hover(&segments, segments.GetTabRect(1).CenterPoint()));
    d.WaitUntilIdle();
    EXPECT_EQ(segments.GetHotItem(), 1);
    // The hot button is filled with the button colour lightened by 40.
    EXPECT_EQ(Platform::GrabPixel(&segments, segments.GetTabRect(1).left + 2, 2), ShiftColor(0x3C3C3C, 40));
    // Makes sure the hot check can tell the two states apart.
    EXPECT_NE(idle, ShiftColor(0x3C3C3C, 40));

    // Off the strip the hover tracking tells it, and the highlight goes.
    ASSERT_TRUE(d.Hover(page.get(), CPoint(5, 300)));
    d.WaitUntilIdle();
    // The hot tab is only cleared when the hover tracking reports the pointer gone, hence polling.
    EXPECT_TRUE(d.WaitUntil([&] { return segments.GetHotItem() == -1; }, "the hot tab went"));
    EXPECT_EQ(Platform::GrabPixel(&segments, segments.GetTabRect(1).left + 2, 2), idle);
}

} // namespace

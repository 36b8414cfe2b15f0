/*
 * Tests CNewGroupList, a scrolling child window that stacks strip buttons as groups with a margin
 * between them, folds a group to its short height on WM_GROUP_TOGGLE, turns entry clicks into
 * commands and scrolls in GROUP_LIST_SCROLL_UNIT steps. The fixture builds the list on the test
 * page with three push-button strips. Each strip is a group 60 pixels tall and 20 folded, with one
 * entry. The tests read the strips' positions back and compare them, the posted commands and the
 * scroll positions against that layout.
 */
#include "ui/options/NewGroupList.h"

#include "../bars/BarsPageTestSupport.h"
#include "foundation/WinHelpers.h"

#include <gtest/gtest.h>

#include <array>

using namespace barstest;
using Platform::GuiDriver;

namespace {

constexpr UINT IDC_GROUPS = 32190;
constexpr UINT ID_FIRST_ENTRY = 33301;

class GroupListTest : public BarsPageTest {
protected:
    void SetUp() override
    {
        BarsPageTest::SetUp();
        ASSERT_TRUE(list.Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL | BS_OWNERDRAW, CRect(320, 10, 520, 130),
                                page.get(), IDC_GROUPS));
        for (size_t i = 0; i < strips.size(); ++i) {
            ASSERT_TRUE(strips[i].Create("Gruppe", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10), &list,
                                         static_cast<UINT>(100 + i)));
            // AddGroup returns the new group's index and AddEntry the entry's index within its
            // group, so strip i becomes group i with entry 0 and command ID_FIRST_ENTRY + i.
            ASSERT_EQ(list.AddGroup(&strips[i], 60, 20), static_cast<int>(i));
            ASSERT_EQ(list.AddEntry(static_cast<int>(i), ID_FIRST_ENTRY + static_cast<UINT>(i)), 0);
        }
    }
    void TearDown() override
    {
        list.DestroyWindow();
        BarsPageTest::TearDown();
    }
    // Client-coordinate top of strip i, read from its screen rect after the list has laid it out,
    // so it reflects folding and scrolling.
    int TopOf(int i)
    {
        CRect rc;
        strips[static_cast<size_t>(i)].GetWindowRect(&rc);
        list.ScreenToClient(&rc);
        return rc.top;
    }
    CNewGroupList list;
    std::array<CButton, 3> strips;
    // Extra strips used only to fill the list up to GROUP_LIST_MAX_GROUPS.
    CButton more[20];
};

TEST_F(GroupListTest, StripsStackWithMarginsAndFoldOnRequest)
{
    const int m = ScaleForDpi(GROUP_LIST_MARGIN);
    EXPECT_EQ(TopOf(0), m);
    // Worked: strip 1 sits below the leading margin m, strip 0's 60 pixels and another m; the
    // content is three blocks of 60 + m plus the leading m.
    EXPECT_EQ(TopOf(1), m + 60 + m);
    EXPECT_EQ(list.GetContentHeight(), 3 * (60 + m) + m);
    list.SendMessage(WM_GROUP_TOGGLE, 0);
    EXPECT_TRUE(list.IsFolded(0));
    EXPECT_EQ(TopOf(1), m + 20 + m);
    list.SendMessage(WM_GROUP_TOGGLE, 0);
    EXPECT_EQ(TopOf(1), m + 60 + m);
    // A wParam past the last group is ignored and the layout stays as it was.
    list.SendMessage(WM_GROUP_TOGGLE, 7); // no such group
    EXPECT_EQ(TopOf(1), m + 60 + m);

    // Starts at the three fixture groups; once the limit is reached AddGroup returns a negative
    // index, so only groups up to the maximum are counted.
    int added = 3;
    for (CButton& b : more)
        if (b.Create("", WS_CHILD, CRect(0, 0, 1, 1), &list, 200) && list.AddGroup(&b, 10, 5) >= 0)
            ++added;
    EXPECT_EQ(added, GROUP_LIST_MAX_GROUPS);
}

TEST_F(GroupListTest, EntriesPostTheirCommandsOrTheListsId)
{
    // Entry 0 of group 1 posts its own command, and entry 5 of that group does not exist and posts
    // nothing.
    list.SendMessage(WM_GROUP_ENTRY, 1, 0);
    list.SendMessage(WM_GROUP_ENTRY, 1, 5); // no such entry
    // With entry commands off, group 2's entry posts the list's id IDC_GROUPS instead, as the
    // counts below show.
    list.SetEntryCommands(FALSE);
    list.SendMessage(WM_GROUP_ENTRY, 2, 0);
    // The commands are posted, so pending events must be processed before they are counted.
    Platform::ProcessEvents();
    EXPECT_EQ(page->CountCommands(ID_FIRST_ENTRY + 1, 0), 1);
    EXPECT_EQ(page->CountCommands(ID_FIRST_ENTRY + 2, 0), 0);
    EXPECT_EQ(page->CountCommands(IDC_GROUPS, 0), 1);
}

TEST_F(GroupListTest, TheWheelAndTheScrollBarMoveByTenPixels)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    const int top = TopOf(0);
    // One wheel notch down, a delta of -120, scrolls one unit and moves strip 0 up by the same
    // amount.
    ASSERT_TRUE(d.Wheel(&list, -120, CPoint(100, 5)));
    d.WaitUntilIdle();
    EXPECT_EQ(list.GetScrollPosition(), GROUP_LIST_SCROLL_UNIT);
    EXPECT_EQ(TopOf(0), top - GROUP_LIST_SCROLL_UNIT);
    // A page down also advances by only one unit; three line-ups from two units stop at 0 and do
    // not go negative.
    list.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(list.GetScrollPosition(), 2 * GROUP_LIST_SCROLL_UNIT);
    list.SendMessage(WM_VSCROLL, SB_LINEUP);
    list.SendMessage(WM_VSCROLL, SB_LINEUP);
    list.SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(list.GetScrollPosition(), 0);
}

} // namespace

/*
 * Tests popup menus without anyone clicking: a track hook installed by Choose returns the item
 * position that TrackPopupMenu would otherwise wait for. With TPM_RETURNCMD the chosen command id
 * is the result. Without it, the command goes to the owner window, whose message map records ids
 * 100 to 299 in Owner::commands. Further tests cover owner-drawn items measured and drawn by the
 * menu class, and changing items by command or by position.
 */
#include "WindowTestSupport.h"

#include "platform/gui/CDC.h"
#include "platform/gui/CMenu.h"

#include <vector>

using namespace wintest;

namespace {

// Owner window that records every command id it receives in the range 100 to 299.
class Owner : public CWnd {
public:
    std::vector<UINT> commands;
    void OnCommandRange(UINT id) { commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Owner, CWnd)
    ON_COMMAND_RANGE(100, 299, OnCommandRange)
END_MESSAGE_MAP()

// Chooses an item position when the popup is up, for one test.
class Choose {
public:
    explicit Choose(int position)
    {
        // SetTrackHook returns the hook it replaces, and the destructor puts it back. The hook
        // also records how many items the popup had.
        m_old = CMenu::SetTrackHook([this, position](CMenu* m) {
            shownItems = m->GetMenuItemCount();
            // A position of -1 dismisses the menu without a choice.
            return position;
        });
    }
    ~Choose() { CMenu::SetTrackHook(m_old); }
    int shownItems = -1;

private:
    CMenu::TrackHook m_old;
};

TEST(CMenuPopup, TheChosenCommandComesBack)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    CMenu* popup = bar.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 4);
    // A separator has command id 0.
    EXPECT_EQ(popup->GetMenuItemID(1), 0u); // the separator
    EXPECT_EQ(popup->GetMenuState(102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    struct Case {
        int position;
        UINT expected;
    } cases[] = {{0, 101}, {3, 103}, {2, 0} /* grey */, {1, 0} /* separator */, {-1, 0} /* dismissed */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Choose choose(c.position);
        EXPECT_EQ(static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner)), c.expected);
        EXPECT_EQ(choose.shownItems, 4);
    }
    // With TPM_RETURNCMD the choice only comes back as the result, never as a command to the
    // owner.
    EXPECT_TRUE(owner.commands.empty()); // TPM_RETURNCMD sends nothing

    Choose choose(3);
    // Without TPM_RETURNCMD the result is just success, and item 3 reaches the owner as command
    // 103.
    EXPECT_TRUE(popup->TrackPopupMenu(TPM_NONOTIFY, 10, 10, &owner));
    EXPECT_EQ(owner.commands, (std::vector<UINT>{103}));
}

// A menu drawing its items itself.
class DrawnMenu : public CMenu {
public:
    std::vector<UINT_PTR> measured, drawn;
    // itemData is the value passed in AppendMenu's string argument; every item is measured as 120
    // x 30.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        measured.push_back(mis->itemData);
        mis->itemHeight = 30;
        mis->itemWidth = 120;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        drawn.push_back(dis->itemData);
        // The rectangle given for drawing has the measured height.
        EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 30);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 0, 255));
    }
};

TEST(CMenuPopup, OwnerDrawnItemsAreMeasuredAndDrawnThroughTheOwner)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    DrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // For MF_OWNERDRAW the string argument carries the item data, here 11.
    menu.AppendMenu(MF_OWNERDRAW, 201, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(11)));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_OWNERDRAW, 202, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(22)));
    Choose choose(2);
    // Position 2 is the second owner-drawn item, because the separator takes position 1.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 202);
    EXPECT_EQ(menu.measured, (std::vector<UINT_PTR>{11, 22}));
    // Drawing may happen more than once, so only the first two calls are checked.
    ASSERT_GE(menu.drawn.size(), 2u);
    EXPECT_EQ(menu.drawn[0], 11u);
    EXPECT_EQ(menu.drawn[1], 22u);
}

TEST(CMenu, ItemsCanBeChangedByCommandOrPosition)
{
    CMenu m;
    ASSERT_TRUE(m.CreatePopupMenu());
    m.AppendMenu(MF_STRING, 1, "Eins");
    m.AppendMenu(MF_STRING, 2, "Zwei");
    // Both calls return the item's previous state, 0 meaning enabled and unchecked.
    EXPECT_EQ(m.EnableMenuItem(2, MF_BYCOMMAND | MF_GRAYED), 0u);
    // By position, index 0 is the item with command 1, which the next line reads by command.
    EXPECT_EQ(m.CheckMenuItem(0, MF_BYPOSITION | MF_CHECKED), 0u);
    EXPECT_EQ(m.GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    CString text;
    m.GetMenuString(2, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("Zwei"));
    EXPECT_TRUE(m.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(m.GetMenuItemCount(), 1);
    // An unknown command id gives -1 instead of a previous state.
    EXPECT_EQ(m.EnableMenuItem(99, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_FALSE(CMenu().LoadMenu(4711));
}

} // namespace

/*
 * Tests for the hover list: registering windows adds entries and installs the hook, unregistering
 * removes them, and the last removal takes the hook away. Each entry keeps an inside flag and the
 * list keeps the last pointer position. When the pointer leaves a registered window, that window
 * gets one WM_MOUSEMOVE in its client coordinates. The last test uses two tracked buttons in a
 * dialog that register themselves and unregister as their windows are destroyed.
 */
#include "ui/controls/HoverTracking.h"

#include "ButtonDialogTestSupport.h"
#include "platform/gui/kernel/WindowHooks.h"
#include "ui/controls/HookButton.h"

#include <gtest/gtest.h>

using namespace buttontest;
using Platform::GuiDriver;

namespace {

// Two top-level windows that only stand for registered controls.
class HoverListTest : public ::testing::Test {
protected:
    // The two windows do not overlap: a covers x 100 to 200 and b covers x 300 to 400, both at y
    // 100 to 150.
    void SetUp() override
    {
        ASSERT_TRUE(a.CreateEx(0, "Plain", "", WS_POPUP, 100, 100, 100, 50, nullptr, 0));
        ASSERT_TRUE(b.CreateEx(0, "Plain", "", WS_POPUP, 300, 100, 100, 50, nullptr, 0));
    }
    // Unregistering with no window clears every entry and the hook, as the table's last step
    // shows, so no test inherits state from another.
    void TearDown() override { UnregisterHoverWindow(nullptr); }
    CWnd a, b;
};

TEST_F(HoverListTest, RegisteringAndUnregisteringInstallsAndRemovesTheHook)
{
    // Each row gives the list size and hook state expected after its step. A nullptr registration
    // installs the hook without adding an entry, and a stranger's unregistration on an empty list
    // then removes that hook.
    enum Op { Register, Unregister };
    struct Step {
        const char* name;
        Op op;
        CWnd* wnd;
        int entries;
        bool hook;
    } steps[] = {
        {"the first registration installs the hook", Register, &a, 1, true},
        {"a window registered twice has two entries", Register, &a, 2, true},
        {"a stranger leaves the list alone", Unregister, &b, 2, true},
        {"one entry goes at a time", Unregister, &a, 1, true},
        {"the last entry takes the hook along", Unregister, &a, 0, false},
        {"a stranger on the empty list changes nothing", Unregister, &b, 0, false},
        {"a registration without a window only installs", Register, nullptr, 0, true},
        {"a stranger on the empty list removes that hook", Unregister, &b, 0, false},
        {"again one window", Register, &a, 1, true},
        {"and another", Register, &b, 2, true},
        {"without a window all entries go, the hook too", Unregister, nullptr, 0, false},
    };
    // The rows depend on each other in order, so a failing row can also make the rows after it
    // fail.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.op == Register)
            EXPECT_TRUE(RegisterHoverWindow(s.wnd));
        else
            UnregisterHoverWindow(s.wnd);
        EXPECT_EQ(GetHoverWindowCount(), s.entries);
        EXPECT_EQ(IsHoverHookInstalled(), s.hook);
    }
}

TEST_F(HoverListTest, TheLeaveNoticeComesOnceAndARepeatedPositionDoesNothing)
{
    struct Mover : CWnd {
        std::vector<CPoint> moves;
        void OnMouseMove(UINT, CPoint p) override { moves.push_back(p); }
    } mover;
    ASSERT_TRUE(mover.CreateEx(0, "Mover", "", WS_POPUP, 100, 200, 100, 50, nullptr, 0));
    ASSERT_TRUE(RegisterHoverWindow(&mover));
    // (120, 210) lies inside the mover, which covers x 100 to 200 and y 200 to 250.
    Platform::SimulateMouseMove(120, 210); // inside
    EXPECT_TRUE(GetHoverWindow(0)->inside);
    Platform::SimulateMouseMove(20, 210); // out to the left
    Platform::SimulateMouseMove(20, 210);
    Platform::SimulateMouseMove(10, 210);
    Platform::ProcessEvents();
    // Of the three positions outside, only the first produces a notice, so the repeated and later
    // positions are not sent on.
    ASSERT_EQ(mover.moves.size(), 1u);
    // The first outside point (20, 210) minus the window's origin (100, 200) gives (-80, 10).
    EXPECT_EQ(mover.moves[0], CPoint(-80, 10)); // the point in its client coordinates
    // The last position is recorded even though no notice went out for it.
    EXPECT_EQ(GetHoverLastPoint().x, 10);

    // A window registered while the pointer is inside it learns of that only from
    // a new position: the same one again is no move.
    mover.moves.clear();
    // The popup now covers x 0 to 50 and y 200 to 250, which contains the current pointer (10,
    // 210).
    a.MoveWindow(0, 200, 50, 50); // under the pointer at (10, 210)
    ASSERT_TRUE(RegisterHoverWindow(&a));
    Platform::SimulateMouseMove(10, 210);
    // Entry 1 is a, because the mover is entry 0.
    EXPECT_FALSE(GetHoverWindow(1)->inside);
    Platform::SimulateMouseMove(11, 210);
    EXPECT_TRUE(GetHoverWindow(1)->inside);
    UnregisterHoverWindow(&mover);
}

TEST(HoverTracking, MovingFromOneRegisteredButtonOntoItsNeighbourTellsOnlyTheFirst)
{
    ResetThemeTables();
    struct Neighbours : CDialog {
        Neighbours() : CDialog(IDD_NEIGHBOURS) {}
        HookButton tab, bar;
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            // Because of &&, bar is only subclassed and tracked if tab succeeds.
            return tab.SubclassAndTrack(IDC_TAB, this) && bar.SubclassAndTrack(IDC_BAR, this);
        }
    } dlg;
    ASSERT_TRUE(dlg.Create(IDD_NEIGHBOURS));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(IsHoverHookInstalled());
    EXPECT_EQ(GetHoverWindowCount(), 2);
    CRect tabRect, barRect;
    dlg.tab.GetWindowRect(&tabRect);
    dlg.bar.GetWindowRect(&barRect);
    // The shared edge means one move carries the pointer straight from tab onto bar.
    EXPECT_EQ(tabRect.right, barRect.left); // side by side

    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    ASSERT_TRUE(d.Hover(&dlg.tab, CPoint(tabRect.Width() - 4, 8)));
    d.WaitUntilIdle();
    // Spying starts only now, so only the messages from the move onto bar are recorded.
    d.Spy(&dlg);
    ASSERT_TRUE(d.Hover(&dlg.bar, CPoint(4, 8)));
    d.WaitUntilIdle();

    // Collects the spied WM_MOUSEMOVE points for wnd that fall outside its client area, which are
    // the leave notices.
    auto outsideMoves = [&](CWnd* wnd) {
        CRect client;
        wnd->GetClientRect(&client);
        std::vector<CPoint> out;
        for (const Platform::SpiedMessage& m : d.Spied())
            if (m.hwnd == wnd->GetSafeHwnd() && m.message == WM_MOUSEMOVE) {
                CPoint p(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
                if (!client.PtInRect(p))
                    out.push_back(p);
            }
        return out;
    };
    std::vector<CPoint> toTab = outsideMoves(&dlg.tab);
    ASSERT_EQ(toTab.size(), 1u);
    // The notice's x lies at or beyond tab's own width in tab's client coordinates, so it is past
    // the right edge.
    EXPECT_GE(toTab[0].x, tabRect.Width());
    EXPECT_TRUE(outsideMoves(&dlg.bar).empty());

    // The buttons unregister as their windows go, and the hook goes with the last.
    dlg.DestroyWindow();
    EXPECT_EQ(GetHoverWindowCount(), 0);
    EXPECT_FALSE(IsHoverHookInstalled());
}

} // namespace

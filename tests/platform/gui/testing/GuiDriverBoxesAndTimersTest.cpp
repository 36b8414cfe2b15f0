/*
 * Tests three helpers of the GUI test driver: held window timers, the routing of platform message
 * boxes, and the paint counter. While a GuiDriver holds timers, they tick only when FireTimer is
 * called for them, and HoldWindowTimers(false) lets them run on their own again. While a driver
 * exists, it answers each platform message box itself and records the text, flags and answer in
 * MessageBoxes(). After ShowMessageBoxes() it hands each box to the presenter registered with
 * SetGuiMessageBoxPresenter and records that presenter's answer. Without a driver, the handler
 * that InstallGuiMessageBox installs calls the registered presenter.
 */
#include "platform/core/MessageBoxHook.h"
#include "platform/gui/dialogs/GuiMessageBox.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::GuiDriver;

namespace {

// Failures the driver reports become non-fatal test failures, so the test goes on and its later
// checks still run.
void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// Records the id of each timer tick in arrival order. The window is created without WS_VISIBLE, so
// these timers tick on a hidden popup.
class TickingWnd : public CWnd {
public:
    std::vector<UINT_PTR> ticks;
    BOOL CreateTop() { return CreateEx(0, "TickingWnd", "Ticks", WS_POPUP, 10, 10, 120, 60, nullptr, 0); }
    void OnTimer(UINT_PTR id) override { ticks.push_back(id); }
};

TEST(WindowTimers, IdZeroIsAWindowTimerOfItsOwn)
{
    Platform::ProcessEvents();
    TickingWnd w;
    ASSERT_TRUE(w.CreateTop());
    // SetTimer returns 0 on failure, so a nonzero result shows that id 0 was accepted as a real
    // timer id.
    EXPECT_NE(w.SetTimer(0, 1), 0u);
    EXPECT_TRUE(GuiDriver::IsTimerRunning(&w, 0));
    // The 1 ms timer must tick on its own before RunEventsUntil's time limit runs out, or the
    // assert stops the test.
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return !w.ticks.empty(); }));
    EXPECT_EQ(w.ticks.front(), 0u);
    EXPECT_TRUE(w.KillTimer(0));
    EXPECT_FALSE(GuiDriver::IsTimerRunning(&w, 0));
    w.DestroyWindow();
}

// Held timers tick only when the test fires them.
TEST(WindowTimers, TheDriverHoldsAndFiresThem)
{
    // The driver exists before the timers are set, so holding already applies when they start.
    GuiDriver d(ReportToTest);
    d.HoldWindowTimers();
    TickingWnd w;
    ASSERT_TRUE(w.CreateTop());
    ASSERT_NE(w.SetTimer(0, 1), 0u);
    ASSERT_NE(w.SetTimer(7, 1), 0u);
    // The predicate is never true, so this only lets time pass until the limit of 30 runs out.
    // Unheld 1 ms timers would have ticked in that time.
    Platform::RunEventsUntil([] { return false; }, 30);
    EXPECT_TRUE(w.ticks.empty());
    EXPECT_TRUE(GuiDriver::FireTimer(&w, 7));
    EXPECT_TRUE(GuiDriver::FireTimer(&w, 0));
    // Ticks come in the order FireTimer was called (7, then 0), not in the order the timers were
    // set.
    EXPECT_EQ(w.ticks, (std::vector<UINT_PTR>{7, 0}));
    w.KillTimer(7);
    EXPECT_FALSE(GuiDriver::FireTimer(&w, 7)); // not running: nothing to fire
    // Id 3 was never set, so FireTimer has nothing to fire.
    EXPECT_FALSE(GuiDriver::FireTimer(&w, 3));
    // Released, they tick by themselves again.
    d.HoldWindowTimers(false);
    // More than two ticks means at least one real tick came after the two fired by hand.
    EXPECT_TRUE(Platform::RunEventsUntil([&] { return w.ticks.size() > 2; }));
    w.DestroyWindow();
}

class RegisteredBoxTest : public ::testing::Test {
protected:
    // Clears the presenter after each test, so a lambda that captured the finished test's locals
    // is never called again.
    void TearDown() override { Platform::SetGuiMessageBoxPresenter({}); }
};

TEST_F(RegisteredBoxTest, TheDriverShowsTheRegisteredBoxWhenAsked)
{
    std::vector<UINT> shown;
    // Records the flags of each box it is given and answers IDRETRY. The countdown passed to
    // ShowPlatformMessageBox must reach it unchanged.
    Platform::SetGuiMessageBoxPresenter([&](const CString&, UINT flags, int countdown) {
        shown.push_back(flags);
        EXPECT_EQ(countdown, 4);
        return IDRETRY;
    });
    GuiDriver d(ReportToTest);
    // Answered by the driver: the box is not shown.
    EXPECT_EQ(Platform::ShowPlatformMessageBox("Erst", MB_YESNO, 4), IDYES);
    EXPECT_TRUE(shown.empty());
    d.ShowMessageBoxes();
    EXPECT_EQ(Platform::ShowPlatformMessageBox("Dann", MB_RETRYCANCEL, 4), IDRETRY);
    EXPECT_EQ(shown, (std::vector<UINT>{MB_RETRYCANCEL}));
    // Both boxes are recorded: the first one the driver answered and the second one the presenter
    // answered.
    ASSERT_EQ(d.MessageBoxes().size(), 2u);
    EXPECT_STREQ(d.MessageBoxes()[1].text.GetString(), "Dann");
    EXPECT_EQ(d.MessageBoxes()[1].answer, IDRETRY);
}

// A program installs its real box as its loop starts: the driver still answers.
TEST_F(RegisteredBoxTest, ABoxInstalledAfterTheDriverIsStillAnsweredByIt)
{
    int shown = 0;
    GuiDriver d(ReportToTest);
    // Clears the handler and keeps the old one, so it can be restored at the end of the test.
    Platform::MessageBoxHandler previous = Platform::SetMessageBoxHandler(nullptr);
    Platform::InstallGuiMessageBox([&](const CString&, UINT, int) { return ++shown, IDNO; });
    EXPECT_EQ(Platform::ShowPlatformMessageBox("Frage", MB_YESNO, 0), IDYES);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(d.MessageBoxes().size(), 1u);
    EXPECT_STREQ(d.MessageBoxes()[0].text.GetString(), "Frage");
    Platform::SetMessageBoxHandler(previous);
}

// No driver exists here, so the installed GUI handler actually calls the presenter and returns its
// IDNO.
TEST_F(RegisteredBoxTest, TheGuiHandlerUsesTheRegisteredBox)
{
    int calls = 0;
    Platform::SetGuiMessageBoxPresenter([&](const CString&, UINT, int) { return ++calls, IDNO; });
    Platform::MessageBoxHandler previous = Platform::SetMessageBoxHandler(nullptr);
    Platform::InstallGuiMessageBox();
    EXPECT_EQ(Platform::ShowPlatformMessageBox("Frage", MB_YESNO, 0), IDNO);
    EXPECT_EQ(calls, 1);
    Platform::SetMessageBoxHandler(previous);
}

} // namespace

namespace {

// Both windows are WS_VISIBLE, unlike TickingWnd, so they get real paints.
class PaintedWnd : public CWnd {
public:
    BOOL CreateTop(int x) { return CreateEx(0, "PaintedWnd", "Painted", WS_POPUP | WS_VISIBLE, x, 10, 120, 60, nullptr, 0); }
    BOOL CreateChild(CWnd* parent)
    {
        return Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 60, 40), parent, 100);
    }
};

} // namespace

// A benchmark learns that a window was drawn without drawing it once more: the
// counter sees the window's and its children's paints, not another window's.
TEST(PaintCounter, CountsThePaintsOfTheWindowAndItsChildrenOnly)
{
    PaintedWnd watched, child, other;
    ASSERT_TRUE(watched.CreateTop(10));
    ASSERT_TRUE(child.CreateChild(&watched));
    // The window at x 200 does not overlap the watched one, which spans x 10 to 130, so painting
    // it cannot damage the watched window.
    ASSERT_TRUE(other.CreateTop(200));
    // Drains the first paints of all three windows, so the counter starts from 0.
    Platform::ProcessEvents();
    Platform::PaintCounter paints(&watched);
    EXPECT_EQ(paints.Count(), 0);
    other.Invalidate();
    // UpdateWindow paints the other window right away. The check after ProcessEvents shows that
    // its paint was not counted.
    other.UpdateWindow();
    Platform::ProcessEvents();
    EXPECT_EQ(paints.Count(), 0);
    child.Invalidate();
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return paints.Count() > 0; }));
    // The child's paint may add more than one count. The watched window's own paint must then
    // raise the count beyond this value.
    const int afterChild = paints.Count();
    watched.Invalidate();
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return paints.Count() > afterChild; }));
    other.DestroyWindow();
    child.DestroyWindow();
    watched.DestroyWindow();
}

// The thread mouse hook: SetWindowsHookEx(WH_MOUSE) over the application-wide event filter.
#include "platform/gui/kernel/WindowHooks.h"

#include "platform/gui/WindowTestSupport.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/widgets/CButton.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::GuiDriver;

// One hook call: which hook saw it, the mouse message from wParam, and the point and window from
// the MOUSEHOOKSTRUCT behind lParam.
struct Seen {
    std::string hook;
    UINT message;
    POINT pt;
    HWND hwnd;
};
// The hook procedures get no context argument, so they share these globals with the test; each
// scenario clears g_seen before acting.
std::vector<Seen> g_seen;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
// While true, SecondProc answers 1 and does not call the next hook.
bool g_secondEats = false;

void Note(const char* hook, WPARAM wParam, LPARAM lParam)
{
    // The point read here is in screen coordinates: the test compares it with the client point
    // after ClientToScreen.
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    g_seen.push_back({hook, static_cast<UINT>(wParam), info->pt, info->hwnd});
}

LRESULT FirstProc(int code, WPARAM wParam, LPARAM lParam)
{
    Note("first", wParam, lParam);
    // Passing on is what lets the older hook run after the newer one; the first scenario expects
    // "second" recorded before "first".
    return CallNextHookEx(g_first, code, wParam, lParam);
}

LRESULT SecondProc(int code, WPARAM wParam, LPARAM lParam)
{
    Note("second", wParam, lParam);
    // A nonzero answer swallows the message: the next hook is not called and the window's move
    // count stays unchanged.
    if (g_secondEats)
        return 1;
    return CallNextHookEx(g_second, code, wParam, lParam);
}

struct MoveCounter : CWnd {
    int moves = 0;
    void OnMouseMove(UINT, CPoint) override { ++moves; }
};

TEST(MouseHook, HooksSeeTheMouseNewestFirstAndCanEatIt)
{
    MoveCounter w;
    ASSERT_TRUE(w.CreateEx(0, "Counter", "", WS_POPUP | WS_VISIBLE, 50, 50, 120, 80, nullptr, 0));
    GuiDriver d(wintest::FailTest());
    d.WaitUntilIdle();
    // The first hook is bound to this thread's id and the second to thread 0; both must be
    // accepted. The one installed later is called first.
    g_first = SetWindowsHookEx(WH_MOUSE, &FirstProc, nullptr, GetCurrentThreadId());
    g_second = SetWindowsHookEx(WH_MOUSE, &SecondProc, nullptr, 0);
    ASSERT_NE(g_first, nullptr);
    ASSERT_NE(g_second, nullptr);

    {
        SCOPED_TRACE("a move passes both hooks, then reaches the window");
        g_seen.clear();
        ASSERT_TRUE(d.Hover(&w, CPoint(10, 20)));
        d.WaitUntil([&] { return w.moves > 0; }, "the window's move");
        // At least two records, not exactly two, because one hover may cause more than one move.
        ASSERT_GE(g_seen.size(), 2u);
        EXPECT_EQ(g_seen[0].hook, "second");
        EXPECT_EQ(g_seen[1].hook, "first");
        EXPECT_EQ(g_seen[0].message, WM_MOUSEMOVE);
        CPoint screen(10, 20);
        w.ClientToScreen(&screen);
        EXPECT_EQ(CPoint(g_seen[0].pt), screen);
        EXPECT_EQ(g_seen[0].hwnd, w.GetSafeHwnd());
    }
    {
        SCOPED_TRACE("a hook that answers nonzero eats the message");
        g_secondEats = true;
        g_seen.clear();
        const int before = w.moves;
        ASSERT_TRUE(d.Hover(&w, CPoint(30, 25)));
        d.WaitUntil([&] { return !g_seen.empty(); }, "the hook's call");
        // Waiting until idle after the hook's call gives a move that slipped past the hook time to
        // arrive, so an unchanged count means it was eaten.
        d.WaitUntilIdle();
        EXPECT_EQ(w.moves, before);
        for (const Seen& s : g_seen)
            EXPECT_EQ(s.hook, "second");
        g_secondEats = false;
    }
    {
        SCOPED_TRACE("unhooked, a hook hears nothing more");
        EXPECT_TRUE(UnhookWindowsHookEx(g_second));
        // A second unhook of the same handle must fail, since the handle is already gone.
        EXPECT_FALSE(UnhookWindowsHookEx(g_second));
        g_seen.clear();
        ASSERT_TRUE(d.Hover(&w, CPoint(40, 30)));
        d.WaitUntil([&] { return !g_seen.empty(); }, "the first hook's call");
        for (const Seen& s : g_seen)
            EXPECT_EQ(s.hook, "first");
        EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    }
}

TEST(MouseHook, OnlyMouseHooksOfThisThreadAreInstalled)
{
    // A keyboard hook type, a null procedure, another thread's id and a null hook handle for
    // CallNextHookEx are each refused: null or 0 comes back.
    EXPECT_EQ(SetWindowsHookEx(2 /* WH_KEYBOARD */, &FirstProc, nullptr, 0), nullptr);
    EXPECT_EQ(SetWindowsHookEx(WH_MOUSE, nullptr, nullptr, 0), nullptr);
    DWORD other = 0;
    // A short-lived thread supplies an id that differs from this thread's; it has already ended
    // before the id is used.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, GetCurrentThreadId());
    EXPECT_EQ(SetWindowsHookEx(WH_MOUSE, &FirstProc, nullptr, other), nullptr);
    EXPECT_EQ(CallNextHookEx(nullptr, HC_ACTION, WM_MOUSEMOVE, 0), 0);
}

// A captured control that leaves a move to its default handling gets it once;
// Qt's handing on of the ignored event to the parents ends there.
TEST(MouseCapture, AMoveTheCaptureWindowLeavesToQtGoesNoFurther)
{
    struct CountingButton : CButton {
        int moves = 0;
        void OnMouseMove(UINT flags, CPoint p) override
        {
            ++moves;
            CButton::OnMouseMove(flags, p);
        }
    } button;
    MoveCounter parent;
    ASSERT_TRUE(parent.CreateEx(0, "Counter", "", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr, 0));
    ASSERT_TRUE(button.Create("Knopf", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, 5));
    GuiDriver d(wintest::FailTest());
    d.WaitUntilIdle();
    // With capture on the button, a move at (150, 70) over the parent, outside the button's 10..90
    // by 10..40 rectangle, still goes to the button.
    button.SetCapture();
    ASSERT_TRUE(d.Hover(&parent, CPoint(150, 70)));
    d.WaitUntil([&] { return button.moves > 0; }, "the captured move");
    d.WaitUntilIdle();
    // Exactly one move: the button's default handling does not pass the move on, so the parent
    // counts none.
    EXPECT_EQ(button.moves, 1);
    EXPECT_EQ(parent.moves, 0);
    ReleaseCapture();
}

} // namespace

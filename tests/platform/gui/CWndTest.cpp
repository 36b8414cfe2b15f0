/*
 * Tests the window wrapper: dispatch through chained message maps, posting across threads and to
 * destroyed windows, timers, and input routing with disabled windows and mouse capture. It also
 * covers client and window geometry, subclassing a dialog control, the mouse-leave watch,
 * self-deleting windows, client DCs and styles. Most tests create a TestWnd and drive it by
 * sending messages directly or by posting simulated events. They then pump the event loop with
 * Platform::RunEventsUntil until one of the window's counters reaches the expected value.
 */
#include "WindowTestSupport.h"

#include "platform/gui/CDC.h"
#include "platform/gui/CEdit.h"
#include "platform/gui/CWnd.h"
#include "platform/gui/WindowHooks.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace wintest;

namespace {

// Private message ids above WM_USER, handled through TestWnd's message map.
constexpr UINT WM_TEST_PRIVATE = WM_USER + 5;
constexpr UINT WM_TEST_POSTED = WM_USER + 6;

// A plain top-level window with a private message, a timer and mouse handlers.
class TestWnd : public CWnd {
public:
    int privateCalls = 0;
    WPARAM lastPosted = 0;
    int posted = 0;
    int ticks = 0;
    // Number of ticks of timer 5 after which OnTimer kills that timer.
    int stopAfter = 3;
    int clicks = 0;
    std::vector<CPoint> moves;

    BOOL CreateTop(DWORD style = WS_POPUP, DWORD exStyle = 0)
    {
        return CreateEx(exStyle, "TestWnd", "Test", style, 10, 10, 200, 100, nullptr, 0);
    }
    LRESULT OnPrivate(WPARAM w, LPARAM l)
    {
        ++privateCalls;
        // Returns wParam + lParam, so a send of (40, 2) shows by its result 42 that this handler
        // ran with both arguments.
        return static_cast<LRESULT>(w + static_cast<WPARAM>(l));
    }
    LRESULT OnPosted(WPARAM w, LPARAM)
    {
        ++posted;
        lastPosted = w;
        return 0;
    }
    void OnTimer(UINT_PTR id) override
    {
        // Only timer 5 is counted; on the stopAfter-th tick it is killed from inside its own
        // handler.
        if (id == 5 && ++ticks == stopAfter)
            KillTimer(5);
    }
    void OnLButtonDown(UINT, CPoint) override { ++clicks; }
    void OnMouseMove(UINT, CPoint p) override { moves.push_back(p); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestWnd, CWnd)
    ON_MESSAGE(WM_TEST_PRIVATE, OnPrivate)
    ON_MESSAGE(WM_TEST_POSTED, OnPosted)
END_MESSAGE_MAP()

// Inherits its base's table without one of its own entries for the message.
class DerivedWnd : public TestWnd {
public:
    int commands = 0;
    void OnSave() { ++commands; }
    DECLARE_MESSAGE_MAP()
};

// The map chains to TestWnd's table, so WM_TEST_PRIVATE is still found for a DerivedWnd.
BEGIN_MESSAGE_MAP(DerivedWnd, TestWnd)
    ON_COMMAND(300, OnSave)
END_MESSAGE_MAP()

TEST(CWndMessages, PrivateMessagesAndCommandsRouteThroughChainedTables)
{
    DerivedWnd w;
    ASSERT_TRUE(w.CreateTop());
    EXPECT_EQ(w.SendMessage(WM_TEST_PRIVATE, 40, 2), 42);
    EXPECT_EQ(w.privateCalls, 1);
    EXPECT_EQ(w.SendMessage(WM_USER + 99), 0); // nobody handles it
    // A mapped command returns 1; the unmapped 301 returns 0 and leaves the counter alone.
    EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0), 0), 1);
    EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(301, 0), 0), 0);
    EXPECT_EQ(w.commands, 1);
}

TEST(CWndMessages, AMessagePostedFromAnotherThreadArrivesOnTheWindowsThread)
{
    TestWnd w;
    ASSERT_TRUE(w.CreateTop());
    std::atomic<bool> accepted{false};
    // The post is made on a worker thread; wParam is 42.
    std::thread worker([&] { accepted = w.PostMessage(WM_TEST_POSTED, 42) != FALSE; });
    worker.join();
    EXPECT_TRUE(accepted);
    // The handler runs only once the window's own thread processes its events.
    EXPECT_EQ(w.posted, 0); // queued, not sent
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return w.posted == 1; }));
    EXPECT_EQ(w.lastPosted, 42u);
}

TEST(CWndMessages, PostsToAGoneWindowAreRefusedOrDropped)
{
    // Allocated on the heap so the window can be destroyed while its posted message is still
    // queued.
    auto* w = new TestWnd;
    ASSERT_TRUE(w->CreateTop());
    HWND h = w->m_hWnd;
    ASSERT_TRUE(::PostMessage(h, WM_TEST_POSTED, 1, 0));
    delete w; // the queued message must not reach a window made afterwards
    // Posting to the destroyed handle is refused outright.
    EXPECT_FALSE(::PostMessage(h, WM_TEST_POSTED, 2, 0));
    TestWnd next;
    ASSERT_TRUE(next.CreateTop());
    Platform::ProcessEvents();
    Platform::ProcessEvents();
    EXPECT_EQ(next.posted, 0);
}

TEST(CWndTimers, ATimerFiresUntilKilled)
{
    TestWnd w;
    ASSERT_TRUE(w.CreateTop());
    // SetTimer returns the timer's id.
    EXPECT_EQ(w.SetTimer(5, 5), 5u);
    EXPECT_EQ(w.SetTimer(5, 1), 5u); // the same id again restarts it, one timer still
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return w.ticks == 3; }));
    // OnTimer has already killed the timer on its third tick, so there is nothing left to kill.
    EXPECT_FALSE(w.KillTimer(5)); // already gone
    // Events run with a condition that never holds, letting any stray tick arrive, yet the count
    // stays at 3.
    Platform::RunEventsUntil([] { return false; }, 30);
    EXPECT_EQ(w.ticks, 3);
}

TEST(CWndInput, ADisabledWindowGetsNoInput)
{
    TestWnd w;
    ASSERT_TRUE(w.CreateTop(WS_POPUP | WS_VISIBLE));
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(w.clicks, 1);
    // EnableWindow returns whether the window was disabled before; it was enabled, hence FALSE.
    EXPECT_FALSE(w.EnableWindow(FALSE));
    EXPECT_FALSE(w.IsWindowEnabled());
    // Even a click sent directly is dropped while the window is disabled.
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(w.clicks, 1);
    EXPECT_TRUE(w.EnableWindow(TRUE)); // it was disabled
    // Posted at (20,30) in w's client coordinates.
    Platform::PostClick(&w, 20, 30);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return w.clicks == 2; }));
}

TEST(CWndGeometry, BordersAndScrollBarsTakeTheirPlaceOutsideTheClientArea)
{
    TestWnd parent;
    ASSERT_TRUE(parent.CreateTop(WS_POPUP | WS_VISIBLE));
    struct Case {
        DWORD style, exStyle;
        // edge is the offset of the client origin inside the window rectangle. WS_BORDER takes 1
        // pixel and WS_EX_CLIENTEDGE 2 pixels per side, a scroll bar 17 pixels, so 100 - 2 * 2 -
        // 17 = 79.
        int width, height, edge;
    } cases[] = {
        {0, 0, 100, 50, 0},
        {WS_BORDER, 0, 98, 48, 1},
        {0, WS_EX_CLIENTEDGE, 96, 46, 2},
        {WS_BORDER | WS_VSCROLL, 0, 98 - 17, 48, 1},
        {WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE, 96 - 17, 46 - 17, 2},
    };
    for (const Case& c : cases) {
        CWnd child;
        // The child is 100 x 50 at (10,20) in the parent; its frame and scroll bars eat into the
        // client area, not the window.
        ASSERT_TRUE(child.CreateEx(c.exStyle, "Pane", "", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 20, 110, 70), &parent, 7));
        CRect client, window;
        child.GetClientRect(&client);
        child.GetWindowRect(&window);
        EXPECT_EQ(client.Size(), CSize(c.width, c.height));
        EXPECT_EQ(window.Size(), CSize(100, 50));
        parent.ScreenToClient(&window);
        // The window rectangle, converted into the parent's client coordinates, starts exactly
        // where the child was created.
        EXPECT_EQ(window.TopLeft(), CPoint(10, 20));
        CPoint p(0, 0);
        child.ClientToScreen(&p);
        parent.ScreenToClient(&p);
        // The child's client origin sits edge pixels inside its window on both axes.
        EXPECT_EQ(p, CPoint(10 + c.edge, 20 + c.edge));
        // The child's control id 7 makes it reachable through GetDlgItem.
        EXPECT_EQ(parent.GetDlgItem(7), &child);
        EXPECT_EQ(child.GetParent(), &parent);
    }
}

// A library edit that takes over the template's edit control.
class CountingEdit : public CEdit {
public:
    int keys = 0;
    int chars = 0;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override
    {
        ++keys;
        // Passes the key on, so the control keeps its normal key handling.
        CEdit::OnKeyDown(ch, repeat, flags);
    }
    void OnChar(UINT ch, UINT repeat, UINT flags) override
    {
        ++chars;
        CEdit::OnChar(ch, repeat, flags); // the control still types the letter
    }
};

TEST(CWndSubclass, ASubclassedTemplateControlGetsItsMessages)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    CountingEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_NAME, &dlg));
    // A control that is already subclassed cannot be taken a second time.
    EXPECT_FALSE(CountingEdit().SubclassDlgItem(IDC_NAME, &dlg)); // taken
    // After subclassing, the dialog hands out the CountingEdit itself for that control id.
    EXPECT_EQ(dlg.GetDlgItem(IDC_NAME), &edit);
    Platform::PostKey(&edit, 'A');
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return edit.chars == 1; }));
    EXPECT_EQ(edit.keys, 1);
    CString text;
    edit.GetWindowText(text);
    // The posted 'A' key is typed into the control as the lowercase letter.
    EXPECT_EQ(text, CString("a"));
    // 0 to -1 selects all text, so the selection of the one letter runs from 0 to 1.
    edit.SetSel(0, -1);
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 1);
    EXPECT_FALSE(CountingEdit().SubclassDlgItem(4711, &dlg)); // no such control
}

TEST(CWndHooks, TheMouseLeaveWatchPostsAMoveWhenThePointerLeaves)
{
    TestWnd w;
    ASSERT_TRUE(w.CreateTop(WS_POPUP | WS_VISIBLE));
    Platform::WatchMouseLeave(&w);
    CRect r;
    w.GetWindowRect(&r);
    // A move inside the window does not trigger the watch.
    Platform::SimulateMouseMove(r.left + 5, r.top + 5); // inside: nothing
    Platform::SimulateMouseMove(r.right + 30, r.top + 5);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return !w.moves.empty(); }));
    CRect client;
    w.GetClientRect(&client);
    // Leaving makes the watch post a mouse move whose point lies outside the client area.
    EXPECT_FALSE(client.PtInRect(w.moves.back()));
    // The watch is stopped before w is destroyed at the end of the test.
    Platform::StopWatchingMouseLeave(&w);
}

TEST(CWndDestroy, ASelfDeletingWindowGoesWithItsWindow)
{
    struct SelfDeleting : CWnd {
        bool* gone;
        explicit SelfDeleting(bool* g) : gone(g) {}
        ~SelfDeleting() override { *gone = true; }
        // The object deletes itself in PostNcDestroy, so the wrapper's lifetime ends with the
        // window.
        void PostNcDestroy() override { delete this; }
    };
    bool gone = false;
    auto* w = new SelfDeleting(&gone);
    ASSERT_TRUE(w->CreateEx(0, "Self", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    HWND h = w->m_hWnd;
    w->DestroyWindow();
    // DestroyWindow has already run the destructor through PostNcDestroy by the time it returns.
    EXPECT_TRUE(gone);
    EXPECT_FALSE(::IsWindow(h));
}

} // namespace

namespace {

TEST(CWndDc, AClientDcMeasuresWithTheWindowsFont)
{
    TestWnd w;
    ASSERT_TRUE(w.CreateTop(WS_POPUP | WS_VISIBLE));
    CFont big;
    // 240 tenths of a point is a 24 point font.
    ASSERT_TRUE(big.CreatePointFont(240, "Arial"));
    CSize plain, large;
    {
        CClientDC dc(&w);
        // A client DC starts with the window's font, which is the default one until SetFont.
        plain = dc.GetTextExtent("Quittung");
    }
    w.SetFont(&big);
    // GetFont returns a wrapper for the same font handle that was set.
    EXPECT_EQ(w.GetFont()->m_hObject, big.m_hObject);
    {
        CClientDC dc(&w);
        large = dc.GetTextExtent("Quittung");
        dc.FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3)); // harmless outside WM_PAINT
    }
    EXPECT_GT(large.cx, plain.cx);
    EXPECT_GT(large.cy, plain.cy);
}

TEST(CWndStyles, OnlyLayeredWindowsTakeAnAlpha)
{
    TestWnd plain, layered;
    ASSERT_TRUE(plain.CreateTop(WS_POPUP));
    ASSERT_TRUE(layered.CreateTop(WS_POPUP, WS_EX_LAYERED));
    // An alpha value is accepted only by a window created with WS_EX_LAYERED.
    EXPECT_FALSE(plain.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
    EXPECT_TRUE(layered.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
    // ModifyStyle reports whether the style changed, so adding a bit that is already set returns
    // FALSE.
    EXPECT_TRUE(plain.ModifyStyle(0, WS_BORDER));
    EXPECT_EQ(plain.GetStyle() & WS_BORDER, WS_BORDER);
    EXPECT_FALSE(plain.ModifyStyle(0, WS_BORDER)); // no change
}

TEST(CWndInput, TheCaptureWindowGetsTheMouse)
{
    TestWnd a, b;
    ASSERT_TRUE(a.CreateTop(WS_POPUP | WS_VISIBLE));
    // b is placed at x = 300 so that it does not overlap a.
    ASSERT_TRUE(b.CreateEx(0, "TestWnd", "", WS_POPUP | WS_VISIBLE, 300, 10, 100, 100, nullptr, 0));
    a.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &a);
    // While a holds the capture, a click posted to b is delivered to a.
    Platform::PostClick(&b, 5, 5);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return a.clicks == 1; }));
    EXPECT_EQ(b.clicks, 0);
    // After the capture is released, the same click reaches b again.
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Platform::PostClick(&b, 5, 5);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return b.clicks == 1; }));
}

} // namespace

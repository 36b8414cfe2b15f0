/*
 * Checks the window kernel: how message maps dispatch (chained tables, ranges, registered
 * messages), messages posted or sent from other threads, timers, input (disabled windows, capture,
 * the keyboard, hover and leaving), geometry, subclassing, painting, destruction, styles and
 * window longs. Most tests use small windows whose handlers only count or record what they see.
 * Each test sends, posts or drives input, runs the event loop, and then reads those fields. Tests
 * that drive real input with GuiDriver wait for idle before and after, so events already queued
 * cannot land in what a case records.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/kernel/WindowHooks.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CPaintDC.h"
#include "platform/gui/widgets/CEdit.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace wintest;

namespace {

// Private message ids above WM_USER, routed through ON_MESSAGE entries in TestWnd's table.
constexpr UINT WM_TEST_PRIVATE = WM_USER + 5;
constexpr UINT WM_TEST_POSTED = WM_USER + 6;

// A plain top-level window with a private message, a timer and mouse handlers.
class TestWnd : public CWnd {
public:
    int privateCalls = 0;
    WPARAM lastPosted = 0;
    int posted = 0;
    int ticks = 0;
    // OnTimer kills timer 5 when ticks reaches this count.
    int stopAfter = 3;
    int clicks = 0;
    // Each point the mouse-move handler received, in client coordinates and in order.
    std::vector<CPoint> moves;

    BOOL CreateTop(DWORD style = WS_POPUP, DWORD exStyle = 0)
    {
        // A window with no parent at (10,10), sized 200x100.
        return CreateEx(exStyle, "TestWnd", "Test", style, 10, 10, 200, 100, nullptr, 0);
    }
    LRESULT OnPrivate(WPARAM w, LPARAM l)
    {
        ++privateCalls;
        // Returns the sum of the two parameters, so sending (40, 2) and getting 42 proves the
        // handler ran and its result came back through SendMessage.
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
        // Only timer id 5 counts. On the third tick the timer is killed, so ticks can never pass
        // stopAfter.
        if (id == 5 && ++ticks == stopAfter)
            KillTimer(5);
    }
    void OnLButtonDown(UINT, CPoint) override { ++clicks; }
    void OnMouseMove(UINT, CPoint p) override { moves.push_back(p); }
    DECLARE_MESSAGE_MAP()
};

// Only the two private messages go through this table; timer and mouse input reach the virtual
// overrides.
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

// DerivedWnd's own table holds only the command; WM_TEST_PRIVATE is found by following the chain
// to TestWnd's table.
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
    // A handled WM_COMMAND answers 1 and an unmatched id such as 301 answers 0, so commands counts
    // only the 300.
    EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0), 0), 1);
    EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(301, 0), 0), 0);
    EXPECT_EQ(w.commands, 1);
}

TEST(CWndMessages, AMessagePostedFromAnotherThreadArrivesOnTheWindowsThread)
{
    TestWnd w;
    ASSERT_TRUE(w.CreateTop());
    std::atomic<bool> accepted{false};
    // The worker is joined before anything is checked, so the post has been made, but the handler
    // runs only once this thread processes its events.
    std::thread worker([&] { accepted = w.PostMessage(WM_TEST_POSTED, 42) != FALSE; });
    worker.join();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(w.posted, 0); // queued, not sent
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return w.posted == 1; }));
    EXPECT_EQ(w.lastPosted, 42u);
}

TEST(CWndMessages, PostsToAGoneWindowAreRefusedOrDropped)
{
    auto* w = new TestWnd;
    ASSERT_TRUE(w->CreateTop());
    HWND h = w->m_hWnd;
    ASSERT_TRUE(::PostMessage(h, WM_TEST_POSTED, 1, 0));
    // Deleting the CWnd destroys its window, so the stale handle refuses new posts and the message
    // already queued is never delivered.
    delete w; // the queued message must not reach a window made afterwards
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
    // SetTimer returns the id. The second call with the same id replaces the 5 ms timer with a 1
    // ms one instead of adding a second timer.
    EXPECT_EQ(w.SetTimer(5, 5), 5u);
    EXPECT_EQ(w.SetTimer(5, 1), 5u); // the same id again restarts it, one timer still
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return w.ticks == 3; }));
    // OnTimer already killed the timer on the third tick, so KillTimer finds nothing and returns
    // false.
    EXPECT_FALSE(w.KillTimer(5)); // already gone
    // Runs events for 30 ms with no exit condition, so any tick still pending would raise ticks
    // above 3.
    Platform::RunEventsUntil([] { return false; }, 30);
    EXPECT_EQ(w.ticks, 3);
}

TEST(CWndInput, ADisabledWindowGetsNoInput)
{
    TestWnd w;
    ASSERT_TRUE(w.CreateTop(WS_POPUP | WS_VISIBLE));
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(w.clicks, 1);
    // EnableWindow returns whether the window was disabled before the call, so FALSE here and TRUE
    // when re-enabling it below.
    EXPECT_FALSE(w.EnableWindow(FALSE));
    EXPECT_FALSE(w.IsWindowEnabled());
    // Even a message sent directly reaches no handler while the window is disabled.
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(w.clicks, 1);
    EXPECT_TRUE(w.EnableWindow(TRUE)); // it was disabled
    // A posted click goes through the event queue, so the loop must run before clicks reaches 2.
    Platform::PostClick(&w, 20, 30);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return w.clicks == 2; }));
}

TEST(CWndGeometry, BordersAndScrollBarsTakeTheirPlaceOutsideTheClientArea)
{
    TestWnd parent;
    ASSERT_TRUE(parent.CreateTop(WS_POPUP | WS_VISIBLE));
    struct Case {
        DWORD style, exStyle;
        // width and height give the expected client size of a 100x50 child; edge is the client
        // area's offset on each side.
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
        // Example for the last case: a client edge takes 2 px per side and each scroll bar 17 px,
        // giving 100-4-17=79 by 50-4-17=29, with the client origin at (12,22) in the parent.
        ASSERT_TRUE(child.CreateEx(c.exStyle, "Pane", "", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 20, 110, 70), &parent, 7));
        CRect client, window;
        child.GetClientRect(&client);
        child.GetWindowRect(&window);
        EXPECT_EQ(client.Size(), CSize(c.width, c.height));
        // The window rectangle always keeps its full 100x50; borders and scroll bars are taken out
        // of the client area only.
        EXPECT_EQ(window.Size(), CSize(100, 50));
        parent.ScreenToClient(&window);
        EXPECT_EQ(window.TopLeft(), CPoint(10, 20));
        CPoint p(0, 0);
        child.ClientToScreen(&p);
        parent.ScreenToClient(&p);
        EXPECT_EQ(p, CPoint(10 + c.edge, 20 + c.edge));
        EXPECT_EQ(parent.GetDlgItem(7), &child);
        EXPECT_EQ(child.GetParent(), &parent);
    }
}

// A library edit that takes over the template's edit control.
class CountingEdit : public CEdit {
public:
    int keys = 0;
    int chars = 0;
    // Counts key-downs and passes each on, so the control's own handling still runs.
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override
    {
        ++keys;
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
    // SubclassDlgItem attaches the C++ object to the control the dialog template already made; a
    // second object cannot take the same control.
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_NAME, &dlg));
    EXPECT_FALSE(CountingEdit().SubclassDlgItem(IDC_NAME, &dlg)); // taken
    // From then on, GetDlgItem returns the subclassing object itself.
    EXPECT_EQ(dlg.GetDlgItem(IDC_NAME), &edit);
    Platform::PostKey(&edit, 'A');
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return edit.chars == 1; }));
    EXPECT_EQ(edit.keys, 1);
    CString text;
    edit.GetWindowText(text);
    // Only 'A' is posted, with no Shift, so the edit holds a lowercase "a".
    EXPECT_EQ(text, CString("a"));
    // SetSel(0, -1) selects all the text; on the one-letter text, GetSel reports 0 to 1.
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
    // While the watch runs, the pointer leaving the window produces a mouse move at a point
    // outside its client area.
    Platform::WatchMouseLeave(&w);
    CRect r;
    w.GetWindowRect(&r);
    Platform::SimulateMouseMove(r.left + 5, r.top + 5); // inside: nothing
    Platform::SimulateMouseMove(r.right + 30, r.top + 5);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return !w.moves.empty(); }));
    CRect client;
    w.GetClientRect(&client);
    // The last recorded move must lie outside the client rectangle; that is how the leave shows
    // up.
    EXPECT_FALSE(client.PtInRect(w.moves.back()));
    Platform::StopWatchingMouseLeave(&w);
}

TEST(CWndDestroy, ASelfDeletingWindowGoesWithItsWindow)
{
    struct SelfDeleting : CWnd {
        bool* gone;
        explicit SelfDeleting(bool* g) : gone(g) {}
        ~SelfDeleting() override { *gone = true; }
        // Deleting itself in PostNcDestroy ties the object's lifetime to the window's, so w must
        // not be used after DestroyWindow.
        void PostNcDestroy() override { delete this; }
    };
    bool gone = false;
    auto* w = new SelfDeleting(&gone);
    ASSERT_TRUE(w->CreateEx(0, "Self", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    HWND h = w->m_hWnd;
    w->DestroyWindow();
    // gone is already true as soon as DestroyWindow returns, with no event loop run in between.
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
    // CreatePointFont takes tenths of a point, so 240 asks for 24-point Arial.
    ASSERT_TRUE(big.CreatePointFont(240, "Arial"));
    CSize plain, large;
    {
        // The client DC is scoped so it is released before the window's font changes.
        CClientDC dc(&w);
        plain = dc.GetTextExtent("Quittung");
    }
    w.SetFont(&big);
    EXPECT_EQ(w.GetFont()->m_hObject, big.m_hObject);
    {
        // A new client DC picks up the font set on the window, so the same word measures wider and
        // taller than with the default font.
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
    // Alpha is refused on a window without WS_EX_LAYERED.
    EXPECT_FALSE(plain.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
    EXPECT_TRUE(layered.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
    EXPECT_TRUE(plain.ModifyStyle(0, WS_BORDER));
    EXPECT_EQ(plain.GetStyle() & WS_BORDER, WS_BORDER);
    // ModifyStyle returns FALSE when the style already has the bit, because nothing changes.
    EXPECT_FALSE(plain.ModifyStyle(0, WS_BORDER)); // no change
}

TEST(CWndInput, TheCaptureWindowGetsTheMouse)
{
    TestWnd a, b;
    ASSERT_TRUE(a.CreateTop(WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(b.CreateEx(0, "TestWnd", "", WS_POPUP | WS_VISIBLE, 300, 10, 100, 100, nullptr, 0));
    // While a has the capture, a click posted at b is delivered to a.
    a.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &a);
    Platform::PostClick(&b, 5, 5);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return a.clicks == 1; }));
    EXPECT_EQ(b.clicks, 0);
    // Releasing the capture lets the next click reach b itself.
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Platform::PostClick(&b, 5, 5);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return b.clicks == 1; }));
}

} // namespace

namespace {

using Platform::GuiDriver;

// The pointer moving without a button, as hover effects and hand cursors need it.
TEST(CWndInput, APointerWithoutAButtonIsHeardAndItsLeavingToo)
{
    TestWnd a, b;
    ASSERT_TRUE(a.CreateTop(WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(b.CreateEx(0, "TestWnd", "", WS_POPUP | WS_VISIBLE, 300, 10, 100, 100, nullptr, 0));
    GuiDriver d(FailTest());
    // Waiting for idle before spying and watching keeps the windows' own start-up messages out of
    // the record.
    d.WaitUntilIdle();
    d.Spy(&a);
    Platform::WatchMouseLeave(&a);
    {
        SCOPED_TRACE("moving inside");
        ASSERT_TRUE(d.Hover(&a, CPoint(20, 20)));
        ASSERT_TRUE(d.Hover(&a, CPoint(30, 25)));
        ASSERT_FALSE(a.moves.empty());
        EXPECT_EQ(a.moves.back(), CPoint(30, 25));
        // Pointer movement without a button also brings WM_SETCURSOR, which is what cursor changes
        // on hover rely on.
        EXPECT_FALSE(d.SpiedMessages(WM_SETCURSOR, WM_SETCURSOR).empty());
    }
    {
        SCOPED_TRACE("leaving for another window");
        a.moves.clear();
        ASSERT_TRUE(d.Hover(&b, CPoint(10, 10)));
        // With the leave watch on, moving to b gives a a last move whose point lies outside a's
        // client area.
        d.WaitUntil([&] { return !a.moves.empty(); }, "the leave notice");
        CRect client;
        a.GetClientRect(&client);
        ASSERT_FALSE(a.moves.empty());
        EXPECT_FALSE(client.PtInRect(a.moves.back()));
    }
    Platform::StopWatchingMouseLeave(&a);
}

// Writes down its keyboard messages (with the key data that matters) and the
// mouse messages its PreTranslateMessage sees.
class KeyWnd : public CWnd {
public:
    std::vector<std::string> heard;
    BOOL CreateTop() { return CreateEx(0, "KeyWnd", "", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100, nullptr, 0); }
    // Formats a line such as "down 2D ext": the name, the code as two hex digits, then a word for
    // each of the three flag bits tested below.
    void Note(const char* what, UINT vk, UINT flags)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %02X", what, vk);
        std::string s = buf;
        if (flags & 0x0100)
            s += " ext";
        if (flags & 0x2000)
            s += " alt";
        if (flags & 0x8000)
            s += " up";
        // "ctrl-held" is added only on the down of 'A' while GetKeyState reports Control pressed
        // (a negative value), which shows the key state is current when the handler runs.
        if (std::string(what) == "down" && vk == 'A' && GetKeyState(VK_CONTROL) < 0)
            s += " ctrl-held";
        heard.push_back(s);
    }
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override
    {
        // Every key-down in these cases must arrive as a single press, not a repeat.
        EXPECT_EQ(repeat, 1u);
        Note("down", vk, flags);
        CWnd::OnKeyDown(vk, repeat, flags);
    }
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override
    {
        Note("up", vk, flags);
        CWnd::OnKeyUp(vk, repeat, flags);
    }
    void OnChar(UINT ch, UINT repeat, UINT flags) override
    {
        Note("char", ch, flags);
        CWnd::OnChar(ch, repeat, flags);
    }
    void OnSysKeyDown(UINT vk, UINT repeat, UINT flags) override
    {
        Note("sysdown", vk, flags);
        CWnd::OnSysKeyDown(vk, repeat, flags);
    }
    void OnSysKeyUp(UINT vk, UINT repeat, UINT flags) override
    {
        Note("sysup", vk, flags);
        CWnd::OnSysKeyUp(vk, repeat, flags);
    }
    void OnSysChar(UINT ch, UINT repeat, UINT flags) override
    {
        Note("syschar", ch, flags);
        CWnd::OnSysChar(ch, repeat, flags);
    }
    // A point of (-1,-1) tells a menu asked for from the keyboard apart from one asked for at the
    // pointer.
    void OnContextMenu(CWnd*, CPoint p) override { heard.push_back(p == CPoint(-1, -1) ? "menu by keyboard" : "menu at pointer"); }
    void OnRButtonDown(UINT, CPoint) override { heard.push_back("rdown"); }
    void OnRButtonUp(UINT flags, CPoint p) override
    {
        heard.push_back("rup");
        CWnd::OnRButtonUp(flags, p); // the default processing asks for the menu
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_LBUTTONDOWN)
            heard.push_back("pre lbuttondown");
        // Records left-button presses but returns FALSE, so the message is still dispatched as
        // usual.
        return FALSE;
    }
};

struct KeyCase {
    const char* name;
    std::function<bool(GuiDriver&, KeyWnd&)> act;
    std::vector<std::string> heard;
};

// Each case gets its own window and driver. The driver waits for idle before and after the action,
// so heard holds exactly that action's messages. In the modifier cases the modifier's own down and
// up wrap the key's messages.
TEST(CWndInput, TheWholeKeyboardArrivesAsOnWindows)
{
    const KeyCase cases[] = {
        {"InsertIsAnExtendedKey", [](GuiDriver& d, KeyWnd& w) { return d.Key(&w, VK_INSERT); }, {"down 2D ext", "up 2D ext up"}},
        {"NumericPadDigit", [](GuiDriver& d, KeyWnd& w) { return d.Key(&w, VK_NUMPAD0 + 5); }, {"down 65", "char 35", "up 65 up"}},
        {"PunctuationKey", [](GuiDriver& d, KeyWnd& w) { return d.Key(&w, VK_OEM_MINUS); }, {"down BD", "char 2D", "up BD up"}},
        {"AltChordIsASystemKey", [](GuiDriver& d, KeyWnd& w) { return d.Key(&w, 'F', Platform::kAlt); },
         {"sysdown 12 alt", "sysdown 46 alt", "syschar 66 alt", "sysup 46 alt up", "sysup 12 alt up"}},
        {"CtrlLetterGivesAControlCharacter", [](GuiDriver& d, KeyWnd& w) { return d.Key(&w, 'A', Platform::kControl); },
         {"down 11", "down 41 ctrl-held", "char 01", "up 41 up", "up 11 up"}},
        {"TypedUmlautAndEuroInWindows1252", [](GuiDriver& d, KeyWnd& w) { return d.Type(&w, "\xE4\x80"); },
         {"down DE", "char E4", "up DE up", "down 45", "char 80", "up 45 up"}},
        {"MenuKeyAsksForTheContextMenu", [](GuiDriver& d, KeyWnd& w) { return d.Key(&w, VK_APPS); },
         {"down 5D ext", "up 5D ext up", "menu by keyboard"}},
        {"ShiftF10AsksForTheContextMenu", [](GuiDriver& d, KeyWnd& w) { return d.Key(&w, VK_F10, Platform::kShift); },
         {"down 10", "sysdown 79", "menu by keyboard", "sysup 79 up", "up 10 up"}},
        {"RightClickAsksForTheContextMenuAfterTheRelease", [](GuiDriver& d, KeyWnd& w) { return d.RightClick(&w); },
         {"rdown", "rup", "menu at pointer"}},
        {"MouseMessagesPassPreTranslateMessage", [](GuiDriver& d, KeyWnd& w) { return d.Click(&w, CPoint(5, 5)); },
         {"pre lbuttondown"}},
    };
    // Each expected list is compared in full, so a missing message, an extra one or a change of
    // order all fail the case.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyWnd w;
        ASSERT_TRUE(w.CreateTop());
        GuiDriver d(FailTest());
        d.WaitUntilIdle();
        ASSERT_TRUE(c.act(d, w));
        d.WaitUntilIdle();
        EXPECT_EQ(w.heard, c.heard);
    }
}

TEST(CWndMessages, AMessageSentFromAWorkerRunsOnTheWindowsThreadWhileTheWorkerWaits)
{
    struct ThreadWnd : CWnd {
        std::thread::id ranOn;
        // All other messages go to CWnd::WindowProc so that creation and destruction work as
        // usual.
        LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
        {
            if (message != WM_TEST_PRIVATE)
                return CWnd::WindowProc(message, w, l);
            // Records the thread the handler runs on; the check below expects the window's thread,
            // not the worker's.
            ranOn = std::this_thread::get_id();
            return static_cast<LRESULT>(w + static_cast<WPARAM>(l));
        }
    } w;
    ASSERT_TRUE(w.CreateEx(0, "ThreadWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    std::atomic<LRESULT> result{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = w.SendMessage(WM_TEST_PRIVATE, 40, 2);
        done = true;
    });
    GuiDriver d(FailTest());
    // The worker's SendMessage can only return while this thread runs events, which WaitUntil
    // does.
    d.WaitUntil([&] { return done.load(); }, "the worker's SendMessage to return");
    worker.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(w.ranOn, std::this_thread::get_id());
}

// Writes down sizes and paints as the window hears of them.
class PaintWnd : public CWnd {
public:
    std::vector<std::string> heard;
    void OnSize(UINT, int cx, int cy) override { heard.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    BOOL OnEraseBkgnd(CDC* dc) override
    {
        heard.push_back("erase");
        return CWnd::OnEraseBkgnd(dc);
    }
    void OnPaint() override
    {
        // CPaintDC fills m_ps, whose rcPaint is the rectangle that needs painting.
        CPaintDC dc(this);
        const RECT& r = dc.m_ps.rcPaint;
        heard.push_back("paint " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                        "," + std::to_string(r.bottom));
    }
};

TEST(CWndPaint, SizesComeAtOnceAndOnlyTheInvalidPartIsPaintedAndErasedWhenAsked)
{
    TestWnd parent;
    ASSERT_TRUE(parent.CreateTop(WS_POPUP | WS_VISIBLE));
    PaintWnd w;
    GuiDriver d(FailTest());
    {
        SCOPED_TRACE("a hidden window hears its size at creation");
        // Even a hidden child hears WM_SIZE during creation, before the call returns.
        ASSERT_TRUE(w.CreateEx(0, "PaintWnd", "", WS_CHILD, 10, 10, 100, 50, parent.m_hWnd, 7));
        EXPECT_EQ(w.heard, (std::vector<std::string>{"size 100x50"}));
    }
    {
        SCOPED_TRACE("and at once when moved");
        w.heard.clear();
        // MoveWindow delivers the new size at once, with no event loop run.
        w.MoveWindow(10, 10, 120, 60);
        EXPECT_EQ(w.heard, (std::vector<std::string>{"size 120x60"}));
    }
    w.ShowWindow(SW_SHOW);
    // After showing, the test waits for the first paint and then for idle, so the steps start with
    // nothing invalid.
    d.WaitUntil([&] { return !w.heard.empty() && w.heard.back().rfind("paint", 0) == 0; }, "the first paint");
    d.WaitUntilIdle();
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> heard;
    } steps[] = {
        {"UpdateWindowWithNothingInvalidPaintsNothing", [&] { w.UpdateWindow(); }, {}},
        {"APartWithoutEraseIsPaintedAlone",
         [&] {
             CRect part(10, 10, 30, 20);
             // Invalidating a part without erase yields a paint whose rectangle is exactly that
             // part and no erase.
             w.InvalidateRect(&part, FALSE);
             w.UpdateWindow();
         },
         {"paint 10,10,30,20"}},
        {"InvalidateWithEraseErasesFirst",
         [&] {
             w.Invalidate(TRUE);
             // Invalidate(TRUE) brings an erase before a paint of the whole 120x60 client.
             w.UpdateWindow();
         },
         {"erase", "paint 0,0,120,60"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        w.heard.clear();
        s.act();
        EXPECT_EQ(w.heard, s.heard);
        // Waiting for idle after each step keeps its leftovers out of the next step's record.
        d.WaitUntilIdle();
    }
}

TEST(CWndDestroy, AGoneWindowsHandleIsNeverGivenToALaterWindow)
{
    std::vector<HWND> gone;
    // Twenty windows are created and destroyed one after another; no new handle may equal any
    // earlier one, and no earlier one may still count as a window.
    for (int i = 0; i < 20; ++i) {
        TestWnd w;
        ASSERT_TRUE(w.CreateTop());
        HWND h = w.m_hWnd;
        for (HWND old : gone) {
            EXPECT_NE(h, old);
            EXPECT_FALSE(::IsWindow(old));
        }
        w.DestroyWindow();
        Platform::ProcessEvents(); // the window's storage is released here
        gone.push_back(h);
    }
}

} // namespace

namespace {

// Zero until the test registers it; the ON_REGISTERED_MESSAGE entry reads this variable at
// dispatch time, so before registration the entry matches no real message.
UINT g_testRegistered = 0;

// Ranges of commands, updates and notifications, and a registered message.
class RangeWnd : public CWnd {
public:
    std::vector<UINT> commands, updates, notified;
    std::vector<WPARAM> registered;
    void OnRange(UINT id) { commands.push_back(id); }
    void OnUpdateRange(CCmdUI* ui) { updates.push_back(ui->m_nID); }
    void OnNotifyRange(UINT id, NMHDR*, LRESULT* result)
    {
        notified.push_back(id);
        *result = 5;
    }
    LRESULT OnRegistered(WPARAM w, LPARAM)
    {
        registered.push_back(w);
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

// Both ends of each range are included. The notify range 300..309 matches the command range offset
// by 100, which the test uses to build notify ids.
BEGIN_MESSAGE_MAP(RangeWnd, CWnd)
    ON_COMMAND_RANGE(200, 209, OnRange)
    ON_UPDATE_COMMAND_UI_RANGE(200, 209, OnUpdateRange)
    ON_NOTIFY_RANGE(NM_CLICK, 300, 309, OnNotifyRange)
    ON_REGISTERED_MESSAGE(g_testRegistered, OnRegistered)
END_MESSAGE_MAP()

struct RangeCase {
    const char* name;
    UINT id;
    bool inRange;
};

// Example: id 204 records command 204 and update 204, is notified as 304 and answers 5; 199 and
// 210, one beyond each end, match nothing and answer 0.
TEST(CWndMessages, RangesDispatchTheIdsTheyCoverAndRegisteredMessagesTheirHandler)
{
    RangeWnd w;
    ASSERT_TRUE(w.CreateEx(0, "RangeWnd", "Bereiche", WS_POPUP, 0, 0, 50, 50, nullptr, 0));
    const RangeCase cases[] = {
        {"First", 200, true}, {"Inside", 204, true}, {"Last", 209, true}, {"Below", 199, false}, {"Above", 210, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        w.commands.clear();
        w.updates.clear();
        w.notified.clear();
        EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0) != 0, c.inRange);
        CCmdUI ui;
        ui.m_nID = c.id;
        // DoUpdate returns whether a matching update handler was found.
        EXPECT_EQ(ui.DoUpdate(&w, FALSE) != FALSE, c.inRange);
        NMHDR hdr{};
        hdr.hwndFrom = nullptr;
        hdr.idFrom = c.id + 100;
        hdr.code = NM_CLICK;
        LRESULT r = w.SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
        EXPECT_EQ(w.commands, c.inRange ? std::vector<UINT>{c.id} : std::vector<UINT>{});
        EXPECT_EQ(w.updates, c.inRange ? std::vector<UINT>{c.id} : std::vector<UINT>{});
        EXPECT_EQ(w.notified, c.inRange ? std::vector<UINT>{c.id + 100} : std::vector<UINT>{});
        EXPECT_EQ(r, c.inRange ? 5 : 0);
    }
    // Before the registration the entry answers nothing; after it, the id it got.
    EXPECT_EQ(w.SendMessage(0xC3FF, 1, 0), 0);
    g_testRegistered = RegisterWindowMessage("RECEIPTS_RANGE_TEST");
    // Registered message ids start at 0xC000.
    EXPECT_GE(g_testRegistered, 0xC000u);
    // Names are matched without regard to case, so the lowercase spelling gives the same id.
    EXPECT_EQ(RegisterWindowMessage("receipts_range_test"), g_testRegistered);
    EXPECT_NE(RegisterWindowMessage("RECEIPTS_OTHER_TEST"), g_testRegistered);
    // An empty name cannot be registered and returns 0.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    // Once the id is registered, the table entry dispatches it, and the handler's 1 comes back.
    EXPECT_EQ(w.SendMessage(g_testRegistered, 13, 0), 1);
    EXPECT_EQ(w.registered, std::vector<WPARAM>{13});
    w.DestroyWindow();
}

struct ClassNameCase {
    const char* name;
    const char* createdAs;
    DWORD style;
    const char* expected;
};

TEST(CWndClasses, ClassNamesAreWindowsOwnAndWindowLongsReadAndWriteTheWindow)
{
    TestWnd top;
    ASSERT_TRUE(top.CreateTop());
    const ClassNameCase cases[] = {
        {"Button", "button", BS_PUSHBUTTON, "Button"},
        {"Edit", "EDIT", 0, "Edit"},
        {"Static", "Static", 0, "Static"},
        {"ComboBox", "combobox", CBS_DROPDOWNLIST, "ComboBox"},
        {"ListBox", "LISTBOX", 0, "ListBox"},
        {"ListView", "syslistview32", 0, "SysListView32"},
        {"MonthCalendar", "SYSMONTHCAL32", 0, "SysMonthCal32"},
        {"Progress", "MSCTLS_PROGRESS32", 0, "msctls_progress32"},
        {"ScrollBar", "scrollbar", 0, "ScrollBar"},
        {"OwnClass", "ReceiptsTile", 0, "ReceiptsTile"},
    };
    for (const ClassNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The class name is given in an arbitrary case. GetClassName must report the usual
        // spelling, and a class of the program's own is reported as it was created.
        HWND h = ::CreateWindowEx(0, c.createdAs, "", WS_CHILD | c.style, 0, 0, 40, 20, top.m_hWnd, 77);
        ASSERT_NE(h, nullptr);
        char name[64] = {};
        // The result is the length without the terminator.
        EXPECT_EQ(GetClassName(h, name, sizeof name), static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(name, c.expected);
        char small[4] = {};
        // A four-byte buffer receives three characters and the terminator, and the call returns 3.
        EXPECT_EQ(GetClassName(h, small, sizeof small), 3);
        EXPECT_EQ(std::string(small), std::string(c.expected).substr(0, 3));
        // FromHandle supplies a CWnd for the raw child so it can be destroyed.
        CWnd::FromHandle(h)->DestroyWindow();
    }
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    char name[64] = {};
    GetClassName(dlg.m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "#32770");

    CWnd* edit = dlg.GetDlgItem(IDC_NAME);
    HWND h = edit->m_hWnd;
    // The window longs read the same id, style and extended style that the CWnd accessors report.
    EXPECT_EQ(GetWindowLong(h, GWL_ID), IDC_NAME);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)), edit->GetStyle());
    EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_EXSTYLE)), edit->GetExStyle());
    // A style written this way takes effect as ModifyStyle's would.
    EXPECT_EQ(SetWindowLong(h, GWL_STYLE, static_cast<LONG>(edit->GetStyle() | WS_DISABLED)) & WS_DISABLED, 0);
    // SetWindowLong returns the old style, which had no WS_DISABLED, and the new one takes effect
    // at once.
    EXPECT_FALSE(edit->IsWindowEnabled());
    SetWindowLong(h, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(edit->GetExStyle(), WS_EX_CLIENTEDGE);
    // Writing GWL_ID returns the old id, and the dialog then finds the control under its new one.
    EXPECT_EQ(SetWindowLong(h, GWL_ID, 4711), IDC_NAME);
    EXPECT_EQ(dlg.GetDlgItem(4711), edit);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), 0);
    // User data starts at 0 for each window, and setting it returns the previous value.
    EXPECT_EQ(SetWindowLongPtr(h, GWL_USERDATA, 0x12345678), 0);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), 0x12345678);
    EXPECT_EQ(GetWindowLongPtr(dlg.m_hWnd, GWL_USERDATA), 0);
    dlg.DestroyWindow();
    // After the dialog and its controls are destroyed, the stale handle reads 0 again.
    EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), 0);
    top.DestroyWindow();
}

} // namespace

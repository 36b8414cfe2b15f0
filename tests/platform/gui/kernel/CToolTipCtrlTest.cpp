/*
 * Checks a tooltip control by feeding it mouse messages and watching whether it reports a current
 * tool. TipHost owns a popup window and its tooltip. Make sets a short initial delay and registers
 * one tool over the window's left half. Relay passes made-up messages straight to RelayEvent,
 * while PreTranslateMessage relays queued ones, and OnNotify records this tool's notifications and
 * answers text requests from answer. Shown polls GetCurrentTool; WaitShown and ShowsWithin run the
 * event loop until it turns true or time runs out, so a false result means the tip stayed hidden
 * for the whole wait.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/CToolTipCtrl.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Registered with AddTool and used again as the wParam filter in OnNotify, so notifications for
// any other id pass to the base class.
constexpr UINT_PTR kTool = 7;
// Because the initial delay is 40 ms, ShowsWithin(kQuiet) returning false means the tip was
// suppressed, not merely slow.
constexpr int kQuiet = 150; // longer than the short delays below

// A window with a tooltip over its left half; it relays its mouse messages
// and answers the text callback.
class TipHost : public CWnd {
public:
    CToolTipCtrl tip;
    // Notification codes for kTool only, in the order they arrived; the second test compares the
    // whole sequence.
    std::vector<UINT> notices;
    // Copied into szText on each TTN_GETDISPINFO; the callback test shows that an empty answer
    // keeps the tip hidden.
    CString answer = "from the owner";
    // Counts TTN_GETDISPINFO requests, so a test can tell a fresh text request from fixed text.
    int asked = 0;

    // Returns false if either the window or the tooltip fails to create. The tool rectangle is in
    // the host's client coordinates, 0..100 wide, so x=20 or 30 lies on the tool and x=120 or 150
    // beside it.
    bool Make(LPCTSTR text)
    {
        if (!CreateEx(0, "TipHost", "", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100, nullptr, 0) || !tip.Create(this))
            return false;
        tip.SetDelayTime(TTDT_INITIAL, 40);
        // A 5000 ms auto-pop is far longer than any wait here, so a tip never hides on its own
        // during a check.
        tip.SetDelayTime(TTDT_AUTOPOP, 5000);
        tip.SetDelayTime(TTDT_RESHOW, 10);
        CRect left(0, 0, 100, 100);
        return tip.AddTool(this, text, &left, kTool) != FALSE;
    }
    // Covers the path of messages taken from the real queue; Relay below reaches RelayEvent
    // without going through the queue.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        tip.RelayEvent(msg);
        return CWnd::PreTranslateMessage(msg);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Only notifications from this host's own tooltip and for kTool are recorded; all others
        // go on to CWnd::OnNotify.
        if (hdr->hwndFrom == tip.GetSafeHwnd() && wParam == kTool) {
            notices.push_back(hdr->code);
            if (hdr->code == TTN_GETDISPINFO) {
                ++asked;
                auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
                // snprintf is bounded by szText's size, so a longer answer is cut off rather than
                // overrunning the buffer.
                std::snprintf(info->szText, sizeof(info->szText), "%s", answer.GetString());
            }
            // TRUE marks the notification as handled, so the base class never sees it.
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
    void Relay(UINT message, int x, int y)
    {
        MSG msg;
        msg.hwnd = GetSafeHwnd();
        msg.message = message;
        // The coordinates are cast to WORD before packing, as they would be in a real mouse
        // message's lParam.
        msg.lParam = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
        tip.RelayEvent(&msg);
    }
    bool Shown() const { return tip.GetCurrentTool(nullptr) != FALSE; }
    // Waits at most 2000 ms and returns true as soon as the tip is showing.
    bool WaitShown() { return Platform::RunEventsUntil([this] { return Shown(); }, 2000); }
    // Runs the events for a while; true when the tip showed meanwhile.
    bool ShowsWithin(int ms) { return Platform::RunEventsUntil([this] { return Shown(); }, ms); }
};

// Each row gets a fresh host, so a deactivated control or a deleted tool cannot carry over into
// the next row.
TEST(CToolTipCtrl, RelayedMovesShowAndHideTheTip)
{
    const struct {
        const char* name;
        std::function<void(TipHost&)> act;
        bool shown;
    } rows[] = {
        {"rest on the tool", [](TipHost& h) { h.Relay(WM_MOUSEMOVE, 20, 20); }, true},
        {"rest beside the tool", [](TipHost& h) { h.Relay(WM_MOUSEMOVE, 150, 20); }, false},
        {"inactive", [](TipHost& h) {
             // Once deactivated, the control ignores the relayed move and never starts its initial
             // delay.
             h.tip.Activate(FALSE);
             h.Relay(WM_MOUSEMOVE, 20, 20);
         }, false},
        {"left before the delay", [](TipHost& h) {
             h.Relay(WM_MOUSEMOVE, 20, 20);
             // Leaving the tool before the 40 ms delay runs out cancels the pending show.
             h.Relay(WM_MOUSEMOVE, 150, 20);
         }, false},
        {"pressed before the delay", [](TipHost& h) {
             h.Relay(WM_MOUSEMOVE, 20, 20);
             // A button press before the delay cancels the show, and the small move that follows
             // does not start it again.
             h.Relay(WM_LBUTTONDOWN, 20, 20);
             h.Relay(WM_MOUSEMOVE, 21, 20);
         }, false},
        {"tool deleted", [](TipHost& h) {
             h.Relay(WM_MOUSEMOVE, 20, 20);
             // Deleting the tool while its delay is pending means there is nothing left to show.
             h.tip.DelTool(&h, kTool);
         }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TipHost host;
        ASSERT_TRUE(host.Make("Saves the receipt"));
        row.act(host);
        EXPECT_EQ(host.ShowsWithin(kQuiet), row.shown);
        host.DestroyWindow();
    }
}

TEST(CToolTipCtrl, TipLeavesWithThePointerAndTellsTheOwner)
{
    TipHost host;
    ASSERT_TRUE(host.Make("Saves the receipt"));
    host.Relay(WM_MOUSEMOVE, 20, 20);
    ASSERT_TRUE(host.WaitShown());
    TOOLINFO info;
    ASSERT_TRUE(host.tip.GetCurrentTool(&info));
    EXPECT_EQ(info.uId, kTool);
    // x=120 is outside the 0..100 tool rectangle, so the tip hides at once, after TTN_SHOW and
    // then TTN_POP.
    host.Relay(WM_MOUSEMOVE, 120, 20);
    EXPECT_FALSE(host.Shown());
    EXPECT_EQ(host.notices, (std::vector<UINT>{TTN_SHOW, TTN_POP}));

    // Back on the tool it shows again; a click pops it until the pointer leaves.
    host.Relay(WM_MOUSEMOVE, 30, 20);
    ASSERT_TRUE(host.WaitShown());
    host.Relay(WM_LBUTTONDOWN, 30, 20);
    EXPECT_FALSE(host.Shown());
    host.Relay(WM_MOUSEMOVE, 31, 20);
    // After a click the tip stays hidden through further moves on the tool.
    EXPECT_FALSE(host.ShowsWithin(kQuiet));
    host.Relay(WM_MOUSEMOVE, 150, 20);
    // Going off the tool and back on re-arms the tip after the click.
    host.Relay(WM_MOUSEMOVE, 32, 20);
    EXPECT_TRUE(host.WaitShown());
    // Pop hides the tip at once, without any pointer movement.
    host.tip.Pop();
    EXPECT_FALSE(host.Shown());
    host.DestroyWindow();
}

// With LPSTR_TEXTCALLBACK the owner is asked for text each time the tip is about to show: asked
// goes from 1 to 2 when the pointer comes back.
TEST(CToolTipCtrl, CallbackTextIsAskedEachTimeItShows)
{
    TipHost host;
    ASSERT_TRUE(host.Make(LPSTR_TEXTCALLBACK));
    host.Relay(WM_MOUSEMOVE, 20, 20);
    ASSERT_TRUE(host.WaitShown());
    EXPECT_EQ(host.asked, 1);
    host.Relay(WM_MOUSEMOVE, 150, 20);
    host.answer = ""; // nothing to say: no tip
    host.Relay(WM_MOUSEMOVE, 20, 20);
    EXPECT_FALSE(host.ShowsWithin(kQuiet));
    EXPECT_EQ(host.asked, 2);

    // Once fixed text is set, the owner is no longer asked, so asked stays at 2 through the next
    // show.
    host.tip.UpdateTipText("fixed", &host, kTool);
    CString text;
    host.tip.GetText(text, &host, kTool);
    EXPECT_EQ(text, CString("fixed"));
    host.Relay(WM_MOUSEMOVE, 150, 20);
    host.Relay(WM_MOUSEMOVE, 20, 20);
    EXPECT_TRUE(host.WaitShown());
    EXPECT_EQ(host.asked, 2);
    host.DestroyWindow();
}

// GuiDriver::Hover makes real pointer input, which reaches the tooltip only through
// PreTranslateMessage's relay.
TEST(CToolTipCtrl, HoverThroughTheRealInputPathShowsTheTip)
{
    TipHost host;
    ASSERT_TRUE(host.Make("Saves the receipt"));
    Platform::GuiDriver driver(wintest::FailTest());
    ASSERT_TRUE(driver.Hover(&host, CPoint(30, 30)));
    EXPECT_TRUE(host.WaitShown());
    // (160,30) lies beside the tool, so the tip must go without any relayed message.
    ASSERT_TRUE(driver.Hover(&host, CPoint(160, 30)));
    EXPECT_TRUE(Platform::RunEventsUntil([&] { return !host.Shown(); }, 2000));
    host.DestroyWindow();
}

} // namespace

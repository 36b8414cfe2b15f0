/*
 * Drives windows that carry scroll bars with simulated input and checks what reaches them.
 * ScrollWnd records each WM_VSCROLL or WM_HSCROLL and moves the position itself, as a program's
 * handler would. Scene builds a top-level window holding such a pane, with its bars set to range
 * 0..100, page 10 and position 50. Each test acts through a GuiDriver and then compares the codes
 * heard, the resulting position or the client size against a table of rows. Other tests cover a
 * list box's own scrolling, a separate scroll bar control and a wheel turned over a pane.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CListBox.h"
#include "platform/gui/widgets/CScrollBar.h"

#include <functional>
#include <string>
#include <vector>

using namespace wintest;
using Platform::GuiDriver;
using Platform::SpiedMessage;

namespace {

// The message's pos field holds only 16 bits; track is read with GetScrollInfo during the handler,
// which keeps the whole 32-bit thumb position.
struct Heard {
    UINT message;
    UINT code;
    UINT pos;   // the message's 16 bits
    int track;  // SIF_TRACKPOS while handling it
};

// Scrolls as programs do: the handler decides and sets the position.
class ScrollWnd : public CWnd {
public:
    std::vector<Heard> heard;
    int clicks = 0;
    int wheels = 0;

    // Both bars share one handler, told apart by the bar constant and the message.
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override { Scroll(SB_VERT, WM_VSCROLL, code, pos); }
    void OnHScroll(UINT code, UINT pos, CScrollBar*) override { Scroll(SB_HORZ, WM_HSCROLL, code, pos); }
    void OnLButtonDown(UINT, CPoint) override { ++clicks; }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p) override
    {
        ++wheels;
        return CWnd::OnMouseWheel(flags, delta, p);
    }
    // The codes alone, in the order they arrived, for comparison with a row's expected list.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Heard& h : heard)
            codes.push_back(h.code);
        return codes;
    }

private:
    // Reads the bar's info first, so the recorded track and the step come from the state before
    // any change; it then sets the new position. With position 50 and page 10, SB_PAGEUP gives 40
    // and SB_LINEDOWN gives 51.
    void Scroll(int bar, UINT message, UINT code, UINT pos)
    {
        SCROLLINFO si;
        GetScrollInfo(bar, &si);
        heard.push_back({message, code, pos, si.nTrackPos});
        int to = si.nPos;
        switch (code) {
        case SB_LINEUP: to -= 1; break;
        case SB_LINEDOWN: to += 1; break;
        case SB_PAGEUP: to -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: to += static_cast<int>(si.nPage); break;
        case SB_THUMBTRACK:
        // Thumb codes take nTrackPos rather than the 16-bit pos argument, so positions above 65535
        // come through whole.
        case SB_THUMBPOSITION: to = si.nTrackPos; break;
        // SB_ENDSCROLL and any other code are recorded but leave the position alone.
        default: return;
        }
        // The position is limited to range end minus page plus one: 100 - 10 + 1 = 91 in the
        // Scene. A thumb dragged to the bottom therefore stops at 91.
        SetScrollPos(bar, to);
    }
};

// A top-level window with a 200 x 150 child that has both bars, range 0..100, page 10.
struct Scene {
    CWnd top;
    ScrollWnd pane;
    // barStyle 0 gives a pane with no bars of its own, so a scroll bar control can be placed in
    // it. Both bars still get the range, page and position.
    Scene(DWORD barStyle = WS_VSCROLL | WS_HSCROLL)
    {
        EXPECT_TRUE(top.CreateEx(0, "ScrollTop", "Scroll bars", WS_POPUP | WS_VISIBLE, 20, 20, 240, 190, nullptr, 0));
        EXPECT_TRUE(pane.CreateEx(0, "ScrollPane", "", WS_CHILD | WS_VISIBLE | barStyle, CRect(10, 10, 210, 160), &top, 5));
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMin = 0;
            si.nMax = 100;
            si.nPage = 10;
            si.nPos = 50;
            pane.SetScrollInfo(bar, &si);
        }
    }
};

TEST(ScrollBars, PressesOnTheWindowsOwnBarsSendTheirCodesToTheWindow)
{
    // Client 183 x 133; the vertical bar's arrows cover y 0..16 and 116..132 at
    // x 183..199, its thumb (9 pixels for a page of 10 in 101) starts at y 66 for
    // position 50; the horizontal bar lies at y 133..149.
    struct Row {
        const char* name;
        std::function<bool(GuiDriver&, CWnd&)> act;
        UINT message;
        std::vector<UINT> codes;
        int pos; // after the handler
    } rows[] = {
        {"up arrow", [](GuiDriver& d, CWnd& w) { return d.Click(&w, CPoint(190, 8)); }, WM_VSCROLL, {SB_LINEUP, SB_ENDSCROLL}, 49},
        {"down arrow", [](GuiDriver& d, CWnd& w) { return d.Click(&w, CPoint(190, 124)); }, WM_VSCROLL, {SB_LINEDOWN, SB_ENDSCROLL}, 51},
        {"track above the thumb", [](GuiDriver& d, CWnd& w) { return d.Click(&w, CPoint(190, 25)); }, WM_VSCROLL, {SB_PAGEUP, SB_ENDSCROLL}, 40},
        {"track below the thumb", [](GuiDriver& d, CWnd& w) { return d.Click(&w, CPoint(190, 105)); }, WM_VSCROLL, {SB_PAGEDOWN, SB_ENDSCROLL}, 60},
        {"left arrow of the horizontal bar", [](GuiDriver& d, CWnd& w) { return d.Click(&w, CPoint(8, 141)); }, WM_HSCROLL, {SB_LINELEFT, SB_ENDSCROLL}, 49},
        {"thumb dragged to the bottom", [](GuiDriver& d, CWnd& w) { return d.Drag(&w, CPoint(190, 70), CPoint(190, 132)); },
         WM_VSCROLL, {SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}, 91},
    };
    // Each row builds its own Scene, so every action starts from position 50 and an empty record.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        GuiDriver d(FailTest());
        d.WaitUntilIdle();
        // Positions are client coordinates of the pane. The bars lie outside its client area, at x
        // 183 or more for the vertical bar and y 133 or more for the horizontal one.
        ASSERT_TRUE(row.act(d, s.pane));
        d.WaitUntilIdle();
        EXPECT_EQ(s.pane.Codes(), row.codes);
        for (const Heard& h : s.pane.heard)
            EXPECT_EQ(h.message, row.message);
        EXPECT_EQ(s.pane.GetScrollPos(row.message == WM_VSCROLL ? SB_VERT : SB_HORZ), row.pos);
        // A press on a bar must not reach OnLButtonDown, which handles client clicks.
        EXPECT_EQ(s.pane.clicks, 0) << "a press on a bar is no client click";
    }
    {
        SCOPED_TRACE("client area");
        Scene s;
        GuiDriver d(FailTest());
        // (90, 60) lies inside the 183 x 133 client area, so it counts as a click and no scroll
        // code is heard.
        ASSERT_TRUE(d.Click(&s.pane, CPoint(90, 60)));
        EXPECT_EQ(s.pane.clicks, 1);
        EXPECT_TRUE(s.pane.heard.empty());
        d.WaitUntilIdle();
        EXPECT_TRUE(GuiDriver::GrabWindow(&s.top, ScreenshotFolder() + "/scroll-bars.png"));
    }
}

TEST(ScrollBars, ADraggedThumbTellsThirtyTwoBitPositionsWhole)
{
    Scene s(WS_VSCROLL);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // Range 0..100000000 with page 1 makes the highest position 100000000 - 1 + 1 = 100000000, far
    // beyond 16 bits.
    si.nMax = 100000000;
    si.nPage = 1;
    si.nPos = 0;
    s.pane.SetScrollInfo(SB_VERT, &si);
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // The thumb (the least, 8 pixels: a page is no pixel's worth) sits at the top of the track.
    ASSERT_TRUE(d.Drag(&s.pane, CPoint(191, 20), CPoint(191, 175)));
    d.WaitUntilIdle();
    ASSERT_GE(s.pane.heard.size(), 3u);
    // The final three records are the last SB_THUMBTRACK, then SB_THUMBPOSITION, then
    // SB_ENDSCROLL.
    const Heard& lastTrack = s.pane.heard[s.pane.heard.size() - 3];
    const Heard& position = s.pane.heard[s.pane.heard.size() - 2];
    EXPECT_EQ(lastTrack.code, SB_THUMBTRACK);
    EXPECT_EQ(lastTrack.track, 100000000);
    // The message carries only the low 16 bits of 100000000, while track holds the full value.
    EXPECT_EQ(lastTrack.pos, 100000000u & 0xFFFF);
    EXPECT_EQ(position.code, SB_THUMBPOSITION);
    EXPECT_EQ(position.track, 100000000);
    EXPECT_EQ(s.pane.heard.back().code, SB_ENDSCROLL);
    EXPECT_EQ(s.pane.GetScrollPos(SB_VERT), 100000000);
    EXPECT_EQ(s.pane.GetScrollLimit(SB_VERT), 100000000);
}

// An owner-drawn placeholder, as the program's viewers take over.
class SizedButton : public CButton {
public:
    // The width cx of each WM_SIZE received, so a row can check that the change was reported with
    // the new client width.
    std::vector<int> widths;
    void OnSize(UINT type, int cx, int cy) override
    {
        widths.push_back(cx);
        CButton::OnSize(type, cx, cy);
    }
};

TEST(ScrollBars, TheClientAreaMakesRoomForTheBar)
{
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // The expected widths assume a 17-pixel bar. The 120-pixel-wide button then keeps a client
    // width of 103.
    ASSERT_EQ(bar, 17);
    struct Row {
        const char* name;
        DWORD style;
        std::function<void(SizedButton&)> change;
        int width; // of the client after the change
        bool sized; // a WM_SIZE told it
    } rows[] = {
        {"owner-drawn button created with the bar", BS_OWNERDRAW | WS_VSCROLL, nullptr, 120 - bar, false},
        {"bar added with SWP_FRAMECHANGED",
         BS_OWNERDRAW,
         [](SizedButton& b) {
             b.ModifyStyle(0, WS_VSCROLL);
             b.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
         },
         120 - bar, true},
        {"bar added by ModifyStyle with the frame flag", BS_OWNERDRAW,
         [](SizedButton& b) { b.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED); }, 120 - bar, true},
        {"a range that needs scrolling shows the bar", BS_OWNERDRAW,
         [](SizedButton& b) { b.SetScrollRange(SB_VERT, 0, 300); }, 120 - bar, true},
        {"a range that needs none hides it", BS_OWNERDRAW | WS_VSCROLL,
         [](SizedButton& b) {
             SCROLLINFO si;
             // A range of 0..0 fits in a page of 1, so no scrolling is needed and the bar goes
             // away, giving back the full 120 pixels.
             si.fMask = SIF_RANGE | SIF_PAGE;
             si.nMin = 0;
             si.nMax = 0;
             si.nPage = 1;
             b.SetScrollInfo(SB_VERT, &si);
         },
         120, true},
    };
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, "ScrollTop", "", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SizedButton b;
        ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | row.style, CRect(10, 10, 130, 90), &top, 7));
        // Sizes from creation are dropped, so only a WM_SIZE caused by the row's change counts.
        b.widths.clear();
        if (row.change)
            row.change(b);
        CRect client;
        b.GetClientRect(&client);
        EXPECT_EQ(client.Width(), row.width);
        EXPECT_EQ(client.Height(), 80);
        // The first row makes no change, so it has no WM_SIZE to check.
        if (row.sized) {
            ASSERT_FALSE(b.widths.empty());
            EXPECT_EQ(b.widths.back(), row.width);
        }
        b.DestroyWindow();
    }
}

TEST(ScrollBars, QtPaintedListsTellTheirScrollingAndItsPosition)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, "ScrollTop", "", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr, 0));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, CRect(10, 10, 150, 110), &top, 8));
    // Sixty lines are more than the 100-pixel-high list shows, so the list gets a vertical range.
    for (int i = 0; i < 60; ++i) {
        CString s;
        s.Format("Zeile %d", i);
        list.AddString(s);
    }
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    d.Spy(&list);
    {
        SCOPED_TRACE("the wheel scrolls three lines a notch");
        ASSERT_TRUE(d.Wheel(&list, -WHEEL_DELTA));
        d.WaitUntilIdle();
        std::vector<SpiedMessage> scrolls;
        for (const SpiedMessage& m : d.Spied())
            if (m.message == WM_VSCROLL)
                scrolls.push_back(m);
        ASSERT_EQ(scrolls.size(), 1u);
        // One notch down arrives as a single SB_LINEDOWN message, yet the position moves by three
        // lines to 3.
        EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
        EXPECT_EQ(list.GetScrollPos(SB_VERT), 3);
        SCROLLINFO si;
        ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &si));
        EXPECT_EQ(si.nMin, 0);
        // The range must cover the last of the 60 items, index 59, for the page size the list
        // reports.
        EXPECT_GE(si.nMax, 59 - static_cast<int>(si.nPage) + 1);
    }
    {
        SCOPED_TRACE("a code sent by the program scrolls the list");
        // Codes sent by the program are handled just as the bar's own are: SB_TOP goes to 0, and
        // SB_LINEDOWN then moves to 1.
        list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        EXPECT_EQ(list.GetScrollPos(SB_VERT), 0);
        list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        EXPECT_EQ(list.GetScrollPos(SB_VERT), 1);
    }
}

TEST(ScrollBars, AScrollBarControlTellsItsParentTheKeysCodes)
{
    // The pane has no bars here, and the control is its child, so the control's codes reach the
    // pane's OnVScroll and are recorded in heard.
    Scene s(0);
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(150, 0, 167, 120), &s.pane, 9));
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 40;
    ASSERT_TRUE(bar.SetScrollInfo(&si));
    // Range 0..99 with page 10 limits the position to 99 - 10 + 1 = 90.
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    struct Row {
        const char* name;
        UINT vk;
        UINT code;
    } rows[] = {
        {"Home", VK_HOME, SB_TOP},
        {"End", VK_END, SB_BOTTOM},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s.pane.heard.clear();
        ASSERT_TRUE(d.Key(&bar, row.vk));
        ASSERT_FALSE(s.pane.heard.empty());
        // Only the first code is checked, since other codes may follow the key's own.
        EXPECT_EQ(s.pane.heard.front().code, row.code);
    }
    SCROLLINFO now;
    // The keys moved only the position; the range and page are unchanged.
    ASSERT_TRUE(bar.GetScrollInfo(&now, SIF_RANGE | SIF_PAGE));
    EXPECT_EQ(now.nMax, 99);
    EXPECT_EQ(now.nPage, 10u);
}

TEST(ScrollBars, TheWheelOverAWindowsOwnBarGoesOnToItsParent)
{
    // As DefWindowProc does: no WM_VSCROLL of its own; the parent may take it.
    Scene s(WS_VSCROLL);
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    d.Spy(&s.top);
    ASSERT_TRUE(d.Wheel(&s.pane, -WHEEL_DELTA, CPoint(50, 50)));
    d.WaitUntilIdle();
    // The pane saw the wheel once and made no scroll code of its own; its default wheel handling
    // passes the message on to the top window.
    EXPECT_EQ(s.pane.wheels, 1);
    EXPECT_TRUE(s.pane.heard.empty());
    auto wheels = d.SpiedMessages(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
    EXPECT_EQ(wheels.size(), 2u); // the pane's and then its parent's
}

} // namespace

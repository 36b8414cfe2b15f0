/*
 * Tests how a frame lays out its children and how the application ends. The frame's control bars
 * take their edges: the dialog bar on top and the status bar at the bottom. The child with id
 * AFX_IDW_PANE_FIRST, the view, fills what remains, and this layout is redone whenever
 * ShowControlBar changes a bar. A delayed ShowControlBar waits for WM_IDLEUPDATECMDUI. A command
 * from a bar's button reaches the frame's message map. ID_APP_EXIT destroys the main frame, clears
 * m_pMainWnd and makes Run return 0.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/widgets/CControlBar.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "platform/gui/widgets/CStatusBar.h"

#include <QTimer>

#include <string>
#include <vector>

using namespace wintest;

namespace {

constexpr UINT IDD_TOP_BAR = 9006;
constexpr int IDC_TILE = 1020;

class BarFrame : public CFrameWnd {
public:
    int tiles = 0;
    // Counts IDC_TILE commands. Receiving them proves that a click in the bar is routed to the
    // frame.
    void OnTile() { ++tiles; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
    ON_COMMAND(IDC_TILE, OnTile)
END_MESSAGE_MAP()

class CheckUi : public CCmdUI {
public:
    // Stays -1 until DoUpdate calls SetCheck, so a missing update handler would show up as -1.
    int checked = -1;
    void SetCheck(int check) override { checked = check; }
};

// Returns the view's rectangle in the frame's client coordinates, the same coordinates the layout
// uses.
CRect ViewRect(CFrameWnd& frame, CWnd& view)
{
    CRect r;
    view.GetWindowRect(&r);
    frame.ScreenToClient(&r);
    return r;
}

struct BarCase {
    const char* name;
    bool visible;
};

TEST(CFrameWnd, ADialogBarShownOrHiddenLaysTheViewOutAgain)
{
    BarFrame frame;
    // The frame lives on the stack, so destroying its window must not delete it.
    frame.m_bAutoDelete = false;
    ASSERT_TRUE(frame.Create(nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    CWnd view;
    ASSERT_TRUE(view.Create("View", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
    CStatusBar status;
    ASSERT_TRUE(status.Create(&frame));
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(&frame, IDD_TOP_BAR, CBRS_TOP, AFX_IDW_TOOLBAR));
    CRect client;
    frame.GetClientRect(&client);
    // The bar's height when laid out horizontally. If barHeight is 30, the view's top is 30 while
    // the bar is shown and 0 while it is hidden.
    const int barHeight = bar.CalcFixedLayout(FALSE, TRUE).cy;
    ASSERT_GT(barHeight, 20);
    const int statusHeight = status.GetHeight();

    EXPECT_EQ(bar.GetParentFrame(), &frame);
    EXPECT_EQ(bar.GetDlgItem(IDC_TILE)->GetParentFrame(), &frame);
    EXPECT_EQ(view.GetParentFrame(), &frame);
    EXPECT_EQ(frame.GetParentFrame(), nullptr);
    EXPECT_EQ(frame.GetControlBar(AFX_IDW_TOOLBAR), &bar);
    EXPECT_EQ(frame.GetControlBar(AFX_IDW_STATUS_BAR), &status);

    const BarCase cases[] = {{"Shown", true}, {"HiddenByShowControlBar", false}, {"ShownAgain", true}};
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame.ShowControlBar(&bar, c.visible, FALSE);
        CRect v = ViewRect(frame, view);
        EXPECT_EQ(v.top, c.visible ? barHeight : 0);
        EXPECT_EQ(v.bottom, client.bottom - statusHeight);
        EXPECT_EQ(v.Width(), client.Width());
        CheckUi ui;
        ui.m_nID = ID_VIEW_TOOLBAR;
        // The frame's own update handler for ID_VIEW_TOOLBAR sets the check to match whether the
        // bar is visible.
        EXPECT_TRUE(ui.DoUpdate(&frame, TRUE));
        EXPECT_EQ(ui.checked, c.visible ? 1 : 0);
    }
    CRect b;
    bar.GetWindowRect(&b);
    frame.ScreenToClient(&b);
    EXPECT_EQ(b, CRect(0, 0, client.Width(), barHeight));

    // The menu's toggle hides the bar and the view takes its place; a delayed
    // change waits for the idle time.
    frame.SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(ViewRect(frame, view).top, 0);
    // The delayed show changes nothing until the idle update sent two lines below.
    frame.ShowControlBar(&bar, TRUE, TRUE);
    EXPECT_EQ(ViewRect(frame, view).top, 0);
    frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(ViewRect(frame, view).top, barHeight);

    // A click on the bar's button is the frame's command.
    Platform::GuiDriver d(FailTest());
    // Waits until the button is on screen, so the click hits it.
    ASSERT_TRUE(d.WaitUntil([&] { return Platform::GuiDriver::IsVisible(bar.GetDlgItem(IDC_TILE)); }, "the tile"));
    ASSERT_TRUE(d.Click(bar.GetDlgItem(IDC_TILE)));
    EXPECT_TRUE(d.WaitUntil([&] { return frame.tiles == 1; }, "the tile's command at the frame"));
    frame.DestroyWindow();
}

TEST(CWinApp, ExitClosesTheMainFrameAndEndsTheLoop)
{
    CWinApp app("Test");
    // m_bAutoDelete keeps its default, so the frame deletes itself when its window is destroyed.
    auto* frame = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "Hauptfenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    app.m_pMainWnd = frame;
    HWND h = frame->m_hWnd;
    // Posted, so the command is handled inside Run's loop.
    frame->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
    // Should the command get lost, the loop still ends, with another code.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { PostQuitMessage(99); });
    guard.start(5000);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace

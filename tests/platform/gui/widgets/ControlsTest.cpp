/*
 * Tests the library's standard controls: combo box, list view, list box, progress bar, month
 * calendar, bitmap static, button, scroll bar and owner-drawn frames. Each test puts a control on
 * a parent that records what it hears, through message-map entries or overrides. It then drives
 * the control by direct calls, or by input from PostKey or GuiDriver, and checks both the returned
 * values and the parent's records. Setting a value from the program stays silent for combo and
 * list box, while user input sends notifications. Owner-drawn tests grab a picture so the painting
 * happens, then check the rectangles and pixels drawn.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CComboBox.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "platform/gui/widgets/CListBox.h"
#include "platform/gui/widgets/CMonthCalCtrl.h"
#include "platform/gui/widgets/CProgressCtrl.h"
#include "platform/gui/widgets/CScrollBar.h"
#include "platform/gui/widgets/CStatic.h"
#include "platform/gui/widgets/CStatusBar.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// The Host message map binds its handlers to these ids. Each test creates its control with one of
// them.
constexpr int IDC_COMBO = 2001;
constexpr int IDC_LISTVIEW = 2002;
constexpr int IDC_LISTBOX = 2003;
constexpr int IDC_DRAWNCOMBO = 2004;

// A parent that writes down what its controls tell it.
class Host : public CWnd {
public:
    // Notifications in arrival order, as short strings that compare easily.
    std::vector<std::string> heard;
    // Full copies of each change, because the NMHDR pointer is only valid during the notification.
    std::vector<NMLISTVIEW> changes;
    std::vector<int> drawnItems;
    std::vector<int> drawnRows;
    // The width of the last owner-drawn list row. It must cover all columns.
    int rowWidth = 0;

    BOOL CreateHost() { return CreateEx(0, "Host", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0); }
    void OnComboChange() { heard.push_back("combo selchange"); }
    void OnListBoxChange() { heard.push_back("listbox selchange"); }
    void OnItemChanged(NMHDR* hdr, LRESULT*)
    {
        // hdr points to an NMLISTVIEW whose first member is the NMHDR, so the cast and copy take
        // the whole structure.
        changes.push_back(*reinterpret_cast<NMLISTVIEW*>(hdr));
        heard.push_back("itemchanged");
    }
    void OnColumnClick(NMHDR* hdr, LRESULT*)
    {
        // iSubItem names the clicked column.
        heard.push_back("columnclick " + std::to_string(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem));
    }
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 24; }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override
    {
        if (id == IDC_LISTVIEW && dis->CtlType == ODT_LISTVIEW) {
            drawnRows.push_back(static_cast<int>(dis->itemID));
            rowWidth = dis->rcItem.right - dis->rcItem.left;
            // Fills the list row purple, without looking at the row's columns.
            CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(128, 0, 128));
            return;
        }
        if (id == IDC_DRAWNCOMBO && dis->CtlType == ODT_COMBOBOX) {
            drawnItems.push_back(static_cast<int>(dis->itemID));
            CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 128, 0));
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
    ON_CBN_SELCHANGE(IDC_COMBO, OnComboChange)
    ON_LBN_SELCHANGE(IDC_LISTBOX, OnListBoxChange)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LISTVIEW, OnItemChanged)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_LISTVIEW, OnColumnClick)
END_MESSAGE_MAP()

TEST(CComboBox, ItemsDataAndTheUsersSelection)
{
    Host host;
    ASSERT_TRUE(host.CreateHost());
    CComboBox combo;
    // CBS_SORT makes AddString return the index after sorting, so each later string can push
    // earlier ones down.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 150, 200), &host, IDC_COMBO));
    EXPECT_EQ(combo.AddString("Birne"), 0);
    EXPECT_EQ(combo.AddString("Apfel"), 0); // sorted in front
    // The third string sorts between the other two at index 1, which moves "Birne" to index 2.
    EXPECT_EQ(combo.AddString("\xC4" "pfelchen"), 1);
    // On success SetItemData returns 0, not CB_ERR.
    EXPECT_EQ(combo.SetItemData(2, 77), 0);
    EXPECT_EQ(combo.GetItemData(2), 77u);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text, CString("\xC4" "pfelchen"));
    // Index 5 does not exist, so SetCurSel returns CB_ERR.
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(0), 0);
    EXPECT_TRUE(host.heard.empty()); // the program's own choice is not a notification
    // The search ignores case, so "birne" finds "Birne" at index 2. The start index -1 searches
    // from the top.
    EXPECT_EQ(combo.FindStringExact(-1, "birne"), 2);
    // The user steps down with the keyboard.
    Platform::PostKey(&combo, VK_DOWN);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return !host.heard.empty(); }));
    EXPECT_EQ(host.heard, (std::vector<std::string>{"combo selchange"}));
    EXPECT_EQ(combo.GetCurSel(), 1);
    // The closed box is as high as its text, not as the template's list.
    CRect r;
    combo.GetWindowRect(&r);
    // The control was created 190 pixels high, yet when closed it must be under 60.
    EXPECT_LT(r.Height(), 60);
}

TEST(CComboBox, OwnerDrawnItemsArePaintedByTheParent)
{
    Host host;
    ASSERT_TRUE(host.CreateHost());
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(10, 10, 150, 200), &host,
                             IDC_DRAWNCOMBO));
    combo.AddString("eins");
    combo.AddString("zwei");
    // Index 1 is selected, so the closed box's first owner-drawn call is for item 1.
    combo.SetCurSel(1);
    std::string path = ScreenshotFolder() + "/gui-owner-drawn-combo.png";
    // Grabbing the window makes it paint, which fills drawnItems.
    ASSERT_TRUE(Platform::GrabWindowToPng(&host, path.c_str()));
    ASSERT_FALSE(host.drawnItems.empty());
    EXPECT_EQ(host.drawnItems.front(), 1); // the selected item in the closed box
    CRect r;
    combo.GetWindowRect(&r);
    host.ScreenToClient(&r);
    // A point 10 pixels into the combo at its vertical middle lies in the item's filled rectangle.
    EXPECT_EQ(Platform::GrabPixel(&host, r.left + 10, r.CenterPoint().y), RGB(0, 128, 0));
}

TEST(CListCtrl, ReportRowsAndTheirNotifications)
{
    Host host;
    ASSERT_TRUE(host.CreateHost());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &host, IDC_LISTVIEW));
    EXPECT_EQ(list.InsertColumn(0, "Nummer", LVCFMT_RIGHT, 60), 0);
    EXPECT_EQ(list.InsertColumn(1, "Name", LVCFMT_LEFT, 120), 1);
    EXPECT_EQ(list.InsertItem(0, "1"), 0);
    EXPECT_EQ(list.InsertItem(1, "2"), 1);
    // Inserting at 0 shifts the rows to "0", "1", "2", so row 1 is "1" and row 2 is "2".
    EXPECT_EQ(list.InsertItem(0, "0"), 0); // in front
    EXPECT_TRUE(list.SetItemText(1, 1, "M\xFC" "ller"));
    // There is no row 7, so SetItemText fails.
    EXPECT_FALSE(list.SetItemText(7, 1, "x"));
    EXPECT_EQ(list.GetItemText(1, 1), CString("M\xFC" "ller"));
    EXPECT_EQ(list.GetItemText(2, 0), CString("2"));
    EXPECT_EQ(list.GetItemCount(), 3);
    // The inserts and text changes above sent no LVN_ITEMCHANGED.
    EXPECT_TRUE(host.changes.empty());

    // Unlike the combo's SetCurSel, a state change from the program notifies the parent before
    // SetItemState returns.
    EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    ASSERT_FALSE(host.changes.empty());
    EXPECT_EQ(host.changes.back().iItem, 2);
    EXPECT_EQ(host.changes.back().uNewState & LVIS_SELECTED, LVIS_SELECTED);
    // Searching after -1 starts at the top. Searching after row 2 finds nothing more, as
    // LVS_SINGLESEL allows only one selected row.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), -1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);

    // Inserting a column in front moves the texts with it.
    list.InsertColumn(0, "Neu");
    EXPECT_EQ(list.GetItemText(1, 2), CString("M\xFC" "ller"));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_ALL), -1);
}

TEST(CListCtrl, OwnerDrawnRowsArePaintedWholeByTheParent)
{
    Host host;
    ASSERT_TRUE(host.CreateHost());
    CListCtrl list;
    // LVS_OWNERDRAWFIXED makes the parent draw each row whole, once for all its columns.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200), &host, IDC_LISTVIEW));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 80);
    list.InsertItem(0, "eins");
    list.InsertItem(1, "zwei");
    std::string path = ScreenshotFolder() + "/gui-owner-drawn-list.png";
    ASSERT_TRUE(Platform::GrabWindowToPng(&host, path.c_str()));
    // A row may be painted more than once. Sorting and removing duplicates leaves the set of rows
    // that were drawn.
    std::vector<int> rows = host.drawnRows;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{0, 1})); // one call per row, not per column
    // The row spans both 80-pixel columns, so it is at least 160 wide.
    EXPECT_GE(host.rowWidth, 160);
    CRect item;
    // Code 0 is LVIR_BOUNDS, the whole row.
    ASSERT_TRUE(list.GetItemRect(0, &item, 0));
    EXPECT_EQ(item.Height(), 24); // measured by the parent
}

TEST(CListBox, StringsAndTheirData)
{
    Host host;
    ASSERT_TRUE(host.CreateHost());
    CListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 100, 100), &host, IDC_LISTBOX));
    box.AddString("a");
    box.AddString("b");
    // The box is not sorted, so the order is "c", "a", "b". Index 1 is "a" and index 2 is "b".
    EXPECT_EQ(box.InsertString(0, "c"), 0);
    EXPECT_EQ(box.GetCount(), 3);
    box.SetItemData(1, 5);
    EXPECT_EQ(box.GetItemData(1), 5u);
    EXPECT_EQ(box.SetCurSel(2), 2);
    EXPECT_TRUE(host.heard.empty());
    CString t;
    box.GetText(2, t);
    EXPECT_EQ(t, CString("b"));
    // Index 9 does not exist, so DeleteString returns LB_ERR.
    EXPECT_EQ(box.DeleteString(9), LB_ERR);
}

TEST(Controls, SmallControlsKeepTheirValues)
{
    Host host;
    ASSERT_TRUE(host.CreateHost());
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 10), &host, 1));
    progress.SetRange32(0, 10);
    progress.SetPos(4);
    progress.SetStep(3);
    EXPECT_EQ(progress.StepIt(), 4);
    EXPECT_EQ(progress.GetPos(), 7);
    progress.SetPos(99);
    EXPECT_EQ(progress.GetPos(), 10);

    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 20, 200, 180), &host, 2));
    SYSTEMTIME st;
    st.wYear = 2026;
    st.wMonth = 2;
    st.wDay = 28;
    EXPECT_TRUE(cal.SetCurSel(&st));
    SYSTEMTIME back;
    EXPECT_TRUE(cal.GetCurSel(&back));
    EXPECT_EQ(back.wDay, 28);
    EXPECT_EQ(back.wDayOfWeek, 6); // a Saturday
    st.wDay = 30;
    EXPECT_FALSE(cal.SetCurSel(&st));

    CStatic picture;
    // Created 1 pixel square. Setting a 16 by 16 bitmap resizes an SS_BITMAP static to the
    // bitmap's size.
    ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(0, 0, 1, 1), &host));
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(IDB_TEST));
    picture.SetBitmap(bmp);
    EXPECT_EQ(picture.GetBitmap(), static_cast<HBITMAP>(bmp.m_hObject));
    CRect r;
    picture.GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(16, 16));
}

// Command UI updates at idle, routed child first, then the frame, then the application.
class TestApp : public CWinApp {
public:
    int appCommands = 0;
    // The frame has no handler for 501, so this one is reached only through the route from the
    // frame to the application.
    void OnAppCommand() { ++appCommands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(501, OnAppCommand)
END_MESSAGE_MAP()

class Frame : public CFrameWnd {
public:
    bool enableFirst = false;
    // Sets the pane's text at idle. The text depends on enableFirst, so the test can see each idle
    // update take effect.
    void OnUpdatePane(CCmdUI* ui) { ui->SetText(enableFirst ? "bereit" : "besetzt"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(AFX_IDW_PANE_FIRST + 1, OnUpdatePane)
END_MESSAGE_MAP()

TEST(CFrameWnd, CommandsRouteToTheApplicationAndTheCommandUiUpdatesAtIdle)
{
    TestApp app;
    Frame frame;
    frame.m_bAutoDelete = false;
    ASSERT_TRUE(frame.Create(nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    app.m_pMainWnd = &frame;
    EXPECT_EQ(AfxGetMainWnd(), &frame);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    frame.SetStatusBar(&bar);
    CStatic pane;
    // The pane is a child of the status bar. Its id matches the frame's ON_UPDATE_COMMAND_UI
    // entry, and the idle pass reaches it there.
    ASSERT_TRUE(pane.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar, AFX_IDW_PANE_FIRST + 1));
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(501, 0), 0);
    EXPECT_EQ(app.appCommands, 1);
    // OnIdle(0) returns FALSE, meaning it asks for no further idle calls. It still updates the
    // pane's text.
    EXPECT_TRUE(app.OnIdle(0) == FALSE);
    CString text;
    pane.GetWindowText(text);
    EXPECT_EQ(text, CString("besetzt"));
    frame.enableFirst = true;
    app.OnIdle(0);
    pane.GetWindowText(text);
    EXPECT_EQ(text, CString("bereit"));
    CRect client, barRect;
    frame.GetClientRect(&client);
    bar.GetWindowRect(&barRect);
    frame.ScreenToClient(&barRect);
    // The status bar sits at the bottom edge of the frame's client area.
    EXPECT_EQ(barRect.bottom, client.bottom);
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
}

} // namespace

namespace {

// Writes down which buttons said BN_CLICKED.
class ClickHost : public CWnd {
public:
    std::vector<int> clicked;
    BOOL CreateHost() { return CreateEx(0, "ClickHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, 0); }
    // Records the id of each BN_CLICKED, then lets the base class route the command as usual.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            clicked.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis) override
    {
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 90, 200));
    }
};

struct HitCase {
    const char* name;
    DWORD style;
    bool ownerDrawnLater; // a library control makes the template's box owner-drawn
    CPoint at;
};

TEST(CButton, AButtonIsHitOverItsWholeWindowRectangle)
{
    const HitCase cases[] = {
        {"CheckBoxAtItsRightEnd", BS_AUTOCHECKBOX, false, CPoint(195, 10)},
        {"OwnerDrawnCheckBoxAtItsRightEnd", BS_AUTOCHECKBOX, true, CPoint(195, 10)},
        {"RadioButtonAtItsRightEnd", BS_AUTORADIOBUTTON, false, CPoint(195, 10)},
        {"OwnerDrawnButtonAtItsCorner", BS_OWNERDRAW, false, CPoint(1, 1)},
    };
    // Each case gets a new host and a button 200 by 20. The point (195, 10) lies far to the right
    // of the short label, so only a hit test that covers the whole rectangle counts it.
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClickHost host;
        ASSERT_TRUE(host.CreateHost());
        CButton box;
        ASSERT_TRUE(box.Create("Ja", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 210, 30), &host, 77));
        if (c.ownerDrawnLater)
            box.SetButtonStyle(BS_OWNERDRAW);
        Platform::GuiDriver d(FailTest());
        // Waits until the button is shown, so the click lands on it.
        d.WaitUntilIdle();
        ASSERT_TRUE(d.Click(&box, c.at));
        d.WaitUntilIdle();
        // Exactly one BN_CLICKED, from id 77, for each case.
        EXPECT_EQ(host.clicked, (std::vector<int>{77}));
    }
}

} // namespace

namespace {

// Hears the calendar's notifications in order, with the dates they carry.
class CalendarHost : public CWnd {
public:
    std::vector<std::string> heard;
    std::vector<WORD> days;
    BOOL CreateHost() { return CreateEx(0, "CalendarHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 260, 220, nullptr, 0); }
    // Range handlers receive the control id first. The range 10 to 19 covers the calendar ids 12
    // and 13.
    void OnChange(UINT, NMHDR* hdr, LRESULT*)
    {
        heard.push_back("selchange");
        // Records the day at the start of the selection that the notification carries.
        days.push_back(reinterpret_cast<NMSELCHANGE*>(hdr)->stSelStart.wDay);
    }
    void OnSelect(UINT, NMHDR* hdr, LRESULT*)
    {
        heard.push_back("select");
        days.push_back(reinterpret_cast<NMSELECT*>(hdr)->stSelStart.wDay);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CalendarHost, CWnd)
    ON_NOTIFY_RANGE(MCN_SELCHANGE, 10, 19, OnChange)
    ON_NOTIFY_RANGE(MCN_SELECT, 10, 19, OnSelect)
END_MESSAGE_MAP()

TEST(CMonthCalCtrl, AClickOnADayTellsTheChangeAndThenTheChoice)
{
    CalendarHost host;
    ASSERT_TRUE(host.CreateHost());
    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 260, 220), &host, 12));
    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 2;
    st.wDay = 1;
    ASSERT_TRUE(cal.SetCurSel(&st));
    Platform::GuiDriver d(FailTest());
    ASSERT_TRUE(d.WaitUntil([&] { return Platform::GuiDriver::IsVisible(&cal); }, "the calendar"));
    // The lower middle of the calendar is a day of the shown month's weeks.
    CRect rc;
    cal.GetClientRect(&rc);
    ASSERT_TRUE(d.Click(&cal, CPoint(rc.Width() / 2, rc.Height() * 3 / 4)));
    ASSERT_TRUE(d.WaitUntil([&] { return host.heard.size() >= 2; }, "the notifications"));
    SYSTEMTIME now{};
    ASSERT_TRUE(cal.GetCurSel(&now));
    EXPECT_EQ(host.heard, (std::vector<std::string>{"selchange", "select"}));
    EXPECT_EQ(host.days, (std::vector<WORD>{now.wDay, now.wDay}));
    EXPECT_NE(now.wDay, 1);
    host.DestroyWindow();
}

// The hit test names the day under a point, so a click can aim at one: February
// 2026 starts on a Sunday and its grid shows the end of January before it.
TEST(CMonthCalCtrl, HitTestNamesTheDayUnderAPoint)
{
    CalendarHost host;
    ASSERT_TRUE(host.CreateHost());
    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 260, 220), &host, 13));
    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 2;
    st.wDay = 1;
    ASSERT_TRUE(cal.SetCurSel(&st));
    Platform::GuiDriver d(FailTest());
    ASSERT_TRUE(d.WaitUntil([&] { return Platform::GuiDriver::IsVisible(&cal); }, "the calendar"));

    CRect rc;
    cal.GetClientRect(&rc);
    MCHITTESTINFO top;
    // Two pixels below the top is in the title strip.
    top.pt = CPoint(rc.Width() / 2, 2);
    EXPECT_EQ(cal.HitTest(&top), MCHT_TITLE);

    // Walk the client area and keep the first point of every day.
    struct Seen {
        UINT hit = 0;
        CPoint at;
    };
    std::vector<std::pair<int, Seen>> days; // month * 100 + day
    // Samples every third pixel. That is fine enough to hit every day cell.
    for (int y = 0; y < rc.Height(); y += 3)
        for (int x = 0; x < rc.Width(); x += 3) {
            MCHITTESTINFO info;
            info.pt = CPoint(x, y);
            // The PREV and NEXT variants include all bits of MCHT_CALENDARDATE, so this keeps the
            // neighbouring months' days as well.
            if ((cal.HitTest(&info) & MCHT_CALENDARDATE) != MCHT_CALENDARDATE)
                continue;
            // Example: month 2, day 14 gives 214.
            const int key = info.st.wMonth * 100 + info.st.wDay;
            // Keeps only the first sampled point of each day, which is the top-left of its cell as
            // sampled.
            if (std::none_of(days.begin(), days.end(), [&](const auto& p) { return p.first == key; }))
                days.push_back({key, Seen{info.uHit, CPoint(x, y)}});
        }
    auto find = [&](int key) {
        auto it = std::find_if(days.begin(), days.end(), [&](const auto& p) { return p.first == key; });
        return it == days.end() ? Seen{} : it->second;
    };
    // Every day of February once, the days around it marked as the neighbours'.
    EXPECT_EQ(std::count_if(days.begin(), days.end(), [](const auto& p) { return p.first / 100 == 2; }), 28);
    EXPECT_EQ(find(201).hit, MCHT_CALENDARDATE);
    EXPECT_EQ(find(228).hit, MCHT_CALENDARDATE);
    EXPECT_EQ(find(126).hit, MCHT_CALENDARDATEPREV); // Monday of the week of 1 February
    EXPECT_EQ(find(301).hit, MCHT_CALENDARDATENEXT);

    // A click where the test says 14 February lies chooses that day.
    const Seen fourteenth = find(214);
    ASSERT_EQ(fourteenth.hit, MCHT_CALENDARDATE);
    // One pixel further in, so the click lands inside the cell and not on its first sampled edge.
    ASSERT_TRUE(d.Click(&cal, fourteenth.at + CPoint(1, 1)));
    ASSERT_TRUE(d.WaitUntil([&] { return host.heard.size() >= 2; }, "the notifications"));
    EXPECT_EQ(host.days, (std::vector<WORD>{14, 14}));
    host.DestroyWindow();
}

} // namespace

namespace {

// A parent of a scroll bar control: it writes down what it hears and, when it
// follows, sets the position as programs do.
class BarHost : public CWnd {
public:
    // A snapshot taken each time the parent is told about a scroll.
    struct Heard {
        UINT code;
        UINT pos;   // the message's position
        int value;  // the bar's position while it is told
        int track;  // SIF_TRACKPOS while it is told
    };
    std::vector<Heard> heard;
    // When true, the parent moves the thumb as a program would. When false, the thumb must stay
    // where the program last put it.
    bool follow = false;
    BOOL CreateHost() { return CreateEx(0, "BarHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, 0); }
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override
    {
        ASSERT_NE(bar, nullptr);
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        ASSERT_TRUE(bar->GetScrollInfo(&si));
        // Recorded before this handler moves anything, so value is the position the bar had when
        // it was told.
        heard.push_back({code, pos, si.nPos, si.nTrackPos});
        if (!follow)
            return;
        switch (code) {
        // Down arrow: +1. Page: +nPage, which is 10 here. Tracking and the final position take the
        // track position.
        case SB_LINEDOWN: bar->SetScrollPos(si.nPos + 1); break;
        case SB_PAGEDOWN: bar->SetScrollPos(si.nPos + static_cast<int>(si.nPage)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: bar->SetScrollPos(si.nTrackPos); break;
        default: break;
        }
    }
    // Merges runs of SB_THUMBTRACK into one entry. Example: track, track, position, end becomes
    // track, position, end.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Heard& h : heard)
            if (codes.empty() || codes.back() != h.code || h.code != SB_THUMBTRACK)
                codes.push_back(h.code); // a drag's track messages as one
        return codes;
    }
};

// Where the thumb of a Qt scroll bar is drawn, in its client coordinates.
QRect ThumbOf(CWnd* wnd)
{
    QScrollBar* q = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("receipts_hwnd").toULongLong() == reinterpret_cast<quintptr>(wnd->m_hWnd))
            q = qobject_cast<QScrollBar*>(w);
    if (q == nullptr)
        return QRect();
    // Copies the bar's state into a style option, so the style gives the slider's rectangle as it
    // is currently drawn.
    QStyleOptionSlider opt;
    opt.initFrom(q);
    opt.subControls = QStyle::SC_All;
    opt.orientation = q->orientation();
    opt.minimum = q->minimum();
    opt.maximum = q->maximum();
    opt.sliderPosition = q->sliderPosition();
    opt.sliderValue = q->value();
    opt.singleStep = q->singleStep();
    opt.pageStep = q->pageStep();
    return q->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, q);
}

TEST(CScrollBar, TheUsersInputIsToldAndOnlyTheProgramMovesTheThumb)
{
    enum class Act { DownArrow, PageBelowThumb, DragThumb };
    const struct {
        const char* name;
        Act act;
        bool follow;
        std::vector<UINT> codes;
        // The position expected afterwards. -1 means the last track position of the drag.
        int after;
    } cases[] = {
        {"an arrow the parent ignores", Act::DownArrow, false, {SB_LINEDOWN, SB_ENDSCROLL}, 40},
        {"an arrow the parent follows", Act::DownArrow, true, {SB_LINEDOWN, SB_ENDSCROLL}, 41},
        {"the track below the thumb, ignored", Act::PageBelowThumb, false, {SB_PAGEDOWN, SB_ENDSCROLL}, 40},
        {"the track below the thumb, followed", Act::PageBelowThumb, true, {SB_PAGEDOWN, SB_ENDSCROLL}, 50},
        {"a drag the parent ignores goes back", Act::DragThumb, false, {SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}, 40},
        {"a drag the parent follows stays", Act::DragThumb, true, {SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarHost host;
        ASSERT_TRUE(host.CreateHost());
        host.follow = c.follow;
        CScrollBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(20, 10, 37, 190), &host, 31));
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = 99;
        si.nPage = 10;
        // Range 0 to 99, page 10, position 40. With follow, an arrow gives 41 and a page gives 50.
        si.nPos = 40;
        ASSERT_TRUE(bar.SetScrollInfo(&si));
        Platform::GuiDriver d(FailTest());
        d.WaitUntilIdle();
        // The thumb's rectangle places the page click 6 pixels below it, and the drag starts at
        // its centre and moves 40 pixels down.
        const QRect thumb = ThumbOf(&bar);
        ASSERT_FALSE(thumb.isEmpty());
        CRect rc;
        bar.GetClientRect(&rc);
        switch (c.act) {
        // Four pixels above the bottom is on the down arrow.
        case Act::DownArrow: ASSERT_TRUE(d.Click(&bar, CPoint(rc.Width() / 2, rc.Height() - 4))); break;
        case Act::PageBelowThumb: ASSERT_TRUE(d.Click(&bar, CPoint(rc.Width() / 2, thumb.bottom() + 6))); break;
        case Act::DragThumb:
            ASSERT_TRUE(d.Drag(&bar, CPoint(rc.Width() / 2, thumb.center().y()), CPoint(rc.Width() / 2, thumb.center().y() + 40)));
            break;
        }
        d.WaitUntilIdle();
        EXPECT_EQ(host.Codes(), c.codes);
        int last = -1;
        for (const BarHost::Heard& h : host.heard) {
            if (h.code != SB_THUMBTRACK && h.code != SB_THUMBPOSITION)
                continue;
            // The track position comes in the message and in SIF_TRACKPOS; the position is the program's.
            EXPECT_EQ(static_cast<int>(h.pos), h.track);
            // The drag goes downward, so every track position is above 40.
            EXPECT_GT(h.track, 40);
            if (!c.follow) {
                // A parent that ignores the drag leaves the position at 40 while it is told.
                EXPECT_EQ(h.value, 40);
            }
            last = h.track;
        }
        const int expected = c.after >= 0 ? c.after : last;
        EXPECT_EQ(bar.GetScrollPos(), expected);
        SCROLLINFO now;
        now.fMask = SIF_POS | SIF_TRACKPOS;
        ASSERT_TRUE(bar.GetScrollInfo(&now, SIF_POS | SIF_TRACKPOS));
        EXPECT_EQ(now.nTrackPos, expected); // the thumb is drawn where the position is
        host.DestroyWindow();
    }
}

} // namespace

namespace {

// Paints its owner-drawn controls in one colour and writes down the rectangles it is given.
class DrawHost : public CWnd {
public:
    // The item rectangles in the order they were given. The last one is checked against the client
    // area.
    std::vector<RECT> items;
    BOOL CreateHost() { return CreateEx(0, "DrawHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 140, nullptr, 0); }
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis) override
    {
        items.push_back(dis->rcItem);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 90, 200));
    }
};

TEST(OwnerDrawnControls, BordersAndBarsTakeRoomAndTheItemIsTheClientArea)
{
    const COLORREF fill = RGB(0, 90, 200);
    const COLORREF black = RGB(0, 0, 0), shadow = RGB(160, 160, 160);
    const struct {
        const char* name;
        const char* cls;
        DWORD style, exStyle;
        int edge;            // on each side
        int bar;             // the vertical bar's width at the right
        COLORREF outermost;  // the frame's top-left pixel
    } cases[] = {
        {"button with WS_BORDER", WC_BUTTON, BS_OWNERDRAW | WS_BORDER, 0, 1, 0, black},
        {"static with the client edge", WC_STATIC, SS_OWNERDRAW, WS_EX_CLIENTEDGE, 2, 0, shadow},
        {"static with the static edge", WC_STATIC, SS_OWNERDRAW, WS_EX_STATICEDGE, 1, 0, shadow},
        {"border and client edge add up", WC_BUTTON, BS_OWNERDRAW | WS_BORDER, WS_EX_CLIENTEDGE, 3, 0, black},
        {"button with a bar and a border", WC_BUTTON, BS_OWNERDRAW | WS_BORDER | WS_VSCROLL, 0, 1, 17, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawHost host;
        ASSERT_TRUE(host.CreateHost());
        CWnd control;
        const CRect place(10, 10, 130, 90);
        ASSERT_TRUE(control.CreateEx(c.exStyle, c.cls, "", WS_CHILD | WS_VISIBLE | c.style, place, &host, 41));
        CRect client;
        control.GetClientRect(&client);
        // The 120 by 80 place loses the edge on every side and the bar on the right. Example:
        // border with client edge, 3 on each side, gives 114 by 74. Border with a bar gives 120 -
        // 2 - 17 = 101 by 78.
        EXPECT_EQ(client, CRect(0, 0, 120 - 2 * c.edge - c.bar, 80 - 2 * c.edge));
        Platform::GuiDriver d(FailTest());
        d.WaitUntilIdle();
        // &c - cases is the case's index from 0 to 4, which gives each picture its own name.
        ASSERT_TRUE(d.GrabWindow(&host, Platform::GuiDriver::PictureFolder() + "/gui-owner-drawn-border-" +
                                            std::to_string(&c - cases) + ".png"));
        ASSERT_FALSE(host.items.empty());
        EXPECT_EQ(CRect(host.items.back()), client); // never under the frame or the bar
        // The outermost pixel is black for WS_BORDER and the shadow grey for an edge.
        EXPECT_EQ(Platform::GrabPixel(&host, place.left, place.top), c.outermost);
        EXPECT_EQ(Platform::GrabPixel(&host, place.left + c.edge, place.top + c.edge), fill);
        // The pixel just left of the client area is the fill colour exactly when there is no edge.
        EXPECT_EQ(Platform::GrabPixel(&host, place.left + c.edge - 1, place.top + c.edge + 5) == fill, c.edge == 0);
        // The last column inside the right edge is the fill colour without a bar. With a bar, that
        // column belongs to the bar.
        EXPECT_NE(Platform::GrabPixel(&host, place.right - c.edge - 1, place.top + 30) == fill, c.bar > 0);
        // The client area starts inside the frame for the pointer too.
        CPoint origin(0, 0);
        control.ClientToScreen(&origin);
        host.ScreenToClient(&origin);
        // Mapping the client origin through the screen gives the place's corner moved in by the
        // edge.
        EXPECT_EQ(origin, CPoint(place.left + c.edge, place.top + c.edge));
        host.DestroyWindow();
    }
}

} // namespace

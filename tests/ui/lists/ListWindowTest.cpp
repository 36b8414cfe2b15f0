// The report list under the user's hands: header clicks, divider drags, the
// context menu, the Delete key, and what the owner-drawn rows look like.
#include "ListTestSupport.h"

#include "foundation/TextHelpers.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/menus/CMenu.h"

#include "common/GuiInput.h"

#include <numeric>

using namespace listtest;
namespace OpenMenu = Platform::OpenMenu;

namespace {

class ReportListWindow : public ListTest {
protected:
    // A header item in the list's client coordinates: the header has no input of
    // its own for the driver, so the pointer goes to the list's window there.
    CRect HeaderItem(int column)
    {
        CRect r;
        list->GetHeaderCtrl()->GetItemRect(column, &r);
        list->GetHeaderCtrl()->ClientToScreen(&r);
        list->ScreenToClient(&r);
        return r;
    }
};

TEST_F(ReportListWindow, AClickOnAHeaderSortsByThatColumn)
{
    Fill({{"Nr", LVCFMT_RIGHT, LIST_SORT_INT_UP}, {"Text", LVCFMT_LEFT, LIST_SORT_TEXT}},
         {{"30", "Birne"}, {"4", "\xC4pfel"}, {"1.000", "Ananas"}});
    list->SetColumnWidthsInChars(-1, std::vector<int>{8, 20}.data());
    driver.WaitUntilIdle();
    struct Case {
        const char* name;
        int column;
        std::vector<std::string> texts;
    } cases[] = {
        {"numbers: 4, 30, 1.000", 0, {"\xC4pfel", "Birne", "Ananas"}},
        {"texts: the umlaut as AE", 1, {"\xC4pfel", "Ananas", "Birne"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver.Click(list, HeaderItem(c.column).CenterPoint()));
        driver.WaitUntil([&] { return list->GetSortColumn() == c.column && ColumnTexts(1) == c.texts; }, c.name);
        EXPECT_EQ(ColumnTexts(1), c.texts);
    }
}

TEST_F(ReportListWindow, ColumnsFollowTheWindowUntilTheUserDragsADivider)
{
    Fill({{"A", LVCFMT_LEFT, 0}, {"B", LVCFMT_LEFT, 0}}, {{"eins", "zwei"}});
    list->SetColumnWidthsInChars(-1, std::vector<int>{6, 12}.data());
    const int d0 = list->GetDesiredWidth(0), d1 = list->GetDesiredWidth(1);
    CRect rect;
    list->GetWindowRect(&rect);
    dlg.ScreenToClient(&rect);

    // A wider window widens both columns by the same factor.
    list->MoveWindow(rect.left, rect.top, rect.Width() + 80, rect.Height());
    CRect client;
    list->GetClientRect(&client);
    const int available = client.Width() - GetSystemMetrics(SM_CXVSCROLL);
    const int w0 = static_cast<int>(d0 * (static_cast<double>(available) / (d0 + d1)));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetColumnWidth(0) == w0; }, "the columns fitted to the new width"));
    EXPECT_EQ(list->GetColumnWidth(1), static_cast<int>(d1 * (static_cast<double>(available) / (d0 + d1))));

    // The user drags the divider right of column 0 by 30 pixels.
    const CRect item = HeaderItem(0);
    const int y = item.CenterPoint().y;
    ASSERT_TRUE(driver.Drag(list, CPoint(item.right - 1, y), CPoint(item.right + 29, y)));
    driver.WaitUntilIdle();
    EXPECT_TRUE(list->ColumnsDragged());
    EXPECT_EQ(list->GetColumnWidth(0), w0 + 30);
    EXPECT_EQ(strip->GetColumnWidth(0), w0 + 30); // the strip follows at the end of the drag

    // From now on the window's size changes no column.
    const int dragged0 = list->GetColumnWidth(0), dragged1 = list->GetColumnWidth(1);
    list->MoveWindow(rect.left, rect.top, rect.Width() - 60, rect.Height());
    driver.WaitUntilIdle();
    list->FitColumns(-1, -1);
    EXPECT_EQ(list->GetColumnWidth(0), dragged0);
    EXPECT_EQ(list->GetColumnWidth(1), dragged1);
}

using guiinput::MenuOpen;

TEST_F(ReportListWindow, ARightClickOnARowMarksItAndShowsTheContextMenu)
{
    Fill({{"A", LVCFMT_LEFT, 0}}, {{"eins"}, {"zwei"}, {"drei"}});
    list->SetColumnWidthsInChars(-1, std::vector<int>{20}.data());
    list->SetContextMenu(IDR_LIST_MENU, &dlg);
    list->SetSelectionMark(0);
    int markInMenu = -2;
    CRect last;
    list->GetItemRect(2, &last, LVIR_BOUNDS);

    driver.Then([&] { EXPECT_TRUE(driver.RightClick(list, CellPoint(1, 0))); });
    driver.ThenWaitUntil(MenuOpen, "the context menu");
    driver.Then([&] {
        markInMenu = list->GetSelectionMark();
        EXPECT_TRUE(OpenMenu::ChooseCommand(ID_EDIT_ROW));
    });
    driver.ThenWaitUntil([&] { return !MenuOpen() && !dlg.commands.empty(); }, "the edit command");
    // Below the last row: the menu still shows, the mark stays.
    driver.Then([&] { EXPECT_TRUE(driver.RightClick(list, CPoint(last.left + 20, last.bottom + 15))); });
    driver.ThenWaitUntil(MenuOpen, "the context menu below the rows");
    driver.Then([&] {
        EXPECT_EQ(list->GetSelectionMark(), 1);
        OpenMenu::Key(VK_ESCAPE);
    });
    driver.ThenWaitUntil([] { return !MenuOpen(); }, "the menu closed");
    ASSERT_TRUE(driver.RunScript());
    EXPECT_EQ(markInMenu, 1);
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{ID_EDIT_ROW}));
}

TEST_F(ReportListWindow, DeleteOnASelectedRowAsksTheParentToDeleteIt)
{
    Fill({{"A", LVCFMT_LEFT, 0}}, {{"eins"}, {"zwei"}, {"drei"}});
    list->SetColumnWidthsInChars(-1, std::vector<int>{20}.data());
    list->m_deleteCommand = ID_DELETE_ROW;
    dlg.deleteRows = true;
    ASSERT_TRUE(driver.Click(list, CellPoint(1, 0)));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetNextSelected(nullptr) == 1; }, "row 1 selected"));
    ASSERT_TRUE(driver.Key(list, VK_DELETE));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetItemCount() == 2; }, "the row deleted"));
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"eins", "drei"}));
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{ID_DELETE_ROW}));
}

TEST_F(ReportListWindow, OwnerDrawnRowsShowMarkupBarsImagesAndTheTotalsStrip)
{
    Fill({{"Nr", LVCFMT_RIGHT, LIST_SORT_INT_UP},
          {"Datum", LVCFMT_LEFT, LIST_SORT_DATE_UP},
          {"Text", LVCFMT_LEFT, LIST_SORT_TEXT},
          {"Anteil", LVCFMT_LEFT, LIST_SORT_TEXT},
          {"Betrag", LVCFMT_RIGHT, LIST_SORT_INT_UP}},
         {});
    // The list font a page gives its list, so the widths are measured as drawn.
    static CXFont listFont;
    if (listFont.GetSafeHandle() == nullptr)
        listFont.CreateLocalizedPointFont(100, GetUiFontName());
    list->SetFont(&listFont);
    struct Row {
        const char* cells[5];
        int image;
    } rows[] = {
        {{"", "", "<b>Mai 2024", "", "<b>1.450,00"}, 3},
        {{"12", "03.05.2024", "<tab>Miete Mai", "<proz>150", "1.200,00"}, 0},
        {{"13", "05.05.2024", "<tab><red>Strom", "<proz>-20", "180,00"}, 2},
        {{"14", "17.05.2024", "<tab><strike>Wasser", "<proz>0", "0,00"}, 0},
        {{"15", "28.05.2024", "<tab><green>Gutschrift", "<proz>45", "70,00"}, 1},
        {{"16", "31.05.2024", "<tab><b><gray>Notiz", "", ""}, -1},
    };
    for (const Row& r : rows) {
        const int row = list->AddRow(r.cells[0], r.image);
        for (int c = 1; c < 5; ++c)
            list->SetCellText(row, c, r.cells[c]);
    }
    list->SetColumnColors(4, 0xF3F3F3, 0x1E1E1E);
    strip->SetTitle(2, "<b>Summe Mai", FALSE);
    strip->SetTitle(4, "<b>1.450,00", FALSE);
    list->SetColumnWidthsInChars(2, std::vector<int>{5, 10, 14, 8, 10}.data());
    list->SortByColumn(0);
    list->SelectOnlyRow(3);
    list->SetItemState(5, LVIS_DROPHILITED, LVIS_DROPHILITED);
    driver.WaitUntilIdle();

    const std::string path = Platform::GuiDriver::PictureFolder() + "/report-list.png";
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&dlg, path));

    // The heading row's empty number sorts first as 0.
    EXPECT_STREQ(list->GetItemText(0, 2).GetString(), "<b>Mai 2024");
    auto pixel = [&](int row, int column, double at) {
        CRect cell;
        list->GetSubItemRect(row, column, LVIR_LABEL, cell);
        const int x = cell.left + 3 + static_cast<int>((cell.Width() - 6) * at);
        return Platform::GrabPixel(list, x, cell.CenterPoint().y);
    };
    struct Probe {
        const char* name;
        int row, column;
        double at;
        COLORREF color;
    } probes[] = {
        {"a bar of 150 fills the cell", 1, 3, 0.97, 0xCCFFC2},
        {"a negative bar is pink", 2, 3, 0.1, 0xC8C8FF},
        {"it ends at its share", 2, 3, 0.5, 0xFFFFFF},
        {"the coloured column", 1, 4, 0.05, 0xF3F3F3},
        {"the selected row", 3, 2, 0.9, GetThemeColor(51)},
        {"a bar on the selected row", 3, 3, 0.005, 0xCCFFC2},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(pixel(p.row, p.column, p.at), p.color);
    }
    // The drop target's dotted line along the top of its row.
    CRect target;
    list->GetItemRect(5, &target, LVIR_BOUNDS);
    int dots = 0;
    for (int x = target.left + 5; x < target.left + 45; ++x)
        dots += Platform::GrabPixel(list, x, target.top) == 0xA05014 ? 1 : 0;
    EXPECT_GE(dots, 10);
    EXPECT_LE(dots, 30);
    EXPECT_NE(Platform::GrabPixel(list, target.left + 2, target.top), 0xA05014u);

    EXPECT_TRUE(list->HasRowImages());
    EXPECT_EQ(list->GetRowImageCount(), 4);
    EXPECT_EQ(list->GetRowImageSize(), std::max(20, list->GetRowImageSize()));
    // The strip's line along its top edge.
    CRect stripRect;
    strip->GetClientRect(&stripRect);
    EXPECT_EQ(Platform::GrabPixel(strip, stripRect.Width() / 2, 0), strip->GetLineColor());
    EXPECT_EQ(Platform::GrabPixel(strip, 2, stripRect.Height() / 2), strip->GetBackgroundColor());
}

} // namespace

namespace {

TEST_F(ReportListWindow, TheWheelScrollsTheRowsAndTheStripFollowsTheColumns)
{
    Fill({{"A", LVCFMT_LEFT, 0}, {"B", LVCFMT_LEFT, 0}, {"C", LVCFMT_LEFT, 0}}, {});
    for (int i = 0; i < 60; ++i)
        list->AddRow(std::to_string(i).c_str(), -1);
    list->SetColumnWidthsInChars(-1, std::vector<int>{60, 60, 60}.data()); // wider than the window
    driver.WaitUntilIdle();
    ASSERT_EQ(list->GetScrollPos(SB_HORZ), 0);
    ASSERT_TRUE(driver.Wheel(list, -240, CellPoint(2, 0)));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetTopIndex() > 0; }, "the rows scrolled by the wheel"));
    // A click into the horizontal scroll bar's track, right of its thumb (the
    // list's client rectangle holds its scroll bars here).
    CRect client;
    list->GetClientRect(&client);
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    const CPoint track(client.right - 3 * bar, client.bottom - bar / 2 - 1);
    ASSERT_TRUE(driver.Click(list, track));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetScrollPos(SB_HORZ) > 0; }, "the columns scrolled"));
    EXPECT_EQ(strip->GetOffset(), list->GetScrollPos(SB_HORZ));
}

} // namespace

namespace {

// Off a page the list asks its command target for the items' states before the
// menu opens; on a page it leaves that to the target's own popup handling.
TEST_F(ReportListWindow, TheContextMenuTakesItemStatesFromTheTargetOffAPage)
{
    Fill({{"A", LVCFMT_LEFT, 0}}, {{"eins"}, {"zwei"}});
    list->SetColumnWidthsInChars(-1, std::vector<int>{20}.data());
    list->SetContextMenu(IDR_LIST_MENU, &dlg);
    dlg.greyDelete = true;
    int updates[2] = {0, 0};
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        list->SetPageFlag(page);
        dlg.deleteUpdates = 0;
        UINT state = 0;
        driver.Then([&] { EXPECT_TRUE(driver.RightClick(list, CellPoint(0, 0))); });
        driver.ThenWaitUntil(MenuOpen, "the context menu");
        driver.Then([&] {
            state = OpenMenu::Menu(0)->GetMenuState(ID_DELETE_ROW, MF_BYCOMMAND);
            updates[page] = dlg.deleteUpdates;
            OpenMenu::Key(VK_ESCAPE);
        });
        driver.ThenWaitUntil([] { return !MenuOpen(); }, "the menu closed");
        ASSERT_TRUE(driver.RunScript());
        if (page == 0) {
            EXPECT_TRUE(state & MF_GRAYED);
        }
    }
    EXPECT_EQ(updates[0], updates[1] + 1);
}

} // namespace

namespace {

TEST_F(ReportListWindow, AMissingStripGivesOneEmptyRowImageAndRowsStillDraw)
{
    CNewListCtrl5 own;
    own.SetImageStrips(31998, 31999);
    ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 120), &dlg, 31992));
    own.SetColumnCount(1);
    own.SetColumn(0, "A", LVCFMT_LEFT, 0);
    own.SetColumnWidthsInChars(-1, std::vector<int>{20}.data());
    own.AddRow("<b>eins", 0);
    own.SetColumnColors(0, 0xE0F0FF, 0x1E1E1E);
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&own, Platform::GuiDriver::PictureFolder() + "/report-list-no-strip.png"));
    EXPECT_TRUE(own.HasRowImages());
    EXPECT_EQ(own.GetRowImageCount(), 1);
    CRect cell;
    own.GetSubItemRect(0, 0, LVIR_LABEL, cell);
    EXPECT_EQ(Platform::GrabPixel(&own, cell.right - 4, cell.CenterPoint().y), 0xE0F0FFu);
    own.DestroyWindow();
}

} // namespace

namespace {

int ArrowOn(CNewListCtrl5* list, int column)
{
    HDITEM item;
    item.mask = HDI_FORMAT;
    if (!list->GetHeaderCtrl()->GetItem(column, &item))
        return -1;
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

// The arrow names the column the rows are sorted by and the direction its sort
// type gives: a second click on the same column sorts the same way again.
TEST_F(ReportListWindow, TheHeaderArrowShowsTheSortColumnAndItsDirection)
{
    Fill({{"Nr", LVCFMT_RIGHT, LIST_SORT_INT_UP}, {"Datum", LVCFMT_LEFT, LIST_SORT_DATE_DOWN}, {"Frei", LVCFMT_LEFT, 12}},
         {{"30", "03.05.2024", "b"}, {"4", "17.05.2024", "c"}, {"12", "05.05.2024", "a"}});
    list->SetColumnWidthsInChars(-1, std::vector<int>{8, 12, 12}.data());
    driver.WaitUntilIdle();
    auto arrows = [&] { return std::vector<int>{ArrowOn(list, 0), ArrowOn(list, 1), ArrowOn(list, 2)}; };
    EXPECT_EQ(arrows(), (std::vector<int>{0, 0, 0}));
    struct Case {
        const char* name;
        int column;
        std::vector<int> arrows;
        std::vector<std::string> numbers;
    } cases[] = {
        {"numbers ascending: up", 0, {HDF_SORTUP, 0, 0}, {"4", "12", "30"}},
        {"the same column again: still up", 0, {HDF_SORTUP, 0, 0}, {"4", "12", "30"}},
        {"dates descending: down, and only there", 1, {0, HDF_SORTDOWN, 0}, {"4", "12", "30"}},
        {"an unsorted column: no arrow, the rows stay", 2, {0, 0, 0}, {"4", "12", "30"}},
        {"back to the numbers", 0, {HDF_SORTUP, 0, 0}, {"4", "12", "30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver.Click(list, HeaderItem(c.column).CenterPoint()));
        driver.WaitUntil([&] { return list->GetSortColumn() == c.column && arrows() == c.arrows; }, c.name);
        EXPECT_EQ(arrows(), c.arrows);
        EXPECT_EQ(ColumnTexts(0), c.numbers);
    }
    // After the dates' click the rows were by date, latest first.
    ASSERT_TRUE(driver.Click(list, HeaderItem(1).CenterPoint()));
    driver.WaitUntilIdle();
    EXPECT_EQ(ColumnTexts(1), (std::vector<std::string>{"17.05.2024", "05.05.2024", "03.05.2024"}));
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&dlg, Platform::GuiDriver::PictureFolder() + "/report-list-sorted-down.png"));
}

// A click on a row's box checks it, a second one clears it; the row's selection
// stays, and the parent hears of the state change. Three states cycle.
TEST_F(ReportListWindow, AClickOnTheCheckBoxTogglesItsRow)
{
    Fill({{"Text", LVCFMT_LEFT, 0}, {"Betrag", LVCFMT_RIGHT, 0}}, {{"eins", "1,00"}, {"zwei", "2,00"}, {"drei", "3,00"}});
    for (int r = 0; r < 3; ++r)
        list->SetItemData(r, static_cast<DWORD_PTR>(100 + r));
    list->EnableCheckBoxes();
    list->SetColumnWidthsInChars(-1, std::vector<int>{20, 10}.data());
    list->SelectOnlyRow(0);
    driver.WaitUntilIdle();
    ASSERT_GE(list->GetCheckImageSize(), 16);
    auto box = [&](int row) {
        CRect bounds;
        list->GetItemRect(row, &bounds, LVIR_BOUNDS);
        CRect icon;
        list->GetSubItemRect(row, 0, LVIR_ICON, icon);
        EXPECT_GE(icon.left - bounds.left, list->GetCheckImageSize());
        return CPoint(bounds.left + (icon.left - bounds.left) / 2, bounds.CenterPoint().y);
    };
    auto checks = [&] { return std::vector<int>{list->GetCheckState(0), list->GetCheckState(1), list->GetCheckState(2)}; };
    EXPECT_EQ(checks(), (std::vector<int>{0, 0, 0}));
    const COLORREF unchecked = Platform::GrabPixel(list, box(1).x, box(1).y);

    dlg.posted.clear();
    ASSERT_TRUE(driver.Click(list, box(1)));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetCheck(1) != FALSE; }, "row 1 checked"));
    driver.WaitUntilIdle();
    EXPECT_EQ(checks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(list->GetNextSelected(nullptr), 0); // the selection stayed
    EXPECT_NE(std::find(dlg.posted.begin(), dlg.posted.end(),
                        ListDialog::Posted{WM_LIST_ITEM_STATE_CHANGED, 1, static_cast<LPARAM>(IDC_LIST)}),
              dlg.posted.end());
    EXPECT_NE(Platform::GrabPixel(list, box(1).x, box(1).y), unchecked); // the box is drawn checked
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&dlg, Platform::GuiDriver::PictureFolder() + "/report-list-checks.png"));
    ASSERT_TRUE(driver.Click(list, box(1)));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetCheck(1) == FALSE; }, "row 1 cleared"));

    // Three states per item data: 0, 1, 2 and round again.
    list->SetThreeState(TRUE);
    for (int expected : {1, 2, 0}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(driver.Click(list, box(2)));
        ASSERT_TRUE(driver.WaitUntil([&] { return list->GetCheckState(2) == expected; }, "the next state"));
    }
    // The state follows the row's item data through a sort.
    ASSERT_TRUE(driver.Click(list, box(2)));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetCheckState(2) == 1; }, "row 2 in state 1"));
    list->SetColumnSortType(0, LIST_SORT_TEXT);
    list->SortByColumn(0); // drei, eins, zwei
    EXPECT_EQ(checks(), (std::vector<int>{1, 0, 0}));
}

} // namespace

// A list filled while it is not drawn, then given back its drawing, with its
// totals strip drawn at once after, as a page does after a load, draws its rows
// once: laid out when its drawing comes back, not by its first paint.
TEST_F(ReportListWindow, AListRefilledWithoutDrawingDrawsItsRowsOnce)
{
    // Rows enough for a scroll bar already, as a month's receipts: the rows'
    // area keeps its size.
    std::vector<std::vector<const char*>> month(200, {"01.02.2026", "Anna"});
    Fill({{"Datum", LVCFMT_LEFT, LIST_SORT_DATE_UP}, {"Name", LVCFMT_LEFT, LIST_SORT_TEXT}}, month);
    driver.WaitUntilIdle();
    Platform::PaintCounter rows(list, CellPoint(0, 0));
    list->SendMessage(WM_SETREDRAW, FALSE);
    list->DeleteAllItems();
    for (int r = 0; r < 2000; ++r) {
        const CString date = "05.06.2026";
        const CString name = "Kunde " + FormatInteger(r);
        const LPCTSTR cells[] = {date, name};
        list->AddRow(cells, 2, -1, static_cast<DWORD_PTR>(r));
    }
    list->SortByColumn(0);
    list->SendMessage(WM_SETREDRAW, TRUE);
    // The totals drawn at once draw what waits to be drawn with them.
    strip->Redraw();
    strip->Redraw();
    driver.WaitUntilIdle();
    EXPECT_EQ(rows.Count(), 1);
}

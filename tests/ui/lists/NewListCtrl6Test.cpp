// The virtual list: its row model, the typed column sort, and the list the
// skinner makes of an owner-data list view.
#include "ui/lists/NewListCtrl6.h"

#include "foundation/DateValue.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/lists/NewListCtrl3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Template and control ids of the probe dialog that holds the virtual list.
constexpr UINT IDD_VIRTUAL_PROBE = 31950;
constexpr int IDC_VIRTUAL_LIST = 31951;

void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// Builds CStrings through the vector's range constructor, for the sort functions' input.
std::vector<CString> Texts(const std::vector<const char*>& texts) { return {texts.begin(), texts.end()}; }

TEST(ListRowModel, KeepsCellsStatesAndImagesPerRecordAndShowsThemInItsOrder)
{
    CListRowModel model;
    model.SetColumnCount(2);
    // AddRow returns the new row's index (0, then 1); the second argument is the row's image.
    EXPECT_EQ(model.AddRow("Birne", 3), 0);
    EXPECT_EQ(model.AddRow("Apfel", 5), 1);
    EXPECT_TRUE(model.SetCell(0, 1, "<red>12"));
    EXPECT_TRUE(model.SetCheck(1, 2));
    // A check state of 2 is taken and 3 refused.
    EXPECT_FALSE(model.SetCheck(1, 3));
    // Out-of-range rows and columns are refused: only rows 0 and 1 and columns 0 and 1 exist.
    EXPECT_FALSE(model.SetCell(2, 0, "x"));
    EXPECT_FALSE(model.SetCell(0, 2, "x"));
    EXPECT_EQ(model.GetRowState(1), 0x80u); // check state 2 in bits 6 and 7
    EXPECT_EQ(model.GetCheck(1), 2);

    // SetOrder takes only an order naming every row once: a repeated row and a short order both
    // fail.
    EXPECT_FALSE(model.SetOrder({0, 0}));
    EXPECT_FALSE(model.SetOrder({1}));
    // After order {1, 0} display row 0 shows record 1, and its cell, image and check state move
    // with it.
    ASSERT_TRUE(model.SetOrder({1, 0}));
    EXPECT_EQ(model.GetCell(0, 0), "Apfel");
    EXPECT_EQ(model.GetImage(0), 5);
    EXPECT_EQ(model.GetCheck(0), 2);
    EXPECT_EQ(model.GetCell(1, 1), "<red>12");
    // A row past the end reads as an empty string, not a failure.
    EXPECT_EQ(model.GetCell(7, 0), "");

    int color = -1;
    // The tags are removed from the text and the colour comes back through the pointer; with two
    // tags, as in the next call, the value expected is 1.
    EXPECT_EQ(StripColorTags("12 <gray>St\xFC" "ck", &color), "12 St\xFC" "ck");
    EXPECT_EQ(color, 2);
    EXPECT_EQ(StripColorTags("<green>ok<red>", &color), "ok");
    EXPECT_EQ(color, 1);
}

TEST(ListTypedSort, EachTypeOrdersTheCellsByItsKeys)
{
    // Set first, since the date cases are read under it.
    g_DateFormat = 0;
    // order lists indexes into texts from first to last: integers {"30", "4", "-2", "100"}
    // ascending give {2, 1, 0, 3}, that is -2, 4, 30, 100; day of the year ranks 02.01 before
    // 01.03 before 24.12, so {2, 1, 0}; trailing numbers rank 3, 12, 100, so {1, 0, 2}; type 42
    // puts "A" before "b" and "c", so {1, 0, 2}.
    struct Case {
        const char* name;
        int type;
        std::vector<const char*> texts;
        std::vector<int> order;
    } cases[] = {
        {"text, accent-folded", LIST_SORT_TEXT, {"Birne", "\xC4pfel", "Ananas"}, {1, 2, 0}},
        {"an unknown type sorts as text", 42, {"b", "A", "c"}, {1, 0, 2}},
        {"integer ascending", LIST_SORT_INT_UP, {"30", "4", "-2", "100"}, {2, 1, 0, 3}},
        {"integer descending", LIST_SORT_INT_DOWN, {"30", "4", "-2", "100"}, {3, 0, 1, 2}},
        {"date ascending, across years", LIST_SORT_DATE_UP,
         {"03.02.2025", "01.12.2024", "15.01.2026", "01.02.2025"}, {1, 3, 0, 2}},
        {"date descending", LIST_SORT_DATE_DOWN,
         {"03.02.2025", "01.12.2024", "15.01.2026", "01.02.2025"}, {2, 0, 3, 1}},
        {"time ascending", LIST_SORT_TIME_UP, {"14:05", "09:30", "23:59", "00:01"}, {3, 1, 0, 2}},
        {"time descending", LIST_SORT_TIME_DOWN, {"14:05", "09:30", "23:59", "00:01"}, {2, 0, 1, 3}},
        {"day of the year, years ignored", LIST_SORT_DAY_OF_YEAR,
         {"24.12.2020", "01.03.2026", "02.01.2030"}, {2, 1, 0}},
        {"trailing number ascending", LIST_SORT_TRAILING_UP, {"Beleg 12", "Beleg 3", "Beleg 100"}, {1, 0, 2}},
        {"trailing number descending", LIST_SORT_TRAILING_DOWN, {"Beleg 12", "Beleg 3", "Beleg 100"}, {2, 0, 1}},
    };
    // No case has equal keys, so the stable and the unstable sort must give the same order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortCellsByType(Texts(c.texts), c.type, false), c.order);
        EXPECT_EQ(SortCellsByType(Texts(c.texts), c.type, true), c.order);
    }
}

TEST(ListTypedSort, TheStableOptionKeepsThePresentOrderOfTies)
{
    // With ties, ascending {"2", "1", "2", "1", "2"} gives the ones at 1 and 3 before the twos at
    // 0, 2 and 4; descending keeps each group's present order too, rather than reversing it.
    const std::vector<CString> texts = Texts({"2", "1", "2", "1", "2"});
    EXPECT_EQ(SortCellsByType(texts, LIST_SORT_INT_UP, true), (std::vector<int>{1, 3, 0, 2, 4}));
    EXPECT_EQ(SortCellsByType(texts, LIST_SORT_INT_DOWN, true), (std::vector<int>{0, 2, 4, 1, 3}));

    // Two items share the first value 5, so their second values 2 and 1 decide, the smaller first;
    // the third value is what index reads back.
    std::vector<FastSortItem> items = {{5, 2, 0}, {5, 1, 1}, {1, 9, 2}};
    FastSortArray(items, false);
    EXPECT_EQ(items[0].index, 2);
    EXPECT_EQ(items[1].index, 1); // the earlier previous order first
    EXPECT_EQ(items[2].index, 0);
}

// Checks only two rules: the result is a permutation of all indexes, and the keys it visits never
// decrease.
TEST(ListTypedSort, ManyKeysArePartitionedAndStillComeOutAscending)
{
    struct Case {
        const char* name;
        std::vector<long long> keys;
    } cases[] = {
        {"150 spread keys", {}},
        {"120 equal keys", std::vector<long long>(120, 7)},
        {"the extremes of 64 bits", {}},
    };
    // 37 and 151 share no factor, so i from 0 to 149 gives 150 different keys between -40 and 110,
    // in scattered order.
    for (int i = 0; i < 150; ++i)
        cases[0].keys.push_back((i * 37) % 151 - 40);
    // Keys alternate between just above LLONG_MIN and just below LLONG_MAX, so comparisons span
    // the whole 64-bit range.
    for (int i = 0; i < 110; ++i)
        cases[2].keys.push_back(i % 2 ? LLONG_MAX - i : LLONG_MIN + i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> order = SortKeyIndexes(c.keys);
        std::vector<int> sortedIndexes = order;
        // Sorted and compared with 0..n-1, the order must hold each index exactly once.
        std::sort(sortedIndexes.begin(), sortedIndexes.end());
        std::vector<int> all(c.keys.size());
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(sortedIndexes, all);
        for (size_t k = 1; k < order.size(); ++k)
            EXPECT_LE(c.keys[static_cast<size_t>(order[k - 1])], c.keys[static_cast<size_t>(order[k])]);
    }
}

TEST(ListTypedSort, DatesOfManyYearsComeOutInOrderBothWays)
{
    g_DateFormat = 0;
    std::vector<CString> texts;
    // Days 1 to 28, months 1 to 12, years 2010 to 2018; for i = 1 this gives 08.06.2013.
    for (int i = 0; i < 40; ++i) {
        CString t;
        t.Format("%02d.%02d.%04d", 1 + (i * 7) % 28, 1 + (i * 5) % 12, 2010 + (i * 3) % 9);
        texts.push_back(t);
    }
    // Each date is checked through its CDateValue number rather than against a fixed order; the
    // comparisons allow ties, so equal dates may come in either order.
    auto number = [&](int i) {
        CDateValue d;
        d.ParseOtherFormat(texts[static_cast<size_t>(i)]);
        return d.ToNumber();
    };
    const std::vector<int> up = SortCellsByType(texts, LIST_SORT_DATE_UP, false);
    const std::vector<int> down = SortCellsByType(texts, LIST_SORT_DATE_DOWN, false);
    ASSERT_EQ(up.size(), texts.size());
    ASSERT_EQ(down.size(), texts.size());
    for (size_t k = 1; k < up.size(); ++k) {
        EXPECT_LE(number(up[k - 1]), number(up[k]));
        EXPECT_GE(number(down[k - 1]), number(down[k]));
    }
}

// Probe dialog that records each WM_LIST_CONTEXT_MENU's parameters and each selection or state
// message, in arrival order.
class VirtualDialog : public CNewDialog {
public:
    VirtualDialog() : CNewDialog(IDD_VIRTUAL_PROBE) {}
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Posted&) const = default;
    };
    std::vector<std::pair<WPARAM, LPARAM>> contextMenus;
    std::vector<Posted> stateMessages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LIST_CONTEXT_MENU)
            contextMenus.emplace_back(wParam, lParam);
        if (message == WM_LIST_SELECTION_CHANGED || message == WM_LIST_ITEM_STATE_CHANGED)
            stateMessages.push_back({message, wParam, lParam});
        return CNewDialog::WindowProc(message, wParam, lParam);
    }
};

// Open must run before a test uses dlg; m_created lets TearDown skip a dialog never created.
class VirtualListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0x8A5A2B, 0);
        g_DateFormat = 0;
    }
    void TearDown() override
    {
        if (m_created)
            dlg.DestroyWindow();
        ResetThemeTables();
    }
    void Open(int listStyle)
    {
        // The list style is set before Create because the skinner chooses the list's class as the
        // dialog is built.
        SetThemeValue(THEME_VALUE_LIST_STYLE, listStyle);
        m_created = dlg.Create(IDD_VIRTUAL_PROBE);
        ASSERT_TRUE(m_created);
        dlg.ShowWindow(SW_SHOW);
        driver.WaitUntilIdle();
    }
    // The virtual list of the probe with one text column holding these rows.
    CNewListCtrl6* OpenArticles(std::initializer_list<const char*> rows)
    {
        // Uses style 2, so the list is a CNewListCtrl6; otherwise it returns null, which callers
        // assert against.
        Open(2);
        auto* list = dynamic_cast<CNewListCtrl6*>(dlg.GetDlgItem(IDC_VIRTUAL_LIST));
        if (list == nullptr)
            return nullptr;
        list->SetColumnCount(1);
        list->SetColumn(0, "Artikel", LVCFMT_LEFT, LIST_SORT_TEXT);
        list->SetColumnWidthsInChars(0, std::vector<int>{20}.data());
        for (const char* text : rows)
            list->GetModel().AddRow(text, -1);
        // Rows go into the model first; SyncRowCount then has the list show them.
        list->SyncRowCount();
        return list;
    }
    // Header item in the list's client coordinates, where the driver's clicks are aimed.
    CRect HeaderItem(CListCtrl* list, int column)
    {
        CRect r;
        list->GetHeaderCtrl()->GetItemRect(column, &r);
        list->GetHeaderCtrl()->ClientToScreen(&r);
        list->ScreenToClient(&r);
        return r;
    }
    // Reads through the driver what the window shows, in display order; the expectations show the
    // texts without their colour tags.
    std::vector<std::string> Column(CWnd* list, int column)
    {
        std::vector<std::string> texts;
        for (int r = 0; r < Platform::GuiDriver::ListCount(list); ++r)
            texts.emplace_back(Platform::GuiDriver::ListCell(list, r, column).GetString());
        return texts;
    }

    Platform::GuiDriver driver{ReportToTest};
    VirtualDialog dlg;

private:
    BOOL m_created = FALSE;
};

TEST_F(VirtualListWindow, TheSkinnerMakesTheVirtualListOnlyForListStyleTwo)
{
    struct Case {
        const char* name;
        int listStyle;
        bool virtualList;
    } cases[] = {{"list style 2", 2, true}, {"list style 1, as the program sets it", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case creates its own probe and destroys it, leaving the fixture's dialog uncreated.
        VirtualDialog probe;
        SetThemeValue(THEME_VALUE_LIST_STYLE, c.listStyle);
        ASSERT_TRUE(probe.Create(IDD_VIRTUAL_PROBE));
        CWnd* list = probe.GetDlgItem(IDC_VIRTUAL_LIST);
        EXPECT_EQ(dynamic_cast<CNewListCtrl6*>(list) != nullptr, c.virtualList);
        EXPECT_EQ(dynamic_cast<CNewListCtrl3*>(list) != nullptr, !c.virtualList);
        probe.DestroyWindow();
    }
}

TEST_F(VirtualListWindow, RowsComeFromTheModelAndAHeaderClickSortsThem)
{
    Open(2);
    auto* list = dynamic_cast<CNewListCtrl6*>(dlg.GetDlgItem(IDC_VIRTUAL_LIST));
    ASSERT_NE(list, nullptr);
    list->SetColumnCount(3);
    list->SetColumn(0, "Nr", LVCFMT_RIGHT, LIST_SORT_INT_UP);
    list->SetColumn(1, "Artikel", LVCFMT_LEFT, LIST_SORT_TEXT);
    list->SetColumn(2, "Datum", LVCFMT_LEFT, LIST_SORT_DATE_DOWN);
    list->SetColumnWidthsInChars(1, std::vector<int>{6, 16, 12}.data());
    const char* rows[][3] = {{"30", "Birne", "03.02.2025"},
                             {"4", "<red>\xC4pfel", "01.12.2024"},
                             {"1000", "Ananas", "<green>15.01.2026"},
                             {"12", "<gray>Kiwi", "01.02.2025"}};
    CListRowModel& model = list->GetModel();
    for (const auto& cells : rows) {
        const int row = model.AddRow(cells[0], -1);
        model.SetCell(row, 1, cells[1]);
        model.SetCell(row, 2, cells[2]);
    }
    model.SetRowState(3, 1); // a red row
    list->SyncRowCount();
    driver.WaitUntilIdle();

    // Before any sort the rows come in the order they were added.
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"Birne", "\xC4pfel", "Ananas", "Kiwi"}));
    const std::string path = Platform::GuiDriver::PictureFolder() + "/virtual-list.png";
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&dlg, path));

    // Numbers 4, 12, 30, 1000 put row 1 first and row 2 last; dates descending run 15.01.2026,
    // 03.02.2025, 01.02.2025, 01.12.2024, so the green tag on row 2's date has no effect on the
    // sort.
    struct Case {
        const char* name;
        int column;
        std::vector<std::string> articles;
    } cases[] = {
        {"numbers ascending", 0, {"\xC4pfel", "Kiwi", "Birne", "Ananas"}},
        {"texts, the umlaut as AE", 1, {"\xC4pfel", "Ananas", "Birne", "Kiwi"}},
        {"dates descending", 2, {"Ananas", "Birne", "Kiwi", "\xC4pfel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver.Click(list, HeaderItem(list, c.column).CenterPoint()));
        // The wait's result is not asserted; the expectation below reports a mismatch.
        driver.WaitUntil([&] { return Column(list, 1) == c.articles; }, c.name);
        EXPECT_EQ(Column(list, 1), c.articles);
        EXPECT_EQ(list->GetSortColumn(), c.column);
    }
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&dlg, Platform::GuiDriver::PictureFolder() + "/virtual-list-sorted.png"));
}

TEST_F(VirtualListWindow, ARightClickAsksTheParentForTheMenuWithTheScreenPosition)
{
    CNewListCtrl6* list = OpenArticles({"Birne"});
    ASSERT_NE(list, nullptr);
    // With this setting the right-click goes to the parent as WM_LIST_CONTEXT_MENU instead of a
    // menu the list opens.
    list->SetContextMenu(kListContextMenuToParent, nullptr);
    driver.WaitUntilIdle();

    CRect cell;
    list->GetSubItemRect(0, 0, LVIR_BOUNDS, cell);
    const CPoint at(cell.left + 12, cell.CenterPoint().y);
    ASSERT_TRUE(driver.RightClick(list, at));
    driver.WaitUntil([&] { return !dlg.contextMenus.empty(); }, "the context menu message");
    ASSERT_EQ(dlg.contextMenus.size(), 1u);
    CPoint screen = at;
    list->ClientToScreen(&screen);
    EXPECT_EQ(dlg.contextMenus[0].first, static_cast<WPARAM>(IDC_VIRTUAL_LIST));
    // lParam packs the screen point; the cast to short keeps negative coordinates negative.
    EXPECT_EQ(static_cast<int>(static_cast<short>(LOWORD(dlg.contextMenus[0].second))), screen.x);
    EXPECT_EQ(static_cast<int>(static_cast<short>(HIWORD(dlg.contextMenus[0].second))), screen.y);
}

TEST_F(VirtualListWindow, ClicksTellTheParentOfSelectionAndStateChanges)
{
    CNewListCtrl6* list = OpenArticles({"Birne", "Apfel", "Kiwi"});
    ASSERT_NE(list, nullptr);
    driver.WaitUntilIdle();
    auto rowPoint = [&](int row) {
        CRect cell;
        list->GetSubItemRect(row, 0, LVIR_BOUNDS, cell);
        return cell.CenterPoint();
    };
    using P = VirtualDialog::Posted;
    const UINT sel = WM_LIST_SELECTION_CHANGED, state = WM_LIST_ITEM_STATE_CHANGED;
    const auto id = static_cast<LPARAM>(IDC_VIRTUAL_LIST);
    // A selection message with wParam -1 comes when a row leaves the selection.
    const auto none = static_cast<WPARAM>(-1);
    struct Case {
        const char* name;
        int row;
        unsigned modifiers;
        std::vector<P> posted;
    } cases[] = {
        {"a row selected", 1, Platform::kNoModifier, {{sel, 1, id}, {state, 1, id}}},
        {"the selection moves: the old row first", 2, Platform::kNoModifier,
         {{sel, none, id}, {state, 1, id}, {sel, 2, id}, {state, 2, id}}},
        {"Ctrl takes the selected row out", 2, Platform::kControl, {{sel, none, id}, {state, 2, id}}},
    };
    // The cases run in sequence on one list: the second starts with row 1 selected, the third with
    // row 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.stateMessages.clear();
        ASSERT_TRUE(driver.Click(list, rowPoint(c.row), Platform::MouseButton::Left, c.modifiers));
        driver.WaitUntilIdle();
        EXPECT_EQ(dlg.stateMessages, c.posted);
    }
}

// Each width change repaints the list, and each repaint asks for every cell shown.
TEST_F(VirtualListWindow, ColumnsAreFittedWithTheRedrawOff)
{
    Open(2);
    auto* list = dynamic_cast<CNewListCtrl6*>(dlg.GetDlgItem(IDC_VIRTUAL_LIST));
    ASSERT_NE(list, nullptr);
    list->SetColumnCount(3);
    for (int c = 0; c < 3; ++c)
        list->SetColumn(c, "Spalte", LVCFMT_LEFT, LIST_SORT_TEXT);
    list->GetModel().AddRow("Birne", -1);
    list->SyncRowCount();
    driver.WaitUntilIdle();
    // Spying starts after the list is filled and idle, so the setup's own messages are not
    // counted.
    driver.Spy(list);
    // Redraw switches (1 on, 0 off) and width changes (the column), in order.
    auto fitMessages = [&] {
        std::vector<std::string> seen;
        for (const Platform::SpiedMessage& m : driver.Spied())
            if (m.hwnd == list->GetSafeHwnd() && m.message == WM_SETREDRAW)
                seen.push_back(m.wParam ? "on" : "off");
            else if (m.hwnd == list->GetSafeHwnd() && m.message == LVM_SETCOLUMNWIDTH)
                seen.push_back("width " + std::to_string(m.wParam));
        return seen;
    };
    // Taken once before the cases, so the third case makes the window 40 pixels narrower than at
    // the start.
    CRect window;
    list->GetWindowRect(&window);
    struct Case {
        const char* name;
        std::function<void()> fit;
        std::vector<std::string> messages;
    } cases[] = {
        {"every column gets its width", [&] { list->SetColumnWidthsInChars(1, std::vector<int>{6, 10, 8}.data()); },
         {"off", "width 0", "width 1", "width 2", "on"}},
        {"the same widths again change nothing", [&] { list->SetColumnWidthsInChars(1, std::vector<int>{6, 10, 8}.data()); },
         {}},
        {"a narrower window narrows the stretch column",
         [&] { list->SetWindowPos(nullptr, 0, 0, window.Width() - 40, window.Height(), SWP_NOMOVE | SWP_NOZORDER); },
         {"off", "width 1", "on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so each expectation sees only its own fit.
        driver.ClearSpy();
        c.fit();
        driver.WaitUntilIdle();
        EXPECT_EQ(fitMessages(), c.messages);
    }
}

} // namespace

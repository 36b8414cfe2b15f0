// The report list: its model under Qt's model tester, operations and the
// notifications they cause, owner data, sorting, geometry, and input through
// Qt's real mouse path on the list's viewport and header.
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/itemviews/ReportModel.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/widgets/CScrollBar.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// The id of the list under its parent; a second list under the same parent takes IDC_LIST + 1.
constexpr int IDC_LIST = 2101;

// Short names used in the expected notification logs. An unexpected code shows up as "code N"
// instead of matching any expectation.
std::string CodeName(UINT code)
{
    switch (code) {
    case LVN_ITEMCHANGED: return "changed";
    case LVN_COLUMNCLICK: return "columnclick";
    case LVN_KEYDOWN: return "keydown";
    case NM_CLICK: return "click";
    case NM_DBLCLK: return "dblclk";
    case NM_RCLICK: return "rclick";
    case HDN_ITEMCLICK: return "hdn-itemclick";
    case HDN_BEGINTRACK: return "hdn-begintrack";
    case HDN_TRACK: return "hdn-track";
    case HDN_ENDTRACK: return "hdn-endtrack";
    case HDN_DIVIDERDBLCLICK: return "hdn-dividerdblclick";
    default: return "code " + std::to_string(static_cast<int>(code));
    }
}

// A parent that writes down the list's notifications and serves owner data.
class Spy : public CWnd {
public:
    // One line per notification, in arrival order, for every code except LVN_GETDISPINFO.
    // LVN_ITEMCHANGED is written as row and old->new state: "changed 1 0->3" means row 1 went from
    // no state to LVIS_SELECTED | LVIS_FOCUSED (2 | 1).
    std::vector<std::string> heard;
    // The row of each owner-data request, repeats included, so tests can bound both which rows are
    // asked and how often.
    std::vector<int> askedRows;
    BOOL CreateSpy() { return CreateEx(0, "Spy", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Owner-data text is "r<row> c<column>". The pointer given back refers to m_text, which
        // stays valid after the return until the next request overwrites it. The request is
        // answered here and neither logged nor passed on.
        if (hdr->code == LVN_GETDISPINFO) {
            auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
            askedRows.push_back(di->item.iItem);
            m_text.Format("r%d c%d", di->item.iItem, di->item.iSubItem);
            di->item.pszText = const_cast<LPSTR>(m_text.GetString());
            return TRUE;
        }
        std::string line = CodeName(hdr->code);
        if (hdr->code == LVN_ITEMCHANGED) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
            line += " " + std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + "->" + std::to_string(nm->uNewState);
        } else if (hdr->code == LVN_COLUMNCLICK) {
            line += " " + std::to_string(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
        } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
            auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
            line += " " + std::to_string(nm->iItem) + "/" + std::to_string(nm->iSubItem);
        }
        heard.push_back(line);
        // The notification still goes to CWnd's default handling after being logged.
        return CWnd::OnNotify(wParam, lParam, result);
    }

private:
    CString m_text;
};

// A list that writes down what it hears itself: its header and its scrolling.
class SpyList : public CListCtrl {
public:
    // What the list hears as its header's parent, and its wheel and horizontal scroll calls. Each
    // notification is logged with the header item number from NMHEADER.
    std::vector<std::string> heard;
    // A non-zero answer to HDN_BEGINTRACK is returned as the result, which refuses the divider
    // drag; zero leaves the default handling.
    LRESULT beginTrackAnswer = 0;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        heard.push_back(CodeName(hdr->code) + " " + std::to_string(reinterpret_cast<NMHEADER*>(hdr)->iItem));
        // Only a non-zero answer is returned here; zero lets CListCtrl decide.
        if (hdr->code == HDN_BEGINTRACK && beginTrackAnswer) {
            *result = beginTrackAnswer;
            return TRUE;
        }
        return CListCtrl::OnNotify(wParam, lParam, result);
    }
    // When set, the wheel is reported as not handled and CListCtrl's default scrolling is skipped.
    bool swallowWheel = false;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override
    {
        heard.push_back("wheel " + std::to_string(delta));
        return swallowWheel ? FALSE : CListCtrl::OnMouseWheel(flags, delta, point);
    }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override
    {
        // The scroll position is read when the list is told, which shows whether the position has
        // already moved by then.
        heard.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos) + " at " +
                        std::to_string(GetScrollPos(SB_HORZ)));
        CListCtrl::OnHScroll(code, pos, bar);
    }
};

// Finds the Qt view of a window by the "receipts_hwnd" property that holds its handle, scanning
// every widget of the application; nullptr when none matches.
QTableView* TableOf(CWnd* wnd)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("receipts_hwnd").toULongLong() == reinterpret_cast<quintptr>(wnd->m_hWnd))
            return qobject_cast<QTableView*>(w);
    return nullptr;
}

// Mouse input at window level, so Qt's own hit testing and click timing run.
QWindow* WindowOf(QWidget* w) { return w->window()->windowHandle(); }
// Converts a point in a widget to the coordinates of its top-level window, where the QTest calls
// below deliver their events.
QPoint InWindow(QWidget* w, QPoint p) { return w->mapTo(w->window(), p); }
void Click(QWidget* w, Qt::MouseButton button, QPoint p) { QTest::mouseClick(WindowOf(w), button, {}, InWindow(w, p)); }
void DoubleClick(QWidget* w, QPoint p) { QTest::mouseDClick(WindowOf(w), Qt::LeftButton, {}, InWindow(w, p)); }
// Press, a single move and release, so a divider drag yields exactly one track notification.
void Drag(QWidget* w, QPoint from, QPoint to)
{
    QTest::mousePress(WindowOf(w), Qt::LeftButton, {}, InWindow(w, from));
    QTest::mouseMove(WindowOf(w), InWindow(w, to));
    QTest::mouseRelease(WindowOf(w), Qt::LeftButton, {}, InWindow(w, to));
}

// First-column texts in row order, used to compare lists or to check a result.
std::vector<std::string> Column0(CListCtrl& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.emplace_back(list.GetItemText(i, 0).GetString());
    return rows;
}

// Used with SortItemsEx, where a and b are row indexes and data is the list itself. Negating
// strcmp sorts the texts descending: "a", "b", "c" become "c", "b", "a".
int CALLBACK ByTextDescending(LPARAM a, LPARAM b, LPARAM data)
{
    auto* list = reinterpret_cast<CListCtrl*>(data);
    return -strcmp(list->GetItemText(static_cast<int>(a), 0), list->GetItemText(static_cast<int>(b), 0));
}

// Used with SortItems, where a and b are item data: data 30, 10, 20 on rows a, b, c sorts them as
// b, c, a.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }

// Every pair compares equal, so any reordering would show that the sort is not stable.
int CALLBACK AllEqual(LPARAM, LPARAM, LPARAM) { return 0; }

// The tester is attached before any change and, in Fatal mode, stops on the first inconsistent
// signal. The steps insert a column in front of existing cells, append past the end (row 5 of two
// rows becomes row 2), reorder, delete, set a state, switch to owner data, grow and shrink the
// virtual row count, and report changed cells beyond the last row.
TEST(ReportModel, PassesQtsModelTester)
{
    Spy app; // brings up the application object
    ASSERT_TRUE(app.CreateSpy());
    using Platform::Win::ReportModel;
    ReportModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.InsertColumn(0, "A", LVCFMT_LEFT);
    model.InsertRow(0, "one", -1, 1);
    model.InsertRow(0, "zero", -1, 0);
    model.InsertColumn(0, "front", LVCFMT_RIGHT);
    model.SetCellText(1, 1, "eins");
    model.InsertRow(5, "two", -1, 2);
    // Row i takes old row order[i]: rows "zero", "one"/"eins", "two" become "two", "zero", "eins".
    // Deleting row 1 then drops "zero", and deleting column 0 leaves "eins" in column 0 of row 1.
    model.Reorder({2, 0, 1});
    EXPECT_EQ(model.CellText(0, 0), CString("two")); // a new row's text goes to the first column
    EXPECT_EQ(model.CellText(2, 1), CString("eins")); // the text moved with its row
    model.DeleteRow(1);
    model.DeleteColumn(0);
    EXPECT_EQ(model.CellText(1, 0), CString("eins")); // cells keep their column, not their position
    model.SetRowState(0, LVIS_DROPHILITED, LVIS_DROPHILITED);
    model.DeleteAllRows();
    // The callback fills the cell text on demand, so with 10 virtual rows cell (9, 0) reads "9/0".
    model.SetOwnerData([](int row, int column, bool, ReportModel::Cell* cell) { cell->text.Format("%d/%d", row, column); });
    model.SetVirtualRowCount(1000);
    model.SetVirtualRowCount(10);
    EXPECT_EQ(model.CellText(9, 0), CString("9/0"));
    model.CellsChanged(0, 99);
}

// A row's own state bits stay with the row through every change of the rows,
// also when the first row with a state comes after many without.
TEST(ReportModel, RowStatesGoWithTheirRows)
{
    // Rows 0 to 5 carry item data equal to their index, so every state can be followed by its data
    // through inserts, a delete and a reorder.
    Spy app;
    ASSERT_TRUE(app.CreateSpy());
    using Platform::Win::ReportModel;
    ReportModel model;
    model.InsertColumn(0, "A", LVCFMT_LEFT);
    for (int i = 0; i < 6; ++i)
        model.InsertRow(i, CString(std::to_string(i).c_str()), -1, i);
    // The (item data, state) pair of every row in order.
    auto states = [&] {
        std::vector<std::pair<LPARAM, UINT>> all;
        for (int r = 0; r < model.RowCount(); ++r)
            all.emplace_back(model.RowData(r), model.RowState(r));
        return all;
    };
    using S = std::vector<std::pair<LPARAM, UINT>>;
    constexpr UINT kDrop = LVIS_DROPHILITED, kCut = LVIS_CUT;
    // Clearing a bit that no row has still succeeds and changes nothing.
    EXPECT_TRUE(model.SetRowState(2, 0, kDrop)); // clearing what no row has
    EXPECT_EQ(states(), (S{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    model.SetRowState(4, kDrop, kDrop);
    model.SetRowState(1, kCut, kCut);
    const char* texts[] = {"new"};
    // Inserted at 2 with data 9, it pushes data 2 to 5 down one; "last" at 99 is appended with
    // data 8.
    model.InsertRow(2, texts, 1, -1, 9);
    model.InsertRow(99, "last", -1, 8);
    EXPECT_EQ(states(), (S{{0, 0}, {1, kCut}, {9, 0}, {2, 0}, {3, 0}, {4, kDrop}, {5, 0}, {8, 0}}));
    // Removes data 0, which leaves seven rows: 1 (cut), 9, 2, 3, 4 (drop), 5, 8.
    model.DeleteRow(0);
    // Not a permutation of the rows: refused, and nothing moves.
    const S unmoved = states();
    // A repeated index, an index past the end, a negative index, and an order of the wrong length.
    for (const std::vector<int>& wrong : {std::vector<int>{0, 1, 2, 3, 4, 5, 5}, std::vector<int>{0, 1, 2, 3, 4, 5, 7},
                                          std::vector<int>{0, 1, 2, 3, 4, -1, 6}, std::vector<int>{0, 1, 2}})
        EXPECT_FALSE(model.Reorder(wrong));
    EXPECT_EQ(states(), unmoved);
    // Reversed, the states go with their data: 4 keeps the drop highlight and 1 keeps cut.
    ASSERT_TRUE(model.Reorder({6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(states(), (S{{8, 0}, {5, 0}, {4, kDrop}, {3, 0}, {2, 0}, {9, 0}, {1, kCut}}));
    // Clears the drop highlight of row 2, which holds data 4 after the reversal.
    model.SetRowState(2, 0, kDrop);
    EXPECT_EQ(model.RowState(2), 0u);
    model.DeleteAllRows();
    // A row inserted after DeleteAllRows starts with no state, so no old state leaks into it.
    model.InsertRow(0, "again", -1, 0);
    EXPECT_EQ(model.RowState(0), 0u);
}

// One operation on a fresh three-row list, with the expected first-column texts and the expected
// parent log afterwards.
struct Operation {
    const char* name;
    DWORD style;
    std::function<void(CListCtrl&)> run;
    std::vector<std::string> rows;
    std::vector<std::string> heard;
};

// Each operation runs on a new list holding "a", "b", "c" with "a1", "b1", "c1" in column 1. The
// parent's log is cleared after setup. Inserting, deleting and sorting tell the parent nothing;
// only state changes produce LVN_ITEMCHANGED, one per row whose bits changed.
TEST(CListCtrl, OperationsChangeRowsAndTellOnlyTheRowsWhoseStateChanged)
{
    // LVIS_SELECTED | LVIS_FOCUSED, which the logs show as 3.
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    const std::vector<Operation> table = {
        {"insert in front", 0, [](CListCtrl& l) { l.InsertItem(0, "x"); }, {"x", "a", "b", "c"}, {}},
        {"insert past the end appends", 0, [](CListCtrl& l) { l.InsertItem(99, "x"); }, {"a", "b", "c", "x"}, {}},
        {"delete the middle row", 0, [](CListCtrl& l) { l.DeleteItem(1); }, {"a", "c"}, {}},
        {"delete a row that is not there", 0, [](CListCtrl& l) { EXPECT_FALSE(l.DeleteItem(3)); }, {"a", "b", "c"}, {}},
        {"select and focus one row", 0, [&](CListCtrl& l) { l.SetItemState(1, both, both); }, {"a", "b", "c"},
         {"changed 1 0->3"}},
        {"selecting a selected row tells nothing", 0,
         [&](CListCtrl& l) {
             l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
             // The second call changes no bit, so only one notification comes.
             l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
         },
         {"a", "b", "c"}, {"changed 1 0->2"}},
        {"select all", 0, [&](CListCtrl& l) { l.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }, {"a", "b", "c"},
         {"changed 0 0->2", "changed 1 0->2", "changed 2 0->2"}},
        {"focus moves from row to row", 0,
         [&](CListCtrl& l) {
             l.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
             // Only one row holds the focus: focusing row 2 first takes it from row 0 (1->0), then
             // gives it to row 2 (0->1).
             l.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
         },
         {"a", "b", "c"}, {"changed 0 0->1", "changed 0 1->0", "changed 2 0->1"}},
        {"a drop highlight is a state too", 0, [](CListCtrl& l) { l.SetItemState(0, LVIS_DROPHILITED, LVIS_DROPHILITED); },
         {"a", "b", "c"}, {"changed 0 0->8"}},
        {"sort by text through row indexes", 0,
         [](CListCtrl& l) { EXPECT_TRUE(l.SortItemsEx(ByTextDescending, reinterpret_cast<DWORD_PTR>(&l))); }, {"c", "b", "a"},
         {}},
        {"sort by item data", 0,
         [](CListCtrl& l) {
             l.SetItemData(0, 30);
             l.SetItemData(1, 10);
             l.SetItemData(2, 20);
             EXPECT_TRUE(l.SortItems(ByData, 0));
         },
         {"b", "c", "a"}, {}},
        {"equal rows keep their order", 0, [](CListCtrl& l) { l.SortItemsEx(AllEqual, 0); }, {"a", "b", "c"}, {}},
        {"the selection moves with its row in a sort", 0,
         [&](CListCtrl& l) {
             l.SetItemState(0, both, both);
             l.SortItemsEx(ByTextDescending, reinterpret_cast<DWORD_PTR>(&l));
             // Descending, "a" ends at index 2 with its selection and focus; the move itself sends
             // no notification.
             EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 2);
             EXPECT_EQ(l.GetNextItem(-1, LVNI_FOCUSED), 2);
         },
         {"c", "b", "a"}, {"changed 0 0->3"}},
        {"a known order, the selection with its row", 0,
         [&](CListCtrl& l) {
             l.SetItemState(0, both, both);
             // Row i becomes old row order[i], so the rows read c, a, b and the selected "a" sits
             // at 1, its second column "c1" following row 0.
             EXPECT_TRUE(l.SetItemOrder({2, 0, 1}));
             EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 1);
             EXPECT_EQ(l.GetItemText(0, 1), CString("c1"));
         },
         {"c", "a", "b"}, {"changed 0 0->3"}},
        {"an order that is no permutation moves nothing", 0,
         [](CListCtrl& l) {
             // A repeated index, a short order, an index past the end, a negative index, and an
             // empty order: each is refused and nothing moves.
             for (const std::vector<int>& order : std::vector<std::vector<int>>{{0, 0, 1}, {1, 0}, {0, 1, 3}, {-1, 0, 1}, {}})
                 EXPECT_FALSE(l.SetItemOrder(order));
         },
         {"a", "b", "c"}, {}},
        {"deleting the selected row tells no change", 0,
         [&](CListCtrl& l) {
             l.SetItemState(1, both, both);
             // Deleting the selected row drops its selection without an LVN_ITEMCHANGED: only the
             // select before it is heard.
             l.DeleteItem(1);
             EXPECT_EQ(l.GetSelectedCount(), 0u);
         },
         {"a", "c"}, {"changed 1 0->3"}},
        {"delete all", 0, [](CListCtrl& l) { l.DeleteAllItems(); }, {}, {}},
        {"a column in front moves no text", 0,
         [](CListCtrl& l) {
             l.InsertColumn(0, "Neu");
             // A new column 0 pushes the existing texts one column right, so "b1" moves to column
             // 2 and the new column is empty.
             EXPECT_EQ(l.GetItemText(1, 2), CString("b1"));
             EXPECT_EQ(l.GetItemText(1, 0), CString(""));
             l.DeleteColumn(0);
         },
         {"a", "b", "c"}, {}},
    };
    for (const Operation& op : table) {
        SCOPED_TRACE(op.name);
        Spy spy;
        ASSERT_TRUE(spy.CreateSpy());
        CListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | op.style, CRect(0, 0, 300, 200), &spy, IDC_LIST));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "Wert", LVCFMT_RIGHT, 80);
        for (const char* t : {"a", "b", "c"}) {
            int row = list.InsertItem(list.GetItemCount(), t);
            list.SetItemText(row, 1, (std::string(t) + "1").c_str());
        }
        // Notifications from building the list do not count.
        spy.heard.clear();
        op.run(list);
        EXPECT_EQ(Column0(list), op.rows);
        EXPECT_EQ(spy.heard, op.heard);
    }
}

// The whole-column read gives what the per-cell read gives, row by row.
TEST(CListCtrl, ColumnTextsInOnePassReadAsTheCellsDo)
{
    // VisitColumnTexts must call back once per row in row order with the same text GetItemText
    // gives for a buffer of "length" characters, terminator included, so at most length - 1
    // characters. It returns the number of rows visited, and with length 0 it visits none.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &spy, IDC_LIST));
    auto visited = [&](int column, int length) {
        std::vector<std::string> texts;
        std::vector<int> rows;
        const int n = list.VisitColumnTexts(column, length, [&](int row, const CString& text) {
            rows.push_back(row);
            texts.emplace_back(text.GetString(), static_cast<size_t>(text.GetLength()));
        });
        EXPECT_EQ(n, list.GetItemCount());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], static_cast<int>(i));
        return texts;
    };
    auto perCell = [&](int column, int length) {
        std::vector<std::string> texts;
        // One extra byte keeps the buffer large enough whatever the read writes; the read returns
        // how many characters it wrote.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        for (int row = 0; row < list.GetItemCount(); ++row) {
            const int n = list.GetItemText(row, column, buffer.data(), length);
            texts.emplace_back(buffer.data(), static_cast<size_t>(n));
        }
        return texts;
    };
    // A row can be read in column 0 even before any column has been inserted.
    list.InsertItem(0, "ohne Spalten");
    EXPECT_EQ(visited(0, 100), (std::vector<std::string>{"ohne Spalten"}));
    list.DeleteAllItems();
    list.InsertColumn(0, "A", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 80);
    for (const char* t : {"eins", "", "ein langer Text"}) {
        const int row = list.InsertItem(list.GetItemCount(), t);
        list.SetItemText(row, 1, (std::string(t) + " B").c_str());
    }
    list.InsertItem(list.GetItemCount(), "nur A");
    const struct {
        const char* name;
        int column, length;
        std::vector<std::string> texts;
    } cases[] = {
        {"first column", 0, 1024, {"eins", "", "ein langer Text", "nur A"}},
        {"second column, a row without it", 1, 1024, {"eins B", " B", "ein langer Text B", ""}},
        {"cut after length - 1", 0, 5, {"eins", "", "ein ", "nur "}},
        {"room for the terminator only", 1, 1, {"", "", "", ""}},
        {"a column that is not there", 7, 1024, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(visited(c.column, c.length), c.texts);
        EXPECT_EQ(perCell(c.column, c.length), c.texts);
    }
    EXPECT_EQ(list.VisitColumnTexts(0, 0, [](int, const CString&) { ADD_FAILURE() << "no text fits"; }), 0);

    CListCtrl owner;
    // For an owner-data list the texts come from the parent's LVN_GETDISPINFO answers, one request
    // per row in row order.
    ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &spy, IDC_LIST + 1));
    owner.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    owner.InsertColumn(1, "B", LVCFMT_LEFT, 100);
    ASSERT_TRUE(owner.SetItemCount(3));
    spy.askedRows.clear();
    std::vector<std::string> texts;
    owner.VisitColumnTexts(1, 1024, [&](int, const CString& text) { texts.emplace_back(text.GetString()); });
    EXPECT_EQ(texts, (std::vector<std::string>{"r0 c1", "r1 c1", "r2 c1"}));
    EXPECT_EQ(spy.askedRows, (std::vector<int>{0, 1, 2}));
    // An owner-data list keeps its own order, so setting one is refused.
    EXPECT_FALSE(owner.SetItemOrder({2, 1, 0})); // the owner keeps its own order
}

TEST(CListCtrl, OwnerDataAsksOnlyForTheRowsShown)
{
    // 100000 owner-data rows. Painting must ask only for the rows on the page: no row past per +
    // 1, and at most 2 * (per + 2) requests, for two columns and a page that may be partly filled
    // at both ends.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &spy, IDC_LIST));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 100);
    ASSERT_TRUE(list.SetItemCount(100000));
    EXPECT_EQ(list.GetItemCount(), 100000);
    std::string path = ScreenshotFolder() + "/gui-owner-data-list.png";
    ASSERT_TRUE(Platform::GrabWindowToPng(&spy, path.c_str()));
    int per = list.GetCountPerPage();
    ASSERT_GT(per, 3);
    ASSERT_FALSE(spy.askedRows.empty());
    EXPECT_LE(*std::max_element(spy.askedRows.begin(), spy.askedRows.end()), per + 1);
    // Each shown cell is asked once per paint, not once per role.
    EXPECT_LE(spy.askedRows.size(), static_cast<size_t>(2 * (per + 2)));

    spy.askedRows.clear();
    // Scrolled to the last row, which must be wholly shown and lie within one row height of the
    // client bottom, so the list is scrolled to the very end.
    ASSERT_TRUE(list.EnsureVisible(99999, FALSE));
    CRect last;
    list.GetItemRect(99999, &last, LVIR_BOUNDS);
    CRect client;
    list.GetClientRect(&client);
    EXPECT_LE(last.bottom, client.bottom) << "top " << list.GetTopIndex() << " per page " << per; // wholly shown
    EXPECT_GT(last.bottom, client.bottom - last.Height());
    ASSERT_TRUE(Platform::GrabWindowToPng(&spy, path.c_str()));
    ASSERT_FALSE(spy.askedRows.empty());
    // After that paint, only rows of the last page may be asked for.
    EXPECT_GE(*std::min_element(spy.askedRows.begin(), spy.askedRows.end()), 100000 - per - 1);
    // A text read through the program interface is also asked of the parent.
    EXPECT_EQ(list.GetItemText(5, 1), CString("r5 c1"));
    // An owner-data list refuses to sort; its owner sorts its own rows.
    EXPECT_FALSE(list.SortItemsEx(AllEqual, 0)); // the owner sorts its own rows
}

TEST(CListCtrl, RectanglesAndHitTestsInClientCoordinates)
{
    // Columns 60 and 120 wide give a row 180 wide. All rectangles and hit points are in the list's
    // client coordinates, with the first row starting below the header.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &spy, IDC_LIST));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 60);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 120);
    list.InsertItem(0, "eins");
    list.InsertItem(1, "zwei");
    CRect row0, row1;
    ASSERT_TRUE(list.GetItemRect(0, &row0, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(1, &row1, LVIR_BOUNDS));
    EXPECT_GT(row0.top, 0); // below the header
    EXPECT_EQ(row1.top, row0.bottom);
    EXPECT_EQ(row0.left, 0);
    EXPECT_EQ(row0.Width(), 180);

    struct RectRow {
        const char* name;
        int item, subItem, area;
        CRect expected; // relative to row 0's top
    };
    const int h = row0.Height();
    const std::vector<RectRow> rects = {
        {"sub-item 0 bounds is the whole row", 0, 0, LVIR_BOUNDS, CRect(0, 0, 180, h)},
        {"sub-item 0 label is its column", 0, 0, LVIR_LABEL, CRect(0, 0, 60, h)},
        {"sub-item 1 of row 1", 1, 1, LVIR_BOUNDS, CRect(60, h, 180, 2 * h)},
        {"sub-item 1 label is the whole cell", 1, 1, LVIR_LABEL, CRect(60, h, 180, 2 * h)},
    };
    for (const RectRow& r : rects) {
        SCOPED_TRACE(r.name);
        CRect got;
        ASSERT_TRUE(list.GetSubItemRect(r.item, r.subItem, r.area, got));
        // Shifted so that the expectations can be written relative to row 0's top.
        got.OffsetRect(0, -row0.top);
        EXPECT_EQ(got, r.expected);
    }
    CRect none;
    // Row 2 and sub-item 2 do not exist, so both reads fail.
    EXPECT_FALSE(list.GetSubItemRect(2, 0, LVIR_BOUNDS, none));
    EXPECT_FALSE(list.GetSubItemRect(0, 2, LVIR_BOUNDS, none));

    struct HitRow {
        const char* name;
        CPoint point;
        bool subItems;
        int item, subItem;
        UINT flags;
    };
    // Two pixels below each row's top, safely inside the row.
    const int y0 = row0.top + 2, y1 = row1.top + 2;
    const std::vector<HitRow> hits = {
        {"first column of row 0", CPoint(5, y0), false, 0, 0, LVHT_ONITEMLABEL},
        {"second column is no item without full-row select", CPoint(70, y1), false, -1, 0, LVHT_NOWHERE},
        {"second column as a sub-item", CPoint(70, y1), true, 1, 1, LVHT_ONITEMLABEL},
        {"right of the last column", CPoint(250, y0), true, -1, 0, LVHT_NOWHERE},
        {"below the last row", CPoint(5, row1.bottom + 5), true, -1, 0, LVHT_NOWHERE},
        {"left of the list", CPoint(-5, y0), true, -1, 0, LVHT_TOLEFT},
        {"under the list", CPoint(5, 250), false, -1, 0, LVHT_BELOW},
    };
    for (const HitRow& r : hits) {
        SCOPED_TRACE(r.name);
        LVHITTESTINFO info;
        info.pt = r.point;
        // HitTest finds a row only in its first column, whereas SubItemHitTest also reports the
        // column. A point left of the list gives LVHT_TOLEFT, and y 250 is past the list's 200
        // pixels, which gives LVHT_BELOW.
        int item = r.subItems ? list.SubItemHitTest(&info) : list.HitTest(&info);
        EXPECT_EQ(item, r.item);
        EXPECT_EQ(info.iItem, r.item);
        EXPECT_EQ(info.iSubItem, r.subItem);
        EXPECT_EQ(info.flags, r.flags);
    }
}

TEST(CListCtrl, ClicksOnRowsAndHeaderGoThroughQtsInputPath)
{
    // Input goes through Qt's window-level mouse and key events. The parent's log must show the
    // selection change before NM_CLICK, the double click as a click followed by NM_DBLCLK, a
    // header click as LVN_COLUMNCLICK, and LVN_KEYDOWN before the state changes a key causes.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    SpyList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &spy, IDC_LIST));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 60);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 120);
    for (const char* t : {"eins", "zwei", "drei"})
        list.InsertItem(list.GetItemCount(), t);
    // Row 0 starts selected and focused, so the first click shows it losing both (3->0).
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    QTableView* table = TableOf(&list);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table->window()));
    CRect row1;
    list.GetSubItemRect(1, 1, LVIR_BOUNDS, row1);
    QPoint vo = table->viewport()->geometry().topLeft();
    // A point in row 1, column 1, moved from the list's client coordinates into the viewport's,
    // which start below the header.
    QPoint at = QPoint(row1.left + 10, row1.CenterPoint().y) - vo;

    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    // The steps run in order on one list, so each starts from the state the previous one left.
    QHeaderView* header = table->horizontalHeader();
    const std::vector<Step> steps = {
        {"a click moves the selection, then tells the click",
         [&] { Click(table->viewport(), Qt::LeftButton, at); },
         {"changed 0 3->0", "changed 1 0->3", "click 1/1"}},
        {"a double click on the same row", [&] { DoubleClick(table->viewport(), at); },
         {"click 1/1", "dblclk 1/1"}},
        {"a right click", [&] { Click(table->viewport(), Qt::RightButton, at); }, {"rclick 1/1"}},
        {"a click on empty space", [&] { Click(table->viewport(), Qt::LeftButton, QPoint(250, 150)); },
         {"changed 1 3->1", "click -1/0"}},
        {"a header click is a column click",
         [&] {
             Click(header->viewport(), Qt::LeftButton, QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
         },
         {"columnclick 1"}},
        {"End goes to the last row", [&] { QTest::keyClick(table, Qt::Key_End); }, {"keydown", "changed 1 1->0", "changed 2 0->3"}},
        {"Home goes to the first row", [&] { QTest::keyClick(table, Qt::Key_Home); },
         {"keydown", "changed 2 3->0", "changed 0 0->3"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        spy.heard.clear();
        s.act();
        EXPECT_EQ(spy.heard, s.heard);
    }
    EXPECT_EQ(list.heard.front(), "hdn-itemclick 1"); // the header told the list first
}

TEST(CListCtrl, DividerDragsAndScrollingAreToldToTheList)
{
    // Column 0 is 200 wide and the header is not scrolled, so x 199 lies on the divider at its
    // right edge. Dragging it 40 pixels right makes it 240 wide, with exactly one HDN_TRACK
    // because Drag makes one move.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    SpyList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &spy, IDC_LIST));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 200);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 300);
    list.InsertItem(0, "eins");
    QTableView* table = TableOf(&list);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table->window()));
    QHeaderView* header = table->horizontalHeader();
    QWidget* hv = header->viewport();
    const int y = header->height() / 2;

    // The user drags the divider right of column 0 by 40 pixels.
    Drag(hv, QPoint(199, y), QPoint(239, y));
    EXPECT_EQ(list.heard, (std::vector<std::string>{"hdn-begintrack 0", "hdn-track 0", "hdn-endtrack 0"}));
    EXPECT_EQ(list.GetColumnWidth(0), 240);

    // A list that refuses the drag keeps its width.
    list.heard.clear();
    list.beginTrackAnswer = TRUE;
    Drag(hv, QPoint(239, y), QPoint(200, y));
    // A refused drag stops after HDN_BEGINTRACK, with no track or end notification.
    EXPECT_EQ(list.heard, (std::vector<std::string>{"hdn-begintrack 0"}));
    EXPECT_EQ(list.GetColumnWidth(0), 240);

    // The program's own width change is no drag.
    list.heard.clear();
    // A width set by the program sends no header notification.
    list.SetColumnWidth(0, 100);
    EXPECT_TRUE(list.heard.empty());

    // The user scrolls right by a line: the list tells itself, and its position is read back.
    list.heard.clear();
    EXPECT_EQ(list.GetScrollPos(SB_HORZ), 0);
    // Acts on Qt's scroll bar as a user would, so the list must learn of it through OnHScroll.
    table->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    int pos = list.GetScrollPos(SB_HORZ);
    ASSERT_GT(pos, 0);
    // The code is SB_LINERIGHT, and the position in the call already equals the list's scroll
    // position.
    EXPECT_EQ(list.heard, (std::vector<std::string>{"hscroll " + std::to_string(SB_LINERIGHT) + " " + std::to_string(pos) +
                                                    " at " + std::to_string(pos)}));
    CRect cell;
    list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
    // Column 0 is now 100 wide, so column 1 begins at 100 minus the scroll.
    EXPECT_EQ(cell.left, 100 - pos); // the cells move with the scroll
    // A scroll the program asks for moves the list without telling it again.
    list.heard.clear();
    list.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(list.GetScrollPos(SB_HORZ), 0);
}

// A parent that draws the list's rows and writes down each call.
class DrawingSpy : public Spy {
public:
    // The parts of each DRAWITEMSTRUCT that the tests check: row, action, state and rectangle.
    struct Drawn {
        int row;
        UINT action, state;
        RECT rect;
    };
    std::vector<Drawn> drawn;
    // Every row is 20 pixels high; with LVS_OWNERDRAWFIXED all rows share this height.
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 20; }
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis) override
    {
        drawn.push_back(Drawn{static_cast<int>(dis->itemID), dis->itemAction, dis->itemState, dis->rcItem});
        // Blue for a selected row, green otherwise, so a pixel tells whether a row was drawn and
        // in which state.
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 200) : RGB(0, 160, 0));
    }
};

TEST(CListCtrl, OwnerDrawnRowsStayDrawnWhenTheFirstColumnIsScrolledAway)
{
    // Columns 100 and 400 wide make a row 500 wide. Scrolled by 150, the first column is out of
    // sight, yet each row must still be drawn whole: the rectangle starts at -150 and is 500 wide.
    DrawingSpy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200), &spy, IDC_LIST));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 400);
    list.InsertItem(0, "eins");
    list.InsertItem(1, "zwei");
    QTableView* table = TableOf(&list);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(list.Scroll(CSize(150, 0))); // column 0 is out of sight
    EXPECT_EQ(list.GetScrollPos(SB_HORZ), 150);
    std::string path = ScreenshotFolder() + "/gui-owner-drawn-list-scrolled.png";
    ASSERT_TRUE(Platform::GrabWindowToPng(&spy, path.c_str()));
    ASSERT_FALSE(spy.drawn.empty());
    const DrawingSpy::Drawn first = spy.drawn.front();
    EXPECT_EQ(first.row, 0);
    EXPECT_EQ(first.action, ODA_DRAWENTIRE);
    EXPECT_EQ(first.rect.left, -150); // the whole row, in client coordinates
    EXPECT_EQ(first.rect.right - first.rect.left, 500);
    EXPECT_EQ(first.rect.bottom - first.rect.top, 20);
    CRect row1;
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    // The list lies at the parent's client origin, so list coordinates are parent coordinates.
    // Green at x 10 shows that row 1 was drawn though only its second column is visible.
    EXPECT_EQ(Platform::GrabPixel(&spy, 10, row1.CenterPoint().y), RGB(0, 160, 0));

    // A row whose selection changed is drawn as such.
    spy.drawn.clear();
    // Selecting a row repaints it with ODA_SELECT and ODS_SELECTED, which turns the pixel blue.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(Platform::GrabWindowToPng(&spy, path.c_str()));
    auto it = std::find_if(spy.drawn.begin(), spy.drawn.end(), [](const DrawingSpy::Drawn& d) { return d.row == 1; });
    ASSERT_NE(it, spy.drawn.end());
    EXPECT_EQ(it->action, ODA_SELECT);
    EXPECT_EQ(it->state & ODS_SELECTED, ODS_SELECTED);
    EXPECT_EQ(Platform::GrabPixel(&spy, 10, row1.CenterPoint().y), RGB(0, 0, 200));
}

// A parent that draws its rows as a list view's owner does: the focus as a red
// outline around the whole row.
class FocusDrawingSpy : public Spy {
public:
    // 20 pixels high, as for DrawingSpy.
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 20; }
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis) override
    {
        CDC* dc = CDC::FromHandle(dis->hDC);
        // White or blue background; a row with ODS_FOCUS also gets a one-pixel red frame, so its
        // top edge is red across the whole row.
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 200) : RGB(255, 255, 255));
        if (dis->itemState & ODS_FOCUS) {
            CBrush red(RGB(255, 0, 0));
            dc->FrameRect(&dis->rcItem, &red);
        }
    }
};

// A key that moves the focus draws the row that had it anew across all its
// columns, not only its first cell.
TEST(CListCtrl, TheRowThatLostTheFocusIsDrawnWithoutItsOutline)
{
    // With 30 rows the page keys and End move the focus far enough to scroll. "outlined" reads x
    // 150, which lies in the second column (80 to 260), so it proves that the whole row was
    // redrawn, not only its first cell.
    FocusDrawingSpy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                            CRect(0, 0, 300, 200), &spy, IDC_LIST));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 180);
    for (int i = 0; i < 30; ++i)
        list.InsertItem(i, "Zeile");
    QTableView* table = TableOf(&list);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table->window()));
    Platform::GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // The outline's top edge in the second column of a row, in the spy's client coordinates.
    auto outlined = [&](int row) {
        CRect r;
        list.GetItemRect(row, &r, LVIR_BOUNDS); // the list lies at the spy's client origin
        return Platform::GrabPixel(&spy, 150, r.top) == RGB(255, 0, 0);
    };
    const struct {
        const char* name;
        int from;
        UINT vk;
        unsigned modifiers;
    } cases[] = {
        {"End", 3, VK_END, Platform::kNoModifier},
        {"Home", 4, VK_HOME, Platform::kNoModifier},
        {"Page Down", 0, VK_NEXT, Platform::kNoModifier},
        {"Page Up", 6, VK_PRIOR, Platform::kNoModifier},
        {"Down", 2, VK_DOWN, Platform::kNoModifier},
        {"Up", 2, VK_UP, Platform::kNoModifier},
        {"Ctrl+End, the selection stays", 1, VK_END, Platform::kControl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.EnsureVisible(c.from, FALSE);
        // The row has the focus but not the selection, as after a Ctrl click on it.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        list.SetItemState(c.from, LVIS_FOCUSED, LVIS_FOCUSED | LVIS_SELECTED);
        // The list needs the keyboard focus for the key to reach it and for the focus outline to
        // be drawn.
        list.SetFocus();
        d.WaitUntilIdle();
        ASSERT_TRUE(outlined(c.from));
        ASSERT_TRUE(d.Key(&list, c.vk, c.modifiers));
        d.WaitUntilIdle();
        const int now = list.GetNextItem(-1, LVNI_FOCUSED);
        // The key must have moved the focus; Ctrl+End moves it without selecting.
        ASSERT_NE(now, c.from);
        std::string path = Platform::GuiDriver::PictureFolder() + "/gui-owner-drawn-list-focus-moved.png";
        ASSERT_TRUE(Platform::GrabWindowToPng(&spy, path.c_str()));
        CRect visible;
        list.GetClientRect(&visible);
        CRect old;
        list.GetItemRect(c.from, &old, LVIR_BOUNDS);
        // The row that had the focus may have scrolled out of the client area, so it is checked
        // only while wholly visible.
        if (old.top >= 0 && old.bottom <= visible.bottom) {
            EXPECT_FALSE(outlined(c.from));
        }
        EXPECT_TRUE(outlined(now));
    }
}

// Two plain 16 x 16 images: red and blue.
void MakeSolidImages(CImageList& images)
{
    // A 32 by 16 strip with a red left half and a blue right half is split by the image list into
    // image 0 (red) and image 1 (blue). The mask colour appears nowhere in the strip, so no pixel
    // becomes transparent.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap strip;
    strip.CreateCompatibleBitmap(&dc, 32, 16);
    CBitmap* old = dc.SelectObject(&strip);
    dc.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 0));
    dc.FillSolidRect(16, 0, 16, 16, RGB(0, 0, 255));
    // The DC's old bitmap is selected back, so the strip is no longer selected into the DC when
    // the image list reads it.
    dc.SelectObject(old);
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1));
    ASSERT_EQ(images.Add(&strip, RGB(128, 0, 128)), 0);
}

// Whether a colour shows anywhere in a client rectangle of the list.
bool Shows(CWnd* list, const CRect& r, COLORREF color)
{
    // The list's client coordinates are used directly as pixel positions in the grab of the Qt
    // view.
    QImage picture = TableOf(list)->grab().toImage();
    const QRgb wanted = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (picture.pixel(x, y) == wanted)
                return true;
    return false;
}

TEST(CListCtrl, CellImagesComeFromTheImageList)
{
    // Column 0 shows image 0 (red) in both cases. Column 1 is given image 1 (blue) but shows it
    // only with LVS_EX_SUBITEMIMAGES; either way GetItem reports the image as stored.
    struct Row {
        const char* name;
        DWORD exStyle;
        bool subItemImage;
    };
    const std::vector<Row> table = {
        {"sub-item images shown", LVS_EX_SUBITEMIMAGES, true},
        {"only the item's image without the style", 0, false},
    };
    CImageList images;
    MakeSolidImages(images);
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        Spy spy;
        ASSERT_TRUE(spy.CreateSpy());
        CListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &spy, IDC_LIST));
        list.SetExtendedStyle(r.exStyle);
        // No image list was set before, so the previous one returned is nullptr.
        EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
        EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);
        list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "B", LVCFMT_LEFT, 100);
        list.InsertItem(0, "eins", 0);
        // Sets only the image of sub-item 1, to image 1.
        ASSERT_TRUE(list.SetItem(0, 1, LVIF_IMAGE, nullptr, 1, 0, 0, 0));
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iSubItem = 1;
        ASSERT_TRUE(list.GetItem(&item));
        EXPECT_EQ(item.iImage, 1);
        CRect icon, cell;
        ASSERT_TRUE(list.GetItemRect(0, &icon, LVIR_ICON));
        EXPECT_EQ(icon.Width(), 16);
        ASSERT_TRUE(list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell));
        // The first column, 100 wide, of the row: where the item's own red image must appear.
        CRect first(0, cell.top, 100, cell.bottom);
        EXPECT_TRUE(Shows(&list, first, RGB(255, 0, 0)));
        EXPECT_EQ(Shows(&list, cell, RGB(0, 0, 255)), r.subItemImage);
    }
}

TEST(CListCtrl, TheWheelScrollsOnlyWhenTheListLeavesItToTheDefault)
{
    // With 1000 owner-data rows there is room to scroll. The wheel event is sent straight to the
    // viewport and must reach OnMouseWheel exactly once. The list scrolls only when the base class
    // handles it.
    struct Row {
        const char* name;
        bool swallow;
        bool scrolls;
    };
    const std::vector<Row> table = {{"left to the default", false, true}, {"swallowed by the list", true, false}};
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        Spy spy;
        ASSERT_TRUE(spy.CreateSpy());
        SpyList list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &spy, IDC_LIST));
        list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
        list.SetItemCount(1000);
        list.swallowWheel = r.swallow;
        QTableView* table = TableOf(&list);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table->window()));
        QWidget* vp = table->viewport();
        QPointF at(20, 20);
        // One notch toward the user (angle delta -120), which the list hears as delta -120 and, by
        // default, scrolls down.
        QWheelEvent wheel(at, vp->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(vp, &wheel);
        EXPECT_EQ(list.heard, (std::vector<std::string>{"wheel -120"}));
        EXPECT_EQ(list.GetTopIndex() > 0, r.scrolls);
    }
}

// A library list on top: hot tracking by WM_MOUSEMOVE, a hand over the rows by
// WM_SETCURSOR, and presses it may keep from the default. It writes its
// messages into the parent's log, so the order against the notifications shows.
class HotList : public CListCtrl {
public:
    // Points into the parent's log, so the list's own message lines and the parent's notifications
    // appear in one order.
    std::vector<std::string>* log = nullptr;
    std::vector<CPoint> moves;
    // The row under the pointer at the last WM_SETCURSOR, or -1 when the pointer is off the rows.
    int hot = -1;
    // When set, a left press is logged but not passed on, so it neither selects nor makes an
    // NM_CLICK.
    bool keepPresses = false;
    void OnMouseMove(UINT flags, CPoint p) override
    {
        moves.push_back(p);
        CListCtrl::OnMouseMove(flags, p);
    }
    // WM_SETCURSOR comes before the move: the row under the pointer is looked up here.
    BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) override
    {
        LVHITTESTINFO info;
        // The screen position of the message being handled, converted to client coordinates for
        // the hit test.
        info.pt = GetMessagePos();
        ScreenToClient(&info.pt);
        hot = HitTest(&info);
        // Over a row in the client area the hand is set, and TRUE keeps the default from replacing
        // it; elsewhere the default cursor applies.
        if (hit == HTCLIENT && hot >= 0) {
            ::SetCursor(LoadStandardCursor(IDC_HAND));
            return TRUE;
        }
        return CListCtrl::OnSetCursor(wnd, hit, message);
    }
    void OnLButtonDown(UINT flags, CPoint p) override
    {
        Note("ldown", p);
        if (!keepPresses)
            CListCtrl::OnLButtonDown(flags, p);
    }
    void OnLButtonUp(UINT flags, CPoint p) override
    {
        Note("lup", p);
        CListCtrl::OnLButtonUp(flags, p);
    }
    void OnRButtonDown(UINT flags, CPoint p) override
    {
        Note("rdown", p);
        CListCtrl::OnRButtonDown(flags, p);
    }
    void OnRButtonUp(UINT flags, CPoint p) override
    {
        Note("rup", p);
        CListCtrl::OnRButtonUp(flags, p);
    }
    void OnContextMenu(CWnd*, CPoint p) override
    {
        // The context menu position arrives in screen coordinates and is converted so that it
        // matches the logged press.
        ScreenToClient(&p);
        Note("contextmenu", p);
    }

private:
    void Note(const char* what, CPoint p) { log->push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y)); }
};

TEST(CListCtrl, ThePointerOverTheRowsReachesTheListsOwnHandlersFirst)
{
    // The list sits at (10, 20) in its parent, so the positions logged must be the list's own
    // client coordinates, not the parent's. Hovering must reach OnMouseMove once and set the
    // cursor through OnSetCursor. Clicks must show the list's own handlers interleaved with the
    // parent's notifications.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    HotList list;
    list.log = &spy.heard;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 20, 310, 220), &spy, IDC_LIST));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    for (const char* t : {"eins", "zwei", "drei"})
        list.InsertItem(list.GetItemCount(), t);
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    QTableView* table = TableOf(&list);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table->window()));
    Platform::GuiDriver d(FailTest());
    d.WaitUntilIdle();
    CRect rows[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(list.GetItemRect(i, &rows[i], LVIR_BOUNDS));
    // x 30 lies inside the 100-pixel first column, at the height of the row's centre.
    auto at = [&](int row) { return CPoint(30, rows[row].CenterPoint().y); };
    auto text = [](CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    // 30 pixels below the last row, so no row is hit.
    const CPoint empty(200, rows[2].bottom + 30);

    {
        SCOPED_TRACE("hovering a row: the list hears the move in its client coordinates and shows the hand");
        list.moves.clear();
        ASSERT_TRUE(d.Hover(&list, at(1)));
        EXPECT_EQ(list.moves, (std::vector<CPoint>{at(1)})); // once, though Qt's view sees it too
        EXPECT_EQ(list.hot, 1);
        EXPECT_EQ(table->viewport()->cursor().shape(), Qt::PointingHandCursor);
    }
    {
        SCOPED_TRACE("off the rows the default gives the list's own cursor back");
        ASSERT_TRUE(d.Hover(&list, empty));
        EXPECT_EQ(list.moves.back(), empty);
        EXPECT_EQ(list.hot, -1);
        EXPECT_EQ(table->viewport()->cursor().shape(), Qt::ArrowCursor);
    }
    struct Step {
        const char* name;
        bool keep;
        Platform::MouseButton button;
        int row;
        std::vector<std::string> heard;
        int selected;
    };
    const std::vector<Step> steps = {
        {"a click left to the default selects the row and tells the click", false, Platform::MouseButton::Left, 1,
         {"ldown " + text(at(1)), "changed 0 3->0", "changed 1 0->3", "lup " + text(at(1)), "click 1/0"}, 1},
        {"a press the list keeps selects nothing and is no click", true, Platform::MouseButton::Left, 2,
         {"ldown " + text(at(2)), "lup " + text(at(2))}, 1},
        {"a right click tells NM_RCLICK, then asks for the context menu", false, Platform::MouseButton::Right, 1,
         {"rdown " + text(at(1)), "rup " + text(at(1)), "rclick 1/0", "contextmenu " + text(at(1))}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        list.keepPresses = s.keep;
        // The hover comes first, so the pointer's move and its cursor lookup happen before the log
        // is cleared.
        ASSERT_TRUE(d.Hover(&list, at(s.row)));
        spy.heard.clear();
        ASSERT_TRUE(d.Click(&list, at(s.row), s.button));
        d.WaitUntilIdle();
        EXPECT_EQ(spy.heard, s.heard);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), s.selected);
    }
}

TEST(CListCtrl, RedrawOffHoldsPaintingUntilItIsOnAgain)
{
    // While redraw is off, repainting the viewport must not ask the parent for any row; after it
    // is switched on, the same repaint must ask again.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &spy, IDC_LIST));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.SetItemCount(50);
    QTableView* table = TableOf(&list);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table->window()));
    list.SendMessage(WM_SETREDRAW, FALSE);
    spy.askedRows.clear();
    table->viewport()->repaint();
    EXPECT_TRUE(spy.askedRows.empty());
    list.SendMessage(WM_SETREDRAW, TRUE);
    table->viewport()->repaint();
    EXPECT_FALSE(spy.askedRows.empty());
}

// What the view shows of a list, read through the view's own model: each row's
// texts, the selected rows and the current one.
struct Shown {
    // Each row's texts joined with "|", the selected rows' indexes, and the current row, or -1
    // when none.
    std::vector<std::string> cells;
    std::vector<int> selected;
    int current = -1;
    // Defaulted so that two whole views compare in one expectation.
    bool operator==(const Shown&) const = default;
};

// Read through the view's model and selection model, so what Qt shows is compared, not what the
// list's own interface reports.
Shown ShownBy(QTableView* table)
{
    Shown s;
    QAbstractItemModel* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < m->columnCount(); ++c)
            row += m->index(r, c).data().toString().toStdString() + "|";
        s.cells.push_back(row);
        if (table->selectionModel()->isRowSelected(r, QModelIndex()))
            s.selected.push_back(r);
    }
    s.current = table->currentIndex().isValid() ? table->currentIndex().row() : -1;
    return s;
}

// The rows as drawn, in an active window as the user sees them.
QImage PictureOf(QTableView* table)
{
    // Both views are grabbed as the active window, so the selection is painted the same way in
    // each. processEvents lets the activation and any pending paint finish first.
    QApplication::setActiveWindow(table->window());
    QApplication::processEvents();
    return table->viewport()->grab().toImage();
}

// A list filled while its redraw is off tells its view of the rows in one step,
// yet ends as the same list told row by row: the same rows in the view, the same
// selection, the same notifications to the parent and the same pixels, and Qt's
// model tester finds the model's signals consistent throughout.
TEST(CListCtrl, AFillWithRedrawOffEndsAsTheSameList)
{
    // "told" runs each step with redraw on, while "held" runs it between WM_SETREDRAW FALSE and
    // TRUE. After each step the two must agree in the list interface, parent notifications, view
    // content and pixels.
    struct Step {
        const char* name;
        std::function<void(CListCtrl&)> run;
    };
    auto setText = [](int row, int column, const char* text) {
        return [=](CListCtrl& l) { l.SetItemText(row, column, text); };
    };
    const std::vector<Step> steps = {
        {"rows appended", [](CListCtrl& l) {
             for (int i = 0; i < 40; ++i) {
                 CString t;
                 // 7 and 40 share no factor, so (i * 7) % 40 covers 0 to 39 once each: row 1 reads
                 // "row 07". The data i then gives the sort a different order than the texts.
                 t.Format("row %02d", (i * 7) % 40);
                 const int at = l.InsertItem(l.GetItemCount(), t);
                 l.SetItemText(at, 1, t + " b");
                 l.SetItemData(at, static_cast<DWORD_PTR>(i));
             }
         }},
        {"a selection and the focus among the new rows", [](CListCtrl& l) {
             l.SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
             l.SetItemState(9, LVIS_SELECTED, LVIS_SELECTED);
         }},
        {"more rows after the selection", [](CListCtrl& l) {
             for (int i = 0; i < 10; ++i)
                 l.InsertItem(l.GetItemCount(), "late");
         }},
        {"texts of rows the view knows and of new ones", setText(2, 1, "changed")},
        {"a text of a new row", setText(45, 0, "late, changed")},
        {"a row in the middle", [](CListCtrl& l) { l.InsertItem(3, "inserted"); }},
        {"sorted by data", [](CListCtrl& l) { l.SortItems(ByData, 0); }},
        {"a row deleted", [](CListCtrl& l) { l.DeleteItem(7); }},
        {"rows appended after the sort", [](CListCtrl& l) {
             for (int i = 0; i < 5; ++i)
                 l.InsertItem(l.GetItemCount(), "tail");
         }},
        {"emptied and filled again", [](CListCtrl& l) {
             l.DeleteAllItems();
             for (int i = 0; i < 30; ++i)
                 l.InsertItem(l.GetItemCount(), i % 2 ? "odd" : "even");
             // Reverses the 30 rows: row i becomes old row 29 - i.
             l.SetItemOrder([] {
                 std::vector<int> order(30);
                 for (int i = 0; i < 30; ++i)
                     order[static_cast<size_t>(i)] = 29 - i;
                 return order;
             }());
         }},
    };
    // Members are destroyed in reverse order, so the tester goes before the list and the view it
    // watches.
    struct Filled {
        Spy spy;
        CListCtrl list;
        QTableView* table = nullptr;
        std::unique_ptr<QAbstractItemModelTester> tester;
    };
    Filled told, held;
    for (Filled* f : {&told, &held}) {
        ASSERT_TRUE(f->spy.CreateSpy());
        ASSERT_TRUE(f->list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &f->spy, IDC_LIST));
        f->list.InsertColumn(0, "A", LVCFMT_LEFT, 120);
        f->list.InsertColumn(1, "B", LVCFMT_RIGHT, 120);
        f->table = TableOf(&f->list);
        ASSERT_NE(f->table, nullptr);
        // Neither view takes the focus: its frame would tell the two apart.
        f->table->setFocusPolicy(Qt::NoFocus);
        f->table->clearFocus();
        // Created after the view exists, on the view's own model.
        f->tester = std::make_unique<QAbstractItemModelTester>(f->table->model(),
                                                               QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(told.table->window()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(held.table->window()));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        told.spy.heard.clear();
        held.spy.heard.clear();
        s.run(told.list);
        // Redraw is switched off before each step and back on after it, so every step on "held"
        // happens while the view is behind.
        held.list.SendMessage(WM_SETREDRAW, FALSE);
        s.run(held.list);
        // What the program asks of the list is the same while the view is behind.
        EXPECT_EQ(Column0(held.list), Column0(told.list));
        EXPECT_EQ(held.list.GetSelectedCount(), told.list.GetSelectedCount());
        EXPECT_EQ(held.list.GetNextItem(-1, LVNI_FOCUSED), told.list.GetNextItem(-1, LVNI_FOCUSED));
        held.list.SendMessage(WM_SETREDRAW, TRUE);
        // The notifications are compared only once redraw is back on.
        EXPECT_EQ(held.spy.heard, told.spy.heard);
        EXPECT_TRUE(ShownBy(held.table) == ShownBy(told.table));
        EXPECT_EQ(PictureOf(held.table), PictureOf(told.table));
    }
    EXPECT_TRUE(PictureOf(held.table).save(
        QString::fromStdString(Platform::GuiDriver::PictureFolder() + "/list-filled-with-redraw-off.png")));
}

// A row's cells as any program reads them: through the messages, and as the
// view shows them.
std::vector<std::string> CellsOf(CListCtrl& list, QTableView* table, int row, int columns)
{
    // Reads each cell through LVM_GETITEMTEXT into a buffer preset to "untouched", so a read that
    // writes nothing shows as that word. Each read is also compared with what the view's model
    // shows for the same cell. cchTextMax is 64, enough for every text used.
    std::vector<std::string> cells;
    for (int c = 0; c < columns; ++c) {
        char buffer[64] = "untouched";
        LVITEM item;
        item.iSubItem = c;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        list.SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        cells.emplace_back(buffer);
        const QString shown = table->model()->data(table->model()->index(row, c)).toString();
        EXPECT_EQ(shown.toStdString(), cells.back()) << "row " << row << " column " << c;
    }
    return cells;
}

// Sets one cell through LVM_SETITEMTEXT with the row in wParam; the result is the message's
// return, FALSE for a row that does not exist.
BOOL SendText(CListCtrl& list, int row, int column, const char* text)
{
    LVITEM item;
    item.iSubItem = column;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(list.SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
}

} // namespace

// Rows filled with redraw off come to the view complete and in order, and their
// cells take messages from anyone afterwards: longer and shorter texts, empty
// ones, columns set out of order, the newest row and rows packed long ago, and
// rows that moved or closed up.
TEST(CListCtrl, RowsFilledWithRedrawOffKeepEveryCellForEveryReader)
{
    // 300 rows filled with redraw off across four columns. Column 1 is row % 40 x's but empty when
    // row % 3 is 0; column 3 is set only on even rows. Row 5 reads "row 5", "xxxxx", "payer number
    // 5 of a longer name" and "". The view must see no row until redraw is on.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &spy, IDC_LIST));
    for (int c = 0; c < 4; ++c)
        list.InsertColumn(c, "C", LVCFMT_LEFT, 80);
    QTableView* table = TableOf(&list);
    ASSERT_NE(table, nullptr);
    QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    constexpr int kRows = 300;
    auto expected = [](int row) {
        const std::string n = std::to_string(row);
        // Texts beyond a string's own room, empty cells and a last column left unset on odd rows.
        return std::vector<std::string>{"row " + n, row % 3 ? std::string(static_cast<size_t>(row % 40), 'x') : "",
                                        "payer number " + n + " of a longer name", row % 2 ? "" : "last " + n};
    };
    list.SendMessage(WM_SETREDRAW, FALSE);
    for (int r = 0; r < kRows; ++r) {
        const std::vector<std::string> e = expected(r);
        // Each row also gets image r % 5 and data 1000 + r, checked after the fill.
        const int at = list.InsertItem(list.GetItemCount(), e[0].c_str(), r % 5);
        ASSERT_EQ(at, r);
        // Columns out of order, one written twice.
        list.SetItemText(at, 2, "first, then replaced");
        if (r % 2 == 0)
            list.SetItemText(at, 3, e[3].c_str());
        list.SetItemText(at, 1, e[1].c_str());
        list.SetItemText(at, 2, e[2].c_str());
        list.SetItemData(at, static_cast<DWORD_PTR>(1000 + r));
    }
    EXPECT_EQ(table->model()->rowCount(), 0); // the view hears of the rows once, at the end
    list.SendMessage(WM_SETREDRAW, TRUE);
    ASSERT_EQ(table->model()->rowCount(), kRows);
    for (int r = 0; r < kRows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(CellsOf(list, table, r, 4), expected(r));
        EXPECT_EQ(list.GetItemData(r), static_cast<DWORD_PTR>(1000 + r));
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = r;
        ASSERT_TRUE(list.GetItem(&item));
        EXPECT_EQ(item.iImage, r % 5);
    }

    // Messages from outside on the newest row, on an old one, and back again.
    ASSERT_TRUE(SendText(list, kRows - 1, 1, "newest, longer than it was before"));
    ASSERT_TRUE(SendText(list, 5, 3, "old row"));
    ASSERT_TRUE(SendText(list, 5, 0, ""));
    ASSERT_TRUE(SendText(list, kRows - 1, 3, "n"));
    EXPECT_FALSE(SendText(list, kRows, 0, "no such row"));
    std::vector<std::string> newest = expected(kRows - 1);
    newest[1] = "newest, longer than it was before";
    newest[3] = "n";
    std::vector<std::string> old = expected(5);
    old[0] = "";
    old[3] = "old row";
    EXPECT_EQ(CellsOf(list, table, kRows - 1, 4), newest);
    EXPECT_EQ(CellsOf(list, table, 5, 4), old);
    EXPECT_EQ(CellsOf(list, table, 6, 4), expected(6));

    // Sorted, the cells go with their rows; a row deleted before the one last written.
    list.SetItemText(7, 1, "written last");
    // The data already rises with the row, so this sort keeps the order. Reversing afterwards
    // moves row r to kRows - 1 - r, old row 5 to 294.
    list.SortItems(ByData, 0);
    std::vector<int> order(kRows);
    for (int i = 0; i < kRows; ++i)
        order[static_cast<size_t>(i)] = kRows - 1 - i;
    ASSERT_TRUE(list.SetItemOrder(order));
    std::vector<std::string> seventh = expected(7);
    seventh[1] = "written last";
    EXPECT_EQ(CellsOf(list, table, kRows - 1 - 7, 4), seventh);
    EXPECT_EQ(CellsOf(list, table, kRows - 1 - 5, 4), old);
    // Deleting row 0, old row 299, shifts every row up one: old row 298 is now row 0, the seventh
    // row moves to kRows - 9, and old row 0 with data 1000 ends at kRows - 2.
    ASSERT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(CellsOf(list, table, 0, 4), expected(kRows - 2));
    EXPECT_EQ(CellsOf(list, table, kRows - 1 - 7 - 1, 4), seventh);
    EXPECT_EQ(list.GetItemData(kRows - 2), static_cast<DWORD_PTR>(1000));
}

// A row inserted with all its cells in one message ends as one inserted and then
// written cell by cell: at the end or in the middle, with redraw on or off, with
// fewer or more texts than columns, a null text, columns whose slots no longer
// follow their positions, and check boxes.
TEST(CListCtrl, ARowInsertedWithItsCellsIsTheRowWrittenCellByCell)
{
    // The same new row goes into three lists that already hold three rows: "byCell" with
    // InsertItem and SetItemText, "byRow" with one InsertRow, and "byBatch" with InsertRows for
    // one row with its lengths given. All three must end equal in texts, views, data, check state,
    // image, notifications and pixels.
    const std::string medium(200, 'm'), huge(70000, 'h');
    struct Case {
        const char* name;
        bool redrawOff;
        bool checkBoxes;
        bool columnAddedInFront; // the first column's slot is not slot 0
        int at;                   // where the new row goes among three; 99 appends
        std::vector<const char*> texts;
    };
    const std::vector<Case> cases = {
        {"appended, redraw on", false, false, false, 99, {"a", "b", "c"}},
        {"appended, redraw off", true, false, false, 99, {"a", "b", "c"}},
        {"in the middle, redraw off", true, false, false, 1, {"a", "b", "c"}},
        {"fewer texts than columns", true, false, false, 99, {"only the first"}},
        {"more texts than columns", false, false, false, 99, {"a", "b", "c", "no such column"}},
        {"a null and an empty text", true, false, false, 0, {"a", nullptr, ""}},
        {"a column added in front", true, false, true, 99, {"new first", "old first", "b", "c"}},
        {"check boxes", false, true, false, 2, {"checked?", "b", "c"}},
        // Texts of a row past 255 and past 65535 bytes: wider text ends in the row's block.
        {"long texts", true, false, false, 99, {medium.c_str(), "b", medium.c_str()}},
        {"very long texts", true, false, false, 1, {"a", huge.c_str(), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Filled {
            Spy spy;
            CListCtrl list;
            QTableView* table = nullptr;
            std::unique_ptr<QAbstractItemModelTester> tester;
        };
        Filled byCell, byRow, byBatch;
        for (Filled* f : {&byCell, &byRow, &byBatch}) {
            ASSERT_TRUE(f->spy.CreateSpy());
            ASSERT_TRUE(f->list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &f->spy, IDC_LIST));
            if (c.checkBoxes)
                f->list.SetExtendedStyle(LVS_EX_CHECKBOXES);
            for (int col = 0; col < 3; ++col)
                f->list.InsertColumn(col, "C", LVCFMT_LEFT, 90);
            if (c.columnAddedInFront)
                f->list.InsertColumn(0, "New", LVCFMT_LEFT, 90);
            f->table = TableOf(&f->list);
            ASSERT_NE(f->table, nullptr);
            f->table->setFocusPolicy(Qt::NoFocus);
            f->tester = std::make_unique<QAbstractItemModelTester>(f->table->model(),
                                                                   QAbstractItemModelTester::FailureReportingMode::Fatal);
            for (int r = 0; r < 3; ++r)
                f->list.InsertItem(r, ("old " + std::to_string(r)).c_str());
            f->spy.heard.clear();
            if (c.redrawOff)
                f->list.SendMessage(WM_SETREDRAW, FALSE);
        }
        // "count" may exceed the columns; byCell then also writes the extra texts, and the other
        // two must end the same.
        const int count = static_cast<int>(c.texts.size());
        const int columns = byCell.list.GetColumnCount();
        // A null first text is written as empty text, with image 4, and the data 77 follows.
        const int at = byCell.list.InsertItem(c.at, c.texts[0] ? c.texts[0] : "", 4);
        for (int col = 1; col < count; ++col)
            byCell.list.SetItemText(at, col, c.texts[static_cast<size_t>(col)] ? c.texts[static_cast<size_t>(col)] : "");
        byCell.list.SetItemData(at, 77);
        // Arguments: position, texts, text count, image, data. The returned index must match the
        // cell-by-cell one, so 99 appends at 3.
        EXPECT_EQ(byRow.list.InsertRow(c.at, c.texts.data(), count, 4, 77), at);
        // The same row as a batch of one, with the texts' lengths given.
        std::vector<int> lengths;
        for (const char* t : c.texts)
            lengths.push_back(t ? static_cast<int>(std::strlen(t)) : 0);
        const LPARAM data = 77;
        // Arguments: position, texts, lengths, row count 1, texts per row, image, and the data
        // array.
        EXPECT_EQ(byBatch.list.InsertRows(c.at, c.texts.data(), lengths.data(), 1, count, 4, &data), at);
        for (Filled* f : {&byCell, &byRow, &byBatch}) {
            if (c.redrawOff)
                f->list.SendMessage(WM_SETREDRAW, TRUE);
        }
        ASSERT_EQ(byRow.list.GetItemCount(), 4);
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            // Whole texts, as the program reads them and as the view shows them.
            auto cells = [&](Filled& f) {
                std::vector<std::string> all;
                for (int col = 0; col < columns; ++col) {
                    all.push_back(f.list.GetItemText(r, col).str());
                    all.push_back(f.table->model()->data(f.table->model()->index(r, col)).toString().toStdString());
                }
                return all;
            };
            EXPECT_EQ(cells(byRow), cells(byCell));
            EXPECT_EQ(cells(byBatch), cells(byCell));
            EXPECT_EQ(byRow.list.GetItemData(r), byCell.list.GetItemData(r));
            EXPECT_EQ(byBatch.list.GetItemData(r), byCell.list.GetItemData(r));
            EXPECT_EQ(byRow.list.GetCheck(r), byCell.list.GetCheck(r));
            EXPECT_EQ(byBatch.list.GetCheck(r), byCell.list.GetCheck(r));
            LVITEM image;
            image.mask = LVIF_IMAGE;
            image.iItem = r;
            LVITEM other = image;
            ASSERT_TRUE(byRow.list.GetItem(&image));
            ASSERT_TRUE(byCell.list.GetItem(&other));
            EXPECT_EQ(image.iImage, other.iImage);
        }
        EXPECT_EQ(byRow.list.GetItemText(at, 0), CString(c.texts[0]));
        EXPECT_EQ(byRow.spy.heard, byCell.spy.heard);
        EXPECT_EQ(byBatch.spy.heard, byCell.spy.heard);
        EXPECT_EQ(PictureOf(byRow.table), PictureOf(byCell.table));
        EXPECT_EQ(PictureOf(byBatch.table), PictureOf(byCell.table));
    }

    // Nothing to insert into: an owner-data list, and a row without its texts.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl owner;
    ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 200, 100), &spy, IDC_LIST));
    owner.InsertColumn(0, "A", LVCFMT_LEFT, 90);
    const char* one[] = {"x"};
    EXPECT_EQ(owner.InsertRow(0, one, 1, -1, 0), -1);
    CListCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &spy, IDC_LIST + 1));
    plain.InsertColumn(0, "A", LVCFMT_LEFT, 90);
    EXPECT_EQ(plain.InsertRow(0, nullptr, 1, -1, 0), -1);
    EXPECT_EQ(plain.InsertRow(0, one, -1, -1, 0), -1);
    EXPECT_EQ(owner.InsertRows(0, one, nullptr, 1, 1, -1, nullptr), -1);
    EXPECT_EQ(plain.InsertRows(0, nullptr, nullptr, 1, 1, -1, nullptr), -1);
    EXPECT_EQ(plain.InsertRows(0, one, nullptr, -1, 1, -1, nullptr), -1);
    EXPECT_EQ(plain.GetItemCount(), 0);
}

// Several rows in one message are those rows inserted one after the other, in
// their order: in the middle and at the end, with redraw on and off, texts cut
// at their given lengths or read to their zero byte, and item data 0 without any;
// also texts that lie one after the other in one buffer, as a load hands them.
TEST(CListCtrl, RowsInsertedAtOnceAreTheRowsInsertedOneByOne)
{
    // Nine texts give three rows of three columns. With lengths, "1 and more" is cut to "1" and
    // "three" is kept whole; without them each text runs to its zero byte. The null text stands
    // for an empty cell.
    const char* separate[] = {"one", "1 and more", "x", "two", "2", "", "three", nullptr, "3"};
    const int lengths[] = {3, 1, 1, 3, 1, 0, 5, 0, 1};
    // "1 and more" fills offsets 3 to 12, so "x" sits at 13, "two" at 14, "2" at 17, "three" at 18
    // and "3" at 23; only the lengths end each text in this buffer.
    static const char kBuffer[] = "one1 and morextwo2three3";
    // Row 0 "one" "1" "x"; row 1 "two" "2" and an empty one; row 2 "three", none, "3".
    const char* oneBuffer[] = {kBuffer, kBuffer + 3, kBuffer + 13, kBuffer + 14, kBuffer + 17,
                               kBuffer + 18, kBuffer + 18, nullptr, kBuffer + 23};
    const LPARAM data[] = {10, 20, 30};
    struct Case {
        const char* name;
        bool redrawOff;
        int at;
        bool withLengths;
        bool withData;
        bool inOneBuffer;
    };
    const Case cases[] = {
        {"appended, redraw off, lengths", true, 99, true, true, false},
        {"in the middle, redraw on", false, 1, false, true, false},
        {"at the top, redraw off, no data", true, 0, false, false, false},
        {"one after the other in one buffer, appended, redraw off", true, 99, true, true, true},
        {"one after the other in one buffer, in the middle", false, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* const* texts = c.inOneBuffer ? oneBuffer : separate;
        Spy spyOne, spyBatch;
        ASSERT_TRUE(spyOne.CreateSpy());
        ASSERT_TRUE(spyBatch.CreateSpy());
        CListCtrl one, batch;
        for (CListCtrl* list : {&one, &batch}) {
            ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 150),
                                     list == &one ? &spyOne : &spyBatch, IDC_LIST));
            TableOf(list)->setFocusPolicy(Qt::NoFocus);
            for (int col = 0; col < 3; ++col)
                list->InsertColumn(col, "C", LVCFMT_LEFT, 90);
            list->InsertItem(0, "old 0");
            list->InsertItem(1, "old 1");
            if (c.redrawOff)
                list->SendMessage(WM_SETREDRAW, FALSE);
        }
        // Where the first new row lands among the two old rows: 99 appends at 2.
        const int first = c.at > 2 ? 2 : c.at;
        for (int r = 0; r < 3; ++r) {
            std::vector<std::string> cut;
            for (int col = 0; col < 3; ++col) {
                const char* t = texts[r * 3 + col];
                // The reference row is built the way InsertRows must read it: null becomes "", and
                // with lengths the text is cut, otherwise read to its zero byte.
                cut.push_back(t == nullptr ? "" : c.withLengths ? std::string(t, static_cast<size_t>(lengths[r * 3 + col])) : t);
            }
            const LPCTSTR row[] = {cut[0].c_str(), cut[1].c_str(), cut[2].c_str()};
            // Without a data array every row must get item data 0.
            EXPECT_EQ(one.InsertRow(first + r, row, 3, -1, c.withData ? data[r] : 0), first + r);
        }
        EXPECT_EQ(batch.InsertRows(c.at, texts, c.withLengths ? lengths : nullptr, 3, 3, -1, c.withData ? data : nullptr),
                  first);
        for (CListCtrl* list : {&one, &batch})
            if (c.redrawOff)
                list->SendMessage(WM_SETREDRAW, TRUE);
        ASSERT_EQ(batch.GetItemCount(), 5);
        for (int r = 0; r < 5; ++r) {
            SCOPED_TRACE(r);
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(batch.GetItemText(r, col), one.GetItemText(r, col));
            EXPECT_EQ(batch.GetItemData(r), one.GetItemData(r));
        }
        // Proves the lengths were applied, or ignored when none were given.
        EXPECT_EQ(batch.GetItemText(first, 1), CString(c.withLengths ? "1" : "1 and more"));
        EXPECT_EQ(PictureOf(TableOf(&batch)), PictureOf(TableOf(&one)));
    }
}

namespace {

// Which way the arrow drawn in a header section points: the dark pixels of a
// section without a title are the arrow's; an arrow pointing up is narrower at
// its top row than at its bottom one. 0 when the section shows no arrow.
int ArrowDirection(QHeaderView* header, int section)
{
    // The section is scanned from 2 pixels inside its left edge to 6 inside its right, leaving out
    // the edge pixels. Each pixel row counts its dark pixels (gray below 140), and rows without
    // any are skipped. Dark rows 1, 3 and 5 wide give 1 (up), 5, 3 and 1 give -1, and fewer than
    // two rows or equal first and last widths give 0.
    const QImage picture = header->grab().toImage();
    const int x0 = header->sectionViewportPosition(section) + 2;
    const int x1 = x0 + header->sectionSize(section) - 6;
    std::vector<int> widths;
    for (int y = 2; y < picture.height() - 2; ++y) {
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            dark += qGray(picture.pixel(x, y)) < 140 ? 1 : 0;
        if (dark > 0)
            widths.push_back(dark);
    }
    if (widths.size() < 2 || widths.front() == widths.back())
        return 0;
    return widths.front() < widths.back() ? 1 : -1;
}

// The header item's format bits, or -1 when the item cannot be read.
int HeaderFormat(CListCtrl& list, int column)
{
    HDITEM item;
    item.mask = HDI_FORMAT;
    return list.GetHeaderCtrl()->GetItem(column, &item) ? item.fmt : -1;
}

// Replaces the whole format; bits not given are cleared.
void SetHeaderFormat(CListCtrl& list, int column, int format)
{
    HDITEM item;
    item.mask = HDI_FORMAT;
    item.fmt = format;
    EXPECT_TRUE(list.GetHeaderCtrl()->SetItem(column, &item));
}

} // namespace

// The arrow a program puts on a header item: kept in the item's format bits,
// drawn pointing the way they say, moved with its column, and left alone by a
// click, which only tells the program.
TEST(CListCtrl, TheHeadersSortArrowIsTheProgramsAndPointsAsItsFormatSays)
{
    // The columns have no titles, so the only dark pixels in a section are its arrow. Each step
    // checks the format bits and the drawn direction of every column. Setting an arrow on another
    // column clears it from the first; an inserted or deleted column moves or removes it; header
    // clicks change nothing.
    Spy spy;
    ASSERT_TRUE(spy.CreateSpy());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &spy, IDC_LIST));
    list.InsertColumn(0, "", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "", LVCFMT_RIGHT, 80);
    list.InsertColumn(2, "", LVCFMT_LEFT, 80);
    QTableView* table = TableOf(&list);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table->window()));
    QHeaderView* header = table->horizontalHeader();
    auto arrows = [&] {
        std::vector<int> bits, drawn;
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            bits.push_back(HeaderFormat(list, c) & (HDF_SORTUP | HDF_SORTDOWN));
            drawn.push_back(ArrowDirection(header, c));
        }
        return std::make_pair(bits, drawn);
    };
    using Arrows = std::pair<std::vector<int>, std::vector<int>>;

    // A right-aligned column starts as HDF_RIGHT | HDF_STRING with no arrow bits.
    EXPECT_EQ(HeaderFormat(list, 1), HDF_RIGHT | HDF_STRING);
    EXPECT_EQ(arrows(), (Arrows{{0, 0, 0}, {0, 0, 0}}));

    struct Step {
        const char* name;
        std::function<void()> act;
        Arrows expected;
    };
    const std::vector<Step> steps = {
        {"up on column 1", [&] { SetHeaderFormat(list, 1, HDF_RIGHT | HDF_STRING | HDF_SORTUP); }, {{0, HDF_SORTUP, 0}, {0, 1, 0}}},
        {"down on column 1", [&] { SetHeaderFormat(list, 1, HDF_RIGHT | HDF_STRING | HDF_SORTDOWN); },
         {{0, HDF_SORTDOWN, 0}, {0, -1, 0}}},
        {"a click on column 2 moves no arrow",
         [&] { Click(header->viewport(), Qt::LeftButton, QPoint(header->sectionViewportPosition(2) + 20, header->height() / 2)); },
         {{0, HDF_SORTDOWN, 0}, {0, -1, 0}}},
        {"nor a click on column 1 itself",
         [&] { Click(header->viewport(), Qt::LeftButton, QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2)); },
         {{0, HDF_SORTDOWN, 0}, {0, -1, 0}}},
        {"an arrow on column 0 takes it from column 1", [&] { SetHeaderFormat(list, 0, HDF_SORTUP); },
         {{HDF_SORTUP, 0, 0}, {1, 0, 0}}},
        {"a column inserted before it moves it", [&] { list.InsertColumn(0, "", LVCFMT_LEFT, 60); },
         {{0, HDF_SORTUP, 0, 0}, {0, 1, 0, 0}}},
        {"deleting its column takes it away", [&] { list.DeleteColumn(1); }, {{0, 0, 0}, {0, 0, 0}}},
        {"set again and cleared", [&] {
             SetHeaderFormat(list, 2, HDF_SORTDOWN);
             SetHeaderFormat(list, 2, HDF_LEFT);
         },
         {{0, 0, 0}, {0, 0, 0}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(arrows(), s.expected);
    }
    // The alignment bits stay the column's.
    EXPECT_EQ(HeaderFormat(list, 1) & HDF_JUSTIFYMASK, HDF_RIGHT);
    // A centre alignment set on the header item is reported back as the list column's
    // LVCFMT_CENTER.
    SetHeaderFormat(list, 1, HDF_CENTER | HDF_SORTUP);
    LVCOLUMN info;
    info.mask = LVCF_FMT;
    ASSERT_TRUE(list.GetColumn(1, &info));
    EXPECT_EQ(info.fmt, LVCFMT_CENTER);
}

// The report list with 100,000 owner-data rows against a plain QTableView over
// the same model kind, in the same run: scrolling to the end, sorting by a
// column from a header click, and selecting a row with a click. Each step ends
// with the viewport painted. Prints list / QTableView at the end (goal <= 1.5).
#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/itemviews/ReportModel.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Enough rows that sorting and scrolling are measurable; both views use this count.
constexpr int kRows = 100000;
constexpr int kColumns = 4;
constexpr int kListId = 100;

// The rows an owner keeps: fixed-width texts per column and the order it shows
// them in. It sorts as an owner of many rows would: by an 8-byte prefix key,
// the whole text only among equal keys.
struct Rows {
    // Bytes per cell; the longest text, such as "Z99999 Zeile 99999", is 18 characters, so
    // snprintf never truncates.
    static constexpr int kWidth = 32;
    std::vector<char> texts[kColumns];
    std::vector<int> order;
    bool descending = false;
    Rows()
    {
        for (auto& t : texts)
            t.assign(static_cast<size_t>(kRows) * kWidth, '\0');
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                std::snprintf(Text(r, c), kWidth, "%c%05d Zeile %d", 'A' + (r * 7 + c) % 26, (r * 7919 + c * 31) % kRows, r);
        order.resize(kRows);
        std::iota(order.begin(), order.end(), 0);
    }
    char* Text(int row, int column) { return &texts[column][static_cast<size_t>(row) * kWidth]; }
    const char* Cell(int row, int column) const
    {
        // Maps a shown row through order to its stored row, while Text addresses storage directly.
        return &texts[column][static_cast<size_t>(order[static_cast<size_t>(row)]) * kWidth];
    }
    void SortBy(int column)
    {
        // Each call flips the direction, so repeated clicks alternate; the first sort is
        // descending.
        descending = !descending;
        struct Key {
            std::uint64_t prefix;
            int row;
        };
        std::vector<Key> keys(order.size());
        for (int r = 0; r < kRows; ++r) {
            const char* t = Text(r, column);
            std::uint64_t k = 0;
            // Packs the first 8 bytes big-endian, so integer order equals the bytewise order
            // strcmp uses. Every text is at least 14 characters long, so no terminator falls
            // inside the prefix.
            for (int i = 0; i < 8; ++i)
                k = (k << 8) | static_cast<unsigned char>(t[i]);
            keys[static_cast<size_t>(r)] = Key{k, r};
        }
        std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            // Ties on the prefix fall back to the whole text. Texts are unique, so the result does
            // not depend on std::sort being unstable.
            int c = a.prefix != b.prefix ? (a.prefix < b.prefix ? -1 : 1) : std::strcmp(Text(a.row, column), Text(b.row, column));
            return descending ? c > 0 : c < 0;
        });
        // Keys are built from storage order, so each sort starts afresh rather than from the
        // previous order.
        for (size_t i = 0; i < keys.size(); ++i)
            order[i] = keys[i].row;
    }
};

Rows& ListRows()
{
    // Each view has its own copy, so one side's sorting never changes what the other shows. Both
    // are built on the first call.
    static Rows rows;
    return rows;
}

Rows& TableRows()
{
    static Rows rows;
    return rows;
}

// The list's parent: serves the cells and sorts on a column click.
class Owner : public CWnd {
public:
    CListCtrl list;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == LVN_GETDISPINFO) {
            auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
            // Points into the static buffer instead of copying into the item's text buffer. The
            // pointer stays valid for the program's life.
            di->item.pszText = const_cast<LPSTR>(ListRows().Cell(di->item.iItem, di->item.iSubItem));
            return TRUE;
        }
        if (hdr->code == LVN_COLUMNCLICK) {
            ListRows().SortBy(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
            // Only the rows on the page are redrawn; the rest are fetched again when scrolled into
            // view.
            list.RedrawItems(list.GetTopIndex(), list.GetTopIndex() + list.GetCountPerPage());
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

Owner* g_owner = nullptr;
QTableView* g_listView = nullptr;
QTableView* g_table = nullptr;
Platform::Win::ReportModel* g_model = nullptr;

QTableView* TableOf(CWnd* wnd)
{
    // Finds the QTableView behind the list by matching its "receipts_hwnd" property to the window
    // handle. Returns nullptr when no widget matches.
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("receipts_hwnd").toULongLong() == reinterpret_cast<quintptr>(wnd->m_hWnd))
            return qobject_cast<QTableView*>(w);
    return nullptr;
}

void SetUp()
{
    // Builds both 400,000-cell stores here, so that no timing pays for their construction.
    ListRows();
    TableRows();
    g_owner = new Owner;
    g_owner->CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, 0);
    g_owner->list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 640, 480), g_owner, kListId);
    for (int c = 0; c < kColumns; ++c)
        g_owner->list.InsertColumn(c, "Spalte", LVCFMT_LEFT, 150);
    // With LVS_OWNERDATA the list holds only this count; every text comes from LVN_GETDISPINFO.
    g_owner->list.SetItemCount(kRows);
    g_listView = TableOf(&g_owner->list);

    // The peer: a plain QTableView over the same model kind, fed straight from the rows.
    g_table = new QTableView;
    g_model = new Platform::Win::ReportModel(g_table);
    // The peer gets its cells straight from the callback, without a notification round trip.
    g_model->SetOwnerData([](int row, int column, bool, Platform::Win::ReportModel::Cell* cell) {
        cell->text = TableRows().Cell(row, column);
    });
    for (int c = 0; c < kColumns; ++c)
        g_model->InsertColumn(c, "Spalte", LVCFMT_LEFT);
    g_model->SetVirtualRowCount(kRows);
    g_table->setModel(g_model);
    g_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    g_table->verticalHeader()->hide();
    g_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Uses the list's row height, so both views show the same number of rows per page.
    g_table->verticalHeader()->setDefaultSectionSize(g_listView->verticalHeader()->defaultSectionSize());
    for (int c = 0; c < kColumns; ++c)
        g_table->setColumnWidth(c, 150);
    QObject::connect(g_table->horizontalHeader(), &QHeaderView::sectionClicked, g_table, [](int column) {
        TableRows().SortBy(column);
        int top = g_table->rowAt(0);
        // Marks only the visible rows changed, for example 480 / rowHeight rows starting at the
        // top row, just as the list redraws only its page.
        g_model->CellsChanged(top, top + g_table->viewport()->height() / g_table->rowHeight(0));
    });
    g_table->setGeometry(0, 0, 640, 480);
    g_table->show();
    // On the offscreen platform, painting before exposure would measure nothing.
    if (!QTest::qWaitForWindowExposed(g_table) || !QTest::qWaitForWindowExposed(g_listView->window()))
        std::fprintf(stderr, "the views were not shown; the times paint nothing\n");
}

void ScrollList(benchmark::State& state)
{
    // Alternates between the end and the start, so each iteration scrolls the whole length instead
    // of repeating a no-op.
    bool end = true;
    for (auto _ : state) {
        g_owner->list.EnsureVisible(end ? kRows - 1 : 0, FALSE);
        // repaint paints synchronously, unlike update, so the timing includes the painting.
        g_listView->viewport()->repaint();
        end = !end;
    }
}

void ScrollTable(benchmark::State& state)
{
    bool end = true;
    for (auto _ : state) {
        if (end)
            g_table->scrollToBottom();
        else
            g_table->scrollToTop();
        g_table->viewport()->repaint();
        end = !end;
    }
}

void ClickHeader(QTableView* view)
{
    QHeaderView* h = view->horizontalHeader();
    // Clicks 20 pixels into section 1 at mid-height. Each click sorts column 1 in the opposite
    // direction.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 20, h->height() / 2));
    view->viewport()->repaint();
}

void SortList(benchmark::State& state)
{
    for (auto _ : state)
        ClickHeader(g_listView);
}

void SortTable(benchmark::State& state)
{
    for (auto _ : state)
        ClickHeader(g_table);
}

void ClickRow(QTableView* view, int& row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, view->rowViewportPosition(row) + 3));
    view->viewport()->repaint();
    // Alternates between rows 5 and 6, so every click changes the selection.
    row = row == 5 ? 6 : 5;
}

void SelectList(benchmark::State& state)
{
    int row = 5;
    for (auto _ : state)
        ClickRow(g_listView, row);
}

void SelectTable(benchmark::State& state)
{
    int row = 5;
    for (auto _ : state)
        ClickRow(g_table, row);
}

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // QApplication takes the environment's locale; this keeps printf's decimal point a period.
    std::setlocale(LC_NUMERIC, "C");
    SetUp();

    benchmark::RegisterBenchmark("ListView/ScrollToEnd/List", ScrollList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListView/ScrollToEnd/QTableView", ScrollTable)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListView/SortByColumn/List", SortList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListView/SortByColumn/QTableView", SortTable)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListView/SelectRow/List", SelectList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListView/SelectRow/QTableView", SelectTable)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nList time (goal <= 50 ms) and list / QTableView (goal <= 1.5)\n");
    for (const char* step : {"ScrollToEnd", "SortByColumn", "SelectRow"}) {
        std::string base = std::string("ListView/") + step;
        const double ours = reporter.Time(base + "/List"), qt = reporter.Time(base + "/QTableView");
        // A step without a positive time on either side prints no line.
        if (ours <= 0 || qt <= 0)
            continue;
        // Met only when both the 50 ms limit and the 1.5 ratio hold.
        std::printf("%-14s %8.3f ms  ratio %6.3f  (%s)\n", step, ours, ours / qt,
                    ours <= 50 && ours / qt <= 1.5 ? "met" : "missed");
    }
    delete g_table;
    delete g_owner;
    return 0;
}

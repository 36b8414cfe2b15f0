// The receipt list as the program shows it: a skinned, owner-drawn report list
// of 100,000 receipts (date, number, payer, purpose, amount, notes), filled,
// sorted by date and by amount with its typed sort, and scrolled to the end,
// against a plain QTableView over a QStandardItemModel of the same strings,
// sorted by its own sort, in the same run (goal <= 1.5). Then the list's sort by
// day of the year against std::stable_sort of the same keys already parsed
// (goal <= 2). Each list step ends with the viewport painted. Prints the ratios
// of the repetitions (min, median, max).
#include "foundation/DateValue.h"
#include "platform/gui/testing/GuiTesting.h"
#include "ui/NewDialog.h"
#include "ui/ReportRowHeight.h"
#include "ui/Theme.h"
#include "ui/lists/NewListCtrl3.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Each list benchmark fills, sorts or scrolls all of these rows; the peer table gets the same
// count.
constexpr int kRows = 100000;
constexpr int kColumns = 6;
constexpr UINT kDialog = 31900; // the list tests' template: a report list and its strip
constexpr int kListId = 31901;
constexpr UINT kIcons16 = 31904;
constexpr UINT kIcons32 = 31905;
// Each benchmark runs this many times; RepetitionRatios pairs the list's and the peer's
// repetitions in this order.
constexpr int kRepetitions = 5;

// Indexes both Receipts::cells and the list's columns, so it must follow the order of the columns
// table in SetUp.
enum Column { kDate, kNumber, kPayer, kPurpose, kAmount, kNotes };

// Column-major string cells (cells[c][r] is row r of column c) plus the parsed date keys; built
// once and shared by the list, the table and the stable_sort peer.
struct Receipts {
    std::vector<std::string> cells[kColumns];
    // The parsed day-of-year keys (month, day) of the date column, in fill order.
    std::vector<std::pair<int, int>> dayKeys;
    // Uses a fixed seed and a fixed order of draws per row (day, month, year, number, payer, payer
    // suffix, purpose, cents), so every run produces the same rows; reordering any draw changes
    // all later data.
    Receipts()
    {
        static const char* const payers[] = {"Meier GmbH", "Anna Schmidt", "Hausverwaltung Ost", "Karl \xD6zt\xFCrk",
                                             "Stadtwerke", "B\xE4" "ckerei Brot & Co", "Familie Weber", "Verein Sport e.V."};
        static const char* const purposes[] = {"Miete", "Nebenkosten", "Spende", "Mitgliedsbeitrag", "Reparatur",
                                               "Beratung", "Kaution", "Gartenarbeit"};
        std::mt19937 random(20240517);
        for (auto& c : cells)
            c.reserve(kRows);
        dayKeys.reserve(kRows);
        char buffer[96];
        for (int r = 0; r < kRows; ++r) {
            // Days stop at 28, so every day and month pair is a valid date.
            const int day = 1 + static_cast<int>(random() % 28), month = 1 + static_cast<int>(random() % 12);
            const int year = 2015 + static_cast<int>(random() % 10);
            // Dates are written as day.month.year, e.g. day 5, month 3, year 2017 gives
            // "05.03.2017".
            std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
            cells[kDate].emplace_back(buffer);
            // Stored as (month, day) with no year, so comparing the pairs orders rows by day of
            // the year across years.
            dayKeys.emplace_back(month, day);
            cells[kNumber].push_back(std::to_string(1 + static_cast<int>(random() % 200000)));
            std::snprintf(buffer, sizeof buffer, "%s %d", payers[random() % 8], static_cast<int>(random() % 500));
            cells[kPayer].emplace_back(buffer);
            std::snprintf(buffer, sizeof buffer, "%s %02d/%04d", purposes[random() % 8], month, year);
            cells[kPurpose].emplace_back(buffer);
            // Amounts run from 0 to 4999.99 in cents and are written with a comma for decimals and
            // a dot for thousands. For example, 123456 gives "1.234,56" (123456/100000 = 1, 1234 %
            // 1000 = 234, 56) and 4505 gives "45,05".
            const int cents = static_cast<int>(random() % 500000);
            if (cents >= 100000)
                std::snprintf(buffer, sizeof buffer, "%d.%03d,%02d", cents / 100000, cents / 100 % 1000, cents % 100);
            else
                std::snprintf(buffer, sizeof buffer, "%d,%02d", cents / 100, cents % 100);
            cells[kAmount].emplace_back(buffer);
            // Notes cycle by row: empty, "bar bezahlt", then the third string.
            cells[kNotes].emplace_back(r % 3 == 0 ? "" : r % 3 == 1 ? "bar bezahlt" : "per \xDC" "berweisung");
        }
    }
};

// Built on the first call; SetUp calls it so the generation is never timed.
const Receipts& Data()
{
    static const Receipts data;
    return data;
}

CNewDialog* g_dialog = nullptr;
CNewListCtrl5* g_list = nullptr;
QTableView* g_listView = nullptr;
QTableView* g_table = nullptr;
QStandardItemModel* g_model = nullptr;

// Finds the Qt widget whose "receipts_hwnd" property holds the window's handle. Returns null if
// none matches or if the match is not a QTableView; callers use g_listView without checking.
QTableView* TableOf(CWnd* wnd)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("receipts_hwnd").toULongLong() == reinterpret_cast<quintptr>(wnd->m_hWnd))
            return qobject_cast<QTableView*>(w);
    return nullptr;
}

// repaint() paints synchronously, so each timed step includes painting its viewport.
void PaintList() { g_listView->viewport()->repaint(); }
void PaintTable() { g_table->viewport()->repaint(); }

// Clears first so repeated fills do not pile up rows; redraw stays off while the rows are added
// and is turned back on before the one paint.
void FillList()
{
    const Receipts& d = Data();
    g_list->SendMessage(WM_SETREDRAW, FALSE);
    g_list->DeleteAllItems();
    for (int r = 0; r < kRows; ++r) {
        // The second argument cycles 0 to 3 with the row.
        const int row = g_list->AddRow(d.cells[0][static_cast<size_t>(r)].c_str(), r % 4);
        for (int c = 1; c < kColumns; ++c)
            g_list->SetCellText(row, c, d.cells[c][static_cast<size_t>(r)].c_str());
    }
    g_list->SendMessage(WM_SETREDRAW, TRUE);
    PaintList();
}

// Mirrors FillList: updates are off while the model is emptied and refilled, then one paint.
void FillTable()
{
    const Receipts& d = Data();
    g_table->setUpdatesEnabled(false);
    g_model->removeRows(0, g_model->rowCount());
    for (int r = 0; r < kRows; ++r) {
        QList<QStandardItem*> row;
        row.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c)
            row.append(new QStandardItem(QString::fromLatin1(d.cells[c][static_cast<size_t>(r)].c_str())));
        g_model->appendRow(row);
    }
    g_table->setUpdatesEnabled(true);
    PaintTable();
}

// Sets the theme and list globals, then creates the dialog. Exits the process if the dialog or the
// list is missing.
void SetUp()
{
    ResetThemeTables();
    InitThemeColors(0x8A5A2B, 0);
    SetThemeValue(THEME_VALUE_LIST_STYLE, 1);
    SetThemeResourceId(3, static_cast<int>(kIcons16));
    SetThemeResourceId(8, static_cast<int>(kIcons32));
    g_ListFontSize = 100;
    g_ListRowPadding = 9;
    g_DateFormat = 0;
    Data();

    g_dialog = new CNewDialog(kDialog);
    if (!g_dialog->Create(kDialog)) {
        std::fprintf(stderr, "the list's dialog was not made\n");
        std::exit(1);
    }
    g_dialog->ShowWindow(SW_SHOW);
    // dynamic_cast yields null if the dialog's control is not a CNewListCtrl5.
    g_list = dynamic_cast<CNewListCtrl5*>(g_dialog->GetDlgItem(kListId));
    if (g_list == nullptr) {
        std::fprintf(stderr, "the skinner made no receipt list\n");
        std::exit(1);
    }
    g_list->SetColumnCount(kColumns);
    // Title, alignment, sort type and width in characters for each column; the titles also head
    // the peer model.
    const struct {
        const char* title;
        int format, sortType, chars;
    } columns[] = {{"Datum", LVCFMT_LEFT, LIST_SORT_DATE_UP, 10},      {"Nr", LVCFMT_RIGHT, LIST_SORT_INT_UP, 6},
                   {"Zahler", LVCFMT_LEFT, LIST_SORT_TEXT, 20},        {"Zweck", LVCFMT_LEFT, LIST_SORT_TEXT, 20},
                   {"Betrag", LVCFMT_RIGHT, LIST_SORT_INT_UP, 10},      {"Notiz", LVCFMT_LEFT, LIST_SORT_TEXT, 14}};
    std::vector<int> chars;
    for (int c = 0; c < kColumns; ++c) {
        g_list->SetColumn(c, columns[c].title, columns[c].format, columns[c].sortType);
        chars.push_back(columns[c].chars);
    }
    g_list->SetColumnWidthsInChars(3, chars.data());
    g_listView = TableOf(g_list);

    g_table = new QTableView;
    g_model = new QStandardItemModel(0, kColumns, g_table);
    for (int c = 0; c < kColumns; ++c)
        g_model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(columns[c].title));
    g_table->setModel(g_model);
    g_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    g_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g_table->verticalHeader()->hide();
    g_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Same row height, column widths and size as the list's view, so both views paint the same
    // area with the same number of rows.
    g_table->verticalHeader()->setDefaultSectionSize(g_listView->verticalHeader()->defaultSectionSize());
    for (int c = 0; c < kColumns; ++c)
        g_table->setColumnWidth(c, g_list->GetColumnWidth(c));
    g_table->setGeometry(0, 0, g_listView->width(), g_listView->height());
    g_table->show();
    // Only warns: the run goes on even though the views may paint nothing.
    if (!QTest::qWaitForWindowExposed(g_table) || !QTest::qWaitForWindowExposed(g_listView->window()))
        std::fprintf(stderr, "the views were not shown; the times paint nothing\n");
    // Both views are filled once here so the sort and scroll benchmarks have rows even when the
    // fill benchmarks are filtered out.
    FillList();
    FillTable();
}

void FillListBench(benchmark::State& state)
{
    for (auto _ : state)
        FillList();
}

void FillTableBench(benchmark::State& state)
{
    for (auto _ : state)
        FillTable();
}

// By date, then by amount: each sort starts from the other's order.
void SortListBench(benchmark::State& state)
{
    for (auto _ : state) {
        g_list->SortByColumn(kDate);
        PaintList();
        g_list->SortByColumn(kAmount);
        PaintList();
    }
}

void SortTableBench(benchmark::State& state)
{
    for (auto _ : state) {
        g_table->sortByColumn(kDate, Qt::AscendingOrder);
        PaintTable();
        g_table->sortByColumn(kAmount, Qt::AscendingOrder);
        PaintTable();
    }
}

void ScrollListBench(benchmark::State& state)
{
    // Alternates bottom and top, so each scroll moves the whole length; 200 iterations give 100 of
    // each.
    bool end = true;
    for (auto _ : state) {
        g_list->EnsureRowVisible(end ? kRows - 1 : 0, FALSE);
        PaintList();
        end = !end;
    }
}

void ScrollTableBench(benchmark::State& state)
{
    bool end = true;
    for (auto _ : state) {
        if (end)
            g_table->scrollToBottom();
        else
            g_table->scrollToTop();
        PaintTable();
        end = !end;
    }
}

// The list sorts by day of the year from the fill order; its rows are put back
// untimed. The peer sorts the parsed keys of the same order.
void DayOfYearListBench(benchmark::State& state)
{
    // Changes the sort types only for this benchmark and restores them after the loop, so
    // benchmarks that run later sort as before.
    g_list->SetColumnSortType(kDate, LIST_SORT_DAY_OF_YEAR);
    g_list->SetColumnSortType(kNumber, 13); // unsorted: the rows keep their order
    for (auto _ : state) {
        state.PauseTiming();
        // Each sort must start from fill order, so the rows are refilled with the timer paused.
        FillList();
        state.ResumeTiming();
        g_list->SortByColumn(kDate);
    }
    g_list->SetColumnSortType(kDate, LIST_SORT_DATE_UP);
    g_list->SetColumnSortType(kNumber, LIST_SORT_INT_UP);
}

void DayOfYearKeysBench(benchmark::State& state)
{
    struct Key {
        int month, day, row;
    };
    // Built outside the loop; each iteration copies it untimed, so only the sort is timed.
    std::vector<Key> fillOrder;
    fillOrder.reserve(kRows);
    for (int r = 0; r < kRows; ++r)
        fillOrder.push_back({Data().dayKeys[static_cast<size_t>(r)].first, Data().dayKeys[static_cast<size_t>(r)].second, r});
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Key> keys = fillOrder;
        state.ResumeTiming();
        // stable_sort keeps rows with the same month and day in fill order.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.month != b.month ? a.month < b.month : a.day < b.day; });
        benchmark::DoNotOptimize(keys.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform only if QT_QPA_PLATFORM is not already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // QApplication takes the locale from the environment; the numeric part is reset to C
    // afterwards.
    std::setlocale(LC_NUMERIC, "C");
    SetUp();

    // A scroll takes about a millisecond: those steps run many times per repetition.
    auto add = [](const char* name, void (*fn)(benchmark::State&)) {
        // Scroll steps repeat 200 times per repetition and every other step runs once.
        const bool scroll = std::string(name).find("Scroll") != std::string::npos;
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(scroll ? 200 : 1);
    };
    add("ReceiptList/Fill/List", FillListBench);
    add("ReceiptList/Fill/QTableView", FillTableBench);
    add("ReceiptList/SortByDateAndAmount/List", SortListBench);
    add("ReceiptList/SortByDateAndAmount/QTableView", SortTableBench);
    add("ReceiptList/ScrollToEnd/List", ScrollListBench);
    add("ReceiptList/ScrollToEnd/QTableView", ScrollTableBench);
    add("DayOfYearSort/List", DayOfYearListBench);
    add("DayOfYearSort/stable_sort", DayOfYearKeysBench);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios of the repetitions, ours / peer: min median max (goal)\n");
    // Sums the median times of the list and of the peer over the three steps; the summary ratio is
    // of those sums, not of the per-step ratios.
    double total[2] = {0, 0};
    for (const char* step : {"Fill", "SortByDateAndAmount", "ScrollToEnd"}) {
        const std::string base = std::string("ReceiptList/") + step;
        // min, median and max of the list/peer ratios, taken pair by pair in run order.
        const RatioSpread s = RepetitionRatios(reporter, base + "/List", base + "/QTableView");
        total[0] += reporter.Time(base + "/List");
        total[1] += reporter.Time(base + "/QTableView");
        std::printf("%-22s %6.3f %6.3f %6.3f  (<= 1.5: %s)\n", step, s.min, s.median, s.max, s.median <= 1.5 ? "met" : "missed");
    }
    if (total[1] > 0)
        std::printf("%-22s %20.3f  (<= 1.5: %s)\n", "all three (medians)", total[0] / total[1],
                    total[0] / total[1] <= 1.5 ? "met" : "missed");
    // The day-of-year summary uses a goal of 2 instead of 1.5.
    const RatioSpread d = RepetitionRatios(reporter, "DayOfYearSort/List", "DayOfYearSort/stable_sort");
    std::printf("%-22s %6.3f %6.3f %6.3f  (<= 2: %s)\n", "DayOfYearSort", d.min, d.median, d.max, d.median <= 2 ? "met" : "missed");
    g_dialog->DestroyWindow();
    delete g_dialog;
    // Deleting the table also deletes the model, which has the table as its parent.
    delete g_table;
    return 0;
}

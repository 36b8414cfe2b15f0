// Sorting of the report list: every column type, the tie rule, numbers beyond
// 64 bits, and a sort that stays a permutation whatever the comparison answers.
#include "ListTestSupport.h"

#include "foundation/DateValue.h"
#include "platform/core/System.h"

#include <algorithm>
#include <climits>
#include <random>
#include <set>

using namespace listtest;

namespace {

class ReportListSort : public ListTest {
protected:
    // Column 0 the key, column 1 the row's name r0, r1, ...; sorted by column 0.
    std::vector<std::string> SortedNames(int sortType, const std::vector<const char*>& keys)
    {
        std::vector<std::vector<const char*>> rows;
        // SortedNames takes the list's texts from m_names as c_str pointers, so every name must be
        // in place before any pointer is taken.
        m_names.clear();
        for (size_t i = 0; i < keys.size(); ++i)
            m_names.push_back("r" + std::to_string(i));
        // Pushing into m_names can reallocate it and move short strings held inline, which would
        // leave earlier c_str pointers dangling. All names are therefore pushed in the loop above
        // before this loop takes any pointer.
        for (size_t i = 0; i < keys.size(); ++i)
            rows.push_back({keys[i], m_names[i].c_str()});
        // Column 1 holds r0, r1, ... in the original row order. Reading it back after sorting by
        // column 0 gives the permutation the sort made.
        Fill({{"Wert", LVCFMT_LEFT, sortType}, {"Zeile", LVCFMT_LEFT, LIST_SORT_TEXT}}, rows);
        list->SortByColumn(0);
        return ColumnTexts(1);
    }

private:
    std::vector<std::string> m_names;
};

using Names = std::vector<std::string>;

TEST_F(ReportListSort, EveryColumnTypeOrdersItsCells)
{
    // type is the column's sort type code, keys are the cells of column 0 in row order, and order
    // is the expected sequence of row names after sorting by that column.
    struct Case {
        const char* name;
        int type;
        std::vector<const char*> keys;
        Names order;
    } cases[] = {
        {"integer ignores the separators", 1, {"1.234,56", "999", "12"}, {"r2", "r1", "r0"}},
        {"integer descending", 5, {"1.234,56", "999", "12"}, {"r0", "r1", "r2"}},
        {"integer beyond 64 bits is clamped", 1, {"99999999999999999999", "5", "-99999999999999999999"}, {"r2", "r1", "r0"}},
        {"clamped integers are equal, by row", 1, {"99999999999999999999", "9223372036854775807"}, {"r0", "r1"}},
        {"clamped integers descending, by row", 5, {"99999999999999999999", "9223372036854775807"}, {"r1", "r0"}},
        {"date ascending, equal dates by row", 2, {"03.05.2024", "01.01.2024", "03.05.2024"}, {"r1", "r0", "r2"}},
        {"date descending reverses equal dates", 6, {"03.05.2024", "01.01.2024", "03.05.2024"}, {"r2", "r0", "r1"}},
        {"an unreadable date sorts first", 2, {"15.06.2024", "kein Datum"}, {"r1", "r0"}},
        {"time ascending, the empty time first", 3, {"18:30", "9:05", "", "12:00"}, {"r2", "r1", "r3", "r0"}},
        {"time descending", 11, {"18:30", "9:05", "12:00", "9:05"}, {"r0", "r2", "r3", "r1"}},
        {"day of the year ignores the year", 4, {"24.12.2020", "01.03.2024", "05.03.1999"}, {"r1", "r2", "r0"}},
        {"trailing number ascending", 7, {"Titel 10", "Titel 9", "Abc 9"}, {"r2", "r1", "r0"}},
        {"trailing number descending, equal ones by bytes", 8, {"Titel 9", "Titel 10", "Abc 9"}, {"r1", "r2", "r0"}},
        {"text reads umlauts as two letters", 0, {"Af", "\xC4pfel", "Ad"}, {"r2", "r1", "r0"}},
        {"text ignores case", 0, {"beta", "Alpha", "\xD6l", "Ode"}, {"r1", "r0", "r3", "r2"}},
        {"date and time ascending, empty cells last",
         9,
         {"", "24.12.2024 18:30", "24.12.2024 09:00", "", "01.01.2024 12:00"},
         {"r4", "r2", "r1", "r0", "r3"}},
        {"date and time descending, empty cells first",
         10,
         {"", "24.12.2024 18:30", "24.12.2024 09:00", "", "01.01.2024 12:00"},
         {"r0", "r3", "r1", "r2", "r4"}},
        {"a date without its time equals every other cell", 9, {"24.12.2024", "01.01.2024 12:00"}, {"r0", "r1"}},
        {"a type above 11 keeps the order", 12, {"b", "a", "c"}, {"r0", "r1", "r2"}},
    };
    // Example for the first case: with the separators dropped, "1.234,56" reads as 123456, above
    // 999 and 12, so ascending gives r2, r1, r0. In the clamped cases both keys become LLONG_MAX,
    // so only the row decides: r0 before r1 ascending, r1 before r0 descending.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortedNames(c.type, c.keys), c.order);
    }
}

TEST_F(ReportListSort, TheComparisonBreaksTiesByRowAndLetsTwoEmptyDateTimesBeEqual)
{
    Fill({{"Datum", LVCFMT_LEFT, 2}}, {{"03.05.2024"}, {"03.05.2024"}, {""}, {""}});
    // CompareItems takes the list itself as its lParam, the way a list-view sort callback gets its
    // context, and compares rows a and b by index.
    const LPARAM self = reinterpret_cast<LPARAM>(list);
    struct Case {
        const char* name;
        int type;
        int a, b, result;
    } cases[] = {
        {"ascending: the lower row first", 2, 0, 1, -1},
        {"ascending, the other way", 2, 1, 0, 1},
        {"ascending: a row equals itself", 2, 1, 1, 0},
        {"descending: the higher row first", 6, 0, 1, 1},
        {"descending, the other way", 6, 1, 0, -1},
        {"two empty date-times, ascending", 9, 2, 3, 0},
        {"two empty date-times, the other way", 9, 3, 2, 0},
        {"two empty date-times, descending", 10, 2, 3, 0},
        {"an empty date-time after a full one", 9, 2, 0, 1},
        {"an empty date-time before a full one, descending", 10, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same four rows serve every case, and only the column's sort type changes between
        // cases. Rows 0 and 1 hold equal dates and rows 2 and 3 are empty, so every answer here
        // comes from the tie rule or from the empty-cell rule.
        list->SetColumnSortType(0, c.type);
        EXPECT_EQ(CNewListCtrl2::CompareItems(c.a, c.b, self), c.result);
    }
}

TEST(ReportListNumbers, ReadsAsAtolButClampsToSixtyFourBits)
{
    struct Case {
        const char* text;
        long long value;
    } cases[] = {
        {"123456", 123456},   {"  -42abc", -42}, {"+7", 7}, {"abc", 0}, {"", 0},
        {"9223372036854775807", LLONG_MAX},       {"9223372036854775808", LLONG_MAX},
        {"99999999999999999999999", LLONG_MAX},   {"-9223372036854775808", LLONG_MIN},
        {"-99999999999999999999999", LLONG_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The reader skips leading blanks, takes one sign and stops at the first non-digit, as "
        // -42abc" gives -42. It saturates instead of wrapping: "9223372036854775808" is one above
        // LLONG_MAX and reads as LLONG_MAX, while "-9223372036854775808" is exactly LLONG_MIN.
        EXPECT_EQ(ReadClampedNumber(c.text), c.value);
    }
    // A null pointer reads as 0, like the empty string.
    EXPECT_EQ(ReadClampedNumber(nullptr), 0);
}

// A comparison that answers at random asks only about rows of the list and the
// sort still yields every row once.
TEST(ReportListStableOrder, AnyComparisonGivesAPermutationWithinTheRows)
{
    // A fixed seed makes the random comparison answers the same on every run.
    std::mt19937 random(4711);
    // Sizes 0 and 1 check that the sort also copes with nothing to compare.
    for (int n : {0, 1, 2, 3, 7, 16, 33, 100}) {
        SCOPED_TRACE(n);
        bool outside = false;
        std::vector<int> order = StableRowOrder(n, [&](int a, int b) {
            // Records any index handed to the comparison that lies outside 0 to n-1.
            outside = outside || a < 0 || b < 0 || a >= n || b >= n;
            // Answers -1, 0 or 1 at random, so the comparison is neither consistent nor
            // transitive.
            return static_cast<int>(random() % 3) - 1;
        });
        EXPECT_FALSE(outside);
        // Once sorted, the order must equal 0 to n-1 exactly. That proves each row appears once,
        // with none lost or duplicated.
        std::sort(order.begin(), order.end());
        std::vector<int> all(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            all[static_cast<size_t>(i)] = i;
        EXPECT_EQ(order, all);
    }
    // A consistent comparison gives the stable order.
    const std::vector<int> keys = {3, 1, 3, 2, 1};
    // With keys 3,1,3,2,1, the key 1 rows are 1 and 4, kept in row order, then row 3 with key 2,
    // then rows 0 and 2 with key 3. That gives 1,4,3,0,2.
    EXPECT_EQ(StableRowOrder(5, [&](int a, int b) { return keys[static_cast<size_t>(a)] - keys[static_cast<size_t>(b)]; }),
              (std::vector<int>{1, 4, 3, 0, 2}));
}

// Long random columns of the one-number types against the documented rule
// worked out here with the general date parsers: the number of each cell (markup
// stripped), equal numbers by row, the descending types the other way round.
TEST_F(ReportListSort, NumberTypesOnLongRandomColumnsFollowTheRuleWithTheGeneralParsers)
{
    // Pins today's date to 29 February 2024, so any parse that depends on the current date gives
    // the same result on every run.
    Platform::SetLocalTimeOverride([] {
        SYSTEMTIME st;
        st.wYear = 2024;
        st.wMonth = 2;
        st.wDay = 29;
        return st;
    });
    // The pool mixes valid dates, impossible dates, other layouts, blanks, plain numbers and
    // numbers too big for 64 bits, so each parser meets cells it cannot read.
    const char* const pool[] = {"24.12.2024", "29.02.2023", "29.02.2024", "31.04.2024", "00.01.2024", "01.13.2024",
                                "01.01.0000", "01.01.0049", "01.01.0150", "01.01.0190", "05.05.2101", "2024-03-01",
                                "0000-03-01", "24-12-2024", "12/24/2024", "24.12.24", "1.2.2024", "01.12 - 31.01.2025",
                                "", " ", "kein Datum", "1.234,56", "-17", "99999999999999999999", "007", "12",
                                "-99999999999999999999", "24.12.2024 18:30"};
    // The three empty entries make a plain cell about a third of all draws.
    const char* const markup[] = {"", "", "", "<b>", "<red>", "<b><green>", "<group>", "<line>", "<x>"};
    std::mt19937 random(31);
    for (int format : {0, 3, 5}) {
        for (int type : {LIST_SORT_INT_UP, LIST_SORT_INT_DOWN, LIST_SORT_DATE_UP, LIST_SORT_DATE_DOWN, LIST_SORT_DAY_OF_YEAR}) {
            SCOPED_TRACE("format " + std::to_string(format) + " type " + std::to_string(type));
            // The global date format is set before the fill, so the model's parsers below and the
            // list's sort read under the same format.
            g_DateFormat = format;
            std::vector<std::string> cells, names;
            std::vector<std::vector<const char*>> rows;
            for (int i = 0; i < 600; ++i) {
                cells.push_back(std::string(markup[random() % std::size(markup)]) + pool[random() % std::size(pool)]);
                names.push_back("r" + std::to_string(i));
            }
            for (size_t i = 0; i < cells.size(); ++i)
                rows.push_back({cells[i].c_str(), names[i].c_str()});
            Fill({{"Wert", LVCFMT_LEFT, type}, {"Zeile", LVCFMT_LEFT, LIST_SORT_TEXT}}, rows);
            std::vector<long long> numbers;
            for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
                // The model takes each cell's text as GetCellText returns it, rather than the raw
                // string with its markup.
                const CString text = list->GetCellText(r, 0);
                CDateValue date;
                if (type == LIST_SORT_INT_UP || type == LIST_SORT_INT_DOWN) {
                    CString digits = text;
                    digits.Remove(',');
                    digits.Remove('.');
                    // Integer rule: drop the dots and commas, then read with clamping. "1.234,56"
                    // becomes 123456.
                    numbers.push_back(ReadClampedNumber(digits));
                } else if (type == LIST_SORT_DAY_OF_YEAR) {
                    date.Parse(text);
                    // Day-of-year rule: month times 100 plus day, so 24.12.2024 gives 1224
                    // whatever the year.
                    numbers.push_back(static_cast<long long>(static_cast<signed char>(date.GetMonth())) * 100 + date.Day());
                } else {
                    date.ParseOtherFormat(text);
                    // The date types compare by ToNumber of the date read with ParseOtherFormat,
                    // taken as unsigned.
                    numbers.push_back(static_cast<unsigned>(date.ToNumber()));
                }
            }
            std::vector<int> order(cells.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = static_cast<int>(i);
            const bool down = type == LIST_SORT_INT_DOWN || type == LIST_SORT_DATE_DOWN;
            // The model's comparison orders by number, reversed for the descending types. Equal
            // numbers go by row index, the higher row first when descending, as CompareItems does.
            // Because the row index breaks every tie, the expected order is unique.
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                const long long x = numbers[static_cast<size_t>(a)], y = numbers[static_cast<size_t>(b)];
                if (x != y)
                    return down ? x > y : x < y;
                return down ? a > b : a < b;
            });
            Names expected;
            for (int r : order)
                expected.push_back(names[static_cast<size_t>(r)]);
            list->SortByColumn(0);
            EXPECT_EQ(ColumnTexts(1), expected);
        }
    }
    // Restores the global date format and removes the fixed date, so later tests see the defaults.
    g_DateFormat = 0;
    Platform::SetLocalTimeOverride({});
}

// A list that writes down the cells its sort reads, by either way of reading.
class ProbeList : public CNewListCtrl5 {
public:
    // Each cell read during a sort, whether one cell at a time or by visiting a column, as row and
    // column.
    std::vector<std::pair<int, int>> readCells; // row, column
    CString GetCellText(int row, int column) override
    {
        readCells.emplace_back(row, column);
        return CNewListCtrl5::GetCellText(row, column);
    }
    void VisitColumnCellTexts(int column, const CellTextVisitor& visit) override
    {
        // Wraps the caller's visitor so each visited cell is recorded before it is passed on.
        CNewListCtrl5::VisitColumnCellTexts(column, [&](int row, const CString& text) {
            readCells.emplace_back(row, column);
            visit(row, text);
        });
    }
};

TEST_F(ReportListSort, RandomColumnsOfEveryTypeSortIntoAPermutationOfTheirRows)
{
    ProbeList probe;
    // The probe is a second list, created as a child of the fixture's dialog with its own control
    // id.
    ASSERT_TRUE(probe.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200), &dlg, 31990));
    const char* pool[] = {"",           "24.12.2024 18:30", "24.12.2024", "01.01.2024 09:00", "x y", "12:00",
                          "1.234,56",   "-5",               "Titel 9",    "Titel 10",         "\xC4pfel", "31.02.2024",
                          "99999999999999999999", "29.02.2024 25:99", " ", "0"};
    std::mt19937 random(2024);
    // Types 0 to 12 include 12, which the type table above shows keeps the existing order.
    for (int type = 0; type <= 12; ++type) {
        SCOPED_TRACE(type);
        probe.DeleteAllItems();
        probe.SetColumnCount(2);
        probe.SetColumn(0, "Wert", LVCFMT_LEFT, type);
        const int n = 40;
        for (int i = 0; i < n; ++i) {
            const int row = probe.AddRow(pool[random() % std::size(pool)], -1);
            // Column 1 holds the row's original index, so distinct texts after the sort show no
            // row was lost or duplicated.
            probe.SetCellText(row, 1, std::to_string(i).c_str());
        }
        probe.readCells.clear();
        probe.SortByColumn(0);
        // Every row of the sorted column was read, and nothing outside the list.
        std::set<int> rowsRead;
        // Every read must fall within the list's rows and in the sorted column only.
        for (const auto& [row, column] : probe.readCells) {
            EXPECT_TRUE(row >= 0 && row < n) << "row " << row;
            EXPECT_EQ(column, 0);
            rowsRead.insert(row);
        }
        // Every row was read at least once.
        EXPECT_EQ(static_cast<int>(rowsRead.size()), n);
        std::set<std::string> names;
        for (int r = 0; r < probe.GetItemCount(); ++r)
            names.insert(probe.GetItemText(r, 1).GetString());
        EXPECT_EQ(probe.GetItemCount(), n);
        EXPECT_EQ(static_cast<int>(names.size()), n);
    }
    probe.DestroyWindow();
}

// Dates handed in by a caller that has them give the order the list's own sort
// reads from the cells, under every date format and both directions, reading
// no cell; a count other than the rows' or a column that is no date column
// is sorted by its cells.
TEST_F(ReportListSort, DatesHandedInOrderAsTheCellsWithoutReadingThem)
{
    ProbeList probe;
    ASSERT_TRUE(probe.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200), &dlg, 31991));
    std::mt19937 random(1217);
    // About one date in ten is empty. Days stop at 28, so every month accepts them, and the five
    // years make equal dates common.
    std::vector<CDateValue> dates;
    for (int i = 0; i < 500; ++i) {
        // Few distinct dates, so that many are equal; some empty.
        if (random() % 10 == 0)
            dates.emplace_back();
        else
            dates.emplace_back(1 + static_cast<int>(random() % 28), 1 + static_cast<int>(random() % 12),
                               1990 + static_cast<int>(random() % 5));
    }
    // Refills from the same dates in the same order, so both sorts start from the same unsorted
    // rows.
    const auto fill = [&](int type) {
        probe.DeleteAllItems();
        probe.SetColumnCount(2);
        probe.SetColumn(0, "Datum", LVCFMT_LEFT, type);
        for (size_t i = 0; i < dates.size(); ++i) {
            const int row = probe.AddRow(dates[i].Format(), -1);
            probe.SetCellText(row, 1, std::to_string(i).c_str());
        }
    };
    const auto names = [&] {
        std::vector<std::string> column;
        for (int r = 0; r < probe.GetItemCount(); ++r)
            column.push_back(probe.GetItemText(r, 1).GetString());
        return column;
    };
    // The date numbers in row order, one per row, as SortByDates receives them.
    const auto numbers = [&] {
        std::vector<uint32_t> n;
        for (const CDateValue& d : dates)
            n.push_back(static_cast<uint32_t>(d.ToNumber()));
        return n;
    };
    for (int format : {0, 3, 5}) {
        g_DateFormat = format;
        for (int type : {LIST_SORT_DATE_UP, LIST_SORT_DATE_DOWN}) {
            SCOPED_TRACE("format " + std::to_string(format) + " type " + std::to_string(type));
            fill(type);
            probe.SortByColumn(0);
            const std::vector<std::string> byCells = names();
            fill(type);
            probe.readCells.clear();
            // readCells is cleared just before this call, so it shows whether SortByDates read any
            // cell.
            probe.SortByDates(0, numbers());
            EXPECT_EQ(names(), byCells);
            EXPECT_TRUE(probe.readCells.empty()) << probe.readCells.size() << " cells read";
            // The handed-in sort still records column 0 as the sort column.
            EXPECT_EQ(probe.GetSortColumn(), 0);
        }
    }
    g_DateFormat = 0;
    // One number short: the cells decide.
    fill(LIST_SORT_DATE_UP);
    probe.SortByColumn(0);
    const std::vector<std::string> byCells = names();
    fill(LIST_SORT_DATE_UP);
    std::vector<uint32_t> fewer = numbers();
    fewer.pop_back();
    // Reversing the short list means any use of these numbers would show as an order different
    // from the cell sort.
    std::reverse(fewer.begin(), fewer.end());
    probe.SortByDates(0, std::move(fewer));
    EXPECT_EQ(names(), byCells);
    // A text column sorts by its texts, whatever numbers come.
    fill(LIST_SORT_TEXT);
    probe.SortByColumn(0);
    const std::vector<std::string> byText = names();
    fill(LIST_SORT_TEXT);
    probe.readCells.clear();
    // Every number equal: if the numbers were used on a text column, ties would decide the order.
    // The cells being read shows the column was sorted by its texts.
    probe.SortByDates(0, std::vector<uint32_t>(dates.size(), 7));
    EXPECT_EQ(names(), byText);
    EXPECT_FALSE(probe.readCells.empty());
    probe.DestroyWindow();
}

} // namespace

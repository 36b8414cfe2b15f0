// The report list's columns, widths, strip, keys, messages, cell markup and sums.
#include "ListTestSupport.h"

#include <climits>

using namespace listtest;

namespace {

// Uses the ListTest fixture's dialog, list, strip and driver. Fill takes column specs of title,
// format and sort type, plus the rows.
class ReportListBehaviour : public ListTest {};

// Collects every column's current width in order, so a whole case can be compared in one check.
std::vector<int> Widths(CListCtrl* list)
{
    std::vector<int> widths;
    for (int c = 0; c < list->GetColumnCount(); ++c)
        widths.push_back(list->GetColumnWidth(c));
    return widths;
}

TEST_F(ReportListBehaviour, ColumnsFitTheWidthByFactorOrByTheStretchColumn)
{
    Fill({{"A", LVCFMT_LEFT, 0}, {"B", LVCFMT_LEFT, 0}, {"C", LVCFMT_LEFT, 0}}, {{"x", "y", "z"}});
    // The average digit width, a string of four zeros divided by four, is the unit
    // SetColumnWidthsInChars counts in.
    const int w = list->GetStringWidth("0000") / 4;
    const int counts[] = {10, 20, 5};
    // Desired width is characters times w plus padding: 30 for column 0 and 14 for the others.
    // With w = 7, column 0 wants 7 * 10 + 30 = 100.
    const int desired[] = {w * 10 + 30, w * 20 + 14, w * 5 + 14};
    const int sum = desired[0] + desired[1] + desired[2];
    // FitColumns keeps room for a vertical scroll bar. The fitting cases add the bar so the width
    // shared out is exactly sum * 2, sum + 50 or sum + 100.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // stretch names the column that takes all spare width, or -1 for none. Without one, each
    // desired width is scaled by width / sum and truncated, so a factor of 2 doubles all three.
    // With one, it gains the spare width less 2: 100 spare gives 98. Below the sum, every column
    // keeps its desired width.
    struct Case {
        const char* name;
        int stretch;
        int width;
        std::vector<int> widths;
    } cases[] = {
        {"no stretch column: every column by the same factor", -1, sum * 2 + bar,
         {static_cast<int>(desired[0] * (static_cast<double>(sum * 2) / sum)),
          static_cast<int>(desired[1] * (static_cast<double>(sum * 2) / sum)),
          static_cast<int>(desired[2] * (static_cast<double>(sum * 2) / sum))}},
        {"uneven factor keeps the integer part", -1, sum + 50 + bar,
         {static_cast<int>(desired[0] * (static_cast<double>(sum + 50) / sum)),
          static_cast<int>(desired[1] * (static_cast<double>(sum + 50) / sum)),
          static_cast<int>(desired[2] * (static_cast<double>(sum + 50) / sum))}},
        {"the stretch column takes the spare width less 2", 1, sum + 100 + bar,
         {desired[0], desired[1] + 98, desired[2]}},
        {"too narrow: the desired widths", 1, sum - 10, {desired[0], desired[1], desired[2]}},
        {"too narrow without stretch", -1, sum / 2, {desired[0], desired[1], desired[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the character counts recomputes the desired widths, which are checked before
        // each fit.
        list->SetColumnWidthsInChars(c.stretch, counts);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list->GetDesiredWidth(i), desired[i]);
        list->FitColumns(c.width, 100);
        EXPECT_EQ(Widths(list), c.widths);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(strip->GetColumnWidth(i), c.widths[static_cast<size_t>(i)]);
        EXPECT_EQ(strip->GetOffset(), 0);
    }
    // A width of 0 changes nothing.
    const std::vector<int> before = Widths(list);
    list->FitColumns(0, 100);
    EXPECT_EQ(Widths(list), before);
}

TEST_F(ReportListBehaviour, ColumnCountAndFormatsReachTheStrip)
{
    // A title set before Fill must be gone afterwards, because a new column count empties the
    // strip's titles.
    strip->SetTitle(0, "alt", FALSE);
    Fill({{"Nr", LVCFMT_RIGHT, 1}, {"Text", LVCFMT_LEFT, 0}, {"Mitte", LVCFMT_CENTER, 0}}, {});
    EXPECT_EQ(list->GetColumnCount(), 3);
    EXPECT_EQ(strip->GetColumnCount(), 3);
    EXPECT_STREQ(strip->GetTitle(0).GetString(), ""); // emptied by the new count
    struct Case {
        int column;
        int alignment;
    } cases[] = {{0, 2}, {1, 0}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(strip->GetAlignment(c.column), c.alignment);
    }
    // A later format change on the list also reaches the strip.
    list->SetColumnFormat(1, LVCFMT_RIGHT);
    EXPECT_EQ(strip->GetAlignment(1), 2);
    EXPECT_STREQ(list->GetColumnTitle(2).GetString(), "Mitte");
    EXPECT_EQ(list->GetColumnSortType(0), 1);
    strip->SetTitle(1, "<b>Summe", TRUE);
    EXPECT_STREQ(strip->GetTitle(1).GetString(), "<b>Summe");

    // The strip below the list, as wide as it.
    strip->AlignToList(list);
    CRect listRect, stripRect;
    list->GetWindowRect(&listRect);
    strip->GetWindowRect(&stripRect);
    EXPECT_EQ(stripRect.left, listRect.left);
    EXPECT_EQ(stripRect.top, listRect.bottom);
    EXPECT_EQ(stripRect.Width(), listRect.Width());

    // More columns than the strip has slots: the list gets them, the strip keeps 100.
    list->SetColumnCount(130);
    EXPECT_EQ(list->GetColumnCount(), 130);
    EXPECT_EQ(strip->GetColumnCount(), CColumnWnd::kMaxColumns);
    // Column 120 lies past the strip's slots, so only the list takes the change. The strip reports
    // neutral values there: alignment 0, empty title, width 0.
    list->SetColumn(120, "Weit", LVCFMT_RIGHT, 0);
    list->SetColumnFormat(125, LVCFMT_CENTER);
    EXPECT_EQ(strip->GetAlignment(120), 0);
    EXPECT_STREQ(strip->GetTitle(120).GetString(), "");
    list->SetColumnWidthsInChars(-1, std::vector<int>(130, 2).data());
    list->FitColumns(500, 100);
    EXPECT_EQ(strip->GetColumnWidth(120), 0);
    // Drawing the strip while the list has more columns than slots is part of the check.
    strip->Redraw();
    // Shrinking the list back below the slot limit brings the strip's count back in step.
    list->SetColumnCount(2);
    EXPECT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(strip->GetColumnCount(), 2);
}

TEST_F(ReportListBehaviour, BoundKeysBecomeCommandsForTheParent)
{
    Fill({{"A", LVCFMT_LEFT, 0}}, {{"eins"}, {"zwei"}});
    struct Case {
        const char* name;
        UINT vk;
        unsigned modifiers;
        // deleteCommand is the list's Delete command for the case. commands is what the parent
        // dialog must receive after the key.
        int deleteCommand;
        std::vector<UINT> commands;
    } cases[] = {
        {"Delete", VK_DELETE, Platform::kNoModifier, 31911, {31911}},
        {"Delete without its command takes the binding", VK_DELETE, Platform::kNoModifier, 0, {31925}},
        {"Enter", VK_RETURN, Platform::kNoModifier, 31911, {31912}},
        {"Ctrl+Insert copies", VK_INSERT, Platform::kControl, 31911, {31913}},
        {"Ctrl+C copies", 'C', Platform::kControl, 31911, {31913}},
        {"Shift+Insert pastes", VK_INSERT, Platform::kShift, 31911, {31914}},
        {"Ctrl+V pastes", 'V', Platform::kControl, 31911, {31914}},
        {"a bound letter", 'B', Platform::kNoModifier, 31911, {31926}},
        {"an unbound letter", 'N', Platform::kNoModifier, 31911, {}},
        {"Ctrl with another key is the control's", 'A', Platform::kControl, 31911, {}},
    };
    // Delete uses m_deleteCommand and falls back to its binding only when that is 0. Enter, copy
    // and paste use their own commands. Plain letters go through m_keyBindings, and an unbound key
    // or Ctrl+A reaches the parent as nothing.
    list->m_enterCommand = 31912;
    list->m_copyCommand = 31913;
    list->m_pasteCommand = 31914;
    list->m_keyBindings.SetAt(VK_DELETE, 31925);
    list->m_keyBindings.SetAt('B', 31926);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->m_deleteCommand = c.deleteCommand;
        dlg.commands.clear();
        // WaitUntilIdle lets the posted command arrive before the record is compared.
        ASSERT_TRUE(driver.Key(list, c.vk, c.modifiers));
        driver.WaitUntilIdle();
        EXPECT_EQ(dlg.commands, c.commands);
    }
}

TEST_F(ReportListBehaviour, StateChangesArePostedAsSelectionAndStateMessages)
{
    Fill({{"A", LVCFMT_LEFT, 0}}, {{"eins"}, {"zwei"}, {"drei"}});
    // Flushes the messages caused by Fill before the first case clears the record.
    driver.WaitUntilIdle();
    using P = ListDialog::Posted;
    const UINT sel = WM_LIST_SELECTION_CHANGED, state = WM_LIST_ITEM_STATE_CHANGED;
    const auto id = static_cast<LPARAM>(IDC_LIST);
    // A selection change posts the row, or -1 on deselect. Any state change also posts the row in
    // a state message, and both carry the control id in lParam. Setting a state that is already
    // set posts nothing.
    struct Case {
        const char* name;
        int row;
        UINT value, mask;
        std::vector<P> posted;
    } cases[] = {
        {"selected", 1, LVIS_SELECTED, LVIS_SELECTED, {{sel, 1, id}, {state, 1, id}}},
        {"deselected", 1, 0, LVIS_SELECTED, {{sel, static_cast<WPARAM>(-1), id}, {state, 1, id}}},
        {"another state only", 2, LVIS_CUT, LVIS_CUT, {{state, 2, id}}},
        {"no change, no message", 2, LVIS_CUT, LVIS_CUT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.posted.clear();
        list->SetItemState(c.row, c.value, c.mask);
        driver.WaitUntilIdle();
        EXPECT_EQ(dlg.posted, c.posted);
    }
}

TEST_F(ReportListBehaviour, CellTextLosesItsMarkupInTheReadersOrder)
{
    // Leading tags are removed in a fixed order, ignoring case: b, strike, tab, icon, one color,
    // then group or subgroup. A tag out of that order stays as text, so after a color or tab, <b>
    // remains, and a second color remains too. Percent and line cells read as empty. Tags after
    // the text are kept.
    struct Case {
        const char* stored;
        const char* text;
    } cases[] = {
        {"<b><red>Miete", "Miete"},
        {"<red><b>Miete", "<b>Miete"},
        {"<B><Strike><TAB><icon><GREEN><subgroup>Unter", "Unter"},
        {"<tab><b>Fett", "<b>Fett"},
        {"<gray><blue>Zwei Farben", "<blue>Zwei Farben"},
        {"<group>Januar", "Januar"},
        {"<b><group>Januar", "Januar"},
        {"<proz>150", ""},
        {"<b><proz>-20", ""},
        {"<line>", ""},
        {"Text<b>", "Text<b>"},
        {"", ""},
    };
    Fill({{"A", LVCFMT_LEFT, 0}}, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const int row = list->AddRow(c.stored, -1);
        EXPECT_STREQ(list->GetCellText(row, 0).GetString(), c.text);
    }
    // A long cell is read cut to 1023 characters.
    const int row = list->AddRow(std::string(1500, 'x').c_str(), -1);
    EXPECT_EQ(list->GetCellText(row, 0).GetLength(), 1023);

    // Group, subgroup and line rows never widen a column.
    struct Width {
        const char* stored;
        bool one;
    } widths[] = {{"<group>Januar", true}, {"<subgroup>Woche", true}, {"<line>", true}, {"Januar", false}};
    for (const Width& w : widths) {
        SCOPED_TRACE(w.stored);
        const int r = list->AddRow(w.stored, -1);
        // Group, subgroup and line rows measure exactly 1, so they never decide a column's width;
        // a plain cell measures wider.
        EXPECT_EQ(list->GetCellTextWidth(r, 0) == 1, w.one);
    }
}

TEST_F(ReportListBehaviour, SumColumnAddsCentsInSixtyFourBitsAndClamps)
{
    // Separators are skipped and the digits are read as cents: 1.234,56 adds 123456, <b>5 adds 5
    // and -0,50 takes 50 away. Percent cells and plain text add nothing. An empty selected means
    // every row counts.
    struct Case {
        const char* name;
        std::vector<const char*> cells;
        std::vector<int> selected; // empty: all rows
        long long sum;
    } cases[] = {
        {"amounts add up in cents", {"1.234,56", "10,00", "<b>5", "<proz>40", "abc", "-0,50"}, {}, 123456 + 1000 + 5 - 50},
        {"only the selected rows", {"1.234,56", "10,00", "<b>5"}, {0, 2}, 123461},
        {"a sum above the int range is kept", {"2.000.000.000,00", "2.000.000.000,00"}, {}, 400000000000LL},
        {"a seven-digit total", {"1.234.567,89"}, {}, 123456789},
        {"a cell beyond 64 bits", {"99999999999999999999", "1"}, {}, LLONG_MAX},
        {"a negative sum below the range", {"-99999999999999999999", "-99999999999999999999"}, {}, LLONG_MIN},
        {"beyond and back", {"99999999999999999999", "-99999999999999999999"}, {}, -1},
        // Clamped once at the end, not while adding: the later cells still count.
        {"opposite huge cells", {"99999999999999999999", "1", "-99999999999999999999"}, {}, 0},
        {"two at the top, one back", {"9223372036854775807", "9223372036854775807", "-9223372036854775808"}, {}, LLONG_MAX - 1},
        {"two at the bottom, one back", {"-99999999999999999999", "-99999999999999999999", "99999999999999999999", "5"}, {}, LLONG_MIN + 4},
        {"many max cells", std::vector<const char*>(50, "9223372036854775807"), {}, LLONG_MAX},
        {"many max cells and one min cell fewer", {}, {}, 0},
    };
    // 41 max cells, then 40 min cells: each pair gives -1, the one left over the max.
    Case& balanced = cases[std::size(cases) - 1];
    // This case needs 81 cells, so they are appended here. The running total passes LLONG_MAX at
    // the second max cell and stays above it until the end. Each cell is clamped to 64 bits, so
    // each max and min pair adds -1, and only a total kept wider while adding can give LLONG_MAX -
    // 40.
    for (int i = 0; i < 41; ++i)
        balanced.cells.push_back("9223372036854775807");
    for (int i = 0; i < 40; ++i)
        balanced.cells.push_back("-9223372036854775808");
    balanced.sum = LLONG_MAX - 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<const char*>> rows;
        for (const char* cell : c.cells)
            rows.push_back({"x", cell});
        // Column 1 is the right-aligned amount column; column 0 only fills each row.
        Fill({{"A", LVCFMT_LEFT, 0}, {"Betrag", LVCFMT_RIGHT, 1}}, rows);
        for (int r : c.selected)
            list->SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        // The second argument limits the sum to selected rows.
        EXPECT_EQ(list->SumColumn(1, !c.selected.empty()), c.sum);
    }
    // A column past the last one, or -1, sums to 0.
    EXPECT_EQ(list->SumColumn(2, FALSE), 0);
    EXPECT_EQ(list->SumColumn(-1, FALSE), 0);
}

TEST_F(ReportListBehaviour, RowsAndSelectionHelpers)
{
    Fill({{"A", LVCFMT_LEFT, 0}, {"B", LVCFMT_LEFT, 0}}, {{"eins"}, {"zwei"}, {"drei"}, {"vier"}});
    // FindRowByData returns the row holding that item data, or -1 when none does.
    list->SetItemData(2, 77);
    EXPECT_EQ(list->FindRowByData(77), 2);
    EXPECT_EQ(list->FindRowByData(78), -1);
    list->SetCell(1, 1, "Bild", 3);
    EXPECT_EQ(list->GetCellImage(1, 1), 3);
    list->SetRowImage(0, 2);
    EXPECT_EQ(list->GetItemImage(0), 2);
    // A row past the end reads image -1.
    EXPECT_EQ(list->GetCellImage(9, 0), -1);

    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetNextSelected(nullptr), 1);
    // Given a position, GetNextSelected searches after *position and writes the found row back, or
    // -1 at the end. With nullptr it returns the first selected row.
    int position = -1;
    EXPECT_EQ(list->GetNextSelected(&position), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(list->GetNextSelected(&position), 3);
    EXPECT_EQ(list->GetNextSelected(&position), -1);
    EXPECT_EQ(position, -1);
    position = 4; // at the row count: kept
    EXPECT_EQ(list->GetNextSelected(&position), -1);
    EXPECT_EQ(position, 4);

    // SelectOnlyRow leaves that row as the only selected one and gives it focus. A row out of
    // range changes nothing.
    list->SelectOnlyRow(2);
    EXPECT_EQ(list->GetSelectedCount(), 1u);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 2);
    list->SelectOnlyRow(9); // no such row: nothing changes
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
}

} // namespace

namespace {

TEST_F(ReportListBehaviour, TheSkinnerMakesTheListsAndBindsTheStripBelowTheList)
{
    // The fixture's dialog: an owner-drawn list with full-row selection and its
    // strip moved directly below it, caption gone.
    EXPECT_TRUE(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(list->GetStyle() & LVS_SHOWSELALWAYS);
    EXPECT_EQ(strip->GetList(), list);
    CRect listRect, stripRect;
    list->GetWindowRect(&listRect);
    strip->GetWindowRect(&stripRect);
    EXPECT_EQ(stripRect.top, listRect.bottom);
    EXPECT_EQ(stripRect.left, listRect.left);
    EXPECT_EQ(stripRect.Width(), listRect.Width());
    CString caption;
    strip->GetWindowText(caption);
    EXPECT_STREQ(caption.GetString(), "");
    // The strip's background and text colors come from theme colors 36 and 38.
    EXPECT_EQ(strip->GetBackgroundColor(), GetThemeColor(36));
    EXPECT_EQ(strip->GetTextColor(), GetThemeColor(38));

    // Theme setting 1 at 0: the plain markup list.
    SetThemeValue(THEME_VALUE_LIST_STYLE, 0);
    ListDialog classic;
    // With list style 0 the dialog gets a CNewListCtrl3 that is not a CNewListCtrl5. The style is
    // set back to 1 afterwards.
    ASSERT_TRUE(classic.Create(IDD_LIST_PROBE));
    CWnd* made = classic.GetDlgItem(IDC_LIST);
    EXPECT_NE(dynamic_cast<CNewListCtrl3*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<CNewListCtrl5*>(made), nullptr);
    classic.DestroyWindow();
    SetThemeValue(THEME_VALUE_LIST_STYLE, 1);
}

// The strip forgets a list that goes first, and a list forgets a strip that goes first.
TEST_F(ReportListBehaviour, ListAndStripForgetEachOtherWhenOneGoes)
{
    CColumnWnd loose;
    ASSERT_TRUE(loose.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 100, 20), &dlg, 31991));
    // A list has one strip and a strip one list. Binding the list to the loose strip unlinks the
    // fixture's strip.
    list->SetColumnStrip(&loose);
    EXPECT_EQ(loose.GetList(), list);
    EXPECT_EQ(strip->GetList(), nullptr);
    // Destroying the strip first clears the list's pointer to it, so later column changes skip the
    // strip.
    loose.DestroyWindow();
    EXPECT_EQ(list->GetColumnStrip(), nullptr);
    list->SetColumnCount(3); // no strip to reach
    EXPECT_EQ(list->GetColumnCount(), 3);
}

} // namespace

namespace {

TEST_F(ReportListBehaviour, TitlesFromStringsImagesAndScrollingToARow)
{
    list->SetColumnCount(3);
    list->SetColumn(2, "Bleibt", LVCFMT_RIGHT, 1);
    list->SetColumnSortType(0, 7);
    // Titles come from string resources starting at id 31920. Columns 0 and 1 get new titles and
    // sort type 0, even though column 0 had 7. Column 2 keeps its title and sort type 1.
    EXPECT_EQ(list->SetColumnTitlesFromIds(31920), 1);
    struct Case {
        int column;
        const char* title;
        int sortType;
    } cases[] = {{0, "Nummer", 0}, {1, "Datum", 0}, {2, "Bleibt", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_STREQ(list->GetColumnTitle(c.column).GetString(), c.title);
        EXPECT_EQ(list->GetColumnSortType(c.column), c.sortType);
    }
    list->SetColumn(1, std::string(120, 'T').c_str(), LVCFMT_LEFT, 0);
    // A 120-character title is cut to 79 characters.
    EXPECT_EQ(list->GetColumnTitle(1).GetLength(), 79);
    list->SetColumnSortType(1, 11);
    EXPECT_EQ(list->GetColumnSortType(1), 11);

    // The skinner gave the list the 16-pixel strip of theme resource 3.
    ASSERT_NE(list->GetImageList(LVSIL_SMALL), nullptr);
    EXPECT_EQ(list->GetImageList(LVSIL_SMALL)->GetImageCount(), 4);
    // Id 0 removes the small image list, an id with no bitmap fails, and IDB_ICONS16 loads four
    // images again.
    EXPECT_TRUE(list->LoadImageList(0));
    EXPECT_EQ(list->GetImageList(LVSIL_SMALL), nullptr);
    EXPECT_FALSE(list->LoadImageList(31999)); // no such bitmap
    EXPECT_TRUE(list->LoadImageList(IDB_ICONS16));
    EXPECT_EQ(list->GetImageList(LVSIL_SMALL)->GetImageCount(), 4);

    for (int i = 0; i < 60; ++i)
        list->AddRow(std::to_string(i).c_str(), -1);
    driver.WaitUntilIdle();
    ASSERT_EQ(list->GetTopIndex(), 0);
    // Row 45 starts out of view. TRUE also selects it, and afterwards it lies within the visible
    // page.
    list->EnsureRowVisible(45, TRUE);
    const int top = list->GetTopIndex();
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 45);
    EXPECT_GT(top + list->GetCountPerPage(), 45);
    EXPECT_EQ(list->GetNextSelected(nullptr), 45);
    // A row already in view causes no scrolling.
    list->EnsureRowVisible(top + 1, FALSE); // already in view: no scrolling
    EXPECT_EQ(list->GetTopIndex(), top);
    // Row 60 is past the last row, 59, so nothing new is selected and row 45 stays selected.
    list->EnsureRowVisible(60, TRUE);
    EXPECT_EQ(list->GetNextSelected(nullptr), 45);
}

} // namespace

// The virtual report list: the list view holds no rows (LVS_OWNERDATA) and asks
// for every cell it shows; the list answers from a row model of its own, draws
// the rows itself and sorts a column by its type into a new row order.
//
// A "<red>", "<gray>" or "<green>" anywhere in a cell is removed and colours the
// text. Messages to the parent as CNewListCtrl2, and with the context menu id
// kListContextMenuToParent a right click posts WM_LIST_CONTEXT_MENU instead of
// showing a menu (wParam the control id, lParam the screen position, y high).
#pragma once

#include "ui/lists/NewListCtrl2.h"

#include <cstdint>
#include <vector>

constexpr UINT WM_LIST_CONTEXT_MENU = 1129;
constexpr UINT kListContextMenuToParent = 0xFFFE;

// The row-state word: a colour index in bits 0-3 (0 the list's text colour,
// 1 red, 2 gray, 3 green) and the check state 0-2 in bits 6 and 7.
constexpr DWORD LIST_ROW_COLOR_MASK = 0x0F;
constexpr DWORD LIST_ROW_CHECK_MASK = 0xC0;
constexpr int LIST_ROW_CHECK_SHIFT = 6;

// The cells of the list: one string array per column, a state word and an image
// per record, and the order in which the records are shown. Rows are positions
// in that order; records keep the index they were added with.
class CListRowModel {
public:
    void SetColumnCount(int count);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    int GetRowCount() const { return static_cast<int>(m_order.size()); }

    // Appends a record shown as the last row; its other cells are empty.
    int AddRow(LPCTSTR text, int image);
    void RemoveAll();
    // FALSE for a row or column outside the model.
    BOOL SetCell(int row, int column, LPCTSTR text);
    // Empty outside the model.
    CString GetCell(int row, int column) const;
    BOOL SetImage(int row, int image);
    int GetImage(int row) const;
    BOOL SetRowState(int row, DWORD state);
    DWORD GetRowState(int row) const;
    // 0 to 2; other values are refused.
    BOOL SetCheck(int row, int check);
    int GetCheck(int row) const;

    // The record shown in a row, -1 outside.
    int RecordOf(int row) const;
    const std::vector<int>& GetOrder() const { return m_order; }
    // A permutation of the records; anything else is refused.
    BOOL SetOrder(const std::vector<int>& order);

private:
    std::vector<CStringArray> m_columns;
    std::vector<DWORD> m_states;
    std::vector<int> m_images;
    std::vector<int> m_order;
};

// One key of the stable typed sort.
struct FastSortItem {
    long long key;
    std::uint64_t previous;
    int index;
};

// Stable merge sort of the items by key (descending when asked), ties by the
// previous order, ascending either way.
void FastSortArray(std::vector<FastSortItem>& items, bool descending);

// The order of the indexes 0 to n - 1 by ascending keys: split into four ranges
// around min + (max - min) / 4, min + (max - min) / 2 and that plus
// (max - min) / 4 for 100 keys or more, then each range sorted by insertion.
std::vector<int> SortKeyIndexes(const std::vector<long long>& keys);

// The order of the cells by the column sort type, as indexes into texts:
// 1 integer ascending and 5 descending, 2 date ascending and 6 descending,
// 3 time ascending and 11 descending, 4 day of the year, 7 trailing number
// ascending and 8 descending; 0 and every other type the accent-folded text.
std::vector<int> SortCellsByType(const std::vector<CString>& texts, int sortType, bool stable);

// Built on the report list for its columns, width fitting and messages.
class CNewListCtrl6 : public CNewListCtrl2 {
public:
    CNewListCtrl6();
    ~CNewListCtrl6() override;

    CListRowModel& GetModel() { return m_model; }
    const CListRowModel& GetModel() const { return m_model; }
    // Tells the list view the model's row count after rows were added or removed.
    void SyncRowCount();

    // The model's cell with the colour tags removed.
    CString GetCellText(int row, int column) override;
    void VisitColumnCellTexts(int column, const CellTextVisitor& visit) override;
    void SetColumnCount(int count) override;

    // Without it each type sorts by its keys alone; with it ties keep the rows'
    // present order.
    void SetStableSort(BOOL on) { m_stableSort = on; }
    BOOL GetStableSort() const { return m_stableSort; }
    // Sorts the model's rows by the column's sort type and redraws.
    void SortColumn(int column);

    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void PostNcDestroy() override;

protected:
    void OnGetDispInfo(NMHDR* hdr, LRESULT* result);
    void OnVirtualColumnClick(NMHDR* hdr, LRESULT* result);
    void OnVirtualRightClick(NMHDR* hdr, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    CListRowModel m_model;
    CString m_dispText;
    BOOL m_stableSort = FALSE;
    BOOL m_autoDelete = FALSE;
};

// The text without the colour tags, and the colour they pick (0 none, 1 red,
// 2 gray, 3 green; the last tag wins).
CString StripColorTags(const CString& text, int* color);

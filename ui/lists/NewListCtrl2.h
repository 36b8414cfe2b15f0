// The library's report list: columns with a sort type (a header click sorts by
// numbers, dates, times or trailing numbers), desired widths fitted to the
// window until the user drags a divider, a 16 x 16 image list, a flat context
// menu, keys turned into commands for the parent, selection and state messages
// to the parent, and an optional column strip below it.
//
// Messages to the parent (posted, lParam the list's control id):
//   WM_LIST_SELECTION_CHANGED  wParam the row when now selected, else -1
//   WM_LIST_ITEM_STATE_CHANGED wParam the row
#pragma once

#include "foundation/KeyValueMap.h"
#include "platform/gui/itemviews/CListCtrl.h"

#include <cstdint>
#include <functional>
#include <vector>

class CColumnWnd;

constexpr UINT WM_LIST_SELECTION_CHANGED = 1126;
constexpr UINT WM_LIST_ITEM_STATE_CHANGED = 1127;
// Posted by the list to itself after a size change: wParam width, lParam height.
constexpr UINT WM_LIST_REFIT = 1128;

// Sort types of SetColumn and SetColumnSortType.
enum ListSortType {
    LIST_SORT_TEXT = 0,
    LIST_SORT_INT_UP = 1,
    LIST_SORT_DATE_UP = 2,
    LIST_SORT_TIME_UP = 3,
    LIST_SORT_DAY_OF_YEAR = 4,
    LIST_SORT_INT_DOWN = 5,
    LIST_SORT_DATE_DOWN = 6,
    LIST_SORT_TRAILING_UP = 7,
    LIST_SORT_TRAILING_DOWN = 8,
    LIST_SORT_DATETIME_UP = 9,   // empty cells last
    LIST_SORT_DATETIME_DOWN = 10, // empty cells first
    LIST_SORT_TIME_DOWN = 11,
};

// A number as atol reads it (blanks, a sign, digits), held in 64 bits and
// saturating instead of overflowing.
long long ReadClampedNumber(const char* text);

// The number a date cell sorts by: its date read as the list reads it, as
// CDateValue::ToNumber gives it (0 for none).
long long DateCellNumber(const CString& cell);

// The order of n rows under compare (< 0: first before second) by a stable merge
// sort that asks only about indexes 0 to n - 1 and gives a permutation even when
// compare is no strict weak order.
std::vector<int> StableRowOrder(int n, const std::function<int(int, int)>& compare);

class CNewListCtrl2 : public CListCtrl {
public:
    CNewListCtrl2();
    ~CNewListCtrl2() override;

    // The cell as the list holds it, at most 1023 characters.
    virtual CString GetCellText(int row, int column);
    // Hands GetCellText of every row of the column to visit, in row order, in
    // one pass (the sort reads whole columns). A class that overrides
    // GetCellText overrides this alike.
    using CellTextVisitor = std::function<void(int row, const CString& text)>;
    virtual void VisitColumnCellTexts(int column, const CellTextVisitor& visit);
    // Width of GetCellText in the list's font.
    virtual int GetCellTextWidth(int row, int column);
    // Re-allocates sort types and desired widths (all 0) and adds or deletes
    // columns at the end; an attached strip follows.
    virtual void SetColumnCount(int count);

    // Columns. Format bits: LVCFMT_RIGHT, LVCFMT_CENTER.
    BOOL SetColumn(int column, LPCTSTR title, int format, int sortType);
    using CListCtrl::SetColumn;
    int SetColumnTitlesFromIds(UINT firstStringId);
    void SetColumnFormat(int column, int format);
    // 0 to 11; anything above 11 leaves the column unsorted.
    void SetColumnSortType(int column, int sortType);
    int GetColumnSortType(int column) const;
    // At most 79 characters.
    CString GetColumnTitle(int column) const;
    int GetColumnCountValue() const { return m_columnCount; }

    // Rows and cells.
    int AddRow(LPCTSTR text, int image, int position = -1);
    // A row with the texts of its first count columns and its item data at once.
    int AddRow(const LPCTSTR* texts, int count, int image, DWORD_PTR data, int position = -1);
    // rows such rows at once (texts, their lengths and data by row; null lengths:
    // each text up to its zero byte); the first's index, or -1 and none added.
    int AddRows(const LPCTSTR* texts, const int* lengths, int rows, int count, int image, const DWORD_PTR* data,
                int position = -1);
    BOOL SetCellText(int row, int column, LPCTSTR text);
    BOOL SetCell(int row, int column, LPCTSTR text, int image);
    BOOL SetRowImage(int row, int image);
    int GetCellImage(int row, int column) const;
    int GetItemImage(int row) const { return GetCellImage(row, 0); }
    int FindRowByData(DWORD_PTR data) const;
    // From row 0 when position is null, else after the row it holds; -1 when
    // there is none. The result goes into position, except when position already
    // holds a row at or beyond the row count (then -1 and position is kept).
    int GetNextSelected(int* position) const;
    void SelectOnlyRow(int row);
    void EnsureRowVisible(int row, BOOL select);

    // Widths.
    void MeasureColumns(int stretchColumn);
    void SetColumnWidthsFromSamples(int stretchColumn, const char* const* samples);
    void SetColumnWidthsInChars(int stretchColumn, const int* counts);
    // Negative width or height: the client rectangle.
    // redrawStrip FALSE leaves drawing the strip to the caller, which changes more first.
    void FitColumns(int width, int height, BOOL redrawStrip = TRUE);
    int GetDesiredWidth(int column) const;
    // Makes the column at least this wide, in the list and its strip, also after
    // the user dragged the dividers: for a strip text that must never be cut.
    void EnsureColumnWidth(int column, int width);
    BOOL ColumnsDragged() const { return m_columnsDragged; }

    // Appearance and behaviour.
    BOOL LoadImageList(UINT bitmapId);
    void EnableFullRowSelect();
    void EnableGridLines();
    void SetContextMenu(UINT menuId, CWnd* target)
    {
        m_contextMenuId = menuId;
        m_commandTarget = target;
    }
    void SetColumnStrip(CColumnWnd* strip);
    CColumnWnd* GetColumnStrip() const { return m_strip; }
    void SetPageFlag(int page) { m_pageFlag = page; }

    // Sorting: with no function the list's own comparison over the rows.
    void SortByColumn(int column, PFNLVCOMPARE compare = nullptr, PFNLVCOMPARE compareEx = nullptr, DWORD_PTR data = 0);
    // SortByColumn(column) for a date column, with each row's date as
    // CDateValue::ToNumber gives it (0 for an empty one) handed in row order by
    // a caller that has them at hand, so that no cell is read back. Another
    // column type, or a count other than the rows', sorts by the cells.
    void SortByDates(int column, std::vector<uint32_t>&& dateNumbers);
    // The comparison of rows a and b by the sort column (data: the list).
    static int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM list);
    int GetSortColumn() const { return m_sortColumn; }
    // The header's arrow of a sort type: HDF_SORTUP for the ascending types and
    // text, HDF_SORTDOWN for the descending ones, 0 for an unsorted column.
    static int SortArrowOf(int sortType);

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Command ids posted to the parent; 0: no binding.
    int m_deleteCommand = 0;
    int m_enterCommand = 0;
    int m_copyCommand = 0;
    int m_pasteCommand = 0;
    // Further keys: virtual-key code to command id.
    CKeyValueMap m_keyBindings;

protected:
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    LRESULT OnRefit(WPARAM wParam, LPARAM lParam);
    void OnColumnClick(NMHDR* hdr, LRESULT* result);
    void OnItemChanged(NMHDR* hdr, LRESULT* result);
    void OnRightClick(NMHDR* hdr, LRESULT* result);
    // The strip's widths from the list's columns, then a redraw.
    void CopyWidthsToStrip();
    // The arrow (HDF_SORTUP, HDF_SORTDOWN or 0) on that column, none on the others.
    void ShowSortArrow(int column, int arrow);
    void RedrawStrip();

    int m_pageFlag = 0;
    CImageList m_imageList;
    int m_columnCount = 0;
    std::vector<int> m_sortTypes;
    std::vector<int> m_desiredWidths;
    int m_stretchColumn = -1;
    int m_sortColumn = 0;
    CColumnWnd* m_strip = nullptr;
    UINT m_contextMenuId = 0;
    CWnd* m_commandTarget = nullptr;
    int m_gridLines = 0;
    BOOL m_columnsDragged = FALSE;
    // Column widths changed with the list's redraw off, then one repaint.
    BOOL m_redrawOffWhileFitting = FALSE;
    CRect m_lastWindowRect;

    DECLARE_MESSAGE_MAP()

private:
    int CompareRows(int a, int b);
    // The rows' order under CompareRows by the sort column.
    std::vector<int> SortedRowOrder();
    // The same for the types that compare one number per cell.
    std::vector<int> NumberRowOrder(int type);
    void ShowSortArrowOf(int column);
    void PostCommand(int command);
};

/*
 * Extends the list control with typed column sorting, width fitting and an optional column strip
 * that mirrors the list's widths, alignment and horizontal offset. SetColumnCount sizes
 * m_sortTypes and m_desiredWidths to the column count, so it must come before per-column settings.
 * MeasureColumns or the width-setting calls fill the desired widths, and FitColumns spreads them
 * over the client width, again after each resize through a posted refit message. Sorting reads
 * each cell of the sort column once. Integer, date and day-of-year columns go through a stable
 * counting or radix sort of order keys, the others through a bottom-up merge over per-row keys,
 * and SetItemOrder applies the result.
 */
#include "ui/lists/NewListCtrl2.h"

#include "foundation/DateValue.h"
#include "foundation/Language.h"
#include "foundation/TextHelpers.h"
#include "foundation/TimeValue.h"
#include "foundation/Tokenizer.h"
#include "foundation/WinHelpers.h"
#include "platform/gui/widgets/CScrollBar.h"
#include "ui/lists/ColumnWnd.h"
#include "ui/menus/MetroMenu.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <climits>
#include <string>

namespace {

constexpr int kCellTextMax = 1024; // 1023 characters and the terminator
// Longest column title read back, terminator included; longer titles come back cut.
constexpr int kTitleMax = 80;
// Pixels of this colour in a loaded bitmap become transparent in the image list.
constexpr COLORREF kMaskColor = 0x800080;

// Three-way comparison without subtracting, so large 64-bit values cannot overflow.
int Sign(long long a, long long b) { return a < b ? -1 : a > b ? 1 : 0; }

// Drops every comma and dot, so "1,234.5" reads as 12345: separators of either style vanish and a
// decimal part joins the integer.
CString WithoutSeparators(CString text)
{
    text.Remove(',');
    text.Remove('.');
    return text;
}

} // namespace

// Parses leading whitespace, an optional sign and decimal digits, saturating to LLONG_MAX or
// LLONG_MIN when there are too many digits. Null, empty or digitless text gives 0, and anything
// after the digits is ignored.
long long ReadClampedNumber(const char* text)
{
    if (text == nullptr)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // Skips the space and the controls from tab through carriage return, the set isspace takes in
    // the C locale.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    unsigned long long value = 0;
    // A negative number may reach one past LLONG_MAX, since LLONG_MIN has no positive counterpart.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = *p - '0';
        // Tests value * 10 + digit > limit without overflowing: with limit 9223372036854775807,
        // value 922337203685477580 and digit 8, (limit - 8) / 10 is 922337203685477579, below
        // value, so the result saturates; digit 7 passes and gives the limit exactly.
        if (value > (limit - digit) / 10) {
            value = limit;
            while (*p >= '0' && *p <= '9')
                ++p;
            break;
        }
        value = value * 10 + digit;
    }
    if (negative)
        return value == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

namespace {

// Returns the row indexes 0..n-1 ordered by compare; a later row moves ahead of an earlier one
// only when compare(later, earlier) is below 0. A negative n gives an empty order.
template <typename Compare>
std::vector<int> MergeRowOrder(int n, const Compare& compare)
{
    std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    std::vector<int> buffer(order.size());
    // Bottom-up merge: each step reads only the two runs it merges, so an
    // inconsistent comparison can misorder rows but never lose or repeat one.
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
            // Clamped bounds handle the short last runs: with 5 rows and width 2 the pass merges
            // [0,2) with [2,4), then copies [4,5) with an empty right run.
            const size_t mid = std::min(lo + width, order.size());
            const size_t hi = std::min(lo + 2 * width, order.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
            while (i < mid)
                buffer[k++] = order[i++];
            while (j < hi)
                buffer[k++] = order[j++];
        }
        // Each pass writes every slot of buffer, so after the swap the old order becomes the next
        // pass's target with nothing stale kept.
        order.swap(buffer);
    }
    return order;
}

} // namespace

// The cast through unsigned keeps the number between 0 and 4294967295, the range of the 32-bit
// keys SortByDates takes.
long long DateCellNumber(const CString& cell)
{
    CDateValue d;
    d.ParseOtherFormatQuick(cell);
    return static_cast<unsigned>(d.ToNumber());
}

// The same stable merge as the column sorts, for a caller's own comparison.
std::vector<int> StableRowOrder(int n, const std::function<int(int, int)>& compare) { return MergeRowOrder(n, compare); }

BEGIN_MESSAGE_MAP(CNewListCtrl2, CListCtrl)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_LIST_REFIT, OnRefit)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
END_MESSAGE_MAP()

CNewListCtrl2::CNewListCtrl2() = default;

// Detaches the strip only when it still points at this list, so a strip that moved to another list
// keeps that link.
CNewListCtrl2::~CNewListCtrl2()
{
    if (m_strip != nullptr && m_strip->GetList() == this)
        m_strip->SetList(nullptr);
}

// Reads at most 1023 characters of a cell; longer text comes back cut.
CString CNewListCtrl2::GetCellText(int row, int column)
{
    // The list writes the terminator; a sort reads every row, so no buffer is cleared whole.
    char buffer[kCellTextMax];
    // Gives an empty string when the list writes nothing.
    buffer[0] = '\0';
    GetItemText(row, column, buffer, kCellTextMax);
    // Terminates even when the text filled the buffer.
    buffer[kCellTextMax - 1] = '\0';
    return CString(buffer);
}

// Hands column's cell texts to visit as a row and its text, read with the same buffer size as
// GetCellText; the sorts use it to read a column in one pass.
void CNewListCtrl2::VisitColumnCellTexts(int column, const CellTextVisitor& visit)
{
    VisitColumnTexts(column, kCellTextMax, visit);
}

// Pixel width of the cell text in the list's font.
int CNewListCtrl2::GetCellTextWidth(int row, int column) { return GetStringWidth(GetCellText(row, column)); }

// Resets every sort type and desired width to 0 before matching the list's columns to count, so
// earlier settings never carry over; a negative count removes all columns.
void CNewListCtrl2::SetColumnCount(int count)
{
    count = std::max(count, 0);
    m_sortTypes.assign(static_cast<size_t>(count), 0);
    m_desiredWidths.assign(static_cast<size_t>(count), 0);
    m_columnCount = GetColumnCount();
    // Each loop stops when the list refuses a delete or insert, so m_columnCount ends as the
    // list's real count, which can then differ from count.
    while (m_columnCount > count && DeleteColumn(m_columnCount - 1))
        m_columnCount = GetColumnCount();
    while (m_columnCount < count && InsertColumn(m_columnCount, "", LVCFMT_LEFT) >= 0)
        m_columnCount = GetColumnCount();
    if (m_strip != nullptr)
        m_strip->SetColumnCount(count);
}

// The sort type is stored only for columns within m_sortTypes, so SetColumnCount must come first.
// Returns TRUE whatever the list did with the column.
BOOL CNewListCtrl2::SetColumn(int column, LPCTSTR title, int format, int sortType)
{
    if (column >= 0 && column < static_cast<int>(m_sortTypes.size()))
        m_sortTypes[static_cast<size_t>(column)] = sortType;
    // A null title becomes an empty one.
    CString text = title ? title : "";
    LVCOLUMN info;
    info.mask = LVCF_FMT | LVCF_TEXT;
    info.fmt = format;
    info.pszText = const_cast<LPSTR>(text.GetString());
    CListCtrl::SetColumn(column, &info);
    // The strip takes 0 for left, 1 for centre and 2 for right; right wins when both flags are
    // set.
    if (m_strip != nullptr)
        m_strip->SetAlignment(column, (format & LVCFMT_RIGHT) ? 2 : (format & LVCFMT_CENTER) ? 1 : 0);
    return TRUE;
}

// Loads titles from consecutive string ids, firstStringId for column 0, firstStringId + 1 for
// column 1 and so on; a column whose string fails to load keeps its title. Each loaded title also
// resets the column to left format and sort type 0. Returns 1 in every case.
int CNewListCtrl2::SetColumnTitlesFromIds(UINT firstStringId)
{
    for (int i = 0; i < m_columnCount; ++i) {
        CString title;
        if (LoadTranslatedString(title, firstStringId + static_cast<UINT>(i)))
            SetColumn(i, title, LVCFMT_LEFT, 0);
    }
    return 1;
}

void CNewListCtrl2::SetColumnFormat(int column, int format)
{
    LVCOLUMN info;
    info.mask = LVCF_FMT;
    info.fmt = format;
    CListCtrl::SetColumn(column, &info);
    if (m_strip != nullptr)
        m_strip->SetAlignment(column, (format & LVCFMT_RIGHT) ? 2 : (format & LVCFMT_CENTER) ? 1 : 0);
}

void CNewListCtrl2::SetColumnSortType(int column, int sortType)
{
    if (column >= 0 && column < static_cast<int>(m_sortTypes.size()))
        m_sortTypes[static_cast<size_t>(column)] = sortType;
}

int CNewListCtrl2::GetColumnSortType(int column) const
{
    // Columns outside the sort types report 0, the same as columns never given a type.
    return column >= 0 && column < static_cast<int>(m_sortTypes.size()) ? m_sortTypes[static_cast<size_t>(column)] : 0;
}

CString CNewListCtrl2::GetColumnTitle(int column) const
{
    char buffer[kTitleMax] = {};
    LVCOLUMN info;
    info.mask = LVCF_TEXT;
    info.pszText = buffer;
    info.cchTextMax = kTitleMax;
    // An unknown column gives an empty title.
    if (!GetColumn(column, &info))
        return CString();
    buffer[kTitleMax - 1] = '\0';
    return CString(buffer);
}

// Sets the text and image of column 0 only and returns the list's index for the new row, or -1
// when the insert fails.
int CNewListCtrl2::AddRow(LPCTSTR text, int image, int position)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    // Past the end appends: the list need not be asked for its count.
    item.iItem = position < 0 ? INT_MAX : position;
    item.pszText = const_cast<LPSTR>(text ? text : "");
    item.iImage = image;
    return InsertItem(&item);
}

int CNewListCtrl2::AddRow(const LPCTSTR* texts, int count, int image, DWORD_PTR data, int position)
{
    return InsertRow(position < 0 ? INT_MAX : position, texts, count, image, static_cast<LPARAM>(data));
}

// A negative position appends here too; the data array is handed on reinterpreted, which the
// assertion keeps sound by size.
int CNewListCtrl2::AddRows(const LPCTSTR* texts, const int* lengths, int rows, int count, int image,
                           const DWORD_PTR* data, int position)
{
    static_assert(sizeof(DWORD_PTR) == sizeof(LPARAM), "item data goes to the list as it is");
    return InsertRows(position < 0 ? INT_MAX : position, texts, lengths, rows, count, image,
                      reinterpret_cast<const LPARAM*>(data));
}

BOOL CNewListCtrl2::SetCellText(int row, int column, LPCTSTR text) { return SetItemText(row, column, text ? text : ""); }

// Text is always written, the image only when non-negative, so -1 leaves the cell's image. The
// result is FALSE when either step failed.
BOOL CNewListCtrl2::SetCell(int row, int column, LPCTSTR text, int image)
{
    BOOL ok = SetItemText(row, column, text ? text : "");
    if (image >= 0) {
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = column;
        item.iImage = image;
        // SetItem runs before the earlier result is tested, so the image is set even when the text
        // failed.
        ok = SetItem(&item) && ok;
    }
    return ok;
}

BOOL CNewListCtrl2::SetRowImage(int row, int image)
{
    LVITEM item;
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = image;
    return SetItem(&item);
}

int CNewListCtrl2::GetCellImage(int row, int column) const
{
    LVITEM item;
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    // The preset -1 is returned when the list fills nothing in, just as when the read fails.
    item.iImage = -1;
    if (!GetItem(&item))
        return -1;
    return item.iImage;
}

// Linear scan; with duplicate data the lowest row wins.
int CNewListCtrl2::FindRowByData(DWORD_PTR data) const
{
    const int n = GetItemCount();
    for (int i = 0; i < n; ++i)
        if (GetItemData(i) == data)
            return i;
    return -1;
}

// Walks the selection with a cursor: start with *position at -1, and each call stores and returns
// the next selected row after it, then -1 at the end. Without a cursor it returns the first
// selected row, and a cursor at or past the row count stops the walk.
int CNewListCtrl2::GetNextSelected(int* position) const
{
    if (position == nullptr)
        return GetNextItem(-1, LVNI_SELECTED);
    if (*position >= GetItemCount())
        return -1;
    const int row = GetNextItem(*position < 0 ? -1 : *position, LVNI_SELECTED);
    *position = row;
    return row;
}

// Deselects every other row, moves the focus to row and selects it, then paints at once; an
// out-of-range row changes nothing.
void CNewListCtrl2::SelectOnlyRow(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    // Deselecting while walking works because GetNextItem searches after r, and row itself is
    // skipped here.
    for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0; r = GetNextItem(r, LVNI_SELECTED))
        if (r != row)
            SetItemState(r, 0, LVIS_SELECTED);
    // Restarts from -1 each time since only one row holds the focus; it stops once row is the
    // focused one or no row is.
    for (int r = GetNextItem(-1, LVNI_FOCUSED); r >= 0 && r != row; r = GetNextItem(-1, LVNI_FOCUSED))
        SetItemState(r, 0, LVIS_FOCUSED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateWindow();
}

// Scrolls only when row is outside the visible page, so a visible row leaves the scroll position
// alone; FALSE asks for the whole row to be shown.
void CNewListCtrl2::EnsureRowVisible(int row, BOOL select)
{
    if (row < 0 || row >= GetItemCount())
        return;
    const int top = GetTopIndex();
    if (row < top || row >= top + GetCountPerPage())
        EnsureVisible(row, FALSE);
    if (select)
        SelectOnlyRow(row);
}

// Each column's desired width becomes the widest of its title and every cell plus 20 pixels, and
// of the strip title plus "XX", before the columns are fitted. It reads every cell, so it costs
// rows times columns text reads.
void CNewListCtrl2::MeasureColumns(int stretchColumn)
{
    m_stretchColumn = stretchColumn;
    const int rows = GetItemCount();
    for (int i = 0; i < static_cast<int>(m_desiredWidths.size()); ++i) {
        int width = GetStringWidth(GetColumnTitle(i)) + 20;
        for (int r = 0; r < rows; ++r)
            width = std::max(width, GetCellTextWidth(r, i) + 20);
        if (m_strip != nullptr)
            width = std::max(width, GetStringWidth(m_strip->GetTitle(i) + "XX"));
        m_desiredWidths[static_cast<size_t>(i)] = width;
    }
    FitColumns(-1, -1);
    Update(0);
}

// Desired widths come from sample strings, plus 30 pixels for column 0 and 14 for the others;
// samples needs one entry per column, and null entries count as empty. Without samples the content
// is measured.
void CNewListCtrl2::SetColumnWidthsFromSamples(int stretchColumn, const char* const* samples)
{
    if (samples == nullptr) {
        MeasureColumns(stretchColumn);
    } else {
        m_stretchColumn = stretchColumn;
        for (size_t i = 0; i < m_desiredWidths.size(); ++i)
            m_desiredWidths[i] = GetStringWidth(samples[i] ? samples[i] : "") + (i == 0 ? 30 : 14);
    }
    FitColumns(-1, -1);
}

// Uses an average digit width: if "0000" is 28 pixels wide each character counts 7, so 10
// characters in column 1 give 70 + 14 = 84.
void CNewListCtrl2::SetColumnWidthsInChars(int stretchColumn, const int* counts)
{
    if (counts == nullptr) {
        MeasureColumns(stretchColumn);
    } else {
        m_stretchColumn = stretchColumn;
        const int w = GetStringWidth("0000") / 4;
        for (size_t i = 0; i < m_desiredWidths.size(); ++i)
            m_desiredWidths[i] = w * counts[i] + (i == 0 ? 30 : 14);
    }
    FitColumns(-1, -1);
}

int CNewListCtrl2::GetDesiredWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(m_desiredWidths.size()) ? m_desiredWidths[static_cast<size_t>(column)]
                                                                            : 0;
}

// Only grows: the desired and the actual width are each raised to width when below it, never
// lowered. Columns outside the desired widths or the list are ignored.
void CNewListCtrl2::EnsureColumnWidth(int column, int width)
{
    if (column < 0 || column >= static_cast<int>(m_desiredWidths.size()) || column >= GetColumnCount())
        return;
    int& desired = m_desiredWidths[static_cast<size_t>(column)];
    bool changed = false;
    if (desired < width) {
        desired = width;
        // Refits without redrawing the strip; the single RedrawStrip below does that.
        FitColumns(-1, -1, FALSE);
        changed = true;
    }
    // Checked after the refit, which may already have made the column wide enough.
    if (GetColumnWidth(column) < width) {
        SetColumnWidth(column, width);
        if (m_strip != nullptr)
            m_strip->SetColumnWidth(column, width);
        changed = true;
    }
    // Drawn once when all widths are set: drawing the strip draws the list
    // too when it waits to be drawn, so it would be drawn for each step.
    if (changed)
        RedrawStrip();
}

// Sets each column from its desired width, fitted to width by height, or to the client rectangle
// when either is negative. When the desired sum is below the room left after a vertical scroll
// bar, all columns scale by one ratio, or a valid stretch column takes all spare room minus 2
// pixels; otherwise the desired widths are used as they are. Nothing changes after the user drags
// a border, or with no desired widths, a zero sum or a zero-width area.
void CNewListCtrl2::FitColumns(int width, int height, BOOL redrawStrip)
{
    // Read once per process and shared by every list.
    static int s_scrollBarWidth = -1;
    if (s_scrollBarWidth < 0)
        s_scrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    long long sum = 0;
    for (int w : m_desiredWidths)
        sum += w;
    if (m_desiredWidths.empty() || sum == 0 || m_columnsDragged)
        return;
    CRect area(0, 0, width, height);
    if (width < 0 || height < 0)
        GetClientRect(&area);
    if (area.Width() == 0)
        return;
    long long available = area.right - area.left;
    // The scroll bar width is subtracted only when the area is wider than the bar.
    if (area.right - s_scrollBarWidth > area.left)
        available -= s_scrollBarWidth;
    if (m_strip != nullptr)
        m_strip->SetOffset(0);
    // Only columns present in both the desired widths and the list are set.
    const int n = std::min(static_cast<int>(m_desiredWidths.size()), GetColumnCount());
    const bool stretch = m_stretchColumn >= 0 && m_stretchColumn < n;
    bool redrawOff = false;
    for (int i = 0; i < n; ++i) {
        const int desired = m_desiredWidths[static_cast<size_t>(i)];
        long long w = desired;
        if (sum < available) {
            // Desired widths 100 and 200 with 600 pixels available scale by 2 to 200 and 400; with
            // column 1 stretching instead, column 0 stays 100 and column 1 becomes 200 + (600 -
            // 300 - 2) = 498.
            if (!stretch)
                w = static_cast<long long>(desired * (static_cast<double>(available) / static_cast<double>(sum)));
            else if (i == m_stretchColumn)
                w = std::max(0LL, desired + (available - sum - 2));
        }
        const int target = static_cast<int>(std::min<long long>(w, INT_MAX));
        if (GetColumnWidth(i) != target) {
            // Redraw is turned off once, and only when a width really changes, then back on with
            // one repaint after the loop.
            if (m_redrawOffWhileFitting && !redrawOff) {
                SendMessage(WM_SETREDRAW, FALSE);
                redrawOff = true;
            }
            SetColumnWidth(i, target);
        }
        // The strip gets every width, even where the list's was already right, so the two stay in
        // step.
        if (m_strip != nullptr)
            m_strip->SetColumnWidth(i, target);
    }
    if (redrawOff) {
        SendMessage(WM_SETREDRAW, TRUE);
        Invalidate();
    }
    if (redrawStrip)
        RedrawStrip();
}

// Replaces the small image list with 16 by 16 images cut from the bitmap; the old list is detached
// from the window before it is deleted, and id 0 leaves the list without images. FALSE when the
// bitmap will not load or the list cannot be created, and then no image list is attached.
BOOL CNewListCtrl2::LoadImageList(UINT bitmapId)
{
    if (::IsWindow(m_hWnd))
        SetImageList(nullptr, LVSIL_SMALL);
    m_imageList.DeleteImageList();
    if (bitmapId == 0)
        return TRUE;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId))
        return FALSE;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    // Bitmaps of 24 bits or more keep their colours; shallower ones are stored with 4 bits per
    // pixel.
    const UINT color = bm.bmBitsPixel >= 24 ? ILC_COLOR24 : ILC_COLOR4;
    if (!m_imageList.Create(16, 16, ILC_MASK | color, 4, 4))
        return FALSE;
    m_imageList.Add(&bitmap, kMaskColor);
    if (::IsWindow(m_hWnd))
        SetImageList(&m_imageList, LVSIL_SMALL);
    return TRUE;
}

void CNewListCtrl2::EnableFullRowSelect()
{
    ModifyStyle(0, LVS_SHOWSELALWAYS);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
}

void CNewListCtrl2::EnableGridLines()
{
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES);
    m_gridLines = 1;
}

// List and strip point at each other: the old strip is released only if it still points here, then
// the new one is bound; passing the current strip does nothing.
void CNewListCtrl2::SetColumnStrip(CColumnWnd* strip)
{
    if (m_strip == strip)
        return;
    if (m_strip != nullptr && m_strip->GetList() == this)
        m_strip->SetList(nullptr);
    m_strip = strip;
    if (m_strip != nullptr)
        m_strip->SetList(this);
}

// Pushes the list's actual widths to the strip, only when the strip has a live window.
void CNewListCtrl2::CopyWidthsToStrip()
{
    if (m_strip == nullptr || !::IsWindow(m_strip->GetSafeHwnd()))
        return;
    const int n = GetColumnCount();
    for (int i = 0; i < n; ++i)
        m_strip->SetColumnWidth(i, GetColumnWidth(i));
    m_strip->Redraw();
}

void CNewListCtrl2::RedrawStrip()
{
    if (m_strip != nullptr)
        m_strip->Redraw();
}

// Sorts by column, or by the last sort column when column is negative. A caller comparison, the Ex
// form first, gets data, or this list when data is 0, and clears every header arrow; otherwise the
// column's sort type picks the order and the arrow.
void CNewListCtrl2::SortByColumn(int column, PFNLVCOMPARE compare, PFNLVCOMPARE compareEx, DWORD_PTR data)
{
    if (column >= 0)
        m_sortColumn = column;
    const DWORD_PTR target = data != 0 ? data : reinterpret_cast<DWORD_PTR>(this);
    // The caller's own comparison has a direction the list cannot know.
    if (compareEx != nullptr) {
        ShowSortArrow(-1, 0);
        SortItemsEx(compareEx, target);
        return;
    }
    if (compare != nullptr) {
        ShowSortArrow(-1, 0);
        SortItems(compare, target);
        return;
    }
    ShowSortArrowOf(m_sortColumn);
    SetItemOrder(SortedRowOrder());
}

void CNewListCtrl2::ShowSortArrowOf(int column)
{
    ShowSortArrow(column, SortArrowOf(GetColumnSortType(column)));
}


// Maps a sort type to the header's up or down arrow flag; text sorts count as ascending.
int CNewListCtrl2::SortArrowOf(int sortType)
{
    switch (sortType) {
    case LIST_SORT_TEXT:
    case LIST_SORT_INT_UP:
    case LIST_SORT_DATE_UP:
    case LIST_SORT_TIME_UP:
    case LIST_SORT_DAY_OF_YEAR:
    case LIST_SORT_TRAILING_UP:
    case LIST_SORT_DATETIME_UP: return HDF_SORTUP;
    case LIST_SORT_INT_DOWN:
    case LIST_SORT_DATE_DOWN:
    case LIST_SORT_TRAILING_DOWN:
    case LIST_SORT_DATETIME_DOWN:
    case LIST_SORT_TIME_DOWN: return HDF_SORTDOWN;
    default: return 0; // the rows keep their order
    }
}

// Puts arrow on column and clears the arrow flags of every other header item, so column -1 clears
// them all; items whose format is already right are not written again.
void CNewListCtrl2::ShowSortArrow(int column, int arrow)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header == nullptr)
        return;
    const int n = header->GetItemCount();
    for (int i = 0; i < n; ++i) {
        HDITEM item;
        // Only the format is read and written, so titles and widths are untouched.
        item.mask = HDI_FORMAT;
        if (!header->GetItem(i, &item))
            continue;
        const int wanted = (item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) | (i == column ? arrow : 0);
        if (wanted != item.fmt) {
            item.fmt = wanted;
            header->SetItem(i, &item);
        }
    }
}

// Treats a and b as row indexes for CompareRows; with no list every pair compares equal.
int CALLBACK CNewListCtrl2::CompareItems(LPARAM a, LPARAM b, LPARAM list)
{
    auto* self = reinterpret_cast<CNewListCtrl2*>(list);
    return self != nullptr ? self->CompareRows(static_cast<int>(a), static_cast<int>(b)) : 0;
}

namespace {

// What the comparison of a sort type reads from a cell, taken once per cell:
// a sort then parses every cell once instead of twice per comparison.
struct SortKey {
    CString text;        // transliterated for text, as stored for the others
    long long number = 0; // integers, dates as yyyymmdd, trailing numbers
    int month = 0, day = 0;
    CDateValue date;
    CTimeValue time;
    bool split = false; // date and time: a blank between them
};

// The numbers of the one-number types.
long long IntegerOf(const CString& cell) { return ReadClampedNumber(WithoutSeparators(cell)); }

// Month and day of a quickly parsed date; the month passes through signed char.
void DayOfYearOf(const CString& cell, int& month, int& day)
{
    CDateValue d;
    d.ParseQuick(cell);
    month = static_cast<signed char>(d.GetMonth());
    day = d.Day();
}

// Parses only what the type's comparison reads; other fields keep their defaults, so an unknown
// type gives an empty key.
SortKey MakeSortKey(const CString& cell, int type)
{
    SortKey k;
    switch (type) {
    case LIST_SORT_TEXT:
        k.text = cell;
        TransliterateToAscii(k.text);
        break;
    case LIST_SORT_INT_UP:
    case LIST_SORT_INT_DOWN: k.number = IntegerOf(cell); break;
    case LIST_SORT_DATE_UP:
    case LIST_SORT_DATE_DOWN: k.number = DateCellNumber(cell); break;
    case LIST_SORT_TIME_UP:
    case LIST_SORT_TIME_DOWN: k.time.Parse(cell); break;
    case LIST_SORT_DAY_OF_YEAR: DayOfYearOf(cell, k.month, k.day); break;
    case LIST_SORT_TRAILING_UP:
    case LIST_SORT_TRAILING_DOWN:
        k.text = cell;
        k.number = GetTrailingNumber(cell);
        break;
    case LIST_SORT_DATETIME_UP:
    case LIST_SORT_DATETIME_DOWN: {
        k.text = cell;
        if (cell.IsEmpty())
            break;
        // The first blank-separated part is parsed as the date and the second as the time; a cell
        // with fewer parts stays unsplit.
        CTokenizer parts(cell, " ");
        k.split = parts.GetCount() >= 2;
        if (k.split) {
            k.date.ParseQuick(parts.GetAt(0));
            k.time.Parse(parts.GetAt(1));
        }
        break;
    }
    default: break;
    }
    return k;
}

// Rows a and b (present indexes) by their keys; < 0: a first.
int CompareSortKeys(const SortKey& x, const SortKey& y, int a, int b, int type)
{
    // Ties go by present row index, ascending for up types and reversed for down types.
    const int tieUp = a < b ? -1 : a > b ? 1 : 0;
    const int tieDown = -tieUp;
    switch (type) {
    // Equal texts return 0 and are left to the merge, which keeps their row order.
    case LIST_SORT_TEXT: return x.text.CompareNoCase(y.text);
    case LIST_SORT_INT_UP:
    case LIST_SORT_DATE_UP:
        // Equal numbers in rows 2 and 7: the up types give -1, so row 2 comes first, and the down
        // types give 1, so row 7 does.
        return x.number == y.number ? tieUp : Sign(x.number, y.number);
    case LIST_SORT_INT_DOWN:
    case LIST_SORT_DATE_DOWN:
        return x.number == y.number ? tieDown : Sign(y.number, x.number);
    case LIST_SORT_TIME_UP:
    case LIST_SORT_TIME_DOWN: {
        if (x.time == y.time)
            return type == LIST_SORT_TIME_UP ? tieUp : tieDown;
        const bool before = x.time.IsBefore(y.time) != FALSE;
        return type == LIST_SORT_TIME_UP ? (before ? -1 : 1) : (before ? 1 : -1);
    }
    case LIST_SORT_DAY_OF_YEAR:
        if (x.month != y.month)
            return Sign(x.month, y.month);
        if (x.day != y.day)
            return Sign(x.day, y.day);
        // Day of year has no descending form, so ties stay in row order.
        return tieUp;
    case LIST_SORT_TRAILING_UP:
    case LIST_SORT_TRAILING_DOWN: {
        if (x.number != y.number)
            return type == LIST_SORT_TRAILING_UP ? Sign(x.number, y.number) : Sign(y.number, x.number);
        // Equal trailing numbers fall back to a plain comparison of the full texts, not reversed
        // for the descending type.
        const int bytes = x.text.str().compare(y.text.str());
        return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
    }
    case LIST_SORT_DATETIME_UP:
    case LIST_SORT_DATETIME_DOWN: {
        // d is 1 for up, so later dates and empty cells go last; -1 flips both and puts empty
        // cells first.
        const int d = type == LIST_SORT_DATETIME_UP ? 1 : -1;
        // Two empty cells are equal; each other empty cell goes to its end.
        if (x.text.IsEmpty() && y.text.IsEmpty())
            return 0;
        if (x.text.IsEmpty())
            return d;
        if (y.text.IsEmpty())
            return -d;
        // A filled cell without two parts compares equal to every other filled cell, so the merge
        // leaves it where it stands among them.
        if (!x.split || !y.split)
            return 0;
        if (x.date.IsBefore(y.date))
            return -d;
        if (!(x.date == y.date))
            return d;
        if (x.time.IsBefore(y.time))
            return -d;
        if (x.time.IsAfter(y.time))
            return d;
        return 0;
    }
    default: return 0;
    }
}

// The types whose comparison is one number, with equal numbers in row order
// (reversed for the descending ones): their order is that of a stable sort of
// the numbers, which needs no full sort key per row.
bool IsNumberOrder(int type)
{
    switch (type) {
    case LIST_SORT_INT_UP:
    case LIST_SORT_INT_DOWN:
    case LIST_SORT_DATE_UP:
    case LIST_SORT_DATE_DOWN:
    case LIST_SORT_DAY_OF_YEAR: return true;
    default: return false;
    }
}

// The number CompareSortKeys compares for those types, as an unsigned key of
// the same order (the sign bit flipped).
unsigned long long OrderKey(const CString& cell, int type)
{
    long long number = 0;
    if (type == LIST_SORT_DAY_OF_YEAR) {
        int month = 0, day = 0;
        DayOfYearOf(cell, month, day);
        // Month first, then day: the day stays within 32 bits.
        number = static_cast<long long>(month) * (1LL << 32) + day;
    } else {
        number = type == LIST_SORT_INT_UP || type == LIST_SORT_INT_DOWN ? IntegerOf(cell) : DateCellNumber(cell);
    }
    // Flipping the sign bit maps LLONG_MIN to 0, -1 to 2^63 - 1 and 0 to 2^63, so unsigned order
    // matches signed order.
    return static_cast<unsigned long long>(number) ^ (1ULL << 63);
}

// A stable sort of the rows by their keys: least significant byte first, each
// pass a stable counting sort, passes over a byte that all keys share skipped.
// Equal keys keep their row order, as in a stable merge.
template <class Key>
std::vector<int> StableKeyOrderOf(const std::vector<Key>& keys)
{
    const size_t n = keys.size();
    if (n == 0)
        return {};
    // Keys of a narrow range (the dates of a few years, small numbers): one
    // counting pass over their offsets from the smallest, which needs no
    // second order as the byte passes do.
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    // Never negative, since high is at least low.
    const Key span = static_cast<Key>(*high - *low);
    // The direct pass runs when the span is below both n and 65536 taken together as their larger:
    // keys from 500 to 40499 span 39999 and need 40001 counters.
    if (span < std::max<size_t>(n, 1u << 16)) {
        // One counter per offset plus one: counting at offset + 1 and summing gives each offset
        // its first slot.
        std::vector<uint32_t> start(static_cast<size_t>(span) + 2, 0);
        const Key base = *low;
        for (Key k : keys)
            ++start[static_cast<size_t>(k - base) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        std::vector<int> order(n);
        // Rows are placed in row order, so equal keys keep it.
        for (size_t r = 0; r < n; ++r)
            order[start[static_cast<size_t>(keys[r] - base)]++] = static_cast<int>(r);
        return order;
    }
    // Otherwise a radix sort, 8 bits per pass: 4 passes for 32-bit keys and 8 for 64-bit ones,
    // fewer when bytes are shared.
    std::vector<int> order(n), next(n);
    for (size_t r = 0; r < n; ++r)
        order[r] = static_cast<int>(r);
    for (int shift = 0; shift < static_cast<int>(sizeof(Key) * 8); shift += 8) {
        size_t count[256] = {};
        for (Key k : keys)
            ++count[(k >> shift) & 0xFF];
        // When one bucket holds all n keys, keys[0] carries the byte they share.
        if (count[(keys[0] >> shift) & 0xFF] == n)
            continue;
        size_t start = 0;
        // Turns counts into starting slots: counts 3, 0, 2 become 0, 3, 3.
        for (size_t& c : count) {
            const size_t here = c;
            c = start;
            start += here;
        }
        // Walking the current order keeps the earlier passes' order among equal bytes, which sorts
        // the rows by the whole key.
        for (int row : order)
            next[count[(keys[static_cast<size_t>(row)] >> shift) & 0xFF]++] = row;
        order.swap(next);
    }
    return order;
}

// Keys that differ only in their low half (dates, most amounts) are sorted as
// 32-bit ones: a long list's sort then needs a quarter less room.
std::vector<int> StableKeyOrder(std::vector<unsigned long long>&& keys)
{
    // When all keys share their top 32 bits only the low halves decide the order, so sorting those
    // gives the same rows.
    const unsigned long long high = keys.empty() ? 0 : keys.front() >> 32;
    if (!std::all_of(keys.begin(), keys.end(), [high](unsigned long long k) { return k >> 32 == high; }))
        return StableKeyOrderOf(keys);
    std::vector<uint32_t> low(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        low[i] = static_cast<uint32_t>(keys[i]);
    // Frees the 64-bit keys before the sort allocates its own tables.
    std::vector<unsigned long long>().swap(keys);
    return StableKeyOrderOf(low);
}

// The rows' order by their keys under the type: equal keys in row order,
// larger first and equal ones from the last row up for the descending types.
template <class Key>
std::vector<int> NumberOrderOf(std::vector<Key>&& keys, int type)
{
    std::vector<int> order;
    // 32-bit keys, as from SortByDates, go straight to the counting sort.
    if constexpr (sizeof(Key) > 4)
        order = StableKeyOrder(std::move(keys));
    else
        order = StableKeyOrderOf(keys);
    std::vector<Key>().swap(keys);
    // Reversing a stable ascending order puts the largest first and equal keys from the last row
    // up, as tieDown does; day of year is never reversed.
    if (type == LIST_SORT_INT_DOWN || type == LIST_SORT_DATE_DOWN)
        std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

std::vector<int> CNewListCtrl2::NumberRowOrder(int type)
{
    const int n = std::max(GetItemCount(), 0);
    // Each key starts as that of an empty cell, so a row the visit never reaches sorts as an empty
    // cell would.
    std::vector<unsigned long long> keys(static_cast<size_t>(n), OrderKey(CString(), type));
    VisitColumnCellTexts(m_sortColumn, [&](int row, const CString& text) {
        if (row >= 0 && row < n)
            keys[static_cast<size_t>(row)] = OrderKey(text, type);
    });
    return NumberOrderOf(std::move(keys), type);
}

// Sorts a date column by numbers the caller already holds, one per row in row order, sparing the
// cell reads. Any other sort type, or a count that differs from the rows, falls back to
// SortByColumn; a negative column or a list without columns counts as text and falls back too.
void CNewListCtrl2::SortByDates(int column, std::vector<uint32_t>&& dateNumbers)
{
    const int type = column >= 0 && m_columnCount > 0 ? GetColumnSortType(column) : LIST_SORT_TEXT;
    if ((type != LIST_SORT_DATE_UP && type != LIST_SORT_DATE_DOWN)
        || dateNumbers.size() != static_cast<size_t>(std::max(GetItemCount(), 0))) {
        SortByColumn(column);
        return;
    }
    m_sortColumn = column;
    ShowSortArrowOf(m_sortColumn);
    // The numbers DateCellNumber reads from the cells, in the same order.
    SetItemOrder(NumberOrderOf(std::move(dateNumbers), type));
}

// Builds both keys on every call; with no columns known it compares the texts case-insensitively.
int CNewListCtrl2::CompareRows(int a, int b)
{
    const CString ta = GetCellText(a, m_sortColumn);
    const CString tb = GetCellText(b, m_sortColumn);
    if (m_columnCount == 0)
        return ta.CompareNoCase(tb);
    const int type = GetColumnSortType(m_sortColumn);
    return CompareSortKeys(MakeSortKey(ta, type), MakeSortKey(tb, type), a, b, type);
}

// Returns the present row indexes in sorted order: entry k is the row to show at position k.
std::vector<int> CNewListCtrl2::SortedRowOrder()
{
    const int n = GetItemCount();
    if (m_columnCount == 0)
        return StableRowOrder(n, [this](int a, int b) { return CompareRows(a, b); });
    // The same comparison as CompareRows over keys read once per row.
    const int type = GetColumnSortType(m_sortColumn);
    if (IsNumberOrder(type))
        return NumberRowOrder(type);
    // Keys start default-built, so rows the visit skips compare as empty.
    std::vector<SortKey> keys(static_cast<size_t>(std::max(n, 0)));
    VisitColumnCellTexts(m_sortColumn, [&](int row, const CString& text) {
        if (row >= 0 && row < n)
            keys[static_cast<size_t>(row)] = MakeSortKey(text, type);
    });
    return MergeRowOrder(n, [&](int a, int b) {
        return CompareSortKeys(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], a, b, type);
    });
}

// Turns keys into commands posted to the parent: Delete and Enter when their commands are set,
// Ctrl+C or Ctrl+Insert as copy, Ctrl+V or Shift+Insert as paste, other keys through the key
// bindings. A key mapped to a nonzero command is swallowed; otherwise the list handles it.
BOOL CNewListCtrl2::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        int command = 0;
        if (vk == VK_DELETE && m_deleteCommand != 0) {
            command = m_deleteCommand;
        } else if (vk == VK_RETURN && m_enterCommand != 0) {
            command = m_enterCommand;
        } else if (GetKeyState(VK_CONTROL) < 0) {
            if (vk == VK_INSERT || vk == 'C')
                command = m_copyCommand;
            else if (vk == 'V')
                command = m_pasteCommand;
            else
                return CListCtrl::PreTranslateMessage(msg);
        } else if (vk == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
            command = m_pasteCommand;
        } else {
            const int index = m_keyBindings.FindKey(vk);
            if (index >= 0)
                command = m_keyBindings.GetValueAt(index);
        }
        if (command != 0) {
            PostCommand(command);
            return TRUE;
        }
    }
    return CListCtrl::PreTranslateMessage(msg);
}

// Posted rather than sent, so the command runs after the key message is done; lParam 0 makes it
// look like a menu command.
void CNewListCtrl2::PostCommand(int command)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Marks the first drag of a header border, in its ANSI or Unicode form, after which FitColumns
// leaves the widths alone.
BOOL CNewListCtrl2::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    CHeaderCtrl* header = GetHeaderCtrl();
    if (hdr != nullptr && header != nullptr && hdr->hwndFrom == header->GetSafeHwnd() &&
        (hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_BEGINTRACKW))
        m_columnsDragged = TRUE;
    return CListCtrl::OnNotify(wParam, lParam, result);
}

// Keeps the strip scrolled with the list's horizontal scroll position.
void CNewListCtrl2::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    CListCtrl::OnHScroll(code, pos, bar);
    if (m_strip != nullptr) {
        m_strip->SetOffset(GetScrollPos(SB_HORZ));
        m_strip->Redraw();
    }
}

void CNewListCtrl2::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    CListCtrl::OnVScroll(code, pos, bar);
    // Read once for all lists.
    static const int s_version = GetWindowsVersion();
    // Dragging the thumb leaves broken grid lines behind otherwise.
    if (m_gridLines && s_version > 4 && GetKeyState(VK_LBUTTON) < 0) {
        Invalidate();
        UpdateWindow();
    }
}

// Releases the image list and the strip link after the base handling.
void CNewListCtrl2::OnDestroy()
{
    CListCtrl::OnDestroy();
    m_imageList.DeleteImageList();
    SetColumnStrip(nullptr);
}

// Refits only when the window rectangle really changed, so repeated size messages for the same
// size post nothing.
void CNewListCtrl2::OnSize(UINT type, int cx, int cy)
{
    CListCtrl::OnSize(type, cx, cy);
    CRect rect;
    GetWindowRect(&rect);
    if (rect != m_lastWindowRect) {
        m_lastWindowRect = rect;
        // Fitting at once would fight the control's own size handling.
        PostMessage(WM_LIST_REFIT, static_cast<WPARAM>(cx), static_cast<LPARAM>(cy));
    }
}

// wParam and lParam carry the client size OnSize posted; nothing is fitted until columns exist and
// desired widths are set.
LRESULT CNewListCtrl2::OnRefit(WPARAM wParam, LPARAM lParam)
{
    if (m_columnCount > 0 && !m_desiredWidths.empty())
        FitColumns(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

// Scrolls only when the cursor is over the client area; the wheel point arrives in screen
// coordinates, and elsewhere FALSE leaves it unhandled here.
BOOL CNewListCtrl2::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    CPoint p = point;
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(p))
        return FALSE;
    return CListCtrl::OnMouseWheel(flags, delta, point);
}

// A header click sorts by that column's sort type; clicking again sorts the same way, not
// reversed.
void CNewListCtrl2::OnColumnClick(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    SortByColumn(nm->iSubItem);
    *result = 0;
}

// Posts state changes to the parent with the control id in lParam: a selection change carries the
// row when it became selected and -1 when it lost selection, and every state change also posts the
// row.
void CNewListCtrl2::OnItemChanged(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    *result = 0;
    if (!(nm->uChanged & LVIF_STATE))
        return;
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    const auto id = static_cast<LPARAM>(GetDlgCtrlID());
    if ((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED)
        parent->PostMessage(WM_LIST_SELECTION_CHANGED,
                            static_cast<WPARAM>((nm->uNewState & LVIS_SELECTED) ? nm->iItem : -1), id);
    parent->PostMessage(WM_LIST_ITEM_STATE_CHANGED, static_cast<WPARAM>(nm->iItem), id);
}

// Shows the context menu at the click point: the row under it gets the selection mark, commands go
// to m_commandTarget or else the parent, and with page flag 0 the item states are updated from the
// target first.
void CNewListCtrl2::OnRightClick(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    if (m_contextMenuId == 0)
        return;
    const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
    CPoint point(nm->ptAction.x, nm->ptAction.y);
    // ptAction is in client coordinates, as HitTest needs; it is turned into screen coordinates
    // only for the popup.
    const int row = HitTest(point);
    if (row >= 0)
        SetSelectionMark(row);
    CMetroMenu menu;
    if (!menu.LoadOwnerDrawn(m_contextMenuId))
        return;
    menu.SetFontSize(90);
    menu.SetIconSize(16, 16);
    menu.DeleteIconLists();
    if (m_pageFlag == 0 && m_commandTarget != nullptr)
        menu.UpdateCommandUI(m_commandTarget);
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    ClientToScreen(&point);
    // The menu is active while it tracks, and the previous one comes back after TrackPopupMenu
    // returns.
    CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
    popup->TrackPopupMenu(TPM_LEFTBUTTON, point.x, point.y, m_commandTarget != nullptr ? m_commandTarget : GetParent());
    SetActiveMetroMenu(previous, TRUE);
}

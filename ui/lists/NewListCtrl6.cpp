/*
 * Keeps the rows of a virtual report list in a row model and hands them to the control on demand.
 * The model stores each column's texts, and each record's state bits and image, by record number,
 * while a separate order vector maps each shown row to its record, so sorting only replaces that
 * vector. SortCellsByType turns a column's texts into a new row order, either by folded text or by
 * numeric keys. CNewListCtrl6 answers LVN_GETDISPINFO from the model, sorts on column clicks, and
 * draws its rows itself with the colour tags taken out of the texts. The control only learns the
 * model's row count through SyncRowCount.
 */
#include "ui/lists/NewListCtrl6.h"

#include "foundation/DateValue.h"
#include "foundation/TextHelpers.h"
#include "foundation/TimeValue.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/painting/CDC.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>

// ---------------------------------------------------------------- row model

void CListRowModel::SetColumnCount(int count)
{
    // A negative count gives no columns. Each column is then padded or cut to the record count, so
    // every column holds one entry per record.
    count = std::max(0, count);
    const int rows = static_cast<int>(m_states.size());
    m_columns.resize(static_cast<size_t>(count));
    for (CStringArray& column : m_columns)
        if (column.GetSize() != rows)
            column.SetSize(rows);
}

int CListRowModel::AddRow(LPCTSTR text, int image)
{
    // A model without columns gets one first, so the row's text has somewhere to go.
    if (m_columns.empty())
        SetColumnCount(1);
    // The new record's number is the count of records so far. It is appended to the shown order,
    // so a new row appears last even after a sort.
    const int record = static_cast<int>(m_states.size());
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_columns[c].Add(c == 0 && text != nullptr ? CString(text) : CString());
    m_states.push_back(0);
    m_images.push_back(image);
    m_order.push_back(record);
    return GetRowCount() - 1;
}

void CListRowModel::RemoveAll()
{
    // The columns are emptied but kept, so the column count survives.
    for (CStringArray& column : m_columns)
        column.RemoveAll();
    m_states.clear();
    m_images.clear();
    m_order.clear();
}

int CListRowModel::RecordOf(int row) const
{
    // A row is a shown position. Any row outside 0 to count-1 gives -1, which every accessor below
    // treats as failure.
    return row >= 0 && row < GetRowCount() ? m_order[static_cast<size_t>(row)] : -1;
}

BOOL CListRowModel::SetCell(int row, int column, LPCTSTR text)
{
    const int record = RecordOf(row);
    if (record < 0 || column < 0 || column >= GetColumnCount())
        return FALSE;
    // A null text is stored as an empty string.
    m_columns[static_cast<size_t>(column)].SetAt(record, CString(text != nullptr ? text : ""));
    return TRUE;
}

CString CListRowModel::GetCell(int row, int column) const
{
    const int record = RecordOf(row);
    if (record < 0 || column < 0 || column >= GetColumnCount())
        return CString();
    return m_columns[static_cast<size_t>(column)].GetAt(record);
}

BOOL CListRowModel::SetImage(int row, int image)
{
    const int record = RecordOf(row);
    if (record < 0)
        return FALSE;
    m_images[static_cast<size_t>(record)] = image;
    return TRUE;
}

int CListRowModel::GetImage(int row) const
{
    const int record = RecordOf(row);
    return record < 0 ? -1 : m_images[static_cast<size_t>(record)];
}

BOOL CListRowModel::SetRowState(int row, DWORD state)
{
    const int record = RecordOf(row);
    if (record < 0)
        return FALSE;
    m_states[static_cast<size_t>(record)] = state;
    return TRUE;
}

DWORD CListRowModel::GetRowState(int row) const
{
    const int record = RecordOf(row);
    return record < 0 ? 0 : m_states[static_cast<size_t>(record)];
}

BOOL CListRowModel::SetCheck(int row, int check)
{
    // Only the check bits of the state are replaced. Values outside 0 to 2 are refused, and a row
    // outside the list gets FALSE from SetRowState.
    if (check < 0 || check > 2)
        return FALSE;
    const DWORD state = GetRowState(row) & ~LIST_ROW_CHECK_MASK;
    return SetRowState(row, state | (static_cast<DWORD>(check) << LIST_ROW_CHECK_SHIFT));
}

int CListRowModel::GetCheck(int row) const
{
    return static_cast<int>((GetRowState(row) & LIST_ROW_CHECK_MASK) >> LIST_ROW_CHECK_SHIFT);
}

BOOL CListRowModel::SetOrder(const std::vector<int>& order)
{
    // Only a permutation of all record numbers is taken. A wrong length, an out-of-range number or
    // a duplicate returns FALSE and leaves the old order; for three records {2,0,1} is accepted
    // and {0,0,1} refused.
    if (order.size() != m_order.size())
        return FALSE;
    std::vector<bool> seen(order.size(), false);
    for (int record : order) {
        if (record < 0 || static_cast<size_t>(record) >= order.size() || seen[static_cast<size_t>(record)])
            return FALSE;
        seen[static_cast<size_t>(record)] = true;
    }
    m_order = order;
    return TRUE;
}

// ---------------------------------------------------------------- sorting

namespace {

// Reorders the index array x in place so that keys[x[i]] ascends; the keys themselves never move.
class KeySorter {
public:
    KeySorter(const std::vector<long long>& keys, std::vector<int>& x) : m_keys(keys), m_x(x) {}

    // Scans inward from both ends and swaps pairs, so that entries with keys at or below the pivot
    // gather left of those at or above it. It returns where the scans met, capped at the last
    // index.
    int Partition(int lo, int hi, long long pivot)
    {
        int a = lo;
        int b = hi;
        while (a < b) {
            while (Key(a) <= pivot && a < b)
                ++a;
            bool crossed = false;
            while (Key(b) >= pivot) {
                if (--b < a) {
                    crossed = true;
                    break;
                }
            }
            if (crossed || a >= b)
                break;
            std::swap(m_x[static_cast<size_t>(a)], m_x[static_cast<size_t>(b)]);
        }
        return std::min(a, static_cast<int>(m_x.size()) - 1);
    }

    // Binary insertion into a fresh vector, copied back over positions lo to hi. lower_bound puts
    // a key before any equal ones already placed, so equal keys leave in reverse of their input
    // order.
    void InsertionSort(int lo, int hi)
    {
        std::vector<int> result;
        result.reserve(static_cast<size_t>(hi - lo + 1));
        for (int m = lo; m <= hi; ++m) {
            const long long k = Key(m);
            auto at = std::lower_bound(result.begin(), result.end(), k,
                                       [this](int index, long long key) { return m_keys[static_cast<size_t>(index)] < key; });
            result.insert(at, m_x[static_cast<size_t>(m)]);
        }
        std::copy(result.begin(), result.end(), m_x.begin() + lo);
    }

private:
    // The key of the element now standing at a position.
    long long Key(int position) const { return m_keys[static_cast<size_t>(m_x[static_cast<size_t>(position)])]; }

    const std::vector<long long>& m_keys;
    std::vector<int>& m_x;
};

CString Folded(const CString& text)
{
    // Works on a copy; the caller's text is untouched.
    CString folded = text;
    TransliterateToAscii(folded);
    return folded;
}

long long DateKey(const CString& text, int* year)
{
    CDateValue date;
    // The parsed date's number is cast to 32-bit unsigned, so the key is never negative. The year
    // is passed out for bucketing.
    date.ParseOtherFormat(text);
    *year = date.GetYear();
    return static_cast<unsigned>(date.ToNumber());
}

long long TimeKey(const CString& text)
{
    CTimeValue time;
    time.Parse(text);
    // Minutes since midnight: "13:45" gives 13*60+45 = 825. A text that yields no time gives -1,
    // which comes before every time in ascending order.
    return time.IsEmpty() ? -1 : time.GetHour() * 60LL + time.GetMinute();
}

long long DayOfYearKey(const CString& text)
{
    CDateValue date;
    date.Parse(text);
    // Month times 64 plus day, ignoring the year. The 5th of March gives 3*64+5 = 197, and since a
    // day stays below 64, a later month always has a larger key.
    return static_cast<signed char>(date.GetMonth()) * 64LL + date.Day();
}

bool Descending(int type)
{
    // Every type not listed here, day of year included, sorts ascending.
    return type == LIST_SORT_INT_DOWN || type == LIST_SORT_DATE_DOWN || type == LIST_SORT_TIME_DOWN ||
           type == LIST_SORT_TRAILING_DOWN;
}

// Dates: one bucket per calendar year, each sorted on a thread of its own, the
// buckets joined in year order.
std::vector<int> SortDatesByYear(const std::vector<long long>& keys, const std::vector<int>& years, bool descending)
{
    // std::map keeps the years ascending, so the buckets, and the slots of sorted, follow year
    // order.
    std::map<int, std::vector<int>> buckets;
    for (size_t i = 0; i < keys.size(); ++i)
        buckets[years[i]].push_back(static_cast<int>(i));
    std::vector<std::vector<int>> sorted(buckets.size());
    std::vector<std::thread> workers;
    size_t slot = 0;
    for (auto& [year, members] : buckets) {
        // Each task reads only its own bucket and writes only its own slot. members stays valid
        // because map nodes never move, and sorted is never resized, so out stays valid too.
        auto work = [&keys, &members, out = &sorted[slot]] {
            std::vector<long long> bucketKeys;
            bucketKeys.reserve(members.size());
            for (int i : members)
                bucketKeys.push_back(keys[static_cast<size_t>(i)]);
            for (int k : SortKeyIndexes(bucketKeys))
                out->push_back(members[static_cast<size_t>(k)]);
        };
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            work(); // no thread to be had: sort it here
        }
        ++slot;
    }
    // All workers are joined before sorted is read.
    for (std::thread& worker : workers)
        worker.join();
    std::vector<int> order;
    order.reserve(keys.size());
    // Descending reverses both the order of the buckets and the order within each bucket.
    if (descending) {
        for (auto bucket = sorted.rbegin(); bucket != sorted.rend(); ++bucket)
            order.insert(order.end(), bucket->rbegin(), bucket->rend());
    } else {
        for (const auto& bucket : sorted)
            order.insert(order.end(), bucket.begin(), bucket.end());
    }
    return order;
}

} // namespace

void FastSortArray(std::vector<FastSortItem>& items, bool descending)
{
    // Ties are broken by previous in ascending order in both directions, so equal keys keep their
    // earlier order even when descending.
    std::stable_sort(items.begin(), items.end(), [descending](const FastSortItem& a, const FastSortItem& b) {
        if (a.key != b.key)
            return descending ? a.key > b.key : a.key < b.key;
        return a.previous < b.previous;
    });
}

std::vector<int> SortKeyIndexes(const std::vector<long long>& keys)
{
    const int n = static_cast<int>(keys.size());
    std::vector<int> x(keys.size());
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = i;
    // The result lists indexes into keys in ascending key order.
    if (n < 2)
        return x;
    KeySorter sorter(keys, x);
    // Below 100 keys, one insertion sort does it. Otherwise three partitions split the positions
    // at the half and quarter points of the key range. For keys from 0 to 400 the pivots are 200,
    // then 100 on the left part and 300 on the right.
    if (n < 100) {
        sorter.InsertionSort(0, n - 1);
        return x;
    }
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    const long long min = *low;
    // Halved before the difference so that the full 64-bit range cannot overflow.
    const long long quarter = (*high / 4 - min / 4);
    const long long half = (*high / 2 - min / 2);
    const int j = sorter.Partition(0, n - 1, min + half);
    const int i = sorter.Partition(0, j, min + quarter);
    const int k = sorter.Partition(j, n - 1, min + half + quarter);
    // The four ranges share their boundary positions, and each is sorted on its own.
    if (i > 0)
        sorter.InsertionSort(0, i);
    if (i < j)
        sorter.InsertionSort(i, j);
    if (j < k)
        sorter.InsertionSort(j, k);
    if (k < n - 1)
        sorter.InsertionSort(k, n - 1);
    return x;
}

std::vector<int> SortCellsByType(const std::vector<CString>& texts, int sortType, bool stable)
{
    const size_t n = texts.size();
    // The numeric types run from LIST_SORT_INT_UP to LIST_SORT_TRAILING_DOWN, plus
    // LIST_SORT_TIME_DOWN; every other type sorts as text.
    const bool numeric = sortType >= LIST_SORT_INT_UP &&
                         (sortType <= LIST_SORT_TRAILING_DOWN || sortType == LIST_SORT_TIME_DOWN);
    // Text is sorted ascending, stable and case-insensitive on the transliterated copies. Neither
    // the stable flag nor a descending type changes that.
    if (!numeric) {
        std::vector<CString> folded;
        folded.reserve(n);
        for (const CString& t : texts)
            folded.push_back(Folded(t));
        std::vector<int> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&folded](int a, int b) {
            return folded[static_cast<size_t>(a)].CompareNoCase(folded[static_cast<size_t>(b)]) < 0;
        });
        return order;
    }
    std::vector<long long> keys(n);
    std::vector<int> years(n);
    for (size_t i = 0; i < n; ++i) {
        switch (sortType) {
        case LIST_SORT_INT_UP:
        case LIST_SORT_INT_DOWN:
            keys[i] = ReadClampedNumber(texts[i]);
            break;
        case LIST_SORT_DATE_UP:
        case LIST_SORT_DATE_DOWN:
            keys[i] = DateKey(texts[i], &years[i]);
            break;
        case LIST_SORT_TIME_UP:
        case LIST_SORT_TIME_DOWN:
            keys[i] = TimeKey(texts[i]);
            break;
        case LIST_SORT_DAY_OF_YEAR:
            keys[i] = DayOfYearKey(texts[i]);
            break;
        // Every remaining numeric type sorts on the number at the end of the text.
        default:
            keys[i] = GetTrailingNumber(texts[i]);
            break;
        }
    }
    const bool descending = Descending(sortType);
    // previous is the input position, so ties stay in input order. Without the stable flag, ties
    // have no fixed order.
    if (stable) {
        std::vector<FastSortItem> items(n);
        for (size_t i = 0; i < n; ++i)
            items[i] = {keys[i], static_cast<std::uint64_t>(i), static_cast<int>(i)};
        FastSortArray(items, descending);
        std::vector<int> order;
        order.reserve(n);
        for (const FastSortItem& item : items)
            order.push_back(item.index);
        return order;
    }
    if (sortType == LIST_SORT_DATE_UP || sortType == LIST_SORT_DATE_DOWN)
        return SortDatesByYear(keys, years, descending);
    std::vector<int> order = SortKeyIndexes(keys);
    // Reversing also reverses the order of equal keys.
    if (descending)
        std::reverse(order.begin(), order.end());
    return order;
}

CString StripColorTags(const CString& text, int* color)
{
    // The position in this table gives the colour number: red 1, gray 2, green 3, and 0 when no
    // tag is found.
    static const char* const kTags[] = {"<red>", "<gray>", "<green>"};
    std::string s = text.str();
    int found = 0;
    // Each pass removes the earliest tag anywhere in the text, not just at its start, and found
    // ends as the last tag removed. For example "<gray>a<red>b" becomes "ab" with colour 1.
    for (;;) {
        size_t best = std::string::npos;
        int which = 0;
        for (int t = 0; t < 3; ++t) {
            const size_t at = s.find(kTags[t]);
            if (at < best) {
                best = at;
                which = t;
            }
        }
        if (best == std::string::npos)
            break;
        s.erase(best, std::char_traits<char>::length(kTags[which]));
        found = which + 1;
    }
    if (color != nullptr)
        *color = found;
    return CString(s.c_str());
}

// ---------------------------------------------------------------- the list

BEGIN_MESSAGE_MAP(CNewListCtrl6, CNewListCtrl2)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnVirtualColumnClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnVirtualRightClick)
END_MESSAGE_MAP()

CNewListCtrl6::CNewListCtrl6()
{
    // Every repaint asks the owner for each cell shown: one after all widths changed.
    m_redrawOffWhileFitting = TRUE;
}
CNewListCtrl6::~CNewListCtrl6() = default;

void CNewListCtrl6::SyncRowCount()
{
    // Only with a window. LVSICF_NOSCROLL keeps the scroll position while the count changes.
    if (GetSafeHwnd() != nullptr)
        SetItemCountEx(m_model.GetRowCount(), LVSICF_NOSCROLL);
}

CString CNewListCtrl6::GetCellText(int row, int column) { return StripColorTags(m_model.GetCell(row, column), nullptr); }

void CNewListCtrl6::VisitColumnCellTexts(int column, const CellTextVisitor& visit)
{
    // Uses the control's item count, so model rows not yet synced are not visited.
    const int n = GetItemCount();
    for (int row = 0; row < n; ++row)
        visit(row, GetCellText(row, column));
}

void CNewListCtrl6::SetColumnCount(int count)
{
    CNewListCtrl2::SetColumnCount(count);
    // Keeps the control's column count and the model's equal.
    m_model.SetColumnCount(count);
}

void CNewListCtrl6::SortColumn(int column)
{
    const int rows = m_model.GetRowCount();
    // For a column outside the model or fewer than two rows, nothing changes, m_sortColumn
    // included.
    if (column < 0 || column >= m_model.GetColumnCount() || rows < 2)
        return;
    m_sortColumn = column;
    std::vector<CString> texts;
    texts.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        texts.push_back(GetCellText(r, column));
    // The texts are read in shown order, so the result lists shown rows. With stable sorting, ties
    // keep the order of the previous sort.
    const std::vector<int> byRow = SortCellsByType(texts, GetColumnSortType(column), m_stableSort != FALSE);
    std::vector<int> order;
    order.reserve(byRow.size());
    // Rows are mapped to records through the current order before it is replaced. With order
    // {2,0,1} and byRow {1,2,0}, the new order is records {0,1,2}.
    for (int row : byRow)
        order.push_back(m_model.RecordOf(row));
    // The list repaints only when the new order was accepted.
    if (m_model.SetOrder(order) && GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CNewListCtrl6::OnGetDispInfo(NMHDR* hdr, LRESULT* result)
{
    auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
    *result = 0;
    const int row = di->item.iItem;
    if (di->item.mask & LVIF_TEXT) {
        m_dispText = GetCellText(row, di->item.iSubItem);
        // The text is truncated to cchTextMax-1 characters and terminated. A 300-character text
        // with cchTextMax 260 gives 259 characters.
        if (di->item.pszText != nullptr && di->item.cchTextMax > 0) {
            const size_t room = static_cast<size_t>(di->item.cchTextMax) - 1;
            const size_t len = std::min(room, static_cast<size_t>(m_dispText.GetLength()));
            std::memcpy(di->item.pszText, m_dispText.GetString(), len);
            di->item.pszText[len] = '\0';
        }
    }
    if (di->item.mask & LVIF_IMAGE)
        di->item.iImage = di->item.iSubItem == 0 ? m_model.GetImage(row) : -1;
}

void CNewListCtrl6::OnVirtualColumnClick(NMHDR* hdr, LRESULT* result)
{
    SortColumn(reinterpret_cast<const NMLISTVIEW*>(hdr)->iSubItem);
    *result = 0;
}

void CNewListCtrl6::OnVirtualRightClick(NMHDR* hdr, LRESULT* result)
{
    // Unless right clicks go to the parent, the inherited handling runs.
    if (m_contextMenuId != kListContextMenuToParent) {
        OnRightClick(hdr, result);
        return;
    }
    *result = 0;
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
    CPoint point(nm->ptAction.x, nm->ptAction.y);
    ClientToScreen(&point);
    // Posted rather than sent, so the parent handles it after this returns. wParam is the control
    // ID and lParam the click in screen coordinates.
    parent->PostMessage(WM_LIST_CONTEXT_MENU, static_cast<WPARAM>(GetDlgCtrlID()), MAKELPARAM(point.x, point.y));
}

void CNewListCtrl6::DrawItem(LPDRAWITEMSTRUCT dis)
{
    const int row = static_cast<int>(dis->itemID);
    // A change of focus alone draws nothing, and neither does a row outside the model.
    if (row < 0 || row >= m_model.GetRowCount() || !(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    // Index 0 is normal text; 1 to 3 follow the colour numbers from StripColorTags.
    static const COLORREF kColors[] = {0x1E1E1E, 0x0000A4, 0x808080, 0x209000};
    CDC* dc = CDC::FromHandle(dis->hDC);
    // The saved state is restored at the end, so the text colour and the background mode do not
    // carry over to later drawing.
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    dc->FillSolidRect(&bounds, selected ? GetSysColor(COLOR_HIGHLIGHT) : 0xFFFFFF);
    const DWORD rowColor = m_model.GetRowState(row) & LIST_ROW_COLOR_MASK;
    for (int c = 0; c < GetColumnCount(); ++c) {
        int tag = 0;
        const CString text = StripColorTags(m_model.GetCell(row, c), &tag);
        // A cell's tag wins over the row's colour bits. Row values of 4 and above fall back to
        // index 0.
        const int index = tag != 0 ? tag : (rowColor < 4 ? static_cast<int>(rowColor) : 0);
        dc->SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : kColors[index]);
        LVCOLUMN info;
        info.mask = LVCF_FMT;
        GetColumn(c, &info);
        const UINT align = (info.fmt & LVCFMT_RIGHT) ? DT_RIGHT : (info.fmt & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;
        CRect cell;
        GetSubItemRect(row, c, LVIR_LABEL, cell);
        // Leaves 4 pixels of padding on each side of the text.
        cell.DeflateRect(4, 0);
        dc->DrawText(text, &cell, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc->RestoreDC(saved);
}

void CNewListCtrl6::PostNcDestroy()
{
    // The inherited cleanup runs first. delete this comes last, because no member may be touched
    // after it.
    CNewListCtrl2::PostNcDestroy();
    if (m_autoDelete)
        delete this;
}

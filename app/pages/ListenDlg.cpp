/*
 * Runs the receipt list page: it loads the receipts of the shared period, or those matching the
 * shared search text, into a six-column list, and keeps a footer with their count and total. A
 * load streams receipts, either taken from a start-up prefetch or scanned from the record file,
 * through RowBatch. RowBatch writes each row's texts into one byte buffer and hands the list 512
 * rows at a time, along with their dates for sorting. The page keeps each listed row's amount by
 * record id so the total never reads cell text. The receipt commands (new, edit, copy, show,
 * delete, print, PDF, mail) reload a receipt by its row's item data and hand it back through
 * ShowReceiptInList, which refreshes the row, period, header and footer.
 */
#include "app/pages/ListenDlg.h"

#include "app/dialogs/LeerDruckenDlg.h"
#include "app/dialogs/PreviewDlg.h"

#include "app/frame/NewFrame.h"

#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "foundation/TextHelpers.h"
#include "foundation/WinHelpers.h"
#include "print/PrintDocument.h"
#include "print/ReceiptForm.h"
#include "records/ReceiptPrefetch.h"
#include "records/Stammdaten.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "platform/core/System.h"
#include "ui/lists/ColumnWnd.h"
#include "ui/lists/NewListCtrl3.h"
#include "ui/markup/HtmlTextCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>

CZeitraum g_Period;
CString g_SearchText;

namespace {

constexpr UINT IDS_DELETE_SEVERAL = 131;
constexpr UINT IDS_SEARCHING_FOR = 135;
constexpr UINT IDS_RECEIPTS = 137;
constexpr UINT IDS_ONE_RECEIPT = 202;
constexpr UINT IDS_RECEIPT_COUNT = 203;
constexpr UINT IDS_RECEIPTS_SELECTED = 229;
constexpr UINT IDS_END_SEARCH = 231;
constexpr UINT IDS_PRINT_WITH_COPY = 252;
constexpr UINT IDS_DELETE_ONE = 270;
constexpr UINT IDS_PDF_NAME_SEVERAL = 271;
constexpr UINT IDS_PROGRAM_NAME = 128;

// Column widths in characters, one per column; the stretch column takes whatever width the others
// leave, and the amount column is right-aligned with the footer total.
constexpr int kColumnCount = 6;
constexpr int kStretchColumn = 3;
constexpr int kAmountColumn = 4;
constexpr int kColumnChars[kColumnCount] = {14, 11, 35, 30, 17, 30};
// Stepping the period goes back no further than this year.
constexpr int kFirstYear = 1990;
// Quarters and years in the period menu, and the item that opens the period dialog.
constexpr int kPeriodMenuChoices = PERIOD_CHOICE_QUARTERS_AND_YEARS | PERIOD_CHOICE_DIALOG;

// Set once per run, so each later list page keeps whatever period the user has moved to;
// ResetListPeriodForTests clears it.
bool g_periodSetUp = false;

// Returns the translated text by value, so it can be used inside expressions and Format arguments.
CString Translated(UINT id)
{
    CString s;
    LoadTranslatedString(s, id);
    return s;
}

// Day 1 to the last day of the month, as the list's period.
void SetMonth(CZeitraum& period, int month, int year)
{
    period.SetFrom(CDateValue(1, month, year));
    period.SetEndDate(CDateValue(31, month, year));
}

// The period the list shows first: this month. End tracking goes on only
// afterwards, so this month is not open-ended even on its last day.
void SetUpListPeriod()
{
    if (g_periodSetUp)
        return;
    CDateValue today;
    today.SetToday();
    SetMonth(g_Period, today.GetMonth(), today.GetYear());
    g_Period.SetEndTracking(TRUE);
    g_periodSetUp = true;
}

// One prefetch for the whole run, built on first use and shared by StartListPrefetch and
// LoadReceipts.
CReceiptPrefetch& ListPrefetch()
{
    static CReceiptPrefetch prefetch;
    return prefetch;
}

// What the list's date filter is made of.
std::string PeriodKey(const CZeitraum& period)
{
    // The same key is built when the prefetch starts and when the list loads, so the two match
    // only when both dates and the open-end flag agree; 1.3.Y 31.3.Y with a closed end gives
    // "1.3.Y 31.3.Y 0".
    const CDateValue from = period.GetFrom(), end = period.GetEnd();
    CString key;
    key.Format("%d.%d.%d %d.%d.%d %d", from.GetDay(), from.GetMonth(), from.GetYear(), end.GetDay(), end.GetMonth(),
               end.GetYear(), period.IsOpenEnd() ? 1 : 0);
    return key.GetString();
}

} // namespace

void ResetListPeriodForTests() { g_periodSetUp = false; }

void StartListPrefetch()
{
    SetUpListPeriod();
    // The prefetch filters only by period; a search has to scan every receipt, so nothing is read
    // ahead.
    if (!g_SearchText.IsEmpty())
        return;
    // The period is copied into the filter lambda by value, so the second thread never reads
    // g_Period while the page may change it.
    const CZeitraum period = g_Period;
    ListPrefetch().Start(g_VarBase.GetFileName(), [period](const CDateValue& date) { return period.Contains(date); },
                         PeriodKey(period));
}

BEGIN_MESSAGE_MAP(CListenDlg, CMainChildDlg)
    ON_COMMAND(ID_RECEIPT_NEW, OnNewReceipt)
    ON_COMMAND(ID_RECEIPT_EDIT, OnEditReceipt)
    ON_COMMAND(ID_RECEIPT_DELETE, OnDeleteReceipts)
    ON_COMMAND(ID_RECEIPT_COPY, OnCopyReceipt)
    ON_COMMAND(ID_RECEIPT_PRINT, OnPrintReceipts)
    ON_COMMAND(ID_RECEIPT_PDF, OnSavePdf)
    ON_COMMAND(ID_RECEIPT_PDF_MAIL, OnPdfMail)
    ON_COMMAND(ID_LIST_PRINT, OnPrintList)
    ON_COMMAND(ID_LIST_EXPORT, OnExportCsv)
    ON_COMMAND(ID_BLANK_FORM, OnBlankForm)
    ON_COMMAND(ID_BLANK_FORM_DEFAULTS, OnBlankForm)
    ON_COMMAND(ID_CHOOSE_PERIOD, OnChoosePeriod)
    ON_COMMAND(ID_RECEIPT_SHOW, OnShowReceipt)
    ON_BN_CLICKED(IDC_LIST_TITLE, OnHeaderLink)
    ON_BN_CLICKED(IDC_SEARCH_TITLE, OnSearchHeaderLink)
    ON_UPDATE_COMMAND_UI(ID_RECEIPT_EDIT, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_RECEIPT_DELETE, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_RECEIPT_COPY, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_RECEIPT_PRINT, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_RECEIPT_PDF, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_RECEIPT_PDF_MAIL, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_RECEIPT_SHOW, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_OUTPUT_MENU, OnUpdateAlwaysEnabled)
    ON_NOTIFY(NM_DBLCLK, IDC_RECEIPT_LIST, OnListDoubleClick)
    ON_MESSAGE(WM_LIST_SELECTION_CHANGED, OnListSelectionChanged)
END_MESSAGE_MAP()

CListenDlg::CListenDlg(CWnd* parent) : CMainChildDlg(IDD_RECEIPT_LIST, parent)
{
    m_menuId = PAGE_NO_MENU;
    m_sideBarGroup = 129;
    // "USENR" decides whether the number column is filled; LoadReceipts reads it again on every
    // load.
    m_showNumbers = CStammdaten().GetInt(CStammdaten::kUseNumber, 1);
    SetUpListPeriod();
    AddBarButton(ID_ZAL_BACK, 0, 1);
    AddBarButton(0, 0, 0);
    AddBarButton(ID_CHOOSE_PERIOD, TILE_NO_IMAGE, 0);
    AddBarButton(0, 0, 0);
    AddBarButton(ID_RECEIPT_NEW, 0, 0);
    AddBarButton(0, 0, 0);
    AddBarButton(ID_RECEIPT_EDIT, TILE_NO_IMAGE, 0);
    AddBarButton(ID_RECEIPT_DELETE, TILE_NO_IMAGE, 0);
    AddBarButton(0, 0, 0);
    AddBarButton(ID_SEARCH, 0, 0);
    AddBarButton(ID_OUTPUT_MENU, TILE_GROUP_RIGHT, 1);
    AddBarButton(ID_OPTIONS_MENU, TILE_GROUP_RIGHT, 1);
    AddBarButton(ID_APP_ABOUT, TILE_GROUP_RIGHT, 1);
}

// dynamic_cast yields null when the control is missing or of another type, and every caller checks
// for that.
CNewListCtrl5* CListenDlg::GetList() const { return dynamic_cast<CNewListCtrl5*>(GetDlgItem(IDC_RECEIPT_LIST)); }

CColumnWnd* CListenDlg::GetFooter() const { return dynamic_cast<CColumnWnd*>(GetDlgItem(IDC_LIST_FOOTER)); }

CHtmlTextCtrl* CListenDlg::GetTitle(int id) const { return dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(id)); }

BOOL CListenDlg::OnInitDialog()
{
    // The base dialog has to initialise first; the bar item menus and child controls used below
    // must already exist.
    CMainChildDlg::OnInitDialog();
    SetBarItemMenu(ID_OUTPUT_MENU, IDR_OUTPUT_MENU);
    SetBarItemMenu(ID_OPTIONS_MENU, IDR_OPTIONS_MENU);

    for (int id : {IDC_LIST_TITLE, IDC_SEARCH_TITLE}) {
        if (CHtmlTextCtrl* title = GetTitle(id))
            title->m_headingSize = UnscaleFontSize(140, 120);
    }
    if (CHtmlTextCtrl* title = GetTitle(IDC_LIST_TITLE))
        title->SetDropDownButton(TRUE);

    if (CNewListCtrl5* list = GetList()) {
        list->SetContextMenu(IDR_LIST_CONTEXT_MENU, GetParentFrame());
        list->EnableGridLines();
        list->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        list->SetColumnCount(kColumnCount);
        list->SetColumnTitlesFromIds(IDS_LIST_COLUMN_TITLES);
        list->SetColumnFormat(1, LVCFMT_RIGHT);
        list->SetColumnFormat(kAmountColumn, LVCFMT_RIGHT);
        // Column 0 sorts as dates, and columns 1 and 4 as integers, so numbers and amounts do not
        // sort as text.
        list->SetColumnSortType(0, LIST_SORT_DATE_UP);
        list->SetColumnSortType(1, LIST_SORT_INT_UP);
        list->SetColumnSortType(kAmountColumn, LIST_SORT_INT_UP);
        list->SetColumnWidthsInChars(kStretchColumn, kColumnChars);
        list->m_deleteCommand = ID_RECEIPT_DELETE;
        list->m_enterCommand = ID_RECEIPT_EDIT;
        list->m_keyBindings.SetAt(VK_INSERT, ID_RECEIPT_NEW);
    }
    if (CColumnWnd* footer = GetFooter()) {
        footer->SetColors(0xFFFFFF, 0);
        // The total stands under the amounts.
        footer->SetAlignment(kAmountColumn, DT_RIGHT);
    }

    // Order matters: the footer counts rows and reads m_total, and both are filled by
    // LoadReceipts.
    UpdateHeader();
    LoadReceipts();
    UpdateFooter();
    return TRUE;
}

// --- the texts ---------------------------------------------------------------------

CString CListenDlg::FormatTitle(const CString& searchText, const CString& periodText)
{
    CString text;
    // The plain title ends in a link with the period text, which opens the period menu; the search
    // title's link ends the search instead.
    if (searchText.IsEmpty())
        text.Format("<h1>%s   <link>%s</link>", Translated(IDS_RECEIPTS).GetString(), periodText.GetString());
    else
        text.Format("<h1>%s '%s'   <link>%s</link>", Translated(IDS_SEARCHING_FOR).GetString(), searchText.GetString(),
                    Translated(IDS_END_SEARCH).GetString());
    return text;
}

CString CListenDlg::FormatCount(int rows, int selected)
{
    // With two or more selected, the count is of the selection, otherwise of all rows. For
    // example, rows 7 and selected 1 gives "7 receipts"; selected 3 gives the selected text with
    // 3; rows 1 gives the one-receipt text.
    const int count = selected > 1 ? selected : rows;
    CString text;
    if (count == 1)
        text = Translated(IDS_ONE_RECEIPT);
    else if (selected < 2)
        FormatTranslated(text, IDS_RECEIPT_COUNT, count);
    else
        FormatTranslated(text, IDS_RECEIPTS_SELECTED, count);
    return text;
}

const CString& CListenDlg::OneLine(const CString& text, CString& scratch)
{
    const std::string& s = text.str();
    // Both CR and LF are searched for, and text with neither is returned without copying. The
    // reference returned may point into scratch, so scratch has to outlive its use.
    if (std::memchr(s.data(), '\r', s.size()) == nullptr && std::memchr(s.data(), '\n', s.size()) == nullptr)
        return text;
    scratch = text;
    MakeOneLine(scratch);
    return scratch;
}

// --- the list ----------------------------------------------------------------------

void CListenDlg::UpdateHeader()
{
    const bool searching = !g_SearchText.IsEmpty();
    const CString text = FormatTitle(g_SearchText, g_Period.Format());
    for (int id : {IDC_LIST_TITLE, IDC_SEARCH_TITLE}) {
        CHtmlTextCtrl* title = GetTitle(id);
        if (title == nullptr)
            continue;
        title->SetWindowText(text);
        // Only one of the two titles is visible: the search title while searching and the list
        // title otherwise. Both get the same text.
        title->ShowWindow((id == IDC_SEARCH_TITLE) == searching ? SW_SHOW : SW_HIDE);
        title->Invalidate();
    }
}

void CListenDlg::SetReceiptRow(CTolvane& receipt, int row)
{
    if (CNewListCtrl5* list = GetList())
        SetReceiptRow(*list, receipt, row);
}

size_t CListenDlg::WriteRowTexts(CTolvane& receipt, std::vector<char>& bytes, size_t used, int* lengths,
                                 RowScratch& scratch) const
{
    const CString& payer = receipt.PayerText();
    const CString& purpose = OneLine(receipt.PurposeText(), scratch.purpose);
    const CString& notes = OneLine(receipt.NotesText(), scratch.notes);
    // The room is an upper bound for this row: fixed room for the date, number and amount, plus
    // the exact lengths of the three texts.
    const size_t room = CDateValue::kFormatRoom + kIntegerRoom + AmountTextRoom()
        + static_cast<size_t>(payer.GetLength() + purpose.GetLength() + notes.GetLength());
    // Growth at least doubles the buffer and leaves 64 KiB to spare. From an empty buffer with
    // room 100, it grows to 65636 bytes, so most rows of a load need no reallocation.
    if (used + room > bytes.size())
        bytes.resize(std::max(bytes.size() * 2, used + room + 64 * 1024));
    // The write pointer is taken only after any resize, since resizing may move the buffer.
    char* const start = bytes.data() + used;
    char* at = start;
    const auto put = [&](int column, size_t length) {
        lengths[column] = static_cast<int>(length);
        at += length;
    };
    const auto copy = [&](int column, const CString& text) {
        const size_t length = static_cast<size_t>(text.GetLength());
        std::memcpy(at, text.GetString(), length);
        put(column, length);
    };
    // Dates, numbers and amounts go straight into the row's bytes: a load writes them once per row.
    put(0, receipt.GetDate().FormatTo(at));
    // Hidden numbers give a zero-length cell, but the column is still there, so every row always
    // has six lengths.
    put(1, m_showNumbers ? WriteInteger(at, receipt.m_number) : 0);
    copy(2, payer);
    copy(3, purpose);
    put(4, WriteAmount(at, receipt.m_gross));
    copy(5, notes);
    // Returns the new end offset; the caller passes it back as used for the next row, so rows
    // follow each other in one buffer.
    return used + static_cast<size_t>(at - start);
}

class CListenDlg::RowBatch {
public:
    // A full batch is flushed at once, so the fixed arrays below never hold more than 512 rows.
    static constexpr int kRows = 512;

    RowBatch(CListenDlg& page, CNewListCtrl5& list) : m_page(page), m_list(list) {}

    // The listed rows' dates in row order, as the list's sort reads them from the cells.
    std::vector<uint32_t>& Dates() { return m_listedDates; }
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

    // The row's texts are copied: the receipt goes on to the next one.
    void Add(CTolvane& receipt)
    {
        // The offset before writing marks where this row's date text begins; the buffer may have
        // moved during the write, so only offsets are kept.
        const size_t start = m_used;
        int* const lengths = m_lengths + m_rows * kColumns;
        m_used = m_page.WriteRowTexts(receipt, m_bytes, m_used, lengths, m_scratch);
        const CDateValue& date = receipt.GetDate();
        if (date.IsValid()) {
            // The sort key is the date's number, stored in the row's own slot and kept in step
            // with the row's position in the batch.
            m_dates[m_rows] = static_cast<uint32_t>(date.ToNumber());
        } else {
            // Fields out of range have a text of their own: its number is what the list reads.
            m_dates[m_rows] = static_cast<uint32_t>(DateCellNumber(CString(m_bytes.data() + start, lengths[0])));
        }
        m_ids[m_rows] = static_cast<DWORD_PTR>(receipt.GetRecordId());
        m_cents[m_rows] = receipt.m_gross;
        if (++m_rows == kRows)
            Flush();
    }

    // Text pointers are built only here, from the accumulated lengths, because the byte buffer can
    // be reallocated while rows are added.
    void Flush()
    {
        if (m_rows == 0)
            return;
        const char* at = m_bytes.data();
        for (int i = 0; i < m_rows * kColumns; ++i) {
            m_texts[i] = at;
            at += m_lengths[i];
        }
        // Amounts and dates are recorded only when the list took the rows, so m_listedDates stays
        // aligned row for row with the list.
        if (m_list.AddRows(m_texts, m_lengths, m_rows, kColumns, LIST_RECEIPT_IMAGE, m_ids) >= 0) {
            for (int r = 0; r < m_rows; ++r)
                m_page.SetRowAmount(m_ids[r], m_cents[r]);
            m_listedDates.insert(m_listedDates.end(), m_dates, m_dates + m_rows);
        }
        // The counters are reset but the buffer keeps its capacity, so the next batch reuses it
        // without allocating again.
        m_rows = 0;
        m_used = 0;
    }

private:
    static constexpr int kColumns = kRowColumns;
    CListenDlg& m_page;
    CNewListCtrl5& m_list;
    RowScratch m_scratch;
    std::vector<char> m_bytes; // the texts one after the other
    size_t m_used = 0;
    int m_rows = 0;
    int m_lengths[kRows * kColumns];
    LPCTSTR m_texts[kRows * kColumns];
    DWORD_PTR m_ids[kRows];
    int m_cents[kRows];
    uint32_t m_dates[kRows];
    std::vector<uint32_t> m_listedDates;
};

void CListenDlg::SetReceiptRow(CNewListCtrl5& list, CTolvane& receipt, int row)
{
    // The same writer as a load, with a buffer of its own; the texts are then copied into six
    // CStrings for the list's per-cell calls.
    std::vector<char> bytes;
    int lengths[kRowColumns];
    RowScratch scratch;
    WriteRowTexts(receipt, bytes, 0, lengths, scratch);
    CString cells[kRowColumns];
    const char* at = bytes.data();
    for (int column = 0; column < kRowColumns; ++column) {
        cells[column] = CString(at, lengths[column]);
        at += lengths[column];
    }
    const DWORD_PTR id = static_cast<DWORD_PTR>(receipt.GetRecordId());
    if (row < 0) {
        // A new row takes all its cells in one go.
        LPCTSTR texts[kRowColumns];
        for (int column = 0; column < kRowColumns; ++column)
            texts[column] = cells[column].GetString();
        if (list.AddRow(texts, kRowColumns, LIST_RECEIPT_IMAGE, id) >= 0)
            SetRowAmount(id, receipt.m_gross);
        return;
    }
    // A row index past the end is ignored, and nothing is changed.
    if (row >= list.GetItemCount())
        return;
    // The row may have shown another record id, so the old id's amount leaves the total before the
    // new one is added.
    ForgetRowAmount(list.GetItemData(row));
    for (int column = 0; column < kRowColumns; ++column)
        list.SetCellText(row, column, cells[column]);
    list.SetItemData(row, id);
    SetRowAmount(id, receipt.m_gross);
}

void CListenDlg::LoadReceipts()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return;
    // Filled and sorted while not drawn, the list shows its rows once, in their order.
    list->SendMessage(WM_SETREDRAW, FALSE);
    // Rows, amounts and total are cleared together; an empty amount table counts as sorted.
    list->DeleteAllItems();
    m_amounts.clear();
    m_amountsSorted = true;
    m_total = 0;
    m_showNumbers = CStammdaten().GetInt(CStammdaten::kUseNumber, 1);
    const bool searching = !g_SearchText.IsEmpty();
    CTolvane receipt;
    // Receipts of other periods are passed over by their date alone, unloaded.
    if (!searching)
        receipt.SetScanDateFilter([](const CDateValue& date) { return g_Period.Contains(date); });
    RowBatch batch(*this, *list);
    // The first load finds the period's receipts read while the window was made.
    if (!searching
        && ListPrefetch().TakeReceipts(g_VarBase.GetFileName(), PeriodKey(g_Period),
                                       [&batch](CTolvane& taken) { batch.Add(taken); })) {
        // What the read took is given back, not kept for reuse.
        Platform::ReturnFreedMemory();
    } else {
        // The scan path checks the period again, or the search text, for each receipt that Next
        // yields.
        while (receipt.Next()) {
            if (searching ? receipt.Matches(g_SearchText) : g_Period.Contains(receipt.GetDate()))
                batch.Add(receipt);
        }
    }
    // Flushes the last rows, fewer than 512, that did not fill a batch.
    batch.Flush();
    // The dates are at hand: the sort reads none back from the cells.
    list->SortByDates(0, std::move(batch.Dates()));
    list->SendMessage(WM_SETREDRAW, TRUE);
}

// Each call appends; the table stays sorted only while ids keep rising. For example, ids 5, 9 and
// then 3, or a second 9, clear m_amountsSorted.
void CListenDlg::SetRowAmount(DWORD_PTR id, int cents)
{
    // A load hands each receipt once: appended, sorted when first looked up.
    // Record ids are ints; a pair of them keeps a listed row's amount in 8 bytes.
    const int key = static_cast<int>(id);
    if (!m_amounts.empty() && key <= m_amounts.back().first)
        m_amountsSorted = false;
    m_amounts.emplace_back(key, cents);
    m_total += cents;
}

std::vector<std::pair<int, int>>::iterator CListenDlg::FindRowAmount(DWORD_PTR id) const
{
    // The sort runs on the first lookup after unsorted appends; the table and flag are mutable so
    // a const lookup can sort them.
    if (!m_amountsSorted) {
        std::sort(m_amounts.begin(), m_amounts.end());
        m_amountsSorted = true;
    }
    const int key = static_cast<int>(id);
    // A binary search on id alone; end() is returned when no entry has exactly this id.
    auto at = std::lower_bound(m_amounts.begin(), m_amounts.end(), key,
                               [](const auto& entry, int k) { return entry.first < k; });
    return at != m_amounts.end() && at->first == key ? at : m_amounts.end();
}

void CListenDlg::ForgetRowAmount(DWORD_PTR id)
{
    auto at = FindRowAmount(id);
    if (at == m_amounts.end())
        return;
    m_total -= at->second;
    m_amounts.erase(at);
}

long long CListenDlg::ListedTotal(CNewListCtrl5& list, bool selectedOnly) const
{
    // A single selection, no selection, or all rows selected all use the running total without
    // looping. Otherwise only the selected rows' amounts are summed.
    if (!selectedOnly || static_cast<int>(list.GetSelectedCount()) >= list.GetItemCount())
        return m_total;
    long long total = 0;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED)) {
        auto at = FindRowAmount(list.GetItemData(row));
        if (at != m_amounts.end())
            total += at->second;
    }
    return total;
}

int CListenDlg::ShowReceiptInList(CTolvane& receipt, int row)
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return -1;
    // While searching, the row is updated in place and the list keeps its order.
    if (!g_SearchText.IsEmpty()) {
        SetReceiptRow(receipt, row);
    } else if (g_Period.Contains(receipt.GetDate())) {
        SetReceiptRow(receipt, row);
        // Re-sorting by date puts an edited or new receipt where its date belongs in the period.
        list->SortByColumn(0);
    } else if (receipt.GetDate().IsEmpty()) {
        // A receipt without a date lies in no period: the list keeps its own and
        // drops a row that showed the receipt with its former date.
        LoadReceipts();
    } else {
        // A date outside the period moves the period to that month. A receipt dated in March of
        // year Y while May is shown makes the list show March of year Y, then reloads and retitles
        // it.
        const CDateValue date = receipt.GetDate();
        SetMonth(g_Period, date.GetMonth(), date.GetYear());
        LoadReceipts();
        UpdateHeader();
    }
    // The row is found again by record id, because a sort or reload may have moved it.
    const int shown = list->FindRowByData(static_cast<DWORD_PTR>(receipt.GetRecordId()));
    if (shown >= 0)
        list->EnsureRowVisible(shown, TRUE);
    UpdateFooter();
    return shown;
}

void CListenDlg::UpdateFooter()
{
    CNewListCtrl5* list = GetList();
    CColumnWnd* footer = GetFooter();
    if (list == nullptr || footer == nullptr)
        return;
    const int rows = list->GetItemCount();
    const int selected = static_cast<int>(list->GetSelectedCount());
    // The total follows the selection only when more than one row is selected. With 3 of 10
    // selected, the footer shows those 3 and their sum.
    const long long total = ListedTotal(*list, selected > 1);
    footer->SetTitle(2, "<h1>" + FormatCount(rows, selected), FALSE);
    footer->SetTitle(kAmountColumn, "<h1>" + FormatAmount(total), FALSE);
    // The total is larger than the amounts above it; its column grows to show it whole.
    list->EnsureColumnWidth(kAmountColumn, footer->GetTitleWidth(kAmountColumn));
    footer->Redraw();
}

void CListenDlg::Reload()
{
    UpdateHeader();
    LoadReceipts();
    UpdateFooter();
}

void CListenDlg::RefreshAfterSearch()
{
    // The list is loaded before the title here, while Reload sets the title first; both end with
    // the footer, which needs the loaded rows.
    LoadReceipts();
    UpdateHeader();
    UpdateFooter();
}

void CListenDlg::EndSearch()
{
    g_SearchText.Empty();
    Reload();
}

// Returns the row index of the first selected row, not the record id, or -1 when nothing is
// selected or its record fails to load.
int CListenDlg::LoadFirstSelected(CTolvane& receipt) const
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return -1;
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || !receipt.Load(static_cast<int>(list->GetItemData(row))))
        return -1;
    return row;
}

// --- the receipt commands -------------------------------------------------------------

void CListenDlg::OnNewReceipt()
{
    CTolvane receipt;
    receipt.Clear();
    // Stored while the editor is open: a receipt the store refuses stays there
    // with what was typed, and gets no row.
    if (!receipt.Edit(this, TRUE, [](CTolvane& r) { return r.Insert(); }))
        return;
    ShowReceiptInList(receipt, -1);
}

void CListenDlg::OnEditReceipt()
{
    CTolvane receipt;
    const int row = LoadFirstSelected(receipt);
    // The edited receipt is stored with Update while the editor is open; the row is then rewritten
    // in place.
    if (row < 0 || !receipt.Edit(this, TRUE, [](CTolvane& r) { return r.Update(); }))
        return;
    ShowReceiptInList(receipt, row);
    UpdateFooter();
}

void CListenDlg::OnCopyReceipt()
{
    CTolvane original;
    if (LoadFirstSelected(original) < 0)
        return;
    // A new, unsaved receipt with the original's fields, dated today.
    CTolvane copy(original);
    // Only the CVarData part is cleared, so the copy keeps the receipt's own fields but is stored
    // with Insert as a new record.
    copy.CVarData::Clear();
    CDateValue today;
    today.SetToday();
    copy.SetDate(today);
    if (!copy.Edit(this, FALSE, [](CTolvane& r) { return r.Insert(); }))
        return;
    const int row = ShowReceiptInList(copy, -1);
    if (CNewListCtrl5* list = GetList(); list != nullptr && row >= 0)
        list->SelectOnlyRow(row);
    UpdateFooter();
}

void CListenDlg::OnShowReceipt()
{
    CTolvane receipt;
    const int row = LoadFirstSelected(receipt);
    if (row < 0)
        return;
    // The preview stores an edited receipt itself; the row follows it.
    if (ShowReceiptPreview(receipt))
        ShowReceiptInList(receipt, row);
}

BOOL CListenDlg::ShowReceiptPreview(CTolvane& receipt) { return ShowTolvanePreview(receipt, this); }

void CListenDlg::OnDeleteReceipts()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return;
    const int selected = static_cast<int>(list->GetSelectedCount());
    if (selected < 1)
        return;
    CString question;
    if (selected < 2)
        question = Translated(IDS_DELETE_ONE);
    else
        FormatTranslated(question, IDS_DELETE_SEVERAL, selected);
    // MB_DEFBUTTON2 makes Cancel the default button, so pressing Enter does not delete.
    if (ShowMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    int row = list->GetNextItem(-1, LVNI_SELECTED);
    while (row >= 0) {
        CTolvane receipt;
        bool removed = false;
        if (receipt.Load(static_cast<int>(list->GetItemData(row)))) {
            // The fields are blanked before Delete, so the record is written back empty.
            receipt.m_number = 0;
            receipt.m_gross = 0;
            receipt.SetDate(CDateValue());
            receipt.SetPayer("");
            receipt.SetPurpose("");
            receipt.SetNotes("");
            // Rewritten as not in use, the record leaves the store.
            removed = receipt.Delete() != FALSE;
        }
        // A receipt that is still stored keeps its row.
        if (removed) {
            ForgetRowAmount(list->GetItemData(row));
            list->DeleteItem(row);
            // Rows below a deleted row move up by one. Stepping back makes the next search start
            // at the deleted row's position, which now holds the following row; from row 0 it goes
            // to -1 and the search starts at the top again.
            --row;
        }
        row = list->GetNextItem(row, LVNI_SELECTED);
    }
    UpdateFooter();
}

// --- printing, PDF and mail --------------------------------------------------------------

BOOL CListenDlg::BuildPrintDocument(CPrintDocument& document, BOOL forPdf)
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return FALSE;
    const int selected = static_cast<int>(list->GetSelectedCount());
    if (selected < 1)
        return FALSE;
    // A single selected receipt always gets a full-page form, with no question asked.
    if (selected == 1) {
        CTolvane receipt;
        if (LoadFirstSelected(receipt) < 0)
            return FALSE;
        DrawReceiptPage(receipt, document, formComplete, forPdf);
        return TRUE;
    }
    bool withCopy = false;
    // The question is asked only when printing (not for PDF) and when the two-per-sheet setting is
    // on. Cancel builds nothing.
    if (!forPdf && CStammdaten().GetInt(CStammdaten::kTwoPerSheet, 0) != 0) {
        const int answer = ShowMessageBox(Translated(IDS_PRINT_WITH_COPY), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return FALSE;
        withCopy = answer == IDYES;
    }
    int drawn = 0;
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(row, LVNI_SELECTED)) {
        CTolvane receipt;
        // A receipt that fails to load is skipped and does not count toward drawn, so the next one
        // takes its place on the sheet.
        if (!receipt.Load(static_cast<int>(list->GetItemData(row))))
            continue;
        if (withCopy) {
            if (drawn > 0)
                document.AddPageBreak();
            DrawReceiptPage(receipt, document, formComplete, forPdf);
        } else {
            // Two different receipts share each sheet.
            const bool upper = drawn % 2 == 0;
            if (upper && drawn > 0)
                document.AddPageBreak();
            DrawReceiptHalfPage(receipt, document, upper, forPdf);
        }
        ++drawn;
    }
    return TRUE;
}

void CListenDlg::OnPrintReceipts()
{
    CPrintDocument document;
    if (BuildPrintDocument(document, FALSE))
        document.Print(FALSE, this);
}

void CListenDlg::OnSavePdf()
{
    CNewListCtrl5* list = GetList();
    CTolvane first;
    if (list == nullptr || LoadFirstSelected(first) < 0)
        return;
    // Several receipts share one translated name, and a single receipt is named by its number. The
    // name is chosen before the document is built.
    const CString name = list->GetSelectedCount() > 1 ? Translated(IDS_PDF_NAME_SEVERAL) : CTolvane::PdfFileName(first.m_number);
    CPrintDocument document;
    if (!BuildPrintDocument(document, TRUE))
        return;
    document.m_pdfTextFit = 1;
    document.SaveAsPdf(FALSE, name, TRUE, FALSE);
}

void CListenDlg::OnPdfMail()
{
    CTolvane first;
    if (LoadFirstSelected(first) < 0)
        return;
    // The file goes to the data folder under the first selected receipt's number, also when
    // several are selected; it is mailed only when saving succeeds.
    const CString path = GetDataFilePath(CTolvane::PdfFileName(first.m_number));
    CPrintDocument document;
    if (!BuildPrintDocument(document, TRUE) || !document.SaveAsPdf(FALSE, path, FALSE, FALSE))
        return;
    MailReceiptPdf(path);
}

void CListenDlg::OnPrintList()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return;
    CString title;
    // The title always uses the period text, also while a search is shown.
    title.Format("%s %s", Translated(IDS_RECEIPTS).GetString(), g_Period.Format().GetString());
    CPrintDocument document;
    list->PrintList(document, title, 10, 10, 10, 10, 1, 1, kStretchColumn, 0);
    document.Print(FALSE, this);
}

void CListenDlg::OnExportCsv()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return;
    // The file name is the program name in lower case with blanks made underscores. For example,
    // "My Program" gives "my_program.csv", with cells separated by semicolons.
    CString base = Translated(IDS_PROGRAM_NAME);
    MakeLowerText(base);
    base.Replace(' ', '_');
    CString name;
    name.Format("%s.csv", base.GetString());
    list->ExportCsv(name, ";");
}

void CListenDlg::OnBlankForm() { RunBlankFormDialog(); }

void CListenDlg::RunBlankFormDialog() { RunBlankForm(this); }

// --- the period and the search ---------------------------------------------------------

void CListenDlg::OnChoosePeriod()
{
    if (g_Period.EditInDialog(this))
        Reload();
}

void CListenDlg::OnHeaderLink()
{
    if (!g_SearchText.IsEmpty()) {
        EndSearch();
        return;
    }
    CHtmlTextCtrl* title = GetTitle(IDC_LIST_TITLE);
    if (title == nullptr)
        return;
    int arrow = title->GetPressedArrow();
    // When neither an arrow nor a link reports a click, the arrow is found from the screen
    // position of the current message.
    if (arrow < 0 && title->GetClickedLink() < 0) {
        // The arrow was let go before its command arrived: where the pointer is tells which.
        CPoint at = GetMessagePos();
        title->ScreenToClient(&at);
        arrow = title->GetArrowAreas().HitTest(at);
    }
    bool changed = false;
    // Arrow 0 or 1 steps the period in that direction, and stepping never goes before kFirstYear.
    // A clicked link instead opens the period menu below the title.
    if (arrow == 0 || arrow == 1) {
        changed = g_Period.StepByDirection(arrow, kFirstYear, -1);
    } else if (title->GetClickedLink() >= 0) {
        POINT at{};
        title->GetPointBelowArea(&at, 0, FALSE);
        changed = g_Period.ChooseFromMenu(at.x, at.y, this, kPeriodMenuChoices);
    }
    if (changed)
        Reload();
}

void CListenDlg::OnSearchHeaderLink()
{
    if (!g_SearchText.IsEmpty())
        EndSearch();
    else
        PostMessage(WM_COMMAND, ID_CHOOSE_PERIOD, 0);
}

// --- updates and list messages -----------------------------------------------------------

void CListenDlg::OnUpdateNeedsSelection(CCmdUI* cmdUI)
{
    CNewListCtrl5* list = GetList();
    // The receipt commands are enabled only while at least one row is selected.
    cmdUI->Enable(list != nullptr && list->GetSelectedCount() > 0);
}

void CListenDlg::OnUpdateAlwaysEnabled(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void CListenDlg::OnListDoubleClick(NMHDR* /*hdr*/, LRESULT* result)
{
    // Posted, so the preview opens only after the list has finished handling the double click.
    PostMessage(WM_COMMAND, ID_RECEIPT_SHOW, 0);
    if (result != nullptr)
        *result = 0;
}

LRESULT CListenDlg::OnListSelectionChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    UpdateFooter();
    return 0;
}

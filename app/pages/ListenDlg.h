// The receipt list, page 1 of the main window and the page the program starts
// on: the stored receipts of the current period, or every receipt that matches
// the search text, under a title line and above a strip with their count and
// total. Every receipt command of the program starts here.
#pragma once

#include "app/Commands.h"
#include "app/frame/MainChildDlg.h"
#include "ui/period/Zeitraum.h"

#include <utility>
#include <vector>

class CColumnWnd;
class CHtmlTextCtrl;
class CNewListCtrl5;
class CPrintDocument;
class CTolvane;

// The period the list shows; set to the current month by the first list page of a run.
extern CZeitraum g_Period;
// Not empty: the list shows every receipt that matches it, whatever the period.
extern CString g_SearchText;

constexpr UINT IDD_RECEIPT_LIST = 130;
constexpr int IDC_RECEIPT_LIST = 1010;
constexpr int IDC_LIST_TITLE = 1002;
constexpr int IDC_SEARCH_TITLE = 1003;
constexpr int IDC_LIST_FOOTER = 1033;

constexpr UINT IDR_LIST_CONTEXT_MENU = 141;
constexpr UINT IDR_OUTPUT_MENU = 142;
constexpr UINT IDR_OPTIONS_MENU = 193;
constexpr UINT IDS_LIST_COLUMN_TITLES = 1024;

// Every row shows this image of the list's strip.
constexpr int LIST_RECEIPT_IMAGE = 43;

// Forgets that a list page set the period up, so the next one sets it again.
void ResetListPeriodForTests();
// At start, before the main window is made: the list's period is set up and the
// receipts of it are read from the record file on a second thread, for the
// list's first load (see CReceiptPrefetch).
void StartListPrefetch();

class CListenDlg : public CMainChildDlg {
public:
    explicit CListenDlg(CWnd* parent = nullptr);

    // After the search box closed with OK: reload, title, footer.
    void RefreshAfterSearch();
    // Puts the receipt into the row (-1: a new row), or moves the period to the
    // receipt's month when it lies outside; selects and shows its row and
    // returns it (-1 when it is not in the list).
    int ShowReceiptInList(CTolvane& receipt, int row);

    void LoadReceipts();
    void UpdateHeader();
    void UpdateFooter();
    void SetReceiptRow(CTolvane& receipt, int row);
    // The same for a list already at hand: a load writes every row to it.
    void SetReceiptRow(CNewListCtrl5& list, CTolvane& receipt, int row);
    // The selected receipts as pages; FALSE when there is nothing to print or
    // the user cancelled.
    BOOL BuildPrintDocument(CPrintDocument& document, BOOL forPdf);

    CNewListCtrl5* GetList() const;
    CColumnWnd* GetFooter() const;
    CHtmlTextCtrl* GetTitle(int id) const;

    // The texts the page shows.
    static CString FormatTitle(const CString& searchText, const CString& periodText);
    static CString FormatCount(int rows, int selected);
    // A text of several lines on one line: CR dropped, LF as a blank. The text
    // itself when it has one line, else the line made in scratch.
    static const CString& OneLine(const CString& text, CString& scratch);

    // A copy of "USENR": the number column shows the numbers.
    BOOL m_showNumbers = TRUE;

    BOOL OnInitDialog() override;

protected:
    void OnNewReceipt();
    void OnEditReceipt();
    void OnDeleteReceipts();
    void OnCopyReceipt();
    void OnPrintReceipts();
    void OnSavePdf();
    void OnPdfMail();
    void OnPrintList();
    void OnExportCsv();
    void OnBlankForm();
    void OnChoosePeriod();
    void OnShowReceipt();
    void OnHeaderLink();
    void OnSearchHeaderLink();
    void OnUpdateNeedsSelection(CCmdUI* cmdUI);
    void OnUpdateAlwaysEnabled(CCmdUI* cmdUI);
    void OnListDoubleClick(NMHDR* hdr, LRESULT* result);
    LRESULT OnListSelectionChanged(WPARAM wParam, LPARAM lParam);

    // The receipt preview (TRUE when the receipt was edited and stored there)
    // and the blank form dialog.
    virtual BOOL ShowReceiptPreview(CTolvane& receipt);
    virtual void RunBlankFormDialog();

    DECLARE_MESSAGE_MAP()

private:
    // A receipt's texts as its row shows them, in column order, written one
    // after the other from bytes[used] on (bytes grown as needed), their lengths
    // into lengths; returns the new end. Texts of several lines are made one in scratch.
    static constexpr int kRowColumns = 6;
    struct RowScratch {
        CString purpose, notes;
    };
    size_t WriteRowTexts(CTolvane& receipt, std::vector<char>& bytes, size_t used, int* lengths,
                         RowScratch& scratch) const;
    // A load hands the list its rows many at a time.
    class RowBatch;

    // The listed receipts' amounts in cents by record id and
    // their sum, kept as rows come and go: the footer's total reads no row's text.
    void SetRowAmount(DWORD_PTR id, int cents);
    void ForgetRowAmount(DWORD_PTR id);
    long long ListedTotal(CNewListCtrl5& list, bool selectedOnly) const;
    std::vector<std::pair<int, int>>::iterator FindRowAmount(DWORD_PTR id) const;
    mutable std::vector<std::pair<int, int>> m_amounts;
    mutable bool m_amountsSorted = true;
    long long m_total = 0;

    // The record id of the first selected row's receipt, loaded; -1 when none loads.
    int LoadFirstSelected(CTolvane& receipt) const;
    void EndSearch();
    void Reload();
};

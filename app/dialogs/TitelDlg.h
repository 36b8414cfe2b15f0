// The receipt titles: the list of all titles (add, edit, delete) and the title
// editor. The standard title the program itself uses is shown grey and can be
// neither edited nor deleted.
#pragma once

#include "platform/core/CString.h"
#include "ui/NewDialog.h"

#include <vector>

class CNewListCtrl5;
class CTitel;

constexpr UINT IDD_TITLE_EDIT = 185;
constexpr UINT IDD_TITLE_LIST = 187;

// Controls of the title editor and of both lists (the stamp list has the same).
constexpr int IDC_TITLE_TEXT = 1069;
constexpr int IDC_RECORD_LIST = 1010;
constexpr int IDC_RECORD_ADD = 1084;
constexpr int IDC_RECORD_EDIT = 1085;
constexpr int IDC_RECORD_DELETE = 1086;

constexpr UINT IDS_TITLE_EMPTY = 249;
constexpr UINT IDS_TITLE_DELETE_QUESTION = 253;
constexpr UINT IDS_TITLE_NOT_EDITABLE = 255;
constexpr UINT IDS_TITLE_NOT_DELETABLE = 256;
// The one column of both lists.
constexpr UINT IDS_RECORD_LIST_COLUMN = 30140;

class CTitelEditDlg : public CNewDialog {
public:
    explicit CTitelEditDlg(CWnd* parent = nullptr);

    CString m_text;

    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};

// A list dialog of records (the stamps, the titles): one list sorted by its
// text, the buttons add, edit and delete, edit and delete enabled while a row is
// selected, and a double click that edits.
class CRecordListDlg : public CNewDialog {
public:
    BOOL OnInitDialog() override;

protected:
    // rowStrip: the bitmap of the list's row pictures, 0 for none.
    CRecordListDlg(UINT templateId, UINT rowStrip, CWnd* parent);
    virtual void FillList() = 0;
    virtual void OnAdd() = 0;
    virtual void OnEdit() = 0;
    virtual void OnDelete() = 0;
    CNewListCtrl5* GetList() const;
    // The selected rows from the last one up: deleted in that order, the rows
    // still to go keep their places.
    std::vector<int> SelectedRowsFromTheEnd() const;
    void OnListDoubleClick(NMHDR* hdr, LRESULT* result);
    LRESULT OnSelectionChanged(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    UINT m_rowStrip;
};

class CTitelDlg : public CRecordListDlg {
public:
    explicit CTitelDlg(CWnd* parent = nullptr);

    // Only the title with string id 246 is the standard title; other titles
    // with a string id are the user's to change.
    static bool IsStandardTitle(const CTitel& title);
    // The row text: the title's text, grey for the standard title.
    static CString RowText(const CTitel& title);

protected:
    void FillList() override;
    void OnAdd() override;
    void OnEdit() override;
    void OnDelete() override;

private:
    int SetTitleRow(const CTitel& title, int row);
};

// Buttons edit and delete of a list dialog are enabled exactly while a row is selected.
void EnableRecordButtons(CWnd& dialog, CNewListCtrl5* list);
// Sorts the list by its text and selects, and scrolls to, the row of the record.
void SortAndShowRecord(CNewListCtrl5& list, int recordId);
// The list of a list dialog: no border, grid lines, one column of the given text.
void SetUpRecordList(CNewListCtrl5& list);

// Makes CTitel::Edit open the title editor.
void InstallTitleEditor();

/*
 * Implements the receipt-title editor, the shared list-dialog base and the title list built on it.
 * CRecordListDlg sets up its one-column list in OnInitDialog, has the subclass fill it, sizes the
 * column to the text, and enables edit and delete by selection. Double clicks post an edit
 * command, and selection changes re-check the buttons. CTitelDlg stores each row's record id as
 * item data and loads the record from that id on edit and delete, refusing both for the standard
 * title. InstallTitleEditor registers a hook that runs the modal editor on a title's text.
 */
#include "app/dialogs/TitelDlg.h"

#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "records/Titel.h"
#include "records/TitleEditor.h"
#include "ui/lists/NewListCtrl3.h"

#include <vector>

namespace {

// Returns the translated string for a resource id as a value, so it can be passed straight into a
// call.
CString Translated(UINT id)
{
    CString text;
    LoadTranslatedString(text, id);
    return text;
}

} // namespace

void EnableRecordButtons(CWnd& dialog, CNewListCtrl5* list)
{
    // A null list counts as no selection, so both buttons are disabled; a button missing from the
    // template is skipped.
    const BOOL selected = list != nullptr && list->GetSelectedCount() > 0;
    for (int id : {IDC_RECORD_EDIT, IDC_RECORD_DELETE}) {
        if (CWnd* button = dialog.GetDlgItem(id))
            button->EnableWindow(selected);
    }
}

void SortAndShowRecord(CNewListCtrl5& list, int recordId)
{
    // Sorts first, then searches by item data, because the sort moves rows and the record's row is
    // only known afterwards. An id that is not in the list leaves the selection as it was.
    list.SortByColumn(0);
    const int row = list.FindRowByData(static_cast<DWORD_PTR>(recordId));
    if (row >= 0) {
        list.SelectOnlyRow(row);
        list.EnsureRowVisible(row, TRUE);
    }
}

void SetUpRecordList(CNewListCtrl5& list)
{
    list.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    list.EnableGridLines();
    list.SetColumnCount(1);
    list.SetColumn(0, Translated(IDS_RECORD_LIST_COLUMN), LVCFMT_LEFT, LIST_SORT_TEXT);
}

// --- the title editor ----------------------------------------------------------------

CTitelEditDlg::CTitelEditDlg(CWnd* parent) : CNewDialog(IDD_TITLE_EDIT, parent) {}

void CTitelEditDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_TITLE_TEXT, m_text);
}

void CTitelEditDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_text.IsEmpty()) {
        ShowMessageBoxId(IDS_TITLE_EMPTY, MB_ICONINFORMATION);
        FocusControl(GetDlgItem(IDC_TITLE_TEXT));
        return;
    }
    EndDialog(IDOK);
}

// --- the title list ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRecordListDlg, CNewDialog)
    ON_BN_CLICKED(IDC_RECORD_ADD, OnAdd)
    ON_BN_CLICKED(IDC_RECORD_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_RECORD_DELETE, OnDelete)
    ON_NOTIFY(NM_DBLCLK, IDC_RECORD_LIST, OnListDoubleClick)
    ON_MESSAGE(WM_LIST_SELECTION_CHANGED, OnSelectionChanged)
END_MESSAGE_MAP()

CRecordListDlg::CRecordListDlg(UINT templateId, UINT rowStrip, CWnd* parent)
    : CNewDialog(templateId, parent), m_rowStrip(rowStrip)
{
}

CNewListCtrl5* CRecordListDlg::GetList() const { return dynamic_cast<CNewListCtrl5*>(GetDlgItem(IDC_RECORD_LIST)); }

BOOL CRecordListDlg::OnInitDialog()
{
    // The image strips and the column must exist before FillList adds rows. The column is measured
    // afterwards so its width fits the filled text.
    CNewDialog::OnInitDialog();
    if (CNewListCtrl5* list = GetList()) {
        list->SetImageStrips(0, m_rowStrip);
        SetUpRecordList(*list);
    }
    FillList();
    if (CNewListCtrl5* list = GetList())
        list->MeasureColumns(0);
    EnableRecordButtons(*this, GetList());
    return TRUE;
}

std::vector<int> CRecordListDlg::SelectedRowsFromTheEnd() const
{
    std::vector<int> rows;
    if (CNewListCtrl5* list = GetList())
        for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(row, LVNI_SELECTED))
            rows.insert(rows.begin(), row);
    return rows;
}

void CRecordListDlg::OnListDoubleClick(NMHDR* /*hdr*/, LRESULT* result)
{
    // Posts the command instead of calling OnEdit, so the editor opens only after the double-click
    // notification has returned.
    PostMessage(WM_COMMAND, IDC_RECORD_EDIT, 0);
    if (result != nullptr)
        *result = 0;
}

LRESULT CRecordListDlg::OnSelectionChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    EnableRecordButtons(*this, GetList());
    return 0;
}

CTitelDlg::CTitelDlg(CWnd* parent) : CRecordListDlg(IDD_TITLE_LIST, 0, parent) {}

bool CTitelDlg::IsStandardTitle(const CTitel& title) { return title.GetResourceId() == CTitel::kReceiptTitleId; }

CString CTitelDlg::RowText(const CTitel& title)
{
    return IsStandardTitle(title) ? "<gray>" + title.GetText() : title.GetText();
}

void CTitelDlg::FillList()
{
    // Titles are appended unsorted while Next steps through the store, then sorted once at the
    // end.
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return;
    list->DeleteAllItems();
    CTitel title;
    while (title.Next())
        SetTitleRow(title, -1);
    list->SortByColumn(0);
}

int CTitelDlg::SetTitleRow(const CTitel& title, int row)
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return -1;
    const CString text = RowText(title);
    // A negative row appends a new row; otherwise the existing row's text is replaced. The record
    // id goes into item data in both cases so later loads can find it. The result is -1 when
    // adding failed.
    if (row < 0)
        row = list->AddRow(text, -1);
    else
        list->SetCellText(row, 0, text);
    if (row >= 0)
        list->SetItemData(row, static_cast<DWORD_PTR>(title.GetRecordId()));
    return row;
}

void CTitelDlg::OnAdd()
{
    CTitel title;
    // Nothing is added when the editor is cancelled or the insert fails.
    if (!title.Edit(this) || !title.Insert())
        return;
    SetTitleRow(title, -1);
    // The list stays sorted by text; the new row is the one selected.
    if (CNewListCtrl5* list = GetList())
        SortAndShowRecord(*list, title.GetRecordId());
    EnableRecordButtons(*this, GetList());
}

void CTitelDlg::OnEdit()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return;
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    CTitel title;
    // Only the first selected row is edited; a row whose record no longer loads is ignored.
    if (row < 0 || !title.Load(static_cast<int>(list->GetItemData(row))))
        return;
    // Checked before the editor opens, so the standard title is never offered for editing.
    if (IsStandardTitle(title)) {
        ShowMessageBoxId(IDS_TITLE_NOT_EDITABLE, MB_ICONINFORMATION);
        return;
    }
    if (!title.Edit(this) || !title.Update())
        return;
    SetTitleRow(title, row);
    SortAndShowRecord(*list, title.GetRecordId());
}

void CTitelDlg::OnDelete()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr || list->GetSelectedCount() == 0)
        return;
    if (ShowMessageBoxId(IDS_TITLE_DELETE_QUESTION, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    // Standard titles in the selection are skipped, and one notice is shown after the loop no
    // matter how many were skipped.
    bool standardKept = false;
    for (int row : SelectedRowsFromTheEnd()) {
        CTitel title;
        if (!title.Load(static_cast<int>(list->GetItemData(row))))
            continue;
        if (IsStandardTitle(title)) {
            standardKept = true;
            continue;
        }
        // A row is removed only when its record was deleted, so a failed delete stays visible in
        // the list.
        if (title.Delete())
            list->DeleteItem(row);
    }
    EnableRecordButtons(*this, list);
    if (standardKept)
        ShowMessageBoxId(IDS_TITLE_NOT_DELETABLE, MB_ICONINFORMATION);
}

void InstallTitleEditor()
{
    // The hook edits the text in place. It returns false on Cancel and leaves the text untouched.
    SetTitleEditorHook([](CString& text, CWnd* parent) {
        CTitelEditDlg dlg(parent);
        dlg.m_text = text;
        if (dlg.DoModal() != IDOK)
            return false;
        text = dlg.m_text;
        return true;
    });
}

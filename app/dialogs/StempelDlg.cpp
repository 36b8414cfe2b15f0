/*
 * Holds the stamp dialogs and the copying of a chosen picture into the image folder.
 * CStempelTextDlg edits the stamp text, COptionStempelDlg edits one stamp with a live preview, and
 * CStempelDlg lists the stamps and loads, inserts, updates or deletes their records.
 * InstallStampEditor registers the editor as the stamp editor hook: it copies the fields into the
 * dialog and, on OK, back out. While the editor is open, m_imagePath holds a full path and
 * m_imageFile a name within the image folder. OnOK turns the first into the second through
 * CopyStampImage.
 */
#include "app/dialogs/StempelDlg.h"

#include "app/dialogs/TitelDlg.h"

#include "foundation/FileDialogs.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "platform/core/File.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "print/StampDrawing.h"
#include "records/StampEditor.h"
#include "records/Stempel.h"
#include "ui/ddx/DDXRoutines.h"
#include "ui/lists/NewListCtrl3.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The sizes the font-size box offers, in points.
constexpr const char* kFontSizes[] = {"6", "7", "8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "22", "24", "36"};
// Block size for both comparing and copying, 64 KiB per read.
constexpr size_t kCopyChunk = 64 * 1024;
// Names tried for a copied picture before the copy gives up.
constexpr int kNameAttempts = 100;

// Loads a translated resource string into a fresh CString, for use inside an expression.
CString Translated(UINT id)
{
    CString text;
    LoadTranslatedString(text, id);
    return text;
}

// True when both files hold the same bytes.
bool SameContents(const CString& a, const CString& b)
{
    // A negative size or two different sizes end the comparison before either file is opened.
    const LONGLONG size = CFile::GetFileSize(a);
    if (size < 0 || size != CFile::GetFileSize(b))
        return false;
    CFile fa;
    CFile fb;
    if (!fa.Open(a, CFile::modeRead | CFile::typeBinary) || !fb.Open(b, CFile::modeRead | CFile::typeBinary))
        return false;
    std::vector<char> bufferA(kCopyChunk);
    std::vector<char> bufferB(kCopyChunk);
    // Both files are read in equal blocks. A failed read, reads of unequal length or a differing
    // block return false. Two zero-length reads together mean every byte matched: two 100000-byte
    // files compare a 65536-byte block and a 34464-byte block, then both reads return 0.
    for (;;) {
        const long long na = fa.Read(bufferA.data(), bufferA.size());
        const long long nb = fb.Read(bufferB.data(), bufferB.size());
        if (na < 0 || na != nb)
            return false;
        if (na == 0)
            return true;
        if (std::memcmp(bufferA.data(), bufferB.data(), static_cast<size_t>(na)) != 0)
            return false;
    }
}

// Copies source into target, a file it creates: a name that is taken meanwhile
// (by another copy of the program) fails with EEXIST and that file stays. On
// failure the last error says why, the failed path names the file it concerns,
// and no part of target stays behind.
bool CopyIntoNewFile(const CString& source, const CString& target, CString& failedPath)
{
    CFile in;
    if (!in.Open(source, CFile::modeRead | CFile::typeBinary)) {
        failedPath = source;
        return false;
    }
    CFile out;
    // modeCreateNew makes this open fail on an existing target, so a file of that name is never
    // overwritten.
    if (!out.Open(target, CFile::modeCreate | CFile::modeCreateNew | CFile::modeWrite | CFile::typeBinary)) {
        failedPath = target;
        return false;
    }
    std::vector<char> buffer(kCopyChunk);
    bool ok = true;
    for (;;) {
        const long long n = in.Read(buffer.data(), buffer.size());
        if (n < 0) {
            failedPath = source;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!out.Write(buffer.data(), static_cast<size_t>(n))) {
            failedPath = target;
            ok = false;
            break;
        }
    }
    // Flush and Close are checked too, because buffered data may fail only when it reaches the
    // file.
    if (ok && (!out.Flush() || !out.Close())) {
        failedPath = target;
        ok = false;
    }
    if (!ok) {
        // The message tells the copy's error, not the clean-up's.
        const int error = Platform::GetLastError();
        // The open handle is closed first, so the partly written target can be removed.
        out.Close();
        CFile::Remove(target);
        Platform::SetLastError(error);
    }
    return ok;
}

} // namespace

StampImageCopy CopyStampImage(const CString& path)
{
    StampImageCopy result;
    CString name = GetFileNamePart(path);
    // Only a plain file name may be joined to the image folder.
    if (name.IsEmpty() || name == "." || name == ".." || name.FindOneOf("/\\") >= 0) {
        // ENOENT gives the caller's message a reason, and the whole chosen path is named as the
        // failing file.
        Platform::SetLastError(ENOENT);
        result.ok = false;
        result.failedPath = path;
        return result;
    }
    CString target = GetImageFilePath(name);
    // A picture already in the folder, or one whose bytes equal the folder's file of that name, is
    // reused without copying. For example, choosing an identical logo.png from elsewhere keeps
    // logo.png.
    if (path == target || (CFile::Exists(target) && SameContents(path, target))) {
        result.fileName = name;
        return result;
    }
    // Another stamp may show the file of that name: it stays, the new picture
    // gets a name of its own.
    const CString wanted = name;
    if (CFile::Exists(target)) {
        name = MakeUniqueFileName(GetImageFilePath(""), wanted);
        target = GetImageFilePath(name);
    }
    CStringArray tried;
    // Each EEXIST on the target adds that name to tried, so the next unique name skips it as well
    // as what the folder lists.
    for (int attempt = 1;; ++attempt) {
        if (CopyIntoNewFile(path, target, result.failedPath)) {
            result.fileName = name;
            return result;
        }
        // Taken since the look, or by something the listing does not show (a
        // link to nowhere): the next free name.
        if (Platform::GetLastError() != EEXIST || result.failedPath != target || attempt >= kNameAttempts) {
            // A failure of another kind, a failure on the source side, or the last allowed attempt
            // ends the copy; failedPath stays set for the message.
            result.ok = false;
            return result;
        }
        tried.Add(name);
        name = MakeUniqueFileName(GetImageFilePath(""), wanted, &tried);
        target = GetImageFilePath(name);
        // Cleared because the next attempt sets it only when that attempt fails.
        result.failedPath.Empty();
    }
}

// --- the stamp text ------------------------------------------------------------------

CStempelTextDlg::CStempelTextDlg(CWnd* parent) : CNewDialog(IDD_STAMP_TEXT, parent) {}

void CStempelTextDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    // The edit shows line breaks as CR LF; the stamp keeps line feeds.
    CString shown = m_text;
    // Carriage returns are removed before the line feeds are widened, so a stored CR LF does not
    // become CR CR LF. For example, "a\r\nb" becomes "a\nb" and then "a\r\nb".
    if (!dx->m_bSaveAndValidate) {
        shown.Remove('\r');
        shown.Replace("\n", "\r\n");
    }
    DDX_Text(dx, IDC_STAMP_TEXT, shown);
    if (dx->m_bSaveAndValidate) {
        shown.Remove('\r');
        m_text = shown;
    }
}

// --- the stamp editor ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(COptionStempelDlg, CNewDialog)
    ON_BN_CLICKED(IDC_STAMP_USE_IMAGE, OnUseImage)
    ON_BN_CLICKED(IDC_STAMP_USE_TEXT, OnUseText)
    ON_BN_CLICKED(IDC_STAMP_CHOOSE, OnChooseContent)
    ON_BN_CLICKED(IDC_STAMP_AUTO_SIZE, OnOptionChanged)
    ON_CBN_SELCHANGE(IDC_STAMP_FONT_SIZE, OnOptionChanged)
    ON_CBN_SELCHANGE(IDC_STAMP_FONT, OnOptionChanged)
END_MESSAGE_MAP()

COptionStempelDlg::COptionStempelDlg(CWnd* parent) : CNewDialog(IDD_STAMP_EDIT, parent)
{
    // The two combos become this dialog's own controls below.
    m_skinComboBoxes = FALSE;
}

BOOL COptionStempelDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    if (m_fontBox.SubclassDlgItem(IDC_STAMP_FONT, this)) {
        m_fontBox.FillWithFonts();
        // A font this machine lacks stays the stamp's font instead of being lost on OK.
        if (!m_fontName.IsEmpty() && m_fontBox.FindStringExact(-1, m_fontName) == CB_ERR)
            m_fontBox.AddFontFamily(m_fontName);
    }
    // The size box is refilled with the fixed point sizes of kFontSizes, in that order, without
    // images.
    if (m_sizeBox.SubclassDlgItem(IDC_STAMP_FONT_SIZE, this)) {
        m_sizeBox.DeleteImages();
        m_sizeBox.ResetContent();
        for (const char* size : kFontSizes)
            m_sizeBox.InsertItem(m_sizeBox.GetCount(), size, kNoBitmapImage, 0);
    }
    // The stored file name becomes a full path in the image folder. Without a file name the path
    // stays empty, and UpdatePreview then draws no picture.
    m_imagePath = m_imageFile.IsEmpty() ? CString() : GetImageFilePath(m_imageFile);
    if (m_preview.SubclassPreview(IDC_STAMP_PREVIEW, this)) {
        m_preview.m_backgroundColor = m_panelColor;
        m_preview.m_document = &m_previewDocument;
    }
    m_previewDocument.Reset();
    // The preview and file name come from the members first, then the controls are filled, then
    // their visibility is set by kind.
    ShowFileName();
    UpdatePreview();
    UpdateData(FALSE);
    UpdateKindControls();
    return TRUE;
}

void COptionStempelDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    // The two kind boxes are written but never read back. m_kind changes only in OnUseImage and
    // OnUseText, so a full UpdateData(TRUE) leaves it as it is.
    if (!dx->m_bSaveAndValidate) {
        int image = m_kind == CStempel::kindImage ? 1 : 0;
        int text = m_kind == CStempel::kindText ? 1 : 0;
        DDX_NewCheckBox(dx, IDC_STAMP_USE_IMAGE, image);
        DDX_NewCheckBox(dx, IDC_STAMP_USE_TEXT, text);
    }
    DDX_NewCheckBox(dx, IDC_STAMP_AUTO_SIZE, m_autoSize);
    DDX_Text(dx, IDC_STAMP_NAME, m_name);
    DDX_ComboNumber(dx, IDC_STAMP_FONT_SIZE, m_fontSize);
    DDX_CBString(dx, IDC_STAMP_FONT, m_fontName);
}

void COptionStempelDlg::UpdateKindControls()
{
    // The choose button's caption follows the kind. An image stamp shows the auto-size box and
    // file name, and a text stamp shows the font controls instead.
    const bool image = m_kind == CStempel::kindImage;
    SetDlgItemText(IDC_STAMP_CHOOSE, Translated(image ? IDS_STAMP_CHOOSE_IMAGE : IDS_STAMP_ENTER_TEXT));
    for (int id : {IDC_STAMP_AUTO_SIZE, IDC_STAMP_FILE_NAME}) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(image ? SW_SHOW : SW_HIDE);
    }
    for (int id : {IDC_STAMP_FONT_LABEL, IDC_STAMP_FONT_SIZE, IDC_STAMP_FONT}) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(image ? SW_HIDE : SW_SHOW);
    }
}

// Builds a temporary CStempel from the members and draws it into the preview document at the
// preview offset. A text stamp is drawn with its font and size; an image stamp is drawn only when
// a path is set, otherwise the document stays empty.
void COptionStempelDlg::UpdatePreview()
{
    m_previewDocument.Reset();
    m_previewDocument.m_extentLeft = 0;
    m_previewDocument.m_extentTop = 0;
    m_previewDocument.m_extentRight = kStampPreviewWidth;
    m_previewDocument.m_extentBottom = kStampPreviewHeight;
    CStempel stamp;
    stamp.SetKind(m_kind);
    stamp.SetAutoSize(m_autoSize);
    if (m_kind == CStempel::kindText) {
        stamp.SetText(m_text);
        stamp.SetFontName(m_fontName);
        stamp.SetFontSize(m_fontSize);
        DrawStamp(stamp, m_previewDocument, kStampPreviewX, kStampPreviewY);
    } else if (!m_imagePath.IsEmpty()) {
        DrawStampImage(stamp, m_previewDocument, kStampPreviewX, kStampPreviewY, m_imagePath);
    }
    m_previewDocument.m_frameColor = 0xC8C8C8;
    m_preview.SetPage(0);
}

void COptionStempelDlg::ShowFileName() { SetDlgItemText(IDC_STAMP_FILE_NAME, GetFileNamePart(m_imagePath)); }

void COptionStempelDlg::OnUseImage()
{
    // The controls are read first, so edits made before the switch survive the UpdateData(FALSE)
    // that redraws the kind boxes as a pair.
    UpdateData(TRUE);
    m_kind = CStempel::kindImage;
    UpdateData(FALSE);
    UpdateKindControls();
    UpdatePreview();
}

void COptionStempelDlg::OnUseText()
{
    UpdateData(TRUE);
    m_kind = CStempel::kindText;
    UpdateData(FALSE);
    UpdateKindControls();
    UpdatePreview();
}

void COptionStempelDlg::OnOptionChanged()
{
    // Reads the controls, so the preview uses the new font, size or auto-size setting at once.
    UpdateData(TRUE);
    UpdatePreview();
}

void COptionStempelDlg::OnChooseContent()
{
    // A text stamp's text is edited in its own dialog and kept only on OK. For an image stamp a
    // file is chosen, and the picture is copied only at this dialog's OK.
    if (m_kind == CStempel::kindText) {
        CStempelTextDlg dlg(this);
        dlg.m_text = m_text;
        if (dlg.DoModal() != IDOK)
            return;
        m_text = dlg.m_text;
        UpdatePreview();
        return;
    }
    CString fileName;
    CString path;
    if (!ShowImageOpenDialog("", fileName, path, TRUE))
        return;
    // Until OnOK copies it, the path may point outside the image folder.
    m_imagePath = path;
    ShowFileName();
    UpdatePreview();
}

void COptionStempelDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The checks run in order: the name first, then the content the kind needs. Posting
    // IDC_STAMP_CHOOSE opens the chooser after this handler has returned.
    if (m_name.IsEmpty()) {
        ShowMessageBoxId(IDS_STAMP_NAME_MISSING, MB_ICONINFORMATION);
        FocusControl(GetDlgItem(IDC_STAMP_NAME));
        return;
    }
    if (m_kind == CStempel::kindImage && m_imagePath.IsEmpty()) {
        ShowMessageBoxId(IDS_STAMP_IMAGE_MISSING, MB_ICONINFORMATION);
        PostMessage(WM_COMMAND, IDC_STAMP_CHOOSE, 0);
        return;
    }
    if (m_kind == CStempel::kindText && m_text.IsEmpty()) {
        ShowMessageBoxId(IDS_STAMP_TEXT_MISSING, MB_ICONINFORMATION);
        PostMessage(WM_COMMAND, IDC_STAMP_CHOOSE, 0);
        return;
    }
    // Any set picture path is copied, whatever the kind. A path already inside the folder comes
    // back from CopyStampImage under its own name.
    if (!m_imagePath.IsEmpty()) {
        const StampImageCopy copy = CopyStampImage(m_imagePath);
        if (!copy.ok) {
            // The stamp would point to a picture that is not there: the user
            // learns why and can choose again.
            ShowFileError(copy.failedPath);
            return;
        }
        m_imageFile = copy.fileName;
        // The path is rebuilt from the copied name, which differs from the chosen one when that
        // name was taken.
        m_imagePath = GetImageFilePath(m_imageFile);
    }
    EndDialog(IDOK);
}

// --- the stamp list ------------------------------------------------------------------

CStempelDlg::CStempelDlg(CWnd* parent) : CRecordListDlg(IDD_STAMP_LIST, IDB_STAMP_ROWS, parent) {}

// Rebuilds every row from the stamp records in the order Next returns them, then sorts by the name
// column.
void CStempelDlg::FillList()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return;
    list->DeleteAllItems();
    CStempel stamp;
    while (stamp.Next())
        SetStampRow(stamp, -1);
    list->SortByColumn(0);
}

// A row below zero appends a new row; otherwise that row's name and icon are replaced. The item
// data carries the record id that OnEdit and OnDelete load by. The result is the row, or -1
// without a list.
int CStempelDlg::SetStampRow(const CStempel& stamp, int row)
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return -1;
    const int image = stamp.GetKind() == CStempel::kindText ? kStampRowImageText : kStampRowImageImage;
    if (row < 0)
        row = list->AddRow(stamp.GetName(), image);
    else
        list->SetCell(row, 0, stamp.GetName(), image);
    if (row >= 0)
        list->SetItemData(row, static_cast<DWORD_PTR>(stamp.GetRecordId()));
    return row;
}

void CStempelDlg::OnAdd()
{
    CStempel stamp;
    // A cancelled editor or a refused insert adds no row.
    if (!stamp.Edit(this) || !stamp.Insert())
        return;
    SetStampRow(stamp, -1);
    // The list stays sorted by text; the new row is the one selected.
    if (CNewListCtrl5* list = GetList())
        SortAndShowRecord(*list, stamp.GetRecordId());
    EnableRecordButtons(*this, GetList());
}

void CStempelDlg::OnEdit()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr)
        return;
    // Only the first selected row is edited.
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    CStempel stamp;
    // The record is loaded afresh by the id in the row's item data, so the editor starts from the
    // stored values.
    if (row < 0 || !stamp.Load(static_cast<int>(list->GetItemData(row))))
        return;
    if (!stamp.Edit(this) || !stamp.Update())
        return;
    SetStampRow(stamp, row);
    SortAndShowRecord(*list, stamp.GetRecordId());
}

void CStempelDlg::OnDelete()
{
    CNewListCtrl5* list = GetList();
    if (list == nullptr || list->GetSelectedCount() == 0)
        return;
    if (ShowMessageBoxId(IDS_STAMP_DELETE_QUESTION, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    // Deleting from the last row to the first keeps the indices of the rows still to go valid. A
    // row stays when its record cannot be loaded or deleted.
    for (int row : SelectedRowsFromTheEnd()) {
        CStempel stamp;
        if (stamp.Load(static_cast<int>(list->GetItemData(row))) && stamp.Delete())
            list->DeleteItem(row);
    }
    EnableRecordButtons(*this, list);
}

void InstallStampEditor()
{
    // The fields are copied back only on OK; a cancel returns false and leaves them as they were.
    SetStampEditorHook([](StampEditorFields& fields, CWnd* parent) {
        COptionStempelDlg dlg(parent);
        dlg.m_kind = fields.kind;
        dlg.m_name = fields.name;
        dlg.m_imageFile = fields.imageFile;
        dlg.m_text = fields.text;
        dlg.m_autoSize = fields.autoSize;
        dlg.m_fontSize = fields.fontSize;
        dlg.m_fontName = fields.fontName;
        if (dlg.DoModal() != IDOK)
            return false;
        fields.kind = dlg.m_kind;
        fields.name = dlg.m_name;
        fields.imageFile = dlg.m_imageFile;
        fields.text = dlg.m_text;
        fields.autoSize = dlg.m_autoSize;
        fields.fontSize = dlg.m_fontSize;
        fields.fontName = dlg.m_fontName;
        return true;
    });
}

/*
 * Shows one receipt as a single form in a preview control, and offers edit, print, PDF and PDF
 * mail from it. Rebuild redraws the form into m_document, which the preview control points at, so
 * each stored edit is followed by Rebuild. Printing and the two PDF outputs each draw a fresh page
 * document from the receipt rather than reuse the preview's. m_changed tells the caller of
 * ShowTolvanePreview whether the receipt was stored here.
 */
#include "app/dialogs/PreviewDlg.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "online/MapiMail.h"
#include "print/ReceiptForm.h"
#include "records/Stammdaten.h"
#include "records/Tolvane.h"
#include "ui/controls/NewButtonCtrl2.h"
#include "ui/menus/MetroMenu.h"

namespace {

constexpr UINT IDS_MAIL_NOT_HANDED_OVER = 30160;

} // namespace

BEGIN_MESSAGE_MAP(CPreviewDlg, CNewDialog)
    ON_BN_CLICKED(IDC_PREVIEW_OUTPUT, OnOutputButton)
    ON_BN_CLICKED(IDC_PREVIEW_EDIT, OnEditReceipt)
    ON_COMMAND(ID_PREVIEW_PRINT, OnPrintReceipt)
    ON_COMMAND(ID_PREVIEW_SAVE_PDF, OnSavePdf)
    ON_COMMAND(ID_PREVIEW_PDF_MAIL, OnPdfMail)
END_MESSAGE_MAP()

CPreviewDlg::CPreviewDlg(CTolvane& receipt, CWnd* parent) : CNewDialog(IDD_PREVIEW, parent), m_receipt(receipt) {}

CPreviewDlg::~CPreviewDlg() = default;

BOOL CPreviewDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    // The output button gets a drop-down arrow; its click opens the menu in OnOutputButton.
    if (auto* output = dynamic_cast<CNewButtonCtrl2*>(GetDlgItem(IDC_PREVIEW_OUTPUT))) {
        output->SetArrow(TRUE);
        output->SetArrowChoice(TRUE);
    }
    if (m_preview.SubclassPreview(IDC_PREVIEW_AREA, this, FALSE)) {
        m_preview.m_backgroundColor = m_panelColor;
        m_preview.m_document = &m_document;
        m_preview.m_fullWidth = 0;
    }
    Rebuild();
    return TRUE;
}

void CPreviewDlg::Rebuild()
{
    m_document.Reset();
    // Only the area of the one form.
    m_document.m_extentLeft = 0;
    m_document.m_extentTop = 0;
    m_document.m_extentRight = kReceiptFormWidth;
    m_document.m_extentBottom = kReceiptFormHeight;
    DrawReceiptForm(m_receipt, m_document, 0, 0, formComplete, FALSE);
    // The line colour is read from the settings on every rebuild, so a colour changed in the
    // options shows on the next rebuild.
    m_document.m_frameColor =
        static_cast<COLORREF>(CStammdaten().GetLong(CStammdaten::kLineColor, CStammdaten::kDefaultLineColor));
    m_preview.SetPage(0);
}

void CPreviewDlg::OnOutputButton()
{
    CWnd* button = GetDlgItem(IDC_PREVIEW_OUTPUT);
    if (button == nullptr)
        return;
    CRect r;
    button->GetWindowRect(&r);
    CMetroMenu menu;
    if (!menu.LoadOwnerDrawn(IDR_PREVIEW_OUTPUT_MENU))
        return;
    // The menu is the active one only while it is tracked; the previously active menu is restored
    // once TrackPopupMenu returns.
    CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
    // Opens at the button's left edge, one pixel below it. The chosen command comes back as
    // WM_COMMAND to this dialog, which the message map routes to print, save or mail.
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, r.left, r.bottom + 1, this);
    SetActiveMetroMenu(previous, TRUE);
}

void CPreviewDlg::OnEditReceipt()
{
    // Stored while the editor is open: a receipt the store refuses stays there
    // with what was typed.
    if (!m_receipt.Edit(this, TRUE, [](CTolvane& r) { return r.Update(); }))
        return;
    // Only an edit that was stored marks the receipt changed and redraws it.
    m_changed = 1;
    Rebuild();
}

void CPreviewDlg::OnPrintReceipt()
{
    CPrintDocument document;
    DrawReceiptPage(m_receipt, document, formComplete, FALSE);
    document.Print(FALSE, this);
}

void CPreviewDlg::OnSavePdf()
{
    CPrintDocument document;
    DrawReceiptPage(m_receipt, document, formComplete, TRUE);
    // As the list's PDF of the same receipt.
    document.m_pdfTextFit = 1;
    // Unlike OnPdfMail, the bare file name is passed and the third argument is TRUE.
    document.SaveAsPdf(FALSE, CTolvane::PdfFileName(m_receipt.m_number), TRUE, FALSE);
}

void CPreviewDlg::OnPdfMail()
{
    CPrintDocument document;
    DrawReceiptPage(m_receipt, document, formComplete, TRUE);
    document.m_pdfTextFit = 1;
    const CString path = GetDataFilePath(CTolvane::PdfFileName(m_receipt.m_number));
    // The PDF output tells its own failure; nothing is sent without the file.
    if (!document.SaveAsPdf(FALSE, path, FALSE, FALSE))
        return;
    MailReceiptPdf(path);
}

BOOL MailReceiptPdf(const CString& pdfPath)
{
    CStammdaten settings;
    CStringArray attachments;
    attachments.Add(pdfPath);
    CMapiMail mail;
    // The subject and text are read from the settings at send time, so changed PDF mail options
    // apply at once.
    if (mail.SendMapiMail("", settings.GetMailSubject(), settings.GetMailText(), attachments, 1))
        return TRUE;
    // A user who cancels the mail gets no message; any other failure is reported with the PDF's
    // path.
    if (mail.GetLastError() != CMapiMail::MAIL_ERROR_USER_ABORT) {
        CString text;
        FormatTranslated(text, IDS_MAIL_NOT_HANDED_OVER, pdfPath.GetString());
        ShowMessageBox(text, MB_ICONEXCLAMATION);
    }
    return FALSE;
}

BOOL ShowTolvanePreview(CTolvane& receipt, CWnd* parent)
{
    CPreviewDlg dlg(receipt, parent);
    dlg.DoModal();
    // The result comes from m_changed rather than from DoModal, because an edit is stored while
    // the dialog is still open.
    return dlg.m_changed != 0;
}

#include "app/dialogs/OptionPdfMailDlg.h"

#include "platform/gui/dialogs/CDataExchange.h"
#include "records/Stammdaten.h"

COptionPdfMailDlg::COptionPdfMailDlg(CWnd* parent) : CNewDialog(IDD_OPTIONS_PDF_MAIL, parent)
{
    CStammdaten settings;
    m_subject = settings.GetMailSubject();
    m_text = settings.GetMailText();
}

void COptionPdfMailDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_PDF_MAIL_SUBJECT, m_subject);
    DDX_Text(dx, IDC_PDF_MAIL_TEXT, m_text);
}

void COptionPdfMailDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CStammdaten settings;
    // A refused write says why and keeps the dialog with the user's text; the
    // subject is written only together with the text.
    if (!CZalStammdaten::WriteAllOrNone(
            [&] { return settings.WriteString(CStammdaten::kMailSubject, m_subject) && settings.SetMailText(m_text); }))
        return;
    EndDialog(IDOK);
}

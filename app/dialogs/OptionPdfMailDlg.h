// The subject and text of the mail that sends a receipt as PDF. The text's
// lines are stored joined by "<br>"; both are written only on OK, and a
// settings file that refuses them keeps the dialog open.
#pragma once

#include "platform/core/CString.h"
#include "ui/NewDialog.h"

constexpr UINT IDD_OPTIONS_PDF_MAIL = 188;
constexpr int IDC_PDF_MAIL_SUBJECT = 1022;
constexpr int IDC_PDF_MAIL_TEXT = 1038;

class COptionPdfMailDlg : public CNewDialog {
public:
    explicit COptionPdfMailDlg(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CString m_subject;
    // Lines separated by CR LF.
    CString m_text;
};

#include "ui/ZalUpdateDlg.h"

#include "platform/gui/dialogs/CDataExchange.h"

BEGIN_MESSAGE_MAP(CZalUpdateDlg, CNewDialog)
    ON_BN_CLICKED(IDC_UPDATE_CHECK_NOW, OnCheckNow)
END_MESSAGE_MAP()

void CZalUpdateDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_UPDATE_AUTOMATIC, m_automaticCheck);
}

void CZalUpdateDlg::OnCheckNow()
{
    m_checkNow = 1;
    // OK's data exchange keeps the check box's choice as well.
    OnOK();
}

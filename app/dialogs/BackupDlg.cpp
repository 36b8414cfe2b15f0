/*
 * Records whether to back up or restore and closes with OK. Each choice has a button and a
 * picture, and both lead to the same handler.
 */
#include "app/dialogs/BackupDlg.h"

BEGIN_MESSAGE_MAP(CBackupDlg, CNewDialog)
    ON_BN_CLICKED(IDC_BACKUP_NOW, OnBackup)
    ON_BN_CLICKED(IDC_BACKUP_NOW_PICTURE, OnBackup)
    ON_BN_CLICKED(IDC_BACKUP_RESTORE, OnRestore)
    ON_BN_CLICKED(IDC_BACKUP_RESTORE_PICTURE, OnRestore)
END_MESSAGE_MAP()

CBackupDlg::CBackupDlg(CWnd* parent) : CNewDialog(IDD_BACKUP, parent) {}

void CBackupDlg::OnBackup()
{
    m_choice = kBackUp;
    EndDialog(IDOK);
}

void CBackupDlg::OnRestore()
{
    m_choice = kRestore;
    EndDialog(IDOK);
}

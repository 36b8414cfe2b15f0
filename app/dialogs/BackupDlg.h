// The choice between backing up and restoring; the caller does the chosen work.
#pragma once

#include "ui/NewDialog.h"

constexpr UINT IDD_BACKUP = 189;
constexpr int IDC_BACKUP_NOW = 1115;
constexpr int IDC_BACKUP_RESTORE = 1116;
constexpr int IDC_BACKUP_NOW_PICTURE = 1117;
constexpr int IDC_BACKUP_RESTORE_PICTURE = 1118;

class CBackupDlg : public CNewDialog {
public:
    enum : int { kRestore = 0, kBackUp = 1 };

    explicit CBackupDlg(CWnd* parent = nullptr);

    // kBackUp or kRestore once the dialog closed with OK.
    int m_choice = kBackUp;

protected:
    void OnBackup();
    void OnRestore();

    DECLARE_MESSAGE_MAP()
};

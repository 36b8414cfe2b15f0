// The update settings: the automatic check at start, or a check right now.
#pragma once

#include "ui/NewDialog.h"

constexpr UINT IDD_UPDATE_SETTINGS = 24682;
constexpr int IDC_UPDATE_AUTOMATIC = 49288;
constexpr int IDC_UPDATE_CHECK_NOW = 49360;

class CZalUpdateDlg : public CNewDialog {
public:
    explicit CZalUpdateDlg(CWnd* parent = nullptr) : CNewDialog(IDD_UPDATE_SETTINGS, parent) {}

    int m_automaticCheck = 1;
    int m_checkNow = 0;

    void DoDataExchange(CDataExchange* dx) override;
    void OnCheckNow();

protected:
    DECLARE_MESSAGE_MAP()
};

// The defaults of a new receipt: taken over from the last new receipt
// ("automatisch"), or the fixed title, VAT rate, purpose, place and stamp given
// here. The fixed values are written in either case, on OK only; a settings
// file that refuses them keeps the dialog open.
#pragma once

#include "foundation/IdTextList.h"
#include "platform/core/CString.h"
#include "ui/NewDialog.h"

constexpr UINT IDD_OPTIONS_DEFAULTS = 184;
constexpr int IDC_DEFAULTS_TITLE_LABEL = 1001;
constexpr int IDC_DEFAULTS_VAT_LABEL = 1002;
constexpr int IDC_DEFAULTS_VAT_RATE = 1004;
constexpr int IDC_DEFAULTS_PURPOSE_LABEL = 1005;
constexpr int IDC_DEFAULTS_PLACE_LABEL = 1006;
constexpr int IDC_DEFAULTS_STAMP_LABEL = 1007;
constexpr int IDC_DEFAULTS_PURPOSE = 1010;
constexpr int IDC_DEFAULTS_PLACE = 1011;
constexpr int IDC_DEFAULTS_AUTOMATIC = 1022;
constexpr int IDC_DEFAULTS_FIXED = 1023;
constexpr int IDC_DEFAULTS_TITLE = 1069;
constexpr int IDC_DEFAULTS_STAMP = 1070;

class CVorlageEditDlg : public CNewDialog {
public:
    explicit CVorlageEditDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    void OnAutomatic();
    void OnFixedValues();
    void OnTitleLink();
    void OnStampLink();
    void OnVatRateKillFocus();
    void EnableFields();

    CIdTextList m_stamps;
    CIdTextList m_titles;
    int m_stampId = 0;
    LONG m_titleId = 0;
    // Hundredths of a percent.
    int m_vatRate = 0;
    CString m_purpose;
    CString m_place;
    int m_automatic = 1;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetAutomatic(int on);
    // The "automatisch" switch and its opposite, as the flag stands (a loading exchange).
    void ShowSwitches(CDataExchange* dx);

    bool m_reading = false;
};

// The blank form dialog: prints an empty receipt form, or one filled with the
// defaults (rate, purpose, place, stamp), under the chosen title. Printing
// stores what the dialog shows as the new defaults; Cancel stores nothing.
#pragma once

#include "foundation/IdTextList.h"
#include "platform/core/CString.h"
#include "platform/gui/painting/CGdiObject.h"
#include "ui/NewDialog.h"

class CDC;

constexpr UINT IDD_BLANK_FORM = 194;
constexpr int IDC_BLANK_PRINT = 1002;
constexpr int IDC_BLANK_VAT_RATE = 1004;
constexpr int IDC_BLANK_PURPOSE = 1010;
constexpr int IDC_BLANK_PLACE = 1011;
constexpr int IDC_BLANK_TITLE = 1069;
constexpr int IDC_BLANK_STAMP = 1070;
constexpr int IDC_BLANK_WITH_DEFAULTS = 1128;
constexpr int IDC_BLANK_BAND = 49239;

class CLeerDruckenDlg : public CNewDialog {
public:
    // Reads the defaults from the settings.
    explicit CLeerDruckenDlg(CWnd* parent = nullptr);
    ~CLeerDruckenDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PaintBackground(CDC* dc, const RECT& clip) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    void OnDefaultsCheck();
    void OnStampLink();
    void OnTitleLink();
    void OnPrint();
    void OnVatRateKillFocus();

    // The default fields and the stamp show only while the defaults are printed.
    void ShowDefaultFields();
    // The text of the chosen title; empty without one.
    CString GetTitleText() const { return m_titles.GetText(static_cast<int>(m_titleId)); }

    CIdTextList m_stamps;
    CIdTextList m_titles;
    int m_withDefaults = 0;
    CString m_purpose;
    CString m_place;
    // Hundredths of a percent.
    int m_vatRate = 0;
    int m_stampId = 0;
    LONG m_titleId = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The band above the form and the form area, in client coordinates.
    bool Areas(CRect& band, CRect& form) const;
    bool FormScale(double& scaleX, double& scaleY, int& offsetY) const;
    // Stores the values that differ from the settings.
    void StoreDefaults() const;

    CBrush m_editBrush;
    bool m_reading = false;
};

// Runs the blank form dialog.
void RunBlankForm(CWnd* parent);

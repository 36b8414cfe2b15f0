// The receipt editor: the printed receipt form drawn behind its edit controls,
// so the user types into the form as it will look on paper. Net amount, VAT and
// the amount in words follow whenever an amount, the rate or the date is left;
// title and stamp come from popup lists; the receipt can be printed as entered.
// OK refuses a number another receipt has (offering the next free one) and a
// gross amount of 0 or less, and stays open when the store refuses the receipt.
// The dialog works on its own members only; the caller fills them before the
// run and reads them after OK.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/IdTextList.h"
#include "platform/core/CString.h"
#include "platform/gui/painting/CGdiObject.h"
#include "ui/NewDialog.h"

#include <functional>

class CDC;

constexpr UINT IDD_TOLVANE = 132;

// Controls of the editor's template.
constexpr int IDC_TOLVANE_PRINT = 1002;
constexpr int IDC_TOLVANE_NET_TEXT = 1003;
constexpr int IDC_TOLVANE_VAT_RATE = 1004;
constexpr int IDC_TOLVANE_GROSS_TEXT = 1005;
constexpr int IDC_TOLVANE_GROSS = 1007;
constexpr int IDC_TOLVANE_NET = 1008;
constexpr int IDC_TOLVANE_PAYER = 1009;
constexpr int IDC_TOLVANE_PURPOSE = 1010;
constexpr int IDC_TOLVANE_PLACE = 1011;
constexpr int IDC_TOLVANE_DATE = 1012;
constexpr int IDC_TOLVANE_NOTES = 1013;
constexpr int IDC_TOLVANE_NUMBER = 1014;
constexpr int IDC_TOLVANE_VAT_AMOUNT = 1015;
constexpr int IDC_TOLVANE_WORDS = 1016;
constexpr int IDC_TOLVANE_CENTS = 1055;
constexpr int IDC_TOLVANE_TITLE = 1069;
constexpr int IDC_TOLVANE_STAMP = 1070;

// Strings of the editor.
constexpr UINT IDS_TOLVANE_NUMBER_TAKEN = 129;
constexpr UINT IDS_TOLVANE_GROSS_MISSING = 130;
constexpr UINT IDS_TOLVANE_UNKNOWN_STAMP = 243;
constexpr UINT IDS_TOLVANE_NO_STAMP = 244;
constexpr UINT IDS_TOLVANE_NEW_STAMP = 245;
constexpr UINT IDS_TOLVANE_DEFAULT_TITLE = 246;
constexpr UINT IDS_TOLVANE_NEW_TITLE = 248;
constexpr UINT IDS_TOLVANE_SAVE_PRINTED = 272;

// The form's design space; the form area of the dialog is scaled from it.
constexpr int kTolvaneFormWidth = 482;
constexpr int kTolvaneFormHeight = 393;

class CTolvaneDlg : public CNewDialog {
public:
    explicit CTolvaneDlg(CWnd* parent = nullptr);
    ~CTolvaneDlg() override;

    // The number that needs no uniqueness check: the stored receipt's own
    // number, -1 for a new receipt.
    int m_openingNumber = -1;
    // 0 for a new receipt.
    int m_recordId = 0;
    int m_number = 0;
    // The chosen title record; 0 for none.
    LONG m_titleId = 0;
    CString m_titleText;
    CString m_payer;
    CString m_purpose;
    CString m_place;
    // Cents.
    int m_gross = 0;
    int m_net = 0;
    // Hundredths of a percent.
    int m_vatRate = 0;
    // The user's preference "NETTOEINGABE": the net amount is typed, the gross follows.
    int m_netEntry = 0;
    CDateValue m_date;
    // 0 for no stamp.
    int m_stampId = 0;
    CString m_notes;
    // Set once the receipt was printed from the dialog.
    int m_printed = 0;
    CIdTextList m_stamps;
    CIdTextList m_titles;
    // Stores the receipt as entered before OK closes the dialog; false (the
    // store refused it and said why) keeps the dialog open. Empty: the caller stores.
    std::function<bool()> m_store;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PaintBackground(CDC* dc, const RECT& clip) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    void OnAmountKillFocus();
    void OnPrint();
    void OnNetEntry();
    void OnGrossEntry();
    void OnStampLink();
    void OnTitleLink();

    void ShowAmountFields();
    void Recalculate();
    // The checks of OK and printing; on failure the dialog shows why and stays.
    BOOL Validate();
    // The store of OK (m_store); TRUE without one.
    BOOL StoreReceipt();
    // The form in design coordinates scaled by the two factors.
    void DrawForm(CDC* dc, double scaleX, double scaleY);
    // The factors that fit the design form into the area above the separator.
    bool FormScale(double& scaleX, double& scaleY) const;
    // The rate field as wide as the widest rate the exchange takes, ending just
    // before the drawn "MwSt.".
    void PlaceVatRateField();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Reads the controls and brings the derived amounts up to date; FALSE when
    // the exchange refused a field.
    BOOL ReadControls();
    void SetNetEntry(int on);

    CBrush m_editBrush;
    // While the fields are read: a refusal moves the focus, which must not read them again.
    bool m_reading = false;
};

// Makes CTolvaneDlg the editor that CTolvane::Edit runs.
void InstallReceiptEditor();

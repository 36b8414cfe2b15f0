// The program and print options: numbering and the next number, currency,
// cents and their word, gross or net entry, the form's line and field colours
// (chosen in the colour popup), the larger total and the copy on the sheet.
// The values are read when the dialog is made and written only on OK; a
// settings file that refuses the writes keeps the dialog open.
#pragma once

#include "platform/core/CString.h"
#include "ui/NewDialog.h"

constexpr UINT IDD_OPTIONS_PROGRAM = 186;
constexpr int IDC_OPTIONS_NEXT_NUMBER = 1021;
constexpr int IDC_OPTIONS_CURRENCY = 1024;
constexpr int IDC_OPTIONS_AMOUNT_ENTRY = 1028;
constexpr int IDC_OPTIONS_CENT_WORD = 1055;
constexpr int IDC_OPTIONS_NUMBERING = 1105;
constexpr int IDC_OPTIONS_PRINT_CENTS = 1107;
constexpr int IDC_OPTIONS_LARGER_TOTAL = 1110;
constexpr int IDC_OPTIONS_TWO_PER_SHEET = 1111;
constexpr int IDC_OPTIONS_LINE_COLOR = 1112;
constexpr int IDC_OPTIONS_BACKGROUND_COLOR = 1113;
constexpr UINT IDS_OPTIONS_GROSS_ENTRY = 194;
constexpr UINT IDS_OPTIONS_NET_ENTRY = 195;

class COptionPrgDlg : public CNewDialog {
public:
    explicit COptionPrgDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    void OnCheckChanged();
    void OnLineColor();
    void OnBackgroundColor();
    void ShowColorFields();

    int m_useNumber = 1;
    int m_number = 1;
    CString m_currency;
    int m_printCents = 0;
    CString m_centWord;
    // 0 gross, 1 net.
    int m_amountEntry = 0;
    int m_largerTotal = 0;
    int m_twoPerSheet = 0;
    COLORREF m_lineColor = 0;
    COLORREF m_backgroundColor = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void EnableFields();
};

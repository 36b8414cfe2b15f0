// The calendar dialog: one month calendar; a click on a day takes that day and
// closes the dialog.
#pragma once

#include "foundation/DateValue.h"
#include "ui/NewDialog.h"

constexpr UINT IDD_CALENDAR = 24621;
constexpr int IDC_CALENDAR_MONTHS = 49219;

class CZalKalenderDlg : public CNewDialog {
public:
    explicit CZalKalenderDlg(CWnd* parent = nullptr) : CNewDialog(IDD_CALENDAR, parent) {}

    // Set by the caller (empty: today); the chosen day after IDOK.
    CDateValue m_date;

    BOOL OnInitDialog() override;
    void OnSelect(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()
};

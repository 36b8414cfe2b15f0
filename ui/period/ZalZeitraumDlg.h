// The period dialog: from-date and to-date typed in the user's date format or
// picked in the calendar, "everything until today" as an open end, and a menu of
// the last twelve months that takes a whole month and closes the dialog at once.
#pragma once

#include "foundation/DateValue.h"
#include "ui/NewDialog.h"

constexpr UINT IDD_PERIOD = 24617;
constexpr int IDC_PERIOD_HEADING = 49170;
constexpr int IDC_PERIOD_FROM = 49208;
constexpr int IDC_PERIOD_TO = 49209;
constexpr int IDC_PERIOD_MONTH_LINK = 49211;
constexpr int IDC_PERIOD_OPEN_END = 49212;
constexpr int IDC_PERIOD_FROM_CALENDAR = 49214;
constexpr int IDC_PERIOD_TO_CALENDAR = 49215;
constexpr int IDC_PERIOD_MONTH_MENU = 49217;
constexpr UINT IDB_PERIOD_FROM_CALENDAR = 24618;
constexpr UINT IDB_PERIOD_TO_CALENDAR = 24619;
constexpr UINT IDB_PERIOD_MONTH_MENU = 24620;
// The month menu's commands: the month eleven months ago to the current month.
constexpr UINT ID_PERIOD_MONTH_FIRST = 53267;
constexpr UINT ID_PERIOD_MONTH_LAST = 53278;

class CZalZeitraumDlg : public CNewDialog {
public:
    explicit CZalZeitraumDlg(CWnd* parent = nullptr);

    CDateValue m_fromDate;
    CDateValue m_toDate;
    int m_showCheckBox = 1;
    int m_openEnd = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Refuses a period without an end or one that ends before it starts.
    void OnOK() override;

    void OnOpenEndCheck();
    void OnDateKillFocus();
    void OnFromCalendar();
    void OnToCalendar();
    void ShowMonthMenu();
    void OnMonthChosen(UINT command);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The calendar on date; after OK the date takes the chosen day and its edit the focus.
    void PickDate(CDateValue& date, int editId);
    void SetPicture(int buttonId, UINT bitmapId);
    // Tells the user why the to-date is refused and selects its text.
    void RefuseToDate(UINT messageId, const char* fallback);

    // The from-date given, which an emptied from-date field keeps.
    CDateValue m_givenFrom;
    // While the fields are read: a refusal moves the focus, which must not read them again.
    bool m_reading = false;
};

/*
 * Edits a from-date, a to-date and an open-end flag, which data exchange moves between the edits
 * and the members. Typed dates are reread on kill focus and on OK through helpers guarded by
 * m_reading. The calendar buttons fill one date through a nested calendar dialog. The month menu
 * lists the last twelve months; choosing one sets both dates to that month and closes the dialog
 * without OnOK's checks. OnOK refuses a missing or earlier to-date unless the end is open.
 */
#include "ui/period/ZalZeitraumDlg.h"

#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/widgets/CButton.h"
#include "ui/NewBitmapX.h"
#include "ui/ddx/DDXRoutines.h"
#include "ui/period/ZalKalenderDlg.h"
#include "ui/period/Zeitraum.h"

#include <memory>

namespace {

constexpr UINT IDS_PERIOD_END_MISSING = 29303;
constexpr UINT IDS_PERIOD_END_BEFORE_START = 29304;

} // namespace

BEGIN_MESSAGE_MAP(CZalZeitraumDlg, CNewDialog)
    ON_BN_CLICKED(IDC_PERIOD_OPEN_END, OnOpenEndCheck)
    ON_EN_KILLFOCUS(IDC_PERIOD_FROM, OnDateKillFocus)
    ON_EN_KILLFOCUS(IDC_PERIOD_TO, OnDateKillFocus)
    ON_BN_CLICKED(IDC_PERIOD_FROM_CALENDAR, OnFromCalendar)
    ON_BN_CLICKED(IDC_PERIOD_TO_CALENDAR, OnToCalendar)
    ON_BN_CLICKED(IDC_PERIOD_MONTH_LINK, ShowMonthMenu)
    ON_BN_CLICKED(IDC_PERIOD_MONTH_MENU, ShowMonthMenu)
    ON_COMMAND_RANGE(ID_PERIOD_MONTH_FIRST, ID_PERIOD_MONTH_LAST, OnMonthChosen)
END_MESSAGE_MAP()

CZalZeitraumDlg::CZalZeitraumDlg(CWnd* parent) : CNewDialog(IDD_PERIOD, parent) {}

BOOL CZalZeitraumDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    // m_givenFrom keeps the caller's from-date so OnOK can still compare against it after the user
    // empties the field.
    m_givenFrom = m_fromDate;
    SetPicture(IDC_PERIOD_FROM_CALENDAR, IDB_PERIOD_FROM_CALENDAR);
    SetPicture(IDC_PERIOD_TO_CALENDAR, IDB_PERIOD_TO_CALENDAR);
    SetPicture(IDC_PERIOD_MONTH_MENU, IDB_PERIOD_MONTH_MENU);
    if (!m_showCheckBox)
        if (CWnd* box = GetDlgItem(IDC_PERIOD_OPEN_END))
            box->ShowWindow(SW_HIDE);
    if (CWnd* to = GetDlgItem(IDC_PERIOD_TO))
        to->EnableWindow(!m_openEnd);
    return TRUE;
}

void CZalZeitraumDlg::SetPicture(int buttonId, UINT bitmapId)
{
    auto* button = dynamic_cast<CButton*>(GetDlgItem(buttonId));
    auto picture = std::make_unique<CNewBitmapX>();
    // If the button is missing or the bitmap fails to load, the picture is freed and the button
    // keeps its face.
    if (button == nullptr || !picture->LoadBitmap(bitmapId))
        return;
    // The button face shows through the picture's transparent parts.
    picture->ReplaceTransparentColor(MASK_COLOR, GetSysColor(COLOR_BTNFACE));
    button->SetBitmap(*picture);
    // The dialog keeps the bitmap, so it outlives this call while the button shows it.
    KeepBitmap(std::move(picture));
}

void CZalZeitraumDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_DateEdit(dx, IDC_PERIOD_FROM, m_fromDate);
    DDX_DateEdit(dx, IDC_PERIOD_TO, m_toDate);
    DDX_NewCheckBox(dx, IDC_PERIOD_OPEN_END, m_openEnd);
}

void CZalZeitraumDlg::OnOpenEndCheck()
{
    // UpdateData(TRUE) reads every field, which is how m_openEnd gets the box's new state.
    UpdateData(TRUE);
    if (CWnd* to = GetDlgItem(IDC_PERIOD_TO))
        to->EnableWindow(!m_openEnd);
}

void CZalZeitraumDlg::OnDateKillFocus()
{
    // Written back, the dates read in the user's date format.
    ReformatFieldsOnKillFocus(this, &m_reading);
}

void CZalZeitraumDlg::OnOK()
{
    // When the fields cannot be read, the dialog stays open with the typed text.
    if (!ReadFieldsGuarded(this, &m_reading))
        return;
    // With an open end the to-date is not used.
    if (!m_openEnd) {
        // Without an end, or with one before the start, the period holds no receipt.
        if (m_toDate.IsEmpty())
            return RefuseToDate(IDS_PERIOD_END_MISSING, "<h1>Ende des Zeitraums fehlt</h1>");
        // An emptied from-field falls back to the given from-date. For example, if the given date
        // is the 1st of month 3, a to-date of the 15th of month 2 is refused.
        const CDateValue& from = m_fromDate.IsEmpty() ? m_givenFrom : m_fromDate;
        if (m_toDate.IsBefore(from))
            return RefuseToDate(IDS_PERIOD_END_BEFORE_START, "<h1>Zeitraum ung\xFCltig</h1>");
    }
    EndDialog(IDOK);
}

void CZalZeitraumDlg::RefuseToDate(UINT messageId, const char* fallback)
{
    CString text;
    // The built-in text is used when the translated string is missing or empty.
    if (!LoadTranslatedString(text, messageId) || text.IsEmpty())
        text = fallback;
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // Entered as by the keyboard: the text selected, so what is typed replaces it.
    if (CWnd* to = GetDlgItem(IDC_PERIOD_TO))
        GotoDlgCtrl(to);
}

void CZalZeitraumDlg::PickDate(CDateValue& date, int editId)
{
    // A date the fields refuse stays as typed: no calendar writes over it.
    if (!ReadFieldsGuarded(this, &m_reading))
        return;
    CZalKalenderDlg calendar(this);
    calendar.m_date = date;
    if (calendar.DoModal() != IDOK)
        return;
    date = calendar.m_date;
    FocusControl(GetDlgItem(editId));
    // UpdateData(FALSE) writes both dates back to their edits, so the picked one shows.
    UpdateData(FALSE);
}

void CZalZeitraumDlg::OnFromCalendar() { PickDate(m_fromDate, IDC_PERIOD_FROM); }

void CZalZeitraumDlg::OnToCalendar() { PickDate(m_toDate, IDC_PERIOD_TO); }

void CZalZeitraumDlg::ShowMonthMenu()
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CDateValue today;
    today.SetToday();
    int previousYear = 0;
    // The twelve commands run from FIRST to LAST. LAST is the current month, and each earlier
    // command is one month further back, so FIRST is eleven months back.
    for (UINT command = ID_PERIOD_MONTH_FIRST; command <= ID_PERIOD_MONTH_LAST; ++command) {
        int month = today.GetMonth(), year = today.GetYear();
        CZeitraum::MoveMonths(month, year, -static_cast<int>(ID_PERIOD_MONTH_LAST - command));
        // A separator marks each change of year between consecutive entries.
        if (previousYear != 0 && year != previousYear)
            menu.AppendMenu(MF_SEPARATOR);
        previousYear = year;
        CString text;
        // LoadMonthName takes a zero-based month, hence month - 1; the year is printed with four
        // digits.
        text.Format("%s %04d", LoadMonthName(month - 1).GetString(), year);
        menu.AppendMenu(MF_STRING, command, text);
    }
    CRect place;
    if (CWnd* button = GetDlgItem(IDC_PERIOD_MONTH_MENU))
        button->GetWindowRect(&place);
    else
        GetWindowRect(&place);
    // The menu opens 4 pixels below the month button's left corner, or below the dialog when there
    // is no button.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, place.left, place.bottom + 4, this);
    menu.DestroyMenu();
}

void CZalZeitraumDlg::OnMonthChosen(UINT command)
{
    if (command < ID_PERIOD_MONTH_FIRST || command > ID_PERIOD_MONTH_LAST)
        return;
    CDateValue today;
    today.SetToday();
    int month = today.GetMonth(), year = today.GetYear();
    // The same offset as in ShowMonthMenu maps the command back to its month.
    CZeitraum::MoveMonths(month, year, -static_cast<int>(ID_PERIOD_MONTH_LAST - command));
    m_fromDate.Set(1, month, year);
    // The whole month is taken from day 1, with day 31 passed to Set as the end.
    m_toDate.Set(31, month, year);
    m_openEnd = 0;
    UpdateData(FALSE);
    // EndDialog is called directly, bypassing OnOK and its to-date checks.
    EndDialog(IDOK);
}

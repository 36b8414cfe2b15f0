#include "ui/period/ZalKalenderDlg.h"

#include "platform/gui/widgets/CMonthCalCtrl.h"

namespace {

// The calendar's range: the years the date and the system's time functions share.
constexpr WORD kFirstYear = 1900;
constexpr WORD kLastYear = 2100;

SYSTEMTIME DayAt(WORD day, WORD month, WORD year)
{
    SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    // The day's early morning, away from the day's edges.
    st.wHour = 1;
    st.wMinute = 1;
    st.wSecond = 1;
    return st;
}

} // namespace

BEGIN_MESSAGE_MAP(CZalKalenderDlg, CNewDialog)
    ON_NOTIFY(MCN_SELECT, IDC_CALENDAR_MONTHS, OnSelect)
END_MESSAGE_MAP()

BOOL CZalKalenderDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    auto* calendar = dynamic_cast<CMonthCalCtrl*>(GetDlgItem(IDC_CALENDAR_MONTHS));
    if (calendar == nullptr)
        return TRUE;
    calendar->ModifyStyle(WS_BORDER, 0);
    const SYSTEMTIME first = DayAt(1, 1, kFirstYear);
    const SYSTEMTIME last = DayAt(31, 12, kLastYear);
    calendar->SetRange(&first, &last);
    if (m_date.IsEmpty())
        m_date.SetToday();
    // A stored day beyond its month's length shows as the month's last day.
    m_date.Assign(m_date);
    if (m_date.GetYear() >= kFirstYear && m_date.GetYear() <= kLastYear) {
        const SYSTEMTIME shown = DayAt(static_cast<WORD>(m_date.Day()), static_cast<WORD>(m_date.GetMonth()),
                                       static_cast<WORD>(m_date.GetYear()));
        calendar->SetCurSel(&shown);
    }
    return TRUE;
}

void CZalKalenderDlg::OnSelect(NMHDR* header, LRESULT* result)
{
    const auto* chosen = reinterpret_cast<const NMSELECT*>(header);
    m_date.Set(chosen->stSelStart.wDay, chosen->stSelStart.wMonth, chosen->stSelStart.wYear);
    if (result != nullptr)
        *result = 0;
    EndDialog(IDOK);
}

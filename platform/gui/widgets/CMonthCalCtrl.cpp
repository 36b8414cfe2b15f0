/*
 * Implements the month calendar on a QCalendarWidget and converts dates between QDate and
 * SYSTEMTIME. A click on a day sends the parent MCN_SELCHANGE and then MCN_SELECT. The
 * CMonthCalCtrl methods read and change the widget directly through Calendar, which yields null
 * once the window is no longer live. HitTest maps a client point into the calendar's day grid to
 * tell the title, weekday headers, day cells and days of the months around the shown one apart.
 */
#include "platform/gui/widgets/CMonthCalCtrl.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QCalendarWidget>
#include <QTableView>

namespace {

using namespace Platform::Win;

SYSTEMTIME ToSystemTime(QDate d)
{
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(d.year());
    st.wMonth = static_cast<WORD>(d.month());
    st.wDay = static_cast<WORD>(d.day());
    // Qt numbers Monday 1 to Sunday 7; modulo 7 turns Sunday into 0 and leaves Monday to Saturday
    // as 1 to 6.
    st.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
    return st;
}

// Out-of-range fields give an invalid QDate, which the callers check for.
QDate ToDate(const SYSTEMTIME& st) { return QDate(st.wYear, st.wMonth, st.wDay); }

struct MonthCalWindow : HWND__ {
    bool QtPaints() const override { return true; }
    CWnd* MakeWrapper() override { return new CMonthCalCtrl; }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        auto* cal = new WndWidget<QCalendarWidget>(this, parentWidget);
        cal->setGridVisible(false);
        cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        cal->setFirstDayOfWeek(Qt::Monday);
        HWND self = this;
        QObject::connect(cal, &QCalendarWidget::clicked, cal, [self, cal](QDate) {
            if (!IsLive(self))
                return;
            NMSELCHANGE nm;
            nm.stSelStart = nm.stSelEnd = ToSystemTime(cal->selectedDate());
            NotifyParent(self, &nm.nmhdr, MCN_SELCHANGE);
            // A click on a day is an explicit choice: MCN_SELECT follows the change.
            if (!IsLive(self))
                return;
            NMSELECT chosen;
            chosen.stSelStart = chosen.stSelEnd = ToSystemTime(cal->selectedDate());
            NotifyParent(self, &chosen.nmhdr, MCN_SELECT);
        });
        return cal;
    }
};

// Null once the window is dead, so every caller fails instead of using a dead widget.
QCalendarWidget* Calendar(HWND h) { return IsLive(h) ? static_cast<QCalendarWidget*>(h->widget) : nullptr; }

} // namespace

HWND__* Platform::Win::NewMonthCalWindow() { return new MonthCalWindow; }

BOOL CMonthCalCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(MONTHCAL_CLASS, "", style, rect, parent, id);
}

BOOL CMonthCalCtrl::GetCurSel(SYSTEMTIME* date) const
{
    QCalendarWidget* c = Calendar(m_hWnd);
    if (c == nullptr || date == nullptr)
        return FALSE;
    *date = ToSystemTime(c->selectedDate());
    return TRUE;
}

BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* date)
{
    QCalendarWidget* c = Calendar(m_hWnd);
    // An invalid date is refused and the selection stays as it was.
    if (c == nullptr || date == nullptr || !ToDate(*date).isValid())
        return FALSE;
    c->setSelectedDate(ToDate(*date));
    return TRUE;
}

BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* minDate, const SYSTEMTIME* maxDate)
{
    QCalendarWidget* c = Calendar(m_hWnd);
    if (c == nullptr)
        return FALSE;
    // A null or invalid bound leaves that side of the range unchanged, and the call still reports
    // success.
    if (minDate && ToDate(*minDate).isValid())
        c->setMinimumDate(ToDate(*minDate));
    if (maxDate && ToDate(*maxDate).isValid())
        c->setMaximumDate(ToDate(*maxDate));
    return TRUE;
}

DWORD CMonthCalCtrl::HitTest(PMCHITTESTINFO info) const
{
    if (info == nullptr)
        return MCHT_NOWHERE;
    // The result is reset to nowhere with a zeroed date first, so each early return reports no
    // hit.
    info->uHit = MCHT_NOWHERE;
    info->st = SYSTEMTIME{};
    QCalendarWidget* c = Calendar(m_hWnd);
    auto* view = c != nullptr ? c->findChild<QTableView*>() : nullptr;
    if (view == nullptr)
        return info->uHit;
    // The point comes in client coordinates; adding the client origin puts it in the calendar
    // widget's coordinates.
    const QPoint inCalendar = m_hWnd->ClientOrigin() + QPoint(info->pt.x, info->pt.y);
    if (!c->rect().contains(inCalendar))
        return info->uHit;
    const QPoint inView = view->viewport()->mapFrom(c, inCalendar);
    if (!view->viewport()->rect().contains(inView)) {
        // Above the day grid lies the bar with the month, the year and the arrows.
        if (inView.y() < 0)
            info->uHit = MCHT_TITLE;
        return info->uHit;
    }
    const QModelIndex index = view->indexAt(inView);
    if (!index.isValid())
        return info->uHit;
    const int headerRows = c->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int headerColumns = c->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    if (index.row() < headerRows) {
        // The header row holds the weekday names.
        info->uHit = MCHT_CALENDARDAY;
        return info->uHit;
    }
    bool isNumber = false;
    const int day = index.data(Qt::DisplayRole).toInt(&isNumber);
    // Week-number cells and cells without a day number are plain calendar area.
    if (index.column() < headerColumns || !isNumber || day < 1) {
        info->uHit = MCHT_CALENDAR;
        return info->uHit;
    }
    // The six week rows show the end of the month before in the first two rows
    // and the start of the month after in the last two.
    const int week = index.row() - headerRows;
    int months = 0;
    if (week < 2 && day > 14)
        months = -1;
    else if (week >= 4 && day < 15)
        months = 1;
    const QDate month = QDate(c->yearShown(), c->monthShown(), 1).addMonths(months);
    const QDate date(month.year(), month.month(), day);
    // A day number that does not exist in the chosen month gives no hit.
    if (!date.isValid())
        return info->uHit;
    info->st = ToSystemTime(date);
    info->uHit = months < 0 ? MCHT_CALENDARDATEPREV : months > 0 ? MCHT_CALENDARDATENEXT : MCHT_CALENDARDATE;
    return info->uHit;
}

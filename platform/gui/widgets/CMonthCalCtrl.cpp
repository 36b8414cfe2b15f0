#include "platform/gui/widgets/CMonthCalCtrl.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QCalendarWidget>

namespace {

using namespace Platform::Win;

SYSTEMTIME ToSystemTime(QDate d)
{
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(d.year());
    st.wMonth = static_cast<WORD>(d.month());
    st.wDay = static_cast<WORD>(d.day());
    st.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
    return st;
}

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
    if (minDate && ToDate(*minDate).isValid())
        c->setMinimumDate(ToDate(*minDate));
    if (maxDate && ToDate(*maxDate).isValid())
        c->setMaximumDate(ToDate(*maxDate));
    return TRUE;
}

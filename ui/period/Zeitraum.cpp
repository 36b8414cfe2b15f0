/*
 * Keeps a period as a from-date, an end date and an open-end flag, and derives everything else
 * from those three. Classify sorts the dates into a kind. Format turns that kind into the title
 * text, and Step uses it to pick the neighbouring period of the same length. BuildChoiceList fills
 * a popup whose item values ApplyChoice decodes back into dates, so the two must agree on that
 * encoding and both count from today's date. After construction every change of the end date goes
 * through SetEndDate, directly or through TakeDates, so end tracking can recompute the open-end
 * flag.
 */
#include "ui/period/Zeitraum.h"

#include "foundation/Language.h"
#include "ui/NewBitmapX.h"
#include "ui/menus/MetroMenu.h"
#include "ui/period/ZalZeitraumDlg.h"

namespace {

constexpr int kMenuFontSize = 10;
// The year range Step accepts for its bounds; a bound year outside it means no bound on that side.
constexpr int kLowestYear = 1901;
constexpr int kHighestYear = 2100;

CDateValue Today()
{
    CDateValue today;
    today.SetToday();
    return today;
}

// The date only when the date keeps the year as given: Set refuses years past
// 2100 and reads years below 100 as two-digit ones.
bool MakeDate(CDateValue& out, int day, int month, int year)
{
    CDateValue date;
    // On failure out keeps its old value; only a date whose year came back unchanged is copied
    // out.
    if (!date.Set(day, month, year) || date.GetYear() != year)
        return false;
    out = date;
    return true;
}

// Month and year months away from (month, year).
void MoveMonths(int& month, int& year, int months)
{
    // Counts months from year 0, e.g. January 2024 moved by -1: index 24287, year 2023, month
    // 24287 - 24276 + 1 = 12, so December 2023.
    const int index = year * 12 + (month - 1) + months;
    // C++ division truncates toward zero, so negative indexes subtract 11 first to round down:
    // index -1 gives year -1 and month 12.
    year = index >= 0 ? index / 12 : (index - 11) / 12;
    month = index - year * 12 + 1;
}

// From the first day of the month to the last day of the month months later.
bool MonthSpan(CDateValue& from, CDateValue& end, int month, int year, int months)
{
    // months 0 spans one month, 2 a quarter and 11 a year; e.g. November 2024 with 2 ends in
    // January 2025.
    int endMonth = month, endYear = year;
    MoveMonths(endMonth, endYear, months);
    // When only the end date fails, from has already been overwritten, but false tells the caller
    // to drop both.
    return MakeDate(from, 1, month, year) && MakeDate(end, 31, endMonth, endYear);
}

CString MonthAndYear(int month, int year)
{
    CString text;
    // LoadMonthName takes a zero-based month, and the year is padded to four digits.
    text.Format("%s %04d", LoadMonthName(month - 1).GetString(), year);
    return text;
}

CString QuarterText(int firstMonth, int year)
{
    CString text;
    // Any month of a quarter gives its number, e.g. month 10 gives (9 / 3) + 1 = 4.
    FormatTranslated(text, IDS_PERIOD_QUARTER, (firstMonth - 1) / 3 + 1, year);
    return text;
}

} // namespace

CZeitraum::CZeitraum()
{
    m_end = Today();
    m_from = m_end;
    // m_end is written directly here, so the open-end flag stays 0 whatever end tracking would
    // say.
    m_from.SubtractDays(30);
}

void CZeitraum::SetEndDate(const CDateValue& date)
{
    // The comparison uses today at the moment of the call; the flag is not updated later when the
    // calendar moves on. Without tracking the flag is left as it was.
    if (m_endTracking)
        m_openEnd = date == Today() ? 1 : 0;
    m_end = date;
}

void CZeitraum::TakeDates(const CDateValue& from, const CDateValue& end)
{
    m_from = from;
    SetEndDate(end);
}

bool CZeitraum::Contains(const CDateValue& date) const
{
    if (date.IsEmpty())
        return false;
    if (!m_from.IsEmpty() && date.IsBefore(m_from))
        return false;
    // With the open end the end date is ignored entirely, even when it is set and lies before
    // date.
    if (!m_openEnd && (m_end.IsEmpty() || date.IsAfter(m_end)))
        return false;
    return true;
}

int CZeitraum::Classify() const
{
    // An open period with a from-date wins over every date pattern; an open period without a
    // from-date is classified by its dates.
    if (!m_from.IsEmpty() && m_openEnd)
        return PERIOD_OPEN_FROM;
    if (m_from.GetYear() != m_end.GetYear())
        return PERIOD_ACROSS_YEARS;
    const int fromDay = m_from.Day();
    const int endDay = m_end.Day();
    const int fromMonth = m_from.GetMonth();
    const int endMonth = m_end.GetMonth();
    const bool endsMonth = endDay == m_end.GetDaysInMonth();
    // The years are equal here, so the same month means the same calendar month: 1–31 March gives
    // PERIOD_MONTH, 3–17 March PERIOD_DAYS_IN_MONTH.
    if (fromMonth == endMonth) {
        if (fromDay == endDay)
            return PERIOD_DAY;
        if (fromDay == 1 && endsMonth)
            return PERIOD_MONTH;
        return PERIOD_DAYS_IN_MONTH;
    }
    if (fromMonth == 1 && fromDay == 1 && endMonth == 12 && endDay == 31)
        return PERIOD_YEAR;
    if (fromDay != 1)
        return PERIOD_IN_YEAR;
    const bool quarterStart = fromMonth == 1 || fromMonth == 4 || fromMonth == 7 || fromMonth == 10;
    // Only a first-of-month start in January, April, July or October spanning three whole months
    // counts, e.g. 1 April – 30 June; 1 February – 30 April stays PERIOD_IN_YEAR.
    if (endsMonth && endMonth == fromMonth + 2 && quarterStart)
        return PERIOD_QUARTER;
    return PERIOD_IN_YEAR;
}

CString CZeitraum::Format() const
{
    CString text;
    switch (Classify()) {
    case PERIOD_OPEN_FROM: FormatTranslated(text, IDS_PERIOD_FROM_ON, m_from.Format().GetString()); break;
    case PERIOD_DAY: text = m_from.FormatLong(); break;
    case PERIOD_MONTH: text = MonthAndYear(m_from.GetMonth(), m_from.GetYear()); break;
    case PERIOD_DAYS_IN_MONTH:
        // For example "3. - 17. " followed by the month name and the year.
        text.Format("%d. - %d. %s %04d", m_from.Day(), m_end.Day(), m_from.GetMonthName().GetString(),
                    m_from.GetYear());
        break;
    case PERIOD_QUARTER: text = QuarterText(m_from.GetMonth(), m_from.GetYear()); break;
    case PERIOD_YEAR: text.Format("%04d", m_from.GetYear()); break;
    case PERIOD_IN_YEAR:
        // The from-date is shortened because the end date already carries the year.
        text.Format("%s - %s", m_from.FormatShort().GetString(), m_end.Format().GetString());
        break;
    // Periods across years show both full dates.
    default: text.Format("%s - %s", m_from.Format().GetString(), m_end.Format().GetString()); break;
    }
    return text;
}

bool CZeitraum::Step(BOOL forward, int lowerYear, int upperYear)
{
    CDateValue lower, upper;
    // An empty bound date means no bound on that side.
    if (lowerYear >= kLowestYear && lowerYear <= kHighestYear)
        lower.Set(1, 1, lowerYear);
    if (upperYear == 0) {
        const CDateValue today = Today();
        // upperYear 0 bounds the steps by the current month.
        upper.Set(31, today.GetMonth(), today.GetYear());
    } else if (upperYear >= kLowestYear && upperYear <= kHighestYear) {
        upper.Set(31, 12, upperYear);
    }

    const int step = forward ? 1 : -1;
    CDateValue from, end;
    switch (Classify()) {
    case PERIOD_DAY: {
        CDateValue day = m_from;
        day.AddDays(step);
        if (!MakeDate(from, day.Day(), day.GetMonth(), day.GetYear()))
            return false;
        end = from;
        break;
    }
    case PERIOD_QUARTER: {
        int month = m_from.GetMonth(), year = m_from.GetYear();
        MoveMonths(month, year, 3 * step);
        if (!MonthSpan(from, end, month, year, 2))
            return false;
        break;
    }
    case PERIOD_YEAR:
        if (!MonthSpan(from, end, 1, m_from.GetYear() + step, 11))
            return false;
        break;
    // Every other kind, open periods and free ranges included, becomes the whole month one step
    // from the from-date's month, e.g. 15 March – 20 June forward gives all of April.
    default: {
        int month = m_from.GetMonth(), year = m_from.GetYear();
        MoveMonths(month, year, step);
        if (!MonthSpan(from, end, month, year, 0))
            return false;
        break;
    }
    }

    // Only the new from-date is compared, and only against the bound in the step's direction: in
    // December 2024 with upperYear 2024, a forward month step to 1 January 2025 is refused.
    if (forward && !upper.IsEmpty() && from.IsAfter(upper))
        return false;
    if (!forward && !lower.IsEmpty() && from.IsBefore(lower))
        return false;
    TakeDates(from, end);
    return true;
}

bool CZeitraum::StepByDirection(int direction, int lowerYear, int upperYear)
{
    // Only 1 steps forward; 0, -1 or any other value steps back.
    return Step(direction == 1, lowerYear, upperYear);
}

void CZeitraum::BuildChoiceList(CPopupMenuList& list, int choiceFlags)
{
    // The item texts and the parallel value, image and colour arrays are all cleared together so
    // their indexes stay aligned.
    list.RemoveAll();
    list.m_values.RemoveAll();
    list.m_images.RemoveAll();
    list.m_colors.RemoveAll();
    const CDateValue today = Today();

    if (choiceFlags & PERIOD_CHOICE_ALL) {
        list.AddItemById(IDS_PERIOD_ALL, 0, PERIOD_VALUE_ALL);
        list.AddSeparator();
    }

    // Value 12 is the current month and value 1 the month eleven months before, e.g. in March 2024
    // value 1 is April 2023.
    for (int value = 1; value <= 12; ++value) {
        int month = today.GetMonth(), year = today.GetYear();
        MoveMonths(month, year, value - 12);
        // Each January after the first item starts a new group.
        if (month == 1 && value != 1)
            list.AddSeparator();
        // The value is an offset from today, not a date; ApplyChoice decodes it against today's
        // date again.
        list.AddItem(MonthAndYear(month, year), 0, static_cast<DWORD>(value));
    }

    if (choiceFlags & PERIOD_CHOICE_QUARTERS_AND_YEARS) {
        // Everything counts from the month after this one, so the last month of a
        // quarter already offers the quarter that follows.
        int next = today.GetMonth(), nextYear = today.GetYear();
        MoveMonths(next, nextYear, 1);
        // The first month of next month's quarter, then two quarters back: in March 2024 next is
        // April, the start month 4 becomes October 2023, and the items are the fourth quarter of
        // 2023 and the first two of 2024.
        int month = (next - 1) / 3 * 3 + 1, year = nextYear;
        MoveMonths(month, year, -6);
        list.AddSeparator();
        for (int i = 0; i < 3; ++i) {
            // A quarter's value is year * 100 + first month, e.g. 202310.
            list.AddItem(QuarterText(month, year), 0, static_cast<DWORD>(year * 100 + month));
            MoveMonths(month, year, 3);
        }
        list.AddSeparator();
        // Three years ending with next month's year, so in December 2024 the list is 2023–2025.
        for (int y = nextYear - 2; y <= nextYear; ++y) {
            CString text;
            text.Format("%04d", y);
            list.AddItem(text, 0, static_cast<DWORD>(y));
        }
    }

    if (choiceFlags & PERIOD_CHOICE_DIALOG) {
        CString text;
        (void)LoadTranslatedString(text, IDS_PERIOD_DIALOG_ITEM);
        // Only the text before the first line break becomes the item's text.
        const int lineBreak = text.Find('\n');
        if (lineBreak >= 0)
            text = text.Left(lineBreak);
        list.AddSeparator();
        list.AddItem(text, PERIOD_DIALOG_IMAGE, PERIOD_VALUE_DIALOG);
    }
}

bool CZeitraum::ApplyChoice(DWORD value, CWnd* parent)
{
    if (value == PERIOD_VALUE_DIALOG)
        return EditInDialog(parent);
    // Only the flag changes; the dates stay as they were.
    if (value == PERIOD_VALUE_ALL) {
        m_openEnd = 1;
        return true;
    }
    CDateValue from, end;
    if (value >= 1 && value <= 12) {
        const CDateValue today = Today();
        int month = today.GetMonth(), year = today.GetYear();
        MoveMonths(month, year, static_cast<int>(value) - 12);
        if (!MonthSpan(from, end, month, year, 0))
            return false;
    } else if (value > 99999) {
        if (!MonthSpan(from, end, static_cast<int>(value % 100), static_cast<int>(value / 100), 2))
            return false;
    } else if (value > 1999 && value <= 2100) {
        if (!MonthSpan(from, end, 1, static_cast<int>(value), 11))
            return false;
    } else {
        return false;
    }
    TakeDates(from, end);
    return true;
}

bool CZeitraum::ChooseFromMenu(int x, int y, CWnd* parent, int choiceFlags)
{
    CPopupMenuList list;
    BuildChoiceList(list, choiceFlags);
    // No item carries this value, so none is marked as the current one.
    DWORD selection = CPopupMenuList::SEPARATOR;
    // When Track reports no choice the period stays unchanged.
    if (!list.Track(selection, parent, STOCK_ICONS_PLAIN, kMenuFontSize, x, y))
        return false;
    return ApplyChoice(selection, parent);
}

bool CZeitraum::EditInDialog(CWnd* parent)
{
    CZalZeitraumDlg dialog(parent);
    dialog.m_fromDate = m_from;
    dialog.m_toDate = m_end;
    dialog.m_openEnd = m_openEnd;
    dialog.m_showCheckBox = m_endTracking;
    if (dialog.DoModal() != IDOK)
        return false;
    // An empty from-date from the dialog keeps the old one, while the end date is always taken.
    if (!dialog.m_fromDate.IsEmpty())
        m_from = dialog.m_fromDate;
    SetEndDate(dialog.m_toDate);
    // Runs after SetEndDate, so the dialog's flag replaces whatever end tracking just computed.
    m_openEnd = dialog.m_openEnd ? 1 : 0;
    return true;
}

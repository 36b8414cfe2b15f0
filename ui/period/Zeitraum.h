// A period of two calendar dates with an open-end flag: the receipt list shows
// the receipts whose date lies in it. The period steps by its own kind (day,
// month, quarter, year), is offered as a popup of recent months, quarters and
// years, and is edited in the period dialog.
//
// With end tracking on, every change of the end date makes the period open-ended
// exactly when the end date is today, so "until today" keeps growing with the
// calendar.
#pragma once

#include "foundation/DateValue.h"

class CPopupMenuList;
class CWnd;

constexpr UINT IDS_PERIOD_FROM_ON = 29067;      // "Alles ab %s"
constexpr UINT IDS_PERIOD_QUARTER = 29221;      // "%d. Quartal %04d"
constexpr UINT IDS_PERIOD_ALL = 29239;          // "Alles"
constexpr UINT IDS_PERIOD_DIALOG_ITEM = 53306;  // "Zeitraum wählen\nZeitraum"

// The kinds Classify tells apart.
constexpr int PERIOD_ACROSS_YEARS = 0;
constexpr int PERIOD_OPEN_FROM = 1;
constexpr int PERIOD_DAY = 2;
constexpr int PERIOD_MONTH = 3;
constexpr int PERIOD_DAYS_IN_MONTH = 4;
constexpr int PERIOD_QUARTER = 5;
constexpr int PERIOD_YEAR = 6;
constexpr int PERIOD_IN_YEAR = 7;

// Choice flags of ChooseFromMenu.
constexpr int PERIOD_CHOICE_QUARTERS_AND_YEARS = 1;
constexpr int PERIOD_CHOICE_DIALOG = 2;
constexpr int PERIOD_CHOICE_ALL = 4;

// Values of the popup's items besides months (1-12), quarters (year * 100 +
// first month) and years.
constexpr DWORD PERIOD_VALUE_DIALOG = 14;
constexpr DWORD PERIOD_VALUE_ALL = 15;
// The menu's image of the dialog item; every other item shows image 0.
constexpr int PERIOD_DIALOG_IMAGE = 7;

class CZeitraum {
public:
    // Today minus 30 days to today, not open-ended, no end tracking.
    CZeitraum();

    CDateValue GetFrom() const { return m_from; }
    CDateValue GetEnd() const { return m_end; }
    void SetFrom(const CDateValue& date) { m_from = date; }
    // With end tracking on, the open-end flag first becomes whether date is today.
    void SetEndDate(const CDateValue& date);
    BOOL IsOpenEnd() const { return m_openEnd; }
    void SetOpenEnd(BOOL on) { m_openEnd = on ? 1 : 0; }
    BOOL GetEndTracking() const { return m_endTracking; }
    void SetEndTracking(BOOL on) { m_endTracking = on ? 1 : 0; }

    // Both bounds inclusive. An empty date lies in no period; an empty from-date
    // is no lower bound; an empty end date without the open end admits nothing.
    bool Contains(const CDateValue& date) const;
    // One of the PERIOD_* kinds.
    int Classify() const;
    // The period as the list's title line shows it.
    CString Format() const;

    // The next or previous period of the same kind (a free range or an open
    // period becomes the month of its from-date). Refused, the period unchanged,
    // when the new from-date lies beyond the bound in the step's direction or a
    // new date falls outside the years a date keeps (up to 2100).
    // lowerYear 1901-2100: no step before its 1 January; else no lower bound.
    // upperYear 0: no step past the current month; 1901-2100: past that year;
    // else no upper bound.
    bool Step(BOOL forward, int lowerYear, int upperYear);
    // Step forward for direction 1, back for any other.
    bool StepByDirection(int direction, int lowerYear, int upperYear);

    // The popup of recent months (and with the flags quarters, years, "Alles" and
    // the dialog) at screen (x, y) over parent; true when a choice was made (for
    // the dialog item: when it closed with OK).
    bool ChooseFromMenu(int x, int y, CWnd* parent, int choiceFlags);
    // The popup's items for today's clock, in order.
    static void BuildChoiceList(CPopupMenuList& list, int choiceFlags);
    // What choosing an item of value does; false when nothing was chosen.
    bool ApplyChoice(DWORD value, CWnd* parent);

    // The period dialog; true after OK.
    bool EditInDialog(CWnd* parent);

private:
    // Both dates at once, the open end following the end date under end tracking.
    void TakeDates(const CDateValue& from, const CDateValue& end);

    CDateValue m_from;
    CDateValue m_end;
    int m_openEnd = 0;
    int m_endTracking = 0;
};

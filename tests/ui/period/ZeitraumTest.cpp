/*
 * Tests for CZeitraum, a date period with a from-date, an end date and an open-end flag. They
 * check how it classifies and formats itself as German text, which dates it contains, how it steps
 * forward or back by its kind within year bounds, and how its popup choice list is built and
 * applied. The fixture fixes the language, the global date format and the clock, so results that
 * depend on today can be repeated. Small helpers turn Day triples into CDateValue and compare
 * dates as text, so a failure prints readable dates.
 */
#include "ui/period/Zeitraum.h"

#include "foundation/Language.h"
#include "platform/core/System.h"
#include "ui/menus/MetroMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plain day, month and year triple; a non-positive day makes Date leave the value unset, which the
// tests treat as an empty date.
struct Day {
    int day, month, year;
};

// Builds a CDateValue with SetRaw and no checks, so out-of-range days such as 31 June reach the
// period exactly as stored.
CDateValue Date(Day d)
{
    CDateValue date;
    if (d.day > 0)
        date.SetRaw(d.day, d.month, d.year);
    return date;
}

// Used for an unset from, end or probe date in the case tables.
constexpr Day kEmpty{0, 0, 0};

// Comparing dates as strings makes gtest print both sides readably; every empty date prints as
// "empty" whatever its fields hold.
std::string Text(const CDateValue& d)
{
    char text[32];
    // The buffer is filled even for an empty date, but that text is thrown away on the next line.
    std::snprintf(text, sizeof text, "%d.%d.%d", d.GetDay(), d.GetMonth(), d.GetYear());
    return d.IsEmpty() ? std::string("empty") : std::string(text);
}

// Lets expected Day values go through the same Date conversion as the values under test, so an
// expected kEmpty also prints "empty".
std::string Text(Day d) { return Text(Date(d)); }

// The clock reads the given day; the fixture puts it back.
void SetToday(Day d)
{
    // The lambda holds its own copy of d, so the override keeps working after SetToday returns.
    // Fields that are not set stay zero from the value-initialised SYSTEMTIME.
    Platform::SetLocalTimeOverride([d] {
        SYSTEMTIME st{};
        st.wDay = static_cast<WORD>(d.day);
        st.wMonth = static_cast<WORD>(d.month);
        st.wYear = static_cast<WORD>(d.year);
        st.wHour = 10;
        return st;
    });
}

// The open flag is set last so the argument is the final state after SetEndDate; end tracking is
// never turned on here.
CZeitraum Period(Day from, Day end, bool openEnd = false)
{
    CZeitraum period;
    period.SetFrom(Date(from));
    period.SetEndDate(Date(end));
    period.SetOpenEnd(openEnd);
    return period;
}

class ZeitraumTest : public ::testing::Test {
protected:
    // Fixing the language, the date format and today makes the German texts and the results that
    // depend on today reproducible in every test.
    void SetUp() override
    {
        SetLanguage(0);
        g_DateFormat = 0;
        SetToday({15, 3, 2026}); // a Sunday
    }
    void TearDown() override
    {
        // An empty override goes back to the real clock. The date format is reset because some
        // tests change it.
        Platform::SetLocalTimeOverride({});
        g_DateFormat = 0;
    }
};

// Each row sets from, end and the open flag, then checks the kind Classify picks and the text
// Format writes. An open flag without a from-date is not treated as open: the period classifies as
// across-years and formats with an empty left side.
TEST_F(ZeitraumTest, KindAndTextOfEachPeriod)
{
    struct Case {
        const char* name;
        Day from, end;
        bool openEnd;
        int kind;
        const char* text;
    } cases[] = {
        {"WholeMonth", {1, 3, 2026}, {31, 3, 2026}, false, PERIOD_MONTH, "M\xE4rz 2026"},
        {"LeapFebruary", {1, 2, 2024}, {29, 2, 2024}, false, PERIOD_MONTH, "Februar 2024"},
        {"SecondQuarter", {1, 4, 2026}, {30, 6, 2026}, false, PERIOD_QUARTER, "2. Quartal 2026"},
        {"FourthQuarter", {1, 10, 2025}, {31, 12, 2025}, false, PERIOD_QUARTER, "4. Quartal 2025"},
        {"WholeYear", {1, 1, 2026}, {31, 12, 2026}, false, PERIOD_YEAR, "2026"},
        {"DaysWithinAMonth", {3, 3, 2026}, {17, 3, 2026}, false, PERIOD_DAYS_IN_MONTH, "3. - 17. M\xE4rz 2026"},
        {"FirstToMidMonth", {1, 3, 2026}, {17, 3, 2026}, false, PERIOD_DAYS_IN_MONTH, "1. - 17. M\xE4rz 2026"},
        {"FreeRangeInAYear", {3, 3, 2026}, {17, 5, 2026}, false, PERIOD_IN_YEAR, "03.03 - 17.05.2026"},
        {"ThreeMonthsOffTheQuarters", {1, 2, 2026}, {30, 4, 2026}, false, PERIOD_IN_YEAR, "01.02 - 30.04.2026"},
        {"QuarterStartNotToItsEnd", {1, 4, 2026}, {29, 6, 2026}, false, PERIOD_IN_YEAR, "01.04 - 29.06.2026"},
        {"SingleDay", {5, 3, 2026}, {5, 3, 2026}, false, PERIOD_DAY, "Donnerstag, 5. M\xE4rz 2026"},
        {"AcrossYears", {15, 12, 2025}, {15, 1, 2026}, false, PERIOD_ACROSS_YEARS, "15.12.2025 - 15.01.2026"},
        {"OpenFromADate", {1, 3, 2026}, {31, 3, 2026}, true, PERIOD_OPEN_FROM, "Alles ab 01.03.2026"},
        {"OpenWithoutFromDateIsNoOpenPeriod", kEmpty, {31, 3, 2026}, true, PERIOD_ACROSS_YEARS, " - 31.03.2026"},
        // Stored days beyond the month count as its last day: 31 June is 30 June.
        {"StoredDayBeyondTheMonth", {1, 4, 2026}, {31, 6, 2026}, false, PERIOD_QUARTER, "2. Quartal 2026"},
    };
    for (const Case& c : cases) {
        // Names the failing row in gtest output, since every row shares the same assertions.
        SCOPED_TRACE(c.name);
        const CZeitraum period = Period(c.from, c.end, c.openEnd);
        EXPECT_EQ(period.Classify(), c.kind);
        EXPECT_STREQ(period.Format().GetString(), c.text);
    }
}

TEST_F(ZeitraumTest, TextsFollowTheDateFormat)
{
    // The global format is read when Format runs, so changing it here changes the text of periods
    // built afterwards. Each case checks a different kind: free range, open-from and single day.
    g_DateFormat = 5;
    EXPECT_STREQ(Period({3, 3, 2026}, {17, 5, 2026}).Format().GetString(), "03-03 - 2026-05-17");
    EXPECT_STREQ(Period({1, 3, 2026}, {31, 3, 2026}, true).Format().GetString(), "Alles ab 2026-03-01");
    g_DateFormat = 3;
    EXPECT_STREQ(Period({5, 3, 2026}, {5, 3, 2026}).Format().GetString(), "Donnerstag, M\xE4rz 5, 2026");
}

// Today 15 March minus 30 days is 13 February, because February 2026 has 28 days. Today 10 January
// minus 30 days is 11 December, which crosses the year and so changes the kind to across-years.
TEST_F(ZeitraumTest, TheDefaultPeriodIsTheLastThirtyDays)
{
    struct Case {
        const char* name;
        Day today;
        Day from;
        int kind;
        const char* text;
    } cases[] = {
        {"WithinAYear", {15, 3, 2026}, {13, 2, 2026}, PERIOD_IN_YEAR, "13.02 - 15.03.2026"},
        {"IntoTheYearBefore", {10, 1, 2026}, {11, 12, 2025}, PERIOD_ACROSS_YEARS, "11.12.2025 - 10.01.2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetToday(c.today);
        // A default-constructed period reads the clock when it is built, so SetToday must run
        // before it. It starts closed and without end tracking.
        const CZeitraum period;
        EXPECT_EQ(Text(period.GetFrom()), Text(c.from));
        EXPECT_EQ(Text(period.GetEnd()), Text(c.today));
        EXPECT_FALSE(period.IsOpenEnd());
        EXPECT_FALSE(period.GetEndTracking());
        EXPECT_EQ(period.Classify(), c.kind);
        EXPECT_STREQ(period.Format().GetString(), c.text);
    }
}

// Today is 15 March 2026.
TEST_F(ZeitraumTest, EndTrackingOpensThePeriodExactlyWhenItEndsToday)
{
    CZeitraum period;
    // End tracking is switched on before the dates are set, so SetEndDate can compare the new end
    // with today (15 March) and open the period.
    period.SetEndTracking(TRUE);
    period.SetFrom(Date({1, 3, 2026}));
    period.SetEndDate(Date({15, 3, 2026}));
    EXPECT_TRUE(period.IsOpenEnd());
    EXPECT_EQ(period.Classify(), PERIOD_OPEN_FROM);
    EXPECT_STREQ(period.Format().GetString(), "Alles ab 01.03.2026");
    // An open period has no upper bound, so a date years later is still contained.
    EXPECT_TRUE(period.Contains(Date({1, 6, 2030})));

    // Stepping gives the whole month after or before the from-date's.
    CZeitraum back = period;
    // Stepping an open-from period moves to the whole month before or after the from-date's month.
    // The new end, 28 February, is not today, so the period closes.
    EXPECT_TRUE(back.Step(FALSE, -1, -1));
    EXPECT_STREQ(back.Format().GetString(), "Februar 2026");
    EXPECT_FALSE(back.IsOpenEnd());
    CZeitraum forward = period;
    EXPECT_TRUE(forward.Step(TRUE, -1, -1));
    EXPECT_STREQ(forward.Format().GetString(), "April 2026");
    // A step whose new end is today opens the period.
    CZeitraum yesterday;
    yesterday.SetEndTracking(TRUE);
    yesterday.SetFrom(Date({14, 3, 2026}));
    yesterday.SetEndDate(Date({14, 3, 2026}));
    EXPECT_FALSE(yesterday.IsOpenEnd());
    EXPECT_TRUE(yesterday.Step(TRUE, -1, -1));
    EXPECT_TRUE(yesterday.IsOpenEnd());
    EXPECT_TRUE(yesterday.Step(FALSE, -1, -1));
    EXPECT_FALSE(yesterday.IsOpenEnd());

    // Under end tracking, moving the end away from today clears the open flag, and the period
    // formats as days within a month again.
    period.SetEndDate(Date({14, 3, 2026}));
    EXPECT_FALSE(period.IsOpenEnd());
    EXPECT_STREQ(period.Format().GetString(), "1. - 14. M\xE4rz 2026");

    // Without end tracking the flag is the caller's alone.
    CZeitraum untracked = Period({1, 3, 2026}, {15, 3, 2026});
    EXPECT_FALSE(untracked.IsOpenEnd());
    untracked.SetOpenEnd(TRUE);
    untracked.SetEndDate(Date({20, 3, 2026}));
    EXPECT_TRUE(untracked.IsOpenEnd());
}

// Bounds are inclusive. An empty from means no lower bound and an open end means no upper bound.
// An empty probe date is never contained. An empty end contains nothing unless the period is open,
// and a stored 31 April acts as 30 April.
TEST_F(ZeitraumTest, ContainsWithinInclusiveBounds)
{
    struct Case {
        const char* name;
        Day from, end;
        bool openEnd;
        Day date;
        bool contained;
    } cases[] = {
        {"EmptyDateNever", {1, 3, 2026}, {31, 3, 2026}, false, kEmpty, false},
        {"EmptyDateNotEvenInAnOpenPeriod", kEmpty, {31, 3, 2026}, true, kEmpty, false},
        {"FirstDay", {1, 3, 2026}, {31, 3, 2026}, false, {1, 3, 2026}, true},
        {"LastDay", {1, 3, 2026}, {31, 3, 2026}, false, {31, 3, 2026}, true},
        {"DayBefore", {1, 3, 2026}, {31, 3, 2026}, false, {28, 2, 2026}, false},
        {"DayAfter", {1, 3, 2026}, {31, 3, 2026}, false, {1, 4, 2026}, false},
        {"StoredDayBeyondTheEndMonth", {1, 4, 2026}, {31, 4, 2026}, false, {30, 4, 2026}, true},
        {"NoLowerBound", kEmpty, {31, 3, 2026}, false, {1, 1, 1901}, true},
        {"NoLowerBoundStillAnEnd", kEmpty, {31, 3, 2026}, false, {1, 4, 2026}, false},
        {"OpenEndHasNoUpperBound", {1, 3, 2026}, {31, 3, 2026}, true, {1, 1, 2100}, true},
        {"OpenEndKeepsTheLowerBound", {1, 3, 2026}, {31, 3, 2026}, true, {28, 2, 2026}, false},
        {"EmptyEndContainsNothing", {1, 3, 2026}, kEmpty, false, {15, 3, 2026}, false},
        {"EmptyEndOpenContainsFromOn", {1, 3, 2026}, kEmpty, true, {15, 3, 2026}, true},
        {"EmptyBothOpenContainsAll", kEmpty, kEmpty, true, {15, 3, 1950}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row builds a fresh period, so rows cannot affect each other.
        EXPECT_EQ(Period(c.from, c.end, c.openEnd).Contains(Date(c.date)), c.contained);
    }
}

// Today is 15 March 2026; -1 is no bound.
TEST_F(ZeitraumTest, StepsByTheKindOfThePeriod)
{
    struct Case {
        const char* name;
        Day from, end;
        bool forward;
        int lower, upper;
        bool stepped;
        Day newFrom, newEnd;
    } cases[] = {
        {"DayForward", {5, 3, 2026}, {5, 3, 2026}, true, -1, -1, true, {6, 3, 2026}, {6, 3, 2026}},
        {"DayBackIntoTheYearBefore", {1, 1, 2026}, {1, 1, 2026}, false, -1, -1, true, {31, 12, 2025}, {31, 12, 2025}},
        {"DayIntoLeapDay", {28, 2, 2024}, {28, 2, 2024}, true, -1, -1, true, {29, 2, 2024}, {29, 2, 2024}},
        {"MonthForward", {1, 3, 2026}, {31, 3, 2026}, true, -1, -1, true, {1, 4, 2026}, {30, 4, 2026}},
        {"MonthForwardIntoTheNextYear", {1, 12, 2025}, {31, 12, 2025}, true, -1, -1, true, {1, 1, 2026}, {31, 1, 2026}},
        {"MonthBackIntoTheYearBefore", {1, 1, 2026}, {31, 1, 2026}, false, -1, -1, true, {1, 12, 2025}, {31, 12, 2025}},
        {"MonthIntoLeapFebruary", {1, 1, 2024}, {31, 1, 2024}, true, -1, -1, true, {1, 2, 2024}, {29, 2, 2024}},
        {"QuarterForward", {1, 4, 2026}, {30, 6, 2026}, true, -1, -1, true, {1, 7, 2026}, {30, 9, 2026}},
        {"FourthQuarterToFirst", {1, 10, 2025}, {31, 12, 2025}, true, -1, -1, true, {1, 1, 2026}, {31, 3, 2026}},
        {"FirstQuarterBackToFourth", {1, 1, 2026}, {31, 3, 2026}, false, -1, -1, true, {1, 10, 2025}, {31, 12, 2025}},
        {"YearForward", {1, 1, 2025}, {31, 12, 2025}, true, -1, -1, true, {1, 1, 2026}, {31, 12, 2026}},
        {"YearBack", {1, 1, 2025}, {31, 12, 2025}, false, -1, -1, true, {1, 1, 2024}, {31, 12, 2024}},
        {"DaysInMonthBecomeTheNextMonth", {3, 3, 2026}, {17, 3, 2026}, true, -1, -1, true, {1, 4, 2026}, {30, 4, 2026}},
        {"FreeRangeBecomesTheMonthBefore", {3, 3, 2026}, {17, 5, 2026}, false, -1, -1, true, {1, 2, 2026}, {28, 2, 2026}},
        {"AcrossYearsGoesByTheFromMonth", {15, 12, 2025}, {15, 1, 2026}, true, -1, -1, true, {1, 1, 2026}, {31, 1, 2026}},
        // Bounds.
        {"BackFromJanuary1990Refused", {1, 1, 1990}, {31, 1, 1990}, false, 1990, -1, false, {1, 1, 1990}, {31, 1, 1990}},
        {"BackIntoJanuary1990", {1, 2, 1990}, {28, 2, 1990}, false, 1990, -1, true, {1, 1, 1990}, {31, 1, 1990}},
        {"LowerYearOutsideTheRangeIsNoBound", {1, 1, 1990}, {31, 1, 1990}, false, 1900, -1, true, {1, 12, 1989}, {31, 12, 1989}},
        {"LowerBoundHoldsOnlyBackwards", {1, 1, 1990}, {31, 1, 1990}, true, 1995, -1, true, {1, 2, 1990}, {28, 2, 1990}},
        {"NotPastTheCurrentMonth", {1, 3, 2026}, {31, 3, 2026}, true, -1, 0, false, {1, 3, 2026}, {31, 3, 2026}},
        {"IntoTheCurrentMonth", {1, 2, 2026}, {28, 2, 2026}, true, -1, 0, true, {1, 3, 2026}, {31, 3, 2026}},
        {"TodayIsWithinTheCurrentMonth", {14, 3, 2026}, {14, 3, 2026}, true, -1, 0, true, {15, 3, 2026}, {15, 3, 2026}},
        {"LastDayOfTheCurrentMonth", {31, 3, 2026}, {31, 3, 2026}, true, -1, 0, false, {31, 3, 2026}, {31, 3, 2026}},
        {"UpperBoundHoldsOnlyForwards", {1, 3, 2026}, {31, 3, 2026}, false, -1, 0, true, {1, 2, 2026}, {28, 2, 2026}},
        {"NotPastTheUpperYear", {1, 12, 2026}, {31, 12, 2026}, true, -1, 2026, false, {1, 12, 2026}, {31, 12, 2026}},
        {"YearNotPastTheUpperYear", {1, 1, 2026}, {31, 12, 2026}, true, -1, 2026, false, {1, 1, 2026}, {31, 12, 2026}},
        {"QuarterIntoTheUpperYear", {1, 10, 2025}, {31, 12, 2025}, true, -1, 2026, true, {1, 1, 2026}, {31, 3, 2026}},
        // The last year a date keeps.
        {"IntoDecember2100", {1, 11, 2100}, {30, 11, 2100}, true, -1, -1, true, {1, 12, 2100}, {31, 12, 2100}},
        {"QuarterIntoTheLastOf2100", {1, 7, 2100}, {30, 9, 2100}, true, -1, -1, true, {1, 10, 2100}, {31, 12, 2100}},
        {"MonthPast2100Refused", {1, 12, 2100}, {31, 12, 2100}, true, -1, -1, false, {1, 12, 2100}, {31, 12, 2100}},
        {"QuarterPast2100Refused", {1, 10, 2100}, {31, 12, 2100}, true, -1, -1, false, {1, 10, 2100}, {31, 12, 2100}},
        {"YearPast2100Refused", {1, 1, 2100}, {31, 12, 2100}, true, -1, -1, false, {1, 1, 2100}, {31, 12, 2100}},
        {"DayPast2100Refused", {31, 12, 2100}, {31, 12, 2100}, true, -1, -1, false, {31, 12, 2100}, {31, 12, 2100}},
        {"FreeRangePast2100Refused", {3, 12, 2100}, {17, 12, 2100}, true, -1, -1, false, {3, 12, 2100}, {17, 12, 2100}},
        // Year 99 would read as 1999.
        {"BackBelowTheYearsADateKeepsRefused", {1, 1, 100}, {31, 1, 100}, false, -1, -1, false, {1, 1, 100}, {31, 1, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built without the open flag and without end tracking, so every row, stepped or refused,
        // must come out closed.
        CZeitraum period = Period(c.from, c.end);
        EXPECT_EQ(period.Step(c.forward, c.lower, c.upper), c.stepped);
        EXPECT_EQ(Text(period.GetFrom()), Text(c.newFrom));
        EXPECT_EQ(Text(period.GetEnd()), Text(c.newEnd));
        EXPECT_FALSE(period.IsOpenEnd());
    }
}

// Only a direction of exactly 1 steps forward (March to April). Zero, negative values and 2 all
// step back to February.
TEST_F(ZeitraumTest, StepByDirectionGoesForwardOnlyForOne)
{
    struct Case {
        const char* name;
        int direction;
        Day newFrom;
    } cases[] = {{"One", 1, {1, 4, 2026}}, {"MinusOne", -1, {1, 2, 2026}}, {"Zero", 0, {1, 2, 2026}}, {"Two", 2, {1, 2, 2026}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026});
        EXPECT_TRUE(period.StepByDirection(c.direction, -1, -1));
        EXPECT_EQ(Text(period.GetFrom()), Text(c.newFrom));
    }
}

struct Item {
    std::string text;
    DWORD value;
    int image; // -1 none
};

// The stored image is offset by one, so a stored 0 becomes -1 (no image) and stored values above 0
// drop by one.
std::vector<Item> Items(const CPopupMenuList& list)
{
    std::vector<Item> items;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        items.push_back({list.GetAt(i).GetString(), list.m_values.GetAt(i), static_cast<int>(list.m_images.GetAt(i)) - 1});
    return items;
}

// A separator row has empty text, the SEPARATOR value and no image.
const Item kSeparator{"", CPopupMenuList::SEPARATOR, -1};

void ExpectItems(const std::vector<Item>& got, const std::vector<Item>& expected)
{
    // ASSERT stops the comparison before indexing past the shorter vector when the sizes differ.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(got[i].text, expected[i].text);
        EXPECT_EQ(got[i].value, expected[i].value);
        EXPECT_EQ(got[i].image, expected[i].image);
    }
}

// In December all twelve months of the year are offered, numbered 1 to 12 from the oldest, so no
// year separator falls among them. Quarters are valued year * 100 + first month: 202607 is July
// 2026. Because December ends a quarter, the list runs on to the first quarter of 2027, and the
// years span 2025 to 2027. The flags add the leading all entry and the closing dialog entry.
TEST_F(ZeitraumTest, PopupInDecemberOffersTheNextYear)
{
    SetToday({14, 12, 2026});
    CPopupMenuList list;
    CZeitraum::BuildChoiceList(list, PERIOD_CHOICE_ALL | PERIOD_CHOICE_QUARTERS_AND_YEARS | PERIOD_CHOICE_DIALOG);
    ExpectItems(Items(list), {
                                 {"Alles", 15, 0},
                                 kSeparator,
                                 {"Januar 2026", 1, 0},
                                 {"Februar 2026", 2, 0},
                                 {"M\xE4rz 2026", 3, 0},
                                 {"April 2026", 4, 0},
                                 {"Mai 2026", 5, 0},
                                 {"Juni 2026", 6, 0},
                                 {"Juli 2026", 7, 0},
                                 {"August 2026", 8, 0},
                                 {"September 2026", 9, 0},
                                 {"Oktober 2026", 10, 0},
                                 {"November 2026", 11, 0},
                                 {"Dezember 2026", 12, 0},
                                 kSeparator,
                                 {"3. Quartal 2026", 202607, 0},
                                 {"4. Quartal 2026", 202610, 0},
                                 {"1. Quartal 2027", 202701, 0},
                                 kSeparator,
                                 {"2025", 2025, 0},
                                 {"2026", 2026, 0},
                                 {"2027", 2027, 0},
                                 kSeparator,
                                 {"Zeitraum w\xE4hlen", 14, 7},
                             });
}

// The twelve months run from April 2025 to March 2026, with a separator where the year changes.
// March ends a quarter, so the quarters go from the one before to the next one, Q2 2026. Without
// the all and dialog flags those two entries are left out.
TEST_F(ZeitraumTest, PopupInTheLastMonthOfAQuarterEndsWithTheNextQuarter)
{
    SetToday({31, 3, 2026});
    CPopupMenuList list;
    CZeitraum::BuildChoiceList(list, PERIOD_CHOICE_QUARTERS_AND_YEARS);
    ExpectItems(Items(list), {
                                 {"April 2025", 1, 0},
                                 {"Mai 2025", 2, 0},
                                 {"Juni 2025", 3, 0},
                                 {"Juli 2025", 4, 0},
                                 {"August 2025", 5, 0},
                                 {"September 2025", 6, 0},
                                 {"Oktober 2025", 7, 0},
                                 {"November 2025", 8, 0},
                                 {"Dezember 2025", 9, 0},
                                 kSeparator,
                                 {"Januar 2026", 10, 0},
                                 {"Februar 2026", 11, 0},
                                 {"M\xE4rz 2026", 12, 0},
                                 kSeparator,
                                 {"4. Quartal 2025", 202510, 0},
                                 {"1. Quartal 2026", 202601, 0},
                                 {"2. Quartal 2026", 202604, 0},
                                 kSeparator,
                                 {"2024", 2024, 0},
                                 {"2025", 2025, 0},
                                 {"2026", 2026, 0},
                             });
}

// On 10 February the months start at March 2025. Ten months of 2025 take items 0 to 9, then come
// the separator, January and February, another separator, the quarters at 14 to 16, a separator
// and the years at 18 to 20: 21 items. February is not the last month of its quarter, so the
// quarters end with the current one, Q1 2026.
TEST_F(ZeitraumTest, PopupWithinAQuarterAndWithoutFlags)
{
    SetToday({10, 2, 2026});
    CPopupMenuList list;
    CZeitraum::BuildChoiceList(list, PERIOD_CHOICE_QUARTERS_AND_YEARS);
    std::vector<Item> items = Items(list);
    ASSERT_EQ(items.size(), 21u);
    EXPECT_EQ(items[0].text, "M\xE4rz 2025");
    EXPECT_EQ(items[10].value, CPopupMenuList::SEPARATOR); // before January 2026
    EXPECT_EQ(items[11].text, "Januar 2026");
    EXPECT_EQ(items[14].text, "3. Quartal 2025");
    EXPECT_EQ(items[15].text, "4. Quartal 2025");
    EXPECT_EQ(items[16].text, "1. Quartal 2026");
    EXPECT_EQ(items[18].text, "2024");
    EXPECT_EQ(items[20].text, "2026");

    // Rebuilding the same list replaces the earlier items rather than appending to them. With no
    // flags only the months and their year separator remain, and the current month keeps value 12.
    CZeitraum::BuildChoiceList(list, 0);
    items = Items(list);
    ASSERT_EQ(items.size(), 13u); // twelve months and the separator before January
    EXPECT_EQ(items.front().text, "M\xE4rz 2025");
    EXPECT_EQ(items.back().text, "Februar 2026");
    EXPECT_EQ(items.back().value, 12u);
}

// Today is 14 December 2026.
TEST_F(ZeitraumTest, ChoicesSetThePeriod)
{
    SetToday({14, 12, 2026});
    struct Case {
        const char* name;
        DWORD value;
        bool chosen;
        Day from, end;
        bool openEnd;
    } cases[] = {
        {"CurrentMonth", 12, true, {1, 12, 2026}, {31, 12, 2026}, false},
        {"OldestMonth", 1, true, {1, 1, 2026}, {31, 1, 2026}, false},
        {"Quarter", 202610, true, {1, 10, 2026}, {31, 12, 2026}, false},
        {"NextYearsQuarter", 202701, true, {1, 1, 2027}, {31, 3, 2027}, false},
        {"Year", 2025, true, {1, 1, 2025}, {31, 12, 2025}, false},
        {"All", 15, true, {5, 5, 2020}, {6, 6, 2020}, true},
        {"NoSuchValue", 99, false, {5, 5, 2020}, {6, 6, 2020}, false},
        {"YearBeyondTheDates", 2101, false, {5, 5, 2020}, {6, 6, 2020}, false},
        {"QuarterBeyondTheDates", 210101, false, {5, 5, 2020}, {6, 6, 2020}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZeitraum period = Period({5, 5, 2020}, {6, 6, 2020});
        // Every row starts from 5 May to 6 June 2020, so a rejected value can be seen not to
        // change it.
        EXPECT_EQ(period.ApplyChoice(c.value, nullptr), c.chosen);
        EXPECT_EQ(Text(period.GetFrom()), Text(c.from));
        EXPECT_EQ(Text(period.GetEnd()), Text(c.end));
        EXPECT_EQ(static_cast<bool>(period.IsOpenEnd()), c.openEnd);
    }
}

TEST_F(ZeitraumTest, ChoicesFollowEndTracking)
{
    // With today on 31 December, choosing December gives 1 to 31 December, which ends today and so
    // opens under end tracking. Choosing November then ends on 30 November and closes it.
    SetToday({31, 12, 2026});
    CZeitraum period = Period({5, 5, 2020}, {6, 6, 2020});
    period.SetEndTracking(TRUE);
    EXPECT_TRUE(period.ApplyChoice(12, nullptr));
    EXPECT_TRUE(period.IsOpenEnd()); // ends today
    EXPECT_STREQ(period.Format().GetString(), "Alles ab 01.12.2026");
    EXPECT_TRUE(period.ApplyChoice(11, nullptr));
    EXPECT_FALSE(period.IsOpenEnd());
    EXPECT_STREQ(period.Format().GetString(), "November 2026");
}

} // namespace

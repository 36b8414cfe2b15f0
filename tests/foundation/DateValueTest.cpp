/*
 * Tests `CDateValue` with today fixed at 15 June 2024 and names loaded for language 0. The tests
 * cover setting with clamping, parsing under each `g_DateFormat` code, strict and fixed-form
 * parsing, formatting, comparison, day arithmetic, packing and names. The fixture saves
 * `g_DateFormat`, because tests change this global, and clears the clock override afterwards. The
 * quick parsers are checked against the general parsers on fixed cases and on 42000 seeded random
 * texts.
 */
#include "foundation/DateValue.h"

#include "foundation/Language.h"

#include "platform/core/System.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

struct Ymd {
    int day;
    int month;
    int year;
};

// Compares the stored day rather than the effective one, so a kept 31 April shows as 31.
void ExpectDate(const CDateValue& date, Ymd expected)
{
    EXPECT_EQ(date.GetStoredDay(), expected.day);
    EXPECT_EQ(date.GetMonth(), expected.month);
    EXPECT_EQ(date.GetYear(), expected.year);
}

// `SetRaw` stores the fields without clamping or checks, so tests can build dates such as 31 April
// or month 13.
CDateValue Raw(int day, int month, int year)
{
    CDateValue date;
    date.SetRaw(day, month, year);
    return date;
}

// Today is Saturday, 15 June 2024, in every test; German names.
class DateValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each field the tests read is set here. `wDayOfWeek` 6 is the Saturday in SYSTEMTIME's
        // numbering, where Sunday is 0.
        Platform::SetLocalTimeOverride([] {
            SYSTEMTIME st;
            st.wYear = 2024;
            st.wMonth = 6;
            st.wDay = 15;
            st.wDayOfWeek = 6;
            return st;
        });
        SetLanguage(0);
        m_savedFormat = g_DateFormat;
    }
    void TearDown() override
    {
        g_DateFormat = m_savedFormat;
        Platform::SetLocalTimeOverride({});
    }

private:
    int m_savedFormat = 0;
};

TEST_F(DateValueTest, SetClampsWidensAndRefuses)
{
    const struct {
        Ymd in;
        BOOL ok;
        Ymd out;
    } cases[] = {
        {{31, 2, 2023}, TRUE, {28, 2, 2023}},
        {{31, 4, 2024}, TRUE, {30, 4, 2024}},
        {{29, 2, 2100}, TRUE, {29, 2, 2100}}, // every fourth year is a leap year
        {{29, 2, 1900}, TRUE, {29, 2, 1900}},
        {{29, 2, 23}, TRUE, {28, 2, 2023}},
        {{1, 1, 0}, TRUE, {1, 1, 2000}},
        {{1, 1, 50}, TRUE, {1, 1, 2050}},
        {{1, 1, 51}, TRUE, {1, 1, 1951}},
        {{1, 1, 99}, TRUE, {1, 1, 1999}},
        {{1, 1, 100}, TRUE, {1, 1, 100}},
        {{0, 1, 2024}, FALSE, {7, 7, 2007}},
        {{1, 0, 2024}, FALSE, {7, 7, 2007}},
        {{1, 13, 2024}, FALSE, {7, 7, 2007}},
        {{1, 1, -1}, FALSE, {7, 7, 2007}},
        {{1, 1, 2101}, FALSE, {7, 7, 2007}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.day << "." << c.in.month << "." << c.in.year);
        // Each case starts from 7.7.2007, so a refused `Set` can be seen to leave the date
        // unchanged.
        CDateValue date(7, 7, 2007);
        EXPECT_EQ(date.Set(c.in.day, c.in.month, c.in.year), c.ok);
        ExpectDate(date, c.out);
    }
}

TEST_F(DateValueTest, ParsesUnderFormatCodeZero)
{
    const struct {
        const char* text;
        BOOL ok;
        Ymd out;
    } cases[] = {
        {"29.02.2100", TRUE, {29, 2, 2100}},
        {"31.04.2024", TRUE, {30, 4, 2024}},
        {"5.3.2024", TRUE, {5, 3, 2024}},
        {"5.3", TRUE, {5, 3, 2024}},
        {"5.3.0", TRUE, {5, 3, 2024}},
        {"5.3.49", TRUE, {5, 3, 2049}},
        {"5.3.50", TRUE, {5, 3, 1950}},
        {"5.3.203", TRUE, {5, 3, 2003}},
        {"5.3.999", TRUE, {5, 3, 2024}},
        {"5.3.299", TRUE, {5, 3, 2099}}, // the last three-digit year that widens
        {"5.3.300", TRUE, {5, 3, 2024}},
        {"5.3.190", TRUE, {5, 3, 1990}},
        {"5.3.189", TRUE, {5, 3, 2024}},
        {"5.3.1", TRUE, {5, 3, 2001}},
        {"5.3.99", TRUE, {5, 3, 1999}},
        {"5.13.2024", FALSE, {1, 1, 2000}},
        {"5", TRUE, {5, 6, 2024}},
        {"0503", TRUE, {5, 3, 2024}},
        {"050324", TRUE, {5, 3, 2024}},
        {"05032024", TRUE, {5, 3, 2024}},
        {"050350", TRUE, {5, 3, 2050}},
        {"05032", FALSE, {1, 1, 2000}},
        {"32", FALSE, {1, 1, 2000}},
        {"0513", FALSE, {1, 1, 2000}},
        {"05031799", FALSE, {1, 1, 2000}},
        {"abc", FALSE, {1, 1, 2000}},
        {"", FALSE, {1, 1, 2000}},
        // Period texts give their first date.
        {"01.12 - 31.01.2025", TRUE, {1, 12, 2024}},
        {"01.12 - 31.12.2025", TRUE, {1, 12, 2025}}, // back one year only into January
        {"01.11 - 31.01.2025", TRUE, {1, 11, 2025}}, // and only from December
        {"01.03 - 31.03.2025", TRUE, {1, 3, 2025}},
        {"01.12.2023 - 05.01.2024", TRUE, {1, 12, 2023}},
        // ISO form.
        {"2024-05-01", TRUE, {1, 5, 2024}},
        {"2024-13-01", FALSE, {1, 1, 2000}},
        {"0000-05-01", FALSE, {0, 0, 0}},
    };
    g_DateFormat = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CDateValue date(1, 1, 2000);
        EXPECT_EQ(date.Parse(c.text), c.ok);
        ExpectDate(date, c.out);
    }
}

TEST_F(DateValueTest, ParsesUnderOtherFormatCodes)
{
    const struct {
        int code;
        const char* text;
        BOOL ok;
        Ymd out;
    } cases[] = {
        {1, "05-03-2024", TRUE, {5, 3, 2024}},
        {1, "5-3", TRUE, {5, 3, 2024}},
        {1, "05-03-2024 - 10-03-2024", TRUE, {5, 3, 2024}},
        {1, "0503", FALSE, {1, 1, 2000}},
        {2, "05/03/24", TRUE, {5, 3, 2024}},
        {2, "05.03.2024", TRUE, {5, 3, 2024}},
        {2, "05,03,2024", TRUE, {5, 3, 2024}},
        {2, "2024-13-01", FALSE, {1, 1, 2000}},
        {2, "", FALSE, {1, 1, 2000}},
        {3, "05/14", TRUE, {14, 5, 2024}},
        {3, "05/14/0", TRUE, {14, 5, 2024}},
        {3, "14/05/2024", FALSE, {1, 1, 2000}},
        {4, "03-05-2024", TRUE, {5, 3, 2024}},
        {5, "2024-05", TRUE, {15, 5, 2024}},
        {5, "2023", TRUE, {15, 6, 2023}},
        {5, "2024/05/03", TRUE, {3, 5, 2024}},
        {5, "2024-05-03", TRUE, {3, 5, 2024}},
        {9, "05/03/2024", TRUE, {5, 3, 2024}}, // unknown codes read day first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.text);
        g_DateFormat = c.code;
        CDateValue date(1, 1, 2000);
        EXPECT_EQ(date.Parse(c.text), c.ok);
        ExpectDate(date, c.out);
    }
}

// The exact parser reads what Parse reads, but a day beyond its month fails and
// leaves the date as it was, where Parse takes the month's last day.
TEST_F(DateValueTest, ParseExactRefusesADayBeyondItsMonth)
{
    const struct {
        int code;
        const char* text;
        BOOL ok;
        Ymd out;
    } cases[] = {
        {0, "31.04.2024", FALSE, {1, 1, 2000}},
        {0, "29.02.2027", FALSE, {1, 1, 2000}},
        {0, "32.01.2026", FALSE, {1, 1, 2000}},
        {0, "31", FALSE, {1, 1, 2000}}, // June of today has 30 days
        {0, "310624", FALSE, {1, 1, 2000}},
        {0, "2023-02-30", FALSE, {1, 1, 2000}},
        {0, "31.04 - 30.05.2024", FALSE, {1, 1, 2000}},
        {3, "02/30/2024", FALSE, {1, 1, 2000}},
        {5, "2024-04-31", FALSE, {1, 1, 2000}},
        {0, "29.02.2028", TRUE, {29, 2, 2028}},
        {0, "29.2.28", TRUE, {29, 2, 2028}},
        {0, "30", TRUE, {30, 6, 2024}},
        {0, "05.03.2024", TRUE, {5, 3, 2024}},
        {3, "02/29/2024", TRUE, {29, 2, 2024}},
        {0, "31.13.2026", FALSE, {1, 1, 2000}},
    };
    // Each case starts from 1.1.2000, so a refusal can be seen to leave the date unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.text);
        g_DateFormat = c.code;
        CDateValue date(1, 1, 2000);
        EXPECT_EQ(date.ParseExact(c.text), c.ok);
        ExpectDate(date, c.out);
        CDateValue lenient;
        EXPECT_TRUE(lenient.Parse(c.text) || !c.ok); // what passes here passes Parse too
    }
}

TEST_F(DateValueTest, ParsesDottedAndIsoWhateverTheFormatCode)
{
    // Code 3 reads month first, yet `ParseDotted` still reads day.month.year, and a missing year
    // takes 2024.
    g_DateFormat = 3;
    CDateValue date(1, 1, 2000);
    EXPECT_TRUE(date.ParseDotted("05.03.2024"));
    ExpectDate(date, {5, 3, 2024});
    EXPECT_TRUE(date.ParseDotted("6.4"));
    ExpectDate(date, {6, 4, 2024});
    EXPECT_FALSE(date.ParseDotted("32.1.2024"));
    ExpectDate(date, {6, 4, 2024});

    EXPECT_TRUE(date.ParseIso("2023-12-24"));
    ExpectDate(date, {24, 12, 2023});
    // A refused ISO text with an extra part empties the date instead of keeping 6.4.2024.
    EXPECT_FALSE(date.ParseIso("2023-02-30-1"));
    EXPECT_TRUE(date.IsEmpty());
}

TEST_F(DateValueTest, FormatsByFormatCode)
{
    const CString longDayFirst = "Dienstag, 5. M\xE4rz 2024";
    const CString longMonthFirst = "Dienstag, M\xE4rz 5, 2024";
    const struct {
        int code;
        const char* full;
        const char* shortForm;
        const CString& longForm;
    } cases[] = {
        {0, "05.03.2024", "05.03", longDayFirst},
        {1, "05-03-2024", "05-03", longDayFirst},
        {2, "05/03/2024", "05/03", longDayFirst},
        {3, "03/05/2024", "03/05", longMonthFirst},
        {4, "03-05-2024", "03-05", longMonthFirst},
        {5, "2024-03-05", "03-05", longDayFirst},
        {7, "05.03.2024", "05.03", longDayFirst},
    };
    const CDateValue date(5, 3, 2024);
    const CDateValue empty;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        g_DateFormat = c.code;
        EXPECT_EQ(date.Format(), c.full);
        EXPECT_EQ(date.FormatShort(), c.shortForm);
        EXPECT_EQ(date.FormatLong(), c.longForm);
        EXPECT_EQ(date.FormatGerman(), "05.03.2024");
        EXPECT_EQ(empty.Format(), "");
        EXPECT_EQ(empty.FormatShort(), "");
        EXPECT_EQ(empty.FormatLong(), "");
        EXPECT_EQ(empty.FormatGerman(), "");
    }
    g_DateFormat = 0;
    // Formatting uses the effective day, so a stored 31 April prints as the 30th.
    EXPECT_EQ(Raw(31, 4, 2024).Format(), "30.04.2024") << "effective day";
}

TEST_F(DateValueTest, EmptyDateIsNeutral)
{
    const CDateValue empty;
    const CDateValue date(1, 1, 2024);
    EXPECT_TRUE(empty.IsEmpty());
    // An empty date is neither before nor after any date, itself included. It packs and numbers as
    // 0, its weekday is -1, and it counts as valid.
    EXPECT_FALSE(empty.IsBefore(date));
    EXPECT_FALSE(empty.IsAfter(date));
    EXPECT_FALSE(empty.IsBefore(empty));
    EXPECT_EQ(empty.ToPacked(), 0);
    EXPECT_EQ(empty.ToNumber(), 0);
    EXPECT_EQ(empty.GetWeekday(), -1);
    EXPECT_EQ(empty.GetDaysInMonth(), 30);
    EXPECT_TRUE(empty.IsValid());

    CDateValue moved;
    // Day arithmetic and `SetDay` leave an empty date empty, in either direction.
    moved.AddDays(5);
    EXPECT_TRUE(moved.IsEmpty());
    moved.SubtractDays(5);
    moved.AddDays(-5);
    ExpectDate(moved, {0, 0, 0});
    moved.SetDay(5);
    EXPECT_TRUE(moved.IsEmpty());
}

TEST_F(DateValueTest, WeekdayFollowsTheLibraryCalendar)
{
    const struct {
        Ymd date;
        int weekday;
    } cases[] = {
        {{1, 1, 2024}, 0},
        {{29, 2, 2024}, 3},
        {{1, 3, 2024}, 4},
        {{15, 6, 2024}, 5},
        {{31, 12, 2023}, 6},
        // One date in every month, so that each month's offset counts.
        {{15, 1, 2025}, 2},
        {{15, 2, 2025}, 5},
        {{15, 3, 2025}, 5},
        {{15, 4, 2025}, 1},
        {{15, 5, 2025}, 3},
        {{15, 6, 2025}, 6},
        {{15, 7, 2025}, 1},
        {{15, 8, 2025}, 4},
        {{15, 9, 2025}, 0},
        {{15, 10, 2025}, 2},
        {{15, 11, 2025}, 5},
        {{15, 12, 2025}, 0},
        {{1, 1, 1900}, 6}, // the formula gives -1 there: kept non-negative
        {{2, 1, 1900}, 0},
        {{31, 12, 1899}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.day << "." << c.date.month << "." << c.date.year);
        EXPECT_EQ(Raw(c.date.day, c.date.month, c.date.year).GetWeekday(), c.weekday);
    }
}

TEST_F(DateValueTest, AddsAndSubtractsDays)
{
    const struct {
        Ymd from;
        int days;
        Ymd to;
    } cases[] = {
        {{29, 2, 2100}, 1, {1, 3, 2100}},
        {{1, 3, 2100}, -1, {29, 2, 2100}},
        {{28, 2, 2023}, 1, {1, 3, 2023}},
        {{31, 12, 2023}, 1, {1, 1, 2024}},
        {{1, 1, 2024}, -1, {31, 12, 2023}},
        {{15, 6, 2024}, 0, {15, 6, 2024}},
        {{15, 6, 2024}, 1461, {15, 6, 2028}},
        {{15, 6, 2024}, 10000, {1, 11, 2051}},
        {{15, 6, 2024}, -10000, {28, 1, 1997}},
        {{31, 4, 2024}, 1, {1, 5, 2024}}, // from the effective day 30
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        CDateValue date = Raw(c.from.day, c.from.month, c.from.year);
        date.AddDays(c.days);
        ExpectDate(date, c.to);
        date.SubtractDays(c.days);
        EXPECT_TRUE(date == CDateValue(c.from.day, c.from.month, c.from.year));
    }

    CDateValue date(15, 6, 2024);
    // INT_MAX + INT_MIN is -1, and the final +1 brings the net move to 0, so the date must come
    // back to 15.6.2024 after these extreme moves.
    date.AddDays(INT_MAX);
    date.AddDays(INT_MIN);
    date.AddDays(1);
    ExpectDate(date, {15, 6, 2024});
}

TEST_F(DateValueTest, ComparesByEffectiveDay)
{
    const CDateValue april30(30, 4, 2024);
    // Comparisons use the effective day: a stored 31 April equals 30 April and is not after it.
    EXPECT_TRUE(Raw(31, 4, 2024) == april30);
    EXPECT_FALSE(Raw(31, 4, 2024).IsAfter(april30));
    EXPECT_TRUE(april30.IsBefore(CDateValue(1, 5, 2024)));
    EXPECT_TRUE(april30.IsBefore(CDateValue(1, 1, 2025)));
    EXPECT_TRUE(april30.IsAfter(CDateValue(31, 12, 2023)));
    EXPECT_TRUE(april30.IsAfter(CDateValue()));
    EXPECT_FALSE(april30.IsBefore(april30));

    CDateValue copy;
    // `Assign` stores the effective day, 30, not the 31 that was kept in the source.
    copy.Assign(Raw(31, 4, 2024));
    EXPECT_EQ(copy.GetStoredDay(), 30);
    EXPECT_EQ(Raw(31, 4, 2024).ToNumber(), 20240430);
}

TEST_F(DateValueTest, SetDayStaysWithinTheMonth)
{
    CDateValue date(15, 2, 2024);
    // `SetDay` keeps the day within 1 to the month's length: in February 2024, 31 becomes 29 and 0
    // becomes 1.
    date.SetDay(31);
    EXPECT_EQ(date.GetStoredDay(), 29);
    date.SetDay(0);
    EXPECT_EQ(date.GetStoredDay(), 1);
}

TEST_F(DateValueTest, ChecksValidity)
{
    EXPECT_TRUE(CDateValue(5, 3, 2024).IsValid());
    // A stored day past the month's end still counts as valid. Month 13 and years 2101 or -1 do
    // not.
    EXPECT_TRUE(Raw(31, 4, 2024).IsValid());
    EXPECT_FALSE(Raw(1, 13, 2024).IsValid());
    EXPECT_FALSE(Raw(1, 1, 2101).IsValid());
    EXPECT_FALSE(Raw(1, 1, -1).IsValid());
}

TEST_F(DateValueTest, PacksAndUnpacks)
{
    const int packed = 2024 << 16 | 3 << 8 | 5;
    EXPECT_EQ(CDateValue(5, 3, 2024).ToPacked(), packed);
    EXPECT_EQ(CDateValue(5, 3, 2024).ToNumber(), 20240305);

    const struct {
        int packed;
        Ymd out;
    } cases[] = {
        {packed, {5, 3, 2024}},
        {2024 << 16 | 4 << 8 | 31, {31, 4, 2024}}, // kept; reads use the effective day
        {2024 << 16 | 3 << 8 | 32, {0, 0, 0}},
        {2024 << 16 | 13 << 8 | 5, {0, 0, 0}},
        {2101 << 16 | 3 << 8 | 5, {0, 0, 0}},
        {2024 << 16 | 3 << 8 | 0, {0, 3, 2024}},
        {0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed);
        CDateValue date(7, 7, 2007);
        EXPECT_TRUE(date.FromPacked(c.packed));
        ExpectDate(date, c.out);
    }
    CDateValue noDay;
    noDay.FromPacked(2024 << 16 | 3 << 8);
    // A date without a day counts as empty and packs as 0, although its month and year stay
    // stored.
    EXPECT_TRUE(noDay.IsEmpty());
    EXPECT_EQ(noDay.ToPacked(), 0);
}

TEST_F(DateValueTest, NamesComeFromTheStringTable)
{
    EXPECT_EQ(CDateValue(5, 3, 2024).GetMonthName(), "M\xE4rz");
    // Month names are read from the month, so month 13 gives "".
    EXPECT_EQ(Raw(1, 13, 2024).GetMonthName(), "");
    EXPECT_EQ(LoadMonthName(11), "Dezember");
    // Month indexes start at 0, so 11 is December. Indexes outside the table, 12 for months and -1
    // for weekdays, give the first name.
    EXPECT_EQ(LoadMonthName(12), "Januar");
    EXPECT_EQ(LoadWeekdayName(6), "Sonntag");
    EXPECT_EQ(LoadWeekdayName(-1), "Montag");
}

TEST_F(DateValueTest, TodayComesFromTheLocalClock)
{
    CDateValue date;
    // Both `SetToday` and `SetToToday` read the overridden clock, whether the date starts empty or
    // set.
    date.SetToday();
    ExpectDate(date, {15, 6, 2024});
    date.Set(1, 1, 2000);
    date.SetToToday();
    ExpectDate(date, {15, 6, 2024});
}

// The quick parsers against the expected dates and against the general
// parsers they stand in for, from an empty date and from a set one.
TEST_F(DateValueTest, QuickParsersReadTheFixedFormsAsTheGeneralParsers)
{
    // `kParse` pairs `ParseQuick` with `Parse`, and `kOther` pairs `ParseOtherFormatQuick` with
    // `ParseOtherFormat`.
    enum Parser { kParse, kOther };
    const struct {
        const char* name;
        int format;
        Parser parser;
        const char* text;
        BOOL ok;
        Ymd fromEmpty;
    } cases[] = {
        {"dotted", 0, kParse, "24.12.2024", TRUE, {24, 12, 2024}},
        {"no leap day in 2023", 0, kParse, "29.02.2023", TRUE, {28, 2, 2023}},
        {"leap day", 0, kParse, "29.02.2024", TRUE, {29, 2, 2024}},
        {"day past the month", 0, kParse, "31.04.2024", TRUE, {30, 4, 2024}},
        {"day 45 clamped", 0, kParse, "45.01.2020", TRUE, {31, 1, 2020}},
        {"day 0", 0, kParse, "00.05.2024", FALSE, {0, 0, 0}},
        {"month 13", 0, kParse, "12.13.2024", FALSE, {0, 0, 0}},
        {"year 0049", 0, kParse, "01.01.0049", TRUE, {1, 1, 2049}},
        {"year 0050", 0, kParse, "01.01.0050", TRUE, {1, 1, 1950}},
        {"year 0190", 0, kParse, "01.01.0190", TRUE, {1, 1, 1990}},
        {"year 0299", 0, kParse, "01.01.0299", TRUE, {1, 1, 2099}},
        {"year 0300 is this year", 0, kParse, "01.01.0300", TRUE, {1, 1, 2024}},
        {"year 0000 is this year", 0, kParse, "01.01.0000", TRUE, {1, 1, 2024}},
        {"year 1000", 0, kParse, "01.01.1000", TRUE, {1, 1, 1000}},
        {"year 2101", 0, kParse, "01.01.2101", FALSE, {0, 0, 0}},
        {"iso", 0, kParse, "2024-12-24", TRUE, {24, 12, 2024}},
        {"iso year 49", 0, kParse, "0049-02-29", TRUE, {28, 2, 2049}},
        {"iso year 0", 0, kParse, "0000-12-24", FALSE, {0, 0, 0}},
        {"dashes under code 0", 0, kParse, "24-12-2024", FALSE, {0, 0, 0}},
        {"slashes under code 0", 0, kParse, "24/12/2024", FALSE, {0, 0, 0}},
        {"short year", 0, kParse, "24.12.24", TRUE, {24, 12, 2024}},
        {"one-digit fields", 0, kParse, "1.2.2024", TRUE, {1, 2, 2024}},
        {"empty", 0, kParse, "", FALSE, {0, 0, 0}},
        {"code 3 through Parse", 3, kParse, "12/24/2024", TRUE, {24, 12, 2024}},
        {"code 1 dashes", 1, kOther, "24-12-2024", TRUE, {24, 12, 2024}},
        {"code 0 slashes", 0, kOther, "24/12/2024", TRUE, {24, 12, 2024}},
        {"code 4 month first", 4, kOther, "12-24-2024", TRUE, {24, 12, 2024}},
        {"code 5 year first", 5, kOther, "24.12.2024", FALSE, {0, 0, 0}},
        {"code 5 iso", 5, kOther, "2024-12-24", TRUE, {24, 12, 2024}},
        {"year 1799 refused", 0, kOther, "24.12.1799", FALSE, {0, 0, 0}},
        {"year 0099 widened", 0, kOther, "24.12.0099", TRUE, {24, 12, 1999}},
        {"year 0000 is this year", 2, kOther, "24/12/0000", TRUE, {24, 12, 2024}},
        {"code 7 day first", 7, kOther, "24.12.2024", TRUE, {24, 12, 2024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_DateFormat = c.format;
        CDateValue quick, general;
        const BOOL quickOk = c.parser == kParse ? quick.ParseQuick(c.text) : quick.ParseOtherFormatQuick(c.text);
        const BOOL generalOk = c.parser == kParse ? general.Parse(c.text) : general.ParseOtherFormat(c.text);
        EXPECT_EQ(quickOk, c.ok);
        EXPECT_EQ(generalOk, c.ok);
        ExpectDate(quick, c.fromEmpty);
        ExpectDate(general, c.fromEmpty);
        // A refused text leaves a set date as it was, except an ISO form without a year.
        CDateValue set = Raw(3, 4, 2001);
        // The return value is not used here; only the effect on a date that was already set is
        // checked.
        c.parser == kParse ? set.ParseQuick(c.text) : set.ParseOtherFormatQuick(c.text);
        if (!c.ok)
            ExpectDate(set, std::string(c.text) == "0000-12-24" ? Ymd{0, 0, 0} : Ymd{3, 4, 2001});
    }
}

// Builds a test text in one of seven shapes. The shapes mix edge-value fields, random digits, ISO
// layouts, arbitrary bytes, periods with an optional time, and valid forms with one byte changed,
// added or removed.
std::string RandomDateText(std::mt19937& random)
{
    static const char* const days[] = {"00", "01", "09", "10", "28", "29", "30", "31", "32", "45", "99"};
    static const char* const months[] = {"00", "01", "02", "04", "09", "11", "12", "13", "99"};
    static const char* const years[] = {"0000", "0001", "0049", "0050", "0051", "0099", "0100", "0189", "0190", "0299",
                                        "0300", "0999", "1000", "1799", "1800", "1999", "2023", "2024", "2100", "2101",
                                        "9999"};
    // '.' appears twice, so the first four entries pick among dot, dash and slash with the dot
    // most likely. `random() % 4` relies on this ordering.
    static const char separators[] = {'.', '.', '-', '/', ',', ' ', 'x', ':'};
    static const char alphabet[] = "0123456789..--//,, :x\xC4\t+";
    // `std::size` of `separators` is 8, because the brace-initialised array has no terminator.
    auto pick = [&](const auto& table) { return table[random() % std::size(table)]; };
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + random() % 10);
        return s;
    };
    std::string text;
    switch (random() % 7) {
    case 0: { // the field form from edge values
        // One time in four any separator is allowed; otherwise only one of the first four.
        const char s = random() % 4 == 0 ? pick(separators) : separators[random() % 4];
        // One time in eight the second separator differs from the first.
        text = std::string(pick(days)) + s + pick(months) + (random() % 8 == 0 ? pick(separators) : s) + pick(years);
        break;
    }
    case 1: { // the field form from any digits
        const char s = separators[random() % 4];
        text = digits(2) + s + digits(2) + s + digits(4);
        break;
    }
    case 2: // yyyy-mm-dd
        text = std::string(pick(years)) + "-" + pick(months) + "-" + pick(days);
        break;
    case 3: // any digits in the ISO places
        text = digits(4) + "-" + digits(2) + "-" + digits(2);
        break;
    case 4: { // other lengths and shapes
        // n can be 0, so the empty text is among the shapes.
        const int n = static_cast<int>(random() % 15);
        for (int i = 0; i < n; ++i)
            text += alphabet[random() % (sizeof alphabet - 1)];
        break;
    }
    case 5: // periods and dates with a time
        text = std::string(pick(days)) + "." + pick(months) + (random() % 2 ? " - " : "-") + pick(days) + "." +
               pick(months) + "." + pick(years) + (random() % 2 ? " 18:30" : "");
        break;
    default: { // a valid form with one byte changed, added or taken away
        text = std::string(pick(days)) + separators[random() % 4] + pick(months) + "." + pick(years);
        // `text` is never empty here, since each field comes from a non-empty table, so the modulo
        // never divides by zero.
        const size_t at = random() % text.size();
        switch (random() % 3) {
        case 0: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
        case 1: text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
        default: text.erase(at, 1); break;
        }
        break;
    }
    }
    return text;
}

TEST_F(DateValueTest, QuickParsersAgreeWithTheGeneralParsersOnRandomTexts)
{
    // The fixed seed makes every run draw the same texts, so a failure can be reproduced.
    std::mt19937 random(1103);
    int quickForms = 0;
    // Today is also set to leap day 29 February 2024, so defaults taken from today are tried on a
    // leap day.
    for (const int todayDay : {15, 29}) {
        const int todayMonth = todayDay == 29 ? 2 : 6;
        Platform::SetLocalTimeOverride([=] {
            SYSTEMTIME st;
            st.wYear = 2024;
            st.wMonth = static_cast<WORD>(todayMonth);
            st.wDay = static_cast<WORD>(todayDay);
            return st;
        });
        for (int format = 0; format <= 6; ++format) {
            g_DateFormat = format;
            // 3000 texts for each of 7 codes and 2 todays make 42000 texts.
            for (int i = 0; i < 3000; ++i) {
                const std::string text = RandomDateText(random);
                SCOPED_TRACE("format " + std::to_string(format) + " text \"" + text + "\"");
                // Shapes 0 to 3 always give 10 bytes (2+1+2+1+4 or 4+1+2+1+2), about 4 in 7 texts
                // or 24000, which is above the 20000 the final check expects.
                quickForms += text.size() == 10;
                // Each text is parsed from an empty date and from a set one, because refused texts
                // must leave a set date in the same state in both parsers.
                for (const CDateValue& start : {CDateValue(), Raw(3, 4, 2001)}) {
                    CDateValue quick = start, general = start;
                    // ASSERT stops at the first disagreement, so the trace shows one failing text
                    // instead of thousands.
                    ASSERT_EQ(quick.ParseQuick(text.c_str()), general.Parse(text.c_str()));
                    ASSERT_EQ(quick.GetStoredDay(), general.GetStoredDay());
                    ASSERT_EQ(quick.GetMonth(), general.GetMonth());
                    ASSERT_EQ(quick.GetYear(), general.GetYear());
                    quick = start;
                    general = start;
                    ASSERT_EQ(quick.ParseOtherFormatQuick(text.c_str()), general.ParseOtherFormat(text.c_str()));
                    ASSERT_EQ(quick.GetStoredDay(), general.GetStoredDay());
                    ASSERT_EQ(quick.GetMonth(), general.GetMonth());
                    ASSERT_EQ(quick.GetYear(), general.GetYear());
                }
            }
        }
    }
    // Most texts have the length of the fixed forms.
    EXPECT_GT(quickForms, 20000);
}

} // namespace

// A calendar date of day, month and year with the library's calendar rules
// (every fourth year is a leap year) and the text forms of the date format.
#pragma once

#include "platform/core/CString.h"

// The process-wide date format code, 0 to 5:
// 0 dd.mm.yyyy, 1 dd-mm-yyyy, 2 dd/mm/yyyy, 3 mm/dd/yyyy, 4 mm-dd-yyyy, 5 yyyy-mm-dd.
// Other codes format like 0 and parse day first.
extern int g_DateFormat;

// Translated month name of index 0 (January) to 11; another index gives January.
CString LoadMonthName(int index);
// Translated weekday name of index 0 (Monday) to 6; another index gives Monday.
CString LoadWeekdayName(int index);

class CDateValue {
public:
    CDateValue() = default;
    CDateValue(int day, int month, int year) { Set(day, month, year); }

    // Clamps the day to the month's length and widens two-digit years
    // (0-50 to 2000-2050, 51-99 to 1951-1999). Refused (FALSE, date unchanged)
    // for a day outside 1-31, a month outside 1-12 or a year outside 0-2100.
    BOOL Set(int day, int month, int year);
    // Stores the fields as they are, without checks (stored date numbers, tests).
    void SetRaw(int day, int month, int year)
    {
        m_day = day;
        m_month = month;
        m_year = year;
    }
    // For a non-empty date: sets the day, kept within 1 and the month's length.
    void SetDay(int day);
    // Copies other with its effective day.
    void Assign(const CDateValue& other);

    // Equal effective day, month and year.
    bool operator==(const CDateValue& other) const;
    // False when this date is empty; otherwise by year, month and effective day.
    BOOL IsBefore(const CDateValue& other) const;
    BOOL IsAfter(const CDateValue& other) const;

    BOOL IsEmpty() const { return m_day <= 0; }
    // The effective day: the stored day, at most the length of its month.
    int Day() const;
    int GetDay() const { return Day(); }
    int GetStoredDay() const { return m_day; }
    int GetMonth() const { return m_month; }
    int GetYear() const { return m_year; }
    // Length of the date's month; 30 for an empty date.
    int GetDaysInMonth() const;
    // 0 = Monday to 6 = Sunday; -1 for an empty date, 0 before 1900.
    int GetWeekday() const;

    // Calendar arithmetic; an empty date stays empty.
    void AddDays(int days);
    void SubtractDays(int days);

    // True for an empty date, or effective day 1-31, month 1-12 and year 0-2100.
    BOOL IsValid() const;

    // year << 16 | month << 8 | day; 0 for an empty date.
    int ToPacked() const;
    // 0 empties the date, and so does a value with a day byte that is not 0
    // and a day, month or year out of range. Always TRUE.
    BOOL FromPacked(int packed);
    // yyyymmdd, a sortable number; never negative.
    int ToNumber() const;

    // Text forms by g_DateFormat; empty text for an empty date.
    CString Format() const;
    // Format's text written at out, which has room for kFormatRoom bytes; its
    // length (no zero byte is written). For lists that format a date per row.
    static constexpr size_t kFormatRoom = 40;
    size_t FormatTo(char* out) const;
    CString FormatShort() const;
    CString FormatLong() const;
    // Always dd.mm.yyyy: the form the settings store keeps.
    CString FormatGerman() const;
    // Translated month name; empty for a month outside 1-12.
    CString GetMonthName() const;

    // Parses a date as the user types it under the current format code. TRUE
    // when a date was set; on failure the date is unchanged (except that an
    // ISO-shaped text that is no date empties it).
    BOOL Parse(const CString& text);
    // As Parse, but a day beyond the month's length fails instead of becoming
    // its last day: what a date field takes from the user's typing.
    BOOL ParseExact(const CString& text);
    // The parser of format codes 1 to 5.
    BOOL ParseOtherFormat(const CString& text);
    // Parse and ParseOtherFormat with a quick path for the fixed forms a list
    // shows: two-digit fields, a four-digit year and one separator ("." "-" "/")
    // as in 24.12.2024, and yyyy-mm-dd. The same result as the general parser,
    // which reads every other text and every text whose date depends on today.
    BOOL ParseQuick(const CString& text);
    BOOL ParseOtherFormatQuick(const CString& text);
    // day.month.year whatever the format code; takes every year Set keeps
    // (100-2100 as they are, 0-99 widened), so a kept date always reads back.
    BOOL ParseDotted(const CString& text);
    // year-month-day. An empty or malformed text empties the date (FALSE); a
    // date that Set refuses leaves it unchanged (FALSE).
    BOOL ParseIso(const CString& text);

    // Today from the local clock.
    void SetToday();
    void SetToToday() { SetToday(); }

private:
    // The parsers; with exactDay a day beyond the month's length fails.
    BOOL ReadText(const CString& text, bool exactDay);
    BOOL ReadOtherFormat(const CString& text, bool exactDay);
    BOOL ReadIso(const CString& text, bool exactDay);
    BOOL SetRead(int day, int month, int year, bool exactDay);

    int m_day = 0;
    int m_month = 0;
    int m_year = 0;
};

/*
 * Keeps a date as raw day, month and year fields and derives the effective day on each read, so a
 * stored 31 in April reads as 30 through Day() while GetStoredDay() keeps 31. Set is the checked
 * way in: the parsers end in Set, directly or through SetRead, except that ReadIso empties the
 * date on malformed text. ParseQuick and ParseOtherFormatQuick try the fixed list forms first and
 * fall back to Parse and ParseOtherFormat. Both the text forms and the parsers follow the shared
 * g_DateFormat code, while FormatGerman and ParseDotted ignore it. Fields missing from typed text
 * are filled from the local date.
 */
#include "foundation/DateValue.h"

#include "foundation/Language.h"
#include "foundation/TextHelpers.h"
#include "foundation/Tokenizer.h"

#include "platform/core/System.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <cstdio>

// Starts at 0, so until it is set, formatting writes dd.mm.yyyy and parsing uses ReadText's own
// day-first rules.
int g_DateFormat = 0;

namespace {

// Month names are read from this id upward by index 0-11, and weekday names from
// kFirstWeekdayNameId upward by index 0-6.
constexpr UINT kFirstMonthNameId = 29001;
constexpr UINT kFirstWeekdayNameId = 29013;

// Every fourth year, without the century exception.
bool IsLeapYear(int year)
{
    return year % 4 == 0;
}

// A month outside 1-12 gives 30, the same length GetDaysInMonth reports for an empty date. Under
// the plain every-fourth-year rule, February 1900 has 29 days.
int DaysInMonth(int month, int year)
{
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 30;
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

struct Today {
    int day;
    int month;
    int year;
};

// Each parser reads the clock once and fills all of its missing fields from that one result.
Today GetToday()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wDay, st.wMonth, st.wYear};
}

// Gate used by several parsers before Set. Years 0-99 pass for Set to widen and 1800-2100 pass as
// they are, so 100-1799 fail here although Set would keep them. The day is only checked against
// 31; Set clamps it to the month.
bool PassesAcceptance(int day, int month, int year)
{
    return day >= 1 && day <= 31 && month >= 1 && month <= 12
        && ((year >= 1800 && year <= 2100) || (year >= 0 && year <= 99));
}

// Only the length and the two dash positions are tested; the digits are left to ReadIso.
bool IsIsoShaped(const CString& text)
{
    return text.GetLength() == 10 && text[4] == '-' && text[7] == '-';
}

bool IsAllDigits(const CString& text)
{
    // An empty text counts as all digits, so a blank ReadText input reaches the length switch.
    for (char c : text.str())
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Fields missing from the end of the text take the fallback: 24.12 has no index 2 and takes
// today's year.
int FieldOr(const CTokenizer& fields, int index, int fallback)
{
    return index < fields.GetCount() ? TextToInt(fields.GetAt(index)) : fallback;
}

// Callers check that both characters are digits first.
int TwoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

bool AllDigits(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// yyyy-mm-dd with digits only.
bool ReadIsoForm(const CString& text, int& year, int& month, int& day)
{
    // The length test runs first, so the indexed reads stay inside the text. The year is read as
    // two pairs: 2024-12-24 gives 20*100+24 = 2024, month 12, day 24.
    const char* p = text.GetString();
    if (text.GetLength() != 10 || p[4] != '-' || p[7] != '-' || !AllDigits(p, 4) || !AllDigits(p + 5, 2) ||
        !AllDigits(p + 8, 2))
        return false;
    year = TwoDigits(p) * 100 + TwoDigits(p + 2);
    month = TwoDigits(p + 5);
    day = TwoDigits(p + 8);
    return true;
}

// nn?nn?nnnn with digits only and one separator of "./-" twice; the fields in
// text order.
bool ReadFieldForm(const CString& text, char& separator, int& first, int& second, int& third)
{
    // p[2] == p[5] forces both separators to be the same character, so 24.12-2024 fails.
    // 24.12.2024 gives first 24, second 12 and third 2024; the caller's format code decides what
    // each field means.
    const char* p = text.GetString();
    if (text.GetLength() != 10 || p[2] != p[5] || (p[2] != '.' && p[2] != '-' && p[2] != '/') || !AllDigits(p, 2) ||
        !AllDigits(p + 3, 2) || !AllDigits(p + 6, 4))
        return false;
    separator = p[2];
    first = TwoDigits(p);
    second = TwoDigits(p + 3);
    third = TwoDigits(p + 6) * 100 + TwoDigits(p + 8);
    return true;
}

CString LoadNameString(UINT id)
{
    CString name;
    LoadTranslatedString(name, id);
    return name;
}

} // namespace

CString LoadMonthName(int index)
{
    // An out-of-range index, such as GetWeekday's -1, falls back to the first name instead of
    // reading an id outside the range.
    if (index < 0 || index > 11)
        index = 0;
    return LoadNameString(kFirstMonthNameId + static_cast<UINT>(index));
}

CString LoadWeekdayName(int index)
{
    if (index < 0 || index > 6)
        index = 0;
    return LoadNameString(kFirstWeekdayNameId + static_cast<UINT>(index));
}

// The clamp runs before the range test, so with a valid month any day above the month's length,
// even above 31, becomes its last day. Set(31, 2, 24) finds 29 days and stores 29.02.2024.
// Widening adds 2000 or 1900, both multiples of four, so testing the leap year on the short year
// gives the same answer.
BOOL CDateValue::Set(int day, int month, int year)
{
    if (month >= 1 && month <= 12)
        day = std::min(day, DaysInMonth(month, year));
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 2100)
        return FALSE;
    if (year <= 50)
        year += 2000;
    else if (year <= 99)
        year += 1900;
    SetRaw(day, month, year);
    return TRUE;
}

void CDateValue::SetDay(int day)
{
    if (IsEmpty())
        return;
    // Clamped to the current month's length rather than to 31, so SetDay(31) in a 30-day month
    // stores 30.
    m_day = std::clamp(day, 1, GetDaysInMonth());
}

void CDateValue::Assign(const CDateValue& other)
{
    // Uses Day() rather than m_day, so a raw day past the month's end is copied as the month's
    // last day.
    SetRaw(other.Day(), other.m_month, other.m_year);
}

bool CDateValue::operator==(const CDateValue& other) const
{
    // Effective days are compared, so a raw 31.04 equals 30.04 of the same year.
    return Day() == other.Day() && m_month == other.m_month && m_year == other.m_year;
}

BOOL CDateValue::IsBefore(const CDateValue& other) const
{
    // Only this date's emptiness is tested; the other date is compared field by field whatever it
    // holds.
    if (IsEmpty())
        return FALSE;
    if (m_year != other.m_year)
        return m_year < other.m_year;
    if (m_month != other.m_month)
        return m_month < other.m_month;
    return Day() < other.Day();
}

BOOL CDateValue::IsAfter(const CDateValue& other) const
{
    if (IsEmpty())
        return FALSE;
    if (m_year != other.m_year)
        return m_year > other.m_year;
    if (m_month != other.m_month)
        return m_month > other.m_month;
    return Day() > other.Day();
}

int CDateValue::Day() const
{
    // The clamp is applied on every read, so raw dates from SetRaw or FromPacked need no fixing. A
    // month outside 1-12 caps the day at 30.
    return std::min(m_day, DaysInMonth(m_month, m_year));
}

int CDateValue::GetDaysInMonth() const
{
    return IsEmpty() ? 30 : DaysInMonth(m_month, m_year);
}

int CDateValue::GetWeekday() const
{
    // Per-month offsets for the weekday formula, indexed by month - 1.
    static const int kOffsets[12] = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
    if (IsEmpty() || m_month < 1 || m_month > 12)
        return -1;
    if (m_year < 1900)
        return 0;
    const long long y = m_year - 1900;
    // y / 4 already counts the current year's leap day, which has not yet come in January and
    // February, so c takes it off again.
    const int c = m_month <= 2 && IsLeapYear(m_year) ? 1 : 0;
    const long long value = m_year + kOffsets[m_month - 1] + y / 4 + Day() - c - 1901;
    // value can be negative at the start of 1900; the double modulo keeps the result in 0-6.
    return static_cast<int>(((value % 7) + 7) % 7);
}

void CDateValue::AddDays(int days)
{
    // A negative count is handed to SubtractDays with its sign flipped, and SubtractDays does the
    // same in reverse.
    if (days < 0) {
        // -INT_MIN does not exist; take one day off first.
        if (days == INT_MIN) {
            SubtractDays(1);
            days += 1;
        }
        SubtractDays(-days);
        return;
    }
    if (IsEmpty())
        return;
    // With a leap year every fourth year, 1461 days are always four years.
    m_year += days / 1461 * 4;
    // The remainder is added to the effective day and whole months are stepped off. Example:
    // 30.01.2024 plus 35 gives day 65; less 31 for January leaves 34 in February; less 29 leaves
    // 5, so the result is 05.03.2024.
    int day = Day() + days % 1461;
    while (day > DaysInMonth(m_month, m_year)) {
        day -= DaysInMonth(m_month, m_year);
        if (++m_month > 12) {
            m_month = 1;
            ++m_year;
        }
    }
    m_day = day;
}

void CDateValue::SubtractDays(int days)
{
    if (days < 0) {
        if (days == INT_MIN) {
            AddDays(1);
            days += 1;
        }
        AddDays(-days);
        return;
    }
    if (IsEmpty())
        return;
    m_year -= days / 1461 * 4;
    // Borrows the previous month's length while the day is 0 or below. Example: 05.03.2024 less 35
    // gives -30; plus 29 for February gives -1; plus 31 for January gives 30, so the result is
    // 30.01.2024.
    int day = Day() - days % 1461;
    while (day <= 0) {
        if (--m_month < 1) {
            m_month = 12;
            --m_year;
        }
        day += DaysInMonth(m_month, m_year);
    }
    m_day = day;
}

BOOL CDateValue::IsValid() const
{
    // An empty date is valid; any other date gets Set's ranges, checked with the effective day.
    if (IsEmpty())
        return TRUE;
    const int day = Day();
    return day >= 1 && day <= 31 && m_month >= 1 && m_month <= 12 && m_year >= 0 && m_year <= 2100;
}

int CDateValue::ToPacked() const
{
    if (IsEmpty())
        return 0;
    // Month and day are cut to one byte each and the year is not masked: 24.12.2024 packs to
    // 0x07E80C18.
    const DWORD packed = (static_cast<DWORD>(m_year) << 16) | ((static_cast<DWORD>(m_month) & 0xFF) << 8)
        | (static_cast<DWORD>(Day()) & 0xFF);
    return static_cast<int>(packed);
}

BOOL CDateValue::FromPacked(int packed)
{
    // With day byte 0, month and year are stored raw and the date still reads as empty. A day up
    // to 31 that is past the month's end is kept raw for Day() to clamp.
    if (packed == 0) {
        SetRaw(0, 0, 0);
        return TRUE;
    }
    const DWORD value = static_cast<DWORD>(packed);
    const int day = static_cast<int>(value & 0xFF);
    const int month = static_cast<int>((value >> 8) & 0xFF);
    const int year = static_cast<int>(value >> 16);
    if (day != 0 && (day > 31 || month < 1 || month > 12 || year > 2100))
        SetRaw(0, 0, 0);
    else
        SetRaw(day, month, year);
    return TRUE;
}

int CDateValue::ToNumber() const
{
    // Computed in long long so a raw year cannot overflow. 24.12.2024 gives 20241224, the number
    // CDateArray stores and GetDateAt splits back.
    const long long number = static_cast<long long>(m_year) * 10000 + static_cast<long long>(m_month) * 100 + Day();
    if (number < 0)
        return 0;
    return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

namespace {

// The fields of a text form in their order, with one separator between them.
struct DateFields {
    // Values are in output order; only the first count of them are written.
    int values[3];
    int widths[3]; // 2 or 4 digits
    int count;
    char separator;
};

// Code 5 without a year writes mm-dd; every other code drops the year, its last field. Under code
// 3, 24.12.2024 gives values 12, 24, 2024 with '/'.
DateFields FieldsByFormat(int day, int month, int year, bool withYear)
{
    switch (g_DateFormat) {
    case 1: return {{day, month, year}, {2, 2, 4}, withYear ? 3 : 2, '-'};
    case 2: return {{day, month, year}, {2, 2, 4}, withYear ? 3 : 2, '/'};
    case 3: return {{month, day, year}, {2, 2, 4}, withYear ? 3 : 2, '/'};
    case 4: return {{month, day, year}, {2, 2, 4}, withYear ? 3 : 2, '-'};
    case 5:
        if (withYear)
            return {{year, month, day}, {4, 2, 2}, 3, '-'};
        return {{month, day, 0}, {2, 2, 0}, 2, '-'};
    default: return {{day, month, year}, {2, 2, 4}, withYear ? 3 : 2, '.'};
    }
}

// The fields as "%02d" and "%04d" write them, at out; their length. Lists
// format a date per row, so fields that fill their width (every kept date)
// are written digit by digit; others, a negative or a longer number from raw
// fields, go through the general formatting.
size_t WriteFields(const DateFields& f, char* out)
{
    char* const start = out;
    for (int i = 0; i < f.count; ++i) {
        int value = f.values[i];
        const int width = f.widths[i];
        // One field outside its width sends the whole text back to start through snprintf,
        // overwriting digits already put. snprintf returns the length it would need, hence the cap
        // at kFormatRoom - 1; a negative error count gives 0.
        if (value < 0 || value >= (width == 2 ? 100 : 10000)) {
            const int n = f.count == 2
                ? std::snprintf(start, CDateValue::kFormatRoom, "%0*d%c%0*d", f.widths[0], f.values[0], f.separator,
                                f.widths[1], f.values[1])
                : std::snprintf(start, CDateValue::kFormatRoom, "%0*d%c%0*d%c%0*d", f.widths[0], f.values[0],
                                f.separator, f.widths[1], f.values[1], f.separator, f.widths[2], f.values[2]);
            return n < 0 ? 0 : std::min(static_cast<size_t>(n), CDateValue::kFormatRoom - 1);
        }
        if (i > 0)
            *out++ = f.separator;
        // A four-digit field is written as two pairs: 2024 goes out as 20, then 24.
        if (width == 4) {
            PutTwoDigits(out, static_cast<unsigned>(value / 100));
            value %= 100;
            out += 2;
        }
        PutTwoDigits(out, static_cast<unsigned>(value));
        out += 2;
    }
    return static_cast<size_t>(out - start);
}

CString FormatFields(const DateFields& f)
{
    char text[CDateValue::kFormatRoom];
    // WriteFields writes no zero byte, so the CString takes the length it returned.
    return CString(text, static_cast<int>(WriteFields(f, text)));
}

} // namespace

CString CDateValue::Format() const
{
    if (IsEmpty())
        return CString();
    return FormatFields(FieldsByFormat(Day(), m_month, m_year, true));
}

size_t CDateValue::FormatTo(char* out) const
{
    if (IsEmpty())
        return 0;
    return WriteFields(FieldsByFormat(Day(), m_month, m_year, true), out);
}

CString CDateValue::FormatShort() const
{
    if (IsEmpty())
        return CString();
    // Two fields without a year: 24.12 under code 0, 12-24 under code 5.
    return FormatFields(FieldsByFormat(Day(), m_month, m_year, false));
}

CString CDateValue::FormatLong() const
{
    CString text;
    if (IsEmpty())
        return text;
    // Before 1900 GetWeekday gives 0, so the first weekday name is shown.
    const CString weekday = LoadWeekdayName(GetWeekday());
    const CString month = GetMonthName();
    // Codes 3 and 4 put the month name before the day; other codes write the day, a dot, then the
    // month name.
    if (g_DateFormat == 3 || g_DateFormat == 4)
        text.Format("%s, %s %d, %04d", weekday.GetString(), month.GetString(), Day(), m_year);
    else
        text.Format("%s, %d. %s %04d", weekday.GetString(), Day(), month.GetString(), m_year);
    return text;
}

CString CDateValue::FormatGerman() const
{
    if (IsEmpty())
        return CString();
    // Bypasses FieldsByFormat, so g_DateFormat has no effect here; ParseDotted reads this text
    // back.
    return FormatFields({{Day(), m_month, m_year}, {2, 2, 4}, 3, '.'});
}

CString CDateValue::GetMonthName() const
{
    if (m_month < 1 || m_month > 12)
        return CString();
    return LoadMonthName(m_month - 1);
}

BOOL CDateValue::Parse(const CString& text) { return ReadText(text, false); }

BOOL CDateValue::ParseExact(const CString& text) { return ReadText(text, true); }

BOOL CDateValue::ParseOtherFormat(const CString& text) { return ReadOtherFormat(text, false); }

BOOL CDateValue::ParseIso(const CString& text) { return ReadIso(text, false); }

// ParseExact of 30.02.2024 fails here, while Parse of the same text stores 29.02.2024 through
// Set's clamp.
BOOL CDateValue::SetRead(int day, int month, int year, bool exactDay)
{
    if (exactDay && month >= 1 && month <= 12 && day > DaysInMonth(month, year))
        return FALSE;
    return Set(day, month, year);
}

// Tried in this order: a nonzero code goes to ReadOtherFormat, an ISO-shaped text goes to ReadIso,
// and then come a period, a dotted date and digits alone. A text with '-' that is not a period
// falls through to the later branches.
BOOL CDateValue::ReadText(const CString& fullText, bool exactDay)
{
    if (g_DateFormat != 0)
        return ReadOtherFormat(fullText, exactDay);
    if (IsIsoShaped(fullText))
        return ReadIso(fullText, exactDay);

    const CString text = fullText.Left(78);
    const Today today = GetToday();

    // A period text "01.12 - 31.01.2025" gives its first date.
    if (text.Find('-') >= 0) {
        CTokenizer parts(text, "-");
        // Only a text that splits into two parts at '-' counts as a period. In 01.12-31.01.2025
        // the first half has no year, so it takes 2025 from the second half, and the
        // December-to-January rule makes it 01.12.2024. A period that fails PassesAcceptance falls
        // on to the dotted branch.
        if (parts.GetCount() == 2) {
            CTokenizer first(parts.GetAt(0), ".");
            CTokenizer second(parts.GetAt(1), ".");
            bool have = false;
            int day = 0, month = 0, year = 0;
            if (first.GetCount() >= 3) {
                day = TextToInt(first.GetAt(0));
                month = TextToInt(first.GetAt(1));
                year = TextToInt(first.GetAt(2));
                have = true;
            } else if (first.GetCount() == 2 && second.GetCount() >= 3) {
                day = TextToInt(first.GetAt(0));
                month = TextToInt(first.GetAt(1));
                year = TextToInt(second.GetAt(2));
                // A period from December into January starts in the year before.
                if (month == 12 && TextToInt(second.GetAt(1)) == 1)
                    --year;
                have = true;
            }
            if (have && PassesAcceptance(day, month, year))
                return SetRead(day, month, year, exactDay);
        }
    }

    if (text.Find('.') >= 0) {
        CTokenizer fields(text, ".");
        const int day = TextToInt(fields.GetAt(0));
        const int month = FieldOr(fields, 1, today.month);
        int year = FieldOr(fields, 2, today.year);
        // 1-99 are widened and 190-299 gain 1800 (224 becomes 2024); anything still below 1000,
        // including 0, takes today's year. So 24.12.24 gives 2024 and 24.12.150 gives today's
        // year. PassesAcceptance is not applied in this branch; Set alone judges the ranges.
        if (year == 0)
            year = today.year;
        else if (year >= 1 && year <= 49)
            year += 2000;
        else if (year >= 50 && year <= 99)
            year += 1900;
        if (year >= 190 && year <= 299)
            year += 1800;
        if (year < 1000)
            year = today.year;
        return SetRead(day, month, year, exactDay);
    }

    CString digits = text;
    digits.Trim();
    if (!IsAllDigits(digits))
        return FALSE;
    int day = 0, month = today.month, year = today.year;
    // Read by length: up to 2 digits is a day in today's month and year; 4 is ddmm, 6 ddmmyy and 8
    // ddmmyyyy. So 241224 gives year 24, which Set widens to 2024. Lengths 3, 5, 7 and above 8
    // fail.
    switch (digits.GetLength()) {
    case 0:
    case 1:
    case 2: day = TextToInt(digits); break;
    case 4:
    case 6:
    case 8:
        day = TextToInt(digits.Left(2));
        month = TextToInt(digits.Mid(2, 2));
        if (digits.GetLength() > 4)
            year = TextToInt(digits.Mid(4));
        break;
    default: return FALSE;
    }
    if (!PassesAcceptance(day, month, year))
        return FALSE;
    return SetRead(day, month, year, exactDay);
}

BOOL CDateValue::ReadOtherFormat(const CString& fullText, bool exactDay)
{
    if (fullText.IsEmpty())
        return FALSE;
    if (IsIsoShaped(fullText))
        return ReadIso(fullText, exactDay);

    CString text = fullText;
    // The first date of a period text.
    const int blank = text.Find(' ');
    // A blank at index 8 or later ends the first date of a period, so 12/24/2024 - 01/05/2025
    // keeps 12/24/2024; an earlier blank is left in place.
    if (blank > 7)
        text = text.Left(blank);

    // One separator is chosen by preference: '/' over '-' over ','. '.' is used when none of these
    // occurs.
    const char* separator = ".";
    if (text.Find('/') >= 0)
        separator = "/";
    else if (text.Find('-') >= 0)
        separator = "-";
    else if (text.Find(',') >= 0)
        separator = ",";

    const Today today = GetToday();
    CTokenizer fields(text, separator);
    int day, month, year;
    // Unlike code 0, every missing field here falls back to today, the day included. Year 0 also
    // becomes today's year.
    switch (g_DateFormat) {
    case 3:
    case 4:
        month = FieldOr(fields, 0, today.month);
        day = FieldOr(fields, 1, today.day);
        year = FieldOr(fields, 2, today.year);
        break;
    case 5:
        year = FieldOr(fields, 0, today.year);
        month = FieldOr(fields, 1, today.month);
        day = FieldOr(fields, 2, today.day);
        break;
    default:
        day = FieldOr(fields, 0, today.day);
        month = FieldOr(fields, 1, today.month);
        year = FieldOr(fields, 2, today.year);
        break;
    }
    if (year == 0)
        year = today.year;
    if (!PassesAcceptance(day, month, year))
        return FALSE;
    return SetRead(day, month, year, exactDay);
}

// Each branch repeats the general parser's steps for its form; where those
// would take today's date the general parser runs.
BOOL CDateValue::ParseQuick(const CString& text)
{
    if (g_DateFormat != 0)
        return ParseOtherFormatQuick(text);
    int year = 0, month = 0, day = 0;
    // A year of 0000 is left to Parse, where ReadIso empties the date.
    if (ReadIsoForm(text, year, month, day) && year >= 1)
        return Set(day, month, year);
    char separator = 0;
    if (ReadFieldForm(text, separator, day, month, year)) {
        // Neither a period, a dotted date nor digits alone.
        if (separator != '.')
            return FALSE;
        // The same mapping as ReadText's dotted branch. A year that ends below 1000, such as 0000
        // or 0150, would take today's year there, so it goes to Parse.
        if (year >= 1 && year <= 49)
            year += 2000;
        else if (year >= 50 && year <= 99)
            year += 1900;
        if (year >= 190 && year <= 299)
            year += 1800;
        if (year >= 1000)
            return Set(day, month, year);
    }
    return Parse(text);
}

BOOL CDateValue::ParseOtherFormatQuick(const CString& text)
{
    int year = 0, month = 0, day = 0;
    if (ReadIsoForm(text, year, month, day) && year >= 1)
        return Set(day, month, year);
    char separator = 0;
    int first = 0, second = 0, third = 0;
    if (ReadFieldForm(text, separator, first, second, third)) {
        // Field order follows ReadOtherFormat; under code 5 the two-digit first field is the year.
        switch (g_DateFormat) {
        case 3:
        case 4:
            month = first;
            day = second;
            year = third;
            break;
        case 5:
            year = first;
            month = second;
            day = third;
            break;
        default:
            day = first;
            month = second;
            year = third;
            break;
        }
        // Year 0 would become today's year in ReadOtherFormat, so such text is left to it; any
        // other year gets the same PassesAcceptance test.
        if (year != 0)
            return PassesAcceptance(day, month, year) ? Set(day, month, year) : FALSE;
    }
    return ParseOtherFormat(text);
}

BOOL CDateValue::ParseDotted(const CString& text)
{
    // A missing month or year comes from today; the day is always read from the first field.
    const Today today = GetToday();
    CTokenizer fields(text, ".");
    const int day = TextToInt(fields.GetAt(0));
    const int month = FieldOr(fields, 1, today.month);
    const int year = FieldOr(fields, 2, today.year);
    // The settings store's own form: every date Set keeps must read back, also
    // the years 100-1799 that a typed dotted or ISO text can bring in.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 2100)
        return FALSE;
    return Set(day, month, year);
}

BOOL CDateValue::ReadIso(const CString& text, bool exactDay)
{
    if (!text.IsEmpty()) {
        // Splits on '-' without checking length or digits, so ParseIso also reads texts outside
        // the ten-character shape.
        CTokenizer fields(text, "-");
        const int year = TextToInt(fields.GetAt(0));
        if (fields.GetCount() == 3 && year >= 1)
            return SetRead(TextToInt(fields.GetAt(2)), TextToInt(fields.GetAt(1)), year, exactDay);
    }
    SetRaw(0, 0, 0);
    return FALSE;
}

void CDateValue::SetToday()
{
    // Stored raw: the clock's year is above 99, so Set's widening would change nothing.
    const Today today = GetToday();
    SetRaw(today.day, today.month, today.year);
}

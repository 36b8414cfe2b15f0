/*
 * Validates, compares and parses a time of day kept as an hour and a minute. Parse picks the
 * separator and splits the text, then hands the two numbers to Set. Set alone checks the ranges,
 * so every accepted value passes the same test.
 */
#include "foundation/TimeValue.h"

#include "foundation/TextHelpers.h"
#include "foundation/Tokenizer.h"

BOOL CTimeValue::Set(int hour, int minute)
{
    // The empty time is accepted only as exactly (-1, 0); for example (-1, 5) falls into the range
    // check and is refused.
    const bool empty = hour == -1 && minute == 0;
    if (!empty && (hour < 0 || hour > 23 || minute < 0 || minute > 59))
        return FALSE;
    m_hour = hour;
    m_minute = minute;
    return TRUE;
}

BOOL CTimeValue::IsBefore(const CTimeValue& other) const
{
    // Hours decide first and minutes only break a tie, so 9:05 is before 9:30 and 9:30 is before
    // 10:05.
    return m_hour != other.m_hour ? m_hour < other.m_hour : m_minute < other.m_minute;
}

BOOL CTimeValue::IsAfter(const CTimeValue& other) const
{
    return m_hour != other.m_hour ? m_hour > other.m_hour : m_minute > other.m_minute;
}

BOOL CTimeValue::Parse(const CString& text)
{
    if (text.IsEmpty()) {
        m_hour = -1;
        m_minute = 0;
        return TRUE;
    }
    const char* separator = ":";
    if (text.Find(':') < 0) {
        if (text.Find('.') < 0) {
            const int length = text.GetLength();
            int hour = TextToInt(text);
            int minute = 0;
            // Without a separator, three or four characters are read as hour digits followed by
            // two minute digits: "930" gives 9 and 30, and "1230" gives 12 and 30. Any other
            // length is taken whole as the hour, so "9" gives 9:00.
            if (length == 3 || length == 4) {
                hour = TextToInt(text.Left(length - 2));
                minute = TextToInt(text.Right(2));
            }
            if (hour < 0)
                return FALSE;
            return Set(hour, minute);
        }
        separator = ".";
    }
    CTokenizer fields(text, separator);
    return Set(TextToInt(fields.GetAt(0)), TextToInt(fields.GetAt(1)));
}

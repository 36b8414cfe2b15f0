// A time of day of hour and minute; hour -1 is the empty time (no time of day).
#pragma once

#include "platform/core/CString.h"

class CTimeValue {
public:
    CTimeValue() = default;

    // Hour -1 only with minute 0 (the empty time); otherwise hour 0-23 and
    // minute 0-59. FALSE and the time unchanged when refused.
    BOOL Set(int hour, int minute);

    BOOL IsEmpty() const { return m_hour < 0; }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }

    bool operator==(const CTimeValue& other) const { return m_hour == other.m_hour && m_minute == other.m_minute; }
    // By hour, then minute; the empty time sorts first.
    BOOL IsBefore(const CTimeValue& other) const;
    BOOL IsAfter(const CTimeValue& other) const;

    // "9:30", "9.30", "930" or "9"; an empty text is the empty time. FALSE and
    // the time unchanged for a text that is no time of day.
    BOOL Parse(const CString& text);

private:
    int m_hour = -1;
    int m_minute = 0;
};

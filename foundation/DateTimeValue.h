// A time stamp of date and time of day to the second, as records store it.
#pragma once

#include "platform/core/Types.h"

class CDateTimeValue {
public:
    CDateTimeValue() = default;
    // Unpacks a packed date (year << 16 | month << 8 | day) and a packed time
    // (hour | minute << 8 | second << 16); a part that is 0 stays all zero.
    CDateTimeValue(int packedDate, int packedTime);

    BOOL IsEmpty() const { return m_day == 0; }
    int GetDay() const { return m_day; }
    int GetMonth() const { return m_month; }
    int GetYear() const { return m_year; }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }

private:
    int m_day = 0;
    int m_month = 0;
    int m_year = 0;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
};

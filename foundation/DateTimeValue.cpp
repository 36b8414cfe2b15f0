/*
 * Unpacks a record's packed date and time integers into separate fields.
 */
#include "foundation/DateTimeValue.h"

CDateTimeValue::CDateTimeValue(int packedDate, int packedTime)
{
    // Each part is read byte by byte, so the time 0x1E0A08 gives 8:10:30.
    if (packedDate != 0) {
        const DWORD date = static_cast<DWORD>(packedDate);
        m_day = static_cast<int>(date & 0xFF);
        m_month = static_cast<int>((date >> 8) & 0xFF);
        m_year = static_cast<int>(date >> 16);
    }
    if (packedTime != 0) {
        const DWORD time = static_cast<DWORD>(packedTime);
        m_hour = static_cast<int>(time & 0xFF);
        m_minute = static_cast<int>((time >> 8) & 0xFF);
        m_second = static_cast<int>((time >> 16) & 0xFF);
    }
}

/*
 * Helpers over the framework's arrays: yyyymmdd date numbers turned back into dates, plus linear
 * lookups.
 */
#include "foundation/Collections.h"

// Splits the number by decimal place, so 20241224 gives day 24, month 12 and year 2024. The fields
// are stored raw, so an impossible day stays as it was stored.
CDateValue CDateArray::GetDateAt(INT_PTR index) const
{
    const int value = static_cast<int>(GetAt(index));
    CDateValue date;
    date.SetRaw(value % 100, value % 10000 / 100, value / 10000);
    return date;
}

int FindUIntIndex(const CUIntArray& array, UINT value)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        if (array.GetAt(i) == value)
            return static_cast<int>(i);
    return -1;
}

int FindStringIndex(const CStringArray& array, const CString& text)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        if (array.ElementAt(i) == text)
            return static_cast<int>(i);
    return -1;
}

DWORD GetMaxElement(const CDWordArray& array)
{
    DWORD largest = 0;
    for (DWORD value : array)
        largest = value > largest ? value : largest;
    return largest;
}

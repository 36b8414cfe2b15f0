// The library's thin arrays over the framework's collections and the lookups
// the program shares.
#pragma once

#include "foundation/DateValue.h"

#include "platform/core/Collections.h"

#include <vector>

class CMyDWordArray : public CDWordArray {
public:
    virtual void Clear() { RemoveAll(); }
};

class CMyStringArray : public CStringArray {};

class CMyUIntArray : public CUIntArray {};

// Dates kept as sortable numbers yyyymmdd.
class CDateArray : public CMyDWordArray {
public:
    INT_PTR AddDate(const CDateValue& date) { return Add(static_cast<DWORD>(date.ToNumber())); }
    // The date of a stored number, taken field by field without the checks of Set.
    CDateValue GetDateAt(INT_PTR index) const;
};

// Index of the first equal value; -1 when absent.
int FindUIntIndex(const CUIntArray& array, UINT value);
// Index of the first string equal to text (letter case counts); -1 when absent.
int FindStringIndex(const CStringArray& array, const CString& text);
// The largest element by unsigned comparison; 0 for an empty array.
DWORD GetMaxElement(const CDWordArray& array);

// Deletes every non-null element, which must be a T created by new, and empties the array.
template <class T>
void DeletePtrArrayItems(CPtrArray& array)
{
    for (void* item : array)
        delete static_cast<T*>(item);
    array.RemoveAll();
}

// The element, or null for an index outside the vector.
template <class T>
T* GetVectorItem(const std::vector<T*>& items, INT_PTR index)
{
    return index >= 0 && index < static_cast<INT_PTR>(items.size()) ? items[static_cast<size_t>(index)] : nullptr;
}

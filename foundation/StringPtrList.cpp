/*
 * Owns heap copies of strings in a pointer array. RemoveAll, which the destructor also runs,
 * deletes them, and GetAt answers a null pointer with an empty member string.
 */
#include "foundation/StringPtrList.h"

#include <new>

int CStringPtrList::Add(const CString& text)
{
    try {
        CString* copy = new CString(text);
        try {
            return static_cast<int>(CPtrArray::Add(copy));
        } catch (const std::bad_alloc&) {
            delete copy;
            return -1;
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

const CString& CStringPtrList::GetAt(INT_PTR index) const
{
    const auto* text = static_cast<const CString*>(CPtrArray::GetAt(index));
    return text ? *text : m_default;
}

void CStringPtrList::RemoveAll()
{
    for (void* item : *this)
        delete static_cast<CString*>(item);
    CPtrArray::RemoveAll();
}

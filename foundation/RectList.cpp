/*
 * Stores heap copies of rectangles in a pointer array and owns them. RemoveAll, which the
 * destructor also runs, deletes each copy before emptying the array. Copying the list is disabled,
 * so two lists cannot hold the same copies.
 */
#include "foundation/RectList.h"

#include <new>

int CRectList::Add(const RECT& rect)
{
    RECT* copy = new (std::nothrow) RECT(rect);
    if (!copy)
        return -1;
    try {
        return static_cast<int>(CPtrArray::Add(copy));
    } catch (const std::bad_alloc&) {
        delete copy;
        return -1;
    }
}

void CRectList::Append(const CRectList& other)
{
    if (&other == this) {
        // The count is taken first because Add grows this same list during the loop.
        const INT_PTR count = GetSize();
        for (INT_PTR i = 0; i < count; ++i)
            Add(*GetRect(i));
        return;
    }
    for (void* item : other)
        if (item)
            Add(*static_cast<const RECT*>(item));
}

int CRectList::HitTest(POINT point) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (PtInRect(GetRect(i), point))
            return static_cast<int>(i);
    return -1;
}

void CRectList::RemoveAll()
{
    for (void* item : *this)
        delete static_cast<RECT*>(item);
    CPtrArray::RemoveAll();
}

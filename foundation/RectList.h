// Copies of rectangles, for hit-testing laid-out areas.
#pragma once

#include "platform/core/Collections.h"

class CRectList : public CPtrArray {
public:
    CRectList() = default;
    CRectList(const CRectList&) = delete;
    CRectList& operator=(const CRectList&) = delete;
    ~CRectList() override { RemoveAll(); }

    // Appends a copy; returns its index, -1 when memory runs out.
    int Add(const RECT& rect);
    // Appends copies of all rectangles of other.
    void Append(const CRectList& other);
    // Index of the first rectangle containing point (right and bottom edges
    // outside); -1 when none.
    int HitTest(POINT point) const;
    // The rectangle at index; null outside the list.
    const RECT* GetRect(INT_PTR index) const { return static_cast<const RECT*>(GetAt(index)); }
    // Frees every rectangle and empties the list.
    void RemoveAll();
};

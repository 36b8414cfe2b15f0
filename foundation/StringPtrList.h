// Strings held by pointer, owned by the list.
#pragma once

#include "platform/core/Collections.h"

class CStringPtrList : public CPtrArray {
public:
    CStringPtrList() = default;
    CStringPtrList(const CStringPtrList&) = delete;
    CStringPtrList& operator=(const CStringPtrList&) = delete;
    ~CStringPtrList() override { RemoveAll(); }

    // Appends a copy; returns its index, -1 when memory runs out.
    int Add(const CString& text);
    // The string at index; the empty default string outside the list.
    const CString& GetAt(INT_PTR index) const;
    // Frees every string and empties the list.
    void RemoveAll();

private:
    CString m_default;
};

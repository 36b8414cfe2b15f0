// The framework's collections: growable arrays of strings, 32-bit values,
// unsigned values and pointers. Reads outside the array are the caller's fault in
// the framework; here they give a zero or empty value instead of undefined behaviour.
#pragma once

#include "CString.h"

#include <algorithm>
#include <vector>

// Puts a std::vector behind the framework's array interface. GetAt, SetAt and const operator[]
// check the range, while ElementAt and the non-const operator[] go through vector::at, which
// throws std::out_of_range.
template <class T>
class CFrameworkArray {
public:
    virtual ~CFrameworkArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }

    // growBy is accepted and ignored. Growing fills with T(), and shrinking drops the tail.
    void SetSize(INT_PTR size, INT_PTR /*growBy*/ = -1) { m_items.resize(static_cast<size_t>(size < 0 ? 0 : size)); }

    T GetAt(INT_PTR i) const { return InRange(i) ? m_items[static_cast<size_t>(i)] : T(); }
    void SetAt(INT_PTR i, const T& v)
    {
        if (InRange(i))
            m_items[static_cast<size_t>(i)] = v;
    }
    // Grows the array when i lies beyond its end, as the framework does.
    void SetAtGrow(INT_PTR i, const T& v)
    {
        // Negative indices are ignored. SetAtGrow(4, v) on an empty array gives five elements, the
        // first four T().
        if (i < 0)
            return;
        if (i >= GetSize())
            SetSize(i + 1);
        m_items[static_cast<size_t>(i)] = v;
    }
    T& ElementAt(INT_PTR i) { return m_items.at(static_cast<size_t>(i)); }
    const T& ElementAt(INT_PTR i) const { return m_items.at(static_cast<size_t>(i)); }
    T& operator[](INT_PTR i) { return ElementAt(i); }
    T operator[](INT_PTR i) const { return GetAt(i); }

    INT_PTR Add(const T& v)
    {
        m_items.push_back(v);
        return GetSize() - 1;
    }
    void InsertAt(INT_PTR i, const T& v, INT_PTR count = 1)
    {
        if (i < 0 || count <= 0)
            return;
        // An index past the end first pads with T(): on two elements, InsertAt(5, v, 2) pads to
        // five and then gives seven.
        if (i > GetSize())
            SetSize(i);
        m_items.insert(m_items.begin() + i, static_cast<size_t>(count), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        if (!InRange(i) || count <= 0)
            return;
        // An overlong count stops at the end: on five elements, RemoveAt(3, 10) removes elements 3
        // and 4.
        INT_PTR end = std::min(GetSize(), i + count);
        m_items.erase(m_items.begin() + i, m_items.begin() + end);
    }
    void RemoveAll() { m_items.clear(); }
    INT_PTR Append(const CFrameworkArray& other)
    {
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        // Returns the index of the first appended element, which is the old size even when other
        // is empty.
        return first;
    }
    void Copy(const CFrameworkArray& other) { m_items = other.m_items; }

    // The pointer may be invalid after any change that reallocates, such as Add or growing
    // SetSize.
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    bool InRange(INT_PTR i) const { return i >= 0 && i < GetSize(); }
    std::vector<T> m_items;
};

// The named arrays add nothing to the template but are distinct types.
class CStringArray : public CFrameworkArray<CString> {};
class CDWordArray : public CFrameworkArray<DWORD> {};
class CUIntArray : public CFrameworkArray<UINT> {};
class CWordArray : public CFrameworkArray<WORD> {};
class CByteArray : public CFrameworkArray<BYTE> {};
class CPtrArray : public CFrameworkArray<void*> {};

// The library's own array templates: a value array whose out-of-range reads give
// a default value, and an array that owns the objects its pointers point to.
#pragma once

#include "platform/core/CString.h"

#include <new>
#include <vector>

namespace Zal {

template <class T>
class ArrayT {
public:
    ArrayT() = default;
    ArrayT(const ArrayT&) = default;
    ArrayT& operator=(const ArrayT&) = default;
    virtual ~ArrayT() = default;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }

    int Add(const T& value)
    {
        m_items.push_back(value);
        return GetSize() - 1;
    }
    // The element, or the default value (0, an empty string) outside 0 to count - 1.
    const T& GetAt(int index) const { return InRange(index) ? m_items[static_cast<size_t>(index)] : m_default; }
    const T& operator[](int index) const { return GetAt(index); }
    void SetAt(int index, const T& value)
    {
        if (InRange(index))
            m_items[static_cast<size_t>(index)] = value;
    }
    void RemoveAt(int index)
    {
        if (InRange(index))
            m_items.erase(m_items.begin() + index);
    }
    void RemoveAll() { m_items.clear(); }
    void Reserve(int count) { m_items.reserve(static_cast<size_t>(count < 0 ? 0 : count)); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    bool InRange(int index) const { return index >= 0 && index < GetSize(); }

    std::vector<T> m_items;
    T m_default{};
};

class StringArray : public ArrayT<CString> {};

// Owns the objects of its pointers; DeleteAll (and the destructor) deletes them.
template <class T>
class BasicClassArrayT {
public:
    BasicClassArrayT() = default;
    BasicClassArrayT(const BasicClassArrayT&) = delete;
    BasicClassArrayT& operator=(const BasicClassArrayT&) = delete;
    virtual ~BasicClassArrayT() { DeleteAll(); }

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }

    // Takes ownership of item; returns its index, or -1 (item deleted) when
    // memory runs out.
    int Add(T* item)
    {
        try {
            m_items.push_back(item);
        } catch (const std::bad_alloc&) {
            delete item;
            return -1;
        }
        return GetSize() - 1;
    }
    // The element, or null outside the array.
    T* GetAt(int index) const
    {
        return index >= 0 && index < GetSize() ? m_items[static_cast<size_t>(index)] : nullptr;
    }
    T* operator[](int index) const { return GetAt(index); }
    // Deletes the element and closes the gap; nothing outside the array.
    void RemoveAt(int index)
    {
        if (index < 0 || index >= GetSize())
            return;
        delete m_items[static_cast<size_t>(index)];
        m_items.erase(m_items.begin() + index);
    }

    // Deletes every owned element and gives the storage back.
    void DeleteAll()
    {
        for (T* item : m_items)
            delete item;
        std::vector<T*>().swap(m_items);
    }

private:
    std::vector<T*> m_items;
};

} // namespace Zal

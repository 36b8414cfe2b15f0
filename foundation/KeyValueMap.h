// Keys with a value each, kept in parallel; remembers the last key looked up
// because callers ask for the same key several times in a row.
#pragma once

#include "platform/core/Collections.h"

#include <vector>

class CKeyValueMap {
public:
    // Sets the value of key, or appends key and value.
    void SetAt(UINT key, int value);
    // Adds delta to the value of key, or appends key with delta as its value.
    void Add(UINT key, int delta);
    // Index of key; -1 when absent.
    int FindKey(UINT key);
    // The value of key; fallback when absent.
    int GetValue(UINT key, int fallback = 0);
    // 0 outside the list.
    int GetValueAt(int index) const;
    UINT GetKeyAt(int index) const { return m_keys.GetAt(index); }
    int GetCount() const { return static_cast<int>(m_keys.GetSize()); }
    void RemoveAll();

private:
    void Append(UINT key, int value);

    CUIntArray m_keys;
    std::vector<int> m_values;
    UINT m_lastKey = 0;
    int m_lastIndex = -1;
};

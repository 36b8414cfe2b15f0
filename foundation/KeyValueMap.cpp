/*
 * Stores keys and values in parallel by index. SetAt, Add and GetValue all find their slot through
 * FindKey, which remembers the last key and its index for repeated lookups.
 */
#include "foundation/KeyValueMap.h"

#include "foundation/Collections.h"

int CKeyValueMap::FindKey(UINT key)
{
    // The remembered index is used only while it is in range and still holds key; this is checked
    // against the current contents.
    if (key == m_lastKey && m_lastIndex >= 0 && m_lastIndex < GetCount() && m_keys.GetAt(m_lastIndex) == key)
        return m_lastIndex;
    m_lastKey = key;
    // An absent key is remembered with -1, which fails the range check, so the next lookup
    // searches again.
    m_lastIndex = FindUIntIndex(m_keys, key);
    return m_lastIndex;
}

void CKeyValueMap::Append(UINT key, int value)
{
    m_keys.Add(key);
    m_values.push_back(value);
    // The remembered index stays -1, so the next lookup searches again.
}

void CKeyValueMap::SetAt(UINT key, int value)
{
    const int index = FindKey(key);
    if (index < 0)
        Append(key, value);
    else
        m_values[static_cast<size_t>(index)] = value;
}

void CKeyValueMap::Add(UINT key, int delta)
{
    const int index = FindKey(key);
    if (index < 0) {
        Append(key, delta);
        return;
    }
    int& value = m_values[static_cast<size_t>(index)];
    // Wraps around like the 32-bit arithmetic the values have always had.
    value = static_cast<int>(static_cast<UINT>(value) + static_cast<UINT>(delta));
}

int CKeyValueMap::GetValue(UINT key, int fallback)
{
    const int index = FindKey(key);
    return index < 0 ? fallback : m_values[static_cast<size_t>(index)];
}

int CKeyValueMap::GetValueAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_values[static_cast<size_t>(index)] : 0;
}

void CKeyValueMap::RemoveAll()
{
    m_keys.RemoveAll();
    m_values.clear();
    // Clears the remembered lookup together with the contents.
    m_lastKey = 0;
    m_lastIndex = -1;
}

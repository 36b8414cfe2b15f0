/*
 * Keeps texts and ids as two parallel sequences, where index i of one belongs with index i of the
 * other. Add appends to both, and SortByText reorders both by the same permutation.
 */
#include "foundation/IdTextList.h"

#include "foundation/StringIndexSort.h"
#include "foundation/TextHelpers.h"

int CIdTextList::Add(int id, const CString& text)
{
    m_texts.Add(text);
    m_ids.push_back(id);
    return 1;
}

CString CIdTextList::GetText(int id) const
{
    // Linear scan; with duplicate ids the earliest entry wins.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id)
            return m_texts.GetAt(static_cast<INT_PTR>(i));
    return CString();
}

CString CIdTextList::GetTextAt(int index) const
{
    return m_texts.GetAt(index);
}

int CIdTextList::GetIdAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_ids[static_cast<size_t>(index)] : 0;
}

void CIdTextList::RemoveAll()
{
    m_texts.RemoveAll();
    m_ids.clear();
}

void CIdTextList::SortByText()
{
    const int count = GetCount();
    if (count < 2)
        return;
    // Sorting uses folded copies; the stored texts keep their accents.
    CStringArray keys;
    for (const CString& text : m_texts) {
        CString key = text;
        TransliterateToAscii(key);
        keys.Add(key);
    }
    // order[i] is the old index of the entry that goes to position i.
    const std::unique_ptr<int[]> order = SortStringIndexes(keys);
    if (!order)
        return;
    CStringArray texts;
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        texts.Add(m_texts.GetAt(order[i]));
        ids.push_back(m_ids[static_cast<size_t>(order[i])]);
    }
    // Both lists are built fresh and then replace the old ones, so ids stay paired with their
    // texts.
    m_texts.Copy(texts);
    m_ids.swap(ids);
}

// Texts with an id each, kept in parallel and sortable by text.
#pragma once

#include "platform/core/Collections.h"

#include <vector>

class CIdTextList {
public:
    // Appends both; returns 1.
    int Add(int id, const CString& text);
    // The text of the first entry with id; empty when there is none.
    CString GetText(int id) const;
    // Empty text and id 0 outside the list.
    CString GetTextAt(int index) const;
    int GetIdAt(int index) const;
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    void RemoveAll();
    // Sorts by the accent-folded texts ("Äpfel" as "AEpfel"); each id moves with
    // its text. Unchanged when the sort cannot get its memory.
    void SortByText();

private:
    CStringArray m_texts;
    std::vector<int> m_ids;
};

/*
 * Splits a text at every occurrence of a separator string, keeps the pieces in order, and hands
 * them out by index.
 */
#include "foundation/Tokenizer.h"

int CTokenizer::Split(const CString& text, const CString& separator)
{
    m_tokens.RemoveAll();
    if (separator.IsEmpty()) {
        m_tokens.Add(text);
    } else {
        const int sepLength = separator.GetLength();
        int pos = 0;
        for (;;) {
            const int hit = text.Find(separator, pos);
            if (hit < 0) {
                m_tokens.Add(text.Mid(pos));
                break;
            }
            m_tokens.Add(text.Mid(pos, hit - pos));
            // Skipping the whole separator length makes longer separators work, and adjacent
            // separators yield empty tokens: "a::b" split at ":" gives "a", "", "b".
            pos = hit + sepLength;
        }
    }
    m_count = static_cast<int>(m_tokens.GetSize());
    return m_count;
}

CString CTokenizer::GetAt(int index) const
{
    return m_tokens.GetAt(index);
}

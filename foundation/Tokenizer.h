// Splits a text at a separator string into tokens.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/CString.h"

class CTokenizer {
public:
    CTokenizer() = default;
    CTokenizer(const CString& text, const CString& separator) { Split(text, separator); }

    // Replaces the tokens by the parts of text; returns their number. An empty
    // separator makes the whole text one token, and a text ending in the
    // separator gets an empty last token.
    int Split(const CString& text, const CString& separator);

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    // A copy of the token; empty for an index outside the tokens.
    CString GetAt(int index) const;
    CString GetToken(int index) const { return GetAt(index); }

private:
    int m_count = 0;
    CStringArray m_tokens;
};

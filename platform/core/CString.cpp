/*
 * Implements the CString operations on its one std::string member. Positions and counts are int,
 * and out-of-range values are clamped or answered with -1 or empty text instead of failing.
 * Search, span and set trimming share InSet, where a null set matches nothing. Case folding and
 * case-blind comparison go through CodePage, so they follow 1252 rather than the C locale. All
 * four formatting calls funnel into AppendFormatV, and direct writes run GetBuffer or
 * GetBufferSetLength first and ReleaseBuffer after.
 */
#include "CString.h"

#include "CodePage.h"
#include "Resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
bool InSet(char c, const char* set)
{
    // The c != '\0' test is needed because strchr also finds the set's own terminator, so without
    // it a zero byte would count as a member of every set.
    return set && c != '\0' && std::strchr(set, c) != nullptr;
}
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

int CString::Compare(const char* s) const
{
    // Reading m_s through c_str makes the comparison stop at the first zero byte in the text. The
    // unsigned cast sorts bytes 0x80-0xFF after ASCII, e.g. "\xE9" above "z".
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const
{
    const char* a = m_s.c_str();
    const char* b = s ? s : "";
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(CodePage::ToLower(*a));
        unsigned char y = static_cast<unsigned char>(CodePage::ToLower(*b));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    // This check comes after the clamps, so a start at or past the end yields empty text. substr
    // cuts an overlong count itself, e.g. "abcdef".Mid(2, 10) gives "cdef".
    if (first >= GetLength())
        return CString();
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const
{
    size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], set))
        ++i;
    return CString(m_s.substr(0, i));
}

CString CString::SpanExcluding(const char* set) const
{
    size_t i = 0;
    while (i < m_s.size() && !InSet(m_s[i], set))
        ++i;
    return CString(m_s.substr(0, i));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t p = m_s.find(ch, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const
{
    // Here start may equal the length, so an empty sub is found at the end: "abc".Find("", 3)
    // returns 3.
    if (start < 0 || start > GetLength())
        return -1;
    size_t p = m_s.find(sub ? sub : "", static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const
{
    size_t p = m_s.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const
{
    for (size_t i = 0; i < m_s.size(); ++i)
        if (InSet(m_s[i], set))
            return static_cast<int>(i);
    return -1;
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (char& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const char* from, const char* to)
{
    // An empty pattern would match at every position, so it is refused and the text is left
    // unchanged.
    if (!from || !*from)
        return 0;
    std::string f(from);
    std::string t(to ? to : "");
    std::string out;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        // Searching resumes after each match, so inserted text is never searched again and matches
        // never overlap: "aaa" with "aa" to "b" gives "ba" and returns 1.
        size_t p = m_s.find(f, pos);
        if (p == std::string::npos)
            break;
        out.append(m_s, pos, p - pos);
        out += t;
        pos = p + f.size();
        ++n;
    }
    if (n) {
        out.append(m_s, pos, std::string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(char ch)
{
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char ch)
{
    // An index outside the text is clamped, so "ab".Insert(99, 'x') appends and returns the new
    // length 3.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(m_s.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const char* s)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), s ? s : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    // erase shortens a count that runs past the end, so "abcdef".Delete(4, 10) leaves "abcd". An
    // index at or past the end changes nothing.
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (char& c : m_s)
        c = CodePage::ToUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_s)
        c = CodePage::ToLower(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_s.empty() && IsSpace(m_s.back()))
        m_s.pop_back();
    return *this;
}

CString& CString::Trim(char ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::TrimLeft(char ch)
{
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == ch)
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    while (!m_s.empty() && m_s.back() == ch)
        m_s.pop_back();
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], set))
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    while (!m_s.empty() && InSet(m_s.back(), set))
        m_s.pop_back();
    return *this;
}

void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

void CString::FormatV(const char* fmt, va_list args)
{
    // Because the text is cleared first, a null or failing format leaves it empty rather than
    // unchanged.
    m_s.clear();
    AppendFormatV(fmt, args);
}

void CString::AppendFormatV(const char* fmt, va_list args)
{
    if (!fmt)
        return;
    char small[256];
    va_list copy;
    // A va_list may be consumed by one use, so the first pass formats from a copy and keeps args
    // for a second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return;
    // vsnprintf returns the length it needed without the terminator. n == 256 did not fit, because
    // the terminator needs a byte of its own.
    if (static_cast<size_t>(n) < sizeof small) {
        m_s.append(small, static_cast<size_t>(n));
        return;
    }
    // One extra byte holds the terminator vsnprintf always writes. For n = 300 this allocates 301
    // bytes, formats, and resize then leaves 300.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, args);
    big.resize(static_cast<size_t>(n));
    m_s += big;
}

void CString::Append(const char* s, int length)
{
    if (s && length > 0)
        m_s.append(s, static_cast<size_t>(length));
}

BOOL CString::LoadString(UINT id)
{
    const char* text = Resources::FindString(id);
    if (!text)
        return FALSE;
    m_s = text;
    return TRUE;
}

char* CString::GetBuffer(int minLength)
{
    // This only grows the text, filling with zero bytes. The pointer stays valid until the text
    // next changes.
    if (minLength > GetLength())
        m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_s.resize(static_cast<size_t>(length < 0 ? 0 : length));
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A length above the current size is ignored, so this can only shorten. With -1 and no zero
    // written, strlen stops at std::string's own terminator and the length stays.
    if (newLength < 0)
        m_s.resize(std::strlen(m_s.c_str()));
    else if (static_cast<size_t>(newLength) <= m_s.size())
        m_s.resize(static_cast<size_t>(newLength));
}

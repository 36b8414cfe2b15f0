// The framework's 8-bit string. Text is Windows-1252; conversion to other forms
// happens only at the platform's edges (see CodePage.h).
#pragma once

#include "Types.h"

#include <cstdarg>
#include <string>
#include <string_view>

// Wraps one std::string, so the text may hold zero bytes and keeps its length apart from any
// terminator. Null pointer arguments count as empty text.
class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    // Copies exactly length bytes from s, past any zero byte, so s must hold that many. A negative
    // length gives empty text.
    CString(const char* s, int length) : m_s(s ? std::string(s, static_cast<size_t>(length < 0 ? 0 : length)) : std::string()) {}
    // Builds repeat copies of ch, e.g. CString('-', 3) is "---". A negative repeat gives empty
    // text, and this also converts a lone char implicitly.
    CString(char ch, int repeat = 1) : m_s(static_cast<size_t>(repeat < 0 ? 0 : repeat), ch) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }

    // Out-of-range reads give 0 instead of failing.
    char GetAt(int i) const { return i >= 0 && i < GetLength() ? m_s[static_cast<size_t>(i)] : '\0'; }
    char operator[](int i) const { return GetAt(i); }
    // Writes outside the text are ignored, so the text never grows here.
    void SetAt(int i, char ch)
    {
        if (i >= 0 && i < GetLength())
            m_s[static_cast<size_t>(i)] = ch;
    }

    // The pointer is valid only until the text next changes. C code reading it sees the text only
    // up to the first zero byte.
    operator const char*() const { return m_s.c_str(); }
    const char* GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    // Gives direct write access to the member, bypassing the clamps of the other methods.
    std::string& str() { return m_s; }

    CString& operator=(const char* s)
    {
        m_s = s ? s : "";
        return *this;
    }
    CString& operator=(char ch)
    {
        m_s.assign(1, ch);
        return *this;
    }
    CString& operator+=(const CString& s)
    {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const char* s)
    {
        if (s)
            m_s += s;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_s += ch;
        return *this;
    }

    // Each operator+ builds a new string, and a null const char* side adds nothing.
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString(std::string(a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
    friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_s); }

    // Compares all bytes, zero bytes included. operator< reaches Compare through operator const
    // char*, so bytes after an embedded zero take no part in the order even though they make two
    // texts unequal here.
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
    // Byte order as unsigned characters.
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }

    // strcmp-like, bytes compared as unsigned.
    int Compare(const char* s) const;
    // Compares without regard to case (1252 rules).
    int CompareNoCase(const char* s) const;

    // Takes the rest of the text from first. Like the two-argument form, it clamps a negative
    // first to zero.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // -1 when absent; a start outside the text gives -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // Replace and Remove return how many matches or bytes changed; Insert and Delete return the
    // new length instead.
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    // These return *this so calls chain, as Trim does with TrimRight().TrimLeft().
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(char ch);
    CString& TrimLeft(char ch);
    CString& TrimRight(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight(const char* set);

    // printf checking starts at argument 2 because the compiler counts the implicit this as
    // argument 1.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    void AppendFormatV(const char* fmt, va_list args);
    void Append(const char* s, int length);

    // Loads a string of the program's string table; false (and the text unchanged) when absent.
    BOOL LoadString(UINT id);

    // Direct buffer access as MFC offers it; ReleaseBuffer(-1) takes the length up to the first zero.
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_s;
};

// Wide (UTF-16) text at the edges.
using CStringW = std::u16string;

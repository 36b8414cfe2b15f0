/*
 * Converts between 1252 text, UTF-8, UTF-16 and native bytes, and maps 1252 case. kHigh is the
 * only table: AnsiToCodePoint and CodePointToAnsi read it for 0x80-0x9F, and the conversions that
 * touch 1252 go through those two. NextUtf16 and DecodeUtf8 read one code point at a time and
 * report bad input, which the public conversions turn into U+FFFD, '?', an escape or a lone
 * surrogate. NativeToAnsi and AnsiToNative share the layout of kEscapeLead and the payload range,
 * and the shown forms chain them with the native UTF-16 pair.
 */
#include "CodePage.h"

#include <array>

namespace CodePage {
namespace {

// 0x80-0x9F; the five unassigned bytes map to the C1 controls of the same value,
// as Windows does, so they survive a round trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf16(std::u16string& out, char32_t cp)
{
    // Above U+FFFF the code point becomes a surrogate pair. U+1F600 minus 0x10000 is 0xF600: its
    // top ten bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00. Input must not exceed
    // U+10FFFF.
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Decodes one code point from UTF-16 at i, advancing i; U+FFFD for a lone surrogate.
char32_t NextUtf16(std::u16string_view s, size_t& i)
{
    char32_t u = s[i++];
    if (u >= 0xD800 && u <= 0xDBFF) {
        if (i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
            char32_t lo = s[i++];
            return 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        }
        return 0xFFFD;
    }
    if (u >= 0xDC00 && u <= 0xDFFF)
        return 0xFFFD;
    return u;
}

// Decodes one well-formed UTF-8 sequence at i: its length, 0 when the bytes
// there are none (overlong, surrogate, beyond U+10FFFF, cut short).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t len = 0;
    char32_t minimum = 0;
    // The lead bits choose the length and the smallest code point that length may carry. An
    // overlong form such as C0 80 decodes to 0, falls below 0x80 and is rejected. A continuation
    // byte or 0xF8-0xFF as lead leaves len at 0.
    if ((c & 0xE0) == 0xC0) {
        len = 2; cp = c & 0x1F; minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3; cp = c & 0x0F; minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4; cp = c & 0x07; minimum = 0x10000;
    }
    if (len == 0 || i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// The escape of a native byte: an undefined byte for bits 7-5, a payload for 4-0.
constexpr unsigned char kEscapeLead[4] = {0x81, 0x8D, 0x8F, 0x90};
constexpr unsigned char kPayloadFirst = 0xA0;
constexpr unsigned char kPayloadLast = 0xBF;

int EscapeLeadIndex(unsigned char c)
{
    for (int k = 0; k < 4; ++k)
        if (kEscapeLead[k] == c)
            return k;
    return -1;
}

bool IsPayload(unsigned char c) { return c >= kPayloadFirst && c <= kPayloadLast; }

void AppendEscaped(std::string& out, unsigned char b)
{
    // The lead is picked by the byte's top bits, so b must be at least 0x80. For b = 0xE9 the
    // index is 0x69 >> 5 = 3, giving lead 0x90 and payload 0xA0 + 0x09 = 0xA9. NativeToAnsi only
    // passes such bytes.
    out += static_cast<char>(kEscapeLead[(b - 0x80) >> 5]);
    out += static_cast<char>(kPayloadFirst + (b & 0x1F));
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t AnsiToCodePoint(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F)
        return kHigh[c - 0x80];
    return c;
}

int CodePointToAnsi(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // Linear search of the 32 entries. A code point in U+0080-U+009F or above U+00FF comes back
    // only when kHigh holds it, otherwise as 0.
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return static_cast<int>(0x80 + i);
    return 0;
}

std::u16string AnsiToUtf16(std::string_view ansi)
{
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi)
        out += static_cast<char16_t>(AnsiToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf16ToAnsi(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size();) {
        char32_t cp = NextUtf16(wide, i);
        // A zero code point is kept as a zero byte. Any other code point without a byte, including
        // the U+FFFD of a lone surrogate, becomes '?'.
        int b = cp == 0 ? 0 : CodePointToAnsi(cp);
        out += (b == 0 && cp != 0) ? '?' : static_cast<char>(b);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        size_t len = DecodeUtf8(s, i, cp);
        // A bad sequence costs one U+FFFD and one byte, then decoding restarts: a cut-off E2 82
        // gives two U+FFFD.
        if (len == 0) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size();)
        AppendUtf8(out, NextUtf16(wide, i));
    return out;
}

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi)
        AppendUtf8(out, AnsiToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

// Going through UTF-16 makes both the U+FFFD of bad UTF-8 and characters 1252 lacks end as '?'.
std::string Utf8ToAnsi(std::string_view utf8)
{
    return Utf16ToAnsi(Utf8ToUtf16(utf8));
}

bool IsAnsiCharacter(char32_t cp)
{
    int b = CodePointToAnsi(cp);
    return cp == 0 || (b != 0 && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D);
}

std::string NativeToAnsi(std::string_view native)
{
    std::string out;
    out.reserve(native.size());
    // A lone undefined byte (from U+0081 and the like) stays as it is unless a
    // payload byte follows it, which would read as an escape.
    bool lastIsLoneLead = false;
    auto append = [&](char c) {
        // AnsiToNative would read a lone lead followed by a payload as an escape, so the lead is
        // taken back and its UTF-8 bytes C2 and lead are escaped one by one. Native C2 81 C2 A0
        // first yields 0x81; then 0xA0 turns it into 8F A2 81 A1 followed by A0, which
        // AnsiToNative restores to C2 81 C2 A0.
        if (lastIsLoneLead && IsPayload(static_cast<unsigned char>(c))) {
            unsigned char lead = static_cast<unsigned char>(out.back());
            out.pop_back();
            AppendEscaped(out, 0xC2);
            AppendEscaped(out, lead);
        }
        out += c;
        lastIsLoneLead = false;
    };
    for (size_t i = 0; i < native.size();) {
        char32_t cp = 0;
        size_t len = DecodeUtf8(native, i, cp);
        // Bytes that are not valid UTF-8 are escaped one at a time. They are all 0x80 or above,
        // since DecodeUtf8 accepts every ASCII byte.
        if (len == 0) {
            lastIsLoneLead = false;
            AppendEscaped(out, static_cast<unsigned char>(native[i]));
            ++i;
            continue;
        }
        int b = CodePointToAnsi(cp);
        if (cp == 0 || b != 0) {
            append(static_cast<char>(b));
            lastIsLoneLead = EscapeLeadIndex(static_cast<unsigned char>(b)) >= 0;
        } else {
            lastIsLoneLead = false;
            // A character 1252 lacks is escaped byte by byte, so a three-byte sequence becomes six
            // bytes.
            for (size_t k = 0; k < len; ++k)
                AppendEscaped(out, static_cast<unsigned char>(native[i + k]));
        }
        i += len;
    }
    return out;
}

std::string AnsiToNative(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    for (size_t i = 0; i < ansi.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(ansi[i]);
        int lead = EscapeLeadIndex(c);
        // Only a lead followed by a payload is an escape. A lead at the end, or before any other
        // byte, is kept as the C1 character of its value.
        if (lead >= 0 && i + 1 < ansi.size() && IsPayload(static_cast<unsigned char>(ansi[i + 1]))) {
            // Reverses AppendEscaped: lead index 3 and payload 0xA9 give 0x80 + 0x60 + 0x09 =
            // 0xE9.
            out += static_cast<char>(0x80 + (lead << 5) + (static_cast<unsigned char>(ansi[i + 1]) - kPayloadFirst));
            ++i;
        } else {
            AppendUtf8(out, AnsiToCodePoint(c));
        }
    }
    return out;
}

bool HasNativeEscape(std::string_view ansi)
{
    for (size_t i = 0; i + 1 < ansi.size(); ++i)
        if (EscapeLeadIndex(static_cast<unsigned char>(ansi[i])) >= 0 && IsPayload(static_cast<unsigned char>(ansi[i + 1])))
            return true;
    return false;
}

std::u16string NativeToUtf16(std::string_view native)
{
    std::u16string out;
    out.reserve(native.size());
    for (size_t i = 0; i < native.size();) {
        char32_t cp = 0;
        size_t len = DecodeUtf8(native, i, cp);
        if (len == 0) {
            // A byte that is no UTF-8 is always 0x80 or above, so it lands in U+DC80-U+DCFF, the
            // range Utf16ToNative tests.
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(native[i]));
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::string Utf16ToNative(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size();) {
        char16_t u = wide[i];
        if (u >= 0xDC80 && u <= 0xDCFF) {
            out += static_cast<char>(u - 0xDC00);
            ++i;
            continue;
        }
        AppendUtf8(out, NextUtf16(wide, i));
    }
    return out;
}

std::u16string AnsiToShownUtf16(std::string_view ansi)
{
    return HasNativeEscape(ansi) ? NativeToUtf16(AnsiToNative(ansi)) : AnsiToUtf16(ansi);
}

std::string ShownUtf16ToAnsi(std::u16string_view wide)
{
    return NativeToAnsi(Utf16ToNative(wide));
}

char ToUpper(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    // ASCII and the contiguous upper range shift by 32. 0xF7 is skipped here and 0xD7 in ToLower,
    // so the two ranges pair up, and the switch lists the pairs outside them, mirrored in ToLower.
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char>(c - 32);
    switch (c) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return ch;
    }
}

char ToLower(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char>(c + 32);
    switch (c) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return ch;
    }
}

bool IsAlpha(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    // A byte counts as a letter when either case mapping changes it. The four bytes listed by
    // value are accepted even though neither mapping changes them.
    return ToUpper(ch) != ch || ToLower(ch) != ch || c == 0xDF || c == 0xAA || c == 0xBA || c == 0x83;
}

} // namespace CodePage

// Conversions between the Windows-1252 code page that all stored text uses and
// the Unicode forms the edges need (Qt, file names, terminal, network).
#pragma once

#include <string>
#include <string_view>

namespace CodePage {

// Characters that 1252 lacks become '?'.
std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view wide);

// Malformed UTF-8 sequences become U+FFFD; unpaired surrogates likewise.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view wide);

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// The Unicode code point of a 1252 byte, and the byte of a code point (0 when absent).
char32_t AnsiToCodePoint(unsigned char c);
int CodePointToAnsi(char32_t cp);

// Appends the UTF-8 form of a code point (up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// Case mapping of 1252 letters, umlauts and accented letters included.
char ToUpper(char c);
char ToLower(char c);
bool IsAlpha(char c);

} // namespace CodePage

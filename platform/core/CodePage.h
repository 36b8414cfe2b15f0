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

// Native bytes (file names, the environment, arguments: UTF-8 as a rule, but any
// bytes) carried in 1252 text without loss. What 1252 holds stays its 1252 byte;
// every other byte (of a character 1252 lacks, or not valid UTF-8) becomes two
// bytes: one of 0x81, 0x8D, 0x8F, 0x90, which 1252 leaves undefined, for its top
// bits and one of 0xA0-0xBF for its low five. AnsiToNative(NativeToAnsi(x)) == x
// for all bytes; a lone undefined byte in 1252 text stays the C1 control of its
// value, as before.
std::string NativeToAnsi(std::string_view native);
std::string AnsiToNative(std::string_view ansi);
// True when the text holds an escaped native byte.
bool HasNativeEscape(std::string_view ansi);

// Native bytes as UTF-16 for the user interface and wide interfaces: UTF-8
// decoded, a byte that is no UTF-8 as the lone surrogate U+DC80-U+DCFF of its
// value (as Python's surrogateescape), so Utf16ToNative gives the bytes back.
std::u16string NativeToUtf16(std::string_view native);
std::string Utf16ToNative(std::u16string_view wide);

// 1252 text as it is shown: AnsiToUtf16 with escaped native bytes decoded to the
// characters they spell; ShownUtf16ToAnsi is its inverse (what 1252 lacks is
// escaped again, so a name the program showed comes back as it was).
std::u16string AnsiToShownUtf16(std::string_view ansi);
std::string ShownUtf16ToAnsi(std::u16string_view wide);

// True for a character that 1252 text holds as one byte of its own (not one of
// the five undefined bytes).
bool IsAnsiCharacter(char32_t cp);

// Appends the UTF-8 form of a code point (up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// Case mapping of 1252 letters, umlauts and accented letters included.
char ToUpper(char c);
char ToLower(char c);
bool IsAlpha(char c);

} // namespace CodePage

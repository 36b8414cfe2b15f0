// Conversions between the program's 8-bit text and its wide and UTF-8 forms,
// and the small formatting and normalising helpers every part shares.
#pragma once

#include "platform/core/CString.h"

#include <cstring>

// Character-set conversions over the whole string. Characters the target lacks
// become "?"; an empty input, or a conversion that cannot get its memory, gives
// an empty result. UTF-8 text travels as bytes in a CString.
CStringW AnsiToWide(const CString& text);
CString WideToAnsi(const CStringW& text);
CStringW Utf8ToWide(const CString& utf8);
CString WideToUtf8(const CStringW& text);
CString AnsiToUtf8(const CString& text);
CString Utf8ToAnsi(const CString& utf8);
void Utf8ToAnsiInPlace(CString& text);

// The decimal separator of amounts and rates: always ",".
CString GetDecimalSeparator();
// A non-null text replaces the currency text ("EUR" at start); returns the currency text.
CString GetCurrencySymbol(const char* text = nullptr);
// The currency text itself, for loops that only compare it with one they keep.
const CString& GetCurrencySymbolRef();
// Cents as "123,45 EUR" with the current currency text.
CString FormatAmount(long long cents);
// FormatAmount's text written at out, which has room for AmountTextRoom()
// bytes; its length (no zero byte is written). For lists, a row at a time.
size_t AmountTextRoom();
size_t WriteAmount(char* out, long long cents);
// Hundredths as "19,00", followed by a blank and the unit when the unit is not empty.
CString FormatHundredths(int value, const char* unit = "");
// The number in decimal, as "%lld" writes it.
CString FormatInteger(long long value);
// The same written at out, which has room for kIntegerRoom bytes; its length.
constexpr size_t kIntegerRoom = 24;
size_t WriteInteger(char* out, long long value);
// Writes value (0 to 99) as two digits at out, "07" for 7: for formatting that
// runs once per row of a long list.
inline void PutTwoDigits(char* out, unsigned value)
{
    static constexpr char kTwoDigits[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::memcpy(out, kTwoDigits + 2 * value, 2);
}
// A text of several lines on one line: every CR dropped, every LF a blank. In
// place, and without touching a text that has no line break.
void MakeOneLine(CString& text);
// The number at the end of a text ("Titel 12" gives 12); 0 for a text without digits.
int GetTrailingNumber(const CString& text);
// Reads a number as atoi does (leading blanks, a sign, digits), but saturating
// instead of overflowing; 0 when the text does not start with a number.
int TextToInt(const char* text);

// Letters, digits, "_", "-" and blanks only, umlauts folded: a name for an ini section.
CString MakeSafeName(const CString& text);
// Replaces the German and the common accented letters by ASCII ("Ä" by "AE").
void TransliterateToAscii(CString& text);
// Replaces decimal character references ("&#228;") by their UTF-8 bytes. A
// reference that is not a decimal number, or whose number is 0, a surrogate or
// above U+10FFFF, stays as it is.
void DecodeCharRefsToUtf8(CString& text);
// Position of part in text at or after start, ignoring case; -1 when absent or
// when start lies outside the text.
int FindNoCase(const CString& text, const CString& part, int start = 0);
// Case mapping of the 8-bit code page, umlauts included.
void MakeLowerText(CString& text);
void MakeUpperText(CString& text);
// The link form of the markup text: "<link>text</link>".
CString MakeLinkMarkup(const CString& text);

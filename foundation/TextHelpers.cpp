/*
 * Wraps the code page conversions so that a lack of memory yields an empty result. Number texts
 * are built by writing digits backwards into a small buffer. WriteDigitsBackwards feeds
 * WriteWithSeparator for amounts and hundredths, and WriteInteger for plain numbers. The currency
 * text is a function-local static that the amount functions share and that only GetCurrencySymbol
 * changes. The other helpers normalise text.
 */
#include "foundation/TextHelpers.h"

#include "platform/core/CodePage.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// Conversions report lack of memory as an empty result instead of an exception.
template <class Result, class Convert>
Result ConvertOrEmpty(Convert convert)
{
    try {
        return convert();
    } catch (const std::bad_alloc&) {
        return Result();
    }
}

CString& CurrencyText()
{
    // Created on first use; the returned reference lets GetCurrencySymbol replace it and lets the
    // amount functions read it without a copy.
    static CString currency("EUR");
    return currency;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char kDecimalSeparator = ',';
// A sign, 20 digits, the separator and the blank before a unit.
constexpr size_t kSeparatedRoom = 24;

// Writes the decimal digits of the magnitude backwards, ending at end, at least
// minDigits of them; returns the first. Taken unsigned, so that the 64-bit
// minimum has its digits too.
char* WriteDigitsBackwards(char* end, unsigned long long magnitude, int minDigits)
{
    char* p = end;
    // Two digits per step through PutTwoDigits: 12345 writes "45", then "23", then "1".
    while (magnitude >= 100) {
        p -= 2;
        PutTwoDigits(p, static_cast<unsigned>(magnitude % 100));
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        p -= 2;
        PutTwoDigits(p, static_cast<unsigned>(magnitude));
    } else {
        *--p = static_cast<char>('0' + magnitude);
    }
    // Zero-padding up to minDigits: 5 with minDigits 3 gives "005".
    while (end - p < minDigits)
        *--p = '0';
    return p;
}

unsigned long long Magnitude(long long value)
{
    // Negating in unsigned arithmetic wraps, so LLONG_MIN gives 9223372036854775808 without signed
    // overflow.
    return value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
}

// The value as "%03lld" (or "%04lld" when negative, so that one digit stands
// before the separator) with the separator before the last two digits, and,
// when withUnit, a blank and the unit, written at out; its length.
size_t WriteWithSeparator(char* out, long long value, bool withUnit, const char* unit, size_t unitLength)
{
    char digits[24];
    char* const end = digits + sizeof(digits);
    // At least three digits leave one digit before the separator: 5 cents gives "005" and so
    // "0,05".
    const char* const first = WriteDigitsBackwards(end, Magnitude(value), 3);
    const size_t count = static_cast<size_t>(end - first);
    char* const start = out;
    if (value < 0)
        *out++ = '-';
    // Example: -12345 writes "-", "123", ",", "45", giving "-123,45".
    std::memcpy(out, first, count - 2);
    out += count - 2;
    *out++ = kDecimalSeparator;
    *out++ = end[-2];
    *out++ = end[-1];
    if (withUnit) {
        *out++ = ' ';
        // The copy is skipped for an empty unit, so the null unit that FormatHundredths may pass
        // never reaches memcpy.
        if (unitLength != 0)
            std::memcpy(out, unit, unitLength);
        out += unitLength;
    }
    return static_cast<size_t>(out - start);
}

// Lists format an amount per row: the text goes into its string in one allocation.
CString FormatWithSeparator(long long value, bool withUnit, const char* unit, size_t unitLength)
{
    CString text;
    std::string& s = text.str();
    // The room covers the longest possible result, so the second resize only shortens the string
    // and no further allocation happens.
    s.resize(kSeparatedRoom + (withUnit ? unitLength : 0));
    s.resize(WriteWithSeparator(s.data(), value, withUnit, unit, unitLength));
    return text;
}

} // namespace

CStringW AnsiToWide(const CString& text)
{
    // A path from the system is carried escaped; its wide form spells the name.
    return ConvertOrEmpty<CStringW>([&] { return CodePage::AnsiToShownUtf16(text.str()); });
}

CString WideToAnsi(const CStringW& text)
{
    return ConvertOrEmpty<CString>([&] { return CString(CodePage::Utf16ToAnsi(text)); });
}

CStringW Utf8ToWide(const CString& utf8)
{
    return ConvertOrEmpty<CStringW>([&] { return CodePage::Utf8ToUtf16(utf8.str()); });
}

CString WideToUtf8(const CStringW& text)
{
    return ConvertOrEmpty<CString>([&] { return CString(CodePage::Utf16ToUtf8(text)); });
}

CString AnsiToUtf8(const CString& text)
{
    return ConvertOrEmpty<CString>([&] { return CString(CodePage::AnsiToUtf8(text.str())); });
}

CString Utf8ToAnsi(const CString& utf8)
{
    return ConvertOrEmpty<CString>([&] { return CString(CodePage::Utf8ToAnsi(utf8.str())); });
}

void Utf8ToAnsiInPlace(CString& text)
{
    text = Utf8ToAnsi(text);
}

CString GetDecimalSeparator()
{
    return CString(kDecimalSeparator);
}

// Null only reads the text; an empty string also replaces it, after which amounts end in a blank.
CString GetCurrencySymbol(const char* text)
{
    if (text)
        CurrencyText() = text;
    return CurrencyText();
}

const CString& GetCurrencySymbolRef()
{
    return CurrencyText();
}

CString FormatAmount(long long cents)
{
    const std::string& currency = CurrencyText().str();
    return FormatWithSeparator(cents, true, currency.data(), currency.size());
}

size_t AmountTextRoom()
{
    // The room depends on the current currency text, so it must be asked for after any change of
    // that text.
    return kSeparatedRoom + CurrencyText().str().size();
}

size_t WriteAmount(char* out, long long cents)
{
    const std::string& currency = CurrencyText().str();
    return WriteWithSeparator(out, cents, true, currency.data(), currency.size());
}

CString FormatHundredths(int value, const char* unit)
{
    // A null or empty unit gives no blank: 1900 gives "19,00", and 1900 with "%" gives "19,00 %".
    const bool withUnit = unit && *unit;
    return FormatWithSeparator(value, withUnit, unit, withUnit ? std::strlen(unit) : 0);
}

size_t WriteInteger(char* out, long long value)
{
    char digits[kIntegerRoom];
    char* const end = digits + sizeof(digits);
    // At least one digit, so 0 writes "0"; the sign is put before the digits in the same buffer,
    // which has room for it.
    char* first = WriteDigitsBackwards(end, Magnitude(value), 1);
    if (value < 0)
        *--first = '-';
    const size_t length = static_cast<size_t>(end - first);
    std::memcpy(out, first, length);
    return length;
}

CString FormatInteger(long long value)
{
    char text[kIntegerRoom];
    // The length is passed because WriteInteger writes no terminating zero byte.
    return CString(text, static_cast<int>(WriteInteger(text, value)));
}

void MakeOneLine(CString& text)
{
    std::string& s = text.str();
    char* const data = s.data();
    const size_t size = s.size();
    // Most texts have no break: two quick searches tell.
    const void* cr = std::memchr(data, '\r', size);
    const void* lf = std::memchr(data, '\n', size);
    if (cr == nullptr && lf == nullptr)
        return;
    const size_t breakAt = static_cast<size_t>(
        static_cast<const char*>(cr == nullptr ? lf : lf == nullptr ? cr : std::min(cr, lf)) - data);
    // One pass from the first break on: CRs dropped, LFs turned into blanks.
    size_t to = breakAt;
    for (size_t from = breakAt; from < size; ++from) {
        const char c = data[from];
        if (c == '\r')
            continue;
        // The write index never passes the read index, so rewriting in the same buffer works:
        // "a\r\nb" becomes "a b".
        data[to++] = c == '\n' ? ' ' : c;
    }
    s.resize(to);
}

int TextToInt(const char* text)
{
    if (!text)
        return 0;
    // Skips blanks and the control characters from tab through carriage return, as isspace does in
    // the C locale.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    long long value = 0;
    for (; IsDigit(*text); ++text) {
        value = value * 10 + (*text - '0');
        // Stops once the value exceeds INT_MAX + 1, so the long long cannot overflow and
        // "-2147483648" still reads exactly.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        return value > static_cast<long long>(INT_MAX) ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int GetTrailingNumber(const CString& text)
{
    int i = text.GetLength() - 1;
    // Walks back to the last digit; with none, TextToInt reads the whole text and gives 0.
    while (i >= 0 && !IsDigit(text[i]))
        --i;
    if (i < 0)
        return TextToInt(text);
    // Then walks back over at most ten digits or blanks: in "Titel 12" it stops at the "l", so "
    // 12" is read as 12.
    for (int taken = 0; i >= 0 && taken < 10 && (IsDigit(text[i]) || text[i] == ' '); ++taken)
        --i;
    // When only digits and blanks remain up to the start, the whole text is read, so "12 34" gives
    // 12, not 34.
    if (i < 0)
        return TextToInt(text);
    return TextToInt(text.Mid(i + 1));
}

CString MakeSafeName(const CString& text)
{
    CString name;
    for (char c : text.str()) {
        // Folding works on the byte value; every other byte outside ASCII letters, digits, "_",
        // "-" and blank is dropped.
        switch (static_cast<unsigned char>(c)) {
        case 0xE4: c = 'a'; break; // ä
        case 0xF6: c = 'o'; break; // ö
        case 0xFC: c = 'u'; break; // ü
        case 0xDF: c = 's'; break; // ß
        case 0xC4: c = 'A'; break; // Ä
        case 0xD6: c = 'O'; break; // Ö
        case 0xDC: c = 'U'; break; // Ü
        case 0xE9: // é
        case 0xE8: c = 'e'; break; // è
        default: break;
        }
        if (IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == ' ')
            name += c;
    }
    return name;
}

void TransliterateToAscii(CString& text)
{
    bool high = false;
    for (char c : text.str())
        high = high || static_cast<unsigned char>(c) >= 0x80;
    if (!high)
        return;

    CString out;
    for (char c : text.str()) {
        const char* replacement = nullptr;
        switch (static_cast<unsigned char>(c)) {
        case 0xC4: replacement = "AE"; break;
        case 0xD6: replacement = "OE"; break;
        case 0xDC: replacement = "UE"; break;
        case 0xDF: replacement = "ss"; break;
        case 0xE4: replacement = "ae"; break;
        case 0xF6: replacement = "oe"; break;
        case 0xFC: replacement = "ue"; break;
        case 0xC1: replacement = "A"; break;
        case 0xC9: replacement = "E"; break;
        case 0xCD: replacement = "I"; break;
        case 0xD3: replacement = "O"; break;
        case 0xDA: replacement = "U"; break;
        case 0xE1: replacement = "a"; break;
        case 0xE9: replacement = "e"; break;
        case 0xED: replacement = "i"; break;
        case 0xF3: replacement = "o"; break;
        case 0xFA: replacement = "u"; break;
        case 0xC8: replacement = "E"; break;
        case 0xC2: replacement = "A"; break;
        case 0xE8: replacement = "e"; break;
        case 0xE2: replacement = "a"; break;
        case 0xD1: replacement = "N"; break;
        case 0xF1: replacement = "n"; break;
        default: break;
        }
        if (replacement)
            out += replacement;
        else
            out += c;
    }
    text = out;
}

void DecodeCharRefsToUtf8(CString& text)
{
    if (text.Find("&#") < 0)
        return;
    const std::string& in = text.str();
    const size_t length = in.size();
    CString out;
    size_t i = 0;
    while (i < length) {
        if (in[i] != '&' || i + 1 >= length || in[i + 1] != '#') {
            out += in[i++];
            continue;
        }
        // The digits run to the next ";", or to the end of the text when there is none, and then
        // the reference ends the text.
        size_t end = in.find(';', i + 2);
        const size_t digitsEnd = end == std::string::npos ? length : end;
        unsigned long cp = 0;
        bool valid = digitsEnd > i + 2;
        // Accumulation stops once the value passes 0x10FFFF, so a long digit run cannot overflow
        // and still fails the range check.
        for (size_t k = i + 2; valid && k < digitsEnd; ++k) {
            if (!IsDigit(in[k]))
                valid = false;
            else if (cp <= 0x10FFFF)
                cp = cp * 10 + static_cast<unsigned long>(in[k] - '0');
        }
        // Example: "&#228;" becomes the UTF-8 bytes of U+00E4, while "&#0;", "&#x41;" and
        // "&#55296;" stay as they are.
        valid = valid && cp != 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!valid) {
            // Keep the "&#" and look for a later reference behind it.
            out += in[i++];
            out += in[i++];
            continue;
        }
        CodePage::AppendUtf8(out.str(), static_cast<char32_t>(cp));
        i = end == std::string::npos ? length : end + 1;
    }
    text = out;
}

int FindNoCase(const CString& text, const CString& part, int start)
{
    // Both texts are lowered as copies of equal length, so the position found also applies to the
    // original text.
    if (start < 0 || start > text.GetLength())
        return -1;
    CString lowerText = text;
    CString lowerPart = part;
    MakeLowerText(lowerText);
    MakeLowerText(lowerPart);
    return lowerText.Find(lowerPart, start);
}

void MakeLowerText(CString& text)
{
    text.MakeLower();
}

void MakeUpperText(CString& text)
{
    text.MakeUpper();
}

CString MakeLinkMarkup(const CString& text)
{
    CString markup;
    markup.Format("<link>%s</link>", text.GetString());
    return markup;
}

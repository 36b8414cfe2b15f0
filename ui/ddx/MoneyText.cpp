/*
 * Converts between int cents and the text of amount fields. Formatting is a printf of the cents
 * with the decimal separator inserted. Both readers run the same cleanup, KeepAmountCharacters
 * then RemoveThousandsDots. They then choose a decimal position and build the cents from the whole
 * part and at most two cent digits, using ReadNumber, ReadCents and Combine. Results stay 64-bit,
 * and callers check them with FitsInCents before narrowing to int.
 */
#include "ui/ddx/MoneyText.h"

#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Far beyond any int amount, and times 100 still inside 64 bits.
constexpr std::int64_t kWholeLimit = 1'000'000'000'000'000;

// A number as atol reads it (leading blanks, one sign, digits), saturating
// instead of overflowing.
std::int64_t ReadNumber(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        value = std::min(kWholeLimit, value * 10 + (s[i] - '0'));
    return negative ? -value : value;
}

// At most two digits of cents; a single one counts tens.
std::int64_t ReadCents(const std::string& after)
{
    // Only the first two characters count: "5" gives 50, "05" gives 5 and "567" gives 56.
    if (after.empty())
        return 0;
    if (after.size() == 1)
        return ReadNumber(after) * 10;
    return ReadNumber(after.substr(0, 2));
}

// Negative when the whole units are, or when they are 0 and a minus stands before
// the decimal position ("-0,50").
std::int64_t Combine(std::int64_t whole, std::int64_t cents, const std::string& before)
{
    // The minus test on before handles "-0,50". There whole reads as 0, which has no sign;
    // negative then gives 0 - 50 = -50 rather than +50.
    const bool negative = whole < 0 || (whole == 0 && before.find('-') != std::string::npos);
    return negative ? whole * 100 - cents : whole * 100 + cents;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [sign] d{1,3} (. ddd)+ with a first group that does not start with 0.
bool IsGroupedWhole(const std::string& s)
{
    // "1.234.567" passes the test. "1234.567" (four leading digits), "0.123" and "12.34" fail, so
    // their dots stay and serve as decimal points.
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const size_t first = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    const size_t lead = i - first;
    if (lead < 1 || lead > 3 || s[first] == '0')
        return false;
    int groups = 0;
    while (i < s.size()) {
        // Every group must be a dot followed by exactly three digits; "1.2345" fails at the fifth
        // digit.
        if (s[i] != '.' || i + 3 >= s.size() || !IsDigit(s[i + 1]) || !IsDigit(s[i + 2]) || !IsDigit(s[i + 3]))
            return false;
        i += 4;
        ++groups;
    }
    return groups > 0;
}

std::string Std(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

} // namespace

CString FormatMoneyText(int cents, const char* unit)
{
    CString text;
    // Zero padding guarantees two cent digits and at least one whole digit. With a minus the width
    // is four, so -5 gives "-005 ".
    text.Format(cents < 0 ? "%04d " : "%03d ", cents);
    // GetLength() - 3 skips the blank and the two cent digits, so "-005 " becomes "-0,05 " with a
    // comma separator.
    text.Insert(text.GetLength() - 3, GetDecimalSeparator().GetString());
    if (unit != nullptr)
        text += unit;
    return text;
}

CString KeepAmountCharacters(const CString& text)
{
    std::string kept;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (IsDigit(c) || c == ',' || c == '.' || c == '-' || c == '+')
            kept += c;
    }
    return CString(kept.c_str());
}

CString RemoveThousandsDots(const CString& kept)
{
    std::string s = Std(kept);
    // With a comma present, every dot before the last comma is dropped and dots after it are kept:
    // "1.234,56" gives "1234,56".
    const size_t lastComma = s.rfind(',');
    if (lastComma != std::string::npos) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] != '.' || i > lastComma)
                out += s[i];
        return CString(out.c_str());
    }
    // Without a comma, dots are removed only from a grouped whole number. "1.234" becomes "1234",
    // while "1.23" stays for the readers' decimal split.
    if (!IsGroupedWhole(s))
        return kept;
    std::string out;
    for (char c : s)
        if (c != '.')
            out += c;
    return CString(out.c_str());
}

std::int64_t ParseMoneyText(const CString& text)
{
    const std::string s = Std(RemoveThousandsDots(KeepAmountCharacters(text)));
    const char separator = s.find('.') != std::string::npos ? '.' : ',';
    const size_t first = s.find(separator);
    if (first == std::string::npos)
        return ReadNumber(s) * 100;
    // Parts after the second are ignored.
    const std::string before = s.substr(0, first);
    const size_t second = s.find(separator, first + 1);
    // after stops at a second separator, so "1.2.3" reads as 1 unit and 20 cents, giving 120.
    const std::string after = s.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return Combine(ReadNumber(before), ReadCents(after), before);
}

std::int64_t ParseMoneyTextWithUnit(const CString& text)
{
    std::string s = Std(RemoveThousandsDots(KeepAmountCharacters(text)));
    const CString decimal = GetDecimalSeparator();
    const char separator = decimal.IsEmpty() ? ',' : decimal[0];
    const char other = separator == ',' ? '.' : ',';
    size_t pos = s.find(separator);
    if (pos == std::string::npos)
        pos = s.find(other);
    if (pos == std::string::npos)
        return ReadNumber(s) * 100;
    // A separator at the very end is dropped, so "16," reads as 1600.
    if (pos + 1 == s.size()) {
        s.erase(pos, 1);
        return ReadNumber(s) * 100;
    }
    const std::string after = s.substr(pos + 1);
    // A leading separator means cents only: ",5" gives 50.
    if (pos == 0)
        return ReadCents(after);
    const std::string before = s.substr(0, pos);
    return Combine(ReadNumber(before), ReadCents(after), before);
}

// The range is symmetric, so INT_MIN cents is refused even though an int could hold it.
bool FitsInCents(std::int64_t amount) { return amount >= -static_cast<std::int64_t>(INT_MAX) && amount <= INT_MAX; }

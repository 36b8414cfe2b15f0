#include "records/AmountText.h"

#include <algorithm>
#include <limits>

namespace {

// The units of an int amount have at most 8 digits (21474836 for INT_MIN).
constexpr int kMaxDigits = 8;

std::uint32_t PowerOfTen(int n)
{
    std::uint32_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

int DigitCount(std::uint32_t n)
{
    int count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view s)
{
    for (char c : s)
        if (!IsDigit(c))
            return false;
    return true;
}

} // namespace

void FormatAmountTo(std::string& out, int cents, std::string_view separator, std::string_view currency)
{
    // As "%03d" or "%04d" give it: at least three digits after the sign, the
    // separator before the last two. Built backwards in a small buffer.
    unsigned int magnitude = cents < 0 ? 0u - static_cast<unsigned int>(cents) : static_cast<unsigned int>(cents);
    char digits[12];
    char* end = digits + sizeof(digits);
    char* p = end;
    int n = 0;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++n;
    } while (magnitude != 0);
    while (n < 3) {
        *--p = '0';
        ++n;
    }
    if (cents < 0)
        *--p = '-';

    out.assign(p, static_cast<size_t>(end - p - 2));
    out += separator;
    out.append(end - 2, 2);
    out += ' ';
    out += currency;
}

CAmountTextPattern::CAmountTextPattern(std::string_view text, std::string_view separator, std::string_view currency)
{
    if (text.empty()) {
        m_always = true;
        return;
    }
    // The part from the separator on, the same for every amount but for the
    // two digits of the cents at tens and ones.
    std::string tail(separator);
    const size_t tens = tail.size();
    const size_t ones = tens + 1;
    tail += "00 ";
    tail += currency;

    // Whether the text fits the tail from offset on; takes the cents digits it asks for.
    auto fitsTail = [&](std::string_view part, size_t offset, Way& way) {
        if (offset + part.size() > tail.size())
            return false;
        for (size_t j = 0; j < part.size(); ++j) {
            const size_t t = offset + j;
            if (t == tens || t == ones) {
                if (!IsDigit(part[j]))
                    return false;
                (t == tens ? way.cents10 : way.cents1) = part[j] - '0';
            } else if (part[j] != tail[t]) {
                return false;
            }
        }
        return true;
    };
    // Takes the digits asked of the units; false when no int amount has that many.
    auto takeDigits = [](Way& way, std::string_view digits) {
        if (digits.size() > static_cast<size_t>(kMaxDigits))
            return false;
        way.digitCount = static_cast<int>(digits.size());
        for (char c : digits)
            way.digits = way.digits * 10 + static_cast<std::uint32_t>(c - '0');
        way.modulus = PowerOfTen(way.digitCount);
        way.smallest = way.digitCount > 1 ? way.modulus / 10 : 0;
        return true;
    };
    auto add = [&](const Way& way) {
        if (way.units == Units::any && !way.negative && way.cents10 < 0 && way.cents1 < 0)
            m_always = true;
        else
            m_ways.push_back(way);
    };
    // Digits in I ask for units of at least their value and their count.
    auto smallest = [](const Way& way) -> std::uint64_t {
        return way.units == Units::any ? 0 : std::uint64_t {std::max(way.digits, way.smallest)} * 100;
    };

    // Inside [-]I: digits somewhere in I, or the sign and the first digits.
    {
        const bool negative = text[0] == '-';
        const std::string_view digits = text.substr(negative ? 1 : 0);
        Way way;
        way.negative = negative;
        if (digits.empty())
            add(way);
        else if (AllDigits(digits) && takeDigits(way, digits)) {
            way.units = negative ? Units::startsWith : Units::contains;
            add(way);
        }
    }
    // Across the end of I: the first k bytes end I (or are the sign and all of
    // I), the rest begins the tail.
    for (size_t k = 1; k < text.size(); ++k) {
        const std::string_view head = text.substr(0, k);
        const bool negative = head[0] == '-';
        const std::string_view digits = head.substr(negative ? 1 : 0);
        if (digits.empty() || !AllDigits(digits))
            continue;
        // I has no leading zeros, so with the sign before them they must be all of I.
        if (negative && digits.size() > 1 && digits[0] == '0')
            continue;
        Way way;
        way.negative = negative;
        way.units = negative ? Units::equals : Units::endsWith;
        if (takeDigits(way, digits) && fitsTail(text.substr(k), 0, way))
            add(way);
    }
    // Inside the tail.
    for (size_t offset = 0; offset + text.size() <= tail.size(); ++offset) {
        Way way;
        if (fitsTail(text, offset, way))
            add(way);
    }

    if (m_always)
        return;
    m_smallest = std::numeric_limits<std::uint64_t>::max();
    for (const Way& way : m_ways)
        m_smallest = std::min(m_smallest, smallest(way));
}

bool CAmountTextPattern::Holds(const Way& way, bool negative, std::uint32_t units, int cents)
{
    if (way.negative && !negative)
        return false;
    if (way.cents10 >= 0 && cents / 10 != way.cents10)
        return false;
    if (way.cents1 >= 0 && cents % 10 != way.cents1)
        return false;
    switch (way.units) {
    case Units::any:
        return true;
    case Units::equals:
        return units == way.digits;
    case Units::endsWith:
        return units >= way.smallest && units % way.modulus == way.digits;
    case Units::startsWith: {
        if (units < way.smallest)
            return false;
        std::uint32_t head = units;
        while (head >= way.modulus)
            head /= 10;
        return head == way.digits;
    }
    case Units::contains: {
        const int count = DigitCount(units);
        std::uint32_t rest = units;
        for (int shift = 0; shift + way.digitCount <= count; ++shift, rest /= 10)
            if (rest % way.modulus == way.digits)
                return true;
        return false;
    }
    }
    return false;
}

bool CAmountTextPattern::IsFoundInLarge(int cents) const
{
    const std::uint32_t magnitude = Magnitude(cents);
    const std::uint32_t units = magnitude / 100;
    const int hundredths = static_cast<int>(magnitude % 100);
    for (const Way& way : m_ways)
        if (Holds(way, cents < 0, units, hundredths))
            return true;
    return false;
}

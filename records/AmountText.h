// FormatAmount's text built without its general formatting, for loops that
// format three amounts of every stored receipt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Replaces out by the text FormatAmount gives for the cents ("-0,05 EUR"),
// with the decimal separator and currency text passed in.
void FormatAmountTo(std::string& out, int cents, std::string_view separator, std::string_view currency);

// Whether a text occurs in FormatAmountTo's text of an amount, decided from the
// amount's digits without building the text: the receipt search asks it for
// three amounts of every stored receipt.
//
// The amount's text is [-]I S FF " " C: the sign of a negative amount, the
// whole units I (no leading zeros), the separator, two digits of cents, a
// blank and the currency. Every place the text can take in it falls into one
// of three kinds, each a condition on the amount worked out once here: inside
// [-]I; across the end of I; or inside the part from the separator on.
class CAmountTextPattern {
public:
    CAmountTextPattern(std::string_view text, std::string_view separator, std::string_view currency);

    // The same as FormatAmountTo(s, cents, separator, currency) followed by
    // s.find(text) != npos.
    bool IsFoundIn(int cents) const
    {
        // Inline for the amounts too small for the text: most of them, when it has digits.
        return m_always || (Magnitude(cents) >= m_smallest && IsFoundInLarge(cents));
    }
    // No amount's text contains the text.
    bool IsNeverFound() const { return !m_always && m_ways.empty(); }
    // No amount of a smaller magnitude (cents without sign) contains the text.
    std::uint64_t GetSmallestMagnitude() const { return m_smallest; }
    static std::uint32_t Magnitude(int cents)
    {
        return cents < 0 ? 0u - static_cast<std::uint32_t>(cents) : static_cast<std::uint32_t>(cents);
    }

private:
    // What a place of the text asks of the units, I.
    enum class Units {
        any,
        endsWith,   // the digits are the last of I
        equals,     // I is the digits
        startsWith, // the digits are the first of I
        contains,   // the digits are somewhere in I
    };
    struct Way {
        Units units = Units::any;
        bool negative = false;      // only a negative amount has it
        int digitCount = 0;         // of the digits asked for
        std::uint32_t digits = 0;   // their value
        std::uint32_t modulus = 1;  // 10 ^ digitCount
        std::uint32_t smallest = 0; // the smallest units with digitCount digits
        int cents10 = -1;           // the first digit of the cents, -1 for any
        int cents1 = -1;            // the second digit of the cents
    };
    static bool Holds(const Way& way, bool negative, std::uint32_t units, int cents);
    bool IsFoundInLarge(int cents) const;

    bool m_always = false;
    // The smallest magnitude any of the ways can be found in.
    std::uint64_t m_smallest = 0;
    std::vector<Way> m_ways;
};

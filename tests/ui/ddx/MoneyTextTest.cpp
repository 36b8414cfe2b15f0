/*
 * Checks the text helpers behind the money fields: formatting cents with a comma and unit,
 * stripping input to its amount characters, removing German thousands dots, parsing with either
 * reader, and the range test an int member must pass. The parsers return std::int64_t, so an
 * amount beyond an int shows up in FitsInCents instead of wrapping.
 */
#include "ui/ddx/MoneyText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MoneyText, FormatsCentsWithSeparatorAndUnit)
{
    struct Case {
        const char* name;
        int cents;
        const char* unit;
        const char* text;
    } cases[] = {
        {"Amount", 1634, "EUR", "16,34 EUR"},
        {"Rate", 1900, "%", "19,00 %"},
        {"FewCents", 5, nullptr, "0,05 "},
        {"NegativeFewCents", -5, nullptr, "-0,05 "},
        {"Zero", 0, "EUR", "0,00 EUR"},
        {"EmptyUnit", 100, "", "1,00 "},
        {"Negative", -123456, "EUR", "-1234,56 EUR"},
        {"Largest", INT_MAX, "EUR", "21474836,47 EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cents split into a whole part and two digits: 1634 gives "16,34", and -5 gives "-0,05"
        // with the sign kept although the whole part is 0; a null or empty unit still leaves the
        // space.
        EXPECT_EQ(FormatMoneyText(c.cents, c.unit), CString(c.text));
    }
}

TEST(MoneyText, KeepsTheAmountCharactersAndReadsThousandsDots)
{
    struct Case {
        const char* in;
        const char* kept;
        const char* grouped;
    } cases[] = {
        {"12,50 EUR", "12,50", "12,50"},
        {" - 0,50 \x80", "-0,50", "-0,50"},
        {"+3.5", "+3.5", "+3.5"},
        {"1.234,56", "1.234,56", "1234,56"},
        {"1.234.567,89", "1.234.567,89", "1234567,89"},
        {"1.2,5", "1.2,5", "12,5"},          // a dot before a comma groups
        {"1.234", "1.234", "1234"},          // groups of exactly three digits
        {"-12.345.678", "-12.345.678", "-12345678"},
        {"1234.567", "1234.567", "1234.567"}, // four digits lead: a decimal point
        {"0.500", "0.500", "0.500"},          // a lone 0 leads: a decimal point
        {"1.23", "1.23", "1.23"},
        {"1.2345", "1.2345", "1.2345"},
        {"12,50.", "12,50.", "12,50."},       // a dot after the comma stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Letters, blanks and other bytes are dropped, while digits, signs, dots and commas stay;
        // the grouped text is then built from the kept text.
        CString kept = KeepAmountCharacters(c.in);
        EXPECT_EQ(kept, CString(c.kept));
        EXPECT_EQ(RemoveThousandsDots(kept), CString(c.grouped));
    }
}

TEST(MoneyText, BothReadersOfTypedAmounts)
{
    struct Case {
        const char* name;
        const char* text;
        std::int64_t first;  // DDX_MoneyEdit
        std::int64_t second; // DDX_MoneyEditWithUnit
    } cases[] = {
        {"Whole", "12", 1200, 1200},
        {"OneDecimal", "12,5", 1250, 1250},
        {"WithUnit", "12,50 EUR", 1250, 1250},
        {"CentsOnly", ",5", 50, 50},
        {"NegativeBelowOne", "-0,50", -50, -50},
        {"Negative", "-12,5", -1250, -1250},
        {"OnlyTwoDecimalsCount", "5,123", 512, 512},
        {"Rate", "19,00 %", 1900, 1900},
        {"DecimalPoint", "12.5", 1250, 1250},
        {"DecimalPointTwoDigits", "12.50", 1250, 1250},
        {"SeparatorAtTheEnd", "12,", 1200, 1200},
        {"Empty", "", 0, 0},
        {"Letters", "EUR", 0, 0},
        {"GermanThousands", "1.234,56", 123456, 123456},
        {"GermanThousandsTwice", "1.234.567,89", 123456789, 123456789},
        {"ThousandsWithoutCents", "1.234", 123400, 123400},
        {"DecimalPointAfterZero", "0.500", 50, 50},
        {"Largest", "21474836,47", INT_MAX, INT_MAX},
        {"BeyondTheInt", "50000000", 5000000000LL, 5000000000LL},
        {"JustBeyond", "21474836,48", 2147483648LL, 2147483648LL},
        {"ManyDigitsSaturate", "99999999999999999999999", 100000000000000000LL, 100000000000000000LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both readers agree here: a dot is a decimal point unless it groups thousands, so "12.5"
        // gives 1250 and "1.234" gives 123400, "0.500" gives 50 as only two decimals count, and a
        // 23-digit text stops at 10^17 instead of overflowing.
        EXPECT_EQ(ParseMoneyText(c.text), c.first);
        EXPECT_EQ(ParseMoneyTextWithUnit(c.text), c.second);
    }
}

TEST(MoneyText, AnIntHoldsAtMostIntMaxCentsEitherWay)
{
    // The accepted range is symmetric, -INT_MAX to INT_MAX, so INT_MIN is refused although an int
    // can hold it.
    EXPECT_TRUE(FitsInCents(0));
    EXPECT_TRUE(FitsInCents(INT_MAX));
    EXPECT_TRUE(FitsInCents(-static_cast<std::int64_t>(INT_MAX)));
    EXPECT_FALSE(FitsInCents(static_cast<std::int64_t>(INT_MAX) + 1));
    EXPECT_FALSE(FitsInCents(INT_MIN));
    EXPECT_FALSE(FitsInCents(5000000000LL)); // 50,000,000 whole units
}

} // namespace

#include "records/AmountText.h"

#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

std::vector<int> SampleValues()
{
    std::vector<int> values = {0, 1, 5, 9, 10, 99, 100, 101, 999, 1000, 11900, 123456, -1, -5, -10, -99, -100, -101,
        -123456, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1};
    for (int v = -20000; v <= 20000; v += 37)
        values.push_back(v);
    return values;
}

// The fast form must never drift from the one the lists show.
TEST(AmountTextTest, EqualsFormatAmountForEveryKindOfValue)
{
    const CString previous = GetCurrencySymbol();
    const std::vector<int> values = SampleValues();
    std::string text;
    for (const char* currency : {"EUR", "", "Fr.", "\x80", "a currency text longer than any short string"}) {
        GetCurrencySymbol(currency);
        for (int v : values) {
            FormatAmountTo(text, v, GetDecimalSeparator().str(), currency);
            ASSERT_EQ(text, FormatAmount(v).str()) << v << " " << currency;
        }
    }
    GetCurrencySymbol(previous);
}

// The pattern decides from digits what a search of the formatted text finds;
// it must agree for texts taken from amounts and for random ones, with
// separators and currencies that contain digits, signs and blanks themselves.
TEST(AmountTextTest, PatternAgreesWithASearchOfTheFormattedText)
{
    std::vector<int> values = SampleValues();
    std::mt19937 random(11);
    for (int i = 0; i < 150; ++i)
        values.push_back(static_cast<int>(random()));
    const std::string alphabet = "0123456789-, E.";
    int checks = 0;
    int hits = 0;
    std::string formatted;
    for (const char* separator : {",", "", ".,", "0"}) {
        for (const char* currency : {"EUR", "", "1-0", " ,", "E."}) {
            std::vector<std::string> texts = {"", "-", " ", ",", "0", "00", "-0", "-0,0", "0,05 ", "4711,", "1,2",
                "21474836,48", "-21474836,48 EUR", ",00 EUR", "EUR", "eur"};
            for (int i = 0; i < 120; ++i) {
                // Pieces of a formatted amount, and random texts of its characters.
                FormatAmountTo(formatted, values[random() % values.size()], separator, currency);
                const size_t from = random() % (formatted.size() + 1);
                texts.push_back(formatted.substr(from, random() % 8));
                std::string noise(1 + random() % 5, ' ');
                for (char& c : noise)
                    c = alphabet[random() % alphabet.size()];
                texts.push_back(noise);
            }
            for (const std::string& text : texts) {
                const CAmountTextPattern pattern(text, separator, currency);
                bool any = false;
                for (int v : values) {
                    FormatAmountTo(formatted, v, separator, currency);
                    const bool expected = formatted.find(text) != std::string::npos;
                    any = any || expected;
                    hits += expected ? 1 : 0;
                    ++checks;
                    ASSERT_EQ(pattern.IsFoundIn(v), expected)
                        << '"' << text << "\" in \"" << formatted << "\" (separator \"" << separator << "\")";
                    // The search skips net and VAT of a gross below the smallest magnitude.
                    if (CAmountTextPattern::Magnitude(v) < pattern.GetSmallestMagnitude()) {
                        ASSERT_FALSE(expected) << '"' << text << "\" in \"" << formatted << '"';
                    }
                }
                // Never found means never: the search may skip the amounts then.
                if (pattern.IsNeverFound()) {
                    ASSERT_FALSE(any) << text;
                }
            }
        }
    }
    EXPECT_GT(hits, checks / 20);
    EXPECT_LT(hits, checks / 2);
}

TEST(AmountTextTest, PatternKnowsTextsNoAmountContains)
{
    struct Case {
        const char* text;
        bool never;
    };
    const Case cases[] = {
        {"zimmermann", true}, {"119,00 eur", true}, {"1.5", true}, {"--1", true}, {"123456789012", true},
        {"4711,", false}, {"-5", false}, {" EUR", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAmountTextPattern(c.text, ",", "EUR").IsNeverFound(), c.never) << c.text;
}

} // namespace

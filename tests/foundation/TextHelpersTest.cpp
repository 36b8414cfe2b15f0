/*
 * Tests the free text helpers: conversions among the ANSI code page, UTF-16 and UTF-8, amount and
 * hundredths formatting with a comma separator and a settable currency symbol, reading of trailing
 * numbers, name cleaning and transliteration, decoding of decimal character references,
 * case-insensitive search and case changes. The currency fixture puts the symbol back after each
 * test, because setting it affects every later amount.
 */
#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TextHelpersTest, ConvertsBetweenCodePageWideAndUtf8)
{
    // "Grüße €" in Windows-1252, UTF-16 and UTF-8.
    const CString ansi("Gr\xFC\xDF" "e \x80");
    const CStringW wide = u"Gr\u00FC\u00DFe \u20AC";
    const CString utf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");

    EXPECT_EQ(AnsiToWide(ansi), wide);
    EXPECT_EQ(WideToAnsi(wide), ansi);
    EXPECT_EQ(Utf8ToWide(utf8), wide);
    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(AnsiToUtf8(ansi), utf8);
    EXPECT_EQ(Utf8ToAnsi(utf8), ansi);

    // The in-place form must give the same result as Utf8ToAnsi.
    CString inPlace = utf8;
    Utf8ToAnsiInPlace(inPlace);
    EXPECT_EQ(inPlace, ansi);

    EXPECT_EQ(AnsiToWide(""), u"");
    EXPECT_EQ(Utf8ToAnsi(""), "");
}

TEST(TextHelpersTest, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    // A character with no code-page byte becomes '?', whether the input is wide or UTF-8, and the
    // characters around it are kept.
    EXPECT_EQ(WideToAnsi(u"a\u4E2Db"), "a?b");
    EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD" "b"), "a?b");
}

class CurrencyTest : public ::testing::Test {
protected:
    // GetCurrencySymbol with a text sets the symbol for the whole process, so it is set back to
    // "EUR" after each test.
    void TearDown() override { GetCurrencySymbol("EUR"); }
};

TEST_F(CurrencyTest, FormatsAmounts)
{
    const struct {
        long long cents;
        const char* text;
    } cases[] = {
        {0, "0,00 EUR"},
        {5, "0,05 EUR"},
        {100, "1,00 EUR"},
        {12345, "123,45 EUR"},
        {-5, "-0,05 EUR"},
        {-123, "-1,23 EUR"},
        {INT_MIN, "-21474836,48 EUR"},
        // Totals of many receipts.
        {123456789, "1234567,89 EUR"},
        {static_cast<long long>(INT_MAX) + 1, "21474836,48 EUR"},
        {LLONG_MAX, "92233720368547758,07 EUR"},
        {LLONG_MIN, "-92233720368547758,08 EUR"},
    };
    // The cents go after a comma as two digits, with the sign in front; the most negative int and
    // long long values come out whole, e.g. -2147483648 cents gives "-21474836,48 EUR".
    for (const auto& c : cases)
        EXPECT_EQ(FormatAmount(c.cents), c.text) << c.cents;
}

TEST_F(CurrencyTest, ASetCurrencyEndsEveryLaterAmount)
{
    EXPECT_EQ(GetCurrencySymbol(), "EUR");
    // With a text the symbol is set and returned; with null or no argument the current one is only
    // read.
    EXPECT_EQ(GetCurrencySymbol("CHF"), "CHF");
    EXPECT_EQ(GetCurrencySymbol(nullptr), "CHF");
    EXPECT_EQ(FormatAmount(100), "1,00 CHF");
    // The separator stays a comma whatever the currency.
    EXPECT_EQ(GetDecimalSeparator(), ",");
}

TEST(TextHelpersTest, FormatsHundredths)
{
    // Same layout as amounts but without a currency; a unit, when given, follows after one space,
    // and null means none.
    EXPECT_EQ(FormatHundredths(700), "7,00");
    EXPECT_EQ(FormatHundredths(1900, "%"), "19,00 %");
    EXPECT_EQ(FormatHundredths(-5, "%"), "-0,05 %");
    EXPECT_EQ(FormatHundredths(0, nullptr), "0,00");
}

TEST(TextHelpersTest, ReadsTrailingNumbers)
{
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"Titel 12", 12},
        {"12", 12},
        {"abc", 0},
        {"", 0},
        {"Nr. 7a", 7},
        {"A1 B2", 2},
        {"Stempel-3", 3},
        {"12 34", 12}, // only digits and blanks: the whole text is read
        {"x12345678901", INT_MAX}, // ten digits taken, saturated
    };
    // Reads the last run of digits, skipping trailing non-digits as "Nr. 7a" shows; values too
    // large are clamped to INT_MAX.
    for (const auto& c : cases)
        EXPECT_EQ(GetTrailingNumber(c.text), c.number) << c.text;
}

TEST(TextHelpersTest, MakesSafeNames)
{
    // Parentheses and punctuation such as '.', ';', '/' and '\\' are dropped, spaces, '-' and '_'
    // are kept, and letters outside ASCII come out as plain ASCII letters.
    EXPECT_EQ(MakeSafeName("B\xFCro-PC (2)"), "Buro-PC 2");
    EXPECT_EQ(MakeSafeName("\xC4\xD6\xDC\xE4\xF6\xFC\xDF_\xE9\xE8"), "AOUaous_ee");
    EXPECT_EQ(MakeSafeName("a.b;c/d\\e\xC7"), "abcde");
}

TEST(TextHelpersTest, TransliteratesToAscii)
{
    const struct {
        const char* text;
        const char* ascii;
    } cases[] = {
        {"Stra\xDF" "e \xD6l", "Strasse OEl"},
        {"\xC7" "a va", "\xC7" "a va"},
        {"plain", "plain"},
        {"\xC4\xD6\xDC\xDF\xE4\xF6\xFC\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA\xC8\xC2\xE8\xE2\xD1\xF1",
            "AEOEUEssaeoeueAEIOUaeiouEAeaNn"},
    };
    // Some characters become two letters, as the first case shows; a character the mapping does
    // not handle, as in the second case, is left unchanged.
    for (const auto& c : cases) {
        CString text = c.text;
        TransliterateToAscii(text);
        EXPECT_EQ(text, c.ascii);
    }
}

TEST(TextHelpersTest, DecodesCharacterReferences)
{
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"&#228;", "\xC3\xA4"},
        {"&#8364;", "\xE2\x82\xAC"},
        {"A&#65;B", "AAB"},
        {"&#0065;", "A"},
        {"&#65", "A"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},
        // Not decodable: kept as they are.
        {"&#0;", "&#0;"},
        {"&#55296;", "&#55296;"},
        {"&#57343;", "&#57343;"},
        {"&#1114112;", "&#1114112;"},
        {"&#99999999999999999999;", "&#99999999999999999999;"},
        {"&#x41;", "&#x41;"},
        {"&#;", "&#;"},
        {"&#", "&#"},
        {"&#12a;&#65;", "&#12a;A"},
        {"Tom & Jerry &amp;", "Tom & Jerry &amp;"},
    };
    // Only decimal references are decoded to UTF-8, with leading zeros allowed and a missing ';'
    // accepted at the end of the text. Zero, the surrogate range 55296 to 57343, values above
    // 1114111, hexadecimal and empty or non-numeric references stay as text, and decoding goes on
    // after a rejected one.
    for (const auto& c : cases) {
        CString text = c.text;
        DecodeCharRefsToUtf8(text);
        EXPECT_EQ(text, c.decoded) << c.text;
    }
}

TEST(TextHelpersTest, FindsIgnoringCase)
{
    // The optional third argument is the start position; a negative start or one past the end
    // gives -1, and the case folding also covers letters outside ASCII, as the last case shows.
    EXPECT_EQ(FindNoCase("Hallo Welt", "WELT"), 6);
    EXPECT_EQ(FindNoCase("Hallo Welt", "welt", 6), 6);
    EXPECT_EQ(FindNoCase("Hallo Welt", "welt", 7), -1);
    EXPECT_EQ(FindNoCase("Hallo Welt", "x"), -1);
    EXPECT_EQ(FindNoCase("Hallo", "h", -1), -1);
    EXPECT_EQ(FindNoCase("Hallo", "", 6), -1);
    EXPECT_EQ(FindNoCase("\xC4pfel", "\xE4P"), 0);
}

TEST(TextHelpersTest, ChangesCaseOfUmlauts)
{
    CString text = "\xC4\xD6\xDC" "Abc\xDF";
    // Both calls also change letters outside ASCII; the final byte has no case pair here and stays
    // the same.
    MakeLowerText(text);
    EXPECT_EQ(text, "\xE4\xF6\xFC" "abc\xDF");
    MakeUpperText(text);
    EXPECT_EQ(text, "\xC4\xD6\xDC" "ABC\xDF");
}

TEST(TextHelpersTest, MakesLinkMarkup)
{
    EXPECT_EQ(MakeLinkMarkup("Hilfe"), "<link>Hilfe</link>");
}

} // namespace

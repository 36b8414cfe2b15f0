/*
 * Tests the VAT conversions between gross and net amounts in cents, with rates in hundredths of a
 * percent (1900 is 19 %), and the spelling of numbers and of whole currency units in words per
 * language. The fixture switches the global language and, for languages 2, 3 and 4, loads the
 * language file found beside the test data into the global language table; TearDown empties that
 * table and goes back to language 0 so later tests see the default. As the cases show, languages
 * 0, 1 and 6 spell German words, 2 English, 3 French and 4 Spanish, and the words are compared as
 * UTF-8.
 */
#include "records/Amounts.h"

#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {

// The file lies two folder levels above TEST_DATA_DIR, in its lang folder.
std::string GermanLanguageFile()
{
    return (std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path() / "lang" / "lang_tolvane4_de.ini")
        .string();
}

class AmountsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        GetLanguageTable().RemoveAll();
        SetLanguage(0);
    }

    // Switches the language and loads its file when it has one.
    void UseLanguage(int language)
    {
        // Cases of one language in a row load the file once; m_loaded starts at -1, so the first
        // call always sets the language, and each test gets a fresh fixture.
        if (language == m_loaded)
            return;
        SetLanguage(language);
        // The table is emptied before loading, so a language without a file of its own never keeps
        // the words of the one before.
        GetLanguageTable().RemoveAll();
        if (language == 2 || language == 3 || language == 4) {
            ASSERT_TRUE(GetLanguageTable().LoadFile(GermanLanguageFile().c_str()));
        }
        m_loaded = language;
    }

private:
    int m_loaded = -1;
};

// The expected words are UTF-8 literals with umlauts and accents, so the result is converted
// before comparing.
std::string Utf8(const CString& text)
{
    return AnsiToUtf8(text).str();
}

// The net is gross x 10000 / (10000 + rate), rounded half away from zero: 1000 at 1900 gives
// 840.336, so 840; 1 at 10000 gives 0.5, so 1, and -1 gives -1. A rate of -5000 halves the
// divisor, doubling 100 to 200; at -10000 the divisor is zero and the gross comes back unchanged.
// Where the result leaves the int range, as INT_MAX at -9999, the expected value is the int limit
// of the same sign.
TEST_F(AmountsTest, NetFromGrossRoundsHalfAwayFromZero)
{
    struct Case {
        int gross;
        int rate;
        int net;
    };
    const Case cases[] = {
        {1190, 1900, 1000},
        {1000, 1900, 840}, // 840.336...
        {-1190, 1900, -1000},
        {-1000, 1900, -840},
        {1196, 1960, 1000}, // 19.6 %, not 19 %
        {-1196, 1960, -1000},
        {1000, 1960, 836},
        {1, 10000, 1}, // 0.5
        {-1, 10000, -1},
        {3, 10000, 2}, // 1.5
        {0, 1900, 0},
        {1000, 0, 1000},
        {100, -5000, 200},
        // -100 %: nothing to divide by, the gross stands.
        {1000, -10000, 1000},
        {-500, -10000, -500},
        {INT_MAX, -9999, INT_MAX},
        {INT_MIN, -9999, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gross) + " at " + std::to_string(c.rate));
        EXPECT_EQ(NetFromGross(c.gross, c.rate), c.net);
    }
    // The VAT is what the net leaves of the gross.
    EXPECT_EQ(1190 - NetFromGross(1190, 1900), 190);
    EXPECT_EQ(1000 - NetFromGross(1000, 1900), 160);
}

// The gross is net x (10000 + rate) / 10000, rounded half away from zero: 840 at 1900 gives 999.6,
// so 1000; 50 gives 59.5, so 60, and -50 gives -60. At -10000 the gross is 0, and results beyond
// int are expected at the int limit of the same sign.
TEST_F(AmountsTest, GrossFromNetRoundsHalfAwayFromZero)
{
    struct Case {
        int net;
        int rate;
        int gross;
    };
    const Case cases[] = {
        {1000, 1900, 1190},
        {840, 1900, 1000}, // 999.6
        {50, 1900, 60},    // 59.5
        {-50, 1900, -60},
        {1000, 1960, 1196}, // 19.6 %, not 19 %
        {-1000, 1960, -1196},
        {1, 10000, 2},
        {0, 1900, 0},
        {1234, 0, 1234},
        {1000, -10000, 0},
        {INT_MAX, 1900, INT_MAX},
        {INT_MIN, 1900, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.net) + " at " + std::to_string(c.rate));
        EXPECT_EQ(GrossFromNet(c.net, c.rate), c.gross);
    }
}

// Shared by both word tests: for AmountInWords the number is an amount in cents, for NumberInWords
// it is the plain number to spell.
struct WordsCase {
    int language;
    int cents;
    const char* words;
};

// Only the whole units of the cents are spelled and the cents dropped: 1650 gives sixteen, 1234567
// gives 12345, INT_MAX gives 21474836. An amount below one unit, zero or negative gives "/".
// Thousands and millions join their parts without blanks in German, with blanks in English and
// Spanish, with hyphens in French, and the cases check plural and shortened forms such as
// millionen, millions, veintiún and un millón.
TEST_F(AmountsTest, AmountInWordsPerLanguage)
{
    const WordsCase cases[] = {
        // No whole unit.
        {0, 99, "/"},
        {2, 99, "/"},
        {3, 99, "/"},
        {4, 99, "/"},
        {0, 0, "/"},
        {0, -150000, "/"},
        {4, INT_MIN, "/"},

        {0, 100, "eins"},
        {0, 1650, "sechzehn"},
        {0, 2100, "einundzwanzig"},
        {0, 3000, "dreissig"},
        {0, 10100, "einhunderteins"},
        {0, 12100, "einhunderteinundzwanzig"},
        {0, 17000, "einhundertsiebzig"},
        {0, 99999, "neunhundertneunundneunzig"},
        {0, 100000, "eintausend"},
        {0, 100100, "eintausendeins"},
        {0, 200000, "zweitausend"},
        {0, 2100000, "einundzwanzigtausend"},
        {0, 10100000, "einhunderteintausend"},
        {0, 90100000, "neunhunderteintausend"},
        {0, 10100100, "einhunderteintausendeins"},
        {0, 1234567, "zwölftausenddreihundertfünfundvierzig"},
        {0, 100000000, "einemillion"},
        {0, 100100000, "einemillioneintausend"},
        {0, 200000100, "zweimillioneneins"},
        {0, INT_MAX, "einundzwanzigmillionenvierhundertvierundsiebzigtausendachthundertsechsunddreissig"},
        // Dutch and Polish write German.
        {1, 10100000, "einhunderteintausend"},
        {6, 100000, "eintausend"},

        {2, 100, "one"},
        {2, 3000, "thirty"},
        {2, 2100, "twenty-one"},
        {2, 10000, "one hundred"},
        {2, 10100, "one hundred one"},
        {2, 12100, "one hundred twenty-one"},
        {2, 100000, "one thousand"},
        {2, 100100, "one thousand one"},
        {2, 10000000, "one hundred thousand"},
        {2, 10100000, "one hundred one thousand"},
        {2, 1234567, "twelve thousand three hundred forty-five"},
        {2, 100000000, "one million"},
        {2, 100100000, "one million one thousand"},
        {2, 200000100, "two million one"},
        {2, INT_MAX, "twenty-one million four hundred seventy-four thousand eight hundred thirty-six"},

        {3, 100, "un"},
        {3, 2100, "vingt-et-un"},
        {3, 6100, "soixante-et-un"},
        {3, 7000, "soixante-dix"},
        {3, 7100, "soixante-et-onze"},
        {3, 7200, "soixante-douze"},
        {3, 8100, "quatre-vingt-un"},
        {3, 9100, "quatre-vingt-onze"},
        {3, 9900, "quatre-vingt-dix-neuf"},
        {3, 10000, "cent"},
        {3, 10100, "cent-un"},
        {3, 17100, "cent-soixante-et-onze"},
        {3, 20100, "deux-cent-un"},
        {3, 100000, "mille"},
        {3, 100100, "mille-un"},
        {3, 200000, "deux-mille"},
        {3, 2100000, "vingt-et-un-mille"},
        {3, 8000000, "quatre-vingt-mille"},
        {3, 10100000, "cent-un-mille"},
        {3, 100000000, "un-million"},
        {3, 100100000, "un-million-mille"},
        {3, 200000100, "deux-millions-un"},
        {3, INT_MAX, "vingt-et-un-millions-quatre-cent-soixante-quatorze-mille-huit-cent-trente-six"},

        {4, 100, "uno"},
        {4, 1600, "dieciséis"},
        {4, 2100, "veintiuno"},
        {4, 2200, "veintidós"},
        {4, 3000, "treinta"},
        {4, 3100, "treinta y uno"},
        {4, 10000, "cien"},
        {4, 10100, "ciento uno"},
        {4, 12100, "ciento veintiuno"},
        {4, 20000, "doscientos"},
        {4, 100000, "mil"},
        {4, 100100, "mil uno"},
        {4, 1100000, "once mil"},
        {4, 2100000, "veintiún mil"},
        {4, 3100000, "treinta y un mil"},
        {4, 10000000, "cien mil"},
        {4, 10100000, "ciento un mil"},
        {4, 12100000, "ciento veintiún mil"},
        {4, 50100000, "quinientos un mil"},
        {4, 100000000, "un millón"},
        {4, 100100000, "un millón mil"},
        {4, 200000100, "dos millones uno"},
        {4, 2100000000, "veintiún millones"},
        {4, INT_MAX, "veintiún millones cuatrocientos setenta y cuatro mil ochocientos treinta y seis"},
    };
    // The cases are grouped by language, so the file is loaded once per group.
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + ": " + std::to_string(c.cents));
        UseLanguage(c.language);
        EXPECT_EQ(Utf8(AmountInWords(c.cents)), c.words);
    }
}

// NumberInWords spells only 1 to 999; zero, negative numbers and 1000 or more give an empty text
// in every language.
TEST_F(AmountsTest, NumberInWordsOutsideItsRangeIsEmpty)
{
    const WordsCase cases[] = {
        {0, 0, ""},   {2, 0, ""},   {3, 0, ""},   {4, 0, ""},
        {0, -1, ""},  {4, -21, ""}, {0, 1000, ""}, {3, INT_MAX, ""},
        {0, 999, "neunhundertneunundneunzig"},
        {4, 999, "novecientos noventa y nueve"},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + ": " + std::to_string(c.cents));
        UseLanguage(c.language);
        EXPECT_EQ(Utf8(NumberInWords(c.cents)), c.words);
    }
}

} // namespace

#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePageTest, Windows1252RoundTripsThroughUnicode)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(CodePage::Utf16ToAnsi(CodePage::AnsiToUtf16(all)), all);
    EXPECT_EQ(CodePage::Utf8ToAnsi(CodePage::AnsiToUtf8(all)), all);
}

TEST(CodePageTest, TheC1RangeIsNotLatin1)
{
    struct Case {
        unsigned char ansi;
        const char* utf8;
    } cases[] = {
        {0x80, "\xE2\x82\xAC"}, // euro sign
        {0x84, "\xE2\x80\x9E"}, // low double quote
        {0x9F, "\xC5\xB8"},     // Y with diaeresis
        {0xE4, "\xC3\xA4"},     // a umlaut
        {0xDF, "\xC3\x9F"},     // sharp s
    };
    for (const Case& c : cases) {
        std::string a(1, static_cast<char>(c.ansi));
        EXPECT_EQ(CodePage::AnsiToUtf8(a), c.utf8) << int(c.ansi);
        EXPECT_EQ(CodePage::Utf8ToAnsi(c.utf8), a) << int(c.ansi);
    }
}

TEST(CodePageTest, MissingAndMalformedCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(CodePage::Utf8ToAnsi("\xE2\x82\xBD"), "?");           // rouble sign, not in 1252
    EXPECT_EQ(CodePage::Utf8ToAnsi("\xF0\x9F\x98\x80"), "?");       // outside the BMP
    EXPECT_EQ(CodePage::Utf8ToAnsi("a\xC3"), "a?");                 // truncated sequence
    EXPECT_EQ(CodePage::Utf8ToAnsi("\xC0\xAF"), "??");              // overlong form
    EXPECT_EQ(CodePage::Utf8ToAnsi("\xED\xA0\x80"), "???");         // encoded surrogate
    EXPECT_EQ(CodePage::Utf16ToAnsi(std::u16string(1, char16_t(0xD800))), "?");
    std::u16string pair = {char16_t(0xD83D), char16_t(0xDE00)};
    EXPECT_EQ(CodePage::Utf16ToUtf8(pair), "\xF0\x9F\x98\x80");
    EXPECT_EQ(CodePage::Utf8ToUtf16("\xF0\x9F\x98\x80"), pair);
}

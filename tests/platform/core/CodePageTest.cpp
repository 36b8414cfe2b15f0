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

// Names from the system in 1252 text: what 1252 holds stays its byte, the rest
// is escaped, and the way back gives the very bytes.
TEST(CodePageTest, NativeBytesSurviveTheRoundTripThrough1252Text)
{
    struct Case {
        const char* name;
        std::string native;
        std::string ansi; // empty: only the round trip is checked
    } cases[] = {
        {"ascii", "/home/anna/Belege", "/home/anna/Belege"},
        {"1252 letters and the euro", "/home/J\xC3\xBCrgen/\xE2\x82\xAC", "/home/J\xFCrgen/\x80"},
        {"Polish", "/home/\xC5\x82ukasz/Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", ""},
        {"Cyrillic", "/home/\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", ""},
        {"Japanese", "/base/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", ""},
        {"Chinese", "/tmp/\xE6\x9D\x8E", "/tmp/\x90\xA6\x81\xBD\x81\xAE"},
        {"emoji", "/tmp/\xF0\x9F\x98\x80.pdf", ""},
        {"not UTF-8: Latin-1 byte", "/tmp/B\xFCro", "/tmp/B\x90\xBC" "ro"},
        {"not UTF-8: cut sequence at the end", "/tmp/a\xE6\x9D", ""},
        {"not UTF-8: overlong slash", "/tmp/\xC0\xAF", ""},
        {"not UTF-8: encoded surrogate", "/tmp/\xED\xA0\x80", ""},
        {"not UTF-8: every high byte alone", "", ""},
        {"the undefined controls alone stay single bytes", "\xC2\x81x\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
         "\x81x\x8D\x8F\x90\x9D"},
        {"an undefined control before a payload byte is escaped", "\xC2\x81\xC2\xA5", ""},
        {"text that looks like an escape", "\xC2\x8F\xC2\xBD", ""},
        {"a payload byte after an escape", "\xE6\x9D\x8E\xC2\xA5", "\x90\xA6\x81\xBD\x81\xAE\xA5"},
    };
    for (int b = 0x80; b < 0x100; ++b)
        cases[11].native += static_cast<char>(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ansi = CodePage::NativeToAnsi(c.native);
        if (!c.ansi.empty()) {
            EXPECT_EQ(ansi, c.ansi);
        }
        EXPECT_EQ(ansi.find('?'), std::string::npos);
        EXPECT_EQ(CodePage::AnsiToNative(ansi), c.native);
        // Shown, and wide for the wide interfaces: the characters, and the same bytes again.
        EXPECT_EQ(CodePage::Utf16ToNative(CodePage::AnsiToShownUtf16(ansi)), c.native);
        EXPECT_EQ(CodePage::ShownUtf16ToAnsi(CodePage::AnsiToShownUtf16(ansi)), ansi);
    }
    // Valid UTF-8 is shown as its characters.
    EXPECT_EQ(CodePage::AnsiToShownUtf16(CodePage::NativeToAnsi("\xC5\x82\xF0\x9F\x98\x80")),
              (std::u16string{char16_t(0x142), char16_t(0xD83D), char16_t(0xDE00)}));
    // Names that differ only where 1252 has no character stay different.
    EXPECT_NE(CodePage::NativeToAnsi("\xE6\x9D\x8E"), CodePage::NativeToAnsi("\xE7\x8E\x8B"));
}

// Program text keeps its meaning: plain 1252 text (all bytes, the undefined ones
// included) goes to the system as before and comes back unchanged.
TEST(CodePageTest, ProgramTextIsUnchangedByTheEscape)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(CodePage::AnsiToNative(all), CodePage::AnsiToUtf8(all));
    EXPECT_EQ(CodePage::NativeToAnsi(CodePage::AnsiToNative(all)), all);
    EXPECT_EQ(CodePage::AnsiToShownUtf16(all), CodePage::AnsiToUtf16(all));
    EXPECT_EQ(CodePage::ShownUtf16ToAnsi(CodePage::AnsiToUtf16(all)), all);
    // A lone lead byte at the end is a character of its own.
    EXPECT_EQ(CodePage::AnsiToNative("a\x81"), "a\xC2\x81");
}

/*
 * Checks EncodeAscii85 two ways: against fixed encodings, and by decoding its output with a local
 * reader for every input length from 0 to 69. The reader follows the ASCII85Decode rules, so a
 * round trip shows that a PDF reader gets the same bytes back.
 */
#include "print/Ascii85.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// Decodes as the ASCII85Decode filter does, to check the encoder against the reader's view.
bool Decode(const std::string& text, std::string& out)
{
    out.clear();
    // Every encoding must end with the "~>" marker; the loop below stops two characters short of
    // the end, so the marker itself is never decoded.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "~>") != 0)
        return false;
    uint64_t group = 0;
    int count = 0;
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const char c = text[i];
        // A 'z' counts as four zero bytes only at the start of a group; inside a group it fails
        // the range check below, since 'z' lies past 'u'.
        if (c == 'z' && count == 0) {
            out.append(4, '\0');
            continue;
        }
        if (c < '!' || c > 'u')
            return false;
        group = group * 85 + static_cast<uint64_t>(c - '!');
        if (++count == 5) {
            if (group > 0xFFFFFFFFu)
                return false;
            for (int s = 24; s >= 0; s -= 8)
                out += static_cast<char>((group >> s) & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // A final group of one character carries no byte. A longer one is padded with 'u' (84) up to
    // five digits, and only count minus one bytes are kept, so two characters give one byte and
    // four give three.
    if (count == 1)
        return false;
    if (count > 0) {
        for (int k = count; k < 5; ++k)
            group = group * 85 + 84;
        for (int b = 0; b < count - 1; ++b)
            out += static_cast<char>((group >> (24 - 8 * b)) & 0xFF);
    }
    return true;
}

struct Case {
    std::string data;
    const char* encoded;
};

TEST(Ascii85Test, EncodesKnownGroups)
{
    const Case cases[] = {
        {std::string(), "~>"},
        {std::string(1, '\0'), "!!~>"},
        {std::string(4, '\0'), "z~>"},
        // Only a full group of zeros folds into "z".
        {std::string(3, '\0'), "!!!!~>"},
        {std::string(5, '\0'), "z!!~>"},
        {"Man ", "9jqo^~>"},
        {"Man", "9jqo~>"},
        {"\xff\xff\xff\xff", "s8W-!~>"},
        {"\xff", "rr~>"},
        {"sure.", "F*2M7/c~>"},
        {"Hello, world", "87cURD_*#TDfTZ)~>"},
    };
    for (const Case& c : cases) {
        // Starting from text shows that the encoder replaces what the string held instead of
        // appending to it.
        std::string out = "left over";
        EncodeAscii85(out, c.data.data(), c.data.size());
        EXPECT_EQ(out, c.encoded) << ::testing::PrintToString(c.data);
    }
}

TEST(Ascii85Test, ReaderGetsEveryLengthBack)
{
    std::mt19937 random(85);
    for (size_t length = 0; length < 70; ++length) {
        std::string data(length, '\0');
        // The fixed seed gives the same data on every run. About a third of the bytes are zero, so
        // runs of zeros, and with them the 'z' form, occur.
        for (char& ch : data)
            ch = static_cast<char>(random() % 3 == 0 ? 0 : random());
        std::string encoded;
        EncodeAscii85(encoded, data.data(), data.size());
        EXPECT_LE(encoded.size(), Ascii85EncodedSizeBound(length));
        EXPECT_EQ(encoded.find_first_of("\r\n "), std::string::npos);
        std::string decoded;
        ASSERT_TRUE(Decode(encoded, decoded)) << encoded;
        EXPECT_EQ(decoded, data) << "length " << length;
    }
}

} // namespace

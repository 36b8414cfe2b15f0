/*
 * Tests CTokenizer, which splits a text at every occurrence of a separator string and keeps empty
 * tokens. Split can be called again to replace the tokens, and reads outside the range give an
 * empty string.
 */
#include "foundation/Tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SplitCase {
    const char* text;
    const char* separator;
    std::vector<const char*> tokens;
};

TEST(TokenizerTest, SplitsIntoTokens)
{
    // n separators give n+1 tokens, so an empty text is one empty token; an empty separator leaves
    // the text whole, and matching is case-sensitive, as "aXbxc" shows.
    const SplitCase cases[] = {
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b", ""}},
        {";a", ";", {"", "a"}},
        {"", ";", {""}},
        {"abc", ";", {"abc"}},
        {"abc", "", {"abc"}},
        {"a||b|c", "||", {"a", "b|c"}},
        {"aXbxc", "x", {"aXb", "c"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        CTokenizer tokens(c.text, c.separator);
        ASSERT_EQ(tokens.GetCount(), static_cast<int>(c.tokens.size()));
        for (size_t i = 0; i < c.tokens.size(); ++i)
            EXPECT_EQ(tokens.GetAt(static_cast<int>(i)), c.tokens[i]);
    }
}

TEST(TokenizerTest, OutOfRangeTokensAreEmptyAndSplitReplaces)
{
    CTokenizer tokens("a;b;c", ";");
    EXPECT_EQ(tokens.GetAt(3), "");
    EXPECT_EQ(tokens.GetToken(-1), "");
    EXPECT_EQ(tokens.GetToken(2), "c");

    // Split returns the new count; the old tokens are gone, so index 1 is now empty.
    EXPECT_EQ(tokens.Split("x", ";"), 1);
    EXPECT_EQ(tokens.GetAt(0), "x");
    EXPECT_EQ(tokens.GetAt(1), "");
}

} // namespace

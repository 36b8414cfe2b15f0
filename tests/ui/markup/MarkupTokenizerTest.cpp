/*
 * Checks the two markup tokenizers against tables of texts and the "token|id" items they yield,
 * and the lookup of a tag's text by its id. Tokens drives a tokenizer over a shrinking string and
 * joins each token with its id, so each tokenizer is compared against one case table. Per the
 * cases, the text control's tokenizer knows ids up to 34, while the help panel's stops at 16 and
 * treats later tags as words.
 */
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/markup/MarkupTokenizer.h"
#include "ui/markup/NewHelpCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tokens of a text as "token|id" items.
template <class Next>
std::vector<std::string> Tokens(const char* text, Next next)
{
    std::vector<std::string> out;
    CString rest = text;
    CString token;
    int id = -1;
    // The guard ends the loop after 100 tokens, so a tokenizer that never consumes its text cannot
    // hang the test; every case here yields far fewer.
    for (int guard = 0; guard < 100 && next(rest, token, id); ++guard)
        out.push_back(std::string(token.GetString()) + "|" + std::to_string(id));
    // Each call must remove from rest what it hands back, so once the last token is out nothing
    // may be left.
    EXPECT_TRUE(rest.IsEmpty());
    EXPECT_TRUE(token.IsEmpty()); // the last call answers 0 with no token
    return out;
}

struct TokenCase {
    const char* name;
    const char* text;
    std::vector<std::string> tokens;
};

TEST(MarkupTokenizer, MarkupTextControlKnowsAllTags)
{
    // Id 0 marks a word. Per these cases, a tag the table does not know keeps its text but loses
    // its closing bracket, case matters, a tag cut by a blank falls apart into words, and an
    // unclosed known tag at the very end still gets its id.
    const TokenCase cases[] = {
        {"Empty", "", {}},
        {"WordsKeepTheirBlank", "Ein Wort", {"Ein |0", "Wort|0"}},
        {"EveryBlankIsAToken", "a  b", {"a |0", " |0", "b|0"}},
        {"LeadingBlank", " a", {" |0", "a|0"}},
        {"TagsBetweenWords", "<b>fett</b> normal", {"<b>|1", "fett|0", "</b>|2", " |0", "normal|0"}},
        {"WordEndsAtTag", "vor<br>nach", {"vor|0", "<br>|9", "nach|0"}},
        {"Link", "<link>hier</link>", {"<link>|5", "hier|0", "</link>|6"}},
        {"HeadingAndBig", "<h1>K</h1><big>", {"<h1>|15", "K|0", "</h1>|16", "<big>|7"}},
        {"LaterTags", "<green><iwhite><right><grayline><itablet>",
         {"<green>|17", "<iwhite>|23", "<right>|24", "<grayline>|25", "<itablet>|28"}},
        {"LastTags", "<gray></gray><mark></mark><tab><br.5>",
         {"<gray>|29", "</gray>|30", "<mark>|31", "</mark>|32", "<tab>|33", "<br.5>|34"}},
        {"UnknownTagLosesItsBracket", "<foo>x", {"<foo|0", "x|0"}},
        {"CaseMatters", "<B>", {"<B|0"}},
        {"EmptyTag", "<>", {"<|0"}},
        {"TagEndedByABlankIsAWord", "<a b>", {"<a|0", " |0", "b>|0"}},
        {"UnclosedTagAtTheEnd", "<b", {"<b>|1"}},
        {"LoneOpening", "x<", {"x|0", "<|0"}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // NextToken is passed without an object and called as next(rest, token, id), so it has to
        // be callable as a plain function.
        EXPECT_EQ(Tokens(c.text, CHtmlTextCtrl::NextToken), c.tokens);
    }
}

TEST(MarkupTokenizer, HelpPanelKnowsOnlyTheFirstSixteen)
{
    const TokenCase cases[] = {
        {"SameIds", "<b><red></red><h1></h1>", {"<b>|1", "<red>|13", "</red>|14", "<h1>|15", "</h1>|16"}},
        {"LaterTagsAreWords", "<green>gr\xFCn", {"<green|0", "gr\xFCn|0"}},
        {"HalfBreakIsAWord", "<br.5>", {"<br.5|0"}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokens(c.text, CNewHelpCtrl::NextToken), c.tokens);
    }
}

TEST(MarkupTokenizer, TagNamesByIdAndNothingOutside)
{
    EXPECT_STREQ(GetMarkupTagName(1), "<b>");
    EXPECT_STREQ(GetMarkupTagName(16), "</h1>");
    EXPECT_STREQ(GetMarkupTagName(34), "<br.5>");
    // Ids outside 1 to 34, including 0 and negatives, give an empty string rather than a tag.
    EXPECT_STREQ(GetMarkupTagName(0), "");
    EXPECT_STREQ(GetMarkupTagName(35), "");
    EXPECT_STREQ(GetMarkupTagName(-1), "");
}

} // namespace

/*
 * Tests CIdTextList, which pairs ids with texts: sorting by a text that folds umlauts onto plain
 * letters, and lookups by id or position that return empty text or id 0 outside the list.
 */
#include "foundation/IdTextList.h"

#include <gtest/gtest.h>

namespace {

TEST(IdTextListTest, SortsByFoldedTextWithIdsFollowing)
{
    CIdTextList list;
    EXPECT_EQ(list.Add(1, "Birne"), 1);
    list.Add(2, "\xC4pfel");
    list.Add(3, "Apfel");
    // "Äpfel" and "Apfel" fold to the same key, so they keep the order they were added in.
    list.SortByText();

    const struct {
        int id;
        const char* text;
    } expected[] = {{2, "\xC4pfel"}, {3, "Apfel"}, {1, "Birne"}};
    ASSERT_EQ(list.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetIdAt(i), expected[i].id) << i;
        EXPECT_EQ(list.GetTextAt(i), expected[i].text) << i;
    }
}

TEST(IdTextListTest, ReadsOutsideTheListAreEmpty)
{
    CIdTextList list;
    list.Add(7, "erster");
    list.Add(7, "zweiter");
    list.SortByText();
    // With a repeated id, GetText returns the first entry's text.
    EXPECT_EQ(list.GetText(7), "erster");
    EXPECT_EQ(list.GetText(8), "");
    // A position before or past the end gives empty text, and its id is 0.
    EXPECT_EQ(list.GetTextAt(-1), "");
    EXPECT_EQ(list.GetTextAt(2), "");
    EXPECT_EQ(list.GetIdAt(2), 0);

    CIdTextList single;
    single.Add(5, "x");
    single.SortByText();
    EXPECT_EQ(single.GetIdAt(0), 5);
}

} // namespace

/*
 * Tests SortStringIndexes, which returns an array of indexes into a CStringArray ordered so the
 * strings ascend by unsigned byte value, or null for fewer than two strings. Fixed cases pin the
 * order of ties and the byte comparison. Random arrays of several sizes and alphabets, and an
 * array of equal empty strings, are checked only for being a sorted permutation.
 */
#include "foundation/StringIndexSort.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

CStringArray MakeArray(const std::vector<const char*>& texts)
{
    CStringArray array;
    for (const char* text : texts)
        array.Add(text);
    return array;
}

// Every index once, and the strings in ascending byte order.
void ExpectSortedPermutation(const CStringArray& strings, const int* order)
{
    ASSERT_NE(order, nullptr);
    const int n = static_cast<int>(strings.GetSize());
    // With n indexes all in range and none seen twice, every index appears exactly once.
    std::vector<bool> seen(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        ASSERT_GE(order[i], 0);
        ASSERT_LT(order[i], n);
        ASSERT_FALSE(seen[static_cast<size_t>(order[i])]) << "index twice: " << order[i];
        seen[static_cast<size_t>(order[i])] = true;
        if (i > 0) {
            // Neighbours must not descend; equal strings may come in any order here.
            ASSERT_LE(strings.ElementAt(order[i - 1]).str(), strings.ElementAt(order[i]).str()) << "at " << i;
        }
    }
}

TEST(StringIndexSortTest, FewerThanTwoStringsGiveNoArray)
{
    EXPECT_EQ(SortStringIndexes(CStringArray()), nullptr);
    EXPECT_EQ(SortStringIndexes(MakeArray({"a"})), nullptr);
}

TEST(StringIndexSortTest, EqualStringsComeOutLaterIndexFirst)
{
    const auto order = SortStringIndexes(MakeArray({"b", "a", "a", "c", "a"}));
    ASSERT_NE(order, nullptr);
    // The three "a" strings at indexes 1, 2 and 4 come out as 4, 2, 1, followed by "b" at 0 and
    // "c" at 3.
    const int expected[] = {4, 2, 1, 0, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(order[i], expected[i]) << i;
}

TEST(StringIndexSortTest, ComparesUnsignedBytesWithPrefixesFirst)
{
    const CStringArray strings = MakeArray({"abc", "\xE4pfel", "Zebra", "ab", "", "a"});
    const auto order = SortStringIndexes(strings);
    ASSERT_NE(order, nullptr);
    // The empty string first, then "Zebra" because uppercase bytes are lower than lowercase, then
    // "a", "ab", "abc" with each prefix before its extension, and the string starting with a byte
    // above 0x7F last because bytes are compared unsigned.
    const int expected[] = {4, 2, 5, 3, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(order[i], expected[i]) << i;
}

// Small and large arrays (with and without the pre-partition), of mostly
// letters and of mostly digits, all come out in byte order.
TEST(StringIndexSortTest, SortsArraysOfEverySize)
{
    const struct {
        int count;
        const char* alphabet;
    } cases[] = {
        {2, "ab"},
        {99, "abcXYZ"},
        {100, "aAzZmMnNgGtT"},
        {150, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {150, "0123456789"},
        {1000, "0123456789 x"},
        {1000, "NGT5\xE4"},
    };
    // A fixed seed, so every run sorts the same arrays.
    std::mt19937 random(42);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.alphabet);
        const std::string alphabet = c.alphabet;
        CStringArray strings;
        for (int i = 0; i < c.count; ++i) {
            std::string s;
            // Lengths 0 to 5 from small alphabets, so empty strings and duplicates are common.
            const size_t length = random() % 6;
            for (size_t k = 0; k < length; ++k)
                s += alphabet[random() % alphabet.size()];
            strings.Add(CString(s));
        }
        const auto order = SortStringIndexes(strings);
        ExpectSortedPermutation(strings, order.get());
    }
}

TEST(StringIndexSortTest, HundredEmptyStringsGiveAPermutation)
{
    CStringArray strings;
    for (int i = 0; i < 100; ++i)
        strings.Add("");
    // With only equal strings any order is sorted, but every index must still appear once.
    const auto order = SortStringIndexes(strings);
    ExpectSortedPermutation(strings, order.get());
}

} // namespace

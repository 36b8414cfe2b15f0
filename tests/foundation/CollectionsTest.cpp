/*
 * Tests the collection helpers and container classes: index searches, maximum, deletion of owned
 * pointers, and reads outside the range. It also tests key-value accumulation, rectangle hit
 * testing and copying, and string lists that keep copies. Ownership is seen through `Counted`,
 * which counts its own destructions in a counter owned by the test.
 */
#include "foundation/Collections.h"
#include "foundation/KeyValueMap.h"
#include "foundation/RectList.h"
#include "foundation/StringPtrList.h"
#include "foundation/ZalArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts its destructions, to see which elements an owner deleted.
struct Counted {
    // Holds a reference to the test's counter, so the counter must outlive every `Counted` made
    // from it.
    explicit Counted(int& deaths) : m_deaths(deaths) {}
    ~Counted() { ++m_deaths; }
    int& m_deaths;
};

TEST(CollectionsTest, FindsIndexes)
{
    CUIntArray values;
    for (UINT v : {5u, 7u, 5u})
        values.Add(v);
    // The first match wins: 5 sits at 0 and 2, and 0 is returned. A value not present gives -1.
    EXPECT_EQ(FindUIntIndex(values, 5), 0);
    EXPECT_EQ(FindUIntIndex(values, 7), 1);
    EXPECT_EQ(FindUIntIndex(values, 9), -1);

    CStringArray strings;
    // Searching an empty array gives -1. The search is case-sensitive, so "apfel" matches index 1,
    // not the "Apfel" at 0, and "APFEL" matches nothing.
    EXPECT_EQ(FindStringIndex(strings, ""), -1);
    strings.Add("Apfel");
    strings.Add("apfel");
    EXPECT_EQ(FindStringIndex(strings, "apfel"), 1);
    EXPECT_EQ(FindStringIndex(strings, "APFEL"), -1);
}

TEST(CollectionsTest, MaxElementComparesUnsigned)
{
    CDWordArray values;
    // An empty array gives 0. 4294967295 must beat 7, which holds only if the comparison is
    // unsigned, since as a signed value it would be -1.
    EXPECT_EQ(GetMaxElement(values), 0u);
    values.Add(1);
    values.Add(4294967295u);
    values.Add(7);
    EXPECT_EQ(GetMaxElement(values), 4294967295u);
}

TEST(CollectionsTest, DeletesPointerItemsAndReadsVectorsSafely)
{
    int deaths = 0;
    CPtrArray items;
    items.Add(new Counted(deaths));
    items.Add(nullptr);
    items.Add(new Counted(deaths));
    // Only the two non-null items are deleted, so deaths is 2 out of three entries, and the array
    // is emptied as well.
    DeletePtrArrayItems<Counted>(items);
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(items.IsEmpty());

    int a = 1, b = 2;
    const std::vector<int*> vector = {&a, &b};
    EXPECT_EQ(GetVectorItem(vector, 1), &b);
    // Indexes past either end give nullptr rather than reading outside the vector.
    EXPECT_EQ(GetVectorItem(vector, 2), nullptr);
    EXPECT_EQ(GetVectorItem(vector, -1), nullptr);
}

TEST(CollectionsTest, ClearEmptiesThroughTheVirtualSlot)
{
    CDateArray dates;
    dates.AddDate(CDateValue(5, 3, 2024));
    // Dates are stored as the number yyyymmdd, so 5.3.2024 is held as 20240305.
    EXPECT_EQ(dates.GetAt(0), 20240305u);
    const CDateValue date = dates.GetDateAt(0);
    EXPECT_TRUE(date == CDateValue(5, 3, 2024));

    // `Clear` is called through a `CMyDWordArray` reference, so emptying `dates` proves the call
    // reaches the derived class through the virtual slot.
    CMyDWordArray& base = dates;
    base.Clear();
    EXPECT_TRUE(dates.IsEmpty());
}

TEST(ZalArrayTest, ReadsOutsideGiveTheDefault)
{
    Zal::ArrayT<int> numbers;
    numbers.Add(4);
    EXPECT_EQ(numbers.GetAt(0), 4);
    // Reads past either end return a default-constructed value: 0 for `int` and "" for strings.
    EXPECT_EQ(numbers.GetAt(1), 0);
    EXPECT_EQ(numbers.GetAt(-1), 0);

    Zal::StringArray strings;
    strings.Add("x");
    EXPECT_EQ(strings.GetAt(0), "x");
    EXPECT_EQ(strings.GetAt(5), "");
}

TEST(ZalArrayTest, BasicClassArrayOwnsItsObjects)
{
    int deaths = 0;
    {
        Zal::BasicClassArrayT<Counted> owned;
        owned.Add(new Counted(deaths));
        owned.Add(nullptr);
        // `DeleteAll` deletes only the non-null object, so deaths is 1. It also empties the array,
        // so index 0 then reads nullptr.
        owned.DeleteAll();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(owned.GetSize(), 0);
        EXPECT_EQ(owned.GetAt(0), nullptr);
        owned.Add(new Counted(deaths));
    }
    // The object added after `DeleteAll` is deleted by the array's destructor at the end of the
    // block, bringing deaths to 2.
    EXPECT_EQ(deaths, 2);
}

TEST(KeyValueMapTest, AddAppendsThenAccumulates)
{
    CKeyValueMap map;
    map.Add(3, 5);
    ASSERT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.GetKeyAt(0), 3u);
    EXPECT_EQ(map.GetValueAt(0), 5);
    // `Add` on a key already present adds to its value, 5 + 2 = 7, and appends no second entry.
    map.Add(3, 2);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.GetValue(3), 7);
}

TEST(KeyValueMapTest, RememberedLookupsStayCorrect)
{
    CKeyValueMap map;
    map.SetAt(1, 10);
    map.SetAt(2, 20);
    EXPECT_EQ(map.GetValue(1), 10);
    // Replacing the value of a key that was just read must not leave the old value behind for the
    // next `GetValue`.
    map.SetAt(1, 11);
    EXPECT_EQ(map.GetValue(1), 11);
    // The key looked up last was absent; after the append it must be found.
    EXPECT_EQ(map.GetValue(9, -1), -1);
    map.SetAt(9, 90);
    EXPECT_EQ(map.GetValue(9), 90);
    EXPECT_EQ(map.GetCount(), 3);
    // Index 3 is one past the three entries, and -1 is before the first, so both give 0.
    EXPECT_EQ(map.GetValueAt(3), 0);
    EXPECT_EQ(map.GetValueAt(-1), 0);

    map.RemoveAll();
    // After `RemoveAll` no earlier lookup may still find key 9, and a new `Add` starts from a
    // fresh value.
    EXPECT_EQ(map.FindKey(9), -1);
    map.Add(9, 1);
    EXPECT_EQ(map.GetValue(9), 1);
}

TEST(RectListTest, HitTestIncludesLeftAndTopEdgesOnly)
{
    CRectList list;
    // `Add` returns the new rectangle's index.
    EXPECT_EQ(list.Add(RECT{10, 10, 20, 20}), 0);
    EXPECT_EQ(list.Add(RECT{0, 0, 100, 100}), 1);

    const struct {
        POINT point;
        int hit;
    } cases[] = {
        {{10, 10}, 0},
        {{19, 19}, 0},
        {{20, 15}, 1},
        {{15, 20}, 1},
        {{100, 50}, -1},
        {{50, 100}, -1},
        {{-1, 0}, -1},
    };
    // The first rectangle in list order that contains the point wins. Left and top edges count as
    // inside, right and bottom as outside: (20,15) misses the first rectangle at its right edge 20
    // and falls to the second. (100,50) misses both.
    for (const auto& c : cases)
        EXPECT_EQ(list.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;

    CRectList single;
    single.Add(RECT{0, 0, 10, 10});
    EXPECT_EQ(single.HitTest(POINT{10, 5}), -1);
}

TEST(RectListTest, AppendCopiesTheRectangles)
{
    CRectList list;
    {
        CRectList other;
        other.Add(RECT{1, 2, 3, 4});
        // `other` is destroyed at the end of the block, so `list` must have kept its own copy.
        list.Append(other);
    }
    // Appending a list to itself doubles it from 1 to 2. The two entries are distinct objects, and
    // index 2 is past the end.
    list.Append(list);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetRect(1)->bottom, 4);
    EXPECT_NE(list.GetRect(0), list.GetRect(1));
    EXPECT_EQ(list.GetRect(2), nullptr);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(StringPtrListTest, OwnsCopiesOfItsStrings)
{
    CStringPtrList list;
    CString text = "eins";
    // `Add` returns the index and stores a copy, so changing `text` afterwards leaves element 0 as
    // "eins".
    EXPECT_EQ(list.Add(text), 0);
    EXPECT_EQ(list.Add("zwei"), 1);
    text = "geaendert";
    EXPECT_EQ(list.GetAt(0), "eins");
    EXPECT_EQ(list.GetAt(1), "zwei");
    // Indexes outside the list, and any index after `RemoveAll`, read as an empty string.
    EXPECT_EQ(list.GetAt(2), "");
    EXPECT_EQ(list.GetAt(-1), "");
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.GetAt(0), "");
}

} // namespace

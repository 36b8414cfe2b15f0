/*
 * Tests CVarBuffer, which writes values into a flat byte form in store mode and reads them back in
 * load mode from 256-byte blocks carrying 248 payload bytes each. Stored turns one store-mode
 * exchange into its used bytes. LoadFrom wraps bytes into blocks and unpacks them into a load-mode
 * buffer, so each case can check the stored form and then read it back. The tests fix the byte
 * layout of ints, strings, dates and string arrays, and the date range accepted on load. They also
 * cover overflow near the end of the buffer and the limits on block counts and loaded size.
 */
#include "RecordTestSupport.h"

#include "foundation/DateTimeValue.h"
#include "foundation/DateValue.h"

#include <cstring>

using namespace RecordTest;

namespace {

// Runs one exchange on a fresh store-mode buffer and returns only its used bytes, so an item's
// stored form can be compared byte for byte.
Bytes Stored(const std::function<void(CVarBuffer&)>& exchange)
{
    CVarBuffer buffer(CVarBuffer::store);
    exchange(buffer);
    return Bytes(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetUsedLength()));
}

// A loading buffer holding the bytes, as they come out of the blocks.
void LoadFrom(CVarBuffer& buffer, const Bytes& bytes)
{
    Bytes blocks;
    // The i == 0 test makes the loop run once even for no bytes, so an empty form still yields one
    // block; otherwise one block starts every 248 bytes, e.g. 249 bytes give blocks starting at 0
    // and 248.
    for (size_t i = 0; i == 0 || i < bytes.size(); i += 248)
        blocks += MakeBlock(1, 0, 1, 31, 1, bytes.substr(std::min(i, bytes.size())));
    // Each block is 256 bytes, so the block count is the total length divided by 256.
    buffer.UnpackBlocks(reinterpret_cast<const BYTE*>(blocks.data()), static_cast<int>(blocks.size() / 256));
}

// One item kind: how to store it, its exact stored bytes, and a check run after those bytes are
// loaded back.
struct ItemCase {
    const char* name;
    std::function<void(CVarBuffer&)> store;
    Bytes expected;
    // Loads the bytes back and tells whether the value came back.
    std::function<bool(CVarBuffer&)> loadsBack;
};

CStringArray MakeArray(std::initializer_list<const char*> items)
{
    CStringArray a;
    for (const char* s : items)
        a.Add(s);
    return a;
}

} // namespace

TEST(VarBufferTest, ItemsAreStoredInTheFileFormAndLoadBack)
{
    // Ints are four bytes, low byte first; strings end with a zero byte; a date is day, month and
    // a two-byte year (0x18, 0x0C, 0xE8 0x07 for 24.12.2024); a date and time adds hour, minute,
    // second and a zero; an array is a four-byte count followed by its zero-ended strings. The
    // empty date and time stores eight zeros although its time is 13:45. Each load starts from a
    // non-empty target ("x", 1.1.2020, {"old"}), so a load that left it alone would fail.
    const ItemCase cases[] = {
        {"int", [](CVarBuffer& b) { int v = 0x12345678; b.ExchangeInt(v); }, Bytes("\x78\x56\x34\x12", 4),
         [](CVarBuffer& b) { int v = 0; b.ExchangeInt(v); return v == 0x12345678; }},
        {"negative int", [](CVarBuffer& b) { int v = -2; b.ExchangeInt(v); }, Bytes("\xFE\xFF\xFF\xFF", 4),
         [](CVarBuffer& b) { int v = 0; b.ExchangeInt(v); return v == -2; }},
        {"string", [](CVarBuffer& b) { CString s("Ab\xE4"); b.ExchangeString(s); }, Bytes("Ab\xE4\0", 4),
         [](CVarBuffer& b) { CString s("x"); b.ExchangeString(s); return s == "Ab\xE4"; }},
        {"empty string", [](CVarBuffer& b) { CString s; b.ExchangeString(s); }, Bytes(1, '\0'),
         [](CVarBuffer& b) { CString s("x"); b.ExchangeString(s); return s.IsEmpty() && b.GetCursor() == 1; }},
        {"date", [](CVarBuffer& b) { CDateValue d(24, 12, 2024); b.ExchangeDate(d); }, Bytes("\x18\x0C\xE8\x07", 4),
         [](CVarBuffer& b) { CDateValue d; b.ExchangeDate(d); return d == CDateValue(24, 12, 2024); }},
        {"empty date", [](CVarBuffer& b) { CDateValue d; b.ExchangeDate(d); }, Bytes(4, '\0'),
         [](CVarBuffer& b) { CDateValue d(1, 1, 2020); b.ExchangeDate(d); return d.IsEmpty(); }},
        {"date and time", [](CVarBuffer& b) { CDateTimeValue v(2024 << 16 | 12 << 8 | 24, 13 | 45 << 8 | 30 << 16); b.ExchangeDateTime(v); },
         Bytes("\x18\x0C\xE8\x07\x0D\x2D\x1E\x00", 8),
         [](CVarBuffer& b) {
             CDateTimeValue v;
             b.ExchangeDateTime(v);
             return v.GetDay() == 24 && v.GetMonth() == 12 && v.GetYear() == 2024 && v.GetHour() == 13 && v.GetMinute() == 45
                 && v.GetSecond() == 30;
         }},
        {"empty date and time", [](CVarBuffer& b) { CDateTimeValue v(0, 13 | 45 << 8); b.ExchangeDateTime(v); }, Bytes(8, '\0'),
         [](CVarBuffer& b) { CDateTimeValue v; b.ExchangeDateTime(v); return v.IsEmpty() && b.GetCursor() == 8; }},
        {"string array", [](CVarBuffer& b) { CStringArray a = MakeArray({"a", "", "bc"}); b.ExchangeStringArray(a); },
         Bytes("\x03\0\0\0a\0\0bc\0", 10),
         [](CVarBuffer& b) {
             CStringArray a = MakeArray({"old"});
             b.ExchangeStringArray(a);
             return a.GetSize() == 3 && a[0] == "a" && a[1] == "" && a[2] == "bc";
         }},
        {"empty string array", [](CVarBuffer& b) { CStringArray a; b.ExchangeStringArray(a); }, Bytes(4, '\0'),
         [](CVarBuffer& b) { CStringArray a = MakeArray({"old"}); b.ExchangeStringArray(a); return a.IsEmpty(); }},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Stored(c.store), c.expected);
        // Each case loads exactly the bytes it expects to store, so one list checks both
        // directions.
        CVarBuffer buffer(CVarBuffer::load);
        LoadFrom(buffer, c.expected);
        EXPECT_TRUE(c.loadsBack(buffer));
        EXPECT_FALSE(buffer.HasOverflowed());
    }
}

TEST(VarBufferTest, StoredDatesLoadOnlyWithinTheStoredRange)
{
    struct Case {
        DWORD packed;
        int day, month, year; // 0, 0, 0 = empty
    };
    // Packed as year << 16 | month << 8 | day. Day 32 and year 2999 are the highest values
    // accepted; day 0 or 33, month 0 or 13, year 0 or 3000 all load as empty.
    const Case cases[] = {
        {0, 0, 0, 0},
        {2024u << 16 | 5u << 8 | 17u, 17, 5, 2024},
        {2024u << 16 | 1u << 8 | 32u, 32, 1, 2024}, // day 32 is kept
        {2024u << 16 | 1u << 8 | 33u, 0, 0, 0},
        {2024u << 16 | 5u << 8 | 0u, 0, 0, 0},
        {2024u << 16 | 13u << 8 | 1u, 0, 0, 0},
        {2024u << 16 | 0u << 8 | 1u, 0, 0, 0},
        {2999u << 16 | 12u << 8 | 31u, 31, 12, 2999},
        {3000u << 16 | 1u << 8 | 1u, 0, 0, 0},
        {1u << 16 | 1u << 8 | 1u, 1, 1, 1},
        {0u << 16 | 1u << 8 | 1u, 0, 0, 0},
        {0xFFFFFFFFu, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        CVarBuffer buffer(CVarBuffer::load);
        LoadFrom(buffer, Int(c.packed));
        // Starts as a real date, so a rejected value has to clear it to empty rather than leave
        // 3.3.2003 in place.
        CDateValue date(3, 3, 2003);
        buffer.ExchangeDate(date);
        EXPECT_EQ(date.GetStoredDay(), c.day);
        EXPECT_EQ(date.GetMonth(), c.month);
        EXPECT_EQ(date.GetYear(), c.year);
        // The cursor moves four bytes whether or not the date was accepted.
        EXPECT_EQ(buffer.GetCursor(), 4);
        // What loaded stores again unchanged.
        if (c.day > 0) {
            EXPECT_EQ(Stored([&](CVarBuffer& b) { b.ExchangeDate(date); }), Int(c.packed));
        }
    }
}

TEST(VarBufferTest, AnItemPastTheEndIsNotExchangedAndMarksTheOverflow)
{
    // Leaves exactly 10 bytes free, one fewer than the string below needs.
    std::vector<BYTE> filler(CVarBuffer::kBufferSize - 10, 'x');
    CVarBuffer buffer(CVarBuffer::store);
    buffer.ExchangeBytes(filler.data(), static_cast<int>(filler.size()));
    EXPECT_FALSE(buffer.HasOverflowed());

    CString tooLong("0123456789"); // 11 bytes with its zero
    buffer.ExchangeString(tooLong);
    EXPECT_TRUE(buffer.HasOverflowed());
    // The string that did not fit writes nothing, not even a partial prefix.
    EXPECT_EQ(buffer.GetUsedLength(), CVarBuffer::kBufferSize - 10);

    // Later items that fit still go in, but the form stays incomplete.
    int v = 7;
    buffer.ExchangeInt(v);
    CString fits("abcde");
    buffer.ExchangeString(fits);
    // The int's 4 bytes and the 6 bytes of "abcde" fill the 10 free bytes exactly.
    EXPECT_EQ(buffer.GetUsedLength(), CVarBuffer::kBufferSize);
    EXPECT_TRUE(buffer.HasOverflowed());
    EXPECT_FALSE(buffer.IsComplete());
    // With no room left this int is dropped and the used length stays at the buffer size.
    buffer.ExchangeInt(v);
    EXPECT_EQ(buffer.GetUsedLength(), CVarBuffer::kBufferSize);
}

TEST(VarBufferTest, FormsLongerThanLoadingReturnsAreIncomplete)
{
    struct Case {
        int size;
        bool complete;
        int blocks;
    };
    // Even an empty form needs one block, and 249 bytes need 2. 241 blocks hold 241 × 248 = 59,768
    // bytes, the largest form still complete; one byte more needs a 242nd block and is incomplete,
    // although 60,000 bytes still fit the buffer.
    const Case cases[] = {{0, true, 1},     {1, true, 1},     {248, true, 1},   {249, true, 2},
                          {59768, true, 241}, {59769, false, 242}, {60000, false, 242}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The extra byte keeps the vector non-empty, so data() points at storage even when size is
        // 0.
        std::vector<BYTE> bytes(static_cast<size_t>(c.size) + 1, 'a');
        CVarBuffer buffer(CVarBuffer::store);
        buffer.ExchangeBytes(bytes.data(), c.size);
        EXPECT_EQ(buffer.IsComplete(), c.complete);
        EXPECT_EQ(buffer.GetBlockCount(), c.blocks);
    }
}

TEST(VarBufferTest, PackingFillsBlockHeadersAndZeroPadsTheLastBlock)
{
    struct Case {
        int size;
        int blocks;
    };
    for (Case c : {Case{0, 1}, Case{5, 1}, Case{248, 1}, Case{249, 2}, Case{600, 3}}) {
        SCOPED_TRACE(c.size);
        Bytes form;
        for (int i = 0; i < c.size; ++i)
            form += static_cast<char>('A' + i % 26);
        CVarBuffer buffer(CVarBuffer::store);
        buffer.ExchangeBytes(form.data(), c.size);
        ASSERT_EQ(buffer.GetBlockCount(), c.blocks);
        // Pre-filling with 0x55 makes any byte that PackBlocks leaves unwritten differ from the
        // expected blocks.
        Bytes packed(static_cast<size_t>(c.blocks) * 256, '\x55');
        buffer.PackBlocks(reinterpret_cast<BYTE*>(packed.data()));
        Bytes expected;
        for (int i = 0; i < c.blocks; ++i)
            expected += MakeBlock(0, i, c.blocks, 0, 0, form.size() > static_cast<size_t>(i) * 248 ? form.substr(static_cast<size_t>(i) * 248) : Bytes());
        EXPECT_EQ(packed, expected);

        CVarBuffer loaded(CVarBuffer::load);
        loaded.UnpackBlocks(reinterpret_cast<const BYTE*>(packed.data()), c.blocks);
        // Loading counts whole payloads, padding included, so a 5-byte form loads as 248 used
        // bytes.
        EXPECT_EQ(loaded.GetUsedLength(), c.blocks * 248);
        EXPECT_EQ(Bytes(reinterpret_cast<const char*>(loaded.GetData()), static_cast<size_t>(c.size)), form);
    }
}

TEST(VarBufferTest, UnpackingStopsAfter241Payloads)
{
    Bytes blocks;
    // 242 full payloads, one more than the 241 that make up the largest complete form.
    for (int i = 0; i < 242; ++i)
        blocks += MakeBlock(1, i, 242, 31, 1, Bytes(248, static_cast<char>('a' + i % 26)));
    CVarBuffer buffer(CVarBuffer::load);
    buffer.UnpackBlocks(reinterpret_cast<const BYTE*>(blocks.data()), 242);
    // The used length stops at kMaxLoadedSize, short of the 60,016 bytes the 242 payloads hold.
    EXPECT_EQ(buffer.GetUsedLength(), CVarBuffer::kMaxLoadedSize);
    // The whole loaded form reads as one string: the zeros past it end it.
    CString text;
    buffer.ExchangeString(text);
    // The string runs through every loaded letter and ends at the first byte past them, so the
    // bytes past the loaded form read as zero and reading there is no overflow.
    EXPECT_EQ(text.GetLength(), CVarBuffer::kMaxLoadedSize);
    EXPECT_FALSE(buffer.HasOverflowed());
}

TEST(VarBufferTest, ItemsPastTheStoredBytesLoadAsZeroOrEmpty)
{
    // An older layout stored only the first int.
    CVarBuffer buffer(CVarBuffer::load);
    // Only four bytes carry data; every item after them reads from zeros.
    LoadFrom(buffer, Int(42));
    int first = 0, second = 5;
    CString text("old");
    CDateValue date(1, 1, 2001);
    CStringArray list = MakeArray({"x"});
    buffer.ExchangeInt(first);
    buffer.ExchangeInt(second);
    buffer.ExchangeString(text);
    buffer.ExchangeDate(date);
    buffer.ExchangeStringArray(list);
    EXPECT_EQ(first, 42);
    // The later items load as 0 or empty, and reading them does not count as overflow.
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(date.IsEmpty());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(buffer.HasOverflowed());
}

TEST(VarBufferTest, LoadingNeverReadsPastTheBuffer)
{
    CVarBuffer buffer(CVarBuffer::load);
    LoadFrom(buffer, Bytes(248, 'z'));
    // Moves the cursor to two bytes before the end, too few for a four-byte int.
    std::vector<BYTE> skip(CVarBuffer::kBufferSize - 2);
    buffer.ExchangeBytes(skip.data(), static_cast<int>(skip.size()));
    int v = 99;
    buffer.ExchangeInt(v);
    // The int that did not fit leaves its target unchanged, and the cursor stays put too, as the
    // later cursor check shows.
    EXPECT_EQ(v, 99);
    EXPECT_TRUE(buffer.HasOverflowed());
    CString s("keep");
    buffer.ExchangeString(s); // the zero at byte 59,998 still fits
    EXPECT_TRUE(s.IsEmpty());
    // The one-byte empty string moves the cursor onto the last byte.
    EXPECT_EQ(buffer.GetCursor(), CVarBuffer::kBufferSize - 1);

    // A damaged count cannot make the array run on without end.
    CVarBuffer damaged(CVarBuffer::load);
    // The count claims 0x7FFFFFFF strings, but only "a" follows it.
    LoadFrom(damaged, Int(0x7FFFFFFF) + Str("a"));
    CStringArray list;
    damaged.ExchangeStringArray(list);
    // However large the count, the array stays within kBufferSize entries and its first entry
    // still reads correctly.
    EXPECT_LE(list.GetSize(), CVarBuffer::kBufferSize);
    EXPECT_EQ(list[0], "a");
}

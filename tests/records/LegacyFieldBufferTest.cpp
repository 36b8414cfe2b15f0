// The field buffer of the predecessor engine and its byte substitution.
#include "LegacyFileTestSupport.h"

#include "records/LegacyFieldBuffer.h"

#include <set>

using namespace LegacyTest;

// Writes a byte, a 16-bit item, a 32-bit item and a 4-byte field into buffers of several
// capacities, then loads and reads them back. An item that does not fit in the room left is
// skipped whole, not cut, and the following items are still tried.
TEST(CLegacyFieldBuffer, ExchangesItemsOnlyWhenTheyFit)
{
    struct Case {
        const char* what;
        int capacity;
        int used;       // after a byte, a 16-bit, a 32-bit item and a 4-byte field
        // The whole capacity is compared, so bytes past the used length must stay zero. For
        // example, capacity 10 holds the first 7 bytes, and the 4-byte field would end at 11, so 3
        // zero bytes follow.
        Bytes stored;
    } cases[] = {
        {"everything fits", 16, 11, Bytes("\x01\xFE\xFF\x78\x56\x34\x12" "abcd\0\0\0\0\0", 16)},
        {"the field does not fit", 10, 7, Bytes("\x01\xFE\xFF\x78\x56\x34\x12\0\0\0", 10)},
        {"only the byte fits", 2, 1, Bytes("\x01\0", 2)},
        {"no capacity", 0, 0, Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TRUE makes each Exchange call store its variable, while the FALSE buffer below fills the
        // variables from the loaded bytes instead.
        CLegacyFieldBuffer out(c.capacity, TRUE);
        // Items are stored low byte first: -2 as FE FF and 0x12345678 as 78 56 34 12.
        int b = 1, s = -2, i = 0x12345678;
        char field[4] = {'a', 'b', 'c', 'd'};
        out.ExchangeByte(b);
        out.ExchangeShort(s);
        out.ExchangeInt(i);
        out.ExchangeField(field, 4);
        EXPECT_EQ(out.GetUsedLength(), c.used);
        EXPECT_EQ(Bytes(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetCapacity())), c.stored);
        // Loading gives back what fitted; the rest stays as it was.
        CLegacyFieldBuffer in(c.capacity, FALSE);
        in.Load(out.GetData(), c.capacity);
        // 9 and 'z' are sentinels that show which variables the read left untouched.
        int b2 = 9, s2 = 9, i2 = 9;
        char f2[4] = {'z', 'z', 'z', 'z'};
        in.ExchangeByte(b2);
        in.ExchangeShort(s2);
        in.ExchangeInt(i2);
        in.ExchangeField(f2, 4);
        // 1, 3, 7 and 11 are where the byte, the short, the int and the field end. With capacity
        // 2, the short would end at 3, so s2 keeps 9.
        EXPECT_EQ(b2, c.used >= 1 ? 1 : 9);
        EXPECT_EQ(s2, c.used >= 3 ? -2 : 9);
        EXPECT_EQ(i2, c.used >= 7 ? 0x12345678 : 9);
        EXPECT_EQ(Bytes(f2, 4), c.used >= 11 ? "abcd" : "zzzz");
    }
}

// For each table, checks that the substitution is a permutation of the 256 byte values, that
// unscrambling undoes it, and that it rarely leaves a byte unchanged; then checks that the tables
// differ from one another.
TEST(CLegacyFieldBuffer, SubstitutesEveryByteThroughEightTablesAndBack)
{
    std::set<std::string> tables;
    for (int t = 0; t < CLegacyFieldBuffer::kTableCount; ++t) {
        SCOPED_TRACE(t);
        std::string table;
        std::set<int> values;
        int fixed = 0;
        for (int v = 0; v < 256; ++v) {
            const BYTE s = CLegacyFieldBuffer::ScrambleByte(t, static_cast<BYTE>(v));
            table.push_back(static_cast<char>(s));
            values.insert(s);
            fixed += s == v ? 1 : 0;
            EXPECT_EQ(CLegacyFieldBuffer::UnscrambleByte(t, s), v);
            // The table is chosen by the position modulo 8.
            EXPECT_EQ(CLegacyFieldBuffer::ScrambleByte(t + 8 * 37, static_cast<BYTE>(v)), s);
        }
        EXPECT_EQ(values.size(), 256u); // a permutation, so it can be undone
        EXPECT_LT(fixed, 16);
        tables.insert(table);
    }
    // Each table is collected as a 256-byte string, so eight entries means no two tables are
    // equal.
    EXPECT_EQ(tables.size(), 8u);
    // The tables are the format of scrambled files: they never change.
    const BYTE zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    CLegacyFieldBuffer buffer(8, FALSE);
    buffer.Load(zeros, 8);
    // Substitutes the first 8 bytes, each through the table of its position, and marks the buffer
    // as scrambled.
    buffer.Scramble(8);
    EXPECT_TRUE(buffer.IsScrambled());
    // Each expected byte is the image of 0 under the table of its position.
    EXPECT_EQ(Bytes(reinterpret_cast<const char*>(buffer.GetData()), 8), Bytes("\xB2\x47\x5C\x5B\x6B\x5C\x23\x5F", 8));
    buffer.Unscramble(8);
    EXPECT_EQ(Bytes(reinterpret_cast<const char*>(buffer.GetData()), 8), Bytes(8, '\0'));
}

// Adds a record to a file set to scramble, then checks every stored byte against the plain
// serialization, reads the record back, and packs after a delete.
TEST(CLegacyFieldBuffer, AScrambledFileKeepsItsRecordsSubstitutedAndReadsThemBack)
{
    FixedToday today;
    TempFolder folder;
    ReceiptFile file(folder.File("geheim.dat"));
    file.SetScrambled(TRUE);
    CTolvane1 record(&file);
    record.SetPayer("Anna Muster");
    record.SetGross(1234);
    ASSERT_TRUE(record.Add());
    const Bytes stored = ReadBytes(folder.File("geheim.dat"));
    ASSERT_EQ(stored.size(), 400u);
    // Each stored byte is the plain byte through the table of its position.
    CTolvane1 plain(&file);
    plain.SetPayer("Anna Muster");
    plain.SetGross(1234);
    // Add stored the record as in use with number 1 (the read below gets number 1), so the plain
    // copy sets both to serialize the same bytes.
    plain.SetBelegt(1);
    plain.SetNummer(1);
    CLegacyFieldBuffer buffer(400, TRUE);
    plain.Serialize(buffer);
    for (size_t i = 0; i < 400; ++i)
        ASSERT_EQ(static_cast<BYTE>(stored[i]), CLegacyFieldBuffer::ScrambleByte(static_cast<int>(i), buffer.GetData()[i])) << i;
    // The payer text must not show through in plain form.
    EXPECT_EQ(stored.find("Anna"), Bytes::npos);
    CTolvane1 back(&file);
    ASSERT_TRUE(back.ReadNext());
    EXPECT_EQ(back.GetPayer(), "Anna Muster");
    EXPECT_EQ(back.GetGross(), 1234);
    EXPECT_EQ(back.GetNummer(), 1);
    EXPECT_FALSE(back.ReadNext());
    // Packing keeps the substituted bytes as they are.
    CTolvane1 second(&file);
    // The second record gets number 2, which is what survives the pack.
    ASSERT_TRUE(second.Add());
    ASSERT_TRUE(file.ReadRecordAt(back, 0));
    ASSERT_TRUE(back.Delete());
    // Pack drops the deleted first record, so only number 2 is read afterwards.
    ASSERT_TRUE(back.Pack());
    CTolvane1 left(&file);
    ASSERT_TRUE(left.ReadNext());
    EXPECT_EQ(left.GetNummer(), 2);
    EXPECT_FALSE(left.ReadNext());
}

// What the store does with the leftovers of a copy of the program killed while
// it moved a grown record (found by the crash trials), and with a header that
// would hand out an id already stored (a damaged header).
#include "records/RecordFileChecker.h"

#include "RecordTestSupport.h"

#include <algorithm>

using namespace RecordTest;

namespace {

class VarBaseRecoveryTest : public ::testing::Test {
protected:
    Bytes File() const { return ReadFileBytes(m_path); }
    void SetFile(const Bytes& bytes) const { WriteFileBytes(m_path, bytes); }
    int Faults() const
    {
        CRecordFileChecker checker;
        checker.CheckFile(m_path.c_str());
        return checker.GetFaultCount();
    }
    std::vector<std::pair<int, std::string>> Scan()
    {
        std::vector<std::pair<int, std::string>> seen;
        CTextRecord r(m_store);
        while (r.Next())
            seen.emplace_back(r.GetRecordId(), r.m_text.str());
        return seen;
    }

    TempDir m_dir;
    std::string m_path = m_dir.Path("tolvane.vdt");
    CVarBase m_store {m_path.c_str()};
    MessageRecorder m_messages;
};

// The serialized form of a CTextRecord with number 1, tail 0.
Bytes Form(const std::string& text)
{
    return Int(1) + Str(text) + Int(0);
}

using Seen = std::vector<std::pair<int, std::string>>;

} // namespace

TEST_F(VarBaseRecoveryTest, ASecondCopyLeftByAMoveIsShownOnceAndRemoved)
{
    const Bytes before = Form("old");
    const Bytes after = Form(std::string(300, 'n'));
    const struct {
        const char* name;
        Bytes file;
        std::string kept;
        int keptBlock;
    } cases[] = {
        // The move wrote the longer form to free blocks after the old ones...
        {"new copy behind", Header(3) + RecordBlocks(31, 1, before) + RecordBlocks(31, 2, Form("x")) + RecordBlocks(31, 1, after),
         "old", 1},
        // ...or into a gap before them.
        {"new copy in front", Header(3) + RecordBlocks(31, 1, after) + RecordBlocks(31, 2, Form("x")) + RecordBlocks(31, 1, before),
         std::string(300, 'n'), 1},
        // A copy whose blocks did not all reach the file gives way to the whole one.
        {"lower copy cut short", Header(3) + RecordBlocks(31, 1, after).substr(0, 256) + FreeBlock()
             + RecordBlocks(31, 2, Form("x")) + RecordBlocks(31, 1, before),
         "old", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.file);
        m_store.InvalidateMap();
        // Once, as the copy that stays (the first whole one in the file).
        Seen scanned = Scan();
        std::sort(scanned.begin(), scanned.end());
        EXPECT_EQ(scanned, (Seen{{1, c.kept}, {2, "x"}}));
        EXPECT_EQ(Faults(), 0) << "the scan removed the other copy";
        CTextRecord r(m_store);
        ASSERT_TRUE(r.Load(1));
        EXPECT_EQ(r.m_text, c.kept.c_str());
        EXPECT_EQ(r.GetFirstBlock(), c.keptBlock);
        // Deleted, it stays deleted.
        ASSERT_TRUE(r.Delete());
        EXPECT_FALSE(CTextRecord(m_store).Load(1));
        EXPECT_EQ(Scan(), (Seen{{2, "x"}}));
    }
    // The second copy holds nothing the kept one lacks: removed without a copy or a word.
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_EQ(m_store.GetRepairCopyPath(), "");
}

TEST_F(VarBaseRecoveryTest, ALoadRemovesASecondCopyToo)
{
    SetFile(Header(3) + RecordBlocks(31, 1, Form("old")) + RecordBlocks(31, 1, Form("new")));
    CTextRecord r(m_store);
    ASSERT_TRUE(r.Load(1));
    EXPECT_EQ(r.m_text, "old");
    EXPECT_EQ(File(), Header(3) + RecordBlocks(31, 1, Form("old")) + FreeBlock());
}

TEST_F(VarBaseRecoveryTest, TwoStartsNoCopyOfTheStoreWritesAreCopiedBeforeOneGoes)
{
    // An in-use byte of 5 and an id far above any handed out: damage, not a
    // move cut short, so the file as it was is kept beside it first.
    Bytes odd = RecordBlocks(31, 0x65636572, Form("odd"));
    odd[CVarBase::kInUse] = 5;
    const Bytes file = Header(3) + RecordBlocks(31, 1, Form("kept")) + odd + odd;
    SetFile(file);
    CTextRecord r(m_store);
    ASSERT_TRUE(r.Load(1));
    ASSERT_NE(m_store.GetRepairCopyPath(), "");
    EXPECT_EQ(ReadFileBytes(m_store.GetRepairCopyPath().str()), file);
    EXPECT_EQ(File(), Header(3) + RecordBlocks(31, 1, Form("kept")) + odd + FreeBlock());
}

// The copy kept before a repair of damage is the file to its last byte: a file
// that ends inside a block is copied as it is, and repairs zero only bytes the
// file has, so the file keeps its length. What a killed write left (a stray
// tail here) holds nothing any acknowledged write put there and is removed
// without a copy, also when damage turns up after it; the copy then has it zeroed.
TEST_F(VarBaseRecoveryTest, TheCopyBeforeARepairIsTheFileToItsLastByte)
{
    // Implausible bytes that no block continues: damage, which the scan zeroes.
    const Bytes damage = MakeBlock(5, 2, 3, 31, 0x70000000, "xyz");
    const Bytes strayTail = MakeBlock(1, 1, 2, 31, 7, "tail").substr(0, 208);
    const Bytes damagedEnd = damage.substr(0, 208);
    // A start with an implausible id whose next block does not continue it.
    const Bytes damagedStart = MakeBlock(1, 0, 3, 31, 0x70000000, "xyz");
    const struct {
        const char* name;
        Bytes file;
        Bytes copy;
        Bytes repaired;
    } cases[] = {
        {"damage before a last block in part", Header(3) + damage + RecordBlocks(31, 1, Form("end")).substr(0, 208), Header(3) + damage + RecordBlocks(31, 1, Form("end")).substr(0, 208),
         Header(3) + FreeBlock() + RecordBlocks(31, 1, Form("end")).substr(0, 208)},
        {"damage in the last block in part", Header(3) + RecordBlocks(31, 1, Form("kept")) + damagedEnd,
         Header(3) + RecordBlocks(31, 1, Form("kept")) + damagedEnd, Header(3) + RecordBlocks(31, 1, Form("kept")) + Bytes(208, '\0')},
        // The map build removes the tail first, which leaves the start before it
        // without the block its count claims.
        {"a leftover in the last block in part, then damage", Header(3) + damagedStart + strayTail,
         Header(3) + damagedStart + Bytes(208, '\0'), Header(3) + FreeBlock() + Bytes(208, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.file.size(), 720u);
        TempDir dir;
        const std::string path = dir.Path("tolvane.vdt");
        WriteFileBytes(path, c.file);
        CVarBase store(path.c_str());
        MessageRecorder messages;
        CTextRecord r(store);
        while (r.Next()) {
        }
        ASSERT_NE(store.GetRepairCopyPath(), "");
        EXPECT_EQ(FirstDifference(ReadFileBytes(store.GetRepairCopyPath().str()), c.copy), "");
        EXPECT_EQ(ReadFileBytes(store.GetRepairCopyPath().str()).size(), 720u);
        EXPECT_EQ(FirstDifference(ReadFileBytes(path), c.repaired), "");
        EXPECT_EQ(messages.Count(), 1u);
    }
}

TEST_F(VarBaseRecoveryTest, OneIdUnderTwoTypesIsDamageAndStays)
{
    // No move ever changes the type: this is not a leftover, and there is no telling which is right.
    const Bytes file = Header(3) + RecordBlocks(31, 1, Form("receipt")) + RecordBlocks(32, 1, Form("stamp"));
    SetFile(file);
    EXPECT_EQ(Scan(), (Seen{{1, "receipt"}}));
    CTextRecord stamp(m_store, CVarData::typeStamp);
    ASSERT_TRUE(stamp.Load(1));
    EXPECT_EQ(stamp.m_text, "stamp");
    EXPECT_EQ(File(), file);
}

TEST_F(VarBaseRecoveryTest, ADamagedHeaderNeverHandsOutAStoredId)
{
    const DWORD high = 200000000;
    const struct {
        const char* name;
        Bytes file;
        DWORD newId;
    } cases[] = {
        // Ids above 100,000,000 count as damage, in the header too; those stored stay.
        {"implausible ids stored", Header(high) + RecordBlocks(31, high, Form("kept")) + RecordBlocks(31, high + 1, Form("kept")),
         1},
        // Found by fuzzing: a block in use without an id looks free in the map, the
        // check on disk then drops the map, and the id was taken from the header alone.
        {"map dropped by the free-run check", Header(2) + MakeBlock(100, 0, 0, 0, 0) + FreeBlock() + RecordBlocks(32, 2, Form("kept")),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.file);
        m_store.InvalidateMap();
        CTextRecord r(m_store);
        r.m_text = "new";
        ASSERT_TRUE(r.Insert());
        EXPECT_EQ(r.GetRecordId(), static_cast<int>(c.newId));
        CTextRecord back(m_store);
        ASSERT_TRUE(back.Load(r.GetRecordId()));
        EXPECT_EQ(back.m_text, "new");
        EXPECT_EQ(back.GetFirstBlock(), r.GetFirstBlock());
    }
}

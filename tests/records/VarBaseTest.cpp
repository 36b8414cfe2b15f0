/*
 * Tests CVarBase, a file of 256-byte blocks behind a 256-byte header, by storing CTextRecord
 * records through it and comparing the whole file, byte for byte, with images built from Header,
 * RecordBlocks, MakeBlock and FreeBlock. A second CVarBase on the same path plays another copy of
 * the program, LockHolder holds a byte range the way another process would, and FakeClock replaces
 * the waits. Most tests also check that no open or header hold outlives an operation and that
 * MessageRecorder saw no message. Child processes made with fork try a file size limit and a user
 * who may not write.
 */
#include "RecordTestSupport.h"

#include <grp.h>
#include <sys/resource.h>

using namespace RecordTest;

namespace {

// Each test gets a fresh temporary folder with a store on tolvane.vdt in it, not yet created.
class VarBaseTest : public ::testing::Test {
protected:
    Bytes File() const { return ReadFileBytes(m_path); }
    void SetFile(const Bytes& bytes) const { WriteFileBytes(m_path, bytes); }

    // Builds a record of m_store with the given fields without storing it, so tests can set up a
    // record and compare its Expected form.
    CTextRecord Make(const std::string& text, int number = 1, int tail = 0, int type = CVarData::typeReceipt)
    {
        CTextRecord r(m_store, type);
        r.m_text = text.c_str();
        r.m_number = number;
        r.m_tail = tail;
        return r;
    }
    // EXPECT rather than ASSERT, because ASSERT only works in a function returning void; a failed
    // insert is reported and the test goes on with whatever id the record holds.
    int Insert(const std::string& text, int number = 1)
    {
        CTextRecord r = Make(text, number);
        EXPECT_TRUE(r.Insert());
        return r.GetRecordId();
    }

    // The record ids of the receipts, in scan order.
    static std::vector<int> ScanOwnIds(CVarBase& store)
    {
        // Static and taking a store, so it can scan stores other than m_store, such as one opened
        // in a child process.
        std::vector<int> ids;
        CTextRecord r(store);
        while (r.Next())
            ids.push_back(r.GetRecordId());
        return ids;
    }

    // The declaration order is the order of construction: m_path needs m_dir, and m_store needs
    // m_path, so these four must not be reordered.
    TempDir m_dir;
    std::string m_path = m_dir.Path("tolvane.vdt");
    CVarBase m_store {m_path.c_str()};
    MessageRecorder m_messages;
};

// text lengths for a serialized form of 9 + length bytes
constexpr int kOneBlockText = 239;  // 248 bytes
// Each form is a 4-byte number, the text, a closing zero and a 4-byte tail. A block carries 248
// bytes after its 8-byte head, so 239 characters fill one block exactly and 240 spill one byte
// into a second.
constexpr int kTwoBlockText = 240;  // 249 bytes

} // namespace

TEST_F(VarBaseTest, FirstRecordCreatesTheFileWithItsHeader)
{
    struct Case {
        const char* name;
        int textLength;
        int tail;
        int blocks;
    };
    const Case cases[] = {
        {"empty text", 0, 5, 1},
        {"248 bytes", kOneBlockText, 0x11223344, 1},
        {"249 bytes", kTwoBlockText, 0x11223344, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed and a new store is made for each case, so every case starts from a
        // missing file and an empty map.
        std::filesystem::remove(m_path);
        CVarBase store(m_path.c_str());
        EXPECT_EQ(store.GetBlockCount(), 0);
        CTextRecord r(store);
        r.m_number = 0x2A;
        r.m_text = std::string(static_cast<size_t>(c.textLength), 'q').c_str();
        r.m_tail = c.tail;
        ASSERT_TRUE(r.Insert());
        // The first record gets id 1 and block 1, because block 0 is the header. The header then
        // holds 2 as the next id.
        EXPECT_EQ(r.GetRecordId(), 1);
        EXPECT_EQ(r.GetFirstBlock(), 1);
        EXPECT_EQ(r.GetBlockCount(), c.blocks);
        EXPECT_EQ(r.GetInUse(), 1);

        // Expected payload: the number 0x2A in little-endian order, the text, its closing zero and
        // the tail.
        Bytes payload = Bytes("\x2A\0\0\0", 4) + Bytes(static_cast<size_t>(c.textLength), 'q') + Bytes(1, '\0') + Int(static_cast<DWORD>(c.tail));
        Bytes expected = Header(2) + RecordBlocks(31, 1, payload);
        EXPECT_EQ(FirstDifference(File(), expected), "");
        // The store's block count includes the header, so it is 1 plus the record's blocks.
        EXPECT_EQ(store.GetBlockCount(), 1 + c.blocks);
    }
    // The 249th byte, the tail's last, opens the zero-padded second block.
    EXPECT_EQ(BlockOf(File(), 2), MakeBlock(1, 1, 2, 31, 1, "\x11"));
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, IdsGrowAcrossStoresAndTheHeaderKeepsTheNext)
{
    EXPECT_EQ(Insert("a"), 1);
    EXPECT_EQ(Insert("b"), 2);
    {
        // A second copy of the program builds its map inside the header hold.
        CVarBase other(m_path.c_str());
        CTextRecord r(other);
        ASSERT_TRUE(r.Insert());
        // The other store takes the next id from the header, which the first store left at 3, and
        // the first block after the two existing ones.
        EXPECT_EQ(r.GetRecordId(), 3);
        EXPECT_EQ(r.GetFirstBlock(), 3);
    }
    EXPECT_EQ(Insert("d"), 4);
    // Four ids have been handed out, so the header now holds 5 as the next id.
    EXPECT_EQ(File().substr(0, 256), Header(5));
    // Only the 8-byte head of block 4 is compared, since it is the head that ties the block to id
    // 4 and type 31.
    EXPECT_EQ(BlockOf(File(), 4).substr(0, 8), MakeBlock(1, 0, 1, 31, 4).substr(0, 8));
    // Every insert released its open and its header hold.
    EXPECT_EQ(m_store.GetOpenCount(), 0);
    EXPECT_EQ(m_store.GetHeaderHolderCount(), 0);
}

TEST_F(VarBaseTest, RewritesInPlaceOrMoveAndDeletesZero)
{
    struct Case {
        const char* name;
        int firstText;   // length of the text of record 1 when inserted
        int rewriteText; // its text length on rewrite; -1 = delete
        // File after the rewrite: blocks 1.. as (record, its text length) or free.
        int expectedFirst;
        int expectedCount;
    };
    // For a shrink, the two-block record keeps block 1 and frees block 2. For growth, the
    // one-block record moves to block 3, after the second record in block 2. A delete leaves the
    // record's first block and count as they were.
    const Case cases[] = {
        {"shorter keeps the first block", kTwoBlockText, 10, 1, 1},
        {"same size in place", kOneBlockText, 3, 1, 1},
        {"longer moves to new blocks", kOneBlockText, kTwoBlockText, 3, 2},
        {"delete zeroes every block", kTwoBlockText, -1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_path);
        CVarBase store(m_path.c_str());
        CTextRecord first(store);
        first.m_text = std::string(static_cast<size_t>(c.firstText), 'a').c_str();
        ASSERT_TRUE(first.Insert());
        CTextRecord second(store);
        second.m_text = "second";
        ASSERT_TRUE(second.Insert());
        // The second record's block is 3 when the first took two blocks, otherwise 2.
        int secondBlock = second.GetFirstBlock();
        int heldBlocks = first.GetBlockCount();

        if (c.rewriteText < 0) {
            ASSERT_TRUE(first.Delete());
        } else {
            first.m_text = std::string(static_cast<size_t>(c.rewriteText), 'b').c_str();
            ASSERT_TRUE(first.Update());
        }
        EXPECT_EQ(first.GetFirstBlock(), c.expectedFirst);
        EXPECT_EQ(first.GetBlockCount(), c.expectedCount);

        // Two ids were handed out, so the header holds 3.
        Bytes expected = Header(3);
        // Every block before the second record starts out free; a record that stayed in place is
        // written over block 1 below, at byte 256.
        for (int b = 1; b < secondBlock; ++b)
            expected += FreeBlock();
        expected += RecordBlocks(31, 2, second.Expected());
        if (c.rewriteText >= 0) {
            Bytes blocks = RecordBlocks(31, 1, first.Expected());
            if (c.expectedFirst == 1)
                expected.replace(256, blocks.size(), blocks);
            else
                expected += blocks;
        }
        EXPECT_EQ(FirstDifference(File(), expected), "");
        // Freed blocks are free in the map too; the record reads back as rewritten.
        for (int b = 1; b < heldBlocks + 1; ++b)
            if (b >= c.expectedFirst + c.expectedCount || b < c.expectedFirst || c.rewriteText < 0) {
                EXPECT_EQ(store.GetMapRecordId(b), 0u) << b;
            }
        CTextRecord loaded(store);
        // Load returns BOOL, so it is compared with FALSE before being matched against a bool.
        EXPECT_EQ(loaded.Load(1) != FALSE, c.rewriteText >= 0);
        if (c.rewriteText >= 0) {
            EXPECT_EQ(loaded.m_text, first.m_text);
            EXPECT_EQ(loaded.GetFirstBlock(), c.expectedFirst);
        }
    }
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, FreedBlocksAreReusedOnlyWhenTheyEndFarEnoughBeforeTheEnd)
{
    struct Case {
        std::vector<int> deleted; // of the nine one-block records in blocks 1-9
        int blocks;               // of the new record
        int expectedStart;
    };
    // The nine records fill blocks 1 to 9, so the file ends at block 10. A free run is taken only
    // if its start plus its length is below 10. For example, block 8 with one block gives 9, which
    // is taken, but block 9 gives 10, so the new record is appended at 10 instead.
    const Case cases[] = {
        {{2}, 1, 2},
        {{8}, 1, 8},
        {{9}, 1, 10},           // 9 + 1 is not below 10
        {{6, 7}, 2, 6},
        {{7, 8}, 2, 10},        // 8 + 2 is not below 10
        {{2, 3, 4}, 2, 2},
        {{2, 4}, 2, 10},        // no run of two
        {{1, 2, 3, 4, 5, 6}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedStart);
        std::filesystem::remove(m_path);
        CVarBase store(m_path.c_str());
        std::vector<CTextRecord> records;
        for (int i = 0; i < 9; ++i) {
            records.emplace_back(store);
            ASSERT_TRUE(records.back().Insert());
        }
        for (int b : c.deleted)
            ASSERT_TRUE(records[static_cast<size_t>(b - 1)].Delete());
        CTextRecord r(store);
        // A text of 248 × (n − 1) characters makes a form of 248 × (n − 1) + 9 bytes, which needs
        // exactly n blocks. Two blocks take 248 characters and 257 bytes; three take 496
        // characters and 505 bytes.
        r.m_text = std::string(static_cast<size_t>(c.blocks == 1 ? 1 : 248 * (c.blocks - 1)), 'n').c_str();
        ASSERT_TRUE(r.Insert());
        ASSERT_EQ(r.GetBlockCount(), c.blocks);
        EXPECT_EQ(r.GetFirstBlock(), c.expectedStart);
        // Block b starts at byte 256 × b. The new record's id is 10 because deletes do not hand
        // ids back.
        EXPECT_EQ(File().substr(static_cast<size_t>(c.expectedStart) * 256, static_cast<size_t>(c.blocks) * 256),
                  RecordBlocks(31, 10, r.Expected()));
    }
}

TEST_F(VarBaseTest, LookupChecksTheBlockOnDiskAndRebuildsTheMapOnce)
{
    const Bytes one = RecordBlocks(31, 1, Int(1) + Str("one") + Int(0));
    const Bytes two = RecordBlocks(31, 2, Int(2) + Str("two") + Int(0));
    const Bytes fiveLong = RecordBlocks(31, 5, Int(5) + Str(std::string(300, 'f')) + Int(0));
    struct Case {
        const char* name;
        Bytes before; // the file when this copy built its map
        Bytes after;  // the file after another copy changed it
        int id;
        bool found;
        int firstBlock;
        const char* text;
    };
    // Each case changes the file behind a map built earlier. Where the mapped block now holds
    // another type, the record is found at block 2, where it now lies. Where the mapped block is
    // now the second block of the record, it is found at block 1, where the record starts.
    const Case cases[] = {
        {"unchanged", Header(2) + one, Header(2) + one, 1, true, 1, "one"},
        {"type changed at the mapped block", Header(2) + one,
         Header(2) + MakeBlock(1, 0, 1, 32, 1) + one, 1, true, 2, "one"},
        {"block reused by another record of the type", Header(2) + one, Header(3) + two, 1, false, 0, ""},
        {"mapped block is now inside the record", Header(6) + FreeBlock() + RecordBlocks(31, 5, Int(5) + Str("f") + Int(0)),
         Header(6) + fiveLong, 5, true, 1, nullptr},
        {"moved to the end", Header(2) + one, Header(2) + FreeBlock() + one, 1, true, 2, "one"},
        {"deleted", Header(2) + one, Header(2) + FreeBlock(), 1, false, 0, ""},
        {"never stored", Header(2) + one, Header(2) + one, 7, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is built from the before file, and the file is then replaced, so Load has to
        // notice that the map no longer matches the disk.
        SetFile(c.before);
        CVarBase store(m_path.c_str());
        ASSERT_TRUE(store.BuildBlockMap());
        SetFile(c.after);
        CTextRecord r(store);
        r.m_text = "unchanged";
        ASSERT_EQ(r.Load(c.id) != FALSE, c.found);
        if (c.found) {
            EXPECT_EQ(r.GetRecordId(), c.id);
            EXPECT_EQ(r.GetFirstBlock(), c.firstBlock);
            if (c.text) {
                EXPECT_EQ(r.m_text, c.text);
            }
        } else {
            // A failed Load leaves the record's fields as they were.
            EXPECT_EQ(r.m_text, "unchanged");
        }
    }
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, APartialLastBlockCountsAsABlock)
{
    Bytes record = RecordBlocks(31, 1, Int(9) + Str(std::string(200, 't')) + Int(0x77));
    // 100 bytes of block 1: its 8-byte head, the 4-byte number and the first 88 text characters.
    SetFile(Header(2) + record.substr(0, 100));
    // A part of a block still counts as a block, both with the file closed and with it open.
    EXPECT_EQ(m_store.GetBlockCount(), 2);
    ASSERT_TRUE(m_store.Open());
    EXPECT_EQ(m_store.GetBlockCount(), 2);
    m_store.Close();

    // The missing bytes of the cut block read as zeros.
    CTextRecord r(m_store);
    ASSERT_TRUE(r.Load(1));
    EXPECT_EQ(r.m_number, 9);
    // 100 − 8 − 4 leaves 88 characters; the missing bytes read as zero, which also ends the text
    // and makes the tail 0.
    EXPECT_EQ(r.m_text, std::string(88, 't').c_str());
    EXPECT_EQ(r.m_tail, 0);

    // A new record goes after the partial block.
    CTextRecord added = Make("next");
    ASSERT_TRUE(added.Insert());
    EXPECT_EQ(added.GetFirstBlock(), 2);
    // The new record at block 2 starts at byte 512 and makes the file three full blocks long.
    EXPECT_EQ(File().size(), 3u * 256);
}

TEST_F(VarBaseTest, AMissingFileHasNoBlocksAndNoRecords)
{
    // No file means no blocks. Load and Next both fail without a message, and no scan stays
    // active.
    EXPECT_EQ(m_store.GetBlockCount(), 0);
    CTextRecord r(m_store);
    EXPECT_FALSE(r.Load(1));
    EXPECT_FALSE(r.Next());
    EXPECT_FALSE(r.IsScanning());
    EXPECT_EQ(m_store.GetOpenCount(), 0);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, ALockHeldByAnotherProcessIsWaitedForUpToFiveSeconds)
{
    struct Case {
        const char* name;
        ULONGLONG offset; // of the range the other process holds
        DWORD holdMs;
        bool succeeds;
        int sleeps;
    };
    // The sleep counts match steps of 500 ms. A 2000 ms hold is released by the callback after the
    // fourth sleep, and the next try then succeeds. A 6000 ms hold still blocks after ten sleeps,
    // so the store gives up between 5000 and 5500 ms.
    const Case cases[] = {
        {"header, released at once", 0, 0, true, 0},
        {"header, 2 s", 0, 2000, true, 4},
        {"header, 4.5 s", 0, 4500, true, 9},
        {"header, 6 s", 0, 6000, false, 10},
        {"record block, 1 s", 256, 1000, true, 2},
        {"record block, 6 s", 256, 6000, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_path);
        CVarBase store(m_path.c_str());
        CTextRecord record(store);
        record.m_text = "locked";
        ASSERT_TRUE(record.Insert());
        Bytes before = File();

        // Offset 0 is the header, which an insert needs for the next id. Offset 256 is block 1,
        // which an update of the record stored there has to lock.
        LockHolder holder(m_path, c.offset, 256);
        ASSERT_TRUE(holder.Locked());
        FakeClock clock;
        clock.OnSleep([&](DWORD elapsed) {
            if (elapsed >= c.holdMs)
                holder.Release();
        });
        // With no hold time the lock is released before the call, so it succeeds without a single
        // sleep.
        if (c.holdMs == 0)
            holder.Release();

        BOOL ok;
        if (c.offset == 0) {
            CTextRecord added(store);
            ok = added.Insert();
            // A failed insert leaves the record without an id.
            EXPECT_EQ(added.GetRecordId(), ok ? 2 : 0);
        } else {
            record.m_text = "changed";
            ok = record.Update();
        }
        EXPECT_EQ(ok != FALSE, c.succeeds);
        EXPECT_EQ(clock.Sleeps(), c.sleeps);
        if (!c.succeeds) {
            EXPECT_GE(clock.Elapsed(), 5000u);
            EXPECT_LT(clock.Elapsed(), 5500u);
            // A refused change leaves the file exactly as it was.
            EXPECT_EQ(FirstDifference(File(), before), "");
        }
        EXPECT_EQ(store.GetOpenCount(), 0);
        EXPECT_EQ(store.GetHeaderHolderCount(), 0);
    }
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, AFailedHeaderWriteFailsTheInsertAndWritesNoBlock)
{
    // A partial header: the header write has to extend the file, which a file
    // size limit refuses, while the header itself reads fine.
    SetFile(Int(1) + Int(5));
    // The file size limit runs in a child process so it does not affect the test process. Results
    // come back as bits of the exit code, because gtest checks inside a forked child are not
    // reported to the parent.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Writing past the limit raises SIGXFSZ, which would kill the child. Ignored, the write
        // fails with an error instead.
        signal(SIGXFSZ, SIG_IGN);
        // 8 bytes is the file's current length, so the header read works but the write that
        // extends the header to 256 bytes is refused.
        rlimit limit {8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        MessageRecorder messages;
        CVarBase store(m_path.c_str());
        CTextRecord r(store);
        int failures = 0;
        failures |= r.Insert() ? 1 : 0;
        failures |= messages.Count() == 1 ? 0 : 2;
        failures |= r.GetRecordId() == 0 && r.GetInUse() == 0 ? 0 : 4;
        failures |= store.GetHeaderHolderCount() == 0 && store.GetOpenCount() == 0 ? 0 : 8;
        // _exit skips the exit handlers and the gtest teardown the child inherited from the
        // parent.
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The refused insert left the 8-byte file at its length.
    EXPECT_EQ(File().size(), 8u);

    // The id may be used up, never handed out twice: the next comes from the header.
    Bytes header = File();
    // The next id sits at bytes 4 to 7 in little-endian order. The two low bytes are enough for
    // the small values this file holds.
    DWORD next = static_cast<BYTE>(header[4]) | static_cast<BYTE>(header[5]) << 8;
    // The stored next id was 5; a failed insert may have used that id up, but never lowers it.
    EXPECT_GE(next, 5u);
    CTextRecord r(m_store);
    ASSERT_TRUE(r.Insert());
    EXPECT_EQ(r.GetRecordId(), static_cast<int>(next));
}

TEST_F(VarBaseTest, ARewriteOfBlocksTakenByAnotherRecordIsRefused)
{
    for (bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "update");
        std::filesystem::remove(m_path);
        CVarBase mine(m_path.c_str());
        CVarBase other(m_path.c_str());
        CTextRecord stale(mine);
        stale.m_text = "stale";
        ASSERT_TRUE(stale.Insert());
        CTextRecord keep(mine);
        ASSERT_TRUE(keep.Insert());
        CTextRecord extra(mine);
        ASSERT_TRUE(extra.Insert());

        // The other copy deletes the record and puts a new one into its block.
        CTextRecord theirs(other);
        ASSERT_TRUE(theirs.Load(1));
        ASSERT_TRUE(theirs.Delete());
        CTextRecord replacement(other);
        replacement.m_text = "replacement";
        ASSERT_TRUE(replacement.Insert());
        // The other copy's new record took the block the stale record still believes it owns.
        ASSERT_EQ(replacement.GetFirstBlock(), 1);
        Bytes before = File();

        stale.m_text = "changed";
        // Before rewriting or zeroing, the store finds that block 1 now belongs to another record.
        // It refuses, drops its map and leaves the stale record marked in use.
        EXPECT_FALSE(deleting ? stale.Delete() : stale.Update());
        EXPECT_EQ(FirstDifference(File(), before), "");
        EXPECT_FALSE(mine.IsMapValid());
        EXPECT_EQ(stale.GetInUse(), 1);
    }
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, InsertsOfTwoCopiesNeverOverlap)
{
    CVarBase other(m_path.c_str());
    EXPECT_EQ(Insert("mine 1"), 1);
    CTextRecord theirs(other);
    theirs.m_text = std::string(300, 't').c_str();
    ASSERT_TRUE(theirs.Insert());
    // A 300-character form is 309 bytes, so the other copy's record takes blocks 2 and 3.
    EXPECT_EQ(theirs.GetFirstBlock(), 2);

    // This copy's map ends at block 1; it reads the other copy's blocks first.
    CTextRecord mine = Make("mine 2");
    ASSERT_TRUE(mine.Insert());
    // The header gives id 3. The new blocks go after block 3, which this copy learned of only by
    // reading the blocks past the end of its map.
    EXPECT_EQ(mine.GetRecordId(), 3);
    EXPECT_EQ(mine.GetFirstBlock(), 4);
    EXPECT_EQ(m_store.GetMapRecordId(2), 2u);
    EXPECT_EQ(m_store.GetMapRecordId(3), 2u);

    // A record of the other copy is found after one rebuild.
    CTextRecord found(other);
    // Id 3 is not in the other copy's map, so the load has to rebuild it from the file.
    ASSERT_TRUE(found.Load(3));
    EXPECT_EQ(found.m_text, "mine 2");
    CTextRecord freed(other);
    ASSERT_TRUE(freed.Load(1));
    ASSERT_TRUE(freed.Delete());
    // This copy still thinks block 1 is taken; the file is the truth for the next.
    EXPECT_EQ(FirstDifference(File(), Header(4) + FreeBlock() + RecordBlocks(31, 2, theirs.Expected()) + RecordBlocks(31, 3, mine.Expected())), "");
}

TEST_F(VarBaseTest, ADamagedHeaderNeverHandsOutAStoredId)
{
    struct Case {
        const char* name;
        Bytes file;
        int expectedId;
        int expectedBlock;
    };
    // The new id is one more than the highest plausible id found in the header or stored under
    // either type, and its block comes after the last stored block. For example, with a zeroed
    // header and ids 1 and 3 stored in blocks 1 and 2, the new record gets id 4 in block 3. Ids
    // above 100,000,000, and header values above that, are left out of the count.
    const Case cases[] = {
        {"zeroed header", FreeBlock() + RecordBlocks(31, 1, "a") + RecordBlocks(32, 3, "b"), 4, 3},
        {"header behind the records", Header(2) + RecordBlocks(31, 7, "a"), 8, 2},
        {"header of 8 bytes", Int(1) + Int(5), 5, 1},
        {"implausible ids are ignored", Header(3) + RecordBlocks(31, 200000000, "a"), 3, 2},
        // A next id beyond the plausible ids is damage as well, however high.
        {"next id just above the plausible ids", Header(100000001) + RecordBlocks(31, 1, "a"), 2, 2},
        {"next id at INT_MAX", Header(0x7FFFFFFF) + RecordBlocks(31, 1, "a") + RecordBlocks(32, 3, "b"), 4, 3},
        {"next id with the top bit set", Header(0x80000000) + RecordBlocks(31, 1, "a"), 2, 2},
        {"next id all ones", Header(0xFFFFFFFF), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.file);
        CVarBase store(m_path.c_str());
        CTextRecord r(store);
        ASSERT_TRUE(r.Insert());
        EXPECT_EQ(r.GetRecordId(), c.expectedId);
        EXPECT_EQ(r.GetFirstBlock(), c.expectedBlock);
        // The header's next id, at bytes 4 to 7, is rewritten as one past the id just handed out.
        EXPECT_EQ(File().substr(4, 4), Int(static_cast<DWORD>(c.expectedId + 1)));
        // The repaired header goes on handing out ids.
        CTextRecord next(store);
        ASSERT_TRUE(next.Insert());
        EXPECT_EQ(next.GetRecordId(), c.expectedId + 1);
    }
}

TEST_F(VarBaseTest, AReadOnlyFileIsReadAndRefusesEveryChange)
{
    // A cut write's start too: its removal would be a change.
    const Bytes file = Header(3) + RecordBlocks(31, 1, "a") + RecordBlocks(31, 2, Int(1) + Str(std::string(300, 'b')) + Int(0))
        + MakeBlock(1, 0, 3, 31, 9, "cut") + FreeBlock();
    const struct {
        const char* name;
        std::function<BOOL(CTextRecord&)> change;
    } changes[] = {
        {"insert", [](CTextRecord& r) { return r.Insert(); }},
        {"update", [](CTextRecord& r) {
             r.m_text = "changed";
             return r.Update();
         }},
        {"delete", [](CTextRecord& r) { return r.Delete(); }},
    };
    SetFile(file);
    // Without any write permission bit: the read-only attribute, which refuses root too.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                             | std::filesystem::perms::others_read);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        CVarBase store(m_path.c_str());
        MessageRecorder messages;
        // Reading still works: the scan finds both records, and the cut start in block 4 is left
        // alone because removing it would be a write.
        EXPECT_EQ(ScanOwnIds(store), (std::vector<int>{1, 2}));
        CTextRecord r(store);
        ASSERT_TRUE(r.Load(2));
        EXPECT_EQ(r.m_text, std::string(300, 'b').c_str());
        EXPECT_EQ(messages.Count(), 0u);
        EXPECT_FALSE(c.change(r));
        ASSERT_EQ(messages.Count(), 1u);
        // The one message names the refusal, by the text fragment checked here, and the file's
        // path.
        EXPECT_GE(messages.Texts()[0].Find("schreibgesch"), 0) << messages.Texts()[0].GetString();
        EXPECT_GE(messages.Texts()[0].Find(m_path.c_str()), 0);
        EXPECT_EQ(FirstDifference(File(), file), "");
        EXPECT_EQ(store.GetRepairCopyPath(), "");
        EXPECT_EQ(store.GetOpenCount(), 0);
        EXPECT_EQ(store.GetHeaderHolderCount(), 0);
    }
    // The folder holds only the store file, so no repair copy was written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path("")), {}), 1) << "no copy beside it";

    // Another user whom the file's permissions refuse, where the system lets it drop to one.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::filesystem::permissions(m_dir.Path(""), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As root the child drops all supplementary groups and takes group and user 65534. Exit
        // code 99 means that drop failed, and the parent accepts it.
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
        MessageRecorder messages;
        CVarBase store(m_path.c_str());
        CTextRecord r(store);
        int failures = ScanOwnIds(store) == std::vector<int>{1, 2} ? 0 : 1;
        failures |= r.Load(1) ? 0 : 2;
        failures |= r.Insert() ? 4 : 0;
        failures |= messages.Count() == 1 && messages.Texts()[0].Find("schreibgesch") >= 0 ? 0 : 8;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Bit 1 means a wrong scan, 2 a failed load, 4 an insert that went through, and 8 a missing or
    // wrong message.
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 99) << "failures " << WEXITSTATUS(status);
    EXPECT_EQ(FirstDifference(File(), file), "");

    // Writable again, the next open writes.
    CTextRecord added = Make("added");
    // The fixture store opens the file anew and, with owner write back, the insert succeeds.
    EXPECT_TRUE(added.Insert());
}

TEST_F(VarBaseTest, RemoveFileClosesAndForgetsTheMaps)
{
    Insert("a");
    // Two opens and a built map, so the removal has to close the file however often it was opened
    // and drop the map.
    ASSERT_TRUE(m_store.Open());
    ASSERT_TRUE(m_store.Open());
    ASSERT_TRUE(m_store.BuildBlockMap());
    CTextRecord r(m_store);
    EXPECT_TRUE(r.RemoveStoreFile());
    EXPECT_FALSE(std::filesystem::exists(m_path));
    EXPECT_FALSE(m_store.IsOpen());
    EXPECT_FALSE(m_store.IsMapValid());
    EXPECT_EQ(m_store.GetMapSize(), 0);
    // Removing a file that no longer exists still succeeds.
    EXPECT_TRUE(m_store.RemoveFile()); // already gone
    // The file is created anew, so ids start again at 1.
    EXPECT_EQ(Insert("again"), 1);
}

TEST_F(VarBaseTest, FileErrorsShowTheMessageWithTheFileName)
{
    std::string missing = m_dir.Path("no-folder/tolvane.vdt");
    CVarBase store(missing.c_str());
    EXPECT_FALSE(store.Open());
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_GE(m_messages.Texts()[0].Find(missing.c_str()), 0);

    CTextRecord r(store);
    EXPECT_FALSE(r.Insert());
    EXPECT_FALSE(r.Load(1));
    // Each failed Insert and Load shows one more message, which makes three in all with the failed
    // Open.
    EXPECT_EQ(m_messages.Count(), 3u);
    EXPECT_EQ(store.GetOpenCount(), 0);
}

TEST_F(VarBaseTest, OpensNestAndHeaderHoldsNest)
{
    EXPECT_EQ(m_store.GetFileName(), m_path.c_str());
    ASSERT_TRUE(m_store.Open());
    ASSERT_TRUE(m_store.Open());
    EXPECT_EQ(m_store.GetOpenCount(), 2);
    m_store.Close();
    // Opens nest: one Close after two opens leaves the file open.
    EXPECT_TRUE(m_store.IsOpen());

    BYTE header[256];
    ASSERT_TRUE(m_store.ReadHeader(header));
    // Open created the file with a header whose next id is 1.
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(header), 256), Header(1));
    ASSERT_TRUE(m_store.ReadHeader(header));
    // Header holds nest like opens, so the second ReadHeader is counted rather than refused.
    EXPECT_EQ(m_store.GetHeaderHolderCount(), 2);
    // While the header is held this process takes no other lock.
    EXPECT_TRUE(m_store.LockRange(256, 256, FALSE));
    {
        LockHolder blocks(m_path, 256, 256);
        EXPECT_TRUE(blocks.Locked());
        LockHolder head(m_path, 0, 256);
        EXPECT_FALSE(head.Locked());
    }
    EXPECT_TRUE(m_store.UnlockRange(256, 256, FALSE));
    ASSERT_TRUE(m_store.ReleaseHeader(header, FALSE));
    ASSERT_TRUE(m_store.ReleaseHeader(header, FALSE));
    // A third release has no hold left to release and fails.
    EXPECT_FALSE(m_store.ReleaseHeader(header, FALSE));
    EXPECT_EQ(m_store.GetHeaderHolderCount(), 0);
    {
        LockHolder head(m_path, 0, 256);
        // With both holds released, another process can lock the header again.
        EXPECT_TRUE(head.Locked());
    }
    m_store.Close();
    EXPECT_FALSE(m_store.IsOpen());
    // A Close with nothing open leaves the count at 0.
    m_store.Close();
    EXPECT_EQ(m_store.GetOpenCount(), 0);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, NoLockOutlastsAnOperationOfAStoreThatStaysOpen)
{
    struct Case {
        const char* name;
        std::function<BOOL(CVarBase&, CTextRecord&)> step;
    };
    const Case cases[] = {
        {"load", [](CVarBase&, CTextRecord& r) { return r.Load(1); }},
        {"insert", [](CVarBase&, CTextRecord& r) { return r.Insert(); }},
        {"update in place", [](CVarBase&, CTextRecord& r) {
             r.m_text = "b";
             return r.Update();
         }},
        {"update that moves", [](CVarBase&, CTextRecord& r) {
             r.m_text = std::string(kTwoBlockText, 'm').c_str();
             return r.Update();
         }},
        {"delete", [](CVarBase&, CTextRecord& r) { return r.Delete(); }},
        {"scan step", [](CVarBase&, CTextRecord& r) { return r.Next(); }},
        {"map build", [](CVarBase& store, CTextRecord&) { return store.BuildBlockMap(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_path);
        CVarBase store(m_path.c_str());
        {
            CTextRecord r(store);
            r.m_text = "a";
            ASSERT_TRUE(r.Insert());
            CTextRecord second(store);
            ASSERT_TRUE(second.Insert());
            // The extra Open keeps the file open after the step, so the test sees whether the step
            // left any lock behind rather than one dropped by closing the file.
            ASSERT_TRUE(store.Open());
            ASSERT_TRUE(c.step(store, r));
            // Another copy of the program gets every range at once while this one stays open.
            for (ULONGLONG offset : {0, 256, 512, 768}) {
                SCOPED_TRACE(offset);
                LockHolder other(m_path, offset, 256);
                EXPECT_TRUE(other.Locked());
            }
        } // a scan ends with its record
        store.Close();
        EXPECT_EQ(store.GetOpenCount(), 0);
    }
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, AStoreHeldOpenSeesTheFileAnotherCopyChanged)
{
    struct Case {
        const char* name;
        std::function<void()> change; // by another copy, while this one is open
        int id;
        bool found;
    };
    const Case cases[] = {
        {"unchanged", [] {}, 1, true},
        {"a record appended", [this] {
             CVarBase other(m_path.c_str());
             CTextRecord added(other);
             added.m_text = std::string(kTwoBlockText, 'n').c_str();
             ASSERT_TRUE(added.Insert());
             ASSERT_EQ(added.GetRecordId(), 2);
         }, 2, true},
        {"the file cut short", [this] { std::filesystem::resize_file(m_path, 256); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(Header(2) + RecordBlocks(31, 1, Int(1) + Str("one") + Int(0)));
        CVarBase store(m_path.c_str());
        // The store stays open across the change, so a read has to see the file as it is now, not
        // its size or map from when it was opened.
        ASSERT_TRUE(store.Open());
        ASSERT_TRUE(store.BuildBlockMap());
        c.change();
        CTextRecord r(store);
        // The appended record, id 2, is found though the map was built before it was stored. Once
        // the file is cut to its header, block 1 can be neither loaded nor read.
        EXPECT_EQ(r.Load(c.id) != FALSE, c.found);
        BYTE block[256];
        EXPECT_EQ(store.ReadBlocks(1, 1, block) != FALSE, c.found);
        store.Close();
    }
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarBaseTest, RawBlockAccessKeepsToTheFile)
{
    SetFile(Header(2) + RecordBlocks(31, 1, "abc") + Bytes(10, 'x'));
    BYTE blocks[3 * 256];
    // Block count 3: the header, block 1, and the 10 bytes that start block 2. Reading all three
    // fills the missing 246 + 256 bytes with zeros.
    ASSERT_TRUE(m_store.ReadBlocks(1, 3, blocks));
    Bytes got(reinterpret_cast<char*>(blocks), sizeof blocks);
    EXPECT_EQ(got, RecordBlocks(31, 1, "abc") + Bytes(10, 'x') + Bytes(246 + 256, '\0'));
    // Block 3 has no byte in the file, and a negative block is refused.
    EXPECT_FALSE(m_store.ReadBlocks(3, 1, blocks));
    EXPECT_FALSE(m_store.ReadBlocks(-1, 1, blocks));

    Bytes block = MakeBlock(1, 0, 1, 31, 1, "new");
    // Block 0 is the header, and a block write there is refused.
    EXPECT_FALSE(m_store.WriteBlocks(0, 1, reinterpret_cast<const BYTE*>(block.data()), 0));
    // Block 1 holds record 1; the write passing 9 is refused, while the one passing 1 goes
    // through.
    EXPECT_FALSE(m_store.WriteBlocks(1, 1, reinterpret_cast<const BYTE*>(MakeBlock(1, 0, 1, 31, 9).data()), 9));
    EXPECT_TRUE(m_store.WriteBlocks(1, 1, reinterpret_cast<const BYTE*>(block.data()), 1));
    // A write past the end extends the file, and block 3, never written, reads as zeros.
    EXPECT_TRUE(m_store.WriteBlocks(4, 1, reinterpret_cast<const BYTE*>(block.data()), 5));
    EXPECT_EQ(FirstDifference(File(), Header(2) + block + Bytes(10, 'x') + Bytes(246 + 256, '\0') + block), "");
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST(VarBaseGlobalTest, TheProcessStoreStartsWithTheDefaultName)
{
    // The process-wide store starts with the default file name, closed and without a map.
    EXPECT_EQ(g_VarBase.GetFileName(), "daten.vdt");
    EXPECT_FALSE(g_VarBase.IsOpen());
    EXPECT_FALSE(g_VarBase.IsMapValid());
}

#include "RecordTestSupport.h"

#include "foundation/DateValue.h"
#include "records/RecordFileChecker.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

#include <sys/resource.h>

using namespace RecordTest;

namespace {

class VarDataTest : public ::testing::Test {
protected:
    Bytes File() const { return ReadFileBytes(m_path); }
    void SetFile(const Bytes& bytes) const { WriteFileBytes(m_path, bytes); }

    // (record id, number) of every record of the type, in scan order.
    std::vector<std::pair<int, int>> ScanAll(int type)
    {
        std::vector<std::pair<int, int>> out;
        CTextRecord r(m_store, type);
        while (r.Next()) {
            EXPECT_EQ(m_store.GetOpenCount(), 1);
            out.emplace_back(r.GetRecordId(), r.m_number);
        }
        EXPECT_FALSE(r.IsScanning());
        EXPECT_EQ(m_store.GetOpenCount(), 0);
        return out;
    }

    // (record id, number) of every receipt in scan order, through a store of its own.
    static std::vector<std::pair<int, int>> ScanOwn(CVarBase& store)
    {
        std::vector<std::pair<int, int>> out;
        CTextRecord r(store);
        while (r.Next())
            out.emplace_back(r.GetRecordId(), r.m_number);
        return out;
    }

    TempDir m_dir;
    std::string m_path = m_dir.Path("tolvane.vdt");
    CVarBase m_store {m_path.c_str()};
    MessageRecorder m_messages;
};

Bytes TextForm(int number, const std::string& text, int tail = 0)
{
    return Int(static_cast<DWORD>(number)) + Str(text) + Int(static_cast<DWORD>(tail));
}

// The same record type in an older layout and in the current one.
class CReceiptV1 : public CVarData {
public:
    explicit CReceiptV1(CVarBase& store) : CVarData(typeReceipt), m_store(&store) {}
    void Serialize(CVarBuffer& b) override
    {
        CVarData::Serialize(b);
        b.ExchangeInt(m_number);
        b.ExchangeString(m_payer);
    }
    CVarBase& GetStore() override { return *m_store; }
    int m_number = 0;
    CString m_payer;

private:
    CVarBase* m_store;
};

class CReceiptV2 : public CReceiptV1 {
public:
    using CReceiptV1::CReceiptV1;
    void Serialize(CVarBuffer& b) override
    {
        CReceiptV1::Serialize(b);
        b.ExchangeDate(m_date);
        b.ExchangeInt(m_vat);
        b.ExchangeString(m_place);
    }
    CDateValue m_date;
    int m_vat = 0;
    CString m_place;
};

// Uses the process store, as the program's records do.
class CPlainRecord : public CVarData {
public:
    CPlainRecord() : CVarData(typeTitle) {}
    void Serialize(CVarBuffer& b) override
    {
        CVarData::Serialize(b);
        b.ExchangeString(m_text);
    }
    CString m_text;
};

} // namespace

TEST_F(VarDataTest, TheScanWalksTheRecordsOfOneTypeInBlockOrder)
{
    // 1,100 records, every third a stamp; the record at block 1023 has three
    // blocks and so crosses the end of the first window.
    Bytes file = Header(1101);
    std::vector<std::pair<int, int>> receipts, stamps;
    int block = 1;
    for (int i = 0; i < 1100; ++i) {
        int type = i % 3 == 1 ? 32 : 31;
        int id = i + 1;
        std::string text = block == 1023 ? std::string(600, 'w') : "r" + std::to_string(i);
        Bytes blocks = RecordBlocks(type, static_cast<DWORD>(id), TextForm(1000 + i, text));
        file += blocks;
        if (i == 400)
            file += FreeBlock() + MakeBlock(1, 0, 1, 99, 5000); // a free block and a foreign type
        block += static_cast<int>(blocks.size() / 256) + (i == 400 ? 2 : 0);
        (type == 31 ? receipts : stamps).emplace_back(id, 1000 + i);
    }
    SetFile(file);
    EXPECT_EQ(ScanAll(31), receipts);
    EXPECT_EQ(ScanAll(32), stamps);
    EXPECT_TRUE(ScanAll(33).empty());

    CTextRecord r(m_store);
    while (r.Next() && r.GetBlockCount() == 1) {
    }
    EXPECT_EQ(r.GetFirstBlock(), 1023);
    EXPECT_EQ(r.m_text, std::string(600, 'w').c_str());
    r.EndScan();
    EXPECT_FALSE(r.Next());
    EXPECT_EQ(m_messages.Count(), 0u);
}

// The scan keeps the ids it gave in a bit set up to 2^24 and in a hash set
// above; either way a second copy of a record (one a killed move left) is
// not given again.
TEST_F(VarDataTest, TheScanGivesEachIdOnceHoweverLargeItIs)
{
    const DWORD ids[] = {1, 63, 64, 65, 129, (1u << 24) - 1, 1u << 24, 90000000, 2000000000};
    Bytes file = Header(2000000001);
    std::vector<std::pair<int, int>> expected;
    for (int copy = 0; copy < 2; ++copy) {
        for (int i = 0; i < static_cast<int>(std::size(ids)); ++i) {
            file += RecordBlocks(31, ids[i], TextForm(100 * copy + i, "r"));
            if (copy == 0)
                expected.emplace_back(static_cast<int>(ids[i]), i);
        }
    }
    SetFile(file);
    EXPECT_EQ(ScanAll(31), expected);
}

TEST_F(VarDataTest, AScanEndsOnRequestOrWithItsRecordAndSeesNoLaterBlocks)
{
    for (int i = 0; i < 3; ++i) {
        CTextRecord r(m_store);
        r.m_number = i;
        ASSERT_TRUE(r.Insert());
    }
    {
        CTextRecord r(m_store);
        ASSERT_TRUE(r.Next());
        CTextRecord added(m_store);
        added.m_number = 99;
        ASSERT_TRUE(added.Insert());
        int seen = 1;
        while (r.Next())
            ++seen;
        EXPECT_EQ(seen, 3);
    }
    // EndScan, Clear and the destructor all release the open store.
    enum Stop { endScan, clear, destroy };
    for (Stop stop : {endScan, clear, destroy}) {
        SCOPED_TRACE(stop);
        auto r = std::make_unique<CTextRecord>(m_store);
        ASSERT_TRUE(r->Next());
        EXPECT_TRUE(r->IsScanning());
        EXPECT_EQ(m_store.GetOpenCount(), 1);
        if (stop == endScan) {
            r->EndScan();
            EXPECT_FALSE(r->Next());
            // The next call starts over.
            ASSERT_TRUE(r->Next());
            EXPECT_EQ(r->m_number, 0);
            r->EndScan();
            EXPECT_FALSE(r->Next());
        } else if (stop == clear) {
            r->Clear();
        } else {
            r.reset();
        }
        EXPECT_EQ(m_store.GetOpenCount(), 0);
    }
}

TEST_F(VarDataTest, TheScanZeroesImplausibleBlocksThatNothingContinues)
{
    const DWORD bad = 200000000;
    const Bytes valid = RecordBlocks(31, 1, TextForm(7, "valid"));
    struct Case {
        const char* name;
        Bytes suspect;
        Bytes next; // empty = the suspect is the last block
        bool zeroed;
    };
    const Case cases[] = {
        {"nothing after it", MakeBlock(2, 2, 2, 99, bad), Bytes(), true},
        {"free block after it", MakeBlock(2, 2, 2, 99, bad), FreeBlock(), true},
        {"continued", MakeBlock(2, 2, 2, 99, bad), MakeBlock(2, 3, 2, 99, bad), false},
        // (in-use flag 1 in these next blocks, or they would be repaired in turn)
        {"next of another id", MakeBlock(2, 2, 2, 99, bad), MakeBlock(1, 3, 2, 99, bad + 1), true},
        {"next of another count", MakeBlock(2, 2, 2, 99, bad), MakeBlock(1, 3, 3, 99, bad), true},
        {"next not one further", MakeBlock(2, 2, 2, 99, bad), MakeBlock(1, 4, 2, 99, bad), true},
        {"in-use flag 1", MakeBlock(1, 2, 2, 99, bad), FreeBlock(), false},
        {"plausible id", MakeBlock(2, 2, 2, 99, 100000000), FreeBlock(), false},
        {"block count 1", MakeBlock(2, 2, 1, 99, bad), FreeBlock(), false},
        {"block index 1", MakeBlock(2, 1, 2, 99, bad), FreeBlock(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(Header(2) + valid + c.suspect + c.next);
        auto found = ScanAll(31);
        EXPECT_EQ(found, (std::vector<std::pair<int, int>> {{1, 7}}));
        EXPECT_EQ(FirstDifference(File(), Header(2) + valid + (c.zeroed ? FreeBlock() : c.suspect) + c.next), "");
    }
    // The zeroing is a repair, reported once for the run of the store.
    EXPECT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.RepairReports(), 1u);
}

// Eight header bytes of one block overwritten: a count that its later blocks do
// not confirm must not make the scan step over the records behind it.
TEST_F(VarDataTest, OneDamagedBlockHidesNoRecordBehindIt)
{
    Bytes intact = Header(51);
    std::vector<std::pair<int, int>> listed;
    for (int id = 1; id <= 50; ++id) {
        intact += RecordBlocks(31, static_cast<DWORD>(id), TextForm(id, "receipt"));
        if (id != 12)
            listed.emplace_back(id, id);
    }
    const struct {
        const char* name;
        Bytes bytes; // the first eight of block 12
        bool removed;
    } cases[] = {
        {"a receipt start", MakeBlock(1, 0, 200, 31, 0xDEADBEEF).substr(0, 8), true},
        {"a start of another type", MakeBlock(1, 0, 200, 32, 0x9ABCDEF0).substr(0, 8), true},
        {"a count up to the end of the file", MakeBlock(1, 0, 255, 31, 0x80000000).substr(0, 8), true},
        // Not a start: nothing to remove, but its count is not believed either.
        {"a later block of another type", MakeBlock(1, 7, 200, 32, 0xDEADBEEF).substr(0, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = intact;
        damaged.replace(12 * 256, 8, c.bytes);
        SetFile(damaged);
        CVarBase store(m_path.c_str());
        EXPECT_EQ(ScanOwn(store), listed);
        Bytes repaired = intact;
        repaired.replace(12 * 256, 256, FreeBlock());
        EXPECT_EQ(FirstDifference(File(), c.removed ? repaired : damaged), "");
        // Saved afterwards, a receipt is listed too.
        CTextRecord added(store);
        added.m_number = 77;
        ASSERT_TRUE(added.Insert());
        std::vector<std::pair<int, int>> withAdded = listed;
        withAdded.emplace(std::upper_bound(withAdded.begin(), withAdded.end(), std::make_pair(added.GetFirstBlock(), 0),
                                           [](auto a, auto b) { return a.first < b.first; }),
                          added.GetRecordId(), 77);
        std::vector<std::pair<int, int>> again = ScanOwn(store);
        EXPECT_EQ(again.size(), 50u);
        EXPECT_NE(std::find(again.begin(), again.end(), std::make_pair(added.GetRecordId(), 77)), again.end());
        if (c.removed) {
            CRecordFileChecker checker;
            checker.CheckFile(m_path.c_str());
            EXPECT_EQ(checker.GetFaultCount(), 0) << checker.FaultReport().GetString();
        }
    }
}

// A repair changes bytes that nothing brings back: the file as it was is kept
// beside it first, once for the run of the store, and the report says where.
TEST_F(VarDataTest, ARepairKeepsACopyOfTheFileFirstOrDoesNotRepair)
{
    Platform::SetLocalTimeOverride([] {
        SYSTEMTIME st;
        st.wYear = 2025;
        st.wMonth = 6;
        st.wDay = 9;
        return st;
    });
    // Not a record file at all.
    std::mt19937 random(4711);
    Bytes noise(256 * 1024, '\0');
    for (char& ch : noise)
        ch = static_cast<char>(random() & 0xFF);
    const std::string copy = m_path + ".before-repair-20250609";
    {
        SCOPED_TRACE("a file of noise");
        SetFile(noise);
        ScanAll(31);
        EXPECT_NE(File(), noise) << "repaired";
        EXPECT_EQ(m_store.GetRepairCopyPath(), copy.c_str());
        EXPECT_EQ(ReadFileBytes(copy), noise);
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_GE(m_messages.Texts()[0].Find(copy.c_str()), 0) << m_messages.Texts()[0].GetString();
        // Later repairs of the same run are covered by that copy.
        Bytes repaired = File();
        repaired.replace(5 * 256, 256, MakeBlock(1, 0, 2, 31, 7, "cut") + FreeBlock());
        SetFile(repaired);
        ScanAll(31);
        EXPECT_EQ(ReadFileBytes(copy), noise);
        EXPECT_EQ(m_messages.Count(), 1u);
    }
    {
        SCOPED_TRACE("a name already taken");
        SetFile(noise);
        CVarBase store(m_path.c_str());
        CTextRecord r(store);
        while (r.Next()) {
        }
        EXPECT_EQ(store.GetRepairCopyPath(), (copy + "-2").c_str());
        EXPECT_EQ(ReadFileBytes(copy + "-2"), noise);
        EXPECT_EQ(m_messages.Count(), 2u);
    }
    {
        SCOPED_TRACE("no room for the copy");
        std::filesystem::remove(copy);
        std::filesystem::remove(copy + "-2");
        SetFile(noise);
        // A file-size limit below the file's size refuses the copy; writes inside the file would still go through.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit {64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            MessageRecorder messages;
            CVarBase store(m_path.c_str());
            CTextRecord r(store);
            while (r.Next()) {
            }
            int failures = store.GetRepairCopyPath().IsEmpty() ? 0 : 1;
            failures |= messages.Count() == 1 && messages.Texts()[0].Find("nicht repariert") >= 0 ? 0 : 2;
            failures |= messages.Count() == 1 && messages.Texts()[0].Find(m_path.c_str()) >= 0 ? 0 : 4;
            while (r.Next()) {
            }
            failures |= messages.Count() == 1 ? 0 : 8; // said once
            _exit(failures);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(File(), noise) << "left as it is";
        EXPECT_FALSE(std::filesystem::exists(copy)) << "no part of a copy left";
    }
    Platform::SetLocalTimeOverride({});
}

// A copy killed during a write leaves its first pages written and the rest as
// it was: a write of zeros (a delete, the freeing of a moved record's old
// blocks) leaves the record's later blocks, a new record's write its start.
TEST_F(VarDataTest, WritesCutShortByAKillAreNoRecordsAndGetFreed)
{
    const Bytes tailOfMoved = MakeBlock(1, 1, 3, 31, 1, Bytes(248, 'x')) + MakeBlock(1, 2, 3, 31, 1, Bytes(248, 'y'));
    const Bytes tailOfDeleted = MakeBlock(1, 1, 4, 32, 2, Bytes(248, 'x')) + MakeBlock(1, 2, 4, 32, 2, Bytes(248, 'y'));
    const Bytes cutStart = MakeBlock(1, 0, 3, 31, 16, TextForm(9, std::string(400, 'c')));
    Bytes fourteen;
    std::vector<std::pair<int, int>> fourteenScanned;
    for (int id = 1; id <= 14; ++id) {
        fourteen += RecordBlocks(31, static_cast<DWORD>(id), TextForm(id, "r"));
        fourteenScanned.emplace_back(id, id);
    }
    // A rewrite in place to a shorter form, cut after its first block.
    const Bytes cutShrink = MakeBlock(1, 0, 2, 31, 1, TextForm(3, std::string(300, 'n')))
        + MakeBlock(1, 1, 3, 31, 1, Bytes(248, 'o')) + MakeBlock(1, 2, 3, 31, 1, Bytes(248, 'o'));
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::pair<int, int>> scanned;
        int loadId;
        bool loads;
        Bytes after;
        bool clean; // the checker finds nothing then
    };
    const Case cases[] = {
        {"tail of a moved record below its new place", Header(2) + tailOfMoved + RecordBlocks(31, 1, TextForm(5, "moved")),
         {{1, 5}}, 1, true, Header(2) + FreeBlock() + FreeBlock() + RecordBlocks(31, 1, TextForm(5, "moved")), true},
        {"tail of a deleted record of another type before a record",
         Header(4) + RecordBlocks(31, 1, TextForm(6, "a")) + tailOfDeleted + RecordBlocks(31, 3, TextForm(7, "c")),
         {{1, 6}, {3, 7}}, 3, true,
         Header(4) + RecordBlocks(31, 1, TextForm(6, "a")) + FreeBlock() + FreeBlock() + RecordBlocks(31, 3, TextForm(7, "c")),
         true},
        {"tail right after the header", Header(3) + tailOfDeleted.substr(256), {}, 2, false, Header(3) + FreeBlock(), true},
        {"start of a new record before free blocks", Header(3) + RecordBlocks(31, 1, TextForm(6, "a")) + cutStart + FreeBlock(),
         {{1, 6}}, 16, false, Header(3) + RecordBlocks(31, 1, TextForm(6, "a")) + FreeBlock() + FreeBlock(), true},
        {"start of a new record where the file ends at a page", Header(17) + fourteen + cutStart,
         fourteenScanned, 16, false, Header(17) + fourteen + FreeBlock(), true},
        {"start of a shorter form before its old tail", Header(2) + cutShrink, {{1, 3}}, 1, true, Header(2) + cutShrink, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.file);
        CVarBase store(m_path.c_str());
        EXPECT_EQ(ScanOwn(store), c.scanned);
        EXPECT_EQ(FirstDifference(File(), c.after), ""); // removed when the scan ended
        SetFile(c.file);
        CVarBase fresh(m_path.c_str());
        CTextRecord loaded(fresh);
        EXPECT_EQ(loaded.Load(c.loadId) != FALSE, c.loads);
        EXPECT_EQ(FirstDifference(File(), c.after), ""); // and by a lookup
        CRecordFileChecker checker;
        checker.CheckFile(m_path.c_str());
        EXPECT_EQ(checker.GetFaultCount() == 0, c.clean) << checker.FaultReport().GetString();
    }
    // A tail whose start is still there is part of its record and stays.
    SetFile(Header(2) + RecordBlocks(31, 1, TextForm(8, std::string(600, 'L'))));
    CTextRecord whole(m_store);
    ASSERT_TRUE(whole.Load(1));
    EXPECT_EQ(whole.m_text, std::string(600, 'L').c_str());
    EXPECT_EQ(FirstDifference(File(), Header(2) + RecordBlocks(31, 1, TextForm(8, std::string(600, 'L')))), "");
    // What a cut write left holds nothing acknowledged: removed without a copy or a word.
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarDataTest, RecordsOfAnOlderLayoutLoadTheMissingFieldsEmpty)
{
    CReceiptV1 old(m_store);
    old.m_number = 12;
    old.m_payer = "Meier";
    ASSERT_TRUE(old.Insert());
    EXPECT_EQ(FirstDifference(File(), Header(2) + RecordBlocks(31, 1, Int(12) + Str("Meier"))), "");

    CReceiptV2 now(m_store);
    now.m_date.SetRaw(5, 5, 2005);
    now.m_vat = 1900;
    now.m_place = "x";
    ASSERT_TRUE(now.Load(1));
    EXPECT_EQ(now.m_number, 12);
    EXPECT_EQ(now.m_payer, "Meier");
    EXPECT_TRUE(now.m_date.IsEmpty());
    EXPECT_EQ(now.m_vat, 0);
    EXPECT_TRUE(now.m_place.IsEmpty());

    // Written in the new layout, the old class still reads its own fields.
    now.m_date = CDateValue(1, 2, 2024);
    now.m_place = "Berlin";
    ASSERT_TRUE(now.Update());
    CReceiptV1 reread(m_store);
    ASSERT_TRUE(reread.Next());
    EXPECT_EQ(reread.m_payer, "Meier");
    EXPECT_FALSE(reread.Next());
    CReceiptV2 full(m_store);
    ASSERT_TRUE(full.Load(1));
    EXPECT_EQ(full.m_date, CDateValue(1, 2, 2024));
    EXPECT_EQ(full.m_place, "Berlin");
}

TEST_F(VarDataTest, AFormThatDoesNotFitFailsTheWriteAndStoresNothing)
{
    CTextRecord stored(m_store);
    stored.m_text = "small";
    ASSERT_TRUE(stored.Insert());
    const Bytes before = File();

    struct Case {
        const char* name;
        int textLength;
    };
    const Case cases[] = {
        {"string past the buffer", 60000},
        {"string that fits the buffer only without the tail", CVarBuffer::kBufferSize - 8},
        {"form longer than loading returns", CVarBuffer::kMaxLoadedSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextRecord big(m_store);
        big.m_text = std::string(static_cast<size_t>(c.textLength), 'b').c_str();
        big.m_tail = 5;
        EXPECT_FALSE(big.Insert());
        EXPECT_EQ(big.GetRecordId(), 0);

        CTextRecord grown(m_store);
        ASSERT_TRUE(grown.Load(1));
        grown.m_text = big.m_text;
        EXPECT_FALSE(grown.Update());
        EXPECT_EQ(FirstDifference(File(), before), "");
        ASSERT_TRUE(grown.Load(1));
        EXPECT_EQ(grown.m_text, "small");
    }
    // The largest form that comes back whole is stored.
    CTextRecord largest(m_store);
    largest.m_text = std::string(CVarBuffer::kMaxLoadedSize - 9, 'l').c_str();
    ASSERT_TRUE(largest.Insert());
    EXPECT_EQ(largest.GetBlockCount(), 241);
    CTextRecord loaded(m_store);
    ASSERT_TRUE(loaded.Load(largest.GetRecordId()));
    EXPECT_EQ(loaded.m_text, largest.m_text);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarDataTest, RecordsUseTheProcessStoreByDefault)
{
    CString previous = g_VarBase.GetFileName();
    g_VarBase.SetFileName(m_path.c_str());
    CPlainRecord r;
    EXPECT_EQ(&r.GetStore(), &g_VarBase);
    r.m_text = "Beleg";
    ASSERT_TRUE(r.Insert());
    CPlainRecord loaded;
    ASSERT_TRUE(loaded.Load(r.GetRecordId()));
    EXPECT_EQ(loaded.m_text, "Beleg");
    ASSERT_TRUE(loaded.Delete());
    EXPECT_FALSE(loaded.Load(r.GetRecordId()));
    CPlainRecord never;
    EXPECT_FALSE(never.Delete());
    EXPECT_TRUE(never.RemoveStoreFile());
    EXPECT_FALSE(std::filesystem::exists(m_path));
    g_VarBase.SetFileName(previous);
}

TEST_F(VarDataTest, DamagedFilesGiveClearResults)
{
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::pair<int, int>> scanned; // (id, number) of type 31
        int loadId;
        bool loads;
        const char* loadedText;
    };
    const Bytes longForm = TextForm(3, std::string(600, 'L'));
    const Case cases[] = {
        {"empty file", Bytes(), {}, 1, false, ""},
        {"header only, cut short", Int(1) + Int(4), {}, 1, false, ""},
        {"record longer than the file", Header(2) + RecordBlocks(31, 1, longForm).substr(0, 256 + 50), {{1, 3}}, 1, true,
         nullptr},
        {"in-use block of count 0", Header(3) + MakeBlock(1, 0, 0, 31, 1, TextForm(4, "zero")) + RecordBlocks(31, 2, TextForm(5, "x")),
         {{1, 4}, {2, 5}}, 1, true, "zero"},
        {"stray middle block", Header(10) + MakeBlock(1, 5, 7, 31, 9, TextForm(6, "stray")), {}, 9, false, ""},
        {"block count past the end", Header(2) + MakeBlock(1, 0, 255, 31, 1, TextForm(8, "far")), {{1, 8}}, 1, true, "far"},
        {"in-use flag without a type", Header(2) + MakeBlock(1, 0, 1, 0, 1, TextForm(8, "none")), {}, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.file);
        CVarBase store(m_path.c_str());
        EXPECT_EQ(ScanOwn(store), c.scanned);

        CTextRecord loaded(store);
        EXPECT_EQ(loaded.Load(c.loadId) != FALSE, c.loads);
        if (c.loads && c.loadedText) {
            EXPECT_EQ(loaded.m_text, c.loadedText);
        }

        // A new record still goes in whole and comes back.
        CTextRecord added(store);
        added.m_number = 77;
        added.m_text = "added";
        ASSERT_TRUE(added.Insert());
        CTextRecord back(store);
        ASSERT_TRUE(back.Load(added.GetRecordId()));
        EXPECT_EQ(back.m_number, 77);
        EXPECT_EQ(back.m_text, "added");
    }
    // The stray block looks like what a cut write leaves: removed without a word.
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(VarDataTest, GarbageFilesNeverCrashAndNewRecordsStayWhole)
{
    std::mt19937 random(20240601);
    auto byte = [&] { return static_cast<char>(random() & 0xFF); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Blocks of noise, of zeros, and with plausible record headers.
        Bytes file;
        int blocks = static_cast<int>(random() % 14);
        for (int b = 0; b < blocks; ++b) {
            Bytes block(256, '\0');
            switch (random() % 3) {
            case 0:
                for (char& ch : block)
                    ch = byte();
                break;
            case 1:
                break;
            default:
                block = MakeBlock(static_cast<int>(random() % 3), static_cast<int>(random() % 4), static_cast<int>(random() % 5),
                                  31 + static_cast<int>(random() % 3), static_cast<DWORD>(random() % 20), Bytes(248, 'p'));
            }
            file += block;
        }
        for (int tail = static_cast<int>(random() % 300); tail > 0; --tail)
            file += byte();
        SetFile(file);

        CVarBase store(m_path.c_str());
        for (int type : {31, 32, 33}) {
            CTextRecord r(store, type);
            int guard = 0;
            while (r.Next())
                ASSERT_LT(++guard, 10000);
        }
        for (int id = 0; id < 24; ++id) {
            CTextRecord r(store);
            (void)r.Load(id);
        }
        CTextRecord added(store, 32);
        added.m_text = "new";
        added.m_number = round;
        // A header beyond the plausible ids is damage too, and gives way.
        ASSERT_TRUE(added.Insert());
        CTextRecord back(store, 32);
        ASSERT_TRUE(back.Load(added.GetRecordId()));
        EXPECT_EQ(back.m_number, round);
        added.m_text = std::string(700, 'g').c_str();
        ASSERT_TRUE(added.Update());
        ASSERT_TRUE(back.Load(added.GetRecordId()));
        EXPECT_EQ(back.m_text, added.m_text);
        ASSERT_TRUE(added.Delete());
        EXPECT_FALSE(back.Load(added.GetRecordId()));
    }
    // Only repairs are reported.
    EXPECT_EQ(m_messages.RepairReports(), m_messages.Count());
}

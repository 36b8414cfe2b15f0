// The list's first load takes the receipts of its period read on a second
// thread (CReceiptPrefetch): what the read hands over must be exactly what the
// list's own scan gives, on whole, two-block and damaged stores and on a store
// read in parts; it must never write or repair the file, and a read the file or
// this process changed since, or one changed just before it, is not handed over.
#include "StoredReceiptBlocks.h"
#include "StoredRecordTestSupport.h"

#include "records/ReceiptPrefetch.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace RecordTest;

namespace {

bool InMarch(const CDateValue& d)
{
    return d.GetMonth() == 3 && d.GetYear() == 2024;
}

class ReceiptPrefetchTest : public StoredRecordTest {
protected:
    void PutFile(const Bytes& bytes)
    {
        g_VarBase.RemoveFile();
        g_VarBase.SetFileName(StorePath().c_str());
        WriteFileBytes(StorePath(), bytes);
    }

    // The list's own scan: the date filter, then the period's test of the loaded date.
    std::vector<Given> ListScan()
    {
        std::vector<Given> listed;
        CTolvane r;
        r.SetScanDateFilter(InMarch);
        while (r.Next())
            if (InMarch(r.GetDate()))
                listed.push_back(GivenOf(r));
        return listed;
    }

    // The read on the second thread, taken as the list takes it; false when it
    // was not handed over.
    bool Prefetched(CReceiptPrefetch& prefetch, std::vector<Given>& listed, const char* key = "March")
    {
        return prefetch.TakeReceipts(StorePath().c_str(), key, [&](CTolvane& r) { listed.push_back(GivenOf(r)); });
    }

    void Start(CReceiptPrefetch& prefetch) { prefetch.Start(StorePath().c_str(), InMarch, "March"); }

    // The read of the file leaves it as it was; when handed over it is what
    // the list's scan gives. Returns whether it was handed over.
    bool ExpectSameAsScan(const Bytes& file)
    {
        PutFile(file);
        WaitUntilSettled(StorePath());
        CReceiptPrefetch prefetch;
        Start(prefetch);
        prefetch.WaitForRead();
        EXPECT_EQ(FirstDifference(StoreFile(), file), "") << "the read changed the file";
        std::vector<Given> read;
        const bool taken = Prefetched(prefetch, read);
        if (taken) {
            EXPECT_EQ(read, ListScan());
        }
        EXPECT_EQ(m_messages.Count(), 0u) << "the read showed a message";
        return taken;
    }
};

TEST_F(ReceiptPrefetchTest, TheReadGivesWhatTheListsScanGives)
{
    const SampleReceipts s;
    enum Expect { handedOver, scannedByTheList, either };
    struct Case {
        const char* name;
        Bytes records;
        Expect expect;
    } cases[] = {
        {"whole receipts, one block", s.inMarch + s.inFebruary + s.after, handedOver},
        {"two-block receipts", s.twoBlocksMarch + s.inFebruary + s.twoBlocksFebruary + s.after, handedOver},
        {"free blocks and another type between",
         FreeBlock() + s.inMarch + MakeBlock(1, 0, 1, CVarData::typeStamp, 7, ReceiptPayload(1, s.march, "S"))
             + FreeBlock() + s.twoBlocksMarch,
         handedOver},
        {"an empty store", Bytes(), handedOver},
        {"the file ends inside the second block", s.inFebruary + s.twoBlocksMarch.substr(0, 256 + 40), either},
        {"a count of 0", WithByte(s.inMarch, 2, 0) + s.after, either},
        {"the highest plausible id",
         Receipt(CVarBase::kHighestPlausibleId, 15, s.march, "Emil") + s.inFebruary + s.after, handedOver},
        {"an implausible id", Receipt(CVarBase::kHighestPlausibleId + 5, 15, s.march, "Emil") + s.after, either},
        // What the scan repairs or clears up is left to the list's scan.
        {"damaged header bytes the scan zeroes", s.damagedHeader + s.inFebruary + s.after, scannedByTheList},
        {"a later block without its start", s.twoBlocksMarch.substr(256) + s.inFebruary + s.after, scannedByTheList},
        {"a moved receipt twice",
         Receipt(6, 16, s.march, "Fritz") + s.inFebruary + Receipt(6, 16, s.february, LongPayer("Fritz")),
         scannedByTheList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool taken = ExpectSameAsScan(Header(100) + c.records);
        if (c.expect != either) {
            EXPECT_EQ(taken, c.expect == handedOver);
        }
    }
}

TEST_F(ReceiptPrefetchTest, ARandomlyDamagedStoreIsReadAsTheListScansIt)
{
    std::mt19937 random(20241217);
    const DWORD dates[] = {Packed(4, 3, 2024), Packed(31, 3, 2024), Packed(1, 4, 2024), Packed(29, 2, 2024), 0};
    int taken = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Bytes records;
        for (DWORD id = 1; id <= 12; ++id) {
            records += Receipt(id, static_cast<int>(id), dates[random() % std::size(dates)],
                               random() % 3 == 0 ? LongPayer("Lang") : "Kurz");
            if (random() % 5 == 0)
                records += FreeBlock();
        }
        const int damage = static_cast<int>(random() % 4);
        for (int k = 0; k < damage; ++k) {
            const size_t at = (random() % (records.size() / 256)) * 256 + random() % 16;
            records[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random() % 256);
        }
        taken += ExpectSameAsScan(Header(100) + records) ? 1 : 0;
    }
    // The undamaged rounds at least are handed over.
    EXPECT_GE(taken, 20);
}

TEST_F(ReceiptPrefetchTest, ALargeStoreReadInPartsGivesWhatOneScanGives)
{
    // Over 65,536 blocks: read in four parts on four threads.
    std::mt19937 random(4);
    const DWORD dates[] = {Packed(4, 3, 2024), Packed(31, 3, 2024), Packed(1, 4, 2024), Packed(29, 2, 2024)};
    Bytes records;
    DWORD id = 1;
    for (; records.size() < 67000u * 256; ++id) {
        records += Receipt(id, static_cast<int>(id), dates[random() % std::size(dates)],
                           random() % 4 == 0 ? LongPayer("Lang" + std::to_string(id)) : "Kurz" + std::to_string(id));
        if (random() % 50 == 0)
            records += FreeBlock();
    }
    // Two copies of one receipt in different parts: the scan gives the first only.
    const DWORD high = CVarBase::kHighestPlausibleId;
    const Bytes highFirst = Receipt(high, 1, Packed(8, 3, 2024), "Hoch");
    const Bytes highAgain = Receipt(high, 1, Packed(8, 3, 2024), "Doppelt");
    struct Case {
        const char* name;
        Bytes records;
        bool handedOver;
    } cases[] = {
        {"a whole store", records, true},
        {"a moved receipt twice, in the first and the last part", records + Receipt(5, 5, Packed(9, 3, 2024), "Doppelt"),
         false},
        {"the highest plausible id in the first part", highFirst + records, true},
        {"a moved receipt of the highest id twice, in the first and the last part", highFirst + records + highAgain,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExpectSameAsScan(Header(id + 1) + c.records), c.handedOver);
    }
}

TEST_F(ReceiptPrefetchTest, AReadOfAFileChangedSinceIsNotHandedOver)
{
    const Bytes file = Header(10) + Receipt(1, 11, Packed(4, 3, 2024), "Anna") + Receipt(2, 12, Packed(6, 3, 2024), "Bert");
    const Bytes later = Receipt(3, 13, Packed(7, 3, 2024), "Clara");
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* key;
        bool handedOver;
    } cases[] = {
        {"nothing changed", [] {}, "March", true},
        {"another copy added a receipt",
         [&] { WriteFileBytes(StorePath(), file + later); }, "March", false},
        {"another copy changed a receipt in place",
         [&] {
             Bytes changed = file;
             changed[256 + 8 + 16] = 'O';
             WriteFileBytes(StorePath(), changed);
         },
         "March", false},
        {"a restore put another file in its place",
         [&] {
             WriteFileBytes(Path("restored.vdt"), file);
             std::filesystem::rename(Path("restored.vdt"), StorePath());
         },
         "March", false},
        {"this program changed a receipt in place",
         [] {
             CTolvane r;
             ASSERT_TRUE(r.Load(1));
             r.SetPayer("Anne");
             ASSERT_TRUE(r.Update());
         },
         "March", false},
        {"the list asks for another period", [] {}, "April", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutFile(file);
        WaitUntilSettled(StorePath());
        CReceiptPrefetch prefetch;
        Start(prefetch);
        prefetch.WaitForRead();
        c.change();
        std::vector<Given> read;
        EXPECT_EQ(Prefetched(prefetch, read, c.key), c.handedOver);
        if (c.handedOver) {
            EXPECT_EQ(read, ListScan());
        }
        // Handed over once.
        EXPECT_FALSE(Prefetched(prefetch, read, c.key));
    }
}

TEST_F(ReceiptPrefetchTest, AStoreChangedJustNowIsReadOnceItHasSettled)
{
    PutFile(Header(10) + Receipt(1, 11, Packed(4, 3, 2024), "Anna") + Receipt(2, 12, Packed(6, 3, 2024), "Bert"));
    CReceiptPrefetch prefetch;
    // Another copy's write within this clock step would leave the file's times
    // as they are: the read is not handed over.
    Start(prefetch);
    std::vector<Given> read;
    EXPECT_FALSE(Prefetched(prefetch, read));
    WaitUntilSettled(StorePath());
    Start(prefetch);
    EXPECT_TRUE(Prefetched(prefetch, read));
    EXPECT_EQ(read, ListScan());
}

TEST_F(ReceiptPrefetchTest, AMissingStoreIsNotCreated)
{
    g_VarBase.RemoveFile();
    CReceiptPrefetch prefetch;
    Start(prefetch);
    std::vector<Given> read;
    EXPECT_FALSE(Prefetched(prefetch, read));
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
    EXPECT_EQ(m_messages.Count(), 0u);
}

} // namespace

// The quick read of a stored receipt's date, by which a scan with a date filter
// passes over receipts without loading them, against the full load: on whole,
// two-block and damaged receipts the filtered scan gives exactly the receipts
// the full scan gives and the filter accepts.
#include "StoredReceiptBlocks.h"
#include "StoredRecordTestSupport.h"

#include "records/Tolvane.h"
#include "records/VarBase.h"

#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace RecordTest;

namespace {

using DateFilter = std::function<bool(const CDateValue&)>;

class ReceiptDateReadTest : public StoredRecordTest {
protected:
    // Puts the file in place of the store's, which forgets what it knew.
    void PutFile(const Bytes& bytes)
    {
        g_VarBase.RemoveFile();
        g_VarBase.SetFileName(StorePath().c_str());
        WriteFileBytes(StorePath(), bytes);
    }

    // What a scan of the file gives, with the filter or without.
    std::vector<Given> Scan(const Bytes& file, const DateFilter& filter)
    {
        PutFile(file);
        std::vector<Given> given;
        CTolvane r;
        if (filter)
            r.SetScanDateFilter(filter);
        while (r.Next())
            given.push_back(GivenOf(r));
        return given;
    }

    // The filtered scan against the full one, and the quick read of every
    // receipt the full scan gave against the date it loaded.
    void ExpectAgreement(const Bytes& file, const DateFilter& filter)
    {
        const std::vector<Given> full = Scan(file, {});
        std::vector<Given> expected;
        for (const Given& g : full) {
            if (filter(g.date))
                expected.push_back(g);
            Bytes block = BlockOf(file, g.first);
            block.resize(256, '\0');
            CDateValue quick;
            EXPECT_TRUE(CTolvane::ReadStoredDate(reinterpret_cast<const BYTE*>(block.data()), quick)) << "id " << g.id;
            EXPECT_EQ(quick, g.date) << "id " << g.id;
        }
        EXPECT_EQ(Scan(file, filter), expected);
    }

    // In the month of today, as the list's first period; and the empty date,
    // which damaged date bytes load as.
    const std::vector<std::pair<const char*, DateFilter>> m_filters = {
        {"March 2024", [](const CDateValue& d) { return d.GetMonth() == 3 && d.GetYear() == 2024; }},
        {"the empty date", [](const CDateValue& d) { return d.GetStoredDay() == 0; }},
    };
};

TEST_F(ReceiptDateReadTest, TheQuickReadAgreesWithTheFullLoad)
{
    const SampleReceipts s;
    auto cut = [](const Bytes& b, size_t n) { return b.substr(0, n); };
    struct Case {
        const char* name;
        Bytes records;
    } cases[] = {
        {"whole receipts, one block", s.inMarch + s.inFebruary + s.after},
        {"two-block receipts", s.twoBlocksMarch + s.inFebruary + s.twoBlocksFebruary + s.after},
        {"an empty date", Receipt(5, 15, 0, "Emil") + s.after},
        {"month 13", Receipt(5, 15, Packed(4, 13, 2024), "Emil") + s.after},
        {"day 0 of March", Receipt(5, 15, Packed(0, 3, 2024), "Emil") + s.after},
        {"day 32 of March", Receipt(5, 15, Packed(32, 3, 2024), "Emil") + s.after},
        {"day 33 of March", Receipt(5, 15, Packed(33, 3, 2024), "Emil") + s.after},
        {"year 3000", Receipt(5, 15, Packed(4, 3, 3000), "Emil") + s.after},
        {"every date byte set", Receipt(5, 15, 0xFFFFFFFFu, "Emil") + s.after},
        {"a month byte of 0", WithByte(s.inFebruary, 8 + 4 + 1, 0) + s.after},
        {"the file ends inside the date", s.inMarch + cut(s.inMarch, 8 + 4 + 2)},
        {"the file ends inside the number", s.inMarch + cut(s.inFebruary, 8 + 2)},
        {"the file ends after the first of two blocks", s.inFebruary + cut(s.twoBlocksMarch, 256)},
        {"the file ends inside the second block", s.inFebruary + cut(s.twoBlocksMarch, 256 + 40)},
        {"the second of two blocks is lost", cut(s.twoBlocksMarch, 256) + FreeBlock() + s.after},
        {"a count of 0", WithByte(s.inMarch, 2, 0) + s.after},
        {"a count of 3 over two blocks",
         WithByte(WithByte(s.twoBlocksMarch, 2, 3), 256 + 2, 3) + s.inFebruary + s.after},
        {"a count of 2 the next block does not continue", WithByte(s.inMarch, 2, 2) + s.inFebruary + s.after},
        {"a later block without its start", s.twoBlocksMarch.substr(256) + s.inFebruary + s.after},
        {"an implausible id", Receipt(CVarBase::kHighestPlausibleId + 5, 15, s.march, "Emil") + s.after},
        {"damaged header bytes the scan zeroes", s.damagedHeader + s.inFebruary + s.after},
        {"a moved receipt twice, the first copy in February",
         Receipt(6, 16, s.february, "Fritz") + s.inMarch + Receipt(6, 16, s.march, LongPayer("Fritz"))},
        {"a moved receipt twice, the first copy in March",
         Receipt(6, 16, s.march, "Fritz") + s.inFebruary + Receipt(6, 16, s.february, LongPayer("Fritz"))},
        {"a receipt of another type between",
         MakeBlock(1, 0, 1, CVarData::typeStamp, 7, ReceiptPayload(1, s.march, "S")) + s.inMarch},
    };
    for (const Case& c : cases) {
        for (const auto& [filterName, filter] : m_filters) {
            SCOPED_TRACE(std::string(c.name) + ", filter " + filterName);
            ExpectAgreement(Header(100) + c.records, filter);
        }
    }
}

TEST_F(ReceiptDateReadTest, TheQuickReadAgreesOnRandomlyDamagedFiles)
{
    std::mt19937 random(20240305);
    const DWORD dates[] = {Packed(4, 3, 2024), Packed(31, 3, 2024), Packed(1, 4, 2024), Packed(29, 2, 2024), 0};
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Bytes records;
        for (DWORD id = 1; id <= 12; ++id) {
            const DWORD date = dates[random() % std::size(dates)];
            const std::string payer = random() % 3 == 0 ? LongPayer("Lang") : "Kurz";
            records += Receipt(id, static_cast<int>(id), date, payer);
            if (random() % 5 == 0)
                records += FreeBlock();
        }
        // A few damaged bytes among the block headers, numbers and dates, and
        // sometimes the end of the file cut off.
        const int damage = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < damage; ++k) {
            const size_t block = random() % (records.size() / 256);
            const size_t at = block * 256 + random() % 16;
            records[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random() % 256);
        }
        if (random() % 4 == 0)
            records.resize(records.size() - random() % 600);
        for (const auto& [filterName, filter] : m_filters) {
            SCOPED_TRACE(filterName);
            ExpectAgreement(Header(100) + records, filter);
        }
    }
}

TEST_F(ReceiptDateReadTest, TheFilterIsAskedOnceForEachReceiptAndNotCopied)
{
    Bytes file = Header(10) + Receipt(1, 11, Packed(28, 2, 2024), "Februar") + Receipt(2, 12, Packed(4, 3, 2024), "M\xE4rz");
    PutFile(file);
    int asked = 0;
    CTolvane r;
    r.SetScanDateFilter([&asked](const CDateValue& d) {
        ++asked;
        return d.GetMonth() == 3;
    });
    ASSERT_TRUE(r.Next());
    EXPECT_EQ(r.GetRecordId(), 2);
    EXPECT_EQ(r.m_number, 12);
    EXPECT_STREQ(r.GetPayer().GetString(), "M\xE4rz");
    EXPECT_FALSE(r.Next());
    EXPECT_EQ(asked, 2);
    // A copy scans without the filter.
    CTolvane copy(r);
    int count = 0;
    while (copy.Next())
        ++count;
    EXPECT_EQ(count, 2);
}

} // namespace

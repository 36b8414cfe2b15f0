// The predecessor's receipt file as the takeover reads it: sequentially through
// the window, with repairs written back, stopped, and ending either at the end
// of the file or on an error that the caller can tell apart.
#include "LegacyFileTestSupport.h"
#include "RecordTestSupport.h"

#include "records/Tolvane1Base.h"

#include "common/SmallFileSystem.h"

#include <cerrno>
#include <functional>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace LegacyTest;

namespace {

// Collects one reading: the numbers returned, each distinct window the file showed while they were
// read, and how the reading ended.
struct Reading {
    std::vector<int> nummers;
    std::vector<std::pair<int, int>> windows; // first record, size
    CBase::ReadEnd end = CBase::ReadEnd::none;
};

// Reads until ReadNext returns false. A window is appended only when it differs from the last one,
// so 1,000 records give two entries, not 1,000. The end is taken after the loop, because ReadNext
// itself only reports true or false.
Reading ReadAll(CTolvane1& record, BOOL all = FALSE)
{
    Reading out;
    while (record.ReadNext(nullptr, all)) {
        out.nummers.push_back(record.GetNummer());
        const std::pair<int, int> window(g_TolvaneLegacyFile.GetWindowFirst(), g_TolvaneLegacyFile.GetWindowSize());
        if (out.windows.empty() || out.windows.back() != window)
            out.windows.push_back(window);
    }
    out.end = g_TolvaneLegacyFile.GetReadEnd();
    return out;
}

// Gives the numbers from..to inclusive, leaving out those that skip picks; Range(1, 10,
// EveryTenthFree) gives 1 to 10 without 4.
std::vector<int> Range(int from, int to, bool (*skip)(int) = nullptr)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        if (!skip || !skip(i))
            out.push_back(i);
    return out;
}

// True for 4, 14, 24 and so on. The cases pass index plus one, so the records numbered that way
// are stored as free.
bool EveryTenthFree(int i) { return i % 10 == 4; }
bool NoneFree(int) { return false; }
bool AllFree(int) { return true; }

} // namespace

// One record is 400 bytes and the control size is also 400. The file lies in the daten folder of
// the predecessor installation and stays closed until a read.
TEST(Tolvane1Base, IsTheReceiptFileOfThePredecessorsDataFolder)
{
    Installation installation;
    EXPECT_EQ(g_TolvaneLegacyFile.GetRecordSize(), 400);
    EXPECT_EQ(g_TolvaneLegacyFile.GetControlSize(), 400);
    EXPECT_EQ(g_TolvaneLegacyFile.GetFileName(), CString((installation.Folder() + "/daten/tolvane.dat").c_str()));
    EXPECT_FALSE(g_TolvaneLegacyFile.IsOpen());
}

TEST(Tolvane1Base, ReadsTheRecordsInUseInFileOrderThroughTheWindow)
{
    FixedToday today;
    // A window holds at most 655 records (655 × 400 = 262,000 bytes), so 1,000 records read as 655
    // then 345, and 656 as 655 then 1. A file of 401 bytes reads as two records, the second made
    // of the one leftover byte padded with zeros. Free records are skipped unless all is TRUE.
    struct Case {
        const char* what;
        Bytes file;
        BOOL all;
        std::vector<int> nummers;
        std::vector<std::pair<int, int>> windows;
    } cases[] = {
        {"1,000 records: two windows of 655 and 345, free ones skipped",
         NumberedFile(1000, [](int i) { return EveryTenthFree(i + 1); }), FALSE, Range(1, 1000, EveryTenthFree),
         {{0, 655}, {655, 345}}},
        {"1,000 records with all: the free ones too", NumberedFile(1000, [](int i) { return EveryTenthFree(i + 1); }),
         TRUE, Range(1, 1000), {{0, 655}, {655, 345}}},
        {"655 records: one full window", NumberedFile(655, NoneFree), FALSE, Range(1, 655), {{0, 655}}},
        {"656 records: a second window of one", NumberedFile(656, NoneFree), FALSE, Range(1, 656),
         {{0, 655}, {655, 1}}},
        {"401 bytes: two records, the second of the last byte and zeros",
         Write(Record{.nummer = 7}) + Bytes(1, '\x01'), FALSE, {7, 0}, {{0, 2}}},
        {"every record free", NumberedFile(3, AllFree), FALSE, {}, {}},
        {"an empty file", Bytes(), FALSE, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        installation.Store(c.file);
        CTolvane1 record;
        const Reading reading = ReadAll(record, c.all);
        EXPECT_EQ(reading.nummers, c.nummers);
        EXPECT_EQ(reading.windows, c.windows);
        // Every case, the empty file and the all-free file included, ends at the end of the file
        // rather than on an error, and the file is closed after the last record.
        EXPECT_EQ(reading.end, CBase::ReadEnd::endOfFile);
        EXPECT_FALSE(record.ReadFailed());
        EXPECT_FALSE(g_TolvaneLegacyFile.IsOpen());
        // Valid records are not written.
        EXPECT_EQ(installation.Stored(), c.file);
        EXPECT_EQ(g_TolvaneLegacyFile.GetRepairsWritten(), 0);
    }
}

TEST(Tolvane1Base, TheLastPartialRecordHoldsTheFilesLastByteAndZeros)
{
    FixedToday today;
    Installation installation;
    Record first;
    first.nummer = 7;
    first.payer = "Erste";
    installation.Store(Write(first) + Bytes(1, '\x01'));
    CTolvane1 record;
    // The second call returns the partial record. Its leftover byte 0x01 sets Belegt, so it counts
    // as in use.
    ASSERT_TRUE(record.ReadNext());
    ASSERT_TRUE(record.ReadNext());
    // Dnr is the record's position in the file, counted from 0.
    EXPECT_EQ(record.GetDnr(), 1);
    EXPECT_EQ(record.GetBelegt(), 1);
    EXPECT_EQ(record.GetNummer(), 0);
    EXPECT_EQ(record.GetExtern(), 0);
    EXPECT_EQ(record.GetPayer(), "");
    EXPECT_EQ(record.GetName(), "");
    EXPECT_EQ(record.GetSymbol(), 0);
    EXPECT_TRUE(record.GetDate().IsEmpty());
    // The second date, stored as zero, comes back as today.
    EXPECT_EQ(static_cast<DWORD>(record.GetSecondDate().ToPacked()), FixedToday::Packed());
    EXPECT_FALSE(record.ReadNext());
    EXPECT_EQ(g_TolvaneLegacyFile.GetReadEnd(), CBase::ReadEnd::endOfFile);
    // The record needs no repair, so the file keeps its 401 bytes.
    EXPECT_EQ(installation.Stored().size(), 401u);
}

TEST(Tolvane1Base, RepairsInvalidRecordsInUseAndWritesThemBack)
{
    FixedToday today;
    // Each case: one stored record, what comes back, and the file's bytes afterwards.
    struct Patch {
        size_t offset;
        Bytes bytes;
    };
    // The patch offsets are the stored bytes a repair changes: Nummer at 1 (4 bytes), the name's
    // last byte at 48, Typ at 49 and Symbol at 51 (2 bytes each), and the second date at 345 (4
    // bytes).
    struct Case {
        const char* what;
        Record stored;
        bool comesBack;
        int nummer;
        int typ;
        int symbol;
        size_t nameLength;
        std::vector<Patch> patches; // applied to the stored bytes
        int written;
    } cases[] = {
        {"a Nummer below -1 becomes 0", Record{.nummer = -5}, true, 0, 0, -1, 0, {{1, Bytes(4, '\0')}}, 1},
        {"a Nummer of -1 stays (and is written as it is)", Record{.nummer = -1}, true, -1, 0, -1, 0, {}, 1},
        {"a name without a zero gets one in its last byte", Record{.nummer = 3, .name = Bytes(40, 'N')}, true, 3, 0,
         -1, 39, {{48, Bytes(1, '\0')}}, 1},
        {"a Typ below 0 becomes 0", Record{.nummer = 3, .typ = -3}, true, 3, 0, -1, 0, {{49, Bytes(2, '\0')}}, 1},
        {"a Symbol above 999 becomes -1", Record{.nummer = 3, .symbol = 1000}, true, 3, 0, -1, 0,
         {{51, Bytes(2, '\xFF')}}, 1},
        {"a Symbol below -1 becomes -1", Record{.nummer = 3, .symbol = -2}, true, 3, 0, -1, 0,
         {{51, Bytes(2, '\xFF')}}, 1},
        {"a repaired record's empty second date is written as today", Record{.nummer = -7, .secondDate = 0}, true, 0,
         0, -1, 0, {{1, Bytes(4, '\0')}, {345, Bytes("\x0E\x03\xEA\x07", 4)}}, 1},
        {"a valid record stays as it is", Record{.nummer = 3, .symbol = 999}, true, 3, 0, 999, 0, {}, 0},
        {"a free record is not repaired", Record{.belegt = 0, .nummer = -5}, false, 0, 0, 0, 0, {}, 0},
        {"a Belegt of 3 is not in use and not repaired", Record{.belegt = 3, .nummer = -5}, false, 0, 0, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        Record after;
        after.nummer = 42;
        // A valid record numbered 42 follows, so a skipped record shows up as the first ReadNext
        // already returning 42.
        const Bytes before = Write(c.stored) + Write(after);
        installation.Store(before);
        CTolvane1 record;
        ASSERT_TRUE(record.ReadNext());
        // A record not in use (Belegt 0 or 3) is skipped without repair, so only the record after
        // it comes back.
        if (c.comesBack) {
            EXPECT_EQ(record.GetDnr(), 0);
            EXPECT_EQ(record.GetNummer(), c.nummer);
            EXPECT_EQ(record.GetTyp(), c.typ);
            EXPECT_EQ(record.GetSymbol(), c.symbol);
            EXPECT_EQ(static_cast<size_t>(record.GetName().GetLength()), c.nameLength);
            ASSERT_TRUE(record.ReadNext());
        }
        EXPECT_EQ(record.GetNummer(), 42);
        EXPECT_FALSE(record.ReadNext());
        EXPECT_EQ(g_TolvaneLegacyFile.GetReadEnd(), CBase::ReadEnd::endOfFile);
        Bytes expected = before;
        // The expected file is the stored bytes with only the repaired fields changed. A Nummer of
        // -1 counts as written although no byte changes, so its case has no patch.
        for (const Patch& p : c.patches)
            expected.replace(p.offset, p.bytes.size(), p.bytes);
        EXPECT_EQ(RecordTest::FirstDifference(installation.Stored(), expected), "");
        EXPECT_EQ(g_TolvaneLegacyFile.GetRepairsWritten(), c.written);
        // The file is writable here, so no repair is skipped.
        EXPECT_EQ(g_TolvaneLegacyFile.GetRepairsSkipped(), 0);
    }
}

TEST(Tolvane1Base, ARepairedPartialLastRecordKeepsTheFilesLength)
{
    FixedToday today;
    Installation installation;
    Record valid;
    valid.nummer = 3;
    Record damaged;
    damaged.nummer = -5;
    // The last record is only 5 bytes long: Belegt followed by the Nummer -5.
    const Bytes before = Write(valid) + Write(damaged).substr(0, 5);
    installation.Store(before);
    CTolvane1 record;
    ASSERT_TRUE(record.ReadNext());
    ASSERT_TRUE(record.ReadNext());
    EXPECT_EQ(record.GetNummer(), 0);
    EXPECT_FALSE(record.ReadNext());
    EXPECT_EQ(g_TolvaneLegacyFile.GetRepairsWritten(), 1);
    // The repair writes back only the 5 bytes that exist, with Nummer set to 0, so the file stays
    // 405 bytes long instead of growing to a full record.
    EXPECT_EQ(RecordTest::FirstDifference(installation.Stored(), Write(valid) + Bytes("\x01\0\0\0\0", 5)), "");
}

TEST(Tolvane1Base, LoadsDatesAndMakesAnEmptyOrInvalidSecondDateToday)
{
    FixedToday today;
    // A first date of 0 or out of range comes back empty. A second date of 0 or out of range (day
    // 0 or 32, month 13, year 2101) becomes today.
    struct Case {
        const char* what;
        DWORD date;
        DWORD secondDate;
        DWORD expectedDate;       // packed; 0 for an empty date
        DWORD expectedSecondDate; // packed
    } cases[] = {
        {"both dates kept", Packed(24, 12, 2003), Packed(2, 1, 2004), Packed(24, 12, 2003), Packed(2, 1, 2004)},
        {"a second date of 0 is today", Packed(24, 12, 2003), 0, Packed(24, 12, 2003), FixedToday::Packed()},
        {"a first date of 0 stays empty", 0, Packed(2, 1, 2004), 0, Packed(2, 1, 2004)},
        {"a second date with day 32 is today", Packed(1, 1, 2004), Packed(32, 1, 2004), Packed(1, 1, 2004),
         FixedToday::Packed()},
        {"a second date with month 13 is today", Packed(1, 1, 2004), Packed(1, 13, 2004), Packed(1, 1, 2004),
         FixedToday::Packed()},
        {"a second date in 2101 is today", Packed(1, 1, 2004), Packed(1, 1, 2101), Packed(1, 1, 2004),
         FixedToday::Packed()},
        {"a second date with day 0 is today", Packed(1, 1, 2004), Packed(0, 5, 2004), Packed(1, 1, 2004),
         FixedToday::Packed()},
        {"a first date with day 32 is empty", Packed(32, 1, 2004), Packed(2, 1, 2004), 0, Packed(2, 1, 2004)},
        {"the 29th of February 2100 is a date", Packed(29, 2, 2100), Packed(29, 2, 2100), Packed(29, 2, 2100),
         Packed(29, 2, 2100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        Record stored;
        stored.nummer = 1;
        stored.date = c.date;
        stored.secondDate = c.secondDate;
        installation.Store(Write(stored));
        CTolvane1 record;
        ASSERT_TRUE(record.ReadNext());
        EXPECT_EQ(static_cast<DWORD>(record.GetDate().ToPacked()), c.expectedDate);
        EXPECT_EQ(static_cast<DWORD>(record.GetSecondDate().ToPacked()), c.expectedSecondDate);
        EXPECT_FALSE(record.ReadNext());
        // A valid record is not written back, whatever its second date.
        EXPECT_EQ(installation.Stored(), Write(stored));
    }
}

TEST(Tolvane1Base, StopEndsTheReadingAndClosesTheFile)
{
    Installation installation;
    installation.Store(NumberedFile(1000, NoneFree));
    CTolvane1 record;
    ASSERT_TRUE(record.ReadNext());
    EXPECT_EQ(record.GetNummer(), 1);
    EXPECT_TRUE(g_TolvaneLegacyFile.IsOpen());
    // After StopReading, the next ReadNext returns false with the end stopped, not failed, closes
    // the file and drops the window.
    record.StopReading();
    EXPECT_FALSE(record.ReadNext());
    EXPECT_EQ(g_TolvaneLegacyFile.GetReadEnd(), CBase::ReadEnd::stopped);
    EXPECT_FALSE(record.ReadFailed());
    EXPECT_FALSE(g_TolvaneLegacyFile.IsOpen());
    EXPECT_EQ(g_TolvaneLegacyFile.GetWindowSize(), 0);
    // The next call starts a new reading from record 0.
    ASSERT_TRUE(record.ReadNext());
    EXPECT_EQ(record.GetNummer(), 1);
    // A new reading resets the end to none, and the rest then gives the 999 records numbered 2 to
    // 1,000.
    EXPECT_EQ(g_TolvaneLegacyFile.GetReadEnd(), CBase::ReadEnd::none);
    const Reading rest = ReadAll(record);
    EXPECT_EQ(rest.nummers.size(), 999u);
    EXPECT_EQ(rest.end, CBase::ReadEnd::endOfFile);
    EXPECT_FALSE(g_TolvaneLegacyFile.IsOpen());
}

TEST(Tolvane1Base, AStopFromAnotherThreadEndsTheReadingAtTheNextRecord)
{
    Installation installation;
    installation.Store(NumberedFile(10, NoneFree));
    CTolvane1 record;
    ASSERT_TRUE(record.ReadNext());
    // StopReading runs on another thread and is joined, so it has happened before the next
    // ReadNext, which then sees it.
    std::thread([&] { record.StopReading(); }).join();
    EXPECT_FALSE(record.ReadNext());
    EXPECT_EQ(g_TolvaneLegacyFile.GetReadEnd(), CBase::ReadEnd::stopped);
}

// A read error is no end of the file: the caller must be able to report it.
TEST(Tolvane1Base, TellsAReadErrorFromTheEndOfTheFile)
{
    // setUp builds the installation, and meanwhile changes the file after the first record was
    // read. errorRecord is -1 when no record is involved, as for a failed open.
    struct Case {
        const char* what;
        std::function<void(Installation&)> setUp;
        // Called after the first record was read.
        std::function<void(Installation&)> meanwhile;
        size_t recordsRead;
        CBase::ErrorKind kind;
        int code;
        int errorRecord;
    } cases[] = {
        {"a missing file", [](Installation&) {}, nullptr, 0, CBase::ErrorKind::open, ENOENT, -1},
        {"a folder in place of the file",
         [](Installation& i) { std::filesystem::create_directory(i.DataFile()); }, nullptr, 0,
         CBase::ErrorKind::open, EISDIR, -1},
        {"a file cut short while the first window is being read",
         [](Installation& i) { i.Store(NumberedFile(1000, NoneFree)); },
         [](Installation& i) { ASSERT_EQ(::truncate(i.DataFile().c_str(), 100 * 400), 0); }, 655,
         CBase::ErrorKind::shrunk, 0, 655},
        {"a file cut inside the second window",
         [](Installation& i) { i.Store(NumberedFile(1000, NoneFree)); },
         [](Installation& i) { ASSERT_EQ(::truncate(i.DataFile().c_str(), 700 * 400 + 10), 0); }, 655,
         CBase::ErrorKind::shrunk, 0, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        c.setUp(installation);
        CTolvane1 record;
        size_t read = 0;
        bool first = true;
        while (record.ReadNext()) {
            ++read;
            // meanwhile runs once, while the first window is already read. When the file is cut to
            // 100 records, the 655 records of that window still come back and the error names 655,
            // where the second window starts. When the cut falls inside record 700, the second
            // window yields nothing and the error names 700.
            if (first && c.meanwhile)
                c.meanwhile(installation);
            first = false;
        }
        EXPECT_EQ(read, c.recordsRead);
        EXPECT_TRUE(record.ReadFailed());
        EXPECT_EQ(g_TolvaneLegacyFile.GetReadEnd(), CBase::ReadEnd::error);
        // Each failure leaves an error kind, an errno value (0 for a shrunk file), the record and
        // a text, and closes the file.
        EXPECT_TRUE(g_TolvaneLegacyFile.HasError());
        EXPECT_EQ(g_TolvaneLegacyFile.GetErrorKind(), c.kind);
        EXPECT_EQ(g_TolvaneLegacyFile.GetErrorCode(), c.code);
        EXPECT_EQ(g_TolvaneLegacyFile.GetErrorRecord(), c.errorRecord);
        EXPECT_FALSE(g_TolvaneLegacyFile.GetErrorText().IsEmpty());
        EXPECT_FALSE(g_TolvaneLegacyFile.IsOpen());
    }
}

TEST(Tolvane1Base, AWindowThatStaysLockedIsAnErrorAfterFiveSeconds)
{
    Installation installation;
    installation.Store(NumberedFile(1000, NoneFree));
    // Another holder locks the 400 bytes of record 700, which lie in the second window (records
    // 655 to 999).
    RecordTest::LockHolder holder(installation.DataFile(), 700 * 400, 400);
    ASSERT_TRUE(holder.Locked());
    // The fake clock starts at 0 and measures how long the reader waited.
    RecordTest::FakeClock clock(0);
    CTolvane1 record;
    size_t read = 0;
    while (record.ReadNext())
        ++read;
    // The first window is read in full. The lock error then names 655, the first record of the
    // locked window, after at least 5,000 ms on the fake clock.
    EXPECT_EQ(read, 655u);
    EXPECT_GE(clock.Elapsed(), 5000u);
    EXPECT_TRUE(record.ReadFailed());
    EXPECT_EQ(g_TolvaneLegacyFile.GetErrorKind(), CBase::ErrorKind::lock);
    EXPECT_EQ(g_TolvaneLegacyFile.GetErrorRecord(), 655);
}

TEST(Tolvane1Base, AMissingFileIsNotCreated)
{
    Installation installation;
    CTolvane1 record;
    // Reading fails on a missing file and leaves no file behind.
    EXPECT_FALSE(record.ReadNext());
    EXPECT_TRUE(record.ReadFailed());
    EXPECT_FALSE(std::filesystem::exists(installation.DataFile()));
    // Nor by the other operations.
    EXPECT_FALSE(g_TolvaneLegacyFile.Open());
    EXPECT_EQ(g_TolvaneLegacyFile.GetRecordCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(installation.DataFile()));
}

TEST(Tolvane1Base, WithoutAPredecessorFolderNothingIsOpened)
{
    // GetPredecessorFolder may still find an installation after an empty path is set; the empty
    // case is checked only when it stays empty.
    SetPredecessorFolder("");
    // Whatever the lookup finds here, a relative path in the current folder is never read.
    if (!GetPredecessorFolder().IsEmpty())
        GTEST_SKIP() << "this machine has a predecessor installation";
    // With no folder the file name is empty, and reading fails instead of opening a relative path.
    EXPECT_EQ(g_TolvaneLegacyFile.GetFileName(), "");
    CTolvane1 record;
    EXPECT_FALSE(record.ReadNext());
    EXPECT_TRUE(record.ReadFailed());
}

// Each text only up to its field: an unterminated one neither runs into the
// next field nor past the record.
TEST(Tolvane1Base, TakesEachTextOnlyUpToItsFieldSize)
{
    // Each case fills one text field completely with no terminating zero (payer 80, purpose 100,
    // place 40, notes 60, last text 51 bytes), puts text in the field after it, and expects
    // exactly the field's bytes back.
    struct Case {
        const char* what;
        Record stored;
        CString (*get)(const CTolvane1&);
        Bytes expected;
    } cases[] = {
        {"payer", Record{.nummer = 1, .payer = Bytes(80, 'P'), .purpose = "Zweck"},
         [](const CTolvane1& r) { return r.GetPayer(); }, Bytes(80, 'P')},
        {"purpose", Record{.nummer = 1, .purpose = Bytes(100, 'Z'), .place = "Ort"},
         [](const CTolvane1& r) { return r.GetPurpose(); }, Bytes(100, 'Z')},
        {"place", Record{.nummer = 1, .place = Bytes(40, 'O'), .notes = "Vermerk"},
         [](const CTolvane1& r) { return r.GetPlace(); }, Bytes(40, 'O')},
        {"notes, followed by the second date", Record{.nummer = 1, .notes = Bytes(60, 'V')},
         [](const CTolvane1& r) { return r.GetNotes(); }, Bytes(60, 'V')},
        {"the last text at the end of the record", Record{.nummer = 1, .lastText = Bytes(51, 'L')},
         [](const CTolvane1& r) { return r.GetLastText(); }, Bytes(51, 'L')},
        {"a text that ends inside its field", Record{.nummer = 1, .payer = "Anna Muster"},
         [](const CTolvane1& r) { return r.GetPayer(); }, "Anna Muster"},
        {"1252 bytes as they are", Record{.nummer = 1, .place = "K\xF6ln"},
         [](const CTolvane1& r) { return r.GetPlace(); }, "K\xF6ln"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        // The record is the file's last, so a text that ran on would leave it.
        Record full = c.stored;
        // 39 bytes leave the name's last byte zero, so the record needs no repair and is not
        // written.
        full.name = Bytes(39, 'n');
        installation.Store(Write(full));
        CTolvane1 record;
        ASSERT_TRUE(record.ReadNext());
        // str() compares bytes, so 1252 bytes must come back unconverted.
        EXPECT_EQ(c.get(record).str(), c.expected);
        EXPECT_FALSE(record.ReadNext());
    }
}

// A file that may not be written is read all the same, and left as it is.
// Root ignores permission bits: the file lies on a read-only mount.
TEST(Tolvane1Base, ReadsAReadOnlyFileWithoutWritingRepairs)
{
    TempFolder folder;
    // A 1 MiB tmpfs under the temp folder; the test is skipped where none can be mounted.
    SmallFileSystem fs(folder.File("mount"), 1 << 20);
    if (!fs.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    std::filesystem::create_directories(fs.File("daten"));
    Record damaged;
    damaged.nummer = -5;
    Record valid;
    valid.nummer = 8;
    const Bytes stored = Write(damaged) + Write(valid);
    WriteBytes(fs.File("daten/tolvane.dat"), stored);
    ASSERT_TRUE(fs.SetReadOnly(true));
    SetPredecessorFolder(fs.Folder().c_str());

    CTolvane1 record;
    ASSERT_TRUE(record.ReadNext());
    // The reader notices the file cannot be written and reads it anyway instead of failing.
    EXPECT_TRUE(g_TolvaneLegacyFile.IsReadOnly());
    // The damaged Nummer -5 is repaired to 0 in memory only. The repair counts as skipped and the
    // file's bytes stay as stored.
    EXPECT_EQ(record.GetNummer(), 0);
    ASSERT_TRUE(record.ReadNext());
    EXPECT_EQ(record.GetNummer(), 8);
    EXPECT_FALSE(record.ReadNext());
    EXPECT_EQ(g_TolvaneLegacyFile.GetReadEnd(), CBase::ReadEnd::endOfFile);
    EXPECT_EQ(g_TolvaneLegacyFile.GetRepairsSkipped(), 1);
    EXPECT_EQ(g_TolvaneLegacyFile.GetRepairsWritten(), 0);
    EXPECT_EQ(ReadBytes(fs.File("daten/tolvane.dat")), stored);

    // A missing file on it is an error, not an empty file.
    SetPredecessorFolder(fs.File("other").c_str());
    EXPECT_FALSE(record.ReadNext());
    EXPECT_TRUE(record.ReadFailed());
    // The predecessor folder is global, so it is reset and the mount made writable again before
    // the test ends.
    SetPredecessorFolder("");
    fs.SetReadOnly(false);
}

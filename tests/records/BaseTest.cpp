// The engine's capabilities that the takeover does not use: numbering, the
// position index and the index file, finding, rewriting, deleting, emptying,
// packing and export, on a file of the receipt layout.
#include "LegacyFileTestSupport.h"
#include "RecordTestSupport.h"

#include "records/DataSet.h"
#include "records/IndexBase.h"

#include <functional>
#include <vector>

using namespace LegacyTest;

namespace {

// Fixture for the receipt-layout tests: each test gets its own temporary folder, and m_file works
// on belege.dat inside it, so one test's data never reaches another.
class ReceiptFileTest : public ::testing::Test {
public:
    std::string Path() const { return m_folder.File("belege.dat"); }
    std::string IndexPath() const { return m_folder.File("belege.idx"); }
    // The raw bytes of the data file, used for byte-for-byte checks after an operation.
    Bytes Stored() const { return ReadBytes(Path()); }
    void Store(const Bytes& bytes) const { WriteBytes(Path(), bytes); }

    // The Nummer of every place, 0 for a free one.
    std::vector<int> Places()
    {
        // Returns one entry per stored place, free places included, so the vector's length is the
        // file's place count.
        std::vector<int> out;
        CTolvane1 record(&m_file);
        // The TRUE argument makes the read visit free places too, which is why IsInUse decides
        // between the Nummer and 0.
        while (record.ReadNext(nullptr, TRUE))
            out.push_back(record.IsInUse() ? record.GetNummer() : 0);
        // Confirms that the loop ended at the end of the file and not on a read error.
        EXPECT_EQ(m_file.GetReadEnd(), CBase::ReadEnd::endOfFile);
        return out;
    }

    // Records of these Nummers (0 free), Extern ten times the Nummer.
    static Bytes Numbered(const std::vector<int>& nummers)
    {
        // Places follow the order of the vector; for example {5, 0, 3} gives place 0 Nummer 5,
        // place 1 free and place 2 Nummer 3.
        Bytes out;
        for (int n : nummers)
            out += Write(RecordOf(n));
        return out;
    }
    static Record RecordOf(int n)
    {
        Record r;
        // A free place is written with belegt 0 and therefore Nummer 0 and Extern 0.
        r.belegt = n != 0 ? 1 : 0;
        r.nummer = n;
        r.externNumber = n * 10;
        r.payer = "Zahler " + std::to_string(n);
        return r;
    }

    FixedToday m_today;
    TempFolder m_folder;
    // Declared after m_folder because members are built in declaration order, so the folder exists
    // before the file is set up in it.
    ReceiptFile m_file{m_folder.File("belege.dat")};
};

} // namespace

TEST_F(ReceiptFileTest, NumbersNewRecordsFromTheHighestNummerAtAFreePlace)
{
    struct Case {
        const char* what;
        std::vector<int> before; // Nummer by place, 0 free
        BOOL autoNummer;
        BOOL autoExtern;
        int given; // the new record's own Nummer
        int nummer;
        int externNumber;
        int place;
        std::vector<int> after;
        int next; // GetNextNumber afterwards
    } cases[] = {
        {"the first record of an empty file", {}, TRUE, FALSE, 0, 1, 0, 0, {1}, 2},
        {"after the highest, at the first free place", {5, 0, 3, 0}, TRUE, FALSE, 0, 6, 0, 1, {5, 6, 3, 0}, 7},
        {"appended when no place is free", {2, 1}, TRUE, FALSE, 0, 3, 0, 2, {2, 1, 3}, 4},
        {"numbers from 30,000,000 on are left out", {30000000, 12}, TRUE, FALSE, 0, 13, 0, 2, {30000000, 12, 13}, 14},
        {"without numbering the record keeps its Nummer", {4}, FALSE, FALSE, 77, 77, 0, 1, {4, 77}, 78},
        {"Extern numbered too", {4, 9}, TRUE, TRUE, 0, 10, 91, 2, {4, 9, 10}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(Numbered(c.before));
        // Set again for every case, because each case chooses its own numbering.
        m_file.SetAutoNumber(c.autoNummer, c.autoExtern);
        CTolvane1 record(&m_file);
        // With numbering on, this given Nummer is replaced; only the case without numbering keeps
        // 77.
        record.SetNummer(c.given);
        record.SetPayer("Neu");
        ASSERT_TRUE(record.Add());
        EXPECT_EQ(record.GetNummer(), c.nummer);
        EXPECT_EQ(record.GetExtern(), c.externNumber);
        EXPECT_EQ(record.GetDnr(), c.place);
        // For {5, 0, 3, 0}, the highest Nummer 5 gives 6, which goes into the first free place 1;
        // for Extern, the highest 90 gives 91.
        EXPECT_EQ(Places(), c.after);
        CTolvane1 stored(&m_file);
        // Reads the expected place back to prove that the payload landed there and not only that
        // the numbers match.
        ASSERT_TRUE(m_file.ReadRecordAt(stored, c.place));
        EXPECT_EQ(stored.GetPayer(), "Neu");
        CData scratch;
        // The next number is one above the highest counted Nummer, so 78 after the record that
        // kept 77.
        EXPECT_EQ(m_file.GetNextNumber(scratch), c.next);
        // Every operation closes the file again once it is done.
        EXPECT_FALSE(m_file.IsOpen());
    }
}

TEST_F(ReceiptFileTest, FindsByNummerAndExternWithAndWithoutTheIndexFile)
{
    struct Case {
        const char* what;
        bool byExtern;
        int value;
        bool found;
        int place;
    } cases[] = {
        {"Nummer of the first record", false, 1, true, 0},
        {"Nummer of a record after a free one", false, 3, true, 2},
        {"Nummer of a deleted record", false, 2, false, -1},
        {"a Nummer nobody has", false, 99, false, -1},
        {"Extern of the last record", true, 40, true, 3},
        {"Extern of a deleted record", true, 20, false, -1},
        {"an Extern nobody has", true, 5, false, -1},
    };
    // The same cases run once by scanning and once with the index file, and both must give the
    // same answers.
    for (const BOOL indexFile : {FALSE, TRUE}) {
        SCOPED_TRACE(indexFile ? "with the index file" : "without an index file");
        // Removes the index file and empties the data file, so each pass starts with no records.
        std::filesystem::remove(IndexPath());
        Store(Bytes());
        m_file.SetUsesIndexFile(indexFile);
        // Numbering is off, so each record keeps Nummer n and Extern 10n as set.
        m_file.SetAutoNumber(FALSE, FALSE);
        for (int n : {1, 2, 3, 4}) {
            CTolvane1 record(&m_file);
            record.SetNummer(n);
            record.SetExtern(n * 10);
            ASSERT_TRUE(record.Add());
        }
        CTolvane1 deleted(&m_file);
        // Place 1 holds Nummer 2 and Extern 20, the record the cases expect not to find.
        ASSERT_TRUE(m_file.ReadRecordAt(deleted, 1));
        ASSERT_TRUE(deleted.Delete());
        // The index file exists only when it is enabled; a pass without it must not create one.
        EXPECT_EQ(std::filesystem::exists(IndexPath()), indexFile == TRUE);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            CTolvane1 record(&m_file);
            const BOOL found = c.byExtern ? m_file.FindByExtern(record, c.value) : m_file.FindByNummer(record, c.value);
            EXPECT_EQ(found == TRUE, c.found);
            if (c.found) {
                EXPECT_EQ(record.GetDnr(), c.place);
                EXPECT_EQ(c.byExtern ? record.GetExtern() : record.GetNummer(), c.value);
            } else {
                // A failed search reports noRecord rather than a general error.
                EXPECT_EQ(m_file.GetErrorKind(), CBase::ErrorKind::noRecord);
            }
        }
    }
}

TEST_F(ReceiptFileTest, TheIndexFileKeepsTheFirst53BytesOfEveryRecordAtItsPlace)
{
    // The index file sits next to the data file, under the same name with the .idx extension.
    EXPECT_EQ(m_file.GetIndexFileName(), CString(IndexPath().c_str()));
    m_file.SetUsesIndexFile(TRUE);
    for (int n : {1, 2, 3}) {
        CTolvane1 record(&m_file);
        record.SetName(("Name " + std::to_string(n)).c_str());
        record.SetSymbol(n);
        ASSERT_TRUE(record.Add());
    }
    CTolvane1 second(&m_file);
    ASSERT_TRUE(m_file.ReadRecordAt(second, 1));
    ASSERT_TRUE(second.Delete());
    const Bytes data = Stored();
    const Bytes index = ReadBytes(IndexPath());
    // One 53-byte entry per place, so the deleted record at place 1 still has its entry.
    ASSERT_EQ(index.size(), 3u * 53);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Each entry is the first 53 bytes of the 400-byte record at the same place.
        EXPECT_EQ(index.substr(i * 53, 53), data.substr(i * 400, 53));
    }
    // Offset 53 is the first byte of the deleted place's entry, which is zero after the delete.
    EXPECT_EQ(index[53], '\0');
    // An index file that is behind the data file is not used; the scan finds the record.
    std::filesystem::resize_file(IndexPath(), 53);
    CTolvane1 record(&m_file);
    ASSERT_TRUE(m_file.FindByNummer(record, 3));
    EXPECT_EQ(record.GetDnr(), 2);
    // An entry that the data file no longer confirms is not taken either.
    std::filesystem::remove(IndexPath());
    CDataSet entry;
    entry.SetBelegt(1);
    entry.SetExtern(777);
    CIndexBase indexFile(m_file);
    // The index base works in entries of 53 bytes, not in the 400 bytes of a data record.
    EXPECT_EQ(indexFile.GetRecordSize(), 53);
    for (int place = 0; place < 3; ++place)
        ASSERT_TRUE(indexFile.RewriteRecordAt(entry, place));
    EXPECT_FALSE(m_file.FindByExtern(record, 777));
}

TEST_F(ReceiptFileTest, APositionIndexReadingKeepsTheNummerOfEveryPlace)
{
    Store(Numbered({4, 0, 9, 2}));
    // The position index is built while the records are read.
    m_file.SetIndexMode(TRUE);
    EXPECT_FALSE(m_file.IsIndexComplete());
    CTolvane1 record(&m_file);
    std::vector<int> read;
    // Without arguments, ReadNext skips free places, so three Nummers come back from four places.
    while (record.ReadNext())
        read.push_back(record.GetNummer());
    EXPECT_EQ(read, (std::vector<int>{4, 9, 2}));
    ASSERT_TRUE(m_file.IsIndexComplete());
    EXPECT_EQ(m_file.GetPositionIndexCount(), 4);
    // A free place is held as -1 in the position index, not as 0.
    const int expected[] = {4, -1, 9, 2};
    for (int place = 0; place < 4; ++place)
        EXPECT_EQ(m_file.GetPositionIndexEntry(place), expected[place]) << place;
    // Found through the index alone: a Nummer it does not hold is not found there,
    // while the search by Nummer falls back to the file.
    ASSERT_TRUE(m_file.FindByNumber(record, 9));
    EXPECT_EQ(record.GetDnr(), 2);
    CTolvane1 changed(&m_file);
    ASSERT_TRUE(m_file.ReadRecordAt(changed, 3));
    changed.SetNummer(55);
    // The index still holds Nummer 2 for place 3, so only the scan that falls back to the file
    // finds 55.
    ASSERT_TRUE(m_file.RewriteRecordAt(changed, 3)); // written without the index
    EXPECT_FALSE(m_file.FindByNumber(record, 55));
    ASSERT_TRUE(m_file.FindByNummer(record, 55));
    EXPECT_EQ(record.GetDnr(), 3);
    // A write through the engine keeps the index whole; a record that another
    // copy appended makes it incomplete.
    CTolvane1 added(&m_file);
    // Add takes the free place 1, and the engine updates the index entry there.
    ASSERT_TRUE(added.Add());
    EXPECT_TRUE(m_file.IsIndexComplete());
    EXPECT_EQ(m_file.GetPositionIndexEntry(1), added.GetNummer());
    // Bytes appended from outside the engine give the file a fifth place that the index does not
    // cover.
    WriteBytes(Path(), Stored() + Write(RecordOf(70)));
    EXPECT_FALSE(m_file.IsIndexComplete());
}

TEST_F(ReceiptFileTest, RewritesDeletesEmptiesAndPacksRecords)
{
    struct Case {
        const char* what;
        std::function<BOOL(ReceiptFileTest&)> act;
        // A value of -1 in bytesFrom marks a place whose bytes are not compared, because the
        // action changed them.
        std::vector<int> after; // Nummer by place, 0 free
        // The stored bytes of places in the file afterwards, by the place they had before.
        std::vector<int> bytesFrom;
    } cases[] = {
        {"a rewrite changes only its own record",
         [](ReceiptFileTest& t) {
             CTolvane1 r(&t.m_file);
             EXPECT_TRUE(t.m_file.ReadRecordAt(r, 2));
             r.SetNummer(8);
             return r.Write();
         },
         {1, 0, 8, 0, 5}, {0, 1, -1, 3, 4}},
        {"a delete frees the place",
         [](ReceiptFileTest& t) {
             CTolvane1 r(&t.m_file);
             EXPECT_TRUE(t.m_file.ReadRecordAt(r, 4));
             return r.Delete();
         },
         {1, 0, 3, 0, 0}, {0, 1, 2, 3, -1}},
        {"emptying leaves an empty file", [](ReceiptFileTest& t) { return CTolvane1(&t.m_file).EmptyFile(); }, {}, {}},
        {"packing moves the records together in their order",
         [](ReceiptFileTest& t) { return CTolvane1(&t.m_file).Pack(); }, {1, 3, 5}, {0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same five places, three of them in use.
        const Bytes before = Numbered({1, 0, 3, 0, 5});
        Store(before);
        ASSERT_TRUE(c.act(*this));
        EXPECT_EQ(Places(), c.after);
        const Bytes after = Stored();
        // The file length is the place count times 400, so a pack shortens the file and emptying
        // leaves zero bytes.
        ASSERT_EQ(after.size(), c.after.size() * 400);
        for (size_t place = 0; place < c.bytesFrom.size(); ++place) {
            if (c.bytesFrom[place] >= 0) {
                // For the pack, place 1 must hold exactly the old bytes of place 2, so records are
                // moved without being rewritten.
                EXPECT_EQ(after.substr(place * 400, 400), before.substr(static_cast<size_t>(c.bytesFrom[place]) * 400, 400))
                    << "place " << place;
            }
        }
        // Even emptying keeps the data file on disk.
        EXPECT_TRUE(std::filesystem::exists(Path()));
    }
}

TEST_F(ReceiptFileTest, ExportsTheSelectedRecordsIntoAnotherFile)
{
    Store(Numbered({1, 2, 0, 4, 5}));
    ReceiptFile target(m_folder.File("auszug.dat"));
    // Numbering is off on the target, so exported records keep their Nummers.
    target.SetAutoNumber(FALSE, FALSE);
    CDataFilter filter;
    // The range is inclusive: Nummers 2 and 4 match, place 2 is free and no record has Nummer 3.
    ASSERT_TRUE(filter.AddRange("Nummer", 2, 4));
    CTolvane1 scratch(&m_file);
    EXPECT_EQ(m_file.ExportRecords(target, scratch, &filter), 2);
    CTolvane1 record(&target);
    std::vector<int> exported;
    while (record.ReadNext()) {
        exported.push_back(record.GetNummer());
        // The payer copied into the target shows that the whole record is copied, not only its
        // numbers.
        EXPECT_EQ(record.GetPayer(), CString(("Zahler " + std::to_string(record.GetNummer())).c_str()));
    }
    EXPECT_EQ(exported, (std::vector<int>{2, 4}));
    // Without a filter every record in use; a file into itself is refused.
    EXPECT_EQ(m_file.ExportRecords(target, scratch, nullptr), 4);
    // The four records of this export are appended to the two from the earlier one, which makes
    // six.
    EXPECT_EQ(target.GetRecordCount(), 6);
    // Exporting a file into itself returns -1 instead of a count.
    EXPECT_EQ(m_file.ExportRecords(m_file, scratch, nullptr), -1);
}

TEST_F(ReceiptFileTest, ChangesToAFileThatRefusesWritingFailAndChangeNothing)
{
    Store(Numbered({1, 0, 3}));
    const Bytes before = Stored();
    // Leaves only owner read permission, so every write to the data file is refused.
    std::filesystem::permissions(Path(), std::filesystem::perms::owner_read);
    struct Case {
        const char* what;
        std::function<BOOL()> act;
    } cases[] = {
        {"add", [&] { return CTolvane1(&m_file).Add(); }},
        {"rewrite", [&] { CTolvane1 r(&m_file); return m_file.ReadRecordAt(r, 0) && r.Write(); }},
        {"delete", [&] { CTolvane1 r(&m_file); return m_file.ReadRecordAt(r, 0) && r.Delete(); }},
        {"empty", [&] { return CTolvane1(&m_file).EmptyFile(); }},
        {"pack", [&] { return CTolvane1(&m_file).Pack(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.act());
        EXPECT_EQ(m_file.GetErrorKind(), CBase::ErrorKind::readOnly);
        EXPECT_EQ(Stored(), before);
        EXPECT_FALSE(m_file.IsOpen());
    }
}

TEST(CBase, ReportsARecordSizeOtherThanItsControlSize)
{
    RecordTest::MessageRecorder messages;
    // A correctly sized index on the shared legacy file reports no message.
    CIndexBase index(g_TolvaneLegacyFile);
    EXPECT_EQ(messages.Count(), 0u);
    class Mismatch : public CBase {
    public:
        // A control size of 53 is given while the prototype record measures 400 bytes, so Init
        // must report the mismatch.
        Mismatch() : CBase(53)
        {
            CTolvane1 prototype(this);
            Init(prototype, 432, "/tmp/kein.dat");
        }
    } mismatch;
    ASSERT_EQ(messages.Count(), 1u);
    // Exactly one message with both sizes is reported.
    EXPECT_EQ(messages.Count("ControlSize stimmt nicht \xFC" "berein.\nSize=400 ControlSize=53\n"), 1u);
    // The report also names the affected file by its path.
    EXPECT_EQ(messages.Count("Datei /tmp/kein.dat"), 1u);
    // The engine works on with the measured size.
    EXPECT_EQ(mismatch.GetRecordSize(), 400);
}

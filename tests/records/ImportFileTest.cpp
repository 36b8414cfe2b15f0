// The single-receipt import file: what the editor is shown for the file's
// lines, which files are not read at all, and what a confirmed, cancelled or
// failed import leaves in the store, the settings, the data folder and the file.
#include "StoredRecordTestSupport.h"

#include "foundation/ZalStdioFile.h"
#include "records/ImportFile.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/Titel.h"
#include "records/Tolvane.h"

#include <climits>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace RecordTest;

namespace {

// An editor that records what it was shown and confirms (after a change) or cancels.
class FakeEditor {
public:
    // The hook is process-wide and captures this, so the object installs it for its lifetime,
    // clears it on destruction, and must not be copied.
    explicit FakeEditor(bool confirm, std::function<void(ReceiptEditorFields&)> change = {})
    {
        SetReceiptEditorHook([this, confirm, change](ReceiptEditorFields& fields, CWnd*) {
            // The fields are kept before change runs, so tests see what the import proposed rather
            // than the edit.
            shown = fields;
            ++calls;
            // change runs only when confirming, so a cancelled editor returns the fields
            // untouched.
            if (confirm && change)
                change(fields);
            return confirm;
        });
    }
    ~FakeEditor() { SetReceiptEditorHook({}); }
    FakeEditor(const FakeEditor&) = delete;
    FakeEditor& operator=(const FakeEditor&) = delete;

    // Empty while the editor has never been shown.
    std::optional<ReceiptEditorFields> shown;
    int calls = 0;
};

class ImportFileTest : public StoredRecordTest {
protected:
    // Stores one title and writes the defaults an import proposes when the file gives no key:
    // number 5, place Berlin, rate 700, purpose Miete, stamp 3 and the stored title's id.
    void SetUp() override
    {
        StoredRecordTest::SetUp();
        CTitel title;
        title.SetText("Spendenquittung");
        ASSERT_TRUE(title.Insert());
        m_titleId = title.GetRecordId();
        CStammdaten s;
        s.WriteInt(CStammdaten::kNumber, 5);
        s.WriteString(CStammdaten::kPlace, "Berlin");
        s.WriteInt(CStammdaten::kVatRate, 700);
        s.WriteString(CStammdaten::kPurpose, "Miete");
        s.WriteLong(CStammdaten::kStampId, 3);
        s.WriteLong(CStammdaten::kTitleId, m_titleId);
    }

    std::string ImportPath() const { return m_dir + "/Von Kasse.txt"; }

    // Without a store function the receipt is inserted. An empty PdfWriter means no PDF is
    // written, even when the file asks for one.
    BOOL Import(CTolvane& receipt, const CTolvane::PdfWriter& writePdf = {},
                const std::function<BOOL(CTolvane&)>& store = {})
    {
        return receipt.ImportFromFile(ImportPath().c_str(), nullptr,
                                      store ? store : [](CTolvane& r) { return r.Insert(); }, writePdf);
    }

    // Counts stored receipts by scanning with Next from a fresh record.
    static int StoredReceipts()
    {
        int n = 0;
        CTolvane r;
        while (r.Next())
            ++n;
        return n;
    }

    int m_titleId = 0;
};

// A PDF writer that leaves a small file and says it was written.
BOOL WriteFakePdf(const CTolvane&, const CString& path)
{
    // Returns TRUE so the import treats the PDF as written.
    WriteFileBytes(path.GetString(), "%PDF-1.4 fake");
    return TRUE;
}

} // namespace

TEST_F(ImportFileTest, TheEditorShowsTheDefaultsOverlaidByTheFilesKeysCutAsTheReceiptTakesThem)
{
    // 120 characters is over every text limit: purpose keeps 99, payer 79 and place 39.
    const std::string a120(120, 'a');
    // The text files' line reader hands a long line over in pieces: the piece
    // after the first, read as a line of its own, would set the rate.
    const std::string longLine = "FUER=" + std::string(CZalStdioFile::MaxLineChunk - 5, 'b') + "MWST=5";
    // Past the bytes of a line that count.
    const std::string pastKept = "VON=" + std::string(kImportLineKept - 4, 'c') + "BRUTTO=3";
    // About 400000 VON lines: the last one wins, and the final BRUTTO line, which has no line end,
    // still counts.
    std::string megabytes;
    for (int i = 0; i < 400000; ++i)
        megabytes += "VON=Zeile " + std::to_string(i) + "\n";
    megabytes += "BRUTTO=99";
    struct Row {
        const char* name;
        std::string file;
        int gross = 0;
        int vatRate = 700;
        std::string payer = "";
        std::string purpose = "Miete";
        std::string place = "Berlin";
        CDateValue date = CDateValue(kTodayDay, kTodayMonth, kTodayYear);
    };
    // Fields a row leaves out expect the defaults: gross 0, rate 700, empty payer, Miete, Berlin
    // and today's date.
    const Row rows[] = {
        {"an empty file: the defaults", ""},
        {"keys in small letters", "brutto=1250\nmwst=1900\n", 1250, 1900},
        {"every key, CR LF", "MWST=1900\r\nBRUTTO=11900\r\nFUER=B\xFCromaterial\r\nDATUM=01.06.2026\r\nVON=Anna M\xFCller\r\n"
                             "ORT=K\xF6ln\r\n", 11900, 1900, "Anna M\xFCller", "B\xFCromaterial", "K\xF6ln",
         CDateValue(1, 6, 2026)},
        {"a purpose of 120 characters keeps 99", "FUER=" + a120, 0, 700, "", std::string(99, 'a')},
        {"a payer of 120 characters keeps 79", "VON=" + a120, 0, 700, std::string(79, 'a')},
        {"a place of 120 characters keeps 39", "ORT=" + a120, 0, 700, "", "Miete", std::string(39, 'a')},
        {"a value ends at a second =", "VON=Kasse=3\nORT==x", 0, 700, "Kasse", "Miete", ""},
        {"a key given twice: the later line wins", "VON=Erst\nBRUTTO=5\nVON=Zweit\nBRUTTO=6", 6, 700, "Zweit"},
        {"an empty value empties the text", "FUER=", 0, 700, "", ""},
        {"blanks around a key make another key", " VON=a\nVON =b\nVON\n=VON", 0, 700, ""},
        {"unknown keys and lines without = change nothing", "NOTIZ=x\nSTAMPID=9\nBRUTTO\n", 0, 700},
        {"numbers read as atol: blanks, sign, leading digits", "BRUTTO=  12,50 EUR\nMWST=-7", 12, -7},
        {"numbers past the range stay at its ends", "BRUTTO=99999999999999999999\nMWST=-99999999999999999999", INT_MAX,
         INT_MIN},
        {"a date that cannot be read leaves today", "DATUM=kein Datum", 0, 700},
        {"a zero byte ends the line's text", std::string("VON=Ab\0cd\nORT=\0", 15), 0, 700, "Ab", "Miete", ""},
        {"control bytes become blanks, undefined bytes ?", "VON=K\x01\tX\x7F\x81\x8D\x8F\x90\x9D", 0, 700,
         "K  X ?????"},
        {"a line longer than any read buffer", longLine + "\nBRUTTO=7", 7, 700, "", std::string(99, 'b')},
        {"what follows the bytes of a line that count", pastKept, 0, 700, std::string(79, 'c')},
        {"a last line without its line end", "BRUTTO=8\r", 8},
        {"several megabytes", megabytes, 99, 700, "Zeile 399999"},
        {"UTF-8 behind its mark", "\xEF\xBB\xBFVON=J\xC3\xBCrgen \xE2\x82\xAC\nORT=\xE4\xB8\xAD", 0, 700,
         "J\xFCrgen \x80", "Miete", "?"},
    };
    // Each row cancels, so Import returns FALSE and the file must stay byte for byte as written.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFileBytes(ImportPath(), row.file);
        FakeEditor editor(false);
        CTolvane r;
        EXPECT_FALSE(Import(r));
        ASSERT_TRUE(editor.shown);
        const ReceiptEditorFields& f = *editor.shown;
        EXPECT_EQ(f.recordId, 0);
        EXPECT_EQ(f.number, 5);
        EXPECT_EQ(f.uncheckedNumber, 5) << "the proposed number passes unchecked";
        EXPECT_EQ(f.gross, row.gross);
        EXPECT_EQ(f.vatRate, row.vatRate);
        EXPECT_EQ(f.payer, row.payer.c_str());
        EXPECT_EQ(f.purpose, row.purpose.c_str());
        EXPECT_EQ(f.place, row.place.c_str());
        EXPECT_EQ(f.date, row.date);
        EXPECT_EQ(f.notes, "");
        EXPECT_EQ(f.stampId, 3);
        EXPECT_EQ(f.title, "Spendenquittung");
        EXPECT_EQ(f.titleId, m_titleId) << "the default title is the editor's choice too";
        EXPECT_EQ(ReadFileBytes(ImportPath()), row.file) << "a cancel leaves the file as it was";
    }
    // Since every row cancelled, nothing was stored and no message was shown.
    EXPECT_EQ(StoredReceipts(), 0);
    EXPECT_EQ(m_messages.Count(), 0u);
}

// A taken "NUMMER" gives the next free number, and a default title that is
// gone leaves the title text empty.
TEST_F(ImportFileTest, TheNumberIsMadeUniqueAndAMissingTitleLeavesNoText)
{
    // A stored receipt numbered 5 makes the proposed 5 taken, so 6 is shown. Title id 999 names no
    // stored title, so the title text is empty.
    CTolvane stored;
    stored.m_number = 5;
    ASSERT_TRUE(stored.Insert());
    CStammdaten().WriteLong(CStammdaten::kTitleId, 999);
    WriteFileBytes(ImportPath(), "BRUTTO=1");
    FakeEditor editor(false);
    CTolvane r;
    EXPECT_FALSE(Import(r));
    ASSERT_TRUE(editor.shown);
    EXPECT_EQ(editor.shown->number, 6);
    EXPECT_EQ(editor.shown->uncheckedNumber, 6);
    EXPECT_EQ(editor.shown->title, "");
}

// What is not a readable file is not read, and the editor is not shown: each
// read ends at once (a pipe would wait for a writer, a device never ends).
TEST_F(ImportFileTest, WhatIsNotAReadableFileEndsTheImportAtOnceWithoutTheEditor)
{
    // The folder and the named pipe for the rows below. mkfifo with 0600 makes a pipe only this
    // user can open.
    std::filesystem::create_directory(Path("folder"));
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string path;
    } rows[] = {
        {"no name (\"/import\" without a colon)", ""},
        {"a missing file", Path("missing.txt")},
        {"a folder", Path("folder")},
        {"a pipe", Path("pipe")},
        {"a device", "/dev/zero"},
        // A plain file whose read fails (EIO): the memory from address 0 on.
        {"a file that cannot be read", "/proc/self/mem"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each import runs in a child so a read that blocks or never ends cannot hang the test.
        // alarm(10) kills such a child, which the parent sees as not exited. The editor confirms,
        // so only the check on the path can stop the import. The exit codes are: 0 neither stored
        // nor shown, 1 imported, 2 editor shown.
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(10);
            FakeEditor editor(true);
            CTolvane r;
            const BOOL imported = r.ImportFromFile(row.path.c_str(), nullptr, [](CTolvane& t) { return t.Insert(); },
                                                   &WriteFakePdf);
            ::_exit(imported ? 1 : editor.calls > 0 ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the import did not end (signal " << WTERMSIG(status) << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: imported, 2: the editor was shown";
    }
    // No child stored a receipt in the shared store.
    EXPECT_EQ(StoredReceipts(), 0);
}

// Confirmed, the PDF (when asked for) is written first, then the receipt is
// stored, then the next defaults are kept and the file is answered; what fails
// on the way stores nothing, leaves no PDF and answers "PDF=" without a path.
TEST_F(ImportFileTest, TheAnswerNamesThePdfOnlyOnceThePdfAndTheReceiptExist)
{
    // The name a receipt numbered 5 gets. When it already exists the expected name is
    // Tolvane52.pdf, and the existing file must keep its content.
    const std::string taken = m_dir + "/daten/Tolvane5.pdf";
    enum Pdf { kNoWriter, kWrites, kFails };
    struct Row {
        const char* name;
        std::string file;
        bool confirm;
        Pdf pdf;
        bool storeRefuses;
        bool nameTaken;
        int number; // the editor's number, 0 keeps the proposal
        const char* autoValue;
        // Expected:
        BOOL result;
        const char* pdfName; // in the data folder; null for none
        const char* answer;  // null: the file as it was
        int nextNumber;
    };
    // Notable rows: a later AUTOPDF=0 does not switch the PDF off, and AUTOPDF=2 asks for none.
    // Number -1 becomes 0, which gives tolvane.pdf and a next number of 1. A stored receipt
    // numbered 5 advances the next number to 6 unless kAuto is "0". Failures keep 5.
    const Row rows[] = {
        {"no PDF asked for", "BRUTTO=1250", true, kNoWriter, false, false, 0, nullptr, TRUE, nullptr, nullptr, 6},
        {"AUTOPDF", "BRUTTO=1250\nAUTOPDF=1", true, kWrites, false, false, 0, nullptr, TRUE, "Tolvane5.pdf",
         "PDF=<pdf>\r\n", 6},
        {"AUTOPDF, the name taken", "AUTOPDF=1\nBRUTTO=1250", true, kWrites, false, true, 0, nullptr, TRUE,
         "Tolvane52.pdf", "PDF=<pdf>\r\n", 6},
        {"AUTOPDF stays on after another value", "AUTOPDF=1\nAUTOPDF=0\nBRUTTO=1250", true, kWrites, false, false, 0,
         nullptr, TRUE, "Tolvane5.pdf", "PDF=<pdf>\r\n", 6},
        {"AUTOPDF=2 asks for nothing", "AUTOPDF=2\nBRUTTO=1250", true, kWrites, false, false, 0, nullptr, TRUE, nullptr,
         nullptr, 6},
        {"AUTOPDF, a receipt without number", "AUTOPDF=1\nBRUTTO=1250", true, kWrites, false, false, -1, nullptr, TRUE,
         "tolvane.pdf", "PDF=<pdf>\r\n", 1},
        {"AUTOPDF, cancelled", "AUTOPDF=1\nBRUTTO=1250", false, kWrites, false, false, 0, nullptr, FALSE, nullptr,
         nullptr, 5},
        {"AUTOPDF, the PDF fails", "AUTOPDF=1\nBRUTTO=1250", true, kFails, false, false, 0, nullptr, FALSE, nullptr,
         "PDF=\r\n", 5},
        {"AUTOPDF, the store refuses", "AUTOPDF=1\nBRUTTO=1250", true, kWrites, true, false, 0, nullptr, FALSE, nullptr,
         "PDF=\r\n", 5},
        {"the store refuses, no PDF asked for", "BRUTTO=1250", true, kNoWriter, true, false, 0, nullptr, FALSE, nullptr,
         nullptr, 5},
        {"AUTO off keeps the defaults", "AUTOPDF=1\nBRUTTO=1250", true, kWrites, false, false, 0, "0", TRUE,
         "Tolvane5.pdf", "PDF=<pdf>\r\n", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from an empty store with a fresh title and without the PDFs earlier
        // rows left, so counts and names are per row.
        g_VarBase.RemoveFile();
        CTitel title;
        title.SetText("Spendenquittung");
        ASSERT_TRUE(title.Insert());
        m_titleId = title.GetRecordId();
        std::filesystem::remove(taken);
        std::filesystem::remove(m_dir + "/daten/Tolvane52.pdf");
        std::filesystem::remove(m_dir + "/daten/tolvane.pdf");
        CStammdaten settings;
        settings.WriteInt(CStammdaten::kNumber, 5);
        settings.WriteLong(CStammdaten::kTitleId, m_titleId);
        // kAuto is "1" unless the row gives a value.
        settings.WriteString(CStammdaten::kAuto, row.autoValue ? row.autoValue : "1");
        if (row.nameTaken)
            WriteFileBytes(taken, "another PDF");
        WriteFileBytes(ImportPath(), row.file);
        // Message counts taken now let each row check only the messages its own import shows.
        const size_t messagesBefore = m_messages.Count();
        const size_t pdfMessagesBefore = m_messages.Count("Tolvane nicht gespeichert");

        // Sets payer to Anna and, when the row gives a number, replaces the proposal, with a
        // negative number meaning 0.
        FakeEditor editor(row.confirm, [&](ReceiptEditorFields& f) {
            f.payer = "Anna";
            if (row.number != 0)
                f.number = row.number < 0 ? 0 : row.number;
        });
        CString writtenTo;
        CTolvane::PdfWriter writer;
        if (row.pdf != kNoWriter)
            writer = [&](const CTolvane& r, const CString& path) {
                EXPECT_EQ(r.GetPayer(), "Anna") << "the PDF shows the edited receipt";
                writtenTo = path;
                WriteFileBytes(path.GetString(), "%PDF-1.4 part");
                return row.pdf == kWrites ? TRUE : FALSE;
            };
        bool storeCalled = false;
        // Checks the order at the moment of storing: the file has not been answered yet, and any
        // PDF already exists.
        auto store = [&](CTolvane& r) -> BOOL {
            storeCalled = true;
            // The caller may not learn of the PDF before the receipt is stored.
            EXPECT_EQ(ReadFileBytes(ImportPath()), row.file) << "answered before the store";
            if (!writtenTo.IsEmpty()) {
                EXPECT_TRUE(std::filesystem::exists(writtenTo.GetString())) << "the PDF exists before the store";
            }
            return row.storeRefuses ? FALSE : r.Insert();
        };
        CTolvane r;
        EXPECT_EQ(Import(r, writer, store), row.result);

        // pdfPath is empty when no PDF is expected, so replacing "<pdf>" turns a failure answer
        // into "PDF=\r\n".
        const std::string pdfPath = row.pdfName ? m_dir + "/daten/" + row.pdfName : "";
        if (row.pdfName) {
            EXPECT_EQ(writtenTo, pdfPath.c_str());
            EXPECT_TRUE(std::filesystem::exists(pdfPath));
        } else if (!writtenTo.IsEmpty()) {
            EXPECT_FALSE(std::filesystem::exists(writtenTo.GetString())) << "a PDF of a receipt not stored is removed";
        }
        if (row.nameTaken) {
            EXPECT_EQ(ReadFileBytes(taken), "another PDF");
        }
        std::string answer = row.answer ? row.answer : row.file;
        if (const size_t at = answer.find("<pdf>"); at != std::string::npos)
            answer.replace(at, 5, pdfPath);
        EXPECT_EQ(ReadFileBytes(ImportPath()), answer);

        EXPECT_EQ(StoredReceipts(), row.result ? 1 : 0);
        // The store is reached on every confirm except a failing PDF, including rows where the
        // store then refuses.
        EXPECT_EQ(storeCalled, row.confirm && row.pdf != kFails);
        if (row.result) {
            EXPECT_NE(r.GetRecordId(), 0);
            EXPECT_EQ(r.m_gross, 1250);
            EXPECT_EQ(r.GetPayer(), "Anna");
            EXPECT_EQ(r.GetTitle(), "Spendenquittung");
        }
        CStammdaten after;
        EXPECT_EQ(after.GetInt(CStammdaten::kNumber, 0), row.nextNumber);
        EXPECT_EQ(after.GetLong(CStammdaten::kTitleId, 0), m_titleId) << "the default title stays";
        const bool pdfFailed = row.confirm && row.pdf == kFails;
        // Only a failing PDF shows a message, and that one message contains "Tolvane nicht
        // gespeichert".
        EXPECT_EQ(m_messages.Count() - messagesBefore, pdfFailed ? 1u : 0u);
        EXPECT_EQ(m_messages.Count("Tolvane nicht gespeichert") - pdfMessagesBefore, pdfFailed ? 1u : 0u);
    }
}

// The answer spells the PDF's path as the file system does, so that the calling
// program opens that very file, and replaces everything the file held.
TEST_F(ImportFileTest, TheAnswerSpellsThePathAsTheFileSystemDoes)
{
    // The folder name holds non-ASCII bytes, and the answer must repeat the native path's bytes
    // unchanged.
    const std::string folder = m_dir + "/J\xC3\xBCrgen \xE6\x9D\x8E";
    std::filesystem::create_directory(folder);
    // The 10000 trailing bytes show that the answer replaces the whole file, not just its start.
    WriteFileBytes(ImportPath(), "VON=x\r\nAUTOPDF=1\r\n" + std::string(10000, 'z'));
    const CString pdf = Platform::FromNativePath(folder + "/Tolvane5.pdf");
    ASSERT_TRUE(WriteImportAnswer(ImportPath().c_str(), pdf));
    EXPECT_EQ(ReadFileBytes(ImportPath()), "PDF=" + folder + "/Tolvane5.pdf\r\n");
    // An empty path answers "PDF=" with nothing after it.
    ASSERT_TRUE(WriteImportAnswer(ImportPath().c_str(), CString()));
    EXPECT_EQ(ReadFileBytes(ImportPath()), "PDF=\r\n");
    // An answer file in a folder that does not exist cannot be written, so the call returns FALSE.
    EXPECT_FALSE(WriteImportAnswer((m_dir + "/missing/x.txt").c_str(), pdf));
}

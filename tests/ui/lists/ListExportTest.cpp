// The text and CSV export of a report list: the exact bytes of both formats, the
// save dialog's filter, and the file error on a file that cannot be written, which
// keeps an earlier file of that name as it was.
#include "ListTestSupport.h"

#include "common/SmallFileSystem.h"

#include "foundation/FileDialogs.h"
#include "platform/core/StdioFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

using namespace listtest;

namespace {

// Reads the whole file in binary mode so the CR LF line ends arrive unchanged. A file that cannot
// be opened reads as an empty string, which fails the comparison instead of throwing.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file system that reports the failure only at the close (a full quota on a
// network folder).
int RefusedClose(std::FILE* stream)
{
    // The stream is closed for real, so its descriptor and buffered bytes are released. Only then
    // does the close report failure the way fclose does: EOF with errno set, here to EDQUOT.
    std::fclose(stream);
    errno = EDQUOT;
    return EOF;
}

// Each test gets its own fresh temporary folder, and the save dialog hook is reset once the test
// ends.
class ReportListExport : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // mkdtemp replaces the trailing XXXXXX in place, so the template has to be a writable
        // array, not a string literal.
        char folder[] = "/tmp/listexport-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        // Resetting to an empty hook keeps a later test from calling a lambda of this one, whose
        // by-reference captures name locals that are already gone.
        SetSaveFileDialogHook(SaveFileDialogHook());
        std::error_code ignored;
        // The error_code overload keeps teardown from throwing when the removal fails.
        std::filesystem::remove_all(m_folder, ignored);
        ListTest::TearDown();
    }
    std::string PathOf(const char* name) const { return m_folder + "/" + name; }
    // Three columns. The rows carry leading tags in angle brackets, a separator and double quotes
    // inside one cell, a percentage cell, a group row, cells starting with "=" and "-", and a byte
    // above 127.
    void FillReceipts()
    {
        Fill({{"Nr", LVCFMT_RIGHT, 1}, {"Datum", LVCFMT_LEFT, 2}, {"Text", LVCFMT_LEFT, 0}},
             {{"12", "03.05.2024", "Miete Mai"},
              {"<b>7", "<red>01.02.2024", "a;b \"c\""},
              {"<proz>50", "", "\xC4pfel"},
              {"<group>Summe", "=1+2", "-5"}});
    }

    std::string m_folder;
};

TEST_F(ReportListExport, BothFormatsWriteTitlesAndRowsInAnsiWithCrLf)
{
    FillReceipts();
    // How the expected bytes come about: tags are dropped, a percentage cell exports as empty, and
    // every line ends in CR LF. Quoted output doubles inner quotes and keeps ";" inside the
    // quotes. Plain output turns each occurrence of the separator inside a cell into one space, so
    // with "e " as the separator "Miete Mai" becomes "Miet Mai" while "a;b" stays as it is.
    struct Case {
        const char* name;
        bool quoted;
        const char* separator;
        std::string bytes;
    } cases[] = {
        {"quoted with semicolons", true, ";",
         "\"Nr\";\"Datum\";\"Text\"\r\n"
         "\"12\";\"03.05.2024\";\"Miete Mai\"\r\n"
         "\"7\";\"01.02.2024\";\"a;b \"\"c\"\"\"\r\n"
         "\"\";\"\";\"\xC4pfel\"\r\n"
         "\"Summe\";\"=1+2\";\"-5\"\r\n"},
        {"plain with semicolons", false, ";",
         "Nr;Datum;Text\r\n"
         "12;03.05.2024;Miete Mai\r\n"
         "7;01.02.2024;a b \"c\"\r\n"
         ";;\xC4pfel\r\n"
         "Summe;=1+2;-5\r\n"},
        {"plain with a separator of two characters", false, "e ",
         "Nre Datume Text\r\n"
         "12e 03.05.2024e Miet Mai\r\n"
         "7e 01.02.2024e a;b \"c\"\r\n"
         "e e \xC4pfel\r\n"
         "Summee =1+2e -5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases write the same path. Each export replaces the file, so the read sees only this
        // case's bytes.
        const std::string path = PathOf("liste.txt");
        EXPECT_TRUE(c.quoted ? list->ExportQuoted(path.c_str(), c.separator) : list->ExportText(path.c_str(), c.separator));
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

TEST_F(ReportListExport, AListWithoutRowsWritesItsTitlesOnly)
{
    // With no rows, both formats still write the title line; the second export overwrites the
    // first on the same path.
    Fill({{"Nr", LVCFMT_RIGHT, 1}, {"Text", LVCFMT_LEFT, 0}}, {});
    const std::string path = PathOf("leer.csv");
    EXPECT_TRUE(list->ExportQuoted(path.c_str(), ";"));
    EXPECT_EQ(ReadBytes(path), "\"Nr\";\"Text\"\r\n");
    EXPECT_TRUE(list->ExportText(path.c_str(), ";"));
    EXPECT_EQ(ReadBytes(path), "Nr;Text\r\n");
}

TEST_F(ReportListExport, TheChosenNameDecidesTheFormat)
{
    FillReceipts();
    // Only a default name ending in lower-case ".csv" puts the CSV filter first and makes "csv"
    // the default extension. The name the user picks then decides the format by its own ending:
    // "export.csv" gives quoted output, "export.txt" plain output, and "EXPORT.CSV" also plain
    // output, because upper case does not count as CSV.
    struct Case {
        const char* name;
        const char* defaultName;
        const char* chosen;
        const char* filter;
        const char* extension;
        const char* firstLine;
    } cases[] = {
        {"csv default, csv chosen", "Liste.csv", "export.csv",
         "CSV-Dateien (*.csv)|*.csv|Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||", "csv", "\"Nr\";\"Datum\";\"Text\"\r\n"},
        {"csv default, txt chosen", "Liste.csv", "export.txt",
         "CSV-Dateien (*.csv)|*.csv|Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||", "csv", "Nr;Datum;Text\r\n"},
        {"txt default", "Liste.txt", "export2.txt",
         "Textdateien (*.txt)|*.txt|CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*.*||", "txt", "Nr;Datum;Text\r\n"},
        {"upper-case CSV is plain", "Liste.CSV", "EXPORT.CSV",
         "Textdateien (*.txt)|*.txt|CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*.*||", "txt", "Nr;Datum;Text\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string filter, extension, offered;
        const std::string path = PathOf(c.chosen);
        // The hook records what ExportCsv hands to the dialog and answers like a user who picked
        // c.chosen. TRUE stands for the dialog's OK, and chosenPath points into the test folder.
        SetSaveFileDialogHook([&](const char* f, const char*, const char* ext, CString& fileName, CString& chosenPath) {
            filter = f;
            extension = ext;
            offered = fileName.GetString();
            fileName = c.chosen;
            chosenPath = path.c_str();
            return TRUE;
        });
        EXPECT_EQ(list->ExportCsv(c.defaultName, ";"), 1);
        EXPECT_EQ(filter, c.filter);
        EXPECT_EQ(extension, c.extension);
        EXPECT_EQ(offered, c.defaultName);
        // Only the first line is compared, since it alone tells the quoted format from the plain
        // one.
        EXPECT_EQ(ReadBytes(path).substr(0, std::string(c.firstLine).size()), c.firstLine);
    }
    // None of the four successful exports may show a message box.
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(ReportListExport, CancelWritesNothingAndAFailedFileIsReported)
{
    FillReceipts();
    // Cancelled: 0, no file, no message.
    SetSaveFileDialogHook([](const char*, const char*, const char*, CString&, CString&) { return FALSE; });
    EXPECT_EQ(list->ExportCsv("Liste.csv", ";"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // The export fails at three different stages. The open fails with ENOENT. Or the writes fail:
    // /dev/full accepts the open but refuses every byte with ENOSPC. Or only the close fails,
    // through RefusedClose.
    struct Case {
        const char* name;
        std::string path;
        int reason;
        Platform::StdioCloseFunction close;
    } cases[] = {
        {"a folder that does not exist", PathOf("fehlt/liste.csv"), ENOENT, nullptr},
        {"a device that takes no bytes", "/dev/full", ENOSPC, nullptr},
        {"a close that fails after every write went well", PathOf("quota.csv"), EDQUOT, &RefusedClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSaveFileDialogHook([&](const char*, const char*, const char*, CString&, CString& path) {
            path = c.path.c_str();
            return TRUE;
        });
        const size_t boxes = driver.MessageBoxes().size();
        // The close function is swapped only around the export and put back right after it, so the
        // next case and later tests close files the earlier way.
        const Platform::StdioCloseFunction previous = Platform::SetStdioCloseForTesting(c.close);
        EXPECT_EQ(list->ExportCsv("Liste.csv", ";"), 0);
        Platform::SetStdioCloseForTesting(previous);
        // This is ASSERT, not EXPECT, because back() below must be the box this export added.
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        // The message has to name both the chosen path and the system's text for the errno of the
        // failure.
        EXPECT_GE(driver.MessageBoxes().back().text.Find(c.path.c_str()), 0);
        EXPECT_GE(driver.MessageBoxes().back().text.Find(std::strerror(c.reason)), 0) << driver.MessageBoxes().back().text;
    }
    // Called directly, without the dialog, the two writers report the same failures by returning
    // false.
    EXPECT_FALSE(list->ExportText("/dev/full", ";"));
    Platform::SetStdioCloseForTesting(&RefusedClose);
    EXPECT_FALSE(list->ExportQuoted(PathOf("quota.csv").c_str(), ";"));
    Platform::SetStdioCloseForTesting(nullptr);
    EXPECT_FALSE(list->ExportQuoted(PathOf("fehlt/x.csv").c_str(), ";"));
}

TEST_F(ReportListExport, AnExportThatFailsKeepsTheEarlierFileAndSaysSo)
{
    FillReceipts();
    // Sets up a file system limited to 64 KiB inside the test folder. Whether it is really mounted
    // decides below how a full disk is produced.
    SmallFileSystem disk(PathOf("disk"), 64 * 1024);
    const std::string target = disk.File("liste.csv");
    const std::string earlier = "\"Nr\";\"Text\"\r\n\"1\";\"die Liste von gestern\"\r\n";
    SetSaveFileDialogHook([&](const char*, const char*, const char*, CString&, CString& path) {
        path = target.c_str();
        return TRUE;
    });
    struct Case {
        const char* name;
        bool readOnly;
    } cases[] = {
        {"a full disk", false},
        {"a read-only folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readOnly && !disk.Mounted())
            continue; // root writes through every permission bit: only a mount is read-only
        // The earlier file is written before any limit or fill applies. It is written again in
        // every case, so each case starts from the same contents.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << earlier;
        ASSERT_EQ(ReadBytes(target), earlier);
        const size_t boxes = driver.MessageBoxes().size();
        {
            // Without a mount, a file size limit below the export stands in for the full disk.
            std::unique_ptr<FileSizeLimit> limit;
            // The limit equals the earlier file's length, so that file fits but the longer export
            // hits the limit and fails with EFBIG. Leaving the block lifts the limit before the
            // checks below read the file.
            if (!disk.Mounted())
                limit = std::make_unique<FileSizeLimit>(earlier.size());
            // On a mounted disk, Fill takes the remaining space, so the export's writes fail with
            // ENOSPC.
            if (disk.Mounted() && !c.readOnly)
                disk.Fill();
            if (c.readOnly) {
                ASSERT_TRUE(disk.SetReadOnly(true));
            }
            EXPECT_EQ(list->ExportCsv("Liste.csv", ";"), 0);
        }
        if (c.readOnly) {
            ASSERT_TRUE(disk.SetReadOnly(false));
        }
        // Unfill runs in every case, so the next case and the final export find room again.
        disk.Unfill();
        EXPECT_EQ(ReadBytes(target), earlier);
        // No file with the ".part" suffix may be left next to the target after the failure.
        EXPECT_FALSE(std::filesystem::exists(target + ".part"));
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        const CString& text = driver.MessageBoxes().back().text;
        EXPECT_GE(text.Find("Dateifehler"), 0) << text;
        EXPECT_GE(text.Find(target.c_str()), 0) << text;
        // The expected reason follows how the failure was produced: EROFS for the read-only mount,
        // ENOSPC for the filled mount, EFBIG for the size limit.
        const char* reason = c.readOnly ? std::strerror(EROFS) : disk.Mounted() ? std::strerror(ENOSPC) : std::strerror(EFBIG);
        EXPECT_GE(text.Find(reason), 0) << text;
    }
    // With room again the export replaces the earlier file whole.
    EXPECT_EQ(list->ExportCsv("Liste.csv", ";"), 1);
    // rfind at position 0 is a starts-with test. The file must begin with the new three-column
    // title line, so the earlier two-column content is gone.
    EXPECT_EQ(ReadBytes(target).rfind("\"Nr\";\"Datum\";\"Text\"\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

} // namespace

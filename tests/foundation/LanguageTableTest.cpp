/*
 * Checks how the language table loads translation rows and translates German keys, using files the
 * fixture writes into the program folder. There are two file forms. The application form derives
 * the file to read from the current language, and each row holds a German key and one translation.
 * The library form is loaded by the name as given and fills up to seven language columns. Tests
 * set g_CurrentLanguage before LoadFile, because the application form picks its file from it.
 * Every test works on the table GetLanguageTable returns, so each load replaces what an earlier
 * load left there.
 */
#include "LanguageTestSupport.h"

#include "foundation/LanguageTable.h"

#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testsupport::LanguageFixture;
using testsupport::MessageBoxRecorder;
using namespace std::string_literals;

class LanguageTableTest : public LanguageFixture {
protected:
    // Uses the table returned by GetLanguageTable rather than a fresh instance, so these tests
    // cover the state the program itself translates with.
    CLanguageTable& Table() { return GetLanguageTable(); }
    CString Tr(const char* german, int language) { return Table().Translate(german, language); }
};

// Expected texts are single-byte strings: the loader converts UTF-8 and entities, so "ü" ends up
// as 0xFC and &#8364; ends up as 0x80.
struct TranslationCase {
    const char* german;
    const char* expected;
};

// The file of the user's language: UTF-8 bytes, tab-separated, references allowed.
TEST_F(LanguageTableTest, ApplicationFormReadsTheFileOfTheCurrentLanguage)
{
    // Covers several row shapes. Keys are matched in lower case only, rows without a tab or with
    // an empty German text are dropped, and bare LF or no line end at all still ends a row.
    // Escapes and entities are converted, and "utf8=0" has no effect in this form.
    Write("lang_t_com.ini",
          "[Strings]\r\n"
          "utf8=0\r\n"
          "item=Datei\tFile\r\n"
          "Item=Datei\tWrong key case\r\n"
          "no separator line\r\n"
          "item=\r\n"
          "item=K&#252;che\tKitchen &#252;\r\n"
          "item=Gr\xC3\xB6\xC3\x9F" "e\tSize \xC3\xBC\r\n"
          "item=Zeile\\nzwei\tLine\\ttwo\r\n"
          "item=Nr. #1\tNo. #1\r\n"
          "item=Mit\rCR\tWith\r\rCR\r\r\n"
          "item=Nur Deutsch\r\n"
          "item=\tno German text\r\n"
          "item=Doppelt\t\r\n"
          "item=Doppelt\tSecond\r\n"
          "item=Euro\t&#8364; = x\n"
          "item=Ende\tEnd");
    // Slot 2 has the code "com", so loading "lang_t_de.ini" reads "lang_t_com.ini".
    g_CurrentLanguage = 2;
    ASSERT_TRUE(Table().LoadFile("lang_t_de.ini"));
    EXPECT_TRUE(Table().IsLoaded());

    const TranslationCase cases[] = {
        {"Datei", "File"},
        {"K\xFC" "che", "Kitchen \xFC"},
        {"Gr\xF6\xDF" "e", "Size \xFC"},
        {"Zeile\nzwei", "Line\ttwo"},
        {"Nr. #1", "No. #1"},
        {"MitCR", "WithCR"}, // every CR of the value goes
        {"Nur Deutsch", "Nur Deutsch"},
        {"Doppelt", "Doppelt"}, // the first row wins, even with an empty translation
        {"Euro", "\x80 = x"},
        {"Ende", "End"},
        {"datei", "datei"}, // letter case counts
        {"Unbekannt", "Unbekannt"},
    };
    for (const TranslationCase& c : cases)
        EXPECT_EQ(Tr(c.german, 2), c.expected) << c.german;

    // Eleven "item=" rows survive: both Doppelt rows are stored, while "Item=", the empty value
    // and the row with no German text are not.
    EXPECT_EQ(Table().GetRowCount(), 11);
    // Only the target column gets the translations; German is never translated.
    EXPECT_EQ(Tr("Datei", 1), "Datei");
    // Slot 0 (German) and slot 7 (beyond the seven) both return the key unchanged.
    EXPECT_EQ(Tr("Datei", 0), "Datei");
    EXPECT_EQ(Tr("Datei", 7), "Datei");
    EXPECT_EQ(Table().GetText(0, 3), "");
}

TEST_F(LanguageTableTest, LibraryFormFillsAllSevenColumns)
{
    // The first row has eight '#' fields; the eighth is beyond the seven columns and is dropped.
    // "utf8=1" switches the separator from '#' to tab and turns on UTF-8 conversion from that row
    // on.
    Write("strings.lng",
          "item=Ja#Ja-nl#Yes#Oui#Si#Si-it#Tak#extra\r\n"
          "item=Nein#Nee\r\n"
          "item=Tab\\tn#Tab\\nnl\r\n"
          "item=Gr\xC3\xBC\xC3\x9F" "e#raw\r\n"
          "utf8=abc\r\n"
          "item=Noch#raw-nl\r\n"
          "utf8=1\r\n"
          "item=K\xC3\xBChl\tKoel\tCool\t&#233;t&#233;\r\n"
          "item=Hash#stays\tone\r\n"
          "utf8=0\r\n"
          "item=Immer\tnoch utf8\r\n");
    // A ".lng" name is read as given, without swapping in the current language's code.
    ASSERT_TRUE(Table().LoadFile("strings.lng"));

    // Eight rows are stored; the "utf8=" lines are not rows.
    EXPECT_EQ(Table().GetRowCount(), 8);
    const char* ja[] = {"Ja", "Ja-nl", "Yes", "Oui", "Si", "Si-it", "Tak"};
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        EXPECT_EQ(Table().GetText(0, i), ja[i]) << i;
    EXPECT_EQ(Tr("Nein", 1), "Nee");
    // The Nein row has no column 2, so the German text comes back.
    EXPECT_EQ(Tr("Nein", 2), "Nein");
    // Escapes are converted in the library form too.
    EXPECT_EQ(Tr("Tab\tn", 1), "Tab\nnl");
    // Before the switch UTF-8 bytes stay as they are; "utf8=abc" switches nothing.
    EXPECT_EQ(Tr("Gr\xC3\xBC\xC3\x9F" "e", 1), "raw");
    EXPECT_EQ(Tr("Noch", 1), "raw-nl");
    // After it fields split at tabs and are converted; "utf8=0" does not switch back.
    EXPECT_EQ(Tr("K\xFChl", 1), "Koel");
    // Column 2 holds "Cool" and column 3 holds the entity text, which is decoded to 0xE9.
    EXPECT_EQ(Tr("K\xFChl", 3), "\xE9t\xE9");
    // After the switch a '#' is ordinary text, so "Hash#stays" is the whole key.
    EXPECT_EQ(Tr("Hash#stays", 1), "one");
    EXPECT_EQ(Tr("Immer", 1), "noch utf8");
}

// With a byte-order mark the reader already converts; the loader must not decode again.
TEST_F(LanguageTableTest, MarkedFilesAreDecodedOnce)
{
    struct MarkCase {
        const char* name;
        std::string bytes;
    };
    // Builds little-endian UTF-16 with the FF FE mark, writing the low byte of each unit first.
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : std::u16string(u"item=K\u00FCche\tK\u00FCchen &#228;\r\nitem=Zug\t\u20AC\r\n")) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    const MarkCase cases[] = {
        {"utf8 mark", "\xEF\xBB\xBFitem=K\xC3\xBC" "che\tK\xC3\xBC" "chen &#228;\r\nitem=Zug\t\xE2\x82\xAC\r\n"},
        {"utf16 mark", utf16},
        {"no mark", "item=K\xC3\xBC" "che\tK\xC3\xBC" "chen &#228;\r\nitem=Zug\t\xE2\x82\xAC\r\n"},
    };
    // Slot 3 is "fr", so each pass reads "lang_m_fr.ini".
    g_CurrentLanguage = 3;
    for (const MarkCase& c : cases) {
        Write("lang_m_fr.ini", c.bytes);
        ASSERT_TRUE(Table().LoadFile("lang_m_de.ini")) << c.name;
        // The same two rows load from all three encodings. The count stays at 2 on every pass, so
        // a reload replaces the rows and does not append to them.
        EXPECT_EQ(Table().GetRowCount(), 2) << c.name;
        EXPECT_EQ(Tr("K\xFC" "che", 3), "K\xFC" "chen \xE4") << c.name;
        EXPECT_EQ(Tr("Zug", 3), "\x80") << c.name;
    }
}

TEST_F(LanguageTableTest, BadBytesNeitherCrashNorSpoilOtherRows)
{
    // Invalid UTF-8, a truncated sequence, an overflowing entity, empty and hex entities, a bare
    // '&' and an embedded NUL (kept by the s suffix) all sit in rows around one good row.
    Write("lang_b_nl.ini",
          "item=Ab\xFF\xFE\tX\xC3\r\n"
          "item=&#99999999999;\t&#;&#x41;&\r\n"
          "item=Mit\0Null\tWith\r\n"
          "item=Gut\tGoed\r\n"s);
    g_CurrentLanguage = 1;
    ASSERT_TRUE(Table().LoadFile("lang_b_de.ini"));
    EXPECT_EQ(Tr("Gut", 1), "Goed");
    // Every row that was stored still has a non-empty German key.
    for (int row = 0; row < Table().GetRowCount(); ++row)
        EXPECT_FALSE(Table().GetText(row, 0).IsEmpty()) << row;
}

TEST_F(LanguageTableTest, MissingFileFailsSilentlyAndKeepsTheLoadedFlag)
{
    // Records the message boxes raised while it is alive.
    MessageBoxRecorder boxes;
    g_CurrentLanguage = 2;
    Write("lang_x_com.ini", "item=Ja\tYes\r\n");
    ASSERT_TRUE(Table().LoadFile("lang_x_de.ini"));
    // A missing application-form file and a missing library file both fail without a box, clear
    // the rows, and leave IsLoaded true.
    EXPECT_FALSE(Table().LoadFile("lang_none_de.ini"));
    EXPECT_FALSE(Table().LoadFile("none.lng"));
    EXPECT_TRUE(Table().IsLoaded());
    EXPECT_EQ(Table().GetRowCount(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LanguageTableTest, ReadsOnlyFromTheProgramFolder)
{
    Write("lang_p_com.ini", "item=Ja\tYes from program folder\r\n");
    std::string work = File("work");
    std::filesystem::create_directory(work);
    // The program folder is the fixture folder plus a trailing slash.
    EXPECT_EQ(GetProgramFolder(), CString(Folder().Path() + "/"));
    ASSERT_TRUE(Platform::SetCurrentDirectory(work.c_str()));

    g_CurrentLanguage = 2;
    ASSERT_TRUE(Table().LoadFile("lang_p_de.ini"));
    EXPECT_EQ(Tr("Ja", 2), "Yes from program folder");

    // A file in the current directory is never read: the program's own files
    // lie beside it, whatever folder it was started from.
    testsupport::WriteBytes(work + "/lang_p_com.ini", "item=Ja\tYes from here\r\n");
    ASSERT_TRUE(Table().LoadFile("lang_p_de.ini"));
    EXPECT_EQ(Tr("Ja", 2), "Yes from program folder");
    // With the program-folder copy gone, the load fails even though the current directory still
    // has one.
    std::filesystem::remove(File("lang_p_com.ini"));
    EXPECT_FALSE(Table().LoadFile("lang_p_de.ini"));
}

// A file that is there but does not open shows the file error with the caller's name.
TEST_F(LanguageTableTest, AFileThatCannotBeOpenedOrReadShowsTheFileError)
{
    g_CurrentLanguage = 2;
    struct Unopenable {
        const char* what;
        // make returns false when this system cannot produce that case, and the case is then
        // skipped.
        bool (*make)(const std::string& path);
    };
    const Unopenable cases[] = {
        {"no read permission",
         [](const std::string& path) {
             testsupport::WriteBytes(path, "item=Ja\tYes\r\n");
             ::chmod(path.c_str(), 0);
             // Where permissions are not enforced (root) the file still opens.
             return ::access(path.c_str(), R_OK) != 0;
         }},
        {"socket",
         [](const std::string& path) {
             // A Unix socket bound at the path leaves a file that exists but cannot be opened as a
             // file.
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path must also hold the terminating NUL, which the zeroed address supplies.
             if (fd < 0 || path.size() >= sizeof address.sun_path)
                 return false;
             path.copy(address.sun_path, path.size());
             bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             // Closing the descriptor leaves the socket file in place.
             return bound;
         }},
        // Opens, and its first read fails (EIO): the memory from address 0 on.
        {"a file that cannot be read",
         [](const std::string& path) {
             std::error_code ec;
             std::filesystem::create_symlink("/proc/self/mem", path, ec);
             return !ec;
         }},
    };
    int tried = 0;
    for (const Unopenable& c : cases) {
        // Clears whatever the previous case left at the path.
        std::filesystem::remove(File("lang_u_com.ini"));
        if (!c.make(File("lang_u_com.ini")))
            continue;
        ++tried;
        MessageBoxRecorder boxes;
        EXPECT_FALSE(Table().LoadFile("lang_u_de.ini")) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].flags, MB_ICONEXCLAMATION);
        EXPECT_NE(boxes.boxes[0].text.Find("Dateifehler"), -1);
        // The box names the file the caller passed, not the resolved "lang_u_com.ini".
        EXPECT_NE(boxes.boxes[0].text.Find("<br><br>lang_u_de.ini"), -1) << boxes.boxes[0].text.GetString();
    }
    // At least one case must have been possible here.
    EXPECT_GT(tried, 0);
}

TEST_F(LanguageTableTest, AvailabilityFlagsStartWithTheFourFirstLanguages)
{
    // A fresh table marks only slots 0 to 3 as available.
    const int expected[LANGUAGE_COUNT] = {1, 1, 1, 1, 0, 0, 0};
    CLanguageTable fresh;
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        EXPECT_EQ(fresh.GetAvailable(i), expected[i]) << i;
    fresh.SetAvailable(4, 1);
    // Index 9 is outside the seven slots; the call is ignored and GetAvailable(9) returns 0.
    fresh.SetAvailable(9, 1);
    EXPECT_EQ(fresh.GetAvailableFlags()[4], 1);
    EXPECT_EQ(fresh.GetAvailable(9), 0);
    EXPECT_FALSE(fresh.IsLoaded());
    // An empty table returns the German key.
    EXPECT_EQ(fresh.Translate("Ja", 2), "Ja");
}

} // namespace

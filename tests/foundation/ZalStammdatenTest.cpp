/*
 * Tests CZalStammdaten, a settings store over data.ini in the daten folder of a base folder of the
 * test's own. It keeps a GLOBAL section for common keys and a section named after the computer.
 * Typed accessors for strings, integers and dates pass through the virtual GetSectionString and
 * WriteSectionString, and reads see the file as it is now, across objects and processes. The tests
 * cover lookup that ignores case, how computer names become section names, number clamping, the
 * fixed date text, the read buffer limit, and how a missing folder or a read-only file makes
 * access fail.
 */
#include "foundation/ZalStammdaten.h"

#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "foundation/WinHelpers.h"
#include "platform/core/File.h"
#include "platform/core/MessageBoxHook.h"
#include "platform/core/System.h"

#include "common/BaseFolderTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A base folder of its own with a data folder, and a fixed computer name.
class ZalStammdatenTest : public BaseFolderTest {
protected:
    void SetUp() override
    {
        BaseFolderTest::SetUp();
        SetComputerName("PC-1");
    }
    void TearDown() override
    {
        // The date tests change the global date format, so it goes back to 0 for the next test.
        g_DateFormat = 0;
        Platform::SetComputerNameOverride({});
        ResetLocalComputerNameForTests();
        BaseFolderTest::TearDown();
    }
    void SetComputerName(const char* name)
    {
        std::string copy = name;
        // The lambda holds its own std::string, so the name stays valid after the caller's pointer
        // is gone. The reset makes stores built afterwards use the new name.
        Platform::SetComputerNameOverride([copy] { return CString(copy.c_str()); });
        ResetLocalComputerNameForTests();
    }
};

TEST_F(ZalStammdatenTest, NamesAreFixedAtConstruction)
{
    CZalStammdaten store;
    EXPECT_EQ(store.GetFilePath(), CString((m_dir + "/daten/data.ini").c_str()));
    EXPECT_EQ(store.GetCommonSection(), "GLOBAL");
    EXPECT_EQ(store.GetComputerSection(), "PC-1");
}

TEST_F(ZalStammdatenTest, ComputerSectionIsTheSafeNameOrGlobal)
{
    // Characters that cannot stand in a section name are dropped or replaced as the cases show. A
    // name with nothing usable left, or an empty one, gives GLOBAL. The name is cut to 15
    // characters, so the 20-letter VERYLONGCOMPUTERNAME becomes VERYLONGCOMPUTE.
    struct {
        const char* computer;
        const char* section;
    } cases[] = {
        {"B\xFCro-PC (2)", "Buro-PC 2"},
        {"!!**.example", "GLOBAL"},
        {"()[]{}", "GLOBAL"},
        {"", "GLOBAL"},
        {"VERYLONGCOMPUTERNAME", "VERYLONGCOMPUTE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computer);
        SetComputerName(c.computer);
        CZalStammdaten store;
        EXPECT_EQ(store.GetComputerSection(), c.section);
    }
    // A computer section of "GLOBAL" shares the keys of the common section.
    SetComputerName("***");
    CZalStammdaten store;
    ASSERT_TRUE(store.WriteComputerString("Printer", "P1"));
    EXPECT_EQ(store.GetString("Printer", ""), "P1");
    EXPECT_EQ(ReadIni(), "[GLOBAL]\r\nPrinter=P1\r\n");
}

TEST_F(ZalStammdatenTest, SectionsKeepTheirOwnKeys)
{
    CZalStammdaten store;
    EXPECT_TRUE(store.WriteString("Key", "common"));
    EXPECT_TRUE(store.WriteComputerString("Key", "machine"));
    EXPECT_TRUE(store.WriteSectionString("Other", "Key", "other"));
    EXPECT_EQ(ReadIni(), "[GLOBAL]\r\nKey=common\r\n[PC-1]\r\nKey=machine\r\n[Other]\r\nKey=other\r\n");
    // Keys and section names are found whatever their case: key, KEY and other match Key and
    // Other.
    EXPECT_EQ(store.GetString("key", "d"), "common");
    EXPECT_EQ(store.GetComputerString("KEY", "d"), "machine");
    EXPECT_EQ(store.GetSectionString("other", "Key", "d"), "other");
    EXPECT_EQ(store.GetSectionString("Missing", "Key", "d"), "d");

    // Deleting from the common section leaves the same key in the computer section untouched.
    EXPECT_TRUE(store.DeleteKey("Key"));
    EXPECT_EQ(store.GetString("Key", "gone"), "gone");
    EXPECT_EQ(store.GetComputerString("Key", "d"), "machine");
    // Null keys would drop whole sections and are refused.
    EXPECT_FALSE(store.DeleteKey(nullptr));
    EXPECT_FALSE(store.WriteComputerString(nullptr, nullptr));
    EXPECT_EQ(store.GetString(nullptr, "d"), "d");
    EXPECT_EQ(ReadIni(), "[GLOBAL]\r\n[PC-1]\r\nKey=machine\r\n[Other]\r\nKey=other\r\n");
}

TEST_F(ZalStammdatenTest, WriteIsSeenAtOnceByAnotherObjectAndAnotherProcess)
{
    CZalStammdaten first;
    ASSERT_TRUE(first.WriteString("ORT", "Z\xFCrich"));
    EXPECT_EQ(CZalStammdaten().GetString("ORT", ""), "Z\xFCrich");

    // The forked child opens a fresh store, checks the value written above and writes NUMMER.
    // _exit ends it without running the test teardown or exit handlers, and its exit code carries
    // whether it saw the value.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CZalStammdaten child;
        bool saw = child.GetString("ORT", "") == "Z\xFCrich";
        child.WriteInt("NUMMER", 17);
        _exit(saw ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The object built before the other process wrote still reads the new value.
    EXPECT_EQ(first.GetInt("NUMMER", 1), 17);
}

TEST_F(ZalStammdatenTest, IntegersReadTheLeadingNumber)
{
    // Reading takes the leading decimal number and clamps it to the int range. GetLong reads
    // 4294967295 as -1, the 32-bit pattern WriteLong stores for -1, while GetInt clamps it to
    // INT_MAX.
    struct {
        const char* stored;
        int asInt;
        LONG asLong;
    } cases[] = {
        {"42", 42, 42},
        {"-7", -7, -7},
        {"12abc", 12, 12},
        {"abc", 0, 0}, // a text that is no number gives 0, not the default
        {"99999999999", INT_MAX, INT_MAX},
        {"-99999999999", INT_MIN, INT_MIN},
        {"4294967295", INT_MAX, -1}, // what WriteLong writes for -1
    };
    CZalStammdaten store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(store.WriteString("V", c.stored));
        EXPECT_EQ(store.GetInt("V", 5), c.asInt);
        EXPECT_EQ(store.GetLong("V", 5), c.asLong);
    }
    // An empty stored value counts as absent and gives the default, unlike a text that holds no
    // number.
    ASSERT_TRUE(store.WriteString("V", ""));
    EXPECT_EQ(store.GetInt("V", 5), 5);
    EXPECT_EQ(store.GetLong("Absent", 6), 6);
}

TEST_F(ZalStammdatenTest, IntegersAreWrittenAsDecimalText)
{
    CZalStammdaten store;
    store.WriteInt("I", -12);
    store.WriteLong("L", 123456);
    store.WriteLong("N", -1);
    EXPECT_EQ(ReadIni(), "[GLOBAL]\r\nI=-12\r\nL=123456\r\nN=4294967295\r\n");
    EXPECT_EQ(store.GetLong("N", 0), -1);
}

TEST_F(ZalStammdatenTest, DatesAreKeptInTheGermanFormWhateverTheDateFormat)
{
    const CDateValue date(5, 3, 2024);
    // Every date format from 0 to 5 gives the same stored text and reads it back, so the file does
    // not depend on g_DateFormat.
    for (int format = 0; format <= 5; ++format) {
        SCOPED_TRACE(format);
        g_DateFormat = format;
        CZalStammdaten store;
        store.WriteDate("updatecheck", date);
        EXPECT_EQ(ReadIni(), "[GLOBAL]\r\nupdatecheck=05.03.2024\r\n");
        EXPECT_EQ(store.GetDate("updatecheck", CDateValue()), date);
    }
    CZalStammdaten store;
    // An empty CDateValue is written as an empty value.
    store.WriteDate("updatecheck", CDateValue());
    EXPECT_EQ(ReadIni(), "[GLOBAL]\r\nupdatecheck=\r\n");
}

// Found by fuzzing: a typed date with a year of 100-1799 parsed and was kept,
// but its stored form did not read back, so the setting fell back to the default.
TEST_F(ZalStammdatenTest, EveryDateATypedTextGivesReadsBack)
{
    const struct {
        int format;
        const char* typed;
    } cases[] = {
        {5, "0202-03-05"}, {0, "0202-03-05"}, {0, "5.3.1500"}, {0, "31.12.1000"}, {0, "29.2.2100"}, {3, "3/5/24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        g_DateFormat = c.format;
        CDateValue typed;
        // The text is parsed under the case's date format, and the stored form must read back
        // whatever format produced it.
        ASSERT_TRUE(typed.Parse(c.typed));
        CZalStammdaten store;
        store.WriteDate("D", typed);
        EXPECT_EQ(store.GetDate("D", CDateValue()), typed);
    }
}

TEST_F(ZalStammdatenTest, DateThatDoesNotParseKeepsTheDefault)
{
    const CDateValue fallback(1, 2, 2020);
    CZalStammdaten store;
    // Texts that do not parse as dates, out-of-range numbers included, give the fallback.
    for (const char* stored : {"", "kein Datum", "32.01.2024", "05.13.2024"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(store.WriteString("D", stored));
        EXPECT_EQ(store.GetDate("D", fallback), fallback);
    }
    EXPECT_EQ(store.GetDate("Absent", fallback), fallback);
}

TEST_F(ZalStammdatenTest, LongValuesAreCutToTheReadBuffer)
{
    std::string value(9000, 'x');
    WriteIni("[GLOBAL]\r\nK=" + value + "\r\n");
    CZalStammdaten store;
    // A 9000-character value comes back one character shorter than the read buffer.
    EXPECT_EQ(store.GetString("K", "").GetLength(), CZalStammdaten::kReadBufferSize - 1);
}

TEST_F(ZalStammdatenTest, MissingDataFolderGivesDefaultsAndWritesFailSilently)
{
    // Without the data folder nothing can be read or written, and no write creates the folder
    // again.
    std::filesystem::remove_all(m_dir + "/daten");
    CZalStammdaten store;
    EXPECT_EQ(store.GetString("ORT", "d"), "d");
    EXPECT_EQ(store.GetComputerString("ORT", "c"), "c");
    EXPECT_EQ(store.GetInt("NUMMER", 1), 1);
    EXPECT_EQ(store.GetDate("D", CDateValue(1, 1, 2001)), CDateValue(1, 1, 2001));
    EXPECT_FALSE(store.WriteString("ORT", "x"));
    store.WriteInt("NUMMER", 2);
    store.WriteLong("STAMPID", 3);
    store.WriteDate("D", CDateValue(5, 3, 2024));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/daten"));
}

// A read-only data.ini is refused, not replaced, and the user hears of it once
// per file; every later write fails quietly.
TEST_F(ZalStammdatenTest, ReadOnlySettingsFileIsRefusedAndReportedOnce)
{
    WriteIni("[GLOBAL]\r\nORT=Bern\r\n");
    ASSERT_EQ(chmod(IniPath().c_str(), 0444), 0);
    std::vector<CString> boxes;
    // The handler collects each message text and answers IDOK. The previous handler is kept so it
    // can be put back afterwards.
    Platform::MessageBoxHandler previous = Platform::SetMessageBoxHandler([&](const CString& text, UINT, int) {
        boxes.push_back(text);
        return IDOK;
    });
    CZalStammdaten store;
    EXPECT_FALSE(store.WriteString("ORT", "Basel"));
    EXPECT_FALSE(store.WriteComputerString("Printer", "P1"));
    store.WriteInt("NUMMER", 2);
    // A second store object on the same file does not raise another message.
    EXPECT_FALSE(CZalStammdaten().DeleteKey("ORT"));
    Platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(ReadIni(), "[GLOBAL]\r\nORT=Bern\r\n");
    // Four refused writes through two objects gave one message, and that message names the file.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(boxes[0].Find(IniPath().c_str()), 0) << boxes[0].str();

    // Writable again, it takes writes without a word.
    ASSERT_EQ(chmod(IniPath().c_str(), 0644), 0);
    EXPECT_TRUE(store.WriteString("ORT", "Basel"));
    EXPECT_EQ(store.GetString("ORT", ""), "Basel");
}

// Every access goes through the seven operations, so a derived store can redirect them.
class RecordingStore : public CZalStammdaten {
public:
    CString GetSectionString(const char* section, const char* key, const char* defaultValue) const override
    {
        // m_log is mutable because the overrides are const.
        m_log += CString("get ") + section + "/" + key + ";";
        return CZalStammdaten::GetSectionString(section, key, defaultValue);
    }
    BOOL WriteSectionString(const char* section, const char* key, const char* value) const override
    {
        m_log += CString("write ") + section + "/" + key + ";";
        return CZalStammdaten::WriteSectionString(section, key, value);
    }
    mutable CString m_log;
};

TEST_F(ZalStammdatenTest, TypedAccessorsGoThroughTheVirtualOperations)
{
    RecordingStore store;
    store.WriteInt("A", 1);
    (void)store.GetInt("A", 0);
    (void)store.GetComputerString("B", "");
    (void)store.DeleteKey("A");
    // DeleteKey shows up as a write to GLOBAL/A, so deleting passes through WriteSectionString
    // too.
    EXPECT_EQ(store.m_log, "write GLOBAL/A;get GLOBAL/A;get PC-1/B;write GLOBAL/A;");
}

} // namespace

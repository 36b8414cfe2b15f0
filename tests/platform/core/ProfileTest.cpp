/*
 * Tests a Linux implementation of the Windows private profile (INI) functions:
 * GetPrivateProfileString and GetPrivateProfileInt, WritePrivateProfileString, and Platform
 * helpers that read one value, test for a section, or write several values in one step. The
 * fixture gives each test a fresh temporary folder holding data.ini. Table-driven cases pin the
 * reading rules (case folding by the 1252 table, trimming, quotes, duplicates) and the writing
 * rules (where new keys go, line ends kept, refused input leaving the bytes unchanged). Later
 * tests check that a write replaces the file by rename, keeps its mode, leaves only a lock file
 * behind, respects read-only files and size limits, and that a kept parsed copy never hides
 * changes made by other names, processes or threads.
 */
#include "platform/core/Profile.h"

#include "platform/core/File.h"

#include "common/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so the template must be a writable array, not a
        // string literal.
        char tmpl[] = "/tmp/profiletest-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_file = m_dir + "/data.ini";
    }
    // remove_all also takes the lock file and any temporary files the writes left in the folder.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string ReadAll() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteAll(const std::string& bytes) const { std::ofstream(m_file, std::ios::binary) << bytes; }

    // The "<def>" default tells a missing key apart from an empty value. The check that the count
    // equals strlen proves the returned count excludes the terminating zero.
    std::string Get(const char* section, const char* key, const char* def = "<def>") const
    {
        char buffer[256];
        DWORD n = GetPrivateProfileString(section, key, def, buffer, sizeof buffer, m_file.c_str());
        EXPECT_EQ(n, std::strlen(buffer));
        return std::string(buffer, n);
    }
    // The buffer is prefilled with 'X', so only the returned count says where the data ends. The
    // count includes the zeros between names but not the final one: for example, "A\0B\0" gives 4.
    std::string GetList(const char* section, DWORD size = 256) const
    {
        std::vector<char> buffer(size, 'X');
        DWORD n = GetPrivateProfileString(section, nullptr, "unused", buffer.data(), size, m_file.c_str());
        return std::string(buffer.data(), n);
    }

    std::string m_dir;
    std::string m_file;
};

// ---- reading ----

struct ReadCase {
    const char* what;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

// Each row holds the whole file, the section and key asked for, and the expected value. The 1252
// rows use raw bytes, and "<def>" means the default came back.
const ReadCase kReadCases[] = {
    {"names ignore case", "[Sec]\r\nKey=v\r\n", "SEC", "kEY", "v"},
    {"umlauts fold by the 1252 table", "[\xC4RGER]\r\n\xD6l=1\r\n", "\xE4rger", "\xF6L", "1"},
    {"blanks and tabs are trimmed", "[A]\r\n  k \t=  \t value x \t \r\n", "A", "k", "value x"},
    {"section names are trimmed", "[ A ]\r\nk=1\r\n", "A", "k", "1"},
    {"double quotes are removed once", "[A]\r\nk=\"  a b  \"\r\n", "A", "k", "  a b  "},
    {"single quotes are removed", "[A]\r\nk='x'\r\n", "A", "k", "x"},
    {"unlike quotes stay", "[A]\r\nk=\"x'\r\n", "A", "k", "\"x'"},
    {"a lone quote stays", "[A]\r\nk=\"\r\n", "A", "k", "\""},
    {"inner quotes stay", "[A]\r\nk=\"\"x\"\"\r\n", "A", "k", "\"x\""},
    {"an empty value is not the default", "[A]\r\nk=\r\n", "A", "k", ""},
    {"an equals sign in the value stays", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
    {"1252 bytes pass unchanged", "[A]\r\nk=\x80\xE4\xFF\r\n", "A", "k", "\x80\xE4\xFF"},
    {"LF lines read as CR LF lines", "[A]\nk=v\n[B]\nk=w\n", "B", "k", "w"},
    {"a last line without line end", "[A]\r\nk=v", "A", "k", "v"},
    {"the first duplicate wins", "[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n", "A", "k", "1"},
    {"a duplicate section adds its keys", "[A]\r\nx=1\r\n[B]\r\n[a]\r\nk=3\r\n", "A", "k", "3"},
    {"keys before any section are ignored", "k=1\r\n[A]\r\n", "A", "k", "<def>"},
    {"comments are ignored", "[A]\r\n;k=1\r\n", "A", ";k", "<def>"},
    {"a line without equals is no key", "[A]\r\nk\r\n", "A", "k", "<def>"},
    {"an open bracket line stays in its section", "[A]\r\n[B\r\nk=1\r\n", "A", "k", "1"},
    {"a missing section gives the default", "[A]\r\nk=1\r\n", "B", "k", "<def>"},
    {"a key of another section is not found", "[A]\r\nk=1\r\n[B]\r\n", "B", "k", "<def>"},
};

TEST_F(ProfileTest, ReadsByWindowsRules)
{
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        WriteAll(c.file);
        EXPECT_EQ(Get(c.section, c.key), c.expected);
    }
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultWithoutTrailingBlanks)
{
    // Trailing blanks and tabs are cut from the default as well, and a null default reads as an
    // empty string.
    EXPECT_EQ(Get("A", "k", "def \t "), "def");
    EXPECT_EQ(Get("A", "k", nullptr), "");
    // The int form returns its default as a UINT bit pattern, so -3 is compared after the same
    // cast.
    EXPECT_EQ(GetPrivateProfileInt("A", "k", -3, m_file.c_str()), static_cast<UINT>(-3));
    CString value("stale");
    // On failure the value is also cleared, not left holding the old "stale".
    EXPECT_FALSE(Platform::ReadProfileValue(m_file.c_str(), "A", "k", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(Platform::ProfileSectionExists(m_file.c_str(), "A"));
}

TEST_F(ProfileTest, ValueIsCutToTheBuffer)
{
    WriteAll("[A]\r\nk=abcdef\r\n");
    char buffer[4] = {'X', 'X', 'X', 'X'};
    // A 4-byte buffer holds three characters plus the zero, so the count is 3. A size of 1 leaves
    // room only for the zero and returns 0, and so does a null buffer.
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, 4, m_file.c_str()), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, 1, m_file.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", nullptr, 10, m_file.c_str()), 0u);
    // The unlimited form sees the whole value.
    CString value;
    EXPECT_TRUE(Platform::ReadProfileValue(m_file.c_str(), "a", "K", value));
    EXPECT_EQ(value, "abcdef");
}

TEST_F(ProfileTest, NullSectionOrKeyListsTheNames)
{
    // Here x=0 lies before any section, ;c=2 is a comment, K=3 repeats k under case folding, and
    // [a] merges into [A]. So A lists k, m and n once each, and B lists nothing.
    WriteAll("x=0\r\n[A]\r\nk=1\r\n;c=2\r\nK=3\r\nm=4\r\n[B]\r\n[a]\r\nn=5\r\n");
    EXPECT_EQ(GetList(nullptr), std::string("A\0B\0", 4));
    EXPECT_EQ(GetList("A"), std::string("k\0m\0n\0", 6));
    EXPECT_EQ(GetList("B"), "");
    // A list that does not fit is cut and still ends in two zeros.
    EXPECT_EQ(GetList("A", 5), std::string("k\0m", 3));
    // A section without any keys still exists, and its name is matched without regard to case.
    EXPECT_TRUE(Platform::ProfileSectionExists(m_file.c_str(), "b"));
}

TEST_F(ProfileTest, IntReadsTheLeadingDecimalNumber)
{
    struct {
        const char* value;
        int expected;
    } cases[] = {
        {"42", 42}, {"12abc", 12}, {"-5", -5}, {"+7", 7}, {"abc", 0}, {"'9'", 9}, {"0x10", 0}, {"- 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteAll(std::string("[A]\r\nk=") + c.value + "\r\n");
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("A", "k", 99, m_file.c_str())), c.expected);
    }
    WriteAll("[A]\r\nk=\r\n");
    // An empty value gives the int default, unlike the string read, where an empty value is a real
    // result.
    EXPECT_EQ(GetPrivateProfileInt("A", "k", 99, m_file.c_str()), 99u);
    EXPECT_EQ(GetPrivateProfileInt("A", "other", 98, m_file.c_str()), 98u);
}

// ---- writing ----

struct WriteCase {
    const char* what;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    BOOL result;
    const char* after;
};

// Each row holds the file before the call, the arguments, the expected return value and the exact
// bytes afterwards. Every refused row expects FALSE and the file unchanged.
const WriteCase kWriteCases[] = {
    {"a new key goes behind the last key of its section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3", TRUE,
     "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
    {"a new key goes before trailing comments", "[A]\r\nx=1\r\n; note\r\n[B]\r\n", "a", "z", "3", TRUE,
     "[A]\r\nx=1\r\nz=3\r\n; note\r\n[B]\r\n"},
    {"a new key in a section without keys", "[A]\r\n[B]\r\n", "A", "z", "3", TRUE, "[A]\r\nz=3\r\n[B]\r\n"},
    {"a new section goes to the end", "[A]\r\nx=1\r\n", "C", "k", "v", TRUE, "[A]\r\nx=1\r\n[C]\r\nk=v\r\n"},
    {"a last line without line end gets one", "[A]\r\nx=1", "C", "k", "v", TRUE, "[A]\r\nx=1\r\n[C]\r\nk=v\r\n"},
    {"a new key after a last line without line end", "[A]\r\nx=1", "A", "k", "v", TRUE, "[A]\r\nx=1\r\nk=v\r\n"},
    {"an empty file", "", "C", "k", "v", TRUE, "[C]\r\nk=v\r\n"},
    {"names are trimmed when written", "", " C ", " k\t", " v", TRUE, "[C]\r\nk= v\r\n"},
    {"a replaced key keeps its spelling", "[A]\r\n  Key = old ; x\r\ny=2\r\n", "a", "KEY", "new", TRUE,
     "[A]\r\nKey=new\r\ny=2\r\n"},
    {"case folds over umlauts", "[B\xFCro]\r\nx=1\r\n", "B\xDCRO", "X", "2", TRUE, "[B\xFCro]\r\nx=2\r\n"},
    {"the first of duplicate keys is replaced", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3", TRUE,
     "[A]\r\nk=3\r\nk=2\r\n"},
    {"odd lines stay untouched", "junk\n[A]\r\nno equals\r\n;x=1\r\n[broken\r\nx=1\r\n", "A", "x", "2", TRUE,
     "junk\n[A]\r\nno equals\r\n;x=1\r\n[broken\r\nx=2\r\n"},
    {"LF lines stay LF lines", "[A]\nx=1\n", "A", "y", "2", TRUE, "[A]\nx=1\ny=2\r\n"},
    {"1252 bytes are kept", "[A]\r\n", "A", "k", "\x80 \xE4\xDF\xFF", TRUE, "[A]\r\nk=\x80 \xE4\xDF\xFF\r\n"},
    {"an empty value", "[A]\r\nk=1\r\n", "A", "k", "", TRUE, "[A]\r\nk=\r\n"},
    {"a null value removes the key", "[A]\r\nx=1\r\ny=2\r\n", "A", "x", nullptr, TRUE, "[A]\r\ny=2\r\n"},
    {"every copy of the key goes", "[A]\r\nx=1\r\n[B]\r\nx=5\r\n[a]\r\nX=2\r\n", "A", "x", nullptr, TRUE,
     "[A]\r\n[B]\r\nx=5\r\n[a]\r\n"},
    {"removing a missing key changes nothing", "[A]\r\ny=2\r\n", "A", "x", nullptr, TRUE, "[A]\r\ny=2\r\n"},
    {"a null key removes the section", "top\r\n[A]\r\nx=1\r\n; c\r\n[B]\r\ny=2\r\n", "a", nullptr, nullptr, TRUE,
     "top\r\n[B]\r\ny=2\r\n"},
    {"removing a missing section changes nothing", "[B]\r\ny=2\r\n", "A", nullptr, "ignored", TRUE,
     "[B]\r\ny=2\r\n"},
    {"a CR in the value is refused", "[A]\r\nk=1\r\n", "A", "k", "a\rb", FALSE, "[A]\r\nk=1\r\n"},
    {"an LF in the value is refused", "[A]\r\nk=1\r\n", "A", "k", "a\n[B]", FALSE, "[A]\r\nk=1\r\n"},
    {"an LF in the key is refused", "[A]\r\nk=1\r\n", "A", "k\nz", "1", FALSE, "[A]\r\nk=1\r\n"},
    {"a CR LF in the section is refused", "[A]\r\nk=1\r\n", "A]\r\n[B", "k", "1", FALSE, "[A]\r\nk=1\r\n"},
    {"a key with equals is refused", "[A]\r\nk=1\r\n", "A", "k=z", "1", FALSE, "[A]\r\nk=1\r\n"},
    {"an empty key is refused", "[A]\r\nk=1\r\n", "A", " ", "1", FALSE, "[A]\r\nk=1\r\n"},
    {"a key that reads as a comment is refused", "[A]\r\n", "A", ";k", "1", FALSE, "[A]\r\n"},
    {"a key that reads as a section is refused", "[A]\r\n", "A", "[k]", "1", FALSE, "[A]\r\n"},
    {"a null section with a key is refused", "[A]\r\n", nullptr, "k", "1", FALSE, "[A]\r\n"},
};

TEST_F(ProfileTest, WritesChangeOnlyWhatTheyMust)
{
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.what);
        WriteAll(c.before);
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, m_file.c_str()), c.result);
        EXPECT_EQ(ReadAll(), c.after);
    }
}

TEST_F(ProfileTest, WrittenValuesReadBack)
{
    ASSERT_TRUE(WritePrivateProfileString("GLOBAL", "Name", "M\xFCller & Co", m_file.c_str()));
    // The quotes are written literally and stripped only when the value is read back, as the raw
    // bytes below show.
    ASSERT_TRUE(WritePrivateProfileString("GLOBAL", "Quoted", "\"  padded  \"", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("PC-1", "Name", "other", m_file.c_str()));
    EXPECT_EQ(Get("global", "NAME"), "M\xFCller & Co");
    EXPECT_EQ(Get("GLOBAL", "Quoted"), "  padded  ");
    EXPECT_EQ(Get("pc-1", "name"), "other");
    EXPECT_EQ(ReadAll(), "[GLOBAL]\r\nName=M\xFCller & Co\r\nQuoted=\"  padded  \"\r\n[PC-1]\r\nName=other\r\n");
}

TEST_F(ProfileTest, MissingFileIsCreatedAndMissingFolderFails)
{
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", m_file.c_str()));
    EXPECT_EQ(ReadAll(), "[A]\r\nk=v\r\n");

    std::string inMissing = m_dir + "/missing/data.ini";
    // A missing folder is not created on the way; the write simply fails.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", inMissing.c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/missing"));
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", ""));
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", nullptr));
}

TEST_F(ProfileTest, UnreadableTargetIsNeverReplaced)
{
    // A folder standing in the file's place makes the write fail, and the folder is left as it
    // was.
    std::filesystem::create_directory(m_file);
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", m_file.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(m_file));
    EXPECT_EQ(Get("A", "k"), "<def>");
}

// The rename would replace a read-only file regardless of its permissions. Tests
// may run as root, whom mode bits never refuse: a file without any write bit is
// read-only for everyone.
TEST_F(ProfileTest, ReadOnlyFileIsNeverReplaced)
{
    struct ModeCase {
        const char* what;
        mode_t mode;
        BOOL result;
    };
    const ModeCase cases[] = {
        {"no write bit", 0444, FALSE},
        {"owner may only read", 0400, FALSE},
        {"executable but not writable", 0555, FALSE},
        {"owner may write", 0644, TRUE},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll("[A]\r\nk=1\r\n");
        ASSERT_EQ(chmod(m_file.c_str(), c.mode), 0);
        // Clearing the error first proves that the EACCES check sees a value set by this write.
        Platform::SetLastError(0);
        EXPECT_EQ(WritePrivateProfileString("A", "k", "2", m_file.c_str()), c.result);
        EXPECT_EQ(ReadAll(), c.result ? "[A]\r\nk=2\r\n" : "[A]\r\nk=1\r\n");
        if (!c.result) {
            EXPECT_EQ(Platform::GetLastError(), EACCES);
        }
        struct stat st {};
        ASSERT_EQ(stat(m_file.c_str(), &st), 0);
        // The mode stays as it was, also after a successful replacement.
        EXPECT_EQ(st.st_mode & 0777, c.mode);
        // The file is made writable again so the next case and TearDown can work on it.
        ASSERT_EQ(chmod(m_file.c_str(), 0644), 0);
    }
}

TEST_F(ProfileTest, ReplacementKeepsPermissionsAndLeavesNoTemporaryFile)
{
    WriteAll("[A]\r\nk=1\r\n");
    ASSERT_EQ(chmod(m_file.c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", m_file.c_str()));
    struct stat st {};
    ASSERT_EQ(stat(m_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The temporary file has been renamed onto data.ini, so only the lock file remains beside it.
    EXPECT_EQ(names, (std::vector<std::string>{"data.ini", "data.ini.lock"}));
}

// Found by the crash trials: a writer killed between creating its temporary file
// and renaming it left the file behind for good.
TEST_F(ProfileTest, AWriteRemovesWhatKilledWritersLeftBehind)
{
    WriteAll("[A]\r\nk=1\r\n");
    // The first two names match data.ini's temporary pattern (tmp followed by digits, a dash and
    // digits) and must be removed. "tmp-notes" does not match, and the last name belongs to
    // another file, so both stay.
    for (const char* name : {"data.ini.tmp4242-0", "data.ini.tmp17-3", "data.ini.tmp-notes", "other.ini.tmp1-2"})
        std::ofstream(m_dir + "/" + name) << "[A]\r\nk=half";
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", m_file.c_str()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data.ini", "data.ini.lock", "data.ini.tmp-notes", "other.ini.tmp1-2"}));
    EXPECT_EQ(Get("A", "k"), "2");
}

// Several keys in one call: one replacement of the file holding all of them, or,
// when any is refused, the file byte for byte as it was. A size limit that lets
// the first key in but not the rest is what a disk filling in between does.
TEST_F(ProfileTest, SeveralKeysGoInOneReplacementOrNotAtAll)
{
    using Platform::ProfileWrite;
    // Says how a case makes the write fail: not at all, by a read-only file, or by a file size
    // limit.
    enum class Refusal { None, ReadOnly, SizeLimit };
    struct MultiCase {
        const char* what;
        const char* before;
        std::vector<ProfileWrite> writes;
        Refusal refusal;
        size_t allowedGrowth; // bytes the file may grow under the size limit
        BOOL result;
        const char* after;
        // The expected number of renames onto data.ini: 0 whenever the file must keep its exact
        // bytes.
        int replacements;
        int error;
    };
    const std::string before = "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n";
    // "The last change of a key wins": x=8, then X=9, leaves 9. "Nothing to change": x already
    // holds 1 and q is absent, so no rename happens. In the last row the limit lets the file grow
    // by strlen("w=5\r\n"), which is 5 bytes.
    const MultiCase cases[] = {
        {"keys set in two sections, one of them new",
         before.c_str(),
         {{"A", "x", CString("5")}, {"b", "Z", CString("6")}, {"C", "k", CString("v")}, {"A", "w", CString("7")}},
         Refusal::None, 0, TRUE, "[A]\r\nx=5\r\ny=2\r\nw=7\r\n[B]\r\nz=6\r\n[C]\r\nk=v\r\n", 1, 0},
        {"a key removed beside keys set", before.c_str(),
         {{"A", "x", std::nullopt}, {"B", "z", CString("4")}, {"A", "gone", std::nullopt}}, Refusal::None, 0, TRUE,
         "[A]\r\ny=2\r\n[B]\r\nz=4\r\n", 1, 0},
        {"the last change of a key wins", before.c_str(), {{"A", "x", CString("8")}, {"a", "X", CString("9")}},
         Refusal::None, 0, TRUE, "[A]\r\nx=9\r\ny=2\r\n[B]\r\nz=3\r\n", 1, 0},
        {"nothing to change leaves the file alone", before.c_str(), {{"A", "x", CString("1")}, {"A", "q", std::nullopt}},
         Refusal::None, 0, TRUE, before.c_str(), 0, 0},
        {"no changes at all", before.c_str(), {}, Refusal::None, 0, TRUE, before.c_str(), 0, 0},
        {"a key that could not be read back refuses all", before.c_str(),
         {{"A", "x", CString("5")}, {"A", "k=z", CString("1")}}, Refusal::None, 0, FALSE, before.c_str(), 0, 0},
        {"a line break in a later value refuses all", before.c_str(),
         {{"A", "x", CString("5")}, {"B", "z", CString("a\n[C]")}}, Refusal::None, 0, FALSE, before.c_str(), 0, 0},
        {"a read-only file", before.c_str(), {{"A", "x", CString("5")}, {"C", "k", CString("v")}}, Refusal::ReadOnly,
         0, FALSE, before.c_str(), 0, EACCES},
        {"a full disk", before.c_str(), {{"A", "x", CString("5")}, {"C", "k", CString("v")}}, Refusal::SizeLimit, 0,
         FALSE, before.c_str(), 0, EFBIG},
        {"a disk that holds only the first key", before.c_str(),
         {{"A", "w", CString("5")}, {"C", "k", CString("v")}}, Refusal::SizeLimit, std::strlen("w=5\r\n"), FALSE,
         before.c_str(), 0, EFBIG},
    };
    // The watch is non-blocking, so draining it stops when no events are left instead of waiting.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Each replacement creates its temporary file first, so two renames onto the
    // file are never the two last events the kernel would merge into one.
    ASSERT_GE(inotify_add_watch(watch, m_dir.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    // The renames onto the file since the last call.
    const auto replacements = [&] {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        // An empty non-blocking read returns -1 (EAGAIN), which ends the loop.
        while ((n = read(watch, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && std::string(event->name) == "data.ini")
                    ++count;
                // Events vary in length: each is a fixed header followed by len bytes of name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    };
    for (const MultiCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(c.before);
        if (c.refusal == Refusal::ReadOnly) {
            ASSERT_EQ(chmod(m_file.c_str(), 0444), 0);
        }
        // Drains the events caused by WriteAll and chmod, so the count after the write covers only
        // the write.
        replacements();
        Platform::SetLastError(0);
        BOOL result;
        {
            // The size limit exists only inside this block, so it covers just the write and not
            // the checks that follow. It is the file's old size plus the allowed growth.
            std::optional<FileSizeLimit> limit;
            if (c.refusal == Refusal::SizeLimit)
                limit.emplace(std::strlen(c.before) + c.allowedGrowth);
            result = Platform::WriteProfileValues(m_file.c_str(), c.writes);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ReadAll(), c.after);
        EXPECT_EQ(replacements(), c.replacements);
        if (!c.result && c.error != 0) {
            EXPECT_EQ(Platform::GetLastError(), c.error);
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Even a refused or failed write must leave no temporary file behind.
        EXPECT_EQ(names, (std::vector<std::string>{"data.ini", "data.ini.lock"}));
        ASSERT_EQ(chmod(m_file.c_str(), 0644), 0);
    }
    close(watch);
    // An empty path and a path in a missing folder both fail without touching the file system.
    EXPECT_FALSE(Platform::WriteProfileValues("", {{"A", "x", CString("1")}}));
    EXPECT_FALSE(Platform::WriteProfileValues((m_dir + "/missing/data.ini").c_str(), {{"A", "x", CString("1")}}));
}

TEST_F(ProfileTest, ChangesAreSeenAtOnceWithoutCaching)
{
    WriteAll("[A]\r\nk=1\r\n");
    EXPECT_EQ(Get("A", "k"), "1");
    WriteAll("[A]\r\nk=2\r\n");
    EXPECT_EQ(Get("A", "k"), "2");
}

// A parsed file is kept while it stays the same file; whatever another process
// or another name of the file changes is still seen at the next read, also a
// rewrite of the same size with the same modification time to the nanosecond.
TEST_F(ProfileTest, AKeptFileSeesEveryChangeMadeElsewhere)
{
    // The padding makes the file large. A Get with its 256-byte buffer returns only the first 255
    // characters of it.
    const std::string padding(4000, 'p');
    const std::string before = "[A]\r\nk=1\r\npad=" + padding + "\r\n";
    const std::string after = "[A]\r\nk=2\r\npad=" + padding + "\r\n";
    // One fixed past time, to the nanosecond, serves as both access and modification time. The
    // replacement files below are stamped with the same time.
    const timespec past[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
    const struct {
        const char* name;
        bool inAChild;
        std::function<void(const std::string& file)> change;
    } cases[] = {
        {"another process writes the key", true,
         [](const std::string& file) { _exit(WritePrivateProfileString("A", "k", "2", file.c_str()) ? 0 : 1); }},
        {"another process rewrites it in place", true,
         [&](const std::string& file) {
             std::ofstream(file, std::ios::binary | std::ios::trunc) << after;
             _exit(0);
         }},
        {"another process renames a file of the same size and times over it", true,
         [&](const std::string& file) {
             const std::string temporary = file + ".new";
             std::ofstream(temporary, std::ios::binary) << after;
             // The new file has the same size and the same times as the kept one, so size and
             // times cannot reveal the rename.
             _exit(::utimensat(AT_FDCWD, temporary.c_str(), past, 0) == 0
                           && ::rename(temporary.c_str(), file.c_str()) == 0
                       ? 0
                       : 1);
         }},
        {"a write through another name of the file", false,
         [](const std::string& file) {
             // Inserting "/./" names the same file by a different path string.
             const std::string other = file.substr(0, file.rfind('/')) + "/./" + file.substr(file.rfind('/') + 1);
             EXPECT_TRUE(WritePrivateProfileString("A", "k", "2", other.c_str()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(before);
        ASSERT_EQ(::utimensat(AT_FDCWD, m_file.c_str(), past, 0), 0);
        // Old enough for its times to tell any later write apart: it is kept.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        EXPECT_EQ(Get("A", "k"), "1");
        // The second read may come from the kept parsed copy, which the change below must not
        // leave stale.
        EXPECT_EQ(Get("A", "k"), "1");
        if (c.inAChild) {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            // The child runs the change and ends in _exit inside it, so it never returns to this
            // loop.
            if (pid == 0)
                c.change(m_file);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            c.change(m_file);
        }
        EXPECT_EQ(ReadAll(), after);
        EXPECT_EQ(Get("A", "k"), "2");
        // The buffer of Get cuts the padding to its first 255 characters.
        EXPECT_EQ(Get("A", "pad"), padding.substr(0, 255));
        CString value;
        EXPECT_TRUE(Platform::ReadProfileValue(m_file.c_str(), "A", "k", value));
        EXPECT_EQ(value, "2");
        // Our own write is seen at once, and so is the file's removal.
        EXPECT_TRUE(WritePrivateProfileString("A", "k", "3", m_file.c_str()));
        EXPECT_EQ(Get("A", "k"), "3");
        std::filesystem::remove(m_file);
        // After the file is removed, the default comes back instead of the kept values.
        EXPECT_EQ(Get("A", "k"), "<def>");
        EXPECT_FALSE(Platform::ProfileSectionExists(m_file.c_str(), "A"));
    }
}

// ---- concurrency ----

constexpr int kWriters = 4;
constexpr int kKeysPerWriter = 200;

// ok starts true, and any failed write makes it false, but every remaining write is still
// attempted.
void WriteKeys(const std::string& file, int writer, int count, bool& ok)
{
    ok = true;
    for (int i = 0; i < count; ++i) {
        std::string key = "w" + std::to_string(writer) + "k" + std::to_string(i);
        // Half the writers share one section, so inserts into the same section race too.
        std::string section = writer % 2 == 0 ? "Shared" : "Own" + std::to_string(writer);
        // The write is placed before && ok so that an earlier failure does not skip it.
        ok = WritePrivateProfileString(section.c_str(), key.c_str(), std::to_string(i).c_str(), file.c_str()) && ok;
    }
}

// Counts every key that is missing or holds the wrong value, so one check reports all the lost
// writes at once.
void ExpectAllKeys(const std::string& file, int writers, int count)
{
    int missing = 0;
    for (int w = 0; w < writers; ++w) {
        std::string section = w % 2 == 0 ? "Shared" : "Own" + std::to_string(w);
        for (int i = 0; i < count; ++i) {
            std::string key = "w" + std::to_string(w) + "k" + std::to_string(i);
            CString value;
            if (!Platform::ReadProfileValue(file.c_str(), section.c_str(), key.c_str(), value) ||
                value != std::to_string(i).c_str())
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

// Each forked writer writes its keys on its own, so nothing but the locking around the file keeps
// the writes from replacing one another.
TEST_F(ProfileTest, ConcurrentProcessesLoseNoWrite)
{
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = false;
            WriteKeys(m_file, w, kKeysPerWriter, ok);
            // _exit ends the child without running the test framework's exit handlers, which
            // belong to the parent.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllKeys(m_file, kWriters, kKeysPerWriter);
}

// Threads read the kept file while others replace it: each sees its own writes.
TEST_F(ProfileTest, ThreadsReadWhileOthersWrite)
{
    // Each thread writes only its own element, so the flags need no lock.
    bool ok[kWriters] = {};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([this, w, &ok] {
            ok[w] = true;
            const std::string section = "T" + std::to_string(w);
            for (int i = 0; i < 40; ++i) {
                const std::string v = std::to_string(i);
                ok[w] = WritePrivateProfileString(section.c_str(), "k", v.c_str(), m_file.c_str()) && ok[w];
                for (int r = 0; r < 5; ++r) {
                    CString value;
                    // Right after its own write, each thread must read back its own value, even
                    // while other threads are replacing the file.
                    ok[w] = Platform::ReadProfileValue(m_file.c_str(), section.c_str(), "k", value) && value == v.c_str()
                        && ok[w];
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}

TEST_F(ProfileTest, ConcurrentThreadsLoseNoWrite)
{
    bool ok[kWriters] = {};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([this, w, &ok] { WriteKeys(m_file, w, 50, ok[w]); });
    for (std::thread& t : threads)
        t.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
    // Only 50 keys per thread are used here, against 200 per process in the forked test.
    ExpectAllKeys(m_file, kWriters, 50);
}

} // namespace

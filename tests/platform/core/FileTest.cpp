#include "platform/core/File.h"
#include "platform/core/Profile.h"
#include "platform/core/StdioFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/filetest-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    std::string ReadAll(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteAll(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string m_dir;
};

constexpr UINT kShared = CFile::modeReadWrite | CFile::shareDenyNone | CFile::modeCreate | CFile::modeNoTruncate |
                         CFile::typeBinary;

} // namespace

TEST_F(FileTest, SharedOpenKeepsContentAndPositionedIoWorks)
{
    WriteAll(Path("f"), "abcdef");
    CFile f;
    ASSERT_TRUE(f.Open(Path("f").c_str(), kShared));
    EXPECT_EQ(f.GetLength(), 6);
    ASSERT_TRUE(f.WriteAt(10, "XY", 2));
    char buf[4] = {};
    EXPECT_EQ(f.ReadAt(2, buf, 3), 3);
    EXPECT_STREQ(buf, "cde");
    EXPECT_EQ(f.GetLength(), 12);
    EXPECT_EQ(f.ReadAt(11, buf, 4), 1);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadAll(Path("f")), std::string("abcdef\0\0\0\0XY", 12));
}

TEST_F(FileTest, RangeLocksConflictBetweenHandlesAndNeverStackOnOne)
{
    CFile a;
    CFile b;
    ASSERT_TRUE(a.Open(Path("f").c_str(), kShared));
    ASSERT_TRUE(b.Open(Path("f").c_str(), kShared));
    ASSERT_TRUE(a.LockRange(0, 256));
    EXPECT_FALSE(a.LockRange(100, 10)); // one handle never locks a range twice
    EXPECT_FALSE(b.LockRange(255, 2));  // another handle of the same process conflicts
    EXPECT_TRUE(b.LockRange(256, 256)); // the neighbouring range is free
    EXPECT_FALSE(a.UnlockRange(0, 100)); // only the exact range unlocks
    ASSERT_TRUE(a.UnlockRange(0, 256));
    EXPECT_TRUE(b.LockRange(0, 256));
    ASSERT_TRUE(b.Close()); // closing releases every lock
    EXPECT_TRUE(a.LockRange(0, 512));
}

TEST_F(FileTest, ErrorsAreResultsWithText)
{
    CFile f;
    EXPECT_FALSE(f.Open(Path("missing/f").c_str(), CFile::modeRead));
    EXPECT_FALSE(Platform::GetLastErrorText().IsEmpty());
    EXPECT_FALSE(f.Open(m_dir.c_str(), CFile::modeRead)); // a folder is no file
    EXPECT_FALSE(f.Write("x", 1));
    EXPECT_EQ(CFile::GetFileSize(Path("missing").c_str()), -1);
    EXPECT_FALSE(CFile::Remove(Path("missing").c_str()));
}

// A handle's read-only attribute and the path's answer follow the same rule:
// without any write bit a file is read-only, also for root.
TEST_F(FileTest, TheReadOnlyAttributeIsOneRuleForPathsAndHandles)
{
    const struct {
        const char* what;
        mode_t mode;
        bool readOnly;
    } cases[] = {
        {"no write bit", 0444, true},
        {"owner may only read", 0400, true},
        {"executable but not writable", 0555, true},
        {"owner may write", 0644, false},
        {"only the group may write", 0464, false},
    };
    const std::string path = Path("attr");
    WriteAll(path, "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        CFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
        EXPECT_EQ(f.HasReadOnlyAttribute(), c.readOnly);
        // The path's answer also asks the system: the owner's missing bit refuses all but root.
        const bool refused = geteuid() == 0 ? c.readOnly : (c.mode & S_IWUSR) == 0;
        EXPECT_EQ(Platform::IsReadOnlyFile(path.c_str()), refused);
    }
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_FALSE(Platform::IsReadOnlyFile(Path("missing").c_str()));
    EXPECT_FALSE(Platform::IsReadOnlyFile(m_dir.c_str())); // a folder is no file
}

TEST_F(FileTest, FileNamesAreUtf8OnDisk)
{
    CFile f;
    ASSERT_TRUE(f.Open(Path("B\xFCro.txt").c_str(), kShared)); // 1252 name in the program
    f.Close();
    EXPECT_TRUE(std::ifstream(Path("B\xC3\xBCro.txt")).good());
    std::vector<CString> names;
    Platform::ListFiles(m_dir.c_str(), "*.TXT", names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "B\xFCro.txt");
}

TEST_F(FileTest, TextModeTranslatesLineEnds)
{
    WriteAll(Path("t"), "one\r\ntwo\rstill\n\r\nlast");
    CStdioFile f;
    ASSERT_TRUE(f.Open(Path("t").c_str(), CFile::modeRead));
    CString line;
    std::vector<std::string> lines;
    while (f.ReadString(line))
        lines.push_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two\rstill", "", "last"}));
    f.Close();

    CStdioFile w;
    ASSERT_TRUE(w.Open(Path("w").c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(w.WriteString("a\nb\n"));
    w.Close();
    EXPECT_EQ(ReadAll(Path("w")), "a\r\nb\r\n");
}

// A pipe or a folder in a text file's place: the open fails at once, for
// reading and for writing, instead of waiting for the pipe's other end.
TEST_F(FileTest, ATextFileOpenOfAPipeOrAFolderFailsAtOnce)
{
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder"));
    const struct {
        const char* name;
        std::string path;
        UINT flags;
        int error;
    } rows[] = {
        {"a pipe to read", Path("pipe"), CFile::modeRead, ENXIO},
        {"a pipe to write", Path("pipe"), CFile::modeCreate | CFile::modeWrite, ENXIO},
        {"a folder to read", Path("folder"), CFile::modeRead, EISDIR},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // In a child of its own: an open that waits ends there by the alarm.
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(5);
            CStdioFile f;
            const BOOL opened = f.Open(row.path.c_str(), row.flags);
            ::_exit(opened ? 1 : Platform::GetLastError() == row.error ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the open waited (signal " << WTERMSIG(status) << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: another error";
    }
    // A file opened without waiting still reads and writes as before.
    WriteAll(Path("plain.txt"), "eins\r\n");
    CStdioFile f;
    ASSERT_TRUE(f.Open(Path("plain.txt").c_str(), CFile::modeRead));
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "eins");
}

// A close is the last chance for a text file to report that its bytes did not
// arrive; the file is closed either way.
int RefusedClose(std::FILE* stream)
{
    std::fclose(stream);
    errno = EDQUOT;
    return EOF;
}

TEST_F(FileTest, ClosingATextFileReportsWhatTheCloseRefused)
{
    struct Case {
        const char* name;
        std::string path;
        Platform::StdioCloseFunction close;
        BOOL closed;
        int error;
    } cases[] = {
        {"written and closed", Path("ok.txt"), nullptr, TRUE, 0},
        {"buffered bytes on a full device", "/dev/full", nullptr, FALSE, ENOSPC},
        {"a close the system refuses", Path("quota.txt"), &RefusedClose, FALSE, EDQUOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStdioFile f;
        ASSERT_TRUE(f.Open(c.path.c_str(), CFile::modeCreate | CFile::modeWrite));
        ASSERT_TRUE(f.WriteString("Zeile\n"));
        Platform::SetLastError(0);
        const Platform::StdioCloseFunction previous = Platform::SetStdioCloseForTesting(c.close);
        EXPECT_EQ(f.Close(), c.closed);
        Platform::SetStdioCloseForTesting(previous);
        EXPECT_EQ(Platform::GetLastError(), c.error);
        EXPECT_FALSE(f.IsOpen());
        EXPECT_TRUE(f.Close()); // nothing left to close
    }
    EXPECT_EQ(ReadAll(Path("ok.txt")), "Zeile\r\n");
}

// A file-size limit (ulimit -f) must make the write that crosses it fail with a
// result, as a full disk does, instead of killing the program with SIGXFSZ.
TEST_F(FileTest, WritePastTheFileSizeLimitFailsInsteadOfKilling)
{
    const std::string ini = Path("data.ini");
    WriteAll(ini, "[A]\r\nk=1\r\n");
    struct LimitCase {
        const char* what;
        std::function<bool()> writeFails; // runs in a child under a 4 KB limit
    };
    const LimitCase cases[] = {
        {"binary write",
         [&] {
             CFile f;
             std::string block(8192, 'x');
             return f.Open(Path("big").c_str(), kShared) && !f.Write(block.data(), block.size()) &&
                    Platform::GetLastError() == EFBIG;
         }},
        {"positioned write",
         [&] {
             CFile f;
             std::string tail(200, 'y');
             return f.Open(Path("big").c_str(), kShared) && !f.WriteAt(4000, tail.data(), tail.size()) &&
                    Platform::GetLastError() == EFBIG;
         }},
        {"ini write",
         [&] {
             std::string value(8192, 'v');
             return !WritePrivateProfileString("A", "k", value.c_str(), ini.c_str()) &&
                    Platform::GetLastError() == EFBIG;
         }},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            struct rlimit limit {4096, 4096};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
            _exit(c.writeFails() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // The ini file is untouched and no half-written replacement is left.
    EXPECT_EQ(ReadAll(ini), "[A]\r\nk=1\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"big", "data.ini", "data.ini.lock"}));
}

// Names from the system come back from the program's side byte for byte: a
// folder listed, made, entered and written to by the name it was given.
TEST_F(FileTest, NamesOutside1252ReachTheSystemUnchanged)
{
    const char* names[] = {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD",
                           "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", "\xF0\x9F\x98\x80", "\xE6\x9D\x8E",
                           "\xE7\x8E\x8B", "B\xFC" "ro-latin1"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const CString folder = Platform::FromNativePath(Path(name));
        ASSERT_TRUE(Platform::CreateDirectory(folder));
        EXPECT_TRUE(std::filesystem::is_directory(Path(name)));
        CFile f;
        ASSERT_TRUE(f.Open(folder + "/" + Platform::FromNativePath(name) + ".txt", kShared));
        f.Close();
        EXPECT_TRUE(std::filesystem::exists(Path(name) + "/" + name + ".txt"));
        std::vector<CString> listed;
        Platform::ListFiles(folder, "*.txt", listed);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(Platform::ToNativePath(listed[0]), std::string(name) + ".txt");
        const std::string before = std::filesystem::current_path().string();
        ASSERT_TRUE(Platform::SetCurrentDirectory(folder));
        EXPECT_EQ(Platform::GetCurrentDirectory(), folder);
        std::filesystem::current_path(before);
    }
    // One folder per name: none collapsed onto another, no "?" made.
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_dir)) {
        EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos);
        ++entries;
    }
    EXPECT_EQ(entries, std::size(names));
}

// Names that come from outside: a link is never followed with modeNoFollow,
// modeCreateNew never takes an existing name, and the path kinds and the
// rename that keeps an existing file tell links from files.
TEST_F(FileTest, NoFollowAndCreateNewRefuseLinksAndExistingNames)
{
    const std::string target = m_dir + "/target";
    const std::string link = m_dir + "/link";
    std::ofstream(target) << "outside";
    std::filesystem::create_symlink(target, link);
    std::filesystem::create_symlink(m_dir + "/nowhere", m_dir + "/dangling");
    std::filesystem::create_directory(m_dir + "/folder");
    struct Case {
        const char* what;
        std::string path;
        UINT flags;
        bool opens;
        int error;
    };
    const UINT write = CFile::modeWrite | CFile::typeBinary;
    const Case cases[] = {
        {"a link, followed", link, CFile::modeRead, true, 0},
        {"a link, not followed", link, CFile::modeRead | CFile::modeNoFollow, false, ELOOP},
        {"a link, created over", link, write | CFile::modeCreate | CFile::modeNoFollow, false, ELOOP},
        {"a dangling link, created new", m_dir + "/dangling", write | CFile::modeCreateNew | CFile::modeNoFollow, false, EEXIST},
        {"an existing file, created new", target, write | CFile::modeCreateNew, false, EEXIST},
        {"a new name, created new", m_dir + "/fresh", write | CFile::modeCreateNew | CFile::modeNoFollow, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFile file;
        EXPECT_EQ(file.Open(c.path.c_str(), c.flags), c.opens);
        if (!c.opens) {
            EXPECT_EQ(Platform::GetLastError(), c.error);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/nowhere"));
    EXPECT_EQ(ReadAll(target), "outside");

    using Platform::PathKind;
    EXPECT_EQ(Platform::GetPathKind(target.c_str()), PathKind::file);
    EXPECT_EQ(Platform::GetPathKind(link.c_str()), PathKind::link);
    EXPECT_EQ(Platform::GetPathKind((m_dir + "/dangling").c_str()), PathKind::link);
    EXPECT_EQ(Platform::GetPathKind((m_dir + "/folder").c_str()), PathKind::folder);
    EXPECT_EQ(Platform::GetPathKind((m_dir + "/none").c_str()), PathKind::missing);
    EXPECT_TRUE(Platform::SyncFolder(m_dir.c_str()));
    EXPECT_FALSE(Platform::SyncFolder((m_dir + "/none").c_str()));

    EXPECT_FALSE(Platform::RenameNoReplace((m_dir + "/fresh").c_str(), target.c_str()));
    EXPECT_EQ(Platform::GetLastError(), EEXIST);
    EXPECT_TRUE(Platform::RenameNoReplace((m_dir + "/fresh").c_str(), (m_dir + "/moved").c_str()));
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/moved"));
}

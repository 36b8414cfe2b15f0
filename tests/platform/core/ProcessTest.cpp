/*
 * Exercises the Platform process and folder helpers on Linux: starting a detached program,
 * creating folder trees, and finding the user data folder from XDG_DATA_HOME or HOME. The started
 * program runs unwatched, so the tests poll for the file it writes, and they scan /proc to check
 * that no zombie child is left behind. The environment tests save HOME and XDG_DATA_HOME first and
 * put them back at the end, because the variables are shared by the whole process and later tests
 * read them.
 */
#include "platform/core/File.h"
#include "platform/core/Process.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Polls up to 200 times, 20 ms apart (about four seconds in all), and returns true once the file
// exists and holds at least one byte, or false if it never does.
bool WaitForFile(const std::string& path)
{
    for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The direct children of this process that are zombies.
int ZombieChildren()
{
    int zombies = 0;
    // The parent pid in /proc/<pid>/stat is compared as text, so this process's own pid is
    // formatted once, up front.
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state, parent;
        // Reads the first four fields: pid, name, state letter and parent pid. Entries of /proc
        // that are not processes have no stat file, fail this read and are skipped.
        if (!(stat >> pid >> name >> state >> parent))
            continue;
        if (parent == self && state == "Z")
            ++zombies;
    }
    return zombies;
}

} // namespace

// The shell script writes its working folder, then each positional argument followed by '|'. The
// extra "sh" argument becomes $0, so "a b" and "\"q\"" are $1 and $2.
TEST(StartDetachedProgram, RunsTheProgramWithItsArgumentsInTheFolderAndLeavesNoZombie)
{
    TempFolder dir;
    const std::string out = dir.File("out.txt");
    // Arguments reach the program one by one, blanks and quotes untouched.
    ASSERT_TRUE(Platform::StartDetachedProgram("/bin/sh", {"-c", "pwd > out.txt; printf '%s|' \"$@\" >> out.txt", "sh",
                                                            "a b", "\"q\""},
                                               dir.Path().c_str()));
    ASSERT_TRUE(WaitForFile(out));
    // The file is non-empty as soon as pwd has run. Nothing waits for the detached program, so
    // this pause gives the printf time to append the second line.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(out);
    std::string folder, args;
    std::getline(in, folder);
    std::getline(in, args);
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(dir.Path()));
    EXPECT_EQ(args, "a b|\"q\"|");
    // Counting no zombie children means the launcher reaped every process it forked itself.
    EXPECT_EQ(ZombieChildren(), 0);
}

TEST(StartDetachedProgram, AProgramThatCannotStartIsReported)
{
    TempFolder dir;
    // The exec failure must reach the caller both as false and as ENOENT in GetLastError.
    EXPECT_FALSE(Platform::StartDetachedProgram(dir.File("missing").c_str(), {}, dir.Path().c_str()));
    EXPECT_EQ(Platform::GetLastError(), ENOENT);
    // A working folder that does not exist also makes the start fail.
    EXPECT_FALSE(Platform::StartDetachedProgram("/bin/true", {}, dir.File("no-such-folder").c_str()));
    EXPECT_EQ(ZombieChildren(), 0);
}

TEST(CreateFolderTree, MakesTheMissingFoldersAndRefusesAFileInTheWay)
{
    TempFolder dir;
    EXPECT_TRUE(Platform::CreateFolderTree(dir.File("a/b/c").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
    // A tree that already exists counts as success.
    EXPECT_TRUE(Platform::CreateFolderTree(dir.File("a/b").c_str()));
    std::ofstream(dir.File("file")) << "x";
    // A regular file standing where a folder must go makes the call fail.
    EXPECT_FALSE(Platform::CreateFolderTree(dir.File("file/sub").c_str()));
}

TEST(UserDataFolder, FollowsXdgDataHomeElseTheHomeFolder)
{
    const char* oldData = std::getenv("XDG_DATA_HOME");
    // The value is copied now, because a later setenv may invalidate the pointer getenv returned.
    const std::string savedData = oldData ? oldData : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(Platform::GetUserDataFolder(), "/data/x");
    EXPECT_EQ(Platform::GetUserApplicationsFolder(), "/data/x/applications");
    // A relative value does not count.
    ::setenv("XDG_DATA_HOME", "rel", 1);
    ::setenv("HOME", "/home/anna/", 1);
    // The trailing slash in HOME does not lead to a doubled slash in the result.
    EXPECT_EQ(Platform::GetUserDataFolder(), "/home/anna/.local/share");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Platform::GetUserDataFolder(), "/home/anna/.local/share");
    ::setenv("HOME", savedHome.c_str(), 1);
    // When XDG_DATA_HOME was unset at the start, the unsetenv above has already restored that
    // state.
    if (oldData)
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}

// The environment reaches the program as the system spells it: a home folder
// named with characters that 1252 lacks makes the data folder in that home.
TEST(UserDataFolder, AHomeNamedOutside1252IsThatVeryFolder)
{
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string savedData = oldData ? oldData : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    TempFolder dir;
    // Each home name is raw multibyte UTF-8. The names must pass through unchanged rather than
    // being squeezed into the 1252 code page.
    for (const char* name : {"\xC5\x82ukasz", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xE6\x9D\x8E", "\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(name);
        const std::string home = dir.File(name);
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", home.c_str(), 1);
        const CString data = Platform::GetUserDataFolder();
        // GetUserDataFolder returns the internal CString form, and ToNativePath must turn it back
        // into exactly the bytes of HOME.
        EXPECT_EQ(Platform::ToNativePath(data), home + "/.local/share");
        // The folder is created from the CString form and checked through its native bytes, so the
        // conversion has to round-trip.
        ASSERT_TRUE(Platform::CreateFolderTree(data + "/orvatek"));
        EXPECT_TRUE(std::filesystem::is_directory(home + "/.local/share/orvatek"));
        ::setenv("XDG_DATA_HOME", (home + "/daten").c_str(), 1);
        EXPECT_EQ(Platform::ToNativePath(Platform::GetUserDataFolder()), home + "/daten");
    }
    // A '?' in any entry name would be the mark of a lossy conversion on the way to the file
    // system.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos);
    ::setenv("HOME", savedHome.c_str(), 1);
    if (oldData)
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

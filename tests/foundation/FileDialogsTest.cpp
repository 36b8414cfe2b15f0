/*
 * Tests the save, open and image file dialog wrappers by installing hooks in place of a real
 * dialog. Each hook checks the arguments it gets, records the current directory, sets a file name
 * and path, and returns an answer. The tests then check that the hook ran in the given initial
 * folder, that the earlier current directory is back afterwards, and that the caller sees the
 * hook's name and path only when the answer is TRUE. The fixture makes a temporary folder;
 * TearDown resets both hooks to empty ones, restores the starting directory and removes the
 * folder.
 */
#include "foundation/FileDialogs.h"

#include "platform/core/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array rather
        // than a literal.
        char pattern[] = "/tmp/filedialogs-XXXXXX";
        m_folder = mkdtemp(pattern);
        m_start = Platform::GetCurrentDirectory();
    }
    void TearDown() override
    {
        // Default-constructed hooks stand for "no dialog", which the first test shows answers
        // FALSE.
        SetSaveFileDialogHook(SaveFileDialogHook());
        SetOpenFileDialogHook(OpenFileDialogHook());
        Platform::SetCurrentDirectory(m_start);
        std::filesystem::remove_all(m_folder);
    }
    std::string m_folder;
    CString m_start;
};

TEST_F(FileDialogsTest, WithoutADialogTheAnswerIsCancel)
{
    CString name = "start.pdf";
    CString path = "unchanged";
    // With no hook, the name and path are left exactly as passed in.
    EXPECT_FALSE(ShowSaveFileDialog("x|*.x||", "", "x", name, path));
    EXPECT_EQ(name, "start.pdf");
    EXPECT_EQ(path, "unchanged");
}

TEST_F(FileDialogsTest, DialogRunsInTheInitialFolderAndTheFolderComesBack)
{
    // The hook is replaced on each pass, so its captures refer to the variables of that pass.
    for (BOOL answer : {TRUE, FALSE}) {
        CString seenFolder;
        CString seenName;
        SetSaveFileDialogHook([&](const char* filter, const char* folder, const char* ext, CString& fileName,
                                  CString& path) {
            EXPECT_STREQ(filter, "Pdf-Datei (*.pdf)|*.pdf||");
            EXPECT_STREQ(folder, m_folder.c_str());
            EXPECT_STREQ(ext, "pdf");
            seenFolder = Platform::GetCurrentDirectory();
            seenName = fileName;
            fileName = "chosen.pdf";
            path = (m_folder + "/chosen.pdf").c_str();
            return answer;
        });
        CString name = "beleg.pdf";
        CString path;
        EXPECT_EQ(ShowSaveFileDialog("Pdf-Datei (*.pdf)|*.pdf||", m_folder.c_str(), "pdf", name, path), answer);
        // equivalent compares the folders on disk, so a different spelling of the same folder
        // still passes.
        EXPECT_TRUE(std::filesystem::equivalent(seenFolder.str(), m_folder));
        EXPECT_EQ(seenName, "beleg.pdf");
        EXPECT_EQ(Platform::GetCurrentDirectory(), m_start);
        EXPECT_EQ(name, answer ? "chosen.pdf" : "beleg.pdf");
        // On FALSE, the path stays the empty CString it started as, even though the hook wrote to
        // its own copy.
        EXPECT_EQ(path, answer ? CString((m_folder + "/chosen.pdf").c_str()) : CString());
    }
}

TEST_F(FileDialogsTest, OpenDialogRestoresTheFolderAndReportsTheChoice)
{
    struct Case {
        BOOL answer;
        const char* expectName;
        const char* expectPath;
    } cases[] = {
        {TRUE, "chosen.jpg", "/pictures/chosen.jpg"},
        {FALSE, "start.jpg", "unchanged"},
    };
    for (const Case& c : cases) {
        CString seenFolder;
        SetOpenFileDialogHook([&](const char* filter, const char* folder, CString& fileName, CString& path) {
            EXPECT_STREQ(filter, "Bilder|*.jpg||");
            EXPECT_STREQ(folder, m_folder.c_str());
            EXPECT_EQ(fileName, "start.jpg");
            seenFolder = Platform::GetCurrentDirectory();
            fileName = "chosen.jpg";
            path = "/pictures/chosen.jpg";
            return c.answer;
        });
        CString name = "start.jpg";
        CString path = "unchanged";
        EXPECT_EQ(ShowOpenFileDialog("Bilder|*.jpg||", m_folder.c_str(), name, path), c.answer);
        // Compared as paths rather than texts, so the spelling of the separators does not matter.
        EXPECT_EQ(std::filesystem::path(seenFolder.GetString()), std::filesystem::path(m_folder));
        EXPECT_EQ(Platform::GetCurrentDirectory(), m_start);
        EXPECT_EQ(name, c.expectName);
        EXPECT_EQ(path, c.expectPath);
    }
}

TEST_F(FileDialogsTest, ImageDialogFiltersByTheGifChoice)
{
    struct Case {
        BOOL gif;
        const char* filter;
    } cases[] = {
        {TRUE, "Grafikdateien (*.jpg;*.gif)|*.jpg;*.gif|Alle Dateien (*.*)|*.*||"},
        {FALSE, "Grafikdateien (*.jpg)|*.jpg|Alle Dateien (*.*)|*.*||"},
    };
    for (const Case& c : cases) {
        CString seen;
        // The hook only records the filter and answers FALSE, so the name and path are not under
        // test here.
        SetOpenFileDialogHook([&](const char* filter, const char*, CString&, CString&) {
            seen = filter;
            return FALSE;
        });
        CString name;
        CString path;
        EXPECT_FALSE(ShowImageOpenDialog("", name, path, c.gif));
        EXPECT_EQ(seen, c.filter);
    }
}

} // namespace

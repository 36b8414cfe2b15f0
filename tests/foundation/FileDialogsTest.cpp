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
        char pattern[] = "/tmp/filedialogs-XXXXXX";
        m_folder = mkdtemp(pattern);
        m_start = Platform::GetCurrentDirectory();
    }
    void TearDown() override
    {
        SetSaveFileDialogHook(SaveFileDialogHook());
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
    EXPECT_FALSE(ShowSaveFileDialog("x|*.x||", "", "x", name, path));
    EXPECT_EQ(name, "start.pdf");
    EXPECT_EQ(path, "unchanged");
}

TEST_F(FileDialogsTest, DialogRunsInTheInitialFolderAndTheFolderComesBack)
{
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
        EXPECT_TRUE(std::filesystem::equivalent(seenFolder.str(), m_folder));
        EXPECT_EQ(seenName, "beleg.pdf");
        EXPECT_EQ(Platform::GetCurrentDirectory(), m_start);
        EXPECT_EQ(name, answer ? "chosen.pdf" : "beleg.pdf");
        EXPECT_EQ(path, answer ? CString((m_folder + "/chosen.pdf").c_str()) : CString());
    }
}

} // namespace

// Where the predecessor's installation is found: the profile's "Path", else the
// default folder of the user-interface language under the home folder.
#include "records/PredecessorFolder.h"

#include "foundation/Language.h"

#include "platform/core/UserProfile.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The profile key whose "Path" value names the installation folder.
const char* const kKey = "HKEY_CURRENT_USER/Software/Orvatek/Tolvane/Tolvane";

// Points HOME and the user profile at a temporary folder, saves the language, and clears the
// remembered folder; TearDown undoes each of these.
class PredecessorFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        // Whether HOME was set is kept too, so TearDown can unset it rather than leave it empty.
        m_hadHome = home != nullptr;
        if (home)
            m_home = home;
        ::setenv("HOME", m_folder.Path().c_str(), 1);
        Platform::SetUserProfilePath(m_folder.File("registry.ini").c_str());
        m_language = g_CurrentLanguage;
        // The found folder is kept once found, so it is cleared to make each lookup run afresh.
        SetPredecessorFolder("");
    }
    void TearDown() override
    {
        SetPredecessorFolder("");
        g_CurrentLanguage = m_language;
        Platform::SetUserProfilePath("");
        if (m_hadHome)
            ::setenv("HOME", m_home.c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    // A predecessor installation under the home folder: its folder with the program file.
    void Install(const std::string& name) const
    {
        std::filesystem::create_directories(m_folder.File("orvatek/" + name));
        // Only a folder holding this program file counts as an installation.
        std::ofstream(m_folder.File("orvatek/" + name + "/tolvane.exe")) << "MZ";
    }
    std::string Home() const { return m_folder.Path(); }

    TempFolder m_folder;
    std::string m_home;
    bool m_hadHome = false;
    int m_language = 0;
};

} // namespace

TEST_F(PredecessorFolderTest, TakesTheProfilesPathElseTheLanguagesFolderUnderTheHomeFolder)
{
    struct Case {
        const char* what;
        const char* path;      // the profile's value; null for none
        const char* installed; // a default folder with its program file; null for none
        // Language 0 is German, 1 Dutch, 2 English, 3 French, 4 Spanish, and 5 Italian, which
        // falls back to the German folder.
        int language;
        std::string expected;  // under the home folder when it starts with "~"
    } cases[] = {
        {"the profile's path gets a separator", "/opt/alt/tolvane", nullptr, 0, "/opt/alt/tolvane/"},
        {"a path with its separator stays", "/opt/alt/tolvane/", "Tolvane Quittungen", 0, "/opt/alt/tolvane/"},
        {"a path with a backslash stays", "D:\\Tolvane\\", nullptr, 0, "D:\\Tolvane\\"},
        {"the German folder", nullptr, "Tolvane Quittungen", 0, "~/orvatek/Tolvane Quittungen/"},
        {"the Dutch folder", nullptr, "Tolvane Kwitanties", 1, "~/orvatek/Tolvane Kwitanties/"},
        {"the English folder", nullptr, "Tolvane Receipts", 2, "~/orvatek/Tolvane Receipts/"},
        {"the French folder", nullptr, "Tolvane Recus", 3, "~/orvatek/Tolvane Recus/"},
        {"the Spanish folder", nullptr, "Tolvane Recibos", 4, "~/orvatek/Tolvane Recibos/"},
        {"Italian uses the German folder", nullptr, "Tolvane Quittungen", 5, "~/orvatek/Tolvane Quittungen/"},
        {"another language's folder is not looked at", nullptr, "Tolvane Receipts", 0, ""},
        {"neither value nor folder", nullptr, nullptr, 0, ""},
        {"an empty value counts as none", "", "Tolvane Quittungen", 0, "~/orvatek/Tolvane Quittungen/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with neither an installation nor a profile file.
        std::filesystem::remove_all(m_folder.File("orvatek"));
        std::filesystem::remove(m_folder.File("registry.ini"));
        if (c.path) {
            ASSERT_TRUE(Platform::WriteUserProfileString(kKey, "Path", c.path));
        }
        if (c.installed)
            Install(c.installed);
        g_CurrentLanguage = c.language;
        SetPredecessorFolder("");
        // A leading "~" stands for the temporary home: "~/orvatek/Tolvane Recus/" becomes that
        // folder's path plus "/orvatek/Tolvane Recus/".
        const std::string expected = c.expected.rfind('~', 0) == 0 ? Home() + c.expected.substr(1) : c.expected;
        EXPECT_EQ(GetPredecessorFolder().str(), expected);
        // The data path is the folder plus "daten/" and the file name, and it is empty when no
        // folder was found.
        EXPECT_EQ(GetPredecessorDataPath("tolvane.dat").str(), expected.empty() ? "" : expected + "daten/tolvane.dat");
    }
}

// A data folder without the program file is not taken as an installation.
TEST_F(PredecessorFolderTest, AFolderWithoutItsProgramFileIsNoInstallation)
{
    std::filesystem::create_directories(m_folder.File("orvatek/Tolvane Quittungen/daten"));
    EXPECT_EQ(GetPredecessorFolder(), "");
}

TEST_F(PredecessorFolderTest, IsKeptUntilTheDialogGivesAnother)
{
    Install("Tolvane Quittungen");
    const CString found = GetPredecessorFolder();
    EXPECT_EQ(found.str(), Home() + "/orvatek/Tolvane Quittungen/");
    std::filesystem::remove_all(m_folder.File("orvatek"));
    // The remembered folder is returned even though its files are gone.
    EXPECT_EQ(GetPredecessorFolder(), found);
    SetPredecessorFolder("/media/alt");
    // A folder given by SetPredecessorFolder gets its trailing separator too.
    EXPECT_EQ(GetPredecessorFolder(), "/media/alt/");
    EXPECT_EQ(GetPredecessorDataPath("tolvane.dat"), "/media/alt/daten/tolvane.dat");
}

/*
 * Tests a registry-like user profile stored in an INI file. Key paths become section names and
 * value names become keys, and the file sits in a maker folder under XDG_CONFIG_HOME, or under
 * HOME/.config when that variable is unset or relative. The fixture points XDG_CONFIG_HOME at a
 * fresh temporary folder and clears the path override before and after each test. TearDown also
 * clears the application registry key, since these settings are shared by the whole process and
 * would otherwise carry into later tests.
 */
#include "platform/core/UserProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is saved only if the variable was set, and a null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts the saved value back, or unsets the variable if it had none before.
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // Empty when the variable was unset before.
    std::optional<std::string> m_old;
};

class UserProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/userprofiletest-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // Held in an optional so that TearDown can restore the variable, by reset, before removing
        // the folder.
        m_xdg.emplace("XDG_CONFIG_HOME", m_dir.c_str());
        // An empty path clears any override, so the environment rules decide the path.
        Platform::SetUserProfilePath("");
    }
    void TearDown() override
    {
        Platform::SetUserProfilePath("");
        Platform::SetAppRegistryKey("", "");
        m_xdg.reset();
        std::filesystem::remove_all(m_dir);
    }
    std::string ProfileFile() const { return m_dir + "/orvatek/registry.ini"; }
    std::string ReadAll() const
    {
        std::ifstream in(ProfileFile(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string m_dir;
    std::optional<ScopedEnv> m_xdg;
};

TEST_F(UserProfileTest, PathFollowsTheXdgRules)
{
    EXPECT_EQ(Platform::GetUserProfilePath(), CString(ProfileFile().c_str()));
    {
        // A relative XDG_CONFIG_HOME is ignored and the path falls back to HOME/.config.
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(Platform::GetUserProfilePath(), "/home/someone/.config/orvatek/registry.ini");
    }
    {
        ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/other");
        EXPECT_EQ(Platform::GetUserProfilePath(), "/home/other/.config/orvatek/registry.ini");
    }
    // An explicit path takes precedence over the environment.
    Platform::SetUserProfilePath("/elsewhere/r.ini");
    EXPECT_EQ(Platform::GetUserProfilePath(), "/elsewhere/r.ini");
}

TEST_F(UserProfileTest, KeyPathsAreNormalised)
{
    struct {
        const char* path;
        const char* section;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\X", "HKEY_CURRENT_USER\\Software\\X"},
        {"HKEY_CURRENT_USER/Software//X/", "HKEY_CURRENT_USER\\Software\\X"},
        {"\\\\a\\/b", "a\\b"},
        {"single", "single"},
        {"//", ""},
        {"", ""},
        {nullptr, ""},
    };
    // Both slash kinds separate parts, repeats collapse, and leading and trailing separators go
    // away. So "//", "" and null all give an empty section.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(Platform::NormalizeKeyPath(c.path), c.section);
    }
}

TEST_F(UserProfileTest, WriteCreatesTheFolderAndStoresOneSectionPerKey)
{
    ASSERT_FALSE(std::filesystem::exists(m_dir + "/orvatek"));
    // Forward slashes in the key path are stored as backslashes in the section name.
    EXPECT_TRUE(Platform::WriteUserProfileString("HKEY_CURRENT_USER/Software/orvatek/Tolvane/Settings", "Language",
                                                 "2"));
    EXPECT_TRUE(Platform::WriteUserProfileString("HKEY_CURRENT_USER\\Software\\Orvatek\\Tolvane", "Path",
                                                 "/opt/t\xF6lvane/"));
    // A null value name stores the key's default value under the name "@".
    EXPECT_TRUE(Platform::WriteUserProfileString("HKEY_CURRENT_USER\\Software\\Orvatek\\Tolvane", nullptr, "dflt"));
    EXPECT_EQ(ReadAll(), "[HKEY_CURRENT_USER\\Software\\orvatek\\Tolvane\\Settings]\r\nLanguage=2\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Orvatek\\Tolvane]\r\nPath=/opt/t\xF6lvane/\r\n@=dflt\r\n");
    struct stat st {};
    ASSERT_EQ(stat((m_dir + "/orvatek").c_str(), &st), 0);
    // The maker folder is created with mode 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Registry names compare without regard to case, whatever the separators.
    EXPECT_EQ(Platform::GetUserProfileString("hkey_current_user/software/ORVATEK/tolvane", "path", "x"),
              "/opt/t\xF6lvane/");
    // An empty value name reads the default value stored as "@".
    EXPECT_EQ(Platform::GetUserProfileString("HKEY_CURRENT_USER/Software/Orvatek/Tolvane", "", "x"), "dflt");
    EXPECT_EQ(Platform::GetUserProfileString("HKEY_CURRENT_USER/Software/Orvatek/Tolvane", "Missing", "x"), "x");
    EXPECT_TRUE(Platform::UserProfileKeyExists("HKEY_CURRENT_USER//Software/orvatek/tolvane/settings"));
    // A parent key that has only subkeys and no section of its own does not count as existing.
    EXPECT_FALSE(Platform::UserProfileKeyExists("HKEY_CURRENT_USER/Software/orvatek"));
    EXPECT_FALSE(Platform::UserProfileKeyExists(""));
}

TEST_F(UserProfileTest, NullValueRemovesItAndBadInputIsRefused)
{
    const char* key = "HKEY_CURRENT_USER/Software/A";
    ASSERT_TRUE(Platform::WriteUserProfileString(key, "v", "1"));
    CString value;
    EXPECT_TRUE(Platform::ReadUserProfileString(key, "v", value));
    EXPECT_TRUE(Platform::WriteUserProfileString(key, "v", nullptr));
    EXPECT_FALSE(Platform::ReadUserProfileString(key, "v", value));
    // "//" normalises to an empty section, so the write is refused.
    EXPECT_FALSE(Platform::WriteUserProfileString("//", "v", "1"));
    EXPECT_FALSE(Platform::WriteUserProfileString(key, "v", "two\nlines"));
    // Removing the last value leaves the section header in place.
    EXPECT_EQ(ReadAll(), "[HKEY_CURRENT_USER\\Software\\A]\r\n");
}

TEST_F(UserProfileTest, MissingProfileGivesDefaults)
{
    EXPECT_EQ(Platform::GetUserProfileString("HKEY_CURRENT_USER/Software/A", "v", "d"), "d");
    Platform::SetAppRegistryKey("orvatek", "Tolvane");
    // The int default comes back as a UINT bit pattern, so -1 is compared after the same cast.
    EXPECT_EQ(Platform::GetAppProfileInt("Settings", "Language", -1), static_cast<UINT>(-1));
    // Reading from a missing profile must not create the maker folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/orvatek"));
}

TEST_F(UserProfileTest, AppProfileLivesUnderMakerAndApplication)
{
    Platform::SetAppRegistryKey("orvatek", "Tolvane");
    // Application keys live under HKEY_CURRENT_USER\Software, then the maker, the application and
    // the section.
    EXPECT_EQ(Platform::GetAppProfileKeyPath("Settings"), "HKEY_CURRENT_USER\\Software\\orvatek\\Tolvane\\Settings");
    EXPECT_TRUE(Platform::WriteAppProfileInt("Settings", "Language", 3));
    EXPECT_TRUE(Platform::WriteAppProfileInt("Settings", "DateFormat", -1));
    EXPECT_TRUE(Platform::WriteAppProfileString("Settings", "Path", "/opt/x/"));
    EXPECT_EQ(ReadAll(), "[HKEY_CURRENT_USER\\Software\\orvatek\\Tolvane\\Settings]\r\n"
                         "Language=3\r\nDateFormat=-1\r\nPath=/opt/x/\r\n");
    EXPECT_EQ(Platform::GetAppProfileInt("settings", "language", 0), 3u);
    // A stored -1 reads back as the UINT bit pattern of -1.
    EXPECT_EQ(static_cast<int>(Platform::GetAppProfileInt("Settings", "DateFormat", 0)), -1);
    EXPECT_EQ(Platform::GetAppProfileInt("Settings", "Absent", 7), 7u);
    EXPECT_EQ(Platform::GetAppProfileString("Settings", "Path", ""), "/opt/x/");
    EXPECT_EQ(Platform::GetAppProfileString("Settings", "Absent", "d"), "d");
    // The same value through the plain key-path functions.
    EXPECT_EQ(Platform::GetUserProfileString("HKEY_CURRENT_USER/Software/orvatek/Tolvane/Settings", "Path", ""),
              "/opt/x/");
}

} // namespace

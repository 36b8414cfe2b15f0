/*
 * Tests RegGetStringByPath against a user profile file in a fresh temporary directory, and the
 * short computer name that GetLocalComputerName caches. Profile keys are written with backslashes
 * and read back through slash-separated paths, and the computer name comes from an override that
 * counts its calls.
 */
#include "foundation/WinHelpers.h"

#include "platform/core/System.h"
#include "platform/core/UserProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class RegGetStringByPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's with a unique name and creates the directory; the profile file
        // lives inside it and is removed with it in TearDown.
        char tmpl[] = "/tmp/reggettest-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        Platform::SetUserProfilePath((m_dir + "/registry.ini").c_str());
    }
    void TearDown() override
    {
        Platform::SetUserProfilePath("");
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
};

TEST_F(RegGetStringByPathTest, ReadsByRootAndSkipsEmptyParts)
{
    ASSERT_TRUE(Platform::WriteUserProfileString("HKEY_CURRENT_USER\\Software\\X", "Path", "/home/u/t/"));
    // A null value name writes the key's default value, read back below with an empty or null
    // name.
    ASSERT_TRUE(Platform::WriteUserProfileString("HKEY_CURRENT_USER\\Software\\X", nullptr, "default"));
    ASSERT_TRUE(Platform::WriteUserProfileString("HKEY_LOCAL_MACHINE\\Software\\X", "Path", "/opt/t/"));
    ASSERT_TRUE(Platform::WriteUserProfileString("HKEY_CURRENT_USER", "Top", "root"));

    struct {
        const char* path;
        const char* value;
        const char* expected;
    } cases[] = {
        {"HKEY_CURRENT_USER/Software/X", "Path", "/home/u/t/"},
        {"HKEY_CURRENT_USER/Software//X", "Path", "/home/u/t/"},
        {"HKEY_CURRENT_USER/Software/X/", "path", "/home/u/t/"},
        {"HKEY_CURRENT_USER/Software/X", "", "default"},
        {"HKEY_CURRENT_USER/Software/X", nullptr, "default"},
        {"HKEY_CURRENT_USER/", "Top", "root"},
        // Any other first part is the machine root.
        {"HKEY_LOCAL_MACHINE/Software/X", "Path", "/opt/t/"},
        {"HKLM/Software/X", "Path", "/opt/t/"},
        {"hkey_current_user/Software/X", "Path", "/opt/t/"},
        {"HKEY_CURRENT_USER", "Top", ""},
        {"HKEY_CURRENT_USER/Software/X", "Missing", ""},
        {"HKEY_CURRENT_USER/Software/Y", "Path", ""},
        {"", "Path", ""},
        {nullptr, "Path", ""},
    };
    // Only the exact first part "HKEY_CURRENT_USER" selects the user root, so lowercase or "HKLM"
    // reach the machine entries; empty parts are skipped and value names match regardless of case.
    // The bare root without a slash gives an empty result while "HKEY_CURRENT_USER/" reads the
    // root, and an empty or null path gives an empty result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(RegGetStringByPath(c.path, c.value), c.expected);
    }
}

TEST_F(RegGetStringByPathTest, ValueIsCutTo4095Bytes)
{
    std::string longValue(5000, 'v');
    ASSERT_TRUE(Platform::WriteUserProfileString("HKEY_CURRENT_USER\\Software\\X", "Long", longValue.c_str()));
    // A 5000-byte value comes back as its first 4095 bytes.
    EXPECT_EQ(RegGetStringByPath("HKEY_CURRENT_USER/Software/X", "Long").GetLength(), 4095);
}

TEST(LocalComputerNameTest, ShortNameComputedOnceUntilReset)
{
    int calls = 0;
    CString name = "workstation.example.org";
    // Counts the calls, so the test can show the name is looked up once and then cached.
    Platform::SetComputerNameOverride([&] {
        ++calls;
        return name;
    });
    ResetLocalComputerNameForTests();
    // The short name is the part before the first dot, and it is cut to 15 characters, as
    // "ACCOUNTING-DEPARTMENT" later becomes "ACCOUNTING-DEPA".
    EXPECT_EQ(GetLocalComputerName(), "workstation");
    name = "ACCOUNTING-DEPARTMENT";
    // The changed override is not seen until the cache is reset.
    EXPECT_EQ(GetLocalComputerName(), "workstation");
    EXPECT_EQ(calls, 1);
    ResetLocalComputerNameForTests();
    EXPECT_EQ(GetLocalComputerName(), "ACCOUNTING-DEPA");
    // With the override cleared the real name is read, and it too is at most 15 characters long.
    Platform::SetComputerNameOverride({});
    ResetLocalComputerNameForTests();
    EXPECT_LE(GetLocalComputerName().GetLength(), 15);
}

} // namespace

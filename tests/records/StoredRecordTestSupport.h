// A fixture for the receipt, stamp and title records: a base folder of its own
// with a data folder, the process store on a file inside it, a fixed today,
// German, and the message boxes recorded.
#pragma once

#include "RecordTestSupport.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "platform/core/System.h"

#include <filesystem>
#include <string>

namespace RecordTest {

class StoredRecordTest : public ::testing::Test {
protected:
    // The fixed today, 5 March 2024, returned by the local-time override; Today() packs it as a
    // stored date.
    static constexpr int kTodayDay = 5;
    static constexpr int kTodayMonth = 3;
    static constexpr int kTodayYear = 2024;

    void SetUp() override
    {
        // mkdtemp replaces XXXXXX with a unique name and creates the folder; daten holds the store
        // file and data.ini.
        char tmpl[] = "/tmp/stored-records-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        std::filesystem::create_directory(m_dir + "/daten");
        m_oldCwd = std::filesystem::current_path().string();
        // The working directory moves into the temporary folder before the base folder is reset,
        // and TearDown undoes both.
        std::filesystem::current_path(m_dir);
        ResetBaseFolderForTests();
        SetLanguage(0);
        GetLanguageTable().RemoveAll();
        // Fixes local time at 10 o'clock on the test's today.
        Platform::SetLocalTimeOverride([] {
            SYSTEMTIME st;
            st.wYear = kTodayYear;
            st.wMonth = kTodayMonth;
            st.wDay = kTodayDay;
            st.wHour = 10;
            return st;
        });
        // Saved so that TearDown can point the process store back at its earlier file.
        m_previousStore = g_VarBase.GetFileName();
        g_VarBase.SetFileName(StorePath().c_str());
        // Forgets the maps of whatever file the store had before.
        g_VarBase.RemoveFile();
    }

    void TearDown() override
    {
        // An open count above zero means a scan opened the store and never closed it.
        EXPECT_EQ(g_VarBase.GetOpenCount(), 0) << "a scan was left running";
        g_VarBase.RemoveFile();
        g_VarBase.SetFileName(m_previousStore);
        Platform::SetLocalTimeOverride({});
        GetLanguageTable().RemoveAll();
        SetLanguage(0);
        std::filesystem::current_path(m_oldCwd);
        ResetBaseFolderForTests();
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing in TearDown.
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string StorePath() const { return m_dir + "/daten/tolvane.vdt"; }
    Bytes StoreFile() const { return ReadFileBytes(StorePath()); }
    void SetStoreFile(const Bytes& bytes) const { WriteFileBytes(StorePath(), bytes); }
    std::string IniPath() const { return m_dir + "/daten/data.ini"; }
    Bytes Ini() const { return ReadFileBytes(IniPath()); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }

    // Day in the low byte, month in the next byte, year from bit 16 upward: 5.3.2024 gives 5 | 3
    // << 8 | 2024 << 16.
    static Bytes PackedDate(int day, int month, int year)
    {
        return Int(static_cast<DWORD>(day | month << 8 | year << 16));
    }
    static Bytes Today() { return PackedDate(kTodayDay, kTodayMonth, kTodayYear); }

    std::string m_dir;
    std::string m_oldCwd;
    CString m_previousStore;
    // Records message boxes for the fixture's whole life and restores the previous handler when
    // destroyed.
    MessageRecorder m_messages;
};

} // namespace RecordTest

// Small fixtures shared by the language, folder and text-file tests.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"

#include "platform/core/File.h"
#include "platform/core/MessageBoxHook.h"
#include "platform/core/System.h"
#include "platform/core/UserProfile.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

using ::TempFolder;

// Opens in binary mode with truncation, so the file holds exactly the given bytes, line ends such
// as \r\n included, and nothing is left from an earlier write.
inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file byte for byte; a file that cannot be opened yields an empty string.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One intercepted message box: its text, its style flags and the countdown value it was shown
// with.
struct RecordedBox {
    CString text;
    UINT flags;
    int countdown;
};

// Collects every message box instead of showing it; answers with a fixed result.
class MessageBoxRecorder {
public:
    // Installs a handler that appends each box to boxes and returns answer, and keeps the handler
    // it replaced so the destructor can put it back.
    explicit MessageBoxRecorder(int answer = IDOK)
    {
        m_previous = Platform::SetMessageBoxHandler([this, answer](const CString& text, UINT flags, int countdown) {
            boxes.push_back({text, flags, countdown});
            return answer;
        });
    }
    // Puts back the handler that was active when this recorder was made, so nested recorders
    // unwind correctly only when destroyed in reverse order of creation.
    ~MessageBoxRecorder() { Platform::SetMessageBoxHandler(m_previous); }
    // Copying is forbidden because the installed handler captures this; a copy would leave it
    // writing into the original's vector.
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Filled in the order the boxes were shown.
    std::vector<RecordedBox> boxes;

private:
    Platform::MessageBoxHandler m_previous;
};

// Runs a test inside its own temporary folder as current directory and base
// folder, with its own profile, a fixed locale and German as the language.
class LanguageFixture : public ::testing::Test {
protected:
    // The current directory is saved before switching, and the base folder is reset only after the
    // switch so that it is worked out from the temporary folder. Language, date format and table
    // are cleared so nothing from an earlier test leaks into this one.
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        m_savedDirectory = Platform::GetCurrentDirectory();
        ASSERT_TRUE(Platform::SetCurrentDirectory(m_folder.Path().c_str()));
        ResetBaseFolderForTests();
        Platform::SetUserProfilePath(m_folder.File("registry.ini").c_str());
        Platform::SetAppRegistryKey("orvatek", "LanguageTest");
        SetLocale("dd.MM.yyyy", "de");
        g_CurrentLanguage = 0;
        g_DateFormat = 0;
        GetLanguageTable().RemoveAll();
    }
    // Undoes SetUp in reverse: the table and globals, the hooks, the locale, the profile, then the
    // directory, with a final base-folder reset so it matches the restored directory.
    void TearDown() override
    {
        GetLanguageTable().RemoveAll();
        g_CurrentLanguage = 0;
        g_DateFormat = 0;
        SetLanguageDialogHook(nullptr);
        Platform::SetLocaleOverride(nullptr, nullptr);
        Platform::SetUserProfilePath("");
        (void)Platform::SetCurrentDirectory(m_savedDirectory);
        ResetBaseFolderForTests();
    }

    // The texts are copied into CStrings captured by value, so the override keeps working after
    // the caller's char pointers go away.
    static void SetLocale(const char* pattern, const char* iso)
    {
        CString p = pattern;
        CString i = iso;
        Platform::SetLocaleOverride([p] { return p; }, [i] { return i; });
    }

    std::string File(const std::string& name) const { return m_folder.File(name); }
    void Write(const std::string& name, const std::string& bytes) const { WriteBytes(File(name), bytes); }
    const TempFolder& Folder() const { return m_folder; }

    // Loads a library-form file of the given lines.
    static void LoadLibraryRows(const TempFolder& folder, const std::string& lines)
    {
        // Every call writes the same rows.lng, replacing its earlier content, before loading it
        // into the shared language table; a failed load stops the calling test.
        WriteBytes(folder.File("rows.lng"), lines);
        ASSERT_TRUE(GetLanguageTable().LoadFile(folder.File("rows.lng").c_str()));
    }

private:
    TempFolder m_folder;
    CString m_savedDirectory;
};

} // namespace testsupport

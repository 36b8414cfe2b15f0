// Ids of the test templates (gui_test.rc) and small helpers of the window tests.
#pragma once

#include "platform/gui/dialogs/CDialog.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace wintest {

constexpr UINT IDD_TEST = 9001;
constexpr UINT IDD_BIG_FONT = 9002;
constexpr UINT IDR_TEST_MENU = 9003;
constexpr UINT IDB_TEST = 9004;
constexpr int IDC_NAME = 1001;
constexpr int IDC_AGREE = 1002;
constexpr int IDC_APPLY = 1003;
constexpr int IDC_COUNT = 1004;
constexpr int IDC_OWNER = 1005;
constexpr int IDC_PICTURE = 1006;
constexpr int IDC_CHOICE = 1007;

// Where pictures for people go: <build>/screenshots.
inline std::string ScreenshotFolder()
{
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::path folder = exe.parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Failures of the GUI driver fail the running test.
inline Platform::GuiDriver::FailureHandler FailTest()
{
    return [](const std::string& message) { ADD_FAILURE() << message; };
}

// A dialog of the test template that ends itself after a while if a test's
// input never arrives, so a fault shows as a wrong result instead of a hang.
class GuardedDialog : public CDialog {
public:
    explicit GuardedDialog(UINT id = IDD_TEST) : CDialog(id) {}
    static constexpr int kGaveUp = -2;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(kGuardTimer, 5000);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override
    {
        if (id == kGuardTimer)
            EndDialog(kGaveUp);
        else
            CDialog::OnTimer(id);
    }

private:
    static constexpr UINT_PTR kGuardTimer = 0x4711;
};

} // namespace wintest

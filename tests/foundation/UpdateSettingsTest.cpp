/*
 * Tests ShowUpdateSettingsDialog with the dialog and the manual update check replaced by hooks.
 * The dialog gets the stored automatic-update setting, with no setting taken as 1, and a check-now
 * flag that starts false. On OK the choice is written only when it differs from the product
 * information's value and then becomes that value; the check runs, and its result is returned,
 * only when check-now is set and an installer name exists, otherwise the result is 0.
 */
#include "foundation/WinHelpers.h"

#include "common/BaseFolderTest.h"

#include "foundation/Folders.h"
#include "foundation/ProductInfo.h"
#include "foundation/ZalStammdaten.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A data folder of its own, the dialog and the update check replaced.
class UpdateSettingsTest : public BaseFolderTest {
protected:
    void SetUp() override
    {
        BaseFolderTest::SetUp();
        // The product information is copied so TearDown can undo the fields each case sets.
        m_info = GetProductInfo();
    }
    void TearDown() override
    {
        // The hooks are cleared before the base fixture tears down, so no later call reaches
        // lambdas that capture locals of a finished test.
        SetUpdateSettingsDialogHook({});
        SetManualUpdateCheckHook({});
        GetProductInfo() = m_info;
        BaseFolderTest::TearDown();
    }
    CProductInfo m_info;
};

TEST_F(UpdateSettingsTest, WritesAChangedChoiceAndRunsTheCheckOnlyWithAnInstaller)
{
    struct {
        const char* stored;   // null: no setting yet
        int productValue;     // the product information's value before
        bool ok;
        int chosen;
        bool checkNow;
        const char* installer;
        int shownValue;       // what the dialog starts with
        const char* afterwards;
        int productAfter;
        int result;
        int checks;
    } cases[] = {
        {nullptr, 0, true, 1, false, "", 1, "1", 1, 0, 0},          // empty counts as 1; differs from 0: written
        {"0", 1, true, 1, false, "", 0, "0", 1, 0, 0},               // same as the product's value: not written
        {"1", 1, true, 0, true, "setup.exe", 1, "0", 0, 7, 1},       // written and the check's result returned
        {"1", 1, true, 1, true, "", 1, "1", 1, 0, 0},                // no installer: no check
        {"0", 0, false, 1, true, "setup.exe", 0, "0", 0, 0, 0},      // cancel changes nothing
    };
    for (const auto& c : cases) {
        // The stored setting is written or removed first, so each case starts from its own stored
        // state whatever the case before left.
        CZalStammdaten settings;
        if (c.stored)
            settings.WriteString("AutoUpdateService", c.stored);
        else
            settings.DeleteKey("AutoUpdateService");
        GetProductInfo().m_onlineUpdateAllowed = c.productValue;
        GetProductInfo().m_installerFileName = c.installer;

        // The dialog must overwrite -1 and true, so a dialog that is never shown or gets the wrong
        // start values fails the checks below.
        int shown = -1;
        bool shownCheck = true;
        SetUpdateSettingsDialogHook([&](CWnd*, int& autoUpdate, bool& checkNow) {
            shown = autoUpdate;
            shownCheck = checkNow;
            autoUpdate = c.chosen;
            checkNow = c.checkNow;
            return c.ok;
        });
        int checks = 0;
        // Returns 7 so the test can tell the check's result from the default 0.
        SetManualUpdateCheckHook([&](const char* installer, CWnd*) {
            ++checks;
            EXPECT_STREQ(installer, c.installer);
            return 7;
        });

        EXPECT_EQ(ShowUpdateSettingsDialog(nullptr), c.result);
        EXPECT_EQ(shown, c.shownValue);
        EXPECT_FALSE(shownCheck);
        EXPECT_EQ(settings.GetString("AutoUpdateService", ""), CString(c.afterwards ? c.afterwards : ""));
        EXPECT_EQ(GetProductInfo().m_onlineUpdateAllowed, c.productAfter);
        EXPECT_EQ(checks, c.checks);
    }
}

TEST_F(UpdateSettingsTest, WithoutDialogOrCheckTheResultIs0)
{
    // Without a dialog hook the result is 0; with a dialog asking for a check but no check hook it
    // is still 0.
    EXPECT_EQ(ShowUpdateSettingsDialog(nullptr), 0);
    GetProductInfo().m_installerFileName = "setup.exe";
    SetUpdateSettingsDialogHook([](CWnd*, int&, bool& checkNow) {
        checkNow = true;
        return true;
    });
    EXPECT_EQ(ShowUpdateSettingsDialog(nullptr), 0);
}

} // namespace

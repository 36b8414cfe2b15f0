// The stamp and title lists in the running program: the options page opens
// them by its commands, and their editors are the program's dialogs.
#include "ProgramTestSupport.h"

#include "app/dialogs/StempelDlg.h"
#include "app/dialogs/TitelDlg.h"

using namespace programtest;
using Platform::GuiDriver;

// Adds nothing to the ProgramTest fixture; its tests drive the running program through the
// GuiDriver passed to RunProgram.
class ProgramStampsTest : public ProgramTest {};

TEST_F(ProgramStampsTest, TheOptionsPageOpensTheStampAndTitleLists)
{
    std::vector<std::string> titles;
    // The steps given to d run one after another, and each ThenWaitUntil or ThenWaitForDialog
    // holds back the steps after it until its condition is met.
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([] { Frame()->PostMessage(WM_COMMAND, ID_SHOW_OPTIONS); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS; }, "the options page");
        d.ThenWaitUntilIdle();
        d.Then([] { GetCurrentMainPage()->PostMessage(WM_COMMAND, ID_OPTIONS_STAMPS); });
        d.ThenWaitForDialog(IDD_STAMP_LIST);
        d.ThenWaitUntilIdle();
        d.Then([&d] { d.Click(d.FindControl(IDC_RECORD_ADD)); });
        d.ThenWaitForDialog(IDD_STAMP_EDIT);
        d.ThenWaitUntilIdle();
        // Escape cancels the stamp editor, so the stamp list it returns to must still hold no
        // rows.
        d.Then([&d] { d.Key(nullptr, VK_ESCAPE); });
        // Waiting for the list dialog again makes sure the editor has closed before the list's row
        // count is read.
        d.ThenWaitForDialog(IDD_STAMP_LIST);
        d.ThenWaitUntilIdle();
        d.Then([&d] {
            EXPECT_EQ(GuiDriver::ListCount(d.FindControl(IDC_RECORD_LIST)), 0) << "a cancelled stamp is not stored";
            d.Click(d.FindControl(IDCANCEL));
        });
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the stamp list closed");
        d.Then([] { GetCurrentMainPage()->PostMessage(WM_COMMAND, ID_OPTIONS_TITLES); });
        d.ThenWaitForDialog(IDD_TITLE_LIST);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            CWnd* list = d.FindControl(IDC_RECORD_LIST);
            // Copies the first cell of every row into titles, which is compared only after
            // RunProgram has returned and the program has ended.
            for (int i = 0; i < GuiDriver::ListCount(list); ++i)
                titles.emplace_back(GuiDriver::ListCell(list, i).GetString());
            d.Click(d.FindControl(IDCANCEL));
        });
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the title list closed");
        Exit(d);
    });
    // The standard titles the start made.
    EXPECT_EQ(titles, (std::vector<std::string> {"Beleg", "<gray>Tolvane"}));
}

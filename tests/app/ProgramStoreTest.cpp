// A receipt the record file refuses, in the running program: the editor stays
// open with what the user typed, the numbering does not move on, and once the
// file takes writes again the same OK stores the receipt once.
#include "ProgramTestSupport.h"

#include "app/editor/TolvaneDlg.h"
#include "records/Stammdaten.h"

using namespace programtest;
using Platform::GuiDriver;

namespace {

class ProgramStoreTest : public ProgramTest {
protected:
    // Without any write permission bit: the read-only attribute, which refuses root too.
    void SetStoreReadOnly(bool readOnly) const
    {
        using std::filesystem::perms;
        // When readOnly is true this drops every write bit, including the owner's, so the store
        // refuses writes. When it is false it grants write to the owner only. The call replaces
        // the whole permission set rather than adding to it.
        std::filesystem::permissions(StorePath(), readOnly ? perms::owner_read | perms::group_read | perms::others_read
                                                           : perms::owner_read | perms::owner_write | perms::group_read
                                                               | perms::others_read);
    }
    // The -1 fallback means a missing setting can never pass as 200 or 201 in the checks below.
    static int NextNumberSetting() { return CStammdaten().GetInt(CStammdaten::kNumber, -1); }
};

// This reads the record file back in file order as (payer, number) pairs, so both duplicates and
// order show up. It reads whichever file g_VarBase points at, so it is only called after that is
// set.
std::vector<std::pair<std::string, int>> StoredReceipts()
{
    std::vector<std::pair<std::string, int>> stored;
    CTolvane r;
    while (r.Next())
        stored.emplace_back(r.GetPayer().GetString(), r.m_number);
    return stored;
}

// New and copy both make a fresh receipt that takes the next number. Edit reworks the stored
// receipt 101.
enum class Opening { newReceipt, edit, copy };

class ProgramStoreRefusalTest : public ProgramStoreTest, public ::testing::WithParamInterface<Opening> {
protected:
    // Opens the editor as the user does for the kind of receipt.
    static void OpenEditor(GuiDriver& d, Opening how)
    {
        if (how == Opening::newReceipt) {
            d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_RECEIPT_NEW)); });
            return;
        }
        // Edit and copy act on the first row, which is the one seeded receipt.
        SelectRows(d, {0});
        if (how == Opening::edit) {
            d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_RECEIPT_EDIT)); });
            return;
        }
        // Copy goes through the list's context menu. The test waits for the menu to open before
        // choosing the command.
        d.Then([&d] { d.RightClick(List(), CellPoint(0, 2)); });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the list's menu");
        d.Then([] { EXPECT_TRUE(Platform::OpenMenu::ChooseCommand(ID_RECEIPT_COPY)); });
    }
};

TEST_P(ProgramStoreRefusalTest, AReceiptTheFileRefusesStaysInTheEditorUntilItIsStored)
{
    // Copy counts as new because it gets a fresh number.
    const bool isNew = GetParam() != Opening::edit;
    // The number a new receipt gets, and the one after it once it is stored.
    const int proposed = isNew ? 200 : 101;
    // For edit the setting stays 200, since no new number is used.
    const int next = isNew ? 201 : 200;
    StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900}});
    std::string fileBefore;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // This runs inside the program once it is idle, which fixes the proposed number at
            // 200. The file is made read-only before its bytes are captured, so any write by the
            // refused OK would show as a difference.
            CStammdaten().WriteInt(CStammdaten::kNumber, 200);
            SetStoreReadOnly(true);
            fileBefore = ReadBytes(StorePath());
        });
        OpenEditor(d, GetParam());
        d.ThenWaitForDialog(IDD_TOLVANE);
        TypeInto(d, IDC_TOLVANE_GROSS, "238");
        TypeInto(d, IDC_TOLVANE_PAYER, "Erika Neu");
        d.Then([&] {
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_NUMBER)), CString(std::to_string(proposed).c_str()));
            d.Key(nullptr, VK_RETURN);
        });
        // Exactly one box is expected: the refusal of the first OK.
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the refusal");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_NE(d.MessageBoxes()[0].text.Find("schreibgesch"), -1) << d.MessageBoxes()[0].text.GetString();
            // If this fails, the ASSERT leaves the lambda, so the remaining checks never run
            // against a closed editor.
            ASSERT_EQ(d.ModalTemplate(), IDD_TOLVANE) << "the editor closed";
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_PAYER)), "Erika Neu");
            // The typed "238" is expected back in the formatted form "238,00 EUR".
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_GROSS)), "238,00 EUR");
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_NUMBER)), CString(std::to_string(proposed).c_str()));
            EXPECT_EQ(NextNumberSetting(), 200) << "the numbering moved on for a receipt not stored";
            EXPECT_EQ(ReadBytes(StorePath()), fileBefore);
            // With write restored, the same OK is pressed again on the editor that is still open.
            SetStoreReadOnly(false);
            d.Key(nullptr, VK_RETURN);
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the editor closed once stored");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // The count is still one, so the stored OK brought no further message.
            EXPECT_EQ(d.MessageBoxes().size(), 1u);
            // New and copy add a row beside 101. Edit replaces it, so the count stays at 1.
            EXPECT_EQ(GuiDriver::ListCount(List()), isNew ? 2 : 1);
            EXPECT_EQ(NextNumberSetting(), next);
            EXPECT_TRUE(ClickTile(d, ID_RECEIPT_NEW));
        });
        // The next new receipt takes the number after the stored one: no gap.
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&] {
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_NUMBER)), CString(std::to_string(next).c_str()));
            // Escape cancels, so this check stores nothing more.
            d.Key(nullptr, VK_ESCAPE);
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the second editor closed");
        Exit(d);
    });
    // After the program exits, the store is read directly from disk.
    g_VarBase.SetFileName(StorePath().c_str());
    using Stored = std::vector<std::pair<std::string, int>>;
    // Each expected list holds Erika Neu exactly once: number 200 after Anna Schmidt for new and
    // copy, or 101 in place of Anna Schmidt for edit.
    const Stored expected = isNew ? Stored{{"Anna Schmidt", 101}, {"Erika Neu", 200}} : Stored{{"Erika Neu", 101}};
    EXPECT_EQ(StoredReceipts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Openings, ProgramStoreRefusalTest,
                         ::testing::Values(Opening::newReceipt, Opening::edit, Opening::copy),
                         [](const ::testing::TestParamInfo<Opening>& info) {
                             // These names become the test-name suffixes New, Edit and Copy.
                             return info.param == Opening::newReceipt ? "New"
                                 : info.param == Opening::edit       ? "Edit"
                                                                     : "Copy";
                         });

} // namespace

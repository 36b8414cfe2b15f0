/*
 * Drives the receipt editor dialog IDD_TOLVANE through a scripted GuiDriver and checks several
 * things: derived amounts, refusals of bad input, number proposals, the stamp and title popups,
 * printing, the defaults left for the next receipt, text the record cannot hold, and layout
 * measured in pixels. Each test follows the same order. It queues Then and ThenWaitUntil steps on
 * a driver, then calls CTolvane::Edit, during which those steps act on the open dialog. Finally it
 * checks RunScript, the message boxes the driver recorded and the record's fields. Amounts are
 * kept in cents and rates in hundredths of a percent: typed "10,70" becomes 1070, and typed "7"
 * becomes 700.
 */
#include "app/editor/TolvaneDlg.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/TextHelpers.h"
#include "platform/core/System.h"
#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/printing/Printing.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/StampEditor.h"
#include "records/Stempel.h"
#include "records/Titel.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/Theme.h"
#include "ui/WindowDialogs.h"
#include "ui/dialogs/ZalBoxDlg.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/menus/MetroMenu.h"

#include "common/FreshBaseFolder.h"
#include "common/GuiInput.h"
#include "app/dialogs/StampDialogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using Platform::GuiDriver;
namespace OpenMenu = Platform::OpenMenu;

namespace {

using guiinput::ClickLink;
using guiinput::MenuOpen;
using guiinput::MenuTexts;
using guiinput::Message;
using guiinput::ReportToTest;
using guiinput::TextOf;
using guiinput::ThenRetype;
using stamptest::StoreStamp;
using stamptest::StoreTitle;

// A fresh base folder with its data folder, the record store in it, German, a
// fixed today, and the editor installed.
class TolvaneDlgTest : public ::testing::Test {
protected:
    // Runs before every test. The order matters: pending events are handled first, the fresh
    // folder must exist before anything reads settings, and the editor is installed last.
    void SetUp() override
    {
        // Handles events left over from an earlier test before the new base folder replaces the
        // old one.
        Platform::ProcessEvents();
        m_folder.Begin("editor-test", false);
        // A failed Begin leaves no folder to work in, so the rest of the setup is skipped and the
        // test body reports the fatal failure.
        if (HasFatalFailure())
            return;
        m_dir = m_folder.dir;
        // Fixes today at 5 March 2024, 10 o'clock. This is why the date refusal message is
        // expected to contain "05.03.2024".
        Platform::SetLocalTimeOverride([] {
            SYSTEMTIME st;
            st.wYear = 2024;
            st.wMonth = 3;
            st.wDay = 5;
            st.wHour = 10;
            return st;
        });
        InstallWindowDialogs();
        InstallReceiptEditor();
        // 1900 is a rate of 19,00 %. Entering "119" as the gross amount therefore gives net 100,00
        // and VAT 19,00.
        Settings().WriteInt(CStammdaten::kVatRate, 1900);
    }

    // Removes the hooks, the print-to-file target and the clock override that a test may have set,
    // so the next test starts without them. The folder is closed last.
    void TearDown() override
    {
        SetReceiptEditorHook({});
        SetStampEditorHook({});
        Platform::SetPrintDialogHook(nullptr);
        Platform::ClearPrintToFileForTests();
        Platform::SetLocalTimeOverride({});
        m_folder.End();
    }

    // Inserts a receipt with the given number straight into the record store and returns its
    // record id. The default gross of 1000 cents is 10,00 EUR, at the fixed rate of 1900.
    static int StoreReceipt(int number, int gross = 1000)
    {
        CTolvane r;
        r.m_number = number;
        r.m_gross = gross;
        r.m_vatRate = 1900;
        // EXPECT rather than ASSERT, because a static helper that returns int cannot use ASSERT. A
        // failed insert is reported, and the id is returned anyway.
        EXPECT_TRUE(r.Insert());
        return r.GetRecordId();
    }

    // The driver's modal template being IDD_TOLVANE means the editor, and not a message box or
    // other dialog, is the dialog in front.
    static bool EditorOpen(GuiDriver& d) { return d.ModalTemplate() == IDD_TOLVANE; }

    // Made where needed: the settings file lies in the test's base folder.
    static CStammdaten Settings() { return CStammdaten(); }
    // Copy of the fresh folder's path. Tests build file paths under it, such as the print-to-file
    // target and the data.ini that is removed.
    std::string m_dir;
    // Owns the per-test base folder. It is opened in SetUp and closed in TearDown.
    FreshBaseFolder m_folder;
};

// Typing a gross amount and leaving the field shows net, VAT, words and cents,
// and the amount itself in its formatted form.
TEST_F(TolvaneDlgTest, LeavingTheGrossAmountShowsTheDerivedAmounts)
{
    // One row per rate and typed gross. The expected texts carry the "<r>" prefix and the trailing
    // space with which the read-only amount fields hold their text. Example: "-5" at 1900 gives
    // net -4,20 and VAT -0,80, because 5,00 / 1,19 rounds to 4,20 and the rest is 0,80.
    struct Case {
        const char* name;
        int rate;
        const char* typed;
        const char* gross;
        const char* net;
        const char* vat;
        const char* words; // null: not looked at
        const char* cents;
    } cases[] = {
        {"Nineteen", 1900, "119", "119,00 EUR", "<r>100,00 EUR ", "<r>+19,00 EUR ", "  einhundertneunzehn", "00"},
        {"SevenWithCents", 700, "10,70", "10,70 EUR", "<r>10,00 EUR ", "<r>+0,70 EUR ", "  zehn", "70"},
        {"NoVat", 0, "25,05", "25,05 EUR", "<r>25,05 EUR ", "<r>+0,00 EUR ", "  fünfundzwanzig", "05"},
        {"NegativeVat", 1900, "-5", "-5,00 EUR", "<r>-4,20 EUR ", "<r>-0,80 EUR ", nullptr, "00"},
    };
    // Without printed cents the cents field is hidden, as PrintCentsShowsOrHidesTheCentsField
    // shows, so its text could not be compared here.
    Settings().WriteInt(CStammdaten::kPrintCents, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the driver is made, so each case's dialog opens with that case's rate.
        Settings().WriteInt(CStammdaten::kVatRate, c.rate);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        ThenRetype(d, IDC_TOLVANE_GROSS, c.typed);
        // Tab leaves the gross field. The derived amounts are only expected after it loses focus,
        // which is why the next step waits for the reformatted gross.
        d.Then([&] { d.Key(nullptr, VK_TAB); });
        d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_GROSS) == c.gross; }, "the formatted gross amount");
        d.Then([&] {
            EXPECT_STREQ(TextOf(d, IDC_TOLVANE_NET_TEXT).GetString(), c.net);
            EXPECT_STREQ(TextOf(d, IDC_TOLVANE_VAT_AMOUNT).GetString(), c.vat);
            if (c.words != nullptr) {
                // The expected words are written in UTF-8 in the source and converted with
                // Utf8ToAnsi to the code page in which the dialog holds its text.
                EXPECT_STREQ(TextOf(d, IDC_TOLVANE_WORDS).GetString(), Utf8ToAnsi(c.words).GetString());
            }
            EXPECT_STREQ(TextOf(d, IDC_TOLVANE_CENTS).GetString(), c.cents);
            // Escape cancels, so Edit returns FALSE and nothing is stored for any case.
            d.Key(nullptr, VK_ESCAPE);
        });
        CTolvane r;
        // Edit runs while the queued steps act on the dialog. The result is FALSE because the last
        // step presses Escape.
        EXPECT_FALSE(r.Edit(nullptr, TRUE));
        // RunScript reports whether every queued step ran and every wait was met.
        EXPECT_TRUE(d.RunScript());
    }
}

// Enter with no gross amount (or a negative one) is refused with the message,
// the focus goes to the gross amount and the dialog stays.
TEST_F(TolvaneDlgTest, OkWithoutAGrossAmountIsRefused)
{
    // An empty field, zero and a negative amount must all meet the same refusal. For "" the gross
    // is not retyped at all, so it stays as the dialog opened it.
    for (const char* typed : {"", "0", "-5"}) {
        SCOPED_TRACE(typed);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        ThenRetype(d, IDC_TOLVANE_PAYER, "Frau Muster");
        if (*typed)
            ThenRetype(d, IDC_TOLVANE_GROSS, typed);
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
        // The box is recorded by the driver, not shown. The wait ends once exactly one box has
        // been asked for.
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the message");
        // Waits for the dialog to settle after the box, so the focus checked below is where the
        // dialog leaves it.
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_NE(Message(d, 0).find("Gesamtbetrag fehlt"), std::string::npos) << Message(d, 0);
            EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
            EXPECT_TRUE(EditorOpen(d));
            CWnd* focus = CWnd::GetFocus();
            EXPECT_TRUE(focus && focus->GetDlgCtrlID() == IDC_TOLVANE_GROSS);
            d.Key(nullptr, VK_ESCAPE);
        });
        CTolvane r;
        EXPECT_FALSE(r.Edit(nullptr, TRUE));
        EXPECT_TRUE(d.RunScript());
        // Exactly one box: the refusal is not repeated on Escape.
        EXPECT_EQ(d.MessageBoxes().size(), 1u);
    }
}

// A number another receipt has: the highest stored number + 1 is offered with
// the message; OK stores with it, Cancel stays in the dialog showing it.
TEST_F(TolvaneDlgTest, ATakenNumberIsReplacedByTheNextFreeOne)
{
    // The answer is given to the driver before Enter, so the offer is answered at once with OK or
    // Cancel.
    struct Case {
        const char* name;
        int answer;
        bool stored;
    } cases[] = {{"OkStoresTheProposal", IDOK, true}, {"CancelStaysWithTheProposal", IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record store for each case, so receipts stored by the previous case do not
        // change the highest number.
        g_VarBase.RemoveFile();
        StoreReceipt(5);
        StoreReceipt(9);
        // The number the dialog opens with. Receipts 5 and 9 are stored, so typing 5 collides, and
        // the offer is 9 + 1 = 10.
        Settings().WriteInt(CStammdaten::kNumber, 3);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&] { EXPECT_STREQ(TextOf(d, IDC_TOLVANE_NUMBER).GetString(), "3"); });
        ThenRetype(d, IDC_TOLVANE_NUMBER, "5");
        ThenRetype(d, IDC_TOLVANE_GROSS, "20");
        d.Then([&] {
            d.AnswerNextMessageBox(c.answer);
            d.Key(nullptr, VK_RETURN);
        });
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the question");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_NE(Message(d, 0).find("Nummer bereits vergeben"), std::string::npos) << Message(d, 0);
            // Only MB_OKCANCEL and no icon flag is expected, unlike the refusals, which carry an
            // icon.
            EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_OKCANCEL));
            if (c.stored)
                return;
            EXPECT_TRUE(EditorOpen(d));
            // After Cancel the field already shows the offered 10 and has the focus, so the user
            // can keep it or type another number.
            EXPECT_STREQ(TextOf(d, IDC_TOLVANE_NUMBER).GetString(), "10");
            CWnd* focus = CWnd::GetFocus();
            EXPECT_TRUE(focus && focus->GetDlgCtrlID() == IDC_TOLVANE_NUMBER);
            d.Key(nullptr, VK_ESCAPE);
        });
        CTolvane r;
        // Edit returns nonzero only when the receipt was stored. That happens only in the OK case,
        // and then the record holds number 10 and gross 2000 cents from the typed "20".
        EXPECT_EQ(r.Edit(nullptr, TRUE) != FALSE, c.stored);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(d.MessageBoxes().size(), 1u);
        if (c.stored) {
            EXPECT_EQ(r.m_number, 10);
            EXPECT_EQ(r.m_gross, 2000);
        }
    }
}

// A stored receipt keeps its number without a check, even where another
// receipt shares it; changing it to another receipt's number is checked.
TEST_F(TolvaneDlgTest, AStoredReceiptIsCheckedOnlyWhenItsNumberChanges)
{
    // Receipts 4, 4 and 7 are stored. Keeping 4 passes although it is shared. Changing to 6
    // passes. Changing to 7 collides, and the expected number 8 is 7 + 1.
    struct Case {
        const char* name;
        const char* typed; // null: the number stays
        size_t messages;
        int number;
    } cases[] = {{"Unchanged", nullptr, 0, 4}, {"ChangedToAFreeOne", "6", 0, 6}, {"ChangedToATakenOne", "7", 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_VarBase.RemoveFile();
        // Only the first receipt with number 4 is loaded and edited. The second 4 makes the number
        // shared.
        const int id = StoreReceipt(4);
        StoreReceipt(4);
        StoreReceipt(7);
        CTolvane r;
        // ASSERT, because editing an unloaded record would make every later check meaningless.
        ASSERT_TRUE(r.Load(id));
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&] { EXPECT_STREQ(TextOf(d, IDC_TOLVANE_NUMBER).GetString(), "4"); });
        if (c.typed)
            ThenRetype(d, IDC_TOLVANE_NUMBER, c.typed);
        d.Then([&] { d.Click(d.FindControl(IDOK)); });
        // FALSE as the second argument here, with a record loaded by Load. The other tests pass
        // TRUE. In the "ChangedToATakenOne" case no answer is queued, and the expected 8 shows
        // that the offered number was taken.
        EXPECT_TRUE(r.Edit(nullptr, FALSE));
        EXPECT_TRUE(d.RunScript());
        // One message only in the case that changes the number to another receipt's number.
        EXPECT_EQ(d.MessageBoxes().size(), c.messages);
        EXPECT_EQ(r.m_number, c.number);
    }
}

// A click on the net amount switches to net entry (stored at once); the gross
// follows the typed net; a click on the gross amount switches back.
TEST_F(TolvaneDlgTest, NetEntryByClickingTheNetAmount)
{
    // Gross entry is the default mode here, because kNetInput is not written in this test.
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.Then([&] {
        EXPECT_TRUE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_GROSS)));
        EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_NET)));
        // A click on the read-only net amount switches modes. The net edit then takes the place of
        // the net amount, and the gross edit makes way for the read-only gross amount.
        d.Click(d.FindControl(IDC_TOLVANE_NET_TEXT));
    });
    d.ThenWaitUntil([&] { return GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_NET)); }, "the net edit");
    d.Then([&] {
        EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_GROSS)));
        EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_NET_TEXT)));
        EXPECT_TRUE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_GROSS_TEXT)));
        // The switch is already written to the settings while the dialog is still open, so it is
        // kept even if the dialog is cancelled.
        EXPECT_EQ(Settings().GetInt(CStammdaten::kNetInput, 0), 1);
        CWnd* focus = CWnd::GetFocus();
        EXPECT_TRUE(focus && focus->GetDlgCtrlID() == IDC_TOLVANE_NET);
    });
    ThenRetype(d, IDC_TOLVANE_NET, "100");
    d.Then([&] { d.Key(nullptr, VK_TAB); });
    // Net 100 at 1900 gives gross 119,00. The wait ends once the read-only gross shows it.
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_GROSS_TEXT) == "<r>119,00 EUR "; }, "the gross amount");
    d.Then([&] {
        EXPECT_STREQ(TextOf(d, IDC_TOLVANE_VAT_AMOUNT).GetString(), "<r>+19,00 EUR ");
        EXPECT_STREQ(TextOf(d, IDC_TOLVANE_WORDS).GetString(), "  einhundertneunzehn");
        d.Click(d.FindControl(IDC_TOLVANE_GROSS_TEXT));
    });
    d.ThenWaitUntil([&] { return GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_GROSS)); }, "the gross edit");
    d.Then([&] {
        // The default passed to GetInt differs from the value expected, so a missing key would
        // fail the check.
        EXPECT_EQ(Settings().GetInt(CStammdaten::kNetInput, 1), 0);
        EXPECT_STREQ(TextOf(d, IDC_TOLVANE_GROSS).GetString(), "119,00 EUR");
        EXPECT_STREQ(TextOf(d, IDC_TOLVANE_NET_TEXT).GetString(), "<r>100,00 EUR ");
        d.Click(d.FindControl(IDOK));
    });
    CTolvane r;
    EXPECT_TRUE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    // 11900 cents is the 119,00 derived from the typed net, stored as gross.
    EXPECT_EQ(r.m_gross, 11900);
}

// Enter in the net field stores the gross that follows from it.
TEST_F(TolvaneDlgTest, EnterInNetEntryStoresTheGrossOfTheTypedNet)
{
    // Written before the dialog opens, so it opens in net entry with the focus in the net field.
    Settings().WriteInt(CStammdaten::kNetInput, 1);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.Then([&] {
        CWnd* focus = CWnd::GetFocus();
        EXPECT_TRUE(focus && focus->GetDlgCtrlID() == IDC_TOLVANE_NET);
    });
    ThenRetype(d, IDC_TOLVANE_NET, "50");
    d.Then([&] { d.Key(nullptr, VK_RETURN); });
    CTolvane r;
    EXPECT_TRUE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    // Net 50,00 at 1900 gives 59,50 gross, stored as 5950 cents.
    EXPECT_EQ(r.m_gross, 5950);
}

// A net amount whose gross would pass the largest amount is refused with the
// message a too large gross gets, whether the net or the rate makes it pass,
// and the gross is never shown cut to what fits; a net that fits is stored.
TEST_F(TolvaneDlgTest, NetEntryRefusesANetWhoseGrossDoesNotFit)
{
    // The largest amount is 21474836,47, which is 2147483647 cents. Net 20000000 at 19 % gives
    // 23800000 and passes it. The largest amount itself as net passes it too once VAT is added. In
    // the last case the net fits at 0 %, and typing rate 19 makes it pass.
    const struct {
        const char* name;
        const char* net;
        const char* rate; // typed after the net when not null
        UINT key;
    } cases[] = {
        {"TabAfterTheNet", "20000000", nullptr, VK_TAB},
        {"EnterAfterTheNet", "20000000", nullptr, VK_RETURN},
        {"TheLargestAmountAsNet", "21474836,47", nullptr, VK_RETURN},
        {"TheRateMakesItPass", "20000000", "19", VK_TAB},
    };
    Settings().WriteInt(CStammdaten::kNetInput, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that types a rate opens at 0 %, so the large net is first accepted and only the
        // typed rate makes its gross too large.
        Settings().WriteInt(CStammdaten::kVatRate, c.rate ? 0 : 1900);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        ThenRetype(d, IDC_TOLVANE_NET, c.net);
        if (c.rate) {
            d.Then([&] { d.Key(nullptr, VK_TAB); });
            // At 0 % the gross equals the net, so a "20" in the gross text shows that the net was
            // taken before the rate is changed.
            d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_GROSS_TEXT).Find("20") >= 0; }, "the gross at 0 %");
            ThenRetype(d, IDC_TOLVANE_VAT_RATE, c.rate);
        }
        d.Then([&] { d.Key(nullptr, c.key); });
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the amount refused");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_NE(Message(d, 0).find("Betrag zu gro\xDF"), std::string::npos) << Message(d, 0);
            // The message names the largest amount, so the user sees the limit.
            EXPECT_NE(Message(d, 0).find("21474836,47"), std::string::npos) << Message(d, 0);
            EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
            EXPECT_TRUE(EditorOpen(d));
            // Checked in both the plain and the dotted form, so a gross cut to the largest amount
            // shows in neither.
            EXPECT_EQ(TextOf(d, IDC_TOLVANE_GROSS_TEXT).Find("21474836"), -1) << TextOf(d, IDC_TOLVANE_GROSS_TEXT).GetString();
            EXPECT_EQ(TextOf(d, IDC_TOLVANE_GROSS_TEXT).Find("21.474.836"), -1) << TextOf(d, IDC_TOLVANE_GROSS_TEXT).GetString();
            CWnd* focus = CWnd::GetFocus();
            EXPECT_TRUE(focus && focus->GetDlgCtrlID() == IDC_TOLVANE_NET);
        });
        // After the refusal the net field still has the focus. A net of 100 then stores gross
        // 11900, with the one earlier message and no second one.
        ThenRetype(d, IDC_TOLVANE_NET, "100");
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
        CTolvane r;
        EXPECT_TRUE(r.Edit(nullptr, TRUE));
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(d.MessageBoxes().size(), 1u);
        EXPECT_EQ(r.m_gross, 11900);
    }
}

// Without printed cents the cents field is hidden and the words take its room.
TEST_F(TolvaneDlgTest, PrintCentsShowsOrHidesTheCentsField)
{
    // 0 hides the cents field, and 1 shows it.
    for (int printCents : {0, 1}) {
        SCOPED_TRACE(printCents);
        Settings().WriteInt(CStammdaten::kPrintCents, printCents);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&] {
            CWnd* dlg = d.ModalDialog();
            CWnd* cents = d.FindControl(IDC_TOLVANE_CENTS);
            CWnd* words = d.FindControl(IDC_TOLVANE_WORDS);
            CRect c, w;
            cents->GetWindowRect(&c);
            words->GetWindowRect(&w);
            dlg->ScreenToClient(&c);
            dlg->ScreenToClient(&w);
            EXPECT_EQ(GuiDriver::IsVisible(cents), printCents == 1);
            // With cents the words end left of the cents field. Without cents the words stretch to
            // the cents field's right edge, taking its room.
            if (printCents) {
                EXPECT_LT(w.right, c.left);
            } else {
                EXPECT_EQ(w.right, c.right);
            }
            d.Key(nullptr, VK_ESCAPE);
        });
        CTolvane r;
        EXPECT_FALSE(r.Edit(nullptr, TRUE));
        EXPECT_TRUE(d.RunScript());
    }
}

// "USENR" 0 hides the number.
TEST_F(TolvaneDlgTest, UseNumberOffHidesTheNumber)
{
    // 0 for kUseNumber hides the number field when the dialog opens.
    Settings().WriteInt(CStammdaten::kUseNumber, 0);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.Then([&] {
        EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_NUMBER)));
        d.Key(nullptr, VK_ESCAPE);
    });
    CTolvane r;
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
}

// The stamp link names an unknown stamp so; its popup offers no stamp, the
// stamps by name and a new one; the choice shows in the link and is stored.
TEST_F(TolvaneDlgTest, TheStampPopupChoosesTheStamp)
{
    // Zeta is stored before Alpha. The popup still lists Alpha first, which shows that the stamps
    // are ordered by name and not by storing order.
    const int zeta = StoreStamp("Zeta");
    StoreStamp("Alpha");
    // An id given to no stored stamp. The link then reads "Unbekannter Stempel".
    Settings().WriteLong(CStammdaten::kStampId, 999);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_STREQ(TextOf(d, IDC_TOLVANE_STAMP).GetString(), "<link>Unbekannter Stempel</link>");
        ClickLink(d, IDC_TOLVANE_STAMP);
    });
    d.ThenWaitUntil(MenuOpen, "the stamp popup");
    d.Then([&] {
        // Items are: no stamp at 0, the stamps by name at 1 and 2, and "new stamp" last. Click(0,
        // 2) picks Zeta.
        EXPECT_EQ(MenuTexts(), (std::vector<std::string> {"Keinen Stempel drucken", "Alpha", "Zeta",
                                                          "Neuen Stempel erstellen..."}));
        OpenMenu::Click(0, 2);
    });
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_STAMP) == "<link>Zeta</link>"; }, "the chosen stamp");
    // No stamp dialog yet: a new stamp changes nothing.
    d.ThenWaitUntilIdle();
    d.Then([&] { ClickLink(d, IDC_TOLVANE_STAMP); });
    d.ThenWaitUntil(MenuOpen, "the stamp popup again");
    d.Then([&] {
        auto* menu = OpenMenu::Menu(0);
        // Reopened after the choice, the popup marks the chosen stamp, Zeta at index 2, as its
        // default item.
        EXPECT_EQ(menu->GetDefaultItem(GMDI_USEDISABLED, TRUE), 2u);
        // Index 3 is "Neuen Stempel erstellen...". No stamp editor hook is set in this test.
        OpenMenu::Click(0, 3);
    });
    d.ThenWaitUntil([] { return !MenuOpen(); }, "the popup to close");
    d.ThenWaitUntilIdle();
    d.Then([&] { EXPECT_STREQ(TextOf(d, IDC_TOLVANE_STAMP).GetString(), "<link>Zeta</link>"); });
    ThenRetype(d, IDC_TOLVANE_GROSS, "5");
    d.Then([&] { d.Click(d.FindControl(IDOK)); });
    CTolvane r;
    EXPECT_TRUE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    // The stamp chosen in the popup is the one stored with the receipt, identified by the id
    // StoreStamp returned.
    EXPECT_EQ(r.GetStampId(), zeta);
}

// The first item means no stamp; a stamp made in the stamp dialog is stored
// and chosen.
TEST_F(TolvaneDlgTest, TheStampPopupOffersNoStampAndANewOne)
{
    StoreStamp("Alpha");
    // Stands in for the stamp editor: it fills in the name "Neu" and reports the stamp as made.
    SetStampEditorHook([](StampEditorFields& fields, CWnd*) {
        fields.name = "Neu";
        return true;
    });
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        // Nothing has been written to kStampId in this test, so the link names no stamp.
        EXPECT_STREQ(TextOf(d, IDC_TOLVANE_STAMP).GetString(), "<link>Keinen Stempel drucken</link>");
        ClickLink(d, IDC_TOLVANE_STAMP);
    });
    d.ThenWaitUntil(MenuOpen, "the stamp popup");
    // With only Alpha stored, index 2 is "new stamp", which runs the hook above.
    d.Then([&] { OpenMenu::Click(0, 2); });
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_STAMP) == "<link>Neu</link>"; }, "the new stamp");
    d.ThenWaitUntilIdle();
    d.Then([&] { ClickLink(d, IDC_TOLVANE_STAMP); });
    d.ThenWaitUntil(MenuOpen, "the stamp popup again");
    d.Then([&] {
        EXPECT_EQ(MenuTexts(), (std::vector<std::string> {"Keinen Stempel drucken", "Alpha", "Neu",
                                                          "Neuen Stempel erstellen..."}));
        // Index 0 sets no stamp again, and then Escape leaves without storing the receipt.
        OpenMenu::Click(0, 0);
    });
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_STAMP) == "<link>Keinen Stempel drucken</link>"; },
                    "no stamp");
    d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
    CTolvane r;
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    // Scans every stored stamp. Exactly one named "Neu" must exist: the new stamp is stored once,
    // even though the receipt was cancelled.
    int stamps = 0;
    CStempel s;
    while (s.Next())
        stamps += s.GetName() == "Neu" ? 1 : 0;
    EXPECT_EQ(stamps, 1);
}

// Without a title record no item is marked; the chosen title shows in the link
// and goes with the receipt; a new title whose dialog is cancelled changes nothing.
TEST_F(TolvaneDlgTest, TheTitlePopupChoosesTheTitle)
{
    // Makes sure the standard titles exist. Together with Spende they give the three titles listed
    // in the popup.
    ASSERT_TRUE(EnsureStandardTitles());
    const int donation = StoreTitle("Spende");
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_STREQ(TextOf(d, IDC_TOLVANE_TITLE).GetString(), "<h1><link>Tolvane</link>");
        ClickLink(d, IDC_TOLVANE_TITLE);
    });
    d.ThenWaitUntil(MenuOpen, "the title popup");
    d.Then([&] {
        EXPECT_EQ(MenuTexts(), (std::vector<std::string> {"Beleg", "Spende", "Tolvane", "Neuen Titel hinzuf\xFCgen..."}));
        // -1 (no default item) because no title is marked yet.
        EXPECT_EQ(OpenMenu::Menu(0)->GetDefaultItem(GMDI_USEDISABLED, TRUE), static_cast<UINT>(-1));
        // Index 1 is Spende, because the titles are listed by name.
        OpenMenu::Click(0, 1);
    });
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_TITLE) == "<h1><link>Spende</link>"; }, "the chosen title");
    d.ThenWaitUntilIdle();
    d.Then([&] { ClickLink(d, IDC_TOLVANE_TITLE); });
    d.ThenWaitUntil(MenuOpen, "the title popup again");
    // Index 3 is "Neuen Titel hinzufügen...". In this test the title dialog that opens is
    // cancelled, and the link below still names Spende.
    d.Then([&] { OpenMenu::Click(0, 3); });
    d.ThenWaitUntil([] { return !MenuOpen(); }, "the popup to close");
    d.ThenWaitUntilIdle();
    d.Then([&] { EXPECT_STREQ(TextOf(d, IDC_TOLVANE_TITLE).GetString(), "<h1><link>Spende</link>"); });
    ThenRetype(d, IDC_TOLVANE_GROSS, "5");
    d.Then([&] { d.Click(d.FindControl(IDOK)); });
    CTolvane r;
    EXPECT_TRUE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    EXPECT_STREQ(r.GetTitle().GetString(), "Spende");
    // After OK the chosen title's id is also found in the settings under kTitleId.
    EXPECT_EQ(Settings().GetLong(CStammdaten::kTitleId, 0), donation);
}

// After printing a new receipt, Cancel asks whether to store it. Yes stores it
// only when it passes OK's checks; a failed check keeps the dialog open.
TEST_F(TolvaneDlgTest, CancelAfterPrintingAsksToStore)
{
    struct Case {
        const char* name;
        const char* grossAfterPrint; // null: as printed
        int answer;
        bool stored;
        const char* secondMessage; // after the question; null for none
        bool staysOpen;
    } cases[] = {
        {"YesStores", nullptr, IDYES, true, nullptr, false},
        {"NoDiscards", nullptr, IDNO, false, nullptr, false},
        {"CancelStays", nullptr, IDCANCEL, false, nullptr, true},
        {"YesWithAClearedGrossStays", "0", IDYES, false, "Gesamtbetrag fehlt", true},
    };
    // The print goes to this file instead of a printer, so a file that appears shows the print is
    // done.
    const std::string pdf = m_dir + "/printed.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed at the start of each case, so the wait for the file cannot be met by the
        // previous case's print.
        std::filesystem::remove(pdf);
        Platform::SetPrintToFileForTests(CString(pdf.c_str()));
        int printDialogs = 0;
        // Answers the print dialog with OK and counts how often it was asked. Exactly one dialog
        // per print is expected.
        Platform::SetPrintDialogHook([&](PRINTDLG&, DEVMODE&) {
            ++printDialogs;
            return static_cast<INT_PTR>(IDOK);
        });
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        ThenRetype(d, IDC_TOLVANE_PAYER, "Herr Beispiel");
        ThenRetype(d, IDC_TOLVANE_GROSS, "119");
        d.Then([&] { d.Click(d.FindControl(IDC_TOLVANE_PRINT)); });
        d.ThenWaitUntil([&] { return std::filesystem::exists(pdf); }, "the printed file");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(printDialogs, 1);
            EXPECT_TRUE(d.MessageBoxes().empty());
        });
        // In the failing case the gross is set to 0 after printing, so Yes to the question has to
        // go through OK's checks and is refused.
        if (c.grossAfterPrint)
            ThenRetype(d, IDC_TOLVANE_GROSS, c.grossAfterPrint);
        d.Then([&] {
            d.AnswerNextMessageBox(c.answer);
            d.Click(d.FindControl(IDCANCEL));
        });
        d.ThenWaitUntil([&] { return !d.MessageBoxes().empty(); }, "the question");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_NE(Message(d, 0).find("Wollen Sie die Tolvane speichern?"), std::string::npos) << Message(d, 0);
            EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
            // The question is always first. "Gesamtbetrag fehlt" follows only when the checks
            // refuse the Yes.
            EXPECT_EQ(d.MessageBoxes().size(), c.secondMessage ? 2u : 1u);
            if (c.secondMessage) {
                EXPECT_NE(Message(d, 1).find(c.secondMessage), std::string::npos) << Message(d, 1);
            }
            EXPECT_EQ(EditorOpen(d), c.staysOpen);
            // A dialog that stayed open is left with Escape. No is queued for the question that
            // Escape asks again, because the receipt was printed.
            if (EditorOpen(d)) {
                // Leaves for good.
                d.AnswerNextMessageBox(IDNO);
                d.Key(nullptr, VK_ESCAPE);
            }
        });
        CTolvane r;
        EXPECT_EQ(r.Edit(nullptr, TRUE) != FALSE, c.stored);
        EXPECT_TRUE(d.RunScript());
        if (c.stored) {
            // 119 entered, stored as 11900 cents, with the payer typed before printing.
            EXPECT_EQ(r.m_gross, 11900);
            EXPECT_STREQ(r.GetPayer().GetString(), "Herr Beispiel");
        }
        Platform::SetPrintDialogHook(nullptr);
        Platform::ClearPrintToFileForTests();
    }
}

// Printing checks as OK does: without a gross amount nothing is printed.
TEST_F(TolvaneDlgTest, PrintingWithoutAGrossAmountIsRefused)
{
    // Counts print dialogs. The expected 0 shows that the refusal comes before the print dialog is
    // asked for.
    int printDialogs = 0;
    Platform::SetPrintDialogHook([&](PRINTDLG&, DEVMODE&) {
        ++printDialogs;
        return static_cast<INT_PTR>(IDOK);
    });
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.Then([&] { d.Click(d.FindControl(IDC_TOLVANE_PRINT)); });
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the message");
    d.Then([&] {
        EXPECT_NE(Message(d, 0).find("Gesamtbetrag fehlt"), std::string::npos);
        // Never printed: Cancel does not ask.
        d.Click(d.FindControl(IDCANCEL));
    });
    CTolvane r;
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    // One box only: Cancel asked nothing, since nothing was printed.
    EXPECT_EQ(printDialogs, 0);
    EXPECT_EQ(d.MessageBoxes().size(), 1u);
}

// A print the printer refuses is told and does not count as printed: Cancel
// then leaves without asking to store.
TEST_F(TolvaneDlgTest, APrintThatFailsIsToldAndNotTakenForPrinted)
{
    // The target lies in a subfolder the test never creates, so writing the print file fails.
    const std::string pdf = m_dir + "/fehlt/printed.pdf";
    Platform::SetPrintToFileForTests(CString(pdf.c_str()));
    Platform::SetPrintDialogHook([&](PRINTDLG&, DEVMODE&) { return static_cast<INT_PTR>(IDOK); });
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    ThenRetype(d, IDC_TOLVANE_PAYER, "Herr Beispiel");
    ThenRetype(d, IDC_TOLVANE_GROSS, "119");
    d.Then([&] { d.Click(d.FindControl(IDC_TOLVANE_PRINT)); });
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the message");
    d.Then([&] {
        EXPECT_NE(Message(d, 0).find("Druckfehler"), std::string::npos) << Message(d, 0);
        EXPECT_NE(Message(d, 0).find("Es wurde nichts gedruckt."), std::string::npos) << Message(d, 0);
        EXPECT_TRUE(EditorOpen(d));
        d.Click(d.FindControl(IDCANCEL));
    });
    CTolvane r;
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(d.MessageBoxes().size(), 1u);
    // No file was written, and Cancel did not ask to store, so the failed print is not taken for a
    // print.
    EXPECT_FALSE(std::filesystem::exists(pdf));
    Platform::SetPrintDialogHook(nullptr);
    Platform::ClearPrintToFileForTests();
}

// Keys typed into Qt's print dialog opened by "Drucken" are the print dialog's:
// Escape closes it alone, the editor stays open and hears nothing of them later
// (a printed receipt is not asked about, let alone stored).
TEST_F(TolvaneDlgTest, KeysTypedIntoThePrintDialogStayThere)
{
    struct Case {
        const char* name;
        bool printedBefore;
    } cases[] = {
        {"NeverPrinted", false},
        {"PrintedBefore", true},
    };
    const std::string pdf = m_dir + "/printed.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(pdf);
        Platform::SetPrintToFileForTests(CString(pdf.c_str()));
        // Shows the print dialog off screen. The earlier setting is returned and restored at the
        // end of each case.
        const bool wasShown = Platform::ShowPrintDialogOffscreen(true);
        // Nobody else closes a print dialog left open by a failure.
        const Platform::RepeatingStep unstick = Platform::RepeatOnUiThread([] { return false; }, 15000);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        ThenRetype(d, IDC_TOLVANE_GROSS, "44");
        // In this case the receipt is printed once through the hook first. The hook is then
        // removed, so the next print opens the real print dialog.
        if (c.printedBefore) {
            d.Then([&] {
                Platform::SetPrintDialogHook([](PRINTDLG&, DEVMODE&) { return static_cast<INT_PTR>(IDOK); });
                d.Click(d.FindControl(IDC_TOLVANE_PRINT));
            });
            d.ThenWaitUntil([&] { return std::filesystem::exists(pdf); }, "the printed file");
            d.ThenWaitUntilIdle();
            d.Then([] { Platform::SetPrintDialogHook(nullptr); });
        }
        d.Then([&] { d.Click(d.FindControl(IDC_TOLVANE_PRINT)); });
        d.ThenWaitUntil([] { return Platform::IsPrintDialogOpen(); }, "the print dialog");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // "7j" and Escape are sent to the print dialog, which is in front. The editor must
            // neither take the text into a field nor treat Escape as its own Cancel.
            EXPECT_TRUE(d.Type(nullptr, "7j"));
            EXPECT_TRUE(d.Key(nullptr, VK_ESCAPE));
        });
        d.ThenWaitUntil([] { return !Platform::IsPrintDialogOpen(); }, "Escape closed the print dialog");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_TRUE(EditorOpen(d));
            EXPECT_TRUE(d.MessageBoxes().empty()) << Message(d, 0);
            // The gross still reads "44,00 EUR", so the typed "7j" did not reach the gross field.
            EXPECT_EQ(TextOf(d, IDC_TOLVANE_GROSS), "44,00 EUR");
            // Leaves for good.
            d.AnswerNextMessageBox(IDNO);
            d.Key(nullptr, VK_ESCAPE);
        });
        CTolvane r;
        EXPECT_FALSE(r.Edit(nullptr, TRUE));
        EXPECT_TRUE(d.RunScript());
        // Only after an earlier print does the final Escape ask to store (answered No). Without a
        // print it asks nothing.
        EXPECT_EQ(d.MessageBoxes().size(), c.printedBefore ? 1u : 0u);
        CTolvane stored;
        // Any record found by the scan means that a receipt was stored, which this test must never
        // do.
        if (stored.Next()) {
            ADD_FAILURE() << "a receipt was stored";
            stored.EndScan();
            (void)stored.Next();
        }
        Platform::ShowPrintDialogOffscreen(wasShown);
        Platform::SetPrintDialogHook(nullptr);
        Platform::ClearPrintToFileForTests();
    }
}

// What OK of a receipt leaves for the next one.
TEST_F(TolvaneDlgTest, OkStoresTheNextDefaults)
{
    struct Case {
        const char* name;
        bool stored; // a stored receipt is edited
        int autoDefaults;
        bool written;
    } cases[] = {
        {"NewWithAuto", false, 1, true},
        {"NewWithoutAuto", false, 0, false},
        {"StoredWithAuto", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record store and the settings file, so each case starts with no number,
        // place, purpose, stamp or title written.
        g_VarBase.RemoveFile();
        std::filesystem::remove(m_dir + "/daten/data.ini");
        Settings().WriteInt(CStammdaten::kAuto, c.autoDefaults);
        // Rewritten after data.ini was removed. The case without written defaults therefore still
        // reads 1900 and not the 700 typed.
        Settings().WriteInt(CStammdaten::kVatRate, 1900);
        const int stamp = StoreStamp("Firma");
        const int title = StoreTitle("Quittung");
        CTolvane r;
        // An inserted record already has an id. Its OK must not leave defaults for the next
        // receipt, even with kAuto 1.
        if (c.stored) {
            r.m_number = 40;
            r.m_gross = 100;
            ASSERT_TRUE(r.Insert());
        }
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.ThenWaitUntilIdle();
        // Number 41 typed. When defaults are written, the next number left is 42.
        ThenRetype(d, IDC_TOLVANE_NUMBER, "41");
        ThenRetype(d, IDC_TOLVANE_VAT_RATE, "7");
        ThenRetype(d, IDC_TOLVANE_GROSS, "10,70");
        ThenRetype(d, IDC_TOLVANE_PLACE, "Bern");
        ThenRetype(d, IDC_TOLVANE_PURPOSE, "Miete");
        d.ThenWaitUntilIdle();
        d.Then([&] { ClickLink(d, IDC_TOLVANE_STAMP); });
        d.ThenWaitUntil(MenuOpen, "the stamp popup");
        // Index 1 is Firma, the only stamp, after "no stamp" at index 0.
        d.Then([&] { OpenMenu::Click(0, 1); });
        d.ThenWaitUntil([] { return !MenuOpen(); }, "the stamp popup to close");
        d.ThenWaitUntilIdle();
        d.Then([&] { ClickLink(d, IDC_TOLVANE_TITLE); });
        d.ThenWaitUntil(MenuOpen, "the title popup");
        // Index 0 is Quittung, the only title stored in this case.
        d.Then([&] { OpenMenu::Click(0, 0); });
        d.ThenWaitUntil([] { return !MenuOpen(); }, "the title popup to close");
        d.ThenWaitUntilIdle();
        d.Then([&] { d.Click(d.FindControl(IDOK)); });
        EXPECT_TRUE(r.Edit(nullptr, TRUE));
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(r.m_number, 41);
        EXPECT_EQ(r.m_vatRate, 700);
        EXPECT_EQ(r.m_gross, 1070);
        EXPECT_EQ(r.GetStampId(), stamp);
        EXPECT_STREQ(r.GetTitle().GetString(), "Quittung");
        CStammdaten now;
        // Each default is written only in the new-receipt case with kAuto 1. Otherwise the emptied
        // settings keep their defaults: 0, "" and 1900.
        EXPECT_EQ(now.GetInt(CStammdaten::kNumber, 0), c.written ? 42 : 0);
        EXPECT_STREQ(now.GetString(CStammdaten::kPlace, "").GetString(), c.written ? "Bern" : "");
        EXPECT_EQ(now.GetInt(CStammdaten::kVatRate, 0), c.written ? 700 : 1900);
        EXPECT_STREQ(now.GetString(CStammdaten::kPurpose, "").GetString(), c.written ? "Miete" : "");
        EXPECT_EQ(now.GetLong(CStammdaten::kStampId, 0), c.written ? stamp : 0);
        EXPECT_EQ(now.GetLong(CStammdaten::kTitleId, 0), c.written ? title : 0);
    }
}

// Characters that 1252 lacks, typed, committed by an input method or pasted,
// show at once as the '?' the receipt stores: what the user sees is what is kept.
TEST_F(TolvaneDlgTest, TextThatTheRecordCannotHoldShowsAsItIsStored)
{
    // What the fields show, written in UTF-8. Each character the record's code page lacks appears
    // as '?'.
    const std::string shown = "Zweck \xC3\xA4 \xE2\x82\xAC ? ? ?? ?";
    // The same text as the record holds it, as single bytes of code page 1252.
    const CString stored = "Zweck \xE4 \x80 ? ? ?? ?";
    CTolvane r;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.ThenWaitUntilIdle();
    ThenRetype(d, IDC_TOLVANE_GROSS, "10,00");
    d.Then([&] {
        CWnd* purpose = d.FindControl(IDC_TOLVANE_PURPOSE);
        d.Click(purpose);
        d.Key(purpose, 'A', Platform::kControl);
        // Typed as Unicode, committed as input-method text and pasted from the clipboard: three
        // ways of entering the same characters, each of which must be cut down the same way.
        EXPECT_TRUE(d.TypeUnicode(purpose, "Zweck \xC3\xA4 \xE2\x82\xAC \xCE\xA9 \xC5\x82 "));
        EXPECT_TRUE(d.CommitInput(purpose, "\xE6\x97\xA5\xE6\x9C\xAC"));
        EXPECT_TRUE(d.TypeUnicode(purpose, " \xF0\x9F\x98\x80"));
        // The payer comes from another program's clipboard.
        ASSERT_TRUE(GuiDriver::SetClipboardUnicode("Zweck \xC3\xA4 \xE2\x82\xAC \xCE\xA9 \xC5\x82 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"));
        CWnd* payer = d.FindControl(IDC_TOLVANE_PAYER);
        d.Click(payer);
        d.Key(payer, 'A', Platform::kControl);
        d.Key(payer, 'V', Platform::kControl);
    });
    d.ThenWaitUntil(
        [&] {
            // The shown text must already be cut down while the dialog is open, before OK, so what
            // is seen matches what will be kept.
            return GuiDriver::ShownText(d.FindControl(IDC_TOLVANE_PURPOSE)) == shown &&
                   GuiDriver::ShownText(d.FindControl(IDC_TOLVANE_PAYER)) == shown;
        },
        "the entered texts");
    d.Then([&] {
        // TextOf reads the fields in the code page, which must be byte for byte what the record
        // stores.
        EXPECT_EQ(TextOf(d, IDC_TOLVANE_PURPOSE), stored);
        EXPECT_EQ(TextOf(d, IDC_TOLVANE_PAYER), stored);
        d.Click(d.FindControl(IDOK));
    });
    EXPECT_TRUE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(r.GetPurpose(), stored);
    EXPECT_EQ(r.GetPayer(), stored);
    // Inserted and read back through a fresh CTolvane, which checks that the bytes survive the
    // record store and not only the fields in memory.
    ASSERT_TRUE(r.Insert());
    CTolvane kept;
    ASSERT_TRUE(kept.Next());
    EXPECT_EQ(kept.GetPurpose(), stored);
    EXPECT_EQ(kept.GetPayer(), stored);
}

// In net entry each amount stands on its own label's line of the form: the net
// edit where the net amount stood, the gross amount where the gross edit stood.
TEST_F(TolvaneDlgTest, NetEntryShowsEachAmountOnItsLabelsLine)
{
    const std::string path = GuiDriver::PictureFolder() + "/editor-net-entry.png";
    std::filesystem::remove(path);
    GuiDriver d(ReportToTest);
    // The lines are measured in gross entry before the switch. The net edit and the gross amount
    // are measured after it.
    CRect netLine, grossLine, vatLine, netEdit, grossText;
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.Then([&] {
        d.FindControl(IDC_TOLVANE_NET_TEXT)->GetWindowRect(&netLine);
        d.FindControl(IDC_TOLVANE_GROSS)->GetWindowRect(&grossLine);
        d.FindControl(IDC_TOLVANE_VAT_AMOUNT)->GetWindowRect(&vatLine);
        d.Click(d.FindControl(IDC_TOLVANE_NET_TEXT));
    });
    d.ThenWaitUntil([&] { return GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_NET)); }, "the net edit");
    ThenRetype(d, IDC_TOLVANE_NET, "100");
    d.Then([&] { d.Key(nullptr, VK_TAB); });
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_GROSS_TEXT) == "<r>119,00 EUR "; }, "the gross amount");
    d.Then([&] {
        d.FindControl(IDC_TOLVANE_NET)->GetWindowRect(&netEdit);
        d.FindControl(IDC_TOLVANE_GROSS_TEXT)->GetWindowRect(&grossText);
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path));
        d.Key(nullptr, VK_ESCAPE);
    });
    CTolvane r;
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    // The net line, the VAT line and the gross line must lie top to bottom. Otherwise comparing
    // the lines below says nothing.
    ASSERT_TRUE(netLine.bottom < vatLine.top && vatLine.bottom < grossLine.top)
        << netLine.top << " " << vatLine.top << " " << grossLine.top;
    // A control stands on a line when its vertical middle lies within the line's height and it
    // overlaps the line sideways. Example: a control from 100 to 120 has middle 110, which lies on
    // a line from 104 to 124.
    const auto onLine = [](const CRect& control, const CRect& line) {
        const int middle = (control.top + control.bottom) / 2;
        return middle >= line.top && middle <= line.bottom && control.left < line.right && control.right > line.left;
    };
    EXPECT_TRUE(onLine(netEdit, netLine)) << "net edit at " << netEdit.top << ", net line at " << netLine.top;
    EXPECT_TRUE(onLine(grossText, grossLine)) << "gross at " << grossText.top << ", gross line at " << grossLine.top;
    EXPECT_TRUE(std::filesystem::exists(path));
}

// Tab into the multi-line purpose selects the default purpose, so the typed
// purpose replaces it instead of being glued to it.
TEST_F(TolvaneDlgTest, TabIntoThePurposeReplacesTheDefaultPurpose)
{
    // The default purpose has two lines. Tab into the multi-line field must select all of it and
    // not place the caret after it.
    Settings().SetDefaultPurpose("Reparatur der\nMaschine");
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    ThenRetype(d, IDC_TOLVANE_PAYER, "Frau Muster");
    d.Then([&] { d.Key(nullptr, VK_TAB); });
    d.ThenWaitUntil([&] { return CWnd::GetFocus() == d.FindControl(IDC_TOLVANE_PURPOSE); }, "the focus in the purpose");
    d.Then([&] { d.Type(nullptr, "Neu"); });
    // Only "Neu" remains, so the whole default purpose was selected and replaced.
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_PURPOSE) == "Neu"; }, "the typed purpose alone");
    d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
    CTolvane r;
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
}

// After "Gesamtbetrag fehlt" (a real box, closed by Enter) the amount field has
// the focus with its text selected: "119" typed then is the amount, not
// "0,00 EUR119"; in net entry the net field the same.
TEST_F(TolvaneDlgTest, TypingAfterTheRefusedGrossReplacesTheAmount)
{
    struct Case {
        const char* name;
        int netEntry;
        int field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"GrossEntry", 0, IDC_TOLVANE_GROSS, "119", "119,00 EUR"},
        {"NetEntry", 1, IDC_TOLVANE_NET, "100", "100,00 EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().WriteInt(CStammdaten::kNetInput, c.netEntry);
        GuiDriver d(ReportToTest);
        // Real message boxes are shown instead of being only recorded, so focus and selection come
        // back as they do for a user.
        d.ShowMessageBoxes();
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.ThenWaitUntil([&] { return CWnd::GetFocus() == d.FindControl(c.field); }, "the focus in the amount");
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
        // The refusal box appears as its own dialog. Enter closes it, and the editor is in front
        // again.
        d.ThenWaitForDialog(IDD_MESSAGE_BOX);
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            CWnd* focus = CWnd::GetFocus();
            EXPECT_TRUE(focus && focus->GetDlgCtrlID() == c.field);
            d.Type(nullptr, c.typed);
            d.Key(nullptr, VK_TAB);
        });
        d.ThenWaitUntil([&] { return TextOf(d, c.field) == c.shown; }, "the typed amount alone");
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
        CTolvane r;
        EXPECT_TRUE(r.Edit(nullptr, TRUE));
        EXPECT_TRUE(d.RunScript());
        // Only the first Enter is refused. The typed amount, 119 gross or 100 net at 1900, stores
        // 11900 cents.
        ASSERT_EQ(d.MessageBoxes().size(), 1u);
        EXPECT_NE(Message(d, 0).find("Gesamtbetrag fehlt"), std::string::npos);
        EXPECT_EQ(r.m_gross, 11900);
    }
}

// A date the field cannot read (no such day or month, letters, a day beyond its
// month) is refused on OK and on leaving the field: the
// message names today as an example, the field keeps the focus with its text
// selected, nothing is stored and the editor stays open; the date typed next
// replaces the refused text. An emptied field stores a receipt without a date.
TEST_F(TolvaneDlgTest, ADateTheFieldCannotReadIsRefused)
{
    // Each case gives a typed date, the key that leaves it (0 clicks OK) and whether it is
    // refused. "29.02.2027" falls in no leap year, "31.04.2024" passes April's 30 days, and
    // "0.3.2024" has day 0. An empty or all-blank field is accepted as no date.
    struct Case {
        const char* typed;
        UINT key; // 0: a click on OK
        bool refused;
    } cases[] = {
        {"31.13.2026", VK_RETURN, true}, {"abc", VK_RETURN, true},  {"32.01.2026", VK_TAB, true},
        {"0.3.2024", VK_RETURN, true},   {"12345", VK_TAB, true},   {"2024-13-01", VK_RETURN, true},
        {"31.13.2026", VK_TAB, true},    {"abc", 0, true},          {"29.02.2027", VK_RETURN, true},
        {"31.04.2024", VK_TAB, true},    {"", VK_RETURN, false},    {"   ", VK_RETURN, false},
    };
    for (const Case& c : cases) {
        // The trace names the typed text and the way the field is left, so a failing case among
        // the twelve can be told apart.
        SCOPED_TRACE(std::string("\"") + c.typed + "\" " + (c.key == VK_TAB ? "Tab" : c.key == 0 ? "OK" : "Enter"));
        // Counts calls to the store step passed to Edit. A refused date must not reach it at all.
        int stores = 0;
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TOLVANE);
        ThenRetype(d, IDC_TOLVANE_GROSS, "119");
        ThenRetype(d, IDC_TOLVANE_DATE, c.typed);
        d.Then([&] {
            if (c.key == 0)
                d.Click(d.FindControl(IDOK));
            else
                d.Key(nullptr, c.key);
        });
        if (c.refused) {
            d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the date refused");
            d.ThenWaitUntilIdle();
            d.Then([&] {
                EXPECT_NE(Message(d, 0).find("Datum ung\xFCltig"), std::string::npos) << Message(d, 0);
                EXPECT_NE(Message(d, 0).find("05.03.2024"), std::string::npos) << Message(d, 0);
                EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
                EXPECT_TRUE(EditorOpen(d));
                EXPECT_EQ(stores, 0);
                CWnd* date = d.FindControl(IDC_TOLVANE_DATE);
                EXPECT_EQ(CWnd::GetFocus(), date);
                EXPECT_STREQ(TextOf(d, IDC_TOLVANE_DATE).GetString(), c.typed);
                // EM_GETSEL gives the selection's start in the low word and its end in the high
                // word. For "abc" they must be 0 and 3, so the whole refused text is selected.
                const LRESULT sel = date->SendMessage(EM_GETSEL);
                EXPECT_EQ(LOWORD(static_cast<WPARAM>(sel)), 0);
                EXPECT_EQ(HIWORD(static_cast<WPARAM>(sel)), static_cast<WORD>(std::strlen(c.typed)));
                // Typed over the selection, so the field holds only "1.3.2024" and not the refused
                // text with it.
                d.Type(nullptr, "1.3.2024");
            });
            d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_DATE) == "1.3.2024"; }, "the new date alone");
            d.Then([&] { d.Key(nullptr, VK_RETURN); });
        }
        CTolvane r;
        // The third argument replaces storing. It counts each call and inserts the record, so
        // exactly one store per case is checked.
        EXPECT_TRUE(r.Edit(nullptr, TRUE, [&](CTolvane& t) {
            ++stores;
            return t.Insert();
        }));
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(stores, 1);
        EXPECT_EQ(d.MessageBoxes().size(), c.refused ? 1u : 0u);
        // After a refusal the retyped 1 March 2024 is stored. An emptied field stores an empty
        // date.
        if (c.refused)
            EXPECT_EQ(r.GetDate(), CDateValue(1, 3, 2024));
        else
            EXPECT_TRUE(r.GetDate().IsEmpty());
        EXPECT_EQ(r.m_gross, 11900);
    }
}

// The refusal in the program's own box (closed by Enter), with a picture of it:
// back in the editor the refused date is selected, and what is typed replaces it.
TEST_F(TolvaneDlgTest, TypingAfterTheRefusedDateReplacesIt)
{
    // The picture of the refusal box is saved for a person to look at. Removing it first makes the
    // final exists check prove that this run wrote it.
    const std::string path = GuiDriver::PictureFolder() + "/editor-date-refused.png";
    std::filesystem::remove(path);
    GuiDriver d(ReportToTest);
    d.ShowMessageBoxes();
    d.ThenWaitForDialog(IDD_TOLVANE);
    ThenRetype(d, IDC_TOLVANE_GROSS, "119");
    ThenRetype(d, IDC_TOLVANE_DATE, "31.13.2024");
    d.Then([&] { d.Key(nullptr, VK_RETURN); });
    d.ThenWaitForDialog(IDD_MESSAGE_BOX);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path));
        d.Key(nullptr, VK_RETURN);
    });
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(CWnd::GetFocus(), d.FindControl(IDC_TOLVANE_DATE));
        d.Type(nullptr, "4.3.2024");
    });
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_DATE) == "4.3.2024"; }, "the typed date alone");
    d.Then([&] { d.Key(nullptr, VK_RETURN); });
    CTolvane r;
    EXPECT_TRUE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    ASSERT_EQ(d.MessageBoxes().size(), 1u);
    EXPECT_NE(Message(d, 0).find("Datum ung\xFCltig"), std::string::npos) << Message(d, 0);
    EXPECT_EQ(r.GetDate(), CDateValue(4, 3, 2024));
    EXPECT_TRUE(std::filesystem::exists(path));
}

// A picture of a receipt being entered, for a person to look at.
TEST_F(TolvaneDlgTest, Screenshot)
{
    // Fills the settings, stamp and fields with sample values so the picture shows every part of
    // the form in use.
    Settings().WriteInt(CStammdaten::kPrintCents, 1);
    Settings().WriteString(CStammdaten::kPlace, "Bern");
    Settings().SetDefaultPurpose("Miete M\xE4rz\nNebenkosten");
    const int stamp = StoreStamp("Muster AG");
    Settings().WriteLong(CStammdaten::kStampId, stamp);
    const std::string path = GuiDriver::PictureFolder() + "/editor-entering.png";
    std::filesystem::remove(path);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    ThenRetype(d, IDC_TOLVANE_PAYER, "Frau Erika Muster");
    ThenRetype(d, IDC_TOLVANE_NOTES, "Konto 3000");
    ThenRetype(d, IDC_TOLVANE_GROSS, "1234,56");
    d.Then([&] { d.Key(nullptr, VK_TAB); });
    d.ThenWaitUntilIdle();
    d.Then([&] {
        // Taken after Tab, once the dialog is idle, so the picture shows the formatted gross and
        // the derived amounts.
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path));
        d.Key(nullptr, VK_ESCAPE);
    });
    CTolvane r;
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The cent word above the cents field stays right of the box's line, however
// long the word of the language ("centimes", "céntimos") or of the user is.
TEST_F(TolvaneDlgTest, TheCentWordStaysInItsBox)
{
    // Short and long words, one with a character outside ASCII, and one of two words. Each must be
    // drawn right of the line and must not cross it.
    for (const char* word : {"Cent", "centimes", "c\xE9ntimos", "Hundertstel Euro"}) {
        SCOPED_TRACE(word);
        Settings().WriteInt(CStammdaten::kPrintCents, 1);
        Settings().WriteString(CStammdaten::kCentWord, word);
        GuiDriver d(ReportToTest);
        int lineX = -1, outside = -1, inside = -1;
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            CWnd* dlg = d.ModalDialog();
            CRect cents;
            d.FindControl(IDC_TOLVANE_CENTS)->GetWindowRect(&cents);
            dlg->ScreenToClient(&cents);
            int w = 0, h = 0;
            // One colour per client pixel, row by row. at(x, y) reads the pixel at index y * w +
            // x.
            std::vector<COLORREF> form = Platform::GrabClientPixels(dlg, w, h);
            ASSERT_EQ(static_cast<int>(form.size()), w * h);
            const auto at = [&](int x, int y) { return form[static_cast<size_t>(y * w + x)]; };
            // The box's line: the column left of the field's text that is
            // line-coloured down the field's middle rows; the word's band runs
            // from the line's top down to the field.
            const int middle = cents.CenterPoint().y;
            // Searches leftwards from 6 pixels inside the field to at most 30 pixels left of it
            // for the first column with the line colour at the middle row and 2 rows above and
            // below.
            for (int x = cents.left + 6; x > cents.left - 30 && x > 0 && lineX < 0; --x)
                if (at(x, middle) == 0xADADAD && at(x, middle - 2) == 0xADADAD && at(x, middle + 2) == 0xADADAD)
                    lineX = x;
            if (lineX < 0) {
                ADD_FAILURE() << "no line left of the cents field";
                d.Key(nullptr, VK_ESCAPE);
                return;
            }
            // Climbs the found column while it keeps the line colour, to find where the line
            // starts.
            int top = middle;
            while (top > 0 && at(lineX, top - 1) == 0xADADAD)
                --top;
            const int bottom = cents.top;
            // Counts neutral grey pixels (equal red, green and blue, below 230) that are not the
            // line colour, within the band from the line's top to the field's top. These are taken
            // as the word's pixels.
            const auto greyText = [&](int left, int right) {
                int n = 0;
                for (int x = std::max(left, 0); x < std::min(right, w); ++x)
                    for (int y = top; y < bottom; ++y) {
                        const COLORREF p = at(x, y);
                        n += GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p) && GetRValue(p) < 230 &&
                             p != 0xADADAD;
                    }
                return n;
            };
            // Left of the line, and the column that keeps the word off it.
            outside = greyText(lineX - 6, lineX) + greyText(lineX + 1, lineX + 2);
            // Grey from 2 columns right of the line to the field's right edge is the word itself,
            // which must be drawn there.
            inside = greyText(lineX + 2, static_cast<int>(cents.right));
            d.Key(nullptr, VK_ESCAPE);
        });
        CTolvane r;
        EXPECT_FALSE(r.Edit(nullptr, TRUE));
        EXPECT_TRUE(d.RunScript());
        // Any grey within 6 columns left of the line, or in the one column right after it, means
        // the word touches or crosses the line.
        EXPECT_EQ(outside, 0) << "the word runs into the line";
        EXPECT_GT(inside, 0) << "the word is drawn";
    }
}

// The rate field holds the widest rate the exchange takes, whole, and covers
// neither the drawn plus before it nor the drawn "MwSt." after it: opened on a
// stored rate of 1000 % as well as after the widest rate was typed.
TEST_F(TolvaneDlgTest, TheWidestVatRateFitsBetweenThePlusAndTheVatLabel)
{
    // 100000 is a stored rate of 1000,00 %. The typed cases reach the lowest and highest rate,
    // 2147483647 hundredths of a percent either way, which need the widest text.
    const struct {
        const char* name;
        int defaultRate;
        const char* typed; // null: the stored rate as the editor opens with it
        const char* shown;
    } cases[] = {
        {"opened on 1000 %", 100000, nullptr, "1000,00 %"},
        {"1000 typed", 1900, "1000", "1000,00 %"},
        {"the lowest rate typed", 1900, "-21474836,47", "-21474836,47 %"},
        {"the highest rate typed", 1900, "21474836,47", "21474836,47 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().WriteInt(CStammdaten::kVatRate, c.defaultRate);
        GuiDriver d(ReportToTest);
        CRect field;
        // Set inside the step and checked after RunScript. The -1 start values make a step that
        // never ran fail the checks.
        int textSpan = -1, textWidth = 0, coveredFormPixels = -1, plusPixels = 0, labelPixels = 0;
        d.ThenWaitForDialog(IDD_TOLVANE);
        if (c.typed != nullptr) {
            ThenRetype(d, IDC_TOLVANE_VAT_RATE, c.typed);
            d.Then([&] { d.Key(nullptr, VK_TAB); });
        }
        // Waits until the field shows the formatted rate, whether it was opened with it or typed
        // and left with Tab.
        d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_VAT_RATE) == c.shown; }, c.shown);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            CWnd* dlg = d.ModalDialog();
            CWnd* rate = d.FindControl(IDC_TOLVANE_VAT_RATE);
            rate->GetWindowRect(&field);
            dlg->ScreenToClient(&field);
            {
                // Measures the shown rate in the field's own font, to get the width the text
                // needs.
                CClientDC dc(rate);
                CFont* old = dc.SelectObject(rate->GetFont());
                textWidth = dc.GetTextExtent(c.shown).cx;
                dc.SelectObject(old);
            }
            // The case's index in cases, from &c - cases, numbers each picture.
            const std::string name = std::string("editor-vat-rate-") + std::to_string(&c - cases) + ".png";
            EXPECT_TRUE(GuiDriver::GrabWindow(dlg, GuiDriver::PictureFolder() + "/" + name));
            int w = 0, h = 0;
            std::vector<COLORREF> shown = Platform::GrabClientPixels(dlg, w, h);
            ASSERT_EQ(static_cast<int>(shown.size()), w * h);
            // The columns of the field's inside that hold dark text pixels.
            int first = -1, last = -1;
            // For each column inside the field, stops at the first dark pixel, with a sum of red,
            // green and blue below 300. first and last then bound the columns that hold text.
            for (int x = field.left + 1; x < field.right - 1; ++x)
                for (int y = field.top + 2; y < field.bottom - 2; ++y) {
                    const COLORREF p = shown[static_cast<size_t>(y * w + x)];
                    if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 300) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
                }
            // The width of the drawn text in pixels, or 0 when no dark pixel was found.
            textSpan = first < 0 ? 0 : last - first + 1;
            // Without the field: the form's grey text under it, before it and after it.
            rate->ShowWindow(SW_HIDE);
            // Grabbed with the field hidden, so grey found under the field's place is drawn form
            // text that the field would cover.
            std::vector<COLORREF> form = Platform::GrabClientPixels(dlg, w, h);
            rate->ShowWindow(SW_SHOW);
            auto grey = [&](int left, int right) {
                int n = 0;
                for (int x = std::max(left, 0); x < std::min(right, w); ++x)
                    for (int y = field.top; y < field.bottom; ++y) {
                        const COLORREF p = form[static_cast<size_t>(y * w + x)];
                        n += GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p) && GetRValue(p) < 230;
                    }
                return n;
            };
            // Grey under the field must be none. Grey within 12 pixels before it is taken as the
            // plus, and grey within 40 pixels after it as the "MwSt." label.
            coveredFormPixels = grey(field.left, field.right);
            plusPixels = grey(field.left - 12, field.left);
            labelPixels = grey(field.right, field.right + 40);
            d.Key(nullptr, VK_ESCAPE);
        });
        CTolvane r;
        EXPECT_FALSE(r.Edit(nullptr, TRUE));
        EXPECT_TRUE(d.RunScript());
        // Allows 3 pixels less than the measured width, so a rate that shows nearly whole passes
        // and one cut short fails.
        EXPECT_GE(textSpan, textWidth - 3) << "the rate shows " << textSpan << " of " << textWidth << " pixels";
        EXPECT_EQ(coveredFormPixels, 0) << "the field covers drawn text";
        EXPECT_GT(plusPixels, 0) << "the plus before the field";
        EXPECT_GT(labelPixels, 0) << "MwSt. after the field";
    }
}

} // namespace

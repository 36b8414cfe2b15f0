// The receipt preview as the list opens it: the stored receipt as it prints,
// edited from there and rewritten in the list, saved as PDF under its proposed
// name, mailed as PDF and printed.
#include "../pages/ListPageTestSupport.h"

#include "app/dialogs/PreviewDlg.h"
#include "app/editor/TolvaneDlg.h"
#include "common/SmallFileSystem.h"
#include "platform/gui/dialogs/CFileDialog.h"
#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/printing/Printing.h"
#include "platform/mail/MailRecorderSupport.h"
#include "ui/WindowDialogs.h"

#include <functional>
#include <optional>

using namespace listpagetest;
using Platform::GuiDriver;
namespace OpenMenu = Platform::OpenMenu;

namespace {

// Checks the preview dialog that the receipt list opens on a double click: its document, editing
// from it, saving and mailing it as PDF, printing, and how failed output is reported. SetUp stores
// two receipts before the page opens, so row 0 and row 1 show them in stored order. It also swaps
// the print dialog for a hook that only counts calls and confirms. The Then… helpers only queue
// steps, and nothing runs until RunScript, so lambdas capture locals that must stay alive until
// that call returns. TearDown restores the print hook, the print-to-file redirection and the file
// dialog presenter that tests replace.
class PreviewDlgTest : public ListPageTest {
protected:
    void SetUp() override
    {
        ListPageTest::SetUp();
        // The program's colours and flat controls.
        InitThemeColorsStyle2(0x3C3C3C, 0);
        InstallWindowDialogs();
        // The previous hook is kept so TearDown can put it back; the replacement shows nothing and
        // returns IDOK, so printing goes on unattended while printDialogs counts how often the
        // print dialog was asked for.
        m_oldPrintDialog = Platform::SetPrintDialogHook([this](PRINTDLG&, DEVMODE&) {
            ++printDialogs;
            return static_cast<INT_PTR>(IDOK);
        });
        // The receipt stored first appears in row 0; the tests below rely on this order when they
        // open rows 0 and 1.
        seventeen = Store(2, 3, 2024, 17, "Anna Albrecht", 11900, "Miete M\xE4rz");
        Store(3, 3, 2024, 18, "Bert Brandt", 5950, "Strom");
        // The page opens only after both receipts are stored, so its list shows both rows from the
        // start.
        OpenPage();
    }
    void TearDown() override
    {
        // Without this, a print-to-file target set by one test would catch the prints of later
        // tests.
        Platform::ClearPrintToFileForTests();
        Platform::SetPrintDialogHook(m_oldPrintDialog);
        // An empty presenter drops the lambdas that tests install, which capture locals of tests
        // that have already finished.
        CFileDialog::SetPresenter({});
        ListPageTest::TearDown();
    }
    // A double click on the row opens the preview.
    void ThenOpenPreview(int row)
    {
        // Column 2 holds the payer, as the edit test reads back with GetItemText(0, 2).
        driver.Then([this, row] { ASSERT_TRUE(driver.DoubleClick(list, CellPoint(row, 2))); });
        // The preview is modal, so later steps find its controls only once it is up and the driver
        // is idle.
        driver.ThenWaitForDialog(IDD_PREVIEW);
        driver.ThenWaitUntilIdle();
    }
    // The output button's menu, and one of its commands.
    void ThenChooseOutput(UINT command)
    {
        driver.Then([this] { ASSERT_TRUE(driver.Click(driver.FindControl(IDC_PREVIEW_OUTPUT))); });
        // The menu opens asynchronously; waiting for exactly one open level keeps the command from
        // being chosen before the output menu exists.
        driver.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the output menu");
        driver.Then([command] { EXPECT_TRUE(OpenMenu::ChooseCommand(command)); });
    }
    void ThenClose()
    {
        // Until the mail program or a print is done the preview takes no input.
        driver.ThenWaitUntil(
            [this] { return driver.ModalTemplate() == IDD_PREVIEW && GuiDriver::IsEnabled(driver.FindControl(IDCANCEL)); },
            "the preview again");
        // A click on Cancel while the preview is still disabled would be lost, which is why the
        // wait above also checks IsEnabled.
        driver.Then([this] { driver.Click(driver.FindControl(IDCANCEL)); });
        // A template of 0 means no modal dialog is open, so the next test or case starts from the
        // list page.
        driver.ThenWaitUntil([this] { return driver.ModalTemplate() == 0; }, "the preview to close");
    }
    // The texts of the preview's document.
    static std::vector<std::string> DocumentTexts(const CPrintDocument& doc)
    {
        std::vector<std::string> texts;
        // Elements that are null or have no text are skipped, so the result holds only the visible
        // strings, in document order.
        for (int i = 0; i < doc.GetElementCount(); ++i)
            if (CPrintElement* e = doc.GetElement(i); e != nullptr && !e->m_text.IsEmpty())
                texts.emplace_back(e->m_text.GetString());
        return texts;
    }
    static bool Contains(const std::vector<std::string>& texts, const std::string& text)
    {
        // Only an exact element match counts, so "17" must be a whole text element and not part of
        // a longer one.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Null when the modal dialog is not a preview; callers assert on this before use.
    CPreviewDlg* Preview() { return dynamic_cast<CPreviewDlg*>(driver.ModalDialog()); }

    int seventeen = 0;
    // Compared before and after a print to prove the print dialog was requested exactly once.
    int printDialogs = 0;

private:
    Platform::PrintDialogHook m_oldPrintDialog;
};

TEST_F(PreviewDlgTest, ThePreviewShowsTheFormOfTheReceiptAndItsPicture)
{
    const std::string picture = GuiDriver::PictureFolder() + "/receipt-preview.png";
    // Removed first, so the exists check at the end proves that this run grabbed the picture.
    std::filesystem::remove(picture);
    ThenOpenPreview(0);
    driver.Then([&] {
        CPreviewDlg* dlg = Preview();
        ASSERT_NE(dlg, nullptr);
        const CPrintDocument& doc = dlg->GetDocument();
        // Only the area of one form, its frame in the line colour.
        EXPECT_EQ(doc.m_extentRight, 1400);
        EXPECT_EQ(doc.m_extentBottom, 1050);
        EXPECT_EQ(doc.m_frameColor, COLORREF(0x747474));
        const std::vector<std::string> texts = DocumentTexts(doc);
        EXPECT_TRUE(Contains(texts, "Anna Albrecht"));
        EXPECT_TRUE(Contains(texts, "Miete M\xE4rz"));
        // The stored amount 11900 is shown as "119,00 EUR"; on failure, the full text list is
        // printed to show what the document holds.
        EXPECT_TRUE(Contains(texts, "119,00 EUR")) << ::testing::PrintToString(texts);
        EXPECT_TRUE(Contains(texts, "17"));
        // The form fills the preview, centred on the dialog's panel colour.
        CNewDCPreview& preview = dlg->GetPreview();
        EXPECT_EQ(preview.m_backgroundColor, dlg->m_panelColor);
        CRect client;
        preview.GetClientRect(&client);
        // A page rectangle equal to the client rectangle means the form fills the whole preview
        // control.
        EXPECT_EQ(preview.GetPageRect(), client);
        // The bar of the placeholder is hidden: the fitted form needs no scrolling.
        EXPECT_EQ(preview.GetStyle() & WS_VSCROLL, 0u);
        // The grab has to happen inside the step, while the dialog is still open.
        EXPECT_TRUE(GuiDriver::GrabWindow(dlg, picture));
    });
    ThenClose();
    ASSERT_TRUE(driver.RunScript());
    EXPECT_TRUE(std::filesystem::exists(picture));
    // Only viewing must leave the stored receipts and their order untouched.
    EXPECT_EQ(StoredPayers(), (std::vector<std::string>{"Anna Albrecht", "Bert Brandt"}));
}

// Edited in the real editor, the receipt is stored at once and its row follows;
// an edit that is cancelled changes neither the record nor the row.
TEST_F(PreviewDlgTest, AnEditInThePreviewIsStoredAndTheListRowFollows)
{
    // With the real editor installed, the edit button opens the IDD_TOLVANE dialog that is waited
    // for below.
    InstallReceiptEditor();
    // Expected footers: a cancelled edit keeps 119,00 + 59,50 = 178,50 EUR; a confirmed gross of
    // 200 gives 200,00 + 59,50 = 259,50 EUR.
    struct Case {
        const char* name;
        bool confirm;
        const char* payer;
        const char* footer; // the listed total
    } cases[] = {
        {"cancelled", false, "Anna Albrecht", "<h1>178,50 EUR"},
        {"confirmed", true, "Anna Zimmermann", "<h1>259,50 EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThenOpenPreview(0);
        driver.Then([&] { driver.Click(driver.FindControl(IDC_PREVIEW_EDIT)); });
        driver.ThenWaitForDialog(IDD_TOLVANE);
        driver.ThenWaitUntilIdle();
        if (c.confirm) {
            driver.Then([&] {
                CWnd* payer = driver.FindControl(IDC_TOLVANE_PAYER);
                driver.Click(payer);
                // Ctrl+A selects the existing text, so the typed text replaces it instead of being
                // appended.
                driver.Key(payer, 'A', Platform::kControl);
                driver.Type(payer, "Anna Zimmermann");
            });
            // Each typed value is awaited in the control before the next field is touched, so the
            // OK click never sees a half-typed form.
            driver.ThenWaitUntil([&] { return GuiDriver::Text(driver.FindControl(IDC_TOLVANE_PAYER)) == "Anna Zimmermann"; },
                                 "the typed payer");
            driver.Then([&] {
                CWnd* gross = driver.FindControl(IDC_TOLVANE_GROSS);
                driver.Click(gross);
                driver.Key(gross, 'A', Platform::kControl);
                driver.Type(gross, "200");
            });
            driver.ThenWaitUntil([&] { return GuiDriver::Text(driver.FindControl(IDC_TOLVANE_GROSS)) == "200"; },
                                 "the typed gross");
            driver.Then([&] { driver.Click(driver.FindControl(IDOK)); });
        } else {
            // Escape cancels the editor, and the record and row must stay as they were.
            driver.Then([&] { driver.Key(nullptr, VK_ESCAPE); });
        }
        driver.ThenWaitForDialog(IDD_PREVIEW);
        driver.ThenWaitUntilIdle();
        driver.Then([&] {
            CPreviewDlg* dlg = Preview();
            ASSERT_NE(dlg, nullptr);
            // m_changed is 1 after a confirmed edit and 0 after a cancelled one.
            EXPECT_EQ(dlg->m_changed, c.confirm ? 1 : 0);
            const std::vector<std::string> texts = DocumentTexts(dlg->GetDocument());
            EXPECT_TRUE(Contains(texts, c.payer));
        });
        ThenClose();
        ASSERT_TRUE(driver.RunScript());
        // The list must settle before its row text and footer are read.
        driver.WaitUntilIdle();
        EXPECT_EQ(StoredPayers(), (std::vector<std::string>{c.payer, "Bert Brandt"}));
        EXPECT_EQ(list->GetItemText(0, 2), CString(c.payer));
        EXPECT_STREQ(FooterText(4).GetString(), c.footer);
    }
}

TEST_F(PreviewDlgTest, SaveAsPdfProposesTheNameOfTheNumberAndWritesTheReceipt)
{
    // A receipt number of 0 counts as "no number"; stored third, the receipt lands in row 2, which
    // the second case opens and which is offered the fixed name.
    const int none = Store(4, 3, 2024, 0, "Clara Christ", 2380);
    // The list is refreshed so the new row appears without reopening the page.
    page->RefreshAfterSearch();
    struct Case {
        const char* name;
        int row;
        const char* offered;
    } cases[] = {
        {"number 17", 0, "Tolvane17.pdf"},
        {"no number", 2, "tolvane.pdf"},
    };
    ASSERT_NE(none, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString offered;
        const std::string pdf = Path(c.offered);
        // No real dialog is shown: the presenter records the proposed file name and answers with a
        // path in the test folder.
        CFileDialog::SetPresenter([&](const CFileDialog::Request& r, CString& path) {
            offered = r.fileName;
            path = pdf.c_str();
            return true;
        });
        ThenOpenPreview(c.row);
        ThenChooseOutput(ID_PREVIEW_SAVE_PDF);
        // Writing can finish after the menu command returns, so the step waits for a file with
        // exactly one page.
        driver.ThenWaitUntil([&] { return std::filesystem::exists(pdf) && PdfPages(pdf) == 1; }, "the PDF");
        ThenClose();
        ASSERT_TRUE(driver.RunScript());
        EXPECT_STREQ(offered.GetString(), c.offered);
        const std::string text = PdfText(pdf);
        // Exactly one occurrence proves the PDF holds only the opened receipt, printed once.
        EXPECT_EQ(Occurrences(text, c.row == 0 ? "Anna Albrecht" : "Clara Christ"), 1) << text;
        // qpdf's check confirms that the written PDF is structurally valid.
        EXPECT_NE(RunCommand("qpdf --check " + Quote(pdf) + " 2>&1").find("No syntax or stream encoding errors"),
                  std::string::npos);
    }
}

TEST_F(PreviewDlgTest, PdfMailHandsTheReceiptsPdfToTheMailProgram)
{
    // The stored text uses CRLF; the expected body below has plain LF, so line breaks are
    // converted before reaching the mail program.
    CStammdaten().SetMailText("Guten Tag\r\nanbei Ihre Tolvane.");
    const std::string pdf = DataPath("Tolvane17.pdf");
    std::vector<std::string> arguments;
    {
        MailRecorder mail;
        mail.Install();
        ThenOpenPreview(0);
        ThenChooseOutput(ID_PREVIEW_PDF_MAIL);
        driver.ThenWaitUntil([&] { return mail.Ran(); }, "the mail program");
        ThenClose();
        ASSERT_TRUE(driver.RunScript());
        arguments = mail.Arguments();
    }
    // The attachment is the canonical path of the data-folder file named after the receipt number.
    const std::vector<std::string> expected = {"--utf8", "--subject", "Ihre Tolvane", "--body",
                                               "Guten Tag\nanbei Ihre Tolvane.", "--attach",
                                               std::filesystem::canonical(pdf).string()};
    EXPECT_EQ(arguments, expected);
    ASSERT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(Occurrences(PdfText(pdf), "Anna Albrecht"), 1);
    EXPECT_EQ(Occurrences(PdfText(pdf), "Bert Brandt"), 0);
    // No message box means mailing reported neither success nor failure to the user.
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(PreviewDlgTest, PrintingPrintsTheReceiptWithItsCopyWhenTwoShareASheet)
{
    const std::string pdf = Path("printed.pdf");
    // Prints are redirected into a PDF file, so the printed page can be counted and read.
    Platform::SetPrintToFileForTests(CString(pdf.c_str()));
    for (int twoPerSheet : {0, 1}) {
        SCOPED_TRACE(twoPerSheet);
        // With two per sheet the opened receipt appears twice (receipt and copy) on one page;
        // otherwise it appears once. The page count is 1 either way.
        CStammdaten().WriteInt(CStammdaten::kTwoPerSheet, twoPerSheet);
        std::filesystem::remove(pdf);
        // The hook counts across cases, so each case compares against its own starting value.
        const int dialogs = printDialogs;
        ThenOpenPreview(1);
        ThenChooseOutput(ID_PREVIEW_PRINT);
        driver.ThenWaitUntil([&] { return std::filesystem::exists(pdf) && PdfPages(pdf) == 1; }, "the printed page");
        ThenClose();
        ASSERT_TRUE(driver.RunScript());
        EXPECT_EQ(printDialogs, dialogs + 1);
        const std::string text = PdfText(pdf);
        EXPECT_EQ(Occurrences(text, "Bert Brandt"), twoPerSheet ? 2 : 1) << text;
        // Only the opened row is printed, never its neighbour.
        EXPECT_EQ(Occurrences(text, "Anna Albrecht"), 0);
    }
}

// What fails from the preview is told once, in a warning, and nothing claims
// success; the preview stays open and the next output from it works.
TEST_F(PreviewDlgTest, AFailedOutputIsToldAndThePreviewStaysUsable)
{
    // A 1 MiB file system that can be filled or made read-only; the test is skipped where none can
    // be mounted.
    SmallFileSystem disk(Path("disk"), 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    // Written before each failing save; afterwards the file must still hold exactly these bytes.
    const std::string earlier = "%PDF-1.4 die Quittung von gestern\n%%EOF\n";
    const std::string savedPdf = disk.File("Tolvane17.pdf");
    const std::string mailPdf = DataPath("Tolvane17.pdf");
    const std::string printed = Path("printed.pdf");
    CFileDialog::SetPresenter([&](const CFileDialog::Request&, CString& path) {
        path = savedPdf.c_str();
        return true;
    });
    // Only while a mail case runs: it takes the other tools off PATH.
    std::optional<MailRecorder> mail;
    struct Case {
        const char* name;
        UINT command;
        std::function<void()> breakIt; // run before the command
        std::function<void()> mendIt;  // run after the message
        const char* told;              // in the message
        std::string unchanged;         // a file that keeps the earlier bytes; empty: none
    } cases[] = {
        {"a PDF on a full disk", ID_PREVIEW_SAVE_PDF,
         [&] { std::ofstream(savedPdf, std::ios::binary | std::ios::trunc) << earlier; disk.Fill(); },
         [&] { disk.Unfill(); }, "Dateifehler", savedPdf},
        {"a PDF in a read-only folder", ID_PREVIEW_SAVE_PDF,
         [&] { std::ofstream(savedPdf, std::ios::binary | std::ios::trunc) << earlier; ASSERT_TRUE(disk.SetReadOnly(true)); },
         [&] { ASSERT_TRUE(disk.SetReadOnly(false)); }, "Dateifehler", savedPdf},
        {"a mail whose PDF cannot be written", ID_PREVIEW_PDF_MAIL,
         [&] {
             // The recorder is installed first, so the failure comes from writing the PDF and not
             // from a missing mail program.
             mail->Install();
             std::filesystem::create_directories(mailPdf); // a folder in the file's place
         },
         [&] { std::filesystem::remove(mailPdf); }, "Dateifehler", ""},
        {"a mail the mail program refuses", ID_PREVIEW_PDF_MAIL, [&] { mail->Install(1); }, [] {}, "E-Mail", ""},
        {"a mail without a mail program", ID_PREVIEW_PDF_MAIL, [&] { mail->Uninstall(); }, [] {}, "E-Mail", ""},
        {"a print to a printer that is gone", ID_PREVIEW_PRINT,
         [&] {
             Platform::SetPrintToFileForTests(CString(printed.c_str()));
             Platform::SetPrintDialogHook([](PRINTDLG&, DEVMODE& devMode) {
                 // An unknown device name makes the print fail even though the dialog was
                 // confirmed.
                 devMode.dmDeviceName = "Verschwundener Drucker";
                 return static_cast<INT_PTR>(IDOK);
             });
         },
         [&] {
             // This restores a counting hook like SetUp's, so the retry prints normally.
             Platform::SetPrintDialogHook([this](PRINTDLG&, DEVMODE&) {
                 ++printDialogs;
                 return static_cast<INT_PTR>(IDOK);
             });
         },
         "Druckfehler", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(printed);
        // Each mail case gets a fresh recorder, reset at the end of the case, so the other cases
        // keep their tools on PATH.
        if (c.command == ID_PREVIEW_PDF_MAIL)
            mail.emplace();
        size_t boxes = 0;
        ThenOpenPreview(0);
        driver.Then([&] {
            // The count is taken right before the fault is set up, so only messages caused by this
            // case are counted.
            boxes = driver.MessageBoxes().size();
            c.breakIt();
        });
        ThenChooseOutput(c.command);
        driver.ThenWaitUntil([&] { return driver.MessageBoxes().size() > boxes; }, "the message");
        driver.ThenWaitUntilIdle();
        driver.Then([&] {
            c.mendIt();
            // Exactly one new box: the failure is reported once.
            ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
            const Platform::ShownMessageBox& box = driver.MessageBoxes().back();
            EXPECT_NE(box.text.Find(c.told), -1) << box.text;
            // The exclamation icon marks the message as a warning.
            EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION)) << box.text;
            EXPECT_EQ(driver.ModalTemplate(), static_cast<UINT>(IDD_PREVIEW));
            if (!c.unchanged.empty()) {
                EXPECT_EQ(ReadBytes(c.unchanged), earlier);
                // The failed save must leave no .part file beside the old one.
                EXPECT_FALSE(std::filesystem::exists(c.unchanged + ".part"));
            }
            // No failed output, a failed print included, may leave a printed file behind.
            EXPECT_FALSE(std::filesystem::exists(printed));
            // The new baseline makes the retry fail if it shows any message at all.
            boxes = driver.MessageBoxes().size();
            // The recorder is reinstalled after an uninstall or a refusing install, so the retry's
            // mail program runs normally.
            if (mail)
                mail->Install();
            // The redirection is set again, so a retried print lands in the file waited for below.
            Platform::SetPrintToFileForTests(CString(printed.c_str()));
        });
        // The preview still works: the same output again, now without a fault.
        ThenChooseOutput(c.command);
        // Each command is awaited by its own visible result: a printed page, a run of the mail
        // program, or a one-page PDF.
        if (c.command == ID_PREVIEW_PRINT)
            driver.ThenWaitUntil([&] { return std::filesystem::exists(printed) && PdfPages(printed) == 1; }, "the print");
        else if (c.command == ID_PREVIEW_PDF_MAIL)
            driver.ThenWaitUntil([&] { return mail->Ran(); }, "the mail program");
        else
            driver.ThenWaitUntil([&] { return PdfPages(savedPdf) == 1; }, "the PDF");
        ThenClose();
        ASSERT_TRUE(driver.RunScript());
        // No new box means the retry succeeded silently; on failure, the last box's text is shown.
        EXPECT_EQ(driver.MessageBoxes().size(), boxes) << driver.MessageBoxes().back().text;
        // Per-case cleanup, so the next case starts without redirection or a mail recorder.
        Platform::ClearPrintToFileForTests();
        mail.reset();
    }
}

} // namespace

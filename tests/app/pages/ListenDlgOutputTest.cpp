// What leaves the list: printed receipts (two to a sheet, or each with its copy),
// PDF files through the save dialog, PDF mail, the CSV export and the printed
// list, what the user is told when one of them fails, and a picture of the page.
#include "ListPageTestSupport.h"

#include "app/dialogs/LeerDruckenDlg.h"
#include "app/dialogs/PreviewDlg.h"

#include "common/SmallFileSystem.h"

#include <cstring>

#include "foundation/FileDialogs.h"
#include "platform/gui/dialogs/CFileDialog.h"
#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/printing/Printing.h"
#include "platform/mail/MailRecorderSupport.h"

using namespace listpagetest;
namespace OpenMenu = Platform::OpenMenu;

namespace {

// Every test here starts with three March receipts stored and the page open. Print dialogs are
// answered OK and counted, and saving goes through the window layer's file dialog.
class ListOutputTest : public ListPageTest {
protected:
    void SetUp() override
    {
        ListPageTest::SetUp();
        // Stands in for the print dialog: counts each call and answers OK without changing the
        // settings. The old hook is kept so TearDown can restore it.
        m_oldPrintDialog = Platform::SetPrintDialogHook([this](PRINTDLG&, DEVMODE&) {
            ++printDialogs;
            return static_cast<INT_PTR>(IDOK);
        });
        // Dates 2, 3 and 4 March and numbers 11, 12 and 13. Bert's purpose holds a line break and
        // his notes say "bar"; the CSV and list tests check how these come out.
        anna = Store(2, 3, 2024, 11, "Anna Albrecht", 11900, "Miete");
        bert = Store(3, 3, 2024, 12, "Bert Brandt", 5950, "Strom\r\nWasser", "bar");
        clara = Store(4, 3, 2024, 13, "Clara Christ", 2380, "Beratung");
        // The program's save dialog: the window layer's file dialog.
        m_oldSaveDialog = SetSaveFileDialogHook(
            [](const char* filter, const char* folder, const char* defExt, CString& name, CString& path) {
                // An empty default extension or name becomes null, so the dialog gets none rather
                // than an empty string.
                CFileDialog dialog(FALSE, defExt && *defExt ? defExt : nullptr, name.IsEmpty() ? nullptr : name.GetString(),
                                   OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
                if (folder && *folder)
                    dialog.m_ofn.lpstrInitialDir = folder;
                // Any answer other than OK reports FALSE and leaves name and path untouched.
                if (dialog.DoModal() != IDOK)
                    return FALSE;
                name = dialog.GetFileName();
                path = dialog.GetPathName();
                return TRUE;
            });
        // The receipts are stored before the page opens, so the first fill already lists them.
        OpenPage();
    }
    void TearDown() override
    {
        // Hooks and printing to file are reset before the base TearDown closes the page and
        // removes the folder.
        SetSaveFileDialogHook(m_oldSaveDialog);
        Platform::ClearPrintToFileForTests();
        Platform::SetPrintDialogHook(m_oldPrintDialog);
        // Clears any presenter a test left installed.
        CFileDialog::SetPresenter({});
        ListPageTest::TearDown();
    }
    // A command of the page's menus, as the output tile's menu gives it.
    void Command(UINT id)
    {
        // Posted rather than sent: the command runs later in the UI thread's message loop and
        // Command returns at once, so callers have to wait through the driver.
        frame->PostMessage(WM_COMMAND, id, 0);
    }
    // Runs the command and waits until the file exists.
    bool CommandWritesFile(UINT id, const std::string& path)
    {
        // Removing the file first keeps a file from an earlier step from satisfying the wait.
        // Requiring at least one page keeps a file that exists but is not yet readable from ending
        // the wait.
        std::filesystem::remove(path);
        Command(id);
        return driver.WaitUntil([&] { return std::filesystem::exists(path) && PdfPages(path) > 0; }, path);
    }

    // Record ids returned by Store.
    int anna = 0, bert = 0, clara = 0;
    // Raised only by the print dialog hook installed in SetUp.
    int printDialogs = 0;

private:
    Platform::PrintDialogHook m_oldPrintDialog;
    SaveFileDialogHook m_oldSaveDialog;
};

TEST_F(ListOutputTest, SeveralReceiptsPrintTwoToASheetOrEachWithItsCopy)
{
    const std::string pdf = Path("printed.pdf");
    // Printing goes into this PDF instead of to a printer, so the pages can be read back.
    Platform::SetPrintToFileForTests(CString(pdf.c_str()));
    struct Case {
        const char* name;
        int twoPerSheet;
        int answer; // to the with-copy question; 0 when none may come
        int pages;
        // One list per page. A name appears once for each time it must occur on that page.
        std::vector<std::vector<std::string>> payersByPage;
    } cases[] = {
        {"ZWEI off: two receipts share a sheet", 0, 0, 2,
         {{"Anna Albrecht", "Bert Brandt"}, {"Clara Christ"}}},
        {"ZWEI on, with copies", 1, IDYES, 3, {{"Anna Albrecht", "Anna Albrecht"}, {"Bert Brandt", "Bert Brandt"}, {"Clara Christ", "Clara Christ"}}},
        {"ZWEI on, answered No", 1, IDNO, 2, {{"Anna Albrecht", "Bert Brandt"}, {"Clara Christ"}}},
    };
    // All three rows are selected once, and every case prints the same selection.
    SelectRows({0, 1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStammdaten().WriteInt(CStammdaten::kTwoPerSheet, c.twoPerSheet);
        // Counting boxes beforehand lets the check see exactly one new box when a question is
        // expected and none otherwise.
        const size_t boxes = driver.MessageBoxes().size();
        if (c.answer != 0)
            driver.AnswerNextMessageBox(c.answer);
        ASSERT_TRUE(CommandWritesFile(ID_RECEIPT_PRINT, pdf));
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + (c.answer != 0 ? 1 : 0));
        if (c.answer != 0) {
            EXPECT_NE(driver.MessageBoxes().back().text.Find("mit Kopie drucken?"), -1);
            EXPECT_EQ(driver.MessageBoxes().back().flags, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
        }
        ASSERT_EQ(PdfPages(pdf), c.pages);
        // For the second case, page 1 expects Anna twice and Bert and Clara zero times.
        for (int p = 0; p < c.pages; ++p) {
            const std::string text = PdfText(pdf, p + 1);
            for (const char* payer : {"Anna Albrecht", "Bert Brandt", "Clara Christ"}) {
                int expected = 0;
                for (const std::string& onPage : c.payersByPage[static_cast<size_t>(p)])
                    expected += onPage == payer;
                EXPECT_EQ(Occurrences(text, payer), expected) << "page " << p + 1 << ": " << payer;
            }
        }
    }

    // Cancel in the question prints nothing.
    std::filesystem::remove(pdf);
    // Cancelling the question must stop before the print dialog, so the dialog count stays the
    // same and no file appears.
    driver.AnswerNextMessageBox(IDCANCEL);
    const int dialogs = printDialogs;
    Command(ID_RECEIPT_PRINT);
    // Waits on the answer of the last box, because the question shows up only once the posted
    // command runs.
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.MessageBoxes().back().answer == IDCANCEL; }, "the question"));
    driver.WaitUntilIdle();
    EXPECT_EQ(printDialogs, dialogs);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ListOutputTest, OneReceiptPrintsFromTheContextMenu)
{
    const std::string pdf = Path("one.pdf");
    Platform::SetPrintToFileForTests(CString(pdf.c_str()));
    // ZWEI is on here, so the single receipt is printed with its copy.
    CStammdaten().WriteInt(CStammdaten::kTwoPerSheet, 1);
    SelectRows({1});
    // Then only queues steps; RunScript performs them in order. The command is chosen while the
    // context menu is still open.
    driver.Then([&] { driver.RightClick(list, CellPoint(1, 2)); });
    driver.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the context menu");
    driver.Then([] { EXPECT_TRUE(OpenMenu::ChooseCommand(ID_RECEIPT_PRINT)); });
    driver.ThenWaitUntil([&] { return std::filesystem::exists(pdf) && PdfPages(pdf) == 1; }, "the printed page");
    ASSERT_TRUE(driver.RunScript());
    // One receipt never asks; with ZWEI its copy shares the sheet.
    EXPECT_TRUE(driver.MessageBoxes().empty());
    // Twice: the receipt and its copy share the single page.
    EXPECT_EQ(Occurrences(PdfText(pdf), "Bert Brandt"), 2);
    EXPECT_EQ(Occurrences(PdfText(pdf), "Anna Albrecht"), 0);
}

TEST_F(ListOutputTest, SaveAsPdfOffersTheReceiptsNameInTheSaveDialog)
{
    struct Case {
        const char* name;
        std::vector<int> rows;
        const char* offered;
    } cases[] = {
        {"one receipt by its number", {1}, "Tolvane12.pdf"},
        {"several receipts", {0, 2}, "tolvaneen.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString offered;
        // Returning false makes the dialog count as cancelled, so the test reads the offered name
        // and nothing is written.
        CFileDialog::SetPresenter([&](const CFileDialog::Request& r, CString&) {
            offered = r.fileName;
            return false;
        });
        SelectRows(c.rows);
        Command(ID_RECEIPT_PDF);
        // offered is declared inside the loop, so each case waits for a name of its own.
        ASSERT_TRUE(driver.WaitUntil([&] { return !offered.IsEmpty(); }, "the save dialog"));
        EXPECT_STREQ(offered.GetString(), c.offered);
    }
    CFileDialog::SetPresenter({});

    // The real dialog in the current folder, the name typed by the user.
    const std::string pdf = Path("Bert.pdf");
    SelectRows({1});
    {
        // Repeats on the UI thread until the file dialog is open and the typed name has been
        // accepted. It is held in its own block around the command and the wait.
        auto typing = Platform::RepeatOnUiThread([&] {
            return Platform::IsFileDialogOpen() && Platform::TypeIntoFileDialogAndAccept("Bert");
        });
        Command(ID_RECEIPT_PDF);
        ASSERT_TRUE(driver.WaitUntil([&] { return std::filesystem::exists(pdf) && PdfPages(pdf) == 1; }, "the PDF"));
    }
    const std::string text = PdfText(pdf);
    EXPECT_EQ(Occurrences(text, "Bert Brandt"), 1) << text;
    // Bert's gross of 5950 cents shown with a decimal comma.
    EXPECT_NE(text.find("59,50"), std::string::npos) << text;
    // qpdf's check output must report no syntax or stream errors, so the file is structurally
    // sound, not just present.
    EXPECT_NE(RunCommand("qpdf --check " + Quote(pdf) + " 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
}

TEST_F(ListOutputTest, PdfMailAttachesAllSelectedReceiptsNamedAfterTheFirst)
{
    // The mail text uses CR LF; the body expected below has LF only, so the line ends are
    // converted before the mail program gets them.
    CStammdaten().SetMailText("Guten Tag\r\nanbei die Tolvaneen.");
    SelectRows({1, 2});
    // Named after the first selected receipt, Bert's number 12, although it holds Clara's receipt
    // as well.
    const std::string pdf = DataPath("Tolvane12.pdf");
    std::vector<std::string> arguments;
    {
        // The recorder lives in its own block; the arguments are copied out before it goes.
        MailRecorder mail;
        mail.Install();
        Command(ID_RECEIPT_PDF_MAIL);
        ASSERT_TRUE(driver.WaitUntil([&] { return mail.Ran(); }, "the mail program"));
        arguments = mail.Arguments();
    }
    const std::vector<std::string> expected = {"--utf8", "--subject", "Ihre Tolvane", "--body",
                                               "Guten Tag\nanbei die Tolvaneen.", "--attach",
                                               std::filesystem::canonical(pdf).string()};
    EXPECT_EQ(arguments, expected);
    ASSERT_EQ(PdfPages(pdf), 1);
    const std::string text = PdfText(pdf);
    EXPECT_EQ(Occurrences(text, "Bert Brandt"), 1);
    EXPECT_EQ(Occurrences(text, "Clara Christ"), 1);
    // No message box means the mail went out without a complaint.
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(ListOutputTest, TheCsvExportWritesTheListAsShown)
{
    // With the number setting off and the page refreshed, the Nr. column stays empty in the
    // export.
    CStammdaten().WriteInt(CStammdaten::kUseNumber, 0);
    page->RefreshAfterSearch();
    const std::string csv = Path("liste.csv");
    CString offered;
    CFileDialog::SetPresenter([&](const CFileDialog::Request& r, CString&) {
        offered = r.fileName;
        return false;
    });
    Command(ID_LIST_EXPORT);
    ASSERT_TRUE(driver.WaitUntil([&] { return !offered.IsEmpty(); }, "the save dialog"));
    EXPECT_STREQ(offered.GetString(), "tolvane4.csv");
    CFileDialog::SetPresenter({});

    // The second run uses the real dialog. The typed name lands in the current folder, which SetUp
    // made the test folder.
    auto typing = Platform::RepeatOnUiThread(
        [&] { return Platform::IsFileDialogOpen() && Platform::TypeIntoFileDialogAndAccept("liste.csv"); });
    Command(ID_LIST_EXPORT);
    ASSERT_TRUE(driver.WaitUntil([&] { return std::filesystem::exists(csv) && !ReadBytes(csv).empty(); }, "the CSV"));
    driver.WaitUntilIdle();
    // Every field is quoted and separated by semicolons, with dates as day.month.year and CR LF
    // line ends. Bert's line break becomes a single space.
    EXPECT_EQ(ReadBytes(csv), "\"Datum\";\"Nr.\";\"Von\";\"F\xFCr\";\"Betrag\";\"Buchungsv.\"\r\n"
                              "\"02.03.2024\";\"\";\"Anna Albrecht\";\"Miete\";\"119,00 EUR\";\"\"\r\n"
                              "\"03.03.2024\";\"\";\"Bert Brandt\";\"Strom Wasser\";\"59,50 EUR\";\"bar\"\r\n"
                              "\"04.03.2024\";\"\";\"Clara Christ\";\"Beratung\";\"23,80 EUR\";\"\"\r\n");
}

TEST_F(ListOutputTest, TheListPrintsWithTheTitleAndThePeriod)
{
    const std::string pdf = Path("list.pdf");
    Platform::SetPrintToFileForTests(CString(pdf.c_str()));
    // Also requires the list print to pass through the print dialog hook exactly once.
    ASSERT_TRUE(CommandWritesFile(ID_LIST_PRINT, pdf));
    EXPECT_EQ(printDialogs, 1);
    ASSERT_EQ(PdfPages(pdf), 1);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Tolvaneen M\xC3\xA4rz 2024"), std::string::npos) << text;
    // Each text exactly once, so no row is printed twice. The purpose with a line break is printed
    // joined, as "Strom Wasser".
    for (const char* payer : {"Anna Albrecht", "Bert Brandt", "Clara Christ", "Strom Wasser", "119,00 EUR"})
        EXPECT_EQ(Occurrences(text, payer), 1) << payer << "\n" << text;
    EXPECT_NE(text.find("Datum"), std::string::npos);
}

// A double click opens the preview of the row's receipt; both blank form
// commands open the blank form. Closed unchanged, nothing is stored or asked.
TEST_F(ListOutputTest, PreviewAndBlankFormsOpenFromTheList)
{
    SelectRows({0});
    // The store's bytes before the dialogs open; the final comparison shows that closing them
    // unchanged writes nothing.
    const std::string before = ReadBytes(StorePath());
    // Queues the steps to wait for the dialog, let it settle, send Escape to whatever window has
    // the focus, and wait until no modal dialog is left.
    auto thenEscape = [&](UINT dialog, const char* what) {
        driver.ThenWaitForDialog(dialog);
        driver.ThenWaitUntilIdle();
        driver.Then([&] { driver.Key(nullptr, VK_ESCAPE); });
        driver.ThenWaitUntil([&] { return driver.ModalTemplate() == 0; }, what);
    };
    // The double click is queued too, so it runs in order with the waits that follow.
    driver.Then([&] { ASSERT_TRUE(driver.DoubleClick(list, CellPoint(0, 2))); });
    thenEscape(IDD_PREVIEW, "the preview to close");
    for (UINT command : {ID_BLANK_FORM, ID_BLANK_FORM_DEFAULTS}) {
        driver.Then([this, command] { Command(command); });
        thenEscape(IDD_BLANK_FORM, "the blank form to close");
    }
    ASSERT_TRUE(driver.RunScript());
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(printDialogs, 0);
    EXPECT_EQ(ReadBytes(StorePath()), before);
}

TEST_F(ListOutputTest, CommandsThatNeedARowAreOffWithoutSelection)
{
    // Sends an update-UI probe straight to the page, not through the frame. The result stays false
    // if the page never calls Enable.
    auto enabled = [&](UINT id) {
        bool on = false;
        struct Probe : CCmdUI {
            bool* on;
            void Enable(BOOL e) override { *on = e != FALSE; }
        } probe;
        probe.m_nID = id;
        probe.on = &on;
        page->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return on;
    };
    driver.WaitUntilIdle();
    for (UINT id : {ID_RECEIPT_EDIT, ID_RECEIPT_DELETE, ID_RECEIPT_COPY, ID_RECEIPT_PRINT, ID_RECEIPT_PDF,
                    ID_RECEIPT_PDF_MAIL, ID_RECEIPT_SHOW}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(enabled(id));
    }
    // The output menu is enabled even with nothing selected.
    EXPECT_TRUE(enabled(ID_OUTPUT_MENU));
    SelectRows({2});
    // With one row selected, only these three are required to be enabled.
    for (UINT id : {ID_RECEIPT_EDIT, ID_RECEIPT_DELETE, ID_RECEIPT_PDF_MAIL})
        EXPECT_TRUE(enabled(id)) << id;
}

// A message box of the page about a failed file, naming it and the reason.
::testing::AssertionResult IsFileError(const Platform::ShownMessageBox& box, const std::string& path, int reason)
{
    const CString& text = box.text;
    // The text must name the failure, the path, and the system's wording for the error number.
    if (text.Find("Dateifehler") < 0 || text.Find(path.c_str()) < 0 || text.Find(std::strerror(reason)) < 0)
        return ::testing::AssertionFailure() << "not the file error for " << path << ": " << text;
    // MB_ICONMASK isolates the icon bits from the other flags.
    if ((box.flags & MB_ICONMASK) != MB_ICONEXCLAMATION)
        return ::testing::AssertionFailure() << "flags " << box.flags;
    return ::testing::AssertionSuccess();
}

TEST_F(ListOutputTest, APdfThatCannotBeSavedKeepsTheEarlierFileAndSaysSo)
{
    // A 64 KiB file system for this test. Where none can be mounted, the test is skipped rather
    // than failed.
    SmallFileSystem disk(Path("disk"), 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const std::string pdf = disk.File("Tolvane12.pdf");
    const std::string earlier = "%PDF-1.4 die Quittung von gestern\n%%EOF\n";
    // Returning true with a path makes the save go ahead to that path without showing a dialog.
    CFileDialog::SetPresenter([&](const CFileDialog::Request&, CString& path) {
        path = pdf.c_str();
        return true;
    });
    struct Case {
        const char* name;
        bool readOnly;
        int reason;
    } cases[] = {
        {"a full disk", false, ENOSPC},
        {"a read-only folder", true, EROFS},
    };
    SelectRows({1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier file is rewritten for each case while the disk is still writable.
        std::ofstream(pdf, std::ios::binary | std::ios::trunc) << earlier;
        if (c.readOnly) {
            ASSERT_TRUE(disk.SetReadOnly(true));
        } else {
            disk.Fill();
        }
        const size_t boxes = driver.MessageBoxes().size();
        Command(ID_RECEIPT_PDF);
        // The result is kept and asserted only after the disk is made writable and unfilled again,
        // so a missing box still leaves the disk usable.
        const bool told = driver.WaitUntil([&] { return driver.MessageBoxes().size() == boxes + 1; }, "the message");
        driver.WaitUntilIdle();
        if (c.readOnly) {
            ASSERT_TRUE(disk.SetReadOnly(false));
        }
        disk.Unfill();
        ASSERT_TRUE(told);
        EXPECT_TRUE(IsFileError(driver.MessageBoxes().back(), pdf, c.reason));
        // The earlier file must survive the failed save unchanged, and no ".part" file may be left
        // beside it.
        EXPECT_EQ(ReadBytes(pdf), earlier);
        EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    }
}

TEST_F(ListOutputTest, PdfMailWhoseFileCannotBeSavedSaysSoAndSendsNothing)
{
    // The data folder moves onto a small disk with everything it holds, and the
    // disk is filled: the receipts can still be read, the PDF cannot be written.
    const std::string folder = DataPath("");
    // The folder's contents are read before the mount, because mounting over the folder hides
    // them. They are written onto the new disk afterwards.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path().string()));
    SmallFileSystem disk(folder, 256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    for (const auto& [name, bytes] : files)
        std::ofstream(disk.File(name), std::ios::binary) << bytes;
    const std::string pdf = DataPath("Tolvane12.pdf");
    const std::string earlier = "%PDF-1.4 die Quittung von gestern\n%%EOF\n";
    std::ofstream(pdf, std::ios::binary) << earlier;
    // Filled only after the receipts and the earlier PDF are on the disk, so reading still works
    // and writing fails.
    disk.Fill();

    SelectRows({1});
    MailRecorder mail;
    mail.Install();
    Command(ID_RECEIPT_PDF_MAIL);
    // Exactly one box: the file error and nothing about the mail.
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.MessageBoxes().size() == 1; }, "the message"));
    driver.WaitUntilIdle();
    EXPECT_TRUE(IsFileError(driver.MessageBoxes()[0], pdf, ENOSPC));
    // The mail program must not run when the attachment could not be saved.
    EXPECT_FALSE(mail.Ran());
    EXPECT_EQ(ReadBytes(pdf), earlier);
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    disk.Unfill();
}

TEST_F(ListOutputTest, APdfMailTheMailProgramDoesNotTakeIsTold)
{
    SelectRows({1});
    const std::string pdf = DataPath("Tolvane12.pdf");
    struct Case {
        const char* name;
        bool installed;
    } cases[] = {
        {"the mail program refuses", true},
        {"no mail program", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailRecorder mail;
        // With installed, the recorder stands for a mail program that refuses, per the case name;
        // without, no mail program is there.
        if (c.installed)
            mail.Install(1);
        const size_t boxes = driver.MessageBoxes().size();
        Command(ID_RECEIPT_PDF_MAIL);
        ASSERT_TRUE(driver.WaitUntil([&] { return driver.MessageBoxes().size() == boxes + 1; }, "the message"));
        driver.WaitUntilIdle();
        const Platform::ShownMessageBox& box = driver.MessageBoxes().back();
        EXPECT_NE(box.text.Find("E-Mail nicht"), -1) << box.text;
        // The message names the PDF that was meant to be sent.
        EXPECT_NE(box.text.Find(pdf.c_str()), -1) << box.text;
        EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        // A refusing mail program still runs; a missing one cannot.
        EXPECT_EQ(mail.Ran(), c.installed);
    }
}

TEST_F(ListOutputTest, PrintingWithoutAUsablePrinterSaysSo)
{
    struct Case {
        const char* name;
        const char* chosenPrinter; // in the print dialog
        std::string output;        // of the one printer there is
    } cases[] = {
        {"the chosen printer is gone", "Verschwundener Drucker", Path("printed.pdf")},
        {"the printer does not take the job", "", Path("fehlt/printed.pdf")},
    };
    SelectRows({1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::SetPrintToFileForTests(CString(c.output.c_str()));
        // Sets the device name the print dialog returns for this case; the previous hook is
        // restored after the case.
        const Platform::PrintDialogHook previous =
            Platform::SetPrintDialogHook([&](PRINTDLG&, DEVMODE& devMode) {
                devMode.dmDeviceName = c.chosenPrinter;
                return static_cast<INT_PTR>(IDOK);
            });
        // Both the receipt print and the list print must report the failure the same way.
        for (UINT command : {ID_RECEIPT_PRINT, ID_LIST_PRINT}) {
            SCOPED_TRACE(command);
            const size_t boxes = driver.MessageBoxes().size();
            Command(command);
            ASSERT_TRUE(driver.WaitUntil([&] { return driver.MessageBoxes().size() == boxes + 1; }, "the message"));
            const Platform::ShownMessageBox& box = driver.MessageBoxes().back();
            EXPECT_NE(box.text.Find("Druckfehler"), -1) << box.text;
            EXPECT_NE(box.text.Find("Es wurde nichts gedruckt."), -1) << box.text;
            EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
            // A failed print leaves no output file.
            EXPECT_FALSE(std::filesystem::exists(c.output));
        }
        Platform::SetPrintDialogHook(previous);
    }
    // Cancelled in the dialog is no failure.
    const size_t boxes = driver.MessageBoxes().size();
    // A cancelled print dialog must add no message box.
    const Platform::PrintDialogHook previous =
        Platform::SetPrintDialogHook([&](PRINTDLG&, DEVMODE&) { return static_cast<INT_PTR>(IDCANCEL); });
    Command(ID_LIST_PRINT);
    driver.WaitUntilIdle();
    Platform::SetPrintDialogHook(previous);
    EXPECT_EQ(driver.MessageBoxes().size(), boxes);
}

TEST_F(ListOutputTest, APictureOfAMonthWithOneReceiptSelected)
{
    // Together with the three from SetUp, this makes six receipts, which the footer count checks.
    Store(12, 3, 2024, 14, "Dora Dietrich", 47600, "Jahresbeitrag Verein", "\xDC" "berweisung");
    Store(19, 3, 2024, 15, "Emil Engel", 1250, "Getr\xE4nke");
    Store(27, 3, 2024, 16, "Frieda Fuchs", 89900, "Reparatur Heizung\r\nMaterial", "Konto 4711");
    // A main window of a usual size: every column fits.
    ClosePage();
    OpenPage(1240, 640);
    SelectRows({3});
    driver.WaitUntilIdle();
    const std::string path = Platform::GuiDriver::PictureFolder() + "/list-page.png";
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(frame.get(), path));
    // Column 2 of the footer shows the number of listed receipts.
    EXPECT_STREQ(FooterText(2).GetString(), "<h1>6 Tolvaneen");
}

} // namespace

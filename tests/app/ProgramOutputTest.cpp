// The receipt commands of the output tile's menu as a user reaches them in the
// program: rows chosen with the mouse, the command from the drop-down menu.
#include "ProgramTestSupport.h"

#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/printing/Printing.h"
#include "platform/mail/MailRecorderSupport.h"

using namespace programtest;
using Platform::GuiDriver;

class ProgramOutputTest : public ProgramTest {};

TEST_F(ProgramOutputTest, ThreeReceiptsPrintTwoToASheetFromTheOutputMenu)
{
    StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900},
                   {9, 6, 2026, 102, "Bernd Korn", 4280},
                   {14, 6, 2026, 103, "Max Muster", 25000}});
    const std::string pdf = m_home + "/printed.pdf";
    // The printer: a PDF file, and the print dialog confirmed as the user would.
    Platform::SetPrintToFileForTests(CString(pdf.c_str()));
    int printDialogs = 0;
    const Platform::PrintDialogHook previous = Platform::SetPrintDialogHook([&](PRINTDLG&, DEVMODE&) {
        ++printDialogs;
        return static_cast<INT_PTR>(IDOK);
    });
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        SelectRows(d, {0, 1, 2});
        ChooseFromOutputMenu(d, ID_RECEIPT_PRINT);
        d.ThenWaitUntil([&] { return std::filesystem::exists(pdf) && PdfPages(pdf) > 0; }, "the printed receipts");
        Exit(d);
    });
    Platform::ClearPrintToFileForTests();
    Platform::SetPrintDialogHook(previous);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(PdfPages(pdf), 2) << "two different receipts share a sheet";
    EXPECT_TRUE(m_boxes.empty()) << "without ZWEI nothing is asked";
}

TEST_F(ProgramOutputTest, TwoReceiptsGoToTheMailProgramAsOnePdf)
{
    StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900},
                   {9, 6, 2026, 102, "Bernd Korn", 4280},
                   {14, 6, 2026, 103, "Max Muster", 25000}});
    std::vector<std::string> args;
    {
        // Only the recording mail program is on the path while it is installed.
        MailRecorder mail;
        mail.Install();
        RunProgram([&](GuiDriver& d) {
            d.ThenWaitUntilIdle();
            SelectRows(d, {1, 2});
            ChooseFromOutputMenu(d, ID_RECEIPT_PDF_MAIL);
            d.ThenWaitUntil([&] { return mail.Ran(); }, "the mail program");
            Exit(d);
        });
        args = mail.Arguments();
    }
    ASSERT_FALSE(args.empty());
    // Named after the first chosen receipt, in the data folder.
    const std::string attached = args.back();
    EXPECT_EQ(std::filesystem::path(attached).filename(), "Tolvane102.pdf");
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::path(attached).parent_path()),
              std::filesystem::canonical(m_base + "/daten"));
    EXPECT_EQ(PdfPages(attached), 1);
    const std::string text = RunCommand("pdftotext '" + attached + "' - 2>/dev/null");
    EXPECT_NE(text.find("Bernd Korn"), std::string::npos);
    EXPECT_NE(text.find("Max Muster"), std::string::npos);
}

// The receipt commands of the output tile's menu as a user reaches them in the
// program: rows chosen with the mouse, the command from the drop-down menu.
#include "ProgramTestSupport.h"

#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/printing/Printing.h"
#include "platform/mail/MailRecorderSupport.h"

#include <cstdio>

using namespace programtest;
using Platform::GuiDriver;

namespace {

std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

int PdfPages(const std::string& pdf)
{
    const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

} // namespace

class ProgramOutputTest : public ProgramTest {
protected:
    static CPoint CellPoint(int row, int column)
    {
        CRect cell;
        static_cast<CListCtrl*>(List())->GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        return CPoint(cell.left + 12, cell.CenterPoint().y);
    }

    static void SelectRows(GuiDriver& d, std::vector<int> rows)
    {
        d.Then([&d, rows] {
            for (size_t i = 0; i < rows.size(); ++i)
                d.Click(List(), CellPoint(rows[i], 2), Platform::MouseButton::Left,
                        i == 0 ? Platform::kNoModifier : Platform::kControl);
        });
        d.ThenWaitUntil([rows] { return static_cast<CListCtrl*>(List())->GetSelectedCount() == rows.size(); },
                        "the rows selected");
    }

    static void ChooseFromOutputMenu(GuiDriver& d, UINT command)
    {
        d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_OUTPUT_MENU)); });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the output menu");
        d.Then([command] { EXPECT_TRUE(Platform::OpenMenu::ChooseCommand(command)); });
    }
};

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

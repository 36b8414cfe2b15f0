// The receipt list in the running program: receipts entered in the real editor,
// the footer, deleting, the search tile, and what the output menu writes through
// the save dialog and the printer. Everything goes through clicks and keys.
#include "ProgramTestSupport.h"

#include "app/editor/TolvaneDlg.h"
#include "app/pages/SuchenDlg.h"
#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/printing/Printing.h"
#include "ui/markup/HtmlTextCtrl.h"

#include <optional>

using namespace programtest;
using Platform::GuiDriver;

namespace {

// Fixture for the list tests: it confirms each print dialog by itself and counts how often one was
// shown, so a test can check that printing asked exactly once.
class ProgramListTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The print dialog confirmed as the user would.
        m_previousPrintDialog = Platform::SetPrintDialogHook([this](PRINTDLG&, DEVMODE&) {
            ++printDialogs;
            return static_cast<INT_PTR>(IDOK);
        });
    }
    void TearDown() override
    {
        // The print redirection and the hook are undone before the base fixture tears down, so a
        // later test neither prints into this test's file nor calls a hook of a fixture that is
        // gone.
        Platform::ClearPrintToFileForTests();
        Platform::SetPrintDialogHook(m_previousPrintDialog);
        ProgramTest::TearDown();
    }

    void StoreThree()
    {
        // Three receipts of one month numbered 101 to 103; the last field is the gross in
        // hundredths, so 11900, 4280 and 25000 show as 119,00, 42,80 and 250,00 EUR and sum to
        // 411,80.
        StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900},
                       {9, 6, 2026, 102, "B\xE4" "ckerei Korn", 4280},
                       {14, 6, 2026, 103, "Max Muster", 25000}});
    }

    // Reads the column's text row by row from the top, as the list shows it, so a comparison also
    // checks the order.
    static std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (int r = 0; r < GuiDriver::ListCount(List()); ++r)
            texts.emplace_back(GuiDriver::ListCell(List(), r, column).GetString());
        return texts;
    }
    // GetNextItem from -1 yields the first selected row and from each row the next one; -1 ends
    // the walk, so an empty selection gives an empty vector.
    static std::vector<int> SelectedRows()
    {
        auto* list = static_cast<CListCtrl*>(List());
        std::vector<int> rows;
        for (int r = list->GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list->GetNextItem(r, LVNI_SELECTED))
            rows.push_back(r);
        return rows;
    }
    // The text includes the title's markup, such as the h1 and link tags the comparisons expect.
    static CString TitleText(int id) { return GuiDriver::Text(ListPage()->GetTitle(id)); }

    // Opens the editor with the "Neu" tile and fills in the fields given; the
    // number and the date only when not null.
    static void EnterReceipt(GuiDriver& d, const char* gross, const char* payer, const char* number = nullptr,
                             const char* date = nullptr)
    {
        // The steps are queued on the driver; the fields are typed into only after the editor's
        // template is the modal one.
        d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_RECEIPT_NEW)); });
        d.ThenWaitForDialog(IDD_TOLVANE);
        TypeInto(d, IDC_TOLVANE_GROSS, gross);
        TypeInto(d, IDC_TOLVANE_PAYER, payer);
        if (number != nullptr)
            TypeInto(d, IDC_TOLVANE_NUMBER, number);
        if (date != nullptr)
            TypeInto(d, IDC_TOLVANE_DATE, date);
    }

    // Waits until the title has drawn exactly one link, since only then does its rectangle exist,
    // and clicks the middle of that rectangle.
    static void ClickLink(GuiDriver& d, int titleId)
    {
        d.ThenWaitUntil([titleId] { return ListPage()->GetTitle(titleId)->GetLinkAreas().GetSize() == 1; },
                        "the title's link drawn");
        d.Then([&d, titleId] {
            CHtmlTextCtrl* title = ListPage()->GetTitle(titleId);
            const RECT* r = title->GetLinkAreas().GetRect(0);
            d.Click(title, CPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2));
        });
    }

    // Answers the program's save dialog with a name typed into its name field;
    // the dialog opens in the current folder, which is the base folder.
    static void AnswerSaveDialogWith(std::optional<Platform::RepeatingStep>& typing, const std::string& name)
    {
        // The repeating step runs on the UI thread until the file dialog is open and the name has
        // been typed and accepted; the caller's optional keeps it alive, and emplace replaces a
        // step left from an earlier answer.
        typing.emplace(Platform::RepeatOnUiThread(
            [name] { return Platform::IsFileDialogOpen() && Platform::TypeIntoFileDialogAndAccept(name.c_str()); }));
    }

    // Raised by the print dialog hook each time a print dialog would open.
    int printDialogs = 0;

private:
    Platform::PrintDialogHook m_previousPrintDialog;
};

// Walks the store with CTolvane::Next in the order Next returns records, pairing each payer with
// its number.
std::vector<std::pair<std::string, int>> StoredNumbers()
{
    std::vector<std::pair<std::string, int>> stored;
    CTolvane r;
    while (r.Next())
        stored.emplace_back(r.GetPayer().GetString(), r.m_number);
    return stored;
}

TEST_F(ProgramListTest, ANumberAnotherReceiptHasIsReplacedByTheNextFreeOne)
{
    StoreThree();
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        // Number 102 already belongs to the second stored receipt, so saving must ask; with 101 to
        // 103 taken the editor offers 104.
        EnterReceipt(d, "119", "Max Muster", "102");
        // Cancel in the message keeps the editor open with the number it offers.
        d.Then([&] {
            // The answer is set before Return so the message box finds it when it opens.
            d.AnswerNextMessageBox(IDCANCEL);
            d.Key(nullptr, VK_RETURN);
        });
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the number refused");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // Cancel keeps the editor as the modal dialog, its number field now holding the
            // offered number.
            ASSERT_EQ(d.ModalTemplate(), IDD_TOLVANE);
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_NUMBER)), "104");
            const Platform::ShownMessageBox& box = d.MessageBoxes()[0];
            EXPECT_NE(box.text.Find("Nummer bereits vergeben"), -1) << box.text.GetString();
            EXPECT_NE(box.text.Find("Tolvane mit neuer Nummer speichern?"), -1) << box.text.GetString();
            EXPECT_EQ(box.flags, static_cast<UINT>(MB_OKCANCEL));
        });
        // The taken number once more; OK in the message stores the offered one.
        TypeInto(d, IDC_TOLVANE_NUMBER, "102");
        d.Then([&] {
            d.AnswerNextMessageBox(IDOK);
            d.Key(nullptr, VK_RETURN);
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the editor closed");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // Both the refused save and the accepted one showed a message.
            EXPECT_EQ(d.MessageBoxes().size(), 2u);
            // The new receipt comes last and carries 104, not the typed 102.
            EXPECT_EQ(Column(1), (std::vector<std::string>{"101", "102", "103", "104"}));
            EXPECT_EQ(GuiDriver::ListCell(List(), 3, 2), "Max Muster");
        });
        Exit(d);
    });
    // The program has ended; pointing the store at the file again lets the test read what was
    // written.
    g_VarBase.SetFileName(StorePath().c_str());
    EXPECT_EQ(StoredNumbers(), (std::vector<std::pair<std::string, int>>{
                                   {"Anna Schmidt", 101}, {"B\xE4" "ckerei Korn", 102}, {"Max Muster", 103},
                                   {"Max Muster", 104}}));
}

TEST_F(ProgramListTest, AReceiptDatedInAnotherMonthShowsThatMonth)
{
    // One receipt in the month shown at start and one in an earlier month, which the new receipt
    // joins.
    StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900}, {20, 3, 2026, 90, "Stadtwerke Nord", 5000}});
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        // The typed date lies in the earlier month; no number is given, so the editor's own stays.
        EnterReceipt(d, "119", "Max Muster", nullptr, "10.03.2026");
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the editor closed");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // Worked: that month holds the new 11900 and the stored 5000, so the footer shows 2
            // receipts and 16900 hundredths, 169,00 EUR; the new receipt sorts first by date and
            // is the one selected.
            EXPECT_NE(TitleText(IDC_LIST_TITLE).Find("M\xE4rz 2026"), -1) << TitleText(IDC_LIST_TITLE).GetString();
            EXPECT_EQ(Column(0), (std::vector<std::string>{"10.03.2026", "20.03.2026"}));
            EXPECT_EQ(Column(2), (std::vector<std::string>{"Max Muster", "Stadtwerke Nord"}));
            EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
            EXPECT_EQ(FooterText(2), "<h1>2 Tolvaneen");
            EXPECT_EQ(FooterText(4), "<h1>169,00 EUR");
        });
        Exit(d);
    });
}

TEST_F(ProgramListTest, TheFooterCountsAndSumsTheSelectedRows)
{
    StoreThree();
    // With a single row selected the footer covers all three, 411,80; rows 0 and 2 give 11900 +
    // 25000 = 36900, shown as 369,00 and marked as a selection.
    const struct {
        const char* name;
        std::vector<int> rows;
        const char* count;
        const char* total;
    } steps[] = {
        {"one row: all of them", {1}, "<h1>3 Tolvaneen", "<h1>411,80 EUR"},
        {"two of three", {0, 2}, "<h1>2 Tolvaneen gew\xE4hlt", "<h1>369,00 EUR"},
    };
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        for (const auto& step : steps) {
            // A pointer to the step is captured, not the loop reference, because the step runs
            // after the loop; the array outlives RunProgram.
            const auto* s = &step;
            SelectRows(d, s->rows);
            // The count changes once the footer has caught up with the selection, so the total is
            // read only after it.
            d.ThenWaitUntil([s] { return FooterText(2) == s->count; }, s->name);
            d.Then([s] { EXPECT_EQ(FooterText(4), s->total) << s->name; });
        }
        Exit(d);
    });
}

TEST_F(ProgramListTest, DeleteAsksFirstAndRemovesTheReceiptsFromTheFile)
{
    StoreThree();
    // Row data and the file length are taken inside the run and checked after it.
    std::vector<int> ids;
    uintmax_t length = 0;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            length = std::filesystem::file_size(StorePath());
            auto* list = static_cast<CListCtrl*>(List());
            // The item data of rows 0 and 2 are the records' ids, used after exit to check that
            // neither can be loaded.
            ids = {static_cast<int>(list->GetItemData(0)), static_cast<int>(list->GetItemData(2))};
        });
        SelectRows(d, {0, 2});
        // Without an answer the question gets its default button.
        d.Then([&] { d.Key(List(), VK_DELETE); });
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the question");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            const Platform::ShownMessageBox& asked = d.MessageBoxes()[0];
            // MB_DEFBUTTON2 makes Cancel the default, and Cancel is what the unanswered question
            // returned, so all three rows remain.
            EXPECT_EQ(asked.flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
            EXPECT_EQ(asked.answer, IDCANCEL);
            EXPECT_NE(asked.text.Find("Wollen Sie wirklich 2 Tolvaneen l\xF6schen?"), -1) << asked.text.GetString();
            EXPECT_EQ(GuiDriver::ListCount(List()), 3);
            // This time OK is set before the delete tile asks the same question.
            d.AnswerNextMessageBox(IDOK);
            EXPECT_TRUE(ClickTile(d, ID_RECEIPT_DELETE));
        });
        d.ThenWaitUntil([&] { return GuiDriver::ListCount(List()) == 1; }, "the rows deleted");
        d.Then([&] {
            EXPECT_EQ(Column(2), (std::vector<std::string>{"B\xE4" "ckerei Korn"}));
            EXPECT_EQ(FooterText(2), "<h1>1 Tolvane");
            EXPECT_EQ(FooterText(4), "<h1>42,80 EUR");
        });
        Exit(d);
    });
    ASSERT_EQ(ids.size(), 2u);
    g_VarBase.SetFileName(StorePath().c_str());
    for (int id : ids) {
        CTolvane gone;
        // Load must fail for each deleted id.
        EXPECT_FALSE(gone.Load(id)) << id;
    }
    EXPECT_EQ(StoredNumbers(), (std::vector<std::pair<std::string, int>>{{"B\xE4" "ckerei Korn", 102}}));
    EXPECT_EQ(std::filesystem::file_size(StorePath()), length) << "the freed blocks stay in the file";
}

TEST_F(ProgramListTest, TheSearchTileFindsTextsAndAmountsInEveryMonth)
{
    // Four receipts across three months, with one payer twice and the amount 50000 twice, so a
    // text and an amount each match two receipts in different months.
    StoreReceipts({{14, 2, 2026, 1, "Stadtwerke Nord", 11900},
                   {20, 4, 2026, 2, "Max Muster", 50000},
                   {3, 6, 2026, 3, "Stadtwerke Nord", 4280},
                   {9, 6, 2026, 4, "Anna Schmidt", 50000}});
    const struct {
        const char* typed;
        std::vector<std::string> dates;
        const char* total;
    } searches[] = {
        {"stadtwerke", {"14.02.2026", "03.06.2026"}, "<h1>161,80 EUR"},
        {"500,00", {"20.04.2026", "09.06.2026"}, "<h1>1000,00 EUR"},
    };
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        for (const auto& search : searches) {
            const auto* s = &search;
            d.Then([&] { EXPECT_TRUE(ClickTile(d, ID_SEARCH)); });
            d.ThenWaitForDialog(IDD_SEARCH_BOX);
            d.Then([&, s] {
                // The pointer in the box: outside it the box takes the mouse.
                CPoint inside(4, 4);
                // The client point 4,4 is turned into screen coordinates before the cursor moves
                // there.
                d.ModalDialog()->ClientToScreen(&inside);
                SetCursorPos(inside.x, inside.y);
                d.Type(d.FindControl(IDC_SEARCH_TEXT), s->typed);
            });
            // The search button enables only once the field holds text; Return before that would
            // not search.
            d.ThenWaitUntil([&] { return GuiDriver::IsEnabled(d.FindControl(IDOK)); }, "Suchen enabled");
            d.Then([&] { d.Key(d.FindControl(IDC_SEARCH_TEXT), VK_RETURN); });
            d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the search box closed");
            d.ThenWaitUntilIdle();
            d.Then([&, s] {
                SCOPED_TRACE(s->typed);
                EXPECT_EQ(Column(0), s->dates);
                // During a search the search title takes the place of the list title.
                EXPECT_TRUE(GuiDriver::IsVisible(ListPage()->GetTitle(IDC_SEARCH_TITLE)));
                EXPECT_FALSE(GuiDriver::IsVisible(ListPage()->GetTitle(IDC_LIST_TITLE)));
                EXPECT_EQ(TitleText(IDC_SEARCH_TITLE),
                          CString("<h1>Suchen nach: '") + s->typed + "'   <link>Suchen beenden</link>");
                EXPECT_EQ(FooterText(2), "<h1>2 Tolvaneen");
                EXPECT_EQ(FooterText(4), s->total);
            });
            // The title's link ends the search: June again.
            ClickLink(d, IDC_SEARCH_TITLE);
            // The list title coming back is the sign that the link ended the search.
            d.ThenWaitUntil([] { return GuiDriver::IsVisible(ListPage()->GetTitle(IDC_LIST_TITLE)); }, "the period");
            d.Then([&, s] {
                SCOPED_TRACE(s->typed);
                EXPECT_FALSE(GuiDriver::IsVisible(ListPage()->GetTitle(IDC_SEARCH_TITLE)));
                // The month shown before the search is back: its two receipts, 4280 + 50000 =
                // 54280, shown as 542,80 EUR.
                EXPECT_EQ(TitleText(IDC_LIST_TITLE), "<h1>Tolvaneen   <link>Juni 2026</link>");
                EXPECT_EQ(Column(0), (std::vector<std::string>{"03.06.2026", "09.06.2026"}));
                EXPECT_EQ(FooterText(4), "<h1>542,80 EUR");
            });
        }
        Exit(d);
    });
}

TEST_F(ProgramListTest, OneReceiptSavedAsPdfThroughTheSaveDialog)
{
    StoreThree();
    // The save dialog opens in m_base, so the bare name puts the PDF there.
    const std::string pdf = m_base + "/Korn.pdf";
    std::optional<Platform::RepeatingStep> typing;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        SelectRows(d, {1});
        // The answer is set up before the menu command, so it is running when the dialog opens.
        d.Then([&] { AnswerSaveDialogWith(typing, "Korn.pdf"); });
        ChooseFromOutputMenu(d, ID_RECEIPT_PDF);
        d.ThenWaitUntil([&] { return PdfPages(pdf) > 0; }, "the PDF");
        Exit(d);
    });
    // One selected row gives a one-page PDF with that payer once and no other row's payer.
    EXPECT_EQ(PdfPages(pdf), 1);
    const std::string text = PdfText(pdf);
    EXPECT_EQ(Occurrences(text, "B\xC3\xA4" "ckerei Korn"), 1) << text;
    EXPECT_NE(text.find("42,80"), std::string::npos) << text;
    EXPECT_EQ(Occurrences(text, "Anna Schmidt"), 0);
    // qpdf's structural check must report no errors in the file.
    EXPECT_NE(RunCommand("qpdf --check '" + pdf + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
}

TEST_F(ProgramListTest, TheListExportWritesTheRowsAsShown)
{
    StoreThree();
    const std::string csv = m_base + "/liste.csv";
    std::optional<Platform::RepeatingStep> typing;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        // No rows are selected here, and the export still writes all three.
        d.Then([&] { AnswerSaveDialogWith(typing, "liste.csv"); });
        ChooseFromOutputMenu(d, ID_LIST_EXPORT);
        d.ThenWaitUntil([&] { return !ReadBytes(csv).empty(); }, "the CSV");
        d.ThenWaitUntilIdle();
        Exit(d);
    });
    // Worked: a header row, then one row per receipt in list order, each field quoted, separated
    // by semicolons and ended by CRLF; amounts carry the currency and the last column is empty for
    // each receipt.
    EXPECT_EQ(ReadBytes(csv), "\"Datum\";\"Nr.\";\"Von\";\"F\xFCr\";\"Betrag\";\"Buchungsv.\"\r\n"
                              "\"03.06.2026\";\"101\";\"Anna Schmidt\";\"Miete\";\"119,00 EUR\";\"\"\r\n"
                              "\"09.06.2026\";\"102\";\"B\xE4" "ckerei Korn\";\"Miete\";\"42,80 EUR\";\"\"\r\n"
                              "\"14.06.2026\";\"103\";\"Max Muster\";\"Miete\";\"250,00 EUR\";\"\"\r\n");
}

// A base folder and names chosen in the save dialog with characters that 1252
// lacks: the files land in exactly that folder under exactly those names.
TEST_F(ProgramListTest, FilesChosenByNamesOutside1252LandUnderThoseNames)
{
    // m_base is changed before StoreThree, so the store itself lands under the new folder too.
    m_base = m_home + "/Belege-\xE6\x9D\x8E";
    StoreThree();
    const std::string pdfName = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87-\xF0\x9F\x98\x80.pdf";
    const std::string csvName = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD-\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.csv";
    const std::string pdf = m_base + "/" + pdfName;
    const std::string csv = m_base + "/" + csvName;
    std::optional<Platform::RepeatingStep> typing;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_EQ(GuiDriver::ListCount(List()), 3); });
        SelectRows(d, {1});
        // The PDF's dialog is answered first; the second emplace replaces that step before the
        // export's dialog opens.
        d.Then([&] { AnswerSaveDialogWith(typing, pdfName); });
        ChooseFromOutputMenu(d, ID_RECEIPT_PDF);
        d.ThenWaitUntil([&] { return PdfPages(pdf) > 0; }, "the PDF");
        d.ThenWaitUntilIdle();
        d.Then([&] { AnswerSaveDialogWith(typing, csvName); });
        ChooseFromOutputMenu(d, ID_LIST_EXPORT);
        d.ThenWaitUntil([&] { return !ReadBytes(csv).empty(); }, "the CSV");
        d.ThenWaitUntilIdle();
        Exit(d);
    });
    EXPECT_EQ(PdfPages(pdf), 1);
    // The CSV is searched for part of the payer only.
    EXPECT_NE(ReadBytes(csv).find("ckerei Korn"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(StorePath()));
    // A character lost on the way would turn up as '?' in a name, so no name below m_home may
    // contain one.
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_home))
        EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();
}

TEST_F(ProgramListTest, TheListPrintsWithItsTitleAndPeriod)
{
    StoreThree();
    const std::string pdf = m_home + "/list.pdf";
    // The printout goes into this PDF in place of a printer; TearDown clears the redirection.
    Platform::SetPrintToFileForTests(CString(pdf.c_str()));
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        ChooseFromOutputMenu(d, ID_LIST_PRINT);
        d.ThenWaitUntil([&] { return PdfPages(pdf) > 0; }, "the printed list");
        Exit(d);
    });
    // The list print showed the print dialog once, answered by the hook.
    EXPECT_EQ(printDialogs, 1);
    ASSERT_EQ(PdfPages(pdf), 1);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Tolvaneen Juni 2026"), std::string::npos) << text;
    // Each cell appears exactly once, so the list is printed neither twice nor in part.
    for (const char* cell : {"Anna Schmidt", "B\xC3\xA4" "ckerei Korn", "Max Muster", "250,00 EUR", "103"})
        EXPECT_EQ(Occurrences(text, cell), 1) << cell << "\n" << text;
}

TEST_F(ProgramListTest, WithCopiesEachReceiptGetsASheetOfItsOwn)
{
    StoreThree();
    // The settings file written before the run sets ZWEI=1, under which printing several receipts
    // asks about copies.
    std::ofstream(m_base + "/daten/data.ini", std::ios::binary) << "[GLOBAL]\r\nZWEI=1\r\n";
    const std::string pdf = m_home + "/printed.pdf";
    Platform::SetPrintToFileForTests(CString(pdf.c_str()));
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        SelectRows(d, {0, 1, 2});
        // Yes answers the question about printing all receipts with a copy.
        d.Then([&] { d.AnswerNextMessageBox(IDYES); });
        ChooseFromOutputMenu(d, ID_RECEIPT_PRINT);
        d.ThenWaitUntil([&] { return PdfPages(pdf) > 0; }, "the printed receipts");
        Exit(d);
    });
    // m_boxes holds the message boxes of the whole run and is read after it ends.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].text.Find("Alle Tolvaneen mit Kopie drucken?"), -1) << m_boxes[0].text.GetString();
    EXPECT_EQ(m_boxes[0].flags, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(printDialogs, 1);
    // Three receipts with copies give three pages, not six: each page carries its receipt twice.
    ASSERT_EQ(PdfPages(pdf), 3);
    const char* payers[] = {"Anna Schmidt", "B\xC3\xA4" "ckerei Korn", "Max Muster"};
    // Worked: page 1 holds the first payer twice and the other two not at all, page 2 the second,
    // page 3 the third.
    for (int page = 1; page <= 3; ++page) {
        const std::string text = PdfText(pdf, page);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(Occurrences(text, payers[p]), p == page - 1 ? 2 : 0) << "page " << page << ": " << payers[p];
    }
}

} // namespace

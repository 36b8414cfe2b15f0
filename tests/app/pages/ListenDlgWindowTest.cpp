// The receipt list under the user's hands: the keys of the list, the selection
// and its totals, deleting, and the store refusing a change.
#include "ListPageTestSupport.h"

using namespace listpagetest;
using Platform::MouseButton;

namespace {

// Exercises the list page's editing actions through the fixture's driver: keys on the list, a
// posted copy command, and message boxes the driver answers. A scripted editor records the receipt
// it was shown in shownToEditor and applies each test's change lambda to the fields, or cancels
// when confirm is false. FillIn gives a new receipt a payer, an amount, a date and a two-line
// purpose, which the row shows joined by a blank. Each test then checks the rows, the selection,
// the footer and the stored payers, so that the list and the store are seen to agree.
void FillIn(ReceiptEditorFields& f, const char* payer, int gross, CDateValue date)
{
    f.payer = payer;
    f.gross = gross;
    f.date = date;
    f.purpose = "Beratung\r\nM\xE4rz";
}

TEST_F(ListPageTest, InsertOpensTheEditorAndShowsTheNewReceipt)
{
    Store(1, 3, 2024, 1, "Anna", 1000);
    // The next receipt number is set to 7, which the editor must receive for the new receipt.
    CStammdaten().WriteInt(CStammdaten::kNumber, 7);
    OpenPage();
    editor.change = [](ReceiptEditorFields& f) { FillIn(f, "Neu GmbH", 23800, CDateValue(20, 3, 2024)); };
    ASSERT_TRUE(driver.Key(list, VK_INSERT));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetItemCount() == 2; }, "the new row"));
    ASSERT_EQ(shownToEditor.size(), 1u);
    // A new receipt reaches the editor with record id 0; once stored, its row gets non-zero item
    // data.
    EXPECT_EQ(shownToEditor[0].recordId, 0);
    EXPECT_EQ(shownToEditor[0].number, 7);
    // Dated the 20th, the new row sorts after the receipt of the 1st and becomes row 1.
    EXPECT_EQ(Row(1), (std::vector<std::string>{"20.03.2024", "7", "Neu GmbH", "Beratung M\xE4rz", "238,00 EUR", ""}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
    EXPECT_STREQ(FooterText(2).GetString(), "<h1>2 Tolvaneen");
    // 1000 + 23800 cents = 24800, shown as 248,00 EUR.
    EXPECT_STREQ(FooterText(4).GetString(), "<h1>248,00 EUR");
    EXPECT_EQ(StoredPayers(), (std::vector<std::string>{"Anna", "Neu GmbH"}));
    EXPECT_NE(static_cast<int>(list->GetItemData(1)), 0);

    // Cancelled in the editor: nothing new.
    editor.confirm = false;
    ASSERT_TRUE(driver.Key(list, VK_INSERT));
    ASSERT_TRUE(driver.WaitUntil([&] { return shownToEditor.size() == 2; }, "the editor again"));
    // Seeing the editor is not enough: waiting for idle lets any reaction to the cancel finish
    // before the test checks that nothing was added.
    driver.WaitUntilIdle();
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(StoredPayers().size(), 2u);
}

TEST_F(ListPageTest, AReceiptOutsideThePeriodMovesThePeriodToItsMonth)
{
    Store(1, 3, 2024, 1, "M\xE4rz", 1000);
    Store(9, 1, 2024, 2, "Januar", 500);
    OpenPage();
    const CString marchTitle = Title(IDC_LIST_TITLE);
    editor.change = [](ReceiptEditorFields& f) { FillIn(f, "Nachtrag", 700, CDateValue(28, 1, 2024)); };
    ASSERT_TRUE(driver.Key(list, VK_INSERT));
    // A date of 28 January lies outside March, so the period moves to January 2024, where the
    // receipt of the 9th comes before the new one.
    ASSERT_TRUE(driver.WaitUntil([&] { return g_Period.GetFrom() == CDateValue(1, 1, 2024); }, "the period moved"));
    EXPECT_EQ(g_Period.GetEnd(), CDateValue(31, 1, 2024));
    EXPECT_FALSE(g_Period.IsOpenEnd());
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Januar", "Nachtrag"}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
    EXPECT_STRNE(Title(IDC_LIST_TITLE).GetString(), marchTitle.GetString());
    EXPECT_NE(Title(IDC_LIST_TITLE).Find(g_Period.Format()), -1);
    EXPECT_NE(g_Period.Format().Find("Januar"), -1) << g_Period.Format().GetString();
    // 500 + 700 = 1200 cents, from the January rows only.
    EXPECT_STREQ(FooterText(4).GetString(), "<h1>12,00 EUR");
}

// A receipt stored without a date lies in no period: the list keeps its period
// and title, and an edited receipt whose date was emptied leaves the list.
TEST_F(ListPageTest, AReceiptWithoutADateKeepsThePeriod)
{
    struct Case {
        const char* name;
        bool edit; // else a new receipt
        std::vector<std::string> payers;
        const char* count;
    } cases[] = {
        {"NewReceipt", false, {"M\xE4rz", "Anna"}, "<h1>2 Tolvaneen"},
        {"EditedReceipt", true, {"M\xE4rz"}, "<h1>1 Tolvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_VarBase.RemoveFile();
        Store(1, 3, 2024, 1, "M\xE4rz", 1000);
        Store(2, 3, 2024, 2, "Anna", 500);
        // Resetting the period makes both cases open on the same month.
        ResetListPeriodForTests();
        OpenPage();
        const CString title = Title(IDC_LIST_TITLE);
        const size_t opened = shownToEditor.size();
        if (c.edit) {
            // Row 1 is the receipt of 2 March; emptying its date drops it from the list, while the
            // store still holds two receipts.
            editor.change = [](ReceiptEditorFields& f) { f.date = CDateValue(); };
            SelectRows({1});
            ASSERT_TRUE(driver.Key(list, VK_RETURN));
        } else {
            // The new receipt without a date is stored, making three, but it is neither listed nor
            // does it move the period.
            editor.change = [](ReceiptEditorFields& f) { FillIn(f, "Ohne Datum", 700, CDateValue()); };
            ASSERT_TRUE(driver.Key(list, VK_INSERT));
        }
        ASSERT_TRUE(driver.WaitUntil([&] { return shownToEditor.size() == opened + 1; }, "the editor"));
        driver.WaitUntilIdle();
        EXPECT_EQ(g_Period.GetFrom(), CDateValue(1, 3, 2024));
        EXPECT_EQ(g_Period.GetEnd(), CDateValue(31, 3, 2024));
        EXPECT_STREQ(Title(IDC_LIST_TITLE).GetString(), title.GetString());
        EXPECT_STREQ(g_Period.Format().GetString(), "M\xE4rz 2024");
        EXPECT_EQ(Column(2), c.payers);
        EXPECT_STREQ(FooterText(2).GetString(), c.count);
        EXPECT_EQ(StoredPayers().size(), c.edit ? 2u : 3u);
        ClosePage();
    }
}

TEST_F(ListPageTest, TheFooterSumsTheSelectedRowsOnly)
{
    Store(1, 3, 2024, 1, "Anna", 1000);
    Store(2, 3, 2024, 2, "Bert", 2550);
    Store(3, 3, 2024, 3, "Clara", 100000);
    OpenPage();
    struct Step {
        const char* name;
        std::vector<int> rows;
        const char* count;
        const char* total;
    } steps[] = {
        {"one selected: all rows", {1}, "<h1>3 Tolvaneen", "<h1>1035,50 EUR"},
        {"two selected", {0, 2}, "<h1>2 Tolvaneen gew\xE4hlt", "<h1>1010,00 EUR"},
        {"three selected", {0, 1, 2}, "<h1>3 Tolvaneen gew\xE4hlt", "<h1>1035,50 EUR"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // With a single selected row the footer counts and sums all rows: 1000 + 2550 + 100000 =
        // 103550 cents, 1035,50 EUR. Rows 0 and 2 give 1000 + 100000 = 101000, 1010,00 EUR.
        SelectRows(s.rows);
        // The footer changes after the selection does, so the test waits for the count before it
        // reads the total.
        ASSERT_TRUE(driver.WaitUntil([&] { return FooterText(2) == s.count; }, s.name));
        EXPECT_STREQ(FooterText(4).GetString(), s.total);
    }
}

TEST_F(ListPageTest, DeleteAsksWithCancelAsDefaultAndRemovesOnOk)
{
    Store(1, 3, 2024, 1, "Anna", 1000);
    Store(2, 3, 2024, 2, "Bert", 2000);
    Store(3, 3, 2024, 3, "Clara", 3000);
    OpenPage();
    SelectRows({0, 2});

    // The default answer is Cancel: nothing changes.
    ASSERT_TRUE(driver.Key(list, VK_DELETE));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.MessageBoxes().size() == 1; }, "the question"));
    driver.WaitUntilIdle();
    const Platform::ShownMessageBox& asked = driver.MessageBoxes()[0];
    // MB_DEFBUTTON2 makes Cancel the default button, and the next line shows that the driver
    // answered this box with that default.
    EXPECT_EQ(asked.flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(asked.answer, IDCANCEL);
    EXPECT_NE(asked.text.Find("Wollen Sie wirklich 2 Tolvaneen l\xF6schen?"), -1) << asked.text.GetString();
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(StoredPayers().size(), 3u);

    // Primes the driver to answer the next box with OK, so this Delete goes through.
    driver.AnswerNextMessageBox(IDOK);
    ASSERT_TRUE(driver.Key(list, VK_DELETE));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetItemCount() == 1; }, "the rows deleted"));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Bert"}));
    EXPECT_EQ(StoredPayers(), (std::vector<std::string>{"Bert"}));
    EXPECT_STREQ(FooterText(2).GetString(), "<h1>1 Tolvane");
    // Only the 2000 cents of the middle receipt remain: 20,00 EUR.
    EXPECT_STREQ(FooterText(4).GetString(), "<h1>20,00 EUR");

    // One row: the question for one receipt.
    SelectRows({0});
    ASSERT_TRUE(driver.Key(list, VK_DELETE));
    // Three boxes so far: the cancelled question, the confirmed one, and this one at index 2.
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.MessageBoxes().size() == 3; }, "the question for one"));
    EXPECT_NE(driver.MessageBoxes()[2].text.Find("die markierte Tolvane unwiderruflich"), -1);
}

TEST_F(ListPageTest, EnterEditsTheSelectedReceipt)
{
    Store(1, 3, 2024, 1, "Anna", 1000);
    const int bert = Store(2, 3, 2024, 2, "Bert", 2000);
    OpenPage();
    SelectRows({1});
    editor.change = [](ReceiptEditorFields& f) {
        f.payer = "Bert Neu";
        f.gross = 4500;
        f.notes = "Konto\r\n12";
    };
    ASSERT_TRUE(driver.Key(list, VK_RETURN));
    // The test waits on the edited cell because the row is rewritten only after the editor
    // returns.
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetItemText(1, 2) == "Bert Neu"; }, "the edited row"));
    ASSERT_EQ(shownToEditor.size(), 1u);
    EXPECT_EQ(shownToEditor[0].recordId, bert);
    // The editor is shown the stored values from before the change.
    EXPECT_STREQ(shownToEditor[0].payer.GetString(), "Bert");
    EXPECT_EQ(Row(1), (std::vector<std::string>{"02.03.2024", "2", "Bert Neu", "Miete", "45,00 EUR", "Konto 12"}));
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_STREQ(FooterText(4).GetString(), "<h1>55,00 EUR");
    CTolvane stored;
    // Reloading by id checks that the store holds the edit, not only the row.
    ASSERT_TRUE(stored.Load(bert));
    EXPECT_STREQ(stored.GetPayer().GetString(), "Bert Neu");
    EXPECT_EQ(stored.m_gross, 4500);
}

TEST_F(ListPageTest, AChangeTheStoreRefusesLeavesTheListAsItWas)
{
    Store(1, 3, 2024, 1, "Anna", 1000);
    Store(2, 3, 2024, 2, "Bert", 2000);
    OpenPage();
    // Replacing the permissions with read bits only makes the store file unwritable for the rest
    // of the test.
    std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::replace);
    // The store refuses changes to a file without write bits (root included) and says so.

    editor.change = [](ReceiptEditorFields& f) { FillIn(f, "Neu", 500, CDateValue(9, 3, 2024)); };
    ASSERT_TRUE(driver.Key(list, VK_INSERT));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.MessageBoxes().size() == 1; }, "the refusal"));
    driver.WaitUntilIdle();
    EXPECT_NE(driver.MessageBoxes()[0].text.Find("schreibgesch\xFCtzt"), -1) << driver.MessageBoxes()[0].text.GetString();
    EXPECT_EQ(list->GetItemCount(), 2);
    // No row has item data 0, so the refused insert left no row for a receipt that was never
    // stored.
    for (int r = 0; r < list->GetItemCount(); ++r)
        EXPECT_NE(static_cast<int>(list->GetItemData(r)), 0);

    SelectRows({0, 1});
    driver.AnswerNextMessageBox(IDOK);
    ASSERT_TRUE(driver.Key(list, VK_DELETE));
    // At least three boxes: the earlier refusal, the delete question answered with OK, and one or
    // more refusals of the deletion.
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.MessageBoxes().size() >= 3; }, "the question and a refusal"));
    driver.WaitUntilIdle();
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Anna", "Bert"}));
    EXPECT_EQ(StoredPayers(), (std::vector<std::string>{"Anna", "Bert"}));
    // The selection of both rows survives the refused delete.
    EXPECT_STREQ(FooterText(2).GetString(), "<h1>2 Tolvaneen gew\xE4hlt");
}

} // namespace

namespace {

TEST_F(ListPageTest, ACopyIsANewReceiptOfTodayWithTheNextNumber)
{
    const int original = Store(1, 2, 2024, 4, "Anna", 1000, "Miete\r\nFebruar", "bar");
    Store(2, 3, 2024, 9, "Bert", 2000);
    OpenPage();
    // The period is set after the page opens, so RefreshAfterSearch is needed to reload the list
    // for February, which leaves the receipt to copy as row 0.
    SetMonthOfPeriod(2, 2024);
    page->RefreshAfterSearch();
    // The configured next number 4 is already used by the receipt being copied.
    CStammdaten().WriteInt(CStammdaten::kNumber, 4);
    SelectRows({0});
    // The copy command is posted to the frame rather than sent as a key, so the test waits on the
    // store for its result.
    frame->PostMessage(WM_COMMAND, ID_RECEIPT_COPY, 0);
    ASSERT_TRUE(driver.WaitUntil([&] { return StoredPayers().size() == 3; }, "the copy stored"));
    driver.WaitUntilIdle();
    ASSERT_EQ(shownToEditor.size(), 1u);
    // The copy reaches the editor as a new receipt, with record id 0 and the original's payer.
    EXPECT_EQ(shownToEditor[0].recordId, 0);
    EXPECT_STREQ(shownToEditor[0].payer.GetString(), "Anna");
    // Number 4 is taken: one above the highest in use.
    EXPECT_EQ(shownToEditor[0].number, 10);
    // Dated today, so the list moves to March and selects the copy.
    EXPECT_EQ(g_Period.GetFrom(), CDateValue(1, 3, 2024));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Bert", "Anna"}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
    // The copy's date of 05.03.2024 is the test's today; the receipt of 2 March sorts before it.
    EXPECT_EQ(Row(1), (std::vector<std::string>{"05.03.2024", "10", "Anna", "Miete Februar", "10,00 EUR", "bar"}));
    // The copy is a separate record; the original keeps its February date, as the reload below
    // checks.
    EXPECT_NE(static_cast<int>(list->GetItemData(1)), original);
    CTolvane kept;
    ASSERT_TRUE(kept.Load(original));
    EXPECT_EQ(kept.GetDate(), CDateValue(1, 2, 2024));
}

} // namespace

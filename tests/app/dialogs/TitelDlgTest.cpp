/*
 * Drives the title list and title editor dialogs with a GuiDriver script. The script is queued
 * first, then DoModal runs the dialog while the queued steps click, type and wait, and RunScript
 * reports whether every step ran. The recorded message boxes and the stored titles are checked
 * afterwards. Three helpers read the list's rows, read every stored title text in sorted order,
 * and find a point to click inside a row.
 */
#include "StampDialogTestSupport.h"

#include "records/Titel.h"

using namespace stamptest;
using guiinput::Message;
using Platform::GuiDriver;

namespace {

class TitelDlgTest : public StampDialogTest {
protected:
    // Reads cell 0 of each row in display order, including any "<gray>" markup, so a comparison
    // checks both the on-screen sort order and which rows are marked.
    static std::vector<std::string> Rows(GuiDriver& d)
    {
        std::vector<std::string> out;
        CWnd* list = d.FindControl(IDC_RECORD_LIST);
        for (int i = 0; i < GuiDriver::ListCount(list); ++i)
            out.emplace_back(GuiDriver::ListCell(list, i).GetString());
        return out;
    }
    // Scans every CTitel record with Next and sorts the texts, so a comparison does not depend on
    // the order in the store.
    static std::vector<std::string> StoredTexts()
    {
        std::vector<std::string> out;
        CTitel t;
        while (t.Next())
            out.emplace_back(t.GetText().GetString());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Picks a point 30 pixels in from the row's left edge, at its vertical middle, so the click
    // lands on that row's first column rather than on a border between rows.
    static CPoint RowPoint(GuiDriver& d, int row)
    {
        CRect r;
        static_cast<CListCtrl*>(d.FindControl(IDC_RECORD_LIST))->GetItemRect(row, &r, LVIR_BOUNDS);
        return CPoint(r.left + 30, r.CenterPoint().y);
    }
};

// Only the title of string 246 is the standard title; the other title with a
// string id and the user's titles are normal ones.
TEST_F(TitelDlgTest, OnlyTheTitleOfString246IsTheStandardTitle)
{
    // One title: the text stored, its string id, whether it must count as standard, and the row
    // text the list must show for it.
    struct Case {
        const char* text;
        int resourceId;
        bool standard;
        const char* row;
    };
    // The receipt title id is standard with an empty or a set text, and an empty text shows as
    // "Tolvane". The voucher id with an empty text shows "Beleg" but is not standard, and neither
    // are id 0 nor id 300.
    const Case cases[] = {
        {"", CTitel::kReceiptTitleId, true, "<gray>Tolvane"},
        {"Quittung", CTitel::kReceiptTitleId, true, "<gray>Quittung"},
        {"", CTitel::kVoucherTitleId, false, "Beleg"},
        {"Spende", 0, false, "Spende"},
        {"Miete", 300, false, "Miete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CTitel title;
        title.SetText(c.text);
        title.SetResourceId(c.resourceId);
        EXPECT_EQ(CTitelDlg::IsStandardTitle(title), c.standard);
        EXPECT_STREQ(CTitelDlg::RowText(title).GetString(), c.row);
    }
}

// The standard title shows grey and cannot be edited (a double click, or the
// edit button, explains why); deleting a selection with it deletes the others
// and then explains why it stayed. The voucher title is edited like any other.
TEST_F(TitelDlgTest, TheStandardTitleCanNeitherBeEditedNorDeleted)
{
    // The standard titles plus "Spende" give the three rows checked below.
    ASSERT_TRUE(EnsureStandardTitles());
    StoreTitle("Spende");
    const std::string picture = GuiDriver::PictureFolder() + "/title-list.png";
    // Starts from no picture file, so the file left afterwards is the one GrabWindow wrote.
    std::filesystem::remove(picture);
    CTitelDlg list;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TITLE_LIST);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        // "<gray>Tolvane" comes last although '<' sorts before 'B', so the list is sorted by the
        // title text and not by the markup.
        EXPECT_EQ(Rows(d), (std::vector<std::string> {"Beleg", "Spende", "<gray>Tolvane"}));
        auto* l = dynamic_cast<CNewListCtrl5*>(d.FindControl(IDC_RECORD_LIST));
        ASSERT_NE(l, nullptr);
        EXPECT_STREQ(l->GetItemText(2, 0).GetString(), "<gray>Tolvane");
        EXPECT_FALSE(l->HasRowImages());
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), picture));
        // Selecting the standard row enables Edit, and the wait below uses that to know the
        // selection has arrived.
        d.Click(l, RowPoint(d, 2));
    });
    d.ThenWaitUntil([&] { return GuiDriver::IsEnabled(d.FindControl(IDC_RECORD_EDIT)); }, "the row selected");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        d.DoubleClick(d.FindControl(IDC_RECORD_LIST), RowPoint(d, 2));
    });
    // A double click on the standard row gives an explanation box instead of the editor.
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the explanation");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(d.ModalTemplate(), IDD_TITLE_LIST) << "no title editor opens";
        d.Click(d.FindControl(IDC_RECORD_EDIT));
    });
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 2; }, "the explanation again");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(d.ModalTemplate(), IDD_TITLE_LIST);
        // All three rows, then delete.
        CWnd* l = d.FindControl(IDC_RECORD_LIST);
        d.Click(l, RowPoint(d, 0));
        // Ctrl-clicks add rows 1 and 2 to the selection begun at row 0, so all three are selected.
        d.Click(l, RowPoint(d, 1), Platform::MouseButton::Left, Platform::kControl);
        d.Click(l, RowPoint(d, 2), Platform::MouseButton::Left, Platform::kControl);
    });
    d.ThenWaitUntil([&] { return static_cast<CListCtrl*>(d.FindControl(IDC_RECORD_LIST))->GetSelectedCount() == 3; },
                    "three rows selected");
    d.Then([&] {
        // The answer must be set before the click, because the delete question appears while the
        // click is handled.
        d.AnswerNextMessageBox(IDOK);
        d.Click(d.FindControl(IDC_RECORD_DELETE));
    });
    // Four boxes: the two explanations, the delete question, and the note that the standard title
    // stayed.
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 4; }, "the question and the explanation");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(Rows(d), (std::vector<std::string> {"<gray>Tolvane"}));
        d.Click(d.FindControl(IDCANCEL));
    });
    // Blocks while the queued steps run inside the dialog. The script ends it with Cancel.
    list.DoModal();
    EXPECT_TRUE(d.RunScript());
    // rfind(text, 0) == 0 tests whether the message starts with the heading.
    EXPECT_EQ(Message(d, 0).rfind("<h1>Dieser Titel kann nicht bearbeitet werden</h1>", 0), 0u) << Message(d, 0);
    EXPECT_EQ(Message(d, 1), Message(d, 0));
    EXPECT_EQ(Message(d, 2).rfind("<h1><red>Markierte Titel wirklich l\xF6schen?</red></h1>", 0), 0u) << Message(d, 2);
    EXPECT_EQ(Message(d, 3).rfind("<h1>Standardtitel k\xF6nnen nicht gel\xF6scht werden</h1>", 0), 0u) << Message(d, 3);
    ASSERT_EQ(d.MessageBoxes().size(), 4u);
    EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(d.MessageBoxes()[2].flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(d.MessageBoxes()[3].flags, static_cast<UINT>(MB_ICONINFORMATION));
    // Only the standard title is left in the store after the three-row delete.
    EXPECT_EQ(StoredTexts(), (std::vector<std::string> {"Tolvane"}));
    CTitel standard;
    ASSERT_TRUE(standard.Next());
    EXPECT_EQ(standard.GetResourceId(), CTitel::kReceiptTitleId);
    // The standard title keeps an empty stored text, so its row goes on showing the text for its
    // id.
    EXPECT_TRUE(standard.GetStoredText().IsEmpty()) << "the standard title keeps following the language";
}

// Titles are added, edited (the voucher title too) and deleted in the list,
// which stays sorted by text; the title editor refuses an empty title.
TEST_F(TitelDlgTest, TheTitleListAddsEditsAndDeletesSortedByText)
{
    ASSERT_TRUE(EnsureStandardTitles());
    StoreTitle("Spende");
    CTitelDlg list;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TITLE_LIST);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        // With no row selected, Edit and Delete start disabled.
        EXPECT_FALSE(GuiDriver::IsEnabled(d.FindControl(IDC_RECORD_EDIT)));
        EXPECT_FALSE(GuiDriver::IsEnabled(d.FindControl(IDC_RECORD_DELETE)));
        d.Click(d.FindControl(IDC_RECORD_ADD));
    });
    d.ThenWaitForDialog(IDD_TITLE_EDIT);
    d.ThenWaitUntilIdle();
    // OK with an empty text must be refused: one box, the editor stays open and the focus goes
    // back to the text field.
    d.Then([&] { d.Click(d.FindControl(IDOK)); });
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the empty title refused");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(d.ModalTemplate(), IDD_TITLE_EDIT);
        EXPECT_EQ(CWnd::GetFocus(), d.FindControl(IDC_TITLE_TEXT));
    });
    ThenRetype(d, IDC_TITLE_TEXT, "Anzahlung");
    // Enter acts as OK in the editor.
    d.Then([&] { d.Key(nullptr, VK_RETURN); });
    d.ThenWaitForDialog(IDD_TITLE_LIST);
    // Waits for the fourth row, because the list refills only after the editor has closed.
    d.ThenWaitUntil([&] { return Rows(d).size() == 4; }, "the new row");
    d.Then([&] {
        EXPECT_EQ(Rows(d), (std::vector<std::string> {"Anzahlung", "Beleg", "Spende", "<gray>Tolvane"}));
        // "Anzahlung" sorts first, so the new row selected is row 0.
        EXPECT_EQ(GuiDriver::ListSelection(d.FindControl(IDC_RECORD_LIST)), 0) << "the new row is selected";
        // The voucher title has a string id, but is the user's to change.
        d.DoubleClick(d.FindControl(IDC_RECORD_LIST), RowPoint(d, 1));
    });
    d.ThenWaitForDialog(IDD_TITLE_EDIT);
    d.ThenWaitUntilIdle();
    d.Then([&] { EXPECT_STREQ(TextOf(d, IDC_TITLE_TEXT).GetString(), "Beleg"); });
    ThenRetype(d, IDC_TITLE_TEXT, "Zahlungsbeleg");
    d.Then([&] { d.Click(d.FindControl(IDOK)); });
    d.ThenWaitForDialog(IDD_TITLE_LIST);
    // "Beleg" becomes "Zahlungsbeleg" and moves to the end, after "Tolvane", because the list
    // sorts by text.
    d.ThenWaitUntil([&] { return Rows(d)[3] == "Zahlungsbeleg"; }, "the edited row, sorted in");
    d.Then([&] {
        EXPECT_EQ(Rows(d), (std::vector<std::string> {"Anzahlung", "Spende", "<gray>Tolvane", "Zahlungsbeleg"}));
        d.Click(d.FindControl(IDC_RECORD_LIST), RowPoint(d, 1));
    });
    d.ThenWaitUntil([&] { return GuiDriver::ListSelection(d.FindControl(IDC_RECORD_LIST)) == 1; }, "Spende selected");
    d.Then([&] {
        // Cancel keeps the title.
        d.AnswerNextMessageBox(IDCANCEL);
        d.Click(d.FindControl(IDC_RECORD_DELETE));
    });
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 2; }, "the question");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(Rows(d).size(), 4u);
        d.AnswerNextMessageBox(IDOK);
        d.Click(d.FindControl(IDC_RECORD_DELETE));
    });
    d.ThenWaitUntil([&] { return Rows(d).size() == 3; }, "the row deleted");
    d.ThenWaitUntilIdle();
    d.Then([&] { d.Click(d.FindControl(IDCANCEL)); });
    list.DoModal();
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(Message(d, 0).rfind("<h1>Bitte geben Sie einen Titel an</h1>", 0), 0u) << Message(d, 0);
    EXPECT_EQ(StoredTexts(), (std::vector<std::string> {"Anzahlung", "Tolvane", "Zahlungsbeleg"}));
    EXPECT_EQ(Message(d, 1).rfind("<h1><red>Markierte Titel wirklich l\xF6schen?", 0), 0u) << Message(d, 1);
    CTitel t;
    while (t.Next()) {
        if (t.GetText() == "Zahlungsbeleg") {
            // Editing the voucher title changes its text but keeps its string id.
            EXPECT_EQ(t.GetResourceId(), CTitel::kVoucherTitleId) << "the string id stays";
        }
    }
}

} // namespace

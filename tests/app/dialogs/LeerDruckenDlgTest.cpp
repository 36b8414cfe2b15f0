// The blank form dialog as the list opens it: what it prints with and without
// the defaults, what it stores as the next defaults, its stamp and title links,
// and its picture.
#include "../pages/ListPageTestSupport.h"

#include "app/dialogs/LeerDruckenDlg.h"
#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/printing/Printing.h"
#include "records/Stempel.h"
#include "records/Titel.h"
#include "records/TitleEditor.h"
#include "ui/WindowDialogs.h"
#include "ui/menus/MetroMenu.h"

#include "common/GuiInput.h"

#include <cctype>

using namespace listpagetest;
using Platform::GuiDriver;
namespace OpenMenu = Platform::OpenMenu;

namespace {

// Each test starts on the list page with the program's theme colours and window dialogs installed,
// the print dialog answered by a hook, and printing sent to blank.pdf.
class BlankFormTest : public ListPageTest {
protected:
    void SetUp() override
    {
        ListPageTest::SetUp();
        // The program's colours and flat controls.
        InitThemeColorsStyle2(0x3C3C3C, 0);
        InstallWindowDialogs();
        // The hook takes the place of the print dialog. It counts each call in printDialogs and
        // answers with printAnswer, so a case can cancel printing without a window; the previous
        // hook is kept for TearDown.
        m_oldPrintDialog = Platform::SetPrintDialogHook([this](PRINTDLG&, DEVMODE&) {
            ++printDialogs;
            return static_cast<INT_PTR>(printAnswer);
        });
        Platform::SetPrintToFileForTests(CString(Pdf().c_str()));
        // OpenPage comes last, once the hooks and the output file are set.
        OpenPage();
    }
    void TearDown() override
    {
        // The hooks are undone before the base fixture's TearDown, in the reverse of SetUp's
        // order; the title hook is set by only one test but is cleared here for all.
        SetTitleEditorHook({});
        Platform::ClearPrintToFileForTests();
        Platform::SetPrintDialogHook(m_oldPrintDialog);
        ListPageTest::TearDown();
    }
    std::string Pdf() const { return Path("blank.pdf"); }
    std::string Ini() const { return DataPath("data.ini"); }

    void ThenOpen(UINT command = ID_BLANK_FORM)
    {
        // The command is posted rather than called, so the dialog's modal loop runs while the
        // driver's later steps execute; the waits let the next step find the dialog's controls.
        driver.Then([this, command] { frame->PostMessage(WM_COMMAND, command, 0); });
        driver.ThenWaitForDialog(IDD_BLANK_FORM);
        driver.ThenWaitUntilIdle();
    }
    void ThenClick(int id)
    {
        driver.Then([this, id] { ASSERT_TRUE(driver.Click(driver.FindControl(id))); });
    }
    void ThenRetype(int id, const char* text) { guiinput::ThenRetype(driver, id, text); }
    void ThenClickLink(int id)
    {
        driver.Then([this, id] { guiinput::ClickLink(driver, id); });
        driver.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the popup");
    }
    void ThenClosed()
    {
        // ModalTemplate is 0 once no modal dialog is open, which is how both Drucken and Cancel
        // are seen to have ended.
        driver.ThenWaitUntil([this] { return driver.ModalTemplate() == 0; }, "the dialog to close");
    }
    static std::vector<std::string> MenuTexts() { return guiinput::MenuTexts(); }
    // The defaults a user has set.
    static void SetDefaults(int withDefaults)
    {
        CStammdaten s;
        s.SetDefaultPurpose("Miete\r\nNebenkosten");
        s.WriteString(CStammdaten::kPlace, "Bern");
        // 700 is 7 % in hundredths of a percent; the rate field shows it as "7,00 %".
        s.WriteInt(CStammdaten::kVatRate, 700);
        // withDefaults is 0 or 1 and decides whether the dialog opens with the default fields
        // shown.
        s.WriteInt(CStammdaten::kPrintDefaults, withDefaults);
    }

    int printDialogs = 0;
    // The hook reads this value at each print dialog; IDOK lets printing go on.
    int printAnswer = IDOK;

private:
    Platform::PrintDialogHook m_oldPrintDialog;
};

// What each way through the dialog prints and leaves in the settings.
TEST_F(BlankFormTest, PrintingStoresTheShownValuesAsTheNextDefaults)
{
    struct Case {
        const char* name;
        int withDefaults;    // "StandardDrucken" before
        bool toggle;         // the check box is clicked
        const char* place;   // typed; null: left as it is
        const char* rate;    // typed; null: left as it is
        int printAnswer;     // of the print dialog
        bool cancel;         // Cancel instead of Drucken
        bool iniUnchanged;   // the settings file byte for byte
        const char* expectPlace;
        int expectRate;
        int expectWithDefaults;
        const char* printed; // in the PDF; null: nothing printed
    } cases[] = {
        {"off: an empty form, the hidden defaults untouched", 0, false, nullptr, nullptr, IDOK, false, true, "Bern",
         700, 0, ""},
        {"turned on: typed place and rate printed and stored", 0, true, "Z\xFCrich", "7,5", IDOK, false, false,
         "Z\xFCrich", 750, 1, "Z\xC3\xBCrich"},
        {"on from the setting: an emptied rate keeps MWST", 1, false, nullptr, "", IDOK, false, false, "Bern", 700, 1,
         "Bern"},
        {"turned off: remembered for the next time", 1, true, nullptr, nullptr, IDOK, false, false, "Bern", 700, 0, ""},
        {"print dialog cancelled: stored all the same", 0, true, "K\xF6ln", nullptr, IDCANCEL, false, false, "K\xF6ln",
         700, 1, nullptr},
        {"Cancel: nothing stored, nothing printed", 0, true, "K\xF6ln", "5", IDOK, true, true, "Bern", 700, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the defaults, so values stored by one case do not leak into the
        // next. The PDF is removed so that only this case's print can create it.
        SetDefaults(c.withDefaults);
        const std::string before = ReadBytes(Ini());
        std::filesystem::remove(Pdf());
        printAnswer = c.printAnswer;
        const int dialogs = printDialogs;
        ThenOpen();
        driver.Then([&] {
            // The four default fields follow the stored flag when the dialog opens, while the
            // title and the formatted rate are there in every case.
            for (int id : {IDC_BLANK_VAT_RATE, IDC_BLANK_PURPOSE, IDC_BLANK_PLACE, IDC_BLANK_STAMP})
                EXPECT_EQ(GuiDriver::IsVisible(driver.FindControl(id)), c.withDefaults != 0) << id;
            EXPECT_TRUE(GuiDriver::IsVisible(driver.FindControl(IDC_BLANK_TITLE)));
            EXPECT_EQ(GuiDriver::Text(driver.FindControl(IDC_BLANK_VAT_RATE)), CString("7,00 %"));
        });
        if (c.toggle) {
            ThenClick(IDC_BLANK_WITH_DEFAULTS);
            // After the click, the place field's visibility is the opposite of the flag the case
            // started with.
            driver.ThenWaitUntil(
                [&] { return GuiDriver::IsVisible(driver.FindControl(IDC_BLANK_PLACE)) == (c.withDefaults == 0); },
                "the default fields to follow the check box");
        }
        if (c.place)
            ThenRetype(IDC_BLANK_PLACE, c.place);
        if (c.rate)
            ThenRetype(IDC_BLANK_VAT_RATE, c.rate);
        // Both buttons close the dialog, but only Drucken reaches the print dialog hook, as the
        // count below checks.
        ThenClick(c.cancel ? IDCANCEL : IDC_BLANK_PRINT);
        ThenClosed();
        ASSERT_TRUE(driver.RunScript());
        // Waiting for idle after the script lets the program's pending work settle before the
        // settings and the PDF are read.
        driver.WaitUntilIdle();

        // printDialogs is compared with its value before the case, because the hook counts across
        // the whole loop.
        EXPECT_EQ(printDialogs, dialogs + (c.cancel ? 0 : 1));
        if (c.iniUnchanged) {
            EXPECT_EQ(ReadBytes(Ini()), before);
        }
        CStammdaten s;
        // In the second case, "7,5" typed into the rate field is stored as 750; in the third, an
        // emptied rate leaves the stored 700.
        EXPECT_STREQ(s.GetDefaultPlace().GetString(), c.expectPlace);
        EXPECT_EQ(s.GetVatRate(), c.expectRate);
        EXPECT_EQ(s.GetInt(CStammdaten::kPrintDefaults, -1), c.expectWithDefaults);
        EXPECT_STREQ(s.GetDefaultPurpose().GetString(), "Miete\r\nNebenkosten");
        // A null printed value means no PDF at all, as with Cancel or a cancelled print dialog. An
        // empty string means a form printed without the defaults, so the stored purpose must be
        // absent.
        if (c.printed == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(Pdf()));
            continue;
        }
        ASSERT_EQ(PdfPages(Pdf()), 1);
        const std::string text = PdfText(Pdf());
        EXPECT_NE(text.find("Gesamtbetrag"), std::string::npos) << text;
        if (*c.printed != '\0') {
            EXPECT_NE(text.find(c.printed), std::string::npos) << text;
            EXPECT_NE(text.find("Miete"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("Miete"), std::string::npos) << text;
        }
    }
}

// Without the defaults the form holds its labels only: no amount, rate,
// number, date, place or purpose.
// A rate too large to keep is told once, whether the user then prints, which
// reads the fields itself, or clicks the check box, which only shows or hides them.
TEST_F(BlankFormTest, ARateTooLargeIsToldOnce)
{
    // Each pass leaves the rate field by one of the two ways. SetDefaults(1) shows the rate field
    // so it can be retyped.
    for (int next : {IDC_BLANK_PRINT, IDC_BLANK_WITH_DEFAULTS}) {
        SCOPED_TRACE(next);
        SetDefaults(1);
        // Both baselines are taken before each pass, because the driver's message boxes and
        // printDialogs add up over both passes.
        const size_t told = driver.MessageBoxes().size();
        const int dialogs = printDialogs;
        ThenOpen();
        ThenRetype(IDC_BLANK_VAT_RATE, "99999999999");
        ThenClick(next);
        driver.ThenWaitUntil([&] { return driver.MessageBoxes().size() > told; }, "the rate refused");
        // Waiting until idle before counting gives a second message box time to appear, so the
        // check for exactly one more is meaningful.
        driver.ThenWaitUntilIdle();
        driver.Then([&] {
            EXPECT_EQ(driver.MessageBoxes().size(), told + 1);
            EXPECT_EQ(driver.ModalTemplate(), IDD_BLANK_FORM); // still open
        });
        ThenClick(IDCANCEL);
        ThenClosed();
        ASSERT_TRUE(driver.RunScript());
        driver.WaitUntilIdle();
        EXPECT_EQ(printDialogs, dialogs); // nothing printed with the unread rate
    }
}

TEST_F(BlankFormTest, ABlankFormWithoutDefaultsShowsTheLabelsAndNoAmounts)
{
    // The stored receipt carries a number, an amount, a rate and a payer, none of which may reach
    // the form. Opened with ID_BLANK_FORM_DEFAULTS, the stored flag 0 still keeps the defaults
    // off.
    SetDefaults(0);
    CTolvane r;
    r.Clear();
    r.m_number = 4711;
    r.m_gross = 12345;
    r.m_vatRate = 1900;
    r.SetPayer("Anna Albrecht");
    ASSERT_TRUE(r.Insert());
    ThenOpen(ID_BLANK_FORM_DEFAULTS);
    ThenClick(IDC_BLANK_PRINT);
    ThenClosed();
    ASSERT_TRUE(driver.RunScript());
    ASSERT_EQ(PdfPages(Pdf()), 1);
    const std::string text = PdfText(Pdf());
    for (const char* label : {"Tolvane", "Nettobetrag", "MwSt.", "Gesamtbetrag", "Nr.", "von", "f\xC3\xBCr",
                              "dankend erhalten", "Ort, Datum", "Buchungsvermerke",
                              "Firmenstempel - Unterschrift Empf\xC3\xA4nger", "in Worten"})
        EXPECT_NE(text.find(label), std::string::npos) << label << "\n" << text;
    // Finding no digit at all in the text rules out the receipt's 4711 and 12345, any rate, any
    // date and any number in one check.
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
        << text;
    for (const char* value : {"Bern", "Miete", "EUR", "Anna"})
        EXPECT_EQ(text.find(value), std::string::npos) << value;
    // The file begins with the PDF signature, so a PDF really was written to the print-to-file
    // path.
    EXPECT_EQ(ReadBytes(Pdf()).substr(0, 5), "%PDF-");
}

// The links pick from the stored stamps and titles as the editor's do; a new
// title is made in the title dialog and stored. Both go into the defaults and
// onto the printed form.
TEST_F(BlankFormTest, TheStampAndTitleLinksChooseFromTheStoredOnes)
{
    SetDefaults(1);
    // Zeta is stored before Alpha and carries a kind and two lines of text; the menu below still
    // lists Alpha first.
    CStempel zeta, alpha;
    zeta.SetName("Zeta");
    zeta.SetKind(1);
    zeta.SetText("Zeta GmbH\nBahnhofstrasse 1");
    ASSERT_TRUE(zeta.Insert());
    alpha.SetName("Alpha");
    ASSERT_TRUE(alpha.Insert());
    // The hook answers the title dialog without a window: it sets Spendenbeleg and reports OK.
    SetTitleEditorHook([](CString& text, CWnd*) {
        text = "Spendenbeleg";
        return true;
    });
    ThenOpen();
    driver.Then([&] {
        EXPECT_STREQ(GuiDriver::Text(driver.FindControl(IDC_BLANK_STAMP)).GetString(),
                     "<link>Keinen Stempel drucken</link>");
        EXPECT_STREQ(GuiDriver::Text(driver.FindControl(IDC_BLANK_TITLE)).GetString(), "<h1><link>Tolvane</link>");
    });
    ThenClickLink(IDC_BLANK_STAMP);
    driver.Then([&] {
        EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"Keinen Stempel drucken", "Alpha", "Zeta",
                                                         "Neuen Stempel erstellen..."}));
        // Index 2 of the first popup level is Zeta, after the no-stamp entry and Alpha.
        OpenMenu::Click(0, 2);
    });
    driver.ThenWaitUntil([&] { return GuiDriver::Text(driver.FindControl(IDC_BLANK_STAMP)) == "<link>Zeta</link>"; },
                         "the chosen stamp");
    driver.ThenWaitUntilIdle();
    ThenClickLink(IDC_BLANK_TITLE);
    driver.Then([&] {
        const std::vector<std::string> texts = MenuTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "Neuen Titel hinzuf\xFCgen...");
        // The last entry opens the title dialog, which the hook answers here.
        OpenMenu::Click(0, static_cast<int>(texts.size()) - 1);
    });
    driver.ThenWaitUntil(
        [&] { return GuiDriver::Text(driver.FindControl(IDC_BLANK_TITLE)) == "<h1><link>Spendenbeleg</link>"; },
        "the new title");
    driver.ThenWaitUntilIdle();
    ThenClick(IDC_BLANK_PRINT);
    ThenClosed();
    ASSERT_TRUE(driver.RunScript());

    // The new title's record id is found by its text among all stored titles; 0 means it was never
    // stored.
    int titleId = 0;
    CTitel t;
    while (t.Next())
        if (t.GetText() == "Spendenbeleg")
            titleId = t.GetRecordId();
    ASSERT_NE(titleId, 0);
    CStammdaten s;
    // After printing, the settings hold both ids: the chosen stamp's and the new title's.
    EXPECT_EQ(s.GetLong(CStammdaten::kStampId, 0), zeta.GetRecordId());
    EXPECT_EQ(s.GetLong(CStammdaten::kTitleId, 0), titleId);
    const std::string text = PdfText(Pdf());
    EXPECT_NE(text.find("Spendenbeleg"), std::string::npos) << text;
    EXPECT_NE(text.find("Zeta GmbH"), std::string::npos) << text;
    EXPECT_NE(text.find("Bahnhofstrasse 1"), std::string::npos) << text;
}

TEST_F(BlankFormTest, Screenshot)
{
    SetDefaults(1);
    CStempel stamp;
    stamp.SetName("Muster AG");
    ASSERT_TRUE(stamp.Insert());
    // Writing the stamp's id makes the dialog open with Muster AG in its stamp link for the
    // picture.
    CStammdaten().WriteLong(CStammdaten::kStampId, stamp.GetRecordId());
    const std::string picture = GuiDriver::PictureFolder() + "/blank-form.png";
    // The old picture is removed, so the existence check below can pass only for a picture written
    // now.
    std::filesystem::remove(picture);
    ThenOpen();
    driver.Then([&] {
        EXPECT_TRUE(GuiDriver::GrabWindow(driver.ModalDialog(), picture));
        driver.Key(nullptr, VK_ESCAPE);
    });
    ThenClosed();
    ASSERT_TRUE(driver.RunScript());
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace

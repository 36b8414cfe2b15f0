#include "app/dialogs/OptionPdfMailDlg.h"
#include "app/dialogs/OptionPrgDlg.h"
#include "app/dialogs/StempelDlg.h"
#include "app/dialogs/TitelDlg.h"
#include "app/dialogs/VorlageEditDlg.h"
#include "app/editor/TolvaneDlg.h"
#include "foundation/TextHelpers.h"
#include "foundation/WinHelpers.h"
#include "platform/core/System.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/StampEditor.h"
#include "records/Stempel.h"
#include "records/Titel.h"
#include "records/TitleEditor.h"
#include "records/Tolvane.h"
#include "ui/WindowDialogs.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/menus/ColorMenu.h"

#include "common/FreshBaseFolder.h"
#include "common/GuiInput.h"
#include "common/OutputFiles.h"
#include "common/SmallFileSystem.h"
#include "StampDialogTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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
using guiinput::ThenRetypeLines;
using outputfiles::ReadBytes;
using stamptest::StoreStamp;
using stamptest::StoreTitle;

// A fresh base folder, German, the editors installed; data.ini is written by
// the test as bytes.
class OptionDialogsTest : public ::testing::Test {
protected:
    // Events are processed first so the application exists before any dialog. A fatal failure in
    // Begin ends SetUp early, so nothing is installed on a folder that was never made.
    void SetUp() override
    {
        Platform::ProcessEvents();
        m_folder.Begin("options-test", false);
        if (HasFatalFailure())
            return;
        InstallWindowDialogs();
        InstallReceiptEditor();
        InstallStampEditor();
        InstallTitleEditor();
        // The currency symbol is process-wide. It is saved and set to EUR here and restored in
        // TearDown, because the program options test changes it.
        m_savedCurrency = GetCurrencySymbol();
        GetCurrencySymbol("EUR");
    }

    void TearDown() override
    {
        std::error_code ec;
        // A test may leave data.ini read-only, so write permission is given back before the folder
        // is removed; the error code keeps a missing file from throwing.
        std::filesystem::permissions(IniPath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        GetCurrencySymbol(m_savedCurrency);
        SetReceiptEditorHook({});
        SetStampEditorHook({});
        SetTitleEditorHook({});
        m_folder.End();
    }

    static std::string IniPath() { return CStammdaten().GetFilePath().GetString(); }
    static void WriteIni(const std::string& bytes)
    {
        std::filesystem::remove(IniPath());
        // An empty string leaves no data.ini at all. Any other bytes are written unchanged in
        // binary mode, so CR LF stays as given.
        if (bytes.empty())
            return;
        std::ofstream out(IniPath(), std::ios::binary);
        out << bytes;
    }
    static std::string Ini() { return std::filesystem::exists(IniPath()) ? ReadBytes(IniPath()) : std::string("<none>"); }
    static COLORREF FieldColor(GuiDriver& d, int id)
    {
        CWnd* field = d.FindControl(id);
        CRect rc;
        field->GetClientRect(&rc);
        // The colour fields show their colour across the client area; the centre pixel is read
        // back as a COLORREF.
        return Platform::GrabPixel(field, rc.Width() / 2, rc.Height() / 2);
    }
    static void ThenPicture(GuiDriver& d, const char* name)
    {
        d.Then([&d, name] {
            const std::string path = GuiDriver::PictureFolder() + "/" + name;
            // The old picture is removed first, so a failed grab leaves no stale file.
            std::filesystem::remove(path);
            EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path));
        });
    }

    FreshBaseFolder m_folder;
    CString m_savedCurrency;
};

// A stored file with every program option set, plus a [PC1] section that the dialog does not
// touch. On OK that section must survive after the rewritten [GLOBAL] keys.
constexpr const char* kStoredProgramOptions = "[GLOBAL]\r\nUSENR=1\r\nNUMMER=17\r\nWAEHRUNG=CHF\r\nCENTDRUCKEN=1\r\n"
                                              "CENT=Rappen\r\nNETTOEINGABE=0\r\nDruckenGroesser=1\r\nZWEI=0\r\n"
                                              "DruckenLineColor=0\r\nDruckenBgColor=16777215\r\n[PC1]\r\nX=1\r\n";

// The program options show what data.ini holds (the defaults without it) and
// write all ten values on OK, the rest of the file kept; Cancel leaves the file
// byte for byte. The next number and the cent word are enabled by their switches.
TEST_F(OptionDialogsTest, ProgramOptionsShowTheStoredValuesAndWriteThemOnOkOnly)
{
    // What the dialog shows on opening: check states as 0 or 1, the amount entry as a combo index,
    // and the colours as field pixels.
    struct Shown {
        int numbering;
        const char* number;
        const char* currency;
        int cents;
        const char* centWord;
        int entry;
        COLORREF line, background;
        int larger, two;
    };
    struct Case {
        const char* name;
        const char* ini;
        Shown shown;
        std::function<void(GuiDriver&)> input;
        bool ok;
        const char* written; // null: the file stays as it was
    };
    // Turns numbering and cent printing off, moves the amount entry down to net entry, turns two
    // per sheet on and types USD. The waits make sure the enable states have followed the check
    // boxes before USD is typed.
    const auto changeMost = [](GuiDriver& d) {
        d.Then([&d] {
            d.Click(d.FindControl(IDC_OPTIONS_NUMBERING));
            d.Click(d.FindControl(IDC_OPTIONS_PRINT_CENTS));
            d.Key(d.FindControl(IDC_OPTIONS_AMOUNT_ENTRY), VK_DOWN);
            d.Click(d.FindControl(IDC_OPTIONS_TWO_PER_SHEET));
        });
        d.ThenWaitUntil([&d] { return !GuiDriver::IsEnabled(d.FindControl(IDC_OPTIONS_NEXT_NUMBER)); },
                        "the next number disabled");
        d.ThenWaitUntilIdle();
        d.Then([&d] {
            EXPECT_FALSE(GuiDriver::IsEnabled(d.FindControl(IDC_OPTIONS_CENT_WORD)));
            EXPECT_EQ(GuiDriver::ComboSelection(d.FindControl(IDC_OPTIONS_AMOUNT_ENTRY)), 1);
            EXPECT_STREQ(GuiDriver::ComboText(d.FindControl(IDC_OPTIONS_AMOUNT_ENTRY)).GetString(), "Netto eingeben");
        });
        ThenRetype(d, IDC_OPTIONS_CURRENCY, "USD");
    };
    // With no file the dialog shows numbering on from 1, EUR, Cent, line colour 0x747474 and
    // background 0xE0E0E0. OK writes the colours as the decimals 7631988 and 14737632.
    const Case cases[] = {
        {"no settings file",
         "",
         {1, "1", "EUR", 0, "Cent", 0, 0x747474, 0xE0E0E0, 0, 0},
         {},
         true,
         "[GLOBAL]\r\nUSENR=1\r\nNUMMER=1\r\nWAEHRUNG=EUR\r\nCENTDRUCKEN=0\r\nCENT=Cent\r\nNETTOEINGABE=0\r\n"
         "DruckenGroesser=0\r\nZWEI=0\r\nDruckenLineColor=7631988\r\nDruckenBgColor=14737632\r\n"},
        {"stored values changed",
         kStoredProgramOptions,
         {1, "17", "CHF", 1, "Rappen", 0, 0x000000, 0xFFFFFF, 1, 0},
         changeMost,
         true,
         "[GLOBAL]\r\nUSENR=0\r\nNUMMER=17\r\nWAEHRUNG=USD\r\nCENTDRUCKEN=0\r\nCENT=Rappen\r\nNETTOEINGABE=1\r\n"
         "DruckenGroesser=1\r\nZWEI=1\r\nDruckenLineColor=0\r\nDruckenBgColor=16777215\r\n[PC1]\r\nX=1\r\n"},
        {"changed and cancelled", kStoredProgramOptions, {1, "17", "CHF", 1, "Rappen", 0, 0x000000, 0xFFFFFF, 1, 0},
         changeMost, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        const std::string before = Ini();
        // Each case starts from EUR, because an earlier case's OK may have set another symbol.
        GetCurrencySymbol("EUR");
        COptionPrgDlg dlg;
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_OPTIONS_PROGRAM);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            const Shown& s = c.shown;
            EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_OPTIONS_NUMBERING)), s.numbering);
            EXPECT_STREQ(TextOf(d, IDC_OPTIONS_NEXT_NUMBER).GetString(), s.number);
            // The next number is enabled on opening in every case, since numbering is on in all
            // three.
            EXPECT_TRUE(GuiDriver::IsEnabled(d.FindControl(IDC_OPTIONS_NEXT_NUMBER)));
            EXPECT_STREQ(TextOf(d, IDC_OPTIONS_CURRENCY).GetString(), s.currency);
            EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_OPTIONS_PRINT_CENTS)), s.cents);
            EXPECT_STREQ(TextOf(d, IDC_OPTIONS_CENT_WORD).GetString(), s.centWord);
            EXPECT_EQ(GuiDriver::IsEnabled(d.FindControl(IDC_OPTIONS_CENT_WORD)), s.cents != 0);
            EXPECT_EQ(GuiDriver::ComboSelection(d.FindControl(IDC_OPTIONS_AMOUNT_ENTRY)), s.entry);
            EXPECT_EQ(FieldColor(d, IDC_OPTIONS_LINE_COLOR), s.line);
            EXPECT_EQ(FieldColor(d, IDC_OPTIONS_BACKGROUND_COLOR), s.background);
            EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_OPTIONS_LARGER_TOTAL)), s.larger);
            EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_OPTIONS_TWO_PER_SHEET)), s.two);
        });
        if (c.input)
            c.input(d);
        // Only the case that changes values and presses OK takes the picture.
        if (c.ok && c.input)
            ThenPicture(d, "options-program.png");
        d.Then([&] { d.Click(d.FindControl(c.ok ? IDOK : IDCANCEL)); });
        // DoModal returns once the script's click on OK or Cancel ends the dialog, and its result
        // must match that button.
        EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_TRUE(d.RunScript());
        // A null written value means Cancel must leave the file byte for byte as before, a missing
        // file included.
        EXPECT_EQ(Ini(), c.written ? std::string(c.written) : before);
        EXPECT_TRUE(d.MessageBoxes().empty());
        // A new currency is what amounts show from now on; Cancel keeps the old one.
        EXPECT_STREQ(GetCurrencySymbol().GetString(), c.ok ? CStammdaten().GetCurrency().GetString() : "EUR");
    }
}

// The colour fields open their popup below them: the palette by name with a
// square of each colour, then the colour dialog, which starts at the current
// colour. An entry, the dialog's OK or its Cancel decide the colour that the
// field shows and OK writes.
TEST_F(OptionDialogsTest, TheColourPopupAndTheColourDialogChooseTheColours)
{
    // The entries as the popup lists them, with an empty text for the separator before the colour
    // dialog's entry. The line palette has seven colours, the background palette eight.
    const std::vector<std::string> lineNames = {"Grau", "Hellgrau", "Schwarz", "Rot", "Gr\xFCn", "Blau", "Violett",
                                                "", "Andere Farbe w\xE4hlen..."};
    const std::vector<std::string> backgroundNames = {"Weiss", "Gelb", "Orange", "Rot", "Gr\xFCn", "Blau", "Hellgrau",
                                                      "Violett", "", "Andere Farbe w\xE4hlen..."};
    enum class Dialog { None, Accept, Cancel };
    struct Case {
        const char* name;
        int field;
        int position; // in the popup
        Dialog dialog;
        COLORREF dialogStart;
        const char* typed;
        COLORREF chosen;
        const char* key;
        const char* written;
    };
    // Position 3 of the line popup is Rot, stored as 180. Position 1 of the background popup is
    // Gelb, 0xA0F9FF, stored as 10549759. Positions 8 and 9 open the colour dialog.
    const Case cases[] = {
        {"line colour from the palette", IDC_OPTIONS_LINE_COLOR, 3, Dialog::None, 0, nullptr, 0x0000B4,
         "DruckenLineColor", "180"},
        {"background colour from the palette", IDC_OPTIONS_BACKGROUND_COLOR, 1, Dialog::None, 0, nullptr, 0xA0F9FF,
         "DruckenBgColor", "10549759"},
        {"line colour from the dialog", IDC_OPTIONS_LINE_COLOR, 8, Dialog::Accept, 0x747474, "#123456", 0x563412,
         "DruckenLineColor", "5649426"},
        {"background dialog cancelled", IDC_OPTIONS_BACKGROUND_COLOR, 9, Dialog::Cancel, 0xE0E0E0, nullptr, 0xE0E0E0,
         "DruckenBgColor", "14737632"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni("");
        const bool line = c.field == IDC_OPTIONS_LINE_COLOR;
        COptionPrgDlg dlg;
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_OPTIONS_PROGRAM);
        d.ThenWaitUntilIdle();
        d.Then([&] { d.Click(d.FindControl(c.field)); });
        d.ThenWaitUntil(MenuOpen, "the colour popup");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(MenuTexts(), line ? lineNames : backgroundNames);
            // Below the field, and each entry with its colour's square.
            CRect field;
            d.FindControl(c.field)->GetWindowRect(&field);
            const CRect popup = OpenMenu::WindowRect(0);
            // The popup's top left may lie up to 2 pixels from the field's bottom left.
            EXPECT_NEAR(popup.left, field.left, 2);
            EXPECT_NEAR(popup.top, field.bottom, 2);
            // Each entry's colour square is sampled half the item's height plus 2 pixels right of
            // the item's left edge, and must match the palette colour at that index.
            for (int i = 0; i < CColorMenu::PaletteSize(line ? 0 : 1); ++i) {
                const CRect item = OpenMenu::ItemRect(0, i);
                const COLORREF expected = CColorMenu::PaletteColor(line ? 0 : 1, i);
                EXPECT_EQ(OpenMenu::Pixel(0, CPoint(item.left + item.Height() / 2 + 2, item.CenterPoint().y)), expected)
                    << "entry " << i;
            }
            // Only the line palette case takes the popup picture, so a single picture is kept.
            if (c.dialog == Dialog::None && line) {
                const std::string path = GuiDriver::PictureFolder() + "/options-colour-popup.png";
                std::filesystem::remove(path);
                EXPECT_TRUE(GuiDriver::GrabScreen(path));
            }
            OpenMenu::Click(0, c.position);
        });
        if (c.dialog != Dialog::None) {
            d.ThenWaitUntil([] { return Platform::IsColorDialogOpen(); }, "the colour dialog");
            d.ThenWaitUntilIdle();
            d.Then([&] {
                // The dialog opens at the field's current colour; with no data.ini that is
                // 0x747474 for lines and 0xE0E0E0 for the background.
                EXPECT_EQ(Platform::ColorDialogColor(), c.dialogStart);
                if (c.dialog == Dialog::Accept) {
                    const std::string path = GuiDriver::PictureFolder() + "/options-colour-dialog.png";
                    std::filesystem::remove(path);
                    EXPECT_TRUE(GuiDriver::GrabScreen(path));
                }
                // Typed #123456 is red 0x12, green 0x34 and blue 0x56. A COLORREF keeps red in its
                // low byte, so the field becomes 0x563412, written as 5649426.
                if (c.dialog == Dialog::Accept)
                    EXPECT_TRUE(Platform::TypeIntoColorDialogAndAccept(c.typed));
                else
                    EXPECT_TRUE(Platform::CancelColorDialog());
            });
            d.ThenWaitUntil([] { return !Platform::IsColorDialogOpen(); }, "the colour dialog closed");
        }
        // Both closings are awaited, so the field's colour is read only after the popup has gone.
        d.ThenWaitUntil([] { return !MenuOpen(); }, "the popup closed");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(FieldColor(d, c.field), c.chosen);
            // The field's border is the chosen colour shifted by -30, so it follows each choice
            // too.
            EXPECT_EQ(dynamic_cast<CHtmlTextCtrl*>(d.FindControl(c.field))->m_borderColor, ShiftColor(c.chosen, -30));
            d.Click(d.FindControl(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(d.RunScript());
        // Cancelling the colour dialog still leaves OK to write: the background keeps its default,
        // 14737632.
        EXPECT_STREQ(CStammdaten().GetString(c.key, "").GetString(), c.written);
    }
}

// The mail text's lines are stored joined by "<br>" and come back with CR LF;
// without stored values the dialog shows the language's subject and text.
TEST_F(OptionDialogsTest, ThePdfMailTextKeepsItsLinesThroughBr)
{
    struct Case {
        const char* name;
        const char* ini;
        const char* subject;
        const char* text; // as the dialog holds it
        std::vector<const char*> typed; // lines typed over the text; empty: Cancel
        const char* written;
    };
    // Without stored values the subject and text come from the language. The three typed lines,
    // the middle one empty, are joined as Guten Tag<br><br>anbei die Tolvane., with two <br>
    // around the one blank line.
    const Case cases[] = {
        {"unwritten, new lines typed", "", "Ihre Tolvane",
         "Anbei senden wir Ihnen Ihre Tolvane als PDF-Dokument.\r\n\r\nFreundliche Gr\xFCsse",
         {"Guten Tag", "", "anbei die Tolvane."},
         "[GLOBAL]\r\nSUBJECT=Beleg\r\nMAIL=Guten Tag<br><br>anbei die Tolvane.\r\n"},
        {"stored, cancelled", "[GLOBAL]\r\nSUBJECT=Quittung\r\nMAIL=Zeile 1<br>Zeile 2\r\n", "Quittung",
         "Zeile 1\r\nZeile 2", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        const std::string before = Ini();
        COptionPdfMailDlg dlg;
        // The text is read into m_text when the dialog object is made, before DoModal, with the
        // stored <br> already turned into CR LF.
        EXPECT_STREQ(dlg.m_text.GetString(), c.text);
        const bool ok = !c.typed.empty();
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_OPTIONS_PDF_MAIL);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_STREQ(TextOf(d, IDC_PDF_MAIL_SUBJECT).GetString(), c.subject);
            // CR is dropped on both sides, so the check holds whatever line ends the edit control
            // keeps.
            CString shown = TextOf(d, IDC_PDF_MAIL_TEXT);
            shown.Remove('\r');
            CString expected = c.text;
            expected.Remove('\r');
            EXPECT_STREQ(shown.GetString(), expected.GetString());
        });
        // The subject is retyped in both cases; in the cancelled one, Beleg must not reach the
        // file.
        ThenRetype(d, IDC_PDF_MAIL_SUBJECT, "Beleg");
        ThenRetypeLines(d, IDC_PDF_MAIL_TEXT, c.typed);
        if (ok)
            ThenPicture(d, "options-pdf-mail.png");
        d.Then([&] { d.Click(d.FindControl(ok ? IDOK : IDCANCEL)); });
        EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(Ini(), c.written ? std::string(c.written) : before);
        if (ok) {
            // Read back, the stored <br> come out as CR LF, with the blank line between them kept.
            EXPECT_STREQ(CStammdaten().GetMailText().GetString(), "Guten Tag\r\n\r\nanbei die Tolvane.");
        }
    }
}

// While "automatisch" is on the fixed values are disabled; OK writes the flag
// and every value in either case; Cancel leaves the file as it was.
TEST_F(OptionDialogsTest, TheDefaultsAreWrittenWhetherAutomaticOrFixed)
{
    // Stored before the dialog opens so that each popup has one entry to pick; their record ids go
    // into the expected file text.
    const int title = StoreTitle("Spende");
    const int stamp = StoreStamp("Firma");
    // All ten labels and fields of the fixed values, checked together for their enabled state.
    const std::vector<int> fixedFields = {IDC_DEFAULTS_TITLE_LABEL, IDC_DEFAULTS_VAT_LABEL, IDC_DEFAULTS_PURPOSE_LABEL,
                                          IDC_DEFAULTS_PLACE_LABEL, IDC_DEFAULTS_STAMP_LABEL, IDC_DEFAULTS_TITLE,
                                          IDC_DEFAULTS_VAT_RATE, IDC_DEFAULTS_PURPOSE, IDC_DEFAULTS_PLACE,
                                          IDC_DEFAULTS_STAMP};
    const auto fixedEnabled = [&](GuiDriver& d, bool on) {
        for (int id : fixedFields)
            EXPECT_EQ(GuiDriver::IsEnabled(d.FindControl(id)), on) << "control " << id;
    };
    const auto chooseFixed = [&](GuiDriver& d) {
        d.Then([&d] { d.Click(d.FindControl(IDC_DEFAULTS_FIXED)); });
        d.ThenWaitUntil([&d] { return GuiDriver::IsEnabled(d.FindControl(IDC_DEFAULTS_VAT_RATE)); }, "the fixed values");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_DEFAULTS_AUTOMATIC)), 0);
            EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_DEFAULTS_FIXED)), 1);
            fixedEnabled(d, true);
        });
    };
    const auto typeValues = [&](GuiDriver& d) {
        ThenRetype(d, IDC_DEFAULTS_VAT_RATE, "7");
        d.Then([&d] { d.Key(nullptr, VK_TAB); });
        // 7 becomes 7,00 % when the field is left with Tab, and is written as MWST=700, the rate
        // in hundredths of a percent.
        d.ThenWaitUntil([&d] { return TextOf(d, IDC_DEFAULTS_VAT_RATE) == "7,00 %"; }, "the rate formatted on leaving");
        ThenRetype(d, IDC_DEFAULTS_PLACE, "K\xF6ln");
        d.Then([&d] { ClickLink(d, IDC_DEFAULTS_TITLE); });
        d.ThenWaitUntil(MenuOpen, "the title popup");
        d.Then([&d] {
            EXPECT_EQ(MenuTexts(), (std::vector<std::string> {"Spende", "Neuen Titel hinzuf\xFCgen..."}));
            // With no TITELID stored the title id is 0, so no popup entry is marked as the default
            // and GetDefaultItem returns -1.
            EXPECT_EQ(OpenMenu::Menu(0)->GetDefaultItem(GMDI_USEDISABLED, TRUE), static_cast<UINT>(-1))
                << "title id 0 marks no title";
            OpenMenu::Click(0, 0);
        });
        d.ThenWaitUntil([&d] { return TextOf(d, IDC_DEFAULTS_TITLE) == "<link>Spende</link>"; }, "the chosen title");
        d.ThenWaitUntilIdle();
        d.Then([&d] { ClickLink(d, IDC_DEFAULTS_STAMP); });
        d.ThenWaitUntil(MenuOpen, "the stamp popup");
        // Index 1 of the stamp popup is Firma, the one stored stamp.
        d.Then([] { OpenMenu::Click(0, 1); });
        d.ThenWaitUntil([&d] { return TextOf(d, IDC_DEFAULTS_STAMP) == "<link>Firma</link>"; }, "the chosen stamp");
        d.ThenWaitUntilIdle();
    };
    // A purpose with a <br> line break, Bern and 19 % are stored, with no AUTO key, so the dialog
    // opens on automatic.
    const std::string stored = "[GLOBAL]\r\nFUER=Miete<br>M\xE4rz\r\nORT=Bern\r\nMWST=1900\r\n";
    struct Case {
        const char* name;
        std::function<void(GuiDriver&)> input;
        bool ok;
        std::string written; // empty: unchanged
    };
    // Even when automatic is kept, OK appends the flag and both ids after the stored keys, using 0
    // for no stamp and no title.
    const Case cases[] = {
        {"automatic kept", {}, true,
         "[GLOBAL]\r\nFUER=Miete<br>M\xE4rz\r\nORT=Bern\r\nMWST=1900\r\nAUTO=1\r\nSTAMPID=0\r\nTITELID=0\r\n"},
        {"fixed values typed",
         [&](GuiDriver& d) {
             chooseFixed(d);
             typeValues(d);
             ThenPicture(d, "options-defaults.png");
         },
         true,
         "[GLOBAL]\r\nFUER=Miete<br>M\xE4rz\r\nORT=K\xF6ln\r\nMWST=700\r\nAUTO=0\r\nSTAMPID=" + std::to_string(stamp)
             + "\r\nTITELID=" + std::to_string(title) + "\r\n"},
        {"fixed values typed, automatic again",
         [&](GuiDriver& d) {
             chooseFixed(d);
             typeValues(d);
             // Switching back to automatic disables the fixed fields but keeps what was typed, and
             // OK writes those typed values with AUTO=1.
             d.Then([&d] { d.Click(d.FindControl(IDC_DEFAULTS_AUTOMATIC)); });
             d.ThenWaitUntil([&d] { return !GuiDriver::IsEnabled(d.FindControl(IDC_DEFAULTS_VAT_RATE)); },
                             "the fixed values disabled");
             d.Then([&d] {
                 EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_DEFAULTS_AUTOMATIC)), 1);
                 EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_DEFAULTS_FIXED)), 0);
                 EXPECT_STREQ(TextOf(d, IDC_DEFAULTS_PLACE).GetString(), "K\xF6ln");
             });
         },
         true,
         "[GLOBAL]\r\nFUER=Miete<br>M\xE4rz\r\nORT=K\xF6ln\r\nMWST=700\r\nAUTO=1\r\nSTAMPID=" + std::to_string(stamp)
             + "\r\nTITELID=" + std::to_string(title) + "\r\n"},
        {"fixed values typed, cancelled",
         [&](GuiDriver& d) {
             chooseFixed(d);
             typeValues(d);
         },
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(stored);
        CVorlageEditDlg dlg;
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_OPTIONS_DEFAULTS);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_DEFAULTS_AUTOMATIC)), 1);
            EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_DEFAULTS_FIXED)), 0);
            fixedEnabled(d, false);
            // MWST=1900 shows as 19,00 %, and the stored <br> shows as a line break.
            EXPECT_STREQ(TextOf(d, IDC_DEFAULTS_VAT_RATE).GetString(), "19,00 %");
            CString purpose = TextOf(d, IDC_DEFAULTS_PURPOSE);
            purpose.Remove('\r');
            EXPECT_STREQ(purpose.GetString(), "Miete\nM\xE4rz");
            EXPECT_STREQ(TextOf(d, IDC_DEFAULTS_PLACE).GetString(), "Bern");
            EXPECT_STREQ(TextOf(d, IDC_DEFAULTS_TITLE).GetString(), "<link>Tolvane</link>");
            EXPECT_STREQ(TextOf(d, IDC_DEFAULTS_STAMP).GetString(), "<link>Keinen Stempel drucken</link>");
        });
        if (c.input)
            c.input(d);
        d.Then([&] { d.Click(d.FindControl(c.ok ? IDOK : IDCANCEL)); });
        EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_TRUE(d.RunScript());
        // An empty written string means the stored text must stay unchanged.
        EXPECT_EQ(Ini(), c.written.empty() ? stored : c.written);
    }
}

// A data.ini that cannot be written (a read-only file, a full disk, a disk
// that fills after the dialog's first value) is told with the file error and
// its reason at every OK, the file stays as it was (not even the first value
// lands) and the dialog stays open with what the user typed; once
// the file can be written again, OK writes and closes.
TEST_F(OptionDialogsTest, ASettingsFileThatCannotBeWrittenKeepsEachDialogOpen)
{
    // The data folder on a small disk of its own, where the system lets the test mount one.
    SmallFileSystem disk(m_folder.dir + "/daten", 64 * 1024);
    // Each refusal makes data.ini unwritable in its own way; reason is the errno whose text the
    // message must quote.
    struct Refusal {
        const char* name;
        int reason;
        bool fullDisk;
        bool afterFirstValue; // the first value fits, a later one does not
    };
    const Refusal refusals[] = {{"a read-only file", EACCES, false, false},
                                {"a full disk", ENOSPC, true, false},
                                {"a disk full after the first value", EFBIG, true, true}};
    struct Dialog {
        const char* name;
        UINT templateId;
        int field;
        const char* typed;
        std::function<INT_PTR()> run;
        const char* key;
        // firstLine is what the dialog writes first. A size limit of the stored bytes plus its
        // length therefore lets exactly that value fit.
        const char* firstLine; // what the dialog's first write adds to the file
    };
    const Dialog dialogs[] = {
        {"program options", IDD_OPTIONS_PROGRAM, IDC_OPTIONS_CURRENCY, "CHF",
         [] {
             COptionPrgDlg dlg;
             return dlg.DoModal();
         },
         "WAEHRUNG", "USENR=1\r\n"},
        {"pdf mail", IDD_OPTIONS_PDF_MAIL, IDC_PDF_MAIL_SUBJECT, "Beleg",
         [] {
             COptionPdfMailDlg dlg;
             return dlg.DoModal();
         },
         "SUBJECT", "SUBJECT=Beleg\r\n"},
        {"defaults", IDD_OPTIONS_DEFAULTS, IDC_DEFAULTS_PLACE, "Bern",
         [] {
             CVorlageEditDlg dlg;
             // m_automatic is set to 0 so the place field is enabled and can be typed into.
             dlg.m_automatic = 0;
             return dlg.DoModal();
         },
         "ORT", "AUTO=0\r\n"},
    };
    // Without a mount a file-size limit stands in for the full disk; a limit also
    // lets just the first value fit.
    std::optional<FileSizeLimit> limit;
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // Without a mounted small disk, the full-disk refusal falls back on the file-size limit,
        // and the expected error then becomes EFBIG rather than ENOSPC.
        const bool limited = refusal.afterFirstValue || (refusal.fullDisk && !disk.Mounted());
        const int reason = limited ? EFBIG : refusal.reason;
        for (const Dialog& c : dialogs) {
            SCOPED_TRACE(c.name);
            // stored is 20 bytes. For the program options refused after the first value, the limit
            // is 20 plus the 9 bytes of USENR=1 CR LF, so 29 bytes.
            const std::string stored = "[GLOBAL]\r\nNUMMER=3\r\n";
            WriteIni(stored);
            const auto refuse = [&](bool on) {
                // A mounted disk is filled to refuse writes and emptied again to lift the refusal.
                if (refusal.fullDisk && !limited) {
                    if (on)
                        disk.Fill();
                    else
                        disk.Unfill();
                    return;
                }
                if (limited) {
                    if (on)
                        limit.emplace(stored.size() + (refusal.afterFirstValue ? std::strlen(c.firstLine) : 0));
                    else
                        limit.reset();
                    return;
                }
                // Otherwise the file is made read-only for its owner, and write permission is
                // given back to lift the refusal.
                std::filesystem::permissions(IniPath(),
                                             on ? std::filesystem::perms::owner_read
                                                : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::replace);
            };
            refuse(true);
            GuiDriver d(ReportToTest);
            d.ThenWaitForDialog(c.templateId);
            d.ThenWaitUntilIdle();
            ThenRetype(d, c.field, c.typed);
            // OK is pressed twice to show that each press reports the error again; the message box
            // count equals the number of presses so far.
            for (size_t press = 1; press <= 2; ++press) {
                d.Then([&d] { d.Click(d.FindControl(IDOK)); });
                d.ThenWaitUntil([&d, press] { return d.MessageBoxes().size() == press; }, "the file error");
                d.ThenWaitUntilIdle();
                d.Then([&, press] {
                    const std::string message = Message(d, press - 1);
                    // The message starts with the Dateifehler heading, names the file's path and
                    // quotes strerror of the reason.
                    EXPECT_EQ(message.rfind("<h1>Dateifehler</h1>", 0), 0u) << message;
                    EXPECT_NE(message.find(IniPath()), std::string::npos) << message;
                    EXPECT_NE(message.find(std::strerror(reason)), std::string::npos) << message;
                    EXPECT_EQ(d.ModalTemplate(), c.templateId) << "the dialog stays open";
                    EXPECT_STREQ(TextOf(d, c.field).GetString(), c.typed);
                    // None of the dialog's values reaches the file, not even the first one that
                    // the size limit would allow.
                    EXPECT_EQ(Ini(), stored);
                });
            }
            // The refusal is lifted inside the script while the dialog is still open, so the same
            // dialog's next OK succeeds.
            d.Then([&] {
                refuse(false);
                d.Click(d.FindControl(IDOK));
            });
            // run makes the dialog and returns its DoModal result once the queued steps end it
            // with OK.
            EXPECT_EQ(c.run(), IDOK);
            EXPECT_TRUE(d.RunScript());
            // Exactly the two refusals were reported; the successful OK shows no box.
            EXPECT_EQ(d.MessageBoxes().size(), 2u);
            EXPECT_STREQ(CStammdaten().GetString(c.key, "").GetString(), c.typed);
            // NUMMER=3 from the stored file survives the rewrite in all three dialogs.
            EXPECT_EQ(CStammdaten().GetInt(CStammdaten::kNumber, 0), 3);
        }
    }
}

// What the program options set, the editor shows at its next start: the net
// amount typed (its gross follows), no number field, and the new currency.
TEST_F(OptionDialogsTest, TheEditorStartsWithTheNewProgramOptions)
{
    // MWST=1900 sets 19 %, so a net amount of 100 gives a gross of 119.
    WriteIni("[GLOBAL]\r\nMWST=1900\r\n");
    {
        COptionPrgDlg dlg;
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_OPTIONS_PROGRAM);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // Clicking numbering turns it off, as the stored USENR check below shows; the Down key
            // in the combo chooses net entry.
            d.Click(d.FindControl(IDC_OPTIONS_NUMBERING));
            d.Key(d.FindControl(IDC_OPTIONS_AMOUNT_ENTRY), VK_DOWN);
        });
        d.ThenWaitUntil([&] { return GuiDriver::ComboSelection(d.FindControl(IDC_OPTIONS_AMOUNT_ENTRY)) == 1; },
                        "net entry chosen");
        ThenRetype(d, IDC_OPTIONS_CURRENCY, "CHF");
        d.Then([&] { d.Click(d.FindControl(IDOK)); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(d.RunScript());
    }
    // The defaults passed to GetInt differ from the expected values, so these checks pass only if
    // the keys were written.
    EXPECT_EQ(CStammdaten().GetInt(CStammdaten::kNetInput, 0), 1);
    EXPECT_EQ(CStammdaten().GetInt(CStammdaten::kUseNumber, 1), 0);
    GuiDriver d(ReportToTest);
    // The editor's dialog is queued for before it exists; r.Edit below opens it.
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_TRUE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_NET)));
        EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_GROSS)));
        EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_NUMBER)));
    });
    ThenRetype(d, IDC_TOLVANE_NET, "100");
    d.Then([&] { d.Key(nullptr, VK_TAB); });
    // The gross follows the net on Tab: 100 at 19 % is 119,00, shown in the new currency CHF.
    d.ThenWaitUntil([&] { return TextOf(d, IDC_TOLVANE_GROSS_TEXT) == "<r>119,00 CHF "; }, "the gross in the new currency");
    d.Then([&] { d.Click(d.FindControl(IDOK)); });
    CTolvane r;
    EXPECT_TRUE(r.Edit(nullptr, TRUE));
    EXPECT_TRUE(d.RunScript());
    // The stored gross is in hundredths, so 119,00 is stored as 11900.
    EXPECT_EQ(r.m_gross, 11900);
}

} // namespace

namespace {

// Every language file: each dialog's controls stay inside it and clear of each
// other once the dialog has widened those whose text does not fit.
TEST_F(OptionDialogsTest, TheDialogsFitTheirTextsInEveryLanguage)
{
    // The language files lie two folders above the test data folder.
    const std::string langFolder = std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path().string()
                                   + "/lang/lang_tolvane4_";
    struct Language {
        const char* code;
        int index;
    };
    const Language languages[] = {{"nl", 1}, {"com", 2}, {"fr", 3}, {"es", 4}};
    struct Dialog {
        const char* name;
        UINT templateId;
        std::function<INT_PTR()> run;
    };
    const Dialog dialogs[] = {
        {"program", IDD_OPTIONS_PROGRAM,
         [] {
             COptionPrgDlg dlg;
             return dlg.DoModal();
         }},
        {"pdf-mail", IDD_OPTIONS_PDF_MAIL,
         [] {
             COptionPdfMailDlg dlg;
             return dlg.DoModal();
         }},
        {"defaults", IDD_OPTIONS_DEFAULTS,
         [] {
             CVorlageEditDlg dlg;
             return dlg.DoModal();
         }},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        // The program's own file name: the current language's file is read.
        SetLanguage(language.index);
        // The same de.ini name is loaded after each SetLanguage, as the program loads it.
        ASSERT_TRUE(GetLanguageTable().LoadFile((langFolder + "de.ini").c_str()));
        // A translation of Einstellungen that differs from the German word shows that the
        // language's texts are loaded.
        ASSERT_STRNE(GetLanguageTable().Translate("Einstellungen", language.index).GetString(), "Einstellungen");
        for (const Dialog& dialog : dialogs) {
            SCOPED_TRACE(dialog.name);
            GuiDriver d(ReportToTest);
            d.ThenWaitForDialog(dialog.templateId);
            d.ThenWaitUntilIdle();
            d.Then([&] {
                CWnd* dlg = d.ModalDialog();
                CRect client;
                dlg->GetClientRect(&client);
                std::vector<std::pair<int, CRect>> shown;
                // Each visible child is checked against the client area and against every visible
                // child before it, so each overlapping pair is reported once.
                for (CWnd* child = dlg->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
                    if (!GuiDriver::IsVisible(child))
                        continue;
                    CRect r;
                    child->GetWindowRect(&r);
                    dlg->ScreenToClient(&r);
                    EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right
                                && r.bottom <= client.bottom)
                        << "control " << child->GetDlgCtrlID() << " \"" << GuiDriver::Text(child).GetString()
                        << "\" leaves the dialog";
                    for (const auto& [id, other] : shown) {
                        CRect overlap;
                        EXPECT_FALSE(overlap.IntersectRect(&r, &other))
                            << "control " << child->GetDlgCtrlID() << " \"" << GuiDriver::Text(child).GetString()
                            << "\" runs into control " << id;
                    }
                    shown.emplace_back(child->GetDlgCtrlID(), r);
                }
                // Only the Spanish dialogs are photographed.
                if (std::string(language.code) == "es") {
                    const std::string path = GuiDriver::PictureFolder() + "/options-" + dialog.name + "-es.png";
                    EXPECT_TRUE(GuiDriver::GrabWindow(dlg, path));
                }
                d.Click(d.FindControl(IDCANCEL));
            });
            EXPECT_EQ(dialog.run(), IDCANCEL);
            EXPECT_TRUE(d.RunScript());
        }
    }
}

// The layer's own refusal of a number that is none speaks the program's language.
TEST_F(OptionDialogsTest, AFieldThatHoldsNoNumberIsRefusedInTheProgramsLanguage)
{
    const std::string langFolder = std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path().string()
                                   + "/lang/lang_tolvane4_de.ini";
    struct Case {
        int language;
        const char* message;
    };
    const Case cases[] = {{0, "Bitte geben Sie eine ganze Zahl ein."},
                          {2, "Please enter a whole number."},
                          {3, "Veuillez saisir un nombre entier."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        // For language 0 no file is loaded, and its expected message is the German one.
        if (c.language != 0) {
            ASSERT_TRUE(GetLanguageTable().LoadFile(langFolder.c_str()));
        }
        WriteIni(kStoredProgramOptions);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_OPTIONS_PROGRAM);
        // zwoelf is no whole number, so OK shows the refusal and the dialog stays open for the
        // Cancel click.
        ThenRetype(d, IDC_OPTIONS_NEXT_NUMBER, "zwoelf");
        d.Then([&d] { d.Click(d.FindControl(IDOK)); });
        d.ThenWaitUntil([&d] { return !d.MessageBoxes().empty(); }, "the refusal");
        d.Then([&d] { d.Click(d.FindControl(IDCANCEL)); });
        COptionPrgDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(Message(d, 0), c.message);
        // The refused OK wrote nothing to the file.
        EXPECT_EQ(Ini(), kStoredProgramOptions);
    }
    // Language 0 is set again so that later tests run in German.
    SetLanguage(0);
}

} // namespace

// The options page in the running program, as a user meets it: reached from the
// list page's drop-down, its nine tiles and its own drop-down, a backup and a
// restore through the backup tile with the restart, and the language tile that
// switches to English and makes the page anew.
#include "ProgramTestSupport.h"

#include "app/dialogs/BackupDlg.h"
#include "app/dialogs/OptionPdfMailDlg.h"
#include "app/dialogs/OptionPrgDlg.h"
#include "app/dialogs/StempelDlg.h"
#include "app/dialogs/TitelDlg.h"
#include "app/dialogs/UebernahmeDlg.h"
#include "app/dialogs/VorlageEditDlg.h"
#include "app/editor/TolvaneDlg.h"
#include "app/pages/OptionDlg.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/TextHelpers.h"
#include "records/Stammdaten.h"
#include "ui/ZalUpdateDlg.h"
#include "ui/dialogs/ZalSpracheWaehlenDlg.h"

#include "records/LegacyFileTestSupport.h"

#include <algorithm>
#include <optional>

using namespace programtest;
using Platform::GuiDriver;

namespace {

// The page currently in the main frame as an options page, or nullptr while another page is shown.
COptionDlg* OptionsPage() { return dynamic_cast<COptionDlg*>(GetCurrentMainPage()); }

// Turns a UTF-8 literal into the ANSI string the program uses, so titles and messages with umlauts
// compare byte for byte.
std::string German(const char* utf8) { return Utf8ToAnsi(utf8).GetString(); }

// Reads the payers in the order CTolvane::Next returns them; the store's file name must be set
// first.
std::vector<std::string> StoredPayers()
{
    std::vector<std::string> payers;
    CTolvane r;
    while (r.Next())
        payers.emplace_back(r.GetPayer().GetString());
    return payers;
}

class ProgramOptionsTest : public ProgramTest {
protected:
    // Undoes what a test can leave behind past its run: the language dialog hook, the restart
    // flag, the language and its table, all before the base fixture tears down.
    void TearDown() override
    {
        SetLanguageDialogHook(m_oldLanguageDialog);
        g_RestartOnExit = 0; // a process restarts once; these runs share one
        // Language 0 runs without a loaded table, so the table is emptied as well.
        SetLanguage(0);
        GetLanguageTable().RemoveAll();
        ProgramTest::TearDown();
    }

    // From the list page through its options drop-down, as the user goes there.
    static void OpenOptionsPage(GuiDriver& d)
    {
        // The idle wait lets the list page finish starting before its tile is clicked.
        d.ThenWaitUntilIdle();
        d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_OPTIONS_MENU)); });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the options drop-down");
        d.Then([] { EXPECT_TRUE(Platform::OpenMenu::ChooseCommand(ID_SHOW_OPTIONS)); });
        // Both the page id and the cast are awaited, so later steps can call OptionsPage without
        // checking for null.
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS && OptionsPage() != nullptr; },
                        "the options page");
        d.ThenWaitUntilIdle();
    }

    // A click on the link of the tile, where the page shows it.
    static void ClickTileLink(GuiDriver& d, int tile)
    {
        d.Then([&d, tile] {
            COptionCtrl& tiles = OptionsPage()->GetTiles();
            // linkRect is in content coordinates; subtracting the scroll position gives the point
            // in the client area.
            const CRect link = tiles.GetTile(tile).linkRect;
            // Worked: a link from x 100 to 300 with no scroll is clicked 6 pixels in, at 106; a
            // link only 8 wide is clicked at its middle, 4 in.
            const CPoint at(link.left + std::min(6, link.Width() / 2), link.CenterPoint().y - tiles.GetScrollPosition());
            CRect client;
            tiles.GetClientRect(&client);
            // ASSERT ends this step if the link is scrolled out of view, so nothing else is
            // clicked instead.
            ASSERT_TRUE(client.PtInRect(at)) << "the link of tile " << tile << " is in view";
            EXPECT_TRUE(d.Click(&tiles, at));
        });
    }

    // Answers the next file dialog, the program's own, with the name typed into its field.
    static void AnswerFileDialogWith(std::optional<Platform::RepeatingStep>& typing, const std::string& name)
    {
        // A repeating UI-thread step that waits for the file dialog and types the name, kept alive
        // by the caller's optional; a new answer replaces the old step.
        typing.emplace(Platform::RepeatOnUiThread(
            [name] { return Platform::IsFileDialogOpen() && Platform::TypeIntoFileDialogAndAccept(name.c_str()); }));
    }

    // The hook in place before a test installs its own, put back in TearDown.
    LanguageDialogHook m_oldLanguageDialog;
};

} // namespace

TEST_F(ProgramOptionsTest, ThePageShowsItsNineTilesInOrderAndOffersOnlyManualAndExit)
{
    std::vector<std::string> titles;
    std::vector<UINT> commands;
    std::vector<UINT> pageMenu;
    RunProgram([&](GuiDriver& d) {
        OpenOptionsPage(d);
        // linkRect is only set by a paint, so the loop waits until no layout is pending.
        d.ThenWaitUntil([] { return !OptionsPage()->GetTiles().IsRenderNeeded(); }, "the tiles laid out by a paint");
        d.Then([&] {
            COptionCtrl& tiles = OptionsPage()->GetTiles();
            CRect client;
            tiles.GetClientRect(&client);
            // Tiles are read up to the first empty title or OPTION_MAX_TILES, so the comparison
            // with the nine expected titles also checks the count.
            for (int i = 0; i < OPTION_MAX_TILES && !tiles.GetTile(i).title.IsEmpty(); ++i) {
                const OptionTile& tile = tiles.GetTile(i);
                titles.emplace_back(tile.title.GetString());
                commands.push_back(tile.command);
                SCOPED_TRACE(tile.title.GetString());
                EXPECT_FALSE(tile.description.IsEmpty());
                // Each link whole in view and apart from the others: the tiles neither run
                // off the page nor into each other.
                EXPECT_FALSE(tile.linkRect.IsRectEmpty());
                EXPECT_LE(tile.linkRect.right, client.right);
                EXPECT_LE(tile.linkRect.bottom, client.bottom);
                // Each tile is compared with all earlier ones, so every pair is checked once.
                for (int j = 0; j < i; ++j) {
                    CRect overlap;
                    EXPECT_FALSE(overlap.IntersectRect(&tile.linkRect, &tiles.GetTile(j).linkRect)) << "tile " << j;
                }
            }
            EXPECT_TRUE(GuiDriver::GrabWindow(Frame(), GuiDriver::PictureFolder() + "/options-page.png"));
            EXPECT_TRUE(ClickTile(d, ID_OPTIONS_MENU));
        });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the page's own drop-down");
        d.Then([&] {
            // Menu(0) is the first open level, the page's own drop-down; Escape closes it without
            // a choice.
            CMenu* menu = Platform::OpenMenu::Menu(0);
            for (int i = 0; i < menu->GetMenuItemCount(); ++i)
                pageMenu.push_back(menu->GetMenuItemID(i));
            EXPECT_TRUE(Platform::OpenMenu::Key(VK_ESCAPE));
        });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 0; }, "the drop-down closed");
        // In a small window the tiles scroll instead of being cut off.
        d.Then([&d] { EXPECT_TRUE(d.ResizeWindow(Frame(), CSize(640, 420))); });
        d.ThenWaitUntil([] { return !OptionsPage()->GetTiles().IsRenderNeeded(); }, "the tiles laid out anew by a paint");
        d.Then([] {
            COptionCtrl& tiles = OptionsPage()->GetTiles();
            CRect client;
            tiles.GetClientRect(&client);
            EXPECT_GT(tiles.GetContentHeight(), client.Height());
            // The scroll maximum is the content height less the client height, so the last tile
            // can be scrolled wholly into view.
            EXPECT_EQ(tiles.GetScrollMaximum(), tiles.GetContentHeight() - client.Height());
            EXPECT_TRUE(tiles.GetStyle() & WS_VSCROLL);
            EXPECT_TRUE(GuiDriver::GrabWindow(Frame(), GuiDriver::PictureFolder() + "/options-page-small.png"));
        });
        Exit(d);
    });
    const std::vector<std::string> expected = {
        "Einstellungen & Drucken",  "Standardwerte",  "Firmenstempel",
        "Tolvanestitel",            "PDF-Mail",       German("Daten übernehmen"),
        "Sichern und Wiederherstellen", "Internetupdate", "Sprach-Einstellungen",
    };
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(commands, (std::vector<UINT> {32853, 32851, 32849, 32855, 32857, 32861, 32859, 32863, 32821}));
    // The 0 between the two commands is a separator.
    EXPECT_EQ(pageMenu, (std::vector<UINT> {ID_ZAL_MANUAL, 0, ID_ZAL_EXIT}));
}

// Each tile's link opens its dialog; leaving it with Escape changes no file and
// asks nothing.
TEST_F(ProgramOptionsTest, EachLinkOpensItsDialogAndEscapeChangesNothing)
{
    // The tile index and the template of the dialog its link must open.
    const struct {
        int tile;
        UINT dialog;
    } cases[] = {
        {0, IDD_OPTIONS_PROGRAM}, {1, IDD_OPTIONS_DEFAULTS}, {2, IDD_STAMP_LIST},      {3, IDD_TITLE_LIST},
        {4, IDD_OPTIONS_PDF_MAIL}, {5, IDD_TAKEOVER},        {6, IDD_BACKUP},          {7, IDD_UPDATE_SETTINGS},
        {8, IDD_LANGUAGE},
    };
    // The language tile's dialog needs the program's chooser installed; TearDown restores the
    // previous hook.
    m_oldLanguageDialog = SetLanguageDialogHook(&CZalSpracheWaehlenDlg::RunChoice);
    std::string store, settings;
    std::vector<UINT> opened;
    // Counts restart requests, read after the run.
    RestartCountingApp app;
    RunProgramWith(app, [&](GuiDriver& d) {
        OpenOptionsPage(d);
        d.Then([&] {
            // Both files are read once the page is open and before any dialog, as the baseline.
            store = ReadBytes(StorePath());
            settings = ReadBytes(m_base + "/daten/data.ini");
        });
        // For each case the link is clicked, the template is awaited and recorded, and Escape
        // closes it; the next case starts only once no modal dialog remains.
        for (const auto& c : cases) {
            ClickTileLink(d, c.tile);
            d.ThenWaitForDialog(c.dialog);
            d.ThenWaitUntilIdle();
            d.Then([&d, &opened] {
                opened.push_back(d.ModalTemplate());
                EXPECT_TRUE(d.Key(nullptr, VK_ESCAPE));
            });
            d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the dialog closed");
            d.ThenWaitUntilIdle();
        }
        // After all nine dialogs the frame still shows the options page.
        d.Then([] { EXPECT_EQ(Frame()->GetCurrentPageId(), PAGE_OPTIONS); });
        Exit(d);
    });
    // Every case opened its dialog; no message box, no restart and identical bytes show that
    // Escape left everything as it was.
    EXPECT_EQ(opened.size(), std::size(cases));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(app.restarts, 0);
    EXPECT_FALSE(store.empty());
    EXPECT_TRUE(ReadBytes(StorePath()) == store);
    EXPECT_TRUE(ReadBytes(m_base + "/daten/data.ini") == settings);
}

// The backup tile writes the archive under the name the user gives, a restore
// from it brings back the data as they were and the program starts anew.
TEST_F(ProgramOptionsTest, ABackupFromTheTileAChangeARestoreAndTheRestart)
{
    StoreReceipts({{2, 6, 2026, 1, "Alpha GmbH", 1190}, {9, 6, 2026, 2, "Beta KG", 5000}});
    // The file dialogs open in the base folder; the extension comes from the dialog.
    const std::string archive = m_base + "/sicherung.bk4";
    // One optional serves both file dialogs; the second answer replaces the first step.
    std::optional<Platform::RepeatingStep> fileDialog;
    std::string backedUp, backedUpSettings;
    std::string changed;
    RestartCountingApp app;
    const int code = RunProgramWith(app, [&](GuiDriver& d) {
        OpenOptionsPage(d);
        ClickTileLink(d, 6);
        d.ThenWaitForDialog(IDD_BACKUP);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            AnswerFileDialogWith(fileDialog, "sicherung");
            EXPECT_TRUE(d.Click(d.FindControl(IDC_BACKUP_NOW)));
        });
        // The backup dialog closes and its success message follows; the wait needs both.
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr && d.MessageBoxes().size() == 1; },
                        "the backup written");
        d.Then([&] {
            // The files as the archive holds them, read right after it was written.
            backedUp = ReadBytes(StorePath());
            backedUpSettings = ReadBytes(m_base + "/daten/data.ini");
            // A third receipt and a changed currency are written directly, so the restore has
            // something to undo in both files.
            CTolvane r;
            r.SetDate(CDateValue(12, 6, 2026));
            r.m_number = 3;
            r.SetPayer("Gamma AG");
            r.m_gross = 700;
            EXPECT_TRUE(r.Insert());
            EXPECT_TRUE(CStammdaten().WriteString("WAEHRUNG", "CHF"));
            EXPECT_NE(ReadBytes(m_base + "/daten/data.ini"), backedUpSettings);
            changed = ReadBytes(StorePath());
        });
        ClickTileLink(d, 6);
        d.ThenWaitForDialog(IDD_BACKUP);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // This time the full name with its extension picks the archive written before.
            AnswerFileDialogWith(fileDialog, "sicherung.bk4");
            d.AnswerNextMessageBox(IDOK); // yes, overwrite the data
            EXPECT_TRUE(d.Click(d.FindControl(IDC_BACKUP_RESTORE)));
        });
        // The restart message, then the program ends by itself to start again.
    });
    EXPECT_TRUE(std::filesystem::exists(archive));
    // Three boxes in order: the backup's success, the question before the restore, and the restart
    // notice.
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find("Daten erfolgreich gesichert"), std::string::npos);
    EXPECT_EQ(m_boxes[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_NE(std::string(m_boxes[1].text.GetString()).find("Daten aus einer Sicherung wiederherstellen"),
              std::string::npos);
    EXPECT_NE(std::string(m_boxes[2].text.GetString()).find("Programm wird neu gestartet"), std::string::npos);
    EXPECT_EQ(m_boxes[2].flags, static_cast<UINT>(MB_ICONINFORMATION));
    // Exactly one restart, and the run ended with code 0 although no Exit step was queued.
    EXPECT_EQ(app.restarts, 1);
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(backedUp.empty());
    EXPECT_NE(changed, backedUp) << "the change reached the file";
    // Byte for byte the store is the backed-up one again, so the receipt added after the backup is
    // gone.
    EXPECT_TRUE(ReadBytes(StorePath()) == backedUp) << "the restored file is the one backed up";
    EXPECT_FALSE(backedUpSettings.empty());
    EXPECT_TRUE(ReadBytes(m_base + "/daten/data.ini") == backedUpSettings) << "and so are the settings";
    // After exit the store is opened again through its native path to read the records.
    g_VarBase.SetFileName(Platform::FromNativePath(StorePath()));
    EXPECT_EQ(StoredPayers(), (std::vector<std::string> {"Alpha GmbH", "Beta KG"}));
}

// A cancelled confirmation leaves the data alone and asks for no restart.
TEST_F(ProgramOptionsTest, ARestoreRefusedAtTheQuestionChangesNothing)
{
    StoreReceipts({{2, 6, 2026, 1, "Alpha GmbH", 1190}});
    // The archive is a plain copy of the store.
    std::filesystem::copy_file(StorePath(), m_base + "/alt.bk4");
    std::optional<Platform::RepeatingStep> fileDialog;
    std::string before;
    RestartCountingApp app;
    RunProgramWith(app, [&](GuiDriver& d) {
        OpenOptionsPage(d);
        d.Then([&] { before = ReadBytes(StorePath()); });
        ClickTileLink(d, 6);
        d.ThenWaitForDialog(IDD_BACKUP);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            AnswerFileDialogWith(fileDialog, "alt.bk4");
            EXPECT_TRUE(d.Click(d.FindControl(IDC_BACKUP_RESTORE))); // the question's default: cancel
        });
        // The wait needs the backup dialog closed and the question shown.
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr && !d.MessageBoxes().empty(); }, "the question");
        d.ThenWaitUntilIdle();
        Exit(d);
    });
    // Only the question was shown, with no restart notice after it.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(app.restarts, 0);
    EXPECT_FALSE(before.empty());
    EXPECT_TRUE(ReadBytes(StorePath()) == before);
}

// The takeover tile replaces the data by the predecessor's and restarts.
TEST_F(ProgramOptionsTest, TheTakeoverTileTakesThePredecessorsDataAndRestarts)
{
    StoreReceipts({{2, 6, 2026, 1, "Alpha GmbH", 1190}});
    // A predecessor installation on disk holding five numbered records.
    LegacyTest::Installation installation;
    installation.Store(LegacyTest::NumberedFile(5, [](int) { return false; }));
    RestartCountingApp app;
    const int code = RunProgramWith(app, [&](GuiDriver& d) {
        OpenOptionsPage(d);
        ClickTileLink(d, 5);
        d.ThenWaitForDialog(IDD_TAKEOVER);
        // The installation's folder is typed into the takeover dialog's field.
        TypeInto(d, IDC_TAKEOVER_FOLDER, installation.Folder().c_str());
        d.Then([&d] {
            d.AnswerNextMessageBox(IDOK); // yes, overwrite the data
            EXPECT_TRUE(d.Click(d.FindControl(IDC_TAKEOVER_START)));
        });
    });
    // The question before the data are replaced, then the restart.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find(German("Daten aus Vorgängerversion übernehmen")),
              std::string::npos);
    EXPECT_NE(std::string(m_boxes[1].text.GetString()).find("Programm wird neu gestartet"), std::string::npos);
    EXPECT_EQ(app.restarts, 1);
    EXPECT_EQ(code, 0);
    g_VarBase.SetFileName(Platform::FromNativePath(StorePath()));
    // The five predecessor records replace the one stored before.
    EXPECT_EQ(StoredPayers().size(), 5u);
}

TEST_F(ProgramOptionsTest, TheLanguageTileSwitchesToEnglishAndMakesThePageAnew)
{
    // -1 stays if the step that reads the profile never runs, which fails the check after the run.
    int profileLanguage = -1;
    std::vector<std::string> englishTitles;
    // The program's language dialog (it is installed only with a screen).
    m_oldLanguageDialog = SetLanguageDialogHook(&CZalSpracheWaehlenDlg::RunChoice);
    RunProgram([&](GuiDriver& d) {
        OpenOptionsPage(d);
        ClickTileLink(d, 8);
        d.ThenWaitForDialog(IDD_LANGUAGE);
        d.ThenWaitUntilIdle();
        // The key E selects an entry of the combo starting with that letter; the wait checks that
        // the text reads English.
        d.Then([&d] { EXPECT_TRUE(d.Key(d.FindControl(IDC_LANGUAGE_COMBO), 'E')); });
        d.ThenWaitUntil([&d] { return GuiDriver::ComboText(d.FindControl(IDC_LANGUAGE_COMBO)) == "English"; },
                        "English chosen");
        d.Then([&d] { EXPECT_TRUE(d.Click(d.FindControl(IDOK))); });
        // The page is built again, so OptionsPage is checked for null and the title is read from
        // the new page.
        d.ThenWaitUntil(
            [] {
                return OptionsPage() != nullptr
                    && GuiDriver::Text(OptionsPage()->GetDlgItem(IDC_OPTIONS_TITLE)).Find("Options & settings") >= 0;
            },
            "the page made anew in English");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(Frame()->GetCurrentPageId(), PAGE_OPTIONS);
            EXPECT_EQ(g_CurrentLanguage, 2);
            // -1 as the default makes a missing key fail the comparison after the run.
            profileLanguage = static_cast<int>(Platform::GetAppProfileInt("Settings", "Language", -1));
            COptionCtrl& tiles = OptionsPage()->GetTiles();
            for (int i = 0; i < OPTION_MAX_TILES && !tiles.GetTile(i).title.IsEmpty(); ++i)
                englishTitles.emplace_back(tiles.GetTile(i).title.GetString());
            EXPECT_TRUE(GuiDriver::GrabWindow(Frame(), GuiDriver::PictureFolder() + "/options-page-english.png"));
        });
        Exit(d);
    });
    EXPECT_EQ(profileLanguage, 2);
    // The rebuilt page has its nine tiles again.
    EXPECT_EQ(englishTitles.size(), 9u) << "the new page has its tiles again";
    // The profile is kept in registry.ini under m_home, where the key is found as text.
    EXPECT_NE(ReadBytes(m_home + "/registry.ini").find("Language=2"), std::string::npos);
}

// What the settings tiles set, new receipts get: through the defaults tile a
// fixed VAT rate of 7 % and the place "Köln", through the program options tile
// numbering off and the currency CHF; the next new receipt opens with that rate
// and place and without a number field, and the list shows no number for it
// and its amount in the new currency at once.
TEST_F(ProgramOptionsTest, TheSettingsTilesChangeWhatANewReceiptGets)
{
    std::vector<std::string> cells;
    std::string footer;
    RunProgram([&](GuiDriver& d) {
        OpenOptionsPage(d);
        ClickTileLink(d, 1);
        d.ThenWaitForDialog(IDD_OPTIONS_DEFAULTS);
        d.ThenWaitUntilIdle();
        // Clicking the fixed-values option enables the rate field; the wait makes sure typing goes
        // to an enabled field.
        d.Then([&d] { EXPECT_TRUE(d.Click(d.FindControl(IDC_DEFAULTS_FIXED))); });
        d.ThenWaitUntil([&d] { return GuiDriver::IsEnabled(d.FindControl(IDC_DEFAULTS_VAT_RATE)); }, "the fixed values");
        TypeInto(d, IDC_DEFAULTS_VAT_RATE, "7");
        TypeInto(d, IDC_DEFAULTS_PLACE, "K\xF6ln");
        d.Then([&d] { EXPECT_TRUE(d.Click(d.FindControl(IDOK))); });
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the defaults stored");
        d.ThenWaitUntilIdle();
        ClickTileLink(d, 0);
        d.ThenWaitForDialog(IDD_OPTIONS_PROGRAM);
        d.ThenWaitUntilIdle();
        d.Then([&d] { EXPECT_TRUE(d.Click(d.FindControl(IDC_OPTIONS_NUMBERING))); });
        // Turning numbering off disables the next-number field, which the wait uses as its sign.
        d.ThenWaitUntil([&d] { return !GuiDriver::IsEnabled(d.FindControl(IDC_OPTIONS_NEXT_NUMBER)); },
                        "numbering off");
        TypeInto(d, IDC_OPTIONS_CURRENCY, "CHF");
        d.Then([&d] { EXPECT_TRUE(d.Click(d.FindControl(IDOK))); });
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the program options stored");
        d.ThenWaitUntilIdle();
        // ID_SHOW_LIST returns to the list page, where the new-receipt tile is.
        d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_SHOW_LIST)); });
        d.ThenWaitUntil([] { return ListPage() != nullptr; }, "the list page");
        d.ThenWaitUntilIdle();
        d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_RECEIPT_NEW)); });
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.ThenWaitUntilIdle();
        d.Then([&d] {
            // The defaults reach the editor at once: the rate shown with two decimals and the
            // place as typed, with the number field hidden.
            EXPECT_STREQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_VAT_RATE)).GetString(), "7,00 %");
            EXPECT_STREQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_PLACE)).GetString(), "K\xF6ln");
            EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_TOLVANE_NUMBER)));
        });
        TypeInto(d, IDC_TOLVANE_GROSS, "107");
        TypeInto(d, IDC_TOLVANE_PAYER, "Max Muster");
        d.Then([&d] { EXPECT_TRUE(d.Click(d.FindControl(IDOK))); });
        // The list was empty, so the new receipt is row 0.
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr && GuiDriver::ListCount(List()) == 1; },
                        "the new receipt in the list");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // Columns 0, 1 and 4 hold the date, the number and the amount.
            for (int column : {0, 1, 4})
                cells.emplace_back(GuiDriver::ListCell(List(), 0, column).GetString());
            footer = FooterText(4).GetString();
        });
        Exit(d);
    });
    EXPECT_EQ(cells, (std::vector<std::string> {"15.06.2026", "", "107,00 CHF"}))
        << "the date, no number, and the amount in the new currency without a restart";
    EXPECT_EQ(footer, "<h1>107,00 CHF");
    CTolvane r;
    ASSERT_TRUE(r.Next());
    // Worked: the rate typed as 7 is stored in hundredths, 700.
    EXPECT_EQ(r.m_vatRate, 700);
    EXPECT_STREQ(r.GetPlace().GetString(), "K\xF6ln");
}

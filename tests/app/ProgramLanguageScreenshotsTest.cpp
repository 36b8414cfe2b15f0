// Pictures for people of the program in each of its five languages, taken as a
// user of that desktop language meets it: the receipt list with a few receipts,
// the editor of one, the options menu, the manual page on both tabs and the
// options page. They go to <build>/screenshots/languages/<code>-<what>.png.
//   ctest --test-dir build -R LanguageScreenshots
#include "ProgramTestSupport.h"

#include "app/Commands.h"
#include "app/frame/MainFrame.h"
#include "app/pages/HandbuchDlg.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "ui/bars/MyTabCtrl.h"
#include "ui/lists/NewListCtrl3.h"

namespace {

using namespace programtest;
using Platform::GuiDriver;

// One desktop the program starts on: code names the pictures and the test instances, iso is what
// the locale override reports as the desktop's language, language is the index g_CurrentLanguage
// must then hold, and tileNew is the caption the new-receipt tile must show.
struct Desktop {
    const char* code; // the program's language code
    const char* iso;  // the desktop's language
    int language;
    const char* tileNew; // the "new receipt" tile's caption as shown
};

// Makes gtest print a parameter as its code alone in failure messages.
void PrintTo(const Desktop& desktop, std::ostream* os) { *os << desktop.code; }

class LanguageScreenshots : public ProgramTest, public ::testing::WithParamInterface<Desktop> {};

CHandbuchDlg* ManualPage() { return dynamic_cast<CHandbuchDlg*>(GetCurrentMainPage()); }

TEST_P(LanguageScreenshots, OfTheMainScreens)
{
    const Desktop desktop = GetParam();
    const std::string folder = GuiDriver::PictureFolder() + "/languages";
    std::filesystem::create_directories(folder);
    const auto picture = [&](const char* what) { return folder + "/" + desktop.code + "-" + what + ".png"; };
    const CString iso = desktop.iso;
    // Each run gets the same date format and only the desktop language changes, so the program has
    // to pick its language from iso on its own, which the first step checks.
    Platform::SetLocaleOverride([] { return CString("dd.MM.yyyy"); }, [iso] { return iso; });
    StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900},
                   {9, 6, 2026, 102, "B\xE4" "ckerei Korn", 4280},
                   {14, 6, 2026, 103, "Max Muster", 25000}});

    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(g_CurrentLanguage, desktop.language);
            // Language 0 runs without a loaded table; each of the other four needs one.
            EXPECT_EQ(GetLanguageTable().IsLoaded(), desktop.language != 0);
            EXPECT_EQ(Tiles().GetItem(ID_RECEIPT_NEW)->m_label, desktop.tileNew);
            ASSERT_EQ(GuiDriver::ListCount(List()), 3);
            // The window is restored and set to 1280 by 760 so that the pictures of every language
            // have the same size.
            Frame()->ShowWindow(SW_RESTORE);
            Frame()->SetWindowPos(nullptr, 0, 0, 1280, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        });
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(GuiDriver::GrabWindow(Frame(), picture("main-window"))); });

        SelectRows(d, {1});
        d.Then([&] { EXPECT_TRUE(ClickTile(d, ID_RECEIPT_EDIT)); });
        d.ThenWaitForDialog(132);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), picture("editor")));
            // Escape closes the editor; the next step waits until no modal dialog is left before
            // the options menu is opened.
            d.Key(nullptr, VK_ESCAPE);
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the editor closed");
        d.ThenWaitUntilIdle();

        d.Then([&] { EXPECT_TRUE(ClickTile(d, ID_OPTIONS_MENU)); });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the options menu");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // The open drop-down is taken with a grab of the screen rather than of the frame;
            // choosing the manual from it also closes it.
            EXPECT_TRUE(GuiDriver::GrabScreen(picture("options-menu")));
            EXPECT_TRUE(Platform::OpenMenu::ChooseCommand(ID_ZAL_MANUAL));
        });
        // Loading the manual's documents can take long, hence the limit of 120000 in place of the
        // default.
        d.ThenWaitUntil([] { return ManualPage() != nullptr && ManualPage()->AreDocumentsLoaded(); }, "the manual page", 120000);
        d.ThenWaitUntilIdle();
        d.Then([] {
            // The page column shows its whole header, which is longer than its numbers.
            CNewListCtrl5* contents = ManualPage()->GetContents();
            // Worked: if the translated header measures 40 pixels, column 1 must be at least 46
            // wide; the 6 leaves room beside the text.
            const int header = contents->GetStringWidth(GetLanguageTable().Translate("Seite", g_CurrentLanguage));
            EXPECT_GE(contents->GetColumnWidth(1), header + 6);
        });
        for (int tab : {0, 1}) {
            // tab is copied into each step because the steps run after the loop has ended, when a
            // reference to the loop variable would no longer be valid.
            d.Then([&d, tab] {
                CMyTabCtrl* tabs = ManualPage()->GetTabs();
                EXPECT_TRUE(d.Click(tabs, tabs->GetTabRect(tab).CenterPoint()));
            });
            d.ThenWaitUntil([tab] { return ManualPage()->GetTabs()->GetCurSel() == tab; }, "the tab chosen");
            d.ThenWaitUntilIdle();
            // Tab 0 gives the manual picture and tab 1 the updates picture.
            d.Then([&, tab] { EXPECT_TRUE(GuiDriver::GrabWindow(Frame(), picture(tab == 0 ? "manual" : "updates"))); });
        }

        d.Then([&] { EXPECT_TRUE(ClickTile(d, ID_OPTIONS_MENU)); });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the options menu");
        d.Then([] { EXPECT_TRUE(Platform::OpenMenu::ChooseCommand(ID_SHOW_OPTIONS)); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS; }, "the options page");
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(GuiDriver::GrabWindow(Frame(), picture("options-page"))); });
        Exit(d);
    });
}

// The last argument names each instance by its code, so one language can be chosen with a gtest
// filter.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageScreenshots,
                         ::testing::Values(Desktop{"de", "de", 0, "Neu"}, Desktop{"nl", "nl", 1, "Nieuw"},
                                           Desktop{"com", "en", 2, "New"}, Desktop{"fr", "fr", 3, "Nouveau"},
                                           Desktop{"es", "es", 4, "Nuevo"}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.code); });

} // namespace

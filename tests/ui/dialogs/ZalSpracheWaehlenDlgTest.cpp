/*
 * Drives the language and date-format dialog through its combo boxes. It checks what the dialog
 * lists, which entries it preselects, the heading markup in each theme mode, and what RunChoice
 * hands back on OK, Escape or Enter. The fixture pins local time to 14 December 2026 so the date
 * entries have known text, and it starts each test with language 0 and theme mode 1. TearDown
 * resets the language, the language table and the theme tables so the next test starts alike. The
 * modal tests first queue steps on a GuiDriver; those steps run once RunChoice or
 * ShowLanguageDialog opens the dialog, and the test then checks the values written back.
 */
#include "ui/dialogs/ZalSpracheWaehlenDlg.h"

#include "foundation/DateValue.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "platform/core/System.h"
#include "platform/core/UserProfile.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CComboBox.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using Platform::GuiDriver;

namespace {

// Failure callback handed to each GuiDriver. It records the driver's message as a non-fatal gtest
// failure, so the test body still reaches its own checks.
void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// Expected combo text for each language index. A row's item data carries the same index, so this
// table is read by language index rather than by row.
const char* const kLanguageNames[LANGUAGE_COUNT] = {"Deutsch",  "Nederlands", "English", "Fran\xE7" "ais",
                                                    "Espa\xF1ol", "Italiano",   "Polski"};

// 14 December 2026, the day the dialog's date formats are shown with.
SYSTEMTIME Day14December2026()
{
    SYSTEMTIME st;
    st.wYear = 2026;
    st.wMonth = 12;
    st.wDay = 14;
    // SYSTEMTIME counts weekdays from Sunday as 0, so 1 is Monday, which 14 December 2026 is.
    st.wDayOfWeek = 1;
    st.wHour = 9;
    return st;
}

// The six date-format rows in combo order. Each is the pinned day written in the format, followed
// by the format in parentheses. The array index is the value held in m_dateFormat and returned
// through RunChoice.
const char* const kDateItems[6] = {
    "14.12.2026 (dd.mm.yyyy)", "14-12-2026 (dd-mm-yyyy)", "14/12/2026 (dd/mm/yyyy)",
    "12/14/2026 (mm/dd/yyyy)", "12-14-2026 (mm-dd-yyyy)", "2026-12-14 (yyyy-mm-dd)",
};

// Copies one combo row's text through GetLBText into a fresh CString.
CString ItemText(CComboBox* combo, int index)
{
    CString text;
    combo->GetLBText(index, text);
    return text;
}

class ZalSpracheWaehlenDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ProcessEvents(); // the application exists before any window object
        ResetThemeTables();
        InitThemeColors(0, 0);
        // Mode 1 is the mode whose headings use <h1> markup; MetroHeadingsUseTheHeadingFont checks
        // both modes.
        SetThemeValue(THEME_VALUE_UI_MODE, 1);
        SetLanguage(0);
        // Every date the dialog formats comes from this fixed day, which is what makes kDateItems
        // exact.
        Platform::SetLocalTimeOverride(Day14December2026);
    }
    void TearDown() override
    {
        // An empty override returns local time to the real clock, so later tests are not held at
        // this day.
        Platform::SetLocalTimeOverride({});
        SetLanguage(0);
        GetLanguageTable().RemoveAll();
        ResetThemeTables();
    }
};

TEST(ZalSpracheWaehlenDlgRules, DateFormatItemsShowTodayAndTheFormat)
{
    const char* formats[6] = {"dd.mm.yyyy", "dd-mm-yyyy", "dd/mm/yyyy", "mm/dd/yyyy", "mm-dd-yyyy", "yyyy-mm-dd"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(formats[i]);
        EXPECT_STREQ(CZalSpracheWaehlenDlg::DateFormatItem(formats[i], 14, 12, 2026).GetString(), kDateItems[i]);
    }
    // Day 3, month 1 and year 987 show that each field is zero-padded to its pattern's width: 03,
    // 01, 0987. The static formatter needs no window.
    EXPECT_STREQ(CZalSpracheWaehlenDlg::DateFormatItem("dd.mm.yyyy", 3, 1, 987).GetString(), "03.01.0987 (dd.mm.yyyy)");
}

// Only German is always listed; the others when the caller marks them.
TEST_F(ZalSpracheWaehlenDlgTest, LanguagesByAvailabilityAndTheDateFormatsOfToday)
{
    // available marks the offered languages by index. listed gives, row by row, the language index
    // expected in the combo. German is in every listed vector, whatever is marked.
    struct Case {
        const char* name;
        int available[LANGUAGE_COUNT];
        std::vector<int> listed;
    } cases[] = {
        {"NothingMarkedStillGerman", {0, 0, 0, 0, 0, 0, 0}, {0}},
        {"GermanNeedsNoMark", {0, 1, 0, 0, 0, 0, 1}, {0, 1, 6}},
        {"TheLibraryDefaults", {1, 1, 1, 1, 0, 0, 0}, {0, 1, 2, 3}},
        {"All", {1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZalSpracheWaehlenDlg dlg;
        for (int i = 0; i < LANGUAGE_COUNT; ++i)
            dlg.m_available[i] = c.available[i];
        // Create is modeless, so the combos can be read right away without a message loop.
        // m_available is set before Create because the combo's rows are checked straight after it.
        ASSERT_TRUE(dlg.Create(IDD_LANGUAGE));
        auto* languages = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_LANGUAGE_COMBO));
        ASSERT_NE(languages, nullptr);
        ASSERT_EQ(languages->GetCount(), static_cast<int>(c.listed.size()));
        for (size_t row = 0; row < c.listed.size(); ++row) {
            const int language = c.listed[row];
            EXPECT_STREQ(ItemText(languages, static_cast<int>(row)).GetString(), kLanguageNames[language]);
            // Item data repeats the language index in its two low bytes. For Polski, index 6, that
            // is 6 | 6 << 8 = 0x0606.
            EXPECT_EQ(languages->GetItemData(static_cast<int>(row)), static_cast<DWORD_PTR>(language | language << 8));
        }
        // With m_language left unset, row 0, German, is the selection.
        EXPECT_EQ(languages->GetCurSel(), 0);
        auto* formats = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_DATE_FORMAT_COMBO));
        ASSERT_NE(formats, nullptr);
        ASSERT_EQ(formats->GetCount(), 6);
        for (int row = 0; row < 6; ++row) {
            EXPECT_STREQ(ItemText(formats, row).GetString(), kDateItems[row]);
            // All six format rows carry the same item data, 255, so the chosen format is known by
            // its row index alone.
            EXPECT_EQ(formats->GetItemData(row), 255u);
        }
        EXPECT_EQ(formats->GetCurSel(), 0);
        // Each case destroys its window before the next dialog object is made.
        dlg.DestroyWindow();
    }
}

// Each language keeps its own name whatever the user-interface language is.
TEST_F(ZalSpracheWaehlenDlgTest, LanguageNamesAreNeverTranslated)
{
    // The process id keeps the file name apart from other test processes running at the same time.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("zalsprache-" + std::to_string(getpid()) + ".ini")).string();
    {
        std::ofstream out(file);
        // The table maps the name Deutsch to German. If the dialog translated language names, row
        // 0 would read German once the interface is English.
        out << "item=Deutsch##German\nitem=Sprache:##Language:\n";
    }
    ASSERT_TRUE(GetLanguageTable().LoadFile(file.c_str()));
    // The file is removed straight after loading, so the check below can only use the table
    // already held in memory.
    std::filesystem::remove(file);
    // Index 2 is English; switching to it is what would let a translated name show.
    SetLanguage(2);
    CZalSpracheWaehlenDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_LANGUAGE));
    auto* languages = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_LANGUAGE_COMBO));
    ASSERT_NE(languages, nullptr);
    EXPECT_STREQ(ItemText(languages, 0).GetString(), "Deutsch");
    dlg.DestroyWindow();
    GetLanguageTable().RemoveAll();
}

TEST_F(ZalSpracheWaehlenDlgTest, TheCurrentChoiceIsSelected)
{
    CZalSpracheWaehlenDlg dlg;
    // With one language taken away, Polski's row need not match its index 6. The check therefore
    // shows the selection is found by language, not by position.
    dlg.m_available[5] = 0;
    dlg.m_language = 6;
    dlg.m_dateFormat = 3;
    ASSERT_TRUE(dlg.Create(IDD_LANGUAGE));
    EXPECT_STREQ(GuiDriver::ComboText(dlg.GetDlgItem(IDC_LANGUAGE_COMBO)).GetString(), "Polski");
    EXPECT_STREQ(GuiDriver::ComboText(dlg.GetDlgItem(IDC_DATE_FORMAT_COMBO)).GetString(), kDateItems[3]);
    dlg.DestroyWindow();
}

TEST_F(ZalSpracheWaehlenDlgTest, MetroHeadingsUseTheHeadingFont)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        SetThemeValue(THEME_VALUE_UI_MODE, mode);
        CZalSpracheWaehlenDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_LANGUAGE));
        // In mode 1 both headings must carry <h1><blue>, in mode 0 <big><blue>, and in neither
        // mode <htext>.
        for (int id : {IDC_LANGUAGE_HEADING, IDC_DATE_FORMAT_HEADING}) {
            CString text = GuiDriver::Text(dlg.GetDlgItem(id));
            EXPECT_EQ(text.Find("<h1><blue>") >= 0, mode == 1) << text.GetString();
            EXPECT_EQ(text.Find("<big><blue>") >= 0, mode == 0) << text.GetString();
            EXPECT_EQ(text.Find("<htext>"), -1);
        }
        dlg.DestroyWindow();
    }
}

// The user picks English by its first letter and the ISO format by the arrow key, then OK.
TEST_F(ZalSpracheWaehlenDlgTest, OkHandsBackTheChoice)
{
    // Indexes 5 and 6 are off, leaving five rows. English and Español both start with E; from
    // Deutsch the first E jump lands on English, the earlier row.
    const int available[LANGUAGE_COUNT] = {1, 1, 1, 1, 1, 0, 0};
    // A screenshot of the filled dialog is written into the driver's picture folder.
    const std::string path = GuiDriver::PictureFolder() + "/language-dialog.png";
    GuiDriver d(ReportToTest);
    // Nothing runs yet: these steps are queued and played only once RunChoice opens the modal
    // dialog further down.
    d.ThenWaitForDialog(IDD_LANGUAGE);
    d.Then([&] {
        EXPECT_STREQ(GuiDriver::Text(d.ModalDialog()).GetString(), "Sprache w\xE4hlen");
        EXPECT_STREQ(GuiDriver::ComboText(d.FindControl(IDC_LANGUAGE_COMBO)).GetString(), "Deutsch");
        EXPECT_TRUE(d.Key(d.FindControl(IDC_LANGUAGE_COMBO), 'E'));
        // Five Down presses from row 0 reach row 5, the ISO entry.
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(d.Key(d.FindControl(IDC_DATE_FORMAT_COMBO), VK_DOWN));
    });
    // Waits until the combo has settled on row 5 before OK is clicked. The text names this wait in
    // a failure report.
    d.ThenWaitUntil([&] { return GuiDriver::ComboSelection(d.FindControl(IDC_DATE_FORMAT_COMBO)) == 5; },
                    "the ISO date format");
    d.Then([&] {
        EXPECT_STREQ(GuiDriver::ComboText(d.FindControl(IDC_LANGUAGE_COMBO)).GetString(), "English");
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path));
        EXPECT_TRUE(d.Click(d.FindControl(IDOK)));
    });
    int language = 0;
    int dateFormat = 0;
    // Blocks in the modal loop while the queued steps run. It returns true on OK and writes
    // language index 2 and format 5 into the references.
    EXPECT_TRUE(CZalSpracheWaehlenDlg::RunChoice(available, language, dateFormat, nullptr));
    EXPECT_EQ(language, 2);
    EXPECT_EQ(dateFormat, 5);
}

TEST_F(ZalSpracheWaehlenDlgTest, EscapeKeepsTheValues)
{
    const int available[LANGUAGE_COUNT] = {1, 1, 1, 1, 1, 1, 1};
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_LANGUAGE);
    d.Then([&] {
        // The P key moves the language to Polski. Escape must still return false and leave the
        // caller's 3 and 2 untouched.
        EXPECT_TRUE(d.Key(d.FindControl(IDC_LANGUAGE_COMBO), 'P'));
        EXPECT_TRUE(d.Key(nullptr, VK_ESCAPE));
    });
    int language = 3;
    int dateFormat = 2;
    EXPECT_FALSE(CZalSpracheWaehlenDlg::RunChoice(available, language, dateFormat, nullptr));
    EXPECT_EQ(language, 3);
    EXPECT_EQ(dateFormat, 2);
}

// A language that is not offered leaves the combo without a selection, which reads as German.
TEST_F(ZalSpracheWaehlenDlgTest, AnUnlistedLanguageReadsAsGerman)
{
    // Language 5 is passed in but only 0 to 3 are offered, so no row is selected (-1). Enter then
    // accepts, the empty choice comes back as 0, and the date format 1 is kept.
    const int available[LANGUAGE_COUNT] = {1, 1, 1, 1, 0, 0, 0};
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_LANGUAGE);
    d.Then([&] {
        EXPECT_EQ(GuiDriver::ComboSelection(d.FindControl(IDC_LANGUAGE_COMBO)), -1);
        EXPECT_TRUE(d.Key(nullptr, VK_RETURN));
    });
    int language = 5;
    int dateFormat = 1;
    EXPECT_TRUE(CZalSpracheWaehlenDlg::RunChoice(available, language, dateFormat, nullptr));
    EXPECT_EQ(language, 0);
    EXPECT_EQ(dateFormat, 1);
}

// The library's entry point runs the dialog when it is the installed step.
TEST_F(ZalSpracheWaehlenDlgTest, ShowLanguageDialogStoresTheChoice)
{
    const std::string profile =
        (std::filesystem::temp_directory_path() / ("zal-language-" + std::to_string(getpid()) + ".ini")).string();
    // The profile path and app key send the stored settings into the temporary file, which is read
    // back with GetAppProfileInt below.
    Platform::SetUserProfilePath(profile.c_str());
    Platform::SetAppRegistryKey("orvatek", "LanguageDialogTest");
    // Installs RunChoice as the step ShowLanguageDialog calls. The previous hook and date format
    // are kept so they can be restored at the end.
    LanguageDialogHook previous = SetLanguageDialogHook(&CZalSpracheWaehlenDlg::RunChoice);
    const int oldFormat = g_DateFormat;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_LANGUAGE);
    d.Then([&] {
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(d.Key(d.FindControl(IDC_DATE_FORMAT_COMBO), VK_DOWN));
    });
    d.ThenWaitUntil([&] { return GuiDriver::ComboSelection(d.FindControl(IDC_DATE_FORMAT_COMBO)) == 2; },
                    "the third date format");
    d.Then([&] { EXPECT_TRUE(d.Click(d.FindControl(IDOK))); });
    // Clearing g_DateFormat means the 2 read afterwards can only have come from the dialog.
    g_DateFormat = 0;
    // The hook plays the queued steps. The choice then lands in g_DateFormat, g_CurrentLanguage
    // and the Settings section of the profile; -1 as the read default makes a missing key fail the
    // check.
    EXPECT_TRUE(ShowLanguageDialog("lang_tolvane4_de.ini", nullptr));
    EXPECT_EQ(g_DateFormat, 2);
    EXPECT_EQ(g_CurrentLanguage, 0);
    EXPECT_EQ(static_cast<int>(Platform::GetAppProfileInt("Settings", "DateFormat", -1)), 2);
    EXPECT_EQ(static_cast<int>(Platform::GetAppProfileInt("Settings", "Language", -1)), 0);
    // Restores the hook, date format and profile path so later tests see the state from before.
    SetLanguageDialogHook(previous);
    g_DateFormat = oldFormat;
    Platform::SetUserProfilePath("");
    std::filesystem::remove(profile);
}

} // namespace

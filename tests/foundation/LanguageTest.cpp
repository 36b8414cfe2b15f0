/*
 * Checks the language functions built on the table: language codes and parsing them from file
 * names, switching slots, translating resource strings, countdown texts and format strings,
 * choosing a language and date format at start-up, the platform layer's dialog language, and the
 * language dialog. These tests share the global g_CurrentLanguage and g_DateFormat, the "Settings"
 * keys of the app profile, and the global language table. InitLanguage and ShowLanguageDialog read
 * the profile and write it back, so each test sets the profile before it calls them.
 */
#include "LanguageTestSupport.h"

#include "foundation/MessageBox.h"
#include "platform/gui/kernel/UiLanguage.h"

#include <atomic>
#include <iterator>
#include <thread>

namespace {

using testsupport::LanguageFixture;

class LanguageTest : public LanguageFixture {
protected:
    // Returns -1 when the key is absent.
    static int ProfileInt(const char* name) { return static_cast<int>(Platform::GetAppProfileInt("Settings", name, -1)); }
    // -2 leaves the matching key unwritten, so a test can simulate a first run.
    static void SetProfile(int language, int dateFormat)
    {
        if (language != -2)
            Platform::WriteAppProfileInt("Settings", "Language", language);
        if (dateFormat != -2)
            Platform::WriteAppProfileInt("Settings", "DateFormat", dateFormat);
    }
};

TEST_F(LanguageTest, LanguageCodesAndFileNames)
{
    const char* codes[] = {"de", "nl", "com", "fr", "es", "it", "pl"};
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        EXPECT_EQ(GetLanguageCode(i), codes[i]);
    // Slot 7 is outside the range and yields "de". Below, -1 means the current language.
    EXPECT_EQ(GetLanguageCode(7), "de");
    SetLanguage(3);
    EXPECT_EQ(GetLanguageCode(-1), "fr");

    struct NameCase {
        const char* name;
        int expected;
    };
    // The code is the text between the last underscore and the following dot, compared
    // case-sensitively against the seven codes.
    const NameCase names[] = {
        {"lang_tolvane4_de.ini", 0},
        {"lang_tolvane4_com.ini", 2},
        {"x_pl.txt", 6},
        {"dir_a/lang_x_es.ini", 4},
        {"x_c.ini", -1},  // too short
        {"x_DE.ini", -1}, // compared exactly
        {"x_en.ini", -1}, // not a code of ours
        {"x_de", -1},     // no dot
        {"de.ini", -1},   // no underscore
        {"a.b_de", -1},   // dot before the underscore
        {"x_.ini", -1},
        {"", -1},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(GetLanguageFromFileName(c.name), c.expected) << c.name;
    EXPECT_EQ(GetLanguageFromFileName(nullptr), -1);
}

TEST_F(LanguageTest, SetLanguageIgnoresIndexesOutsideTheSlots)
{
    // SetLanguage returns the slot now in effect; 7 and -1 leave slot 3 in place.
    EXPECT_EQ(SetLanguage(3), 3);
    EXPECT_EQ(SetLanguage(7), 3);
    EXPECT_EQ(SetLanguage(-1), 3);
    EXPECT_EQ(SetLanguage(0), 0);
    EXPECT_EQ(g_CurrentLanguage, 0);
}

TEST_F(LanguageTest, LoadTranslatedStringTranslatesOnlyForAnotherLanguage)
{
    LoadLibraryRows(Folder(), "utf8=1\r\nitem=M\xC3\xA4rz\tMaart\tMarch\r\n");
    CString s = "unchanged";
    // Id 1 has no resource string: the call returns false and leaves s untouched.
    EXPECT_FALSE(LoadTranslatedString(s, 1));
    EXPECT_EQ(s, "unchanged");

    // The German text of id 29003 is "März"; slot 0 gets it even though a row exists.
    ASSERT_TRUE(LoadTranslatedString(s, 29003));
    EXPECT_EQ(s, "M\xE4rz"); // German is never translated
    SetLanguage(2);
    ASSERT_TRUE(LoadTranslatedString(s, 29003));
    EXPECT_EQ(s, "March");
    ASSERT_TRUE(LoadTranslatedString(s, 29004));
    // Id 29004 has no row, so its German text is returned.
    EXPECT_EQ(s, "April"); // no row: German
}

TEST_F(LanguageTest, CountdownTextIsTranslatedBeforeTheSecondsGoIn)
{
    LoadLibraryRows(Folder(), "item=Schlie\xDFt in [SEKUNDEN] s#x#Closes in [SEKUNDEN] s ([SEKUNDEN])\r\n");
    CString text = "Schlie\xDFt in [SEKUNDEN] s";
    SetLanguage(2);
    // The German text is translated first and then every "[SEKUNDEN]" is replaced by "5". If the
    // seconds went in first, the key would no longer match the row.
    TranslateCountdownText(text, "5");
    EXPECT_EQ(text, "Closes in 5 s (5)");

    text = "Noch [SEKUNDEN]";
    // With no seconds, the placeholder is removed.
    TranslateCountdownText(text, nullptr);
    EXPECT_EQ(text, "Noch ");
}

// A translated format is used only when it takes the same arguments.
TEST_F(LanguageTest, FormatTranslatedGuardsTheConversions)
{
    struct GuardCase {
        const char* translation;
        const char* expected; // for 7 and 5
    };
    const GuardCase cases[] = {
        {"%02d:%02d", "07:05"},
        {"%d.%d o'clock", "7.5 o'clock"},       // flags and widths may differ
        {"100%% %02d:%02d", "100% 07:05"},      // %% takes no argument
        {"%-3d|%+d", "7  |+5"},
        {"%s:%s", "07:05 Uhr"},                 // other conversions
        {"%02d", "07:05 Uhr"},                  // fewer
        {"%02d:%02d:%02d", "07:05 Uhr"},        // more
        {"%ld:%d", "07:05 Uhr"},                // other length
        {"%2$d:%1$d", "07:05 Uhr"},             // positions
        {"%*d:%d", "07:05 Uhr"},                // a width argument
        {"%02d:%02d %", "07:05 Uhr"},           // incomplete
        {"%02d:%02d%n", "07:05 Uhr"},           // never writes through an argument
        {"%02d:%02d %y", "07:05 Uhr"},          // unknown conversion
        {"%1000d:%02d", "07:05 Uhr"},           // a width no German text has
        {"%02d:%.1000d", "07:05 Uhr"},          // a precision no German text has
        {"%2147483647d:%02d", "07:05 Uhr"},     // beyond what printf can count
        {"%02d:%99999999999999999999d", "07:05 Uhr"},
    };
    SetLanguage(2);
    for (const GuardCase& c : cases) {
        // Each pass reloads a row whose German key is the text of id 29020 and puts the
        // translation in column 2.
        LoadLibraryRows(Folder(), std::string("item=%02d:%02d Uhr#x#") + c.translation + "\r\n");
        CString out;
        // A translation whose conversions differ from the German "%02d:%02d" is rejected, and the
        // German format is used instead.
        FormatTranslated(out, 29020, 7, 5);
        EXPECT_EQ(out, c.expected) << c.translation;
    }

    // German, and a missing id, which leaves the output alone.
    SetLanguage(0);
    CString out;
    FormatTranslated(out, 29020, 7, 5);
    EXPECT_EQ(out, "07:05 Uhr");
    out = "kept";
    // An id with no string leaves out unchanged.
    FormatTranslated(out, 1, 7, 5);
    EXPECT_EQ(out, "kept");
}

// The record store formats its file errors from worker threads too: each thread
// must get its own text, never the format another thread has just loaded.
TEST_F(LanguageTest, FormatTranslatedFromSeveralThreadsAtOnce)
{
    struct ThreadCase {
        UINT id;
        const char* first;
        const char* second;
    };
    const ThreadCase cases[] = {
        {29022, "Zugriff verweigert", "a.vdt"},
        {29300, "bild.png", "unused"},
        {29022, "Platte voll", "b.vdt"},
        {29300, "stempel.jpg", "unused"},
    };
    std::vector<CString> expected;
    // Each case's text is computed on one thread first, as the reference.
    for (const ThreadCase& c : cases) {
        CString text;
        FormatTranslated(text, c.id, c.first, c.second);
        ASSERT_FALSE(text.IsEmpty());
        expected.push_back(text);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Two threads share each id but pass different arguments, so a format or text shared across
    // threads would show up as a mismatch.
    for (size_t t = 0; t < std::size(cases); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                CString text;
                FormatTranslated(text, cases[t].id, cases[t].first, cases[t].second);
                if (text != expected[t])
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// pattern is the locale's short date pattern and iso its language code. The expect fields give the
// slot and date format in effect afterwards, the profile values stored, and InitLanguage's result.
struct InitCase {
    const char* what;
    int profileLanguage; // -2: absent
    int profileDateFormat;
    const char* pattern;
    const char* iso;
    bool languageFile;
    int expectLanguage;
    int expectDateFormat;
    int expectProfileLanguage;
    int expectProfileDateFormat;
    int expectResult;
};

// Runs ChoosesLanguageAndDateFormat once for each InitCase in kInitCases.
class InitLanguageTest : public LanguageTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitLanguageTest, ChoosesLanguageAndDateFormat)
{
    const InitCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // The fixture's settings pass through to InitLanguage unchanged.
    SetProfile(c.profileLanguage, c.profileDateFormat);
    SetLocale(c.pattern, c.iso);
    if (c.languageFile) {
        // Writes a file for every slot except German, so the slot a locale picks can load.
        for (const char* code : {"nl", "com", "fr", "es", "it", "pl"})
            Write(std::string("lang_i_") + code + ".ini", "item=Ja\tYes\r\n");
    }
    EXPECT_EQ(InitLanguage("lang_i_de.ini"), c.expectResult);
    EXPECT_EQ(g_CurrentLanguage, c.expectLanguage);
    EXPECT_EQ(g_DateFormat, c.expectDateFormat);
    EXPECT_EQ(ProfileInt("Language"), c.expectProfileLanguage);
    EXPECT_EQ(ProfileInt("DateFormat"), c.expectProfileDateFormat);
    // The table translates only when a non-German file was loaded.
    EXPECT_EQ(GetLanguageTable().Translate("Ja", g_CurrentLanguage), c.expectLanguage == 0 ? "Ja" : "Yes");
}

// On a first run the date pattern picks the format: dd.MM.yyyy gives 0, dd-MM-yyyy 1, dd/MM/yyyy
// 2, M/d/yyyy 3, MM-dd-yyyy 4, yyyy-MM-dd 5. The ISO code picks the slot, "en" mapping to com. The
// result is 1 when the language or the date format in effect changed. A profile value outside the
// range is kept in the profile but not applied.
const InitCase kInitCases[] = {
    {"first run, Swiss German locale", -2, -2, "dd.MM.yyyy", "de", true, 0, 0, 0, 0, 0},
    {"first run, US locale", -2, -2, "M/d/yyyy", "en", true, 2, 3, 2, 3, 1},
    {"first run, ISO dates, Polish", -2, -2, "yyyy-MM-dd", "pl", true, 6, 5, 6, 5, 1},
    {"first run, month first with dashes", -2, -2, "MM-dd-yyyy", "ES", true, 4, 4, 4, 4, 1},
    {"first run, no language file", -2, -2, "dd/MM/yyyy", "fr", false, 0, 2, 3, 2, 1},
    {"first run, unreadable locale", -2, -2, "", "fr", true, 0, 0, 0, 0, 0},
    {"stored choice wins over the locale", 1, 4, "M/d/yyyy", "en", true, 1, 4, 1, 4, 1},
    {"-1 means not chosen", -1, -1, "dd-MM-yyyy", "nl", true, 1, 1, 1, 1, 1},
    {"language beyond the slots", 9, 0, "M/d/yyyy", "en", true, 0, 0, 9, 0, 0},
    {"date format beyond the codes", 0, 8, "M/d/yyyy", "en", true, 0, 0, 0, 8, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, InitLanguageTest, ::testing::ValuesIn(kInitCases),
                         [](const ::testing::TestParamInfo<InitCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(LanguageTest, InitLanguageReportsOnlyChanges)
{
    Write("lang_i_com.ini", "item=Ja\tYes\r\n");
    SetProfile(2, 3);
    EXPECT_EQ(InitLanguage("lang_i_de.ini"), 1);
    // Nothing changed, so 0 comes back; the table was still reloaded, and holds one row, not two.
    EXPECT_EQ(InitLanguage("lang_i_de.ini"), 0);
    EXPECT_EQ(GetLanguageTable().Translate("Ja", 2), "Yes"); // reloaded, not doubled
    EXPECT_EQ(GetLanguageTable().GetRowCount(), 1);
    SetProfile(2, 5);
    EXPECT_EQ(InitLanguage("lang_i_de.ini"), 1);
    EXPECT_EQ(g_DateFormat, 5);
}

// The standard dialogs of the layer follow the program's language, also when a
// language without its file falls back to German.
TEST_F(LanguageTest, TheLayersDialogsFollowTheLanguage)
{
    // The layer names slot 2 "en", while the program's code for it is "com".
    const char* layerCodes[] = {"de", "nl", "en", "fr", "es", "it", "pl"};
    for (int i = LANGUAGE_COUNT - 1; i >= 0; --i) {
        SetLanguage(i);
        EXPECT_EQ(Platform::GetUserInterfaceLanguage(), layerCodes[i]) << i;
    }
    SetLanguage(3);
    SetProfile(4, 0);
    // Slot 4 has no file, so the program falls back to German and the layer follows it.
    InitLanguage("lang_missing_de.ini");
    EXPECT_EQ(g_CurrentLanguage, 0);
    EXPECT_EQ(Platform::GetUserInterfaceLanguage(), "de");
    SetProfile(3, 0);
    Write("lang_f_fr.ini", "item=Ja\tOui\r\n");
    InitLanguage("lang_f_de.ini");
    EXPECT_EQ(Platform::GetUserInterfaceLanguage(), "fr");
    SetLanguage(0);
}

TEST_F(LanguageTest, LanguageDialogCancelsUntilOneIsInstalled)
{
    SetProfile(0, 0);
    // Before a hook is installed, the dialog returns false and changes nothing.
    EXPECT_FALSE(ShowLanguageDialog("lang_d_de.ini", nullptr));
    EXPECT_EQ(g_CurrentLanguage, 0);
}

TEST_F(LanguageTest, LanguageDialogStoresTheChoiceAndReloads)
{
    Write("lang_d_com.ini", "item=Ja\tYes\r\n");
    SetProfile(0, 0);
    g_DateFormat = 1;
    std::vector<int> offered;
    int shownLanguage = -1;
    int shownFormat = -1;
    // The hook receives the availability flags and the current language and date format, may
    // change them, and returns true to accept.
    SetLanguageDialogHook([&](const int* available, int& language, int& dateFormat, CWnd*) {
        offered.assign(available, available + LANGUAGE_COUNT);
        shownLanguage = language;
        shownFormat = dateFormat;
        language = 2;
        dateFormat = 3;
        return true;
    });
    EXPECT_TRUE(ShowLanguageDialog("lang_d_de.ini", nullptr));
    EXPECT_EQ(offered, (std::vector<int>{1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(shownLanguage, 0);
    EXPECT_EQ(shownFormat, 1);
    EXPECT_EQ(g_CurrentLanguage, 2);
    EXPECT_EQ(g_DateFormat, 3);
    EXPECT_EQ(ProfileInt("Language"), 2);
    EXPECT_EQ(ProfileInt("DateFormat"), 3);
    // The accepted choice is stored in the profile and the English file is loaded.
    EXPECT_EQ(GetLanguageTable().Translate("Ja", 2), "Yes");

    // A choice outside the slots keeps the current language.
    SetLanguageDialogHook([](const int*, int& language, int& dateFormat, CWnd*) {
        // Slot 9 is ignored and language 2 stays in effect, while the date format is still
        // applied.
        language = 9;
        dateFormat = 0;
        return true;
    });
    EXPECT_TRUE(ShowLanguageDialog("lang_d_de.ini", nullptr));
    EXPECT_EQ(g_CurrentLanguage, 2);
    EXPECT_EQ(g_DateFormat, 0);
    EXPECT_EQ(ProfileInt("Language"), 2);
}

} // namespace

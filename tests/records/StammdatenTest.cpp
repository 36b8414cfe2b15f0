/*
 * Tests CStammdaten, which keeps settings under [GLOBAL] in the data folder's INI file. Fresh
 * defaults depend on the language and the loaded language table. Multi-line texts make a round
 * trip through a one-line <br> form. Empty integer entries fall back to defaults, while empty
 * texts stay empty. Written values outlive a language change. Each test gets its own base folder
 * from BaseFolderTest, and UseLanguage sets the language together with a matching table.
 */
#include "records/Stammdaten.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/TextHelpers.h"
#include "platform/core/System.h"

#include "common/BaseFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// The program's language files, loaded the way the program does: by the German name.
std::string GermanLanguageFile()
{
    // The path is built from TEST_DATA_DIR two folders up, so the test depends on that source tree
    // layout.
    return (std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path() / "lang" / "lang_tolvane4_de.ini")
        .string();
}

// A base folder of its own with an empty data folder, German to begin with.
class StammdatenTest : public BaseFolderTest {
protected:
    void SetUp() override
    {
        BaseFolderTest::SetUp();
        // Every test starts in language 0 with an empty language table.
        UseLanguage(0);
    }
    void TearDown() override
    {
        // Clears the table and resets the language so no later test inherits texts or a language
        // that this test loaded.
        GetLanguageTable().RemoveAll();
        SetLanguage(0);
        BaseFolderTest::TearDown();
    }

    // Only languages 2, 3 and 4 load the file; the rest keep an empty table. A failed ASSERT here
    // returns only from this helper, not from the calling test.
    static void UseLanguage(int language)
    {
        SetLanguage(language);
        GetLanguageTable().RemoveAll();
        if (language == 2 || language == 3 || language == 4) {
            ASSERT_TRUE(GetLanguageTable().LoadFile(GermanLanguageFile().c_str()));
        }
    }
};

std::string Utf8(const CString& text)
{
    // Converts to UTF-8 so the expectations, written as UTF-8 literals with letters such as ü, ç
    // and é, compare byte for byte.
    return AnsiToUtf8(text).str();
}

TEST_F(StammdatenTest, FreshSettingsFollowTheLanguage)
{
    struct Case {
        int language;
        int vatRate;
        int printCents;
        const char* subject;
        const char* mailText;
        const char* centWord;
    };
    const char* germanText = "Anbei senden wir Ihnen Ihre Tolvane als PDF-Dokument.\r\n\r\nFreundliche Grüsse";
    // Only language 0 has printCents 0; every other language prints cents.
    const Case cases[] = {
        {0, 1900, 0, "Ihre Tolvane", germanText, "Cent"},
        // Dutch, Italian and Polish have no file here: German texts, their own rates.
        {1, 2100, 1, "Ihre Tolvane", germanText, "Cent"},
        {2, 2000, 1, "Your receipt", "Please find attached your receipt as a PDF document.\r\n\r\nKind regards", "cents"},
        {3, 1960, 1, "Votre reçu", "Veuillez trouver ci-joint votre reçu au format PDF.\r\n\r\nMeilleures salutations",
         "centimes"},
        {4, 2100, 1, "Su recibo", "Adjunto le enviamos su recibo en formato PDF.\r\n\r\nSaludos cordiales", "céntimos"},
        {5, 2100, 1, "Ihre Tolvane", germanText, "Cent"},
        {6, 1900, 1, "Ihre Tolvane", germanText, "Cent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        // Built after UseLanguage, so its defaults come from the language just set.
        CStammdaten settings;
        EXPECT_EQ(settings.GetVatRate(), c.vatRate);
        EXPECT_EQ(settings.GetPrintCents(), c.printCents);
        EXPECT_EQ(Utf8(settings.GetMailSubject()), c.subject);
        EXPECT_EQ(Utf8(settings.GetMailText()), c.mailText);
        EXPECT_EQ(Utf8(settings.GetCentWord()), c.centWord);
        EXPECT_EQ(settings.GetCurrency(), "EUR");
        EXPECT_EQ(settings.GetDefaultPlace(), "");
        EXPECT_EQ(settings.GetDefaultPurpose(), "");
        EXPECT_EQ(settings.GetPredecessorStamp(), "");
    }
    // Reading never creates the file.
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(StammdatenTest, MultiLineTextsAreStoredAsOneLine)
{
    struct Case {
        const char* text;
        const char* stored;
        const char* readBack;
    };
    // When stored, \r\n and a lone \n become <br>, and a lone \r is dropped: "a\rb" is stored as
    // "ab". On reading, every <br> becomes \r\n, including one the user typed.
    const Case cases[] = {
        {"Zeile 1\r\nZeile 2", "Zeile 1<br>Zeile 2", "Zeile 1\r\nZeile 2"},
        {"a\nb", "a<br>b", "a\r\nb"},
        {"a\r\n\r\nb", "a<br><br>b", "a\r\n\r\nb"},
        {"a\rb", "ab", "ab"},
        {"x<br>y", "x<br>y", "x\r\ny"},
        {"eine Zeile", "eine Zeile", "eine Zeile"},
    };
    struct Accessor {
        const char* key;
        // Member-function pointers let both text settings run through the same cases.
        BOOL (CStammdaten::*set)(const char*) const;
        CString (CStammdaten::*get)() const;
    };
    const Accessor accessors[] = {
        {"FUER", &CStammdaten::SetDefaultPurpose, &CStammdaten::GetDefaultPurpose},
        {"MAIL", &CStammdaten::SetMailText, &CStammdaten::GetMailText},
    };
    for (const Accessor& a : accessors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(a.key) + ": " + c.stored);
            // Removing the INI first makes ReadIni show only the one key this set wrote.
            std::filesystem::remove(IniPath());
            // Each call uses a temporary CStammdaten, so the value read back comes from the file,
            // not from an object's state.
            EXPECT_TRUE((CStammdaten().*a.set)(c.text));
            EXPECT_EQ(ReadIni(), std::string("[GLOBAL]\r\n") + a.key + "=" + c.stored + "\r\n");
            EXPECT_EQ((CStammdaten().*a.get)(), c.readBack);
        }
    }
}

TEST_F(StammdatenTest, EmptyIntegerValuesCountAsMissing)
{
    UseLanguage(2);
    // Every key is present with an empty value.
    WriteIni("[GLOBAL]\r\nNUMMER=\r\nMWST=\r\nCENTDRUCKEN=\r\nSTAMPID=\r\nCENT=\r\nWAEHRUNG=\r\nSUBJECT=\r\n");
    CStammdaten settings;
    // An empty NUMMER gives kDefaultNumber, which is expected to be 1 here.
    EXPECT_EQ(settings.GetInt(CStammdaten::kNumber, CStammdaten::kDefaultNumber), 1);
    EXPECT_EQ(settings.GetLong(CStammdaten::kStampId, 0), 0);
    // With language 2, an empty MWST and CENTDRUCKEN give 2000 and 1, the same values fresh
    // settings get in that language.
    EXPECT_EQ(settings.GetVatRate(), 2000);
    EXPECT_EQ(settings.GetPrintCents(), 1);
    // A text written empty is a value: the user cleared it.
    EXPECT_EQ(settings.GetCentWord(), "");
    EXPECT_EQ(settings.GetCurrency(), "");
    EXPECT_EQ(settings.GetMailSubject(), "");
}

TEST_F(StammdatenTest, StoredValuesWin)
{
    // STEMPEL is the key that GetPredecessorStamp reads.
    WriteIni("[GLOBAL]\r\nMWST=700\r\nCENTDRUCKEN=1\r\nCENT=Rappen\r\nWAEHRUNG=CHF\r\nORT=Bern\r\n"
             "STEMPEL=C:\\alt\\stempel.bmp\r\nSUBJECT=Beleg\r\n");
    CStammdaten settings;
    EXPECT_EQ(settings.GetVatRate(), 700);
    EXPECT_EQ(settings.GetPrintCents(), 1);
    EXPECT_EQ(settings.GetCentWord(), "Rappen");
    EXPECT_EQ(settings.GetCurrency(), "CHF");
    EXPECT_EQ(settings.GetDefaultPlace(), "Bern");
    EXPECT_EQ(settings.GetPredecessorStamp(), "C:\\alt\\stempel.bmp");
    EXPECT_EQ(settings.GetMailSubject(), "Beleg");
}

TEST_F(StammdatenTest, LanguageChangeMovesOnlyUnwrittenDefaults)
{
    UseLanguage(2);
    {
        CStammdaten settings;
        // Only the VAT rate and the subject are written; the cent word and the print-cents flag
        // stay unwritten.
        settings.WriteInt(CStammdaten::kVatRate, 1600);
        ASSERT_TRUE(settings.WriteString(CStammdaten::kMailSubject, "Receipt no. 7"));
        // Reading a default does not store it, which is why it changes with the language below.
        EXPECT_EQ(settings.GetCentWord(), "cents");
        EXPECT_EQ(settings.GetPrintCents(), 1);
    }
    UseLanguage(0);
    CStammdaten settings;
    EXPECT_EQ(settings.GetVatRate(), 1600);
    EXPECT_EQ(settings.GetMailSubject(), "Receipt no. 7");
    // The unwritten values follow the new language, going from cents to Cent and the print flag
    // from 1 to 0, while the written ones stay.
    EXPECT_EQ(settings.GetCentWord(), "Cent");
    EXPECT_EQ(settings.GetPrintCents(), 0);
    UseLanguage(3);
    EXPECT_EQ(CStammdaten().GetVatRate(), 1600);
    EXPECT_EQ(CStammdaten().GetCentWord(), "centimes");
}

} // namespace

/*
 * Tests the process-wide CProductInfo reached through GetProductInfo, and the maker address and
 * branding helpers that read it together with g_CurrentLanguage. The fixture copies both before
 * each test and writes them back afterwards, since the tests change them directly.
 */
#include "foundation/ProductInfo.h"

#include "foundation/Language.h"

#include <gtest/gtest.h>

namespace {

// Restores the process's product information and language after each test.
class ProductInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied by value, so the restore in TearDown undoes every field a test changes.
        m_saved = GetProductInfo();
        m_language = g_CurrentLanguage;
    }
    void TearDown() override
    {
        GetProductInfo() = m_saved;
        g_CurrentLanguage = m_language;
    }
    CProductInfo m_saved;
    int m_language = 0;
};

TEST_F(ProductInfoTest, LibraryDefaults)
{
    // A freshly constructed object shows the library defaults, independent of what earlier code
    // did to the shared object.
    CProductInfo info;
    EXPECT_EQ(info.m_productBitmapId, 24589u);
    EXPECT_EQ(info.m_versionStringId, 29040u);
    EXPECT_EQ(info.m_productNumberStringId, 29039u);
    EXPECT_EQ(info.m_languageFileName, "lang_mylib.ini");
    EXPECT_EQ(info.m_makerKey, "orvatek");
    EXPECT_EQ(info.m_dialogSurroundStyle, 0);
    EXPECT_EQ(info.m_secondBrand, 0);
    EXPECT_EQ(info.m_onlineUpdateAllowed, 0);
    EXPECT_EQ(info.m_installerFileName, "");
    // One object for the process: a change is seen by the next caller.
    GetProductInfo().m_installerFileName = "tolv4.exe";
    EXPECT_EQ(GetProductInfo().m_installerFileName, "tolv4.exe");
    EXPECT_EQ(&GetProductInfo(), &GetProductInfo());
}

TEST_F(ProductInfoTest, WebAddressFollowsTheLanguage)
{
    const char* expected[] = {"http://www.orvatek.de", "http://www.orvatek.nl", "http://www.orvatek.com",
                              "http://www.orvatek.fr", "http://www.orvatek.es", "http://www.orvatek.it",
                              "http://www.orvatek.pl"};
    // Languages 0 to 6 each select their own address, in the order of the expected array.
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(language);
        g_CurrentLanguage = language;
        EXPECT_EQ(GetMakerWebUrl(), expected[language]);
    }
    // A language outside 0 to 6 falls back to the address of language 0, while the server address
    // does not depend on the language.
    g_CurrentLanguage = 9;
    EXPECT_EQ(GetMakerWebUrl(), "http://www.orvatek.de");
    EXPECT_EQ(GetMakerServerUrl(), "http://update.orvatek.com/");
}

TEST_F(ProductInfoTest, WithoutSecondBrandTextsComeBackUnchanged)
{
    const CString text = "Orvatek: <link>http://www.orvatek.de/x</link>";
    EXPECT_EQ(ApplyBrandToText(text), text);
    EXPECT_EQ(ApplyBrandToUrl(text), text);
    EXPECT_EQ(GetSecondBrandHost(), "");
    g_CurrentLanguage = 0;
    // 29040 is the default m_versionStringId, so this loads the version text; an id without a
    // string gives an empty result.
    EXPECT_EQ(LoadBrandedString(29040), "300");
    EXPECT_EQ(LoadBrandedString(0xFFFF), "");
}

// With a second brand set, the maker name is replaced regardless of case in texts, and in
// addresses only hosts of the maker's domain are swapped for the brand host, keeping the path;
// other hosts stay even when their path contains the name.
TEST_F(ProductInfoTest, SecondBrandReplacesNameAndHosts)
{
    CProductInfo& info = GetProductInfo();
    info.m_secondBrand = 1;
    info.m_secondBrandName = "Brand";
    info.m_secondBrandHost = "www.brand.example";
    EXPECT_EQ(ApplyBrandToText("Orvatek and orvatek"), "Brand and Brand");
    EXPECT_EQ(ApplyBrandToUrl("see http://update.ORVATEK.com/download/a.exe or https://other.org/orvatek"),
              "see http://www.brand.example/download/a.exe or https://other.org/orvatek");
    EXPECT_EQ(GetSecondBrandHost(), "www.brand.example");
}

} // namespace

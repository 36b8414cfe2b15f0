/*
 * Tests CXFont's localized font creation and the UI font helpers, with the screen resolution fixed
 * by an override so pixel heights are predictable. Each case sets g_CurrentLanguage, creates a
 * font and reads back its LOGFONT. Only language index 6 switches the charset to
 * EASTEUROPE_CHARSET. Heights follow point size times DPI over 72, with sizes given in tenths of a
 * point.
 */
#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"

#include "platform/core/System.h"
#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs a test with a language index and a screen resolution, restoring both.
class XFontTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetScreenDpiOverride([] { return 96; }); }
    void TearDown() override
    {
        g_CurrentLanguage = m_savedLanguage;
        Platform::SetScreenDpiOverride(nullptr);
    }
    // Read when the fixture is built, before any test changes the language, and written back in
    // TearDown.
    int m_savedLanguage = g_CurrentLanguage;
};

TEST_F(XFontTest, PointFontsTakeTheCentralEuropeanCharsetOnlyForPolish)
{
    const struct {
        int language;
        bool bold;
        BYTE charset;
        LONG weight;
    } cases[] = {
        {0, false, DEFAULT_CHARSET, 0},
        {6, false, EASTEUROPE_CHARSET, 0},
        {5, true, DEFAULT_CHARSET, FW_BOLD},
        {6, true, EASTEUROPE_CHARSET, FW_BOLD},
    };
    for (const auto& c : cases) {
        g_CurrentLanguage = c.language;
        CXFont font;
        BOOL ok = c.bold ? font.CreateLocalizedBoldPointFont(100, "Arial") : font.CreateLocalizedPointFont(100, "Arial");
        ASSERT_TRUE(ok);
        LOGFONT lf;
        font.GetLogFont(&lf);
        EXPECT_EQ(lf.lfCharSet, c.charset) << c.language;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.language;
        // Sizes are in tenths of a point: 100 is 10 pt, and at the 96 DPI set in SetUp, 10 × 96 /
        // 72 = 13.3 pixels, stored as the character height -13.
        EXPECT_EQ(lf.lfHeight, -13);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
}

TEST_F(XFontTest, PointFontHeightFollowsTheGivenDC)
{
    Platform::SetScreenDpiOverride([] { return 144; });
    CClientDC screen(nullptr);
    CXFont font;
    ASSERT_TRUE(font.CreateLocalizedPointFont(90, "Arial", &screen));
    LOGFONT lf;
    font.GetLogFont(&lf);
    // With the DC reporting 144 DPI, 90 (9 pt) gives 9 × 144 / 72 = 18 pixels.
    EXPECT_EQ(lf.lfHeight, -18);
}

TEST_F(XFontTest, IndirectCopiesTheLogFontAndAppliesTheRule)
{
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfItalic = 1;
    lf.lfCharSet = ANSI_CHARSET;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    for (int language : {1, 6}) {
        g_CurrentLanguage = language;
        CXFont font;
        ASSERT_TRUE(font.CreateLocalizedFontIndirect(&lf));
        LOGFONT out;
        font.GetLogFont(&out);
        EXPECT_EQ(out.lfCharSet, language == 6 ? EASTEUROPE_CHARSET : ANSI_CHARSET);
        EXPECT_EQ(out.lfHeight, -20);
        EXPECT_EQ(out.lfItalic, 1);
    }
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET); // the caller's LOGFONT stays as it was
    CXFont none;
    EXPECT_FALSE(none.CreateLocalizedFontIndirect(nullptr));
}

TEST_F(XFontTest, UserInterfaceFont)
{
    EXPECT_STREQ(GetUiFontName().GetString(), "Segoe UI");
    EXPECT_EQ(GetUiFontSize(), 90);

    g_CurrentLanguage = 6;
    LOGFONT lf;
    // Preset so the check below shows the helper sets lfWidth back to 0 instead of keeping the
    // caller's value.
    lf.lfWidth = 55;
    GetUiPointFontLogFont(&lf, 90);
    EXPECT_STREQ(lf.lfFaceName, "Segoe UI");
    // 9 pt at 96 DPI: 9 × 96 / 72 = 12 pixels.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfCharSet, EASTEUROPE_CHARSET);
    EXPECT_EQ(lf.lfWidth, 0);
}

TEST_F(XFontTest, PointFontMetricsOnTheScreen)
{
    TEXTMETRIC uiByDefault, uiByName, arial, larger;
    // An empty face name gives the same metrics as naming the UI font.
    GetPointFontMetrics(&uiByDefault, 90, "");
    GetPointFontMetrics(&uiByName, 90, GetUiFontName());
    GetPointFontMetrics(&arial, 100, "Arial");
    GetPointFontMetrics(&larger, 200, "Arial");
    EXPECT_EQ(uiByDefault.tmHeight, uiByName.tmHeight);
    EXPECT_EQ(uiByDefault.tmAveCharWidth, uiByName.tmAveCharWidth);
    EXPECT_EQ(arial.tmHeight, arial.tmAscent + arial.tmDescent);
    EXPECT_GE(arial.tmHeight, 15);
    EXPECT_LE(arial.tmHeight, 16);
    EXPECT_NEAR(larger.tmHeight, 2 * arial.tmHeight, 2);
    GetPointFontMetrics(nullptr, 90, "Arial"); // nothing to fill, no harm
}

} // namespace

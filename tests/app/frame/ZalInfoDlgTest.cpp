/*
 * Tests the info dialog: the helper that formats the version number, the heading, link and picture
 * the dialog shows, the fallback to the template's picture when no product bitmap is set, and a
 * click on the address that hands it to the desktop opener while the dialog stays open. The
 * fixture fixes the theme, the language, the product bitmap id and the local time, so the heading
 * text is always the same; TearDown puts the time override and the bitmap id back. Each dialog
 * test queues a GuiDriver script before DoModal, and the script runs inside the modal loop. Its
 * last step closes the dialog, which lets DoModal return.
 */
#include "app/frame/ZalInfoDlg.h"

#include "foundation/Language.h"
#include "foundation/ProductInfo.h"
#include "platform/core/System.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CStatic.h"
#include "ui/Theme.h"
#include "ui/markup/HtmlTextCtrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using Platform::GuiDriver;

namespace {

// Resource ids of two bitmaps that are compared pixel by pixel; the second is what the picture
// shows once the product bitmap id is zero.
constexpr UINT IDB_PRODUCT = 145;
constexpr UINT IDB_LIBRARY_PRODUCT = 24589;

// The last two digits become the fraction and the rest the whole part, padded with zeros: 5 gives
// "0.05", 1000 gives "10.00".
TEST(ZalInfoVersion, TheVersionNumberGetsAPointBeforeItsLastTwoDigits)
{
    struct Row {
        int version;
        const char* text;
    } rows[] = {
        {406, "4.06"}, {1000, "10.00"}, {300, "3.00"}, {100, "1.00"}, {99, "0.99"}, {5, "0.05"}, {0, "0.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        EXPECT_STREQ(FormatVersionText(row.version).GetString(), row.text);
    }
}

// The desktop's opener as the first program on PATH: it writes each argument on
// a line of its own.
class FakeOpener {
public:
    FakeOpener()
    {
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/zalinfo-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_dir = made ? made : "/tmp";
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        const std::string script = m_dir + "/xdg-open";
        // The script appends each argument to the file "opened" in the same folder; printf '%s\n'
        // writes the argument exactly as given.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << m_dir
                              << "/opened'; done\n";
        // The script needs its execute bits, or the PATH lookup skips it.
        chmod(script.c_str(), 0755);
        // Prepending the folder puts it ahead of the real opener; the last argument 1 overwrites
        // the variable.
        setenv("PATH", (m_dir + ":" + m_oldPath).c_str(), 1);
    }
    ~FakeOpener()
    {
        // PATH is restored before the folder is removed, so later tests find the real opener
        // again.
        setenv("PATH", m_oldPath.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Returns an empty vector while the script has not run yet: the stream fails to open and the
    // loop never runs. The polling wait depends on this.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_dir + "/opened");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string m_dir;
    std::string m_oldPath;
};

// Failures are added without ending the test, so the driver can go on with its script.
GuiDriver::FailureHandler FailTest()
{
    return [](const std::string& message) { ADD_FAILURE() << message; };
}

// Selects the bitmap into a memory DC just long enough to read one pixel, then selects the old
// bitmap back. Returns CLR_INVALID for a null handle or a DC that cannot be created.
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y)
{
    CDC dc;
    if (bitmap == nullptr || !dc.CreateCompatibleDC(nullptr))
        return CLR_INVALID;
    CBitmap* old = dc.SelectObject(CBitmap::FromHandle(bitmap));
    const COLORREF pixel = dc.GetPixel(x, y);
    dc.SelectObject(old);
    return pixel;
}

// The CBitmap is local, so the loaded resource lives only for this one read.
COLORREF ResourcePixel(UINT id, int x, int y)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id))
        return CLR_INVALID;
    return BitmapPixel(static_cast<HBITMAP>(bitmap), x, y);
}

class ZalInfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ProcessEvents();
        ResetThemeTables();
        InitThemeColorsStyle2(0x3C3C3C, 0);
        SetLanguage(0);
        // Keeps the program's bitmap id so TearDown can restore it after the test replaces it.
        m_productBitmap = GetProductInfo().m_productBitmapId;
        GetProductInfo().m_productBitmapId = IDB_PRODUCT;
        Platform::SetLocalTimeOverride([] {
            SYSTEMTIME t{};
            t.wYear = 2026;
            t.wMonth = 3;
            t.wDay = 14;
            t.wHour = 10;
            return t;
        });
    }
    void TearDown() override
    {
        // An empty function removes the override.
        Platform::SetLocalTimeOverride({});
        GetProductInfo().m_productBitmapId = m_productBitmap;
        ResetThemeTables();
    }
    UINT m_productBitmap = 0;
};

TEST_F(ZalInfoDlgTest, TheBoxNamesTheProductItsVersionAndTheWebSite)
{
    GuiDriver d(FailTest());
    CZalInfoDlg dlg;
    CString heading, link;
    HBITMAP picture = nullptr;
    // The steps wait for the dialog first, because the script starts before DoModal has put the
    // dialog on screen.
    d.ThenWaitForDialog(IDD_ZAL_INFO);
    d.Then([&] {
        heading = GuiDriver::Text(d.FindControl(IDC_INFO_HEADING));
        link = GuiDriver::Text(d.FindControl(IDC_INFO_LINK));
        picture = static_cast<CStatic*>(d.FindControl(IDC_INFO_PICTURE))->GetBitmap();
        EXPECT_EQ(BitmapPixel(picture, 20, 20), ResourcePixel(IDB_PRODUCT, 20, 20));
        // The picture's transparent corner shows the panel.
        EXPECT_EQ(BitmapPixel(picture, 1, 1), dlg.m_panelColor);
        EXPECT_FALSE(dlg.GetBanner().IsEmpty());
        d.Click(d.FindControl(IDOK));
    });
    // DoModal returns only after the script clicks OK; ScriptDone then shows that every queued
    // step ran.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(d.ScriptDone());
    EXPECT_STREQ(heading.GetString(),
                 "<h1>Tolvane4</h1><br>Version 4.06<br>\xA9 2026 orvatek<br>http://www.orvatek.de");
    EXPECT_STREQ(link.GetString(), "<link>http://www.orvatek.de</link>");
}

TEST_F(ZalInfoDlgTest, WithoutAProductPictureTheTemplatePictureStays)
{
    // A zero id means there is no product picture, so the dialog keeps its template's bitmap.
    GetProductInfo().m_productBitmapId = 0;
    GuiDriver d(FailTest());
    CZalInfoDlg dlg;
    d.ThenWaitForDialog(IDD_ZAL_INFO);
    d.Then([&] {
        HBITMAP picture = static_cast<CStatic*>(d.FindControl(IDC_INFO_PICTURE))->GetBitmap();
        EXPECT_EQ(BitmapPixel(picture, 20, 20), ResourcePixel(IDB_LIBRARY_PRODUCT, 20, 20));
        EXPECT_NE(BitmapPixel(picture, 20, 20), ResourcePixel(IDB_PRODUCT, 20, 20));
        // A null target sends Escape to the dialog itself, which ends it with IDCANCEL.
        d.Key(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ZalInfoDlgTest, ClickingTheAddressOpensTheBrowserAndTheBoxStaysOpen)
{
    FakeOpener opener;
    GuiDriver d(FailTest());
    CZalInfoDlg dlg;
    d.ThenWaitForDialog(IDD_ZAL_INFO);
    // Waiting for idle lets the link control lay out its link areas before the test reads them.
    d.ThenWaitUntilIdle();
    d.Then([&] {
        auto* link = dynamic_cast<CHtmlTextCtrl*>(d.FindControl(IDC_INFO_LINK));
        ASSERT_NE(link, nullptr);
        ASSERT_GT(link->GetLinkAreas().GetSize(), 0);
        EXPECT_TRUE(d.Click(link, CRect(*link->GetLinkAreas().GetRect(0)).CenterPoint()));
    });
    // The opener is a separate process, so the test polls until its file has a line in it.
    d.ThenWaitUntil([&] { return !opener.Opened().empty(); }, "the browser was asked to open the site");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(opener.Opened(), std::vector<std::string>{"http://www.orvatek.de"});
        // The dialog's template is still the modal one after the click, which shows that the box
        // stayed open.
        EXPECT_EQ(d.ModalTemplate(), IDD_ZAL_INFO);
        EXPECT_TRUE(GuiDriver::GrabWindow(&dlg, GuiDriver::PictureFolder() + "/about-box.png"));
        d.Click(d.FindControl(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(d.ScriptDone());
}

} // namespace

/*
 * Renders a MarkupDialog whose framed text uses headings, breaks, colours, pictures, links and a
 * rule, together with a help panel that has its own markup. It waits until both controls have laid
 * out their areas and the message queue is idle. Then it saves a picture of the whole dialog as a
 * PNG in GuiDriver's picture folder. The test calls FreshTheme and RestoreTheme itself because it
 * has no fixture.
 */
#include "platform/gui/testing/GuiDriver.h"
#include "ui/Theme.h"
#include "ui/markup/MarkupTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using MarkupTest::MarkupDialog;
using MarkupTest::ReportToTest;
using Platform::GuiDriver;

TEST(MarkupScreenshot, DialogWithHelpPanelAndMarkupText)
{
    MarkupTest::FreshTheme();
    GuiDriver d(ReportToTest);
    MarkupDialog dlg;
    dlg.text = "<h1>Quittung Nr. 17</h1><br>"
               "<b>Betrag</b> 119,00 EUR <right>16.12.2026<br>"
               "<iblue>bar <igreen>gebucht <iyellow>offen <ired>storniert<br.5><br>"
               "<blue>blau</blue>, <red>rot</red>, <green>gr\xFCn</green> und <gray>grau</gray><line><br>"
               "<link>Drucken</link>, <link>als PDF speichern</link> oder <link>per Mail senden</link><br>"
               "<igear><mark>Vorgaben</mark> <u>unterstrichen</u> <iview><itablet>";
    dlg.helpText = "<h1>Hilfe</h1><br>Hier steht, was der Dialog tut.<br><br>Ein <link>Verweis</link> f\xFChrt "
                   "weiter, <blue>blaue</blue> und <red>rote</red> W\xF6rter heben hervor.";
    ASSERT_TRUE(dlg.Create(MarkupTest::IDD_MARKUP));
    dlg.m_text.m_framed = TRUE;
    dlg.ShowWindow(SW_SHOW);
    // The text has three links, so three areas mean the text has been drawn.
    ASSERT_TRUE(d.WaitUntil([&] { return dlg.m_text.GetLinkAreas().GetSize() == 3; }, "the text is drawn"));
    ASSERT_TRUE(d.WaitUntil([&] { return dlg.GetHelpCtrl().GetHotAreas().GetSize() == 2; }, "the panel is drawn"));
    // Lets the remaining paint messages run before the window is grabbed.
    d.WaitUntilIdle();
    const std::string folder = GuiDriver::PictureFolder();
    // Creates the folder and any missing parents; an existing folder is no error.
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/markup-help.png";
    ASSERT_TRUE(GuiDriver::GrabWindow(&dlg, file));
    // The grab must also have left a file on disk.
    EXPECT_TRUE(std::filesystem::exists(file));
    dlg.DestroyWindow();
    MarkupTest::RestoreTheme();
}

} // namespace

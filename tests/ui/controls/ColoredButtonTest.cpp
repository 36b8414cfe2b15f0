/*
 * Tests CColoredButton's colour words. ApplyColorTag takes every "<colour>" word out of the
 * caption and sets the background, frame and text colours from it. With no word, or one in another
 * case, the caption stays as it is and the button keeps white, the theme frame and 0x1E1E1E text.
 * A second test uses the template's button to check its colours, its hot fill under the mouse, and
 * its click report.
 */
#include "ui/controls/ColoredButton.h"

#include "ButtonDialogTestSupport.h"

#include <gtest/gtest.h>

using namespace buttontest;
using Platform::GuiDriver;

namespace {

TEST_F(ButtonDialogTest, ColourWordsGiveTheLightAndTheStrongPaletteColour)
{
    const COLORREF plainFrame = GetThemeColor(2);
    struct Case {
        const char* name;
        const char* caption;
        const char* after;
        COLORREF background, frame, text;
    } cases[] = {
        {"Red", "<red>Wort", "Wort", 0xEAEAFF, 0xC8C8FF, 0x141414},
        {"Blue", "<blue>Wort", "Wort", 0xFFF4EA, 0xFFCCAA, 0x141414},
        {"Green", "Wort<green>", "Wort", 0xF4FFEA, 0xCCFFC2, 0x141414},
        {"Yellow", "<yellow>Wort", "Wort", 0xEAFFFF, 0xAAF5F5, 0x141414},
        {"Orange", "<orange>Wort", "Wort", 0xB0DBFF, 0x78AAF5, 0x141414},
        // Blue is looked for before red, so red wins.
        {"LaterWordWins", "<red>Ro<blue>t", "Rot", 0xEAEAFF, 0xC8C8FF, 0x141414},
        {"EveryOccurrenceGoes", "<red>a<red>b", "ab", 0xEAEAFF, 0xC8C8FF, 0x141414},
        {"NoWord", "Wort", "Wort", 0xFFFFFF, plainFrame, 0x1E1E1E},
        {"CaseCounts", "<RED>Wort", "<RED>Wort", 0xFFFFFF, plainFrame, 0x1E1E1E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh child of the dialog for each case, so no colours carry over from one case to the
        // next; it is destroyed at the end of each pass.
        CColoredButton button;
        ASSERT_TRUE(button.Create(c.caption, WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 80, 20), dlg.get(), 4711));
        button.ApplyColorTag();
        CString text;
        button.GetWindowText(text);
        EXPECT_STREQ(text.GetString(), c.after);
        EXPECT_EQ(button.GetBackgroundColor(), c.background);
        EXPECT_EQ(button.GetFrameColor(), c.frame);
        EXPECT_EQ(button.GetTextColor(), c.text);
        button.DestroyWindow();
    }
}

TEST_F(ButtonDialogTest, TheColouredButtonLightsUpAndReportsAReleaseOverIt)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // "<red>" in the template's caption: the light and the strong red of the row palettes.
    EXPECT_EQ(Platform::GrabPixel(&dlg->colored, 4, 8), 0xEAEAFFu);
    EXPECT_EQ(Platform::GrabPixel(&dlg->colored, 4, 0), 0xC8C8FFu); // the line along the top
    ASSERT_TRUE(d.Hover(&dlg->colored, CPoint(4, 8)));
    d.WaitUntil([&] { return dlg->colored.IsHot() != FALSE; }, "the coloured button is hot");
    d.WaitUntilIdle();
    // While hot, the fill is the theme colour, not the red from the tag.
    EXPECT_EQ(Platform::GrabPixel(&dlg->colored, 4, 8), GetThemeColor(51));

    // Spying starts just before the click, so only the messages the click causes are counted.
    d.Spy(dlg.get());
    ASSERT_TRUE(d.Click(&dlg->colored));
    d.WaitUntilIdle();
    int posted = 0, clicked = 0;
    for (const Platform::SpiedMessage& m : To(d, dlg.get(), WM_COMMAND)) {
        // A command carrying just the id with lParam 0 is the one the button posts itself. A
        // command whose low word is the id but which has a control handle in lParam would come
        // from the system button.
        if (m.wParam == static_cast<WPARAM>(IDC_COLORED) && m.lParam == 0)
            ++posted;
        else if (LOWORD(m.wParam) == IDC_COLORED)
            ++clicked;
    }
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(clicked, 0); // the system button never saw the press

    // Moving to another button must clear the hot state on the coloured one.
    ASSERT_TRUE(d.Hover(&dlg->save, CPoint(20, 8)));
    d.WaitUntil([&] { return !dlg->colored.IsHot(); }, "the coloured button is no longer hot");
}

} // namespace

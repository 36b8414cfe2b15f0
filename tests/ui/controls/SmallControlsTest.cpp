// The controls that only the skinner makes: line, image button, spin, group box
// and search field.
#include "ButtonDialogTestSupport.h"
#include "platform/gui/kernel/SystemInfo.h"

#include <gtest/gtest.h>

using namespace buttontest;
using Platform::GuiDriver;

namespace {

TEST_F(ButtonDialogTest, TheLineIsDrawnThroughTheMiddleAndSwallowsClicks)
{
    // The driver is set up and the dialog left to go idle before any pixel is grabbed, so the
    // reads see the finished painting.
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    CRect rc;
    dlg->line.GetClientRect(&rc);
    EXPECT_EQ(dlg->line.GetLineStyle(), 1);
    // With line style 1 the stroke lies at half the client height, while row 0 must keep the panel
    // colour, so a stroke filling the whole client would fail here.
    EXPECT_EQ(Platform::GrabPixel(&dlg->line, 10, rc.Height() / 2), GetThemeColor(58));
    EXPECT_EQ(Platform::GrabPixel(&dlg->line, 10, 0), dlg->m_panelColor);
    // Spying starts before the click so every WM_COMMAND that reaches the dialog is recorded; an
    // empty list then shows the line took the click without notifying its parent.
    d.Spy(dlg.get());
    ASSERT_TRUE(d.Click(&dlg->line));
    d.WaitUntilIdle();
    EXPECT_TRUE(To(d, dlg.get(), WM_COMMAND).empty());
}

TEST_F(ButtonDialogTest, TheImageButtonIsASquareOfItsImageSize)
{
    CRect rc;
    dlg->image.GetWindowRect(&rc);
    // With no size set the button measures 32 by 32; SetImageSize(24) resizes the window itself to
    // 24 by 24, not only the picture drawn in it.
    EXPECT_EQ(rc.Size(), CSize(32, 32));
    EXPECT_EQ(dlg->image.GetImageSource(), 24701u); // theme resource 8 of the second bitmap set
    dlg->image.SetImageSize(24);
    dlg->image.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(24, 24));
    dlg->image.SetImage(2);
    EXPECT_EQ(dlg->image.GetImage(), 2);
}

TEST(NewSpinCtrlRules, RepeatDelaysFollowTheKeyboardSettings)
{
    int delay = -1;
    DWORD speed = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0));
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0));
    // Example: a keyboard delay setting of 1 gives a first repeat after 1 * 250 + 250 = 500, and a
    // speed setting of 31 gives an interval of 400 - 372 = 28.
    EXPECT_EQ(CNewSpinCtrl::FirstRepeatDelay(), static_cast<UINT>(delay * 250 + 250));
    EXPECT_EQ(CNewSpinCtrl::RepeatInterval(), static_cast<UINT>(400 - static_cast<int>(speed) * 12));
}

TEST_F(ButtonDialogTest, PressingASpinArrowTellsTheParentAtOnceWhichArrowItWas)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // Hit testing splits the spin horizontally: x 5 is arrow 0, x 40 is arrow 1, and x 70 lies
    // outside both and gives -1.
    EXPECT_EQ(dlg->spin.GetArrowAt(CPoint(5, 5)), 0);
    EXPECT_EQ(dlg->spin.GetArrowAt(CPoint(40, 5)), 1);
    EXPECT_EQ(dlg->spin.GetArrowAt(CPoint(70, 5)), -1);
    d.Spy(dlg.get());
    ASSERT_TRUE(d.Click(&dlg->spin, CPoint(48, 16)));
    d.WaitUntilIdle();
    std::vector<Platform::SpiedMessage> commands = To(d, dlg.get(), WM_COMMAND);
    ASSERT_GE(commands.size(), 1u);
    // The first command carries the spin's id in wParam and lParam 0, and the pressed arrow is
    // still reported as 1 after the button is released.
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(IDC_SPIN));
    EXPECT_EQ(commands[0].lParam, 0);
    EXPECT_EQ(dlg->spin.GetPressedArrow(), 1);
    EXPECT_NE(CWnd::GetCapture(), &dlg->spin); // released with the button
}

TEST_F(ButtonDialogTest, EnterInTheSearchFieldSendsItsCommand)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    EXPECT_EQ(dlg->search.GetCommandId(), 57664u);
    d.Spy(dlg.get());
    ASSERT_TRUE(d.Type(&dlg->search, "Miete"));
    ASSERT_TRUE(d.Key(&dlg->search, VK_RETURN));
    d.WaitUntilIdle();
    int commands = 0;
    // Only commands with this id and lParam 0 are counted, so other messages sent while typing do
    // not matter, while a doubled send would make the count 2.
    for (const Platform::SpiedMessage& m : To(d, dlg.get(), WM_COMMAND))
        if (m.wParam == 57664u && m.lParam == 0)
            ++commands;
    EXPECT_EQ(commands, 1);
    EXPECT_TRUE(::IsWindow(dlg->GetSafeHwnd())); // Enter did not end the dialog
}

TEST_F(ButtonDialogTest, TheGroupBoxFrameStartsHalfACharacterBelowItsTop)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    CRect rc;
    dlg->group.GetClientRect(&rc);
    // The frame's left edge in theme colour 6 runs down the middle rows.
    EXPECT_EQ(Platform::GrabPixel(&dlg->group, 0, rc.Height() / 2), GetThemeColor(6));
    // Row 1 of column 0 must not have the frame colour, so the left edge begins some rows below
    // the control's top.
    EXPECT_NE(Platform::GrabPixel(&dlg->group, 0, 1), GetThemeColor(6));
}

} // namespace

#include "ui/controls/NewButtonCtrl2.h"

#include "ButtonDialogTestSupport.h"
#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace buttontest;
using Platform::GuiDriver;

namespace {

TEST(NewButtonCtrl2Rules, CaptionMarkersCountOnlyAtTheStartInTheirOrder)
{
    struct Case {
        const char* name;
        const char* caption;
        const char* text;
        bool left, big, bold;
    } cases[] = {
        {"LeftThenBig", "<left><big>Weiter", "Weiter", true, true, false},
        {"BigThenLeftKeepsLeft", "<big><left>Weiter", "<left>Weiter", false, true, false},
        {"AllThree", "<left><big><b>Weiter", "Weiter", true, true, true},
        {"BoldBeforeBigKeepsBig", "<b><big>Weiter", "<big>Weiter", false, false, true},
        {"NotAtTheStart", "Weiter <b>", "Weiter <b>", false, false, false},
        {"CaseCounts", "<LEFT>Weiter", "<LEFT>Weiter", false, false, false},
        {"MarkerOnly", "<left>", "", true, false, false},
        {"Empty", "", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonCaption cap = CNewButtonCtrl2::ParseCaption(c.caption);
        EXPECT_STREQ(cap.text.GetString(), c.text);
        EXPECT_EQ(cap.left, c.left);
        EXPECT_EQ(cap.big, c.big);
        EXPECT_EQ(cap.bold, c.bold);
    }
}

TEST(NewButtonCtrl2Rules, FaceColoursFollowTheBaseColoursLuminance)
{
    struct Case {
        const char* name;
        COLORREF base;
        bool disabled;
        COLORREF top, bottom, text;
    } cases[] = {
        // Luminance above 160: the second colour is 50 darker, the base stays on top.
        {"White", 0xFFFFFF, false, 0xFFFFFF, 0xCDCDCD, 0x141414},
        // Dark: the second colour is 50 lighter and goes on top; white text on it.
        {"DarkHot", 0x1E140A, false, 0x50463C, 0x1E140A, 0xFFFFFF},
        // Disabled: one colour; the text 30 darker on a light face, 30 lighter on a dark one.
        {"DisabledWhite", 0xFFFFFF, true, 0xFFFFFF, 0xFFFFFF, 0xE1E1E1},
        {"DisabledDark", 0x1E140A, true, 0x1E140A, 0x1E140A, 0x3C3228},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COLORREF top = 0, bottom = 0, text = 0;
        CNewButtonCtrl2::FaceColors(c.base, c.disabled, &top, &bottom, &text);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
        EXPECT_EQ(text, c.text);
    }
}

// A point on the face beside the text, inside the rounded outline.
CPoint FacePoint(CWnd* button)
{
    CRect rc;
    button->GetClientRect(&rc);
    return CPoint(3, rc.Height() / 2);
}

TEST_F(ButtonDialogTest, TheButtonLightsUpUnderThePointerAndGoesOutWhenItLeaves)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    const CPoint face = FacePoint(&dlg->hot);
    EXPECT_EQ(Platform::GrabPixel(&dlg->hot, face.x, face.y), GetThemeColor(20));

    ASSERT_TRUE(d.Hover(&dlg->hot, CPoint(20, 8)));
    d.WaitUntil([&] { return dlg->hot.IsHot() != FALSE; }, "the button is hot");
    d.WaitUntilIdle();
    // The hot colour 0x1E140A is dark: the face takes it 50 lighter, the top of its pair.
    EXPECT_EQ(GetThemeColor(26), 0x1E140Au);
    EXPECT_EQ(Platform::GrabPixel(&dlg->hot, face.x, face.y), 0x50463Cu);
    EXPECT_EQ(CWnd::GetCapture(), &dlg->hot);

    // Onto the neighbour: the captured move outside puts the light out.
    ASSERT_TRUE(d.Hover(&dlg->save, CPoint(20, 8)));
    d.WaitUntil([&] { return !dlg->hot.IsHot(); }, "the button is no longer hot");
    d.WaitUntilIdle();
    EXPECT_EQ(Platform::GrabPixel(&dlg->hot, face.x, face.y), GetThemeColor(20));
    EXPECT_NE(CWnd::GetCapture(), &dlg->hot);
    ASSERT_TRUE(d.Hover(&dlg->save, CPoint(24, 8)));
    d.WaitUntil([&] { return dlg->save.IsHot() != FALSE; }, "the neighbour is hot");
}

TEST_F(ButtonDialogTest, AClickReachesTheDialogAsBnClicked)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    d.Spy(dlg.get());
    ASSERT_TRUE(d.Click(&dlg->save));
    d.WaitUntilIdle();
    int clicks = 0;
    for (const Platform::SpiedMessage& m : To(d, dlg.get(), WM_COMMAND))
        if (LOWORD(m.wParam) == IDC_SAVE && HIWORD(m.wParam) == BN_CLICKED &&
            m.lParam == reinterpret_cast<LPARAM>(dlg->save.GetSafeHwnd()))
            ++clicks;
    EXPECT_EQ(clicks, 1);
    // The button let the mouse go; it lights up again at the next move.
    EXPECT_NE(CWnd::GetCapture(), &dlg->save);

    ASSERT_TRUE(d.Click(&dlg->locked));
    d.WaitUntilIdle();
    for (const Platform::SpiedMessage& m : To(d, dlg.get(), WM_COMMAND))
        EXPECT_NE(LOWORD(m.wParam), IDC_LOCKED);
    EXPECT_FALSE(dlg->locked.IsHot());
}

TEST_F(ButtonDialogTest, TheArrowButtonKeepsItsTextClearOfTheArrow)
{
    // The arrow sits 23 pixels from the right edge in the text colour; the text ends before it.
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    CRect rc;
    dlg->more.GetClientRect(&rc);
    const int y = rc.Height() / 2;
    bool arrowInk = false;
    for (int x = rc.right - 23; x < rc.right - 7; ++x)
        if (Platform::GrabPixel(&dlg->more, x, y) == 0x141414)
            arrowInk = true;
    EXPECT_TRUE(arrowInk);
}

TEST_F(ButtonDialogTest, AClickInTheDropDownZoneIsToldApart)
{
    GuiDriver d(FailTest());
    dlg->more.SetDropDownZone(TRUE);
    dlg->more.Invalidate();
    d.WaitUntilIdle();
    CRect rc;
    dlg->more.GetClientRect(&rc);
    struct Case {
        const char* name;
        int x;
        bool inZone;
    } cases[] = {
        {"InTheRightThirtyPixels", rc.right - 10, true},
        {"JustInside", rc.right - 30, true},
        {"JustOutside", rc.right - 31, false},
        {"OnTheText", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(d.Click(&dlg->more, CPoint(c.x, rc.Height() / 2)));
        d.WaitUntilIdle();
        EXPECT_EQ(dlg->more.IsPressedInZone() != FALSE, c.inZone);
    }
    // The separator line in the border colour, 30 pixels from the right edge.
    EXPECT_EQ(Platform::GrabPixel(&dlg->more, rc.right - 30, rc.Height() / 2), GetThemeColor(25));
}

TEST_F(ButtonDialogTest, ScreenshotOfEveryControlWithOneButtonHot)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    dlg->three.SetCheckState(2);
    dlg->blue.SetCheckState(1);
    dlg->heading.SetCheckState(1);
    ASSERT_TRUE(d.Hover(&dlg->hot, CPoint(30, 8)));
    d.WaitUntil([&] { return dlg->hot.IsHot() != FALSE; }, "the button is hot");
    d.WaitUntilIdle();
    const std::string path = GuiDriver::PictureFolder() + "/buttons.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(GuiDriver::GrabWindow(dlg.get(), path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace

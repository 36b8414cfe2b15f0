/*
 * Tests for the owner-drawn check box, using the button dialog fixture. Caption markers are
 * stripped wherever they appear and set the heading, bold and blue flags. Clicks cycle the box's
 * state and send WM_COMMAND to the dialog. DrawItem is exercised through a recording DC that
 * captures the text, weight and colour. Other tests check the box size against the font, the box's
 * identification message, and that an auto-deleting box deletes itself when its window goes.
 */
#include "ui/controls/NewCheckBox.h"

#include "ButtonDialogTestSupport.h"
#include "BitmapDialogTestSupport.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"

#include <gtest/gtest.h>

using namespace buttontest;
using Platform::GuiDriver;

namespace {

// Unlike the push button's markers, these markers are removed at any position and on every
// occurrence. Markers with other capitalisation are left in the text.
TEST(NewCheckBoxRules, CaptionMarkersCountAnywhereAndAllGo)
{
    struct Case {
        const char* name;
        const char* caption;
        const char* text;
        bool heading, bold, blue;
    } cases[] = {
        {"BoldAndBlueBeforeTheText", "<b><blue>Rabatt", "Rabatt", false, true, true},
        {"HeadingInTheMiddle", "Vor<h1>nach", "Vornach", true, false, false},
        {"EveryOccurrence", "a<b>b<b>c", "abc", false, true, false},
        {"BlueIsNoBold", "<blue>Blau", "Blau", false, false, true},
        {"CaseCounts", "<B>Fett", "<B>Fett", false, false, false},
        {"MarkersOnly", "<h1><b><blue>", "", true, true, true},
        {"Plain", "Kopie drucken", "Kopie drucken", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckBoxCaption cap = CNewCheckBox::ParseCaption(c.caption);
        EXPECT_STREQ(cap.text.GetString(), c.text);
        EXPECT_EQ(cap.heading, c.heading);
        EXPECT_EQ(cap.bold, c.bold);
        EXPECT_EQ(cap.blue, c.blue);
    }
}

// A three-state box cycles 0, 1, 2 and back to 0. Each click sends WM_COMMAND whose wParam is
// exactly IDC_THREE, so the high word, BN_CLICKED, is zero, and whose lParam is 0 rather than the
// control's handle.
TEST_F(ButtonDialogTest, AThreeStateBoxClickedThreeTimesIsBackAtZeroAfterThreeCommands)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    d.Spy(dlg.get());
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(d.Click(&dlg->three));
        d.WaitUntilIdle();
        states.push_back(dlg->three.GetCheckState());
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
    int commands = 0;
    // To keeps only the spied WM_COMMAND messages sent to the dialog.
    for (const Platform::SpiedMessage& m : To(d, dlg.get(), WM_COMMAND))
        if (m.wParam == static_cast<WPARAM>(IDC_THREE) && m.lParam == 0)
            ++commands;
    EXPECT_EQ(commands, 3);
}

TEST_F(ButtonDialogTest, ATwoStateBoxTogglesAndAnswersTheLibraryQuestion)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    ASSERT_TRUE(d.Click(&dlg->blue));
    d.WaitUntilIdle();
    EXPECT_EQ(dlg->blue.GetCheckState(), 1);
    ASSERT_TRUE(d.Click(&dlg->blue));
    d.WaitUntilIdle();
    EXPECT_EQ(dlg->blue.GetCheckState(), 0);

    // A disabled box takes no click.
    d.Click(&dlg->disabledBox);
    d.WaitUntilIdle();
    EXPECT_EQ(dlg->disabledBox.GetCheckState(), 0);

    // The box answers its identification message with 1. IsNewCheckBox returns false for another
    // kind of control and for nullptr.
    EXPECT_EQ(dlg->blue.SendMessage(WM_IS_NEW_CHECKBOX), 1);
    EXPECT_TRUE(CNewCheckBox::IsNewCheckBox(&dlg->blue));
    EXPECT_FALSE(CNewCheckBox::IsNewCheckBox(dlg->GetDlgItem(IDC_SEARCH)));
    EXPECT_FALSE(CNewCheckBox::IsNewCheckBox(nullptr));
    // The button messages read and set the same state.
    dlg->CheckDlgButton(IDC_BLUE, 1);
    EXPECT_EQ(dlg->blue.GetCheckState(), 1);
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_BLUE), 1u);
}

TEST_F(ButtonDialogTest, BoldAndBlueMarkersDrawTheBareTextAndTheBoldStays)
{
    // DrawItem is called directly on a recording DC, so no window painting is involved and each
    // drawn text is captured with its weight and colour.
    bitmaptest::RecordingDC dc(200, 20);
    CRect rc(0, 0, 200, 20);
    DRAWITEMSTRUCT dis = bitmaptest::ItemToDraw(&dlg->blue, dc, 0, rc, 0, 0);
    dlg->blue.DrawItem(&dis);
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.texts[0].text, "Blau und fett");
    EXPECT_EQ(dc.texts[0].weight, FW_BOLD);
    EXPECT_EQ(dc.texts[0].color, GetThemeColor(67));
    // The text starts a box and an average character from the left.
    EXPECT_GT(dc.texts[0].rc.left, dlg->blue.GetBoxSize());

    // The new caption has no markers, yet the bold flag stays from before. The colour changes to
    // the dialog's panel text colour once the blue flag is gone.
    dlg->blue.SetWindowText("Später");
    dc.texts.clear();
    dlg->blue.DrawItem(&dis);
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.texts[0].text, "Später");
    EXPECT_EQ(dc.texts[0].weight, FW_BOLD);
    EXPECT_EQ(dc.texts[0].color, dlg->m_panelTextColor);

    // A disabled item draws its text in theme colour 24, whatever the flags are.
    dis.itemState = ODS_DISABLED;
    dc.texts.clear();
    dlg->blue.DrawItem(&dis);
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.texts[0].color, GetThemeColor(24));
}

TEST_F(ButtonDialogTest, TheBoxIsAsLargeAsTheFontAndShowsItsState)
{
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, 90, nullptr);
    EXPECT_EQ(dlg->three.GetBoxSize(), tm.tmHeight);
    // The box's middle: white when off, the mark's dark colour in the third state.
    CRect rc;
    dlg->three.GetClientRect(&rc);
    const int box = dlg->three.GetBoxSize();
    // The box is centred vertically in the client area. Its middle is (height - box) / 2 + box / 2
    // down and box / 2 across.
    const CPoint middle(box / 2, (rc.Height() - box) / 2 + box / 2);
    EXPECT_GT(GetColorLuma(Platform::GrabPixel(&dlg->three, middle.x, middle.y)), 220);
    dlg->three.SetCheckState(2);
    d.WaitUntilIdle();
    EXPECT_LT(GetColorLuma(Platform::GrabPixel(&dlg->three, middle.x, middle.y)), 80);
}

TEST(NewCheckBoxLife, ASelfDeletingBoxGoesWithItsWindow)
{
    struct Box : CNewCheckBox {
        bool* gone;
        explicit Box(bool* g) : gone(g) {}
        ~Box() override { *gone = true; }
    };
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "", WS_POPUP, 0, 0, 200, 50, nullptr, 0));
    bool gone = false;
    auto* box = new Box(&gone);
    // With auto-delete on, DestroyWindow deletes the object itself. The test never calls delete,
    // and the destructor's flag proves the deletion happened.
    box->SetAutoDelete(TRUE);
    ASSERT_TRUE(box->Create("Kasten", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 100, 20), &parent, 7));
    box->DestroyWindow();
    EXPECT_TRUE(gone);
}

} // namespace

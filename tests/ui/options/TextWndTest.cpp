/*
 * Tests CTextWnd, the page's headline window. Screen pixels along the middle row are read back to
 * find where the image and the text begin. A right click is used to check that its context menu
 * opens at the click point and sends the chosen command to the frame, not to the page.
 */
#include "ui/options/TextWnd.h"

#include "../bars/BarsPageTestSupport.h"
#include "platform/gui/menus/CMenu.h"

#include <gtest/gtest.h>

using namespace barstest;

namespace {

// The first column of the row, from the left, whose pixel is not the background; -1 for none.
int FirstInk(CWnd* wnd, int y, int from, int to, COLORREF background)
{
    for (int x = from; x < to; ++x)
        if (Platform::GrabPixel(wnd, x, y) != background)
            return x;
    return -1;
}

TEST_F(BarsPageTest, ATextWindowDrawsItsImageAtTheInsetAndTheText19PixelsRight)
{
    CTextWnd& text = page->headline;
    // White background and black text make any pixel that is not white part of the image or the
    // text.
    text.m_backgroundColor = 0xFFFFFF;
    text.m_textColor = 0;
    text.SetWindowText("WWWW");
    CRect client;
    text.GetClientRect(&client);
    const int middle = client.Height() / 2;

    struct Case {
        const char* name;
        int image;
        int textFrom; // where the text may start at the earliest
    } cases[] = {
        {"TextOnly", -1, 3},
        {"ImageAndText", 0, 3 + 19},
    };
    text.SetImageStrip(IDB_SMALL_ICONS);
    ASSERT_TRUE(text.HasImages());
    // Worked: the image ink lies within 16 pixels from the 3-pixel inset and columns 19 to 21 stay
    // background, so text starts at 3 + 19 with an image and at 3 without; the check allows it to
    // begin up to 4 pixels later.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text.m_imageIndex = c.image;
        text.Invalidate();
        text.UpdateWindow();
        // Invalidate and UpdateWindow repaint at once, and processing events lets the grabbed
        // pixels show the new paint.
        Platform::ProcessEvents();
        if (c.image >= 0) {
            const int imageInk = FirstInk(&text, middle, 0, 3 + 16, 0xFFFFFF);
            EXPECT_GE(imageInk, 3);
            EXPECT_LT(imageInk, 3 + 16);
            EXPECT_EQ(FirstInk(&text, middle, 3 + 16, 3 + 19, 0xFFFFFF), -1);
        }
        // With an image the search starts past it, so the image's ink is not taken for the text.
        const int textInk = FirstInk(&text, middle, c.image >= 0 ? 3 + 16 : 0, client.Width(), 0xFFFFFF);
        EXPECT_GE(textInk, c.textFrom);
        EXPECT_LT(textInk, c.textFrom + 4);
    }
    // Without a strip there is no image, whatever the index says.
    text.SetImageStrip(0);
    EXPECT_FALSE(text.HasImages());
}

TEST_F(BarsPageTest, ATextWindowsContextMenuSendsItsChoiceToTheFrame)
{
    CTextWnd& text = page->headline;
    Platform::GuiDriver d(FailTest());
    d.WaitUntilIdle();

    // Without a menu nothing opens.
    ASSERT_TRUE(d.RightClick(&text, CPoint(10, 5)));
    d.WaitUntilIdle();
    // Levels counts the open menu levels; 0 means the right click opened nothing.
    EXPECT_EQ(Platform::OpenMenu::Levels(), 0);

    text.m_contextMenuId = IDR_BAR_MENU;
    // From here the steps are queued on the driver and run in order by RunScript.
    d.Then([&] { EXPECT_TRUE(d.RightClick(&text, CPoint(10, 5))); });
    d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 1; }, "the context menu");
    d.Then([&] {
        CPoint at(10, 5);
        text.ClientToScreen(&at);
        // The menu's top left is the clicked point in screen coordinates.
        EXPECT_EQ(Platform::OpenMenu::WindowRect(0).TopLeft(), at);
        EXPECT_TRUE(Platform::OpenMenu::Click(0, 0));
    });
    d.ThenWaitUntil([&] { return !frame->commands.empty(); }, "the command at the frame");
    ASSERT_TRUE(d.RunScript());
    // The first item's command reaches the frame, and the page counts none of it.
    EXPECT_EQ(frame->commands[0].wParam, 32121u);
    EXPECT_EQ(page->CountCommands(32121, 0), 0);
}

} // namespace

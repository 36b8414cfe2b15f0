// The main window as the window manager meets it: it cannot be sized narrower
// than its tiles, and it and the program's dialogs show the program's icon.
#include "ProgramTestSupport.h"

#include <algorithm>
#include <climits>
#include <vector>

using namespace programtest;
using Platform::GuiDriver;

namespace {

// Adds to the program fixture only a layout check of the tile bar, shared by both pages the first
// test visits.
class ProgramWindowTest : public ProgramTest {
protected:
    static void ExpectTilesApart(const char* what);
};

// The tile bar's left tiles end before its right ones begin, and the right ones
// lie inside the bar.
void ProgramWindowTest::ExpectTilesApart(const char* what)
{
    CMetroBarCtrl& tiles = Tiles();
    CRect bar;
    tiles.GetClientRect(&bar);
    // rightStart begins at INT_MAX and both ends at 0, so a bar with no right tile shown passes
    // both comparisons; only the count of shown tiles must be above zero.
    int leftEnd = 0, rightStart = INT_MAX, rightEnd = 0, shown = 0;
    for (int i = 0; i < tiles.GetItemCount(); ++i) {
        const CMetroBarItem* tile = tiles.GetItemAt(i);
        // Hidden and zero-width tiles take no room, so they neither end the left group nor start
        // the right one.
        if (!tile->m_visible || tile->m_width == 0)
            continue;
        ++shown;
        // Tiles of group 2 count as the right ones; every other group counts as left.
        if (tile->m_group == 2) {
            rightStart = std::min(rightStart, static_cast<int>(tile->m_rect.left));
            rightEnd = std::max(rightEnd, static_cast<int>(tile->m_rect.right));
        } else {
            leftEnd = std::max(leftEnd, static_cast<int>(tile->m_rect.right));
        }
    }
    ASSERT_GT(shown, 0) << what;
    EXPECT_LE(leftEnd, rightStart) << what << ": the right icons lie over the left tiles";
    EXPECT_LE(rightEnd, bar.Width()) << what << ": the right icons run out of the bar";
}

TEST_F(ProgramWindowTest, TheMainWindowCannotBeSizedNarrowerThanItsTiles)
{
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&d] {
            // The narrowest width the window manager was given for the frame. Sizing to 300 pixels
            // must be refused up to exactly that width, so the minimum has to lie above 300.
            const CSize minimum = GuiDriver::MinimumSize(Frame());
            EXPECT_GT(minimum.cx, 0) << "the window manager knows the narrowest width";
            ASSERT_TRUE(d.ResizeWindow(Frame(), CSize(300, 400)));
            CRect window;
            Frame()->GetWindowRect(&window);
            EXPECT_GT(window.Width(), 300);
            EXPECT_EQ(window.Width(), minimum.cx);
        });
        d.ThenWaitUntilIdle();
        d.Then([] {
            ExpectTilesApart("the list page at the narrowest width");
            EXPECT_TRUE(GuiDriver::GrabWindow(Frame(), GuiDriver::PictureFolder() + "/main-window-narrowest.png"));
        });
        // The options page has tiles of its own; the window keeps them apart too.
        d.Then([] { Frame()->PostMessage(WM_COMMAND, ID_SHOW_OPTIONS); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS; }, "the options page");
        d.ThenWaitUntilIdle();
        // 200 pixels is narrower still than the 300 tried on the list page; the options page's
        // tiles are checked only when its tile bar is shown.
        d.Then([&d] { ASSERT_TRUE(d.ResizeWindow(Frame(), CSize(200, 400))); });
        d.ThenWaitUntilIdle();
        d.Then([] {
            if (Frame()->GetTileBar().IsWindowVisible())
                ExpectTilesApart("the options page at the narrowest width");
        });
        Exit(d);
    });
}

TEST_F(ProgramWindowTest, TheMainWindowAndItsDialogsShowTheProgramsIcon)
{
    // The reference is resource icon 128 drawn at 32 by 32, which gives 1024 pixels. The frame's
    // and the about box's icons are drawn at the same size and compared pixel for pixel after the
    // program ends.
    const std::vector<COLORREF> icon = GuiDriver::IconPixels(LoadResourceIcon(128), 32);
    ASSERT_EQ(icon.size(), 32u * 32u) << "icon 128 is in the program's resources";
    std::vector<COLORREF> frameIcon, dialogIcon;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            frameIcon = GuiDriver::WindowIcon(Frame(), 32);
            EXPECT_NE(Frame()->GetIcon(TRUE), nullptr) << "the frame's own icon";
            Frame()->PostMessage(WM_COMMAND, ID_APP_ABOUT);
        });
        d.ThenWaitUntil([&d] { return d.ModalDialog() != nullptr; }, "the about box");
        d.Then([&] {
            dialogIcon = GuiDriver::WindowIcon(d.ModalDialog(), 32);
            // Escape ends the about box; the wait below keeps Exit from being posted while the box
            // is still modal.
            d.Key(nullptr, VK_ESCAPE);
        });
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the about box closed");
        Exit(d);
    });
    EXPECT_EQ(frameIcon, icon);
    EXPECT_EQ(dialogIcon, icon);
}

} // namespace

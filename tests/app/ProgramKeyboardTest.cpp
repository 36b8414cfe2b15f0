// The keyboard and the pointer in the running program around a tile's dialog or
// menu: the list keeps the keyboard, and a tile does not stay lit once the
// pointer is elsewhere.
#include "ProgramTestSupport.h"

#include "app/editor/TolvaneDlg.h"
#include "app/pages/SuchenDlg.h"
#include "ui/period/ZalZeitraumDlg.h"

using namespace programtest;
using Platform::GuiDriver;

namespace {

class ProgramKeyboardTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900},
                       {9, 6, 2026, 102, "Bert Bauer", 4280},
                       {14, 6, 2026, 103, "Max Muster", 25000}});
    }
    static int Selected() { return static_cast<CListCtrl*>(List())->GetNextItem(-1, LVNI_SELECTED); }
    static int TileIndex(UINT command)
    {
        for (int i = 0; i < Tiles().GetItemCount(); ++i)
            if (Tiles().GetItemAt(i)->m_command == command)
                return i;
        return -1;
    }
    // An arrow key to whichever window has the keyboard; the list moves its selection.
    static void ThenArrowMovesTheSelection(GuiDriver& d, const char* after)
    {
        auto expected = std::make_shared<int>(-1);
        d.Then([&d, expected] {
            const int row = Selected();
            *expected = row == 0 ? 1 : 0;
            d.Key(nullptr, row == 0 ? VK_DOWN : VK_UP);
        });
        d.ThenWaitUntil([expected] { return Selected() == *expected; }, std::string("the arrow key moved the selection after ") + after);
    }
};

// Windows gives the focus back to the control that had it when a dialog or a
// menu ends; the press on the tile, which the tile bar keeps to itself, takes
// none either.
TEST_F(ProgramKeyboardTest, TheListKeepsTheKeyboardThroughATilesDialogOrMenu)
{
    const struct {
        const char* name;
        UINT tile;
        UINT dialog; // 0: the tile opens a menu
    } openings[] = {
        {"the period dialog", ID_CHOOSE_PERIOD, IDD_PERIOD},
        {"the search box", ID_SEARCH, IDD_SEARCH_BOX},
        {"the output menu", ID_OUTPUT_MENU, 0},
        {"the options menu", ID_OPTIONS_MENU, 0},
    };
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] { d.Click(List(), CellPoint(0, 2)); });
        d.ThenWaitUntil([] { return Selected() == 0; }, "the first row selected");
        ThenArrowMovesTheSelection(d, "the click");
        for (const auto& opening : openings) {
            const auto* o = &opening;
            d.Then([&d, o] { EXPECT_TRUE(ClickTile(d, o->tile)) << o->name; });
            if (o->dialog != 0) {
                d.ThenWaitForDialog(o->dialog);
                d.Then([&d] { d.Key(nullptr, VK_ESCAPE); });
                d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, std::string(o->name) + " closed");
            } else {
                d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 1; }, o->name);
                d.Then([] { EXPECT_TRUE(Platform::OpenMenu::Key(VK_ESCAPE)); });
                d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 0; }, std::string(o->name) + " closed");
            }
            d.ThenWaitUntilIdle();
            d.Then([o] { EXPECT_EQ(CWnd::GetFocus(), List()) << o->name; });
            ThenArrowMovesTheSelection(d, o->name);
        }
        // Insert opens the editor for a new receipt.
        d.Then([&d] { d.Key(nullptr, VK_INSERT); });
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&d] { d.Key(nullptr, VK_ESCAPE); });
        d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the editor closed");
        Exit(d);
    });
}

// The tile lights under the pointer; its dialog takes the mouse, and when the
// dialog ends the tile goes out if the pointer is elsewhere by then, or as soon
// as it leaves the tile.
TEST_F(ProgramKeyboardTest, ATileGoesOutOnceThePointerIsElsewhereAfterItsDialog)
{
    const struct {
        const char* name;
        bool pointerIntoTheDialog;
    } cases[] = {
        {"the pointer went to the dialog", true},
        {"the pointer stayed on the tile", false},
    };
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        for (const auto& c : cases) {
            const auto* k = &c;
            d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_CHOOSE_PERIOD)); });
            d.ThenWaitForDialog(IDD_PERIOD);
            d.Then([&d, k] {
                EXPECT_EQ(Tiles().GetHotItem(), TileIndex(ID_CHOOSE_PERIOD)) << k->name;
                if (k->pointerIntoTheDialog) {
                    EXPECT_TRUE(d.Hover(d.ModalDialog(), CPoint(10, 10)));
                }
                d.Key(nullptr, VK_ESCAPE);
            });
            d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the period dialog closed");
            d.ThenWaitUntilIdle();
            if (!k->pointerIntoTheDialog) {
                d.Then([k] { EXPECT_EQ(Tiles().GetHotItem(), TileIndex(ID_CHOOSE_PERIOD)) << k->name; });
                d.Then([&d] { EXPECT_TRUE(d.Hover(List(), CellPoint(1, 2))); });
            }
            d.ThenWaitUntil([] { return Tiles().GetHotItem() == -1; }, std::string("the tile went out: ") + k->name);
        }
        Exit(d);
    });
}

} // namespace

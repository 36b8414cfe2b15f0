/*
 * Checks CBitmapList in four ways: its size rules at several screen DPIs, how it takes over the
 * template list, how it draws items into a RecordingDC, and how typed capitals move the selection.
 * A final test grabs a picture of the dialog. The fixture resets the theme tables and sets one
 * colour. It then creates the modeless BitmapDialog, shows it and handles pending events before
 * each test. Afterwards it destroys the window if it still exists and resets the theme tables
 * again, so no test sees another's colours.
 */
#include "ui/controls/BitmapList.h"

#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/GuiTestSupport.h"
#include "ui/Theme.h"
#include "ui/controls/BitmapDialogTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bitmaptest;
using Platform::GuiDriver;

namespace {

class BitmapListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0, 0);
        // The Selected drawing case below expects exactly this colour as its fill.
        SetThemeColor(51, 0x8A4A1E);
        ASSERT_TRUE(dlg.Create(IDD_BITMAP_CONTROLS));
        dlg.ShowWindow(SW_SHOW);
        // Handles the messages from creating and showing the dialog before the test starts.
        Platform::ProcessEvents();
    }
    void TearDown() override
    {
        if (::IsWindow(dlg.GetSafeHwnd()))
            dlg.DestroyWindow();
        ResetThemeTables();
    }

    BitmapDialog dlg;
};

// At 144 dpi every size grows by 1.5 and is cut down to a whole number, so the focus offset 19
// becomes 28.5 and then 28. At 240 dpi the factor stops at 2, so the 16-pixel image becomes 32,
// not 40.
TEST(BitmapListRules, SizesScaleWithTheScreen)
{
    struct Case {
        int dpi;
        int image, text, focus, row;
    } cases[] = {
        {96, 16, 20, 19, 18},
        {120, 16, 20, 19, 18}, // up to 1.25 nothing grows
        {144, 24, 30, 28, 27},
        {240, 32, 40, 38, 36}, // at most twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        guitest::ScreenDpi dpi(c.dpi);
        EXPECT_EQ(CBitmapList::ImageSize(), c.image);
        EXPECT_EQ(CBitmapList::TextOffset(), c.text);
        EXPECT_EQ(CBitmapList::FocusOffset(), c.focus);
        EXPECT_EQ(CBitmapList::RowHeight(), c.row);
        // MeasureItem needs no window: a list that was never created still reports the row height
        // for the current DPI.
        MEASUREITEMSTRUCT mis{};
        CBitmapList list;
        list.MeasureItem(&mis);
        EXPECT_EQ(mis.itemHeight, static_cast<UINT>(c.row));
    }
}

TEST_F(BitmapListTest, TakesOverTheTemplateListWithItsRowHeight)
{
    // 18 is the 96-dpi row height from the table above, already applied to the list taken over
    // from the template.
    EXPECT_EQ(dlg.list.GetItemHeight(0), 18);
    EXPECT_EQ(dlg.list.InsertItem(-1, "Eins", 2, 40), 0);
    EXPECT_EQ(BitmapItemImage(dlg.list.GetItemData(0)), 2);
    EXPECT_EQ(BitmapItemValue(dlg.list.GetItemData(0)), 40);
    // The strip holds five 16 by 16 pictures, so it loads as an image list of five images.
    ASSERT_TRUE(dlg.list.LoadImageStrip(IDB_TEST_STRIP));
    EXPECT_EQ(dlg.list.GetImages().GetImageCount(), 5);
    EXPECT_EQ(dlg.list.GetImages().GetImageSize(), CSize(16, 16));
    // After a failed load the list has no images, even though a strip was loaded just before.
    EXPECT_FALSE(dlg.list.LoadImageStrip(31899));
    EXPECT_FALSE(dlg.list.HasImages());
}

// Each row is 18 pixels high at y 18. The image cell up to x 19 is always filled with the window
// colour. The rest is filled by state, and the text starts one pixel later, at x 20. A disabled
// item ignores ODS_SELECTED. Every case passes item data for image 0, even the bold item 1.
TEST_F(BitmapListTest, ItemsDrawImageTextSelectionBoldAndFocus)
{
    ASSERT_TRUE(dlg.list.LoadImageStrip(IDB_TEST_STRIP));
    dlg.list.AddString("Bargeld");
    dlg.list.AddString("Bankkonto");
    dlg.list.SetBoldItem(1);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const CRect rc(0, 18, 160, 36);
    struct Case {
        const char* name;
        int item;
        UINT state;
        COLORREF fill, text;
        int weight;
        bool focus;
    } cases[] = {
        {"Plain", 0, 0, window, GetSysColor(COLOR_WINDOWTEXT), FW_NORMAL, false},
        {"Bold", 1, 0, window, GetSysColor(COLOR_WINDOWTEXT), FW_BOLD, false},
        {"Selected", 0, ODS_SELECTED | ODS_FOCUS, 0x8A4A1E, 0xFFFFFF, FW_NORMAL, true},
        {"Disabled", 0, ODS_DISABLED | ODS_SELECTED, window, GetSysColor(COLOR_GRAYTEXT), FW_NORMAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDC dc(160, 40);
        DRAWITEMSTRUCT dis = ItemToDraw(&dlg.list, dc, c.item, rc, c.state, MakeBitmapItemData(0, 0));
        dlg.list.DrawItem(&dis);
        ASSERT_EQ(dc.fills.size(), 2u);
        EXPECT_EQ(dc.fills[0].rc, CRect(0, 18, 19, 36)); // the image stands on the window colour
        EXPECT_EQ(dc.fills[0].color, window);
        EXPECT_EQ(dc.fills[1].rc, CRect(19, 18, 160, 36));
        EXPECT_EQ(dc.fills[1].color, c.fill);
        ASSERT_EQ(dc.texts.size(), 1u);
        EXPECT_EQ(dc.texts[0].rc, CRect(20, 18, 160, 36));
        EXPECT_EQ(dc.texts[0].color, c.text);
        // The check is only that the weight is at least bold, so a heavier weight from the font
        // still counts as bold.
        EXPECT_EQ(dc.texts[0].weight >= FW_BOLD, c.weight == FW_BOLD) << dc.texts[0].weight;
        EXPECT_EQ(dc.focus.size(), c.focus ? 1u : 0u);
        if (c.focus) {
            EXPECT_EQ(dc.focus[0], CRect(19, 18, 160, 36));
        }
        // The red dot in the middle of the first 16-pixel image, one pixel from the left.
        COLORREF dot = dc.GetPixel(8, 18 + 8);
        EXPECT_GT(GetRValue(dot), 150) << std::hex << dot;
        EXPECT_EQ(dc.GetPixel(0, 19), window);
    }
}

// The items sit in the order they were added. A first "A" with no selection starts after item 0
// and lands on "Anna" (2). The next lands on "<b>Albert" (3), so the tag is not matched. The third
// wraps past the lowercase "anton" (4) back to 0.
TEST_F(BitmapListTest, TypedCapitalsSelectTheNextMatchingItem)
{
    for (const char* text : {"Anton", "Berta", "Anna", "<b>Albert", "anton"})
        dlg.list.AddString(text);
    GuiDriver d(FailTest());
    CWnd* list = &dlg.list;
    ASSERT_EQ(GuiDriver::ListSelection(list), -1);
    struct Step {
        const char* typed;
        int selection;
    } steps[] = {
        {"A", 2}, // no selection counts as the first item
        {"A", 3},
        {"A", 0},
        {"B", 1},
        {"B", 1}, // the only match is the current item
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        ASSERT_TRUE(d.Type(list, s.typed));
        d.WaitUntilIdle();
        // The selection is polled, not read once, so a change that arrives after the driver
        // reports idle is still seen.
        EXPECT_TRUE(d.WaitUntil([&] { return GuiDriver::ListSelection(list) == s.selection; }, "the typed selection"));
    }
}

// A picture for people: <build>/screenshots/bitmap-list.png.
TEST_F(BitmapListTest, ScreenshotOfABitmapList)
{
    // Resets the colour set in SetUp, so the picture shows the plain theme.
    ResetThemeTables();
    InitThemeColors(0, 0);
    ASSERT_TRUE(dlg.list.LoadImageStrip(IDB_TEST_STRIP));
    dlg.list.InsertItem(-1, "Bargeld", 0, 1);
    dlg.list.InsertItem(-1, "Bankkonto", 1, 2);
    dlg.list.InsertItem(-1, "Kreditkarte", 2, 3);
    dlg.list.InsertItem(-1, "Gutschein", 3, 4);
    // 255 is beyond the five pictures in the strip, so this row shows text with no image.
    dlg.list.InsertItem(-1, "Ohne Bild", 255, 5);
    dlg.list.SetBoldItem(1);
    dlg.list.SetCurSel(2);
    dlg.list.SetFocus();
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    const std::string path = GuiDriver::PictureFolder() + "/bitmap-list.png";
    // Removing an old picture first means the size check can only pass on this run's grab.
    std::filesystem::remove(path);
    ASSERT_TRUE(GuiDriver::GrabWindow(&dlg, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

} // namespace

/*
 * Tests CBitmapCombo in two ways: item-marker parsing and the type-ahead search are checked as
 * plain functions without a window, and the rest on the combo of a shown BitmapDialog. Drawing is
 * checked by calling DrawItem on a RecordingDC, which records fills, texts, lines and focus
 * rectangles and can be read pixel by pixel. SetUp fixes the theme's selection and line colours,
 * so colour and line checks can compare exact values. Positions are expressed in Icon(), the icon
 * size the combo takes from the interface font.
 */
#include "ui/controls/BitmapCombo.h"

#include "ui/controls/BitmapDialogTestSupport.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "ui/BitmapTestSupport.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bitmaptest;
using Platform::GuiDriver;

namespace {

class BitmapComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0, 0);
        SetThemeColor(51, 0x8A4A1E); // a dark selection: white text
        // The line colour that TextImageLineAndFocusPlaces expects for separator lines.
        SetThemeColor(6, 0x3C8C3C);
        ASSERT_TRUE(dlg.Create(IDD_BITMAP_CONTROLS));
        dlg.ShowWindow(SW_SHOW);
        Platform::ProcessEvents();
    }
    void TearDown() override
    {
        // A test may already have destroyed the dialog; IsWindow then skips it.
        if (::IsWindow(dlg.GetSafeHwnd()))
            dlg.DestroyWindow();
        ResetThemeTables();
    }
    // The size every position check is scaled from.
    int Icon() const { return dlg.combo.GetIconSize(); }

    BitmapDialog dlg;
};

// Height of the 9-point font; the combo's icon is expected to be this tall.
int FontHeight9pt()
{
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, 90, nullptr);
    return tm.tmHeight;
}

// <tab> and <b> are read only at the start and only in that order, so "<b><tab>" keeps "<tab>" as
// text; <n> goes and <gray> counts anywhere; <line> counts only at the start after those markers
// and stays in the text.
TEST(BitmapComboRules, ItemMarkersAreReadInTheirOrder)
{
    struct Case {
        const char* name;
        const char* in;
        const char* text;
        bool gray, indent, bold, line;
    } cases[] = {
        {"Plain", "Konto", "Konto", false, false, false, false},
        {"TabThenBold", "<tab><b>Konto", "Konto", false, true, true, false},
        {"BoldThenTabKeepsTheTab", "<b><tab>Konto", "<tab>Konto", false, false, true, false},
        {"TabInsideStays", "Kon<tab>to", "Kon<tab>to", false, false, false, false},
        {"NRemovedAnywhere", "<n>Ko<n>nto", "Konto", false, false, false, false},
        {"GrayAnywhere", "Kon<gray>to", "Konto", true, false, false, false},
        {"GrayBeforeTab", "<gray><tab>Konto", "Konto", true, true, false, false},
        {"Line", "<line>", "<line>", false, false, false, true},
        {"LineAfterTabAndBold", "<tab><b><line>", "<line>", false, true, true, true},
        {"LineNotAtTheStart", "a<line>", "a<line>", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapItemText t = CBitmapCombo::ParseItemText(c.in);
        EXPECT_EQ(t.text, CString(c.text));
        EXPECT_EQ(t.gray, c.gray);
        EXPECT_EQ(t.indent, c.indent);
        EXPECT_EQ(t.bold, c.bold);
        EXPECT_EQ(t.line, c.line);
    }
}

// The search starts after the current item, wraps round and never returns the current one; <b>,
// <tab> and <n> are skipped before the first letter, <gray> is not. From item 3 with 'A': "anna"
// is lower case, "<gray>Anke" starts with its marker, so the search wraps to 0.
TEST(BitmapComboRules, TypeAheadFindsTheNextCapitalAfterTheCurrentItem)
{
    const std::vector<CString> items = {"Anton", "<b>Anna", "Toni", "<tab><n>Albert", "anna", "<gray>Anke"};
    struct Case {
        const char* name;
        int current;
        UINT key;
        int found;
    } cases[] = {
        {"FromTheThirdWrapsToTheFirst", 2, 'A', 3},
        {"MarkersAreIgnored", 0, 'A', 1},
        {"TabAndNAreIgnored", 1, 'A', 3},
        {"WrapsRound", 3, 'A', 0},
        {"NoSelectionCountsAsTheFirst", -1, 'A', 1},
        {"TheCurrentItemIsNoCandidate", 1, 'T', 2},
        {"OnlyTheCurrentMatches", 2, 'T', -1},
        {"LowerCaseTextNeverMatches", 0, 'N', -1},
        {"GrayIsNotIgnored", 0, 'G', -1},
        {"NoLetter", 0, '1', -1},
        {"SelectionBeyondTheEnd", 9, 'T', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> read;
        // Every item the search reads is recorded, to check afterwards that only valid indices
        // were asked for.
        int found = FindTypeAheadItem(static_cast<int>(items.size()), c.current, c.key, [&](int i) {
            read.push_back(i);
            return items[static_cast<size_t>(i)];
        });
        EXPECT_EQ(found, c.found);
        for (int i : read) // never item -1, never one beyond the list
            EXPECT_TRUE(i >= 0 && i < static_cast<int>(items.size())) << i;
    }
    // Three items, the third selected: A selects the first, A again the second.
    const std::vector<CString> three = {"Anton", "<b>Anna", "Toni"};
    auto textOf = [&](int i) { return three[static_cast<size_t>(i)]; };
    EXPECT_EQ(FindTypeAheadItem(3, 2, 'A', textOf), 0);
    EXPECT_EQ(FindTypeAheadItem(3, 0, 'A', textOf), 1);
    // An empty list finds nothing without reading any item.
    EXPECT_EQ(FindTypeAheadItem(0, -1, 'A', [](int) -> CString {
                  ADD_FAILURE() << "an empty list has no item to read";
                  return "";
              }),
              -1);
}

TEST_F(BitmapComboTest, TypedCapitalsSelectWithoutNotifyingAndOtherKeysGoOn)
{
    for (const char* text : {"Anton", "<b>Anna", "Toni", "<tab>Albert", "berta"})
        dlg.combo.AddString(text);
    // No selection: the search starts as if the first item were selected.
    dlg.combo.SetCurSel(-1);
    GuiDriver d(FailTest());
    d.Spy(&dlg);
    CWnd* combo = &dlg.combo;
    struct Step {
        const char* typed;
        int selection;
    } steps[] = {
        {"A", 1}, // no selection: the search starts after the first item
        {"A", 3},
        {"A", 0},
        {"T", 2},
        {"B", 2}, // "berta" starts with a small letter
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        ASSERT_TRUE(d.Type(combo, s.typed));
        d.WaitUntilIdle();
        // The selection changes once the key has been handled, so the test polls.
        EXPECT_TRUE(d.WaitUntil([&] { return GuiDriver::ComboSelection(combo) == s.selection; }, "the typed selection"));
    }
    // Type-ahead changes the selection without sending CBN_SELCHANGE to the dialog.
    for (const Platform::SpiedMessage& m : d.Spied())
        EXPECT_FALSE(m.message == WM_COMMAND && HIWORD(m.wParam) == CBN_SELCHANGE) << "type-ahead notified";
    // Keys other than letters keep the combo box's own handling.
    ASSERT_TRUE(d.Key(combo, VK_UP));
    // Up from item 2 goes to item 1, the combo box's own handling.
    EXPECT_TRUE(d.WaitUntil([&] { return GuiDriver::ComboSelection(combo) == 1; }, "the arrow key's selection"));
}

TEST_F(BitmapComboTest, MeasuresItsIconOnTheUserInterfaceFont)
{
    EXPECT_EQ(Icon(), FontHeight9pt());
    // The item height is 3/2 of the font height with integer division: 16 gives 24, 15 gives 22.
    EXPECT_EQ(dlg.combo.GetBitmapItemHeight(), FontHeight9pt() * 3 / 2);
}

// The item data holds the image in the low byte and the value above it: image 3, value 7 gives
// 0x703; image 0x1FF is cut to 0xFF; value -2 gives 0xFFFFFE01 and reads back as -2. Every case
// inserts at 0, so the later insert at the end returns 4.
TEST_F(BitmapComboTest, InsertItemPacksImageAndValue)
{
    struct Case {
        const char* name;
        int image, value;
        DWORD_PTR data;
    } cases[] = {
        {"Plain", 3, 7, 0x703},
        {"ImageCutToItsByte", 0x1FF, 2, 0x2FF},
        {"NoImage", 255, 0, 0xFF},
        {"NegativeValue", 1, -2, 0xFFFFFE01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int at = dlg.combo.InsertItem(0, c.name, c.image, c.value);
        ASSERT_EQ(at, 0);
        // Compared as DWORD, so the 32-bit pattern is checked even when DWORD_PTR is wider.
        EXPECT_EQ(static_cast<DWORD>(dlg.combo.GetItemData(0)), static_cast<DWORD>(c.data));
        EXPECT_EQ(BitmapItemValue(dlg.combo.GetItemData(0)), c.value);
        // Each inserted item is as high as the selection field.
        EXPECT_EQ(dlg.combo.GetItemHeight(0), dlg.combo.GetItemHeight(-1));
    }
    EXPECT_EQ(dlg.combo.InsertItem(-1, "last", 0, 1), 4);
}

TEST_F(BitmapComboTest, LoadImageStripMakesSquareImagesOfTheIconSize)
{
    ASSERT_TRUE(dlg.combo.LoadImageStrip(IDB_TEST_STRIP)); // 80 by 16: five pictures
    EXPECT_TRUE(dlg.combo.HasImages());
    EXPECT_EQ(dlg.combo.GetImages().GetImageCount(), 5);
    // Each picture becomes a square of the icon size.
    EXPECT_EQ(dlg.combo.GetImages().GetImageSize(), CSize(Icon(), Icon()));
    // Loading images sets the item height to the bitmap item height.
    EXPECT_EQ(dlg.combo.GetItemHeight(0), dlg.combo.GetBitmapItemHeight());

    // A bitmap that cannot be loaded changes nothing.
    EXPECT_FALSE(dlg.combo.LoadImageStrip(31899));
    EXPECT_EQ(dlg.combo.GetImages().GetImageCount(), 5);

    // A height outside 16..48 counts as 16: such a strip is scaled only when the
    // icon is not 16 pixels.
    BitmapTest::Resources resources;
    // An all-blue bitmap 40 wide and 10 high, available under 31898 while resources lives; with a
    // 16-pixel icon it gives 40 / 16 = 2 images.
    resources.Add(31898, 40, 10, [](int, int) { return RGB(0, 0, 255); });
    ASSERT_TRUE(dlg.combo.LoadImageStrip(31898));
    EXPECT_EQ(dlg.combo.GetImages().GetImageCount(), Icon() == 16 ? 40 / 16 : 4);

    dlg.combo.DeleteImages();
    // After DeleteImages the combo has no images.
    EXPECT_FALSE(dlg.combo.HasImages());
}

// Selected items take the selection colour, with white text when it is dark enough (the 150 grey
// included) and dark text on the light one; disabled items get the button face and 0x787878
// whatever the gray marker or selection says.
TEST_F(BitmapComboTest, ItemColoursFollowStateAndGray)
{
    dlg.combo.AddString("Konto");
    dlg.combo.AddString("<gray>Konto");
    struct Case {
        const char* name;
        int item;
        UINT state;
        COLORREF selection;
        COLORREF fill, text;
    } cases[] = {
        {"Plain", 0, 0, 0x8A4A1E, 0xFFFFFF, 0x141414},
        {"Gray", 1, 0, 0x8A4A1E, 0xFFFFFF, 0x6E6E6E},
        {"SelectedOnDark", 0, ODS_SELECTED, 0x8A4A1E, 0x8A4A1E, 0xFFFFFF},
        {"SelectedGrayOnDark", 1, ODS_SELECTED, 0x8A4A1E, 0x8A4A1E, 0xFFFFFF},
        {"SelectedOnLight", 0, ODS_SELECTED, 0xE6E6E6, 0xE6E6E6, 0x141414},
        {"SelectedAtLuma150", 0, ODS_SELECTED, 0x969696, 0x969696, 0xFFFFFF},
        {"Disabled", 0, ODS_DISABLED, 0x8A4A1E, GetSysColor(COLOR_BTNFACE), 0x787878},
        {"DisabledWhateverGraySays", 1, ODS_DISABLED | ODS_SELECTED, 0x8A4A1E, GetSysColor(COLOR_BTNFACE), 0x787878},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the theme's selection colour before drawing.
        SetThemeColor(51, c.selection);
        RecordingDC dc(200, 40);
        DRAWITEMSTRUCT dis = ItemToDraw(&dlg.combo, dc, c.item, CRect(0, 0, 200, 21), c.state, 0);
        dlg.combo.DrawItem(&dis);
        ASSERT_FALSE(dc.fills.empty());
        // The first fill covers the whole item rectangle.
        EXPECT_EQ(dc.fills.front().rc, CRect(0, 0, 200, 21));
        EXPECT_EQ(dc.fills.front().color, c.fill);
        ASSERT_EQ(dc.texts.size(), 1u);
        EXPECT_EQ(dc.texts[0].text, "Konto");
        EXPECT_EQ(dc.texts[0].color, c.text);
        // Only the marker-free text is drawn, once, on one line, centred vertically and with '&'
        // shown as it is.
        EXPECT_EQ(dc.texts[0].format, static_cast<UINT>(DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    }
}

TEST_F(BitmapComboTest, AWholeDisabledComboDrawsItsItemsDisabled)
{
    dlg.combo.AddString("<gray>Konto");
    // The whole window is disabled here, not the item state.
    dlg.combo.EnableWindow(FALSE);
    RecordingDC dc(200, 40);
    DRAWITEMSTRUCT dis = ItemToDraw(&dlg.combo, dc, 0, CRect(0, 0, 200, 21), 0, 0);
    dlg.combo.DrawItem(&dis);
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.fills.front().color, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(dc.texts[0].color, 0x787878u);
}

TEST_F(BitmapComboTest, TextImageLineAndFocusPlaces)
{
    const int icon = Icon();
    for (const char* text : {"Konto", "<tab><b>Konto", "<b><tab>Konto", "<line>", "<tab><line>"})
        dlg.combo.AddString(text);
    // The rectangle is 3/2 icon high, like a real item; with icon = 16 it runs from 4 to 28.
    const CRect rc(10, 4, 210, 4 + icon * 3 / 2);
    struct Case {
        const char* name;
        bool images;
        int item;
        UINT state;
        int textLeft; // from rc.left; -1: a line instead of text
        const char* text;
        int weight;
        int focusLeft; // from rc.left; -1: no focus rectangle
    } cases[] = {
        {"WithImages", true, 0, ODS_FOCUS, 3 * icon / 2, "Konto", FW_NORMAL, icon + 1},
        {"WithoutImages", false, 0, ODS_FOCUS, icon / 2, "Konto", FW_NORMAL, icon / 2 - 1},
        {"TabThenBold", true, 1, 0, 3 * icon / 2 + icon / 2, "Konto", FW_BOLD, -1},
        {"TabThenBoldWithoutImages", false, 1, 0, icon, "Konto", FW_BOLD, -1},
        {"BoldThenTab", true, 2, 0, 3 * icon / 2, "<tab>Konto", FW_BOLD, -1},
        {"Line", true, 3, 0, -1, "", 0, -1},
        {"LineWithoutImages", false, 3, ODS_FOCUS, -1, "", 0, icon / 2 - 1},
        {"IndentedLine", true, 4, 0, -1, "", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.images) {
            ASSERT_TRUE(dlg.combo.LoadImageStrip(IDB_TEST_STRIP));
        } else {
            dlg.combo.DeleteImages();
        }
        RecordingDC dc(240, 40);
        // Item data 255 means image 255 with value 0, an index no image has.
        DRAWITEMSTRUCT dis = ItemToDraw(&dlg.combo, dc, c.item, rc, c.state, 255);
        dlg.combo.DrawItem(&dis);
        if (c.textLeft >= 0) {
            ASSERT_EQ(dc.texts.size(), 1u);
            EXPECT_EQ(dc.texts[0].rc, CRect(rc.left + c.textLeft, rc.top, rc.right, rc.bottom));
            EXPECT_EQ(dc.texts[0].text, c.text);
            // Bold is read as a weight of at least FW_BOLD.
            EXPECT_EQ(dc.texts[0].weight >= FW_BOLD, c.weight == FW_BOLD) << dc.texts[0].weight;
            EXPECT_TRUE(dc.lines.empty());
        } else {
            EXPECT_TRUE(dc.texts.empty());
            ASSERT_EQ(dc.lines.size(), 1u);
            // The line starts where the text would, plus icon / 2 for the indented item, and ends
            // icon / 2 before the right edge: with icon = 16 and images, item 4 runs from 10 + 24
            // + 8 = 42 to 202 at y 16.
            const int left = (c.images ? 3 * icon / 2 : icon / 2) + (c.item == 4 ? icon / 2 : 0);
            const int middle = rc.top + rc.Height() / 2;
            EXPECT_EQ(dc.lines[0].from, CPoint(rc.left + left, middle));
            EXPECT_EQ(dc.lines[0].to, CPoint(rc.right - icon / 2, middle));
            EXPECT_EQ(dc.lines[0].color, 0x3C8C3Cu);
        }
        if (c.focusLeft >= 0) {
            ASSERT_EQ(dc.focus.size(), 1u);
            EXPECT_EQ(dc.focus[0], CRect(rc.left + c.focusLeft, rc.top, rc.right, rc.bottom));
        } else {
            EXPECT_TRUE(dc.focus.empty());
        }
    }
    // No item (an empty selection field) and a focus-only change draw nothing.
    RecordingDC dc(240, 40);
    // The same DC records both calls; an item of -1 and an ODA_FOCUS-only action each draw no fill
    // and no focus rectangle.
    DRAWITEMSTRUCT none = ItemToDraw(&dlg.combo, dc, -1, rc, ODS_FOCUS, 0);
    dlg.combo.DrawItem(&none);
    DRAWITEMSTRUCT focusOnly = ItemToDraw(&dlg.combo, dc, 0, rc, ODS_FOCUS, 0);
    focusOnly.itemAction = ODA_FOCUS;
    dlg.combo.DrawItem(&focusOnly);
    EXPECT_TRUE(dc.fills.empty());
    EXPECT_TRUE(dc.focus.empty());
}

// The image starts icon / 4 from the left and is centred vertically, or sits at the top when the
// item is lower than the icon; an index beyond the five images and 255 draw none.
TEST_F(BitmapComboTest, TheImageSitsAQuarterIconInAndCentred)
{
    const int icon = Icon();
    ASSERT_TRUE(dlg.combo.LoadImageStrip(IDB_TEST_STRIP));
    dlg.combo.AddString("Rot");
    struct Case {
        const char* name;
        int height;
        int image;
        bool drawn;
    } cases[] = {
        {"Centred", icon * 2, 0, true},
        {"AtTheTopWhenLower", icon / 2, 0, true},
        {"IndexBeyondTheImages", icon * 2, 5, false},
        {"NoImage", icon * 2, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDC dc(200, 80);
        const CRect rc(0, 0, 200, c.height);
        DRAWITEMSTRUCT dis = ItemToDraw(&dlg.combo, dc, 0, rc, 0, MakeBitmapItemData(c.image, 0));
        dlg.combo.DrawItem(&dis);
        // With icon = 16 and height 32, top is 8 and the sample is (12, 16); with height 8, top is
        // 0 and y is clipped to 7.
        const int top = std::max(0, (c.height - icon) / 2);
        const int x = icon / 4 + icon / 2; // the red dot's middle
        const int y = std::min(top + icon / 2, c.height - 1);
        COLORREF middle = dc.GetPixel(x, y);
        if (c.drawn) {
            // A pixel that is mostly red counts as the image, not one exact colour.
            EXPECT_GT(GetRValue(middle), 150) << std::hex << middle;
            EXPECT_LT(GetGValue(middle), 100) << std::hex << middle;
        } else {
            EXPECT_EQ(middle, 0xFFFFFFu);
        }
        EXPECT_EQ(dc.GetPixel(icon / 4 - 1, y), 0xFFFFFFu); // left of the image: the fill
    }
}

// A picture for people: <build>/screenshots/bitmap-combo.png, the list opened.
TEST_F(BitmapComboTest, ScreenshotOfAnOpenBitmapCombo)
{
    // The fixture's own selection and line colours are dropped, so the picture shows the plain
    // palette.
    ResetThemeTables();
    InitThemeColors(0, 0);
    ASSERT_TRUE(dlg.combo.LoadImageStrip(IDB_TEST_STRIP));
    dlg.combo.InsertItem(-1, "Bargeld", 0, 1);
    dlg.combo.InsertItem(-1, "<b>Bankkonto", 1, 2);
    dlg.combo.InsertItem(-1, "<tab>Girokonto", 2, 3);
    dlg.combo.InsertItem(-1, "<tab>Sparkonto", 3, 4);
    // 255 draws no image, for the line and for the last item.
    dlg.combo.InsertItem(-1, "<line>", 255, 0);
    dlg.combo.InsertItem(-1, "<gray>Gutschein (alt)", 4, 5);
    dlg.combo.InsertItem(-1, "Ohne Bild", 255, 6);
    dlg.combo.SetCurSel(1);
    GuiDriver d(FailTest());
    dlg.combo.SetFocus();
    dlg.combo.ShowDropDown(TRUE);
    ASSERT_TRUE(d.WaitUntil([&] { return dlg.combo.GetDroppedState() != FALSE; }, "the open list"));
    d.WaitUntilIdle();
    const std::string path = GuiDriver::PictureFolder() + "/bitmap-combo.png";
    // The old file goes first, so the size check below only sees the new picture.
    std::filesystem::remove(path);
    ASSERT_TRUE(GuiDriver::GrabScreen(path));
    // More than 1000 bytes is taken as a sign that a real picture was written.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // The list is closed again before TearDown destroys the dialog.
    dlg.combo.ShowDropDown(FALSE);
}

TEST(BitmapComboLifetime, AnAutoDeletingComboGoesWithItsWindow)
{
    BitmapDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_BITMAP_CONTROLS));
    auto* combo = new CBitmapCombo; // deleted by its window, else the leak check fails
    combo->SetAutoDelete(TRUE);
    ASSERT_TRUE(combo->SubclassDlgItem(IDC_PLAIN_COMBO, &dlg));
    ASSERT_TRUE(combo->LoadImageStrip(IDB_TEST_STRIP));
    // Destroying the dialog also destroys the subclassed combo window, which has to take the combo
    // object with it.
    dlg.DestroyWindow();
}

} // namespace

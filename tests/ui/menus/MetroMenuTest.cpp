/*
 * Tests the owner-drawn menu class CMetroMenu and the popup choice list CPopupMenuList. The tests
 * cover loading a menu resource into owner-drawn items with packed item data, translating texts,
 * sizing items from font metrics, and drawing colours, icons, swatches and separators into bitmaps
 * whose pixels are then checked. The fixture resets the theme tables, icon map, language and
 * active-menu pointer before and after each test, because they are process-wide. Interactive tests
 * first queue steps on a GuiDriver and then enter a blocking loop (DoModal or Track); the queued
 * steps press keys, click and read pixels of the open menu while that loop runs.
 */
#include "ui/menus/MetroMenu.h"

#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "ui/BitmapDC.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"

#include "common/GuiInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Resource ids of the test menu, the probe dialog, its choice button and the first of three
// consecutive period strings.
constexpr UINT IDR_CONTEXT = 31600;
constexpr UINT IDD_MENU_PROBE = 31601;
constexpr int IDC_CHOICE_BUTTON = 31602;
constexpr UINT IDS_FIRST_PERIOD = 31620;

// Command ids of the context menu's items; SetUp maps all but ID_PLAIN to strip icons, so ID_PLAIN
// is the item that carries no icon.
constexpr UINT ID_NEW = 32774;
constexpr UINT ID_EDIT = 32776;
constexpr UINT ID_DELETE = 32778;
constexpr UINT ID_PRINT = 32794;
constexpr UINT ID_PLAIN = 31610;
constexpr UINT ID_MARKED = 31611;

// Colours of the flat scheme with a frame colour of its own, so frame and fill differ.
constexpr COLORREF kBack = 0xFFFFFF;      // 28
constexpr COLORREF kText = 0x141414;      // 30
constexpr COLORREF kFrame = 0x6B2408;     // 32
constexpr COLORREF kHighlight = 0x815F4C; // 33, dark: white text
constexpr COLORREF kSeparator = 0xA0A0A0; // 2

using Platform::GuiDriver;
namespace OpenMenu = Platform::OpenMenu;

// Passed to each GuiDriver so that its failures are recorded as non-fatal failures of the running
// test.
void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// Fixture for all tests: theme colours, the icon map, the language and the active-menu pointer are
// global, so they are reset before and after every test to keep tests independent.
class MetroMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0x3C3C3C, 0);
        // Colour 32 gets its own value so that a highlight frame can be told apart from the
        // highlight fill in the pixel checks.
        SetThemeColor(32, kFrame);
        // Icon indices for the commands; the loaded-items test expects these numbers in the high
        // word of each item's data, e.g. 7 for ID_NEW gives 0x00070000.
        SetMenuIconIndex(ID_NEW, 7);
        SetMenuIconIndex(ID_EDIT, 15);
        SetMenuIconIndex(ID_DELETE, 17);
        SetMenuIconIndex(ID_PRINT, 9);
        SetMenuIconIndex(ID_MARKED, 13);
        SetLanguage(0);
        SetActiveMetroMenu(nullptr, TRUE);
    }
    void TearDown() override
    {
        SetActiveMetroMenu(nullptr, TRUE);
        SetLanguage(0);
        // Drops any translations a test loaded, so the next test starts with German texts only.
        GetLanguageTable().RemoveAll();
        ResetThemeTables();
    }
};

// Drawing needs the window system up (it serves the bitmap resources).
class MetroMenuDrawTest : public MetroMenuTest {
protected:
    GuiDriver m_driver{ReportToTest};
};

// Metrics of the UI font at a size in tenths of a point; the expected sizes and columns in the
// tests are computed from these.
TEXTMETRIC MenuMetrics(int size)
{
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, size, "");
    return tm;
}

// One item drawn into a bitmap of its own.
class DrawnItem {
public:
    // Fills the bitmap green first so that pixels DrawItem leaves untouched stand out, then draws
    // the item as a full redraw over the whole bitmap with the given command id, item data and
    // ODS_ state.
    DrawnItem(CMetroMenu& menu, UINT id, DWORD data, UINT state, int width = 240, int height = 27)
        : m_dc(nullptr, width, height), m_width(width), m_height(height)
    {
        m_dc.FillSolidRect(0, 0, width, height, 0x00FF00);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = m_dc.GetSafeHdc();
        dis.rcItem = RECT{0, 0, width, height};
        dis.itemData = data;
        menu.DrawItem(&dis);
    }
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }
    // Pixels of exactly that colour in columns left..right-1.
    int Count(COLORREF color, int left, int right)
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = left; x < right; ++x)
                n += At(x, y) == color ? 1 : 0;
        return n;
    }
    // Pixels in the columns that differ from the colour; e.g. 4 columns by 27 rows are 108 pixels,
    // and all 108 count when the colour is absent.
    int CountOther(COLORREF color, int left, int right) { return (right - left) * m_height - Count(color, left, right); }
    // Pixels of columns left..right-1, row by row, for comparing the same strip of two drawn items
    // exactly.
    std::vector<COLORREF> Column(int left, int right)
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < m_height; ++y)
            for (int x = left; x < right; ++x)
                out.push_back(At(x, y));
        return out;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    CBitmapDC m_dc;
    int m_width, m_height;
};

TEST_F(MetroMenuTest, LoadedItemsAreOwnerDrawnWithIconsFromTheMap)
{
    CMetroMenu menu;
    ASSERT_TRUE(menu.LoadOwnerDrawn(IDR_CONTEXT));
    // The top level holds the popup: kind 2, top-level flag 1, no icon.
    EXPECT_EQ(menu.GetItemData(0), 0xFFFF0201u);
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);
    CMenu* sub = menu.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    // Expected layout of the popup: command id (0 for separators), item data, text, and whether
    // the item is greyed; the high word of the data holds the icon index from SetUp, or 0xFFFF
    // when there is none, and separators carry 1 in the second byte.
    struct Case {
        const char* name;
        UINT id;
        DWORD data;
        const char* text;
        bool grey;
    } cases[] = {
        {"New", ID_NEW, 0x00070000, "&Neue Tolvane\tEinfg", false},
        {"Separator", 0, 0xFFFF0100, "", false},
        {"Edit", ID_EDIT, 0x000F0000, "&Bearbeiten\tEnter", false},
        {"GreyDelete", ID_DELETE, 0x00110000, "&L\xF6schen\tEntf", true},
        {"Separator2", 0, 0xFFFF0100, "", false},
        {"Print", ID_PRINT, 0x00090000, "&Drucken", false},
        {"NoIcon", ID_PLAIN, 0xFFFF0000, "&Ohne Symbol", false},
        {"Checked", ID_MARKED, 0x000D0000, "&Markiert", false},
    };
    ASSERT_EQ(sub->GetMenuItemCount(), static_cast<int>(std::size(cases)));
    for (int pos = 0; pos < static_cast<int>(std::size(cases)); ++pos) {
        const Case& c = cases[pos];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sub->GetMenuItemID(pos), c.id);
        EXPECT_EQ(sub->GetItemData(pos), c.data);
        const UINT state = sub->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION);
        EXPECT_TRUE(state & MF_OWNERDRAW);
        EXPECT_EQ((state & MF_GRAYED) != 0, c.grey);
        // GetItemText looks up by command id, so separators (id 0) are skipped.
        if (c.id != 0) {
            EXPECT_STREQ(menu.GetItemText(c.id).GetString(), c.text);
        }
    }
    // Check marks from the resource survive the conversion to owner drawing.
    EXPECT_TRUE(sub->GetMenuState(ID_MARKED, MF_BYCOMMAND) & MF_CHECKED);
    // An id that no item has yields an empty text rather than a failure.
    EXPECT_STREQ(menu.GetItemText(4711).GetString(), "");

    CMetroMenu missing;
    // A menu id with no resource makes LoadOwnerDrawn fail.
    EXPECT_FALSE(missing.LoadOwnerDrawn(31699));
}

TEST_F(MetroMenuTest, TextsAreTranslatedOutsideGerman)
{
    // mkdtemp replaces the six X with a unique name, so the language file is written to a folder
    // of its own, which is removed at the end.
    char folder[] = "/tmp/metromenu-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/menus.lng";
    {
        std::ofstream out(file);
        // Each line holds the German text followed by translations separated by '#'; the \t
        // written into the file stands for the tab before the shortcut, which the expected texts
        // hold as a real tab.
        out << "item=&Bearbeiten\\tEnter#&Bewerken\\tEnter#&Edit\\tEnter\n"
               "item=&Drucken#&Afdrukken#&Print\n";
    }
    ASSERT_TRUE(GetLanguageTable().LoadFile(file.c_str()));
    // Language 1 takes the second field of a line and 2 the third; 3 has no field and keeps the
    // German text.
    struct Case {
        int language;
        const char* print;
        const char* edit;
    } cases[] = {
        {0, "&Drucken", "&Bearbeiten\tEnter"}, // German is never translated
        {2, "&Print", "&Edit\tEnter"},
        {1, "&Afdrukken", "&Bewerken\tEnter"},
        {3, "&Drucken", "&Bearbeiten\tEnter"}, // no translation keeps the German text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        CMetroMenu menu;
        ASSERT_TRUE(menu.LoadOwnerDrawn(IDR_CONTEXT));
        EXPECT_STREQ(menu.GetItemText(ID_PRINT).GetString(), c.print);
        EXPECT_STREQ(menu.GetItemText(ID_EDIT).GetString(), c.edit);
        // Translation keeps the states and the owner drawing.
        EXPECT_TRUE(menu.GetMenuState(ID_DELETE, MF_BYCOMMAND) & MF_GRAYED);
        EXPECT_TRUE(menu.GetMenuState(ID_PRINT, MF_BYCOMMAND) & MF_OWNERDRAW);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(MetroMenuTest, AppendedItemsAndSeparators)
{
    CMetroMenu menu;
    EXPECT_FALSE(menu.AppendItem("ohne Menü", 5, 3)); // no menu yet
    EXPECT_FALSE(menu.AppendSeparator());
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem("&Eins\tF1", 5, 3));
    ASSERT_TRUE(menu.AppendSeparator());
    ASSERT_TRUE(menu.AppendItem("Zwei", 6, -1));
    // E.g. AppendItem with icon 3 gives 0x00030300: icon 3 in the high word and 3 in the second
    // byte, where loaded items carry 0; the separator gets the same 0xFFFF0100 as in loaded menus.
    EXPECT_EQ(menu.GetItemData(0), 0x00030300u);
    EXPECT_EQ(menu.GetItemData(1), 0xFFFF0100u);
    EXPECT_EQ(menu.GetItemData(2), 0xFFFF0300u);
    EXPECT_STREQ(menu.GetItemText(5).GetString(), "&Eins\tF1");
    EXPECT_STREQ(menu.GetItemText(6).GetString(), "Zwei");
    EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
}

TEST_F(MetroMenuTest, FontSizeAndIconSize)
{
    // A new menu starts at 100 tenths of a point with the stock icon strip 0xFFF0.
    EXPECT_EQ(CMetroMenu().GetFontSize(), 100);
    EXPECT_EQ(CMetroMenu().GetIconBitmapId(), 0xFFF0u);
    // Inputs 1 to 40 are points and are multiplied by ten, larger inputs are already tenths, -1
    // gives 90 and 0 stays 0; before any measuring the icon square is 18 at 90, 20 at 100 and 16
    // at every other size in the table.
    struct Case {
        int in;
        int tenths;
        int icon;
    } cases[] = {
        {9, 90, 18}, {10, 100, 20}, {120, 120, 16}, {-1, 90, 18}, {0, 0, 16}, {40, 400, 16}, {41, 41, 16}, {100, 100, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        CMetroMenu menu;
        menu.SetFontSize(c.in);
        EXPECT_EQ(menu.GetFontSize(), c.tenths);
        EXPECT_EQ(menu.GetIconWidth(), c.icon);
        EXPECT_EQ(menu.GetIconHeight(), c.icon);
    }
}

TEST_F(MetroMenuDrawTest, MeasuredSizes)
{
    CMetroMenu menu;
    ASSERT_TRUE(menu.LoadOwnerDrawn(IDR_CONTEXT));
    struct Case {
        int size;
    } cases[] = {{100}, {90}, {200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        menu.SetFontSize(c.size);
        const TEXTMETRIC tm = MenuMetrics(c.size);
        // MeasureItem grows the icon square to the font height but never below 20 pixels; e.g. a
        // font 24 pixels high gives 24, one 15 pixels high gives 20.
        const int icon = std::max(20, static_cast<int>(tm.tmHeight));

        // A separator is two average characters wide and half a line high; e.g. 7 and 16 give 14
        // by 8.
        MEASUREITEMSTRUCT separator;
        separator.CtlType = ODT_MENU;
        separator.itemData = 0xFFFF0100;
        menu.MeasureItem(&separator);
        EXPECT_EQ(static_cast<int>(separator.itemWidth), 2 * tm.tmAveCharWidth);
        EXPECT_EQ(static_cast<int>(separator.itemHeight), tm.tmHeight / 2);

        MEASUREITEMSTRUCT item;
        item.CtlType = ODT_MENU;
        item.itemID = ID_PRINT;
        // Position 5 of the popup is the print item, whose text has no shortcut.
        item.itemData = menu.GetSubMenu(0)->GetItemData(5);
        menu.MeasureItem(&item);
        CXFont font;
        ASSERT_TRUE(font.CreateLocalizedPointFont(c.size, GetUiFontName()));
        CWindowDC dc(nullptr);
        CFont* old = dc.SelectObject(&font);
        // The mnemonic '&' is not drawn, so only the bare word is measured.
        const int textWidth = dc.GetTextExtent(CString("Drucken")).cx;
        dc.SelectObject(old);
        // Width is text plus two average characters plus the icon plus one more average character,
        // e.g. 50 + 14 + 20 + 7 = 91; height is five thirds of the font height, e.g. 15 gives 25.
        EXPECT_EQ(static_cast<int>(item.itemWidth), textWidth + 2 * tm.tmAveCharWidth + icon + tm.tmAveCharWidth);
        EXPECT_EQ(static_cast<int>(item.itemHeight), tm.tmHeight * 5 / 3);
        EXPECT_EQ(menu.GetIconWidth(), icon);
        EXPECT_EQ(menu.GetIconHeight(), icon);
    }
}

TEST_F(MetroMenuDrawTest, ItemColours)
{
    CMetroMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem("HHH\tMMM", 1, -1));
    ASSERT_TRUE(menu.AppendItem("HHH\tMMM", 2, -1));
    ASSERT_TRUE(menu.AppendItem("HHH\tMMM", 3, -1));
    ASSERT_TRUE(menu.AppendSeparator());
    // Item 3 is greyed and item 2 made default, so every variant can be drawn from the same popup.
    menu.EnableMenuItem(3, MF_GRAYED);
    menu.SetDefaultItem(2);
    // All items are drawn with the same appended-item data and no icon; only the id and the state
    // change between cases.
    const DWORD data = 0xFFFF0300;
    // Text is expected left of column 120 and the shortcut right of it, in the 240-pixel-wide
    // bitmap.
    const int half = 120;
    struct Case {
        const char* name;
        UINT id;
        UINT state;
        COLORREF back;  // at the right edge, mid-height
        COLORREF text;  // the first part
        bool frame;     // a frame in colour 32 around the highlight
    } cases[] = {
        {"Plain", 1, 0, kBack, kText, false},
        {"Default", 2, 0, 0xF0F0F0, kText, false},
        {"Highlighted", 1, ODS_SELECTED, kHighlight, 0xFFFFFF, true},
        {"HotTracked", 1, ODS_HOTLIGHT, kHighlight, 0xFFFFFF, true},
        {"Grey", 3, 0, kBack, 0xA0A0A0, false},
        {"GreyHighlighted", 3, ODS_SELECTED, kHighlight, 0xD2D2D2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnItem item(menu, c.id, data, c.state);
        const int mid = item.Height() / 2;
        EXPECT_EQ(item.At(item.Width() - 2, mid), c.back);
        EXPECT_EQ(item.At(2, mid), c.back); // the icon column
        // A frame shows only on selected and hot-tracked items, checked at two opposite corners.
        EXPECT_EQ(item.At(0, 0) == kFrame && item.At(item.Width() - 1, item.Height() - 1) == kFrame, c.frame);
        EXPECT_GT(item.Count(c.text, 0, half), 0);
        // The shortcut grey must not appear in the text half.
        EXPECT_EQ(item.Count(0x828282, 0, half), 0);
        // The shortcut is right-aligned in its own grey.
        EXPECT_GT(item.Count(0x828282, half, item.Width()), 0);
        EXPECT_EQ(item.Count(c.text, half, item.Width()), 0);
    }

    // The line runs across the text area: after the icon column (icon width plus
    // one average character), inset by another one.
    DrawnItem separator(menu, 0, 0xFFFF0100, 0);
    const int mid = separator.Height() / 2;
    // E.g. an icon 20 wide and an average character of 7 put the first line pixel at x = 34 and
    // background at 33.
    const int lineStart = menu.GetIconWidth() + 2 * MenuMetrics(100).tmAveCharWidth;
    EXPECT_EQ(separator.At(lineStart, mid), kSeparator);
    EXPECT_EQ(separator.At(lineStart - 1, mid), kBack);
    EXPECT_EQ(separator.At(separator.Width() / 2, mid), kSeparator);
    // Two pixels above the middle is background again, so the line is thinner than that.
    EXPECT_EQ(separator.At(separator.Width() / 2, mid - 2), kBack);
    EXPECT_EQ(separator.At(2, mid), kBack); // the icon column has no line
}

TEST_F(MetroMenuDrawTest, IconsFromTheStripAndTheCheckMark)
{
    CMetroMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem("Eins", 1, 7));
    ASSERT_TRUE(menu.AppendItem("Zwei", 2, 27));
    ASSERT_TRUE(menu.AppendItem("Drei", 3, -1));
    menu.CheckMenuItem(1, MF_CHECKED);
    // The icon column is the icon width plus one average character, the same split the separator
    // check uses.
    const int column = menu.GetIconWidth() + MenuMetrics(100).tmAveCharWidth;

    DrawnItem checked(menu, 1, 0x00070300, 0);
    // Item data 0x001B0300 names icon 27, matching the AppendItem call for item 2.
    DrawnItem checkMark(menu, 2, 0x001B0300, 0);
    DrawnItem none(menu, 3, 0xFFFF0300, 0);
    menu.CheckMenuItem(1, MF_UNCHECKED);
    // Drawn again after unchecking, to compare the item's own icon 7 with the check mark.
    DrawnItem ownIcon(menu, 1, 0x00070300, 0);

    ASSERT_FALSE(menu.GetNormalIcons().IsEmpty()); // built on the first draw
    EXPECT_EQ(menu.GetNormalIcons().GetImageSize(), CSize(20, 20));
    EXPECT_GT(checkMark.CountOther(kBack, 0, column), 20);
    // A checked item draws exactly what icon 27 draws, in place of its own icon 7.
    EXPECT_EQ(checked.Column(0, column), checkMark.Column(0, column));
    EXPECT_NE(ownIcon.Column(0, column), checkMark.Column(0, column));
    EXPECT_GT(ownIcon.CountOther(kBack, 0, column), 20);
    // An item without an icon leaves the whole column as background.
    EXPECT_EQ(none.CountOther(kBack, 0, column), 0);

    // Without an icon bitmap no lists are built and nothing is drawn in the column.
    CMetroMenu plain;
    ASSERT_TRUE(plain.CreatePopupMenu());
    ASSERT_TRUE(plain.AppendItem("Eins", 1, 7));
    // Bitmap id 0 turns the strip off, although the item data still names icon 7.
    plain.SetIconBitmapId(0);
    DrawnItem noStrip(plain, 1, 0x00070300, 0);
    EXPECT_TRUE(plain.GetNormalIcons().IsEmpty());
    // Not a single pixel of the first four columns is drawn.
    EXPECT_EQ(noStrip.CountOther(kBack, 0, 4), 0);
}

TEST_F(MetroMenuDrawTest, DefaultItemIsBold)
{
    CMetroMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem("Bearbeiten", 1, -1));
    ASSERT_TRUE(menu.AppendItem("Bearbeiten", 2, -1));
    menu.SetDefaultItem(2);
    DrawnItem normal(menu, 1, 0xFFFF0300, 0);
    DrawnItem bold(menu, 2, 0xFFFF0300, 0);
    // Each item is counted against its own background (default 0xF0F0F0, plain white), so more ink
    // on the default item means the bold face.
    EXPECT_GT(bold.CountOther(0xF0F0F0, 0, bold.Width()), normal.CountOther(kBack, 0, normal.Width()));
    // A disabled default item is still the default.
    menu.EnableMenuItem(2, MF_GRAYED);
    DrawnItem greyDefault(menu, 2, 0xFFFF0300, 0);
    EXPECT_EQ(greyDefault.At(greyDefault.Width() - 2, greyDefault.Height() / 2), 0xF0F0F0u);
}

TEST_F(MetroMenuDrawTest, ColourSwatchesInsteadOfIcons)
{
    CMetroMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem("Rot", 1, 1));
    CDWordArray colors;
    colors.Add(0x00FF00);
    colors.Add(0x2020C0);
    // Swatches replace the icon strip, so the bitmap id drops to 0 and icon indices pick colours:
    // index 1 in the item data selects 0x2020C0.
    menu.SetColorSwatches(colors);
    EXPECT_EQ(menu.GetIconBitmapId(), 0u);
    DrawnItem item(menu, 1, 0x00010300, 0);
    const int column = menu.GetIconWidth() + MenuMetrics(100).tmAveCharWidth;
    const int mid = item.Height() / 2;
    EXPECT_EQ(item.At(column / 2, mid), 0x2020C0u);
    // A frame shifted towards contrast, two pixels inside the icon square.
    const int left = (column - menu.GetIconWidth()) / 2 + 2;
    EXPECT_EQ(item.At(left, mid), ShiftColorForContrast(0x2020C0, 40));
    EXPECT_EQ(item.At(left - 1, mid), kBack);
}

// Message-map target whose update handlers disable ID_EDIT and uncheck ID_MARKED; ID_PRINT has no
// handler.
class UpdateTarget : public CWnd {
public:
    void OnUpdateEdit(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateMarked(CCmdUI* ui) { ui->SetCheck(0); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpdateTarget, CWnd)
    ON_UPDATE_COMMAND_UI(ID_EDIT, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_MARKED, OnUpdateMarked)
END_MESSAGE_MAP()

TEST_F(MetroMenuTest, UpdateCommandUIRunsTheTargetsHandlers)
{
    CMetroMenu menu;
    ASSERT_TRUE(menu.LoadOwnerDrawn(IDR_CONTEXT));
    UpdateTarget target;
    // Runs the target's ON_UPDATE_COMMAND_UI handlers against the items inside the loaded popup.
    menu.UpdateCommandUI(&target);
    EXPECT_TRUE(menu.GetMenuState(ID_EDIT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(menu.GetMenuState(ID_MARKED, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(menu.GetMenuState(ID_PRINT, MF_BYCOMMAND) & MF_GRAYED); // no handler: unchanged
    // Changing the state keeps the item owner-drawn.
    EXPECT_TRUE(menu.GetMenuState(ID_EDIT, MF_BYCOMMAND) & MF_OWNERDRAW);
}

TEST_F(MetroMenuTest, ActiveMenuIsKeptUntilChanged)
{
    CMetroMenu a, b;
    // With TRUE the argument becomes the active menu and is returned; with FALSE the argument is
    // ignored and the current one is returned, which is how later tests read the menu that Track
    // opened.
    EXPECT_EQ(SetActiveMetroMenu(&a, TRUE), &a);
    EXPECT_EQ(SetActiveMetroMenu(&b, FALSE), &a);
    EXPECT_EQ(SetActiveMetroMenu(nullptr, FALSE), &a);
    EXPECT_EQ(SetActiveMetroMenu(nullptr, TRUE), nullptr);
}

TEST_F(MetroMenuTest, PopupListItems)
{
    // Builds three items from the consecutive string ids starting at IDS_FIRST_PERIOD, with values
    // 0, 1, 2 and no images.
    CPopupMenuList list(IDS_FIRST_PERIOD, 3);
    ASSERT_EQ(list.GetSize(), 3);
    const char* texts[] = {"Heute", "Diese Woche", "Dieser Monat"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(list.GetAt(i).GetString(), texts[i]);
        EXPECT_EQ(list.m_values.GetAt(i), static_cast<DWORD>(i));
        EXPECT_EQ(list.m_images.GetAt(i), 0u);
    }
    // AddItem returns the index of the new item, 3 here.
    EXPECT_EQ(list.AddItem("Zeitraum...", 4, 77), 3);
    EXPECT_EQ(list.m_images.GetAt(3), 5u); // kept as index + 1
    // With an image of -1, the text is loaded from the string table by id and the item lands at
    // index 4.
    EXPECT_EQ(list.AddItemById(IDS_FIRST_PERIOD + 1, -1, 78), 4);
    EXPECT_STREQ(list.GetAt(4).GetString(), "Diese Woche");
    // Refilling clears texts, values and images together, leaving one item in each.
    list.FillFromStringIds(IDS_FIRST_PERIOD, 1);
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.m_values.GetSize(), 1);
    EXPECT_EQ(list.m_images.GetSize(), 1);
}

// The test window: a right click opens the context menu as the list pages do.
class MenuProbeDialog : public CNewDialog {
public:
    MenuProbeDialog() : CNewDialog(IDD_MENU_PROBE) {}
    std::vector<UINT> commands;
    bool menuOpened = false;

    // Loads the test menu, makes Edit the default, registers the menu as active while it is
    // tracked, and receives the choice through OnCommand.
    void OnContextMenu(CWnd*, CPoint point) override
    {
        CMetroMenu menu;
        if (!menu.LoadOwnerDrawn(IDR_CONTEXT))
            return;
        CMenu* popup = menu.GetSubMenu(0);
        popup->SetDefaultItem(ID_EDIT);
        menuOpened = true;
        CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
        // TPM_RIGHTBUTTON lets a right click choose an item, which the mouse part of the test
        // relies on.
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
        SetActiveMetroMenu(previous, TRUE);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Only ids from 31000 up are recorded, so the IDCANCEL click that ends a test does not
        // show up in commands.
        if (LOWORD(wParam) >= 31000)
            commands.push_back(LOWORD(wParam));
        return CNewDialog::OnCommand(wParam, lParam);
    }
};

using guiinput::MenuOpen;

TEST_F(MetroMenuTest, RightClickOpensTheMenuAndTheChoiceArrivesAsCommand)
{
    GuiDriver d(ReportToTest);
    MenuProbeDialog dlg;
    const TEXTMETRIC tm = MenuMetrics(100);
    d.ThenWaitForDialog(IDD_MENU_PROBE);
    // Keyboard: down past the separator to "Bearbeiten", Enter.
    d.Then([&] { EXPECT_TRUE(d.RightClick(&dlg, CPoint(60, 80))); });
    d.ThenWaitUntil(MenuOpen, "the context menu");
    d.Then([&] {
        // Heights match MeasureItem: five thirds of the font height for items and half of it for
        // the separator.
        EXPECT_EQ(OpenMenu::ItemRect(0, 0).Height(), tm.tmHeight * 5 / 3);
        EXPECT_EQ(OpenMenu::ItemRect(0, 1).Height(), tm.tmHeight / 2);
        // The default item is drawn on its own background.
        CRect edit = OpenMenu::ItemRect(0, 2);
        EXPECT_EQ(OpenMenu::Pixel(0, CPoint(edit.right - 2, edit.CenterPoint().y)), 0xF0F0F0u);
        CRect print = OpenMenu::ItemRect(0, 5);
        EXPECT_EQ(OpenMenu::Pixel(0, CPoint(print.right - 2, print.CenterPoint().y)), kBack);
        // The first Down lands on position 0 and the second skips the separator to position 2.
        OpenMenu::Key(VK_DOWN);
        OpenMenu::Key(VK_DOWN);
    });
    d.ThenWaitUntil([] { return OpenMenu::HotItem(0) == 2; }, "the highlight on the edit item");
    d.Then([&] {
        CRect edit = OpenMenu::ItemRect(0, 2);
        EXPECT_EQ(OpenMenu::Pixel(0, CPoint(edit.right - 3, edit.CenterPoint().y)), kHighlight);
        // The highlight shows the frame colour at its left edge and the fill near the right edge.
        EXPECT_EQ(OpenMenu::Pixel(0, CPoint(edit.left, edit.CenterPoint().y)), kFrame);
        OpenMenu::Key(VK_RETURN);
    });
    d.ThenWaitUntil([&] { return !MenuOpen() && !dlg.commands.empty(); }, "the edit command");
    // Mouse: a grey item chooses nothing, a click on "Drucken" does.
    d.Then([&] { EXPECT_TRUE(d.RightClick(&dlg, CPoint(60, 80))); });
    d.ThenWaitUntil(MenuOpen, "the context menu again");
    // Position 3 is the greyed delete item; clicking it leaves the menu open and sends no command.
    d.Then([&] { OpenMenu::Click(0, 3); });
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_TRUE(MenuOpen());
        // A right-button click on print chooses it, because the menu was tracked with
        // TPM_RIGHTBUTTON.
        OpenMenu::Click(0, 5, OpenMenu::Button::Right);
    });
    d.ThenWaitUntil([&] { return !MenuOpen() && dlg.commands.size() == 2; }, "the print command");
    // Cancelling ends DoModal, and all the steps queued above run inside that call.
    d.Then([&] { d.Click(d.FindControl(IDCANCEL)); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.menuOpened);
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{ID_EDIT, ID_PRINT}));
    EXPECT_EQ(SetActiveMetroMenu(nullptr, FALSE), nullptr);
}

// A modeless owner for the popup lists.
class ListOwner {
public:
    ListOwner()
    {
        { GuiDriver windowSystemUp(ReportToTest); }
        // The dialog is modeless, so Track can run its own menu loop while the dialog stays open;
        // the destructor destroys it only if Create succeeded.
        created = dlg.Create(IDD_MENU_PROBE);
        if (created)
            dlg.ShowWindow(SW_SHOW);
    }
    ~ListOwner()
    {
        if (created)
            dlg.DestroyWindow();
    }
    CNewDialog dlg{IDD_MENU_PROBE};
    BOOL created = FALSE;
};

TEST_F(MetroMenuTest, PopupListReturnsTheChosenValue)
{
    ListOwner owner;
    ASSERT_TRUE(owner.created);
    CPopupMenuList list;
    list.AddItem("Null", 0, 0);
    list.AddItem("Eins", 1, 1);
    list.AddItem("Zwei", -1, 2);
    // in is the selection passed to Track and out is what it holds afterwards: a choice overwrites
    // it with the item's value, while Escape or a click outside returns FALSE and leaves it alone,
    // e.g. 7 stays 7 although no item has value 7.
    struct Case {
        const char* name;
        DWORD in;
        std::function<void()> act;
        BOOL chosen;
        DWORD out;
    } cases[] = {
        {"FirstItemByClick", 2, [] { OpenMenu::Click(0, 0); }, TRUE, 0},
        {"LastItemByKeys", 0, [] { OpenMenu::Key(VK_UP); OpenMenu::Key(VK_RETURN); }, TRUE, 2},
        {"Dismissed", 1, [] { OpenMenu::Key(VK_ESCAPE); }, FALSE, 1},
        {"ClickOutside", 7, [] { CRect r = OpenMenu::WindowRect(0); OpenMenu::ClickAt(CPoint(r.right + 40, r.bottom + 40)); }, FALSE, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiDriver d(ReportToTest);
        // A new driver for each case; its steps can only run inside Track, which blocks until the
        // menu closes.
        d.ThenWaitUntil(MenuOpen, "the popup list");
        d.Then(c.act);
        DWORD selection = c.in;
        EXPECT_EQ(list.Track(selection, &owner.dlg, 0, 0, 100, 100), c.chosen);
        EXPECT_EQ(selection, c.out);
        EXPECT_TRUE(d.RunScript());
    }
}

TEST_F(MetroMenuTest, PopupListShowsDefaultSeparatorAndIcons)
{
    ListOwner owner;
    ASSERT_TRUE(owner.created);
    CPopupMenuList list;
    list.AddItem("Null", 7, 0);
    list.AddSeparator();
    list.AddItem("Eins", -1, 1);
    list.AddItem("Zwei", 9, 2);
    list.AddItem("Zwei noch mal", 9, 2);
    GuiDriver d(ReportToTest);
    d.ThenWaitUntil(MenuOpen, "the popup list");
    d.Then([&] {
        // Reads the menu that Track made active, without changing it.
        CMetroMenu* menu = SetActiveMetroMenu(nullptr, FALSE);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(OpenMenu::Menu(0), menu);
        EXPECT_EQ(menu->GetIconBitmapId(), 0xFFF0u); // the stock strip
        // The font size 12 passed to Track shows up as 120 tenths.
        EXPECT_EQ(menu->GetFontSize(), 120);
        ASSERT_EQ(menu->GetMenuItemCount(), 5);
        EXPECT_EQ(menu->GetItemData(1), 0xFFFF0100u);
        EXPECT_EQ(menu->GetMenuItemID(0), 1u); // value + 1
        // Position 3 holds value 2 and so gets id 3.
        EXPECT_EQ(menu->GetMenuItemID(3), 3u);
        // Image 7 shows up as icon 7 in the high word; the item without an image has 0xFFFF.
        EXPECT_EQ(menu->GetItemData(0), 0x00070300u);
        EXPECT_EQ(menu->GetItemData(2), 0xFFFF0300u);
        // The last item with the selection's value is the default.
        EXPECT_EQ(menu->GetDefaultItem(GMDI_USEDISABLED, TRUE), 4u);
        CRect separator = OpenMenu::ItemRect(0, 1);
        EXPECT_EQ(OpenMenu::Pixel(0, separator.CenterPoint()), kSeparator);
        CRect last = OpenMenu::ItemRect(0, 4);
        EXPECT_EQ(OpenMenu::Pixel(0, CPoint(last.right - 2, last.CenterPoint().y)), 0xF0F0F0u);
        OpenMenu::Key(VK_ESCAPE);
    });
    DWORD selection = 2;
    // Escape closes without a choice, so Track returns FALSE.
    EXPECT_FALSE(list.Track(selection, &owner.dlg, 0, 12, 100, 100));
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(SetActiveMetroMenu(nullptr, FALSE), nullptr);
}

TEST_F(MetroMenuTest, PopupListIconChoices)
{
    ListOwner owner;
    ASSERT_TRUE(owner.created);
    struct Case {
        const char* name;
        UINT iconBitmapId;
        bool colors;
        UINT shownId;
        BOOL swatches;
    } cases[] = {
        {"StockStrip", 0, false, 0xFFF0, FALSE},
        {"NoIcons", 0xFFFF, false, 0, FALSE},
        {"OwnStrip", 24676, false, 24676, FALSE},
        {"ColoursWin", 24676, true, 0, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPopupMenuList list;
        list.AddItem("Rot", 0, 0);
        list.AddItem("Blau", 1, 1);
        if (c.colors) {
            list.m_colors.Add(0x0000FF);
            list.m_colors.Add(0xFF0000);
        }
        GuiDriver d(ReportToTest);
        d.ThenWaitUntil(MenuOpen, "the popup list");
        d.Then([&] {
            CMetroMenu* menu = SetActiveMetroMenu(nullptr, FALSE);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->GetIconBitmapId(), c.shownId);
            EXPECT_EQ(menu->HasColorSwatches(), c.swatches);
            if (c.colors) {
                CRect blue = OpenMenu::ItemRect(0, 1);
                const int column = menu->GetIconWidth() + MenuMetrics(100).tmAveCharWidth;
                // The item with image 1 is filled with the second colour, 0xFF0000, at the centre
                // of its icon column.
                EXPECT_EQ(OpenMenu::Pixel(0, CPoint(blue.left + column / 2, blue.CenterPoint().y)), 0xFF0000u);
            }
            OpenMenu::Key(VK_ESCAPE);
        });
        DWORD selection = 5;
        EXPECT_FALSE(list.Track(selection, &owner.dlg, c.iconBitmapId, 0, 100, 100));
        EXPECT_TRUE(d.RunScript());
    }
}

TEST_F(MetroMenuTest, PopupListBelowItsButton)
{
    ListOwner owner;
    ASSERT_TRUE(owner.created);
    CWnd* button = owner.dlg.GetDlgItem(IDC_CHOICE_BUTTON);
    ASSERT_NE(button, nullptr);
    CRect rc;
    button->GetWindowRect(&rc);
    CPopupMenuList list(IDS_FIRST_PERIOD, 3);
    GuiDriver d(ReportToTest);
    d.ThenWaitUntil(MenuOpen, "the popup list");
    d.Then([&] {
        // The popup opens with its top-left corner one pixel below the button's bottom-left
        // corner.
        EXPECT_EQ(OpenMenu::WindowRect(0).TopLeft(), CPoint(rc.left, rc.bottom + 1));
        OpenMenu::Click(0, 1);
    });
    DWORD selection = 0;
    // Clicking position 1 returns that item's value, 1.
    EXPECT_TRUE(list.TrackBelowButton(selection, button, 0, 10));
    EXPECT_EQ(selection, 1u);
    EXPECT_TRUE(d.RunScript());
}

TEST_F(MetroMenuTest, Screenshot)
{
    GuiDriver d(ReportToTest);
    MenuProbeDialog dlg;
    const std::string path = GuiDriver::PictureFolder() + "/popup-menu.png";
    // Removed first, so the exists check at the end proves that a new picture was written.
    std::filesystem::remove(path);
    d.ThenWaitForDialog(IDD_MENU_PROBE);
    d.Then([&] { d.RightClick(&dlg, CPoint(40, 40)); });
    d.ThenWaitUntil(MenuOpen, "the context menu");
    // Hovering over print, then waiting for its highlight and for idle, lets the menu finish
    // painting before the grab.
    d.Then([&] { OpenMenu::Hover(0, 5); });
    d.ThenWaitUntil([] { return OpenMenu::HotItem(0) == 5; }, "the highlight on print");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_TRUE(GuiDriver::GrabScreen(path));
        // Escape closes the menu so that the dialog can then be cancelled.
        OpenMenu::Key(VK_ESCAPE);
    });
    d.ThenWaitUntil([] { return !MenuOpen(); }, "the menu to close");
    d.Then([&] { d.Click(d.FindControl(IDCANCEL)); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace

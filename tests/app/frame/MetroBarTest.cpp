/*
 * Exercises the tile bar (CMetroBar and its CMetroBarCtrl) docked in TileFrame, a frame that logs
 * the commands reaching it, answers drop-down notifications by opening the tile's menu and runs
 * per-command update handlers during the idle update. Most tests put the list page's tiles on the
 * bar through SetTiles, which fills the three parallel arrays SetItems takes. They then check
 * layout, labels, tooltips, colours, hover, clicks, menus and update handling. Pointer input and
 * open menus are driven through GuiDriver, whose queued steps RunScript plays. Painting is checked
 * on screen with GrabPixel or offscreen through DrawnBar, which calls the bar's DrawItem into a
 * bitmap.
 */
#include "app/frame/MetroBar.h"

#include "app/frame/MainChildDlg.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "ui/BitmapDC.h"
#include "ui/NewBitmapX.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Platform::GuiDriver;

namespace {

// Command and menu ids as the bar and the frame see them; the tests match tiles, menus and logged
// commands by these values.
constexpr UINT ID_BACK = 53262;
constexpr UINT ID_PERIOD = 32805;
constexpr UINT ID_NEW = 32774;
constexpr UINT ID_EDIT = 32776;
constexpr UINT ID_DELETE = 32778;
constexpr UINT ID_SEARCH = 32816;
constexpr UINT ID_OUTPUT = 32806;
constexpr UINT ID_OPTIONS = 32865;
constexpr UINT ID_ABOUT = 57664;
constexpr UINT ID_SAVE_PDF = 32823;
constexpr UINT ID_MANUAL = 53258;
constexpr UINT IDR_OUTPUT_MENU = 142;
constexpr UINT IDR_OPTIONS_MENU = 193;
// COLORREF keeps its bytes as 0x00BBGGRR, so equal bytes make a neutral grey; kHotColor below is
// each channel plus 50, 0x3C + 0x32 = 0x6E.
constexpr COLORREF kBarColor = 0x3C3C3C;
// The bar colour lighter by 50 in each channel.
constexpr COLORREF kHotColor = 0x6E6E6E;

// One bar entry as SetItems takes it: command 0 makes a separator. In the width test's rows, style
// 0x800 marks a text-only tile, 0x400 adds a drop-down arrow and 0x200 with imageOnly keeps the
// picture off the tile; the layout tests put style 2 tiles in the right-hand group.
struct Tile {
    UINT command, style, imageOnly;
};

// The list page's tiles, in bar order.
const std::vector<Tile> kListPage = {
    {ID_BACK, 0, 1},   {0, 0, 0},         {ID_PERIOD, 0x800, 0}, {0, 0, 0},        {ID_NEW, 0, 0},
    {0, 0, 0},         {ID_EDIT, 0x800, 0}, {ID_DELETE, 0x800, 0}, {0, 0, 0},      {ID_SEARCH, 0, 0},
    {ID_OUTPUT, 2, 1}, {ID_OPTIONS, 2, 1}, {ID_ABOUT, 2, 1},
};

// The pictures the start-up gives these commands in the menu icon map.
void EnterMenuIcons()
{
    // ID_EDIT and ID_DELETE get no entry, which the width test needs for a command without a
    // picture; NEW's 7 and ABOUT's 2 are what the label test reads back as m_imageIndex.
    SetMenuIconIndex(ID_BACK, 0);
    SetMenuIconIndex(ID_PERIOD, 6);
    SetMenuIconIndex(ID_NEW, 7);
    SetMenuIconIndex(ID_SEARCH, 13);
    SetMenuIconIndex(ID_OUTPUT, 9);
    SetMenuIconIndex(ID_OPTIONS, 19);
    SetMenuIconIndex(ID_ABOUT, 2);
}

// Entries go in at the same index in all three arrays. The tests read the tiles' rects right after
// this call, so SetItems must replace and lay out the tiles at once.
void SetTiles(CMetroBarCtrl& ctrl, const std::vector<Tile>& tiles)
{
    CMyUIntArray commands, styles, imageOnly;
    for (const Tile& t : tiles) {
        commands.Add(t.command);
        styles.Add(t.style);
        imageOnly.Add(t.imageOnly);
    }
    ctrl.SetItems(commands, styles, imageOnly);
}

// Linear search by position; -1 when no tile has the command, the same value GetHotItem,
// GetPressedItem and HitTest use for none. Command 0 finds the first separator.
int IndexOf(CMetroBarCtrl& ctrl, UINT command)
{
    for (int i = 0; i < ctrl.GetItemCount(); ++i)
        if (ctrl.GetItemAt(i)->m_command == command)
            return i;
    return -1;
}

// GetItem gives an empty tile for a command the bar lacks, as the layout test shows, so an unknown
// command yields the centre of a null rect instead of failing.
CPoint CentreOf(CMetroBarCtrl& ctrl, UINT command) { return ctrl.GetItem(command)->m_rect.CenterPoint(); }

// The main window as the tile bar sees it: the bar docked at the top, a view
// below, drop-down notifications answered by opening the tile's menu with the
// frame as the menu's target. It logs the commands it gets and runs the update
// functions a test sets.
class TileFrame : public CFrameWnd {
public:
    CMetroBar bar;
    CWnd view;
    // Command ids in arrival order; a test clears it before each step that it checks.
    std::vector<UINT> commands;
    // Counts TBN_DROPDOWN notifications, so a test can tell whether a click opened a menu or only
    // closed one.
    int dropDowns = 0;
    // Handlers keyed by command id; an id without an entry gets no call on its CCmdUI, so its tile
    // is left as it is.
    std::map<UINT, std::function<void(CCmdUI*)>> updates;

    // Logs only commands whose lParam is 0, which is how the tile commands and the menu choices
    // arrive here. Every command returns TRUE, so none goes on to the base class.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam == 0)
            commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    // Opens the tile's menu with this frame as its target, so the chosen command comes back
    // through OnCommand and is logged.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // NMTOOLBAR begins with an NMHDR, so the same lParam is read first as the header and, once
        // the code matches, as the toolbar block whose iItem is passed to ShowItemMenu as the
        // tile's command.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header != nullptr && header->code == TBN_DROPDOWN) {
            ++dropDowns;
            bar.GetBarCtrl().ShowItemMenu(static_cast<UINT>(reinterpret_cast<NMTOOLBAR*>(lParam)->iItem), this);
            *result = 0;
            return TRUE;
        }
        return CFrameWnd::OnNotify(wParam, lParam, result);
    }
    // Lets a test tell a menu choice apart from the tile's own command when both could be logged.
    int Count(UINT command) const { return static_cast<int>(std::count(commands.begin(), commands.end(), command)); }
    // Called for each id in the message map's range during the idle update; ui->m_nID picks the
    // test's handler, if one is set.
    void OnUpdateTile(CCmdUI* ui)
    {
        if (auto it = updates.find(ui->m_nID); it != updates.end())
            it->second(ui);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// One range entry covers every tile command, so each test can set handlers at run time through
// updates instead of in the map.
BEGIN_MESSAGE_MAP(TileFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI_RANGE(1, 0xFFFE, OnUpdateTile)
END_MESSAGE_MAP()

GuiDriver::FailureHandler FailTest()
{
    // Turns a driver failure into a non-fatal gtest failure, so the test goes on and the message
    // is reported.
    return [](const std::string& message) { ADD_FAILURE() << message; };
}

// Each test gets a new frame: theme reset to the dark grey bar, menu icons entered, bar docked at
// the top and the view as the frame's pane.
class MetroBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drains events a previous test left before the theme tables are reset.
        Platform::ProcessEvents();
        ResetThemeTables();
        // The bar colour feeds the theme, so the control's scheme matches kBarColor and its hot
        // fill is kHotColor.
        InitThemeColorsStyle2(kBarColor, 0);
        // Done before any tiles are set, since the label test expects the tiles to carry these
        // image indices.
        EnterMenuIcons();
        frame = std::make_unique<TileFrame>();
        // With auto-delete off the window's destruction does not free the object, so the
        // unique_ptr stays its only owner.
        frame->m_bAutoDelete = false;
        // The rect gives a frame 780 pixels wide and 400 high; the layout test later narrows it.
        ASSERT_TRUE(frame->Create(nullptr, "Tolvane4", WS_OVERLAPPEDWINDOW, RECT{10, 40, 790, 440}));
        // As the first pane the view gets what the docked bar leaves, which the docking test
        // checks as view.top == bar.bottom.
        ASSERT_TRUE(frame->view.Create("TileView", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame.get(),
                                       AFX_IDW_PANE_FIRST));
        ASSERT_TRUE(frame->bar.Create(frame.get(), IDD_METRO_BAR, CBRS_TOP, AFX_IDW_CONTROLBAR_FIRST));
        frame->ShowWindow(SW_SHOW);
        // Lays out bar and view once the frame is shown, before any test reads a size.
        frame->RecalcLayout();
        Platform::ProcessEvents();
    }
    void TearDown() override
    {
        // Guarded because the window may already be gone; DestroyWindow comes first, then reset
        // frees the object.
        if (frame && ::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        frame.reset();
        // Reset again so theme values set by this test do not reach the next one.
        ResetThemeTables();
    }
    // The control inside the docked bar; it holds the tiles, the tooltips and the colour scheme.
    CMetroBarCtrl& Ctrl() { return frame->bar.GetBarCtrl(); }
    // Output and Options are the drop-down tiles whose menus the menu tests open; the events let
    // the bar repaint before a test reads pixels.
    void ShowListPage()
    {
        SetTiles(Ctrl(), kListPage);
        Ctrl().SetItemMenu(ID_OUTPUT, IDR_OUTPUT_MENU);
        Ctrl().SetItemMenu(ID_OPTIONS, IDR_OPTIONS_MENU);
        Platform::ProcessEvents();
    }
    // The idle update of the bars, as the program's message loop runs it.
    void RunIdleUpdate() { frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE); }

    // Created in SetUp and released in TearDown after its window is destroyed.
    std::unique_ptr<TileFrame> frame;
};

// The bar font's measures as a DC of the control reports them.
struct BarFont {
    // Average character width of the bar font; the width test derives insets, paddings, the
    // picture gap and the separator width from it.
    int average = 0;
    // Creates the font with size 90 and the UI font name on a client DC of the window, reads its
    // metrics and puts the DC's old font back.
    explicit BarFont(CWnd* wnd) : m_wnd(wnd)
    {
        CClientDC dc(wnd);
        CXFont font;
        font.CreateLocalizedPointFont(90, GetUiFontName(), &dc);
        CFont* old = dc.SelectObject(&font);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        average = tm.tmAveCharWidth;
        dc.SelectObject(old);
    }
    // Makes the font anew on a new client DC for each call; returns the text extent's width in
    // pixels.
    int Width(const char* text) const
    {
        CClientDC dc(m_wnd);
        CXFont font;
        font.CreateLocalizedPointFont(90, GetUiFontName(), &dc);
        CFont* old = dc.SelectObject(&font);
        const int width = dc.GetTextExtent(CString(text)).cx;
        dc.SelectObject(old);
        return width;
    }

private:
    // Window whose client DC is measured; not owned.
    CWnd* m_wnd;
};

TEST_F(MetroBarTest, TileWidthsFollowFromImageLabelAndInsets)
{
    // Measured on the control itself, since the width test expects the bar to size its labels with
    // this same font.
    BarFont font(&Ctrl());
    // A zero average would collapse every expected width to the picture's alone, so the test stops
    // here.
    ASSERT_GT(font.average, 0);
    // Two insets and two paddings around the content: half an average character and one.
    const int frameWidth = 2 * (font.average / 2 + font.average);
    const int image = 20; // 96 dpi: the 20-pixel pictures are not enlarged
    // Space between picture and label, one average character.
    const int gap = font.average;
    // In the rows below a separator takes one average character and no frame, a drop-down arrow
    // adds 20 pixels, and DELETE with style 0 still measures as text only because it has no
    // picture.
    struct Row {
        const char* name;
        Tile tile;
        int width;
        const char* label;
    } rows[] = {
        {"image and label", {ID_NEW, 0, 0}, frameWidth + image + gap + font.Width("Neu"), "Neu"},
        {"image only", {ID_BACK, 0, 1}, frameWidth + image, ""},
        {"text only", {ID_PERIOD, 0x800, 0}, frameWidth + font.Width("Zeitraum"), "Zeitraum"},
        {"command without a picture", {ID_DELETE, 0, 0}, frameWidth + font.Width("L\xF6schen"), "L\xF6schen"},
        {"separator", {0, 0, 0}, font.average, ""},
        {"drop-down arrow", {ID_SEARCH, 0x400, 0}, frameWidth + image + gap + font.Width("Suchen") + 20, "Suchen"},
        {"page draws the image", {ID_EDIT, 0x200 | 0x800, 1}, frameWidth + image, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row replaces the bar's tiles with one, so the tile is at index 0 and starts at the
        // left edge 0.
        SetTiles(Ctrl(), {row.tile});
        ASSERT_EQ(Ctrl().GetItemCount(), 1);
        const CMetroBarItem* tile = Ctrl().GetItemAt(0);
        // m_width and the laid-out rect must agree.
        EXPECT_EQ(tile->m_width, row.width);
        EXPECT_EQ(tile->m_rect.Width(), row.width);
        EXPECT_EQ(tile->m_rect.left, 0);
        // Picture-only tiles keep an empty label.
        EXPECT_STREQ(tile->m_label.GetString(), row.label);
    }
}

TEST_F(MetroBarTest, TheListPageLaysItsGroupsOutFromBothEnds)
{
    ShowListPage();
    CRect client;
    // Client rect of the control; its right edge is where the right-hand group must end.
    Ctrl().GetClientRect(&client);
    // The height every tile takes, top 0 to bottom height.
    const int height = Ctrl().GetBarSize().cy;
    // Image or text 20 pixels high at least, plus insets and paddings of 3 and more.
    EXPECT_GE(height, 20 + 12);
    // Indices 0 to 9 are the left group, Back through Search with four separators; each tile must
    // start where the one before ended.
    int x = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const CMetroBarItem* tile = Ctrl().GetItemAt(i);
        EXPECT_EQ(tile->m_rect.left, x);
        EXPECT_EQ(tile->m_rect.top, 0);
        EXPECT_EQ(tile->m_rect.bottom, height);
        x = tile->m_rect.right;
    }
    // GetBarSize().cx counts only the left group's width.
    EXPECT_EQ(Ctrl().GetBarSize().cx, x);
    // The right group ends at the right edge, its tiles side by side.
    EXPECT_EQ(Ctrl().GetItem(ID_ABOUT)->m_rect.right, client.right);
    EXPECT_EQ(Ctrl().GetItem(ID_OPTIONS)->m_rect.right, Ctrl().GetItem(ID_ABOUT)->m_rect.left);
    EXPECT_EQ(Ctrl().GetItem(ID_OUTPUT)->m_rect.right, Ctrl().GetItem(ID_OPTIONS)->m_rect.left);
    // At 780 pixels a gap is left between the two groups.
    EXPECT_GT(Ctrl().GetItem(ID_OUTPUT)->m_rect.left, x);
    // A command without a tile reads as an empty tile.
    EXPECT_TRUE(Ctrl().GetItem(ID_MANUAL)->m_rect.IsRectNull());
    // Command 0 marks the empty tile that GetItem returns for a command not on the bar.
    EXPECT_EQ(Ctrl().GetItem(ID_MANUAL)->m_command, 0u);

    // The bar keeps the frame's width; the right group follows a narrower frame.
    frame->MoveWindow(10, 40, 640, 400);
    // MoveWindow takes width and height, so the frame goes from 780 to 640 pixels wide; the events
    // let the bar lay its tiles out again before the rect is read.
    Platform::ProcessEvents();
    Ctrl().GetClientRect(&client);
    EXPECT_EQ(Ctrl().GetItem(ID_ABOUT)->m_rect.right, client.right);
}

TEST_F(MetroBarTest, APageWithOnlyRightTilesLeavesTheLeftEmpty)
{
    SetTiles(Ctrl(), {{ID_OUTPUT, 2, 1}, {ID_OPTIONS, 2, 1}, {ID_ABOUT, 2, 1}});
    CRect client;
    Ctrl().GetClientRect(&client);
    // Sum of the three right tiles' widths, to find where the packed group must start.
    int width = 0;
    for (int i = 0; i < 3; ++i)
        width += Ctrl().GetItemAt(i)->m_width;
    // The right group is packed against the right edge: it starts at client.right minus its total
    // width.
    EXPECT_EQ(Ctrl().GetItemAt(0)->m_rect.left, client.right - width);
    EXPECT_EQ(Ctrl().GetItemAt(2)->m_rect.right, client.right);
    // No left tiles, so the left group's width is 0.
    EXPECT_EQ(Ctrl().GetBarSize().cx, 0);
    // The empty left area hits no tile.
    EXPECT_EQ(Ctrl().HitTest(CPoint(5, 5)), -1);
    // HitTest returns the tile's index.
    EXPECT_EQ(Ctrl().HitTest(Ctrl().GetItemAt(1)->m_rect.CenterPoint()), 1);
}

TEST(MetroBarTexts, LabelIsTheShortNameAfterTheNewline)
{
    // Per these rows the label is the text after the first newline when both sides of that newline
    // are non-empty, and the whole text otherwise; with two newlines the rest keeps the second
    // one.
    struct Row {
        const char* name;
        const char* text;
        const char* label;
    } rows[] = {
        {"prompt and short name", "Neue Tolvane erstellen\nNeu", "Neu"},
        {"no short name", "Nur ein Text", "Nur ein Text"},
        {"newline first", "\nKurz", "\nKurz"},
        {"newline last", "Lang\n", "Lang\n"},
        {"two newlines", "Lang\nKurz\nRest", "Kurz\nRest"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // LabelOfString is static, so these rows need no window or fixture.
        EXPECT_STREQ(CMetroBarCtrl::LabelOfString(row.text).GetString(), row.label);
    }
}

TEST(MetroBarTexts, ToolTipIsThePromptBesideALabelElseTheShortName)
{
    // The literal is split after each \xFC so that the c is not taken as one more hex digit of the
    // escape.
    const char* kBackString = "Zur\xFC" "ck zur vorigen Seite\nZur\xFC" "ck";
    // hasLabel picks the part: the prompt before the newline when the tile shows a label, the
    // short name after it when not; without a usable short name the tip is the prompt or the whole
    // text.
    struct Row {
        const char* name;
        const char* text;
        BOOL hasLabel;
        const char* tip;
    } rows[] = {
        {"label shown: the prompt", kBackString, TRUE, "Zur\xFC" "ck zur vorigen Seite"},
        {"image only: the short name", kBackString, FALSE, "Zur\xFC" "ck"},
        {"no short name", "Ein Text", FALSE, "Ein Text"},
        {"empty short name", "Ein Text\n", FALSE, "Ein Text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(CMetroBarCtrl::ToolTipOfString(row.text, row.hasLabel).GetString(), row.tip);
    }
}

TEST_F(MetroBarTest, TilesTakeTheirLabelsAndToolTipsFromTheCommandStrings)
{
    ShowListPage();
    struct Row {
        UINT command;
        const char* label;
        const char* tip;
    } rows[] = {
        {ID_BACK, "", "Zur\xFC" "ck"},
        {ID_PERIOD, "Zeitraum", "Den Zeitraum der Liste w\xE4hlen"},
        {ID_NEW, "Neu", "Neue Tolvane erstellen"},
        {ID_EDIT, "Bearbeiten", "Markierte Tolvane bearbeiten"},
        {ID_DELETE, "L\xF6schen", "Markierte Tolvaneen l\xF6schen"},
        {ID_SEARCH, "Suchen", "Tolvaneen nach einem Text oder Betrag durchsuchen"},
        {ID_OUTPUT, "", "Ausgabe"},
        {ID_OPTIONS, "", "Optionen"},
        {ID_ABOUT, "", "Info"},
    };
    // One tool per tile that is not a separator: 13 entries less 4 separators make 9.
    CToolTipCtrl& tips = Ctrl().GetToolTip();
    ASSERT_EQ(tips.GetToolCount(), 9);
    // Tool ids run from 1 in tile order, skipping separators, as this loop expects.
    UINT_PTR id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_STREQ(Ctrl().GetItem(row.command)->m_label.GetString(), row.label);
        CString tip;
        // Tools are registered on the control window, so the control is passed as the tool's
        // owner.
        tips.GetText(tip, &Ctrl(), id++);
        EXPECT_STREQ(tip.GetString(), row.tip);
    }
    // Text-only tiles have no picture, the others the one of their command.
    EXPECT_EQ(Ctrl().GetItem(ID_PERIOD)->m_imageIndex, -1);
    EXPECT_EQ(Ctrl().GetItem(ID_NEW)->m_imageIndex, 7);
    EXPECT_EQ(Ctrl().GetItem(ID_ABOUT)->m_imageIndex, 2);
}

TEST(MetroBarColors, TheSchemeFollowsTheBarColour)
{
    ResetThemeTables();
    // The very light row expects this value as its frame colour.
    SetThemeColor(2, 0xA0A0A0);
    // Per channel the rows add 0x32 for hot and frame, 0x46 for disabled and take 0x0A off for the
    // pressed frame, clamped to 0..0xFF: blue 0xAE7024 gives hot 0xE0A256 and pressed 0xA4661A.
    // Text turns from white to 0x141414 between 0x3C and 0xA0; the very light row has its own
    // values.
    struct Row {
        const char* name;
        COLORREF bar;
        COLORREF text, disabled, hot, frame, pressedFrame;
    } rows[] = {
        {"dark grey", 0x3C3C3C, 0xFFFFFF, 0x828282, 0x6E6E6E, 0x6E6E6E, 0x323232},
        {"blue", 0xAE7024, 0xFFFFFF, 0xF4B66A, 0xE0A256, 0xE0A256, 0xA4661A},
        {"middle grey: dark text", 0xA0A0A0, 0x141414, 0xE6E6E6, 0xD2D2D2, 0xD2D2D2, 0x969696},
        {"light, shifts clamp at white", 0xD2D2D2, 0x141414, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xC8C8C8},
        {"nearly black: pressed frame stops at 0", 0x050805, 0xFFFFFF, 0x4B4E4B, 0x373A37, 0x373A37, 0x000000},
        {"very light", 0xF0F0F0, 0x141414, 0x5A5A5A, 0xF0F0F0, 0xA0A0A0, 0x8C8C8C},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bar colour is the theme's colour 35; a very light bar takes its hot fill from there.
        SetThemeColor(35, row.bar);
        // A new control per row, so no earlier scheme carries over; it is never created as a
        // window.
        CMetroBarCtrl ctrl;
        ctrl.SetColorScheme(row.bar);
        EXPECT_EQ(ctrl.GetBarColor(), row.bar);
        EXPECT_EQ(ctrl.GetTextColor(), row.text);
        EXPECT_EQ(ctrl.GetDisabledTextColor(), row.disabled);
        EXPECT_EQ(ctrl.GetHotColor(), row.hot);
        EXPECT_EQ(ctrl.GetFrameColor(), row.frame);
        EXPECT_EQ(ctrl.GetPressedFrameColor(), row.pressedFrame);
    }
    // This test does not use the fixture, so it resets the tables itself.
    ResetThemeTables();
}

TEST_F(MetroBarTest, HoverLightsATileAndLeavingTheBarPutsItOut)
{
    ShowListPage();
    GuiDriver d(FailTest());
    // Waits for the first paint before any pixel is grabbed.
    d.WaitUntilIdle();
    const CRect tile = Ctrl().GetItem(ID_NEW)->m_rect;
    // Inside the tile's rounded rectangle, left of its picture.
    const CPoint probe(tile.left + Ctrl().GetHorizontalInset() + 2, tile.CenterPoint().y);
    // Before the hover the probe shows the plain bar, not the hot fill.
    EXPECT_NE(Platform::GrabPixel(&Ctrl(), probe.x, probe.y), kHotColor);
    // Moves the pointer over the tile's centre; the driver reports false if it could not.
    ASSERT_TRUE(d.Hover(&Ctrl(), tile.CenterPoint()));
    d.WaitUntilIdle();
    // The hot item is the index of the tile, not its command.
    EXPECT_EQ(Ctrl().GetHotItem(), IndexOf(Ctrl(), ID_NEW));
    EXPECT_EQ(Platform::GrabPixel(&Ctrl(), probe.x, probe.y), kHotColor);
    // A separator is no tile to light.
    ASSERT_TRUE(d.Hover(&Ctrl(), Ctrl().GetItemAt(1)->m_rect.CenterPoint()));
    d.WaitUntilIdle();
    EXPECT_EQ(Ctrl().GetHotItem(), -1);
    ASSERT_TRUE(d.Hover(&Ctrl(), tile.CenterPoint()));
    // Moving onto the view leaves the bar.
    ASSERT_TRUE(d.Hover(&frame->view, CPoint(200, 150)));
    // The hot item clears only after the bar learns that the pointer left, so the test polls for
    // it.
    EXPECT_TRUE(d.WaitUntil([&] { return Ctrl().GetHotItem() == -1; }, "the tile went out"));
    d.WaitUntilIdle();
    // The repaint has removed the hot fill.
    EXPECT_NE(Platform::GrabPixel(&Ctrl(), probe.x, probe.y), kHotColor);
}

TEST_F(MetroBarTest, AClickPostsTheCommandOnlyWhenReleasedOnTheTile)
{
    ShowListPage();
    // Disabled directly on the control, without an update handler.
    Ctrl().EnableItem(ID_EDIT, FALSE);
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // Halfway between the left group's end and the first right tile: an empty stretch of the bar,
    // 10 pixels down.
    const CPoint offTiles((Ctrl().GetBarSize().cx + Ctrl().GetItem(ID_OUTPUT)->m_rect.left) / 2, 10);
    // Each step presses on the centre of press, moves to releaseAt in releaseOn and releases
    // there; posted is the only command the frame may log.
    struct Step {
        const char* name;
        UINT press;
        CWnd* releaseOn;
        CPoint releaseAt;
        UINT posted; // 0: none
    } steps[] = {
        {"click", ID_NEW, &Ctrl(), CentreOf(Ctrl(), ID_NEW), ID_NEW},
        {"click on a right tile", ID_ABOUT, &Ctrl(), CentreOf(Ctrl(), ID_ABOUT), ID_ABOUT},
        {"released off the tiles", ID_NEW, &Ctrl(), offTiles, 0},
        {"released over another tile", ID_NEW, &Ctrl(), CentreOf(Ctrl(), ID_SEARCH), 0},
        {"released below the bar", ID_SEARCH, &frame->view, CPoint(100, 100), 0},
        {"a disabled tile", ID_EDIT, &Ctrl(), CentreOf(Ctrl(), ID_EDIT), 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared per step, so each step's check sees only its own commands.
        frame->commands.clear();
        ASSERT_TRUE(d.Press(&Ctrl(), CentreOf(Ctrl(), s.press)));
        d.WaitUntilIdle();
        // A disabled tile must not become the pressed item.
        const bool enabled = Ctrl().GetItem(s.press)->m_enabled != 0;
        EXPECT_EQ(Ctrl().GetPressedItem(), enabled ? IndexOf(Ctrl(), s.press) : -1);
        // The pointer moves first, so the bar sees it off the tile before the button goes up.
        ASSERT_TRUE(d.Hover(s.releaseOn, s.releaseAt));
        ASSERT_TRUE(d.Release(s.releaseOn, s.releaseAt));
        d.WaitUntilIdle();
        // Whatever happened, the release ends the pressed state.
        EXPECT_EQ(Ctrl().GetPressedItem(), -1);
        if (s.posted != 0) {
            EXPECT_EQ(frame->commands, std::vector<UINT>{s.posted});
        } else {
            EXPECT_TRUE(frame->commands.empty());
        }
    }
    // The disabled tile does not light up either.
    ASSERT_TRUE(d.Hover(&Ctrl(), CentreOf(Ctrl(), ID_EDIT)));
    d.WaitUntilIdle();
    EXPECT_EQ(Ctrl().GetHotItem(), -1);
    // HitTest passes over the disabled tile, giving -1 at its centre.
    EXPECT_EQ(Ctrl().HitTest(CentreOf(Ctrl(), ID_EDIT)), -1);
}

TEST_F(MetroBarTest, ADropDownTileOpensItsMenuAndTheChoiceGoesToTheFrame)
{
    ShowListPage();
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // ThenWaitUntil and Then only queue steps; RunScript plays them after the click below, so they
    // act on the menu that click opens.
    d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 1; }, "the output menu is open");
    d.Then([&] {
        EXPECT_EQ(frame->dropDowns, 1);
        // The tile shows checked while its menu is open.
        EXPECT_EQ(Ctrl().GetItem(ID_OUTPUT)->m_checked, 1);
        EXPECT_EQ(Ctrl().GetMenuOpenCommand(), ID_OUTPUT);
        // A right tile's menu hangs from the tile's bottom-right corner.
        CRect tile = Ctrl().GetItem(ID_OUTPUT)->m_rect;
        // The open menu's rect is in screen coordinates, so the tile's is converted too.
        Ctrl().ClientToScreen(&tile);
        const CRect menu = Platform::OpenMenu::WindowRect(0);
        EXPECT_EQ(menu.right, tile.right);
        EXPECT_EQ(menu.top, tile.bottom);
        // The choice reaches the frame, the menu's target, through OnCommand.
        EXPECT_TRUE(Platform::OpenMenu::ChooseCommand(ID_SAVE_PDF));
    });
    d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 0; }, "the menu closed");
    ASSERT_TRUE(d.Click(&Ctrl(), CentreOf(Ctrl(), ID_OUTPUT)));
    ASSERT_TRUE(d.RunScript());
    d.WaitUntilIdle();
    EXPECT_EQ(frame->Count(ID_SAVE_PDF), 1);
    EXPECT_EQ(frame->Count(ID_OUTPUT), 0); // a tile with a menu posts no command of its own
    // Closing the menu clears the tile's check and the open command.
    EXPECT_EQ(Ctrl().GetItem(ID_OUTPUT)->m_checked, 0);
    EXPECT_EQ(Ctrl().GetMenuOpenCommand(), 0u);
}

TEST_F(MetroBarTest, ClickingTheDropDownTileWhileItsMenuIsOpenOnlyClosesIt)
{
    ShowListPage();
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // Kept once, so the clicks that open and close the menu hit the same point.
    const CPoint options = CentreOf(Ctrl(), ID_OPTIONS);
    d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 1; }, "the options menu is open");
    // A click on the same tile while its menu is open.
    d.Then([&] { EXPECT_TRUE(d.Click(&Ctrl(), options)); });
    d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 0; }, "the click closed the menu");
    // The first click, the one that opens the menu.
    ASSERT_TRUE(d.Click(&Ctrl(), options));
    ASSERT_TRUE(d.RunScript());
    d.WaitUntilIdle();
    // The closing click raised no second drop-down notification.
    EXPECT_EQ(frame->dropDowns, 1);
    EXPECT_EQ(Platform::OpenMenu::Levels(), 0);
    EXPECT_EQ(Ctrl().GetMenuOpenCommand(), 0u);
    EXPECT_EQ(Ctrl().GetItem(ID_OPTIONS)->m_checked, 0);

    // The next click opens it again; Escape closes it.
    GuiDriver again(FailTest());
    again.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 1; }, "the options menu is open again");
    again.Then([] { EXPECT_TRUE(Platform::OpenMenu::Key(VK_ESCAPE)); });
    again.ThenWaitUntil([] { return Platform::OpenMenu::Levels() == 0; }, "Escape closed the menu");
    ASSERT_TRUE(again.Click(&Ctrl(), options));
    ASSERT_TRUE(again.RunScript());
    // The second opening was one more notification.
    EXPECT_EQ(frame->dropDowns, 2);
    // Neither way of closing logged any command, nor did the tile post its own.
    EXPECT_TRUE(frame->commands.empty());
}

TEST_F(MetroBarTest, UpdateHandlersEnableCheckAndRelabelTiles)
{
    ShowListPage();
    frame->updates[ID_EDIT] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    frame->updates[ID_DELETE] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    frame->updates[ID_SEARCH] = [](CCmdUI* ui) { ui->SetCheck(1); };
    frame->updates[ID_PERIOD] = [](CCmdUI* ui) { ui->SetText("M\xE4rz 2026 bis Dezember 2026"); };
    // Width before the update, to show that the new label widens the tile.
    const int periodWidth = Ctrl().GetItem(ID_PERIOD)->m_width;
    // Sent, so the handlers have run and the tiles have changed when it returns.
    RunIdleUpdate();
    EXPECT_EQ(Ctrl().GetItem(ID_EDIT)->m_enabled, 0);
    EXPECT_EQ(Ctrl().GetItem(ID_DELETE)->m_enabled, 0);
    EXPECT_EQ(Ctrl().GetItem(ID_NEW)->m_enabled, 1); // no handler: left as it is
    EXPECT_EQ(Ctrl().GetItem(ID_SEARCH)->m_checked, 1);
    EXPECT_STREQ(Ctrl().GetItem(ID_PERIOD)->m_label.GetString(), "M\xE4rz 2026 bis Dezember 2026");
    // The longer label makes the tile wider.
    EXPECT_GT(Ctrl().GetItem(ID_PERIOD)->m_width, periodWidth);
    // The tiles after the longer label move along.
    EXPECT_EQ(Ctrl().GetItemAt(IndexOf(Ctrl(), ID_PERIOD) + 1)->m_rect.left, Ctrl().GetItem(ID_PERIOD)->m_rect.right);

    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // A checked tile shows down: in the hot fill without the pointer on it.
    const CRect search = Ctrl().GetItem(ID_SEARCH)->m_rect;
    // Three pixels inside the inset, within the rounded fill, left of the picture.
    const CPoint probe(search.left + Ctrl().GetHorizontalInset() + 3, search.CenterPoint().y);
    // Checked shows the hot fill with the pointer elsewhere.
    EXPECT_EQ(Platform::GrabPixel(&Ctrl(), probe.x, probe.y), kHotColor);
    frame->commands.clear();
    // A click on the tile disabled by its handler posts nothing.
    ASSERT_TRUE(d.Click(&Ctrl(), CentreOf(Ctrl(), ID_EDIT)));
    d.WaitUntilIdle();
    EXPECT_TRUE(frame->commands.empty());

    // New handlers replace the old; the next idle update enables Edit and clears Search's check.
    frame->updates[ID_EDIT] = [](CCmdUI* ui) { ui->Enable(TRUE); };
    frame->updates[ID_SEARCH] = [](CCmdUI* ui) { ui->SetCheck(0); };
    RunIdleUpdate();
    EXPECT_EQ(Ctrl().GetItem(ID_EDIT)->m_enabled, 1);
    EXPECT_EQ(Ctrl().GetItem(ID_SEARCH)->m_checked, 0);
    ASSERT_TRUE(d.Click(&Ctrl(), CentreOf(Ctrl(), ID_EDIT)));
    d.WaitUntilIdle();
    // Enabled again, the tile posts its command once.
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EDIT});
}

TEST_F(MetroBarTest, TheBarDocksAtTheTopAboveTheView)
{
    ShowListPage();
    CRect bar, ctrl, view;
    frame->bar.GetWindowRect(&bar);
    Ctrl().GetWindowRect(&ctrl);
    frame->view.GetWindowRect(&view);
    // The docked bar is one pixel taller than its control.
    EXPECT_EQ(bar.Height(), Ctrl().GetBarSize().cy + 1);
    EXPECT_EQ(ctrl.Height(), Ctrl().GetBarSize().cy);
    EXPECT_EQ(ctrl.Width(), bar.Width());
    EXPECT_EQ(view.top, bar.bottom);
    // The bar's window buttons stay hidden.
    EXPECT_FALSE(GuiDriver::IsVisible(&frame->bar.GetWindowButtons()));
    // The frame knows the bar under the first control bar id, the one it was created with.
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_CONTROLBAR_FIRST), &frame->bar);
}

// The pixels of a tile as the bar's owner draw paints it.
struct TilePixels {
    int light = 0;    // every channel at 0xF0 or more
    int picture = 0;  // clearly brighter than the bar (its gradient runs from 0x42 to 0x3C)
    int halfInk = 0;  // at least halfway from the bar to the ink colour: the picture's shape
    // Highest channel of any pixel in the rect.
    int brightest = 0;
    // Lowest channel below 0x3C, the bar's grey.
    int darkerThanTheBar = 0;
    int coloured = 0; // not a neutral grey: a fringe of another colour
};

// Paints the whole bar once into an offscreen bitmap the size of the control's client area,
// through the owner-draw entry DrawItem, so pixels are read without the screen.
class DrawnBar {
public:
    explicit DrawnBar(CMetroBarCtrl& ctrl)
    {
        ctrl.GetClientRect(&m_client);
        EXPECT_TRUE(m_dc.Create(nullptr, m_client.Width(), m_client.Height()));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        // Draw-entire over the whole client rect, so every tile is painted in one call.
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hDC = m_dc.GetSafeHdc();
        dis.rcItem = m_client;
        // Called directly instead of through a paint message, so the bitmap holds the bar once
        // this returns.
        ctrl.DrawItem(&dis);
    }
    // Counts each pixel of rc in each class; ink is the picture's colour, white unless the tile is
    // disabled.
    TilePixels Tile(const CRect& rc, COLORREF ink = 0xFFFFFF)
    {
        // Inks are greys, so red stands for all channels: white gives (0x3C + 0xFF) / 2 = 0x9D,
        // the disabled ink 0x82 gives 0x5F.
        const int halfway = (0x3C + GetRValue(ink)) / 2;
        TilePixels p;
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                const COLORREF c = m_dc.GetPixel(x, y);
                const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                // Classes use the lowest channel, so a pixel counts as light only when every
                // channel reaches 0xF0; a spread above 2 between channels counts as coloured.
                const int high = std::max({r, g, b}), low = std::min({r, g, b});
                p.light += low >= 0xF0 ? 1 : 0;
                p.picture += low > 0x50 ? 1 : 0;
                p.halfInk += low >= halfway ? 1 : 0;
                p.darkerThanTheBar += low < 0x3C ? 1 : 0;
                p.coloured += high - low > 2 ? 1 : 0;
                p.brightest = std::max(p.brightest, high);
            }
        }
        return p;
    }

    // Row by row, left to right, so two lists are equal only for rects of the same size holding
    // the same pixels.
    std::vector<COLORREF> Pixels(const CRect& rc)
    {
        std::vector<COLORREF> pixels;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                pixels.push_back(m_dc.GetPixel(x, y));
        return pixels;
    }

private:
    CRect m_client;
    CBitmapDC m_dc;
};

TEST_F(MetroBarTest, TheRecolouredStockStripHoldsAllPicturesInEveryMode)
{
    for (int mode : {2, 1, 0}) {
        SCOPED_TRACE(mode);
        // The strip is loaded anew for each mode, and each mode must give the same size.
        SetThemeValue(THEME_VALUE_UI_MODE, mode);
        CNewBitmapX strip;
        ASSERT_TRUE(strip.LoadThemedBitmap(STOCK_ICONS_RECOLORED, kBarColor));
        // Two strips of 64 pictures of 32 by 32.
        EXPECT_EQ(strip.GetSize(), CSize(128 * 32, 32));
    }
}

// The image tiles of the list page (back, output, options, about) on the dark
// bar: light pictures in greys between the bar and white only; a disabled one
// keeps its shape, greyed.
TEST_F(MetroBarTest, TilePicturesAreLightOnTheDarkBarAndGreyedWhenDisabled)
{
    ShowListPage();
    // A first idle update with no handlers, so the enabled pictures are drawn as usual.
    RunIdleUpdate();
    Platform::ProcessEvents();
    const CRect optionsRect = Ctrl().GetItem(ID_OPTIONS)->m_rect;
    // The enabled gear, taken before the tile is disabled, as the reference for its shape.
    const TilePixels enabledOptions = DrawnBar(Ctrl()).Tile(optionsRect);

    frame->updates[ID_OPTIONS] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    RunIdleUpdate();
    Platform::ProcessEvents();
    ASSERT_FALSE(Ctrl().GetItem(ID_OPTIONS)->m_enabled);
    // One drawing serves all four tiles.
    DrawnBar bar(Ctrl());
    for (UINT command : {ID_BACK, ID_OUTPUT, ID_OPTIONS, ID_ABOUT}) {
        SCOPED_TRACE(command);
        const bool enabled = command != ID_OPTIONS;
        // The disabled ink is the disabled text colour of the dark bar.
        const TilePixels p = bar.Tile(Ctrl().GetItem(command)->m_rect, enabled ? 0xFFFFFF : 0x828282);
        // At least 40 pixels clearly brighter than the bar: a picture is there.
        EXPECT_GE(p.picture, 40);
        // No colour fringe: every picture pixel is a neutral grey.
        EXPECT_EQ(p.coloured, 0);
        // Nothing darker than the bar.
        EXPECT_EQ(p.darkerThanTheBar, 0);
        if (enabled) {
            // Enabled pictures reach near white.
            EXPECT_GE(p.light, 30);
            continue;
        }
        // The disabled picture has no near-white pixel.
        EXPECT_EQ(p.light, 0);
        // No brighter than the disabled labels, and the same gear as before.
        EXPECT_LE(p.brightest, 0x82);
        EXPECT_GE(enabledOptions.light, 30);
        // Each shape is counted against its own ink (0x9D enabled, 0x5F disabled), so the two
        // counts must agree within 5 percent.
        EXPECT_NEAR(p.halfInk, enabledOptions.halfInk, enabledOptions.halfInk / 20);
    }
    // Writes a picture of the bar with the greyed gear to the picture folder.
    EXPECT_TRUE(GuiDriver::GrabWindow(&frame->bar, GuiDriver::PictureFolder() + "/tile-bar-disabled-picture.png"));
}

// A bar's first paint makes only the pictures it shows: the hot ones come with
// the first tile under the pointer, the disabled ones with the first disabled
// tile, each then drawn with its picture.
TEST_F(MetroBarTest, HotAndDisabledPicturesAreMadeWhenATileFirstShowsThem)
{
    ShowListPage();
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // The first paint showed no hot or disabled tile, so no state pictures were made.
    EXPECT_FALSE(Ctrl().HasMadeStateImages());
    const CRect back = Ctrl().GetItem(ID_BACK)->m_rect;
    const TilePixels plain = DrawnBar(Ctrl()).Tile(back);
    // The plain Back picture reaches near white; the hot one is compared with it below.
    ASSERT_GE(plain.light, 30);

    ASSERT_TRUE(d.Hover(&Ctrl(), back.CenterPoint()));
    d.WaitUntilIdle();
    ASSERT_EQ(Ctrl().GetHotItem(), IndexOf(Ctrl(), ID_BACK));
    // The first hot tile brings the state pictures.
    EXPECT_TRUE(Ctrl().HasMadeStateImages());
    const TilePixels hot = DrawnBar(Ctrl()).Tile(back);
    // The hot picture keeps the plain one's light pixels, within 20 percent.
    EXPECT_NEAR(hot.light, plain.light, plain.light / 5);

    // A new colour scheme waits again, and a disabled tile brings its pictures.
    ASSERT_TRUE(d.Hover(&frame->view, CPoint(200, 150)));
    EXPECT_TRUE(d.WaitUntil([&] { return Ctrl().GetHotItem() == -1; }, "the tile went out"));
    // A new scheme drops the state pictures, even with the same colour.
    Ctrl().SetColorScheme(kBarColor);
    EXPECT_FALSE(Ctrl().HasMadeStateImages());
    frame->updates[ID_OPTIONS] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    RunIdleUpdate();
    d.WaitUntilIdle();
    ASSERT_FALSE(Ctrl().GetItem(ID_OPTIONS)->m_enabled);
    // The first disabled tile brings them back.
    EXPECT_TRUE(Ctrl().HasMadeStateImages());
    // The disabled gear is drawn with its shape in the disabled ink.
    EXPECT_GE(DrawnBar(Ctrl()).Tile(Ctrl().GetItem(ID_OPTIONS)->m_rect, 0x828282).halfInk, 30);
}

// The tile pictures are made once for each colour and kept for the bars that
// follow: a new bar colour still recolours them, enabled and disabled, and the
// colour before brings back the same pictures.
TEST_F(MetroBarTest, ANewBarColourRecoloursTheKeptTilePictures)
{
    ShowListPage();
    // One tile disabled, so the pictures compared include a disabled one.
    frame->updates[ID_OPTIONS] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    RunIdleUpdate();
    Platform::ProcessEvents();
    ASSERT_FALSE(Ctrl().GetItem(ID_OPTIONS)->m_enabled);
    // Draws the bar anew and joins the pixels of the four picture tiles in a fixed order.
    auto pictures = [this] {
        DrawnBar bar(Ctrl());
        std::vector<COLORREF> pixels;
        for (UINT command : {ID_BACK, ID_OUTPUT, ID_OPTIONS, ID_ABOUT}) {
            const std::vector<COLORREF> tile = bar.Pixels(Ctrl().GetItem(command)->m_rect);
            pixels.insert(pixels.end(), tile.begin(), tile.end());
        }
        return pixels;
    };
    // Greys but white: what the pictures of the grey bar have, and those of a blue one must not.
    auto greys = [](const std::vector<COLORREF>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](COLORREF c) {
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            // Channel spread 2 at most and below 0xF0: a neutral grey that is not white.
            return std::max({r, g, b}) - std::min({r, g, b}) <= 2 && std::min({r, g, b}) < 0xF0;
        });
    };
    const std::vector<COLORREF> grey = pictures();
    // Over 100 such greys in the grey bar's pictures.
    EXPECT_GT(greys(grey), 100);

    // RGB puts red in the low byte, so this is 0x905020 as a COLORREF.
    const COLORREF blue = RGB(0x20, 0x50, 0x90);
    // The second round must recolour too, even though each colour's pictures were made once in the
    // first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Ctrl().SetColorScheme(blue);
        const std::vector<COLORREF> bluePictures = pictures();
        // The blue bar's pictures have no neutral grey left.
        EXPECT_EQ(greys(bluePictures), 0);
        // The bar colour itself shows inside the tile rects.
        EXPECT_GT(std::count(bluePictures.begin(), bluePictures.end(), blue), 0);
        Ctrl().SetColorScheme(kBarColor);
        // Back on grey the pictures match the first drawing pixel for pixel.
        EXPECT_EQ(pictures(), grey);
    }
}

TEST_F(MetroBarTest, ScreenshotOfTheListPageTiles)
{
    ShowListPage();
    // Edit and Delete disabled, so the picture shows greyed tiles beside a hot one.
    frame->updates[ID_EDIT] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    frame->updates[ID_DELETE] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    RunIdleUpdate();
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // New is hot when the bar is grabbed.
    ASSERT_TRUE(d.Hover(&Ctrl(), CentreOf(Ctrl(), ID_NEW)));
    d.WaitUntilIdle();
    EXPECT_TRUE(GuiDriver::GrabWindow(&frame->bar, GuiDriver::PictureFolder() + "/tile-bar.png"));
}

} // namespace

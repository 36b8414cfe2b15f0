/*
 * Tests COptionCtrl, a scrolling control of up to OPTION_MAX_TILES tiles. Each tile has a title, a
 * description, a bold link and an image index. Items are added directly or split from a string
 * resource, and Render lays them out in two columns or one. The tests recompute each tile's height
 * and link position from font measurements taken in the control's own device context. Other tests
 * send WM_VSCROLL codes to check the scroll range and press and release the mouse over links to
 * check which command reaches the frame.
 */
#include "ui/options/OptionCtrl.h"

#include "../bars/BarsPageTestSupport.h"
#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

using namespace barstest;
using Platform::GuiDriver;

namespace {

constexpr UINT ID_RECEIPTS = 33101;
constexpr UINT ID_STAMPS = 33102;
constexpr UINT ID_BACKUP = 33103;

// The units of the tiles' layout, from the title font ("AA") and the DrawText heights.
struct Measures {
    // Width and height of "AA" in the title font; the gaps and spacings below are derived from
    // them.
    int aw = 0, ah = 0;
};

// The default 120 matches the title size used for the title text in expectedHeight.
Measures UnitsOf(CWnd* wnd, int titleSize = 120)
{
    CClientDC dc(wnd);
    CXFont title;
    title.CreateLocalizedPointFont(titleSize, GetUiFontName());
    // The previous font is selected back before the DC goes out of scope, so the measuring font is
    // not left selected.
    CFont* old = dc.SelectObject(&title);
    const CSize aa = dc.GetTextExtent(CString("AA"));
    dc.SelectObject(old);
    return {aa.cx, aa.cy};
}

// Height of text wrapped at width in the given font; DT_CALCRECT moves the bottom to fit the
// wrapped lines, so the 10000 start is only a bound.
int TextHeight(CWnd* wnd, const CString& text, int size, bool bold, int width)
{
    CClientDC dc(wnd);
    CXFont font;
    if (bold)
        font.CreateLocalizedBoldPointFont(size, GetUiFontName());
    else
        font.CreateLocalizedPointFont(size, GetUiFontName());
    CFont* old = dc.SelectObject(&font);
    CRect rc(0, 0, width, 10000);
    dc.DrawText(text, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    dc.SelectObject(old);
    return rc.Height();
}

class OptionListTest : public BarsPageTest {
protected:
    void SetUp() override
    {
        BarsPageTest::SetUp();
        // Language 0 is the one the expected texts of the string-resource tiles are written in.
        SetLanguage(0);
        list().m_ownFonts = TRUE;
    }
    COptionCtrl& list() { return page->options; }
    void AddThree()
    {
        // AddItem returns the tile's index; the three tiles get images 0 to 2 and three distinct
        // command ids.
        ASSERT_EQ(list().AddItem("Belege", "Nummern, Vorlagen und Stempel der Belege.", "Einstellen", 0, ID_RECEIPTS), 0);
        ASSERT_EQ(list().AddItem("Stempel", "Bilder und Texte der Stempel, die auf jedem Beleg stehen.", "Stempel bearbeiten", 1, ID_STAMPS), 1);
        ASSERT_EQ(list().AddItem("Sicherung", "Alle Daten in eine Datei.", "Sichern", 2, ID_BACKUP), 2);
    }
};

TEST_F(OptionListTest, TilesComeFromItemsAndStrings)
{
    COptionCtrl& l = list();
    struct Case {
        const char* name;
        UINT id;
        int result;
        const char* link;
    } cases[] = {
        {"ThreeParts", IDS_TILE_RECEIPTS, 0, "Einstellen"},
        {"TwoPartsAddNothing", IDS_TILE_TWO_PARTS, -1, nullptr},
        {"AFourthPartIsNotUsed", IDS_TILE_FOUR_PARTS, 1, "Sichern"},
        {"NoSuchString", 32199, -1, nullptr},
    };
    // A string with three parts adds a tile whose link is its third part, and a fourth part is
    // ignored. Two parts or a missing string id add nothing and return -1. The indices 0 and 1
    // show that a failed add takes no slot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(l.AddItemFromString(c.id, 3, ID_RECEIPTS), c.result);
        if (c.result >= 0) {
            EXPECT_STREQ(l.GetTile(c.result).link.GetString(), c.link);
        }
    }
    // Tile 1 comes from IDS_TILE_FOUR_PARTS; its image is the 3 passed to AddItemFromString, and
    // adding marks the control for a new render.
    EXPECT_STREQ(l.GetTile(1).title.GetString(), "Sicherung");
    EXPECT_STREQ(l.GetTile(1).description.GetString(), "Alle Daten in eine Datei sichern.");
    EXPECT_EQ(l.GetTile(1).image, 3);
    EXPECT_TRUE(l.IsRenderNeeded());

    // Fill every remaining slot; the next add past OPTION_MAX_TILES returns -1.
    for (int i = 2; i < OPTION_MAX_TILES; ++i)
        ASSERT_EQ(l.AddItem("Kachel", "", "Link", -1, 0), i);
    EXPECT_EQ(l.AddItem("Die 41.", "", "Link", -1, 0), -1);
}

TEST_F(OptionListTest, TilesAreLaidOutInTwoColumnsOrOne)
{
    COptionCtrl& l = list();
    AddThree();
    l.Render();
    CRect client;
    l.GetClientRect(&client);
    const Measures u = UnitsOf(&l);
    // Worked layout: the column gap is 5/4 of the "AA" width and the text starts after an indent
    // of 4/3 of the icon size, so in two columns the text is half the client width minus gap and
    // indent wide.
    const int gap = 5 * u.aw / 4;
    const int half = client.Width() / 2;
    const int indent = 4 * l.GetIconSize() / 3;
    const int textWidth = half - gap - indent;

    // Expected height: the three wrapped texts at sizes 120, 90 and bold 90, plus 3/2 of the "AA"
    // height and two half heights, each with integer division, so rounding must match exactly.
    auto expectedHeight = [&](int i, int width) {
        const OptionTile& t = l.GetTile(i);
        return TextHeight(&l, t.title, 120, false, width) + TextHeight(&l, t.description, 90, false, width) +
               TextHeight(&l, t.link, 90, true, width) + 3 * u.ah / 2 + 2 * (u.ah / 2);
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.GetTile(i).height, expectedHeight(i, textWidth));
    }
    // Even tiles left, odd tiles right; the third tile under the first.
    EXPECT_EQ(l.GetTile(0).linkRect.left, indent);
    EXPECT_EQ(l.GetTile(1).linkRect.left, half + gap + indent);
    EXPECT_EQ(l.GetTile(2).linkRect.left, indent);
    // The third tile goes into the left column under the first: its link lies below the first tile
    // but above the end of both stacked.
    EXPECT_GT(l.GetTile(2).linkRect.top, l.GetTile(0).height);
    EXPECT_LT(l.GetTile(2).linkRect.top, l.GetTile(0).height + l.GetTile(2).height);
    // The content height is the left column's two tiles, but never less than the client height.
    EXPECT_EQ(l.GetContentHeight(), std::max<int>(l.GetTile(0).height + l.GetTile(2).height, client.Height()));
    // A slot without an item has zero height.
    EXPECT_EQ(l.GetTile(3).height, 0);

    // Equal-height pairs: the short tile of a row takes the tall one's height.
    l.m_equalHeightPairs = TRUE;
    l.Render();
    // With equal-height pairs, both tiles of the first row take the taller of their two measured
    // heights.
    EXPECT_EQ(l.GetTile(0).height, std::max(expectedHeight(0, textWidth), expectedHeight(1, textWidth)));
    EXPECT_EQ(l.GetTile(1).height, l.GetTile(0).height);

    // One column: all tiles under each other, the text as wide as the control.
    l.m_equalHeightPairs = FALSE;
    l.m_singleColumn = TRUE;
    l.Render();
    EXPECT_EQ(l.GetTile(1).linkRect.left, indent);
    // In one column the text is as wide as the client less the indent, and tile 2 comes after both
    // tiles before it.
    EXPECT_EQ(l.GetTile(1).height, expectedHeight(1, client.Width() - indent));
    EXPECT_GT(l.GetTile(2).linkRect.top, l.GetTile(0).height + l.GetTile(1).height);
}

TEST_F(OptionListTest, ShortContentDoesNotScrollAndLongContentScrollsWithinItsRange)
{
    COptionCtrl& l = list();
    AddThree();
    l.Render();
    // Three tiles fit in the client area, so the scroll maximum is 0 and no scroll code moves the
    // position.
    EXPECT_EQ(l.GetScrollMaximum(), 0);
    l.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    l.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(l.GetScrollPosition(), 0);

    for (int i = 0; i < 20; ++i)
        l.AddItem("Weitere Kachel", "Mit einer Beschreibung in einer Zeile.", "\xD6" "ffnen", 4, ID_BACKUP);
    l.Render();
    CRect client;
    l.GetClientRect(&client);
    // The maximum is the content height beyond the client height; it must exceed 24 so the page
    // steps below stay inside the range.
    const int maximum = l.GetContentHeight() - client.Height();
    ASSERT_GT(maximum, 24);
    EXPECT_EQ(l.GetScrollMaximum(), maximum);
    struct Step {
        const char* name;
        UINT code;
        UINT pos;
        int expected;
    } steps[] = {
        {"line up at the top stays", SB_LINEUP, 0, 0},
        {"line down", SB_LINEDOWN, 0, 1},
        {"page down", SB_PAGEDOWN, 0, 13},
        {"page up", SB_PAGEUP, 0, 1},
        {"page up stops at the top", SB_PAGEUP, 0, 0},
        {"thumb track", SB_THUMBTRACK, 20, 20},
        {"thumb past the end stops at the maximum", SB_THUMBPOSITION, static_cast<UINT>(maximum + 50), maximum},
        {"line down at the end stays", SB_LINEDOWN, 0, maximum},
    };
    // Worked steps: a line is 1 pixel and a page 12, so from 1 a page down gives 13 and a page up
    // returns to 1; the thumb position comes from wParam's high word and is clamped to the
    // maximum.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        l.SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, s.pos));
        EXPECT_EQ(l.GetScrollPosition(), s.expected);
    }
    // A new render keeps the position, clamped to the new maximum.
    l.Render();
    EXPECT_EQ(l.GetScrollPosition(), maximum);
}

TEST_F(OptionListTest, ALinkPostsItsCommandOnlyWhenReleasedOverTheSameLink)
{
    COptionCtrl& l = list();
    AddThree();
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // Waiting until idle lets the control render, so the link rectangles are laid out before they
    // are read.
    ASSERT_FALSE(l.IsRenderNeeded());
    auto onLink = [&](int i) { return l.GetTile(i).linkRect.CenterPoint(); };
    // A point at the first link's left edge, 2 pixels from the top, lies on no link, as the
    // assertion checks.
    const CPoint offLinks(l.GetTile(0).linkRect.left, 2);
    ASSERT_EQ(l.HitTestLink(offLinks), -1);

    struct Step {
        const char* name;
        CPoint press, release;
        UINT command; // 0: none
    } steps[] = {
        {"press and release on the same link", onLink(0), onLink(0), ID_RECEIPTS},
        {"another link", onLink(2), onLink(2), ID_BACKUP},
        {"released over another tile's link", onLink(0), onLink(1), 0},
        {"released off every link", onLink(1), offLinks, 0},
        {"pressed off the links", offLinks, onLink(0), 0},
    };
    // Each step clears the recorded commands, then presses and releases. A command is sent only
    // when both points hit the same link, and in every step the mouse capture is given up.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        frame->commands.clear();
        ASSERT_TRUE(d.Press(&l, s.press));
        ASSERT_TRUE(d.Release(&l, s.release));
        d.WaitUntilIdle();
        if (s.command == 0) {
            EXPECT_TRUE(frame->commands.empty());
        } else {
            ASSERT_EQ(frame->commands.size(), 1u);
            EXPECT_EQ(frame->commands[0].wParam, s.command);
            // The link's command arrives with an lParam of 0.
            EXPECT_EQ(frame->commands[0].lParam, 0);
        }
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
    // The page hears nothing of the links.
    for (UINT id : {ID_RECEIPTS, ID_STAMPS, ID_BACKUP})
        EXPECT_EQ(page->CountCommands(id, 0), 0);
}

} // namespace

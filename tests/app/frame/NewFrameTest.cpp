// The library frame's page switch: the tile bar follows the page, a page that
// cannot be made leaves the current one, and a language change makes the page
// anew without a history entry.
#include "app/Commands.h"
#include "app/frame/MainChildDlg.h"
#include "app/frame/MainChildFrame.h"
#include "app/frame/NewFrame.h"

#include "platform/gui/testing/GuiTesting.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace {

// Dialog id for the pages made; PAGE_MISSING_TEMPLATE uses 9999 instead.
constexpr UINT IDD_PAGE = 9101;
// Page ids CreatePage knows; any other id, such as 42, makes no page.
constexpr UINT PAGE_WITH_TILES = 1, PAGE_WITHOUT_TILES = 2, PAGE_MISSING_TEMPLATE = 3;

class TestFrame : public CNewFrame {
public:
    // Counts pages made, so the language test can see the page rebuilt.
    int made = 0;
    CMainChildDlg* CreatePage(UINT id) override
    {
        CMainChildDlg* page = nullptr;
        if (id == PAGE_WITH_TILES) {
            page = new CMainChildDlg(IDD_PAGE);
            // Two tiles, so the bar is shown and holds two items.
            page->AddBarButton(ID_ZAL_BACK, 0, 1);
            page->AddBarButton(ID_RECEIPT_NEW, 0, 0);
        } else if (id == PAGE_WITHOUT_TILES) {
            page = new CMainChildDlg(IDD_PAGE);
        } else if (id == PAGE_MISSING_TEMPLATE) {
            page = new CMainChildDlg(9999);
        }
        // A bool adds 1 only when a page was made.
        made += page != nullptr;
        return page;
    }
};

class NewFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ProcessEvents();
        ResetThemeTables();
        InitThemeColorsStyle2(0x3C3C3C, 0);
        // Not owned by the fixture: the window frees the object when destroyed.
        m_frame = new TestFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Rahmen", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
        m_frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Guarded because the destroy test destroys the window and clears the pointer itself.
        if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow(); // the frame deletes itself
        ResetThemeTables();
    }
    bool TileBarShown() { return m_frame->GetTileBar().IsWindowVisible() != FALSE; }
    TestFrame* m_frame = nullptr;
};

TEST_F(NewFrameTest, TheTileBarShowsOnlyForPagesWithTiles)
{
    ASSERT_TRUE(m_frame->ShowPage(PAGE_WITH_TILES, FALSE));
    EXPECT_TRUE(TileBarShown());
    // The bar holds only the new page's two tiles.
    EXPECT_EQ(m_frame->GetTileBar().GetBarCtrl().GetItemCount(), 2);
    ASSERT_TRUE(m_frame->ShowPage(PAGE_WITHOUT_TILES, FALSE));
    EXPECT_FALSE(TileBarShown());
    ASSERT_TRUE(m_frame->ShowPage(PAGE_WITH_TILES, FALSE));
    EXPECT_TRUE(TileBarShown());
    // Back on the page with tiles, its tile is on the bar again.
    EXPECT_NE(m_frame->GetTileBar().GetBarCtrl().GetItem(ID_RECEIPT_NEW)->m_command, 0u);
    // The page fills what the bar leaves of the frame.
    CRect page, child;
    GetCurrentMainPage()->GetWindowRect(&page);
    m_frame->GetChildFrame()->GetWindowRect(&child);
    // The page's window rect equals the child frame's.
    EXPECT_EQ(page, child);
}

TEST_F(NewFrameTest, APageThatCannotBeMadeLeavesTheCurrentOneAndNoHistory)
{
    ASSERT_TRUE(m_frame->ShowPage(PAGE_WITH_TILES, FALSE));
    CMainChildDlg* shown = GetCurrentMainPage();
    // A page that cannot be made makes ShowPage fail.
    EXPECT_FALSE(m_frame->ShowPage(PAGE_MISSING_TEMPLATE, FALSE));
    // An id CreatePage does not know fails the same way.
    EXPECT_FALSE(m_frame->ShowPage(42, FALSE));
    EXPECT_EQ(GetCurrentMainPage(), shown);
    EXPECT_EQ(m_frame->GetCurrentPageId(), PAGE_WITH_TILES);
    // The first page pushed nothing, and the failed switches add no entry.
    EXPECT_EQ(m_frame->GetHistory().GetSize(), 0);
}

TEST_F(NewFrameTest, ALanguageChangeMakesThePageAnewWithoutAHistoryEntry)
{
    ASSERT_TRUE(m_frame->ShowPage(PAGE_WITHOUT_TILES, FALSE));
    ASSERT_TRUE(m_frame->ShowPage(PAGE_WITH_TILES, FALSE));
    // Leaving the page without tiles pushed its id once.
    ASSERT_EQ(m_frame->GetHistory().GetSize(), 1);
    const int before = m_frame->made;
    m_frame->SendMessage(WM_COMMAND, ID_CHANGELANGUAGE);
    // The language change made exactly one new page.
    EXPECT_EQ(m_frame->made, before + 1);
    EXPECT_EQ(m_frame->GetCurrentPageId(), PAGE_WITH_TILES);
    // The rebuilt page adds no entry.
    EXPECT_EQ(m_frame->GetHistory().GetSize(), 1);
    // Back pops the one entry and adds none.
    m_frame->SendMessage(WM_COMMAND, ID_ZAL_BACK);
    EXPECT_EQ(m_frame->GetCurrentPageId(), PAGE_WITHOUT_TILES);
    EXPECT_EQ(m_frame->GetHistory().GetSize(), 0);
    m_frame->SendMessage(WM_COMMAND, ID_ZAL_BACK);
    // Back with nothing left to pop stays on the page.
    EXPECT_EQ(m_frame->GetCurrentPageId(), PAGE_WITHOUT_TILES) << "Back with an empty history does nothing";
}

TEST_F(NewFrameTest, DestroyingTheFrameReleasesItsPage)
{
    ASSERT_TRUE(m_frame->ShowPage(PAGE_WITH_TILES, FALSE));
    ASSERT_NE(GetCurrentMainPage(), nullptr);
    m_frame->DestroyWindow();
    // Cleared so TearDown does not touch the freed frame.
    m_frame = nullptr;
    // Destroying the frame leaves no current page.
    EXPECT_EQ(GetCurrentMainPage(), nullptr);
}

} // namespace

/*
 * Tests the stack of dimming overlays kept in g_DarkOverlays. PushDarkOverlay adds an overlay that
 * covers the main window and hides the one below it. PopDarkOverlay removes the top overlay and
 * shows the one beneath again. ClearDarkOverlays empties the stack. SetUp creates a visible main
 * window and makes it the application's main window, which the overlays cover. TearDown clears the
 * overlays before it unregisters and destroys that window, so a test that stops early leaves no
 * overlay on the stack for the next test.
 */
#include "ui/markup/DarkWnd.h"

#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/testing/GuiDriver.h"
#include "ui/Theme.h"
#include "ui/markup/MarkupTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using MarkupTest::ReportToTest;
using Platform::GuiDriver;

class DarkWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MarkupTest::FreshTheme();
        // The main window sits at (20,30) with size 500x400. Every overlay rectangle in the tests
        // is compared with this window's rectangle.
        ASSERT_TRUE(m_main.CreateEx(0, "MainStandIn", "Haupt", WS_POPUP | WS_VISIBLE, 20, 30, 500, 400, nullptr, 0));
        m_app.m_pMainWnd = &m_main;
    }
    void TearDown() override
    {
        ClearDarkOverlays();
        m_app.m_pMainWnd = nullptr;
        m_main.DestroyWindow();
        MarkupTest::RestoreTheme();
    }

    CWinApp m_app;
    CWnd m_main;
};

TEST_F(DarkWndTest, TwoPushesOnePopShowsTheLowerOverlay)
{
    GuiDriver d(ReportToTest);
    CWnd lower, upper;
    ASSERT_TRUE(lower.CreateEx(0, "LowerDialog", "unten", WS_POPUP | WS_VISIBLE, 60, 60, 200, 150, m_main.m_hWnd, 0));
    ASSERT_TRUE(PushDarkOverlay(&m_main)); // the lower dialog dims the main window
    ASSERT_EQ(g_DarkOverlays.size(), 1u);
    CDarkWnd* first = g_DarkOverlays[0];
    EXPECT_TRUE(first->IsWindowVisible());
    CRect covered, main;
    first->GetWindowRect(&covered);
    m_main.GetWindowRect(&main);
    EXPECT_EQ(covered, main);
    // Layered, tool-window and transparent must all be set. With layered plus transparent, mouse
    // input passes through the overlay to the windows under it.
    const DWORD ex = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
    EXPECT_EQ(first->GetExStyle() & ex, ex);
    // The mask includes WS_BORDER, so the check fails if the overlay has a border as well as
    // WS_POPUP.
    EXPECT_EQ(first->GetStyle() & (WS_POPUP | WS_BORDER), WS_POPUP);
    EXPECT_STREQ(g_DarkWndClassName.GetString(), "ZalDarkWnd");

    ASSERT_TRUE(upper.CreateEx(0, "UpperDialog", "oben", WS_POPUP | WS_VISIBLE, 90, 90, 200, 150, lower.m_hWnd, 0));
    ASSERT_TRUE(PushDarkOverlay(&lower)); // the upper one, opened from the lower
    ASSERT_EQ(g_DarkOverlays.size(), 2u);
    CDarkWnd* second = g_DarkOverlays[1];
    EXPECT_FALSE(first->IsWindowVisible()) << "only the top overlay shows";
    EXPECT_TRUE(second->IsWindowVisible());
    second->GetWindowRect(&covered);
    EXPECT_EQ(covered, main) << "every overlay covers the main window";

    ASSERT_TRUE(PopDarkOverlay());
    ASSERT_EQ(g_DarkOverlays.size(), 1u);
    EXPECT_EQ(g_DarkOverlays[0], first);
    EXPECT_TRUE(first->IsWindowVisible());
    // Lets the activation messages caused by the pop be handled before the z-order is read.
    // front() is the topmost window.
    d.WaitUntilIdle();
    std::vector<CWnd*> front = d.TopLevelWindows();
    ASSERT_FALSE(front.empty());
    EXPECT_EQ(front.front(), &lower) << "the lower dialog comes to the top";

    ASSERT_TRUE(PopDarkOverlay());
    EXPECT_TRUE(g_DarkOverlays.empty());
    // Popping an empty stack reports false rather than failing.
    EXPECT_FALSE(PopDarkOverlay()) << "nothing left to pop";
    upper.DestroyWindow();
    lower.DestroyWindow();
}

TEST_F(DarkWndTest, ClearRemovesEveryOverlayAndAFailedPushLeavesTheStack)
{
    ASSERT_TRUE(PushDarkOverlay(&m_main));
    ASSERT_TRUE(PushDarkOverlay(&m_main));
    ClearDarkOverlays();
    EXPECT_TRUE(g_DarkOverlays.empty());
    // Without an owner the main window is dimmed.
    ASSERT_TRUE(PushDarkOverlay(nullptr));
    CRect covered, main;
    g_DarkOverlays.back()->GetWindowRect(&covered);
    m_main.GetWindowRect(&main);
    EXPECT_EQ(covered, main);
    ClearDarkOverlays();
    // With the main window unset, a null owner has nothing left to fall back on.
    m_app.m_pMainWnd = nullptr;
    // Without a main window and without an owner there is nothing to dim.
    EXPECT_FALSE(PushDarkOverlay(nullptr));
    EXPECT_TRUE(g_DarkOverlays.empty());
}

TEST_F(DarkWndTest, TheOverlayIsDarkWhereNothingIsLeftClear)
{
    ASSERT_TRUE(PushDarkOverlay(&m_main));
    CDarkWnd* overlay = g_DarkOverlays.back();
    // This rectangle is in screen coordinates. The overlay's client origin is at the main window's
    // (20,30), so it maps to client (80,70)-(120,110).
    CRect clear(100, 100, 140, 140); // screen
    overlay->m_clearRects.Add(clear);
    CRect client;
    overlay->GetClientRect(&client);
    CBitmapDCHolder image(client.Width(), client.Height());
    // The erase is sent with a memory DC, so the overlay paints into a bitmap whose pixels can be
    // read back.
    overlay->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(image.dc().GetSafeHdc()));
    CPoint inside(120, 120);
    overlay->ScreenToClient(&inside);
    // Client (5,5) lies outside the clear rectangle. Screen (120,120) maps to client (100,90),
    // which lies inside it. The two pixels must match the two different values expected here.
    EXPECT_EQ(image.dc().GetPixel(5, 5), 0x020202u);
    EXPECT_EQ(image.dc().GetPixel(inside.x, inside.y), 0x000000u);
}

} // namespace

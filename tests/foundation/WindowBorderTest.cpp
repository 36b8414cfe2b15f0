/*
 * Checks that RemoveWindowBorder clears WS_BORDER on a live popup while keeping WS_POPUP, and that
 * it can still be called on a destroyed window and with a null pointer.
 */
#include "foundation/WinHelpers.h"

#include "platform/gui/kernel/CWnd.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowBorderTest, ClearsOnlyTheBorderOfALiveWindow)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Beleg", WS_POPUP | WS_BORDER, 0, 0, 60, 40, nullptr, 0));
    RemoveWindowBorder(&wnd);
    EXPECT_EQ(wnd.GetStyle() & WS_BORDER, 0u);
    EXPECT_NE(wnd.GetStyle() & WS_POPUP, 0u);
    wnd.DestroyWindow();
    RemoveWindowBorder(&wnd); // destroyed: nothing to change
    RemoveWindowBorder(nullptr);
}

} // namespace

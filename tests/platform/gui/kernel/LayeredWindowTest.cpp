// Layered windows: an alpha, and with WS_EX_TRANSPARENT no mouse input of their own.
#include "platform/gui/kernel/CWnd.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Finds the top-level Qt widget with exactly this title; each case uses a distinct title, so the
// lookup returns the widget its CWnd created.
QWidget* TopLevelTitled(const char* title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QString::fromLatin1(title))
            return w;
    // No top-level widget carries the title.
    return nullptr;
}

TEST(LayeredWindow, TransparentOnesLetTheMouseThrough)
{
    struct Case {
        const char* title;
        DWORD exStyle;
        // Expected state of Qt::WindowTransparentForInput on the created widget.
        bool passesInput;
    } cases[] = {
        {"layered transparent", WS_EX_LAYERED | WS_EX_TRANSPARENT, true},
        {"layered", WS_EX_LAYERED, false},
        {"transparent child painting order only", WS_EX_TRANSPARENT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(c.exStyle, "LayeredTest", c.title, WS_POPUP | WS_VISIBLE, 10, 10, 120, 80, nullptr, 0));
        QWidget* widget = TopLevelTitled(c.title);
        ASSERT_NE(widget, nullptr);
        // Only the layered-and-transparent case sets the flag; WS_EX_TRANSPARENT alone leaves
        // input on.
        EXPECT_EQ(widget->windowFlags().testFlag(Qt::WindowTransparentForInput), c.passesInput);
        // Setting the alpha succeeds exactly when WS_EX_LAYERED was given.
        EXPECT_EQ(wnd.SetLayeredWindowAttributes(0, 160, LWA_ALPHA | LWA_COLORKEY), (c.exStyle & WS_EX_LAYERED) != 0);
        wnd.DestroyWindow();
    }
}

} // namespace

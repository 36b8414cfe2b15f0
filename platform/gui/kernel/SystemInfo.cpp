#include "platform/gui/kernel/SystemInfo.h"

#include "platform/gui/kernel/QtBridge_p.h"
#include "platform/gui/painting/CGdiObject.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <array>

namespace {

constexpr int kColorCount = COLOR_MENUBAR + 1;
constexpr COLORREF kNone = CLR_INVALID;

// The "Windows" colour scheme of Windows 10; 25 was never assigned.
constexpr std::array<COLORREF, kColorCount> kColors = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0),       // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(0, 120, 215),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    kNone,              // 25
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

bool Named(int index) { return index >= 0 && index < kColorCount && kColors[static_cast<size_t>(index)] != kNone; }

// The keyboard settings of a fresh installation; the desktop here has no equivalent to read.
constexpr int kKeyboardDelay = 1;
constexpr DWORD kKeyboardSpeed = 31;
constexpr UINT kWheelScrollLines = 3;

} // namespace

COLORREF GetSysColor(int index) { return Named(index) ? kColors[static_cast<size_t>(index)] : 0; }

HBRUSH GetSysColorBrush(int index)
{
    if (!Named(index))
        return nullptr;
    // Made once and kept for the process, as the system's own brushes are.
    static std::array<CBrush*, kColorCount> brushes{};
    CBrush*& brush = brushes[static_cast<size_t>(index)];
    if (brush == nullptr)
        brush = new CBrush(GetSysColor(index));
    return static_cast<HBRUSH>(*brush);
}

BOOL SystemParametersInfo(UINT action, UINT, LPVOID value, UINT)
{
    if (value == nullptr)
        return FALSE;
    switch (action) {
    case SPI_GETKEYBOARDDELAY: *static_cast<int*>(value) = kKeyboardDelay; return TRUE;
    case SPI_GETKEYBOARDSPEED: *static_cast<DWORD*>(value) = kKeyboardSpeed; return TRUE;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(value) = kWheelScrollLines; return TRUE;
    case SPI_GETWORKAREA: {
        Platform::EnsureGuiApplication();
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return FALSE;
        QRect r = screen->availableGeometry();
        *static_cast<RECT*>(value) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
        return FALSE;
    Platform::EnsureGuiApplication();
    QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    Platform::EnsureGuiApplication();
    QCursor::setPos(x, y);
    return TRUE;
}

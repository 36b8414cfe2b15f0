// Platform-internal: the scroll bars of windows. Only .cpp files of platform/
// include this header (through WindowImpl_p.h).
//
// A window whose client area we paint (plain windows, owner-drawn controls) has
// WS_HSCROLL/WS_VSCROLL as bars of its non-client area, drawn and tracked here:
// a press on an arrow, in the track or on the thumb sends the window itself
// WM_HSCROLL/WM_VSCROLL with the SB_* code, as Windows' own bars do, and the
// position moves only when the program sets it. The thumb's position while it is
// dragged is 32-bit in SIF_TRACKPOS; the messages carry its low 16 bits.
//
// A control that Qt paints as a scroll area (multi-line edit, list box) keeps
// Qt's bars: its scroll info is theirs, and their actions reach the window as the
// same messages first; a window that keeps them from its default processing
// keeps the view where it was.
#pragma once

#include "platform/gui/kernel/WinTypes.h"

#include <QPoint>
#include <QRect>

class QMouseEvent;
class QPainter;
class QScrollBar;
class QTimer;

namespace Platform::Win {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// One bar's scroll info; a new window's bars run from 0 to 100, as on Windows.
struct ScrollBarData {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    UINT disabledArrows = ESB_ENABLE_BOTH;
};

// The bars of one window and the press being tracked on them.
struct WindowScrollBars {
    ScrollBarData bars[2]; // SB_HORZ, SB_VERT
    int trackBar = -1;     // the bar under a held button, -1 for none
    ScrollPart trackPart = ScrollPart::None;
    int trackPos = 0;      // the dragged thumb's position
    int grabOffset = 0;    // from the thumb's start to the pointer, pixels
    QPoint lastPoint;      // the pointer during the press, widget coordinates
    QTimer* repeat = nullptr; // child of the widget
    // A Qt bar's action being told to the window, and whether its default processing let it happen.
    bool qtReporting = false;
    bool qtAccepted = false;
};

// The bar's rectangle in widget coordinates; empty when the window shows none of its own.
QRect ScrollBarRect(HWND h, int bar);
// HTHSCROLL or HTVSCROLL over the window's own bars, else HTCLIENT.
UINT NonClientHitTest(HWND h, QPoint at);
void PaintScrollBars(HWND h, QPainter& p);
// A mouse event of the widget over its bars, or any while a press on them is held;
// true when the bars took it (the client hears nothing of it).
bool ScrollBarMouse(HWND h, const QMouseEvent* me);

// Scroll info of a bar (SB_CTL: the window is a scroll bar control). Setting
// a range that needs no scrolling hides a window's own bar (disables it with
// SIF_DISABLENOSCROLL), one that needs scrolling shows it; the new position.
int SetScrollInfoOf(HWND h, int bar, const SCROLLINFO& info, bool redraw);
bool GetScrollInfoOf(HWND h, int bar, SCROLLINFO* info);
void ShowScrollBarOf(HWND h, int bar, bool show);
bool EnableScrollBarOf(HWND h, int bar, UINT arrows);

// The Qt bar of a Qt-painted scroll area or of a scroll bar control (SB_CTL); null otherwise.
QScrollBar* QtScrollBar(HWND h, int bar);
// The SB_* code of a Qt slider action (a move is the thumb's).
UINT ScrollCodeOfAction(int action);
// Qt's bars of a scroll area tell their actions to the window as WM_HSCROLL/WM_VSCROLL.
void ReportQtScrolling(HWND h);
// The default processing of WM_HSCROLL/WM_VSCROLL: a Qt scroll area's bar lets its
// action happen, or follows a code the program sent. False for other windows.
bool DefaultScroll(HWND h, UINT message, WPARAM wParam);
// The window's bars came or went: its client area follows (WM_SIZE) and it repaints.
void FrameChanged(HWND h);

} // namespace Platform::Win

// Seams for tests of windows under Qt's offscreen platform: input as the user
// would give it, running the event loop, and pictures of windows.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/WinTypes.h"

#include <functional>

class CWnd;

namespace Platform {

// Queues a key press and release (a virtual key) for the window, as typing would.
void PostKey(CWnd* wnd, UINT vk);
// Queues a left click at a client point (the centre for (-1, -1)).
void PostClick(CWnd* wnd, int x = -1, int y = -1);
// Runs the event loop until done() or about timeoutMs have passed; true when done.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Handles what is queued.
void ProcessEvents();
// Saves a picture of the window (and its children) as PNG; false on failure.
bool GrabWindowToPng(CWnd* wnd, const char* path);
// The colour of a pixel of the window's picture at a client point.
COLORREF GrabPixel(CWnd* wnd, int x, int y);

} // namespace Platform

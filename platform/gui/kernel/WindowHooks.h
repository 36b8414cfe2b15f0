// Application-wide watches of the window layer.
#pragma once

class CWnd;

namespace Platform {

// Tells the window, with a posted WM_MOUSEMOVE in its client coordinates (then
// outside its client rectangle), each time the pointer leaves it; the program
// used a thread mouse hook for this.
void WatchMouseLeave(CWnd* wnd);
void StopWatchingMouseLeave(CWnd* wnd);
// Feeds a pointer position to the watch as a mouse move elsewhere would.
void SimulateMouseMove(int screenX, int screenY);

} // namespace Platform

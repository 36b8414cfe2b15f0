// Application-wide watches of the window layer.
#pragma once

#include "platform/gui/kernel/WinTypes.h"

class CWnd;

namespace Platform {

// Tells the window, with a posted WM_MOUSEMOVE in its client coordinates (then
// outside its client rectangle), each time the pointer leaves it; the program
// used a thread mouse hook for this.
void WatchMouseLeave(CWnd* wnd);
void StopWatchingMouseLeave(CWnd* wnd);
// Feeds a pointer position to the watch (and to the mouse hooks) as a mouse
// move elsewhere would.
void SimulateMouseMove(int screenX, int screenY);

} // namespace Platform

// Hooks of the user-interface thread, as SetWindowsHookEx has them. Only the
// mouse hook exists: its procedure sees every mouse message of the thread
// before the window gets it, with the message as wParam and a MOUSEHOOKSTRUCT
// (screen position, target window) as lParam; a nonzero answer eats the message.
struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_MOUSE = 7;
constexpr int HC_ACTION = 0;

struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd = nullptr;
    UINT wHitTestCode = 0;
    ULONG_PTR dwExtraInfo = 0;
};
using LPMOUSEHOOKSTRUCT = MOUSEHOOKSTRUCT*;

DWORD GetCurrentThreadId();
// Null for another hook type, a null procedure or a thread other than this one
// (0 counts as this one); the newest hook is called first.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the hook installed before hook (0 when there is none).
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

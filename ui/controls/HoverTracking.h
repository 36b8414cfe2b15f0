// Pointer tracking for bar controls: a mouse hook of the user-interface thread
// watches the registered windows and tells one, by a posted WM_MOUSEMOVE to a
// point outside it, when the pointer has left it. The hook exists exactly while
// at least one window is registered.
#pragma once

#include "platform/gui/kernel/WinTypes.h"

class CWnd;

// One entry of the hover list.
struct MouseHookWnd {
    HWND hwnd = nullptr;
    BOOL inside = FALSE; // the pointer was last seen inside the window's screen rectangle
};

// Installs the hook when none is installed (0 when that fails) and, with a
// window, appends an entry for it (a window registered twice has two entries).
// Nonzero when the hook is installed; 0 when an entry could not be added.
BOOL RegisterHoverWindow(CWnd* wnd);
// Removes the first entry of the window (without a window: all entries); the hook
// goes with the last entry.
void UnregisterHoverWindow(CWnd* wnd);
// The hook procedure.
LRESULT HoverMouseProc(int code, WPARAM wParam, LPARAM lParam);

// For tests: whether the hook is installed, the entries, and the last pointer
// position the hook has seen (screen coordinates).
bool IsHoverHookInstalled();
int GetHoverWindowCount();
const MouseHookWnd* GetHoverWindow(int index);
POINT GetHoverLastPoint();

/*
 * Keeps one list of heap-allocated entries and one mouse hook for the thread that first registers.
 * Registration installs the hook on demand, and unregistration removes it once the list is empty.
 * The hook procedure compares each new pointer position with every entry's window rectangle.
 */
#include "ui/controls/HoverTracking.h"

#include "foundation/ZalArray.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/kernel/WindowHooks.h"

#include <new>

namespace {

Zal::BasicClassArrayT<MouseHookWnd> g_hoverList;
HHOOK g_hoverHook = nullptr;
POINT g_lastHookPoint{0, 0};

} // namespace

BOOL RegisterHoverWindow(CWnd* wnd)
{
    if (g_hoverHook == nullptr) {
        // A thread hook with no module handle, so it sees only this thread's mouse messages.
        g_hoverHook = SetWindowsHookEx(WH_MOUSE, &HoverMouseProc, nullptr, GetCurrentThreadId());
        if (g_hoverHook == nullptr)
            return FALSE;
    }
    if (wnd != nullptr) {
        auto* entry = new (std::nothrow) MouseHookWnd;
        if (entry == nullptr)
            return FALSE;
        entry->hwnd = wnd->GetSafeHwnd();
        // A negative index from Add means the entry was not stored.
        if (g_hoverList.Add(entry) < 0)
            return FALSE;
    }
    return TRUE;
}

void UnregisterHoverWindow(CWnd* wnd)
{
    if (wnd == nullptr) {
        g_hoverList.DeleteAll();
    } else {
        HWND h = wnd->GetSafeHwnd();
        for (int i = 0; i < g_hoverList.GetSize(); ++i) {
            if (g_hoverList[i]->hwnd == h) {
                g_hoverList.RemoveAt(i);
                break;
            }
        }
    }
    // This runs after either branch, so unregistering with an empty list also removes a hook
    // installed by a call without a window.
    if (g_hoverList.GetSize() == 0 && g_hoverHook != nullptr) {
        UnhookWindowsHookEx(g_hoverHook);
        g_hoverHook = nullptr;
    }
}

LRESULT HoverMouseProc(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    // Repeated moves to the same screen point are ignored.
    if (code >= 0 && wParam == WM_MOUSEMOVE && info != nullptr &&
        (info->pt.x != g_lastHookPoint.x || info->pt.y != g_lastHookPoint.y)) {
        g_lastHookPoint = info->pt;
        for (int i = 0; i < g_hoverList.GetSize(); ++i) {
            MouseHookWnd* entry = g_hoverList[i];
            CWnd* wnd = CWnd::FromHandle(entry->hwnd);
            if (wnd == nullptr)
                continue;
            CRect rect;
            wnd->GetWindowRect(&rect);
            if (rect.PtInRect(g_lastHookPoint)) {
                entry->inside = TRUE;
            } else if (entry->inside) {
                entry->inside = FALSE;
                // Seen by the window as a move to a point outside its client area.
                CPoint client(g_lastHookPoint);
                wnd->ScreenToClient(&client);
                ::PostMessage(entry->hwnd, WM_MOUSEMOVE, 0,
                              MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
            }
        }
    }
    // Every message is passed on, whatever the list held.
    return CallNextHookEx(g_hoverHook, code, wParam, lParam);
}

bool IsHoverHookInstalled() { return g_hoverHook != nullptr; }
int GetHoverWindowCount() { return g_hoverList.GetSize(); }
// index must lie between 0 and GetHoverWindowCount() - 1.
const MouseHookWnd* GetHoverWindow(int index) { return g_hoverList[index]; }
POINT GetHoverLastPoint() { return g_lastHookPoint; }

// Class names, window longs, registered messages and finding windows, also
// those of the user's other running copies.
#include "platform/gui/kernel/CWnd.h"

#include "platform/gui/kernel/InstanceChannel.h"
#include "platform/gui/kernel/WindowImpl_p.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

using namespace Platform::Win;

namespace {

// The names Windows gives the standard classes, whatever case the creator used.
const char* const kWin32ClassNames[] = {"Button",        "Edit",          "Static",           "ComboBox",
                                        "ListBox",       "SysListView32", "SysHeader32",      "ScrollBar",
                                        "SysMonthCal32", "msctls_progress32", "tooltips_class32", "#32770"};

// Guards the user-data map below; every read and write of that map takes this lock.
std::mutex g_userDataMutex;
// A function-local static, so the map exists on first use whatever the order of static
// initialisation. It holds each window's GWL_USERDATA value, and a window with no entry reads as
// 0.
std::map<HWND, LONG_PTR>& UserData()
{
    static std::map<HWND, LONG_PTR> data;
    return data;
}

// Accepts only live top-level windows that are not proxies for windows of other copies. A null or
// empty class name matches any class, and a given one is compared without regard to case. A null
// title matches any text, while a given title must equal the window's text exactly.
bool Matches(HWND h, LPCTSTR className, LPCTSTR title)
{
    if (!IsLive(h) || (h->style & WS_CHILD) || InstanceChannel::IsProxy(h))
        return false;
    if (className != nullptr && *className != '\0') {
        char cls[256] = {};
        ::GetClassName(h, cls, sizeof cls);
        if (QString::fromLatin1(cls).compare(QString::fromLatin1(className), Qt::CaseInsensitive) != 0)
            return false;
    }
    return title == nullptr || h->text == title;
}

} // namespace

// Copies at most maxCount - 1 characters plus a terminator and returns how many it copied. A
// standard class is reported in its canonical spelling, so "edit" with maxCount 3 yields "Ed" and
// returns 2. A dead handle gives an empty string and 0.
int GetClassName(HWND h, LPTSTR buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    buffer[0] = '\0';
    if (!IsLive(h))
        return 0;
    const char* name = h->className.c_str();
    for (const char* known : kWin32ClassNames)
        if (QString::fromLatin1(known).compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0) {
            name = known;
            break;
        }
    int n = std::min(static_cast<int>(std::strlen(name)), maxCount - 1);
    std::memcpy(buffer, name, static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

LONG_PTR GetWindowLongPtr(HWND h, int index)
{
    if (!IsLive(h))
        return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(h->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(h->exStyle);
    case GWL_ID: return h->id;
    case GWL_USERDATA: {
        std::lock_guard<std::mutex> lock(g_userDataMutex);
        auto it = UserData().find(h);
        return it != UserData().end() ? it->second : 0;
    }
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value)
{
    if (!IsLive(h))
        return 0;
    // The old value is read before the change so it can be returned. An unknown index changes
    // nothing and returns 0.
    LONG_PTR old = GetWindowLongPtr(h, index);
    CWnd* w = CWnd::FromHandle(h);
    switch (index) {
    case GWL_STYLE: w->ModifyStyle(0xFFFFFFFFu, static_cast<DWORD>(value)); break;
    case GWL_EXSTYLE: w->ModifyStyleEx(0xFFFFFFFFu, static_cast<DWORD>(value)); break;
    case GWL_ID: w->SetDlgCtrlID(static_cast<int>(value)); break;
    case GWL_USERDATA: {
        std::lock_guard<std::mutex> lock(g_userDataMutex);
        auto& data = UserData();
        // Handles are never reused, so entries of gone windows only need dropping.
        for (auto it = data.begin(); it != data.end();)
            it = IsLive(it->first) ? std::next(it) : data.erase(it);
        data[h] = value;
        break;
    }
    default: return 0;
    }
    return old;
}

LONG GetWindowLong(HWND h, int index) { return static_cast<LONG>(GetWindowLongPtr(h, index)); }

// The value is first cast to DWORD so that a style such as WS_POPUP (0x80000000), passed as a
// negative LONG, stays 0x80000000 instead of being sign-extended on a 64-bit build.
LONG SetWindowLong(HWND h, int index, LONG value)
{
    // Styles are unsigned 32-bit values, kept as they are.
    LONG_PTR v = index == GWL_STYLE || index == GWL_EXSTYLE ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
    return static_cast<LONG>(SetWindowLongPtr(h, index, v));
}

UINT RegisterWindowMessage(LPCTSTR name)
{
    UINT id = RegisterMessageName(name);
    // A copy that registers a message can be reached by the others.
    if (id != 0)
        InstanceChannel::Listen();
    return id;
}

HWND FindWindow(LPCTSTR className, LPCTSTR windowName)
{
    // Local windows are searched first, in top-level order. Only when none matches are the other
    // copies asked, and a remote hit comes back as a local proxy handle.
    for (HWND h : TopLevelOrder())
        if (Matches(h, className, windowName))
            return h;
    // An empty class name is passed on as null, so the remote search also treats it as any class.
    std::optional<InstanceChannel::RemoteWindow> remote =
        InstanceChannel::Find(className && *className ? className : nullptr, windowName);
    return remote ? InstanceChannel::ProxyFor(*remote) : nullptr;
}

CWnd* CWnd::FindWindow(LPCTSTR className, LPCTSTR windowName) { return FromHandle(::FindWindow(className, windowName)); }

BOOL SetForegroundWindow(HWND h)
{
    // A proxy is handled before the liveness check, because it stands for another copy's window
    // rather than a live local one.
    if (InstanceChannel::IsProxy(h))
        return InstanceChannel::BringProxyToFront(h) ? TRUE : FALSE;
    if (!IsLive(h))
        return FALSE;
    // A child handle is followed up its live parents to the top-level window, which is the one
    // brought to the front.
    HWND top = h;
    while ((top->style & WS_CHILD) && IsLive(top->parent))
        top = top->parent;
    CWnd::FromHandle(top)->BringWindowToTop();
    return TRUE;
}

BOOL PostBroadcastMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posts to each local top-level window that is not a child or a proxy, then forwards the
    // message to the other copies. It returns TRUE whatever was reached.
    for (HWND h : TopLevelOrder())
        if (Matches(h, nullptr, nullptr))
            Platform::Win::Post(h, message, wParam, lParam);
    InstanceChannel::Broadcast(message, wParam, lParam);
    return TRUE;
}

BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

BOOL IsIconic(HWND h) { return IsLive(h) && CWnd::FromHandle(h)->IsIconic(); }

BOOL ShowWindow(HWND h, int cmd) { return IsLive(h) && CWnd::FromHandle(h)->ShowWindow(cmd); }

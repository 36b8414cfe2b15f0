// Tooltips: tools are rectangles of a window's client area or whole windows;
// the owner relays the mouse messages of those windows (RelayEvent), and the tip
// shows after the pointer has rested on a tool for the initial delay, until it
// leaves the tool, a button goes down or the pop-up time has passed.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/CWnd.h"

#include <memory>

// Tool flags.
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRANSPARENT = 0x0100;
// In a TTN_GETDISPINFO answer: keep the text given and stop asking.
constexpr UINT TTF_DI_SETITEM = 0x8000;

// Styles.
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

// Delay kinds of SetDelayTime.
constexpr DWORD TTDT_AUTOMATIC = 0;
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;

// Notifications to the tool's window (WM_NOTIFY, idFrom = the tool id).
constexpr UINT TTN_FIRST = 0u - 520u;
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 0u;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
constexpr UINT TTN_SHOW = TTN_FIRST - 1u;
constexpr UINT TTN_POP = TTN_FIRST - 2u;


#define TOOLTIPS_CLASS "tooltips_class32"

struct TOOLINFO {
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    LPSTR lpszText = nullptr;
    LPARAM lParam = 0;
};
using LPTOOLINFO = TOOLINFO*;

// TTN_GETDISPINFO: the owner fills szText, points lpszText at its own text, or
// sets it to a string table id (an integer below 0x10000).
struct NMTTDISPINFO {
    NMHDR hdr;
    LPSTR lpszText = nullptr;
    char szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using LPNMTTDISPINFO = NMTTDISPINFO*;
using TOOLTIPTEXT = NMTTDISPINFO;
using LPTOOLTIPTEXT = NMTTDISPINFO*;

class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    // A hidden pop-up owned by parent. Tips show whether or not the window is
    // active, as with TTS_ALWAYSTIP.
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL DestroyWindow() override;

    // A tool over rect of wnd's client area with the id, or (rect null and id 0)
    // the whole window wnd, whose notifications then go to its parent.
    BOOL AddTool(CWnd* wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr, UINT_PTR id = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    int GetToolCount() const;
    void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id = 0);
    void UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR id = 0);
    void GetText(CString& text, CWnd* wnd, UINT_PTR id = 0) const;
    void SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect);
    // The tool whose tip is showing; FALSE when none is.
    BOOL GetCurrentTool(LPTOOLINFO info) const;

    // Mouse messages of the tools' windows (other messages are ignored).
    void RelayEvent(LPMSG msg);
    void Activate(BOOL activate);
    // TTDT_AUTOMATIC sets all three from the initial delay (autopop 10 times it,
    // reshow a fifth); a negative time restores the defaults.
    void SetDelayTime(DWORD kind, int milliseconds);
    void SetDelayTime(UINT initial) { SetDelayTime(TTDT_AUTOMATIC, static_cast<int>(initial)); }
    int GetDelayTime(DWORD kind) const;
    // Longer texts wrap at this width in pixels; -1 (the default) keeps them on one line.
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const;
    // Hides the tip; it shows again only after the pointer leaves the tool.
    void Pop();

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

// Windows, MFC-shaped. A CWnd is attached to one window handle; the window lives
// as a Qt widget underneath, whose events arrive here as messages through the
// one entry point WindowProc. WindowProc filters input to disabled windows, runs
// the message table (commands, notifications, private messages) and then one
// switch into the typed On... handlers; a handler left to the base class (or
// calling Default) lets the window's own behaviour run: the control's, else Qt's.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/CCmdTarget.h"
#include "platform/gui/kernel/CRect.h"
#include "platform/gui/kernel/WinTypes.h"
#include "platform/gui/painting/CGdiObject.h"

#include <memory>

class CDC;
class CDataExchange;
class CMenu;
class CScrollBar;

struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    LONG style = 0;
    LPCTSTR lpszName = nullptr;
    LPCTSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object attached to a window, else a wrapper of the control's kind that
    // lives as long as the window. Null for a null or destroyed handle.
    static CWnd* FromHandle(HWND h);
    static CWnd* FromHandlePermanent(HWND h);
    BOOL Attach(HWND h);
    HWND Detach();

    // Creation. Class names are the system's ("Button", "Edit", ...); anything else
    // makes a plain window. Child positions are in the parent's client coordinates.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int cx,
                          int cy, HWND parent, UINT_PTR idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    // After WM_NCDESTROY; objects that delete themselves do it here.
    virtual void PostNcDestroy() {}
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // A control is attached to this object after its creation or subclassing.
    virtual void PreSubclassWindow() {}
    // A library object takes over a live window (a control of a template).
    BOOL SubclassWindow(HWND h);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // As SubclassDlgItem, and the item gets a vertical scroll bar (WS_VSCROLL
    // added, the frame changed).
    BOOL SubclassDlgItemWithVScroll(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Family.
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* parent);
    CWnd* GetOwner() const { return GetParent(); }
    CWnd* GetTopLevelParent() const;
    // The nearest frame window above this one (null when none).
    class CFrameWnd* GetParentFrame() const;
    // A top-level window by class and title (null matches any), also one of another
    // running copy of the user's; a window of another copy is a stand-in whose
    // messages travel there (posted: a send answers 0).
    static CWnd* FindWindow(LPCTSTR className, LPCTSTR windowName);
    CWnd* GetWindow(UINT cmd) const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    BOOL IsChild(const CWnd* wnd) const;
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    // The next (or previous) control of control's group, from its WS_GROUP control
    // to the one before the next; wraps, skips hidden and disabled ones.
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;

    // Text.
    void SetWindowText(LPCTSTR text);
    int GetWindowText(LPTSTR buffer, int maxCount) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;

    // Styles; borders and scroll bars change the non-client area.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    // Geometry: window rectangles in screen coordinates, client ones from (0, 0).
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);

    // State.
    // SW_RESTORE takes a minimised window back to its former size (a maximised
    // one that is not minimised to its normal size).
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const; // minimised
    // The active top-level window of this process; null when none is.
    static CWnd* GetActiveWindow();
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    BOOL SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags);
    // The cursor shown over this window (null restores the arrow).
    void SetWindowCursor(HCURSOR cursor);
    void BringWindowToTop();
    // Brings the window's top-level window to the front and activates it.
    BOOL SetForegroundWindow();
    // WM_SETICON and WM_GETICON: the big icon is the one the window shows; the
    // previous icon of that kind comes back.
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;

    // Timers: WM_TIMER with the id; setting an id again restarts it.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* unusedProc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Painting: a CPaintDC is valid only inside WM_PAINT.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr, UINT flags = 0);

    // A DC of the client area (outside WM_PAINT drawing on it only asks for a
    // repaint; measuring is exact); give it back with ReleaseDC.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);

    // Fonts.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // Scroll bars: the window's own (SB_HORZ, SB_VERT, SB_BOTH) or, on a scroll bar
    // control, SB_CTL. They tell the window itself with WM_HSCROLL/WM_VSCROLL and
    // move only when the program sets the position. Positions are 32-bit: the
    // messages carry their low 16 bits, SIF_TRACKPOS the dragged thumb's whole.
    // A range that needs no scrolling hides the bar, one that does shows it.
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    // The highest position: the range's end less a page.
    int GetScrollLimit(int bar);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);
    // Shows or hides the bar, or enables the sibling control GetScrollBarCtrl names.
    void EnableScrollBarCtrl(int bar, BOOL enable = TRUE);
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;

    // Messages.
    // From another thread the handler runs on the window's thread while the caller waits.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message (from any thread); FALSE when the window is gone.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
    // The program's message pump calls this (for this window and its parents in
    // turn) with every keyboard and mouse message before it is dispatched; TRUE eats it.
    virtual BOOL PreTranslateMessage(MSG* msg);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    const MSG* GetCurrentMessage() const { return &m_currentMsg; }

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A parent passes a control's notifications and owner-draw requests here first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);

    // Data exchange with the controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);
    // Runs the CCmdUI updates of the child controls against target.
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

    DECLARE_MESSAGE_MAP()

public:
    // Typed handlers; the base versions run the default processing.
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    // Keys with Alt held (and F10): WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR.
    virtual void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysChar(UINT ch, UINT repeat, UINT flags);
    // point in screen coordinates; (-1, -1) when the keyboard asked for the menu.
    virtual void OnContextMenu(CWnd* wnd, CPoint point);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnClose();
    virtual void OnShowWindow(BOOL show, UINT status);
    // The sizes a sizable top-level window may take; the layer asks again when the
    // window is created or shown and after SetWindowPos with SWP_FRAMECHANGED.
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnEnable(BOOL enable);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    // Colours of a control (or of the dialog itself) before it paints: set the text
    // colour and background mode on dc and return a background brush (null: unchanged).
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);

    // Owner drawing reflected to the control (CButton, CStatic, ... override them).
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
    // The control's own colours when the parent leaves them (ON_WM_CTLCOLOR_REFLECT).
    virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);

private:
    MSG m_currentMsg;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_ownedByWindow = false; // a wrapper made by FromHandle
    friend struct HWND__;
    friend class CDialog;
};

// Window functions on handles.
// A window without an object of its own (CWnd::FromHandle gives it one of its kind).
HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, UINT_PTR idOrMenu);
BOOL IsWindow(HWND h);
BOOL ReleaseCapture();
HCURSOR SetCursor(HCURSOR cursor);
LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
CPoint GetMessagePos();
// The state of a key (or mouse button) as of the input being handled: the high
// bit (a negative value) while down, bit 0 toggled (Caps Lock on). The
// asynchronous form answers the same state, without the toggle.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

// The scroll bars of a window handle (see CWnd); SetScrollInfo answers the new position.
int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO info);
int GetScrollPos(HWND h, int bar);
int SetScrollPos(HWND h, int bar, int pos, BOOL redraw);
BOOL ShowScrollBar(HWND h, int bar, BOOL show);

// Class names, window longs and registered messages.
// The class name as Windows has it ("Button", "Edit", "#32770", ...); its length.
int GetClassName(HWND h, LPTSTR buffer, int maxCount);
// GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA; the previous value.
LONG GetWindowLong(HWND h, int index);
LONG SetWindowLong(HWND h, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND h, int index);
LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value);
// The same id for the same name (without case) for the life of the process; the
// user's other copies know it by its name. 0 for an empty name.
UINT RegisterWindowMessage(LPCTSTR name);
HWND FindWindow(LPCTSTR className, LPCTSTR windowName);
BOOL SetForegroundWindow(HWND h);
BOOL IsIconic(HWND h);
BOOL ShowWindow(HWND h, int cmd);
// PostMessage to HWND_BROADCAST: every top-level window here and in the user's other copies.
BOOL PostBroadcastMessage(UINT message, WPARAM wParam, LPARAM lParam);

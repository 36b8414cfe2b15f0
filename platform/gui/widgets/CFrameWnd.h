// The main frame: a top-level window with one child window filling its client
// area above an optional status bar. Commands go to the child first, then to the
// frame, then to the application. Destroying the main frame ends the program.
#pragma once

#include "platform/gui/kernel/CWnd.h"

#include <vector>

class CControlBar;
class CStatusBar;

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;

class CFrameWnd : public CWnd {
public:
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = RECT{0, 0, 800, 600},
                CWnd* parent = nullptr);
    // The child filling the client area (created by the caller with AFX_IDW_PANE_FIRST or set here).
    void SetChild(CWnd* child);
    CWnd* GetChild() const { return m_pChild; }
    void SetStatusBar(CStatusBar* bar);
    // Lays the bars out along their sides (the status bar at the bottom) and the
    // child in what is left of the client area.
    virtual void RecalcLayout(BOOL notify = TRUE);
    // Shows or hides a bar; the layout follows at once, or at idle with delay.
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    // The bar (or status bar) with that id, null when none.
    CControlBar* GetControlBar(UINT id) const;
    // Bars made with this frame as their parent call it.
    void AddControlBar(CControlBar* bar);
    void SetMessageText(LPCTSTR text);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void OnSize(UINT type, int cx, int cy) override;
    void PostNcDestroy() override;
    void OnNcDestroy() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Frames made with new delete themselves when destroyed (set false for frames on the stack).
    bool m_bAutoDelete = true;

private:
    CWnd* ViewWindow() const;
    // The command of a bar's toggle (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ...): the bar with that id.
    BOOL OnBarCommand(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    std::vector<HWND> m_bars; // in creation order; the first takes the outermost place
    bool m_layoutPending = false;
    CWnd* m_pChild = nullptr;
    CStatusBar* m_pStatusBar = nullptr;
};

// The frame of a program with document windows; here it holds one child window
// (SetChild), which fills what the bars leave of the client area.
class CMDIFrameWnd : public CFrameWnd {};
// A document window inside such a frame.
class CMDIChildWnd : public CWnd {};

// The main frame: a top-level window with one child window filling its client
// area above an optional status bar. Commands go to the child first, then to the
// frame, then to the application. Destroying the main frame ends the program.
#pragma once

#include "platform/gui/CWnd.h"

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
    // Lays the child and the status bar out in the client area.
    virtual void RecalcLayout();
    void SetMessageText(LPCTSTR text);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void OnSize(UINT type, int cx, int cy) override;
    void PostNcDestroy() override;
    void OnNcDestroy() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Frames made with new delete themselves when destroyed (set false for frames on the stack).
    bool m_bAutoDelete = true;

private:
    CWnd* m_pChild = nullptr;
    CStatusBar* m_pStatusBar = nullptr;
};

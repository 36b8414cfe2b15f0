/*
 * Gives a top-level frame window its layout, command routing and shutdown behaviour. Create,
 * SetChild, SetStatusBar and OnSize all end in RecalcLayout, which splits the client area between
 * the status bar and the child. OnNcDestroy clears the application's main-window pointer and posts
 * a quit message when this frame is the main window.
 */
#include "platform/gui/CFrameWnd.h"

#include "platform/gui/CStatusBar.h"
#include "platform/gui/CWinApp.h"

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent)
{
    // Clearing WS_CHILD keeps the frame top-level even if the caller passes that bit; with no
    // class name, "AfxFrameOrView" is used.
    return CreateEx(0, className ? className : "AfxFrameOrView", title, style & ~WS_CHILD, rect, parent, 0);
}

void CFrameWnd::SetChild(CWnd* child)
{
    m_pChild = child;
    RecalcLayout();
}

void CFrameWnd::SetStatusBar(CStatusBar* bar)
{
    m_pStatusBar = bar;
    RecalcLayout();
}

void CFrameWnd::RecalcLayout()
{
    // SetChild and SetStatusBar may run before the window exists, so layout waits until a real
    // window is there; OnSize runs it again later.
    if (!::IsWindow(m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    // A hidden status bar takes no space. For example, an 800x600 client area with a 20-pixel bar
    // puts the bar at y=580 and leaves the child 800x580.
    if (m_pStatusBar != nullptr && ::IsWindow(m_pStatusBar->m_hWnd) && m_pStatusBar->IsWindowVisible()) {
        int h = m_pStatusBar->GetHeight();
        m_pStatusBar->MoveWindow(0, rc.bottom - h, rc.Width(), h);
        rc.bottom -= h;
    }
    if (m_pChild != nullptr && ::IsWindow(m_pChild->m_hWnd))
        m_pChild->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
}

void CFrameWnd::SetMessageText(LPCTSTR text)
{
    if (m_pStatusBar != nullptr)
        m_pStatusBar->SetPaneText(0, text);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (m_pChild != nullptr && ::IsWindow(m_pChild->m_hWnd) && m_pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Idle command-UI updates refresh only the status bar and are consumed here rather than passed
    // on to CWnd.
    if (message == WM_IDLEUPDATECMDUI) {
        if (m_pStatusBar != nullptr && ::IsWindow(m_pStatusBar->m_hWnd))
            m_pStatusBar->UpdateDialogControls(this, FALSE);
        *result = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CFrameWnd::OnNcDestroy()
{
    CWinApp* app = AfxGetApp();
    // The main-window test is made before the base call tears the window down; afterwards the
    // pointer is cleared and the quit message ends the message loop.
    bool main = app != nullptr && app->m_pMainWnd == this;
    CWnd::OnNcDestroy();
    if (main) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}

void CFrameWnd::PostNcDestroy()
{
    // This is the last step of destruction, so no member may be touched after delete this.
    if (m_bAutoDelete)
        delete this;
}

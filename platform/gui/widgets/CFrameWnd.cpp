/*
 * Lays out a top-level frame's control bars and its one child window, routes commands through the
 * frame, and ends the program when the main frame is destroyed. RecalcLayout gathers the status
 * bar and the registered bars, cuts each visible bar from one edge of the client rectangle and
 * gives what is left to the child. SetChild, SetStatusBar and OnSize run it at once;
 * ShowControlBar with delay only sets m_layoutPending, and the idle message WM_IDLEUPDATECMDUI
 * runs it later. Bars are kept as HWNDs and mapped back to objects only after an IsWindow check,
 * so bars whose windows are gone are skipped.
 */
#include "platform/gui/widgets/CFrameWnd.h"

#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/widgets/CControlBar.h"
#include "platform/gui/widgets/CStatusBar.h"

#include <algorithm>

// Returns the nearest CFrameWnd among the ancestors; the climb stops at the first ancestor that is
// neither a frame nor a WS_CHILD window, so no frame above it is found.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p != nullptr; p = p->GetParent()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(p))
            return frame;
        if (!(p->GetStyle() & WS_CHILD))
            break;
    }
    return nullptr;
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent)
{
    // WS_CHILD is cleared so the frame is always created as a top-level window, and a null class
    // name falls back to the default frame class.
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

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    // A bar whose window does not exist is not registered.
    if (bar == nullptr || !::IsWindow(bar->m_hWnd))
        return;
    // Registering a bar twice keeps its first place, and that place decides how far out it sits in
    // the layout.
    if (std::find(m_bars.begin(), m_bars.end(), bar->m_hWnd) == m_bars.end())
        m_bars.push_back(bar->m_hWnd);
    // A bar with the status-bar id is adopted as the status bar only when none is set yet and the
    // object really is a CStatusBar.
    if (m_pStatusBar == nullptr && bar->GetDlgCtrlID() == static_cast<int>(AFX_IDW_STATUS_BAR))
        if (auto* status = dynamic_cast<CStatusBar*>(bar))
            m_pStatusBar = status;
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    // The registered bars are searched before the status bar, so a status bar set only through
    // SetStatusBar is still found by its id.
    for (HWND h : m_bars)
        if (::IsWindow(h))
            if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h));
                bar != nullptr && bar->GetDlgCtrlID() == static_cast<int>(id))
                return bar;
    if (m_pStatusBar != nullptr && ::IsWindow(m_pStatusBar->m_hWnd) && m_pStatusBar->GetDlgCtrlID() == static_cast<int>(id))
        return m_pStatusBar;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (bar == nullptr || !::IsWindow(bar->m_hWnd))
        return;
    // SW_SHOWNA shows the bar without activating it, so keyboard focus stays where it was.
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    if (delay)
        m_layoutPending = true;
    else
        RecalcLayout();
}

CWnd* CFrameWnd::ViewWindow() const
{
    if (m_pChild != nullptr && ::IsWindow(m_pChild->m_hWnd))
        return m_pChild;
    // Without a live child set through SetChild, the dialog child with AFX_IDW_PANE_FIRST fills
    // the frame.
    return GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (!::IsWindow(m_hWnd))
        return;
    // The flag is cleared first, so a delayed layout that was queued is covered by this run.
    m_layoutPending = false;
    CRect rc;
    GetClientRect(&rc);
    // The status bar takes the outermost place at the bottom, the other bars
    // follow in the order they were made; a hidden bar takes none.
    std::vector<CControlBar*> bars;
    if (m_pStatusBar != nullptr && ::IsWindow(m_pStatusBar->m_hWnd))
        bars.push_back(m_pStatusBar);
    for (HWND h : m_bars)
        if (::IsWindow(h))
            if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h)); bar != nullptr && bar != m_pStatusBar)
                bars.push_back(bar);
    for (CControlBar* bar : bars) {
        if (!(bar->GetStyle() & WS_VISIBLE))
            continue;
        DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        bool horizontal = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        CSize size = bar->CalcFixedLayout(FALSE, horizontal ? TRUE : FALSE);
        if (align & CBRS_ALIGN_TOP) {
            // Each size is clamped to what is left. Example: client height 100, status bar asks
            // 20, leaving 0..80; a top bar asking 90 then gets 80 and the child gets height 0.
            int h = std::min<int>(size.cy, rc.Height());
            bar->MoveWindow(rc.left, rc.top, rc.Width(), h);
            rc.top += h;
        } else if (align & CBRS_ALIGN_BOTTOM) {
            int h = std::min<int>(size.cy, rc.Height());
            bar->MoveWindow(rc.left, rc.bottom - h, rc.Width(), h);
            rc.bottom -= h;
        } else if (align & CBRS_ALIGN_LEFT) {
            int w = std::min<int>(size.cx, rc.Width());
            bar->MoveWindow(rc.left, rc.top, w, rc.Height());
            rc.left += w;
        } else if (align & CBRS_ALIGN_RIGHT) {
            int w = std::min<int>(size.cx, rc.Width());
            bar->MoveWindow(rc.right - w, rc.top, w, rc.Height());
            rc.right -= w;
        }
    }
    // A bar with no alignment flag gets neither a position nor space, and the child takes the
    // remaining rectangle.
    if (CWnd* view = ViewWindow())
        view->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
}

void CFrameWnd::SetMessageText(LPCTSTR text)
{
    // The text goes to pane 0; without a status bar it is dropped.
    if (m_pStatusBar != nullptr)
        m_pStatusBar->SetPaneText(0, text);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The child gets the first chance, then the frame's own handlers, then the bar toggles, then
    // the application.
    if (m_pChild != nullptr && ::IsWindow(m_pChild->m_hWnd) && m_pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (OnBarCommand(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnBarCommand(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Only ids in the control-bar range are bar toggles; other ids go on.
    if (nID < AFX_IDW_CONTROLBAR_FIRST || nID > AFX_IDW_CONTROLBAR_LAST)
        return FALSE;
    if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI)
        return FALSE;
    CControlBar* bar = GetControlBar(nID);
    // Without the bar the command goes on to whoever else knows it.
    if (bar == nullptr)
        return FALSE;
    // A non-null pHandlerInfo only asks who would handle the command, so the frame names itself
    // without acting.
    if (pHandlerInfo != nullptr) {
        static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo)->pTarget = this;
        return TRUE;
    }
    bool visible = (bar->GetStyle() & WS_VISIBLE) != 0;
    // The menu item or button is checked while the bar is visible.
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(pExtra))
            ui->SetCheck(visible ? 1 : 0);
        return TRUE;
    }
    // The command toggles the bar and lays out at once.
    ShowControlBar(bar, visible ? FALSE : TRUE, FALSE);
    return TRUE;
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_IDLEUPDATECMDUI) {
        // Layouts delayed by ShowControlBar are done here, at idle.
        if (m_layoutPending)
            RecalcLayout();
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
    // Whether this frame is the main window is read before the base cleanup runs; afterwards
    // m_pMainWnd is cleared and a quit message is posted, which ends the program.
    bool main = app != nullptr && app->m_pMainWnd == this;
    CWnd::OnNcDestroy();
    if (main) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}

void CFrameWnd::PostNcDestroy()
{
    // This is the last call for the window, so deleting here leaves no later use of the object.
    if (m_bAutoDelete)
        delete this;
}

/*
 * Updates one command's user-interface item, which is either a menu entry addressed by position or
 * some other window such as a button. It also asks a command target to fill that state in.
 * DoUpdate clears the enable flag, offers this object to the target's update handler, and if no
 * handler ran and nothing set the enabled state, enables the item only when the target has a plain
 * command handler. Enable, SetCheck and SetText each act on the menu when there is one, and fall
 * back to the other window otherwise.
 */
#include "platform/gui/kernel/CCmdTarget.h"

#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/menus/CMenu.h"

void CCmdUI::Enable(BOOL on)
{
    if (m_pMenu != nullptr)
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    else if (m_pOther != nullptr && m_pOther->IsWindowEnabled() != (on != FALSE))
        m_pOther->EnableWindow(on);
    // Set even with no menu and no window, so DoUpdate can tell that a handler chose a state.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pMenu != nullptr)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    else if (m_pOther != nullptr)
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

void CCmdUI::SetText(LPCTSTR text)
{
    if (m_pMenu != nullptr)
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING, m_nID, text);
    else if (m_pOther != nullptr) {
        CString current;
        m_pOther->GetWindowText(current);
        // A null text compares as empty, so clearing an already empty window sends nothing.
        if (current != (text ? text : ""))
            m_pOther->SetWindowText(text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (target == nullptr)
        return FALSE;
    // Reset before dispatch, so only an Enable made by this handler counts.
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        // Without an update handler, a command without a handler is disabled.
        AFX_CMDHANDLERINFO info;
        // This query only asks whether a command handler exists, filling info. Its result alone
        // decides enabled or grayed.
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info) ? TRUE : FALSE);
    }
    return handled;
}

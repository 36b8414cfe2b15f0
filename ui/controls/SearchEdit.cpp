#include "ui/controls/SearchEdit.h"

BOOL CSearchEdit::PreTranslateMessage(MSG* msg)
{
    // Taken before the dialog manager turns Enter into its default button.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == m_hWnd) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_COMMAND, m_commandId, 0);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(msg);
}

void CSearchEdit::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}

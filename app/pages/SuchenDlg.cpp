/*
 * Lets the user edit the shared search text g_SearchText in a box placed at m_position. Every
 * keystroke is written straight into g_SearchText, and the OK button is enabled only while that
 * text is non-empty. A pointer timer takes the mouse capture whenever the pointer leaves the box,
 * so a click outside arrives here and cancels. Cancelling restores the text saved when the box
 * opened. The end link empties the text, sets m_endedSearch and closes with IDOK.
 */
#include "app/pages/SuchenDlg.h"

#include "app/pages/ListenDlg.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "platform/gui/kernel/SystemInfo.h"

BEGIN_MESSAGE_MAP(CSuchenDlg, CNewDialog)
    ON_EN_CHANGE(IDC_SEARCH_TEXT, OnSearchTextChanged)
    ON_BN_CLICKED(IDC_SEARCH_END, OnEndSearch)
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSuchenDlg::CSuchenDlg(CWnd* parent) : CNewDialog(IDD_SEARCH_BOX, parent) {}

void CSuchenDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_SEARCH_TEXT, g_SearchText);
}

BOOL CSuchenDlg::OnInitDialog()
{
    // OnCancel puts this value back, because the edit overwrites g_SearchText as the user types.
    m_previousText = g_SearchText;
    CNewDialog::OnInitDialog();
    // SWP_NOSIZE keeps the template's size, so the zero width and height are ignored.
    SetWindowPos(nullptr, m_position.x, m_position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Kept so that OnDestroy can kill the timer; a zero result means no timer runs.
    m_timerId = SetTimer(SEARCH_POINTER_TIMER, SEARCH_POINTER_INTERVAL);
    EnableSearch();
    if (CWnd* end = GetDlgItem(IDC_SEARCH_END))
        end->ShowWindow(g_SearchText.IsEmpty() ? SW_HIDE : SW_SHOW);
    return TRUE;
}

void CSuchenDlg::EnableSearch()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!g_SearchText.IsEmpty());
}

void CSuchenDlg::OnSearchTextChanged()
{
    // Read from the control rather than through UpdateData, so g_SearchText follows each
    // keystroke.
    if (CWnd* edit = GetDlgItem(IDC_SEARCH_TEXT))
        edit->GetWindowText(g_SearchText);
    EnableSearch();
}

void CSuchenDlg::OnEndSearch()
{
    m_endedSearch = TRUE;
    g_SearchText.Empty();
    EndDialog(IDOK);
}

void CSuchenDlg::OnCancel()
{
    // The edit wrote every keystroke into the search text; a cancelled box
    // must not leave its text for the next reload of the list.
    g_SearchText = m_previousText;
    CNewDialog::OnCancel();
}

bool CSuchenDlg::PointerInside() const
{
    CPoint at;
    GetCursorPos(&at);
    // GetCursorPos gives screen coordinates, and GetClientRect starts at 0,0, so the point is
    // converted first.
    ScreenToClient(&at);
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(at) != FALSE;
}

void CSuchenDlg::ReleasePointer()
{
    // Checks the real capture too, so a capture taken meanwhile by another window is not released.
    if (m_captured && CWnd::GetCapture() == this)
        ReleaseCapture();
    m_captured = FALSE;
}

void CSuchenDlg::OnTimer(UINT_PTR id)
{
    if (id == SEARCH_POINTER_TIMER) {
        // With the pointer outside, the box holds the mouse so that a click
        // anywhere else comes here and closes it.
        if (PointerInside()) {
            ReleasePointer();
        } else if (!m_captured) {
            SetCapture();
            m_captured = TRUE;
        }
    }
    CNewDialog::OnTimer(id);
}

void CSuchenDlg::OnMouseMove(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        ReleasePointer();
    CNewDialog::OnMouseMove(flags, point);
}

void CSuchenDlg::OnLButtonDown(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        // Routed through WM_COMMAND so that OnCancel runs and restores the old text; the base
        // handler is skipped.
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return;
    }
    ReleasePointer();
    CNewDialog::OnLButtonDown(flags, point);
}

void CSuchenDlg::OnDestroy()
{
    if (m_timerId != 0)
        KillTimer(m_timerId);
    m_timerId = 0;
    ReleasePointer();
    CNewDialog::OnDestroy();
}

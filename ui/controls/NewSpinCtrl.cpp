/*
 * Draws two arrow images side by side and turns presses on them into WM_COMMAND messages to the
 * parent. A press notifies at once, then a one-shot timer at the keyboard delay hands over to a
 * repeating timer at the keyboard speed. StopRepeat ends both timers on button up or destroy.
 */
#include "ui/controls/NewSpinCtrl.h"

#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/painting/CPaintDC.h"
#include "ui/Theme.h"

namespace {

constexpr int kArrowSize = 32;

} // namespace

CNewSpinCtrl::CNewSpinCtrl() = default;
CNewSpinCtrl::~CNewSpinCtrl() = default;

UINT CNewSpinCtrl::FirstRepeatDelay()
{
    int delay = 1;
    SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
    // The keyboard delay setting runs 0 to 3, so the first repeat comes after 250 to 1000 ms; if
    // the call fails the default 1 gives 500 ms.
    return static_cast<UINT>(delay * 250 + 250);
}

UINT CNewSpinCtrl::RepeatInterval()
{
    DWORD speed = 31;
    SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
    // The speed setting runs 0 to 31, giving 400 down to 28 ms.
    return static_cast<UINT>(400 - static_cast<int>(speed) * 12);
}

CRect CNewSpinCtrl::ArrowRect(int arrow) const
{
    CRect rc;
    GetClientRect(&rc);
    int x = rc.left;
    // Right wins over horizontal centring, bottom over vertical. Example: a 100 pixel wide client
    // with SPIN_HCENTER puts arrow 0 at x 18 and arrow 1 at 50.
    if (m_options & SPIN_RIGHT)
        x = rc.right - 2 * kArrowSize;
    else if (m_options & SPIN_HCENTER)
        x = rc.left + (rc.Width() - 2 * kArrowSize) / 2;
    int y = rc.top;
    if (m_options & SPIN_BOTTOM)
        y = rc.bottom - kArrowSize;
    else if (m_options & SPIN_VCENTER)
        y = rc.top + (rc.Height() - kArrowSize) / 2;
    x += arrow * kArrowSize;
    return CRect(x, y, x + kArrowSize, y + kArrowSize);
}

int CNewSpinCtrl::GetArrowAt(CPoint point) const
{
    for (int arrow = 0; arrow < 2; ++arrow)
        if (ArrowRect(arrow).PtInRect(point))
            return arrow;
    return -1;
}

void CNewSpinCtrl::Notify()
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CNewSpinCtrl::StopRepeat()
{
    if (!m_repeating)
        return;
    m_repeating = FALSE;
    KillTimer(SPIN_TIMER_FIRST);
    KillTimer(SPIN_TIMER_REPEAT);
    if (GetCapture() == this)
        ReleaseCapture();
}

void CNewSpinCtrl::OnLButtonDown(UINT, CPoint point)
{
    m_pressedArrow = GetArrowAt(point);
    // A press beside the arrows stores -1 and neither notifies nor repeats.
    if (m_pressedArrow < 0)
        return;
    Notify();
    m_repeating = TRUE;
    SetCapture();
    SetTimer(SPIN_TIMER_FIRST, FirstRepeatDelay());
}

void CNewSpinCtrl::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CNewSpinCtrl::OnLButtonUp(UINT, CPoint) { StopRepeat(); }

void CNewSpinCtrl::OnTimer(UINT_PTR id)
{
    if (id == SPIN_TIMER_FIRST) {
        KillTimer(SPIN_TIMER_FIRST);
        // The first timer fires once, starts the repeating one, then falls through to notify like
        // a repeat tick.
        if (m_repeating)
            SetTimer(SPIN_TIMER_REPEAT, RepeatInterval());
    } else if (id != SPIN_TIMER_REPEAT) {
        CButton::OnTimer(id);
        return;
    }
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    const int arrow = GetArrowAt(point);
    // Ticks with the pointer off the arrows send nothing but keep the timer running; moving onto
    // the other arrow switches the one reported.
    if (m_repeating && arrow >= 0) {
        m_pressedArrow = arrow;
        Notify();
    }
}

BOOL CNewSpinCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    if (hitTest == HTCLIENT && GetArrowAt(point) >= 0) {
        ::SetCursor(LoadStandardCursor(IDC_HAND));
        return TRUE;
    }
    return CButton::OnSetCursor(wnd, hitTest, message);
}

void CNewSpinCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const COLORREF background = GetThemeColor(4);
    dc.FillSolidRect(&rc, background);
    const bool enabled = IsWindowEnabled() != FALSE;
    CNewImageList& list = enabled ? m_images : m_disabledImages;
    // Each list is built once, on the first paint in its enabled state.
    if (list.IsEmpty())
        list.CreateRecolored(IDB_SPIN_ARROWS, background, enabled ? GetThemeColor(76) : GetThemeColor(22), kArrowSize);
    for (int arrow = 0; arrow < 2; ++arrow) {
        CRect r = ArrowRect(arrow);
        list.Draw(&dc, arrow, r.left, r.top);
    }
}

BOOL CNewSpinCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CNewSpinCtrl::OnDestroy()
{
    StopRepeat();
    m_images.DeleteImageList();
    m_disabledImages.DeleteImageList();
    CButton::OnDestroy();
}

void CNewSpinCtrl::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}

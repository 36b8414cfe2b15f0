#include "platform/gui/painting/CPaintDC.h"

#include "platform/gui/kernel/WindowImpl_p.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd)
{
    if (wnd == nullptr || !Platform::Win::IsLive(wnd->m_hWnd) || wnd->m_hWnd->paintDC == nullptr)
        return;
    Attach(wnd->m_hWnd->paintDC);
    m_ps.hdc = m_hDC;
    m_ps.rcPaint = wnd->m_hWnd->paintRect; // the invalid part, not the whole client area
}

CPaintDC::~CPaintDC()
{
    // The window's paint owns the handle.
    if (m_hDC != nullptr)
        Detach();
}

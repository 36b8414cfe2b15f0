/*
 * Draws a horizontal rule on a solid background and ignores clicks, so the button never acts on
 * them.
 */
#include "ui/controls/LineCtrl.h"

#include "platform/gui/painting/CPaintDC.h"
#include "ui/Theme.h"

CLineCtrl::CLineCtrl() : m_backgroundColor(GetThemeColor(4)), m_lineColor(GetThemeColor(58)), m_lineStyle(GetThemeValue(11)) {}

void CLineCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_backgroundColor);
    CPen pen(PS_SOLID, m_lineStyle, m_lineColor);
    CPen* old = dc.SelectObject(&pen);
    // The line runs halfway down: a 9-pixel-high control puts it at top + 4, with a pen
    // m_lineStyle pixels wide.
    const int y = rc.top + rc.Height() / 2;
    dc.MoveTo(rc.left, y);
    dc.LineTo(rc.right, y);
    dc.SelectObject(old);
}

BOOL CLineCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
void CLineCtrl::OnLButtonDown(UINT, CPoint) {}
void CLineCtrl::OnLButtonUp(UINT, CPoint) {}
void CLineCtrl::OnLButtonDblClk(UINT, CPoint) {}

void CLineCtrl::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}

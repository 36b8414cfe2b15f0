// A scroll bar control; it tells its parent with WM_HSCROLL/WM_VSCROLL (the SB_*
// codes are in platform/gui/kernel/WinTypes.h) and moves its thumb only when the
// program sets the position: a drag the parent leaves alone springs back.
#pragma once

#include "platform/gui/kernel/CWnd.h"

class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void GetScrollRange(LPINT minPos, LPINT maxPos) const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
    int GetScrollLimit();
};

// Push buttons, check boxes, radio buttons and group boxes. A click tells the
// parent with BN_CLICKED; BS_OWNERDRAW buttons are drawn by DrawItem (reflected
// from the parent's WM_DRAWITEM).
#pragma once

#include "platform/gui/kernel/CWnd.h"

class CButton : public CWnd {
public:
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    HBITMAP SetBitmap(HBITMAP bitmap);
    // As a click would: BN_CLICKED to the parent (and the check box's toggle).
    void Click() { SendMessage(BM_CLICK); }
};

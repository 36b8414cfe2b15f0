// The DC of a window's paint: valid only while the window handles WM_PAINT;
// elsewhere it has no handle and drawing on it does nothing.
#pragma once

#include "platform/gui/painting/CDC.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    CWnd* m_pWnd = nullptr;
};

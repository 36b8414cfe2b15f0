// Static controls: text, frames and rectangles, bitmaps (SS_BITMAP, from the
// template's resource id or SetBitmap) and owner-drawn ones (SS_OWNERDRAW).
#pragma once

#include "platform/gui/kernel/CWnd.h"

class CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

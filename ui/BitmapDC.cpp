/*
 * Wraps a memory DC around its own bitmap: Create makes the DC, saves its state and selects a new
 * bitmap, DrawTo and StretchTo copy it out, and Release undoes both.
 */
#include "ui/BitmapDC.h"

CBitmapDC::CBitmapDC(CDC* dc, int width, int height) { Create(dc, width, height); }

CBitmapDC::~CBitmapDC() { Release(); }

BOOL CBitmapDC::Create(CDC* dc, int width, int height)
{
    if (GetSafeHdc() != nullptr || !CreateCompatibleDC(dc))
        return FALSE;
    // Saved before the bitmap goes in, so RestoreDC in Release deselects it before deletion.
    m_savedState = SaveDC();
    CDC screen;
    CDC* like = dc;
    if (like == nullptr && screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr))
        like = &screen;
    if (width <= 0 || height <= 0 || !m_bitmap.CreateCompatibleBitmap(like, width, height) ||
        SelectObject(&m_bitmap) == nullptr) {
        // Release drops the DC made above, so a failed Create leaves the object reusable.
        Release();
        return FALSE;
    }
    return TRUE;
}

BOOL CBitmapDC::DrawTo(CDC* dc, int x, int y)
{
    CSize size = GetSize();
    if (dc == nullptr || GetSafeHdc() == nullptr || size.cx <= 0 || size.cy <= 0)
        return FALSE;
    return dc->BitBlt(x, y, size.cx, size.cy, this, 0, 0, SRCCOPY);
}

BOOL CBitmapDC::StretchTo(CDC* dc, int left, int top, int right, int bottom)
{
    CSize size = GetSize();
    if (dc == nullptr || GetSafeHdc() == nullptr || size.cx <= 0 || size.cy <= 0)
        return FALSE;
    int oldMode = dc->SetStretchBltMode(HALFTONE);
    BOOL ok = dc->StretchBlt(left, top, right - left, bottom - top, this, 0, 0, size.cx, size.cy, SRCCOPY);
    // Zero means the mode was never set, so there is nothing to restore.
    if (oldMode != 0)
        dc->SetStretchBltMode(oldMode);
    return ok;
}

void CBitmapDC::Release()
{
    if (GetSafeHdc() != nullptr) {
        if (m_savedState != 0)
            RestoreDC(m_savedState);
        DeleteDC();
    }
    m_savedState = 0;
    m_bitmap.DeleteObject();
}

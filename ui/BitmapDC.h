// A memory DC that owns the bitmap drawn into it, for flicker-free painting.
#pragma once

#include "platform/gui/painting/CDC.h"
#include "ui/NewBitmapX.h"

class CBitmapDC : public CDC {
public:
    CBitmapDC() = default;
    // A memory DC compatible with dc (the screen when null) with a bitmap of
    // width by height selected.
    CBitmapDC(CDC* dc, int width, int height);
    ~CBitmapDC() override;

    // As the constructor; fails when the object already has a DC.
    BOOL Create(CDC* dc, int width, int height);
    // The whole bitmap at its own size to (x, y); nothing when it is empty.
    BOOL DrawTo(CDC* dc, int x, int y);
    BOOL StretchTo(CDC* dc, int left, int top, int right, int bottom);
    // Restores the saved state (so the bitmap is deselected), deletes the DC and the bitmap.
    void Release();

    CNewBitmapX& GetBitmapX() { return m_bitmap; }
    CSize GetSize() const { return m_bitmap.GetSize(); }

private:
    CNewBitmapX m_bitmap;
    int m_savedState = 0;
};

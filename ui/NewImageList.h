// An image list built from a themed bitmap strip: images of equal size side by
// side, mask-coloured pixels transparent.
#pragma once

#include "ui/NewBitmapX.h"

class CDC;

class CNewImageList {
public:
    // (Re)creates the list from LoadThemedBitmap(id, color, automatic); a negative
    // size takes the bitmap's height. False when the size comes out 0.
    bool CreateFromThemedBitmap(UINT id, COLORREF color, int size);
    // (Re)creates from LoadRecolored(id, first, second); pixels of the first colour
    // become transparent. 0 when nothing could be loaded.
    BOOL CreateRecolored(UINT id, COLORREF first, COLORREF second, int size);
    void DeleteImageList();

    bool IsEmpty() const { return m_count == 0; }
    int GetImageCount() const { return m_count; }
    // Width and height of one image; (0, 0) when empty.
    CSize GetImageSize() const;

    // One image with its transparent pixels left out.
    BOOL Draw(CDC* dc, int index, int x, int y);
    // One image drawn on the background at its own size, then stretched smoothly
    // into a square of size at (x, y).
    BOOL DrawScaled(CDC* dc, int index, COLORREF background, int size, int x, int y);
    // The image count times side by side; returns count × image width. The style
    // is kept for callers; images are always drawn masked.
    int DrawRepeated(CDC* dc, int index, UINT style, int count, int x, int y);

    // The strip itself (for tests and for drawing code that blits whole rows).
    CNewBitmapX& GetStrip() { return m_strip; }

private:
    bool Build(CNewBitmapX& bitmap, int size);

    CNewBitmapX m_strip;
    int m_size = 0;
    int m_count = 0;
};

// An image list built from a themed bitmap strip: images of equal size side by
// side, mask-coloured pixels transparent.
#pragma once

#include "platform/gui/painting/CImageList.h"
#include "ui/NewBitmapX.h"

class CDC;

// The colour the blend styles mix into the image (the system's selection blue,
// COLOR_HIGHLIGHT).
constexpr COLORREF IMAGE_LIST_BLEND_COLOR = 0xD77800;

class CNewImageList : public CImageList {
public:
    // (Re)creates the list from LoadThemedBitmap(id, color, automatic); a negative
    // size takes the bitmap's height. False when the size comes out 0.
    bool CreateFromThemedBitmap(UINT id, COLORREF color, int size);
    // (Re)creates from LoadRecolored(id, first, second); pixels of the first colour
    // become transparent. 0 when nothing could be loaded.
    BOOL CreateRecolored(UINT id, COLORREF first, COLORREF second, int size);

    bool IsEmpty() const { return GetImageCount() == 0; }
    // Width and height of one image; (0, 0) when empty.
    CSize GetImageSize() const;

    using CImageList::Draw;
    // One image with its transparent pixels left out.
    BOOL Draw(CDC* dc, int index, int x, int y);
    // One image in a draw style: normal and transparent leave the mask colour out;
    // the blend styles mix 25 or 50 % of the blend colour into the other pixels;
    // the mask style draws black where the image is and white where it is not;
    // the image style draws every pixel, the mask colour too.
    BOOL Draw(CDC* dc, int index, int x, int y, UINT style);
    // One image drawn on the background at its own size, then stretched smoothly
    // into a square of size at (x, y).
    BOOL DrawScaled(CDC* dc, int index, COLORREF background, int size, int x, int y);
    // The image count times side by side in the draw style; returns count × image width.
    int DrawRepeated(CDC* dc, int index, UINT style, int count, int x, int y);

    // The strip itself (for tests and for drawing code that blits whole rows);
    // current until the list changes.
    CBitmap& GetStrip();

private:
    bool Build(CNewBitmapX& bitmap, int size);

    CBitmap m_noStrip;
};

/*
 * Builds a masked 24-bit image list from one bitmap strip, which is loaded either themed or
 * recoloured and scaled to square cells, and draws its images singly, stretched through an
 * off-screen bitmap, or in a row. Both creators empty the list first, then load and size the
 * bitmap, then hand it to Build, which cuts it into size-by-size cells. The drawing methods read
 * the cell size back from the list itself.
 */
#include "ui/NewImageList.h"

#include "platform/gui/painting/CDC.h"
#include "ui/BitmapDC.h"

bool CNewImageList::Build(CNewBitmapX& bitmap, int size)
{
    CSize total = bitmap.GetSize();
    // The initial capacity is the number of whole cells across the strip, so a strip narrower than
    // one cell is refused. A 64-pixel-wide strip with size 16 gives 4.
    if (size <= 0 || total.cx / size <= 0)
        return false;
    if (!Create(size, size, ILC_COLOR24 | ILC_MASK, total.cx / size, 1) || Add(&bitmap, MASK_COLOR) < 0) {
        // A half-made list is deleted on failure, so IsEmpty then reports it empty.
        DeleteImageList();
        return false;
    }
    return true;
}

bool CNewImageList::CreateFromThemedBitmap(UINT id, COLORREF color, int size)
{
    DeleteImageList();
    CNewBitmapX bitmap;
    bitmap.LoadThemedBitmap(id, color, AUTO_COLOR);
    CSize loaded = bitmap.GetSize();
    if (size < 0)
        size = loaded.cy;
    if (size == 0)
        return false;
    // The scaled copy is made only when the loaded height differs from the requested cell size.
    if (loaded.cy != size && !bitmap.ScaleTo(color, -1, size))
        return false;
    return Build(bitmap, size);
}

BOOL CNewImageList::CreateRecolored(UINT id, COLORREF first, COLORREF second, int size)
{
    DeleteImageList();
    CNewBitmapX bitmap;
    bitmap.LoadRecolored(id, first, second);
    CSize loaded = bitmap.GetSize();
    // A negative size, or one equal to the loaded height, keeps the bitmap as loaded and only
    // makes the first colour transparent.
    if (size < 0 || size == loaded.cy) {
        bitmap.MakeColorTransparent(first);
        size = loaded.cy;
    } else if (loaded.cy > 0) {
        // The scaled copy turns the first colour into the mask colour.
        bitmap.ScaleTo(first, -1, size);
    } else {
        // With an explicit size but nothing loaded (height 0), creation is refused rather than
        // building from an empty bitmap.
        size = 0;
    }
    if (size == 0)
        return FALSE;
    return Build(bitmap, size) ? TRUE : FALSE;
}

CSize CNewImageList::GetImageSize() const
{
    int cx = 0, cy = 0;
    if (IsEmpty() || !ImageList_GetIconSize(GetSafeHandle(), &cx, &cy))
        return CSize(0, 0);
    return CSize(cx, cy);
}

BOOL CNewImageList::Draw(CDC* dc, int index, int x, int y) { return Draw(dc, index, x, y, ILD_TRANSPARENT); }

BOOL CNewImageList::Draw(CDC* dc, int index, int x, int y, UINT style)
{
    return CImageList::DrawEx(dc, index, CPoint(x, y), CSize(0, 0), CLR_DEFAULT, IMAGE_LIST_BLEND_COLOR, style);
}

CBitmap& CNewImageList::GetStrip()
{
    IMAGEINFO info;
    // The list's strip bitmap is read through image 0's info, so an empty list falls back to the
    // empty member bitmap.
    CBitmap* strip = GetImageInfo(0, &info) ? CBitmap::FromHandle(info.hbmImage) : nullptr;
    return strip != nullptr ? *strip : m_noStrip;
}

BOOL CNewImageList::DrawScaled(CDC* dc, int index, COLORREF background, int size, int x, int y)
{
    const CSize cell = GetImageSize();
    if (dc == nullptr || index < 0 || index >= GetImageCount() || size <= 0)
        return FALSE;
    CBitmapDC image(dc, cell.cx, cell.cy);
    if (image.GetSafeHdc() == nullptr)
        return FALSE;
    // Filling first means the transparent pixels come out in the background colour once the cell
    // is stretched.
    image.FillSolidRect(0, 0, cell.cx, cell.cy, background);
    Draw(&image, index, 0, 0);
    return image.StretchTo(dc, x, y, x + size, y + size);
}

int CNewImageList::DrawRepeated(CDC* dc, int index, UINT style, int count, int x, int y)
{
    if (count <= 0)
        return 0;
    const int width = GetImageSize().cx;
    for (int i = 0; i < count; ++i)
        Draw(dc, index, x + i * width, y, style);
    // Returns the total advance so callers can place what follows. For example, 3 images 16 pixels
    // wide give 48.
    return count * width;
}

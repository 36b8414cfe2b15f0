#include "ui/NewImageList.h"

#include "platform/gui/CDC.h"
#include "ui/BitmapDC.h"

void CNewImageList::DeleteImageList()
{
    m_strip.DeleteObject();
    m_size = 0;
    m_count = 0;
}

bool CNewImageList::Build(CNewBitmapX& bitmap, int size)
{
    CSize total = bitmap.GetSize();
    if (size <= 0 || total.cx <= 0)
        return false;
    m_strip.DeleteObject();
    m_strip.Attach(bitmap.Detach());
    m_size = size;
    m_count = total.cx / size;
    if (m_count <= 0)
        DeleteImageList();
    return m_count > 0;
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
    if (size < 0 || size == loaded.cy) {
        bitmap.MakeColorTransparent(first);
        size = loaded.cy;
    } else if (loaded.cy > 0) {
        // The scaled copy turns the first colour into the mask colour.
        bitmap.ScaleTo(first, -1, size);
    } else {
        size = 0;
    }
    if (size == 0)
        return FALSE;
    return Build(bitmap, size) ? TRUE : FALSE;
}

CSize CNewImageList::GetImageSize() const { return m_count > 0 ? CSize(m_size, m_size) : CSize(0, 0); }

BOOL CNewImageList::Draw(CDC* dc, int index, int x, int y)
{
    if (dc == nullptr || index < 0 || index >= m_count)
        return FALSE;
    CDC src;
    if (!src.CreateCompatibleDC(nullptr))
        return FALSE;
    CBitmap* old = src.SelectObject(&m_strip);
    if (old == nullptr)
        return FALSE;
    BOOL ok = dc->TransparentBlt(x, y, m_size, m_size, &src, index * m_size, 0, m_size, m_size, MASK_COLOR);
    src.SelectObject(old);
    return ok;
}

BOOL CNewImageList::DrawScaled(CDC* dc, int index, COLORREF background, int size, int x, int y)
{
    if (dc == nullptr || index < 0 || index >= m_count || size <= 0)
        return FALSE;
    CBitmapDC image(dc, m_size, m_size);
    if (image.GetSafeHdc() == nullptr)
        return FALSE;
    image.FillSolidRect(0, 0, m_size, m_size, background);
    Draw(&image, index, 0, 0);
    return image.StretchTo(dc, x, y, x + size, y + size);
}

BOOL CNewImageList::Draw(CDC* dc, int index, int x, int y, UINT style)
{
    if ((style & (ILD_MASK | ILD_IMAGE | ILD_BLEND25 | ILD_BLEND50)) == 0)
        return Draw(dc, index, x, y);
    if (dc == nullptr || index < 0 || index >= m_count)
        return FALSE;
    CDC src;
    if (!src.CreateCompatibleDC(nullptr))
        return FALSE;
    CBitmap* old = src.SelectObject(&m_strip);
    if (old == nullptr)
        return FALSE;
    BOOL ok = FALSE;
    if (style & ILD_IMAGE) {
        ok = dc->BitBlt(x, y, m_size, m_size, &src, index * m_size, 0, SRCCOPY);
    } else {
        CBitmapDC cell(dc, m_size, m_size);
        if (cell.GetSafeHdc() != nullptr) {
            cell.BitBlt(0, 0, m_size, m_size, &src, index * m_size, 0, SRCCOPY);
            // Blend: the larger share wins when both are asked for, as the 50 % style.
            const int share = (style & ILD_BLEND50) ? 50 : 25;
            for (int py = 0; py < m_size; ++py)
                for (int px = 0; px < m_size; ++px) {
                    const COLORREF c = cell.GetPixel(px, py);
                    const bool masked = c == MASK_COLOR;
                    if (style & ILD_MASK) {
                        cell.SetPixel(px, py, masked ? RGB(255, 255, 255) : RGB(0, 0, 0));
                    } else if (!masked) {
                        auto mix = [share](int a, int b) { return (a * (100 - share) + b * share) / 100; };
                        cell.SetPixel(px, py, RGB(mix(GetRValue(c), GetRValue(IMAGE_LIST_BLEND_COLOR)),
                                                  mix(GetGValue(c), GetGValue(IMAGE_LIST_BLEND_COLOR)),
                                                  mix(GetBValue(c), GetBValue(IMAGE_LIST_BLEND_COLOR))));
                    }
                }
            ok = (style & ILD_MASK)
                     ? dc->BitBlt(x, y, m_size, m_size, &cell, 0, 0, SRCCOPY)
                     : dc->TransparentBlt(x, y, m_size, m_size, &cell, 0, 0, m_size, m_size, MASK_COLOR);
        }
    }
    src.SelectObject(old);
    return ok;
}

int CNewImageList::DrawRepeated(CDC* dc, int index, UINT style, int count, int x, int y)
{
    if (count <= 0)
        return 0;
    for (int i = 0; i < count; ++i)
        Draw(dc, index, x + i * m_size, y, style);
    return count * m_size;
}

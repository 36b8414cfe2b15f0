/*
 * Keeps a list's images as cells of one ARGB strip, each cx wide and cy tall. In masked lists,
 * alpha 0 marks the masked pixels. Create makes an Impl whose address is the HIMAGELIST and
 * records it in a live set, so the ImageList_ functions can refuse stale handles; DeleteImageList
 * removes it again. Add, Replace and Remove reshape or rewrite the strip, and each of them
 * discards the GDI bitmaps that GetImageInfo builds lazily from it. DrawEx composes one cell into
 * a temporary ARGB image according to the draw style and alpha-blends it onto the DC.
 */
#include "platform/gui/painting/CImageList.h"

#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/DcData_p.h"
#include "platform/gui/painting/GdiObjectData_p.h"

#include <QImage>

#include <algorithm>
#include <unordered_set>

using namespace Platform::Gdi;

// Empty tag type: HIMAGELIST points to it, and Impl derives from it, so an Impl pointer converts
// to a handle and FromHandle can cast it back.
struct HIMAGELIST__ {};

struct CImageList::Impl : HIMAGELIST__ {
    int cx = 0;
    int cy = 0;
    bool masked = false;
    int count = 0;
    COLORREF bkColor = CLR_NONE;
    // The images side by side; alpha 0 marks the masked pixels, whose colours stay.
    QImage pixels;
    // Bitmaps handed out by GetImageInfo, made again after a change.
    mutable CBitmap imageBitmap;
    mutable CBitmap maskBitmap;
    mutable bool bitmapsCurrent = false;

    // Called after every edit of pixels; the cached bitmaps are freed so that the next
    // GetImageInfo rebuilds them from the current strip.
    void Changed()
    {
        bitmapsCurrent = false;
        imageBitmap.DeleteObject();
        maskBitmap.DeleteObject();
    }
    // Reallocates the strip for newCount cells, keeping the first min(count, newCount) cells and
    // filling new ones with transparent black; the width is at least 1 so an empty list still has
    // a valid image. Example: cx 16, count 2, newCount 5 gives an 80-wide strip with 32 columns
    // copied per row.
    void Resize(int newCount)
    {
        QImage grown(std::max(1, newCount * cx), cy, QImage::Format_ARGB32);
        grown.fill(0);
        for (int y = 0; y < cy; ++y) {
            const QRgb* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            QRgb* to = reinterpret_cast<QRgb*>(grown.scanLine(y));
            std::copy(from, from + std::min(count, newCount) * cx, to);
        }
        pixels = std::move(grown);
        count = newCount;
        Changed();
    }
};

namespace {

// The lists alive, so that a stale handle is refused.
std::unordered_set<const void*>& LiveLists()
{
    static std::unordered_set<const void*> lists;
    return lists;
}

// Null for a null handle and for any handle not in the live set, such as one of a deleted list.
CImageList::Impl* FromHandle(HIMAGELIST h)
{
    return h != nullptr && LiveLists().count(h) != 0 ? static_cast<CImageList::Impl*>(h) : nullptr;
}

// Null image when the pointer or its handle does not resolve to a bitmap; RGB32 makes every pixel
// opaque, so the callers decide alpha themselves.
QImage BitmapPixels(CBitmap* bitmap)
{
    ObjectData* d = bitmap != nullptr ? Lookup(bitmap->m_hObject, Kind::Bitmap) : nullptr;
    return d != nullptr ? d->image.convertToFormat(QImage::Format_RGB32) : QImage();
}

COLORREF ToColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// Integer blend by percent, truncating: value 200, blend 0, share 25 gives (200 * 75) / 100 = 150.
int Mix(int value, int blend, int share) { return (value * (100 - share) + blend * share) / 100; }

} // namespace

CImageList::CImageList() = default;

CImageList::~CImageList() { DeleteImageList(); }

// initial and grow are ignored; the strip starts one cell wide even though count is 0, and Add
// resizes it.
BOOL CImageList::Create(int cx, int cy, UINT flags, int, int)
{
    DeleteImageList();
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m = std::make_unique<Impl>();
    m->cx = cx;
    m->cy = cy;
    m->masked = (flags & ILC_MASK) != 0;
    m->pixels = QImage(cx, cy, QImage::Format_ARGB32);
    m->pixels.fill(0);
    m_hImageList = m.get();
    LiveLists().insert(m.get());
    return TRUE;
}

// The list is as tall as the bitmap; a cx of zero or less makes Create fail. If Add fails, the
// half-made list is deleted so the object stays empty.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId))
        return FALSE;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    if (!Create(cx, bm.bmHeight, ILC_COLOR24 | ILC_MASK, cx > 0 ? bm.bmWidth / cx : 0, grow))
        return FALSE;
    if (Add(&bitmap, mask) < 0) {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m)
        return FALSE;
    // Erasing before reset keeps FromHandle from returning the freed Impl.
    LiveLists().erase(m.get());
    m.reset();
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::GetImageCount() const { return m ? m->count : 0; }

BOOL CImageList::GetImageInfo(int index, IMAGEINFO* info) const
{
    if (!m || info == nullptr || index < 0 || index >= m->count)
        return FALSE;
    // Both bitmaps are rebuilt together and kept until the next Changed, so the handles given out
    // stay valid only until the list changes.
    if (!m->bitmapsCurrent) {
        QImage image = m->pixels.convertToFormat(QImage::Format_RGB32);
        QImage mask(m->pixels.size(), QImage::Format_RGB32);
        for (int y = 0; y < mask.height(); ++y) {
            const QRgb* from = reinterpret_cast<const QRgb*>(m->pixels.constScanLine(y));
            QRgb* to = reinterpret_cast<QRgb*>(mask.scanLine(y));
            for (int x = 0; x < mask.width(); ++x)
                to[x] = qAlpha(from[x]) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        m->imageBitmap.Attach(ToHandle(NewBitmap(std::move(image), 32)));
        if (m->masked)
            m->maskBitmap.Attach(ToHandle(NewBitmap(std::move(mask), 1)));
        m->bitmapsCurrent = true;
    }
    info->hbmImage = static_cast<HBITMAP>(m->imageBitmap.m_hObject);
    info->hbmMask = static_cast<HBITMAP>(m->maskBitmap.m_hObject);
    // Cells sit side by side: index 2 with cx 16 lies from x 32 to 48.
    info->rcImage = RECT{index * m->cx, 0, (index + 1) * m->cx, m->cy};
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    QImage source = BitmapPixels(bitmap);
    if (!m || source.isNull() || source.width() < m->cx)
        return -1;
    // A trailing partial cell is dropped: a 50-wide bitmap with cx 16 adds 3 images and ignores 2
    // columns.
    const int added = source.width() / m->cx;
    const int first = m->count;
    const bool masked = m->masked && mask != CLR_NONE;
    // With CLR_DEFAULT the key comes from the source's top-left pixel, read before the strip
    // changes.
    const COLORREF key = mask == CLR_DEFAULT ? ToColorRef(source.pixel(0, 0)) : mask;
    m->Resize(first + added);
    // Rows beyond the bitmap's height keep the transparent black that Resize filled in.
    for (int y = 0; y < std::min(m->cy, source.height()); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(m->pixels.scanLine(y)) + first * m->cx;
        for (int x = 0; x < added * m->cx; ++x) {
            const QRgb c = from[x];
            // Masked pixels keep their colour with alpha 0, so ILD_IMAGE can still show them; all
            // other pixels become opaque.
            to[x] = masked && ToColorRef(c) == key ? (c & 0xFFFFFFu) : (c | 0xFF000000u);
        }
    }
    return first;
}

namespace {

// Writes images into the list from x0 on; mask pixels that are not black are transparent.
void Put(CImageList::Impl& list, const QImage& source, const QImage& mask, int x0, int width)
{
    // Cells outside the source become transparent black; a mask counts only in masked lists and
    // only where it covers the pixel. Put leaves the cached bitmaps as they are, so callers must
    // invalidate them.
    for (int y = 0; y < list.cy; ++y) {
        QRgb* to = reinterpret_cast<QRgb*>(list.pixels.scanLine(y)) + x0;
        for (int x = 0; x < width; ++x) {
            const bool inside = y < source.height() && x < source.width();
            const QRgb c = inside ? source.pixel(x, y) : qRgb(0, 0, 0);
            const bool clear = !inside || (list.masked && !mask.isNull() && x < mask.width() && y < mask.height() &&
                                           (mask.pixel(x, y) & 0xFFFFFFu) != 0);
            to[x] = clear ? (c & 0xFFFFFFu) : (c | 0xFF000000u);
        }
    }
}

} // namespace

int CImageList::Add(CBitmap* bitmap, CBitmap* mask)
{
    QImage source = BitmapPixels(bitmap);
    if (!m || source.isNull() || source.width() < m->cx)
        return -1;
    const int added = source.width() / m->cx;
    const int first = m->count;
    m->Resize(first + added);
    // Resize has already invalidated the cached bitmaps before Put writes the new cells.
    Put(*m, source, BitmapPixels(mask), first * m->cx, added * m->cx);
    return first;
}

BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask)
{
    QImage source = BitmapPixels(bitmap);
    if (!m || index < 0 || index >= m->count || source.isNull())
        return FALSE;
    // Only the source's leftmost cx columns are used; Changed is needed because Put alone would
    // leave GetImageInfo's bitmaps stale.
    Put(*m, source, BitmapPixels(mask), index * m->cx, m->cx);
    m->Changed();
    return TRUE;
}

BOOL CImageList::Remove(int index)
{
    if (!m || index < -1 || index >= m->count)
        return FALSE;
    // count is zeroed first so that Resize copies no cell.
    if (index == -1) {
        m->count = 0;
        m->Resize(0);
        return TRUE;
    }
    const int cx = m->cx;
    for (int y = 0; y < m->cy; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(m->pixels.scanLine(y));
        // Shifts the cells after index one cell left; Resize then drops the duplicated last cell.
        // Example: count 4, index 1 moves cells 2 and 3 to 1 and 2, then Resize(3).
        std::copy(row + (index + 1) * cx, row + m->count * cx, row + index * cx);
    }
    m->Resize(m->count - 1);
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF color)
{
    if (!m)
        return CLR_NONE;
    COLORREF old = m->bkColor;
    m->bkColor = color;
    return old;
}

COLORREF CImageList::GetBkColor() const { return m ? m->bkColor : CLR_NONE; }

BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style)
{
    return DrawEx(dc, index, pt, SIZE{0, 0}, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL CImageList::DrawEx(CDC* dc, int index, POINT pt, SIZE size, COLORREF background, COLORREF foreground,
                        UINT style)
{
    Platform::Dc::Data* d = dc != nullptr ? Platform::Dc::Lookup(dc->m_hDC) : nullptr;
    if (!m || d == nullptr || index < 0 || index >= m->count)
        return FALSE;
    // A size smaller than the cell crops it from its top-left corner.
    const int width = size.cx > 0 ? std::min<int>(size.cx, m->cx) : m->cx;
    const int height = size.cy > 0 ? std::min<int>(size.cy, m->cy) : m->cy;
    const COLORREF bk = background == CLR_DEFAULT ? m->bkColor : background;
    // The blend colour matters only with ILD_BLEND25 or ILD_BLEND50.
    const COLORREF blend = foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
    // The larger share wins when both blends are asked for.
    const int share = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    // Masked pixels show through only in masked lists drawn with ILD_TRANSPARENT or with no
    // background colour; otherwise they are painted in bk.
    const bool transparent = m->masked && ((style & ILD_TRANSPARENT) || bk == CLR_NONE);

    QImage cell(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(m->pixels.constScanLine(y)) + index * m->cx;
        QRgb* to = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = from[x];
            const bool clear = m->masked && qAlpha(c) == 0;
            // Precedence: ILD_MASK, then ILD_IMAGE, then masked pixels, then blending; blended and
            // plain pixels come out opaque.
            if (style & ILD_MASK)
                to[x] = clear ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            else if (style & ILD_IMAGE)
                to[x] = c | 0xFF000000u;
            else if (clear)
                to[x] = transparent ? 0u : qRgb(GetRValue(bk), GetGValue(bk), GetBValue(bk));
            else if (share > 0)
                to[x] = qRgb(Mix(qRed(c), GetRValue(blend), share), Mix(qGreen(c), GetGValue(blend), share),
                             Mix(qBlue(c), GetBValue(blend), share));
            else
                to[x] = c | 0xFF000000u;
        }
    }
    // Source-over with per-pixel alpha and full constant opacity, so only pixels with alpha 0
    // leave the DC unchanged.
    BLENDFUNCTION straight{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    Platform::Dc::DrawImage(d, cell, QRect(pt.x, pt.y, width, height), cell.rect(), Platform::Dc::BlitKind::Alpha,
                            SRCCOPY, 0, straight);
    return TRUE;
}

// These functions take raw handles checked against the live set; an unknown handle gives FALSE, 0
// or CLR_NONE.
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    CImageList::Impl* l = FromHandle(list);
    if (l == nullptr || cx == nullptr || cy == nullptr)
        return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    CImageList::Impl* l = FromHandle(list);
    return l != nullptr ? l->count : 0;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    CImageList::Impl* l = FromHandle(list);
    if (l == nullptr)
        return CLR_NONE;
    COLORREF old = l->bkColor;
    l->bkColor = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    CImageList::Impl* l = FromHandle(list);
    return l != nullptr ? l->bkColor : CLR_NONE;
}

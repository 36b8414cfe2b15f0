/*
 * Copies raw pixel rows between a caller's buffer and a bitmap's QImage storage, in both
 * directions. Both functions first go through PlainBitmap, then walk the image rows top to bottom.
 * Buffer rows sit Stride bytes apart, and only the first RowBytes of each row are pixel data. A
 * function stops once count bytes are used up, so the final row may be partial.
 */
#include "platform/gui/painting/BitmapBits.h"

#include "platform/gui/painting/GdiObjectData_p.h"

#include <algorithm>
#include <cstring>

using Platform::Gdi::Kind;
using Platform::Gdi::Lookup;
using Platform::Gdi::ObjectData;

namespace {

// The bitmap when its storage has exactly the depth it reports, so rows map 1:1.
ObjectData* PlainBitmap(HBITMAP bitmap)
{
    ObjectData* d = Lookup(bitmap, Kind::Bitmap);
    // Stock bitmaps, bitmaps selected into a DC and bitmaps with no image are refused before the
    // depth check.
    if (d == nullptr || d->stock || d->selectedIn != nullptr || d->image.isNull())
        return nullptr;
    if (d->image.depth() != d->bpp)
        return nullptr;
    return d;
}

// Rows are padded to whole 16-bit words. At 24 bpp and width 3 that is 72 bits: Stride gives 10
// bytes and RowBytes gives 9. At 1 bpp and width 20, Stride gives 4 and RowBytes gives 3.
size_t Stride(const ObjectData* d) { return static_cast<size_t>(((d->image.width() * d->bpp + 15) / 16) * 2); }
size_t RowBytes(const ObjectData* d) { return static_cast<size_t>((d->image.width() * d->bpp + 7) / 8); }

} // namespace

LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits)
{
    ObjectData* d = PlainBitmap(bitmap);
    if (d == nullptr || bits == nullptr || count <= 0)
        return 0;
    auto* out = static_cast<unsigned char*>(bits);
    size_t total = static_cast<size_t>(count);
    size_t stride = Stride(d);
    size_t rowBytes = RowBytes(d);
    size_t done = 0;
    const QImage& image = d->image;
    for (int y = 0; y < image.height() && done < total; ++y) {
        // n is capped by what is left of count, so a short buffer ends in the middle of a row.
        size_t n = std::min(stride, total - done);
        // The padding bytes are zeroed first, so only the pixel part of each row comes from the
        // image.
        std::memset(out + done, 0, n);
        std::memcpy(out + done, image.constScanLine(y), std::min(n, rowBytes));
        done += n;
    }
    return static_cast<LONG>(done);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits)
{
    ObjectData* d = PlainBitmap(bitmap);
    if (d == nullptr || bits == nullptr || count == 0)
        return 0;
    const auto* in = static_cast<const unsigned char*>(bits);
    size_t total = count;
    size_t stride = Stride(d);
    size_t rowBytes = RowBytes(d);
    size_t done = 0;
    for (int y = 0; y < d->image.height() && done < total; ++y) {
        size_t n = std::min(stride, total - done);
        unsigned char* row = d->image.scanLine(y);
        // Only the pixel bytes of each input row are written; its padding is skipped over.
        size_t copied = std::min(n, rowBytes);
        std::memcpy(row, in + done, copied);
        // This format keeps its unused byte at 0xFF; other values would read as alpha.
        if (d->image.format() == QImage::Format_RGB32)
            for (size_t i = 3; i < copied; i += 4)
                row[i] = 0xFF;
        done += n;
    }
    return static_cast<LONG>(done);
}

/*
 * Decodes the simplest BMP layout straight into an RGB32 QImage. It reads the 14-byte file header
 * and the 40-byte info header as little-endian fields. It accepts only one plane, no compression,
 * 24 or 32 bpp and sides of at most 65536. It then checks that every row fits inside the data and
 * converts pixels one by one. On any refusal it returns false and leaves *image unchanged.
 */
#include "platform/gui/painting/BmpDecode_p.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace Platform::Gdi {

namespace {

// The top byte is widened before the shift so that 0x80 and above does not shift into the sign bit
// of an int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

bool DecodePlainBmp(const unsigned char* data, size_t size, QImage* image)
{
    constexpr size_t kFileHeader = 14;
    if (data == nullptr || image == nullptr || size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    const unsigned char* info = data + kFileHeader;
    const uint32_t infoSize = U32(info);
    const int32_t width = static_cast<int32_t>(U32(info + 4));
    const int32_t height = static_cast<int32_t>(U32(info + 8));
    const int bpp = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    const uint32_t offset = U32(data + 10);
    // Colour masks and palettes (other header sizes, bit fields) stay with Qt.
    if (infoSize != 40 || U16(info + 12) != 1 || compression != 0 || (bpp != 24 && bpp != 32) || width <= 0 ||
        height == 0 || height == INT32_MIN || width > (1 << 16) || std::abs(height) > (1 << 16))
        return false;
    // A negative height marks a top-down file, and rows holds its absolute value.
    const int rows = std::abs(height);
    const size_t bytesPerPixel = static_cast<size_t>(bpp / 8);
    // Rows are padded to 4 bytes: width 3 at 24 bpp gives 9 bytes, rounded up to 12.
    const size_t stride = (static_cast<size_t>(width) * bytesPerPixel + 3) & ~size_t{3};
    // The pixel data must start after both headers and lie within the file. Dividing the remaining
    // bytes by stride, rather than multiplying stride by rows, avoids overflow.
    if (offset < kFileHeader + infoSize || offset > size || (size - offset) / stride < static_cast<size_t>(rows))
        return false;
    QImage out(width, rows, QImage::Format_RGB32);
    // A null image here means the allocation failed.
    if (out.isNull())
        return false;
    for (int y = 0; y < rows; ++y) {
        // Positive heights store the bottom row first.
        const int fileRow = height > 0 ? rows - 1 - y : y;
        // With height 2, output row 0 reads file row 1.
        const unsigned char* from = data + offset + static_cast<size_t>(fileRow) * stride;
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Each pixel is stored blue, green, red; at 32 bpp the fourth byte is skipped over.
        for (int x = 0; x < width; ++x, from += bytesPerPixel)
            to[x] = qRgb(from[2], from[1], from[0]);
    }
    *image = std::move(out);
    return true;
}

} // namespace Platform::Gdi

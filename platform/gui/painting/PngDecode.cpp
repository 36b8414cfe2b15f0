/*
 * Decodes an in-memory PNG into an ARGB32 QImage through libpng's simplified API, writing the rows
 * straight into the image's buffer at the image's own stride. The caller's image is replaced only
 * when decoding succeeds.
 */
#include "platform/gui/painting/PngDecode_p.h"

#include <png.h>

#include <cstring>
#include <utility>

namespace Platform::Gdi {

bool DecodePng(const unsigned char* data, size_t size, QImage* image)
{
    if (data == nullptr || image == nullptr || size == 0)
        return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        return false;
    // The bytes of an ARGB32 pixel in memory.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage out;
    // A zero side, or a side larger than 65536, leaves out null, so the read below is refused and
    // false is returned.
    if (png.width > 0 && png.height > 0 && png.width <= (1u << 16) && png.height <= (1u << 16))
        out = QImage(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (out.isNull() ||
        !png_image_finish_read(&png, nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return false;
    }
    *image = std::move(out);
    return true;
}

} // namespace Platform::Gdi

// Platform-internal: the uncompressed BMP files of the resources, decoded
// without Qt's image readers (whose first use looks through every format plugin).
#pragma once

#include <QImage>

#include <cstddef>

namespace Platform::Gdi {

// Uncompressed 24- or 32-bit BMP (BI_RGB, bottom-up or top-down) into an RGB32
// image, as Qt's reader gives it; false for anything else, which is then left
// to Qt.
bool DecodePlainBmp(const unsigned char* data, size_t size, QImage* image);

} // namespace Platform::Gdi

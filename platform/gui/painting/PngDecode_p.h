// Platform-internal: the PNG pictures of the resources, decoded by libpng
// without Qt's image readers (whose first use looks through every format plugin).
#pragma once

#include <QImage>

#include <cstddef>

namespace Platform::Gdi {

// A PNG file into an ARGB32 image (straight alpha), as Qt's reader gives it;
// false when libpng refuses the data.
bool DecodePng(const unsigned char* data, size_t size, QImage* image);

} // namespace Platform::Gdi

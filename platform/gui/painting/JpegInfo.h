// Recognises JPEG data by its content (not its name) and reads its frame header.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>

namespace Platform {

struct JpegInfo {
    int width = 0;
    int height = 0;
    // 1 grey, 3 YCbCr/RGB, 4 CMYK/YCCK.
    int components = 0;
    int bitsPerComponent = 0;
    // Progressive (SOF2) or another non-baseline process.
    bool progressive = false;
    // An Adobe APP14 marker is present (CMYK data is then stored inverted).
    bool adobe = false;
};

// True when the data starts as a JPEG and holds a frame header; info is filled then.
bool GetJpegInfo(const BYTE* data, std::size_t size, JpegInfo* info);
// The same for a file; reads only up to the frame header.
bool GetJpegInfo(const char* path, JpegInfo* info);
// The short form: any of the outputs may be null.
bool GetJpegInfo(const char* path, int* width, int* height, int* components);

} // namespace Platform

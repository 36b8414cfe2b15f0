/*
 * Walks JPEG marker segments from the start-of-image marker up to the first frame header,
 * answering whether the data is invalid, holds the header, or ends too early. Each segment's
 * big-endian length counts its own two length bytes, so adding it to the position jumps to the
 * next marker. An APP14 segment starting with "Adobe" that comes before the frame is recorded on
 * the way. The file reader feeds this parser growing prefixes of the file until it decides.
 */
#include "platform/gui/painting/JpegInfo.h"

#include "platform/core/File.h"

#include <cstdio>
#include <vector>

namespace Platform {

namespace {

// Frame header markers: SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameMarker(BYTE m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// Markers that stand alone, without a length.
bool IsStandalone(BYTE m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD8); }

enum class Parse { Found, Invalid, NeedMore };

Parse ParseJpeg(const BYTE* data, std::size_t size, JpegInfo* info)
{
    if (data == nullptr || size < 4)
        return Parse::NeedMore;
    if (data[0] != 0xFF || data[1] != 0xD8)
        return Parse::Invalid;
    JpegInfo result;
    std::size_t pos = 2;
    // The condition pos + 1 < size keeps both the 0xFF byte and the marker byte readable.
    while (pos + 1 < size) {
        if (data[pos] != 0xFF)
            return Parse::Invalid;
        BYTE marker = data[pos + 1];
        if (marker == 0xFF) {
            // Fill bytes before a marker.
            ++pos;
            continue;
        }
        pos += 2;
        if (IsStandalone(marker))
            continue;
        if (marker == 0xD9 || marker == 0xDA)
            return Parse::Invalid; // end of image or scan data before any frame header
        if (pos + 2 > size)
            return Parse::NeedMore;
        // The length bytes 0x00 0x10 give 16: two length bytes plus 14 payload bytes.
        std::size_t length = (static_cast<std::size_t>(data[pos]) << 8) | data[pos + 1];
        if (length < 2)
            return Parse::Invalid;
        if (pos + length > size)
            return Parse::NeedMore;
        const BYTE* seg = data + pos;
        if (marker == 0xEE && length >= 7 && seg[2] == 'A' && seg[3] == 'd' && seg[4] == 'o' && seg[5] == 'b' &&
            seg[6] == 'e')
            result.adobe = true;
        if (IsFrameMarker(marker)) {
            if (length < 8)
                return Parse::Invalid;
            result.bitsPerComponent = seg[2];
            // The frame header stores height before width, each as two big-endian bytes after the
            // one-byte precision.
            result.height = (seg[3] << 8) | seg[4];
            result.width = (seg[5] << 8) | seg[6];
            result.components = seg[7];
            // Only SOF0 and SOF1 count as sequential; every other frame marker sets progressive.
            result.progressive = marker != 0xC0 && marker != 0xC1;
            // Each component takes 3 bytes after the 8 fixed ones, so 3 components need a length
            // of at least 17.
            if (length < 8u + 3u * static_cast<std::size_t>(result.components) || result.components == 0)
                return Parse::Invalid;
            if (info != nullptr)
                *info = result;
            return Parse::Found;
        }
        pos += length;
    }
    return Parse::NeedMore;
}

} // namespace

bool GetJpegInfo(const BYTE* data, std::size_t size, JpegInfo* info)
{
    return ParseJpeg(data, size, info) == Parse::Found;
}

bool GetJpegInfo(const char* path, JpegInfo* info)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::FILE* f = std::fopen(Platform::ToNativePath(path).c_str(), "rb");
    if (f == nullptr)
        return false;
    // Frame headers follow the application segments; these rarely exceed a few hundred kilobytes
    // (embedded thumbnails, colour profiles). Read in growing steps until the header turns up.
    std::vector<BYTE> buffer;
    bool found = false;
    // Reads grow fourfold: 64 KiB, 256 KiB, 1 MiB, 4 MiB, then 16 MiB, so at most five reads
    // happen, and each parse starts again from the beginning.
    std::size_t want = 64 * 1024;
    const std::size_t limit = 16 * 1024 * 1024;
    for (;;) {
        std::size_t have = buffer.size();
        buffer.resize(want);
        std::size_t got = std::fread(buffer.data() + have, 1, want - have, f);
        buffer.resize(have + got);
        Parse r = ParseJpeg(buffer.data(), buffer.size(), info);
        found = r == Parse::Found;
        // The loop stops once the parser decides, when a short read shows the file has ended, or
        // after the 16 MiB step.
        if (r != Parse::NeedMore || got < want - have || want >= limit)
            break;
        want *= 4;
    }
    std::fclose(f);
    return found;
}

bool GetJpegInfo(const char* path, int* width, int* height, int* components)
{
    JpegInfo info;
    if (!GetJpegInfo(path, &info))
        return false;
    if (width != nullptr)
        *width = info.width;
    if (height != nullptr)
        *height = info.height;
    if (components != nullptr)
        *components = info.components;
    return true;
}

} // namespace Platform

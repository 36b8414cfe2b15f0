/*
 * Moves data between the PDF writer's byte strings and files or images. It copies a string to an
 * open file in fixed pieces, reads a whole file into bytes, and writes a whole file without
 * leaving it half-written. It also turns a loaded image into red-green-blue or palette-index pixel
 * rows. WriteWholeFile builds on CopyFileContents and keeps the platform's last error describing
 * the step that failed first.
 */
#include "print/PdfFileData.h"

#include "platform/core/File.h"
#include "platform/gui/painting/CImage.h"

#include <algorithm>
#include <cstring>
#include <new>

bool CopyFileContents(const std::string& source, CFile& target)
{
    // A source of 70,000 bytes is written as 30,000, 30,000 and 10,000. An empty source writes
    // nothing and succeeds.
    for (size_t pos = 0; pos < source.size(); pos += kPdfCopyPieceSize) {
        const size_t n = std::min(kPdfCopyPieceSize, source.size() - pos);
        if (!target.Write(source.data() + pos, n))
            return false;
    }
    return true;
}

bool ReadFileBytes(const char* path, std::vector<BYTE>& data)
{
    data.clear();
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead))
        return false;
    const LONGLONG length = file.GetLength();
    // A negative length is treated as unreadable.
    if (length < 0)
        return false;
    try {
        // A length too large to allocate gives a false result rather than an exception.
        data.assign(static_cast<size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        data.clear();
        return false;
    }
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t n = std::min(kPdfCopyPieceSize, data.size() - pos);
        // Reading in pieces copes with short reads: pos advances by what each call returned until
        // the size taken from GetLength is filled.
        const long long got = file.Read(data.data() + pos, n);
        if (got <= 0) {
            // The file shrank or failed while being read.
            data.clear();
            return false;
        }
        pos += static_cast<size_t>(got);
    }
    return true;
}

std::vector<BYTE> ReadRgbPixels(const CImage& image)
{
    std::vector<BYTE> pixels;
    if (image.IsNull())
        return pixels;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // A zero width or height gives an empty vector, and both loops then do nothing.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    BYTE* out = pixels.data();
    // Only 24-bit images with reachable bits are copied directly. Other depths, or images without
    // bits, fall back to GetPixel one pixel at a time.
    if (image.GetBPP() == 24 && image.GetBits()) {
        // Rows of blue, green, red, top row first.
        const BYTE* bits = static_cast<const BYTE*>(image.GetBits());
        const int pitch = image.GetPitch();
        for (int y = 0; y < height; ++y) {
            // Row y begins y * pitch bytes from GetBits. The pitch may be larger than width * 3
            // because of row padding, so rows are not read as one block.
            const BYTE* row = bits + static_cast<ptrdiff_t>(y) * pitch;
            for (int x = 0; x < width; ++x, row += 3) {
                *out++ = row[2];
                *out++ = row[1];
                *out++ = row[0];
            }
        }
        return pixels;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = image.GetPixel(x, y);
            *out++ = static_cast<BYTE>(GetRValue(c));
            *out++ = static_cast<BYTE>(GetGValue(c));
            *out++ = static_cast<BYTE>(GetBValue(c));
        }
    }
    return pixels;
}

std::vector<BYTE> ReadIndexedPixels(const CImage& image, CString& palette)
{
    std::vector<BYTE> pixels;
    palette.Empty();
    if (image.IsNull() || image.GetBPP() != 8)
        return pixels;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    BYTE* out = pixels.data();
    const BYTE* bits = static_cast<const BYTE*>(image.GetBits());
    if (bits) {
        const int pitch = image.GetPitch();
        for (int y = 0; y < height; ++y) {
            // Only width bytes of each row are copied, which leaves out any padding the pitch
            // adds.
            std::memcpy(out, bits + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width));
            out += width;
        }
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *out++ = static_cast<BYTE>(std::max(0, image.GetPixelIndex(x, y)));
    }

    // The table starts zeroed so the entries the image lacks stay black. The clamp keeps the read
    // within the 256 slots.
    RGBQUAD table[256] = {};
    const int entries = std::clamp(image.GetMaxColorTableEntries(), 0, 256);
    if (entries > 0)
        image.GetColorTable(0, static_cast<UINT>(entries), table);
    static const char kHex[] = "0123456789ABCDEF";
    std::string& text = palette.str();
    text.reserve(40 + 256 * 7);
    // Each entry becomes six hex digits, red, then green, then blue. For example, red 255, green
    // 128 and blue 0 give FF8000.
    text = "[ /Indexed /DeviceRGB 255 <";
    for (int i = 0; i < 256; ++i) {
        if (i > 0)
            text += ' ';
        for (BYTE b : {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue}) {
            text += kHex[b >> 4];
            text += kHex[b & 15];
        }
    }
    text += ">]";
    return pixels;
}

bool WriteWholeFile(const char* path, const std::string& bytes)
{
    // A device is written in place: a rename would replace the node itself.
    if (Platform::IsDeviceFile(path)) {
        CFile device;
        if (!device.Open(path, CFile::modeWrite))
            return false;
        const bool written = CopyFileContents(bytes, device);
        // The write's error is saved before Close, which could change it, and restored when the
        // write was the failing step.
        const int error = Platform::GetLastError();
        const bool closed = device.Close();
        if (!written)
            Platform::SetLastError(error);
        return written && closed;
    }
    const CString part = CString(path) + ".part";
    CFile file;
    if (!file.Open(part, CFile::modeCreate | CFile::modeWrite))
        return false;
    // Synced before it takes the place of the earlier file, so a failure the disk
    // reports late is still one of this write.
    const bool written = CopyFileContents(bytes, file) && file.Flush();
    int error = Platform::GetLastError();
    const bool closed = file.Close();
    if (written && closed && CFile::Rename(part, path))
        return true;
    // When the data was written, the failure came from Close or Rename, so that error replaces the
    // one saved after the write.
    if (written)
        error = Platform::GetLastError();
    // The temporary file is removed on every failure path.
    CFile::Remove(part);
    // The file error message tells the cause, not the clean-up's result.
    Platform::SetLastError(error);
    return false;
}

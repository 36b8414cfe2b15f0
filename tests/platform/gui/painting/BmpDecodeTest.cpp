/*
 * Checks DecodePlainBmp against Qt's own BMP reader. An uncompressed 24- or 32-bit file, stored
 * bottom-up or top-down, must decode to an image equal in format and pixels to what
 * QImage::loadFromData yields. Every other file must be refused with the output image left as it
 * was. MakeBmp builds each test file byte by byte, so single header fields can be altered
 * afterwards to make the refused cases.
 */
#include "platform/gui/painting/BmpDecode_p.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Platform::Gdi::DecodePlainBmp;

// Writes the low 16 bits of v little-endian, the byte order of BMP header fields.
void Put16(std::vector<unsigned char>& out, size_t at, uint32_t v)
{
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
}

void Put32(std::vector<unsigned char>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// An uncompressed BMP file of the depth, rows bottom-up for a positive height;
// each pixel's channels differ so that a swapped order or a wrong row shows.
std::vector<unsigned char> MakeBmp(int width, int height, int bpp)
{
    const int rows = height < 0 ? -height : height;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 9 bytes, rounded to 12,
    // and 5 pixels are 15 bytes, rounded to 16.
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bpp / 8) + 3) & ~size_t{3};
    std::vector<unsigned char> file(54 + stride * static_cast<size_t>(rows), 0);
    file[0] = 'B';
    file[1] = 'M';
    // File header: total size at offset 2 and pixel data offset 54 at offset 10. A 40-byte info
    // header follows at offset 14 with width, height (negative for top-down), one plane and the
    // bit count; the compression field at offset 30 stays 0.
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<uint32_t>(width));
    Put32(file, 22, static_cast<uint32_t>(height));
    Put16(file, 26, 1);
    Put16(file, 28, static_cast<uint32_t>(bpp));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &file[54 + stride * static_cast<size_t>(y) + static_cast<size_t>(x * bpp / 8)];
            p[0] = static_cast<unsigned char>(10 + x * 40);    // blue
            p[1] = static_cast<unsigned char>(20 + y * 50);    // green
            p[2] = static_cast<unsigned char>(200 - x - y);    // red
            if (bpp == 32)
                p[3] = static_cast<unsigned char>(x * 60); // not alpha in a plain BMP
        }
    return file;
}

TEST(BmpDecodeTest, PlainFilesDecodeAsQtReadsThem)
{
    struct Case {
        const char* name;
        int width, height, bpp;
    } cases[] = {
        {"24 bits, rows padded", 3, 2, 24},
        {"24 bits, one pixel", 1, 1, 24},
        {"24 bits, top-down", 5, -3, 24},
        {"32 bits", 4, 3, 32},
        {"32 bits, top-down", 2, -2, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> file = MakeBmp(c.width, c.height, c.bpp);
        QImage expected;
        ASSERT_TRUE(expected.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"));
        QImage decoded;
        // Both decoders get the same bytes, so any difference in row order, channel order or the
        // use of the fourth byte shows as unequal images.
        ASSERT_TRUE(DecodePlainBmp(file.data(), file.size(), &decoded));
        EXPECT_EQ(decoded.format(), expected.format());
        EXPECT_EQ(decoded, expected);
    }
}

TEST(BmpDecodeTest, OtherFilesAreLeftToQt)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
    } cases[] = {
        {"8 bits with a palette", MakeBmp(2, 2, 8)},
        {"run-length compressed", MakeBmp(2, 2, 24)},
        {"bit fields header", MakeBmp(2, 2, 32)},
        {"cut short", MakeBmp(4, 4, 24)},
        {"not a BMP", MakeBmp(2, 2, 24)},
        {"no width", MakeBmp(0, 2, 24)},
    };
    cases[1].file[30] = 1; // BI_RLE8
    cases[2].file[14] = 108; // a V4 header
    cases[3].file.resize(cases[3].file.size() - 1);
    cases[4].file[0] = 'P';
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(1, 1, QImage::Format_RGB32);
        EXPECT_FALSE(DecodePlainBmp(c.file.data(), c.file.size(), &image));
        // A refused file must leave the output image untouched, so its 1 by 1 size remains.
        EXPECT_EQ(image.size(), QSize(1, 1));
    }
    EXPECT_FALSE(DecodePlainBmp(nullptr, 0, nullptr));
}

} // namespace

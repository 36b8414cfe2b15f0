/*
 * Checks SetBitmapBits and GetBitmapBits on 24- and 32-bit bitmaps. Raw bytes written in must read
 * back through a memory DC as the expected colour. A pixel set through the DC must read back as
 * raw bytes in blue, green, red order. A read must return 0 while the bitmap is selected or when
 * the bitmap is null, and must stop at the requested count.
 */
#include "platform/gui/painting/BitmapBits.h"

#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BitmapBitsTest, RowsRoundTripInBlueGreenRedOrder)
{
    struct {
        int bpp;
        int stride; // bytes per row of 3 pixels, padded to 16 bits
    } cases[] = {{24, 10}, {32, 12}};
    for (const auto& c : cases) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(3, 2, 1, static_cast<UINT>(c.bpp), nullptr));
        std::vector<BYTE> bits(static_cast<size_t>(c.stride) * 2, 0);
        int step = c.bpp / 8;
        // Pixel (2, 1) red 0x11, green 0x22, blue 0x33.
        BYTE* p = bits.data() + c.stride + 2 * step;
        // The pixel starts at stride + 2 * step: byte 16 for 24 bits (10 + 6) and byte 20 for 32
        // bits (12 + 8), with blue first.
        p[0] = 0x33;
        p[1] = 0x22;
        p[2] = 0x11;
        LONG size = static_cast<LONG>(bits.size());
        ASSERT_EQ(SetBitmapBits(bitmap, static_cast<DWORD>(size), bits.data()), size) << c.bpp;

        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        EXPECT_EQ(dc.GetPixel(2, 1), RGB(0x11, 0x22, 0x33));
        EXPECT_EQ(GetBitmapBits(bitmap, size, bits.data()), 0); // selected: refused
        dc.SetPixel(0, 0, RGB(0xAA, 0xBB, 0xCC));
        // The bitmap must be deselected before the raw read below, because a selected bitmap
        // yields 0 bytes.
        dc.SelectObject(old);

        std::vector<BYTE> back(bits.size(), 0xEE);
        ASSERT_EQ(GetBitmapBits(bitmap, size, back.data()), size);
        EXPECT_EQ(back[0], 0xCC);
        EXPECT_EQ(back[1], 0xBB);
        EXPECT_EQ(back[2], 0xAA);
        EXPECT_EQ(back[static_cast<size_t>(c.stride) + 2 * step], 0x33);
        EXPECT_EQ(GetBitmapBits(bitmap, 4, back.data()), 4); // cut at the count
    }
    EXPECT_EQ(GetBitmapBits(nullptr, 4, nullptr), 0);
}

} // namespace

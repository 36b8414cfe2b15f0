/*
 * Tests CImage loading, saving and drawing, and the JPEG header parser, against files the tests
 * write themselves and a CMYK sample in the shared data folder. The helpers build inputs. MakeGif
 * assembles a palette GIF byte by byte with a predictable pixel pattern. SavePicture writes a
 * picture with two coloured blocks through CImage::Save in the format its file name implies. Near
 * compares colours per channel for lossy formats. Load is checked for depth, colour table and
 * pixel values per format, and for failing cleanly to an empty image. Further tests cover
 * non-ASCII file names, alpha-blended stretching, DC reference counting, and GetJpegInfo on files
 * and raw bytes.
 */
#include "platform/gui/GuiTestSupport.h"

#include "platform/gui/painting/CImage.h"
#include "platform/gui/painting/JpegInfo.h"

#include "platform/core/File.h"

#include <filesystem>
#include <fstream>

namespace {

// Two parent_path calls step from this file's folder up one level, so the data folder is a sibling
// of the painting folder.
const std::string kDataDir = (std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string();

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Appends v as two little-endian bytes, low byte first, as GIF stores sizes; 300 becomes 0x2C then
// 0x01.
void Put16(std::string& s, int v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// A GIF with a 256-entry palette (entry i is (i, 255 - i, 0)) whose pixel at x, y
// has index (x + y * width) % 256. Codes are written uncompressed: 9 bits each with
// a clear code often enough that the code width never grows.
std::string MakeGif(int width, int height, int transparentIndex = -1)
{
    std::string s = "GIF89a";
    Put16(s, width);
    Put16(s, height);
    s += static_cast<char>(0xF7);
    s += '\0';
    s += '\0';
    for (int i = 0; i < 256; ++i) {
        s += static_cast<char>(i);
        s += static_cast<char>(255 - i);
        s += '\0';
    }
    // Only when a transparent index is requested is an extra block written, carrying that index
    // ahead of the image header.
    if (transparentIndex >= 0) {
        s += "\x21\xF9\x04\x01";
        Put16(s, 0);
        s += static_cast<char>(transparentIndex);
        s += '\0';
    }
    // Image header for the full canvas at (0, 0), followed by a minimum code size of 8. That makes
    // 256 the clear code and 257 the end code used below.
    s += static_cast<char>(0x2C);
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, width);
    Put16(s, height);
    s += '\0';
    s += static_cast<char>(8);
    std::string data;
    unsigned acc = 0;
    int bits = 0;
    // Packs each 9-bit code above the bits already pending in acc, least significant first, and
    // flushes whole bytes. For example, the opening clear code 256 writes one zero byte and leaves
    // bits = 1 and acc = 1 pending.
    auto code = [&](int c) {
        acc |= static_cast<unsigned>(c) << bits;
        for (bits += 9; bits >= 8; bits -= 8, acc >>= 8)
            data += static_cast<char>(acc & 0xFF);
    };
    code(256);
    for (int i = 0, run = 0; i < width * height; ++i, ++run) {
        // The decoder's table starts at 258 entries and gains about one per code. Clearing after
        // 250 codes keeps it under 512, the point at which codes would need 10 bits.
        if (run == 250) {
            code(256);
            run = 0;
        }
        code(i % 256);
    }
    code(257);
    // Flushes the last partial byte left after the end code.
    if (bits > 0)
        data += static_cast<char>(acc & 0xFF);
    // Data goes out in sub-blocks of at most 255 bytes, each preceded by its length. A zero-length
    // block and the ';' trailer then close the file.
    for (size_t p = 0; p < data.size(); p += 255) {
        size_t len = std::min<size_t>(255, data.size() - p);
        s += static_cast<char>(len);
        s += data.substr(p, len);
    }
    s += '\0';
    s += ';';
    return s;
}

// Writes an 8x6 picture: a red block top left, a blue one bottom right, white
// elsewhere (blocks, so JPEG's colour subsampling keeps their colours).
std::string SavePicture(const guitest::TempFolder& dir, const char* name, int bpp, DWORD flags = 0)
{
    CImage image;
    // EXPECT is used rather than ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value. The path is returned even when saving fails, so the caller's Load reports
    // the failure.
    EXPECT_TRUE(image.Create(8, 6, bpp, flags));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            image.SetPixel(x, y, x < 4 && y < 3 ? RGB(255, 0, 0) : x >= 4 && y >= 3 ? RGB(0, 0, 255) : RGB(255, 255, 255));
    std::string path = dir.File(name);
    EXPECT_EQ(image.Save(path.c_str()), S_OK) << name;
    return path;
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // Each channel may differ by up to tolerance; a tolerance of 0 demands an exact match.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(CImageLoad, DepthFollowsTheFile)
{
    guitest::TempFolder dir;
    const struct {
        std::string path;
        int bpp;
        bool exactColours;
    } cases[] = {
        {SavePicture(dir, "rgb.png", 24), 24, true},
        {SavePicture(dir, "alpha.png", 32, CImage::createAlphaChannel), 32, true},
        {SavePicture(dir, "rgb.bmp", 24), 24, true},
        {SavePicture(dir, "rgb.jpg", 24), 24, false},
    };
    for (const auto& c : cases) {
        CImage image;
        ASSERT_EQ(image.Load(c.path.c_str()), S_OK) << c.path;
        EXPECT_FALSE(image.IsNull());
        EXPECT_EQ(image.GetWidth(), 8);
        EXPECT_EQ(image.GetHeight(), 6);
        EXPECT_EQ(image.GetBPP(), c.bpp) << c.path;
        EXPECT_EQ(image.GetMaxColorTableEntries(), 0);
        // JPEG is lossy, so its colours may drift by up to 40 per channel.
        int tolerance = c.exactColours ? 0 : 40;
        EXPECT_TRUE(Near(image.GetPixel(0, 0), RGB(255, 0, 0), tolerance)) << c.path;
        EXPECT_TRUE(Near(image.GetPixel(7, 5), RGB(0, 0, 255), tolerance)) << c.path;
        EXPECT_TRUE(Near(image.GetPixel(7, 0), RGB(255, 255, 255), tolerance)) << c.path;
        // Column 8 is one past the last column of the 8-pixel-wide image, so it must be rejected.
        EXPECT_EQ(image.GetPixel(8, 0), CLR_INVALID);
        // Each row needs at least width × bytes per pixel, for example 8 × 24 / 8 = 24 bytes for
        // the 24-bit files. Row padding may make the pitch larger.
        EXPECT_GE(image.GetPitch(), 8 * c.bpp / 8);
    }
}

TEST(CImageLoad, PaletteGifKeepsItsColourTable)
{
    guitest::TempFolder dir;
    // Both runs write the same file name, the second with palette index 5 marked transparent. The
    // loaded table and indices must match in both runs.
    for (int transparent : {-1, 5}) {
        std::string path = dir.File("palette.gif");
        WriteFile(path, MakeGif(20, 15, transparent));
        CImage image;
        ASSERT_EQ(image.Load(path.c_str()), S_OK);
        EXPECT_EQ(image.GetBPP(), 8);
        EXPECT_EQ(image.GetWidth(), 20);
        ASSERT_EQ(image.GetMaxColorTableEntries(), 256);
        RGBQUAD table[3];
        // Reads entries 9 to 11. Entry 9 is (9, 246, 0), and entry 11 has red 11 with its reserved
        // byte left at 0.
        image.GetColorTable(9, 3, table);
        EXPECT_EQ(table[0].rgbRed, 9);
        EXPECT_EQ(table[0].rgbGreen, 246);
        EXPECT_EQ(table[2].rgbRed, 11);
        EXPECT_EQ(table[2].rgbReserved, 0);
        // The pixel index is (x + y × width) % 256, so (3, 2) in a 20-wide image is 43, whose
        // palette colour is (43, 212, 0).
        EXPECT_EQ(image.GetPixelIndex(3, 2), 43);
        EXPECT_EQ(image.GetPixelIndex(5, 0), 5);
        EXPECT_EQ(image.GetPixel(3, 2), RGB(43, 212, 0));
    }
}

TEST(CImageLoad, GreyJpegIsAnEightBitImageWithAGreyTable)
{
    guitest::TempFolder dir;
    CImage grey;
    ASSERT_TRUE(grey.Create(8, 8, 8));
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            grey.SetPixelIndexed(x, y, x * 32);
    std::string path = dir.File("grey.jpg");
    ASSERT_EQ(grey.Save(path.c_str()), S_OK);
    CImage image;
    ASSERT_EQ(image.Load(path.c_str()), S_OK);
    EXPECT_EQ(image.GetBPP(), 8);
    EXPECT_EQ(image.GetMaxColorTableEntries(), 256);
    RGBQUAD q[1];
    image.GetColorTable(200, 1, q);
    EXPECT_EQ(q[0].rgbRed, 200);
    EXPECT_EQ(q[0].rgbBlue, 200);
    // Lossy compression may shift column 7's level of 224 by up to 12.
    EXPECT_NEAR(image.GetPixelIndex(7, 3), 224, 12);

    int components = 0;
    // Only the component count is requested, with null width and height pointers. One component
    // means the saved JPEG is greyscale.
    EXPECT_TRUE(Platform::GetJpegInfo(path.c_str(), nullptr, nullptr, &components));
    EXPECT_EQ(components, 1);
}

TEST(CImageLoad, CmykJpegLoadsAsColour)
{
    CImage image;
    std::string path = kDataDir + "/cmyk.jpg";
    ASSERT_EQ(image.Load(path.c_str()), S_OK);
    EXPECT_EQ(image.GetWidth(), 8);
    // The four-component sample must decode to 24-bit colour.
    EXPECT_EQ(image.GetBPP(), 24);
}

TEST(CImageLoad, MissingBadAndEmptyFilesFail)
{
    guitest::TempFolder dir;
    WriteFile(dir.File("text.png"), "this is not a picture");
    WriteFile(dir.File("empty.jpg"), "");
    // The first 20 bytes keep the signature, sizes and the start of the palette, but no pixel
    // data.
    std::string truncated = MakeGif(20, 15).substr(0, 20);
    WriteFile(dir.File("cut.gif"), truncated);
    for (const std::string& path :
         {dir.File("missing.png"), dir.File("text.png"), dir.File("empty.jpg"), dir.File("cut.gif"), dir.File("")}) {
        CImage image;
        EXPECT_EQ(image.Load(path.c_str()), E_FAIL) << path;
        EXPECT_TRUE(image.IsNull());
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetBPP(), 0);
        EXPECT_EQ(image.GetPixel(0, 0), CLR_INVALID);
        EXPECT_EQ(image.GetDC(), nullptr);
    }
    CImage image;
    EXPECT_EQ(image.Load(nullptr), E_FAIL);
    // Saving an image that was never created fails too.
    EXPECT_EQ(image.Save(dir.File("x.png").c_str()), E_FAIL);
}

// A picture saved and loaded again under names that a QString cannot hold (bytes
// that are no UTF-8) or that 1252 lacks lands in and comes from exactly that file.
TEST(CImageLoad, NamesOutsideUtf8AndOutside1252AreThoseVeryFiles)
{
    guitest::TempFolder dir;
    for (const std::string name : {"bild-\xff\xfe.png", "bild-\xe6\x9d\x8e.png", "bild-\xc5\x82.bmp"}) {
        SCOPED_TRACE(name);
        const std::string native = dir.File(name);
        // The native byte path is converted to the CString form that CImage takes. Saving and
        // loading through it must reach that same file on disk.
        const CString path = Platform::FromNativePath(native);
        CImage image;
        ASSERT_TRUE(image.Create(4, 3, 24));
        image.SetPixel(1, 2, RGB(0, 0, 255));
        ASSERT_EQ(image.Save(path), S_OK);
        EXPECT_TRUE(std::filesystem::exists(native));
        CImage back;
        ASSERT_EQ(back.Load(path), S_OK);
        EXPECT_EQ(back.GetWidth(), 4);
        EXPECT_EQ(back.GetPixel(1, 2), RGB(0, 0, 255));
    }
    // Exactly three directory entries show that each name produced its own file and that no save
    // landed under a different name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 3);
}

TEST(CImageDraw, DrawStretchesAndBlendsAlpha)
{
    CImage src;
    ASSERT_TRUE(src.Create(2, 2, 32, CImage::createAlphaChannel));
    {
        // Opaque red on the left column; the right column stays transparent.
        CImageDC dc(src);
        CDC::FromHandle(dc)->FillSolidRect(0, 0, 1, 2, RGB(255, 0, 0));
    }
    CImage target;
    ASSERT_TRUE(target.Create(8, 8, 24));
    {
        CImageDC dc(target);
        CDC* pdc = CDC::FromHandle(dc);
        pdc->FillSolidRect(0, 0, 8, 8, RGB(0, 0, 255));
        // Stretching 2 columns to 8 makes each source column 4 pixels wide. Columns 0 to 3 come
        // from the red column; columns 4 to 7 come from the transparent one, where the blue
        // background shows through.
        EXPECT_TRUE(src.Draw(dc, CRect(0, 0, 8, 8)));
    }
    EXPECT_EQ(target.GetPixel(1, 4), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(6, 4), RGB(0, 0, 255));

    CImage copy;
    ASSERT_TRUE(copy.Create(4, 4, 24));
    {
        CImageDC dc(copy);
        // Copies the top-left 4 by 4 of target, which lies inside the red half.
        EXPECT_TRUE(target.BitBlt(dc, 0, 0));
    }
    EXPECT_EQ(copy.GetPixel(0, 0), RGB(255, 0, 0));
}

TEST(CImageDraw, PaintingAPaletteImageMakesItDirectColour)
{
    CImage image;
    ASSERT_TRUE(image.Create(4, 4, 8));
    EXPECT_EQ(image.GetBPP(), 8);
    HDC h = image.GetDC();
    ASSERT_NE(h, nullptr);
    // A second GetDC returns the same handle and raises a count, so two ReleaseDC calls are needed
    // before the DC is let go.
    EXPECT_EQ(image.GetDC(), h); // counted
    CDC::FromHandle(h)->SetPixel(1, 1, RGB(10, 200, 30));
    image.ReleaseDC();
    image.ReleaseDC();
    // After the last release, the painted 8-bit image reads back as 24-bit and keeps the arbitrary
    // colour exactly. The old handle no longer maps to a CDC.
    EXPECT_EQ(image.GetBPP(), 24);
    EXPECT_EQ(image.GetPixel(1, 1), RGB(10, 200, 30));
    EXPECT_EQ(CDC::FromHandle(h), nullptr);
}

TEST(JpegInfo, ComponentsFromTheFrameHeader)
{
    guitest::TempFolder dir;
    std::string rgb = SavePicture(dir, "rgb.jpg", 24);
    // The saved JPEG has three components with the adobe flag clear; the data-folder sample has
    // four with the flag set.
    const struct {
        std::string path;
        int components;
        bool adobe;
    } cases[] = {
        {rgb, 3, false},
        {kDataDir + "/cmyk.jpg", 4, true},
    };
    for (const auto& c : cases) {
        Platform::JpegInfo info;
        ASSERT_TRUE(Platform::GetJpegInfo(c.path.c_str(), &info)) << c.path;
        EXPECT_EQ(info.components, c.components);
        EXPECT_EQ(info.adobe, c.adobe);
        EXPECT_EQ(info.bitsPerComponent, 8);
        EXPECT_FALSE(info.progressive);
        int width = 0, height = 0;
        // This overload fills only the size pointers, and both files must report the 8 by 6
        // picture.
        ASSERT_TRUE(Platform::GetJpegInfo(c.path.c_str(), &width, &height, nullptr));
        EXPECT_EQ(width, 8);
        EXPECT_EQ(height, 6);
    }
}

TEST(JpegInfo, RecognisesJpegByContentOnly)
{
    guitest::TempFolder dir;
    // A JPEG under another name is still one; a PNG named .jpg is not.
    std::string jpeg = SavePicture(dir, "picture.jpg", 24);
    // Renaming keeps the bytes, so detection must rest on content, not on the extension.
    std::filesystem::rename(jpeg, dir.File("picture.dat"));
    EXPECT_TRUE(Platform::GetJpegInfo(dir.File("picture.dat").c_str(), nullptr, nullptr, nullptr));
    std::string png = SavePicture(dir, "picture.png", 24);
    std::filesystem::rename(png, dir.File("fake.jpg"));
    EXPECT_FALSE(Platform::GetJpegInfo(dir.File("fake.jpg").c_str(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(Platform::GetJpegInfo(dir.File("missing.jpg").c_str(), nullptr, nullptr, nullptr));

    // Raw byte inputs. The short, empty and overrunning cases are rejected, and only the row
    // marked true must parse, reporting 3 by 2 with one component.
    const struct {
        std::string bytes;
        bool ok;
    } cases[] = {
        {"", false},
        {"\xFF\xD8", false},
        {"\xFF\xD8\xFF\xD9", false},                                             // ends before a frame
        {std::string("\xFF\xD8\xFF\xE0\x00\x10", 6), false},                     // segment runs past the end
        {std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x02\x00\x03\x01\x01\x11\x00", 15), true},
        {std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x02\x00\x03\x03\x01\x11\x00", 15), false}, // 3 components, 1 listed
    };
    for (const auto& c : cases) {
        Platform::JpegInfo info;
        EXPECT_EQ(Platform::GetJpegInfo(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), &info), c.ok)
            << c.bytes.size();
        if (c.ok) {
            EXPECT_EQ(info.width, 3);
            EXPECT_EQ(info.height, 2);
            EXPECT_EQ(info.components, 1);
        }
    }
}

} // namespace

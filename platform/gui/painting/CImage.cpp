/*
 * Loads picture files into bitmap objects kept in the shared object table (NewBitmap, ToHandle,
 * Lookup), reshaping each decoded image to the storage a device-independent bitmap of 1, 8, 24 or
 * 32 bits would have; it also saves them, creates blank ones, reads and writes pixels and colour
 * tables, and draws them onto device contexts. A CImage holds a bitmap handle and at most one
 * memory DC, and every accessor looks the handle up again, so a deleted handle reads as empty:
 * zero, null, -1 or CLR_INVALID. GetDC and ReleaseDC count nested uses of that one DC, FlattenOnto
 * refuses while it exists, and Destroy deletes it before the bitmap.
 */
#include "platform/gui/painting/CImage.h"

#include "platform/core/File.h"
#include "platform/gui/painting/DcData_p.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Platform::Gdi;

// Reads a CImage's bitmap handle for Platform::GetImage below.
struct CImageAccess {
    static HBITMAP Handle(const CImage& image) { return image.m_hBitmap; }
};

namespace {

// Evenly spaced greys: entry i is i*255/(count-1), so a count of 2 gives black and white and a
// count of 256 gives each entry the grey of its own index; a count of 1 gives one black entry and
// 0 an empty table.
QList<QRgb> GreyTable(int count)
{
    QList<QRgb> table;
    for (int i = 0; i < count; ++i) {
        int v = count > 1 ? i * 255 / (count - 1) : 0;
        table.push_back(qRgb(v, v, v));
    }
    return table;
}

// Because index v maps to grey v, the grey bytes are copied unchanged and every pixel keeps its
// shade; Grayscale16 input is first narrowed to 8 bits by Qt's conversion, and a null image comes
// back when allocation fails.
QImage GreyToIndexed(const QImage& grey)
{
    QImage g = grey.format() == QImage::Format_Grayscale8 ? grey : grey.convertToFormat(QImage::Format_Grayscale8);
    QImage out(g.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(GreyTable(256));
    // Only width bytes go per row, since the two images' row padding need not match.
    for (int y = 0; y < g.height(); ++y)
        std::memcpy(out.scanLine(y), g.constScanLine(y), static_cast<size_t>(g.width()));
    return out;
}

// A file may use palette indexes its colour table lacks (Qt's readers keep
// them); such pixels are black on every device, as in the PDF writer's palette.
// A table longer than the depth allows (4 entries for 1 bit) is cut, as a
// bitmap of that depth can hold no more.
QImage CoverAllIndexes(QImage img)
{
    // Read from the scan lines: a call per pixel is slow on a big picture.
    int highest = -1;
    const int width = img.width();
    // Scanning stops once index 255 is seen, as no 8-bit index can go higher.
    for (int y = 0; y < img.height() && highest < 255; ++y) {
        const uchar* line = img.constScanLine(y);
        if (img.depth() == 8) {
            for (int x = 0; x < width; ++x)
                highest = std::max<int>(highest, line[x]);
        } else {
            // Format_Mono: the first pixel in the top bit; bits past the width are padding.
            for (int x = 0; x < width && highest < 1; ++x)
                highest = std::max(highest, (line[x >> 3] >> (7 - (x & 7))) & 1);
        }
    }
    // Example: an 8-bit image with a 16-entry table whose pixels reach index 20 gets five black
    // entries, 16 to 20; a 1-bit image with a 4-entry table is cut to 2.
    QList<QRgb> table = img.colorTable();
    const qsizetype most = qsizetype(1) << img.depth();
    // The image is returned untouched when its table already covers every used index and fits the
    // depth.
    if (highest < table.size() && table.size() <= most)
        return img;
    while (table.size() <= highest)
        table.push_back(qRgb(0, 0, 0));
    table.resize(std::min(table.size(), most));
    img.setColorTable(table);
    return img;
}

// The storage and depth of a decoded image, as a device-independent bitmap would hold it.
QImage Normalise(const QImage& img, int* bpp)
{
    // Mono, palette and grey images become 1- or 8-bit palette images; anything else becomes
    // 32-bit ARGB32 if it has alpha, else 24-bit BGR888, whose bytes run blue, green, red as a
    // bitmap row does.
    switch (img.format()) {
    case QImage::Format_Mono:
        *bpp = 1;
        return CoverAllIndexes(img);
    case QImage::Format_MonoLSB:
        *bpp = 1;
        // CoverAllIndexes reads the first pixel of a byte from the top bit, so
        // least-significant-bit-first images are converted first.
        return CoverAllIndexes(img.convertToFormat(QImage::Format_Mono));
    case QImage::Format_Indexed8:
        *bpp = 8;
        return CoverAllIndexes(img);
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        *bpp = 8;
        return GreyToIndexed(img);
    default:
        if (img.hasAlphaChannel()) {
            *bpp = 32;
            return img.convertToFormat(QImage::Format_ARGB32);
        }
        *bpp = 24;
        return img.convertToFormat(QImage::Format_BGR888);
    }
}

// Opens a file by its native name, byte for byte: a name that is not UTF-8
// cannot pass through a QString.
bool OpenNative(QFile& file, LPCTSTR fileName, QIODevice::OpenMode mode)
{
    // Writing creates or truncates the file with mode 0666 before the umask; O_CLOEXEC keeps the
    // descriptor out of programs started with exec.
    const int flags = mode & QIODevice::WriteOnly ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    const int fd = ::open(Platform::ToNativePath(fileName).c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile closes the descriptor itself; only when it refuses the
    // descriptor is it closed here.
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

// The colour table of a GIF's first image and its transparent index (-1 for none).
bool ReadGifPalette(const QByteArray& data, QList<QRgb>* table, int* transparent)
{
    auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    auto readTable = [&](qsizetype pos, int count) {
        table->clear();
        for (int i = 0; i < count; ++i)
            table->push_back(qRgb(byte(pos + 3 * i), byte(pos + 3 * i + 1), byte(pos + 3 * i + 2)));
    };
    // The 6-byte signature and 7-byte logical screen descriptor fill the first 13 bytes; byte 10
    // holds the global table flag and size.
    if (data.size() < 13 || !data.startsWith("GIF"))
        return false;
    *transparent = -1;
    qsizetype pos = 13;
    unsigned char packed = byte(10);
    if (packed & 0x80) {
        // A table of 2 << n entries of 3 bytes each: n = 7 gives 256 entries, 768 bytes.
        int count = 2 << (packed & 7);
        if (pos + 3 * count > data.size())
            return false;
        readTable(pos, count);
        pos += 3 * count;
    }
    while (pos < data.size()) {
        unsigned char tag = byte(pos);
        // 0x21 starts an extension; a graphic control extension (0xF9) whose size byte is at least
        // 4 and whose flag bit 0 is set names the transparent index in its fourth data byte.
        if (tag == 0x21) {
            if (pos + 2 > data.size())
                return false;
            unsigned char label = byte(pos + 1);
            qsizetype block = pos + 2;
            if (label == 0xF9 && block + 5 <= data.size() && byte(block) >= 4 && (byte(block + 1) & 1))
                *transparent = byte(block + 4);
            // Skip the sub-blocks.
            while (block < data.size() && byte(block) != 0)
                block += 1 + byte(block);
            // Steps past the zero terminator; if the data ran out first, pos passes the end and
            // the loop ends with false.
            pos = block + 1;
        } else if (tag == 0x2C) {
            if (pos + 10 > data.size())
                return false;
            unsigned char local = byte(pos + 9);
            if (local & 0x80) {
                int count = 2 << (local & 7);
                if (pos + 10 + 3 * count > data.size())
                    return false;
                readTable(pos + 10, count);
            }
            return !table->isEmpty();
        } else {
            // The trailer or any other byte before an image means no palette to use.
            return false;
        }
    }
    return false;
}

// Qt decodes GIFs to direct colour; the file's palette turns them back into the
// 8-bit image they are. Stays direct colour when a pixel is not in the palette.
QImage GifToIndexed(const QImage& decoded, const QByteArray& file)
{
    QList<QRgb> table;
    int transparent = -1;
    if (!ReadGifPalette(file, &table, &transparent) || table.size() > 256)
        return QImage();
    // Filled from the last entry to the first so that, for a colour listed twice, the lowest index
    // wins; the transparent index is left out so an opaque pixel of the same colour maps to
    // another entry.
    QHash<QRgb, int> index;
    for (qsizetype i = table.size() - 1; i >= 0; --i)
        if (static_cast<int>(i) != transparent)
            index.insert(table[i] | 0xFF000000u, static_cast<int>(i));
    // Keys and lookups force alpha to 0xFF, so only the colour is compared.
    QImage src = decoded.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return QImage();
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            // Fully transparent pixels take the transparent index whatever colour Qt decoded for
            // them.
            if (qAlpha(in[x]) == 0 && transparent >= 0) {
                line[x] = static_cast<uchar>(transparent);
                continue;
            }
            auto it = index.constFind(in[x] | 0xFF000000u);
            if (it == index.constEnd())
                return QImage();
            line[x] = static_cast<uchar>(it.value());
        }
    }
    // Clearing the alpha of the transparent entry lets FlattenOnto and alpha-aware readers see it
    // as see-through.
    if (transparent >= 0 && transparent < table.size())
        table[transparent] &= 0x00FFFFFFu;
    out.setColorTable(table);
    return out;
}

} // namespace

namespace Platform {

// The pointer is into the object table and stays valid only while the handle exists.
const QImage* GetImage(const CImage& image)
{
    ObjectData* d = Lookup(CImageAccess::Handle(image), Kind::Bitmap);
    return d != nullptr ? &d->image : nullptr;
}

} // namespace Platform

namespace {

ObjectData* Data(HBITMAP h) { return Lookup(h, Kind::Bitmap); }

} // namespace

CImage::CImage() = default;

CImage::~CImage() { Destroy(); }

HRESULT CImage::Load(LPCTSTR fileName)
{
    // Destroying first leaves the image null after any failed load.
    Destroy();
    if (fileName == nullptr || *fileName == '\0')
        return E_FAIL;
    Platform::EnsureGuiApplication();
    QFile file;
    // Pictures of the program are small; a huge file is not one of them.
    if (!OpenNative(file, fileName, QIODevice::ReadOnly) || file.size() > (256LL << 20))
        return E_FAIL;
    // The whole file is held in memory because the GIF palette is read from its raw bytes after
    // decoding.
    QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is taken from the bytes, so a misnamed extension still loads.
    reader.setDecideFormatFromContent(true);
    // Pictures are shown as stored, as the system's loader does.
    reader.setAutoTransform(false);
    // The reader forgets the format once it has read.
    QByteArray format = reader.format();
    QImage img;
    if (!reader.read(&img) || img.isNull())
        return E_FAIL;
    // A GIF whose pixels all appear in its palette becomes an 8-bit image; otherwise it keeps Qt's
    // direct colour.
    if (format == "gif") {
        QImage indexed = GifToIndexed(img, bytes);
        if (!indexed.isNull())
            img = indexed;
    }
    int bpp = 0;
    QImage stored = Normalise(img, &bpp);
    if (stored.isNull())
        return E_FAIL;
    // The image now owns the new handle; Destroy releases it.
    m_hBitmap = static_cast<HBITMAP>(ToHandle(NewBitmap(std::move(stored), bpp)));
    return S_OK;
}

HRESULT CImage::Save(LPCTSTR fileName) const
{
    ObjectData* d = Data(m_hBitmap);
    if (d == nullptr || fileName == nullptr || *fileName == '\0')
        return E_FAIL;
    // The extension is matched case-insensitively, and anything but .jpg, .jpeg or .bmp is written
    // as PNG: "Shot.JPEG" gives jpeg, "a.gif" gives png.
    QString name = QString::fromLatin1(fileName).toLower();
    QByteArray format = "png";
    if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")))
        format = "jpeg";
    else if (name.endsWith(QLatin1String(".bmp")))
        format = "bmp";
    QFile file;
    if (!OpenNative(file, fileName, QIODevice::WriteOnly))
        return E_FAIL;
    QImageWriter writer(&file, format);
    QImage out = d->image;
    if (format == "jpeg")
        writer.setQuality(90);
    // Colour palette images are expanded to RGB32 before JPEG writing; grey palettes are passed as
    // they are.
    if (format == "jpeg" && out.format() == QImage::Format_Indexed8 && !out.isGrayscale())
        out = out.convertToFormat(QImage::Format_RGB32);
    return writer.write(out) ? S_OK : E_FAIL;
}

BOOL CImage::Create(int width, int height, int bpp, DWORD flags)
{
    Destroy();
    // A negative height is taken by its size.
    height = std::abs(height);
    // At most 2^27 pixels: 16384 by 8192 passes, 16384 by 8193 fails.
    if (width <= 0 || height == 0 || static_cast<long long>(width) * height > (1LL << 27))
        return FALSE;
    Platform::EnsureGuiApplication();
    QImage img;
    switch (bpp) {
    case 1:
        img = QImage(width, height, QImage::Format_Mono);
        img.setColorTable(GreyTable(2));
        break;
    case 8:
        img = QImage(width, height, QImage::Format_Indexed8);
        img.setColorTable(GreyTable(256));
        break;
    case 24: img = QImage(width, height, QImage::Format_BGR888); break;
    case 32:
        img = QImage(width, height, (flags & createAlphaChannel) ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    default: return FALSE;
    }
    if (img.isNull())
        return FALSE;
    // Filling RGB32 with qRgb gives an opaque top byte; the other formats are zero-filled, which
    // is black, or transparent black for ARGB32, or index 0 of a grey ramp.
    if (img.format() == QImage::Format_RGB32)
        img.fill(qRgb(0, 0, 0));
    else
        img.fill(0);
    m_hBitmap = static_cast<HBITMAP>(ToHandle(NewBitmap(std::move(img), bpp)));
    return TRUE;
}

void CImage::Destroy()
{
    // The DC goes before the bitmap and its nesting count resets, so any handle from an earlier
    // GetDC stops being valid.
    if (m_hDC != nullptr) {
        Platform::DeleteDC(m_hDC);
        m_hDC = nullptr;
        m_dcRefs = 0;
    }
    if (m_hBitmap != nullptr) {
        DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
}

// A handle deleted elsewhere also reads as null.
bool CImage::IsNull() const { return Data(m_hBitmap) == nullptr; }

namespace {

// Rounded blend of c over bg: c = 255, a = 128, bg = 0 gives (32640 + 127) / 255 = 128.
int Over(int c, int a, int bg) { return (c * a + bg * (255 - a) + 127) / 255; }

QRgb Over(QRgb c, COLORREF bg)
{
    const int a = qAlpha(c);
    return qRgb(Over(qRed(c), a, GetRValue(bg)), Over(qGreen(c), a, GetGValue(bg)), Over(qBlue(c), a, GetBValue(bg)));
}

} // namespace

BOOL CImage::FlattenOnto(COLORREF background)
{
    ObjectData* d = Data(m_hBitmap);
    if (d == nullptr)
        return FALSE;
    if (m_hDC != nullptr)
        return FALSE; // a DC paints into the pixels right now
    // Palette images blend each table entry instead of each pixel; an entry with alpha 0, such as
    // a GIF's transparent one, becomes the background, and every entry comes out opaque.
    if (d->bpp <= 8) {
        QList<QRgb> table = d->image.colorTable();
        for (QRgb& entry : table)
            entry = Over(entry, background);
        d->image.setColorTable(table);
        return TRUE;
    }
    // A direct-colour image without alpha has nothing to blend.
    if (!d->image.hasAlphaChannel())
        return TRUE;
    const QImage src = d->image.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_BGR888);
    if (out.isNull())
        return FALSE;
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = Over(in[x], background);
            // Blue, green, red, as a 24-bit device-independent bitmap row.
            line[3 * x] = static_cast<uchar>(qBlue(c));
            line[3 * x + 1] = static_cast<uchar>(qGreen(c));
            line[3 * x + 2] = static_cast<uchar>(qRed(c));
        }
    }
    // The result replaces the pixels and the image becomes 24-bit, so HasAlphaChannel is false
    // from then on.
    d->image = std::move(out);
    d->bpp = 24;
    return TRUE;
}

int CImage::GetWidth() const
{
    ObjectData* d = Data(m_hBitmap);
    return d != nullptr ? d->image.width() : 0;
}

int CImage::GetHeight() const
{
    ObjectData* d = Data(m_hBitmap);
    return d != nullptr ? d->image.height() : 0;
}

int CImage::GetBPP() const
{
    ObjectData* d = Data(m_hBitmap);
    return d != nullptr ? d->bpp : 0;
}

bool CImage::HasAlphaChannel() const
{
    ObjectData* d = Data(m_hBitmap);
    return d != nullptr && d->bpp == 32 && d->image.hasAlphaChannel();
}

// Qt pads each row to a multiple of 4 bytes, so the pitch can exceed width times bytes per pixel.
int CImage::GetPitch() const
{
    ObjectData* d = Data(m_hBitmap);
    return d != nullptr ? static_cast<int>(d->image.bytesPerLine()) : 0;
}

void* CImage::GetBits()
{
    ObjectData* d = Data(m_hBitmap);
    return d != nullptr ? d->image.bits() : nullptr;
}

const void* CImage::GetBits() const
{
    ObjectData* d = Data(m_hBitmap);
    return d != nullptr ? d->image.constBits() : nullptr;
}

void* CImage::GetPixelAddress(int x, int y)
{
    ObjectData* d = Data(m_hBitmap);
    if (d == nullptr || !d->image.rect().contains(x, y))
        return nullptr;
    // The byte offset is x*bpp/8: x = 5 at 24 bits is byte 15; at 1 bit, x = 13 lands in byte 1,
    // which also holds seven other pixels.
    return d->image.scanLine(y) + static_cast<size_t>(x) * static_cast<size_t>(d->bpp) / 8;
}

int CImage::GetMaxColorTableEntries() const
{
    ObjectData* d = Data(m_hBitmap);
    // Direct-colour images report no table entries.
    return d != nullptr && d->bpp <= 8 ? d->image.colorCount() : 0;
}

// Entries from first onward come from the image's table; a null or direct-colour image has an
// empty table here.
void CImage::GetColorTable(UINT first, UINT count, RGBQUAD* colors) const
{
    ObjectData* d = Data(m_hBitmap);
    if (colors == nullptr)
        return;
    QList<QRgb> table = d != nullptr && d->bpp <= 8 ? d->image.colorTable() : QList<QRgb>();
    for (UINT i = 0; i < count; ++i) {
        RGBQUAD q;
        UINT index = first + i;
        if (index < static_cast<UINT>(table.size())) {
            QRgb c = table[static_cast<qsizetype>(index)];
            q.rgbRed = static_cast<BYTE>(qRed(c));
            q.rgbGreen = static_cast<BYTE>(qGreen(c));
            q.rgbBlue = static_cast<BYTE>(qBlue(c));
        }
        colors[i] = q;
    }
}

void CImage::SetColorTable(UINT first, UINT count, const RGBQUAD* colors)
{
    ObjectData* d = Data(m_hBitmap);
    if (d == nullptr || colors == nullptr || d->bpp > 8)
        return;
    QList<QRgb> table = d->image.colorTable();
    // The table never grows: first = 250 and count = 10 on a 256-entry table change 6 entries,
    // each made opaque.
    for (UINT i = 0; i < count && first + i < static_cast<UINT>(table.size()); ++i)
        table[static_cast<qsizetype>(first + i)] = qRgb(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
    d->image.setColorTable(table);
}

COLORREF CImage::GetPixel(int x, int y) const
{
    ObjectData* d = Data(m_hBitmap);
    if (d == nullptr || !d->image.rect().contains(x, y))
        return CLR_INVALID;
    // Alpha is dropped; palette images give their table colour.
    QRgb c = d->image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

void CImage::SetPixel(int x, int y, COLORREF color)
{
    ObjectData* d = Data(m_hBitmap);
    if (d == nullptr || !d->image.rect().contains(x, y))
        return;
    QRgb c = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    if (d->bpp > 8) {
        d->image.setPixel(x, y, c);
        return;
    }
    // Palette images take the nearest colour of their table.
    QList<QRgb> table = d->image.colorTable();
    // Nearest by squared RGB distance; only a strictly smaller distance replaces the best, so ties
    // go to the lowest index, and an empty table gives index 0.
    int best = 0;
    long bestDistance = -1;
    for (qsizetype i = 0; i < table.size(); ++i) {
        long dr = qRed(table[i]) - qRed(c), dg = qGreen(table[i]) - qGreen(c), db = qBlue(table[i]) - qBlue(c);
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    d->image.setPixel(x, y, static_cast<uint>(best));
}

int CImage::GetPixelIndex(int x, int y) const
{
    ObjectData* d = Data(m_hBitmap);
    // -1 means a null or direct-colour image or a point outside it.
    if (d == nullptr || d->bpp > 8 || !d->image.rect().contains(x, y))
        return -1;
    return d->image.pixelIndex(x, y);
}

void CImage::SetPixelIndexed(int x, int y, int index)
{
    ObjectData* d = Data(m_hBitmap);
    // Indexes past the colour table are ignored rather than stored.
    if (d == nullptr || d->bpp > 8 || !d->image.rect().contains(x, y) || index < 0 || index >= d->image.colorCount())
        return;
    d->image.setPixel(x, y, static_cast<uint>(index));
}

// A handle deleted elsewhere converts to null.
CImage::operator HBITMAP() const { return IsNull() ? nullptr : m_hBitmap; }

HDC CImage::GetDC() const
{
    ObjectData* d = Data(m_hBitmap);
    if (d == nullptr)
        return nullptr;
    // Nested callers share the one DC; each GetDC needs its own ReleaseDC.
    if (m_hDC != nullptr) {
        ++m_dcRefs;
        return m_hDC;
    }
    HDC h = Platform::CreateMemoryDC(nullptr);
    Platform::Dc::Data* dc = Platform::Dc::Lookup(h);
    // If the bitmap cannot be selected, the new DC is deleted and nothing is kept.
    if (dc == nullptr || !Platform::Dc::SelectBitmap(dc, d)) {
        Platform::DeleteDC(h);
        return nullptr;
    }
    // Painting needs a direct-colour image.
    MakePaintable(d);
    m_hDC = h;
    m_dcRefs = 1;
    return h;
}

void CImage::ReleaseDC() const
{
    // Only the last release deletes the DC; a release with none open does nothing.
    if (m_hDC == nullptr || --m_dcRefs > 0)
        return;
    Platform::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_dcRefs = 0;
}

BOOL CImage::Draw(HDC dest, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight) const
{
    ObjectData* d = Data(m_hBitmap);
    Platform::Dc::Data* dc = Platform::Dc::Lookup(dest);
    if (d == nullptr || dc == nullptr)
        return FALSE;
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    // Only a 32-bit image with alpha blends; everything else is copied.
    Platform::Dc::BlitKind kind = HasAlphaChannel() ? Platform::Dc::BlitKind::Alpha : Platform::Dc::BlitKind::Copy;
    // Differing destination and source sizes stretch the chosen part of the image.
    Platform::Dc::DrawImage(dc, d->image, QRect(xDest, yDest, destWidth, destHeight), QRect(xSrc, ySrc, srcWidth, srcHeight),
                            kind, SRCCOPY, 0, blend);
    return TRUE;
}

BOOL CImage::Draw(HDC dest, const RECT& destRect) const
{
    // The whole image is stretched into destRect.
    return Draw(dest, destRect.left, destRect.top, destRect.right - destRect.left, destRect.bottom - destRect.top, 0, 0,
                GetWidth(), GetHeight());
}

BOOL CImage::Draw(HDC dest, int x, int y) const
{
    // Drawn at its own size with its top-left at (x, y).
    return Draw(dest, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight());
}

BOOL CImage::Draw(HDC dest, const RECT& destRect, const RECT& srcRect) const
{
    return Draw(dest, destRect.left, destRect.top, destRect.right - destRect.left, destRect.bottom - destRect.top,
                srcRect.left, srcRect.top, srcRect.right - srcRect.left, srcRect.bottom - srcRect.top);
}

BOOL CImage::BitBlt(HDC dest, int xDest, int yDest, int width, int height, int xSrc, int ySrc, DWORD rop) const
{
    ObjectData* d = Data(m_hBitmap);
    Platform::Dc::Data* dc = Platform::Dc::Lookup(dest);
    if (d == nullptr || dc == nullptr)
        return FALSE;
    // Source and destination have the same size, so nothing stretches; rop goes to DrawImage
    // unchanged.
    Platform::Dc::DrawImage(dc, d->image, QRect(xDest, yDest, width, height), QRect(xSrc, ySrc, width, height),
                            Platform::Dc::BlitKind::Copy, rop, 0, {});
    return TRUE;
}

BOOL CImage::BitBlt(HDC dest, int xDest, int yDest, DWORD rop) const
{
    return BitBlt(dest, xDest, yDest, GetWidth(), GetHeight(), 0, 0, rop);
}

BOOL CImage::BitBlt(HDC dest, const RECT& destRect, const POINT& srcPoint, DWORD rop) const
{
    return BitBlt(dest, destRect.left, destRect.top, destRect.right - destRect.left, destRect.bottom - destRect.top,
                  srcPoint.x, srcPoint.y, rop);
}

BOOL CImage::StretchBlt(HDC dest, int xDest, int yDest, int destWidth, int destHeight, DWORD rop) const
{
    ObjectData* d = Data(m_hBitmap);
    Platform::Dc::Data* dc = Platform::Dc::Lookup(dest);
    if (d == nullptr || dc == nullptr)
        return FALSE;
    // The whole image is stretched to the destination size.
    Platform::Dc::DrawImage(dc, d->image, QRect(xDest, yDest, destWidth, destHeight), d->image.rect(),
                            Platform::Dc::BlitKind::Copy, rop, 0, {});
    return TRUE;
}

BOOL CImage::StretchBlt(HDC dest, const RECT& destRect, DWORD rop) const
{
    return StretchBlt(dest, destRect.left, destRect.top, destRect.right - destRect.left, destRect.bottom - destRect.top,
                      rop);
}

BOOL CImage::TransparentBlt(HDC dest, const RECT& destRect, UINT transparentColor) const
{
    ObjectData* d = Data(m_hBitmap);
    Platform::Dc::Data* dc = Platform::Dc::Lookup(dest);
    if (d == nullptr || dc == nullptr)
        return FALSE;
    // The transparent colour goes to DrawImage with BlitKind::Transparent; the whole image is
    // stretched into destRect.
    Platform::Dc::DrawImage(dc, d->image,
                            QRect(destRect.left, destRect.top, destRect.right - destRect.left, destRect.bottom - destRect.top),
                            d->image.rect(), Platform::Dc::BlitKind::Transparent, SRCCOPY, transparentColor, {});
    return TRUE;
}

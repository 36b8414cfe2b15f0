/*
 * Keeps every GDI object as an ObjectData record in one process-wide table and implements the
 * Win32 handle functions and the pen, brush, bitmap and region wrappers on it. A handle is the
 * record's own address, and Lookup accepts it only while it is in the table, so stale or foreign
 * handles yield null. A record may name an owning wrapper; WrapperOf returns that owner or a
 * temporary wrapper the record keeps itself. DeleteObject takes a handle out of the table at once,
 * while Release frees the record when its count runs out, and stock records are never freed. Table
 * access in this file holds one recursive mutex, so helpers that already lock may still call
 * Register.
 */
#include "platform/gui/painting/CGdiObject.h"

#include "platform/gui/kernel/QtBridge_p.h"
#include "platform/gui/painting/GdiObjectData_p.h"

#include <QCoreApplication>
#include <QPainterPath>
#include <QVariant>
#include <QPolygon>

#include <cstring>
#include <mutex>
#include <unordered_set>

namespace Platform::Gdi {

namespace {

// Mutex and handle set both live in Shared(), so every user of the tables synchronises on one
// lock.
std::recursive_mutex& TableMutex() { return Shared().mutex; }

std::unordered_set<const void*>& Table() { return Shared().objects; }

// Set through SetBitmapResourceLoader; CBitmap::LoadBitmap fails while it is null.
BitmapResourceLoader g_bitmapLoader = nullptr;

} // namespace

SharedTables& Shared()
{
    // Made once per copy of this function and published as a property of the application object,
    // so a copy whose own static is still empty finds the existing tables and uses them; the
    // tables are never deleted.
    static SharedTables* tables = [] {
        // The application object must exist before the property lookup, or each copy would make
        // its own tables.
        Platform::EnsureGuiApplication();
        static const char key[] = "_receipts_gdi_tables_v1";
        QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr) {
            QVariant existing = app->property(key);
            if (existing.isValid())
                return static_cast<SharedTables*>(existing.value<void*>());
        }
        auto* created = new SharedTables();
        if (app != nullptr)
            app->setProperty(key, QVariant::fromValue<void*>(created));
        return created;
    }();
    return *tables;
}

ObjectData::~ObjectData()
{
    // The temporary wrapper is destroyed with this record; clearing its handle first stops its
    // destructor from deleting the handle of a record already going away.
    if (temp)
        temp->m_hObject = nullptr;
}

HGDIOBJ Register(std::unique_ptr<ObjectData> data)
{
    std::lock_guard lock(TableMutex());
    // The table now owns the record; Release frees it later, not a unique_ptr.
    ObjectData* d = data.release();
    Table().insert(d);
    return ToHandle(d);
}

ObjectData* Lookup(HGDIOBJ h)
{
    if (h == nullptr)
        return nullptr;
    std::lock_guard lock(TableMutex());
    auto* d = static_cast<ObjectData*>(h);
    // Only set membership is tested, so a freed or never-registered pointer is never dereferenced
    // here.
    return Table().count(d) != 0 ? d : nullptr;
}

ObjectData* Lookup(HGDIOBJ h, Kind kind)
{
    ObjectData* d = Lookup(h);
    // A live handle of another kind also gives null, so typed callers treat a mismatch like an
    // invalid handle.
    return d != nullptr && d->kind == kind ? d : nullptr;
}

void AddRef(ObjectData* d)
{
    std::lock_guard lock(TableMutex());
    ++d->refs;
}

void Release(ObjectData* d)
{
    // Declared before the lock, so it is destroyed after the lock: the record, and any temporary
    // wrapper in it, is deleted outside the mutex.
    std::unique_ptr<ObjectData> doomed;
    std::lock_guard lock(TableMutex());
    // Stock records survive any count; others are freed once it drops to zero or below.
    if (--d->refs <= 0 && !d->stock)
        doomed.reset(d);
}

// Takes the handle out of the table; the object goes when its last reference does.
bool Unregister(ObjectData* d)
{
    {
        std::lock_guard lock(TableMutex());
        // Stock records and ones already removed are refused, so deleting a handle twice returns
        // false the second time without releasing again.
        if (d->stock || Table().erase(d) == 0)
            return false;
        // Holders of a reference may still read the record, but it is marked deleted and has no
        // owner any more.
        d->deleted = true;
        d->owner = nullptr;
    }
    // Frees the record only if this brings its count to zero.
    Release(d);
    return true;
}

namespace {

// Builds the record for one stock index, or null where there is none; the three fixed fonts get
// one description, as do the three variable GUI fonts, each in its own record.
ObjectData* MakeStock(int index)
{
    auto makeBrush = [](UINT style, COLORREF c) {
        auto d = std::make_unique<ObjectData>(Kind::Brush);
        d->brush.lbStyle = style;
        d->brush.lbColor = c;
        return d;
    };
    auto makePen = [](UINT style, COLORREF c) {
        auto d = std::make_unique<ObjectData>(Kind::Pen);
        d->pen.lopnStyle = style;
        d->pen.lopnWidth.x = 1;
        d->pen.lopnColor = c;
        return d;
    };
    auto makeFont = [](const char* face, int height, int weight, BYTE pitch) {
        auto d = std::make_unique<ObjectData>(Kind::Font);
        d->font.lfHeight = height;
        d->font.lfWeight = weight;
        d->font.lfCharSet = ANSI_CHARSET;
        d->font.lfPitchAndFamily = pitch;
        std::strncpy(d->font.lfFaceName, face, LF_FACESIZE - 1);
        return d;
    };
    std::unique_ptr<ObjectData> d;
    switch (index) {
    case WHITE_BRUSH: d = makeBrush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: d = makeBrush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: d = makeBrush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: d = makeBrush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: d = makeBrush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: d = makeBrush(BS_NULL, 0); break;
    case WHITE_PEN: d = makePen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: d = makePen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: d = makePen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: d = makeFont("Courier New", -13, FW_NORMAL, FIXED_PITCH | FF_MODERN); break;
    // A positive height, which MakeFont reads as a 16 px cell rather than an em.
    case SYSTEM_FONT: d = makeFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS); break;
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: d = makeFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS); break;
    default: return nullptr;
    }
    // Marked before registering, so no Release or DeleteObject can free it.
    d->stock = true;
    return static_cast<ObjectData*>(Register(std::move(d)));
}

} // namespace

ObjectData* Stock(int index)
{
    // Indices outside 0 to DEFAULT_GUI_FONT, and gaps MakeStock does not fill, give null.
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return nullptr;
    // The lock makes one caller fill each slot; MakeStock's Register relocks the recursive mutex,
    // and a slot left null is retried on every call.
    std::lock_guard lock(TableMutex());
    static ObjectData* table[DEFAULT_GUI_FONT + 1] = {};
    if (table[index] == nullptr)
        table[index] = MakeStock(index);
    return table[index];
}

ObjectData* StockBitmap()
{
    std::lock_guard lock(TableMutex());
    // One 1x1 black 32-bit bitmap, made on first use; NewBitmap relocks the mutex held here.
    static ObjectData* bitmap = nullptr;
    if (bitmap == nullptr) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::black);
        bitmap = NewBitmap(std::move(image), 1);
        bitmap->stock = true;
    }
    return bitmap;
}

ObjectData* NewBitmap(QImage image, int bpp)
{
    auto d = std::make_unique<ObjectData>(Kind::Bitmap);
    d->image = std::move(image);
    d->bpp = bpp;
    return static_cast<ObjectData*>(Register(std::move(d)));
}

void MakePaintable(ObjectData* bitmap)
{
    QImage& img = bitmap->image;
    // Palette, mono and grey images are widened so they can be drawn on directly; bpp follows the
    // converted image, 32 when alpha was kept, else 24. Other formats stay as they are.
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        img = img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_ARGB32)
                                    : img.convertToFormat(QImage::Format_BGR888);
        bitmap->bpp = img.hasAlphaChannel() ? 32 : 24;
        break;
    default:
        break;
    }
}

CGdiObject* WrapperOf(ObjectData* d)
{
    if (d == nullptr)
        return nullptr;
    std::lock_guard lock(TableMutex());
    // An owner is returned only if its dynamic type matches the record's kind; otherwise the
    // temporary wrapper is used.
    if (d->owner != nullptr) {
        bool fits = false;
        switch (d->kind) {
        case Kind::Font: fits = dynamic_cast<CFont*>(d->owner) != nullptr; break;
        case Kind::Pen: fits = dynamic_cast<CPen*>(d->owner) != nullptr; break;
        case Kind::Brush: fits = dynamic_cast<CBrush*>(d->owner) != nullptr; break;
        case Kind::Bitmap: fits = dynamic_cast<CBitmap*>(d->owner) != nullptr; break;
        case Kind::Region: fits = dynamic_cast<CRgn*>(d->owner) != nullptr; break;
        }
        if (fits)
            return d->owner;
    }
    // Made once and reused; the record owns it, so it lives exactly as long as the record and
    // callers must not delete it.
    if (!d->temp) {
        switch (d->kind) {
        case Kind::Font: d->temp = std::make_unique<CFont>(); break;
        case Kind::Pen: d->temp = std::make_unique<CPen>(); break;
        case Kind::Brush: d->temp = std::make_unique<CBrush>(); break;
        case Kind::Bitmap: d->temp = std::make_unique<CBitmap>(); break;
        case Kind::Region: d->temp = std::make_unique<CRgn>(); break;
        }
        d->temp->m_hObject = ToHandle(d);
    }
    return d->temp.get();
}

BitmapResourceLoader& BitmapLoader() { return g_bitmapLoader; }

} // namespace Platform::Gdi

using namespace Platform::Gdi;

namespace Platform {

void SetBitmapResourceLoader(BitmapResourceLoader loader) { Gdi::BitmapLoader() = loader; }

QImage* GetBitmapImage(HBITMAP bitmap)
{
    ObjectData* d = Lookup(bitmap, Kind::Bitmap);
    return d != nullptr ? &d->image : nullptr;
}

HBITMAP CreateBitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    QImage img = image;
    // bpp reports the kept depth: 1 for mono, 8 for indexed, 24 and 32 for those layouts; any
    // other format becomes ARGB32 at 32 with alpha, else BGR888 at 24.
    int bpp = 32;
    switch (img.format()) {
    case QImage::Format_Mono: bpp = 1; break;
    // LSB-first mono is repacked to MSB-first, the layout CreateBitmap also uses for 1-bit
    // bitmaps.
    case QImage::Format_MonoLSB: img = img.convertToFormat(QImage::Format_Mono); bpp = 1; break;
    case QImage::Format_Indexed8: bpp = 8; break;
    case QImage::Format_BGR888: bpp = 24; break;
    case QImage::Format_RGB32: bpp = 32; break;
    default:
        if (img.hasAlphaChannel()) {
            img = img.convertToFormat(QImage::Format_ARGB32);
        } else {
            img = img.convertToFormat(QImage::Format_BGR888);
            bpp = 24;
        }
        break;
    }
    // The record has no owner yet; CBitmap::LoadBitmap attaches it to the calling wrapper.
    return static_cast<HBITMAP>(ToHandle(NewBitmap(std::move(img), bpp)));
}

} // namespace Platform

// Global handle functions.

HGDIOBJ GetStockObject(int index) { return ToHandle(Stock(index)); }

BOOL DeleteObject(HGDIOBJ object)
{
    ObjectData* d = Lookup(object);
    if (d == nullptr)
        return FALSE;
    // Stock handles report success but stay registered and alive.
    if (d->stock)
        return TRUE;
    return Unregister(d) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    ObjectData* d = Lookup(object);
    if (d == nullptr)
        return 0;
    switch (d->kind) {
    case Kind::Font: return OBJ_FONT;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    }
    return 0;
}

namespace {

int CopyOut(const void* src, int srcSize, int bufferSize, LPVOID buffer)
{
    // A null buffer asks for the size needed; a short buffer gets a truncated copy, e.g. 10 bytes
    // of a LOGFONT for a 10-byte buffer, returning 10.
    if (buffer == nullptr)
        return srcSize;
    if (bufferSize <= 0)
        return 0;
    int n = std::min(srcSize, bufferSize);
    std::memcpy(buffer, src, static_cast<size_t>(n));
    return n;
}

BITMAP DescribeBitmap(ObjectData* d)
{
    BITMAP bm;
    bm.bmWidth = d->image.width();
    bm.bmHeight = d->image.height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(d->bpp);
    // Row bytes rounded up to an even count: width 10 gives 2 at 1 bpp and 30 at 24 bpp.
    bm.bmWidthBytes = ((bm.bmWidth * d->bpp + 15) / 16) * 2;
    return bm;
}

} // namespace

int GetObject(HGDIOBJ object, int bufferSize, LPVOID buffer)
{
    ObjectData* d = Lookup(object);
    if (d == nullptr)
        return 0;
    switch (d->kind) {
    case Kind::Font: return CopyOut(&d->font, sizeof(LOGFONT), bufferSize, buffer);
    case Kind::Pen: return CopyOut(&d->pen, sizeof(LOGPEN), bufferSize, buffer);
    case Kind::Brush: return CopyOut(&d->brush, sizeof(LOGBRUSH), bufferSize, buffer);
    case Kind::Bitmap: {
        BITMAP bm = DescribeBitmap(d);
        return CopyOut(&bm, sizeof(BITMAP), bufferSize, buffer);
    }
    // Regions have no describable record, so GetObject returns 0 for them.
    case Kind::Region: return 0;
    }
    return 0;
}

// CGdiObject

CGdiObject::~CGdiObject()
{
    // Deletes only a handle still held; Detach first to keep the object past the wrapper. Stock
    // handles survive, since DeleteObject does not free them.
    if (m_hObject != nullptr)
        DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return WrapperOf(Lookup(h)); }

BOOL CGdiObject::Attach(HGDIOBJ h)
{
    ObjectData* d = Lookup(h);
    if (d == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = h;
    // Ownership is claimed only for unowned, non-stock records, so a second wrapper attached to
    // one handle leaves the first as owner; any kind of handle is accepted.
    if (d->owner == nullptr && !d->stock)
        d->owner = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    // Ownership is dropped only if this wrapper held it; the handle stays registered and goes to
    // the caller.
    if (ObjectData* d = Lookup(h); d != nullptr && d->owner == this)
        d->owner = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    HGDIOBJ h = m_hObject;
    if (h == nullptr)
        return FALSE;
    // Cleared before the call, so the wrapper forgets the handle even if the delete fails.
    m_hObject = nullptr;
    // May destroy this object when it is a temporary wrapper; nothing is touched after.
    return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int index)
{
    // Stock objects are never freed, so this wrapper's later DeleteObject merely clears its
    // handle.
    HGDIOBJ h = GetStockObject(index);
    if (h == nullptr)
        return FALSE;
    m_hObject = h;
    return TRUE;
}

int CGdiObject::GetObject(int bufferSize, LPVOID buffer) const { return ::GetObject(m_hObject, bufferSize, buffer); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

namespace {

BOOL Adopt(CGdiObject* wrapper, std::unique_ptr<ObjectData> d)
{
    // On refusal d goes out of scope here and the unregistered record is freed.
    if (wrapper->m_hObject != nullptr)
        return FALSE;
    d->owner = wrapper;
    // The owner is set first, so the record is never in the table without it.
    wrapper->m_hObject = Register(std::move(d));
    return TRUE;
}

} // namespace

// CPen

CPen* CPen::FromHandle(HPEN h) { return static_cast<CPen*>(WrapperOf(Lookup(h, Kind::Pen))); }

BOOL CPen::CreatePen(int penStyle, int width, COLORREF color)
{
    LOGPEN lp;
    lp.lopnStyle = static_cast<UINT>(penStyle);
    // Negative widths become 0.
    lp.lopnWidth.x = width < 0 ? 0 : width;
    lp.lopnColor = color;
    return CreatePenIndirect(&lp);
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lp)
{
    // Only the style bits are checked: styles above PS_ALTERNATE are refused, other bits pass into
    // the stored LOGPEN.
    if (lp == nullptr || (lp->lopnStyle & PS_STYLE_MASK) > PS_ALTERNATE)
        return FALSE;
    auto d = std::make_unique<ObjectData>(Kind::Pen);
    d->pen = *lp;
    return Adopt(this, std::move(d));
}

int CPen::GetLogPen(LOGPEN* lp) const
{
    ObjectData* d = Lookup(m_hObject, Kind::Pen);
    if (d == nullptr || lp == nullptr)
        return 0;
    *lp = d->pen;
    return sizeof(LOGPEN);
}

// CBrush

CBrush* CBrush::FromHandle(HBRUSH h) { return static_cast<CBrush*>(WrapperOf(Lookup(h, Kind::Brush))); }

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    LOGBRUSH lb;
    lb.lbStyle = BS_SOLID;
    lb.lbColor = color;
    return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF color)
{
    // Only the six standard hatch patterns are accepted.
    if (index < HS_HORIZONTAL || index > HS_DIAGCROSS)
        return FALSE;
    LOGBRUSH lb;
    lb.lbStyle = BS_HATCHED;
    lb.lbColor = color;
    lb.lbHatch = static_cast<UINT_PTR>(index);
    return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    // BS_PATTERN and higher styles are refused; pattern brushes come from CreatePatternBrush,
    // which stores the image beside the LOGBRUSH.
    if (lb == nullptr || lb->lbStyle > BS_HATCHED)
        return FALSE;
    auto d = std::make_unique<ObjectData>(Kind::Brush);
    d->brush = *lb;
    return Adopt(this, std::move(d));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    ObjectData* b = bitmap != nullptr ? Lookup(bitmap->m_hObject, Kind::Bitmap) : nullptr;
    if (b == nullptr || b->image.isNull())
        return FALSE;
    auto d = std::make_unique<ObjectData>(Kind::Brush);
    d->brush.lbStyle = BS_PATTERN;
    // The brush keeps its own RGB32 image, so deleting the bitmap afterwards leaves the pattern
    // intact.
    d->pattern = b->image.convertToFormat(QImage::Format_RGB32);
    return Adopt(this, std::move(d));
}

int CBrush::GetLogBrush(LOGBRUSH* lb) const
{
    ObjectData* d = Lookup(m_hObject, Kind::Brush);
    if (d == nullptr || lb == nullptr)
        return 0;
    *lb = d->brush;
    return sizeof(LOGBRUSH);
}

// CBitmap

CBitmap* CBitmap::FromHandle(HBITMAP h) { return static_cast<CBitmap*>(WrapperOf(Lookup(h, Kind::Bitmap))); }

namespace {

BOOL AdoptBitmap(CBitmap* wrapper, QImage image, int bpp)
{
    if (wrapper->m_hObject != nullptr || image.isNull())
        return FALSE;
    // Unlike Adopt, the owner is set after registering.
    ObjectData* d = NewBitmap(std::move(image), bpp);
    d->owner = wrapper;
    wrapper->m_hObject = ToHandle(d);
    return TRUE;
}

// Keeps allocations of absurd sizes from bad input away from the allocator.
bool SaneSize(int width, int height) { return width > 0 && height > 0 && static_cast<long long>(width) * height <= (1LL << 27); }

} // namespace

BOOL CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height)
{
    // A zero side gives a 1x1 bitmap instead of failing; negative sides still fail in SaneSize,
    // and the DC is ignored, so the result is always 32-bit.
    if (width == 0 || height == 0)
        width = height = 1;
    if (!SaneSize(width, height))
        return FALSE;
    Platform::EnsureGuiApplication();
    // Catches an allocation that failed despite the size check.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    image.fill(Qt::black);
    return AdoptBitmap(this, std::move(image), 32);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Single-plane only; the depth must be 1, 8, 24 or 32.
    if (planes != 1 || !SaneSize(width, height))
        return FALSE;
    QImage image;
    int bpp = static_cast<int>(bitsPerPixel);
    switch (bpp) {
    case 1:
        image = QImage(width, height, QImage::Format_Mono);
        // Bit value 0 is black, 1 white.
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        break;
    case 8:
        image = QImage(width, height, QImage::Format_Indexed8);
        {
            // 8-bit data is read as grey levels, index i being grey i.
            QList<QRgb> grey;
            for (int i = 0; i < 256; ++i)
                grey.push_back(qRgb(i, i, i));
            image.setColorTable(grey);
        }
        break;
    case 24: image = QImage(width, height, QImage::Format_BGR888); break;
    case 32: image = QImage(width, height, QImage::Format_RGB32); break;
    default: return FALSE;
    }
    if (image.isNull())
        return FALSE;
    // Zero-filled first, so without bits the bitmap is black.
    image.fill(0);
    // Only the meaningful bytes of each row are copied: width 3 at 8 bpp steps 4 source bytes per
    // row and copies 3, so bits must cover height times that stride.
    if (bits != nullptr) {
        // Device-dependent bitmap rows are padded to 16 bits.
        int srcStride = ((width * bpp + 15) / 16) * 2;
        int rowBytes = (width * bpp + 7) / 8;
        const auto* src = static_cast<const unsigned char*>(bits);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), src + static_cast<size_t>(y) * srcStride, static_cast<size_t>(rowBytes));
    }
    return AdoptBitmap(this, std::move(image), bpp);
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bm)
{
    if (bm == nullptr)
        return FALSE;
    // bmWidthBytes is ignored; the stride is recomputed from width and depth.
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    Platform::BitmapResourceLoader loader = BitmapLoader();
    QImage image;
    // The loader is asked by id with a null name and must fill the image and return true; the name
    // overload passes id 0 instead.
    if (m_hObject != nullptr || loader == nullptr || !loader(resourceId, nullptr, &image))
        return FALSE;
    HBITMAP h = Platform::CreateBitmapFromImage(image);
    // The fresh handle has no owner, so Attach makes this wrapper its owner.
    return h != nullptr && Attach(h);
}

BOOL CBitmap::LoadBitmap(LPCTSTR resourceName)
{
    Platform::BitmapResourceLoader loader = BitmapLoader();
    QImage image;
    if (m_hObject != nullptr || loader == nullptr || resourceName == nullptr || !loader(0, resourceName, &image))
        return FALSE;
    HBITMAP h = Platform::CreateBitmapFromImage(image);
    return h != nullptr && Attach(h);
}

int CBitmap::GetBitmap(BITMAP* bm) const
{
    ObjectData* d = Lookup(m_hObject, Kind::Bitmap);
    if (d == nullptr || bm == nullptr)
        return 0;
    *bm = DescribeBitmap(d);
    return sizeof(BITMAP);
}

CSize CBitmap::GetBitmapDimension() const
{
    ObjectData* d = Lookup(m_hObject, Kind::Bitmap);
    // Only stored and returned; nothing here draws with it.
    return d != nullptr ? d->dimension : CSize();
}

CSize CBitmap::SetBitmapDimension(int width, int height)
{
    ObjectData* d = Lookup(m_hObject, Kind::Bitmap);
    if (d == nullptr)
        return CSize();
    CSize old = d->dimension;
    d->dimension = CSize(width, height);
    return old;
}

// CRgn

CRgn* CRgn::FromHandle(HRGN h) { return static_cast<CRgn*>(WrapperOf(Lookup(h, Kind::Region))); }

namespace {

using Platform::HalfOpen;

BOOL AdoptRegion(CRgn* wrapper, QRegion region)
{
    auto d = std::make_unique<ObjectData>(Kind::Region);
    d->region = std::move(region);
    return Adopt(wrapper, std::move(d));
}

// Empty, one rectangle, or more, as GDI classifies regions.
int Complexity(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    return AdoptRegion(this, QRegion(HalfOpen(left, top, right, bottom)));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rc)
{
    return rc != nullptr && CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return AdoptRegion(this, QRegion(HalfOpen(left, top, right, bottom), QRegion::Ellipse));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rc)
{
    return rc != nullptr && CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    QPainterPath path;
    // GDI gives the corner ellipse's full width and height, Qt takes radii, hence the halving; the
    // curve is flattened to integer polygon points.
    path.addRoundedRect(QRectF(HalfOpen(left, top, right, bottom)), ellipseWidth / 2.0, ellipseHeight / 2.0);
    return AdoptRegion(this, QRegion(path.toFillPolygon().toPolygon()));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // Needs at least two points; WINDING selects nonzero fill, anything else even-odd.
    if (points == nullptr || count < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    return AdoptRegion(this, QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    // Does nothing when the handle is not a live region.
    if (ObjectData* d = Lookup(m_hObject, Kind::Region))
        d->region = QRegion(HalfOpen(left, top, right, bottom));
}

void CRgn::SetRectRgn(LPCRECT rc)
{
    if (rc != nullptr)
        SetRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

int CRgn::CombineRgn(const CRgn* src1, const CRgn* src2, int mode)
{
    ObjectData* d = Lookup(m_hObject, Kind::Region);
    ObjectData* a = src1 != nullptr ? Lookup(src1->m_hObject, Kind::Region) : nullptr;
    ObjectData* b = src2 != nullptr ? Lookup(src2->m_hObject, Kind::Region) : nullptr;
    // RGN_COPY needs only src1. The destination may also be a source, since each operation builds
    // a new region before assigning.
    if (d == nullptr || a == nullptr || (mode != RGN_COPY && b == nullptr))
        return ERROR;
    switch (mode) {
    case RGN_AND: d->region = a->region.intersected(b->region); break;
    case RGN_OR: d->region = a->region.united(b->region); break;
    case RGN_XOR: d->region = a->region.xored(b->region); break;
    case RGN_DIFF: d->region = a->region.subtracted(b->region); break;
    case RGN_COPY: d->region = a->region; break;
    // An unknown mode returns ERROR and leaves the destination unchanged.
    default: return ERROR;
    }
    return Complexity(d->region);
}

int CRgn::CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    ObjectData* a = Lookup(m_hObject, Kind::Region);
    ObjectData* b = other != nullptr ? Lookup(other->m_hObject, Kind::Region) : nullptr;
    // Equal only when both are live regions covering the same area.
    return a != nullptr && b != nullptr && a->region == b->region;
}

int CRgn::OffsetRgn(int dx, int dy)
{
    ObjectData* d = Lookup(m_hObject, Kind::Region);
    if (d == nullptr)
        return ERROR;
    d->region.translate(dx, dy);
    return Complexity(d->region);
}

int CRgn::GetRgnBox(LPRECT rc) const
{
    ObjectData* d = Lookup(m_hObject, Kind::Region);
    if (d == nullptr || rc == nullptr)
        return ERROR;
    // QRect's right and bottom are inclusive; left + width gives GDI's exclusive edge, e.g. right
    // 10 for a region 10 wide at 0. An empty region reports all zeros.
    QRect r = d->region.boundingRect();
    *rc = d->region.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return Complexity(d->region);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    ObjectData* d = Lookup(m_hObject, Kind::Region);
    return d != nullptr && d->region.contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(LPCRECT rc) const
{
    ObjectData* d = Lookup(m_hObject, Kind::Region);
    // True when any part of the rectangle overlaps the region.
    return d != nullptr && rc != nullptr && d->region.intersects(HalfOpen(rc->left, rc->top, rc->right, rc->bottom));
}

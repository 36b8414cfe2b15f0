// The engine's exported entry points. Each takes the instance id first, checks
// every id and handle it is given and answers 0 for anything it cannot do; no
// exception leaves an entry point.
#include "EngineDocument.h"
#include "LoadedPdf.h"

#include "platform/core/CodePage.h"
#include "platform/gui/painting/JpegInfo.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <qrencode.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>

// extern "C" keeps the exported names unmangled, so the host can look them up by their plain
// names. Default visibility exports them even when the library is built with hidden symbols.
#define DPL_EXPORT extern "C" __attribute__((visibility("default")))

using namespace PdfEngine;

namespace {

// The host draws the pixels into its device context: its contexts belong to
// its own drawing layer, which this library does not share.
using PaintCallback = int (*)(void* dc, const void* pixels, int width, int height);

// The state behind one host instance. Documents and direct files sit in separate maps, each with
// its own counter. stringResult backs the pointer that DPLOutlineTitle returns, so that pointer
// stays valid until the next title call on this instance or until the instance is released.
struct Instance {
    // Null until DPLSetRenderCallback sets it. While it is null, both render entry points answer
    // 0.
    PaintCallback paint = nullptr;
    // Keyed by ids taken from nextDocumentId. The counter only grows, so a removed document's id
    // is never handed out again.
    std::map<int, std::unique_ptr<Document>> documents;
    // 0 means no document is selected. DPLRemoveDocument moves this away from an id it erases.
    int selectedDocument = 0;
    int nextDocumentId = 1;
    // Files opened through the direct-access calls, keyed by handles from nextDirectFile. They are
    // independent of the documents.
    std::map<int, std::shared_ptr<LoadedPdf>> directFiles;
    int nextDirectFile = 1;
    std::u16string stringResult;
};

// One lock serialises every entry point of every instance. It also guards g_nextInstance and the
// image cache, which are only reached from bodies that run under it. Because it is a plain
// std::mutex, a body must never call another entry point, or it would lock itself out.
std::mutex g_mutex;
// Never destroyed: the host may release its instance from its own exit handlers,
// after this library's statics would be gone.
std::map<int, std::unique_ptr<Instance>>& Instances()
{
    // Allocated and never deleted, so no destructor runs at exit.
    static auto* instances = new std::map<int, std::unique_ptr<Instance>>;
    return *instances;
}
// Starts at 1 so that 0 stays free to mean failure.
int g_nextInstance = 1;

// The caller must hold g_mutex.
Instance* FindInstance(int id)
{
    auto it = Instances().find(id);
    return it == Instances().end() ? nullptr : it->second.get();
}

// Null when no document is selected.
Document* SelectedDocument(Instance& inst)
{
    auto it = inst.documents.find(inst.selectedDocument);
    return it == inst.documents.end() ? nullptr : it->second.get();
}

// Runs an entry point's body under the engine's lock with the instance (and,
// for document calls, its selected document); failures and exceptions give the fallback.
template <typename R, typename F>
R WithInstance(int instance, R fallback, F body)
{
    // The lock is taken inside the try, so a failure to lock, like any exception from the body,
    // also yields the fallback.
    try {
        std::lock_guard<std::mutex> lock(g_mutex);
        Instance* inst = FindInstance(instance);
        // An unknown instance id gives the fallback without running the body.
        return inst ? body(*inst) : fallback;
    } catch (...) {
        return fallback;
    }
}

template <typename R, typename F>
R WithDocument(int instance, R fallback, F body)
{
    // The body is captured by reference, which is safe because the inner lambda runs before this
    // call returns.
    return WithInstance(instance, fallback, [&](Instance& inst) {
        Document* doc = SelectedDocument(inst);
        return doc ? body(inst, *doc) : fallback;
    });
}

template <typename R, typename F>
R WithPage(int instance, R fallback, F body)
{
    // A null from Document::SelectedPage gives the fallback, so page calls never see a missing
    // page.
    return WithDocument(instance, fallback, [&](Instance&, Document& doc) {
        Page* page = doc.SelectedPage();
        return page ? body(doc, *page) : fallback;
    });
}

// Caps the length of a caller string at 1,048,576 UTF-16 units, so a string without a terminator
// cannot run the scan on without end.
constexpr size_t kMaxText = 1 << 20;

// Copies up to the first NUL or up to kMaxText units. Anything longer is cut at the cap, and a
// null pointer gives an empty string.
std::u16string Wide(const char16_t* s)
{
    std::u16string out;
    if (!s)
        return out;
    for (size_t i = 0; i < kMaxText && s[i]; ++i)
        out += s[i];
    return out;
}

std::string Utf8(const char16_t* s)
{
    return CodePage::Utf16ToUtf8(Wide(s));
}

// A file name as the caller's wide form carries it: bytes that are no UTF-8 come
// as lone surrogates and go back to the file system as they were.
std::string NativePath(const char16_t* s)
{
    return CodePage::Utf16ToNative(Wide(s));
}

// Rejects NaN and infinities before they can be converted and stored in an operation.
bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Points per caller unit. For example, unit 1 gives 72 / 25.4 ≈ 2.835 points per millimetre, and
// unit 2 gives about 0.1417. Any other value counts as points, although DPLSetMeasurementUnits
// only stores 0 to 3.
double UnitFactor(const Document& doc)
{
    switch (doc.units) {
    case 1: return 72.0 / 25.4;
    case 2: return 72.0 / 25.4 / 20.0;
    case 3: return 72.0;
    default: return 1.0;
    }
}

double ToPoints(const Document& doc, double v)
{
    return v * UnitFactor(doc);
}

// A vertical coordinate of the caller's origin as points from the bottom edge.
double ToPageY(const Document& doc, const Page& page, double y)
{
    // Uses the height of the page being drawn on. For example, with origin 1 on an 842-point page,
    // y = 10 mm becomes 28.35 points and then 813.65 points from the bottom.
    double pt = ToPoints(doc, y);
    return doc.origin == 1 ? page.height - pt : pt;
}

// A box given by its upper edge: (left, top, width, height) in the caller's units.
void SetBox(const Document& doc, const Page& page, Op& op, double left, double top, double width, double height)
{
    // With origin 0, top is still the upper edge, and the box extends downward from it. For
    // example, left 10, top 100, width 50 and height 20 (in points) give x 10..60 and y 80..100.
    // min and max keep x1 < x2 and y1 < y2 for negative sizes too: a height of -20 gives y
    // 100..120.
    double x = ToPoints(doc, left);
    double w = ToPoints(doc, width);
    double yTop = ToPageY(doc, page, top);
    double h = ToPoints(doc, height);
    op.x1 = std::min(x, x + w);
    op.x2 = std::max(x, x + w);
    op.y1 = std::min(yTop, yTop - h);
    op.y2 = std::max(yTop, yTop - h);
}

// Channels are kept in 0..1. NaN and infinities become 0.
double Fraction(double v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

Page NewPageFor(const Document& doc)
{
    // Takes the document's default size, which the last successful size call set.
    Page p;
    p.width = doc.defaultWidth;
    p.height = doc.defaultHeight;
    return p;
}

bool SetPageSizeInPoints(Document& doc, double w, double h)
{
    // Each side must lie between 1 and 14400 points. The new size becomes the default for pages
    // added later and also resizes the selected page, even when that page holds loaded content.
    // Other pages keep their size, and recorded operations keep the coordinates they were given.
    if (!Finite({w, h}) || w < 1 || h < 1 || w > 14400 || h > 14400)
        return false;
    doc.defaultWidth = w;
    doc.defaultHeight = h;
    if (Page* p = doc.SelectedPage()) {
        p->width = w;
        p->height = h;
    }
    return true;
}

int AddFont(Document& doc, const std::string& family, bool bold, bool italic)
{
    // Returns a 1-based font id, or 0 when no family is given.
    if (family.empty())
        return 0;
    // An existing entry with the same family and style is reused, so asking again gives the same
    // id.
    for (size_t i = 0; i < doc.fonts.size(); ++i) {
        const Font& f = *doc.fonts[i];
        if (f.family == family && f.bold == bold && f.italic == italic)
            return static_cast<int>(i) + 1;
    }
    auto font = std::make_shared<Font>(family, bold, italic);
    // A face that cairo could not create gives 0, and nothing is added.
    if (!font->face || cairo_font_face_status(font->face) != CAIRO_STATUS_SUCCESS)
        return 0;
    doc.fonts.push_back(std::move(font));
    return static_cast<int>(doc.fonts.size());
}

std::shared_ptr<Font> CurrentFont(Document& doc)
{
    // With no valid selection (0 at first), the default sans family is added and selected on
    // demand. If that fails, selectedFont stays 0, null is returned, and the next call tries
    // again.
    if (doc.selectedFont < 1 || doc.selectedFont > static_cast<int>(doc.fonts.size()))
        doc.selectedFont = AddFont(doc, "Liberation Sans", false, false);
    if (doc.selectedFont < 1)
        return nullptr;
    return doc.fonts[static_cast<size_t>(doc.selectedFont - 1)];
}

constexpr int kMaxImageSide = 20000;
// The file is read whole before decoding; no picture the program uses comes near this.
constexpr off_t kMaxImageFileBytes = 256 << 20;

// One channel laid over white with rounding. For example, c = 0 and a = 128 give (0 + 255 × 127 +
// 127) / 255 = 127.
int Over(int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; }

// Pixels as cairo keeps them, always opaque: an image with alpha is laid over
// white here once, so the PDF, its print-out and the screen show the same
// picture and no soft mask goes into the file.
cairo_surface_t* OpaqueSurface(const QImage& img)
{
    // RGB24 keeps no alpha, so cairo writes no soft mask into the PDF.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.width(), img.height());
    // The error surface cairo returns must still be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
    // Without these, cached copies of the surface could go stale.
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    // Rows may be padded, so each output row is addressed by the stride rather than by width × 4.
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    const bool alpha = img.hasAlphaChannel();
    // Unpremultiplied values, the ones the other writers blend.
    const QImage src = img.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * stride);
        // Qt's RGB32 and cairo's RGB24 both hold native-endian 0xffRRGGBB words, so opaque rows
        // copy straight across.
        if (!alpha) {
            std::copy_n(in, src.width(), out);
            continue;
        }
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            out[x] = 0xFF000000u | static_cast<uint32_t>(Over(qRed(in[x]), a) << 16) |
                     static_cast<uint32_t>(Over(qGreen(in[x]), a) << 8) | static_cast<uint32_t>(Over(qBlue(in[x]), a));
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::shared_ptr<Image> DecodeImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    QImageReader reader(&buffer);
    // size() reads only the header, which rejects an oversized picture before the full decode
    // allocates it. Formats that report no size are checked after decoding instead.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxImageSide || size.height() > kMaxImageSide))
        return nullptr;
    QImage img = reader.read();
    if (img.isNull() || img.width() > kMaxImageSide || img.height() > kMaxImageSide)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->width = img.width();
    image->height = img.height();
    image->surface = OpaqueSurface(img);
    // Without a surface the image is unusable, so it is dropped here.
    if (!image->surface)
        return nullptr;
    // A JPEG a PDF reader takes as it is goes into the file unchanged, as the own writer does.
    Platform::JpegInfo jpeg;
    // The original bytes pass through only for 8-bit grey or RGB JPEGs whose header agrees with
    // the decoded size. Otherwise cairo encodes the decoded pixels itself.
    if (Platform::GetJpegInfo(reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<size_t>(bytes.size()),
                              &jpeg) &&
        jpeg.bitsPerComponent == 8 && (jpeg.components == 1 || jpeg.components == 3) && jpeg.width == img.width() &&
        jpeg.height == img.height()) {
        image->jpegData.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        // The mime data points into jpegData without a copy or release function, so jpegData must
        // stay unchanged for as long as the surface lives.
        cairo_surface_set_mime_data(image->surface, CAIRO_MIME_TYPE_JPEG,
                                    reinterpret_cast<const unsigned char*>(image->jpegData.data()),
                                    image->jpegData.size(), nullptr, nullptr);
    }
    return image;
}

// Decoded images stay for the next documents: the program writes the same
// stamps and logos into every file. An entry counts only while the file is unchanged.
struct CachedImage {
    std::string path;
    // The file's state when it was cached. A hit requires SameFile against a fresh stat.
    struct stat file {};
    std::shared_ptr<Image> image;
};

// Never destroyed, like the instance map, and reached only under g_mutex.
std::list<CachedImage>& ImageCache()
{
    static auto* cache = new std::list<CachedImage>;
    return *cache;
}

// The list is ordered most recently used first. Once it holds more than eight entries, the last
// one is dropped.
constexpr size_t kCachedImages = 8;

// A file rewritten in place changes its size or its times, and a replaced file changes its inode,
// so either one misses the cache.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

std::shared_ptr<Image> LoadImage(const std::string& nativePath)
{
    struct stat before {};
    // stat comes before open, so FIFOs, devices and files over 256 MiB are turned away without
    // being read.
    if (nativePath.empty() || ::stat(nativePath.c_str(), &before) != 0 || !S_ISREG(before.st_mode) ||
        before.st_size > kMaxImageFileBytes)
        return nullptr;
    std::list<CachedImage>& cache = ImageCache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path == nativePath && SameFile(it->file, before)) {
            // splice moves a hit to the front without invalidating it. The decoded image is then
            // shared with every document that asks for it.
            cache.splice(cache.begin(), cache, it);
            return it->image;
        }
    }
    QFile f;
    if (!OpenNativeFile(f, nativePath))
        return nullptr;
    const QByteArray bytes = f.readAll();
    f.close();
    std::shared_ptr<Image> image = DecodeImage(bytes);
    if (!image)
        return nullptr;
    struct stat after {};
    // A file that changed while it was read is not kept.
    if (::stat(nativePath.c_str(), &after) == 0 && SameFile(before, after)) {
        // Any older entry for the same path is dropped first, so each path appears at most once.
        cache.remove_if([&](const CachedImage& c) { return c.path == nativePath; });
        cache.push_front({nativePath, after, image});
        if (cache.size() > kCachedImages)
            cache.pop_back();
    }
    // A decoded image is returned even when it was not cached.
    return image;
}

struct PageSizeName {
    const char* name;
    double width, height;
};

// Sizes in points, portrait.
constexpr PageSizeName kPageSizes[] = {
    {"a4", 595, 842},     {"a3", 842, 1191},    {"a5", 420, 595},
    {"letter", 612, 792}, {"legal", 612, 1008},
};

bool PageSizeByName(std::string name, double& w, double& h)
{
    // The lowercasing works on unsigned char, which avoids undefined behaviour for bytes above
    // 127.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    bool landscape = false;
    const std::string suffix = " landscape";
    // " landscape" is stripped only when something precedes it. For example, "A4 Landscape"
    // becomes "a4" with w 842 and h 595.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        landscape = true;
        name.resize(name.size() - suffix.size());
    }
    for (const PageSizeName& s : kPageSizes) {
        if (name == s.name) {
            w = landscape ? s.height : s.width;
            h = landscape ? s.width : s.height;
            return true;
        }
    }
    return false;
}

// Qt PDF makes statics of its own while it opens the first file; they die at
// exit before the host releases its instance, and closing a document after
// that aborts. A handler registered after that first open runs before them.
void ReleaseAllAtExit()
{
    // gone is declared before the lock, so it is destroyed after the lock is released. The
    // instances and their documents are therefore torn down outside g_mutex.
    std::map<int, std::unique_ptr<Instance>> gone;
    std::lock_guard<std::mutex> lock(g_mutex);
    gone.swap(Instances());
}

std::shared_ptr<LoadedPdf> OpenPdf(const char16_t* path, const char16_t* password)
{
    std::shared_ptr<LoadedPdf> pdf = LoadedPdf::Open(NativePath(path), Wide(password));
    if (pdf) {
        // A local static is initialised once, so the handler is registered at most once, and only
        // after a file has opened.
        static const bool registered = std::atexit(ReleaseAllAtExit) == 0;
        (void)registered;
    }
    return pdf;
}

int PaintIntoDC(const Instance& inst, void* dc, const QImage& image)
{
    // Painting needs a callback, a context and pixels. Without them the answer is 0.
    if (!inst.paint || !dc || image.isNull())
        return 0;
    QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    // The callback receives no stride, so only tightly packed rows are passed.
    if (pixels.isNull() || pixels.bytesPerLine() != pixels.width() * 4)
        return 0;
    // Only a callback answer of exactly 1 counts as success. The pixel buffer lives only for the
    // duration of this call.
    return inst.paint(dc, pixels.constBits(), pixels.width(), pixels.height()) == 1 ? 1 : 0;
}

std::shared_ptr<LoadedPdf> FindDirectFile(Instance& inst, int handle)
{
    auto it = inst.directFiles.find(handle);
    return it == inst.directFiles.end() ? nullptr : it->second;
}

// The entries of a loaded file come first, in its order, before any added here.
void ReadLoadedOutlines(Document& doc)
{
    // outlineSource is moved out first, so a file's outline is merged in once. Every later call
    // returns at once.
    std::shared_ptr<LoadedPdf> pdf = std::move(doc.outlineSource);
    doc.outlineSource.reset();
    if (!pdf)
        return;
    // Entries read from the file carry no parent: they arrive flattened.
    std::vector<Outline> loaded;
    for (const LoadedOutline& lo : pdf->Outlines()) {
        Outline o;
        o.title = CodePage::Utf16ToUtf8(lo.title);
        o.page = lo.page;
        loaded.push_back(std::move(o));
    }
    // Entries from the file take the lower ids, and entries already present are renumbered after
    // them, with their parent links mapped. For example, with nextOutlineId at 3, added entries 1
    // and 2 (2 being a child of 1), and two entries in the file, the file entries get 3 and 4, the
    // added ones become 5 and 6 (6 with parent 5), and the counter ends at 7.
    std::map<int, int> renumbered;
    for (Outline& o : loaded)
        o.id = doc.nextOutlineId++;
    for (Outline& o : doc.outlines) {
        int id = doc.nextOutlineId++;
        renumbered[o.id] = id;
        o.id = id;
    }
    for (Outline& o : doc.outlines)
        if (o.parent)
            o.parent = renumbered[o.parent];
    loaded.insert(loaded.end(), doc.outlines.begin(), doc.outlines.end());
    doc.outlines = std::move(loaded);
}

const Outline* FindOutline(Document& doc, int id)
{
    // The file's entries are merged in first, so their ids can be found. The pointer returned
    // stays valid until outlines changes.
    ReadLoadedOutlines(doc);
    for (const Outline& o : doc.outlines)
        if (o.id == id)
            return &o;
    return nullptr;
}

// The engine stays mapped once loaded: Qt PDF and cairo keep process-wide
// state and threads that must not vanish with an unloaded library.
__attribute__((constructor)) void StayLoaded()
{
    // dladdr names the file this function lives in. dlopen with RTLD_NOLOAD | RTLD_NODELETE loads
    // nothing new but marks the library never to be unloaded. The handle it returns is never
    // closed.
    Dl_info info;
    if (::dladdr(reinterpret_cast<void*>(&StayLoaded), &info) && info.dli_fname)
        ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

// ---- Instance

DPL_EXPORT int DPLCreateLibrary()
{
    try {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Instance ids come from a counter that only grows, so they are never reused.
        int id = g_nextInstance++;
        Instances()[id] = std::make_unique<Instance>();
        return id;
    } catch (...) {
        return 0;
    }
}

DPL_EXPORT int DPLReleaseLibrary(int instance)
{
    try {
        std::unique_ptr<Instance> gone;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            auto it = Instances().find(instance);
            if (it == Instances().end())
                return 0;
            // The instance leaves the map under the lock. gone is declared outside the inner
            // block, so the instance is destroyed only after the lock has been released.
            gone = std::move(it->second);
            Instances().erase(it);
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

// ---- Document

DPL_EXPORT int DPLNewDocument(int instance)
{
    return WithInstance(instance, 0, [](Instance& inst) {
        // A new document starts with one page of the default size and becomes the selected
        // document. Its id is returned.
        auto doc = std::make_unique<Document>();
        doc->pages.push_back(NewPageFor(*doc));
        doc->selectedPage = 1;
        int id = inst.nextDocumentId++;
        inst.documents[id] = std::move(doc);
        inst.selectedDocument = id;
        return id;
    });
}

DPL_EXPORT int DPLSetPageSize(int instance, const char16_t* name)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        double w = 0, h = 0;
        return PageSizeByName(Utf8(name), w, h) && SetPageSizeInPoints(doc, w, h) ? 1 : 0;
    });
}

DPL_EXPORT int DPLSetPageDimensions(int instance, double width, double height)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        // Width and height come in the caller's current units.
        return SetPageSizeInPoints(doc, ToPoints(doc, width), ToPoints(doc, height)) ? 1 : 0;
    });
}

DPL_EXPORT int DPLSetMeasurementUnits(int instance, int units)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        // A change of units or origin affects only later calls. Recorded operations are already
        // stored in points from the bottom edge.
        if (units < 0 || units > 3)
            return 0;
        doc.units = units;
        return 1;
    });
}

DPL_EXPORT int DPLSetOrigin(int instance, int origin)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        if (origin < 0 || origin > 1)
            return 0;
        doc.origin = origin;
        return 1;
    });
}

DPL_EXPORT int DPLNewPage(int instance)
{
    return WithDocument(instance, 0, [](Instance&, Document& doc) {
        // A document holds at most 100000 pages. The new page is selected, and its 1-based number
        // is returned.
        if (doc.pages.size() >= 100000)
            return 0;
        doc.pages.push_back(NewPageFor(doc));
        doc.selectedPage = static_cast<int>(doc.pages.size());
        return doc.selectedPage;
    });
}

DPL_EXPORT int DPLSaveToFile(int instance, const char16_t* path)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) { return SavePdf(doc, NativePath(path)) ? 1 : 0; });
}

DPL_EXPORT int DPLSelectedDocument(int instance)
{
    return WithInstance(instance, 0, [](Instance& inst) { return SelectedDocument(inst) ? inst.selectedDocument : 0; });
}

DPL_EXPORT int DPLSelectDocument(int instance, int documentId)
{
    return WithInstance(instance, 0, [&](Instance& inst) {
        if (!inst.documents.count(documentId))
            return 0;
        inst.selectedDocument = documentId;
        return 1;
    });
}

DPL_EXPORT int DPLRemoveDocument(int instance, int documentId)
{
    return WithInstance(instance, 0, [&](Instance& inst) {
        if (!inst.documents.erase(documentId))
            return 0;
        if (inst.selectedDocument == documentId)
            inst.selectedDocument = inst.documents.empty() ? 0 : inst.documents.rbegin()->first;
        return 1;
    });
}

DPL_EXPORT int DPLLoadFromFile(int instance, const char16_t* path, const char16_t* password)
{
    return WithInstance(instance, 0, [&](Instance& inst) {
        std::shared_ptr<LoadedPdf> pdf = OpenPdf(path, password);
        if (!pdf)
            return 0;
        auto doc = std::make_unique<Document>();
        // Every page shares the one LoadedPdf. Its size comes from the file and is 0 by 0 when Qt
        // PDF reports no size.
        for (int i = 0; i < pdf->PageCount(); ++i) {
            Page p;
            pdf->PageSize(i, p.width, p.height);
            p.source = pdf;
            p.sourcePage = i;
            doc->pages.push_back(std::move(p));
        }
        // The outline is read from the file only when first asked for.
        doc->outlineSource = pdf;
        doc->selectedPage = 1;
        int id = inst.nextDocumentId++;
        inst.documents[id] = std::move(doc);
        inst.selectedDocument = id;
        // Answers 1 rather than the new id. The new document is selected, so DPLSelectedDocument
        // gives its id.
        return 1;
    });
}

// Appends the other document's pages (with their drawing and loaded content)
// to the selected one; the other document is removed, as its pages now live here.
DPL_EXPORT int DPLMergeDocument(int instance, int documentId)
{
    return WithDocument(instance, 0, [&](Instance& inst, Document& doc) {
        // Merging a document into itself would erase the document being appended to.
        if (documentId == inst.selectedDocument)
            return 0;
        auto it = inst.documents.find(documentId);
        if (it == inst.documents.end())
            return 0;
        // Pages are copied, together with their operations and a shared reference to their loaded
        // source, before the other document is erased. The other document's outline entries are
        // discarded with it.
        for (const Page& p : it->second->pages)
            doc.pages.push_back(p);
        inst.documents.erase(it);
        return 1;
    });
}

// ---- Pages

DPL_EXPORT int DPLPageCount(int instance)
{
    return WithDocument(instance, 0,
                        [](Instance&, Document& doc) { return static_cast<int>(doc.pages.size()); });
}

DPL_EXPORT int DPLSelectPage(int instance, int page)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        if (page < 1 || page > static_cast<int>(doc.pages.size()))
            return 0;
        doc.selectedPage = page;
        return 1;
    });
}

DPL_EXPORT int DPLSelectedPage(int instance)
{
    return WithPage(instance, 0, [](Document& doc, Page&) { return doc.selectedPage; });
}

DPL_EXPORT double DPLPageWidth(int instance)
{
    // The width is given back in the caller's units. For example, 595 points in millimetres gives
    // about 209.9.
    return WithPage(instance, 0.0, [](Document& doc, Page& p) { return p.width / UnitFactor(doc); });
}

DPL_EXPORT double DPLPageHeight(int instance)
{
    return WithPage(instance, 0.0, [](Document& doc, Page& p) { return p.height / UnitFactor(doc); });
}

DPL_EXPORT int DPLRenderPageToDC(int instance, double dpi, int page, void* dc)
{
    return WithDocument(instance, 0, [&](Instance& inst, Document& doc) {
        // The page is chosen by its 1-based number, not by the selection. The callback is checked
        // before rendering so that no work is done that cannot be shown.
        if (!dc || !inst.paint || page < 1 || page > static_cast<int>(doc.pages.size()))
            return 0;
        QImage image;
        if (!RenderPageImage(doc.pages[static_cast<size_t>(page - 1)], dpi, image))
            return 0;
        return PaintIntoDC(inst, dc, image);
    });
}

// ---- Drawing

DPL_EXPORT int DPLSetTextColor(int instance, double r, double g, double b)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        doc.textColor = {Fraction(r), Fraction(g), Fraction(b)};
        return 1;
    });
}

DPL_EXPORT int DPLSetLineColor(int instance, double r, double g, double b)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        doc.lineColor = {Fraction(r), Fraction(g), Fraction(b)};
        return 1;
    });
}

DPL_EXPORT int DPLSetFillColor(int instance, double r, double g, double b)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        doc.fillColor = {Fraction(r), Fraction(g), Fraction(b)};
        return 1;
    });
}

DPL_EXPORT int DPLSetLineWidth(int instance, double width)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        double w = ToPoints(doc, width);
        // The width is converted now. 0 is accepted, and widths over 1000 points are refused.
        if (!std::isfinite(w) || w < 0 || w > 1000)
            return 0;
        doc.lineWidth = w;
        return 1;
    });
}

DPL_EXPORT int DPLDrawLine(int instance, double x1, double y1, double x2, double y2)
{
    return WithPage(instance, 0, [&](Document& doc, Page& page) {
        if (!Finite({x1, y1, x2, y2}))
            return 0;
        Op op;
        op.kind = OpKind::Line;
        op.x1 = ToPoints(doc, x1);
        // Coordinates are converted with the units, origin and page height in force at this
        // moment.
        op.y1 = ToPageY(doc, page, y1);
        op.x2 = ToPoints(doc, x2);
        op.y2 = ToPageY(doc, page, y2);
        op.stroke = doc.lineColor;
        op.lineWidth = doc.lineWidth;
        page.ops.push_back(std::move(op));
        return 1;
    });
}

namespace {

int DrawBoxOp(int instance, OpKind kind, double left, double top, double width, double height, double radius,
              int options)
{
    return WithPage(instance, 0, [&](Document& doc, Page& page) {
        // Only 0 (outline), 1 (fill) and 2 (both) are accepted.
        if (!Finite({left, top, width, height, radius}) || options < 0 || options > 2)
            return 0;
        Op op;
        op.kind = kind;
        SetBox(doc, page, op, left, top, width, height);
        op.radius = ToPoints(doc, radius);
        op.options = options;
        op.stroke = doc.lineColor;
        op.fill = doc.fillColor;
        op.lineWidth = doc.lineWidth;
        page.ops.push_back(std::move(op));
        return 1;
    });
}

} // namespace

DPL_EXPORT int DPLDrawBox(int instance, double left, double top, double width, double height, int options)
{
    return DrawBoxOp(instance, OpKind::Box, left, top, width, height, 0, options);
}

DPL_EXPORT int DPLDrawRoundedBox(int instance, double left, double top, double width, double height, double radius,
                                 int options)
{
    return DrawBoxOp(instance, OpKind::RoundedBox, left, top, width, height, radius, options);
}

DPL_EXPORT int DPLDrawText(int instance, double x, double baseline, const char16_t* text)
{
    return WithPage(instance, 0, [&](Document& doc, Page& page) {
        if (!Finite({x, baseline}) || !text)
            return 0;
        // This may add and select the default font when none is valid.
        std::shared_ptr<Font> font = CurrentFont(doc);
        if (!font)
            return 0;
        Op op;
        op.kind = OpKind::Text;
        op.x1 = ToPoints(doc, x);
        op.y1 = ToPageY(doc, page, baseline);
        op.text = Utf8(text);
        // The op keeps its own reference to the font, so selecting another font later leaves this
        // text unchanged.
        op.font = std::move(font);
        op.fontSize = doc.textSize;
        // Text is drawn with the fill colour slot, which here carries the text colour.
        op.fill = doc.textColor;
        op.underline = doc.underline;
        page.ops.push_back(std::move(op));
        return 1;
    });
}

// Byte mode at error correction level M whatever the encode options: every
// text encodes, and the symbol stays readable on paper.
DPL_EXPORT int DPLDrawQRCode(int instance, double left, double top, double size, const char16_t* text,
                             int /*encodeOptions*/, int /*options*/)
{
    return WithPage(instance, 0, [&](Document& doc, Page& page) {
        std::string utf8 = Utf8(text);
        if (!Finite({left, top, size}) || size <= 0 || utf8.empty())
            return 0;
        // Version 0 lets the encoder pick the smallest symbol that fits. A null result means the
        // text did not encode.
        QRcode* code = QRcode_encodeString8bit(utf8.c_str(), 0, QR_ECLEVEL_M);
        if (!code)
            return 0;
        Op op;
        op.kind = OpKind::FillRects;
        op.fill = doc.fillColor;
        double side = ToPoints(doc, size);
        // The side of one module. For example, a 100-point symbol that is 25 modules wide gives
        // 4-point modules.
        double module = side / code->width;
        double x0 = ToPoints(doc, left);
        double yTop = ToPageY(doc, page, top);
        // Consecutive dark modules in a row merge into one rectangle. For example, modules 0 to 6
        // dark in a row give a single rectangle 7 modules wide.
        for (int row = 0; row < code->width; ++row) {
            for (int col = 0; col < code->width;) {
                // Bit 0 of each data byte marks a dark module.
                if (!(code->data[row * code->width + col] & 1)) {
                    ++col;
                    continue;
                }
                int run = col;
                while (run < code->width && (code->data[row * code->width + run] & 1))
                    ++run;
                // The bottom edge of the row. Row 0 spans yTop - module up to yTop.
                double y = yTop - (row + 1) * module;
                op.rects.insert(op.rects.end(), {x0 + col * module, y, (run - col) * module, module});
                col = run;
            }
        }
        // The op keeps none of the encoder's data, so the symbol can be freed before the op is
        // stored.
        QRcode_free(code);
        page.ops.push_back(std::move(op));
        return 1;
    });
}

DPL_EXPORT int DPLSetTextUnderline(int instance, int underline)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        doc.underline = underline != 0;
        return 1;
    });
}

// ---- Fonts

// The standard fonts come from metric-compatible faces, so widths match.
DPL_EXPORT int DPLAddStandardFont(int instance, int standardFont)
{
    struct Standard {
        const char* family;
        bool bold, italic;
    };
    // Twelve entries: mono, sans and serif, each as regular, bold, italic and bold italic. The
    // host's index selects one of them, from 0 to 11.
    static const Standard kStandard[] = {
        {"Liberation Mono", false, false},  {"Liberation Mono", true, false},  {"Liberation Mono", false, true},
        {"Liberation Mono", true, true},    {"Liberation Sans", false, false}, {"Liberation Sans", true, false},
        {"Liberation Sans", false, true},   {"Liberation Sans", true, true},   {"Liberation Serif", false, false},
        {"Liberation Serif", true, false},  {"Liberation Serif", false, true}, {"Liberation Serif", true, true},
    };
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        if (standardFont < 0 || standardFont >= static_cast<int>(std::size(kStandard)))
            return 0;
        const Standard& s = kStandard[standardFont];
        int id = AddFont(doc, s.family, s.bold, s.italic);
        if (id > 0)
            doc.selectedFont = id;
        return id;
    });
}

// "Family", "Family [bold]", "Family [italic]" or "Family [bold italic]"; the
// face is found through fontconfig, nearest match when it is not installed.
DPL_EXPORT int DPLAddTrueTypeFont(int instance, const char16_t* fontName, int /*embed*/)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        std::string name = Utf8(fontName);
        bool bold = false, italic = false;
        // Everything from the first '[' onwards is the style. "bold" and "italic" are searched for
        // in it anywhere, ignoring case. For example, "Family [Bold Italic]" gives "Family" in
        // bold italic.
        size_t open = name.find('[');
        if (open != std::string::npos) {
            std::string style = name.substr(open);
            std::transform(style.begin(), style.end(), style.begin(), [](unsigned char c) { return std::tolower(c); });
            bold = style.find("bold") != std::string::npos;
            italic = style.find("italic") != std::string::npos;
            name.resize(open);
        }
        // The name is trimmed of spaces and tabs. A name that ends up empty makes AddFont answer
        // 0.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
            name.erase(name.begin());
        int id = AddFont(doc, name, bold, italic);
        if (id > 0)
            doc.selectedFont = id;
        return id;
    });
}

// cairo always writes compressed font subsets.
DPL_EXPORT int DPLCompressFonts(int instance, int /*compress*/)
{
    // The flag is ignored, and 1 is answered for any live instance.
    return WithInstance(instance, 0, [](Instance&) { return 1; });
}

DPL_EXPORT int DPLSelectFont(int instance, int fontId)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        if (fontId < 1 || fontId > static_cast<int>(doc.fonts.size()))
            return 0;
        doc.selectedFont = fontId;
        return 1;
    });
}

DPL_EXPORT int DPLSetTextSize(int instance, double size)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        // The size is converted now and must lie above 0 and up to 10000 points.
        double pt = ToPoints(doc, size);
        if (!std::isfinite(pt) || pt <= 0 || pt > 10000)
            return 0;
        doc.textSize = pt;
        return 1;
    });
}

DPL_EXPORT double DPLGetTextWidth(int instance, const char16_t* text)
{
    return WithDocument(instance, 0.0, [&](Instance&, Document& doc) {
        // Measuring may add and select the default font, just as drawing does. The result is
        // divided back into the caller's units.
        std::shared_ptr<Font> font = CurrentFont(doc);
        return font ? TextWidth(*font, doc.textSize, Utf8(text)) / UnitFactor(doc) : 0.0;
    });
}

// From the baseline to the top of the font's tallest glyphs.
DPL_EXPORT double DPLGetTextHeight(int instance)
{
    return WithDocument(instance, 0.0, [&](Instance&, Document& doc) {
        std::shared_ptr<Font> font = CurrentFont(doc);
        return font ? TextAscent(*font, doc.textSize) / UnitFactor(doc) : 0.0;
    });
}

// ---- Images and links

DPL_EXPORT int DPLAddImageFromFile(int instance, const char16_t* path, int /*options*/)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        // Each call appends a new id, even for a file already added. The decoded image itself is
        // shared through the cache.
        std::shared_ptr<Image> image = LoadImage(NativePath(path));
        if (!image)
            return 0;
        doc.images.push_back(std::move(image));
        doc.selectedImage = static_cast<int>(doc.images.size());
        return doc.selectedImage;
    });
}

DPL_EXPORT int DPLSelectImage(int instance, int imageId)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        if (imageId < 1 || imageId > static_cast<int>(doc.images.size()))
            return 0;
        doc.selectedImage = imageId;
        return 1;
    });
}

DPL_EXPORT int DPLDrawImage(int instance, double left, double top, double width, double height)
{
    return WithPage(instance, 0, [&](Document& doc, Page& page) {
        if (!Finite({left, top, width, height}) || doc.selectedImage < 1 ||
            doc.selectedImage > static_cast<int>(doc.images.size()))
            return 0;
        Op op;
        op.kind = OpKind::Image;
        SetBox(doc, page, op, left, top, width, height);
        // The op shares the image, so later selections do not affect it.
        op.image = doc.images[static_cast<size_t>(doc.selectedImage - 1)];
        page.ops.push_back(std::move(op));
        return 1;
    });
}

DPL_EXPORT int DPLAddLinkToPage(int instance, double left, double top, double width, double height, int targetPage,
                                double position, int /*options*/)
{
    return WithPage(instance, 0, [&](Document& doc, Page& page) {
        // The target page has no upper bound here, because it may be added after the link.
        if (!Finite({left, top, width, height, position}) || targetPage < 1)
            return 0;
        Op op;
        op.kind = OpKind::Link;
        SetBox(doc, page, op, left, top, width, height);
        op.linkPage = targetPage;
        // The position is measured on the target page, which may not exist yet.
        double pt = ToPoints(doc, position);
        if (doc.origin == 1) {
            // With origin 1, the position is flipped using the target page's height when that page
            // exists, or the default height otherwise. For example, with the target not yet added,
            // an 842-point default and a position of 100 points, the stored position is 742.
            double h = targetPage <= static_cast<int>(doc.pages.size())
                           ? doc.pages[static_cast<size_t>(targetPage - 1)].height
                           : doc.defaultHeight;
            pt = h - pt;
        }
        op.linkPosition = pt;
        page.ops.push_back(std::move(op));
        return 1;
    });
}

DPL_EXPORT int DPLAddLinkToWeb(int instance, double left, double top, double width, double height,
                               const char16_t* address, int /*options*/)
{
    return WithPage(instance, 0, [&](Document& doc, Page& page) {
        std::string uri = Utf8(address);
        if (!Finite({left, top, width, height}) || uri.empty())
            return 0;
        Op op;
        op.kind = OpKind::Link;
        SetBox(doc, page, op, left, top, width, height);
        // linkPage stays 0, which marks this op as a web link carrying its uri in text.
        op.text = std::move(uri);
        page.ops.push_back(std::move(op));
        return 1;
    });
}

DPL_EXPORT int DPLNewOutline(int instance, int parent, const char16_t* title, int page, double position)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        // The file's entries are merged in first, so the new id follows theirs and parent may name
        // one of them.
        ReadLoadedOutlines(doc);
        if (parent != 0 && !FindOutline(doc, parent))
            return 0;
        if (page < 1 || page > static_cast<int>(doc.pages.size()) || !std::isfinite(position))
            return 0;
        Outline o;
        o.id = doc.nextOutlineId++;
        o.parent = parent;
        o.title = Utf8(title);
        o.page = page;
        double pt = ToPoints(doc, position);
        // With origin 1, the position is flipped using the height of the target page, which must
        // already exist.
        o.position = doc.origin == 1 ? doc.pages[static_cast<size_t>(page - 1)].height - pt : pt;
        doc.outlines.push_back(std::move(o));
        return doc.outlines.back().id;
    });
}

// ---- Outline reading

DPL_EXPORT int DPLOutlineCount(int instance)
{
    return WithDocument(instance, 0, [](Instance&, Document& doc) {
        ReadLoadedOutlines(doc);
        return static_cast<int>(doc.outlines.size());
    });
}

DPL_EXPORT int DPLGetOutlineID(int instance, int index)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        ReadLoadedOutlines(doc);
        // index is 1-based over the entries in order: those from a loaded file first, then those
        // added here.
        if (index < 1 || index > static_cast<int>(doc.outlines.size()))
            return 0;
        return doc.outlines[static_cast<size_t>(index - 1)].id;
    });
}

DPL_EXPORT const char16_t* DPLOutlineTitle(int instance, int outlineId)
{
    static const char16_t kEmpty[1] = {0};
    return WithDocument(instance, kEmpty, [&](Instance& inst, Document& doc) -> const char16_t* {
        const Outline* o = FindOutline(doc, outlineId);
        // The returned pointer points into this instance's stringResult. A missing entry gives an
        // empty string, and a missing instance or document gives the static empty string.
        inst.stringResult = o ? CodePage::Utf8ToUtf16(o->title) : std::u16string();
        return inst.stringResult.c_str();
    });
}

DPL_EXPORT int DPLStringResultLength(int instance)
{
    // The length, in UTF-16 units, of the last title returned on this instance.
    return WithInstance(instance, 0, [](Instance& inst) { return static_cast<int>(inst.stringResult.size()); });
}

DPL_EXPORT int DPLGetOutlinePage(int instance, int outlineId)
{
    return WithDocument(instance, 0, [&](Instance&, Document& doc) {
        const Outline* o = FindOutline(doc, outlineId);
        return o ? o->page : 0;
    });
}

// ---- Direct file access

DPL_EXPORT int DPLDAOpenFile(int instance, const char16_t* path, const char16_t* password)
{
    return WithInstance(instance, 0, [&](Instance& inst) {
        std::shared_ptr<LoadedPdf> pdf = OpenPdf(path, password);
        if (!pdf)
            return 0;
        // Handles are per instance and count up from 1.
        int handle = inst.nextDirectFile++;
        inst.directFiles[handle] = std::move(pdf);
        return handle;
    });
}

DPL_EXPORT int DPLDACloseFile(int instance, int fileHandle)
{
    // Erasing drops this handle's reference to the opened file.
    return WithInstance(instance, 0, [&](Instance& inst) { return inst.directFiles.erase(fileHandle) ? 1 : 0; });
}

DPL_EXPORT int DPLDAGetPageCount(int instance, int fileHandle)
{
    return WithInstance(instance, 0, [&](Instance& inst) {
        std::shared_ptr<LoadedPdf> pdf = FindDirectFile(inst, fileHandle);
        return pdf ? pdf->PageCount() : 0;
    });
}

// Page references are the page numbers of the file.
DPL_EXPORT int DPLDAFindPage(int instance, int fileHandle, int page)
{
    return WithInstance(instance, 0, [&](Instance& inst) {
        std::shared_ptr<LoadedPdf> pdf = FindDirectFile(inst, fileHandle);
        // A page reference is simply the 1-based page number when that page exists.
        return pdf && page >= 1 && page <= pdf->PageCount() ? page : 0;
    });
}

namespace {

double DirectPageSide(int instance, int fileHandle, int pageRef, bool width)
{
    return WithInstance(instance, 0.0, [&](Instance& inst) {
        std::shared_ptr<LoadedPdf> pdf = FindDirectFile(inst, fileHandle);
        double w = 0, h = 0;
        if (pdf)
            pdf->PageSize(pageRef - 1, w, h);
        return width ? w : h;
    });
}

} // namespace

DPL_EXPORT double DPLDAGetPageWidth(int instance, int fileHandle, int pageRef)
{
    return DirectPageSide(instance, fileHandle, pageRef, true);
}

DPL_EXPORT double DPLDAGetPageHeight(int instance, int fileHandle, int pageRef)
{
    return DirectPageSide(instance, fileHandle, pageRef, false);
}

DPL_EXPORT int DPLDARenderPageToDC(int instance, int fileHandle, int pageRef, double dpi, void* dc)
{
    return WithInstance(instance, 0, [&](Instance& inst) {
        std::shared_ptr<LoadedPdf> pdf = FindDirectFile(inst, fileHandle);
        QImage image;
        // pageRef is 1-based, and Render rejects a page or size it cannot draw.
        if (!pdf || !dc || !inst.paint || !pdf->Render(pageRef - 1, dpi, image))
            return 0;
        return PaintIntoDC(inst, dc, image);
    });
}

DPL_EXPORT int DPLSetRenderCallback(int instance, PaintCallback paint)
{
    return WithInstance(instance, 0, [&](Instance& inst) {
        // A null callback is accepted and switches rendering off.
        inst.paint = paint;
        return 1;
    });
}

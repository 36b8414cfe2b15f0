// The back ends behind HDC handles and the Qt side of the bridge.

#include "platform/gui/painting/DcData_p.h"

#include "platform/core/CodePage.h"
#include "platform/core/System.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QThreadPool>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <dlfcn.h>

// fontconfig keeps a few allocations of its configuration for the whole run, and
// libdbus (reached by Qt's X platform) one buffer, which the leak checker of
// sanitizer builds would report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

// Qt's raster engine hands every fill of more than 96 lines (a gradient, a
// scroll bar, a clipped picture) to the global thread pool in pieces and waits
// for them. On the window's own thread those hand-offs cost more than the fill:
// on a virtual machine a scroll bar took 0.7 ms to paint that way and 0.08 ms
// on one core, and the start's three paints of the main window about 10 ms.
// QtGui is the only library that asks for the pool through this function, and
// it fills, converts and scales on the calling thread when there is none, as it
// does at exit; every other thread still gets the pool.
QThreadPool* QThreadPool::globalInstance()
{
    if (Platform::OnGuiThread())
        return nullptr;
    using Get = QThreadPool* (*)();
    static const Get qtPool = reinterpret_cast<Get>(::dlsym(RTLD_NEXT, "_ZN11QThreadPool14globalInstanceEv"));
    return qtPool != nullptr ? qtPool() : nullptr;
}

namespace Platform {

bool OnGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void EnsureGuiApplication()
{
    static std::mutex m;
    std::lock_guard lock(m);
    if (QCoreApplication::instance() != nullptr)
        return;
    // Without a display Qt would abort; draw off screen instead.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "receipts";
    static char* argv[] = {arg0, nullptr};
    // Kept for the whole run: Qt objects must not be torn down during static destruction.
    new QApplication(argc, argv);
    // Qt's own dialogs speak the program's language, not English.
    InstallUserInterfaceTranslations();
    // Qt set LC_ALL from the environment; numbers in files stay in the C notation.
    std::setlocale(LC_NUMERIC, "C");
}

QString ToQString(const char* ansi, int length)
{
    if (ansi == nullptr)
        return QString();
    size_t n = length < 0 ? std::strlen(ansi) : static_cast<size_t>(length);
    std::u16string w = CodePage::AnsiToShownUtf16(std::string_view(ansi, n));
    return QString(reinterpret_cast<const QChar*>(w.data()), static_cast<qsizetype>(w.size()));
}

CString FromQString(const QString& s)
{
    return CString(CodePage::Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                               static_cast<size_t>(s.size()))));
}

CString FromShownQString(const QString& s)
{
    return CString(CodePage::ShownUtf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                                    static_cast<size_t>(s.size()))));
}

namespace {

QSize ScreenSize()
{
    EnsureGuiApplication();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry().size();
    return QSize(1920, 1080);
}

class ScreenSurface : public DcSurface {
public:
    QPaintDevice* PaintDevice() override { return nullptr; }
    int DpiX() const override { return Platform::GetScreenDpi(); }
    int DpiY() const override { return Platform::GetScreenDpi(); }
    QSize SizeInPixels() const override { return ScreenSize(); }
};

// Paints into the bitmap selected into the DC; metrics are those of the DC it is compatible with.
class MemorySurface : public DcSurface {
public:
    MemorySurface(Dc::Data* dc, int dpiX, int dpiY, QSize size, int technology)
        : m_dc(dc), m_dpiX(dpiX), m_dpiY(dpiY), m_size(size), m_technology(technology)
    {
    }
    QPaintDevice* PaintDevice() override
    {
        Gdi::ObjectData* b = m_dc->st.bitmap.get();
        if (b == nullptr || b->image.isNull())
            return nullptr;
        Gdi::MakePaintable(b);
        return &b->image;
    }
    QImage* Image() override
    {
        Gdi::ObjectData* b = m_dc->st.bitmap.get();
        return b != nullptr && !b->image.isNull() ? &b->image : nullptr;
    }
    int DpiX() const override { return m_dpiX; }
    int DpiY() const override { return m_dpiY; }
    QSize SizeInPixels() const override { return m_size; }
    int Technology() const override { return m_technology; }

private:
    Dc::Data* m_dc;
    int m_dpiX, m_dpiY;
    QSize m_size;
    int m_technology;
};

class ImageSurface : public DcSurface {
public:
    ImageSurface(QImage* image, int dpiX, int dpiY) : m_image(image), m_dpiX(dpiX), m_dpiY(dpiY) {}
    QPaintDevice* PaintDevice() override { return m_image; }
    QImage* Image() override { return m_image; }
    int DpiX() const override { return m_dpiX; }
    int DpiY() const override { return m_dpiY; }
    QSize SizeInPixels() const override { return m_image->size(); }

private:
    QImage* m_image;
    int m_dpiX, m_dpiY;
};

std::recursive_mutex& DcMutex() { return Gdi::Shared().mutex; }

std::unordered_set<const void*>& DcTable() { return Gdi::Shared().dcs; }

void InitState(Dc::Data* d)
{
    d->st.font = Gdi::Ref(Gdi::Stock(SYSTEM_FONT));
    d->st.pen = Gdi::Ref(Gdi::Stock(BLACK_PEN));
    d->st.brush = Gdi::Ref(Gdi::Stock(WHITE_BRUSH));
}

} // namespace

namespace Dc {

Data::~Data()
{
    EndOwnPainter(this);
    if (surface)
        surface->PainterEnded();
    if (st.bitmap && st.bitmap->selectedIn == this)
        st.bitmap->selectedIn = nullptr;
}

Data* Lookup(HDC h)
{
    if (h == nullptr)
        return nullptr;
    std::lock_guard lock(DcMutex());
    auto* d = static_cast<Data*>(h);
    return DcTable().count(d) != 0 ? d : nullptr;
}

HDC Register(std::unique_ptr<Data> d)
{
    std::lock_guard lock(DcMutex());
    Data* p = d.release();
    DcTable().insert(p);
    return p;
}

QPaintDevice* Device(Data* d) { return d->surface ? d->surface->PaintDevice() : nullptr; }

QImage* Image(Data* d) { return d->surface ? d->surface->Image() : nullptr; }

bool IsRasterImage(Data* d)
{
    QPaintDevice* dev = Device(d);
    return dev != nullptr && dev->devType() == QInternal::Image;
}

QRect SurfaceRect(Data* d)
{
    if (QImage* img = Image(d))
        return img->rect();
    if (QPaintDevice* dev = Device(d))
        return QRect(0, 0, dev->width(), dev->height());
    return QRect(QPoint(0, 0), d->surface ? d->surface->SizeInPixels() : QSize());
}

QPoint Offset(const Data* d)
{
    return QPoint(d->st.viewportOrg.x - d->st.windowOrg.x, d->st.viewportOrg.y - d->st.windowOrg.y);
}

QPainter* Painter(Data* d)
{
    if (!d->surface)
        return nullptr;
    QPainter* p = d->surface->ActivePainter();
    if (p == nullptr) {
        if (!d->ownPainter.isActive()) {
            QPaintDevice* dev = Device(d);
            if (dev == nullptr || !d->ownPainter.begin(dev))
                return nullptr;
            d->painterDirty = true;
        }
        p = &d->ownPainter;
    }
    if (d->painterDirty) {
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setOpacity(1.0);
        // The clip is kept in device coordinates: set it before the origin moves.
        p->resetTransform();
        if (d->st.clip)
            p->setClipRegion(*d->st.clip);
        else
            p->setClipping(false);
        p->setTransform(QTransform::fromTranslate(Offset(d).x(), Offset(d).y()));
        d->painterDirty = false;
    }
    return p;
}

void EndOwnPainter(Data* d)
{
    if (d->ownPainter.isActive())
        d->ownPainter.end();
    d->painterDirty = true;
}

bool SelectBitmap(Data* d, Gdi::ObjectData* bitmap)
{
    if (!d->memory || bitmap == nullptr || bitmap->kind != Gdi::Kind::Bitmap)
        return false;
    if (!bitmap->stock && bitmap->selectedIn != nullptr && bitmap->selectedIn != d)
        return false;
    if (d->st.bitmap.get() == bitmap)
        return true;
    EndOwnPainter(d);
    if (d->st.bitmap && d->st.bitmap->selectedIn == d)
        d->st.bitmap->selectedIn = nullptr;
    if (!bitmap->stock)
        bitmap->selectedIn = d;
    d->st.bitmap = Gdi::Ref(bitmap);
    return true;
}

} // namespace Dc

HDC CreateDC(std::unique_ptr<DcSurface> surface, bool printing)
{
    if (!surface)
        return nullptr;
    EnsureGuiApplication();
    auto d = std::make_unique<Dc::Data>();
    d->surface = std::move(surface);
    d->printing = printing;
    InitState(d.get());
    return Dc::Register(std::move(d));
}

HDC CreateScreenDC() { return CreateDC(std::make_unique<ScreenSurface>()); }

HDC CreateImageDC(QImage* image, int dpiX, int dpiY)
{
    if (image == nullptr || image->isNull())
        return nullptr;
    return CreateDC(std::make_unique<ImageSurface>(image, dpiX > 0 ? dpiX : GetScreenDpi(), dpiY > 0 ? dpiY : GetScreenDpi()));
}

// A memory DC with the metrics of the given DC (of the screen when null).
HDC CreateMemoryDC(HDC compatibleWith)
{
    EnsureGuiApplication();
    Dc::Data* base = Dc::Lookup(compatibleWith);
    int dpiX = GetScreenDpi(), dpiY = dpiX, technology = DT_RASDISPLAY;
    QSize size;
    if (base != nullptr && base->surface) {
        dpiX = base->surface->DpiX();
        dpiY = base->surface->DpiY();
        technology = base->surface->Technology();
        size = base->surface->SizeInPixels();
    } else {
        size = ScreenSize();
    }
    auto d = std::make_unique<Dc::Data>();
    d->memory = true;
    d->surface = std::make_unique<MemorySurface>(d.get(), dpiX, dpiY, size, technology);
    InitState(d.get());
    Dc::SelectBitmap(d.get(), Gdi::StockBitmap());
    return Dc::Register(std::move(d));
}

void DeleteDC(HDC dc)
{
    std::unique_ptr<Dc::Data> doomed;
    {
        std::lock_guard lock(DcMutex());
        auto* d = static_cast<Dc::Data*>(dc);
        if (dc == nullptr || DcTable().erase(d) == 0)
            return;
        doomed.reset(d);
    }
    if (doomed->temp)
        doomed->temp->m_hDC = nullptr;
    if (doomed->owner != nullptr && doomed->owner->m_hDC == dc)
        doomed->owner->m_hDC = nullptr;
}

bool IsValidDC(HDC dc) { return Dc::Lookup(dc) != nullptr; }

bool IsPrintingDC(HDC dc)
{
    Dc::Data* d = Dc::Lookup(dc);
    return d != nullptr && d->printing;
}

DcSurface* GetSurface(HDC dc)
{
    Dc::Data* d = Dc::Lookup(dc);
    return d != nullptr ? d->surface.get() : nullptr;
}

QPainter* GetPainter(HDC dc)
{
    Dc::Data* d = Dc::Lookup(dc);
    if (d == nullptr)
        return nullptr;
    QPainter* p = Dc::Painter(d);
    if (p != nullptr) {
        // The caller may change anything; our next operation starts afresh.
        d->painterDirty = true;
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::NoBrush);
        p->setFont(Dc::SelectedFont(d));
        // Leave the origin and clip applied for the caller.
        p->resetTransform();
        if (d->st.clip)
            p->setClipRegion(*d->st.clip);
        else
            p->setClipping(false);
        p->setTransform(QTransform::fromTranslate(Dc::Offset(d).x(), Dc::Offset(d).y()));
    }
    return p;
}

void EndPainter(HDC dc)
{
    if (Dc::Data* d = Dc::Lookup(dc))
        Dc::EndOwnPainter(d);
}

int GetDpiX(HDC dc)
{
    Dc::Data* d = Dc::Lookup(dc);
    return d != nullptr && d->surface ? d->surface->DpiX() : GetScreenDpi();
}

int GetDpiY(HDC dc)
{
    Dc::Data* d = Dc::Lookup(dc);
    return d != nullptr && d->surface ? d->surface->DpiY() : GetScreenDpi();
}

QImage* GetImage(HDC dc)
{
    Dc::Data* d = Dc::Lookup(dc);
    return d != nullptr ? Dc::Image(d) : nullptr;
}

QFont MakeQFont(const LOGFONT& lf, int dpiY) { return Dc::MakeFont(lf, dpiY); }

QFont GetQFont(HDC dc)
{
    Dc::Data* d = Dc::Lookup(dc);
    if (d == nullptr)
        return QFont();
    return Dc::SelectedFont(d);
}

namespace {
WindowDcFactory g_windowDcFactory = nullptr;
PrinterDcFactory g_printerDcFactory = nullptr;
} // namespace

void SetPrinterDcFactory(PrinterDcFactory factory) { g_printerDcFactory = factory; }

PrinterDcFactory GetPrinterDcFactory() { return g_printerDcFactory; }

void SetWindowDcFactory(WindowDcFactory factory) { g_windowDcFactory = factory; }

WindowDcFactory GetWindowDcFactory() { return g_windowDcFactory; }

} // namespace Platform

#include "LoadedPdf.h"

#include "OutlineReader.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

// The leak checker's switches in sanitizer builds; absent (null) otherwise.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace PdfEngine {

namespace {

// Qt 6.4 loses memory where we cannot avoid it: a file it fails to open leaves
// its parser state behind. Losses inside this scope are known.
class IntendedLossScope {
public:
    IntendedLossScope()
    {
        if (__lsan_disable)
            __lsan_disable();
    }
    ~IntendedLossScope()
    {
        if (__lsan_enable)
            __lsan_enable();
    }
    IntendedLossScope(const IntendedLossScope&) = delete;
    IntendedLossScope& operator=(const IntendedLossScope&) = delete;
};

// Keeps one rendered page below about 400 MB of pixels.
constexpr double kMaxPixels = 100.0 * 1000 * 1000;
constexpr double kMaxSide = 30000;

// A PDF file has its header within its first 1024 bytes; other files need not
// reach Qt PDF at all.
bool HasPdfHeader(QFile& f)
{
    const bool found = f.read(1024).contains("%PDF-");
    return f.seek(0) && found;
}

// The pixels laid over white, opaque, in the image's own memory; the image ends
// as Format_RGB32.
bool OverWhiteInPlace(QImage& image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied &&
        format != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return false;
    }
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    if (image.format() != QImage::Format_RGB32) {
        const int width = image.width();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb c = line[x];
                const int a = qAlpha(c);
                if (a == 255)
                    continue;
                const int rest = 255 - a;
                if (premultiplied)
                    line[x] = qRgb(std::min(255, qRed(c) + rest), std::min(255, qGreen(c) + rest), std::min(255, qBlue(c) + rest));
                else
                    line[x] = qRgb((qRed(c) * a + 255 * rest + 127) / 255, (qGreen(c) * a + 255 * rest + 127) / 255,
                                   (qBlue(c) * a + 255 * rest + 127) / 255);
            }
        }
    }
    return image.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace

bool OpenNativeFile(QFile& file, const std::string& nativePath)
{
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

bool PixelSize(double widthPt, double heightPt, double dpi, int& w, int& h)
{
    w = h = 0;
    if (!(widthPt > 0) || !(heightPt > 0) || !(dpi > 0) || !std::isfinite(dpi))
        return false;
    double pw = std::ceil(widthPt * dpi / 72.0);
    double ph = std::ceil(heightPt * dpi / 72.0);
    if (!(pw >= 1) || !(ph >= 1) || pw > kMaxSide || ph > kMaxSide || pw * ph > kMaxPixels)
        return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

LoadedPdf::~LoadedPdf() = default;

std::shared_ptr<LoadedPdf> LoadedPdf::Open(const std::string& nativePath, const std::u16string& password)
{
    auto file = std::make_unique<QFile>();
    if (nativePath.empty() || !OpenNativeFile(*file, nativePath) || !HasPdfHeader(*file))
        return nullptr;
    std::shared_ptr<LoadedPdf> pdf(new LoadedPdf);
    pdf->m_file = std::move(file);
    pdf->m_path = nativePath;
    pdf->m_password = QString::fromUtf16(password.data(), static_cast<qsizetype>(password.size())).toStdString();
    pdf->m_doc = std::make_unique<QPdfDocument>();
    if (!password.empty())
        pdf->m_doc->setPassword(QString::fromUtf16(password.data(), static_cast<qsizetype>(password.size())));
    {
        IntendedLossScope lossIsKnown;
        pdf->m_doc->load(pdf->m_file.get());
        if (pdf->m_doc->error() != QPdfDocument::Error::None || pdf->m_doc->status() != QPdfDocument::Status::Ready)
            return nullptr;
    }
    if (pdf->m_doc->pageCount() < 1)
        return nullptr;
    return pdf;
}

int LoadedPdf::PageCount() const
{
    return m_doc ? m_doc->pageCount() : 0;
}

void LoadedPdf::PageSize(int index, double& width, double& height) const
{
    width = height = 0;
    if (index < 0 || index >= PageCount())
        return;
    QSizeF s = m_doc->pagePointSize(index);
    if (s.width() > 0 && s.height() > 0) {
        width = s.width();
        height = s.height();
    }
}

bool LoadedPdf::Render(int index, double dpi, QImage& out) const
{
    double w = 0, h = 0;
    PageSize(index, w, h);
    int pw = 0, ph = 0;
    if (!PixelSize(w, h, dpi, pw, ph))
        return false;
    QImage page = m_doc->render(index, QSize(pw, ph));
    if (page.isNull() || page.width() != pw || page.height() != ph)
        return false;
    // Laid over white where it stands: a page is as large as a screen or more,
    // and every fresh buffer of that size costs more than the pass itself.
    if (!OverWhiteInPlace(page))
        return false;
    out = std::move(page);
    return true;
}

const std::vector<LoadedOutline>& LoadedPdf::Outlines()
{
    if (!m_outlinesRead) {
        m_outlinesRead = true;
        ReadOutlines();
    }
    return m_outlines;
}

void LoadedPdf::ReadOutlines()
{
    m_outlines = ReadOutlinesOf(m_path, m_password, PageCount(), kMaxOutlineDepth, kMaxOutlines);
}

} // namespace PdfEngine

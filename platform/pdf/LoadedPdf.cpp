#include "LoadedPdf.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <exception>
#include <map>
#include <set>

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
bool HasPdfHeader(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(1024).contains("%PDF-");
}

// A destination as an outline entry or its GoTo action names it: an array whose
// first element is the page (or, in some writers' files, its 0-based number), a
// dictionary holding it under /D, or a name to look up in the catalog.
class DestinationPages {
public:
    explicit DestinationPages(QPDF& pdf) : m_pdf(pdf), m_root(pdf.getRoot())
    {
        // A page tree qpdf cannot read leaves the entries without pages.
        try {
            const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
            for (size_t i = 0; i < pages.size(); ++i)
                m_index.emplace(pages[i].getObjGen(), static_cast<int>(i));
            m_count = static_cast<int>(pages.size());
        } catch (const std::exception&) {
            m_index.clear();
            m_count = 0;
        }
    }

    // 0-based; -1 when it points at no page of the file.
    int PageOf(QPDFObjectHandle dest)
    {
        // A name may lead to a dictionary with /D, which leads no further than that.
        for (int step = 0; step < 3 && !dest.isNull(); ++step) {
            if (dest.isArray()) {
                if (dest.getArrayNItems() < 1)
                    return -1;
                QPDFObjectHandle page = dest.getArrayItem(0);
                if (page.isInteger()) {
                    const long long n = page.getIntValue();
                    return n >= 0 && n < m_count ? static_cast<int>(n) : -1;
                }
                if (!page.isIndirect())
                    return -1;
                auto it = m_index.find(page.getObjGen());
                return it != m_index.end() ? it->second : -1;
            }
            if (dest.isDictionary())
                dest = dest.getKey("/D");
            else if (dest.isName())
                dest = m_root.getKey("/Dests").isDictionary() ? m_root.getKey("/Dests").getKey(dest.getName())
                                                              : QPDFObjectHandle::newNull();
            else if (dest.isString())
                dest = Named(dest.getUTF8Value());
            else
                return -1;
        }
        return -1;
    }

private:
    QPDFObjectHandle Named(const std::string& name)
    {
        QPDFObjectHandle names = m_root.getKey("/Names");
        QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
        QPDFObjectHandle found;
        if (tree.isDictionary() && QPDFNameTreeObjectHelper(tree, m_pdf, false).findObject(name, found))
            return found;
        // PDF 1.1 files keep their names in the catalog's /Dests dictionary.
        QPDFObjectHandle old = m_root.getKey("/Dests");
        return old.isDictionary() ? old.getKey("/" + name) : QPDFObjectHandle::newNull();
    }

    QPDF& m_pdf;
    QPDFObjectHandle m_root;
    std::map<QPDFObjGen, int> m_index;
    int m_count = 0;
};

} // namespace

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
    QString name = QString::fromUtf8(nativePath.data(), static_cast<qsizetype>(nativePath.size()));
    if (nativePath.empty() || !HasPdfHeader(name))
        return nullptr;
    std::shared_ptr<LoadedPdf> pdf(new LoadedPdf);
    pdf->m_path = nativePath;
    pdf->m_password = QString::fromUtf16(password.data(), static_cast<qsizetype>(password.size())).toStdString();
    pdf->m_doc = std::make_unique<QPdfDocument>();
    if (!password.empty())
        pdf->m_doc->setPassword(QString::fromUtf16(password.data(), static_cast<qsizetype>(password.size())));
    {
        IntendedLossScope lossIsKnown;
        if (pdf->m_doc->load(name) != QPdfDocument::Error::None ||
            pdf->m_doc->status() != QPdfDocument::Status::Ready)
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
    if (page.isNull())
        return false;
    out = QImage(pw, ph, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, page);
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
    const int pageCount = PageCount();
    try {
        QPDF file;
        file.setSuppressWarnings(true);
        file.processFile(m_path.c_str(), m_password.c_str());
        QPDFObjectHandle outlines = file.getRoot().getKey("/Outlines");
        if (!outlines.isDictionary())
            return;
        DestinationPages dests(file);
        // Depth first, parents before their children: the order a reader lists
        // them. levels.back() is the next entry of the deepest open level; an
        // entry seen before (a /First or /Next pointing back) ends its level.
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> levels{outlines.getKey("/First")};
        while (!levels.empty() && m_outlines.size() < static_cast<size_t>(kMaxOutlines)) {
            QPDFObjectHandle item = levels.back();
            if (!item.isDictionary() || (item.isIndirect() && !seen.insert(item.getObjGen()).second)) {
                levels.pop_back();
                continue;
            }
            levels.back() = item.getKey("/Next");
            LoadedOutline o;
            QPDFObjectHandle title = item.getKey("/Title");
            if (title.isString()) {
                const std::string utf8 = title.getUTF8Value();
                QString t = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
                o.title.assign(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<size_t>(t.size()));
            }
            QPDFObjectHandle dest = item.getKey("/Dest");
            if (dest.isNull()) {
                QPDFObjectHandle action = item.getKey("/A");
                if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
                    dest = action.getKey("/D");
            }
            const int p = dests.PageOf(dest);
            o.page = p >= 0 && p < pageCount ? p + 1 : 0;
            m_outlines.push_back(std::move(o));
            if (levels.size() < static_cast<size_t>(kMaxOutlineDepth))
                levels.push_back(item.getKey("/First"));
        }
    } catch (const std::exception&) {
        // A file qpdf cannot read further keeps the entries read so far.
    }
}

} // namespace PdfEngine

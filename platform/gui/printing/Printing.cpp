// Printer DCs over Qt Print Support (CUPS on Linux), and the PDF test printer.
#include "platform/gui/printing/Printing.h"

#include "platform/gui/printing/PrintingBridge_p.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <QStringList>

#include <optional>

namespace Platform {

namespace {

// The test printer's settings, in a function-local static so it exists before its first use. While
// it holds a value, OpenPrinter, GetDefaultPrinterName and PrinterExists see that one printer and
// no installed ones.
std::optional<PrintToFileSettings>& TestPrinter()
{
    static std::optional<PrintToFileSettings> settings;
    return settings;
}

// An empty first name never matches. Letter case is ignored, so "pdf TEST printer" matches "PDF
// test printer".
bool SameName(const CString& a, const CString& b) { return !a.IsEmpty() && a.CompareNoCase(b) == 0; }

// The installed printer's own spelling of a name; empty when there is none.
QString FindInstalledPrinter(const CString& name)
{
    const QString wanted = ToQString(name);
    for (const QString& installed : QPrinterInfo::availablePrinterNames())
        if (installed.compare(wanted, Qt::CaseInsensitive) == 0)
            return installed;
    return QString();
}

void ApplySettings(QPrinter& printer, const DEVMODE* devMode)
{
    // Only orientation and copies are read; dmDeviceName is not used here. A null devMode, or a
    // copy count of 1 or less, leaves the printer's own setting.
    if (devMode == nullptr)
        return;
    printer.setPageOrientation(devMode->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    if (devMode->dmCopies > 1)
        printer.setCopyCount(devMode->dmCopies);
}

std::unique_ptr<QPrinter> OpenTestPrinter(const PrintToFileSettings& s, const DEVMODE* devMode)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(ToQString(s.pdfPath));
    // A dpi of zero or less falls back to 300; a margin of zero or less becomes none. The page
    // starts as A4 portrait, and a landscape DEVMODE turns it afterwards.
    printer->setResolution(s.dpi > 0 ? s.dpi : 300);
    // The origin sits at the printable area, so PHYSICALOFFSETX/Y equal the margin in pixels: 10
    // mm at 300 dpi is about 118.
    printer->setFullPage(false);
    const double margin = s.marginMm > 0 ? s.marginMm : 0;
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
    ApplySettings(*printer, devMode);
    return printer;
}

// CDC::CreateDC with a printer device.
HDC PrinterDcForCreateDC(const char* /*driver*/, const char* device, const char* /*output*/, const void* initData)
{
    // The driver and output names play no part: the device name alone picks the printer, and a
    // null device means the default printer.
    return CreatePrinterDC(device != nullptr ? CString(device) : CString(), static_cast<const DEVMODE*>(initData));
}

// Registration runs during static initialisation, so CDC::CreateDC can make printer DCs through
// this file; the bool only gives the call a place to run.
[[maybe_unused]] const bool g_printerFactoryRegistered = (SetPrinterDcFactory(&PrinterDcForCreateDC), true);

} // namespace

// PrinterSurface

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer, bool discardOutputOnAbort)
    : m_printer(std::move(printer)), m_discardOutputOnAbort(discardOutputOnAbort)
{
}

PrinterSurface::~PrinterSurface()
{
    // A document left open is abandoned, which ends the painter and may remove a partial file.
    if (m_inDoc)
        Abandon();
}

int PrinterSurface::DpiX() const { return m_printer->resolution(); }

int PrinterSurface::DpiY() const { return m_printer->resolution(); }

QSize PrinterSurface::SizeInPixels() const
{
    // The printable area in printer pixels, the HORZRES/VERTRES of the header.
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).size();
}

bool PrinterSurface::DeviceCaps(int index, int* value) const
{
    const QPageLayout layout = m_printer->pageLayout();
    const int dpi = m_printer->resolution();
    // Sheet sizes come from the full rectangle and offsets from the printable one. Any other index
    // returns false and leaves *value untouched.
    switch (index) {
    case PHYSICALWIDTH: *value = layout.fullRectPixels(dpi).width(); return true;
    case PHYSICALHEIGHT: *value = layout.fullRectPixels(dpi).height(); return true;
    case PHYSICALOFFSETX: *value = layout.paintRectPixels(dpi).left(); return true;
    case PHYSICALOFFSETY: *value = layout.paintRectPixels(dpi).top(); return true;
    default: return false;
    }
}

int PrinterSurface::StartDoc(const char* docName, const char* output)
{
    // GDI-style results: 1 on success, -1 on failure, including a second StartDoc before EndDoc. A
    // non-empty output path sends the job to that file and marks the file for removal on abort.
    if (m_inDoc || !m_printer->isValid())
        return -1;
    if (docName != nullptr)
        m_printer->setDocName(ToQString(docName));
    if (output != nullptr && *output != '\0') {
        m_printer->setOutputFileName(ToQString(output));
        m_discardOutputOnAbort = true;
    }
    m_inDoc = true;
    m_anyPage = false;
    return 1;
}

int PrinterSurface::StartPage()
{
    if (!m_inDoc || m_inPage)
        return -1;
    // If begin fails, m_anyPage stays false, so a later StartPage tries begin again instead of
    // calling newPage.
    if (!m_anyPage) {
        // Beginning the painter starts the job with its first sheet.
        if (!m_painter.begin(m_printer.get()))
            return -1;
        m_anyPage = true;
    } else if (!m_printer->newPage()) {
        return -1;
    }
    m_inPage = true;
    return 1;
}

int PrinterSurface::EndPage()
{
    if (!m_inPage)
        return -1;
    // Only the flag changes; the sheet goes out at the next newPage or when the painter ends.
    m_inPage = false;
    return 1;
}

int PrinterSurface::EndDoc()
{
    if (!m_inDoc)
        return -1;
    m_inDoc = false;
    m_inPage = false;
    // With no page started the painter never began, so nothing is sent and the call still
    // succeeds.
    if (!m_anyPage)
        return 1;
    m_anyPage = false;
    return m_painter.end() ? 1 : -1;
}

int PrinterSurface::AbortDoc()
{
    if (!m_inDoc)
        return -1;
    Abandon();
    return 1;
}

void PrinterSurface::Abandon()
{
    // Only a started job is aborted and has its file removed; a document with no pages leaves an
    // existing file alone. Every flag is reset so that a new StartDoc can follow.
    const bool started = m_painter.isActive();
    if (started) {
        m_printer->abort();
        m_painter.end();
    }
    if (started && m_discardOutputOnAbort && !m_printer->outputFileName().isEmpty())
        QFile::remove(m_printer->outputFileName());
    m_inDoc = m_inPage = m_anyPage = false;
}

// Printers

std::unique_ptr<QPrinter> OpenPrinter(const CString& name, const DEVMODE* devMode)
{
    EnsureGuiApplication();
    // An empty name means the default printer, and no default gives null. Under the test seam only
    // the test printer's name opens anything. Otherwise the name is matched without regard to case
    // against the installed printers.
    const CString wanted = name.IsEmpty() ? GetDefaultPrinterName() : name;
    if (wanted.IsEmpty())
        return nullptr;
    if (const auto& test = TestPrinter()) {
        if (!SameName(wanted, test->printerName))
            return nullptr;
        return OpenTestPrinter(*test, devMode);
    }
    const QString installed = FindInstalledPrinter(wanted);
    if (installed.isEmpty())
        return nullptr;
    const QPrinterInfo info = QPrinterInfo::printerInfo(installed);
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid())
        return nullptr;
    printer->setFullPage(false);
    ApplySettings(*printer, devMode);
    return printer;
}

HDC CreatePrinterDC(std::unique_ptr<QPrinter> printer)
{
    if (!printer)
        return nullptr;
    // PDF output is a file, so such a DC deletes its file when the job is abandoned.
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
    return CreateDC(std::make_unique<PrinterSurface>(std::move(printer), toFile), true);
}

HDC CreatePrinterDC(const CString& name, const DEVMODE* devMode)
{
    return CreatePrinterDC(OpenPrinter(name, devMode));
}

CString GetDefaultPrinterName()
{
    // The test seam answers before a GUI application is ensured.
    if (const auto& test = TestPrinter())
        return test->printerName;
    EnsureGuiApplication();
    return FromQString(QPrinterInfo::defaultPrinterName());
}

bool PrinterExists(const CString& name)
{
    // Under the test seam an empty name gives false through SameName.
    if (const auto& test = TestPrinter())
        return SameName(name, test->printerName);
    if (name.IsEmpty())
        return false;
    EnsureGuiApplication();
    return !FindInstalledPrinter(name).isEmpty();
}

// Replaces any earlier settings. A QPrinter opened earlier keeps the configuration copied into it.
void SetPrintToFileForTests(const PrintToFileSettings& settings) { TestPrinter() = settings; }

void ClearPrintToFileForTests() { TestPrinter().reset(); }

bool IsPrintingToFileForTests() { return TestPrinter().has_value(); }

} // namespace Platform

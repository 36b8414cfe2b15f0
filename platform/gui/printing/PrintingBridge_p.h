// Platform-internal: printer DCs over QPrinter, for the print dialog and the
// window layer.
#pragma once

#include "platform/gui/kernel/QtBridge_p.h"
#include "platform/gui/printing/Printing.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

class QWidget;

namespace Platform {

// A printer seen through GDI's eyes: device units are printer pixels from the top
// left of the printable area. The painter begins with the first page, so a job
// without pages sends nothing.
class PrinterSurface final : public DcSurface {
public:
    // discardOutputOnAbort: an abandoned job removes its output file.
    PrinterSurface(std::unique_ptr<QPrinter> printer, bool discardOutputOnAbort);
    // Abandons a job that was not ended.
    ~PrinterSurface() override;

    QPaintDevice* PaintDevice() override { return m_inPage ? m_printer.get() : nullptr; }
    QPainter* ActivePainter() override { return m_inPage ? &m_painter : nullptr; }
    int DpiX() const override;
    int DpiY() const override;
    QSize SizeInPixels() const override;
    int Technology() const override { return DT_RASPRINTER; }
    bool DeviceCaps(int index, int* value) const override;
    int StartDoc(const char* docName, const char* output) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

    QPrinter& Printer() { return *m_printer; }

private:
    void Abandon();

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    bool m_discardOutputOnAbort;
    bool m_inDoc = false;
    bool m_inPage = false;
    bool m_anyPage = false;
};

// A printer DC over a configured QPrinter (the print dialog's), owned by the caller.
HDC CreatePrinterDC(std::unique_ptr<QPrinter> printer);

// The QPrinter for a printer name (empty: the default printer) with the settings
// of devMode (may be null); null when there is no such printer. Honours the
// print-to-file test seam.
std::unique_ptr<QPrinter> OpenPrinter(const CString& name, const DEVMODE* devMode);

// The widget that parents dialogs for a window; the window layer installs it.
// Without one (or when it answers null) dialogs take the active window.
using DialogParentResolver = QWidget* (*)(CWnd* wnd);
void SetDialogParentResolver(DialogParentResolver resolver);
QWidget* ResolveDialogParent(CWnd* wnd);

// Lets the print dialog show Qt's dialog on the offscreen platforms too, for a
// test that answers it; returns the previous setting.
bool SetPrintDialogShownOffscreen(bool on);

} // namespace Platform

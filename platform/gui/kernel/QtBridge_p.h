// Platform-internal bridge between the MFC-shaped drawing layer and Qt.
// Only code under platform/ includes this header; the layers above see HDC and
// the CDC family only.
//
// For the PDF engine (rendering pages into a CDC):
//   QPainter* Platform::GetPainter(HDC)   the active painter, with the DC's
//       origin, clip and font applied (no pen, no brush); null for a DC without
//       a surface (the screen information DC). Save and restore the painter around
//       your own settings; the DC re-applies its state before its next operation.
//   int Platform::GetDpiX(HDC), Platform::GetDpiY(HDC)   the DC's resolution
//       (the same as GetDeviceCaps LOGPIXELSX/LOGPIXELSY).
//   QImage* Platform::GetImage(HDC)   the pixels behind a memory or image DC, null otherwise.
//   QFont Platform::MakeQFont(const LOGFONT&, int dpiY) and Platform::GetQFont(HDC)
//       the Qt font of a LOGFONT, and of the font selected into a DC.
//   const QImage* Platform::GetImage(const CImage&)   the pixels of a loaded image.
// Handles made by the program are valid in the engine's own copy of this layer
// (the handle tables are shared through the application object). Wrappers the
// engine makes with FromHandle belong to its code: keep the engine loaded while
// the handles it touched live.
//
// For the window and printing layers: derive a DcSurface, wrap it with
// Platform::CreateDC, release it with Platform::DeleteDC (or attach it to a CDC
// subclass that owns it), and register a window DC factory for CClientDC/CWindowDC.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"
#include "platform/gui/painting/CImage.h"
#include "platform/gui/painting/GdiTypes.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <utility>

class CWnd;
class QPaintDevice;

namespace Platform {

// The GDI rectangle from (left, top) to (right, bottom), which excludes its
// right and bottom edges, as a QRect; the corners may come in either order.
inline QRect HalfOpen(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

// Creates the application object on first use (a QApplication, so windows can
// follow), honouring QT_QPA_PLATFORM and falling back to "offscreen" without a
// display; resets LC_NUMERIC to "C" afterwards. Does nothing when the program
// already made its own. Every drawing entry point calls it.
void EnsureGuiApplication();
// True on the thread of the application object, when there is one.
bool OnGuiThread();
// Loads Qt's translations for the user-interface language into the application
// object (when there is one), in place of those loaded before.
void InstallUserInterfaceTranslations();

// Text at the Qt edge: program text is Windows-1252. ToQString shows a name the
// program carries escaped (a path from the system) with its own characters.
QString ToQString(const char* ansi, int length = -1);
inline QString ToQString(const CString& s) { return ToQString(s.GetString(), s.GetLength()); }
// Text for the program, with '?' for what 1252 lacks (the user's text).
CString FromQString(const QString& s);
// The inverse of ToQString: what the program showed comes back byte for byte,
// what 1252 lacks escaped. For controls that take no such character from the
// user, and for names from the system.
CString FromShownQString(const QString& s);
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// What a DC paints on.
class DcSurface {
public:
    virtual ~DcSurface() = default;
    // Where painting goes; null for an information-only DC.
    virtual QPaintDevice* PaintDevice() = 0;
    // A painter that is already active on the device (a widget's paint event);
    // null lets the DC open its own painter on PaintDevice() when it first draws.
    virtual QPainter* ActivePainter() { return nullptr; }
    // Pixels for GetPixel and as a blit source; null when they cannot be read.
    virtual QImage* Image() { return nullptr; }
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // HORZRES/VERTRES.
    virtual QSize SizeInPixels() const = 0;
    virtual int Technology() const { return DT_RASDISPLAY; }
    // Device caps a surface answers itself (a printer's PHYSICALWIDTH, ...): true with value set.
    virtual bool DeviceCaps(int /*index*/, int* /*value*/) const { return false; }
    // Printing; a surface that does not print answers -1 (failure). EndDoc and
    // AbortDoc come after the DC's own painter has ended.
    virtual int StartDoc(const char* /*docName*/, const char* /*output*/) { return -1; }
    virtual int StartPage() { return -1; }
    virtual int EndPage() { return -1; }
    virtual int EndDoc() { return -1; }
    virtual int AbortDoc() { return -1; }
    // Called before the DC's painter ends for good (DeleteDC) and after page changes.
    virtual void PainterEnded() {}
};

// Wraps a surface into a DC handle that owns it. printing marks the DC as a
// printer DC (CDC::IsPrinting after Attach).
HDC CreateDC(std::unique_ptr<DcSurface> surface, bool printing = false);
// A DC with the screen's metrics and no surface.
HDC CreateScreenDC();
// A DC painting into image (not owned; it must outlive the DC) at the given resolution.
HDC CreateImageDC(QImage* image, int dpiX, int dpiY);
// Ends the DC's painter and releases the DC; unknown handles are ignored.
void DeleteDC(HDC dc);
bool IsValidDC(HDC dc);
bool IsPrintingDC(HDC dc);
DcSurface* GetSurface(HDC dc);

QPainter* GetPainter(HDC dc);
// Ends the DC's own painter (not an active one of the surface), e.g. before the
// surface's device changes pages or is read by another painter.
void EndPainter(HDC dc);
int GetDpiX(HDC dc);
int GetDpiY(HDC dc);
QImage* GetImage(HDC dc);

QFont MakeQFont(const LOGFONT& lf, int dpiY);
QFont GetQFont(HDC dc);
const QImage* GetImage(const CImage& image);

// The pixels of a bitmap handle (null for anything else), and a bitmap handle
// made from an image (owned by the caller: DeleteObject or CBitmap::Attach).
QImage* GetBitmapImage(HBITMAP bitmap);
HBITMAP CreateBitmapFromImage(const QImage& image);

// Source of the program's bitmap resources for CBitmap::LoadBitmap: fills the
// image and returns true when the id (or, with a non-null name, the name) exists.
using BitmapResourceLoader = bool (*)(UINT id, const char* name, QImage* image);
void SetBitmapResourceLoader(BitmapResourceLoader loader);

// Source of window DCs for CClientDC/CWindowDC with a window; without one (or for
// a null window, or when the factory answers null) they get the screen DC.
using WindowDcFactory = HDC (*)(CWnd* wnd, bool wholeWindow);
void SetWindowDcFactory(WindowDcFactory factory);

// Source of printer DCs for CDC::CreateDC with a device other than the display.
using PrinterDcFactory = HDC (*)(const char* driver, const char* device, const char* output, const void* initData);
void SetPrinterDcFactory(PrinterDcFactory factory);

} // namespace Platform

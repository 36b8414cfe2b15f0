// Platform-internal: the state behind an HDC.
#pragma once

#include "platform/gui/kernel/QtBridge_p.h"
#include "platform/gui/painting/GdiObjectData_p.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

struct HDC__ {};

namespace Platform::Dc {

// What SaveDC keeps.
struct State {
    Gdi::Ref font;
    Gdi::Ref pen;
    Gdi::Ref brush;
    Gdi::Ref bitmap; // memory DCs only
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int charExtra = 0;
    POINT viewportOrg{};
    POINT windowOrg{};
    POINT position{};
    // Device coordinates; none means the whole surface.
    std::optional<QRegion> clip;
};

struct Data : HDC__ {
    std::unique_ptr<DcSurface> surface;
    bool memory = false;
    bool printing = false;
    State st;
    std::vector<State> saved;

    // The path being recorded (open) or ready for use, in device coordinates.
    enum class PathState { None, Open, Closed };
    PathState pathState = PathState::None;
    QPainterPath path;

    QPainter ownPainter;
    // The painter's settings may differ from the state (after GetPainter or a device change).
    bool painterDirty = true;

    CDC* owner = nullptr;
    std::unique_ptr<CDC> temp;

    ~Data();
};

Data* Lookup(HDC h);
HDC Register(std::unique_ptr<Data> d);

// The painter with the DC's origin and clip applied; null without a surface.
QPainter* Painter(Data* d);
void EndOwnPainter(Data* d);
QPaintDevice* Device(Data* d);
QImage* Image(Data* d);
bool IsRasterImage(Data* d);
QRect SurfaceRect(Data* d);
// Selects a bitmap into a memory DC (ends the painter on the old one).
bool SelectBitmap(Data* d, Gdi::ObjectData* bitmap);
QPoint Offset(const Data* d);

} // namespace Platform::Dc

namespace Platform {
HDC CreateMemoryDC(HDC compatibleWith);
WindowDcFactory GetWindowDcFactory();
PrinterDcFactory GetPrinterDcFactory();
} // namespace Platform

namespace Platform::Dc {

// Fonts at a resolution.
QFont MakeFont(const LOGFONT& lf, int dpiY);
const LOGFONT& SelectedLogFont(const Data* d);
QFont SelectedFont(const Data* d);
void FillTextMetrics(const LOGFONT& lf, int dpiY, TEXTMETRIC* tm);
// MakeFont with its metrics and FillTextMetrics' answer. Text is drawn cell by
// cell through a new DC each time: on the GUI thread the last fonts asked for
// are kept, so neither the font nor its metrics are made again for every call.
struct FontAndMetrics {
    QFont font;
    QFontMetrics metrics;
    TEXTMETRIC tm;
};
std::shared_ptr<const FontAndMetrics> KeptFont(const LOGFONT& lf, int dpiY);

enum class BlitKind { Copy, Transparent, Alpha };
// Draws part of an image into the DC (logical destination, stretched to fit);
// rop applies to Copy on raster surfaces. False without a painter.
bool DrawImage(Data* d, const QImage& image, const QRect& dst, const QRect& src, BlitKind kind, DWORD rop,
               UINT transparentColor, BLENDFUNCTION blend);

} // namespace Platform::Dc

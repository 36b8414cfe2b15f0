/*
 * Implements CDC over Qt. Every HDC has a Data record holding the drawing state st (selected
 * objects, colours, modes, origins, clip), a stack of saved states and a path recorder. Drawing
 * calls get their QPainter from Platform::Dc::Painter through ShapePainter or FillPainter, which
 * set pen, brush, brush origin, background and composition mode on every call. Callers pass
 * logical coordinates, which Platform::Dc::Offset turns into device ones; clip regions and
 * recorded paths are kept in device coordinates. Changes to origins, clip, pages or restored state
 * set painterDirty. All blits go through Blit and then Platform::Dc::DrawImage.
 */
#include "platform/gui/painting/CDC.h"

#include "platform/core/System.h"
#include "platform/gui/painting/DcData_p.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#include <strings.h>

using Platform::Dc::Data;
using namespace Platform::Gdi;

namespace {

// The Data for the DC's handle; null when Platform::Dc::Lookup does not know m_hDC.
Data* D(const CDC* dc) { return Platform::Dc::Lookup(dc->m_hDC); }

using Platform::HalfOpen;

QRect HalfOpen(LPCRECT rc) { return HalfOpen(rc->left, rc->top, rc->right, rc->bottom); }

// Turns the rectangle back into a RECT with exclusive right and bottom edges: QRect(2, 3, 4, 5)
// becomes {2, 3, 6, 8}.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

QColor Color(COLORREF c) { return Platform::ToQColor(c); }

// Having no pen selected counts as a null pen, so no outline is drawn.
bool IsNullPen(const Data* d) { return !d->st.pen || (d->st.pen->pen.lopnStyle & PS_STYLE_MASK) == PS_NULL; }

bool IsNullBrush(const Data* d) { return !d->st.brush || d->st.brush->brush.lbStyle == BS_NULL; }

// lopnWidth.x gives the width, raised to at least 1, so a width of 0 draws 1 pixel. With no pen
// selected the width is also 1.
int PenWidth(const Data* d) { return d->st.pen ? std::max<int>(1, d->st.pen->pen.lopnWidth.x) : 1; }

// QPen dash lengths are in units of the pen width, so each pattern is divided by the width to keep
// it in pixels. A geometric PS_DASH pen of width 3 gets {6, 2}, which is still 18 pixels on and 6
// off.
QPen MakePen(const Data* d)
{
    if (IsNullPen(d))
        return QPen(Qt::NoPen);
    const LOGPEN& lp = d->st.pen->pen;
    int width = PenWidth(d);
    QPen pen(Color(lp.lopnColor));
    pen.setWidth(width);
    int style = static_cast<int>(lp.lopnStyle) & PS_STYLE_MASK;
    bool geometric = (static_cast<int>(lp.lopnStyle) & PS_GEOMETRIC) != 0;
    // Wide cosmetic pens are solid, as in GDI.
    if (width == 1 || geometric) {
        QList<qreal> dashes;
        switch (style) {
        case PS_DASH: dashes = {18, 6}; break;
        case PS_DOT: dashes = {3, 3}; break;
        case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
        case PS_ALTERNATE: dashes = {1, 1}; break;
        default: break;
        }
        if (!dashes.isEmpty()) {
            for (qreal& v : dashes)
                v /= width;
            pen.setDashPattern(dashes);
        }
    }
    if (width == 1) {
        // Flat ends leave out the last pixel of a line, as LineTo does.
        pen.setCapStyle(Qt::FlatCap);
        // Pens one pixel wide always get flat caps and mitre joins; only wider pens read the
        // end-cap and join bits.
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        // Any end-cap value other than square or flat gives round caps; the join switch below
        // works the same way.
        switch (static_cast<int>(lp.lopnStyle) & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
        case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
        default: pen.setCapStyle(Qt::RoundCap); break;
        }
        switch (static_cast<int>(lp.lopnStyle) & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
        case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
        default: pen.setJoinStyle(Qt::RoundJoin); break;
        }
    }
    return pen;
}

// A null object, BS_NULL and unknown styles all give no brush. BS_PATTERN uses the stored pattern
// image.
QBrush MakeBrush(const ObjectData* b)
{
    if (b == nullptr)
        return QBrush(Qt::NoBrush);
    switch (b->brush.lbStyle) {
    case BS_SOLID: return QBrush(Color(b->brush.lbColor));
    case BS_HATCHED: {
        static const Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern,   Qt::BDiagPattern,
                                                Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // Hatch indexes above 5 are clamped, so they use the last entry of the table.
        return QBrush(Color(b->brush.lbColor), styles[std::min<UINT_PTR>(b->brush.lbHatch, 5)]);
    }
    case BS_PATTERN: return QBrush(b->pattern);
    default: return QBrush(Qt::NoBrush);
    }
}

// R2_COPYPEN, and any value not listed, draws with plain SourceOver.
QPainter::CompositionMode Rop2Mode(int rop2)
{
    switch (rop2) {
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_WHITE: return QPainter::RasterOp_SetDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The painter set up for pen and brush drawing; null when nothing is to be drawn.
QPainter* ShapePainter(Data* d, bool withBrush)
{
    // R2_NOP leaves the destination as it is, so callers receive null and draw nothing.
    if (d->st.rop2 == R2_NOP)
        return nullptr;
    QPainter* p = Platform::Dc::Painter(d);
    if (p == nullptr)
        return nullptr;
    p->setPen(MakePen(d));
    p->setBrush(withBrush ? MakeBrush(d->st.brush.get()) : QBrush(Qt::NoBrush));
    // Setting the brush origin to minus Offset anchors hatches and patterns at the device origin
    // when the painter works in logical coordinates.
    p->setBrushOrigin(-Platform::Dc::Offset(d));
    p->setBackgroundMode(d->st.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p->setBackground(Color(d->st.bkColor));
    // ROP2 modes apply only where IsRasterImage holds; every other surface draws with SourceOver.
    p->setCompositionMode(Platform::Dc::IsRasterImage(d) ? Rop2Mode(d->st.rop2) : QPainter::CompositionMode_SourceOver);
    return p;
}

// GDI's dash patterns of 1-pixel pens, in pixels (on, off, ...); empty for solid.
std::vector<int> CosmeticDashes(const Data* d)
{
    // These are the same patterns MakePen uses, but in whole pixels, because CosmeticLine steps
    // through them one pixel at a time.
    switch (d->st.pen ? static_cast<int>(d->st.pen->pen.lopnStyle) & PS_STYLE_MASK : PS_SOLID) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

// A line of a 1-pixel pen as GDI draws it: from its start point up to, not
// including, its end point, whichever way it runs.
void CosmeticLine(QPainter* p, const Data* d, QPoint a, QPoint b)
{
    // A line that starts and ends on the same point draws nothing, because the end point is always
    // left out.
    if (a == b)
        return;
    QColor fg = p->pen().color();
    std::vector<int> dashes = CosmeticDashes(d);
    // Solid horizontal and vertical lines are drawn as one fillRect. From (5,2) to (1,2) this
    // gives QRect(2,2,4,1), which covers x 2 to 5: the start is kept and the end left out.
    if (dashes.empty() && (a.y() == b.y() || a.x() == b.x())) {
        QRect span = a.y() == b.y() ? (a.x() < b.x() ? QRect(a.x(), a.y(), b.x() - a.x(), 1)
                                                     : QRect(b.x() + 1, a.y(), a.x() - b.x(), 1))
                                    : (a.y() < b.y() ? QRect(a.x(), a.y(), 1, b.y() - a.y())
                                                     : QRect(a.x(), b.y() + 1, 1, a.y() - b.y()));
        p->fillRect(span, fg);
        return;
    }
    QPolygon on, off;
    // This is Bresenham stepping with dy kept negative. err chooses whether x, y or both advance
    // on each pixel, and the loop ends on b, so b itself is never plotted.
    int dx = std::abs(b.x() - a.x()), sx = a.x() < b.x() ? 1 : -1;
    int dy = -std::abs(b.y() - a.y()), sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy, x = a.x(), y = a.y();
    size_t dash = 0;
    // left counts the pixels still to go in the current dash entry. Even entries are drawn and odd
    // entries are gaps.
    int left = dashes.empty() ? 0 : dashes[0];
    while (x != b.x() || y != b.y()) {
        if (dashes.empty() || dash % 2 == 0)
            on << QPoint(x, y);
        else
            off << QPoint(x, y);
        // With PS_DOT {3, 3}, pixels 0 to 2 are on, 3 to 5 are off and 6 to 8 are on again. The
        // pattern restarts on every call.
        if (!dashes.empty() && --left == 0) {
            dash = (dash + 1) % dashes.size();
            left = dashes[dash];
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    // Points go through a 1-pixel square-cap pen so that each covers exactly one pixel. This
    // replaces the painter's pen, so callers must set their pen again before the next line.
    QPen pen(fg, 1);
    pen.setCapStyle(Qt::SquareCap);
    p->setPen(pen);
    p->drawPoints(on);
    // Gaps get the background colour only in OPAQUE mode; in TRANSPARENT mode they are left alone.
    if (!off.isEmpty() && d->st.bkMode == OPAQUE) {
        pen.setColor(Color(d->st.bkColor));
        p->setPen(pen);
        p->drawPoints(off);
    }
}

void PenLine(QPainter* p, const Data* d, QPoint a, QPoint b)
{
    // One-pixel pens go through CosmeticLine to match GDI's pixels; wider pens use Qt's own
    // stroke.
    if (PenWidth(d) <= 1)
        CosmeticLine(p, d, a, b);
    else
        p->drawLine(a, b);
}

// The painter for fills that ignore the pen and ROP2.
QPainter* FillPainter(Data* d, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver)
{
    // Unlike ShapePainter this never returns null for R2_NOP. The pen is cleared, and callers pass
    // the brush or colour to fillRect themselves.
    QPainter* p = Platform::Dc::Painter(d);
    if (p == nullptr)
        return nullptr;
    p->setPen(Qt::NoPen);
    p->setBrushOrigin(-Platform::Dc::Offset(d));
    p->setBackgroundMode(d->st.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p->setBackground(Color(d->st.bkColor));
    bool raster = Platform::Dc::IsRasterImage(d);
    // The requested mode is used only on raster images; other surfaces always draw with
    // SourceOver.
    p->setCompositionMode(raster ? mode : QPainter::CompositionMode_SourceOver);
    return p;
}

// The outline rectangle of a shape for the pen: 1-pixel pens run along the
// inside of the right and bottom edges.
QRectF OutlineRect(const Data* d, const QRect& r)
{
    // For r = (0,0,10,10) a 1-pixel pen strokes QRectF(0,0,9,9), which covers pixels 0 to 9. A
    // PS_INSIDEFRAME pen of width 4 strokes (2,2,6,6), so its 4-pixel stroke stays within 0 to 10.
    int w = PenWidth(d);
    if (w <= 1)
        return QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1);
    bool inside = d->st.pen && (static_cast<int>(d->st.pen->pen.lopnStyle) & PS_STYLE_MASK) == PS_INSIDEFRAME;
    if (inside)
        return QRectF(r.left() + w / 2.0, r.top() + w / 2.0, r.width() - w, r.height() - w);
    // Other wide pens are centred on a line half a pixel inside the edges.
    return QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1);
}

// The rectangle of a shape drawn without a pen is one pixel smaller, as in GDI.
QRectF FillOnlyRect(const QRect& r) { return QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1); }

// The path being recorded, null outside BeginPath and EndPath.
QPainterPath* RecordingPath(Data* d) { return d->pathState == Data::PathState::Open ? &d->path : nullptr; }

// Recorded paths are stored in device coordinates, so later changes to the origins do not move
// them.
QPointF DevicePoint(const Data* d, int x, int y) { return QPointF(QPoint(x, y) + Platform::Dc::Offset(d)); }

QRectF DeviceRect(const Data* d, const QRectF& r) { return r.translated(Platform::Dc::Offset(d)); }

// The pixels that filling the path paints, as a region: rasterised the way the
// shapes are filled, so a clip path and a filled shape agree pixel for pixel.
QRegion PathRegion(QPainterPath path)
{
    // The odd-even rule matches Polygon, so overlapping subpaths cancel out in the same places.
    path.setFillRule(Qt::OddEvenFill);
    // The bounding box is grown by a pixel on each side so that edge pixels rounded outward still
    // land in the mask.
    QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (box.isEmpty())
        return QRegion();
    QImage mask(box.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-box.topLeft());
        // The path is filled without antialiasing, so every mask pixel is either 0 or white.
        p.fillPath(path, Qt::white);
    }
    std::vector<QRect> runs;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        // Each run of non-zero pixels in a row becomes a rectangle one pixel high. setRects then
        // builds the region from all of them at once.
        for (int x = 0; x < mask.width();) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            int start = x;
            while (x < mask.width() && row[x] != 0)
                ++x;
            runs.emplace_back(box.left() + start, box.top() + y, x - start, 1);
        }
    }
    QRegion region;
    if (!runs.empty())
        region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

// Qt's angle (in 1/16 degree) of the point where the radial through (x, y) meets the ellipse.
int EllipseAngle16(const QRectF& r, int x, int y)
{
    // The y offset is negated because screen y grows downward while Qt angles run
    // counterclockwise. Dividing by the semi-axes gives the angle of the ellipse's parametric
    // point. A point straight above the centre gives 90 degrees, which is 1440.
    double a = r.width() / 2.0, b = r.height() / 2.0;
    if (a <= 0 || b <= 0)
        return 0;
    QPointF c = r.center();
    double t = std::atan2(-(y - c.y()) / b, (x - c.x()) / a);
    return static_cast<int>(std::lround(t * 180.0 / M_PI * 16.0));
}

int Span16(int start, int end)
{
    // The counterclockwise sweep is brought into (0, 5760]. Start 1440 with end 0 gives -1440,
    // which becomes 4320. Equal angles give a full circle.
    int span = end - start;
    while (span <= 0)
        span += 360 * 16;
    while (span > 360 * 16)
        span -= 360 * 16;
    return span;
}

int ClipComplexity(const std::optional<QRegion>& clip)
{
    // With no clip set the whole surface is drawable, which counts as a simple region.
    if (!clip)
        return SIMPLEREGION;
    if (clip->isEmpty())
        return NULLREGION;
    return clip->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QPainter::CompositionMode RopMode(DWORD rop)
{
    // SRCCOPY, and any value not listed, replaces the destination with Source.
    switch (rop) {
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

bool IsPatternRop(DWORD rop)
{
    // These ROPs do not read a source, so Blit hands them to PatBlt.
    return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS ||
           rop == PATPAINT;
}

using Platform::Dc::BlitKind;

BOOL Blit(CDC* dst, int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth, int srcHeight,
          DWORD rop, BlitKind kind, UINT transparent, BLENDFUNCTION blend)
{
    // Blit is shared by BitBlt, StretchBlt, TransparentBlt and AlphaBlend. It normalises negative
    // extents, works out mirroring, and passes logical destination and device source rectangles to
    // DrawImage.
    Data* d = D(dst);
    if (d == nullptr)
        return FALSE;
    if (kind == BlitKind::Copy && IsPatternRop(rop))
        return dst->PatBlt(x, y, width, height, rop);
    Data* s = srcDC != nullptr ? D(srcDC) : nullptr;
    QImage* src = s != nullptr ? Platform::Dc::Image(s) : nullptr;
    // The source must be a DC with an image, and any zero extent fails.
    if (src == nullptr || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return FALSE;
    // An axis is mirrored when exactly one of its two extents is negative: a width of -4 with a
    // source width of 4 flips horizontally.
    bool mirrorX = (width < 0) != (srcWidth < 0);
    bool mirrorY = (height < 0) != (srcHeight < 0);
    // A negative extent runs back from the given edge, which stays inside.
    auto span = [](int at, int extent) { return extent < 0 ? std::pair(at + extent + 1, -extent) : std::pair(at, extent); };
    // span(10, -4) gives (7, 4), which covers pixels 7 to 10.
    auto [sx, sw] = span(xSrc, srcWidth);
    auto [sy, sh] = span(ySrc, srcHeight);
    auto [dx, dw] = span(x, width);
    auto [dy, dh] = span(y, height);
    // The source rectangle indexes the source image directly, so it is moved by the source DC's
    // own offset.
    QRect srcRect = QRect(sx, sy, sw, sh).translated(Platform::Dc::Offset(s));
    QRect dstRect(dx, dy, dw, dh);
    if (!mirrorX && !mirrorY) {
        Platform::Dc::DrawImage(d, *src, dstRect, srcRect, kind, rop, transparent, blend);
        return TRUE;
    }
    // For mirroring, the source part is copied and flipped first, and then drawn whole.
    QImage part = src->copy(srcRect).mirrored(mirrorX, mirrorY);
    Platform::Dc::DrawImage(d, part, dstRect, part.rect(), kind, rop, transparent, blend);
    return TRUE;
}

} // namespace

namespace Platform::Dc {

bool DrawImage(Data* d, const QImage& image, const QRect& dst, const QRect& src, BlitKind kind, DWORD rop,
               UINT transparentColor, BLENDFUNCTION blend)
{
    // DrawImage first builds or chooses the pixels to draw, then sets the painter for the blit
    // kind, draws, and resets opacity, composition and smoothing.
    QPainter* p = Painter(d);
    if (p == nullptr || image.isNull() || dst.isEmpty() || src.isEmpty())
        return false;
    // A copy keeps blits within one image (scrolling) well defined; parts outside the source are black.
    // The whole of another image needs none: the painter reads it as it stands.
    const QImage* target = Image(d);
    // separate means the target neither is this image nor shares its pixel data, which happens in
    // a blit within one DC.
    const bool separate = target == nullptr || (target != &image && target->constBits() != image.constBits());
    // COLORREF keeps red in its low byte while QRgb keeps it in bits 16 to 23, so the key is
    // rebuilt through qRgb. Alpha is masked off on both sides of the comparison.
    const QRgb key = qRgb(GetRValue(transparentColor), GetGValue(transparentColor), GetBValue(transparentColor)) & 0xFFFFFFu;
    QImage part;
    bool keyed = false;
    // Read where it stands: assigning an image that a DC paints on copies all of
    // it. The raster engine (images, and windows through their backing store)
    // draws at once; print surfaces keep what they are given, so they get their own copy.
    const QPaintEngine* engine = p->paintEngine();
    const bool drawsAtOnce = engine != nullptr && engine->type() == QPaintEngine::Raster;
    bool direct = false;
    // This one-pass path needs the whole source rectangle inside the image and a 32-bit layout, so
    // that rows can be read as QRgb.
    if (kind == BlitKind::Transparent && image.rect().contains(src) &&
        (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)) {
        // Copied and keyed in one pass over the source rows. Without alpha of its own
        // every pixel is opaque or clear, which premultiplied is the same and blends faster.
        const bool opaque = image.format() == QImage::Format_RGB32;
        part = QImage(src.size(), opaque ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
        if (part.isNull())
            return false;
        const QRgb alpha = opaque ? 0xFF000000u : 0u;
        const int width = part.width();
        for (int row = 0; row < part.height(); ++row) {
            const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(src.top() + row)) + src.left();
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
            // A key-coloured pixel becomes 0, which is fully clear. For RGB32 sources every other
            // pixel is forced opaque; ARGB32 pixels keep their own alpha.
            for (int col = 0; col < width; ++col)
                line[col] = (from[col] & 0xFFFFFFu) == key ? 0u : (from[col] | alpha);
        }
        keyed = true;
    } else if (kind == BlitKind::Copy && separate && image.rect().contains(src) && drawsAtOnce) {
        direct = true;
    } else if (kind == BlitKind::Copy && separate && src == image.rect()) {
        part = image;
    } else {
        part = image.copy(src);
    }
    bool raster = IsRasterImage(d);
    // HALFTONE stretching turns on smooth scaling; every other mode scales pixel by pixel.
    p->setRenderHint(QPainter::SmoothPixmapTransform, d->st.stretchMode == HALFTONE);
    p->setOpacity(1.0);
    switch (kind) {
    // Copy applies the ROP only on raster images; elsewhere it draws with SourceOver.
    case BlitKind::Copy: p->setCompositionMode(raster ? RopMode(rop) : QPainter::CompositionMode_SourceOver); break;
    case BlitKind::Transparent: {
        // When the source was not keyed above, the copied part is converted to ARGB32 and its
        // key-coloured pixels are cleared.
        if (!keyed) {
            part = part.convertToFormat(QImage::Format_ARGB32);
            for (int row = 0; row < part.height(); ++row) {
                auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
                for (int col = 0; col < part.width(); ++col)
                    if ((line[col] & 0xFFFFFFu) == key)
                        line[col] = 0;
            }
        }
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    case BlitKind::Alpha:
        // Without AC_SRC_ALPHA the source's own alpha is dropped by converting to RGB32, and only
        // the constant alpha applies: 128 gives an opacity of about 0.5.
        if (blend.AlphaFormat != AC_SRC_ALPHA && part.hasAlphaChannel())
            part = part.convertToFormat(QImage::Format_RGB32);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setOpacity(blend.SourceConstantAlpha / 255.0);
        break;
    }
    if (direct)
        p->drawImage(dst, image, src);
    else
        p->drawImage(dst, part);
    // The painter is shared by later drawing, so opacity, composition and smoothing are put back.
    p->setOpacity(1.0);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    return true;
}

} // namespace Platform::Dc

// Lifetime

CDC::~CDC()
{
    // A CDC that still holds a DC deletes it on destruction, whether it created it or attached it.
    if (m_hDC != nullptr)
        Platform::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC h)
{
    Data* d = Platform::Dc::Lookup(h);
    if (d == nullptr)
        return nullptr;
    if (d->owner != nullptr)
        return d->owner;
    if (!d->temp) {
        d->temp = std::make_unique<CDC>();
        d->temp->m_hDC = d->temp->m_hAttribDC = h;
        d->temp->m_bPrinting = d->printing;
    }
    return d->temp.get();
}

BOOL CDC::Attach(HDC h)
{
    Data* d = Platform::Dc::Lookup(h);
    if (d == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = h;
    m_bPrinting = d->printing;
    // Only the first CDC attached to a handle becomes its owner; a second Attach succeeds but
    // leaves the owner as it was.
    if (d->owner == nullptr)
        d->owner = this;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    // The owner link is cleared only when this CDC holds it.
    if (Data* d = Platform::Dc::Lookup(h); d != nullptr && d->owner == this)
        d->owner = nullptr;
    m_hDC = m_hAttribDC = nullptr;
    m_bPrinting = FALSE;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    Platform::DeleteDC(Detach());
    return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // Fails when this CDC already holds a DC. A null dc passes a null handle to CreateMemoryDC.
    if (m_hDC != nullptr)
        return FALSE;
    HDC h = Platform::CreateMemoryDC(dc != nullptr ? dc->m_hDC : nullptr);
    return h != nullptr && Attach(h);
}

BOOL CDC::CreateDC(LPCTSTR driverName, LPCTSTR deviceName, LPCTSTR output, const void* initData)
{
    if (m_hDC != nullptr)
        return FALSE;
    // The display is chosen when driver and device are both null, or when the driver is "DISPLAY"
    // in any case. Anything else needs a registered printer factory; without one, h stays null and
    // the call fails.
    bool display = (driverName == nullptr && deviceName == nullptr) ||
                   (driverName != nullptr && strcasecmp(driverName, "DISPLAY") == 0);
    HDC h = nullptr;
    if (display) {
        h = Platform::CreateScreenDC();
    } else if (Platform::PrinterDcFactory f = Platform::GetPrinterDcFactory()) {
        h = f(driverName, deviceName, output, initData);
    }
    return h != nullptr && Attach(h);
}

// Printing

int CDC::StartDoc(LPDOCINFO docInfo)
{
    Data* d = D(this);
    // Every printing call returns -1 when the DC has no surface.
    if (d == nullptr || !d->surface)
        return -1;
    return d->surface->StartDoc(docInfo != nullptr ? docInfo->lpszDocName : nullptr,
                                docInfo != nullptr ? docInfo->lpszOutput : nullptr);
}

int CDC::StartDoc(LPCTSTR docName)
{
    DOCINFO di;
    di.lpszDocName = docName;
    return StartDoc(&di);
}

int CDC::StartPage()
{
    Data* d = D(this);
    if (d == nullptr || !d->surface)
        return -1;
    int r = d->surface->StartPage();
    // The painter is marked dirty so the next drawing does not reuse one set up for the previous
    // page.
    d->painterDirty = true;
    return r;
}

int CDC::EndPage()
{
    Data* d = D(this);
    if (d == nullptr || !d->surface)
        return -1;
    int r = d->surface->EndPage();
    d->painterDirty = true;
    return r;
}

int CDC::EndDoc()
{
    Data* d = D(this);
    if (d == nullptr || !d->surface)
        return -1;
    // The DC's own painter is ended before the surface finishes the document.
    Platform::Dc::EndOwnPainter(d);
    return d->surface->EndDoc();
}

int CDC::AbortDoc()
{
    Data* d = D(this);
    if (d == nullptr || !d->surface)
        return -1;
    Platform::Dc::EndOwnPainter(d);
    return d->surface->AbortDoc();
}

// Objects

namespace {

// The wrapper of the object a selection replaces; null when that object is gone.
CGdiObject* Previous(const Ref& old)
{
    // The object replaced by a selection may have been deleted since it was selected; Lookup then
    // fails and no wrapper is returned.
    if (!old || Lookup(ToHandle(old.get())) == nullptr)
        return nullptr;
    return WrapperOf(old.get());
}

HGDIOBJ SelectHandle(Data* d, HGDIOBJ h)
{
    // SelectHandle swaps the slot of st that matches the object's kind and returns the handle that
    // was there before. Regions are not selected here; clipping goes through SelectClipRgn.
    ObjectData* o = Lookup(h);
    if (d == nullptr || o == nullptr)
        return nullptr;
    Ref old;
    switch (o->kind) {
    case Kind::Font:
        old = d->st.font;
        d->st.font = Ref(o);
        break;
    case Kind::Pen:
        old = d->st.pen;
        d->st.pen = Ref(o);
        break;
    case Kind::Brush:
        old = d->st.brush;
        d->st.brush = Ref(o);
        break;
    case Kind::Bitmap:
        old = d->st.bitmap;
        // SelectBitmap does the bitmap swap itself; if it fails, null is returned and the previous
        // bitmap stays selected.
        if (!Platform::Dc::SelectBitmap(d, o))
            return nullptr;
        break;
    case Kind::Region: return nullptr;
    }
    CGdiObject* prev = Previous(old);
    return prev != nullptr ? prev->m_hObject : nullptr;
}

} // namespace

CPen* CDC::SelectObject(CPen* pen)
{
    // Each typed overload checks the handle's kind first, so a handle of the wrong kind returns
    // null and changes nothing.
    if (pen == nullptr || Lookup(pen->m_hObject, Kind::Pen) == nullptr)
        return nullptr;
    return static_cast<CPen*>(CGdiObject::FromHandle(SelectHandle(D(this), pen->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (brush == nullptr || Lookup(brush->m_hObject, Kind::Brush) == nullptr)
        return nullptr;
    return static_cast<CBrush*>(CGdiObject::FromHandle(SelectHandle(D(this), brush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* font)
{
    if (font == nullptr || Lookup(font->m_hObject, Kind::Font) == nullptr)
        return nullptr;
    return static_cast<CFont*>(CGdiObject::FromHandle(SelectHandle(D(this), font->m_hObject)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (bitmap == nullptr || Lookup(bitmap->m_hObject, Kind::Bitmap) == nullptr)
        return nullptr;
    return static_cast<CBitmap*>(CGdiObject::FromHandle(SelectHandle(D(this), bitmap->m_hObject)));
}

// The region overload returns the clip complexity from SelectClipRgn instead of an object.
int CDC::SelectObject(CRgn* region) { return region != nullptr ? SelectClipRgn(region) : ERROR; }

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (object == nullptr)
        return nullptr;
    return CGdiObject::FromHandle(SelectHandle(D(this), object->m_hObject));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return SelectHandle(D(this), object); }

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(SelectHandle(D(this), GetStockObject(index)));
}

CPen* CDC::GetCurrentPen() const
{
    Data* d = D(this);
    // Each GetCurrent call returns the wrapper of the object in the matching slot of st, or null
    // when there is no DC.
    return d != nullptr ? static_cast<CPen*>(WrapperOf(d->st.pen.get())) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const
{
    Data* d = D(this);
    return d != nullptr ? static_cast<CBrush*>(WrapperOf(d->st.brush.get())) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    Data* d = D(this);
    return d != nullptr ? static_cast<CFont*>(WrapperOf(d->st.font.get())) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const
{
    Data* d = D(this);
    return d != nullptr ? static_cast<CBitmap*>(WrapperOf(d->st.bitmap.get())) : nullptr;
}

int CDC::GetDeviceCaps(int index) const
{
    Data* d = D(this);
    if (d == nullptr || !d->surface)
        return 0;
    const Platform::DcSurface& s = *d->surface;
    int value = 0;
    // The surface answers first; the switch only fills in what it does not report.
    if (s.DeviceCaps(index, &value))
        return value;
    QSize size = s.SizeInPixels();
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return s.Technology();
    // Millimetres come from pixels and dpi: 1920 pixels at 96 dpi gives 1920 × 25.4 / 96 = 508.
    case HORZSIZE: return s.DpiX() > 0 ? static_cast<int>(std::lround(size.width() * 25.4 / s.DpiX())) : 0;
    case VERTSIZE: return s.DpiY() > 0 ? static_cast<int>(std::lround(size.height() * 25.4 / s.DpiY())) : 0;
    case HORZRES:
    case DESKTOPHORZRES: return size.width();
    case VERTRES:
    case DESKTOPVERTRES: return size.height();
    // The colour and aspect values below are fixed, whatever the surface.
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case COLORRES: return 24;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB;
    case CLIPCAPS: return 1;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return s.DpiX();
    case LOGPIXELSY: return s.DpiY();
    case VREFRESH: return s.Technology() == DT_RASDISPLAY ? 60 : 0;
    default: return 0;
    }
}

// Attributes

COLORREF CDC::SetTextColor(COLORREF color)
{
    Data* d = D(this);
    if (d == nullptr)
        return CLR_INVALID;
    // Only the low 24 bits are stored, so 0x01000080 is kept as 0x000080. The previous colour is
    // returned.
    return std::exchange(d->st.textColor, color & 0xFFFFFF);
}

COLORREF CDC::GetTextColor() const
{
    Data* d = D(this);
    return d != nullptr ? d->st.textColor : CLR_INVALID;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    Data* d = D(this);
    if (d == nullptr)
        return CLR_INVALID;
    return std::exchange(d->st.bkColor, color & 0xFFFFFF);
}

COLORREF CDC::GetBkColor() const
{
    Data* d = D(this);
    return d != nullptr ? d->st.bkColor : CLR_INVALID;
}

int CDC::SetBkMode(int mode)
{
    Data* d = D(this);
    // Only TRANSPARENT and OPAQUE are accepted; any other value returns 0 and changes nothing.
    if (d == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(d->st.bkMode, mode);
}

int CDC::GetBkMode() const
{
    Data* d = D(this);
    return d != nullptr ? d->st.bkMode : 0;
}

UINT CDC::SetTextAlign(UINT flags)
{
    Data* d = D(this);
    if (d == nullptr)
        return GDI_ERROR;
    // The alignment flags are stored as given, without any check.
    return std::exchange(d->st.textAlign, flags);
}

UINT CDC::GetTextAlign() const
{
    Data* d = D(this);
    return d != nullptr ? d->st.textAlign : GDI_ERROR;
}

int CDC::SetROP2(int mode)
{
    Data* d = D(this);
    // Modes outside R2_BLACK to R2_WHITE return 0 and are not stored.
    if (d == nullptr || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(d->st.rop2, mode);
}

int CDC::GetROP2() const
{
    Data* d = D(this);
    return d != nullptr ? d->st.rop2 : 0;
}

int CDC::SetStretchBltMode(int mode)
{
    Data* d = D(this);
    if (d == nullptr || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(d->st.stretchMode, mode);
}

int CDC::GetStretchBltMode() const
{
    Data* d = D(this);
    return d != nullptr ? d->st.stretchMode : 0;
}

int CDC::SetTextCharacterExtra(int extra)
{
    Data* d = D(this);
    // 0x80000000 is returned as the failure value when there is no DC.
    if (d == nullptr)
        return static_cast<int>(0x80000000u);
    return std::exchange(d->st.charExtra, extra);
}

int CDC::GetTextCharacterExtra() const
{
    Data* d = D(this);
    return d != nullptr ? d->st.charExtra : static_cast<int>(0x80000000u);
}

// Coordinates

int CDC::SetMapMode(int mode)
{
    // Only MM_TEXT is supported, and nothing is stored; any other mode returns 0.
    Data* d = D(this);
    if (d == nullptr || mode != MM_TEXT)
        return 0;
    return MM_TEXT;
}

int CDC::GetMapMode() const { return D(this) != nullptr ? MM_TEXT : 0; }

CPoint CDC::SetViewportOrg(int x, int y)
{
    Data* d = D(this);
    if (d == nullptr)
        return CPoint();
    CPoint old(d->st.viewportOrg);
    d->st.viewportOrg = POINT{x, y};
    // The painter is marked dirty so the next drawing uses the new origin.
    d->painterDirty = true;
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    Data* d = D(this);
    return d != nullptr ? CPoint(d->st.viewportOrg) : CPoint();
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    // Both offset helpers shift the current origin and return the one before.
    CPoint old = GetViewportOrg();
    SetViewportOrg(old.x + dx, old.y + dy);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    Data* d = D(this);
    if (d == nullptr)
        return CPoint();
    CPoint old(d->st.windowOrg);
    d->st.windowOrg = POINT{x, y};
    d->painterDirty = true;
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    Data* d = D(this);
    return d != nullptr ? CPoint(d->st.windowOrg) : CPoint();
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    CPoint old = GetWindowOrg();
    SetWindowOrg(old.x + dx, old.y + dy);
    return old;
}

void CDC::DPtoLP(LPPOINT points, int count) const
{
    Data* d = D(this);
    if (d == nullptr || points == nullptr)
        return;
    QPoint o = Platform::Dc::Offset(d);
    // Logical coordinates are device coordinates minus Offset, the reverse of LPtoDP.
    for (int i = 0; i < count; ++i)
        points[i].x -= o.x(), points[i].y -= o.y();
}

void CDC::DPtoLP(LPRECT rc) const
{
    // A RECT is laid out as two POINTs, left-top and right-bottom, so both corners are converted
    // together.
    if (rc != nullptr)
        DPtoLP(reinterpret_cast<LPPOINT>(rc), 2);
}

void CDC::LPtoDP(LPPOINT points, int count) const
{
    Data* d = D(this);
    if (d == nullptr || points == nullptr)
        return;
    QPoint o = Platform::Dc::Offset(d);
    for (int i = 0; i < count; ++i)
        points[i].x += o.x(), points[i].y += o.y();
}

void CDC::LPtoDP(LPRECT rc) const
{
    if (rc != nullptr)
        LPtoDP(reinterpret_cast<LPPOINT>(rc), 2);
}

// Clipping

int CDC::GetClipBox(LPRECT rc) const
{
    Data* d = D(this);
    if (d == nullptr || rc == nullptr)
        return ERROR;
    // With no clip the box is the whole surface; an empty clip gives an all-zero RECT. The box is
    // converted back to logical coordinates.
    QRect box = d->st.clip ? d->st.clip->boundingRect() : Platform::Dc::SurfaceRect(d);
    if (d->st.clip && d->st.clip->isEmpty())
        box = QRect();
    *rc = box.isEmpty() ? RECT{} : ToRect(box.translated(-Platform::Dc::Offset(d)));
    return ClipComplexity(d->st.clip);
}

namespace {

int ChangeClip(Data* d, const QRegion& logical, int mode)
{
    // The region arrives in logical coordinates and is stored in device coordinates. With no clip
    // yet, the current region is the whole surface, so ExcludeClipRect with no clip gives the
    // surface minus that rectangle.
    QRegion area = logical.translated(Platform::Dc::Offset(d));
    QRegion current = d->st.clip ? *d->st.clip : QRegion(Platform::Dc::SurfaceRect(d));
    switch (mode) {
    case RGN_AND: d->st.clip = current.intersected(area); break;
    case RGN_OR: d->st.clip = current.united(area); break;
    case RGN_XOR: d->st.clip = current.xored(area); break;
    case RGN_DIFF: d->st.clip = current.subtracted(area); break;
    case RGN_COPY: d->st.clip = area; break;
    // An unknown mode returns ERROR and leaves the clip as it was.
    default: return ERROR;
    }
    d->painterDirty = true;
    return ClipComplexity(d->st.clip);
}

} // namespace

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    Data* d = D(this);
    return d != nullptr ? ChangeClip(d, QRegion(HalfOpen(left, top, right, bottom)), RGN_AND) : ERROR;
}

int CDC::IntersectClipRect(LPCRECT rc)
{
    return rc != nullptr ? IntersectClipRect(rc->left, rc->top, rc->right, rc->bottom) : ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    Data* d = D(this);
    return d != nullptr ? ChangeClip(d, QRegion(HalfOpen(left, top, right, bottom)), RGN_DIFF) : ERROR;
}

int CDC::ExcludeClipRect(LPCRECT rc)
{
    return rc != nullptr ? ExcludeClipRect(rc->left, rc->top, rc->right, rc->bottom) : ERROR;
}

int CDC::SelectClipRgn(CRgn* region) { return SelectClipRgn(region, RGN_COPY); }

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    Data* d = D(this);
    if (d == nullptr)
        return ERROR;
    ObjectData* r = region != nullptr ? Lookup(region->m_hObject, Kind::Region) : nullptr;
    // A null or non-region argument removes the clip under RGN_COPY; every other mode returns
    // ERROR.
    if (r == nullptr) {
        if (mode != RGN_COPY)
            return ERROR;
        d->st.clip.reset();
        d->painterDirty = true;
        return SIMPLEREGION;
    }
    // Regions given for clipping are in device coordinates.
    return ChangeClip(d, r->region.translated(-Platform::Dc::Offset(d)), mode);
}

BOOL CDC::PtVisible(int x, int y) const
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    // The point is moved into device coordinates and tested against the clip, or against the
    // surface when there is no clip.
    QPoint p = QPoint(x, y) + Platform::Dc::Offset(d);
    return d->st.clip ? d->st.clip->contains(p) : Platform::Dc::SurfaceRect(d).contains(p);
}

BOOL CDC::RectVisible(LPCRECT rc) const
{
    Data* d = D(this);
    if (d == nullptr || rc == nullptr)
        return FALSE;
    QRect r = HalfOpen(rc).translated(Platform::Dc::Offset(d));
    return d->st.clip ? d->st.clip->intersects(r) : Platform::Dc::SurfaceRect(d).intersects(r);
}

// State

int CDC::SaveDC()
{
    Data* d = D(this);
    if (d == nullptr)
        return 0;
    // A copy of st is pushed, and the new depth, counted from 1, is returned.
    d->saved.push_back(d->st);
    return static_cast<int>(d->saved.size());
}

BOOL CDC::RestoreDC(int savedDC)
{
    Data* d = D(this);
    if (d == nullptr || savedDC == 0)
        return FALSE;
    int count = static_cast<int>(d->saved.size());
    // A negative value counts back from the newest state: with 3 saved, -1 means level 3 and -3
    // means level 1. The chosen state and every later one are removed from the stack.
    int level = savedDC > 0 ? savedDC : count + 1 + savedDC;
    if (level < 1 || level > count)
        return FALSE;
    Platform::Dc::State st = d->saved[static_cast<size_t>(level - 1)];
    d->saved.resize(static_cast<size_t>(level - 1));
    // The saved bitmap is selected again through SelectBitmap rather than copied into st, so the
    // bitmap bookkeeping runs. It is skipped when that bitmap is already selected.
    Ref bitmap = st.bitmap;
    st.bitmap = d->st.bitmap;
    d->st = st;
    if (bitmap && bitmap.get() != d->st.bitmap.get())
        Platform::Dc::SelectBitmap(d, bitmap.get());
    d->painterDirty = true;
    return TRUE;
}

// Lines and shapes

CPoint CDC::MoveTo(int x, int y)
{
    Data* d = D(this);
    if (d == nullptr)
        return CPoint();
    CPoint old(d->st.position);
    d->st.position = POINT{x, y};
    // While a path is being recorded, MoveTo also starts a new subpath.
    if (QPainterPath* path = RecordingPath(d))
        path->moveTo(DevicePoint(d, x, y));
    return old;
}

CPoint CDC::GetCurrentPosition() const
{
    Data* d = D(this);
    return d != nullptr ? CPoint(d->st.position) : CPoint();
}

BOOL CDC::LineTo(int x, int y)
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    // The current position moves whether or not anything is drawn.
    POINT from = d->st.position;
    d->st.position = POINT{x, y};
    if (QPainterPath* path = RecordingPath(d)) {
        QPointF start = DevicePoint(d, from.x, from.y);
        // A new subpath is started only when the path's end is not already at the line's start.
        if (path->elementCount() == 0 || path->currentPosition() != start)
            path->moveTo(start);
        path->lineTo(DevicePoint(d, x, y));
        return TRUE;
    }
    // With a null pen nothing is drawn, but the call still returns TRUE.
    if (QPainter* p = ShapePainter(d, false); p != nullptr && !IsNullPen(d))
        PenLine(p, d, QPoint(from.x, from.y), QPoint(x, y));
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    Data* d = D(this);
    // Polyline neither uses nor moves the current position, and needs at least 2 points.
    if (d == nullptr || points == nullptr || count < 2)
        return FALSE;
    if (QPainterPath* path = RecordingPath(d)) {
        path->moveTo(DevicePoint(d, points[0].x, points[0].y));
        for (int i = 1; i < count; ++i)
            path->lineTo(DevicePoint(d, points[i].x, points[i].y));
        return TRUE;
    }
    if (QPainter* p = ShapePainter(d, false); p != nullptr && !IsNullPen(d)) {
        QPolygon poly;
        for (int i = 0; i < count; ++i)
            poly << QPoint(points[i].x, points[i].y);
        // CosmeticLine replaces the painter's pen, so the pen is set again before each segment.
        // Each segment leaves out its end point, which the next segment starts from, so the shared
        // points are drawn once and the last point is not drawn.
        if (PenWidth(d) <= 1) {
            QPen pen = p->pen();
            for (int i = 1; i < count; ++i) {
                p->setPen(pen);
                CosmeticLine(p, d, poly[i - 1], poly[i]);
            }
        } else {
            p->drawPolyline(poly);
        }
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    Data* d = D(this);
    if (d == nullptr || points == nullptr || count < 2)
        return FALSE;
    // In a path the polygon is closed; when drawn it is filled with the odd-even rule and
    // outlined.
    if (QPainterPath* path = RecordingPath(d)) {
        path->moveTo(DevicePoint(d, points[0].x, points[0].y));
        for (int i = 1; i < count; ++i)
            path->lineTo(DevicePoint(d, points[i].x, points[i].y));
        path->closeSubpath();
        return TRUE;
    }
    if (QPainter* p = ShapePainter(d, true)) {
        QPolygon poly;
        for (int i = 0; i < count; ++i)
            poly << QPoint(points[i].x, points[i].y);
        p->drawPolygon(poly, Qt::OddEvenFill);
    }
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    QRect r = HalfOpen(left, top, right, bottom);
    if (QPainterPath* path = RecordingPath(d)) {
        // Empty rectangles add nothing to a recorded path.
        if (!r.isEmpty())
            path->addRect(DeviceRect(d, FillOnlyRect(r)));
        return TRUE;
    }
    QPainter* p = ShapePainter(d, true);
    if (p == nullptr || r.isEmpty())
        return TRUE;
    // With a null pen the fill is one pixel smaller: (0,0,10,10) fills 9 × 9 pixels.
    if (IsNullPen(d)) {
        QRectF f = FillOnlyRect(r);
        if (!IsNullBrush(d) && !f.isEmpty())
            p->fillRect(f, p->brush());
        return TRUE;
    }
    QBrush brush = p->brush();
    if (!IsNullBrush(d)) {
        int w = PenWidth(d);
        // With a 1-pixel pen the fill is inset by 1, so the outline alone covers the border; with
        // wider pens the whole rectangle is filled and then stroked over.
        QRect inner = w <= 1 ? r.adjusted(1, 1, -1, -1) : r;
        if (!inner.isEmpty())
            p->fillRect(inner, brush);
    }
    // The brush is cleared so drawRect strokes only the outline.
    p->setBrush(Qt::NoBrush);
    p->drawRect(OutlineRect(d, r));
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rc) { return rc != nullptr && Rectangle(rc->left, rc->top, rc->right, rc->bottom); }

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    QRect r = HalfOpen(left, top, right, bottom);
    if (QPainterPath* path = RecordingPath(d)) {
        if (!r.isEmpty())
            path->addRoundedRect(DeviceRect(d, FillOnlyRect(r)), std::abs(ellipseWidth) / 2.0,
                                 std::abs(ellipseHeight) / 2.0);
        return TRUE;
    }
    if (QPainter* p = ShapePainter(d, true); p != nullptr && !r.isEmpty()) {
        QRectF shape = IsNullPen(d) ? FillOnlyRect(r) : OutlineRect(d, r);
        // The corner ellipse's width and height are halved into radii, and their signs are
        // ignored.
        p->drawRoundedRect(shape, std::abs(ellipseWidth) / 2.0, std::abs(ellipseHeight) / 2.0);
    }
    return TRUE;
}

BOOL CDC::RoundRect(LPCRECT rc, POINT ellipse)
{
    return rc != nullptr && RoundRect(rc->left, rc->top, rc->right, rc->bottom, ellipse.x, ellipse.y);
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    QRect r = HalfOpen(left, top, right, bottom);
    if (QPainterPath* path = RecordingPath(d)) {
        if (!r.isEmpty())
            path->addEllipse(DeviceRect(d, FillOnlyRect(r)));
        return TRUE;
    }
    if (QPainter* p = ShapePainter(d, true); p != nullptr && !r.isEmpty())
        p->drawEllipse(IsNullPen(d) ? FillOnlyRect(r) : OutlineRect(d, r));
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT rc) { return rc != nullptr && Ellipse(rc->left, rc->top, rc->right, rc->bottom); }

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    QRect r = HalfOpen(x1, y1, x2, y2);
    if (QPainter* p = ShapePainter(d, true); p != nullptr && !r.isEmpty()) {
        QRectF shape = IsNullPen(d) ? FillOnlyRect(r) : OutlineRect(d, r);
        // Both angles come from the radials through (x3, y3) and (x4, y4), and the pie runs
        // counterclockwise from the first to the second.
        int start = EllipseAngle16(shape, x3, y3);
        p->drawPie(shape, start, Span16(start, EllipseAngle16(shape, x4, y4)));
    }
    return TRUE;
}

BOOL CDC::Pie(LPCRECT rc, POINT start, POINT end)
{
    return rc != nullptr && Pie(rc->left, rc->top, rc->right, rc->bottom, start.x, start.y, end.x, end.y);
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    QRect r = HalfOpen(x1, y1, x2, y2);
    // Arc never uses the brush, and with a null pen it draws nothing.
    if (QPainter* p = ShapePainter(d, false); p != nullptr && !r.isEmpty() && !IsNullPen(d)) {
        QRectF shape = OutlineRect(d, r);
        int start = EllipseAngle16(shape, x3, y3);
        p->drawArc(shape, start, Span16(start, EllipseAngle16(shape, x4, y4)));
    }
    return TRUE;
}

BOOL CDC::Arc(LPCRECT rc, POINT start, POINT end)
{
    return rc != nullptr && Arc(rc->left, rc->top, rc->right, rc->bottom, start.x, start.y, end.x, end.y);
}

// Fills

void CDC::FillRect(LPCRECT rc, CBrush* brush)
{
    Data* d = D(this);
    ObjectData* b = brush != nullptr ? Lookup(brush->m_hObject, Kind::Brush) : nullptr;
    if (d == nullptr || rc == nullptr || b == nullptr)
        return;
    QRect r = HalfOpen(rc);
    // FillRect uses the brush it is given, not the selected one, and ignores the pen and ROP2.
    if (QPainter* p = FillPainter(d); p != nullptr && !r.isEmpty())
        p->fillRect(r, MakeBrush(b));
}

void CDC::FillSolidRect(LPCRECT rc, COLORREF color)
{
    Data* d = D(this);
    if (d == nullptr || rc == nullptr)
        return;
    // As MFC does it: through the background colour, which stays changed.
    SetBkColor(color);
    // Rectangles are half-open, so the right and bottom edges stay unpainted.
    QRect r = HalfOpen(rc);
    if (QPainter* p = FillPainter(d); p != nullptr && !r.isEmpty())
        p->fillRect(r, Color(color));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // cx and cy are a width and a height, not a far corner.
    RECT rc{x, y, x + cx, y + cy};
    FillSolidRect(&rc, color);
}

void CDC::FrameRect(LPCRECT rc, CBrush* brush)
{
    Data* d = D(this);
    ObjectData* b = brush != nullptr ? Lookup(brush->m_hObject, Kind::Brush) : nullptr;
    if (d == nullptr || rc == nullptr || b == nullptr)
        return;
    QRect r = HalfOpen(rc);
    QPainter* p = FillPainter(d);
    if (p == nullptr || r.isEmpty())
        return;
    QBrush qb = MakeBrush(b);
    // The frame is one pixel wide: the rectangle minus its 1-pixel inset. A rectangle 2 pixels
    // high has an empty inset, so it is filled whole.
    QRegion frame = QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
    for (const QRect& part : frame)
        p->fillRect(part, qb);
}

void CDC::InvertRect(LPCRECT rc)
{
    Data* d = D(this);
    if (d == nullptr || rc == nullptr)
        return;
    QRect r = HalfOpen(rc);
    // NotDestination inverts each pixel; the black source only gives fillRect a colour to draw.
    if (QPainter* p = FillPainter(d, QPainter::RasterOp_NotDestination); p != nullptr && !r.isEmpty())
        p->fillRect(r, Qt::black);
}

void CDC::Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight)
{
    if (rc != nullptr)
        Draw3dRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left edges are one pixel short, so bottomRight owns the top-right and
    // bottom-left corners. For (0,0,4,3): top x 0 to 2, left y 0 to 1, right x 3 over y 0 to 2,
    // bottom y 2 over x 0 to 3. The background colour ends up as bottomRight.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rc)
{
    Data* d = D(this);
    if (d == nullptr || rc == nullptr)
        return;
    QRect r = HalfOpen(rc);
    QPainter* p = FillPainter(d, QPainter::RasterOp_SourceXorDestination);
    if (p == nullptr || r.isEmpty())
        return;
    // Every other pixel of the frame, inverted, so a second call removes it.
    auto dot = [&](int x, int y) {
        // The dots follow the parity of x + y in logical coordinates, so the same rectangle always
        // toggles the same pixels.
        if (((x + y) & 1) == 0)
            p->fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        // A rectangle one row high is not toggled a second time, which would undo the first.
        if (r.height() > 1)
            dot(x, r.bottom());
    }
    // The columns skip the top and bottom rows, which were already done, so no corner is toggled
    // twice.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.width() > 1)
            dot(r.right(), y);
    }
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    Data* d = D(this);
    ObjectData* r = region != nullptr ? Lookup(region->m_hObject, Kind::Region) : nullptr;
    ObjectData* b = brush != nullptr ? Lookup(brush->m_hObject, Kind::Brush) : nullptr;
    if (d == nullptr || r == nullptr || b == nullptr)
        return FALSE;
    if (QPainter* p = FillPainter(d)) {
        QBrush qb = MakeBrush(b);
        // The region's rectangles are used as they are stored, without any offset.
        for (const QRect& part : r->region)
            p->fillRect(part, qb);
    }
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height)
{
    Data* d = D(this);
    ObjectData* r = region != nullptr ? Lookup(region->m_hObject, Kind::Region) : nullptr;
    ObjectData* b = brush != nullptr ? Lookup(brush->m_hObject, Kind::Brush) : nullptr;
    if (d == nullptr || r == nullptr || b == nullptr || width < 0 || height < 0)
        return FALSE;
    const QRegion& rg = r->region;
    // The inner region keeps only the points that stay inside the region when shifted by width
    // horizontally and by height vertically in both directions. Region minus inner is the band. A
    // 10 × 10 square with width 2 and height 1 keeps x 2 to 7 and y 1 to 8 as inner.
    QRegion inner = rg.intersected(rg.translated(width, 0))
                        .intersected(rg.translated(-width, 0))
                        .intersected(rg.translated(0, height))
                        .intersected(rg.translated(0, -height));
    if (QPainter* p = FillPainter(d)) {
        QBrush qb = MakeBrush(b);
        for (const QRect& part : rg.subtracted(inner))
            p->fillRect(part, qb);
    }
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region)
{
    Data* d = D(this);
    // PaintRgn fills with the selected brush through FillRgn, and fails when no brush is selected.
    if (d == nullptr || !d->st.brush)
        return FALSE;
    CBrush* current = GetCurrentBrush();
    return current != nullptr && FillRgn(region, current);
}

// Pixels and blocks

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    Data* d = D(this);
    if (d == nullptr)
        return CLR_INVALID;
    // Source mode replaces the pixel outright. The pixel is read back, and the requested colour is
    // returned when it cannot be read.
    QPainter* p = FillPainter(d, QPainter::CompositionMode_Source);
    if (p == nullptr)
        return CLR_INVALID;
    p->fillRect(QRect(x, y, 1, 1), Color(color));
    COLORREF actual = GetPixel(x, y);
    return actual != CLR_INVALID ? actual : (color & 0xFFFFFF);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID; }

COLORREF CDC::GetPixel(int x, int y) const
{
    Data* d = D(this);
    if (d == nullptr)
        return CLR_INVALID;
    QImage* img = Platform::Dc::Image(d);
    QPoint p = QPoint(x, y) + Platform::Dc::Offset(d);
    // The pixel reads as CLR_INVALID when the DC has no image, or when the point is outside the
    // image or the clip.
    if (img == nullptr || !img->rect().contains(p) || (d->st.clip && !d->st.clip->contains(p)))
        return CLR_INVALID;
    QRgb c = img->pixel(p);
    // Alpha is dropped when the pixel is converted to a COLORREF.
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, DWORD rop)
{
    // Both sides use the same extents, so BitBlt never stretches.
    return Blit(this, x, y, width, height, srcDC, xSrc, ySrc, width, height, rop, BlitKind::Copy, 0, {});
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop)
{
    return Blit(this, x, y, width, height, srcDC, xSrc, ySrc, srcWidth, srcHeight, rop, BlitKind::Copy, 0, {});
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, UINT transparentColor)
{
    return Blit(this, x, y, width, height, srcDC, xSrc, ySrc, srcWidth, srcHeight, SRCCOPY, BlitKind::Transparent,
                transparentColor, {});
}

BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     BLENDFUNCTION blend)
{
    return Blit(this, x, y, width, height, srcDC, xSrc, ySrc, srcWidth, srcHeight, SRCCOPY, BlitKind::Alpha, 0, blend);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    QRect r = HalfOpen(x, y, x + width, y + height);
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    // PATCOPY, PATINVERT and PATPAINT use the selected brush. DSTINVERT, BLACKNESS and WHITENESS
    // ignore it.
    QBrush brush = MakeBrush(d->st.brush.get());
    switch (rop) {
    case PATCOPY: break;
    case PATINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    case PATPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case DSTINVERT:
        mode = QPainter::RasterOp_NotDestination;
        brush = QBrush(Qt::black);
        break;
    case BLACKNESS: brush = QBrush(Qt::black); break;
    case WHITENESS: brush = QBrush(Qt::white); break;
    // Any other ROP returns FALSE and draws nothing.
    default: return FALSE;
    }
    // A null brush draws nothing, but the call still returns TRUE.
    if (QPainter* p = FillPainter(d, mode); p != nullptr && !r.isEmpty() && brush.style() != Qt::NoBrush)
        p->fillRect(r, brush);
    return TRUE;
}

// Window and screen DCs

namespace {

HDC WindowOrScreenDC(CWnd* wnd, bool whole)
{
    HDC h = nullptr;
    if (wnd != nullptr)
        if (Platform::WindowDcFactory f = Platform::GetWindowDcFactory())
            h = f(wnd, whole);
    // The screen DC is used when there is no window, no factory, or the factory returns nothing.
    return h != nullptr ? h : Platform::CreateScreenDC();
}

} // namespace

// whole = false asks for the client area; CWindowDC passes true. Each destructor deletes its DC.
CClientDC::CClientDC(CWnd* wnd) : m_pWnd(wnd) { Attach(WindowOrScreenDC(wnd, false)); }

CClientDC::~CClientDC() { DeleteDC(); }

CWindowDC::CWindowDC(CWnd* wnd) : m_pWnd(wnd) { Attach(WindowOrScreenDC(wnd, true)); }

CWindowDC::~CWindowDC() { DeleteDC(); }

// Gradients

BOOL CDC::GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, DWORD mode)
{
    Data* d = D(this);
    if (d == nullptr || vertices == nullptr || mesh == nullptr ||
        (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    // Every vertex index is checked before anything is drawn, so a bad mesh entry draws nothing at
    // all.
    for (ULONG i = 0; i < meshCount; ++i)
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
            return FALSE;
    QPainter* p = FillPainter(d);
    // Without a painter the call still succeeds and draws nothing.
    if (p == nullptr)
        return TRUE;
    const bool horizontal = mode == GRADIENT_FILL_RECT_H;
    for (ULONG i = 0; i < meshCount; ++i) {
        TRIVERTEX a = vertices[rects[i].UpperLeft];
        TRIVERTEX b = vertices[rects[i].LowerRight];
        // The colours run from the vertex nearer the origin, whichever was named first.
        if (horizontal ? a.x > b.x : a.y > b.y)
            std::swap(a, b);
        // The two vertices may be any pair of opposite corners; min and max turn them into one
        // rectangle.
        QRect r = HalfOpen(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        if (r.isEmpty())
            continue;
        const int steps = horizontal ? r.width() : r.height();
        auto channel = [steps](int from, int to, int step) {
            // TRIVERTEX channels are 16-bit and are shifted down to 8 bits after interpolation.
            // From 0x0000 to 0xFF00 over 4 steps, step 2 gives 0x7F80, which shifts to 0x7F.
            return (from + static_cast<int>(static_cast<long long>(to - from) * step / steps)) >> 8;
        };
        for (int step = 0; step < steps; ++step) {
            QColor c(channel(a.Red, b.Red, step), channel(a.Green, b.Green, step), channel(a.Blue, b.Blue, step));
            p->fillRect(horizontal ? QRect(r.left() + step, r.top(), 1, r.height())
                                   : QRect(r.left(), r.top() + step, r.width(), 1),
                        c);
        }
    }
    return TRUE;
}

// Paths

BOOL CDC::BeginPath()
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    // BeginPath throws away any earlier path. Until EndPath, the line and shape calls record into
    // the path instead of drawing.
    d->path = QPainterPath();
    d->pathState = Data::PathState::Open;
    return TRUE;
}

BOOL CDC::EndPath()
{
    Data* d = D(this);
    if (d == nullptr || d->pathState != Data::PathState::Open)
        return FALSE;
    // SelectClipPath and FillPath need this Closed state.
    d->pathState = Data::PathState::Closed;
    return TRUE;
}

BOOL CDC::AbortPath()
{
    Data* d = D(this);
    if (d == nullptr)
        return FALSE;
    d->path = QPainterPath();
    d->pathState = Data::PathState::None;
    return TRUE;
}

BOOL CDC::CloseFigure()
{
    Data* d = D(this);
    QPainterPath* path = d != nullptr ? RecordingPath(d) : nullptr;
    // CloseFigure works only while recording and once something has been recorded.
    if (path == nullptr || path->elementCount() == 0)
        return FALSE;
    path->closeSubpath();
    return TRUE;
}

BOOL CDC::SelectClipPath(int mode)
{
    Data* d = D(this);
    if (d == nullptr || d->pathState != Data::PathState::Closed)
        return FALSE;
    // The region is in device coordinates; it is moved back to logical ones because ChangeClip
    // applies the offset again.
    QRegion region = PathRegion(d->path);
    // The path is used up, as GDI discards it, even when the mode is refused.
    AbortPath();
    // TRUE unless ChangeClip refuses the mode.
    return ChangeClip(d, region.translated(-Platform::Dc::Offset(d)), mode) != ERROR;
}

BOOL CDC::FillPath()
{
    Data* d = D(this);
    if (d == nullptr || d->pathState != Data::PathState::Closed)
        return FALSE;
    QRegion region = PathRegion(d->path);
    // The path is used up before drawing. When there is no painter or the brush is null, nothing
    // is painted but the call still returns TRUE.
    AbortPath();
    ObjectData* b = d->st.brush.get();
    QPainter* p = FillPainter(d);
    if (p == nullptr || IsNullBrush(d))
        return TRUE;
    QBrush brush = MakeBrush(b);
    // Only the brush fills the path; the pen and ROP2 are not used.
    for (const QRect& part : region.translated(-Platform::Dc::Offset(d)))
        p->fillRect(part, brush);
    return TRUE;
}

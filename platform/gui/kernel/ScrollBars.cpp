/*
 * Draws and tracks the non-client scroll bars of windows that paint their own bars, and passes the
 * actions of Qt's bars in Qt-painted scroll areas on to the window as WM_HSCROLL/WM_VSCROLL. An
 * own bar's range, page and position live in h->scroll.bars. LayoutOf turns them into pixel
 * extents, which PartAt uses for hit tests, PaintBar for drawing and DragThumb for turning the
 * pointer back into a position. ScrollBarMouse starts a track on a left press and stores trackBar,
 * trackPart, lastPoint and trackPos; moves then drag or repaint, and the release calls EndTrack.
 * An arrow or page press also starts a repeat timer. For Qt bars, ReportQtScrolling sends each
 * action with qtReporting set, and DefaultScroll marks it accepted; an action nobody accepts snaps
 * the slider back.
 */
#include "platform/gui/kernel/ScrollBars_p.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdint>

namespace Platform::Win {
namespace {

// Repeats of a held arrow or page part, as Windows' bars pace them.
constexpr int kFirstRepeatMs = 400;
// After the first tick at kFirstRepeatMs, Repeat switches the timer to this shorter interval.
constexpr int kRepeatMs = 50;
// Smallest thumb length in pixels; if even this does not fit in the track, LayoutOf shows no
// thumb.
constexpr int kMinThumb = 8;

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
// Width of a vertical bar or height of a horizontal one, which is also each arrow button's length
// along the axis.
int Thickness(int bar) { return GetSystemMetrics(bar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL); }

// True only for SB_HORZ or SB_VERT on a window with a widget that paints its own bars and has the
// matching style bit; SB_CTL and Qt-painted areas never qualify.
bool HasOwnBar(HWND h, int bar)
{
    return (bar == SB_HORZ || bar == SB_VERT) && h->widget != nullptr && h->PaintsOwnScrollBars() &&
           (h->style & StyleBit(bar));
}

// The highest position the thumb reaches: a page short of the end.
int MaxPos(const ScrollBarData& d)
{
    // Example: min 0, max 100, page 10 gives 100 - 9 = 91; page 0 gives max itself. Computing in
    // long long keeps extreme max and page values from overflowing.
    const long long top = static_cast<long long>(d.max) - std::max<long long>(static_cast<long long>(d.page) - 1, 0);
    // A page longer than the range pulls the top below min, so it is raised to min: min 0, max 5,
    // page 20 gives -14, and the result is 0.
    return static_cast<int>(std::max<long long>(top, d.min));
}

// False when the whole range fits in one page; such a bar then has no thumb and no active parts.
bool NeedsScrolling(const ScrollBarData& d) { return MaxPos(d) > d.min; }

// A bar's parts along its axis, relative to the bar's start.
struct Layout {
    // The bar's extent along its axis, in pixels.
    int length = 0;
    // Length of each arrow button, capped at half the bar so the two arrows never overlap; a 30 px
    // bar with 17 px thickness gets 15 px arrows and an empty track.
    int arrow = 0;
    // The track lies between the two arrows.
    int trackStart = 0, trackEnd = 0;
    int thumbStart = 0, thumbLength = 0; // thumbLength 0: no thumb
};

// pos is passed in separately so that painting and dragging can lay out the dragged trackPos
// rather than the bar's stored pos.
Layout LayoutOf(HWND h, int bar, int pos)
{
    const ScrollBarData& d = h->scroll.bars[bar];
    QRect r = ScrollBarRect(h, bar);
    Layout l;
    l.length = bar == SB_VERT ? r.height() : r.width();
    l.arrow = std::min(Thickness(bar), l.length / 2);
    l.trackStart = l.arrow;
    l.trackEnd = l.length - l.arrow;
    const int track = l.trackEnd - l.trackStart;
    // With nothing to scroll or both arrows disabled, the layout keeps its arrows but gets no
    // thumb.
    if (!NeedsScrolling(d) || d.disabledArrows == ESB_DISABLE_BOTH)
        return l;
    const long long span = static_cast<long long>(d.max) - d.min + 1;
    // The thumb's share of the track matches the page's share of the span: track 200, min 0, max
    // 99, page 10 gives span 100 and thumb 20. Page 0 gives a square thumb.
    int thumb = d.page == 0 ? Thickness(bar)
                            : static_cast<int>(static_cast<long long>(track) * d.page / std::max<long long>(span, 1));
    thumb = std::max(thumb, kMinThumb);
    // A thumb that would fill the track is not shown.
    if (thumb >= track)
        return l;
    const long long travel = track - thumb;
    const long long range = static_cast<long long>(MaxPos(d)) - d.min;
    const long long at = std::clamp<long long>(static_cast<long long>(pos) - d.min, 0, range);
    l.thumbLength = thumb;
    // Rounded to the nearest pixel. Continuing the example: travel 180, range 90, pos 45 gives
    // (8100 + 45) / 90 = 90. range is positive here because NeedsScrolling passed above.
    l.thumbStart = l.trackStart + static_cast<int>((travel * at + range / 2) / range);
    return l;
}

// The pointer's offset from the bar's start along its axis; during a drag it can be negative or
// beyond the bar's length.
int Along(HWND h, int bar, QPoint at)
{
    QRect r = ScrollBarRect(h, bar);
    return bar == SB_VERT ? at.y() - r.top() : at.x() - r.left();
}

ScrollPart PartAt(HWND h, int bar, QPoint at, int pos)
{
    const ScrollBarData& d = h->scroll.bars[bar];
    if (!ScrollBarRect(h, bar).contains(at) || !NeedsScrolling(d))
        return ScrollPart::None;
    Layout l = LayoutOf(h, bar, pos);
    int a = Along(h, bar, at);
    ScrollPart part = ScrollPart::None;
    // Arrows are tested first; with no thumb, the track between them is inert.
    if (a < l.arrow)
        part = ScrollPart::LineUp;
    else if (a >= l.length - l.arrow)
        part = ScrollPart::LineDown;
    else if (l.thumbLength == 0)
        part = ScrollPart::None;
    else if (a < l.thumbStart)
        part = ScrollPart::PageUp;
    else if (a < l.thumbStart + l.thumbLength)
        part = ScrollPart::Thumb;
    else
        part = ScrollPart::PageDown;
    const bool upOff = (d.disabledArrows & ESB_DISABLE_LTUP) != 0;
    const bool downOff = (d.disabledArrows & ESB_DISABLE_RTDN) != 0;
    // A disabled arrow is not a part, and with both arrows disabled nothing on the bar is.
    if ((part == ScrollPart::LineUp && upOff) || (part == ScrollPart::LineDown && downOff) ||
        (upOff && downOff))
        return ScrollPart::None;
    return part;
}

// Thumb and None map to SB_ENDSCROLL; neither Repeat nor the press path sends a code for them.
UINT CodeOf(ScrollPart part)
{
    switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
    }
}

UINT MessageOf(int bar) { return bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL; }

// Tells the window of its own bar (lParam null); false when the window went in its handler.
bool Tell(HWND h, int bar, UINT code, int pos)
{
    // The serial is read before Send because the handler may destroy the window; IsLiveSerial
    // afterwards tells the caller whether to stop.
    const unsigned long serial = h->serial;
    // Only the low 16 bits of pos fit in wParam.
    Send(h, MessageOf(bar), MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos & 0xFFFF)), 0);
    return IsLiveSerial(h, serial);
}

// Invalidates only the bar's rectangle, which is empty when the window shows no bar of its own.
void RepaintBar(HWND h, int bar)
{
    if (h->widget != nullptr)
        h->widget->update(ScrollBarRect(h, bar));
}

void Repeat(HWND h)
{
    WindowScrollBars& s = h->scroll;
    // The thumb does not repeat; a track ended in the meantime stops the ticks from doing
    // anything.
    if (s.trackBar < 0 || s.trackPart == ScrollPart::Thumb || s.trackPart == ScrollPart::None)
        return;
    if (s.repeat != nullptr)
        s.repeat->setInterval(kRepeatMs);
    // A page part repeats until the thumb reaches the pointer.
    const int bar = s.trackBar;
    // Hit-testing with the current pos stops a page part once the thumb has moved under the
    // pointer, and pauses an arrow while the pointer is off it.
    if (PartAt(h, bar, s.lastPoint, h->scroll.bars[bar].pos) == s.trackPart)
        Tell(h, bar, CodeOf(s.trackPart), h->scroll.bars[bar].pos);
}

void StartRepeat(HWND h)
{
    WindowScrollBars& s = h->scroll;
    // The timer is made once per window as a child of its widget; the lambda checks the serial
    // because it may fire after h has gone.
    if (s.repeat == nullptr) {
        s.repeat = new QTimer(h->widget);
        const unsigned long serial = h->serial;
        QObject::connect(s.repeat, &QTimer::timeout, s.repeat, [h, serial] {
            if (IsLiveSerial(h, serial))
                Repeat(h);
        });
    }
    // start() also restarts a running timer, so each new press waits the full first delay again.
    s.repeat->start(kFirstRepeatMs);
}

void EndTrack(HWND h)
{
    WindowScrollBars& s = h->scroll;
    if (s.repeat != nullptr)
        s.repeat->stop();
    const int bar = s.trackBar;
    const ScrollPart part = s.trackPart;
    // Tracking is cleared before any message goes out, so a handler never sees a held press.
    s.trackBar = -1;
    s.trackPart = ScrollPart::None;
    // A thumb release first reports the final dragged position; each Send stops the sequence if
    // the window went.
    if (part == ScrollPart::Thumb && !Tell(h, bar, SB_THUMBPOSITION, s.trackPos))
        return;
    if (!Tell(h, bar, SB_ENDSCROLL, 0))
        return;
    RepaintBar(h, bar);
}

// The inverse of LayoutOf: from the pointer it works out where the thumb's start sits, then the
// position that start stands for.
void DragThumb(HWND h)
{
    WindowScrollBars& s = h->scroll;
    const int bar = s.trackBar;
    const ScrollBarData& d = s.bars[bar];
    Layout l = LayoutOf(h, bar, s.trackPos);
    if (l.thumbLength == 0)
        return;
    const int travel = l.trackEnd - l.trackStart - l.thumbLength;
    // grabOffset keeps the spot where the thumb was grabbed under the pointer; the start is
    // clamped to the track.
    const int start = std::clamp(Along(h, bar, s.lastPoint) - s.grabOffset, l.trackStart, l.trackStart + travel);
    const long long range = static_cast<long long>(MaxPos(d)) - d.min;
    // Example: travel 180, range 90, thumb 90 px into the track gives (8100 + 90) / 180 = 45.
    const int pos = d.min + static_cast<int>((range * (start - l.trackStart) + travel / 2) / std::max(travel, 1));
    // Only trackPos changes; the bar's pos stays until the program sets it through
    // SetScrollInfoOf.
    if (pos == s.trackPos)
        return;
    s.trackPos = pos;
    RepaintBar(h, bar);
    Tell(h, bar, SB_THUMBTRACK, pos);
}

void PaintArrow(QPainter& p, QRect r, int bar, bool up, bool enabled, bool pressed)
{
    p.fillRect(r, pressed ? QColor(96, 96, 96) : QColor(240, 240, 240));
    const QColor glyph = pressed ? QColor(255, 255, 255) : enabled ? QColor(96, 96, 96) : QColor(191, 191, 191);
    const QPoint c = r.center();
    // The triangle's half-width is a quarter of the button's smaller side, and never less than 2
    // px.
    const int s = std::max(2, std::min(r.width(), r.height()) / 4);
    QPolygon tri;
    if (bar == SB_VERT && up)
        tri << QPoint(c.x() - s, c.y() + s / 2) << QPoint(c.x() + s, c.y() + s / 2) << QPoint(c.x(), c.y() - s / 2);
    else if (bar == SB_VERT)
        tri << QPoint(c.x() - s, c.y() - s / 2) << QPoint(c.x() + s, c.y() - s / 2) << QPoint(c.x(), c.y() + s / 2);
    else if (up)
        tri << QPoint(c.x() + s / 2, c.y() - s) << QPoint(c.x() + s / 2, c.y() + s) << QPoint(c.x() - s / 2, c.y());
    else
        tri << QPoint(c.x() - s / 2, c.y() - s) << QPoint(c.x() - s / 2, c.y() + s) << QPoint(c.x() + s / 2, c.y());
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawPolygon(tri);
}

void PaintBar(HWND h, int bar, QPainter& p)
{
    const WindowScrollBars& s = h->scroll;
    const ScrollBarData& d = s.bars[bar];
    const QRect r = ScrollBarRect(h, bar);
    const bool tracking = s.trackBar == bar;
    // During a thumb drag the thumb is drawn at trackPos, so it follows the pointer before the
    // program moves pos.
    Layout l = LayoutOf(h, bar, tracking && s.trackPart == ScrollPart::Thumb ? s.trackPos : d.pos);
    auto part = [&](int from, int to) {
        return bar == SB_VERT ? QRect(r.left(), r.top() + from, r.width(), to - from)
                              : QRect(r.left() + from, r.top(), to - from, r.height());
    };
    const bool enabled = NeedsScrolling(d) && AcceptsInput(h);
    p.fillRect(r, QColor(240, 240, 240));
    auto pressed = [&](ScrollPart which) {
        // A held part looks pressed only while the pointer is still over it.
        return tracking && s.trackPart == which && PartAt(h, bar, s.lastPoint, d.pos) == which;
    };
    if (pressed(ScrollPart::PageUp))
        p.fillRect(part(l.trackStart, l.thumbStart), QColor(218, 218, 218));
    if (pressed(ScrollPart::PageDown))
        p.fillRect(part(l.thumbStart + l.thumbLength, l.trackEnd), QColor(218, 218, 218));
    PaintArrow(p, part(0, l.arrow), bar, true, enabled && !(d.disabledArrows & ESB_DISABLE_LTUP),
               pressed(ScrollPart::LineUp));
    PaintArrow(p, part(l.length - l.arrow, l.length), bar, false, enabled && !(d.disabledArrows & ESB_DISABLE_RTDN),
               pressed(ScrollPart::LineDown));
    if (l.thumbLength > 0) {
        QRect thumb = part(l.thumbStart, l.thumbStart + l.thumbLength);
        // The thumb is inset 2 px on each side across the bar.
        thumb = bar == SB_VERT ? thumb.adjusted(2, 0, -2, 0) : thumb.adjusted(0, 2, 0, -2);
        const bool held = tracking && s.trackPart == ScrollPart::Thumb;
        p.fillRect(thumb, held ? QColor(96, 96, 96) : QColor(205, 205, 205));
    }
}

// Windows' (min, max, page) against Qt's (minimum, maximum, pageStep): Qt's maximum is the thumb's highest position.
void ToQt(QScrollBar* q, const ScrollBarData& d)
{
    // Qt's maximum is the thumb's top position: min 0, max 100, page 10 becomes Qt range 0..91
    // with pageStep 10.
    q->setRange(d.min, MaxPos(d));
    // Page values above INT_MAX are clamped to fit Qt's int pageStep.
    q->setPageStep(static_cast<int>(std::min<UINT>(d.page, 0x7FFFFFFF)));
}

ScrollBarData FromQt(const QScrollBar* q)
{
    ScrollBarData d;
    d.min = q->minimum();
    d.page = static_cast<UINT>(std::max(q->pageStep(), 0));
    // The reverse of ToQt: 91 + (10 - 1) gives back max 100. Page 0 leaves max equal to Qt's
    // maximum.
    d.max = static_cast<int>(std::min<long long>(static_cast<long long>(q->maximum()) + std::max(q->pageStep() - 1, 0),
                                                 0x7FFFFFFF));
    d.pos = q->value();
    return d;
}

// A code the program sent: set the value straight, so the bar's own report does not come back.
void ApplyCode(QScrollBar* q, UINT code, int pos)
{
    // setValue clamps to the Qt bar's range. Thumb codes carry only 16 bits of pos, and codes not
    // listed change nothing.
    switch (code) {
    case SB_LINEUP: q->setValue(q->value() - q->singleStep()); break;
    case SB_LINEDOWN: q->setValue(q->value() + q->singleStep()); break;
    case SB_PAGEUP: q->setValue(q->value() - q->pageStep()); break;
    case SB_PAGEDOWN: q->setValue(q->value() + q->pageStep()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: q->setValue(pos); break;
    case SB_TOP: q->setValue(q->minimum()); break;
    case SB_BOTTOM: q->setValue(q->maximum()); break;
    default: break;
    }
}

} // namespace

} // namespace Platform::Win

bool HWND__::PaintsOwnScrollBars() const
{
    // An owner-drawn list or combo box draws its items only; WS_VSCROLL is its list's.
    if (!QtPaints())
        return true;
    // Window class names are compared case-insensitively.
    return OwnerDraws() && (QString::fromStdString(className).compare(QStringLiteral(WC_BUTTON), Qt::CaseInsensitive) == 0 ||
                            QString::fromStdString(className).compare(QStringLiteral(WC_STATIC), Qt::CaseInsensitive) == 0);
}

namespace Platform::Win {

// The vertical bar sits where the right non-client margin starts and spans the height between the
// top and bottom margins; the horizontal bar sits along the bottom. Extents never go below 0.
QRect ScrollBarRect(HWND h, int bar)
{
    if (!HasOwnBar(h, bar))
        return QRect();
    const RECT nc = h->NonClient();
    const int w = h->widget->width(), hh = h->widget->height();
    if (bar == SB_VERT)
        return QRect(w - nc.right, nc.top, Thickness(SB_VERT), std::max(0, hh - nc.top - nc.bottom));
    return QRect(nc.left, hh - nc.bottom, std::max(0, w - nc.left - nc.right), Thickness(SB_HORZ));
}

UINT NonClientHitTest(HWND h, QPoint at)
{
    if (ScrollBarRect(h, SB_VERT).contains(at))
        return HTVSCROLL;
    if (ScrollBarRect(h, SB_HORZ).contains(at))
        return HTHSCROLL;
    return HTCLIENT;
}

void PaintScrollBars(HWND h, QPainter& p)
{
    // Saved and restored because PaintArrow changes the painter's pen and brush.
    p.save();
    for (int bar : {SB_HORZ, SB_VERT})
        if (HasOwnBar(h, bar))
            PaintBar(h, bar, p);
    // Fills the corner square where both bars meet, which neither bar covers.
    if (HasOwnBar(h, SB_HORZ) && HasOwnBar(h, SB_VERT)) {
        QRect v = ScrollBarRect(h, SB_VERT), hz = ScrollBarRect(h, SB_HORZ);
        p.fillRect(QRect(v.left(), hz.top(), v.width(), hz.height()), QColor(240, 240, 240));
    }
    p.restore();
}

bool ScrollBarMouse(HWND h, const QMouseEvent* me)
{
    WindowScrollBars& s = h->scroll;
    const QPoint at = me->position().toPoint();
    const QEvent::Type type = me->type();
    // While a press is held, every event is taken, even one outside the bar, so a drag carries on
    // off it; only a left release ends it.
    if (s.trackBar >= 0) {
        s.lastPoint = at;
        if (type == QEvent::MouseMove) {
            if (s.trackPart == ScrollPart::Thumb)
                DragThumb(h);
            else
                RepaintBar(h, s.trackBar);
        } else if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            EndTrack(h);
        }
        return true;
    }
    const UINT hit = NonClientHitTest(h, at);
    if (hit == HTCLIENT)
        return false;
    // A double click counts as a press.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    // Other buttons, and presses while the window takes no input, are still swallowed over a bar.
    if (!press || me->button() != Qt::LeftButton || !AcceptsInput(h))
        return true;
    const int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    const ScrollBarData& d = s.bars[bar];
    const ScrollPart part = PartAt(h, bar, at, d.pos);
    // For example a click on a disabled arrow, or on the empty track of a bar with no thumb.
    if (part == ScrollPart::None)
        return true;
    s.trackBar = bar;
    s.trackPart = part;
    s.lastPoint = at;
    s.trackPos = d.pos;
    RepaintBar(h, bar);
    if (part == ScrollPart::Thumb) {
        // A thumb press sends nothing until the pointer moves.
        s.grabOffset = Along(h, bar, at) - LayoutOf(h, bar, d.pos).thumbStart;
        return true;
    }
    // Repeating starts only if the window survived its handler and the handler left this track in
    // place.
    if (Tell(h, bar, CodeOf(part), d.pos) && h->scroll.trackBar == bar)
        StartRepeat(h);
    return true;
}

int SetScrollInfoOf(HWND h, int bar, const SCROLLINFO& info, bool redraw)
{
    if (QScrollBar* q = QtScrollBar(h, bar)) {
        // Fields missing from the mask keep the Qt bar's current values; Qt clamps the value to
        // the new range.
        ScrollBarData d = FromQt(q);
        if (info.fMask & SIF_RANGE) {
            d.min = info.nMin;
            // max is never below min.
            d.max = std::max(info.nMin, info.nMax);
        }
        if (info.fMask & SIF_PAGE)
            d.page = info.nPage;
        ToQt(q, d);
        if (info.fMask & SIF_POS)
            q->setValue(info.nPos);
        return q->value();
    }
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    ScrollBarData& d = h->scroll.bars[bar];
    if (info.fMask & SIF_RANGE) {
        d.min = info.nMin;
        d.max = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE)
        d.page = info.nPage;
    // A page is never more than the whole range.
    d.page = static_cast<UINT>(std::min<long long>(d.page, static_cast<long long>(d.max) - d.min + 1));
    if (info.fMask & SIF_POS)
        d.pos = info.nPos;
    // pos is kept between min and the thumb's top, including after a range or page change alone.
    d.pos = std::clamp(d.pos, d.min, MaxPos(d));
    // Visibility is re-evaluated only when the mask has range, page or SIF_DISABLENOSCROLL; a
    // pos-only call leaves the bar as it is.
    if (info.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
        if (!NeedsScrolling(d)) {
            if (info.fMask & SIF_DISABLENOSCROLL)
                d.disabledArrows = ESB_DISABLE_BOTH;
            else
                ShowScrollBarOf(h, bar, false);
        } else {
            // A page-only change keeps any arrows the program disabled.
            if (info.fMask != SIF_PAGE)
                d.disabledArrows = ESB_ENABLE_BOTH;
            ShowScrollBarOf(h, bar, true);
        }
    }
    if (redraw && IsLive(h))
        RepaintBar(h, bar);
    return d.pos;
}

bool GetScrollInfoOf(HWND h, int bar, SCROLLINFO* info)
{
    // A null info or a mask with none of the SIF_ALL bits fails.
    if (info == nullptr || (info->fMask & SIF_ALL) == 0)
        return false;
    ScrollBarData d;
    int track = 0;
    if (QScrollBar* q = QtScrollBar(h, bar)) {
        d = FromQt(q);
        // sliderPosition differs from value while Qt's thumb is being dragged.
        track = q->sliderPosition();
    } else if (bar == SB_HORZ || bar == SB_VERT) {
        d = h->scroll.bars[bar];
        const bool dragging = h->scroll.trackBar == bar && h->scroll.trackPart == ScrollPart::Thumb;
        // During an own-bar thumb drag the track position is the dragged trackPos, not pos.
        track = dragging ? h->scroll.trackPos : d.pos;
    } else {
        return false;
    }
    if (info->fMask & SIF_RANGE) {
        info->nMin = d.min;
        info->nMax = d.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = d.page;
    if (info->fMask & SIF_POS)
        info->nPos = d.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = track;
    return true;
}

void ShowScrollBarOf(HWND h, int bar, bool show)
{
    // SB_BOTH applies to each bar in turn.
    if (bar == SB_BOTH) {
        ShowScrollBarOf(h, SB_HORZ, show);
        ShowScrollBarOf(h, SB_VERT, show);
        return;
    }
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    const DWORD old = h->style;
    h->style = show ? (old | StyleBit(bar)) : (old & ~StyleBit(bar));
    // A Qt-painted scroll area shows or hides Qt's own bar to match the style bit.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(h->widget); area != nullptr && !h->PaintsOwnScrollBars()) {
        const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (bar == SB_VERT)
            area->setVerticalScrollBarPolicy(policy);
        else
            area->setHorizontalScrollBarPolicy(policy);
    }
    // The frame is refreshed only when the style actually changed.
    if (old != h->style)
        FrameChanged(h);
}

bool EnableScrollBarOf(HWND h, int bar, UINT arrows)
{
    if (bar == SB_BOTH) {
        bool a = EnableScrollBarOf(h, SB_HORZ, arrows);
        bool b = EnableScrollBarOf(h, SB_VERT, arrows);
        // Both bars are always handled; the result is true if either one changed.
        return a || b;
    }
    if (QScrollBar* q = QtScrollBar(h, bar)) {
        const bool was = q->isEnabled();
        // A Qt bar has no arrow-level state: it is disabled only by ESB_DISABLE_BOTH.
        q->setEnabled(arrows != ESB_DISABLE_BOTH);
        return was != q->isEnabled();
    }
    if (bar != SB_HORZ && bar != SB_VERT)
        return false;
    ScrollBarData& d = h->scroll.bars[bar];
    // Unchanged flags return false without a repaint.
    if (d.disabledArrows == arrows)
        return false;
    d.disabledArrows = arrows;
    RepaintBar(h, bar);
    return true;
}

QScrollBar* QtScrollBar(HWND h, int bar)
{
    if (!IsLive(h) || h->widget == nullptr)
        return nullptr;
    if (bar == SB_CTL)
        return qobject_cast<QScrollBar*>(h->widget);
    if (h->PaintsOwnScrollBars())
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(h->widget);
    if (area == nullptr)
        return nullptr;
    // Any bar other than SB_HORZ and SB_VERT yields null.
    return bar == SB_VERT ? area->verticalScrollBar() : bar == SB_HORZ ? area->horizontalScrollBar() : nullptr;
}

UINT ScrollCodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return SB_ENDSCROLL;
    }
}

void ReportQtScrolling(HWND h)
{
    // The report list tells its own scrolling, in rows.
    if (qobject_cast<QAbstractScrollArea*>(h->widget) == nullptr || h->PaintsOwnScrollBars() ||
        QString::fromStdString(h->className).compare(QStringLiteral(WC_LISTVIEW), Qt::CaseInsensitive) == 0)
        return;
    const unsigned long serial = h->serial;
    for (int bar : {SB_HORZ, SB_VERT}) {
        // q is also the connection context, so these lambdas go when the bar is destroyed.
        QScrollBar* q = QtScrollBar(h, bar);
        const UINT message = MessageOf(bar);
        QObject::connect(q, &QAbstractSlider::actionTriggered, q, [h, serial, q, message](int action) {
            if (!IsLiveSerial(h, serial))
                return;
            UINT code = ScrollCodeOfAction(action);
            // The wheel and the keys move the slider without a drag: lines, as the system's lists tell them.
            if (code == SB_THUMBTRACK && !q->isSliderDown())
                code = q->sliderPosition() < q->value() ? SB_LINEUP : SB_LINEDOWN;
            WindowScrollBars& s = h->scroll;
            // Saved and restored so a nested report inside the handler does not clobber the outer
            // one.
            const bool outer = s.qtReporting, outerAccepted = s.qtAccepted;
            s.qtReporting = true;
            s.qtAccepted = false;
            Send(h, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(q->sliderPosition() & 0xFFFF)), 0);
            if (!IsLiveSerial(h, serial))
                return;
            // When actionTriggered fires, Qt has moved sliderPosition but not yet value; resetting
            // it cancels the action unless default processing accepted it.
            if (!s.qtAccepted)
                q->setSliderPosition(q->value());
            s.qtReporting = outer;
            s.qtAccepted = outerAccepted;
        });
        QObject::connect(q, &QAbstractSlider::sliderReleased, q, [h, serial, q, message] {
            if (!IsLiveSerial(h, serial))
                return;
            // A release reports the final value, then SB_ENDSCROLL if the window still lives.
            Send(h, message, MAKEWPARAM(static_cast<WORD>(SB_THUMBPOSITION), static_cast<WORD>(q->value() & 0xFFFF)), 0);
            if (IsLiveSerial(h, serial))
                Send(h, message, MAKEWPARAM(static_cast<WORD>(SB_ENDSCROLL), 0), 0);
        });
    }
}

bool DefaultScroll(HWND h, UINT message, WPARAM wParam)
{
    QScrollBar* q = QtScrollBar(h, message == WM_VSCROLL ? SB_VERT : SB_HORZ);
    if (q == nullptr)
        return false;
    // Inside a report, accepting simply lets Qt's pending action take effect.
    if (h->scroll.qtReporting) {
        h->scroll.qtAccepted = true;
        return true;
    }
    // Otherwise the code came from the program and is applied to the bar directly; HIWORD holds
    // only 16 bits of the position.
    ApplyCode(q, LOWORD(wParam), HIWORD(wParam));
    return true;
}

void FrameChanged(HWND h)
{
    if (!IsLive(h) || h->widget == nullptr)
        return;
    // The window may go during NotifySize, so it is checked again before the update.
    NotifySize(h);
    if (IsLive(h))
        h->widget->update();
}

} // namespace Platform::Win

// Text measuring and output of CDC, with GDI's DrawText layout.

#include "platform/gui/painting/CDC.h"

#include "platform/gui/painting/DcData_p.h"

#include <QFontMetrics>

#include <cstring>
#include <unordered_map>
#include <vector>

using Platform::Dc::Data;

namespace {

// Looks up the back end behind this DC's handle. Every method below returns its empty result (0,
// FALSE or an empty CSize) when this gives null, before touching any argument.
Data* D(const CDC* dc) { return Platform::Dc::Lookup(dc->m_hDC); }

// Resolves the count callers pass. A null text gives 0 and a negative count measures up to the
// terminating zero, so Length("abc", -1) is 3. A non-negative count is taken as given.
int Length(LPCTSTR text, int count)
{
    if (text == nullptr)
        return 0;
    if (count < 0)
        return static_cast<int>(std::strlen(text));
    return count;
}

QColor Color(COLORREF c) { return Platform::ToQColor(c); }

// A DC without a surface, such as the screen information DC, gets its metrics at 96 dots per inch,
// so measuring still gives numbers there.
int DpiY(const Data* d) { return d->surface ? d->surface->DpiY() : 96; }

// Tab stops: every `interval` pixels from the origin, or at listed positions.
struct Tabs {
    int interval = 0;
    std::vector<int> stops;
    int origin = 0;

    // Finds the first listed stop strictly beyond x, measured from origin; past the last listed
    // stop it falls back to the interval. With origin 0 and interval 64, x 70 gives rel 70, 70/64
    // = 1, so the result is 128. An x of exactly 64 also moves on to 128. With no interval the tab
    // adds no width.
    int Next(int x) const
    {
        int rel = x - origin;
        for (int s : stops)
            if (s > rel)
                return origin + s;
        if (interval <= 0)
            return x;
        return origin + (rel / interval + 1) * interval;
    }
};

// No stops gives a stop every 8 average character widths (56 pixels when tmAveCharWidth is 7). One
// entry is taken as the interval itself. Several entries are absolute stops, and past the last of
// them the 8-character interval applies again.
Tabs MakeTabs(const TEXTMETRIC& tm, int count, const int* stops, int origin)
{
    Tabs t;
    t.origin = origin;
    if (count <= 0 || stops == nullptr) {
        t.interval = 8 * tm.tmAveCharWidth;
    } else if (count == 1) {
        t.interval = stops[0];
    } else {
        t.stops.assign(stops, stops + count);
        t.interval = 8 * tm.tmAveCharWidth;
    }
    return t;
}

// A list draws the same texts in the same fonts at every paint, and DrawText
// measures each before drawing it: the widths are kept on the window's thread.
// A font is known by its whole description, so another size, weight or
// spacing is another entry.
int KeptWidth(const QFont& font, const QFontMetrics& fm, const QString& s)
{
    constexpr qsizetype kLongest = 256;
    constexpr size_t kKept = 8192;
    // Other threads and strings over 256 characters are measured directly and never enter the map,
    // so the map is only touched from the GUI thread.
    if (!Platform::OnGuiThread() || s.size() > kLongest)
        return fm.horizontalAdvance(s);
    struct Key {
        QFont font;
        QString text;
        // Compares the text first, the cheaper test, then the whole font description.
        bool operator==(const Key& o) const { return text == o.text && font == o.font; }
    };
    struct Hash {
        // Seeds the font's hash with the text's hash, so the same text in two fonts lands in
        // different buckets.
        size_t operator()(const Key& k) const noexcept { return qHash(k.font, qHash(k.text)); }
    };
    // Outlives the static destructors that may still draw.
    static auto* widths = new std::unordered_map<Key, int, Hash>;
    // At 8192 entries the whole map is dropped rather than evicting single entries; the next
    // paints fill it again.
    if (widths->size() >= kKept)
        widths->clear();
    // Inserts a 0 placeholder only for a new key, so each font and text pair is measured once,
    // through the returned iterator.
    auto [it, added] = widths->try_emplace(Key{font, s}, 0);
    if (added)
        it->second = fm.horizontalAdvance(s);
    return it->second;
}

// Width of text with tabs expanded, starting at pixel x0.
int TabbedWidth(const QFontMetrics& fm, const QString& s, const Tabs* tabs, int x0 = 0)
{
    if (tabs == nullptr)
        return fm.horizontalAdvance(s);
    int x = x0;
    qsizetype start = 0;
    for (;;) {
        qsizetype tab = s.indexOf(QLatin1Char('\t'), start);
        x += fm.horizontalAdvance(s.mid(start, tab < 0 ? -1 : tab - start));
        if (tab < 0)
            break;
        x = tabs->Next(x);
        start = tab + 1;
    }
    return x - x0;
}

// Draws a run with its top-left cell corner at (x, y), tabs expanded when given.
void DrawRun(QPainter* p, const QFontMetrics& fm, int x, int y, const QString& s, const Tabs* tabs)
{
    // The baseline comes from the ascent, so y is the top of the character cell, as GDI's TA_TOP
    // places it.
    int baseline = y + fm.ascent();
    if (tabs == nullptr) {
        p->drawText(QPoint(x, baseline), s);
        return;
    }
    int cx = x;
    qsizetype start = 0;
    for (;;) {
        qsizetype tab = s.indexOf(QLatin1Char('\t'), start);
        QString part = s.mid(start, tab < 0 ? -1 : tab - start);
        p->drawText(QPoint(cx, baseline), part);
        cx += fm.horizontalAdvance(part);
        if (tab < 0)
            break;
        // Tab stops are taken relative to the run's start x, so the caller folds any other origin
        // into tabs->origin.
        cx = tabs->Next(cx - x) + x;
        start = tab + 1;
    }
}

// The painter is null on a DC without a surface. The font is always filled in, so callers can
// measure before they learn whether anything will be drawn.
struct TextPainter {
    QPainter* p = nullptr;
    QFont font;
};

// Sets the composition mode, font, text-colour pen, no brush and a transparent background on every
// call. Earlier drawing may have left the shared painter otherwise, and backgrounds are filled
// here by hand instead.
TextPainter PrepareText(Data* d)
{
    TextPainter t;
    t.font = Platform::Dc::SelectedFont(d);
    t.p = Platform::Dc::Painter(d);
    if (t.p != nullptr) {
        t.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        t.p->setFont(t.font);
        t.p->setPen(Color(d->st.textColor));
        t.p->setBrush(Qt::NoBrush);
        t.p->setBackgroundMode(Qt::TransparentMode);
    }
    return t;
}

// Built from the selected LOGFONT and the surface's vertical resolution, so the tab intervals and
// DrawText line heights agree with what GetTextMetrics reports.
TEXTMETRIC Metrics(const Data* d)
{
    TEXTMETRIC tm;
    Platform::Dc::FillTextMetrics(Platform::Dc::SelectedLogFont(d), DpiY(d), &tm);
    return tm;
}

} // namespace

// The height is ascent plus descent, without leading. Tabs are measured as ordinary glyphs here;
// GetTabbedTextExtent expands them.
CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    Data* d = D(this);
    if (d == nullptr)
        return CSize();
    QFontMetrics fm(Platform::Dc::SelectedFont(d));
    int width = fm.horizontalAdvance(Platform::ToQString(text, Length(text, count)));
    return CSize(width, fm.ascent() + fm.descent());
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

CSize CDC::GetTabbedTextExtent(LPCTSTR text, int count, int tabPositions, LPINT tabStops) const
{
    Data* d = D(this);
    if (d == nullptr)
        return CSize();
    QFontMetrics fm(Platform::Dc::SelectedFont(d));
    // Tabs start at origin 0, so the stops count from the start of the string.
    Tabs tabs = MakeTabs(Metrics(d), tabPositions, tabStops, 0);
    int width = TabbedWidth(fm, Platform::ToQString(text, Length(text, count)), &tabs);
    return CSize(width, fm.ascent() + fm.descent());
}

CSize CDC::GetTabbedTextExtent(const CString& text, int tabPositions, LPINT tabStops) const
{
    return GetTabbedTextExtent(text.GetString(), text.GetLength(), tabPositions, tabStops);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const
{
    Data* d = D(this);
    if (d == nullptr || tm == nullptr)
        return FALSE;
    *tm = Metrics(d);
    return TRUE;
}

// With a null buffer this returns the length plus one, the room needed for the terminator.
// Otherwise it copies at most count - 1 characters and returns how many it copied: the face
// "Arial" with count 3 gives "Ar" and 2.
int CDC::GetTextFace(int count, LPTSTR faceName) const
{
    Data* d = D(this);
    if (d == nullptr)
        return 0;
    const LOGFONT& lf = Platform::Dc::SelectedLogFont(d);
    int len = static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE));
    if (faceName == nullptr)
        return len + 1;
    if (count <= 0)
        return 0;
    int n = std::min(len, count - 1);
    std::memcpy(faceName, lf.lfFaceName, static_cast<size_t>(n));
    faceName[n] = '\0';
    return n;
}

int CDC::GetTextFace(CString& faceName) const
{
    // One byte more than LF_FACESIZE, so even a face name without a terminator in the LOGFONT fits
    // whole.
    char buffer[LF_FACESIZE + 1] = {};
    int n = GetTextFace(LF_FACESIZE + 1, buffer);
    faceName = CString(buffer);
    return n;
}

BOOL CDC::GetCharWidth(UINT firstChar, UINT lastChar, LPINT buffer) const
{
    Data* d = D(this);
    // Only single-byte codes up to 0xFF are measured. The buffer needs lastChar - firstChar + 1
    // entries, indexed from firstChar.
    if (d == nullptr || buffer == nullptr || firstChar > lastChar || lastChar > 0xFF)
        return FALSE;
    QFontMetrics fm(Platform::Dc::SelectedFont(d));
    for (UINT c = firstChar; c <= lastChar; ++c) {
        char ch = static_cast<char>(c);
        buffer[c - firstChar] = fm.horizontalAdvance(Platform::ToQString(&ch, 1));
    }
    return TRUE;
}

BOOL CDC::GetTextExtentExPoint(LPCTSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) const
{
    Data* d = D(this);
    if (d == nullptr || (text == nullptr && count != 0))
        return FALSE;
    QFontMetrics fm(Platform::Dc::SelectedFont(d));
    QString s = Platform::ToQString(text, Length(text, count));
    int fitted = 0;
    // Measures every prefix, so dx gets cumulative extents.
    for (qsizetype i = 1; i <= s.size(); ++i) {
        int w = fm.horizontalAdvance(s.left(i));
        if (dx != nullptr)
            dx[i - 1] = w;
        // fitted only grows while every prefix so far has fitted, so it stops at the first one
        // that does not. With extents 5, 11 and 18 and maxExtent 12, fit is 2.
        if (w <= maxExtent && fitted == i - 1)
            fitted = static_cast<int>(i);
    }
    if (fit != nullptr)
        *fit = fitted;
    if (size != nullptr)
        *size = SIZE{fm.horizontalAdvance(s), fm.ascent() + fm.descent()};
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count)
{
    // The count is resolved here because ExtTextOut takes an unsigned count and cannot see -1.
    return ExtTextOut(x, y, 0, nullptr, text, static_cast<UINT>(Length(text, count)), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rc, LPCTSTR text, UINT count, LPINT dxWidths)
{
    Data* d = D(this);
    if (d == nullptr || (text == nullptr && count != 0))
        return FALSE;
    QString s = Platform::ToQString(text, static_cast<int>(count));
    TextPainter t = PrepareText(d);
    QFontMetrics fm(t.font);
    int width = 0;
    // With dxWidths the run is as wide as the sum of the caller's advances, one entry per
    // converted character; otherwise it is measured.
    if (dxWidths != nullptr)
        for (qsizetype i = 0; i < s.size(); ++i)
            width += dxWidths[i];
    else
        width = fm.horizontalAdvance(s);
    int height = fm.ascent() + fm.descent();

    UINT align = d->st.textAlign;
    // TA_UPDATECP ignores x and y and starts at the current position.
    if (align & TA_UPDATECP) {
        x = d->st.position.x;
        y = d->st.position.y;
    }
    int left = x;
    // The TA_CENTER mask covers the left, right and centre bits. A 60-pixel run with TA_CENTER at
    // x 100 starts at 70.
    switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
    }
    int top = y;
    // The TA_BASELINE mask covers the top, bottom and baseline bits, so TA_BASELINE lifts the cell
    // by the ascent and TA_BOTTOM by the whole height.
    switch (align & TA_BASELINE) {
    case TA_BASELINE: top = y - fm.ascent(); break;
    case TA_BOTTOM: top = y - height; break;
    default: break;
    }
    // The current position moves by the width for left and right alignment and stays put for
    // centred text. It moves before the painter check, so a DC without a surface still advances
    // it.
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_LEFT)
            d->st.position.x = x + width;
        else if ((align & TA_CENTER) == TA_RIGHT)
            d->st.position.x = x - width;
    }
    QPainter* p = t.p;
    if (p == nullptr)
        return TRUE;
    // The rectangle is normalised, so one given right-to-left or bottom-to-top still opaques and
    // clips the same area.
    QRect box;
    if (rc != nullptr)
        box = QRect(QPoint(std::min(rc->left, rc->right), std::min(rc->top, rc->bottom)),
                    QSize(std::abs(rc->right - rc->left), std::abs(rc->bottom - rc->top)));
    // ETO_OPAQUE fills the rectangle even for an empty string, which is why the empty check comes
    // after it.
    if ((options & ETO_OPAQUE) && rc != nullptr && !box.isEmpty())
        p->fillRect(box, Color(d->st.bkColor));
    if (s.isEmpty())
        return TRUE;
    // save and restore keep the clip and the rotation from leaking into later drawing on the same
    // painter.
    p->save();
    if ((options & ETO_CLIPPED) && rc != nullptr)
        p->setClipRect(box, Qt::IntersectClip);
    const LOGFONT& lf = Platform::Dc::SelectedLogFont(d);
    if (lf.lfEscapement != 0) {
        // Escapement turns the text counterclockwise about its reference point.
        p->translate(x, y);
        // lfEscapement is in tenths of a degree. Qt turns clockwise in y-down coordinates, hence
        // the minus sign.
        p->rotate(-lf.lfEscapement / 10.0);
        p->translate(-x, -y);
    }
    if (d->st.bkMode == OPAQUE)
        p->fillRect(QRect(left, top, width, height), Color(d->st.bkColor));
    // Each character is drawn alone at the left edge of its cell, then advanced by the caller's
    // width.
    if (dxWidths != nullptr) {
        int cx = left;
        for (qsizetype i = 0; i < s.size(); ++i) {
            p->drawText(QPoint(cx, top + fm.ascent()), QString(s[i]));
            cx += dxWidths[i];
        }
    } else {
        p->drawText(QPoint(left, top + fm.ascent()), s);
    }
    p->restore();
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rc, const CString& text, LPINT dxWidths)
{
    return ExtTextOut(x, y, options, rc, text.GetString(), static_cast<UINT>(text.GetLength()), dxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR text, int count, int tabPositions, LPINT tabStops, int tabOrigin)
{
    Data* d = D(this);
    if (d == nullptr)
        return CSize();
    QString s = Platform::ToQString(text, Length(text, count));
    TextPainter t = PrepareText(d);
    QFontMetrics fm(t.font);
    // DrawRun measures tabs relative to x, so subtracting x makes the stops count from tabOrigin.
    // With x 20, tabOrigin 0 and interval 56, a tab hit 10 pixels into the run lands at relative
    // 36, which is absolute 56. Text alignment and the current position are not used here.
    Tabs tabs = MakeTabs(Metrics(d), tabPositions, tabStops, tabOrigin - x);
    int width = TabbedWidth(fm, s, &tabs);
    int height = fm.ascent() + fm.descent();
    if (t.p != nullptr) {
        if (d->st.bkMode == OPAQUE)
            t.p->fillRect(QRect(x, y, width, height), Color(d->st.bkColor));
        DrawRun(t.p, fm, x, y, s, &tabs);
    }
    // The size is returned even when nothing could be drawn.
    return CSize(width, height);
}

CSize CDC::TabbedTextOut(int x, int y, const CString& text, int tabPositions, LPINT tabStops, int tabOrigin)
{
    return TabbedTextOut(x, y, text.GetString(), text.GetLength(), tabPositions, tabStops, tabOrigin);
}

// DrawText

namespace {

// A line of DrawText: its characters and which of them carry a mnemonic underline.
struct Line {
    QString text;
    // One flag per character of text. Slice, TrimTrailingSpaces and the ellipsis code keep the two
    // the same length, as DrawText's underline loop indexes both.
    std::vector<bool> marks;
    int width = 0;
    bool measured = false; // width holds the width of text
};

// Holds references, so it must not outlive the font, metrics and tabs it was built from.
struct Layout {
    const QFont& font;
    const QFontMetrics& fm;
    const Tabs* tabs;

    // Tabbed widths are measured each time; only untabbed ones go through the per-thread cache.
    int Width(const QString& s) const { return tabs != nullptr ? TabbedWidth(fm, s, tabs) : KeptWidth(font, fm, s); }
};

// Copies the half-open range [from, to) with its marks; the copy starts unmeasured.
Line Slice(const Line& l, qsizetype from, qsizetype to)
{
    Line r;
    r.text = l.text.mid(from, to - from);
    r.marks.assign(l.marks.begin() + from, l.marks.begin() + to);
    return r;
}

void TrimTrailingSpaces(Line& l)
{
    while (!l.text.isEmpty() && l.text.back() == QLatin1Char(' ')) {
        l.text.chop(1);
        l.marks.pop_back();
    }
}

// Breaks a paragraph at spaces so each line fits the width; a word wider than
// the width stands alone (and is clipped) unless editControl breaks it.
void Wrap(const Line& para, int maxWidth, bool editControl, const Layout& lay, std::vector<Line>& out)
{
    // An empty paragraph still yields one line, so blank lines keep their height.
    const QString& s = para.text;
    qsizetype n = s.size();
    if (n == 0) {
        out.push_back(para);
        return;
    }
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype lineEnd = pos;
        qsizetype i = pos;
        // Each step takes the next run of spaces plus the following word and keeps extending the
        // line while the result fits.
        while (i < n) {
            qsizetype j = i;
            while (j < n && s[j] == QLatin1Char(' '))
                ++j;
            while (j < n && s[j] != QLatin1Char(' '))
                ++j;
            QString candidate = s.mid(pos, j - pos);
            // Spaces at the break are not counted against the width.
            while (candidate.endsWith(QLatin1Char(' ')))
                candidate.chop(1);
            if (lay.Width(candidate) <= maxWidth) {
                lineEnd = j;
                i = j;
                continue;
            }
            if (lineEnd == pos) {
                if (editControl) {
                    // Break inside the word, keeping at least one character.
                    qsizetype k = pos + 1;
                    while (k < j && lay.Width(s.mid(pos, k + 1 - pos)) <= maxWidth)
                        ++k;
                    lineEnd = k;
                } else {
                    lineEnd = j;
                }
            }
            break;
        }
        Line line = Slice(para, pos, lineEnd);
        TrimTrailingSpaces(line);
        out.push_back(line);
        pos = lineEnd;
        // Spaces at a break are dropped, so the next line starts at a word.
        while (pos < n && s[pos] == QLatin1Char(' '))
            ++pos;
    }
}

// Cuts the line to fit with an ellipsis; either way the line leaves with the
// width of its text measured, so it is not measured again.
void Ellipsize(Line& l, int maxWidth, bool path, const Layout& lay)
{
    const int whole = lay.Width(l.text);
    if (whole <= maxWidth) {
        l.width = whole;
        l.measured = true;
        return;
    }
    const QString dots = QStringLiteral("...");
    if (path) {
        // Path ellipsis keeps everything from the last separator on and removes characters just
        // before it. "C:\dir\file.txt" tries "C:\di...\file.txt", then shorter ones. If none fits,
        // it falls back to the end ellipsis below.
        qsizetype sep = std::max(l.text.lastIndexOf(QLatin1Char('\\')), l.text.lastIndexOf(QLatin1Char('/')));
        if (sep > 0) {
            QString tail = l.text.mid(sep);
            for (qsizetype k = sep - 1; k >= 0; --k) {
                const int width = lay.Width(l.text.left(k) + dots + tail);
                if (width <= maxWidth) {
                    Line r = Slice(l, 0, k);
                    r.text += dots + tail;
                    r.marks.resize(static_cast<size_t>(r.text.size()), false);
                    r.width = width;
                    r.measured = true;
                    l = r;
                    return;
                }
            }
        }
    }
    // The longest start that fits with the dots. Glyphs only advance (no
    // kerning), so a longer start is never narrower: halving finds it in a few
    // measurements where stepping back one character at a time takes many.
    // left(fits) + dots fits (or fits is 0); left(tooWide) + dots does not, as the whole text does not.
    qsizetype fits = 0, tooWide = l.text.size();
    int width = -1;
    while (tooWide - fits > 1) {
        const qsizetype k = fits + (tooWide - fits) / 2;
        const int w = lay.Width(l.text.left(k) + dots);
        if (w <= maxWidth) {
            fits = k;
            width = w;
        } else {
            tooWide = k;
        }
    }
    const qsizetype k = fits;
    // No prefix fitted, so the line becomes "..." alone, measured once; that may still be wider
    // than maxWidth.
    if (width < 0)
        width = lay.Width(l.text.left(k) + dots);
    Line r = Slice(l, 0, k);
    r.text += dots;
    r.marks.resize(static_cast<size_t>(r.text.size()), false);
    r.width = width;
    r.measured = true;
    l = r;
}

} // namespace

int CDC::DrawText(LPCTSTR text, int count, LPRECT rc, UINT format)
{
    Data* d = D(this);
    // A null rectangle or text, or an empty one, returns 0 before anything is measured or drawn.
    if (d == nullptr || rc == nullptr || text == nullptr)
        return 0;
    int length = Length(text, count);
    if (length == 0)
        return 0;
    QString raw = Platform::ToQString(text, length);

    // Mnemonic prefixes: "&x" underlines x, "&&" is a plain "&".
    Line all;
    bool prefix = (format & DT_NOPREFIX) == 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QChar c = raw[i];
        // "&File" gives "File" with the F marked, and "A&&B" gives "A&B" with no mark. A lone '&'
        // at the very end is dropped.
        if (prefix && c == QLatin1Char('&')) {
            if (i + 1 < raw.size()) {
                ++i;
                all.text += raw[i];
                all.marks.push_back(raw[i] != QLatin1Char('&'));
            }
            continue;
        }
        all.text += c;
        all.marks.push_back(false);
    }

    TextPainter tp;
    QFont font = Platform::Dc::SelectedFont(d);
    QFontMetrics fm(font);
    TEXTMETRIC tm = Metrics(d);
    Tabs tabs;
    if (format & DT_EXPANDTABS) {
        // DT_TABSTOP takes the number of characters per tab from bits 8 to 15 of the format, and 0
        // there means 8. A value of 4 with a 7-pixel average width gives tabs every 28 pixels.
        int chars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
        tabs.interval = (chars > 0 ? chars : 8) * tm.tmAveCharWidth;
    }
    Layout lay{font, fm, (format & DT_EXPANDTABS) ? &tabs : nullptr};
    int maxWidth = rc->right - rc->left;
    bool single = (format & DT_SINGLELINE) != 0;

    std::vector<Line> lines;
    // In single-line mode CR and LF are removed, not replaced by spaces, so the text on either
    // side joins.
    if (single) {
        Line l;
        for (qsizetype i = 0; i < all.text.size(); ++i) {
            if (all.text[i] == QLatin1Char('\r') || all.text[i] == QLatin1Char('\n'))
                continue;
            l.text += all.text[i];
            l.marks.push_back(all.marks[static_cast<size_t>(i)]);
        }
        lines.push_back(l);
    } else {
        qsizetype start = 0, n = all.text.size();
        for (qsizetype i = 0; i <= n; ++i) {
            bool end = i == n;
            bool brk = !end && (all.text[i] == QLatin1Char('\r') || all.text[i] == QLatin1Char('\n'));
            if (!end && !brk)
                continue;
            Line para = Slice(all, start, i);
            if (format & DT_WORDBREAK)
                Wrap(para, maxWidth, (format & DT_EDITCONTROL) != 0, lay, lines);
            else
                lines.push_back(para);
            // CR LF counts as one break, so "a\r\nb" gives two lines and "a\n\nb" gives three.
            if (brk && all.text[i] == QLatin1Char('\r') && i + 1 < n && all.text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
            // A final line break adds no empty line.
            if (brk && start == n)
                break;
        }
    }
    // DT_WORD_ELLIPSIS is cut at the end like DT_END_ELLIPSIS; only DT_PATH_ELLIPSIS has its own
    // handling.
    bool ellipsis = (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
    // A line drawn from the left on a clear background needs its width only to
    // know whether it fits. A short line of Latin-1 characters, which the font
    // itself has, fits even if each were the font's widest: it is not measured.
    const bool widthUsed = (format & (DT_CALCRECT | DT_CENTER | DT_RIGHT)) != 0 || d->st.bkMode == OPAQUE;
    const int widestGlyph = fm.maxWidth() + std::max(0, d->st.charExtra);
    auto surelyFits = [&](const Line& l) {
        // With a 12-pixel widest glyph and a 200-pixel width, lines of up to 16 such characters
        // skip measuring. Control characters, the soft hyphen, code points above 0xFF and glyphs
        // missing from the font always get measured.
        if (lay.tabs != nullptr || static_cast<long long>(l.text.size()) * widestGlyph > maxWidth)
            return false;
        for (QChar c : l.text)
            if (c.unicode() >= 0x100 || c.unicode() < 0x20 || c.unicode() == 0xAD || !fm.inFont(c))
                return false;
        return true;
    };
    int widest = 0;
    for (Line& l : lines) {
        // A skipped line keeps width 0, which is harmless: widest and the line widths only matter
        // when widthUsed would have stopped the skip.
        if (!widthUsed && surelyFits(l))
            continue;
        if (ellipsis)
            Ellipsize(l, maxWidth, (format & DT_PATH_ELLIPSIS) != 0, lay);
        if (!l.measured)
            l.width = lay.Width(l.text);
        widest = std::max(widest, l.width);
    }
    // Every line is tmHeight tall, plus the external leading only with DT_EXTERNALLEADING.
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int total = lineHeight * static_cast<int>(lines.size());

    // Only right and bottom change, and this returns before the painter is fetched, so nothing is
    // drawn.
    if (format & DT_CALCRECT) {
        rc->right = rc->left + widest;
        rc->bottom = rc->top + total;
        return total;
    }

    int top = rc->top;
    // Vertical placement applies only to a single line. With top 10, bottom 50 and a line height
    // of 16, DT_VCENTER puts the line at 22 and the result is 28.
    if (single) {
        if (format & DT_VCENTER)
            top = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rc->bottom - lineHeight;
    }
    int result = single && (format & (DT_VCENTER | DT_BOTTOM)) ? top + lineHeight - rc->top : total;

    // The painter is fetched only after layout, so measuring and DT_CALCRECT work on DCs without a
    // surface.
    tp = PrepareText(d);
    QPainter* p = tp.p;
    if (p == nullptr)
        return result;
    p->save();
    if ((format & DT_NOCLIP) == 0)
        p->setClipRect(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top), Qt::IntersectClip);
    // DT_PREFIXONLY draws only the underlines; DT_HIDEPREFIX draws the text without them.
    bool showText = (format & DT_PREFIXONLY) == 0;
    bool showMarks = (format & DT_HIDEPREFIX) == 0;
    // Lines are laid out as if upright; each one then turns counterclockwise
    // about its own top-left reference point, and the clip stays upright.
    const LONG escapement = Platform::Dc::SelectedLogFont(d).lfEscapement;
    int y = top;
    for (const Line& l : lines) {
        int x = rc->left;
        // Centring splits the spare width: a 40-pixel line in a 100-pixel rectangle starts 30
        // pixels in.
        if (format & DT_CENTER)
            x = rc->left + (maxWidth - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - l.width;
        if (escapement != 0) {
            p->save();
            p->translate(x, y);
            p->rotate(-escapement / 10.0);
            p->translate(-x, -y);
        }
        // The background is tmHeight tall, so the external leading between lines stays unfilled.
        if (d->st.bkMode == OPAQUE && showText)
            p->fillRect(QRect(x, y, l.width, tm.tmHeight), Color(d->st.bkColor));
        if (showText)
            DrawRun(p, fm, x, y, l.text, lay.tabs);
        if (showMarks) {
            for (size_t k = 0; k < l.marks.size(); ++k) {
                if (!l.marks[k])
                    continue;
                // The underline spans exactly the marked character, measured as the prefix before
                // it and the prefix through it, with tabs expanded when they are. It sits at least
                // one pixel below the baseline and is at least one pixel thick.
                int x1 = x + lay.Width(l.text.left(static_cast<qsizetype>(k)));
                int x2 = x + lay.Width(l.text.left(static_cast<qsizetype>(k) + 1));
                int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
                p->fillRect(QRect(x1, uy, std::max(1, x2 - x1), std::max(1, fm.lineWidth())), Color(d->st.textColor));
            }
        }
        if (escapement != 0)
            p->restore();
        // Lines step by the full line height whether or not anything was drawn for them.
        y += lineHeight;
    }
    p->restore();
    return result;
}

int CDC::DrawText(const CString& text, LPRECT rc, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rc, format);
}

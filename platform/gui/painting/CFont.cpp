/*
 * Turns a GDI-style LOGFONT into a Qt font and a GDI-style TEXTMETRIC, and builds CFont handles on
 * the shared object table. BaseFont maps face, size, weight, style and family bits. MakeFont
 * settles the em size from the requested height and widens or narrows the font with a stretch
 * derived from AverageWidthPerEm. MeasureTextMetrics reports the finished font. KeptFont caches
 * font, metrics and TEXTMETRIC together for SelectedFont and FillTextMetrics. The CFont methods
 * only store a LOGFONT in a registered handle; none of them builds a QFont.
 */
#include "platform/gui/painting/CGdiObject.h"

#include "platform/core/System.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/DcData_p.h"
#include "platform/gui/painting/Fonts.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using namespace Platform::Gdi;

namespace Platform::Dc {

namespace {

constexpr int kMaxPixelSize = 4096;

QFont BaseFont(const LOGFONT& lf, int pixelSize)
{
    // One byte longer than lfFaceName and zero-filled, so the copied name is terminated even when
    // all LF_FACESIZE bytes are used; an empty name falls back to Arial.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QFont f(face[0] != '\0' ? ToQString(face) : QStringLiteral("Arial"));
    f.setPixelSize(std::clamp(pixelSize, 1, kMaxPixelSize));
    // Only two weights result: FW_SEMIBOLD and heavier become bold, everything lighter, including
    // 0, normal.
    f.setWeight(lf.lfWeight >= FW_SEMIBOLD ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // GDI places glyphs by their advances alone.
    f.setKerning(false);
    // The family sits in the high nibble; FF_DONTCARE and unknown values keep Qt's default style
    // hint.
    switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: f.setStyleHint(QFont::Serif); break;
    case FF_MODERN: f.setStyleHint(QFont::TypeWriter); break;
    case FF_SCRIPT: f.setStyleHint(QFont::Cursive); break;
    case FF_DECORATIVE: f.setStyleHint(QFont::Decorative); break;
    case FF_SWISS: f.setStyleHint(QFont::SansSerif); break;
    default: break;
    }
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The average character width as the font tables of the classic fonts define it:
// lowercase letters and space weighted by their frequency in English text.
// Measured once per face at a large size, as a fraction of the em.
double AverageWidthPerEm(const QFont& f)
{
    static std::mutex m;
    static std::map<QString, double> cache;
    // The key uses the family Qt actually resolved, so requests falling back to one family share
    // an entry; size is left out because the result is per em.
    QString key = QFontInfo(f).family() + QLatin1Char('/') + QString::number(f.weight()) + (f.italic() ? "i" : "r");
    // Held through the measurement below, so two threads asking for a new face measure it once.
    std::lock_guard lock(m);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    static const int weights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6,  35, 20,
                                    56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3,  18, 2};
    // Stretch and letter spacing are reset so the value reflects the bare face; MakeFont derives
    // its stretch from it and would otherwise feed its own result back.
    QFont big(f);
    big.setPixelSize(2048);
    big.setStretch(QFont::Unstretched);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    QFontMetricsF fm(big);
    // The 26 letter weights plus 166 for the space add up to 1000, so the sum divided by 1000 is a
    // weighted mean advance at 2048 px, and dividing by 2048 turns it into a fraction of the em.
    double sum = 166.0 * fm.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i)
        sum += weights[i] * fm.horizontalAdvance(QLatin1Char(static_cast<char>('a' + i)));
    double perEm = sum / 1000.0 / 2048.0;
    cache.emplace(key, perEm);
    return perEm;
}

} // namespace

QFont MakeFont(const LOGFONT& lf, int dpiY)
{
    EnsureGuiApplication();
    if (dpiY <= 0)
        dpiY = GetScreenDpi();
    // Widened so negating INT_MIN cannot overflow.
    long long h = lf.lfHeight;
    int px;
    if (h < 0) {
        px = static_cast<int>(std::min<long long>(-h, kMaxPixelSize));
    } else if (h > 0) {
        // A positive height is the cell height (ascent + descent), not the em.
        int cell = static_cast<int>(std::min<long long>(h, kMaxPixelSize));
        QFontMetricsF fm(BaseFont(lf, cell));
        double total = fm.ascent() + fm.descent();
        // Scales the em so the cell comes out at the requested height: a cell of 20 whose ascent
        // plus descent measures 23 at em 20 gives 20 * 20 / 23 + 0.5, truncated to 17.
        px = total > 0 ? static_cast<int>(cell * cell / total + 0.5) : cell;
    } else {
        // Height 0 means 10 points at the device resolution, e.g. 13 px at 96 dpi.
        px = MulDiv(10, dpiY, 72);
    }
    QFont f = BaseFont(lf, px);
    if (lf.lfWidth > 0) {
        // lfWidth is a wanted average character width; its ratio to the natural one becomes a
        // stretch percentage, e.g. natural 7 and lfWidth 14 give 200, clamped to 1 to 4000.
        int natural = static_cast<int>(AverageWidthPerEm(f) * f.pixelSize() + 0.5);
        if (natural > 0)
            f.setStretch(std::clamp(static_cast<int>(lf.lfWidth * 100LL / natural), 1, 4000));
    }
    return f;
}

const LOGFONT& SelectedLogFont(const Data* d)
{
    static const LOGFONT empty{};
    return d->st.font ? d->st.font->font : empty;
}

QFont SelectedFont(const Data* d)
{
    // Letter spacing goes on the returned copy, so the cached font stays without it.
    QFont f = KeptFont(SelectedLogFont(d), d->surface ? d->surface->DpiY() : GetScreenDpi())->font;
    if (d->st.charExtra != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, d->st.charExtra);
    return f;
}

void FillTextMetrics(const LOGFONT& lf, int dpiY, TEXTMETRIC* tm) { *tm = KeptFont(lf, dpiY)->tm; }

namespace {

void MeasureTextMetrics(const LOGFONT& lf, int dpiY, const QFont& f, const QFontMetrics& fm, TEXTMETRIC* tm)
{
    *tm = TEXTMETRIC{};
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    // The part of the cell above the em: ascent 14, descent 4 and em 16 give 2.
    tm->tmInternalLeading = std::max(0, static_cast<int>(tm->tmHeight) - f.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    int stretch = f.stretch() > 0 ? f.stretch() : 100;
    // Scaled by the stretch MakeFont applied, so a 200 stretch doubles the reported width; never
    // below 1.
    tm->tmAveCharWidth = std::max(1, static_cast<int>(AverageWidthPerEm(f) * f.pixelSize() * stretch / 100.0 + 0.5));
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = lf.lfWeight != 0 ? lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = dpiY;
    tm->tmDigitizedAspectY = dpiY;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    // The low bit set means variable pitch; 0x06 marks an outline (TrueType) font.
    bool fixed = QFontInfo(f).fixedPitch();
    // Pitch is judged on the resolved face, so a fixed-pitch request that falls back to a
    // proportional face reports variable pitch.
    tm->tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | 0x06 | (fixed ? 0 : 1));
    tm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
}

std::shared_ptr<const FontAndMetrics> MakeFontAndMetrics(const LOGFONT& lf, int dpiY)
{
    QFont f = MakeFont(lf, dpiY);
    QFontMetrics fm(f);
    TEXTMETRIC tm;
    MeasureTextMetrics(lf, dpiY, f, fm, &tm);
    // Built together and shared as const, so every holder sees one consistent set.
    return std::make_shared<const FontAndMetrics>(FontAndMetrics{f, fm, tm});
}

struct KeptEntry {
    LOGFONT lf;
    int dpiY;
    int screenDpi;
    std::shared_ptr<const FontAndMetrics> font;
};

} // namespace

std::shared_ptr<const FontAndMetrics> KeptFont(const LOGFONT& lf, int dpiY)
{
    // MakeFont's own fallback: a changed screen resolution is another font.
    const int screenDpi = dpiY <= 0 ? GetScreenDpi() : 0;
    // Off the GUI thread nothing is cached and each call builds anew, so the vector below is
    // touched from one thread only.
    if (!OnGuiThread())
        return MakeFontAndMetrics(lf, dpiY);
    // Few fonts are in use at a time; the one asked for last moves to the front.
    constexpr size_t kKept = 16;
    static auto* kept = new std::vector<KeptEntry>; // outlives the static destructors that may still draw
    for (size_t i = 0; i < kept->size(); ++i) {
        KeptEntry& e = (*kept)[i];
        // Byte for byte: two equal fonts that differ in unused bytes are merely made twice.
        if (e.dpiY != dpiY || e.screenDpi != screenDpi || std::memcmp(&e.lf, &lf, sizeof lf) != 0)
            continue;
        // The rotate moves the hit to index 0 and shifts the entries before it back by one.
        if (i > 0)
            std::rotate(kept->begin(), kept->begin() + static_cast<std::ptrdiff_t>(i),
                        kept->begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return kept->front().font;
    }
    auto made = MakeFontAndMetrics(lf, dpiY);
    // The least recently requested entry is dropped; holders of its pointer keep their copy.
    if (kept->size() >= kKept)
        kept->pop_back();
    kept->insert(kept->begin(), KeptEntry{lf, dpiY, screenDpi, made});
    return made;
}

} // namespace Platform::Dc

// CFont

CFont* CFont::FromHandle(HFONT h) { return static_cast<CFont*>(WrapperOf(Lookup(h, Kind::Font))); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    // A wrapper already holding a handle fails; that handle is neither replaced nor deleted.
    if (lf == nullptr || m_hObject != nullptr)
        return FALSE;
    auto d = std::make_unique<ObjectData>(Kind::Font);
    d->font = *lf;
    d->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    d->owner = this;
    m_hObject = Register(std::move(d));
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCTSTR faceName)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName != nullptr)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    LOGFONT lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    if (faceName != nullptr)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc)
{
    if (lf == nullptr)
        return FALSE;
    int dpiY = dc != nullptr && dc->GetSafeHdc() != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : Platform::GetScreenDpi();
    LOGFONT copy = *lf;
    // Tenths of a point to pixels: 120 at 96 dpi gives 120 * 96 / 720 = 16, stored as -16 so
    // MakeFont reads an em height, not a cell height.
    copy.lfHeight = -std::abs(MulDiv(lf->lfHeight, dpiY, 720));
    return CreateFontIndirect(&copy);
}

int CFont::GetLogFont(LOGFONT* lf) const
{
    ObjectData* d = Lookup(m_hObject, Kind::Font);
    if (d == nullptr || lf == nullptr)
        return 0;
    *lf = d->font;
    return sizeof(LOGFONT);
}

namespace Platform {

// Reports the family Qt matched at screen resolution, which differs from the face name on
// fallback.
CString GetResolvedFontFamily(const LOGFONT& lf) { return FromQString(QFontInfo(Dc::MakeFont(lf, 0)).family()); }

CString GetResolvedFontFamily(LPCTSTR faceName)
{
    LOGFONT lf;
    lf.lfHeight = -13;
    if (faceName != nullptr)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return GetResolvedFontFamily(lf);
}

} // namespace Platform

#include "print/TextMeasure.h"

#include "foundation/XFont.h"

#include "platform/gui/painting/CDC.h"

#include <algorithm>
#include <limits>

namespace {

// Helvetica-Bold advance widths for the codes 32 ('space') to 122 ('z').
constexpr int kFirstCode = 32;
constexpr int kLastCode = 122;
constexpr int kOtherWidth = 500;
constexpr int kWidths[kLastCode - kFirstCode + 1] = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278, 333, 278, 278, // space to slash
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                               // 0 to 9
    333, 333, 584, 584, 584, 611, 975,                                              // : ; < = > ? @
    722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833,                // A to M
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                // N to Z
    333, 278, 333, 584, 556, 278,                                                   // [ \ ] ^ _ `
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,                // a to m
    611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500,                // n to z
};
static_assert(sizeof(kWidths) / sizeof(kWidths[0]) == 91);

bool g_withoutDeviceForTests = false;
bool g_factorsRead = false;
double g_factorX = 254.0 / 96.0;
double g_factorY = 254.0 / 96.0;

// Truncates like a C cast, but saturates where the cast would be undefined.
LONG Truncate(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<LONG>(std::clamp(value, static_cast<double>(std::numeric_limits<LONG>::min()),
                                         static_cast<double>(std::numeric_limits<LONG>::max())));
}

// Line height of the built-in measuring: 1.2 times the size in integer points.
long long LineHeightPoints(int size)
{
    return static_cast<long long>(size) + static_cast<long long>(size) * 200 / 1000;
}

SIZE MeasureWithoutDevice(int size, const CString& text)
{
    SIZE result;
    result.cx = Truncate(static_cast<double>(GetHelveticaTextWidth(text)) * size * 35.4 / 10000.0);
    result.cy = Truncate(static_cast<double>(LineHeightPoints(size)) * 35.4 / 10.0);
    return result;
}

} // namespace

int GetHelveticaCharWidth(unsigned char ch)
{
    if (ch < kFirstCode || ch > kLastCode)
        return kOtherWidth;
    return kWidths[ch - kFirstCode];
}

int GetHelveticaTextWidth(const CString& text)
{
    long long sum = 0;
    for (unsigned char ch : text.str())
        sum += GetHelveticaCharWidth(ch);
    return static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

int MeasureTextBlock(const CString& text, RECT& box, int size)
{
    long long lines = 1;
    long long widest = 0;
    long long current = 0;
    for (unsigned char ch : text.str()) {
        if (ch == '\r')
            continue;
        if (ch == '\n') {
            widest = std::max(widest, current);
            current = 0;
            ++lines;
            continue;
        }
        current += GetHelveticaCharWidth(ch);
    }
    widest = std::max(widest, current);
    box.right = Truncate(static_cast<double>(box.left) + Truncate(static_cast<double>(widest) / 1000.0 * size * 3.5278));
    return Truncate(static_cast<double>(lines) * Truncate(static_cast<double>(LineHeightPoints(size)) * 3.5278));
}

SIZE MeasureTextTenthsMm(const CString& fontName, int size, BOOL bold, const CString& text)
{
    if (g_withoutDeviceForTests)
        return MeasureWithoutDevice(size, text);
    CClientDC screen(nullptr);
    if (screen.GetSafeHdc() == nullptr)
        return MeasureWithoutDevice(size, text);
    CDC* dc = &screen;

    if (!g_factorsRead) {
        // Reported resolutions below 72 dpi are not trusted.
        g_factorX = 254.0 / std::max(72, dc->GetDeviceCaps(LOGPIXELSX));
        g_factorY = 254.0 / std::max(72, dc->GetDeviceCaps(LOGPIXELSY));
        g_factorsRead = true;
    }

    // Sizes no font can have are kept in a range the conversion to a height can take.
    const int tenths = static_cast<int>(std::clamp<long long>(static_cast<long long>(size) * 10, -100000, 100000));
    CXFont font;
    const BOOL created = bold ? font.CreateLocalizedBoldPointFont(tenths, fontName, dc)
                              : font.CreateLocalizedPointFont(tenths, fontName, dc);
    // Without the font the DC's own font measures, as GDI keeps it when a selection fails.
    CFont* old = created ? dc->SelectObject(&font) : nullptr;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    CSize extent = dc->GetTextExtent(text);
    if (old != nullptr)
        dc->SelectObject(old);

    SIZE result;
    result.cx = Truncate(extent.cx * g_factorX * 1.03);
    result.cy = Truncate((static_cast<double>(tm.tmHeight) + tm.tmExternalLeading) * g_factorY);
    return result;
}

void SetMeasureWithoutDeviceForTests(bool withoutDevice)
{
    g_withoutDeviceForTests = withoutDevice;
}

void ResetScreenFactorsForTests()
{
    g_factorsRead = false;
}

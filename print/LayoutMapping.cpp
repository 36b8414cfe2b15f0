/*
 * Keeps one process-wide scale and offset per axis. The conversions read whatever was last set, so
 * the mapping must be set before any mapping call.
 */
#include "print/LayoutMapping.h"
#include "print/Saturate.h"

#include <cmath>
#include <limits>

namespace {

LayoutScreenMapping g_mapping;

// Truncates toward zero; values beyond int (a runaway scale) saturate instead
// of making the conversion undefined.
LONG Map(LONG value, double scale, int offset)
{
    // Sums as long long so the offset cannot overflow before clamping to LONG. For example, -10 at
    // scale 2.55 and offset 4 gives -25 + 4 = -21.
    const long long sum = static_cast<long long>(SaturatingTruncate(static_cast<double>(value) * scale)) + offset;
    if (sum > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (sum < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(sum);
}

} // namespace

void SetLayoutScreenMapping(double scaleX, double scaleY, int offsetX, int offsetY)
{
    g_mapping.scaleX = scaleX;
    g_mapping.scaleY = scaleY;
    g_mapping.offsetX = offsetX;
    g_mapping.offsetY = offsetY;
}

LayoutScreenMapping GetLayoutScreenMapping()
{
    return g_mapping;
}

RECT LayoutToScreenRect(const RECT& rect)
{
    // Each corner is mapped on its own, so a negative scale can leave left greater than right.
    return LayoutCoordsToScreenRect(rect.left, rect.top, rect.right, rect.bottom);
}

RECT LayoutCoordsToScreenRect(int x1, int y1, int x2, int y2)
{
    RECT out;
    out.left = Map(x1, g_mapping.scaleX, g_mapping.offsetX);
    out.top = Map(y1, g_mapping.scaleY, g_mapping.offsetY);
    out.right = Map(x2, g_mapping.scaleX, g_mapping.offsetX);
    out.bottom = Map(y2, g_mapping.scaleY, g_mapping.offsetY);
    return out;
}

/*
 * Works out the report lists' row height from the list font size and row padding globals. When the
 * size was never set, it falls back to 90 tenths of a point.
 */
#include "ui/ReportRowHeight.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"

#include <algorithm>

int g_ListFontSize = -1;
int g_ListRowPadding = 6;

int GetListFontSize()
{
    if (g_ListFontSize < 0)
        g_ListFontSize = 90;
    return g_ListFontSize;
}

int GetReportRowHeight()
{
    const int size = GetListFontSize();
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, size, GetUiFontName());
    const int h = tm.tmHeight;
    // The row images grow with the font: 16, 20 or 24 pixels.
    const int image = size <= 90 ? 16 : size <= 100 ? 20 : 24;
    return std::max(g_ListRowPadding + h + h / 4 + tm.tmExternalLeading, std::max(h, image) + h / 4);
}

// The row height of the owner-drawn report lists, from the list font settings
// the application makes at start.
#pragma once

// List font size in tenths of a point; -1 until set (then read as 90).
extern int g_ListFontSize;
// Pixels added to the text height for a row.
extern int g_ListRowPadding;

// The list font size, storing 90 when it is still unset.
int GetListFontSize();
// Row height in pixels: the larger of padding + h + h / 4 + external leading and
// max(h, the smallest row image) + h / 4, with h the text height of the
// user-interface font at the list font size on the screen.
int GetReportRowHeight();

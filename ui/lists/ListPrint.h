// Printing a report list onto the pages of a print document (see
// CNewListCtrl3::PrintList).
#pragma once

// Smallest font size in points the list layout may shrink to.
extern int g_PrintListMinFontSize;

// Width in tenths of a millimetre of a percentage bar in a cell whose inner width
// is innerWidth: |percent| of it, at least 5 and at most innerWidth - 2, and never
// below 0 for a very narrow cell.
int ListPrintBarWidth(int percent, int innerWidth);

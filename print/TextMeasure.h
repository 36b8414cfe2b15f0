// Text widths for layouts, in tenths of a millimetre: from the screen's font metrics,
// or from a built-in table of character widths when no device context can be had.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

// Width of one byte in thousandths of the font size: the Helvetica-Bold widths
// for codes 32 to 122, 500 for every other byte.
int GetHelveticaCharWidth(unsigned char ch);
// Sum of the built-in widths of the text, in thousandths of the font size.
int GetHelveticaTextWidth(const CString& text);

// Height in tenths of a millimetre of a text of several lines (line feeds; carriage
// returns are ignored) at size points, from the built-in widths. Sets box.right to
// box.left plus the widest line.
int MeasureTextBlock(const CString& text, RECT& box, int size);

// Width and height in tenths of a millimetre of a one-line text in the named face
// at size points, measured with the screen's font metrics.
SIZE MeasureTextTenthsMm(const CString& fontName, int size, BOOL bold, const CString& text);

// Makes MeasureTextTenthsMm behave as if no screen device context could be had.
void SetMeasureWithoutDeviceForTests(bool withoutDevice);
// Forgets the screen resolution read on the first measurement, so the next one reads it again.
void ResetScreenFactorsForTests();

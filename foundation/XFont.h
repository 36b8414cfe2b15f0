// Fonts of the user interface, created with the character set the current
// language needs (Polish text needs the Central European set).
#pragma once

#include "platform/gui/painting/CGdiObject.h"

class CDC;

class CXFont : public CFont {
public:
    // Size in tenths of a point for the DC (the screen when null); nonzero on success.
    BOOL CreateLocalizedPointFont(int size, LPCTSTR faceName, CDC* dc = nullptr);
    // The same with weight 700.
    BOOL CreateLocalizedBoldPointFont(int size, LPCTSTR faceName, CDC* dc = nullptr);
    // From a copy of the LOGFONT with the character set rule applied.
    BOOL CreateLocalizedFontIndirect(const LOGFONT* lf);

private:
    BOOL CreateLocalized(int size, LPCTSTR faceName, CDC* dc, bool bold);
};

// Metrics on the screen of a point font (tenths of a point); an empty or null
// face means the user-interface font.
void GetPointFontMetrics(TEXTMETRIC* tm, int size, LPCTSTR faceName);
// The LOGFONT of the user-interface font at a size in tenths of a point.
void GetUiPointFontLogFont(LOGFONT* lf, int size);

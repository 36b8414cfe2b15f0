// One block of label text with the few markers a label understands at its start.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

class CDC;

// Fills the rectangle with the background (0x010101: leaves it to the parent),
// with rounded top corners when frame is set, then draws the text. Prefixes, in
// this order and case-sensitive: "<big>" (10 pt), "<b>" (bold), then "<c>"
// (centred) or "<r>" (right-aligned); without an alignment prefix the text starts
// indent pixels in and keeps format. A null LOGFONT, or one without a face name,
// means the 9-pt user-interface font.
void DrawMarkupLabel(CDC* dc, const CString& text, COLORREF background, COLORREF textColor, UINT format,
                     const LOGFONT* font, BOOL frame, int indent, const RECT& rect);

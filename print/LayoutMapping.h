// The mapping from layout units (tenths of a millimetre) to screen pixels that
// the receipt editor and the blank form use for their own pictures of the form.
// One mapping for the process: each picture sets it before it paints.
#pragma once

#include "platform/core/Types.h"

struct LayoutScreenMapping {
    double scaleX = 1.0;
    double scaleY = 1.0;
    int offsetX = 0;
    int offsetY = 0;
};

void SetLayoutScreenMapping(double scaleX, double scaleY, int offsetX, int offsetY);
LayoutScreenMapping GetLayoutScreenMapping();

// Each coordinate times its axis scale, truncated toward zero, plus its axis offset.
RECT LayoutToScreenRect(const RECT& rect);
RECT LayoutCoordsToScreenRect(int x1, int y1, int x2, int y2);

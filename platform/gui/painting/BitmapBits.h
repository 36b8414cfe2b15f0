// Raw pixel rows of a bitmap, as the system's GetBitmapBits/SetBitmapBits: rows of
// the bitmap's depth top first, padded to 16 bits; 24- and 32-bit pixels in the
// byte order blue, green, red (and one unused byte).
#pragma once

#include "platform/gui/painting/GdiTypes.h"

// Bytes copied into bits (at most count); 0 for an unknown handle or a bitmap
// selected into a DC (its pixels may be in the middle of being painted).
LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits);
// Bytes taken from bits (at most count); 0 as for GetBitmapBits.
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);

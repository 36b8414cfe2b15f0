// The outline (bookmarks) of a loaded PDF document, flat in reading order.
#pragma once

#include "platform/core/Collections.h"

class CPdfDocument;

// Empties both arrays and fills them with each entry's title and 1-based page;
// returns the number of titles (0 without a loaded document or engine).
int ReadPdfOutline(const CPdfDocument& document, CStringArray& titles, CUIntArray& pages);

// The outline (bookmarks) of a PDF file read through qpdf, a reader made for
// hostile files: entries in reading order, parents before their children, at
// most maxDepth levels and maxCount entries, each entry once however the
// file's links loop. Pages are 1-based, 0 for an entry that points at no page
// below pageCount. A file qpdf cannot read gives the entries read so far.
#pragma once

#include "LoadedPdf.h"

#include <string>
#include <vector>

namespace PdfEngine {

std::vector<LoadedOutline> ReadOutlinesOf(const std::string& nativePath, const std::string& utf8Password, int pageCount,
                                          int maxDepth, int maxCount);

} // namespace PdfEngine

#include "print/PrintImageEntry.h"

namespace {

// Never reset: element image ids must stay unique across documents and Reset.
int g_nextImageId = 1;

} // namespace

CPrintImageEntry::CPrintImageEntry() : m_id(g_nextImageId++), m_pdfImageId(0) {}

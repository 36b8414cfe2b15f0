#include "print/PrintImageEntry.h"

namespace {

// Never reset: element image ids must stay unique across documents and Reset.
int g_nextImageId = 1;

} // namespace

CPrintImageEntry::CPrintImageEntry() : m_id(g_nextImageId++), m_pdfImageId(0) {}

BOOL LoadPrintImage(CImage& image, const CString& path)
{
    if (FAILED(image.Load(path)) || image.IsNull())
        return FALSE;
    return image.FlattenOnto(RGB(255, 255, 255));
}

BOOL CPrintImageEntry::Load(const CString& path) { return LoadPrintImage(m_image, path); }

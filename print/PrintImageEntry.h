// One image file shown by a print document, loaded once however many elements show it.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/CImage.h"

// Loads a picture as every output shows it: transparent parts laid over white
// once, so the screen, the printer and both PDF writers agree (a cut-out stamp
// is white around it, not black on one device and white on another).
BOOL LoadPrintImage(CImage& image, const CString& path);

class CPrintImageEntry {
public:
    // Takes the next id of the process-wide counter, so ids never repeat in a run.
    CPrintImageEntry();
    CPrintImageEntry(const CPrintImageEntry&) = delete;
    CPrintImageEntry& operator=(const CPrintImageEntry&) = delete;

    // Decodes the file into m_image laid over white (LoadPrintImage).
    BOOL Load(const CString& path);

    int m_id;
    // Set while a PDF file is written.
    int m_pdfImageId;
    CString m_fileName;
    // Empty when the file could not be decoded.
    CImage m_image;
};

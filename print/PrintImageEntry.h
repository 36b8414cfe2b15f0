// One image file shown by a print document, loaded once however many elements show it.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/CImage.h"

class CPrintImageEntry {
public:
    // Takes the next id of the process-wide counter, so ids never repeat in a run.
    CPrintImageEntry();
    CPrintImageEntry(const CPrintImageEntry&) = delete;
    CPrintImageEntry& operator=(const CPrintImageEntry&) = delete;

    int m_id;
    // Set while a PDF file is written.
    int m_pdfImageId;
    CString m_fileName;
    // Empty when the file could not be decoded.
    CImage m_image;
};

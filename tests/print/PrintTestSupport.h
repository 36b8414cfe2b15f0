// Printing tests of the print layer: the test printer and dialog script of the
// drawing tests, and source PDF files made with the PDF engine.
#pragma once

#include "platform/gui/PrinterTestSupport.h"

#include "print/QuickPdfBinding.h"

#include "foundation/TextHelpers.h"

#include "platform/gui/painting/CImage.h"

#include <string>

namespace printtest {

// True when the engine beside the test can be used.
inline bool EngineUsable()
{
    ResetQuickPdfBindingForTests(nullptr);
    return GetQuickPdfBinding().IsUsable();
}

// An A4 file of that many pages; each page has a black band over its whole width
// along the top 100 points, and page 1 is black all over when wholeFirstPage.
inline bool WriteBandedPdf(const std::string& path, int pages, bool wholeFirstPage = false)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (!b.IsUsable())
        return false;
    const int i = b.m_iInstanceId;
    b.m_pDPLNewDocument(i);
    b.m_pDPLSetPageSize(i, AnsiToWide(CString("A4")).c_str());
    b.m_pDPLSetMeasurementUnits(i, 0);
    b.m_pDPLSetOrigin(i, 0);
    b.m_pDPLSetFillColor(i, 0, 0, 0);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            b.m_pDPLNewPage(i);
        b.m_pDPLDrawBox(i, 0, 842, 595, wholeFirstPage && page == 1 ? 842 : 100, 1);
    }
    const int saved = b.m_pDPLSaveToFile(i, AnsiToWide(CString(path.c_str())).c_str());
    b.m_pDPLRemoveDocument(i, b.m_pDPLSelectedDocument(i));
    return saved != 0;
}

// A cut-out stamp as scanners save it: 40 x 40 pixels with alpha, the ground fully
// transparent (and black beneath, as most programs store it), an opaque red
// square from (10, 10) to (30, 30).
inline bool WriteCutOutPng(const std::string& path)
{
    CImage image;
    if (!image.Create(40, 40, 32, CImage::createAlphaChannel))
        return false;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) {
            auto* p = static_cast<BYTE*>(image.GetPixelAddress(x, y));
            p[0] = 0;   // blue
            p[1] = 0;   // green
            p[2] = 255; // red
            p[3] = 255; // alpha
        }
    CImage check;
    return image.Save(path.c_str()) == S_OK && check.Load(path.c_str()) == S_OK && check.HasAlphaChannel();
}

} // namespace printtest

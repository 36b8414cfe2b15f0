// Drives the PDF engine through its binding: a sample document with every kind
// of drawing, written to a file the reading tests open again.
#pragma once

#include "print/QuickPdfBinding.h"

#include "foundation/TextHelpers.h"

#include "common/PdfFiles.h"

#include <string>

namespace enginetest {

inline CStringW Wide(const char* ansi)
{
    return AnsiToWide(CString(ansi));
}

// Three pages: the first A4 portrait with text, boxes, a line, images, a QR code
// and links, the second A4 portrait, the third A4 landscape; a nested outline.
// Returns the DPLSaveToFile result (0 when an image did not load); the document
// is removed afterwards.
inline int WriteSampleDocument(const std::string& path, const std::string& jpeg, const std::string& png)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (!b.IsUsable())
        return 0;
    const int i = b.m_iInstanceId;
    const int helvetica = pdffiles::NewA4Document(b);
    const int times = b.m_pDPLAddStandardFont(i, 9);
    b.m_pDPLCompressFonts(i, 1);
    const int serif = b.m_pDPLAddTrueTypeFont(i, Wide("DejaVu Serif [bold]").c_str(), 1);

    b.m_pDPLSelectFont(i, helvetica);
    b.m_pDPLSetTextSize(i, 14);
    b.m_pDPLSetTextColor(i, 0, 0, 0.5);
    b.m_pDPLDrawText(i, 40, 800, Wide("Beleg f\xFCr Anna").c_str());
    b.m_pDPLSelectFont(i, times);
    b.m_pDPLSetTextUnderline(i, 1);
    b.m_pDPLDrawText(i, 40, 780, Wide("Unterstrichen").c_str());
    b.m_pDPLSetTextUnderline(i, 0);
    b.m_pDPLSelectFont(i, serif);
    b.m_pDPLDrawText(i, 40, 760, Wide("Eingebettet").c_str());

    b.m_pDPLSetLineColor(i, 1, 0, 0);
    b.m_pDPLSetLineWidth(i, 1.5);
    b.m_pDPLDrawLine(i, 40, 740, 400, 740);
    b.m_pDPLDrawBox(i, 40, 730, 100, 50, 0);
    b.m_pDPLSetFillColor(i, 0, 0.5, 0);
    b.m_pDPLDrawBox(i, 160, 730, 100, 50, 1); // green, 160..260 x 680..730
    b.m_pDPLDrawRoundedBox(i, 280, 730, 100, 50, 5.0, 0);

    const int jpegId = b.m_pDPLAddImageFromFile(i, Wide(jpeg.c_str()).c_str(), 0);
    const int pngId = b.m_pDPLAddImageFromFile(i, Wide(png.c_str()).c_str(), 0);
    b.m_pDPLSelectImage(i, jpegId);
    b.m_pDPLDrawImage(i, 40, 660, 96, 64);
    b.m_pDPLSelectImage(i, pngId);
    b.m_pDPLDrawImage(i, 160, 660, 96, 64);
    b.m_pDPLSetFillColor(i, 0, 0, 0);
    b.m_pDPLDrawQRCode(i, 280, 660, 80, Wide("https://example.org/beleg").c_str(), 3, 0);
    b.m_pDPLAddLinkToWeb(i, 40, 660, 96, 64, Wide("https://example.org/").c_str(), 0);

    b.m_pDPLNewPage(i);
    b.m_pDPLSelectFont(i, helvetica);
    b.m_pDPLDrawText(i, 40, 800, Wide("Seite zwei").c_str());
    b.m_pDPLNewPage(i);
    b.m_pDPLSetPageSize(i, Wide("A4 Landscape").c_str());
    b.m_pDPLDrawText(i, 40, 550, Wide("Seite drei").c_str());

    // Links may go to any page once all exist.
    b.m_pDPLSelectPage(i, 1);
    const double width = b.m_pDPLGetTextWidth(i, Wide("Beleg f\xFCr Anna").c_str());
    b.m_pDPLAddLinkToPage(i, 40, 800, width, -b.m_pDPLGetTextHeight(i), 3, b.m_pDPLPageHeight(i) - 1, 0);

    const int chapter = b.m_pDPLNewOutline(i, 0, Wide("Kapitel 1").c_str(), 1, 841);
    b.m_pDPLNewOutline(i, chapter, Wide("Abschnitt f\xFCr 1.1").c_str(), 2, 841);
    b.m_pDPLNewOutline(i, chapter, Wide("Abschnitt 1.2").c_str(), 2, 400);
    b.m_pDPLNewOutline(i, 0, Wide("Kapitel 2").c_str(), 3, 594);

    const int saved = jpegId > 0 && pngId > 0 ? b.m_pDPLSaveToFile(i, Wide(path.c_str()).c_str()) : 0;
    b.m_pDPLRemoveDocument(i, b.m_pDPLSelectedDocument(i));
    return saved;
}

} // namespace enginetest

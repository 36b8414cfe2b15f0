// PDF files the tests and benchmarks make for themselves: one written by hand
// with pages of given media boxes and nothing on them, and one written through
// the PDF engine with A4 pages drawn by the caller.
#pragma once

#include "print/QuickPdfBinding.h"

#include "foundation/TextHelpers.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pdffiles {

// A PDF of the given objects, numbered from 1 in their order (the first the
// catalog), with its cross-reference table.
inline bool WritePdfObjects(const std::string& path, const std::vector<std::string>& objects)
{
    std::ostringstream out;
    std::vector<size_t> offsets;
    out << "%PDF-1.4\n";
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(static_cast<size_t>(out.tellp()));
        out << i + 1 << " 0 obj " << objects[i] << " endobj\n";
    }
    const size_t xref = static_cast<size_t>(out.tellp());
    out << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        out << line;
    }
    out << "trailer << /Size " << offsets.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    std::ofstream file(path, std::ios::binary);
    file << out.str();
    return static_cast<bool>(file);
}

// Pages with the given media boxes ("0 0 595 842"); none gives a file of no pages.
inline bool WritePdfWithBoxes(const std::string& path, const std::vector<std::string>& boxes)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (size_t k = 0; k < boxes.size(); ++k)
        kids += " " + std::to_string(3 + k) + " 0 R";
    objects.push_back("<< /Type /Pages /Count " + std::to_string(boxes.size()) + " /Kids [" + kids + " ] >>");
    for (const std::string& box : boxes)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] >>");
    return WritePdfObjects(path, objects);
}

inline CStringW Wide(const std::string& s) { return AnsiToWide(CString(s.c_str())); }

// What goes on page (from 1) of an engine document, in points from the lower
// left corner, Helvetica selected as the given font.
using DrawPdfPage = std::function<void(CQuickPdfBinding& b, int instance, int helvetica, int page)>;

// A new engine document of one A4 page, in points from the lower left corner;
// the id of Helvetica added to it.
inline int NewA4Document(CQuickPdfBinding& b)
{
    const int i = b.m_iInstanceId;
    b.m_pDPLNewDocument(i);
    b.m_pDPLSetPageSize(i, Wide("A4").c_str());
    b.m_pDPLSetMeasurementUnits(i, 0);
    b.m_pDPLSetOrigin(i, 0);
    return b.m_pDPLAddStandardFont(i, 4);
}

// A4 pages through the PDF engine; false without an engine or when the file was
// not saved. The document is removed from the engine afterwards.
inline bool WriteA4Pdf(const std::string& path, int pages, const DrawPdfPage& draw)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    if (!b.IsUsable())
        return false;
    const int i = b.m_iInstanceId;
    const int helvetica = NewA4Document(b);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            b.m_pDPLNewPage(i);
        draw(b, i, helvetica, page);
    }
    const int saved = b.m_pDPLSaveToFile(i, Wide(path).c_str());
    b.m_pDPLRemoveDocument(i, b.m_pDPLSelectedDocument(i));
    return saved != 0;
}

} // namespace pdffiles

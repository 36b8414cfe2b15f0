// An existing PDF file opened for reading: page sizes and rendering through
// Qt PDF, the outline through qpdf, flattened in reading order.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QFile;
class QImage;
class QPdfDocument;

namespace PdfEngine {

struct LoadedOutline {
    std::u16string title;
    int page = 0; // 1-based, 0 when the entry points nowhere
};

class LoadedPdf {
public:
    ~LoadedPdf();

    // Null when the file is missing, not a PDF or locked with another password.
    static std::shared_ptr<LoadedPdf> Open(const std::string& nativePath, const std::u16string& password);

    int PageCount() const;
    // 0 and 0 for a page that does not exist.
    void PageSize(int index, double& width, double& height) const;
    // The page (0-based) at a resolution on white; false for a bad page or size.
    bool Render(int index, double dpi, QImage& out) const;
    // Read from the file on first use, by a walk of its own that a hostile
    // outline (a loop, a chain deeper than any reader shows) cannot run away
    // with: at most kMaxOutlineDepth levels and kMaxOutlines entries.
    const std::vector<LoadedOutline>& Outlines();

    static constexpr int kMaxOutlineDepth = 64;
    static constexpr int kMaxOutlines = 10000;

private:
    LoadedPdf() = default;
    void ReadOutlines();

    std::string m_path;     // native, as opened
    std::string m_password; // UTF-8
    std::unique_ptr<QFile> m_file; // read by the document for as long as it lives
    std::unique_ptr<QPdfDocument> m_doc;
    std::vector<LoadedOutline> m_outlines;
    bool m_outlinesRead = false;
};

// Opens a file for reading by its native name, byte for byte: a name that is not
// UTF-8 cannot pass through a QString.
bool OpenNativeFile(QFile& file, const std::string& nativePath);

// Pixel size of a page of the given point size at a resolution; false when it
// is empty or too large to allocate sensibly.
bool PixelSize(double widthPt, double heightPt, double dpi, int& w, int& h);

} // namespace PdfEngine

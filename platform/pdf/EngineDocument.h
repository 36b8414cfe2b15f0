// The PDF engine's in-memory documents: a document is a list of pages, each a
// list of recorded drawing operations, so pages can be drawn on in any order and
// links added to any page afterwards. Saving and rendering replay the operations.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

class QImage;

namespace PdfEngine {

class LoadedPdf;

// A cairo font face with the name it was registered under.
struct Font {
    std::string family;
    bool bold = false;
    bool italic = false;
    cairo_font_face_t* face = nullptr;

    Font(std::string family, bool bold, bool italic);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
};

// Decoded pixels, opaque (alpha already laid over white), plus the original
// bytes of a JPEG file so the PDF keeps them as they are. Never changed once
// loaded: documents share one image.
struct Image {
    cairo_surface_t* surface = nullptr;
    std::string jpegData;
    int width = 0;
    int height = 0;

    ~Image();
};

struct Color {
    double r = 0, g = 0, b = 0;
};

enum class OpKind { Line, Box, RoundedBox, Text, Image, FillRects, Link };

// One recorded operation in points, origin bottom left of its page.
struct Op {
    OpKind kind = OpKind::Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // Line: end points; others: the rectangle's corners (y1 < y2)
    double radius = 0;
    int options = 0;                        // Box: 0 outline, 1 fill, 2 both
    Color stroke, fill;
    double lineWidth = 1;
    std::string text;                       // UTF-8; Link: the uri when linkPage is 0
    std::shared_ptr<Font> font;
    double fontSize = 10;
    bool underline = false;
    std::shared_ptr<Image> image;
    std::vector<double> rects;              // FillRects: x, y, w, h quadruples
    int linkPage = 0;                       // Link: target page (1-based), 0 for a web link
    double linkPosition = 0;
};

struct Page {
    double width = 595;
    double height = 842;
    // Content that comes from a loaded file (pages of a loaded or merged document).
    std::shared_ptr<LoadedPdf> source;
    int sourcePage = -1; // 0-based
    std::vector<Op> ops;
};

struct Outline {
    int id = 0;
    int parent = 0;
    std::string title; // UTF-8
    int page = 0;      // 1-based
    double position = 0;
};

struct Document {
    std::vector<Page> pages;
    int selectedPage = 1;
    std::vector<Outline> outlines;
    int nextOutlineId = 1;
    // A loaded file whose outline is read when first asked for.
    std::shared_ptr<LoadedPdf> outlineSource;

    // Graphics state of the next operations.
    Color textColor, lineColor, fillColor;
    double lineWidth = 1;
    double textSize = 12;
    bool underline = false;
    int units = 0;  // 0 points, 1 mm, 2 1/20 mm, 3 inches
    int origin = 0; // 0 bottom left, 1 top left
    double defaultWidth = 595;
    double defaultHeight = 842;

    std::vector<std::shared_ptr<Font>> fonts; // font id = index + 1
    int selectedFont = 0;
    std::vector<std::shared_ptr<Image>> images; // image id = index + 1
    int selectedImage = 0;

    Page* SelectedPage();
};

// Draws a page's recorded operations but its links (and its loaded content
// first) on a cairo context whose user space is the page in points, origin top
// left. sourceDpi: resolution at which loaded content is rasterised.
void ReplayPage(cairo_t* cr, const Page& page, double sourceDpi);

// Writes the document through cairo's PDF surface to a temporary file next to
// the target, syncs it and renames it over the target; a device (/dev/full) is
// written in place. False, with errno telling why, leaves the target as it was
// and no temporary file.
bool SavePdf(const Document& doc, const std::string& nativePath);

// The page rendered at a resolution (white background).
bool RenderPageImage(const Page& page, double dpi, QImage& out);

// Width and ascent of a text in a font at a size, in points.
double TextWidth(const Font& font, double size, const std::string& utf8);
double TextAscent(const Font& font, double size);

} // namespace PdfEngine

/*
 * Turns the engine's Document, a list of pages each with an optional page from a loaded file plus
 * drawing ops, into pixels and PDF through cairo. ReplayPage is the shared drawing path: it paints
 * the loaded page as an image, then each op, turning the ops' bottom-up y coordinates into cairo's
 * top-down ones through the page height. SavePdf streams cairo's PDF output through OutputFile
 * into a ".part" file, adds links after each page's drawing and the outline after all pages, then
 * syncs the file and renames it over the target (a character device is written in place).
 * RenderPageImage paints one page at a given dpi, and uses the loaded file's own rendering when
 * nothing was drawn on the page. Text is measured with the same font options used for drawing, so
 * measured widths match the painted text.
 */
#include "EngineDocument.h"

#include "LoadedPdf.h"

#include <QImage>

#include <cairo-pdf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace PdfEngine {

namespace {

// Linear metrics: widths measured here must match what the page shows at any scale.
cairo_font_options_t* FontOptions()
{
    // Created once and never destroyed; measuring and painting both use it.
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        return o;
    }();
    return options;
}

// The identity device matrix gives metrics in user-space points, independent of any device scale.
cairo_scaled_font_t* CreateScaledFont(const Font& font, double size)
{
    cairo_matrix_t fm, ctm;
    cairo_matrix_init_scale(&fm, size, size);
    cairo_matrix_init_identity(&ctm);
    return cairo_scaled_font_create(font.face, &fm, &ctm, FontOptions());
}

// Numbers in cairo's attribute strings: cairo reads them with the C locale's
// decimal point, so they go as whole points, which links and targets need at most.
void AppendNumber(std::string& s, double v)
{
    // A non-finite value becomes 0; others are clamped and rounded, so 12.6 gives "13" and -3e7
    // gives "-1000000".
    if (!std::isfinite(v))
        v = 0;
    s += std::to_string(std::lround(std::clamp(v, -1e6, 1e6)));
}

// Backslash-escapes quotes and backslashes inside single quotes: O'Neil becomes 'O\'Neil'.
void AppendQuoted(std::string& s, const std::string& value)
{
    s += '\'';
    for (char c : value) {
        if (c == '\'' || c == '\\')
            s += '\\';
        s += c;
    }
    s += '\'';
}

// A page number out of range falls back to page 1. The position counts up from the bottom, while
// cairo's pos counts down from the top: on a page of height 842, position 800 gives "page=2 pos=[0
// 42]". The result is clamped to the range 0..height.
std::string PageDestination(const std::vector<Page>& pages, int page, double position)
{
    if (page < 1 || page > static_cast<int>(pages.size()))
        page = 1;
    double h = pages.empty() ? 0 : pages[static_cast<size_t>(page - 1)].height;
    double y = std::clamp(h - position, 0.0, h);
    std::string s = "page=" + std::to_string(page) + " pos=[0 ";
    AppendNumber(s, y);
    s += "]";
    return s;
}

// Components are clamped to 0..1.
void SetColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgb(cr, std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0));
}

void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The radius is limited to half the shorter side; a radius of zero or less draws a plain
    // rectangle. The four arcs run clockwise in cairo's y-down space, starting at the top right.
    r = std::clamp(r, 0.0, std::min(w, h) / 2);
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    const double pi = 3.14159265358979323846;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// options 1 fills only, 2 fills and strokes, and any other value strokes only. The preserving
// calls keep the path alive for the stroke; the final new_path clears it for the next op.
void PaintBox(cairo_t* cr, const Op& op)
{
    if (op.options == 1 || op.options == 2) {
        SetColor(cr, op.fill);
        cairo_fill_preserve(cr);
    }
    if (op.options != 1) {
        SetColor(cr, op.stroke);
        cairo_set_line_width(cr, op.lineWidth);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// A cairo-owned copy, so cairo may keep it as long as it likes.
cairo_surface_t* SurfaceFromImage(const QImage& image)
{
    // Premultiplied ARGB32 has the same native-endian 32-bit layout as cairo's ARGB32. Rows are
    // copied one by one because the two strides may differ. Returns null when cairo cannot create
    // the surface.
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src.width(), src.height());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // flush before touching cairo's pixels, and mark_dirty after writing them, as cairo requires
    // for direct access.
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(stride), src.constScanLine(y),
                    static_cast<size_t>(src.width()) * 4);
    cairo_surface_mark_dirty(s);
    return s;
}

void PaintSurface(cairo_t* cr, cairo_surface_t* s, double x, double y, double w, double h)
{
    int iw = cairo_image_surface_get_width(s);
    int ih = cairo_image_surface_get_height(s);
    // !(w > 0) also rejects NaN. The scale maps the image's pixels onto the w by h box.
    if (iw <= 0 || ih <= 0 || !(w > 0) || !(h > 0))
        return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / iw, h / ih);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The baseline sits at y1, measured from the bottom. The underline is a filled bar as long as the
// text's advance: at 12 pt it is 0.876 thick, centred 1.272 below the baseline.
void PaintText(cairo_t* cr, const Op& op, double pageHeight)
{
    if (!op.font || !op.font->face || op.text.empty() || !(op.fontSize > 0))
        return;
    cairo_set_font_face(cr, op.font->face);
    cairo_set_font_size(cr, op.fontSize);
    cairo_set_font_options(cr, FontOptions());
    SetColor(cr, op.fill);
    double y = pageHeight - op.y1;
    cairo_move_to(cr, op.x1, y);
    cairo_show_text(cr, op.text.c_str());
    cairo_new_path(cr);
    if (op.underline) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, op.text.c_str(), &ext);
        double thickness = op.fontSize * 0.073;
        cairo_rectangle(cr, op.x1, y + op.fontSize * 0.106 - thickness / 2, ext.x_advance, thickness);
        cairo_fill(cr);
    }
}

// The rect is x, top edge (pageHeight - y2), width, height. A linkPage beyond the page count drops
// the link; a positive one jumps inside the document; zero or less uses op.text as the URI.
void EmitLink(cairo_t* cr, const Op& op, double pageHeight, const std::vector<Page>& allPages)
{
    std::string attrs = "rect=[";
    AppendNumber(attrs, op.x1);
    attrs += ' ';
    AppendNumber(attrs, pageHeight - op.y2);
    attrs += ' ';
    AppendNumber(attrs, op.x2 - op.x1);
    attrs += ' ';
    AppendNumber(attrs, op.y2 - op.y1);
    attrs += "] ";
    if (op.linkPage > static_cast<int>(allPages.size()))
        return;
    if (op.linkPage > 0) {
        attrs += PageDestination(allPages, op.linkPage, op.linkPosition);
    } else {
        attrs += "uri=";
        AppendQuoted(attrs, op.text);
    }
    cairo_tag_begin(cr, CAIRO_TAG_LINK, attrs.c_str());
    cairo_tag_end(cr, CAIRO_TAG_LINK);
}

// cairo 1.16 writes a broken structure tree for link annotations outside any
// structure element, and it drops the tags recorded before a drawing that
// covers the whole page. So the links come last, inside one element.
void EmitLinks(cairo_t* cr, const Page& page, const std::vector<Page>& allPages)
{
    // Checked first so that a page without links gets no structure element.
    bool any = false;
    for (const Op& op : page.ops)
        any = any || op.kind == OpKind::Link;
    if (!any)
        return;
    cairo_tag_begin(cr, "Document", "");
    for (const Op& op : page.ops)
        if (op.kind == OpKind::Link)
            EmitLink(cr, op, page.height, allPages);
    cairo_tag_end(cr, "Document");
}

} // namespace

// The toy face is looked up by family name; the Font owns the reference and releases it in its
// destructor.
Font::Font(std::string fam, bool b, bool i) : family(std::move(fam)), bold(b), italic(i)
{
    face = cairo_toy_font_face_create(family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                      bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

Font::~Font()
{
    if (face)
        cairo_font_face_destroy(face);
}

Image::~Image()
{
    if (surface)
        cairo_surface_destroy(surface);
}

// selectedPage is 1-based; any number out of range gives null.
Page* Document::SelectedPage()
{
    if (selectedPage < 1 || selectedPage > static_cast<int>(pages.size()))
        return nullptr;
    return &pages[static_cast<size_t>(selectedPage - 1)];
}

// Returns 0 for a missing face, a size that is not positive (or is NaN), empty text, or a scaled
// font that failed. The width is the pen advance, not the ink extents. Each call creates and frees
// its own scaled font.
double TextWidth(const Font& font, double size, const std::string& utf8)
{
    if (!font.face || !(size > 0) || utf8.empty())
        return 0;
    cairo_scaled_font_t* sf = CreateScaledFont(font, size);
    double w = 0;
    if (cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS) {
        cairo_text_extents_t ext;
        cairo_scaled_font_text_extents(sf, utf8.c_str(), &ext);
        w = ext.x_advance;
    }
    cairo_scaled_font_destroy(sf);
    return w;
}

// The same guards and per-call scaled font as TextWidth; the ascent comes from the font, not from
// any particular text.
double TextAscent(const Font& font, double size)
{
    if (!font.face || !(size > 0))
        return 0;
    cairo_scaled_font_t* sf = CreateScaledFont(font, size);
    double a = 0;
    if (cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS) {
        cairo_font_extents_t ext;
        cairo_scaled_font_extents(sf, &ext);
        a = ext.ascent;
    }
    cairo_scaled_font_destroy(sf);
    return a;
}

// The loaded page is rendered at sourceDpi and stretched over the whole page in points; the ops
// are painted over it in list order. Link ops draw nothing here, since EmitLinks writes them after
// the drawing.
void ReplayPage(cairo_t* cr, const Page& page, double sourceDpi)
{
    const double h = page.height;
    if (page.source) {
        QImage content;
        if (page.source->Render(page.sourcePage, sourceDpi, content)) {
            if (cairo_surface_t* s = SurfaceFromImage(content)) {
                PaintSurface(cr, s, 0, 0, page.width, page.height);
                cairo_surface_destroy(s);
            }
        }
    }
    for (const Op& op : page.ops) {
        switch (op.kind) {
        case OpKind::Line:
            SetColor(cr, op.stroke);
            cairo_set_line_width(cr, op.lineWidth);
            cairo_move_to(cr, op.x1, h - op.y1);
            cairo_line_to(cr, op.x2, h - op.y2);
            cairo_stroke(cr);
            break;
        case OpKind::Box:
            // y2 is the top edge, so the cairo rectangle starts at h - y2.
            cairo_rectangle(cr, op.x1, h - op.y2, op.x2 - op.x1, op.y2 - op.y1);
            PaintBox(cr, op);
            break;
        case OpKind::RoundedBox:
            RoundedRectangle(cr, op.x1, h - op.y2, op.x2 - op.x1, op.y2 - op.y1, op.radius);
            PaintBox(cr, op);
            break;
        case OpKind::Text:
            PaintText(cr, op, h);
            break;
        case OpKind::Image:
            if (op.image && op.image->surface)
                PaintSurface(cr, op.image->surface, op.x1, h - op.y2, op.x2 - op.x1, op.y2 - op.y1);
            break;
        case OpKind::FillRects:
            SetColor(cr, op.fill);
            // rects holds flat groups of x, y, w, h, bottom-up, and an incomplete trailing group
            // is ignored. For example, on h = 800 a group 10, 20, 30, 40 fills from y 740 to 780.
            // All rects are filled at once in one colour.
            for (size_t i = 0; i + 3 < op.rects.size(); i += 4)
                cairo_rectangle(cr, op.rects[i], h - op.rects[i + 1] - op.rects[i + 3], op.rects[i + 2],
                                op.rects[i + 3]);
            cairo_fill(cr);
            break;
        case OpKind::Link:
            break;
        }
    }
}

namespace {

// Where cairo's PDF output goes: a file of ours, so every write, the sync and the
// close are checked (cairo's own file output writes its last bytes when the
// surface is finished and does not tell when that fails). cairo hands over many
// small pieces; they are collected and written in large ones.
struct OutputFile {
    // cairo's small pieces are collected until 64 KiB before being written.
    static constexpr size_t kPiece = 64 * 1024;
    int fd = -1;
    // Only the first failure is kept, so a later EIO cannot hide the real cause.
    int error = 0; // the first failure's errno
    std::string pending;

    void Fail(int code)
    {
        if (error == 0)
            error = code != 0 ? code : EIO;
    }
    // Retries on EINTR and continues after short writes. A write that returns 0 counts as ENOSPC.
    // Once an error is recorded, nothing more is written.
    bool WriteOut(const char* data, size_t n)
    {
        while (n > 0 && error == 0) {
            const ssize_t w = ::write(fd, data, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                Fail(w < 0 ? errno : ENOSPC);
                break;
            }
            data += w;
            n -= static_cast<size_t>(w);
        }
        return error == 0;
    }
    // Returns false after any failure, which makes cairo see a write error.
    bool Write(const unsigned char* data, size_t n)
    {
        pending.append(reinterpret_cast<const char*>(data), n);
        if (pending.size() >= kPiece)
            Flush();
        return error == 0;
    }
    // pending is cleared even when writing fails.
    bool Flush()
    {
        WriteOut(pending.data(), pending.size());
        pending.clear();
        return error == 0;
    }
    // An error from close is recorded as well. fd is reset so that a second Close does nothing.
    void Close()
    {
        if (fd >= 0 && ::close(fd) != 0)
            Fail(errno);
        fd = -1;
    }
};

cairo_status_t WriteToOutput(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<OutputFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Writes the document's pages and outline; false when cairo failed on the way.
bool WriteDocument(const Document& doc, OutputFile& out)
{
    // The caller makes sure there is at least one page. The surface starts at the first page's
    // size, and set_size resizes it before each page is drawn.
    const Page& first = doc.pages.front();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToOutput, &out, first.width, first.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "quickpdf");
    cairo_t* cr = cairo_create(surface);
    // Loaded pages become images at this resolution.
    constexpr double kSourceDpi = 150;
    for (const Page& page : doc.pages) {
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        ReplayPage(cr, page, kSourceDpi);
        EmitLinks(cr, page, doc.pages);
        cairo_show_page(cr);
    }
    // Parents must come before their children in doc.outlines; an entry whose parent is not yet
    // known goes under the root.
    std::map<int, int> outlineIds; // ours -> cairo's
    for (const Outline& o : doc.outlines) {
        auto parent = outlineIds.find(o.parent);
        int cairoParent = parent == outlineIds.end() ? CAIRO_PDF_OUTLINE_ROOT : parent->second;
        std::string dest = PageDestination(doc.pages, o.page, o.position);
        outlineIds[o.id] = cairo_pdf_surface_add_outline(surface, cairoParent, o.title.c_str(), dest.c_str(),
                                                         static_cast<cairo_pdf_outline_flags_t>(0));
    }
    // cairo_surface_finish writes the rest of the output through WriteToOutput, so the surface's
    // status after finishing also reports those writes.
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace

bool SavePdf(const Document& doc, const std::string& nativePath)
{
    // errno is set so that callers can read a reason, as they can for the system failures below.
    if (nativePath.empty() || doc.pages.empty()) {
        errno = EINVAL;
        return false;
    }
    // A device is written in place: a rename would replace the node itself.
    struct stat st {};
    // A character device, such as a terminal or a pipe node under /dev, gets no temporary file,
    // sync, rename or unlink.
    const bool inPlace = ::stat(nativePath.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
    const std::string temp = inPlace ? nativePath : nativePath + ".part";
    OutputFile out;
    // A new file gets mode 0666 less the umask. A device is opened without creating or truncating
    // it.
    out.fd = inPlace ? ::open(temp.c_str(), O_WRONLY | O_CLOEXEC)
                     : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out.fd < 0)
        return false;
    // Fail keeps an earlier write errno, so EIO shows only when cairo failed for another reason.
    if (!WriteDocument(doc, out))
        out.Fail(EIO);
    // Writes the last collected bytes. WriteOut does nothing if an error is already recorded.
    out.Flush();
    // On the disk before it takes the old file's place.
    if (!inPlace && out.error == 0 && ::fsync(out.fd) != 0)
        out.Fail(errno);
    out.Close();
    if (!inPlace && out.error == 0 && ::rename(temp.c_str(), nativePath.c_str()) != 0)
        out.Fail(errno);
    // Only the ".part" file is removed; the target keeps its old contents.
    if (out.error != 0) {
        if (!inPlace)
            ::unlink(temp.c_str());
        // The caller asks the system's error code why.
        errno = out.error;
        return false;
    }
    return true;
}

// out is left unchanged on failure.
bool RenderPageImage(const Page& page, double dpi, QImage& out)
{
    int pw = 0, ph = 0;
    if (!PixelSize(page.width, page.height, dpi, pw, ph))
        return false;
    // A page of a loaded file that nothing was drawn on is its file's page as
    // Qt PDF renders it; no second picture of it is needed.
    if (page.source && page.ops.empty()) {
        QImage content;
        // The shortcut is taken only when the loaded file's rendering has exactly the expected
        // pixel size; otherwise the page goes through cairo.
        if (page.source->Render(page.sourcePage, dpi, content) && content.width() == pw && content.height() == ph) {
            out = std::move(content);
            return true;
        }
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_t* cr = cairo_create(s);
    // The page is painted white first, then scaled from points to pixels: at 144 dpi one point is
    // two pixels.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, dpi / 72.0, dpi / 72.0);
    ReplayPage(cr, page, dpi);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // cairo's ARGB32 rows are copied straight into the premultiplied QImage, whose layout is the
    // same.
    QImage img(pw, ph, QImage::Format_ARGB32_Premultiplied);
    const unsigned char* src = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    bool ok = !img.isNull() && src;
    for (int y = 0; ok && y < ph; ++y)
        std::memcpy(img.scanLine(y), src + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    static_cast<size_t>(pw) * 4);
    cairo_surface_destroy(s);
    if (ok)
        out = std::move(img);
    return ok;
}

} // namespace PdfEngine

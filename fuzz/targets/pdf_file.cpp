// PDF files given to the engine, as the manual viewer, the PDF page element and
// printing open them: whatever the bytes, loading and direct access agree on the
// page count, every page renders (at a small resolution) into a picture
// of the size its page asks for or refuses, and the outline lists titles with
// pages of the file or none.
#include "FuzzSupport.h"

#include "platform/gui/kernel/QtBridge_p.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" {
using PaintCallback = int (*)(void* dc, const void* pixels, int width, int height);
int DPLCreateLibrary();
int DPLSetRenderCallback(int instance, PaintCallback paint);
int DPLLoadFromFile(int instance, const char16_t* path, const char16_t* password);
int DPLSelectedDocument(int instance);
int DPLRemoveDocument(int instance, int documentId);
int DPLPageCount(int instance);
int DPLSelectPage(int instance, int page);
double DPLPageWidth(int instance);
double DPLPageHeight(int instance);
int DPLRenderPageToDC(int instance, double dpi, int page, void* dc);
int DPLOutlineCount(int instance);
int DPLGetOutlineID(int instance, int index);
const char16_t* DPLOutlineTitle(int instance, int outlineId);
int DPLStringResultLength(int instance);
int DPLGetOutlinePage(int instance, int outlineId);
int DPLDAOpenFile(int instance, const char16_t* path, const char16_t* password);
int DPLDACloseFile(int instance, int fileHandle);
int DPLDAGetPageCount(int instance, int fileHandle);
int DPLDAFindPage(int instance, int fileHandle, int page);
double DPLDAGetPageWidth(int instance, int fileHandle, int pageRef);
double DPLDAGetPageHeight(int instance, int fileHandle, int pageRef);
int DPLDARenderPageToDC(int instance, int fileHandle, int pageRef, double dpi, void* dc);
}

namespace {

// What a render handed to the device context.
struct Painted {
    int width = 0;
    int height = 0;
    unsigned sum = 0;
};

int Paint(void* dc, const void* pixels, int width, int height)
{
    auto* painted = static_cast<Painted*>(dc);
    FUZZ_CHECK(pixels != nullptr && width > 0 && height > 0, "painted %d x %d", width, height);
    // Every pixel is read: a short buffer shows up here.
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height) * 4; ++i)
        painted->sum += bytes[i];
    painted->width = width;
    painted->height = height;
    return 1;
}

// A resolution that keeps the picture of a page at most about 64 pixels wide or high.
double SmallDpi(double width, double height)
{
    const double side = std::max(width, height);
    return side > 0 ? std::min(72.0, 64.0 * 72.0 / side) : 72.0;
}

int Engine()
{
    static const int instance = [] {
        int id = DPLCreateLibrary();
        DPLSetRenderCallback(id, &Paint);
        return id;
    }();
    return instance;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A page's picture is as large as its size at the resolution, rounded up.
void CheckPicture(const Painted& p, double width, double height, double dpi)
{
    const int w = static_cast<int>(std::ceil(width * dpi / 72.0));
    const int h = static_cast<int>(std::ceil(height * dpi / 72.0));
    FUZZ_CHECK(p.width == w && p.height == h, "picture %d x %d for %g x %g at %g dpi", p.width, p.height, width,
               height, dpi);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Platform::EnsureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    Fuzz::Scratch().Clear();
    const std::u16string path = Wide(Fuzz::WriteFile("file.pdf", data, size));
    const int engine = Engine();
    FUZZ_CHECK(engine > 0, "no engine instance");

    const int file = DPLDAOpenFile(engine, path.c_str(), u"");
    const int loaded = DPLLoadFromFile(engine, path.c_str(), u"");
    FUZZ_CHECK((file > 0) == (loaded != 0), "direct access %d, loading %d", file, loaded);
    if (!loaded)
        return 0;
    const int pages = DPLPageCount(engine);
    FUZZ_CHECK(pages >= 1 && pages == DPLDAGetPageCount(engine, file), "pages %d, direct %d", pages,
               DPLDAGetPageCount(engine, file));
    // A few pages are enough: the rest take the same paths.
    for (int n = 1; n <= std::min(pages, 3); ++n) {
        FUZZ_CHECK(DPLSelectPage(engine, n) == 1, "page %d not selectable", n);
        const double w = DPLPageWidth(engine), h = DPLPageHeight(engine);
        const int ref = DPLDAFindPage(engine, file, n);
        FUZZ_CHECK(ref == n, "page %d found as %d", n, ref);
        // No equality of the two: Qt PDF may answer a damaged page's size differently
        // at load time and later (finding-page-size-differs-between-calls).
        const double dw = DPLDAGetPageWidth(engine, file, ref), dh = DPLDAGetPageHeight(engine, file, ref);
        FUZZ_CHECK(dw >= 0 && dh >= 0 && std::isfinite(dw) && std::isfinite(dh), "direct page %d of %g x %g", n, dw, dh);
        FUZZ_CHECK(w >= 0 && h >= 0 && std::isfinite(w) && std::isfinite(h), "page %d of %g x %g", n, w, h);
        const double dpi = SmallDpi(w, h);
        Painted loadedPicture, directPicture;
        if (DPLRenderPageToDC(engine, dpi, n, &loadedPicture) == 1)
            CheckPicture(loadedPicture, w, h, dpi);
        if (DPLDARenderPageToDC(engine, file, ref, dpi, &directPicture) == 1)
            CheckPicture(directPicture, dw, dh, dpi);
    }
    FUZZ_CHECK(DPLSelectPage(engine, pages + 1) == 0 && DPLDAFindPage(engine, file, pages + 1) == 0,
               "page behind the last one accepted");

    const int outlines = DPLOutlineCount(engine);
    for (int i = 1; i <= outlines; ++i) {
        const int id = DPLGetOutlineID(engine, i);
        FUZZ_CHECK(id > 0, "outline %d without id", i);
        const char16_t* title = DPLOutlineTitle(engine, id);
        const int length = DPLStringResultLength(engine);
        FUZZ_CHECK(title != nullptr && std::u16string(title).size() <= static_cast<size_t>(length),
                   "outline %d title longer than its length %d", i, length);
        const int page = DPLGetOutlinePage(engine, id);
        FUZZ_CHECK(page >= 0 && page <= pages, "outline %d points at page %d of %d", i, page, pages);
    }
    FUZZ_CHECK(DPLGetOutlineID(engine, outlines + 1) == 0, "outline behind the last one");

    DPLDACloseFile(engine, file);
    DPLRemoveDocument(engine, DPLSelectedDocument(engine));
    return 0;
}

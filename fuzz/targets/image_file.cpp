// Image files given to the PDF writers: whatever the bytes, the JPEG frame-header
// reader gives the same answer from memory and from the file, a loaded image is
// consistent in size, depth and pixels, the own writer's file holds the image
// exactly when the image can be read (every cross-reference entry and the image
// stream's length right), and the engine takes or refuses the file without harm.
#include "FuzzSupport.h"

#include "platform/gui/painting/CImage.h"
#include "platform/gui/painting/JpegInfo.h"
#include "print/PdfWriter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
int DPLCreateLibrary();
int DPLNewDocument(int instance);
int DPLAddImageFromFile(int instance, const char16_t* path, int options);
int DPLDrawImage(int instance, double left, double top, double width, double height);
int DPLRemoveDocument(int instance, int documentId);
int DPLSelectedDocument(int instance);
}

namespace {

bool SameJpegInfo(const Platform::JpegInfo& a, const Platform::JpegInfo& b)
{
    return a.width == b.width && a.height == b.height && a.components == b.components &&
           a.bitsPerComponent == b.bitsPerComponent && a.progressive == b.progressive && a.adobe == b.adobe;
}

void CheckImage(const CImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight(), bpp = image.GetBPP();
    FUZZ_CHECK(w > 0 && h > 0, "loaded image of %d x %d", w, h);
    FUZZ_CHECK(bpp == 1 || bpp == 8 || bpp == 24 || bpp == 32, "loaded image of %d bits", bpp);
    FUZZ_CHECK(image.GetPitch() >= (static_cast<long long>(w) * bpp + 7) / 8, "pitch %d for %d x %d bits",
               image.GetPitch(), w, bpp);
    FUZZ_CHECK(image.GetPixel(0, 0) != CLR_INVALID && image.GetPixel(w - 1, h - 1) != CLR_INVALID,
               "corner pixels unreadable");
    if (image.IsIndexed()) {
        const int entries = image.GetMaxColorTableEntries();
        FUZZ_CHECK(entries >= 1 && entries <= (1 << bpp), "%d colour table entries at %d bits", entries, bpp);
        // Small images only: the whole picture is read by the writer anyway.
        if (static_cast<long long>(w) * h <= 64 * 64)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int index = image.GetPixelIndex(x, y);
                    FUZZ_CHECK(index >= 0 && index < entries, "pixel %d,%d has index %d of %d", x, y, index, entries);
                }
    }
}

size_t ParseNumber(const std::string& s, size_t at)
{
    return static_cast<size_t>(std::strtoull(s.c_str() + at, nullptr, 10));
}

// The cross-reference entries point at their objects, and the image stream is as long as it says.
void CheckOwnFile(const std::string& pdf)
{
    const size_t startxref = pdf.rfind("startxref\r\n");
    FUZZ_CHECK(startxref != std::string::npos, "no startxref");
    const size_t xref = ParseNumber(pdf, startxref + 11);
    FUZZ_CHECK(pdf.compare(xref, 6, "xref\r\n") == 0, "startxref %zu does not point at xref", xref);
    const size_t count = ParseNumber(pdf, pdf.find(' ', xref) + 1);
    size_t entry = pdf.find("\r\n", xref + 6) + 2 + 20;
    for (size_t object = 1; object < count; ++object, entry += 20) {
        const size_t offset = ParseNumber(pdf, entry);
        const std::string head = std::to_string(object) + " 0 obj\r\n";
        FUZZ_CHECK(pdf.compare(offset, head.size(), head) == 0, "object %zu not at %zu", object, offset);
    }
    const size_t image = pdf.find("/Subtype /Image");
    FUZZ_CHECK(image != std::string::npos, "no image object");
    const size_t length = pdf.find("/Length ", image);
    const size_t stream = pdf.find(">>\r\nstream\r\n", length);
    FUZZ_CHECK(length != std::string::npos && stream != std::string::npos, "image object without a stream");
    const size_t end = stream + 12 + ParseNumber(pdf, length + 8);
    FUZZ_CHECK(pdf.compare(end, 11, "\r\nendstream") == 0, "image stream length wrong");
}

int Engine()
{
    static const int instance = DPLCreateLibrary();
    return instance;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never the engine beside the target: the own writer is under test here.
    CPdfWriter::SetForceOwnWriterForTests(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Big pictures only slow the fuzzing down; the readers' limits lie far above.
    if (size > 256 * 1024)
        return 0;
    Fuzz::Scratch().Clear();
    // The own writer embeds a JPEG by its content, whatever the name says.
    const std::string path = Fuzz::WriteFile("picture.img", data, size);

    Platform::JpegInfo fromMemory, fromFile;
    const bool jpegInMemory = Platform::GetJpegInfo(data, size, &fromMemory);
    const bool jpegInFile = Platform::GetJpegInfo(path.c_str(), &fromFile);
    FUZZ_CHECK(jpegInMemory == jpegInFile, "frame header found in memory %d, in the file %d", jpegInMemory, jpegInFile);
    FUZZ_CHECK(!jpegInMemory || SameJpegInfo(fromMemory, fromFile), "frame headers differ");

    CImage image;
    const bool loaded = SUCCEEDED(image.Load(path.c_str()));
    FUZZ_CHECK(loaded == !image.IsNull(), "load result %d with an image %d", loaded, !image.IsNull());
    if (loaded)
        CheckImage(image);

    const bool passedThrough = jpegInMemory && fromMemory.bitsPerComponent == 8 &&
                               (fromMemory.components == 1 || fromMemory.components == 3) && fromMemory.width > 0 &&
                               fromMemory.height > 0;
    CPdfWriter writer;
    writer.NewDocument(595, 842);
    const int id = writer.AddImage(path.c_str());
    writer.DrawImage(id, 10, 10, 100, 100);
    writer.AppendCurrentPage();
    const bool finished = writer.Finish() != FALSE;
    FUZZ_CHECK(finished == (passedThrough || loaded), "own writer finished %d, image readable %d", finished,
               passedThrough || loaded);
    if (finished)
        CheckOwnFile(writer.GetOutput());

    const int engine = Engine();
    if (engine > 0 && DPLNewDocument(engine)) {
        const std::u16string wide = Wide(path);
        if (DPLAddImageFromFile(engine, wide.c_str(), 0) > 0)
            DPLDrawImage(engine, 10, 10, 100, 100);
        DPLRemoveDocument(engine, DPLSelectedDocument(engine));
    }
    return 0;
}

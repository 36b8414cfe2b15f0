// Assembly of the own writer's PDF 1.4 file. Object numbers for n pages, m images
// and p palettes: 1 catalog, 2 outlines, 3 page tree, 4 + 2i page i, 5 + 2i its
// content, R = 2n + 4 the shared resources, R + 1 and R + 2 the fonts F0 and F1,
// R + 3 + k image k (named Im k+1), R + 3 + m + j the palette of the j-th palette image.
#include "print/PdfWriter.h"

#include "print/Ascii85.h"
#include "print/PdfFileData.h"
#include "print/PdfOperators.h"
#include "print/PrintImageEntry.h"

#include "foundation/Language.h"
#include "foundation/MessageBox.h"

#include "platform/gui/painting/CImage.h"
#include "platform/gui/painting/JpegInfo.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// The message shown for an image file that cannot be read.
constexpr UINT IDS_PDF_IMAGE_NOT_LOADED = 29300;

enum class ImageKind { Rgb, Indexed, JpegRgb, JpegGray };

struct ImagePlan {
    ImageKind kind = ImageKind::Rgb;
    int width = 0;
    int height = 0;
};

// Only integer conversions go through here, which no locale changes.
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    char buffer[256];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
    } else if (n > 0) {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
        out.pop_back();
    }
    va_end(again);
}

void ReportImageFailure(const CString& path)
{
    CString text;
    if (!LoadTranslatedString(text, IDS_PDF_IMAGE_NOT_LOADED))
        text = "Die Grafikdatei:\n%s\nkonnte nicht geladen werden";
    // The name is put in as text, never used as a format.
    text.Replace("%s", path);
    ShowMessageBox(text, MB_OK);
}

// A JPEG goes into the file as it is only when a PDF reader can take its data
// directly: 8-bit samples in one (grey) or three (colour) components. Its frame
// header says all the file needs, so it is not decoded; the header's size is also
// the one the reader uses, whatever orientation a decoder might apply.
bool PlanImage(const CString& path, ImagePlan& plan)
{
    Platform::JpegInfo jpeg;
    if (Platform::GetJpegInfo(path, &jpeg) && jpeg.bitsPerComponent == 8 &&
        (jpeg.components == 3 || jpeg.components == 1) && jpeg.width > 0 && jpeg.height > 0) {
        plan.kind = jpeg.components == 3 ? ImageKind::JpegRgb : ImageKind::JpegGray;
        plan.width = jpeg.width;
        plan.height = jpeg.height;
        return true;
    }
    CImage image;
    if (!LoadPrintImage(image, path))
        return false;
    plan.width = image.GetWidth();
    plan.height = image.GetHeight();
    plan.kind = image.GetBPP() == 8 ? ImageKind::Indexed : ImageKind::Rgb;
    return true;
}

} // namespace

BOOL CPdfWriter::FinishOwn()
{
    m_output.clear();
    const int pageCount = static_cast<int>(m_pages.GetSize());
    const int imageCount = static_cast<int>(m_imageFiles.GetSize());
    const int resources = 2 * pageCount + 4;

    // Every image is looked at first: the resources name the palettes before the images are written.
    std::vector<ImagePlan> plans(static_cast<size_t>(imageCount));
    int paletteCount = 0;
    for (int k = 0; k < imageCount; ++k) {
        const CString& path = m_imageFiles.ElementAt(k);
        if (!PlanImage(path, plans[static_cast<size_t>(k)])) {
            ReportImageFailure(path);
            return FALSE;
        }
        if (plans[static_cast<size_t>(k)].kind == ImageKind::Indexed)
            ++paletteCount;
    }
    const int objectCount = resources + 2 + imageCount + paletteCount;

    size_t contentBytes = 0;
    for (int i = 0; i < pageCount; ++i)
        contentBytes += static_cast<size_t>(m_pages.ElementAt(i).GetLength());
    m_output.reserve(1024 + static_cast<size_t>(objectCount) * 160 + contentBytes * 5 / 4 + 16);

    std::string& out = m_output;
    std::vector<size_t> offsets;
    offsets.reserve(static_cast<size_t>(objectCount));
    auto beginObject = [&](int number) {
        offsets.push_back(out.size());
        AppendFormat(out, "%d 0 obj\r\n", number);
    };

    out += "%PDF-1.4\r\n";
    beginObject(1);
    out += "<< /Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n";
    beginObject(2);
    out += "<< /Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n";
    beginObject(3);
    out += "<< /Type /Pages\r\n/Kids [";
    for (int i = 0; i < pageCount; ++i)
        AppendFormat(out, "%d 0 R\r\n", 4 + 2 * i);
    AppendFormat(out, "]\r\n/Count %d\r\n>>\r\nendobj\r\n", pageCount);

    std::string encoded;
    for (int i = 0; i < pageCount; ++i) {
        beginObject(4 + 2 * i);
        AppendFormat(out, "<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 %d %d]\r\n/Contents %d 0 R\r\n/Resources %d 0 R\r\n>>\r\nendobj\r\n",
                     m_pageWidth, m_pageHeight, 5 + 2 * i, resources);
        const std::string& content = m_pages.ElementAt(i).str();
        beginObject(5 + 2 * i);
        if (m_ascii85) {
            EncodeAscii85(encoded, content.data(), content.size());
            AppendFormat(out, "<< /Length %zu\r\n/Filter /ASCII85Decode >>\r\nstream\r\n", encoded.size());
            out += encoded;
        } else {
            AppendFormat(out, "<< /Length %zu >>\r\nstream\r\n", content.size());
            out += content;
        }
        out += "endstream\r\nendobj\r\n";
    }

    beginObject(resources);
    out += "<< /ProcSet [/PDF /Text /ImageB]\r\n/Font <<\r\n";
    AppendFormat(out, "/F0 %d 0 R\r\n/F1 %d 0 R\r\n>>\r\n", resources + 1, resources + 2);
    if (imageCount > 0) {
        out += "/XObject <<\r\n";
        for (int k = 0; k < imageCount; ++k)
            AppendFormat(out, "/Im%d %d 0 R\r\n", k + 1, resources + 3 + k);
        out += ">>\r\n";
    }
    if (paletteCount > 0) {
        out += "/ColorSpace <<\r\n";
        for (int j = 0; j < paletteCount; ++j) {
            const int number = resources + 3 + imageCount + j;
            AppendFormat(out, "/Cs%d %d 0 R\r\n", number, number);
        }
        out += ">>\r\n";
    }
    out += ">>\r\nendobj\r\n";

    static const char* const kFontNames[2] = {"Helvetica", "Helvetica-Bold"};
    for (int f = 0; f < 2; ++f) {
        beginObject(resources + 1 + f);
        AppendFormat(out, "<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F%d\r\n/BaseFont /%s\r\n/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n",
                     f, kFontNames[f]);
    }

    std::vector<CString> palettes;
    palettes.reserve(static_cast<size_t>(paletteCount));
    for (int k = 0; k < imageCount; ++k) {
        const CString& path = m_imageFiles.ElementAt(k);
        const ImagePlan& plan = plans[static_cast<size_t>(k)];
        std::vector<BYTE> raw;
        CString colorSpace = "/DeviceRGB";
        const char* filter = "/ASCII85Decode";
        const std::string* streamData = &encoded;
        bool ok = true;
        if (plan.kind == ImageKind::JpegRgb || plan.kind == ImageKind::JpegGray) {
            ok = ReadFileBytes(path, raw);
            if (plan.kind == ImageKind::JpegGray)
                colorSpace = "/DeviceGray";
            filter = "/DCTDecode";
            streamData = nullptr;
        } else {
            CImage image;
            ok = LoadPrintImage(image, path) && image.GetWidth() == plan.width &&
                 image.GetHeight() == plan.height;
            if (ok && plan.kind == ImageKind::Indexed) {
                CString palette;
                raw = ReadIndexedPixels(image, palette);
                ok = !palette.IsEmpty();
                colorSpace.Format("%d 0 R", resources + 3 + imageCount + static_cast<int>(palettes.size()));
                palettes.push_back(palette);
            } else if (ok) {
                raw = ReadRgbPixels(image);
            }
            if (ok)
                EncodeAscii85(encoded, raw.data(), raw.size());
        }
        if (!ok) {
            // The file changed since it was looked at.
            m_output.clear();
            ReportImageFailure(path);
            return FALSE;
        }
        const size_t length = streamData ? streamData->size() : raw.size();
        beginObject(resources + 3 + k);
        AppendFormat(out, "<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Im%d\r\n/Width %d\r\n/Height %d\r\n/ColorSpace %s\r\n/BitsPerComponent 8\r\n/Filter %s\r\n/Length %zu\r\n>>\r\nstream\r\n",
                     k + 1, plan.width, plan.height, colorSpace.GetString(), filter, length);
        if (streamData)
            out += *streamData;
        else
            out.append(reinterpret_cast<const char*>(raw.data()), raw.size());
        out += "\r\nendstream\r\nendobj\r\n";
    }

    for (int j = 0; j < paletteCount; ++j) {
        beginObject(resources + 3 + imageCount + j);
        out += palettes[static_cast<size_t>(j)].str();
        out += "\r\nendobj\r\n";
    }

    const size_t xref = out.size();
    AppendFormat(out, "xref\r\n0 %d\r\n", objectCount + 1);
    out += "0000000000 65535 f\r\n";
    for (size_t offset : offsets)
        AppendFormat(out, "%010zu 00000 n\r\n", offset);
    AppendFormat(out, "trailer\r\n<< /Size %d\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n%zu\r\n%%%%EOF\r\n", objectCount + 1, xref);
    return TRUE;
}

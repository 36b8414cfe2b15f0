// Shared pieces of the PDF tests: a temporary folder, the external PDF checkers,
// and the expected bytes of an own-writer file built from the file format by hand.
#pragma once

#include "print/Ascii85.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pdftest {

using ::TempFolder;

// Goes one level up from TEST_DATA_DIR and then into print/data, so the fixtures are looked up in
// a sibling of that folder rather than inside it.
inline std::string DataFile(const std::string& name)
{
    // The fixtures of this folder's tests live beside them.
    return (std::filesystem::path(TEST_DATA_DIR).parent_path() / "print" / "data" / name).string();
}

inline std::string ReadFile(const std::string& path)
{
    // A missing or unreadable file leaves the stream failed, so the iterator range is empty and
    // the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

inline void CopyDataFile(const std::string& name, const std::string& target)
{
    // An existing target is overwritten; a missing fixture makes copy_file throw a
    // filesystem_error, which fails the test.
    std::filesystem::copy_file(DataFile(name), target, std::filesystem::copy_options::overwrite_existing);
}

// Standard output of a command line; exitCode gets its exit status.
inline std::string RunCommand(const std::string& command, int* exitCode = nullptr)
{
    std::string output;
    // Only standard output is captured; callers append 2>&1 or 2>/dev/null to the command to
    // decide where standard error goes.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (exitCode)
            *exitCode = -1;
        return output;
    }
    // Reads in 4096-byte chunks until fread returns 0 at the end of the stream.
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    // Reports -1 both when popen fails and when the child ended without a normal exit, such as by
    // a signal; a real exit status is never negative, so -1 cannot be mistaken for one.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

inline std::string Quote(const std::string& path)
{
    // Wraps the path in single quotes for the shell; each embedded quote closes the quoting, adds
    // an escaped quote and reopens it, so a'b becomes 'a'\''b'.
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// qpdf --check passes without errors or warnings.
inline ::testing::AssertionResult QpdfAccepts(const std::string& path)
{
    int code = 0;
    // Standard error is merged into the output so that a failure message carries qpdf's own
    // diagnostics; only the exit status decides, and any non-zero code counts as a failure.
    const std::string out = RunCommand("qpdf --check " + Quote(path) + " 2>&1", &code);
    if (code != 0)
        return ::testing::AssertionFailure() << "qpdf --check exit " << code << ":\n" << out;
    return ::testing::AssertionSuccess();
}

// The text pdftotext reads from the file, UTF-8.
inline std::string PdfText(const std::string& path)
{
    // The trailing - makes pdftotext write the text to standard output instead of to a file.
    return RunCommand("pdftotext -enc UTF-8 " + Quote(path) + " - 2>/dev/null");
}

inline int PdfPageCount(const std::string& path)
{
    const std::string out = RunCommand("qpdf --show-npages " + Quote(path) + " 2>/dev/null");
    // No output, as when the tool is missing or cannot read the file, gives -1; otherwise atoi
    // reads the leading number and stops at the newline.
    return out.empty() ? -1 : std::atoi(out.c_str());
}

// "Page size: ..." line of pdfinfo for the first page.
inline std::string PdfPageSize(const std::string& path)
{
    const std::string out = RunCommand("pdfinfo " + Quote(path) + " 2>/dev/null");
    const size_t at = out.find("Page size:");
    if (at == std::string::npos)
        return std::string();
    const size_t end = out.find('\n', at);
    // Skips the 10 characters of "Page size:"; if no newline follows, end is npos and substr takes
    // the rest of the output.
    std::string line = out.substr(at + 10, end - at - 10);
    // Strips the blanks that pad the label, so the result starts with the width, as in "842 x 595
    // pts".
    line.erase(0, line.find_first_not_of(' '));
    return line;
}

inline std::string Ascii85(const std::string& data)
{
    std::string out;
    EncodeAscii85(out, data.data(), data.size());
    return out;
}

// An image object as the file should hold it.
struct ExpectedImage {
    std::string colorSpace; // ignored when palette is set: the palette object is named instead
    // The filter name with its slash, such as /DCTDecode, written unchanged into the image
    // dictionary.
    std::string filter;
    int width = 0;
    int height = 0;
    // The bytes exactly as they should stand after the stream keyword, already in the form the
    // filter expects; their size becomes /Length.
    std::string stream;
    std::string palette; // the palette object's text, for 8-bit images
};

// The format attribute lets the compiler check the arguments against the format string, as it does
// for printf.
inline std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes args, so a copy is kept for the second pass that writes the
    // text.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // One extra byte holds the terminating NUL that vsnprintf writes; a negative length from a
    // formatting error gives an empty result.
    std::string out(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, again);
    va_end(again);
    // Drops that NUL again, so the string's size equals the formatted length.
    out.pop_back();
    return out;
}

// The whole file for the given page contents and images, written from the file
// format's text: every object's offset goes into the cross-reference table.
inline std::string BuildExpectedPdf(int width, int height, const std::vector<std::string>& pages,
                                    const std::vector<ExpectedImage>& images, bool ascii85 = true)
{
    const int n = static_cast<int>(pages.size());
    const int m = static_cast<int>(images.size());
    // Object numbers are fixed: 1 catalog, 2 outlines, 3 page tree, then page i and its contents
    // at 4+2i and 5+2i, so the shared resources object follows the last contents at r = 2n+4, then
    // the two fonts, the m images from r+3, and the palettes after them.
    const int r = 2 * n + 4;
    std::vector<int> paletteObjects;
    for (const ExpectedImage& image : images)
        if (!image.palette.empty())
            paletteObjects.push_back(r + 3 + m + static_cast<int>(paletteObjects.size()));
    // Highest object number; the cross-reference table holds one more entry for the free object 0,
    // so an empty document has 6 objects and a table of 7.
    const int objects = r + 2 + m + static_cast<int>(paletteObjects.size());

    std::string out = "%PDF-1.4\r\n";
    std::vector<size_t> offsets;
    // Records each object's starting byte before appending its text, so offsets[k] belongs to
    // object k+1; objects must therefore be appended in number order.
    auto obj = [&](const std::string& text) {
        offsets.push_back(out.size());
        out += text;
    };
    obj("1 0 obj\r\n<< /Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n");
    obj("2 0 obj\r\n<< /Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n");
    std::string tree = "3 0 obj\r\n<< /Type /Pages\r\n/Kids [";
    for (int i = 0; i < n; ++i)
        tree += Printf("%d 0 R\r\n", 4 + 2 * i);
    tree += Printf("]\r\n/Count %d\r\n>>\r\nendobj\r\n", n);
    obj(tree);
    for (int i = 0; i < n; ++i) {
        obj(Printf("%d 0 obj\r\n<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 %d %d]\r\n/Contents %d 0 R\r\n"
                   "/Resources %d 0 R\r\n>>\r\nendobj\r\n",
                   4 + 2 * i, width, height, 5 + 2 * i, r));
        // /Length below is the size of the stream as stored, so it is measured after the ASCII85
        // encoding when that is on.
        const std::string stream = ascii85 ? Ascii85(pages[i]) : pages[i];
        if (ascii85)
            obj(Printf("%d 0 obj\r\n<< /Length %d\r\n/Filter /ASCII85Decode >>\r\nstream\r\n", 5 + 2 * i,
                       static_cast<int>(stream.size())) +
                stream + "endstream\r\nendobj\r\n");
        else
            obj(Printf("%d 0 obj\r\n<< /Length %d >>\r\nstream\r\n", 5 + 2 * i, static_cast<int>(stream.size())) +
                stream + "endstream\r\nendobj\r\n");
    }
    std::string res = Printf("%d 0 obj\r\n<< /ProcSet [/PDF /Text /ImageB]\r\n/Font <<\r\n", r);
    // F0 names Helvetica and F1 Helvetica-Bold, the two font objects written at r+1 and r+2.
    res += Printf("/F%d %d 0 R\r\n", 0, r + 1) + Printf("/F%d %d 0 R\r\n", 1, r + 2) + ">>\r\n";
    if (m > 0) {
        res += "/XObject <<\r\n";
        for (int k = 0; k < m; ++k)
            res += Printf("/Im%d %d 0 R\r\n", k + 1, r + 3 + k);
        res += ">>\r\n";
    }
    if (!paletteObjects.empty()) {
        res += "/ColorSpace <<\r\n";
        for (int p : paletteObjects)
            res += Printf("/Cs%d %d 0 R\r\n", p, p);
        res += ">>\r\n";
    }
    obj(res + ">>\r\nendobj\r\n");
    const char* fonts[2] = {"Helvetica", "Helvetica-Bold"};
    for (int f = 0; f < 2; ++f)
        obj(Printf("%d 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F%d\r\n/BaseFont /%s\r\n"
                   "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n",
                   r + 1 + f, f, fonts[f]));
    size_t palette = 0;
    for (int k = 0; k < m; ++k) {
        const ExpectedImage& image = images[k];
        const std::string space =
            image.palette.empty() ? image.colorSpace : Printf("%d 0 R", paletteObjects[palette++]);
        obj(Printf("%d 0 obj\r\n<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Im%d\r\n/Width %d\r\n/Height %d\r\n"
                   "/ColorSpace %s\r\n/BitsPerComponent 8\r\n/Filter %s\r\n/Length %lu\r\n>>\r\nstream\r\n",
                   r + 3 + k, k + 1, image.width, image.height, space.c_str(), image.filter.c_str(),
                   static_cast<unsigned long>(image.stream.size())) +
            image.stream + "\r\nendstream\r\nendobj\r\n");
    }
    // Reset so that the palette objects are appended in the same order, and so at the same
    // numbers, as they were given above.
    palette = 0;
    for (const ExpectedImage& image : images)
        if (!image.palette.empty())
            obj(Printf("%d 0 obj\r\n%s\r\nendobj\r\n", paletteObjects[palette++], image.palette.c_str()));
    const size_t xref = out.size();
    out += Printf("xref\r\n0 %d\r\n", objects + 1);
    out += "0000000000 65535 f\r\n";
    for (size_t offset : offsets)
        out += Printf("%010lu 00000 n\r\n", static_cast<unsigned long>(offset));
    // The doubled %%%% passes through Printf as %%EOF; startxref is the byte offset of the word
    // xref.
    out += Printf("trailer\r\n<< /Size %d\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n%d\r\n%%%%EOF\r\n", objects + 1,
                  static_cast<int>(xref));
    return out;
}

// Points at the first differing byte, with some context, instead of two long dumps.
inline ::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    // i stops at the first differing byte, or at the shorter length when one string is a prefix of
    // the other.
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    // Shows up to 60 bytes before the difference and 120 in all; substr stops at the end of either
    // string.
    const size_t from = i > 60 ? i - 60 : 0;
    return ::testing::AssertionFailure() << "sizes " << expected.size() << " / " << actual.size()
                                         << ", first difference at byte " << i << "\nexpected: ..."
                                         << ::testing::PrintToString(expected.substr(from, 120)) << "\nactual:   ..."
                                         << ::testing::PrintToString(actual.substr(from, 120));
}

} // namespace pdftest

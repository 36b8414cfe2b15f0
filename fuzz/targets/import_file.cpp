// The single-receipt import file: any bytes are read to their end without a
// crash, every text comes out within its cut and free of zero, control and
// undefined bytes, and the reader (which gathers long lines over its read
// buffer) gives what applying the file's lines one by one gives, also when the
// lines cross the buffer's edge.
#include "FuzzSupport.h"

#include "platform/core/CodePage.h"
#include "records/ImportFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckText(const CString& text, int cut, const char* name)
{
    FUZZ_CHECK(text.GetLength() <= cut, "%s holds %d characters, more than %d", name, text.GetLength(), cut);
    for (char ch : text.str()) {
        const auto c = static_cast<unsigned char>(ch);
        FUZZ_CHECK(c >= 0x20 && c != 0x7F, "%s holds the control byte %02X", name, c);
        FUZZ_CHECK(c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D, "%s holds the undefined byte %02X",
                   name, c);
    }
}

ImportValues Start()
{
    ImportValues v;
    v.vatRate = 1900;
    v.gross = 0;
    v.purpose = "Miete";
    v.place = "Berlin";
    v.date = CDateValue(15, 6, 2026);
    return v;
}

// The file's lines as the simplest reading finds them, applied one by one.
ImportValues ByLines(std::string_view bytes)
{
    ImportValues v = Start();
    const bool utf8 = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (utf8)
        bytes.remove_prefix(3);
    while (!bytes.empty()) {
        const size_t feed = bytes.find('\n');
        std::string line(bytes.substr(0, feed));
        bytes.remove_prefix(feed == std::string_view::npos ? bytes.size() : feed + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kImportLineKept)
            line.resize(kImportLineKept);
        ApplyImportLine(CString(utf8 ? CodePage::Utf8ToAnsi(line) : line), v);
    }
    return v;
}

void Same(const ImportValues& a, const ImportValues& b)
{
    FUZZ_CHECK(a.vatRate == b.vatRate, "rate %d read, %d by lines", a.vatRate, b.vatRate);
    FUZZ_CHECK(a.gross == b.gross, "gross %d read, %d by lines", a.gross, b.gross);
    FUZZ_CHECK(a.purpose == b.purpose, "purpose '%s' read, '%s' by lines", a.purpose.GetString(), b.purpose.GetString());
    FUZZ_CHECK(a.payer == b.payer, "payer '%s' read, '%s' by lines", a.payer.GetString(), b.payer.GetString());
    FUZZ_CHECK(a.place == b.place, "place '%s' read, '%s' by lines", a.place.GetString(), b.place.GetString());
    FUZZ_CHECK(a.date == b.date, "the dates differ");
    FUZZ_CHECK(a.pdf == b.pdf, "the PDF request differs");
}

void ReadAndCheck(const std::string& bytes)
{
    Fuzz::Scratch().Clear();
    const std::string path = Fuzz::WriteFile("import.txt", bytes.data(), bytes.size());
    ImportValues read = Start();
    FUZZ_CHECK(ReadImportFile(CString(path.c_str()), read), "a plain file was not read");
    CheckText(read.purpose, kImportPurposeLength, "the purpose");
    CheckText(read.payer, kImportPayerLength, "the payer");
    CheckText(read.place, kImportPlaceLength, "the place");
    Same(read, ByLines(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    ReadAndCheck(input);
    // Behind a filler line, so that the input's lines cross the read buffer's
    // edge (64 KiB) at a place the input chooses.
    const size_t shift = size > 0 ? data[0] % 97 : 0;
    ReadAndCheck(std::string(64 * 1024 - 1 - shift, 'x') + "\n" + input);
    return 0;
}

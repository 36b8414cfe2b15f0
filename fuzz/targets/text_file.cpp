// Text files with or without a byte-order mark: reading ends (each line takes
// at least one byte of the file), and every line read comes back the same after
// it is written as UTF-16 and read again, and as ANSI when the file has no mark.
#include "FuzzSupport.h"

#include "foundation/ZalStdioFile.h"

#include <vector>

namespace {

std::vector<CString> ReadLines(const std::string& path, size_t size, int& encoding)
{
    std::vector<CString> lines;
    CZalStdioFile file;
    FUZZ_CHECK(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone), "cannot open %s", path.c_str());
    encoding = file.GetReadEncoding();
    CString line;
    while (file.ReadString(line)) {
        lines.push_back(line);
        FUZZ_CHECK(lines.size() <= size + 1, "more lines than bytes: the read does not end");
    }
    FUZZ_CHECK(line.IsEmpty(), "the end of the file left a line behind");
    file.Close();
    return lines;
}

void RoundTrip(const std::vector<CString>& lines, int encoding)
{
    const std::string path = Fuzz::Scratch().Path("copy.txt");
    {
        CZalStdioFile out;
        FUZZ_CHECK(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite), "cannot create the copy");
        out.SetWriteEncoding(encoding);
        for (const CString& line : lines)
            FUZZ_CHECK(out.WriteString(line + "\n"), "cannot write the copy");
        out.Close();
    }
    int readEncoding = -1;
    std::vector<CString> back = ReadLines(path, Fuzz::ReadFile(path).size(), readEncoding);
    FUZZ_CHECK(back.size() == lines.size(), "%zu lines written, %zu read (encoding %d)", lines.size(), back.size(), encoding);
    for (size_t i = 0; i < lines.size(); ++i)
        FUZZ_CHECK(back[i] == lines[i], "line %zu changed in encoding %d: '%s' to '%s'", i, encoding,
                   lines[i].GetString(), back[i].GetString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    Fuzz::Scratch().Clear();
    const std::string path = Fuzz::WriteFile("input.txt", data, size);
    int encoding = -1;
    std::vector<CString> lines = ReadLines(path, size, encoding);

    // A zero inside a line cannot pass the writer's C strings.
    for (const CString& line : lines)
        if (line.str().find('\0') != std::string::npos)
            return 0;
    RoundTrip(lines, CZalStdioFile::encodingUtf16);
    // Without a mark the first line must not start like one.
    const bool looksMarked = !lines.empty()
        && (lines[0].str().rfind("\xFF\xFE", 0) == 0 || lines[0].str().rfind("\xEF\xBB\xBF", 0) == 0);
    if (!looksMarked)
        RoundTrip(lines, CZalStdioFile::encodingAnsi);
    return 0;
}

#include "records/ImportFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/StdioFile.h"

#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Blanks as atol skips them.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atol: leading blanks, a sign, the leading digits; 0 without any. Past the
// range of a 32-bit long the result stays at its end, as there.
int ReadNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool IsUndefinedIn1252(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// The line as a receipt may hold it: up to a zero byte, control bytes as blanks,
// and no byte that 1252 leaves undefined (the program keeps escaped file names
// in those).
std::string CleanLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0)
            break;
        if (c < 0x20 || c == 0x7F)
            out += ' ';
        else if (IsUndefinedIn1252(c))
            out += '?';
        else
            out += ch;
    }
    return out;
}

CString Cut(std::string_view text, int length)
{
    return CString(std::string(text.substr(0, static_cast<std::size_t>(length))));
}

bool KeyIs(std::string_view key, const char* name)
{
    const std::string_view n(name);
    if (key.size() != n.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (CodePage::ToUpper(key[i]) != n[i])
            return false;
    return true;
}

} // namespace

void ApplyImportLine(const CString& line, ImportValues& values)
{
    const std::string clean = CleanLine(line.str());
    const std::size_t firstEquals = clean.find('=');
    if (firstEquals == std::string::npos)
        return;
    const std::string_view text(clean);
    const std::string_view key = text.substr(0, firstEquals);
    std::string_view value = text.substr(firstEquals + 1);
    if (const std::size_t second = value.find('='); second != std::string_view::npos)
        value = value.substr(0, second);

    if (KeyIs(key, "MWST"))
        values.vatRate = ReadNumber(value);
    else if (KeyIs(key, "BRUTTO"))
        values.gross = ReadNumber(value);
    else if (KeyIs(key, "FUER"))
        values.purpose = Cut(value, kImportPurposeLength);
    else if (KeyIs(key, "DATUM"))
        values.date.Parse(CString(std::string(value)));
    else if (KeyIs(key, "VON"))
        values.payer = Cut(value, kImportPayerLength);
    else if (KeyIs(key, "ORT"))
        values.place = Cut(value, kImportPlaceLength);
    else if (KeyIs(key, "AUTOPDF") && ReadNumber(value) == 1)
        values.pdf = true;
}

BOOL ReadImportFile(const CString& path, ImportValues& values)
{
    // Only a plain file: a device may never end, a disk is read to its end.
    if (path.IsEmpty() || !Platform::IsRegularFile(path))
        return FALSE;
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return FALSE;

    // Lines of any length: each is gathered up to its first kImportLineKept
    // bytes (and one more, so that a CR at the cut is not taken for a line end),
    // and what follows up to the line feed is passed over.
    std::string line;
    bool utf8 = false;
    auto finish = [&] {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kImportLineKept)
            line.resize(kImportLineKept);
        ApplyImportLine(CString(utf8 ? CodePage::Utf8ToAnsi(line) : line), values);
        line.clear();
    };
    std::vector<char> buffer(64 * 1024);
    bool atStart = true;
    bool open = false; // a line has begun and not yet ended
    for (;;) {
        const UINT n = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
        if (n == 0)
            break;
        std::string_view chunk(buffer.data(), n);
        if (atStart) {
            utf8 = chunk.substr(0, 3) == "\xEF\xBB\xBF";
            if (utf8)
                chunk.remove_prefix(3);
            atStart = false;
        }
        while (!chunk.empty()) {
            const std::size_t feed = chunk.find('\n');
            const std::string_view part = chunk.substr(0, feed);
            if (line.size() <= kImportLineKept)
                line.append(part.substr(0, kImportLineKept + 1 - line.size()));
            open = true;
            if (feed == std::string_view::npos)
                break;
            finish();
            open = false;
            chunk.remove_prefix(feed + 1);
        }
    }
    // A file that failed part way is not read: its values would be a part of it.
    if (file.HasReadError())
        return FALSE;
    if (open)
        finish();
    file.Close();
    return TRUE;
}

BOOL WriteImportAnswer(const CString& path, const CString& pdfPath)
{
    CStdioFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return FALSE;
    const std::string line = "PDF=" + Platform::ToNativePath(pdfPath) + "\n";
    const BOOL written = file.WriteString(line.c_str());
    return file.Close() && written;
}

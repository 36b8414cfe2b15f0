// The ini settings file: every key of any file can be read; a write of one key
// either is refused and leaves the file as it was, or reads back (trimmed and
// unquoted, as every value reads) while every other key keeps its value.
// The last bytes of the input choose the key and the value; the rest is the file.
#include "FuzzSupport.h"

#include "foundation/Folders.h"
#include "foundation/ZalStammdaten.h"
#include "platform/core/CodePage.h"
#include "platform/core/Profile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<std::string, std::string>;

std::vector<std::string> SplitNameList(const std::vector<char>& buffer, DWORD n)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (buffer[i] == '\0') {
            names.emplace_back(buffer.data() + start, i - start);
            start = i + 1;
        }
    }
    return names;
}

std::vector<std::string> ListNames(const char* section, const std::string& file)
{
    std::vector<char> buffer(1 << 16);
    DWORD n = GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    return SplitNameList(buffer, n);
}

std::string_view Trim(std::string_view s);

// Names compare trimmed and without regard to case, umlauts included.
std::string Lower(std::string_view name)
{
    std::string s(Trim(name));
    for (char& c : s)
        c = CodePage::ToLower(c);
    return s;
}

// Every section and key as the program reads them, by lower-case names.
std::map<Key, std::string> ReadAll(const std::string& file, bool hasZero)
{
    std::map<Key, std::string> all;
    for (const std::string& section : ListNames(nullptr, file)) {
        for (const std::string& key : ListNames(section.c_str(), file)) {
            CString value;
            // A name with a zero byte in it is listed up to the zero, under which it cannot be read.
            bool read = Platform::ReadProfileValue(file.c_str(), section.c_str(), key.c_str(), value);
            FUZZ_CHECK(read || hasZero, "listed key [%s] %s does not read", section.c_str(), key.c_str());
            if (!read)
                continue;
            (void)GetPrivateProfileInt(section.c_str(), key.c_str(), 7, file.c_str());
            all.emplace(Key(Lower(section), Lower(key)), value.str());
        }
    }
    return all;
}

std::string_view Trim(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// How a written value reads back: trimmed, and one pair of matching quotes taken off.
std::string AsRead(std::string_view value)
{
    std::string_view t = Trim(value);
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
        t = t.substr(1, t.size() - 2);
    return std::string(t);
}

std::string Cut(const std::string& s)
{
    return s.substr(0, s.find('\0'));
}

// The settings store reads the same values, and its typed reads take any text.
void ReadTyped(const std::map<Key, std::string>& all)
{
    CZalStammdaten settings;
    for (const auto& [k, v] : all) {
        CString text = settings.GetSectionString(k.first.c_str(), k.second.c_str(), "");
        std::string expected = v.substr(0, CZalStammdaten::kReadBufferSize - 1);
        FUZZ_CHECK(Cut(text.str()) == Cut(expected), "settings read [%s] %s as '%s'", k.first.c_str(), k.second.c_str(),
                   text.GetString());
        if (Lower(settings.GetCommonSection().str()) == k.first) {
            (void)settings.GetInt(k.second.c_str(), 3);
            (void)settings.GetLong(k.second.c_str(), 3);
            CDateValue date = settings.GetDate(k.second.c_str(), CDateValue());
            FUZZ_CHECK(date.IsValid(), "settings date [%s] %s invalid", k.first.c_str(), k.second.c_str());
        }
    }
}

// The data folder lies in the scratch folder, which becomes the base folder.
std::string DataFile()
{
    static bool once = [] { return chdir(Fuzz::Scratch().Path("").c_str()) == 0; }();
    (void)once;
    std::filesystem::create_directories(GetDataFilePath("").str());
    return GetDataFilePath("data.ini").str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    FuzzedDataProvider input(data, size);
    const uint8_t sectionPick = input.ConsumeIntegral<uint8_t>();
    const uint8_t keyPick = input.ConsumeIntegral<uint8_t>();
    const uint8_t valuePick = input.ConsumeIntegral<uint8_t>();
    const uint8_t valueLength = input.ConsumeIntegral<uint8_t>();
    const std::string content = input.ConsumeRemainingBytesAsString();

    Fuzz::Scratch().Clear();
    const std::string file = DataFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
    }
    const bool hasZero = content.find('\0') != std::string::npos;
    const std::map<Key, std::string> before = ReadAll(file, hasZero);
    ReadTyped(before);

    // An existing section or a new one, an existing key or a new one.
    std::vector<std::string> sections = ListNames(nullptr, file);
    std::string section = !sections.empty() && sectionPick % 4 != 0 ? sections[sectionPick % sections.size()]
                                                                      : "New" + std::to_string(sectionPick);
    std::vector<std::string> keys = ListNames(section.c_str(), file);
    std::string key = !keys.empty() && keyPick % 4 != 0 ? keys[keyPick % keys.size()] : "key" + std::to_string(keyPick);
    // The value is a piece of the file itself, line ends and all.
    std::string value = Cut(content.substr(std::min<size_t>(content.size(), valuePick * content.size() / 256), valueLength % 40));

    BOOL written = CZalStammdaten().WriteSectionString(section.c_str(), key.c_str(), value.c_str());
    const std::string after = Fuzz::ReadFile(file);
    if (!written) {
        FUZZ_CHECK(after == content, "a refused write changed the file");
        // Only a line break (a stray CR inside a name of the file too) is
        // refused, or a name that a zero byte split in the name list.
        const bool lineBreak = (section + key + value).find_first_of("\r\n") != std::string::npos;
        FUZZ_CHECK(lineBreak || hasZero,
                   "write of [%s] %s=%s refused", section.c_str(),
                   key.c_str(), value.c_str());
        return 0;
    }
    CString back;
    FUZZ_CHECK(Platform::ReadProfileValue(file.c_str(), section.c_str(), key.c_str(), back),
               "written key [%s] %s does not read back", section.c_str(), key.c_str());
    FUZZ_CHECK(back.str() == AsRead(value), "[%s] %s written as '%s' reads '%s'", section.c_str(), key.c_str(),
               value.c_str(), back.GetString());

    const std::map<Key, std::string> now = ReadAll(file, hasZero);
    const Key written_key(Lower(section), Lower(key));
    for (const auto& [k, v] : before) {
        if (k == written_key)
            continue;
        auto it = now.find(k);
        FUZZ_CHECK(it != now.end(), "key [%s] %s lost by the write", k.first.c_str(), k.second.c_str());
        FUZZ_CHECK(it->second == v, "key [%s] %s changed from '%s' to '%s'", k.first.c_str(), k.second.c_str(),
                   v.c_str(), it->second.c_str());
    }
    FUZZ_CHECK(now.size() <= before.size() + 1, "the write added more than its key");
    return 0;
}

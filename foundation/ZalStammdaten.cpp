/*
 * Reads and writes settings in data.ini, in a shared section and in a section named after this
 * computer. The typed getters read text and convert it; the writers format a value and pass it to
 * WriteSectionString. That method writes at once, or, inside WriteAllOrNone on the same thread,
 * adds the write to a thread-local group that is written file by file at the end. A refused write
 * to a read-only file is reported once per file per run.
 */
#include "foundation/ZalStammdaten.h"

#include "foundation/Folders.h"
#include "foundation/TextHelpers.h"
#include "foundation/WinHelpers.h"
#include "platform/core/File.h"
#include "platform/core/Profile.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kCommonSection = "GLOBAL";

// Sign and digits, saturating far outside the 32-bit range instead of overflowing.
std::int64_t LeadingNumber(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Once the value reaches 2^40, later digits are dropped, so a long digit run ends far
        // above the 32-bit range but cannot overflow.
        if (value < (std::int64_t(1) << 40))
            value = value * 10 + (*p - '0');
    }
    return negative ? -value : value;
}

// True the first time in this run that a write to the file was refused: the
// user hears of a read-only settings file once, not for every setting.
bool FirstRefusal(const CString& filePath)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    // set::insert reports true only for a path not yet in the set.
    return reported.insert(filePath.GetString()).second;
}

// The writes a WriteAllOrNone on this thread has collected, by file in the order
// of their first write, for one replacement of each file at its end.
struct WriteGroup {
    std::vector<std::pair<CString, std::vector<Platform::ProfileWrite>>> files;

    void Add(const CString& file, const char* section, const char* key, const char* value)
    {
        auto it = files.begin();
        // A linear search keeps the files in the order of their first write.
        while (it != files.end() && it->first != file)
            ++it;
        if (it == files.end())
            it = files.insert(files.end(), {file, {}});
        // A null value is kept as nullopt, which stands for removing the key.
        it->second.push_back({CString(section), CString(key),
                              value ? std::optional<CString>(CString(value)) : std::nullopt});
    }
};

// The group is per thread, so writes on other threads go straight to the file while a group is
// open here.
thread_local WriteGroup* t_writeGroup = nullptr;

} // namespace

CZalStammdaten::CZalStammdaten()
    : m_filePath(GetDataFilePath("data.ini")), m_commonSection(kCommonSection),
      m_computerSection(MakeSafeName(GetLocalComputerName()))
{
    // When the safe name comes out empty, computer-specific values fall back to the shared
    // section.
    if (m_computerSection.IsEmpty())
        m_computerSection = kCommonSection;
}

CZalStammdaten::~CZalStammdaten() = default;

CString CZalStammdaten::GetSectionString(const char* section, const char* key, const char* defaultValue) const
{
    // A null section or key would list names instead of reading a value.
    if (section == nullptr || key == nullptr)
        return CString(defaultValue);
    CString value;
    char* buffer = value.GetBuffer(kReadBufferSize);
    DWORD n = GetPrivateProfileString(section, key, defaultValue, buffer, kReadBufferSize, m_filePath);
    // The count that GetPrivateProfileString returns sets the length, so a value longer than the
    // buffer comes back cut.
    value.ReleaseBuffer(static_cast<int>(n));
    return value;
}

BOOL CZalStammdaten::WriteSectionString(const char* section, const char* key, const char* value) const
{
    // A null key would remove the whole section.
    if (section == nullptr || key == nullptr)
        return FALSE;
    if (t_writeGroup != nullptr) {
        t_writeGroup->Add(m_filePath, section, key, value);
        return TRUE;
    }
    if (WritePrivateProfileString(section, key, value, m_filePath))
        return TRUE;
    // The error is shown only for a read-only file and only at its first refusal; other failures
    // just return FALSE.
    if (Platform::IsReadOnlyFile(m_filePath) && FirstRefusal(m_filePath))
        ShowFileError(m_filePath);
    return FALSE;
}

bool CZalStammdaten::WriteAllOrNone(const std::function<bool()>& writes)
{
    WriteGroup group;
    // Restore puts back the outer group even if writes throws. A nested WriteAllOrNone collects
    // into its own group and writes its files when it ends, apart from the outer group.
    struct Restore {
        WriteGroup* outer;
        ~Restore() { t_writeGroup = outer; }
    } restore{std::exchange(t_writeGroup, &group)};
    // Nothing has reached a file yet: a group its writes refuse writes nothing.
    if (!writes())
        return false;
    for (const auto& [file, changes] : group.files) {
        // Files are written in order and the loop stops at the first refused one; files earlier in
        // the list have already been replaced.
        if (!Platform::WriteProfileValues(file, changes)) {
            // The file is marked as reported, so later single writes do not show the error again.
            FirstRefusal(file);
            ShowFileError(file);
            return false;
        }
    }
    return true;
}

CString CZalStammdaten::GetString(const char* key, const char* defaultValue) const
{
    return GetSectionString(m_commonSection, key, defaultValue);
}

BOOL CZalStammdaten::WriteString(const char* key, const char* value) const
{
    return WriteSectionString(m_commonSection, key, value);
}

CString CZalStammdaten::GetComputerString(const char* key, const char* defaultValue) const
{
    return GetSectionString(m_computerSection, key, defaultValue);
}

BOOL CZalStammdaten::WriteComputerString(const char* key, const char* value) const
{
    return WriteSectionString(m_computerSection, key, value);
}

BOOL CZalStammdaten::DeleteKey(const char* key) const
{
    return WriteSectionString(m_commonSection, key, nullptr);
}

int CZalStammdaten::GetInt(const char* key, int defaultValue) const
{
    CString text = GetString(key, "");
    if (text.IsEmpty())
        return defaultValue;
    std::int64_t value = LeadingNumber(text);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

BOOL CZalStammdaten::WriteInt(const char* key, int value) const
{
    char text[16];
    // Sixteen bytes hold the longest int text, "-2147483648".
    std::snprintf(text, sizeof text, "%d", value);
    return WriteString(key, text);
}

LONG CZalStammdaten::GetLong(const char* key, LONG defaultValue) const
{
    CString text = GetString(key, "");
    if (text.IsEmpty())
        return defaultValue;
    std::int64_t value = LeadingNumber(text);
    // Values up to 4294967295 are what WriteLong writes for negative longs.
    if (value > UINT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<LONG>(static_cast<std::uint32_t>(value));
}

BOOL CZalStammdaten::WriteLong(const char* key, LONG value) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
    return WriteString(key, text);
}

CDateValue CZalStammdaten::GetDate(const char* key, const CDateValue& defaultValue) const
{
    CString text = GetString(key, "");
    CDateValue date;
    // An empty or unparsable text gives the default.
    if (!text.IsEmpty() && date.ParseDotted(text))
        return date;
    return defaultValue;
}

// The result of the write is dropped, so the caller does not learn of a refused write.
void CZalStammdaten::WriteDate(const char* key, const CDateValue& value) const
{
    (void)WriteString(key, value.FormatGerman());
}

// The ini engine. A read parses the file once and keeps it while the file stays
// the same one: same device and inode, size, modification and change time to
// the nanosecond. Writes rebuild the whole file in a temporary file beside it
// and rename it into place, so a reader never sees a half-written file and needs
// no lock; a replaced file is a new inode, which every other reader sees. Writers
// serialise on a separate lock file: locking the ini file itself would not
// survive the rename.
#include "Profile.h"

#include "CodePage.h"
#include "File.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsBlank(char c)
{
    // A stray CR at the end of a line counts as a blank, as Windows treats it.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimBlanks(std::string_view s)
{
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first]))
        ++first;
    size_t last = s.size();
    while (last > first && IsBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

std::string_view Unquote(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (CodePage::ToLower(a[i]) != CodePage::ToLower(b[i]))
            return false;
    }
    return true;
}

bool HasLineBreak(const char* s)
{
    return s != nullptr && std::strpbrk(s, "\r\n") != nullptr;
}

enum class LineKind { Other, Section, Key };

struct Line {
    std::string text; // without its line end
    std::string end;  // "\r\n", "\n", or "" for a last line without one
    LineKind kind = LineKind::Other;
    std::string name;   // section or key name, trimmed
    long section = -1;  // index of the header line this line belongs to; -1 before any section
};

void Classify(Line& line)
{
    line.kind = LineKind::Other;
    line.name.clear();
    std::string_view t = TrimBlanks(line.text);
    if (t.empty() || t.front() == ';')
        return;
    if (t.front() == '[') {
        size_t close = t.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            line.kind = LineKind::Section;
            line.name = std::string(TrimBlanks(t.substr(1, close - 1)));
        }
        // A "[" line without "]" stays an odd line inside the current section.
        return;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return;
    std::string_view key = TrimBlanks(t.substr(0, eq));
    if (key.empty())
        return;
    line.kind = LineKind::Key;
    line.name = std::string(key);
}

std::string ValueOf(const Line& line)
{
    std::string_view t = TrimBlanks(line.text);
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::string();
    return std::string(Unquote(TrimBlanks(t.substr(eq + 1))));
}

struct Document {
    std::vector<Line> lines;

    void Parse(const std::string& content)
    {
        lines.clear();
        size_t pos = 0;
        long section = -1;
        while (pos < content.size()) {
            size_t nl = content.find('\n', pos);
            Line line;
            if (nl == std::string::npos) {
                line.text = content.substr(pos);
                pos = content.size();
            } else {
                line.text = content.substr(pos, nl - pos);
                if (!line.text.empty() && line.text.back() == '\r') {
                    line.text.pop_back();
                    line.end = "\r\n";
                } else {
                    line.end = "\n";
                }
                pos = nl + 1;
            }
            Classify(line);
            if (line.kind == LineKind::Section)
                section = static_cast<long>(lines.size());
            line.section = line.kind == LineKind::Section ? -1 : section;
            lines.push_back(std::move(line));
        }
    }

    std::string Serialize() const
    {
        std::string out;
        for (const Line& line : lines) {
            out += line.text;
            out += line.end;
        }
        return out;
    }

    // Re-links every line to its section header after lines were inserted or removed.
    void Relink()
    {
        long section = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == LineKind::Section) {
                section = static_cast<long>(i);
                lines[i].section = -1;
            } else {
                lines[i].section = section;
            }
        }
    }

    bool InSection(const Line& line, std::string_view section) const
    {
        return line.section >= 0 && EqualNoCase(lines[static_cast<size_t>(line.section)].name, section);
    }

    // Duplicate sections and keys read as one: the first occurrence in file order wins.
    const Line* FindKey(std::string_view section, std::string_view key) const
    {
        for (const Line& line : lines) {
            if (line.kind == LineKind::Key && EqualNoCase(line.name, key) && InSection(line, section))
                return &line;
        }
        return nullptr;
    }

    bool HasSection(std::string_view section) const
    {
        for (const Line& line : lines) {
            if (line.kind == LineKind::Section && EqualNoCase(line.name, section))
                return true;
        }
        return false;
    }

    // Appends a line end to a last line that lacks one, so a line can follow it.
    void TerminateLineBefore(size_t index)
    {
        if (index > 0 && lines[index - 1].end.empty())
            lines[index - 1].end = "\r\n";
    }

    void InsertLine(size_t index, std::string text)
    {
        TerminateLineBefore(index);
        Line line;
        line.text = std::move(text);
        line.end = "\r\n";
        Classify(line);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
        Relink();
    }

    // Returns false when nothing had to change.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value)
    {
        for (Line& line : lines) {
            if (line.kind == LineKind::Key && EqualNoCase(line.name, key) && InSection(line, section)) {
                // The key keeps its spelling in the file.
                std::string text = line.name + "=" + std::string(value);
                if (text == line.text)
                    return false;
                line.text = std::move(text);
                return true;
            }
        }
        std::string text = std::string(key) + "=" + std::string(value);
        for (size_t h = 0; h < lines.size(); ++h) {
            if (lines[h].kind != LineKind::Section || !EqualNoCase(lines[h].name, section))
                continue;
            size_t insertAt = h + 1;
            for (size_t i = h + 1; i < lines.size() && lines[i].kind != LineKind::Section; ++i) {
                if (lines[i].kind == LineKind::Key)
                    insertAt = i + 1;
            }
            InsertLine(insertAt, std::move(text));
            return true;
        }
        InsertLine(lines.size(), "[" + std::string(section) + "]");
        InsertLine(lines.size(), std::move(text));
        return true;
    }

    // Decides for every line first and removes afterwards, since the test looks at headers.
    template <typename Predicate> bool RemoveIf(Predicate remove)
    {
        std::vector<bool> drop(lines.size());
        bool any = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            drop[i] = remove(lines[i]);
            any = any || drop[i];
        }
        if (!any)
            return false;
        std::vector<Line> kept;
        kept.reserve(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!drop[i])
                kept.push_back(std::move(lines[i]));
        }
        lines = std::move(kept);
        Relink();
        return true;
    }

    bool RemoveKey(std::string_view section, std::string_view key)
    {
        return RemoveIf([&](const Line& line) {
            return line.kind == LineKind::Key && EqualNoCase(line.name, key) && InSection(line, section);
        });
    }

    // Removes the header and every line up to the next header, comments included.
    bool RemoveSection(std::string_view section)
    {
        return RemoveIf([&](const Line& line) {
            return (line.kind == LineKind::Section && EqualNoCase(line.name, section)) || InSection(line, section);
        });
    }
};

enum class ReadResult { Ok, Missing, Error };

ReadResult ReadWholeFile(const std::string& path, std::string& content, struct stat* identity = nullptr,
                         long long* readAt = nullptr)
{
    content.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Error;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::Error;
    }
    // Taken before the bytes: a write during the read changes the times after these.
    if (identity)
        *identity = st;
    if (readAt)
        *readAt = Platform::FileClockNow();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            content.clear();
            return ReadResult::Error;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// The parsed files of this process, by native path. Shared by every thread;
// a document once kept is never changed, so a reader uses it without the lock.
class DocumentCache {
public:
    static DocumentCache& Instance()
    {
        static DocumentCache cache;
        return cache;
    }

    std::shared_ptr<const Document> Find(const std::string& path, const struct stat& st)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        auto it = m_entries.find(path);
        if (it == m_entries.end())
            return nullptr;
        if (!(it->second.identity == Platform::FileStampOf(st))) {
            m_entries.erase(it);
            return nullptr;
        }
        it->second.lastUse = ++m_uses;
        return it->second.document;
    }

    void Keep(const std::string& path, const struct stat& st, std::shared_ptr<const Document> document)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        Entry& entry = m_entries[path];
        entry.identity = Platform::FileStampOf(st);
        entry.document = std::move(document);
        entry.lastUse = ++m_uses;
        // A few files are read over and over (the settings, a language file);
        // the least used goes first.
        if (m_entries.size() > kMaxFiles) {
            auto oldest = m_entries.begin();
            for (auto e = m_entries.begin(); e != m_entries.end(); ++e)
                if (e->second.lastUse < oldest->second.lastUse)
                    oldest = e;
            m_entries.erase(oldest);
        }
    }

    void Forget(const std::string& path)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_entries.erase(path);
    }

private:
    static constexpr size_t kMaxFiles = 8;
    struct Entry {
        Platform::FileStamp identity;
        std::shared_ptr<const Document> document;
        unsigned long long lastUse = 0;
    };
    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    unsigned long long m_uses = 0;
};

std::shared_ptr<const Document> LoadDocument(const char* fileName)
{
    if (fileName == nullptr || *fileName == '\0')
        return nullptr;
    const std::string path = Platform::ToNativePath(fileName);
    DocumentCache& cache = DocumentCache::Instance();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        cache.Forget(path);
        return nullptr;
    }
    if (std::shared_ptr<const Document> kept = cache.Find(path, st))
        return kept;
    std::string content;
    long long readAt = 0;
    if (ReadWholeFile(path, content, &st, &readAt) != ReadResult::Ok) {
        cache.Forget(path);
        return nullptr;
    }
    auto doc = std::make_shared<Document>();
    doc->Parse(content);
    // A file read within a step of the file clock after its last change is read
    // again next time, until its times tell every later write apart.
    if (Platform::IsSettled(Platform::FileStampOf(st), readAt))
        cache.Keep(path, st, doc);
    else
        cache.Forget(path);
    return doc;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Holds an exclusive lock on "<file>.lock" for the lifetime of the object.
class WriterLock {
public:
    explicit WriterLock(const std::string& nativePath)
    {
        std::string lockPath = nativePath + ".lock";
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            return;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        int rc;
        do {
            rc = ::fcntl(m_fd, F_OFD_SETLKW, &fl);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            m_locked = true;
            return;
        }
        // File systems without open-file-description locks may still offer flock.
        do {
            rc = ::flock(m_fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        m_locked = rc == 0;
    }
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    bool IsLocked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

// Removes the temporary files of writers killed between creating and renaming
// them. Every writer creates its file only while it holds the lock, so under
// the lock none of them belongs to a write in progress.
void RemoveStaleTemporaryFiles(const std::string& nativePath)
{
    size_t slash = nativePath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : nativePath.substr(0, slash + 1);
    std::string prefix = (slash == std::string::npos ? nativePath : nativePath.substr(slash + 1)) + ".tmp";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        // "<pid>-<counter>", as ReplaceFile names them.
        std::string_view rest = name.substr(prefix.size());
        size_t dash = rest.find('-');
        auto digits = [](std::string_view d) { return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos; };
        if (dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1)))
            stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink((slash == std::string::npos ? name : folder + name).c_str());
}

// On success *placed is the file now in place when it is still the one written
// here (else its inode is 0).
bool ReplaceFile(const std::string& nativePath, const std::string& content, struct stat* placed)
{
    static std::atomic<unsigned> counter{0};
    struct stat st {};
    bool existed = ::stat(nativePath.c_str(), &st) == 0;

    std::string tmpPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmpPath = nativePath + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            Platform::SetLastError(errno);
            return false;
        }
    }
    if (fd < 0) {
        Platform::SetLastError(EEXIST);
        return false;
    }
    // The replacement keeps the permissions of the file it replaces.
    bool ok = !existed || ::fchmod(fd, st.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, content);
    struct stat written {};
    ok = ok && ::fstat(fd, &written) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(tmpPath.c_str(), nativePath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tmpPath.c_str());
        // Kept for the file-error message: a full disk, a file-size limit.
        Platform::SetLastError(error ? error : EIO);
        return false;
    }
    // The rename changes only the change time: anything else differing is a
    // write that came after it.
    *placed = {};
    struct stat now {};
    if (::stat(nativePath.c_str(), &now) == 0 && now.st_dev == written.st_dev && now.st_ino == written.st_ino
        && now.st_size == written.st_size && now.st_mtim.tv_sec == written.st_mtim.tv_sec
        && now.st_mtim.tv_nsec == written.st_mtim.tv_nsec)
        *placed = now;
    return true;
}

std::string TrimmedName(const char* s)
{
    return std::string(TrimBlanks(s ? s : ""));
}

bool IsWritableKey(const std::string& key)
{
    return !key.empty() && key.find('=') == std::string::npos && key.front() != '[' && key.front() != ';';
}

// Copies a list of names, each ending in a zero, and the closing zero.
DWORD CopyNameList(const std::vector<std::string>& names, LPTSTR buffer, DWORD size)
{
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty() && size > 1)
            buffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

void AddUniqueName(std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names) {
        if (EqualNoCase(n, name))
            return;
    }
    names.push_back(name);
}

// Applies change to what the file holds now, under the writers' lock, and puts
// the result in place in one replacement. change returns false when it left the
// document as it was; the file is then not written.
template <typename Change> BOOL ChangeFile(LPCTSTR fileName, Change change)
{
    // The rename below would replace a file whose permissions refuse writing.
    if (Platform::IsReadOnlyFile(fileName)) {
        Platform::SetLastError(EACCES);
        return FALSE;
    }
    std::string nativePath = Platform::ToNativePath(fileName);
    WriterLock lock(nativePath);
    if (!lock.IsLocked())
        return FALSE;

    // Read anew under the lock: what another copy wrote last is what changes.
    std::string content;
    ReadResult read = ReadWholeFile(nativePath, content);
    if (read == ReadResult::Error)
        return FALSE; // never replace a file that could not be read
    auto doc = std::make_shared<Document>();
    doc->Parse(content);
    content.clear();
    RemoveStaleTemporaryFiles(nativePath);

    if (!change(*doc))
        return TRUE;
    DocumentCache& cache = DocumentCache::Instance();
    struct stat placed {};
    if (!ReplaceFile(nativePath, doc->Serialize(), &placed)) {
        cache.Forget(nativePath);
        return FALSE;
    }
    // What was written is what the file holds: kept without reading it back, once
    // its times tell a later write elsewhere apart from it.
    if (placed.st_ino != 0 && Platform::IsSettled(Platform::FileStampOf(placed)))
        cache.Keep(nativePath, placed, std::move(doc));
    else
        cache.Forget(nativePath);
    return TRUE;
}

} // namespace

DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR fileName)
{
    if (buffer == nullptr || size == 0)
        return 0;
    const std::shared_ptr<const Document> doc = LoadDocument(fileName);

    if (section == nullptr || key == nullptr) {
        std::vector<std::string> names;
        if (doc) {
            std::string wanted = TrimmedName(section);
            for (const Line& line : doc->lines) {
                if (section == nullptr && line.kind == LineKind::Section)
                    AddUniqueName(names, line.name);
                else if (section != nullptr && line.kind == LineKind::Key && doc->InSection(line, wanted))
                    AddUniqueName(names, line.name);
            }
        }
        return CopyNameList(names, buffer, size);
    }

    std::string value;
    const Line* line = doc ? doc->FindKey(TrimmedName(section), TrimmedName(key)) : nullptr;
    if (line != nullptr) {
        value = ValueOf(*line);
    } else {
        // Windows drops trailing blanks of the default.
        value = defaultValue ? defaultValue : "";
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
    }
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, int defaultValue, LPCTSTR fileName)
{
    CString value;
    if (!Platform::ReadProfileValue(fileName, section, key, value) || value.IsEmpty())
        return static_cast<UINT>(defaultValue);
    const char* p = value.GetString();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Unsigned arithmetic wraps like the 32-bit conversion of Windows, without overflow.
    UINT result = 0;
    while (*p >= '0' && *p <= '9')
        result = result * 10u + static_cast<UINT>(*p++ - '0');
    return negative ? 0u - result : result;
}

BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName)
{
    if (fileName == nullptr || *fileName == '\0')
        return FALSE;
    if (section == nullptr) {
        if (key != nullptr || value != nullptr)
            return FALSE;
        // A flush: the next read reads the file.
        DocumentCache::Instance().Forget(Platform::ToNativePath(fileName));
        return TRUE;
    }
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return FALSE;
    std::string sectionName = TrimmedName(section);
    std::string keyName = TrimmedName(key);
    if (key != nullptr && !IsWritableKey(keyName))
        return FALSE;

    return ChangeFile(fileName, [&](Document& doc) {
        if (key == nullptr)
            return doc.RemoveSection(sectionName);
        if (value == nullptr)
            return doc.RemoveKey(sectionName, keyName);
        return doc.SetValue(sectionName, keyName, value);
    });
}

namespace Platform {

bool ReadProfileValue(const char* fileName, const char* section, const char* key, CString& value)
{
    value.Empty();
    if (section == nullptr || key == nullptr)
        return false;
    const std::shared_ptr<const Document> doc = LoadDocument(fileName);
    if (!doc)
        return false;
    const Line* line = doc->FindKey(TrimmedName(section), TrimmedName(key));
    if (line == nullptr)
        return false;
    value = CString(ValueOf(*line));
    return true;
}

BOOL WriteProfileValues(const char* fileName, const std::vector<ProfileWrite>& writes)
{
    if (fileName == nullptr || *fileName == '\0')
        return FALSE;
    for (const ProfileWrite& w : writes) {
        const char* value = w.value ? w.value->GetString() : nullptr;
        if (HasLineBreak(w.section) || HasLineBreak(w.key) || HasLineBreak(value)
            || !IsWritableKey(TrimmedName(w.key)))
            return FALSE;
    }
    if (writes.empty())
        return TRUE;
    return ChangeFile(fileName, [&](Document& doc) {
        bool changed = false;
        for (const ProfileWrite& w : writes) {
            const std::string section = TrimmedName(w.section);
            const std::string key = TrimmedName(w.key);
            // Each change is made, even after one that changed something.
            if (w.value ? doc.SetValue(section, key, w.value->GetString()) : doc.RemoveKey(section, key))
                changed = true;
        }
        return changed;
    });
}

bool ProfileSectionExists(const char* fileName, const char* section)
{
    if (section == nullptr)
        return false;
    const std::shared_ptr<const Document> doc = LoadDocument(fileName);
    return doc && doc->HasSection(TrimmedName(section));
}

} // namespace Platform

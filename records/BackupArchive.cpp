/*
 * Writes all backup files into one archive and restores them so that an interruption leaves either
 * the old files or a list that finishes the new ones. Each entry has a kHeaderSize header, with
 * little-endian ints for product and major version at 0 and 4, the name at 8, the length at 88,
 * the entry count at 92 and the folder at 96, and then the file's bytes. An archive is first
 * written to a ".part-<n>" file beside its path and then renamed. A restore checks the whole
 * archive, copies each entry to a temporary file of its own, writes the pending-renames list,
 * renames, then removes the list. FinishPendingRestore, at the next start, completes a list that
 * is left over or removes temporary files. Restore and recovery exclude each other through a lock
 * file in the data folder.
 */
#include "records/BackupArchive.h"

#include "records/VarBase.h"

#include "foundation/Folders.h"
#include "platform/core/File.h"
#include "platform/core/System.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace BackupArchive {

namespace {

// Copies go in pieces of this size; the archive format does not see it.
constexpr size_t kCopyPiece = 256 * 1024;
// The pending-renames list is small: a line per entry.
constexpr LONGLONG kLongestPendingList = 16 * 1024 * 1024;
// A list whose first line differs is not taken as whole and is only removed.
constexpr const char* kPendingFirstLine = "tolvane-restore 1";

// Little-endian: 0x01020304 is stored as the bytes 04 03 02 01.
void PutInt(BYTE* p, int v)
{
    const auto u = static_cast<DWORD>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(u >> (8 * i));
}

// The inverse of PutInt: the four bytes in little-endian order, read back as a signed int.
int GetInt(const BYTE* p)
{
    const DWORD u = static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16
        | static_cast<DWORD>(p[3]) << 24;
    return static_cast<int>(u);
}

// Text that is not a number gives 0 through atoi.
int StringValue(UINT id)
{
    CString text;
    text.LoadString(id);
    return std::atoi(text.GetString());
}

CString TargetPath(Folder folder, const char* name)
{
    return folder == Folder::data ? GetDataFilePath(name) : GetImageFilePath(name);
}

// The folder itself, without a trailing separator.
CString FolderPath(Folder folder)
{
    // TargetPath with an empty name ends with a separator, and Left drops that last character.
    CString path = TargetPath(folder, "");
    return path.Left(path.GetLength() - 1);
}

// Locks a range of the record file the way the store waits for its own locks.
bool LockWithRetry(CFile& file, ULONGLONG offset, ULONGLONG count)
{
    // One try without waiting, then a try every kLockRetryMs until kLockTimeoutMs have passed; the
    // unsigned tick difference stays right when the counter wraps.
    if (file.LockRange(offset, count))
        return true;
    const DWORD start = GetTickCount();
    for (;;) {
        Sleep(CVarBase::kLockRetryMs);
        if (GetTickCount() - start >= static_cast<DWORD>(CVarBase::kLockTimeoutMs))
            return false;
        if (file.LockRange(offset, count))
            return true;
    }
}

// Creates a file of a new name beside path: path + suffix + a number.
bool CreateBeside(const CString& path, const char* suffix, CFile& file, CString& created)
{
    // Suffix numbers 1..999; a name that exists moves on to the next number, while any other open
    // error stops the search at once.
    for (int n = 1; n < 1000; ++n) {
        CString candidate;
        candidate.Format("%s%s%d", path.GetString(), suffix, n);
        if (file.Open(candidate, CFile::modeCreateNew | CFile::modeNoFollow | CFile::modeWrite | CFile::typeBinary)) {
            created = candidate;
            return true;
        }
        if (Platform::GetLastError() != EEXIST)
            return false;
    }
    return false;
}

// Copies exactly length bytes from source at offset to the end of target. A
// source that ends first is an error of the source (readError true).
bool CopyBytes(CFile& source, ULONGLONG offset, ULONGLONG length, CFile& target, std::vector<BYTE>& piece,
               bool& readError)
{
    readError = false;
    while (length > 0) {
        // At most one piece per round; a short read, including one at the end of the file, is
        // treated as a source error.
        const size_t n = static_cast<size_t>(std::min<ULONGLONG>(length, piece.size()));
        const long long got = source.ReadAt(offset, piece.data(), n);
        if (got != static_cast<long long>(n)) {
            // A negative result keeps the error code the read set.
            if (got >= 0)
                Platform::SetLastError(EIO); // the file became shorter meanwhile
            readError = true;
            return false;
        }
        if (!target.Write(piece.data(), n))
            return false;
        offset += n;
        length -= n;
    }
    return true;
}

bool HasOwnPrefix(const CString& name)
{
    // The prefix is compared without regard to case.
    const int n = static_cast<int>(std::strlen(kOwnPrefix));
    return name.GetLength() >= n && name.Left(n).CompareNoCase(kOwnPrefix) == 0;
}

// No folder, no way up, no control byte.
bool IsBareName(const CString& name)
{
    // Rejects "..", the separators and the colon, so a name can only point to a file directly
    // inside its folder.
    if (name.IsEmpty() || name == "." || name.Find("..") >= 0 || name.FindOneOf("\\/:") >= 0)
        return false;
    for (char c : name.str()) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

// The names the restore gives its own temporary files: ".restore-<n>.tmp" and
// the list while it is written. Nothing else is ever removed.
bool IsOwnTemporaryName(const CString& name)
{
    if (name.CompareNoCase(".restore-pending.new") == 0)
        return true;
    const std::string& s = name.str();
    const size_t prefix = std::strlen(kOwnPrefix);
    // The name must be the prefix, at least one digit, then ".tmp": prefix + "12.tmp" matches,
    // while prefix + ".tmp" and prefix + "1a.tmp" do not.
    if (s.size() <= prefix + 4 || !HasOwnPrefix(name) || s.compare(s.size() - 4, 4, ".tmp") != 0)
        return false;
    for (size_t i = prefix; i < s.size() - 4; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Holds the restore's lock file in the data folder.
class RestoreLock {
public:
    // waitMs 0: one try.
    bool Take(DWORD waitMs)
    {
        const CString path = GetDataFilePath(kLockName);
        // The file is made on first use and never truncated; the lock on its first byte is what
        // excludes, and shareDenyNone lets other copies open it to try.
        if (!m_file.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::modeNoFollow
                             | CFile::shareDenyNone | CFile::typeBinary))
            return false;
        if (m_file.LockRange(0, 1))
            return true;
        const DWORD start = GetTickCount();
        // waitMs 0 skips the loop; a failure closes the file, so nothing stays held.
        while (GetTickCount() - start < waitMs) {
            Sleep(CVarBase::kLockRetryMs);
            if (m_file.LockRange(0, 1))
                return true;
        }
        (void)m_file.Close();
        return false;
    }

private:
    CFile m_file;
};

struct PendingRename {
    Folder folder;
    CString temp;   // name in the folder
    CString target; // name in the folder
};

// Renames what is still to be renamed; true when every entry is in place.
bool ApplyRenames(const std::vector<PendingRename>& renames, int& error)
{
    // Goes on after a failure so as many entries as possible end up in place; error keeps the code
    // of the first failure.
    bool ok = true;
    for (const PendingRename& r : renames) {
        const CString temp = TargetPath(r.folder, r.temp);
        // A temporary file that is gone was renamed before the interruption.
        if (Platform::GetPathKind(temp) != Platform::PathKind::file)
            continue;
        if (!CFile::Rename(temp, TargetPath(r.folder, r.target))) {
            if (ok)
                error = Platform::GetLastError();
            ok = false;
        }
    }
    return ok;
}

bool SyncFolders(bool data, bool images)
{
    bool ok = true;
    // Only folders that are asked for and exist are synced; every one is tried even after a
    // failure.
    for (Folder folder : {Folder::data, Folder::images})
        if ((folder == Folder::data ? data : images) && Platform::DirectoryExists(FolderPath(folder)))
            ok = Platform::SyncFolder(FolderPath(folder)) && ok;
    return ok;
}

// One line per rename, "folder TAB temp TAB target", with the folder's enum number, which
// ParsePendingList reads back as 0 for data and 1 for images; two renames give four lines ending
// in "end 2".
CString PendingListText(const std::vector<PendingRename>& renames)
{
    std::string text = std::string(kPendingFirstLine) + "\n";
    for (const PendingRename& r : renames)
        text += std::to_string(static_cast<int>(r.folder)) + "\t" + r.temp.str() + "\t" + r.target.str() + "\n";
    text += "end " + std::to_string(renames.size()) + "\n";
    return CString(text);
}

// False for a list that is not whole or names what the restore never writes.
bool ParsePendingList(const std::string& text, std::vector<PendingRename>& renames)
{
    renames.clear();
    size_t pos = 0;
    std::vector<std::string> lines;
    // Every line must end with a newline; text without a final one counts as cut short.
    while (pos < text.size()) {
        const size_t feed = text.find('\n', pos);
        if (feed == std::string::npos)
            return false; // cut short
        lines.push_back(text.substr(pos, feed - pos));
        pos = feed + 1;
    }
    if (lines.size() < 2 || lines.front() != kPendingFirstLine)
        return false;
    // The last line must count the lines between it and the first one: four lines need "end 2".
    if (lines.back() != "end " + std::to_string(lines.size() - 2))
        return false;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        // The folder field is exactly one character, '0' or '1', followed by two tabs.
        if (tab2 == std::string::npos || tab1 != 1 || (line[0] != '0' && line[0] != '1'))
            return false;
        PendingRename r {line[0] == '0' ? Folder::data : Folder::images, CString(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                         CString(line.substr(tab2 + 1))};
        // A list can therefore only rename the restore's own numbered temporary files onto plain
        // names in the two folders.
        if (!IsOwnTemporaryName(r.temp) || r.temp.CompareNoCase(".restore-pending.new") == 0 || !IsPlainEntryName(r.target))
            return false;
        renames.push_back(std::move(r));
    }
    return true;
}

// Removes the restore's temporary files from both folders; true when none is left.
bool RemoveLeftovers()
{
    bool ok = true;
    for (Folder folder : {Folder::data, Folder::images}) {
        std::vector<CString> names;
        // Every matching file is tried; the result is false if any removal failed.
        Platform::ListFiles(FolderPath(folder), "*", names);
        for (const CString& name : names)
            if (IsOwnTemporaryName(name))
                ok = CFile::Remove(TargetPath(folder, name)) && ok;
    }
    return ok;
}

// The cheap check at start: it stops at the first temporary file it finds.
bool AnyLeftovers()
{
    for (Folder folder : {Folder::data, Folder::images}) {
        std::vector<CString> names;
        Platform::ListFiles(FolderPath(folder), "*", names);
        for (const CString& name : names)
            if (IsOwnTemporaryName(name))
                return true;
    }
    return false;
}

} // namespace

Identity GetProgramIdentity()
{
    // Product from string 101; the major version is string 100 divided by 100, so 412 gives 4.
    return Identity {StringValue(101), StringValue(100) / 100};
}

// Excluding the restore's prefix keeps an archive entry from being named like one of its temporary
// files.
bool IsPlainEntryName(const CString& name)
{
    return IsBareName(name) && !HasOwnPrefix(name);
}

CString GetPendingListPath()
{
    return GetDataFilePath(kPendingListName);
}

WriteOutcome WriteArchive(const std::vector<Source>& sources, const char* archivePath, const Identity& identity,
                          Durability durability, ExistingArchive existing)
{
    WriteOutcome outcome;
    auto fail = [&](WriteStatus status, const CString& file) {
        outcome.status = status;
        outcome.file = file;
        outcome.error = Platform::GetLastError();
        outcome.entries = 0;
        return outcome;
    };

    // Every source is opened before anything is written: the count in the
    // headers is then the number of entries that follow.
    struct Opened {
        const Source* source;
        CFile file;
    };
    std::vector<Opened> opened;
    // A source file that does not exist is skipped, not an error; count is the number of files
    // actually opened.
    for (const Source& source : sources) {
        if (!CFile::Exists(source.path))
            continue;
        if (source.name.GetLength() > kLongestName)
            return fail(WriteStatus::nameTooLong, source.path);
        if (!IsPlainEntryName(source.name))
            return fail(WriteStatus::nameNotPlain, source.path);
        Opened o {&source, CFile()};
        if (!o.file.Open(source.path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
            return fail(WriteStatus::sourceUnreadable, source.path);
        opened.push_back(std::move(o));
    }

    const CString target = archivePath ? archivePath : "";
    CFile archive;
    CString temp;
    // The archive is built in a ".part-<n>" file beside the target, so the target only ever
    // appears complete.
    if (!CreateBeside(target, ".part-", archive, temp))
        return fail(WriteStatus::archiveNotWritten, target);
    // Closes and deletes the partial file but keeps the failure's own error code.
    auto failRemoving = [&](WriteStatus status, const CString& file) {
        WriteOutcome result = fail(status, file);
        (void)archive.Close();
        (void)CFile::Remove(temp);
        Platform::SetLastError(result.error);
        return result;
    };

    std::vector<BYTE> piece(kCopyPiece);
    const int count = static_cast<int>(opened.size());
    for (Opened& o : opened) {
        // Ordinary files copy the length they had when opened; a negative length is taken as 0.
        ULONGLONG length = static_cast<ULONGLONG>(std::max<LONGLONG>(o.file.GetLengthAtOpen(), 0));
        if (o.source->kind == Source::Kind::recordFile) {
            // The header lock holds off inserts and moves, the only writes
            // that make the file longer; with it held the length stays, and the
            // lock of the rest holds off the writes in place.
            if (!LockWithRetry(o.file, 0, CVarBase::kHeaderSize))
                return failRemoving(WriteStatus::recordFileBusy, o.source->path);
            // The record file's length is read again after the header lock, when no insert can
            // change it any more.
            const LONGLONG now = o.file.GetLength();
            if (now < 0)
                return failRemoving(WriteStatus::sourceUnreadable, o.source->path);
            length = static_cast<ULONGLONG>(now);
            if (length > static_cast<ULONGLONG>(CVarBase::kHeaderSize)
                && !LockWithRetry(o.file, CVarBase::kHeaderSize, length - CVarBase::kHeaderSize))
                return failRemoving(WriteStatus::recordFileBusy, o.source->path);
        }
        // The header's length field is a signed 32-bit int, and the reader refuses negative
        // lengths.
        if (length > 0x7FFFFFFFull) {
            Platform::SetLastError(EFBIG);
            return failRemoving(WriteStatus::sourceUnreadable, o.source->path);
        }
        // Zeroed, so the unused bytes of the name field are 0 and the reader's strnlen stops at
        // them.
        BYTE header[kHeaderSize] = {};
        PutInt(header, identity.product);
        PutInt(header + 4, identity.majorVersion);
        std::memcpy(header + 8, o.source->name.GetString(), static_cast<size_t>(o.source->name.GetLength()));
        PutInt(header + 88, static_cast<int>(length));
        // Every header carries the same count, and the reader refuses an archive whose counts
        // differ.
        PutInt(header + 92, count);
        PutInt(header + 96, static_cast<int>(o.source->folder));
        if (!archive.Write(header, kHeaderSize))
            return failRemoving(WriteStatus::archiveNotWritten, target);
        bool readError = false;
        if (!CopyBytes(o.file, 0, length, archive, piece, readError))
            return failRemoving(readError ? WriteStatus::sourceUnreadable : WriteStatus::archiveNotWritten,
                                readError ? o.source->path : target);
        // Closing gives the locks back at once.
        (void)o.file.Close();
    }
    if (durability == Durability::flushed && !archive.Flush())
        return failRemoving(WriteStatus::archiveNotWritten, target);
    if (!archive.Close()) {
        WriteOutcome result = fail(WriteStatus::archiveNotWritten, target);
        (void)CFile::Remove(temp);
        return result;
    }
    // keep renames without replacing, so a file that appeared at the target meanwhile fails with
    // EEXIST and becomes archiveExists, which CreateAutoBackup answers by trying a new name.
    const bool renamed =
        existing == ExistingArchive::keep ? Platform::RenameNoReplace(temp, target) : CFile::Rename(temp, target);
    if (!renamed) {
        const bool exists = Platform::GetLastError() == EEXIST;
        WriteOutcome result = fail(exists ? WriteStatus::archiveExists : WriteStatus::archiveNotWritten, target);
        (void)CFile::Remove(temp);
        return result;
    }
    // The folder sync makes the rename itself durable; if it fails, the archive is in place but
    // the result is still a failure.
    if (durability == Durability::flushed && !Platform::SyncFolder(GetFolderPart(target)))
        return fail(WriteStatus::archiveNotWritten, target);
    outcome.entries = count;
    return outcome;
}

RestoreOutcome RestoreArchive(const char* archivePath, const Identity& identity)
{
    RestoreOutcome outcome;
    const CString path = archivePath ? archivePath : "";
    auto fail = [&](RestoreStatus status, const CString& file) {
        outcome.status = status;
        outcome.file = file;
        outcome.error = Platform::GetLastError();
        outcome.entries = 0;
        return outcome;
    };

    CFile archive;
    // Opened shared so that other readers are not shut out.
    if (!archive.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return fail(RestoreStatus::notOpened, path);
    const LONGLONG size = archive.GetLength();
    if (size < 0)
        return fail(RestoreStatus::readFailed, path);

    // The whole archive is checked before the first file is made.
    struct Entry {
        Folder folder;
        CString name;
        ULONGLONG offset;
        ULONGLONG length;
        bool superseded = false; // a later entry has the same target
    };
    std::vector<Entry> entries;
    ULONGLONG at = 0;
    int count = 0;
    // The first header sets count in 1..kMostEntries, and every later one must repeat it; exactly
    // count entries are read, and bytes after the last one are ignored.
    do {
        BYTE header[kHeaderSize];
        const long long got = archive.ReadAt(at, header, kHeaderSize);
        if (got < 0)
            return fail(RestoreStatus::readFailed, path);
        if (got < kHeaderSize)
            return fail(RestoreStatus::damaged, path);
        // Checked in every header, so an archive with entries of another program or version fails
        // as wrongProgram.
        if (GetInt(header) != identity.product || GetInt(header + 4) != identity.majorVersion)
            return fail(RestoreStatus::wrongProgram, path);
        const int entryCount = GetInt(header + 92);
        if (entries.empty()) {
            if (entryCount < 1 || entryCount > kMostEntries)
                return fail(RestoreStatus::damaged, path);
            count = entryCount;
        } else if (entryCount != count) {
            return fail(RestoreStatus::damaged, path);
        }
        const char* field = reinterpret_cast<const char*>(header + 8);
        // The name runs to the first zero byte, or to the end of the field if it has none.
        const CString name(std::string(field, strnlen(field, kNameFieldSize)));
        const int length = GetInt(header + 88);
        const int folder = GetInt(header + 96);
        if (!IsPlainEntryName(name) || length < 0 || (folder != 0 && folder != 1))
            return fail(RestoreStatus::damaged, path);
        const ULONGLONG data = at + kHeaderSize;
        // Compared as a remainder, so a large length cannot overflow data + length.
        if (static_cast<ULONGLONG>(size) < data || static_cast<ULONGLONG>(size) - data < static_cast<ULONGLONG>(length))
            return fail(RestoreStatus::damaged, path); // cut short
        entries.push_back(Entry {folder == 0 ? Folder::data : Folder::images, name, data, static_cast<ULONGLONG>(length)});
        at = data + static_cast<ULONGLONG>(length);
    } while (static_cast<int>(entries.size()) < count);

    // Only plain files are replaced, and a symbolic link never: it would lead
    // the archive's bytes out of the folder.
    bool useData = false;
    bool useImages = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        (e.folder == Folder::data ? useData : useImages) = true;
        const CString target = TargetPath(e.folder, e.name);
        const Platform::PathKind kind = Platform::GetPathKind(target);
        if (kind != Platform::PathKind::missing && kind != Platform::PathKind::file) {
            Platform::SetLastError(kind == Platform::PathKind::link ? ELOOP : EISDIR);
            return fail(RestoreStatus::targetRefused, target);
        }
        // When two entries share a target, the later one wins: the earlier is marked superseded
        // and skipped, so each target is written once.
        for (size_t j = i + 1; j < entries.size() && !e.superseded; ++j)
            e.superseded = entries[j].folder == e.folder && entries[j].name == e.name;
    }
    // The restore's own files always go into the data folder.
    useData = true;
    for (Folder folder : {Folder::data, Folder::images}) {
        if (!(folder == Folder::data ? useData : useImages))
            continue;
        const CString dir = FolderPath(folder);
        // A missing folder is made; a path that exists but is no directory is refused before
        // anything is written.
        if (Platform::GetPathKind(dir) == Platform::PathKind::missing && !Platform::CreateDirectory(dir))
            return fail(RestoreStatus::writeFailed, dir);
        if (!Platform::DirectoryExists(dir)) {
            Platform::SetLastError(ENOTDIR);
            return fail(RestoreStatus::targetRefused, dir);
        }
    }

    RestoreLock lock;
    // Waits up to the store's lock timeout; EAGAIN, EACCES or no error code mean another copy
    // holds the lock, reported as busy.
    if (!lock.Take(static_cast<DWORD>(CVarBase::kLockTimeoutMs))) {
        const bool busy = Platform::GetLastError() == EAGAIN || Platform::GetLastError() == EACCES
            || Platform::GetLastError() == 0;
        return fail(busy ? RestoreStatus::busy : RestoreStatus::writeFailed, GetDataFilePath(kLockName));
    }

    // Every entry into a new file beside its target, on the disk before any
    // target changes.
    std::vector<PendingRename> renames;
    // Deletes every temporary file made so far while keeping the error code that caused the
    // failure.
    auto removeTemps = [&] {
        const int error = Platform::GetLastError();
        for (const PendingRename& r : renames)
            (void)CFile::Remove(TargetPath(r.folder, r.temp));
        Platform::SetLastError(error);
    };
    std::vector<BYTE> piece(kCopyPiece);
    int serial = 0;
    for (const Entry& e : entries) {
        if (e.superseded)
            continue;
        CFile temp;
        CString tempName;
        for (;;) {
            // serial keeps rising across entries, so each temporary name is new within this
            // restore; names already taken are skipped up to serial 100000.
            tempName.Format("%s%d.tmp", kOwnPrefix, ++serial);
            if (temp.Open(TargetPath(e.folder, tempName),
                          CFile::modeCreateNew | CFile::modeNoFollow | CFile::modeWrite | CFile::typeBinary))
                break;
            if (Platform::GetLastError() != EEXIST || serial > 100000) {
                removeTemps();
                return fail(RestoreStatus::writeFailed, TargetPath(e.folder, e.name));
            }
        }
        // Recorded before the copy, so removeTemps also deletes the file of a copy that fails.
        renames.push_back(PendingRename {e.folder, tempName, e.name});
        bool readError = false;
        // Each temporary file is flushed before it is closed, so its bytes are on the disk before
        // the list names it.
        const bool copied = CopyBytes(archive, e.offset, e.length, temp, piece, readError) && temp.Flush();
        const bool closed = temp.Close();
        if (!copied || !closed) {
            removeTemps();
            return fail(readError ? RestoreStatus::readFailed : RestoreStatus::writeFailed,
                        readError ? path : TargetPath(e.folder, e.name));
        }
    }
    (void)archive.Close();

    // The list of renames, whole and on the disk, before the first rename.
    const CString listPath = GetPendingListPath();
    const CString listTemp = GetDataFilePath(".restore-pending.new");
    {
        // A list left half written by an interrupted restore is removed first, since modeCreateNew
        // would refuse it.
        if (Platform::GetPathKind(listTemp) == Platform::PathKind::file)
            (void)CFile::Remove(listTemp);
        CFile list;
        const CString text = PendingListText(renames);
        // The folders are synced first, so the list on the disk only names temporary files that
        // exist; the list is flushed, renamed into place, and the data folder synced.
        const bool written = SyncFolders(useData, useImages)
            && list.Open(listTemp, CFile::modeCreateNew | CFile::modeNoFollow | CFile::modeWrite | CFile::typeBinary)
            && list.Write(text.GetString(), static_cast<size_t>(text.GetLength())) && list.Flush();
        const bool closed = list.Close();
        // On failure both list files and all temporary files go; no target has changed yet.
        if (!written || !closed || !CFile::Rename(listTemp, listPath) || !Platform::SyncFolder(FolderPath(Folder::data))) {
            const int error = Platform::GetLastError();
            (void)CFile::Remove(listTemp);
            (void)CFile::Remove(listPath);
            Platform::SetLastError(error);
            removeTemps();
            return fail(RestoreStatus::writeFailed, listPath);
        }
    }

    int error = 0;
    // From here on targets may have changed, so changed is true even on failure, and the list
    // stays for FinishPendingRestore.
    if (!ApplyRenames(renames, error)) {
        outcome.changed = true;
        Platform::SetLastError(error);
        return fail(RestoreStatus::renameFailed, path);
    }
    outcome.changed = true;
    // The list is removed only after the renames are synced, so it is never gone while a rename
    // could still be lost.
    if (!SyncFolders(useData, useImages) || !CFile::Remove(listPath)) {
        // The renames are done; the list left behind is finished again at the next start.
        return fail(RestoreStatus::renameFailed, listPath);
    }
    (void)Platform::SyncFolder(FolderPath(Folder::data));
    outcome.entries = count;
    return outcome;
}

RecoveryStatus FinishPendingRestore()
{
    // Nearly every start finds nothing; then no lock file is made either.
    const bool pending = Platform::GetPathKind(GetPendingListPath()) != Platform::PathKind::missing;
    // No list and no temporary files: the usual start returns without touching the lock file.
    if (!pending && !AnyLeftovers())
        return RecoveryStatus::nothing;
    RestoreLock lock;
    // One try only; a restore or recovery in another copy gives busy.
    if (!lock.Take(0))
        return RecoveryStatus::busy;

    RecoveryStatus status = RecoveryStatus::cleaned;
    // Only a plain file is read as the list; any other kind is left to the removal below.
    if (Platform::GetPathKind(GetPendingListPath()) == Platform::PathKind::file) {
        CFile list;
        std::string text;
        bool read = list.Open(GetPendingListPath(), CFile::modeRead | CFile::modeNoFollow | CFile::typeBinary);
        const LONGLONG length = read ? list.GetLength() : -1;
        // The length is bounded before the buffer is made, so a huge file is treated as
        // unreadable.
        read = read && length >= 0 && length <= kLongestPendingList;
        if (read) {
            text.resize(static_cast<size_t>(length));
            read = list.ReadAt(0, text.data(), text.size()) == length;
        }
        (void)list.Close();
        if (!read)
            return RecoveryStatus::failed;
        std::vector<PendingRename> renames;
        // A list that is not whole was never put in place by a restore: nothing was renamed.
        if (ParsePendingList(text, renames)) {
            int error = 0;
            if (!ApplyRenames(renames, error) || !SyncFolders(true, true))
                return RecoveryStatus::failed;
            // finished tells the caller that targets were replaced; cleaned means only leftovers
            // were removed.
            status = RecoveryStatus::finished;
        }
    }
    // The list goes whether it was applied or was not whole; temporary files it never renamed are
    // then removed as leftovers.
    if (Platform::GetPathKind(GetPendingListPath()) != Platform::PathKind::missing
        && !CFile::Remove(GetPendingListPath()))
        return RecoveryStatus::failed;
    if (!RemoveLeftovers())
        return RecoveryStatus::failed;
    (void)SyncFolders(true, true);
    return status;
}

} // namespace BackupArchive

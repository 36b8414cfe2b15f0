// Binary files with Windows semantics: shared opens, positioned reads and writes,
// and byte-range locks that behave like Windows per-handle locks (Linux
// open-file-description locks). Errors are results; the text of the last error
// of the calling thread is kept for the file-error message.
#pragma once

#include "CString.h"

#include <vector>

struct stat;

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        // The last part of the path must not be a symbolic link: the open fails
        // instead of following it (for names that come from outside).
        modeNoFollow = 0x0100,
        // Creates the file, alone or with modeCreate; a name that is taken (also
        // by a link or a folder) fails with EEXIST and what is there stays untouched.
        modeCreateNew = 0x0200,
        // A file this open creates gets mode 0600: only its owner may read it.
        modePrivate = 0x0400,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    CFile(CFile&& other) noexcept;
    CFile& operator=(CFile&& other) noexcept;

    // modeCreate without modeNoTruncate truncates, as on Windows. Share flags are
    // accepted and ignored: every open is shared.
    [[nodiscard]] bool Open(const char* path, UINT flags);
    bool IsOpen() const { return m_fd >= 0; }
    // Of the open file, from the status taken when it was opened: the length then,
    // and whether it had no write permission bit (the read-only attribute, which
    // a handle of root may still write through).
    LONGLONG GetLengthAtOpen() const { return m_lengthAtOpen; }
    bool HasReadOnlyAttribute() const { return m_readOnlyAttribute; }
    // Closing releases every lock of this handle; false when the close reported an error.
    bool Close();

    // Reads up to n bytes at the current position; -1 on error.
    [[nodiscard]] long long Read(void* buffer, size_t n);
    // Writes all n bytes at the current position.
    [[nodiscard]] bool Write(const void* data, size_t n);
    // Positioned forms that leave the file position alone.
    [[nodiscard]] long long ReadAt(ULONGLONG offset, void* buffer, size_t n);
    [[nodiscard]] bool WriteAt(ULONGLONG offset, const void* data, size_t n);

    [[nodiscard]] bool Seek(LONGLONG offset, SeekPosition from);
    void SeekToBegin() { (void)Seek(0, begin); }
    LONGLONG GetPosition() const;
    // -1 on error.
    LONGLONG GetLength() const;
    [[nodiscard]] bool SetLength(ULONGLONG length);
    [[nodiscard]] bool Flush();
    // Owner may read, write and run it (mode 0700), through this handle.
    [[nodiscard]] bool MakeExecutable();

    // Exclusive lock of a byte range; fails at once when another handle holds an
    // overlapping lock, and when this handle already holds an overlapping range
    // (Windows never lets one handle lock a range twice). A handle opened for
    // reading only takes a shared lock, which still excludes every writer's lock.
    [[nodiscard]] bool LockRange(ULONGLONG offset, ULONGLONG count);
    // Unlocks exactly a range locked before through this handle.
    [[nodiscard]] bool UnlockRange(ULONGLONG offset, ULONGLONG count);

    const CString& GetFilePath() const { return m_path; }

    static bool Remove(const char* path);
    static bool Rename(const char* from, const char* to);
    static bool Exists(const char* path);
    // Size of a file on disk; -1 when it does not exist.
    static LONGLONG GetFileSize(const char* path);

private:
    struct Range {
        ULONGLONG offset;
        ULONGLONG count;
    };
    int m_fd = -1;
    bool m_readOnlyHandle = false; // opened for reading only: its locks are shared
    bool m_readOnlyAttribute = false;
    LONGLONG m_lengthAtOpen = 0;
    CString m_path;
    std::vector<Range> m_locks;
};

namespace Platform {

// errno-style code and system text of the calling thread's last platform error.
int GetLastError();
void SetLastError(int code);
CString GetLastErrorText();

// Converts a program path (1252) to the bytes the file system uses (UTF-8) and back.
// A name from the system comes back byte for byte, whatever it holds: what 1252
// lacks is carried escaped (CodePage::NativeToAnsi) and shown as its characters.
std::string ToNativePath(const char* path);
CString FromNativePath(const std::string& native);

// True for an existing file that must not be written: one without any write
// permission bit (the read-only attribute here; it refuses root as well) or one
// the system does not let this user write (access W_OK, also a read-only mount).
// Leaves the last error alone.
bool IsReadOnlyFile(const char* path);

// Which file a path names, its length and the times of its last change. File
// times tick in steps (a few milliseconds, whole seconds on some file systems):
// a write within the step of the change before it leaves the stamp as it was.
// Equal stamps taken before and after reading a file say nobody changed it in
// between only when the first was settled (IsSettled) as the read began.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;
    long long modifiedNs = 0;
    long long changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// False when the path names no file.
bool GetFileStamp(const char* path, FileStamp& stamp);
// The stamp of an open file (of its status as fstat gives it).
FileStamp FileStampOf(const struct ::stat& st);
// Now, on the clock the file times are taken from, in nanoseconds.
long long FileClockNow();
// True when the stamp's last change lies at least a clock step before the time
// given (FileClockNow): every later write then gives another stamp.
bool IsSettled(const FileStamp& stamp, long long atNs);
// The same, now.
bool IsSettled(const FileStamp& stamp);

// True when the path names a character device (such as /dev/full): a file that
// replaces it is written there in place, since a rename over it would replace the
// node itself. A pipe is not written in place: opening one without a reader would
// wait for ever.
bool IsDeviceFile(const char* path);
// True for a plain file (links followed): not a folder, device, pipe or socket.
bool IsRegularFile(const char* path);

// Makes the calling thread's system error code (errno) the last error: for the
// failure of a loaded library, which leaves its cause only there.
void TakeSystemError();

bool DirectoryExists(const char* path);

// What a path names, its last part not followed when it is a symbolic link.
enum class PathKind { missing, file, folder, link, other };
PathKind GetPathKind(const char* path);
// Makes the names in a folder (files created, renamed or removed there) durable.
[[nodiscard]] bool SyncFolder(const char* path);
// Renames only when no file of the new name exists; fails with EEXIST otherwise.
[[nodiscard]] bool RenameNoReplace(const char* from, const char* to);
bool CreateDirectory(const char* path);
CString GetCurrentDirectory();
bool SetCurrentDirectory(const char* path);
// Folder of the running executable, with a trailing "/".
CString GetExecutableFolder();

// Names (without folder) of the files, not folders, in a folder that match a
// wildcard pattern of "*" and "?" (compared without regard to case, as on Windows).
void ListFiles(const char* folder, const char* pattern, std::vector<CString>& names);

} // namespace Platform

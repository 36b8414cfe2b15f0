/*
 * Implements CFile and the Platform file helpers over POSIX descriptors and stat calls, and
 * converts every program path to native bytes with ToNativePath before the system sees it. Each
 * failure stores an errno-style code in a thread-local slot, which GetLastError and
 * GetLastErrorText read. A caller therefore has to ask on the same thread, before the next failing
 * call. Open records the access mode, the write permission bits and the length of the file.
 * LockRange and UnlockRange keep a per-handle list of held ranges in step with
 * open-file-description locks, and Close drops both with the descriptor. A static initialiser sets
 * SIGXFSZ to be ignored before main runs.
 */
#include "File.h"

#include "CodePage.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Kept per thread, so one thread's failure never overwrites the code another thread is about to
// read. 0 means that no error has been recorded.
thread_local int t_lastError = 0;

constexpr long long kNsPerSecond = 1'000'000'000LL;

// The read-only attribute: not one write permission bit (root is refused as well).
bool HasReadOnlyBits(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

void Fail()
{
    // Falls back to EIO when errno is 0, so a failure path never leaves the last error looking
    // like success.
    t_lastError = errno ? errno : EIO;
}

bool Overlaps(ULONGLONG a, ULONGLONG alen, ULONGLONG b, ULONGLONG blen)
{
    // Compares half-open ranges [a, a+alen) and [b, b+blen). For example, 10+5 and 15+3 do not
    // overlap (15 < 15 is false), while 10+6 and 15+3 do.
    return a < b + blen && b < a + alen;
}

// F_OFD_SETLK never waits: it fails at once on a conflict. The lock belongs to the open file
// description, not the process, so two CFile objects in one process exclude each other, and
// closing the descriptor releases the lock.
bool OfdLock(int fd, short type, ULONGLONG offset, ULONGLONG count)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(count);
    // For open-file-description locks, fcntl requires l_pid to be 0 and rejects any other value
    // with EINVAL.
    fl.l_pid = 0;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Wildcard match of "*" and "?" without regard to case.
bool Matches(const char* pattern, const char* name)
{
    if (*pattern == '\0')
        return *name == '\0';
    // A star tries every remainder of the name, starting with the empty match. For "*.TXT" against
    // "a.txt", ".TXT" first fails against "a.txt", then the name advances to ".txt", which matches
    // without regard to case.
    if (*pattern == '*') {
        for (const char* n = name;; ++n) {
            if (Matches(pattern + 1, n))
                return true;
            // The star gives up at the end of the name only after it has tried the empty
            // remainder, so a trailing "*" also matches nothing.
            if (*n == '\0')
                return false;
        }
    }
    if (*name == '\0')
        return false;
    // '?' consumes exactly one character, which is why an empty name was refused just above.
    if (*pattern == '?' || CodePage::ToLower(*pattern) == CodePage::ToLower(*name))
        return Matches(pattern + 1, name + 1);
    return false;
}

// A file-size limit (ulimit -f) would kill the process on the write that crosses
// it; ignored, that write fails with EFBIG and is reported like a full disk. A
// handler someone installed on purpose is left alone.
bool IgnoreFileSizeSignal()
{
    // The function-local static runs the lambda once, with thread-safe initialisation, so the call
    // in every Open costs nothing after the first.
    static const bool done = [] {
        struct sigaction current {};
        // The SA_SIGINFO test makes sure that sa_handler is the field in use, since it shares
        // storage with sa_sigaction.
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            !(current.sa_flags & SA_SIGINFO)) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
        // Returns true even when sigaction failed; the value only serves to run the lambda once.
        return true;
    }();
    return done;
}

// Every program that links the file layer gets it before main, the library's
// tests included.
[[maybe_unused]] const bool g_fileSizeSignalIgnored = IgnoreFileSizeSignal();

} // namespace

CFile::~CFile()
{
    // Closing releases this handle's locks; the result of the close is dropped.
    Close();
}

CFile::CFile(CFile&& other) noexcept
    : m_fd(other.m_fd)
    , m_readOnlyHandle(other.m_readOnlyHandle)
    , m_readOnlyAttribute(other.m_readOnlyAttribute)
    , m_lengthAtOpen(other.m_lengthAtOpen)
    , m_path(std::move(other.m_path))
    , m_locks(std::move(other.m_locks))
{
    // Leaves the source without a descriptor, so its destructor does not close the one now owned
    // here.
    other.m_fd = -1;
}

CFile& CFile::operator=(CFile&& other) noexcept
{
    if (this != &other) {
        // Closes and unlocks this handle's own file before taking the other's. The self-check
        // above keeps a self-move from closing the descriptor it would keep.
        Close();
        m_fd = other.m_fd;
        m_readOnlyHandle = other.m_readOnlyHandle;
        m_readOnlyAttribute = other.m_readOnlyAttribute;
        m_lengthAtOpen = other.m_lengthAtOpen;
        m_path = std::move(other.m_path);
        m_locks = std::move(other.m_locks);
        other.m_fd = -1;
    }
    return *this;
}

bool CFile::Open(const char* path, UINT flags)
{
    IgnoreFileSizeSignal(); // for files opened by other static initialisers
    // Reopening an open CFile first closes it, which drops its locks.
    Close();
    int mode = O_RDONLY;
    // modeReadWrite wins over modeWrite when both are set; with neither, the open is read-only,
    // since modeRead is 0.
    if (flags & modeReadWrite)
        mode = O_RDWR;
    else if (flags & modeWrite)
        mode = O_WRONLY;
    if (flags & modeCreateNew) {
        // O_CREAT together with O_EXCL follows no symbolic link, so a dangling link also fails
        // with EEXIST.
        mode |= O_CREAT | O_EXCL;
    } else if (flags & modeCreate) {
        mode |= O_CREAT;
        // modeCreate alone empties an existing file; modeNoTruncate keeps its content.
        if (!(flags & modeNoTruncate))
            mode |= O_TRUNC;
    }
    if (flags & modeNoFollow)
        mode |= O_NOFOLLOW;
    // Keeps the descriptor out of any program started later with exec.
    mode |= O_CLOEXEC;
    std::string native = Platform::ToNativePath(path);
    // The mode applies only when this open creates the file, and the umask then reduces it.
    int fd = ::open(native.c_str(), mode, (flags & modePrivate) ? 0600 : 0666);
    if (fd < 0) {
        Fail();
        return false;
    }
    struct stat st {};
    // A failed fstat is tolerated: the file opens with the read-only attribute false and a length
    // of 0.
    const bool known = fstat(fd, &st) == 0;
    // On Linux a directory opens read-only without error, so folders are refused here.
    if (known && S_ISDIR(st.st_mode)) {
        ::close(fd);
        t_lastError = EISDIR;
        return false;
    }
    m_fd = fd;
    // O_ACCMODE isolates the access bits; only a read-only handle takes shared locks in LockRange.
    m_readOnlyHandle = (mode & O_ACCMODE) == O_RDONLY;
    m_readOnlyAttribute = known && HasReadOnlyBits(st);
    m_lengthAtOpen = known ? static_cast<LONGLONG>(st.st_size) : 0;
    // Stores the path in the program's form, not the native bytes.
    m_path = path ? path : "";
    return true;
}

bool CFile::Close()
{
    if (m_fd < 0)
        return true;
    m_locks.clear();
    int rc = ::close(m_fd);
    // Resets the fields even when close reports an error: Linux releases the descriptor
    // regardless, and closing the number again could hit one reused by another thread.
    m_fd = -1;
    m_readOnlyHandle = false;
    m_readOnlyAttribute = false;
    m_lengthAtOpen = 0;
    if (rc != 0) {
        Fail();
        return false;
    }
    return true;
}

long long CFile::Read(void* buffer, size_t n)
{
    if (m_fd < 0) {
        t_lastError = EBADF;
        return -1;
    }
    size_t done = 0;
    // Loops until n bytes are read or end of file is reached. A request for 100 bytes with 60 left
    // returns 60 after a read that returns 0; EINTR is retried.
    while (done < n) {
        ssize_t r = ::read(m_fd, static_cast<char*>(buffer) + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            Fail();
            return -1;
        }
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long long>(done);
}

bool CFile::Write(const void* data, size_t n)
{
    if (m_fd < 0) {
        t_lastError = EBADF;
        return false;
    }
    size_t done = 0;
    // Repeats partial writes. A write that fails midway returns false after some bytes have
    // already been written; a crossed file-size limit fails here with EFBIG.
    while (done < n) {
        ssize_t w = ::write(m_fd, static_cast<const char*>(data) + done, n - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            Fail();
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

long long CFile::ReadAt(ULONGLONG offset, void* buffer, size_t n)
{
    if (m_fd < 0) {
        t_lastError = EBADF;
        return -1;
    }
    size_t done = 0;
    while (done < n) {
        // Advances the offset by what has already been read, so a partial pread resumes where it
        // stopped without moving the file position.
        ssize_t r = ::pread(m_fd, static_cast<char*>(buffer) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            Fail();
            return -1;
        }
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long long>(done);
}

bool CFile::WriteAt(ULONGLONG offset, const void* data, size_t n)
{
    if (m_fd < 0) {
        t_lastError = EBADF;
        return false;
    }
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::pwrite(m_fd, static_cast<const char*>(data) + done, n - done, static_cast<off_t>(offset + done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            Fail();
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

bool CFile::Seek(LONGLONG offset, SeekPosition from)
{
    // Any value other than begin or current is taken as SEEK_END.
    int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
    if (m_fd < 0 || ::lseek(m_fd, static_cast<off_t>(offset), whence) < 0) {
        Fail();
        return false;
    }
    return true;
}

LONGLONG CFile::GetPosition() const
{
    // Returns -1 for a closed handle or a failed lseek, without touching the last error.
    return m_fd < 0 ? -1 : static_cast<LONGLONG>(::lseek(m_fd, 0, SEEK_CUR));
}

LONGLONG CFile::GetLength() const
{
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0) {
        Fail();
        return -1;
    }
    // The current size from fstat, unlike GetLengthAtOpen.
    return static_cast<LONGLONG>(st.st_size);
}

bool CFile::SetLength(ULONGLONG length)
{
    // ftruncate cuts the file or extends it with zero bytes.
    if (m_fd < 0 || ::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
        Fail();
        return false;
    }
    return true;
}

bool CFile::Flush()
{
    // fsync waits until the file's data and metadata reach the device.
    if (m_fd < 0 || ::fsync(m_fd) != 0) {
        Fail();
        return false;
    }
    return true;
}

bool CFile::LockRange(ULONGLONG offset, ULONGLONG count)
{
    if (m_fd < 0) {
        t_lastError = EBADF;
        return false;
    }
    // A count of 0 would mean "to the end of file and beyond" to fcntl, so it is refused. The end
    // must also fit in off_t: offset LLONG_MAX-9 with count 10 is refused, while count 9 passes.
    if (count == 0 || offset > static_cast<ULONGLONG>(LLONG_MAX) - count) {
        t_lastError = EINVAL;
        return false;
    }
    // Locks through one descriptor merge and never conflict with each other, so only this list can
    // refuse a second overlapping range.
    for (const Range& r : m_locks)
        if (Overlaps(r.offset, r.count, offset, count)) {
            t_lastError = EDEADLK;
            return false;
        }
    // A handle opened for reading only cannot hold a write lock; its read lock
    // still waits for and holds off the write locks of writers.
    if (!OfdLock(m_fd, m_readOnlyHandle ? F_RDLCK : F_WRLCK, offset, count)) {
        Fail();
        return false;
    }
    // A range is recorded only after the kernel has granted it.
    m_locks.push_back({offset, count});
    return true;
}

bool CFile::UnlockRange(ULONGLONG offset, ULONGLONG count)
{
    if (m_fd < 0) {
        t_lastError = EBADF;
        return false;
    }
    for (auto it = m_locks.begin(); it != m_locks.end(); ++it) {
        // Only an exact earlier range unlocks; a part of one, or two ranges at once, fails with
        // ENOLCK.
        if (it->offset == offset && it->count == count) {
            if (!OfdLock(m_fd, F_UNLCK, offset, count)) {
                Fail();
                return false;
            }
            // The entry is erased only after the kernel unlock has succeeded, so the list and the
            // kernel state agree.
            m_locks.erase(it);
            return true;
        }
    }
    t_lastError = ENOLCK;
    return false;
}

bool CFile::Remove(const char* path)
{
    if (::unlink(Platform::ToNativePath(path).c_str()) != 0) {
        Fail();
        return false;
    }
    return true;
}

bool CFile::Rename(const char* from, const char* to)
{
    if (::rename(Platform::ToNativePath(from).c_str(), Platform::ToNativePath(to).c_str()) != 0) {
        Fail();
        return false;
    }
    return true;
}

bool CFile::Exists(const char* path)
{
    struct stat st {};
    // stat follows links: a dangling link and a folder both count as missing.
    return ::stat(Platform::ToNativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

LONGLONG CFile::GetFileSize(const char* path)
{
    struct stat st {};
    if (::stat(Platform::ToNativePath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return static_cast<LONGLONG>(st.st_size);
}

namespace Platform {

FileStamp FileStampOf(const struct ::stat& st)
{
    FileStamp stamp;
    stamp.device = static_cast<unsigned long long>(st.st_dev);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    // Nanoseconds since the epoch; for example, tv_sec 2 with tv_nsec 5 gives 2000000005.
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * kNsPerSecond + st.st_ctim.tv_nsec;
    return stamp;
}

bool GetFileStamp(const char* path, FileStamp& stamp)
{
    struct stat st {};
    // Only regular files get a stamp; folders, devices and pipes return false.
    if (::stat(ToNativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = FileStampOf(st);
    return true;
}

long long FileClockNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // CLOCK_REALTIME is the clock the file system takes its times from, so results compare
    // directly with modifiedNs and changedNs.
    return static_cast<long long>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

bool IsSettled(const FileStamp& stamp, long long atNs)
{
    // A change time of whole seconds: the file system keeps no finer times.
    const bool wholeSeconds = stamp.changedNs % kNsPerSecond == 0;
    // A change time of 10000000000 ns needs 2 s and is settled from 12000000000 ns on. A time of
    // 10030000000 ns needs 50 ms; a fine time that falls on a whole second is also treated as
    // coarse.
    const long long step = wholeSeconds ? 2 * kNsPerSecond : 50'000'000LL;
    return atNs - stamp.changedNs >= step;
}

bool IsSettled(const FileStamp& stamp)
{
    return IsSettled(stamp, FileClockNow());
}

int GetLastError()
{
    return t_lastError;
}

void SetLastError(int code)
{
    t_lastError = code;
}

CString GetLastErrorText()
{
    // With no recorded error, the text is empty.
    if (t_lastError == 0)
        return CString();
    char buf[256];
    // GNU strerror_r returns the text, which may not be buf.
    const char* text = strerror_r(t_lastError, buf, sizeof buf);
    // The system text is UTF-8 and is converted to the program's 1252 form.
    return CString(CodePage::Utf8ToAnsi(text ? text : ""));
}

std::string ToNativePath(const char* path)
{
    // A null path converts as empty.
    return CodePage::AnsiToNative(path ? path : "");
}

CString FromNativePath(const std::string& native)
{
    return CString(CodePage::NativeToAnsi(native));
}

bool IsReadOnlyFile(const char* path)
{
    std::string native = ToNativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // access sets errno when it refuses, so the caller's errno is restored afterwards.
    const int savedErrno = errno;
    // The bits are checked first, so a file without write bits counts as read-only even for root,
    // whom access(W_OK) usually lets through.
    const bool refused = HasReadOnlyBits(st) || ::access(native.c_str(), W_OK) != 0;
    errno = savedErrno;
    return refused;
}

bool IsDeviceFile(const char* path)
{
    struct stat st {};
    return ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool IsRegularFile(const char* path)
{
    struct stat st {};
    return ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void TakeSystemError()
{
    t_lastError = errno != 0 ? errno : EIO;
}

bool DirectoryExists(const char* path)
{
    struct stat st {};
    return ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

PathKind GetPathKind(const char* path)
{
    struct stat st {};
    // lstat reports a link itself, even when its target is missing.
    if (::lstat(ToNativePath(path).c_str(), &st) != 0)
        return PathKind::missing;
    if (S_ISLNK(st.st_mode))
        return PathKind::link;
    if (S_ISDIR(st.st_mode))
        return PathKind::folder;
    return S_ISREG(st.st_mode) ? PathKind::file : PathKind::other;
}

bool SyncFolder(const char* path)
{
    // O_DIRECTORY makes the open fail with ENOTDIR for anything but a folder; fsync on a folder's
    // descriptor commits its entries.
    const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Fail();
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // Fail runs before close, so the error recorded is the one from fsync.
    if (!synced)
        Fail();
    ::close(fd);
    return synced;
}

bool RenameNoReplace(const char* from, const char* to)
{
    // Checking and renaming happen in one step, so no file can appear in between. File systems
    // that do not support the flag fail with EINVAL.
    if (::renameat2(AT_FDCWD, ToNativePath(from).c_str(), AT_FDCWD, ToNativePath(to).c_str(), RENAME_NOREPLACE) != 0) {
        Fail();
        return false;
    }
    return true;
}

bool CreateDirectory(const char* path)
{
    if (::mkdir(ToNativePath(path).c_str(), 0777) != 0) {
        Fail();
        return false;
    }
    return true;
}

CString GetCurrentDirectory()
{
    char buf[PATH_MAX];
    // getcwd fails with ERANGE when the path does not fit the buffer.
    if (!::getcwd(buf, sizeof buf)) {
        Fail();
        return CString();
    }
    return FromNativePath(buf);
}

bool SetCurrentDirectory(const char* path)
{
    if (::chdir(ToNativePath(path).c_str()) != 0) {
        Fail();
        return false;
    }
    return true;
}

CString GetExecutableFolder()
{
    char buf[PATH_MAX];
    // readlink writes no terminator, so n serves as the length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return CString();
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    // Keeps the trailing slash: "/usr/bin/tool" gives "/usr/bin/".
    return FromNativePath(slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1));
}

void ListFiles(const char* folder, const char* pattern, std::vector<CString>& names)
{
    // A null or empty folder lists the current directory.
    std::string dir = ToNativePath(folder && *folder ? folder : ".");
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    CString pat = pattern ? pattern : "*";
    // "*.*" matches every name on Windows, also names without a dot.
    if (pat == "*.*")
        pat = "*";
    // stat follows links, so a link to a file is listed, while "." and ".." fail the regular-file
    // test.
    while (struct dirent* e = ::readdir(d)) {
        std::string full = dir + "/" + e->d_name;
        struct stat st {};
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        CString name = FromNativePath(e->d_name);
        // Matching uses the converted name, so the pattern and the name are in the same code page.
        if (Matches(pat, name))
            names.push_back(name);
    }
    ::closedir(d);
}

} // namespace Platform

bool CFile::MakeExecutable()
{
    if (m_fd < 0)
        return false;
    // fchmod acts on the opened file even if its path has been renamed since. Mode 0700 also
    // removes every group and other bit.
    if (::fchmod(m_fd, 0700) != 0) {
        Fail();
        return false;
    }
    return true;
}

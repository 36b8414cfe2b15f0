/*
 * Wraps a C stdio stream for reading and writing files, with an optional text mode in which CR LF
 * read from disk becomes LF and each written LF gets a CR before it. Open turns the CFile flags
 * into open(2) flags and an fdopen mode, refuses directories, FIFOs and sockets, and only then
 * hands the descriptor to a FILE stream. Close goes through a close function that tests can
 * replace, kept in an atomic. Read failures are told apart from the end of the file through ferror
 * and recorded as the platform's last error.
 */
#include "StdioFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Atomic, so SetStdioCloseForTesting and Close may run on different threads without a data race;
// null means fclose.
std::atomic<Platform::StdioCloseFunction> g_closeForTesting{nullptr};

} // namespace

Platform::StdioCloseFunction Platform::SetStdioCloseForTesting(StdioCloseFunction close)
{
    return g_closeForTesting.exchange(close);
}

CStdioFile::~CStdioFile()
{
    CStdioFile::Close();
}

BOOL CStdioFile::Open(const char* path, UINT flags)
{
    // Reopening first closes the previous stream; a failure of that close is not reported by Open.
    Close();
    int mode = O_RDONLY;
    const char* fmode = "rb";
    // modeReadWrite takes precedence over modeWrite; neither flag gives read-only. fdopen does not
    // truncate, so truncation comes only from O_TRUNC below.
    if (flags & CFile::modeReadWrite) {
        mode = O_RDWR;
        fmode = "r+b";
    } else if (flags & CFile::modeWrite) {
        mode = O_WRONLY;
        fmode = "wb";
    }
    // Without modeCreate a missing file fails with ENOENT; with it the file is emptied unless
    // modeNoTruncate is set.
    if (flags & CFile::modeCreate) {
        mode |= O_CREAT;
        if (!(flags & CFile::modeNoTruncate))
            mode |= O_TRUNC;
    }
    // Without waiting: a pipe in a file's place would hold the open until
    // another process opens its other end.
    int fd = ::open(Platform::ToNativePath(path).c_str(), mode | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        Platform::SetLastError(errno);
        return FALSE;
    }
    struct stat st {};
    // Directories report EISDIR, FIFOs and sockets ENXIO, and the descriptor is closed before
    // returning.
    if (fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        ::close(fd);
        Platform::SetLastError(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
        return FALSE;
    }
    // The non-blocking flag was needed only for the open; clearing it makes later reads and writes
    // wait normally.
    if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0)
        (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    m_fp = ::fdopen(fd, fmode);
    if (!m_fp) {
        // errno is saved before the close below, which could otherwise overwrite it; the
        // descriptor is not yet owned by a stream, so it is closed here.
        Platform::SetLastError(errno);
        ::close(fd);
        return FALSE;
    }
    m_text = !(flags & CFile::typeBinary);
    return TRUE;
}

BOOL CStdioFile::Close()
{
    if (!m_fp)
        return TRUE;
    std::FILE* fp = m_fp;
    // Cleared first, so the object counts as closed even when the close fails, as the header
    // promises.
    m_fp = nullptr;
    const Platform::StdioCloseFunction close = g_closeForTesting.load();
    if ((close ? close(fp) : std::fclose(fp)) != 0) {
        Platform::SetLastError(errno);
        return FALSE;
    }
    return TRUE;
}

int CStdioFile::GetByte()
{
    // Reset so NoteReadError can tell whether the failing getc set errno.
    errno = 0;
    int c = std::getc(m_fp);
    // Text mode: CR followed by LF yields one LF; a lone CR is returned as is and the following
    // byte pushed back. Bytes "a\r\nb" give 'a', '\n', 'b'.
    if (m_text && c == '\r') {
        int next = std::getc(m_fp);
        if (next == '\n')
            return '\n';
        if (next != EOF)
            std::ungetc(next, m_fp);
    }
    if (c == EOF)
        NoteReadError();
    return c;
}

void CStdioFile::NoteReadError()
{
    // Only a real stream error counts; a plain end of file leaves the last error unchanged, and
    // EIO stands in when getc left errno at 0.
    if (std::ferror(m_fp))
        Platform::SetLastError(errno != 0 ? errno : EIO);
}

BOOL CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_fp)
        return FALSE;
    std::string s;
    int c = GetByte();
    // At the end of the file the result is FALSE with line empty; a last line without a line feed
    // still returns TRUE.
    if (c == EOF)
        return FALSE;
    while (c != EOF && c != '\n') {
        s += static_cast<char>(c);
        c = GetByte();
    }
    line = CString(std::move(s));
    return TRUE;
}

char* CStdioFile::ReadString(char* buffer, UINT max)
{
    if (!m_fp || !buffer || max == 0)
        return nullptr;
    UINT n = 0;
    // n + 1 < max keeps room for the terminator: with max 4 and "abcdef\n" the buffer gets "abc"
    // and the rest waits for the next call.
    while (n + 1 < max) {
        int c = GetByte();
        if (c == EOF)
            break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[n] = '\0';
    return n == 0 ? nullptr : buffer;
}

BOOL CStdioFile::WriteString(const char* text)
{
    if (!m_fp)
        return FALSE;
    for (const char* p = text ? text : ""; *p; ++p) {
        // On a failing putc the bytes already written stay in the stream.
        if (m_text && *p == '\n' && std::putc('\r', m_fp) == EOF)
            return FALSE;
        if (std::putc(*p, m_fp) == EOF)
            return FALSE;
    }
    return TRUE;
}

UINT CStdioFile::Read(void* buffer, UINT n)
{
    if (!m_fp)
        return 0;
    errno = 0;
    const size_t got = std::fread(buffer, 1, n, m_fp);
    if (got < n)
        NoteReadError();
    return static_cast<UINT>(got);
}

BOOL CStdioFile::Write(const void* data, UINT n)
{
    return m_fp && std::fwrite(data, 1, n, m_fp) == n;
}

BOOL CStdioFile::Seek(LONGLONG offset, CFile::SeekPosition from)
{
    // Any value other than begin or current maps to SEEK_END.
    int whence = from == CFile::begin ? SEEK_SET : (from == CFile::current ? SEEK_CUR : SEEK_END);
    return m_fp && ::fseeko(m_fp, static_cast<off_t>(offset), whence) == 0;
}

LONGLONG CStdioFile::GetPosition() const
{
    return m_fp ? static_cast<LONGLONG>(::ftello(m_fp)) : -1;
}

BOOL CStdioFile::Flush()
{
    return m_fp && std::fflush(m_fp) == 0;
}

// Text files as the framework's text mode has them: CR LF on disk is a line
// feed in the program, and a written line feed becomes CR LF.
#pragma once

#include "File.h"

#include <cstdio>

class CStdioFile {
public:
    CStdioFile() = default;
    virtual ~CStdioFile();
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // Flags as CFile; typeBinary switches the line-end translation off.
    virtual BOOL Open(const char* path, UINT flags);
    // FALSE when the last bytes could not be written or the system refused the
    // close (the last error tells why); the file is closed either way.
    virtual BOOL Close();
    BOOL IsOpen() const { return m_fp != nullptr; }

    // The next line without its line feed; false at the end of the file, and
    // at a read error (HasReadError tells them apart).
    virtual BOOL ReadString(CString& line);
    // Reads at most max - 1 bytes of one line into buffer, keeping the line feed as
    // the framework does; null at the end of the file or at a read error.
    char* ReadString(char* buffer, UINT max);
    virtual BOOL WriteString(const char* text);

    // Raw bytes, without line-end translation: the bytes read, fewer than n at
    // the end of the file and at a read error, which sets the last error.
    UINT Read(void* buffer, UINT n);
    // TRUE once a read of the open file failed (a bad disk, a file the system
    // cannot give): what was read is not the whole file, though no more comes.
    BOOL HasReadError() const { return m_fp != nullptr && std::ferror(m_fp) != 0; }
    BOOL Write(const void* data, UINT n);
    BOOL Seek(LONGLONG offset, CFile::SeekPosition from);
    LONGLONG GetPosition() const;
    BOOL Flush();
    BOOL IsText() const { return m_text; }

private:
    int GetByte();
    // After a read that stopped short: a failure (not the end) sets the last error.
    void NoteReadError();
    std::FILE* m_fp = nullptr;
    bool m_text = true;
};

namespace Platform {

// Tests stand in for the close of a text file's stream (a full quota or a network
// folder that fails only there): the function must close the stream and answers
// as fclose, errno set on failure. Returns the previous one; null restores fclose.
using StdioCloseFunction = int (*)(std::FILE* stream);
StdioCloseFunction SetStdioCloseForTesting(StdioCloseFunction close);

} // namespace Platform

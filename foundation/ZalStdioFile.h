// Text files in UTF-16LE, UTF-8 or the ANSI code page: reading follows the
// byte-order mark, writing uses the encoding the caller chooses.
#pragma once

#include "platform/core/StdioFile.h"

#include <string>
#include <vector>

class CZalStdioFile : public CStdioFile {
public:
    enum Encoding { encodingUtf16 = 0, encodingAnsi = 1, encodingUtf8 = 2 };

    // Longest chunk of a line one read returns (bytes, or UTF-16 units).
    static constexpr UINT MaxLineChunk = 511999;

    CZalStdioFile() = default;

    // Opens in text mode; a file opened for reading is examined for a byte-order
    // mark, and the position is left behind it.
    BOOL Open(const char* path, UINT flags) override;
    // The next line in the ANSI code page; false at the end of the file.
    BOOL ReadString(CString& line) override;
    using CStdioFile::ReadString;
    // Writes an ANSI text in the write encoding.
    BOOL WriteString(const char* text) override;

    // One line of bytes without its line feed.
    BOOL ReadAnsiLine(CString& line);
    // One line of UTF-16 units without its line end.
    BOOL ReadWideLine(std::u16string& line);
    // Writes UTF-16 text as little-endian units, each line feed as CR LF, with the
    // mark FF FE before the first write.
    BOOL WriteWide(const std::u16string& text);

    int GetReadEncoding() const { return m_readEncoding; }
    int GetWriteEncoding() const { return m_writeEncoding; }
    void SetWriteEncoding(int encoding) { m_writeEncoding = encoding; }

private:
    int m_readEncoding = encodingAnsi;
    BOOL m_markWritten = FALSE;
    int m_writeEncoding = encodingUtf16;
    std::vector<char> m_lineBuffer;
};

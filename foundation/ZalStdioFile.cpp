/*
 * Reads and writes text lines over CStdioFile in UTF-16LE, UTF-8 or ANSI. Open picks the read
 * encoding from the byte-order mark, ReadString reads a line in that encoding and converts it to
 * ANSI, and WriteString converts ANSI text to the write encoding the caller set. WriteWide puts
 * the FF FE mark only before its first write on an object.
 */
#include "foundation/ZalStdioFile.h"

#include "foundation/TextHelpers.h"
#include "platform/core/CodePage.h"

BOOL CZalStdioFile::Open(const char* path, UINT flags)
{
    if (!CStdioFile::Open(path, flags))
        return FALSE;
    m_readEncoding = encodingAnsi;
    // A file opened for writing is not examined, so its read encoding stays ANSI.
    if (flags & CFile::modeWrite)
        return TRUE;

    unsigned char mark[3] = {0, 0, 0};
    UINT n = Read(mark, 2);
    if (n == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        m_readEncoding = encodingUtf16;
        return TRUE;
    }
    // A partial UTF-8 mark, such as EF BB 41, fails here and the Seek below rereads those bytes
    // from the start as ANSI.
    if (n == 2 && mark[0] == 0xEF && mark[1] == 0xBB && Read(mark + 2, 1) == 1 && mark[2] == 0xBF) {
        m_readEncoding = encodingUtf8;
        return TRUE;
    }
    (void)Seek(0, CFile::begin);
    return TRUE;
}

BOOL CZalStdioFile::ReadAnsiLine(CString& line)
{
    // One byte more than MaxLineChunk leaves room for the terminator, so a longer line comes back
    // in several reads.
    if (m_lineBuffer.empty())
        m_lineBuffer.resize(MaxLineChunk + 1);
    // A NUL byte inside a line ends its text, as with the framework's buffer read.
    if (!CStdioFile::ReadString(m_lineBuffer.data(), static_cast<UINT>(m_lineBuffer.size()))) {
        line.Empty();
        return FALSE;
    }
    line = m_lineBuffer.data();
    int n = line.GetLength();
    if (n > 0 && line.GetAt(n - 1) == '\n')
        line = line.Left(n - 1);
    return TRUE;
}

BOOL CZalStdioFile::ReadWideLine(std::u16string& line)
{
    line.clear();
    bool any = false;
    unsigned char unit[2];
    // A line longer than MaxLineChunk units returns its first chunk with TRUE, and the next call
    // continues it.
    while (line.size() < MaxLineChunk && Read(unit, 2) == 2) {
        any = true;
        // Units are little-endian, so bytes 41 00 give 'A'.
        char16_t c = static_cast<char16_t>(unit[0] | (unit[1] << 8));
        if (c == u'\n') {
            if (!line.empty() && line.back() == u'\r')
                line.pop_back();
            return TRUE;
        }
        line.push_back(c);
    }
    // A lone last byte of an odd-sized file is no UTF-16 unit and is dropped.
    return any ? TRUE : FALSE;
}

BOOL CZalStdioFile::ReadString(CString& line)
{
    if (m_readEncoding == encodingUtf16) {
        std::u16string wide;
        if (!ReadWideLine(wide)) {
            line.Empty();
            return FALSE;
        }
        line = WideToAnsi(wide);
        return TRUE;
    }
    if (!ReadAnsiLine(line))
        return FALSE;
    if (m_readEncoding == encodingUtf8)
        line = Utf8ToAnsi(line);
    return TRUE;
}

BOOL CZalStdioFile::WriteWide(const std::u16string& text)
{
    if (!m_markWritten) {
        static const unsigned char mark[2] = {0xFF, 0xFE};
        if (!Write(mark, 2))
            return FALSE;
        m_markWritten = TRUE;
    }
    std::string bytes;
    bytes.reserve(text.size() * 2 + 16);
    auto put = [&bytes](char16_t c) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    };
    for (char16_t c : text) {
        if (c == u'\n')
            put(u'\r');
        put(c);
    }
    // Empty text writes nothing after the mark and still succeeds.
    return bytes.empty() || Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CZalStdioFile::WriteString(const char* text)
{
    // A null text is written as an empty one.
    CString s = text ? text : "";
    switch (m_writeEncoding) {
    case encodingUtf16:
        // A text, not a path: every 1252 byte is its own character (the five
        // undefined ones their C1 controls), so the file reads back as written.
        return WriteWide(CodePage::AnsiToUtf16(s.str()));
    case encodingUtf8:
        return CStdioFile::WriteString(AnsiToUtf8(s));
    default:
        return CStdioFile::WriteString(s);
    }
}

/*
 * Tests CZalStdioFile, a text file that picks its read encoding from a byte order mark at Open and
 * turns lines into single-byte text and back. ReadAll writes raw bytes to a temporary file, reads
 * them back line by line and reports the encoding it found. The read table gives, per input, that
 * encoding (1 without a mark, 2 after a UTF-8 mark, 0 after a UTF-16 mark) and the expected lines.
 * Writes use the encoding chosen after Open, UTF-16 by default, with newlines written as CR LF.
 */
#include "LanguageTestSupport.h"

#include "foundation/ZalStdioFile.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;
using namespace std::string_literals;

// Builds UTF-16 little-endian bytes: each code unit goes out low byte first, so u"A" gives 'A'
// then 0.
std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

class ZalStdioFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }

    std::vector<std::string> ReadAll(const std::string& bytes, int* encoding = nullptr)
    {
        WriteBytes(Path(), bytes);
        CZalStdioFile file;
        std::vector<std::string> lines;
        if (!file.Open(Path().c_str(), CFile::modeRead | CFile::shareDenyNone)) {
            ADD_FAILURE() << "open failed";
            return lines;
        }
        if (encoding)
            *encoding = file.GetReadEncoding();
        CString line;
        while (file.ReadString(line))
            lines.push_back(line.str());
        // After the last line, ReadString reports the end and leaves line empty.
        EXPECT_TRUE(line.IsEmpty());
        return lines;
    }

    std::string Path() const { return m_folder.File("t.txt"); }

    TempFolder m_folder;
};

struct ReadCase {
    const char* what;
    std::string bytes;
    int encoding;
    std::vector<std::string> lines;
};

TEST_F(ZalStdioFileTest, ReadsByTheByteOrderMark)
{
    // Only LF ends a line, and a CR right before it is dropped, so a lone CR stays in the text. A
    // mark that is cut short is read as ANSI bytes, a character with no single-byte form comes
    // back as '?', and an odd last byte after a UTF-16 mark is dropped.
    const ReadCase cases[] = {
        {"crlf", "a\r\nb\r\n", 1, {"a", "b"}},
        {"empty line, last line without end", "a\r\n\r\nlast", 1, {"a", "", "last"}},
        {"lone cr stays", "a\rb\nc", 1, {"a\rb", "c"}},
        {"ansi bytes unchanged", "K\xFC\xC3\xBC\r\n", 1, {"K\xFC\xC3\xBC"}},
        {"empty file", "", 1, {}},
        {"one byte", "\xEF", 1, {"\xEF"}},
        {"utf8 mark", "\xEF\xBB\xBFK\xC3\xBC\r\n\xE2\x82\xAC", 2, {"K\xFC", "\x80"}},
        {"utf8 mark alone", "\xEF\xBB\xBF", 2, {}},
        {"broken utf8 mark", "\xEF\xBB" "Ax\r\n", 1, {"\xEF\xBB" "Ax"}},
        {"utf16 mark", "\xFF\xFE"s + Utf16(u"K\u00FC\r\n\r\nx\nl\u4E2Dst"), 0, {"K\xFC", "", "x", "l?st"}},
        {"utf16 lone cr", "\xFF\xFE"s + Utf16(u"a\rb\r\n"), 0, {"a\rb"}},
        {"utf16 odd last byte", "\xFF\xFE"s + Utf16(u"A") + "B", 0, {"A"}},
        {"utf16 mark alone", "\xFF\xFE", 0, {}},
    };
    for (const ReadCase& c : cases) {
        int encoding = -1;
        EXPECT_EQ(ReadAll(c.bytes, &encoding), c.lines) << c.what;
        EXPECT_EQ(encoding, c.encoding) << c.what;
    }
}

TEST_F(ZalStdioFileTest, LongLinesComeBackInChunks)
{
    // A line longer than MaxLineChunk comes back as a chunk of that size, then the rest as its own
    // line. For UTF-16 the chunk is counted in characters, as the 5 extra w's show.
    const size_t chunk = CZalStdioFile::MaxLineChunk;
    std::string longLine(chunk + 100, 'a');
    std::vector<std::string> lines = ReadAll(longLine + "\r\nb");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), chunk);
    EXPECT_EQ(lines[1], std::string(100, 'a'));
    EXPECT_EQ(lines[2], "b");

    lines = ReadAll("\xFF\xFE"s + Utf16(std::u16string(chunk + 5, u'w') + u"\r\nz"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), chunk);
    EXPECT_EQ(lines[1], "wwwww");
    EXPECT_EQ(lines[2], "z");
}

struct WriteCase {
    const char* what;
    int encoding;
    std::vector<const char*> texts;
    std::string bytes;
};

TEST_F(ZalStdioFileTest, WritesInTheChosenEncoding)
{
    // A "\n" in the text is written as CR LF. UTF-16 output carries its mark once across several
    // WriteString calls, and an empty text succeeds without adding bytes.
    const WriteCase cases[] = {
        {"ansi", CZalStdioFile::encodingAnsi, {"K\xFC\n", "x\x80"}, "K\xFC\r\nx\x80"},
        {"utf8 without mark", CZalStdioFile::encodingUtf8, {"K\xFC\n", "\x80"}, "K\xC3\xBC\r\n\xE2\x82\xAC"},
        {"utf16 with one mark", CZalStdioFile::encodingUtf16, {"K\xFC\n", "\x80", ""}, "\xFF\xFE"s + Utf16(u"K\u00FC\r\n\u20AC")},
    };
    for (const WriteCase& c : cases) {
        {
            // The file is closed when this block ends, before its bytes are read back.
            CZalStdioFile file;
            ASSERT_TRUE(file.Open(Path().c_str(), CFile::modeCreate | CFile::modeWrite)) << c.what;
            // A newly opened file writes UTF-16 until SetWriteEncoding changes it.
            EXPECT_EQ(file.GetWriteEncoding(), CZalStdioFile::encodingUtf16);
            file.SetWriteEncoding(c.encoding);
            for (const char* text : c.texts)
                EXPECT_TRUE(file.WriteString(text)) << c.what;
        }
        EXPECT_EQ(ReadBytes(Path()), c.bytes) << c.what;
    }
}

TEST_F(ZalStdioFileTest, WrittenUtf16ReadsBack)
{
    {
        CZalStdioFile file;
        ASSERT_TRUE(file.Open(Path().c_str(), CFile::modeCreate | CFile::modeWrite));
        file.WriteString("Gr\xFC\xDF" "e\nzweite\n\nEnde\n");
        // Undefined 1252 bytes before bytes that a carried path would use.
        file.WriteString("letzt\x90\xBA\x81\xA4 \x8F\xA3\x81\xA4 \x9D");
    }
    CZalStdioFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), CFile::modeRead));
    EXPECT_EQ(file.GetReadEncoding(), CZalStdioFile::encodingUtf16);
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::string>{"Gr\xFC\xDF" "e", "zweite", "", "Ende",
                                               "letzt\x90\xBA\x81\xA4 \x8F\xA3\x81\xA4 \x9D"}));
}

TEST_F(ZalStdioFileTest, OpenResetsTheReadEncodingAndSkipsWriteOnly)
{
    CZalStdioFile file;
    EXPECT_FALSE(file.Open(m_folder.File("missing.txt").c_str(), CFile::modeRead));
    EXPECT_FALSE(file.Open(m_folder.Path().c_str(), CFile::modeRead)); // a folder

    WriteBytes(Path(), "\xFF\xFE" "A\0"s);
    ASSERT_TRUE(file.Open(Path().c_str(), CFile::modeRead));
    EXPECT_EQ(file.GetReadEncoding(), CZalStdioFile::encodingUtf16);
    file.Close();

    WriteBytes(m_folder.File("plain.txt"), "plain");
    ASSERT_TRUE(file.Open(m_folder.File("plain.txt").c_str(), CFile::modeRead));
    // The same object, reopened, sets its read encoding anew for each file: UTF-16 for the marked
    // file, ANSI for the plain one.
    EXPECT_EQ(file.GetReadEncoding(), CZalStdioFile::encodingAnsi);
    file.Close();

    // Opened for writing only, the mark is not looked at and nothing is read.
    ASSERT_TRUE(file.Open(Path().c_str(), CFile::modeWrite | CFile::modeNoTruncate | CFile::modeCreate));
    EXPECT_EQ(file.GetReadEncoding(), CZalStdioFile::encodingAnsi);
    EXPECT_EQ(file.GetPosition(), 0);
    file.Close();
    // modeNoTruncate kept the existing bytes.
    EXPECT_EQ(ReadBytes(Path()), "\xFF\xFE" "A\0"s);
}

} // namespace

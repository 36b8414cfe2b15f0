/*
 * Checks CPdfWriter through both of its back ends. OwnWriterTest forces the built-in writer for
 * every writer it creates and catches message boxes instead of showing them. Its FinishAndCheck
 * verifies each cross-reference offset, that Save writes exactly what GetOutput returns, and that
 * qpdf accepts the file; whole files are then compared byte for byte with BuildExpectedPdf. These
 * tests typically call NewDocument, then drawing calls, then AppendCurrentPage before Finish and
 * Save. EngineWriterTest uses the engine library when it can be loaded and checks its files only
 * through qpdf, pdfinfo and pdftotext.
 */
#include "print/PdfWriter.h"

#include "PdfTestSupport.h"

#include "print/QuickPdfBinding.h"

#include "platform/core/MessageBoxHook.h"
#include "platform/gui/painting/GdiTypes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pdftest;

namespace {

// Every cross-reference entry is 20 bytes and points at its object's "obj" line,
// and startxref points at the word xref.
::testing::AssertionResult CrossReferenceIsExact(const std::string& pdf)
{
    // Uses the last startxref and skips its 11 characters; stoul reads the offset up to the line
    // break.
    const size_t start = pdf.rfind("startxref\r\n");
    if (start == std::string::npos)
        return ::testing::AssertionFailure() << "no startxref";
    const size_t xref = std::stoul(pdf.substr(start + 11));
    if (pdf.compare(xref, 6, "xref\r\n") != 0)
        return ::testing::AssertionFailure() << "startxref " << xref << " misses xref";
    size_t pos = xref + 6;
    const size_t lineEnd = pdf.find("\r\n", pos);
    // The subsection line reads "0 N"; skipping "0 " leaves N, which also counts the free entry 0.
    const int count = std::stoi(pdf.substr(pos + 2, lineEnd - pos - 2));
    pos = lineEnd + 2;
    if (pdf.compare(pos, 20, "0000000000 65535 f\r\n") != 0)
        return ::testing::AssertionFailure() << "bad free entry";
    for (int object = 1; object < count; ++object) {
        // Entries are exactly 20 bytes, so the entry for object k sits 20 * k bytes after the free
        // entry.
        const std::string entry = pdf.substr(pos + 20 * object, 20);
        if (entry.size() != 20 || entry.compare(10, 10, " 00000 n\r\n") != 0)
            return ::testing::AssertionFailure() << "entry " << object << ": " << entry;
        const size_t offset = std::stoul(entry.substr(0, 10));
        const std::string head = std::to_string(object) + " 0 obj\r\n";
        if (pdf.compare(offset, head.size(), head) != 0)
            return ::testing::AssertionFailure() << "object " << object << " not at " << offset;
    }
    // The trailer must start right after count entries, which catches a table longer than its
    // stated size.
    if (pdf.compare(pos + 20 * count, 9, "trailer\r\n") != 0)
        return ::testing::AssertionFailure() << "table has more entries than its count";
    return ::testing::AssertionSuccess();
}

class OwnWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any writer is made, so each CPdfWriter in these tests uses the built-in back
        // end instead of the library.
        CPdfWriter::SetForceOwnWriterForTests(true);
        // Records each message text and its flags and answers IDOK at once, so an error box never
        // blocks a test and the tests can check what would have been shown.
        m_previousBox = Platform::SetMessageBoxHandler([this](const CString& text, UINT flags, int) {
            m_messages.push_back(text.str());
            m_flags.push_back(flags);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // Restores the previous handler and the back-end choice, so later suites run with the
        // defaults.
        Platform::SetMessageBoxHandler(m_previousBox);
        CPdfWriter::SetForceOwnWriterForTests(false);
    }

    // Finishes, checks the file's structure and that the outside tools read it; returns the bytes.
    std::string FinishAndCheck(CPdfWriter& writer)
    {
        EXPECT_TRUE(writer.Finish());
        const std::string pdf = writer.GetOutput();
        EXPECT_TRUE(CrossReferenceIsExact(pdf));
        const std::string path = m_folder.File("check.pdf");
        EXPECT_TRUE(writer.Save(path.c_str()));
        // Save must write exactly the bytes GetOutput returns; check.pdf stays in the folder for
        // tests that run pdftotext or qpdf on it afterwards.
        EXPECT_EQ(ReadFile(path), pdf);
        EXPECT_TRUE(QpdfAccepts(path));
        return pdf;
    }

    TempFolder m_folder;
    std::vector<std::string> m_messages;
    std::vector<UINT> m_flags;
    Platform::MessageBoxHandler m_previousBox;
};

TEST_F(OwnWriterTest, EmptyDocumentHasNoPage)
{
    CPdfWriter writer;
    writer.NewDocument(595, 842);
    EXPECT_FALSE(writer.IsUsingLibrary());
    // Offsets counted by hand from the object texts.
    const std::string expected =
        "%PDF-1.4\r\n"
        "1 0 obj\r\n<< /Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n"
        "2 0 obj\r\n<< /Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n"
        "3 0 obj\r\n<< /Type /Pages\r\n/Kids []\r\n/Count 0\r\n>>\r\nendobj\r\n"
        "4 0 obj\r\n<< /ProcSet [/PDF /Text /ImageB]\r\n/Font <<\r\n/F0 5 0 R\r\n/F1 6 0 R\r\n>>\r\n>>\r\nendobj\r\n"
        "5 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F0\r\n/BaseFont /Helvetica\r\n"
        "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n"
        "6 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F1\r\n/BaseFont /Helvetica-Bold\r\n"
        "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n"
        "xref\r\n0 7\r\n"
        "0000000000 65535 f\r\n"
        "0000000010 00000 n\r\n"
        "0000000081 00000 n\r\n"
        "0000000132 00000 n\r\n"
        "0000000190 00000 n\r\n"
        "0000000281 00000 n\r\n"
        "0000000396 00000 n\r\n"
        "trailer\r\n<< /Size 7\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n516\r\n%%EOF\r\n";
    // Compared twice, with the writer's output and with BuildExpectedPdf, so the hand-counted text
    // also checks the builder that the later tests rely on; object 1 is 71 bytes long, so object 2
    // starts at 10 + 71 = 81.
    EXPECT_TRUE(SameBytes(expected, FinishAndCheck(writer)));
    EXPECT_TRUE(SameBytes(BuildExpectedPdf(595, 842, {}, {}), expected));
}

struct OperatorCase {
    const char* name;
    // Runs on a fresh writer with a 595 x 842 page; expected is the whole current page content
    // afterwards.
    std::function<void(CPdfWriter&)> draw;
    const char* expected;
};

TEST_F(OwnWriterTest, OperationsAppendTheirOperators)
{
    // Coordinates arrive with y growing downwards and are written from the bottom of the page: y
    // 20 gives 842 - 20 = 822, a line end below the page is clamped to 0, and a box's lower edge
    // 70 gives 772 with height 50. Colour parts are divided by 255 with two decimals, so 128 gives
    // 0.50 and 2 gives 0.01.
    const OperatorCase cases[] = {
        {"text colour", [](CPdfWriter& w) { w.SetTextColor(RGB(255, 128, 230)); }, "1.00 0.50 0.90 rg\r\n"},
        {"line colour", [](CPdfWriter& w) { w.SetLineColor(RGB(0, 1, 2)); }, "0.00 0.00 0.01 RG\r\n"},
        {"line clamps below the page", [](CPdfWriter& w) { w.DrawLine(10, 20, 30, 900); },
         "10 822 m\r\n30 0 l\r\nS\r\n"},
        {"box", [](CPdfWriter& w) { w.DrawBox(10, 20, 110, 70); }, "10 772 100 50 re\r\nS\r\n"},
        {"rounded box stays square", [](CPdfWriter& w) { w.DrawRoundedBox(10, 20, 110, 70); },
         "10 772 100 50 re\r\nS\r\n"},
        {"fill restores the text colour",
         [](CPdfWriter& w) {
             w.SetTextColor(RGB(0, 0, 128));
             // Fill colour uses rg, the same operator as the text colour, so the expected content
             // sets the red fill and then writes the text colour back after f.
             w.FillBox(RGB(255, 0, 0), 10, 20, 110, 70);
         },
         "0.00 0.00 0.50 rg\r\n1.00 0.00 0.00 rg\r\n10 772 100 50 re\r\nf\r\n0.00 0.00 0.50 rg\r\n"},
        {"image",
         [](CPdfWriter& w) {
             w.AddImage("a.png");
             w.AddImage("b.png");
             // Id 2 is the second image added and is named /Im2; the matrix makes it 40 x 20 with
             // its lower edge at 842 - 100 - 20 = 722.
             w.DrawImage(2, 50, 100, 40, 20);
         },
         "q\r\n40 0 0 20 50 722 cm\r\n/Im2 Do\r\nQ\r\n"},
        {"unknown image id draws nothing", [](CPdfWriter& w) { w.DrawImage(1, 50, 100, 40, 20); }, ""},
        {"escaped text in the bold font",
         [](CPdfWriter& w) {
             // A bold face lands on /F1; the baseline is the box top minus the size, 842 - 100 -
             // 12 = 730, and the single line returns 12, the font size.
             w.SelectFont("Times New Roman", TRUE, 12);
             RECT box{100, 100, 400, 130};
             EXPECT_EQ(w.DrawTextBox("( ) \\", box, DT_SINGLELINE), 12);
         },
         "BT\r\n/F1 12 Tf\r\n100 730 Td\r\n(\\( \\) \\\\) Tj\r\nET\r\n"},
        {"1252 bytes stay as they are",
         [](CPdfWriter& w) {
             RECT box{100, 100, 400, 130};
             w.DrawTextBox("f\xFCr \x80", box, DT_SINGLELINE);
         },
         "BT\r\n/F0 10 Tf\r\n100 732 Td\r\n(f\xFCr \x80) Tj\r\nET\r\n"},
        {"right aligned",
         [](CPdfWriter& w) {
             RECT box{100, 100, 200, 130};
             // AV measures 13 points at size 10, so right alignment starts it at 200 - 13 = 187.
             w.DrawTextBox("AV", box, DT_SINGLELINE | DT_RIGHT);
         },
         "BT\r\n/F0 10 Tf\r\n187 732 Td\r\n(AV) Tj\r\nET\r\n"},
        {"centred",
         [](CPdfWriter& w) {
             RECT box{100, 100, 200, 130};
             // Centring starts the text at 100 + (100 - 13) / 2 = 143.5, written as 143.
             w.DrawTextBox("AV", box, DT_SINGLELINE | DT_CENTER);
         },
         "BT\r\n/F0 10 Tf\r\n143 732 Td\r\n(AV) Tj\r\nET\r\n"},
        {"vertically centred",
         [](CPdfWriter& w) {
             RECT box{100, 100, 200, 140};
             // The box is 40 high, so the line moves down by (40 - 10) / 2 = 15: 842 - 100 - 15 -
             // 10 = 717.
             w.DrawTextBox("AV", box, DT_SINGLELINE | DT_VCENTER);
         },
         "BT\r\n/F0 10 Tf\r\n100 717 Td\r\n(AV) Tj\r\nET\r\n"},
        {"lines at line feeds, 1.2 times the size apart",
         [](CPdfWriter& w) {
             RECT box{100, 100, 200, 200};
             // Three lines, the empty one included, at 12 points each give 36 and the baselines
             // 732, 720 and 708.
             EXPECT_EQ(w.DrawTextBox("A\n\nB", box, DT_WORDBREAK), 36);
         },
         "BT\r\n/F0 10 Tf\r\n100 732 Td\r\n(A) Tj\r\nET\r\n"
         "BT\r\n/F0 10 Tf\r\n100 720 Td\r\n() Tj\r\nET\r\n"
         "BT\r\n/F0 10 Tf\r\n100 708 Td\r\n(B) Tj\r\nET\r\n"},
        {"word wrap at the box width",
         [](CPdfWriter& w) {
             // "AAA" is 21 points at size 10, a blank 2: two words need 44.
             RECT box{100, 100, 140, 200};
             w.DrawTextBox("AAA AAA", box, DT_WORDBREAK);
         },
         "BT\r\n/F0 10 Tf\r\n100 732 Td\r\n(AAA) Tj\r\nET\r\n"
         "BT\r\n/F0 10 Tf\r\n100 720 Td\r\n(AAA) Tj\r\nET\r\n"},
        {"measuring draws nothing",
         [](CPdfWriter& w) {
             RECT box{100, 100, 400, 200};
             // DT_CALCRECT draws nothing; it returns two lines' height, 24, and sets right to the
             // left edge plus the widest line, 100 + 13 = 113; a single line returns the size, 10,
             // and AVAV gives 100 + 27 = 127.
             EXPECT_EQ(w.DrawTextBox("AV\nA", box, DT_CALCRECT), 24);
             EXPECT_EQ(box.right, 113);
             RECT line{100, 100, 400, 200};
             EXPECT_EQ(w.DrawTextBox("AVAV", line, DT_SINGLELINE | DT_CALCRECT), 10);
             EXPECT_EQ(line.right, 127);
         },
         ""},
        {"engine-only operations",
         [](CPdfWriter& w) {
             // The built-in writer adds no content for these calls, and the link call returns 0.
             w.DrawQRCode(50, "x", 10, 10);
             EXPECT_EQ(w.AddWebLink("https://example.org", 1, 2, 3, 4), 0);
             w.SetTextUnderline(TRUE);
         },
         ""},
    };
    for (const OperatorCase& c : cases) {
        CPdfWriter writer;
        writer.NewDocument(595, 842);
        c.draw(writer);
        // The case name goes with the failure message, so a failure shows which case broke.
        EXPECT_EQ(writer.GetCurrentPageContent().str(), c.expected) << c.name;
    }
}

TEST_F(OwnWriterTest, TextIsCutOnlyWithTextFitOrALink)
{
    struct Case {
        int textFit;
        int link;
        const char* shown;
    } cases[] = {{0, -1, "ABCDEFGH"}, {1, -1, "ABCD"}, {0, 0, "ABCD"}};
    for (const Case& c : cases) {
        CPdfWriter writer;
        writer.NewDocument(595, 842);
        writer.SetTextFit(c.textFit);
        // Each letter is 7.22 points wide at size 10; the box is 30 wide.
        RECT box{100, 100, 130, 120};
        // Four letters take 28.88 points and fit into 30, while a fifth would need 36.1, so ABCD
        // stays.
        writer.DrawTextBox("ABCDEFGH", box, DT_SINGLELINE, c.link);
        EXPECT_EQ(writer.GetCurrentPageContent().str(),
                  std::string("BT\r\n/F0 10 Tf\r\n100 732 Td\r\n(") + c.shown + ") Tj\r\nET\r\n")
            << c.textFit << " " << c.link;
    }
    // Text fit keeps the lines that fit the box's height, at least one.
    CPdfWriter writer;
    writer.NewDocument(595, 842);
    writer.SetTextFit(1);
    RECT box{100, 100, 300, 125};
    // The box is 25 high and lines are 12 apart, so A and B fit (24) and C is dropped.
    EXPECT_EQ(writer.DrawTextBox("A\nB\nC", box, 0), 24);
    RECT low{100, 100, 300, 101};
    // A box only 1 point high still keeps its first line, so the result is 12 and E is dropped.
    EXPECT_EQ(writer.DrawTextBox("D\nE", low, 0), 12);
    EXPECT_EQ(writer.GetCurrentPageContent().Find("(C)"), -1);
    EXPECT_EQ(writer.GetCurrentPageContent().Find("(E)"), -1);
    EXPECT_GE(writer.GetCurrentPageContent().Find("(D)"), 0);
}

// Two pages of text, lines and fills, with and without encoded content.
TEST_F(OwnWriterTest, PagesAreWrittenToTheByte)
{
    for (int ascii85 : {1, 0}) {
        CPdfWriter writer;
        writer.NewDocument(595, 842);
        // Runs once with ASCII85-encoded content streams and once with plain ones; the builder
        // gets the same switch.
        writer.SetAscii85(ascii85);
        // Page breaks before any content make no page.
        writer.NewPage();
        writer.NewPage();
        writer.SetTextColor(RGB(255, 128, 230));
        writer.SelectFont("Arial", FALSE, 10);
        RECT box{50, 100, 300, 120};
        writer.DrawTextBox("( ) \\ f\xFCr", box, DT_SINGLELINE | DT_NOPREFIX);
        writer.SetLineColor(RGB(0, 0, 255));
        writer.DrawLine(50, 130, 300, 130);
        writer.FillBox(RGB(230, 230, 230), 50, 140, 300, 160);
        writer.NewPage();
        writer.DrawBox(10, 20, 40, 60);
        writer.AppendCurrentPage();
        // The two leading NewPage calls made no page, so only the two pages with content count.
        EXPECT_EQ(writer.GetPageListCount(), 2);
        // An index past the last page gives an empty string.
        EXPECT_EQ(writer.GetPage(5), "");

        // The line at y 130 is written at 842 - 130 = 712, and the fill ends by restoring the pink
        // text colour.
        const std::string page1 = "1.00 0.50 0.90 rg\r\n"
                                  "BT\r\n/F0 10 Tf\r\n50 732 Td\r\n(\\( \\) \\\\ f\xFCr) Tj\r\nET\r\n"
                                  "0.00 0.00 1.00 RG\r\n50 712 m\r\n300 712 l\r\nS\r\n"
                                  "0.90 0.90 0.90 rg\r\n50 682 250 20 re\r\nf\r\n1.00 0.50 0.90 rg\r\n";
        const std::string page2 = "10 782 30 40 re\r\nS\r\n";
        const std::string pdf = FinishAndCheck(writer);
        EXPECT_TRUE(SameBytes(BuildExpectedPdf(595, 842, {page1, page2}, {}, ascii85 != 0), pdf)) << ascii85;
        const std::string text = PdfText(m_folder.File("check.pdf"));
        // pdftotext turns the WinAnsi byte 0xFC into its UTF-8 form C3 BC, and the escaped
        // brackets and backslash come back as plain characters.
        EXPECT_NE(text.find("( ) \\ f\xC3\xBCr"), std::string::npos) << text;
    }
}

TEST_F(OwnWriterTest, NumbersIgnoreTheLocale)
{
    // Copied into a string because the pointer setlocale returns may change with the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    char probe[16];
    // The probe proves that the locale took effect (0,50 with a comma), so the content check shows
    // that the writer still uses a point.
    std::snprintf(probe, sizeof probe, "%.2f", 0.5);
    CPdfWriter writer;
    writer.NewDocument(595, 842);
    writer.SetTextColor(RGB(255, 128, 230));
    writer.FillBox(RGB(0, 128, 0), 0, 0, 10, 10);
    const std::string content = writer.GetCurrentPageContent().str();
    // The locale is restored before any assertion, so a failing check cannot leave later tests in
    // the German locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_STREQ(probe, "0,50");
    EXPECT_EQ(content, "1.00 0.50 0.90 rg\r\n0.00 0.50 0.00 rg\r\n0 832 10 10 re\r\nf\r\n1.00 0.50 0.90 rg\r\n");
}

struct ImageCase {
    const char* fixture;
    const char* name; // as the document names it: the content decides, not the name
    // Builds the expected image from the bytes of the copied file, because the JPEG cases expect
    // those bytes unchanged in the stream.
    std::function<ExpectedImage(const std::string& fileBytes)> expected;
};

// The 8-bit fixtures: 3 x 2 pixels with the indexes 0 1 2 / 3 0 1 into a table of
// red, green, blue and white.
std::string PaletteOfFour()
{
    // A highest index of 255 means 256 entries; the four used colours come first and the rest are
    // padded with black.
    std::string palette = "[ /Indexed /DeviceRGB 255 <FF0000 00FF00 0000FF FFFFFF";
    for (int i = 4; i < 256; ++i)
        palette += " 000000";
    return palette + ">]";
}

ExpectedImage Indexed()
{
    // The six index bytes are ASCII85-encoded, and the palette becomes a separate object that the
    // image names.
    return ExpectedImage{"", "/ASCII85Decode", 3, 2, Ascii85(std::string("\0\1\2\3\0\1", 6)), PaletteOfFour()};
}

ExpectedImage Jpeg(const char* space, const std::string& bytes, int width, int height)
{
    // JPEG data goes in as the file's own bytes under /DCTDecode.
    return ExpectedImage{space, "/DCTDecode", width, height, bytes, ""};
}

// 3 x 2 pixels: red, green, blue; white, black, (10, 20, 30).
ExpectedImage RgbPng()
{
    // Each pixel takes three bytes, so 3 x 2 pixels make 18 bytes before encoding.
    return ExpectedImage{"/DeviceRGB", "/ASCII85Decode", 3, 2,
                         Ascii85(std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF\0\0\0\x0A\x14\x1E", 18)), ""};
}

TEST_F(OwnWriterTest, EachImageKindIsEmbeddedToTheByte)
{
    // Several names carry an extension that does not match the fixture, such as photo.png for a
    // JPEG, and each expectation follows the content.
    const ImageCase cases[] = {
        {"pdf_rgb.jpg", "PHOTO.JPG", [](const std::string& b) { return Jpeg("/DeviceRGB", b, 4, 2); }},
        {"pdf_rgb.jpg", "photo.png", [](const std::string& b) { return Jpeg("/DeviceRGB", b, 4, 2); }},
        {"pdf_gray.jpg", "grey.jpeg", [](const std::string& b) { return Jpeg("/DeviceGray", b, 4, 2); }},
        {"pdf_rgb.png", "logo.png", [](const std::string&) { return RgbPng(); }},
        {"pdf_rgb.png", "logo.jpg", [](const std::string&) { return RgbPng(); }},
        {"pdf_indexed.gif", "stamp.gif", [](const std::string&) { return Indexed(); }},
        {"pdf_indexed.png", "stamp.png", [](const std::string&) { return Indexed(); }},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.File(c.name);
        CopyDataFile(c.fixture, path);
        CPdfWriter writer;
        writer.NewDocument(595, 842);
        EXPECT_EQ(writer.AddImage(path.c_str()), 1);
        // An 80 x 40 image at y 100 gets its lower edge at 842 - 100 - 40 = 702.
        writer.DrawImage(1, 100, 100, 80, 40);
        writer.AppendCurrentPage();
        const std::string pdf = FinishAndCheck(writer);
        const std::string page = "q\r\n80 0 0 40 100 702 cm\r\n/Im1 Do\r\nQ\r\n";
        EXPECT_TRUE(SameBytes(BuildExpectedPdf(595, 842, {page}, {c.expected(ReadFile(path))}), pdf));
    }
}

TEST_F(OwnWriterTest, SeveralImagesAndPalettesGetTheirNumbers)
{
    const std::string gif = m_folder.File("a.gif");
    const std::string jpg = m_folder.File("b.jpg");
    const std::string gif2 = m_folder.File("c.gif");
    CopyDataFile("pdf_indexed.gif", gif);
    CopyDataFile("pdf_rgb.jpg", jpg);
    // The two GIFs are identical, yet the expectation gives each one its own palette object.
    CopyDataFile("pdf_indexed.gif", gif2);
    CPdfWriter writer;
    writer.NewDocument(842, 595);
    EXPECT_EQ(writer.AddImage(gif.c_str()), 1);
    EXPECT_EQ(writer.AddImage(jpg.c_str()), 2);
    EXPECT_EQ(writer.AddImage(gif2.c_str()), 3);
    writer.DrawImage(2, 0, 0, 842, 595);
    writer.DrawImage(3, 10, 10, 30, 20);
    writer.AppendCurrentPage();
    const std::string pdf = FinishAndCheck(writer);
    // On the 595-high landscape page the full-page image sits at 0 and the small one at 595 - 10 -
    // 20 = 565.
    const std::string page = "q\r\n842 0 0 595 0 0 cm\r\n/Im2 Do\r\nQ\r\nq\r\n30 0 0 20 10 565 cm\r\n/Im3 Do\r\nQ\r\n";
    const ExpectedImage indexed = Indexed();
    EXPECT_TRUE(SameBytes(BuildExpectedPdf(842, 595, {page}, {indexed, Jpeg("/DeviceRGB", ReadFile(jpg), 4, 2), indexed}),
                          pdf));
    // Objects: R = 6, images 9 to 11, palettes 12 and 13.
    EXPECT_NE(pdf.find("/ColorSpace <<\r\n/Cs12 12 0 R\r\n/Cs13 13 0 R\r\n>>\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Name /Im3\r\n/Width 3\r\n/Height 2\r\n/ColorSpace 13 0 R\r\n"), std::string::npos);
}

TEST_F(OwnWriterTest, FourComponentJpegIsDecodedToRgb)
{
    const std::string path = m_folder.File("print.jpg");
    CopyDataFile("pdf_cmyk.jpg", path);
    CPdfWriter writer;
    writer.NewDocument(595, 842);
    writer.AddImage(path.c_str());
    writer.DrawImage(1, 0, 0, 40, 20);
    writer.AppendCurrentPage();
    const std::string pdf = FinishAndCheck(writer);
    // The four-component JPEG is not passed through: no /DCTDecode appears, and the image is
    // stored as ASCII85-encoded RGB.
    EXPECT_EQ(pdf.find("/DCTDecode"), std::string::npos);
    EXPECT_NE(pdf.find("/Width 4\r\n/Height 2\r\n/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n/Filter /ASCII85Decode\r\n"),
              std::string::npos);
    // Objects: R = 6, the image is 9; its data is 4 x 2 RGB pixels.
    const std::string data =
        RunCommand("qpdf --show-object=9 --filtered-stream-data " + Quote(m_folder.File("check.pdf")) + " 2>/dev/null");
    // 4 x 2 pixels of 3 bytes each make 24 bytes of decoded data.
    EXPECT_EQ(data.size(), 24u);
}

TEST_F(OwnWriterTest, UnreadableImageStopsTheFile)
{
    const std::string broken = m_folder.File("broken.png");
    FILE* f = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    // A path that does not exist and a file that is no image must both fail in the same way.
    for (const std::string& path : {m_folder.File("missing.jpg"), broken}) {
        m_messages.clear();
        CPdfWriter writer;
        writer.NewDocument(595, 842);
        writer.AddImage(path.c_str());
        writer.DrawBox(0, 0, 10, 10);
        writer.AppendCurrentPage();
        // Finish fails and leaves no output at all, rather than a file without the image.
        EXPECT_FALSE(writer.Finish());
        EXPECT_TRUE(writer.GetOutput().empty());
        // ASSERT, so that m_messages[0] and m_flags[0] below are only read when exactly one box
        // was shown.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], "Die Grafikdatei:\n" + path + "\nkonnte nicht geladen werden");
        // Only the button-type bits are compared: the box must offer just OK.
        EXPECT_EQ(m_flags[0] & MB_TYPEMASK, MB_OK);
    }
}

// A writer whose file is well over the given number of bytes.
void FillPages(CPdfWriter& writer, int pages)
{
    writer.NewDocument(595, 842);
    for (int p = 0; p < pages; ++p) {
        // 200 lines per page keep the output above the 40000 bytes that the save test needs.
        for (int i = 0; i < 200; ++i) {
            RECT box{10, 10 + i * 4, 500, 20 + i * 4};
            writer.DrawTextBox("Line of text to make the file large enough", box, DT_SINGLELINE);
        }
        // The break after the last page opens a page without content, and the save test expects
        // three pages in the file.
        writer.NewPage();
    }
    writer.AppendCurrentPage();
}

TEST_F(OwnWriterTest, SaveThatCannotWriteCompletelyLeavesNoCutFileAndKeepsTheEarlierOne)
{
    CPdfWriter writer;
    FillPages(writer, 3);
    ASSERT_TRUE(writer.Finish());
    // Must exceed the 20000-byte file size limit below, so the save cannot complete under it.
    ASSERT_GT(writer.GetOutput().size(), 40000u);

    // A file size limit stands in for a full disk: writes beyond it fail. The
    // earlier file of that name must survive the failed write.
    const std::string path = m_folder.File("full.pdf");
    const std::string earlier = "%PDF-1.4 earlier receipt";
    // This earlier content must still be in the file after the failed save.
    std::ofstream(path, std::ios::binary) << earlier;
    // The limit is set in a forked child, so it never constrains the test process itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes writes past the limit fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const BOOL saved = writer.Save(path.c_str());
        // _exit skips the test framework's exit handlers in the child; each failure sets its own
        // bit, which the message below explains.
        _exit((saved ? 1 : 0) | (ReadFile(path) != earlier ? 2 : 0) | (FileExists(path + ".part") ? 4 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as saved, 2: earlier file changed, 4: partial file left";

    // A folder that does not exist and an empty path are both rejected, and the writer can still
    // save its full output afterwards.
    EXPECT_FALSE(writer.Save(m_folder.File("no/such/folder.pdf").c_str()));
    EXPECT_FALSE(writer.Save(""));
    const std::string good = m_folder.File("good.pdf");
    EXPECT_TRUE(writer.Save(good.c_str()));
    EXPECT_EQ(ReadFile(good), writer.GetOutput());
    EXPECT_TRUE(QpdfAccepts(good));
    EXPECT_EQ(PdfPageCount(good), 3);
}

// The engine's back end, through the real engine library beside the test.
class EngineWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears any forced built-in writer, so the library back end is chosen when it can be
        // used.
        CPdfWriter::SetForceOwnWriterForTests(false);
        // An engine library that is present but unusable fails the test; a missing library only
        // skips it.
        if (!GetQuickPdfBinding().IsUsable()) {
            if (FileExists(GetQuickPdfLibraryPath().str()))
                FAIL() << "the engine beside the test cannot be used";
            GTEST_SKIP() << "no engine built";
        }
    }
    TempFolder m_folder;
};

TEST_F(EngineWriterTest, WritesPagesTheToolsRead)
{
    const std::string jpg = m_folder.File("photo.jpg");
    CopyDataFile("pdf_rgb.jpg", jpg);
    CPdfWriter writer;
    writer.NewDocument(842, 595);
    ASSERT_TRUE(writer.IsUsingLibrary());
    const int image = writer.AddImage(jpg.c_str());
    EXPECT_GT(image, 0);
    writer.SelectFont("Arial", TRUE, 14);
    writer.SetTextColor(RGB(0, 0, 128));
    RECT box{40, 40, 400, 60};
    writer.DrawTextBox("Beleg f\xFCr ( ) \\", box, DT_SINGLELINE);
    writer.SetLineColor(RGB(255, 0, 0));
    writer.DrawLine(40, 70, 400, 70);
    writer.FillBox(RGB(230, 230, 230), 40, 80, 400, 100);
    writer.DrawImage(image, 40, 120, 80, 40);
    // The first link gets id 1, which the text on the second page then passes as its link.
    EXPECT_EQ(writer.AddWebLink("https://example.org", 40, 120, 80, 40), 1);
    writer.NewPage();
    writer.SelectFont("Helvetica", FALSE, 10);
    RECT second{40, 40, 400, 60};
    writer.DrawTextBox("Seite zwei", second, DT_SINGLELINE, 1);
    EXPECT_GT(writer.GetTextWidth("Seite zwei"), 30);
    EXPECT_TRUE(writer.Finish());
    const std::string path = m_folder.File("engine.pdf");
    ASSERT_TRUE(writer.Save(path.c_str()));
    EXPECT_TRUE(QpdfAccepts(path));
    EXPECT_EQ(PdfPageCount(path), 2);
    // Only the first 13 characters are compared, the part that holds the size in points.
    EXPECT_EQ(PdfPageSize(path).substr(0, 13), "842 x 595 pts");
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Beleg f\xC3\xBCr ( ) \\"), std::string::npos) << text;
    EXPECT_NE(text.find("Seite zwei"), std::string::npos) << text;
    // A second save has no document any more.
    EXPECT_FALSE(writer.Save(m_folder.File("again.pdf").c_str()));
}

TEST_F(EngineWriterTest, FacesMapToTheEngineFonts)
{
    CPdfWriter writer;
    writer.NewDocument(595, 842);
    // Each document starts with the two standard fonts, and entry 1 is the bold Arial.
    ASSERT_EQ(writer.GetFontNames().GetSize(), 2);
    EXPECT_EQ(writer.GetFontNames().GetAt(1), "Arial [bold]");
    // The standard fonts of every document serve Arial and Helvetica.
    writer.AddFont("Arial", TRUE);
    // Arial and helvetica, in either letter case, are served by the standard fonts, so nothing is
    // added.
    writer.AddFont("helvetica", FALSE);
    EXPECT_EQ(writer.GetFontNames().GetSize(), 2);
    EXPECT_NE(writer.AddFont("Times New Roman", TRUE), 0);
    EXPECT_NE(writer.AddFont("courier", FALSE), 0);
    EXPECT_EQ(writer.GetFontNames().GetSize(), 4);
    EXPECT_EQ(writer.GetFontNames().GetAt(2), "TimesRoman [bold]");
    EXPECT_EQ(writer.GetFontNames().GetAt(3), "Courier");
    // GetSize counts the same four fonts.
    EXPECT_EQ(writer.GetSize(), 4);

    struct Case {
        const char* face;
        BOOL bold;
        int index;
    } cases[] = {
        {"times new roman", TRUE, 2},
        {"Courier New", FALSE, 3},
        // Only registering maps a bare "courier"; selecting falls back to the standard font.
        {"courier", FALSE, 0},
        {"Unknown Face", TRUE, 1},
        {"HELVETICA", TRUE, 1},
    };
    // Selecting ignores letter case, and an unknown bold face falls back to entry 1, the bold
    // standard font.
    for (const Case& c : cases) {
        writer.SelectFont(c.face, c.bold, 9);
        EXPECT_EQ(writer.GetFontIndex(), c.index) << c.face;
        EXPECT_EQ(writer.GetFontSize(), 9);
    }
}

TEST_F(EngineWriterTest, PageSizeFollowsTheDimensions)
{
    struct Case {
        int width;
        int height;
        const char* size;
    } cases[] = {{595, 842, "595 x 842 pts"}, {842, 595, "842 x 595 pts"}, {396, 297, "396 x 297 pts"}};
    for (const Case& c : cases) {
        CPdfWriter writer;
        // The same file name is reused and overwritten for each case.
        writer.NewDocument(c.width, c.height);
        writer.DrawBox(10, 10, 50, 50);
        ASSERT_TRUE(writer.Finish());
        const std::string path = m_folder.File("size.pdf");
        ASSERT_TRUE(writer.Save(path.c_str()));
        EXPECT_TRUE(QpdfAccepts(path));
        EXPECT_EQ(PdfPageSize(path).substr(0, 13), c.size);
    }
}

} // namespace

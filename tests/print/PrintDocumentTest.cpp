/*
 * Checks CPrintDocument's bookkeeping without a printer: how page breaks divide the element list,
 * how the adders copy the document's current drawing state into each new element, what Reset
 * clears and what it keeps, and the per-document image cache, whose ids keep increasing across
 * documents. It also covers text measurement with the built-in width table or with real fonts,
 * word wrapping, and how FitPage scales the page extent and places it in a target rectangle. Small
 * helpers write byte files into a TempFolder for the image tests. The fixture turns the global
 * device-less measuring switch off after every test, so any test that needs it switches it on
 * itself.
 */
#include "print/PrintDocument.h"

#include "print/TextMeasure.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ::TempFolder;

// ASSERT_NE in a void helper returns from the helper alone, so a failed open skips the write and
// the calling test carries on.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A 1 x 1 red 24-bit BMP.
void WriteTinyBitmap(const std::string& path)
{
    WriteBytes(path, {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header
                      40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                      0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // info header
                      0, 0, 255, 0});                                          // one pixel, padded
}

// Builds the elements from a pattern: 'L' a line, 'B' a page break.
void Fill(CPrintDocument& doc, const char* pattern)
{
    // Any character other than 'B' adds a line from (0, 0) to (10, 10), so only the order of lines
    // and breaks matters.
    for (const char* p = pattern; *p; ++p) {
        if (*p == 'B')
            doc.AddPageBreak();
        else
            doc.AddLine(0, 0, 10, 10);
    }
}

TEST(PrintDocumentPagesTest, PageCountAndPageStarts)
{
    struct Start {
        int page;
        int index;
    };
    // GetPageCount is the number of breaks plus one, so an empty document and a trailing break
    // both count an empty page. For "LBLLBL" the breaks sit at indices 1 and 4, so page 1 starts
    // at 2 and page 2 at 5. Pages at or below 0 give 0, and pages past the last give the element
    // count 6.
    struct Case {
        const char* pattern;
        int pages;
        std::vector<Start> starts;
    } cases[] = {
        {"", 1, {{0, 0}, {1, 0}, {-1, 0}}},
        {"LL", 1, {{0, 0}, {1, 2}}},
        {"LBL", 2, {{0, 0}, {1, 2}, {2, 3}}},
        {"LB", 2, {{1, 2}}}, // ends with a break: the last page is empty
        {"B", 2, {{0, 0}, {1, 1}}},
        {"LBLLBL", 3, {{-5, 0}, {1, 2}, {2, 5}, {3, 6}, {99, 6}}},
        {"BB", 3, {{1, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        CPrintDocument doc;
        Fill(doc, c.pattern);
        EXPECT_EQ(doc.GetPageCount(), c.pages) << c.pattern;
        for (const Start& s : c.starts)
            EXPECT_EQ(doc.FindPageStart(s.page), s.index) << c.pattern << " page " << s.page;
    }
}

class PrintDocumentTest : public ::testing::Test {
protected:
    // Device-less measuring is a global switch, so it is turned off after each test, even when an
    // assertion ended the test early.
    void TearDown() override { SetMeasureWithoutDeviceForTests(false); }

    CPrintDocument m_doc;
};

TEST_F(PrintDocumentTest, AddersTakeOverTheDrawingState)
{
    // The line colour, pen width and output mode set here are copied into each element as it is
    // added.
    m_doc.m_lineColor = 0x123456;
    m_doc.m_penWidth = 4;
    m_doc.m_outputMode = outputScreenAndPdf;

    CPrintElement* line = m_doc.AddLine(1, 2, 3, 4);
    CPrintElement* rect = m_doc.AddRectangle(5, 6, 7, 8);
    CPrintElement* fill = m_doc.AddFilledRectangle(9, 10, 11, 12, 0xABCDEF);
    // The arguments are the image id, the box, a raster operation and a web link; the image takes
    // neither the line colour nor the pen width, getting colour 0 and pen 1.
    CPrintElement* image = m_doc.AddImage(7, 13, 14, 15, 16, 0x00EE0086, "https://example.org");
    // A page break ignores the current drawing state and gets zero coordinates, pen 1 and
    // outputEverywhere.
    CPrintElement* pageBreak = m_doc.AddPageBreak();

    struct Case {
        CPrintElement* element;
        int kind;
        int x1, y1, x2, y2;
        COLORREF color;
        int penWidth;
        int outputMode;
    } cases[] = {
        {line, elementLine, 1, 2, 3, 4, 0x123456, 4, outputScreenAndPdf},
        {rect, elementRectangle, 5, 6, 7, 8, 0x123456, 4, outputScreenAndPdf},
        {fill, elementFilledRectangle, 9, 10, 11, 12, 0xABCDEF, 4, outputScreenAndPdf},
        {image, elementImage, 13, 14, 15, 16, 0, 1, outputScreenAndPdf},
        {pageBreak, elementPageBreak, 0, 0, 0, 0, 0, 1, outputEverywhere}, // breaks count for every output
    };
    ASSERT_EQ(m_doc.GetElementCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        ASSERT_NE(c.element, nullptr);
        EXPECT_EQ(m_doc.GetElement(i), c.element);
        EXPECT_EQ(c.element->m_kind, c.kind) << i;
        EXPECT_EQ(c.element->m_x1, c.x1) << i;
        EXPECT_EQ(c.element->m_y1, c.y1) << i;
        EXPECT_EQ(c.element->m_x2, c.x2) << i;
        EXPECT_EQ(c.element->m_y2, c.y2) << i;
        EXPECT_EQ(c.element->m_color, c.color) << i;
        EXPECT_EQ(c.element->m_penWidth, c.penWidth) << i;
        EXPECT_EQ(c.element->m_outputMode, c.outputMode) << i;
    }
    EXPECT_EQ(image->m_imageId, 7);
    EXPECT_EQ(image->m_rasterOp, 0x00EE0086u);
    EXPECT_EQ(image->m_webLink, "https://example.org");
    // Elements start with no link page, shown as -1, and with SRCCOPY as their raster operation.
    EXPECT_EQ(line->m_linkPage, -1);
    EXPECT_EQ(line->m_rasterOp, SRCCOPY);
}

TEST_F(PrintDocumentTest, AddTextTakesFontColourAndMode)
{
    m_doc.m_fontName = "Courier New";
    m_doc.SetTextColor(0x7F7F7F);
    m_doc.m_outputMode = outputPrinterOnly;
    // Beyond the box, format, size and bold flag, the arguments give escapement 90 and decoration
    // 3; the font name, text colour and output mode come from the document.
    CPrintElement* text = m_doc.AddText("Line 1\r\nLine 2\r\n", RECT{10, 20, 30, 40}, DT_CENTER | DT_SINGLELINE, 14, TRUE, 90, 3);

    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_kind, elementText);
    // Every CR is dropped, so CRLF pairs become plain line feeds.
    EXPECT_EQ(text->m_text, "Line 1\nLine 2\n");
    EXPECT_EQ(text->m_x1, 10);
    EXPECT_EQ(text->m_y1, 20);
    EXPECT_EQ(text->m_x2, 30);
    EXPECT_EQ(text->m_y2, 40);
    EXPECT_EQ(text->m_format, DT_CENTER | DT_SINGLELINE);
    EXPECT_EQ(text->m_fontSize, 14);
    EXPECT_EQ(text->m_bold, TRUE);
    EXPECT_EQ(text->m_escapement, 90);
    EXPECT_EQ(text->m_decoration, 3);
    EXPECT_EQ(text->m_fontName, "Courier New");
    EXPECT_EQ(text->m_color, 0x7F7F7Fu);
    EXPECT_EQ(text->m_linkPage, -1);
    EXPECT_EQ(text->m_outputMode, outputPrinterOnly);
}

TEST_F(PrintDocumentTest, AddTextOfNothingAddsNothing)
{
    // Empty text is refused with nullptr before anything is added to the list.
    EXPECT_EQ(m_doc.AddText("", RECT{0, 0, 100, 100}, 0, 10, FALSE), nullptr);
    EXPECT_EQ(m_doc.GetElementCount(), 0);
    // A lone carriage return is still text when it is added; it is stored without the CR.
    CPrintElement* cr = m_doc.AddText("\r", RECT{0, 0, 100, 100}, 0, 10, FALSE);
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->m_text, "");
}

TEST_F(PrintDocumentTest, ResetRestoresDefaultsButKeepsPrinterAndPdfFolder)
{
    TempFolder folder;
    const std::string image = folder.File("stamp.bmp");
    WriteTinyBitmap(image);

    m_doc.m_frameColor = 1;
    m_doc.m_backgroundColor = 2;
    m_doc.m_printerName = "Office";
    m_doc.m_lastPdfFolder = "/home/user/pdf/";
    m_doc.m_extentRight = 2970;
    m_doc.m_extentBottom = 2100;
    m_doc.m_scale = 3.0;
    m_doc.m_placedRect = RECT{1, 2, 3, 4};
    m_doc.SetTextColor(5);
    m_doc.m_lineColor = 6;
    m_doc.m_penWidth = 7;
    m_doc.m_pdfTextFit = 1;
    m_doc.m_pageRange = 1;
    m_doc.m_printing = 1;
    m_doc.m_fontName = "Times New Roman";
    m_doc.m_outputMode = outputScreenAndPrinter;
    m_doc.m_outlineTitles.Add("Title");
    m_doc.m_outlinePages.Add(1);
    m_doc.AddLine(0, 0, 1, 1);
    // LoadImage gives a positive id on success, so the cache holds one entry before Reset.
    ASSERT_GT(m_doc.LoadImage(image.c_str()), 0);

    // Reset clears the elements, images and outline and restores the drawing settings checked here
    // to their defaults, but it keeps the printer name and the last PDF folder.
    m_doc.Reset();

    EXPECT_EQ(m_doc.GetElementCount(), 0);
    EXPECT_EQ(m_doc.GetImageCount(), 0);
    EXPECT_EQ(m_doc.m_frameColor, 0u);
    EXPECT_EQ(m_doc.m_backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(m_doc.m_extentLeft, 0);
    EXPECT_EQ(m_doc.m_extentTop, 0);
    EXPECT_EQ(m_doc.m_extentRight, 2100);
    EXPECT_EQ(m_doc.m_extentBottom, 2970);
    EXPECT_EQ(m_doc.m_scale, 1.0);
    EXPECT_EQ(m_doc.m_placedRect.left, 0);
    EXPECT_EQ(m_doc.m_placedRect.bottom, 0);
    EXPECT_EQ(m_doc.m_textColor, 0u);
    EXPECT_EQ(m_doc.m_lineColor, 0u);
    EXPECT_EQ(m_doc.m_penWidth, 1);
    EXPECT_EQ(m_doc.m_pdfTextFit, 0);
    EXPECT_EQ(m_doc.m_pageRange, 0);
    EXPECT_EQ(m_doc.m_printing, 0);
    EXPECT_EQ(m_doc.m_fontName, "Arial");
    EXPECT_EQ(m_doc.m_outputMode, outputEverywhere);
    EXPECT_EQ(m_doc.m_outlineTitles.GetSize(), 0);
    EXPECT_EQ(m_doc.m_outlinePages.GetSize(), 0);
    EXPECT_EQ(m_doc.m_printerName, "Office");
    EXPECT_EQ(m_doc.m_lastPdfFolder, "/home/user/pdf/");
    // The image is gone with the cache; loading it again gives a fresh id.
    EXPECT_EQ(m_doc.GetImage(1).m_fileName, "");
}

TEST_F(PrintDocumentTest, LoadImageCachesByNameIgnoringCase)
{
    TempFolder folder;
    const std::string image = folder.File("Stamp.bmp");
    const std::string otherCase = folder.File("STAMP.BMP");
    WriteTinyBitmap(image);
    // Both spellings name one file, as on a case-insensitive disk.
    ASSERT_EQ(symlink(image.c_str(), otherCase.c_str()), 0);

    const int id = m_doc.LoadImage(image.c_str());
    ASSERT_GT(id, 0);
    // Both spellings and a repeated load all return the first id, leaving one cache entry that
    // keeps the first spelling as its file name.
    EXPECT_EQ(m_doc.LoadImage(otherCase.c_str()), id);
    EXPECT_EQ(m_doc.LoadImage(image.c_str()), id);
    EXPECT_EQ(m_doc.GetImageCount(), 1);

    CPrintImageEntry& entry = m_doc.GetImage(id);
    EXPECT_EQ(entry.m_id, id);
    EXPECT_EQ(entry.m_fileName, image.c_str());
    // A freshly loaded entry has no PDF image id yet, shown as 0.
    EXPECT_EQ(entry.m_pdfImageId, 0);
    ASSERT_FALSE(entry.m_image.IsNull());
    EXPECT_EQ(entry.m_image.GetWidth(), 1);
    EXPECT_EQ(entry.m_image.GetHeight(), 1);
}

TEST_F(PrintDocumentTest, LoadImageOfMissingOrBrokenFiles)
{
    TempFolder folder;
    // A missing file and an empty name both give id 0 and add no entry.
    EXPECT_EQ(m_doc.LoadImage(folder.File("missing.png").c_str()), 0);
    EXPECT_EQ(m_doc.LoadImage(""), 0);
    EXPECT_EQ(m_doc.GetImageCount(), 0);

    // A file that does not decode still gets an id; its entry holds no image.
    const std::string broken = folder.File("broken.png");
    WriteBytes(broken, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // The broken file exists, so it is cached under a new id, although its image stays null.
    const int id = m_doc.LoadImage(broken.c_str());
    ASSERT_GT(id, 0);
    EXPECT_TRUE(m_doc.GetImage(id).m_image.IsNull());
}

TEST_F(PrintDocumentTest, UnknownImageIdGivesTheSpareEntry)
{
    // Id 0, negative ids and ids never handed out all return the document's spare entry by
    // reference, and that entry's image is null.
    for (int id : {0, -1, 1 << 30})
        EXPECT_EQ(&m_doc.GetImage(id), &m_doc.m_spareImage) << id;
    EXPECT_TRUE(m_doc.m_spareImage.m_image.IsNull());
}

TEST(PrintImageIdTest, IdsIncreaseAcrossDocumentsAndResets)
{
    TempFolder folder;
    const std::string a = folder.File("a.bmp");
    const std::string b = folder.File("b.bmp");
    WriteTinyBitmap(a);
    WriteTinyBitmap(b);

    CPrintDocument first;
    CPrintDocument second;
    const int idA = first.LoadImage(a.c_str());
    // Ids keep rising across documents and after Reset, so the same file loaded by another
    // document gets a larger id.
    const int idB = second.LoadImage(a.c_str()); // same file, other document: own entry
    const int idC = second.LoadImage(b.c_str());
    second.Reset();
    const int idD = second.LoadImage(b.c_str());
    // Constructing a document gives its spare entry an id, which is why idE comes after the spare
    // entry's id.
    CPrintDocument third; // its spare entry takes an id too
    const int idE = third.LoadImage(a.c_str());

    EXPECT_GT(idA, 0);
    EXPECT_GT(idB, idA);
    EXPECT_GT(idC, idB);
    EXPECT_GT(idD, idC);
    EXPECT_GT(third.m_spareImage.m_id, idD);
    EXPECT_GT(idE, third.m_spareImage.m_id);
}

TEST_F(PrintDocumentTest, TextWidthWithoutDevice)
{
    struct Case {
        const char* text;
        int size;
        int width;
    } cases[] = {
        {"AV", 10, 49},   // 1389 x 10 x 35.28 / 10000 = 49.004
        {"0", 12, 23},    // 23.54
        {"", 10, 0},
        {"\xE4", 10, 17}, // 500 x 10 x 35.28 / 10000 = 17.64
        {"WWWWWWWWWW", 11, 366}, // 9440 x 11 x 0.003528 = 366.35
        {"AV", std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, // saturates
    };
    // Widths are truncated, not rounded, so 23.54 becomes 23 and 17.64 becomes 17. At the largest
    // int size the result stops at INT_MAX instead of wrapping.
    for (const Case& c : cases)
        EXPECT_EQ(m_doc.GetTextWidthNoDevice(c.text, c.size), c.width) << c.text;
}

TEST_F(PrintDocumentTest, MeasuringUsesTheDocumentFont)
{
    SetMeasureWithoutDeviceForTests(true);
    // With the switch on, GetTextWidth uses the built-in table and matches the device-less width
    // of 49 for "AV"; the height at 10 points is 42.
    SIZE width = m_doc.GetTextWidth("AV", 10, FALSE);
    EXPECT_EQ(width.cx, 49);
    EXPECT_EQ(width.cy, 42);
    // The sample's built-in width is 23449; 23449 x 10 x 0.00354 = 830, divided by 36.
    SIZE average = m_doc.GetAverageCharWidth(10, FALSE);
    // 830.09 truncates to 830, and 830 / 36 gives 23.
    EXPECT_EQ(average.cx, 830 / 36);
    EXPECT_EQ(average.cy, 42);

    // With the switch off, real fonts are measured, so four i in Courier New must be more than
    // twice as wide as in Arial.
    SetMeasureWithoutDeviceForTests(false);
    m_doc.m_fontName = "Courier New";
    SIZE mono = m_doc.GetTextWidth("iiii", 10, FALSE);
    m_doc.m_fontName = "Arial";
    SIZE proportional = m_doc.GetTextWidth("iiii", 10, FALSE);
    EXPECT_GT(mono.cx, proportional.cx * 2);
}

// Widths at 10 points from the built-in table: "A" (the blank) 25, "aaa" 59, "bbb" 64,
// "aaa bbb" 133.
TEST_F(PrintDocumentTest, WrapTextBreaksAtBlanksAndLineFeeds)
{
    SetMeasureWithoutDeviceForTests(true);
    // Breaks fall only at blanks and line feeds. A word wider than maxWidth stays whole on its own
    // line, a maxWidth of 0 puts each word alone, a leading blank is dropped and inner double
    // blanks are kept.
    struct Case {
        const char* text;
        int maxWidth;
        std::vector<const char*> lines;
    } cases[] = {
        {"Donaudampfschifffahrt", 50, {"Donaudampfschifffahrt"}}, // one long word stays whole
        {"eins\n\nzwei", 1000, {"eins", "", "zwei"}},              // blank lines survive
        {"", 1000, {}},
        {"aaa bbb ccc", 1000, {"aaa bbb ccc"}},
        {"aaa bbb ccc", 148, {"aaa bbb", "ccc"}}, // 59 + 64 + 25 = 148 still fits
        {"aaa bbb ccc", 147, {"aaa", "bbb", "ccc"}},
        {"aaa bbb\nccc", 147, {"aaa", "bbb", "ccc"}}, // a word closed by a line feed ends up alone
        {"aaa bbb\nccc", 1000, {"aaa bbb", "ccc"}},
        {"aaa\n", 1000, {"aaa"}},
        {"aaa\r\nbbb", 1000, {"aaa\r", "bbb"}}, // carriage returns belong to the word
        {" aaa", 1000, {"aaa"}},
        {"aaa  bbb", 1000, {"aaa  bbb"}},
        {"aaa bbb", 0, {"aaa", "bbb"}},
    };
    for (const Case& c : cases) {
        CStringArray lines;
        // The stale line must be gone afterwards, because WrapText replaces the array's contents
        // and returns the line count.
        lines.Add("left over");
        const int count = m_doc.WrapText(c.text, lines, c.maxWidth, 10, FALSE);
        ASSERT_EQ(count, static_cast<int>(c.lines.size())) << '"' << c.text << "\" at " << c.maxWidth;
        ASSERT_EQ(lines.GetSize(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(lines[i], c.lines[static_cast<size_t>(i)]) << '"' << c.text << "\" line " << i;
    }
}

TEST_F(PrintDocumentTest, WrapTextWithScreenMetrics)
{
    CStringArray lines;
    // The same rules hold with real screen fonts: an empty line between two line feeds is kept,
    // and a long bold word wider than 10 stays whole.
    ASSERT_EQ(m_doc.WrapText("eins\n\nzwei", lines, 1000, 10, FALSE), 3);
    EXPECT_EQ(lines[1], "");
    ASSERT_EQ(m_doc.WrapText("Donaudampfschifffahrt", lines, 10, 10, TRUE), 1);
    EXPECT_EQ(lines[0], "Donaudampfschifffahrt");

    // Each line produced must measure no wider than 300 with the same font and size.
    const int words = m_doc.WrapText("one two three four five six seven eight nine ten", lines, 300, 10, FALSE);
    EXPECT_GT(words, 1);
    for (int i = 0; i < words; ++i)
        EXPECT_LE(m_doc.GetTextWidth(lines[i], 10, FALSE).cx, 300) << lines[i].GetString();
}

TEST(PrintDocumentFitPageTest, PlacesThePageInTheTarget)
{
    // The scale is the smaller of target width / extent width and target height / extent height.
    // For 420 x 297 that is min(420 / 2100, 297 / 2970) = 0.1, placing a page 210 wide, so
    // fitRight puts it at 420 - 210 = 210 and fitCenter at 105.
    struct Case {
        int flags;
        int extentRight, extentBottom;
        int x1, y1, x2, y2;
        double scale;
        RECT placed;
    } cases[] = {
        {fitLeftTop, 2100, 2970, 0, 0, 210, 297, 0.1, {0, 0, 210, 297}}, // same proportions
        {fitLeftTop, 2100, 2970, 0, 0, 420, 297, 0.1, {0, 0, 210, 297}}, // too wide
        {fitRight, 2100, 2970, 0, 0, 420, 297, 0.1, {210, 0, 420, 297}},
        {fitCenter, 2100, 2970, 0, 0, 420, 297, 0.1, {105, 0, 315, 297}},
        {fitCenter | fitRight, 2100, 2970, 0, 0, 420, 297, 0.1, {210, 0, 420, 297}},
        {fitCenter, 2100, 2970, 10, 0, 421, 297, 0.1, {110, 0, 320, 297}}, // (421 - 210 - 10) / 2 = 100
        {fitLeftTop, 2100, 2970, 10, 20, 220, 1020, 0.1, {10, 20, 220, 317}}, // too high
        {fitBottom, 2100, 2970, 10, 20, 220, 1020, 0.1, {10, 723, 220, 1020}},
        {fitMiddle, 2100, 2970, 10, 20, 220, 1020, 0.1, {10, 371, 220, 668}},
        {fitMiddle | fitBottom, 2100, 2970, 10, 20, 220, 1020, 0.1, {10, 723, 220, 1020}},
        {fitCentered, 2970, 2100, 0, 0, 297, 210, 0.1, {0, 0, 297, 210}}, // landscape
        {fitCentered, 2100, 2970, 50, 50, 50, 50, 0.0, {50, 50, 50, 50}},   // empty target
    };
    // With fitCenter and fitRight together, the right edge wins. For the 1000-high target,
    // fitBottom gives top 1020 - 297 = 723 and fitMiddle gives 20 + (1000 - 297) / 2 = 371; an
    // empty target gives scale 0 and keeps the target as placed rect.
    for (const Case& c : cases) {
        CPrintDocument doc;
        doc.m_extentRight = c.extentRight;
        doc.m_extentBottom = c.extentBottom;
        // FitPage stores its results in the document's m_scale and m_placedRect rather than
        // returning them.
        doc.FitPage(c.flags, c.x1, c.y1, c.x2, c.y2);
        EXPECT_DOUBLE_EQ(doc.m_scale, c.scale) << c.flags << " " << c.x2 << "x" << c.y2;
        EXPECT_EQ(doc.m_placedRect.left, c.placed.left) << c.flags << " " << c.x2 << "x" << c.y2;
        EXPECT_EQ(doc.m_placedRect.top, c.placed.top) << c.flags << " " << c.x2 << "x" << c.y2;
        EXPECT_EQ(doc.m_placedRect.right, c.placed.right) << c.flags << " " << c.x2 << "x" << c.y2;
        EXPECT_EQ(doc.m_placedRect.bottom, c.placed.bottom) << c.flags << " " << c.x2 << "x" << c.y2;
    }
}

TEST(PrintDocumentFitPageTest, EmptyExtentGivesTheBlankTarget)
{
    struct Case {
        int left, top, right, bottom;
    } extents[] = {
        {0, 0, 0, 2970},
        {0, 0, 2100, 0},
        {0, 0, 0, 0},
        {100, 100, 50, 2970}, // inverted
    };
    // An extent with zero or negative width or height leaves the scale at 0 and the placed rect
    // equal to the whole target; the blank-page draw test relies on this.
    for (const Case& e : extents) {
        CPrintDocument doc;
        doc.m_extentLeft = e.left;
        doc.m_extentTop = e.top;
        doc.m_extentRight = e.right;
        doc.m_extentBottom = e.bottom;
        doc.FitPage(fitCentered, 10, 20, 610, 820);
        EXPECT_EQ(doc.m_scale, 0.0);
        EXPECT_EQ(doc.m_placedRect.left, 10);
        EXPECT_EQ(doc.m_placedRect.top, 20);
        EXPECT_EQ(doc.m_placedRect.right, 610);
        EXPECT_EQ(doc.m_placedRect.bottom, 820);
    }
}

TEST(PrintDocumentFitPageTest, HugeTargetStaysDefined)
{
    CPrintDocument doc;
    doc.m_extentRight = 1;
    doc.m_extentBottom = 2;
    // The target spans 4,000,000,000 units in each direction, more than an int holds; the test
    // asks only for a positive scale and edges still in order.
    doc.FitPage(fitCentered, -2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_GT(doc.m_scale, 0.0);
    EXPECT_LE(doc.m_placedRect.left, doc.m_placedRect.right);
    EXPECT_LE(doc.m_placedRect.top, doc.m_placedRect.bottom);
}

} // namespace

/*
 * Exports CPrintDocument contents to PDF and checks the files with outside tools, once for each
 * back end through PdfBackendTest. SetUp runs the base first and then swaps the save dialog for a
 * hook that records every call. TearDown restores the dialog before the base tears down.
 * SaveChecked saves into the temporary folder without a dialog and has qpdf check the file.
 */
#include "print/PrintDocument.h"

#include "PdfBackendTest.h"

#include "foundation/FileDialogs.h"

#include "platform/gui/painting/GdiTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace pdftest;

namespace {

class PdfExportTest : public PdfBackendTest {
protected:
    void SetUp() override
    {
        PdfBackendTest::SetUp();
        // An empty m_dialogAnswer cancels and leaves path untouched. A given answer sets both the
        // full path and just its file name.
        m_previousDialog = SetSaveFileDialogHook([this](const char* filter, const char* folder, const char* ext,
                                                        CString& fileName, CString& path) {
            m_dialogCalls.push_back({filter, folder, ext, fileName.str()});
            if (m_dialogAnswer.empty())
                return FALSE;
            path = m_dialogAnswer.c_str();
            fileName = std::filesystem::path(m_dialogAnswer).filename().c_str();
            return TRUE;
        });
    }
    void TearDown() override
    {
        SetSaveFileDialogHook(m_previousDialog);
        PdfBackendTest::TearDown();
    }

    // Saves without a dialog and checks the file with the outside tools.
    std::string SaveChecked(CPrintDocument& doc, const char* name, BOOL landscape = FALSE, BOOL fit = FALSE)
    {
        const std::string path = m_folder.File(name);
        EXPECT_TRUE(doc.SaveAsPdf(landscape, path.c_str(), FALSE, fit)) << Name(GetParam());
        EXPECT_TRUE(QpdfAccepts(path));
        return path;
    }

    struct DialogCall {
        std::string filter, folder, ext, fileName;
    };
    std::vector<DialogCall> m_dialogCalls;
    std::string m_dialogAnswer;
    SaveFileDialogHook m_previousDialog;
};

void AddLabel(CPrintDocument& doc, const char* text, int top)
{
    // Layout units are tenths of a millimetre, so the label box is 160 mm wide and 6 mm tall.
    RECT box{200, top, 1800, top + 60};
    doc.AddText(text, box, DT_SINGLELINE, 12, FALSE);
}

TEST_P(PdfExportTest, PageSizeFollowsOrientationAndExtent)
{
    // Without fit the page is A4 in the chosen orientation. With fit the page takes the extent:
    // 1400 and 1050 tenths of a millimetre are 396.9 and 297.6 points, shown as 396 x 297.
    struct Case {
        BOOL landscape;
        BOOL fit;
        int extentRight, extentBottom;
        const char* size;
    } cases[] = {
        {FALSE, FALSE, 2100, 2970, "595 x 842 pts"},
        {TRUE, FALSE, 2100, 2970, "842 x 595 pts"},
        {FALSE, TRUE, 1400, 1050, "396 x 297 pts"},
        {TRUE, TRUE, 2970, 2100, "842 x 595 pts"},
    };
    for (const Case& c : cases) {
        CPrintDocument doc;
        doc.m_extentRight = c.extentRight;
        doc.m_extentBottom = c.extentBottom;
        AddLabel(doc, "Format", 100);
        const std::string path = SaveChecked(doc, "size.pdf", c.landscape, c.fit);
        // Only the first 13 characters, the length of each expected size, are compared.
        EXPECT_EQ(PdfPageSize(path).substr(0, 13), c.size) << c.landscape << c.fit << " " << Name(GetParam());
    }
}

TEST_P(PdfExportTest, EmptyFirstPageIsKeptOnlyByTheEngine)
{
    CPrintDocument doc;
    // The page break comes before any content, so the first page is empty: the own writer drops it
    // and the engine keeps it.
    doc.AddPageBreak();
    AddLabel(doc, "Zweite Seite", 100);
    const std::string path = SaveChecked(doc, "pages.pdf");
    EXPECT_EQ(PdfPageCount(path), Own() ? 1 : 2);
    EXPECT_NE(PdfText(path).find("Zweite Seite"), std::string::npos);
}

TEST_P(PdfExportTest, ElementsReachThePdfByKindColourAndOutput)
{
    CPrintDocument doc;
    // The line and the outline in kScreenOnlyColor must not reach the PDF. Of the four labels,
    // only the last two, whose output modes include the PDF, are expected in its text.
    doc.m_lineColor = kScreenOnlyColor;
    doc.AddLine(100, 100, 1000, 100);
    doc.AddRectangle(100, 200, 1000, 300);
    doc.m_lineColor = RGB(255, 0, 0);
    doc.AddLine(100, 400, 1000, 400);
    doc.AddFilledRectangle(100, 500, 1000, 610, kScreenOnlyColor);
    doc.m_outputMode = outputPrinterOnly;
    AddLabel(doc, "Nur Drucker", 700);
    doc.m_outputMode = outputScreenAndPrinter;
    AddLabel(doc, "Drucker und Schirm", 800);
    doc.m_outputMode = outputScreenAndPdf;
    AddLabel(doc, "Schirm und PDF", 900);
    doc.m_outputMode = outputEverywhere;
    AddLabel(doc, "\xDC" "berall", 1000);

    const std::string path = SaveChecked(doc, "kinds.pdf");
    const std::string text = PdfText(path);
    EXPECT_EQ(text.find("Nur Drucker"), std::string::npos);
    EXPECT_EQ(text.find("Drucker und Schirm"), std::string::npos);
    EXPECT_NE(text.find("Schirm und PDF"), std::string::npos);
    // The label was given as a Latin-1 byte, and the extracted text holds that character in UTF-8.
    EXPECT_NE(text.find("\xC3\x9C" "berall"), std::string::npos) << text;
    if (!Own())
        return;

    // For the own writer the document is also rendered straight into a CPdfWriter, so the content
    // stream of its page can be compared.
    CPdfWriter writer;
    ASSERT_TRUE(doc.RenderToPdf(writer, FALSE, 0, FALSE));
    ASSERT_EQ(writer.GetPageListCount(), 1);
    // Scale 595 / 2100: 100 -> 28, 1000 -> 283, 400 -> 113, 500 -> 141, 610 -> 172.
    const std::string content = writer.GetPage(0).str();
    // Y is flipped from the 842 point page height, so the line at 400 (113) lands at 729. The
    // filled box from 500 to 610 spans 141..172, so it starts at 842 - 172 = 670 with height 31
    // and width 283 - 28 = 255.
    const std::string expected = "1.00 0.00 0.00 RG\r\n28 729 m\r\n283 729 l\r\nS\r\n"
                                 "0.00 0.00 0.00 rg\r\n28 670 255 31 re\r\nf\r\n0.00 0.00 0.00 rg\r\n";
    EXPECT_EQ(content.substr(0, expected.size()), expected);
    // Neither the screen-only line nor the screen-only outline is there.
    EXPECT_EQ(content.find("RG", expected.size()), std::string::npos);
    EXPECT_EQ(content.find(" re\r\nS"), std::string::npos);
}

TEST_P(PdfExportTest, OneLineTextIsCutOnlyWithTextFit)
{
    const std::string wide(40, 'W');
    for (int textFit : {0, 1}) {
        CPrintDocument doc;
        doc.m_pdfTextFit = textFit;
        // 1000 tenths of a millimetre become 283 points; 40 "W" at 10 points are 377.
        RECT box{0, 0, 1000, 100};
        doc.AddText(wide.c_str(), box, DT_SINGLELINE, 10, FALSE);
        const std::string path = SaveChecked(doc, "fit.pdf");
        const std::string text = PdfText(path);
        const size_t shown = text.find_first_not_of('W');
        // The index of the first non-W is the number of W shown. At 377 / 40 = 9.4 points each, 30
        // W take 282.8 points and 31 take 292.2, so only 30 fit in 283.
        if (textFit) {
            if (Own())
                EXPECT_EQ(shown, 30u) << text;
            else
                EXPECT_LT(shown, 40u) << text;
        } else {
            EXPECT_EQ(shown, 40u) << text;
        }
    }
}

TEST_P(PdfExportTest, ImagesOfTheCacheAreDrawn)
{
    const std::string jpg = m_folder.File("Logo.JPG");
    const std::string png = m_folder.File("mark.png");
    CopyDataFile("pdf_rgb.jpg", jpg);
    CopyDataFile("pdf_rgb.png", png);
    CPrintDocument doc;
    const int logo = doc.LoadImage(jpg.c_str());
    const int mark = doc.LoadImage(png.c_str());
    ASSERT_GT(logo, 0);
    ASSERT_GT(mark, 0);
    // The PNG is drawn on page one and the JPEG on page two, after the break.
    doc.AddImage(mark, 100, 100, 400, 300);
    doc.AddPageBreak();
    doc.AddImage(logo, 100, 100, 500, 300);
    AddLabel(doc, "Mit Bild", 400);
    const std::string path = SaveChecked(doc, "images.pdf");
    EXPECT_EQ(PdfPageCount(path), 2);
    // One image shown on each page, the JPEG kept as JPEG data.
    const std::string images = RunCommand("pdfimages -list " + Quote(path) + " 2>/dev/null");
    EXPECT_NE(images.find(" jpeg "), std::string::npos) << images;
    // pdfimages -list prints two header lines and one line per image, so four line ends mean two
    // images.
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 4) << images;
    if (Own()) {
        // Both cache entries became images, in cache order.
        EXPECT_EQ(doc.GetImage(logo).m_pdfImageId, 1);
        EXPECT_EQ(doc.GetImage(mark).m_pdfImageId, 2);
    }
}

TEST_P(PdfExportTest, UnreadableImageWritesNothing)
{
    const std::string broken = m_folder.File("broken.gif");
    // The file starts like a GIF but holds nothing more, and LoadImage still gives it a cache id.
    FILE* f = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("GIF89a but nothing else", f);
    std::fclose(f);
    CPrintDocument doc;
    const int id = doc.LoadImage(broken.c_str());
    ASSERT_GT(id, 0);
    doc.AddImage(id, 100, 100, 400, 300);
    AddLabel(doc, "Text", 500);
    const std::string path = m_folder.File("broken.pdf");
    const BOOL saved = doc.SaveAsPdf(FALSE, path.c_str(), FALSE, FALSE);
    // The own writer refuses the whole save: it writes no file and shows one message that names
    // the image file.
    if (Own()) {
        EXPECT_FALSE(saved);
        EXPECT_FALSE(FileExists(path));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].find(broken), std::string::npos);
    } else {
        // The engine leaves an image it cannot read out (id 0) and writes the rest.
        EXPECT_TRUE(saved);
        EXPECT_TRUE(QpdfAccepts(path));
    }
}

TEST_P(PdfExportTest, AlwaysAskOpensTheDialogWithThePath)
{
    CPrintDocument doc;
    AddLabel(doc, "Gefragt", 100);
    const std::string given = m_folder.File("given.pdf");

    // With always ask set and no answer, the dialog cancels. It is called once, with the given
    // path as file name and an empty folder; nothing is written and no folder is remembered.
    EXPECT_FALSE(doc.SaveAsPdf(FALSE, given.c_str(), TRUE, FALSE));
    ASSERT_EQ(m_dialogCalls.size(), 1u);
    EXPECT_EQ(m_dialogCalls[0].filter, "Pdf-Datei (*.pdf)|*.pdf||");
    EXPECT_EQ(m_dialogCalls[0].folder, "");
    EXPECT_EQ(m_dialogCalls[0].ext, "pdf");
    EXPECT_EQ(m_dialogCalls[0].fileName, given);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
    EXPECT_TRUE(doc.m_lastPdfFolder.IsEmpty());

    m_dialogAnswer = m_folder.File("chosen.pdf");
    // With an answer, the chosen file is written instead of the given one, and the chosen file's
    // folder is remembered with a trailing slash.
    EXPECT_TRUE(doc.SaveAsPdf(FALSE, given.c_str(), TRUE, FALSE));
    EXPECT_FALSE(FileExists(given));
    EXPECT_TRUE(QpdfAccepts(m_dialogAnswer));
    EXPECT_EQ(doc.m_lastPdfFolder, (m_folder.Path() + "/").c_str());

    // A given path without always ask needs no dialog; an empty one does.
    m_dialogCalls.clear();
    EXPECT_TRUE(doc.SaveAsPdf(FALSE, given.c_str(), FALSE, FALSE));
    EXPECT_TRUE(m_dialogCalls.empty());
    EXPECT_TRUE(QpdfAccepts(given));
    EXPECT_TRUE(doc.SaveAsPdf(FALSE, "", FALSE, FALSE));
    EXPECT_EQ(m_dialogCalls.size(), 1u);
}

TEST_P(PdfExportTest, DocumentOfOnePdfFileIsCopied)
{
    // A PDF to stand for an existing file.
    CPrintDocument source;
    AddLabel(source, "Vorlage", 100);
    const std::string original = SaveChecked(source, "original.pdf");

    CPrintDocument doc;
    for (int page = 1; page <= 2; ++page) {
        if (page > 1)
            doc.AddPageBreak();
        // Each page is an element that points at the same source file, so the saved PDF is
        // expected to equal that file byte for byte.
        CPrintElement* e = doc.AddElement();
        ASSERT_NE(e, nullptr);
        e->m_kind = elementPdfPage;
        e->m_fileName = original.c_str();
        e->m_pageNumber = page;
    }
    const std::string copy = m_folder.File("copy.pdf");
    ASSERT_TRUE(doc.SaveAsPdf(FALSE, copy.c_str(), FALSE, FALSE));
    EXPECT_EQ(ReadFile(copy), ReadFile(original));
    // A target in a folder that does not exist makes the copy fail.
    EXPECT_FALSE(doc.SaveAsPdf(FALSE, m_folder.File("none/copy.pdf").c_str(), FALSE, FALSE));
}

// The name generator adds the suffix Own or Engine to each test name.
INSTANTIATE_TEST_SUITE_P(Backends, PdfExportTest, ::testing::Values(Backend::Own, Backend::Engine),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param == Backend::Own ? "Own" : "Engine");
                         });

} // namespace

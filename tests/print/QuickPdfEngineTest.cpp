// The PDF engine library, driven through its binding and the file wrappers:
// what it writes passes the outside tools, and what it reads comes back whole.
#include "EngineTestSupport.h"
#include "PdfTestSupport.h"

#include "print/PdfDirectFile.h"
#include "print/PdfDocument.h"
#include "print/PdfOutline.h"
#include "print/QuickPdfBinding.h"

#include "platform/core/File.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"
#include "platform/gui/painting/CImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <cstdlib>
#include <unistd.h>

using namespace pdftest;
using enginetest::Wide;

namespace {

// SetUp resets the binding to the default engine and asserts that it is usable; a fatal failure
// there keeps the test body from running.
class QuickPdfEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetQuickPdfBindingForTests(nullptr);
        ASSERT_TRUE(GetQuickPdfBinding().IsUsable()) << "the engine beside the test cannot be used";
    }

    // The sample document, written once per test.
    std::string Sample()
    {
        // The folder belongs to this fixture instance, so the first call in a test writes the file
        // and later calls in the same test reuse it. EXPECT is used because ASSERT cannot be used
        // in a function that returns a value.
        const std::string path = m_folder.File("sample.pdf");
        if (!FileExists(path)) {
            EXPECT_EQ(enginetest::WriteSampleDocument(path, DataFile("sample.jpg"), DataFile("sample.png")), 1);
        }
        return path;
    }

    // One picture of width x height pixels drawn at 4 points a pixel on a page
    // of its size; 0 when it did not load or save.
    int WriteImagePage(const std::string& image, int width, int height, const std::string& pdf)
    {
        // The page is 4 points per image pixel, e.g. a 10 x 10 picture gives a 40 x 40 point page,
        // and the image fills it exactly.
        CQuickPdfBinding& b = GetQuickPdfBinding();
        const int i = b.m_iInstanceId;
        b.m_pDPLNewDocument(i);
        b.m_pDPLSetMeasurementUnits(i, 0);
        b.m_pDPLSetOrigin(i, 1);
        b.m_pDPLSetPageDimensions(i, width * 4, height * 4);
        const int id = b.m_pDPLAddImageFromFile(i, Wide(image.c_str()).c_str(), 0);
        // The chain short-circuits: an image id of 0 or a failed select or draw skips the save,
        // and the helper returns 0.
        const int saved = id > 0 && b.m_pDPLSelectImage(i, id) && b.m_pDPLDrawImage(i, 0, 0, width * 4, height * 4)
                              ? b.m_pDPLSaveToFile(i, Wide(pdf.c_str()).c_str())
                              : 0;
        // Runs whether or not the save was attempted.
        b.m_pDPLRemoveDocument(i, b.m_pDPLSelectedDocument(i));
        return saved;
    }

    TempFolder m_folder;
};

TEST_F(QuickPdfEngineTest, WritesADocumentTheToolsAccept)
{
    const std::string path = Sample();
    // qpdf must accept the file before the other tools' output is trusted.
    ASSERT_TRUE(QpdfAccepts(path));
    EXPECT_EQ(PdfPageCount(path), 3);

    const std::string text = PdfText(path);
    for (const char* expected : {"Beleg f\xC3\xBCr Anna", "Unterstrichen", "Eingebettet", "Seite zwei", "Seite drei"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;

    // Every font embedded; both images, the JPEG kept as JPEG.
    const std::string fonts = RunCommand("pdffonts " + Quote(path));
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSerif-Bold"), std::string::npos) << fonts;
    // pdffonts prints yes/no columns per font (embedded, subset, unicode map); any " no " means
    // one of those is missing for some font.
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
    const std::string images = RunCommand("pdfimages -list " + Quote(path));
    EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
    // pdfimages -list prints two header lines and then one line per image, so at least 4 lines
    // means at least two images.
    EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 4) << images;

    // The links: one to the web, one to page 3.
    const std::string expanded = m_folder.File("expanded.pdf");
    // QDF mode with object streams disabled writes the objects uncompressed, so dictionary keys
    // such as /URI can be found by plain string search.
    RunCommand("qpdf --qdf --object-streams=disable " + Quote(path) + " " + Quote(expanded));
    const std::string raw = ReadFile(expanded);
    EXPECT_NE(raw.find("/URI (https://example.org/)"), std::string::npos);
    // /Dest carries the link to a page inside the file, /Outlines the bookmark tree read back in
    // the next test.
    EXPECT_NE(raw.find("/Dest"), std::string::npos);
    EXPECT_NE(raw.find("/Outlines"), std::string::npos);
}

TEST_F(QuickPdfEngineTest, ReadsPagesAndTheOutlineBack)
{
    const std::string path = Sample();
    CPdfDocument doc;
    ASSERT_TRUE(doc.Load(path.c_str()));
    EXPECT_EQ(doc.GetPath(), path.c_str());
    int w = 0, h = 0;
    doc.GetPageSize(w, h);
    EXPECT_EQ(w, 595);
    EXPECT_EQ(h, 842);

    CStringArray titles;
    CUIntArray pages;
    // The outline comes back as one list in document order, each title paired with its 1-based
    // target page.
    ASSERT_EQ(ReadPdfOutline(doc, titles, pages), 4);
    // Outline titles are compared in a different byte form from the text the tools extract in the
    // previous test.
    const char* expectedTitles[] = {"Kapitel 1", "Abschnitt f\xFCr 1.1", "Abschnitt 1.2", "Kapitel 2"};
    const UINT expectedPages[] = {1, 2, 2, 3};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(titles.GetAt(k), expectedTitles[k]);
        EXPECT_EQ(pages.GetAt(k), expectedPages[k]);
    }

    CPdfDirectFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_EQ(file.GetPageCount(), 3);
    struct Case {
        int page, width, height;
    } cases[] = {{1, 595, 842}, {2, 595, 842}, {3, 842, 595}, {0, 0, 0}, {4, 0, 0}};
    for (const Case& c : cases) {
        file.GetPageSize(c.page, w, h);
        EXPECT_EQ(w, c.width) << "page " << c.page;
        EXPECT_EQ(h, c.height) << "page " << c.page;
    }
    // No width, no resolution: nothing divides by a zero page size.
    EXPECT_DOUBLE_EQ(file.GetFitDpi(1, 595), 72.0);
    // Page 4 has width 0 per the cases above; the result is 0.0 instead of a division by zero.
    EXPECT_EQ(file.GetFitDpi(4, 595), 0.0);
}

TEST_F(QuickPdfEngineTest, FileWithoutOutlineGivesNoTitles)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    b.m_pDPLNewDocument(b.m_iInstanceId);
    const std::string path = m_folder.File("plain.pdf");
    ASSERT_EQ(b.m_pDPLSaveToFile(b.m_iInstanceId, Wide(path.c_str()).c_str()), 1);
    b.m_pDPLRemoveDocument(b.m_iInstanceId, b.m_pDPLSelectedDocument(b.m_iInstanceId));
    CPdfDocument doc;
    ASSERT_TRUE(doc.Load(path.c_str()));
    CStringArray titles;
    CUIntArray pages;
    // Entries that are already there must be removed even when the file has no outline at all.
    titles.Add("old");
    pages.Add(7);
    EXPECT_EQ(ReadPdfOutline(doc, titles, pages), 0);
    EXPECT_EQ(titles.GetSize(), 0);
    EXPECT_EQ(pages.GetSize(), 0);
}

// The hostile outlines of the fuzz corpus: entries that point back to
// themselves or their parent, and a chain 100,000 levels deep. Each is listed
// once, down to the deepest level a reader shows.
TEST_F(QuickPdfEngineTest, OutlinesThatLoopOrNeverEndAreListedBounded)
{
    // The corpus lies two levels above the test data folder, under fuzz/corpus/pdf_file.
    const std::filesystem::path corpus =
        std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "corpus" / "pdf_file";
    struct Entry {
        const char* title;
        UINT page;
    };
    // Only 64 entries are expected from the 100,000-level chain, so the reader stops at 64 levels.
    const std::vector<Entry> deep(64, Entry{"Ebene", 1});
    const struct {
        const char* file;
        std::vector<Entry> entries;
    } cases[] = {
        {"outline-loop.pdf", {{"Kapitel", 1}, {"Zur\xFC" "ck zum Kapitel", 0}, {"Selbst", 0}}},
        {"outline-deep.pdf", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CPdfDocument doc;
        ASSERT_TRUE(doc.Load((corpus / c.file).string().c_str()));
        CStringArray titles;
        CUIntArray pages;
        ASSERT_EQ(ReadPdfOutline(doc, titles, pages), static_cast<int>(c.entries.size()));
        for (size_t k = 0; k < c.entries.size(); ++k) {
            EXPECT_EQ(titles.GetAt(static_cast<INT_PTR>(k)), c.entries[k].title) << k;
            EXPECT_EQ(pages.GetAt(static_cast<INT_PTR>(k)), c.entries[k].page) << k;
        }
    }
}

// Files whose names a QString cannot hold (bytes that are no UTF-8) or that 1252
// lacks are read by their very bytes: pages, outline and pictures.
TEST_F(QuickPdfEngineTest, FilesNamedOutsideUtf8AreReadByTheirBytes)
{
    const std::string sample = Sample();
    // The first stem holds bytes that are not valid UTF-8; the second is a valid multi-byte UTF-8
    // sequence.
    for (const std::string stem : {"beleg-\xff\xfe", "beleg-\xe6\x9d\x8e"}) {
        SCOPED_TRACE(stem);
        const std::string native = m_folder.File(stem + ".pdf");
        // A copy of the sample under the odd name, so every value read back is known from the
        // earlier tests.
        std::filesystem::copy_file(sample, native);
        CPdfDocument doc;
        // FromNativePath turns the raw name into the program's path type; Load must reach the same
        // bytes on disk.
        ASSERT_TRUE(doc.Load(Platform::FromNativePath(native)));
        int w = 0, h = 0;
        doc.GetPageSize(w, h);
        EXPECT_EQ(w, 595);
        CStringArray titles;
        CUIntArray pages;
        EXPECT_EQ(ReadPdfOutline(doc, titles, pages), 4);

        const std::string picture = m_folder.File(stem + ".png");
        std::filesystem::copy_file(DataFile("sample.png"), picture);
        const std::string out = m_folder.File(stem + "-bild.pdf");
        // Both the picture and the output pass through the converted path, so writing is checked
        // as well as reading.
        EXPECT_EQ(WriteImagePage(Platform::FromNativePath(picture).str(), 10, 10,
                                 Platform::FromNativePath(out).str()), 1);
        EXPECT_TRUE(QpdfAccepts(out));
    }
}

TEST_F(QuickPdfEngineTest, RendersInkWhereThePageHasIt)
{
    const std::string path = Sample();
    CPdfDocument doc;
    ASSERT_TRUE(doc.Load(path.c_str()));
    CPdfDirectFile file;
    ASSERT_TRUE(file.Open(path.c_str()));

    // 36 dpi: half a point per pixel; the green box spans x 160..260, y 680..730
    // from the bottom, so (105, 70) in pixels from the top left lies inside it.
    const int width = 298, height = 421;
    for (int which = 0; which < 2; ++which) {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, width, height));
        dc.SelectObject(&bitmap);
        // The bitmap starts white, so any other colour was laid down by the render.
        dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
        const BOOL ok = which == 0 ? doc.RenderPage(&dc, 1, 36) : file.RenderPage(&dc, 1, 36);
        ASSERT_TRUE(ok) << (which == 0 ? "document" : "direct file");
        const COLORREF ink = dc.GetPixel(105, 70);
        // Thresholds instead of an exact colour leave room for smoothing at the render.
        EXPECT_LT(GetRValue(ink), 60) << which;
        EXPECT_GT(GetGValue(ink), 90) << which;
        EXPECT_EQ(dc.GetPixel(200, 300), RGB(255, 255, 255)) << which;
        // Page 9 does not exist and 0 dpi is refused; both wrappers must return false.
        EXPECT_FALSE(which == 0 ? doc.RenderPage(&dc, 9, 36) : file.RenderPage(&dc, 9, 36));
        EXPECT_FALSE(which == 0 ? doc.RenderPage(&dc, 1, 0) : file.RenderPage(&dc, 1, 0));
    }
    // A null device context is refused rather than drawn on.
    EXPECT_FALSE(doc.RenderPage(nullptr, 1, 36));
}

TEST_F(QuickPdfEngineTest, BadFilesFailQuietly)
{
    const std::string text = m_folder.File("letter.pdf");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(text) << "Dies ist kein PDF.\n";
    const std::string empty = m_folder.File("empty.pdf");
    std::ofstream(empty).flush();
    const std::string cut = m_folder.File("cut.pdf");
    // A header and a catalog that names a pages object never written.
    std::ofstream(cut) << "%PDF-1.5\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    // The empty string covers loading with no path at all.
    for (const std::string& path : {m_folder.File("missing.pdf"), text, empty, cut, std::string()}) {
        CPdfDocument doc;
        EXPECT_FALSE(doc.Load(path.c_str())) << path;
        EXPECT_FALSE(doc.IsLoaded());
        int w = 1, h = 1;
        doc.GetPageSize(w, h);
        // Both sizes start at 1, so 0 proves the failed load reports an empty size.
        EXPECT_EQ(w + h, 0);
        CStringArray titles;
        CUIntArray pages;
        EXPECT_EQ(ReadPdfOutline(doc, titles, pages), 0);
        CPdfDirectFile file;
        EXPECT_FALSE(file.Open(path.c_str())) << path;
        EXPECT_EQ(file.GetPageCount(), 0);
    }
}

TEST_F(QuickPdfEngineTest, SecondLoadRemovesTheFirstAndSecondOpenKeepsTheFirst)
{
    const std::string path = Sample();
    const std::string copy = m_folder.File("copy.pdf");
    std::filesystem::copy_file(path, copy);
    CQuickPdfBinding& b = GetQuickPdfBinding();

    CPdfDocument doc;
    ASSERT_TRUE(doc.Load(path.c_str()));
    // The engine's id for the first file, used below to check that the second Load removed it.
    const int first = doc.GetDocumentId();
    ASSERT_TRUE(doc.Load(copy.c_str()));
    EXPECT_NE(doc.GetDocumentId(), first);
    // Selecting the old id fails, so the wrapper removed the first document instead of leaving it
    // in the instance.
    EXPECT_EQ(b.m_pDPLSelectDocument(b.m_iInstanceId, first), 0);
    doc.Close();
    EXPECT_FALSE(doc.IsLoaded());
    EXPECT_TRUE(doc.GetPath().IsEmpty());

    CPdfDirectFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_TRUE(file.Open(copy.c_str()));
    // A second Open on the direct file succeeds but keeps the first file and its path.
    EXPECT_EQ(file.GetPath(), path.c_str());
}

// Runs in a process of its own (started by the next test): files stay open
// until the program's exit handlers close them.
TEST(QuickPdfEngineExit, LeavesFilesOpen)
{
    const char* path = std::getenv("PDF_OPEN_AT_EXIT");
    if (!path)
        GTEST_SKIP() << "only as a child of FilesStillOpenAtExitCloseCleanly";
    // Static objects are destroyed only during program exit, which is the path this child run
    // exercises.
    static CPdfDocument doc;
    static CPdfDirectFile file;
    ASSERT_TRUE(doc.Load(path));
    ASSERT_TRUE(file.Open(path));
}

TEST_F(QuickPdfEngineTest, FilesStillOpenAtExitCloseCleanly)
{
    const std::string path = Sample();
    char self[4096] = {};
    // readlink does not write a terminator; the zeroed buffer and the size minus one keep the
    // result terminated.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int code = -1;
    // stderr is merged so a crash message shows in the failure output.
    const std::string out = RunCommand("PDF_OPEN_AT_EXIT=" + Quote(path) + " " + Quote(self) +
                                           " --gtest_filter=QuickPdfEngineExit.LeavesFilesOpen 2>&1",
                                       &code);
    EXPECT_EQ(code, 0) << out;
    // A skipped child also exits with 0 but prints no passed test, so this proves the variable
    // reached it.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST_F(QuickPdfEngineTest, MergedFileAddsItsPages)
{
    const std::string path = Sample();
    CQuickPdfBinding& b = GetQuickPdfBinding();
    const int i = b.m_iInstanceId;
    const int target = b.m_pDPLNewDocument(i);
    // The loaded file becomes the selected document; the target is selected again before merging
    // into it.
    ASSERT_EQ(b.m_pDPLLoadFromFile(i, Wide(path.c_str()).c_str(), u""), 1);
    const int loaded = b.m_pDPLSelectedDocument(i);
    ASSERT_EQ(b.m_pDPLSelectDocument(i, target), 1);
    EXPECT_EQ(b.m_pDPLMergeDocument(i, loaded), 1);
    // A document cannot be merged into itself.
    EXPECT_EQ(b.m_pDPLMergeDocument(i, target), 0);
    // One page of the new document plus the three of the sample is 4.
    ASSERT_EQ(b.m_pDPLPageCount(i), 4);
    // A label and a link over a merged page, which is one picture of the whole page.
    ASSERT_EQ(b.m_pDPLSelectPage(i, 4), 1);
    // Page 4 is the sample's landscape third page, 842 points wide.
    EXPECT_DOUBLE_EQ(b.m_pDPLPageWidth(i), 842);
    b.m_pDPLSetFillColor(i, 1, 1, 1);
    b.m_pDPLDrawBox(i, 30, 580, 200, 30, 1);
    b.m_pDPLDrawText(i, 40, 560, Wide("Anlage").c_str());
    b.m_pDPLAddLinkToWeb(i, 30, 580, 200, 30, Wide("https://example.org/anlage").c_str(), 0);
    // A link before a fill of the whole page.
    ASSERT_EQ(b.m_pDPLSelectPage(i, 1), 1);
    // The link is added before a box covering the whole page is drawn over it.
    b.m_pDPLAddLinkToPage(i, 40, 800, 100, 20, 4, 594, 0);
    b.m_pDPLDrawBox(i, 0, 842, 595, 842, 1);
    const std::string merged = m_folder.File("merged.pdf");
    ASSERT_EQ(b.m_pDPLSaveToFile(i, Wide(merged.c_str()).c_str()), 1);
    b.m_pDPLRemoveDocument(i, target);
    EXPECT_TRUE(QpdfAccepts(merged));
    EXPECT_EQ(PdfPageCount(merged), 4);
    EXPECT_NE(PdfText(merged).find("Anlage"), std::string::npos);
}

// One picture looks the same everywhere: the JPEG goes into the file as it is,
// an image with alpha is laid over white once (no soft mask that a printer or
// viewer could treat differently). Pixels are read back through poppler.
TEST_F(QuickPdfEngineTest, ImagesKeepTheirLookInTheFile)
{
    struct Probe {
        int x, y;              // in image pixels
        // CLR_INVALID makes the test compare with the source image's own pixel instead of a fixed
        // colour.
        COLORREF expected;     // CLR_INVALID: as the image file decodes
    };
    struct Row {
        const char* name;
        const char* file;
        int width, height;
        bool dct;
        std::vector<Probe> probes;
    } rows[] = {
        {"JPEG passed through", "sample.jpg", 48, 32, true,
         // Inside its even areas: decoders differ at the edges.
         {{28, 0, CLR_INVALID}, {8, 8, CLR_INVALID}, {40, 8, CLR_INVALID}, {24, 16, CLR_INVALID}}},
        {"RGBA PNG over white", "cutout_rgba.png", 40, 40, false,
         {{3, 3, RGB(255, 255, 255)},     // transparent, black beneath
          {20, 35, RGB(255, 255, 255)},
          {20, 20, RGB(255, 0, 0)},       // opaque
          {35, 20, RGB(127, 127, 255)}}}, // blue at alpha 128
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string pdf = m_folder.File(std::string(row.file) + ".pdf");
        ASSERT_EQ(WriteImagePage(DataFile(row.file), row.width, row.height, pdf), 1);
        ASSERT_TRUE(QpdfAccepts(pdf));
        const std::string expanded = m_folder.File("expanded.pdf");
        RunCommand("qpdf --qdf --object-streams=disable " + Quote(pdf) + " " + Quote(expanded));
        const std::string raw = ReadFile(expanded);
        // Only the JPEG row may carry DCTDecode, showing it was stored as it is.
        EXPECT_EQ(raw.find("/DCTDecode") != std::string::npos, row.dct);
        // No soft mask anywhere, so transparency was flattened into the pixels.
        EXPECT_EQ(raw.find("/SMask"), std::string::npos);

        const std::string base = m_folder.File("page");
        int code = -1;
        RunCommand("pdftoppm -r 72 -singlefile -png " + Quote(pdf) + " " + Quote(base) + " 2>&1", &code);
        ASSERT_EQ(code, 0);
        CImage page, source;
        ASSERT_EQ(page.Load((base + ".png").c_str()), S_OK);
        ASSERT_EQ(source.Load(DataFile(row.file).c_str()), S_OK);
        // pdftoppm at 72 dpi gives one pixel per point, and each image pixel spans 4 points.
        ASSERT_EQ(page.GetWidth(), row.width * 4);
        for (const Probe& p : row.probes) {
            const COLORREF want = p.expected == CLR_INVALID ? source.GetPixel(p.x, p.y) : p.expected;
            // +2 picks the middle of the 4 x 4 block, e.g. image pixel (20, 20) reads page pixel
            // (82, 82).
            const COLORREF got = page.GetPixel(p.x * 4 + 2, p.y * 4 + 2);
            // Each of the three colour bytes may differ by up to 12 levels.
            for (int shift : {0, 8, 16})
                EXPECT_LE(std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)), 12)
                    << "at " << p.x << "," << p.y << ": got " << std::hex << got << ", want " << want;
        }
    }
}

// Loaded pictures are kept for later documents, but a file replaced under the
// same name is read again.
TEST_F(QuickPdfEngineTest, ReplacedImageFileIsReadAgain)
{
    const std::string image = m_folder.File("picture.png");
    const std::string pdf = m_folder.File("picture.pdf");
    struct Row {
        const char* name;
        const char* source;
        // The size column shows the source pixels, not the 10 x 10 page the picture is drawn on.
        const char* size; // as pdfimages -list shows it
    } rows[] = {{"first picture", "cutout_rgba.png", "40    40"},
                {"replaced", "sample.png", "48    32"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same file name with new content; a cache keyed only by the name would still report
        // 40 x 40 in the second row.
        std::filesystem::copy_file(DataFile(row.source), image, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(WriteImagePage(image, 10, 10, pdf), 1);
        const std::string list = RunCommand("pdfimages -list " + Quote(pdf));
        EXPECT_NE(list.find(row.size), std::string::npos) << list;
    }
}

TEST_F(QuickPdfEngineTest, BadIdsAndArgumentsGiveZero)
{
    CQuickPdfBinding& b = GetQuickPdfBinding();
    // An id far above the only created instance.
    const int bad = b.m_iInstanceId + 1000;
    EXPECT_EQ(b.m_pDPLNewDocument(bad), 0);
    EXPECT_EQ(b.m_pDPLPageCount(bad), 0);
    EXPECT_EQ(b.m_pDPLPageWidth(bad), 0.0);
    EXPECT_EQ(b.m_pDPLDAGetPageCount(bad, 1), 0);
    EXPECT_EQ(b.m_pDPLStringResultLength(bad), 0);
    // The title call returns a non-null pointer even for a bad instance.
    EXPECT_NE(b.m_pDPLOutlineTitle(bad, 1), nullptr);

    const int i = b.m_iInstanceId;
    const int doc = b.m_pDPLNewDocument(i);
    EXPECT_EQ(b.m_pDPLSelectDocument(i, doc + 1000), 0);
    // The new document has only one page, so page 2 cannot be selected.
    EXPECT_EQ(b.m_pDPLSelectPage(i, 2), 0);
    EXPECT_EQ(b.m_pDPLSelectFont(i, 99), 0);
    EXPECT_EQ(b.m_pDPLSelectImage(i, 1), 0);
    EXPECT_EQ(b.m_pDPLDrawImage(i, 0, 100, 10, 10), 0);
    EXPECT_EQ(b.m_pDPLSetPageSize(i, Wide("B17").c_str()), 0);
    EXPECT_EQ(b.m_pDPLSetPageDimensions(i, 0, 842), 0);
    EXPECT_EQ(b.m_pDPLAddImageFromFile(i, Wide("/no/such/image.png").c_str(), 0), 0);
    EXPECT_EQ(b.m_pDPLAddImageFromFile(i, nullptr, 0), 0);
    EXPECT_EQ(b.m_pDPLDrawText(i, 10, 10, nullptr), 0);
    EXPECT_EQ(b.m_pDPLDrawQRCode(i, 10, 10, 50, u"", 3, 0), 0);
    EXPECT_EQ(b.m_pDPLNewOutline(i, 77, u"x", 1, 0), 0);
    // Parent 77 does not exist, and page 5 lies beyond the page count.
    EXPECT_EQ(b.m_pDPLNewOutline(i, 0, u"x", 5, 0), 0);
    EXPECT_EQ(b.m_pDPLMergeDocument(i, doc + 1000), 0);
    EXPECT_EQ(b.m_pDPLRenderPageToDC(i, 72, 1, nullptr), 0);
    EXPECT_EQ(b.m_pDPLSaveToFile(i, Wide(m_folder.File("no/such/folder.pdf").c_str()).c_str()), 0);
    EXPECT_EQ(b.m_pDPLDAFindPage(i, 12345, 1), 0);
    EXPECT_EQ(b.m_pDPLDACloseFile(i, 12345), 0);
    EXPECT_EQ(b.m_pDPLRemoveDocument(i, doc), 1);
    // Removing a second time fails, and afterwards page count and drawing both give 0.
    EXPECT_EQ(b.m_pDPLRemoveDocument(i, doc), 0);
    EXPECT_EQ(b.m_pDPLPageCount(i), 0);
    EXPECT_EQ(b.m_pDPLDrawLine(i, 0, 0, 1, 1), 0);
}

TEST_F(QuickPdfEngineTest, NumbersIgnoreTheLocale)
{
    // setlocale returns static storage that later calls overwrite, hence the copy into a string.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The German locale writes decimal commas, so any number formatted through the locale would
    // show as 0,5.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale";
    CQuickPdfBinding& b = GetQuickPdfBinding();
    const int i = b.m_iInstanceId;
    b.m_pDPLNewDocument(i);
    b.m_pDPLSetPageDimensions(i, 595.5, 842.25);
    b.m_pDPLSetLineWidth(i, 0.5);
    b.m_pDPLSetLineColor(i, 0.25, 0.5, 0.75);
    b.m_pDPLDrawLine(i, 10.5, 20.25, 300.75, 20.25);
    b.m_pDPLAddLinkToWeb(i, 10.5, 100.5, 50.5, 20.5, u"https://example.org/", 0);
    const std::string path = m_folder.File("locale.pdf");
    const int saved = b.m_pDPLSaveToFile(i, Wide(path.c_str()).c_str());
    b.m_pDPLRemoveDocument(i, b.m_pDPLSelectedDocument(i));
    // Restored before the first ASSERT, since a failing ASSERT returns early and would leave the
    // locale set for later tests.
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_EQ(saved, 1);
    ASSERT_TRUE(QpdfAccepts(path));

    const std::string expanded = m_folder.File("expanded.pdf");
    RunCommand("qpdf --qdf --object-streams=disable " + Quote(path) + " " + Quote(expanded));
    const std::string raw = ReadFile(expanded);
    // "0.5 w" is the line-width operator with a decimal point.
    EXPECT_NE(raw.find("0.5 w"), std::string::npos);
    EXPECT_NE(raw.find("595.5"), std::string::npos);
    EXPECT_EQ(raw.find("0,5"), std::string::npos);
    EXPECT_NE(raw.find("/URI (https://example.org/)"), std::string::npos);
}

} // namespace

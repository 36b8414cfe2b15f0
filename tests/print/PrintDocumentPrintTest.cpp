// Printing a print document on the PDF test printer, read back with the poppler tools.
#include "PrintTestSupport.h"

#include "print/PdfWriter.h"
#include "print/PrintDocument.h"

#include <filesystem>

using namespace printtest;

namespace {

// A4 of 595 x 842 points at the test printer's 300 dpi.
constexpr int kSheetWidth = 2479;
constexpr int kSheetHeight = 3508;

// Each test gets a fresh temp folder, an empty document and a dialog script whose call count and
// seen fields are read after Print.
class PrintDocumentPrintTest : public ::testing::Test {
protected:
    std::string Pdf() const { return m_folder.File("printed.pdf"); }
    bool Printed(const std::string& text, int page = 0) const
    {
        // Looks for the phrase in the text that Text extracts from the printed PDF for the given
        // page.
        return Text(Pdf(), page).find(text) != std::string::npos;
    }

    void AddText(const char* text, int y)
    {
        // Each text gets a 1700 x 200 box starting at x 200, set in 14 points, not bold, on a
        // single line.
        m_doc.AddText(text, RECT{200, y, 1900, y + 200}, DT_LEFT | DT_TOP | DT_SINGLELINE, 14, FALSE);
    }
    void ThreePages()
    {
        // Two breaks make three pages, each holding one line of text at y 200.
        AddText("Seite eins", 200);
        m_doc.AddPageBreak();
        AddText("Seite zwei", 200);
        m_doc.AddPageBreak();
        AddText("Seite drei", 200);
    }

    guitest::TempFolder m_folder;
    CPrintDocument m_doc;
    DialogScript m_dialog;
};

TEST_F(PrintDocumentPrintTest, NamedPrinterPrintsEveryPageWithoutDialog)
{
    // The test printer is built with the PDF path the tests read back, and it lives for the whole
    // test.
    TestPrinter printer(Pdf());
    m_dialog.Install();
    ThreePages();
    // With a printer name that exists, Print uses it at once: the dialog is never called and all
    // three pages reach the PDF.
    m_doc.m_printerName = kPrinterName;
    EXPECT_TRUE(m_doc.Print(FALSE, nullptr, 0, 0));
    EXPECT_EQ(m_dialog.calls, 0);
    EXPECT_EQ(m_doc.m_printing, 0);
    EXPECT_EQ(PageCount(Pdf()), 3);
    EXPECT_TRUE(Printed("Seite zwei", 2));
    EXPECT_TRUE(Printed("Seite drei", 3));
}

TEST_F(PrintDocumentPrintTest, UnknownPrinterFallsBackToTheDialog)
{
    TestPrinter printer(Pdf());
    m_dialog.Install();
    ThreePages();
    // A name that matches no printer makes Print show the dialog once instead of failing.
    m_doc.m_printerName = "Kein Drucker";
    EXPECT_TRUE(m_doc.Print(FALSE, nullptr, 0, 0));
    EXPECT_EQ(m_dialog.calls, 1);
    // With m_pageRange left at 0, the dialog offers no page numbers, no print to file and no
    // selection, and takes its copies from the device mode.
    const DWORD expected = PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION | PD_USEDEVMODECOPIES;
    EXPECT_EQ(m_dialog.seen.Flags & expected, expected);
    // The first argument of Print picks the orientation: FALSE gives portrait here, and TRUE gives
    // landscape in the cancel test.
    EXPECT_EQ(m_dialog.seenDevMode.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(PageCount(Pdf()), 3);
}

TEST_F(PrintDocumentPrintTest, CancelGivesFalseAndPrintsNothing)
{
    TestPrinter printer(Pdf());
    // The scripted dialog answers Cancel, so Print returns FALSE and no output file is created.
    m_dialog.answer = IDCANCEL;
    m_dialog.Install();
    ThreePages();
    EXPECT_FALSE(m_doc.Print(TRUE, nullptr, 0, 0));
    EXPECT_EQ(m_dialog.calls, 1);
    EXPECT_EQ(m_dialog.seenDevMode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(m_doc.m_printing, 0);
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

TEST_F(PrintDocumentPrintTest, PageRangeTwoToTwoPrintsOnlyTheSecondPage)
{
    TestPrinter printer(Pdf());
    m_dialog.fromPage = m_dialog.toPage = 2;
    m_dialog.Install();
    ThreePages();
    // Setting m_pageRange to 1 enables page numbers in the dialog, bounded by 1 and the page count
    // of 3; the script answers pages 2 to 2.
    m_doc.m_pageRange = 1;
    EXPECT_TRUE(m_doc.Print(FALSE, nullptr, 0, 0));
    EXPECT_EQ(m_dialog.seen.Flags & PD_NOPAGENUMS, 0u);
    EXPECT_EQ(m_dialog.seen.nMinPage, 1);
    EXPECT_EQ(m_dialog.seen.nMaxPage, 3);
    // Only the chosen page is printed, so the PDF has one page, and that page holds only "Seite
    // zwei".
    EXPECT_EQ(PageCount(Pdf()), 1);
    EXPECT_TRUE(Printed("Seite zwei"));
    EXPECT_FALSE(Printed("Seite eins"));
    EXPECT_FALSE(Printed("Seite drei"));
}

TEST_F(PrintDocumentPrintTest, PageWithoutPrintedElementsGivesNoSheet)
{
    TestPrinter printer(Pdf());
    m_doc.m_printerName = kPrinterName;
    AddText("Seite eins", 200);
    m_doc.AddPageBreak();
    // Page 2 gets only a screen-only line and a text for screen and PDF, and neither goes to the
    // printer, so it yields no sheet and page 3's text lands on sheet 2.
    m_doc.m_lineColor = kScreenOnlyColor;
    m_doc.AddLine(0, 500, 2100, 500);
    m_doc.m_outputMode = outputScreenAndPdf;
    AddText("Nur am Bildschirm", 800);
    m_doc.m_outputMode = outputEverywhere;
    m_doc.AddPageBreak();
    AddText("Seite drei", 200);
    EXPECT_TRUE(m_doc.Print(FALSE, nullptr, 0, 0));
    EXPECT_EQ(PageCount(Pdf()), 2);
    EXPECT_TRUE(Printed("Seite drei", 2));
    EXPECT_FALSE(Printed("Nur am Bildschirm"));

    // Nothing printable at all: a finished job without a sheet.
    std::filesystem::remove(Pdf());
    // A document with no elements still counts one page, yet printing it succeeds without
    // producing a file.
    CPrintDocument empty;
    empty.m_printerName = kPrinterName;
    EXPECT_TRUE(empty.Print(FALSE, nullptr, 0, 0));
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

TEST_F(PrintDocumentPrintTest, PaperHasWidePensAndNoScreenOnlyLines)
{
    TestPrinter printer(Pdf());
    m_doc.m_printerName = kPrinterName;
    // The pen width of 4 applies on paper, unlike on screen, where lines stay one pixel high.
    m_doc.m_penWidth = 4;
    m_doc.AddLine(0, 1000, 2100, 1000);
    m_doc.m_lineColor = kScreenOnlyColor;
    m_doc.AddLine(0, 2000, 2100, 2000);
    m_doc.m_outputMode = outputPrinterOnly;
    m_doc.AddFilledRectangle(100, 2500, 300, 2700, RGB(0, 0, 0));
    ASSERT_TRUE(m_doc.Print(FALSE, nullptr, 0, 0));

    // The page width fills the sheet, and the page sits at its top.
    CImage page;
    ASSERT_TRUE(Rasterise(Pdf(), 1, 300, m_folder.File("page"), page));
    // Row 1000 maps to 1000 x 2479 / 2100 = 1180 on the 300 dpi raster, and the dark run around it
    // must be exactly 4 pixels high.
    const int lineY = 1000 * kSheetWidth / 2100;
    EXPECT_EQ(DarkRunInColumn(page, 1200, lineY - 10, lineY + 10), 4);
    // The screen-only line at 2000 would sit at row 2360; all 20 rows around it must be white.
    const int screenOnlyY = 2000 * kSheetWidth / 2100;
    for (int y = screenOnlyY - 10; y < screenOnlyY + 10; ++y)
        EXPECT_EQ(page.GetPixel(1200, y), RGB(255, 255, 255)) << y;
    // The middle of the printer-only square, (200, 2600), lands at pixel (236, 3069).
    EXPECT_TRUE(IsDark(page.GetPixel(200 * kSheetWidth / 2100, 2600 * kSheetWidth / 2100))) << "printer-only element";
}

TEST_F(PrintDocumentPrintTest, PageIsLaidOutOnTheWholeSheetPastTheMargin)
{
    // This test printer has a margin, according to the message below, yet the page is still placed
    // from the sheet's left edge.
    TestPrinter printer(Pdf(), 5);
    m_doc.m_printerName = kPrinterName;
    m_doc.AddFilledRectangle(0, 1000, 500, 1500, RGB(0, 0, 0));
    ASSERT_TRUE(m_doc.Print(FALSE, nullptr, 0, 0));
    CImage page;
    ASSERT_TRUE(Rasterise(Pdf(), 1, 300, m_folder.File("page"), page));
    // Row 1250 maps to 1475, and the rectangle's right edge at 500 maps to column 590, so columns
    // 587 and 593 fall inside and outside it.
    const int y = 1250 * kSheetWidth / 2100;
    EXPECT_TRUE(IsDark(page.GetPixel(0, y))) << "at the paper's left edge, not at the 59-pixel margin";
    EXPECT_TRUE(IsDark(page.GetPixel(500 * kSheetWidth / 2100 - 3, y)));
    EXPECT_FALSE(IsDark(page.GetPixel(500 * kSheetWidth / 2100 + 3, y)));
}

TEST_F(PrintDocumentPrintTest, PaperSizeNarrowsTheLayout)
{
    TestPrinter printer(Pdf());
    m_doc.m_printerName = kPrinterName;
    m_doc.AddFilledRectangle(2000, 1000, 2100, 1100, RGB(0, 0, 0));
    // A 105 mm wide paper: the page is half as wide and centred on it.
    ASSERT_TRUE(m_doc.Print(FALSE, nullptr, 105, 297));
    CImage page;
    ASSERT_TRUE(Rasterise(Pdf(), 1, 300, m_folder.File("page"), page));
    // 105 mm at 300 dpi is 105 x 300 x 10 / 254 = 1240 pixels, so the page scales by 1240 / 2100,
    // about 0.59.
    const int paperWidth = 105 * 300 * 10 / 254;
    const double scale = static_cast<double>(paperWidth) / 2100;
    // The scaled page is 1753 pixels high on the 3508-pixel sheet, so it starts at row (3508 -
    // 1753) / 2 = 877.
    const int top = (kSheetHeight - static_cast<int>(2970 * scale)) / 2;
    EXPECT_TRUE(IsDark(page.GetPixel(static_cast<int>(2050 * scale), top + static_cast<int>(1050 * scale))));
    // Column 1245 lies just to the right of the narrowed page, where the sheet stays blank.
    EXPECT_FALSE(IsDark(page.GetPixel(paperWidth + 5, top + static_cast<int>(1050 * scale))));
}

// A stamp with a transparent ground over a blue box: the ground is white on every
// device (laid over white once, when loaded), and covers what lies beneath as an
// opaque picture does.
TEST(PrintImageTest, ACutOutStampIsWhiteAroundItOnEveryDevice)
{
    guitest::TempFolder folder;
    const std::string png = folder.File("stempel.png");
    ASSERT_TRUE(WriteCutOutPng(png));
    // Screen draws through DrawPage onto a canvas; the other three rasterise a PDF, made either by
    // printing or by SaveAsPdf with one of the two writers.
    enum class Device { Screen, Printer, OwnWriter, Engine };
    const struct {
        const char* name;
        Device device;
    } rows[] = {
        {"memory DC of the preview", Device::Screen},
        {"printer", Device::Printer},
        {"own PDF writer", Device::OwnWriter},
        {"PDF engine", Device::Engine},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CPrintDocument doc;
        doc.AddFilledRectangle(200, 200, 900, 900, RGB(0, 0, 255));
        const int id = doc.LoadImage(png.c_str());
        ASSERT_GT(id, 0);
        doc.AddImage(id, 200, 200, 900, 900);
        // Device pixels per page unit, and the page's origin on the device.
        double scale = 0;
        int origin = 0;
        CImage page;
        guitest::Canvas canvas(230, 320);
        const std::string pdf = folder.File("out.pdf");
        std::filesystem::remove(pdf);
        switch (row.device) {
        case Device::Screen:
            ASSERT_EQ(doc.DrawPage(&canvas.dc(), 0, fitCentered, 10, 10, 220, 307), 1);
            scale = 0.1;
            origin = 10;
            break;
        case Device::Printer: {
            TestPrinter printer(pdf);
            doc.m_printerName = kPrinterName;
            ASSERT_TRUE(doc.Print(FALSE, nullptr, 0, 0));
            ASSERT_TRUE(Rasterise(pdf, 1, 300, folder.File("page"), page));
            // Printing fills the sheet's width, so a page unit is 2479 / 2100 pixels, with the
            // origin at the sheet's corner.
            scale = static_cast<double>(kSheetWidth) / 2100;
            break;
        }
        case Device::OwnWriter:
        case Device::Engine:
            // The force flag is global, so each path below clears it again before the next row or
            // test runs.
            CPdfWriter::SetForceOwnWriterForTests(row.device == Device::OwnWriter);
            if (row.device == Device::Engine && !EngineUsable()) {
                CPdfWriter::SetForceOwnWriterForTests(false);
                continue; // no engine built
            }
            ASSERT_TRUE(doc.SaveAsPdf(FALSE, pdf.c_str(), FALSE, FALSE));
            CPdfWriter::SetForceOwnWriterForTests(false);
            // At 72 dpi one raster pixel is one PDF point, so the A4 width of 595 points spans the
            // 2100 units.
            ASSERT_TRUE(Rasterise(pdf, 1, 72, folder.File("page"), page));
            scale = 595.0 / 2100;
            break;
        }
        // x and y share one origin and one scale, matching the canvas target at (10, 10) and the
        // sheet origin at 0.
        auto at = [&](int v) { return origin + static_cast<int>(v * scale); };
        auto pixel = [&](int x, int y) {
            return row.device == Device::Screen ? canvas.dc().GetPixel(at(x), at(y)) : page.GetPixel(at(x), at(y));
        };
        // The ground is the outer quarter of the picture, the red square the middle half.
        for (POINT p : {POINT{260, 260}, POINT{840, 300}, POINT{300, 840}}) {
            const COLORREF c = pixel(p.x, p.y);
            // The threshold of 240 allows for resampling near white, while blue from the box
            // beneath would fail it.
            EXPECT_TRUE(GetRValue(c) >= 240 && GetGValue(c) >= 240 && GetBValue(c) >= 240)
                << "ground at " << p.x << ", " << p.y << ": " << std::hex << c;
        }
        const COLORREF red = pixel(550, 550);
        EXPECT_TRUE(GetRValue(red) >= 200 && GetGValue(red) <= 60 && GetBValue(red) <= 60) << std::hex << red;
    }
}

} // namespace

// A print document drawn for the screen, checked pixel by pixel on an off-screen canvas.
#include "PrintTestSupport.h"

#include "print/PrintDocument.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

using guitest::Canvas;

namespace {

// Sample images for the drawing tests live in print/data, one level up from the folder
// TEST_DATA_DIR names.
const std::string kData = (std::filesystem::path(TEST_DATA_DIR).parent_path() / "print" / "data").string();

// White is the canvas colour the tests treat as untouched, so a white probe means nothing was
// drawn there.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// 230 x 320 pixels with the page at a scale of 0.1 in (10, 10) - (220, 307).
class PrintDocumentDrawTest : public ::testing::Test {
protected:
    // The canvas is larger than the target rectangle Draw uses, leaving a margin on every side
    // where probes can show that nothing spills outside the page.
    PrintDocumentDrawTest() : m_canvas(230, 320) {}

    // With the default extent of 2100 x 2970 units, the 210 x 297 target gives a scale of 210 /
    // 2100 = 0.1 both ways, so a page coordinate v lands on pixel 10 + v / 10.
    void Draw(int page = 0) { EXPECT_EQ(m_doc.DrawPage(&m_canvas.dc(), page, fitCentered, 10, 10, 220, 307), 1); }
    COLORREF At(int x, int y) { return m_canvas.dc().GetPixel(x, y); }

    CPrintDocument m_doc;
    Canvas m_canvas;
};

TEST_F(PrintDocumentDrawTest, BackgroundInsideAFrameDrawnOverTheClippedContent)
{
    m_doc.m_frameColor = kRed;
    m_doc.m_backgroundColor = RGB(255, 255, 200);
    // At scale 0.1 this rectangle spans pixels (-40, -40) - (310, 110), beyond the page on the
    // left, right and top, so only clipping keeps it inside (10, 10) - (220, 307).
    m_doc.AddFilledRectangle(-500, -500, 3000, 1000, kGreen);
    m_doc.AddPageBreak();
    Draw(0);
    EXPECT_EQ(m_doc.m_scale, 0.1);
    EXPECT_EQ(CRect(m_doc.m_placedRect), CRect(10, 10, 220, 307));
    EXPECT_EQ(At(5, 5), kWhite) << "content is clipped to the page";
    EXPECT_EQ(At(225, 50), kWhite);
    // The frame takes the outermost pixels of the placed rect: columns 10 and 219 and rows 10 and
    // 306, because the right and bottom edges 220 and 307 are exclusive.
    EXPECT_EQ(At(10, 50), kRed) << "the frame lies over the content";
    EXPECT_EQ(At(219, 50), kRed);
    EXPECT_EQ(At(100, 10), kRed);
    EXPECT_EQ(At(100, 50), kGreen);
    // Row 200 lies below the green rectangle's bottom edge at pixel 110, so the background colour
    // shows there.
    EXPECT_EQ(At(100, 200), RGB(255, 255, 200)) << "background";
    EXPECT_EQ(At(100, 306), kRed);
    EXPECT_EQ(At(100, 308), kWhite);

    // Page 1 starts after the break and holds no elements, yet the background still fills it.
    Draw(1);
    EXPECT_EQ(At(100, 50), RGB(255, 255, 200)) << "page 2 has nothing";
}

TEST_F(PrintDocumentDrawTest, ScreenOnlyLinesAreGreyAndEveryPenIsOnePixel)
{
    // The width of 4 is set before the first line, yet both lines come out one pixel high on
    // screen.
    m_doc.m_penWidth = 4;
    // Page row 1000 maps to pixel 10 + 100 = 110; the second line at 2000 maps to 210.
    m_doc.AddLine(0, 1000, 2100, 1000);
    // Lines added after this take the screen-only colour, which shows as light grey E0E0E0 on the
    // canvas.
    m_doc.m_lineColor = kScreenOnlyColor;
    m_doc.AddLine(0, 2000, 2100, 2000);
    Draw();
    EXPECT_EQ(m_canvas.Column(100, 105, 115), ".....#....");
    EXPECT_EQ(At(100, 110), RGB(0, 0, 0));
    EXPECT_EQ(m_canvas.Column(100, 205, 215), ".....#....");
    EXPECT_EQ(At(100, 210), 0xE0E0E0u);
}

TEST_F(PrintDocumentDrawTest, OnlyThePageAndNoPrinterOnlyElementsAreDrawn)
{
    struct Mode {
        int mode;
        bool shown;
    } modes[] = {{outputEverywhere, true}, {outputPrinterOnly, false}, {outputScreenAndPdf, true},
                 {outputScreenAndPrinter, true}};
    for (int i = 0; i < 4; ++i) {
        m_doc.m_outputMode = modes[i].mode;
        // At scale 0.1, rectangle i covers pixels 20 + 40i to 50 + 40i across and 20 to 50 down,
        // so each probe at (35 + 40i, 35) sits in its middle.
        m_doc.AddFilledRectangle(100 + i * 400, 100, 400 + i * 400, 400, kBlue);
    }
    m_doc.AddPageBreak();
    // The mode is restored so that the page 2 rectangle, at pixel rows 210 to 240, would be
    // visible if page 2 were drawn; probing row 225 checks that it is not.
    m_doc.m_outputMode = outputEverywhere;
    m_doc.AddFilledRectangle(100, 2000, 400, 2300, kBlue);
    Draw(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(35 + i * 40, 35) == kBlue, modes[i].shown) << "mode " << modes[i].mode;
    EXPECT_EQ(At(35, 225), kWhite) << "an element of page 2";
}

TEST_F(PrintDocumentDrawTest, EveryKindDrawsInItsBox)
{
    const int imageId = m_doc.LoadImage((kData + "/sample.png").c_str());
    ASSERT_GT(imageId, 0);
    struct Probe {
        int x, y;
        COLORREF color;
    };
    struct Case {
        const char* name;
        std::function<void(CPrintElement&)> setup;
        std::vector<Probe> probes;
        CRect inkWithin; // empty: nothing drawn
    };
    // Boxes of (100, 100) - (500, 500) become (10, 10) - (50, 50).
    const Case cases[] = {
        {"line", [](CPrintElement& e) { e.m_kind = elementLine; e.m_y2 = 100; },
         {{10, 10, kRed}, {49, 10, kRed}, {30, 11, kWhite}}, CRect(10, 10, 50, 11)},
        {"rectangle", [](CPrintElement& e) { e.m_kind = elementRectangle; },
         {{10, 30, kRed}, {49, 30, kRed}, {30, 10, kRed}, {30, 30, kWhite}}, CRect(10, 10, 50, 50)},
        {"filled rectangle", [](CPrintElement& e) { e.m_kind = elementFilledRectangle; },
         {{10, 10, kRed}, {49, 49, kRed}, {50, 30, kWhite}}, CRect(10, 10, 50, 50)},
        {"framed filled rectangle", [](CPrintElement& e) { e.m_kind = elementFramedFilledRectangle; },
         {{10, 30, RGB(0, 0, 0)}, {49, 30, RGB(0, 0, 0)}, {11, 30, kRed}, {30, 30, kRed}}, CRect(10, 10, 50, 50)},
        {"ellipse", [](CPrintElement& e) { e.m_kind = elementEllipse; }, {{30, 30, kWhite}, {10, 10, kWhite}},
         CRect(10, 10, 50, 50)},
        {"filled ellipse", [](CPrintElement& e) { e.m_kind = elementFilledEllipse; },
         {{30, 30, kRed}, {10, 10, kWhite}}, CRect(10, 10, 50, 50)},
        {"rounded rectangle", [](CPrintElement& e) { e.m_kind = elementRoundedRectangle; },
         {{30, 10, kRed}, {10, 30, kRed}, {10, 10, kWhite}, {30, 30, kWhite}}, CRect(10, 10, 50, 50)},
        {"module matrix",
         [](CPrintElement& e) {
             e.m_kind = elementModuleMatrix;
             for (int v : {2, 0, 3, 7, -1})
                 e.m_modules.Add(v);
         },
         {{20, 20, kRed}, {40, 40, kRed}, {40, 20, kWhite}, {20, 40, kWhite}}, CRect(10, 10, 50, 50)},
        {"pie, unscaled",
         [](CPrintElement& e) {
             // The probe (38, 22) lies between the three o'clock and twelve o'clock rays in the
             // upper right and must be filled, while (22, 22) and (22, 38) lie outside the swept
             // quarter.
             e.m_kind = elementFilledPie;
             // Unlike the other kinds, the pie's corner and ray points are used as device pixels
             // without the 0.1 scale, which is why its ink box reaches (51, 51).
             e.m_x1 = e.m_y1 = 10;
             e.m_x2 = e.m_y2 = 50;
             e.m_x3 = 50, e.m_y3 = 30; // from three o'clock
             e.m_x4 = 30, e.m_y4 = 10; // to twelve, counterclockwise
         },
         {{38, 22, kRed}, {22, 38, kWhite}, {22, 22, kWhite}}, CRect(10, 10, 51, 51)},
        {"text",
         [](CPrintElement& e) {
             e.m_kind = elementText;
             e.m_text = "Beleg";
             e.m_fontSize = 40;
             // The text box runs from 100 to 300 in height, which is pixels 10 to 30, and the ink
             // must stay within it.
             e.m_y2 = 300;
             e.m_format = DT_LEFT | DT_TOP | DT_SINGLELINE;
         },
         {}, CRect(10, 10, 50, 30)},
        {"image",
         [imageId](CPrintElement& e) {
             e.m_kind = elementImage;
             e.m_imageId = imageId;
         },
         {}, CRect(10, 10, 50, 50)},
        {"image of no file", [](CPrintElement& e) { e.m_kind = elementImage; }, {}, CRect()},
        {"page break", [](CPrintElement& e) { e.m_kind = elementPageBreak; }, {}, CRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas for each case lets InkBox see only that case's element.
        Canvas canvas(100, 100);
        // FitPage with the target at the origin gives scale 0.1 and offset 0, so the default box
        // (100, 100) - (500, 500) lands on pixels (10, 10) - (50, 50).
        m_doc.FitPage(fitLeftTop, 0, 0, 210, 297);
        CPrintElement e;
        e.m_x1 = e.m_y1 = 100;
        e.m_x2 = e.m_y2 = 500;
        e.m_color = kRed;
        // setup runs after the defaults, so each case can override the box, colour and kind.
        c.setup(e);
        // DrawElement draws one element straight onto the DC, using the scale and placement
        // FitPage has just stored, with no page, frame or background.
        m_doc.DrawElement(&canvas.dc(), e);
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.dc().GetPixel(p.x, p.y), p.color) << p.x << ", " << p.y;
        const CRect ink = canvas.InkBox();
        if (c.inkWithin.IsRectEmpty()) {
            EXPECT_TRUE(ink.IsRectEmpty());
        } else {
            EXPECT_FALSE(ink.IsRectEmpty());
            // Intersecting with the allowed rect leaves the ink box unchanged only if all the ink
            // lies within it.
            EXPECT_TRUE((ink & c.inkWithin) == ink) << "ink " << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        }
    }
}

TEST_F(PrintDocumentDrawTest, PieOutlineIsTheColourDarkened)
{
    Canvas canvas(60, 60);
    m_doc.FitPage(fitLeftTop, 0, 0, 210, 297);
    CPrintElement e;
    e.m_kind = elementFilledPie;
    e.m_x1 = e.m_y1 = 10;
    e.m_x2 = e.m_y2 = 50;
    e.m_x3 = 50, e.m_y3 = 30;
    e.m_x4 = 30, e.m_y4 = 10;
    // The expected outline, RGB(150, 50, 0), is each channel lowered by 50 and held at 0, so 30
    // becomes 0.
    e.m_color = RGB(200, 100, 30);
    m_doc.DrawElement(&canvas.dc(), e);
    int outline = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            outline += canvas.dc().GetPixel(x, y) == RGB(150, 50, 0);
    // More than 20 outline pixels shows the edge is drawn in that darker shade, while the inside
    // at (38, 22) keeps the fill colour.
    EXPECT_GT(outline, 20);
    EXPECT_EQ(canvas.dc().GetPixel(38, 22), RGB(200, 100, 30));
}

TEST_F(PrintDocumentDrawTest, PdfPageIsShownWithItsLabelAndUnloadedAfterwards)
{
    if (!printtest::EngineUsable())
        GTEST_SKIP() << "no PDF engine";
    guitest::TempFolder folder;
    const std::string pdf = folder.File("black.pdf");
    ASSERT_TRUE(printtest::WriteBandedPdf(pdf, 1, true));
    // AddElement appends a blank element and returns it, so the test fills in its fields by hand.
    CPrintElement* e = m_doc.AddElement();
    e->m_kind = elementPdfPage;
    e->m_x1 = e->m_y1 = 100;
    e->m_x2 = 2000;
    e->m_y2 = 2800;
    e->m_fileName = pdf.c_str();
    e->m_pageNumber = 1;
    e->m_text = "Anlage";
    e->m_fontSize = 30;
    Draw();
    // After DrawPage, the PDF page the element used is no longer held loaded.
    EXPECT_FALSE(m_doc.m_pdfPage.IsLoaded());
    // The box is 190 x 270 pixels at (20, 20); the A4 page fits its width.
    EXPECT_TRUE(printtest::IsDark(At(100, 150)));
    // (22, 22) is two pixels inside the box's top-left corner and must already show the page's
    // dark content.
    EXPECT_TRUE(printtest::IsDark(At(22, 22)));
    // Since the page is dark at the box's top edge, white pixels in this strip at the top right
    // must come from something drawn over the page.
    int whiteInLabelCorner = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 150; x < 209; ++x)
            whiteInLabelCorner += At(x, y) == kWhite;
    EXPECT_GT(whiteInLabelCorner, 50);
    EXPECT_EQ(At(100, 292), RGB(255, 255, 255)) << "below the page, inside the box";
}

TEST_F(PrintDocumentDrawTest, AbsurdValuesDrawWithoutHarm)
{
    const int big = std::numeric_limits<int>::max();
    // The loop runs every kind value from elementNone through one past elementRoundedRectangle, so
    // a kind outside the named range is drawn as well.
    for (int kind = elementNone; kind <= elementRoundedRectangle + 1; ++kind) {
        CPrintElement* e = m_doc.AddElement();
        e->m_kind = kind;
        e->m_x1 = e->m_y1 = -big;
        e->m_x2 = e->m_y2 = big;
        e->m_x3 = e->m_y3 = std::numeric_limits<int>::min();
        e->m_text = "x";
        // Odd kinds get the largest font size and even kinds its negation; the first module value
        // alternates the same way.
        e->m_fontSize = kind % 2 ? big : -big;
        e->m_escapement = big;
        e->m_penWidth = big;
        e->m_imageId = big;
        e->m_pageNumber = -big;
        e->m_fileName = "/nonexistent/file.pdf";
        e->m_modules.Add(kind % 2 ? big : 3);
        e->m_modules.Add(-big);
    }
    Draw();
    m_doc.m_printing = 1;
    Draw();
    // Both passes only have to return, with DrawPage reporting 1 inside Draw; SUCCEED marks the
    // test as passed once they have.
    SUCCEED();
}

TEST(PrintDocumentFitPageTest, EmptyExtentDrawsABlankPage)
{
    CPrintDocument doc;
    // An extent of zero width gives FitPage nothing to scale, so m_scale is 0, DrawPage still
    // reports 1, and the red rectangle leaves the canvas white.
    doc.m_extentRight = doc.m_extentLeft;
    doc.AddFilledRectangle(0, 0, 2100, 2970, kRed);
    Canvas canvas(100, 100);
    EXPECT_EQ(doc.DrawPage(&canvas.dc(), 0, fitCentered, 10, 10, 90, 90), 1);
    EXPECT_EQ(doc.m_scale, 0.0);
    EXPECT_EQ(canvas.dc().GetPixel(50, 50), kWhite);
}

} // namespace

// Printing an existing PDF file on the PDF test printer.
#include "PrintTestSupport.h"

#include "print/PdfDirectFile.h"

#include "platform/gui/WindowTestSupport.h"

#include "common/PdfFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace printtest;

namespace {

using pdffiles::WritePdfWithBoxes;

class PdfDirectFilePrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EngineUsable())
            GTEST_SKIP() << "no PDF engine";
    }
    std::string Source(int pages)
    {
        const std::string path = m_folder.File("source" + std::to_string(pages) + ".pdf");
        EXPECT_TRUE(WriteBandedPdf(path, pages));
        return path;
    }
    std::string Printed() const { return m_folder.File("printed.pdf"); }

    guitest::TempFolder m_folder;
    DialogScript m_dialog;
};

TEST_F(PdfDirectFilePrintTest, EveryPageFillsThePrintableWidth)
{
    TestPrinter printer(Printed(), 5);
    m_dialog.Install();
    CPdfDirectFile file;
    ASSERT_TRUE(file.Open(Source(3).c_str()));
    EXPECT_TRUE(file.Print(nullptr));
    EXPECT_EQ(m_dialog.seen.Flags & PD_NOPAGENUMS, 0u);
    EXPECT_EQ(m_dialog.seen.nMinPage, 1);
    EXPECT_EQ(m_dialog.seen.nMaxPage, 3);
    EXPECT_EQ(m_dialog.seenDevMode.dmOrientation, DMORIENT_PORTRAIT);
    ASSERT_EQ(PageCount(Printed()), 3);

    // The band spans the printable area, 59 pixels in from each edge of the sheet.
    CImage page;
    ASSERT_TRUE(Rasterise(Printed(), 3, 300, m_folder.File("page"), page));
    const int y = 59 + 100;
    EXPECT_FALSE(IsDark(page.GetPixel(50, y)));
    EXPECT_TRUE(IsDark(page.GetPixel(65, y)));
    EXPECT_TRUE(IsDark(page.GetPixel(2479 - 65, y)));
    EXPECT_FALSE(IsDark(page.GetPixel(2479 - 50, y)));
}

TEST_F(PdfDirectFilePrintTest, ChosenRangeOnly)
{
    TestPrinter printer(Printed());
    m_dialog.fromPage = 2;
    m_dialog.toPage = 3;
    m_dialog.Install();
    CPdfDirectFile file;
    ASSERT_TRUE(file.Open(Source(3).c_str()));
    EXPECT_TRUE(file.Print(nullptr));
    EXPECT_EQ(PageCount(Printed()), 2);
}

TEST_F(PdfDirectFilePrintTest, OnePageFileOffersNoRange)
{
    TestPrinter printer(Printed());
    m_dialog.Install();
    CPdfDirectFile file;
    ASSERT_TRUE(file.Open(Source(1).c_str()));
    EXPECT_TRUE(file.Print(nullptr));
    EXPECT_NE(m_dialog.seen.Flags & PD_NOPAGENUMS, 0u);
    EXPECT_EQ(PageCount(Printed()), 1);
}

TEST_F(PdfDirectFilePrintTest, NoFileOrCancelGivesFalse)
{
    TestPrinter printer(Printed());
    m_dialog.answer = IDCANCEL;
    m_dialog.Install();
    CPdfDirectFile none;
    EXPECT_FALSE(none.Print(nullptr));
    EXPECT_EQ(m_dialog.calls, 0);

    CPdfDirectFile file;
    ASSERT_TRUE(file.Open(Source(2).c_str()));
    EXPECT_FALSE(file.Print(nullptr));
    EXPECT_EQ(m_dialog.calls, 1);
    EXPECT_FALSE(std::filesystem::exists(Printed()));
}

// A page at the printer's own resolution would be far more than the engine
// renders: every sheet must still carry its page, stretched from fewer pixels.
TEST_F(PdfDirectFilePrintTest, FinePrintersGetEveryPage)
{
    for (int dpi : {600, 1200}) {
        SCOPED_TRACE(dpi);
        std::filesystem::remove(Printed());
        TestPrinter printer(Printed(), 5, dpi);
        m_dialog.Install();
        CPdfDirectFile file;
        ASSERT_TRUE(file.Open(Source(2).c_str()));
        EXPECT_TRUE(file.Print(nullptr));
        ASSERT_EQ(PageCount(Printed()), 2);
        // At 72 dpi the printable area starts 14 pixels in; the band is 100 points tall.
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            CImage sheet;
            ASSERT_TRUE(Rasterise(Printed(), page, 72, m_folder.File("sheet"), sheet));
            EXPECT_TRUE(IsDark(sheet.GetPixel(20, 14 + 50)));
            EXPECT_TRUE(IsDark(sheet.GetPixel(595 - 20, 14 + 50)));
            EXPECT_FALSE(IsDark(sheet.GetPixel(297, 14 + 130)));
            EXPECT_FALSE(IsDark(sheet.GetPixel(5, 14 + 50)));
        }
    }
}

// A page of less than a point (no size in whole points) cannot be rendered:
// the job is cancelled and told, no blank sheet is reported as printed.
TEST_F(PdfDirectFilePrintTest, APageThatCannotBeRenderedFailsTheJob)
{
    Platform::GuiDriver driver(wintest::FailTest());
    TestPrinter printer(Printed());
    m_dialog.Install();
    const std::string source = m_folder.File("emptybox.pdf");
    ASSERT_TRUE(WritePdfWithBoxes(source, {"0 0 0.5 0.5", "0 0 595 842"}));
    CPdfDirectFile file;
    ASSERT_TRUE(file.Open(source.c_str()));
    ASSERT_EQ(file.GetPageCount(), 2);
    int width = -1, height = -1;
    file.GetPageSize(1, width, height);
    ASSERT_EQ(width, 0) << "the engine gives the empty box a size";
    EXPECT_FALSE(file.Print(nullptr));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].text.Find("Druckfehler"), -1);
}

} // namespace

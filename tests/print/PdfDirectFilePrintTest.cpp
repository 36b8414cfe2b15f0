// Printing an existing PDF file on the PDF test printer.
#include "PrintTestSupport.h"

#include "print/PdfDirectFile.h"

#include <filesystem>

using namespace printtest;

namespace {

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

} // namespace

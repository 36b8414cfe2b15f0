// Printer DCs and the print dialog, on the PDF test printer.
#include "platform/gui/PrinterTestSupport.h"

#include "platform/gui/painting/CDC.h"

#include <filesystem>

using namespace printtest;

namespace {

class PrintingTest : public ::testing::Test {
protected:
    // Each test's job file lies in its own TempFolder.
    std::string Pdf() const { return m_folder.File("job.pdf"); }

    guitest::TempFolder m_folder;
};

TEST_F(PrintingTest, TestPrinterIsTheOnlyAndTheDefaultPrinter)
{
    TestPrinter printer(Pdf());
    EXPECT_EQ(Platform::GetDefaultPrinterName(), kPrinterName);
    EXPECT_TRUE(Platform::PrinterExists("pdf TEST printer"));
    EXPECT_FALSE(Platform::PrinterExists("Kein Drucker"));
    // Neither an empty name nor an unknown name counts as an existing printer.
    EXPECT_FALSE(Platform::PrinterExists(""));
    EXPECT_EQ(Platform::CreatePrinterDC("Kein Drucker"), nullptr);

    CDC missing;
    EXPECT_FALSE(missing.CreateDC("WINSPOOL", "Kein Drucker", nullptr, nullptr));
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("WINSPOOL", "pdf test PRINTER", nullptr, nullptr));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    CDC byDefault;
    // An empty name gives a DC for the default printer.
    byDefault.Attach(Platform::CreatePrinterDC(""));
    EXPECT_TRUE(byDefault.IsPrinting());
}

TEST_F(PrintingTest, DeviceCapsDescribeSheetAndPrintableArea)
{
    struct Case {
        short orientation;
        int marginMm;
        int width, height, offset; // A4 of 595 x 842 points at 300 dpi
    } cases[] = {
        {DMORIENT_PORTRAIT, 0, 2479, 3508, 0},
        {DMORIENT_PORTRAIT, 5, 2479, 3508, 59},
        {DMORIENT_LANDSCAPE, 5, 3508, 2479, 59},
    };
    // Example: 595 points at 300 dpi is 595 / 72 * 300 = 2479, and 842 points is 3508. A 5 mm
    // margin is 5 / 25.4 * 300 = 59 pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation << " margin " << c.marginMm);
        TestPrinter printer(Pdf(), c.marginMm);
        DEVMODE devMode;
        devMode.dmOrientation = c.orientation;
        CDC dc;
        ASSERT_TRUE(dc.Attach(Platform::CreatePrinterDC(kPrinterName, &devMode)));
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), c.width);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), c.height);
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETX), c.offset, 1);
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETY), c.offset, 1);
        // The printable width is the sheet less the offset on both sides, 2479 - 2 * 59 = 2361,
        // within 1 pixel for rounding.
        EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), c.width - 2 * dc.GetDeviceCaps(PHYSICALOFFSETX), 1);
        EXPECT_NEAR(dc.GetDeviceCaps(VERTRES), c.height - 2 * dc.GetDeviceCaps(PHYSICALOFFSETY), 1);
    }
}

TEST_F(PrintingTest, JobWritesOneSheetPerPageWithTheDocumentName)
{
    TestPrinter printer(Pdf());
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("WINSPOOL", kPrinterName, nullptr, nullptr));
    CFont font;
    // Passing the dc scales the 24-point size to the printer's 300 dpi.
    font.CreatePointFont(240, "DejaVu Sans", &dc);
    dc.SelectObject(&font);
    ASSERT_GT(dc.StartDoc("Beleg f\xFCr Anna"), 0);
    for (const char* text : {"Erste Seite", "Zweite Seite"}) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.TextOut(100, 100, text);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);

    // Each StartPage and EndPage pair writes one page, and each page's text is read back from the
    // file.
    EXPECT_EQ(PageCount(Pdf()), 2);
    EXPECT_NE(Text(Pdf(), 1).find("Erste Seite"), std::string::npos);
    EXPECT_NE(Text(Pdf(), 2).find("Zweite Seite"), std::string::npos);
    // The name given to StartDoc is looked for in the PDF's information as reported by pdfinfo.
    EXPECT_NE(RunCommand("pdfinfo " + Quote(Pdf())).find("Beleg f\xC3\xBCr Anna"), std::string::npos);
}

TEST_F(PrintingTest, DeviceOriginIsTheTopLeftOfThePrintableArea)
{
    TestPrinter printer(Pdf(), 5);
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("WINSPOOL", kPrinterName, nullptr, nullptr));
    // With the 5 mm margin this is about 59 pixels.
    const int offset = dc.GetDeviceCaps(PHYSICALOFFSETX);
    ASSERT_GT(dc.StartDoc("origin"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    // Device (0, 0) is the top-left of the printable area, so this square lands at the offset on
    // the sheet.
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
    // Left of the printable area: still on the sheet.
    dc.FillSolidRect(-offset, 300, 100, 100, RGB(0, 0, 0));
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);

    CImage page;
    ASSERT_TRUE(Rasterise(Pdf(), 1, 300, m_folder.File("page"), page));
    // Three pixels left of the offset is blank and two to its right is covered by the first
    // square.
    EXPECT_FALSE(IsDark(page.GetPixel(offset - 3, offset + 50)));
    EXPECT_TRUE(IsDark(page.GetPixel(offset + 2, offset + 50)));
    // The second square spans sheet rows offset + 300 to offset + 400, so offset + 350 falls
    // inside it at the sheet's edge.
    EXPECT_TRUE(IsDark(page.GetPixel(1, offset + 350)));
}

TEST_F(PrintingTest, JobsOutOfOrderOrAbandonedLeaveNoFile)
{
    TestPrinter printer(Pdf());
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateDC("WINSPOOL", kPrinterName, nullptr, nullptr));
        // A call made in the wrong order returns a negative value.
        EXPECT_LT(dc.StartPage(), 0) << "before StartDoc";
        ASSERT_GT(dc.StartDoc("x"), 0);
        EXPECT_LT(dc.StartDoc("x"), 0) << "twice";
        EXPECT_LT(dc.EndPage(), 0) << "without a page";
        EXPECT_GT(dc.EndDoc(), 0) << "a job without pages succeeds";
        EXPECT_FALSE(std::filesystem::exists(Pdf())) << "and sends nothing";
        EXPECT_LT(dc.EndDoc(), 0) << "after the end";
    }
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateDC("WINSPOOL", kPrinterName, nullptr, nullptr));
        ASSERT_GT(dc.StartDoc("x"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        dc.FillSolidRect(0, 0, 10, 10, 0);
        // AbortDoc ends the job after a page was started and writes no file.
        EXPECT_GT(dc.AbortDoc(), 0);
        EXPECT_FALSE(std::filesystem::exists(Pdf()));
    }
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateDC("WINSPOOL", kPrinterName, nullptr, nullptr));
        ASSERT_GT(dc.StartDoc("x"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        dc.FillSolidRect(0, 0, 10, 10, 0);
        // Deleted in the middle of the job.
    }
    // Destroying the dc in the middle of a job leaves no file either.
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

TEST_F(PrintingTest, HookAnswersTheDialog)
{
    TestPrinter printer(Pdf());
    struct Case {
        const char* name;
        DWORD flags;
        INT_PTR answer;
        int from, to;
        const char* printer;
        INT_PTR result;
        bool range;
        int gotFrom, gotTo;
    } cases[] = {
        {"all pages", PD_RETURNDC, IDOK, 0, 0, "", IDOK, false, -1, -1},
        {"a range", PD_RETURNDC, IDOK, 2, 3, kPrinterName, IDOK, true, 2, 3},
        {"range pulled into bounds", PD_RETURNDC, IDOK, 0xFFFF, 9, "", IDOK, true, 4, 4},
        {"range not offered", PD_RETURNDC | PD_NOPAGENUMS, IDOK, 2, 3, "", IDOK, false, -1, -1},
        {"cancel", PD_RETURNDC, IDCANCEL, 0, 0, "", IDCANCEL, false, -1, -1},
        {"printer that does not exist", PD_RETURNDC, IDOK, 0, 0, "Kein Drucker", IDCANCEL, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        script.answer = c.answer;
        script.fromPage = c.from;
        script.toPage = c.to;
        script.printer = c.printer;
        script.Install();

        // FALSE asks for the print dialog itself rather than the printer setup dialog.
        CPrintDialog dialog(FALSE, c.flags);
        // Set before DoModal so the hook's copy can show that it reached the dialog.
        dialog.GetDevMode()->dmOrientation = DMORIENT_LANDSCAPE;
        dialog.m_pd.nMinPage = 1;
        dialog.m_pd.nMaxPage = 4;
        EXPECT_EQ(dialog.DoModal(), c.result);
        // A cancel is the user's; a printer that cannot be opened is a failure to tell.
        const bool unusable = c.answer == IDOK && c.result == IDCANCEL;
        EXPECT_EQ(CommDlgExtendedError(), unusable ? PDERR_CREATEICFAILURE : 0u);
        // The hook runs once for each DoModal.
        EXPECT_EQ(script.calls, 1);
        EXPECT_EQ(script.seen.Flags, c.flags);
        EXPECT_EQ(script.seen.nMaxPage, 4);
        EXPECT_EQ(script.seenDevMode.dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(dialog.PrintRange() != FALSE, c.range);
        EXPECT_EQ(dialog.GetFromPage(), c.gotFrom);
        EXPECT_EQ(dialog.GetToPage(), c.gotTo);
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetDeviceName(), kPrinterName);
            CDC dc;
            ASSERT_TRUE(dc.Attach(dialog.GetPrinterDC()));
            EXPECT_TRUE(dc.IsPrinting());
            // The landscape orientation chosen above must give a sheet wider than it is tall.
            EXPECT_GT(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(PHYSICALHEIGHT)) << "landscape";
        } else {
            EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
        }
    }
}

TEST_F(PrintingTest, WithoutHookNoDialogIsShownHeadless)
{
    TestPrinter printer(Pdf());
    CPrintDialog dialog(FALSE, PD_RETURNDC);
    // No DialogScript is installed here, so DoModal cancels rather than showing a dialog.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr);

    CPrintDialog defaults(FALSE, PD_RETURNDC);
    // GetDefaults fills in the default printer without showing anything.
    ASSERT_TRUE(defaults.GetDefaults());
    EXPECT_EQ(defaults.GetDeviceName(), kPrinterName);
    // Never fetched: the dialog releases it.
    EXPECT_NE(defaults.m_pd.hDC, nullptr);
}

} // namespace

namespace {

TEST(SystemPrinterTest, UnknownPrinterGivesNoDc)
{
    // No TestPrinter is made here, so output does not go to a file.
    ASSERT_FALSE(Platform::IsPrintingToFileForTests());
    const CString name = "Kein Drucker 7f3a";
    // An unknown name gives no printer, no DC from CreatePrinterDC and a failed CreateDC alike.
    EXPECT_FALSE(Platform::PrinterExists(name));
    EXPECT_EQ(Platform::CreatePrinterDC(name), nullptr);
    CDC dc;
    EXPECT_FALSE(dc.CreateDC("WINSPOOL", name, nullptr, nullptr));
}

} // namespace

// The PDF viewer in a test dialog: the layout of a three-page file at two
// widths, the cache of page pictures while scrolling with the wheel and the
// scroll bar, and the white control of a file that shows nothing.
#include "ui/controls/PdfViewer.h"

#include "print/QuickPdfBinding.h"

#include "foundation/Language.h"
#include "foundation/TextHelpers.h"
#include "platform/gui/PrinterTestSupport.h"
#include "platform/gui/WindowTestSupport.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"

#include "common/PdfFiles.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Platform::GuiDriver;
using wintest::FailTest;

namespace {

constexpr UINT IDD_VIEWER_TEST = 31870;
constexpr int IDC_VIEWER = 31871;

using pdffiles::WritePdfWithBoxes;
using pdffiles::Wide;

// A4 pages, each with a black band from 50 to 90 points below the top edge over
// the width between 50 and 545 points, a heading and lines of text below it.
bool WriteManual(const std::string& path, int pages)
{
    return pdffiles::WriteA4Pdf(path, pages, [](CQuickPdfBinding& b, int i, int helvetica, int page) {
        b.m_pDPLSetFillColor(i, 0, 0, 0);
        b.m_pDPLDrawBox(i, 50, 792, 495, 40, 1);
        b.m_pDPLSelectFont(i, helvetica);
        b.m_pDPLSetTextColor(i, 0, 0, 0.5);
        b.m_pDPLSetTextSize(i, 20);
        b.m_pDPLDrawText(i, 50, 720, Wide("Handbuch, Kapitel " + std::to_string(page)).c_str());
        b.m_pDPLSetTextColor(i, 0, 0, 0);
        b.m_pDPLSetTextSize(i, 11);
        for (int line = 0; line < 30; ++line)
            b.m_pDPLDrawText(i, 50, 680 - line * 18,
                             Wide("Zeile " + std::to_string(line + 1) + ": Quittungen schreiben, nummerieren und drucken.")
                                 .c_str());
        b.m_pDPLSetFillColor(i, 0.85, 0.85, 0.85);
        b.m_pDPLDrawBox(i, 50, 120, 495, 60, 1);
    });
}

bool IsDark(COLORREF c)
{
    return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
}

class ViewerDialog : public CNewDialog {
public:
    ViewerDialog() : CNewDialog(IDD_VIEWER_TEST) {}
    CPdfViewer viewer;
};

class PdfViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0, 0);
        SetLanguage(0);
        ResetQuickPdfBindingForTests(nullptr);
        if (!GetQuickPdfBinding().IsUsable())
            GTEST_SKIP() << "no PDF engine";
        ASSERT_TRUE(WriteManual(Manual(), 3));
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        ResetThemeTables();
    }
    std::string Manual() const { return m_folder.File("handbuch.pdf"); }

    // The dialog with the viewer at that size in its top left corner; the file
    // is opened before the dialog shows.
    CPdfViewer* Open(int width, int height, const std::string& file, BOOL* opened = nullptr)
    {
        m_dialog = std::make_unique<ViewerDialog>();
        EXPECT_TRUE(m_dialog->Create(IDD_VIEWER_TEST));
        CPdfViewer& v = m_dialog->viewer;
        EXPECT_TRUE(v.SubclassViewer(IDC_VIEWER, m_dialog.get()));
        const BOOL ok = v.OpenFile(file.c_str());
        if (opened != nullptr)
            *opened = ok;
        m_dialog->SetWindowPos(nullptr, 0, 0, width + 20, height + 80, SWP_NOZORDER | SWP_NOACTIVATE);
        v.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (CWnd* ok = m_dialog->GetDlgItem(IDOK))
            ok->SetWindowPos(nullptr, width - 80, height + 10, 75, 25, SWP_NOZORDER | SWP_NOACTIVATE);
        m_dialog->ShowWindow(SW_SHOW);
        m_driver.WaitUntilIdle();
        return &v;
    }
    static CRect Client(CPdfViewer* v)
    {
        CRect rc;
        v->GetClientRect(&rc);
        return rc;
    }
    // Wheel notches down (negative: up) through the pointer over the control.
    void WheelUntil(CPdfViewer* v, int notches, const std::function<bool()>& done)
    {
        for (int n = 0; n < 400 && !done(); ++n) {
            ASSERT_TRUE(m_driver.Wheel(v, notches * -WHEEL_DELTA, CPoint(50, 50)));
            m_driver.WaitUntilIdle();
        }
        ASSERT_TRUE(done());
    }

    TempFolder m_folder;
    GuiDriver m_driver{FailTest()};
    std::unique_ptr<ViewerDialog> m_dialog;
};

TEST_F(PdfViewerTest, PagesAre800PixelsCentredInAWideControlAndFillANarrowOne)
{
    struct Case {
        const char* name;
        int width;
        bool capped; // the pages keep 800 pixels
    } cases[] = {
        {"wider than 800", 1000, true},
        {"narrower than 800", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPdfViewer* v = Open(c.width, 400, Manual());
        const CRect client = Client(v);
        ASSERT_LT(client.Width(), c.width) << "the scroll bar is shown";
        const int shown = c.capped ? 800 : client.Width();
        const int height = static_cast<int>(842.0 * shown / 595.0);
        EXPECT_EQ(v->GetPageCount(), 3);
        EXPECT_EQ(v->GetShownWidth(), shown);
        EXPECT_EQ(v->GetShownHeight(), height);
        EXPECT_EQ(v->GetScrollMaximum(), 3 * height - client.Height());
        EXPECT_EQ(v->GetScrollLimit(SB_VERT), 3 * height - client.Height());
        const CPoint origin = v->GetPageOrigin(0);
        EXPECT_EQ(origin, CPoint((client.Width() - shown) / 2, 0));

        // The band runs from 50 to 90 points down and from 50 to 545 across.
        const double scale = shown / 595.0;
        const int bandY = origin.y + static_cast<int>(70 * scale);
        EXPECT_TRUE(IsDark(Platform::GrabPixel(v, origin.x + static_cast<int>(60 * scale), bandY)));
        EXPECT_TRUE(IsDark(Platform::GrabPixel(v, origin.x + static_cast<int>(535 * scale), bandY)));
        EXPECT_EQ(Platform::GrabPixel(v, origin.x + static_cast<int>(40 * scale), bandY), 0xFFFFFFu);
        EXPECT_EQ(Platform::GrabPixel(v, origin.x, bandY), GetThemeColor(6)) << "the page's frame";
        if (c.capped) {
            EXPECT_EQ(Platform::GrabPixel(v, origin.x - 1, bandY), 0xFFFFFFu);
            EXPECT_EQ(Platform::GrabPixel(v, origin.x + shown, bandY), 0xFFFFFFu);
        }
        m_dialog->DestroyWindow();
    }
}

// A page goes straight into its picture when it renders exactly as wide as the
// picture, also where its width in points is not whole (A4 is 595.28 points
// wide, as most programs write it).
TEST_F(PdfViewerTest, EveryPageRendersStraightIntoItsPicture)
{
    struct Case {
        const char* name;
        const char* box;
        int width; // of the control
    } cases[] = {
        {"A4 of 595.28 points, 800 pixels", "0 0 595.28 841.89", 1000},
        {"A4 of 595.28 points, a narrow control", "0 0 595.28 841.89", 437},
        {"A4 across", "0 0 841.89 595.28", 1000},
        {"whole points (US letter)", "0 0 612 792", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.File("pages.pdf");
        ASSERT_TRUE(WritePdfWithBoxes(path, {c.box, c.box, c.box}));
        const int before = GetQuickPdfPixelsPaintedInPlace();
        CPdfViewer* v = Open(c.width, 300, path);
        ASSERT_FALSE(v->GetRenderedPages().empty());
        EXPECT_EQ(GetQuickPdfPixelsPaintedInPlace() - before, static_cast<int>(v->GetRenderedPages().size()));
        m_dialog->DestroyWindow();
    }
}

// Down with the wheel to the end: each page is rendered once, the next one
// while the page above keeps its picture. One page back renders nothing; back
// to the top renders the first page again, which had left the cache.
TEST_F(PdfViewerTest, ScrollingRendersEachPageOncePerVisit)
{
    CPdfViewer* v = Open(400, 300, Manual());
    const int h = v->GetShownHeight();
    ASSERT_GT(h, Client(v).Height());
    EXPECT_EQ(v->GetRenderedPages(), (std::vector<int>{0, 1})) << "the page below is ready before it shows";

    v->ClearRenderedPages();
    WheelUntil(v, 1, [&] { return v->GetScrollPosition() + Client(v).Height() > 2 * h; });
    EXPECT_EQ(v->GetRenderedPages(), (std::vector<int>{2})) << "page 2 kept its picture";
    WheelUntil(v, 3, [&] { return v->GetScrollPosition() == v->GetScrollMaximum(); });
    EXPECT_EQ(v->GetRenderedPages(), (std::vector<int>{2}));

    // One page back: page 2 goes, page 1 alone is in view.
    WheelUntil(v, -1, [&] { return v->GetScrollPosition() <= v->GetScrollMaximum() - h; });
    EXPECT_EQ(v->GetRenderedPages(), (std::vector<int>{2})) << "nothing is rendered again";
    const CPoint origin = v->GetPageOrigin(1);
    ASSERT_LE(origin.y + static_cast<int>(70 * 400 / 595.0), Client(v).Height());
    ASSERT_GE(origin.y, -h);

    WheelUntil(v, -5, [&] { return v->GetScrollPosition() == 0; });
    EXPECT_EQ(v->GetRenderedPages(), (std::vector<int>{2, 0}));
    const double scale = v->GetShownWidth() / 595.0;
    EXPECT_TRUE(IsDark(Platform::GrabPixel(v, v->GetPageOrigin(0).x + static_cast<int>(100 * scale),
                                           static_cast<int>(70 * scale))));
}

// Pages of another size than the first: a landscape page between two portrait
// ones covers only the top of its picture; the rest is white, not the black of
// a fresh bitmap nor what the picture showed before.
TEST_F(PdfViewerTest, APageSmallerThanTheFirstLeavesTheRestOfItsPictureWhite)
{
    const std::string path = m_folder.File("mixed.pdf");
    ASSERT_TRUE(WritePdfWithBoxes(path, {"0 0 595 842", "0 0 842 595", "0 0 595 842"}));
    CPdfViewer* v = Open(400, 300, path);
    const int h = v->GetShownHeight();
    ASSERT_GT(h, Client(v).Height());
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        // The lower part of the page, below where a landscape page ends.
        const int below = static_cast<int>(h * 0.85);
        WheelUntil(v, 1, [&] { return v->GetPageOrigin(page).y + below < Client(v).Height() - 2; });
        const CPoint origin = v->GetPageOrigin(page);
        EXPECT_EQ(Platform::GrabPixel(v, origin.x + v->GetShownWidth() / 2, origin.y + below), 0xFFFFFFu);
    }
}

TEST_F(PdfViewerTest, TheWheelAndTheScrollBarMoveTheView)
{
    CPdfViewer* v = Open(400, 300, Manual());
    const CRect client = Client(v);
    const int maximum = v->GetScrollMaximum();
    ASSERT_GT(maximum, 100);
    const int barX = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    struct Step {
        const char* name;
        std::function<bool()> act;
        int pos;
    } steps[] = {
        {"a wheel notch down: 24 pixels", [&] { return m_driver.Wheel(v, -WHEEL_DELTA, CPoint(50, 50)); }, 24},
        {"a notch up", [&] { return m_driver.Wheel(v, WHEEL_DELTA, CPoint(50, 50)); }, 0},
        {"a notch up at the top changes nothing", [&] { return m_driver.Wheel(v, WHEEL_DELTA, CPoint(50, 50)); }, 0},
        {"up arrow at the top changes nothing", [&] { return m_driver.Click(v, CPoint(barX, arrow / 2)); }, 0},
        {"thumb dragged to the bottom",
         [&] { return m_driver.Drag(v, CPoint(barX, arrow + 2), CPoint(barX, client.bottom - 1)); }, maximum},
        {"down arrow at the end changes nothing",
         [&] { return m_driver.Click(v, CPoint(barX, client.bottom - arrow / 2)); }, maximum},
        {"track above the thumb: 30 pixels back", [&] { return m_driver.Click(v, CPoint(barX, arrow + 4)); },
         maximum - 30},
        {"up arrow: 10 pixels back", [&] { return m_driver.Click(v, CPoint(barX, arrow / 2)); }, maximum - 40},
        {"down arrow: 10 pixels on", [&] { return m_driver.Click(v, CPoint(barX, client.bottom - arrow / 2)); },
         maximum - 30},
        {"track below the thumb: up to the end",
         [&] { return m_driver.Click(v, CPoint(barX, client.bottom - arrow - 2)); }, maximum},
        {"wheel notches down at the end change nothing",
         [&] { return m_driver.Wheel(v, -3 * WHEEL_DELTA, CPoint(50, 50)); }, maximum},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.act());
        m_driver.WaitUntilIdle();
        EXPECT_EQ(v->GetScrollPosition(), s.pos);
        EXPECT_EQ(v->GetScrollPos(SB_VERT), s.pos);
    }
    // The last page's bottom edge is the control's.
    EXPECT_EQ(v->GetPageOrigin(2).y + v->GetShownHeight(), client.Height());
}

// Nothing to show: a white control without a scroll range that ignores
// scrolling, and a file that loads afterwards shows as usual.
TEST_F(PdfViewerTest, AFileThatShowsNothingGivesAWhiteControlWithoutScrollRange)
{
    const std::string empty = m_folder.File("leer.pdf");
    const std::string tiny = m_folder.File("winzig.pdf");
    ASSERT_TRUE(WritePdfWithBoxes(empty, {}));
    ASSERT_TRUE(WritePdfWithBoxes(tiny, {"0 0 0.5 0.5", "0 0 595 842"}));
    struct Case {
        const char* name;
        std::string file;
        bool loads;
    } cases[] = {
        {"a missing file", m_folder.File("fehlt.pdf"), false},
        {"a file of no pages", empty, false},
        {"a first page of no width", tiny, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOOL opened = FALSE;
        CPdfViewer* v = Open(400, 300, c.file, &opened);
        EXPECT_EQ(opened != FALSE, c.loads);
        EXPECT_EQ(v->GetShownHeight(), 0);
        EXPECT_EQ(v->GetScrollMaximum(), 0);
        EXPECT_EQ(v->GetScrollLimit(SB_VERT), 0);
        ASSERT_TRUE(m_driver.Wheel(v, -WHEEL_DELTA, CPoint(50, 50)));
        m_driver.WaitUntilIdle();
        EXPECT_EQ(v->GetScrollPosition(), 0);
        EXPECT_TRUE(v->GetRenderedPages().empty());
        int w = 0, h = 0;
        const std::vector<COLORREF> pixels = Platform::GrabClientPixels(v, w, h);
        ASSERT_EQ(w, Client(v).Width());
        ASSERT_FALSE(pixels.empty());
        size_t white = 0;
        for (COLORREF p : pixels)
            white += p == 0xFFFFFFu;
        EXPECT_EQ(white, pixels.size());

        EXPECT_TRUE(v->OpenFile(Manual().c_str()));
        v->Redraw();
        m_driver.WaitUntilIdle();
        EXPECT_EQ(v->GetPageCount(), 3);
        EXPECT_GT(v->GetScrollMaximum(), 0);
        m_dialog->DestroyWindow();
    }
}

TEST_F(PdfViewerTest, PrintFilePrintsTheShownFileWithTheViewerAsParent)
{
    const std::string printed = m_folder.File("gedruckt.pdf");
    printtest::TestPrinter printer(printed);
    printtest::DialogScript dialog;
    dialog.Install();
    CPdfViewer* v = Open(400, 300, Manual());
    EXPECT_TRUE(v->PrintFile());
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(dialog.seen.hwndOwner, v);
    EXPECT_EQ(dialog.seen.nMaxPage, 3);
    EXPECT_EQ(printtest::PageCount(printed), 3);
    // The sheets carry the pages as pictures: the band of page 2 at 72 dpi.
    CImage sheet;
    ASSERT_TRUE(printtest::Rasterise(printed, 2, 72, m_folder.File("blatt"), sheet));
    EXPECT_TRUE(IsDark(sheet.GetPixel(300, 70)));
    EXPECT_FALSE(IsDark(sheet.GetPixel(300, 110)));

    // Without a file nothing is printed and no dialog opens.
    EXPECT_FALSE(v->OpenFile(m_folder.File("fehlt.pdf").c_str()));
    EXPECT_FALSE(v->PrintFile());
    EXPECT_EQ(dialog.calls, 1);
}

TEST_F(PdfViewerTest, Screenshot)
{
    CPdfViewer* v = Open(1000, 600, Manual());
    // The end of page 1 and the start of page 2 with its label.
    const int h = v->GetShownHeight();
    WheelUntil(v, 5, [&] { return v->GetScrollPosition() >= h - 350; });
    const std::string path = GuiDriver::PictureFolder() + "/pdf_viewer.png";
    ASSERT_TRUE(GuiDriver::GrabWindow(m_dialog.get(), path));
}

} // namespace

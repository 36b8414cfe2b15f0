// The page preview: where the page lies for each mode, how far it scrolls, and
// what the wheel and the scroll bar do.
#include "ui/controls/NewDCPreview.h"

#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "print/PrintDocument.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Platform::GuiDriver;

namespace {

// The control ID shared by the placeholder button and the preview that subclasses it.
constexpr UINT IDC_PREVIEW_PLACEHOLDER = 4711;

// Driver failures become non-fatal gtest failures, so the test keeps running after one.
GuiDriver::FailureHandler FailTest()
{
    return [](const std::string& message) { ADD_FAILURE() << message; };
}

// A window with a placeholder button that the preview takes over, as a dialog's.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColorsStyle2(0x3C3C3C, 0);
        // Lets the messages from the theme setup run before the owner window is created.
        Platform::ProcessEvents();
        ASSERT_TRUE(owner.CreateEx(0, "PreviewOwner", "", WS_POPUP | WS_VISIBLE, 10, 10, 900, 700, nullptr, 0));
    }
    void TearDown() override
    {
        // The preview is a child of the owner, so it is dropped before the owner is destroyed.
        Drop();
        owner.DestroyWindow();
        ResetThemeTables();
    }
    void Drop()
    {
        // The window may already be gone; the IsWindow check skips DestroyWindow in that case, and
        // the object is freed either way.
        if (preview && ::IsWindow(preview->GetSafeHwnd()))
            preview->DestroyWindow();
        preview.reset();
    }
    // A new placeholder taken over by a new preview, sized so that its client area
    // is width by height beside the scroll bar.
    void Show(int fullWidth, int landscape, CPrintDocument* document, int width, int height)
    {
        Drop();
        CButton placeholder;
        ASSERT_TRUE(placeholder.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 100, 100), &owner,
                                       IDC_PREVIEW_PLACEHOLDER));
        // Detaching the local CButton keeps its window alive after the local goes out of scope, so
        // SubclassPreview can take the window over by its ID.
        placeholder.UnsubclassWindow();
        preview = std::make_unique<CNewDCPreview>();
        ASSERT_TRUE(preview->SubclassPreview(IDC_PREVIEW_PLACEHOLDER, &owner, landscape));
        // The document and mode are set before the resize and repaint below.
        preview->m_document = document;
        preview->m_fullWidth = fullWidth;
        // In full-width mode the vertical scroll bar takes SM_CXVSCROLL from the window's width,
        // which leaves a client area of exactly width by height. The fitted mode has no bar.
        const int bar = fullWidth ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        preview->SetWindowPos(nullptr, 0, 0, width + bar, height, SWP_NOMOVE | SWP_NOZORDER);
        preview->Invalidate();
        preview->UpdateWindow();
        Platform::ProcessEvents();
    }
    int ScrollMaximum()
    {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE;
        // Only nMax is read; the tests treat it as the largest scroll position.
        preview->GetScrollInfo(SB_VERT, &si, SIF_RANGE);
        return si.nMax;
    }
    // Jumps straight to a position; the scroll test asserts afterwards that the position was
    // taken.
    void ScrollTo(int position) { preview->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position)); }

    CWnd owner;
    std::unique_ptr<CNewDCPreview> preview;
};

TEST_F(PreviewTest, WithoutADocumentOnlyTheBackgroundShows)
{
    for (int fullWidth : {0, 1}) {
        SCOPED_TRACE(fullWidth);
        Show(fullWidth, 0, nullptr, 300, 200);
        preview->m_backgroundColor = 0x336699;
        preview->SetPage(0);
        Platform::ProcessEvents();
        int w = 0, h = 0;
        const std::vector<COLORREF> pixels = Platform::GrabClientPixels(preview.get(), w, h);
        ASSERT_EQ(w, 300);
        ASSERT_EQ(h, 200);
        // Every pixel of the client area must be the background colour.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), COLORREF(0x336699)), static_cast<long>(pixels.size()));
    }
}

TEST_F(PreviewTest, TheDocumentsPageIsDrawnIntoThePageRectangle)
{
    CPrintDocument document;
    document.AddFilledRectangle(0, 0, 2100, 2970, 0x0000FF);
    Show(0, 0, &document, 300, 200);
    // Fitted and centred: the red page lies in the middle, the background beside it.
    EXPECT_EQ(Platform::GrabPixel(preview.get(), 150, 100), COLORREF(0x0000FF));
    EXPECT_EQ(Platform::GrabPixel(preview.get(), 5, 100), preview->m_backgroundColor);
}

struct GeometryCase {
    const char* what;
    int fullWidth;
    int landscape;
    bool document;
    int extentWidth;
    int extentHeight;
    int clientWidth;
    int clientHeight;
    int pageHeight;
    int maximum;
};

TEST_F(PreviewTest, PageGeometryAndScrollRange)
{
    // In full-width mode the page is as wide as the client. Portrait height is 700 * 2970 / 2100 =
    // 990 and the maximum is 990 - 400 = 590. With landscape, 700 * 2100 / 2970 = 494.9, which
    // truncates to 494, and the maximum is 94. With no document or a zero extent the height is
    // still 990. When the page is shorter than the client the maximum is 0. In fitted mode the
    // page takes the client's height of 400.
    const GeometryCase cases[] = {
        {"full width, A4 portrait", 1, 0, true, 2100, 2970, 700, 400, 990, 590},
        {"full width, no document", 1, 0, false, 0, 0, 700, 400, 990, 590},
        {"full width, empty extent", 1, 0, true, 0, 2970, 700, 400, 990, 590},
        {"full width, landscape flag", 1, 1, true, 2100, 2970, 700, 400, 494, 94},
        {"full width, landscape without document", 1, 1, false, 0, 0, 700, 400, 494, 94},
        {"full width, page shorter than the control", 1, 1, true, 2100, 2970, 700, 600, 494, 0},
        {"fitted: the page is the client", 0, 0, true, 2100, 2970, 700, 400, 400, 0},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintDocument document;
        document.m_extentRight = c.extentWidth;
        document.m_extentBottom = c.extentHeight;
        Show(c.fullWidth, c.landscape, c.document ? &document : nullptr, c.clientWidth, c.clientHeight);
        CRect client;
        preview->GetClientRect(&client);
        ASSERT_EQ(client.Width(), c.clientWidth);
        ASSERT_EQ(client.Height(), c.clientHeight);
        // The page width equals the client width in every row, fitted mode included.
        EXPECT_EQ(preview->GetPageRect().Width(), c.clientWidth);
        EXPECT_EQ(preview->GetPageRect().Height(), c.pageHeight);
        EXPECT_EQ(ScrollMaximum(), c.maximum);
        // Each row builds its own window and document, so the preview is dropped before that row's
        // document goes out of scope.
        Drop();
    }
}

struct ScrollCase {
    const char* what;
    int start;
    UINT code;
    UINT thumb;
    int end;
};

TEST_F(PreviewTest, ScrollingStaysBetweenZeroAndTheMaximum)
{
    CPrintDocument document;
    Show(1, 0, &document, 700, 400);
    // A document with no extents still lays out at 990 pixels high, as the geometry table shows.
    constexpr int kMax = 990 - 400;
    ASSERT_EQ(ScrollMaximum(), kMax);
    // A page step is 10 pixels and a line step is 1. Every result, including a thumb drag to 2000,
    // is clamped to the range 0 to kMax.
    const ScrollCase cases[] = {
        {"page down 5 below the maximum", kMax - 5, SB_PAGEDOWN, 0, kMax},
        {"page down", 100, SB_PAGEDOWN, 0, 110},
        {"page up near the top", 5, SB_PAGEUP, 0, 0},
        {"page up", 100, SB_PAGEUP, 0, 90},
        {"line down", 100, SB_LINEDOWN, 0, 101},
        {"line down at the maximum", kMax, SB_LINEDOWN, 0, kMax},
        {"line up at the top", 0, SB_LINEUP, 0, 0},
        {"line up", 7, SB_LINEUP, 0, 6},
        {"thumb position", 0, SB_THUMBPOSITION, 250, 250},
        {"thumb tracking past the end", 0, SB_THUMBTRACK, 2000, kMax},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollTo(c.start);
        ASSERT_EQ(preview->GetScrollPosition(), c.start);
        preview->SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.thumb));
        EXPECT_EQ(preview->GetScrollPosition(), c.end);
        // The page rectangle moves up by exactly the scroll position.
        EXPECT_EQ(preview->GetPageRect().top, -c.end);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_POS;
        preview->GetScrollInfo(SB_VERT, &si, SIF_POS);
        // The scroll bar's own position matches the position the control reports.
        EXPECT_EQ(si.nPos, c.end);
    }
}

TEST_F(PreviewTest, APressInTheBarBelowTheThumbPagesDown)
{
    CPrintDocument document;
    Show(1, 0, &document, 700, 400);
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    // The bar lies right of the client area; the thumb is at the top, the track below it.
    ASSERT_TRUE(d.Click(preview.get(), CPoint(700 + GetSystemMetrics(SM_CXVSCROLL) / 2, 200)));
    d.WaitUntilIdle();
    EXPECT_EQ(preview->GetScrollPosition(), 10);
    EXPECT_EQ(preview->GetPageRect().top, -10);
}

struct WheelCase {
    const char* what;
    int fullWidth;
    int landscape;
    int start;
    short delta;
    int end;
};

TEST_F(PreviewTest, TheWheelScrollsOnlyAFullWidthPortraitPage)
{
    // One notch of 120 scrolls 24 pixels. A delta of -12 gives 24 * 12 / 120 = 2.4, which
    // truncates to 2. Landscape and fitted previews ignore the wheel; the landscape start of 50
    // lies within its maximum of 94.
    const WheelCase cases[] = {
        {"one notch down", 1, 0, 0, -120, 24},
        {"one notch up", 1, 0, 100, 120, 76},
        {"up at the top", 1, 0, 0, 120, 0},
        {"a small step", 1, 0, 0, -12, 2},
        {"landscape: no wheel", 1, 1, 50, -120, 50},
        {"fitted: no wheel", 0, 0, 0, -120, 0},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintDocument document;
        Show(c.fullWidth, c.landscape, &document, 700, 400);
        GuiDriver d(FailTest());
        d.WaitUntilIdle();
        ScrollTo(c.start);
        // The wheel is sent with the pointer at (300, 200) over the client area.
        ASSERT_TRUE(d.Wheel(preview.get(), c.delta, CPoint(300, 200)));
        d.WaitUntilIdle();
        EXPECT_EQ(preview->GetScrollPosition(), c.end);
        // Each row's document lives only in that row, so the preview is dropped before the
        // document goes.
        Drop();
    }
}

} // namespace

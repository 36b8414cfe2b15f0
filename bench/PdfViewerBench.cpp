// The PDF viewer scrolled from the first to the last page of a 50-page manual
// at a page width of 800 pixels, against Qt's own QPdfView doing the same on
// the same file in the same run. Each pass loads the file afresh (so no page
// picture is left from the pass before), then steps one page height at a time
// with a 600-pixel view, so every page is in view once and alone; a step ends
// when its page's pixels are in the widget. Afterwards both scroll back one
// page, which must render nothing. Seven passes each, taking turns; prints
// the ratio of the medians, viewer / QPdfView (goal <= 1.2).
#include "ui/controls/PdfViewer.h"

#include "print/QuickPdfBinding.h"

#include "foundation/TextHelpers.h"

#include "RatioReporter.h"
#include "tests/common/PdfFiles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QScrollBar>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 50;
constexpr int kPageWidth = 800;
constexpr int kViewHeight = 600;
constexpr int kViewerId = 100;

std::string& Folder()
{
    static std::string folder;
    return folder;
}

std::string ManualPath()
{
    return Folder() + "/handbuch.pdf";
}

using pdffiles::Wide;

// Pages as a manual has them: a heading, 40 lines of text, a grey box.
bool WriteManual(const std::string& path)
{
    return pdffiles::WriteA4Pdf(path, kPages, [](CQuickPdfBinding& b, int i, int helvetica, int page) {
        b.m_pDPLSelectFont(i, helvetica);
        b.m_pDPLSetTextColor(i, 0, 0, 0.5);
        b.m_pDPLSetTextSize(i, 18);
        b.m_pDPLDrawText(i, 50, 780, Wide("Kapitel " + std::to_string(page)).c_str());
        b.m_pDPLSetTextColor(i, 0, 0, 0);
        b.m_pDPLSetTextSize(i, 10);
        for (int line = 0; line < 40; ++line)
            b.m_pDPLDrawText(i, 50, 740 - line * 15,
                             Wide("Zeile " + std::to_string(line + 1) +
                                  ": Quittungen schreiben, nummerieren, aufbewahren, drucken und als PDF versenden.")
                                 .c_str());
        b.m_pDPLSetFillColor(i, 0.85, 0.85, 0.85);
        b.m_pDPLDrawBox(i, 50, 110, 495, 50, 1);
    });
}

QWidget* WidgetOf(CWnd* wnd)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("receipts_hwnd").toULongLong() == reinterpret_cast<quintptr>(wnd->m_hWnd))
            return w;
    return nullptr;
}

CWnd* g_owner = nullptr;
CPdfViewer* g_viewer = nullptr;
QPdfView* g_view = nullptr;
QPdfDocument* g_document = nullptr;
QPdfPageRenderer* g_renderer = nullptr;
int g_qtRendered = 0;
int g_qtLastPage = -1;
QSize g_qtPageSize;

bool SetUp()
{
    g_owner = new CWnd;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    g_owner->CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, kPageWidth + bar, kViewHeight, nullptr, 0);
    g_viewer = new CPdfViewer;
    // The client is exactly the page width: the viewer's pages fill it.
    g_viewer->Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL | BS_OWNERDRAW, CRect(0, 0, kPageWidth + bar, kViewHeight),
                     g_owner, kViewerId);

    g_document = new QPdfDocument;
    g_view = new QPdfView;
    g_view->setPageMode(QPdfView::PageMode::MultiPage);
    g_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    g_view->setPageSpacing(0);
    g_view->setDocumentMargins(QMargins());
    g_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g_view->setFrameShape(QFrame::NoFrame);
    g_view->setDocument(g_document);
    g_view->setGeometry(0, 0, kPageWidth + g_view->verticalScrollBar()->sizeHint().width(), kViewHeight);
    g_view->show();
    g_renderer = g_view->findChild<QPdfPageRenderer*>();
    if (g_renderer == nullptr) {
        std::fprintf(stderr, "QPdfView has no page renderer to watch\n");
        return false;
    }
    QObject::connect(g_renderer, &QPdfPageRenderer::pageRendered,
                     [](int page, QSize size, const QImage&, QPdfDocumentRenderOptions, quint64) {
                         ++g_qtRendered;
                         g_qtLastPage = page;
                         g_qtPageSize = size;
                     });
    QWidget* viewer = WidgetOf(g_viewer);
    if (viewer == nullptr || !QTest::qWaitForWindowExposed(viewer->window()) || !QTest::qWaitForWindowExposed(g_view)) {
        std::fprintf(stderr, "the views were not shown\n");
        return false;
    }
    return true;
}

void ScrollViewer(benchmark::State& state)
{
    int rendered = 0;
    for (auto _ : state) {
        g_viewer->OpenFile(ManualPath().c_str());
        g_viewer->ClearRenderedPages();
        g_viewer->Redraw();
        const int h = g_viewer->GetShownHeight();
        for (int page = 1; page < kPages; ++page)
            g_viewer->ScrollTo(page * h);
        rendered = static_cast<int>(g_viewer->GetRenderedPages().size());
    }
    state.counters["pages"] = rendered;
    state.counters["width"] = g_viewer->GetShownWidth();
    state.counters["height"] = g_viewer->GetShownHeight();
    if (rendered != kPages) {
        std::fprintf(stderr, "viewer rendered %d pages:", rendered);
        for (int p : g_viewer->GetRenderedPages())
            std::fprintf(stderr, " %d", p);
        std::fprintf(stderr, "\n");
        state.SkipWithError("not every page was rendered once");
    }
}

// The page in view has its picture in the viewport.
bool WaitForQtPage(int page)
{
    g_view->viewport()->repaint();
    for (int spins = 0; g_qtLastPage != page; ++spins) {
        if (spins > 100000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    g_view->viewport()->repaint();
    return true;
}

int QtPageHeight()
{
    return g_view->verticalScrollBar()->pageStep() > 0
               ? (g_view->verticalScrollBar()->maximum() + g_view->viewport()->height()) / kPages
               : 0;
}

void ScrollQPdfView(benchmark::State& state)
{
    int rendered = 0;
    for (auto _ : state) {
        g_qtRendered = 0;
        g_qtLastPage = -1;
        g_document->load(QString::fromStdString(ManualPath()));
        if (!WaitForQtPage(0)) {
            state.SkipWithError("QPdfView rendered nothing");
            return;
        }
        const int h = QtPageHeight();
        for (int page = 1; page < kPages; ++page) {
            g_view->verticalScrollBar()->setValue(page * h);
            if (!WaitForQtPage(page)) {
                state.SkipWithError("QPdfView did not render a page");
                return;
            }
        }
        rendered = g_qtRendered;
    }
    state.counters["pages"] = rendered;
    state.counters["width"] = g_qtPageSize.width();
    state.counters["height"] = g_qtPageSize.height();
    if (rendered != kPages)
        state.SkipWithError("QPdfView did not render every page once");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    char pattern[] = "/tmp/pdfviewerbench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    Folder() = pattern;
    if (!WriteManual(ManualPath())) {
        std::fprintf(stderr, "the PDF engine did not write the manual\n");
        return 1;
    }
    if (!SetUp())
        return 1;

    benchmark::RegisterBenchmark("PdfViewer/Scroll50Pages/Viewer", ScrollViewer)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(7);
    benchmark::RegisterBenchmark("PdfViewer/Scroll50Pages/QPdfView", ScrollQPdfView)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(7);
    // The passes of both sides take turns, so a busy machine slows both alike;
    // the ratio is of the medians.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // One page back from the last: the pictures of the last two pages are kept.
    g_viewer->ClearRenderedPages();
    g_viewer->ScrollTo((kPages - 2) * g_viewer->GetShownHeight());
    const size_t again = g_viewer->GetRenderedPages().size();
    const int qtBefore = g_qtRendered;
    g_view->verticalScrollBar()->setValue((kPages - 2) * QtPageHeight());
    g_view->viewport()->repaint();
    QTest::qWait(200);
    const int qtAgain = g_qtRendered - qtBefore;

    const double ours = reporter.Time("PdfViewer/Scroll50Pages/Viewer");
    const double qt = reporter.Time("PdfViewer/Scroll50Pages/QPdfView");
    std::printf("\nScrolling back one page renders: viewer %zu pages, QPdfView %d pages (goal 0: %s)\n", again, qtAgain,
                again == 0 ? "met" : "missed");
    if (ours > 0 && qt > 0)
        std::printf("Scroll50Pages  viewer %8.1f ms  QPdfView %8.1f ms  ratio %6.3f  (goal <= 1.2: %s)\n", ours, qt,
                    ours / qt, ours / qt <= 1.2 ? "met" : "missed");
    delete g_view;
    delete g_document;
    g_viewer->DestroyWindow();
    delete g_viewer;
    g_owner->DestroyWindow();
    delete g_owner;
    std::filesystem::remove_all(Folder());
    return 0;
}

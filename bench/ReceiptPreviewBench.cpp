// The receipt preview opened on a stored receipt with an image stamp (the
// receipt loaded, the dialog made from its template and skinned, the form laid
// out with its stamp, the preview painted), against drawing the same print
// document once (the receipt read, the form and stamp filled in, drawn into an
// off-screen bitmap of the preview's size), in the same run
// (goal <= 1.5). Prints the ratios of the repetitions (min, median, max).
#include "app/dialogs/PreviewDlg.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "platform/gui/testing/GuiTesting.h"
#include "print/ReceiptForm.h"
#include "records/Stammdaten.h"
#include "records/Stempel.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/BitmapDC.h"
#include "ui/Theme.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRepetitions = 5;
constexpr int kIterations = 20;

std::string g_folder;
int g_receiptId = 0;
CSize g_previewSize;

// A company logo as a photo-like JPEG of 1200 x 480 pixels in the image folder.
void MakeStampImage(const std::string& path)
{
    QImage image(1200, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            p.fillRect(x, y, 4, 4, QColor((x * 255) / 1200, (y * 255) / 480, (x ^ y) & 0xFF));
    p.setPen(Qt::black);
    p.setFont(QFont("Arial", 60, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, "Muster AG");
    p.end();
    image.save(QString::fromStdString(path), "JPEG", 85);
}

void SetUp()
{
    char tmpl[] = "/tmp/preview-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        std::fprintf(stderr, "no temporary folder\n");
        std::exit(1);
    }
    g_folder = tmpl;
    std::filesystem::create_directory(g_folder + "/daten");
    std::filesystem::create_directory(g_folder + "/bilder");
    std::filesystem::current_path(g_folder);
    ResetBaseFolderForTests();
    SetLanguage(0);
    ResetThemeTables();
    InitThemeColors(0, 0);
    SetThemeValue(THEME_VALUE_UI_MODE, 1);
    g_VarBase.SetFileName((g_folder + "/daten/tolvane.vdt").c_str());

    MakeStampImage(GetImageFilePath("logo.jpg").GetString());
    CStempel stamp;
    stamp.SetName("Muster AG");
    stamp.SetKind(0);
    stamp.SetImageFile("logo.jpg");
    stamp.SetAutoSize(1);
    if (!stamp.Insert()) {
        std::fprintf(stderr, "the stamp was not stored\n");
        std::exit(1);
    }
    CTolvane receipt;
    receipt.Clear();
    receipt.m_number = 17;
    receipt.m_gross = 123456;
    receipt.m_vatRate = 1900;
    receipt.SetPayer("Frau Erika Mustermann");
    receipt.SetPurpose("Miete M\xE4rz 2024\r\nNebenkosten");
    receipt.SetPlace("Bern");
    receipt.SetNotes("Konto 3000");
    receipt.SetStampId(stamp.GetRecordId());
    if (!receipt.Insert()) {
        std::fprintf(stderr, "the receipt was not stored\n");
        std::exit(1);
    }
    g_receiptId = receipt.GetRecordId();

    // Once, to learn the preview's size and that it shows the receipt.
    CPreviewDlg dlg(receipt);
    if (!dlg.Create(IDD_PREVIEW)) {
        std::fprintf(stderr, "the preview was not made\n");
        std::exit(1);
    }
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    Platform::ProcessEvents();
    CRect client;
    dlg.GetPreview().GetClientRect(&client);
    g_previewSize = client.Size();
    int w = 0, h = 0;
    const std::vector<COLORREF> pixels = Platform::GrabClientPixels(&dlg.GetPreview(), w, h);
    const long dark = std::count_if(pixels.begin(), pixels.end(), [](COLORREF c) { return c == 0; });
    if (g_previewSize.cx <= 0 || dark == 0)
        std::fprintf(stderr, "the preview shows no receipt; the times draw nothing\n");
    dlg.DestroyWindow();
}

void TearDown()
{
    g_VarBase.RemoveFile();
    std::filesystem::current_path("/");
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

void OpenPreviewBench(benchmark::State& state)
{
    for (auto _ : state) {
        CTolvane receipt;
        if (!receipt.Load(g_receiptId)) {
            state.SkipWithError("the receipt did not load");
            return;
        }
        CPreviewDlg dlg(receipt);
        dlg.Create(IDD_PREVIEW);
        dlg.ShowWindow(SW_SHOW);
        dlg.UpdateWindow();
        Platform::ProcessEvents();
        benchmark::DoNotOptimize(dlg.GetPreview().GetPageRect());
        state.PauseTiming();
        dlg.DestroyWindow();
        Platform::ProcessEvents();
        // The closed window's widgets go as the program's event loop lets them
        // go once a modal preview returns; without a loop here they would stay,
        // and each later open would run on fresh memory.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The same receipt's document drawn once: read, filled with its form and stamp
// (the picture read as the preview reads it) and drawn into a bitmap of the
// preview's size; what the preview adds is its window.
void DrawDocumentBench(benchmark::State& state)
{
    const COLORREF background = GetThemeColor(0);
    for (auto _ : state) {
        CTolvane receipt;
        if (!receipt.Load(g_receiptId)) {
            state.SkipWithError("the receipt did not load");
            return;
        }
        CPrintDocument doc;
        doc.m_extentRight = kReceiptFormWidth;
        doc.m_extentBottom = kReceiptFormHeight;
        DrawReceiptForm(receipt, doc, 0, 0, formComplete, FALSE);
        CBitmapDC bitmap(nullptr, g_previewSize.cx, g_previewSize.cy);
        CRect all(0, 0, g_previewSize.cx, g_previewSize.cy);
        bitmap.FillSolidRect(&all, background);
        doc.DrawPage(&bitmap, 0, fitCentered, 0, 0, g_previewSize.cx, g_previewSize.cy);
        benchmark::DoNotOptimize(bitmap.GetSafeHdc());
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SetUp();
    // Interleaved, so that both sides of each repetition meet the same machine.
    for (int i = 0; i < kRepetitions; ++i) {
        benchmark::RegisterBenchmark("ReceiptPreview/Open", OpenPreviewBench)
            ->Unit(benchmark::kMillisecond)->Iterations(kIterations);
        benchmark::RegisterBenchmark("ReceiptPreview/DrawDocument", DrawDocumentBench)
            ->Unit(benchmark::kMillisecond)->Iterations(kIterations);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const RatioSpread s = RepetitionRatios(reporter, "ReceiptPreview/Open", "ReceiptPreview/DrawDocument");
    std::printf("\nPreview %ldx%ld pixels. Ratio of the repetitions, open / draw: min median max (goal)\n",
                static_cast<long>(g_previewSize.cx), static_cast<long>(g_previewSize.cy));
    std::printf("%-22s %6.3f %6.3f %6.3f  (<= 1.5: %s)\n", "ReceiptPreview", s.min, s.median, s.max,
                s.median <= 1.5 ? "met" : "missed");
    TearDown();
    return 0;
}

// The same three-page document (text lines, boxes, lines, one JPEG photo) written
// as a PDF file by the own writer, by our engine, and by Qt's QPdfWriter with
// QPainter as a peer; once more without the photo. Every side loads the photo
// once before the timing, as the program's document does. Prints own / QPdfWriter
// and engine / QPdfWriter for both at the end.
#include "print/PdfWriter.h"
#include "print/PrintDocument.h"
#include "print/QuickPdfBinding.h"

#include "platform/gui/painting/GdiTypes.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Every back end draws the same counts, so the sizes and times compare.
constexpr int kPages = 3;
constexpr int kLinesPerPage = 40;
constexpr int kBoxesPerPage = 12;

// Function-local, so main can set the folder before any benchmark reads it.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

std::string PhotoPath()
{
    return Folder() + "/photo.jpg";
}

// A 640 x 480 photo-like JPEG, made once before any timing.
void MakePhoto()
{
    // At (320, 240) the pixel is red 127, green 127, blue (320 ^ 240) & 0xFF = 176. The XOR term
    // gives the JPEG fine detail to encode.
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 255) / 640, (y * 255) / 480, ((x ^ y) & 0xFF)));
    image.save(QString::fromStdString(PhotoPath()), "JPEG", 85);
}

CString LineText(int page, int line)
{
    CString text;
    text.Format("Position %d.%02d  B\xFCromaterial, Porto und Versand (Beleg %d)", page + 1, line + 1, 1000 + line);
    return text;
}

enum class Photo { with, without };

// Tenths of a millimetre, as the layouts build documents.
void BuildDocument(CPrintDocument& doc, Photo photo)
{
    // The image is loaded once per build, outside the timed saves. The id 0 goes unused when there
    // is no photo.
    const int image = photo == Photo::with ? doc.LoadImage(PhotoPath().c_str()) : 0;
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            doc.AddPageBreak();
        if (page == 0 && photo == Photo::with)
            doc.AddImage(image, 1300, 100, 1900, 550);
        doc.SetTextColor(RGB(0, 0, 128));
        RECT title{200, 150, 1200, 250};
        doc.AddText("Tolvane Quittungen", title, DT_SINGLELINE, 16, TRUE);
        doc.SetTextColor(0);
        for (int line = 0; line < kLinesPerPage; ++line) {
            // The last line's top is 700 + 39 * 50 = 2650 and its rule lies at 2698, so the boxes
            // from 2750 never overlap the text.
            const int top = 700 + line * 50;
            RECT box{200, top, 1900, top + 45};
            doc.AddText(LineText(page, line), box, DT_SINGLELINE, 9, FALSE);
            // Lines are grey; the reset after the loop draws the boxes in black.
            doc.m_lineColor = RGB(200, 200, 200);
            doc.AddLine(200, top + 48, 1900, top + 48);
        }
        doc.m_lineColor = 0;
        for (int b = 0; b < kBoxesPerPage; ++b) {
            // Four boxes per row, 425 apart and 400 wide, in rows at 2750, 2810 and 2870. The
            // rightmost ends at 1875.
            const int left = 200 + (b % 4) * 425;
            const int top = 2750 + (b / 4) * 60;
            doc.AddRectangle(left, top, left + 400, top + 50);
            if (b % 2 == 0)
                doc.AddFilledRectangle(left + 5, top + 5, left + 100, top + 45, RGB(230, 230, 230));
        }
    }
}

void WriteWithBackEnd(benchmark::State& state, bool own, Photo photo)
{
    // Checked before the switch is set, so a skip leaves the writer choice untouched.
    if (!own && !GetQuickPdfBinding().IsUsable()) {
        state.SkipWithError("engine not usable");
        return;
    }
    // A global switch, cleared after the loop so later benchmarks do not inherit it.
    CPdfWriter::SetForceOwnWriterForTests(own);
    CPrintDocument doc;
    BuildDocument(doc, photo);
    const std::string path = Folder() + (own ? "/own.pdf" : "/engine.pdf");
    for (auto _ : state) {
        // The same built document is saved on each pass, so only the writing is timed.
        if (!doc.SaveAsPdf(FALSE, path.c_str(), FALSE, FALSE)) {
            state.SkipWithError("SaveAsPdf failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    CPdfWriter::SetForceOwnWriterForTests(false);
}

void OwnWriter(benchmark::State& state, Photo photo)
{
    WriteWithBackEnd(state, true, photo);
}

void Engine(benchmark::State& state, Photo photo)
{
    WriteWithBackEnd(state, false, photo);
}

// The same content drawn with QPainter in points (72 dpi) on A4.
void QtPdfWriter(benchmark::State& state, Photo photo)
{
    const std::string path = Folder() + "/qt.pdf";
    // A4's 210 mm, that is 2100 tenths, spans 595 points; 1300 tenths becomes about 368.3 pt.
    const double scale = 595.0 / 2100.0;
    auto pt = [&](int tenths) { return tenths * scale; };
    // Decoded once outside the loop; a null image skips the drawing.
    const QImage image = photo == Photo::with ? QImage(QString::fromStdString(PhotoPath())) : QImage();
    for (auto _ : state) {
        // A new writer on each pass writes a whole new file, finished by p.end().
        QPdfWriter writer(QString::fromStdString(path));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dpi painter units are points, matching the scale above.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        QFont title("Helvetica", 16, QFont::Bold);
        QFont body("Helvetica", 9);
        for (int page = 0; page < kPages; ++page) {
            if (page > 0)
                writer.newPage();
            if (page == 0 && !image.isNull())
                p.drawImage(QRectF(pt(1300), pt(100), pt(600), pt(450)), image);
            p.setFont(title);
            p.setPen(QColor(0, 0, 128));
            p.drawText(QRectF(pt(200), pt(150), pt(1000), pt(100)), Qt::AlignLeft | Qt::AlignTop, "Tolvane Quittungen");
            p.setFont(body);
            for (int line = 0; line < kLinesPerPage; ++line) {
                const int top = 700 + line * 50;
                p.setPen(Qt::black);
                p.drawText(QRectF(pt(200), pt(top), pt(1700), pt(45)), Qt::AlignLeft | Qt::AlignTop,
                           QString::fromLatin1(LineText(page, line).GetString()));
                p.setPen(QColor(200, 200, 200));
                p.drawLine(QPointF(pt(200), pt(top + 48)), QPointF(pt(1900), pt(top + 48)));
            }
            for (int b = 0; b < kBoxesPerPage; ++b) {
                const int left = 200 + (b % 4) * 425;
                const int top = 2750 + (b / 4) * 60;
                p.setPen(Qt::black);
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(pt(left), pt(top), pt(400), pt(50)));
                // 95 by 40 matches AddFilledRectangle's span from left + 5 to left + 100 and from
                // top + 5 to top + 45.
                if (b % 2 == 0)
                    p.fillRect(QRectF(pt(left + 5), pt(top + 5), pt(95), pt(40)), QColor(230, 230, 230));
            }
        }
        p.end();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QFont and QPainter text need a gui application; offscreen needs no display.
    QGuiApplication app(argc, argv);
    // Qt takes the environment's locale; numbers in files must not.
    std::setlocale(LC_NUMERIC, "C");

    char pattern[] = "/tmp/pdfbench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    Folder() = pattern;
    MakePhoto();

    for (Photo photo : {Photo::with, Photo::without}) {
        const std::string prefix = photo == Photo::with ? "Pdf3Pages/" : "Pdf3PagesNoPhoto/";
        benchmark::RegisterBenchmark((prefix + "OwnWriter").c_str(), OwnWriter, photo)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((prefix + "Engine").c_str(), Engine, photo)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((prefix + "QPdfWriter").c_str(), QtPdfWriter, photo)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Prints nothing when either side has no positive time.
    auto ratio = [&](const char* name, const char* ours, const char* qt, double goal) {
        const double a = reporter.Time(ours), q = reporter.Time(qt);
        if (a <= 0 || q <= 0)
            return;
        std::printf("%-38s %7.3f  (goal <= %.2f: %s)\n", name, a / q, goal, a / q <= goal ? "met" : "missed");
    };
    std::printf("\nTime / QPdfWriter time\n");
    // The own writer must take at most a tenth of QPdfWriter's time, the engine at most the same.
    ratio("own writer / QPdfWriter", "Pdf3Pages/OwnWriter", "Pdf3Pages/QPdfWriter", 0.1);
    ratio("engine / QPdfWriter", "Pdf3Pages/Engine", "Pdf3Pages/QPdfWriter", 1.0);
    ratio("own writer / QPdfWriter, no photo", "Pdf3PagesNoPhoto/OwnWriter", "Pdf3PagesNoPhoto/QPdfWriter", 0.1);
    ratio("engine / QPdfWriter, no photo", "Pdf3PagesNoPhoto/Engine", "Pdf3PagesNoPhoto/QPdfWriter", 1.0);
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    return 0;
}

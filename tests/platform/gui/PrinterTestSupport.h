// Printing in tests: the PDF test printer, a scripted print dialog, and reading
// the printed file back with the poppler tools.
#pragma once

#include "GuiTestSupport.h"

#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/painting/CImage.h"
#include "platform/gui/printing/Printing.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace printtest {

constexpr const char* kPrinterName = "PDF test printer";

inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string RunCommand(const std::string& command, int* exitCode = nullptr)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    if (exitCode != nullptr)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// 0 when the file is missing or no PDF.
inline int PageCount(const std::string& pdf)
{
    const std::string info = RunCommand("pdfinfo " + Quote(pdf) + " 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

inline std::string Text(const std::string& pdf, int page = 0)
{
    const std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return RunCommand("pdftotext -enc UTF-8" + range + " " + Quote(pdf) + " - 2>/dev/null");
}

// Page n of the file at dpi, without smoothing, so pixels count as on the printer.
inline bool Rasterise(const std::string& pdf, int page, int dpi, const std::string& pngBase, CImage& image)
{
    int code = -1;
    RunCommand("pdftoppm -r " + std::to_string(dpi) + " -aa no -aaVector no -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " -singlefile -png " + Quote(pdf) + " " + Quote(pngBase) + " 2>&1",
        &code);
    return code == 0 && image.Load((pngBase + ".png").c_str()) == S_OK;
}

inline bool IsDark(COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }

// Length of the first dark run along a column between y0 and y1.
inline int DarkRunInColumn(const CImage& image, int x, int y0, int y1)
{
    int run = 0;
    for (int y = y0; y < y1; ++y) {
        if (IsDark(image.GetPixel(x, y)))
            ++run;
        else if (run > 0)
            break;
    }
    return run;
}

// The PDF test printer and a scripted dialog for one test; both go afterwards.
class TestPrinter {
public:
    explicit TestPrinter(const std::string& pdfPath, int marginMm = 0, int dpi = 300)
    {
        Platform::PrintToFileSettings s;
        s.pdfPath = pdfPath.c_str();
        s.printerName = kPrinterName;
        s.marginMm = marginMm;
        s.dpi = dpi;
        Platform::SetPrintToFileForTests(s);
    }
    ~TestPrinter()
    {
        Platform::SetPrintDialogHook(nullptr);
        Platform::ClearPrintToFileForTests();
    }
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;
};

// What a scripted dialog saw and answers.
struct DialogScript {
    INT_PTR answer = IDOK;
    int fromPage = 0; // 0: all pages
    int toPage = 0;
    CString printer;  // empty: the default printer
    int calls = 0;
    PRINTDLG seen;
    DEVMODE seenDevMode;

    void Install()
    {
        Platform::SetPrintDialogHook([this](PRINTDLG& pd, DEVMODE& dm) {
            ++calls;
            seen = pd;
            seenDevMode = dm;
            if (fromPage > 0) {
                pd.Flags |= PD_PAGENUMS;
                pd.nFromPage = static_cast<WORD>(fromPage);
                pd.nToPage = static_cast<WORD>(toPage);
            }
            dm.dmDeviceName = printer;
            return answer;
        });
    }
};

} // namespace printtest

// The program's start with 100,000 and 1,000,000 receipts in its store, from
// the process's start to the main window shown with the list of the current
// month drawn, against a minimal Qt program (StartupPeer) that opens one window
// of the main window's size with one text label and draws it. Both are fresh
// processes, run alternately. The program's side is the real executable with
// "/base:<folder>"; StartupWatch, loaded into it, grabs its main window once
// the receipt list has been painted with rows and ends the process at once.
// The peer grabs its whole window and ends the same way. Then, with 100,000
// receipts, inside a started program, the switch to a period that holds every
// receipt against a plain scan of the store; and the list's scan for the
// month with every receipt loaded against the same with the month's date
// filter. Prints min-median-max and the ratios at the end.
//   StartupBench [--runs N] [--receipts N[,N...]] [--keep <folder>] [--program <executable>]
//     --keep fills the stores once into <folder>/<count> and reuses them later;
//     --program starts another build of the program (one of an earlier commit).
//   StartupBench --fill <folder> [count], then StartupBench --program|--switch <folder>
#include "SampleReceipts.h"

#include "app/TolvaneApp.h"
#include "app/frame/MainChildDlg.h"
#include "app/pages/ListenDlg.h"
#include "records/Titel.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/period/Zeitraum.h"

#include "platform/core/System.h"
#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/testing/GuiTesting.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if !defined(RECEIPTS_PROGRAM) || !defined(STARTUP_PEER) || !defined(STARTUP_WATCH)
#error "the benchmark is built with the paths of the program, the peer and the watch"
#endif

namespace {

// The switch to every receipt lists them all: measured up to this many.
constexpr int kSwitchReceipts = 1000000;

using Clock = std::chrono::steady_clock;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark step failed: %s\n", what);
        std::exit(1);
    }
}

// Ten years of receipts up to today's month, one in 120 of them in the current
// month. Today is the real one: the real program shows the month it finds.
void FillStore(const std::string& base, int count)
{
    std::filesystem::create_directories(base + "/daten");
    g_VarBase.SetFileName((base + "/daten/tolvane.vdt").c_str());
    Check(g_VarBase.Open(), "store open");
    // As the program's first start leaves it: the standard titles first.
    Check(EnsureStandardTitles(), "standard titles");
    CDateValue today;
    today.SetToToday();
    for (int i = 0; i < count; ++i) {
        CTolvane r;
        const int month = i % 120; // months back from today
        const int m0 = today.GetYear() * 12 + (today.GetMonth() - 1) - month;
        FillSampleReceipt(r, i, CDateValue(1 + i % 28, m0 % 12 + 1, m0 / 12));
        Check(r.Insert(), "store insert");
    }
    g_VarBase.Close();
}

// A child process: the program's start run inside this benchmark, up to its
// list of the current month drawn (for a profiler); with switchPeriod, then the
// switch to a period of every receipt against a plain scan.
long PeakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int RunProgram(const std::string& base, bool switchPeriod, int count)
{
    CtolvaneApp app;
    app.SetArguments({CString(("/base:" + base).c_str())});
    Platform::ProcessEvents();
    Check(app.InitInstance(), "the program starts");
    Platform::ProcessEvents();
    auto* list = dynamic_cast<CListenDlg*>(GetCurrentMainPage());
    Check(list != nullptr, "the list page is shown");
    CWnd* rows = list->GetDlgItem(1010);
    Check(rows != nullptr, "the list is there");
    // Drawing the list into a picture makes sure it was drawn once.
    (void)Platform::GrabPixel(rows, 5, 5);
    if (switchPeriod) {
        const long peakBefore = PeakRssKb();
        const auto t0 = Clock::now();
        int scanned = 0;
        CTolvane r;
        while (r.Next())
            ++scanned;
        const auto t1 = Clock::now();
        g_Period.SetFrom(CDateValue(1, 1, 1990));
        g_Period.SetEndDate(CDateValue(31, 12, 2099));
        // Drawn as the program draws it: a picture of the list would draw it once more.
        Platform::PaintCounter paints(rows);
        list->RefreshAfterSearch();
        Platform::ProcessEvents();
        const auto t2 = Clock::now();
        Check(paints.Count() > 0, "the list is drawn after the switch");
        Check(count <= 0 || scanned == count, "the scan sees every receipt");
        Check(static_cast<int>(rows->SendMessage(LVM_GETITEMCOUNT)) == scanned, "the list shows every receipt");
        // The process's own peak, and what it grew by while listing.
        const long peak = PeakRssKb();
        std::printf("%.3f %.3f %ld %ld\n", std::chrono::duration<double, std::milli>(t1 - t0).count(),
                    std::chrono::duration<double, std::milli>(t2 - t1).count(), peak, peak - peakBefore);
    }
    std::fflush(stdout);
    // The measured part ends here: what the program does at exit is not its start.
    std::_Exit(0);
}

// A child process: the store's scan as the list's load runs it for the current
// month, every receipt loaded, and with the month's date filter that passes
// over the others by their date alone. Prints both times.
int RunScans(const std::string& base)
{
    g_VarBase.SetFileName((base + "/daten/tolvane.vdt").c_str());
    CDateValue today;
    today.SetToToday();
    CZeitraum month;
    month.SetFrom(CDateValue(1, today.GetMonth(), today.GetYear()));
    month.SetEndDate(CDateValue(31, today.GetMonth(), today.GetYear()));
    int listed[2] = {0, 0};
    double ms[2] = {0, 0};
    for (int filtered = 0; filtered < 2; ++filtered) {
        const auto t0 = Clock::now();
        CTolvane r;
        if (filtered)
            r.SetScanDateFilter([&month](const CDateValue& date) { return month.Contains(date); });
        while (r.Next())
            listed[filtered] += month.Contains(r.GetDate()) ? 1 : 0;
        ms[filtered] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    Check(listed[0] == listed[1] && listed[0] > 0, "both scans find the month's receipts");
    std::printf("%.3f %.3f\n", ms[0], ms[1]);
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs the executable with the arguments (and the variable set when named) and
// returns its wall time in milliseconds; what it prints on stdout goes to output.
double TimeChild(const std::string& path, const std::vector<std::string>& args, std::string* output = nullptr,
                 const char* variable = nullptr, const std::string& value = std::string())
{
    int out[2];
    Check(::pipe(out) == 0, "pipe");
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        if (variable)
            ::setenv(variable, value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        std::_Exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto t1 = Clock::now();
    Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child run ends well");
    if (output)
        *output = text;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

std::vector<int> ParseCounts(const std::string& text)
{
    std::vector<int> counts;
    for (size_t at = 0; at <= text.size();) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const int n = std::atoi(text.substr(at, comma - at).c_str());
        Check(n > 0, "receipt counts above 0");
        counts.push_back(n);
        at = comma + 1;
    }
    return counts;
}

// The store of that many receipts in the folder, filled unless a fill of it
// finished there before.
void EnsureStore(const std::string& folder, int count)
{
    const std::string done = folder + "/filled";
    if (std::filesystem::exists(done))
        return;
    std::filesystem::remove_all(folder);
    std::printf("Filling the store with %d receipts...\n", count);
    std::fflush(stdout);
    const auto t0 = Clock::now();
    FillStore(folder, count);
    std::ofstream(done) << count << "\n";
    std::printf("  filled in %.1f s\n", std::chrono::duration<double>(Clock::now() - t0).count());
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc >= 3 && std::string(argv[1]) == "--program")
        return RunProgram(argv[2], false, 0);
    if (argc >= 3 && std::string(argv[1]) == "--scans")
        return RunScans(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "--switch")
        return RunProgram(argv[2], true, argc >= 4 ? std::atoi(argv[3]) : 0);
    // A store to look at with a profiler: StartupBench --fill <folder> [count], then --program or --switch on it.
    if (argc >= 3 && std::string(argv[1]) == "--fill") {
        FillStore(argv[2], argc >= 4 ? std::atoi(argv[3]) : 100000);
        return 0;
    }

    int runs = 7;
    std::vector<int> counts = {100000, 1000000};
    std::string keep;
    std::string program = RECEIPTS_PROGRAM;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        Check(i + 1 < argc
                  && (option == "--runs" || option == "--receipts" || option == "--keep" || option == "--program"),
              "options: --runs N, --receipts N[,N...], --keep <folder>, --program <executable>");
        if (option == "--runs")
            runs = std::max(5, std::atoi(argv[i + 1]));
        else if (option == "--receipts")
            counts = ParseCounts(argv[i + 1]);
        else if (option == "--keep")
            keep = argv[i + 1];
        else
            program = argv[i + 1];
    }
    char tmpl[] = "/tmp/startup-bench-XXXXXX";
    Check(::mkdtemp(tmpl) != nullptr, "temporary folder");
    const std::string base = tmpl;
    ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (base + "/run").c_str(), 1);
    std::filesystem::create_directories(base + "/run");
    std::filesystem::permissions(base + "/run", std::filesystem::perms::owner_all);
    const std::string peer = STARTUP_PEER, watch = STARTUP_WATCH;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    struct Result {
        int count;
        Spread program, peer, ratio, scan, change, switchRatio, fullScan, filteredScan, peakMb, rowBytes;
        std::string programWindow, peerWindow;
    };
    std::vector<Result> results;
    for (const int count : counts) {
        const std::string data = (keep.empty() ? base + "/stores" : keep) + "/" + std::to_string(count);
        EnsureStore(data, count);
        const std::vector<std::string> programArgs = {"/base:" + data};
        std::string programWindow, peerWindow;
        // One start first, so the store's file and the libraries are in the page cache for both.
        TimeChild(program, programArgs, &programWindow, "LD_PRELOAD", watch);
        TimeChild(peer, {}, &peerWindow);
        std::vector<double> programTimes, peerTimes, ratios, scans, switches, switchRatios, fullScans, filteredScans,
            peaks, rowBytes;
        for (int i = 0; i < runs; ++i) {
            const double p = TimeChild(program, programArgs, nullptr, "LD_PRELOAD", watch);
            const double q = TimeChild(peer, {});
            programTimes.push_back(p);
            peerTimes.push_back(q);
            ratios.push_back(p / q);
            std::string scanTimes;
            TimeChild(self, {"--scans", data}, &scanTimes);
            double full = 0, filtered = 0;
            Check(std::sscanf(scanTimes.c_str(), "%lf %lf", &full, &filtered) == 2, "the scans report their times");
            fullScans.push_back(full);
            filteredScans.push_back(filtered);
            if (count > kSwitchReceipts)
                continue;
            std::string out;
            TimeChild(self, {"--switch", data, std::to_string(count)}, &out);
            double scan = 0, change = 0, peak = 0, grown = 0;
            Check(std::sscanf(out.c_str(), "%lf %lf %lf %lf", &scan, &change, &peak, &grown) == 4,
                  "the switch reports its times");
            peaks.push_back(peak / 1024.0);
            rowBytes.push_back(grown * 1024.0 / count);
            scans.push_back(scan);
            switches.push_back(change);
            switchRatios.push_back(change / scan);
        }
        results.push_back({count, SpreadOf(programTimes), SpreadOf(peerTimes), SpreadOf(ratios), SpreadOf(scans),
                           SpreadOf(switches), SpreadOf(switchRatios), SpreadOf(fullScans), SpreadOf(filteredScans),
                           SpreadOf(peaks), SpreadOf(rowBytes),
                           FirstLine(programWindow), FirstLine(peerWindow)});
    }
    std::filesystem::remove_all(base);

    std::printf("\nprogram %s\n", program.c_str());
    for (const Result& r : results) {
        const int goal = r.count >= 1000000 ? 3 : 2;
        std::printf("\n%d receipts, min-median-max of %d runs\n", r.count, runs);
        std::printf("  start of the program to its list drawn (ms), grabbed %s: %.1f-%.1f-%.1f\n",
                    r.programWindow.c_str(), r.program.min, r.program.median, r.program.max);
        std::printf("  minimal Qt program, a window with a label drawn (ms), grabbed %s: %.1f-%.1f-%.1f\n",
                    r.peerWindow.c_str(), r.peer.min, r.peer.median, r.peer.max);
        std::printf("  ratio start / minimal window (goal <= %d): %.2f-%.2f-%.2f\n", goal, r.ratio.min,
                    r.ratio.median, r.ratio.max);
        std::printf("  the list's scan for the month, every receipt loaded (ms): %.1f-%.1f-%.1f\n", r.fullScan.min,
                    r.fullScan.median, r.fullScan.max);
        std::printf("  the same with the month's date filter (ms): %.1f-%.1f-%.1f\n", r.filteredScan.min,
                    r.filteredScan.median, r.filteredScan.max);
        if (r.count > kSwitchReceipts)
            continue;
        std::printf("  scan of the store alone (ms): %.1f-%.1f-%.1f\n", r.scan.min, r.scan.median, r.scan.max);
        std::printf("  switch to a period of all receipts, list drawn (ms): %.1f-%.1f-%.1f\n", r.change.min,
                    r.change.median, r.change.max);
        std::printf("  ratio switch / scan (goal <= 5): %.2f-%.2f-%.2f\n", r.switchRatio.min, r.switchRatio.median,
                    r.switchRatio.max);
        std::printf("  peak memory after the switch (MB, goal <= 200 at 1000000): %.1f-%.1f-%.1f\n", r.peakMb.min,
                    r.peakMb.median, r.peakMb.max);
        std::printf("  peak growth per listed row, texts included (bytes): %.0f-%.0f-%.0f\n", r.rowBytes.min,
                    r.rowBytes.median, r.rowBytes.max);
    }
    return 0;
}

// The program's start with 100,000 receipts in its store, from the process's
// start to the main window shown with the list of the current month drawn,
// against a minimal Qt program that opens one window and draws it; both as
// whole processes, alternately, in the same run. Then, inside the started
// program, the switch to a period that holds every receipt against a plain
// scan of the store. Prints the ratios at the end.
//   StartupBench [runs]
//   StartupBench --fill <folder>, then StartupBench --program|--switch <folder>
#include "app/TolvaneApp.h"
#include "app/frame/MainChildDlg.h"
#include "app/pages/ListenDlg.h"
#include "records/Titel.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/period/Zeitraum.h"

#include "platform/core/System.h"
#include "platform/gui/testing/GuiTesting.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kReceiptCount = 100000;
// Today, for every run: the current month holds a share of the receipts.
constexpr int kYear = 2026, kMonth = 6, kDay = 15;

using Clock = std::chrono::steady_clock;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark step failed: %s\n", what);
        std::exit(1);
    }
}

void FixToday()
{
    Platform::SetLocalTimeOverride([] {
        SYSTEMTIME st{};
        st.wYear = kYear;
        st.wMonth = kMonth;
        st.wDay = kDay;
        st.wHour = 10;
        return st;
    });
}

// 100,000 receipts over the ten years up to today, one in 120 of them in the current month.
void FillStore(const std::string& base)
{
    std::filesystem::create_directories(base + "/daten");
    g_VarBase.SetFileName((base + "/daten/tolvane.vdt").c_str());
    Check(g_VarBase.Open(), "store open");
    // As the program's first start leaves it: the standard titles first.
    Check(EnsureStandardTitles(), "standard titles");
    for (int i = 0; i < kReceiptCount; ++i) {
        CTolvane r;
        r.m_number = i + 1;
        const int month = i % 120; // months back from today
        const int m0 = kYear * 12 + (kMonth - 1) - month;
        r.SetDate(CDateValue(1 + i % 28, m0 % 12 + 1, m0 / 12));
        r.m_vatRate = i % 3 == 0 ? 700 : 1900;
        r.m_gross = 100 + (i * 7919) % 500000;
        CString payer;
        payer.Format("Kunde %d, M\xFCller B\xFCrobedarf GmbH", 10000 + i);
        r.SetPayer(payer);
        r.SetPurpose("B\xFCromaterial und Porto");
        r.SetPlace("K\xF6ln");
        r.SetNotes("Gebucht auf Konto 4930");
        r.SetTitle("Tolvane");
        Check(r.Insert(), "store insert");
    }
    g_VarBase.Close();
}

// A child process: the minimal Qt program. It opens one window, draws it and ends.
int RunPeer(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Tolvane4");
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    const QPixmap drawn = window.grab();
    return drawn.isNull() ? 1 : 0;
}

// A child process: the program's start, up to its list of the current month drawn.
int RunProgram(const std::string& base, bool switchPeriod)
{
    FixToday();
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
        const auto t0 = Clock::now();
        int scanned = 0;
        CTolvane r;
        while (r.Next())
            ++scanned;
        const auto t1 = Clock::now();
        g_Period.SetFrom(CDateValue(1, 1, 1990));
        g_Period.SetEndDate(CDateValue(31, 12, 2099));
        list->RefreshAfterSearch();
        (void)Platform::GrabPixel(rows, 5, 5);
        const auto t2 = Clock::now();
        Check(scanned == kReceiptCount, "the scan sees every receipt");
        std::printf("%.3f %.3f\n", std::chrono::duration<double, std::milli>(t1 - t0).count(),
                    std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::fflush(stdout);
    // The measured part ends here: what the program does at exit is not its start.
    std::_Exit(0);
}

// Runs this program with the arguments and returns its wall time in milliseconds;
// what it prints on stdout goes to output.
double TimeChild(const std::vector<std::string>& args, std::string* output = nullptr)
{
    int out[2];
    Check(::pipe(out) == 0, "pipe");
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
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
    double min, median, max;
};

Spread SpreadOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc >= 2 && std::string(argv[1]) == "--peer")
        return RunPeer(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "--program")
        return RunProgram(argv[2], false);
    if (argc >= 3 && std::string(argv[1]) == "--switch")
        return RunProgram(argv[2], true);
    // A store to look at with a profiler: StartupBench --fill <folder>, then --program or --switch on it.
    if (argc >= 3 && std::string(argv[1]) == "--fill") {
        FillStore(argv[2]);
        return 0;
    }

    const int runs = argc >= 2 ? std::max(3, std::atoi(argv[1])) : 7;
    char tmpl[] = "/tmp/startup-bench-XXXXXX";
    Check(::mkdtemp(tmpl) != nullptr, "temporary folder");
    const std::string base = tmpl;
    ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (base + "/run").c_str(), 1);
    std::filesystem::create_directories(base + "/run");
    std::filesystem::permissions(base + "/run", std::filesystem::perms::owner_all);
    std::printf("Filling the store with %d receipts...\n", kReceiptCount);
    FillStore(base + "/data");

    // One start first, so the store's file and the libraries are in the page cache for both.
    TimeChild({argv[0], "--program", base + "/data"});
    TimeChild({argv[0], "--peer"});
    std::vector<double> program, peer, ratios, scans, switches, switchRatios;
    for (int i = 0; i < runs; ++i) {
        const double p = TimeChild({argv[0], "--program", base + "/data"});
        const double q = TimeChild({argv[0], "--peer"});
        program.push_back(p);
        peer.push_back(q);
        ratios.push_back(p / q);
        std::string out;
        TimeChild({argv[0], "--switch", base + "/data"}, &out);
        double scan = 0, change = 0;
        Check(std::sscanf(out.c_str(), "%lf %lf", &scan, &change) == 2, "the switch reports its times");
        scans.push_back(scan);
        switches.push_back(change);
        switchRatios.push_back(change / scan);
    }
    std::filesystem::remove_all(base);

    const Spread sp = SpreadOf(program), sq = SpreadOf(peer), sr = SpreadOf(ratios);
    const Spread ss = SpreadOf(scans), sw = SpreadOf(switches), swr = SpreadOf(switchRatios);
    std::printf("start to the list drawn, %d receipts (ms, min-median-max of %d runs): %.1f-%.1f-%.1f\n", kReceiptCount,
                runs, sp.min, sp.median, sp.max);
    std::printf("minimal Qt program, one window drawn (ms):                 %.1f-%.1f-%.1f\n", sq.min, sq.median, sq.max);
    std::printf("ratio start / minimal window (goal <= 2):                  %.2f-%.2f-%.2f\n", sr.min, sr.median, sr.max);
    std::printf("scan of the store alone (ms):                              %.1f-%.1f-%.1f\n", ss.min, ss.median, ss.max);
    std::printf("switch to a period of all receipts, list drawn (ms):       %.1f-%.1f-%.1f\n", sw.min, sw.median, sw.max);
    std::printf("ratio switch / scan (goal <= 2):                           %.2f-%.2f-%.2f\n", swr.min, swr.median,
                swr.max);
    return 0;
}

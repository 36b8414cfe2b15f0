// The HTTP client against the curl command-line tool, both fetching from the same
// server on loopback in the same run, curl's time as curl itself measures its
// transfer (its own start-up left out): a 50 MB installer (our download with its
// progress bar on the user-interface thread, as the download dialog runs it) and
// the short reply of the update query. Also the memory the download holds: the
// growth of the peak resident size while it runs, which must not follow the
// file's size.
#include "RatioReporter.h"

#include "online/HttpClient.h"
#include "tests/online/LoopbackHttpServer.h"

#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/widgets/CProgressCtrl.h"

#include <QEventLoop>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr size_t kInstallerBytes = 50u * 1000u * 1000u;
constexpr int kRepetitions = 5;

LoopbackHttpServer* g_server = nullptr;
CProgressCtrl* g_bar = nullptr;
std::string g_folder;
double g_peakGrowthMb = 0;

std::string Url(const char* path) { return g_server->Address() + path; }

// Runs the curl tool with the arguments; the seconds of the transfer as curl
// itself measures them (its start-up left out), or -1 when it failed.
double RunCurl(std::vector<std::string> args)
{
    args.insert(args.begin(), {"curl", "-s", "-f", "-w", "%{time_total}"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const bool started = ::posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (!started || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::strtod(text.c_str(), nullptr);
}

long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// Lets the peak resident size start again from the present one.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

LONGLONG FileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

void DownloadOurs(benchmark::State& state)
{
    const std::string file = g_folder + "/ours.run";
    for (auto _ : state) {
        std::filesystem::remove(file);
        ResetPeakResident();
        const long before = StatusKb("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        BOOL ok = FALSE;
        HWND bar = g_bar->GetSafeHwnd();
        // The user-interface thread waits in an event loop, as the download dialog's modal loop does.
        QEventLoop loop;
        std::thread worker([&] {
            ok = HttpDownloadToFile(g_server->Address().c_str(), "download/tolv4.run", file.c_str(), bar,
                                    static_cast<int>(kInstallerBytes / 1024), nullptr);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const long peak = StatusKb("VmHWM:");
        if (!ok || FileSize(file) != static_cast<LONGLONG>(kInstallerBytes) ||
            g_bar->GetPos() != static_cast<int>(kInstallerBytes / 1024)) {
            state.SkipWithError("download failed");
            break;
        }
        const double growthMb = (peak - before) / 1024.0;
        g_peakGrowthMb = std::max(g_peakGrowthMb, growthMb);
        state.counters["peak_growth_MB"] = growthMb;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kInstallerBytes));
}

void DownloadCurl(benchmark::State& state)
{
    const std::string file = g_folder + "/curl.run";
    for (auto _ : state) {
        std::filesystem::remove(file);
        const double seconds = RunCurl({"-o", file, Url("/download/tolv4.run")});
        if (seconds < 0 || FileSize(file) != static_cast<LONGLONG>(kInstallerBytes)) {
            state.SkipWithError("curl failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kInstallerBytes));
}

const char kQuery[] = "/checkupdate.php?q=13&lv=406";

void QueryOurs(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CString text;
        if (!HttpGetText(g_server->Address().c_str(), kQuery + 1, text) || text.Find("version=407") < 0) {
            state.SkipWithError("query failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void QueryCurl(benchmark::State& state)
{
    const std::string file = g_folder + "/reply.txt";
    for (auto _ : state) {
        const double seconds = RunCurl({"-o", file, Url(kQuery)});
        if (seconds < 0) {
            state.SkipWithError("curl failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

class Host : public CWnd {};

} // namespace

int main(int argc, char** argv)
{
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Download50MB/HttpClient", DownloadOurs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)->UseManualTime();
    RegisterBenchmark("Download50MB/curl", DownloadCurl)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)->UseManualTime();
    RegisterBenchmark("UpdateQuery/HttpClient", QueryOurs)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(kRepetitions)->UseManualTime();
    RegisterBenchmark("UpdateQuery/curl", QueryCurl)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(kRepetitions)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The user's proxy would put a third party into the measurement.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    char pattern[] = "/tmp/http-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    g_folder = pattern;

    LoopbackHttpServer server;
    if (!server.Running())
        return 1;
    g_server = &server;
    std::string installer(kInstallerBytes, '\0');
    for (size_t i = 0; i < installer.size(); ++i)
        installer[i] = static_cast<char>(i * 131 + i / 65536);
    server.SetBody("/download/tolv4.run", std::move(installer));
    server.SetBody(kQuery, "<html><body>\nversion=407\nsize=48829\n</body></html>\n");

    Host host;
    if (!host.CreateEx(0, "HttpBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 40, nullptr, 0))
        return 1;
    CProgressCtrl bar;
    if (!bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 290, 30), &host, 1))
        return 1;
    g_bar = &bar;

    // One untimed round of each, so that no repetition pays for a cold start.
    RunCurl({"-o", g_folder + "/curl.run", Url("/download/tolv4.run")});
    {
        CString text;
        HttpGetText(server.Address().c_str(), kQuery + 1, text);
        // On this thread the bar is told directly; the bar paints for the first time here.
        HttpDownloadToFile(server.Address().c_str(), "download/tolv4.run", (g_folder + "/ours.run").c_str(),
                           bar.GetSafeHwnd(), static_cast<int>(kInstallerBytes / 1024), nullptr);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nHttp client against the curl tool (min median max over %d repetitions)\n", kRepetitions);
    // Time of curl / time of ours is our throughput over curl's.
    PrintRatioLine("download 50 MB, throughput ours / curl",
                   RepetitionRatios(reporter, "Download50MB/curl", "Download50MB/HttpClient"), 0.8, true);
    PrintRatioLine("update query, time ours / curl", RepetitionRatios(reporter, "UpdateQuery/HttpClient", "UpdateQuery/curl"),
                   1.5);
    std::printf("%-40s %6.1f MB  (a few MB: %s)\n", "download, largest peak growth", g_peakGrowthMb,
                g_peakGrowthMb <= 8 ? "met" : "missed");

    bar.DestroyWindow();
    host.DestroyWindow();
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
    return 0;
}

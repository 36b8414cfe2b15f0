// 100 settings read from a settings file of 10 MB: with the parsed file kept
// between reads, against the same reads with it dropped before each one (a
// flush), so that every read reads and parses the whole file as it did before
// the file was kept. Prints the ratio at the end.
#include "platform/core/Profile.h"

#include "RatioReporter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr int kReads = 100;
constexpr size_t kFileSize = 10u << 20;

const std::string& File()
{
    static const std::string path = [] {
        const std::string folder = (std::filesystem::temp_directory_path() / ("profile-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        const std::string file = folder + "/data.ini";
        // The program's keys first, then sections of filler up to the size.
        std::string content = "[GLOBAL]\r\n";
        for (int i = 0; i < kReads; ++i)
            content += "KEY" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
        for (int s = 0; content.size() < kFileSize; ++s) {
            content += "[FILLER" + std::to_string(s) + "]\r\n";
            for (int k = 0; k < 40; ++k)
                content += "Name" + std::to_string(k) + "=Ein Wert, wie ihn eine Einstellung hat " + std::to_string(k) + "\r\n";
        }
        std::ofstream(file, std::ios::binary) << content;
        // Older than the steps of the file times: the kept file is trusted.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return file;
    }();
    return path;
}

void ReadSettings(benchmark::State& state, bool kept)
{
    const std::string& file = File();
    char buffer[64];
    // The kept file is read once before the timing, as the program's first setting does.
    GetPrivateProfileString("GLOBAL", "KEY0", "", buffer, sizeof buffer, file.c_str());
    for (auto _ : state) {
        unsigned long sum = 0;
        for (int i = 0; i < kReads; ++i) {
            if (!kept)
                WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str());
            const std::string key = "KEY" + std::to_string(i);
            GetPrivateProfileString("GLOBAL", key.c_str(), "", buffer, sizeof buffer, file.c_str());
            sum += std::strtoul(buffer, nullptr, 10);
        }
        if (sum != 7ul * kReads * (kReads - 1) / 2)
            state.SkipWithError("a setting read wrong");
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Read100/kept", ReadSettings, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Read100/readEachTime", ReadSettings, false)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    File(); // written before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double kept = reporter.Time("Read100/kept");
    const double each = reporter.Time("Read100/readEachTime");
    if (kept > 0 && each > 0)
        std::printf("\n100 settings from a 10 MB file: read each time / kept  %.1f\n", each / kept);
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(File()).parent_path(), ec);
    return 0;
}

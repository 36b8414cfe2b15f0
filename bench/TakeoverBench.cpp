// The takeover of a predecessor's record file of 100,000 receipts against its
// floor in the same run: reading that file once sequentially plus inserting the
// same 100,000 receipts into a store held open. Prints the ratios of the
// repetitions, min median max, at the end.
#include "app/dialogs/UebernahmeDlg.h"

#include "foundation/Folders.h"
#include "platform/core/MessageBoxHook.h"
#include "records/PredecessorFolder.h"
#include "records/Tolvane.h"
#include "records/Tolvane1.h"
#include "records/VarBase.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kReceipts = 100000;
constexpr int kRepetitions = 5;

std::string g_work; // the base folder and the predecessor's installation

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark step failed: %s\n", what);
        std::exit(1);
    }
}

void Put(std::string& out, size_t offset, unsigned value, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out[offset + i] = static_cast<char>(value >> (8 * i));
}

void PutText(std::string& out, size_t offset, const std::string& text) { out.replace(offset, text.size(), text); }

// The predecessor's file: records of 400 bytes, every one in use.
void WritePredecessorFile(const std::string& path)
{
    std::string bytes(static_cast<size_t>(kReceipts) * 400, '\0');
    for (int i = 0; i < kReceipts; ++i) {
        const size_t at = static_cast<size_t>(i) * 400;
        Put(bytes, at, 1, 1);
        Put(bytes, at + 1, static_cast<unsigned>(i + 1), 4);
        Put(bytes, at + 53, 2004u << 16 | static_cast<unsigned>(1 + i % 12) << 8 | static_cast<unsigned>(1 + i % 28), 4);
        Put(bytes, at + 57, 1600, 4);
        Put(bytes, at + 61, static_cast<unsigned>(1000 + i), 4);
        PutText(bytes, at + 65, "Zahler " + std::to_string(i + 1));
        PutText(bytes, at + 145, "Miete fuer Monat " + std::to_string(1 + i % 12));
        PutText(bytes, at + 245, "Bonn");
        PutText(bytes, at + 285, "bar");
        Put(bytes, at + 345, 2004u << 16 | 1u << 8 | 2u, 4);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

void SetUp()
{
    char tmpl[] = "/tmp/takeover-bench-XXXXXX";
    Check(mkdtemp(tmpl) != nullptr, "work folder");
    g_work = tmpl;
    const std::string base = g_work + "/base";
    std::filesystem::create_directories(base + "/daten");
    std::filesystem::create_directories(base + "/bilder");
    std::filesystem::create_directories(g_work + "/alt/daten");
    std::filesystem::current_path(base);
    SetBaseFolder(base.c_str());
    Platform::SetMessageBoxHandler([](const CString& text, UINT, int) {
        std::fprintf(stderr, "message: %s\n", text.GetString());
        return IDOK;
    });
    std::printf("Writing the predecessor's file of %d receipts...\n", kReceipts);
    WritePredecessorFile(g_work + "/alt/daten/tolvane.dat");
    std::ofstream(g_work + "/alt/daten/tolvane.ini", std::ios::binary) << "[GLOBAL]\r\nORT=Bonn\r\n";
    SetPredecessorFolder((g_work + "/alt").c_str());
    g_VarBase.SetFileName(GetDataFilePath("tolvane.vdt"));
}

void TakeoverOurs(benchmark::State& state)
{
    for (auto _ : state) {
        CPredecessorTakeover takeover("");
        Check(takeover.Run() == TakeoverOutcome::done, "takeover");
    }
}

// The same receipts as the takeover makes them, for the floor's inserts.
std::vector<CTolvane> g_prepared;

void PrepareReceipts()
{
    CTolvane1 old;
    while (old.ReadNext()) {
        g_prepared.emplace_back();
        ConvertPredecessorReceipt(old, "Tolvane", 0, g_prepared.back());
    }
    Check(!old.ReadFailed() && g_prepared.size() == static_cast<size_t>(kReceipts), "prepared");
}

// Reading the file once sequentially, then inserting the same receipts into a
// store held open; what the floor does not time is setting it up.
void TakeoverFloor(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        (void)g_VarBase.RemoveFile();
        std::vector<CTolvane> receipts = g_prepared;
        state.ResumeTiming();
        CTolvane1 old;
        long long sum = 0;
        int read = 0;
        while (old.ReadNext()) {
            sum += old.GetGross() + old.GetPayer().GetLength();
            ++read;
        }
        Check(!old.ReadFailed() && read == kReceipts, "reading");
        benchmark::DoNotOptimize(sum);
        Check(g_VarBase.Open() != FALSE, "store open");
        for (CTolvane& r : receipts)
            Check(r.Insert() != FALSE, "insert");
        g_VarBase.Close();
        state.PauseTiming();
        receipts.clear();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    SetUp();
    PrepareReceipts();
    // Each side once before the timing, so that both find the page cache alike.
    {
        CPredecessorTakeover takeover("");
        Check(takeover.Run() == TakeoverOutcome::done, "first takeover");
    }
    // Interleaved, so that both sides of each repetition meet the same machine.
    for (int i = 0; i < kRepetitions; ++i) {
        benchmark::RegisterBenchmark("Takeover/Ours", TakeoverOurs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("Takeover/ReadPlusInsert", TakeoverFloor)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatio of the repetitions: min median max (goal)\n");
    PrintRatioLine("takeover / read + insert", RepetitionRatios(reporter, "Takeover/Ours", "Takeover/ReadPlusInsert"),
                   2.0);
    std::filesystem::current_path("/");
    std::error_code ec;
    std::filesystem::remove_all(g_work, ec);
    return 0;
}

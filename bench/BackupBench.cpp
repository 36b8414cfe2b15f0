// The backup archive against tar on the same files: a data folder with 100,000
// receipts and 20 stamp pictures of 200 KB. The backup against `tar cf`, the
// restore (every file flushed before its rename) against `tar xf` followed by
// `sync` of every extracted file and both folders. Prints the ratios of the
// repetitions, min median max, at the end.
#include "records/Backup.h"
#include "records/BackupArchive.h"
#include "records/Stempel.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"

#include "foundation/FileDialogs.h"
#include "foundation/Folders.h"
#include "platform/core/MessageBoxHook.h"

#include "RatioReporter.h"
#include "SampleReceipts.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kReceipts = 100000;
constexpr int kPictures = 20;
constexpr size_t kPictureBytes = 200 * 1024;
constexpr int kRepetitions = 5;

std::string g_base;     // the program's base folder, with daten/ and bilder/
std::string g_work;     // archives and tar's target
std::vector<std::string> g_files; // relative to the base folder

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark step failed: %s\n", what);
        std::exit(1);
    }
}

// Runs a program without a shell and waits for it.
void Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Check(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0, argv[0]);
    int status = 0;
    Check(waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0, argv[0]);
}

void SetUp()
{
    char tmpl[] = "/tmp/backup-bench-XXXXXX";
    Check(mkdtemp(tmpl) != nullptr, "temporary folder");
    g_work = tmpl;
    g_base = g_work + "/base";
    std::filesystem::create_directories(g_base + "/daten");
    std::filesystem::create_directories(g_base + "/bilder");
    std::filesystem::create_directories(g_work + "/tar-target");
    std::filesystem::current_path(g_base);
    SetBaseFolder(g_base.c_str());
    Platform::SetMessageBoxHandler([](const CString& text, UINT, int) {
        std::fprintf(stderr, "message: %s\n", text.GetString());
        return IDOK;
    });

    std::printf("Filling the store with %d receipts and %d stamps...\n", kReceipts, kPictures);
    g_VarBase.SetFileName(GetDataFilePath("tolvane.vdt"));
    Check(g_VarBase.Open(), "store open");
    std::mt19937 rng(7);
    for (int i = 0; i < kPictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "stempel%02d.jpg", i);
        std::string picture(kPictureBytes, '\0');
        for (char& c : picture)
            c = static_cast<char>(rng());
        std::ofstream(g_base + "/bilder/" + name, std::ios::binary) << picture;
        CStempel stamp;
        stamp.SetName(name);
        stamp.SetImageFile(name);
        Check(stamp.Insert(), "stamp insert");
    }
    for (int i = 0; i < kReceipts; ++i) {
        CTolvane r;
        FillSampleReceipt(r, i, CDateValue(1 + i % 28, 1 + i % 12, 2020 + i % 6));
        Check(r.Insert(), "receipt insert");
    }
    g_VarBase.Close();
    std::ofstream(g_base + "/daten/data.ini", std::ios::binary) << "[GLOBAL]\r\nNUMMER=100001\r\nORT=K\xF6ln\r\n";

    CStringArray list;
    CollectBackupFiles(list);
    for (int i = 0; i < list.GetSize(); ++i)
        g_files.push_back(list.GetAt(i).str());
    Check(g_files.size() == 2 + kPictures, "file list");
    SetSaveFileDialogHook([](const char*, const char*, const char*, CString&, CString& path) {
        path = (g_work + "/ours.bk4").c_str();
        return TRUE;
    });
    std::printf("Record file %lld bytes, %zu files\n",
                static_cast<long long>(std::filesystem::file_size(g_base + "/daten/tolvane.vdt")), g_files.size());
}

// The user's backup as the options page starts it: the file list, the dialog, the archive.
void BackupOurs(benchmark::State& state)
{
    for (auto _ : state) {
        // A new file each time, as tar's below: replacing a file costs ext4 a flush.
        state.PauseTiming();
        std::filesystem::remove(g_work + "/ours.bk4");
        state.ResumeTiming();
        CStringArray list;
        CollectBackupFiles(list);
        Check(WriteBackup(list, "tolvane", BackupTarget::askUser) != FALSE, "backup");
    }
}

void BackupTar(benchmark::State& state)
{
    std::vector<std::string> args = {"tar", "cf", g_work + "/peer.tar", "-C", g_base};
    args.insert(args.end(), g_files.begin(), g_files.end());
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(g_work + "/peer.tar");
        state.ResumeTiming();
        Run(args);
    }
}

void RestoreOurs(benchmark::State& state)
{
    const BackupArchive::Identity identity = BackupArchive::GetProgramIdentity();
    for (auto _ : state)
        Check(BackupArchive::RestoreArchive((g_work + "/ours.bk4").c_str(), identity).Ok(), "restore");
}

void RestoreTar(benchmark::State& state)
{
    const std::string target = g_work + "/tar-target";
    std::vector<std::string> sync = {"sync"};
    for (const std::string& f : g_files)
        sync.push_back(target + "/" + f);
    sync.push_back(target + "/daten");
    sync.push_back(target + "/bilder");
    for (auto _ : state) {
        Run({"tar", "xf", g_work + "/peer.tar", "-C", target});
        Run(sync);
    }
}

} // namespace

int main(int argc, char** argv)
{
    SetUp();
    // Each side once before the timing, so that both find the archives and the page cache alike.
    {
        CStringArray list;
        CollectBackupFiles(list);
        Check(WriteBackup(list, "tolvane", BackupTarget::askUser) != FALSE, "first backup");
        std::vector<std::string> args = {"tar", "cf", g_work + "/peer.tar", "-C", g_base};
        args.insert(args.end(), g_files.begin(), g_files.end());
        Run(args);
    }
    // Interleaved, so that both sides of each repetition meet the same machine.
    for (int i = 0; i < kRepetitions; ++i) {
        benchmark::RegisterBenchmark("Backup/Archive", BackupOurs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
        benchmark::RegisterBenchmark("Backup/TarCf", BackupTar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    }
    for (int i = 0; i < kRepetitions; ++i) {
        benchmark::RegisterBenchmark("Restore/ArchiveDurable", RestoreOurs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
        benchmark::RegisterBenchmark("Restore/TarXfSync", RestoreTar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatio of the repetitions: min median max (goal)\n");
    PrintRatioLine("backup / tar cf", RepetitionRatios(reporter, "Backup/Archive", "Backup/TarCf"), 1.5);
    PrintRatioLine("durable restore / tar xf + sync",
                   RepetitionRatios(reporter, "Restore/ArchiveDurable", "Restore/TarXfSync"), 2.0);
    std::filesystem::current_path("/");
    std::error_code ec;
    std::filesystem::remove_all(g_work, ec);
    return 0;
}

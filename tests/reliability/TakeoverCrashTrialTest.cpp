// A takeover of a predecessor's data killed at a random moment, trial after
// trial: after the next start's recovery the data folder holds either the data
// of before or the whole taken-over data, never a mix.
#include "ReliabilityHarness.h"

#include "foundation/Folders.h"
#include "platform/core/MessageBoxHook.h"
#include "records/Backup.h"
#include "records/BackupArchive.h"
#include "records/PredecessorFolder.h"
#include "records/PredecessorTakeover.h"
#include "records/Tolvane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as empty, and a trial that
// finds one counts as mixed.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    // Truncates first, so writing the old bytes back leaves nothing of a longer file behind.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes value little-endian, low byte first: 1600 in 4 bytes gives 0x40 0x06 0x00 0x00. The
// string must already reach offset + size, since operator[] does not grow it.
void Put(std::string& out, size_t offset, unsigned value, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out[offset + i] = static_cast<char>(value >> (8 * i));
}

// The predecessor's record file: count receipts of 400 bytes, all in use.
std::string PredecessorFile(int count)
{
    // Records start zero-filled, so the payer text needs no terminator and unset fields stay zero;
    // record 0 holds 1 at byte 0, 1 at byte 1, 100 at byte 61 and "Zahler 0" from byte 65.
    std::string bytes(static_cast<size_t>(count) * 400, '\0');
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i) * 400;
        Put(bytes, at, 1, 1);
        Put(bytes, at + 1, static_cast<unsigned>(i + 1), 4);
        Put(bytes, at + 53, 2004u << 16 | 3u << 8 | 7u, 4);
        Put(bytes, at + 57, 1600, 4);
        Put(bytes, at + 61, static_cast<unsigned>(100 + i), 4);
        const std::string payer = "Zahler " + std::to_string(i);
        bytes.replace(at + 65, payer.size(), payer);
    }
    return bytes;
}

} // namespace

TEST(CrashTrials, ATakeoverKilledAnywhereLeavesTheOldOrTheNewDataWhole)
{
    // With the same seed and the same window the kill delays repeat; the seed is printed in the
    // summary.
    const int trials = static_cast<int>(Reliability::EnvNumber("RELIABILITY_TAKEOVER_TRIALS", 30));
    const uint64_t seed = Reliability::Seed();
    std::mt19937_64 rng(seed);
    Reliability::ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string base = dir.Path("base");
    std::filesystem::create_directories(base + "/daten");
    std::filesystem::create_directories(base + "/bilder");
    std::filesystem::create_directories(dir.Path("alt/daten"));
    const std::string oldCwd = std::filesystem::current_path().string();
    // The base folder is reset only after the move into base, and both are undone at the end of
    // the test.
    std::filesystem::current_path(base);
    ResetBaseFolderForTests();
    (void)Platform::SetMessageBoxHandler([](const CString& text, UINT, int) {
        // Every message box is printed and answered with IDOK, so neither the test nor a forked
        // child waits for a click.
        std::fprintf(stderr, "message: %s\n", text.GetString());
        return IDOK;
    });
    const CString previousStore = g_VarBase.GetFileName();
    g_VarBase.SetFileName(GetDataFilePath("tolvane.vdt"));

    // The predecessor: 3,000 receipts, its settings and its stamp picture.
    WriteAll(dir.Path("alt/daten/tolvane.dat"), PredecessorFile(3000));
    WriteAll(dir.Path("alt/stempel.jpg"), std::string(4096, 's'));
    WriteAll(dir.Path("alt/daten/tolvane.ini"), "[GLOBAL]\r\nORT=Bonn\r\nSTEMPEL=" + dir.Path("alt/stempel.jpg") + "\r\n");
    SetPredecessorFolder(dir.Path("alt").c_str());

    // This program's data of before, and their automatic backup.
    const std::string storePath = GetDataFilePath("tolvane.vdt").GetString();
    const std::string settingsPath = GetDataFilePath("data.ini").GetString();
    const std::string notePath = GetDataFilePath(kTakeoverPendingName).GetString();
    // Two hundred records numbered 5000 to 5199, so the takeover's result differs from the old
    // store, as checked after the full run.
    WriteAll(settingsPath, "[GLOBAL]\r\nORT=Vorher\r\n");
    for (int i = 0; i < 200; ++i) {
        CTolvane r;
        r.m_number = 5000 + i;
        r.SetPayer("Vorher");
        ASSERT_TRUE(r.Insert());
    }
    const std::string oldStore = ReadAll(storePath);
    const std::string oldSettings = ReadAll(settingsPath);
    CString backup;
    ASSERT_TRUE(CreateAutoBackup(&backup));
    // Puts the snapshots back and deletes the pending note, so each trial starts from the same
    // files whatever the last kill left.
    auto putOld = [&] {
        WriteAll(storePath, oldStore);
        WriteAll(settingsPath, oldSettings);
        std::filesystem::remove(notePath);
    };
    // The child leaves through _exit, with 0 only for TakeoverOutcome::done, so no test framework
    // cleanup runs in the copied process; a failed fork returns a negative pid, which the
    // ASSERT_GT checks reject.
    auto takeoverInChild = [&]() -> pid_t {
        const pid_t pid = fork();
        if (pid == 0) {
            CPredecessorTakeover takeover(backup);
            _exit(takeover.Run() == TakeoverOutcome::done ? 0 : 1);
        }
        return pid;
    };

    // One whole takeover: the new data, and how long it takes.
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = takeoverInChild();
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The full run's length in microseconds, at least 1000: a run of 400 µs gives a window of
    // 1000.
    const long long window = std::max<long long>(
        1000, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
    const std::string newStore = ReadAll(storePath);
    const std::string newSettings = ReadAll(settingsPath);
    ASSERT_NE(newStore, oldStore);
    ASSERT_FALSE(std::filesystem::exists(notePath));

    int oldWhole = 0, newWhole = 0, mixed = 0, undone = 0, notesLeft = 0;
    for (int t = 0; t < trials; ++t) {
        putOld();
        // Delays fall in [0, 1.1 × window): for a 20000 µs window the modulus is 22000, so some
        // kills land after a run of the measured length would already have ended.
        const auto delay = std::chrono::microseconds(static_cast<long long>(rng() % static_cast<uint64_t>(window * 11 / 10)));
        pid = takeoverInChild();
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(delay);
        // SIGKILL cannot be caught, so the child tidies nothing; waitpid reaps it before any file
        // is read.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // The next start.
        (void)BackupArchive::FinishPendingRestore();
        // The undo runs only after the pending restore is finished, as at a start; undone counts
        // the trials where it reported work.
        undone += UndoInterruptedTakeover() ? 1 : 0;
        const std::string store = ReadAll(storePath);
        const std::string settings = ReadAll(settingsPath);
        // Store and settings must both match the same side; the old store with the new settings
        // counts as mixed.
        if (store == oldStore && settings == oldSettings)
            ++oldWhole;
        else if (store == newStore && settings == newSettings)
            ++newWhole;
        else
            ++mixed;
        notesLeft += std::filesystem::exists(notePath) ? 1 : 0;
    }
    std::printf("takeover crash trials: %d run, %d left the old data whole (%d of them undone at the next start), "
                "%d the new data whole, %d mixed, seed %llu\n",
                trials, oldWhole, undone, newWhole, mixed, static_cast<unsigned long long>(seed));
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(notesLeft, 0);
    EXPECT_EQ(oldWhole + newWhole, trials);

    // Globals go back as they were; as at the start, the base folder is reset after the working
    // directory changes.
    SetPredecessorFolder("");
    g_VarBase.SetFileName(previousStore);
    (void)Platform::SetMessageBoxHandler({});
    std::filesystem::current_path(oldCwd);
    ResetBaseFolderForTests();
}

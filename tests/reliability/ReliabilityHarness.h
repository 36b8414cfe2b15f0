// Crash trials and load runs for the stored files. Child processes work on a
// record file (or the settings file) and write an acknowledgement of every
// operation that succeeded to a side file, fsync'ed; the parent kills them or
// waits for them and then holds the file against what was acknowledged.
//
// The tests run short versions; scripts/fuzz-long.sh scales them through
//   RELIABILITY_CRASH_TRIALS, RELIABILITY_PROCESSES, RELIABILITY_OPS,
//   RELIABILITY_SETTINGS_TRIALS, RELIABILITY_SETTINGS_KEYS, RELIABILITY_RESTORE_TRIALS,
//   RELIABILITY_SEED.
#pragma once

#include "records/RecordFileChecker.h"
#include "records/VarBase.h"
#include "records/VarBuffer.h"
#include "records/VarData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Reliability {

// An integer from the environment, or the fallback.
long EnvNumber(const char* name, long fallback);
// RELIABILITY_SEED, else one from the clock; printed by the tests so that a run can be repeated.
uint64_t Seed();

// A scratch folder in memory when the machine has one (the trials kill
// processes, they do not cut the power, so the page cache is as good as a disk).
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The record the trials store: its owner (the process), a serial number and a
// body whose length decides how many blocks it takes.
class CTrialRecord : public CVarData {
public:
    explicit CTrialRecord(CVarBase& store) : CVarData(typeReceipt), m_store(&store) {}
    void Clear() override;
    void Serialize(CVarBuffer& buffer) override;
    CVarBase& GetStore() override { return *m_store; }
    uint64_t Hash() const;

    int m_owner = 0;
    int m_serial = 0;
    CString m_body;
    int m_version = 0;

private:
    CVarBase* m_store;
};

// The side file of acknowledgements: "B op id hash" before an operation, "A op id
// hash" after it succeeded (op I insert, U update, D delete; the id of an insert
// is 0 until it is acknowledged).
class Journal {
public:
    explicit Journal(const std::string& path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    bool Ok() const { return m_fd >= 0; }
    void Begin(char op, int id, uint64_t hash);
    // Written and fsync'ed before the next operation starts.
    void Ack(char op, int id, uint64_t hash);

    struct Entry {
        bool ack;
        char op;
        int id;
        uint64_t hash;
    };
    static std::vector<Entry> Read(const std::string& path);

private:
    void Write(char kind, char op, int id, uint64_t hash, bool sync);
    int m_fd = -1;
};

struct WorkloadOptions {
    int owner = 1;
    uint64_t seed = 1;
    int operations = 1000;
    // Around this many live records of the owner, so that files stay small.
    int targetLive = 40;
    // Now and then a load checks that an own record reads as last written.
    bool verifyReads = false;
};

// Inserts, rewrites (growing, shrinking, same size) and deletes records of the
// owner, starting from the owner's records already in the file. Returns the
// number of operations that failed (or reads that came back wrong).
int RunWorkload(const std::string& path, Journal& journal, const WorkloadOptions& options);

// Everything the file holds, as the program sees it.
struct Observed {
    CRecordFileChecker raw;          // the file as it was left, before the program opened it
    std::map<int, uint64_t> records; // id -> content hash, by the scan
    std::map<int, int> owners;       // id -> owner
    int scanDuplicates = 0;          // ids the scan returned more than once
    int loadMismatches = 0;          // scanned records that a load by id does not bring back the same
    int hidden = 0;                  // whole records in the file that the scan did not list
    bool copyDiffers = false;        // a repair's copy of the file is not the file as it was left
    CRecordFileChecker checker;      // the file after the program's scan and loads
};
Observed Observe(const std::string& path);

struct CrashTrialResult {
    int trials = 0;
    int operationsAcknowledged = 0;
    int faultyTrials = 0;
    // A grown record moves to new blocks before its old ones are freed; a kill
    // in between leaves it twice on disk until the next start removes one copy.
    int interruptedMoves = 0;
    // A kill can cut a write short at a page boundary: a record's later blocks
    // stay without their start, or a new record's start without its later
    // blocks, until the next start frees them.
    int cutWrites = 0;
    int checkerFaults = 0;
    int lost = 0;          // acknowledged, then missing or not as acknowledged
    int resurrected = 0;   // acknowledged as deleted, then back
    int unexpected = 0;    // in the file without an operation that could have put it there
    int duplicated = 0;
    std::vector<std::string> reports; // the first few faulty trials, for the test output
};
// Trials in series on one file: each child continues where the killed one left
// off, so that the leftovers of one crash meet the next child.
CrashTrialResult RunCrashTrials(int trials, uint64_t seed);

struct ConcurrencyResult {
    int processes = 0;
    int operationsPerProcess = 0;
    int failedOperations = 0;
    int lost = 0;
    int duplicated = 0;
    int unexpected = 0;
    int wrongContent = 0;
    int checkerFaults = 0;
    size_t survivors = 0;
    std::string report;
};
ConcurrencyResult RunConcurrency(int processes, int operations, uint64_t seed);

struct SettingsResult {
    int runs = 0;
    int writesAcknowledged = 0;
    int lostWrites = 0;
    int unreadableFiles = 0;
    int leftoverFiles = 0; // temporary files of killed writers still there after the next write
    std::string report;
};
// Processes writing different keys of one data.ini at once.
SettingsResult RunSettingsConcurrency(int processes, int keys);
// A writer killed at a random moment, trial after trial on one data.ini.
SettingsResult RunSettingsCrashTrials(int trials, uint64_t seed);

struct RestoreCrashResult {
    int trials = 0;
    int oldWhole = 0;        // after the next start: every file as before the restore
    int newWhole = 0;        // after the next start: every file as in the archive
    int mixed = 0;           // some files old, some new, or a file neither
    int finishedAtStart = 0; // killed between the renames: the next start finished the restore
    int leftovers = 0;       // trials after which a temporary file of the restore was still there
    std::string report;
};
// A restore killed at a random moment, trial after trial, then the next start's
// FinishPendingRestore; the files are then held against the old and the new data.
RestoreCrashResult RunRestoreCrashTrials(int trials, uint64_t seed);

} // namespace Reliability

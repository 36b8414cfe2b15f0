/*
 * Runs crash and load trials against the record file, the settings file and a backup restore, and
 * counts every way the stored data departs from what was acknowledged. Child processes work
 * through CVarBase, CZalStammdaten or BackupArchive and log each operation to a Journal. The
 * parent kills them at a random delay or waits for them to finish, then reads the journals back.
 * Observe and TrialCheck, or the inline checks of the settings and restore runs, hold the files
 * against those journals. Each runner owns a ScratchDir, and the crash runners carry a model of
 * the expected state from one trial to the next.
 */
#include "ReliabilityHarness.h"

#include "foundation/Folders.h"
#include "records/BackupArchive.h"
#include "foundation/ZalStammdaten.h"
#include "platform/core/MessageBoxHook.h"
#include "platform/core/Profile.h"
#include "platform/core/System.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Reliability {

namespace {

// Caps how many faulty trials RunCrashTrials writes out in full; later faulty trials are still
// counted in faultyTrials.
constexpr int kMaxReports = 5;

// Waiting for another process's lock in short steps instead of 500 ms; the
// five-second limit still runs on the real clock.
void ShortLockWaits()
{
    // Every sleep the platform layer requests, whatever its length, becomes 200 microseconds, so a
    // blocked child retries often instead of stalling past the parent's kill.
    Platform::SetSleepOverride([](DWORD) { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
}

void QuietMessages()
{
    // A message box would block a child waiting for input; this handler prints the text and
    // returns 1 at once, so the child keeps running.
    Platform::SetMessageBoxHandler([](const CString& text, UINT, int) {
        std::fprintf(stderr, "message box: %s\n", text.GetString());
        return 1;
    });
}

// Body lengths for 1 to 4 blocks, and now and then a long record.
CString MakeBody(std::mt19937_64& rng)
{
    // Serialized: owner, serial, version (12 bytes) and the body with its zero.
    auto lengthFor = [&](int blocks) {
        // Taking 248 bytes per block and a fixed 13 bytes (12 plus the terminating zero): for
        // blocks = 1 the range is 0..235, for blocks = 2 it is 236..483, so 12 + 236 + 1 = 249
        // needs a second block.
        int low = std::max(0, 248 * (blocks - 1) - 12);
        int high = 248 * blocks - 13;
        return low + static_cast<int>(rng() % static_cast<uint64_t>(high - low + 1));
    };
    int pick = static_cast<int>(rng() % 100);
    // Gives 1 block 40% of the time, 2 blocks 30%, 3 blocks 20%, 4 blocks 8%, and 10 to 29 blocks
    // for the remaining 2%.
    int blocks = pick < 40 ? 1 : pick < 70 ? 2 : pick < 90 ? 3 : pick < 98 ? 4 : 10 + static_cast<int>(rng() % 20);
    std::string body(static_cast<size_t>(lengthFor(blocks)), 'a');
    for (char& c : body)
        c = static_cast<char>('a' + rng() % 26);
    return CString(body);
}

pid_t Fork()
{
    // Flushes all stdio output first, so text still buffered in the parent is not written a second
    // time by the child.
    std::fflush(nullptr);
    return fork();
}

// A child that tells its parent when its work starts (TellParentTheWorkStarts),
// so that a kill timed from that moment lands in the work even when a busy
// machine is slow to schedule the child or to set it up.
int g_workStartsFd = -1;

// Returns 0 in the child, the child's pid in the parent, or -1 when the pipe or the fork fails.
// The parent returns only after the child has reported that its work started, the child has died,
// or 10 seconds have passed.
pid_t ForkWorker()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = Fork();
    // The child keeps only the write end, in g_workStartsFd, for TellParentTheWorkStarts.
    if (pid == 0) {
        close(fds[0]);
        g_workStartsFd = fds[1];
        return 0;
    }
    // Runs in the parent and also when the fork failed, so both pipe ends are closed on every
    // path.
    close(fds[1]);
    if (pid > 0) {
        // A byte when the work starts, or the end of the pipe when the child died first.
        pollfd p{fds[0], POLLIN, 0};
        // The parent ignores the byte's value; it only needs poll to report something readable,
        // either the byte or end-of-file.
        if (poll(&p, 1, 10000) > 0) {
            char starts = 0;
            (void)!read(fds[0], &starts, 1);
        }
    }
    close(fds[0]);
    return pid;
}

// Does nothing outside a ForkWorker child. A second call also does nothing, because the descriptor
// is reset to -1.
void TellParentTheWorkStarts()
{
    if (g_workStartsFd < 0)
        return;
    char starts = 1;
    (void)!write(g_workStartsFd, &starts, 1);
    close(g_workStartsFd);
    g_workStartsFd = -1;
}

// Exit code of a child, or 255 when it did not exit by itself.
int WaitFor(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return 255;
    // A child ended by SIGKILL, which is how every crash trial ends, also reports 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Enters a folder as the base folder of the settings store, and leaves it.
class BaseFolder {
public:
    // The previous working folder is saved first, so the destructor can return to it.
    explicit BaseFolder(const std::string& path) : m_previous(std::filesystem::current_path().string())
    {
        std::filesystem::current_path(path);
        std::filesystem::create_directories(path + "/daten");
        // Called again after every change of the working folder, in both directions.
        ResetBaseFolderForTests();
    }
    ~BaseFolder()
    {
        std::error_code ec;
        // Uses the error_code overload so that a failure here cannot throw out of a destructor.
        std::filesystem::current_path(m_previous, ec);
        ResetBaseFolderForTests();
    }
    BaseFolder(const BaseFolder&) = delete;
    BaseFolder& operator=(const BaseFolder&) = delete;

private:
    std::string m_previous;
};

} // namespace

// Accepts only a string that strtol reads in full: "12x", "" and an unset name all give the
// fallback. An out-of-range number gives LONG_MAX or LONG_MIN.
long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return end && *end == '\0' ? value : fallback;
}

// The value from the environment is not checked, so text with no leading digits gives seed 0.
uint64_t Seed()
{
    const char* text = std::getenv("RELIABILITY_SEED");
    if (text && *text)
        return std::strtoull(text, nullptr, 10);
    // Reduces the clock count below 1000000007.
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) % 1000000007u;
}

ScratchDir::ScratchDir()
{
    // Uses /dev/shm only when it is writable, otherwise /tmp.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/reliability-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. On failure m_path stays empty, so Ok() is false and
    // every runner returns an empty result.
    if (mkdtemp(tmpl.data()))
        m_path = tmpl;
}

ScratchDir::~ScratchDir()
{
    // Errors while removing are ignored.
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

void CTrialRecord::Clear()
{
    CVarData::Clear();
    m_owner = 0;
    m_serial = 0;
    m_body.Empty();
    m_version = 0;
}

// The order of the exchanges fixes where each field sits in a serialized record.
void CTrialRecord::Serialize(CVarBuffer& buffer)
{
    CVarData::Serialize(buffer);
    buffer.ExchangeInt(m_owner);
    buffer.ExchangeInt(m_serial);
    buffer.ExchangeString(m_body);
    buffer.ExchangeInt(m_version);
}

uint64_t CTrialRecord::Hash() const
{
    // Mixes each byte in with xor and then a multiply. It covers owner, serial, version and the
    // body bytes without the zero, but not the record id, so equal contents under two ids hash the
    // same.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(&m_owner, sizeof m_owner);
    mix(&m_serial, sizeof m_serial);
    mix(&m_version, sizeof m_version);
    mix(m_body.GetString(), static_cast<size_t>(m_body.GetLength()));
    // 0 stands for "no content" in the journal.
    return h == 0 ? 1 : h;
}

Journal::Journal(const std::string& path)
{
    // O_APPEND puts every write at the current end of the file, so a child that continues an
    // existing journal adds to it.
    m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

Journal::~Journal()
{
    if (m_fd >= 0)
        close(m_fd);
}

void Journal::Write(char kind, char op, int id, uint64_t hash, bool sync)
{
    if (m_fd < 0)
        return;
    // The longest possible line is about 37 characters (two kinds, an int and a 20-digit number),
    // so 96 bytes never truncate it.
    char line[96];
    int n = std::snprintf(line, sizeof line, "%c %c %d %llu\n", kind, op, id, static_cast<unsigned long long>(hash));
    // One write per line: a kill leaves whole lines or none.
    (void)!write(m_fd, line, static_cast<size_t>(n));
    // Only acknowledgements are fsync'ed; a Begin line may be lost in a crash, and the checks then
    // simply find no pending operation.
    if (sync)
        (void)fsync(m_fd);
}

void Journal::Begin(char op, int id, uint64_t hash)
{
    Write('B', op, id, hash, false);
}

void Journal::Ack(char op, int id, uint64_t hash)
{
    Write('A', op, id, hash, true);
}

// A missing file gives an empty vector. A line that does not parse as kind, op, id and hash is
// skipped.
std::vector<Journal::Entry> Journal::Read(const std::string& path)
{
    std::vector<Entry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        char kind = 0;
        Entry e{};
        unsigned long long hash = 0;
        if (fields >> kind >> e.op >> e.id >> hash) {
            e.ack = kind == 'A';
            e.hash = hash;
            entries.push_back(e);
        }
    }
    return entries;
}

// The id of each record comes only from the store; serial numbers continue above the largest one
// this owner already has.
int RunWorkload(const std::string& path, Journal& journal, const WorkloadOptions& options)
{
    // Both hooks are set in every process that runs a workload: the crash child, and every
    // RunTogether child.
    ShortLockWaits();
    QuietMessages();
    CVarBase store(path.c_str());
    std::vector<CTrialRecord> live;
    int serial = 0;
    {
        CTrialRecord r(store);
        while (r.Next()) {
            if (r.m_owner != options.owner)
                continue;
            live.push_back(r);
            // Starts serial numbers one above the largest found. For example, with serials 0, 4
            // and 7 in the file the next insert uses 8.
            serial = std::max(serial, r.m_serial + 1);
        }
    }
    std::mt19937_64 rng(options.seed);
    int failures = 0;
    for (int i = 0; i < options.operations; ++i) {
        const int choice = static_cast<int>(rng() % 100);
        // With fewer live records than targetLive the odds are 50% insert, 35% update, 15% delete;
        // otherwise 25% insert, 40% update, 35% delete. An empty list always inserts.
        const bool few = static_cast<int>(live.size()) < options.targetLive;
        char op = live.empty() ? 'I' : few ? (choice < 50 ? 'I' : choice < 85 ? 'U' : 'D')
                                            : (choice < 25 ? 'I' : choice < 65 ? 'U' : 'D');
        if (op == 'I') {
            CTrialRecord r(store);
            r.m_owner = options.owner;
            r.m_serial = serial++;
            r.m_body = MakeBody(rng);
            // The id is 0 because Insert has not assigned one yet. A pending insert is later
            // matched by its hash alone.
            journal.Begin('I', 0, r.Hash());
            if (r.Insert()) {
                journal.Ack('I', r.GetRecordId(), r.Hash());
                live.push_back(r);
            } else {
                ++failures;
            }
        } else {
            const size_t k = static_cast<size_t>(rng() % live.size());
            // Works on a copy: live[k] is replaced only after Update succeeded, so a failed update
            // leaves the last acknowledged version in the model.
            CTrialRecord r = live[k];
            if (op == 'U') {
                r.m_body = MakeBody(rng);
                ++r.m_version;
                journal.Begin('U', r.GetRecordId(), r.Hash());
                if (r.Update()) {
                    journal.Ack('U', r.GetRecordId(), r.Hash());
                    live[k] = r;
                } else {
                    ++failures;
                }
            } else {
                // A delete is logged with hash 0; Hash never returns 0 for a record, so 0 cannot
                // match stored content.
                journal.Begin('D', r.GetRecordId(), 0);
                if (r.Delete()) {
                    journal.Ack('D', r.GetRecordId(), 0);
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
                } else {
                    ++failures;
                }
            }
        }
        // Runs when i is 0, 25, 50 and so on, and counts a wrong or failed load as a failure, the
        // same as a failed write.
        if (options.verifyReads && i % 25 == 0 && !live.empty()) {
            const CTrialRecord& mine = live[static_cast<size_t>(rng() % live.size())];
            CTrialRecord r(store);
            if (!r.Load(mine.GetRecordId()) || r.Hash() != mine.Hash())
                ++failures;
        }
    }
    return failures;
}

Observed Observe(const std::string& path)
{
    Observed seen;
    // The first check reads the file before any CVarBase opens it, so it sees the bytes exactly as
    // the kill left them.
    seen.raw.CheckFile(path.c_str());
    // The untouched bytes are kept so that a repair copy made by opening the store can be compared
    // with them.
    std::string before;
    {
        std::ifstream in(path, std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    CVarBase store(path.c_str());
    CTrialRecord r(store);
    while (r.Next()) {
        // On a repeated id the first hash is kept and only the duplicate is counted.
        auto [it, added] = seen.records.emplace(r.GetRecordId(), r.Hash());
        if (!added)
            ++seen.scanDuplicates;
        seen.owners[r.GetRecordId()] = r.m_owner;
    }
    // Loads every scanned id a second time by id, to catch an index that points somewhere other
    // than where the scan found the record.
    for (const auto& [id, hash] : seen.records) {
        CTrialRecord loaded(store);
        if (!loaded.Load(id) || loaded.Hash() != hash)
            ++seen.loadMismatches;
    }
    // Checked again after the scan and the loads, which are where the program may have repaired
    // the file.
    seen.checker.CheckFile(path.c_str());
    // Every whole record is listed: one damaged block must hide none behind it.
    for (const CRecordFileChecker::Record& rec : seen.checker.GetRecords())
        if (rec.complete && rec.type == CVarData::typeReceipt && !seen.records.count(static_cast<int>(rec.id)))
            ++seen.hidden;
    // What a repair removed stays in its copy; the trials go on without it.
    const std::string copy = store.GetRepairCopyPath().str();
    if (!copy.empty()) {
        std::ifstream in(copy, std::ios::binary);
        seen.copyDiffers = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) != before;
        std::filesystem::remove(copy);
    }
    return seen;
}

namespace {

// Holds one trial's file against the acknowledgements; appends what is wrong.
struct TrialCheck {
    // These references point into the caller's locals; a TrialCheck must not outlive
    // RunCrashTrials' loop body.
    const std::map<int, uint64_t>& expected;
    const std::set<int>& deleted;
    // The last Begin line with no Ack after it, i.e. the operation the kill interrupted, if any.
    std::optional<Journal::Entry> pending;
    const Observed& seen;
    CrashTrialResult& result;
    std::vector<std::string> problems;

    void Run()
    {
        // Right after the kill only the second copy of a moving record, or what
        // a write the kill cut short left (a record's tail without its start, a
        // start without its tail), may be there; after the program's first scan
        // and lookups nothing.
        const int moves = seen.raw.CountFaults(CRecordFileChecker::faultDuplicateId);
        // Moved records and torn writes are counted but not treated as problems in the raw file;
        // every other raw fault is a problem.
        result.interruptedMoves += moves;
        const int torn = seen.raw.CountFaults(CRecordFileChecker::faultStrayBlock)
            + seen.raw.CountFaults(CRecordFileChecker::faultRunBroken);
        result.cutWrites += torn;
        const int rawFaults = seen.raw.GetFaultCount() - moves - torn;
        if (rawFaults > 0) {
            result.checkerFaults += rawFaults;
            problems.push_back("checker, right after the kill:\n" + seen.raw.FaultReport().str());
        }
        // Any fault left after the program's own scan is a problem, including the kinds tolerated
        // in the raw file.
        if (seen.checker.GetFaultCount() > 0) {
            result.checkerFaults += seen.checker.GetFaultCount();
            problems.push_back("checker, after the program's scan:\n" + seen.checker.FaultReport().str());
        }
        if (seen.hidden > 0 || seen.copyDiffers) {
            result.checkerFaults += seen.hidden + (seen.copyDiffers ? 1 : 0);
            problems.push_back(std::to_string(seen.hidden) + " whole records not listed by the scan"
                               + (seen.copyDiffers ? ", the repair's copy differs from the file it was made of" : ""));
        }
        if (seen.scanDuplicates > 0 || seen.loadMismatches > 0) {
            result.duplicated += seen.scanDuplicates;
            problems.push_back("scan returned " + std::to_string(seen.scanDuplicates) + " ids twice, "
                               + std::to_string(seen.loadMismatches) + " records load differently by id");
        }
        // Each acknowledged record must be present with its acknowledged hash. For an interrupted
        // update on that id, the new hash is accepted too; for an interrupted delete, absence is
        // accepted too.
        for (const auto& [id, hash] : expected) {
            auto it = seen.records.find(id);
            bool isPending = pending && pending->op != 'I' && pending->id == id;
            bool matches = it != seen.records.end() && it->second == hash;
            if (isPending) {
                // For example, an update of id 7 acknowledged with hash H1 and interrupted with
                // hash H2 passes when the scan shows H1 or H2, and fails when it shows anything
                // else or nothing.
                bool asPending = pending->op == 'D' ? it == seen.records.end() : (it != seen.records.end() && it->second == pending->hash);
                matches = matches || asPending;
            }
            if (!matches) {
                ++result.lost;
                problems.push_back("record " + std::to_string(id) + (it == seen.records.end() ? " is missing" : " differs from its acknowledgement"));
            }
        }
        // Only one unacknowledged record may be taken as the interrupted insert; a second record
        // with the same hash counts as unexpected.
        bool pendingInsertSeen = false;
        for (const auto& [id, hash] : seen.records) {
            if (expected.count(id))
                continue;
            // Any id acknowledged as deleted in this or an earlier trial must not come back,
            // unless it is the target of the interrupted delete.
            if (deleted.count(id)) {
                bool pendingDelete = pending && pending->op == 'D' && pending->id == id;
                if (!pendingDelete) {
                    ++result.resurrected;
                    problems.push_back("deleted record " + std::to_string(id) + " is back");
                }
                continue;
            }
            if (pending && pending->op == 'I' && hash == pending->hash && !pendingInsertSeen) {
                pendingInsertSeen = true;
                continue;
            }
            ++result.unexpected;
            problems.push_back("record " + std::to_string(id) + " was never acknowledged");
        }
    }
};

} // namespace

// The trials share one record file, one model and one set of deleted ids. After a trial with
// problems all three are reset.
CrashTrialResult RunCrashTrials(int trials, uint64_t seed)
{
    CrashTrialResult result;
    ScratchDir dir;
    // Without a scratch folder, the result reports zero trials.
    if (!dir.Ok())
        return result;
    const std::string path = dir.Path("tolvane.vdt");
    std::mt19937_64 rng(seed);
    // Taken from the scan, not from the journals, so a pending operation that did land carries
    // into the next trial's expectations.
    std::map<int, uint64_t> model; // the records of the last good trial
    std::set<int> deleted;
    // Up to 40 ms: from the child's start-up scan to a few hundred operations.
    // A machine so busy that a trial saw not one operation begin gets longer
    // trials after it, so that kills still land in the work.
    uint64_t windowUs = 40000;
    for (int t = 0; t < trials; ++t) {
        const std::string journalPath = dir.Path("journal");
        std::filesystem::remove(journalPath);
        // Drawn before the delay, so one seed repeats both the child's workload and the kill
        // times.
        const uint64_t childSeed = rng();
        const auto delay = std::chrono::microseconds(rng() % windowUs);
        pid_t pid = ForkWorker();
        if (pid < 0)
            break;
        if (pid == 0) {
            Journal journal(journalPath);
            WorkloadOptions options;
            options.owner = 1;
            options.seed = childSeed;
            // The child is never meant to finish; the kill always ends it.
            options.operations = 1 << 30;
            options.targetLive = 30;
            // Signalled only after the journal is open, so the parent's delay counts from work
            // that can already be logged.
            TellParentTheWorkStarts();
            RunWorkload(path, journal, options);
            // _exit skips destructors, so the child does not remove the ScratchDir or close the
            // parent's objects.
            _exit(0);
        }
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        WaitFor(pid);
        ++result.trials;

        // Starts from the last good state and applies only this trial's journal on top of it.
        std::map<int, uint64_t> expected = model;
        std::set<int> deletedNow = deleted;
        std::optional<Journal::Entry> pending;
        const std::vector<Journal::Entry> entries = Journal::Read(journalPath);
        // An empty journal means the child did not start one operation before the kill. The window
        // then doubles, 40 ms to 80 ms to 160 ms and so on, up to 2 s.
        if (entries.empty())
            windowUs = std::min<uint64_t>(windowUs * 2, 2000000);
        // A later Ack clears the pending entry, so only a Begin after the last Ack stays pending.
        for (const Journal::Entry& e : entries) {
            if (!e.ack) {
                pending = e;
                continue;
            }
            pending.reset();
            ++result.operationsAcknowledged;
            if (e.op == 'D') {
                expected.erase(e.id);
                deletedNow.insert(e.id);
            } else {
                expected[e.id] = e.hash;
            }
        }
        Observed seen = Observe(path);
        TrialCheck check{expected, deletedNow, pending, seen, result, {}};
        check.Run();
        if (check.problems.empty()) {
            // An interrupted insert that landed joins the model, so its id is expected from the
            // next trial on.
            model = seen.records;
            deleted = deletedNow;
            // An interrupted delete that took effect is recorded as deleted, so the id must not
            // reappear later.
            if (pending && pending->op == 'D' && !seen.records.count(pending->id))
                deleted.insert(pending->id);
            continue;
        }
        ++result.faultyTrials;
        // Each report holds at most 12 problems, followed by the checker's dump of the file after
        // the scan.
        if (static_cast<int>(result.reports.size()) < kMaxReports) {
            std::string report = "trial " + std::to_string(t) + " (child seed " + std::to_string(childSeed) + "):\n";
            for (size_t i = 0; i < check.problems.size() && i < 12; ++i)
                report += "  " + check.problems[i] + "\n";
            report += seen.checker.Dump(false).str();
            result.reports.push_back(report);
        }
        // The next trial starts on a fresh file, so one fault is counted once.
        std::filesystem::remove(path);
        // The deleted set is cleared as well, so ids the new file reuses are not taken as
        // resurrected.
        model.clear();
        deleted.clear();
    }
    return result;
}

namespace {

// Starts processes that all begin their body at the same moment (a start pipe
// holds them back until every one exists) and returns their exit codes.
std::vector<int> RunTogether(int processes, const std::function<int(int)>& body)
{
    // Returns one code per child that was started. A failed pipe gives an empty vector, and a
    // failed fork stops starting further children.
    std::vector<int> codes;
    int start[2];
    if (pipe(start) != 0)
        return codes;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        pid_t pid = Fork();
        if (pid < 0)
            break;
        // Each child blocks on the pipe until the parent has written one byte per child.
        if (pid == 0) {
            close(start[1]);
            char go = 0;
            // Exit code 254 means the start byte never came. Body results are capped at 250, so
            // 254 and WaitFor's 255 stay apart from them.
            if (read(start[0], &go, 1) != 1)
                _exit(254);
            _exit(std::min(body(p), 250));
        }
        children.push_back(pid);
    }
    // The parent closes its read end first, so it cannot take start bytes meant for the children.
    close(start[0]);
    std::string go(children.size(), 'g');
    (void)!write(start[1], go.data(), go.size());
    close(start[1]);
    // Waits for the children in the order they were started.
    for (pid_t pid : children)
        codes.push_back(WaitFor(pid));
    return codes;
}

} // namespace

ConcurrencyResult RunConcurrency(int processes, int operations, uint64_t seed)
{
    ConcurrencyResult result;
    result.processes = processes;
    result.operationsPerProcess = operations;
    ScratchDir dir;
    if (!dir.Ok())
        return result;
    const std::string path = dir.Path("tolvane.vdt");
    // Every process uses the same store file but its own journal and its own owner number, so no
    // process touches another's records.
    const std::vector<int> codes = RunTogether(processes, [&](int p) {
        Journal journal(dir.Path("journal" + std::to_string(p)));
        WorkloadOptions options;
        options.owner = p + 1;
        // Seeds are spaced 7919 apart, so each process gets its own operation sequence.
        options.seed = seed + static_cast<uint64_t>(p) * 7919u;
        options.operations = operations;
        options.targetLive = 100;
        options.verifyReads = true;
        return RunWorkload(path, journal, options);
    });
    // Exit codes 254 and 255 are added too, so a process that failed to start or crashed raises
    // failedOperations.
    for (int code : codes) {
        result.failedOperations += code;
        if (code != 0)
            result.report += "a process ended with " + std::to_string(code) + " failed operations or reads\n";
    }

    // All journals fold into one map, relying on ids the store gives out once across all
    // processes, so no id appears in two journals.
    std::map<int, uint64_t> expected;
    for (int p = 0; p < processes; ++p) {
        for (const Journal::Entry& e : Journal::Read(dir.Path("journal" + std::to_string(p)))) {
            if (!e.ack)
                continue;
            if (e.op == 'D')
                expected.erase(e.id);
            else
                expected[e.id] = e.hash;
        }
    }
    Observed seen = Observe(path);
    // Nobody was killed: the file must be whole as the processes left it.
    result.checkerFaults = seen.raw.GetFaultCount() + seen.checker.GetFaultCount() + seen.hidden + (seen.copyDiffers ? 1 : 0);
    // Raw duplicate ids count here as duplicates, because with no kill nothing can have left a
    // record on disk twice.
    result.duplicated = seen.scanDuplicates + seen.raw.CountFaults(CRecordFileChecker::faultDuplicateId);
    result.survivors = seen.records.size();
    for (const auto& [id, hash] : expected) {
        auto it = seen.records.find(id);
        if (it == seen.records.end())
            ++result.lost;
        else if (it->second != hash)
            ++result.wrongContent;
    }
    // A record nobody acknowledged counts as unexpected; with no kill there is no pending
    // operation to excuse it.
    for (const auto& [id, hash] : seen.records)
        if (!expected.count(id))
            ++result.unexpected;
    if (seen.loadMismatches)
        result.report += std::to_string(seen.loadMismatches) + " records load differently by id\n";
    if (result.checkerFaults)
        result.report += seen.raw.FaultReport().str() + seen.checker.FaultReport().str();
    return result;
}

namespace {

// For example, process 3 and key 7 give "p3k7", so no two processes write the same key.
std::string SettingsKey(int process, int key)
{
    return "p" + std::to_string(process) + "k" + std::to_string(key);
}

} // namespace

SettingsResult RunSettingsConcurrency(int processes, int keys)
{
    SettingsResult result;
    ScratchDir dir;
    if (!dir.Ok())
        return result;
    // Every writer child inherits this working folder, since the fork happens inside its scope.
    BaseFolder base(dir.Path());
    const std::vector<int> codes = RunTogether(processes, [&](int p) {
        Journal journal(dir.Path("journal" + std::to_string(p)));
        CZalStammdaten settings;
        int failures = 0;
        // Writes value k * 31 + p under each key; the journal stores that same number in its hash
        // field, so the check can compare strings.
        for (int k = 0; k < keys; ++k) {
            std::string key = SettingsKey(p, k);
            std::string value = std::to_string(k * 31 + p);
            // Half into the common section, half into the computer's.
            BOOL ok = k % 2 == 0 ? settings.WriteString(key.c_str(), value.c_str())
                                 : settings.WriteComputerString(key.c_str(), value.c_str());
            // Only acknowledgements are logged here, so every journal entry read back later is a
            // completed write.
            if (ok)
                journal.Ack('S', k, static_cast<uint64_t>(k * 31 + p));
            else
                ++failures;
        }
        return failures;
    });
    for (int code : codes)
        if (code != 0)
            result.report += "a writer ended with " + std::to_string(code) + " refused writes\n";
    // One concurrent run counts as one run, whatever the number of processes.
    ++result.runs;
    CZalStammdaten settings;
    for (int p = 0; p < processes; ++p) {
        for (const Journal::Entry& e : Journal::Read(dir.Path("journal" + std::to_string(p)))) {
            ++result.writesAcknowledged;
            std::string key = SettingsKey(p, e.id);
            // Even ids are read from the common section and odd ids from the computer's, matching
            // how they were written.
            CString value = e.id % 2 == 0 ? settings.GetString(key.c_str(), "") : settings.GetComputerString(key.c_str(), "");
            if (value.str() != std::to_string(e.hash))
                ++result.lostWrites;
        }
    }
    return result;
}

SettingsResult RunSettingsCrashTrials(int trials, uint64_t seed)
{
    SettingsResult result;
    ScratchDir dir;
    if (!dir.Ok())
        return result;
    BaseFolder base(dir.Path());
    // Resolved after BaseFolder has changed into the scratch folder, so the path points into it.
    const std::string file = GetDataFilePath("data.ini").str();
    std::mt19937_64 rng(seed);
    // Maps a key number to the value it should read now. It carries over across trials and is
    // brought back in line after each reported loss.
    std::map<int, std::string> model;
    for (int t = 0; t < trials; ++t) {
        const std::string journalPath = dir.Path("journal");
        std::filesystem::remove(journalPath);
        const uint64_t childSeed = rng();
        // Kills land within 30 ms of the child's start; the window does not grow as it does in
        // RunCrashTrials.
        const auto delay = std::chrono::microseconds(rng() % 30000);
        pid_t pid = ForkWorker();
        if (pid < 0)
            break;
        if (pid == 0) {
            // Only the message hook is set here; lock waits keep their normal length.
            QuietMessages();
            Journal journal(journalPath);
            CZalStammdaten settings;
            std::mt19937_64 mine(childSeed);
            TellParentTheWorkStarts();
            // The loop never ends; the parent's SIGKILL is the only way out, so nothing after it
            // runs in the child.
            for (int i = 0;; ++i) {
                int key = static_cast<int>(mine() % 150);
                // Values never repeat: trial 2, step 5 writes 2000005, so a read shows exactly
                // which write it came from.
                uint64_t value = static_cast<uint64_t>(t) * 1000000u + static_cast<uint64_t>(i);
                journal.Begin('S', key, value);
                if (settings.WriteString(("k" + std::to_string(key)).c_str(), std::to_string(value).c_str()))
                    journal.Ack('S', key, value);
            }
        }
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        WaitFor(pid);
        ++result.runs;

        // As in RunCrashTrials, the last Begin with no Ack after it is the write the kill
        // interrupted.
        std::optional<Journal::Entry> pending;
        for (const Journal::Entry& e : Journal::Read(journalPath)) {
            if (!e.ack) {
                pending = e;
                continue;
            }
            pending.reset();
            ++result.writesAcknowledged;
            model[e.id] = std::to_string(e.hash);
        }
        // Counts a file that has lost its section after at least one write was acknowledged.
        if (!model.empty() && !Platform::ProfileSectionExists(file.c_str(), "GLOBAL"))
            ++result.unreadableFiles;
        CZalStammdaten settings;
        for (auto& [key, expected] : model) {
            std::string got = settings.GetString(("k" + std::to_string(key)).c_str(), "").str();
            if (got == expected)
                continue;
            // The interrupted write may have landed. If the key reads as its value, that value
            // becomes the model's.
            if (pending && pending->id == key && got == std::to_string(pending->hash)) {
                expected = got;
                continue;
            }
            ++result.lostWrites;
            if (result.report.size() < 2000)
                result.report += "trial " + std::to_string(t) + ": k" + std::to_string(key) + " reads '" + got
                    + "', acknowledged '" + expected + "'\n";
            // After a loss is reported, the model takes the value that was read, so the same loss
            // is not counted again in later trials.
            expected = got;
        }
        // An interrupted write to a key never acknowledged before joins the model only when its
        // value is readable.
        if (pending && !model.count(pending->id)) {
            std::string got = settings.GetString(("k" + std::to_string(pending->id)).c_str(), "").str();
            if (!got.empty())
                model[pending->id] = got;
        }
    }
    // A writer killed between creating and renaming its temporary file leaves
    // it behind; the next write takes it away.
    CZalStammdaten().WriteString("after", "1");
    // Counts every entry in daten whose name starts with data.ini.tmp.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("daten")))
        if (entry.path().filename().string().rfind("data.ini.tmp", 0) == 0)
            ++result.leftoverFiles;
    return result;
}

RestoreCrashResult RunRestoreCrashTrials(int trials, uint64_t seed)
{
    RestoreCrashResult result;
    ScratchDir dir;
    if (!dir.Ok())
        return result;
    // Sets up the data and image folders that the restore writes into, plus a "new" folder for the
    // archive's sources.
    BaseFolder base(dir.Path());
    std::filesystem::create_directories(dir.Path("bilder"));
    std::filesystem::create_directories(dir.Path("new"));
    std::mt19937_64 rng(seed);

    // The files of a store with many pictures, old and new; the archive holds the new ones.
    struct File {
        BackupArchive::Folder folder;
        std::string name;
        std::string oldBytes;
        std::string newBytes;
    };
    std::vector<File> files;
    // Every 97th byte is random, so old and new contents differ from each other and from run to
    // run.
    auto bytes = [&](size_t n, char mark) {
        std::string b(n, mark);
        for (size_t i = 0; i < n; i += 97)
            b[i] = static_cast<char>(rng());
        return b;
    };
    // Old and new sizes differ for the record file and the pictures, so a partly written file
    // matches neither.
    files.push_back({BackupArchive::Folder::data, "tolvane.vdt", bytes(256 * 1024, 'o'), bytes(300 * 1024, 'n')});
    files.push_back({BackupArchive::Folder::data, "data.ini", "[GLOBAL]\r\nNUMMER=1\r\n", "[GLOBAL]\r\nNUMMER=2\r\n"});
    for (int i = 0; i < 40; ++i)
        files.push_back({BackupArchive::Folder::images, "stempel" + std::to_string(i) + ".jpg", bytes(8 * 1024, 'o'),
                         bytes(6 * 1024 + static_cast<size_t>(i) * 100, 'n')});
    auto pathOf = [&](const File& f) {
        return (f.folder == BackupArchive::Folder::data ? GetDataFilePath(f.name.c_str()) : GetImageFilePath(f.name.c_str())).str();
    };
    std::vector<BackupArchive::Source> sources;
    for (const File& f : files) {
        const std::string source = dir.Path("new/" + f.name);
        std::ofstream(source, std::ios::binary) << f.newBytes;
        sources.push_back({CString(f.name.c_str()), f.folder, CString(source.c_str())});
    }
    const std::string archive = dir.Path("new.bk4");
    const BackupArchive::Identity identity = BackupArchive::GetProgramIdentity();
    // The archive is written once and each trial restores the same one. Without it no trial runs.
    if (!BackupArchive::WriteArchive(sources, archive.c_str(), identity, BackupArchive::Durability::cached,
                                     BackupArchive::ExistingArchive::replace)
             .Ok()) {
        result.report = "the archive could not be written\n";
        return result;
    }
    // Before each trial every target file is reset to its old bytes, so "old", "new" and "mixed"
    // have a fixed meaning.
    auto putOld = [&] {
        for (const File& f : files)
            std::ofstream(pathOf(f), std::ios::binary | std::ios::trunc) << f.oldBytes;
    };
    // The exit code is 0 only when RestoreArchive reports success; a killed child reports 255
    // through WaitFor.
    auto restoreInChild = [&]() -> pid_t {
        pid_t pid = ForkWorker();
        if (pid == 0) {
            TellParentTheWorkStarts();
            _exit(BackupArchive::RestoreArchive(archive.c_str(), identity).Ok() ? 0 : 1);
        }
        return pid;
    };

    // How long one whole restore takes here, so that the kills spread over it.
    putOld();
    // The clock starts after ForkWorker returns, i.e. after the child has signalled its start, so
    // set-up is left out of the measured time.
    pid_t pid = restoreInChild();
    // If ForkWorker fails, WaitFor is skipped by the short-circuit and the run stops with the
    // report.
    const auto started = std::chrono::steady_clock::now();
    if (pid < 0 || WaitFor(pid) != 0) {
        result.report = "a restore without a kill failed\n";
        return result;
    }
    // At least 200 microseconds, so a very fast restore still leaves room to spread kills.
    const auto window = std::max<long long>(
        200, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());

    for (int t = 0; t < trials; ++t) {
        putOld();
        // The delay is drawn from 110% of the measured time: with a 5000 us restore it lies in
        // 0..5499 us, so some kills come after the restore has already ended.
        const auto delay = std::chrono::microseconds(static_cast<long long>(rng() % static_cast<uint64_t>(window * 11 / 10)));
        pid = restoreInChild();
        if (pid < 0)
            break;
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        WaitFor(pid);
        ++result.trials;

        // The next start.
        if (BackupArchive::FinishPendingRestore() == BackupArchive::RecoveryStatus::finished)
            ++result.finishedAtStart;
        // Counts how many files match their old bytes and how many match their new bytes.
        int old = 0;
        int fresh = 0;
        for (const File& f : files) {
            std::ifstream in(pathOf(f), std::ios::binary);
            const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            old += got == f.oldBytes ? 1 : 0;
            fresh += got == f.newBytes ? 1 : 0;
        }
        const int n = static_cast<int>(files.size());
        // A trial counts as old or new only when every file agrees; anything else is mixed,
        // including a file that matches neither.
        if (old == n)
            ++result.oldWhole;
        else if (fresh == n)
            ++result.newWhole;
        else {
            ++result.mixed;
            if (result.report.size() < 2000)
                result.report += "trial " + std::to_string(t) + ": " + std::to_string(old) + " files old, "
                    + std::to_string(fresh) + " new of " + std::to_string(n) + "\n";
        }
        // Any name in daten or bilder starting with ".restore-" marks the trial, except the lock
        // file ".restore-lock", which may remain.
        bool left = false;
        for (const char* folder : {"daten", "bilder"})
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path(folder))) {
                const std::string name = entry.path().filename().string();
                left = left || (name.rfind(".restore-", 0) == 0 && name != ".restore-lock");
            }
        result.leftovers += left ? 1 : 0;
    }
    return result;
}

} // namespace Reliability

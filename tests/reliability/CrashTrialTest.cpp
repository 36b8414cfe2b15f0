// A child process inserting, rewriting and deleting records is killed at a
// random moment, trial after trial on one file: the file stays without faults
// and every acknowledged record reads back exactly, deleted ones stay gone.
#include "ReliabilityHarness.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace Reliability;

TEST(CrashTrials, EveryAcknowledgedRecordSurvivesSigkill)
{
    const int trials = static_cast<int>(EnvNumber("RELIABILITY_CRASH_TRIALS", 30));
    const uint64_t seed = Seed();
    CrashTrialResult r = RunCrashTrials(trials, seed);
    // Interrupted moves and cut writes are printed but not asserted: they are counted as expected
    // outcomes of a kill, and only faultyTrials decides whether the test fails.
    std::printf("crash trials: %d run, %d operations acknowledged, %d faulty trials (checker faults %d, lost %d, "
                "back after delete %d, unexpected %d, duplicated %d), %d interrupted moves left a second copy "
                "until the next start, %d writes cut short left a part of a record, seed %llu\n",
                r.trials, r.operationsAcknowledged, r.faultyTrials, r.checkerFaults, r.lost, r.resurrected,
                r.unexpected, r.duplicated, r.interruptedMoves, r.cutWrites, static_cast<unsigned long long>(seed));
    for (const std::string& report : r.reports)
        std::printf("%s\n", report.c_str());
    // Requiring every requested trial to have run and at least one acknowledged operation keeps a
    // run that did nothing from passing.
    EXPECT_EQ(r.trials, trials);
    EXPECT_GT(r.operationsAcknowledged, 0);
    EXPECT_EQ(r.faultyTrials, 0);
}

TEST(CrashTrials, EveryAcknowledgedSettingSurvivesSigkill)
{
    const int trials = static_cast<int>(EnvNumber("RELIABILITY_SETTINGS_TRIALS", 20));
    const uint64_t seed = Seed();
    SettingsResult r = RunSettingsCrashTrials(trials, seed);
    std::printf("settings crash trials: %d run, %d writes acknowledged, %d lost, %d unreadable files, %d temporary "
                "files left, seed %llu\n%s",
                r.runs, r.writesAcknowledged, r.lostWrites, r.unreadableFiles, r.leftoverFiles,
                static_cast<unsigned long long>(seed), r.report.c_str());
    EXPECT_EQ(r.runs, trials);
    // With no acknowledged write, zero lost writes would prove nothing, so at least one is
    // required.
    EXPECT_GT(r.writesAcknowledged, 0);
    EXPECT_EQ(r.lostWrites, 0);
    EXPECT_EQ(r.unreadableFiles, 0);
    EXPECT_EQ(r.leftoverFiles, 0);
}

TEST(CrashTrials, ARestoreKilledAnywhereLeavesTheOldOrTheNewDataWhole)
{
    const int trials = static_cast<int>(EnvNumber("RELIABILITY_RESTORE_TRIALS", 40));
    const uint64_t seed = Seed();
    RestoreCrashResult r = RunRestoreCrashTrials(trials, seed);
    // finishedAtStart is printed as part of newWhole and is not checked on its own.
    std::printf("restore crash trials: %d run, %d left the old data whole, %d the new data whole (%d of them "
                "finished at the next start), %d mixed, %d left temporary files, seed %llu\n%s",
                r.trials, r.oldWhole, r.newWhole, r.finishedAtStart, r.mixed, r.leftovers,
                static_cast<unsigned long long>(seed), r.report.c_str());
    EXPECT_EQ(r.trials, trials);
    EXPECT_EQ(r.mixed, 0);
    EXPECT_EQ(r.leftovers, 0);
    // Besides no mixed result, the two whole outcomes must add up to the trial count, so every
    // trial ended in exactly one of them; for example, 40 trials could end as 25 old and 15 new.
    EXPECT_EQ(r.oldWhole + r.newWhole, trials);
}

// Several processes insert, rewrite (growing and shrinking) and delete records
// of one file at the same time; afterwards nothing is lost, doubled or damaged
// and every record is as last acknowledged. The settings file likewise loses
// no write (its everyday size runs in tests/platform/core/ProfileTest.cpp; the
// scale run here only when RELIABILITY_SETTINGS_KEYS asks for it).
#include "ReliabilityHarness.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace Reliability;

TEST(ConcurrencyScale, ProcessesOnOneRecordFileLoseNothing)
{
    const int processes = static_cast<int>(EnvNumber("RELIABILITY_PROCESSES", 4));
    const int operations = static_cast<int>(EnvNumber("RELIABILITY_OPS", 500));
    const uint64_t seed = Seed();
    ConcurrencyResult r = RunConcurrency(processes, operations, seed);
    std::printf("concurrency: %d processes x %d operations, %zu records survive, lost %d, duplicated %d, "
                "unexpected %d, wrong content %d, checker faults %d, failed operations %d, seed %llu\n%s",
                r.processes, r.operationsPerProcess, r.survivors, r.lost, r.duplicated, r.unexpected, r.wrongContent,
                r.checkerFaults, r.failedOperations, static_cast<unsigned long long>(seed), r.report.c_str());
    EXPECT_GT(r.survivors, 0u);
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.duplicated, 0);
    EXPECT_EQ(r.unexpected, 0);
    EXPECT_EQ(r.wrongContent, 0);
    EXPECT_EQ(r.checkerFaults, 0);
    EXPECT_EQ(r.failedOperations, 0);
}

TEST(ConcurrencyScale, ProcessesOnOneSettingsFileLoseNoWrite)
{
    const int keys = static_cast<int>(EnvNumber("RELIABILITY_SETTINGS_KEYS", 0));
    if (keys <= 0)
        GTEST_SKIP() << "scale run only: RELIABILITY_SETTINGS_KEYS";
    const int processes = static_cast<int>(EnvNumber("RELIABILITY_PROCESSES", 4));
    SettingsResult r = RunSettingsConcurrency(processes, keys);
    std::printf("settings concurrency: %d processes x %d keys, %d writes acknowledged, %d lost\n%s", processes, keys,
                r.writesAcknowledged, r.lostWrites, r.report.c_str());
    EXPECT_EQ(r.writesAcknowledged, processes * keys);
    EXPECT_EQ(r.lostWrites, 0);
}

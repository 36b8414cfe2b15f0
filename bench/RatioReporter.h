// The console report of Google Benchmark that also keeps each benchmark's real
// time by name, for the ratios the benchmarks print at the end: the median of
// the repetitions where there are some, else the time of the run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if ((run.run_type == Run::RT_Iteration && !run.error_occurred) || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_repetitions[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 for a benchmark that did not run.
    double Time(const std::string& name) const
    {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second;
    }

    // The time of each repetition in the order they ran; empty for a benchmark that did not run.
    std::vector<double> Repetitions(const std::string& name) const
    {
        auto it = m_repetitions.find(name);
        return it == m_repetitions.end() ? std::vector<double>() : it->second;
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, std::vector<double>> m_repetitions;
};

struct RatioSpread {
    double min = 0, median = 0, max = 0;
};

// The ratios ours / peer of the repetitions taken pairwise in the order they
// ran: min, median and max; all 0 when none ran.
inline RatioSpread RepetitionRatios(const RatioReporter& reporter, const std::string& ours, const std::string& peer)
{
    const std::vector<double> a = reporter.Repetitions(ours), b = reporter.Repetitions(peer);
    std::vector<double> r;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (b[i] > 0)
            r.push_back(a[i] / b[i]);
    if (r.empty())
        return {};
    std::sort(r.begin(), r.end());
    return {r.front(), r[r.size() / 2], r.back()};
}

// One line of a benchmark's summary: the label, min median max, and whether the
// median meets the goal (at most goal, or at least goal with atLeast).
inline void PrintRatioLine(const char* label, const RatioSpread& s, double goal, bool atLeast = false)
{
    const bool met = atLeast ? s.median >= goal : s.median <= goal;
    std::printf("%-40s %6.3f %6.3f %6.3f  (%s %.1f: %s)\n", label, s.min, s.median, s.max, atLeast ? ">=" : "<=", goal,
                met ? "met" : "missed");
}

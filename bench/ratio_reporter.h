#pragma once

// A console reporter that also keeps each benchmark's wall and CPU times per iteration, so that a benchmark program
// can end with each operation's ratio to its floor measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace bench {

// An operation and its floor, by benchmark function name.
struct RatioPair {
    const char* operation;
    const char* measured;
    const char* floor;
};

// Keeps the median of the repetitions where there are any, else the fastest run. The CPU time is the steadier on a
// busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            const double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedRealTime() * toSeconds, run.GetAdjustedCPUTime() * toSeconds, median};
            auto [kept, fresh] = m_times.try_emplace(run.run_name.function_name, times);
            if (fresh || kept->second.median)
                continue;
            if (median)
                kept->second = times;
            else
                kept->second = {std::min(kept->second.wall, times.wall), std::min(kept->second.cpu, times.cpu), false};
        }
    }

    // Prints the heading, then one line per pair of which both benchmarks ran.
    void printRatios(const std::string& heading, std::initializer_list<RatioPair> pairs) const {
        std::printf("\n%s\n", heading.c_str());
        for (const RatioPair& pair : pairs) {
            const auto measured = m_times.find(pair.measured);
            const auto floor = m_times.find(pair.floor);
            if (measured == m_times.end() || floor == m_times.end())
                continue;
            const Times& m = measured->second;
            const Times& f = floor->second;
            std::printf("  %-6s wall %7.3f / %7.3f ms = %5.2f   cpu %7.3f / %7.3f ms = %5.2f\n", pair.operation,
                        m.wall * 1e3, f.wall * 1e3, m.wall / f.wall, m.cpu * 1e3, f.cpu * 1e3, m.cpu / f.cpu);
        }
    }

private:
    struct Times {
        double wall;
        double cpu;
        bool median;
    };
    std::map<std::string, Times> m_times;
};

} // namespace bench

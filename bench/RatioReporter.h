#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// Keeps the median real time of each benchmark (run with repetitions) so that main() can
// print ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    // Prints "ratio <label>: x" when both benchmarks ran.
    void printRatio(const std::string &label, const std::string &measured, const std::string &baseline) const
    {
        const auto a = medians.find(measured);
        const auto b = medians.find(baseline);
        if (a != medians.end() && b != medians.end() && b->second > 0)
            std::printf("ratio %s: %.2f (%s %.3f ms, %s %.3f ms, medians)\n", label.c_str(), a->second / b->second,
                        measured.c_str(), a->second, baseline.c_str(), b->second);
    }

    std::map<std::string, double> medians;
};

// Runs every registered benchmark through `reporter`; main() prints the ratios afterwards.
inline void runBenchmarks(int &argc, char **argv, RatioReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

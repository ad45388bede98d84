#pragma once

// A console reporter that keeps each benchmark's time per iteration and, at
// the end, prints the ratio of named pairs ("ours / baseline = 1.05").

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TPairRatioReporter : public benchmark::ConsoleReporter
{
public:
    using TPair = std::pair<std::string, std::string>; // (ours, baseline) run names

    explicit TPairRatioReporter(std::vector<TPair> Pairs)
        : ConsoleReporter(OO_Tabular), FPairs(std::move(Pairs))
    {
    }

    void ReportRuns(const std::vector<Run> &Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run &R : Runs)
            if (!R.error_occurred && (R.run_type == Run::RT_Iteration ? R.repetitions <= 1 : R.aggregate_name == "mean"))
                FTimes[R.run_name.str()] = R.GetAdjustedRealTime();
    }

    void PrintRatios() const
    {
        for (const TPair &P : FPairs) {
            const auto Ours = FTimes.find(P.first), Base = FTimes.find(P.second);
            if (Ours != FTimes.end() && Base != FTimes.end() && Base->second > 0)
                std::printf("%s / %s = %.2f\n", P.first.c_str(), P.second.c_str(), Ours->second / Base->second);
        }
    }

private:
    std::vector<TPair> FPairs;
    std::map<std::string, double> FTimes;
};

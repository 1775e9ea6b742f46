// A console reporter that also keeps each run's real time per iteration, by benchmark name, for
// the summary a benchmark prints after its runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class CRealTimeCollector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    //! Real time per iteration in each benchmark's own unit.
    std::map<std::string, double> times;
};

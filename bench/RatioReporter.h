#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace bench {

// The console reporter that also keeps each benchmark's mean real time per iteration, by the benchmark's function
// name, for the ratios a benchmark program prints at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred)
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // The time of the benchmark function name; 0 when it did not run or failed.
    double time(const std::string& name) const
    {
        const auto found = m_times.find(name);
        return found == m_times.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace bench

#pragma once

// Helpers for benchmarks that print their figure beside a plain baseline
// measured in the same run, with the ratio of the two. Nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace bench
{
// CPU time the calling thread has used, in seconds.
inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> samples)
{
    if(samples.empty())
    {
        return 0.0;
    }
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

// Median wall time in nanoseconds of `rounds` calls of fn, each timed on its own.
template <class Fn>
double MedianNs(int rounds, Fn&& fn)
{
    std::vector<double> ns;
    ns.reserve(static_cast<std::size_t>(rounds));
    for(int r = 0; r < rounds; r++)
    {
        auto start = std::chrono::steady_clock::now();
        fn();
        ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(std::move(ns));
}

// One line: the figure, the baseline and figure / baseline.
inline void PrintBeside(const char* what, double figure, const char* baseline_name, double baseline, const char* unit)
{
    if(baseline > 0.0)
    {
        std::printf("%s: %.4g %s; %s: %.4g %s; ratio %.3g\n", what, figure, unit, baseline_name, baseline, unit,
                    figure / baseline);
    }
    else
    {
        std::printf("%s: %.4g %s; %s: %.4g %s; ratio n/a (baseline is 0)\n", what, figure, unit, baseline_name,
                    baseline, unit);
    }
    std::fflush(stdout);
}
}

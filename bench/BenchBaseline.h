#pragma once

// Helpers for benchmarks that print their figure beside a plain baseline
// measured in the same run, with the ratio of the two. Nothing is asserted.
#include <benchmark/benchmark.h>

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

struct Spread
{
    double median = 0.0;
    double p99    = 0.0;
};

// The median and the 99th percentile of the samples, which it sorts; zeros
// for none.
inline Spread MedianAndP99(std::vector<double>& samples)
{
    Spread s;
    if(samples.empty())
    {
        return s;
    }
    std::sort(samples.begin(), samples.end());
    s.median = samples[samples.size() / 2];
    s.p99    = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    return s;
}

// One call of fn per benchmark iteration, timed on its own as the
// iteration's manual time; the wall times in nanoseconds (the first 65536).
template <class Fn>
std::vector<double> TimedCalls(benchmark::State& state, Fn&& fn)
{
    std::vector<double> ns;
    ns.reserve(1 << 16);
    for(auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        fn();
        double d = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if(ns.size() < ns.capacity())
        {
            ns.push_back(d);
        }
        state.SetIterationTime(d / 1e9);
    }
    return ns;
}

// Median and 99th percentile of call times in nanoseconds as the counters
// median_us and p99_us and, given `what`, as one printed line.
inline Spread ReportMedianP99(benchmark::State& state, std::vector<double>& ns, const char* what = nullptr)
{
    Spread s = MedianAndP99(ns);
    if(ns.empty())
    {
        return s;
    }
    state.counters["median_us"] = s.median / 1000.0;
    state.counters["p99_us"]    = s.p99 / 1000.0;
    if(what)
    {
        std::printf("%s: median %.1f us, p99 %.1f us over %zu calls\n", what, s.median / 1000.0, s.p99 / 1000.0,
                    ns.size());
        std::fflush(stdout);
    }
    return s;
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

// The median time of some work, for benchmarks that report their time as a ratio to a plain baseline
// measured in the same run.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

constexpr int kTimedRuns = 51;

// The nanoseconds one run of `body` takes.
template <class Body>
double Nanoseconds(Body& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + kTimedRuns / 2, times.end());
    return times[kTimedRuns / 2];
}

// The median nanoseconds of `body` over 51 runs.
template <class Body>
double MedianNanoseconds(Body body) {
    std::vector<double> times;
    for (int run = 0; run < kTimedRuns; ++run) times.push_back(Nanoseconds(body));
    return Median(times);
}

// The median time of `body` as a multiple of the median time of `baseline`, over 51 runs of each taken
// in turns, so that a machine busy with other work slows both alike. Each timed run follows an untimed
// one of the same work, so that each finds its data in the caches as it would in a loop of its own.
template <class Body, class Baseline>
double MedianRatio(Body body, Baseline baseline) {
    std::vector<double> bodyTimes, baselineTimes;
    for (int run = 0; run < kTimedRuns; ++run) {
        baseline();
        baselineTimes.push_back(Nanoseconds(baseline));
        body();
        bodyTimes.push_back(Nanoseconds(body));
    }
    return Median(bodyTimes) / Median(baselineTimes);
}

}  // namespace bench

// The median time of some work, for benchmarks that report their time as a ratio to a plain baseline
// measured in the same run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace bench {

constexpr int kTimedRuns = 51;

// The timed runs of each side of a ratio: 51, or VX_BENCH_TIMED_RUNS when it is set to a number from 1 to
// 51 (CI's quick pass over every benchmark takes 5).
inline int TimedRuns() {
    const char* runs = std::getenv("VX_BENCH_TIMED_RUNS");
    const int asked = runs ? std::atoi(runs) : 0;
    return asked >= 1 && asked <= kTimedRuns ? asked : kTimedRuns;
}

// The runs of a benchmark that times whole runs of something long (a battle, a start-up): `runs`, or one in
// CI's quick pass (VX_BENCH_TIMED_RUNS set below 51).
inline int WholeRuns(int runs) {
    return TimedRuns() < kTimedRuns ? 1 : runs;
}

// The nanoseconds one run of `body` takes.
template <class Body>
double Nanoseconds(Body& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> times) {
    if (times.empty()) return 0;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

// The median nanoseconds of `body` over the timed runs.
template <class Body>
double MedianNanoseconds(Body body) {
    std::vector<double> times;
    for (int run = 0, runs = TimedRuns(); run < runs; ++run) times.push_back(Nanoseconds(body));
    return Median(times);
}

// The median time of `body` as a multiple of the median time of `baseline`, over the timed runs of each,
// taken in turns, so that a machine busy with other work slows both alike. Each timed run follows an untimed
// one of the same work, so that each finds its data in the caches as it would in a loop of its own.
template <class Body, class Baseline>
double MedianRatio(Body body, Baseline baseline) {
    std::vector<double> bodyTimes, baselineTimes;
    for (int run = 0, runs = TimedRuns(); run < runs; ++run) {
        baseline();
        baselineTimes.push_back(Nanoseconds(baseline));
        body();
        bodyTimes.push_back(Nanoseconds(body));
    }
    return Median(bodyTimes) / Median(baselineTimes);
}

}  // namespace bench

// The median time of some work, for benchmarks that report their time as a ratio to a plain baseline
// measured in the same run.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// The median nanoseconds of `body` over 51 runs.
template <class Body>
double MedianNanoseconds(Body body) {
    std::vector<double> times;
    for (int run = 0; run < 51; ++run) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + 25, times.end());
    return times[25];
}

}  // namespace bench

// The "x_memcpy" counter of the pixel benchmarks: a body's time as a multiple of memcpy moving the same
// bytes, the two timed in turns in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/Median.h"

namespace bench {

// Runs `body` as the benchmark's loop, then reports ("x_memcpy") its time as a multiple of one memcpy
// of `bytes` bytes in rows of `row` bytes, as a blit moves them. The two are timed in turns, each time
// as many runs as make the memcpy's share about a megabyte, which stands well above the clock's cost.
template <class Body>
void ReportAgainstMemcpy(benchmark::State& state, std::size_t bytes, std::size_t row, Body body) {
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    // Both on a cache line, and half a page apart besides whole pages, so that no load of the copy waits on
    // a store to the same place in a page just before it: the copy at its fastest wherever the buffers land,
    // not slowed in some runs and not in others.
    const std::size_t apart = (bytes + 4095) / 4096 * 4096 + 2048;
    std::vector<unsigned char> buffer(apart + bytes + 64);
    unsigned char* const from =
        buffer.data() + (64 - reinterpret_cast<std::uintptr_t>(buffer.data()) % 64) % 64;
    unsigned char* const to = from + apart;
    std::memset(from, 7, bytes);
    const int runs = static_cast<int>(std::max<std::size_t>(1, (std::size_t{1} << 20) / bytes));
    state.counters["x_memcpy"] = MedianRatio(
        [&] {
            for (int run = 0; run < runs; ++run) {
                body();
                benchmark::ClobberMemory();
            }
        },
        [&] {
            for (int run = 0; run < runs; ++run) {
                for (std::size_t offset = 0; offset < bytes; offset += row)
                    std::memcpy(to + offset, from + offset, row);
                benchmark::DoNotOptimize(to);
                benchmark::ClobberMemory();
            }
        });
}

}  // namespace bench

// Cost of a shock resolution and of a missile shot, each reported as a multiple of one table lookup plus
// one roll measured in the same run ("x_lookup"), with the heap allocations per call ("allocs").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/CountingNew.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/ResultTables.h"
#include "platform/core/random.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBatch = 10000;

// One lookup of a shock entry and one roll.
int32_t LookupAndRoll(int32_t i) {
    const auto type = static_cast<COMBATTYPE>(i % 15);
    const long roll = platform::Dice::LRand() % 10;
    return GetColumnShift(type, COMBAT_PHALANX, static_cast<int16_t>(i % 3)) +
           AttackerHitsTable[roll][i % 13];
}

// The median time of one lookup and roll, in nanoseconds, over batches, measured once.
double BaselineNanoseconds() {
    static const double baseline = [] {
        std::vector<double> times;
        for (int run = 0; run < 21; ++run) {
            const auto start = Clock::now();
            for (int32_t i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(LookupAndRoll(i));
            times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBatch);
        }
        std::nth_element(times.begin(), times.begin() + 10, times.end());
        return times[10];
    }();
    return baseline;
}

template <class Body>
void Measure(benchmark::State& state, Body body) {
    const double baseline = BaselineNanoseconds();
    int32_t i = 0;
    body(i);
    const long allocationsBefore = bench::allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) body(++i);
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["x_lookup"] = elapsed / iterations / baseline;
    state.counters["allocs"] =
        static_cast<double>(bench::allocations.load() - allocationsBefore) / iterations;
}

void BM_LookupAndRoll(benchmark::State& state) {
    Measure(state, [](int32_t i) { benchmark::DoNotOptimize(LookupAndRoll(i)); });
}
BENCHMARK(BM_LookupAndRoll);

void BM_ResolveShock(benchmark::State& state) {
    Measure(state, [](int32_t i) {
        int16_t attackerHits = 0, attackerSuperior = 0, defenderHits = 0, defenderSuperior = 0;
        ResolveShock(static_cast<int16_t>(1 + i % 6), static_cast<COMBATTYPE>(i % 15), 0, attackerHits,
                     attackerSuperior, 0, static_cast<int16_t>(i % 3), 0, 2,
                     static_cast<COMBATTYPE>((i / 15) % 15), 1, defenderHits, defenderSuperior, 0, 1, 0);
        benchmark::DoNotOptimize(attackerHits + defenderHits);
    });
}
BENCHMARK(BM_ResolveShock);

void BM_ResolveMissileHit(benchmark::State& state) {
    Measure(state, [](int32_t i) {
        int16_t hits = 0, lowRoll = 0;
        ResolveMissileHit(static_cast<MISSILETYPE>(1 + i % 9), 0, static_cast<int16_t>(1 + i % 7),
                          static_cast<COMBATTYPE>(i % 15), 0, i & 1, i & 2, 0, i & 4, 0, hits, lowRoll);
        benchmark::DoNotOptimize(hits);
    });
}
BENCHMARK(BM_ResolveMissileHit);

}  // namespace

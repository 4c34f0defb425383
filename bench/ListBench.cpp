// List<T> against std::vector doing the same work in the same run: appending, walking and taking values off
// the end. Compare each List benchmark with its Vector twin.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/bus/List.h"

namespace {

// Each iteration builds and destroys its own list, so growth from empty and the freeing of storage
// are both timed, not just the appends.
void ListAppend(benchmark::State& state) {
    const auto n = static_cast<short>(state.range(0));
    for (auto _ : state) {
        List<short> list;
        for (short i = 0; i < n; ++i) list.Append(i);
        // Using the count keeps the compiler from dropping the appends as dead work.
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void VectorAppend(benchmark::State& state) {
    const auto n = static_cast<short>(state.range(0));
    for (auto _ : state) {
        // No reserve here, so the vector pays for its regrowth inside the timed loop.
        std::vector<short> vector;
        for (short i = 0; i < n; ++i) vector.push_back(i);
        benchmark::DoNotOptimize(vector.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The list is filled once, before timing starts, so only the walk is measured.
void ListIterate(benchmark::State& state) {
    List<short> list;
    // The index is a short, so the argument must not exceed 32767 or the loop could not end.
    for (short i = 0; i < state.range(0); ++i) list.Append(i);
    for (auto _ : state) {
        // For 1000 values the sum is 499500, too large for a short.
        long sum = 0;
        ListIterator<short> it(&list);
        short value = 0;
        while (it.Next(value)) sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void VectorIterate(benchmark::State& state) {
    std::vector<short> vector;
    for (short i = 0; i < state.range(0); ++i) vector.push_back(i);
    for (auto _ : state) {
        long sum = 0;
        for (short value : vector) sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Taking values off empties the list, so every iteration refills it with the clock paused; its
// destruction still falls in timed code.
void ListTakeLast(benchmark::State& state) {
    const auto n = static_cast<short>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        List<short> list;
        for (short i = 0; i < n; ++i) list.Append(i);
        state.ResumeTiming();
        short value = 0;
        while (list.TakeLast(value)) benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void VectorTakeLast(benchmark::State& state) {
    const auto n = static_cast<short>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<short> vector;
        for (short i = 0; i < n; ++i) vector.push_back(i);
        state.ResumeTiming();
        // back() and pop_back() are undefined on an empty vector, so emptiness is tested before
        // each take.
        while (!vector.empty()) {
            short value = vector.back();
            vector.pop_back();
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(ListAppend)->Arg(16)->Arg(1000);
BENCHMARK(VectorAppend)->Arg(16)->Arg(1000);
BENCHMARK(ListIterate)->Arg(16)->Arg(1000);
BENCHMARK(VectorIterate)->Arg(16)->Arg(1000);
// Pausing and resuming the timer has its own cost per iteration, which would weigh more on a short
// list.
BENCHMARK(ListTakeLast)->Arg(1000);
BENCHMARK(VectorTakeLast)->Arg(1000);

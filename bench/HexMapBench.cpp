// Cost of the hex map's searches on a 50 x 50 map full of terrain: reachable hexes, exact-cost and path
// flood fills, the rings of the nearest-enemy searches, zone-of-control recomputation and threat checks, with
// a whole-map flood fill on open maps of growing size. Each reports its time per iteration as a
// multiple of one plain breadth-first walk over the same grid, measured in the same run ("x_bfs"), and the
// heap bench::allocations per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "bench/CountingNew.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/TestUnits.h"

namespace {

using Clock = std::chrono::steady_clock;

using fixtures::RollingTerrain;
constexpr int16_t kCentre = 2525;

int16_t TerrainCost(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit*) {
    return map->GetStepCost(from, to);
}

bool LoadTerrainMap(VXLogicalLandscape& map) {
    fixtures::ScopedMapFile file(RollingTerrain(), "bench");
    if (map.LoadMap(file.Path()) != 1) std::abort();
    return true;
}

VXLogicalLandscape& Map() {
    static VXLogicalLandscape map;
    static const bool loaded = LoadTerrainMap(map);
    benchmark::DoNotOptimize(loaded);
    return map;
}

// One plain breadth-first walk over every hex from the centre: a vector queue and a visited vector.
long PlainWalk(const VXLogicalLandscape& map) {
    const int16_t count = map.GetRegionCount();
    std::vector<char> visited(static_cast<std::size_t>(count), 0);
    std::vector<int16_t> queue;
    queue.reserve(static_cast<std::size_t>(count));
    queue.push_back(map.HexToIndex(kCentre));
    visited[static_cast<std::size_t>(queue[0])] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const LogicalRegion* region = map.GetRegionAt(queue[head]);
        for (int direction : {8, 1, 2, 4, 5, 6}) {
            const int16_t next = map.HexToIndex(region->neighbours[direction]);
            if (next < 0 || visited[static_cast<std::size_t>(next)]) continue;
            visited[static_cast<std::size_t>(next)] = 1;
            queue.push_back(next);
        }
    }
    return static_cast<long>(queue.size());
}

// The median time of one plain walk, in nanoseconds, measured once.
double BaselineNanoseconds() {
    static const double baseline = [] {
        std::vector<double> times;
        for (int run = 0; run < 51; ++run) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(PlainWalk(Map()));
            times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        }
        std::nth_element(times.begin(), times.begin() + 25, times.end());
        return times[25];
    }();
    return baseline;
}

// Runs `body` as the benchmark's iterations and reports the ratio to the plain walk and the
// bench::allocations.
template <class Body>
void Measure(benchmark::State& state, Body body) {
    const double baseline = BaselineNanoseconds();
    body();  // warm the pools and the scratch
    const long allocationsBefore = bench::allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) body();
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["x_bfs"] = elapsed / iterations / baseline;
    state.counters["allocs"] =
        static_cast<double>(bench::allocations.load() - allocationsBefore) / iterations;
}

void BM_PlainWalk(benchmark::State& state) {
    Measure(state, [] { benchmark::DoNotOptimize(PlainWalk(Map())); });
}
BENCHMARK(BM_PlainWalk);

// state.range(0): allowance; state.range(1): 1 terrain costs, 0 one point a hex.
void BM_FindReachableHexes(benchmark::State& state) {
    VXLogicalLandscape& map = Map();
    const auto points = static_cast<int16_t>(state.range(0));
    const StepCostFunction cost = state.range(1) ? TerrainCost : UnitStepCost;
    List<short> result;
    Measure(state, [&] {
        result.Clear();
        map.FindReachableHexes(result, kCentre, points, cost);
    });
    state.counters["hexes"] = result.Count();
}
BENCHMARK(BM_FindReachableHexes)->Args({20, 1})->Args({100, 0})->ArgNames({"points", "terrain"});

void BM_FloodFillExact(benchmark::State& state) {
    VXLogicalLandscape& map = Map();
    List<DIRECTION> sides;
    for (int direction : {8, 1, 2, 4, 5, 6}) sides.Append(DIRECTION(direction));
    List<short> result;
    Measure(state, [&] {
        result.Clear();
        map.FloodFill(result, sides, kCentre, 12, 0, TerrainCost);
    });
    state.counters["hexes"] = result.Count();
}
BENCHMARK(BM_FloodFillExact);

// Paths enumerate every walk, so their cost grows with the allowance by design: a small one.
void BM_FloodFillPaths(benchmark::State& state) {
    VXLogicalLandscape& map = Map();
    List<DIRECTION> sides;
    for (int direction : {8, 1, 2, 4, 5, 6}) sides.Append(DIRECTION(direction));
    List<short> result;
    List<List<short>> paths;
    Measure(state, [&] {
        result.Clear();
        paths.Clear();
        map.FloodFill(result, sides, kCentre, 3, 1, UnitStepCost, &paths);
    });
    state.counters["paths"] = paths.Count();
}
BENCHMARK(BM_FloodFillPaths);

// The rings out to state.range(0) hexes from the centre, as the nearest-enemy searches walk them: one walk
// outward (state.range(1) 1), or, to compare, the exact-cost search of each distance in turn (0).
void BM_RingSearch(benchmark::State& state) {
    VXLogicalLandscape& map = Map();
    const auto reach = static_cast<int16_t>(state.range(0));
    long hexes = 0;
    if (state.range(1)) {
        Measure(state, [&] {
            hexes = 0;
            map.WalkRings(kCentre, reach, [&](const std::vector<int16_t>& ring, int16_t) {
                hexes += static_cast<long>(ring.size());
                return true;
            });
        });
    } else {
        List<short> ring;
        Measure(state, [&] {
            hexes = 0;
            for (int16_t distance = 1; distance <= reach; ++distance) {
                ring.Clear();
                map.FindHexesAtExactCost(ring, kCentre, distance, UnitStepCost);
                hexes += ring.Count();
            }
        });
    }
    state.counters["hexes"] = static_cast<double>(hexes);
}
BENCHMARK(BM_RingSearch)
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({24, 0})
    ->Args({24, 1})
    ->ArgNames({"distance", "walk"});

// A flood fill over a whole open map of state.range(0) hexes a side, one point a hex, as a unit or a leader
// at the centre searches a large battlefield: its time per hex ("ns_per_hex") should not grow with the map.
void BM_FloodFillWholeMap(benchmark::State& state) {
    const auto side = static_cast<int>(state.range(0));
    VXLogicalLandscape map;
    {
        fixtures::ScopedMapFile file(fixtures::OpenGround(side, side), "bench-open");
        if (map.LoadMap(file.Path()) != 1) std::abort();
    }
    const auto centre = static_cast<int16_t>((side / 2) * 100 + side / 2);
    List<short> result;
    const auto start = Clock::now();
    for (auto _ : state) {
        result.Clear();
        map.FindReachableHexes(result, centre, 2 * static_cast<int16_t>(side), UnitStepCost);
    }
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.counters["hexes"] = result.Count();
    state.counters["ns_per_hex"] = elapsed / static_cast<double>(state.iterations()) / result.Count();
}
BENCHMARK(BM_FloodFillWholeMap)->Arg(12)->Arg(24)->Arg(50)->ArgName("side");

// Two armies of 75 units each facing the other across the middle of the map.
struct Armies {
    Armies() {
        VXLogicalLandscape& map = Map();
        for (int16_t k = 0; k < 150; ++k) {
            doubles::UnitOptions options;
            options.number = k;
            options.side = k < 75 ? 0 : 1;
            const int column = k < 75 ? 20 + (k / 25) : 27 + ((k - 75) / 25);
            options.hex = static_cast<int16_t>(column * 100 + 10 + k % 25);
            options.facing = k < 75 ? DIRECTION_SOUTH_EAST : DIRECTION_NORTH_WEST;
            options.landscape = &map;
            options.frontZone = true;
            units.push_back(std::make_unique<doubles::StubCombat>(options));
            map.AddUnitToHex(units.back().get(), options.hex);
        }
    }
    std::vector<std::unique_ptr<doubles::StubCombat>> units;
};

Armies& ArmiesOnMap() {
    static Armies armies;
    return armies;
}

// Zone recomputation as it stands: every unit's front by a two-direction one-point fill, then the zone
// question for every hex.
void BM_ZoneRecomputation(benchmark::State& state) {
    VXLogicalLandscape& map = Map();
    Armies& armies = ArmiesOnMap();
    long inZone = 0;
    Measure(state, [&] {
        for (auto& unit : armies.units) unit->RecomputeZones();
        inZone = 0;
        for (int16_t index = 0; index < map.GetRegionCount(); ++index)
            inZone += map.IsInEnemyZone(map.IndexToHex(index), 0);
    });
    state.counters["zone_hexes"] = static_cast<double>(inZone);
}
BENCHMARK(BM_ZoneRecomputation);

void BM_IsThreatened(benchmark::State& state) {
    VXLogicalLandscape& map = Map();
    doubles::StubCombat* mover = ArmiesOnMap().units[10].get();
    long threatened = 0;
    Measure(state, [&] {
        threatened = 0;
        for (int16_t row = 5; row < 40; ++row)
            threatened += map.IsThreatened(static_cast<int16_t>(2600 + row), 0, mover);
    });
    state.counters["threatened"] = static_cast<double>(threatened);
}
BENCHMARK(BM_IsThreatened);

}  // namespace

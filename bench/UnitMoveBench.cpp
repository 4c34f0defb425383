// Cost of the reachable-hex search of fighting units on a 50 x 50 map with terrain and two armies of 30
// units: for each movement class, all its units search with their own facing and allowance. Each reports
// its time as a multiple of the plain reachable-hex search from the same hexes with the same points, one
// point a hex in every direction, measured in the same run ("x_plain"), and the heap bench::allocations per
// search
// ("allocs").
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
#include "bench/Median.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/UnitRecords.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClasses = 6;
constexpr int kPerClass = 10;

using fixtures::RollingTerrain;

// Foot, skirmishers, light cavalry, elephants, chariots and phalanxes, ten of each, five per side.
struct Battle {
    Battle() {
        fixtures::ScopedMapFile file(RollingTerrain(), "unitmove");
        if (map.LoadMap(file.Path()) != 1) std::abort();
        static constexpr uint16_t kAllowance[kClasses] = {5, 6, 8, 6, 8, 4};
        for (int k = 0; k < kClasses * kPerClass; ++k) {
            const int moveClass = k / kPerClass, side = k % 2;
            // Each side in two columns, the armies six columns apart, facing each other.
            const int place = moveClass * kPerClass / 2 + (k % kPerClass) / 2;
            const int column = side == 0 ? (place % 2 ? 21 : 18) : (place % 2 ? 30 : 27);
            fixtures::UnitSketch sketch;
            sketch.number = static_cast<int16_t>(k);
            sketch.hex = static_cast<int16_t>(column * 100 + 2 + (place / 2) * 3);
            sketch.allowance = kAllowance[moveClass];
            sketch.side = side;
            sketch.facing = side == 0 ? DIRECTION_EAST : DIRECTION_WEST;
            units.push_back(Make(moveClass, sketch));
        }
        for (auto& unit : units) {
            map.AddUnitToHex(unit.get(), unit->GetHex());
            if (unit->GetSecondHex() != -1) map.AddUnitToHex(unit.get(), unit->GetSecondHex());
        }
        for (auto& unit : units) unit->RecomputeZones();
    }

    template <class T>
    std::unique_ptr<Combat> Make(const fixtures::UnitSketch& sketch) {
        return std::make_unique<T>(fixtures::MakeRecord<T>(sketch, &map), sketch.name);
    }
    std::unique_ptr<Combat> Make(int moveClass, const fixtures::UnitSketch& sketch) {
        switch (moveClass) {
            case 0:
                return Make<HeavyInfantry>(sketch);
            case 1:
                return Make<Skirmisher>(sketch);
            case 2:
                return Make<LightCav>(sketch);
            case 3:
                return Make<Elephant>(sketch);
            case 4:
                return Make<Chariot>(sketch);
            default:
                return Make<Phalanx>(sketch);
        }
    }

    VXLogicalLandscape map;
    std::vector<std::unique_ptr<Combat>> units;
};

Battle& TheBattle() {
    static Battle battle;
    return battle;
}

// state.range(0): the movement class (0 foot, 1 skirmisher, 2 cavalry, 3 elephant, 4 chariot, 5 phalanx).
void BM_ReachableHexes(benchmark::State& state) {
    Battle& battle = TheBattle();
    const auto first = static_cast<std::size_t>(state.range(0) * kPerClass);
    long reached = 0;
    auto searches = [&] {
        reached = 0;
        for (std::size_t k = first; k < first + kPerClass; ++k)
            reached += battle.units[k]->GetReachableHexes(DIRECTION_NONE, 0).Count();
    };
    List<short> plainResult;
    auto plain = [&] {
        for (std::size_t k = first; k < first + kPerClass; ++k) {
            plainResult.Clear();
            battle.map.FindReachableHexes(plainResult, battle.units[k]->GetHex(),
                                          static_cast<int16_t>(battle.units[k]->GetMovementRemaining()),
                                          UnitStepCost);
        }
    };
    plain();
    const double baseline = bench::MedianNanoseconds(plain);

    searches();  // warm the pools and the scratch
    const long allocationsBefore = bench::allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) searches();
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["x_plain"] = elapsed / iterations / baseline;
    state.counters["allocs"] =
        static_cast<double>(bench::allocations.load() - allocationsBefore) / iterations / kPerClass;
    state.counters["hexes"] = static_cast<double>(reached) / kPerClass;
}
BENCHMARK(BM_ReachableHexes)->DenseRange(0, kClasses - 1)->ArgName("class");

}  // namespace

// Cost of a shock resolution, of a missile shot and of every unit of a 60-unit battle choosing its shock
// target, each reported as a multiple of one table lookup plus one roll measured in the same run
// ("x_lookup"), with the heap allocations per call ("allocs").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/CountingNew.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/ResultTables.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "platform/core/random.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/UnitRecords.h"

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

// A unit class with its shock hexes open to the benchmark.
template <class T>
struct Open : T {
    using T::ShockHexes;
    using T::T;
};

// Two armies of 30 on open ground of 20 by 20, each in two columns facing the other across the middle: heavy
// and barbarian infantry, lancers, light cavalry and skirmishers in turn. Each unit may shock every enemy
// hex within two hexes of it, and some enemies are worn or routing so that every rank of target is met.
struct ShockBattle {
    ShockBattle() {
        fixtures::ScopedMapFile file(fixtures::OpenGround(20, 20), "shockbattle");
        if (map.LoadMap(file.Path()) != 1) std::abort();
        for (int k = 0; k < 60; ++k) {
            const int side = k % 2;
            const int place = k / 2;
            fixtures::UnitSketch sketch;
            sketch.number = static_cast<int16_t>(k);
            sketch.side = side;
            sketch.facing = side == 0 ? DIRECTION_EAST : DIRECTION_WEST;
            sketch.hex =
                static_cast<int16_t>((side == 0 ? 8 + place % 2 : 10 + place % 2) * 100 + 2 + place / 2);
            units.push_back(Make(k % 5, sketch));
        }
        for (auto& unit : units) map.AddUnitToHex(unit->unit, unit->unit->GetHex());
        for (std::size_t k = 0; k < units.size(); ++k) {
            Combat& unit = *units[k]->unit;
            unit.RecomputeZones();
            for (auto& other : units) {
                const int16_t at = other->unit->GetHex();
                if (other->unit->IsEnemyOf(unit.GetSide()) && map.GetHexDistance(unit.GetHex(), at) <= 2)
                    units[k]->shockHexes->Append(at);
            }
        }
        for (std::size_t k = 0; k < units.size(); k += 7) units[k]->unit->ApplyCohesionHits(4, 0);
    }

    struct Placed {
        std::unique_ptr<Combat> owned;
        Combat* unit = nullptr;
        List<short>* shockHexes = nullptr;
    };
    template <class T>
    std::unique_ptr<Placed> Make(const fixtures::UnitSketch& sketch) {
        auto placed = std::make_unique<Placed>();
        auto unit = std::make_unique<Open<T>>(fixtures::MakeRecord<T>(sketch, &map), sketch.name);
        placed->unit = unit.get();
        placed->shockHexes = &unit->ShockHexes;
        placed->owned = std::move(unit);
        return placed;
    }
    std::unique_ptr<Placed> Make(int kind, const fixtures::UnitSketch& sketch) {
        switch (kind) {
            case 0:
                return Make<HeavyInfantry>(sketch);
            case 1:
                return Make<BarbarianInfantry>(sketch);
            case 2:
                return Make<Lancer>(sketch);
            case 3:
                return Make<LightCav>(sketch);
            default:
                return Make<Skirmisher>(sketch);
        }
    }

    VXLogicalLandscape map;
    std::vector<std::unique_ptr<Placed>> units;
};

// Every unit of the battle chooses its shock target once.
void BM_ChooseShockTarget60(benchmark::State& state) {
    static ShockBattle battle;
    Measure(state, [](int32_t) {
        int32_t chosen = 0;
        for (auto& placed : battle.units) chosen += placed->unit->ChooseShockTarget();
        benchmark::DoNotOptimize(chosen);
    });
}
BENCHMARK(BM_ChooseShockTarget60);

}  // namespace

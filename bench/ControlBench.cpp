// Cost of choosing the next leader: a battle of 20 leaders (four commanders, each over four subordinates)
// and 40 fighting units on a 50 x 50 map, every leader chosen once as in a turn. Reported per choice as a
// multiple of the plain reachable-hex search of six points from a leader's hex, measured in the same run
// ("x_plain").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/Median.h"
#include "framework/bus/Stream.h"
#include "game/control/GameControl.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/TestUnits.h"

namespace {

using Clock = std::chrono::steady_clock;
// Leaders are numbered 0 to 19 and the fighters follow from 20 to 59, so no number is used twice.
constexpr int kLeaders = 20;
constexpr int kFighters = 40;

// The table and the map get bare pointers to units that the two vectors own, so the battle must
// stay whole as long as the control is used.
struct Battle {
    Battle() {
        // The file is needed only while the map loads from it.
        fixtures::ScopedMapFile file(fixtures::RollingTerrain(), "control");
        if (map.LoadMap(file.Path()) != 1) std::abort();
        List<LeaderUnitInfo> table;
        for (int k = 0; k < kLeaders; ++k) {
            doubles::UnitOptions options;
            options.number = static_cast<int16_t>(k);
            options.name = "Leader " + std::to_string(k);
            // Even leaders are Roman and odd ones Gallic. Because k % 4 keeps k's parity, each
            // subordinate below gets a superior of its own nation.
            options.side = k % 2 ? NATION_GALLIC : NATION_ROMAN;
            // Leader 0 stands on 1802 and leader 19 on 3040, all within the map's 50 rows.
            options.hex = static_cast<int16_t>((k % 2 ? 30 : 18) * 100 + 2 + k * 2);
            options.landscape = &map;
            leaders.push_back(std::make_unique<doubles::FakeLeader>(options));
            table.Append(LeaderUnitInfo(options.name, "", static_cast<int16_t>(2 + k % 4),
                                        static_cast<NATION>(options.side), 0, leaders.back().get()));
        }
        // Leaders 0 to 3 command; 4 to 19 serve under leader k % 4.
        for (int k = 4; k < kLeaders; ++k) leaders[static_cast<size_t>(k)]->SetSuperior(leaders[k % 4].get());
        for (int k = 0; k < kFighters; ++k) {
            fixtures::UnitSketch sketch;
            sketch.number = static_cast<int16_t>(kLeaders + k);
            sketch.side = k % 2;
            // The fighters' columns, 21 and 27, lie between the leaders' columns 18 and 30; k = 39
            // gives hex 2741.
            sketch.hex = static_cast<int16_t>((k % 2 ? 27 : 21) * 100 + 2 + k);
            fighters.push_back(std::make_unique<HeavyInfantry>(
                fixtures::MakeRecord<HeavyInfantry>(sketch, &map), sketch.name));
        }
        for (auto& leader : leaders) map.AddUnitToHex(leader.get(), leader->GetHex());
        for (auto& fighter : fighters) map.AddUnitToHex(fighter.get(), fighter->GetHex());
        control.SetLeaderTable(table);
        // Builds the saved turn that Load reads back: 21 zeros, then the 19 shorts below. Their
        // order and number must match what Load expects, and the first part grows with kLeaders.
        for (int k = 0; k < kLeaders + 1; ++k) WriteShort(freshTurn, 0);
        for (int16_t word : {0, -1, 1, 0, 30, 40, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, -1, 0, 0})
            WriteShort(freshTurn, word);
    }

    // A turn with nobody done yet.
    void NewTurn() {
        // Loading moves the read position on, so without this the second turn would start reading
        // where the first stopped.
        freshTurn.SetReadPosition(0);
        if (!control.Load(freshTurn)) std::abort();
    }

    VXLogicalLandscape map;
    std::vector<std::unique_ptr<doubles::FakeLeader>> leaders;
    std::vector<std::unique_ptr<Combat>> fighters;
    GameControl control;
    SuperString freshTurn;
};

// Built once and kept, since the library may call the benchmark several times while settling the
// number of iterations.
Battle& TheBattle() {
    static Battle battle;
    return battle;
}

void BM_SelectNextLeader(benchmark::State& state) {
    Battle& battle = TheBattle();
    List<short> reached;
    auto plain = [&] {
        for (auto& leader : battle.leaders) {
            reached.Clear();
            battle.map.FindReachableHexes(reached, leader->GetHex(), 6, UnitStepCost);
        }
    };
    // One unmeasured pass, so that first-use costs stay out of the baseline.
    plain();
    // One pass makes 20 searches, so the division gives the time of a single one.
    const double baseline = bench::MedianNanoseconds(plain) / kLeaders;

    long choices = 0;
    // The ratio needs the elapsed time as a number inside this function, so the loop is also timed
    // by hand. Loading each turn is included.
    const auto start = Clock::now();
    for (auto _ : state) {
        battle.NewTurn();
        while (battle.control.SelectNextLeader()) ++choices;
    }
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // With 20,000 choices in 40,000,000 ns, a choice takes 2000 ns; against a baseline of 500 ns
    // that reports 4.
    state.counters["x_plain"] = elapsed / static_cast<double>(choices) / baseline;
    // Average choices per turn, a check on the run: 20 when every leader is chosen once.
    state.counters["choices"] = static_cast<double>(choices) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelectNextLeader);

}  // namespace

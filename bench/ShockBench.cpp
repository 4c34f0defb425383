// Cost of a whole shock phase on the battle bus: ten combats that fit the view together, resolved, played by
// figures that answer at once and waited for until the phase ends, reported as a multiple of ten bare
// shock-table lookups measured in the same run ("x_resolve_shock").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/Median.h"
#include "game/model/ResultTables.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/ScenarioFile.h"
#include "tests/game/rules/BattleLoad.h"
#include "tests/game/rules/FigureDoubles.h"

namespace {

constexpr int kCombats = 10;

// Ten home heavy infantry units on row 5, each facing a visiting one on row 6 below it. The troop quality
// is above any hits one shock gives, so no unit routs and every run is alike.
fixtures::ScenarioFile TenCombats() {
    fixtures::ScenarioFile file;
    file.groups = {{1, "Home"}, {2, "Visitors"}};
    file.units = {fixtures::ScenarioUnit::Leader("Home Leader", 2, 2718, 1, 11),
                  fixtures::ScenarioUnit::Leader("Visiting Leader", 1, 2618, 2, 9)};
    for (int column = 0; column < kCombats; ++column) {
        for (const auto& [side, row] : {std::pair{2u, 5}, std::pair{1u, 6}}) {
            fixtures::ScenarioUnit unit = fixtures::ScenarioUnit::Fighter(
                6, 45, side, static_cast<int16_t>(1000 + (column + 2) * 100 + row), side == 2 ? 1 : 2);
            unit.tq = 30;
            file.units.push_back(unit);
        }
    }
    return file;
}

void TenBareShocks() {
    for (int combat = 0; combat < kCombats; ++combat) {
        int16_t attackerHits = 0, defenderHits = 0, attackerSuperior = 0, defenderSuperior = 0;
        ResolveShock(3, COMBAT_HEAVY_INFANTRY, 2, attackerHits, attackerSuperior, 0, 0, 0, 3,
                     COMBAT_HEAVY_INFANTRY, 1, defenderHits, defenderSuperior, 0, 0, 0);
        benchmark::DoNotOptimize(attackerHits + defenderHits);
    }
}

void BM_ShockPhase(benchmark::State& state) {
    fixtures::BattleLoad battle;
    fixtures::EchoingFigures figures;
    fixtures::MapWindowDouble window;
    fixtures::PayloadLog ends{"phase ends", {"CombatDone"}};
    fixtures::Sender sender;
    figures.AttachToBus(&battle.layer);
    window.AttachToBus(&battle.layer);
    ends.AttachToBus(&battle.layer);
    sender.AttachToBus(&battle.layer);
    window.view = fixtures::MapWindowDouble::View{20, 20};
    TenCombats().Write(battle.folder + "/ten.scn");

    double phase = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.layer.ResetBattle();
        battle.Request("ten.scn");
        for (int combat = 0; combat < kCombats; ++combat) {
            const auto attacker = static_cast<int16_t>(2 + 2 * combat);
            const auto defender = static_cast<int16_t>(attacker + 1);
            const auto hex = static_cast<int16_t>((combat + 2) * 100 + 6);
            sender.Post(
                msg::AddCombatants,
                CombatNameStruct(attacker,
                                 fixtures::ListOf<unsigned short>({static_cast<unsigned short>(defender)}),
                                 -1, {}, 0, hex));
        }
        battle.fixture.app.RunAllTasks();
        figures.Forget();
        ends.names.clear();
        ends.payloads.clear();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        sender.Post(msg::PerformShock);
        battle.fixture.app.RunAllTasks();
        phase += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (ends.names.size() != 1 || battle.layer.CombatResults().Count() != kCombats)
            state.SkipWithError("the shock phase did not end with every combat resolved");
        bare += bench::MedianNanoseconds(TenBareShocks);
    }
    state.counters["x_resolve_shock"] = phase / bare;
    sender.DetachFromBus();
    ends.DetachFromBus();
    window.DetachFromBus();
    figures.DetachFromBus();
}
// A bus never gives a slot twice, and every load attaches the battle's units anew: the iterations are
// counted so that the layer's slots last.
BENCHMARK(BM_ShockPhase)->Iterations(200);

}  // namespace

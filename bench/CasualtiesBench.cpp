// One shock combat between two foot units, played figure by figure: both groups record their losses, build
// their strokes, deaths and rear-rank replacements, and step every sprite tick by tick until the last body
// has fallen. Reported ("x_idle_tick") as a multiple of one tick of the physical layer while 120 foot units
// stand idle on it, the two timed in turns in the same run, with the combat's ticks ("ticks") and its
// microseconds ("us_combat").
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/Median.h"
#include "framework/bus/Bus.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/PInfantry.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/random.h"
#include "tests/game/figures/CasualtyArt.h"

namespace {

constexpr int kIdleUnits = 120;
constexpr int32_t kTick = 1000 / VXPhysicalLayer::kViewedTicksPerSecond;

LogicalCommandInfo Shock(int16_t percent) {
    return LogicalCommandInfo(
        0, new Container<MethodOfDeathStruct>(MethodOfDeathStruct(percent, DEATH_SHOCK_ENTRY, -1)), 0,
        msg::CohesionHit.Id());
}

LogicalCommandInfo Fight(int16_t enemy, int16_t struck) {
    List<short> enemies;
    enemies.Append(enemy);
    return LogicalCommandInfo(0, new Container<List<short>>(enemies), struck, msg::CombatAnimate.Id());
}

void BM_OneCombat(benchmark::State& state) {
    fixtures::CasualtyFixture art;
    art.primary.BeginLandscape(LandscapeDefinition{0, 30, 20, 600, 0});
    std::vector<PInfantry*> idle;
    for (int u = 0; u < kIdleUnits; ++u) {
        auto* unit = new PInfantry("Warrior", 1, 3, static_cast<int16_t>(101 + (u % 20) * 100 + u / 20), 1);
        unit->SetLayer(&art.primary);
        art.primary.AdoptFigure(unit);
        idle.push_back(unit);
    }
    long time = 0;
    const auto idleTick = [&] {
        art.primary.AnimateFrame(time);
        time += kTick;
    };

    // The combat's groups stand on a bus of their own, so that each combat starts from fresh figures.
    Bus field("field");
    int ticks = 0;
    const auto combat = [&] {
        crt::srand(11);
        PInfantry attacker("Warrior", 1, 3, 505, 1);
        PInfantry defender("Warrior", 2, 2, 405, 5);
        for (PInfantry* group : {&attacker, &defender}) {
            group->SetLayer(&art.primary);
            group->AttachToBus(&field);
        }
        attacker.QueueCommand(Shock(40));
        attacker.QueueCommand(Fight(405, 0));
        defender.QueueCommand(Shock(60));
        defender.QueueCommand(Fight(505, 1));
        int32_t now = 0;
        ticks = 0;
        while (attacker.CommandCount() > 0 || defender.CommandCount() > 0 ||
               !attacker.FallingSprites().IsEmpty() || !defender.FallingSprites().IsEmpty()) {
            for (PInfantry* group : {&attacker, &defender}) delete group->Update(now);
            now += kTick;
            ++ticks;
        }
        attacker.DetachFromBus();
        defender.DetachFromBus();
    };
    for (auto _ : state) combat();

    state.counters["x_idle_tick"] = bench::MedianRatio(combat, idleTick);
    state.counters["us_combat"] = bench::MedianNanoseconds(combat) / 1000.0;
    state.counters["ticks"] = ticks;
    art.primary.CloseGame();
}

}  // namespace

BENCHMARK(BM_OneCombat)->Unit(benchmark::kMicrosecond);

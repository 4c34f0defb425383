// Cost of a leader's searches on the 50 x 50 rolling map with a 20-leader, 60-unit battle: the command areas
// of all 20 leaders, their legal-units messages checked by every unit, and the group-move search of an
// eight-unit group with its attack scan. Each reports its time as a multiple of the plain reachable-hex
// search from the leaders' hexes with the same points, one point a hex in every direction, measured in the
// same run
// ("x_plain").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/Median.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/UnitRecords.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLeaders = 20;
constexpr int kUnitsPerLeader = 3;
constexpr int kBigGroup = 8;

// A leader whose group-move state the benchmark sets, as a started group move leaves it.
class BenchLeader : public Leader {
  public:
    using Leader::Leader;
    void EnterGroupMove() {
        groupMoveMode = 1;
        fullGroupMove = 1;
        groupMoveFacing = facing;
    }
};

// Ten leaders a side, each with three units ahead of him in a column; the armies face each other across
// eight columns. A separate group of eight stands behind the first side's line.
struct Battle {
    Battle() {
        fixtures::ScopedMapFile file(fixtures::RollingTerrain(), "leaders");
        if (map.LoadMap(file.Path()) != 1) std::abort();
        int16_t number = 0;
        for (int k = 0; k < kLeaders; ++k) {
            const int side = k % 2, place = k / 2;
            const int column = side == 0 ? 16 : 32;
            const int row = 3 + place * 4;
            groups.push_back(std::make_unique<Group>(static_cast<int16_t>(k), "Group"));
            Group& group = *groups.back();
            leaders.push_back(MakeLeader(number++, side, static_cast<int16_t>(column * 100 + row), group));
            for (int u = 0; u < kUnitsPerLeader; ++u) {
                const int unitColumn = side == 0 ? column + 2 + u : column - 2 - u;
                units.push_back(
                    MakeUnit(number++, side, static_cast<int16_t>(unitColumn * 100 + row), group));
            }
        }
        groups.push_back(std::make_unique<Group>(static_cast<int16_t>(kLeaders), "Column"));
        Group& column = *groups.back();
        mover = MakeLeader(number++, 0, 1006, column);
        for (int u = 0; u < kBigGroup; ++u)
            units.push_back(
                MakeUnit(number++, 0, static_cast<int16_t>((11 + u % 2) * 100 + 4 + u / 2), column));
        for (auto& unit : units) unit->RecomputeZones();
    }

    std::unique_ptr<BenchLeader> MakeLeader(int16_t number, int side, int16_t hex, Group& group) {
        fixtures::UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.facing = side == 0 ? DIRECTION_EAST : DIRECTION_WEST;
        sketch.allowance = 6;
        sketch.groupId = group.GetId();
        LeaderUnitData record = fixtures::MakeRecord<LeaderUnitData>(sketch, &map);
        record.initiative = 3;
        record.commandRange = 6;
        auto leader = std::make_unique<BenchLeader>(record, "Leader");
        map.AddUnitToHex(leader.get(), hex);
        leader->SetGroup(&group);
        group.SetLeader(leader.get());
        return leader;
    }
    std::unique_ptr<Combat> MakeUnit(int16_t number, int side, int16_t hex, Group& group) {
        fixtures::UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.facing = side == 0 ? DIRECTION_EAST : DIRECTION_WEST;
        sketch.allowance = 5;
        sketch.groupId = group.GetId();
        auto unit =
            std::make_unique<HeavyInfantry>(fixtures::MakeRecord<HeavyInfantry>(sketch, &map), "Foot");
        map.AddUnitToHex(unit.get(), hex);
        unit->SetGroup(&group);
        group.AddUnit(unit.get());
        return unit;
    }

    VXLogicalLandscape map;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::unique_ptr<BenchLeader>> leaders;
    std::unique_ptr<BenchLeader> mover;
    std::vector<std::unique_ptr<Combat>> units;
};

Battle& TheBattle() {
    static Battle battle;
    return battle;
}

// Reports the loop's time per iteration as a multiple of `baseline` nanoseconds.
template <class Body>
void Measure(benchmark::State& state, double baseline, Body body) {
    body();  // warm the pools and the scratch
    const auto start = Clock::now();
    for (auto _ : state) body();
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.counters["x_plain"] = elapsed / static_cast<double>(state.iterations()) / baseline;
}

// The median time of the plain reachable-hex search from every leader's hex with his command range.
double PlainCommandAreas(Battle& battle) {
    List<short> plainResult;
    return bench::MedianNanoseconds([&] {
        for (auto& leader : battle.leaders) {
            plainResult.Clear();
            battle.map.FindReachableHexes(plainResult, leader->GetHex(), leader->GetCommandRange(),
                                          UnitStepCost);
        }
    });
}

void BM_CommandAreas(benchmark::State& state) {
    Battle& battle = TheBattle();
    const double baseline = PlainCommandAreas(battle);
    long hexes = 0;
    Measure(state, baseline, [&] {
        hexes = 0;
        for (auto& leader : battle.leaders) {
            leader->ComputeCommandArea();
            hexes += leader->GetCommandArea().Count();
        }
    });
    state.counters["hexes"] = static_cast<double>(hexes) / kLeaders;
}
BENCHMARK(BM_CommandAreas);

// Every leader's legal-units message as each of the 68 fighting units takes it: the message made from the
// leader's command area, then every unit checking whether it stands in it.
void BM_LegalUnits(benchmark::State& state) {
    Battle& battle = TheBattle();
    for (auto& leader : battle.leaders) leader->ComputeCommandArea();
    const double baseline = PlainCommandAreas(battle);
    long legal = 0;
    Measure(state, baseline, [&] {
        legal = 0;
        for (auto& leader : battle.leaders) {
            const PossibleMoveData message(leader->GetSide(), leader->GetCommandArea());
            for (auto& unit : battle.units) {
                unit->OnLegalUnits(message);
                legal += unit->IsLegalToOrder();
            }
        }
    });
    state.counters["legal"] = static_cast<double>(legal) / kLeaders;
}
BENCHMARK(BM_LegalUnits);

void BM_GroupMoveSearch(benchmark::State& state) {
    Battle& battle = TheBattle();
    BenchLeader& leader = *battle.mover;
    leader.EnterGroupMove();
    const uint16_t allowance = 5;
    List<short> plainResult;
    const double baseline = bench::MedianNanoseconds([&] {
        plainResult.Clear();
        battle.map.FindReachableHexes(plainResult, leader.GetHex(), allowance, UnitStepCost);
    });
    long hexes = 0;
    Measure(state, baseline, [&] { hexes = leader.GetReachableHexes(DIRECTION_NONE, allowance).Count(); });
    state.counters["hexes"] = static_cast<double>(hexes);
}
BENCHMARK(BM_GroupMoveSearch);

}  // namespace

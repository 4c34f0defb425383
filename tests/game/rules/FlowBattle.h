// A loaded battle whose figures answer when told: the battle bus on the test application with the figure
// recorder and a log of the turn-flow messages, for the turn-flow, carry-out, reaction-fire and free-unit
// tests.
#pragma once

#include <string>
#include <vector>

#include "framework/physical/PhysicalMessages.h"
#include "game/model/Combat.h"
#include "game/model/MissileCapable.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/UnitStateBytes.h"
#include "tests/game/rules/BattleLoad.h"
#include "tests/game/rules/FigureDoubles.h"

namespace fixtures {

// Units of a scenario at their hex labels (hex + 1000 on the map of BattleLoad); a leader per side comes
// first, numbered 0 (home) and 1 (visitors), far from everything.
inline ScenarioFile FlowScenario(const std::vector<ScenarioUnit>& units) {
    ScenarioFile file;
    file.groups = {{1, "Home"}, {2, "Visitors"}};
    file.units = {ScenarioUnit::Leader("Home Leader", 2, 1018, 1, 11),
                  ScenarioUnit::Leader("Visiting Leader", 1, 1001, 2, 9)};
    file.units.insert(file.units.end(), units.begin(), units.end());
    return file;
}

// A fighting unit of the home side (file code 2) or the visitors (1) at a hex label.
inline ScenarioUnit Fighting(uint32_t code, int16_t artwork, uint32_t side, int16_t label, uint32_t facing,
                             int16_t groupId = 1) {
    ScenarioUnit unit = ScenarioUnit::Fighter(code, artwork, side, label, groupId);
    unit.facing = facing;
    return unit;
}

// An archer with a bow and `supply` volleys.
inline ScenarioUnit Archer(uint32_t side, int16_t label, uint32_t facing, uint16_t supply = 4) {
    ScenarioUnit unit = Fighting(10, 86, side, label, facing, side == 2 ? 1 : 2);
    unit.missile = 1;
    unit.range = 2;
    unit.supply = supply;
    return unit;
}

class FlowBattle {
  public:
    explicit FlowBattle(const std::vector<ScenarioUnit>& units, const MapFile& map = MapFile(20, 20))
        : FlowBattle(FlowScenario(units), map) {}
    explicit FlowBattle(const ScenarioFile& file, const MapFile& map = MapFile(20, 20)) {
        map.Write(battle.folder + "/battle.map");
        battle.Load(file);
        figures.hold = true;
        figures.AttachToBus(&battle.layer);
        log.AttachToBus(&battle.layer);
        sender.AttachToBus(&battle.layer);
    }
    ~FlowBattle() {
        sender.DetachFromBus();
        log.DetachFromBus();
        figures.DetachFromBus();
    }

    Combat* Unit(int16_t number) const { return battle.layer.FindCombatUnitByNumber(number); }
    VXLogicalLandscape& Map() const { return *battle.layer.GetLandscape(); }
    int16_t Neighbour(int16_t hex, int16_t direction) const { return Map().GetNeighbourHex(hex, direction); }
    // Delivers what is queued.
    void Run() { battle.fixture.app.RunAllTasks(); }
    // The figures finish every command so far, and what that brings is delivered.
    void Finish() {
        figures.ReleaseAll();
        Run();
    }
    // Puts a unit in the state of a saved game: on `hex`, facing `facing`, routing for `routing` turns, with
    // `points` left to move (its whole allowance when negative); a missile unit keeps its supply.
    void Place(int16_t number, int16_t hex, int32_t routing, int64_t facing = 3, int32_t points = -1) {
        Combat* unit = Unit(number);
        CommonStateBytes common;
        common.groupId = unit->GetGroupId();
        common.routEdge = unit->GetRoutEdge();
        common.movementRemaining = points < 0 ? unit->GetMovementAllowance() : points;
        common.hex = hex;
        common.facing = facing;
        CombatStateBytes combat;
        combat.routing = routing;
        FieldBytes fields = common.Fields().Append(combat.Fields(false));
        if (const auto* missiles = dynamic_cast<const MissileCapable*>(unit)) {
            fields.Short(missiles->GetMissileSupply()).Short(0);
        }
        const std::string bytes = fields.Bytes();
        SuperString stream;
        static_cast<void>(stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())));
        unit->ReadState(stream);
    }
    // The names the log heard, in order.
    const std::vector<std::string>& Heard() const { return log.names; }

    BattleLoad battle;
    EchoingFigures figures;
    PayloadLog log{"flow log",
                   {"DoRout", "RoutingDone", "ZoomOutForRout", "ZoomInAfterRout", "EndOfTurnRoutingDone",
                    "PerformShock", "DoMissileFire", "AddCommentary", "SynchronizeGame", "UnitInserted",
                    "RaiseFlags", "UnitDropped", "EndGameMusic"}};
    Sender sender;
};

}  // namespace fixtures

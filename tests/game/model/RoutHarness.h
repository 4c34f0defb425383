// The rout and rally tests' stand-in for the battle's carry-out handlers: it carries out "DoRout",
// "EliminateUnit" and "DoRestoreCohesion" on the units it knows, and records them with "RemoveFromCombat",
// "RoutingDone" and "UnitEliminated". A battlefield fixture puts it on a bus with the hex map, the battle
// double, the message log and the figures.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/GroundOnABus.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace rout {

class RoutCarrier : public Component {
  public:
    RoutCarrier() : Component("rout carrier") {}

    void RegisterHandlers() override {
        Subscribe<&RoutCarrier::OnDoRout>(msg::DoRout);
        Subscribe<&RoutCarrier::OnEliminateUnit>(msg::EliminateUnit);
        Subscribe<&RoutCarrier::OnRestore>(msg::DoRestoreCohesion);
        Subscribe<&RoutCarrier::OnRemoveFromCombat>(msg::RemoveFromCombat);
        Subscribe<&RoutCarrier::OnRoutingDone>(msg::RoutingDone);
        Subscribe<&RoutCarrier::OnUnitEliminated>(msg::UnitEliminated);
    }
    // The unit that "DoRout", "EliminateUnit" and "DoRestoreCohesion" with its number reach from now on.
    void Add(Combat* unit) { units[unit->GetUnitNumber()] = unit; }

    std::vector<RoutInfo> routs;
    std::vector<short> eliminations;  // every "EliminateUnit"
    std::vector<short> removedFromCombat;
    std::vector<short> routingDone;
    std::vector<EliminateUnitData> eliminated;  // every "UnitEliminated"

  private:
    Combat* Find(short number) const {
        const auto found = units.find(number);
        return found == units.end() ? nullptr : found->second;
    }
    void OnDoRout(const RoutInfo& rout) {
        routs.push_back(rout);
        if (Combat* unit = Find(rout.unit)) unit->PerformRout(rout.path, rout.terminal);
    }
    void OnEliminateUnit(const short& number) {
        eliminations.push_back(number);
        if (Combat* unit = Find(number)) unit->LeaveBattle();
    }
    void OnRestore(const RestoreCohesionInfo& restore) {
        if (Combat* unit = Find(restore.unit)) unit->RestoreCohesion(restore.hits);
    }
    void OnRemoveFromCombat(const short& number) { removedFromCombat.push_back(number); }
    void OnRoutingDone(const short& number) { routingDone.push_back(number); }
    void OnUnitEliminated(const EliminateUnitData& data) { eliminated.push_back(data); }

    std::map<short, Combat*> units;
};

// A battlefield on one bus that delivers at once: the hex map, the battle double, the carrier, the message
// log and the figures. Units are placed by the tests with fixtures::UnitOnMap and enlisted.
class Battlefield : public fixtures::GroundOnABus<> {
  protected:
    Battlefield() : GroundOnABus(10, "rout") {}
    std::vector<Component*> Own() override { return {&carrier, &log}; }

    // The unit carries out the routs, eliminations and restorations sent with its number; with `turns` it
    // is also turned by "ChangeFacing" and takes its hits when HandBack runs. The battle double keeps every
    // unit it was given: a unit that does not live as long as the test leaves it out.
    void Enlist(Combat& unit, bool turns = false) {
        if (turns) battle.Register(&unit);
        carrier.Add(&unit);
    }
    static fixtures::UnitSketch Sketch(int16_t number, int32_t side, int16_t hex,
                                       DIRECTION facing = DIRECTION_EAST) {
        fixtures::UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.facing = facing;
        sketch.name = "Unit" + std::to_string(number);
        return sketch;
    }

    RoutCarrier carrier;
    fixtures::MessageLog log;
};

}  // namespace rout

// A battle on the battle bus for shock-phase tests: a scenario of home attackers and visiting defenders,
// the echoing figures, the map window and a trace of the shock phase's messages; the battle bus carries out
// the routs, eliminations and rampages itself.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/BattleLoad.h"
#include "tests/game/rules/FigureDoubles.h"

namespace fixtures {

// A fighting unit of the scenario: home side (file code 2) or visitors (1), its type row and code, its hex
// label (hex + 1000), troop quality, size, facing and two-hex flag. Unit number n is named "U<n>".
struct ShockUnit {
    bool home = true;
    uint32_t code = 6;
    int16_t artwork = 45;
    int16_t label = 1000;
    uint16_t tq = 20;
    uint16_t size = 3;
    uint32_t facing = 3;
    uint8_t twoHex = 0;
};

// Heavy infantry, light infantry, phalanx, chariots, elephants, light and heavy cavalry: the
// code and row of each.
inline constexpr std::pair<uint32_t, int16_t> kHeavyInfantry{6, 45};
inline constexpr std::pair<uint32_t, int16_t> kLightInfantry{7, 55};
inline constexpr std::pair<uint32_t, int16_t> kPhalanx{12, 103};
inline constexpr std::pair<uint32_t, int16_t> kChariots{4, 39};
inline constexpr std::pair<uint32_t, int16_t> kElephants{5, 44};
inline constexpr std::pair<uint32_t, int16_t> kLightCavalry{3, 31};
inline constexpr std::pair<uint32_t, int16_t> kHeavyCavalry{2, 26};

inline ShockUnit Home(std::pair<uint32_t, int16_t> type, int16_t label, uint16_t tq = 20, uint16_t size = 3,
                      uint32_t facing = 3) {
    return ShockUnit{true, type.first, type.second, label, tq, size, facing};
}
inline ShockUnit Visitor(std::pair<uint32_t, int16_t> type, int16_t label, uint16_t tq = 20,
                         uint16_t size = 3, uint32_t facing = 7) {
    return ShockUnit{false, type.first, type.second, label, tq, size, facing};
}

class ShockBattle : public testing::Test {
  protected:
    // Loads the units after a leader per side (numbers 0 and 1, far from the fight), so the first unit
    // given is number 2.
    void Load(const std::vector<ShockUnit>& units) {
        ScenarioFile file;
        file.groups = {{1, "Home"}, {2, "Visitors"}};
        file.units = {ScenarioUnit::Leader("Home Leader", 2, 2718, 1, 11),
                      ScenarioUnit::Leader("Visiting Leader", 1, 2618, 2, 9)};
        for (const ShockUnit& unit : units) {
            ScenarioUnit fighter = ScenarioUnit::Fighter(unit.code, unit.artwork, unit.home ? 2 : 1,
                                                         unit.label, unit.home ? 1 : 2);
            fighter.name = "U" + std::to_string(file.units.size());
            fighter.twoHex = unit.twoHex;
            fighter.tq = unit.tq;
            fighter.size = unit.size;
            fighter.facing = unit.facing;
            file.units.push_back(fighter);
        }
        battle.Load(file);
        figures.AttachToBus(&battle.layer);
        window.AttachToBus(&battle.layer);
        log.AttachToBus(&battle.layer);
        sender.AttachToBus(&battle.layer);
    }
    void TearDown() override {
        sender.DetachFromBus();
        log.DetachFromBus();
        window.DetachFromBus();
        figures.DetachFromBus();
    }

    Combat* Fighter(short number) const { return battle.layer.FindCombatUnitByNumber(number); }
    // Designates `attacker`'s shock on `target` (a hex) against the defenders, as the unit does.
    void Attack(short attacker, std::initializer_list<unsigned short> defenders, short target,
                short charge = 0) {
        sender.Post(msg::AddCombatants,
                    CombatNameStruct(attacker, ListOf<unsigned short>(defenders), -1, {}, charge, target));
        Run();
    }
    void PerformShock() {
        sender.Post(msg::PerformShock);
        Run();
    }
    void Run() { battle.fixture.app.RunAllTasks(); }
    // The shock phase's messages in order, a short payload after "=".
    std::vector<std::string> Messages() const {
        std::vector<std::string> trace;
        for (std::size_t i = 0; i < log.names.size(); ++i) {
            short value = 0;
            const bool numbered = log.names[i] == "RoutingDone" || log.names[i] == "EliminateUnit" ||
                                  log.names[i] == "PursuitDone" || log.names[i] == "AdvancingDone";
            trace.push_back(numbered && ExtractPayload(log.payloads[i].get(), value)
                                ? log.names[i] + "=" + std::to_string(value)
                                : log.names[i]);
        }
        return trace;
    }
    // The "AddCommentary" lines, in order.
    std::vector<std::string> Commentary() const { return log.All<std::string>("AddCommentary"); }

    BattleLoad battle;
    EchoingFigures figures;
    MapWindowDouble window;
    PayloadLog log{"shock log",
                   {"StartCombat", "UnitCombat", "RoutingDone", "EliminateUnit", "PursuitDone",
                    "AdvancingDone", "SomeCombatDone", "CombatDone", "CombatResults", "AddCommentary"}};
    Sender sender;
};

}  // namespace fixtures

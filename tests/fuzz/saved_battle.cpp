// Fuzz target: the battle's block of a saved game, read into the minimal battle loaded afresh from its
// scenario. A block is taken whole, refused whole, or stops at a script that does not compile.
#include <cstddef>
#include <cstdint>

#include "framework/bus/SuperString.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/game/rules/BattleLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::NoFailureReports guard("a damaged saved battle raises no failure report");
    static fixtures::BattleLoad* battle = [] {
        auto* made = new fixtures::BattleLoad;
        fixtures::MinimalBattle().Write(made->folder + "/test.scn");
        return made;
    }();
    VXLogicalLayer& layer = battle->layer;
    // The logs keep what every load sends; nothing here reads them, and kept they would fill the memory.
    for (fixtures::PayloadLog* log : {&battle->log, &battle->appLog}) {
        log->names.clear();
        log->payloads.clear();
    }
    layer.ResetBattle();
    battle->Request("test.scn");
    layer.CreateGameControl(SCENARIO_NONE);
    fuzz::Require(layer.Leaders().Count() == 2, "the battle loads");

    SuperString stream(static_cast<int32_t>(size));
    fuzz::Fill(stream, data, size);
    const int16_t refused = layer.ReadBattleBlock(stream);
    fuzz::Require(refused == 0 || refused == 180 || refused == 187,
                  "a block is taken or refused with its message");
    if (refused == 187) {
        fuzz::Require(layer.ComputerLeaders().Count() == 0 && layer.PendingCombats()->Count() == 0 &&
                          layer.HomeAI() == nullptr && layer.VisitorAI() == nullptr,
                      "a refused block changes nothing");
    }
    for (const CombatStruct& combat : *layer.PendingCombats()) {
        fuzz::Require(combat.chargeFlags.Count() == combat.attackers.Count(), "one charge flag per attacker");
        for (const Combat* unit : combat.attackers) fuzz::Require(unit != nullptr, "attackers are units");
        for (const Combat* unit : combat.defenders) fuzz::Require(unit != nullptr, "defenders are units");
    }
    return 0;
}

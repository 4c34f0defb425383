// A small battle led by the computer opponent: open ground 10 by 10 with the hex map, the logical layer's
// double and the figures on a battle bus that queues its posts, a leader of side 0 (unit 50, 3 orders)
// leading group 1 ("Left"), the units the test puts down, and the opponent given the battle's lists and a
// script written by the test. A trace keeps the opponent's messages by name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/ai/VXAI.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Group.h"
#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/ai/ScriptFolder.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace aitest {

// The opponent's messages by name, in order: "GiveOrder" with its unit, and after "EndOrdersPhase"
// "DISABLE_MENU_ITEM" with its command.
class AITrace : public Component {
  public:
    AITrace() : Component("AI trace") {}
    void RegisterHandlers() override {
        Subscribe<&AITrace::OnGiveAIOrder>(msg::GiveAIOrder);
        Subscribe<&AITrace::OnFinished>(msg::FinishedGivingAIOrders);
        Subscribe<&AITrace::OnEndOrdersPhase>(msg::EndOrdersPhase);
        Subscribe<&AITrace::OnGiveOrder>(msg::GiveOrder);
        Subscribe<&AITrace::OnDisable>(msg::DisableMenuItem);
    }
    std::vector<std::string> names;

  private:
    bool ended = false;

    void OnGiveAIOrder() { names.push_back("GiveAIOrder"); }
    void OnFinished() { names.push_back("FinishedGivingAIOrders"); }
    void OnEndOrdersPhase() {
        names.push_back("EndOrdersPhase");
        ended = true;
    }
    void OnGiveOrder(const unsigned short& unit) { names.push_back("GiveOrder " + std::to_string(unit)); }
    // The units switch their own commands as they move: only those of the leader's end are kept.
    void OnDisable(const BusMessage& command) {
        if (ended) names.push_back("DISABLE_MENU_ITEM " + std::to_string(command.Id()));
    }
};

// The end of a leader's orders phase as every trace ends it.
inline const std::vector<std::string> kLeaderEnd{"FinishedGivingAIOrders", "EndOrdersPhase",
                                                 "DISABLE_MENU_ITEM 220", "DISABLE_MENU_ITEM 221",
                                                 "DISABLE_MENU_ITEM 235"};

inline std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class AIBattle : public ::testing::Test {
  protected:
    static constexpr int16_t kLeaderNumber = 50;

    void SetUp() override {
        fixtures::BindUnitCommands();
        fixtures::ResetUnitStatics();
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(10, 10), "ai battle"), 1);
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        figures.AttachToBus(&bus);
        trace.AttachToBus(&bus);
        sender.AttachToBus(&bus);
        doubles::UnitOptions options;
        options.number = kLeaderNumber;
        options.side = 0;
        options.hex = 101;
        options.groupId = 1;
        options.landscape = &map;
        leader = std::make_unique<doubles::FakeLeader>(options);
        leader->ordersLeft = 3;
        leader->AttachToBus(&bus);
        map.AddUnitToHex(leader.get(), 101);
        group.SetLeader(leader.get());
        leader->SetGroup(&group);
        leaders.Append(leader.get());
        groups.Append(&group);
        ai.AttachToBus(&bus);
        ai.SetUnitList(&combatUnits);
        ai.SetLeaderList(&leaders);
        ai.SetGroupList(&groups);
    }
    void TearDown() override {
        ai.DetachFromBus();
        units.clear();
        map.RemoveUnitFromHex(leader.get(), leader->GetHex());
        leader->DetachFromBus();
        sender.DetachFromBus();
        trace.DetachFromBus();
        figures.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
        fixtures::ResetUnitStatics();
    }

    // The sketch of a unit standing at `hex`: side 0 units are of group 1, side 1 units of group 2.
    static fixtures::UnitSketch Sketch(int16_t number, int32_t side, int16_t hex,
                                       DIRECTION facing = DIRECTION_SOUTH_EAST) {
        fixtures::UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.facing = facing;
        sketch.name = "U" + std::to_string(number);
        sketch.groupId = side == 0 ? 1 : 2;
        return sketch;
    }
    // A unit of class T as sketched, in group 1 when of side 0; legal to order, as in a leader's orders
    // phase.
    template <class T>
    fixtures::Exposed<T>& Put(const fixtures::UnitSketch& sketch) {
        auto placed =
            std::make_shared<fixtures::UnitOnMap<T>>(bus, map, sketch, sketch.side == 0 ? &group : nullptr);
        units.push_back(placed);
        fixtures::Exposed<T>& unit = **placed;
        unit.legalToOrder = 1;
        combatUnits.Append(&unit);
        battle.RegisterUnit(&unit);
        for (Combat* each : combatUnits) each->RecomputeZones();
        return unit;
    }
    template <class T>
    fixtures::Exposed<T>& Put(int16_t number, int32_t side, int16_t hex,
                              DIRECTION facing = DIRECTION_SOUTH_EAST) {
        return Put<T>(Sketch(number, side, hex, facing));
    }

    // Compiles `orders` as the script's one Orders table for group Left, with `procedures` before it.
    void Script(const std::string& procedures, const std::string& orders) {
        const std::string path = folder.Write("side.ai", "Side {\n" + procedures +
                                                             "\nConditions { var Always; Always = 1; };\n"
                                                             "Orders for Left {\n" +
                                                             orders + "\n};\n}\n");
        ASSERT_TRUE(ai.CompileScript(path)) << ai.GetCompiler().ErrorText();
    }
    // The leader is activated; every queued post is delivered.
    void Activate() {
        sender.Post(msg::InitAILeader, &group);
        Settle();
    }
    void Settle() { GlobalApplication->RunAllTasks(); }
    void Report(int16_t unit) {
        sender.Post(msg::MovementDone, MoveReturnStruct(MOVE_REACHES, unit));
        Settle();
    }

    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    fixtures::AsyncBattleBus bus;
    fixtures::BattleDouble battle;
    doubles::FigureRecorder figures;
    AITrace trace;
    fixtures::Sender sender;
    Group group{1, "Left"};
    std::unique_ptr<doubles::FakeLeader> leader;
    std::vector<std::shared_ptr<void>> units;
    List<Combat*> combatUnits;
    List<Leader*> leaders;
    List<Group*> groups;
    ScriptFolder folder;
    VXAI ai{&map};
};

}  // namespace aitest

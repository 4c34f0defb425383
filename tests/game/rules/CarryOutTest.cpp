// The battle bus's carry-out handlers: each record reaches the unit it names, and a record naming no such
// unit (it may come from another machine) is reported and changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/FlowBattle.h"

namespace {

using fixtures::Fighting;
using fixtures::FlowBattle;

// A home foot unit (2), a home archer (3) and a visiting foot unit (4).
std::vector<fixtures::ScenarioUnit> SmallArmy() {
    // Labels are the map hex plus 1000, so the units stand on 510, 710 and 505. The scenario puts
    // its two leaders first as 0 and 1, which is why the numbering here starts at 2.
    return {Fighting(6, 45, 2, 1510, 3), fixtures::Archer(2, 1710, 3), Fighting(6, 45, 1, 1505, 6, 2)};
}

// One refused record: `what` labels the case and `send` posts the record through the battle's
// sender.
struct BadRecord {
    std::string what;
    std::function<void(fixtures::Sender&)> send;
    const char* source = "VXLOG5";  // the module named in the report
};

class CarryOutRefusal : public testing::TestWithParam<BadRecord> {};

// Each case runs on a fresh battle. The answer to the message box is scripted before the record is
// delivered, because the refusal is reported through a box while the tasks run. The figures record
// a command even while they hold it, so an empty command list proves that no figure was told to
// move or fight.
TEST_P(CarryOutRefusal, IsReportedAndChangesNothing) {
    FlowBattle flow(SmallArmy());
    flow.battle.fixture.platform.ScriptMessageBox(IDNO);
    GetParam().send(flow.sender);
    flow.Run();

    const auto& boxes = flow.battle.fixture.platform.MessageBoxes();
    // Stops the test here on a wrong count, since the next line reads the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].caption.find(GetParam().source), std::string::npos) << boxes[0].caption;
    EXPECT_TRUE(flow.figures.commands.empty());
    for (int16_t number : {0, 1}) {
        EXPECT_EQ(flow.battle.layer.FindLeaderByNumber(number)->IsWounded(), 0);
        EXPECT_EQ(flow.battle.layer.FindLeaderByNumber(number)->IsFinished(), 0);
    }
    // The three fighting units are all looked at, not just the one a record might have hit by
    // mistake, such as unit 2 in the wound and volley cases.
    for (int16_t number : {2, 3, 4}) {
        EXPECT_EQ(flow.Unit(number)->GetCohesionHits(), 0);
        EXPECT_FALSE(flow.Unit(number)->IsRemovedFromPlay());
        EXPECT_EQ(flow.Unit(number)->IsUsedThisTurn(), 0);
    }
}

// Some cases use a number nobody has, such as 99 or -1. Others name a unit that exists but is of
// the wrong kind: a wound for foot unit 2, a finish for archer 3, a volley by unit 2, which has no
// missiles. "NegativeWound" names a real leader, 0, and is refused for its count of -2. The last
// three cases expect another module name in the caption than the default.
INSTANTIATE_TEST_SUITE_P(
    Records, CarryOutRefusal,
    testing::Values(
        BadRecord{"RoutOfNoUnit",
                  [](auto& s) {
                      s.Post(msg::DoRout, RoutInfo(99, fixtures::ListOf({510, 511}), 0));
                  }},
        BadRecord{"RoutOfALeader",
                  [](auto& s) {
                      // Leader 0 does stand on hex 18, so the path starts where he is and the
                      // refusal can only come from his being a leader.
                      s.Post(msg::DoRout, RoutInfo(0, fixtures::ListOf({18, 17}), 0));
                  }},
        BadRecord{
            "RampageOfNoElephant",
            [](auto& s) { s.Post(msg::DoRampagingActions, DoRampageStruct(2, fixtures::ListOf({510}))); }},
        BadRecord{"CohesionOfNoUnit",
                  [](auto& s) { s.Post(msg::DoRestoreCohesion, RestoreCohesionInfo(0, -1)); }},
        BadRecord{"EliminationOfNoUnit", [](auto& s) { s.Post(msg::EliminateUnit, short{77}); }},
        BadRecord{"UseOfNoUnit", [](auto& s) { s.Post(msg::UsedThisTurn, short{0x7FFF}); }},
        BadRecord{"WoundOfNoLeader", [](auto& s) { s.Post(msg::WoundedLeader, WoundedLeaderInfo(1, 2)); }},
        BadRecord{"NegativeWound", [](auto& s) { s.Post(msg::WoundedLeader, WoundedLeaderInfo(-2, 0)); }},
        BadRecord{"FinishOfNoLeader", [](auto& s) { s.Post(msg::FinishedLeader, short{3}); }},
        BadRecord{"UndoOfNoUnit", [](auto& s) { s.Post(msg::Undo, UndoStruct()); }},
        BadRecord{"VolleyOfNoMissileUnit",
                  [](auto& s) { s.Post(msg::DoMissileFire, MissileFireStruct(505, 2)); }},
        BadRecord{"WithdrawalOfNoSlot", [](auto& s) { s.Post(msg::ResolveOW, OWStruct(250, 505, -1, 2)); }},
        BadRecord{"HitsOnNoUnit", [](auto& s) { s.Post(msg::TQHit, TQHitInfo(2, DEATH_MISSILE, 99)); },
                  "VXLOGI"},
        BadRecord{"HitsOnALeader", [](auto& s) { s.Post(msg::TQHit, TQHitInfo(2, DEATH_MISSILE, 0)); },
                  "VXLOGI"},
        BadRecord{"EliminatedNoUnit",
                  [](auto& s) {
                      s.Post(msg::UnitEliminated, EliminateUnitData(NATION_PERSIAN, 5, COMBAT_NONE, -1));
                  },
                  "VXLOGI"}),
    fixtures::NameFromWhat());

TEST(CarryOut, RecordsReachTheUnitsTheyName) {
    FlowBattle flow(SmallArmy());
    // The four records are queued together and delivered by one run. Unit 2 has no hits to
    // recover, so its record is checked only by the absence of a message box at the end.
    flow.sender.Post(msg::DoRestoreCohesion, RestoreCohesionInfo(0, 2));
    flow.sender.Post(msg::UsedThisTurn, short{3});
    flow.sender.Post(msg::DoMissileFire, MissileFireStruct(505, 3));
    flow.sender.Post(msg::EliminateUnit, short{4});
    flow.Run();

    EXPECT_EQ(flow.Unit(3)->IsUsedThisTurn(), 1);
    // The archer starts with 4 volleys and one is spent, leaving 3. The figures are still holding,
    // so the supply falls without waiting for a figure to finish.
    EXPECT_EQ(static_cast<MissileCapable*>(flow.Unit(3))->GetMissileSupply(), 3);
    EXPECT_TRUE(flow.Unit(4)->IsRemovedFromPlay());
    // An elimination carried out twice (two routs ran through the unit) counts once and reports nothing.
    flow.sender.Post(msg::EliminateUnit, short{4});
    flow.Run();
    EXPECT_TRUE(flow.battle.fixture.platform.MessageBoxes().empty());
}

TEST(CarryOut, LeadersAreWoundedAndFinishedByNumber) {
    FlowBattle flow(SmallArmy());
    Leader* home = flow.battle.layer.FindLeaderByNumber(0);
    // The wound's count comes first and the leader's number second: one wound for leader 0. The
    // finish goes to leader 1, so a mix-up of the two numbers would show.
    flow.sender.Post(msg::WoundedLeader, WoundedLeaderInfo(1, 0));
    flow.sender.Post(msg::FinishedLeader, short{1});
    flow.Run();
    EXPECT_EQ(home->IsWounded(), 1);
    EXPECT_EQ(flow.battle.layer.FindLeaderByNumber(1)->IsFinished(), 1);
    EXPECT_EQ(home->IsFinished(), 0);
}

TEST(CarryOut, AWithdrawalRequestReachesTheUnitInItsSlotAlone) {
    FlowBattle flow(SmallArmy());
    fixtures::PayloadLog answers{"withdrawal log", {"UnitOW", "OWResolved"}};
    answers.AttachToBus(&flow.battle.layer);
    // The request is addressed by the unit's slot, not by its number 4.
    flow.sender.Post(msg::ResolveOW, OWStruct(flow.Unit(4)->Slot(), 506, -1, 2));
    flow.Run();
    // The log hears the request posted to the unit's slot only as the unit's answer.
    EXPECT_EQ(answers.names, (std::vector<std::string>{"OWResolved"}));
    // The answer carries 505, the hex unit 4 stands on, not the 506 sent in the request.
    EXPECT_EQ(answers.All<ResolveOWStruct>("OWResolved").front().hex, 505);
    EXPECT_TRUE(flow.battle.fixture.platform.MessageBoxes().empty());
    // The log leaves the bus before it is destroyed, which happens ahead of the battle.
    answers.DetachFromBus();
}

TEST(CarryOut, ARoutPathOfStrayStepsIsRefusedByTheUnitAndTheWaitStillEnds) {
    FlowBattle flow(SmallArmy());
    // The path begins on the unit's own hex, 510, but 513 is three rows further down the same
    // column, so the step is not to a neighbour.
    flow.sender.Post(msg::DoRout, RoutInfo(2, fixtures::ListOf({510, 513}), 0));
    flow.Run();
    EXPECT_TRUE(flow.battle.fixture.platform.MessageBoxes().empty()) << "a path from outside is no failure";
    EXPECT_EQ(flow.Unit(2)->GetHex(), 510);
    // The held figures post nothing until released, so this message does not come from them. It
    // carries the unit's number, 2, although the unit never moved.
    EXPECT_EQ(flow.log.All<short>("RoutingDone"), (std::vector<short>{2}));
}

TEST(CarryOut, UndoTakesBackTheLastStateAndAnEmptyListSendsNothing) {
    FlowBattle flow(SmallArmy());
    fixtures::PayloadLog undos{"undo log", {"Undo"}};
    undos.AttachToBus(&flow.battle.layer);
    flow.sender.Post(msg::UnitUndo);
    flow.Run();
    EXPECT_TRUE(undos.names.empty());

    // The state is saved while the unit is on 510. Placing it on 512 then overwrites its state
    // directly, so the undo has a difference to take back.
    flow.Unit(2)->PushUndoState();
    flow.Place(2, 512, 0);
    flow.sender.Post(msg::UnitUndo);
    flow.Run();
    EXPECT_EQ(undos.names.size(), 1u);
    EXPECT_EQ(flow.Unit(2)->GetHex(), 510);
    EXPECT_TRUE(flow.battle.fixture.platform.MessageBoxes().empty());
    undos.DetachFromBus();
}

}  // namespace

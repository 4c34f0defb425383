// The scripts' natives on a small battle: what each answers and orders, the orders they count, the script
// lists and their handles, and the numbers, kinds and handles they refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "game/ai/VXAINatives.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/game/ai/AIBattle.h"
#include "tests/game/ai/ChiefBattle.h"

namespace aitest {
namespace {

using fixtures::Values;
using ::testing::ElementsAre;

class Natives : public AIBattle {
  protected:
    // Calls the native by name with the arguments, as the interpreter would.
    int32_t Call(const std::string& name, std::initializer_list<int32_t> values = {}) {
        std::vector<NativeArg> arguments;
        for (int32_t value : values) arguments.push_back(NativeArg{value, nullptr});
        for (const AINative& native : AINatives()) {
            if (name != native.name) continue;
            EXPECT_EQ(std::string(native.signature).size(), arguments.size()) << name;
            if (auto* f0 = std::get_if<NativeFunction0>(&native.function)) return (*f0)(&ai);
            if (auto* f1 = std::get_if<NativeFunction1>(&native.function)) return (*f1)(&ai, arguments[0]);
            if (auto* f2 = std::get_if<NativeFunction2>(&native.function))
                return (*f2)(&ai, arguments[0], arguments[1]);
            return std::get<NativeFunctionN>(native.function)(&ai, arguments.data(),
                                                              static_cast<int32_t>(arguments.size()));
        }
        ADD_FAILURE() << "no native " << name;
        return 0;
    }
    // The leader's activation has begun; its first step is left queued.
    void Begin() {
        Script("", "Always FinishLeader();");
        sender.Post(msg::InitAILeader, &group);
        GlobalApplication->RunOneTask();
    }
};

TEST_F(Natives, TheHostVocabularyIsRegisteredInItsOrder) {
    ASSERT_EQ(AIConstants().size(), 23u);
    ASSERT_EQ(AINatives().size(), 57u);
    EXPECT_STREQ(AIConstants()[0].name, "TQ");
    EXPECT_STREQ(AIConstants()[22].name, "COUNTERCLOCKWISE");
    EXPECT_STREQ(AINatives()[0].name, "MoveTo");
    EXPECT_STREQ(AINatives()[47].name, "Random");
    EXPECT_STREQ(AINatives()[56].name, "GroupRestoreCohesion");
    // A script may not declare a host name again.
    const std::string path = folder.Write("clash.ai", "Clash { const NORTH 4; }");
    EXPECT_FALSE(ai.CompileScript(path));
    EXPECT_EQ(ai.GetCompiler().ErrorText(), "Duplicate identifier");
}

TEST_F(Natives, OrdersCountOncePerUnitInARow) {
    Put<HeavyInfantry>(1, 0, 305);
    Put<HeavyInfantry>(2, 0, 505);
    Begin();
    ASSERT_EQ(ai.OrdersLeft(), 3);
    EXPECT_EQ(Call("MoveTo", {909, 1}), 0) << "out of reach";
    EXPECT_EQ(ai.OrdersLeft(), 2) << "a refused MoveTo still counts";
    EXPECT_EQ(Call("MoveTo", {909, 1}), 0);
    EXPECT_EQ(ai.OrdersLeft(), 2) << "the same unit again";
    EXPECT_EQ(Call("MoveTo", {909, 2}), 0);
    EXPECT_EQ(Call("MoveTo", {909, 1}), 0);
    EXPECT_EQ(ai.OrdersLeft(), 0) << "alternating units count every call";

    EXPECT_EQ(Call("MoveToward", {307, 1}), 2);
    EXPECT_EQ(Values(ai.PendingUnits()), std::vector<short>{1});
    EXPECT_EQ(Call("MoveToward", {307, 1}), 0) << "a unit that has moved";
    EXPECT_EQ(Call("CanMove", {1}), 0);
    EXPECT_EQ(Call("CanMove", {2}), 1);
}

TEST_F(Natives, GroupCursorWalksTheMembers) {
    Put<HeavyInfantry>(1, 0, 305);
    Put<HeavyInfantry>(2, 0, 505);
    Put<HeavyInfantry>(9, 1, 909);
    Begin();
    EXPECT_EQ(Call("GroupListGetSize"), 2);
    EXPECT_EQ(Call("GroupListGet"), -1);
    EXPECT_EQ(Call("GroupListGetNext"), 1);
    EXPECT_EQ(Call("Query", {10, -1}), 305) << "-1 names the current unit";
    EXPECT_EQ(Call("GroupListGetNext"), 2);
    EXPECT_EQ(Call("GroupListGetPrevious"), 1);
    EXPECT_EQ(Call("GroupListGetPrevious"), 1) << "at the first member";
    EXPECT_EQ(Call("GroupListGetNext"), 2);
    EXPECT_EQ(Call("GroupListGetNext"), -1);
    EXPECT_EQ(Call("GroupListGet"), -1);
    EXPECT_EQ(Call("GroupListReset"), 1);
    EXPECT_EQ(Call("GroupListGetNext"), 1);
    EXPECT_EQ(Call("GetLeader"), kLeaderNumber);
}

TEST_F(Natives, MapAndUnitQuestions) {
    Put<HeavyInfantry>(1, 0, 305);
    Put<HeavyInfantry>(9, 1, 308);
    Begin();
    struct Case {
        const char* name;
        std::initializer_list<int32_t> arguments;
        int32_t answer;
    };
    const Case cases[] = {
        {"HexOccupancy", {305}, 1},
        {"HexOccupancy", {306}, -1},
        {"HexOccupancy", {-1}, -1},
        {"HexOccupancy", {5000}, -1},
        {"AdjacentHex", {305, 5}, 306},
        {"AdjacentHex", {305, 9}, -1},
        {"Distance", {305, 308}, 3},
        {"Query", {1, 1}, 6},
        {"Query", {9, 1}, COMBAT_HEAVY_INFANTRY},
        {"Query", {13, 9}, 1},
        {"Query", {99, 1}, -1},
        {"IsLeader", {kLeaderNumber}, 1},
        {"IsLeader", {1}, 0},
        {"IsEnemy", {9, 1}, 1},
        {"IsEnemy", {1, kLeaderNumber}, 0},
        {"CanBeOrdered", {1}, 1},
        {"InCommandRange", {77}, -1},
        {"EnemyWithinRange", {1, 3}, 1},
        {"EnemyWithinRange", {1, 1}, 0},
        {"FindClosestEnemyToAttack", {1}, 308},
        {"AnyoneToCombat", {kLeaderNumber}, -1},
        {"GetTurnNum", {}, -1},
        {"BreakPoint", {}, 1},
        {"GetGroup", {1, 2}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(c.name, c.arguments), c.answer) << c.name << " " << *c.arguments.begin();
    }
}

TEST_F(Natives, ScriptListsAndTheirHandles) {
    Begin();
    const int32_t list = Call("GetList");
    EXPECT_EQ(list, 0);
    Call("AddToList", {list, 7});
    Call("AddToList", {list, 8});
    EXPECT_EQ(Call("SizeOfList", {list}), 2);
    EXPECT_EQ(Call("GetLast", {list}), 8);
    EXPECT_EQ(Call("IsMemberOf", {list, 7}), 1);
    EXPECT_EQ(Call("GetNextInList", {list}), 7);
    EXPECT_EQ(Call("GetNextInList", {list}), 8);
    EXPECT_EQ(Call("GetNextInList", {list}), -1);
    EXPECT_EQ(Call("GetNextInList", {list}), 7) << "starts again from the first value";
    EXPECT_EQ(Call("RemoveFromList", {list, 7}), 1);
    EXPECT_EQ(Call("RemoveFromList", {list, 7}), 0);
    EXPECT_EQ(Call("GetNextInList", {list}), 8) << "the cursor went back to the start";

    const int32_t second = Call("GetList");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Call("ReleaseList", {list}), 1);
    EXPECT_EQ(Call("GetList"), list) << "a released handle is reused";
    EXPECT_EQ(Call("SizeOfList", {list}), 0);
    EXPECT_EQ(Call("GetLast", {list}), -1);
    EXPECT_EQ(Call("ClearList", {second}), 1);
    EXPECT_EQ(Call("AssignList", {second, 4, 0}), 0) << "no such kind";
}

TEST_F(Natives, AssignListFillsByKind) {
    Put<HeavyInfantry>(1, 0, 305);
    Put<HeavyInfantry>(2, 0, 505).legalToOrder = 0;
    Begin();
    const int32_t list = Call("GetList");
    EXPECT_EQ(Call("AssignList", {list, 6, 0}), 1);
    EXPECT_EQ(Call("SizeOfList", {list}), 1);
    EXPECT_EQ(Call("GetNextInList", {list}), 1) << "only the units legal to order";
    EXPECT_EQ(Call("AssignList", {list, 0, 1}), 1);
    EXPECT_EQ(Call("SizeOfList", {list}), 2) << "the front hexes";
    EXPECT_EQ(Call("AssignList", {list, 3, 1}), 1);
    EXPECT_EQ(Call("IsMemberOf", {list, 306}), 1) << "a reachable hex";

    const int32_t paths = Call("GetList");
    const int32_t count = Call("GetUnitPaths", {1, paths});
    EXPECT_GT(count, 0);
    EXPECT_EQ(Call("SizeOfList", {paths}), count);
    const int32_t first = Call("GetNextInList", {paths});
    EXPECT_EQ(Call("GetNextInList", {first}), 305) << "a path starts at the unit's hex";
}

// Natives given a number no unit has, a leader where a combat unit is needed, a unit without missiles or a
// list handle never given answer 0 or -1, act on nothing, and are reported once each.
TEST_F(Natives, BadNumbersKindsAndHandlesAreRefusedAndReportedOnce) {
    Put<HeavyInfantry>(1, 0, 305);
    Begin();
    const int32_t kNoUnit = 77;
    for (int repeat = 0; repeat < 2; ++repeat) {
        EXPECT_EQ(Call("MoveTo", {306, kNoUnit}), 0);
        EXPECT_EQ(Call("Rotate", {kNoUnit, 3}), 0);
        EXPECT_EQ(Call("Query", {1, kNoUnit}), -1);
        EXPECT_EQ(Call("Attack", {kLeaderNumber, 306}), 0);
        EXPECT_EQ(Call("Recover", {kLeaderNumber}), 0);
        EXPECT_EQ(Call("Fire", {1, 306}), 0);
        EXPECT_EQ(Call("FindClosestEnemyToFire", {1}), -1);
        EXPECT_EQ(Call("AssignList", {-1, 6, 0}), 0);
        EXPECT_EQ(Call("AddToList", {-1, 5}), 0);
        EXPECT_EQ(Call("GetNextInList", {3}), -1);
        EXPECT_EQ(Call("SizeOfList", {INT32_MIN}), 0);
        EXPECT_EQ(Call("ReleaseList", {0}), 0);
    }
    EXPECT_EQ(ai.OrdersLeft(), 3) << "nothing was ordered";
    EXPECT_TRUE(ai.PendingUnits().IsEmpty());
    EXPECT_TRUE(battle.combatants.empty());
    EXPECT_EQ(ai.ScriptFaults().size(), 12u);
}

TEST_F(Natives, AttackDesignatesOnlyWhereTheUnitMayShock) {
    auto& unit = Put<HeavyInfantry>(1, 0, 305);
    const int16_t front = *unit.GetFrontHexes().begin();
    Put<HeavyInfantry>(9, 1, front, DIRECTION_NORTH_WEST);
    auto& skirmisher = Put<Skirmisher>(3, 0, 705);
    Begin();
    EXPECT_EQ(Call("CanAttack", {1, front}), 0) << "before its movement is computed";
    EXPECT_EQ(Call("GetValidMovement", {1}), 1);
    EXPECT_EQ(Call("CanAttack", {1, front}), 1);
    EXPECT_EQ(Call("Attack", {1, 909}), 0) << "no enemy there";
    EXPECT_EQ(Call("Attack", {3, front}), 0) << "a skirmisher";
    EXPECT_EQ(ai.OrdersLeft(), 3);
    const size_t before = battle.combatants.size();
    EXPECT_EQ(Call("Attack", {1, front}), 1);
    EXPECT_EQ(ai.OrdersLeft(), 2);
    EXPECT_GT(battle.combatants.size(), before);
    EXPECT_EQ(unit.HasActedThisActivation(), 1);
    EXPECT_EQ(skirmisher.HasActedThisActivation(), 0);
}

TEST_F(Natives, RandomDrawsBelowTheBoundsMagnitude) {
    Begin();
    platform::DiceScript dice{17, 17, 17, 17, 2147483647};
    EXPECT_EQ(Call("Random", {1}), 0);
    EXPECT_EQ(Call("Random", {5}), 2);
    EXPECT_EQ(Call("Random", {-5}), 2);
    EXPECT_EQ(Call("Random", {0}), 0) << "draws nothing";
    EXPECT_EQ(Call("Random", {-1}), 0);
    EXPECT_EQ(Call("Random", {INT32_MIN}), 2147483647);
}

TEST_F(Natives, FindHurtingUnitPrefersTheNearestRoutingUnitOfABoldLeader) {
    auto& near = Put<HeavyInfantry>(1, 0, 103);
    auto& far = Put<HeavyInfantry>(2, 0, 108);
    auto& routing = Put<HeavyInfantry>(3, 0, 107);
    Put<HeavyInfantry>(9, 1, 102).CohesionHits = 5;
    near.CohesionHits = 1;
    far.CohesionHits = 4;
    routing.Routing = 1;
    Begin();
    EXPECT_EQ(Call("FindHurtingUnit", {2}), 108) << "the hurt unit, for a leader of initiative 3";
    EXPECT_EQ(Call("FindHurtingUnit", {0}), 103);
    leader->initiative = 4;
    EXPECT_EQ(Call("FindHurtingUnit", {2}), 107);
}

// Hold() begins the real leader's activation with a move of unit 7, a unit of another group far off, so
// that it stays open until the figures finish.
class GroupNatives : public WithChief<Natives> {
  protected:
    static constexpr int16_t kHolder = 7;

    void SetUp() override {
        WithChief<Natives>::SetUp();
        runner.AttachToBus(&bus);
    }
    void TearDown() override {
        runner.DetachFromBus();
        holder.reset();
        WithChief<Natives>::TearDown();
    }
    void Hold() {
        fixtures::UnitSketch sketch = Sketch(kHolder, 0, 707);
        holder = std::make_unique<fixtures::UnitOnMap<HeavyInfantry>>(bus, map, sketch, &reserve);
        (*holder)->legalToOrder = 1;
        combatUnits.Append(holder->get());
        battle.RegisterUnit(holder->get());
        Script("procedure Hold() { MoveToward(909, 7); return FinishLeader(); };", "Always Hold();");
        Activate();
        ASSERT_EQ(trace.names, std::vector<std::string>({"GiveAIOrder", "GiveAIOrder"}));
    }

    // Calls the native inside a task of the bus, as a script's step does: what it posts is queued.
    int32_t CallInStep(const std::string& name, std::initializer_list<int32_t> values = {}) {
        int32_t answer = 0;
        runner.call = [&] { answer = Call(name, values); };
        sender.Post(kCallNative);
        return answer;
    }

    static constexpr Message<NoData> kCallNative{"TestCallNative"};
    class NativeRunner : public Component {
      public:
        NativeRunner() : Component("native runner") {}
        void RegisterHandlers() override { Subscribe<&NativeRunner::Run>(kCallNative); }
        std::function<void()> call;

      private:
        void Run() { call(); }
    };

    Group reserve{5, "Reserve"};
    std::unique_ptr<fixtures::UnitOnMap<HeavyInfantry>> holder;
    NativeRunner runner;
};

// "FinishedGivingAIOrders" while the group is on its way does nothing; "AIGroupMoveDone" posts it again.
TEST_F(GroupNatives, AGroupMoveHoldsTheLeadersEndUntilTheGroupHasArrived) {
    Combat& first = Member(1, 302);
    Combat& second = Member(2, 303);
    Script("", "Always GroupMove(402, 0);");
    Activate();
    const std::vector<std::string> steps{"GiveAIOrder", "GiveAIOrder"};
    EXPECT_EQ(trace.names, steps) << "the group is on its way";
    EXPECT_EQ(ai.IsGroupMoveUnderWay(), 1);
    EXPECT_EQ(ai.OrdersLeft(), 0) << "a group command uses every order";

    sender.Post(msg::FinishedGivingAIOrders);
    Settle();
    EXPECT_EQ(trace.names, Then(steps, {"FinishedGivingAIOrders"}));

    figures.Finish();
    Settle();
    EXPECT_EQ(trace.names, Then(Then(steps, {"FinishedGivingAIOrders", "AIGroupMoveDone"}), kLeaderEnd));
    EXPECT_EQ(Chief().GetHex(), 402);
    EXPECT_EQ(first.GetHex(), 502);
    EXPECT_EQ(second.GetHex(), 503);
    EXPECT_EQ(Call("GroupMove", {602, 0}), 0) << "his orders are used";
}

// Another computer opponent's group move ends nothing of this one, which leads no leader now.
TEST_F(GroupNatives, AGroupMoveThisOpponentDidNotStartEndsNoLeader) {
    Member(1, 302);
    Script("", "Always GroupMove(402, 0);");
    sender.Post(msg::AIGroupMoveDone, short{0});
    Settle();
    EXPECT_EQ(trace.names, std::vector<std::string>{"AIGroupMoveDone"});
}

// A leader who walks himself, as to the middle of his group after its attack, ends once his own walk has
// reported, however long the walk is shown.
TEST_F(GroupNatives, TheLeadersOwnWalkHoldsHisEndUntilItHasReported) {
    Script("", "Always FinishLeader();");
    ASSERT_NE(Chief().MoveToward(402), model::kMoveNotMade);
    Activate();
    const std::vector<std::string> walking{"GiveAIOrder", "GiveAIOrder", "FinishedGivingAIOrders"};
    EXPECT_EQ(trace.names, walking) << "his walk has not reported";
    figures.Finish();
    Settle();
    EXPECT_EQ(trace.names, Then(walking, kLeaderEnd));
}

// An elephant's rampage under way, whichever side's, holds the leader's end until the elephant has left the
// battle, however long the rampage is shown: the next leader, and the save taken as he begins, never find
// a routing elephant with no rampage to end it.
TEST_F(GroupNatives, ARampageUnderWayHoldsTheLeadersEndUntilTheElephantHasLeft) {
    auto& elephant = Put<Elephant>(9, 1, 707, DIRECTION_WEST);
    Script("", "Always FinishLeader();");
    elephant.Rampage();
    elephant.StartRampageAnimation(List<short>{});
    Activate();
    const std::vector<std::string> rampaging{"GiveAIOrder", "GiveAIOrder", "FinishedGivingAIOrders"};
    EXPECT_EQ(trace.names, rampaging) << "the rampage is still shown";
    figures.Finish();
    Settle();
    EXPECT_EQ(trace.names, rampaging) << "the rampage has been shown and the elephant is still on the field";
    elephant.LeaveBattle();  // as the battle carries out the "EliminateUnit" the rampage's end posted
    Settle();
    const std::vector<std::string> ended = Then(rampaging, kLeaderEnd);
    ASSERT_GE(trace.names.size(), ended.size());
    EXPECT_EQ(std::vector<std::string>(trace.names.begin(), trace.names.begin() + ended.size()), ended)
        << "the leader ends first; what else the leaving posts may follow";
}

// Only the machine that rolled a rampage ends it, and a rampage rolled elsewhere ends here by the elimination
// that reaches this machine (from the host when the rolling machine has left): a player leaving ends no
// rampage here, and the leader's end comes with the elephant's.
TEST_F(GroupNatives, APlayerLeavingInMidRampageEndsNoRampageHere) {
    auto& elephant = Put<Elephant>(9, 1, 707, DIRECTION_WEST);
    auto& rolledHere = Put<Elephant>(10, 1, 808, DIRECTION_WEST);
    Script("", "Always FinishLeader();");
    elephant.StartRampageAnimation(List<short>{});  // the rampage another machine rolled, carried out here
    rolledHere.Rampage();
    rolledHere.StartRampageAnimation(List<short>{});
    Activate();
    figures.Finish();
    Settle();
    const std::vector<std::string> rampaging{"GiveAIOrder", "GiveAIOrder", "FinishedGivingAIOrders"};
    EXPECT_EQ(trace.names, rampaging) << "both rampages have been shown, and no end has come";

    const auto leaderEnds = [&] {
        return std::count(trace.names.begin(), trace.names.end(), "EndOrdersPhase");
    };
    sender.Post(msg::PlayerDeleted, std::string("Bob"));
    Settle();
    EXPECT_TRUE(elephant.IsRampaging()) << "its end is the rolling machine's, or the host's";
    EXPECT_TRUE(rolledHere.IsRampaging()) << "its end is this machine's own";
    EXPECT_EQ(leaderEnds(), 0);
    elephant.LeaveBattle();  // as the battle carries out the "EliminateUnit" that reached it
    rolledHere.LeaveBattle();
    Settle();
    EXPECT_EQ(leaderEnds(), 1);
}

TEST_F(GroupNatives, AGroupMoveIsRefusedBesideAnEnemy) {
    Combat& first = Member(1, 302);
    Put<HeavyInfantry>(9, 1, 403, DIRECTION_WEST);
    Script("", "Always GroupMove(502, 1);");
    Activate();
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder"}, kLeaderEnd)) << "a step that ordered nothing";
    EXPECT_EQ(ai.OrdersLeft(), 3);
    EXPECT_EQ(first.GetHex(), 302);
    EXPECT_EQ(Chief().GetHex(), 202);
}

// The leader's group move is his first order or none.
TEST_F(GroupNatives, AGroupMoveIsRefusedOnceAnOrderWasGiven) {
    Combat& first = Member(1, 302);
    Member(2, 303);
    Script(
        "var moved; procedure Go() { if moved { return GroupMove(402, 0); }; moved = 1; return MoveTo(999, "
        "2); };",
        "Always Go();");
    Activate();
    EXPECT_EQ(ai.IsGroupMoveUnderWay(), 0);
    EXPECT_EQ(ai.OrdersLeft(), 2);
    EXPECT_EQ(first.GetHex(), 302);
    EXPECT_EQ(trace.names.back(), "DISABLE_MENU_ITEM 235");
}

// A member that cannot step toward its place is not counted, and the leader's end does not wait for it.
TEST_F(GroupNatives, AFormationMoveAnswersTheUnitsSetMovingAndEndsWhenTheyArrive) {
    Combat& mobile = Member(1, 302);
    Combat& stuck = Member(2, 303, 0);
    Hold();
    EXPECT_EQ(CallInStep("DoGroupRetreat", {902}), 1);
    EXPECT_EQ(ai.IsGroupMoveUnderWay(), 1);
    EXPECT_EQ(stuck.GetHex(), 303);
    figures.Finish();
    Settle();
    EXPECT_NE(mobile.GetHex(), 302);
    EXPECT_EQ(ai.IsGroupMoveUnderWay(), 0);
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder", "AIGroupMoveDone"}, kLeaderEnd));
}

TEST_F(GroupNatives, AGroupAttackSendsTheGroupAtTheEnemyAndWaitsForIt) {
    Combat& first = Member(1, 302);
    Put<HeavyInfantry>(9, 1, 605, DIRECTION_WEST);
    Hold();
    EXPECT_EQ(CallInStep("DoGroupBerserk"), 1);
    EXPECT_EQ(ai.IsGroupMoveUnderWay(), 1);
    EXPECT_EQ(ai.OrdersLeft(), 0);
    EXPECT_EQ(first.HasActedThisActivation(), 1);
    EXPECT_EQ(std::count(trace.names.begin(), trace.names.end(), "EndOrdersPhase"), 0);
    figures.Finish();
    Settle();
    EXPECT_LT(map.GetHexDistance(first.GetHex(), 605), map.GetHexDistance(302, 605));
    EXPECT_EQ(ai.IsGroupMoveUnderWay(), 0);
    EXPECT_EQ(std::count(trace.names.begin(), trace.names.end(), "EndOrdersPhase"), 1);
}

// A member whose attack move ends where enemy cavalry threatens it reports the move, which ends the group
// attack, and only then opens its withdrawal segment: the leader's end waits for that too.
TEST_F(GroupNatives, AGroupAttackMembersSegmentAfterTheAttackEndedHoldsTheLeadersEnd) {
    Combat& first = Member(1, 302);
    Put<LightCav>(9, 1, 605, DIRECTION_WEST);
    Hold();
    EXPECT_EQ(CallInStep("DoGroupBerserk"), 1);
    figures.Finish();
    Settle();
    ASSERT_EQ(ai.IsGroupMoveUnderWay(), 0);
    ASSERT_EQ(first.IsOWSegmentDue(), 1);
    EXPECT_EQ(std::count(trace.names.begin(), trace.names.end(), "EndOrdersPhase"), 0)
        << "the leader ended while a member's segment ran";

    sender.Post(msg::OWResolved, ResolveOWStruct(0, 605));
    Settle();
    EXPECT_EQ(std::count(trace.names.begin(), trace.names.end(), "EndOrdersPhase"), 1);
}

// A member with an enemy in its zone opens fire in the group attack, which waits for no volley and ends at
// once; the leader's end waits for the volley to land.
TEST_F(GroupNatives, AGroupAttackMembersVolleyInTheAirHoldsTheLeadersEnd) {
    fixtures::UnitSketch sketch = Sketch(1, 0, 302, DIRECTION_EAST);
    sketch.missile = MISSILE_BOW;
    sketch.range = 3;
    sketch.supply = 6;
    auto& archers = Put<LightInfantry>(sketch);
    ASSERT_FALSE(archers.GetZoneHexes().IsEmpty());
    const int16_t enemy = *archers.GetZoneHexes().begin();
    Put<HeavyInfantry>(9, 1, enemy, DIRECTION_WEST);
    // The group attack fires at the targets as the unit last worked them out.
    ASSERT_EQ(archers.IsMissileTarget(enemy), 1);
    Script("", "Always DoGroupBerserk();");
    Activate();
    ASSERT_EQ(archers.IsVolleyReportDue(), 1) << "the archers opened fire";
    EXPECT_EQ(std::count(trace.names.begin(), trace.names.end(), "EndOrdersPhase"), 0)
        << "the leader ended with the volley in the air";

    sender.Post(msg::ReturnFromMissileFire,
                MissileDebrisStruct(enemy, MISSILE_BOW, archers.GetUnitNumber(), archers.GetCombatType()));
    Settle();
    EXPECT_EQ(std::count(trace.names.begin(), trace.names.end(), "EndOrdersPhase"), 1);
}

// The group attack with no enemy to go for reports its end at once; the leader ends once, when the rest
// has reported.
TEST_F(GroupNatives, AGroupAttackWithoutATargetDoesNotHoldTheLeader) {
    Member(1, 302);
    Hold();
    EXPECT_EQ(CallInStep("DoGroupBerserk"), 1);
    EXPECT_EQ(ai.IsGroupMoveUnderWay(), 0);
    EXPECT_EQ(ai.OrdersLeft(), 0);
    Report(kHolder);
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder", "AIGroupMoveDone"}, kLeaderEnd));
}

TEST_F(GroupNatives, RestoringCohesionAndTheMomentumQuestion) {
    auto& shaken = Member(1, 302);
    shaken.CohesionHits = 3;
    Hold();
    EXPECT_EQ(Call("InMomentumPhase"), 0);
    platform::DiceScript dice({99});
    EXPECT_EQ(CallInStep("GroupRestoreCohesion"), 1);
    EXPECT_EQ(shaken.HasActedThisActivation(), 1);
    EXPECT_EQ(ai.OrdersLeft(), 0);
    Chief().Finish();
    EXPECT_EQ(Call("InMomentumPhase"), 1) << "an activation after his finish is a momentum activation";
}

TEST_F(GroupNatives, GroupCommandsWithoutALeaderAnswerZeroAndAreReported) {
    Member(1, 302);
    struct Case {
        const char* name;
        std::initializer_list<int32_t> arguments;
    };
    const Case cases[] = {{"GroupMove", {402, 0}},
                          {"DoGroupRetreat", {902}},
                          {"DoGroupBerserk", {}},
                          {"InMomentumPhase", {}},
                          {"GroupRestoreCohesion", {}}};
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.arguments), 0) << c.name;
    EXPECT_EQ(ai.ScriptFaults().size(), 5u);
    EXPECT_EQ(ai.IsGroupMoveUnderWay(), 0);
}

}  // namespace
}  // namespace aitest

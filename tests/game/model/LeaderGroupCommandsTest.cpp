// A leader's group commands: the refused and the allowed group move with its rotation and its move to a
// clicked hex, the confirmation, the formation step, the retreat to each rout edge, the group attack and the
// restoration of cohesion, and the line extension of a leader of cohorts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/LeaderHarness.h"

namespace {

using fixtures::UnitOnMap;
using leaders::PlacedLeader;
using ::testing::ElementsAre;

class GroupCommands : public leaders::LeaderField {
  protected:
    // The leader's orders phase as the turn control starts it.
    void Begin(Leader& leader) {
        leader.Activate(static_cast<unsigned short>(leader.GetUnitNumber()));
        leader.BeginOrdersPhase();
    }
};

// Around 303 (an odd column, half a hex lower than its even neighbours): 302 north, 403 north-east, 404
// south-east, 304 south, 204 south-west, 203 north-west.
TEST_F(GroupCommands, AGroupMoveIsRefusedWhileAnEnemyStandsNextToTheGroup) {
    UnitOnMap<HeavyInfantry> first(bus, map, Member(1, 302), &group);
    UnitOnMap<HeavyInfantry> second(bus, map, Member(2, 303), &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(5, 1, 403, DIRECTION_WEST));
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    Begin(*leader);

    leader->StartGroupMove();
    EXPECT_THAT(
        log.commentary,
        ElementsAre("\\B\\N0Unit9\\n\\b cannot attempt group move: enemy is within one hex of group."));
    EXPECT_FALSE(recorder.IsEnabled(model::kGroupMoveCommand));
    EXPECT_EQ(leader->GetOrdersUsed(), 0) << "a refused group move uses no order";
    EXPECT_EQ(leader->IsGroupMoveInProgress(), 0);
}

TEST_F(GroupCommands, AGroupMoveRotatesTheGroupAndMovesItByTheLeadersOffset) {
    UnitOnMap<HeavyInfantry> first(bus, map, Member(1, 302), &group);
    UnitOnMap<HeavyInfantry> second(bus, map, Member(2, 303), &group);
    Enlist(*first, true);
    Enlist(*second, true);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    battle.RegisterUnit(leader.get());
    Begin(*leader);
    ASSERT_TRUE(recorder.IsEnabled(model::kGroupMoveCommand));

    recorder.Post(msg::LeaderGroupMove);
    EXPECT_THAT(log.commentary, ElementsAre("\\B\\N0Unit9\\n\\b can do a full group move."));
    EXPECT_EQ(leader->GetOrdersLeft(), 0);
    EXPECT_TRUE(recorder.IsEnabled(model::kRotateClockwiseCommand));
    EXPECT_TRUE(recorder.IsEnabled(model::kRotateCounterClockwiseCommand));
    EXPECT_EQ(leader->GetMovementRemaining(), 6) << "the least allowance of the group";

    recorder.Post(msg::RotateRight);
    EXPECT_THAT(battle.facingChanges, ElementsAre(ChangeFacingStruct(TURN_CLOCKWISE, 1, 1),
                                                  ChangeFacingStruct(TURN_CLOCKWISE, 1, 2)));
    EXPECT_EQ(first->GetFacing(), DIRECTION_SOUTH_EAST);
    EXPECT_EQ(leader->GetFacing(), DIRECTION_SOUTH_EAST);
    EXPECT_EQ(leader->GetMovementRemaining(), 5);
    recorder.Post(msg::RotateLeft);
    EXPECT_EQ(second->GetFacing(), DIRECTION_EAST);

    // Two columns east, along the front sides of the group's facing.
    ASSERT_TRUE(leader->GetLegalHexes().Contains(402));
    recorder.Post(msg::RegionSelected, 402);
    figures.Finish();
    EXPECT_EQ(leader->GetHex(), 402);
    EXPECT_EQ(first->GetHex(), 502);
    EXPECT_EQ(second->GetHex(), 503);
    EXPECT_TRUE(leader->GetMovingUnits().IsEmpty()) << "every member reported its move";
}

// A group move ordered by the computer opponent (GroupMove) or by the player (a click on a hex), for a leader
// at 202 with members 1 at 302 and 2 at 303, all facing east.
class GroupMoveOrders : public GroupCommands, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        GroupCommands::SetUp();
        first.emplace(bus, map, Member(1, 302), &group);
        second.emplace(bus, map, Member(2, 303), &group);
        Enlist(**first);
        Enlist(**second);
        leader.emplace(bus, map, Sketch(9, 0, 202), &group);
        battle.RegisterUnit(leader->get());
        if (GetParam()) (*leader)->SetComputerControlled();
        Begin(**leader);
    }
    void TearDown() override {
        leader.reset();
        second.reset();
        first.reset();
        GroupCommands::TearDown();
    }

    void Order(int16_t target) {
        if (GetParam()) {
            ASSERT_EQ((*leader)->GroupMove(target, 0), 1);
            return;
        }
        recorder.Post(msg::LeaderGroupMove);
        recorder.Post(msg::RegionSelected, target);
    }
    // How often the leader told the computer opponent that his group move was over.
    std::ptrdiff_t MovesDone() const {
        return std::count(recorder.trace.begin(), recorder.trace.end(), "AIGroupMoveDone 9");
    }

    std::optional<UnitOnMap<HeavyInfantry>> first, second;
    std::optional<PlacedLeader> leader;
};

// A member whose report of an earlier group move never came is no longer awaited when the leader next moves
// his group: the new move ends when the members it set moving have reported.
TEST_P(GroupMoveOrders, EndWhenTheMembersSetMovingHaveReportedWhateverAnEarlierMoveLeftAwaited) {
    Order(402);
    ASSERT_EQ((*first)->GetHex(), 502);
    for (const LogicalCommandInfo& command : figures.commands)
        if (command.objectNumber != 1 && command.extra) recorder.Post(command.followUp.Id(), *command.extra);
    figures.finished = static_cast<int>(figures.commands.size());
    ASSERT_THAT(fixtures::Values((*leader)->GetMovingUnits()), ElementsAre(1))
        << "the first member's report is lost";
    recorder.Post(msg::EliminateUnit, short{1});

    // The activation ends; in a later one the leader moves his group again.
    recorder.Post(msg::UnitDeselected);
    recorder.Post(msg::BeginLeaderOrdersPhase);
    recorder.trace.clear();
    Begin(**leader);
    Order(602);
    ASSERT_EQ((*second)->GetHex(), 703);
    figures.Finish();
    EXPECT_TRUE((*leader)->GetMovingUnits().IsEmpty());
    EXPECT_EQ(MovesDone(), GetParam() ? 1 : 0);
}

// A member eliminated on the way is still reported by its figure, which plays the walk before the end.
TEST_P(GroupMoveOrders, EndWhenAMemberIsEliminatedOnTheWay) {
    Order(402);
    recorder.Post(msg::EliminateUnit, short{1});
    figures.Finish();
    EXPECT_TRUE((*leader)->GetMovingUnits().IsEmpty());
    EXPECT_EQ(MovesDone(), GetParam() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Leaders, GroupMoveOrders, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ByTheComputer" : "ByThePlayer"; });

// A group move on the enemy beside the group is an attack from where it stands: no one moves, so the group
// move is over at once.
TEST_F(GroupCommands, AGroupMoveThatSetsNobodyMovingIsOverAtOnce) {
    UnitOnMap<HeavyInfantry> first(bus, map, Member(1, 502), &group);
    UnitOnMap<HeavyInfantry> second(bus, map, Member(2, 503), &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(5, 1, 604, DIRECTION_WEST));
    PlacedLeader leader(bus, map, Sketch(9, 0, 402), &group);
    leader->SetComputerControlled();
    Begin(*leader);

    EXPECT_EQ(leader->GroupMove(604, 0), 1);
    EXPECT_TRUE(figures.commands.empty()) << "nobody walks";
    ASSERT_EQ(battle.combatants.size(), 1u) << "the member beside the enemy attacks it";
    EXPECT_EQ(battle.combatants[0].attacker, 2);
    EXPECT_EQ(battle.combatants[0].targetHex, 604);
    EXPECT_THAT(recorder.trace, ::testing::Contains("AIGroupMoveDone 9"));
    EXPECT_FALSE(leader->IsSubscribed<&Leader::EndGroupMove>(msg::GroupMovementDone));
}

TEST_F(GroupCommands, AGroupWithATwoHexUnitMovesWithoutRotation) {
    fixtures::UnitSketch wide = Member(1, 402);
    wide.twoHex = 1;
    UnitOnMap<Phalanx> phalanx(bus, map, wide, &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    Begin(*leader);

    leader->StartGroupMove();
    ASSERT_EQ(leader->IsGroupMoveInProgress(), 1);
    EXPECT_FALSE(recorder.IsEnabled(model::kRotateClockwiseCommand));
    EXPECT_FALSE(recorder.IsEnabled(model::kRotateCounterClockwiseCommand));
    recorder.Post(msg::RotateRight);
    EXPECT_TRUE(battle.facingChanges.empty());
}

TEST_F(GroupCommands, ClickingTheLeadersOwnHexEndsTheGroupMove) {
    UnitOnMap<HeavyInfantry> first(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    Begin(*leader);
    leader->StartGroupMove();

    recorder.Post(msg::RegionSelected, 202);
    EXPECT_EQ(leader->GetMovementRemaining(), 0);
    EXPECT_EQ(leader->IsSelected(), 0);
    EXPECT_EQ(first->GetHex(), 302);
}

TEST_F(GroupCommands, ADeclinedConfirmationLeavesEverythingAsItWas) {
    UnitOnMap<HeavyInfantry> first(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    Begin(*leader);
    Leader::SetConfirmGroupCommands(1);

    recorder.confirm = 0;
    recorder.Post(msg::LeaderGroupAttack);
    EXPECT_EQ(leader->GetOrdersUsed(), 0);
    EXPECT_EQ(leader->IsGroupMoving(), 0);
    recorder.confirm = 1;
    recorder.Post(msg::LeaderGroupAttack);
    EXPECT_EQ(leader->GetOrdersUsed(), 3);
    EXPECT_THAT(recorder.captions, ElementsAre("Group Attack", "Group Attack"));
}

TEST_F(GroupCommands, AGroupAttackWithNoTargetCountsNothingAndTheLeaderStays) {
    UnitOnMap<HeavyInfantry> first(bus, map, Member(1, 302), &group);
    UnitOnMap<HeavyInfantry> second(bus, map, Member(2, 303), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->SetComputerControlled();
    Begin(*leader);

    EXPECT_EQ(leader->GroupAttack(), 0);
    EXPECT_EQ(leader->GetHex(), 202);
    EXPECT_EQ(first->GetHex(), 302);
    EXPECT_EQ(leader->GetOrdersLeft(), 0) << "a group command uses every order";
    EXPECT_THAT(recorder.trace, ::testing::Contains("AIGroupMoveDone 0")) << "the computer opponent goes on";
}

// The units' moves as the figures were told them, by unit number in order.
std::vector<int> MovedUnits(const doubles::FigureRecorder& figures) {
    std::vector<int> moved;
    for (const LogicalCommandInfo& command : figures.commands)
        if (!doubles::FigureRecorder::PathOf(command).empty()) moved.push_back(command.objectNumber);
    return moved;
}

// A unit that must spend all its movement to come nearer its target moves in the first pass, before a unit
// after it in the group that can close with its own.
TEST_F(GroupCommands, AGroupAttackMovesAUnitThatNeedsAllItsMovementInTheFirstPass) {
    fixtures::UnitSketch slow = Member(1, 305);
    slow.allowance = 2;
    UnitOnMap<HeavyInfantry> far(bus, map, slow, &group);
    UnitOnMap<HeavyInfantry> near(bus, map, Member(2, 605), &group);
    fixtures::UnitSketch enemySketch = Sketch(5, 1, 805, DIRECTION_WEST);
    enemySketch.allowance = 1;
    UnitOnMap<HeavyInfantry> enemy(bus, map, enemySketch);
    PlacedLeader leader(bus, map, Sketch(9, 0, 205), &group);
    leader->SetComputerControlled();
    Begin(*leader);

    EXPECT_EQ(leader->GroupAttack(), 1);
    EXPECT_EQ(map.GetHexDistance(far->GetHex(), 805), 3) << "two hexes nearer: " << far->GetHex();
    EXPECT_EQ(map.GetHexDistance(near->GetHex(), 805), 1);
    const std::vector<int> moved = MovedUnits(figures);
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(std::vector<int>(moved.begin(), moved.begin() + 2), (std::vector<int>{1, 2}));
}

// Hears the volleys ordered: the target hex and the firer.
class VolleyEar : public Component {
  public:
    VolleyEar() : Component("volley ear") {}
    void RegisterHandlers() override { Subscribe<&VolleyEar::Heard>(msg::DoMissileFire); }
    std::vector<MissileFireStruct> volleys;

  private:
    void Heard(const MissileFireStruct& volley) { volleys.push_back(volley); }
};

// A member with an enemy in its zone fires at it in a group attack by the targets it has now, as one that
// never looked at its targets before (a battle opened from a save) does, and its volley is awaited.
TEST_F(GroupCommands, AGroupAttackFiresAtAnEnemyInAMissileMembersZoneAndAwaitsTheVolley) {
    fixtures::UnitSketch archerSketch = Member(1, 303);
    archerSketch.allowance = 0;
    archerSketch.missile = MISSILE_BOW;
    archerSketch.range = 3;
    archerSketch.supply = 4;
    UnitOnMap<Skirmisher> archers(bus, map, archerSketch, &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(5, 1, 403, DIRECTION_SOUTH_WEST));
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    VolleyEar ear;
    ear.AttachToBus(&bus);
    leader->SetComputerControlled();
    Begin(*leader);

    static_cast<void>(leader->GroupAttack());
    ASSERT_EQ(ear.volleys.size(), 1u);
    EXPECT_EQ(ear.volleys.front().targetHex, 403);
    EXPECT_THAT(fixtures::Values(leader->GetMovingUnits()), ElementsAre(1));
    ear.DetachFromBus();
}

// A group attack whose member never reported its move is over when the leader's activation is: in a later
// one that member's own move is no report to the attack, and the computer opponent is told of no group
// command ending.
TEST_F(GroupCommands, AGroupAttackLeftAwaitingCountsNoReportOfALaterActivation) {
    UnitOnMap<HeavyInfantry> far(bus, map, Member(1, 305), &group);
    UnitOnMap<HeavyInfantry> near(bus, map, Member(2, 605), &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(5, 1, 805, DIRECTION_WEST));
    PlacedLeader leader(bus, map, Sketch(9, 0, 205), &group);
    leader->SetComputerControlled();
    Begin(*leader);
    ASSERT_EQ(leader->GroupAttack(), 1);
    for (const LogicalCommandInfo& command : figures.commands)
        if (command.objectNumber != 1 && command.extra) recorder.Post(command.followUp.Id(), *command.extra);
    figures.finished = static_cast<int>(figures.commands.size());
    ASSERT_THAT(fixtures::Values(leader->GetMovingUnits()), ElementsAre(1))
        << "the first member's report is lost";

    // The next turn, with the enemy gone.
    map.RemoveUnitFromHex(enemy.get(), 805);
    recorder.Post(msg::UnitDeselected);
    recorder.Post(msg::BeginTurn, short{2});
    recorder.Post(msg::BeginLeaderOrdersPhase);
    recorder.trace.clear();
    Begin(*leader);
    ASSERT_NE(far->MoveToward(303), model::kMoveNotMade);
    figures.Finish();
    EXPECT_THAT(recorder.trace, ::testing::Not(::testing::Contains("AIGroupMoveDone 0")));
    map.AddUnitToHex(enemy.get(), 805);
}

struct FormationCase {
    const char* name;
    int16_t to;        // the step goes from 505 to this neighbour
    int16_t occupied;  // where the other unit stands (-1 none)
    int32_t side;      // its side; the leader's is 0
    int16_t cost;
};

class FormationSteps : public GroupCommands, public ::testing::WithParamInterface<FormationCase> {};

TEST_P(FormationSteps, RefuseAStepTowardsAnEnemyAheadOfTheLine) {
    PlacedLeader leader(bus, map, Sketch(9, 0, 505), &group);
    std::optional<UnitOnMap<HeavyInfantry>> other;
    if (GetParam().occupied != -1) other.emplace(bus, map, Sketch(5, GetParam().side, GetParam().occupied));
    EXPECT_EQ(leader->GetFormationStepCost(505, GetParam().to), GetParam().cost);
    EXPECT_EQ(Leader::GetFormationStepFunction()(505, GetParam().to, &map, leader.get()), GetParam().cost);
}

// North from 505 to 504: 503 and 502 ahead, 603 and 403 beside 503, 703 and 303 two hexes out to either
// side. North-east from 505 to 605: 704 and 804 ahead; the sides beside it are north and, past east,
// south-east: 703 and 805 beside 704, 603 and 806 two hexes out.
INSTANTIATE_TEST_SUITE_P(Leaders, FormationSteps,
                         ::testing::Values(FormationCase{"OpenGround", 504, -1, 1, 1},
                                           FormationCase{"EnemyTwoHexesAhead", 504, 502, 1, -1},
                                           FormationCase{"FriendTwoHexesAhead", 504, 502, 0, 1},
                                           FormationCase{"EnemyRightBesideTheHexAhead", 504, 603, 1, -1},
                                           FormationCase{"EnemyLeftBesideTheHexAhead", 504, 403, 1, -1},
                                           FormationCase{"EnemyTwoHexesToTheRight", 504, 703, 1, -1},
                                           FormationCase{"EnemyTwoHexesToTheLeft", 504, 303, 1, -1},
                                           FormationCase{"EnemyOnTheHexAheadOnly", 504, 503, 1, 1},
                                           FormationCase{"OpenGroundNorthEast", 605, -1, 1, 1},
                                           FormationCase{"EnemyPastEastBesideTheHexAhead", 605, 805, 1, -1},
                                           FormationCase{"EnemyPastEastTwoHexesOut", 605, 806, 1, -1},
                                           FormationCase{"EnemyTwoHexesNorthOfNorthEast", 605, 603, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RetreatCase {
    const char* name;
    int16_t leaderHex;
    int32_t edge;
    int16_t target;
};

class Retreats : public GroupCommands, public ::testing::WithParamInterface<RetreatCase> {};

TEST_P(Retreats, AimAtTheLastColumnOrRowInsideTheMap) {
    PlacedLeader leader(bus, map, Sketch(9, 0, GetParam().leaderHex), &group);
    leader->SetRoutEdge(GetParam().edge);
    EXPECT_EQ(leader->GetRetreatTarget(), GetParam().target);
}

// The map has 10 columns and 10 rows; column 9 is odd, so its last row is a half hex.
INSTANTIATE_TEST_SUITE_P(Leaders, Retreats,
                         ::testing::Values(RetreatCase{"Top", 404, 1, 400}, RetreatCase{"Right", 404, 3, 904},
                                           RetreatCase{"RightOnTheLastRow", 409, 3, 908},
                                           RetreatCase{"Bottom", 404, 5, 409},
                                           RetreatCase{"BottomOfAnOddColumn", 302, 5, 308},
                                           RetreatCase{"Left", 404, 7, 4},
                                           RetreatCase{"NoEdge", 404, 0, 404}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupCommands, ARetreatToTheRightEdgeTakesTheGroupToTheLastColumn) {
    fixtures::UnitSketch a = Member(1, 304), b = Member(2, 305);
    a.allowance = b.allowance = 10;
    UnitOnMap<HeavyInfantry> first(bus, map, a, &group);
    UnitOnMap<HeavyInfantry> second(bus, map, b, &group);
    fixtures::UnitSketch chief = Sketch(9, 0, 204);
    chief.allowance = 10;
    PlacedLeader leader(bus, map, chief, &group);
    for (VXUnit* unit : std::initializer_list<VXUnit*>{first.get(), second.get(), leader.get()})
        unit->SetRoutEdge(3);
    Begin(*leader);

    recorder.Post(msg::LeaderGroupRetreat);
    EXPECT_EQ(first->GetHex(), 904);
    EXPECT_EQ(second->GetHex(), 905);
    EXPECT_EQ(map.GetHexDistance(leader->GetHex(), 904), 1) << "beside his group: " << leader->GetHex();
    EXPECT_EQ(leader->IsGroupMoving(), 1);
}

TEST_F(GroupCommands, RestoringCohesionTakesOnlyTheUnitsWithHits) {
    UnitOnMap<HeavyInfantry> shaken(bus, map, Member(1, 302), &group);
    UnitOnMap<HeavyInfantry> fresh(bus, map, Member(2, 303), &group);
    Enlist(*shaken);
    shaken->CohesionHits = 3;
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    Begin(*leader);
    platform::DiceScript dice({99});

    recorder.Post(msg::LeaderGroupRestoreCohesion);
    EXPECT_EQ(leader->GetOrdersLeft(), 0);
    EXPECT_EQ(shaken->HasActedThisActivation(), 1);
    EXPECT_EQ(fresh->HasActedThisActivation(), 0);
    EXPECT_EQ(dice.Remaining(), 0u);
}

// A leader of nation 6, 9 or 10 is offered his line extension when his group holds a cohort; any other
// leader, or one without cohorts, is not.
TEST_F(GroupCommands, TheLineExtensionIsOfferedToALeaderOfTheLegionsWithCohorts) {
    struct Case {
        int32_t side;
        bool cohort;
        bool offered;
    };
    for (const Case& c : {Case{NATION_ROMAN, true, true}, Case{NATION_ORLATHIAN, true, true},
                          Case{NATION_DREVANIAN, true, true}, Case{NATION_CARTHAGINIAN, true, false},
                          Case{NATION_ORLATHIAN, false, false}}) {
        fixtures::UnitSketch member = Member(1, 303), chief = Sketch(9, c.side, 202);
        member.side = c.side;
        std::optional<UnitOnMap<Cohort>> cohort;
        std::optional<UnitOnMap<HeavyInfantry>> infantry;
        if (c.cohort)
            cohort.emplace(bus, map, member, &group);
        else
            infantry.emplace(bus, map, member, &group);
        PlacedLeader leader(bus, map, chief, &group);
        Begin(*leader);
        EXPECT_EQ(recorder.IsEnabled(model::kLineExtensionCommand), c.offered)
            << "side " << c.side << (c.cohort ? " with a cohort" : " without cohorts");
        leader->Finish();
        EXPECT_FALSE(recorder.IsEnabled(model::kLineExtensionCommand));
    }
}

// Facing north, a cohort at 303 has its partner (a cohort of its grade and group) just ahead at 302: with the
// leader facing east it steps up beside it to 403, north-east, the east turned counter-clockwise. A cohort
// whose unit ahead is of another grade, and one with nobody ahead, stay; the leader's orders are spent.
TEST_F(GroupCommands, ALineExtensionBringsACohortWithItsPartnerAheadUpBesideIt) {
    fixtures::UnitSketch rear = Member(1, 303, DIRECTION_NORTH), front = Member(2, 302, DIRECTION_NORTH),
                         veteran = Member(3, 603, DIRECTION_NORTH), recruit = Member(4, 602, DIRECTION_NORTH);
    recruit.legion = LEGION_GRADE_2;
    for (fixtures::UnitSketch* sketch : {&rear, &front, &veteran, &recruit}) sketch->side = NATION_ORLATHIAN;
    UnitOnMap<Cohort> rearCohort(bus, map, rear, &group);
    UnitOnMap<Cohort> frontCohort(bus, map, front, &group);
    UnitOnMap<Cohort> veteranCohort(bus, map, veteran, &group);
    UnitOnMap<Cohort> recruitCohort(bus, map, recruit, &group);
    PlacedLeader leader(bus, map, Sketch(9, NATION_ORLATHIAN, 801), &group);
    Begin(*leader);
    ASSERT_TRUE(recorder.IsEnabled(model::kLineExtensionCommand));

    recorder.Post(msg::LeaderMLE);
    EXPECT_EQ(rearCohort->GetHex(), 403);
    EXPECT_EQ(frontCohort->GetHex(), 302);
    EXPECT_EQ(veteranCohort->GetHex(), 603) << "its unit ahead is of another grade";
    EXPECT_EQ(recruitCohort->GetHex(), 602) << "nobody ahead";
    EXPECT_EQ(leader->GetOrdersLeft(), 0);
    EXPECT_FALSE(recorder.IsEnabled(model::kLineExtensionCommand));
}

}  // namespace

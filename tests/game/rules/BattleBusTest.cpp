// The battle bus on the application bus: the messages that stay on the battle's bus, and the look-ups and
// small handlers that find units by number.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/ModelMessages.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

// Two logs listen for the same five messages, one on each bus, while the sender is attached to the
// battle bus alone. What the application log holds is therefore exactly what the battle bus passed
// up.
TEST(BattleBus, BattleOnlyMessagesNeverReachTheApplicationBus) {
    fixtures::BattleLoad battle;
    const std::vector<std::string> names{"LegalUnits", "MovementDone", "FindLeader", "ScenarioLoaded"};
    fixtures::PayloadLog onBattle{"on the battle bus", names, {BEGIN_GAME}};
    fixtures::PayloadLog onApplication{"on the application bus", names, {BEGIN_GAME}};
    onBattle.AttachToBus(&battle.layer);
    onApplication.AttachToBus(&battle.fixture.app);
    fixtures::Sender unit;
    unit.AttachToBus(&battle.layer);

    unit.PostNamedEmpty("LegalUnits");
    unit.PostNamedEmpty("MovementDone");
    // The query hands back a container that the caller owns, so the unique_ptr frees it at once;
    // only the fact that it was asked matters here.
    std::unique_ptr<ContainerBase>(unit.QueryNamedEmpty("FindLeader"));
    unit.PostEmpty(BEGIN_GAME);
    unit.Post(msg::ScenarioLoaded, TeamInfoStruct());
    battle.fixture.app.RunAllTasks();

    // The four names and BEGIN_GAME make five on the battle bus. Of these, ScenarioLoaded alone
    // goes on to the application.
    EXPECT_EQ(onBattle.names.size(), 5u);
    EXPECT_EQ(onApplication.names, (std::vector<std::string>{"ScenarioLoaded"}));
    unit.DetachFromBus();
    onApplication.DetachFromBus();
    onBattle.DetachFromBus();
}

}  // namespace

namespace {

// Each test asks or posts through `asker`, a component on the battle's own bus, so the layer's
// handlers are exercised by message as well as by direct call.
class BattleLookUps : public testing::Test {
  protected:
    void SetUp() override {
        battle.Load(fixtures::MinimalBattle());
        asker.AttachToBus(&battle.layer);
    }
    void TearDown() override { asker.DetachFromBus(); }

    fixtures::BattleLoad battle;
    fixtures::Sender asker;
};

TEST_F(BattleLookUps, UnitsAreFoundByNumber) {
    // Reading through a const layer yields const pointers, which the expectations cast back to
    // match the answers' types.
    const VXLogicalLayer& layer = battle.layer;
    const Leader* homeLeader = fixtures::Values(layer.HomeLeaders())[0];
    const Combat* skirmisher = fixtures::Values(layer.VisitorCombatUnits())[1];
    EXPECT_EQ(asker.Query(msg::GetUnitByNum, short{0}),
              std::optional<VXUnit*>(const_cast<Leader*>(homeLeader)));
    // Number 0 belongs to a leader, so the combat look-up does answer, but with null: an optional
    // holding nullptr, not an empty one.
    EXPECT_EQ(asker.Query(msg::GetCombatUnitByNum, short{0}), std::optional<Combat*>(nullptr));
    EXPECT_EQ(asker.Query(msg::GetCombatUnitByNum, short{5}),
              std::optional<Combat*>(const_cast<Combat*>(skirmisher)));
    // 6 is just past the skirmisher's 5; -1 and 0x7FFF try the negative and the largest short.
    for (short number : {-1, 6, 0x7FFF}) {
        EXPECT_EQ(asker.Query(msg::GetUnitByNum, number), std::optional<VXUnit*>(nullptr)) << number;
        EXPECT_EQ(layer.FindLeaderByNumber(number), nullptr) << number;
    }
}

TEST_F(BattleLookUps, FindLeaderAnswersTheHexOfTheGroupsLeader) {
    EXPECT_EQ(asker.Query(msg::FindLeader, short{2}), std::optional<short>(502));
    // A number that leads to no leader is answered with -1 rather than left unanswered.
    EXPECT_EQ(asker.Query(msg::FindLeader, short{7}), std::optional<short>(-1));
    EXPECT_EQ(asker.Query(msg::ActiveGroup), std::optional<Group*>(nullptr));
}

TEST_F(BattleLookUps, AFacingChangeIsAnsweredOnlyForAUnitThatExists) {
    const Combat* foot = fixtures::Values(battle.layer.HomeCombatUnits())[0];
    const DIRECTION before = foot->GetFacing();
    EXPECT_EQ(asker.Query(msg::ChangeFacing, ChangeFacingStruct(TURN_CLOCKWISE, 1, 2)),
              std::optional<short>(2));
    EXPECT_NE(foot->GetFacing(), before);
    // For unit 40 nobody answers, so the optional is empty, unlike the look-ups above, which
    // answer null.
    EXPECT_EQ(asker.Query(msg::ChangeFacing, ChangeFacingStruct(TURN_CLOCKWISE, 1, 40)), std::nullopt);
}

TEST_F(BattleLookUps, AnEliminatedUnitLeavesItsGroupAndALeaderLeavingKeepsHis) {
    Combat* foot = fixtures::Values(battle.layer.HomeCombatUnits())[0];
    // The group is fetched before the elimination, since the foot no longer points to it
    // afterwards.
    Group* left = fixtures::Values(battle.layer.Groups())[0];
    asker.Post(msg::UnitEliminated, EliminateUnitData(NATION_MACEDONIAN, 6, COMBAT_HEAVY_INFANTRY, 2));
    // The last argument is the unit number: 2 is the foot, 0 the leader, who stays tied to his
    // group in both directions.
    asker.Post(msg::UnitEliminated, EliminateUnitData(NATION_MACEDONIAN, 55, COMBAT_NONE, 0));
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(foot->GetGroup(), nullptr);
    EXPECT_EQ(foot->GetGroupId(), -1);
    EXPECT_EQ(left->GetUnits().Count(), 1);
    EXPECT_EQ(left->GetLeader(), battle.layer.FindLeaderByNumber(0));
    EXPECT_EQ(battle.layer.FindLeaderByNumber(0)->GetGroup(), left);
    EXPECT_TRUE(battle.fixture.platform.MessageBoxes().empty());
}

TEST_F(BattleLookUps, HitsReachTheCombatUnitNamed) {
    // Two hits for unit 3, which is where the count is read back.
    asker.Post(msg::TQHit, TQHitInfo(2, DEATH_OTHER_RULE, 3));
    asker.Post(msg::ShowOCR, short{1});
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(battle.layer.FindCombatUnitByNumber(3)->GetCohesionHits(), 2);
    EXPECT_EQ(battle.layer.ShowsOverallResults(), 1);
    EXPECT_TRUE(battle.fixture.platform.MessageBoxes().empty());
}

}  // namespace

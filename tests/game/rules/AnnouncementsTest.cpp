// The announcements every unit of the battle hears alike, delivered through the battle's bus: every unit
// in play hears them, and a unit that left the battle or the bus no longer does.
#include <gtest/gtest.h>

#include "game/control/payloads/SetupRecords.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

class Announcements : public testing::Test {
  protected:
    void SetUp() override {
        battle.Load(fixtures::MinimalBattle());
        announcer.AttachToBus(&battle.layer);
        for (Combat* unit : battle.layer.HomeCombatUnits()) units.push_back(unit);
        for (Combat* unit : battle.layer.VisitorCombatUnits()) units.push_back(unit);
        for (Leader* leader : battle.layer.HomeLeaders()) units.push_back(leader);
    }
    void TearDown() override { announcer.DetachFromBus(); }

    // "LegalUnits" for `side` over the hexes of every unit of the battle.
    void AnnounceEveryHexLegalFor(int32_t side) {
        List<short> hexes;
        for (VXUnit* unit : units) hexes.Append(unit->GetHex());
        announcer.Post(msg::LegalUnits, PossibleMoveData(side, hexes));
        battle.fixture.app.RunAllTasks();
    }

    fixtures::BattleLoad battle;
    fixtures::Sender announcer;
    std::vector<VXUnit*> units;
};

TEST_F(Announcements, EveryUnitInPlayHearsThemAndOneThatLeftDoesNot) {
    ASSERT_GE(units.size(), 4u);
    const int32_t home = units.front()->GetSide();
    AnnounceEveryHexLegalFor(home);
    // The leaders are never legal to order, as the fighting units of another side or of no group.
    for (VXUnit* unit : units)
        EXPECT_EQ(unit->IsLegalToOrder(),
                  !unit->IsLeader() && unit->GetSide() == home && unit->GetGroupId() != -1 ? 1 : 0)
            << unit->GetUnitNumber();

    VXUnit* gone = units[0];
    VXUnit* detached = units[1];
    ASSERT_EQ(detached->IsLegalToOrder(), 1) << "a home unit of a group";
    gone->LeaveBattle();
    detached->DetachFromBus();
    announcer.Post(msg::LegalUnits, PossibleMoveData(home, List<short>()));
    static_cast<void>(announcer.Query(msg::BeginLeaderOrdersPhase));
    battle.fixture.app.RunAllTasks();
    for (VXUnit* unit : units) {
        if (unit == gone || unit == detached) continue;
        EXPECT_EQ(unit->IsLegalToOrder(), 0) << unit->GetUnitNumber();
        EXPECT_EQ(unit->HasActedThisActivation(), 0) << unit->GetUnitNumber();
        EXPECT_EQ(unit->GetMovementRemaining(), unit->GetMovementAllowance()) << unit->GetUnitNumber();
    }
    EXPECT_EQ(gone->HasActedThisActivation(), 1) << "the unit that left the battle heard the orders phase";
    EXPECT_EQ(detached->IsLegalToOrder(), 1) << "the unit off the bus heard the legal units";

    detached->AttachToBus(&battle.layer);
    AnnounceEveryHexLegalFor(home);
    EXPECT_EQ(detached->IsLegalToOrder(), 1) << "the unit back on the bus hears them again";
    EXPECT_EQ(gone->IsLegalToOrder(), 0);
    EXPECT_TRUE(battle.fixture.platform.MessageBoxes().empty());
}

}  // namespace

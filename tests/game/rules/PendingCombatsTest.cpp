// Pending shock combats on the battle bus: attackers joining a combat, defenders moving into a newer combat
// on their hex, units leaving combats, the battle arrows of each pair, and requests that name no side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

using fixtures::ListOf;
using fixtures::ScenarioUnit;

// Home attackers A (number 2, hex 305) and B (3, hex 307); visiting defenders D (4, hex 306) and E (5, 406).
fixtures::ScenarioFile Skirmish() {
    // A unit's number is its place in this list, counted from 0 with the leaders included, so
    // inserting a unit renumbers those after it. The file's hexes stand 1000 above the battle's:
    // 1305 is hex 305.
    fixtures::ScenarioFile file;
    file.groups = {{1, "Home"}, {2, "Visitors"}};
    file.units = {
        ScenarioUnit::Leader("Home Leader", 2, 1205, 1, 11),
        ScenarioUnit::Leader("Visiting Leader", 1, 1502, 2, 9),
        ScenarioUnit::Fighter(6, 45, 2, 1305, 1),
        ScenarioUnit::Fighter(6, 45, 2, 1307, 1),
        ScenarioUnit::Fighter(6, 45, 1, 1306, 2),
        ScenarioUnit::Fighter(6, 45, 1, 1406, 2),
    };
    return file;
}

// Tests change combats through bus requests alone, then compare the layer's own list of combats
// with the arrow messages logged on the way.
class PendingCombats : public testing::Test {
  protected:
    void SetUp() override {
        battle.Load(Skirmish());
        // Attached after the load, so the log starts with what the test itself causes.
        arrows.AttachToBus(&battle.layer);
        asker.AttachToBus(&battle.layer);
    }
    void TearDown() override {
        asker.DetachFromBus();
        arrows.DetachFromBus();
    }

    // Posts one attacker's request against the defenders it designates; an empty list designates
    // none. Two attackers on one combat therefore take two calls.
    void Attack(short attacker, std::initializer_list<unsigned short> defenders, short target,
                short charge = 0) {
        asker.Post(msg::AddCombatants,
                   CombatNameStruct(attacker, ListOf<unsigned short>(defenders), -1, {}, charge, target));
        // The request is posted, so the tasks must run before a test reads the combats or arrows.
        battle.fixture.app.RunAllTasks();
    }
    void Remove(short number) {
        asker.Post(msg::RemoveFromCombat, number);
        battle.fixture.app.RunAllTasks();
    }
    std::vector<CombatStruct> Combats() const { return fixtures::Values(*battle.layer.PendingCombats()); }
    // Gives the pairs in the order the messages were sent, and tests compare that order too.
    std::vector<std::pair<short, short>> Arrows(const std::string& name) const {
        std::vector<std::pair<short, short>> pairs;
        for (const BattleArrowStruct& arrow : arrows.All<BattleArrowStruct>(name)) {
            pairs.emplace_back(arrow.fromHex, arrow.toHex);
        }
        return pairs;
    }
    static std::vector<short> Numbers(const List<Combat*>& units) {
        std::vector<short> numbers;
        for (const Combat* unit : units) numbers.push_back(unit->GetUnitNumber());
        return numbers;
    }

    fixtures::BattleLoad battle;
    fixtures::PayloadLog arrows{"arrows", {"AddBattleArrow", "RemoveBattleArrow"}};
    fixtures::Sender asker;
};

using Pairs = std::vector<std::pair<short, short>>;

// Defender 4 is named by both requests yet listed once. The charge flags run parallel to the
// attackers: unit 2 has 1, unit 3 has 0.
TEST_F(PendingCombats, TwoAttackersOnOneHexMakeOneCombat) {
    Attack(2, {4}, 306, 1);
    Attack(3, {4}, 306, 0);
    const auto combats = Combats();
    ASSERT_EQ(combats.size(), 1u);
    EXPECT_EQ(Numbers(combats[0].attackers), (std::vector<short>{2, 3}));
    EXPECT_EQ(fixtures::Values(combats[0].chargeFlags), (std::vector<short>{1, 0}));
    EXPECT_EQ(Numbers(combats[0].defenders), (std::vector<short>{4}));
    EXPECT_EQ(Arrows("AddBattleArrow"), (Pairs{{305, 306}, {307, 306}}));
}

// The first attack names 5 before 4, so its arrows run 305 to 406, then 305 to 306. The second
// takes unit 4 away: 305 to 306 is removed, 307 to 306 added, and the older combat goes on with
// defender 5.
TEST_F(PendingCombats, ADefenderTakenIntoANewCombatLosesItsOldArrows) {
    Attack(2, {5, 4}, 406);
    Attack(3, {4}, 306);
    const auto combats = Combats();
    ASSERT_EQ(combats.size(), 2u);
    EXPECT_EQ(Numbers(combats[0].defenders), (std::vector<short>{5}));
    EXPECT_EQ(Numbers(combats[1].defenders), (std::vector<short>{4}));
    EXPECT_EQ(Arrows("AddBattleArrow"), (Pairs{{305, 406}, {305, 306}, {307, 306}}));
    EXPECT_EQ(Arrows("RemoveBattleArrow"), (Pairs{{305, 306}}));
}

// A combat cannot stay without attackers, although its defender is still there.
TEST_F(PendingCombats, RemovingTheOnlyAttackerDeletesTheCombat) {
    Attack(2, {4}, 306);
    Remove(2);
    EXPECT_TRUE(Combats().empty());
    EXPECT_EQ(Arrows("RemoveBattleArrow"), (Pairs{{305, 306}}));
}

// With unit 4 gone from 306, the target becomes 406, where the remaining defender 5 stands. The
// two later removals must leave the combat alone.
TEST_F(PendingCombats, RemovingTheTargetHexDefenderMovesTheTargetHex) {
    Attack(2, {4, 5}, 306);
    Remove(4);
    const auto combats = Combats();
    ASSERT_EQ(combats.size(), 1u);
    EXPECT_EQ(combats[0].targetHex, 406);
    EXPECT_EQ(Numbers(combats[0].defenders), (std::vector<short>{5}));
    Remove(4);  // in no combat now
    Remove(0);  // a leader is never in one
    EXPECT_EQ(Combats().size(), 1u);
}

// The target hex decides which combat is joined: unit 5 stands on 406, but the request names 306,
// so 5 is added behind 4.
TEST_F(PendingCombats, AnAttackOnAHexWithACombatJoinsIt) {
    Attack(2, {4}, 306);
    Attack(3, {5}, 306);  // no designated defender stands on the hex
    const auto combats = Combats();
    ASSERT_EQ(combats.size(), 1u);
    EXPECT_EQ(Numbers(combats[0].attackers), (std::vector<short>{2, 3}));
    EXPECT_EQ(Numbers(combats[0].defenders), (std::vector<short>{4, 5}));
}

// Numbers 77 and 88 belong to no unit of the skirmish, whose last is 5.
TEST_F(PendingCombats, ARequestWhoseSidesCannotBeToldIsIgnored) {
    Attack(77, {88}, 306);
    Attack(2, {}, 306);  // a home attacker is told from the visitors only by a designated defender
    EXPECT_TRUE(Combats().empty());
    EXPECT_TRUE(Arrows("AddBattleArrow").empty());
}

}  // namespace

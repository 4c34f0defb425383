// A battle closed while one of its leaders, units or the battle itself waits on a question, as when the close
// of a network game is delivered while a question relayed to the other machines awaits their answers: the
// asker stops where the question came back, reading nothing of the closed battle, whose units go once no
// handler of theirs is under way, and the battle's bus holds what it held before the battle was loaded.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Leader.h"
#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/ClosingPeer.h"
#include "tests/game/rules/FlowBattle.h"

namespace {

using fixtures::Archer;
using fixtures::Fighting;
using fixtures::ScenarioUnit;

struct Asking {
    std::string what;
    std::string question;
    std::vector<ScenarioUnit> units;
    std::vector<long> dice;
    std::function<void(fixtures::Sender&, VXLogicalLayer&)> ask;

    friend void PrintTo(const Asking& asking, std::ostream* out) { *out << asking.what; }
};

ScenarioUnit WithQuality(ScenarioUnit unit, uint16_t tq) {
    unit.tq = tq;
    return unit;
}

// The home horse (unit 2) on 405 charges the visitor on 505 (unit 3), and the shock is fought.
void Shock(fixtures::Sender& sender, VXLogicalLayer& layer) {
    sender.Post(msg::AddCombatants,
                CombatNameStruct(2, fixtures::ListOf<unsigned short>({3}), -1, {}, 0, 505));
    GlobalApplication->RunAllTasks();
    ASSERT_FALSE(layer.PendingCombats()->IsEmpty());
    sender.Post(msg::PerformShock);
}

// The battle of the case loaded, its question asked and `act` done by the peer answering it.
class ClosedUnderQuestion : public testing::TestWithParam<Asking> {
  protected:
    void SetUp() override {
        before = fixtures::SubscriptionsOf::Held(battle.layer);
        battle.Load(fixtures::FlowScenario(GetParam().units));
        ASSERT_FALSE(battle.layer.Leaders().IsEmpty());
    }
    void AskWhile(const std::function<void()>& act) {
        fixtures::ActWhileAnswering peer(GetParam().question, act);
        figures.AttachToBus(&battle.layer);
        sender.AttachToBus(&battle.layer);
        peer.AttachToBus(&battle.layer);
        platform::DiceScript dice{};
        for (long value : GetParam().dice) dice.Add(value);
        GetParam().ask(sender, battle.layer);
        battle.fixture.app.RunAllTasks();
        ASSERT_TRUE(peer.asked) << "the question was never asked";
    }
    void Close() {
        sender.Post(msg::CloseGame);
        GlobalApplication->RunAllTasks();
    }
    void TearDown() override {
        sender.DetachFromBus();
        figures.DetachFromBus();
        EXPECT_EQ(fixtures::SubscriptionsOf::Held(battle.layer), before);
    }

    fixtures::BattleLoad battle;
    std::map<std::pair<const void*, int32_t>, int> before;
    fixtures::EchoingFigures figures;
    fixtures::Sender sender;
};

TEST_P(ClosedUnderQuestion, TheAskerStopsThereAndTheBusHoldsWhatItHeldBefore) {
    AskWhile([this] { Close(); });
    EXPECT_TRUE(battle.layer.Leaders().IsEmpty());
    EXPECT_EQ(battle.layer.GetLandscape(), nullptr);
}

// A new battle loaded inside the same wait, after the close, is the one the layer holds once the stopped
// asker's frames are gone: whole, its components on the bus, and closed in its turn as any battle is.
TEST_P(ClosedUnderQuestion, ABattleLoadedInsideTheWaitStandsWholeAfterTheAskerStops) {
    AskWhile([this] {
        Close();
        battle.Load(fixtures::FlowScenario({Fighting(6, 45, 2, 1612, 3)}), "next.scn");
    });
    ASSERT_NE(battle.layer.GetLandscape(), nullptr);
    ASSERT_FALSE(battle.layer.Leaders().IsEmpty());
    for (Leader* leader : battle.layer.Leaders()) EXPECT_NE(leader->GetBus(), nullptr) << leader->Name();
    for (Combat* unit : *battle.layer.AllCombatUnits()) EXPECT_EQ(unit->GetBus(), &battle.layer);
    Close();
    EXPECT_TRUE(battle.layer.Leaders().IsEmpty());
}

// The horse and a unit of foot, or an elephant, that the shock breaks.
std::vector<ScenarioUnit> HorseAgainst(uint32_t code, int16_t artwork) {
    return {WithQuality(Fighting(3, 31, 2, 1405, 3), 20),
            WithQuality(Fighting(code, artwork, 1, 1505, 7, 2), 2)};
}

INSTANTIATE_TEST_SUITE_P(
    Battle, ClosedUnderQuestion,
    testing::Values(
        // The home leader ends his orders and asks whether he may try for momentum.
        Asking{"LeaderMomentum",
               "CanAttemptMomentum",
               {Fighting(6, 45, 2, 1610, 3)},
               {},
               [](fixtures::Sender& sender, VXLogicalLayer& layer) {
                   // The battle builds leader doubles; the real leader subscribes here.
                   layer.FindLeaderByNumber(0)->Leader::SubscribeActivation();
                   sender.Post(msg::ActivateLeader, static_cast<unsigned short>(0));
                   GlobalApplication->RunAllTasks();
                   sender.Post(msg::EndOrdersPhase);
               }},
        // A unit entering hex 610 draws the volley of the archer facing it, which the figures show.
        Asking{"ReactionFire",
               "DoMissileFire",
               {Fighting(6, 45, 2, 1610, 3), Archer(1, 1611, 2)},
               {0, 0},
               [](fixtures::Sender& sender, VXLogicalLayer&) {
                   static_cast<void>(sender.DirectQuery(msg::EntryReactionFire, short{610}));
               }},
        // The foot broken by the shock leaves its combat as it begins to rout.
        Asking{"Rout", "RemoveFromCombat", HorseAgainst(6, 45), {9, 6, 0, 9, 0, 0, 0, 0}, Shock},
        // The elephant broken by the shock begins its rampage.
        Asking{
            "ElephantRampage", "BeginElephantRampage", HorseAgainst(5, 44), {9, 6, 0, 9, 0, 0, 0, 0}, Shock},
        // The horse pursues the broken foot: it moves, and the commentary tells the pursuit.
        Asking{"PursuerMoves", "UnitMovement", HorseAgainst(6, 45), {9, 6, 0, 9, 0, 0, 0, 0}, Shock},
        Asking{"Pursuit", "StartText", HorseAgainst(6, 45), {9, 6, 0, 9, 0, 0, 0, 0}, Shock}),
    fixtures::NameFromWhat());

}  // namespace

// The host takes one report of a step from each client in each wait, over the session service on loopback:
// a report sent twice would end the wait for a player who has not reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/game/net/HostOnLoopback.h"

namespace {

using namespace hostonloopback;

const GUID kReportGame = {0x5EC0DE04, 0x0BA7, 0x7E13, {1, 2, 3, 4, 5, 6, 7, 11}};

// Hannibal reports twice in one wait: the second report is refused, so that the host still waits for its
// own player; the next wait takes his report again.
TEST(ReportOnceTest, AClientsSecondReportInOneWaitIsRefused) {
    aitest::WholeBattle battle{aitest::MinimalScripted(),
                               fixtures::MapFile(20, 20),
                               {aitest::SideFile("minimal_H1.AI"), aitest::SideFile("minimal_V1.AI")}};
    VXNetComponent net;
    fixtures::PayloadLog hostLog{"host log", RelayedNames(), RelayedFixedIds()};
    Client hannibal{kReportGame, kClientPlayer};
    LoopbackSessions sessions{49000};
    ASSERT_TRUE(LoadHostBattle(battle));
    auto* control = dynamic_cast<GameControl*>(battle.Layer().GetGameControl());
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->PlayerCount(), 2);
    hostLog.AttachToBus(&battle.battle.fixture.app);
    DirectPlayIO* host = OpenHostAndClients(battle, net, kReportGame, {&hannibal.link});
    ASSERT_NE(host, nullptr);
    const Container<std::string> report("viewing combat results");
    const auto synchronized = [&] {
        return std::count(hostLog.names.begin(), hostLog.names.end(), std::string("GameSynchronized"));
    };
    const auto settle = [&] { SettleThrough(battle, hostLog, hannibal, {&hannibal}); };

    hannibal.Send(msg::SynchronizeGame.Id(), report);
    hannibal.Send(msg::SynchronizeGame.Id(), report);
    settle();
    if (HasFatalFailure()) return;
    EXPECT_EQ(control->PlayersStillToReport(), 1) << "the host's player is still waited for";
    EXPECT_EQ(synchronized(), 0);
    EXPECT_EQ(host->RefusedMessages(), 1);
    ASSERT_EQ(LoopbackSessions::boxes.size(), 1u);
    EXPECT_TRUE(LoopbackSessions::boxes[0].starts_with("Hannibal sent \"SynchronizeGame\""))
        << LoopbackSessions::boxes[0];

    battle.input.Post(msg::SynchronizeGame, std::string("viewing combat results"));
    ASSERT_TRUE(fixtures::PumpUntil([&] { return synchronized() == 1; }));
    EXPECT_EQ(control->PlayersStillToReport(), -1);
    hannibal.Send(msg::SynchronizeGame.Id(), report);
    settle();
    if (HasFatalFailure()) return;
    EXPECT_EQ(control->PlayersStillToReport(), 1) << "his report of the next wait counts";
    EXPECT_EQ(host->RefusedMessages(), 1);
    host->Close();
    hannibal.link.Close();
}

}  // namespace

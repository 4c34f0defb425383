// An elephant's rampage rolled by a client of a host with three clients, over the session service on
// loopback: only the machine that rolled it ends it. Another player's departure ends nothing; a client who
// leads the elephant but did not roll its rampage can neither end it nor roll it again; when the rolling
// machine leaves, the host ends the rampage once, on its own battle and on every machine that stays, before
// the departure itself. Every machine that stays carries out the same rampages and ends in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/game/net/HostOnLoopback.h"

namespace {

using namespace hostonloopback;

const GUID kRampageGame = {0x5EC0DE05, 0x0BA7, 0x7E14, {1, 2, 3, 4, 5, 6, 7, 11}};
const std::string kMago = "Mago";
const std::string kHasdrubal = "Hasdrubal";

// The rampages begun and the eliminations carried out, in order, as "<message> <unit>", of what the log
// holds but the indices left out.
std::vector<std::string> RampageEvents(const fixtures::PayloadLog& log,
                                       const std::set<std::size_t>& own = {}) {
    std::vector<std::string> events;
    for (std::size_t i = 0; i < log.names.size(); ++i) {
        if (own.count(i)) continue;
        DoRampageStruct rampage;
        short unit = -1;
        if (log.names[i] == "DoRampagingActions" && ExtractPayload(log.payloads[i].get(), rampage))
            events.push_back("rampage " + std::to_string(rampage.unit));
        if (log.names[i] == "EliminateUnit" && ExtractPayload(log.payloads[i].get(), unit))
            events.push_back("eliminate " + std::to_string(unit));
    }
    return events;
}

class RampageDeparture : public ::testing::Test {
  protected:
    ~RampageDeparture() override {
        for (DirectPlayIO* link : {host, &hannibal.link, &mago.link, &hasdrubal.link})
            if (link) link->Close();
    }

    // The larger battle on the host: the host leads the home side, Hannibal the visitors but the leader of
    // the visiting elephant, whom Mago leads; Hasdrubal leads nobody. The battle stands in a step of
    // Hannibal's.
    void Load() {
        ASSERT_TRUE(LoadHostBattle(battle));
        for (Combat* unit : battle.Layer().VisitorCombatUnits())
            if (auto* elephant = dynamic_cast<Elephant*>(unit)) visiting = elephant;
        for (Combat* unit : battle.Layer().HomeCombatUnits())
            if (auto* elephant = dynamic_cast<Elephant*>(unit)) home = elephant;
        ASSERT_NE(visiting, nullptr);
        ASSERT_NE(home, nullptr);
        const Leader* elephantLeader = nullptr;
        for (const Leader* leader : battle.Layer().VisitorLeaders())
            if (leader->GetGroupId() == visiting->GetGroupId()) elephantLeader = leader;
        ASSERT_NE(elephantLeader, nullptr);
        static_cast<void>(battle.input.Query(msg::SetPlayerInfo,
                                             PlyrInfo(kMago, kMago + " (" + elephantLeader->Name() + ") ")));
        static_cast<void>(battle.input.Query(msg::SetPlayerInfo, PlyrInfo(kHasdrubal, kHasdrubal + " () ")));
        ASSERT_TRUE(StandInStepOf(battle, kClientPlayer));
        auto* control = dynamic_cast<GameControl*>(battle.Layer().GetGameControl());
        ASSERT_NE(control, nullptr);
        for (int16_t i = 0; i < control->EntryCount(); ++i)
            if (control->Entry(i).leader == elephantLeader) EXPECT_EQ(control->Entry(i).playerName, kMago);
    }

    // Opens the links, and the host's network component knows the four players and hears departures.
    void Connect() {
        hostLog.AttachToBus(&battle.battle.fixture.app);
        departures.AttachToBus(&battle.battle.fixture.app);
        host = OpenHostAndClients(battle, net, kRampageGame, {&hannibal.link, &mago.link, &hasdrubal.link});
        ASSERT_NE(host, nullptr);
        net.SetServer(1);
        net.SetPlayers(
            kHostPlayer, fixtures::ListOf<std::string>({kHostPlayer, kClientPlayer, kMago, kHasdrubal}),
            fixtures::ListOf<unsigned long>({host->ConnectionValue(), hannibal.link.ConnectionValue(),
                                             mago.link.ConnectionValue(), hasdrubal.link.ConnectionValue()}));
        net.ListenForDepartures();
    }

    void Settle(Client& from, const std::vector<const Client*>& staying) {
        SettleThrough(battle, hostLog, from, staying);
    }

    // The client leaves the session; pumps until the host has applied its departure.
    void Leave(Client& client, const std::string& name) {
        client.link.Close();
        ASSERT_TRUE(fixtures::PumpUntil([&] {
            const std::vector<std::string> left = departures.All<std::string>("PlayerDeleted");
            return std::find(left.begin(), left.end(), name) != left.end();
        }));
    }

    static Container<DoRampageStruct> RampageOf(const Elephant& elephant) {
        List<short> path;
        path.Append(elephant.GetHex());
        return Container<DoRampageStruct>(DoRampageStruct(elephant.GetUnitNumber(), path));
    }
    static Container<short> EliminationOf(const Elephant& elephant) {
        return Container<short>(elephant.GetUnitNumber());
    }

    aitest::WholeBattle battle{aitest::LargerBattle(), aitest::LargerMap(), aitest::LargerSides()};
    VXNetComponent net;
    DirectPlayIO* host = nullptr;
    fixtures::PayloadLog hostLog{"host log", RelayedNames(), RelayedFixedIds()};
    fixtures::PayloadLog departures{"departures", {"PlayerDeleted", "EliminateUnit"}};
    Client hannibal{kRampageGame, kClientPlayer};
    Client mago{kRampageGame, kMago};
    Client hasdrubal{kRampageGame, kHasdrubal};
    Elephant* visiting = nullptr;
    Elephant* home = nullptr;
    // Last: the battle's application takes the message boxes over as it is made.
    LoopbackSessions sessions{48100};
    std::vector<std::string>& boxes = LoopbackSessions::boxes;
};

TEST_F(RampageDeparture, OnlyTheRollingMachineEndsARampageOrTheHostWhenThatMachineLeaves) {
    Load();
    if (HasFatalFailure()) return;
    Connect();
    if (HasFatalFailure()) return;
    const std::string visitingNumber = std::to_string(visiting->GetUnitNumber());
    const std::string homeNumber = std::to_string(home->GetUnitNumber());

    // Hannibal's machine rolls the visiting elephant's rampage: every machine plays it.
    hannibal.Send(msg::DoRampagingActions.Id(), RampageOf(*visiting));
    Settle(hannibal, {&hannibal, &mago, &hasdrubal});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(visiting->IsRampaging());
    EXPECT_EQ(RampageEvents(mago.log), std::vector<std::string>{"rampage " + visitingNumber});

    // Mago leads the elephant but did not roll its rampage: he can neither end it nor roll it again.
    mago.Send(msg::EliminateUnit.Id(), EliminationOf(*visiting));
    mago.Send(msg::DoRampagingActions.Id(), RampageOf(*visiting));
    Settle(mago, {&hannibal, &mago, &hasdrubal});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(visiting->IsRampaging());
    EXPECT_EQ(host->RefusedMessages(), 2);
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(boxes[0].starts_with(kMago + " sent ")) << boxes[0];
    EXPECT_EQ(RampageEvents(hannibal.log, hannibal.own), std::vector<std::string>{});

    // Hasdrubal leaves: the rampage goes on everywhere, and its end is still Hannibal's.
    Leave(hasdrubal, kHasdrubal);
    if (HasFatalFailure()) return;
    Settle(hannibal, {&hannibal, &mago});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(visiting->IsRampaging()) << "another player's departure ends no rampage";
    EXPECT_EQ(departures.All<short>("EliminateUnit"), std::vector<short>{});
    hannibal.Send(msg::EliminateUnit.Id(), EliminationOf(*visiting));
    Settle(hannibal, {&hannibal, &mago});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(visiting->IsRemovedFromPlay());

    // Hannibal's machine rolls the home elephant's rampage and leaves before ending it: the host ends it,
    // on its battle and on Mago's, before the departure.
    hannibal.Send(msg::DoRampagingActions.Id(), RampageOf(*home));
    Settle(hannibal, {&hannibal, &mago});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(home->IsRampaging());
    Leave(hannibal, kClientPlayer);
    if (HasFatalFailure()) return;
    Settle(mago, {&mago});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(home->IsRemovedFromPlay());
    const std::vector<std::string> tail(departures.names.end() - 2, departures.names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"EliminateUnit", "PlayerDeleted"}));

    // The host and Mago's machine carried out the same rampages and ends, each once and in the same order.
    const std::vector<std::string> carriedOut{"rampage " + visitingNumber, "eliminate " + visitingNumber,
                                              "rampage " + homeNumber, "eliminate " + homeNumber};
    EXPECT_EQ(RampageEvents(hostLog), carriedOut);
    EXPECT_EQ(RampageEvents(mago.log, mago.own), carriedOut);
    EXPECT_EQ(boxes.size(), 1u) << "the game goes on: " << ::testing::PrintToString(boxes);
    EXPECT_TRUE(host->IsConnected());
}

}  // namespace

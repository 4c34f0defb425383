// A whole network battle between real processes on loopback: each machine runs the battle peer program
// (tests/game/net/peer), the host leading the home side and the client the visitors, each side ordered by
// the computer opponent of its own machine; both must come to the same end, the end of the same battle
// played on one machine.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/win32.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/PeerProcess.h"

namespace {

// The battle from one seed, played on two machines and, meanwhile, on one.
struct Battle {
    explicit Battle(unsigned seed) : seed(seed) {
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        const std::string port = std::to_string(fixtures::FreePort(54000));
        WSACleanup();
        const std::string dice = std::to_string(seed);
        alone =
            std::make_unique<fixtures::Peer>(VX_BATTLE_PEER, std::vector<std::string>{"alone", "0", dice});
        host = std::make_unique<fixtures::Peer>(VX_BATTLE_PEER, std::vector<std::string>{"host", port, dice});
        EXPECT_EQ(host->Expect("joined"), "joined");
        client =
            std::make_unique<fixtures::Peer>(VX_BATTLE_PEER, std::vector<std::string>{"client", port, dice});
        EXPECT_EQ(client->Expect("joined"), "joined");
    }

    // The last line of each machine's report: "end ..." when its battle ended. Each reports every turn, so
    // a silence of the peers' reading time means a stall.
    static std::optional<std::string> Last(fixtures::Peer& peer) {
        std::optional<std::string> line;
        while ((line = peer.Line()) && line->starts_with("turn ")) {
        }
        return line;
    }

    const unsigned seed;
    std::unique_ptr<fixtures::Peer> alone;
    std::unique_ptr<fixtures::Peer> host;
    std::unique_ptr<fixtures::Peer> client;
};

TEST(BattleMultiProcessTest, EachSideOnAMachineOfItsOwnBringsBothMachinesToTheSameEnd) {
    // The battles of both seeds are played at once: their machines mostly wait for one another.
    std::vector<std::unique_ptr<Battle>> battles;
    for (unsigned seed : {1u, 2u}) battles.push_back(std::make_unique<Battle>(seed));
    for (const std::unique_ptr<Battle>& battle : battles) {
        const std::optional<std::string> host = Battle::Last(*battle->host);
        ASSERT_TRUE(host && host->starts_with("end ")) << host.value_or("(silence)");
        // The minimal battle runs to its turn limit, ten turns, as it does on one machine.
        EXPECT_TRUE(host->starts_with("end 0 10 ")) << *host;
        EXPECT_EQ(Battle::Last(*battle->client), host) << "seed " << battle->seed;
        EXPECT_EQ(battle->alone->Expect("end "), host) << "seed " << battle->seed;
    }
}

TEST(BattleMultiProcessTest, AClientForgingAndDamagingMessagesThroughoutChangesNothingOfTheBattle) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(54000));
    WSACleanup();
    // A short battle, on one machine and on two with a third player who leads nothing and forges.
    const std::vector<std::string> battle = {"7", "3"};
    const auto arguments = [&](const char* role, std::vector<std::string> more) {
        std::vector<std::string> all = {role, port};
        all.insert(all.end(), battle.begin(), battle.end());
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    fixtures::Peer alone(VX_BATTLE_PEER, std::vector<std::string>{"alone", "0", battle[0], battle[1]});
    fixtures::Peer host(VX_BATTLE_PEER, arguments("host", {"crowd", "3"}));
    ASSERT_EQ(host.Expect("joined"), "joined");
    fixtures::Peer hostile(VX_BATTLE_PEER, {"hostile", port, "11"});
    ASSERT_EQ(hostile.Expect("joined"), "joined");
    fixtures::Peer client(VX_BATTLE_PEER, arguments("client", {}));
    ASSERT_EQ(client.Expect("joined"), "joined");

    // The last line of a machine's report, with the boxes it showed on the way.
    const auto last = [](fixtures::Peer& peer, std::vector<std::string>& boxes) {
        std::optional<std::string> line;
        while ((line = peer.Line()) && (line->starts_with("turn ") || line->starts_with("box "))) {
            if (line->starts_with("box ")) boxes.push_back(*line);
        }
        return line;
    };
    std::vector<std::string> hostBoxes, clientBoxes;
    const std::optional<std::string> ended = last(host, hostBoxes);
    ASSERT_TRUE(ended && ended->starts_with("end ")) << ended.value_or("(silence)");
    EXPECT_EQ(last(client, clientBoxes), ended);
    EXPECT_EQ(alone.Expect("end "), ended) << "the same battle as without the forger";
    hostile.CloseInput();
    const std::optional<std::string> sent = hostile.Expect("sent ");
    ASSERT_TRUE(sent.has_value());
    EXPECT_GT(std::stoi(sent->substr(5)), 50) << "it forged throughout the battle";
    // The host's player heard once of a damaged frame and once of a forged message; the client nothing.
    EXPECT_EQ(hostBoxes.size(), 2u) << ::testing::PrintToString(hostBoxes);
    EXPECT_TRUE(clientBoxes.empty()) << ::testing::PrintToString(clientBoxes);
}

}  // namespace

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

}  // namespace

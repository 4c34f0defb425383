// A whole network battle between real processes on loopback: each machine runs the battle peer program
// (tests/game/net/peer), the host leading the home side and the client the visitors, each side ordered by
// the computer opponent of its own machine; both must come to the same end.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/win32.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/PeerProcess.h"

namespace {

struct Ending {
    std::optional<std::string> host;
    std::optional<std::string> client;
};

// Plays the battle from `seed` on two machines; the last line of each ("end ..." when it ended).
Ending Play(unsigned seed) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(54000));
    WSACleanup();
    fixtures::Peer host(VX_BATTLE_PEER, {"host", port, std::to_string(seed)});
    EXPECT_EQ(host.Expect("joined"), "joined");
    fixtures::Peer client(VX_BATTLE_PEER, {"client", port, std::to_string(seed)});
    EXPECT_EQ(client.Expect("joined"), "joined");
    // Each reports every turn, so a silence of the peers' reading time means a stall.
    const auto last = [](fixtures::Peer& peer) {
        std::optional<std::string> line;
        while ((line = peer.Line()) && line->starts_with("turn ")) {
        }
        return line;
    };
    Ending ending;
    ending.host = last(host);
    ending.client = last(client);
    return ending;
}

TEST(BattleMultiProcessTest, EachSideOnAMachineOfItsOwnBringsBothMachinesToTheSameEnd) {
    for (unsigned seed : {1u, 2u}) {
        const Ending ending = Play(seed);
        ASSERT_TRUE(ending.host && ending.host->starts_with("end ")) << ending.host.value_or("(silence)");
        // The minimal battle runs to its turn limit, ten turns, as it does on one machine.
        EXPECT_TRUE(ending.host->starts_with("end 0 10 ")) << *ending.host;
        EXPECT_EQ(ending.client, ending.host) << "seed " << seed;
    }
}

}  // namespace

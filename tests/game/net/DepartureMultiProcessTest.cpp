// A three-player network battle between real processes on loopback (tests/game/net/peer, `battle_peer
// three`): Scipio hosts and leads the home side of the shipped battle, Hannibal and Crassus share the
// visitors. While the three view the overall combat results of a step, Scipio and Crassus close them and
// Crassus's program is killed; Hannibal is still viewing them, and the battle waits for him. When Crassus's
// leader's turn comes, Scipio gives him to Hannibal in the Choose New Owner dialog, and the battle is played
// on to its end on both remaining machines, which agree on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/win32.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/PeerProcess.h"

namespace {

// The last line of a machine's report: "end ..." when its battle ended, "stalled ..." when it did not. Each
// machine reports every leader's turn, so a silence of the peers' reading time means a stall.
std::optional<std::string> Last(fixtures::Peer& peer) {
    std::optional<std::string> line;
    while ((line = peer.Line()) && !line->starts_with("end ") && !line->starts_with("stalled ")) {
    }
    return line;
}

bool Saw(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(DepartureMultiProcessTest,
     APlayerLeavingWhileTheOthersViewResultsHasHisLeaderGivenOnAndTheBattleEndsAlike) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(55000));
    WSACleanup();
    const auto machine = [&](const char* player) {
        return std::vector<std::string>{"three", player, port, "5", VX_GAME_DATA};
    };
    fixtures::Peer scipio(VX_BATTLE_PEER, machine("Scipio"));
    ASSERT_EQ(scipio.Expect("joined"), "joined");
    fixtures::Peer hannibal(VX_BATTLE_PEER, machine("Hannibal"));
    ASSERT_EQ(hannibal.Expect("joined"), "joined");
    fixtures::Peer crassus(VX_BATTLE_PEER, machine("Crassus"));
    ASSERT_EQ(crassus.Expect("joined"), "joined");

    ASSERT_EQ(hannibal.Expect("viewing"), "viewing");
    ASSERT_EQ(crassus.Expect("reported"), "reported") << crassus.LastLine();
    crassus.Kill();

    const std::optional<std::string> host = Last(scipio);
    ASSERT_TRUE(host && host->starts_with("end ")) << host.value_or("(silence)");
    EXPECT_EQ(Last(hannibal), host) << "the two machines left agree on the battle's end, Hannibal's in step";
    EXPECT_TRUE(Saw(scipio.AllLines(), "chooser Choose New Owner for Petran Oss"));
    EXPECT_TRUE(Saw(scipio.AllLines(), "given Petran Oss to Hannibal"));
    EXPECT_TRUE(Saw(hannibal.AllLines(), "given Petran Oss to Hannibal"));
}

}  // namespace

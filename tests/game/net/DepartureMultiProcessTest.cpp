// A three-player network battle between real processes on loopback (tests/game/net/peer, `battle_peer
// three`): Scipio hosts and leads the home side of the shipped battle, Hannibal and Crassus share the
// visitors. While the three view the overall combat results of a step, Crassus's program is killed: the step
// is his leader's or another's, and Hannibal is still viewing the results or has closed them (Crassus then
// still viewing his). The battle waits for every player who stays, both remaining machines begin the next
// turn together and alike, and when Crassus's leader's turn comes Scipio gives him to Hannibal in the Choose
// New Owner dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/win32.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/PeerProcess.h"

namespace {

struct Row {
    const char* step;    // "held": Crassus's leader's step; "other": another leader's
    const char* viewer;  // "viewing": Hannibal keeps the results open; "closed": he has closed them
};

// What the test has read of a machine: every line, and the number of the last turn it began ("turn <n>
// <state> <steps>").
struct Read {
    explicit Read(fixtures::Peer& peer) : peer(peer) {}
    bool Saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    fixtures::Peer& peer;
    std::vector<std::string> lines;
    int turn = 0;
};

// Reads a machine's lines up to the first that begins with `prefix`: that line, or nothing when it falls
// silent or ends first.
std::optional<std::string> Until(Read& read, const std::string& prefix) {
    while (std::optional<std::string> line = read.peer.Line()) {
        read.lines.push_back(*line);
        if (line->starts_with("turn ")) read.turn = std::stoi(line->substr(5));
        if (line->starts_with(prefix)) return line;
        if (line->starts_with("end ") || line->starts_with("stalled ")) return std::nullopt;
    }
    return std::nullopt;
}

// Plays the row's evening: the battle waits for the players who stay and goes on alike on both machines.
void PlayDeparture(const Row& row) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(55000));
    WSACleanup();
    const auto machine = [&](const char* player) {
        return std::vector<std::string>{"three", player, port, "5", VX_GAME_DATA, row.step, row.viewer};
    };
    fixtures::Peer scipio(VX_BATTLE_PEER, machine("Scipio"));
    ASSERT_EQ(scipio.Expect("joined"), "joined");
    fixtures::Peer hannibal(VX_BATTLE_PEER, machine("Hannibal"));
    ASSERT_EQ(hannibal.Expect("joined"), "joined");
    fixtures::Peer crassus(VX_BATTLE_PEER, machine("Crassus"));
    ASSERT_EQ(crassus.Expect("joined"), "joined");

    Read host(scipio);
    Read client(hannibal);
    Read third(crassus);
    const bool hannibalViews = std::string(row.viewer) == "viewing";
    ASSERT_EQ(Until(hannibalViews ? client : third, "viewing"), "viewing") << hannibal.LastLine();
    ASSERT_EQ(Until(hannibalViews ? third : client, "reported"), "reported") << crassus.LastLine();
    const int departure = client.turn;
    ASSERT_GT(departure, 0);
    crassus.Kill();

    // The first turn each begins after the departure.
    std::optional<std::string> hostTurn;
    while ((hostTurn = Until(host, "turn ")) && host.turn <= departure) {
    }
    ASSERT_TRUE(hostTurn) << "the host's battle went no further: " << scipio.LastLine();
    std::optional<std::string> clientTurn;
    while ((clientTurn = Until(client, "turn ")) && client.turn <= departure) {
    }
    EXPECT_EQ(clientTurn, hostTurn)
        << "the machines begin the next turn alike, Hannibal's reports all waited for";
    // Crassus's leader is given on when his turn comes, in this turn or the next.
    const std::string given = "given Petran Oss to Hannibal";
    for (Read* machine : {&host, &client})
        EXPECT_TRUE(machine->Saw(given) || Until(*machine, given)) << machine->peer.LastLine();
    EXPECT_TRUE(host.Saw("chooser Choose New Owner for Petran Oss"));
    scipio.Kill();
    hannibal.Kill();
}

// The table of evenings, one a test so that each names its row when it fails.
TEST(DepartureMultiProcessTest, HisStepWhileHannibalStillViews) {
    PlayDeparture({"held", "viewing"});
}
TEST(DepartureMultiProcessTest, HisStepAfterHannibalClosed) {
    PlayDeparture({"held", "closed"});
}
TEST(DepartureMultiProcessTest, AnotherStepWhileHannibalStillViews) {
    PlayDeparture({"other", "viewing"});
}
TEST(DepartureMultiProcessTest, AnotherStepAfterHannibalClosed) {
    PlayDeparture({"other", "closed"});
}

}  // namespace

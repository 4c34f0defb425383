// A network battle saved on every machine and opened again by the same players in new processes, and
// machines leaving a battle: real processes on loopback, each running the battle peer program
// (tests/game/net/peer) with the game's network component.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/SuperString.h"
#include "game/net/VXNetComponent.h"
#include "platform/core/win32.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/PeerProcess.h"

namespace {

std::string FreshPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(56000));
    WSACleanup();
    return port;
}

// The battle from this seed, five turns long, is saved as its fifth leader, the first of the third turn,
// begins his orders; the battle changes after that.
const std::string kSeed = "5";
const std::string kTurns = "5";
const std::string kSaveLeader = "5";

// The network block of a machine's save, read as the game reads it to resume: the saving player's name, the
// number of players, and the session record after them (with whatever blocks follow it in the file).
struct SavedBlock {
    std::string player;
    int16_t players = 0;
    std::string record;

    // The record's host flag and peer count, after the service's and the session's identifiers.
    int HostFlag() const { return record.size() >= 36 ? record[32] | record[33] << 8 : -1; }
    int PeerCount() const { return record.size() >= 36 ? record[34] | record[35] << 8 : -1; }
    // The session's name, which only the host's record holds.
    std::string SessionName() const {
        if (record.size() < 38) return {};
        const size_t length = static_cast<uint8_t>(record[36]) | static_cast<uint8_t>(record[37]) << 8;
        return record.substr(38, length);
    }
};

SavedBlock ReadBlock(const std::string& path) {
    VXNetComponent net;
    SuperString record(SuperString::kDefaultSizeLimit);
    std::string error;
    SavedBlock block;
    EXPECT_TRUE(net.ReadSavedBlock(path, error, &record)) << error;
    block.player = net.PlayerName();
    block.players = net.PlayerCount();
    block.record = record.Bytes();
    return block;
}

TEST(SavedNetworkBattle, EveryMachineSavesAndTheSamePlayersResumeToTheEndOfTheBattleThatWentOn) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vx-saved-network-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string hostFile = (folder / "host.vx").string();
    const std::string clientFile = (folder / "client.vx").string();

    // Each machine saves its own game and plays on.
    std::optional<std::string> wentOn;
    {
        const std::string port = FreshPort();
        fixtures::Peer host(VX_BATTLE_PEER, {"host", port, kSeed, kTurns, "save", kSaveLeader, hostFile});
        ASSERT_EQ(host.Expect("joined"), "joined");
        fixtures::Peer client(VX_BATTLE_PEER,
                              {"client", port, kSeed, kTurns, "save", kSaveLeader, clientFile});
        ASSERT_EQ(client.Expect("joined"), "joined");
        EXPECT_EQ(host.Expect("saved"), "saved");
        EXPECT_EQ(client.Expect("saved"), "saved");
        wentOn = host.Expect("end ");
        EXPECT_EQ(client.Expect("end "), wentOn);
    }
    ASSERT_TRUE(wentOn && wentOn->starts_with("end 0 5 ")) << wentOn.value_or("(silence)");

    // Each save holds its own player's name and the record of its own link: the host's names the session.
    const SavedBlock hosted = ReadBlock(hostFile);
    const SavedBlock joined = ReadBlock(clientFile);
    EXPECT_EQ(hosted.player, "Scipio");
    EXPECT_EQ(joined.player, "Hannibal");
    EXPECT_EQ(hosted.players, 2);
    EXPECT_EQ(joined.players, 2);
    EXPECT_EQ(hosted.HostFlag(), 1);
    EXPECT_EQ(joined.HostFlag(), 0);
    EXPECT_EQ(hosted.PeerCount(), 2);
    EXPECT_EQ(joined.PeerCount(), 2);
    EXPECT_EQ(hosted.SessionName(), "Scipio's Game");

    // New processes open the saves: the host makes the session again, the client joins it, and the battle
    // goes on from the save to the same end.
    {
        const std::string port = FreshPort();
        fixtures::Peer host(VX_BATTLE_PEER, {"host", port, kSeed, kTurns, "resume", hostFile});
        ASSERT_EQ(host.Expect("reopened"), "reopened");
        fixtures::Peer client(VX_BATTLE_PEER, {"client", port, kSeed, kTurns, "resume", clientFile});
        EXPECT_EQ(host.Expect("joined"), "joined");
        EXPECT_EQ(client.Expect("joined"), "joined");
        EXPECT_EQ(host.Expect("end "), wentOn);
        EXPECT_EQ(client.Expect("end "), wentOn);
    }
    std::filesystem::remove_all(folder);
}

TEST(SavedNetworkBattle, AMachineLeavingEndsTheBattleOnTheOtherWithTheDepartureText) {
    struct Departure {
        bool hostLeaves;
        std::string text;
        std::unique_ptr<fixtures::Peer> leaver;
        std::unique_ptr<fixtures::Peer> stayer;
    };
    Departure cases[] = {
        {false, "The last client has left the game.  The game cannot continue from this point.", {}, {}},
        // The host leaves as a program closing the game does: its client hears that it closed the battle.
        {true,
         "Scipio, who hosts this game, closed the battle. The game cannot continue from this point.",
         {},
         {}},
    };
    // Both games are played at once; the machine that leaves does so as the second turn begins.
    for (Departure& departure : cases) {
        const std::string port = FreshPort();
        const auto start = [&](const std::string& role, bool leaves) {
            std::vector<std::string> arguments{role, port, kSeed, kTurns};
            if (leaves) arguments.insert(arguments.end(), {"leave", "2"});
            return std::make_unique<fixtures::Peer>(VX_BATTLE_PEER, arguments);
        };
        std::unique_ptr<fixtures::Peer> host = start("host", departure.hostLeaves);
        ASSERT_EQ(host->Expect("joined"), "joined");
        std::unique_ptr<fixtures::Peer> client = start("client", !departure.hostLeaves);
        departure.leaver = std::move(departure.hostLeaves ? host : client);
        departure.stayer = std::move(departure.hostLeaves ? client : host);
    }
    for (Departure& departure : cases) {
        SCOPED_TRACE(departure.hostLeaves ? "the host leaves" : "the client leaves");
        EXPECT_EQ(departure.leaver->Expect("left"), "left");
        EXPECT_EQ(departure.stayer->Expect("box "), "box " + departure.text);
        // The game ends there and then, lost by nobody, before the battle's own end.
        const std::optional<std::string> end = departure.stayer->Expect("end ");
        EXPECT_TRUE(end && end->starts_with("end 0 ") && !end->starts_with("end 0 5 "))
            << end.value_or("(silence)");
    }
}

}  // namespace

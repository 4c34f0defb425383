// The lobby and the leader assignment of a network game between real processes on loopback: each machine
// runs the lobby peer program (tests/game/net/peer) with a scenario folder of its own, and the test drives
// the host and its clients as their players would, reading what each reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/win32.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/PeerProcess.h"
#include "tests/fixtures/ScenarioFile.h"

namespace {

namespace fs = std::filesystem;

// A scenario file's header with its identifier's last byte `mark`.
void WriteScenario(const fs::path& path, unsigned char mark) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const unsigned char header[] = {0,    0,    0,    0,    7,    0,    0,    0,    0x3D, 0x2C, 0x1B, 0x0A,
                                    0x5F, 0x4E, 0xB1, 0xA0, 0xC2, 0xD3, 0xE4, 0xF5, 0x06, 0x17, 0x28, mark,
                                    6,    'C',  'a',  'n',  'n',  'a',  'e',  0,    0,    0,    0,    0};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
}

fs::path Root() {
    static const fs::path root = fs::temp_directory_path() / ("vx_lobby_mp_" + std::to_string(getpid()));
    return root;
}

// A machine with a data folder of its own holding "Cannae.scn" with the identifier's last byte `mark`.
struct LobbyMachine : fixtures::Peer {
    LobbyMachine(const char* role, const std::string& port, const std::string& name,
                 unsigned char mark = 0x39)
        : fixtures::Peer(VX_LOBBY_PEER, {role, port, name, Folder(name, mark)}), name(name) {}

    // The line that begins with `prefix`. The wait is the clock's: a machine that never reports it fails the
    // test naming the machine, the step it stopped at and the last line it reported.
    std::optional<std::string> Expect(const std::string& prefix) {
        std::optional<std::string> line = fixtures::Peer::Expect(prefix);
        if (!line)
            ADD_FAILURE() << name << "'s machine stopped before the step \"" << prefix
                          << "\": its last line was \"" << LastLine() << "\"";
        return line;
    }

    static std::string Folder(const std::string& name, unsigned char mark) {
        WriteScenario(Root() / name / "Cannae.scn", mark);
        return (Root() / name).string();
    }

    // Gives `command` until its answer, the line after `prefix`, is `wanted`, for about ten seconds; the
    // last answer.
    std::string AnswerUntil(const std::string& command, const std::string& prefix,
                            const std::string& wanted) {
        std::string last;
        for (int i = 0; i < 100 && last != wanted; ++i) {
            Command(command);
            std::optional<std::string> line = Expect(prefix);
            if (!line) return last;
            last = line->substr(prefix.size());
            if (last != wanted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }
    // The lobby's list of players.
    std::string ListUntil(const std::string& names) { return AnswerUntil("list", "list ", names); }
    // The players the leader assignment's lists show.
    std::string ShownUntil(const std::string& players) { return AnswerUntil("shown", "shown ", players); }
    // Asks for the lobby's messages until they hold `text`, for about ten seconds; the last seen.
    std::string MessagesUntil(const std::string& text) {
        std::string last;
        for (int i = 0; i < 100; ++i) {
            Command("messages");
            std::optional<std::string> line = Expect("messages ");
            if (!line) return last;
            last = *line;
            if (last.find(text) != std::string::npos) return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }

    std::string name;
};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(LobbyMultiProcessTest, PlayersJoinChooseTheScenarioAndStartTheBattleTogether) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(53000));
    WSACleanup();
    const std::string identifier = "0A1B2C3D-4E5F-A0B1-C2D3E4F506172839";

    LobbyMachine host("host", port, "Scipio");
    ASSERT_EQ(host.Expect("lobby"), "lobby");
    LobbyMachine hannibal("client", port, "Hannibal");
    ASSERT_EQ(hannibal.Expect("lobby"), "lobby");
    ASSERT_EQ(host.ListUntil("Scipio,Hannibal"), "Scipio,Hannibal");

    {
        // The same name in other letters is refused; nobody's list changes.
        LobbyMachine twin("client", port, "HANNIBAL");
        EXPECT_EQ(twin.Expect("box "),
                  "box The name 'HANNIBAL' is already being used in this game. You cannot join.");
        EXPECT_EQ(twin.Expect("stopped"), "stopped");
    }
    EXPECT_EQ(hannibal.ListUntil("Scipio,Hannibal"), "Scipio,Hannibal");

    LobbyMachine mago("client", port, "Mago", 0x3A);
    ASSERT_EQ(host.ListUntil("Scipio,Hannibal,Mago"), "Scipio,Hannibal,Mago");
    LobbyMachine hasdrubal("client", port, "Hasdrubal");
    ASSERT_EQ(host.ListUntil("Scipio,Hannibal,Mago,Hasdrubal"), "Scipio,Hannibal,Mago,Hasdrubal");
    EXPECT_EQ(hannibal.ListUntil("Scipio,Hannibal,Mago,Hasdrubal"), "Scipio,Hannibal,Mago,Hasdrubal");

    // A client cannot speak for the host: its forged message, rejects and start reach nobody, while what
    // it says as itself reaches everybody through the host.
    mago.Command("forge");
    mago.Command("say marker");
    for (LobbyMachine* machine : {&host, &hannibal, &hasdrubal}) {
        const std::string messages = machine->MessagesUntil("Mago: marker");
        EXPECT_NE(messages.find("Mago: marker"), std::string::npos);
        EXPECT_EQ(messages.find("forged"), std::string::npos);
    }
    EXPECT_EQ(hasdrubal.ListUntil("Scipio,Hannibal,Mago,Hasdrubal"), "Scipio,Hannibal,Mago,Hasdrubal");

    // The scenario: a client whose file has another identifier leaves, and everybody sees it go.
    host.Command("choose");
    EXPECT_EQ(mago.Expect("box "), "box The scenario for this session was not found on your machine.");
    EXPECT_EQ(mago.Expect("stopped"), "stopped");
    EXPECT_EQ(host.ListUntil("Scipio,Hannibal,Hasdrubal"), "Scipio,Hannibal,Hasdrubal");
    EXPECT_EQ(hasdrubal.ListUntil("Scipio,Hannibal,Hasdrubal"), "Scipio,Hannibal,Hasdrubal");

    // The start: every machine loads the same battle and assigns its leaders; the host runs the turn
    // control.
    host.Command("ok");
    for (LobbyMachine* machine : {&host, &hannibal, &hasdrubal}) {
        EXPECT_EQ(machine->Expect("load "), "load Cannae.scn " + identifier);
        if (machine == &host) {
            EXPECT_EQ(host.Expect("control"), "control");
        }
        EXPECT_EQ(machine->Expect("leaders"), "leaders");
    }

    // Every leader starts with the host. Only the host chooses: a client's click changes nothing, and the
    // host's choices show in every client's lists. OK waits for a leader given to someone else.
    hannibal.Command("pick 321 1");
    hannibal.Command("shown");
    EXPECT_EQ(hannibal.Expect("shown "), "shown Scipio,Scipio|Scipio,Scipio");
    host.Command("ok");
    EXPECT_EQ(host.Expect("ok "), "ok not offered");
    host.Command("pick 321 1");  // Barca to Hannibal
    host.Command("pick 302 2");  // Paullus to Hasdrubal
    const std::string chosen = "Scipio,Hasdrubal|Hannibal,Scipio";
    for (LobbyMachine* machine : {&host, &hannibal, &hasdrubal})
        EXPECT_EQ(machine->ShownUntil(chosen), chosen);

    // The host's OK starts the battle everywhere with the same pairs; each machine's units are its own
    // player's leaders, and its chat is open beside the battle.
    host.Command("ok");
    EXPECT_EQ(host.Expect("units "), "units Varro/Maharbal (cavalry)");
    EXPECT_EQ(hannibal.Expect("units "), "units /Barca");
    EXPECT_EQ(hasdrubal.Expect("units "), "units Paullus/");
    EXPECT_EQ(host.Expect("rout "), "rout 1");
    for (LobbyMachine* machine : {&hannibal, &hasdrubal}) EXPECT_EQ(machine->Expect("rout "), "rout 0");
    for (LobbyMachine* machine : {&host, &hannibal, &hasdrubal}) {
        EXPECT_EQ(machine->Expect("begin "), "begin 0");
        EXPECT_EQ(machine->Expect("pairs "),
                  "pairs Varro:Scipio,Paullus:Hasdrubal,Barca:Hannibal,Maharbal (cavalry):Scipio");
        EXPECT_EQ(machine->Expect("chat "), "chat shown");
    }

    {
        // Once the game is under way, nobody can join it.
        LobbyMachine late("client", port, "Gisco");
        EXPECT_EQ(late.Expect("box "), "box This game is already in progress and cannot be joined.");
        EXPECT_EQ(late.Expect("stopped"), "stopped");
    }
    for (LobbyMachine* machine : {&host, &hannibal, &hasdrubal}) machine->CloseInput();
    for (LobbyMachine* machine : {&host, &hannibal, &hasdrubal})
        EXPECT_TRUE(Has(machine->AllLines(), "started"));
    // Only the host runs the turn control.
    for (LobbyMachine* machine : {&hannibal, &hasdrubal}) EXPECT_FALSE(Has(machine->AllLines(), "control"));
    fs::remove_all(Root());
}

TEST(LobbyMultiProcessTest, APlayerLeavingDuringTheLeaderAssignmentEndsTheGameOnEveryOtherMachine) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(53500));
    WSACleanup();
    LobbyMachine host("host", port, "Scipio");
    ASSERT_EQ(host.Expect("lobby"), "lobby");
    LobbyMachine hannibal("client", port, "Hannibal");
    ASSERT_EQ(host.ListUntil("Scipio,Hannibal"), "Scipio,Hannibal");
    LobbyMachine mago("client", port, "Mago");
    ASSERT_EQ(host.ListUntil("Scipio,Hannibal,Mago"), "Scipio,Hannibal,Mago");
    host.Command("choose");
    host.Command("ok");
    for (LobbyMachine* machine : {&host, &hannibal, &mago}) EXPECT_EQ(machine->Expect("leaders"), "leaders");

    mago.Command("quit");
    for (LobbyMachine* machine : {&host, &hannibal}) {
        EXPECT_EQ(machine->Expect("box "),
                  "box A client has left the game.  The game cannot continue from this point.");
        EXPECT_EQ(machine->Expect("ended "), "ended 0");
    }
    for (LobbyMachine* machine : {&host, &hannibal}) machine->CloseInput();
    // The battle never begins: no units, no rout levels, no beginning.
    for (LobbyMachine* machine : {&host, &hannibal})
        for (const std::string& line : machine->AllLines())
            EXPECT_FALSE(line.starts_with("units") || line.starts_with("rout") || line.starts_with("begin"))
                << line;
    fs::remove_all(Root());
}

std::string FreePort(uint16_t from) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(from));
    WSACleanup();
    return port;
}

TEST(LobbyMultiProcessTest, AHostLostInTheLobbyIsToldToItsClientWhoLeavesTheLobby) {
    const std::string port = FreePort(54000);
    LobbyMachine host("host", port, "Scipio");
    ASSERT_EQ(host.Expect("lobby"), "lobby");
    LobbyMachine hannibal("client", port, "Hannibal");
    ASSERT_EQ(hannibal.Expect("lobby"), "lobby");
    ASSERT_EQ(hannibal.ListUntil("Scipio,Hannibal"), "Scipio,Hannibal");
    host.Kill();
    EXPECT_EQ(hannibal.Expect("box "), "box The server has left the game.");
    EXPECT_EQ(hannibal.Expect("stopped"), "stopped");
    fs::remove_all(Root());
}

TEST(LobbyMultiProcessTest, AJoinerWithoutTheBattlesMapTellsTheHostAndTakesNoPart) {
    const std::string port = FreePort(54500);
    LobbyMachine host("host", port, "Scipio");
    ASSERT_EQ(host.Expect("lobby"), "lobby");
    LobbyMachine hannibal("client", port, "Hannibal");
    ASSERT_EQ(host.ListUntil("Scipio,Hannibal"), "Scipio,Hannibal");
    // The same whole battle on both machines; its map only on the host's.
    fixtures::ScenarioFile battle = fixtures::MinimalBattle();
    battle.map = "Cannae.map";
    for (const char* name : {"Scipio", "Hannibal"}) {
        battle.Write((Root() / name / "Cannae.scn").string());
        for (const std::string& script : {battle.homeScripts[0], battle.visitorScripts[0]})
            std::ofstream(Root() / name / script) << "script";
    }
    std::ofstream(Root() / "Scipio" / "Cannae.map") << "map";
    host.Command("choose");
    EXPECT_EQ(hannibal.Expect("box "),
              "box The file Cannae.map that this battle needs was not found on your machine.");
    EXPECT_EQ(hannibal.Expect("stopped"), "stopped");
    const std::string told = "Hannibal: Cannae.map of this battle is not on my machine: I leave the game.";
    // The lobby breaks the line where the box ends it: the blanks and breaks are not compared.
    const auto bare = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '|'; });
        return text;
    };
    std::string shown;
    for (int i = 0; i < 100 && bare(shown).find(bare(told)) == std::string::npos; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = host.MessagesUntil("Hannibal:");
    }
    EXPECT_NE(bare(shown).find(bare(told)), std::string::npos) << shown;
    EXPECT_EQ(host.ListUntil("Scipio"), "Scipio");
    host.Command("ok");
    EXPECT_EQ(host.Expect("ok "), "ok not offered");
    host.Command("cancel");
    EXPECT_EQ(host.Expect("stopped"), "stopped");
    fs::remove_all(Root());
}

}  // namespace

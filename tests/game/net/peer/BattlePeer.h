// A machine of a network battle for the multi-process battle tests: the host leads the home side, the
// client the visitors, each side ordered by the computer opponent of its own machine; the game's messages
// cross by the relay tables over the session link on loopback. It plays the minimal battle from the seed
// given (the host's turn control decides), reports "joined" when its link is open, "turn <n>" as each turn
// begins and, at the battle's end, "end <result> <turns> <state>": the result, the turns played and a
// digest of every unit's state; "stalled after <n> turns" when it has not ended within 100 s, and "box
// <text>" for each message box. It then waits for its input to close.
//   battle_peer host|client|alone <port> <seed>
// Alone, it plays both sides on one machine without a link, as the same battle would be played there.
// The benchmark of the networked battle plays its machines with the same code.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "framework/net/DirectPlayIO.h"
#include "game/net/RelayedTypes.h"
#include "game/net/VXNetComponent.h"
#include "platform/core/detail.h"
#include "platform/display/screen.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/platform/display/DialogDriver.h"

namespace battlepeer {

inline void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The application's identifier of the test's sessions.
constexpr GUID kBattleGame = {0x5EC0DE02, 0x0BA7, 0x7E12, {1, 2, 3, 4, 5, 6, 7, 9}};

// Where every unit on the map stands and faces, and every fighting unit's hits and state, folded in the
// order of the battle's lists. A unit that left the map is only counted as gone.
inline uint64_t StateDigest(aitest::WholeBattle& battle) {
    aitest::BattleTrace fold(false);
    const auto add = [&](const VXUnit& unit) {
        std::string line = std::to_string(unit.GetUnitNumber());
        if (unit.IsOnMap())
            line += " at " + std::to_string(unit.GetHex()) + " " + std::to_string(unit.GetSecondHex()) + " " +
                    std::to_string(unit.GetFacing());
        if (const auto* fighter = dynamic_cast<const Combat*>(&unit))
            line += " " + std::to_string(fighter->GetCohesionHits()) + " " +
                    std::to_string(fighter->IsRouting()) + " " + std::to_string(fighter->IsRemovedFromPlay());
        fold.Fold(line);
    };
    for (Combat* unit : *battle.Layer().AllCombatUnits()) add(*unit);
    for (Leader* leader : battle.Layer().Leaders()) add(*leader);
    return fold.digest;
}

// One step of the program's loop on the real clock.
inline void Step(Application& app) {
    if (app.IsMessageWaiting()) {
        app.HandleOneMessage();
    } else if (app.PendingTasks() > 0) {
        app.RunTask();
    } else {
        app.WaitForMessage(10);
    }
}

inline fixtures::Sender* mainInput = nullptr;
inline aitest::BattleTrace* battleTrace = nullptr;

// A box is reported with what the battle last heard, and answered.
inline int ShowBox(const std::string&, const std::string& text, unsigned) {
    Say("box " + text);
    if (battleTrace) std::fprintf(stderr, "box %s after:\n%s\n", text.c_str(), battleTrace->Tail().c_str());
    return IDOK;
}

// The main window turns the turn control's end-of-battle command into the bus message, as the game's frame
// does.
inline LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == GameControl::kEndGameCommand && mainInput) {
        mainInput->Post(msg::EndGame);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

inline bool InputClosed() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return false;
    char buffer[64];
    return read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

// Plays one machine of the battle as the program `battle_peer` does; its exit code.
inline int PlayBattlePeer(int argc, char** argv) {
    if (argc < 4) return 2;
    // Alone, the machine plays both sides, as the same battle without a network.
    const bool alone = std::strcmp(argv[1], "alone") == 0;
    const bool host = alone || std::strcmp(argv[1], "host") == 0;
    const auto seed = static_cast<unsigned>(std::atoi(argv[3]));

    aitest::WholeBattle battle(aitest::MinimalScripted(), fixtures::MapFile(20, 20),
                               {aitest::SideFile("minimal_H1.AI"), aitest::SideFile("minimal_V1.AI")});
    RegisterRelayedTypes();
    // The real clock, as in the program: a machine waits for its peer's answers in real time.
    platform::detail::InstallUserState(platform::detail::NewUserState(false, 0));
    WNDCLASS mainClass{};
    mainClass.lpfnWndProc = &MainWindowProc;
    mainClass.lpszClassName = "BattlePeerMain";
    RegisterClass(&mainClass);
    MainWindowHandle =
        CreateWindow("BattlePeerMain", "Battle", 0, 50, 50, 700, 500, nullptr, nullptr, nullptr, nullptr);
    mainInput = &battle.input;
    battleTrace = &battle.trace;
    SetAppMessageBoxHook(&ShowBox);
    platform::TestDisplay display;
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    platform::SessionSettings settings;
    settings.address = "127.0.0.1";
    settings.port = static_cast<uint16_t>(std::atoi(argv[2]));
    platform::SetSessionSettings(settings);

    // The battle is loaded and set up on every machine before the link opens: the host's turn control
    // begins it as soon as its client is there.
    crt::srand(seed);
    battle.battle.Request("battle.scn");
    const std::vector<TeamInfoStruct> loaded = battle.battle.appLog.All<TeamInfoStruct>("ScenarioLoaded");
    if (loaded.empty()) return 3;
    fixtures::Sender& input = battle.input;
    if (host) static_cast<void>(input.Query(msg::CreateGameControl, SCENARIO_NONE));
    TeamInfoStruct team = loaded.front();
    if (!alone) (host ? team.secondLeaders : team.firstLeaders).Clear();
    static_cast<void>(input.Query(msg::InitializeUnits, team));
    VXLogicalLayer& layer = battle.Layer();
    // This machine's side, ordered by its computer opponent; a leader of the other machine gives his
    // orders there.
    std::vector<std::unique_ptr<aitest::ComputerSeat>> seats;
    for (bool home : {true, false}) {
        if (!alone && home != host) continue;
        auto& seat = *seats.emplace_back(std::make_unique<aitest::ComputerSeat>(layer.GetLandscape()));
        const List<Leader*>& leaders = home ? layer.HomeLeaders() : layer.VisitorLeaders();
        seat.leads = [&leaders](const Group& group) {
            for (const Leader* leader : leaders)
                if (leader->GetGroupId() == group.GetId()) return true;
            return false;
        };
        seat.AttachToBus(&layer);
        seat.ai.AttachToBus(&seat);
        seat.ai.SetUnitList(const_cast<List<Combat*>*>(layer.AllCombatUnits()));
        seat.ai.SetLeaderList(const_cast<List<Leader*>*>(&layer.Leaders()));
        seat.ai.SetGroupList(const_cast<List<Group*>*>(&layer.Groups()));
        const std::vector<std::string>& scripts = home ? layer.HomeScripts() : layer.VisitorScripts();
        if (scripts.empty() ||
            !seat.ai.CompileScript((std::filesystem::path(battle.battle.folder) / scripts.front()).string()))
            return 4;
    }
    for (Leader* leader : layer.LocalLeaders()) leader->SetComputerControlled();
    static_cast<void>(input.Query(msg::RoutLevels, long{host ? 1 : 0}));

    // The link: the service chooser's only service and the session chooser's first choice.
    std::unique_ptr<DirectPlayIO> link;
    if (!alone) {
        platform::testing::DialogDriver driver{battle.battle.fixture.platform};
        const HWND mainWindow = MainWindowHandle;
        MainWindowHandle = driver.owner;
        for (int i = 0; i < 3; ++i) driver.Click(IDOK);
        link = std::make_unique<DirectPlayIO>(kBattleGame, host ? "Scipio" : "Hannibal",
                                              static_cast<int16_t>(host ? 1 : 0));
        if (!VXNetComponent::RegisterRelays(*link, host)) return 5;
        link->AttachToBus(&battle.battle.fixture.app);
        if (link->Open() != 1) return 6;
        MainWindowHandle = mainWindow;
    }
    Say("joined");

    fixtures::AppFixture& fixture = battle.battle.fixture;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    battle.trace.onTurn = [&battle] { Say("turn " + std::to_string(battle.trace.turns)); };
    fixtures::Sender starter;
    starter.AttachToBus(&fixture.app);
    bool begun = !host;
    while (!battle.trace.result && std::chrono::steady_clock::now() < deadline) {
        if (!begun && (alone || link->PeerCount() >= 2)) {
            if (link) link->RefuseNewPlayers(1);
            // As the network component does, on the application's bus: the battle's bus keeps its own
            // beginning from the other machines.
            starter.Post(msg::BeginGame, short{0});
            begun = true;
        }
        Step(fixture.app);
    }
    fixture.app.RunAllTasks();
    if (!battle.trace.result) {
        Say("stalled after " + std::to_string(battle.trace.turns) + " turns");
        std::fprintf(stderr, "%s\nrefused %d peers %d\n", battle.trace.Tail().c_str(),
                     link ? link->RefusedFrames() : 0, link ? link->PeerCount() : 0);
        std::_Exit(0);
    }
    Say("end " + std::to_string(*battle.trace.result) + " " + std::to_string(battle.trace.turns) + " " +
        std::to_string(StateDigest(battle)));
    // The host stays in its session until the test lets both go, so its client hears the end first.
    while (!InputClosed()) Step(fixture.app);
    std::_Exit(0);
}

}  // namespace battlepeer

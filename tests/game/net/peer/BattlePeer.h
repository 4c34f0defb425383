// A machine of a network battle for the multi-process battle tests: the host leads the home side, the
// client the visitors, each side ordered by the computer opponent of its own machine; the game's messages
// cross by the relay tables over the session link on loopback, and the game's network component keeps the
// players, saves the network block and applies the departure rules. It plays the minimal battle from the
// seed given (the host's turn control decides), reports "joined" when its link is open, "turn <n>" as each
// turn begins and, at the battle's end, "end <result> <turns> <state>": the result, the turns played and a
// digest of every unit's state (a client adds how many of the host's steps went on without its report);
// "stalled after <n> turns" when it has not ended within 100 s, and "box <text>" for each message box. It
// then waits for its input to close.
//   battle_peer host|client|alone <port> <seed> [<turns>] [save <leader> <file> | resume <file> |
//               leave <turn> | crowd <players>]
//   battle_peer hostile <port> <seed>
// With "crowd", the host begins the battle once that many players (itself among them) are in its session.
// Hostile, it joins as a player who leads nothing and, from the seed, sends forged messages of every kind a
// client sends (well-formed, naming units and hexes at random) and damaged frames until its input closes; it
// reports "joined", then "sent <n>" at its end.
// Alone, it plays both sides on one machine without a link, as the same battle would be played there.
// With <turns>, the battle ends at its turn limit after that many turns instead of ten.
// With "save", every machine writes the saved game as the battle's n-th leader begins his orders (counted
// from 1, each leader as often as he is activated), says "saved", takes the dice of a save and plays on. With
// "resume", it opens that saved game as the game does, through the network component, which opens the saved
// session again ("reopened" on the host, whose client may then start). With "leave", it leaves the game as
// the turn (or a later one) begins, says "left" and ends. The benchmark of the networked battle plays its
// machines with the same code.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/net/ChatMsg.h"
#include "framework/net/ConnectNetDlg.h"
#include "framework/net/DirectPlayIO.h"
#include "framework/net/NetMessages.h"
#include "game/net/RelayedTypes.h"
#include "game/net/VXNetComponent.h"
#include "game/shell/SavedGame.h"
#include "game/shell/ShellMessages.h"
#include "platform/core/detail.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/platform/display/DialogDriver.h"
// Last: its art fixtures would hide the bus's payload container from the headers above.
#include "tests/framework/display/DialogArt.h"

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

// The driver of the dialogs a machine's battle opens over its main window, when it has one.
inline platform::testing::DialogDriver* dialogDriver = nullptr;

// The main window turns the turn control's end-of-battle command into the bus message, as the game's frame
// does, and passes the idle notices of the dialogs it owns on to their driver.
inline LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && dialogDriver)
        return SendMessage(dialogDriver->owner, message, wParam, lParam);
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

// The dice after a save: the saved game does not carry them, so a machine that saves and plays on and a
// machine that opens the save both take these there.
constexpr unsigned kSeedAfterSave = 3;
// The version word of the machines' saved games.
constexpr uint32_t kSaveVersion = 0x00322E32;
// The players: the host leads the home side, the client the visitors.
inline const std::string kHostPlayer = "Scipio";
inline const std::string kClientPlayer = "Hannibal";
// What a client says to the host once its battle is loaded again.
inline const std::string kReady = "ready";
inline const Message<ConnectionEvent> kConnectionEvent{"ConnectionEvent"};

// The lobby as the machines stand in for it without its window: the host tells every machine the host's
// name and every player with the lobby's own events, then starts the game; a client takes those events
// until the start. The players, in the lobby's order, then go to the machine's network component. It also
// hears a client's word that it is ready, the end of the game and the main menu.
class LobbyStandIn : public Component {
  public:
    explicit LobbyStandIn(bool host) : Component("lobby stand-in"), host(host) {}
    void RegisterHandlers() override {
        Subscribe<&LobbyStandIn::OnOpened>(msg::ConnectionOpened);
        Subscribe<&LobbyStandIn::OnEvent>(kConnectionEvent);
        Subscribe<&LobbyStandIn::OnChat>(msg::ChatMessage);
        Subscribe<&LobbyStandIn::OnEnded>(msg::GameEnded);
        Subscribe<&LobbyStandIn::OnMainMenu>(msg::ShowMainDlg);
    }

    // The host: itself first, then the players who joined; then the start.
    void Start(const std::string& self, uint32_t id) {
        server = self;
        names.Append(self);
        ids.Append(id);
        for (const ConnectionInfo& player : joined) {
            if (player.id == id) continue;
            names.Append(player.name);
            ids.Append(player.id);
        }
        Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::SERVER_NAME, self));
        auto player = ids.begin();
        for (const std::string& name : names)
            Post(kConnectionEvent,
                 ConnectionEvent(ConnectionEvent::LOGGED_ON, name, static_cast<uint32_t>(*player++)));
        Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::GAME_STARTED, ConnectNetDlg::kStartName));
        started = true;
    }

    // The players who joined but this one.
    int Others(uint32_t self) const {
        return static_cast<int>(
            std::count_if(joined.begin(), joined.end(),
                          [self](const ConnectionInfo& player) { return player.id != self; }));
    }

    const bool host;
    std::vector<ConnectionInfo> joined;
    std::string server;
    List<std::string> names;
    List<unsigned long> ids;
    bool started = false;
    bool ready = false;
    std::optional<short> ended;
    bool mainMenu = false;

  private:
    // The link's own opening is heard here too; Start leaves it out.
    void OnOpened(const ConnectionInfo& info) { joined.push_back(info); }
    void OnEvent(const ConnectionEvent& event) {
        if (host) return;
        if (event.kind == ConnectionEvent::SERVER_NAME) server = event.name;
        if (event.kind == ConnectionEvent::LOGGED_ON) {
            names.Append(event.name);
            ids.Append(event.value);
        }
        if (event.kind == ConnectionEvent::GAME_STARTED) started = true;
    }
    void OnChat(const ChatMsg& chat) {
        if (host && chat.text == kReady) ready = true;
    }
    void OnEnded(short result) { ended = result; }
    void OnMainMenu() { mainMenu = true; }
};

// The game's network component of this machine; the peer stands in for its lobby and its leader
// assignment.
class PeerNet : public VXNetComponent {
  public:
    std::function<int16_t()> lobby;
    std::function<void(TeamInfoStruct&)> assign;

  protected:
    int16_t RunLobby(VXConnectNetDlg&) override { return lobby ? lobby() : 0; }
    void AssignLeaders(TeamInfoStruct& team) override {
        if (assign) assign(team);
    }
};

// Saves the battle as the game's shell saves a network game as a leader begins his orders: the shell's
// header, then every owner's block through "SaveGame", the network component's among them; then the dice
// of a save. The leaders are counted as they are activated, which every machine hears in the same order.
class LeaderSaver : public Component {
  public:
    LeaderSaver(Component& shell, int leader, std::string path)
        : Component("leader saver"), shell(shell), leader(leader), path(std::move(path)) {}
    void RegisterHandlers() override { Subscribe<&LeaderSaver::OnLeader>(msg::LeaderActivated); }

  private:
    void OnLeader(const std::string& name) {
        if (++activated != leader) return;
        const std::string text = "Leader #" + std::to_string(leader) + "; " + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << savegame::HeaderBytes({text, 9, "battle.scn", 2}, kSaveVersion);
        const bool written = shell.Query(msg::SaveGame, path).value_or(1) != 0 &&
                             savegame::IsWholeSavedGame(path, kSaveVersion);
        Say(written ? "saved" : "not saved");
        crt::srand(kSeedAfterSave);
    }

    Component& shell;
    const int leader;
    const std::string path;
    int activated = 0;
};

// Who commands which leaders, as the leader assignment tells every machine when it ends: the host's turn
// control learns from it how many machines it waits for at each step of the battle.
inline void TellPlayers(Component& sender, const TeamInfoStruct& loaded) {
    for (const auto& [player, leaders] :
         {std::pair{kHostPlayer, &loaded.firstLeaders}, std::pair{kClientPlayer, &loaded.secondLeaders}}) {
        std::string text = player + " (";
        for (const std::string& leader : *leaders) text += (text.back() == '(' ? "" : ", ") + leader;
        static_cast<void>(sender.Query(msg::SetPlayerInfo, PlyrInfo(player, text + ") ")));
    }
}

// The client's view of the host's steps: each one ends ("GameSynchronized") after every machine has
// reported ("SynchronizeGame") once, so a step the client has not reported to once is one the host went
// on without it.
class StepCheck : public Component {
  public:
    StepCheck() : Component("step check") {}
    void RegisterHandlers() override {
        Subscribe<&StepCheck::Reported>(msg::SynchronizeGame);
        Subscribe<&StepCheck::Ended>(msg::GameSynchronized);
    }
    int outOfStep = 0;

  private:
    void Reported(const std::string&) { ++reports; }
    void Ended() {
        if (reports != 1) ++outOfStep;
        reports = 0;
    }
    int reports = 0;
};

// The relay table's messages: the names of those that go by name, and the fixed ids of the others.
inline std::vector<std::string> RelayedNames() {
    std::vector<std::string> names;
    for (const RelayRow& row : VXNetComponent::RelayTable())
        if (row.message) names.emplace_back(row.message);
    return names;
}
inline std::vector<int32_t> RelayedFixedIds() {
    std::vector<int32_t> ids;
    for (const RelayRow& row : VXNetComponent::RelayTable())
        if (!row.message) ids.push_back(row.fixedId);
    return ids;
}

inline bool Before(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::steady_clock::now() < deadline;
}

// A forged payload of the registered type `type`, its numbers drawn from the dice: units around the battle's
// numbers, hexes around its map's, the rest small; null for a type no client sends.
inline std::unique_ptr<ContainerBase> Forged(const std::string& type, std::mt19937& dice) {
    const auto unit = [&] { return static_cast<int16_t>(static_cast<int>(dice() % 12) - 2); };
    const auto hex = [&] { return static_cast<int16_t>(1100 + dice() % 700); };
    const auto small = [&] { return static_cast<int16_t>(static_cast<int>(dice() % 9) - 2); };
    const auto facing = [&] { return static_cast<DIRECTION>(dice() % 8); };
    const auto path = [&] {
        List<short> hexes;
        for (int i = static_cast<int>(dice() % 4); i > 0; --i) hexes.Append(hex());
        return hexes;
    };
    if (type == "short") return std::make_unique<Container<short>>(unit());
    if (type == "string")
        return std::make_unique<Container<std::string>>(dice() % 2 ? "Visiting Leader" : "x");
    if (type == "LogicalCommandInfo")
        return std::make_unique<Container<LogicalCommandInfo>>(
            LogicalCommandInfo(static_cast<uint16_t>(unit()), new Container<List<short>>(path()), hex(),
                               BusMessage(LOGICAL_OBJECT_MOVED)));
    if (type == "SingleCombatResult") return std::make_unique<Container<SingleCombatResult>>();
    if (type == "UnitLocationStruct")
        return std::make_unique<Container<UnitLocationStruct>>(
            UnitLocationStruct(unit(), hex(), hex(), facing()));
    if (type == "ChangeFacingStruct")
        return std::make_unique<Container<ChangeFacingStruct>>(ChangeFacingStruct(facing(), unit()));
    if (type == "MissileFireStruct")
        return std::make_unique<Container<MissileFireStruct>>(MissileFireStruct(hex(), unit()));
    if (type == "ReplenishMissilesInfo")
        return std::make_unique<Container<ReplenishMissilesInfo>>(ReplenishMissilesInfo(small(), unit()));
    if (type == "RestoreCohesionInfo")
        return std::make_unique<Container<RestoreCohesionInfo>>(RestoreCohesionInfo(small(), unit()));
    if (type == "RoutInfo")
        return std::make_unique<Container<RoutInfo>>(RoutInfo(unit(), path(), small() > 0));
    if (type == "List<RampageStruct>") {
        List<RampageStruct> steps;
        steps.Append(RampageStruct(unit(), small(), hex(), small(), small()));
        return std::make_unique<Container<List<RampageStruct>>>(steps);
    }
    if (type == "DoRampageStruct")
        return std::make_unique<Container<DoRampageStruct>>(DoRampageStruct(unit(), path()));
    if (type == "TQHitInfo")
        return std::make_unique<Container<TQHitInfo>>(TQHitInfo(small(), METHOD_DEATH{}, unit()));
    if (type == "WoundedLeaderInfo")
        return std::make_unique<Container<WoundedLeaderInfo>>(WoundedLeaderInfo(small(), unit()));
    if (type == "UndoStruct") {
        UndoStruct state;
        state.unit = unit();
        state.hex = hex();
        return std::make_unique<Container<UndoStruct>>(state);
    }
    if (type == "PursuitInfo") return std::make_unique<Container<PursuitInfo>>(PursuitInfo(unit(), small()));
    if (type == "SetTextData")
        return std::make_unique<Container<SetTextData>>(SetTextData(BusMessage(1), "x"));
    if (type == "BattleArrowStruct")
        return std::make_unique<Container<BattleArrowStruct>>(BattleArrowStruct(hex(), hex(), facing()));
    if (type == "ChatMsg")
        return std::make_unique<Container<ChatMsg>>(
            ChatMsg(dice() % 2 ? "Hannibal" : "Mago", "x", List<std::string>().AppendChained(kClientPlayer)));
    if (type == "ConnectionEvent")
        return std::make_unique<Container<ConnectionEvent>>(
            ConnectionEvent(static_cast<ConnectionEvent::Kind>(dice() % 8), "Hannibal", dice() % 4));
    return nullptr;
}

// Starts the sockets and points the session service at the host's loopback port, given as text.
inline void JoinLoopbackSession(const char* port) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    platform::SessionSettings settings;
    settings.address = "127.0.0.1";
    settings.port = static_cast<uint16_t>(std::atoi(port));
    platform::SetSessionSettings(settings);
}

// Sets a machine of the battle up as the program runs: the relayed types, the real clock (a machine waits for
// its peers' answers in real time), the main window, boxes reported, and the session service on loopback at
// `port`; the battle.
inline aitest::WholeBattle& SetUpMachine(aitest::WholeBattle& battle, const char* port) {
    RegisterRelayedTypes();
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
    JoinLoopbackSession(port);
    return battle;
}

// Seats the computer opponent `seat` on the battle's layer with the first script of the home side or of the
// visitors, to order the groups its `leads` names; false when that side has no script or it does not compile.
inline bool SeatOpponent(aitest::ComputerSeat& seat, aitest::WholeBattle& battle, bool home) {
    VXLogicalLayer& layer = battle.Layer();
    seat.AttachToBus(&layer);
    seat.ai.AttachToBus(&seat);
    seat.ai.SetUnitList(const_cast<List<Combat*>*>(layer.AllCombatUnits()));
    seat.ai.SetLeaderList(const_cast<List<Leader*>*>(&layer.Leaders()));
    seat.ai.SetGroupList(const_cast<List<Group*>*>(&layer.Groups()));
    const std::vector<std::string>& scripts = home ? layer.HomeScripts() : layer.VisitorScripts();
    return !scripts.empty() &&
           seat.ai.CompileScript((std::filesystem::path(battle.battle.folder) / scripts.front()).string());
}

// A machine of a network battle as every peer of a battle sets it up: its battle set up as the program runs,
// a display of its own, the battle's application, input and layer, the deadline of its play (100 s), and the
// game's network component with the lobby stand-in on the application's bus when it plays linked.
struct PeerMachine {
    PeerMachine(aitest::WholeBattle& played, const char* port, bool host, bool linked)
        : battle(SetUpMachine(played, port)),
          fixture(battle.battle.fixture),
          input(battle.input),
          layer(battle.Layer()),
          deadline(std::chrono::steady_clock::now() + std::chrono::seconds(100)),
          lobby(host) {
        starter.AttachToBus(&fixture.app);
        if (!linked) return;
        net.AttachToBus(&fixture.app);
        lobby.AttachToBus(&fixture.app);
        net.SetServer(host ? 1 : 0);
        net.SetBattle([this] { return &layer; });
    }

    // Opens the link as `player` through the service chooser's only service and the session chooser's first
    // choice, which `driver` answers over its own owner window; then names the battle's scenario to the
    // network component and listens for departures. 0, or the peer's exit code when the link's relays could
    // not be taken (5) or it did not open (6).
    int OpenLink(platform::testing::DialogDriver& driver, const std::string& player, bool host,
                 int32_t scenario, const std::string& file) {
        const HWND mainWindow = MainWindowHandle;
        MainWindowHandle = driver.owner;
        for (int i = 0; i < 3; ++i) driver.Click(IDOK);
        auto made = std::make_unique<DirectPlayIO>(kBattleGame, player, static_cast<int16_t>(host ? 1 : 0));
        if (!net.TakeRelays(*made, host)) return 5;
        link = made.get();
        net.AdoptLink(std::move(made));
        if (link->Open() != 1) return 6;
        MainWindowHandle = mainWindow;
        net.SetScenario(scenario, file);
        net.ListenForDepartures();
        return 0;
    }

    // Whether `players` machines, this one among them, are in the session and every other one has joined the
    // lobby.
    bool Gathered(int players) const {
        return link->PeerCount() >= players && lobby.Others(link->ConnectionValue()) >= players - 1;
    }

    // The host begins the battle: linked, it takes no more players and starts the lobby; then, as the network
    // component does, it posts the beginning on the application's bus: the battle's bus keeps its own
    // beginning from the other machines.
    void Begin() {
        if (link) {
            link->RefuseNewPlayers(1);
            lobby.Start(link->ConnectionName(), link->ConnectionValue());
        }
        starter.Post(msg::BeginGame, short{0});
    }

    aitest::WholeBattle& battle;
    platform::TestDisplay display;
    fixtures::AppFixture& fixture;
    fixtures::Sender& input;
    VXLogicalLayer& layer;
    const std::chrono::steady_clock::time_point deadline;
    PeerNet net;
    LobbyStandIn lobby;
    fixtures::Sender starter;
    // The link, once it is made.
    DirectPlayIO* link = nullptr;
};

// Plays the hostile client of `battle_peer hostile`; its exit code.
inline int PlayHostilePeer(char** argv) {
    std::mt19937 dice(static_cast<unsigned>(std::atoi(argv[3])));
    // The choosers are drawn with the dialogs' art, from a data folder of the hostile player's own.
    std::string folder = (std::filesystem::temp_directory_path() / "vx-hostile-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 7;
    const struct RemoveFolder {
        std::string path;
        ~RemoveFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removeFolder{folder};
    fixtures::WriteDialogArt(folder + "/", {"Intro"});
    fixtures::AppFixture fixture(folder);
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
    AppInstance = GameResources;
    MainWindowHandle = driver.owner;
    SetAppMessageBoxHook(&ShowBox);
    RegisterRelayedTypes();
    JoinLoopbackSession(argv[2]);
    Bus bus("Mago");
    DirectPlayIO link(kBattleGame, "Mago", 0);
    if (!VXNetComponent::RegisterRelays(link, false)) return 5;
    link.AttachToBus(&bus);
    fixtures::Sender sender;
    sender.AttachToBus(&bus);
    for (int i = 0; i < 3; ++i) driver.Click(IDOK);
    if (link.Open() != 1) return 6;
    Say("joined");
    std::vector<RelayRow> rows;
    for (const RelayRow& row : VXNetComponent::RelayTable())
        if (row.client & RelayRow::FORWARDS) rows.push_back(row);
    int sent = 0;
    auto next = std::chrono::steady_clock::now();
    const auto deadline = next + std::chrono::seconds(100);
    while (!InputClosed() && Before(deadline)) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            continue;
        }
        if (std::chrono::steady_clock::now() < next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        next += std::chrono::milliseconds(15);
        if (dice() % 5 == 0) {
            // A damaged frame to the host, whole, so that the frames after it stay whole: a start marker, its
            // length, then bytes at random.
            std::string bytes(SerialIO::kMinFrameLength + dice() % 200, '\0');
            for (char& byte : bytes) byte = static_cast<char>(dice());
            bytes[0] = static_cast<char>(SerialIO::kStartMarker);
            bytes[1] = static_cast<char>(bytes.size() & 0xFF);
            bytes[2] = static_cast<char>(bytes.size() >> 8);
            link.WriteTo(dp::kServerPlayer, bytes.data(), static_cast<uint16_t>(bytes.size()));
        } else {
            const RelayRow& row = rows[dice() % rows.size()];
            const std::unique_ptr<ContainerBase> payload = Forged(row.type, dice);
            if (!payload) continue;
            sender.Post(row.Id(), *payload);
        }
        ++sent;
    }
    Say("sent " + std::to_string(sent));
    std::_Exit(0);
}

// Says how the machine's battle ended, "end ...", or that it stalled; then, once the test closes its input (a
// host stays in its session until the test lets every machine go, so that its clients hear the end first),
// ends the program.
[[noreturn]] inline void ReportEnd(aitest::WholeBattle& battle, const LobbyStandIn& lobby,
                                   const StepCheck& steps, const DirectPlayIO* link) {
    const std::optional<short> result = battle.trace.result ? battle.trace.result : lobby.ended;
    if (!result) {
        Say("stalled after " + std::to_string(battle.trace.turns) + " turns");
        std::fprintf(stderr, "%s\nrefused %d peers %d\n", battle.trace.Tail().c_str(),
                     link ? link->RefusedFrames() : 0, link ? link->PeerCount() : 0);
        std::_Exit(0);
    }
    // The turns of a battle that goes on after its end here (a departure) go unreported.
    battle.trace.onTurn = nullptr;
    Say("end " + std::to_string(*result) + " " + std::to_string(battle.trace.turns) + " " +
        std::to_string(StateDigest(battle)) +
        (steps.outOfStep > 0 ? " with " + std::to_string(steps.outOfStep) + " steps out of step" : ""));
    while (!InputClosed()) Step(battle.battle.fixture.app);
    std::_Exit(0);
}

// Plays one machine of the battle as the program `battle_peer` does; its exit code.
inline int PlayBattlePeer(int argc, char** argv) {
    if (argc < 4) return 2;
    if (std::strcmp(argv[1], "hostile") == 0) return PlayHostilePeer(argv);
    // Alone, the machine plays both sides, as the same battle without a network.
    const bool alone = std::strcmp(argv[1], "alone") == 0;
    const bool host = alone || std::strcmp(argv[1], "host") == 0;
    const auto seed = static_cast<unsigned>(std::atoi(argv[3]));
    // The battle's length in turns, when it is not the minimal battle's ten.
    int next = 4;
    fixtures::ScenarioFile scenario = aitest::MinimalScripted();
    if (argc > next && std::isdigit(static_cast<unsigned char>(argv[next][0])) != 0) {
        const int turns = std::atoi(argv[next++]);
        if (turns < 1) return 2;
        scenario.lastTurn = static_cast<decltype(scenario.lastTurn)>(turns - 1);
    }
    const std::string action = argc > next ? argv[next] : "";
    const bool resume = action == "resume" && argc > next + 1;
    const int saveLeader = action == "save" && argc > next + 2 ? std::atoi(argv[next + 1]) : 0;
    const int leaveTurn = action == "leave" && argc > next + 1 ? std::atoi(argv[next + 1]) : 0;
    const int crowd = action == "crowd" && argc > next + 1 ? std::atoi(argv[next + 1]) : 2;
    const std::string file = resume ? argv[next + 1] : saveLeader > 0 ? argv[next + 2] : "";
    if (!action.empty() && (alone || (!resume && saveLeader < 1 && leaveTurn < 1 && action != "crowd")))
        return 2;

    aitest::WholeBattle battle(scenario, fixtures::MapFile(20, 20),
                               {aitest::SideFile("minimal_H1.AI"), aitest::SideFile("minimal_V1.AI")});
    PeerMachine machine(battle, argv[2], host, !alone);
    fixtures::AppFixture& fixture = machine.fixture;
    fixtures::Sender& input = machine.input;
    VXLogicalLayer& layer = machine.layer;
    PeerNet& net = machine.net;
    LobbyStandIn& lobby = machine.lobby;
    const auto deadline = machine.deadline;
    fixtures::Sender shell("shell");
    shell.AttachToBus(&fixture.app);

    // This machine's side, ordered by its computer opponent; a leader of the other machine gives his
    // orders there.
    std::vector<std::unique_ptr<aitest::ComputerSeat>> seats;
    const auto seat = [&]() {
        for (bool home : {true, false}) {
            if (!alone && home != host) continue;
            auto& side = *seats.emplace_back(std::make_unique<aitest::ComputerSeat>(layer.GetLandscape()));
            const List<Leader*>& leaders = home ? layer.HomeLeaders() : layer.VisitorLeaders();
            side.leads = [&leaders](const Group& group) {
                for (const Leader* leader : leaders)
                    if (leader->GetGroupId() == group.GetId()) return true;
                return false;
            };
            if (!SeatOpponent(side, battle, home)) return false;
            for (Leader* leader : leaders) leader->SetComputerControlled();
        }
        return true;
    };

    // The client of a resumed game is asked where its host is; it takes the address proposed, the one the
    // session settings hold.
    std::optional<platform::testing::DialogDriver> asked;
    if (resume && !host) {
        const HWND mainWindow = MainWindowHandle;
        asked.emplace(fixture.platform);
        MainWindowHandle = asked->owner;
        asked->Then([mainWindow](HWND) { MainWindowHandle = mainWindow; });
        asked->Click(IDOK);
    }
    if (!resume) {
        // The battle is loaded and set up on every machine before the link opens: the host's turn control
        // begins it as soon as its client is there.
        crt::srand(seed);
        battle.battle.Request("battle.scn");
        const std::vector<TeamInfoStruct> loaded = battle.battle.appLog.All<TeamInfoStruct>("ScenarioLoaded");
        if (loaded.empty()) return 3;
        if (host) static_cast<void>(input.Query(msg::CreateGameControl, SCENARIO_NONE));
        TeamInfoStruct team = loaded.front();
        if (!alone) {
            TellPlayers(input, team);
            (host ? team.secondLeaders : team.firstLeaders).Clear();
        }
        static_cast<void>(input.Query(msg::InitializeUnits, team));
        if (!seat()) return 4;
        static_cast<void>(input.Query(msg::RoutLevels, long{host ? 1 : 0}));

        // The link: the service chooser's only service and the session chooser's first choice, drawn with
        // the dialogs' art.
        if (!alone) {
            fixtures::WriteDialogArt(battle.battle.folder + "/", {"Intro"});
            platform::testing::DialogDriver driver{fixture.platform};
            if (const int failed =
                    machine.OpenLink(driver, host ? kHostPlayer : kClientPlayer, host, 9, "battle.scn"))
                return failed;
        }
    } else {
        // The saved game is opened as the shell opens a network game: its header, then the network
        // component, which opens the saved session again and has the battle loaded, its blocks read and the
        // leaders assigned; the host begins the battle once its client is ready.
        savegame::Header header;
        if (savegame::ReadHeader(file, kSaveVersion, header) != savegame::ReadResult::kRead ||
            header.gameType != 2)
            return 7;
        // The art of the lobby, which shows the saved game's scenario.
        fixtures::WriteDialogArt(battle.battle.folder + "/", {"Intro", "Scenario Map"});
        net.lobby = [&]() -> int16_t {
            SerialIO& opened = *net.Links().front();
            if (host) {
                Say("reopened");
                // Every player of the saved game, this one among them.
                while (lobby.Others(opened.ConnectionValue()) + 1 < net.PlayerCount() && Before(deadline))
                    Step(fixture.app);
                if (!Before(deadline)) return 0;
                lobby.Start(opened.ConnectionName(), opened.ConnectionValue());
                return 1;
            }
            while (!lobby.started && Before(deadline)) Step(fixture.app);
            return lobby.started ? 1 : 0;
        };
        net.assign = [&](TeamInfoStruct& team) {
            TellPlayers(shell, team);
            (host ? team.secondLeaders : team.firstLeaders).Clear();
            if (!seat()) Say("no seat");
            if (host) {
                while (!lobby.ready && Before(deadline)) Step(fixture.app);
            } else {
                List<std::string> to;
                to.Append(lobby.server);
                shell.Post(msg::ChatMessage, ChatMsg(net.PlayerName(), kReady, to));
            }
            crt::srand(kSeedAfterSave);
        };
        shell.Post(msg::LoadNetworkGame, file);
    }

    StepCheck steps;
    if (!alone && !host) steps.AttachToBus(&layer);
    std::unique_ptr<LeaderSaver> saver;
    if (saveLeader > 0) {
        saver = std::make_unique<LeaderSaver>(shell, saveLeader, file);
        saver->AttachToBus(&layer);
    }
    bool leaving = false;
    battle.trace.onTurn = [&] {
        Say("turn " + std::to_string(battle.trace.turns));
        if (leaveTurn > 0 && battle.trace.turns >= leaveTurn) leaving = true;
    };
    if (!resume) Say("joined");
    bool begun = !host || resume;
    bool given = alone;
    while (!battle.trace.result && !lobby.ended && !lobby.mainMenu && Before(deadline)) {
        if (!begun && (alone || machine.Gathered(crowd))) {
            machine.Begin();
            begun = true;
        }
        if (!given && lobby.started) {
            net.SetPlayers(lobby.server, lobby.names, lobby.ids);
            given = true;
            if (resume) Say("joined");
        }
        if (leaving) {
            // The machine leaves as the game closes a network game.
            Say("left");
            net.OnCloseGame();
            std::_Exit(0);
        }
        Step(fixture.app);
    }
    fixture.app.RunAllTasks();
    if (lobby.mainMenu) {
        Say("mainmenu");
        std::_Exit(0);
    }
    ReportEnd(battle, lobby, steps, machine.link);
}

}  // namespace battlepeer

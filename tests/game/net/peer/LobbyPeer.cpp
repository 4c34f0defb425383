// A machine of a network game for the multi-process lobby tests: it runs the game network component from
// the player's name through the session link, the lobby and the leader assignment to the start of the
// battle, with a stand-in for the rules that answers the scenario load at once (Romans: Varro, Paullus;
// Carthaginians: Barca, Maharbal (cavalry)) and for the shell, which closes the game when it has ended. It
// reports on its standard output, one line an event, and takes commands from its standard input while its
// lobby or its leader assignment is open, until the input closes or 60 s have passed.
//   lobby_peer host|client <port> <name> <scenario folder>
// Reports: "lobby" when its lobby opens; "list <name>,<name>..." and "messages <text>" when asked; "box
// <text>" for each message box; "load <file> <identifier>", "control"; "leaders" when the leader
// assignment opens, "shown <players of the Romans>|<players of the Carthaginians>" when asked; "units
// <own Romans>/<own Carthaginians>", "rout <n>", "windows", "begin <n>", "pairs <leader>:<player>,...",
// "chat shown|none" as the battle starts; "ended <n>" when the game ends; "started" or "stopped" when the
// start is over; "mainmenu".
// Commands in the lobby: "list", "messages", "say <text>", "choose", "ok", "cancel", and "forge", which
// makes this player speak for the host to the others: a lobby message under the host's name, a reject of
// every other player and the start of the game. In the leader assignment: "pick <list> <row>" (clicks the
// list open and its row, as a person), "shown", "ok" and "quit" (the program ends on the spot).
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Utils.h"
#include "framework/net/DirectPlayIO.h"
#include "framework/net/NetMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/net/NetChooseLeadersDlg.h"
#include "game/net/VXNetChat.h"
#include "game/net/VXNetComponent.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/BattleDialogMessages.h"
#include "game/shell/ShellMessages.h"
#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DialogArt.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Joined(const List<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

// The application of the machine: its scenario folder is the one given.
class PeerApp : public fixtures::TestApp {
  public:
    using fixtures::TestApp::TestApp;
    const char* DataPath(int16_t kind) override {
        return kind == 9 ? folder.c_str() : fixtures::TestApp::DataPath(kind);
    }
    std::string folder;
};

// The commands read from the standard input by a thread of their own, which wakes the loop for each.
class Commands {
  public:
    explicit Commands(HWND wake) : wake(wake), reader([this] { Read(); }) { reader.detach(); }
    bool Next(std::string& command) {
        std::lock_guard<std::mutex> lock(mutex);
        if (lines.empty()) return false;
        command = lines.front();
        lines.pop_front();
        return true;
    }
    bool Ended() {
        std::lock_guard<std::mutex> lock(mutex);
        return ended && lines.empty();
    }

  private:
    void Read() {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            {
                std::lock_guard<std::mutex> lock(mutex);
                lines.push_back(line);
            }
            PostMessage(wake, WM_NULL, 0, 0);
        }
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        PostMessage(wake, WM_NULL, 0, 0);
    }

    HWND wake;
    std::mutex mutex;
    std::deque<std::string> lines;
    bool ended = false;
    std::thread reader;
};

// The game network component of this machine; a client only looks for a game, it never makes one.
class Machine : public VXNetComponent {
  public:
    std::unique_ptr<SerialIO> MakeSessionLink(const std::string& name) override {
        return std::make_unique<DirectPlayIO>(applicationGuid, name, static_cast<int16_t>(host ? 1 : 0));
    }
    void OnStartNetworkGame() override {
        VXNetComponent::OnStartNetworkGame();
        Say(Links().empty() ? "stopped" : "started");
    }
    bool host = false;
};

Commands* commands = nullptr;
Machine* machine = nullptr;
std::string playerName;

// What the rules, the turn control and the shell of a real machine would hear.
class Game : public Component {
  public:
    Game() : Component("game") {}
    void RegisterHandlers() override {
        Subscribe<&Game::OnLoad>(msg::LoadScenario);
        Subscribe<&Game::OnControl>(msg::CreateGameControl);
        Subscribe<&Game::OnUnits>(msg::InitializeUnits);
        Subscribe<&Game::OnRout>(msg::RoutLevels);
        Subscribe<&Game::OnWindows>(msg::OpenDisplayWindows);
        Subscribe<&Game::OnBegin>(msg::BeginGame);
        Subscribe<&Game::OnMainMenu>(msg::ShowMainDlg);
        Subscribe<&Game::OnEnded>(msg::GameEnded);
    }
    void OnLoad(const ScenarioInfoStruct& scenario) {
        Say("load " + scenario.file + " " + scenario.identity);
        List<std::string> romans, carthaginians;
        romans.Append("Varro");
        romans.Append("Paullus");
        carthaginians.Append("Barca");
        carthaginians.Append("Maharbal (cavalry)");
        Post(msg::ScenarioLoaded, TeamInfoStruct(NATION_ROMAN, "Romans", romans, NATION_CARTHAGINIAN,
                                                 "Carthaginians", carthaginians));
    }
    void OnControl(SCENARIO) { Say("control"); }
    void OnUnits(const TeamInfoStruct& team) {
        Say("units " + Joined(team.firstLeaders) + "/" + Joined(team.secondLeaders));
    }
    void OnRout(long value) { Say("rout " + std::to_string(value)); }
    void OnWindows(short) { Say("windows"); }
    void OnBegin(short value) {
        Say("begin " + std::to_string(value));
        std::string pairs;
        for (const LeaderInfo& pair : machine->LeaderAssignments())
            pairs += (pairs.empty() ? "" : ",") + pair.leader + ":" + pair.player;
        Say("pairs " + pairs);
        const VXNetChat* chat = machine->Chat();
        Say(chat && chat->IsActive() && chat->IsVisible() ? "chat shown" : "chat none");
    }
    void OnMainMenu() { Say("mainmenu"); }
    // The shell closes the battle of a game that has ended.
    void OnEnded(short value) {
        Say("ended " + std::to_string(value));
        static_cast<void>(Query(msg::CloseGame));
    }
};

// As a person: only a button that is offered can be pressed.
void PressOK(HWND dialog) {
    if (IsWindowEnabled(GetDlgItem(dialog, IDOK)))
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    else
        Say("ok not offered");
}

void Obey(HWND dialog, ConnectNetDlg& lobby, const std::string& command) {
    if (command == "list") {
        Say("list " + Joined(lobby.PlayerNames()));
    } else if (command == "messages") {
        std::string text = lobby.MessagesText();
        for (char& c : text)
            if (c == '\r' || c == '\n') c = '|';
        Say("messages " + text);
    } else if (command.starts_with("say ")) {
        SetDlgItemText(dialog, ConnectNetDlg::kMessageEdit, command.substr(4).c_str());
        SendMessage(dialog, WM_COMMAND, ConnectNetDlg::kSend, 0);
    } else if (command == "choose") {
        // The chooser is the lobby's, which passes on when it waits.
        platform::testing::PassIdleTo(dialog, GetWindow(dialog, GW_OWNER));
        SendMessage(dialog, WM_COMMAND, ConnectNetDlg::kChoose, 0);
    } else if (command == "ok") {
        PressOK(dialog);
    } else if (command == "cancel") {
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    } else if (command == "forge") {
        // Straight onto the wire, so that this player's own lobby does not take them.
        SerialIO& link = *machine->Links().front();
        const int32_t event = RegisterMessageName("ConnectionEvent");
        const auto send = [&link, event](const ConnectionEvent& forged) {
            const Container<ConnectionEvent> payload(forged);
            delete link.SendToRemote(event, &payload);
        };
        send(ConnectionEvent(ConnectionEvent::LOBBY_MESSAGE, lobby.ServerName() + ": forged", 0));
        for (unsigned long id : lobby.PlayerIds())
            if (id != lobby.Self().id) send(ConnectionEvent(ConnectionEvent::REFUSED, "forged reject", id));
        send(ConnectionEvent(ConnectionEvent::GAME_STARTED, ConnectNetDlg::kStartName, 0));
    }
}

// A click at a point of a control, as the platform's input routing takes a person's.
void ClickAt(HWND control, int x, int y) {
    POINT point{x, y};
    ClientToScreen(control, &point);
    platform::SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, point, 0);
}

// The row of a list still to click once its drop-down is open: the list's id and the row.
int pendingList = 0, pendingRow = 0;

void ObeyLeaders(HWND dialog, NetChooseLeadersDlg& leaders, const std::string& command) {
    if (command.starts_with("pick ")) {
        // The field opens the list; the row is clicked when the loop is idle again.
        pendingList = std::atoi(command.c_str() + 5);
        pendingRow = std::atoi(command.c_str() + command.rfind(' ') + 1);
        ClickAt(GetDlgItem(dialog, pendingList), 4, 4);
    } else if (command == "shown") {
        std::string shown;
        for (int16_t first : {NetChooseLeadersDlg::kFirstList, NetChooseLeadersDlg::kSecondList}) {
            if (first == NetChooseLeadersDlg::kSecondList) shown += "|";
            for (int16_t id = first; id < first + 2; ++id)
                shown += (id == first ? "" : ",") + leaders.GetComboText(id, -1);
        }
        Say("shown " + shown);
    } else if (command == "ok") {
        PressOK(dialog);
    } else if (command == "quit") {
        std::_Exit(0);
    }
}

// Every dialog of the start is answered here when its loop has nothing left to do.
LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_ENTERIDLE) return DefWindowProc(window, message, wParam, lParam);
    auto dialog = reinterpret_cast<HWND>(lParam);
    char caption[128] = {};
    GetWindowText(dialog, caption, sizeof caption);
    const std::string title = caption;
    const bool isLobby = title == "Connecting Other Players" || title.starts_with("Reconnecting");
    if (auto* lobby = isLobby ? dynamic_cast<ConnectNetDlg*>(Dialog::FromWindow(dialog)) : nullptr) {
        static HWND announced = nullptr;
        if (announced != dialog) {
            announced = dialog;
            Say("lobby");
        }
        std::string command;
        if (commands->Next(command)) Obey(dialog, *lobby, command);
        return 0;
    }
    if (auto* leaders = dynamic_cast<NetChooseLeadersDlg*>(Dialog::FromWindow(dialog))) {
        static HWND announced = nullptr;
        if (announced != dialog) {
            announced = dialog;
            Say("leaders");
        }
        if (pendingList != 0) {
            HWND list = GetDlgItem(dialog, pendingList);
            pendingList = 0;
            const int field =
                static_cast<int>(SendMessage(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
            const int height = static_cast<int>(SendMessage(list, CB_GETITEMHEIGHT, 0, 0));
            ClickAt(list, 4, field + pendingRow * height + height / 2);
            return 0;
        }
        std::string command;
        if (commands->Next(command)) ObeyLeaders(dialog, *leaders, command);
        return 0;
    }
    if (title == "Enter Your Name") SetDlgItemText(dialog, 101, playerName.c_str());
    // The name, the service, the session chooser, the address proposed and the scenario chooser.
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
    return 0;
}

int ShowBox(const std::string&, const std::string& text, unsigned) {
    Say("box " + text);
    return IDOK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const bool host = std::strcmp(argv[1], "host") == 0;
    playerName = argv[3];
    const std::string folder = std::string(argv[4]) + "/";
    fixtures::WriteDialogArt(folder, {"Intro", "Scenario Map", "Chat"});
    // The test platform's registry and boxes, but the real clock: a machine waits for its peers' answers
    // in real time.
    platform::TestPlatform platform;
    platform::detail::InstallUserState(platform::detail::NewUserState(false, 0));
    ClearMessageRegistry();
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", folder);
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
    PeerApp app;
    app.folder = argv[4];
    fixtures::ShiftPalette palette;
    app.SetPalette(&palette);
    platform::TestDisplay display;
    AppInstance = GameResources;
    SetAppMessageBoxHook(&ShowBox);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.lpszClassName = "LobbyPeerOwner";
    RegisterClass(&windowClass);
    MainWindowHandle = CreateWindow("LobbyPeerOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                    480, nullptr, nullptr, nullptr, nullptr);
    // The loops wake at least this often to look for commands, which come from a thread the platform
    // does not watch.
    SetTimer(MainWindowHandle, 1, 10, nullptr);
    Commands reader(MainWindowHandle);
    commands = &reader;
    platform::SessionSettings settings;
    settings.address = "127.0.0.1";
    settings.port = static_cast<uint16_t>(std::atoi(argv[2]));
    platform::SetSessionSettings(settings);

    Machine net;
    machine = &net;
    net.host = host;
    net.AttachToBus(&app);
    Game game;
    game.AttachToBus(&app);
    // As the main menu starts a network game: its handler runs the lobby, and what the lobby posts comes
    // after it.
    fixtures::Sender menu;
    menu.AttachToBus(&app);
    menu.Post(msg::StartNetworkGameRequest, short{1});

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reader.Ended() && std::chrono::steady_clock::now() < deadline) {
        if (app.IsMessageWaiting()) {
            if (app.HandleOneMessage() == 0) break;
            continue;
        }
        if (app.PendingTasks() > 0) {
            app.RunTask();
            continue;
        }
        app.WaitForMessage(10);
    }
    // The machine leaves its game as the program would at its end; the reader thread may still wait on the
    // input, so the program ends without unwinding.
    net.OnCloseGame();
    SetAppMessageBoxHook(nullptr);
    std::_Exit(0);
}

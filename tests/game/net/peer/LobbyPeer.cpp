// A machine of a network game for the multi-process lobby tests: it runs the game network component from
// the player's name through the session link and the lobby to the start of the battle, with a stand-in
// for the rules that answers the scenario load at once. It reports on its standard output, one line an
// event, and takes commands from its standard input while its lobby is open, until the input closes or
// 60 s have passed.
//   lobby_peer host|client <port> <name> <scenario folder>
// Reports: "lobby" when its lobby opens; "list <name>,<name>..." and "messages <text>" when asked; "box
// <text>" for each message box; "load <file> <identifier>", "control", "units", "rout <n>", "windows",
// "begin <n>" as the battle starts; "started" or "stopped" when the start is over; "mainmenu".
// Commands in the lobby: "list", "messages", "say <text>", "choose", "ok", "cancel", and "forge", which
// makes this player speak for the host to the others: a lobby message under the host's name, a reject of
// every other player and the start of the game.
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
#include "game/control/payloads/GameMessages.h"
#include "game/net/VXNetComponent.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/BattleDialogMessages.h"
#include "game/shell/ShellMessages.h"
#include "platform/core/detail.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DialogArt.h"
#include "tests/framework/display/FixedPalette.h"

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
    bool host = false;
};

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
        TeamInfoStruct team;
        team.firstName = "Romans";
        team.secondName = "Carthaginians";
        Post(msg::ScenarioLoaded, team);
    }
    void OnControl(SCENARIO) { Say("control"); }
    void OnUnits(const TeamInfoStruct&) { Say("units"); }
    void OnRout(long value) { Say("rout " + std::to_string(value)); }
    void OnWindows(short) { Say("windows"); }
    void OnBegin(short value) { Say("begin " + std::to_string(value)); }
    void OnMainMenu() { Say("mainmenu"); }
    void OnEnded(short value) { Say("ended " + std::to_string(value)); }
};

Commands* commands = nullptr;
Machine* machine = nullptr;
std::string playerName;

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
        SendMessage(dialog, WM_COMMAND, ConnectNetDlg::kChoose, 0);
    } else if (command == "ok") {
        // As a person: only a button that is offered can be pressed.
        if (IsWindowEnabled(GetDlgItem(dialog, IDOK)))
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        else
            Say("ok not offered");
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
    fixtures::WriteDialogArt(folder, {"Intro", "Scenario Map"});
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
    net.OnStartNetworkGame();
    Say(net.Links().empty() ? "stopped" : "started");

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

// A machine of a network game for the tests that run several processes: it opens a session link (as host
// or client) through the choosers on loopback, reports on its standard output what happens on its bus,
// one line an event, and takes commands from its standard input, until that closes or 30 s have passed.
//   net_peer host <port>      then "send" sends frames of 255, 256, 300 and 512 bytes, "refuse" refuses
//                             newcomers; reports "ready", "opened <name> <id>", "closed <id>",
//                             "refused <id> <text>", "got <text>"
//   net_peer client <port> <name>
//                             reports "joined <id>", "frame <bytes>" for each frame, then sends "from <name>"
//                             after the fourth
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "framework/bus/Bus.h"
#include "framework/net/DirectPlayIO.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

const GUID kGame = {0x5EC0DE03, 0x0BA7, 0x7E11, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr std::size_t kScenarioChangeOverhead = 38;
constexpr std::size_t kFrameSizes[] = {255, 256, 300, 512};

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reports what reaches the machine's bus.
class Reporter : public Component {
  public:
    explicit Reporter(bool host) : Component("reporter"), host(host) {}
    void RegisterHandlers() override {
        Subscribe<&Reporter::OnOpened>(Message<ConnectionInfo>(CONNECTION_OPENED));
        Subscribe<&Reporter::OnClosed>(Message<ConnectionInfo>(CONNECTION_CLOSED));
        Subscribe<&Reporter::OnEvent>(Message<ConnectionEvent>("ConnectionEvent"));
        Subscribe<&Reporter::OnScenario>(Message<std::string>("ScenarioChange"));
    }
    void OnOpened(const ConnectionInfo& info) { Say("opened " + info.name + " " + std::to_string(info.id)); }
    void OnClosed(const ConnectionInfo& info) { Say("closed " + std::to_string(info.id)); }
    void OnEvent(const ConnectionEvent& event) {
        if (event.kind == ConnectionEvent::REFUSED)
            Say("refused " + std::to_string(event.value) + " " + event.name);
    }
    void OnScenario(const std::string& text) {
        if (host) {
            // The host hears its own frames on its bus too; only the clients' answers are news.
            if (text.starts_with("from ")) Say("got " + text);
        } else if (!text.starts_with("from ")) {
            Say("frame " + std::to_string(text.size() + kScenarioChangeOverhead));
            ++frames;
        }
    }

    bool host;
    int frames = 0;
};

// The next line of the standard input when one is there; false at its end.
bool ReadCommand(std::string* command, bool* ended) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return false;
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer - 1);
    if (n <= 0) {
        *ended = true;
        return false;
    }
    *command = std::string(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool host = std::strcmp(argv[1], "host") == 0;
    const std::string name = host ? "Scipio" : (argc > 3 ? argv[3] : "Guest");
    // The game's data, for the art of the dialogs that ask the player.
    fixtures::AppFixture fixture{VX_GAME_DATA};
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
    AppInstance = GameResources;
    MainWindowHandle = driver.owner;
    TypeInfo<std::string>();
    TypeInfo<ConnectionEvent>();
    platform::SessionSettings settings;
    settings.address = "127.0.0.1";
    settings.port = static_cast<uint16_t>(std::atoi(argv[2]));
    platform::SetSessionSettings(settings);

    Bus bus(name);
    DirectPlayIO link(kGame, name, host ? 1 : 0);
    link.ForwardByName("ScenarioChange", TypeInfo<std::string>());
    link.AcceptByName("ScenarioChange", TypeInfo<std::string>());
    link.AttachToBus(&bus);
    Reporter reporter(host);
    reporter.AttachToBus(&bus);
    fixtures::Sender sender;
    sender.AttachToBus(&bus);
    // The service, "Create New Game" or "Locate Remote Game", the proposed session name or address.
    driver.Click(IDOK);
    driver.Click(IDOK);
    driver.Click(IDOK);
    if (link.Open() != 1) {
        Say("failed");
        return 1;
    }
    Say(host ? "ready" : "joined " + std::to_string(link.ConnectionValue()));

    bool answered = false;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            continue;
        }
        std::string command;
        if (ReadCommand(&command, &ended)) {
            if (command.starts_with("send"))
                for (std::size_t size : kFrameSizes)
                    sender.PostNamed("ScenarioChange", Container<std::string>(
                                                           std::string(size - kScenarioChangeOverhead, 'x')));
            if (command.starts_with("refuse")) {
                link.RefuseNewPlayers(1);
                Say("refusing");
            }
        }
        // A client answers the frames once it has them all; a late joiner, refused, speaks at once.
        if (!host && !answered && (reporter.frames == 4 || argc > 4)) {
            sender.PostNamed("ScenarioChange", Container<std::string>("from " + name));
            Say("sent");
            answered = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

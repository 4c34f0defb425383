// The flow walk's network steps: the other machine (the partner program) told each step, heard at its main
// menu and started again after its player quit, the driven clock paced while it answers, and the player's
// answers to the network dialogs on either machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/net/ConnectNetDlg.h"
#include "framework/net/EnumDialog.h"
#include "framework/net/NetComponent.h"
#include "game/net/NetChooseLeadersDlg.h"
#include "platform/core/backend.h"
#include "platform/core/win32/dplay.h"
#include "tests/game/shell/FlowWalkState.h"
#include "tests/platform/display/DialogDriver.h"

namespace flowwalk {
namespace detail {

// The network dialogs' captions, from the program's string table: the player's name, the service, the
// session (to create or to locate), the new session's name, and the host's address.
constexpr uint32_t kNameCaption = NetComponent::kEnterNameCaption, kServiceCaption = 202,
                   kSessionCaption = 207, kSessionNameCaption = 208, kAddressCaption = 205,
                   kCreateNewGame = 204;
// The players' names: the walk's and its other machine's.
constexpr const char* kWalkPlayer = "Scipio";
constexpr const char* kOtherPlayer = "Hannibal";
// How long a network dialog may wait for the other machine before the player takes himself for stuck, and
// how long the walk waits for the other machine's word.
constexpr auto kNetworkPatience = std::chrono::seconds(90);
constexpr int kOtherLineTries = 12;
// The looks a network battle may stand still, waiting for the other machine, before the player closes it.
constexpr int kNetworkStill = 360;

// The other machine's command for a network step, as it plays it: "net <flow> <hosting> <other ends>
// <moment> <scenario>".
inline std::string OtherCommand(const Step& step) {
    return "net " + std::to_string(static_cast<int>(step.flow)) + " " + (step.hosting ? "0" : "1") + " " +
           (step.otherEnds ? "0" : "1") + " " + std::to_string(static_cast<int>(step.netMoment)) + " " +
           std::to_string(step.scenario);
}
// The step a command names; kLeave for "leave", a closed input or anything else.
inline Step FromCommand(const std::string& command) {
    Step step;
    step.flow = Flow::kLeave;
    std::istringstream words(command);
    std::string word;
    int flow = 0, hosting = 0, otherEnds = 0, moment = 0, scenario = 0;
    if (!(words >> word >> flow >> hosting >> otherEnds >> moment >> scenario) || word != "net") return step;
    step.flow = flow == static_cast<int>(Flow::kNetworkRefused) ? Flow::kNetworkRefused : Flow::kNetworkGame;
    step.hosting = hosting != 0;
    step.otherEnds = otherEnds != 0;
    step.netMoment = static_cast<NetMoment>(std::clamp(moment, 0, 2));
    step.scenario = std::max(scenario, 0);
    return step;
}

// The other machine's next line, waiting as long as a slow machine may need; nothing when it is gone.
inline std::optional<std::string> OtherLine() {
    if (!state.other) return std::nullopt;
    for (int i = 0; i < kOtherLineTries; ++i)
        if (std::optional<std::string> line = state.other->Line()) return line;
    return std::nullopt;
}

// The other machine at its main menu, started when there is none; false when it cannot be.
inline bool OtherReady() {
    if (state.other) return true;
    if (state.partnerProgram.empty()) return false;
    const platform::SessionSettings settings = platform::GetSessionSettings();
    state.other = std::make_unique<fixtures::Peer>(
        state.partnerProgram, std::vector<std::string>{"partner", std::to_string(settings.port)});
    std::optional<std::string> line = OtherLine();
    if (line && *line == "ready") return true;
    if (state.walk->problem.empty()) state.walk->problem = "the other machine did not start";
    state.other.reset();
    return false;
}

// What the other machine reports after a network step: the census lines its main menu left, its
// messages, then "back <dialogs open> <battles begun> <heap>"; or "quit" when its player quit the program.
inline void HearOther(StepSeen& seen) {
    for (;;) {
        const std::optional<std::string> line = OtherLine();
        if (!line) {
            // What the other machine said broke it is kept before its silence.
            if (seen.otherProblem.empty())
                seen.otherProblem = "the other machine did not come back to its main menu";
            state.other.reset();
            return;
        }
        if (line->starts_with("left ")) {
            seen.otherLeft.push_back(line->substr(5));
        } else if (line->starts_with("said ")) {
            seen.otherMessages.push_back(line->substr(5));
        } else if (*line == "quit") {
            seen.otherQuit = true;
            state.other.reset();
            return;
        } else if (line->starts_with("back ")) {
            std::istringstream numbers(line->substr(5));
            numbers >> seen.otherDialogsOpen >> seen.otherBattlesBegun >> seen.otherHeap;
            seen.otherBack = true;
            return;
        } else if (line->starts_with("problem ")) {
            seen.otherProblem = line->substr(8);
        }
    }
}

inline void Say(const std::string& line) {
    std::string text = line;
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// On the other machine: what the step left, as HearOther reads it.
inline void Report(const StepSeen& seen) {
    for (const std::string& line : seen.left) Say("left " + line);
    for (const std::string& message : seen.messages) Say("said " + message);
    if (!state.walk->problem.empty()) Say("problem " + state.walk->problem);
    Say("back " + std::to_string(seen.dialogsOpen) + " " + std::to_string(seen.battlesBegun) + " " +
        std::to_string(seen.heap));
}

// While a network step is under way the driven clock goes no faster than real time in the waits for the
// other machine, whose answers come in real time.
inline void PaceTheClock(bool paced) {
    if (paced)
        platform::SetInputSource([](DWORD ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<DWORD>(ms, 10)));
        });
    else
        platform::SetInputSource(nullptr);
}

// A network step begins at the main menu: the network battle's map as the step has it, the clock paced,
// and the other machine told; a joining walk waits for the other machine's lobby. False when the step
// cannot be played (no other machine).
inline bool BeginNetworkStep(const Step& step) {
    if (!state.isPartner && !OtherReady()) return false;
    state.network = true;
    state.joinAsked = state.lobbyTold = state.scenarioAsked = state.leaderGiven = false;
    state.lobbyPlayers = 0;
    state.waitingSince = std::chrono::steady_clock::now();
    state.installation->HaveNetworkMap(step.flow != Flow::kNetworkRefused || step.hosting);
    PaceTheClock(true);
    if (state.isPartner || step.hosting) return true;
    state.other->Command(OtherCommand(step));
    for (;;) {
        const std::optional<std::string> line = OtherLine();
        if (line && *line == "lobby") return true;
        if (!line || *line == "quit" || line->starts_with("back ")) {
            if (state.walk->problem.empty()) state.walk->problem = "the other machine did not open its lobby";
            state.other.reset();
            return true;
        }
    }
}

// The row of a list box showing `text`, or -1.
inline int RowOf(HWND dialog, int list, const std::string& text) {
    HWND box = GetDlgItem(dialog, list);
    const auto rows = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        char shown[256] = {};
        SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(shown));
        if (text == shown) return row;
    }
    return -1;
}

// Answers a dialog of a network step; false when it is none of them. A dialog that waits for the other
// machine is looked at again a moment later.
inline bool AnswerNetwork(HWND dialog, const std::string& caption) {
    const Step& step = Seen()->step;
    VXApp* app = App();
    const auto is = [app, &caption](uint32_t id) { return app != nullptr && caption == app->LoadString(id); };
    const auto wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    if (is(kNameCaption) && Has(dialog, GetStringDialog::kEditControl)) {
        SetDlgItemText(dialog, GetStringDialog::kEditControl, state.isPartner ? kOtherPlayer : kWalkPlayer);
        Command(dialog, IDOK);
    } else if (is(kServiceCaption) && Has(dialog, EnumDialog::kList)) {
        SendDlgItemMessage(dialog, EnumDialog::kList, LB_SETCURSEL, 0, 0);
        Command(dialog, IDOK);
    } else if (is(kSessionCaption) && Has(dialog, EnumDialog::kList)) {
        const int row = RowOf(dialog, EnumDialog::kList,
                              app->LoadString(step.hosting ? kCreateNewGame : kAddressCaption));
        SendDlgItemMessage(dialog, EnumDialog::kList, LB_SETCURSEL, static_cast<WPARAM>(std::max(row, 0)), 0);
        Command(dialog, IDOK);
    } else if (is(kSessionNameCaption) && Has(dialog, GetStringDialog::kEditControl)) {
        Command(dialog, IDOK);
    } else if (is(kAddressCaption) && Has(dialog, GetStringDialog::kEditControl)) {
        SetDlgItemText(dialog, GetStringDialog::kEditControl, "127.0.0.1");
        Command(dialog, IDOK);
    } else if (Has(dialog, ConnectNetDlg::kPlayerList) && Has(dialog, ConnectNetDlg::kSend) &&
               Has(dialog, ConnectNetDlg::kMessageEdit)) {
        // The lobby: the host waits for the other player, chooses the battle and starts it unless the other
        // player is to leave first; either leaves when the step ends the game there, and the host when the
        // other player left.
        const auto players =
            static_cast<int>(SendDlgItemMessage(dialog, ConnectNetDlg::kPlayerList, LB_GETCOUNT, 0, 0));
        state.lobbyPlayers = std::max(state.lobbyPlayers, players);
        if (step.hosting && !state.isPartner && !state.joinAsked && state.other) {
            state.joinAsked = true;
            state.other->Command(OtherCommand(step));
        }
        if (step.hosting && state.isPartner && !state.lobbyTold) {
            state.lobbyTold = true;
            Say("lobby");
        }
        if (players < 2 && state.lobbyPlayers >= 2 && step.hosting) {
            Command(dialog, IDCANCEL);
        } else if (players < 2) {
            wait();
        } else if (EndsAt(step, NetMoment::kLobby)) {
            Command(dialog, IDCANCEL);
        } else if (!step.hosting || OtherEndsAt(step, NetMoment::kLobby)) {
            wait();
        } else if (!state.scenarioAsked) {
            // The chooser opens from the lobby's loop, once this answer has given the next; it is the
            // lobby's, which passes on when it waits.
            state.scenarioAsked = true;
            platform::testing::PassIdleTo(dialog, state.driver->owner);
            PostMessage(dialog, WM_COMMAND, ConnectNetDlg::kChoose, 0);
        } else if (IsWindowEnabled(GetDlgItem(dialog, IDOK))) {
            Command(dialog, IDOK);
        } else {
            wait();
        }
    } else if (Has(dialog, NetChooseLeadersDlg::kFirstList) &&
               Has(dialog, NetChooseLeadersDlg::kSecondList)) {
        // The leader assignment: a player who ends the game here quits the program; the host, who has
        // given the other player a leader (QueueClicks), starts the battle, unless the other player is to
        // quit first.
        if (state.isPartner && EndsAt(step, NetMoment::kLeaders)) {
            Say("quit");
            std::_Exit(0);
        }
        if (!step.hosting || OtherEndsAt(step, NetMoment::kLeaders)) {
            wait();
        } else if (IsWindowEnabled(GetDlgItem(dialog, IDOK))) {
            Command(dialog, IDOK);
        } else {
            wait();
        }
    } else {
        return false;
    }
    return true;
}

// The leader assignment as the host sees it, who gives the other player a leader and starts the battle.
inline bool IsHostsLeaderAssignment(HWND dialog) {
    if (!state.network || Seen() == nullptr) return false;
    const Step& step = Seen()->step;
    return step.hosting && !OtherEndsAt(step, NetMoment::kLeaders) &&
           !(state.isPartner && EndsAt(step, NetMoment::kLeaders)) &&
           Has(dialog, NetChooseLeadersDlg::kFirstList) && Has(dialog, NetChooseLeadersDlg::kSecondList);
}

}  // namespace detail
}  // namespace flowwalk

// The flow walk's scripted player, what he keeps between his answers: the walk under way, its step, the
// battle's moment and the network step's progress; and the watcher that hears the battle's bus.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "framework/bus/Application.h"
#include "framework/bus/Component.h"
#include "framework/bus/MessageRegistry.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/VXApp.h"
#include "platform/core/win32/dplay.h"
#include "tests/fixtures/PeerProcess.h"
#include "tests/game/shell/FlowWalkSteps.h"
#include "tests/platform/display/DialogDriver.h"

namespace flowwalk {
namespace detail {

constexpr int16_t kFirstSidePlayer = 104, kSecondSideComputer = 105;
constexpr WPARAM kCloseCommand = 211, kPreferencesCommand = 230, kFinishLeader = 224;
// The driven time a battle may run without reaching its moment before the player closes it anyway, in the
// player's looks (a quarter of a second each).
constexpr int kPatience = 2400;
// The answers one dialog may take before the player is stuck at it.
constexpr int kStuck = 200;

class Watcher;

struct State {
    const Installation* installation = nullptr;
    Walk* walk = nullptr;
    std::function<Step(int index)> next;
    int steps = 0;
    unsigned dice = 1;
    platform::testing::DialogDriver* driver = nullptr;
    WNDPROC frameProc = nullptr;
    Watcher* watcher = nullptr;
    // The step under way; -1 before the first main menu.
    int current = -1;
    bool inBattle = false;
    bool closeWanted = false;
    bool closing = false;
    bool preferencesWanted = false;
    int looks = 0;
    HWND lastDialog = nullptr;
    int sameDialog = 0;
    // The network steps. The walk's other machine runs the partner program (none: network steps are played
    // as battles), started at the first network step and again after its player quit; `isPartner` on that
    // machine itself.
    std::string partnerProgram;
    std::unique_ptr<fixtures::Peer> other;
    bool isPartner = false;
    // The network step under way, as this machine plays it: the other machine told to join (when hosting),
    // the most players the lobby listed, the scenario asked for, a leader given, the wait for the other
    // machine in one dialog.
    bool network = false;
    bool joinAsked = false;
    bool lobbyTold = false;
    int lobbyPlayers = 0;
    bool scenarioAsked = false;
    bool leaderGiven = false;
    std::chrono::steady_clock::time_point waitingSince;
};
inline State state;

inline VXApp* App() {
    return static_cast<VXApp*>(GlobalApplication);
}
inline StepSeen* Seen() {
    return state.current >= 0 ? &state.walk->steps[static_cast<size_t>(state.current)] : nullptr;
}
inline bool Has(HWND dialog, int id) {
    return GetDlgItem(dialog, id) != nullptr;
}
inline void Command(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}
// Chooses row `row` of the list box `list` and confirms the dialog.
inline void ChooseRow(HWND dialog, int list, int row) {
    HWND box = GetDlgItem(dialog, list);
    SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    Command(dialog, IDOK);
    if (IsWindow(dialog)) Command(dialog, IDCANCEL);
}

// With VX_FLOW_TRACE set, the walk tells each step and each dialog answered on the error stream, each line
// led by the session's port, which a walk and its other machine share, and by which machine tells it.
inline void Trace(const std::string& line) {
    if (std::getenv("VX_FLOW_TRACE") == nullptr) return;
    std::fprintf(stderr, "%u %s %s\n", static_cast<unsigned>(platform::GetSessionSettings().port),
                 state.isPartner ? "other" : "walk", line.c_str());
}

inline bool IsNetworkStep(const Step& step) {
    return step.flow == Flow::kNetworkGame || step.flow == Flow::kNetworkRefused;
}
// This machine ends the network game of the step at `moment`.
inline bool EndsAt(const Step& step, NetMoment moment) {
    return step.flow == Flow::kNetworkGame && !step.otherEnds && step.netMoment == moment;
}
inline bool OtherEndsAt(const Step& step, NetMoment moment) {
    return step.flow == Flow::kNetworkGame && step.otherEnds && step.netMoment == moment;
}

// The moment the battle of the step is to be closed has come.
inline void MomentCame(Moment moment) {
    StepSeen* seen = Seen();
    if (seen == nullptr || !state.inBattle || seen->step.moment != moment || state.closeWanted) return;
    seen->momentCame = true;
    state.closeWanted = true;
}

// Hears the battle's bus: the battle beginning, its moves, combats' pages, shock phases and turns' ends.
class Watcher : public Component {
  public:
    Watcher() : Component("flow walk watcher") {}
    void RegisterHandlers() override { HookReceiveAll(&Watcher::Heard, &Watcher::Heard, &Watcher::Heard); }
    void OnDetached() override { UnhookReceiveAll(&Watcher::Heard, &Watcher::Heard, &Watcher::Heard); }

  private:
    static ContainerBase* Heard(void*, int32_t id, const ContainerBase*) {
        const int32_t message = MessageIdOf(id);
        const auto is = [message](int32_t declared) { return message == MessageIdOf(declared); };
        if (is(msg::BeginGame.Id())) {
            if (StepSeen* seen = Seen()) ++seen->battlesBegun;
            state.inBattle = true;
            state.looks = 0;
            if (state.network) {
                if (Seen() != nullptr && EndsAt(Seen()->step, NetMoment::kBattle)) {
                    Seen()->momentCame = true;
                    state.closeWanted = true;
                }
                return nullptr;
            }
            if (Seen() != nullptr && Seen()->step.preferences) state.preferencesWanted = true;
            MomentCame(Moment::kBegin);
        } else if (is(msg::UnitMovement.Id())) {
            MomentCame(Moment::kMove);
        } else if (is(msg::CombatResults.Id())) {
            MomentCame(Moment::kCombatPage);
        } else if (is(msg::PerformShock.Id())) {
            MomentCame(Moment::kShock);
        } else if (is(msg::EndOfTurn.Id())) {
            MomentCame(Moment::kEndOfTurn);
        }
        return nullptr;
    }
};

}  // namespace detail
}  // namespace flowwalk

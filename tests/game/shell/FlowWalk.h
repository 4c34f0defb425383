// The flow walk's harness: the game program itself (WinMain, its application, the figures and landscapes of
// the build's data) played headless on the driven clock by a scripted player who answers every dialog as a
// person would and walks the main menu's single-player flows: battles started and closed at a chosen moment
// (as they begin, during a move, at a combat's page, in a shock phase, at the end-of-turn dialogs), listed
// scenarios refused each way (a damaged file, a missing map, a missing script), saved games refused (their
// scenario gone, a block damaged), the automatic save opened, the campaign started with a battle fought a
// while and left, the preferences changed in a battle; network games hosted or joined on loopback with a
// second machine (the same program in a process of its own, its player scripted alike) and ended early by
// either side, in the lobby, at the leader assignment or as the battle begins, and a network scenario the
// client has without its map. At every main menu the census of what the application holds is taken beside
// the live heap; the first main menu's census is the one all others must equal, on either machine.
#pragma once

#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Component.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/net/ConnectNetDlg.h"
#include "framework/net/EnumDialog.h"
#include "framework/net/NetComponent.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/net/NetChooseLeadersDlg.h"
#include "game/net/VXNetComponent.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/ArmyRoutDlg.h"
#include "game/shell/CampaignDlg.h"
#include "game/shell/Census.h"
#include "game/shell/LoadSaveDlg.h"
#include "game/shell/PreferenceDlg.h"
#include "game/shell/SavedGame.h"
#include "game/shell/ScenarioDlg.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/VXApp.h"
#include "game/shell/VXPreferences.h"
#include "game/shell/WinMain.h"
#include "platform/core/backend.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/win32/dplay.h"
#include "platform/core/win32/modules.h"
#include "platform/core/win32/timers.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/PeerProcess.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/MessageBoxLines.h"
#include "tests/game/shell/DialogCaption.h"
#include "tests/game/shell/SavedBattleSoak.h"
#include "tests/platform/display/DialogDriver.h"

#if defined(__SANITIZE_ADDRESS__)
#define VX_FLOW_WALK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_FLOW_WALK_ASAN 1
#endif
#endif
#ifdef VX_FLOW_WALK_ASAN
// The address sanitizer's count of the bytes its allocator holds live.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace flowwalk {

// The bytes the heap holds live now.
inline size_t LiveHeap() {
#ifdef VX_FLOW_WALK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The flows of the main menu the walk takes.
// A network game and a refused network scenario are played with a second machine; kLeave ends the walk
// of that machine.
enum class Flow {
    kBattle,
    kRefusedScenario,
    kRefusedSave,
    kSavedGame,
    kCampaign,
    kNetworkGame,
    kNetworkRefused,
    kLeave
};
// When a battle is closed: as it begins, during a move, at a combat's page, in a shock phase, at the
// end-of-turn dialogs.
enum class Moment { kBegin, kMove, kCombatPage, kShock, kEndOfTurn };
// How a listed scenario is refused, and how a saved game.
enum class Refusal { kDamagedFile, kMissingMap, kMissingScript };
enum class SaveRefusal { kScenarioGone, kDamagedBlock };
// When a network game is ended early: in the lobby, at the leader assignment (which only the game's end
// leaves: its player quits the program), as its battle begins.
enum class NetMoment { kLobby, kLeaders, kBattle };

inline const char* Name(Flow flow) {
    static const char* const names[] = {"battle",   "refused scenario", "refused save",    "saved game",
                                        "campaign", "network game",     "network refused", "leave"};
    return names[static_cast<int>(flow)];
}
inline const char* Name(Moment moment) {
    static const char* const names[] = {"begin", "move", "combat page", "shock", "end of turn"};
    return names[static_cast<int>(moment)];
}

// One step of the walk: a flow from the main menu back to it.
struct Step {
    Flow flow = Flow::kBattle;
    // The good scenario of a battle (an index into Installation::Good()).
    int scenario = 0;
    Moment moment = Moment::kBegin;
    Refusal refusal = Refusal::kDamagedFile;
    SaveRefusal saveRefusal = SaveRefusal::kScenarioGone;
    // The preferences are changed in the battle first.
    bool preferences = false;
    // A network step: this machine hosts (else joins); the other machine ends the game (else this one),
    // and when.
    bool hosting = true;
    bool otherEnds = false;
    NetMoment netMoment = NetMoment::kLobby;

    std::string Text() const {
        std::string text = Name(flow);
        if (flow == Flow::kRefusedScenario) {
            static const char* const ways[] = {"damaged file", "missing map", "missing script"};
            text += std::string(" (") + ways[static_cast<int>(refusal)] + ")";
        } else if (flow == Flow::kRefusedSave) {
            text += saveRefusal == SaveRefusal::kScenarioGone ? " (scenario gone)" : " (damaged block)";
        } else if (flow == Flow::kNetworkGame) {
            static const char* const moments[] = {"lobby", "leader assignment", "battle's beginning"};
            text += std::string(hosting ? " hosted" : " joined") + ", ended by " +
                    (otherEnds ? "the other machine" : "this machine") + " at the " +
                    moments[static_cast<int>(netMoment)];
        } else if (flow == Flow::kNetworkRefused) {
            text += hosting ? " (hosted)" : " (joined)";
        } else if (flow == Flow::kLeave) {
        } else {
            text += std::string(" closed at ") + Name(moment);
            if (preferences) text += ", preferences changed";
        }
        return text;
    }
};

// What one step did and saw.
struct StepSeen {
    Step step;
    int leaderControls = 0;
    int battlesBegun = 0;
    // The battle's moment came (else the player's patience ran out or the battle ended first).
    bool momentCame = false;
    bool closed = false;
    bool ended = false;
    std::vector<std::string> messages;
    // The census at the main menu it returned to, against the first main menu's; empty when the law holds.
    std::vector<std::string> left;
    int dialogsOpen = 0;
    size_t heap = 0;
    // A network step: what the other machine reported at its main menu after it (its census against its
    // own first main menu's), or why it did not; `otherQuit` when it ended the game by quitting.
    bool otherBack = false;
    bool otherQuit = false;
    std::vector<std::string> otherLeft;
    int otherDialogsOpen = 0;
    int otherBattlesBegun = 0;
    std::vector<std::string> otherMessages;
    size_t otherHeap = 0;
    std::string otherProblem;
    // A network battle stood still until the player closed it.
    bool stalled = false;
};

struct Walk {
    std::vector<StepSeen> steps;
    shell::Census first;
    size_t firstHeap = 0;
    std::vector<std::string> dialogs;
    std::string problem;
    int exitCode = -1;
};

// The installation one walk plays on: the save soak's (the build's data linked into a folder of its own, the
// preferences quiet with Auto Save on), with three listed scenarios the game must refuse: a damaged copy of a
// battle, one whose map is missing and one whose scripts are missing; and a battle of a map of its own name
// for the network games, whose map the client of a refused network scenario lacks.
class Installation : public savesoak::Installation {
  public:
    static constexpr const char* kDamaged = "BROKEN.SCN";
    static constexpr const char* kNoMap = "NOMAP.SCN";
    static constexpr const char* kNoScript = "NOSCRIPT.SCN";
    static constexpr const char* kGoneSave = "Gone.vx";
    static constexpr const char* kDamagedSave = "Damaged.vx";
    static constexpr const char* kAutoSave = "Autosave.vx";
    static constexpr const char* kNetwork = "NETWK.SCN";
    static constexpr const char* kNetworkMap = "NETWK.MAP";

    explicit Installation(const std::string& name) : savesoak::Installation(name) {
        const std::string sabis = Read(std::string(VX_GAME_DATA) + "/SABIS.SCN");
        Write(kDamaged, sabis.substr(0, sabis.size() / 2));
        Write(kNoMap, Replaced(sabis, {{"SABIS.MAP", "SABIX.MAP"}}));
        Write(kNoScript, Replaced(sabis, {{"SABIS_H1.AI", "SABIX_H1.AI"}, {"SABIS_V1.AI", "SABIX_V1.AI"}}));
        Write(kNetwork, Replaced(sabis, {{"SABIS.MAP", kNetworkMap}}));
        HaveNetworkMap(true);
    }

    // The network battle's map on this machine, or none.
    void HaveNetworkMap(bool have) const {
        std::error_code error;
        std::filesystem::remove(Path(kNetworkMap), error);
        if (have)
            std::filesystem::create_symlink(std::string(VX_GAME_DATA) + "/SABIS.MAP", Path(kNetworkMap),
                                            error);
    }

    std::string Path(const std::string& name) const { return Data() + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The battles that load, by file name.
    static const std::vector<std::string>& Good() {
        static const std::vector<std::string> good{"SABIS.SCN", "BIBRAC.SCN", "MUNDA.SCN", "RUSPINA.SCN"};
        return good;
    }

  private:
    static std::string Replaced(std::string bytes,
                                const std::vector<std::pair<std::string, std::string>>& swaps) {
        for (const auto& [from, to] : swaps)
            if (const size_t at = bytes.find(from); at != std::string::npos)
                bytes.replace(at, from.size(), to);
        return bytes;
    }
};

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

// The saved games the load dialog lists, in its order.
inline int SaveRow(const std::string& file) {
    const std::vector<savegame::Listed> listed =
        savegame::ListSavedGames(state.installation->Data(), App()->SaveVersion());
    for (size_t row = 0; row < listed.size(); ++row)
        if (listed[row].fileName == file) return static_cast<int>(row);
    return -1;
}

// The scenario chooser's row of a file.
inline int ScenarioRow(const std::string& file) {
    int row = 0;
    for (const std::string& name : ScenarioDlg::ListFiles(state.installation->Data(), ".scn")) {
        ScenarioDlg::Entry entry;
        if (!ScenarioDlg::ReadHeader(state.installation->Path(name), entry)) continue;
        if (name == file) return row;
        ++row;
    }
    return -1;
}

// Makes the saved games a refused save step needs; false when it cannot be made (no automatic save yet
// for a damaged block).
inline bool PrepareRefusedSave(SaveRefusal refusal) {
    const Installation& installation = *state.installation;
    if (refusal == SaveRefusal::kScenarioGone) {
        installation.Write(Installation::kGoneSave,
                           savegame::HeaderBytes({"Scenario gone", 9, "GONE.SCN", 0}, App()->SaveVersion()));
        return true;
    }
    std::string bytes = Installation::Read(installation.Path(Installation::kAutoSave));
    if (bytes.size() < 40) return false;
    // The rules' block begins past the file's end.
    const auto past = static_cast<uint32_t>(bytes.size() + 100);
    for (size_t k = 0; k < 4; ++k) bytes[8 + k] = static_cast<char>(past >> (8 * k));
    installation.Write(Installation::kDamagedSave, bytes);
    return true;
}

// The main menu: the census of the step that ended, then the next step's flow.
inline void MainMenu(HWND dialog) {
    VXApp* app = App();
    const shell::Census census = shell::TakeCensus(*app);
    const size_t heap = LiveHeap();
    if (state.current < 0) {
        // The walk seeds the dice itself at its first main menu, so that a seed replays.
        crt::srand(state.dice);
        state.walk->first = census;
        state.walk->firstHeap = heap;
        if (state.watcher == nullptr && app->LogicalLayer() != nullptr) {
            state.watcher = new Watcher();
            state.watcher->AttachToBus(app->LogicalLayer());
            // The watcher belongs to the walk, not to the application: every census counts it alike.
            state.walk->first = shell::TakeCensus(*app);
        }
        if (state.isPartner) Say("ready");
    } else {
        StepSeen& seen = *Seen();
        seen.left = shell::CensusDifference(state.walk->first, census);
        seen.dialogsOpen = shell::DialogsIn(census);
        seen.heap = heap;
        for (const auto& [name, count] : census)
            if (seen.dialogsOpen != 1 && (name.starts_with("dialog ") || name.starts_with("window ")))
                Trace("open at the main menu: " + name + " " + std::to_string(count));
        if (state.isPartner)
            Report(seen);
        else if (IsNetworkStep(seen.step))
            HearOther(seen);
    }
    if (state.network) PaceTheClock(false);
    state.network = false;
    state.inBattle = state.closeWanted = state.closing = state.preferencesWanted = false;
    state.looks = 0;
    Step step;
    step.flow = Flow::kLeave;
    if (state.current + 1 < state.steps) step = state.next(state.current + 1);
    if (step.flow == Flow::kLeave) {
        // The watcher leaves before the application it hears, and the other machine with the walk.
        if (state.watcher != nullptr) {
            state.watcher->DetachFromBus();
            delete state.watcher;
            state.watcher = nullptr;
        }
        if (state.other) state.other->Command("leave");
        state.other.reset();
        Command(dialog, IDCANCEL);
        return;
    }
    ++state.current;
    // A damaged block needs an automatic save to damage, and a saved game one to open: a battle instead;
    // so is a network step without another machine.
    const bool haveSave = std::filesystem::exists(state.installation->Path(Installation::kAutoSave));
    if ((step.flow == Flow::kSavedGame && !haveSave) ||
        (step.flow == Flow::kRefusedSave && !PrepareRefusedSave(step.saveRefusal)) ||
        (IsNetworkStep(step) && !BeginNetworkStep(step)))
        step.flow = Flow::kBattle;
    StepSeen seen;
    seen.step = step;
    state.walk->steps.push_back(seen);
    Trace("step " + std::to_string(state.current) + ": " + step.Text());
    switch (step.flow) {
        case Flow::kBattle:
        case Flow::kRefusedScenario:
            Command(dialog, StartGameDlg::kBattle);
            break;
        case Flow::kRefusedSave:
        case Flow::kSavedGame:
            Command(dialog, StartGameDlg::kLoadSavedGame);
            break;
        case Flow::kCampaign:
            Command(dialog, StartGameDlg::kCampaign);
            break;
        case Flow::kNetworkGame:
        case Flow::kNetworkRefused:
            Command(dialog, StartGameDlg::kMultiplayer);
            break;
        case Flow::kLeave:
            break;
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

// Queues the player's clicks when the dialog takes clicks; false when it takes none.
inline bool QueueClicks(HWND dialog, const std::string& caption) {
    if (caption == "Preferences") {
        // A player's change: the animations and the confirmations turned over, kept with OK.
        for (int box : {101, 102, 17, 22}) state.driver->Click(box);
        state.driver->Click(IDOK);
        return true;
    }
    if (!state.leaderGiven && IsHostsLeaderAssignment(dialog)) {
        // The second side's first leader to the other player.
        state.leaderGiven = true;
        state.driver->Pick(NetChooseLeadersDlg::kSecondList, 1);
        return true;
    }
    return false;
}

// Answers the dialog whose loop waits, and stays ready for the next one.
inline void Answer(HWND dialog) {
    const std::string caption = shelltest::DialogCaption(dialog, App());
    Trace("[" + std::to_string(state.current) + "] " + caption + " (looks " + std::to_string(state.looks) +
          ")");
    std::vector<std::string>& dialogs = state.walk->dialogs;
    if (dialogs.size() < 400 && (dialogs.empty() || dialogs.back() != caption)) dialogs.push_back(caption);
    StepSeen* seen = Seen();
    // A dialog the player cannot get past is the walk's fault or the game's: it is named and cancelled. In
    // a network step a dialog may wait for the other machine a while.
    const auto now = std::chrono::steady_clock::now();
    if (dialog != state.lastDialog) state.waitingSince = now;
    state.sameDialog = dialog == state.lastDialog ? state.sameDialog + 1 : 0;
    state.lastDialog = dialog;
    const bool stuck =
        state.network ? now - state.waitingSince > kNetworkPatience : state.sameDialog > kStuck;
    // The player's clicks are steps of their own, and his next look comes after them.
    if (!stuck && QueueClicks(dialog, caption)) {
        state.driver->Then(&Answer);
        return;
    }
    // Otherwise his next look is queued before he acts: an act may open a dialog at once whose loop asks
    // for it, as a question that waits for the other machine hears that machine leave and says so.
    state.driver->Then(&Answer);
    if (stuck) {
        if (state.walk->problem.empty()) state.walk->problem = "stuck at the dialog " + caption;
        Command(dialog, IDCANCEL);
        return;
    }

    if (caption == "Main Menu") {
        MainMenu(dialog);
    } else if (state.network && AnswerNetwork(dialog, caption)) {
    } else if (caption == "Choose Scenario") {
        std::string file =
            Installation::Good()[static_cast<size_t>(seen->step.scenario) % Installation::Good().size()];
        if (seen->step.flow == Flow::kNetworkRefused) file = Installation::kNetwork;
        if (seen->step.flow == Flow::kRefusedScenario) {
            static const char* const files[] = {Installation::kDamaged, Installation::kNoMap,
                                                Installation::kNoScript};
            file = files[static_cast<int>(seen->step.refusal)];
        }
        ChooseRow(dialog, ScenarioDlg::kList, ScenarioRow(file));
    } else if (caption == "Load Game") {
        const char* file = seen->step.flow == Flow::kSavedGame ? Installation::kAutoSave
                           : seen->step.saveRefusal == SaveRefusal::kScenarioGone
                               ? Installation::kGoneSave
                               : Installation::kDamagedSave;
        ChooseRow(dialog, LoadSaveDlg::kList, SaveRow(file));
    } else if (caption == "Leader Control") {
        ++seen->leaderControls;
        Command(dialog, kFirstSidePlayer);
        Command(dialog, kSecondSideComputer);
        Command(dialog, IDOK);
    } else if (caption == "Army Rout Levels and Deployment") {
        Command(dialog, ArmyRoutDlg::kHard);
        Command(dialog, IDOK);
    } else if (caption == "Campaign") {
        Command(dialog, CampaignDlg::kFinish);
    } else if (caption == "End Of Game") {
        if (seen != nullptr) seen->ended = true;
        Command(dialog, IDOK);
    } else if (caption == "Game Overview") {
        MomentCame(Moment::kEndOfTurn);
        Command(dialog, IDOK);
    } else if (nettest::MessageBoxOf(dialog) != nullptr) {
        // A message or a question: read, then OK (a close question among them).
        const std::string said = nettest::ShownLines(dialog);
        if (seen != nullptr && !state.closing) seen->messages.push_back(said);
        if (state.closing && seen != nullptr) seen->closed = true;
        Command(dialog, IDOK);
    } else if (Has(dialog, IDOK)) {
        if (IsWindowEnabled(GetDlgItem(dialog, IDOK))) Command(dialog, IDOK);
    } else if (Has(dialog, 101)) {
        Command(dialog, 101);
    } else {
        Command(dialog, IDCANCEL);
    }
}

inline LRESULT HandIdleStepsToTheDriver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE) return SendMessage(state.driver->owner, message, wParam, lParam);
    return CallWindowProc(state.frameProc, window, message, wParam, lParam);
}

// The player between dialogs, while the main window takes his input: closes the battle when its moment has
// come (or his patience ran out), changes the preferences when the step asks, and otherwise ends each of
// his leaders' orders with Finish Leader.
inline void Look(HWND, UINT, UINT_PTR, DWORD) {
    if (MainWindowHandle == nullptr) return;
    if (state.frameProc == nullptr)
        state.frameProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
            MainWindowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HandIdleStepsToTheDriver)));
    VXApp* app = App();
    if (app == nullptr || app->LogicalLayer() == nullptr || !state.inBattle || state.closing ||
        !IsWindowEnabled(MainWindowHandle))
        return;
    // In a network battle the player closes it when his step ends the game there, and waits otherwise; a
    // battle that stands still that long he closes, and the step is broken.
    if (state.network && !state.closeWanted) {
        if (++state.looks <= kNetworkStill) return;
        if (StepSeen* seen = Seen()) seen->stalled = true;
    }
    if (++state.looks > kPatience) state.closeWanted = true;
    if (state.preferencesWanted) {
        state.preferencesWanted = false;
        PostMessage(MainWindowHandle, WM_COMMAND, kPreferencesCommand, 0);
        return;
    }
    if (state.closeWanted) {
        state.closing = true;
        PostMessage(MainWindowHandle, WM_COMMAND, kCloseCommand, 0);
        return;
    }
    for (Leader* leader : app->LogicalLayer()->Leaders()) {
        if (leader->IsActive() == 0 || leader->IsComputerControlled() != 0 || leader->IsFinished() != 0)
            continue;
        SendMessage(MainWindowHandle, WM_COMMAND, kFinishLeader, 0);
        return;
    }
}

}  // namespace detail

// What broke in a network step on either machine, or "": the other machine back at its main menu (or its
// player quit) with nothing left behind and its main menu alone, no failure box on either, no battle set
// up in the single player's way, and a battle begun on both machines exactly when the game was to end as
// it began.
inline std::string NetworkBroken(const StepSeen& seen) {
    if (!seen.otherProblem.empty()) return seen.otherProblem;
    if (seen.stalled) return "the battle stood still until its player closed it";
    if (!seen.otherBack && !seen.otherQuit) return "the other machine did not report";
    if (!seen.otherLeft.empty()) return "left behind on the other machine: " + seen.otherLeft.front();
    if (seen.otherBack && seen.otherDialogsOpen != 1)
        return std::to_string(seen.otherDialogsOpen) + " dialogs open at the other machine's main menu";
    for (const std::string& message : seen.otherMessages)
        if (message.find("Failure in") != std::string::npos)
            return "a failure box on the other machine: " + message;
    if (seen.leaderControls != 0) return "the single player's leader control shown";
    const bool begins = seen.step.flow == Flow::kNetworkGame && seen.step.netMoment == NetMoment::kBattle;
    if (seen.battlesBegun != (begins ? 1 : 0) ||
        (seen.otherBack && seen.otherBattlesBegun != (begins ? 1 : 0)))
        return "begun " + std::to_string(seen.battlesBegun) + " times here and " +
               std::to_string(seen.otherBattlesBegun) + " times on the other machine";
    return "";
}

// A step chosen at random with the walk's generator: battles most often, each way of refusal, the saved
// game, the campaign and network games now and then. Only the other machine's player ends a network game
// at the leader assignment (by quitting the program).
inline Step RandomStep(std::mt19937& random) {
    Step step;
    const int draw = static_cast<int>(random() % 24);
    step.flow = draw < 8    ? Flow::kBattle
                : draw < 12 ? Flow::kRefusedScenario
                : draw < 15 ? Flow::kRefusedSave
                : draw < 18 ? Flow::kSavedGame
                : draw < 20 ? Flow::kCampaign
                : draw < 23 ? Flow::kNetworkGame
                            : Flow::kNetworkRefused;
    step.scenario = static_cast<int>(random() % Installation::Good().size());
    step.moment = static_cast<Moment>(random() % 5);
    step.refusal = static_cast<Refusal>(random() % 3);
    step.saveRefusal = static_cast<SaveRefusal>(random() % 2);
    step.preferences = random() % 4 == 0;
    step.hosting = random() % 2 == 0;
    step.otherEnds = random() % 2 == 0;
    step.netMoment = static_cast<NetMoment>(random() % 3);
    if (step.netMoment == NetMoment::kLeaders) step.otherEnds = true;
    return step;
}

// How a walk plays its network steps: the program its other machine runs (none: they are played as
// battles), given "partner" and the session's port as its arguments; or, on that machine, the port.
struct Network {
    std::string partnerProgram;
    bool isPartner = false;
    uint16_t port = 0;
};

// Runs the program once on the installation, taking `steps` steps from the main menu, each chosen by
// `next` from its index, with the game's dice seeded with `dice` at the first main menu; the program leaves
// at the main menu after the last.
inline Walk RunWalk(const Installation& installation, int steps, const std::function<Step(int)>& next,
                    bool animated, unsigned dice, const Network& network = {}) {
    Walk walk;
    const bool networked = !network.partnerProgram.empty() || network.isPartner;
    WSADATA sockets;
    if (networked) {
        WSAStartup(MAKEWORD(1, 1), &sockets);
        // Both machines find the session on loopback, at a port of the walk's own.
        platform::SessionSettings settings;
        settings.address = settings.broadcastAddress = "127.0.0.1";
        settings.port = network.isPartner ? network.port : fixtures::FreePort(56000);
        platform::SetSessionSettings(settings);
        // The game program's network component, as the program makes it.
        VXApp::SetNetComponentMaker([] { return std::make_unique<VXNetComponent>(); });
    }
    {
        platform::TestPlatform platform;
        platform::TestDisplay display;
        platform::testing::DialogDriver driver{platform};
        installation.Install(animated);
        std::error_code error;
        for (const char* save :
             {Installation::kAutoSave, Installation::kGoneSave, Installation::kDamagedSave})
            std::filesystem::remove(installation.Path(save), error);
        detail::state = detail::State{};
        detail::state.installation = &installation;
        detail::state.walk = &walk;
        detail::state.next = next;
        detail::state.steps = steps;
        detail::state.dice = dice;
        detail::state.driver = &driver;
        detail::state.partnerProgram = network.partnerProgram;
        detail::state.isPartner = network.isPartner;
        walk.steps.reserve(static_cast<size_t>(std::min(steps, 100000)));
        driver.Then(&detail::Answer);
        SetTimer(nullptr, 0, 250, &detail::Look);
        try {
            walk.exitCode = WinMain(GameResources, nullptr, nullptr, 0);
        } catch (const std::exception& failure) {
            walk.problem = failure.what();
        }
        // A walk that broke off leaves its watcher to the application that is gone; the other machine
        // ends with it.
        detail::PaceTheClock(false);
        detail::state = detail::State{};
        AppInstance = nullptr;
        MainWindowHandle = nullptr;
    }
    if (networked) {
        VXApp::SetNetComponentMaker(nullptr);
        WSACleanup();
    }
    return walk;
}

// The other machine of a walk's network steps, as the partner program runs it with its arguments after
// "partner": `<port>`. It takes
// its steps from its input, one a line as the walk tells them, reports at each main menu what its census
// left, and ends with its input or "leave".
inline int RunPartner(int argc, char** argv) {
    if (argc < 2) return 2;
    Network network;
    network.isPartner = true;
    network.port = static_cast<uint16_t>(std::atoi(argv[1]));
    const Installation installation("vxflowpartner");
    const Walk walk = RunWalk(
        installation, 100000,
        [](int) {
            std::string line;
            if (!std::getline(std::cin, line)) line = "leave";
            return detail::FromCommand(line);
        },
        false, 1, network);
    if (!walk.problem.empty()) detail::Say("problem " + walk.problem);
    return walk.exitCode == 0 ? 0 : 1;
}

}  // namespace flowwalk

// The flow walk's harness: the game program itself (WinMain, its application, the figures and landscapes of
// the build's data) played headless on the driven clock by a scripted player who answers every dialog as a
// person would and walks the main menu's single-player flows: battles started and closed at a chosen moment
// (as they begin, during a move, at a combat's page, in a shock phase, at the end-of-turn dialogs), listed
// scenarios refused each way (a damaged file, a missing map, a missing script), saved games refused (their
// scenario gone, a block damaged), the automatic save opened, the campaign started with a battle fought a
// while and left, the preferences changed in a battle. At every main menu the census of what the
// application holds is taken beside the live heap; the first main menu's census is the one all others must
// equal.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Component.h"
#include "framework/bus/MessageRegistry.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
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
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/win32/modules.h"
#include "platform/core/win32/timers.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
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
enum class Flow { kBattle, kRefusedScenario, kRefusedSave, kSavedGame, kCampaign };
// When a battle is closed: as it begins, during a move, at a combat's page, in a shock phase, at the
// end-of-turn dialogs.
enum class Moment { kBegin, kMove, kCombatPage, kShock, kEndOfTurn };
// How a listed scenario is refused, and how a saved game.
enum class Refusal { kDamagedFile, kMissingMap, kMissingScript };
enum class SaveRefusal { kScenarioGone, kDamagedBlock };

inline const char* Name(Flow flow) {
    static const char* const names[] = {"battle", "refused scenario", "refused save", "saved game",
                                        "campaign"};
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

    std::string Text() const {
        std::string text = Name(flow);
        if (flow == Flow::kRefusedScenario) {
            static const char* const ways[] = {"damaged file", "missing map", "missing script"};
            text += std::string(" (") + ways[static_cast<int>(refusal)] + ")";
        } else if (flow == Flow::kRefusedSave) {
            text += saveRefusal == SaveRefusal::kScenarioGone ? " (scenario gone)" : " (damaged block)";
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
// battle, one whose map is missing and one whose scripts are missing.
class Installation : public savesoak::Installation {
  public:
    static constexpr const char* kDamaged = "BROKEN.SCN";
    static constexpr const char* kNoMap = "NOMAP.SCN";
    static constexpr const char* kNoScript = "NOSCRIPT.SCN";
    static constexpr const char* kGoneSave = "Gone.vx";
    static constexpr const char* kDamagedSave = "Damaged.vx";
    static constexpr const char* kAutoSave = "Autosave.vx";

    explicit Installation(const std::string& name) : savesoak::Installation(name) {
        const std::string sabis = Read(std::string(VX_GAME_DATA) + "/SABIS.SCN");
        Write(kDamaged, sabis.substr(0, sabis.size() / 2));
        Write(kNoMap, Replaced(sabis, {{"SABIS.MAP", "SABIX.MAP"}}));
        Write(kNoScript, Replaced(sabis, {{"SABIS_H1.AI", "SABIX_H1.AI"}, {"SABIS_V1.AI", "SABIX_V1.AI"}}));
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
        // The game seeded its dice from the clock: the walk seeds them again, so that a seed replays.
        crt::srand(state.dice);
        state.walk->first = census;
        state.walk->firstHeap = heap;
        if (state.watcher == nullptr && app->LogicalLayer() != nullptr) {
            state.watcher = new Watcher();
            state.watcher->AttachToBus(app->LogicalLayer());
            // The watcher belongs to the walk, not to the application: every census counts it alike.
            state.walk->first = shell::TakeCensus(*app);
        }
    } else {
        StepSeen& seen = *Seen();
        seen.left = shell::CensusDifference(state.walk->first, census);
        seen.dialogsOpen = shell::DialogsIn(census);
        seen.heap = heap;
    }
    state.inBattle = state.closeWanted = state.closing = state.preferencesWanted = false;
    state.looks = 0;
    if (state.current + 1 >= state.steps) {
        // The watcher leaves before the application it hears.
        if (state.watcher != nullptr) {
            state.watcher->DetachFromBus();
            delete state.watcher;
            state.watcher = nullptr;
        }
        Command(dialog, IDCANCEL);
        return;
    }
    ++state.current;
    Step step = state.next(state.current);
    // A damaged block needs an automatic save to damage, and a saved game one to open: a battle instead.
    const bool haveSave = std::filesystem::exists(state.installation->Path(Installation::kAutoSave));
    if ((step.flow == Flow::kSavedGame && !haveSave) ||
        (step.flow == Flow::kRefusedSave && !PrepareRefusedSave(step.saveRefusal)))
        step.flow = Flow::kBattle;
    StepSeen seen;
    seen.step = step;
    state.walk->steps.push_back(seen);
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
    }
}

// Answers the dialog whose loop waits, and stays ready for the next one.
inline void Answer(HWND dialog) {
    const std::string caption = shelltest::DialogCaption(dialog, App());
    // With VX_FLOW_TRACE set, each dialog answered is told on the error stream.
    if (std::getenv("VX_FLOW_TRACE") != nullptr)
        std::fprintf(stderr, "[%d] %s ok %d 1 %d 101 %d (looks %d)\n", state.current, caption.c_str(),
                     Has(dialog, IDOK), Has(dialog, 1), Has(dialog, 101), state.looks);
    std::vector<std::string>& dialogs = state.walk->dialogs;
    if (dialogs.size() < 400 && (dialogs.empty() || dialogs.back() != caption)) dialogs.push_back(caption);
    StepSeen* seen = Seen();
    // A dialog the player cannot get past is the walk's fault or the game's: it is named and cancelled.
    state.sameDialog = dialog == state.lastDialog ? state.sameDialog + 1 : 0;
    state.lastDialog = dialog;
    if (state.sameDialog > kStuck) {
        if (state.walk->problem.empty()) state.walk->problem = "stuck at the dialog " + caption;
        Command(dialog, IDCANCEL);
        state.driver->Then(&Answer);
        return;
    }

    if (caption == "Main Menu") {
        MainMenu(dialog);
    } else if (caption == "Choose Scenario") {
        std::string file =
            Installation::Good()[static_cast<size_t>(seen->step.scenario) % Installation::Good().size()];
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
    } else if (caption == "Preferences") {
        // A player's change: the animations and the confirmations turned over, kept with OK.
        for (int box : {101, 102, 17, 22}) state.driver->Click(box);
        state.driver->Click(IDOK);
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
    state.driver->Then(&Answer);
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

// A step chosen at random with the walk's generator: battles most often, each way of refusal, the saved
// game, the campaign now and then.
inline Step RandomStep(std::mt19937& random) {
    Step step;
    const int draw = static_cast<int>(random() % 20);
    step.flow = draw < 8    ? Flow::kBattle
                : draw < 12 ? Flow::kRefusedScenario
                : draw < 15 ? Flow::kRefusedSave
                : draw < 18 ? Flow::kSavedGame
                            : Flow::kCampaign;
    step.scenario = static_cast<int>(random() % Installation::Good().size());
    step.moment = static_cast<Moment>(random() % 5);
    step.refusal = static_cast<Refusal>(random() % 3);
    step.saveRefusal = static_cast<SaveRefusal>(random() % 2);
    step.preferences = random() % 4 == 0;
    return step;
}

// Runs the program once on the installation, taking `steps` steps from the main menu, each chosen by
// `next` from its index, with the game's dice seeded with `dice` at the first main menu; the program leaves
// at the main menu after the last.
inline Walk RunWalk(const Installation& installation, int steps, const std::function<Step(int)>& next,
                    bool animated, unsigned dice) {
    Walk walk;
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
        walk.steps.reserve(static_cast<size_t>(steps));
        driver.Then(&detail::Answer);
        SetTimer(nullptr, 0, 250, &detail::Look);
        try {
            walk.exitCode = WinMain(GameResources, nullptr, nullptr, 0);
        } catch (const std::exception& failure) {
            walk.problem = failure.what();
        }
        // A walk that broke off leaves its watcher to the application that is gone.
        detail::state = detail::State{};
        AppInstance = nullptr;
        MainWindowHandle = nullptr;
    }
    return walk;
}

}  // namespace flowwalk

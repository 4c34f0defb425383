// The flow walk's scripted player at this machine's dialogs and between them: the main menu, where each step
// ends with its census and the next begins, the answers a person gives every other dialog, and his looks at
// the battle, which he closes at the step's moment.
#pragma once

#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "game/model/Leader.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/ArmyRoutDlg.h"
#include "game/shell/CampaignDlg.h"
#include "game/shell/Census.h"
#include "game/shell/LoadSaveDlg.h"
#include "game/shell/SavedGame.h"
#include "game/shell/ScenarioDlg.h"
#include "game/shell/StartGameDlg.h"
#include "platform/core/random.h"
#include "platform/core/testing.h"
#include "tests/framework/net/MessageBoxLines.h"
#include "tests/game/shell/DialogCaption.h"
#include "tests/game/shell/FlowWalkNetwork.h"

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

// The bytes the heap holds live now, without what the platform keeps in discardable blocks: the pixels
// of the image sets the battles share, loaded as each picture is first drawn and kept with its image set
// for the next battle. Those fill towards the data's whole art over a long walk (more than 8 MB after four
// hundred battles), which tells nothing of what a battle leaves behind.
inline size_t LiveHeap() {
#ifdef VX_FLOW_WALK_ASAN
    const size_t heap = __sanitizer_get_current_allocated_bytes();
#else
    const size_t heap = mallinfo2().uordblks;
#endif
    const size_t kept = platform::DiscardableBytes();
    return heap > kept ? heap - kept : 0;
}

namespace detail {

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
}  // namespace flowwalk

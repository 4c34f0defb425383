// The flow walk's steps: the flows of the main menu a step takes and how it ends them, what a step saw, the
// installation a walk plays on, a step drawn at random, and what breaks a network step.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/Census.h"
#include "tests/game/shell/SavedBattleSoak.h"

namespace flowwalk {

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

}  // namespace flowwalk

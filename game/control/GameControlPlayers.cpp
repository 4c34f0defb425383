// The players of a battle: their synchronisation, which leaders each commands, departures and the handing
// over of a departed player's leader, and the main window's caption.
#include <cctype>
#include <cstdio>
#include <vector>

#include "game/control/ControlMessages.h"
#include "game/control/GameControl.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Leader.h"
#include "game/rules/BattleShell.h"
#include "game/rules/RulesMessages.h"

namespace {

// The leader names of a player's row, read between the "(" that follows the player's name and the row's
// last ")": each starts at a letter and runs to the next "," outside parentheses of its own or to that
// closing ")", so that a player or leader whose name holds parentheses keeps them. A row without both
// parentheses names nobody.
std::vector<std::string> LeaderNamesOf(const std::string& name, const std::string& text) {
    std::vector<std::string> names;
    const size_t after = text.compare(0, name.size(), name) == 0 ? name.size() : 0;
    const size_t open = text.find('(', after);
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return names;
    size_t delimiter = open;
    while (delimiter < close) {
        size_t start = delimiter + 1;
        while (start < close && !std::isalpha(static_cast<unsigned char>(text[start]))) ++start;
        if (start >= close) break;
        int depth = 0;
        delimiter = start;
        for (; delimiter < close; ++delimiter) {
            const char c = text[delimiter];
            if (c == '(') ++depth;
            if (c == ')' && depth > 0) --depth;
            if (c == ',' && depth == 0) break;
        }
        names.push_back(text.substr(start, delimiter - start));
    }
    return names;
}

}  // namespace

void GameControl::CountSynchronizedPlayer(const std::string& doing) {
    if (stillToReport == -1) stillToReport = playerCount;
    --stillToReport;
    if (stillToReport > 0) {
        if (!doing.empty()) {
            char text[64];
            const bool several = stillToReport >= 2;
            std::snprintf(text, sizeof text, "\\B%i player%s\\b %s still ", stillToReport, several ? "s" : "",
                          several ? "are" : "is");
            Post(msg::AddCommentary, text + doing + "...");
        }
        return;
    }
    stillToReport = -1;
    reported.clear();
    Post(msg::GameSynchronized);
}

void GameControl::ApplyPlayerInfo(const PlyrInfo& info) {
    players.Append(info.name);
    playerCount = players.Count();
    for (const std::string& leaderName : LeaderNamesOf(info.name, info.text)) {
        const int16_t index = FindEntryNamed(leaderName);
        if (index >= 0) leaderTable.At(index).playerName = info.name;
    }
}

void GameControl::NoteReport(const std::string& player) {
    reported.insert(player);
}

void GameControl::RemovePlayer(const std::string& player) {
    players.Remove(player);
    playerCount = players.Count();
    bool ownedCurrent = false;
    for (int16_t i = 0; i < entryCount; ++i) {
        LeaderUnitInfo& entry = leaderTable.At(i);
        if (entry.playerName != player) continue;
        entry.playerName.clear();
        if (i == state.currentEntry) ownedCurrent = true;
    }
    Post(msg::AddCommentary, "\\B" + player + " has left the game.\\b");
    if (ownedCurrent) Post(msg::RemoveAllBattleArrows);
    // His leader's step had not reached its results: no machine will report it, and the others go on
    // without it. Once it has, every machine reports it, and the wait goes on for them as for any step.
    if (ownedCurrent && stage == Stage::Leader && !shockPhaseOver) {
        stillToReport = -1;
        reported.clear();
        Post(msg::GameSynchronized);
        return;
    }
    // A running wait no longer waits for him, unless his report counted already; a wait not yet begun
    // counts the players who stay.
    if (stillToReport == -1 || reported.contains(player)) return;
    if (--stillToReport > 0) return;
    stillToReport = -1;
    reported.clear();
    Post(msg::GameSynchronized);
}

bool GameControl::ReassignDepartedLeader() {
    LeaderUnitInfo& entry = leaderTable.At(state.currentEntry);
    Post(msg::AddCommentary, entry.leader->GetCommentaryName() + " is being reassigned...");
    const std::optional<int> chosen =
        Query(msg::EnumDialog, EnumDialogRequest("Choose New Owner for " + entry.leaderName, players));
    if (!chosen || *chosen < 0 || *chosen >= players.Count()) return false;
    int index = 0;
    for (const std::string& player : players) {
        if (index++ != *chosen) continue;
        entry.playerName = player;
        break;
    }
    Query(msg::ReinitializeLeader, LeaderInfo(entry.playerName, entry.leaderName));
    Post(msg::AddCommentary, "\\B" + entry.playerName + " has been given control of " +
                                 entry.leader->GetCommentaryName() + ".\\b");
    return true;
}

void GameControl::UpdateMainCaption() {
    std::string caption = battleTitle + " - Turn " + std::to_string(state.turn + 1);
    const std::string description = shell ? shell->SavedGameDescription() : std::string();
    if (!description.empty()) caption += " (" + description + ")";
    Query(msg::ChangeMainCaption, caption);
}

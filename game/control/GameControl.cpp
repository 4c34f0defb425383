// The turn cycle: the leader table, the start of a battle, each turn's elite initiative, the choice and
// activation of leader after leader, and the end of the turn, advancing on one "GameSynchronized" stage at a
// time.
#include "game/control/GameControl.h"

#include <optional>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "game/control/ControlMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/rules/BattleShell.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/random.h"

namespace {

constexpr uint32_t kStartingText = 88;
constexpr uint32_t kResumingText = 89;
constexpr uint32_t kEliteInitiativeText = 91;
constexpr uint32_t kDeploymentText = 132;

// The scenario whose nation 9 sits out the first turn.
constexpr SCENARIO kLateArrivalScenario = SCENARIO_SABIS;
constexpr NATION kLateNation = NATION_ORLATHIAN;
// Elite initiative when nobody is asked, in percent, for the built-in battles 0 to 9.
constexpr int16_t kEliteChance[10] = {40, 40, 40, 40, 40, 40, 40, 40, 40, 40};

// Yields an empty string when no application object exists, so callers can use the result without
// testing for one.
std::string LoadText(uint32_t id) {
    return GlobalApplication ? GlobalApplication->LoadString(id) : std::string();
}

// A die of `range` faces, 0 to range - 1, from the rules' one dice seam.
int32_t Roll(int32_t range) {
    // The range must be above zero because it divides. Callers see to that: a candidate list
    // already found non-empty, a plain 100, or a sum tested to be positive.
    return static_cast<int32_t>(platform::Dice::LRand() % range);
}

// A weight that counts in the draw; a damaged negative initiative counts as none.
int32_t WeightOf(const LeaderUnitInfo& entry) {
    return entry.weight > 0 ? entry.weight : 0;
}

}  // namespace

GameControl::GameControl(const std::string& name) : TurnControl(name) {
    // Added before any leader, so the free units sit at entry 0. They are recognised later by
    // their null leader, not by their index or name.
    AddEntry(LeaderUnitInfo(kFreeUnitsName, "", kFreeUnitsWeight, NATION_NONE, 0, nullptr), 0);
}

GameControl::~GameControl() = default;

// "GameSynchronized" is not in this list because its handler changes with the stage;
// AwaitSynchronization and DropSynchronization manage that subscription.
void GameControl::RegisterHandlers() {
    Subscribe<&GameControl::AddLeader>(msg::CreateLeader);
    Subscribe<&GameControl::OnBeginGame>(msg::BeginGame);
    Subscribe<&GameControl::ApplyExitRule>(msg::UnitMovementDone);
    Subscribe<&GameControl::OnUnitEliminated>(msg::UnitEliminated);
    Subscribe<&GameControl::OnUnitRouted>(msg::UnitRouted);
    Subscribe<&GameControl::OnUnitRallied>(msg::UnitRallied);
    Subscribe<&GameControl::EndGame>(msg::EndGame);
    Subscribe<&GameControl::EndTurn>(msg::EndOfTurnRoutingDone);
    Subscribe<&GameControl::OnAutomaticWin>(msg::AutomaticWin);
    Subscribe<&GameControl::CountSynchronizedPlayer>(msg::SynchronizeGame);
    Subscribe<&GameControl::OnGetGameResults>(msg::GetGameResults);
    Subscribe<&GameControl::OnGetTurnNum>(msg::GetTurnNum);
    Subscribe<&GameControl::OnSetLeaderOrder>(msg::SetLeaderOrder);
    Subscribe<&GameControl::OnCanAttemptMomentum>(msg::CanAttemptMomentum);
    Subscribe<&GameControl::OnCombatDone>(msg::CombatDone);
    Subscribe<&GameControl::ApplyPlayerInfo>(msg::SetPlayerInfo);
    Subscribe<&GameControl::RemovePlayer>(msg::PlayerDeleted);
    Subscribe<&GameControl::UpdateMainCaption>(msg::UpdateMainCaption);
}

// The leader table and the done flags are parallel arrays under one count. Writing both here keeps
// an index valid for the two of them.
int16_t GameControl::AddEntry(const LeaderUnitInfo& entry, int16_t done) {
    const int16_t index = entryCount;
    leaderTable.At(index) = entry;
    doneFlags.At(index) = done;
    ++entryCount;
    return index;
}

void GameControl::SetLeaderTable(const List<LeaderUnitInfo>& table) {
    for (const LeaderUnitInfo& entry : table) AddEntry(entry, 0);
}

void GameControl::AddLeader(const LeaderUnitInfo& entry) {
    // A leader who joins in mid-turn after finishing starts out done, so the draw passes him over
    // until the next turn clears the flags. An entry without a leader starts out not done.
    AddEntry(entry, entry.leader && entry.leader->IsFinished() ? 1 : 0);
}

// A null leader finds nothing. Without that test it would match the free units, whose leader is
// null too, and a leader without a superior would seem to be under them.
int16_t GameControl::FindEntryOf(const Leader* leader) const {
    for (int16_t i = 0; i < entryCount; ++i)
        if (leader && leaderTable.AtConst(i).leader == leader) return i;
    return -1;
}

int16_t GameControl::FindEntryNamed(const std::string& leaderName) const {
    for (int16_t i = 0; i < entryCount; ++i)
        if (leaderTable.AtConst(i).leaderName == leaderName) return i;
    return -1;
}

std::string GameControl::CommentaryName(int16_t index) const {
    const LeaderUnitInfo& entry = leaderTable.AtConst(index);
    std::string shown = entry.leaderName;
    if (!entry.playerName.empty()) shown += " (" + entry.playerName + ")";
    // The side becomes a single digit after the \N mark, which works for values 0 to 9. A leader
    // Smith of side 3 played by Ann gives \B\N3Smith (Ann)\n\b.
    return std::string("\\B\\N") + static_cast<char>('0' + entry.side) + shown + "\\n\\b";
}

bool GameControl::SitsOutFirstTurn(NATION side) const {
    return state.turn == 0 && scenario == kLateArrivalScenario && side == kLateNation;
}

int16_t GameControl::EliteInitiativeChance() const {
    // The bounds test protects the table lookup: a scenario outside 0 to 9 yields 0, which the
    // caller takes as no elite initiative.
    return scenario >= 0 && scenario < 10 ? kEliteChance[scenario] : 0;
}

// Callers use this before they post the message that starts the step, so that the handler is in
// place when the synchronisation comes in.
void GameControl::AwaitSynchronization(Stage next) {
    // Has to run before the stage changes, since the old stage tells which handler to unsubscribe.
    DropSynchronization();
    stage = next;
    if (next == Stage::Leader) shockPhaseOver = false;
    switch (next) {
        case Stage::Deployment:
            Subscribe<&GameControl::OnDeploymentSynchronized>(msg::GameSynchronized);
            break;
        case Stage::DeploymentShown:
            Subscribe<&GameControl::OnDeploymentShown>(msg::GameSynchronized);
            break;
        case Stage::Leader:
            Subscribe<&GameControl::ContinueAfterLeader>(msg::GameSynchronized);
            break;
        case Stage::Turn:
            Subscribe<&GameControl::StartNextTurn>(msg::GameSynchronized);
            break;
        case Stage::End:
            Subscribe<&GameControl::AnnounceGameEnded>(msg::GameSynchronized);
            break;
        case Stage::None:
            break;
    }
}

void GameControl::DropSynchronization() {
    // Mirrors the switch in AwaitSynchronization: a stage added there needs its case here, or its
    // handler would stay subscribed and run at later synchronisations as well.
    switch (stage) {
        case Stage::Deployment:
            Unsubscribe<&GameControl::OnDeploymentSynchronized>(msg::GameSynchronized);
            break;
        case Stage::DeploymentShown:
            Unsubscribe<&GameControl::OnDeploymentShown>(msg::GameSynchronized);
            break;
        case Stage::Leader:
            Unsubscribe<&GameControl::ContinueAfterLeader>(msg::GameSynchronized);
            break;
        case Stage::Turn:
            Unsubscribe<&GameControl::StartNextTurn>(msg::GameSynchronized);
            break;
        case Stage::End:
            Unsubscribe<&GameControl::AnnounceGameEnded>(msg::GameSynchronized);
            break;
        case Stage::None:
            break;
    }
    stage = Stage::None;
}

void GameControl::OnBeginGame(short resume) {
    StartBattle(resume);
}

void GameControl::StartBattle(short resume) {
    battleStarted = 1;
    // The battle's own title, not the frame's text, which names a maximised map window beside it: the caption
    // made from it would name that window twice.
    if (shell != nullptr) {
        battleTitle = shell->MainWindowTitle();
    } else if (MainWindowHandle) {
        char title[256] = {};
        GetWindowText(MainWindowHandle, title, sizeof title);
        battleTitle = title;
    }
    UpdateMainCaption();
    // With a deployment phase the first turn starts two synchronisations later:
    // OnDeploymentSynchronized has the deployments shown, then OnDeploymentShown unblocks the save
    // menu and calls BeginTurn. The resume flag plays no part on this path.
    if (deploymentPhase) {
        Post(msg::AddCommentary, LoadText(kDeploymentText));
        AwaitSynchronization(Stage::Deployment);
        Post(msg::BeginDeploymentPhase);
        return;
    }
    if (playerCount == 1) Query(msg::UnblockSaveMenu);
    if (!resume) {
        if (GlobalApplication) GlobalApplication->SetStatusText(LoadText(kStartingText), 1);
        BeginTurn();
        return;
    }
    // Resuming goes round BeginTurn, which would clear the done flags, announce the turn again and
    // offer a fresh elite initiative.
    if (GlobalApplication) GlobalApplication->SetStatusText(LoadText(kResumingText), 1);
    // Null in two cases, told apart below: no entry is current (-1), or the current entry is the
    // free units.
    const Leader* leader = state.currentEntry >= 0 ? leaderTable.AtConst(state.currentEntry).leader : nullptr;
    if (leader) {
        AwaitSynchronization(Stage::Leader);
        Post(msg::ResumeActiveLeader, static_cast<unsigned short>(leader->GetUnitNumber()));
    } else if (state.currentEntry >= 0) {
        // The free units were acting when the battle was saved: they act again.
        ActivateNextLeader();
    } else {
        // Nobody was active, so the turn goes on with the normal selection among the entries not
        // yet done.
        ActivateOrEndTurn(SelectNextLeader());
    }
}

void GameControl::OnDeploymentSynchronized() {
    AwaitSynchronization(Stage::DeploymentShown);
    Post(msg::ShowDeployments);
}

void GameControl::OnDeploymentShown() {
    DropSynchronization();
    if (playerCount == 1) Query(msg::UnblockSaveMenu);
    BeginTurn();
}

void GameControl::BeginTurn() {
    UpdateMainCaption();
    Post(msg::AddCommentary, "\\B--- Turn #" + std::to_string(state.turn + 1) + " ---\\b");
    // Cleared before the choice below, because the selection skips entries whose flag is set.
    for (int16_t i = 0; i < entryCount; ++i) doneFlags.At(i) = 0;
    state.reservedCounter = 0;
    Query(msg::BeginTurn, state.turn);
    // The current entry still names the last leader of the previous turn here; the momentum count
    // of -1 left by StartRoutPhase keeps him from claiming momentum in the new one.
    ActivateOrEndTurn(CheckEliteInitiative());
}

void GameControl::ActivateOrEndTurn(bool found) {
    if (found)
        ActivateNextLeader();
    else
        StartRoutPhase();
}

void GameControl::StartRoutPhase() {
    // SelectNextLeader tries momentum at a count of 0 or 1, so -1 shuts it off until a draw or an
    // elite initiative sets the count back to 0.
    state.momentumCount = -1;
    Post(msg::RoutPhase, state.turn);
}

// Draws one elite leader on the map and lets him, or on the first turn a leader named by the
// answer, act first. Each way out without a taker falls through to SelectNextLeader, so the result
// means the same in both cases.
bool GameControl::CheckEliteInitiative() {
    // The count runs over the whole battle: BeginTurn does not reset it, and it is saved with the
    // state. After three uses each turn opens with the normal selection.
    if (state.eliteInitiativesUsed >= kMaxEliteInitiatives) return SelectNextLeader();
    std::vector<int16_t> candidates;
    for (int16_t i = 0; i < entryCount; ++i) {
        const Leader* leader = leaderTable.AtConst(i).leader;
        if (leader && leader->IsElite() && leader->IsOnMap()) candidates.push_back(i);
    }
    if (candidates.empty()) return SelectNextLeader();
    // Every machine draws the same candidate from the one dice seam; nothing reseeds it.
    const int16_t candidate = candidates[static_cast<size_t>(Roll(static_cast<int32_t>(candidates.size())))];
    const LeaderUnitInfo& candidateEntry = leaderTable.AtConst(candidate);
    if (SitsOutFirstTurn(candidateEntry.side)) return SelectNextLeader();
    if (playerCount > 1) Query(msg::AddCommentary, LoadText(kEliteInitiativeText));

    const Leader* candidateLeader = candidateEntry.leader;
    const short unitNumber = candidateLeader->GetUnitNumber();
    int16_t chosen = -1;
    // After the first turn the candidate may take or decline the initiative. On the first turn the
    // question is instead which leader opens the battle, and the answer is a name.
    if (state.turn > 0) {
        const std::optional<short> answer = Query(msg::EliteInitiative, unitNumber);
        bool takes = false;
        if (answer) {
            takes = *answer != 0;
        } else {
            // A battle outside the chance table has no elite initiative for an unasked leader.
            const int16_t chance = EliteInitiativeChance();
            // A chance of 40 succeeds on rolls 0 to 39, which is 40 in 100. With a chance of 0 the
            // die is not rolled at all.
            takes = chance > 0 && Roll(100) < chance;
        }
        if (takes) chosen = candidate;
    } else {
        std::optional<std::string> name = Query(msg::FirstEliteInitiative, unitNumber);
        if (!name) {
            // The candidate's highest superior, climbing no further than the table is long.
            const Leader* top = candidateLeader;
            for (int16_t steps = 0; top->GetSuperior() && steps < entryCount; ++steps)
                top = top->GetSuperior();
            name = top->Name();
        }
        chosen = FindEntryNamed(*name);
        // A name that is not in the table falls back to the candidate, so the first turn's
        // initiative is always taken once this point is reached.
        if (chosen < 0) chosen = candidate;
    }
    if (chosen < 0) return SelectNextLeader();
    state.currentEntry = chosen;
    // The first turn's initiative counts towards the limit as well.
    ++state.eliteInitiativesUsed;
    // Zero lets the chosen leader try for momentum at the higher factor once his activation ends.
    state.momentumCount = 0;
    doneFlags.At(chosen) = 1;
    return true;
}

// Works in order: retire entries that cannot act, ask the dialog if it is switched on, try
// momentum for the current leader, then draw by weight and climb to the superior. On false the
// current entry is left as it was.
bool GameControl::SelectNextLeader() {
    int32_t sum = 0;
    for (int16_t i = 0; i < entryCount; ++i) {
        const LeaderUnitInfo& entry = leaderTable.AtConst(i);
        if (doneFlags.AtConst(i)) continue;
        if (entry.leader &&
            (entry.leader->IsFinished() || !entry.leader->IsOnMap() || SitsOutFirstTurn(entry.side))) {
            // Marked done for the rest of the turn, so the draw below and the climb to superiors
            // skip this entry too. The free units have no leader and are not retired here.
            doneFlags.At(i) = 1;
            continue;
        }
        sum += WeightOf(entry);
    }

    std::optional<LeaderOrderChoice> choice;
    if (leaderOrderDialog) {
        LeaderOrderRequest request;
        for (int16_t i = 0; i < entryCount; ++i) {
            request.table.Append(leaderTable.AtConst(i));
            request.done.Append(doneFlags.AtConst(i));
        }
        // Cancelling leaves the choice empty, and the dice then decide as if the dialog were
        // switched off.
        choice = Query(msg::LeaderCheatDlg, request);
    }

    // Counts 0 and 1 allow two successful attempts in a row at most; after the second the count is
    // 2 and a draw must follow. The flag comes from "CanAttemptMomentum" and is cleared at each
    // activation of a leader.
    if (state.currentEntry >= 0 && (state.momentumCount == 0 || state.momentumCount == 1) &&
        leaderTable.AtConst(state.currentEntry).momentumFlag) {
        const int32_t weight = leaderTable.AtConst(state.currentEntry).weight;
        // With weight 4 the first attempt has (4 + 1) * 8 = 40 percent and the second (4 + 1) * 5
        // = 25 percent.
        const int32_t chance = (weight + 1) * (state.momentumCount == 0 ? 8 : 5);
        int32_t roll = Roll(100);
        // The dialog's answer replaces a die that has already been rolled, so this step takes one
        // roll from the shared dice whether or not a choice was made.
        if (choice) roll = choice->momentum ? 0 : 101;
        if (roll < chance) {
            Post(msg::AddCommentary, CommentaryName(state.currentEntry) +
                                         " attempted momentum (tactical initiative) and was successful!");
            ++state.momentumCount;
            // The current entry stays as it is and its done flag is already set, so the same
            // leader is activated again.
            return true;
        }
    }

    state.momentumCount = 0;
    // No roll is made when no weight is left. The loop below then finds no entry, because a weight
    // of 0 spans no numbers.
    const int32_t r = sum > 0 ? Roll(sum) : 0;
    int16_t drawn = -1;
    int32_t total = 0;
    for (int16_t i = 0; i < entryCount && drawn < 0; ++i) {
        if (doneFlags.AtConst(i)) continue;
        const int32_t weight = WeightOf(leaderTable.AtConst(i));
        // Each entry owns as many numbers as its weight. Weights 3, 5 and 2 sum to 10 and cover 0
        // to 2, 3 to 7 and 8 to 9, so a roll of 7 picks the second.
        if (total <= r && r < total + weight) drawn = i;
        total += weight;
    }
    // Tested before the dialog's entry is applied, so a choice in the dialog cannot prolong a turn
    // in which nothing is left to draw.
    if (drawn < 0) return false;
    // The chosen entry replaces the drawn one ahead of the climb, so the rule of superiors first
    // applies to it as well.
    if (choice && choice->entry >= 0 && choice->entry < entryCount) drawn = choice->entry;

    // Superiors first. A chain that loops back on itself climbs no further than the table is long.
    for (int16_t steps = 0; steps < entryCount; ++steps) {
        const Leader* leader = leaderTable.AtConst(drawn).leader;
        const int16_t superior = leader ? FindEntryOf(leader->GetSuperior()) : -1;
        // The climb stops at a leader whose superior is absent from the table or already done. If
        // a colonel is drawn while his general is still waiting, the general goes first and the
        // colonel stays in the draw.
        if (superior < 0 || doneFlags.AtConst(superior)) break;
        drawn = superior;
    }
    doneFlags.At(drawn) = 1;
    state.currentEntry = drawn;
    return true;
}

void GameControl::ActivateNextLeader() {
    // Looks for an entry somebody can command. In a network battle an entry without a player is
    // offered for reassignment; if nobody takes it, the next selection is tried.
    while (state.currentEntry >= 0) {
        LeaderUnitInfo& entry = leaderTable.At(state.currentEntry);
        // Free units need no player, so this test comes before the one for an owner.
        if (!entry.leader) {
            AwaitSynchronization(Stage::Leader);
            Post(msg::ActivateFreeUnits);
            return;
        }
        if (playerCount <= 1 || !entry.playerName.empty()) break;
        if (ReassignDepartedLeader()) break;
        if (!SelectNextLeader()) break;
    }
    // The loop can also end because the selection ran dry, with the current entry still ownerless.
    // The turn then closes instead of activating a leader nobody commands.
    if (state.currentEntry < 0 ||
        (playerCount > 1 && leaderTable.AtConst(state.currentEntry).playerName.empty())) {
        StartRoutPhase();
        return;
    }
    LeaderUnitInfo& entry = leaderTable.At(state.currentEntry);
    Query(msg::AddCommentary, CommentaryName(state.currentEntry) + " is now active.");
    Query(msg::BeginLeaderOrdersPhase);
    // Momentum has to be granted anew during this activation; a grant left from an earlier one
    // would otherwise still count in SelectNextLeader.
    entry.momentumFlag = 0;
    AwaitSynchronization(Stage::Leader);
    Post(msg::ActivateLeader, static_cast<unsigned short>(entry.leader->GetUnitNumber()));
}

// Runs after each activation, of a leader or of the free units. Only the scenario's own end is
// tested here; the full test waits for EndTurn.
void GameControl::ContinueAfterLeader() {
    DropSynchronization();
    if (gameOver) return;
    bool firstWins = false;
    if (TestScenarioEnd(firstWins)) {
        PostEndGameCommand();
        return;
    }
    ActivateOrEndTurn(SelectNextLeader());
}

void GameControl::EndTurn() {
    bool firstWins = false;
    if (TestEndOfGame(firstWins)) {
        PostEndGameCommand();
        return;
    }
    // The next turn waits until the results have been dealt with: StartNextTurn runs at the
    // synchronisation that follows them.
    AwaitSynchronization(Stage::Turn);
    Post(msg::EndOfTurnResults, GetGameResults());
}

void GameControl::StartNextTurn() {
    DropSynchronization();
    if (gameOver) return;
    // Advanced here and not in EndTurn, so the results of the turn just finished are gathered
    // under its own number.
    ++state.turn;
    BeginTurn();
}

void GameControl::PostEndGameCommand() {
    // PostMessage queues the command and returns at once, so the handler that found the battle
    // over finishes before the shell acts on it.
    PostMessage(MainWindowHandle, WM_COMMAND, kEndGameCommand, 0);
}

void GameControl::OnCanAttemptMomentum(short value) {
    // Applies to the entry current when the message arrives, and is ignored when there is none.
    // SelectNextLeader reads the flag once that activation is over.
    if (state.currentEntry >= 0) leaderTable.At(state.currentEntry).momentumFlag = value;
}

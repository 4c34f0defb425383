// The battle bus at battle start and around every activation: who commands each side, the computer
// opponent and its script, the leaders commanded here, the deployment line, the rout levels, the first elite
// initiative, the start of a leader's orders phase and the end of a shock phase.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "framework/bus/Application.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/AppTexts.h"
#include "game/rules/BattleShell.h"
#include "game/rules/ComputerOpponent.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/TurnControl.h"
#include "game/rules/VXLogicalLayer.h"
#include "platform/core/random.h"
#include "platform/core/win32/input.h"
#include "platform/core/win32/registry.h"

namespace {

constexpr const char* kPreferencesKey = "SOFTWARE\\Kestrow\\VXLR\\Preferences";
constexpr const char* kLastAIType = "Last A/I Type";
// "(R)", the mark of a leader who replaced another during the battle.
constexpr uint32_t kReplacedMark = 90;

// The A/I type of the script the computer ran last; 0 when there is none or it is not 0 or 1.
int16_t ReadLastAIType() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kPreferencesKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return 0;
    }
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS read =
        RegQueryValueEx(key, kLastAIType, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_DWORD && value <= 1 ? static_cast<int16_t>(value) : 0;
}

void WriteLastAIType(int16_t value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kPreferencesKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    const DWORD stored = static_cast<DWORD>(value);
    RegSetValueEx(key, kLastAIType, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
    RegCloseKey(key);
}

// The script a computer opponent runs, among scripts of these A/I types, after one of type `lastType`: the
// other type when the scenario has one (the k-th of that type, k drawn), else any script. `lastType` becomes
// the type chosen.
size_t ChooseScript(const std::vector<int16_t>& types, int16_t& lastType) {
    const auto other =
        std::count_if(types.begin(), types.end(), [&](int16_t type) { return type != lastType; });
    if (other == 0) {
        return types.empty() ? 0
                             : static_cast<size_t>(platform::Dice::LRand() % static_cast<long>(types.size()));
    }
    lastType = static_cast<int16_t>(1 - lastType);
    long k = platform::Dice::LRand() % other + 1;
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == lastType && --k == 0) {
            return i;
        }
    }
    return 0;
}

template <class T>
bool HoldsItem(const List<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

short VXLogicalLayer::SetUpLeaderControl() {
    homeComputerLed = 0;
    visitorComputerLed = 1;
    if (fixedSides != 0) {
        // A campaign's player leads the army he marched on the campaign map, the Orlathian one, on whichever
        // side the battle lists it; the computer leads the other.
        if (visitorNation == NATION_ORLATHIAN && homeNation != NATION_ORLATHIAN) {
            homeComputerLed = 1;
            visitorComputerLed = 0;
        }
    } else if (shell != nullptr) {
        const rules::SideControl sides = shell->RunIntroDialog(homeNationName, visitorNationName);
        homeComputerLed = sides.homeComputer != 0 ? 1 : 0;
        // The dialog lets at most one side be the computer's.
        visitorComputerLed = sides.visitorComputer != 0 && homeComputerLed == 0 ? 1 : 0;
    }
    if (homeComputerLed == 0 && visitorComputerLed == 0) {
        return 1;
    }
    const bool home = homeComputerLed != 0;
    for (Leader* leader : home ? homeLeaders : visitorLeaders) {
        leader->SetComputerControlled();
        computerLeaders.Append(leader);
    }
    int16_t lastType = ReadLastAIType();
    const std::vector<std::string>& scripts = home ? homeScripts : visitorScripts;
    const size_t choice = ChooseScript(home ? homeScriptTypes : visitorScriptTypes, lastType);
    (home ? homeScriptChoice : visitorScriptChoice) = static_cast<uint8_t>(choice);
    aiScriptName = choice < scripts.size() ? scripts[choice] : std::string();
    if (!MakeComputerOpponent(home ? homeAI : visitorAI)) {
        ReportBattleError(rules::kBadScript);
        return 0;
    }
    WriteLastAIType(lastType);
    return 1;
}

bool VXLogicalLayer::MakeComputerOpponent(std::unique_ptr<rules::ComputerOpponent>& into) {
    if (makeComputerOpponent) {
        into = makeComputerOpponent(landscape);
    }
    if (!into) {
        return false;
    }
    into->AttachToBus(this);
    into->SetUnitList(&combatUnits);
    into->SetLeaderList(&leaders);
    into->SetGroupList(&groups);
    // The name is a plain file name, checked when the scenario was read.
    return !aiScriptName.empty() &&
           into->CompileScript((std::filesystem::path(rules::DataFolder(6)) / aiScriptName).string());
}

void VXLogicalLayer::HandleInitializeUnits(const TeamInfoStruct& team) {
    const bool homeNear = homeRoutEdge == 1 || homeRoutEdge == 7;
    const bool byRow = (homeNear ? homeRoutEdge : visitorRoutEdge) == 1;
    const Point size = landscape != nullptr ? landscape->GetSize() : Point();
    int16_t nearLimit = 0;
    int16_t farLimit = byRow ? size.y : size.x;
    const auto widen = [&](const VXUnit& unit, int16_t hex) {
        if (hex < 0) {
            return;
        }
        const int16_t place = static_cast<int16_t>(byRow ? hex % 100 : hex / 100);
        if ((unit.GetSide() == visitorNation) != homeNear) {
            nearLimit = std::max(nearLimit, place);
        } else {
            farLimit = std::min(farLimit, place);
        }
    };
    const std::string replaced = rules::LoadText(kReplacedMark);
    for (Leader* leader : leaders) {
        std::string name = leader->Name();
        if (const size_t mark = replaced.empty() ? std::string::npos : name.find(replaced);
            mark != std::string::npos) {
            // "Name (R)" is the replaced "Name": the space before the mark goes with it.
            name.resize(mark);
            while (!name.empty() && name.back() == ' ') {
                name.pop_back();
            }
        }
        widen(*leader, leader->GetHex());
        // Subscribed once a battle: a second "InitializeUnits" would make every activation run twice.
        if (leadersInitialized != 0) {
            continue;
        }
        if (team.firstLeaders.Contains(name) || team.secondLeaders.Contains(name)) {
            leader->SubscribeActivation();
            localLeaders.Append(leader);
        } else {
            leader->SubscribeComputerActivation();
        }
    }
    leadersInitialized = 1;
    for (Combat* unit : combatUnits) {
        widen(*unit, unit->GetHex());
        if (unit->IsTwoHex()) {
            widen(*unit, unit->GetSecondHex());
        }
    }
    VXUnit::SetDeploymentLine(farLimit - nearLimit < 2
                                  ? int16_t{-1}
                                  : static_cast<int16_t>(nearLimit + (farLimit - nearLimit) / 2));
}

void VXLogicalLayer::ReinitializeLeader(const LeaderInfo& info) {
    if (info.player != playerName) {
        return;
    }
    for (Leader* leader : leaders) {
        // A leader commanded here already is not subscribed again.
        if (leader->Name() == info.leader && HoldsItem(localLeaders, leader)) {
            return;
        }
        if (leader->Name() == info.leader) {
            leader->UnsubscribeComputerActivation();
            leader->SubscribeActivation();
            localLeaders.Append(leader);
            return;
        }
    }
}

ContainerBase* VXLogicalLayer::RoutLevelsEntry(void* object, int32_t, const ContainerBase* data) {
    // Network play says whether this machine decides; the single-player shell sends nothing, which decides.
    long deciding = 1;
    if (data == nullptr || !ExtractPayload(data, deciding)) {
        deciding = 1;
    }
    static_cast<VXLogicalLayer*>(static_cast<Component*>(object))->ShowRoutLevels(deciding != 0 ? 1 : 0);
    return nullptr;
}

void VXLogicalLayer::ShowRoutLevels(int16_t deciding) {
    rules::ArmyRoutRequest request;
    for (Combat* unit : homeCombatUnits) {
        request.homeRoutPoints = static_cast<int16_t>(request.homeRoutPoints + unit->GetRoutPoints());
    }
    for (Combat* unit : visitorCombatUnits) {
        request.visitorRoutPoints = static_cast<int16_t>(request.visitorRoutPoints + unit->GetRoutPoints());
    }
    request.homeName = homeNationName;
    request.visitorName = visitorNationName;
    request.homeRoutLevel = homeRoutLevel;
    request.visitorRoutLevel = visitorRoutLevel;
    request.homePlayerLed = homeComputerLed == 0 ? 1 : 0;
    request.deciding = deciding;
    request.deploymentLineExists = VXUnit::GetDeploymentLine() != -1 ? 1 : 0;
    request.turnLimitOn = turnLimitOn;
    if (shell == nullptr) {
        return;
    }
    const rules::ArmyRoutChoice choice = shell->RunArmyRoutDialog(*this, request);
    if (choice.result != 1 || deciding == 0) {
        return;
    }
    homeRoutLevel = choice.homeRoutLevel;
    visitorRoutLevel = choice.visitorRoutLevel;
    if (gameControl) {
        gameControl->SetFirstSideRoutLevel(homeRoutLevel);
        gameControl->SetSecondSideRoutLevel(visitorRoutLevel);
        gameControl->SetDeploymentPhase(choice.defaultDeployments != 0 ? 0 : 1);
        gameControl->SetTurnLimitOn(choice.turnLimits);
        gameControl->SetLastTurn(lastTurn);
        gameControl->SetTurnLimitWinner(turnLimitSide);
    }
}

ContainerBase* VXLogicalLayer::ChooseFirstEliteInitiative(short number) {
    Leader* leader = FindLeaderByNumber(number);
    if (leader == nullptr || shell == nullptr || !HoldsItem(localLeaders, leader) ||
        leader->IsComputerControlled()) {
        return nullptr;
    }
    const bool visitor = leader->GetSide() == visitorNation;
    return new Container<std::string>(
        shell->RunEliteInitiativeDialog(*this, visitor ? visitorLeaders : homeLeaders));
}

void VXLogicalLayer::OnPlayerName(const std::string& name) {
    playerName = name;
}

void VXLogicalLayer::HandleLeaderActivated(const std::string& name) {
    HandleLeaderStart(name, false);
}

void VXLogicalLayer::HandleLeaderResumed(const std::string& name) {
    HandleLeaderStart(name, true);
}

void VXLogicalLayer::HandleLeaderStart(const std::string& name, bool resumed) {
    const auto groupOf = [this](const Leader* leader) -> Group* {
        for (Group* group : groups) {
            if (group->GetId() == leader->GetGroupId()) {
                return group;
            }
        }
        return nullptr;
    };
    for (Leader* leader : leaders) {
        if (leader->Name() != name) {
            continue;
        }
        if (!HoldsItem(localLeaders, leader)) {
            VXUnit::SetNoOrdersLeft(1);
        }
        activeGroup = groupOf(leader);
        if (activeGroup == nullptr) {
            continue;
        }
        RaiseFlagsStruct flags;
        for (VXUnit* unit : activeGroup->GetUnits()) {
            const bool ready =
                resumed ? unit->HasActedThisActivation() == 0 : unit->HasRalliedOrReplenished() == 0;
            if (unit->IsOnMap() != 0 && ready) {
                flags.flagUnits.Append(static_cast<unsigned short>(unit->GetUnitNumber()));
                if (unit->IsUsedThisTurn() != 0) {
                    flags.grayUnits.Append(static_cast<unsigned short>(unit->GetUnitNumber()));
                }
            }
        }
        flags.flagUnits.Append(static_cast<unsigned short>(leader->GetUnitNumber()));
        flags.value = static_cast<int16_t>(leader->GetSide());
        Post(msg::RaiseFlags, flags);
    }
    for (Leader* leader : computerLeaders) {
        if (leader->Name() != name) {
            continue;
        }
        // A leader without a group goes to the computer opponent all the same, with no group: it has nothing
        // to order and ends his orders phase, where the turn control would otherwise wait for him for ever.
        leader->BeginComputerOrdersPhase();
        Post(msg::AddCommentary,
             leader->GetCommentaryName() + "\\B is now giving orders.  Please wait...\\b");
        Post(msg::InitAILeader, groupOf(leader));
        return;
    }
    Post(msg::InitLeader);
    if (!resumed) {
        char text[96];
        std::snprintf(text, sizeof(text), "Turn #%i; ", turnNumber + 1);
        static_cast<void>(DirectQuery(msg::AutoSaveGame, std::string(text) + name));
    }
}

void VXLogicalLayer::HandleCombatDone() {
    // The battle held now awaits the end of its results' viewing.
    viewingIn = model::BattleLife::Keep(CurrentLife());
    if (combatResults.Count() == 0) {
        Post(msg::DoneViewingCombatResults);
        return;
    }
    List<short> scars;
    for (const SingleCombatResult& result : combatResults) {
        for (const List<short>* hexes : {&result.attackerHexes, &result.defenderHexes}) {
            for (short hex : *hexes) {
                if (!scars.Contains(hex)) {
                    scars.Append(hex);
                }
            }
        }
    }
    Post(msg::AddBattleScars, scars);
    ReleaseCapture();
    if (showOverallResults != 0 && shell != nullptr) {
        shell->OpenOverallCombatResults(*this, combatResults);
    } else {
        Post(msg::DoneViewingCombatResults);
    }
}

void VXLogicalLayer::OnDoneViewingCombatResults() {
    // A viewing that ends once its battle was closed, or that no battle awaits, finishes nothing.
    const model::BattleLife* awaiting = viewingIn.Get();
    if (awaiting == nullptr || awaiting != CurrentLife() || awaiting->Closed()) {
        return;
    }
    AddTimerCallback(static_cast<Component*>(this), &BusEntry<&VXLogicalLayer::FinishViewingCombatResults>,
                     2);
}

void VXLogicalLayer::FinishViewingCombatResults() {
    RemoveTimerCallback(static_cast<Component*>(this),
                        &BusEntry<&VXLogicalLayer::FinishViewingCombatResults>);
    // The timer belongs to the battle it was armed in: closed since, it does nothing; else it runs counted
    // among the battle's handlers, and stops where a question came back from the battle's close.
    const model::BattleLife::Keep armedIn = std::move(viewingIn);
    model::BattleLife* life = armedIn.Get();
    if (life == nullptr || life->Closed()) {
        return;
    }
    const model::BattleLife::HandlerScope counted(*life);
    std::string text;
    if (combatResults.Count() != 0) {
        text = "viewing combat results";
        combatResults.Clear();
    }
    try {
        static_cast<void>(Query(msg::ZoomOutAfterCombat));
        if (life->Closed()) {
            return;
        }
        static_cast<void>(Query(msg::FinishLeader));
        if (life->Closed()) {
            return;
        }
    } catch (const model::BattleLife::Stopped&) {
        // A handler of the battle that asked under it stopped where its question came back.
        return;
    }
    Post(msg::SynchronizeGame, text);
}

void VXLogicalLayer::OnArmyDetails(EndTurnDlg* overview) {
    if (shell == nullptr) {
        return;
    }
    if (shell->ArmyChoice(overview) != 0) {
        shell->RunArmyDetailsDialog(*this, overview, homeCombatUnits, homeLeaders);
    } else {
        shell->RunArmyDetailsDialog(*this, overview, visitorCombatUnits, visitorLeaders);
    }
}

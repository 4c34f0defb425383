// RelayJudge: who may send which relayed battle message, by the turn control's leader table.
#include "game/net/RelayJudge.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/SetTextData.h"
#include "framework/landscape/Direction.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/GameControl.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MissileCapable.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/VXLogicalLayer.h"

namespace {

// Who may send a message.
enum class Sender {
    kAnybody,     // the session's own, a question to the turn control
    kPlayer,      // a player of the battle: the report of a step
    kNobody,      // what only the host's turn control decides
    kStep,        // the machine whose leader's step is under way
    kUnits,       // that machine, or the one that leads the leaders of every unit named
    kLeaderName,  // the machine that leads the leader the text names
};

// The kind of unit a named number must be, for the carrying out of its message.
enum class Kind { kAny, kCombat, kMissile, kLeader, kElephant };

// What a message names: its units with the kind each must be, and whether the rest of it can be carried out.
struct Named {
    Sender sender = Sender::kNobody;
    Kind kind = Kind::kAny;
    std::vector<int16_t> units;
    std::string leaderName;
    // Set for a payload the battle could not carry out whatever its sender (an unreadable payload among
    // them).
    bool unsound = false;
    // Set when the units named must still be in play.
    bool inPlay = false;
    // The hex the first unit named fires at, which it must be able to aim at; -2 for none.
    int16_t target = -2;
};

template <class T>
bool Read(const ContainerBase& payload, T& value) {
    return ExtractPayload(&payload, value) != 0;
}

// What the message with the name says, read from its payload.
Named Read(const std::string& name, const ContainerBase& payload) {
    Named named;
    const auto units = [&](Kind kind, std::vector<int16_t> numbers) {
        named.sender = Sender::kUnits;
        named.kind = kind;
        named.units = std::move(numbers);
    };
    using Reader = std::function<bool()>;
    const auto unitShort = [&](Kind kind) -> Reader {
        return [&, kind] {
            short unit = -1;
            if (!Read(payload, unit)) return false;
            units(kind, {unit});
            return true;
        };
    };
    const auto unitOf = [&]<class T>(Kind kind, int16_t T::*field) -> Reader {
        return [&, kind, field] {
            T record;
            if (!Read(payload, record)) return false;
            units(kind, {record.*field});
            return true;
        };
    };
    const auto command = [&] {
        LogicalCommandInfo info;
        if (!Read(payload, info)) return false;
        units(Kind::kAny, {static_cast<int16_t>(info.objectNumber)});
        return true;
    };
    const auto step = [&] {
        named.sender = Sender::kStep;
        return true;
    };
    const auto anybody = [&] {
        named.sender = Sender::kAnybody;
        return true;
    };
    const std::map<std::string, Reader> readers{
        {"ConnectionEvent", anybody},
        {"ChatMessage", anybody},
        {"SynchronizeGame",
         [&] {
             named.sender = Sender::kPlayer;
             return true;
         }},
        {"GetGameResults", anybody},
        {"GetTurnNum", anybody},
        {"CanAttemptMomentum", step},
        {"LeaderActivated",
         [&] {
             named.sender = Sender::kLeaderName;
             return Read(payload, named.leaderName);
         }},
        {"Combat Center On Region", step},
        {"StartCombat", step},
        {"UnitCombat", command},
        {"CombatResults", step},
        {"CombatDone", step},
        {"UsedThisTurn", unitShort(Kind::kAny)},
        {"UnitMovement", command},
        {"UnitMovementDone", unitOf(Kind::kAny, &UnitLocationStruct::unit)},
        {"UnitRemoved", unitOf(Kind::kAny, &UnitLocationStruct::unit)},
        {"UnitInserted", unitOf(Kind::kAny, &UnitLocationStruct::unit)},
        {"LockLocation", unitOf(Kind::kAny, &UnitLocationStruct::unit)},
        {"UnlockLocation", unitOf(Kind::kAny, &UnitLocationStruct::unit)},
        {"ChangeFacing", unitOf(Kind::kAny, &ChangeFacingStruct::unit)},
        {"DoMissileFire",
         [&] {
             MissileFireStruct fire;
             if (!Read(payload, fire)) return false;
             units(Kind::kMissile, {fire.unit});
             named.target = fire.targetHex;
             return true;
         }},
        {"ReplenishMissiles",
         [&] {
             ReplenishMissilesInfo info;
             if (!Read(payload, info)) return false;
             units(Kind::kMissile, {info.unit});
             named.unsound = info.supply < 0;
             named.inPlay = true;
             return true;
         }},
        {"DoRestoreCohesion", unitOf(Kind::kCombat, &RestoreCohesionInfo::unit)},
        {"DoRout", unitOf(Kind::kCombat, &RoutInfo::unit)},
        {"BeginElephantRampage", step},
        {"RampagingActions",
         [&] {
             List<RampageStruct> steps;
             if (!Read(payload, steps)) return false;
             std::vector<int16_t> numbers;
             for (const RampageStruct& each : steps) numbers.push_back(each.unit);
             units(Kind::kAny, numbers);
             return true;
         }},
        {"DoRampagingActions", unitOf(Kind::kElephant, &DoRampageStruct::unit)},
        {"TQHit", unitOf(Kind::kCombat, &TQHitInfo::unit)},
        {"WoundedLeader",
         [&] {
             WoundedLeaderInfo info;
             if (!Read(payload, info)) return false;
             units(Kind::kLeader, {info.leader});
             named.unsound = info.amount < 0;
             return true;
         }},
        {"FinishedLeader", unitShort(Kind::kLeader)},
        {"EliminateUnit", unitShort(Kind::kAny)},
        {"Undo", unitOf(Kind::kAny, &UndoStruct::unit)},
        {"PursuitOffMap",
         [&] {
             PursuitInfo info;
             if (!Read(payload, info)) return false;
             units(Kind::kCombat, {info.unit});
             named.unsound = info.edge != DIRECTION_NORTH && info.edge != DIRECTION_EAST &&
                             info.edge != DIRECTION_SOUTH && info.edge != DIRECTION_WEST;
             return true;
         }},
        {"AddCommentary", step},
        {"SetItemText", step},
        {"AddBattleArrow", step},
        {"RemoveBattleArrow", step},
        {"RemoveAllBattleArrows", step},
    };
    // LeaderResumed reads as LeaderActivated.
    const auto reader = readers.find(name == "LeaderResumed" ? std::string("LeaderActivated") : name);
    if (reader == readers.end()) return named;
    if (!reader->second()) named.unsound = true;
    return named;
}

bool IsOfKind(const VXUnit* unit, Kind kind) {
    switch (kind) {
        case Kind::kAny:
            return unit != nullptr;
        case Kind::kCombat:
            return dynamic_cast<const Combat*>(unit) != nullptr;
        case Kind::kMissile:
            return dynamic_cast<const MissileCapable*>(unit) != nullptr;
        case Kind::kLeader:
            return dynamic_cast<const Leader*>(unit) != nullptr;
        case Kind::kElephant:
            return dynamic_cast<const Elephant*>(unit) != nullptr;
    }
    return false;
}

// The leader whose orders the unit takes: a leader his own, a fighting unit its group's; null for a unit of
// no group.
const Leader* LeaderOf(const VXLogicalLayer& layer, const VXUnit& unit) {
    if (const auto* leader = dynamic_cast<const Leader*>(&unit)) return leader;
    for (const Group* group : layer.Groups())
        if (group->GetId() == unit.GetGroupId()) return group->GetLeader();
    return nullptr;
}

// Whether the player leads the leader, by the turn control's table: the player named in his entry.
bool Leads(const GameControl& control, const std::string& player, const Leader* leader) {
    for (int16_t i = 0; i < control.EntryCount(); ++i)
        if (control.Entry(i).leader == leader)
            return leader != nullptr && control.Entry(i).playerName == player;
    return false;
}

}  // namespace

bool RelayJudge::Decides(const std::string& player, BusMessage question, const ContainerBase& payload) const {
    static const int32_t elite = RegisterMessageName("EliteInitiative");
    static const int32_t firstElite = RegisterMessageName("FirstEliteInitiative");
    if (question.Id() != elite && question.Id() != firstElite) return true;
    short unit = -1;
    const VXLogicalLayer* layer = battle ? battle() : nullptr;
    const auto* control = layer ? dynamic_cast<const GameControl*>(layer->GetGameControl()) : nullptr;
    if (!control || !Read(payload, unit)) return false;
    return Leads(*control, player, dynamic_cast<const Leader*>(layer->FindUnitByNumber(unit)));
}

bool RelayJudge::IsAChoice(BusMessage question, const ContainerBase& payload,
                           const ContainerBase& answer) const {
    static const int32_t elite = RegisterMessageName("EliteInitiative");
    static const int32_t firstElite = RegisterMessageName("FirstEliteInitiative");
    if (question.Id() == elite) {
        short takes = -1;
        return Read(answer, takes) && (takes == 0 || takes == 1);
    }
    if (question.Id() != firstElite) return true;
    short unit = -1;
    std::string name;
    const VXLogicalLayer* layer = battle ? battle() : nullptr;
    if (!layer || !Read(payload, unit) || !Read(answer, name)) return false;
    const auto* candidate = dynamic_cast<const Leader*>(layer->FindUnitByNumber(unit));
    if (!candidate) return false;
    if (name.empty()) return true;
    for (const Leader* leader : layer->Leaders())
        if (leader->Name() == name) return leader->GetSide() == candidate->GetSide() && leader->IsOnMap();
    return false;
}

bool RelayJudge::Admits(const std::string& player, BusMessage message, const ContainerBase& payload) const {
    if (message.Id() == END_GAME) return false;
    const Named named = Read(MessageNameOf(message.Id()), payload);
    if (named.sender == Sender::kAnybody) return true;
    if (named.sender == Sender::kNobody || named.unsound || player.empty()) return false;
    const VXLogicalLayer* layer = battle ? battle() : nullptr;
    const auto* control = layer ? dynamic_cast<const GameControl*>(layer->GetGameControl()) : nullptr;
    if (!control) return false;
    const auto leads = [&](const Leader* leader) { return Leads(*control, player, leader); };
    // A rampage under way is rolled once, and ended only by the machine that rolled it.
    DoRampageStruct rampage;
    if (message.Id() == FindMessageId("DoRampagingActions") && Read(payload, rampage) &&
        RampageUnderWay(*layer, rampage.unit))
        return false;
    short eliminated = -1;
    if (message.Id() == FindMessageId("EliminateUnit") && Read(payload, eliminated) &&
        RampageUnderWay(*layer, eliminated)) {
        const auto roller = rampageRollers.find(eliminated);
        return roller != rampageRollers.end() && roller->second == player;
    }
    const int16_t current = control->CurrentEntry();
    const bool ownStep =
        current >= 0 && current < control->EntryCount() && control->Entry(current).playerName == player;
    switch (named.sender) {
        case Sender::kPlayer:
            // One report from each player in each wait: a second would end the wait for someone else.
            return control->Players().Contains(player) != 0 && !control->HasReported(player);
        case Sender::kStep:
            return ownStep;
        case Sender::kLeaderName:
            for (const Leader* leader : layer->Leaders())
                if (leader->Name() == named.leaderName) return leads(leader);
            return false;
        case Sender::kUnits: {
            std::vector<const VXUnit*> units;
            for (int16_t number : named.units) {
                const VXUnit* unit = layer->FindUnitByNumber(number);
                if (!IsOfKind(unit, named.kind) || (named.inPlay && unit->IsRemovedFromPlay())) return false;
                units.push_back(unit);
            }
            const VXLogicalLandscape* map = layer->GetLandscape();
            if (named.target != -2 &&
                (!map || !map->IsInsideMap(named.target) || units.front()->GetHex() == -1 ||
                 map->GetBearing(units.front()->GetHex(), named.target) < 0))
                return false;
            // A rout of a unit still in play must be one it can run; one out of play only ends its wait.
            RoutInfo rout;
            if (message.Id() == FindMessageId("DoRout") && Read(payload, rout) &&
                !units.front()->IsRemovedFromPlay() &&
                !static_cast<const Combat*>(units.front())->IsRunnableRoutPath(rout.path, rout.terminal))
                return false;
            return ownStep ||
                   (!units.empty() && std::all_of(units.begin(), units.end(), [&](const VXUnit* unit) {
                       return leads(LeaderOf(*layer, *unit));
                   }));
        }
        default:
            return false;
    }
}

void RelayJudge::Note(const std::string& player, BusMessage message, const ContainerBase& payload) {
    static const int32_t report = RegisterMessageName("SynchronizeGame");
    VXLogicalLayer* layer = battle ? battle() : nullptr;
    if (message.Id() == report && layer)
        if (auto* control = dynamic_cast<GameControl*>(layer->GetGameControl())) control->NoteReport(player);
    DoRampageStruct rampage;
    if (message.Id() == FindMessageId("DoRampagingActions") && Read(payload, rampage))
        rampageRollers[rampage.unit] = player;
}

bool RelayJudge::RampageUnderWay(const VXLogicalLayer& layer, int16_t unit) const {
    const auto* elephant = dynamic_cast<const Elephant*>(layer.FindUnitByNumber(unit));
    if (!elephant || elephant->IsRemovedFromPlay()) return false;
    return elephant->IsRampaging() || rampageRollers.contains(unit);
}

std::vector<int16_t> RelayJudge::RampagesRolledBy(const std::string& player) const {
    std::vector<int16_t> units;
    const VXLogicalLayer* layer = battle ? battle() : nullptr;
    if (!layer) return units;
    for (const auto& [unit, roller] : rampageRollers)
        if (roller == player && RampageUnderWay(*layer, unit)) units.push_back(unit);
    return units;
}

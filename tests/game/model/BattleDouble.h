// The battle's side of the model's tests: battle buses that are also the battle roster, and the logical
// layer's double that answers the units' and the hex map's questions from tables and records what it hears.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/bus/AsynchronousBus.h"
#include "framework/bus/Bus.h"
#include "framework/bus/Component.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/BattleRoster.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"

namespace fixtures {

// The battle's bus in tests: a bus of the given kind that is also the battle roster, listing the pending
// combats the test puts in `pending`.
template <class BusKind>
class RosterBus : public BusKind, public model::BattleRoster {
  public:
    explicit RosterBus(const std::string& name) : BusKind(name) {}
    const List<CombatStruct>* PendingCombats() const override {
        return pending.IsEmpty() ? nullptr : &pending;
    }

    List<CombatStruct> pending;
};

// A plain synchronous bus: everything is delivered at once.
class TestBattleBus : public RosterBus<Bus> {
  public:
    TestBattleBus() : RosterBus("test battle bus") {}
};

// The battle's bus as the game runs it: posts are queued and delivered by the application's tasks.
class AsyncBattleBus : public RosterBus<AsynchronousBus> {
  public:
    AsyncBattleBus() : RosterBus("async battle bus") {}
};

// The logical layer's part: answers "ActiveGroup", "ChangeFacing" (the registered unit turns),
// "GetUnitByNum", "IsLeaderFriendly" and "FindLeader" from its tables; marks a unit used on "UsedThisTurn";
// runs undo ("UnitUndo" pops the list and sends "Undo", which the unit of that number applies); records
// "AddCombatants", "AddCommentaryLocal" and the leaders asked about; queues "TQHit" and "DoRestoreCohesion"
// until the test hands them back. "UnitInCommandRange" is left unanswered, as in the game.
class BattleDouble : public Component {
  public:
    BattleDouble() : Component("battle double") {}

    void RegisterHandlers() override {
        Subscribe<&BattleDouble::OnActiveGroup>(msg::ActiveGroup);
        Subscribe<&BattleDouble::OnChangeFacing>(msg::ChangeFacing);
        Subscribe<&BattleDouble::OnTQHit>(msg::TQHit);
        Subscribe<&BattleDouble::OnRestore>(msg::DoRestoreCohesion);
        Subscribe<&BattleDouble::OnGetUnitByNum>(msg::GetUnitByNum);
        Subscribe<&BattleDouble::OnIsLeaderFriendly>(msg::IsLeaderFriendly);
        Subscribe<&BattleDouble::OnFindLeader>(msg::FindLeader);
        Subscribe<&BattleDouble::OnUsedThisTurn>(msg::UsedThisTurn);
        SubscribeNamed("UnitUndo", &BusEntry<&BattleDouble::OnUnitUndo>);
        SubscribeNamed("Undo", &BusEntry<&BattleDouble::OnUndo>);
        Subscribe<&BattleDouble::OnAddCombatants>(msg::AddCombatants);
        Subscribe<&BattleDouble::OnCommentary>(msg::AddCommentaryLocal);
    }

    // Units that "ChangeFacing" and the hand-back reach, by unit number (also as RegisterUnit).
    void Register(Combat* unit) {
        units.push_back(unit);
        RegisterUnit(unit);
    }
    // Units that "GetUnitByNum", "UsedThisTurn" and "Undo" reach, by unit number.
    void RegisterUnit(VXUnit* unit) { allUnits.push_back(unit); }
    // A unit that is gone: nothing reaches it any more.
    void Unregister(const VXUnit* unit) {
        std::erase_if(units, [unit](const Combat* listed) { return listed == unit; });
        std::erase_if(allUnits, [unit](const VXUnit* listed) { return listed == unit; });
    }
    // Applies the queued hits to their units in order, as the logical layer does.
    void HandBack() {
        while (!queuedHits.empty()) {
            const TQHitInfo hit = queuedHits.front();
            queuedHits.pop_front();
            if (Combat* unit = Find(hit.unit)) unit->ApplyCohesionHits(hit.hits, hit.cause);
        }
    }

    Group* activeGroup = nullptr;  // null: no answer
    std::vector<TQHitInfo> tqHits;
    std::vector<RestoreCohesionInfo> restores;
    std::vector<ChangeFacingStruct> facingChanges;
    std::set<const Leader*> unfriendly;        // "IsLeaderFriendly" answers 0; every other leader 1
    bool answerFriendly = true;                // false: "IsLeaderFriendly" gets no answer
    std::vector<const Leader*> leadersAsked;   // every leader "IsLeaderFriendly" asked about, in order
    std::map<int16_t, int16_t> leaderHexes;    // group id -> its leader's hex; a group not listed: no answer
    std::vector<short> usedThisTurn;           // every "UsedThisTurn", in order
    std::vector<UndoStruct> undone;            // every state "Undo" carried, in order
    std::vector<CombatNameStruct> combatants;  // every "AddCombatants", in order
    std::vector<std::string> commentary;       // every "AddCommentaryLocal", in order

  private:
    Combat* Find(int16_t number) const {
        for (Combat* unit : units) {
            if (unit->GetUnitNumber() == number) return unit;
        }
        return nullptr;
    }
    VXUnit* FindUnit(int16_t number) const {
        for (VXUnit* unit : allUnits) {
            if (unit->GetUnitNumber() == number) return unit;
        }
        return nullptr;
    }
    ContainerBase* OnActiveGroup() { return activeGroup ? new Container<Group*>(activeGroup) : nullptr; }
    ContainerBase* OnGetUnitByNum(const short& number) {
        VXUnit* unit = FindUnit(number);
        return unit ? new Container<VXUnit*>(unit) : nullptr;
    }
    ContainerBase* OnIsLeaderFriendly(Leader* const& leader) {
        leadersAsked.push_back(leader);
        if (!answerFriendly) return nullptr;
        return new Container<short>(unfriendly.count(leader) ? 0 : 1);
    }
    ContainerBase* OnCommentary(const std::string& text) {
        commentary.push_back(text);
        return nullptr;
    }
    ContainerBase* OnFindLeader(const short& groupId) {
        auto found = leaderHexes.find(groupId);
        return found == leaderHexes.end() ? nullptr : new Container<short>(found->second);
    }
    ContainerBase* OnUsedThisTurn(const short& number) {
        usedThisTurn.push_back(number);
        if (VXUnit* unit = FindUnit(number)) unit->SetUsedThisTurn(1);
        return nullptr;
    }
    ContainerBase* OnUnitUndo() {
        UndoStruct state;
        VXUnit::PopUndoState(state);
        delete QueryNamed("Undo", Container<UndoStruct>(state));
        return nullptr;
    }
    ContainerBase* OnUndo(const UndoStruct& state) {
        undone.push_back(state);
        if (VXUnit* unit = FindUnit(state.unit)) unit->ApplyUnitState(state);
        return nullptr;
    }
    ContainerBase* OnAddCombatants(const CombatNameStruct& names) {
        combatants.push_back(names);
        return nullptr;
    }
    ContainerBase* OnChangeFacing(const ChangeFacingStruct& change) {
        facingChanges.push_back(change);
        Combat* unit = Find(change.unit);
        if (!unit) return nullptr;
        return new Container<short>(unit->ChangeFacing(change.turn, change.steps));
    }
    ContainerBase* OnTQHit(const TQHitInfo& hit) {
        tqHits.push_back(hit);
        queuedHits.push_back(hit);
        return nullptr;
    }
    ContainerBase* OnRestore(const RestoreCohesionInfo& restore) {
        restores.push_back(restore);
        return nullptr;
    }

    std::vector<Combat*> units;
    std::vector<VXUnit*> allUnits;
    std::deque<TQHitInfo> queuedHits;
};

}  // namespace fixtures

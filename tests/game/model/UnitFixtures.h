// Fixtures for tests of the real unit classes: their protected fields published, units placed on a hex map
// and attached to a battle bus, an active leader, a log and trace of what units send, reaction fire that
// destroys, the menu command names and the module statics' reset, and a counting step-cost probe. The maps
// are built elsewhere.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/Component.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/SetTextData.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitRecords.h"

namespace fixtures {

// Publishes a unit class's protected fields to tests without test-only API in the product.
template <class T>
struct Exposed : T {
    using T::actedThisActivation;
    using T::Advancing;
    using T::blockedHexes;
    using T::CohesionHits;
    using T::facing;
    using T::FrontHexes;
    using T::group;
    using T::groupId;
    using T::legalHexes;
    using T::legalToOrder;
    using T::markerHex;
    using T::markerSecondHex;
    using T::moveInProgress;
    using T::movementRemaining;
    using T::moveTarget;
    using T::nameHasAg;
    using T::noOrdersSelection;
    using T::orderStartHex;
    using T::PendingTQHits;
    using T::plannedPath;
    using T::ralliedOrReplenished;
    using T::rallyOnly;
    using T::removedFromPlay;
    using T::RepeatOrderHitTaken;
    using T::routEdge;
    using T::Routing;
    using T::RoutPending;
    using T::secondHex;
    using T::selected;
    using T::ShockColumnFlag;
    using T::ShockHexes;
    using T::ShockTarget;
    using T::T;
    using T::TQCheckModifier;
    using T::TurnedThisActivation;
    using T::twoHex;
    using T::usedThisTurn;
    using T::withdrawing;
    using T::ZoneHexes;
};

// Binds the unit menu commands to their message names, as the application does when it starts. Call it
// right after ClearMessageRegistry() and before any component attaches: a name registered earlier keeps its
// own number.
inline void BindUnitCommands() {
    RegisterMessageNameWithId(213, "RallyUnit");
    RegisterMessageNameWithId(219, "MissleVolley");
    RegisterMessageNameWithId(220, "RotateLeft");
    RegisterMessageNameWithId(221, "RotateRight");
    RegisterMessageNameWithId(222, "UnitCenterOnUnit");
    RegisterMessageNameWithId(225, "UnitViewDetails");
    RegisterMessageNameWithId(235, "UnitAboutFace");
    RegisterMessageNameWithId(246, "UnitBackwardMovement");
    RegisterMessageNameWithId(255, "UnitUndo");
}

// The orders-phase statics every unit shares, back to their starting values (the whole test executable
// shares them): no-orders, backward mode, undo blocking, deployment line, the undo list, volley mode.
inline void ResetUnitStatics() {
    VXUnit::SetNoOrdersLeft(0);
    VXUnit::SetBackwardMovement(0);
    VXUnit::SetUndoBlocked(0);
    VXUnit::SetDeploymentLine(0);
    VXUnit::ClearUndoList();
    MissileCapable::SetVolleyMode(0);
}

// The leader of the active group as the turn control runs him: a unit on the bus with VXUnit's own
// subscriptions, who counts every "GiveOrder" while active, once per unit in a row.
class ActiveLeader : public doubles::FakeLeader {
  public:
    using doubles::FakeLeader::FakeLeader;

    void RegisterHandlers() override {
        VXUnit::RegisterHandlers();
        Subscribe<&ActiveLeader::OnGiveOrder>(msg::GiveOrder);
    }

    std::vector<unsigned short> orders;  // every "GiveOrder", counted or not

  private:
    ContainerBase* OnGiveOrder(const unsigned short& number) {
        orders.push_back(number);
        const int16_t unit = static_cast<int16_t>(number);
        if (active && unit != lastOrderedUnit) {
            ordersLeft = static_cast<int16_t>(std::max(0, ordersLeft - 1));
            lastOrderedUnit = unit;
        }
        return nullptr;
    }
};

// An Exposed<T> built from MakeRecord, attached to `bus`, standing in its hex (and second hex) with its zones
// recomputed, in `group` when one is given (also as the group's member). The destructor takes it off the map
// wherever it then stands, out of the group, and off the bus.
template <class T>
class UnitOnMap {
  public:
    UnitOnMap(Bus& bus, VXLogicalLandscape& map, const UnitSketch& sketch, Group* group = nullptr)
        : map(map),
          unit(std::make_unique<Exposed<T>>(MakeRecord<T>(sketch, &map), sketch.name)),
          group(group) {
        unit->AttachToBus(&bus);
        if (unit->GetHex() != -1) map.AddUnitToHex(unit.get(), unit->GetHex());
        if (unit->GetSecondHex() != -1) map.AddUnitToHex(unit.get(), unit->GetSecondHex());
        if (group) {
            unit->SetGroup(group);
            group->AddUnit(unit.get());
        }
        unit->RecomputeZones();
    }
    UnitOnMap(const UnitOnMap&) = delete;
    UnitOnMap& operator=(const UnitOnMap&) = delete;
    ~UnitOnMap() {
        if (unit->GetHex() != -1) map.RemoveUnitFromHex(unit.get(), unit->GetHex());
        if (unit->GetSecondHex() != -1) map.RemoveUnitFromHex(unit.get(), unit->GetSecondHex());
        if (group) group->RemoveUnit(unit.get());
        unit->DetachFromBus();
    }

    Exposed<T>& operator*() { return *unit; }
    Exposed<T>* operator->() { return unit.get(); }
    Exposed<T>* get() { return unit.get(); }

  private:
    VXLogicalLandscape& map;
    std::unique_ptr<Exposed<T>> unit;
    Group* group;
};

// Reaction fire that destroys its target when it is fired at the hex the target stands on, as the target
// acts on the end of its move.
class DeadlyReactionFire : public Component {
  public:
    explicit DeadlyReactionFire(VXUnit& target) : Component("deadly reaction fire"), target(target) {}
    void RegisterHandlers() override { Subscribe<&DeadlyReactionFire::OnFire>(msg::EntryReactionFire); }

  private:
    VXUnit& target;
    void OnFire(const short& hex) {
        if (hex == target.GetHex()) target.LeaveBattle();
    }
};

// The entries of a MessageLog trace whose text starts with one of `prefixes`, in order.
inline std::vector<std::string> Only(const std::vector<std::string>& trace,
                                     std::initializer_list<std::string> prefixes) {
    std::vector<std::string> kept;
    for (const std::string& entry : trace) {
        for (const std::string& prefix : prefixes) {
            if (entry.rfind(prefix, 0) == 0) {
                kept.push_back(entry);
                break;
            }
        }
    }
    return kept;
}

// Records what units send to the presentation and the battle, in order: commentary, figure commands, menu
// items and their last state, highlights, status texts, cursors, and the names of the rout, rally and
// restoration messages; and a trace of every message it sees. It answers nothing, so it never changes the
// answer of a query.
class MessageLog : public Component {
  public:
    struct Command {
        std::string name;  // the command's registered name
        int16_t hex = -1;
        std::shared_ptr<LogicalCommandInfo> info;
    };

    MessageLog() : Component("message log") {}

    void RegisterHandlers() override {
        Subscribe<&MessageLog::OnCommentary>(msg::AddCommentary);
        Subscribe<&MessageLog::OnCommand>(msg::LogicalCommand);
        Subscribe<&MessageLog::OnEnable>(msg::EnableMenuItem);
        Subscribe<&MessageLog::OnDisable>(msg::DisableMenuItem);
        Subscribe(HIGHLIGHT_REGION, &MessageLog::OnHighlight);
        Subscribe(DEHIGHLIGHT_REGION, &MessageLog::OnDehighlight);
        Subscribe<&MessageLog::OnInvalidate>(msg::InvalidateView);
        Subscribe<&MessageLog::OnSetItemText>(msg::SetItemText);
        Subscribe<&MessageLog::OnCursor>(msg::ChangeCursor);
        Subscribe<&MessageLog::OnRouted>(msg::UnitRouted);
        Subscribe<&MessageLog::OnRallied>(msg::UnitRallied);
        Subscribe<&MessageLog::OnEliminate>(msg::EliminateUnit);
        Subscribe<&MessageLog::OnCohesionRestored>(msg::CohesionRestored);
        Subscribe<&MessageLog::OnUnitDeselected>(msg::UnitDeselected);
        Subscribe<&MessageLog::OnMovementDone>(msg::MovementDone);
        Subscribe<&MessageLog::OnBeginOWSegment>(msg::BeginOWSegment);
        Subscribe<&MessageLog::OnCheck>(msg::CheckMenuItem);
        Subscribe<&MessageLog::OnUncheck>(msg::UncheckMenuItem);
        Subscribe<&MessageLog::OnLocalCommentary>(msg::AddCommentaryLocal);

        for (int32_t id : {int32_t(LOGICAL_COMMAND), int32_t(ENABLE_MENU_ITEM), int32_t(DISABLE_MENU_ITEM),
                           int32_t(CHECK_MENU_ITEM), int32_t(UNCHECK_MENU_ITEM), int32_t(HIGHLIGHT_REGION),
                           int32_t(DEHIGHLIGHT_REGION), int32_t(INVALIDATE_VIEW),
                           int32_t(LOGICAL_OBJECT_SELECTED), int32_t(LOGICAL_OBJECT_DESELECTED)})
            Subscribe(id, &MessageLog::OnTrace);
        for (const char* name : {"AddCommentary",     "AddCommentaryLocal", "SetItemText",
                                 "ChangeCursor",      "UnitRouted",         "UnitRallied",
                                 "EliminateUnit",     "CohesionRestored",   "UnitDeselected",
                                 "MovementDone",      "BeginOWSegment",     "GiveOrder",
                                 "UnitMovement",      "UnitMovementDone",   "ShowHexToMoveTo",
                                 "HideHexToMoveTo",   "UsedThisTurn",       "AddCombatants",
                                 "Center On Region",  "RaiseFlags",         "AttemptRefaceFromCharge",
                                 "EntryReactionFire", "EndOrdersPhase",     "UnitRemoved",
                                 "UnitInserted",      "UnitDropped"})
            SubscribeNamed(name, &MessageLog::OnTrace);
    }

    // One trace entry: "<kind> <name>[ <detail>]", kind P (post), Q (query) or D (direct query); the name
    // is the fixed id's text or the registered name. The detail: the menu number of a menu item, the
    // command name of LOGICAL_COMMAND, and for a named message a short or unsigned short payload (a message
    // sent without data carries a short 0, so it shows " 0"). Other fixed ids have none.
    static std::string TraceEntry(int32_t id, const ContainerBase* data) {
        const int32_t kind = MessageKindOf(id);
        const MessageId proper = MessageIdOf(id);
        const std::string fixed = PredefinedMessageName(proper);
        std::string entry = kind == POST_KIND ? "P " : kind == QUERY_KIND ? "Q " : "D ";
        entry += fixed.empty() ? MessageNameOf(proper) : fixed;
        BusMessage item;
        LogicalCommandInfo info;
        short value = 0;
        unsigned short unsignedValue = 0;
        if (proper >= ENABLE_MENU_ITEM && proper <= UNCHECK_MENU_ITEM) {
            if (ExtractPayload(data, item)) entry += ' ' + std::to_string(item.Id());
        } else if (proper == LOGICAL_COMMAND) {
            if (ExtractPayload(data, info)) entry += ' ' + MessageNameOf(info.command.Id());
        } else if (fixed.empty()) {
            if (ExtractPayload(data, value))
                entry += ' ' + std::to_string(value);
            else if (ExtractPayload(data, unsignedValue))
                entry += ' ' + std::to_string(unsignedValue);
        }
        return entry;
    }

    // The commands' names, in order.
    std::vector<std::string> CommandNames() const {
        std::vector<std::string> names;
        for (const Command& command : commands) names.push_back(command.name);
        return names;
    }

    std::vector<std::string> commentary;
    std::vector<std::string> localCommentary;  // "AddCommentaryLocal"
    std::vector<Command> commands;
    std::vector<int32_t> enabled;
    std::vector<int32_t> disabled;
    std::vector<int32_t> checked;
    std::vector<int32_t> unchecked;
    std::map<int32_t, bool> menu;    // command -> enabled, as last sent
    std::vector<std::string> trace;  // every message seen, in order (see TraceEntry)
    std::vector<std::vector<short>> highlighted;
    std::vector<std::vector<short>> dehighlighted;
    std::vector<SetTextData> itemTexts;
    std::vector<std::string> cursors;
    std::vector<UnitRoutData> routed;
    std::vector<UnitRoutData> rallied;
    std::vector<short> eliminated;
    std::vector<unsigned short> cohesionRestored;
    std::vector<MoveReturnStruct> movementsDone;
    int invalidations = 0;
    int deselections = 0;
    int owSegments = 0;

  private:
    static std::vector<short> HexesOf(const ContainerBase* data) {
        List<short> list;
        if (ExtractPayload(data, list)) return Values(list);
        short one = -1;
        if (ExtractPayload(data, one)) return {one};
        return {};
    }
    ContainerBase* OnCommentary(const std::string& text) {
        commentary.push_back(text);
        return nullptr;
    }
    ContainerBase* OnCommand(const LogicalCommandInfo& info) {
        commands.push_back(
            {MessageNameOf(info.command.Id()), info.hex, std::make_shared<LogicalCommandInfo>(info)});
        return nullptr;
    }
    ContainerBase* OnEnable(const BusMessage& item) {
        enabled.push_back(item.Id());
        menu[item.Id()] = true;
        return nullptr;
    }
    ContainerBase* OnDisable(const BusMessage& item) {
        disabled.push_back(item.Id());
        menu[item.Id()] = false;
        return nullptr;
    }
    ContainerBase* OnCheck(const BusMessage& item) {
        checked.push_back(item.Id());
        return nullptr;
    }
    ContainerBase* OnUncheck(const BusMessage& item) {
        unchecked.push_back(item.Id());
        return nullptr;
    }
    ContainerBase* OnLocalCommentary(const std::string& text) {
        localCommentary.push_back(text);
        return nullptr;
    }
    static ContainerBase* OnTrace(void* object, int32_t id, const ContainerBase* data) {
        static_cast<MessageLog*>(static_cast<Component*>(object))->trace.push_back(TraceEntry(id, data));
        return nullptr;
    }
    // Highlights carry a list of hexes or one hex.
    static ContainerBase* OnHighlight(void* object, int32_t, const ContainerBase* data) {
        static_cast<MessageLog*>(static_cast<Component*>(object))->highlighted.push_back(HexesOf(data));
        return nullptr;
    }
    static ContainerBase* OnDehighlight(void* object, int32_t, const ContainerBase* data) {
        static_cast<MessageLog*>(static_cast<Component*>(object))->dehighlighted.push_back(HexesOf(data));
        return nullptr;
    }
    ContainerBase* OnInvalidate() {
        ++invalidations;
        return nullptr;
    }
    ContainerBase* OnSetItemText(const SetTextData& text) {
        itemTexts.push_back(text);
        return nullptr;
    }
    ContainerBase* OnCursor(const std::string& cursor) {
        cursors.push_back(cursor);
        return nullptr;
    }
    ContainerBase* OnRouted(const UnitRoutData& data) {
        routed.push_back(data);
        return nullptr;
    }
    ContainerBase* OnRallied(const UnitRoutData& data) {
        rallied.push_back(data);
        return nullptr;
    }
    ContainerBase* OnEliminate(const short& unit) {
        eliminated.push_back(unit);
        return nullptr;
    }
    ContainerBase* OnCohesionRestored(const unsigned short& unit) {
        cohesionRestored.push_back(unit);
        return nullptr;
    }
    ContainerBase* OnUnitDeselected() {
        ++deselections;
        return nullptr;
    }
    ContainerBase* OnMovementDone(const MoveReturnStruct& done) {
        movementsDone.push_back(done);
        return nullptr;
    }
    ContainerBase* OnBeginOWSegment() {
        ++owSegments;
        return nullptr;
    }
};

// A step-cost callback that counts its calls and forwards to the moving unit's own.
struct PathCostProbe {
    static inline int calls = 0;
    static int16_t Cost(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit* unit) {
        ++calls;
        return unit ? unit->GetPathCostFunction()(from, to, map, unit) : -1;
    }
};

}  // namespace fixtures

// The AI scripts' constants and natives: each native reads or orders the battle through the computer
// opponent's state and the units' own operations. A unit number no unit has, a unit of the wrong kind or a
// list handle never given answers 0 or -1 without acting, and is reported once.
#include "game/ai/VXAINatives.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "game/ai/VXAI.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MissileCapable.h"
#include "game/model/VXLogicalLandscape.h"
#include "platform/core/random.h"

// Gives the AI scripts a table of named constants and a table of named natives, the functions a
// script calls to look at the battle and to give orders. A native receives its arguments as plain
// numbers and first turns them into a unit, a list or the active leader through a few shared
// lookups. It then asks the model for the answer, and most orders also update the opponent's
// records of who was ordered or must be waited for. Group cursor, script lists, waiting state and
// kept answers live in the VXAI object passed to each call, so a later native sees what earlier
// ones left there. These two counters are shared by the whole program.
std::atomic<int64_t> VXAI::KeptEnemyWithinChecks{0};
// Rises only when a kept EnemyWithinRange answer was worked out again and came out different, so
// it can never exceed KeptEnemyWithinChecks.
std::atomic<int64_t> VXAI::KeptEnemyWithinFaults{0};

// Several names share a number on purpose: FAILED, CENTER and FALSE are all 0, so a script can
// compare a native's 0 with whichever word fits. The compass runs clockwise from NORTH at 1 to
// NORTHWEST at 8, the same range AdjacentHex accepts.
const std::vector<AIConstant>& AIConstants() {
    static const std::vector<AIConstant> constants{
        {"TQ", 1},
        {"COHESION_HIT", 2},
        {"SIZE", 3},
        {"MOVEMENT_POINTS", 4},
        {"MOVEMENT_REMAINING", 5},
        {"MISSLE_TYPE", 6},
        {"MISSLE_RANGE", 7},
        {"MISSLES_REMAINING", 8},
        {"UNIT_TYPE", 9},
        {"FAILED", 0},
        {"CENTER", 0},
        {"NORTH", 1},
        {"NORTHEAST", 2},
        {"EAST", 3},
        {"SOUTHEAST", 4},
        {"SOUTH", 5},
        {"SOUTHWEST", 6},
        {"WEST", 7},
        {"NORTHWEST", 8},
        {"FALSE", 0},
        {"TRUE", 1},
        {"CLOCKWISE", 1},
        {"COUNTERCLOCKWISE", 2},
    };
    return constants;
}

// The natives' access to the computer opponent's state.
struct VXAINatives {
    using Arg = NativeArg;
    using List16 = std::vector<int16_t>;

    // May be null, so the natives that need the map test the result before using it.
    static VXLogicalLandscape* Map(VXAI* ai) { return ai->hexMap; }

    // The unit an argument names; null, reported once per native, when no unit has the number.
    static VXUnit* UnitOf(VXAI* ai, Arg number, const char* native) {
        VXUnit* unit = ai->FindUnit(number.value);
        if (!unit) ai->ReportFault(std::string(native) + ": a unit number no unit has");
        return unit;
    }
    // Two different reports can come from here: UnitOf speaks when the number is unknown, and this
    // method when the unit exists but is a leader. The static cast has no check of its own and
    // rests entirely on IsCombatUnit.
    static Combat* CombatOf(VXAI* ai, Arg number, const char* native) {
        VXUnit* unit = UnitOf(ai, number, native);
        if (!unit) return nullptr;
        if (!unit->IsCombatUnit()) {
            ai->ReportFault(std::string(native) + ": a leader where a combat unit is needed");
            return nullptr;
        }
        return static_cast<Combat*>(unit);
    }
    static MissileCapable* MissileOf(VXAI* ai, Arg number, const char* native) {
        VXUnit* unit = UnitOf(ai, number, native);
        if (!unit) return nullptr;
        // Both the unit's own flag and its type must agree. The dynamic cast yields null when the
        // object is not a MissileCapable, and that ends in the same report as a unit whose flag is
        // off.
        auto* missile = unit->IsMissileCapable() ? dynamic_cast<MissileCapable*>(unit) : nullptr;
        if (!missile) ai->ReportFault(std::string(native) + ": a unit that has no missiles");
        return missile;
    }
    // The pointer leads into the opponent's list storage, so it must not be held across
    // NewScriptList, which may move that storage. Look the handle up again afterwards.
    static VXAI::ScriptList* ListOf(VXAI* ai, Arg handle, const char* native) {
        return ai->ScriptListAt(handle.value, native);
    }
    // Script values are 32 bits wide and hexes 16, so a larger number wraps instead of being
    // refused: 65541 becomes hex 5. Tests on the full value have to come before this call.
    static int16_t Hex(Arg hex) { return static_cast<int16_t>(hex.value); }

    // Replaces the values but leaves the cursor where it was. AssignList rewinds it itself after
    // calling this.
    static void Assign(VXAI::ScriptList& list, const List<short>& values) {
        list.values.assign(values.begin(), values.end());
    }

    // The group's member at `index`; null past the end.
    static VXUnit* Member(VXAI* ai, int32_t index) {
        // The members are counted from the start on every call, because the group's list is walked
        // and not indexed. A negative index matches no member and gives null as well.
        if (!ai->group) return nullptr;
        int32_t at = 0;
        for (VXUnit* unit : ai->group->GetUnits())
            if (at++ == index) return unit;
        return nullptr;
    }
    // Turns "no unit" into -1, the number a script tests for at the end of a group or on an empty
    // hex.
    static int32_t NumberOf(const VXUnit* unit) { return unit ? unit->GetUnitNumber() : -1; }

    static int32_t MoveTo(VXAI* ai, Arg hex, Arg number) {
        VXUnit* unit = UnitOf(ai, number, "MoveTo");
        if (!unit) return 0;
        // The hex must pass CanMoveTo before any movement is tried, which is the difference from
        // MoveToward. The order is counted either way, so a refused hex answers 0 and still counts
        // as an order to this unit.
        const int32_t answer = unit->CanMoveTo(Hex(hex)) ? ai->MoveTowardWork(Hex(hex), unit) : 0;
        ai->CountOrder(unit->GetUnitNumber());
        return answer;
    }
    static int32_t MoveToward(VXAI* ai, Arg hex, Arg number) {
        VXUnit* unit = UnitOf(ai, number, "MoveToward");
        return unit ? ai->MoveTowardWork(Hex(hex), unit) : 0;
    }
    static int32_t Rotate(VXAI* ai, Arg number, Arg direction) {
        VXUnit* unit = UnitOf(ai, number, "Rotate");
        if (!unit) return 0;
        ai->CountOrder(unit->GetUnitNumber());
        const int32_t answer = unit->TurnToFacing(static_cast<DIRECTION>(direction.value));
        // A threatened turn is not over yet: the unit is put on the waiting list of the opponent,
        // and the deferred target is cleared so that one left by an earlier order cannot be taken
        // up for this unit. TurnToAttack does the same.
        if (answer == model::kTurnThreatened) {
            ai->StartWaiting(unit->GetUnitNumber());
            ai->deferredTarget = -1;
        }
        return answer;
    }
    // Not routing, on the map and with its movement points untouched in this activation.
    static int32_t CanMove(VXAI* ai, Arg number) {
        VXUnit* unit = UnitOf(ai, number, "CanMove");
        return unit && unit->IsOnMap() && !unit->IsRouting() && !unit->HasMoved() &&
               unit->GetMovementRemaining() > 0;
    }
    static int32_t CanRotate(VXAI* ai, Arg number, Arg direction) {
        VXUnit* unit = UnitOf(ai, number, "CanRotate");
        return unit ? unit->CanRotateTo(static_cast<DIRECTION>(direction.value)) : 0;
    }
    static int32_t CanAttack(VXAI* ai, Arg number, Arg hex) {
        Combat* unit = CombatOf(ai, number, "CanAttack");
        return unit ? unit->IsShockHex(Hex(hex)) : 0;
    }
    static int32_t Fire(VXAI* ai, Arg number, Arg hex) {
        MissileCapable* unit = MissileOf(ai, number, "Fire");
        // The shot itself is made inside this condition. Only a shot that was accepted marks the
        // unit as pending and counts as an order; a refused one leaves the opponent's records
        // alone.
        if (!unit || !unit->Fire(Hex(hex))) return 0;
        ai->MakePending(unit->GetUnitNumber());
        ai->CountOrder(unit->GetUnitNumber());
        return 1;
    }
    // Answers with the first unit standing on the hex, so others stacked there are not reported.
    // The -1 test looks at the full script value before it is narrowed, which lets a script pass
    // on the "none" answer of another native.
    static int32_t HexOccupancy(VXAI* ai, Arg hex) {
        VXLogicalLandscape* map = Map(ai);
        if (!map || hex.value == -1 || !map->IsMapHex(Hex(hex))) return -1;
        const List<const VXUnit*>& occupants = map->GetUnitsInHex(Hex(hex));
        return occupants.IsEmpty() ? -1 : NumberOf(*occupants.begin());
    }
    static int32_t AdjacentHex(VXAI* ai, Arg hex, Arg direction) {
        VXLogicalLandscape* map = Map(ai);
        // Only the eight compass values pass. CENTER, which is 0, therefore answers -1 and not the
        // hex itself.
        if (!map || direction.value < 1 || direction.value > 8) return -1;
        return map->GetNeighbourHex(Hex(hex), static_cast<int16_t>(direction.value));
    }
    static int32_t Query(VXAI* ai, Arg parameter, Arg number) {
        VXUnit* unit = UnitOf(ai, number, "Query");
        return unit ? unit->QueryAttribute(static_cast<int16_t>(parameter.value)) : -1;
    }
    // The group cursor holds the index of the member to be handed out next, while currentUnit is
    // the one handed out last. After a reset GroupListGet answers -1 until GroupListGetNext has
    // run.
    static int32_t GroupListReset(VXAI* ai) {
        ai->cursorIndex = 0;
        ai->currentUnit = nullptr;
        return 1;
    }
    static int32_t GroupListGetNext(VXAI* ai) {
        ai->currentUnit = Member(ai, ai->cursorIndex);
        // The cursor stops at the end of the group, so further calls keep answering -1 and do not
        // start again. This differs from GetNextInList, which rewinds itself.
        if (ai->currentUnit) ++ai->cursorIndex;
        return NumberOf(ai->currentUnit);
    }
    static int32_t GroupListGetPrevious(VXAI* ai) {
        const int32_t count = ai->group ? ai->group->GetUnits().Count() : 0;
        if (count == 0) return -1;
        // The cursor is one past the current member, so the previous one is two back. With the
        // third member current the cursor is 3: index 1 is handed out, the cursor becomes 2, and
        // the next GroupListGetNext gives the third member again. At the start the index is held
        // at 0, so the first member is repeated.
        int32_t index = ai->cursorIndex - 2;
        if (index < 0) index = 0;
        // Needed when the group has shrunk since the cursor was set: with the cursor at 10 and
        // four members left, index 8 is pulled back to 3, the last one.
        if (index > count - 1) index = count - 1;
        ai->currentUnit = Member(ai, index);
        ai->cursorIndex = index + 1;
        return NumberOf(ai->currentUnit);
    }
    static int32_t GroupListGet(VXAI* ai) { return NumberOf(ai->currentUnit); }
    static int32_t GroupListGetSize(VXAI* ai) { return ai->group ? ai->group->GetUnits().Count() : 0; }
    static int32_t Direction(VXAI* ai, Arg from, Arg to) {
        return Map(ai) ? Map(ai)->GetFacingTowards(Hex(from), Hex(to)) : 0;
    }
    // Without a map the answer is -1, because 0 is a real distance, that of a hex to itself.
    static int32_t Distance(VXAI* ai, Arg a, Arg b) {
        return Map(ai) ? Map(ai)->GetHexDistance(Hex(a), Hex(b)) : -1;
    }
    static int32_t GetList(VXAI* ai) { return ai->NewScriptList(); }
    static int32_t AddToList(VXAI* ai, Arg handle, Arg value) {
        VXAI::ScriptList* list = ListOf(ai, handle, "AddToList");
        if (!list) return 0;
        list->values.push_back(static_cast<int16_t>(value.value));
        return 1;
    }
    static int32_t GetNextInList(VXAI* ai, Arg handle) {
        VXAI::ScriptList* list = ListOf(ai, handle, "GetNextInList");
        if (!list) return -1;
        // Reaching the end answers -1 once and rewinds, so the same list can be walked again
        // without ResetList. A list of 4 and 9 gives 4, 9, -1, 4 and so on. A stored -1 looks the
        // same to the script as the end.
        if (list->cursor >= list->values.size()) {
            list->cursor = 0;
            return -1;
        }
        return list->values[list->cursor++];
    }
    static int32_t ReleaseList(VXAI* ai, Arg handle) {
        if (!ListOf(ai, handle, "ReleaseList")) return 0;
        // The slot is emptied but stays in place. A handle is an index into this storage, so
        // erasing the element would shift the handles of the lists after it.
        ai->scriptLists[static_cast<size_t>(handle.value)].reset();
        return 1;
    }
    static int32_t SizeOfList(VXAI* ai, Arg handle) {
        VXAI::ScriptList* list = ListOf(ai, handle, "SizeOfList");
        return list ? static_cast<int32_t>(list->values.size()) : 0;
    }
    // Takes out only the first match: removing 5 from 5, 7, 5 leaves 7, 5. The cursor goes back to
    // the start even when nothing was found, so a script that removes while walking the list
    // begins its walk again.
    static int32_t RemoveFromList(VXAI* ai, Arg handle, Arg value) {
        VXAI::ScriptList* list = ListOf(ai, handle, "RemoveFromList");
        if (!list) return 0;
        list->cursor = 0;
        for (auto it = list->values.begin(); it != list->values.end(); ++it) {
            if (*it == static_cast<int16_t>(value.value)) {
                list->values.erase(it);
                return 1;
            }
        }
        return 0;
    }
    static int32_t ResetList(VXAI* ai, Arg handle) {
        VXAI::ScriptList* list = ListOf(ai, handle, "ResetList");
        if (!list) return 0;
        list->cursor = 0;
        return 1;
    }
    // Reads the end of the list without moving the cursor; an empty list answers -1.
    static int32_t GetLast(VXAI* ai, Arg handle) {
        VXAI::ScriptList* list = ListOf(ai, handle, "GetLast");
        return list && !list->values.empty() ? list->values.back() : -1;
    }
    // Fills a list from the model, with the second argument choosing the source. The unit is
    // looked up before the list is touched, so a bad unit number or an unlisted kind such as 4
    // answers 0 and leaves the old contents and cursor as they were.
    static int32_t AssignList(VXAI* ai, const Arg* arguments, int32_t) {
        VXAI::ScriptList* list = ListOf(ai, arguments[0], "AssignList");
        if (!list) return 0;
        const int32_t kind = arguments[1].value;
        // This kind collects the combat units that may be ordered now and ignores the third
        // argument. When the opponent has no unit collection the list is simply emptied, and the
        // answer is still 1.
        if (kind == 6) {
            list->values.clear();
            if (ai->combatUnits) {
                for (Combat* unit : *ai->combatUnits)
                    if (unit && unit->IsLegalToOrder()) list->values.push_back(unit->GetUnitNumber());
            }
        } else if (kind == 3) {
            VXUnit* unit = UnitOf(ai, arguments[2], "AssignList");
            if (!unit) return 0;
            Assign(*list, unit->GetReachableHexes(DIRECTION_NONE, 0));
        } else if (kind == 0 || kind == 1 || kind == 2 || kind == 5) {
            Combat* unit = CombatOf(ai, arguments[2], "AssignList");
            if (!unit) return 0;
            // The model keeps both flanks in one list: kinds 2 and 5 read it.
            if (kind == 0) Assign(*list, unit->GetFrontHexes());
            if (kind == 1) Assign(*list, unit->GetRearHexes());
            if (kind == 2) Assign(*list, unit->GetFlankHexes());
            if (kind == 5) {
                // Works on a copy of the flank hexes and adds the rear hexes that are not yet in
                // it, so no hex appears twice. Flanks 12 and 14 with rear 14 and 15 give 12, 14,
                // 15.
                List<short> around = unit->GetFlankHexes();
                for (short hex : unit->GetRearHexes())
                    if (!around.Contains(hex)) around.Append(hex);
                Assign(*list, around);
            }
        } else {
            return 0;
        }
        list->cursor = 0;
        return 1;
    }
    // Leaves the cursor alone, so it can be asked in the middle of a GetNextInList walk over the
    // same list.
    static int32_t IsMemberOf(VXAI* ai, Arg handle, Arg value) {
        VXAI::ScriptList* list = ListOf(ai, handle, "IsMemberOf");
        if (!list) return 0;
        for (int16_t held : list->values)
            if (held == static_cast<int16_t>(value.value)) return 1;
        return 0;
    }
    static int32_t ClearList(VXAI* ai, Arg handle) {
        VXAI::ScriptList* list = ListOf(ai, handle, "ClearList");
        if (!list) return 0;
        list->values.clear();
        list->cursor = 0;
        return 1;
    }
    static int32_t GetLeader(VXAI* ai) { return ai->leaderNumber; }
    static int32_t FinishLeader(VXAI* ai) {
        ai->finished = 1;
        return 1;
    }
    // Finds the paths open to the unit with its remaining movement and makes a new list for each.
    // The handles of those lists are appended to the given list, whose earlier contents and cursor
    // stay as they are. Three paths mean three new handles and the answer 3; each of these lists
    // can then be given up through ReleaseList.
    static int32_t GetUnitPaths(VXAI* ai, Arg number, Arg handle) {
        VXUnit* unit = UnitOf(ai, number, "GetUnitPaths");
        if (!unit || !ListOf(ai, handle, "GetUnitPaths") || !Map(ai) || !unit->IsOnMap()) return 0;
        List<DIRECTION> directions;
        // A facing points at a corner of the hex, between two neighbours, and the search is given
        // those two: a unit facing east starts to the north-east and south-east. North and south
        // are directions to a neighbour but not facings handled here, so they leave the list
        // empty.
        switch (unit->GetFacing()) {
            case DIRECTION_NORTH_EAST:
                directions.AppendChained(DIRECTION_NORTH).Append(DIRECTION_NORTH_EAST);
                break;
            case DIRECTION_EAST:
                directions.AppendChained(DIRECTION_NORTH_EAST).Append(DIRECTION_SOUTH_EAST);
                break;
            case DIRECTION_SOUTH_EAST:
                directions.AppendChained(DIRECTION_SOUTH_EAST).Append(DIRECTION_SOUTH);
                break;
            case DIRECTION_SOUTH_WEST:
                directions.AppendChained(DIRECTION_SOUTH).Append(DIRECTION_SOUTH_WEST);
                break;
            case DIRECTION_WEST:
                directions.AppendChained(DIRECTION_SOUTH_WEST).Append(DIRECTION_NORTH_WEST);
                break;
            case DIRECTION_NORTH_WEST:
                directions.AppendChained(DIRECTION_NORTH_WEST).Append(DIRECTION_NORTH);
                break;
            default:
                break;
        }
        List<short> reached;
        List<List<short>> paths;
        // The paths come back through the last argument. The reached hexes have to be received as
        // well, but are not used afterwards.
        Map(ai)->FloodFillAs(unit, reached, directions, unit->GetHex(),
                             static_cast<int16_t>(unit->GetMovementRemaining()), 1,
                             unit->GetPathCostFunction(), &paths);
        for (const List<short>& path : paths) {
            // The handle was checked at the top and no list is released in this loop, so the
            // second lookup below finds the same list.
            const int32_t made = ai->NewScriptList();
            Assign(*ai->scriptLists[static_cast<size_t>(made)], path);
            // The given list is looked up again: making a list may have moved it.
            ListOf(ai, handle, "GetUnitPaths")->values.push_back(static_cast<int16_t>(made));
        }
        return paths.Count();
    }
    // Asks the same question as CanBeOrdered. They differ only for a number no unit has, where
    // this one answers -1 and the other 0.
    static int32_t InCommandRange(VXAI* ai, Arg number) {
        VXUnit* unit = UnitOf(ai, number, "InCommandRange");
        return unit ? unit->IsLegalToOrder() : -1;
    }
    static int32_t IsLeader(VXAI* ai, Arg number) {
        VXUnit* unit = UnitOf(ai, number, "IsLeader");
        return unit ? unit->IsLeader() : 0;
    }
    static int32_t Attack(VXAI* ai, Arg number, Arg hex) {
        Combat* unit = CombatOf(ai, number, "Attack");
        // AttackWork runs inside the condition, so the order is counted only when the attack was
        // accepted.
        if (!unit || !ai->AttackWork(*unit, Hex(hex))) return 0;
        ai->CountOrder(unit->GetUnitNumber());
        return 1;
    }
    // Both numbers are looked up before either result is tested. The question is put to the first
    // unit about the side of the second.
    static int32_t IsEnemy(VXAI* ai, Arg first, Arg second) {
        VXUnit* unit = UnitOf(ai, first, "IsEnemy");
        VXUnit* other = UnitOf(ai, second, "IsEnemy");
        return unit && other ? unit->IsEnemyOf(other->GetSide()) : 0;
    }
    static int32_t AttemptToRally(VXAI* ai, Arg number) {
        Combat* unit = CombatOf(ai, number, "AttemptToRally");
        if (!unit) return 0;
        // The order is counted and announced before the roll, so a failed attempt uses it up just
        // as a successful one does. Only a unit that rallies is then turned toward the nearest
        // enemy.
        ai->CountOrder(unit->GetUnitNumber());
        ai->Post(msg::GiveOrder, static_cast<unsigned short>(unit->GetUnitNumber()));
        // Without an active leader the roll is still made, with an initiative of 0.
        const int16_t initiative = ai->leader ? ai->leader->GetInitiative() : 0;
        if (!unit->RallyRoll(initiative)) return 0;
        static_cast<void>(unit->FaceNearestEnemy());
        return 1;
    }
    static int32_t BreakPoint(VXAI*) { return 1; }
    static int32_t Recover(VXAI* ai, Arg number) {
        Combat* unit = CombatOf(ai, number, "Recover");
        if (!unit) return 0;
        unit->OnCohesionRestored();
        ai->CountOrder(unit->GetUnitNumber());
        return 1;
    }
    static int32_t GetValidMovement(VXAI* ai, Arg number) {
        VXUnit* unit = UnitOf(ai, number, "GetValidMovement");
        if (!unit) return 0;
        // The hexes themselves are dropped; a script that wants them uses AssignList with kind 3,
        // which makes the same call.
        static_cast<void>(unit->GetReachableHexes(DIRECTION_NONE, 0));
        return 1;
    }
    static int32_t CanBeOrdered(VXAI* ai, Arg number) {
        VXUnit* unit = UnitOf(ai, number, "CanBeOrdered");
        return unit ? unit->IsLegalToOrder() : 0;
    }
    static int32_t IsInGeneralDir(VXAI* ai, Arg number, Arg hex) {
        VXUnit* unit = UnitOf(ai, number, "IsInGeneralDir");
        VXLogicalLandscape* map = Map(ai);
        if (!unit || !map) return 0;
        // A unit on two hexes qualifies when the target lies in the arc of either one. The second
        // hex is tried only if the first fails, and -1 there means it has none.
        if (map->IsInFacingArc(unit->GetHex(), Hex(hex), unit->GetFacing())) return 1;
        return unit->IsTwoHex() && unit->GetSecondHex() != -1 &&
               map->IsInFacingArc(unit->GetSecondHex(), Hex(hex), unit->GetFacing());
    }
    static int32_t AnyoneToCombat(VXAI* ai, Arg number) {
        Combat* unit = CombatOf(ai, number, "AnyoneToCombat");
        return unit ? unit->ChooseShockTarget() : -1;
    }
    // Lets the unit choose its own facing, where Rotate is told one. Here -1 stands for a number
    // that names no combat unit.
    static int32_t TurnToAttack(VXAI* ai, Arg number) {
        Combat* unit = CombatOf(ai, number, "TurnToAttack");
        if (!unit) return -1;
        const int32_t answer = unit->FindFacingToEngage();
        if (answer == model::kTurnThreatened) {
            ai->StartWaiting(unit->GetUnitNumber());
            ai->deferredTarget = -1;
        }
        return answer;
    }
    static int32_t FindClosestEnemyToAttack(VXAI* ai, Arg number) {
        Combat* unit = CombatOf(ai, number, "FindClosestEnemyToAttack");
        return unit ? unit->FindNearestOpenEnemy() : -1;
    }
    static int32_t FindClosestEnemyToFire(VXAI* ai, Arg number) {
        MissileCapable* unit = MissileOf(ai, number, "FindClosestEnemyToFire");
        if (!unit || !Map(ai)) return -1;
        int32_t nearest = -1;
        int32_t bound = 999;
        for (short target : unit->GetMissileTargets()) {
            const int32_t distance = Map(ai)->GetHexDistance(unit->GetHex(), target);
            // The comparison is strict, so among equally near targets the first one listed wins:
            // distances 4, 2, 2 pick the second target. Negative distances are passed over, as is
            // anything at 999 or beyond.
            if (distance >= 0 && distance < bound) {
                bound = distance;
                nearest = target;
            }
        }
        return nearest;
    }
    static int32_t GetTurnNum(VXAI* ai) { return ai->DirectQuery(msg::GetTurnNum).value_or(-1); }
    // A negative bound draws from 0 to its magnitude less one; the magnitude of the lowest value is taken
    // in 64 bits, where it exists.
    static int32_t Random(VXAI*, Arg bound) {
        // Returns before drawing, which avoids a division by zero and leaves the random sequence
        // where it was.
        if (bound.value == 0) return 0;
        // Bounds of 6 and -6 both reduce the draw modulo 6. The remainder is smaller than the
        // magnitude, so it fits back into 32 bits even for the lowest bound.
        const int64_t magnitude = bound.value < 0 ? -static_cast<int64_t>(bound.value) : bound.value;
        return static_cast<int32_t>(static_cast<int64_t>(platform::Dice::LRand()) % magnitude);
    }
    static int32_t EnemyWithinRange(VXAI* ai, Arg number, Arg range) {
        VXUnit* unit = UnitOf(ai, number, "EnemyWithinRange");
        if (!unit) return 0;
        const auto within = static_cast<int16_t>(range.value);
        // Scripts ask this of every member of a group, pass after pass, mostly with nothing moved between: an
        // answer is kept while the unit's map keeps its board version (the walk reads only who stands first
        // on each hex, and the unit's own hex and side).
        const VXLogicalLandscape* map = unit->GetLandscape();
        // Version 0 stands for a board whose changes cannot be followed, including a unit without
        // a map. The answer is then worked out each time and nothing is kept.
        const uint64_t board = map ? map->BoardVersion() : 0;
        if (board == 0) return unit->IsEnemyWithin(within);
        std::vector<VXAI::KeptEnemyWithin>& kept = ai->keptEnemyWithin;
        // All kept answers belong to one board version, so looking at the first is enough. If they
        // were made at version 17 and the board is now at 18, the whole set is dropped; leaving
        // them in would let an answer from before a move be given after it.
        if (!kept.empty() && kept.front().board != board) kept.clear();
        for (const VXAI::KeptEnemyWithin& answer : kept) {
            if (answer.unit != unit || answer.range != within) continue;
            // Normally the kept answer is returned at once. With the checking flag on it is worked
            // out again and compared, the two counters record the outcome, and the script gets the
            // fresh value.
            if (!Combat::CheckKeptReach) return answer.answer;
            const int16_t fresh = unit->IsEnemyWithin(within);
            ++VXAI::KeptEnemyWithinChecks;
            if (fresh != answer.answer) ++VXAI::KeptEnemyWithinFaults;
            return fresh;
        }
        const int16_t answer = unit->IsEnemyWithin(within);
        kept.push_back({board, unit, within, answer});
        return answer;
    }
    // Looks for the nearest friendly unit in need of the leader and answers with its hex, not its
    // unit number. Units that are removed from play, or have already acted or recovered, are left
    // out. Routing units and units with too many cohesion hits are tracked apart, each with its
    // own nearest distance.
    static int32_t FindHurtingUnit(VXAI* ai, Arg threshold) {
        Leader* leader = ai->leader;
        VXLogicalLandscape* map = Map(ai);
        if (!leader || !map || !ai->combatUnits) return -1;
        Combat* routing = nullptr;
        Combat* hurt = nullptr;
        int32_t routingBound = 999;
        int32_t hurtBound = 999;
        for (Combat* unit : *ai->combatUnits) {
            if (!unit || unit->IsEnemyOf(leader->GetSide()) || unit->HasActedThisActivation() ||
                unit->HasRalliedOrReplenished() || unit->IsRemovedFromPlay())
                continue;
            const int32_t distance = map->GetHexDistance(leader->GetHex(), unit->GetHex());
            if (distance < 0) continue;
            if (unit->IsRouting()) {
                if (distance < routingBound) {
                    routingBound = distance;
                    routing = unit;
                }
            } else if (unit->GetCohesionHits() > threshold.value && distance < hurtBound) {
                hurtBound = distance;
                hurt = unit;
            }
        }
        // A routing unit is preferred only by a leader with initiative 4 or more, even if a hurt
        // unit is closer. With initiative 3 the routing unit is ignored, and the answer is the
        // hurt unit's hex or -1.
        if (leader->GetInitiative() > 3 && routing) return routing->GetHex();
        return hurt ? hurt->GetHex() : -1;
    }
    // The active leader; null, reported once per native, before any activation.
    static Leader* LeaderOf(VXAI* ai, const char* native) {
        if (!ai->leader) ai->ReportFault(std::string(native) + ": no leader is giving orders");
        return ai->leader;
    }
    // Gives a group command of the leader. The group-move flag is up while he gives it: a query he makes
    // meanwhile delivers the posts already queued, and the leader's end must not slip through then.
    template <class Command>
    static int32_t GroupCommand(VXAI* ai, Command command) {
        ai->groupMove = 1;
        // The command runs here, before this method returns, so the callers' lambdas may capture
        // their locals by reference. Its answer is held back until GroupCommandGiven has run.
        const int32_t answer = command();
        ai->GroupCommandGiven();
        return answer;
    }
    // The leader moves his group as a group toward the hex; with the attack flag its members then charge
    // the enemies beside them. Refused (0) once an order was given, when the group may not move as one, or
    // when an enemy stands next to it. The leader does not count the moves the opponent orders through the
    // units, so the opponent's own count tells whether an order was given.
    static int32_t GroupMove(VXAI* ai, Arg hex, Arg attack) {
        Leader* leader = LeaderOf(ai, "GroupMove");
        // The order of the tests matters: the leader must be known to exist before he is asked. A
        // lastOrderedUnit of -1 means that no order has been given yet, so this must come before
        // single-unit orders in a script.
        if (!leader || ai->lastOrderedUnit != -1 || !leader->CanGroupMove() ||
            leader->CheckGroupMoveAllowed() <= 1)
            return 0;
        return GroupCommand(
            ai, [&] { return leader->GroupMove(Hex(hex), static_cast<int16_t>(attack.value)) != 0; });
    }
    static int32_t GetGroup(VXAI*, Arg, Arg) { return 0; }
    static int32_t GetGroupLeader(VXAI*, Arg) { return 0; }
    // The group marches in line toward the hex: the number of units set moving.
    static int32_t DoGroupRetreat(VXAI* ai, Arg hex) {
        // Asks nothing here about earlier orders, unlike GroupMove; a missing leader is the only
        // case refused before the command is given.
        Leader* leader = LeaderOf(ai, "DoGroupRetreat");
        return leader ? GroupCommand(ai, [&] { return leader->GroupFormationMove(Hex(hex)); }) : 0;
    }
    static int32_t DoGroupBerserk(VXAI* ai) {
        Leader* leader = LeaderOf(ai, "DoGroupBerserk");
        if (!leader) return 0;
        // Answers 1 whether or not a unit went for the enemy.
        return GroupCommand(ai, [&] {
            static_cast<void>(leader->GroupAttack());
            return 1;
        });
    }
    // A second activation of the leader in the same turn.
    static int32_t InMomentumPhase(VXAI* ai) {
        // Only a question, so it does not go through GroupCommand and leaves the group-move flag
        // alone.
        Leader* leader = LeaderOf(ai, "InMomentumPhase");
        return leader ? leader->InMomentumPhase() : 0;
    }
    static int32_t GroupRestoreCohesion(VXAI* ai) {
        Leader* leader = LeaderOf(ai, "GroupRestoreCohesion");
        if (!leader) return 0;
        // The command reports no result to pass on, so the answer is 1 whenever there is a leader.
        return GroupCommand(ai, [&] {
            leader->GroupRestoreCohesion();
            return 1;
        });
    }

    // Each row joins the name, one digit for each argument and the wrapped function, and the last
    // two must agree: "11" goes with NativeFunction2 and an empty string with NativeFunction0.
    // AssignList reads three arguments without looking at the count it is given, so its row has to
    // keep three digits. The table is built on the first call and shared from then on.
    static const std::vector<AINative>& Table() {
        static const std::vector<AINative> natives{
            {"MoveTo", "11", NativeFunction2(&MoveTo)},
            {"MoveToward", "11", NativeFunction2(&MoveToward)},
            {"Rotate", "11", NativeFunction2(&Rotate)},
            {"CanMove", "1", NativeFunction1(&CanMove)},
            {"CanRotate", "11", NativeFunction2(&CanRotate)},
            {"CanAttack", "11", NativeFunction2(&CanAttack)},
            {"Fire", "11", NativeFunction2(&Fire)},
            {"HexOccupancy", "1", NativeFunction1(&HexOccupancy)},
            {"AdjacentHex", "11", NativeFunction2(&AdjacentHex)},
            {"Query", "11", NativeFunction2(&Query)},
            {"GroupListReset", "", NativeFunction0(&GroupListReset)},
            {"GroupListGetNext", "", NativeFunction0(&GroupListGetNext)},
            {"GroupListGetPrevious", "", NativeFunction0(&GroupListGetPrevious)},
            {"GroupListGet", "", NativeFunction0(&GroupListGet)},
            {"GroupListGetSize", "", NativeFunction0(&GroupListGetSize)},
            {"Direction", "11", NativeFunction2(&Direction)},
            {"Distance", "11", NativeFunction2(&Distance)},
            {"GetList", "", NativeFunction0(&GetList)},
            {"AddToList", "11", NativeFunction2(&AddToList)},
            {"GetNextInList", "1", NativeFunction1(&GetNextInList)},
            {"ReleaseList", "1", NativeFunction1(&ReleaseList)},
            {"SizeOfList", "1", NativeFunction1(&SizeOfList)},
            {"RemoveFromList", "11", NativeFunction2(&RemoveFromList)},
            {"ResetList", "1", NativeFunction1(&ResetList)},
            {"GetLast", "1", NativeFunction1(&GetLast)},
            {"AssignList", "111", NativeFunctionN(&AssignList)},
            {"IsMemberOf", "11", NativeFunction2(&IsMemberOf)},
            {"ClearList", "1", NativeFunction1(&ClearList)},
            {"DumpList", "1", NativeFunction1([](VXAI*, NativeArg) { return 0; })},
            {"GetLeader", "", NativeFunction0(&GetLeader)},
            {"FinishLeader", "", NativeFunction0(&FinishLeader)},
            {"GetUnitPaths", "11", NativeFunction2(&GetUnitPaths)},
            {"InCommandRange", "1", NativeFunction1(&InCommandRange)},
            {"IsLeader", "1", NativeFunction1(&IsLeader)},
            {"Attack", "11", NativeFunction2(&Attack)},
            {"IsEnemy", "11", NativeFunction2(&IsEnemy)},
            {"AttemptToRally", "1", NativeFunction1(&AttemptToRally)},
            {"BreakPoint", "", NativeFunction0(&BreakPoint)},
            {"Recover", "1", NativeFunction1(&Recover)},
            {"GetValidMovement", "1", NativeFunction1(&GetValidMovement)},
            {"CanBeOrdered", "1", NativeFunction1(&CanBeOrdered)},
            {"IsInGeneralDir", "11", NativeFunction2(&IsInGeneralDir)},
            {"AnyoneToCombat", "1", NativeFunction1(&AnyoneToCombat)},
            {"TurnToAttack", "1", NativeFunction1(&TurnToAttack)},
            {"FindClosestEnemyToAttack", "1", NativeFunction1(&FindClosestEnemyToAttack)},
            {"FindClosestEnemyToFire", "1", NativeFunction1(&FindClosestEnemyToFire)},
            {"GetTurnNum", "", NativeFunction0(&GetTurnNum)},
            {"Random", "1", NativeFunction1(&Random)},
            {"EnemyWithinRange", "11", NativeFunction2(&EnemyWithinRange)},
            {"FindHurtingUnit", "1", NativeFunction1(&FindHurtingUnit)},
            {"GroupMove", "11", NativeFunction2(&GroupMove)},
            {"GetGroup", "11", NativeFunction2(&GetGroup)},
            {"GetGroupLeader", "1", NativeFunction1(&GetGroupLeader)},
            {"DoGroupRetreat", "1", NativeFunction1(&DoGroupRetreat)},
            {"DoGroupBerserk", "", NativeFunction0(&DoGroupBerserk)},
            {"InMomentumPhase", "", NativeFunction0(&InMomentumPhase)},
            {"GroupRestoreCohesion", "", NativeFunction0(&GroupRestoreCohesion)},
        };
        return natives;
    }
};

const std::vector<AINative>& AINatives() {
    return VXAINatives::Table();
}

// Advances after combat and pursuits: whether they start, the path the unit walks, the dice of a pursuit
// and the fate of the prey it catches, and the messages that end them. The battle decides who advances and
// who pursues.
#include <cstdint>
#include <string>

#include "framework/bus/FrameworkMessages.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/HexOccupants.h"
#include "game/model/ModelMessages.h"
#include "platform/core/random.h"

namespace {

// Named in the failure box of the "ContinuePursuit" handler.
constexpr const char* kMovementSource = "MOVEMENT";

// The die a pursuer needs (rand() % 10, plus 2 against foot) to pursue; only cavalry pursue.
int16_t PursuitThreshold(COMBATTYPE pursuer) {
    // Heavy cavalry against mounted prey needs a bare 4 to 9, six chances in ten; against foot the
    // added 2 lets a bare 2 suffice, eight in ten. The highest possible roll is 9 + 2 = 11, so
    // INT16_MAX refuses all other types whatever the die.
    switch (pursuer) {
        case COMBAT_HEAVY_CAVALRY:
        case COMBAT_BARBARIAN_CAVALRY:
            return 4;
        case COMBAT_ROMAN_CAVALRY:
        case COMBAT_LANCER:
            return 6;
        case COMBAT_LIGHT_CAVALRY:
            return 8;
        default:
            return INT16_MAX;
    }
}

// The neighbour of `x` in the direction in which `target` lies next to `y`; -1 when `target` is no
// neighbour of `y` or `x` has no such neighbour.
int16_t StepAlong(const VXLogicalLandscape& map, int16_t x, int16_t y, int16_t target) {
    const int16_t direction = map.GetDirectionToNeighbour(y, target);
    return direction == 0 ? int16_t{-1} : map.GetNeighbourHex(x, direction);
}

bool IsNeighbour(const VXLogicalLandscape& map, int16_t a, int16_t b) {
    return map.GetDirectionToNeighbour(a, b) != 0;
}

// A straight line between hexes may pass an impassable hexside, such as a coast that closes off the sea: no
// advance or pursuit steps across one.
bool CrossesImpassable(const VXLogicalLandscape& map, int16_t from, int16_t to) {
    return map.HexsideBetweenHasFeature(from, to, model::kImpassable) != 0;
}

bool CrossesImpassable(const VXLogicalLandscape& map, const List<short>& path) {
    short previous = -1;
    for (short step : path) {
        if (previous != -1 && CrossesImpassable(map, previous, step)) return true;
        previous = step;
    }
    return false;
}

}  // namespace

// Returns 1 once the advance is under way and 0 when the unit stays. On 0 nothing has been posted,
// so the caller must not wait for AdvancingDone.
int16_t Combat::AdvanceAfterCombat(int16_t target, int16_t zoneCheck) {
    if (!landscape) return 0;
    const int16_t a1 = hex;
    const int16_t a2 = GetSecondHex();
    if (zoneCheck && (landscape->IsInEnemyZone(a1, side) || (a2 != -1 && landscape->IsInEnemyZone(a2, side))))
        return 0;

    // A step that does not exist counts as occupied.
    const auto occupied = [this](int16_t at) { return at == -1 || landscape->IsHexOccupied(at); };
    List<short> path;
    if (!twoHex) {
        path = landscape->GetHexLine(a1, target);
        bool first = true;
        for (short step : path) {
            // The first step goes untested because the line is drawn from the unit's own hex,
            // which the unit itself occupies.
            if (!first && occupied(step)) return 0;
            first = false;
        }
    } else {
        const bool nextToA1 = IsNeighbour(*landscape, a1, target);
        const bool nextToA2 = IsNeighbour(*landscape, a2, target);
        if (target == a1 || target == a2 || (nextToA1 && nextToA2)) {
            // Both hexes shift in parallel. With the target beside both, the first choice puts the
            // first hex on the target, provided the second hex's matching step is free. Otherwise
            // the second hex takes the target and the first hex makes the matching step,
            // `sideStep`. The path always describes the first hex.
            if (!occupied(StepAlong(*landscape, a2, a1, target))) {
                path = landscape->GetHexLine(a1, target);
            } else {
                const int16_t sideStep = StepAlong(*landscape, a1, a2, target);
                if (occupied(sideStep)) return 0;
                path = landscape->GetHexLine(a1, sideStep);
            }
        }
        if (path.IsEmpty() && (target == a1 || nextToA1)) {
            if (occupied(StepAlong(*landscape, a2, a1, target)) || occupied(target)) return 0;
            path = landscape->GetHexLine(a1, target);
        }
        // Here the second hex is the one that reaches the target, so the path leads the first hex
        // to its parallel step. A target next to neither hex passes all three cases and leaves the
        // path empty.
        if (path.IsEmpty() && (target == a2 || nextToA2)) {
            const int16_t sideStep = StepAlong(*landscape, a1, a2, target);
            if (occupied(sideStep)) return 0;
            path = landscape->GetHexLine(a1, sideStep);
        }
    }

    if (CrossesImpassable(*landscape, path)) return 0;

    // The flag is up only during the call that sends the unit off, so code reached from that call
    // can tell an advance from an ordinary move.
    Advancing = 1;
    // No figure walks an empty path, so nothing would ever report its end: the unit stays and reports it.
    if (path.IsEmpty())
        Post(msg::AdvancingDone, unitNumber);
    else
        MoveAlongPath(path, msg::AdvancingDone.Id(), new Container<short>(unitNumber));
    Advancing = 0;
    DisplaceAdjacentEnemyLeaders();
    return 1;
}

// Keeps the leading part of `line` that can be walked. `passable` is exempt from the occupancy
// test, because the pursuer or its prey stands there. An enemy zone ends the path: for steps A, B,
// C with only C in a zone, the result is A, B, C with `enterZone` and A, B without it.
List<short> Combat::PursuitPath(const List<short>& line, int16_t passable, bool enterZone) const {
    List<short> path;
    short previous = -1;
    for (short step : line) {
        if (step != passable && landscape->IsHexOccupied(step)) break;
        if (previous != -1 && CrossesImpassable(*landscape, previous, step)) break;
        previous = step;
        if (landscape->IsInEnemyZone(step, side)) {
            if (enterZone) path.Append(step);
            break;
        }
        path.Append(step);
    }
    return path;
}

// Returns 1 when a pursuit starts and 0 when there is none; on 0 no PursuitDone follows.
// PursuedUnit is set before any test, so it names the latest candidate even if the die refuses.
int16_t Combat::Pursue(Combat* pursued) {
    PursuedUnit = pursued;
    if (!pursued || !landscape) return 0;
    int roll = platform::Dice::Rand() % 10;
    if (!model::IsMountedType(pursued->GetCombatType())) roll += 2;
    if (roll < PursuitThreshold(CombatType)) return 0;

    const List<short> path = PursuitPath(landscape->GetHexLine(hex, pursued->GetHex()), hex, true);
    if (path.IsEmpty()) {
        Post(msg::PursuitDone, unitNumber);
        return 1;
    }

    bool contact = false;
    // A second die decides whether the pursuer can catch its prey: with a TroopQuality of 6 the
    // rolls 0 to 6 pass, seven in ten. Contact also needs the prey in the zone as seen from the
    // last hex of the path, with no other enemy in that zone.
    if (platform::Dice::Rand() % 10 <= TroopQuality) {
        short last = hex;
        path.PeekLast(last);
        int16_t zone[4];
        const int16_t count = ZoneHexesAt(last, zone);
        bool reachesPrey = false;
        bool otherEnemy = false;
        for (int16_t i = 0; i < count; ++i) {
            if (zone[i] == pursued->GetHex())
                reachesPrey = true;
            else if (landscape->IsEnemyOccupied(zone[i], side))
                otherEnemy = true;
        }
        contact = reachesPrey && !otherEnemy;
    }

    Advancing = 1;
    // With contact the walk gets message 0 instead of PursuitDone, since the combat posted below
    // carries the follow-up; otherwise the pursuit would be reported over before that fight.
    MoveAlongPath(path, contact ? BusMessage(0) : BusMessage(msg::PursuitDone.Id()),
                  new Container<short>(unitNumber));
    Advancing = 0;
    if (!contact) {
        DisplaceAdjacentEnemyLeaders();
        return 1;
    }

    Query(msg::StartText);
    Post(msg::AddCommentary, GetCommentaryName() + " is in pursuit of " + pursued->GetCommentaryName() + "!");
    Query(msg::StopText);
    BusMessage followUp = msg::PursuitDone.Id();
    if (pursued->GetExcessHits(static_cast<int16_t>(platform::Dice::Rand() % 10)) != 0) {
        // One subscription serves all waiting prey: it is made when the list goes from empty to
        // one entry and dropped when ContinuePursuit takes the last. Subscribing must therefore
        // come before the Append.
        if (CaughtPrey.IsEmpty()) SubscribeEntry<&Combat::ContinuePursuitEntry>(msg::ContinuePursuit.Id());
        CaughtPrey.Append(pursued);
        followUp = msg::ContinuePursuit.Id();
    }
    List<short> pursuers;
    pursuers.Append(unitNumber);
    List<short> prey;
    prey.Append(pursued->GetUnitNumber());
    Post(msg::UnitCombat, LogicalCommandInfo(0, new Container<CombatInfo>(CombatInfo(pursuers, prey, {})), 0,
                                             0, followUp, new Container<short>(unitNumber)));
    return 1;
}

ContainerBase* Combat::ContinuePursuitEntry(void* object, int32_t, const ContainerBase* data) {
    short number = -1;
    if (!ExtractPayload(data, number)) {
        ReportBadPayload(&Combat::ContinuePursuitEntry, kMovementSource);
        return nullptr;
    }
    static_cast<Combat*>(static_cast<Component*>(object))->ContinuePursuit(number);
    return nullptr;
}

void Combat::ContinuePursuit(int16_t pursuerNumber) {
    // The message can reach several subscribed pursuers, so each answers only to its own number.
    if (pursuerNumber != unitNumber) return;
    Combat* prey = nullptr;
    if (!CaughtPrey.TakeFirst(prey)) return;
    if (CaughtPrey.IsEmpty()) UnsubscribeEntry<&Combat::ContinuePursuitEntry>(msg::ContinuePursuit.Id());
    if (model::IsMountedType(prey->GetCombatType())) {
        // Mounted prey routs first and the pursuer then follows the route it took, stopping short
        // of enemy zones. The prey's hex counts as passable, and the pursuer's own hex is put in
        // front so that the walk starts where it stands.
        const List<short> routPath = prey->RoutMove(99);
        List<short> path = PursuitPath(routPath, prey->GetHex(), false);
        path.Prepend(hex);
        Advancing = 1;
        MoveAlongPath(path, msg::PursuitDone.Id(), new Container<short>(unitNumber));
        Advancing = 0;
        // A pursuer now on a hex that lacks a neighbour, and with no rout pending, leaves the map.
        // UnitRemoved goes out before PursuitOffMap, which names the edge the prey routed to.
        if (landscape->HasMissingNeighbour(hex) && !RoutPending) {
            DirectQuery(msg::UnitRemoved,
                        UnitLocationStruct(unitNumber, hex, GetSecondHex(), DIRECTION_NONE));
            Query(msg::PursuitOffMap, PursuitInfo(unitNumber, prey->GetRoutEdge()));
        }
    } else {
        // Foot cannot outrun the pursuer: it is eliminated where it stands, and since no walk
        // follows, PursuitDone has to be posted here.
        Post(msg::EliminateUnit, prey->GetUnitNumber());
        Post(msg::PursuitDone, unitNumber);
    }
    DisplaceAdjacentEnemyLeaders();
}

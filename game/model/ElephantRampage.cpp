// The elephant's rout: it is reported to the army's tally and the elephant rampages. The rampage's path and
// the fate of every unit met are decided here at once; the figure plays them and the elephant is
// eliminated when it is done, by the machine that rolled the rampage alone: every other machine plays the
// rampage until that end reaches it (from the host, should the rolling machine have left meanwhile).
#include <cstdint>

#include "framework/bus/Utils.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/ElephantZones.h"
#include "game/model/HexOccupants.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "platform/core/random.h"

namespace {

// A rampage runs at most this many times, each time up to kRunLength hexes in one rolled direction.
constexpr int kRuns = 4;
constexpr int kRunLength = 3;
// The direction of a run by its roll; a roll of 7, 8 or 9 ends the rampage.
constexpr DIRECTION kRunDirection[7] = {DIRECTION_NORTH,      DIRECTION_NORTH, DIRECTION_NORTH_EAST,
                                        DIRECTION_SOUTH_EAST, DIRECTION_SOUTH, DIRECTION_SOUTH_WEST,
                                        DIRECTION_NORTH_WEST};

// What the elephant coming from `from` does to the fighting unit `unit` standing on `at`.
RampageStruct Trample(Combat& unit, int16_t from, int16_t at) {
    RampageStruct met(unit.GetUnitNumber(), 0, at, 0, 0);
    const COMBATTYPE type = unit.GetCombatType();
    if (unit.IsRouting()) {
        unit.LeaveBattle();
        met.percent = 100;
        return met;
    }
    if (model::IsCavalryType(type) && unit.Withdraw(from, -1)) {
        met.withdrew = 1;
        met.routs = unit.IsRouting();
        met.hex = from;
        return met;
    }
    int16_t hits = unit.GetFrontHexes().Contains(from) ? 1 : 2;
    if (model::IsCavalryType(type) || type == COMBAT_CHARIOT) hits = 2;
    // Chariots and artillery show the hits they would have taken, and take none.
    const bool spared =
        unit.IsRoutPending() || unit.IsRouting() || type == COMBAT_CHARIOT || type == COMBAT_ARTILLERY;
    if (!spared) met.routs = unit.TakeTQHits(hits, -1);
    met.percent = model::CohesionPercent(hits, unit.GetTroopQuality());
    return met;
}

}  // namespace

void Elephant::Rout() {
    Post(msg::UnitRouted, UnitRoutData(static_cast<NATION>(side), GetRoutPoints(), CombatType));
    Rampage();
}

void Elephant::Rampage() {
    if (landscape) {
        if (hex != -1) landscape->RemoveUnitFromHex(this, hex);
        if (GetSecondHex() != -1) landscape->RemoveUnitFromHex(this, GetSecondHex());
        // Off its hex the elephant closes no hex to the cavalry beside its zone any more.
        model::RefreshCavalryZonesBeside(landscape, ZoneHexes);
    }
    Query(msg::BeginElephantRampage);

    List<short> path;
    path.Append(hex);
    List<RampageStruct> steps;
    int16_t current = hex;
    bool stop = landscape == nullptr;
    for (int run = 0; run < kRuns && !stop; ++run) {
        const int roll = platform::Dice::Rand() % 10;
        if (roll >= 7) break;
        const DIRECTION direction = kRunDirection[roll];
        for (int step = 0; step < kRunLength; ++step) {
            const int16_t next = landscape->GetNeighbourHex(current, direction);
            if (next == -1 || landscape->HexsideBetweenHasFeature(current, next, model::kImpassable)) {
                stop = true;
                break;
            }
            path.Append(next);
            VXUnit* met = model::FirstOccupant(*landscape, next);
            if (met && met->IsLeader()) {
                RampageStruct record(met->GetUnitNumber(), 0, next, 0, 0);
                if (met->Withdraw(current, -1)) {
                    record.withdrew = 1;
                    record.hex = current;
                } else {
                    Post(msg::EliminateUnit, met->GetUnitNumber());
                }
                steps.Append(record);
            } else if (auto* fighter = met ? dynamic_cast<Combat*>(met) : nullptr) {
                steps.Append(Trample(*fighter, current, next));
            }
            current = next;
        }
    }

    Subscribe<&Elephant::DoneRampagingEntry>(msg::DoneRampaging);
    DirectQuery(msg::RampagingActions, steps);
    DirectQuery(msg::DoRampagingActions, DoRampageStruct(unitNumber, path));
}

void Elephant::StartRampageAnimation(const List<short>& path) {
    List<short> played;
    // The path comes from the battle's handler, possibly from another machine: one that does not walk from
    // the elephant's hex over neighbouring map hexes is refused, and the elephant rampages where it stands
    // so that its end still comes.
    if (!path.IsEmpty() && !(landscape && landscape->IsPathFrom(hex, path))) {
        ReportFailure(
            "A rampage path that does not walk from the elephant over neighbouring hexes was ignored",
            kSourceName, __LINE__);
    } else {
        played = path;
    }
    if (played.IsEmpty()) played.Append(hex);
    rampaging = 1;
    Query(msg::LogicalCommand,
          LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<List<short>>(played), hex,
                             msg::ElephantRampage.Id(), msg::DoneRampaging.Id(),
                             new Container<short>(unitNumber)));
}

ContainerBase* Elephant::DoneRampagingEntry(const short& unitNumberDone) {
    if (unitNumberDone != unitNumber) return nullptr;
    Unsubscribe<&Elephant::DoneRampagingEntry>(msg::DoneRampaging);
    Post(msg::RoutingDone, unitNumber);
    Post(msg::EliminateUnit, unitNumber);
    return nullptr;
}

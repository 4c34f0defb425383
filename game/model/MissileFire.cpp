// Missile fire: targets with their line of sight, volley mode, the volley from order to hit, replenishment,
// the missiles dropped on a rout, and the missile unit's part of its saved state.
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Utils.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Facing.h"
#include "game/model/HexOccupants.h"
#include "game/model/Leader.h"
#include "game/model/MenuCommands.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResultTables.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "platform/core/random.h"

namespace {

// What each missile type does beyond the hit table, by MISSILETYPE code 0..9. Without a weapon there is no
// target cursor: the arrow stays.
struct Weapon {
    const char* cursor;        // the pointer over a target in volley mode
    int16_t replenishModulus;  // a replenishment gives lrand() modulo this; 0 gives nothing
    bool droppedOnRout;
};
// WeaponOf indexes this table directly with the type code, so a row's place is its meaning: a row
// inserted or moved changes the cursor, replenishment and rout behaviour of every type after it.
constexpr Weapon kWeapons[10] = {
    {"ArrowCursor", 0, false}, {"arrow.ani", 5, true},  {"arrow.ani", 5, true},  {"sling.ani", 5, true},
    {"javelin.ani", 2, true},  {"arrow.ani", 5, false}, {"arrow.ani", 5, false}, {"javelin.ani", 2, false},
    {"bolt.ani", 5, false},    {"axe.ani", 0, true},
};

// A code outside the known types falls back to row 0, so the index never leaves the table and such
// a unit shows the plain arrow, replenishes nothing and drops nothing.
const Weapon& WeaponOf(MISSILETYPE type) {
    return type > MISSILE_NONE && type <= MISSILE_AXE ? kWeapons[type] : kWeapons[MISSILE_NONE];
}

constexpr const char* kReplenishedSentence = " replenished missiles and cannot be moved again this turn.";

// A hex without a region counts as elevation 0, so it can hide something only when both ends lie
// below 0.
int16_t ElevationOf(const VXLogicalLandscape& map, int16_t hex) {
    const LogicalRegion* region = map.GetRegionOfHex(hex);
    return region ? region->position.z : 0;
}

// Whether a hex on the straight line between `from` and `to`, higher than both, hides one from the other.
bool IsHiddenByHigherGround(const VXLogicalLandscape& map, int16_t from, int16_t to) {
    // Only ground strictly above the higher end blocks the view. With ends at 1 and 2, a hex of 2
    // between them hides nothing, while one of 3 does.
    const int16_t ends = std::max(ElevationOf(map, from), ElevationOf(map, to));
    for (short between : map.GetHexLine(from, to)) {
        if (between != from && between != to && ElevationOf(map, between) > ends) return true;
    }
    return false;
}

}  // namespace

void MissileCapable::OnSelected() {
    Combat::OnSelected();
    // The volley message is subscribed to only in the enabled case, so a unit that may not fire
    // does not react to the command at all.
    if (MissileSupply == 0 || IsRouting() || HasFired || noOrdersSelection) {
        model::SwitchCommand(*this, model::kMissileVolleyCommand, model::MenuSwitch::kDisable);
    } else {
        model::SwitchCommand(*this, model::kMissileVolleyCommand, model::MenuSwitch::kEnable);
        Subscribe<&VXUnit::MissileVolley>(msg::MissleVolley);
    }
    // VolleyMode can already be set here when ReadState restored a selected unit. The flag alone
    // carries no highlights or click subscriptions, so it is cleared and the mode entered afresh,
    // which sets it again.
    if (VolleyMode) {
        model::SwitchCommand(*this, model::kMissileVolleyCommand, model::MenuSwitch::kCheck,
                             model::MenuDelivery::kPost);
        VolleyMode = 0;
        SwitchVolleyModeOn();
    }
}

void MissileCapable::OnUnitDeselected() {
    Unsubscribe<&VXUnit::MissileVolley>(msg::MissleVolley);
    model::SwitchCommand(*this, model::kMissileVolleyCommand, model::MenuSwitch::kDisable);
    // Leaving while still in volley mode undoes what SwitchVolleyModeOn did to the map and the
    // clicks. The highlights return to legalHexes as they stand; nothing is recalculated for a
    // unit that is losing the selection.
    if (VolleyMode) {
        Post(msg::DehighlightRegions, MissileTargets);
        Post(msg::HighlightRegions, legalHexes);
        Post(msg::InvalidateView);
        model::SwitchCommand(*this, model::kMissileVolleyCommand, model::MenuSwitch::kUncheck,
                             model::MenuDelivery::kPost);
        LeaveVolleyClicks();
        VolleyMode = 0;
    }
    // Firing alone does not mark the unit as used. That happens here, so a unit that has fired can
    // go on acting until it is deselected.
    if (HasFired) usedThisTurn = 1;
    Combat::OnUnitDeselected();
}

void MissileCapable::EndOWSegment(const EndOWStruct& end) {
    // Another unit's segment ending leaves the command off while this unit's own still runs.
    if (end.unit == this && !IsRouting() && !HasFired)
        model::SwitchCommand(*this, model::kMissileVolleyCommand, model::MenuSwitch::kEnable);
    Combat::EndOWSegment(end);
}

// The command is a toggle: the payload is not read, and VolleyMode alone decides the direction.
void MissileCapable::MissileVolley(int16_t) {
    if (VolleyMode)
        SwitchVolleyModeOff();
    else
        SwitchVolleyModeOn();
}

void MissileCapable::SwitchVolleyModeOn() {
    // The targets must be fresh before anything else, because both the highlight below and the
    // check of the next click in OrderVolley read MissileTargets.
    RefreshMissileTargets();
    for (int16_t command : {model::kRotateClockwiseCommand, model::kRotateCounterClockwiseCommand,
                            model::kAboutFaceCommand, model::kBackwardMovementCommand}) {
        // The about-face command is touched only for units that fill two hexes.
        if (command == model::kAboutFaceCommand && !twoHex) continue;
        model::SwitchCommand(*this, command, model::MenuSwitch::kDisable);
    }
    Post(msg::HideHexToMoveTo, markerHex);
    if (twoHex) Post(msg::HideHexToMoveTo, markerSecondHex);
    Post(msg::DehighlightRegions, legalHexes);
    Post(msg::HighlightRegions, MissileTargets);
    // The click handler is swapped, not added: with both subscribed, one click on a target would
    // be taken as a move and as a shot. LeaveVolleyClicks makes the opposite exchange, so the two
    // must be kept in step.
    Unsubscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
    Subscribe<&MissileCapable::OnVolleyClick>(msg::RegionSelected);
    Subscribe<&MissileCapable::OnVolleyOWResolved>(msg::OWResolved);
    VolleyMode = 1;
}

void MissileCapable::SwitchVolleyModeOff() {
    Post(msg::DehighlightRegions, MissileTargets);
    // With a shock target set, neither the move commands nor the reachable hexes come back; only
    // the missile highlight and the volley clicks are removed.
    if (ShockTarget == -1) {
        EnableMoveCommands();
        // The reachable hexes are worked out again only when the unit stands still; during a move
        // legalHexes stays as it is and is not highlighted.
        if (!moveInProgress) {
            legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
            Post(msg::HighlightRegions, legalHexes);
        }
    }
    LeaveVolleyClicks();
    VolleyMode = 0;
}

// Shared by each way out of volley mode: the toggle, the deselection and the ordered volley.
// VolleyMode itself is left to the caller.
void MissileCapable::LeaveVolleyClicks() {
    Unsubscribe<&MissileCapable::OnVolleyClick>(msg::RegionSelected);
    Subscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
    Unsubscribe<&MissileCapable::OnVolleyOWResolved>(msg::OWResolved);
}

void MissileCapable::EnableMoveCommands() {
    if (ShockTarget != -1) return;
    // A skirmisher that has turned in this activation may still rotate with no movement left;
    // other units need movement remaining. Backward movement below is enabled without this test.
    if (movementRemaining > 0 || (CombatType == COMBAT_SKIRMISHER && TurnedThisActivation)) {
        model::SwitchCommand(*this, model::kRotateClockwiseCommand, model::MenuSwitch::kEnable);
        model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand, model::MenuSwitch::kEnable);
    }
    model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kEnable);
}

// A click outside the targets needs no test here, since OrderVolley ignores a hex that
// MissileTargets does not contain.
void MissileCapable::OnVolleyClick(int16_t clicked) {
    FireAt(clicked);
}

void MissileCapable::OnVolleyOWResolved(const ResolveOWStruct&) {
    if (!VolleyMode) return;
    // A copy is needed because the refresh overwrites MissileTargets. Only the differences are
    // then redrawn: with 10 and 11 before and 11 and 12 after, 10 loses its highlight, 12 gains
    // one and 11 is not touched.
    const List<short> before = MissileTargets;
    RefreshMissileTargets();
    List<short> left;
    for (short target : before)
        if (!MissileTargets.Contains(target)) left.Append(target);
    List<short> joined;
    for (short target : MissileTargets)
        if (!before.Contains(target)) joined.Append(target);
    Post(msg::DehighlightRegions, left);
    Post(msg::HighlightRegions, joined);
}

// Reads the targets as last refreshed, so that moving the pointer does not start a new search of
// the map.
void MissileCapable::UpdateCursor(int16_t cursorHex) {
    if (!VolleyMode) {
        Combat::UpdateCursor(cursorHex);
        return;
    }
    Post(msg::ChangeCursor,
         MissileTargets.Contains(cursorHex) ? WeaponOf(MissileType).cursor : "ArrowCursor");
}

// The entry for shots that do not come from a click: it tests supply and HasFired itself and
// refreshes the targets, where FireAt relies on the state volley mode has prepared. Returns 1 only
// when a volley was really ordered.
int16_t MissileCapable::Fire(int16_t target) {
    if (HasFired || MissileSupply == 0) return 0;
    RefreshMissileTargets();
    if (!MissileTargets.Contains(target)) return 0;
    return OrderVolley(target);
}

int16_t MissileCapable::FireAtZoneEnemy() {
    if (!landscape) return 0;
    // The first zone hex whose first occupant is an enemy settles the matter: if Fire refuses it,
    // the remaining hexes are not tried and the answer is 0.
    for (short zoneHex : ZoneHexes) {
        const VXUnit* first = model::FirstOccupant(*landscape, zoneHex);
        // Through Fire: a unit that has fired or has no missiles left does not fire again.
        if (first && first->IsEnemyOf(side)) return Fire(zoneHex);
    }
    return 0;
}

// Asking has a side effect: MissileTargets is replaced by the fresh list.
int16_t MissileCapable::IsMissileTarget(int16_t target) {
    RefreshMissileTargets();
    return MissileTargets.Contains(target);
}

void MissileCapable::BeginRout() {
    // The supply goes to 0 before the base class starts the rout. As ReplenishMissiles demands an
    // empty supply, a unit that dropped its missiles meets that condition once it no longer routs.
    if (WeaponOf(MissileType).droppedOnRout) MissileSupply = 0;
    Combat::BeginRout();
}

List<short> MissileCapable::TargetsOnKeptLines() {
    List<short> targets;
    // Walking backwards and moving a repeated hex to the end leaves each target once, in the
    // reverse order of first appearance: lines A, B, A give B, A.
    for (auto line = keptLines.lines.rbegin(); line != keptLines.lines.rend(); ++line) {
        // Occupants are looked up on each call and never kept, so the kept lines stay valid while
        // units move about. Only the first occupant of a hex decides whether it is a target.
        const VXUnit* first = model::FirstOccupant(*landscape, line->hex);
        if (!first || !first->IsEnemyOf(side)) continue;
        // Every hex on the line is judged, not only those of empty candidates: ground higher than both ends
        // hides a unit as well as an empty hex.
        if (line->hidden < 0) line->hidden = IsHiddenByHigherGround(*landscape, hex, line->hex) ? 1 : 0;
        if (line->hidden) continue;
        targets.RemoveAll(line->hex);
        targets.Append(line->hex);
    }
    return targets;
}

// Works in two stages: the hexes in reach and their lines of sight are kept between calls, while
// TargetsOnKeptLines picks those that hold an enemy now. A unit off the map, or one without a
// landscape, has no targets.
List<short> MissileCapable::GetMissileTargets() {
    if (!landscape || !IsOnMap()) return {};
    const uint64_t terrain = landscape->TerrainVersion();
    // The kept lines hold only while terrain, position, facing and range are all unchanged. A
    // terrain version of 0 is never matched, so the reach is then built anew on each call.
    const bool holds = terrain != 0 && keptLines.terrain == terrain && keptLines.hex == hex &&
                       keptLines.facing == facing && keptLines.range == MissileRange;
    // With CheckKeptReach on, the shortcut is not taken: the kept answer is worked out first, then
    // the reach is rebuilt and both are compared at the end.
    if (holds && !CheckKeptReach) return TargetsOnKeptLines();
    // The answer from what was kept, to be compared with the fresh one.
    std::vector<int16_t> kept;
    if (holds)
        for (short target : TargetsOnKeptLines()) kept.push_back(target);

    // The key is renewed and the lines emptied together, so lines of an earlier position can never
    // be read under the new key. The kept answer must therefore be taken before this point.
    keptLines = KeptVolleyLines{terrain, hex, static_cast<int16_t>(facing), MissileRange, {}};
    List<DIRECTION> directions;
    // Artillery searches in all hexside directions, other units only through their two front ones.
    // If the facing yields no front directions, the list stays empty and the unit has no targets.
    if (CombatType == COMBAT_ARTILLERY) {
        for (int16_t side : landscape::kHexsides) directions.Append(static_cast<DIRECTION>(side));
    } else {
        DIRECTION front[2];
        if (model::FrontDirections(facing, front)) {
            directions.Append(front[0]);
            directions.Append(front[1]);
        }
    }
    if (!directions.IsEmpty()) {
        List<short> candidates;
        landscape->FloodFillAs(nullptr, candidates, directions, hex, static_cast<int16_t>(MissileRange), 1,
                               UnitStepCost);
        // The -1 means not yet judged; the line of sight is worked out only once an enemy stands
        // on the hex, then kept as 0 or 1.
        for (short candidate : candidates) keptLines.lines.push_back({candidate, -1});
    }
    List<short> targets = TargetsOnKeptLines();
    if (holds) {
        ++KeptReachChecks;
        std::vector<int16_t> fresh;
        for (short target : targets) fresh.push_back(target);
        // The vectors are compared element by element, so a different order counts as a fault just
        // as a different set does.
        if (fresh != kept) ++KeptReachFaults;
    }
    return targets;
}

void MissileCapable::RefreshMissileTargets() {
    MissileTargets = GetMissileTargets();
}

// Returns 0 whether or not a volley was ordered, so a caller that needs the outcome must use Fire.
int16_t MissileCapable::FireAt(int16_t target) {
    OrderVolley(target);
    return 0;
}

int16_t MissileCapable::OrderVolley(int16_t target) {
    // Both refusals come before the first message is posted, so a refused order leaves flags,
    // commands and highlights as they were, apart from what TakeRepeatOrderHit itself does.
    if (!MissileTargets.Contains(target)) return 0;
    // Artillery is never ordered again in the sense of the rule: it may fire every activation.
    if (CombatType != COMBAT_ARTILLERY && TakeRepeatOrderHit(kFacingAgainSentence)) return 0;
    // Subscribed before the fire message goes out, so the unit is already listening when the
    // report comes back.
    Subscribe<&MissileCapable::ResolveVolley>(msg::ReturnFromMissileFire);
    Post(msg::MissileVolley, unitNumber);
    Post(msg::DoMissileFire, MissileFireStruct(target, unitNumber));
    model::SwitchCommand(*this, model::kRestoreCohesionCommand, model::MenuSwitch::kDisable);
    HasFired = 1;
    actedThisActivation = 1;
    legalToOrder = 0;
    // Highlights, commands, clicks and cursor belong to the selected unit; a volley by any other
    // unit must not disturb them.
    if (selected) {
        Post(msg::DehighlightRegions, MissileTargets);
        Post(msg::HighlightRegions, legalHexes);
        Post(msg::InvalidateView);
        model::SwitchCommand(*this, model::kMissileVolleyCommand, model::MenuSwitch::kDisable);
        model::SwitchCommand(*this, model::kMissileVolleyCommand, model::MenuSwitch::kUncheck,
                             model::MenuDelivery::kPost);
        LeaveVolleyClicks();
        EnableMoveCommands();
        // Clicks mean movement and shock again, so over a target that is also a shock hex the
        // pointer becomes the sword at once.
        Post(msg::ChangeCursor, ShockHexes.Contains(target) ? "sword.ani" : "ArrowCursor");
    }
    VolleyMode = 0;
    return 1;
}

// The subscription itself is the flag: OrderVolley makes it and ResolveVolley removes it, so no
// separate field can drift from it.
int16_t MissileCapable::IsVolleyReportDue() const {
    return IsSubscribed<&MissileCapable::ResolveVolley>(msg::ReturnFromMissileFire) ? 1 : 0;
}

void MissileCapable::LaunchVolley(int16_t target) {
    // Without a landscape the bearing is -1, and the test below stops before it would use the null
    // pointer.
    const int16_t bearing = landscape ? landscape->GetBearing(hex, target) : -1;
    if (bearing < 0 || !landscape->IsInsideMap(target)) {
        ReportFailure("A volley was ordered at hex " + std::to_string(target) + ", where no missile can fly.",
                      kSourceName, __LINE__);
        return;
    }
    // Once missiles fly, earlier steps can no longer be taken back, so the undo list is emptied
    // along with its command.
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    // The supply is unsigned: taking one from 0 would wrap to 65535.
    if (MissileSupply > 0) --MissileSupply;
    // The status bar's unit texts are the selected unit's: a volley of any other (the computer's, a
    // reaction's) leaves them alone.
    if (selected) UpdateStatusText();
    // The command names the message that starts the flight and the one that reports its end; the
    // debris record comes back with the latter and tells ResolveVolley who fired at which hex.
    Post(msg::LogicalCommand,
         LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<short>(bearing), target,
                            msg::MissileFire.Id(), msg::ReturnFromMissileFire.Id(),
                            new Container<MissileDebrisStruct>(
                                MissileDebrisStruct(target, MissileType, unitNumber, CombatType))));
}

void MissileCapable::ResolveVolley(const MissileDebrisStruct& debris) {
    // Several units may be waiting for a report at once; each ignores those of the others and
    // stays subscribed for its own.
    if (debris.firer != unitNumber) return;
    // Done before the early returns below, so a volley whose target has gone still counts as
    // reported.
    Unsubscribe<&MissileCapable::ResolveVolley>(msg::ReturnFromMissileFire);
    if (!landscape) return;
    VXUnit* target = model::FirstOccupant(*landscape, debris.targetHex);
    // The target left while the missile flew.
    if (!target || !target->IsEnemyOf(side)) return;
    std::string text =
        GetCommentaryName() + MissileFireVerb(MissileType, CombatType) + target->GetCommentaryName();
    // A leader is not put through the hit table; the outcome is left to OnMissileHit. The return
    // also keeps him from the cast to Combat below.
    if (target->IsLeader()) {
        Post(msg::AddCommentary, text + ".");
        static_cast<Leader*>(target)->OnMissileHit();
        return;
    }
    if (!target->IsCombatUnit()) return;
    auto& enemy = static_cast<Combat&>(*target);
    const auto* heavyCavalry = dynamic_cast<const HeavyCav*>(&enemy);
    const auto* artillery = dynamic_cast<const Oxybele*>(this);
    int16_t hits = 0;
    int16_t lowRoll = 0;
    ResolveMissileHit(MissileType, side, landscape->GetHexDistance(hex, debris.targetHex),
                      enemy.GetCombatType(), 0, enemy.GetFrontHexes().Contains(hex), HasMoved(),
                      heavyCavalry && heavyCavalry->IsCataphracted(), ShockColumnFlag,
                      artillery && artillery->IsBallista(), hits, lowRoll);
    // A routing unit is eliminated by any hit instead of taking cohesion hits. With no hits it
    // goes the other way, and the text reports 0 cohesion hits.
    if (enemy.IsRouting() && hits > 0) {
        text += " and " + enemy.GetCommentaryName() + " is \\Beliminated\\b.";
        Post(msg::EliminateUnit, enemy.GetUnitNumber());
    } else {
        enemy.TakeTQHits(hits, DEATH_MISSILE);
        text += " for " + std::to_string(hits) + " cohesion hit" + (hits == 1 ? "" : "s") + ".";
    }
    Post(msg::AddCommentary, text);
}

// Only draws the amount and posts it; the supply changes when CarryOutReplenishMissiles handles a
// message and calls SetMissileSupply. The commentary follows even if the draw was 0.
void MissileCapable::ReplenishMissiles() {
    if (MissileSupply != 0 || IsRouting()) return;
    const int16_t modulus = WeaponOf(MissileType).replenishModulus;
    // A modulus of 5 gives 0 to 4 missiles and one of 2 gives 0 or 1. The test for 0 avoids a
    // division by zero.
    const auto supply = static_cast<int16_t>(modulus ? platform::Dice::LRand() % modulus : 0);
    Post(msg::ReplenishMissiles, ReplenishMissilesInfo(supply, unitNumber));
    Post(msg::AddCommentary, GetCommentaryName() + kReplenishedSentence);
}

// Replenishing uses up the unit's order whatever the amount, so a supply of 0 still sets the
// flags.
void MissileCapable::SetMissileSupply(int16_t supply) {
    MissileSupply = static_cast<uint16_t>(supply);
    ralliedOrReplenished = 1;
    actedThisActivation = 1;
    legalToOrder = 0;
    Post(msg::UnitReplenished, unitNumber);
}

void model::CarryOutReplenishMissiles(Component& asker, const ReplenishMissilesInfo& info) {
    VXUnit* found = asker.DirectQuery(msg::GetUnitByNum, info.unit).value_or(nullptr);
    auto* unit = dynamic_cast<MissileCapable*>(found);
    // The cast gives null both for an unknown number and for a unit that cannot shoot. A negative
    // supply is refused because it would turn into a huge unsigned one, -1 into 65535.
    if (!unit || unit->IsRemovedFromPlay() || info.supply < 0) {
        ReportFailure("ReplenishMissiles refused: unit " + std::to_string(info.unit) + ", supply " +
                          std::to_string(info.supply) + " names no missile unit in play with a supply.",
                      MissileCapable::kSourceName, __LINE__);
        return;
    }
    unit->SetMissileSupply(info.supply);
}

// The base part goes first, in the order in which ReadMissileState takes it back; the supply is
// written as a signed number, which lets the reader detect a negative one.
void MissileCapable::WriteState(SuperString& stream) {
    Combat::WriteState(stream);
    SavedMissileState state;
    state.selected = selected;
    state.missileSupply = static_cast<int16_t>(MissileSupply);
    state.hasFired = HasFired;
    state.volleyMode = VolleyMode;
    bus::WriteFields(stream, state);
}

// Reads into locals only, so the stream is tested and consumed while the unit stays unchanged.
int16_t MissileCapable::CheckState(SuperString& stream) const {
    SavedUnitState common;
    SavedCombatState combat;
    SavedMissileState read;
    return ReadMissileState(stream, common, combat, read);
}

int16_t MissileCapable::ReadMissileState(SuperString& stream, SavedUnitState& common,
                                         SavedCombatState& combat, SavedMissileState& read) const {
    if (!ReadCombatState(stream, common, combat)) return 0;
    read.selected = common.selected;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;
    // Marking the stream as failed lets whoever reads on from it see the refusal, not only the
    // direct caller.
    if (read.missileSupply < 0) {
        stream.SetFailed();
        return 0;
    }
    return 1;
}

void MissileCapable::ReadState(SuperString& stream) {
    SavedUnitState common;
    SavedCombatState combat;
    SavedMissileState read;
    // Everything is read and checked before the first field is set, so a bad stream leaves the
    // unit as it was.
    if (!ReadMissileState(stream, common, combat, read)) return;
    ApplyCombatState(common, combat);
    MissileSupply = static_cast<uint16_t>(read.missileSupply);
    HasFired = read.hasFired;
    // Volley mode is taken over only for a selected unit; OnSelected then builds the highlights
    // and subscriptions that go with it.
    if (read.selected) VolleyMode = read.volleyMode;
}

// VXUnit's deployment before the battle: lifting a unit, putting it on a deployment hex, turning it while
// lifted and following the pointer with its markers. Selection and orders in battle are elsewhere.
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/Facing.h"
#include "game/model/Group.h"
#include "game/model/HexOccupants.h"
#include "game/model/Leader.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXUnit.h"

// Lifts the unit for deployment, only when its group has a leader under human command who is not
// computer-controlled. The unit then stays lifted, through any number of moves and turns, until
// OnUnitDropped puts it down.
void VXUnit::OnUnitLifted(int16_t) {
    Leader* leader = group ? group->GetLeader() : nullptr;
    if (!leader || !leader->IsHumanCommanded() || leader->IsComputerControlled()) return;
    // Lifting the leader raises the flags of the whole group. The cast makes both pointers the
    // same type for the comparison.
    if (static_cast<VXUnit*>(leader) == this) {
        List<unsigned short> members;
        for (const VXUnit* member : group->GetUnits()) {
            members.Append(static_cast<unsigned short>(member->GetUnitNumber()));
        }
        Post(msg::RaiseFlags, RaiseFlagsStruct({}, members, -1));
    }
    selected = 1;
    // Any other lifted unit puts itself down before this one listens for drops.
    DirectQuery(msg::UnitDropped, -1);
    Subscribe<&VXUnit::OnUnitDropped>(msg::UnitDropped);
    // A unit enclosed by impassable hexsides gets no clicks or pointer moves and so cannot be
    // carried elsewhere, but the UnitDropped subscription above still lets it be put down.
    if (!landscape || !landscape->AllHexsidesHaveFeature(hex, model::kImpassable)) {
        Subscribe<&VXUnit::OnUnitDropped>(msg::RegionSelected);
        Subscribe<&VXUnit::OnPointerOverHexLifted>(msg::RegionFlyby);
    }
    if (!IsLeader()) {
        Subscribe<&VXUnit::OnRotateLeftLifted>(msg::RotateLeft);
        Subscribe<&VXUnit::OnRotateRightLifted>(msg::RotateRight);
        if (IsTwoHex()) {
            Subscribe<&VXUnit::OnAboutFaceLifted>(msg::UnitAboutFace);
            // Another unit set down nearby can take a hex this one would swing into, so insertions
            // are watched to keep the rotate commands right.
            Subscribe<&VXUnit::OnUnitInsertedLifted>(msg::UnitInserted);
            model::SwitchCommand(*this, model::kAboutFaceCommand, model::MenuSwitch::kEnable);
            UpdateLiftedRotateCommands();
        } else {
            // A one-hex unit turns on the spot and needs no free ground, so both commands are
            // simply enabled.
            model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand, model::MenuSwitch::kEnable);
            model::SwitchCommand(*this, model::kRotateClockwiseCommand, model::MenuSwitch::kEnable);
        }
    }
    markerHex = hex;
    markerSecondHex = GetSecondHex();
    // The second entry is -1 for a one-hex unit and is skipped.
    for (int16_t shown : {hex, GetSecondHex()}) {
        if (shown == -1) continue;
        DirectQuery(msg::ShowHexToMoveTo, shown);
        DirectQuery(msg::HighlightRegion, shown);
    }
    DirectQuery(msg::InvalidateView);
}

// Serves both the drop message and a click on the map. A negative target or one of the unit's own
// hexes puts it down where it stands; any other target tries to move it there and leaves it
// lifted.
void VXUnit::OnUnitDropped(int16_t target) {
    const int16_t oldSecondHex = GetSecondHex();
    if (target < 0 || target == hex || target == oldSecondHex) {
        selected = 0;
        // Unsubscribing what was never subscribed (an enclosed hex) changes nothing.
        Unsubscribe<&VXUnit::OnUnitDropped>(msg::UnitDropped);
        Unsubscribe<&VXUnit::OnUnitDropped>(msg::RegionSelected);
        Unsubscribe<&VXUnit::OnPointerOverHexLifted>(msg::RegionFlyby);
        if (!IsLeader()) {
            Unsubscribe<&VXUnit::OnRotateLeftLifted>(msg::RotateLeft);
            Unsubscribe<&VXUnit::OnRotateRightLifted>(msg::RotateRight);
            model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand, model::MenuSwitch::kDisable);
            model::SwitchCommand(*this, model::kRotateClockwiseCommand, model::MenuSwitch::kDisable);
        }
        if (IsTwoHex()) {
            Unsubscribe<&VXUnit::OnAboutFaceLifted>(msg::UnitAboutFace);
            Unsubscribe<&VXUnit::OnUnitInsertedLifted>(msg::UnitInserted);
            model::SwitchCommand(*this, model::kAboutFaceCommand, model::MenuSwitch::kDisable);
        }
        // The markers follow the pointer and may be far from the unit, while the highlights lie on
        // its own hexes, so the two are cleared from different values.
        if (markerHex >= 0) DirectQuery(msg::HideHexToMoveTo, markerHex);
        DirectQuery(msg::DehighlightRegion, hex);
        if (IsTwoHex()) {
            if (markerSecondHex >= 0) {
                DirectQuery(msg::HideHexToMoveTo, markerSecondHex);
            }
            DirectQuery(msg::DehighlightRegion, oldSecondHex);
        }
        DirectQuery(msg::InvalidateView);
        return;
    }
    // This also guards the landscape calls below, since IsDeploymentHex answers 0 when there is no
    // landscape. A refused target leaves the unit lifted in its old place.
    if (!IsDeploymentHex(target)) return;
    // The second hex follows from the target and the present facing, and must pass the same test
    // as the first.
    const int16_t targetSecondHex = IsTwoHex() ? RightNeighbour(target) : -1;
    if (IsTwoHex() && (targetSecondHex == -1 || !IsDeploymentHex(targetSecondHex))) return;
    const UnitLocationStruct destination(unitNumber, target, targetSecondHex, facing);
    // Claims the destination before anything is changed, so a failed lock needs nothing undone.
    // The lock is held until the unit has been inserted, and every path past this point reaches
    // the unlock.
    if (!landscape->TryLockLocation(destination)) return;
    Post(msg::DehighlightRegion, hex);
    Post(msg::HighlightRegion, target);
    if (IsTwoHex()) {
        DirectQuery(msg::DehighlightRegion, oldSecondHex);
        DirectQuery(msg::HighlightRegion, targetSecondHex);
    }
    DirectQuery(msg::InvalidateView);
    // Removal names the old hexes and goes first, then insertion names the new ones. oldSecondHex
    // was read at the top because the unit's position changes along the way.
    DirectQuery(msg::UnitRemoved, UnitLocationStruct(unitNumber, hex, oldSecondHex, DIRECTION_NONE));
    DirectQuery(msg::UnitInserted, destination);
    landscape->UnlockLocation(destination);
    // Must follow the insertion, as the hexes a turn would sweep depend on the new position.
    if (IsTwoHex()) UpdateLiftedRotateCommands();
}

// Answers 1 for a hex on the map, on the unit's side of the deployment line, not closed, and empty
// of other units.
int16_t VXUnit::IsDeploymentHex(int16_t candidate) const {
    // The map check comes first: a column of -1 would otherwise pass a west edge's bound.
    if (!landscape || !landscape->IsInsideMap(candidate)) return 0;
    // A hex number holds the column in its hundreds and the row in the last two digits: 1207 is
    // column 12, row 7.
    const int16_t column = candidate / 100;
    const int16_t row = candidate % 100;
    // The line itself lies outside the zone in all four cases. With routEdge 1 and a line of 8,
    // hex 1207 passes because 7 is below 8, while 1208 is refused. Any other edge value sets no
    // bound.
    switch (routEdge) {
        case 1:
            if (row >= DeploymentLine) return 0;
            break;
        case 3:
            if (column <= DeploymentLine) return 0;
            break;
        case 5:
            if (row <= DeploymentLine) return 0;
            break;
        case 7:
            if (column >= DeploymentLine) return 0;
            break;
        default:
            break;
    }
    if (landscape->IsClosedHex(candidate)) return 0;
    // Either of a two-hex unit's own hexes counts as its own.
    for (const VXUnit* occupant : landscape->GetUnitsInHex(candidate)) {
        if (occupant != this) return 0;
    }
    return 1;
}

// Carries out a turn the caller has already checked. For a two-hex unit the caller must hold the
// lock on the turned location, which is released here; a one-hex unit keeps its hex, so it needs
// neither lock nor new highlights.
void VXUnit::PlaceLiftedTurn(const UnitLocationStruct& turned, int16_t vacated, int16_t entered) {
    if (IsTwoHex()) {
        DirectQuery(msg::DehighlightRegion, vacated);
        DirectQuery(msg::HighlightRegion, entered);
        DirectQuery(msg::InvalidateView);
    }
    // Reads the hexes still occupied, so it has to come before the insertion of the turned
    // location.
    DirectQuery(msg::UnitRemoved, UnitLocationStruct(unitNumber, hex, GetSecondHex(), DIRECTION_NONE));
    DirectQuery(msg::UnitInserted, turned);
    if (IsTwoHex()) {
        landscape->UnlockLocation(turned);
        UpdateLiftedRotateCommands();
    }
}

void VXUnit::OnRotateLeftLifted() {
    const DIRECTION turned = model::StepFacing(facing, 0);
    if (turned == DIRECTION_NONE || !landscape) return;
    // The -1 stands for a one-hex unit, which changes only its facing and skips the checks below.
    UnitLocationStruct turnedLocation(unitNumber, hex, -1, turned);
    if (IsTwoHex()) {
        // Pivots about its hex; the swept second hex must be free ground of the deployment zone.
        turnedLocation.secondHex = RightNeighbour(hex, turned);
        if (turnedLocation.secondHex == -1 || !IsDeploymentHex(turnedLocation.secondHex)) return;
        if (!landscape->TryLockLocation(turnedLocation)) return;
    }
    // The hex stays put, so the ground given up is the old second hex and the ground entered is
    // the new one.
    PlaceLiftedTurn(turnedLocation, GetSecondHex(), turnedLocation.secondHex);
}

// Mirror of the left turn: the second hex stays and the first one swings, so here it is the first
// hex that is checked, vacated and replaced.
void VXUnit::OnRotateRightLifted() {
    const DIRECTION turned = model::StepFacing(facing, 1);
    if (turned == DIRECTION_NONE || !landscape) return;
    UnitLocationStruct turnedLocation(unitNumber, hex, -1, turned);
    if (IsTwoHex()) {
        // Pivots about its second hex; the swept hex must be free ground of the deployment zone.
        turnedLocation.secondHex = GetSecondHex();
        turnedLocation.hex = LeftNeighbour(turnedLocation.secondHex, turned);
        if (turnedLocation.hex == -1 || !IsDeploymentHex(turnedLocation.hex)) return;
        if (!landscape->TryLockLocation(turnedLocation)) return;
    }
    PlaceLiftedTurn(turnedLocation, hex, turnedLocation.hex);
}

void VXUnit::OnAboutFaceLifted() {
    if (!IsTwoHex() || !landscape) return;
    // Taken before the removal, which takes the unit off its hexes.
    const UnitLocationStruct current(unitNumber, hex, GetSecondHex(), DIRECTION_NONE);
    // The two hexes trade places, 1204 and 1304 becoming 1304 and 1204. No new ground is entered,
    // so there is no zone check, lock or highlight change.
    const UnitLocationStruct swapped(unitNumber, current.secondHex, current.hex, RotateClockwise(facing, 4));
    DirectQuery(msg::UnitRemoved, current);
    DirectQuery(msg::UnitInserted, swapped);
    UpdateLiftedRotateCommands();
}

void VXUnit::OnUnitInsertedLifted(const UnitLocationStruct& location) {
    // The unit's own insertions are passed over because the methods that move or turn it refresh
    // the commands themselves afterwards.
    if (location.unit != unitNumber) UpdateLiftedRotateCommands();
}

// Enables each rotate command by the same zone test its handler makes. No lock is tried here, so
// an enabled turn can still be refused when the handler fails to lock the location.
void VXUnit::UpdateLiftedRotateCommands() {
    if (!IsTwoHex()) return;
    // A left turn sweeps the second hex around the first; the right turn below sweeps the first
    // around the second.
    const int16_t sweptLeft = RightNeighbour(hex, model::StepFacing(facing, 0));
    model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand,
                         model::EnabledIf(sweptLeft != -1 && IsDeploymentHex(sweptLeft)),
                         model::MenuDelivery::kPost);
    const int16_t sweptRight = LeftNeighbour(GetSecondHex(), model::StepFacing(facing, 1));
    model::SwitchCommand(*this, model::kRotateClockwiseCommand,
                         model::EnabledIf(sweptRight != -1 && IsDeploymentHex(sweptRight)),
                         model::MenuDelivery::kPost);
}

void VXUnit::OnPointerOverHexLifted(int16_t pointed) {
    // Hides the last recorded hexes whether or not their markers were shown, so each pointer move
    // starts from a cleared map.
    if (markerHex >= 0) {
        Post(msg::HideHexToMoveTo, markerHex);
        if (IsTwoHex() && markerSecondHex >= 0) Post(msg::HideHexToMoveTo, markerSecondHex);
    }
    const int16_t pointedSecondHex = IsTwoHex() ? RightNeighbour(pointed) : -1;
    // For a two-hex unit both hexes must qualify, so a marker pair is not shown half outside the
    // zone.
    const bool qualifies = IsDeploymentHex(pointed) &&
                           (!IsTwoHex() || (pointedSecondHex != -1 && IsDeploymentHex(pointedSecondHex)));
    // Resting on the marked hex leaves its marker hidden.
    if (qualifies && pointed != markerHex) {
        Post(msg::ShowHexToMoveTo, pointed);
        if (IsTwoHex()) Post(msg::ShowHexToMoveTo, pointedSecondHex);
    }
    // Kept even when nothing was shown, because the next pointer move and OnUnitDropped both hide
    // markers by these values.
    markerHex = pointed;
    markerSecondHex = pointedSecondHex;
}

// Fighting units' orders while selected: the move or shock order of a clicked hex, the attack position, the
// designation of a shock combat, the rotation and about-face orders with their costs, and the follow-up of a
// finished move. The legality and cost of the moves themselves are in the movement rules.
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/MenuCommands.h"
#include "game/model/ResourceIds.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"

namespace {

constexpr const char* kChariotTurnSentence = " is taking 2 cohesion hits for changing facing.";

// The neighbours of a target an attack may come from, in the order they are tried.
constexpr int16_t kAttackDirections[] = {1, 2, 4, 5, 6, 8};

// Appends `number` unless it is listed already (a two-hex unit may stand in two zone hexes).
bool AppendOnce(List<unsigned short>& numbers, unsigned short number) {
    if (numbers.Contains(number)) return false;
    numbers.Append(number);
    return true;
}

// A chariot pays two cohesion hits for every facing change, and may not turn again; 1 when it is to rout.
int16_t TakeChariotTurnHits(Combat& chariot) {
    model::SwitchCommand(chariot, model::kRotateClockwiseCommand, model::MenuSwitch::kDisable);
    model::SwitchCommand(chariot, model::kRotateCounterClockwiseCommand, model::MenuSwitch::kDisable);
    chariot.Post(msg::AddCommentary, chariot.GetCommentaryName() + kChariotTurnSentence);
    return chariot.TakeTQHits(2, 0) != 0;
}

}  // namespace

int16_t Combat::TakeRepeatOrderHit(const char* sentence) {
    if (!usedThisTurn || RepeatOrderHitTaken) return 0;
    RepeatOrderHitTaken = 1;
    Post(msg::AddCommentary, GetCommentaryName() + sentence);
    return TakeTQHits(1, 0) != 0;
}

int16_t Combat::OnHexClicked(int16_t clicked) {
    const int16_t ownSecond = GetSecondHex();
    const bool legalDestination = legalHexes.Contains(clicked) && !blockedHexes.Contains(clicked);
    if (legalDestination || ShockHexes.Contains(clicked)) ShockTarget = -1;

    if (legalDestination && clicked != hex && clicked != ownSecond) {
        if (selected) PushUndoState();
        Post(msg::GiveOrder, static_cast<unsigned short>(unitNumber));
        if (TakeRepeatOrderHit(kMoveAgainSentence)) return 0;
    } else if (ShockHexes.Contains(clicked)) {
        const int16_t target = clicked;
        clicked = FindAttackPosition(target);
        // No hex to attack from: the click orders nothing, and no order is counted.
        if (clicked == target) {
            ShockTarget = -1;
            return 0;
        }
        ShockTarget = target;
        if (clicked != hex) Post(msg::GiveOrder, static_cast<unsigned short>(unitNumber));
    }
    TurnedThisActivation = 0;

    if (ShockTarget != -1 && (clicked == hex || clicked == ownSecond)) {
        AddCombatants(ShockTarget);
        return 0;
    }
    return VXUnit::OnHexClicked(clicked);
}

int16_t Combat::FindAttackPosition(int16_t target) {
    if (!landscape) return target;
    const List<short> reachable = GetReachableHexes(DIRECTION_NONE, 0);
    for (const int16_t direction : kAttackDirections) {
        const LogicalRegion* region = landscape->GetNeighbourRegion(target, direction);
        if (!region) continue;
        const int16_t neighbour = region->hex;
        if (!reachable.Contains(neighbour) || !GetZoneHexesAt(neighbour).Contains(target)) continue;
        if (!twoHex) return neighbour;
        // A two-hex unit whose right side cannot stand there takes the place to the left instead.
        if (reachable.Contains(RightNeighbour(neighbour)) && !blockedHexes.Contains(neighbour))
            return neighbour;
        const int16_t left = LeftNeighbour(neighbour);
        if (left != -1) return left;
    }
    return target;
}

void Combat::OnMovementDone(const MoveReturnStruct& done) {
    VXUnit::OnMovementDone(done);
    // Another unit's move (a group move, a reaction) says nothing about this unit's shock order.
    if (done.unit != unitNumber) return;
    if (ShockTarget != -1 && hex == moveTarget)
        AddCombatants(ShockTarget);
    else
        ShockTarget = -1;
}

void Combat::AddCombatants(int16_t targetHex) {
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);

    CombatNameStruct combat;
    combat.attacker = unitNumber;
    combat.targetHex = targetHex;
    combat.charge = movementRemaining < movementAllowance;
    combat.unused = -1;
    bool targetFixed = false;
    if (landscape) {
        for (const short zoneHex : ZoneHexes) {
            for (const VXUnit* occupant : landscape->GetUnitsInHex(zoneHex)) {
                if (!occupant || !occupant->IsEnemyOf(side)) continue;
                const auto number = static_cast<unsigned short>(occupant->GetUnitNumber());
                if (occupant->IsLeader()) {
                    AppendOnce(combat.leaders, number);
                    continue;
                }
                if (!AppendOnce(combat.defenders, number)) continue;
                if (occupant->GetHex() == targetHex) {
                    combat.targetHex = targetHex;
                    targetFixed = true;
                } else if (occupant->IsTwoHex() && !targetFixed) {
                    combat.targetHex = occupant->GetHex();
                }
            }
        }
    }
    if (!combat.defenders.IsEmpty()) {
        DirectQuery(msg::AddCombatants, combat);
        legalToOrder = 0;
        actedThisActivation = 1;
    }

    model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand, model::MenuSwitch::kDisable);
    model::SwitchCommand(*this, model::kRotateClockwiseCommand, model::MenuSwitch::kDisable);
    if (twoHex) model::SwitchCommand(*this, model::kAboutFaceCommand, model::MenuSwitch::kDisable);
    model::SwitchCommand(*this, model::kRestoreCohesionCommand, model::MenuSwitch::kDisable);
    model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kDisable);
    ShockHexes.Clear();
    Unsubscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
    Post(msg::DehighlightRegions, legalHexes);
    Post(msg::InvalidateView);
    legalHexes.Clear();
}

int16_t Combat::OnRotateLeft() {
    PushUndoState();
    const uint16_t cost = CombatType == COMBAT_SKIRMISHER && TurnedThisActivation ? 0 : 1;
    movementRemaining = movementRemaining > cost ? static_cast<uint16_t>(movementRemaining - cost) : 0;
    TurnedThisActivation = 1;
    Post(msg::GiveOrder, static_cast<unsigned short>(unitNumber));
    if (TakeRepeatOrderHit(kFacingAgainSentence)) return 0;
    if (CombatType == COMBAT_CHARIOT && TakeChariotTurnHits(*this)) return 0;
    return VXUnit::OnRotateLeft();
}

int16_t Combat::OnRotateRight() {
    PushUndoState();
    uint16_t cost = CombatType == COMBAT_SKIRMISHER && TurnedThisActivation ? 0 : 1;
    const auto* heavyCavalry = dynamic_cast<const HeavyCav*>(this);
    if (heavyCavalry && heavyCavalry->IsCataphracted()) cost = static_cast<uint16_t>(cost + 2);
    movementRemaining = movementRemaining > cost ? static_cast<uint16_t>(movementRemaining - cost) : 0;
    TurnedThisActivation = 1;
    Post(msg::GiveOrder, static_cast<unsigned short>(unitNumber));
    if (TakeRepeatOrderHit(kFacingAgainSentence)) return 0;
    if (CombatType == COMBAT_CHARIOT && TakeChariotTurnHits(*this)) return 0;
    return VXUnit::OnRotateRight();
}

int16_t Combat::OnAboutFace() {
    PushUndoState();
    Post(msg::GiveOrder, static_cast<unsigned short>(unitNumber));
    if (TakeRepeatOrderHit(kFacingAgainSentence)) return 0;
    return VXUnit::OnAboutFace();
}

int16_t Combat::TurnOneStep(TURN_DIRECTION turnDirection) {
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    // Through the message, so that every machine of a network game turns the unit alike.
    return DirectQuery(msg::ChangeFacing, ChangeFacingStruct(turnDirection, 1, unitNumber))
        .value_or(model::kTurnDone);
}

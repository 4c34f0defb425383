// VXUnit on the battle bus: its standing subscriptions, the selection and order handlers, and the bus
// entries of every unit handler. Deployment, saved state and the computer opponent's queries are elsewhere.
#include <string>

#include "framework/bus/Payload.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/MenuCommands.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXUnit.h"

namespace {

// Hides the destination markers that are shown (a negative marker is none).
void HideMarkers(Component& unit, int16_t marker, int16_t secondMarker) {
    if (marker >= 0) unit.PostNamed("HideHexToMoveTo", Container<short>(marker));
    if (secondMarker >= 0) unit.PostNamed("HideHexToMoveTo", Container<short>(secondMarker));
}

}  // namespace

void VXUnit::RegisterHandlers() {
    SubscribeNamed("UnitSelected", &BusEntry<&VXUnit::UnitSelectedEntry>);
    SubscribeNamed("UnitLifted", &BusEntry<&VXUnit::UnitLiftedEntry>);
    SubscribeNamed("BeginTurn", &BusEntry<&VXUnit::BeginTurnEntry>);
    SubscribeNamed("LegalUnits", &BusEntry<&VXUnit::LegalUnitsEntry>);
    SubscribeNamed("UnitOW", &BusEntry<&VXUnit::UnitOWEntry>);
    SubscribeNamed("BeginLeaderOrdersPhase", &BusEntry<&VXUnit::BeginLeaderOrdersPhaseEntry>);
}

void VXUnit::LeaveBattle() {
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    if (landscape) {
        if (hex != -1) landscape->RemoveUnitFromHex(this, hex);
        if (GetSecondHex() != -1) landscape->RemoveUnitFromHex(this, GetSecondHex());
    }
    legalToOrder = 0;
    actedThisActivation = 1;
    removedFromPlay = 1;
    UnsubscribeNamed("UnitSelected", &BusEntry<&VXUnit::UnitSelectedEntry>);
    UnsubscribeNamed("BeginTurn", &BusEntry<&VXUnit::BeginTurnEntry>);
    UnsubscribeNamed("LegalUnits", &BusEntry<&VXUnit::LegalUnitsEntry>);
    UnsubscribeNamed("UnitOW", &BusEntry<&VXUnit::UnitOWEntry>);
    UnsubscribeNamed("BeginLeaderOrdersPhase", &BusEntry<&VXUnit::BeginLeaderOrdersPhaseEntry>);
}

void VXUnit::OnLegalUnits(const PossibleMoveData& legalUnits) {
    legalToOrder = 0;
    if (actedThisActivation || groupId == -1 || legalUnits.side != side || ralliedOrReplenished) return;
    const int16_t ownSecondHex = GetSecondHex();
    if (legalUnits.hexes.Contains(hex) || (ownSecondHex != -1 && legalUnits.hexes.Contains(ownSecondHex)))
        legalToOrder = 1;
}

int16_t VXUnit::OnUnitSelected(int16_t) {
    if (selected) return 0;
    if (!legalToOrder) {
        if (ralliedOrReplenished)
            PostNamed("AddCommentaryLocal", Container<std::string>(model::LoadText(model::kMayNotOrderText)));
        return 0;
    }
    if (NoOrdersLeft && !HasEnemyInZone()) return 0;
    noOrdersSelection = NoOrdersLeft;
    rallyOnly = 0;
    Subscribe(LOGICAL_OBJECT_SELECTED, &BusEntry<&VXUnit::ObjectSelectedEntry>);
    delete QueryNamedEmpty("UnitDeselected");
    // Set before the post: a bus that delivers at once runs OnSelected inside it, and the legal hexes
    // depend on where the order starts.
    orderStartHex = hex;
    Post(LOGICAL_OBJECT_SELECTED, Container<LogicalCommandInfo>(LogicalCommandInfo(
                                      static_cast<uint16_t>(unitNumber), nullptr, hex, 0, 0, nullptr)));
    return 1;
}

void VXUnit::OnSelected() {
    selected = 1;
    Subscribe(REGION_SELECTED, &BusEntry<&VXUnit::HexClickedEntry>);
    SubscribeNamed("UnitDeselected", &BusEntry<&VXUnit::UnitDeselectedEntry>);
    SubscribeNamed("UnitCenterOnUnit", &BusEntry<&VXUnit::CenterOnUnitEntry>);
    SubscribeNamed("UnitViewDetails", &BusEntry<&VXUnit::ViewDetailsEntry>);
    SubscribeNamed("RoutingDone", &BusEntry<&VXUnit::RefreshLegalHexesEntry>);
    SubscribeNamed("UnitEliminated", &BusEntry<&VXUnit::RefreshLegalHexesEntry>);
    model::SwitchCommand(*this, model::kCenterOnUnitCommand, model::MenuSwitch::kEnable);
    if (!IsLeader()) {
        SubscribeNamed("UnitRemoved", &BusEntry<&VXUnit::UnitRemovedEntry>);
        model::SwitchCommand(*this, model::kViewDetailsCommand, model::MenuSwitch::kEnable);
    }
    if (rallyOnly) return;

    const int16_t ownSecondHex = GetSecondHex();
    if (noOrdersSelection) {
        legalHexes.Clear();
        legalHexes.Append(hex);
        if (ownSecondHex != -1) legalHexes.Append(ownSecondHex);
    } else {
        if (!IsLeader()) {
            SubscribeNamed("RotateLeft", &BusEntry<&VXUnit::RotateLeftEntry>);
            SubscribeNamed("RotateRight", &BusEntry<&VXUnit::RotateRightEntry>);
            SubscribeNamed("UnitAboutFace", &BusEntry<&VXUnit::AboutFaceEntry>);
            SubscribeNamed("UnitBackwardMovement", &BusEntry<&VXUnit::BackwardMovementEntry>);
            model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kEnable);
            if (BackwardMovement)
                model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kCheck,
                                     model::MenuDelivery::kPost);
        }
        legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    }
    Post(HIGHLIGHT_REGION, Container<List<short>>(legalHexes));
    PostEmpty(INVALIDATE_VIEW);
    Subscribe(REGION_FLYBY, &BusEntry<&VXUnit::UpdateCursorEntry>);
    markerHex = hex;
    markerSecondHex = ownSecondHex;
    PostNamed("ShowHexToMoveTo", Container<short>(hex));
    if (twoHex) PostNamed("ShowHexToMoveTo", Container<short>(ownSecondHex));
}

int16_t VXUnit::OnHexClicked(int16_t clicked) {
    if (clicked == hex || (twoHex && clicked == GetSecondHex())) {
        PostNamedEmpty("UnitDeselected");
        return 0;
    }
    if (legalHexes.Contains(clicked) && !blockedHexes.Contains(clicked))
        return static_cast<int16_t>(MoveToHex(clicked, 1));
    return 0;
}

void VXUnit::OnUnitDeselected() {
    if (HasMoved()) {
        // The state as it was before deselection, so that undoing returns the unit still selected.
        if (!UndoList.IsEmpty()) PushUndoState();
        usedThisTurn = 1;
        movementRemaining = 0;
    }
    selected = 0;
    Unsubscribe(LOGICAL_OBJECT_SELECTED, &BusEntry<&VXUnit::ObjectSelectedEntry>);
    Unsubscribe(REGION_SELECTED, &BusEntry<&VXUnit::HexClickedEntry>);
    if (!rallyOnly) {
        HideMarkers(*this, markerHex, twoHex ? markerSecondHex : -1);
        Unsubscribe(REGION_FLYBY, &BusEntry<&VXUnit::UpdateCursorEntry>);
        if (!IsLeader()) {
            model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kDisable);
            model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kUncheck,
                                 model::MenuDelivery::kPost);
            UnsubscribeNamed("UnitBackwardMovement", &BusEntry<&VXUnit::BackwardMovementEntry>);
            BackwardMovement = 0;
        }
    }
    UnsubscribeNamed("UnitDeselected", &BusEntry<&VXUnit::UnitDeselectedEntry>);
    UnsubscribeNamed("RotateLeft", &BusEntry<&VXUnit::RotateLeftEntry>);
    UnsubscribeNamed("RotateRight", &BusEntry<&VXUnit::RotateRightEntry>);
    UnsubscribeNamed("UnitCenterOnUnit", &BusEntry<&VXUnit::CenterOnUnitEntry>);
    UnsubscribeNamed("UnitViewDetails", &BusEntry<&VXUnit::ViewDetailsEntry>);
    UnsubscribeNamed("UnitAboutFace", &BusEntry<&VXUnit::AboutFaceEntry>);
    UnsubscribeNamed("RoutingDone", &BusEntry<&VXUnit::RefreshLegalHexesEntry>);
    UnsubscribeNamed("UnitEliminated", &BusEntry<&VXUnit::RefreshLegalHexesEntry>);
    model::SwitchCommand(*this, model::kAboutFaceCommand, model::MenuSwitch::kDisable);
    if (IsMissileCapable()) UnsubscribeNamed("MissleVolley", &BusEntry<&VXUnit::MissileVolleyEntry>);
    Post(DEHIGHLIGHT_REGION, Container<List<short>>(legalHexes));
    PostEmpty(INVALIDATE_VIEW);
    Post(LOGICAL_OBJECT_DESELECTED, Container<short>(unitNumber));
    model::SwitchCommand(*this, model::kCenterOnUnitCommand, model::MenuSwitch::kDisable);
    if (!IsLeader()) {
        UnsubscribeNamed("UnitRemoved", &BusEntry<&VXUnit::UnitRemovedEntry>);
        model::SwitchCommand(*this, model::kViewDetailsCommand, model::MenuSwitch::kDisable);
    }
    if (usedThisTurn) PostNamed("UsedThisTurn", Container<short>(unitNumber));
}

void VXUnit::OnUnitRemoved(const UnitLocationStruct& location) {
    if (location.unit != unitNumber) return;
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    delete DirectQueryNamedEmpty("UnitDeselected");
    if (IsLeader()) PostNamedEmpty("EndOrdersPhase");
}

void VXUnit::UpdateCursor(int16_t at) {
    const int16_t beside = twoHex ? RightNeighbour(at) : -1;
    const bool legal = legalHexes.Contains(at);
    if (legal && at != markerHex) {
        HideMarkers(*this, markerHex, twoHex ? markerSecondHex : -1);
        if (!twoHex) {
            PostNamed("ShowHexToMoveTo", Container<short>(at));
        } else if (beside != -1 && legalHexes.Contains(beside) && !blockedHexes.Contains(at)) {
            PostNamed("ShowHexToMoveTo", Container<short>(beside));
            PostNamed("ShowHexToMoveTo", Container<short>(at));
        }
    } else if (!legal) {
        HideMarkers(*this, markerHex, twoHex ? markerSecondHex : -1);
    }
    markerHex = at;
    if (twoHex) markerSecondHex = beside;
}

void VXUnit::OnBackwardMovement() {
    BackwardMovement = !BackwardMovement;
    if (!moveInProgress) RefreshLegalHexes();
}

void VXUnit::RefreshLegalHexes() {
    Post(DEHIGHLIGHT_REGION, Container<List<short>>(legalHexes));
    legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    Post(HIGHLIGHT_REGION, Container<List<short>>(legalHexes));
    PostEmpty(INVALIDATE_VIEW);
}

void VXUnit::CenterOnUnit() {
    PostNamed("Center On Region", Container<short>(hex));
}

ContainerBase* VXUnit::ObjectSelectedEntry() {
    OnSelected();
    return nullptr;
}

ContainerBase* VXUnit::UnitDeselectedEntry() {
    OnUnitDeselected();
    return nullptr;
}

ContainerBase* VXUnit::HexClickedEntry(const short& clicked) {
    OnHexClicked(clicked);
    return nullptr;
}

ContainerBase* VXUnit::MovementDoneEntry(const MoveReturnStruct& done) {
    OnMovementDone(done.result, done.unit);
    return nullptr;
}

ContainerBase* VXUnit::BeginOWSegmentEntry() {
    BeginOWSegment();
    return nullptr;
}

ContainerBase* VXUnit::UnitSelectedEntry(const short& at) {
    return new Container<short>(OnUnitSelected(at));
}

ContainerBase* VXUnit::UnitLiftedEntry(const short& at) {
    OnUnitLifted(at);
    return nullptr;
}

ContainerBase* VXUnit::BeginTurnEntry(const short& turn) {
    OnBeginTurn(turn);
    return nullptr;
}

ContainerBase* VXUnit::LegalUnitsEntry(const PossibleMoveData& legalUnits) {
    OnLegalUnits(legalUnits);
    return nullptr;
}

ContainerBase* VXUnit::UnitOWEntry(const OWStruct& request) {
    UnitOW(request);
    return nullptr;
}

ContainerBase* VXUnit::BeginLeaderOrdersPhaseEntry() {
    OnBeginLeaderOrdersPhase();
    return nullptr;
}

ContainerBase* VXUnit::UnitDroppedEntry(const short& at) {
    OnUnitDropped(at);
    return nullptr;
}

ContainerBase* VXUnit::PointerOverHexLiftedEntry(const short& at) {
    OnPointerOverHexLifted(at);
    return nullptr;
}

ContainerBase* VXUnit::RotateLeftLiftedEntry() {
    OnRotateLeftLifted();
    return nullptr;
}

ContainerBase* VXUnit::RotateRightLiftedEntry() {
    OnRotateRightLifted();
    return nullptr;
}

ContainerBase* VXUnit::AboutFaceLiftedEntry() {
    OnAboutFaceLifted();
    return nullptr;
}

ContainerBase* VXUnit::UnitInsertedLiftedEntry(const UnitLocationStruct& location) {
    OnUnitInsertedLifted(location);
    return nullptr;
}

ContainerBase* VXUnit::UpdateCursorEntry(const short& at) {
    UpdateCursor(at);
    return nullptr;
}

ContainerBase* VXUnit::CenterOnUnitEntry() {
    CenterOnUnit();
    return nullptr;
}

ContainerBase* VXUnit::ViewDetailsEntry() {
    ViewDetails();
    return nullptr;
}

ContainerBase* VXUnit::RefreshLegalHexesEntry() {
    RefreshLegalHexes();
    return nullptr;
}

ContainerBase* VXUnit::UnitRemovedEntry(const UnitLocationStruct& location) {
    OnUnitRemoved(location);
    return nullptr;
}

ContainerBase* VXUnit::RotateLeftEntry() {
    OnRotateLeft();
    return nullptr;
}

ContainerBase* VXUnit::RotateRightEntry() {
    OnRotateRight();
    return nullptr;
}

ContainerBase* VXUnit::AboutFaceEntry() {
    OnAboutFace();
    return nullptr;
}

ContainerBase* VXUnit::BackwardMovementEntry() {
    OnBackwardMovement();
    return nullptr;
}

ContainerBase* VXUnit::MissileVolleyEntry(const short& at) {
    MissileVolley(at);
    return nullptr;
}

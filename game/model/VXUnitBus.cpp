// VXUnit on the battle bus: its standing subscriptions, and the selection and order handlers.
// Deployment, saved state and the computer opponent's queries are elsewhere.
#include <string>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/Payload.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/BattleRoster.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXUnit.h"

namespace {

// Hides the destination markers that are shown (a negative marker is none).
void HideMarkers(Component& unit, int16_t marker, int16_t secondMarker) {
    if (marker >= 0) unit.Post(msg::HideHexToMoveTo, marker);
    if (secondMarker >= 0) unit.Post(msg::HideHexToMoveTo, secondMarker);
}

}  // namespace

// The first four subscriptions are made for each unit. The other two, for legal units and the
// leader orders phase, go through the battle roster when there is one and it takes the unit in.
void VXUnit::RegisterHandlers() {
    Subscribe<&VXUnit::OnUnitSelected>(msg::UnitSelected);
    Subscribe<&VXUnit::OnUnitLifted>(msg::UnitLifted);
    Subscribe<&VXUnit::OnBeginTurn>(msg::BeginTurn);
    Subscribe<&VXUnit::UnitOW>(msg::UnitOW);
    model::BattleRoster* roster = model::RosterOf(*this);
    // A unit accepted by the roster must not subscribe to these two messages as well. Without a
    // roster, or when the roster declines, the unit listens for itself.
    if (roster && roster->JoinAnnouncements(*this)) return;
    Subscribe<&VXUnit::OnLegalUnits>(msg::LegalUnits);
    Subscribe<&VXUnit::OnBeginLeaderOrdersPhase>(msg::BeginLeaderOrdersPhase);
}

// Undoes both routes RegisterHandlers may have taken without asking which one it was, since
// dropping a subscription that was never made changes nothing.
void VXUnit::LeaveAnnouncements() {
    if (model::BattleRoster* roster = model::RosterOf(*this)) roster->LeaveAnnouncements(*this);
    Unsubscribe<&VXUnit::OnLegalUnits>(msg::LegalUnits);
    Unsubscribe<&VXUnit::OnBeginLeaderOrdersPhase>(msg::BeginLeaderOrdersPhase);
}

void VXUnit::OnDetached() {
    LeaveAnnouncements();
    // Forces a fresh lookup after the next attachment, even if the new bus sits at the same
    // address as the old one.
    keptRosterKnown = false;
    Unit::OnDetached();
}

// Looks the roster up once per bus and keeps the answer. The separate known flag lets a null
// answer be kept too, so a battle without a roster does not repeat the search at each call.
model::BattleRoster* VXUnit::Roster() {
    const void* now = GetBus();
    if (!keptRosterKnown || keptRosterBus != now) {
        keptRoster = model::RosterOf(*this);
        keptRosterBus = now;
        keptRosterKnown = true;
    }
    return keptRoster;
}

// Null when there is no roster, so callers must test the result. The life is asked for afresh at
// each call; only the roster is kept.
model::BattleLife* VXUnit::Life() {
    model::BattleRoster* roster = Roster();
    return roster ? roster->CurrentLife() : nullptr;
}

// Takes the unit out of play for good: undo history first, then the map, then the flags, and the
// subscriptions last.
void VXUnit::LeaveBattle() {
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    if (landscape) {
        if (hex != -1) landscape->RemoveUnitFromHex(this, hex);
        if (GetSecondHex() != -1) landscape->RemoveUnitFromHex(this, GetSecondHex());
    }
    // With these flags OnUnitSelected refuses the unit, and the ordinary path of OnLegalUnits
    // cannot make it legal again.
    legalToOrder = 0;
    actedThisActivation = 1;
    removedFromPlay = 1;
    // Comes after both hexes are given up, so the change is noted on a board that no longer holds
    // the unit.
    if (landscape) landscape->NoteBoardChange();
    AnswerNotedOWRequests();
    Unsubscribe<&VXUnit::OnUnitSelected>(msg::UnitSelected);
    Unsubscribe<&VXUnit::OnBeginTurn>(msg::BeginTurn);
    Unsubscribe<&VXUnit::UnitOW>(msg::UnitOW);
    LeaveAnnouncements();
}

// Works out afresh whether the unit may be ordered each time the legal hexes are announced. A unit
// marked as always legal skips the other tests, including side and having acted.
void VXUnit::OnLegalUnits(const PossibleMoveData& legalUnits) {
    if (alwaysLegalToOrder) {
        legalToOrder = 1;
        return;
    }
    // Cleared before the tests, so that permission from an earlier announcement does not survive a
    // refusal now.
    legalToOrder = 0;
    if (actedThisActivation || groupId == -1 || legalUnits.side != side || ralliedOrReplenished) return;
    const int16_t ownSecondHex = GetSecondHex();
    // One hex in the list is enough. A unit on 1204 and 1304 is legal when only 1304 is listed; a
    // one-hex unit has -1 as second hex, which is not looked up.
    if (legalUnits.Contains(hex) || (ownSecondHex != -1 && legalUnits.Contains(ownSecondHex)))
        legalToOrder = 1;
}

// Starts a selection and returns 1, or returns 0 with nothing changed. The work that follows a
// selection is done in OnSelected, which runs when LogicalObjectSelected is delivered.
int16_t VXUnit::OnUnitSelected(int16_t) {
    if (selected) return 0;
    if (!legalToOrder) {
        if (ralliedOrReplenished) Post(msg::AddCommentaryLocal, model::LoadText(model::kMayNotOrderText));
        return 0;
    }
    // With no orders left, a unit with an enemy in its zone can still be selected.
    // noOrdersSelection records this, and OnSelected then offers no movement.
    if (NoOrdersLeft && !HasEnemyInZone()) return 0;
    noOrdersSelection = NoOrdersLeft;
    rallyOnly = 0;
    Subscribe<&VXUnit::OnSelected>(msg::LogicalObjectSelected);
    // Makes the unit selected before put itself down. This unit does not hear it, because it
    // subscribes to UnitDeselected only in OnSelected; the query must therefore stay ahead of the
    // post below.
    Query(msg::UnitDeselected);
    // Set before the post: a bus that delivers at once runs OnSelected inside it, and the legal hexes
    // depend on where the order starts.
    orderStartHex = hex;
    Post(msg::LogicalObjectSelected,
         LogicalCommandInfo(static_cast<uint16_t>(unitNumber), nullptr, hex, 0, 0, nullptr));
    return 1;
}

// Opens the subscriptions and commands that last as long as the selection. OnUnitDeselected has to
// close whatever is opened here, so a change to one needs a matching change to the other.
void VXUnit::OnSelected() {
    selected = 1;
    Subscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
    Subscribe<&VXUnit::OnUnitDeselected>(msg::UnitDeselected);
    Subscribe<&VXUnit::CenterOnUnit>(msg::UnitCenterOnUnit);
    Subscribe<&VXUnit::ViewDetails>(msg::UnitViewDetails);
    // Routing and eliminations alter the board, so the reachable hexes are worked out again after
    // either.
    Subscribe<&VXUnit::RefreshLegalHexes>(msg::RoutingDone);
    Subscribe<&VXUnit::RefreshLegalHexes>(msg::UnitEliminated);
    model::SwitchCommand(*this, model::kCenterOnUnitCommand, model::MenuSwitch::kEnable);
    if (!IsLeader()) {
        Subscribe<&VXUnit::OnUnitRemoved>(msg::UnitRemoved);
        model::SwitchCommand(*this, model::kViewDetailsCommand, model::MenuSwitch::kEnable);
    }
    // A rally-only selection ends here: no hexes are highlighted, no marker is shown and the
    // pointer is not followed. OnUnitDeselected tests the same flag before undoing those steps.
    if (rallyOnly) return;

    const int16_t ownSecondHex = GetSecondHex();
    // Only the unit's own hexes are listed, and OnHexClicked treats a click on them as putting the
    // unit down, so this list offers no move.
    if (noOrdersSelection) {
        legalHexes.Clear();
        legalHexes.Append(hex);
        if (ownSecondHex != -1) legalHexes.Append(ownSecondHex);
    } else {
        if (!IsLeader()) {
            Subscribe<&VXUnit::OnRotateLeft>(msg::RotateLeft);
            Subscribe<&VXUnit::OnRotateRight>(msg::RotateRight);
            Subscribe<&VXUnit::OnAboutFace>(msg::UnitAboutFace);
            Subscribe<&VXUnit::OnBackwardMovement>(msg::UnitBackwardMovement);
            model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kEnable);
            if (BackwardMovement)
                model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kCheck,
                                     model::MenuDelivery::kPost);
        }
        legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    }
    Post(msg::HighlightRegions, legalHexes);
    Post(msg::InvalidateView);
    Subscribe<&VXUnit::UpdateCursor>(msg::RegionFlyby);
    // The shown markers are remembered because UpdateCursor and OnUnitDeselected hide exactly
    // these hexes.
    markerHex = hex;
    markerSecondHex = ownSecondHex;
    Post(msg::ShowHexToMoveTo, hex);
    if (twoHex) Post(msg::ShowHexToMoveTo, ownSecondHex);
}

int16_t VXUnit::OnHexClicked(int16_t clicked) {
    // Tested before the legal hexes, since that list may contain the unit's own hexes and a click
    // there must deselect rather than move.
    if (clicked == hex || (twoHex && clicked == GetSecondHex())) {
        Post(msg::UnitDeselected);
        return 0;
    }
    // A hex in both lists is refused. For an accepted hex the result of MoveToHex becomes the
    // answer to the click.
    if (legalHexes.Contains(clicked) && !blockedHexes.Contains(clicked))
        return static_cast<int16_t>(MoveToHex(clicked, 1));
    return 0;
}

// Ends the selection, first settling a move made under it and then reversing OnSelected.
// Subscriptions are dropped without checking which kind of selection made them.
void VXUnit::OnUnitDeselected() {
    if (HasMoved()) {
        // The state as it was before deselection, so that undoing returns the unit still selected.
        if (!UndoList.IsEmpty()) PushUndoState();
        usedThisTurn = 1;
        movementRemaining = 0;
    }
    selected = 0;
    Unsubscribe<&VXUnit::OnSelected>(msg::LogicalObjectSelected);
    Unsubscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
    if (!rallyOnly) {
        HideMarkers(*this, markerHex, twoHex ? markerSecondHex : -1);
        Unsubscribe<&VXUnit::UpdateCursor>(msg::RegionFlyby);
        if (!IsLeader()) {
            model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kDisable);
            model::SwitchCommand(*this, model::kBackwardMovementCommand, model::MenuSwitch::kUncheck,
                                 model::MenuDelivery::kPost);
            Unsubscribe<&VXUnit::OnBackwardMovement>(msg::UnitBackwardMovement);
            // The next selection starts with forward movement, in step with the check mark removed
            // above.
            BackwardMovement = 0;
        }
    }
    Unsubscribe<&VXUnit::OnUnitDeselected>(msg::UnitDeselected);
    Unsubscribe<&VXUnit::OnRotateLeft>(msg::RotateLeft);
    Unsubscribe<&VXUnit::OnRotateRight>(msg::RotateRight);
    Unsubscribe<&VXUnit::CenterOnUnit>(msg::UnitCenterOnUnit);
    Unsubscribe<&VXUnit::ViewDetails>(msg::UnitViewDetails);
    Unsubscribe<&VXUnit::OnAboutFace>(msg::UnitAboutFace);
    Unsubscribe<&VXUnit::RefreshLegalHexes>(msg::RoutingDone);
    Unsubscribe<&VXUnit::RefreshLegalHexes>(msg::UnitEliminated);
    model::SwitchCommand(*this, model::kAboutFaceCommand, model::MenuSwitch::kDisable);
    if (IsMissileCapable()) Unsubscribe<&VXUnit::MissileVolley>(msg::MissleVolley);
    // Needs the list exactly as it was last highlighted, so legalHexes must not be replaced before
    // this.
    Post(msg::DehighlightRegions, legalHexes);
    Post(msg::InvalidateView);
    Post(msg::LogicalObjectDeselected, unitNumber);
    model::SwitchCommand(*this, model::kCenterOnUnitCommand, model::MenuSwitch::kDisable);
    if (!IsLeader()) {
        Unsubscribe<&VXUnit::OnUnitRemoved>(msg::UnitRemoved);
        model::SwitchCommand(*this, model::kViewDetailsCommand, model::MenuSwitch::kDisable);
    }
    // Depends on the flag, not on a move just made, so a unit used earlier in the turn announces
    // itself again when deselected.
    if (usedThisTurn) Post(msg::UsedThisTurn, unitNumber);
}

// Hears the removal of any unit and acts only on its own. The undo list is emptied before the
// deselection because OnUnitDeselected saves another state when the list is not empty.
void VXUnit::OnUnitRemoved(const UnitLocationStruct& location) {
    if (location.unit != unitNumber) return;
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    DirectQuery(msg::UnitDeselected);
    if (IsLeader()) Post(msg::EndOrdersPhase);
}

// Moves the destination markers with the pointer. From 1204 to a legal 1205, a one-hex unit hides
// 1204 and shows 1205; resting on a legal marked hex changes nothing.
void VXUnit::UpdateCursor(int16_t at) {
    const int16_t beside = twoHex ? RightNeighbour(at) : -1;
    const bool legal = legalHexes.Contains(at);
    if (legal && at != markerHex) {
        HideMarkers(*this, markerHex, twoHex ? markerSecondHex : -1);
        if (!twoHex) {
            // A two-hex unit shows its markers only when the hex beside, for its present facing,
            // is legal too and the pointed hex is not blocked.
            Post(msg::ShowHexToMoveTo, at);
        } else if (beside != -1 && legalHexes.Contains(beside) && !blockedHexes.Contains(at)) {
            Post(msg::ShowHexToMoveTo, beside);
            Post(msg::ShowHexToMoveTo, at);
        }
    } else if (!legal) {
        HideMarkers(*this, markerHex, twoHex ? markerSecondHex : -1);
    }
    // Recorded even when no marker was shown, so that coming back from an illegal hex to the last
    // legal one counts as a change and shows the marker again.
    markerHex = at;
    if (twoHex) markerSecondHex = beside;
}

void VXUnit::OnBackwardMovement() {
    BackwardMovement = !BackwardMovement;
    // The mode is switched first, so the new hexes are worked out under it. During a move the
    // refresh is left out.
    if (!moveInProgress) RefreshLegalHexes();
}

void VXUnit::RefreshLegalHexes() {
    // The old highlights go before the list is overwritten, as the list is the only record here of
    // which hexes are lit.
    Post(msg::DehighlightRegions, legalHexes);
    legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    Post(msg::HighlightRegions, legalHexes);
    Post(msg::InvalidateView);
}

void VXUnit::CenterOnUnit() {
    Post(msg::CenterOnRegion, hex);
}

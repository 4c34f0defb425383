// Combat's construction, its answers to selection, orders, undo and saved games, its status texts and the
// answers every fighting unit gives alike. Zones, movement rules, hits and routs have files of their own.
#include "game/model/Combat.h"

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/SetTextData.h"
#include "framework/bus/Stream.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"

// Builds a fighting unit from its record and carries it through selection, orders, undo, new turns
// and saved games. Cohesion hits, the routing count and the shock target are the shared state:
// undo entries, status texts and menu switches are all worked out from them. Most methods extend
// the VXUnit method of the same name, so the order of the base call and the added work matters.
// Saving appends the fighting part to the common part, while ReadState and CheckState share one
// checked reader and only ReadState goes on to apply the result.
Combat::Combat(const CombatUnitData& record, const std::string& name, COMBATTYPE type)
    : VXUnit(record, name), TroopQuality(record.troopQuality), Size(record.size), CombatType(type) {
    twoHex = record.twoHex;
    if (twoHex) UpdateSecondHex();
    // Virtual calls made during construction reach Combat's own versions, even where a derived
    // class overrides them. The combat type and the second hex must be set before this point.
    ComputeZones();
    ComputeFrontHexes();
    ComputeRearHexes();
    ComputeFlankHexes();
    nameHasAg = name.find("Ag") != std::string::npos;
}

Combat::~Combat() = default;

void Combat::RegisterHandlers() {
    VXUnit::RegisterHandlers();
}

// The base call appends the entry. It is then taken back off the list, given the fighting fields
// and appended again, so each push still leaves a single entry. A unit without a group or leader
// records the leader as inactive.
void Combat::PushUndoState() {
    VXUnit::PushUndoState();
    UndoStruct state;
    if (!UndoList.TakeLast(state)) return;
    const Leader* leader = group ? group->GetLeader() : nullptr;
    state.leaderActive = leader ? leader->IsActive() : 0;
    state.cohesionHits = static_cast<int16_t>(CohesionHits);
    state.repeatOrderFlag = RepeatOrderHitTaken;
    UndoList.Append(state);
}

std::string Combat::GetCommentaryName() const {
    std::string text = "\\B\\N";
    // Turns the side number into one digit character, side 1 giving '1', which holds for sides 0
    // to 9.
    text += static_cast<char>('0' + side);
    text += name;
    text += " (";
    text += CombatTypeAbbreviation(CombatType);
    text += ")\\n\\b";
    return text;
}

int16_t Combat::IsHexInZone(int16_t zoneHex) const {
    // The zone list is not consulted once the unit has left play, so hexes still listed there no
    // longer count.
    if (removedFromPlay) return 0;
    return ZoneHexes.Contains(zoneHex);
}

int16_t Combat::IsMissileCapable() const {
    return 0;
}

int16_t Combat::IsCombatUnit() const {
    return 1;
}

int16_t Combat::IsLeader() const {
    return 0;
}

int16_t Combat::HasEnemyInZone() {
    if (!legalToOrder || !landscape) return 0;
    for (short zoneHex : ZoneHexes) {
        const List<const VXUnit*>& occupants = landscape->GetUnitsInHex(zoneHex);
        const VXUnit* first = nullptr;
        if (occupants.PeekFirst(first) && first && first->IsEnemyOf(side)) return 1;
    }
    return 0;
}

namespace model {

void HexListForm::Write(SuperString& stream, const List<short>& value) {
    WriteShort(stream, value.Count());
    for (short listed : value) WriteShort(stream, listed);
}

void HexListForm::Read(SuperString& stream, List<short>& value) {
    int16_t count = 0;
    ReadShort(stream, count);
    if (stream.Failed()) return;
    // Each hex takes two bytes, so the count is checked against what is left of the stream before
    // any is read. With 10 bytes left a count of 5 passes and 6 fails.
    if (count < 0 || count > (stream.GetLength() - stream.GetReadPosition()) / 2) {
        stream.SetFailed();
        return;
    }
    List<short> read;
    for (int16_t i = 0; i < count; ++i) {
        int16_t listed = -1;
        ReadShort(stream, listed);
        read.Append(listed);
    }
    // The hexes are gathered in a local list first, so a failed read leaves the caller's list as
    // it was.
    if (!stream.Failed()) value = read;
}

}  // namespace model

void Combat::WriteState(SuperString& stream) {
    VXUnit::WriteState(stream);
    SavedCombatState state;
    // This flag is not written with the fighting part. It only tells Fields whether the shock
    // target and shock hexes follow.
    state.selected = selected;
    state.cohesionHits = static_cast<int16_t>(CohesionHits);
    state.routing = Routing;
    state.repeatOrderHitTaken = RepeatOrderHitTaken;
    state.tqCheckModifier = TQCheckModifier;
    state.shockColumnFlag = ShockColumnFlag;
    state.shockTarget = ShockTarget;
    state.shockHexes = ShockHexes;
    bus::WriteFields(stream, state);
}

void Combat::ReadState(SuperString& stream) {
    SavedUnitState common;
    SavedCombatState read;
    if (ReadCombatState(stream, common, read)) ApplyCombatState(common, read);
}

// Runs the same reading and checks as ReadState but drops the result, so the unit stays unchanged
// while the stream still advances or fails.
int16_t Combat::CheckState(SuperString& stream) const {
    SavedUnitState common;
    SavedCombatState read;
    return ReadCombatState(stream, common, read);
}

int16_t Combat::ReadCombatState(SuperString& stream, SavedUnitState& common, SavedCombatState& read) const {
    // Everything is read and checked before anything is applied: a refused state changes nothing.
    if (!ReadSavedState(stream, common)) return 0;
    // Must come before ReadFields: Fields lists the shock target and shock hexes only when this is
    // set. Left at 0 for a selected unit, those values would stay unread in the stream.
    read.selected = common.selected;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;
    // Without a landscape no hex counts as on the map, so a selected unit's state then passes only
    // with shock target -1 and no shock hexes.
    const auto onMap = [this](int16_t at) { return landscape && landscape->IsInsideMap(at); };
    // Hits above the troop quality would break the hit arithmetic, shock hexes off the map the occupant
    // lists: a damaged save is refused.
    const bool sound =
        read.cohesionHits >= 0 && read.cohesionHits <= TroopQuality &&
        (!read.selected || ((read.shockTarget == -1 || onMap(read.shockTarget)) &&
                            std::all_of(read.shockHexes.begin(), read.shockHexes.end(), onMap)));
    if (!sound) {
        stream.SetFailed();
        return 0;
    }
    return 1;
}

void Combat::ApplyCombatState(const SavedUnitState& common, const SavedCombatState& read) {
    ApplySavedState(common);
    CohesionHits = static_cast<uint16_t>(read.cohesionHits);
    Routing = read.routing;
    // Whether the unit routs decides whether it has a zone, and kept searches are tied to the
    // map's board version, so the map is told of the change.
    if (landscape) landscape->NoteBoardChange();
    RepeatOrderHitTaken = read.repeatOrderHitTaken;
    TQCheckModifier = read.tqCheckModifier;
    ShockColumnFlag = read.shockColumnFlag;
    // For an unselected unit these two were never read and hold only defaults, so the unit's own
    // values are left alone.
    if (read.selected) {
        ShockTarget = read.shockTarget;
        ShockHexes = read.shockHexes;
    }
    // The lists are rebuilt last because they depend on the place and routing state just applied.
    // At hex -1 there is nothing to compute them from.
    if (hex != -1) {
        ComputeZones();
        ComputeRearHexes();
        ComputeFlankHexes();
        ComputeFrontHexes();
    }
}

int16_t Combat::IsRouting() const {
    return Routing != 0;
}

void Combat::ApplyUnitState(const UndoStruct& state) {
    if (!IsPossibleState(state)) return;
    VXUnit::ApplyUnitState(state);
    RepeatOrderHitTaken = state.repeatOrderFlag;
    // Undo only gives hits back; an equal or higher stored figure changes nothing. With 3 hits
    // now, 1 stored and a troop quality of 5, the unit returns to 1 hit and the message carries 20
    // percent.
    if (state.cohesionHits >= 0 && state.cohesionHits < CohesionHits) {
        CohesionHits = static_cast<uint16_t>(state.cohesionHits);
        const int16_t percent = model::CohesionPercent(CohesionHits, TroopQuality);
        Query(msg::LogicalCommand,
              LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<short>(percent), hex,
                                 msg::RestoreCohesion.Id()));
    }
    if (actedThisActivation == 0) {
        if (CohesionHits > 0)
            model::SwitchCommand(*this, model::kRestoreCohesionCommand, model::MenuSwitch::kEnable,
                                 model::MenuDelivery::kQuery);
        // The flag follows the leader's activity stored in the undo entry, not the present one. An
        // inactive leader gives EndOfTurn; otherwise a unit already used this turn gets the gray
        // flag and an unused one the normal flag.
        const MessageId command = !state.leaderActive ? msg::EndOfTurn.Id()
                                  : usedThisTurn      ? msg::RaiseGrayFlags.Id()
                                                      : msg::RaiseFlags.Id();
        Query(msg::LogicalCommand,
              LogicalCommandInfo(static_cast<uint16_t>(unitNumber), nullptr, hex, command));
    }
    RecomputeZones();
    UpdateStatusText();
}

int16_t Combat::OnUnitSelected(int16_t selectedHex) {
    const int16_t granted = VXUnit::OnUnitSelected(selectedHex);
    // Only a granted selection forgets the old shock target; a refused one keeps it. OnSelected
    // later chooses its branch by this value.
    if (granted != 0) ShockTarget = -1;
    return granted;
}

// Sets up one of three selections: rally only for a routing unit, normal orders when no shock
// target is set, or a locked unit when one is.
void Combat::OnSelected() {
    if (IsRouting()) rallyOnly = 1;
    VXUnit::OnSelected();
    RoutPending = 0;
    Advancing = 0;
    if (rallyOnly) {
        // Deselection now goes to EndRallySelection instead of the ordinary handler. This follows
        // the base call so that the rally handlers have the last word.
        Unsubscribe<&VXUnit::OnSelected>(msg::LogicalObjectSelected);
        Unsubscribe<&VXUnit::OnUnitDeselected>(msg::UnitDeselected);
        Subscribe<&Combat::EndRallySelection>(msg::UnitDeselected);
        Subscribe<&Combat::OnRallyCommand>(msg::Rally);
        model::SwitchCommand(*this, model::kRallyCommand, model::MenuSwitch::kEnable);
        Post(msg::HighlightRegion, hex);
        if (twoHex) Post(msg::HighlightRegion, GetSecondHex());
        Query(msg::InvalidateView);
    } else if (ShockTarget == -1) {
        // The menu command and its subscription are switched on together, and only for a unit that
        // has hits to recover, has not acted and may take orders. OnUnitDeselected undoes both.
        if (CohesionHits > 0 && actedThisActivation == 0 && noOrdersSelection == 0) {
            model::SwitchCommand(*this, model::kRestoreCohesionCommand, model::MenuSwitch::kEnable);
            Subscribe<&Combat::OnCohesionRestored>(msg::UnitRestoreCohesion);
        }
        UpdateStatusText();
    } else {
        for (int16_t command :
             {model::kRotateCounterClockwiseCommand, model::kRotateClockwiseCommand, model::kAboutFaceCommand,
              model::kBackwardMovementCommand, model::kRestoreCohesionCommand}) {
            // About-face is switched only for two-hex units, here and on deselection.
            if (command == model::kAboutFaceCommand && !twoHex) continue;
            model::SwitchCommand(*this, command, model::MenuSwitch::kDisable);
        }
        ShockHexes.Clear();
        Unsubscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
        // The legal hexes go into the message before the list is cleared; the other way round, no
        // hex would be named for dehighlighting.
        Post(msg::DehighlightRegions, legalHexes);
        Post(msg::InvalidateView);
        legalHexes.Clear();
    }
}

void Combat::OnUnitDeselected() {
    VXUnit::OnUnitDeselected();
    for (int16_t command : {model::kRotateCounterClockwiseCommand, model::kRotateClockwiseCommand,
                            model::kAboutFaceCommand, model::kRallyCommand, model::kRestoreCohesionCommand}) {
        if (command == model::kAboutFaceCommand && !twoHex) continue;
        model::SwitchCommand(*this, command, model::MenuSwitch::kDisable);
    }
    Post(msg::ChangeCursor, "ArrowCursor");
    // Done whether or not this selection subscribed, since OnSelected does so only under its
    // conditions.
    Unsubscribe<&Combat::OnCohesionRestored>(msg::UnitRestoreCohesion);
    Advancing = 0;
    // Empties the two status panes that UpdateStatusText fills.
    Post(msg::SetItemText, SetTextData(BusMessage(2), "", 1));
    Post(msg::SetItemText, SetTextData(BusMessage(2), "", 2));
}

void Combat::OnBeginTurn(int16_t turn) {
    // Counts before the base handles the turn: a unit at 1 goes to 2, while one at 0 stays there
    // and does not start routing.
    if (Routing > 0) ++Routing;
    VXUnit::OnBeginTurn(turn);
}

// The details page belongs to the game shell, which the model cannot reach: the shell answers the query
// with the page and closes it before answering.
int16_t Combat::ViewDetails() {
    static_cast<void>(DirectQuery(msg::ShowUnitDetails, this));
    return 0;
}

void Combat::UpdateCursor(int16_t cursorHex) {
    // A cursor is posted on every call, so moving off a shock hex brings the arrow back.
    Post(msg::ChangeCursor, ShockHexes.Contains(cursorHex) ? "sword.ani" : "ArrowCursor");
    VXUnit::UpdateCursor(cursorHex);
}

int32_t Combat::OrderMoveWithin(int16_t target, const List<short>& reachable, const PlannedMove* planned) {
    const int32_t result = VXUnit::OrderMoveWithin(target, reachable, planned);
    // A move that was not made costs no hit. When the hit for a repeated order makes the unit
    // rout, the caller is also told the move was not made, so the order stops there.
    if (result == model::kMoveNotMade) return result;
    if (TakeRepeatOrderHit(kMoveAgainSentence)) return model::kMoveNotMade;
    return result;
}

int32_t Combat::QueryAttribute(int16_t parameter) {
    switch (parameter) {
        case 1:
            return TroopQuality;
        case 2:
            return CohesionHits;
        case 3:
            return Size;
        case 9:
            return CombatType;
        case 21:
            return Routing;
        default:
            return VXUnit::QueryAttribute(parameter);
    }
}

int16_t Combat::IsFrontOccupied() {
    if (!landscape) return 0;
    for (short frontHex : FrontHexes) {
        // The occupant's side is not asked, so a friendly unit in front counts as well.
        if (landscape->IsHexOccupied(frontHex)) return 1;
    }
    return 0;
}

int16_t Combat::IsShockHex(int16_t shockHex) const {
    return ShockHexes.Contains(shockHex);
}

int16_t Combat::OrderShock(int16_t target) {
    AddCombatants(target);
    // From here HasEnemyInZone answers 0, and the acted flag set next keeps OnSelected from
    // offering cohesion recovery.
    legalToOrder = 0;
    actedThisActivation = 1;
    return 1;
}

// Reads the current figures, so it has to run after hits change, as at the end of ApplyUnitState.
void Combat::UpdateStatusText() {
    const std::string abbreviation = CombatTypeAbbreviation(CombatType);
    Post(msg::SetItemText, SetTextData(BusMessage(2), name + " (" + abbreviation + ")", 1));
    const std::string figures = model::LoadText(model::kTroopQualityLabel) + " " +
                                std::to_string(TroopQuality) + "  " + model::LoadText(model::kHitsLabel) +
                                std::to_string(CohesionHits) + "  " + model::LoadText(model::kSizeLabel) +
                                std::to_string(Size);
    Post(msg::SetItemText, SetTextData(BusMessage(2), figures, 2));
}

// The editing commands of a scenario: painting and selecting hexes, dropping, grouping, removing and
// refacing units, the Hex Properties dialog's changes and the unit editor.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "editor/document/CScenario.h"
#include "editor/model/HexDirections.h"
#include "platform/core/codepage.h"
#include "platform/mfc/afx.h"

namespace {

// Directions run from 1 to 8, but a hex has six sides: 3 and 7 cross none and are left out. Code
// that walks all eight instead has to skip the directions for which GetHexNum gives a negative
// number.
constexpr int kSideDirections[6] = {1, 2, 4, 5, 6, 8};
constexpr const char* kSameNation = "Unit must fight for the same nation as its group!";
constexpr const char* kAltitudeRange = "The altitude must be from 0 to 9.";
constexpr const char* kAltitudeStep =
    "Cannot have two hexes together that have more than 1 altitude difference";
// The game refuses a scenario with a unit on a hex no unit may stand on.
constexpr const char* kClosedHex = "A unit cannot stand on an impassable hex!";
constexpr const char* kNothingToDrop = "Choose a unit to drop from the unit painter's list.";
constexpr const char* kClosedSecondHex = "The other side of this double sized unit is on an impassable hex!";

void Refuse(const char* text) {
    AfxMessageBox(text, MB_OK);
}

// The cast gives null for a unit that is no CCombat, so such a unit counts as single sized
// whatever its other fields hold.
bool IsDoubleSize(const CBaseUnit& unit) {
    const auto* combat = dynamic_cast<const CCombat*>(&unit);
    return combat != nullptr && combat->doubleSize != 0;
}

// The altitude the Hex Properties dialog's text gives: its leading decimal number (0 without one) kept as
// one byte, none when the text begins with "-" or the byte is 255.
std::optional<int> AltitudeFromText(const std::string& text) {
    // Only a leading "-" means that the altitude stays as it is. An empty text falls through the
    // loop and gives 0.
    if (!text.empty() && text[0] == '-') return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // The mask keeps a long row of digits from growing without limit and leaves the low byte,
        // which is all that is used below, unaffected. "12ab" gives 12, and "300" gives 44 (300 -
        // 256).
        value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFFFFu;
    }
    const auto byte = static_cast<uint8_t>(value);
    if (byte == 255) return std::nullopt;
    return static_cast<int8_t>(byte);
}

}  // namespace

// Falls back to kOffensive without an active group, so a caller that asks too early gets a valid
// behaviour and no null is followed.
int32_t CScenario::GetActiveGroupBehaviour() const {
    return activeGroup != nullptr ? activeGroup->behaviour : CGroup::kOffensive;
}

void CScenario::SetActiveGroupBehaviour(int32_t behaviour) {
    // An Edit takes the saved form when it is made and compares it when it goes out of scope. It
    // must therefore stand before the first change, and it then covers each return after it.
    const Edit edit(*this);
    if (activeGroup != nullptr) activeGroup->behaviour = behaviour;
}

// The caller supplies altitudeOf so that neighbours can be judged by altitudes not yet written to
// the map. Painting reads the map as it is, while ApplyHexProperties answers with the new altitude
// for neighbours that are selected too.
template <class AltitudeOf>
bool CScenario::AltitudeFits(int hex, int altitude, AltitudeOf altitudeOf) {
    for (int direction : kSideDirections) {
        const int next = map.GetHexNum(hex, direction);
        // A negative number means no neighbour on that side, so the map's edge sets no limit.
        // Altitude 3 beside 1 fails with a difference of 2, and 2 beside 1 fits.
        if (next >= 0 && std::abs(altitudeOf(next) - altitude) > 1) return false;
    }
    return true;
}

bool CScenario::PaintHex(int hex) {
    // A hex off the map counts as done, not as refused: false is kept for the cases that have
    // shown a message.
    if (!map.IsOnMap(hex)) return true;
    const Edit edit(*this);
    // This is a copy. Nothing reaches the map until SetHex, so the refusals below can simply
    // return.
    CHex record = map.GetHex(hex);
    switch (questions_.GetMapPaintMode()) {
        case kPaintAltitude: {
            const int altitude = questions_.GetPaintAltitude();
            // A typed altitude cut to the map's byte would paint another one (256 would be water).
            if (altitude < 0 || altitude > kHighestPaintAltitude) {
                Refuse(kAltitudeRange);
                return false;
            }
            if (!AltitudeFits(hex, altitude, [&](int next) { return map.GetHex(next).GetAltitude(); })) {
                Refuse(kAltitudeStep);
                return false;
            }
            record.SetAltitude(static_cast<int8_t>(altitude));
            map.SetHex(hex, record);
            UpdateAllViews(kHintHex, hex);
            break;
        }
        // Water is stored as altitude 0. This mode sets it beside any height, without the step
        // check of kPaintAltitude.
        case kPaintWater:
            record.SetAltitude(0);
            map.SetHex(hex, record);
            UpdateAllViews(kHintHex, hex);
            break;
        case kPaintWoods:
        case kPaintRocky:
        case kPaintRoad: {
            const int mode = questions_.GetMapPaintMode();
            // Painting replaces the hex's codes instead of adding to them: woods painted over a
            // road leave only woods.
            record.ClearAttributes();
            record.AddAttribute(mode == kPaintWoods   ? editor::kWoods
                                : mode == kPaintRocky ? editor::kRocky
                                                      : editor::kRoad);
            map.SetHex(hex, record);
            UpdateAllViews(kHintHex, hex);
            if (mode != kPaintRoad) break;
            // Road pictures join their neighbours' roads.
            for (int direction = 1; direction <= 8; ++direction) {
                const int next = map.GetHexNum(hex, direction);
                // Some of the eight directions have no neighbour, either at the map's edge or
                // because no side lies that way.
                if (next < 0) continue;
                map.drawHex(next);
                UpdateAllViews(kHintHex, next);
            }
            break;
        }
        default:
            break;
    }
    return true;
}

void CScenario::SelectHex(int hex, bool add) {
    if (!add) selectedHexes.clear();
    if (hex == -1) return;
    // The toggle matters only with `add`, since otherwise the list has just been emptied. With 5
    // and 9 selected, adding 5 leaves 9, while selecting 5 without `add` leaves 5 alone.
    const auto at = std::find(selectedHexes.begin(), selectedHexes.end(), hex);
    if (at != selectedHexes.end())
        selectedHexes.erase(at);
    else
        selectedHexes.push_back(static_cast<int16_t>(hex));
}

// The tests run first, and the unit, its group and its place on the map come only after the last
// of them, so a refusal has nothing to undo. The one thing that can outlast a refusal is a choice
// the Alliance dialog stored in fightingFor, which is not part of the saved form.
bool CScenario::DropUnit(int hex) {
    if (!map.IsOnMap(hex)) return false;
    const CBaseUnit* chosen = questions_.GetUnitToDrop();
    // Nothing chosen, or Advance past the end of the list: said, for the click otherwise does nothing.
    if (chosen == nullptr) {
        Refuse(kNothingToDrop);
        return false;
    }
    // A unit the save would refuse is refused here, where it is placed, rather than at every save.
    if (const std::optional<std::string> problem = UnitSaveProblem(*chosen)) {
        Refuse(problem->c_str());
        return false;
    }
    const Edit edit(*this);
    if (!chosen->IsLeader() && activeGroup == nullptr) {
        Refuse("You must drop and select a leaders group before dropping a unit.");
        return false;
    }
    // The second argument also finds a double sized unit that has only its second hex here.
    if (GetUnitAt(hex, true) != nullptr) {
        Refuse("There is already a unit in that hex!");
        return false;
    }
    if (map.IsClosed(hex)) {
        Refuse(kClosedHex);
        return false;
    }
    // A unit of a third nation takes the side chosen in the Alliance dialog: with home 1 and
    // visitor 2, a unit of nation 5 may become 1 or 2. The test for side >= 0 below is needed
    // because a side nation not yet chosen is -1 too, and a cancelled dialog would otherwise match
    // it.
    NATION side = chosen->nation;
    if (side != homeNation && side != visitorNation)
        side =
            questions_.RunFightingFor(homeNation, visitorNation, chosen->name, chosen->nation, fightingFor);
    // A cancelled Alliance dialog leaves no side: the unit is not placed.
    const bool hasSide = side >= 0 && (side == homeNation || side == visitorNation);
    // activeGroup can be followed here because a unit that is no leader was refused above without
    // one.
    if (!chosen->IsLeader() &&
        (!hasSide || activeGroup->leader == nullptr || side != activeGroup->leader->nation)) {
        Refuse(kSameNation);
        return false;
    }
    // Only a leader gets here without a side. Cancelling the dialog is his user's choice, so no
    // message follows.
    if (!hasSide) return false;

    // The unit faces away from its own rout edge, four of the eight steps round. Facings 1 and 5
    // are moved on by one because a second hex lies two steps clockwise of the facing, and from 1
    // or 5 that would be 3 or 7, where a hex has no side. Home edge 1 gives 5, then 6, with the
    // second hex at 8.
    DIRECTION facing = Clockwise(side == homeNation ? homeRoutEdge : visitorRoutEdge, 4);
    if (facing == 1 || facing == 5) facing = Clockwise(facing, 1);
    if (IsDoubleSize(*chosen)) {
        const int second = HexNeighbour(hex, Clockwise(facing, 2));
        // This test comes before the two below, which need a hex that is on the map.
        if (!map.IsOnMap(second)) {
            Refuse("The other side of this double sized unit is off the map!");
            return false;
        }
        if (GetUnitAt(second, true) != nullptr) {
            Refuse("There is a unit that is blocking the other side of this double sized unit!");
            return false;
        }
        if (map.IsClosed(second)) {
            Refuse(kClosedSecondHex);
            return false;
        }
    }
    // Code 11 shares the artillery's class but is no class of its own.
    std::unique_ptr<CBaseUnit> unit(chosen->unitType == UNIT_OXYBELE ? nullptr
                                                                     : editor::MakeUnit(chosen->unitType));
    if (unit == nullptr) {
        Refuse("Invalid unit type in CVxeditDoc::DropUnit");
        return false;
    }
    unit->CopyFrom(*chosen);
    // The side goes on the copy alone, so the painter's unit keeps its own nation. It is set
    // before the search below, which thus compares the unit as it would be placed.
    unit->nation = side;
    for (POSITION at = GetScenarioUnits().GetHeadPosition(); at != nullptr;) {
        const auto* placed = static_cast<const CBaseUnit*>(GetScenarioUnits().GetNext(at));
        if (!placed->IsSame(*unit)) continue;
        // The name is cut to 300 characters. With 19 for the fixed words, at most 11 for the
        // number and the terminator, the text needs no more than 331 of the 400.
        char text[400];
        std::snprintf(text, sizeof text, "%.300s is already in hex %d", placed->name.c_str(), placed->hex);
        Refuse(text);
        return false;
    }

    CGroup* founded = nullptr;
    if (unit->IsLeader()) {
        // The group's name must be unique, so underscores are put in front until it is: a second
        // "Name" becomes "_Name" and a third "__Name".
        std::string name = MakeIdentifier(unit->name);
        while (GroupNameExists(name)) name = "_" + name;
        auto group = std::make_unique<CGroup>(static_cast<int16_t>(nextGroupId++), name);
        // The group only points to its leader and does not own him. RemoveUnitAt therefore has to
        // take the group out before it deletes the unit.
        group->leader = static_cast<CLeader*>(unit.get());
        unit->groupId = group->id;
        // The plain pointer stays good after the move, because the vector takes over the
        // unique_ptr and the group itself stays where it is.
        founded = group.get();
        groups.push_back(std::move(group));
        questions_.RefreshGroups();
    }
    // From here the unit is held by plain pointers in the unit list and on the map, and
    // RemoveUnitAt is where it is deleted.
    CBaseUnit* placed = unit.release();
    placed->hex = static_cast<int16_t>(hex);
    unitList.AddScenarioUnit(placed);
    // The facing is set before the unit goes on the map, since it decides where the second hex of
    // a double sized unit lies.
    placed->facing = facing;
    map.PlaceUnit(placed, hex);
    if (founded != nullptr) {
        SetActiveGroup(founded);
        questions_.SelectGroupOfLeader(founded->leader);
    } else {
        // It fights for the group's side (checked above). The selection stays as the views outline it.
        placed->groupId = activeGroup->id;
    }
    UpdateAllViews(kHintHex, hex);
    return true;
}

void CScenario::AddSelectionToGroup() {
    if (activeGroup == nullptr) return;
    const Edit edit(*this);
    bool refused = false;
    for (int16_t hex : selectedHexes) {
        CBaseUnit* unit = GetUnitAt(hex, true);
        // Leaders are passed over because a leader's groupId names the group he founded, and
        // GroupOf finds that group by it.
        if (unit == nullptr || unit->IsLeader()) continue;
        // The same rule as dropping: a unit fights for its group's side.
        if (activeGroup->leader == nullptr || unit->nation != activeGroup->leader->nation) {
            // A misfit does not stop the loop: the units that match still join, and one message at
            // the end speaks for all the others.
            refused = true;
            continue;
        }
        unit->groupId = activeGroup->id;
    }
    if (refused) Refuse(kSameNation);
}

// Goes by groupId and not by the group's leader pointer, so it holds only for a unit that leads
// the group it belongs to. The result must be compared with groups.end() before use.
std::vector<std::unique_ptr<CGroup>>::iterator CScenario::GroupOf(const CBaseUnit& leader) {
    return std::find_if(groups.begin(), groups.end(),
                        [&](const auto& group) { return group->id == leader.groupId; });
}

// Makes no Edit and tells no views, so that RemoveSelectedUnits can do both once around many
// calls. An empty hex answers true, as there is nothing left to remove.
bool CScenario::RemoveUnitAt(int hex) {
    CBaseUnit* unit = GetUnitAt(hex, true);
    if (unit == nullptr) return true;
    if (unit->IsLeader()) {
        const auto group = GroupOf(*unit);
        if (group != groups.end()) {
            for (POSITION at = GetScenarioUnits().GetHeadPosition(); at != nullptr;) {
                const auto* other = static_cast<const CBaseUnit*>(GetScenarioUnits().GetNext(at));
                // The whole unit list is searched before anything changes, so a leader who still
                // has units keeps his group intact.
                if (other != unit && other->groupId == unit->groupId) return false;
            }
            // Keeps the group alive to the end of this block. activeGroup may still point to it
            // while RefreshGroups runs, until SetActiveGroup below replaces it.
            const std::unique_ptr<CGroup> gone = std::move(*group);
            groups.erase(group);
            questions_.RefreshGroups();
            // The first remaining group becomes active even when the removed one was not the
            // active group.
            SetActiveGroup(groups.empty() ? nullptr : groups.front().get());
            questions_.SelectGroupOfLeader(groups.empty() ? nullptr : groups.front()->leader);
            unit->groupId = -1;
        }
    }
    // The map and the list both hold the pointer, so both must let go of it before the delete.
    map.RemoveUnit(unit);
    unitList.RemoveScenarioUnit(unit);
    delete unit;
    return true;
}

void CScenario::RemoveSelectedUnits() {
    const Edit edit(*this);
    const auto pass = [&] {
        bool all = true;
        // The call stands before `&& all` on purpose: the other way round, one refused leader
        // would stop the removal of every later unit. With a leader in hex 10 and his unit in 11,
        // the first pass refuses 10 and clears 11, and the second clears 10. A third pass could do
        // no more, as only leaders are refused.
        for (int16_t hex : selectedHexes) all = RemoveUnitAt(hex) && all;
        return all;
    };
    // A leader whose last units go in the first pass goes in the second.
    if (!pass() && !pass())
        Refuse("You must remove or reassign units of this leader's group before you remove him.");
    UpdateAllViews(kHintAll, 0);
}

void CScenario::RefaceSelection(DIRECTION facing) {
    const Edit edit(*this);
    bool failed = false;
    for (int16_t hex : selectedHexes) {
        CBaseUnit* unit = GetUnitAt(hex, true);
        if (unit == nullptr) continue;
        if (IsDoubleSize(*unit)) {
            // Measured from the unit's main hex, because the selected hex may be its second one.
            const int second = HexNeighbour(unit->hex, Clockwise(facing, 2));
            const CBaseUnit* there = map.IsOnMap(second) ? GetUnitAt(second, true) : nullptr;
            // Finding the unit itself in the new second hex is no obstacle, as when it already has
            // this facing.
            if (!map.IsOnMap(second) || (there != nullptr && there != unit) || map.IsClosed(second)) {
                failed = true;
                continue;
            }
        }
        unit->facing = facing;
    }
    if (failed) Refuse("One or more double sized units could not be refaced.");
    UpdateAllViews(kHintAll, 0);
}

void CScenario::MoveUnit(CBaseUnit& unit, int hex) {
    if (map.IsClosed(hex)) {
        Refuse(kClosedHex);
        return;
    }
    // The second hex follows from the facing the unit has now, which a move leaves alone: with
    // facing 2 it is the neighbour of `hex` in direction 4.
    if (IsDoubleSize(unit) && map.IsClosed(HexNeighbour(hex, Clockwise(unit.facing, 2)))) {
        Refuse(kClosedSecondHex);
        return;
    }
    const Edit edit(*this);
    map.MoveUnit(&unit, hex);
    UpdateAllViews(kHintAll, 0);
}

void CScenario::ClearSelectedHexProperties() {
    const Edit edit(*this);
    for (int16_t hex : selectedHexes) {
        // The selection may hold numbers that are not on the map, as SelectHex stores what it is
        // given.
        if (!map.IsOnMap(hex)) continue;
        map.ClearHexProperties(hex);
        // The neighbours share the cleared sides.
        for (int direction = 1; direction <= 8; ++direction)
            if (const int next = map.GetHexNum(hex, direction); next >= 0) map.drawHex(next);
    }
    UpdateAllViews(kHintAll, 0);
}

void CScenario::EditHexProperties() {
    // The Edit spans the dialog as well, because the dialog is handed the map itself. A cancel
    // that changed nothing leaves the modified mark as it was.
    const Edit edit(*this);
    HexProperties answer;
    if (questions_.RunHexProperties(selectedHexes, map, answer)) ApplyHexProperties(answer);
    UpdateAllViews(kHintAll, 0);
}

// Works in a fixed order: check the altitude, copy the old records, write sides, codes and
// altitude, then see whether a unit's hex became closed and, if so, write the old records back.
void CScenario::ApplyHexProperties(const HexProperties& answer) {
    // The altitude goes to every selected hex or, when one of them would step by more than 1 from a
    // neighbour (a selected neighbour counting with its new altitude), nothing of the dialog applies.
    const std::optional<int> altitude = AltitudeFromText(answer.altitudeText);
    if (altitude) {
        const auto selected = [&](int next) {
            return std::find(selectedHexes.begin(), selectedHexes.end(), next) != selectedHexes.end();
        };
        // Two selected neighbours raised together from 1 to 3 do not hinder each other, as both
        // count as 3. An unselected neighbour still at 1 differs by 2 and refuses the whole
        // answer.
        const bool fits = std::all_of(selectedHexes.begin(), selectedHexes.end(), [&](int16_t hex) {
            return !map.IsOnMap(hex) || AltitudeFits(hex, *altitude, [&](int next) {
                return selected(next) ? *altitude : map.GetHex(next).GetAltitude();
            });
        });
        if (!fits) {
            Refuse(kAltitudeStep);
            return;
        }
    }
    // The selected hexes and their neighbours, which share their sides, as they were: a change that would
    // close a hex a unit stands on is taken back whole.
    std::vector<std::pair<int, CHex>> before;
    // All records are copied before the first write. A hex listed twice, as selected and as a
    // neighbour, thus has two equal copies, and the order of restoring does not matter.
    for (int16_t hex : selectedHexes) {
        if (!map.IsOnMap(hex)) continue;
        before.emplace_back(hex, map.GetHex(hex));
        for (int direction : kSideDirections)
            if (const int next = map.GetHexNum(hex, direction); next >= 0)
                before.emplace_back(next, map.GetHex(next));
    }
    // Only hexes that hold a unit and are open now are watched. A unit already on a closed hex
    // does not block further edits there.
    std::vector<int> standing;
    for (const auto& [hex, record] : before)
        if (GetUnitAt(hex, true) != nullptr && !map.IsClosed(hex)) standing.push_back(hex);

    const CHex& edited = answer.hex;
    for (int direction : kSideDirections) {
        if (!answer.sideChanged[static_cast<std::size_t>(CHex::SideIndex(direction))]) continue;
        for (int16_t hex : selectedHexes) {
            if (!map.IsOnMap(hex)) continue;
            // Read afresh for each side and hex: selected hexes can be neighbours, and an older
            // copy could undo what an earlier pass wrote to a side they share.
            CHex record = map.GetHex(hex);
            // Both side codes the dialog edits: the minor river and the impassable side.
            for (uint8_t code : {editor::kMinorRiver, editor::kImpassable}) {
                if (edited.HasSideCode(direction, code))
                    record.AddSideCode(direction, code);
                else
                    record.RemoveSideCode(direction, code);
            }
            map.SetHex(hex, record);
        }
    }
    if (answer.attributesChanged) {
        // The edited codes replace those of each selected hex as a whole, so an empty list clears
        // them.
        std::vector<uint8_t> codes;
        for (int i = 0; i < edited.GetAttributeCount(); ++i) codes.push_back(edited.GetAttribute(i));
        for (int16_t hex : selectedHexes) {
            if (!map.IsOnMap(hex)) continue;
            CHex record = map.GetHex(hex);
            record.SetAttributes(static_cast<int>(codes.size()), codes.data());
            map.SetHex(hex, record);
        }
    }
    if (altitude) {
        for (int16_t hex : selectedHexes) {
            if (!map.IsOnMap(hex)) continue;
            CHex record = map.GetHex(hex);
            record.SetAltitude(static_cast<int8_t>(*altitude));
            map.SetHex(hex, record);
        }
    }
    // Tested after all three kinds of change, so that it judges their combined result.
    const bool closesUnit =
        std::any_of(standing.begin(), standing.end(), [&](int hex) { return map.IsClosed(hex); });
    if (closesUnit)
        for (const auto& [hex, record] : before) map.SetHex(hex, record);
    // Every hex that shares a changed side shows it.
    for (const auto& [hex, record] : before) map.drawHex(hex);
    if (closesUnit) Refuse(kClosedHex);
}

// The Edit watches the scenario's own saved form, while the unit templates go to two files of
// their own and are written at once. The writes are separate, so a failure of the first does not
// keep the second from being tried.
void CScenario::RunUnitEditor() {
    const Edit edit(*this);
    questions_.RunUnitEditor(unitList);
    questions_.RefreshUnitPainter();
    // The templates are the user's work: a failed write is reported, not dropped silently.
    if (!unitList.SaveMainUnits())
        Refuse(("Can't write the unit template file: " + platform::PageFromUtf8(unitList.GetMainFile()))
                   .c_str());
    if (!unitList.SaveMasterUnits())
        Refuse(("Can't write the unit template file: " + platform::PageFromUtf8(unitList.GetMasterFile()))
                   .c_str());
    UpdateAllViews(kHintAll, 0);
}

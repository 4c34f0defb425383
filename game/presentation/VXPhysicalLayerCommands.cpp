// VXPhysicalLayer: the rules' commands as the figures of this view play them (facings and missile bearings
// turned to the screen, renames while animation is off, the unit dots kept where the units stand, an
// elephant's rampage), combats, flags, the end of a turn, selection and a unit's hexes.
#include <algorithm>
#include <optional>

#include "framework/bus/Utils.h"
#include "framework/landscape/Direction.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXUnit.h"
#include "game/presentation/LayerFigure.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXPhysicalLayer.h"

namespace {

// Turns logical commands from the rules into messages for figures, addressed by slot, and hands
// their follow-ups back in the order the commands came in. ForwardCommand adapts a copy of a
// command for the screen and AnimateCombat spreads one combat over many figures; both send through
// SendCommand. A command with a follow-up gets a ticket in the shared completions queue, and the
// figure reports that ticket to OnFigureCommandDone. HandOnCompletions then posts from the head of
// the queue, so a later command that finishes early waits for the earlier ones. The unit dots live
// in unitPositions, which is changed when a command is forwarded, not when its animation ends.
MessageId Named(const char* name) {
    return bus::RegisterFixedMessageName(name);
}

// The screen direction a missile flies in for its bearing sector (0 to 23); nothing for another sector.
std::optional<DIRECTION> BearingDirection(short bearing) {
    if (bearing < 0 || bearing > 23) return std::nullopt;
    if (bearing == 0 || bearing == 23) return static_cast<DIRECTION>(3);
    if (bearing <= 4) return static_cast<DIRECTION>(4);
    // Each further sector of three bearings turns one step clockwise: 5-7 is 5, ..., 17-19 is 1, 20-22 is 2.
    return static_cast<DIRECTION>((5 + (bearing - 5) / 3 - 1) % 8 + 1);
}

}  // namespace

// A negative side or one past the table takes the colour of entry 3, so a caller never indexes
// outside kSideColours.
int32_t VXPhysicalLayer::SideColour(int32_t side) {
    const auto index = static_cast<size_t>(side);
    return side >= 0 && index < kSideColours.size() ? kSideColours[index] : kSideColours[3];
}

// The two views turn by two steps in opposite ways, so the same logical facing appears four of the
// eight steps apart, half a circle, on the normal and the reversed layer.
DIRECTION VXPhysicalLayer::TurnToScreen(DIRECTION logical) const {
    return (layerNumber & kReversed) == 0 ? RotateClockwise(logical, 2) : RotateCounterClockwise(logical, 2);
}

// Returns -1 after reporting the failure, so callers must test for a negative slot. The range is
// checked before the cast because a number such as 65537 would otherwise wrap to unit 1 and find
// the wrong figure.
int16_t VXPhysicalLayer::SlotOfUnit(int32_t unit) {
    PhysicalObject* figure = unit >= 0 && unit <= 0xFFFF ? ObjectOf(static_cast<uint16_t>(unit)) : nullptr;
    if (figure != nullptr) return figure->Slot();
    ReportFailure(
        "Unit " + std::to_string(unit) + " has no figure on layer " + std::to_string(layerNumber) + ".",
        kSourceName, __LINE__);
    return -1;
}

void VXPhysicalLayer::SendCommand(int16_t slot, const LogicalCommandInfo& command) {
    LogicalCommandInfo sent(command);
    // The figure never sees the rules' own follow-up. It gets FigureCommandDone with a ticket
    // instead, and the original follow-up and its extra wait in the queue. The ticket is queued
    // before the command is sent, so a figure that finishes during the query still finds it there.
    if (command.followUp.Id() != NULL_EVENT) {
        sent.followUp = msg::FigureCommandDone.Id();
        sent.extra = std::make_unique<Container<long>>(AwaitCompletion(command, slot, false));
    }
    List<VectorBusResponse> answers = VectorQuery(slot, LOGICAL_COMMAND, Container<LogicalCommandInfo>(sent));
    DeleteResponses(answers);
}

// The completion joins the back of the queue already done, with slot -1 because no figure owns it.
// It is posted at once only if nothing older is still waiting, which keeps the rules' order even
// for commands nobody plays.
void VXPhysicalLayer::CompleteUnplayed(const LogicalCommandInfo& info) {
    if (info.followUp.Id() == NULL_EVENT) return;
    static_cast<void>(AwaitCompletion(info, -1, true));
    HandOnCompletions();
}

// Each entry owns a clone of the extra payload, since it outlives the command passed in. The
// ticket returned is the one stored in the entry.
long VXPhysicalLayer::AwaitCompletion(const LogicalCommandInfo& command, int16_t slot, bool done) {
    completions.push_back(PendingCompletion{
        nextTicket, slot, command.followUp,
        std::unique_ptr<ContainerBase>(command.extra ? command.extra->Clone() : nullptr), done});
    return nextTicket++;
}

// Suppose tickets 10, 11 and 12 belong to slots 4, 7 and 4. When 12 finishes, 10 is marked done
// too and is posted, but 12 stays queued until slot 7 finishes 11.
void VXPhysicalLayer::OnFigureCommandDone(long ticket) {
    const auto finished = std::find_if(completions.begin(), completions.end(),
                                       [ticket](const PendingCompletion& p) { return p.ticket == ticket; });
    // A ticket the line no longer holds was released already.
    if (finished == completions.end()) return;
    // The figure plays its commands in the order it was given them: one given before this one and still
    // waiting never comes.
    for (auto pending = completions.begin(); pending != finished; ++pending)
        if (pending->slot == finished->slot) pending->done = true;
    finished->done = true;
    HandOnCompletions();
}

// Marks everything a slot still owes as done, so that the queue does not wait for that figure.
// Negative slots are refused because -1 marks entries without a figure.
void VXPhysicalLayer::ReleaseCompletionsOf(int16_t slot) {
    if (slot < 0) return;
    bool released = false;
    for (PendingCompletion& pending : completions) {
        if (pending.slot != slot || pending.done) continue;
        pending.done = true;
        released = true;
    }
    if (released) HandOnCompletions();
}

void VXPhysicalLayer::HandOnCompletions() {
    while (!completions.empty() && completions.front().done) {
        heldSince.reset();
        // The entry is taken out of the queue before it is posted, so a handler that comes back
        // into this layer does not meet it a second time.
        const PendingCompletion next = std::move(completions.front());
        completions.pop_front();
        // Other layers run the same queue but drop the result here; otherwise the rules would hear
        // one completion from each layer.
        if (!ActsForBattle(layerNumber)) continue;
        if (next.extra) {
            Post(next.followUp.Id(), *next.extra);
        } else {
            PostEmpty(next.followUp.Id());
        }
    }
}

// Keeps a head that never reports from blocking finished entries behind it for ever. The clock
// runs only while such an entry exists, so a long animation with nothing done behind it is not cut
// short.
void VXPhysicalLayer::LimitHeldCompletions(uint32_t now) {
    const bool holding =
        !completions.empty() && std::any_of(completions.begin() + 1, completions.end(),
                                            [](const PendingCompletion& p) { return p.done; });
    if (!holding) {
        heldSince.reset();
        return;
    }
    if (!heldSince) {
        heldSince = now;
        return;
    }
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 is 32.
    if (now - *heldSince < kLongestHoldMs) return;
    completions.front().done = true;
    HandOnCompletions();
    // The next head holds from now on.
    LimitHeldCompletions(now);
}

void VXPhysicalLayer::PaintRegion(int16_t region, int32_t colour) {
    int16_t u = 0, v = 0;
    if (RegionCell(region, u, v)) PaintCell(u, v, colour);
}

// unitPositions holds two slots per cell, the second one regionCount entries after the first, with
// -1 for empty. With 100 regions, cell 12 uses entries 12 and 112. Only the first slot is painted,
// so changes to the second leave the map as it looks.
void VXPhysicalLayer::MoveUnitDot(int16_t from, int16_t to) {
    if (unitPositions.empty()) return;
    const int32_t cells = regionCount;
    const int32_t vacated = CellIndex(from);
    if (vacated < 0) return;
    // A unit leaving a cell that holds two is taken from the second slot, so that the dot stays.
    auto i = static_cast<size_t>(vacated + cells);
    if (unitPositions[i] == -1) i = static_cast<size_t>(vacated);
    const int32_t colour = unitPositions[i];
    // A unit the map does not hold here leaves every slot as it is.
    if (colour == -1) return;
    unitPositions[i] = -1;
    if (i < static_cast<size_t>(cells)) PaintRegion(from, 0);
    // If the destination is no cell of the map, the unit has already left its old cell and its dot
    // is simply gone.
    const int32_t filled = CellIndex(to);
    if (filled < 0) return;
    auto j = static_cast<size_t>(filled);
    if (unitPositions[j] != -1) j += static_cast<size_t>(cells);
    unitPositions[j] = colour;
    if (j < static_cast<size_t>(cells)) PaintRegion(to, colour);
}

// Writes the first slot only. A colour of -1 empties it and paints the cell with 0.
void VXPhysicalLayer::SetUnitDot(int16_t region, int32_t colour) {
    const int32_t index = CellIndex(region);
    if (unitPositions.empty() || index < 0) return;
    unitPositions[static_cast<size_t>(index)] = colour;
    PaintRegion(region, colour == -1 ? 0 : colour);
}

void VXPhysicalLayer::ForwardCommand(const LogicalCommandInfo& info) {
    PhysicalObject* figure = ObjectOf(info.objectNumber);
    if (figure == nullptr) {
        ReportFailure("A command for unit " + std::to_string(static_cast<int16_t>(info.objectNumber)) +
                          ", which has no figure on this layer, is completed unplayed.",
                      kSourceName, __LINE__);
        CompleteUnplayed(info);
        return;
    }
    const int16_t slot = figure->Slot();
    const BusMessage id = info.command;
    // Changes go into the copy, while info keeps the logical payload and the original follow-up
    // that CompleteUnplayed needs.
    LogicalCommandInfo copy(info);
    if (id == LOGICAL_OBJECT_MOVED || id == msg::UnitTeleport.Id()) {
        List<short> path;
        short first = 0, last = 0;
        if (ExtractPayload(info.data.get(), path) && path.PeekFirst(first) && path.PeekLast(last))
            MoveUnitDot(first, last);
    }
    // The hit is not played, but its follow-up must still be answered or the rules would wait for
    // it.
    if (id == msg::CohesionHit.Id() && rampagePending != 0) {
        // Hits of a rampage are shown by the rampage itself.
        CompleteUnplayed(info);
        return;
    }
    if (id == msg::ElephantRampage.Id()) {
        // The step events go to the elephant's slot ahead of the rampage command itself, which is
        // sent at the end of this method. The figure met is told how many events to expect: a step
        // with both a rout and a withdrawal counts two.
        for (const RampageStruct& step : rampageSteps) {
            auto* met = dynamic_cast<LayerFigure*>(ObjectOf(static_cast<uint16_t>(step.unit)));
            if (step.unit < 0 || met == nullptr) continue;
            if (step.routs != 0) met->AddPendingRampageEvent();
            if (step.withdrew != 0) met->AddPendingRampageEvent();
            SendCommand(
                slot, LogicalCommandInfo(0, new Container<RampageEventStruct>(RampageEventStruct{step, met}),
                                         0, Named("RampageEvent"), 0, new Container<short>(0)));
        }
        rampagePending = 0;
        // The steps went to this elephant; another rampage brings its own.
        rampageSteps.Clear();
    }
    if (id == CHANGE_UNIT_FACING || id == msg::ChangeFacingNA.Id()) {
        DIRECTION facing = DIRECTION_NONE;
        ExtractPayload(info.data.get(), facing);
        copy.data = std::make_unique<Container<DIRECTION>>(TurnToScreen(facing));
    }
    if (id == msg::MissileFire.Id()) {
        // The -1 stands if the payload cannot be read, which gives no direction and so completes
        // the command unplayed.
        short bearing = -1;
        ExtractPayload(info.data.get(), bearing);
        const std::optional<DIRECTION> direction = BearingDirection(bearing);
        // A missile is shown on a layer with a map view, and played on the layer the battle waits for.
        const bool shown =
            viewOpen[(layerNumber & kReversed) != 0 ? 1 : 0] != 0 || ActsForBattle(layerNumber);
        if (!shown || !direction) {
            CompleteUnplayed(info);
            return;
        }
        // The reversed view looks from the other side, hence four steps: bearing 10 is direction
        // 6, shown there as 2.
        const DIRECTION screen = (layerNumber & kReversed) != 0 ? RotateClockwise(*direction, 4) : *direction;
        copy.data = std::make_unique<Container<DIRECTION>>(screen);
    }
    // The tests above use id, the command as received, while those below use copy.command, so a
    // rout renamed here to UnitEliminated still clears its dot.
    if (walkingAnimationOff != 0 || viewports.IsEmpty()) {
        if (id == LOGICAL_OBJECT_MOVED) copy.command = msg::UnitTeleport.Id();
        if (id == CHANGE_UNIT_FACING) copy.command = msg::ChangeFacingNA.Id();
        if (id == msg::AboutFace.Id()) copy.command = msg::AboutFaceNA.Id();
        if (id == msg::TerminalRout.Id()) copy.command = msg::UnitEliminated.Id();
    }
    if (copy.command == msg::TerminalRout.Id() || copy.command == msg::UnitEliminated.Id() ||
        copy.command == msg::UnitRemoved.Id())
        SetUnitDot(info.hex, -1);
    // The figure takes a screen direction here, so the unit pointer in the payload is replaced by
    // its turned facing.
    if (copy.command == msg::UnitInserted.Id()) {
        VXUnit* unit = nullptr;
        if (ExtractPayload(info.data.get(), unit) && unit != nullptr) {
            SetUnitDot(info.hex, SideColour(unit->GetSide()));
            copy.data = std::make_unique<Container<DIRECTION>>(TurnToScreen(unit->GetFacing()));
        }
    }
    SendCommand(slot, copy);
}

void VXPhysicalLayer::AnimateCombat(const LogicalCommandInfo& info) {
    CombatInfo combat;
    if (!ExtractPayload(info.data.get(), combat)) {
        ReportFailure("A combat without its record is completed unplayed.", kSourceName, __LINE__);
        CompleteUnplayed(info);
        return;
    }
    // Hits are sent before the combat animation and carry no follow-up, so they add nothing to the
    // queue.
    for (const MethodOfDeathStruct& hit : combat.hits) {
        const int16_t slot = SlotOfUnit(hit.unit);
        if (slot >= 0)
            SendCommand(
                slot, LogicalCommandInfo(static_cast<uint16_t>(slot), new Container<MethodOfDeathStruct>(hit),
                                         0, msg::CohesionHit.Id()));
    }
    List<short> strikers, struck;
    for (const short unit : combat.attackers)
        if (const int16_t slot = SlotOfUnit(unit); slot >= 0) strikers.Append(slot);
    for (const short unit : combat.defenders)
        if (const int16_t slot = SlotOfUnit(unit); slot >= 0) struck.Append(slot);
    const List<short> strikersRegions = RegionsOfSlots(strikers);
    const List<short> struckRegions = RegionsOfSlots(struck);
    const MessageId id =
        combatAnimationOff != 0 || viewports.IsEmpty() ? Named("CombatDontAnimate") : Named("CombatAnimate");
    // Only the first striking figure of the layer the battle waits for carries the completion, so that the
    // rules hear it once; with no striking figure the layer completes the combat itself.
    if (ActsForBattle(layerNumber)) {
        // TakeFirst removes this striker from the list, so the loop below does not send it the
        // combat twice. With strikers 3 and 5, slot 3 gets the follow-up and slot 5 the plain
        // command.
        short first = 0;
        if (strikers.TakeFirst(first)) {
            SendCommand(first,
                        LogicalCommandInfo(static_cast<uint16_t>(first),
                                           new Container<List<short>>(struckRegions), 0, id, info.followUp,
                                           info.extra ? info.extra->Clone() : new Container<short>(0)));
        } else {
            CompleteUnplayed(info);
        }
    }
    for (const short slot : strikers)
        SendCommand(slot, LogicalCommandInfo(static_cast<uint16_t>(slot),
                                             new Container<List<short>>(struckRegions), 0, id));
    for (const short slot : struck)
        SendCommand(slot, LogicalCommandInfo(static_cast<uint16_t>(slot),
                                             new Container<List<short>>(strikersRegions), 1, id));
}

// Joins the answers in the order of the slots and keeps duplicates, so a hex reported by two
// figures appears twice.
List<short> VXPhysicalLayer::RegionsOfSlots(const List<short>& slots) {
    List<short> regions;
    for (const short slot : slots) {
        List<VectorBusResponse> answers = VectorQueryNamedEmpty(slot, "GetRegions");
        for (const VectorBusResponse& answer : answers) {
            List<short> theirs;
            if (ExtractPayload(answer.reply, theirs))
                for (const short region : theirs) regions.Append(region);
        }
        DeleteResponses(answers);
    }
    return regions;
}

// Lowers the flags raised by the previous call before raising new ones; draining flaggedFigures
// also empties it for the new slots. Units without a figure are skipped and not remembered.
void VXPhysicalLayer::RaiseFlags(const RaiseFlagsStruct& flags) {
    unsigned short slot = 0;
    while (flaggedFigures.TakeFirst(slot))
        SendCommand(static_cast<int16_t>(slot),
                    LogicalCommandInfo(slot, nullptr, 0, Named("LowerFlags"), 0, new Container<short>(0)));
    for (const unsigned short unit : flags.flagUnits) {
        const int16_t raised = SlotOfUnit(unit);
        if (raised < 0) continue;
        flaggedFigures.Append(static_cast<unsigned short>(raised));
        const MessageId id = flags.grayUnits.Contains(unit) ? msg::RaiseGrayFlags.Id() : Named("RaiseFlags");
        SendCommand(raised, LogicalCommandInfo(static_cast<uint16_t>(raised), nullptr, 0, id, 0,
                                               new Container<short>(0)));
    }
}

void VXPhysicalLayer::EndOfTurn() {
    ContainerBase* answer =
        Query(LOGICAL_COMMAND,
              Container<LogicalCommandInfo>(LogicalCommandInfo(
                  0, new Container<short>(0), 0, msg::EndOfTurn.Id(), 0, new Container<short>(0))));
    delete answer;
}

void VXPhysicalLayer::SelectFigure(const LogicalCommandInfo& info) {
    // Set even when the unit turns out to have no figure.
    selectionSeen = 1;
    const int16_t slot = SlotOfUnit(info.objectNumber);
    if (slot < 0) return;
    List<VectorBusResponse> answers = VectorQueryNamed(slot, "Selected", Container<short>(0));
    DeleteResponses(answers);
}

// Leaves flaggedFigures as it is, so the next RaiseFlags still sends LowerFlags to this slot if it
// was raised.
void VXPhysicalLayer::DropUnitFlags(short unit) {
    const int16_t slot = SlotOfUnit(unit);
    if (slot >= 0)
        SendCommand(slot, LogicalCommandInfo(static_cast<uint16_t>(slot), new Container<short>(0), 0,
                                             Named("DropFlags"), 0, new Container<short>(0)));
}

// Gives an empty list when the unit has no figure or no answer can be read.
List<short> VXPhysicalLayer::GetUnitRegions(short unit) {
    const int16_t slot = SlotOfUnit(unit);
    List<short> regions;
    if (slot < 0) return regions;
    List<VectorBusResponse> answers = VectorQueryNamedEmpty(slot, "GetRegions");
    // The last answer counts.
    for (const VectorBusResponse& answer : answers) {
        List<short> theirs;
        if (ExtractPayload(answer.reply, theirs)) regions = theirs;
    }
    DeleteResponses(answers);
    return regions;
}

// How a unit turns: facing changes in steps that skip the corners without hexsides, the pivots of two-hex
// units, the rotate and about-face handlers, the turn orders of the computer opponent, and the unit's hex
// fans and lines. Paths and moves live in the unit's move code.
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/Facing.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/model/VXUnit.h"

namespace {

// The answer of a "ChangeFacing" query: done when nobody answered.
int16_t ChangeFacingAnswer(const std::optional<short>& reply) {
    return reply.value_or(model::kTurnDone);
}

// A facing asked for from outside: a value 1 to 8, with the corners north and south turned to the facing
// clockwise of them; DIRECTION_NONE for anything else.
DIRECTION TargetFacing(DIRECTION wanted) {
    if (wanted < DIRECTION_NORTH || wanted > DIRECTION_NORTH_WEST) return DIRECTION_NONE;
    if (wanted == DIRECTION_NORTH) return DIRECTION_NORTH_EAST;
    if (wanted == DIRECTION_SOUTH) return DIRECTION_SOUTH_WEST;
    return wanted;
}

}  // namespace

int16_t VXUnit::SetFacing(DIRECTION newFacing) {
    facing = newFacing;
    return model::kTurnDone;
}

int16_t VXUnit::ChangeFacing(TURN_DIRECTION turn, int16_t steps) {
    if (!IsLeader()) {
        legalToOrder = 0;
        actedThisActivation = 1;
    }
    const int16_t clockwise = turn != TURN_COUNTER_CLOCKWISE;
    // Six steps bring a unit back to its facing, so any count (a negative one too) turns at most five.
    const int16_t count = static_cast<int16_t>((steps % 6 + 6) % 6);
    const DIRECTION target = model::TurnFacing(facing, clockwise, count);
    if (selected && !rallyOnly) Post(msg::DehighlightRegions, legalHexes);

    int16_t result = model::kTurnDone;
    if (twoHex && steps == 3) {
        Post(msg::LogicalCommand,
             LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<unsigned char>(0), 0,
                                msg::AboutFace.Id(), msg::AboutFaceDone.Id(), new Container<short>(0)));
        std::swap(hex, secondHex);
        SetFacing(target);
    } else {
        for (int16_t step = 0; step < count; ++step) {
            const DIRECTION next = model::StepFacing(facing, clockwise);
            if (next == DIRECTION_NONE) break;
            if (!twoHex) {
                facing = next;
                continue;
            }
            // Clockwise the unit pivots about its second hex and its hex swings; counter-clockwise the other
            // way round.
            const int16_t entered = clockwise ? LeftNeighbour(secondHex, next) : RightNeighbour(hex, next);
            // The map's edge: the pivot cannot be made, the unit keeps the facing it has.
            if (entered == -1) break;
            Post(msg::LogicalCommand,
                 LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<DIRECTION>(next),
                                    clockwise ? secondHex : hex, CHANGE_UNIT_FACING,
                                    msg::ChangeFacingDone.Id(), new Container<short>(0)));
            facing = next;
            if (clockwise) {
                landscape->RemoveUnitFromHex(this, hex);
                hex = entered;
                landscape->AddUnitToHex(this, hex);
                if (IsRouting() || IsRoutPending()) {
                    Post(msg::ChangeFacingDone);
                    return model::kTurnCutShortByRout;
                }
            } else {
                landscape->RemoveUnitFromHex(this, secondHex);
                secondHex = entered;
                landscape->AddUnitToHex(this, secondHex);
                if (IsRouting()) continue;
            }
            if (landscape->IsThreatened(entered, side, this)) {
                result = model::kTurnThreatened;
                break;
            }
        }
        if (!twoHex) {
            Post(msg::LogicalCommand,
                 LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<DIRECTION>(facing), hex,
                                    CHANGE_UNIT_FACING, msg::ChangeFacingDone.Id(), new Container<short>(0)));
        }
    }

    if (selected && !rallyOnly) {
        if (movementRemaining == 0) {
            model::SwitchCommand(*this, model::kRotateClockwiseCommand, model::MenuSwitch::kDisable,
                                 model::MenuDelivery::kPost);
            model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand, model::MenuSwitch::kDisable,
                                 model::MenuDelivery::kPost);
        }
        if (twoHex) UpdateRotateCommands();
        legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
        if (!moveInProgress) {
            Post(msg::HighlightRegions, legalHexes);
            Post(msg::InvalidateView);
        }
    }
    return result;
}

int16_t VXUnit::OnRotateLeft() {
    const int16_t answer = ChangeFacingAnswer(
        DirectQuery(msg::ChangeFacing, ChangeFacingStruct(TURN_COUNTER_CLOCKWISE, 1, unitNumber)));
    if (answer == model::kTurnThreatened) StartOWSegment();
    return answer;
}

int16_t VXUnit::OnRotateRight() {
    const int16_t oldHex = hex;
    const int16_t answer =
        ChangeFacingAnswer(DirectQuery(msg::ChangeFacing, ChangeFacingStruct(TURN_CLOCKWISE, 1, unitNumber)));
    if (twoHex) ApplyMoveCohesionCost(oldHex, hex);
    if (answer == model::kTurnThreatened) StartOWSegment();
    return answer;
}

int16_t VXUnit::OnAboutFace() {
    movementRemaining = movementRemaining >= 3 ? static_cast<uint16_t>(movementRemaining - 3) : 0;
    DirectQuery(msg::ChangeFacing, ChangeFacingStruct(TURN_CLOCKWISE, 3, unitNumber));
    return 0;
}

int16_t VXUnit::Turn(TURN_DIRECTION turn, int16_t steps) {
    if (steps == 0) return 0;
    const int16_t answer =
        ChangeFacingAnswer(DirectQuery(msg::ChangeFacing, ChangeFacingStruct(turn, steps, unitNumber)));
    if (IsCombatUnit()) legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    if (answer == model::kTurnThreatened) StartOWSegment();
    return answer;
}

int16_t VXUnit::TurnToFacing(DIRECTION wanted) {
    const DIRECTION target = TargetFacing(wanted);
    if (target == DIRECTION_NONE) return 0;
    const int16_t clockwiseSteps = model::FacingSteps(facing, target, 1);
    const int16_t counterSteps = model::FacingSteps(facing, target, 0);
    if (clockwiseSteps < 0 || counterSteps < 0) return 0;
    if (clockwiseSteps >= counterSteps) return Turn(TURN_COUNTER_CLOCKWISE, counterSteps);
    return Turn(TURN_CLOCKWISE, clockwiseSteps);
}

int16_t VXUnit::CanRotateTo(DIRECTION wanted) {
    const DIRECTION target = TargetFacing(wanted);
    if (target == DIRECTION_NONE) return 0;
    if (!twoHex) return 1;
    const int16_t clockwiseSteps = model::FacingSteps(facing, target, 1);
    const int16_t counterSteps = model::FacingSteps(facing, target, 0);
    if (clockwiseSteps < 0 || counterSteps < 0 || !landscape) return 0;
    // An about-face exchanges the two hexes and swings nothing.
    if (counterSteps == 3) return 1;
    const bool counterClockwise = clockwiseSteps >= counterSteps;
    const int16_t count = counterClockwise ? counterSteps : clockwiseSteps;
    DIRECTION stepFacing = facing;
    int16_t previous = counterClockwise ? secondHex : hex;
    for (int16_t step = 0; step < count; ++step) {
        stepFacing = model::StepFacing(stepFacing, !counterClockwise);
        const int16_t entered =
            counterClockwise ? RightNeighbour(hex, stepFacing) : LeftNeighbour(secondHex, stepFacing);
        if (entered == -1 || landscape->IsHexOccupied(entered) ||
            landscape->HexsideBetweenHasFeature(previous, entered, 20)) {
            return 0;
        }
        previous = entered;
    }
    return 1;
}

List<short> VXUnit::GetHexFan(int16_t fanHex, int16_t depth, DIRECTION direction) {
    List<short> fan;
    fan.Append(fanHex);
    if (depth <= 1 || !landscape) return fan;
    // The two branches of a fan are the zone directions of its direction. North and south (and anything
    // that is no unit facing) have none: a fan turned that way is its hex alone.
    DIRECTION branches[2];
    model::ZoneDirections(direction, branches);
    for (const DIRECTION branch : branches) {
        if (branch == DIRECTION_NONE) continue;
        const LogicalRegion* next = landscape->GetNeighbourRegion(fanHex, static_cast<int16_t>(branch));
        if (!next) continue;
        const DIRECTION onward =
            direction == DIRECTION_EAST || direction == DIRECTION_WEST ? direction : branch;
        // The sub-fan joins from its end, each hex moved to the end of the fan.
        List<short> sub = GetHexFan(next->hex, static_cast<int16_t>(depth - 1), onward);
        short subHex = 0;
        while (sub.TakeLast(subHex)) {
            fan.RemoveAll(subHex);
            fan.Append(subHex);
        }
    }
    return fan;
}

List<short> VXUnit::GetHexLineTo(int16_t target) const {
    if (!landscape) return List<short>();
    return landscape->GetHexLine(hex, target);
}

void VXUnit::StartOWSegment() {
    owSegmentStarting = 1;
    owSegmentDue = 1;
    if (!IsSubscribed<&VXUnit::OnBeginOWSegment>(msg::BeginOWSegment))
        Subscribe<&VXUnit::OnBeginOWSegment>(msg::BeginOWSegment);
    Post(msg::BeginOWSegment);
}

void VXUnit::OnBeginOWSegment() {
    if (!owSegmentStarting) return;
    owSegmentStarting = 0;
    Unsubscribe<&VXUnit::OnBeginOWSegment>(msg::BeginOWSegment);
    BeginOWSegment();
}

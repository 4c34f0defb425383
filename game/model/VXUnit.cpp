// VXUnit's construction, placement, two-hex geometry, the module's orders-phase statics, the commentary name,
// the attribute query and the turn and activation resets. Turning, moving, undo and the bus handlers have
// files of their own.
#include "game/model/VXUnit.h"

#include "game/model/BattleRoster.h"
#include "game/model/Group.h"
#include "game/model/VXLogicalLandscape.h"

// OnBeginLeaderOrdersPhase puts back only this one; it leaves BackwardMovement and DeploymentLine
// as they stand.
int16_t VXUnit::NoOrdersLeft = 0;
int16_t VXUnit::BackwardMovement = 0;
int16_t VXUnit::DeploymentLine = 0;

// The unit starts with full movement points, so HasMoved answers 0. Only the group id comes from
// the record: the group pointer stays null until SetGroup.
VXUnit::VXUnit(const VXUnitData& record, const std::string& name)
    : BattleHandlers(record, name),
      facing(record.facing),
      movementAllowance(record.movementAllowance),
      movementRemaining(record.movementAllowance),
      side(static_cast<int32_t>(record.side)),
      groupId(record.groupId),
      entryTurn(record.entryTurn),
      landscape(record.landscape) {}

VXUnit::~VXUnit() {
    // Without this the roster could go on announcing to a destroyed unit. A unit without a roster
    // has nothing to leave.
    if (model::BattleRoster* roster = model::RosterOf(*this)) roster->LeaveAnnouncements(*this);
}

bool VXUnit::Matches(int32_t criterion) {
    // A criterion of -1 matches a unit that is off the map.
    return criterion == hex;
}

bool VXUnit::MatchesPayload(const ContainerBase& payload) {
    short at = -1;
    // The extraction must succeed first: a payload of another type would otherwise leave -1 in
    // place and match a unit off the map.
    return ExtractPayload(&payload, at) && at == hex;
}

void VXUnit::SetHex(int16_t newHex) {
    // The hex must be stored first, because UpdateSecondHex works from it.
    Unit::SetHex(newHex);
    if (twoHex) UpdateSecondHex();
}

int16_t VXUnit::IsTwoHex() const {
    return twoHex;
}

int16_t VXUnit::IsRouting() const {
    return 0;
}

int16_t VXUnit::GetSecondHex() const {
    return twoHex ? secondHex : -1;
}

int16_t VXUnit::IsOnMap() const {
    // Both tests are needed, since a unit removed from play may still hold a hex number.
    return !removedFromPlay && hex != -1;
}

int16_t VXUnit::IsEnemyOf(int32_t otherSide) const {
    return otherSide != side;
}

void VXUnit::SetGroup(Group* newGroup) {
    group = newGroup;
    // A non-null group leaves groupId as it was; only losing the group resets it and withdraws the
    // permission to order.
    if (!newGroup) {
        groupId = -1;
        legalToOrder = 0;
    }
}

int16_t VXUnit::GetStepCost(int16_t, int16_t) {
    return 0;
}

uint16_t VXUnit::GetMoveCohesionCost(int16_t, int16_t, int16_t) {
    return 0;
}

int16_t VXUnit::ApplyMoveCohesionCost(int16_t, int16_t) {
    return 0;
}

void VXUnit::UpdateRotateCommands() {}

int16_t VXUnit::GetPlainStepCost(int16_t, int16_t) {
    return 1;
}

std::string VXUnit::GetCommentaryName() const {
    std::string text = "\\B\\N";
    // The side must fit one character: side 3 gives "3", while 10 and 11 give the characters after
    // "9", ":" and ";".
    text += static_cast<char>('0' + side);
    text += name;
    text += "\\n\\b";
    return text;
}

int16_t VXUnit::IsRoutPending() const {
    return 0;
}

void VXUnit::AddCombatants(int16_t) {}

void VXUnit::OnBeginTurn(int16_t) {
    // These two flags last the whole turn, so OnBeginLeaderOrdersPhase leaves them alone.
    usedThisTurn = 0;
    ralliedOrReplenished = 0;
}

void VXUnit::MissileVolley(int16_t) {}

void VXUnit::OnBeginLeaderOrdersPhase() {
    // A static, so each unit told of the phase writes the same 0 again.
    NoOrdersLeft = 0;
    movementRemaining = movementAllowance;
    actedThisActivation = 0;
    // Stays 0 until the legal units of this activation are announced.
    legalToOrder = 0;
    RepeatOrderHitTaken = 0;
    // A skirmisher's free turns last one activation, whether or not it moved.
    TurnedThisActivation = 0;
    HasFired = 0;
}

int16_t VXUnit::ViewDetails() {
    return 0;
}

void VXUnit::BeginOWSegment() {}

int16_t VXUnit::Fire(int16_t) {
    return 0;
}

int16_t VXUnit::NearestEnemyInFront() {
    return -1;
}

int16_t VXUnit::NearestEnemyToRear() {
    return -1;
}

int16_t VXUnit::NearestEnemyOnFlank() {
    return -1;
}

int16_t VXUnit::IsMissileTarget(int16_t) {
    return 0;
}

int32_t VXUnit::QueryAttribute(int16_t parameter) {
    switch (parameter) {
        case 4:
            return movementAllowance;
        case 5:
            return movementRemaining;
        case 10:
            return hex;
        case 11:
            // A one-hex unit answers -1 here, the same as an unknown parameter, so a caller cannot
            // tell the two apart.
            return GetSecondHex();
        case 12:
            return static_cast<int16_t>(facing);
        case 13:
            return static_cast<int16_t>(side);
        case 20:
            return IsMissileCapable();
        default:
            return -1;
    }
}

int16_t VXUnit::IsFrontOccupied() {
    return 1;
}

void VXUnit::UpdateSecondHex() {
    if (!twoHex) return;
    if (hex == -1) {
        secondHex = -1;
        return;
    }
    // SideNeighbour has no answer for these two facings and would give -1, so the previous second
    // hex is kept.
    if (facing == DIRECTION_NORTH || facing == DIRECTION_SOUTH) return;
    secondHex = RightNeighbour(hex, facing);
}

int16_t VXUnit::SecondHexAt(int16_t at, DIRECTION facingUsed) const {
    // Unlike UpdateSecondHex this keeps no earlier value: facing north or south gives -1.
    return twoHex ? RightNeighbour(at, facingUsed) : -1;
}

int16_t VXUnit::RightNeighbour(int16_t fromHex, DIRECTION facingUsed) const {
    return SideNeighbour(fromHex, facingUsed, 2);
}

int16_t VXUnit::LeftNeighbour(int16_t fromHex, DIRECTION facingUsed) const {
    return SideNeighbour(fromHex, facingUsed, -2);
}

int16_t VXUnit::SideNeighbour(int16_t fromHex, DIRECTION facingUsed, int steps) const {
    // Checked before the column arithmetic below, which only makes sense for a hex on the map.
    if (!landscape || !landscape->IsInsideMap(fromHex)) return -1;
    const DIRECTION looking = facingUsed == DIRECTION_NONE ? facing : facingUsed;
    switch (looking) {
        case DIRECTION_NORTH_EAST:
        case DIRECTION_EAST:
        case DIRECTION_SOUTH_EAST:
        case DIRECTION_SOUTH_WEST:
        case DIRECTION_WEST:
        case DIRECTION_NORTH_WEST:
            break;
        default:
            return -1;
    }
    // From the six facings let through, two steps either way lead to north, south or a diagonal,
    // never to east or west. North-east turns clockwise to south-east and counter-clockwise to
    // north-west.
    const DIRECTION toward =
        steps > 0 ? RotateClockwise(looking, steps) : RotateCounterClockwise(looking, -steps);
    // Odd columns sit half a hex lower than even ones.
    const int odd = (fromHex / 100) % 2;
    int neighbour = -1;
    switch (toward) {
        case DIRECTION_NORTH:
            neighbour = fromHex - 1;
            break;
        case DIRECTION_SOUTH:
            neighbour = fromHex + 1;
            break;
        case DIRECTION_NORTH_EAST:
            neighbour = fromHex + 100 - (1 - odd);
            break;
        case DIRECTION_SOUTH_EAST:
            neighbour = fromHex + 100 + odd;
            break;
        case DIRECTION_SOUTH_WEST:
            neighbour = fromHex - 100 + odd;
            break;
        case DIRECTION_NORTH_WEST:
            neighbour = fromHex - 100 - (1 - odd);
            break;
        default:
            return -1;
    }
    const auto result = static_cast<int16_t>(neighbour);
    // On the map's rim the sum can name a hex that does not exist, which becomes -1.
    return landscape->IsInsideMap(result) ? result : -1;
}

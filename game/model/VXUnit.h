// VXUnitData and VXUnit: the common record and the common base of every unit of the battle, fighting unit
// or leader, with the unit's place, facing, side, group and two-hex geometry. Orders and bus handling come
// later.
#pragma once

#include <cstdint>
#include <string>

#include "framework/landscape/Direction.h"
#include "framework/physical/Unit.h"
#include "game/control/payloads/PayloadForward.h"

class VXLogicalLandscape;

// The common part of a unit's scenario record.
class VXUnitData : public UnitData {
  public:
    std::string name;
    uint16_t movementAllowance = 0;
    uint32_t side = static_cast<uint32_t>(-1);  // nation code of the unit's army
    DIRECTION facing = DIRECTION_NONE;
    int16_t groupId = -1;
    int32_t artworkIndex = -1;
    int16_t entryTurn = 0;
    VXLogicalLandscape* landscape = nullptr;  // not owned
};

class VXUnit : public Unit {
  public:
    // Hex, unit number, allowance, side, facing, group id and map from the record; no group; one hex.
    VXUnit(const VXUnitData& record, const std::string& name);
    ~VXUnit() override;

    // The prototype's factory: a new unit of the concrete class.
    VXUnit* Create(const UnitData& record) override = 0;
    // Stores the hex; a two-hex unit then recomputes its second hex.
    void SetHex(int16_t hex) override;
    // Whether the unit holds `hex` in its zone of control.
    virtual int16_t IsHexInZone(int16_t hex) const = 0;
    // Stores the facing only (the second hex follows at the next SetHex).
    virtual void SetFacing(DIRECTION facing);
    virtual int16_t IsMissileCapable() const = 0;
    virtual int16_t IsCombatUnit() const = 0;
    virtual int16_t IsLeader() const = 0;
    virtual int16_t IsTwoHex() const;
    virtual int16_t IsRouting() const;

    // The second hex of a two-hex unit (-1 when off the map); -1 for a one-hex unit.
    int16_t GetSecondHex() const;
    int32_t GetSide() const { return side; }
    DIRECTION GetFacing() const { return facing; }
    Group* GetGroup() const { return group; }
    int16_t GetGroupId() const { return groupId; }
    uint16_t GetMovementAllowance() const { return movementAllowance; }
    uint16_t GetMovementRemaining() const { return movementRemaining; }
    int16_t IsSelected() const { return selected; }
    // Not removed from play and standing on a hex.
    int16_t IsOnMap() const;
    int16_t IsRemovedFromPlay() const { return removedFromPlay; }
    // 1 when `otherSide` differs from the unit's side.
    int16_t IsEnemyOf(int32_t otherSide) const;
    // Null leaves the unit without a group (group id -1).
    void SetGroup(Group* newGroup);
    VXLogicalLandscape* GetLandscape() const { return landscape; }

    // Two-hex units only: the second hex becomes the right neighbour of the hex at the unit's facing;
    // hex -1 gives -1, facings 1 and 5 leave it as it is.
    void UpdateSecondHex();
    // The neighbour of `fromHex` in direction facing + 2 (RightNeighbour) or facing - 2 (LeftNeighbour):
    // the hex beside it as seen facing forward. Facing 0 means the unit's own. -1 for a facing other than
    // 2, 3, 4, 6, 7, 8, when `fromHex` or the neighbour is not inside the map, and when the unit has no map.
    int16_t RightNeighbour(int16_t fromHex, DIRECTION facingUsed = DIRECTION_NONE) const;
    int16_t LeftNeighbour(int16_t fromHex, DIRECTION facingUsed = DIRECTION_NONE) const;

  protected:
    int16_t secondHex = -1;
    int16_t twoHex = 0;
    int16_t selected = 0;  // selected in the orders phase, or lifted in deployment
    DIRECTION facing = DIRECTION_NONE;
    uint16_t movementAllowance = 0;
    uint16_t movementRemaining = 0;
    int32_t side = -1;
    int16_t groupId = -1;
    Group* group = nullptr;  // not owned
    int16_t removedFromPlay = 0;
    VXLogicalLandscape* landscape = nullptr;  // not owned

  private:
    int16_t SideNeighbour(int16_t fromHex, DIRECTION facingUsed, int steps) const;
};

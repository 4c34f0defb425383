// PPhalanx: the figure group of the phalanx, the one unit that stands on two adjacent hexes. Its twenty
// figures form two ranks of ten across both hexes: slots 0 to 9 are the front rank, 10 to 19 the rear, and
// slots 0 to 4 and 10 to 14 stand on the first hex, the others on the second. Seen along the facing the
// first hex is the left half. The group keeps both hexes through its moves, wheels and about-faces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/landscape/Direction.h"
#include "game/figures/VXPhysicalObject.h"

class Flag;

class PPhalanx : public VXPhysicalObject {
  public:
    static constexpr int16_t kFigures = 20;
    static constexpr int16_t kRank = 10;

    PPhalanx(const std::string& imageSetName, int16_t region, uint32_t facing);

    // The twenty slots with their rests and depths for every facing; figure 19 plays every sound.
    void BuildLayout() override;
    // The phalanx's own commands over both hexes; the rest go to the base.
    void ExecuteCommand(const LogicalCommandInfo& command) override;
    // u16 first hex, u16 second hex, then the base form. Reading is all or nothing for the two hexes.
    void Write(SuperString& stream) const override;
    void Read(SuperString& stream) override;

    // The wheel about one of the two hexes (the command's hex) to the facing of its data: the pivot hex's
    // figures turn in place, the others march to the new hex of their half; every figure's legs add up to
    // 2000 when animated.
    void ChangeFacing(const LogicalCommandInfo& command, int16_t animate) override;
    // Both hexes, the first first.
    List<short> GetRegions() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
    // The second hex lies on the other side on the reversed view.
    void SetReversed(int16_t value) override;
    // The about-face: every figure turns on the spot, its slot mirrored, and the halves swap.
    virtual void TurnAbout(const LogicalCommandInfo& command, int16_t animate);
    // Debris of a routing figure, dropped on its slot's hex; null when there is none to show.
    VXSprite* AddSpears(int16_t slot) override;
    VXSprite* AddShields(int16_t slot) override;
    VXSprite* AddHelmets(int16_t slot, int32_t direction) override;

    // The hex beside `hex` on the second half's side of a phalanx facing `f`, and on the opposite side; 0
    // for facings that are no hex side.
    int16_t SecondRegionOf(int16_t hex, uint32_t f) const;
    int16_t FirstRegionOf(int16_t hex, uint32_t f) const;
    // The second half's path beside each hex of the first half's.
    List<short> SecondPath(const List<short>& path) const;

    int16_t FirstRegion() const { return firstRegion; }
    int16_t SecondRegion() const { return secondRegion; }
    // The hex a slot stands on.
    int16_t SlotRegion(int16_t slot) const;
    static bool IsSecondHalfSlot(int16_t slot) {
        return (slot >= 5 && slot <= 9) || (slot >= 15 && slot <= 19);
    }

    // The direction a figure turning in place shows while the phalanx wheels from `from` to `to`; 0 when
    // the turn starts from a facing that is no hex side.
    static int32_t PhalanxTurnGroups(uint32_t from, uint32_t to);

  protected:
    // The casualties of a combat, `target` - fallenCount figures drawn with the generator seeded by the
    // group's hex: among the figures facing an enemy (`preferred` not 0) while there are any, else among
    // every standing one. A draw that takes nobody is made again, so that as many fall as the loss says
    // while enough stand.
    std::vector<bool> PickCombatCasualties(const std::vector<int16_t>& preferred, int16_t target) const;
    // The walking data of a slot for a facing; all zero where the data lack it.
    DirectionOffsets StepsOf(int16_t slot, uint32_t towards);

    int16_t firstRegion;
    int16_t secondRegion;

  private:
    void Rout(List<short> path);
    void Restore(int16_t percent);
    void Combat(const LogicalCommandInfo& command, const List<short>& enemies);
    void Teleport(const List<short>& path);
    void Insert(const LogicalCommandInfo& command, DIRECTION towards);
    void Move(const LogicalCommandInfo& command, List<short> path);
    // Every standing figure changes to the new hex of its half (`first` or `second`) and stands at its
    // slot's rest there, shown again when `show`.
    void PlaceFigures(int16_t first, int16_t second, bool show);
    Flag* Banner() const;
    // Debris the base would drop on the group's hex by its unit type's tables, dropped on the slot's hex
    // by the tables of the figure kind alone.
    template <class Drop>
    VXSprite* OnSlotHex(int16_t slot, Drop drop);
};
VX_TYPE_NAME(PPhalanx);

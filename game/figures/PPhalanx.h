// PPhalanx: the figure group of the phalanx, the one unit that stands on two adjacent hexes. Its twenty
// figures form two ranks of ten across both hexes: slots 0 to 9 are the front rank, 10 to 19 the rear, and
// slots 0 to 4 and 10 to 14 stand on the first hex, the others on the second. Seen along the facing the
// first hex is the left half. The group keeps both hexes through its moves, wheels and about-faces.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/figures/VXPhysicalObject.h"

class PPhalanx : public VXPhysicalObject {
  public:
    static constexpr int16_t kFigures = 20;
    static constexpr int16_t kRank = 10;

    PPhalanx(const std::string& imageSetName, int16_t region, uint32_t facing);

    // The twenty slots with their rests and depths for every facing; figure 19 plays every sound.
    void BuildLayout() override;
    // u16 first hex, u16 second hex, then the base form. Reading is all or nothing for the two hexes.
    void Write(SuperString& stream) const override;
    void Read(SuperString& stream) override;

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

  protected:
    int16_t firstRegion;
    int16_t secondRegion;
};
VX_TYPE_NAME(PPhalanx);

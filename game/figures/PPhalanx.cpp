// PPhalanx: the two hexes, the twenty-slot formation, the debris a routing figure drops on its own hex and
// the group's stream form.
#include "game/figures/PPhalanx.h"

#include <utility>

#include "framework/bus/Fields.h"
#include "framework/landscape/Direction.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/figures/Formations.h"
#include "game/presentation/HexDirections.h"

namespace {

using Rests = std::array<Point, 9>;
using Depths = std::array<int16_t, 9>;

// Draw depths of the twenty slots by facing 1 to 8 (entry 0 never read).
constexpr std::array<Depths, PPhalanx::kFigures> kDepths{{
    {0, 10, 1, 2, 2, 11, 20, 18, 19}, {0, 9, 3, 2, 4, 12, 18, 18, 17},  {0, 8, 5, 4, 6, 13, 16, 16, 15},
    {0, 7, 7, 6, 8, 14, 14, 14, 13},  {0, 6, 9, 8, 10, 15, 12, 12, 11}, {0, 5, 11, 10, 12, 16, 10, 10, 9},
    {0, 4, 13, 12, 14, 17, 8, 8, 7},  {0, 3, 15, 14, 16, 18, 6, 6, 5},  {0, 2, 17, 16, 18, 19, 4, 4, 3},
    {0, 1, 19, 18, 20, 20, 2, 2, 1},  {0, 20, 2, 1, 1, 1, 19, 17, 20},  {0, 19, 4, 1, 3, 2, 17, 17, 18},
    {0, 18, 6, 3, 5, 3, 15, 15, 16},  {0, 17, 8, 5, 7, 4, 13, 13, 14},  {0, 16, 10, 7, 9, 5, 11, 11, 12},
    {0, 15, 12, 9, 11, 6, 9, 9, 10},  {0, 14, 14, 11, 13, 7, 7, 7, 8},  {0, 13, 16, 13, 15, 8, 5, 5, 6},
    {0, 12, 18, 15, 17, 9, 3, 3, 4},  {0, 11, 20, 17, 19, 10, 1, 1, 2},
}};

// Out-of-range facings map to index 0, so a lookup stays inside the nine-entry arrays whatever
// value arrives.
size_t FacingIndex(uint32_t f) {
    return f >= 1 && f <= 8 ? f : 0;
}

}  // namespace

// The second hex is worked out in the body because SecondRegionOf reads `reversed`, a member of
// the base that has to be constructed first.
PPhalanx::PPhalanx(const std::string& imageSetName, int16_t region, uint32_t facing)
    : VXPhysicalObject(imageSetName, region, facing), firstRegion(region), secondRegion(0) {
    secondRegion = SecondRegionOf(firstRegion, facing);
    standingCount = kRank;
    figureType = kFigurePhalanx;
    layoutVariant = 1;
}

// Turns two steps clockwise from the facing, after an about-turn of four steps when the view is
// reversed. A negative answer from HexInDirection becomes 0, the value that stands for "no second
// hex" in this class.
int16_t PPhalanx::SecondRegionOf(int16_t hex, uint32_t f) const {
    auto facingHere = static_cast<DIRECTION>(f);
    if (reversed != 0) facingHere = RotateClockwise(facingHere, 4);
    const int32_t hexNext = HexInDirection(hex, RotateClockwise(facingHere, 2));
    return hexNext < 0 ? 0 : static_cast<int16_t>(hexNext);
}

// The inverse of SecondRegionOf: the same reversal, then two steps counterclockwise. ChangeFacing
// needs it when the second hex is the pivot and the first has to be found from it.
int16_t PPhalanx::FirstRegionOf(int16_t hex, uint32_t f) const {
    auto facingHere = static_cast<DIRECTION>(f);
    if (reversed != 0) facingHere = RotateClockwise(facingHere, 4);
    const int32_t hexNext = HexInDirection(hex, RotateCounterClockwise(facingHere, 2));
    return hexNext < 0 ? 0 : static_cast<int16_t>(hexNext);
}

// Gives one entry for each entry of `path`, 0 where there is no neighbour, so both halves walk
// equally many steps. It reads the current facing, so call it before the facing changes.
List<short> PPhalanx::SecondPath(const List<short>& path) const {
    List<short> second;
    for (const short hex : path) second.Append(SecondRegionOf(hex, facing));
    return second;
}

int16_t PPhalanx::SlotRegion(int16_t slot) const {
    return IsSecondHalfSlot(slot) ? secondRegion : firstRegion;
}

void PPhalanx::SetReversed(int16_t value) {
    // The base goes first because SecondRegionOf depends on `reversed`. The first hex stays and
    // the second is found anew from it.
    VXPhysicalObject::SetReversed(value);
    secondRegion = SecondRegionOf(firstRegion, facing);
}

List<short> PPhalanx::GetRegions() {
    List<short> regions;
    regions.Append(firstRegion);
    regions.Append(secondRegion);
    return regions;
}

VXPhysicalObject* PPhalanx::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PPhalanx(imageSet.Name(), newRegion, newFacing);
}

// Fills the rests, the depths and the sprites in step, so that slot k, its offsets and its depths
// share one index. Facing 1 uses "Standing" frame 0 and gives slot 0 depth 10 and slot 10 depth
// 20.
void PPhalanx::BuildLayout() {
    const size_t at = FacingIndex(facing);
    const FrameInfo standing("Standing", static_cast<int16_t>(at == 0 ? 0 : at - 1));
    for (int16_t k = 0; k < kFigures; ++k) {
        auto* rests = new std::array<Point3D, 9>();
        for (size_t f = 1; f < 9; ++f) {
            const Point p = formations::kPhalanx[static_cast<size_t>(k)][f];
            (*rests)[f] = Point3D(p.x, p.y, 0);
        }
        slotOffsets.At(slotCount++) = rests;
        slotDepths.At(depthCount++) = new std::array<int16_t, 9>(kDepths[static_cast<size_t>(k)]);
        const int16_t depth = kDepths[static_cast<size_t>(k)][at];
        auto* sprite = new VXSprite(SlotRegion(k), (*rests)[at], standing, depth, this, 1, &imageSet,
                                    &halfImageSet, &quarterImageSet, 0);
        AddSprite(sprite, (*rests)[at]);
        Post(msg::SpriteCreated, static_cast<Sprite*>(sprite));
    }
    // Entry i names the slot behind front slot i: 0 pairs with 10 and 9 with 19. Rear slots have
    // nobody behind them, hence -1.
    SetRearPartners({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    FinishLayout();
}

template <class Drop>
VXSprite* PPhalanx::OnSlotHex(int16_t slot, Drop drop) {
    const int16_t hex = region;
    const int16_t type = typeId;
    // The base's debris methods work from `region` and `typeId`, so both are exchanged just for
    // the call and put back afterwards. Slot 7, for example, drops on the second hex while the
    // group's own hex stays the first.
    region = SlotRegion(slot);
    typeId = -1;
    VXSprite* debris = drop();
    region = hex;
    typeId = type;
    return debris;
}

VXSprite* PPhalanx::AddSpears(int16_t slot) {
    // The qualified call reaches the base version; an unqualified one would come back to this
    // override and recurse without end.
    return OnSlotHex(slot, [&] { return VXPhysicalObject::AddSpears(slot); });
}

VXSprite* PPhalanx::AddShields(int16_t slot) {
    return OnSlotHex(slot, [&] { return VXPhysicalObject::AddShields(slot); });
}

VXSprite* PPhalanx::AddHelmets(int16_t slot, int32_t direction) {
    return OnSlotHex(slot, [&] { return VXPhysicalObject::AddHelmets(slot, direction); });
}

void PPhalanx::Write(SuperString& stream) const {
    bus::FieldWriter writer(stream);
    // The hexes precede the base's data, and Read takes them in the same order; change both
    // together.
    writer(firstRegion, secondRegion);
    VXPhysicalObject::Write(stream);
}

void PPhalanx::Read(SuperString& stream) {
    int16_t first = 0;
    int16_t second = 0;
    bus::FieldReader reader(stream);
    reader(first, second);
    // The second hex is beside the first, or none.
    if (stream.Failed() || (second != 0 && AreHexesAdjacent(first, second) == 0)) {
        stream.SetFailed();
        return;
    }
    // The hexes wait in locals until the base has read its part too, so a failure at either stage
    // leaves the old pair in place.
    VXPhysicalObject::Read(stream);
    if (stream.Failed()) return;
    firstRegion = first;
    secondRegion = second;
}

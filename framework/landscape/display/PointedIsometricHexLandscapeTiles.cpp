// PointedIsometricHexLandscape: what each block shows. The whole-map pass picks every base tile by the
// slopes around it and adds cliffs, river ends, road pieces, bridges, shore banks and the hex grid; the
// half base tiles that close the ragged ends of the odd block rows are picked the same way.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"

namespace {

// The road code of each direction, and the order the links are made in.
struct RoadLink {
    int16_t direction;
    int32_t code;
};
constexpr RoadLink kRoadLinks[6] = {{7, 2}, {3, 16}, {8, 1}, {2, 32}, {6, 4}, {4, 8}};

// The river end items a continuing river removes from its neighbours: for layer 2 items 2 to 7, the two
// (direction, item) pairs.
struct RiverEnd {
    int16_t direction;
    int16_t item;
};
constexpr RiverEnd kRiverEndsRemoved[6][2] = {{{8, 11}, {2, 17}}, {{2, 12}, {3, 18}}, {{3, 13}, {4, 19}},
                                              {{4, 8}, {6, 14}},  {{6, 9}, {7, 15}},  {{7, 10}, {8, 16}}};

// A base tile raised on the west side (mask 1), alone or with the north-west one (3), keeps its last variant
// for a block whose south-west neighbour, in front of that side, stands a level higher too, and a tile raised
// on the east (8), alone or with the north-east (12), for the south-east neighbour: that variant rises along
// the front side as well, so that a column of blocks below higher ground on the west or east climbs as one
// rise, where the other neighbour in front does not lie lower. The direction of that neighbour, or 0 for the
// other masks.
int16_t FrontRise(int16_t mask) {
    if (mask == 1 || mask == 3) return 6;
    if (mask == 8 || mask == 12) return 4;
    return 0;
}

}  // namespace

int16_t PointedIsometricHexLandscape::VariantStart(int16_t mask) const {
    return mask >= 0 && mask < maskCount ? variantStart[static_cast<size_t>(mask)] : 0;
}

int16_t PointedIsometricHexLandscape::VariantCount(int16_t mask) const {
    return mask >= 0 && mask < maskCount ? variantCount[static_cast<size_t>(mask)] : 0;
}

Tessel<Bitmap>& PointedIsometricHexLandscape::BlockArt() {
    if (artValue == 3) return snowBlockArt;
    if (artValue == 4) return altBlockArt;
    return blockArt;
}

int16_t PointedIsometricHexLandscape::GetBaseGroup(Tessel<Bitmap>& set) {
    return set.FindGroup("River");
}

int16_t PointedIsometricHexLandscape::LevelGroup(Tessel<Bitmap>& art, int16_t base, int16_t elevation) const {
    constexpr int32_t kSetLevels = 4, kBand = 8;
    if (base < 0) return -1;
    int32_t level = std::max<int32_t>(elevation, 0);
    if (&art != &blockArt) level = std::min<int32_t>(level, 1);
    const auto group = [base](int32_t n) { return base + n % kSetLevels + kBand * (n / kSetLevels); };
    while (level >= kSetLevels && group(level) >= art.GroupCount()) --level;
    return static_cast<int16_t>(group(level));
}

Bitmap* PointedIsometricHexLandscape::ArtItem(Tessel<Bitmap>& art, int16_t group, int32_t item) {
    if (group < 0 || group >= art.GroupCount() || item < 0 || item >= art.GetGroupSize(group)) return nullptr;
    return art.GetItemAt(static_cast<int16_t>(item), group);
}

int16_t PointedIsometricHexLandscape::BaseItem(int16_t mask, int16_t elevation, int32_t variant) const {
    return static_cast<int16_t>(VariantStart(mask) + (elevation != 0 ? 2 : 0) + variant);
}

void PointedIsometricHexLandscape::DrawEdgeFill(Bitmap& target, Point p, int16_t b, int16_t a) {
    const int16_t rows = gridSize.width;
    const auto index = static_cast<int16_t>(b * rows + a);
    const PhysicalBlock* block = BlockAt(index);
    if (block == nullptr) return;
    const int16_t z0 = block->GetElevation();
    Tessel<Bitmap>& art = BlockArt();
    for (const bool left : {true, false}) {
        if (left ? a != 1 : a != rows - 1) continue;
        const int16_t z1 = ElevationOr(BlockNeighbour(index, left ? kNW : kNE), edgeElevation);
        const int16_t z2 = ElevationOr(BlockNeighbour(index, left ? kSW : kSE), edgeElevation);
        const int16_t e = std::min({z0, z1, z2});
        int16_t mask = 0;
        if (left) {
            mask = static_cast<int16_t>((z1 - e == 1 ? 4 : 0) + (z0 - e == 1 ? 8 : 0));
        } else {
            mask = static_cast<int16_t>((z1 - e == 1 ? 2 : 0) + (z0 - e == 1 ? 1 : 0));
        }
        // The neighbours in front of a half block past the map's edge are not known: no front rise.
        const auto count =
            static_cast<int16_t>(VariantCount(mask) - (FrontRise(mask) != 0 && VariantCount(mask) > 1));
        const int16_t group = LevelGroup(art, GetBaseGroup(art), e);
        const int16_t item = BaseItem(mask, e, count > 0 ? index % count : 0);
        Point at = Point(block->GetPosition().x, block->GetPosition().y).Subtract(p);
        at.x = static_cast<int16_t>(left ? at.x - cellSize.width : at.x + 2 * cellSize.width);
        if (e < z0) at.y = static_cast<int16_t>(at.y + (z0 - e) * elevationStep);
        DrawHalf(target, at, art, group, item, left);
        if (left && block->IsItemVisible(4, 0))
            DrawHalf(target, at, hexGrid, hexGrid.CurrentGroup(), mask, true);
    }
}

void PointedIsometricHexLandscape::DrawHalf(Bitmap& target, Point at, Tessel<Bitmap>& art, int16_t group,
                                            int32_t item, bool rightHalf) {
    if (group < 0 || group >= art.GroupCount() || item < 0 || item >= art.GetGroupSize(group)) return;
    const Bitmap* shape = art.PeekItemAt(static_cast<int16_t>(item), group);
    if (shape == nullptr) return;
    const auto half = static_cast<int16_t>(shape->GetWidth() / 2);
    // The half lands with its top-left on the point less the hot spot; the area a target draws on starts at
    // its canvas's offset.
    const Point area = target.GetCanvas().offset;
    const int32_t x = at.x - shape->GetHotSpot().x, y = at.y - shape->GetHotSpot().y;
    if (x + half <= area.x || x >= area.x + target.GetWidth() || y + shape->GetHeight() <= area.y ||
        y >= area.y + target.GetHeight())
        return;
    Bitmap* tile = art.GetItemAt(static_cast<int16_t>(item), group);
    target.DrawPart(at, *tile, Box(rightHalf ? half : 0, 0, half, tile->GetHeight()), 1);
    art.ReleaseItemAt(static_cast<int16_t>(item), group);
}

void PointedIsometricHexLandscape::ShowHexGrid(int16_t on) {
    SetItemVisibleAll(4, 0, on);
}

void PointedIsometricHexLandscape::AddCliff(PhysicalBlock& block, int16_t item, const std::string& group,
                                            int16_t index, Point offset) {
    Tessel<Bitmap>& art = BlockArt();
    const int16_t found = art.FindGroup(group);
    const int16_t size = found >= 0 ? art.GetGroupSize(found) : 0;
    block.AddImage(0, item, size > 0 ? ArtItem(art, found, index % size) : nullptr, offset);
}

void PointedIsometricHexLandscape::LinkRoads(int16_t index, std::vector<int32_t> (&sums)[3]) {
    int16_t links[3] = {0, 0, 0};
    const auto link = [&](int32_t code, int16_t sumsUsed) {
        int32_t first = 0;
        int16_t added = 0;
        for (int16_t k = 0; k < sumsUsed && added < 2; ++k) {
            if (links[k] >= 2) continue;
            int32_t& sum = sums[k][static_cast<size_t>(index)];
            if (first == 0) {
                first = sum;
            } else if (sum == first) {
                continue;
            }
            sum += code;
            ++links[k];
            ++added;
        }
    };
    for (const RoadLink& road : kRoadLinks) {
        const PhysicalBlock* next = BlockAt(BlockNeighbour(index, road.direction));
        if (next != nullptr && next->GetKind() == 12) link(road.code, 3);
    }
    // A road that leaves the map links to the edge.
    for (const RoadLink& road : kRoadLinks)
        if (BlockAt(BlockNeighbour(index, road.direction)) == nullptr) link(road.code, 1);
}

void PointedIsometricHexLandscape::AddBanks(PhysicalBlock& block, int16_t index, bool shoreTile) {
    // The sides of land a bank is drawn along, in the order of the bank art's items, and the neighbour of
    // the land's beside the side's upper end: a level up, the water's tile climbs to it there.
    static constexpr int16_t kBankDirections[4] = {kNW, kNE, kE, kW};
    static constexpr int16_t kUpperEnds[4] = {kNE, kNW, kNE, kNW};
    const int16_t z = block.GetElevation();
    const int16_t variants = static_cast<int16_t>(GroupSize(overlays, "Banks") / 8);
    if (z < 1 || variants <= 0) return;
    SeedDice(BlockToRegion(index), 5);
    for (int16_t k = 0; k < 4; ++k) {
        const int16_t direction = kBankDirections[k];
        const PhysicalBlock* next = BlockAt(BlockNeighbour(index, direction));
        if (next == nullptr || next->GetElevation() != 0) continue;
        // The water's tile climbs to land a level up beside it, and the lowest land's tile whose two back
        // neighbours are water draws the bank along both; elsewhere the water lies hidden behind the land
        // or below it, and the land draws the bank.
        const bool upright = direction == kE || direction == kW;
        if (upright ? z == 1 : shoreTile) continue;
        const PhysicalBlock* upper = BlockAt(BlockNeighbour(index, kUpperEnds[k]));
        const int32_t faded = upper != nullptr && upper->GetElevation() == 1 ? 1 : 0;
        block.AddImage(1, static_cast<int16_t>(1 + k),
                       OverlayItem("Banks", variants * (2 * k + faded) + RandomBelow(variants)), Point(0, 0));
    }
}

void PointedIsometricHexLandscape::BuildOverlays() {
    const size_t count = blocks.size();
    const int16_t zoom = GetZoomLevel();
    const int16_t step = elevationStep;
    const auto lift = static_cast<int16_t>(blockSize.height * 3 / 4 - zoom + 3);
    const Point q(static_cast<int16_t>(blockSize.width / 2), lift);
    const Point r(0, lift);
    const auto raised = [&](Point p) { return Point(p.x, static_cast<int16_t>(p.y - step)); };
    const auto cliffs = [](const char* side, int16_t z) {
        return std::string(side) + (z == 3 ? " Cliffs 1-3" : " Cliffs 3-5");
    };
    std::vector<int32_t> mask(count, 0);
    std::vector<int32_t> sums[3] = {std::vector<int32_t>(count, 0), std::vector<int32_t>(count, 0),
                                    std::vector<int32_t>(count, 0)};

    for (size_t n = 0; n < count; ++n) {
        PhysicalBlock* block = blocks[n].get();
        if (block == nullptr) continue;
        const auto i = static_cast<int16_t>(n);
        const int16_t z = block->GetElevation();
        const auto near = [&](int16_t direction) { return BlockAt(BlockNeighbour(i, direction)); };
        const auto at = [&](int16_t direction) { return static_cast<size_t>(BlockNeighbour(i, direction)); };
        PhysicalBlock* west = near(kW);
        PhysicalBlock* east = near(kE);
        PhysicalBlock* southEast = near(kSE);
        PhysicalBlock* southWest = near(kSW);
        if (west != nullptr && z - west->GetElevation() == 1) mask[at(kW)] += 8;
        if (block->GetKind() == 12 && z != 0) {
            const PhysicalBlock* northWest = near(kNW);
            const PhysicalBlock* northEast = near(kNE);
            if (northWest != nullptr && northWest->GetKind() == 12 && northWest->GetElevation() - z == 1)
                block->AddImage(2, 23, OverlayItem("Road Fix", 0), Point(0, 0));
            if (northEast != nullptr && northEast->GetKind() == 12 && northEast->GetElevation() - z == 1)
                block->AddImage(2, 24, OverlayItem("Road Fix", 1), Point(0, 0));
        }
        if (east != nullptr && z - east->GetElevation() == 1) mask[at(kE)] += 1;
        if (southEast != nullptr) {
            const int16_t drop = static_cast<int16_t>(z - southEast->GetElevation());
            if (drop < 0) mask[at(kSE)] += 16;
            if (drop == 1) mask[at(kSE)] += 2;
            if (drop >= 2) {
                AddCliff(*block, 0, cliffs("SE", z), i, q);
                if (east != nullptr && z - east->GetElevation() == 1)
                    AddCliff(*east, 2, cliffs("SW", z), i, raised(r));
            }
        }
        if (southWest != nullptr) {
            const int16_t drop = static_cast<int16_t>(z - southWest->GetElevation());
            if (drop < 0) mask[at(kSW)] += 32;
            if (drop == 1) mask[at(kSW)] += 4;
            if (drop >= 2) {
                AddCliff(*block, 1, cliffs("SW", z), i, r);
                if (west != nullptr && z - west->GetElevation() == 1)
                    AddCliff(*west, 3, cliffs("SE", z), i, raised(q));
            }
        }
        if (southEast == nullptr && southWest != nullptr) {
            const PhysicalBlock* below = BlockAt(BlockNeighbour(BlockNeighbour(i, kSW), kSE));
            if (below != nullptr && z - below->GetElevation() >= 2)
                AddCliff(*block, 0, cliffs("SE", z), i, q);
        }
        if (southWest == nullptr && southEast != nullptr) {
            const PhysicalBlock* below = BlockAt(BlockNeighbour(BlockNeighbour(i, kSE), kSW));
            if (below != nullptr && z - below->GetElevation() >= 2)
                AddCliff(*block, 1, cliffs("SW", z), i, r);
        }
        for (int16_t k = 0; k < 6; ++k) {
            if (!block->HasImage(2, static_cast<int16_t>(2 + k))) continue;
            for (const RiverEnd& end : kRiverEndsRemoved[k])
                if (PhysicalBlock* next = near(end.direction)) next->SetImage(2, end.item, nullptr);
            // Sides that neighbours one level higher stand beside show at their height: a river along two
            // such sides runs there too, where their own river pieces meet it.
            const auto higher = [&](int16_t side) {
                static constexpr int16_t kScreenSides[6] = {kNW, kNE, kE, kSE, kSW, kW};
                const PhysicalBlock* next = near(kScreenSides[side % 6]);
                return next != nullptr && next->GetElevation() - z == 1;
            };
            if (higher(k) && higher(static_cast<int16_t>(k + 1)))
                for (const int16_t item : {2, 8, 14})
                    block->SetItemOffset(2, static_cast<int16_t>(item + k), raised(Point(0, 0)));
        }
        if (block->GetKind() == 12) LinkRoads(i, sums);
    }

    Tessel<Bitmap>& art = BlockArt();
    const int16_t baseGroup = GetBaseGroup(art);
    // The variant each plain block drew, or -1.
    std::vector<int32_t> plain(count, -1);
    for (size_t n = 0; n < count; ++n) {
        PhysicalBlock* block = blocks[n].get();
        if (block == nullptr) continue;
        SeedDice(BlockToRegion(static_cast<int16_t>(n)), 2);
        const bool exact = mask[n] == 48;
        const auto slope = static_cast<int16_t>(mask[n] & 15);
        const int16_t level = block->GetElevation();
        int32_t item = 0;
        if (exact) {
            item = RandomBelow(2);
        } else {
            const int16_t variants = VariantCount(slope);
            int32_t d = RandomBelow(variants);
            // Mask 0 keeps its first three variants for the plain draw: the others are drawn only when d is
            // not 0. A table of three variants or fewer keeps the first draw, never dividing by 0 or less.
            if (slope == 0) {
                if (d != 0) {
                    if (variants > 3) d = 3 + RandomBelow(variants - 3);
                } else {
                    d = RandomBelow(std::min<int16_t>(variants, 3));
                }
                // No plain block shows the picture of a plain block of its level before it (W, NW or NE on
                // the screen): it takes another of the same kind (the common or the rarer ones) by dice of
                // its hex where one is left, so that no picture repeats from a hex to its neighbour.
                const int32_t first = d < 3 ? 0 : 3;
                const int32_t kinds = d < 3 ? std::min<int32_t>(variants, 3) : variants - 3;
                std::vector<int32_t> taken;
                for (const int16_t direction : {kW, kNW, kNE}) {
                    const int16_t next = BlockNeighbour(static_cast<int16_t>(n), direction);
                    const PhysicalBlock* neighbour = BlockAt(next);
                    if (neighbour != nullptr && neighbour->GetElevation() == level &&
                        plain[static_cast<size_t>(next)] >= 0)
                        taken.push_back(plain[static_cast<size_t>(next)]);
                }
                const auto free = [&](int32_t v) {
                    return std::find(taken.begin(), taken.end(), v) == taken.end();
                };
                if (!free(d)) {
                    std::vector<int32_t> others;
                    for (int32_t v = first; v < first + kinds; ++v)
                        if (free(v)) others.push_back(v);
                    if (!others.empty())
                        d = others[static_cast<size_t>(RandomBelow(static_cast<int32_t>(others.size())))];
                }
                plain[n] = d;
            }
            if (FrontRise(slope) != 0 && variants > 1) {
                // The other neighbour in front shares the lower corner of that side: it must not lie lower,
                // or its own rise to this block would stop a level short of the corner.
                const auto index = static_cast<int16_t>(n);
                const PhysicalBlock* front = BlockAt(BlockNeighbour(index, FrontRise(slope)));
                const PhysicalBlock* beside =
                    BlockAt(BlockNeighbour(index, FrontRise(slope) == kSW ? kSE : kSW));
                const bool rises = front != nullptr && front->GetElevation() - level == 1 &&
                                   (beside == nullptr || beside->GetElevation() >= level);
                d = rises ? variants - 1 : d % (variants - 1);
            }
            item = BaseItem(slope, level, d);
        }
        const int16_t group = LevelGroup(art, baseGroup, level);
        art.SetCurrentGroup(group);
        // Kept locked as every other item of the block, so that its pixels stay while the block draws.
        block->AddImage(1, 0, ArtItem(art, group, item), Point(0, 0));
        AddBanks(*block, static_cast<int16_t>(n), exact && group == LevelGroup(art, baseGroup, 1));

        if (block->GetKind() == 12) {
            for (int16_t k = 0; k < 3; ++k) {
                int32_t s = sums[k][n];
                int32_t piece = -1;
                for (int32_t offset = 0; offset <= 9 && piece < 0; offset += 3) {
                    if (s == 5) {
                        piece = offset;
                    } else if (s == 9) {
                        piece = offset + 1;
                    } else if (s == 17) {
                        piece = offset + 2;
                    } else {
                        s /= 2;
                    }
                }
                if (piece < 0) continue;
                Bitmap* image = block->GetElevation() != 0 ? OverlayItem("Roads", 3 * piece + RandomBelow(3))
                                                           : OverlayItem("Bridges", piece);
                block->AddImage(2, static_cast<int16_t>(20 + k), image, Point(0, 0));
            }
        }
        block->AddImage(4, 0, ArtItem(hexGrid, hexGrid.CurrentGroup(), slope), Point(0, 0));
        block->AddImage(4, 1, ArtItem(hexOutline, hexOutline.CurrentGroup(), slope), Point(0, 0));
        block->SetItemVisible(4, 0, 0);
        block->SetItemVisible(4, 1, 0);
    }
}

// The containers, groups and frames of the battlefield's art.
#include "tools/vxterrain/Catalogue.h"

#include <algorithm>
#include <cmath>

namespace vxterrain {

Geometry ZoomGeometry(int zoom) {
    switch (zoom) {
        case 1:
            return {66, 38, 66, 32, 6, 2};
        case 2:
            return {34, 19, 34, 16, 3, 4};
        default:
            return {130, 76, 130, 64, 12, 1};
    }
}

Point HexCorner(const Geometry& geometry, int corner) {
    const double w = geometry.hexWidth, h = geometry.hexHeight, top = geometry.HexTop();
    static constexpr double kCorners[6][2] = {{0.5, 0}, {1, 0.25}, {1, 0.75}, {0.5, 1}, {0, 0.75}, {0, 0.25}};
    const int k = ((corner % 6) + 6) % 6;
    return {kCorners[k][0] * w, top + kCorners[k][1] * h};
}

Point SideMiddle(const Geometry& geometry, int side) {
    const Point a = HexCorner(geometry, side - 1), b = HexCorner(geometry, side);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

Point HexCentre(const Geometry& geometry) {
    return {geometry.hexWidth / 2.0, geometry.HexTop() + geometry.hexHeight / 2.0};
}

Point BlockCentre(const Geometry& geometry) {
    // The landscapes take the middle of the block box with integer halves.
    return {static_cast<double>(geometry.blockWidth / 2), static_cast<double>(geometry.blockHeight / 2)};
}

int VariantStart(int mask) {
    int start = 0;
    for (int k = 0; k < mask && k < kMaskCount; ++k) start += kVariantCounts[k];
    return start;
}

std::string Group::ItemName(int item) const {
    if (art == Art::kBackground) return "Block #" + std::to_string(item + 1);
    return name + " " + std::to_string(item);
}

std::string Container::Name(int zoom) const {
    if (!sized || zoom == 0) return name;
    return name + (zoom == 1 ? " (Half size)" : " (Quarter size)");
}

std::string Container::FileName(int zoom) const {
    if (!sized || zoom == 0) return file + ".vxs";
    return file + (zoom == 1 ? "2" : "4") + ".vxs";
}

namespace {

std::vector<Group> BlockGroups() {
    std::vector<Group> groups = {
        {"SE Cliffs 1-3", Art::kCliff, 3, Look::kEarth, 0, true},
        {"SE Cliffs 3-5", Art::kCliff, 3, Look::kRock, 0, true},
        {"SW Cliffs 1-3", Art::kCliff, 3, Look::kEarth, 0, false},
        {"SW Cliffs 3-5", Art::kCliff, 3, Look::kRock, 0, false},
    };
    // Two base sets of water and land levels; the second starts four groups after "River", and the higher
    // levels follow in bands of both sets.
    for (int band = 0; band * 4 <= kTopLevel; ++band)
        for (Look look : {Look::kGreen, Look::kDry}) {
            const std::string prefix = look == Look::kGreen ? "" : "Dry ";
            for (int level = band * 4; level < band * 4 + 4; ++level) {
                if (level == 0) {
                    groups.push_back({prefix + kBaseGroupName, Art::kBase, kVariantTotal, look, 0});
                } else {
                    groups.push_back({prefix + "Level " + std::to_string(level), Art::kBase,
                                      kCrestItems + kVariantTotal, look, level});
                }
            }
        }
    return groups;
}

std::vector<Container> MakeCatalogue() {
    auto sprite = [](std::string name, Art art, int items, Look look = Look::kPlain) {
        Group group{std::move(name), art, items, look};
        group.pixelType = 3;
        return group;
    };
    Group background{"Blocks", Art::kBackground, 1};
    background.pixelType = 1;
    return {
        {"Landscape Background", "lbackgr", false, {background}},
        {"Landscape Blocks", "lblocks", true, BlockGroups()},
        {"Landscape Overlays",
         "lovrlay",
         true,
         {
             {"Marsh", Art::kMarsh, 4},
             {"Minor Rivers", Art::kRiver, 18},
             {"Minor River Ends", Art::kRiverEnd, 12},
             {"Birm", Art::kBirm, 6},
             {"Ditch", Art::kDitch, 6},
             {"Scars", Art::kScar, 4},
             {"Road Fix", Art::kRoadFix, 2},
             {"Roads", Art::kRoad, 30},
             {"Bridges", Art::kBridge, 10},
             {"Banks", Art::kBank, kBankItems},
             sprite("Trees", Art::kTree, 6),
             sprite("Snow Trees", Art::kSnowTree, 6),
             sprite("Stones", Art::kStones, 4),
             sprite("Walls", Art::kWall, 3),
             sprite("Tower", Art::kTower, 1),
             sprite("Tower Reverse", Art::kTower, 1, Look::kReversed),
         }},
        {"Hex Grid", "hexgrid", true, {{"Grid", Art::kGrid, kMaskCount}}},
        {"Hex Outline", "hexline", true, {{"Outline", Art::kOutline, kMaskCount}}},
        {"Battle Arrows", "barrows", true, {sprite("Arrows", Art::kArrow, 8)}},
        {"Missile Debris",
         "debris",
         true,
         {
             sprite("Arrow", Art::kDebris, 3, Look::kArrowShafts),
             sprite("Stone", Art::kDebris, 3, Look::kSlingStones),
             sprite("Javelin", Art::kDebris, 3, Look::kJavelins),
             sprite("Light Javelin", Art::kDebris, 3, Look::kLightJavelins),
             sprite("Pilum Javelin", Art::kDebris, 3, Look::kPila),
             sprite("Mounted Javelin", Art::kDebris, 3, Look::kMountedJavelins),
             sprite("Axe", Art::kDebris, 3, Look::kAxes),
         }},
    };
}

int Round(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

}  // namespace

const std::vector<Container>& Catalogue() {
    static const std::vector<Container> catalogue = MakeCatalogue();
    return catalogue;
}

int BlockMargin(Art art, int zoom) {
    // A minor river straddles the sides it runs along, and a bridge's rails stand out over the water, so
    // their art reaches past the block.
    // So does a shore's bank, whose foot reaches out into the water.
    if (art == Art::kRiver || art == Art::kRiverEnd || art == Art::kBridge || art == Art::kBank)
        return zoom == 2 ? 3 : 12 / ZoomGeometry(zoom).scale;
    return 0;
}

SpriteFrame FullSpriteFrame(const Group& group, int item) {
    switch (group.art) {
        case Art::kTree:
        case Art::kSnowTree:
            // The trunk's foot lands (16, 16) right of and below the point the trees are scattered from.
            return {40, 52, {20, 48}, {16, 16}};
        case Art::kStones:
            // Placed from the hex's upper left: the heap's middle lands a little left of the hex's centre.
            return {56, 32, {28, 18}, {39, 24}};
        case Art::kWall:
            // The foot of the wall's middle lands on the middle of its side, two rows below the point.
            if (item == 0) return {16, 52, {8, 32}, {0, 2}};
            return {72, 28, {36, 20}, {0, 2}};
        case Art::kTower:
            // Placed from the block's middle: the foot lands on the hex's centre.
            return {60, 100, {30, 88}, {0, 6}};
        case Art::kArrow: {
            // From a point 26 rows below the hex's centre, pointing at the neighbour in its screen direction.
            const Point tail = ArrowTail(item), head = ArrowHead(item);
            const double left = std::min(tail.x, head.x) - 18, top = std::min(tail.y, head.y) - 18;
            const double right = std::max(tail.x, head.x) + 18, bottom = std::max(tail.y, head.y) + 22;
            return {Round(right - left), Round(bottom - top), {-left, -top}, {0, -26}};
        }
        case Art::kDebris: {
            // Thrown ones stick out higher, and the landscape places them higher.
            const bool thrown = group.look != Look::kArrowShafts && group.look != Look::kSlingStones;
            return {60, 48, {30, 30}, {32.0, thrown ? 36.0 : 29.0}};
        }
        default:
            return {0, 0, {0, 0}, {0, 0}};
    }
}

Point ArrowHead(int item) {
    // The centre of the neighbour in each screen direction N, NE, E, SE, S, SW, W, NW, at full size.
    static constexpr double kNeighbour[8][2] = {{0, -96}, {65, -48}, {130, 0},  {65, 48},
                                                {0, 96},  {-65, 48}, {-130, 0}, {-65, -48}};
    const int k = ((item % 8) + 8) % 8;
    return {kNeighbour[k][0] * 0.8, kNeighbour[k][1] * 0.8};
}

Point ArrowTail(int item) {
    const Point head = ArrowHead(item);
    return {head.x * 0.3 / 0.8, head.y * 0.3 / 0.8};
}

bool IsSprite(Art art) {
    switch (art) {
        case Art::kTree:
        case Art::kSnowTree:
        case Art::kStones:
        case Art::kWall:
        case Art::kTower:
        case Art::kArrow:
        case Art::kDebris:
            return true;
        default:
            return false;
    }
}

Frame ItemFrame(const Group& group, int item, int zoom) {
    const Geometry geometry = ZoomGeometry(zoom);
    if (group.art == Art::kBackground) return {128, 128, 0, 0};
    if (group.art == Art::kCliff) {
        // Its top-left lies on the top-left of the side's box, where the landscape places it.
        return {geometry.hexWidth / 2, geometry.hexHeight / 4 + 5 * geometry.step, 0, 0};
    }
    if (IsSprite(group.art)) {
        const SpriteFrame full = FullSpriteFrame(group, item);
        const double s = geometry.scale;
        return {static_cast<int>(std::ceil(full.width / s)), static_cast<int>(std::ceil(full.height / s)),
                Round((full.anchor.x - full.target.x) / s), Round((full.anchor.y - full.target.y) / s)};
    }
    const int margin = BlockMargin(group.art, zoom);
    return {geometry.blockWidth + 2 * margin, geometry.blockHeight + 2 * margin, margin, margin};
}

}  // namespace vxterrain

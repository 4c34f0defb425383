// Rivers and roads drawn piece by piece, hex by hex: wherever two pieces can meet, the line goes on across
// the joint at the same place, heading and width, whatever variant either hex drew; and no piece turns
// sharply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/vxterrain/GroupNamed.h"
#include "tools/vxterrain/Art.h"

namespace vxterrain {
namespace joints {

// One item as drawn, placed with its block at `offset` from the first block.
struct Placed {
    const vximageset::Picture* picture;
    Frame frame;
    Point offset;
    std::string name;
};

// Whether the point (in the first block's pixels) shows the line: water for a river, anything for a road.
bool ShowsLine(const Placed& placed, Point p, bool water) {
    const int x = static_cast<int>(std::floor(p.x - placed.offset.x + placed.frame.hotX));
    const int y = static_cast<int>(std::floor(p.y - placed.offset.y + placed.frame.hotY));
    const vximageset::Picture& picture = *placed.picture;
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
    const uint8_t* pixel = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
    if (pixel[3] != 255) return false;
    return !water || pixel[2] > pixel[0] + 40;
}

// Where the neighbour beyond each side (0 NW, 1 NE, 2 E, 3 SE, 4 SW, 5 W) has its block.
Point NeighbourOffset(const Geometry& geometry, int side) {
    const double w = geometry.hexWidth, h = geometry.hexHeight * 0.75;
    static constexpr double kSteps[6][2] = {{-0.5, -1}, {0.5, -1}, {1, 0}, {0.5, 1}, {-0.5, 1}, {-1, 0}};
    return {kSteps[side][0] * w, kSteps[side][1] * h};
}

struct Section {
    bool found;
    double centre, width;
};

// The line's cross-section at `at` across `heading`: how far its middle lies off `at`, and how wide it is.
Section CrossSection(const std::function<bool(Point)>& line, Point at, Point heading, double reach) {
    const Point across{-heading.y, heading.x};
    double lo = 1e9, hi = -1e9;
    for (double s = -reach; s <= reach; s += 0.25)
        if (line({at.x + across.x * s, at.y + across.y * s})) lo = std::min(lo, s), hi = std::max(hi, s);
    if (lo > hi) return {false, 0, 0};
    return {true, (lo + hi) / 2, hi - lo};
}

// The line near a joint, from `before` its meeting point to `after` it, checked in cross-sections: found at
// every one, its middle on the joint's heading and its width the same.
void ExpectContinuous(const std::function<bool(Point)>& line, Point at, Point heading, double reach,
                      double span, const std::string& what) {
    double narrowest = 1e9, widest = 0, farthest = 0;
    for (double t = -span; t <= span; t += 0.5) {
        const Section section =
            CrossSection(line, {at.x + heading.x * t, at.y + heading.y * t}, heading, reach);
        if (!section.found) {
            ADD_FAILURE() << what << ": a gap " << t << " pixels from the joint";
            return;
        }
        narrowest = std::min(narrowest, section.width);
        widest = std::max(widest, section.width);
        farthest = std::max(farthest, std::abs(section.centre));
    }
    EXPECT_LE(widest - narrowest, 2) << what << ": the width changes at the joint";
    EXPECT_LE(farthest, 2) << what << ": the line steps aside at the joint";
}

Point Unit(Point from, Point to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    return {(to.x - from.x) / length, (to.y - from.y) / length};
}

struct Drawn {
    std::vector<vximageset::Picture> pictures;
    const Group* group;
    int zoom;
    Placed At(int item, Point offset) const {
        return {&pictures[static_cast<size_t>(item)], ItemFrame(*group, item, zoom), offset,
                group->name + " " + std::to_string(item)};
    }
};

Drawn DrawAll(const std::string& name, int zoom) {
    Drawn drawn{{}, &GroupNamed(name), zoom};
    for (int item = 0; item < drawn.group->items; ++item)
        drawn.pictures.push_back(DrawItem(*drawn.group, item, zoom));
    return drawn;
}

// Every pair of pieces that can meet, each pair seen both ways round and in both drawing orders (the union
// of their lines is what shows either way).
void ExpectJoints(const std::vector<Placed>& before, const std::vector<Placed>& after, Point at,
                  Point heading, bool water, double reach, double span, const std::string& where) {
    for (const Placed& a : before)
        for (const Placed& b : after) {
            const auto line = [&](Point p) { return ShowsLine(a, p, water) || ShowsLine(b, p, water); };
            ExpectContinuous(line, at, heading, reach, span, where + ": " + a.name + " and " + b.name);
        }
}

TEST(OverlayJoints, RiversGoOnAtTheMiddleOfEverySideWhicheverPiecesMeetThere) {
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        const Geometry geometry = ZoomGeometry(zoom);
        const Drawn rivers = DrawAll("Minor Rivers", zoom), ends = DrawAll("Minor River Ends", zoom);
        for (int side = 0; side < 6; ++side) {
            const Point beyond = NeighbourOffset(geometry, side);
            // The half of the side towards its second corner is drawn by this hex's pair turning at that
            // corner or its end there, or by the neighbour's pair turning at that corner (its corner side +
            // 2) or its end there; the other half the same with the first corner (the neighbour's corner side
            // + 3).
            std::vector<Placed> second, first;
            for (int v = 0; v < 3; ++v) {
                second.push_back(rivers.At(3 * side + v, {0, 0}));
                second.push_back(rivers.At(3 * ((side + 2) % 6) + v, beyond));
                first.push_back(rivers.At(3 * ((side + 5) % 6) + v, {0, 0}));
                first.push_back(rivers.At(3 * ((side + 3) % 6) + v, beyond));
            }
            second.push_back(ends.At(2 * side, {0, 0}));
            second.push_back(ends.At(2 * ((side + 2) % 6) + 1, beyond));
            first.push_back(ends.At(2 * ((side + 5) % 6) + 1, {0, 0}));
            first.push_back(ends.At(2 * ((side + 3) % 6), beyond));
            const Point middle = SideMiddle(geometry, side);
            const Point heading = Unit(HexCorner(geometry, side - 1), HexCorner(geometry, side));
            const double width = std::max(0.04 * geometry.hexWidth, 1.3);
            ExpectJoints(first, second, middle, heading, true, 3 * width,
                         std::max(1.5, 0.025 * geometry.hexWidth),
                         "zoom " + std::to_string(zoom) + " side " + std::to_string(side));
        }
    }
}

TEST(OverlayJoints, RoadsGoOnAtTheMiddleOfEverySideWhicheverPiecesMeetThere) {
    // The two sides each road piece joins (0 NW, 1 NE, 2 E, 3 SE, 4 SW, 5 W), as the landscape links them.
    static constexpr int kSides[10][2] = {{0, 4}, {0, 3}, {0, 2}, {5, 3}, {5, 2},
                                          {5, 1}, {4, 2}, {4, 1}, {0, 4}, {3, 1}};
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        const Geometry geometry = ZoomGeometry(zoom);
        const Drawn roads = DrawAll("Roads", zoom);
        for (int side = 0; side < 6; ++side) {
            const Point beyond = NeighbourOffset(geometry, side);
            std::vector<Placed> here, there;
            for (int piece = 0; piece < 10; ++piece)
                for (int v = 0; v < 3; ++v) {
                    if (kSides[piece][0] == side || kSides[piece][1] == side)
                        here.push_back(roads.At(3 * piece + v, {0, 0}));
                    if (kSides[piece][0] == (side + 3) % 6 || kSides[piece][1] == (side + 3) % 6)
                        there.push_back(roads.At(3 * piece + v, beyond));
                }
            ASSERT_FALSE(here.empty());
            ASSERT_FALSE(there.empty());
            // A road crosses a slanted side straight up or down the screen, the west and east sides across
            // it.
            const Point heading = side == 2 || side == 5 ? Point{1, 0} : Point{0, 1};
            const double width = std::max(0.055 * geometry.hexWidth, 1.1);
            ExpectJoints(here, there, SideMiddle(geometry, side), heading, false, 3 * width,
                         std::max(1.5, 0.025 * geometry.hexWidth),
                         "zoom " + std::to_string(zoom) + " side " + std::to_string(side));
        }
    }
}

// Earthworks run on from hex to hex: a bank or ditch along two sides of a hex reaches the corners where it
// ends, which the neighbours' works along the sides beyond share, so that the works of a line of hexes read
// as one instead of a row of separate pieces.
TEST(OverlayJoints, BanksAndDitchesReachTheCornersWhereTheNeighboursWorksGoOn) {
    for (const std::string name : {"Birm", "Ditch"})
        for (int zoom = 0; zoom < kZoomCount; ++zoom) {
            const Geometry geometry = ZoomGeometry(zoom);
            const Group& group = GroupNamed(name);
            for (int item = 0; item < group.items; ++item) {
                const vximageset::Picture picture = DrawItem(group, item, zoom);
                const Frame frame = ItemFrame(group, item, zoom);
                for (const int corner : {item - 1, item + 1}) {
                    const Point at = HexCorner(geometry, corner);
                    const int x =
                        std::clamp(static_cast<int>(std::floor(at.x)) + frame.hotX, 0, picture.width - 1);
                    const int y =
                        std::clamp(static_cast<int>(std::floor(at.y)) + frame.hotY, 0, picture.height - 1);
                    EXPECT_EQ(picture.rgba[static_cast<size_t>((y * picture.width + x) * 4 + 3)], 255)
                        << name << " " << item << " at corner " << corner << ", zoom " << zoom;
                }
            }
        }
}

}  // namespace joints
}  // namespace vxterrain

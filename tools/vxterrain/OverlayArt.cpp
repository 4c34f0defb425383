// What lies on the ground of a hex: marsh, minor rivers and their ends, banks and ditches, battle scars,
// roads and bridges; and the hex grid and move marker that follow a slope's lifted sides.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/vxterrain/Art.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {

namespace {

// The two sides each road piece joins (0 NW, 1 NE, 2 E, 3 SE, 4 SW, 5 W); piece 8 repeats piece 0.
constexpr int kRoadSides[10][2] = {{0, 4}, {0, 3}, {0, 2}, {5, 3}, {5, 2},
                                   {5, 1}, {4, 2}, {4, 1}, {0, 4}, {3, 1}};

Point Lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// From the middle of one side through the hex's centre to the middle of the other: the pieces of
// neighbouring hexes meet on the line between their centres.
std::vector<Point> RoadPath(const Geometry& geometry, int piece) {
    const Point a = SideMiddle(geometry, kRoadSides[piece][0]),
                b = SideMiddle(geometry, kRoadSides[piece][1]);
    const Point c = HexCentre(geometry);
    std::vector<Point> path;
    for (int k = 0; k <= 24; ++k) {
        const double t = k / 24.0;
        path.push_back(Lerp(Lerp(a, c, t), Lerp(c, b, t), t));
    }
    return path;
}

// Along the sides of a pair, wavering the same way whichever hex draws the side, so that the two hexes
// beside a river draw the same river.
std::vector<Point> RiverPath(const Geometry& geometry, int pair) {
    std::vector<Point> path;
    const double amplitude = 0.018 * geometry.hexWidth;
    for (int side = pair; side <= pair + 1; ++side) {
        const Point a = HexCorner(geometry, side - 1), b = HexCorner(geometry, side);
        const double length = Length(b.x - a.x, b.y - a.y);
        const Point normal{-(b.y - a.y) / length, (b.x - a.x) / length};
        for (int k = side == pair ? 0 : 1; k <= 12; ++k) {
            const double t = k / 12.0, wave = amplitude * std::sin(2 * M_PI * t);
            path.push_back(
                {a.x + (b.x - a.x) * t + normal.x * wave, a.y + (b.y - a.y) * t + normal.y * wave});
        }
    }
    return path;
}

std::vector<Point> InsetPath(const Geometry& geometry, int pair, double inset) {
    const Point c = HexCentre(geometry);
    std::vector<Point> path;
    for (int corner = pair - 1; corner <= pair + 1; ++corner)
        path.push_back(Lerp(HexCorner(geometry, corner), c, inset));
    return path;
}

double RiverWidth(const Geometry& geometry) {
    return std::max(0.04 * geometry.hexWidth, 1.3);
}
double RoadWidth(const Geometry& geometry) {
    return std::max(0.055 * geometry.hexWidth, 1.1);
}

Rgba RiverWater(const Geometry& geometry, double d, double width) {
    if (d < 0.45 * width) return Solid(74, 132, 198);
    if (geometry.scale < 4 && d > 0.8 * width) return Solid(52, 74, 70);
    return Solid(42, 94, 168);
}

Rgba RoadSurface(const Geometry& geometry, uint32_t seed, Point p, double d, double width) {
    Rgba colour = Mix(Solid(160, 134, 92), Solid(192, 168, 120),
                      Noise(seed, p.x * geometry.scale / 5, p.y * geometry.scale / 5));
    if (geometry.scale < 4 && d > 0.72 * width) colour = Shade(colour, 0.78);
    if (geometry.scale == 1 && std::abs(d - 0.4 * width) < 0.9) colour = Shade(colour, 0.86);  // wheel ruts
    if (Hash(seed, static_cast<int>(p.x * geometry.scale), static_cast<int>(p.y * geometry.scale)) > 0.96)
        colour = Shade(colour, 0.8);  // pebbles
    return colour;
}

// The light on a bank or ditch of this profile height at a point (derivatives in ground units).
double ProfileLight(double dx, double dy) {
    const double nx = -dx, ny = -dy, nz = 1, lx = -0.55, ly = -0.45, lz = 0.7;
    const double lit = (nx * lx + ny * ly + nz * lz) /
                       (std::sqrt(nx * nx + ny * ny + 1) * std::sqrt(lx * lx + ly * ly + lz * lz));
    return std::clamp(0.3 + 0.7 * lit / (lz / std::sqrt(lx * lx + ly * ly + lz * lz)), 0.45, 1.4);
}

Rgba Reeds(const Geometry& geometry, uint32_t seed, Point g) {
    const double cells = 16;
    const int cx = static_cast<int>(std::floor(g.x * cells)), cy = static_cast<int>(std::floor(g.y * cells));
    if (Hash(seed, cx, cy) < 0.72) return kClear;
    const double fx = (g.x * cells - cx - 0.5) * geometry.hexWidth / cells,
                 fy = (g.y * cells - cy - 0.5) * geometry.hexWidth / cells;
    const double s = geometry.scale;
    if (std::abs(fx) * s > 0.9 || fy * s < -5 || fy * s > 1) return kClear;
    return fy * s < -3 ? Solid(150, 150, 76) : Solid(58, 92, 34);
}

}  // namespace

vximageset::Picture DrawOverlay(const Group& group, int item, int zoom) {
    const Geometry geometry = ZoomGeometry(zoom);
    const Frame frame = ItemFrame(group, item, zoom);
    const double margin = frame.hotX;
    const uint32_t seed = Seed(static_cast<uint32_t>(group.art) + 100, static_cast<uint32_t>(item));
    Shader shader;
    switch (group.art) {
        case Art::kMarsh:
            shader = [&](double x, double y) {
                const Point p{x, y}, g = GroundPoint(geometry, p);
                const double depth = HexDepth(geometry, p);
                if (depth < 0.05) return kClear;
                const double pool = Fractal(seed, g.x * 5, g.y * 5, 3) * SmoothStep(0.05, 0.14, depth);
                if (pool > 0.56) return pool > 0.6 ? Solid(60, 100, 116) : Solid(70, 84, 58);
                if (depth > 0.07) {
                    const Rgba reed = Reeds(geometry, Seed(seed, 1), g);
                    if (reed.a > 0) return reed;
                }
                return kClear;
            };
            break;
        case Art::kRiver: {
            const int pair = item / 3, variant = item % 3;
            const std::vector<Point> path = RiverPath(geometry, pair);
            const double width = RiverWidth(geometry);
            shader = [&, path, variant, width](double x, double y) {
                const Point p{x - margin, y - margin};
                double along = 0;
                const double d = PathDistance(p, path, &along);
                if (d <= width) return RiverWater(geometry, d, width);
                if (geometry.scale < 4 && d < width + 0.035 * geometry.hexWidth &&
                    InsideHex(geometry, p, 0)) {
                    // Reeds on this hex's bank, placed differently in each variant.
                    if (Fractal(Seed(seed, static_cast<uint32_t>(variant)), along * 18, 0.5, 2) > 0.62)
                        return (d - width) * geometry.scale > 3 ? Solid(138, 142, 70) : Solid(58, 92, 34);
                }
                return kClear;
            };
            break;
        }
        case Art::kRiverEnd: {
            // Item 2c + j: at corner c, where the river along the side before (j = 0) or after (j = 1) the
            // corner stops: a pool with reeds.
            const int corner = item / 2;
            const Point at = HexCorner(geometry, corner);
            const Point toward = HexCorner(geometry, item % 2 == 0 ? corner - 1 : corner + 1);
            const Point centre = Lerp(at, toward, 0.08);
            const double radius = 1.6 * RiverWidth(geometry);
            shader = [&, centre, radius](double x, double y) {
                const double d = Length(x - margin - centre.x, (y - margin - centre.y) * 1.5);
                if (d <= radius) return RiverWater(geometry, d, radius);
                if (geometry.scale < 4 && d <= radius + 2.5 / geometry.scale + 1 &&
                    Hash(seed, static_cast<int>(x), static_cast<int>(y)) > 0.5)
                    return Solid(58, 92, 34);
                return kClear;
            };
            break;
        }
        case Art::kBirm:
        case Art::kDitch: {
            const std::vector<Point> path = InsetPath(geometry, item, 0.13);
            const double width = std::max(0.05 * geometry.hexWidth, 1.2);
            const bool bank = group.art == Art::kBirm;
            auto profile = [&, path, width](double x, double y) {
                const double d = PathDistance({x, y}, path);
                return d >= width ? 0.0 : 1 - (d / width) * (d / width);
            };
            shader = [&, path, bank, profile](double x, double y) {
                const double h = profile(x, y);
                if (h <= 0) return kClear;
                const double e = 0.3, lift = (bank ? 1 : -1) * 0.1;
                const double dx =
                    (profile(x + e, y) - profile(x - e, y)) / (2 * e) * geometry.hexWidth * lift;
                const double dy = (profile(x, y + e) - profile(x, y - e)) / (2 * e) * geometry.hexHeight *
                                  kRoot3 / 2 * lift;
                const Rgba earth =
                    bank ? Mix(Solid(120, 100, 62), Solid(104, 126, 58), SmoothStep(0.6, 0.9, h))
                         : Mix(Solid(96, 76, 50), Solid(50, 40, 28), h);
                return Shade(earth, ProfileLight(dx, dy));
            };
            break;
        }
        case Art::kScar:
            shader = [&](double x, double y) {
                const Point p{x, y}, g = GroundPoint(geometry, p);
                const double depth = HexDepth(geometry, p);
                if (depth < 0.04) return kClear;
                const double churn = Fractal(seed, g.x * 6, g.y * 6, 3) * SmoothStep(0.04, 0.14, depth);
                if (churn < 0.5) return kClear;
                const int cx = static_cast<int>(std::floor(g.x * 24)),
                          cy = static_cast<int>(std::floor(g.y * 24));
                if (Hash(Seed(seed, 1), cx, cy) > 0.7 &&
                    Length(g.x * 24 - cx - 0.5, g.y * 24 - cy - 0.5) < 0.3)
                    return Solid(58, 42, 28);
                return Mix(Solid(96, 74, 48), Solid(128, 100, 66), Noise(Seed(seed, 2), g.x * 20, g.y * 20));
            };
            break;
        case Art::kRoad:
        case Art::kBridge: {
            const bool bridge = group.art == Art::kBridge;
            const int piece = bridge ? item : item / 3;
            std::vector<Point> path = RoadPath(geometry, piece);
            // A bridge's deck lies a level above the water, where the roads on the banks arrive.
            if (bridge)
                for (Point& p : path) p.y -= geometry.step;
            const std::vector<Point> water = RoadPath(geometry, piece);
            const double width = RoadWidth(geometry) * (bridge ? 1.3 : 1);
            double length = 0;
            for (size_t k = 0; k + 1 < path.size(); ++k)
                length += Length(path[k + 1].x - path[k].x, path[k + 1].y - path[k].y);
            const uint32_t look = Seed(seed, static_cast<uint32_t>(item % 3));
            shader = [&, path, water, width, bridge, length, look](double x, double y) {
                x -= margin, y -= margin;
                double along = 0;
                const double d = PathDistance({x, y}, path, &along);
                if (d > width) {
                    // Under the deck: the piers standing in the water, a shadow between them.
                    if (!bridge) return kClear;
                    double under = 0;
                    const double below = PathDistance({x, y - 0.6 * geometry.step}, water, &under);
                    if (below > 0.5 * width || under < 0.12 || under > 0.88) return kClear;
                    const double pier = under * length * geometry.scale / 20;
                    return pier - std::floor(pier) < 0.2 ? Solid(64, 42, 24) : Solid(24, 46, 92);
                }
                if (!bridge) return RoadSurface(geometry, look, {x, y}, d, width);
                if (d > 0.74 * width)
                    return along > 0.03 && along < 0.97 ? Solid(70, 46, 26) : kClear;  // the rails
                const double plank = along * length * geometry.scale / 4;
                const Rgba wood =
                    Mix(Solid(120, 84, 48), Solid(160, 118, 70), Hash(look, static_cast<int>(plank), 0));
                return plank - std::floor(plank) < 0.2 && geometry.scale < 4 ? Shade(wood, 0.65) : wood;
            };
            break;
        }
        case Art::kRoadFix: {
            // The road climbing from the flat side's middle to the middle of the lifted side.
            const Point from = SideMiddle(geometry, item == 0 ? 0 : 1);
            const std::vector<Point> path = {from, {from.x, from.y - geometry.step}};
            const double width = RoadWidth(geometry);
            shader = [&, path, width](double x, double y) {
                const double d = PathDistance({x, y}, path);
                if (d > width) return kClear;
                return Shade(RoadSurface(geometry, seed, {x, y}, d, width), 1.08);
            };
            break;
        }
        default:
            shader = [](double, double) { return kClear; };
    }
    return RenderKeyed(frame.width, frame.height, 3, shader, true);
}

vximageset::Picture DrawHexLine(const Group& group, int item, int zoom) {
    const Geometry geometry = ZoomGeometry(zoom);
    const Frame frame = ItemFrame(group, item, zoom);
    // A corner is lifted when a side beside it is: the north-west corner by the W or NW side, and so on.
    const int mask = item;
    const bool lifted[6] = {(mask & (kSlopeNW | kSlopeNE)) != 0,
                            (mask & (kSlopeNE | kSlopeE)) != 0,
                            (mask & kSlopeE) != 0,
                            false,
                            (mask & kSlopeW) != 0,
                            (mask & (kSlopeW | kSlopeNW)) != 0};
    std::vector<Point> path;
    for (int corner = 0; corner <= 6; ++corner) {
        const Point p = HexCorner(geometry, corner);
        // Kept inside the block, so that the right-hand column of the east side shows.
        path.push_back(
            {std::min(p.x, geometry.blockWidth - 0.5), p.y - (lifted[corner % 6] ? geometry.step : 0)});
    }
    const bool outline = group.art == Art::kOutline;
    const double width = outline ? (zoom == 2 ? 0.6 : zoom == 1 ? 1.0 : 1.5) : 0.5;
    return RenderKeyed(frame.width, frame.height, 1, [&](double x, double y) {
        const double d = PathDistance({x, y}, path);
        if (d > width) return kClear;
        return outline ? Solid(252, 228, 84) : Solid(24, 34, 18);
    });
}

}  // namespace vxterrain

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

// A stretch of a river or road: a curve that leaves `from` heading for `control` and arrives at `to` coming
// from it, bent and widened in between by the look of its variant, never near its ends. Pieces meet at their
// ends, and each piece stops square across its heading there, so that the next piece, whichever variant it
// is, goes on at the same place, heading and width.
struct Course {
    std::vector<Point> points;
    Point from, into;  // where it begins, and its heading there
    Point to, out;     // where it ends, and its heading there
    double widen = 0;  // how much wider (or narrower, below 0) it runs halfway
    double taper = 1;  // its width at `to`, for a stream that dies away
};

Point Unit(Point from, Point to) {
    const double length = std::max(Length(to.x - from.x, to.y - from.y), 1e-9);
    return {(to.x - from.x) / length, (to.y - from.y) / length};
}

// The curve from `from` to `to` that leaves towards `a` and arrives from `b` (a cubic through them).
Course MakeCourse(Point from, Point a, Point b, Point to, uint32_t look, double bend) {
    Course course{{}, from, Unit(from, a), to, Unit(b, to)};
    const double waves = 0.5 + std::floor(Hash(look, 1, 0) * 3) * 0.5;
    const double phase = Hash(look, 2, 0) * 2 * M_PI;
    const double amplitude = bend * (0.4 + 0.6 * Hash(look, 3, 0)) * (Hash(look, 4, 0) < 0.5 ? -1 : 1);
    course.widen = (Hash(look, 5, 0) - 0.5) * 0.3;
    constexpr int kSteps = 48;
    for (int k = 0; k <= kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps, u = 1 - t;
        const Point p{u * u * u * from.x + 3 * u * u * t * a.x + 3 * u * t * t * b.x + t * t * t * to.x,
                      u * u * u * from.y + 3 * u * u * t * a.y + 3 * u * t * t * b.y + t * t * t * to.y};
        // The tangent of the curve, and the bend across it, which fades out with its slope at both ends.
        double dx = u * u * (a.x - from.x) + 2 * u * t * (b.x - a.x) + t * t * (to.x - b.x);
        double dy = u * u * (a.y - from.y) + 2 * u * t * (b.y - a.y) + t * t * (to.y - b.y);
        const double length = std::max(Length(dx, dy), 1e-9);
        dx /= length, dy /= length;
        const double envelope = std::pow(std::sin(M_PI * t), 2);
        const double offset = amplitude * envelope * std::sin(2 * M_PI * waves * t + phase);
        course.points.push_back({p.x - dy * offset, p.y + dx * offset});
    }
    return course;
}

// The curve that leaves `from` heading for `control` and arrives at `to` coming from it; `tight` is how far
// towards the control point it holds its heading from either end: two thirds make an even arc, more keep it
// straight longer and turn it closer to the control point.
Course MakeCourse(Point from, Point control, Point to, uint32_t look, double bend, double tight = 2.0 / 3) {
    return MakeCourse(from, Lerp(from, control, tight), Lerp(to, control, tight), to, look, bend);
}

// How far a point lies from the course's middle line, against its half width there; above 1 outside, and
// outside too beyond either end.
double CourseDistance(const Course& course, Point p, double width, double* along = nullptr) {
    // Half a pixel past its ends, where the next piece's line lies the same, so that no seam opens between.
    const double overlap = 0.5;
    if ((p.x - course.from.x) * course.into.x + (p.y - course.from.y) * course.into.y < -overlap ||
        (p.x - course.to.x) * course.out.x + (p.y - course.to.y) * course.out.y > overlap)
        return 2;
    double t = 0;
    const double d = PathDistance(p, course.points, &t);
    if (along != nullptr) *along = t;
    const double swell = 1 + course.widen * std::pow(std::sin(M_PI * t), 2);
    return d / (width * swell * (1 + (course.taper - 1) * t * t));
}

// A road leaves its hex by a side's middle, where the next hex's road begins, heading straight up or down the
// screen through a slanted side and across through the west and east sides: a road down the screen, which
// passes from hex to hex through slanted sides turn about, runs straight, and so does one across.
Point RoadHeading(int side) {
    static constexpr double kOut[6][2] = {{0, -1}, {0, -1}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}};
    return {kOut[side][0], kOut[side][1]};
}

Course RoadCourse(const Geometry& geometry, int piece, uint32_t look, double bend) {
    const int a = kRoadSides[piece][0], b = kRoadSides[piece][1];
    const Point from = SideMiddle(geometry, a), to = SideMiddle(geometry, b);
    const double reach = 0.45 * Length(to.x - from.x, to.y - from.y);
    const Point in = RoadHeading(a), out = RoadHeading(b);
    return MakeCourse(from, {from.x - in.x * reach, from.y - in.y * reach},
                      {to.x - out.x * reach, to.y - out.y * reach}, to, look, bend);
}

// A minor river runs along the hex's sides: the piece of a side pair goes from the middle of the first side
// round the corner between them (cutting it a little, on this hex's ground) to the middle of the second. Each
// half side thus belongs to the one piece that turns at its corner, and at the side's middle the river
// heads straight along the side, so that pieces of either hex beside it go on from there.
Course RiverCourse(const Geometry& geometry, int pair, uint32_t look) {
    return MakeCourse(SideMiddle(geometry, pair), HexCorner(geometry, pair), SideMiddle(geometry, pair + 1),
                      look, 0.035 * geometry.hexWidth, 0.75);
}

// Where a river stops at a corner: from the middle of the side before (j = 0) or after (j = 1) the corner,
// dying away into a pool by the corner. Either hex beside the side may draw the same end, so its look goes by
// the way it runs on the screen alone.
Course RiverEndCourse(const Geometry& geometry, int item, uint32_t seed, Point* pool, uint32_t* look) {
    const int corner = item / 2, side = item % 2 == 0 ? corner : corner + 1;
    const Point from = SideMiddle(geometry, side), at = HexCorner(geometry, corner);
    const int way = (at.x > from.x + 0.01) - (at.x < from.x - 0.01) +
                    3 * ((at.y > from.y + 0.01) - (at.y < from.y - 0.01));
    *look = Seed(seed, static_cast<uint32_t>(way + 4));
    *pool = Lerp(from, at, 0.78 + 0.1 * Hash(*look, 6, 0));
    Course course = MakeCourse(from, Lerp(from, *pool, 0.5), *pool, *look, 0.02 * geometry.hexWidth);
    course.widen = 0;
    course.taper = 0.55;
    return course;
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

// The water at a fraction of the half width from the middle line.
Rgba RiverWater(const Geometry& geometry, double d) {
    if (d < 0.45) return Solid(74, 132, 198);
    if (geometry.scale < 4 && d > 0.8) return Solid(52, 74, 70);
    return Solid(42, 94, 168);
}

// Earth trodden hard, a reddish brown darker than the sand and earth of the parched ground and warmer than
// the upland grass, so that a road reads on the ground of either set; its edges darker still.
Rgba RoadSurface(const Geometry& geometry, uint32_t seed, Point p, double d, double width) {
    Rgba colour = Mix(Solid(104, 78, 52), Solid(136, 106, 72),
                      Noise(seed, p.x * geometry.scale / 5, p.y * geometry.scale / 5));
    if (d > (geometry.scale < 4 ? 0.72 : 0.6) * width) colour = Shade(colour, 0.8);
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

// Tufts of reeds in cells of a sixteenth of the hex, a tuft in the cells whose hash passes `sparse`.
Rgba Reeds(const Geometry& geometry, uint32_t seed, Point g, double sparse) {
    const double cells = 16;
    const int cx = static_cast<int>(std::floor(g.x * cells)), cy = static_cast<int>(std::floor(g.y * cells));
    if (Hash(seed, cx, cy) < sparse) return kClear;
    // Each tuft somewhere in its cell, so that the tufts keep no rows.
    const double jx = 0.2 + 0.6 * Hash(seed, cx + 977, cy), jy = 0.3 + 0.5 * Hash(seed, cx, cy + 977);
    const double fx = (g.x * cells - cx - jx) * geometry.hexWidth / cells,
                 fy = (g.y * cells - cy - jy) * geometry.hexWidth / cells;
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
        case Art::kMarsh: {
            // Each item its own marsh: how large its pools are, how much of it stands in water, how thick the
            // reeds grow; and its edge wanders in and out, so that no hexagon shows round it.
            const double size = 6 + 5 * Hash(seed, 7, 0), wet = 0.56 + 0.05 * Hash(seed, 8, 0);
            const double reedy = 0.6 + 0.2 * Hash(seed, 9, 0);
            const Point shift{Hash(seed, 10, 0) * 40, Hash(seed, 11, 0) * 40};
            shader = [&, size, wet, reedy, shift](double x, double y) {
                const Point p{x, y}, g = GroundPoint(geometry, p);
                const double depth = HexDepth(geometry, p);
                const double edge = 0.006 + 0.05 * Noise(Seed(seed, 3), g.x * 6 + shift.x, g.y * 6);
                if (depth < edge) return kClear;
                const double pool = Fractal(seed, g.x * size + shift.x, g.y * size + shift.y, 3);
                if (pool > wet + 0.04) {
                    // Open water, lighter where the sky shows in it.
                    return Noise(Seed(seed, 4), g.x * 30, g.y * 12) > 0.7 && geometry.scale < 4
                               ? Solid(84, 126, 140)
                               : Solid(56, 96, 112);
                }
                if (pool > wet) return Solid(72, 82, 54);  // mud at the water's edge
                const Rgba reed = Reeds(geometry, Seed(seed, 1), g, reedy);
                if (reed.a > 0 && depth > edge + 0.02) return reed;
                if (pool > wet - 0.06 && Hash(Seed(seed, 5), static_cast<int>(x), static_cast<int>(y)) > 0.5)
                    return Solid(64, 88, 46);  // sodden grass round the pools
                return kClear;
            };
            break;
        }
        case Art::kRiver: {
            const Course course = RiverCourse(geometry, item / 3, seed);
            const double width = RiverWidth(geometry), bank = 0.035 * geometry.hexWidth / width;
            shader = [&, course, width, bank](double x, double y) {
                const Point p{x - margin, y - margin};
                double along = 0;
                const double d = CourseDistance(course, p, width, &along);
                if (d <= 1) return RiverWater(geometry, d);
                if (geometry.scale < 4 && d < 1 + bank && InsideHex(geometry, p, 0)) {
                    // Reeds on this hex's bank, placed differently in each variant.
                    if (Fractal(Seed(seed, 1), along * 18, 0.5, 2) > 0.62)
                        return (d - 1) * width * geometry.scale > 3 ? Solid(138, 142, 70) : Solid(58, 92, 34);
                }
                return kClear;
            };
            break;
        }
        case Art::kRiverEnd: {
            // Item 2c + j: at corner c, where the river along the side before (j = 0) or after (j = 1) the
            // corner stops: the stream narrows into a pool among reeds.
            Point pool{};
            uint32_t look = 0;
            const Course course = RiverEndCourse(
                geometry, item, Seed(static_cast<uint32_t>(group.art) + 100, 1000), &pool, &look);
            const double width = RiverWidth(geometry);
            const double radius = (1.3 + 0.5 * Hash(look, 7, 0)) * width;
            shader = [&, course, pool, look, width, radius](double x, double y) {
                const Point p{x - margin, y - margin};
                const double d = CourseDistance(course, p, width);
                if (d <= 1) return RiverWater(geometry, d);
                const double u = p.x - pool.x, v = (p.y - pool.y) * 1.6;
                const double shore =
                    radius * (0.85 + 0.3 * Noise(look, u / radius * 2 + 9, v / radius * 2 + 9));
                const double e = Length(u, v) / shore;
                if (e <= 1) return RiverWater(geometry, e);
                if (geometry.scale < 4 && e <= 1.7 &&
                    Hash(look, static_cast<int>(std::floor(u + 200)),
                         static_cast<int>(std::floor(p.y - pool.y + 200))) > 0.5)
                    return e > 1.35 ? Solid(138, 142, 70) : Solid(58, 92, 34);
                return kClear;
            };
            break;
        }
        case Art::kBirm:
        case Art::kDitch: {
            // From the corner where the side before begins, in past the corner between the two sides and out
            // to the corner where the side after ends: the works of the hexes beyond go on from those
            // corners, so that a line of them runs on as one. Its width swells and narrows along it and its
            // edges are ragged, as dug earth is, but is the same at both ends, where the next hex's works
            // take over.
            std::vector<Point> path = InsetPath(geometry, item, 0.13);
            path.front() = HexCorner(geometry, item - 1);
            path.back() = HexCorner(geometry, item + 1);
            const double width = std::max(0.05 * geometry.hexWidth, 1.2);
            const bool bank = group.art == Art::kBirm;
            const double s = geometry.scale;
            auto profile = [&, path, width, s](double x, double y) {
                double along = 0;
                const double d = PathDistance({x, y}, path, &along);
                const double swell = 1 + 0.35 * std::pow(std::sin(M_PI * along), 2) *
                                             (Fractal(Seed(seed, 1), along * 7, 0.5, 2) - 0.5) * 2;
                const double ragged = 1 + 0.25 * (Fractal(Seed(seed, 2), x * s / 6, y * s / 6, 2) - 0.5);
                const double reach = width * swell * ragged;
                return d >= reach ? 0.0 : 1 - (d / reach) * (d / reach);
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
        case Art::kScar: {
            // Each item its own trampling: a broad patch, a streak churned along the line of a charge, a
            // scatter of small patches, or two lobes, each lying its own way and off the hex's middle.
            const double angle = Hash(seed, 12, 0) * M_PI, stretch = 1 + 1.6 * Hash(seed, 13, 0);
            const double size = (item % 4 == 2 ? 11 : 5) + 2 * Hash(seed, 14, 0);
            const Point middle{0.5 + (Hash(seed, 15, 0) - 0.5) * 0.2,
                               0.58 + (Hash(seed, 16, 0) - 0.5) * 0.16};
            const double lobes = item % 4 == 3 ? 0.18 : 0;
            shader = [&, angle, stretch, size, middle, lobes](double x, double y) {
                const Point p{x, y}, g = GroundPoint(geometry, p);
                const double depth = HexDepth(geometry, p);
                if (depth < 0.03) return kClear;
                // Ground units turned to the patch's own lie, drawn out along it.
                const double dx = g.x - middle.x, dy = g.y - middle.y;
                const double u = (dx * std::cos(angle) + dy * std::sin(angle)) / stretch,
                             v = -dx * std::sin(angle) + dy * std::cos(angle);
                const double spread = std::min(Length(std::abs(u) - lobes, v), Length(u, v) + lobes);
                const double falloff = 1 - SmoothStep(0.12, 0.34, spread);
                const double churn = Fractal(seed, u * size + 20, v * size + 20, 3) *
                                     (0.55 + 0.45 * falloff) * SmoothStep(0.03, 0.1, depth);
                if (churn < 0.5) return kClear;
                const int cx = static_cast<int>(std::floor(g.x * 24)),
                          cy = static_cast<int>(std::floor(g.y * 24));
                if (Hash(Seed(seed, 1), cx, cy) > 0.7 &&
                    Length(g.x * 24 - cx - 0.5, g.y * 24 - cy - 0.5) < 0.3)
                    return Solid(58, 42, 28);
                return Mix(Solid(96, 74, 48), Solid(128, 100, 66), Noise(Seed(seed, 2), g.x * 20, g.y * 20));
            };
            break;
        }
        case Art::kRoad:
        case Art::kBridge: {
            const bool bridge = group.art == Art::kBridge;
            const int piece = bridge ? item : item / 3;
            const uint32_t look = Seed(seed, static_cast<uint32_t>(item % 3));
            // Each variant of a road winds its own way between the sides; a bridge runs straight.
            const double bend = bridge ? 0 : 0.05 * geometry.hexWidth * (item % 3 == 0 ? 0.3 : 1);
            const Course course = RoadCourse(geometry, piece, look, bend);
            std::vector<Point> path = course.points;
            // A bridge's deck lies a level above the water, where the roads on the banks arrive.
            if (bridge)
                for (Point& p : path) p.y -= geometry.step;
            const std::vector<Point> water = course.points;
            const double width = RoadWidth(geometry) * (bridge ? 1.3 : 1);
            double length = 0;
            for (size_t k = 0; k + 1 < path.size(); ++k)
                length += Length(path[k + 1].x - path[k].x, path[k + 1].y - path[k].y);
            shader = [&, course, path, water, width, bridge, length, look](double x, double y) {
                x -= margin, y -= margin;
                if (!bridge) {
                    const double d = CourseDistance(course, {x, y}, width);
                    return d <= 1 ? RoadSurface(geometry, look, {x, y}, d * width, width) : kClear;
                }
                double along = 0;
                const double d = PathDistance({x, y}, path, &along);
                if (d > width) {
                    // Under the deck: the piers standing in the water, a shadow between them.
                    double under = 0;
                    const double below = PathDistance({x, y - 0.6 * geometry.step}, water, &under);
                    if (below > 0.5 * width || under < 0.12 || under > 0.88) return kClear;
                    const double pier = under * length * geometry.scale / 20;
                    return pier - std::floor(pier) < 0.2 ? Solid(64, 42, 24) : Solid(24, 46, 92);
                }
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
            // Where the road goes on to the lifted north-west (item 0) or north-east side: this hex's road
            // stops square at the side's middle and the higher hex's goes on a level above it, so the road's
            // cross-section there is carried up that level, a stretch of road up the bank at the same width.
            const int side = item == 0 ? 0 : 1;
            const Point from = SideMiddle(geometry, side), heading = RoadHeading(side);
            const Point across{-heading.y, heading.x};
            const double width = RoadWidth(geometry), step = geometry.step;
            shader = [&, from, across, width, step](double x, double y) {
                const double c = (x - from.x) / across.x;
                const double lift = (c * across.y - (y - from.y)) / step;
                if (std::abs(c) > width || lift < -0.05 || lift > 1.05) return kClear;
                return Shade(RoadSurface(geometry, seed, {x, y}, std::abs(c), width), 1.0 - 0.1 * lift);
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

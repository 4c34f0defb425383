// The ground: the background under the blocks, the base tiles of water and land with their slopes, and the
// cliffs under high sides. Light falls from the upper left; slopes facing it are brighter.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/vxterrain/Art.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {

namespace {

struct Palette {
    Rgba low, high;
};

// Each level is lighter than the one below: the lowland grass turns to upland grass, heath and then grey
// stone as it climbs, the dry ground from sand to pale rock.
Palette LandColours(Look look, int level) {
    static const Palette kGreen[kTopLevel] = {
        {Solid(58, 98, 36), Solid(100, 138, 56)},     {Solid(84, 114, 44), Solid(128, 152, 66)},
        {Solid(112, 122, 60), Solid(160, 162, 92)},   {Solid(122, 128, 70), Solid(172, 174, 108)},
        {Solid(122, 132, 84), Solid(174, 182, 122)},  {Solid(130, 132, 104), Solid(184, 186, 150)},
        {Solid(132, 138, 116), Solid(186, 190, 164)}, {Solid(140, 142, 128), Solid(196, 196, 180)},
        {Solid(148, 146, 138), Solid(204, 202, 192)}, {Solid(156, 154, 148), Solid(212, 210, 204)},
        {Solid(172, 170, 166), Solid(228, 226, 222)}};
    static const Palette kDry[kTopLevel] = {
        {Solid(142, 122, 74), Solid(186, 164, 106)},  {Solid(156, 134, 82), Solid(200, 178, 120)},
        {Solid(168, 146, 94), Solid(214, 194, 136)},  {Solid(176, 156, 106), Solid(222, 204, 150)},
        {Solid(182, 164, 120), Solid(228, 212, 164)}, {Solid(184, 170, 134), Solid(230, 218, 178)},
        {Solid(184, 176, 148), Solid(230, 222, 190)}, {Solid(184, 180, 160), Solid(230, 226, 204)},
        {Solid(188, 186, 172), Solid(232, 230, 214)}, {Solid(194, 192, 182), Solid(236, 234, 224)},
        {Solid(200, 198, 192), Solid(240, 238, 232)}};
    const int k = std::clamp(level, 1, kTopLevel) - 1;
    return look == Look::kDry ? kDry[k] : kGreen[k];
}

// Above the third level the ground shows its stone: loose stones that grow more and larger as it climbs,
// and from the fifth level outcrops of bare rock, lit from the upper left.
Rgba Stones(int level, uint32_t seed, Point g, double window, Rgba ground, bool dry) {
    if (level <= kLandLevels || window < 0.3) return ground;
    const Rgba rock = dry ? Solid(204, 196, 178) : Solid(150, 140, 120);
    const int above = level - kLandLevels;
    if (above >= 2) {
        const double outcrop = Fractal(Seed(seed, 24), g.x * 5, g.y * 5, 3) * window;
        const double edge = 0.7 - 0.03 * std::min(above - 2, 5);
        if (outcrop > edge) {
            const double grain = Fractal(Seed(seed, 25), g.x * 30, g.y * 30, 2);
            const Rgba face = Shade(rock, 0.85 + 0.35 * grain);
            ground = Mix(ground, face, SmoothStep(edge, edge + 0.04, outcrop));
        }
    }
    // One stone at most to a cell of a grid, anywhere in it, looked for in the cells about the point so
    // that a stone near a cell's edge is drawn whole: the stones lie scattered, in no rows.
    const double cells = 11, share = std::min(0.1 * above, 0.45);
    const int cx = static_cast<int>(std::floor(g.x * cells)), cy = static_cast<int>(std::floor(g.y * cells));
    double fx = 0, fy = 0, size = 0, d = 1e9;
    for (int j = cy - 1; j <= cy + 1; ++j)
        for (int i = cx - 1; i <= cx + 1; ++i) {
            if (Hash(Seed(seed, 20), i, j) >= share) continue;
            const double ox = Hash(Seed(seed, 21), i, j), oy = Hash(Seed(seed, 22), i, j);
            const double r = 0.22 + 0.04 * std::min(above, 4) * Hash(Seed(seed, 23), i, j);
            const double x = g.x * cells - i - ox, y = g.y * cells - j - oy, to = Length(x, y * 1.3);
            if (to - r < d - size) fx = x, fy = y, size = r, d = to;
        }
    if (d > size) return ground;
    // Lit on the upper left, in shadow on the lower right, with a dark rim where it sits in the grass.
    const double lit = std::clamp(1.2 - (fx + fy) / size * 0.45, 0.6, 1.35);
    const Rgba stone = Mix(Shade(rock, 0.55), Shade(rock, lit), SmoothStep(size, size * 0.75, d));
    return Mix(ground, stone, SmoothStep(size, size * 0.85, d) * window);
}

// The water's ripples: a sum of waves whose crests repeat with the hex grid (each wave goes a whole number
// of times from a hex to its neighbours), so that the water of any two tiles side by side meets without a
// seam; inside the hex the tile's own waves, of the same lengths, take over. Long in the east-west, short in
// the north-south, as wind-driven ripples seen at a slant.
class Ripples {
  public:
    // `fine`: the glints' shorter waves instead of the swell's.
    Ripples(uint32_t seed, bool fine) {
        constexpr int kWaves = 24;
        for (int n = 0; n < kWaves; ++n) {
            const uint32_t wave = Seed(fine ? 71 : 70, static_cast<uint32_t>(n));
            // Whole numbers of crests along the grid's two steps, (1, 0) and (1/2, root 3 / 2).
            const int across = static_cast<int>(Hash(wave, 0, 0) * 7) - 3;
            const int down = static_cast<int>(
                std::floor(across / 2.0 + (fine ? 12 : 3) + Hash(wave, 1, 0) * (fine ? 28 : 13)));
            const double kx = across, ky = (down - across / 2.0) * 2 / kRoot3;
            const double amplitude = 1 / std::sqrt(Length(kx, ky));
            waves.push_back({kx, ky, amplitude, 2 * M_PI * Hash(Seed(seed, 30), n, fine ? 1 : 0)});
            power += amplitude * amplitude / 2;
        }
    }
    // About 0 on the mean with a spread of 1.
    double At(Point g) const {
        double sum = 0;
        for (const Wave& w : waves)
            sum += w.amplitude * std::cos(2 * M_PI * (w.kx * g.x + w.ky * g.y) + w.phase);
        return sum / std::sqrt(power);
    }

  private:
    struct Wave {
        double kx, ky, amplitude, phase;
    };
    std::vector<Wave> waves;
    double power = 0;
};

// The shared ripples at the hex's edge give way to the tile's own inside it; the mix keeps their spread.
double RippleAt(const Ripples& shared, const Ripples& own, Point g, double inside) {
    const double a = 1 - inside, b = inside;
    return (a * shared.At(g) + b * own.At(g)) / std::sqrt(a * a + b * b);
}

Palette WaterColours(Look look) {
    return look == Look::kDry ? Palette{Solid(54, 82, 104), Solid(96, 126, 146)}
                              : Palette{Solid(30, 64, 128), Solid(72, 122, 184)};
}

// The lift of the flat hex's point toward the sides the mask raises, 0 to 1 level. On land each run of
// raised sides next to each other climbs as one even rise, its lines of equal height running straight along
// the run, from 0 on the line through the corners just past its two ends to 1 on the line through its own
// ends and beyond: a row of hexes raised on the same sides, whose runs line up, climbs as one rise with its
// light running on across their sides, instead of each tile swelling up about each of its raised sides. A
// lone back side, which no row of hexes shows in each of its tiles, is the foot of a higher hex's front
// corner: the ground rounds off about it. Either way the rise reaches no further than the corners next to
// the run, so that along any side the lift depends only on whether the neighbours at that side's two ends
// are raised, which both tiles of the side know of: it falls from 1 at a raised end to 0 at the other end
// as it does along the sides of every tile, and two tiles side by side meet at the same height. Where two
// runs reach one side the lifts join as the fourth root of the sum of their fourth powers, nearly the
// larger of them, so that the ground neither creases nor climbs faster there than along one. A river's
// banks rise steeply from each raised side, their line wandering along it (never at its ends) by the
// tile's own draw.
struct Slope {
    struct Side {
        Point a, b;
        double phase;
    };
    std::vector<Side> sides;  // the river's banks and the lone back sides of land, in ground units
    double reach;
    double wander = 0;  // how far, in ground units, a bank's line wanders from its side's course
    struct Run {
        Point from;       // a corner at one end of the run
        Point inward;     // the unit normal of the line through the run's ends, into the hex
        double distance;  // from that line to the parallel one through the corners past the run's ends
    };
    std::vector<Run> runs;  // on land, in ground units
    bool Flat() const { return sides.empty() && runs.empty(); }
    double Lift(Point g) const {
        double sum = 0;
        for (const Run& run : runs) {
            const double d = (g.x - run.from.x) * run.inward.x + (g.y - run.from.y) * run.inward.y;
            sum += std::pow(SmoothStep(0, 1, 1 - d / run.distance), 4);
        }
        for (const Side& side : sides) {
            double d = SegmentDistance(g, side.a, side.b);
            if (wander > 0) {
                const double dx = side.b.x - side.a.x, dy = side.b.y - side.a.y;
                const double t = std::clamp(
                    ((g.x - side.a.x) * dx + (g.y - side.a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                const double bend = std::sin(M_PI * t) *
                                    (0.75 * std::sin(M_PI * t + side.phase) + 0.25 * std::sin(3 * M_PI * t));
                d = std::max(0.0, d + wander * bend);
            }
            sum += std::pow(SmoothStep(0, 1, 1 - d / reach), 4);
        }
        return std::min(1.0, std::pow(sum, 0.25));
    }
};

// The last variant of a land tile raised on its west side, alone or with its north-west side, stands where
// the neighbour in front of it on the south-west is a level higher too, and so for the east side with the
// south-east neighbour: the rise there runs along the front side as well, and a column of hexes raised
// on the west or east climbs as one rise instead of in a notch under each lower corner. The landscape
// picks it by that neighbour.
bool FrontRaised(const BaseTile& tile, int side) {
    if (tile.crest || tile.variant != kVariantCounts[tile.mask] - 1) return false;
    if (side == 4) return tile.mask == kSlopeW || tile.mask == (kSlopeW | kSlopeNW);
    return tile.mask == kSlopeE || tile.mask == (kSlopeNE | kSlopeE);
}

Slope SlopeOf(const Geometry& geometry, const BaseTile& tile, bool water, uint32_t seed) {
    Slope slope{{}, water ? 0.36 : 1 / kRoot3, water ? 0.12 : 0.0, {}};
    const auto corner = [&](int k) { return GroundPoint(geometry, HexCorner(geometry, k)); };
    // The sides in their order round the hex from the south-west to the south-east, and whether each is
    // raised: the back ones by the mask, the front ones by the variant.
    struct Raised {
        int side;
        bool raised;
    };
    const Raised sides[] = {{4, !water && FrontRaised(tile, 4)}, {5, (tile.mask & kSlopeW) != 0},
                            {0, (tile.mask & kSlopeNW) != 0},    {1, (tile.mask & kSlopeNE) != 0},
                            {2, (tile.mask & kSlopeE) != 0},     {3, !water && FrontRaised(tile, 3)}};
    if (water) {
        for (const Raised& side : sides)
            if (side.raised)
                slope.sides.push_back({corner(side.side - 1), corner(side.side),
                                       2 * M_PI * Hash(Seed(seed, 40), side.side, 0)});
        return slope;
    }
    for (size_t first = 0; first < std::size(sides); ++first) {
        if (!sides[first].raised) continue;
        size_t last = first;
        while (last + 1 < std::size(sides) && sides[last + 1].raised) ++last;
        const int start = sides[first].side - 1, end = sides[last].side;
        if (first == last && (end == 0 || end == 1)) {
            slope.sides.push_back({corner(start), corner(end), 0});
            continue;
        }
        const Point a = corner(start), b = corner(end), past = corner(start - 1);
        const double length = Length(b.x - a.x, b.y - a.y);
        const Point inward{-(b.y - a.y) / length, (b.x - a.x) / length};
        const double distance = (past.x - a.x) * inward.x + (past.y - a.y) * inward.y;
        slope.runs.push_back({a, inward, distance});
        first = last;
    }
    return slope;
}

// How much light a ground point with this slope of lift gets, 1 on the flat. The light falls from the upper
// left: a slope facing it is lighter than the flat, one facing away darker, never so dark that its ground's
// colour is lost.
double Light(double dx, double dy) {
    constexpr double kHeight = 0.24;  // a level's rise in hex widths, steepened so that slopes read
    const double nx = -kHeight * dx, ny = -kHeight * dy, nz = 1;
    const double lx = -0.65, ly = -0.3, lz = 0.7;
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz), l = std::sqrt(lx * lx + ly * ly + lz * lz);
    const double flat = lz / l, lit = (nx * lx + ny * ly + nz * lz) / (n * l);
    return std::clamp(0.48 + 0.52 * lit / flat, 0.64, 1.3);
}

// A patch of the tile's own, kept clear of its edges: a main ellipse whose size and turn come from the draw,
// placed out from the hex's middle toward the third of the compass its `slot` (0 to 2) names, the larger
// patches nearer the middle, with two smaller lobes of their own sizes and places at its rim, the outline
// broken by noise, so that the patches of a set's tiles differ in shape and place. Above 0 inside, up to
// about 1 at its heart.
double Patch(uint32_t seed, Point g, double window, double size, int slot) {
    const double out = std::clamp(0.5 - 1.2 * size, 0.06, 0.3) * (0.7 + 0.3 * Hash(seed, 1, 0));
    const double toward = 2 * M_PI * (slot / 3.0 + 0.2 * Hash(seed, 2, 0));
    double cx = 0.5 + out * std::cos(toward), cy = 0.577 + out * std::sin(toward);
    double inside = -1;
    for (int lobe = 0; lobe < 3; ++lobe) {
        const double scale = lobe == 0 ? 1 : 0.35 + 0.3 * Hash(seed, 7, lobe);
        const double turn = M_PI * Hash(seed, 3, lobe), c = std::cos(turn), s = std::sin(turn);
        const double rx = scale * size * (0.7 + 0.6 * Hash(seed, 4, lobe)),
                     ry = scale * size * (0.4 + 0.4 * Hash(seed, 5, lobe));
        if (lobe > 0) {
            // At the rim of the main ellipse, in a direction of its own.
            const double at = 2 * M_PI * Hash(seed, 8, lobe);
            cx = 0.5 + out * std::cos(toward) + 0.8 * size * std::cos(at);
            cy = 0.577 + out * std::sin(toward) + 0.6 * size * std::sin(at);
        }
        const double u = ((g.x - cx) * c + (g.y - cy) * s) / rx, v = (-(g.x - cx) * s + (g.y - cy) * c) / ry;
        inside = std::max(inside, 1 - Length(u, v));
    }
    const double ragged = Fractal(Seed(seed, 6), g.x * 9, g.y * 9, 3) - 0.5;
    return std::min(inside + 0.9 * ragged, SmoothStep(0.15, 0.4, window) - 0.5);
}

// The grass's broad light and shade, 0 to 1, its mean over the hex 0.5 whatever the draw, so that no tile of
// a level is lighter or darker on the whole than another and flat ground shows no tint from hex to hex.
class Swell {
  public:
    explicit Swell(uint32_t seed) : seed(Seed(seed, 1)) {
        double sum = 0;
        int count = 0;
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 24; ++j) {
                const Point g{(i + 0.5) / 24, (j + 0.5) / 24 * 2 / kRoot3};
                if (g.y < 0.5 / kRoot3 - std::abs(g.x - 0.5) / kRoot3 ||
                    g.y > 1.5 / kRoot3 + std::abs(g.x - 0.5) / kRoot3)
                    continue;
                sum += Raw(g);
                ++count;
            }
        offset = 0.5 - sum / count;
    }
    double At(Point g) const { return Raw(g) + offset; }

  private:
    double Raw(Point g) const { return Fractal(seed, g.x * 4, g.y * 4, 3); }
    uint32_t seed;
    double offset = 0;
};

// `up`: how far the ground has climbed toward the next level, whose colours it takes on as it goes, so that a
// slope's colour runs on into the higher ground at its top.
Rgba Grass(const Geometry& geometry, Look look, int level, uint32_t seed, const Swell& swell, Point g,
           double window, double up = 0) {
    const Palette below = LandColours(look, level), above = LandColours(look, level + 1);
    const Palette colours{Mix(below.low, above.low, up), Mix(below.high, above.high, up)};
    // No finer than two pixels, so that the smaller sizes do not sparkle.
    const double grain = std::min(30.0, geometry.hexWidth / 2.5);
    const double fine = Fractal(seed, g.x * grain, g.y * grain, 2);
    const double t = std::clamp(0.5 + 0.9 * (fine - 0.5) + 0.9 * window * (swell.At(g) - 0.5), 0.0, 1.0);
    return Mix(colours.low, colours.high, t);
}

// Bare earth: a patch of its own on the second and third of the rarer plain variants, the larger on the
// second, in parts of the hex apart, worn into the grass with a soft edge rather than laid on it, so that
// it reads as ground and not as a stamp that recurs.
Rgba Earth(int variant, uint32_t seed, Point g, double window, Rgba ground, bool dry) {
    if (variant == 0) return ground;
    const double patch = Patch(Seed(seed, 3), g, window, variant == 1 ? 0.2 : 0.15, variant);
    if (patch < 0) return ground;
    const double grain = Fractal(Seed(seed, 7), g.x * 24, g.y * 24, 2);
    const Rgba earth = Shade(dry ? Solid(150, 120, 80) : Solid(132, 104, 68), 0.85 + 0.3 * grain);
    return Mix(ground, earth, SmoothStep(0, 0.25, patch) * (variant == 1 ? 0.65 : 0.55) * (dry ? 0.6 : 1.0));
}

// The rarer plain variants carry something to look at: flowers, bare earth, shrubs beside bare earth; the
// common ones only their grass, so that nothing on them repeats from hex to hex.
Rgba Feature(int variant, uint32_t seed, Point g, double window, Rgba ground, bool dry) {
    if (window < 0.3 || variant > 2) return ground;
    ground = Earth(variant, seed, g, window, ground, dry);
    switch (variant) {
        case 0: {
            const int cx = static_cast<int>(std::floor(g.x * 40)),
                      cy = static_cast<int>(std::floor(g.y * 40));
            const double pick = Hash(Seed(seed, 2), cx, cy);
            if (pick < 0.95 || window < 0.5) return ground;
            const double fx = g.x * 40 - cx - 0.5, fy = g.y * 40 - cy - 0.5;
            if (fx * fx + fy * fy > 0.12) return ground;
            if (dry) return Solid(200, 190, 150);
            return pick < 0.97    ? Solid(240, 236, 210)
                   : pick < 0.985 ? Solid(236, 206, 70)
                                  : Solid(190, 60, 90);
        }
        case 2: {
            if (window < 0.5) return ground;
            const int cx = static_cast<int>(std::floor(g.x * 7)), cy = static_cast<int>(std::floor(g.y * 7));
            if (Hash(Seed(seed, 4), cx, cy) < 0.78) return ground;
            const double ox = 0.3 + 0.4 * Hash(Seed(seed, 5), cx, cy),
                         oy = 0.3 + 0.4 * Hash(Seed(seed, 6), cx, cy);
            const double fx = g.x * 7 - cx - ox, fy = g.y * 7 - cy - oy, d = Length(fx, fy * 1.4);
            if (d > 0.22) return ground;
            const double lit = std::clamp(1.1 - (fx + fy) * 2.5, 0.7, 1.3);
            return Shade(dry ? Solid(110, 100, 60) : Solid(40, 78, 30), lit);
        }
        default:
            return ground;
    }
}

}  // namespace

BaseTile BaseTileOf(const Group& group, int item) {
    const bool land = group.level > 0;
    if (land && item < kCrestItems) return {0, item, true};
    const int v = land ? item - kCrestItems : item;
    int mask = 0;
    while (mask + 1 < kMaskCount && VariantStart(mask + 1) <= v) ++mask;
    return {mask, v - VariantStart(mask), false};
}

vximageset::Picture DrawBackground() {
    // Dark grey stone in shadow, seen where cliffs leave a gap and past the map's edges: darker and greyer
    // than any ground of either set, the parched battle's sand and earth included, so that the map's edge
    // stands out against it.
    const uint32_t seed = Seed(11, 0);
    return RenderOpaque(128, 128, 2, [&](double x, double y) {
        const double n = Fractal(seed, x / 16, y / 16, 4, 8);
        const double grit = Hash(seed, static_cast<int>(x), static_cast<int>(y));
        return Shade(Mix(Solid(28, 28, 30), Solid(54, 52, 52), n), 0.9 + 0.2 * grit);
    });
}

vximageset::Picture DrawBase(const Group& group, int item, int zoom) {
    const Geometry geometry = ZoomGeometry(zoom);
    const BaseTile tile = BaseTileOf(group, item);
    const uint32_t seed = Seed(static_cast<uint32_t>(group.look) * 16 + static_cast<uint32_t>(group.level),
                               static_cast<uint32_t>(item));
    const Slope slope = SlopeOf(geometry, tile, group.level == 0, seed);
    const bool water = group.level == 0;
    const bool dry = group.look == Look::kDry;
    const int feature = tile.mask == 0 && !tile.crest ? tile.variant : -1;
    const Point top = GroundPoint(geometry, HexCorner(geometry, 0)),
                topRight = GroundPoint(geometry, HexCorner(geometry, 1));
    const double e = 0.25;  // pixels, for the slope's gradient
    const Ripples sharedSwell(0, false), ownSwell(seed, false), sharedGlint(0, true), ownGlint(seed, true);
    const Swell swell(seed);
    auto lift = [&](double x, double y) { return slope.Lift(GroundPoint(geometry, {x, y})); };
    // The brow of a rise whose two back neighbours lie lower: the ground rounds off straight to the back,
    // from a little below the upright sides' upper ends to the top corner, as the brow of a whole row of
    // hexes does; its light depends on the height down the hex alone and runs on across the upright sides,
    // instead of a facet under each upper side that beads the row's brow hex by hex.
    auto brow = [&](Point g) { return 0.4 * (1 - SmoothStep(top.y, topRight.y + 0.3, g.y)); };
    // The lowest land whose two back neighbours lie lower stands in front of water: its upper sides are the
    // shore, where the water's tile, hidden behind it, cannot draw its bank. A band of bare bank runs along
    // them; the water's edge bites into the tile, showing the water behind, and the bank's inner line
    // wanders, both by the tile's own draw and never at the sides' ends, where the banks of the tiles beside
    // it go on. The ground falls steeply to the water over the bank.
    const bool shore = tile.crest && group.level == 1;
    struct Bank {
        double edge;   // how far inside the water's edge, in ground units (negative in the water)
        double inner;  // how far inside the bank's inner line (negative on the bank)
    };
    // Some pixels wide at every size: the sides lie nearly across the screen, which squashes the hex.
    const double bankWidth = std::max(0.1, 2.6 / geometry.hexHeight);
    auto bankAt = [&](Point g) {
        Bank bank{1, 1};
        for (int side : {0, 1}) {
            const Point a = GroundPoint(geometry, HexCorner(geometry, side - 1)),
                        b = GroundPoint(geometry, HexCorner(geometry, side));
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double t =
                std::clamp(((g.x - a.x) * dx + (g.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            const double phase = 2 * M_PI * Hash(Seed(seed, 41), side, 0),
                         turn = 2 * M_PI * Hash(Seed(seed, 41), side, 1);
            const double envelope = std::sin(M_PI * t);
            const double bend =
                envelope * (0.75 * std::sin(M_PI * t + phase) + 0.25 * std::sin(3 * M_PI * t));
            const double bite =
                envelope * envelope *
                std::max(0.0, 0.6 * std::sin(2 * M_PI * t + turn) + 0.4 * std::sin(5 * M_PI * t));
            const double d = SegmentDistance(g, a, b);
            bank.edge = std::min(bank.edge, d - 0.045 * bite);
            bank.inner = std::min(bank.inner, d - 0.045 * bite - (bankWidth + 0.035 * bend));
        }
        return bank;
    };
    auto shape = [&](double x, double y) {
        const Point g = GroundPoint(geometry, {x, y});
        if (shore) return slope.Lift(g) - 0.45 * (1 - SmoothStep(-bankWidth, 0.03, bankAt(g).inner));
        return slope.Lift(g) - (tile.crest ? brow(g) : 0);
    };
    return RenderKeyed(
        geometry.blockWidth, geometry.blockHeight, 3,
        [&](double sx, double sy) -> Rgba {
            // The flat hex's point that a lifted surface shows here.
            double y = sy;
            for (int k = 0; k < 5 && !slope.Flat(); ++k) y = sy + geometry.step * lift(sx, y);
            const Point p{sx, y};
            if (!InsideHex(geometry, p, 0.45)) return kClear;
            const Point g = GroundPoint(geometry, p);
            if (shore && bankAt(g).edge < 0) return kClear;
            const bool flat = slope.Flat() && !tile.crest;
            const double h = slope.Flat() ? 0 : lift(sx, y);
            const double dx = flat ? 0 : (shape(sx + e, y) - shape(sx - e, y)) / (2 * e) * geometry.hexWidth;
            const double dy =
                flat ? 0 : (shape(sx, y + e) - shape(sx, y - e)) / (2 * e) * geometry.hexHeight * kRoot3 / 2;
            const double window = SmoothStep(0.02, 0.16, HexDepth(geometry, p));
            Rgba colour;
            if (water && h < 0.3) {
                const Palette colours = WaterColours(group.look);
                // What a tile has of its own stays clear of its edges, where it meets other tiles' water.
                const double inside = SmoothStep(0.03, 0.3, HexDepth(geometry, p));
                const double swell = RippleAt(sharedSwell, ownSwell, g, inside);
                const double glint = RippleAt(sharedGlint, ownGlint, g, inside);
                colour = Mix(colours.low, colours.high, std::clamp(0.28 + 0.15 * swell, 0.0, 1.0));
                if (glint > 1.6)
                    colour = Mix(colour, Solid(190, 215, 240), SmoothStep(1.6, 2.3, glint) * 0.45);
                if (h > 0.18)
                    colour = Mix(colour, Solid(120, 150, 170), SmoothStep(0.18, 0.3, h) * 0.6);  // shallows
                return colour;
            }
            if (water) {
                // The banks climbing to the land beside the river.
                const Rgba mud = Solid(104, 86, 56);
                colour = Mix(mud, Grass(geometry, group.look, 1, seed, swell, g, window),
                             SmoothStep(0.45, 0.75, h));
            } else {
                colour = Grass(geometry, group.look, group.level, seed, swell, g, window, h * h);
                if (feature >= 0) colour = Feature(feature, seed, g, window, colour, dry);
                colour = Stones(group.level, seed, g, window, colour, dry);
                if (shore) {
                    // Wet and dark at the water's edge, drier up the bank.
                    const Bank bank = bankAt(g);
                    const double inside = bank.inner, edge = bank.edge;
                    const double grain = Fractal(Seed(seed, 42), g.x * 24, g.y * 24, 2);
                    const Rgba mud =
                        Shade(Mix(Solid(88, 72, 48), Solid(118, 98, 64), SmoothStep(0, 0.05, edge)),
                              0.88 + 0.24 * grain);
                    colour = Mix(colour, mud, 1 - SmoothStep(-0.012, 0.008, inside));
                }
            }
            colour = Shade(colour, Light(dx, dy));
            return colour;
        },
        true);
}

vximageset::Picture DrawCliff(const Group& group, int item, int zoom) {
    const Geometry geometry = ZoomGeometry(zoom);
    const Frame frame = ItemFrame(group, item, zoom);
    const double rise = geometry.hexHeight / 4.0, deepest = 5.0 * geometry.step;
    const uint32_t seed = Seed(static_cast<uint32_t>(group.look) + 40, static_cast<uint32_t>(item));
    const bool rock = group.look == Look::kRock;
    return RenderKeyed(
        frame.width, frame.height, 3,
        [&](double x, double y) {
            const double across = x / frame.width;
            const double edge = rise * (group.southEast ? 1 - across : across);
            const double depth = y - edge;
            if (depth < -0.4) return kClear;
            const double s = geometry.scale;
            const double full = depth * s;             // in full-size pixels
            if (full < 2.5) return Solid(64, 96, 36);  // the turf at the brow
            const double strata = Fractal(seed, x * s / 40, full / 7, 3);
            const double crack = Noise(Seed(seed, 1), x * s / 5, full / 40);
            Rgba colour = rock ? Mix(Solid(96, 94, 90), Solid(168, 164, 154), strata)
                               : Mix(Solid(104, 78, 50), Solid(170, 140, 96), strata);
            if (crack > 0.78) colour = Shade(colour, 0.7);
            const double face = group.southEast ? 0.72 : 1.0;
            return Shade(colour, face * (1 - 0.35 * std::min(1.0, depth / deepest)));
        },
        true);
}

}  // namespace vxterrain

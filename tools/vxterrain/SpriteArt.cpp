// What stands on the map: trees, stones, walls, the towers, battle arrows and spent missiles. Each is drawn
// from shapes in full-size pixels around its anchor, at every size, lit from the upper left, with its
// shadow falling to the lower right.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/vxterrain/Art.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {

namespace {

// Light on a round body at a point: (u, v) from its middle, -1 to 1.
double RoundLight(double u, double v) {
    // Height of a unit sphere above (u, v), held at 0 outside the disc so that the root stays
    // real. The middle gets 0.935, a point at (-0.6, -0.5) about 1.10 and its opposite about 0.49.
    const double w = std::sqrt(std::max(0.0, 1 - u * u - v * v));
    return std::clamp(0.55 + 0.55 * (-0.55 * u - 0.45 * v + 0.7 * w), 0.45, 1.3);
}

// Tests the parts from front to back and returns the first one hit: crown or boughs, then trunk,
// then ground shadow. The foot stands at y = 0 and up is negative. `thin` sets a least half-width
// for boughs and trunk, so they survive at small sizes.
Rgba Tree(uint32_t seed, int item, bool snow, double x, double y, double thin) {
    const double size = 0.8 + 0.3 * Hash(seed, item, 0);
    // The item number picks the kind, and the two sets order theirs differently: in snow, items
    // below 4 are conifers and the rest bare; otherwise items from 4 up are conifers and the rest
    // broad-leaved.
    const bool conifer = snow ? item < 4 : item >= 4;
    const bool bare = snow && !conifer;
    if (conifer) {
        const double top = -46 * size, base = -7;
        if (y >= top && y <= base) {
            // Three tiers, each wider at its foot.
            const double t = (y - top) / (base - top), tier = std::fmod(t * 3, 1.0);
            // Width grows down the tree and again within each tier. At size 1 and halfway down, t
            // is 0.5 and tier 0.5, giving 9 * 0.825, about 7.4 pixels to each side.
            const double half = (4 + 10 * t) * size * (0.65 + 0.35 * tier);
            if (std::abs(x) <= half) {
                const double u = x / half;
                Rgba colour = Shade(Solid(34, 70, 40), std::clamp(1.0 - 0.45 * u, 0.6, 1.4));
                // Snow lies on the upper part of each tier and stops short of the right-hand side,
                // which is turned from the light.
                if (snow && tier < 0.45 && u < 0.5) colour = Shade(Solid(232, 238, 244), 1.0 - 0.15 * u);
                return colour;
            }
        }
    } else if (bare) {
        // A bare tree: trunk and four boughs.
        static constexpr double kBoughs[4][4] = {
            {0, -20, -11, -36}, {0, -24, 10, -40}, {0, -16, 13, -26}, {0, -28, -4, -46}};
        // Each row holds a start and an end. Only the end's x is scaled, which is enough because
        // every bough starts at x = 0.
        for (const auto& b : kBoughs)
            if (SegmentDistance({x, y}, {b[0], b[1] * size}, {b[2] * size, b[3] * size}) <
                std::max(1.1, thin))
                return y < -34 * size && x < 0 ? Solid(220, 226, 232) : Solid(92, 76, 60);
    } else {
        const double cx = 0, cy = -26 * size, radius = 15 * size;
        double best = 1e9;
        for (int k = 0; k < 6; ++k) {
            // The jitter is at most 0.15 of a turn, 54 degrees against a spacing of 60, so the six
            // clumps keep their order around the crown.
            const double a = 2 * M_PI * (k / 6.0 + Hash(seed, item, k + 1) * 0.15);
            const double bx = cx + std::cos(a) * 7 * size, by = cy + std::sin(a) * 6 * size;
            // The smallest signed distance to any clump, so zero or less means inside their union.
            // Clump centres lie at most 7 * size from the middle and radii start at 7.5 * size, so
            // every clump covers the middle and the crown has no hole there.
            best = std::min(best, Length(x - bx, y - by) - (7.5 + 2.5 * Hash(seed, item, k + 9)) * size);
        }
        if (best <= 0) {
            const double leaf = Noise(Seed(seed, static_cast<uint32_t>(item)), x / 2.2, y / 2.2) - 0.5;
            // The whole crown is lit as one ball rather than clump by clump, with noise breaking
            // up the shading.
            const double light = RoundLight((x - cx) / radius, (y - cy) / radius) + 0.3 * leaf;
            return Mix(Solid(30, 58, 24), Solid(112, 150, 58), std::clamp((light - 0.45) / 0.9, 0.0, 1.0));
        }
    }
    if (std::abs(x) <= std::max(2.0 * size, thin) && y <= 0 && y >= -18 * size) return Solid(84, 58, 34);
    const double sx = (x - 8) / (16 * size), sy = (y + 1) / 5.5;
    if (sx * sx + sy * sy <= 1 && !bare) return kShadow;
    return kClear;
}

// Each item a heap of its own: a few boulders, a spread of pebbles, a scatter of middling stones, a flat slab
// among smaller ones; no two alike in number, size or lie.
Rgba Stones(uint32_t seed, int item, double x, double y) {
    struct Heap {
        int count;
        double spreadX, spreadY, smallest, largest;
    };
    // Hash draws for a heap start at k, k + 20, k + 40, k + 60 and k + 80. A count above 20 would
    // make one stone's draw reuse another's.
    static constexpr Heap kHeaps[4] = {
        {6, 17, 6, 3.5, 7}, {3, 14, 5, 5.5, 9}, {11, 20, 8, 1.8, 3.6}, {5, 15, 6, 2.5, 5}};
    const Heap heap = kHeaps[((item % 4) + 4) % 4];
    Rgba shadow = kClear;
    for (int k = 0; k < heap.count; ++k) {
        const double bx = (Hash(seed, item, k) * 2 - 1) * heap.spreadX,
                     by = (Hash(seed, item, k + 20) * 2 - 1) * heap.spreadY;
        double r = heap.smallest + (heap.largest - heap.smallest) * Hash(seed, item, k + 40);
        // The slab: long and flat.
        const bool slab = item % 4 == 3 && k == 0;
        if (slab) r = 8;
        const double squash = slab ? 0.4 : 0.6 + 0.3 * Hash(seed, item, k + 60);
        // The body's middle is raised by half its radius, so that the stone rests on the ground
        // point instead of being centred on it.
        const double u = (x - bx) / r, v = (y - (by - r * 0.5)) / (r * squash);
        if (u * u + v * v <= 1) {
            // The grain runs from 0 to 0.12 and the 0.06 taken off below centres it, leaving the
            // average brightness alone.
            const double grain = Hash(seed, static_cast<int>(x * 2), static_cast<int>(y * 2)) * 0.12;
            const Rgba stone =
                Mix(Solid(96, 94, 88), Solid(190, 186, 176), 0.35 + 0.3 * Hash(seed, item, k + 80));
            return Shade(stone, RoundLight(u, v) + grain - 0.06);
        }
        const double su = (x - bx - 3) / (r * 1.2), sv = (y - by) / (r * 0.5);
        // Only remembered, since a later stone may still cover this point; returning here would
        // lay one stone's shadow over another. Among the stones themselves, the lowest k is in
        // front.
        if (su * su + sv * sv <= 1) shadow = kShadow;
    }
    return shadow;
}

Rgba StoneCourses(double x, double y, double course, Rgba colour, double thin) {
    const double row = std::floor(y / course);
    // Bricks are two courses long and odd rows shift by half a brick: with a course of 3.5 they
    // are 7 long and shift by 3.5. A negative odd row shifts the other way, which lands on the
    // same pattern.
    const double brick = (x + (static_cast<int>(row) % 2) * course) / (2 * course);
    const double joint = std::min(y / course - row, brick - std::floor(brick));
    // A joint runs along the low-x and low-y edges of each brick only, so neighbours share one
    // line. It widens with `thin` once that passes 1.4.
    return joint * course < std::max(0.7, thin * 0.5) ? Shade(colour, 0.72) : colour;
}

Rgba Wall(int item, double x, double y, double thin) {
    if (item == 0) {
        // Along the west side, which runs straight up the screen: its top and its southern end show.
        if (std::abs(x) <= 5) {
            // The arguments are swapped so that the courses run up the screen along the wall's
            // length; adding 5 starts them at its left edge.
            if (y >= -26 && y <= 6) return StoneCourses(y, x + 5, 3.5, Solid(188, 182, 166), thin);
            if (y > 6 && y <= 16) return StoneCourses(x + 5, y, 3.5, Solid(128, 122, 110), thin);
        }
        if (x > 5 && x <= 8 && y >= -16 && y <= 17) return kShadow;
        return kClear;
    }
    // Across the north-west or north-east side: its front and top show; 2 ends in piers.
    const double half = item == 1 ? 34 : 30;
    const bool pier = item == 2 && std::abs(x) >= half - 5;
    const double top = pier ? -15 : -11;
    if (std::abs(x) <= half) {
        // Courses are counted from the wall's own left end and top, so the higher piers start on a
        // full course too. The paler strip above is the top face, and the three pixels below are
        // shadow.
        if (y >= top && y <= 0) return StoneCourses(x + half, y - top, 3.5, Solid(150, 144, 128), thin);
        if (y >= top - 3 && y < top) return Solid(198, 192, 176);
        if (y > 0 && y <= 3) return kShadow;
    }
    return kClear;
}

Rgba Tower(bool reversed, double x, double y, double thin) {
    constexpr double kRadius = 21, kDepth = 8.5, kHeight = 66;
    const double u = x / kRadius;
    const double shadowU = (x - 16) / 28, shadowV = (y - 4) / 10;
    // Left or right of the tower only its shadow can show. Leaving here also keeps the root below
    // from going negative.
    if (std::abs(u) > 1) return shadowU * shadowU + shadowV * shadowV <= 1 ? kShadow : kClear;
    // Half the depth of the round plan at this x: 8.5 in the middle, 0 at the edges. Added to a
    // height it gives the near rim, subtracted the far one, which is what curves the wall's top
    // and foot.
    const double arc = kDepth * std::sqrt(1 - u * u);
    const double top = -kHeight;
    const Rgba stone = Solid(176, 168, 150);
    // The platform inside the battlements, then the battlements round it, then the wall.
    const double v = (y - top) / kDepth;
    if (u * u + v * v <= 0.72) return Solid(84, 76, 64);
    // Merlons and gaps are 5 pixels each, mirrored about the middle: one merlon spans -2.5 to 2.5,
    // the next 7.5 to 12.5 on either side.
    const bool merlon = std::fmod(std::abs(x) + 2.5, 10) < 5;
    if (u * u + v * v <= 1 || (y >= top - arc - 6 && y < top - arc && merlon) ||
        (y >= top + arc - 6 && y < top + arc && merlon)) {
        return Shade(stone, RoundLight(u, -0.3) * 1.05);
    }
    if (y >= top + arc - 6 && y <= arc) {
        // The doorway's top is an arch, at y = -15 in the middle and falling to -12.5 at its
        // sides. The reversed tower has two slits instead.
        if (!reversed && std::abs(x) < 5 && y > -15 + (x * x) / 10 && y <= arc) return Solid(40, 30, 22);
        if (reversed &&
            ((std::abs(x + 7) < 1.5 && y > -48 && y < -40) || (std::abs(x - 8) < 1.5 && y > -30 && y < -22)))
            return Solid(40, 30, 22);
        return Shade(StoneCourses(x + 40, y + 80, 5, stone, thin), RoundLight(u, 0));
    }
    if (shadowU * shadowU + shadowV * shadowV <= 1) return kShadow;
    return kClear;
}

Rgba Arrow(int item, double x, double y) {
    const Point tail = ArrowTail(item), head = ArrowHead(item);
    // The arrow itself is tried first, so it covers its own shadow.
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass is the shadow, cast down and to the right.
        const double px = pass == 0 ? x : x - 4, py = pass == 0 ? y : y - 5;
        const double dx = head.x - tail.x, dy = head.y - tail.y, length = Length(dx, dy);
        const double ux = dx / length, uy = dy / length;
        // Position measured along the arrow from its tail and sideways from its axis, so one shape
        // serves every direction. Tail and head must differ, as their distance is a divisor.
        const double along = (px - tail.x) * ux + (py - tail.y) * uy,
                     across = -(px - tail.x) * uy + (py - tail.y) * ux;
        const double neck = length - 20;
        double half = -1;
        if (along >= 0 && along <= neck) half = 5;
        // The head is 20 long and narrows from 12 to a point: on an arrow of 60 the neck is at 40,
        // and at 50 the half-width is 6. A half-width still at -1 means the point lies before the
        // tail or past the tip.
        if (along > neck && along <= length) half = 12 * (length - along) / 20;
        if (half < 0 || std::abs(across) > half) continue;
        if (pass == 1) return kShadow;
        if (half - std::abs(across) < 1.6 || along < 1.6) return Solid(70, 12, 8);
        return across < -1.5 ? Solid(236, 84, 58) : Solid(200, 34, 20);
    }
    return kClear;
}

Rgba Debris(Look look, uint32_t seed, int item, double x, double y, double thin) {
    struct Kind {
        int count;
        double length, width;
    };
    // Count, length and width by look; a look not named here, axes among them, gets the last
    // entry. Sling stones have no length and are handled apart in the loop.
    const Kind kind = look == Look::kArrowShafts       ? Kind{7, 13, 1.3}
                      : look == Look::kSlingStones     ? Kind{9, 0, 2.2}
                      : look == Look::kJavelins        ? Kind{4, 24, 2}
                      : look == Look::kLightJavelins   ? Kind{5, 17, 1.5}
                      : look == Look::kPila            ? Kind{4, 24, 2}
                      : look == Look::kMountedJavelins ? Kind{4, 21, 2}
                                                       : Kind{3, 10, 2.2};
    Rgba shadow = kClear;
    for (int k = 0; k < kind.count; ++k) {
        const Point foot{(Hash(seed, item, k) * 2 - 1) * 19, (Hash(seed, item, k + 20) * 2 - 1) * 8};
        if (look == Look::kSlingStones) {
            // Stretching y by 1.3 flattens the stone to about 1.7 high for 2.2 wide.
            const double d = Length(x - foot.x, (y - foot.y) * 1.3);
            if (d <= std::max(kind.width, thin)) return Shade(Solid(150, 146, 136), d < 1 ? 1.2 : 0.9);
            if (Length(x - foot.x - 1.5, y - foot.y - 1) <= kind.width) shadow = kShadow;
            continue;
        }
        const double lean = (Hash(seed, item, k + 40) * 2 - 1) * 0.8;
        // The shaft rises from its foot, leaning up to 0.8 radians either way.
        const Point tip{foot.x + std::sin(lean) * kind.length, foot.y - std::cos(lean) * kind.length};
        const double width = std::max(kind.width, thin);
        const double d = SegmentDistance({x, y}, foot, tip);
        // Share of the way from foot to tip, used to colour the parts: a pilum of length 24 turns
        // from wood to grey 13.2 from its foot, and arrow shafts show their feathers over the
        // upper 28 percent.
        const double t = Length(x - foot.x, y - foot.y) / std::max(kind.length, 1.0);
        if (look == Look::kAxes && Length(x - tip.x, y - tip.y) <= 3.2) return Solid(84, 86, 92);
        if (d <= width / 2) {
            if (look == Look::kArrowShafts && t > 0.72)
                return k % 2 ? Solid(236, 232, 220) : Solid(180, 40, 30);
            if (look == Look::kPila && t > 0.55) return Solid(118, 120, 128);
            if (look == Look::kMountedJavelins && t > 0.6 && t < 0.72) return Solid(170, 36, 28);
            return Solid(150, 112, 62);
        }
        // The shadow starts at the same foot but lies nearly flat to the right. As with the stones
        // it waits until every later shaft has been tried.
        if (SegmentDistance({x, y}, foot, {foot.x + kind.length * 0.45, foot.y + kind.length * 0.12}) <=
            width / 2)
            shadow = kShadow;
    }
    return shadow;
}

}  // namespace

vximageset::Picture DrawSprite(const Group& group, int item, int zoom) {
    const Frame frame = ItemFrame(group, item, zoom);
    const SpriteFrame full = FullSpriteFrame(group, item);
    const double s = ZoomGeometry(zoom).scale;
    const double thin = 0.9 * s;  // the thinnest line that still shows at this size, in full-size pixels
    // The size is left out of the seed, so an item keeps its shape at every zoom, while each art
    // and look draws its own.
    const uint32_t seed = Seed(static_cast<uint32_t>(group.art) + 200, static_cast<uint32_t>(group.look));
    // Every pixel is sampled 4 x 4 rather than adaptively, because shafts and boughs can be thin
    // enough to slip between pixel centres.
    return RenderKeyed(frame.width, frame.height, 4, [&](double px, double py) {
        // Turns a drawn pixel into full-size pixels around the anchor: at scale 2 with the
        // anchor's x at 16, px 10.5 becomes 5.
        const double x = px * s - full.anchor.x, y = py * s - full.anchor.y;
        switch (group.art) {
            case Art::kTree:
                return Tree(seed, item, false, x, y, thin);
            case Art::kSnowTree:
                return Tree(seed, item, true, x, y, thin);
            case Art::kStones:
                return Stones(seed, item, x, y);
            case Art::kWall:
                return Wall(item, x, y, thin);
            case Art::kTower:
                return Tower(group.look == Look::kReversed, x, y, thin);
            case Art::kArrow:
                return Arrow(item, x, y);
            default:
                return Debris(group.look, seed, item, x, y, thin);
        }
    });
}

vximageset::Picture DrawItem(const Group& group, int item, int zoom) {
    // Sprites leave here, so the default below receives only the remaining ground art. A new
    // sprite art has to be known to IsSprite, and drawn by DrawSprite, whose default is Debris.
    if (IsSprite(group.art)) return DrawSprite(group, item, zoom);
    switch (group.art) {
        case Art::kBackground:
            return DrawBackground();
        case Art::kBase:
            return DrawBase(group, item, zoom);
        case Art::kCliff:
            return DrawCliff(group, item, zoom);
        case Art::kGrid:
        case Art::kOutline:
            return DrawHexLine(group, item, zoom);
        case Art::kBank:
            return DrawBank(group, item, zoom);
        default:
            return DrawOverlay(group, item, zoom);
    }
}

}  // namespace vxterrain

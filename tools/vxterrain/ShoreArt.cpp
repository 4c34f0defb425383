// A shore's bank drawn on the land's side of it: where the water lies beyond a side of the land that the
// water's own tile cannot climb to (behind the land, or beside it more than a level down), the land carries
// a band of bare, wet earth along that side, falling away to the water, its foot reaching out into the water
// in tongues and its upper line wandering, so that the shore never reads as the ruler-straight edge of the
// land's tile.
#include <algorithm>
#include <cmath>

#include "tools/vxterrain/Art.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {

namespace {

// The screen side (0 NW, 1 NE, 2 E, 5 W) of each bank item's side.
constexpr int kBankScreenSides[kBankSides] = {0, 1, 2, 5};

// How far a ground point lies inside a side of the hex (negative beyond it), in ground units.
double SideDepth(const Geometry& geometry, int side, Point g) {
    const Point a = GroundPoint(geometry, HexCorner(geometry, side - 1)),
                b = GroundPoint(geometry, HexCorner(geometry, side));
    const Point centre = GroundPoint(geometry, HexCentre(geometry));
    const double dx = b.x - a.x, dy = b.y - a.y, length = Length(dx, dy);
    const double nx = -dy / length, ny = dx / length;
    const double depth = (g.x - a.x) * nx + (g.y - a.y) * ny;
    return (centre.x - a.x) * nx + (centre.y - a.y) * ny > 0 ? depth : -depth;
}

}  // namespace

int BankScreenSide(int item) {
    return kBankScreenSides[std::clamp(item / (2 * kBankVariants), 0, kBankSides - 1)];
}

bool BankFaded(int item) {
    return (item / kBankVariants) % 2 == 1;
}

vximageset::Picture DrawBank(const Group& group, int item, int zoom) {
    const Geometry geometry = ZoomGeometry(zoom);
    const Frame frame = ItemFrame(group, item, zoom);
    const int side = BankScreenSide(item);
    const bool faded = BankFaded(item);
    const uint32_t seed = Seed(61, static_cast<uint32_t>(item));
    const Point a = GroundPoint(geometry, HexCorner(geometry, side - 1)),
                b = GroundPoint(geometry, HexCorner(geometry, side));
    const double dx = b.x - a.x, dy = b.y - a.y, length = Length(dx, dy);
    // The way the bank falls, out of the hex towards the water.
    const Point centre = GroundPoint(geometry, HexCentre(geometry));
    const Point out{centre.x - (a.x + b.x) / 2, centre.y - (a.y + b.y) / 2};
    // Light falls from the upper left: a bank falling away to the north-west or west faces it, one falling
    // to the north-east or east is in shade.
    const double facing = (0.9 * out.x + 0.45 * out.y) / Length(out.x, out.y);
    // Some pixels wide at every size, across the side: a slanted side lies nearly across the screen, where
    // the hex is drawn at half its height.
    const bool upright = side == 2 || side == 5;
    const double width =
        upright ? std::max(0.07, 4.0 / geometry.hexWidth) : std::max(0.1, 2.6 / geometry.hexHeight);
    const double foot =
        upright ? std::max(0.03, 1.6 / geometry.hexWidth) : std::max(0.04, 1.4 / geometry.hexHeight);
    const double phase = 2 * M_PI * Hash(seed, 1, 0), turn = 2 * M_PI * Hash(seed, 2, 0);
    const double waves = 2 + std::floor(Hash(seed, 3, 0) * 2);
    const int margin = BlockMargin(group.art, zoom);
    return RenderKeyed(
        frame.width, frame.height, 3,
        [&](double x, double y) -> Rgba {
            const Point g = GroundPoint(geometry, {x - margin, y - margin});
            // Inside the hex only: the band runs on past the side's ends to the sides beside it, so that it
            // meets the bank of a tile beside this one with no notch at the corner between them.
            for (int other = 0; other < 6; ++other)
                if (other != side && SideDepth(geometry, other, g) < -0.005) return kClear;
            const double along = ((g.x - a.x) * dx + (g.y - a.y) * dy) / (length * length);
            const double t = std::clamp(along, 0.0, 1.0);
            const double inside = SideDepth(geometry, side, g);
            const double envelope = std::sin(M_PI * t);
            // The upper line wanders, the foot reaches out in tongues: both by the item's own draw and
            // never at the side's ends, where the banks of the tiles beside it go on.
            const double bend =
                envelope * (0.6 * std::sin(M_PI * t + phase) + 0.4 * std::sin(waves * M_PI * t + turn));
            const double tongue =
                envelope * envelope *
                std::max(0.0, 0.55 * std::sin(2 * M_PI * t + turn) + 0.45 * std::sin(5 * M_PI * t + phase));
            // Towards the upper end of a faded piece the water's own climbing bank takes the shore over.
            const double upper = side == 0 || side == 5 ? t : 1 - t;
            const double fade = faded ? 1 - SmoothStep(0.4, 0.7, upper) : 1;
            const double top = width * (1 + 0.35 * bend) * fade;
            const double reach = foot * tongue * fade;
            if (top <= 0) return kClear;
            if (inside > top || inside < -reach) return kClear;
            // Wet and dark at the water's edge, drier and lighter up the bank; the ground falls steepest
            // halfway up.
            const double up = std::clamp((inside + reach) / std::max(top + reach, 1e-6), 0.0, 1.0);
            const double grain = Fractal(Seed(seed, 4), g.x * 24, g.y * 24, 2);
            const Rgba mud = Mix(Solid(84, 68, 44), Solid(112, 92, 60), SmoothStep(0.05, 0.8, up));
            const double fall = 1 - std::abs(2 * up - 1);
            return Shade(mud, (0.9 + 0.2 * grain) * (1 + 0.2 * facing * fall));
        },
        true);
}

}  // namespace vxterrain

// The two large dialog pictures. Smooth variation comes from sums of waves of unrelated lengths and
// directions, which repeat nowhere on pictures of this size; a faint per-pixel grain keeps the palette's
// steps from banding the gradients.
#include "tools/vxart/MenuArt.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/vxart/Canvas.h"
#include "tools/vxart/Lettering.h"

namespace vxart {

namespace {

// A value in [-1, 1] made of `count` waves whose lengths and directions follow from the seed.
double Waves(double x, double y, int seed, int count, double shortest) {
    // Each wave is weighted by its own length, so long waves set the broad form and short ones add
    // detail. Dividing by the summed weights keeps the result within [-1, 1]. The count must be at
    // least 1, or the division is zero by zero.
    double sum = 0, weight = 0;
    for (int k = 0; k < count; ++k) {
        const double angle = std::fmod((seed * 2.399 + k * 2.39996) * 1.7, 6.28318);
        // The first wave is the longest and the last has length `shortest`. With 6 waves and
        // shortest 22, the first is about 452 pixels long.
        const double length = shortest * std::pow(1.83, count - 1 - k);
        const double phase = std::fmod(seed * 7.13 + k * 3.71, 6.28318);
        const double amplitude = length;
        sum += amplitude * std::sin((x * std::cos(angle) + y * std::sin(angle)) * 6.28318 / length + phase);
        weight += amplitude;
    }
    return sum / weight;
}

// A little grain per pixel, the same on every run.
double Grain(double x, double y) {
    // The multiplications bind before the xor. Coordinates must not be negative, and the scaled
    // values must fit 32 bits, because converting a double outside the range of uint32_t is
    // undefined.
    uint32_t h = static_cast<uint32_t>(x * 7919) * 2654435761u ^ static_cast<uint32_t>(y * 104729) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The low 16 bits become a value from -0.5 to 0.5.
    return (h & 0xFFFF) / 65535.0 - 0.5;
}

// One offset goes to all three channels, so the grain changes lightness rather than tint; an
// amount of 8 moves each channel by at most 4.
Rgb Grained(Rgb colour, double x, double y, double amount) {
    const double g = Grain(x, y) * amount;
    return {colour.r + g, colour.g + g, colour.b + g};
}

// The right and bottom edges are left out, so boxes that share an edge do not overlap.
Shape CellBox(double left, double top, double right, double bottom) {
    return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

// Dressed stone in courses, the joints darker; `seed` varies the blocks.
Paint Masonry(int seed) {
    return [seed](double x, double y) {
        const int course = static_cast<int>(std::floor(y / 30));
        // Odd courses shift by half of a 62-pixel block, which staggers the upright joints.
        const double offset = (course % 2) * 31;
        // The added 620 is ten whole blocks: it leaves the remainder unchanged while keeping
        // fmod's argument positive for x down to -620.
        const double inBlock = std::fmod(x + offset + 620, 62.0);
        const double inCourse = y - course * 30;
        const int block = static_cast<int>(std::floor((x + offset) / 62));
        // The noise is sampled by block and course number instead of by pixel, so a block has one
        // base tone throughout.
        const double tone = 0.5 + 0.5 * Waves(block * 13.0 + seed, course * 17.0, seed + 3, 3, 9);
        Rgb stone = Mix(Rgb{150, 134, 108}, Rgb{192, 176, 146}, tone);
        stone = Mix(stone, Rgb{120, 104, 80}, 0.25 * (0.5 + 0.5 * Waves(x, y, seed + 11, 5, 5)));
        // The order of these tests decides the corners: the joint wins over the light edge at the
        // top and left, and that over the dark edge at the bottom and right. These edges return
        // before the grain is added.
        if (inBlock < 2 || inCourse < 2) return Rgb{86, 72, 54};
        if (inBlock < 4 || inCourse < 4) return Mix(stone, Rgb{236, 224, 196}, 0.35);
        if (inBlock > 59 || inCourse > 27) return Mix(stone, Rgb{86, 72, 54}, 0.35);
        return Grained(stone, x, y, 8);
    };
}

// A standard of the battle line: a pole with a crossbar, a cloth hanging from it with a fringe, a disc
// and a point at its head.
void Standard(Canvas& canvas, double x, double foot, double height, double sway) {
    const double top = foot - height;
    const Rgb dark{30, 22, 30};
    // The box must hold everything the shape draws: it goes 30 pixels to either side, past the
    // crossbar's 19, and 20 above top, past the point that begins 17 above it.
    canvas.FillWithin(
        static_cast<int>(x - 30), static_cast<int>(top - 20), static_cast<int>(x + 30),
        static_cast<int>(foot + 2),
        [&](double px, double py) {
            const bool pole = std::abs(px - x) <= 1.6 && py >= top && py <= foot;
            const bool bar = std::abs(py - (top + 14)) <= 1.5 && std::abs(px - x) <= 19;
            const bool head = std::hypot(px - x, py - (top - 4)) <= 5;
            const bool point = py >= top - 17 && py <= top - 8 && std::abs(px - x) <= (py - (top - 17)) * 0.3;
            return pole || bar || head || point;
        },
        Solid(dark));
    const double clothTop = top + 15, clothBottom = top + 50;
    canvas.FillWithin(
        static_cast<int>(x - 20), static_cast<int>(clothTop), static_cast<int>(x + 20),
        static_cast<int>(clothBottom + 8),
        [=](double px, double py) {
            // The cloth hangs straight at the crossbar and is shifted by the full sway at its
            // lower edge, leaning evenly between. The box allows 20 pixels to either side of a
            // cloth 17 wide each way, so a sway beyond about 3 would be cut off.
            const double shift = sway * (py - clothTop) / (clothBottom - clothTop);
            return std::abs(px - x - shift) <= 17 && py >= clothTop && py <= clothBottom;
        },
        [=](double px, double py) {
            const double fold = 0.5 + 0.5 * std::sin((px - x) * 0.45 + py * 0.05);
            const double lit = std::clamp((px - x + 17) / 34, 0.0, 1.0);
            return Mix(Rgb{96, 16, 16}, Rgb{196, 52, 34}, 0.35 * fold + 0.45 * lit);
        });
    // The fringe, and a gold disc sewn on the cloth.
    canvas.FillWithin(
        static_cast<int>(x - 20), static_cast<int>(clothBottom - 1), static_cast<int>(x + 22),
        static_cast<int>(clothBottom + 8),
        [=](double px, double py) {
            // The fringe hangs from the cloth's shifted lower edge. Adding 40 keeps fmod's
            // argument positive for lx down to -17, and each 3 pixels hold a thread of 1.4 and a
            // gap.
            const double lx = px - x - sway;
            return std::abs(lx) <= 17 && py >= clothBottom && py <= clothBottom + 6 &&
                   std::fmod(lx + 40, 3.0) < 1.4;
        },
        Solid(Rgb{214, 170, 70}));
    // The disc lies halfway down the cloth, where the lean is half the sway.
    canvas.Fill(Disc(x + sway * 0.5, (clothTop + clothBottom) / 2, 7), Solid(Rgb{214, 170, 70}));
    canvas.Fill(Disc(x + sway * 0.5, (clothTop + clothBottom) / 2, 4.5), Solid(Rgb{120, 24, 20}));
}

// A round shield with a boss and a rim, hung on the pillar.
void Shield(Canvas& canvas, double cx, double cy, double radius) {
    canvas.Fill(Disc(cx + 4, cy + 5, radius), Solid(Rgb{60, 48, 34}));
    canvas.Fill(Disc(cx, cy, radius), Solid(Rgb{150, 104, 44}));
    canvas.Fill(Disc(cx, cy, radius - 6), [=](double x, double y) {
        // The centre gets 0.5, and the value rises towards the top left, where the brighter red
        // lies.
        const double lit = std::clamp(0.5 - ((x - cx) + (y - cy)) / (3 * radius), 0.0, 1.0);
        return Mix(Rgb{110, 22, 20}, Rgb{178, 50, 36}, lit);
    });
    // A gold wreath round the boss, leaf after leaf.
    for (int k = 0; k < 24; ++k) {
        // The leaves are 15 degrees apart on a circle 22 pixels inside the edge. For a radius of
        // 64 that puts them about 11 pixels apart, each leaf 14 long.
        const double a = k * 6.28318 / 24;
        const double lx = cx + std::cos(a) * (radius - 22), ly = cy + std::sin(a) * (radius - 22);
        canvas.FillWithin(
            static_cast<int>(lx - 8), static_cast<int>(ly - 8), static_cast<int>(lx + 9),
            static_cast<int>(ly + 9),
            [=](double x, double y) {
                // The offset from the leaf's centre is turned into the leaf's own axes, u along it
                // and v across it, so a plain ellipse test works at any angle. The 1.2 radians
                // tilt each leaf from the radius towards the rim's direction.
                const double u = (x - lx) * std::cos(a + 1.2) + (y - ly) * std::sin(a + 1.2);
                const double v = -(x - lx) * std::sin(a + 1.2) + (y - ly) * std::cos(a + 1.2);
                return std::pow(u / 7, 2) + std::pow(v / 3, 2) <= 1;
            },
            Solid(Rgb{222, 176, 74}));
    }
    canvas.Fill(Disc(cx, cy, 15), Solid(Rgb{120, 84, 36}));
    canvas.Fill(Disc(cx, cy, 13), [=](double x, double y) {
        const double d = std::hypot(x - cx + 5, y - cy + 5);
        return Mix(Rgb{255, 232, 150}, Rgb{170, 120, 40}, std::clamp(d / 16, 0.0, 1.0));
    });
}

}  // namespace

// Painted from far to near: sky, sun, ridges, spears, standards, title, and then the stone frame.
// Each layer relies on covering the one before, so the calls cannot be reordered freely.
vximageset::Picture StartGamePicture() {
    constexpr int w = kStartGameWidth, h = kStartGameHeight;
    constexpr double pillar = 556, ledge = 372, horizon = 300;
    Canvas canvas(w, h);
    // The sky at dusk, the sun low over the far hills.
    constexpr double sunX = 400, sunY = 292;
    canvas.Fill(CellBox(0, 0, pillar, ledge), [=](double x, double y) {
        // Rows from the horizon at 300 down to the ledge at 372 keep t = 1; the ridges cover them
        // later.
        const double t = std::clamp(y / horizon, 0.0, 1.0);
        Rgb sky = Mix(Rgb{34, 36, 84}, Rgb{150, 84, 110}, std::pow(t, 1.4));
        // The fifth power holds the orange close to the horizon: it is about 0.03 halfway down the
        // sky and 0.59 at nine tenths.
        sky = Mix(sky, Rgb{246, 170, 86}, std::pow(t, 5));
        // Scaling the height by 1.6 flattens the glow into an oval wider than it is high.
        const double glow = std::exp(-std::hypot(x - sunX, (y - sunY) * 1.6) / 90);
        sky = Mix(sky, Rgb{255, 214, 140}, 0.8 * glow);
        // Long clouds lit from below.
        const double cloud = Waves(x * 0.35, y * 3.2, 5, 6, 18);
        if (y > 150 && y < 250 && cloud > 0.35)
            sky = Mix(sky, Mix(Rgb{120, 70, 96}, Rgb{250, 170, 110}, (y - 150) / 100), (cloud - 0.35) * 1.6);
        return Grained(sky, x, y, 7);
    });
    // The disc reaches down to 318, and the far ridge, whose skyline is at 300 or higher, then
    // hides its lower part.
    canvas.Fill(Disc(sunX, sunY, 26), Solid(Rgb{255, 236, 176}));
    // Gives the skyline's y at x, between base - height and base. The near ridge, the spears and
    // the standards must pass the same base, height and seed, or the feet leave the ground.
    const auto ridge = [](double x, double base, double height, int seed) {
        return base - height * (0.5 + 0.5 * Waves(x, 0, seed, 6, 22));
    };
    canvas.Fill([&](double x, double y) { return x < pillar && y < ledge && y >= ridge(x, 300, 60, 1); },
                [](double x, double y) {
                    return Grained(Mix(Rgb{128, 84, 110}, Rgb{96, 70, 96}, (y - 250) / 80), x, y, 5);
                });
    canvas.Fill([&](double x, double y) { return x < pillar && y < ledge && y >= ridge(x, 340, 42, 2); },
                [](double x, double y) {
                    return Grained(Mix(Rgb{72, 52, 66}, Rgb{44, 34, 44}, (y - 300) / 70), x, y, 5);
                });
    // The battle line along the near ridge: spears between the standards.
    for (int k = 0; k < 52; ++k) {
        // Steps of 10.4 with up to 3 pixels of shift either way keep the spears in order from left
        // to right but unevenly spaced.
        const double x = 14 + k * 10.4 + 3 * Waves(k, 1, 9, 3, 4);
        // The foot goes 6 pixels below the skyline, so the shaft stands in the hill instead of on
        // its very edge.
        const double foot = ridge(x, 340, 42, 2) + 6;
        const double height = 36 + 10 * (0.5 + 0.5 * Waves(k * 3.0, 7, 4, 3, 5));
        canvas.FillWithin(static_cast<int>(x - 4), static_cast<int>(foot - height - 8),
                          static_cast<int>(x + 4), static_cast<int>(foot + 1),
                          Stroke({{x, foot}, {x + 2, foot - height}}, 1.1), Solid(Rgb{34, 26, 34}));
        // The head is a triangle 6 pixels high on the shaft's upper end, which leans 2 pixels to
        // the right of the foot.
        canvas.FillWithin(
            static_cast<int>(x - 4), static_cast<int>(foot - height - 8), static_cast<int>(x + 6),
            static_cast<int>(foot - height + 2),
            Polygon({{x + 0.6, foot - height}, {x + 3.4, foot - height}, {x + 2.4, foot - height - 6}}),
            Solid(Rgb{34, 26, 34}));
    }
    // The standards come after the spears and so stand in front of them. Their heights repeat as
    // 104, 112 and 120, and the sine gives each cloth its own lean of at most 2.5 pixels.
    for (int k = 0; k < 6; ++k) {
        const double x = 54 + k * 90;
        Standard(canvas, x, ridge(x, 340, 42, 2) + 8, 104 + (k % 3) * 8, 2.5 * std::sin(k * 1.7));
    }
    // The title, gilt letters with a dark cut below them.
    const SetWords title = Letters("DejaVuSerif-Bold.ttf", "VEXILLOR", 48, pillar / 2, 108, 7);
    canvas.Fill([&title](double x, double y) { return title.shape(x - 3, y - 4); }, Solid(Rgb{20, 14, 28}));
    canvas.Fill(title.shape, [](double, double y) {
        // The capitals are 48 high on a baseline at 108, so t runs from 0 at their tops to 1 at
        // the baseline. Moving or resizing the title means changing these numbers too.
        const double t = std::clamp((y - 60) / 48, 0.0, 1.0);
        return Mix(Mix(Rgb{255, 240, 170}, Rgb{236, 182, 70}, std::min(t * 1.6, 1.0)), Rgb{150, 96, 30},
                   std::max(t * 2 - 1.2, 0.0));
    });
    canvas.Fill([](double x, double y) { return x >= 98 && x <= 458 && y >= 122 && y <= 124; },
                Solid(Rgb{236, 182, 70}));
    // The stone: a ledge along the bottom and a pillar at the right, a moulding where they meet the scene.
    canvas.Fill([=](double x, double y) { return x >= pillar || y >= ledge; }, Masonry(1));
    // The moulding takes the last 8 rows above the ledge and the last 8 columns before the pillar,
    // on the scene's side of the stone.
    canvas.Fill(
        [=](double x, double y) {
            return (y >= ledge - 8 && y < ledge && x < pillar) ||
                   (x >= pillar - 8 && x < pillar && y < ledge);
        },
        [=](double x, double y) {
            // Both arms shade from light at the scene to dark at the stone. The corner they share
            // is measured with the pillar's arm.
            const double across = y >= ledge - 8 && x < pillar - 8 ? y - (ledge - 8) : x - (pillar - 8);
            return Mix(Rgb{236, 224, 196}, Rgb{96, 80, 60}, across / 8);
        });
    // The centre falls at 638, the middle of the 164-pixel pillar, which leaves 18 pixels free on
    // either side of the shield.
    Shield(canvas, (pillar + w) / 2, 160, 64);
    return canvas.Picture();
}

vximageset::Picture ScenarioMapPicture() {
    constexpr int w = kScenarioMapWidth, h = kScenarioMapHeight;
    Canvas canvas(w, h);
    // Land where the field is high: sea tinted blue, coasts inked, shallow water ruled along the shore,
    // hills hatched where the land rises.
    const auto field = [](double x, double y) {
        // The second term adds finer bends to the coasts; the sum stays within 1.08 of zero.
        return Waves(x, y, 21, 6, 40) + 0.08 * Waves(x, y, 8, 3, 14);
    };
    constexpr double shore = 0.1;
    canvas.Fill(CellBox(0, 0, w, h), [&](double x, double y) {
        const double f = field(x, y);
        const double stain = 0.5 + 0.5 * Waves(x, y, 33, 5, 40);
        Rgb paper = Mix(Rgb{236, 222, 184}, Rgb{206, 184, 138}, stain * 0.8);
        if (f < shore) {
            paper = Mix(paper, Rgb{150, 170, 168}, 0.35);
            // The lines follow equal steps of the field, one every 1/90, so they run parallel to
            // the coast and spread where the bottom falls gently. They stop once d reaches 0.16,
            // which leaves open water plain.
            const double d = shore - f;
            if (d < 0.16 && std::fmod(d * 90, 1.0) < 0.22) paper = Mix(paper, Rgb{92, 104, 110}, 0.45);
        } else if (f > 0.34) {
            // The strokes slant and repeat every 4 pixels across. Adding 400 keeps fmod's argument
            // positive, since y * 0.6 stays under 246 on this sheet.
            const double hatch = std::fmod(x - y * 0.6 + 400, 4.0);
            // The hatching strengthens with height, from nothing at 0.34 to its limit of 0.5 at
            // about 0.51.
            if (hatch < 1.1) paper = Mix(paper, Rgb{120, 92, 60}, std::min((f - 0.34) * 3, 0.5));
        }
        const double dx = field(x + 1, y) - f, dy = field(x, y + 1) - f;
        // Dividing the field's distance from the shore by its slope gives an estimate in pixels,
        // so the coast line keeps an even width on steep and gentle ground: 0.003 away on a slope
        // of 0.006 is half a pixel. The floor of 1e-6 prevents a division by zero where the field
        // is flat.
        const double distance = std::abs(f - shore) / std::max(std::hypot(dx, dy), 1e-6);
        if (distance < 1.0) paper = Mix(paper, Rgb{70, 50, 34}, 1.0 - distance);
        // The sheet darkens towards its edges.
        const double edge = std::min({x, y, w - x, h - y});
        // The tint starts 18 pixels from the nearest edge and grows to 0.6 at the edge itself; 9
        // pixels in, it is 0.3.
        paper = Mix(paper, Rgb{150, 116, 70}, std::clamp((18 - edge) / 18, 0.0, 1.0) * 0.6);
        return Grained(paper, x, y, 6);
    });
    // A compass rose at the top right.
    constexpr double rx = 452, ry = 100;
    // Eight points at steps of 45 degrees, clockwise from the top, long and short in turn. The
    // rose spans 404 to 500 across and 52 to 148 down, clear of both panels.
    for (int k = 0; k < 8; ++k) {
        const double a = k * 0.785398, length = k % 2 == 0 ? 48 : 28;
        const double tipX = rx + std::sin(a) * length, tipY = ry - std::cos(a) * length;
        // This offset is at right angles to the point's direction. It splits each point along its
        // axis into a dark and a light half, and the light half of the first, which points north,
        // is red instead.
        const double sideX = std::cos(a) * 7, sideY = std::sin(a) * 7;
        canvas.Fill(Polygon({{rx, ry}, {rx + sideX, ry + sideY}, {tipX, tipY}}), Solid(Rgb{70, 50, 34}));
        canvas.Fill(Polygon({{rx, ry}, {rx - sideX, ry - sideY}, {tipX, tipY}}),
                    Solid(k == 0 ? Rgb{160, 40, 30} : Rgb{232, 216, 178}));
    }
    canvas.Fill(
        [=](double x, double y) {
            const double d = std::hypot(x - rx, y - ry);
            return d >= 20 && d <= 21.5;
        },
        Solid(Rgb{70, 50, 34}));
    const SetWords north = Letters("DejaVuSerif-Bold.ttf", "N", 11, rx, ry - 54, 0);
    canvas.Fill(north.shape, Solid(Rgb{70, 50, 34}));
    // The panels: the list's and the texts', light paper in a double ink rule.
    const auto panel = [&canvas](double left, double top, double right, double bottom) {
        // Each box is painted over the last, so only its margin shows: a 1.5-pixel ink rule, 2
        // pixels of light paper, a 1-pixel ink rule, then the grained sheet.
        canvas.Fill(RoundedBox(left + kPanelShadow, top + kPanelShadow, right + kPanelShadow,
                               bottom + kPanelShadow, 4),
                    Solid(Rgb{120, 96, 62}));
        canvas.Fill(RoundedBox(left, top, right, bottom, 4), Solid(Rgb{70, 50, 34}));
        canvas.Fill(RoundedBox(left + 1.5, top + 1.5, right - 1.5, bottom - 1.5, 3),
                    Solid(Rgb{240, 230, 204}));
        canvas.Fill(RoundedBox(left + 3.5, top + 3.5, right - 3.5, bottom - 3.5, 2), Solid(Rgb{70, 50, 34}));
        canvas.Fill(RoundedBox(left + 4.5, top + 4.5, right - 4.5, bottom - 4.5, 2), [](double x, double y) {
            return Grained(Rgb{244, 234, 208}, x, y, 4);
        });
    };
    // The boxes come from the header's table, so a panel moved there moves in the picture as well.
    for (const Panel& box : kScenarioPanels) panel(box.left, box.top, box.right, box.bottom);
    return canvas.Picture();
}

}  // namespace vxart

// The two logos, drawn from discs, polygons and set words, lit from the top left.
#include "tools/vxart/LogoArt.h"

#include <cmath>
#include <utility>

#include "tools/vxart/Canvas.h"
#include "tools/vxart/Lettering.h"

namespace vxart {

namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr Rgb kLogoGold{232, 186, 72};
constexpr Rgb kGoldDark{150, 100, 30};
constexpr Rgb kNavy{24, 34, 74};
constexpr Rgb kNavyLight{52, 72, 128};
constexpr Rgb kCrimson{150, 28, 30};
constexpr Rgb kCream{248, 236, 204};
constexpr Rgb kBronze{170, 116, 58};
constexpr Rgb kLogoBronzeLight{226, 178, 110};
constexpr Rgb kLogoBronzeDark{92, 56, 24};

// Reflects each x about the vertical line at axis: with axis 150, a wing tip at 94 lands on 206.
// The points keep their order, so the outline runs round the other way.
Points Mirrored(const Points& points, double axis) {
    Points mirrored;
    for (const auto& [x, y] : points) mirrored.emplace_back(2 * axis - x, y);
    return mirrored;
}

Points Moved(const Points& points, double dx, double dy) {
    Points moved;
    for (const auto& [x, y] : points) moved.emplace_back(x + dx, y + dy);
    return moved;
}

// Gold lit from the top left of the box around (cx, cy).
Paint Gilt(double cx, double cy, double reach) {
    // The sum of both offsets drives the shade, so it changes along the diagonal. With reach 77, a
    // point 38.5 left of and 38.5 above the centre gives t = 0, the centre 0.5 and the opposite
    // point 1. The values are captured by copy because the paint outlives this call.
    return [=](double x, double y) {
        const double t = std::clamp(0.5 + ((x - cx) + (y - cy)) / (2 * reach), 0.0, 1.0);
        // The two halves of t are mixed in turn: up to 0.5 the highlight fades into kLogoGold, and
        // from there kLogoGold fades into kGoldDark. At exactly 0.5 the colour is plain kLogoGold.
        return Mix(Mix(Rgb{255, 236, 150}, kLogoGold, std::min(t * 2, 1.0)), kGoldDark,
                   std::max(t * 2 - 1, 0.0));
    };
}

// The publisher's emblem: a kestrel displayed in gold on a navy roundel, its name on a crimson ribbon.
vximageset::Picture Kestrow() {
    Canvas canvas(kLogoWidth, kLogoHeight);
    constexpr double cx = 150, cy = 82;
    // Painted from back to front: the shadow, a gold disc of 77, then a navy disc of 70 that
    // leaves a gold rim 7 pixels wide.
    canvas.Fill(Disc(cx + 3, cy + 3, 77), Solid(Rgb{20, 14, 8}));
    canvas.Fill(Disc(cx, cy, 77), Gilt(cx, cy, 77));
    canvas.Fill(Disc(cx, cy, 70), [=](double x, double y) {
        // The light is centred 20 pixels left of and above the middle. The farthest point of the
        // disc is about 98 pixels from it, so d stops near 0.89, short of full kNavy.
        const double d = std::hypot(x - cx + 20, y - cy + 20) / 110;
        return Mix(kNavyLight, kNavy, std::clamp(d, 0.0, 1.0));
    });
    canvas.Fill(
        [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            return d >= 63 && d <= 64.5;
        },
        Solid(kGoldDark));
    // The bird: wings raised and spread, feathers along their lower edges, a fanned tail.
    const Points wing = {{143, 80}, {128, 66}, {112, 52}, {94, 40},  {98, 52},  {90, 56},  {100, 63},
                         {92, 69},  {104, 74}, {98, 81},  {111, 84}, {106, 92}, {121, 93}, {141, 100}};
    const Points tail = {{141, 112}, {159, 112}, {169, 134}, {156, 129}, {150, 136}, {144, 129}, {131, 134}};
    // The parts overlap to make one bird. The body is an ellipse 25 wide and 50 high, and it and
    // the head use 150 directly, the value of cx, so moving the emblem means changing these too.
    const std::vector<Shape> bird = {
        Polygon(wing), Polygon(Mirrored(wing, cx)), Polygon(tail),
        [](double x, double y) { return std::pow((x - 150) / 12.5, 2) + std::pow((y - 94) / 25, 2) <= 1; },
        Disc(150, 62, 9.5)};
    // The shadows of all parts go down before any gold; in a single loop, one part's shadow would
    // fall on the gold of the part before it.
    for (const Shape& part : bird)
        canvas.Fill([&part](double x, double y) { return part(x - 2, y - 2); }, Solid(Rgb{10, 14, 34}));
    // The parts share one paint centre and reach, so the shading runs on across their joins.
    for (const Shape& part : bird) canvas.Fill(part, Gilt(cx, cy - 10, 60));
    // The hooked beak and the eyes; the feathers' lines.
    canvas.Fill(Polygon({{146.5, 64}, {153.5, 64}, {150, 73}}), Solid(kGoldDark));
    canvas.Fill(Disc(146.5, 60, 1.6), Solid(kNavy));
    canvas.Fill(Disc(153.5, 60, 1.6), Solid(kNavy));
    // Each step starts the line nearer the body's foot and ends it lower on the wing: k = 0 runs
    // from (138, 82) to (108, 56), k = 3 from (133.5, 85) to (102, 72.5).
    for (int k = 0; k < 4; ++k) {
        const double t = k / 4.0;
        const Points line = {{138 - 6 * t, 82 + 4 * t}, {108 - 8 * t, 56 + 22 * t}};
        canvas.Fill(Stroke(line, 1.1), Solid(kGoldDark));
        canvas.Fill(Stroke(Mirrored(line, cx), 1.1), Solid(kGoldDark));
    }
    canvas.Fill(Stroke({{150, 113}, {150, 130}}, 1.1), Solid(kGoldDark));
    // The ribbon, curving up at its ends, with folded tails behind it.
    const auto arc = [](double x) { return 8 * std::pow((x - 150) / 115, 2); };
    Points band;
    // The upper edge runs left to right and the lower edge back again, so the outline closes
    // without crossing itself. The arc lifts both edges by about 7.6 pixels at the ends and by
    // nothing at x = 150.
    for (int x = 38; x <= 262; x += 4) band.emplace_back(x, 150 - arc(x));
    for (int x = 262; x >= 38; x -= 4) band.emplace_back(x, 184 - arc(x));
    const Points leftTail = {{44, 160}, {14, 162}, {26, 176}, {12, 192}, {44, 190}};
    canvas.Fill(Polygon(Moved(leftTail, 2, 2)), Solid(Rgb{20, 10, 8}));
    // The tails reach in to x = 44 and 256, while the band spans 38 to 262; painted later, the
    // band hides their inner ends.
    canvas.Fill(Polygon(Mirrored(leftTail, 150)), Solid(Rgb{96, 16, 18}));
    canvas.Fill(Polygon(leftTail), Solid(Rgb{96, 16, 18}));
    canvas.Fill(Polygon(Moved(band, 2, 3)), Solid(Rgb{20, 10, 8}));
    canvas.Fill(Polygon(band), [&arc](double x, double y) {
        // Depth is measured from the curved upper edge over the band's 34 pixels, so the shading
        // bends with the ribbon.
        const double t = std::clamp((y - (150 - arc(x))) / 34, 0.0, 1.0);
        return Mix(Rgb{196, 52, 48}, kCrimson, t);
    });
    canvas.Fill(
        [&arc](double x, double y) {
            // The two gold lines lie 2 pixels in from either edge of the band and use the same
            // arc, so a change to the curve or thickness must reach them as well.
            const double top = 150 - arc(x);
            return x >= 38 && x <= 262 &&
                   ((y >= top + 2 && y <= top + 3.5) || (y >= top + 30.5 && y <= top + 32));
        },
        Solid(kLogoGold));
    const SetWords name = Letters("DejaVuSerif-Bold.ttf", "KESTROW", 18, 150, 176, 5);
    canvas.Fill([&name](double x, double y) { return name.shape(x - 1.5, y - 1.5); }, Solid(Rgb{60, 8, 10}));
    canvas.Fill(name.shape, Solid(kCream));
    return canvas.Picture();
}

// The studio's plaque: bronze with a bevel and four rivets, a hill fort over a lake engraved at its left,
// the studio's name cut beside it.
vximageset::Picture Dunmere() {
    Canvas canvas(kLogoWidth, kLogoHeight);
    constexpr double left = 14, top = 36, right = 286, bottom = 164;
    canvas.Fill(RoundedBox(left + 4, top + 5, right + 4, bottom + 5, 12), Solid(Rgb{24, 16, 8}));
    // The bevel comes from nested boxes. The light box shows 3.5 pixels wide along the top and
    // left, because the next dark box starts at 5 there but runs to 1.5 at the right and bottom;
    // the face, inset 5 all round, leaves that dark strip showing.
    canvas.Fill(RoundedBox(left, top, right, bottom, 12), Solid(kLogoBronzeDark));
    canvas.Fill(RoundedBox(left + 1.5, top + 1.5, right - 1.5, bottom - 1.5, 11), Solid(kLogoBronzeLight));
    canvas.Fill(RoundedBox(left + 5, top + 5, right - 1.5, bottom - 1.5, 10), Solid(kLogoBronzeDark));
    canvas.Fill(RoundedBox(left + 5, top + 5, right - 5, bottom - 5, 9), [=](double x, double y) {
        // Brushed metal: a sheen across, fine streaks along.
        const double sheen = std::exp(-std::pow((x - 110 + (y - top) * 0.6) / 70, 2));
        // The streaks repeat about every 2.7 pixels down the plaque and waver slowly along x. With
        // the sheen, the mix runs from 0.04 to 0.61, so the face stays short of full
        // kLogoBronzeLight.
        const double streak = 0.06 * std::sin(y * 2.3 + std::sin(x * 0.05) * 3);
        return Mix(kBronze, kLogoBronzeLight, std::clamp(0.45 * sheen + streak + 0.1, 0.0, 1.0));
    });
    for (const auto& [x, y] : Points{{left + 14, top + 14},
                                     {right - 14, top + 14},
                                     {left + 14, bottom - 14},
                                     {right - 14, bottom - 14}}) {
        canvas.Fill(Disc(x + 1, y + 1, 4.5), Solid(kLogoBronzeDark));
        canvas.Fill(Disc(x, y, 4.5), Solid(kBronze));
        canvas.Fill(Disc(x - 1.2, y - 1.2, 1.8), Solid(kLogoBronzeLight));
    }
    // Engraving: each cut a dark line with a light edge below and right.
    const auto engrave = [&canvas](const Shape& cut) {
        // The light copy must come first: the dark cut then covers all of it but the edge below
        // and to the right.
        canvas.Fill([&cut](double x, double y) { return cut(x - 1, y - 1); }, Solid(Rgb{242, 206, 148}));
        canvas.Fill(cut, Solid(Rgb{70, 40, 16}));
    };
    constexpr double ex = 76, ey = 100;
    engrave([=](double x, double y) {
        const double d = std::hypot(x - ex, y - ey);
        return d >= 36 && d <= 38;
    });
    // The hill with its palisade, and the lake's waves below.
    Points hill;
    // Twenty-five points trace a bell curve from x = 46 to 106, its crest at ey - 18 and its feet
    // close to ey + 4.
    for (int k = 0; k <= 24; ++k) {
        const double x = ex - 30 + 60.0 * k / 24;
        hill.emplace_back(x, ey + 4 - 22 * std::exp(-std::pow((x - ex) / 16, 2)));
    }
    engrave(Stroke(hill, 2.2));
    for (int k = -3; k <= 3; ++k)
        engrave(Stroke({{ex + k * 4.0, ey - 17}, {ex + k * 4.0, ey - 25 - (k % 2) * 2}}, 1.6));
    for (int row = 0; row < 3; ++row) {
        Points wave;
        // The rows lie 12, 19 and 26 pixels below the centre, and their half widths shrink to 26,
        // 21 and 16 to keep them inside the ring. Their phase is taken from ex, so the crests line
        // up.
        const double wy = ey + 12 + row * 7, half = 26 - row * 5;
        for (int k = 0; k <= 20; ++k) {
            const double x = ex - half + 2 * half * k / 20;
            wave.emplace_back(x, wy + 1.6 * std::sin((x - ex) * 0.45));
        }
        engrave(Stroke(wave, 1.6));
    }
    const SetWords name = Letters("DejaVuSerif-Bold.ttf", "DUNMERE", 17, 200, 102, 1);
    engrave(name.shape);
    // The rule runs from 138 to 262, centred on 200 like the words above and below it.
    engrave([](double x, double y) { return x >= 138 && x <= 262 && y >= 112 && y <= 113.6; });
    const SetWords studio = Letters("DejaVuSans.ttf", "STUDIO", 11, 200, 132, 7);
    engrave(studio.shape);
    return canvas.Picture();
}

}  // namespace

void DrawLogoArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest = vximageset::Manifest{
        "Company Logos", {{"Kestrow", {{"Logo", "", 2, 0, 0}}}, {"Dunmere", {{"Logo", "", 2, 0, 0}}}}};
    // The outer list follows the manifest's groups and the inner one their items, so the order
    // here must match the order above.
    pictures = {{Kestrow()}, {Dunmere()}};
}

}  // namespace vxart

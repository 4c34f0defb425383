// Drawing the cursors: shapes laid on a canvas, an ink outline round each, a light running along the
// arrows towards their tips and a glint along the weapons' metal, frame by frame.
#include "tools/vxcursor/CursorArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "tools/vxart/Canvas.h"

namespace vxcursor {

namespace {

using vxart::Canvas;
using vxart::Paint;
using vxart::Rgb;
using vxart::Shape;

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrames = 6;
constexpr int kRate = 6;  // a tenth of a second a frame
constexpr Rgb kInk{34, 24, 14};
constexpr Rgb kSteel{178, 188, 200};
constexpr Rgb kSteelDark{96, 104, 118};
constexpr Rgb kBronze{206, 150, 58};
constexpr Rgb kWood{134, 88, 44};
constexpr Rgb kLeather{112, 52, 30};
constexpr Rgb kGlint{255, 255, 236};

// The shape grown by one pixel all round: what the ink outline covers.
Shape Grown(const Shape& shape) {
    return [shape](double x, double y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shape(x + dx, y + dy)) return true;
        return false;
    };
}

Shape Either(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](double x, double y) {
        return std::any_of(shapes.begin(), shapes.end(), [&](const Shape& s) { return s(x, y); });
    };
}

// Along the diagonal from the tip at (2, 2) down to the bottom right: u the distance from the tip along
// it, v across it.
struct Diagonal {
    static double U(double x, double y) { return ((x - 2) + (y - 2)) / std::sqrt(2.0); }
    static double V(double x, double y) { return ((x - 2) - (y - 2)) / std::sqrt(2.0); }
    static std::pair<double, double> At(double u, double v) {
        return {2 + (u + v) / std::sqrt(2.0), 2 + (u - v) / std::sqrt(2.0)};
    }
};

// The part of the diagonal from u0 to u1 whose half width at u is `half`(u).
Shape Span(double u0, double u1, std::function<double(double)> half) {
    return [=](double x, double y) {
        const double u = Diagonal::U(x, y);
        return u >= u0 && u <= u1 && std::abs(Diagonal::V(x, y)) <= half(u);
    };
}

Shape Constant(double u0, double u1, double half) {
    return Span(u0, u1, [half](double) { return half; });
}

// The colour with a bright band of light at distance `at` along the diagonal.
Paint Glinting(Rgb base, Rgb dark, double at) {
    return [=](double x, double y) {
        const Rgb shaded = vxart::Mix(base, dark, std::clamp((Diagonal::V(x, y) + 2) / 5, 0.0, 1.0));
        const double near = std::exp(-std::pow((Diagonal::U(x, y) - at) / 2.2, 2));
        return vxart::Mix(shaded, kGlint, 0.85 * near);
    };
}

// Every pixel of the canvas either opaque or clear: a cursor's mask has no half measures.
vximageset::Picture Hard(const Canvas& canvas) {
    vximageset::Picture picture = canvas.Picture();
    for (size_t at = 3; at < picture.rgba.size(); at += 4)
        picture.rgba[at] = picture.rgba[at] >= 128 ? 255 : 0;
    return picture;
}

// The opaque pixel nearest to (x, y): the hot spot where the point is.
std::pair<int, int> NearestOpaque(const vximageset::Picture& picture, double x, double y) {
    std::pair<int, int> best{0, 0};
    double bestDistance = 1e9;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            if (picture.rgba[4 * static_cast<size_t>(py * picture.width + px) + 3] == 0) continue;
            const double d = std::hypot(px + 0.5 - x, py + 0.5 - y);
            if (d < bestDistance) bestDistance = d, best = {px, py};
        }
    return best;
}

CursorArt Frames(const std::string& name, double tipX, double tipY,
                 const std::function<void(Canvas&, int frame)>& draw) {
    CursorArt cursor{name, {}, kRate};
    for (int frame = 0; frame < kFrames; ++frame) {
        Canvas canvas(kSide, kSide);
        draw(canvas, frame);
        CursorFrame drawn{Hard(canvas), 0, 0};
        const auto [hx, hy] = NearestOpaque(drawn.picture, tipX, tipY);
        drawn.hotX = hx;
        drawn.hotY = hy;
        cursor.frames.push_back(std::move(drawn));
    }
    return cursor;
}

// An arrow of bronze pointing `turns` eighths of a turn clockwise from the top, a light running from its
// tail to its tip.
CursorArt EdgeArrow(const std::string& name, int turns) {
    const double angle = turns * kPi / 4;
    const auto turn = [angle](double x, double y) {
        const double dx = x - 16, dy = y - 16;
        return std::pair<double, double>{16 + dx * std::cos(angle) - dy * std::sin(angle),
                                         16 + dx * std::sin(angle) + dy * std::cos(angle)};
    };
    std::vector<std::pair<double, double>> outline;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {16, 2.5}, {27.5, 14}, {21, 14}, {21, 28.5}, {11, 28.5}, {11, 14}, {4.5, 14}})
        outline.push_back(turn(x, y));
    const Shape arrow = vxart::Polygon(outline);
    const auto [tipX, tipY] = turn(16, 2.5);
    return Frames(name, tipX, tipY, [&](Canvas& canvas, int frame) {
        canvas.Fill(Grown(arrow), vxart::Solid(kInk));
        // Distance from the tail towards the tip: 0 at the tail, 26 at the tip.
        const double band = 28.0 - frame * 5.0;
        canvas.Fill(arrow, [&, band](double x, double y) {
            const double dx = x - 16, dy = y - 16;
            // Back into the upright arrow's frame.
            const double uy = 16 - dx * std::sin(angle) + dy * std::cos(angle) - 16;
            const double along = 28.5 - (uy + 16);
            const Rgb base =
                vxart::Mix(Rgb{252, 214, 92}, Rgb{176, 112, 30}, std::clamp(along / 26, 0.0, 1.0));
            const double near = std::exp(-std::pow((along - (28.5 - band)) / 3.0, 2));
            return vxart::Mix(base, kGlint, 0.8 * near);
        });
    });
}

// The glint's place along the diagonal in a frame.
double GlintAt(int frame) {
    return 3 + frame * 4.5;
}

CursorArt Sword() {
    const Shape blade = Span(0, 24, [](double u) { return std::min(0.3 + u * 0.5, 2.0); });
    const Shape guard = Constant(24, 26.5, 6);
    const Shape grip = Constant(26.5, 33, 1.3);
    const auto [px, py] = Diagonal::At(35, 0);
    const Shape pommel = vxart::Disc(px, py, 2.4);
    const Shape whole = Either({blade, guard, grip, pommel});
    return Frames("sword", 2, 2, [&](Canvas& canvas, int frame) {
        canvas.Fill(Grown(whole), vxart::Solid(kInk));
        canvas.Fill(blade, Glinting(kSteel, kSteelDark, GlintAt(frame)));
        canvas.Fill(guard, vxart::Solid(kBronze));
        canvas.Fill(grip, vxart::Solid(kLeather));
        canvas.Fill(pommel, vxart::Solid(kBronze));
    });
}

CursorArt Arrow() {
    const Shape head = Span(0, 6, [](double u) { return std::min(0.3 + u * 0.55, 2.8); });
    const Shape shaft = Constant(6, 37, 0.75);
    const Shape fletching = Span(29, 37.5, [](double u) { return 3.2 - (u - 29) * 0.12; });
    const Shape whole = Either({head, shaft, fletching});
    return Frames("arrow", 2, 2, [&](Canvas& canvas, int frame) {
        canvas.Fill(Grown(whole), vxart::Solid(kInk));
        canvas.Fill(fletching, [](double x, double y) {
            return (static_cast<int>(Diagonal::U(x, y)) % 3 == 0) ? Rgb{150, 30, 24} : Rgb{236, 228, 210};
        });
        canvas.Fill(shaft, vxart::Solid(kWood));
        canvas.Fill(head, Glinting(kSteel, kSteelDark, GlintAt(frame) / 3));
    });
}

CursorArt Javelin() {
    const Shape head = Span(0, 8, [](double u) { return 0.3 + 1.9 * std::sin(kPi * std::min(u, 7.0) / 8); });
    const Shape shaft = Constant(8, 39, 0.7);
    const Shape thong = Constant(20, 23.5, 1.3);
    const Shape whole = Either({head, shaft, thong});
    return Frames("javelin", 2, 2, [&](Canvas& canvas, int frame) {
        canvas.Fill(Grown(whole), vxart::Solid(kInk));
        canvas.Fill(shaft, vxart::Solid(Rgb{168, 124, 72}));
        canvas.Fill(thong, vxart::Solid(kLeather));
        canvas.Fill(head, Glinting(kSteel, kSteelDark, GlintAt(frame) / 2.5));
    });
}

CursorArt Bolt() {
    const Shape head = Span(0, 8, [](double u) { return std::min(0.4 + u * 0.5, 2.8); });
    const Shape shaft = Constant(8, 27, 1.4);
    const Shape vanes = Span(19, 27.5, [](double u) { return 1.4 + (u - 19) * 0.32; });
    const Shape whole = Either({head, shaft, vanes});
    return Frames("bolt", 2, 2, [&](Canvas& canvas, int frame) {
        canvas.Fill(Grown(whole), vxart::Solid(kInk));
        canvas.Fill(vanes, vxart::Solid(Rgb{122, 96, 70}));
        canvas.Fill(shaft, vxart::Solid(kWood));
        canvas.Fill(head, Glinting(Rgb{150, 152, 160}, Rgb{70, 72, 80}, GlintAt(frame) / 2.5));
    });
}

CursorArt Axe() {
    // The blade across the top of the haft, its cutting edge curving out towards the top left.
    const Shape blade = [](double x, double y) {
        const double u = Diagonal::U(x, y), v = Diagonal::V(x, y);
        const double edge = 1.0 + 0.06 * v * v;
        return v >= -7.5 && v <= 5.5 && u >= edge && u <= 8.5 - std::max(0.0, -v - 3) * 0.6;
    };
    const Shape haft = Constant(5, 38, 1.4);
    const Shape whole = Either({blade, haft});
    return Frames("axe", 2.7, 2.7, [&](Canvas& canvas, int frame) {
        canvas.Fill(Grown(whole), vxart::Solid(kInk));
        canvas.Fill(haft, vxart::Solid(kWood));
        canvas.Fill(blade, [frame](double x, double y) {
            const double v = Diagonal::V(x, y);
            const Rgb shaded =
                vxart::Mix(kSteel, kSteelDark, std::clamp((Diagonal::U(x, y) - 1) / 8, 0.0, 1.0));
            const double near = std::exp(-std::pow((v - (-8 + frame * 2.6)) / 1.6, 2));
            return vxart::Mix(shaded, kGlint, 0.85 * near);
        });
    });
}

CursorArt Sling() {
    return Frames("sling", 5.5, 5.5, [](Canvas& canvas, int frame) {
        // The cords swing a little under the stone.
        const double sway = std::sin(frame * 2 * kPi / kFrames) * 1.2;
        const Shape cords = vxart::Stroke({{8, 7}, {17 + sway, 19}, {26, 27}}, 1.2);
        const Shape other = vxart::Stroke({{7, 8}, {15 - sway, 21}, {26, 27}}, 1.2);
        const Shape loop = [](double x, double y) {
            const double d = std::hypot(x - 27.5, y - 28.5);
            return d >= 1.3 && d <= 2.8;
        };
        const Shape pouch = vxart::Disc(6, 6, 4.6);
        const Shape stone = vxart::Disc(5.5, 5.5, 3.2);
        const Shape whole = Either({cords, other, loop, pouch});
        canvas.Fill(Grown(whole), vxart::Solid(kInk));
        canvas.Fill(Either({cords, other, loop}), vxart::Solid(Rgb{196, 170, 120}));
        canvas.Fill(pouch, vxart::Solid(kLeather));
        canvas.Fill(stone, [frame](double x, double y) {
            const double light = std::exp(-std::pow(std::hypot(x - 4.2 - frame * 0.25, y - 4.2) / 1.4, 2));
            return vxart::Mix(Rgb{150, 146, 136}, kGlint, 0.8 * light);
        });
    });
}

// The wait cursor: a round stone sundial seen from above, its bronze gnomon pointing up and its shadow
// sweeping from morning (left) to evening (right); the hot spot is the dial's centre.
CursorArt Sundial() {
    constexpr double cx = 16, cy = 17, radius = 13;
    return Frames("sundial", cx, cy, [&](Canvas& canvas, int frame) {
        const Shape dial = vxart::Disc(cx, cy, radius);
        canvas.Fill(Grown(dial), vxart::Solid(kInk));
        canvas.Fill(dial, [&](double x, double y) {
            // Lit from the top left, a rim a shade darker.
            const double d = std::hypot(x - cx, y - cy) / radius;
            const double light = std::clamp(0.5 - (x - cx + y - cy) / (4 * radius), 0.0, 1.0);
            const Rgb face = vxart::Mix(Rgb{176, 170, 156}, Rgb{236, 230, 212}, light);
            return d > 0.84 ? vxart::Mix(face, Rgb{120, 112, 98}, 0.55) : face;
        });
        // The hour lines, from six in the morning to six in the evening across the upper half.
        for (int hour = 0; hour <= 12; ++hour) {
            const double a = kPi * hour / 12;
            const double inner = hour % 3 == 0 ? 6.5 : 8.0;
            canvas.Fill(vxart::Stroke({{cx - inner * std::cos(a), cy - inner * std::sin(a)},
                                       {cx - 10.5 * std::cos(a), cy - 10.5 * std::sin(a)}},
                                      hour % 3 == 0 ? 1.0 : 0.6),
                        vxart::Solid(Rgb{70, 58, 44}));
        }
        // The shadow, from a little after six in the morning to a little before six in the evening.
        const double a = kPi * (0.12 + 0.76 * frame / (kFrames - 1));
        canvas.Fill(vxart::Polygon({{cx - 2.6 * std::sin(a), cy + 2.6 * std::cos(a)},
                                    {cx + 2.6 * std::sin(a), cy - 2.6 * std::cos(a)},
                                    {cx - 11.5 * std::cos(a), cy - 11.5 * std::sin(a)}}),
                    vxart::Solid(Rgb{40, 36, 34}));
        // The gnomon: a short bronze blade standing up from the centre.
        const Shape gnomon = vxart::Polygon({{cx - 1.3, cy + 1}, {cx + 1.3, cy + 1}, {cx + 0.4, cy - 6}});
        canvas.Fill(Grown(gnomon), vxart::Solid(kInk));
        canvas.Fill(gnomon, Glinting(kBronze, Rgb{120, 76, 24}, GlintAt(frame)));
        canvas.Fill(vxart::Disc(cx, cy, 1.6), vxart::Solid(kBronze));
    });
}

}  // namespace

std::vector<CursorArt> DrawAllCursors() {
    std::vector<CursorArt> cursors;
    const char* directions[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    for (int k = 0; k < 8; ++k) cursors.push_back(EdgeArrow(directions[k], k));
    cursors.push_back(Sword());
    cursors.push_back(Arrow());
    cursors.push_back(Axe());
    cursors.push_back(Bolt());
    cursors.push_back(Javelin());
    cursors.push_back(Sling());
    cursors.push_back(Sundial());
    return cursors;
}

}  // namespace vxcursor

// Drawing the toolbar buttons: the stone face in its four states around an icon drawn with a pen that
// shifts, mirrors, clips and tints what it lays down.
#include "tools/vxart/ButtonArt.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>

#include "tools/vxart/Canvas.h"

namespace vxart {

namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr double kSide = kButtonSize;
// Icons stay within this margin of the face's edge, clear of the bevel.
constexpr double kMargin = 3.5;

const Rgb kButtonInk{40, 30, 22};
const Rgb kRed{176, 34, 22};
const Rgb kButtonGold{232, 186, 52};
const Rgb kBlue{44, 80, 164};
const Rgb kSky{170, 204, 236};
const Rgb kGreen{62, 128, 52};
const Rgb kField{150, 190, 90};
const Rgb kButtonParchment{246, 236, 204};
const Rgb kShade{214, 198, 156};
const Rgb kSteel{214, 218, 226};
const Rgb kWood{138, 86, 40};
const Rgb kButtonWhite{252, 250, 244};

Shape SquareBox(double left, double top, double right, double bottom) {
    return RoundedBox(left, top, right, bottom, 0);
}

// Points on the circle from angle `from` to `to` in degrees; angles grow clockwise on the screen, 0 to
// the right.
Points Arc(double cx, double cy, double radius, double from, double to) {
    Points points;
    constexpr int kSteps = 24;
    for (int k = 0; k <= kSteps; ++k) {
        const double a = (from + (to - from) * k / kSteps) * std::numbers::pi / 180;
        points.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return points;
}

// A triangle with its tip at (x, y) pointing along (dx, dy).
Shape Head(double x, double y, double dx, double dy, double length, double halfWidth) {
    const double n = std::hypot(dx, dy);
    const double ux = dx / n, uy = dy / n;
    const double bx = x - ux * length, by = y - uy * length;
    return Polygon(
        {{x, y}, {bx - uy * halfWidth, by + ux * halfWidth}, {bx + uy * halfWidth, by - ux * halfWidth}});
}

// The closed outline of the points.
Shape Outline(Points points, double thickness) {
    points.push_back(points.front());
    return Stroke(std::move(points), thickness);
}

// Lays an icon's shapes, drawn on a face kSide square, onto the face: moved by (dx, dy) pixels of the
// face, mirrored left to right when asked, kept within the margin, shrunk by `scale` onto a smaller face
// and coloured through `tint`.
struct Pen {
    Canvas& canvas;
    double dx = 0, dy = 0;
    std::function<Rgb(Rgb)> tint;
    bool mirrored = false;
    double scale = 1;

    void Fill(const Shape& shape, Rgb colour) const {
        const double x0 = dx, y0 = dy, shrink = scale;
        const bool mirror = mirrored;
        canvas.Fill(
            [shape, x0, y0, mirror, shrink](double x, double y) {
                double ix = (x - x0) / shrink;
                const double iy = (y - y0) / shrink;
                if (mirror) ix = kSide - ix;
                return ix >= kMargin && ix <= kSide - kMargin && iy >= kMargin && iy <= kSide - kMargin &&
                       shape(ix, iy);
            },
            Solid(tint(colour)));
    }
    Pen Mirrored() const { return Pen{canvas, dx, dy, tint, !mirrored, scale}; }
};

using Icon = std::function<void(const Pen&)>;

// The arrows' strokes: a line with a head at its end.
void Arrow(const Pen& pen, Points path, double thickness, double headLength, double headWidth, Rgb colour) {
    const auto [ex, ey] = path.back();
    const auto [px, py] = path[path.size() - 2];
    const double n = std::hypot(ex - px, ey - py);
    const double ux = (ex - px) / n, uy = (ey - py) / n;
    path.back() = {ex - ux * headLength * 0.6, ey - uy * headLength * 0.6};
    pen.Fill(Stroke(std::move(path), thickness), colour);
    pen.Fill(Head(ex, ey, ux, uy, headLength, headWidth), colour);
}

void CircularArrow(const Pen& pen, double from, double to) {
    Arrow(pen, Arc(14, 14, 7.5, from, to), 2.6, 5.5, 4.2, kButtonInk);
}

// An open door with an arrow leaving through it.
void CloseBattle(const Pen& pen) {
    pen.Fill(SquareBox(8, 4.5, 18, 24), kButtonInk);
    pen.Fill(Polygon({{18, 4.5}, {23.5, 7}, {23.5, 25}, {18, 24}}), kButtonInk);
    pen.Fill(Polygon({{18.8, 6}, {22.7, 7.8}, {22.7, 23.6}, {18.8, 22.8}}), kWood);
    pen.Fill(Disc(21.3, 15.2, 0.9), kButtonGold);
    pen.Fill(SquareBox(4, 23.5, 24, 24.5), kButtonInk);
    Arrow(pen, {{16, 14}, {4.5, 14}}, 2.6, 5, 4, kRed);
}

// A chequered flag on its pole.
void FinishLeader(const Pen& pen) {
    pen.Fill(Stroke({{7, 4.5}, {7, 24.5}}, 2), kWood);
    pen.Fill(SquareBox(8, 5, 23.5, 15.5), kButtonInk);
    constexpr int kColumns = 5, kRows = 3;
    const double w = 14.5 / kColumns, h = 9.5 / kRows;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if ((r + c) % 2 == 0)
                pen.Fill(SquareBox(8.5 + c * w, 5.5 + r * h, 8.5 + (c + 1) * w, 5.5 + (r + 1) * h),
                         kButtonWhite);
}

// Cross hairs on the leader, a red mark.
void CenterOnLeader(const Pen& pen) {
    pen.Fill(Ring(14, 14, 6.3, 8), kButtonInk);
    for (const Points& hair : {Points{{14, 3.5}, {14, 10}}, Points{{14, 18}, {14, 24.5}},
                               Points{{3.5, 14}, {10, 14}}, Points{{18, 14}, {24.5, 14}}})
        pen.Fill(Stroke(hair, 1.8), kButtonInk);
    pen.Fill(Disc(14, 14, 2.6), kRed);
}

// Three arrows marching side by side.
void GroupMove(const Pen& pen) {
    for (const auto& [y, ahead] : {std::pair{7.5, 0.0}, {14.0, 2.0}, {20.5, 0.0}})
        Arrow(pen, {{4.5 + ahead, y}, {21.5 + ahead, y}}, 2.2, 4.5, 3.2, kButtonInk);
}

// Two swords crossed.
void GroupAttack(const Pen& pen) {
    for (bool right : {false, true}) {
        const Pen sword = right ? pen.Mirrored() : pen;
        sword.Fill(Stroke({{9.5, 18.5}, {23, 5}}, 3.4), kButtonInk);
        sword.Fill(Stroke({{10.3, 17.7}, {22.3, 5.7}}, 1.6), kSteel);
        sword.Fill(Stroke({{7, 16}, {12, 21}}, 2.4), kButtonGold);
        sword.Fill(Stroke({{9.5, 18.5}, {6, 22}}, 2.4), kWood);
        sword.Fill(Disc(5.5, 22.5, 1.6), kButtonGold);
    }
}

void RotateLeft(const Pen& pen) {
    CircularArrow(pen, 60, -200);
}

void RotateRight(const Pen& pen) {
    CircularArrow(pen.Mirrored(), 60, -200);
}

// A U-turn: up, over and back down.
void AboutFace(const Pen& pen) {
    Points path{{9, 24}, {9, 12}};
    for (const auto& point : Arc(14, 12, 5, 180, 360)) path.push_back(point);
    path.emplace_back(19, 23);
    Arrow(pen, std::move(path), 2.8, 5.5, 4.3, kButtonInk);
}

// A unit, its front marked red, and an arrow going back from it.
void BackwardMovement(const Pen& pen) {
    pen.Fill(SquareBox(7, 5, 21, 11.5), kButtonInk);
    pen.Fill(SquareBox(8, 6, 20, 10.5), kBlue);
    pen.Fill(SquareBox(7, 4, 21, 5.8), kRed);
    Arrow(pen, {{14, 12}, {14, 24.5}}, 2.6, 6, 4.5, kButtonInk);
}

// Three arrows in flight.
void MissileVolley(const Pen& pen) {
    const double u = std::numbers::sqrt2 / 2;
    for (double k : {-5.5, 0.0, 5.5}) {
        const double cx = 14 + k * u, cy = 14 + k * u;
        const double tx = cx - 7.5 * u, ty = cy + 7.5 * u;
        Arrow(pen, {{tx, ty}, {cx + 8 * u, cy - 8 * u}}, 1.4, 4, 2.4, kButtonInk);
        pen.Fill(Stroke({{tx, ty}, {tx + 2.5 * u, ty - 2.5 * u}}, 2.6), kRed);
    }
}

// A shield bearing a cross.
void RestoreCohesion(const Pen& pen) {
    const Points shield{{6.5, 4.5}, {21.5, 4.5}, {21.5, 13}, {19.5, 18.5}, {14, 24}, {8.5, 18.5}, {6.5, 13}};
    pen.Fill(Polygon(shield), kBlue);
    pen.Fill(Outline(shield, 1.6), kButtonInk);
    pen.Fill(Stroke({{14, 8}, {14, 19}}, 3), kButtonWhite);
    pen.Fill(Stroke({{9, 12.5}, {19, 12.5}}, 3), kButtonWhite);
}

// A standard raised: a banner on a crossbar, a gold finial.
void Rally(const Pen& pen) {
    pen.Fill(Stroke({{14, 5}, {14, 24.5}}, 2), kWood);
    pen.Fill(Stroke({{7.5, 7.5}, {20.5, 7.5}}, 1.4), kButtonInk);
    pen.Fill(SquareBox(8.5, 8, 19.5, 18.5), kButtonInk);
    pen.Fill(SquareBox(9.3, 8.5, 18.7, 17.7), kRed);
    pen.Fill(SquareBox(9.3, 16.2, 18.7, 17.7), kButtonGold);
    pen.Fill(Disc(14, 12.2, 2), kButtonGold);
    pen.Fill(Disc(14, 5, 1.7), kButtonGold);
}

// A written sheet with a turned corner.
void ViewDetails(const Pen& pen) {
    const Points sheet{{7, 4}, {17.5, 4}, {21.5, 8}, {21.5, 24.5}, {7, 24.5}};
    pen.Fill(Polygon(sheet), kButtonParchment);
    pen.Fill(Polygon({{17.5, 4}, {17.5, 8}, {21.5, 8}}), kShade);
    pen.Fill(Outline(sheet, 1.4), kButtonInk);
    for (double y : {9.0, 12.5, 16.0, 19.5})
        pen.Fill(Stroke({{9.5, y}, {y < 10 ? 15.5 : 19, y}}, 1.3), kButtonInk);
}

// A folded map with a route across it.
void OpenMap(const Pen& pen) {
    const Points panels[] = {{{4, 7}, {10.5, 4.5}, {10.5, 21.5}, {4, 24}},
                             {{10.5, 4.5}, {17.5, 7}, {17.5, 24}, {10.5, 21.5}},
                             {{17.5, 7}, {24, 4.5}, {24, 21.5}, {17.5, 24}}};
    for (int k = 0; k < 3; ++k) pen.Fill(Polygon(panels[k]), k == 1 ? kShade : kButtonParchment);
    pen.Fill(Disc(7, 11, 2.2), kGreen);
    pen.Fill(Disc(20.5, 17, 2.4), kGreen);
    pen.Fill(Stroke({{6, 19}, {10, 15}, {14, 16}, {17, 11}, {21, 9.5}}, 1.5), kRed);
    for (const Points& panel : panels) pen.Fill(Outline(panel, 1.2), kButtonInk);
}

// The little map of the battlefield with the view framed on it.
void Overview(const Pen& pen) {
    pen.Fill(SquareBox(4, 6, 24, 22), kButtonInk);
    pen.Fill(SquareBox(5.2, 7.2, 22.8, 20.8), kField);
    pen.Fill(Disc(19.5, 10.5, 2.6), kGreen);
    pen.Fill(Disc(9, 18.5, 2.2), kGreen);
    pen.Fill(Stroke({{13, 21}, {14.5, 16}, {19, 14}, {23, 15}}, 2), kBlue);
    pen.Fill(Outline({{7.5, 9.5}, {15.5, 9.5}, {15.5, 15}, {7.5, 15}}, 1.5), kRed);
}

// Hexes of the battlefield's grid.
void HexGrid(const Pen& pen) {
    pen.Fill(SquareBox(4, 4, 24, 24), kField);
    constexpr double kRadius = 5.2;
    const double w = std::sqrt(3.0) * kRadius;
    for (int row = -1; row <= 3; ++row)
        for (int column = -1; column <= 3; ++column) {
            const double cx = 5 + column * w + (row % 2 != 0 ? w / 2 : 0), cy = 6 + row * 1.5 * kRadius;
            Points hex;
            for (int k = 0; k < 6; ++k) {
                const double a = (60 * k - 90) * std::numbers::pi / 180;
                hex.emplace_back(cx + kRadius * std::cos(a), cy + kRadius * std::sin(a));
            }
            pen.Fill(Outline(hex, 1.3), kButtonInk);
        }
}

// A red bar across an icon: what it shows goes away.
Icon Struck(Icon icon) {
    return [icon](const Pen& pen) {
        icon(pen);
        pen.Fill(Stroke({{4.5, 23.5}, {23.5, 4.5}}, 4.4), kButtonWhite);
        pen.Fill(Stroke({{4.5, 23.5}, {23.5, 4.5}}, 2.6), kRed);
    };
}

void ReverseView(const Pen& pen) {
    CircularArrow(pen, 200, 340);
    CircularArrow(pen, 20, 160);
}

// A magnifying glass with a sign in its lens.
Icon Magnifier(int sign) {
    return [sign](const Pen& pen) {
        pen.Fill(Stroke({{16.5, 16.5}, {23.5, 23.5}}, 3.6), kButtonInk);
        pen.Fill(Disc(11.5, 11.5, 7.6), kButtonInk);
        pen.Fill(Disc(11.5, 11.5, 5.8), kSky);
        if (sign == 0) {
            pen.Fill(Stroke({{8.5, 10.2}, {14.5, 10.2}}, 1.5), kButtonInk);
            pen.Fill(Stroke({{8.5, 13}, {14.5, 13}}, 1.5), kButtonInk);
            return;
        }
        pen.Fill(Stroke({{8, 11.5}, {15, 11.5}}, 2), kButtonInk);
        if (sign > 0) pen.Fill(Stroke({{11.5, 8}, {11.5, 15}}, 2), kButtonInk);
    };
}

// A window with its title bar.
void Window(const Pen& pen, double left, double top, double right, double bottom) {
    pen.Fill(SquareBox(left, top, right, bottom), kButtonInk);
    pen.Fill(SquareBox(left + 1, top + 1, right - 1, bottom - 1), kButtonWhite);
    pen.Fill(SquareBox(left + 1, top + 1, right - 1, top + 3.5), kBlue);
}

void TileVertical(const Pen& pen) {
    Window(pen, 4, 5, 13.5, 23);
    Window(pen, 14.5, 5, 24, 23);
}

void TileHorizontal(const Pen& pen) {
    Window(pen, 4, 4, 24, 13.5);
    Window(pen, 4, 14.5, 24, 24);
}

void Cascade(const Pen& pen) {
    Window(pen, 4, 4, 17, 14.5);
    Window(pen, 7.5, 8.5, 20.5, 19);
    Window(pen, 11, 13, 24, 24);
}

// An arrow that turns back on itself.
void Undo(const Pen& pen) {
    Points path{{9, 23}};
    for (const auto& point : Arc(14, 16, 7, 90, -90)) path.push_back(point);
    path.emplace_back(4.5, 9);
    Arrow(pen, std::move(path), 2.8, 5.5, 4.3, kButtonInk);
}

// Greys a colour into the stone of the face, for a disabled icon.
Rgb Greyed(Rgb colour) {
    const double grey = 0.3 * colour.r + 0.59 * colour.g + 0.11 * colour.b;
    return Mix(Rgb{grey, grey, grey}, Rgb{176, 162, 124}, 0.6);
}

// One face `side` pixels square: the stone button with its bevel, raised or sunken, and its icon, shifted
// down and right when sunken, greyed and etched into the stone when disabled. The bevel and the shifts keep
// their pixels on a smaller face; the icon shrinks with it.
vximageset::Picture Face(const Icon& icon, bool down, bool enabled, int side) {
    Canvas canvas(side, side);
    const double scale = static_cast<double>(side) / kButtonSize;
    StoneButton(canvas, side, side, 4 * scale, down);
    // Sunken, the face lies in the shadow of its upper and left edges.
    if (down) {
        const Rgb shadow{150, 128, 88};
        canvas.Fill(RoundedBox(2, 2, side - 2, 3.5, 1), Solid(shadow));
        canvas.Fill(RoundedBox(2, 2, 3.5, side - 2, 1), Solid(shadow));
    }
    const double shift = down ? 1 : 0;
    if (enabled) {
        icon(Pen{canvas, shift, shift, [](Rgb colour) { return colour; }, false, scale});
    } else {
        icon(Pen{canvas, shift + 1, shift + 1, [](Rgb) { return kLight; }, false, scale});
        icon(Pen{canvas, shift, shift, Greyed, false, scale});
    }
    return canvas.Picture();
}

// The four states' items, full and then compact: "UpEnabled" ... and "Small UpEnabled" ... (the prefix the
// toolbar looks for).
constexpr const char* kStates[] = {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"};
constexpr const char* kCompactPrefix = "Small ";

void DrawContainer(const std::string& container, const std::vector<std::pair<const char*, Icon>>& buttons,
                   vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest = vximageset::Manifest{container, {}};
    pictures.clear();
    for (const auto& [group, icon] : buttons) {
        manifest.groups.push_back({group, {}});
        pictures.emplace_back();
        for (const int side : {kButtonSize, kCompactButtonSize})
            for (size_t state = 0; state < std::size(kStates); ++state) {
                const std::string name =
                    side == kButtonSize ? kStates[state] : std::string(kCompactPrefix) + kStates[state];
                manifest.groups.back().items.push_back(vximageset::ManifestItem{name, "", 2, 0, 0});
                pictures.back().push_back(Face(icon, state % 2 == 1, state < 2, side));
            }
    }
}

}  // namespace

void DrawToolbarButtons1(vximageset::Manifest& manifest,
                         std::vector<std::vector<vximageset::Picture>>& pictures) {
    DrawContainer("Buttons 1",
                  {{"CloseBattle", CloseBattle},
                   {"FinishLeader", FinishLeader},
                   {"CenterOnLeader", CenterOnLeader},
                   {"GroupMove", GroupMove},
                   {"GroupAttack", GroupAttack},
                   {"RotateLeft", RotateLeft},
                   {"RotateRight", RotateRight},
                   {"AboutFace", AboutFace},
                   {"BackwardMovement", BackwardMovement},
                   {"MissileVolley", MissileVolley}},
                  manifest, pictures);
}

void DrawToolbarButtons2(vximageset::Manifest& manifest,
                         std::vector<std::vector<vximageset::Picture>>& pictures) {
    DrawContainer("Buttons 2",
                  {{"RestoreCohesion", RestoreCohesion},
                   {"Rally", Rally},
                   {"ViewDetails", ViewDetails},
                   {"OpenMap", OpenMap},
                   {"HideOverview", Struck(Overview)},
                   {"ShowOverview", Overview},
                   {"ShowHexGrid", HexGrid},
                   {"HideHexGrid", Struck(HexGrid)}},
                  manifest, pictures);
}

void DrawToolbarButtons3(vximageset::Manifest& manifest,
                         std::vector<std::vector<vximageset::Picture>>& pictures) {
    DrawContainer("Buttons 3",
                  {{"ReverseView", ReverseView},
                   {"ZoomIn", Magnifier(1)},
                   {"Normal", Magnifier(0)},
                   {"ZoomOut", Magnifier(-1)},
                   {"TileVertical", TileVertical},
                   {"TileHorizontal", TileHorizontal},
                   {"Cascade", Cascade},
                   {"Undo", Undo}},
                  manifest, pictures);
}

}  // namespace vxart

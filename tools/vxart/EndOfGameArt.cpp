// The victory and defeat pages: a sheet with a double border and its word in capitals drawn as strokes, a
// laurel wreath or a broken blade above it; and the standards, a cloth hanging from a crossbar on a pole
// with the nation's emblem, upright and bright or fallen aslant and faded.
#include "tools/vxart/EndOfGameArt.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "tools/vxart/Canvas.h"
#include "tools/vxart/StrokeLetters.h"

namespace vxart {

namespace {

// Draws two groups of pictures, one for victory and one for defeat, each a page followed by one
// standard per row of the nations' table. Emblems and ornaments are built as shapes around a
// centre and a size, so the same maker serves at several scales. A standard is laid out upright
// and each part is then turned about the pole's foot, while its colours pass through one function
// that fades them in defeat. The manifest and the pictures are filled side by side and must stay
// in the same order.
constexpr int kEndPageWidth = 400, kEndPageHeight = 480;
constexpr int kStandardWidth = 360, kStandardHeight = 180;
using Points = std::vector<std::pair<double, double>>;

// A laurel wreath: two arcs of leaves open at the top, centred on (cx, cy).
Shape Laurel(double cx, double cy, double radius) {
    std::vector<Shape> leaves;
    // Both sides use the same angles; side only mirrors x and the lean of the leaves.
    for (int side : {-1, 1}) {
        for (int k = 0; k < 9; ++k) {
            const double a = (250 - 22 * k) * kPi / 180.0;
            const double x = cx + side * radius * std::cos(a), y = cy - radius * std::sin(a);
            const double lean = side * (0.6 + 0.15 * k);
            // The leaf is an ellipse with half axes of 0.22 and 0.09 of the radius, turned about
            // its own centre so that it leans without moving. It captures by value because it
            // outlives this turn of the loop.
            leaves.push_back(Turned(
                [=](double px, double py) {
                    const double u = (px - x) / (radius * 0.22), v = (py - y) / (radius * 0.09);
                    return u * u + v * v <= 1;
                },
                x, y, lean * 180 / kPi));
        }
    }
    return Union(leaves);
}

// One row of the table behind the standards: the item's name in both groups, the two colours, and
// a plain function that builds the emblem at whatever place and size the standard asks for.
struct Nation {
    const char* item;
    Rgb cloth;
    Rgb emblem;
    // The emblem, centred on (cx, cy) and `size` across.
    Shape (*draw)(double cx, double cy, double size);
};

// Sixteen triangular rays, long and short by turns. Their bases lie at 0.14 of the size, within
// the disc's 0.16, so no gap shows between ray and disc.
Shape Sun(double cx, double cy, double size) {
    std::vector<Shape> rays{Disc(cx, cy, size * 0.16)};
    for (int k = 0; k < 16; ++k) {
        const double a = k * kPi / 8;
        const double reach = size * (k % 2 == 0 ? 0.48 : 0.34);
        rays.push_back(
            Polygon({{cx + std::cos(a + 0.12) * size * 0.14, cy - std::sin(a + 0.12) * size * 0.14},
                     {cx + std::cos(a) * reach, cy - std::sin(a) * reach},
                     {cx + std::cos(a - 0.12) * size * 0.14, cy - std::sin(a - 0.12) * size * 0.14}}));
    }
    return Union(rays);
}

// Three feathers a side, the top one longest: at size 92 they reach 46, about 39 and about 31
// pixels from the centre.
Shape WingedDisc(double cx, double cy, double size) {
    std::vector<Shape> parts{Disc(cx, cy, size * 0.14)};
    for (int side : {-1, 1})
        for (int k = 0; k < 3; ++k)
            parts.push_back(
                Stroke({{cx + side * size * 0.16, cy + k * size * 0.06},
                        {cx + side * size * (0.5 - 0.08 * k), cy - size * 0.08 + k * size * 0.08}},
                       size * 0.05));
    return Union(parts);
}

// The spokes end at 0.36 of the size, between the rim's radii of 0.34 and 0.42, so they run into
// the rim without showing beyond it.
Shape Wheel(double cx, double cy, double size) {
    std::vector<Shape> parts{Ring(cx, cy, size * 0.34, size * 0.42), Disc(cx, cy, size * 0.08)};
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        parts.push_back(Stroke({{cx, cy}, {cx + std::cos(a) * size * 0.36, cy - std::sin(a) * size * 0.36}},
                               size * 0.04));
    }
    return Union(parts);
}

Shape Lambda(double cx, double cy, double size) {
    return Stroke(
        {{cx - size * 0.3, cy + size * 0.38}, {cx, cy - size * 0.4}, {cx + size * 0.3, cy + size * 0.38}},
        size * 0.1);
}

// Shares its wreath with the victory page: a change to the leaves alters both.
Shape Initials(double cx, double cy, double size) {
    return Union({Word("SPQR", cx, cy - size * 0.09, size * 0.17, size * 0.04), Laurel(cx, cy, size * 0.47)});
}

// The bar crosses the triangle's tip, while the disc ends 0.035 of the size above the bar, about 3
// pixels at size 92, and so stands apart.
Shape Tanit(double cx, double cy, double size) {
    return Union(
        {Polygon({{cx, cy - size * 0.1},
                  {cx - size * 0.28, cy + size * 0.42},
                  {cx + size * 0.28, cy + size * 0.42}}),
         Stroke({{cx - size * 0.3, cy - size * 0.06}, {cx + size * 0.3, cy - size * 0.06}}, size * 0.07),
         Disc(cx, cy - size * 0.27, size * 0.14)});
}

// The shaft runs on through the crosspiece as the middle prong; the outer prongs and the
// crosspiece are one path of four points.
Shape Trident(double cx, double cy, double size) {
    return Union({Stroke({{cx, cy + size * 0.45}, {cx, cy - size * 0.42}}, size * 0.07),
                  Stroke({{cx - size * 0.26, cy - size * 0.38},
                          {cx - size * 0.26, cy - size * 0.06},
                          {cx + size * 0.26, cy - size * 0.06},
                          {cx + size * 0.26, cy - size * 0.38}},
                         size * 0.07)});
}

// What is left of a disc when a smaller one, shifted right and up, is cut out. The cut passes the
// right edge (0.16 + 0.34 against 0.4), so the crescent opens to the right.
Shape Crescent(double cx, double cy, double size) {
    const Shape outer = Disc(cx, cy, size * 0.4),
                inner = Disc(cx + size * 0.16, cy - size * 0.06, size * 0.34);
    return [=](double x, double y) { return outer(x, y) && !inner(x, y); };
}

// Each horn is a curve of thirteen points, its rise growing with the square of t, so it leaves the
// head nearly level and ends steep. It starts inside the head's disc and so joins it.
Shape Horns(double cx, double cy, double size) {
    std::vector<Shape> parts{Disc(cx, cy + size * 0.12, size * 0.2)};
    for (int side : {-1, 1}) {
        Points horn;
        for (int k = 0; k <= 12; ++k) {
            const double t = k / 12.0;
            horn.emplace_back(cx + side * size * (0.14 + 0.32 * t), cy + size * (0.04 - 0.42 * t * t));
        }
        parts.push_back(Stroke(horn, size * 0.08));
    }
    return Union(parts);
}

// The order of the rows is the order of the standards in both groups. A new nation needs only a
// row here and a function for its emblem.
const Nation kNations[] = {
    {"Macedonian", {150, 22, 28}, kPageGold, Sun},     {"Persian", {38, 52, 140}, kPageGold, WingedDisc},
    {"Indian", {28, 110, 52}, kPageWhite, Wheel},      {"Greek", {60, 96, 150}, kPageWhite, Lambda},
    {"Roman", {160, 28, 24}, kPageGold, Initials},     {"Carthaginian", {104, 36, 110}, kPageGold, Tanit},
    {"Orlathian", {170, 96, 20}, kPageWhite, Trident}, {"Drevanian", {52, 72, 60}, kPageWhite, Crescent},
    {"Cimbric", {36, 88, 150}, kPageWhite, Horns},
};

Rgb Faded(Rgb colour) {
    // Keeps 35 parts in a hundred of the colour against a grey of like brightness, then goes 30
    // parts towards a dark brown. The cloth {160, 28, 24} has grey 67 and comes out near {91, 55,
    // 51}.
    const double grey = 0.3 * colour.r + 0.59 * colour.g + 0.11 * colour.b;
    return Mix(Mix(Rgb{grey, grey, grey}, colour, 0.35), Rgb{70, 60, 48}, 0.3);
}

// The standard: a pole with a crossbar, the cloth hanging from it with a fringe and the emblem; in defeat
// it leans over and fades, its cloth torn at the foot.
vximageset::Picture Standard(const Nation& nation, bool victory) {
    Canvas canvas(kStandardWidth, kStandardHeight);
    const double poleX = 180, top = 14, bottom = 176;
    const auto paint = [victory](Rgb colour) { return Solid(victory ? colour : Faded(colour)); };
    const double lean = victory ? 0 : 38;
    // The one turning point, at the pole's foot, keeps the parts joined. At 38 degrees the pole's
    // top moves from (180, 14) to about (280, 48). Anything added to the standard must pass
    // through here, or it stays upright in defeat.
    const auto place = [&](const Shape& shape) { return Turned(shape, poleX, bottom, lean); };
    const double left = poleX - 58, right = poleX + 58, clothTop = top + 16, clothBottom = top + 128;
    canvas.Fill(place(Stroke({{poleX, top}, {poleX, bottom}}, 6)), paint(kPoleWood));
    canvas.Fill(place(Stroke({{left - 8, clothTop - 4}, {right + 8, clothTop - 4}}, 5)), paint(kPoleWood));
    canvas.Fill(place(Disc(poleX, top, 7)), paint(kPageGold));
    // The corners go round from the top left; the branches below add the foot from right to left,
    // and the polygon closes itself.
    Points cloth{{left, clothTop}, {right, clothTop}, {right, clothBottom}};
    if (victory) {
        cloth.emplace_back(left, clothBottom);
    } else {
        // The torn foot: points 14.5 pixels apart, the odd ones raised by 14, which makes the
        // teeth.
        for (int k = 1; k < 8; ++k)
            cloth.emplace_back(right - k * (right - left) / 8, clothBottom - (k % 2) * 14);
        cloth.emplace_back(left, clothBottom - 6);
    }
    // Painted after the pole so that the cloth hides it; the border, fringe and emblem follow on
    // top.
    canvas.Fill(place(Polygon(cloth)), paint(nation.cloth));
    canvas.Fill(place(Stroke({{left + 5, clothTop + 5},
                              {right - 5, clothTop + 5},
                              {right - 5, clothBottom - 5},
                              {left + 5, clothBottom - 5},
                              {left + 5, clothTop + 5}},
                             2)),
                paint(kPageGold));
    // Twelve threads spread evenly from 4 pixels inside one edge to 4 inside the other. They hang
    // from a straight foot, which only the whole cloth has.
    if (victory)
        for (int k = 0; k < 12; ++k) {
            const double x = left + 4 + k * (right - left - 8) / 11;
            canvas.Fill(place(Stroke({{x, clothBottom}, {x, clothBottom + 9}}, 2)), paint(kPageGold));
        }
    canvas.Fill(place(nation.draw(poleX, (clothTop + clothBottom) / 2, 92)), paint(nation.emblem));
    return canvas.Picture();
}

// The page: a sheet with a double border, a wreath or a broken blade at the top, and the word below the
// place where the dialog draws the nation's standard.
vximageset::Picture EndOfBattlePage(bool victory) {
    Canvas canvas(kEndPageWidth, kEndPageHeight);
    const Rgb sheet = victory ? Rgb{236, 220, 178} : Rgb{178, 166, 140};
    const Rgb edge = victory ? Rgb{200, 176, 120} : Rgb{128, 116, 96};
    canvas.Fill(RoundedBox(0, 0, kEndPageWidth, kEndPageHeight, 0), [&](double x, double y) {
        // Distance from the centre as a share of the half page, 0 in the middle and 1 at the edge.
        // The cube keeps the darkening near the border: halfway out it is only 0.125.
        const double dx = std::abs(x - kEndPageWidth / 2.0) / (kEndPageWidth / 2.0);
        const double dy = std::abs(y - kEndPageHeight / 2.0) / (kEndPageHeight / 2.0);
        return Mix(sheet, edge, std::pow(std::max(dx, dy), 3));
    });
    const Rgb ink = victory ? Rgb{150, 30, 20} : Rgb{60, 52, 44};
    const Rgb line = victory ? kPageGold : Rgb{96, 86, 72};
    // A stroke doesn't close its path, so each border repeats its first corner at the end.
    for (double inset : {6.0, 12.0})
        canvas.Fill(Stroke({{inset, inset},
                            {kEndPageWidth - inset, inset},
                            {kEndPageWidth - inset, kEndPageHeight - inset},
                            {inset, kEndPageHeight - inset},
                            {inset, inset}},
                           inset == 6.0 ? 3 : 1.5),
                    Solid(line));
    canvas.Fill(Word(victory ? "VICTORY" : "DEFEAT", kEndPageWidth / 2.0, 290, 34, 5), Solid(ink));
    if (victory) {
        canvas.Fill(Laurel(kEndPageWidth / 2.0, 40, 26), Solid(Rgb{70, 120, 50}));
    } else {
        // The gap between the blade's two pieces is the break: their ends are about 10.8 pixels
        // apart, less 2.5 of rounding at each, so nearly 6 stay clear.
        canvas.Fill(Stroke({{150, 48}, {196, 36}}, 5), Solid(Rgb{120, 120, 124}));
        canvas.Fill(Stroke({{206, 40}, {246, 26}}, 5), Solid(Rgb{120, 120, 124}));
        canvas.Fill(Stroke({{140, 40}, {146, 58}}, 4), Solid(kPoleWood));
    }
    return canvas.Picture();
}

}  // namespace

void DrawEndOfGameArt(vximageset::Manifest& manifest,
                      std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest = vximageset::Manifest{"End Of Game Bitmaps", {}};
    // Both outputs are replaced, so whatever the caller's vectors held is dropped.
    pictures.clear();
    for (bool victory : {true, false}) {
        vximageset::ManifestGroup group{victory ? "Victory" : "Defeat", {{"Background", "", 1, 0, 0}}};
        // The page comes first here because "Background" is the group's first item; the loop then
        // adds an item and its picture together, so the indices agree.
        std::vector<vximageset::Picture> drawn{EndOfBattlePage(victory)};
        for (const Nation& nation : kNations) {
            group.items.push_back({nation.item, "", 2, 0, 0});
            drawn.push_back(Standard(nation, victory));
        }
        manifest.groups.push_back(group);
        pictures.push_back(drawn);
    }
}

}  // namespace vxart

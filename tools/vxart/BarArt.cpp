// Drawing the bars' art with the widgets' canvas and colours.
#include "tools/vxart/BarArt.h"

#include <algorithm>
#include <cmath>

#include "tools/vxart/Canvas.h"

namespace vxart {

namespace {

const Rgb kBarBronzeLight{236, 200, 100};
const Rgb kBarBronzeDark{120, 84, 20};
const Rgb kSheen{255, 232, 120};
const Rgb kStoneTop{214, 200, 160};
const Rgb kStoneBottom{184, 168, 126};
const Rgb kWell{226, 216, 184};

Shape Rows(double top, double bottom, double width) {
    return RoundedBox(0, top, width, bottom, 0);
}

// A polished bronze strip lit from above with a sheen running down from its left top corner to its right
// bottom corner (from the right when mirrored), so that the mirrored pair tiles without a seam.
vximageset::Picture Mirror(bool mirrored) {
    constexpr int kWidth = 40, kHeight = 32;
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(Rows(0, kHeight, kWidth), [=](double x, double y) {
        const double across = (mirrored ? kWidth - x : x) / kWidth;
        const double sheen = std::max(0.0, 1 - std::abs(across - y / kHeight) * 5);
        return Mix(Mix(kBarBronzeLight, kBarBronzeDark, y / kHeight), kSheen, sheen * 0.55);
    });
    canvas.Fill(Rows(0, 1, kWidth), Solid(kLight));
    canvas.Fill(Rows(kHeight - 2, kHeight - 1, kWidth), Solid(kDark));
    canvas.Fill(Rows(kHeight - 1, kHeight, kWidth), Solid(kOutline));
    return canvas.Picture();
}

constexpr int kBarHeight = 42;
constexpr int kCapWidth = 20;

// The stone of the bar: a dark line where it meets the window above, a lit edge, and a face shaded down.
void Stone(Canvas& canvas, int width) {
    canvas.Fill(Rows(0, kBarHeight, width),
                [](double, double y) { return Mix(kStoneTop, kStoneBottom, y / kBarHeight); });
    canvas.Fill(Rows(0, 1, width), Solid(kOutline));
    canvas.Fill(Rows(1, 2, width), Solid(kLight));
    canvas.Fill(Rows(kBarHeight - 1, kBarHeight, width), Solid(kDark));
}

// The sunken well the text stands in, from `left` to `right`; an open end runs past the picture's edge.
void Well(Canvas& canvas, double left, double right) {
    canvas.Fill(RoundedBox(left, 4, right, kBarHeight - 3, 2), Solid(kLight));
    canvas.Fill(RoundedBox(left, 4, right - 1, kBarHeight - 4, 2), Solid(kDark));
    canvas.Fill(RoundedBox(left + 1, 5, right - 1, kBarHeight - 4, 1.5), Solid(kWell));
}

// A bronze stud, lit from the left.
void Stud(Canvas& canvas, double left, double right) {
    canvas.Fill(RoundedBox(left, 3, right, kBarHeight - 3, (right - left) / 2), Solid(kOutline));
    canvas.Fill(
        RoundedBox(left + 1, 4, right - 1, kBarHeight - 4, (right - left) / 2 - 1),
        [=](double x, double) { return Mix(kBarBronzeLight, kBarBronzeDark, (x - left) / (right - left)); });
}

// The bar's left end (its right end when mirrored): a stud, then the well's closed end.
vximageset::Picture Cap(bool right) {
    Canvas canvas(kCapWidth, kBarHeight);
    Stone(canvas, kCapWidth);
    if (right) {
        Well(canvas, -4, kCapWidth - 16);
        Stud(canvas, kCapWidth - 12, kCapWidth - 5);
    } else {
        Stud(canvas, 5, 12);
        Well(canvas, 16, kCapWidth + 4);
    }
    return canvas.Picture();
}

vximageset::Picture Centre() {
    constexpr int kWidth = 16;
    Canvas canvas(kWidth, kBarHeight);
    Stone(canvas, kWidth);
    Well(canvas, -4, kWidth + 4);
    return canvas.Picture();
}

// Before each pane: the well before it closes, a stud, and the pane's well opens.
vximageset::Picture Separator() {
    constexpr int kWidth = 14;
    Canvas canvas(kWidth, kBarHeight);
    Stone(canvas, kWidth);
    Well(canvas, -4, 2);
    Stud(canvas, 3.5, 10.5);
    Well(canvas, 12, kWidth + 4);
    return canvas.Picture();
}

vximageset::ManifestItem Opaque(const char* name) {
    return vximageset::ManifestItem{name, "", 1, 0, 0};
}

}  // namespace

void DrawToolbarArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest = vximageset::Manifest{"ToolbarArt", {{"Toolbar", {Opaque("Mirror #1"), Opaque("Mirror #2")}}}};
    pictures = {{Mirror(false), Mirror(true)}};
}

void DrawStatusBarArt(vximageset::Manifest& manifest,
                      std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest = vximageset::Manifest{
        "StatusBarArt",
        {{"sbArt", {Opaque("left"), Opaque("center"), Opaque("right"), Opaque("separator")}}}};
    pictures = {{Cap(false), Centre(), Cap(true), Separator()}};
}

}  // namespace vxart

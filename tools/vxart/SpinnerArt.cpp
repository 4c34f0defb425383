// Drawing the arrow buttons with the widgets' canvas and colours.
#include "tools/vxart/SpinnerArt.h"

#include <cmath>

#include "tools/vxart/Canvas.h"

namespace vxart {

namespace {

// The spinner's arrows: two of them and their gaps fit a text line of the dialogs.
constexpr int kArrowWidth = 15, kArrowHeight = 9;

// A triangle standing on its base from (cx - half, base) to (cx + half, base), its tip at `tip`.
Shape Triangle(double cx, double half, double tip, double base) {
    return [=](double x, double y) {
        const double along = (y - tip) / (base - tip);
        return along >= 0 && along <= 1 && std::abs(x - cx) <= half * along;
    };
}

}  // namespace

vximageset::Picture ArrowEnd(int width, int height, bool pointsUp, bool pressed) {
    Canvas canvas(width, height);
    StoneButton(canvas, width, height, 2.5, pressed);
    const double shift = pressed ? 1 : 0;
    const double cx = width / 2.0 + shift, middle = height / 2.0 + shift;
    const double rise = height - 5.0;  // the arrow's height; its base is twice as wide
    const double upper = middle - rise / 2, lower = middle + rise / 2;
    canvas.Fill(pointsUp ? Triangle(cx, rise, upper, lower) : Triangle(cx, rise, lower, upper),
                Solid(kOutline));
    return canvas.Picture();
}

void DrawSpinnerArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    auto item = [](const char* name) { return vximageset::ManifestItem{name, "", 2, 0, 0}; };
    manifest = vximageset::Manifest{
        "Spinner",
        {{"Vertical",
          {item("Top end up"), item("Top end down"), item("Bottom end up"), item("Bottom end down")}}}};
    pictures = {{ArrowEnd(kArrowWidth, kArrowHeight, true, false),
                 ArrowEnd(kArrowWidth, kArrowHeight, true, true),
                 ArrowEnd(kArrowWidth, kArrowHeight, false, false),
                 ArrowEnd(kArrowWidth, kArrowHeight, false, true)}};
}

}  // namespace vxart

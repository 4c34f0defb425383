// Drawing the controls' art: shapes sampled sixteen times a pixel and laid over one another.
#include "tools/vxart/ControlArt.h"

#include "tools/vxart/Canvas.h"

namespace vxart {

namespace {

// The dialogs' push buttons, 50 x 14 dialog units in the dialog font: the art is centred in the button and
// must lie whole inside it, or its outline is cut at the sides and the bottom and shows as a line above it.
constexpr int kPushWidth = 75, kPushHeight = 23;

// A stone push button: a face shaded from top to bottom, a bevel lit from the top left (from the bottom
// right when pressed) and a dark outline.
vximageset::Picture PushButton(bool pressed, int width = kPushWidth, int height = kPushHeight) {
    Canvas canvas(width, height);
    StoneButton(canvas, width, height, 4, pressed);
    return canvas.Picture();
}

// The main menu's large buttons: the same stone, as wide as the menu's button boxes.
constexpr int kBigWidth = 134, kBigHeight = 24;

constexpr int kBox = 13;

// A square box (or round, for radio buttons) with a sunken light face, grey when pressed.
vximageset::Picture ControlBox(bool round, bool pressed) {
    Canvas canvas(kBox, kBox);
    const Rgb face = pressed ? Rgb{196, 186, 158} : Rgb{240, 233, 212};
    const double c = kBox / 2.0;
    if (round) {
        canvas.Fill(Disc(c, c, c), Solid(kOutline));
        canvas.Fill(Disc(c, c, c - 1), Solid(kDark));
        canvas.Fill(Disc(c + 0.5, c + 0.5, c - 1.5), Solid(face));
    } else {
        canvas.Fill(RoundedBox(0, 0, kBox, kBox, 1), Solid(kOutline));
        canvas.Fill(RoundedBox(1, 1, kBox - 1, kBox - 1, 0), Solid(kDark));
        canvas.Fill(RoundedBox(2, 2, kBox - 1, kBox - 1, 0), Solid(face));
    }
    return canvas.Picture();
}

// The mark drawn over a checked box: a tick, or a dot for radio buttons.
vximageset::Picture Check(bool round) {
    Canvas canvas(kBox, kBox);
    if (round)
        canvas.Fill(Disc(kBox / 2.0 + 0.5, kBox / 2.0 + 0.5, 2.6), Solid(kMark));
    else
        canvas.Fill(Stroke({{3.5, 6.5}, {5.8, 9.2}, {10, 3.5}}, 2.2), Solid(kMark));
    return canvas.Picture();
}

}  // namespace

void DrawControlArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    auto item = [](const char* name) { return vximageset::ManifestItem{name, "", 2, 0, 0}; };
    manifest = vximageset::Manifest{"DialogButtons",
                                    {{"Pushbutton", {item("Up"), item("Down")}},
                                     {"CheckBox", {item("Up"), item("Down"), item("Check")}},
                                     {"Radio", {item("Up"), item("Down"), item("Check")}},
                                     {"Big Pushbutton", {item("Up"), item("Down")}}}};
    pictures = {{PushButton(false), PushButton(true)},
                {ControlBox(false, false), ControlBox(false, true), Check(false)},
                {ControlBox(true, false), ControlBox(true, true), Check(true)},
                {PushButton(false, kBigWidth, kBigHeight), PushButton(true, kBigWidth, kBigHeight)}};
}

}  // namespace vxart

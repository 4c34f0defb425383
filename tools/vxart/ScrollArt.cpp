// Drawing the scroll bars' and the slider's art with the widgets' canvas and colours. The vertical bar's
// slot and thumb are the horizontal ones turned over their diagonal, so both bars are lit from the top
// left and their middles tile along the bar; the end buttons are drawn upright for each, shaded from top
// to bottom like every stone button.
#include "tools/vxart/ScrollArt.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "tools/vxart/Canvas.h"

namespace vxart {

namespace {

// The bar's thickness, and the thumb's, which leaves the slot's ink and lit edges showing beside it.
constexpr int kBar = 16, kThumb = 14;
// Lengths along the bar: the track pieces, the slot, the thumb's ends and its middle.
constexpr int kTrackEnd = 4, kSlot = 8, kThumbEnd = 5, kThumbMid = 8;
// The slider: its height, its track pieces and its handle's width.
constexpr int kSliderHeight = 20, kSliderEnd = 6, kSliderMid = 8, kHandle = 11;

// The sunken slot's body, darker under its upper edge, and the panel's stone around the slider's groove.
constexpr Rgb kSlotTop{128, 108, 74}, kSlotBottom{160, 142, 104};
constexpr Rgb kPanel{200, 188, 156};

Shape Rectangle(double left, double top, double right, double bottom) {
    return RoundedBox(left, top, right, bottom, 0);
}

// An arrow head centred on (cx, cy) pointing along (dx, dy), one of the four directions: `length` from
// base to tip, its base twice as wide.
Shape ArrowHead(double cx, double cy, int dx, int dy, double length) {
    return [=](double x, double y) {
        const double along = (x - cx) * dx + (y - cy) * dy, across = (y - cy) * dx - (x - cx) * dy;
        const double fromTip = (length / 2 - along) / length;
        return fromTip >= 0 && fromTip <= 1 && std::abs(across) <= length * fromTip;
    };
}

// An end button, opaque: a stone button on the slot's colour with an ink arrow, moved one pixel down and
// right when pressed.
vximageset::Picture EndButton(int dx, int dy, bool pressed) {
    Canvas canvas(kBar, kBar);
    canvas.Fill(Rectangle(0, 0, kBar, kBar), Solid(kSlotTop));
    StoneButton(canvas, kBar, kBar, 2.5, pressed);
    const double shift = pressed ? 1 : 0;
    canvas.Fill(ArrowHead(kBar / 2.0 + shift, kBar / 2.0 + shift, dx, dy, 5), Solid(kOutline));
    return canvas.Picture();
}

// Columns [left, left + width) of the picture.
vximageset::Picture Columns(const vximageset::Picture& picture, int left, int width) {
    vximageset::Picture part{width, picture.height, {}};
    for (int y = 0; y < picture.height; ++y) {
        const auto row = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + left) * 4;
        part.rgba.insert(part.rgba.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
    }
    return part;
}

// Turned over its diagonal: rows become columns.
vximageset::Picture Turned(const vximageset::Picture& picture) {
    vximageset::Picture turned{picture.height, picture.width, {}};
    for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x) {
            const auto at = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(x) * picture.width + y) * 4;
            turned.rgba.insert(turned.rgba.end(), at, at + 4);
        }
    return turned;
}

// The slot with its two track pieces side by side: sunken, its ink and shadow along the top and the left,
// lit along the bottom and the right. The middle columns are all alike, so the slot tiles.
vximageset::Picture SlotStrip() {
    constexpr int kWidth = 2 * kTrackEnd + kSlot;
    Canvas canvas(kWidth, kBar);
    canvas.Fill(Rectangle(0, 0, kWidth, kBar), Solid(kLight));
    canvas.Fill(Rectangle(0, 0, kWidth - 1, kBar - 1), Solid(kOutline));
    canvas.Fill(Rectangle(1, 1, kWidth - 1, kBar - 1), Solid(kDark));
    canvas.Fill(Rectangle(2, 2, kWidth - 1, kBar - 1),
                [](double, double y) { return Mix(kSlotTop, kSlotBottom, (y - 2) / (kBar - 3)); });
    return canvas.Picture();
}

// The thumb whole: a raised stone button whose middle columns are all alike.
vximageset::Picture ThumbStrip() {
    constexpr int kWidth = 2 * kThumbEnd + kThumbMid;
    Canvas canvas(kWidth, kThumb);
    StoneButton(canvas, kWidth, kThumb, 3, false);
    return canvas.Picture();
}

// The slider's track whole: the panel's stone with a sunken groove across it, rounded at both ends.
vximageset::Picture SliderTrack() {
    constexpr int kWidth = 2 * kSliderEnd + kSliderMid;
    constexpr double kTop = 7, kBottom = 13, kLeft = 2, kRight = kWidth - 2;
    Canvas canvas(kWidth, kSliderHeight);
    canvas.Fill(Rectangle(0, 0, kWidth, kSliderHeight), Solid(kPanel));
    canvas.Fill(RoundedBox(kLeft + 1, kTop + 1, kRight, kBottom + 1, 2.5), Solid(kLight));
    canvas.Fill(RoundedBox(kLeft, kTop, kRight - 1, kBottom, 2.5), Solid(kOutline));
    canvas.Fill(RoundedBox(kLeft + 1, kTop + 1, kRight - 1, kBottom, 2), Solid(kSlotTop));
    return canvas.Picture();
}

// The slider's handle: a raised stone button with a sunken grip line down its middle.
vximageset::Picture SliderHandle() {
    Canvas canvas(kHandle, kSliderHeight);
    StoneButton(canvas, kHandle, kSliderHeight, 3, false);
    const double middle = kHandle / 2.0;
    canvas.Fill(Rectangle(middle - 1, 6, middle, kSliderHeight - 6), Solid(kDark));
    canvas.Fill(Rectangle(middle, 6, middle + 1, kSliderHeight - 6), Solid(kLight));
    return canvas.Picture();
}

}  // namespace

void DrawScrollBarArt(vximageset::Manifest& manifest,
                      std::vector<std::vector<vximageset::Picture>>& pictures) {
    auto group = [](const char* name, const char* first, const char* last) {
        auto item = [](std::string itemName, int16_t type) {
            return vximageset::ManifestItem{std::move(itemName), "", type, 0, 0};
        };
        const std::string start = first, end = last;
        return vximageset::ManifestGroup{
            name,
            {item(start + " end up", 1), item(start + " end down", 1), item(end + " end up", 1),
             item(end + " end down", 1), item(start + " track", 1), item("Slot", 1), item(end + " track", 1),
             item(start + " thumb", 2), item("Thumb mid", 2), item(end + " thumb", 2)}};
    };
    manifest = vximageset::Manifest{
        "Scroll Bars", {group("Horizontal", "Left", "Right"), group("Vertical", "Top", "Bottom")}};

    const vximageset::Picture slot = SlotStrip(), thumb = ThumbStrip();
    std::vector<vximageset::Picture> strips = {
        Columns(slot, 0, kTrackEnd),
        Columns(slot, kTrackEnd, kSlot),
        Columns(slot, kTrackEnd + kSlot, kTrackEnd),
        Columns(thumb, 0, kThumbEnd),
        Columns(thumb, kThumbEnd, kThumbMid),
        Columns(thumb, kThumbEnd + kThumbMid, kThumbEnd),
    };
    std::vector<vximageset::Picture> horizontal = {EndButton(-1, 0, false), EndButton(-1, 0, true),
                                                   EndButton(1, 0, false), EndButton(1, 0, true)};
    std::vector<vximageset::Picture> vertical = {EndButton(0, -1, false), EndButton(0, -1, true),
                                                 EndButton(0, 1, false), EndButton(0, 1, true)};
    for (const vximageset::Picture& strip : strips) {
        horizontal.push_back(strip);
        vertical.push_back(Turned(strip));
    }
    pictures = {horizontal, vertical};
}

void DrawSliderArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    auto item = [](const char* name, int16_t type) { return vximageset::ManifestItem{name, "", type, 0, 0}; };
    manifest = vximageset::Manifest{
        "Slider",
        {{"Horizontal",
          {item("TrackMiddle", 1), item("TrackLeft", 1), item("TrackRight", 1), item("Thumb", 2)}}}};
    const vximageset::Picture track = SliderTrack();
    pictures = {{Columns(track, kSliderEnd, kSliderMid), Columns(track, 0, kSliderEnd),
                 Columns(track, kSliderEnd + kSliderMid, kSliderEnd), SliderHandle()}};
}

}  // namespace vxart

// Stone blocks in running bond: each tile holds a whole block in its upper course and, in its lower
// course, the halves of two blocks whose joint stands in the middle, so that the courses alternate across
// the frame. Every block is lit from the top left, has a grain of its own and sits in dark mortar; the
// four tiles differ in the stones' tint so that the wall does not repeat too plainly.
#include "tools/vxart/BlockArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/vxart/Canvas.h"

namespace vxart {

namespace {

constexpr int kCourse = kBlockTileHeight / 2;
constexpr int kLogoWidth = 144;
constexpr int kLogoHeight = 72;

const Rgb kMortar{74, 64, 50};
const Rgb kStone{166, 154, 128};
const Rgb kWarmStone{178, 158, 122};
const Rgb kCourseStone = Mix(kStone, kWarmStone, 0.5);
const Rgb kBanner{150, 28, 16};
const Rgb kBlockGold{212, 170, 72};

// A fixed grain value in [-1, 1] for a pixel of a block, the same on every run.
double Grain(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h *= 2654435761u;
    return static_cast<double>((h >> 8) & 0xFFFF) / 32767.5 - 1;
}

// The colour of a stone at (x, y) of a block spanning [left, right) x [top, top + kCourse - 1), its
// mortar joints lying just outside it.
Rgb StoneAt(double x, double y, double left, double right, double top, Rgb tint, int seed) {
    const double bottom = top + kCourse - 1;
    // Lit edges at the top and left, shaded ones at the bottom and right, and a face shaded gently
    // from top to bottom.
    Rgb face = Mix(tint, Mix(tint, kMortar, 0.25), (y - top) / kCourse);
    if (y - top < 1) face = Mix(face, kLight, 0.45);
    if (x - left < 1) face = Mix(face, kLight, 0.3);
    if (bottom - y < 1) face = Mix(face, kMortar, 0.45);
    if (right - x < 1) face = Mix(face, kMortar, 0.35);
    const double grain = Grain(static_cast<int>(x), static_cast<int>(y), seed) * 7;
    return {face.r + grain, face.g + grain, face.b + grain * 0.8};
}

vximageset::Picture BlockTile(int variant) {
    const Rgb tint = Mix(kStone, kWarmStone, variant / 3.0);
    Canvas canvas(kBlockTileWidth, kBlockTileHeight);
    canvas.Fill(RoundedBox(0, 0, kBlockTileWidth, kBlockTileHeight, 0), [&](double x, double y) {
        const int course = static_cast<int>(y) / kCourse;
        const double top = course * kCourse;
        // The bed joint under each course, the upper course's head joint at the tile's right edge and
        // the lower course's in the middle.
        if (y >= top + kCourse - 1) return kMortar;
        if (course == 0) {
            if (x >= kBlockTileWidth - 1) return kMortar;
            return StoneAt(x, y, 0, kBlockTileWidth - 1, top, tint, variant);
        }
        // A block of the lower course runs on into the tile beside, whichever that is: one tint for them all,
        // so that no block is half one stone and half another.
        const double joint = kBlockTileWidth / 2.0 - 1;
        if (x >= joint && x < joint + 1) return kMortar;
        if (x < joint) return StoneAt(x, y, -kBlockTileWidth / 2.0, joint, top, kCourseStone, variant + 5);
        return StoneAt(x, y, joint + 1, kBlockTileWidth * 1.5, top, kCourseStone, variant + 9);
    });
    return canvas.Picture();
}

// A plaque of dark stone in a mortar frame, bearing a red banner on a cross-barred staff with a gold
// finial and fringe.
vximageset::Picture Logo() {
    Canvas canvas(kLogoWidth, kLogoHeight);
    const double w = kLogoWidth, h = kLogoHeight;
    canvas.Fill(RoundedBox(0, 0, w, h, 0), Solid(kMortar));
    canvas.Fill(RoundedBox(2, 2, w - 2, h - 2, 6), Solid(kOutline));
    canvas.Fill(RoundedBox(3, 3, w - 3, h - 3, 5), Solid(kLight));
    canvas.Fill(RoundedBox(4, 4, w - 3, h - 3, 5), Solid(kDark));
    canvas.Fill(RoundedBox(4, 4, w - 4, h - 4, 4), [&](double, double y) {
        return Mix(Rgb{132, 118, 92}, Rgb{96, 84, 64}, y / h);
    });
    const double cx = w / 2;
    // The staff, its cross-bar and the finial.
    canvas.Fill(Stroke({{cx, 10}, {cx, h - 8}}, 2.5), Solid(kOutline));
    canvas.Fill(Stroke({{cx - 22, 16}, {cx + 22, 16}}, 2.5), Solid(kOutline));
    canvas.Fill(Disc(cx, 9, 3.5), Solid(kBlockGold));
    canvas.Fill(Disc(cx - 22, 16, 2), Solid(kBlockGold));
    canvas.Fill(Disc(cx + 22, 16, 2), Solid(kBlockGold));
    // The banner hangs from the bar, its lower edge fringed.
    canvas.Fill(RoundedBox(cx - 19, 17, cx + 19, 47, 1), Solid(kOutline));
    canvas.Fill(RoundedBox(cx - 18, 17, cx + 18, 46, 1), [&](double x, double y) {
        return Mix(kBanner, Rgb{110, 18, 10}, std::abs(x - cx) / 24 + (y - 17) / 80);
    });
    canvas.Fill(Stroke({{cx - 12, 23}, {cx + 12, 23}}, 1.5), Solid(kBlockGold));
    canvas.Fill(Stroke({{cx - 12, 40}, {cx + 12, 40}}, 1.5), Solid(kBlockGold));
    canvas.Fill(Disc(cx, 31.5, 5), Solid(kBlockGold));
    canvas.Fill(Disc(cx, 31.5, 3), Solid(kBanner));
    for (int k = -3; k <= 3; ++k) canvas.Fill(Disc(cx + k * 5.5, 48.5, 1.6), Solid(kBlockGold));
    // Side ornaments: two short rules on each side of the staff.
    for (double side : {-1.0, 1.0}) {
        canvas.Fill(Stroke({{cx + side * 30, 30}, {cx + side * 60, 30}}, 1.5), Solid(kLight));
        canvas.Fill(Stroke({{cx + side * 34, 36}, {cx + side * 56, 36}}, 1.5), Solid(kOutline));
    }
    return canvas.Picture();
}

}  // namespace

void DrawBlockArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest = vximageset::Manifest{"Frame Blocks",
                                    {{"Blocks",
                                      {{"Block1", "", 1, 0, 0},
                                       {"Block2", "", 1, 0, 0},
                                       {"Block3", "", 1, 0, 0},
                                       {"Block4", "", 1, 0, 0}}},
                                     {"Logo", {{"Logo", "", 1, 0, 0}}}}};
    pictures = {{BlockTile(0), BlockTile(1), BlockTile(2), BlockTile(3)}, {Logo()}};
}

void DrawBackgroundBlocks(vximageset::Manifest& manifest,
                          std::vector<std::vector<vximageset::Picture>>& pictures) {
    DrawBlockArt(manifest, pictures);
    manifest.container = "Blocks for the background";
    manifest.groups.pop_back();
    pictures.pop_back();
}

}  // namespace vxart

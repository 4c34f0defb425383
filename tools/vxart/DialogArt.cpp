// Parchment: two octaves of smooth noise on lattices that wrap at the tile's edges, so that the tile's
// right edge runs on into its left and its bottom into its top, with fibres and flecks of the same kind.
#include "tools/vxart/DialogArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/vxart/Canvas.h"
#include "tools/vxart/MenuArt.h"

namespace vxart {

namespace {

constexpr int kTile = 64;

const Rgb kDialogParchment{232, 216, 176};
const Rgb kAged{200, 176, 128};
const Rgb kFibre{176, 150, 104};

// A value in [0, 1) for a lattice point, the same on every run.
double TileHash(int x, int y, int seed) {
    return (LatticeHash(x, y, seed) & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// Smooth noise on a lattice of `cells` a side laid over the tile; the lattice wraps, so the noise does.
double TileNoise(double x, double y, int cells, int seed) {
    const double fx = x * cells / kTile, fy = y * cells / kTile;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    auto at = [&](int cx, int cy) {
        return TileHash(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    auto ease = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = ease(fx - x0), ty = ease(fy - y0);
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

vximageset::Picture Parchment() {
    Canvas canvas(kTile, kTile);
    canvas.Fill(RoundedBox(0, 0, kTile, kTile, 0), [](double x, double y) {
        const double stain = TileNoise(x, y, 4, 1) * 0.65 + TileNoise(x, y, 16, 2) * 0.35;
        // Fibres run across the sheet: noise stretched along x.
        const double fibre = std::max(0.0, TileNoise(x, y * 4, 8, 3) - 0.72) * 2.2;
        const Rgb sheet = Mix(kDialogParchment, kAged, std::clamp((stain - 0.3) * 1.1, 0.0, 1.0));
        return Mix(sheet, kFibre, std::min(fibre, 0.6));
    });
    // A few flecks, placed by the hash so that every run draws the same.
    for (int k = 0; k < 6; ++k) {
        const double cx = 4 + TileHash(k, 0, 7) * (kTile - 8), cy = 4 + TileHash(k, 1, 7) * (kTile - 8);
        canvas.Fill(Disc(cx, cy, 0.6 + TileHash(k, 2, 7) * 0.5), Solid(Mix(kFibre, kOutline, 0.3)));
    }
    return canvas.Picture();
}

}  // namespace

void DrawDialogArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest = vximageset::Manifest{"Dialog Bitmaps",
                                    {{"Intro", {{"Background", "", 1, 0, 0}}},
                                     {"Start Game", {{"Background", "", 1, 0, 0}}},
                                     {"Scenario Map", {{"Background", "", 1, 0, 0}}}}};
    pictures = {{Parchment()}, {StartGamePicture()}, {ScenarioMapPicture()}};
}

}  // namespace vxart

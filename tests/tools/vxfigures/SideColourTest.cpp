// The side's colour on the figure art: every kind a unit is drawn as wears it on a good part of its figure
// at every size and from every side, packed into the sides' ramp of the palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/presentation/SideColours.h"
#include "tests/tools/vxfigures/GamePalette.h"
#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Models.h"
#include "tools/vxfigures/Scene.h"
#include "tools/vxfigures/Sets.h"

namespace {

bool InSideRamp(uint8_t index) {
    return index >= sides::kArtRampFirst && index < sides::kArtRampFirst + sides::kShades;
}

// The palette indices of a look standing in `direction` at `size`, as the game's art holds them.
std::vector<uint8_t> Standing(const vxfigures::Look& look, int direction, int size,
                              const vximageset::PaletteColours& colours, int& width) {
    const vxfigures::Scene scene =
        vxfigures::FigureFrame(look, vxfigures::Action::kStand, direction, direction, 8);
    const vximageset::Picture picture =
        vxfigures::Render(scene, vxfigures::Fit(scene, vxfigures::SizeScale(size), false));
    width = picture.width;
    return vximageset::Quantise(picture, 6, colours, {sides::kArtRampFirst, sides::kShades});
}

bool Figure(uint8_t index) {
    return index != 0 && index != 255;
}

// Whether at least `least` of the figure pixels (the shadow left out) among indices [first, end) are in the
// sides' ramp; writes the line of the table.
bool SideShare(const std::vector<uint8_t>& indices, size_t first, size_t end, const vxfigures::Look& look,
               int size, int direction, double least, std::ostringstream& table) {
    int figure = 0, side = 0;
    for (size_t k = first; k < end; ++k) {
        if (!Figure(indices[k])) continue;
        ++figure;
        side += InSideRamp(indices[k]) ? 1 : 0;
    }
    table << look.name << vxfigures::SizeSuffix(size) << " " << vxfigures::kCompass[direction] << ": " << side
          << " of " << figure << "\n";
    return figure > 0 && side >= least * figure;
}

// The share of a kind's figure pixels (its shadow left out) in the sides' ramp, standing in each of eight
// directions at each size, is at least a twentieth, so that no kind shows without it; the table shows each.
TEST(SideColourTest, EveryKindWearsItsSidesColourAtEverySizeFromEverySide) {
    constexpr double kLeastShare = 1.0 / 20;
    const vximageset::PaletteColours colours = vxfigures_test::GamePalette();
    std::ostringstream table;
    bool all = true;
    for (const vxfigures::Look& look : vxfigures::Looks()) {
        if (look.body == vxfigures::Body::kRunningChariot) continue;
        for (int size = 0; size < 3; ++size)
            for (int direction = 0; direction < 8; ++direction) {
                int width = 0;
                const std::vector<uint8_t> indices = Standing(look, direction, size, colours, width);
                all = SideShare(indices, 0, indices.size(), look, size, direction, kLeastShare, table) && all;
            }
    }
    EXPECT_TRUE(all) << table.str();
}

// A rider coming towards the viewer (facing SE, S or SW) shows his side's colour on himself, where the eye
// looks for it, and not only on a cloak at his back: in the upper half of the horseman's rows (the rider
// above the horse's back, the horse's head and neck), at least a sixth of the figure's pixels are in the
// sides' ramp at full and half size, so that an armoured rider shows it on his cuirass and helmet too and not
// on his back alone.
TEST(SideColourTest, ARiderFacingTheViewerWearsHisSidesColourInFront) {
    constexpr double kLeastShare = 1.0 / 6;
    const vximageset::PaletteColours colours = vxfigures_test::GamePalette();
    std::ostringstream table;
    bool all = true;
    for (const vxfigures::Look& look : vxfigures::Looks()) {
        if (look.body != vxfigures::Body::kMounted) continue;
        for (int size = 0; size < 2; ++size)
            for (const int direction : {3, 4, 5}) {
                int width = 0;
                const std::vector<uint8_t> indices = Standing(look, direction, size, colours, width);
                const int rows = static_cast<int>(indices.size()) / width;
                int top = rows, bottom = -1;
                for (int k = 0; k < static_cast<int>(indices.size()); ++k)
                    if (Figure(indices[static_cast<size_t>(k)])) {
                        top = std::min(top, k / width);
                        bottom = std::max(bottom, k / width);
                    }
                const auto row = [&](int y) { return static_cast<size_t>(y * width); };
                all = SideShare(indices, row(top), row((top + bottom) / 2 + 1), look, size, direction,
                                kLeastShare, table) &&
                      all;
            }
    }
    EXPECT_TRUE(all) << table.str();
}

}  // namespace

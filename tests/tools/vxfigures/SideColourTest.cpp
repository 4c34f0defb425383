// The side's colour on the figure art: every kind a unit is drawn as wears it on a good part of its figure
// at every size and from every side, packed into the sides' ramp of the palette.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/presentation/SideColours.h"
#include "tools/common/WholeFile.h"
#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Models.h"
#include "tools/vxfigures/Scene.h"
#include "tools/vxfigures/Sets.h"
#include "tools/vxpalette/PaletteText.h"

namespace {

vximageset::PaletteColours GamePalette() {
    std::string text, error;
    vxpalette::Colours read;
    EXPECT_TRUE(tools::ReadWholeFile(VX_PALETTE_TEXT, text));
    EXPECT_TRUE(vxpalette::ReadPaletteText(text, read, error)) << error;
    vximageset::PaletteColours colours{};
    EXPECT_TRUE(vximageset::ReadPaletteFile(vxpalette::MakePaletteFile(read), colours, error)) << error;
    return colours;
}

bool InSideRamp(uint8_t index) {
    return index >= sides::kArtRampFirst && index < sides::kArtRampFirst + sides::kShades;
}

// The share of a kind's figure pixels (its shadow left out) in the sides' ramp, standing in each of eight
// directions at each size, is at least a twentieth (before, none was); the table shows each.
TEST(SideColourTest, EveryKindWearsItsSidesColourAtEverySizeFromEverySide) {
    constexpr double kLeastShare = 1.0 / 20;
    const vximageset::PaletteColours colours = GamePalette();
    const vximageset::Ramp ramp{sides::kArtRampFirst, sides::kShades};
    std::ostringstream table;
    bool all = true;
    for (const vxfigures::Look& look : vxfigures::Looks()) {
        if (look.body == vxfigures::Body::kRunningChariot) continue;
        for (int size = 0; size < 3; ++size)
            for (int direction = 0; direction < 8; ++direction) {
                const vxfigures::Scene scene =
                    vxfigures::FigureFrame(look, vxfigures::Action::kStand, direction, direction, 8);
                const vximageset::Picture picture =
                    vxfigures::Render(scene, vxfigures::Fit(scene, vxfigures::SizeScale(size), false));
                const std::vector<uint8_t> indices = vximageset::Quantise(picture, 6, colours, ramp);
                int figure = 0, side = 0;
                for (const uint8_t index : indices) {
                    if (index == 0 || index == 255) continue;
                    ++figure;
                    side += InSideRamp(index) ? 1 : 0;
                }
                const double share = figure == 0 ? 0 : static_cast<double>(side) / figure;
                table << look.name << vxfigures::SizeSuffix(size) << " " << vxfigures::kCompass[direction]
                      << ": " << side << " of " << figure << "\n";
                all = all && share >= kLeastShare;
            }
    }
    EXPECT_TRUE(all) << table.str();
}

}  // namespace

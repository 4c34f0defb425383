// The game's palette as the figure tests read it: the palette's text made into the palette file the tools
// pack the art against.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vximageset/ImageSet.h"
#include "tools/vxpalette/PaletteText.h"

namespace vxfigures_test {

inline vximageset::PaletteColours GamePalette() {
    std::string text, error;
    vxpalette::Colours read;
    EXPECT_TRUE(tools::ReadWholeFile(VX_PALETTE_TEXT, text));
    EXPECT_TRUE(vxpalette::ReadPaletteText(text, read, error)) << error;
    vximageset::PaletteColours colours{};
    EXPECT_TRUE(vximageset::ReadPaletteFile(vxpalette::MakePaletteFile(read), colours, error)) << error;
    return colours;
}

}  // namespace vxfigures_test

// The least art drawn dialogs need in a test: the dialog font, the buttons' art and a plain background
// tile for each background group given, with the index of the image-set containers that names them.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "tests/framework/display/GlyphFiles.h"

namespace fixtures {

// Writes the containers without their index into `folder` (ending in a separator): "glyphs.vxs",
// "buttons.vxs" and "dialogs.vxs".
inline void WriteDialogArtFiles(const std::string& folder, const std::vector<std::string>& backgroundGroups) {
    std::ofstream(folder + "glyphs.vxs", std::ios::binary) << Container(DialogGlyphs()).file;
    std::ofstream(folder + "buttons.vxs", std::ios::binary) << Container(DialogButtonArt()).file;
    std::vector<GroupSketch> backgrounds;
    for (const std::string& group : backgroundGroups)
        backgrounds.push_back({group, {Glyph("Background", 8, 0, 8, 77, 1)}});
    std::ofstream(folder + "dialogs.vxs", std::ios::binary) << Container(backgrounds).file;
}

// Writes the art into `folder` (ending in a separator), the data folder of the application under test.
inline void WriteDialogArt(const std::string& folder, const std::vector<std::string>& backgroundGroups) {
    WriteDialogArtFiles(folder, backgroundGroups);
    std::ofstream(folder + "tesselfile.map", std::ios::binary)
        << IndexFile({{"glyphs.vxs", "MS Sans Serif 2"},
                      {"buttons.vxs", "DialogButtons"},
                      {"dialogs.vxs", "Dialog Bitmaps"}});
}

}  // namespace fixtures

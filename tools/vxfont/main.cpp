// vxfont: renders the game's bitmap fonts into image-set containers.
//   vxfont <font list> <font folder> <palette file> <output folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxfont/FontMaker.h"

namespace {

// Renders each font of a list file into a container of its own in the output folder. The list and
// the palette are read and checked in full before the folder is made, so a fault in either leaves
// nothing written. Each font then goes from RenderFont through PackPictures to a file, and the
// first failure ends the run with exit code 1, leaving the containers written before it.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vxfont: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: vxfont <font list> <font folder> <palette file> <output folder>\n");
        return 2;
    }
    const std::string listFile = argv[1], fontFolder = argv[2], paletteFile = argv[3], output = argv[4];
    std::string list, paletteBytes, error;
    if (!tools::ReadWholeFile(listFile, list)) return Fail("cannot read " + listFile);
    if (!tools::ReadWholeFile(paletteFile, paletteBytes)) return Fail("cannot read " + paletteFile);
    vximageset::PaletteColours colours;
    if (!vximageset::ReadPaletteFile(paletteBytes, colours, error)) return Fail(paletteFile + ": " + error);
    std::vector<vxfont::FontSpec> fonts;
    if (!vxfont::ReadFontList(list, fonts, error)) return Fail(listFile + ": " + error);
    std::filesystem::create_directories(output);
    for (const vxfont::FontSpec& font : fonts) {
        vximageset::Manifest manifest;
        std::vector<std::vector<vximageset::Picture>> pictures;
        std::string container;
        // RenderFont fills the manifest and the pictures in step, and PackPictures, run only when
        // that succeeded, pairs them by group and item.
        if (!vxfont::RenderFont(font, fontFolder, manifest, pictures, error) ||
            !vximageset::PackPictures(manifest, pictures, colours, container, error))
            return Fail(font.name + ": " + error);
        const std::string path = (std::filesystem::path(output) / font.file).string();
        if (!tools::WriteWholeFile(path, container)) return Fail("cannot write " + path);
    }
    return 0;
}

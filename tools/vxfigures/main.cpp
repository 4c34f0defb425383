// vxfigures: draws the unit figures' art, the missiles, the rout debris and the flags into image-set
// containers at three sizes, and lists the names the index gives each container file.
//   vxfigures <palette file> <output folder> <names file>
//   vxfigures sheet <palette file> <output folder>   (one contact sheet PNG per container, one of every
//                                                     kind at the three sizes, and one of every kind's
//                                                     shot with its missile, for review)
// A container whose inputs (the renderer, the palette and its entry of the catalogue) are those it was last
// drawn from is kept as it is.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Drawing.h"
#include "tools/vxfigures/Sets.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "vxfigures: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool sheet = argc == 4 && std::string(argv[1]) == "sheet";
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: vxfigures <palette file> <output folder> <names file>\n"
                     "       vxfigures sheet <palette file> <output folder>\n");
        return 2;
    }
    const std::string paletteFile = sheet ? argv[2] : argv[1], folder = sheet ? argv[3] : argv[2];
    std::string paletteBytes, error;
    vximageset::PaletteColours colours;
    if (!tools::ReadWholeFile(paletteFile, paletteBytes) ||
        !vximageset::ReadPaletteFile(paletteBytes, colours, error))
        return Fail(paletteFile + ": " + (error.empty() ? "cannot read" : error));
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const std::vector<vxfigures::Container> containers = vxfigures::Containers();
    if (sheet) {
        for (const vxfigures::Container& c : containers) {
            if (c.size != 0) continue;
            const std::string path =
                folder + "/sheet-" + std::filesystem::path(c.file).stem().string() + ".png";
            if (!vximageset::WritePng(path, vxfigures::ContactSheet(c, colours), error)) return Fail(error);
        }
        if (!vximageset::WritePng(folder + "/sheet-kinds.png", vxfigures::KindsSheet(colours), error) ||
            !vximageset::WritePng(folder + "/sheet-shots.png", vxfigures::ShotsSheet(colours), error))
            return Fail(error);
        return 0;
    }
    if (!vxfigures::WriteContainers(containers, colours, paletteBytes, folder, error)) return Fail(error);
    if (!tools::WriteWholeFile(argv[3], vxfigures::IndexNames(containers, folder)))
        return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}

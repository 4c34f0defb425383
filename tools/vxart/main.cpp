// vxart: draws the art of the drawn dialog controls into its image-set container.
//   vxart <palette file> <container>
#include <cstdio>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxart/ControlArt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxart <palette file> <container>\n");
        return 2;
    }
    const std::string paletteFile = argv[1], output = argv[2];
    std::string paletteBytes, container, error;
    vximageset::PaletteColours colours;
    if (!tools::ReadWholeFile(paletteFile, paletteBytes) ||
        !vximageset::ReadPaletteFile(paletteBytes, colours, error)) {
        std::fprintf(stderr, "vxart: %s: %s\n", paletteFile.c_str(),
                     error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    vximageset::Manifest manifest;
    std::vector<std::vector<vximageset::Picture>> pictures;
    vxart::DrawControlArt(manifest, pictures);
    if (!vximageset::PackPictures(manifest, pictures, colours, container, error) ||
        !tools::WriteWholeFile(output, container)) {
        std::fprintf(stderr, "vxart: %s\n",
                     error.empty() ? ("cannot write " + output).c_str() : error.c_str());
        return 1;
    }
    return 0;
}

// vxart: draws the drawn widgets' art, each set into its own image-set container.
//   vxart <palette file> <output folder>
#include <cstdio>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxart/BarArt.h"
#include "tools/vxart/BlockArt.h"
#include "tools/vxart/ButtonArt.h"
#include "tools/vxart/ControlArt.h"
#include "tools/vxart/DialogArt.h"
#include "tools/vxart/EndOfGameArt.h"
#include "tools/vxart/LogoArt.h"
#include "tools/vxart/ScrollArt.h"
#include "tools/vxart/SpinnerArt.h"

namespace {

using DrawArt = void (*)(vximageset::Manifest&, std::vector<std::vector<vximageset::Picture>>&);

// Every container the tool writes, by file name; the build lists the same files.
struct ArtSet {
    const char* file;
    DrawArt draw;
};
// One row a line, so that each set adds its own.
// clang-format off
constexpr ArtSet kArtSets[] = {
    {"buttons.vxs", vxart::DrawControlArt},
    {"toolbar.vxs", vxart::DrawToolbarArt},
    {"sbar.vxs", vxart::DrawStatusBarArt},
    {"spinner.vxs", vxart::DrawSpinnerArt},
    {"tbutton1.vxs", vxart::DrawToolbarButtons1},
    {"tbutton2.vxs", vxart::DrawToolbarButtons2},
    {"tbutton3.vxs", vxart::DrawToolbarButtons3},
    {"dialogs.vxs", vxart::DrawDialogArt},
    {"eog.vxs", vxart::DrawEndOfGameArt},
    {"scroll.vxs", vxart::DrawScrollBarArt},
    {"slider.vxs", vxart::DrawSliderArt},
    {"blocks.vxs", vxart::DrawBlockArt},
    {"bgblocks.vxs", vxart::DrawBackgroundBlocks},
    {"logos.vxs", vxart::DrawLogoArt},
};
// clang-format on

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxart <palette file> <output folder>\n");
        return 2;
    }
    const std::string paletteFile = argv[1], folder = argv[2];
    std::string paletteBytes, error;
    vximageset::PaletteColours colours;
    if (!tools::ReadWholeFile(paletteFile, paletteBytes) ||
        !vximageset::ReadPaletteFile(paletteBytes, colours, error)) {
        std::fprintf(stderr, "vxart: %s: %s\n", paletteFile.c_str(),
                     error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    for (const ArtSet& set : kArtSets) {
        vximageset::Manifest manifest;
        std::vector<std::vector<vximageset::Picture>> pictures;
        set.draw(manifest, pictures);
        std::string container;
        const std::string output = folder + "/" + set.file;
        if (!vximageset::PackPictures(manifest, pictures, colours, container, error) ||
            !tools::WriteWholeFile(output, container)) {
            std::fprintf(stderr, "vxart: %s\n",
                         error.empty() ? ("cannot write " + output).c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}

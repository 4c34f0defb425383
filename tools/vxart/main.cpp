// vxart: draws the drawn widgets' art, each set into its own image-set container.
//   vxart <palette file> <output folder>
//   vxart <palette file> --sheet <set file> <picture.png>   a contact sheet of one set in the palette's
//                                                         colours, for review
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxart/BarArt.h"
#include "tools/vxart/BlockArt.h"
#include "tools/vxart/ButtonArt.h"
#include "tools/vxart/CampaignArt.h"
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
    // Serves both as the output's name within the folder and as the name that --sheet is matched
    // against.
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
    {"campaign.vxs", vxart::DrawCampaignArt},
};
// clang-format on

// Every item of the set as the game shows it, group by group in rows, on a grey ground.
vximageset::Picture ContactSheet(const vximageset::Manifest& manifest,
                                 const std::vector<std::vector<vximageset::Picture>>& pictures,
                                 const vximageset::PaletteColours& colours) {
    // Works in two passes: the first places every picture and so finds the sheet's size, the
    // second paints into a buffer of that size.
    constexpr int kGap = 6, kRowWidth = 1700;
    struct Cell {
        // Points into the caller's pictures, which must stay unchanged until the painting is done.
        const vximageset::Picture* picture;
        int16_t type;
        int left, top;
    };
    std::vector<Cell> cells;
    int width = 0, y = kGap;
    for (size_t g = 0; g < pictures.size(); ++g) {
        int x = kGap, rowHeight = 0;
        for (size_t k = 0; k < pictures[g].size(); ++k) {
            const vximageset::Picture& picture = pictures[g][k];
            // A picture that would pass the row's limit starts a new row: at x = 1650 one 60 wide
            // would end at 1710, beyond 1700. The test x > kGap lets a picture wider than the
            // limit stay at a row's start, where wrapping would gain nothing.
            if (x + picture.width > kRowWidth && x > kGap) y += rowHeight + kGap, x = kGap, rowHeight = 0;
            // Manifest and pictures are matched by position, so the manifest needs an item for
            // every picture, in the same order.
            cells.push_back({&picture, manifest.groups[g].items[k].type, x, y});
            x += picture.width + kGap;
            rowHeight = std::max(rowHeight, picture.height);
            // By now x includes the gap after the picture, so the width found here already holds
            // the right margin.
            width = std::max(width, x);
        }
        // Groups are set 12 pixels apart, twice the space between the rows within a group.
        y += rowHeight + 2 * kGap;
    }
    vximageset::Picture sheet{width, y, {}};
    sheet.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(y) * 4, 150);
    for (const Cell& cell : cells) {
        // Going through the palette makes the sheet show the reduced colours instead of the ones
        // drawn.
        const std::vector<uint8_t> indices = vximageset::Quantise(*cell.picture, cell.type, colours);
        for (int py = 0; py < cell.picture->height; ++py)
            for (int px = 0; px < cell.picture->width; ++px) {
                const uint8_t index = indices[static_cast<size_t>(py * cell.picture->width + px)];
                // Index 0 means see-through except in type 1, where it is painted as an ordinary
                // colour of the palette.
                if (index == 0 && cell.type != 1) continue;
                uint8_t* target =
                    &sheet.rgba[(static_cast<size_t>(cell.top + py) * static_cast<size_t>(width) +
                                 static_cast<size_t>(cell.left + px)) *
                                4];
                target[0] = colours[index].red, target[1] = colours[index].green,
                target[2] = colours[index].blue;
            }
    }
    return sheet;
}

}  // namespace

// Returns 0 on success, 1 when reading, drawing out or writing fails or the set is unknown, and 2
// for a wrong command line.
int main(int argc, char** argv) {
    // The count is tested first, so argv[2] is not read when it is absent.
    const bool sheet = argc == 5 && std::string(argv[2]) == "--sheet";
    if (argc != 3 && !sheet) {
        std::fprintf(stderr,
                     "usage: vxart <palette file> <output folder>\n"
                     "       vxart <palette file> --sheet <set file> <picture.png>\n");
        return 2;
    }
    const std::string paletteFile = argv[1], folder = argv[2];
    std::string paletteBytes, error;
    vximageset::PaletteColours colours;
    // The palette is parsed only if the file could be read. A failed read leaves the error empty,
    // which the message below turns into "cannot read".
    if (!tools::ReadWholeFile(paletteFile, paletteBytes) ||
        !vximageset::ReadPaletteFile(paletteBytes, colours, error)) {
        std::fprintf(stderr, "vxart: %s: %s\n", paletteFile.c_str(),
                     error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    if (sheet) {
        for (const ArtSet& set : kArtSets) {
            // The full file name is needed: "spinner.vxs" matches, "spinner" does not.
            if (std::string(set.file) != argv[3]) continue;
            vximageset::Manifest manifest;
            std::vector<std::vector<vximageset::Picture>> pictures;
            set.draw(manifest, pictures);
            if (!vximageset::WritePng(argv[4], ContactSheet(manifest, pictures, colours), error)) {
                std::fprintf(stderr, "vxart: %s\n", error.c_str());
                return 1;
            }
            return 0;
        }
        // Reached only when no row of the table has the name, as a match returns from inside the
        // loop.
        std::fprintf(stderr, "vxart: no set %s\n", argv[3]);
        return 1;
    }
    // The first failure ends the run, and containers written before it stay in the folder.
    for (const ArtSet& set : kArtSets) {
        vximageset::Manifest manifest;
        std::vector<std::vector<vximageset::Picture>> pictures;
        set.draw(manifest, pictures);
        std::string container;
        const std::string output = folder + "/" + set.file;
        // Packing comes first, so a set that cannot be packed does not touch its output file. The
        // message below takes an empty error to mean that the write failed.
        if (!vximageset::PackPictures(manifest, pictures, colours, container, error) ||
            !tools::WriteWholeFile(output, container)) {
            // The joined string is a temporary that lives until the whole fprintf call is done, so
            // its c_str() is still valid there.
            std::fprintf(stderr, "vxart: %s\n",
                         error.empty() ? ("cannot write " + output).c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}

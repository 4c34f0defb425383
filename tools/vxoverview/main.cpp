// vxoverview: draws the "Overview Maps" container from our battles' own maps.
//   vxoverview <palette file> <battle folder> <container file> <battle file>... [--sheet <picture.png>]
// The battle files (NAME.SCN) are read from the battle folder with the maps they name; the sheet, when asked
// for, shows every picture of the container one under another.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/WholeFile.h"
#include "tools/vxoverview/OverviewArt.h"

namespace {

// Builds the container in memory from the battle files and writes it, then on request lays the
// same pictures out on one sheet for viewing. main takes the sheet option off the arguments, reads
// the palette and every battle, has the pictures drawn, and packs them with the palette's colours.
// Anything refused along the way ends the run with a message and code 1. WriteSheet needs at least
// one picture in each group and takes the first one's size for the whole group.
bool WriteSheet(const std::string& path, const std::vector<std::vector<vximageset::Picture>>& pictures) {
    vximageset::Picture sheet;
    for (const auto& group : pictures) {
        // Two pictures with 3 pixels at either side and 6 between them make 2 * width + 12.
        // Pictures of 171 by 111 need 354 across and 117 down.
        sheet.width = std::max(sheet.width, group[0].width * 2 + 12);
        sheet.height += group[0].height + 6;
    }
    // All bytes 255 give an opaque white ground.
    sheet.rgba.assign(4 * static_cast<size_t>(sheet.width * sheet.height), 255);
    int top = 3;
    for (const auto& group : pictures) {
        int left = 3;
        for (const vximageset::Picture& picture : group) {
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const size_t from = 4 * static_cast<size_t>(y * picture.width + x);
                    // Mostly transparent pixels are left out so that the white shows; the others
                    // are copied as they are, without blending.
                    if (picture.rgba[from + 3] < 64) continue;
                    const size_t to = 4 * static_cast<size_t>((top + y) * sheet.width + left + x);
                    std::copy_n(picture.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                                sheet.rgba.begin() + static_cast<std::ptrdiff_t>(to));
                }
            left += picture.width + 6;
        }
        top += group[0].height + 6;
    }
    std::string error;
    return vximageset::WritePng(path, sheet, error);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string sheet;
    // The option is recognised only as the last two arguments.
    if (args.size() >= 2 && args[args.size() - 2] == "--sheet") {
        sheet = args.back();
        args.resize(args.size() - 2);
    }
    // Battle files may be absent; the container then holds just the own battle's group.
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: vxoverview <palette file> <battle folder> <container file> <battle file>... "
                     "[--sheet <picture.png>]\n");
        return 2;
    }
    std::string paletteBytes, error;
    vximageset::PaletteColours colours;
    // If the file cannot be read, the parser is not called and error stays empty, which selects
    // the plain message below.
    if (!tools::ReadWholeFile(args[0], paletteBytes) ||
        !vximageset::ReadPaletteFile(paletteBytes, colours, error)) {
        std::fprintf(stderr, "vxoverview: %s: %s\n", args[0].c_str(),
                     error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    std::vector<vxoverview::BattleMap> battles;
    for (size_t k = 3; k < args.size(); ++k) {
        vxoverview::BattleMap map;
        const std::string refused = vxoverview::ReadBattle(args[1], args[k], map);
        if (!refused.empty()) {
            std::fprintf(stderr, "vxoverview: %s\n", refused.c_str());
            return 1;
        }
        battles.push_back(std::move(map));
    }
    vximageset::Manifest manifest;
    std::vector<std::vector<vximageset::Picture>> pictures;
    vxoverview::DrawOverviewMaps(battles, manifest, pictures);
    std::string container;
    if (!vximageset::PackPictures(manifest, pictures, colours, container, error) ||
        !tools::WriteWholeFile(args[2], container)) {
        std::fprintf(stderr, "vxoverview: %s\n",
                     error.empty() ? ("cannot write " + args[2]).c_str() : error.c_str());
        return 1;
    }
    // The container is already written by now, so a failed sheet still leaves it in place, though
    // the exit code is 1.
    if (!sheet.empty() && !WriteSheet(sheet, pictures)) {
        std::fprintf(stderr, "vxoverview: cannot write %s\n", sheet.c_str());
        return 1;
    }
    return 0;
}

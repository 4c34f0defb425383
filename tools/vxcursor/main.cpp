/*
 * Gets the same list from DrawAllCursors whichever way it is run, and takes no input but its
 * arguments. main picks the mode: the word sheet and a path go to WriteSheet, which composes one
 * picture in memory and hands it to WritePng, while a lone argument is a folder, for which AniFile
 * is run twice a cursor. The exit code is 0 on success, 1 when a file cannot be written and 2 for
 * wrong arguments.
 */
#include <algorithm>
// vxcursor: draws the game's animated cursors and writes each as NAME.ani and, in sixteen colours, NAME8.ani.
//   vxcursor <output folder>
//   vxcursor sheet <picture.png>    a contact sheet: a row a cursor, its frames in full colour and in sixteen
//                                   colours, three times their size, the hot spot framed in red
#include <cstdio>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxcursor/AniFile.h"
#include "tools/vxcursor/CursorArt.h"

namespace {

constexpr int kScale = 3;
// 32 * 3 + 6 = 102: a frame takes 96 pixels and has a margin of 3 around it, which leaves room for
// a hot spot's red frame when that spot lies on the picture's border.
constexpr int kCell = vxcursor::kSide * kScale + 6;

int WriteSheet(const std::string& path) {
    const std::vector<vxcursor::CursorArt> cursors = vxcursor::DrawAllCursors();
    size_t most = 0;
    for (const auto& cursor : cursors) most = std::max(most, cursor.frames.size());
    vximageset::Picture sheet;
    sheet.width = static_cast<int32_t>(2 * most) * kCell;
    sheet.height = static_cast<int32_t>(cursors.size()) * kCell;
    // The fill sets alpha to opaque for good, since put writes only the three colour bytes.
    sheet.rgba.assign(4 * static_cast<size_t>(sheet.width * sheet.height), 255);
    const auto put = [&](int x, int y, unsigned rgb) {
        const size_t at = 4 * static_cast<size_t>(y * sheet.width + x);
        sheet.rgba[at] = static_cast<uint8_t>(rgb >> 16);
        sheet.rgba[at + 1] = static_cast<uint8_t>(rgb >> 8);
        sheet.rgba[at + 2] = static_cast<uint8_t>(rgb);
    };
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) put(x, y, ((x / 8 + y / 8) % 2) ? 0xD8C8A0 : 0xC8B890);
    for (size_t row = 0; row < cursors.size(); ++row)
        for (size_t k = 0; k < 2 * most; ++k) {
            const auto& frames = cursors[row].frames;
            // Both halves of a row use the same frames: with most = 4, k = 1 and k = 5 both show
            // frame 1, the second in sixteen colours. A cursor with fewer frames leaves its spare
            // cells as bare checkerboard.
            if (k % most >= frames.size()) continue;
            const vxcursor::CursorFrame& frame = frames[k % most];
            const bool sixteen = k >= most;
            const int left = static_cast<int>(k) * kCell + 3, top = static_cast<int>(row) * kCell + 3;
            for (int y = 0; y < vxcursor::kSide; ++y)
                for (int x = 0; x < vxcursor::kSide; ++x) {
                    const size_t at = 4 * static_cast<size_t>(y * vxcursor::kSide + x);
                    if (frame.picture.rgba[at + 3] == 0) continue;
                    unsigned rgb = unsigned{frame.picture.rgba[at]} << 16 |
                                   unsigned{frame.picture.rgba[at + 1]} << 8 | frame.picture.rgba[at + 2];
                    if (sixteen) rgb = vxcursor::NearestOfSixteen(rgb, x, y);
                    for (int dy = 0; dy < kScale; ++dy)
                        for (int dx = 0; dx < kScale; ++dx)
                            put(left + x * kScale + dx, top + y * kScale + dy, rgb);
                }
            // Five pixels a side, from -1 to 3, go round the enlarged 3 x 3 hot pixel and leave it
            // visible.
            for (int d = -1; d <= kScale; ++d) {
                put(left + frame.hotX * kScale + d, top + frame.hotY * kScale - 1, 0xFF0000);
                put(left + frame.hotX * kScale + d, top + frame.hotY * kScale + kScale, 0xFF0000);
                put(left + frame.hotX * kScale - 1, top + frame.hotY * kScale + d, 0xFF0000);
                put(left + frame.hotX * kScale + kScale, top + frame.hotY * kScale + d, 0xFF0000);
            }
        }
    std::string error;
    if (!vximageset::WritePng(path, sheet, error)) {
        std::fprintf(stderr, "vxcursor: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "sheet") return WriteSheet(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vxcursor <output folder> | vxcursor sheet <picture.png>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const vxcursor::CursorArt& cursor : vxcursor::DrawAllCursors())
        for (const bool sixteen : {false, true}) {
            const std::string path = folder + "/" + cursor.name + (sixteen ? "8" : "") + ".ani";
            // The first failure ends the run; files already written stay in the folder.
            if (!tools::WriteWholeFile(path, vxcursor::AniFile(cursor, sixteen))) {
                std::fprintf(stderr, "vxcursor: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    return 0;
}

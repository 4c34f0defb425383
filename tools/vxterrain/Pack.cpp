// Drawing whole containers, and the contact sheet.
#include "tools/vxterrain/Pack.h"

#include <algorithm>
#include <thread>

#include "tools/vxterrain/Art.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {

namespace {

// Gives the strength handed to Dither for an art. An art with no case of its own falls to 7, so a
// new kind drawn as thin, flat lines must be listed with the zeros.
double DitherAmount(Art art) {
    switch (art) {
        case Art::kGrid:
        case Art::kOutline:
        case Art::kArrow:
            return 0;
        case Art::kTree:
        case Art::kSnowTree:
        case Art::kStones:
        case Art::kWall:
        case Art::kTower:
        case Art::kDebris:
            return 4;
        default:
            return 7;
    }
}

}  // namespace

void DrawContainer(const Container& container, int zoom, vximageset::Manifest& manifest,
                   std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest.container = container.Name(zoom);
    // Both outer vectors get their full size before a thread starts. Each thread then writes only
    // to its own element g, which needs no lock and keeps the container's order whichever thread
    // ends first; growing them later could move elements in use.
    manifest.groups.assign(container.groups.size(), {});
    pictures.assign(container.groups.size(), {});
    // Each group is drawn by a thread of its own; what it draws depends on nothing else.
    std::vector<std::thread> threads;
    for (size_t g = 0; g < container.groups.size(); ++g)
        threads.emplace_back([&, g] {
            const Group& group = container.groups[g];
            manifest.groups[g].name = group.name;
            for (int item = 0; item < group.items; ++item) {
                const Frame frame = ItemFrame(group, item, zoom);
                // The entry and its picture are pushed in the same pass, so item k of the manifest
                // group describes picture k.
                manifest.groups[g].items.push_back({group.ItemName(item), group.ItemName(item) + ".png",
                                                    group.pixelType, static_cast<int16_t>(frame.hotX),
                                                    static_cast<int16_t>(frame.hotY)});
                vximageset::Picture picture = DrawItem(group, item, zoom);
                // Dithering works on full colours, so it has to come before the pictures are
                // reduced to palette indices.
                Dither(picture, DitherAmount(group.art));
                pictures[g].push_back(std::move(picture));
            }
        });
    // The threads hold references to this call's arguments, so none may outlive it.
    for (std::thread& thread : threads) thread.join();
}

bool PackContainer(const Container& container, int zoom, const vximageset::PaletteColours& colours,
                   std::string& bytes, std::string& error) {
    vximageset::Manifest manifest;
    std::vector<std::vector<vximageset::Picture>> pictures;
    DrawContainer(container, zoom, manifest, pictures);
    return vximageset::PackPictures(manifest, pictures, colours, bytes, error);
}

vximageset::Picture AsShown(const vximageset::Picture& picture, int16_t pixelType,
                            const vximageset::PaletteColours& colours) {
    const std::vector<uint8_t> indices = vximageset::Quantise(picture, pixelType, colours);
    vximageset::Picture shown{picture.width, picture.height, {}};
    for (uint8_t index : indices) {
        // Index 0 is clear except in pixel type 1, where it is an ordinary colour; 255 is shadow
        // in type 3 alone. Type 1 pictures thus come out wholly opaque.
        if (pixelType != 1 && index == 0) {
            shown.rgba.insert(shown.rgba.end(), {0, 0, 0, 0});
        } else if (pixelType == 3 && index == 255) {
            shown.rgba.insert(shown.rgba.end(), {0, 0, 0, 128});
        } else {
            const vximageset::Colour c = colours[index];
            shown.rgba.insert(shown.rgba.end(), {c.red, c.green, c.blue, 255});
        }
    }
    return shown;
}

void Blend(vximageset::Picture& target, const vximageset::Picture& source, int left, int top) {
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const int tx = left + x, ty = top + y;
            // Clipped pixel by pixel, so left and top may be negative; unchecked, a column of -1
            // would land at the end of the row above.
            if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
            const uint8_t* s = &source.rgba[static_cast<size_t>((y * source.width + x) * 4)];
            uint8_t* t = &target.rgba[static_cast<size_t>((ty * target.width + tx) * 4)];
            if (s[3] == 255) {
                std::copy(s, s + 4, t);
            } else if (s[3] != 0) {
                // A shadow darkens what lies below.
                for (int c = 0; c < 3; ++c) t[c] = static_cast<uint8_t>(t[c] / 2);
            }
        }
}

// Works in two passes, since the sheet's size is known only once every picture has its place.
vximageset::Picture ContactSheet(const Container& container, const vximageset::PaletteColours& colours) {
    constexpr int kGap = 4, kPerRow = 16;
    struct Cell {
        vximageset::Picture picture;
        int left, top;
    };
    std::vector<Cell> cells;
    int width = 0, y = kGap;
    for (int zoom = 0; zoom < (container.sized ? kZoomCount : 1); ++zoom) {
        vximageset::Manifest manifest;
        std::vector<std::vector<vximageset::Picture>> pictures;
        DrawContainer(container, zoom, manifest, pictures);
        for (size_t g = 0; g < pictures.size(); ++g) {
            int rowHeight = 0, x = kGap, column = 0;
            for (const vximageset::Picture& picture : pictures[g]) {
                // Tested before placing, so a 17th picture opens a new row but a group of exactly
                // 16 leaves no empty one.
                if (column == kPerRow) {
                    y += rowHeight + kGap, x = kGap, column = 0, rowHeight = 0;
                }
                cells.push_back({AsShown(picture, container.groups[g].pixelType, colours), x, y});
                x += picture.width + kGap, ++column;
                rowHeight = std::max(rowHeight, picture.height);
                // x already includes the gap after the picture: one 40 wide runs from 4 to 44 and
                // gives a width of 48.
                width = std::max(width, x);
            }
            y += rowHeight + 2 * kGap;
        }
        y += 3 * kGap;
    }
    vximageset::Picture sheet{width, y, {}};
    // Squares of 8 pixels: (8, 0) gives 1, odd, so 150; (8, 8) gives 2, so 165. Without pictures
    // the width is 0 and the loop never divides by it.
    for (int k = 0; k < width * y; ++k) {
        const uint8_t grey = ((k % width) / 8 + (k / width) / 8) % 2 ? 150 : 165;
        sheet.rgba.insert(sheet.rgba.end(), {grey, grey, grey, 255});
    }
    for (const Cell& cell : cells) Blend(sheet, cell.picture, cell.left, cell.top);
    return sheet;
}

}  // namespace vxterrain

// The containers the terrain tool writes, and the pictures it shows for review: a contact sheet of every
// item at the three sizes and a small map put together from the tiles.
#pragma once

#include <string>
#include <vector>

#include "tools/vximageset/ImageSet.h"
#include "tools/vxterrain/Catalogue.h"

namespace vxterrain {

// Every item of the container at the zoom level, drawn and dithered, with its manifest.
void DrawContainer(const Container& container, int zoom, vximageset::Manifest& manifest,
                   std::vector<std::vector<vximageset::Picture>>& pictures);
bool PackContainer(const Container& container, int zoom, const vximageset::PaletteColours& colours,
                   std::string& bytes, std::string& error);

// A picture as the game shows it: quantised to the palette, with clear pixels clear and shadow pixels a
// half-transparent black.
vximageset::Picture AsShown(const vximageset::Picture& picture, int16_t pixelType,
                            const vximageset::PaletteColours& colours);

// Lays a picture as shown over another with its top-left at (left, top): solid pixels replace, shadow
// pixels darken.
void Blend(vximageset::Picture& target, const vximageset::Picture& source, int left, int top);

// Every item of the container at every size, group by group, on a grey ground.
vximageset::Picture ContactSheet(const Container& container, const vximageset::PaletteColours& colours);

// A small map holding every kind of ground and feature, put together from the tiles as the landscape
// places them, at a zoom level, in the normal view; with the hex grid shown when `grid`.
vximageset::Picture MockUp(int zoom, bool grid, const vximageset::PaletteColours& colours);

}  // namespace vxterrain

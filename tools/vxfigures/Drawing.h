// Writing the figure tool's containers: each drawn and packed unless the cache says that its inputs are
// those it was last drawn from, several at once.
#pragma once

#include <string>
#include <vector>

#include "tools/vxfigures/Catalogue.h"
#include "tools/vximageset/ImageSet.h"

namespace vxfigures {

// The key of a container's inputs: the renderer's sources, the palette and the container's entry.
std::string InputKey(const Container& container, const std::string& paletteBytes);

// Draws, packs and writes every container into `folder` (its file name), with `threads` workers, keeping
// any container whose key in the folder's cache file matches and whose file is there; then rewrites the
// cache file. `drawn` (optional) counts the containers drawn anew.
bool WriteContainers(const std::vector<Container>& containers, const vximageset::PaletteColours& colours,
                     const std::string& paletteBytes, const std::string& folder, std::string& error,
                     int threads = 2, int* drawn = nullptr);

// The lines of the index's name list: "<folder>/<file>\t<container name>" for each name a container goes by.
std::string IndexNames(const std::vector<Container>& containers, const std::string& folder);

}  // namespace vxfigures

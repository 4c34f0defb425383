// The figure prototype of each unit type: the figure class that draws the type, built on the artwork named
// after it, standing nowhere and facing the top of the screen, registered with the physical layers under
// the type's prototype index for them to clone for every unit of that type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "game/figures/VXPhysicalObject.h"

namespace figures {

// The prototype of row `row` of the unit-type table; null for a row outside the table or one that names no
// figure class of ours.
std::unique_ptr<VXPhysicalObject> MakeFigurePrototype(int32_t row);
// Registers the prototype of every unit type whose artwork `hasArtwork` answers true for, each under its
// prototype index and known by it; answers how many were registered. A type without artwork gets none, and
// the physical layer reports every unit of it as one it cannot draw.
int16_t RegisterFigurePrototypes(const std::function<bool(const std::string&)>& hasArtwork);
// The containers the image-set index at `path` lists; none without a readable index.
std::set<std::string> IndexedArtwork(const std::string& path);

}  // namespace figures

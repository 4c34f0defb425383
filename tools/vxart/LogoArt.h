// The company logos of the loading page: the publisher's emblem (a kestrel in a roundel over a ribbon with
// its name) and the studio's bronze plaque, one size, in the "Company Logos" container.
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

inline constexpr int kLogoWidth = 300;
inline constexpr int kLogoHeight = 200;

// Groups "Kestrow" and "Dunmere", each with the keyed item "Logo" (pixel type 2), its hot spot at its top
// left.
void DrawLogoArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart

// The campaign's art, in the container "Campaign Game": the map of the thirteen provinces with its dialog
// background and scroll ends, each province's outline and blackout mask, the flags, the fleet, and the
// victory and defeat pages of the campaign's end.
#pragma once

#include <utility>
#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

inline constexpr int kCampaignMapWidth = 800;
inline constexpr int kCampaignMapHeight = 440;
inline constexpr int kCampaignProvinces = 13;

// A province's border on the map, in map pixels, corner by corner. Its leftmost and topmost corners give
// the top-left of the province's outline and mask.
const std::vector<std::pair<double, double>>& ProvinceBorder(int province);

// Groups "Dialog" (item "Background"), "Map", "Scroll Ends" (three frames of the rollers turning), "Area
// Outlines" and "Area Blackout" (thirteen each, in province order), "Flags" ("Orlathian", "Drevanian",
// "Commander"), "Navy", and "Victory" and "Defeat", each with the page "Background" and the picture
// "Orlathian".
void DrawCampaignArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart

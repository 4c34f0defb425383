// The image sets of the missile kinds that shooting figures throw and shoot: per kind, one set for each zoom
// level, shared by every group. Each set holds "Default" (the resting picture between shots) and the
// flight pictures by compass name ("Stone" for the sling stone).
#pragma once

#include <cstdint>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"

namespace missiles {

enum MissileKind : int16_t {
    kArrows = 0,
    kBolt = 1,
    kJavelins = 2,
    kAxes = 3,
    kMountedJavelins = 4,
    kLightJavelins = 5,
    kPilumJavelins = 6,
    kStone = 7,
};
inline constexpr int16_t kKinds = 8;

// The base name of a kind's image sets; empty outside 0..7.
const char* KindName(int16_t kind);
// Opens the sets of every kind at the three zoom levels, once, at program start.
void LoadMissileBitmaps();
// Closes them at program end.
void FreeMissileBitmaps();
// The set of a kind at a zoom level; null while not loaded or outside the table.
Tessel<Bitmap>* MissileImages(int16_t kind, int16_t zoom);

}  // namespace missiles

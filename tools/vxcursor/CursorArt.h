// The game's animated cursors, drawn: the eight edge-scroll arrows, the six order cursors (sword, arrow,
// axe, bolt, javelin, sling) and the sundial wait cursor, each a few frames of 32 x 32 pixels with its hot
// spot where its point is (the sundial's at its centre).
#pragma once

#include <string>
#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxcursor {

inline constexpr int kSide = 32;

struct CursorFrame {
    vximageset::Picture picture;  // kSide x kSide, alpha 0 or 255
    int hotX = 0;
    int hotY = 0;
};

struct CursorArt {
    std::string name;  // the file's stem: "N", "sword"
    std::vector<CursorFrame> frames;
    int rate = 0;  // sixtieths of a second a frame stays
};

// Every cursor the game loads, in a fixed order: N, NE, E, SE, S, SW, W, NW, then the order cursors, then
// the sundial the game waits with.
std::vector<CursorArt> DrawAllCursors();

}  // namespace vxcursor

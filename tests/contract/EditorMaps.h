// What the map contract test hands between the editor's side and the game's: a map in plain values, in
// the game's numbering (column x 100 + row). The two programs' headers never meet in one file: each
// declares types of the same names.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace contract {

struct PlainHex {
    int hex = 0;
    int altitude = 1;
    std::vector<int> codes;
    // Side codes by direction 1, 2, 4, 5, 6, 8.
    std::array<std::vector<int>, 6> sides;
};

struct PlainMap {
    int height = 0;
    int width = 0;
    std::vector<PlainHex> hexes;
};

// Paints `map` in the editor (hexes in order, so a later side overwrites a shared one) and writes its map
// file to `path`. Answers what the editor holds for each existing hex afterwards, or nothing when the write
// failed.
std::vector<PlainHex> WriteWithEditor(const PlainMap& map, const std::string& path);

}  // namespace contract

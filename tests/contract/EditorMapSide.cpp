// The editor's half of the map contract test: painting a map and writing its file.

// The editor's headers name their own nation and direction types as the game's headers name the game's
// enums; in this file they go by names of their own, so that both halves of the contract compile together.
#define NATION EditorNation
#define DIRECTION EditorDirection

#include "editor/model/CGameMap.h"
#include "tests/contract/EditorMaps.h"

namespace contract {

std::vector<PlainHex> WriteWithEditor(const PlainMap& plain, const std::string& path) {
    CGameMap map;
    map.Resize(plain.height, plain.width);
    const int start = map.GetStartNumber();
    const int directions[6] = {1, 2, 4, 5, 6, 8};
    for (const PlainHex& painted : plain.hexes) {
        CHex hex = map.GetHex(start + painted.hex);
        hex.SetAltitude(static_cast<int8_t>(painted.altitude));
        for (int code : painted.codes) hex.AddAttribute(static_cast<uint8_t>(code));
        for (int side = 0; side < 6; ++side)
            for (int code : painted.sides[static_cast<std::size_t>(side)])
                hex.AddSideCode(directions[side], static_cast<uint8_t>(code));
        map.SetHex(start + painted.hex, hex);
    }
    map.SetFileName(path);
    if (!map.Write()) return {};

    std::vector<PlainHex> held;
    for (int c = 0; c < plain.height; ++c)
        for (int r = 0; r < plain.width - c % 2; ++r) {
            const CHex& hex = map.GetHex(start + 100 * c + r);
            PlainHex out;
            out.hex = 100 * c + r;
            out.altitude = hex.GetAltitude();
            for (int k = 0; k < hex.GetAttributeCount(); ++k) out.codes.push_back(hex.GetAttribute(k));
            for (int side = 0; side < 6; ++side) {
                uint8_t codes[editor::kMaxCellCodes];
                const int count = hex.GetSideCodes(directions[side], codes);
                out.sides[static_cast<std::size_t>(side)].assign(codes, codes + count);
            }
            held.push_back(out);
        }
    return held;
}

}  // namespace contract

#undef DIRECTION
#undef NATION

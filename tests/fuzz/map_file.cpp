// Fuzz target: a map file, read through the platform's file layer as the game reads it. A damaged file is
// refused with its message box and leaves the map as it was.
#include <cstddef>
#include <cstdint>

#include "game/model/VXLogicalLandscape.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile file("battle.map");
    VXLogicalLandscape map;
    if (map.LoadMap(file.Write(data, size)) != 1) {
        fuzz::Require(map.GetRegionCount() == 0, "a refused map leaves the map as it was");
        return 0;
    }
    // Walk what was read: every region's hex maps back to it, and its neighbours are on the map or -1.
    for (int16_t index = 0; index < map.GetRegionCount(); ++index) {
        const LogicalRegion* region = map.GetRegionAt(index);
        fuzz::Require(region != nullptr && map.GetRegionOfHex(region->hex) == region,
                      "every region is found by its hex");
        for (int16_t k = 0; k < region->neighbourCount; ++k)
            fuzz::Require(region->neighbours[k] == -1 || map.GetRegionOfHex(region->neighbours[k]) != nullptr,
                          "a neighbour is on the map or -1");
    }
    return 0;
}

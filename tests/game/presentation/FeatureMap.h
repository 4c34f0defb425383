// A map holding every terrain feature the landscapes draw, for the golden pictures and the benchmarks:
// water and three levels of land with slopes and a cliff, a river of water hexes with a road bridge, minor
// rivers, marsh, trees, stones, walls, a bank and a ditch. The same for any size of at least 10 x 12.
#pragma once

#include <cstdint>

#include "framework/bus/List.h"
#include "framework/landscape/LogicalLandscape.h"

namespace fixtures {

inline List<LogicalRegion> FeatureMap(int16_t columns, int16_t rows) {
    List<LogicalRegion> regions;
    for (int16_t column = 0; column < columns; ++column)
        for (int16_t row = 0; row < rows; ++row) {
            LogicalRegion region;
            region.hex = static_cast<int16_t>(column * 100 + row);
            // A ridge rising towards the middle rows, a cliff where the ridge ends, water down one column.
            int16_t z = static_cast<int16_t>(1 + (row % 12 >= 3 && row % 12 <= 6 ? 1 : 0) +
                                             (row % 12 >= 4 && row % 12 <= 5 ? 1 : 0));
            if (column % 10 == 7 && row % 12 >= 3 && row % 12 <= 6) z = 3;
            if (column % 10 == 8 && row % 12 >= 3 && row % 12 <= 6) z = 1;
            const bool water = column % 10 == 4;
            if (water) z = 0;
            region.position = Point3D(static_cast<int16_t>(2 * column),
                                      static_cast<int16_t>(4 * row + 2 * (column % 2)), z);
            int16_t codes = 0;
            const auto code = [&](int16_t value) { region.terrain[codes++] = value; };
            if (row % 12 == 9) code(12);                               // a road along the map
            if (!water && row % 12 == 1 && column % 3 == 0) code(1);   // woods
            if (!water && row % 12 == 10 && column % 5 == 2) code(2);  // stones
            if (!water && row % 12 == 11 && column % 10 >= 5 && column % 10 <= 6) code(3);  // marsh
            region.terrainCount = codes;
            if (!water && row % 12 == 7) {  // a minor river between this row and the next
                region.hexsides.Set(4, 1);
                region.hexsides.Set(5, 1);
                region.hexsides.Set(6, 1);
            }
            if (!water && row % 12 == 0 && column % 10 <= 2) {  // a wall
                region.hexsides.Set(6, 2);
                region.hexsides.Set(8, 2);
                region.hexsides.Set(5, 2);
            }
            if (!water && row % 12 == 2 && column % 10 == 9) {  // a ditch
                region.hexsides.Set(1, 3);
                region.hexsides.Set(2, 3);
            }
            regions.Append(region);
        }
    return regions;
}

}  // namespace fixtures

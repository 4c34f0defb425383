// The formations units stand in within their hex: per figure slot, its rest offset for facings 1 to 8 in
// full-size pixels (entry 0 unused; 3 and 7, which a unit only passes through while turning, stay (0, 0)),
// and for foot its draw depth by facing. The figures lay themselves out by these tables and the walking data
// maker lays its waypoints to end on them.
#pragma once

#include <array>
#include <cstdint>

#include "framework/bus/Utils.h"

namespace formations {

using Rests = std::array<Point, 9>;
using Depths = std::array<int16_t, 9>;

// Rests for facings 1, 2, 4, 5, 6 and 8, the facings a unit stands in.
constexpr Rests Standing(Point f1, Point f2, Point f4, Point f5, Point f6, Point f8) {
    return {Point(), f1, f2, Point(), f4, f5, f6, Point(), f8};
}

constexpr Depths StandingDepths(int16_t f1, int16_t f2, int16_t f4, int16_t f5, int16_t f6, int16_t f8) {
    // A figure walking east or west keeps the depth it had.
    return {0, f1, f2, -1, f4, f5, f6, -1, f8};
}

// Eight foot figures: a front rank of four (figures 0 to 3) and the rank behind.
inline constexpr std::array<Rests, 8> kFoot{
    Standing({-32, -5}, {-22, -6}, {49, 2}, {33, 16}, {8, 32}, {-40, 27}),
    Standing({-9, -5}, {-3, 4}, {30, 12}, {10, 16}, {-11, 22}, {-21, 17}),
    Standing({14, -5}, {16, 14}, {11, 22}, {-13, 16}, {-30, 12}, {-2, 7}),
    Standing({37, -5}, {35, 24}, {-8, 32}, {-36, 16}, {-49, 2}, {17, -3}),
    Standing({-36, 16}, {-49, 2}, {22, -6}, {37, -5}, {35, 24}, {-13, 35}),
    Standing({-13, 16}, {-30, 12}, {3, 4}, {14, -5}, {16, 14}, {6, 25}),
    Standing({10, 16}, {-11, 22}, {-16, 14}, {-9, -5}, {-3, 4}, {25, 15}),
    Standing({33, 16}, {8, 32}, {-35, 24}, {-32, -5}, {-22, -6}, {44, 5}),
};

inline constexpr std::array<Depths, 8> kFootDepths{
    StandingDepths(4, 1, 2, 5, 8, 7), StandingDepths(3, 3, 4, 6, 6, 5), StandingDepths(2, 5, 6, 7, 4, 3),
    StandingDepths(1, 7, 8, 8, 2, 1), StandingDepths(8, 2, 1, 1, 7, 8), StandingDepths(7, 4, 3, 2, 5, 6),
    StandingDepths(6, 6, 5, 3, 3, 4), StandingDepths(5, 8, 7, 4, 1, 2),
};

// Six mounted figures: a front rank of three (figures 0 to 2) and the rank behind.
inline constexpr std::array<Rests, 6> kMounted{
    Standing({-30, -1}, {4, -12}, {44, 9}, {33, 24}, {0, 29}, {-38, 3}),
    Standing({0, -1}, {23, -1}, {26, 19}, {4, 24}, {-19, 13}, {-15, -6}),
    Standing({29, -1}, {41, 10}, {8, 28}, {-26, 24}, {-37, 7}, {8, -14}),
    Standing({-25, 24}, {-37, 2}, {13, -4}, {30, -1}, {41, 15}, {3, 18}),
    Standing({5, 24}, {-19, 13}, {-10, 5}, {0, -1}, {23, 4}, {21, 9}),
    Standing({34, 24}, {0, 24}, {-33, 13}, {-29, -1}, {4, -7}, {39, -1}),
};

// A leader stands alone just below the hex's centre whatever his facing.
inline constexpr Point kLeaderRest{0, 11};

}  // namespace formations

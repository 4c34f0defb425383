// The formations units stand in within their hex: per figure slot, its rest offset for facings 1 to 8 in
// full-size pixels (entry 0 unused; for most kinds 3 and 7, which a unit only passes through while turning,
// stay (0, 0)), and for foot its draw depth by facing. The figures lay themselves out by these tables and the
// walking data maker lays its waypoints to end on them.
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

// Three chariots, each in a slot of its own.
inline constexpr std::array<Rests, 3> kChariots{
    Standing({27, 16}, {24, 20}, {-32, 18}, {-49, 10}, {-13, -9}, {20, -12}),
    Standing({-49, 16}, {-23, -9}, {15, -12}, {27, 10}, {34, 20}, {-27, 16}),
    Standing({-11, 3}, {13, -2}, {4, 8}, {-11, 23}, {-3, 11}, {-17, -3}),
};

// Three elephants, each in a slot of its own: they stand wider apart than chariots.
inline constexpr std::array<Rests, 3> kElephants{
    Standing({37, 23}, {21, 20}, {-27, 16}, {-39, 10}, {-23, -9}, {20, -12}),
    Standing({-39, 23}, {-23, -9}, {20, -12}, {37, 10}, {24, 20}, {-27, 16}),
    Standing({-1, 10}, {13, -2}, {9, 9}, {-1, 23}, {13, -2}, {9, 9}),
};

// The twenty slots of a phalanx over its two hexes, each relative to its own hex, for all eight facings (a
// phalanx also rests facing east or west).
inline constexpr Rests Every(Point f1, Point f2, Point f3, Point f4, Point f5, Point f6, Point f7, Point f8) {
    return {Point(), f1, f2, f3, f4, f5, f6, f7, f8};
}
inline constexpr std::array<Rests, 20> kPhalanx{
    Every({-43, -2}, {-43, -7}, {10, -11}, {52, 3}, {39, 17}, {18, 27}, {-10, 11}, {-27, 17}),
    Every({-20, -2}, {-28, 1}, {10, -11}, {37, 11}, {16, 17}, {3, 19}, {-10, 11}, {-12, 9}),
    Every({3, -2}, {-13, 9}, {10, -4}, {22, 19}, {-7, 17}, {-12, 11}, {-10, 4}, {3, 1}),
    Every({26, -2}, {2, 17}, {10, 3}, {7, 27}, {-30, 17}, {-27, 3}, {-10, -3}, {18, -7}),
    Every({49, -2}, {17, 25}, {10, 10}, {-8, 35}, {-53, 17}, {-42, -5}, {-10, -10}, {33, -15}),
    Every({-58, -2}, {-33, -15}, {10, -17}, {42, -5}, {54, 17}, {8, 35}, {-10, 17}, {-17, 25}),
    Every({-35, -2}, {-18, -7}, {10, -10}, {27, 3}, {31, 17}, {-7, 27}, {-10, 10}, {-2, 17}),
    Every({-12, -2}, {-3, 1}, {10, -3}, {12, 11}, {8, 17}, {-22, 19}, {-10, 3}, {13, 9}),
    Every({11, -2}, {12, 9}, {10, 4}, {-3, 19}, {-15, 17}, {-37, 11}, {-10, -4}, {28, 1}),
    Every({34, -2}, {27, 17}, {10, 11}, {-18, 27}, {-38, 17}, {-52, 3}, {-10, -11}, {43, -7}),
    Every({-38, 19}, {-52, 3}, {-10, -15}, {43, -7}, {34, -4}, {27, 17}, {10, 8}, {-18, 27}),
    Every({-15, 19}, {-37, 11}, {-10, -15}, {28, 1}, {11, -4}, {12, 9}, {10, 8}, {-3, 19}),
    Every({8, 19}, {-22, 19}, {-10, -8}, {13, 9}, {-12, -4}, {-3, 1}, {10, 1}, {12, 11}),
    Every({31, 19}, {-7, 27}, {-10, -1}, {-2, 17}, {-35, -4}, {-18, -7}, {10, -6}, {27, 3}),
    Every({54, 19}, {8, 35}, {-10, 6}, {-17, 25}, {-58, -4}, {-33, -15}, {10, -13}, {42, -5}),
    Every({-53, 19}, {-42, -5}, {-10, -21}, {33, -15}, {49, -4}, {17, 25}, {10, 14}, {-8, 35}),
    Every({-30, 19}, {-27, 3}, {-10, -14}, {18, -7}, {27, -4}, {2, 17}, {10, 7}, {7, 27}),
    Every({-7, 19}, {-12, 11}, {-10, -7}, {3, 1}, {4, -4}, {-13, 9}, {10, 0}, {22, 19}),
    Every({16, 19}, {3, 19}, {-10, 0}, {-12, 9}, {-19, -4}, {-28, 1}, {10, -7}, {37, 11}),
    Every({39, 19}, {18, 27}, {-10, 7}, {-27, 17}, {-42, -4}, {-43, -7}, {10, -14}, {52, 3}),
};

// The bolt-thrower on the ground: further down the hex when it faces up the screen.
inline constexpr Rests kEngine =
    Every({0, 45}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20});

// A leader stands alone just below the hex's centre whatever his facing, to the left of the middle where
// the units' flags stand: the flag of a unit in the hex in front of his rises as high as his chest, and
// those of the hexes in front to either side stand wider than he does.
inline constexpr Point kLeaderRest{-35, 11};

}  // namespace formations

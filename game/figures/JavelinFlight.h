// How a thrown javelin flies, by the screen direction of the throw (1 up the screen, then clockwise): the
// shift of its aim across the target hex, the offset of the top of its arc from the half-way point, its
// speed in pixels per 1000 time units, and the step a foot thrower takes forward as he lets go.
#pragma once

#include <array>
#include <cstdint>

#include "framework/bus/Utils.h"

namespace javelins {

struct Flight {
    int16_t targetShift;
    Point apex;
    int32_t speed;
    Point release;
};

// Entry 0 is no direction and is never read.
inline constexpr std::array<Flight, 9> kFlights{{
    {0, {0, 0}, 1, {0, 0}},
    {0, {0, -20}, 150, {0, 4}},
    {-50, {-5, -10}, 300, {-6, 3}},
    {-50, {-5, -10}, 300, {-6, 0}},
    {-50, {-5, 0}, 200, {-6, -3}},
    {10, {0, -15}, 150, {0, -4}},
    {20, {5, -25}, 250, {8, -4}},
    {20, {5, -25}, 250, {8, 0}},
    {10, {0, -20}, 200, {0, 0}},
}};

// The compass names of the flight and walking sets, and the throwing sets of a figure, by direction.
inline constexpr std::array<const char*, 9> kCompass{"", "N", "NE", "E", "SE", "S", "SW", "W", "NW"};
inline constexpr std::array<const char*, 9> kThrow{"", "MN", "MNE", "ME", "MSE", "MS", "MSW", "MW", "MNW"};

}  // namespace javelins

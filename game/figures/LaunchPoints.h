// Where each kind's missile leaves its shooter, by the screen direction of the shot 1 to 8 (entry 0 unused),
// in full-size pixels from the point the shooter stands on as he shoots (a thrower on foot: where he stood
// before his step into the throw), on the ground, in a tower or in a combat's stance. The figure art is
// drawn with the rest point at the middle of the body and reaches the hand, bow or sling that lets the
// missile go towards these points (its tests say how near it comes in each direction).
#pragma once

#include <array>

#include "framework/bus/Utils.h"

namespace launches {

using Offsets = std::array<Point, 9>;

// Javelins and pila thrown on foot, and from a chariot or an elephant.
inline constexpr Offsets kFootJavelin{
    {{0, 0}, {0, 0}, {41, -5}, {30, 5}, {10, -20}, {0, 0}, {0, 0}, {0, 0}, {-10, 20}}};
// Axes leave the hand as javelins do.
inline constexpr Offsets kAxe = kFootJavelin;
inline constexpr Offsets kChariotJavelin = kFootJavelin;
inline constexpr Offsets kElephant = kFootJavelin;
// Arrows shot on foot.
inline constexpr Offsets kFootBow{
    {{0, 0}, {0, 0}, {10, 0}, {30, 5}, {10, -20}, {0, 0}, {0, 0}, {0, 0}, {-10, 20}}};
// Stones slung on foot.
inline constexpr Offsets kSling{
    {{0, 0}, {-3, -30}, {41, 0}, {59, 1}, {25, 15}, {11, 25}, {-45, 13}, {-60, -25}, {-48, -2}}};
// Arrows shot and javelins thrown from the saddle.
inline constexpr Offsets kMountedBow{
    {{0, 0}, {0, 0}, {10, -10}, {30, -5}, {10, -45}, {0, 0}, {0, -35}, {0, -5}, {-10, 10}}};
inline constexpr Offsets kMountedJavelin = kMountedBow;
// Arrows shot from a chariot.
inline constexpr Offsets kChariotBow{
    {{0, 0}, {0, 0}, {0, 0}, {0, -20}, {0, -10}, {0, 0}, {-25, -30}, {0, -20}, {0, 0}}};
// The bolt-thrower on the ground: the middle of the bolt in its groove. The engine's art is drawn to hold
// its bolt there.
inline constexpr Offsets kEngine{
    {{0, 0}, {-3, -109}, {31, -59}, {45, -48}, {35, -34}, {-2, -17}, {-44, -27}, {-50, -50}, {-33, -62}}};

}  // namespace launches

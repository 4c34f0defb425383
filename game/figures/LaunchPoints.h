// Where each kind's missile leaves its shooter, by the screen direction of the shot 1 to 8 (entry 0 unused),
// in full-size pixels from the point the shooter stands on as he lets go: the throwing hand, the sling's
// pouch or the bow hand where the figure art draws them in the frame of the shot that lets the missile go
// (for riders, chariots and elephants, the rider's, the warrior's and the crewman's hand). The figure art's
// tests hold the art to these tables.
#pragma once

#include <array>

#include "framework/bus/Utils.h"

namespace launches {

using Offsets = std::array<Point, 9>;

// Javelins and pila thrown on foot.
inline constexpr Offsets kFootJavelin{
    {{0, 0}, {7, -33}, {15, -29}, {14, -23}, {5, -18}, {-7, -19}, {-15, -24}, {-14, -30}, {-5, -34}}};
// Axes thrown on foot leave the hand as javelins do.
inline constexpr Offsets kAxe = kFootJavelin;
// Arrows shot on foot.
inline constexpr Offsets kFootBow{
    {{0, 0}, {-4, -30}, {6, -30}, {12, -26}, {12, -21}, {4, -18}, {-6, -18}, {-12, -22}, {-12, -27}}};
// Stones slung on foot.
inline constexpr Offsets kSling{
    {{0, 0}, {7, -23}, {16, -18}, {16, -11}, {6, -7}, {-7, -7}, {-16, -12}, {-16, -18}, {-6, -23}}};
// Arrows shot from the saddle.
inline constexpr Offsets kMountedBow{
    {{0, 0}, {-4, -38}, {5, -38}, {11, -35}, {11, -31}, {4, -27}, {-5, -27}, {-11, -31}, {-11, -35}}};
// Javelins thrown from the saddle.
inline constexpr Offsets kMountedJavelin{
    {{0, 0}, {7, -41}, {14, -37}, {13, -31}, {4, -28}, {-7, -29}, {-14, -33}, {-13, -39}, {-4, -42}}};
// Arrows shot from a chariot.
inline constexpr Offsets kChariotBow{
    {{0, 0}, {-1, -31}, {4, -30}, {6, -28}, {5, -26}, {1, -25}, {-4, -25}, {-6, -27}, {-5, -30}}};
// Javelins thrown from a chariot.
inline constexpr Offsets kChariotJavelin{
    {{0, 0}, {9, -34}, {12, -29}, {8, -25}, {-1, -24}, {-9, -26}, {-12, -30}, {-8, -34}, {1, -36}}};
// Javelins thrown from an elephant's howdah.
inline constexpr Offsets kElephant{
    {{0, 0}, {7, -61}, {12, -57}, {10, -52}, {2, -49}, {-7, -50}, {-12, -54}, {-10, -59}, {-2, -62}}};

}  // namespace launches

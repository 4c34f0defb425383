// The walking data maker: the resting slots of every figure family, and from them the container "Walking
// Animation Data": per slot and facing, each step's level, uphill and downhill waypoints laid along the
// vector to the neighbouring hex, every leg ending on the resting slot, durations proportional to distance.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/presentation/WalkingData.h"

namespace vxwalk {

// Milliseconds a figure takes per pixel of its path.
inline constexpr int32_t kMillisecondsPerPixel = 8;

// A figure slot's resting offset in its hex for facings 1 to 8 (entry 0 unused).
using Rests = std::array<Point, 9>;

struct Family {
    std::string name;
    std::vector<Rests> slots;
};

// The nine families, in the container's group order, with the resting slots of their formations.
std::vector<Family> Families();

// From a hex's location to that of its neighbour in a screen direction, in full-size pixels: the six
// neighbours, and for 1 and 5 the hex two rows of hexes straight up or down the screen.
Point NeighbourVector(int direction);

// The neighbour a straight move up (1) or down (5) the screen passes through for a figure resting at
// `rest`: the side of the hex its rest point lies on.
int PassedDirection(int direction, Point rest);

// The steps of one facing for a figure resting at `rest`.
DirectionOffsets StepsFor(Point rest);

// The container file.
std::string MakeContainer(const std::vector<Family>& families);

}  // namespace vxwalk

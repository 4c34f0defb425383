// Tests of the DIRECTION rotations and its 16-bit stream form.
#include <gtest/gtest.h>

#include <string>

#include "framework/bus/Stream.h"
#include "framework/landscape/Direction.h"

namespace {

// Casts without a range check, so cases can also pass values outside 1 to 8, such as 9 or -1.
DIRECTION D(int value) {
    return static_cast<DIRECTION>(value);
}

struct RotationCase {
    int direction;
    int steps;
    int clockwise;
    int counterClockwise;
};

// Directions run from 1 to 8 and wrap: 8 clockwise by 1 gives 1. From outside that range any turn
// gives 0, while zero steps return even 9 unchanged. For -1, 255 rounds leave 7 after full turns,
// so 7 goes clockwise to 6.
TEST(DirectionTest, RotationsStepThroughEveryEighth) {
    const RotationCase cases[] = {
        {8, 1, 1, 7},   {1, 1, 2, 8},   {3, 2, 5, 1},   {2, 3, 5, 7},  {5, 4, 1, 1},
        {0, 1, 0, 0},   {9, 3, 0, 0},   {-1, 1, 0, 0},  {9, 0, 9, 9},  {0, 0, 0, 0},
        {4, 256, 4, 4}, {4, 257, 5, 3}, {6, 264, 6, 6}, {7, -1, 6, 8},  // -1 is 255 rounds
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " by " + std::to_string(c.steps));
        EXPECT_EQ(RotateClockwise(D(c.direction), c.steps), D(c.clockwise));
        EXPECT_EQ(RotateCounterClockwise(D(c.direction), c.steps), D(c.counterClockwise));
    }
}

TEST(DirectionTest, EightStepsComeBackAndTheTwoRotationsUndoEachOther) {
    for (int d = 1; d <= 8; ++d) {
        for (int steps = 0; steps <= 8; ++steps) {
            EXPECT_EQ(RotateCounterClockwise(RotateClockwise(D(d), steps), steps), D(d));
        }
        EXPECT_EQ(RotateClockwise(D(d), 8), D(d));
        EXPECT_EQ(RotateCounterClockwise(D(d), 8), D(d));
    }
}

TEST(DirectionTest, TravelsAsSixteenBitsWidenedWithTheSign) {
    SuperString stream;
    WriteDirection(stream, DIRECTION_SOUTH_WEST);
    WriteDirection(stream, D(65535));
    WriteDirection(stream, D(-1));
    // The explicit length keeps the zero byte, which would otherwise end the string. Each value
    // goes low byte first, and 65535 and -1 write the same two bytes.
    EXPECT_EQ(stream.Bytes(), std::string("\x06\x00\xFF\xFF\xFF\xFF", 6));

    DIRECTION read = DIRECTION_NONE;
    ReadDirection(stream, read);
    EXPECT_EQ(read, DIRECTION_SOUTH_WEST);
    ReadDirection(stream, read);
    // 65535 does not survive the trip: FF FF reads back as -1.
    EXPECT_EQ(read, D(-1));
    ReadDirection(stream, read);
    EXPECT_EQ(read, D(-1));
    EXPECT_FALSE(stream.Failed());

    // Preset to differ from the last value read, so a failed read that changed its target would
    // show.
    read = DIRECTION_EAST;
    ReadDirection(stream, read);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(read, DIRECTION_EAST);
}

}  // namespace

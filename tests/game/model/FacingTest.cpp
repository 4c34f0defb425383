// Unit facings: the facing steps that skip 1 and 5, the steps between two facings, and the direction tables
// of zones, fronts, rears, searches and flanks.
#include <gtest/gtest.h>

#include "game/model/Facing.h"

namespace {

using model::FacingSteps;
using model::StepFacing;
using model::TurnFacing;

// The usable facings form a ring of six: 2, 3, 4, 6, 7, 8. Given 1 or 5, a step still works and
// leads to the neighbour on the side asked for, so 5 becomes 6 clockwise and 4 counter-clockwise.
TEST(Facing, AStepSkipsNorthAndSouth) {
    const struct {
        int facing;
        int clockwise;
        int counterClockwise;
    } cases[] = {{2, 3, 8}, {3, 4, 2}, {4, 6, 3}, {6, 7, 4}, {7, 8, 6}, {8, 2, 7}, {1, 2, 8}, {5, 6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        EXPECT_EQ(StepFacing(DIRECTION(c.facing), 1), c.clockwise);
        EXPECT_EQ(StepFacing(DIRECTION(c.facing), 0), c.counterClockwise);
    }
    for (int bad : {0, 9, -1}) EXPECT_EQ(StepFacing(DIRECTION(bad), 1), DIRECTION_NONE);
    // Repeated steps wrap round the ring: 8 goes to 2 and then 3, while six steps lead back to the
    // start.
    EXPECT_EQ(TurnFacing(DIRECTION_NORTH_WEST, 1, 2), DIRECTION_EAST);
    EXPECT_EQ(TurnFacing(DIRECTION_SOUTH_WEST, 0, 1), DIRECTION_SOUTH_EAST);
    EXPECT_EQ(TurnFacing(DIRECTION_EAST, 1, 6), DIRECTION_EAST);
}

TEST(Facing, StepsBetweenFacingsAndTheirRefusal) {
    EXPECT_EQ(FacingSteps(DIRECTION_EAST, DIRECTION_WEST, 1), 3) << "an about-face either way";
    EXPECT_EQ(FacingSteps(DIRECTION_EAST, DIRECTION_WEST, 0), 3);
    // Clockwise from 2 to 7 passes 3, 4 and 6, four steps, and the other way passes 8, two steps.
    // For different facings the two counts add up to six.
    EXPECT_EQ(FacingSteps(DIRECTION_NORTH_EAST, DIRECTION_WEST, 1), 4);
    EXPECT_EQ(FacingSteps(DIRECTION_NORTH_EAST, DIRECTION_WEST, 0), 2);
    EXPECT_EQ(FacingSteps(DIRECTION_EAST, DIRECTION_SOUTH_EAST, 1), 1);
    EXPECT_EQ(FacingSteps(DIRECTION_EAST, DIRECTION_SOUTH_EAST, 0), 5);
    EXPECT_EQ(FacingSteps(DIRECTION_EAST, DIRECTION_EAST, 0), 0);
    // Unlike a single step, counting refuses 1 and 5 too, in either argument. The answer is -1
    // because 0 already means equal facings.
    for (int bad : {0, 1, 5, 9, -1, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(FacingSteps(DIRECTION_EAST, DIRECTION(bad), 1), -1);
        EXPECT_EQ(FacingSteps(DIRECTION(bad), DIRECTION_EAST, 0), -1);
    }
}

// The order within a pair matters: zone and front hold the same two directions in opposite order.
// Search matches front except for facing 2, where it matches zone. Each rear direction lies four
// places from its front one on the circle of eight, and the flanks lie two places to either side
// of the facing.
TEST(Facing, DirectionTables) {
    const struct {
        int facing;
        int zone[2];
        int front[2];
        int rear[2];
        int search[2];
        int left;
        int right;
    } rows[] = {
        {2, {2, 1}, {1, 2}, {5, 6}, {2, 1}, 8, 4}, {3, {4, 2}, {2, 4}, {6, 8}, {2, 4}, 1, 5},
        {4, {5, 4}, {4, 5}, {8, 1}, {4, 5}, 2, 6}, {6, {6, 5}, {5, 6}, {1, 2}, {5, 6}, 4, 8},
        {7, {8, 6}, {6, 8}, {2, 4}, {6, 8}, 5, 1}, {8, {1, 8}, {8, 1}, {4, 5}, {8, 1}, 6, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.facing);
        const DIRECTION facing = DIRECTION(row.facing);
        DIRECTION out[2];
        EXPECT_EQ(model::ZoneDirections(facing, out), 1);
        EXPECT_EQ(out[0], row.zone[0]);
        EXPECT_EQ(out[1], row.zone[1]);
        model::FrontDirections(facing, out);
        EXPECT_EQ(out[0], row.front[0]);
        EXPECT_EQ(out[1], row.front[1]);
        model::RearDirections(facing, out);
        EXPECT_EQ(out[0], row.rear[0]);
        EXPECT_EQ(out[1], row.rear[1]);
        model::SearchDirections(facing, out);
        EXPECT_EQ(out[0], row.search[0]);
        EXPECT_EQ(out[1], row.search[1]);
        EXPECT_EQ(model::LeftFlankDirection(facing), row.left);
        EXPECT_EQ(model::RightFlankDirection(facing), row.right);
    }
    for (int bad : {0, 1, 5, 9}) {
        SCOPED_TRACE(bad);
        // Filled with a valid direction beforehand, so that finding DIRECTION_NONE proves the
        // refused call wrote to both entries.
        DIRECTION out[2] = {DIRECTION_EAST, DIRECTION_EAST};
        EXPECT_EQ(model::SearchDirections(DIRECTION(bad), out), 0);
        EXPECT_EQ(out[0], DIRECTION_NONE);
        EXPECT_EQ(out[1], DIRECTION_NONE);
        EXPECT_EQ(model::LeftFlankDirection(DIRECTION(bad)), DIRECTION_NONE);
    }
}

}  // namespace

// Direction turning and hex-number arithmetic, with the message an invalid direction shows at each step.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/HexDirections.h"
#include "platform/core/testing.h"

namespace {

// Checks turning by eighths, stepping from hex to hex, and the packing of column and row into one
// number. Directions run from 1 to 8 and wrap round; a hex number is column times 100 plus row.
// The round-trip test joins the parts: it steps out, asks for the direction taken, then turns by
// four eighths and steps back.
struct Turning {
    bool clockwise;
    int direction;
    int steps;
    int expected;
};

TEST(HexDirections, TurnsByEighths) {
    // Whole turns cancel out: nine steps back from 2 amount to one and give 1. A negative count
    // does not turn the other way but leaves the direction alone.
    const Turning cases[] = {{true, 8, 1, 1},  {false, 1, 1, 8}, {true, 3, 4, 7},  {true, 5, 0, 5},
                             {true, 5, -2, 5}, {false, 2, 9, 1}, {true, 1, 16, 1}, {false, 3, 2, 1}};
    for (const Turning& c : cases) {
        const int turned =
            c.clockwise ? Clockwise(c.direction, c.steps) : CounterClockwise(c.direction, c.steps);
        EXPECT_EQ(turned, c.expected)
            << (c.clockwise ? "Clockwise(" : "CounterClockwise(") << c.direction << ", " << c.steps << ")";
    }
}

TEST(HexDirections, AnInvalidDirectionComplainsOncePerStepAndStays) {
    platform::TestPlatform platform;
    // With no steps to take, even an invalid direction passes without a message.
    EXPECT_EQ(Clockwise(0, 0), 0);
    EXPECT_TRUE(platform.MessageBoxes().empty());

    platform.ScriptMessageBox(IDOK);
    platform.ScriptMessageBox(IDOK);
    EXPECT_EQ(Clockwise(0, 2), 0);
    platform.ScriptMessageBox(IDOK);
    EXPECT_EQ(CounterClockwise(9, 1), 9);

    ASSERT_EQ(platform.MessageBoxes().size(), 3u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "Invalid direction in Clockwise");
    EXPECT_EQ(platform.MessageBoxes()[1].text, "Invalid direction in Clockwise");
    EXPECT_EQ(platform.MessageBoxes()[2].text, "Invalid direction in CounterClockwise");
    EXPECT_EQ(platform.MessageBoxes()[2].flags, MB_OK);
}

struct Neighbour {
    int hex;
    int direction;
    int expected;
};

// Sideways steps depend on the column. In direction 2, 1204 in an even column goes up a row to
// 1303, while 1304 in an odd column keeps its row and gives 1404. Directions 3 and 7 have no
// neighbour and give -1, as do numbers outside 1 to 8.
TEST(HexDirections, NeighboursFollowTheColumnParity) {
    const Neighbour cases[] = {
        {1204, 2, 1303}, {1304, 2, 1404}, {1304, 6, 1205}, {1200, 1, 1199}, {1204, 1, 1203},
        {1204, 4, 1304}, {1304, 4, 1405}, {1204, 5, 1205}, {1204, 6, 1104}, {1204, 8, 1103},
        {1304, 8, 1204}, {1204, 3, -1},   {1204, 7, -1},   {1204, 0, -1},   {1204, 9, -1},
    };
    for (const Neighbour& c : cases)
        EXPECT_EQ(HexNeighbour(c.hex, c.direction), c.expected) << c.hex << " in direction " << c.direction;
}

TEST(HexDirections, ADirectionLeadsBackToItsHexTheOppositeWay) {
    for (int hex : {1204, 1304, 1001, 1548})
        for (int direction : {1, 2, 4, 5, 6, 8}) {
            const int next = HexNeighbour(hex, direction);
            EXPECT_EQ(HexDirection(hex, next), direction);
            EXPECT_EQ(HexNeighbour(next, Clockwise(direction, 4)), hex) << hex << " in " << direction;
        }
    EXPECT_EQ(HexDirection(1204, 1204), 0);
    // Two columns apart is not adjacent, so the answer is 0, as for the same hex or -1.
    EXPECT_EQ(HexDirection(1204, 1404), 0);
    EXPECT_EQ(HexDirection(1204, -1), 0);
}

TEST(HexDirections, TakesHexNumbersApartAndTogether) {
    EXPECT_EQ(HexColumn(1049), 10);
    EXPECT_EQ(HexRow(1049), 49);
    EXPECT_EQ(HexNumber(10, 49), 1049);
}

}  // namespace

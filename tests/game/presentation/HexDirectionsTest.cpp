// The screen's hex relations: the cases the figures rely on, and the law that the neighbour in the step's
// direction is the step's end, over a whole map of even and odd columns.
#include <gtest/gtest.h>

#include "game/presentation/HexDirections.h"

namespace {

// One step between adjacent hexes, numbered column * 100 + row, and the direction expected for it.
struct StepCase {
    int16_t from;
    int16_t to;
    int32_t direction;
};

TEST(HexDirections, StepsToEachNeighbourHaveTheirScreenDirection) {
    // Both parities are needed: an even column touches its own row and the one before in the next
    // columns (1005 meets 1104 and 1105), an odd one its own row and the one after (1105 meets
    // 1205 and 1206).
    const StepCase cases[] = {
        {1005, 1004, 3}, {1005, 1006, 7},                                    // same column
        {1005, 1104, 4}, {1005, 1105, 6}, {1005, 904, 2},  {1005, 905, 8},   // even column 10
        {1105, 1205, 4}, {1105, 1206, 6}, {1105, 1005, 2}, {1105, 1006, 8},  // odd column 11
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(HexStepDirection(c.from, c.to), c.direction) << c.from << " to " << c.to;
        // The same table read backwards, so the two functions must stay inverses.
        EXPECT_EQ(HexInDirection(c.from, c.direction), c.to) << c.from << " toward " << c.direction;
    }
}

TEST(HexDirections, TheNeighbourInTheStepsDirectionIsTheStepsEndOverAWholeMap) {
    constexpr int kColumns = 30, kRows = 20;
    const auto onMap = [](int hex) {
        return hex / 100 >= 1 && hex / 100 <= kColumns && hex % 100 >= 1 && hex % 100 <= kRows;
    };
    int checked = 0;
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            const auto hex = static_cast<int16_t>(column * 100 + row);
            for (int32_t direction : {2, 3, 4, 6, 7, 8}) {
                const int32_t neighbour = HexInDirection(hex, direction);
                ASSERT_NE(neighbour, -1);
                EXPECT_EQ(AreHexesAdjacent(static_cast<int16_t>(neighbour), hex), 1)
                    << hex << " " << direction;
                // HexInDirection does not stop at the map's edge: 101 toward 3 gives 100, which
                // must still count as adjacent but is left out of the step checks.
                if (!onMap(neighbour)) continue;
                EXPECT_EQ(HexStepDirection(hex, static_cast<int16_t>(neighbour)), direction) << hex;
                EXPECT_EQ(HexInDirection(hex, HexStepDirection(hex, static_cast<int16_t>(neighbour))),
                          neighbour)
                    << hex << " " << direction;
                ++checked;
            }
        }
    }
    // The 28 * 18 inner hexes alone give 3024 checks, so passing this bound takes edge hexes as
    // well.
    EXPECT_GT(checked, 6 * (kColumns - 2) * (kRows - 2)) << "even and odd columns, inner and edge hexes";
}

TEST(HexDirections, NoHexSideUpOrDownTheScreenOrOutsideTheCompass) {
    // 1 and 5 are the gaps among the six directions used above; the others lie outside 1 to 8.
    for (int32_t direction : {1, 5, 0, 9, -1}) EXPECT_EQ(HexInDirection(1005, direction), -1) << direction;
    EXPECT_EQ(AreHexesAdjacent(1005, 1005), 0);
    EXPECT_EQ(AreHexesAdjacent(1005, 1205), 0) << "two columns apart";
    EXPECT_EQ(AreHexesAdjacent(1005, 1104), 1);
}

}  // namespace

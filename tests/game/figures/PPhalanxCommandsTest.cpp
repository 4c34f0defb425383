// The phalanx's commands over its two hexes: the casualties a combat takes, the about-face, the rout with
// its debris, restored cohesion, and the wheel about either hex.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/figures/PPhalanx.h"
#include "tests/game/figures/FigureArt.h"

namespace {

class Phalanx : public PPhalanx {
  public:
    using PPhalanx::PickCombatCasualties;
    using PPhalanx::PPhalanx;
    void Fall(int16_t figure) {
        figureStates[static_cast<size_t>(figure)] = 1;
        ++fallenCount;
    }
};

std::vector<int16_t> Chosen(const std::vector<bool>& chosen) {
    std::vector<int16_t> figures;
    for (size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i]) figures.push_back(static_cast<int16_t>(i));
    return figures;
}

class PhalanxCombatTest : public ::testing::Test {
  protected:
    fixtures::FigureFixture art;
};

TEST_F(PhalanxCombatTest, TheHexSeedsThePickAndEngagedFiguresFallFirst) {
    Phalanx group("Soldier", 1005, 1);
    group.BuildLayout();
    std::vector<int16_t> preferred(20, 0);
    for (const int16_t engaged : {1, 2, 3, 12}) preferred[static_cast<size_t>(engaged)] = 1;

    const std::vector<int16_t> picked = Chosen(group.PickCombatCasualties(preferred, 6));
    EXPECT_EQ(picked, (std::vector<int16_t>{1, 2, 3, 4, 5, 12}));
    // Another group on the same hex picks the same figures; fewer figures to take are the first of them.
    Phalanx twin("Soldier", 1005, 1);
    twin.BuildLayout();
    EXPECT_EQ(Chosen(twin.PickCombatCasualties(preferred, 6)), picked);
    const std::vector<int16_t> two = Chosen(twin.PickCombatCasualties(preferred, 2));
    EXPECT_EQ(two.size(), 2U);
    EXPECT_TRUE(std::all_of(two.begin(), two.end(), [&](int16_t i) { return preferred[size_t(i)] != 0; }));

    // Figures already down are neither counted nor taken again.
    group.Fall(1);
    group.Fall(2);
    const std::vector<int16_t> more = Chosen(group.PickCombatCasualties(preferred, 4));
    EXPECT_EQ(more.size(), 2U);
    EXPECT_TRUE(std::none_of(more.begin(), more.end(), [](int16_t i) { return i == 1 || i == 2; }));
}

TEST_F(PhalanxCombatTest, EveryPickTakesAsManyFiguresAsTheLossOnEveryHex) {
    // Three engaged figures share the roll in thirds of 33: a roll of 99 or 100 reaches nobody's share.
    std::vector<int16_t> preferred(20, 0);
    for (const int16_t engaged : {4, 5, 6}) preferred[static_cast<size_t>(engaged)] = 2;
    for (int16_t column = 1; column <= 30; ++column) {
        for (int16_t row = 1; row <= 30; ++row) {
            const auto hex = static_cast<int16_t>(column * 100 + row);
            Phalanx group("", hex, 1);
            group.BuildLayout();
            const std::vector<int16_t> picked = Chosen(group.PickCombatCasualties(preferred, 3));
            ASSERT_EQ(picked, (std::vector<int16_t>{4, 5, 6})) << hex;
        }
    }
}

}  // namespace

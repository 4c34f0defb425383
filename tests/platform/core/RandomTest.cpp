// The run-time generator and the dice seam.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/testing.h"

namespace {

TEST(Generator, TheSameSeedGivesTheSameDrawsInRange) {
    crt::srand(12345);
    std::vector<long> first;
    for (int i = 0; i < 1000; ++i) {
        int r = crt::rand();
        long l = crt::lrand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        ASSERT_GE(l, 0);
        ASSERT_LE(l, 2147483647L);
        first.push_back(r);
        first.push_back(l);
    }
    crt::srand(12345);
    for (std::size_t i = 0; i < first.size(); i += 2) {
        ASSERT_EQ(first[i], crt::rand());
        ASSERT_EQ(first[i + 1], crt::lrand());
    }
}

TEST(Generator, TheSequenceIsFixedByTheAlgorithm) {
    // state = state * 1103515245 + 12345; rand() is bits 16 to 30, lrand() joins bits 16 to 31 of one
    // state with bits 17 to 31 of the next.
    crt::srand(1);
    EXPECT_EQ(16838, crt::rand());
    EXPECT_EQ(5758, crt::rand());
    EXPECT_EQ(10113, crt::rand());
    crt::srand(1);
    EXPECT_EQ(551766847L, crt::lrand());
}

TEST(Generator, DrawsSpreadOverTheWholeRange) {
    crt::srand(7);
    int counts[10] = {};
    bool highBit = false;
    for (int i = 0; i < 10000; ++i) {
        ++counts[crt::rand() % 10];
        highBit = highBit || crt::lrand() >= (1L << 30);
    }
    for (int count : counts) EXPECT_NEAR(1000, count, 150);
    EXPECT_TRUE(highBit);
}

TEST(Dice, WithoutAScriptTheyDrawFromTheGenerator) {
    platform::TestPlatform test;
    int fromDice = platform::Dice::Rand();
    long longFromDice = platform::Dice::LRand();
    crt::srand(1);
    EXPECT_EQ(crt::rand(), fromDice);
    EXPECT_EQ(crt::lrand(), longFromDice);
}

TEST(Dice, AScriptIsDrawnInOrderByBothFormsAndFailsWhenDry) {
    platform::DiceScript script{7, 1234567};
    script.Add(0);
    EXPECT_EQ(7, platform::Dice::Rand());
    EXPECT_EQ(1234567, platform::Dice::LRand());
    EXPECT_EQ(1u, script.Remaining());
    EXPECT_EQ(0, platform::Dice::Rand());
    EXPECT_THROW(platform::Dice::Rand(), platform::TestError);
}

TEST(Dice, AScriptedValueOutsideTheDrawsRangeIsATestError) {
    platform::DiceScript script{40000};
    EXPECT_THROW(platform::Dice::Rand(), platform::TestError);
    EXPECT_EQ(40000, platform::Dice::LRand());
}

TEST(Dice, NestedScriptsRestoreTheOuterOne) {
    platform::DiceScript outer{1, 2};
    {
        platform::DiceScript inner{9};
        EXPECT_EQ(9, platform::Dice::Rand());
    }
    EXPECT_EQ(1, platform::Dice::Rand());
    EXPECT_EQ(1u, outer.Remaining());
}

// A program seeds the rules' dice as it starts: from VX_DICE_SEED when a test names a number there, from a
// test platform's generator as the test seeded it, else from the clock.
TEST(Dice, AProgramStartsWithTheSeedATestGivesIt) {
    unsetenv("VX_DICE_SEED");
    {
        platform::TestPlatform test;
        EXPECT_EQ(platform::StartingSeed(), 1u) << "a test platform seeds with 1";
        crt::srand(694);
        EXPECT_EQ(platform::StartingSeed(), 694u);
        for (const char* named : {"4000000000", "17"}) {
            setenv("VX_DICE_SEED", named, 1);
            EXPECT_EQ(platform::StartingSeed(), std::strtoul(named, nullptr, 10)) << named;
        }
        for (const char* unnamed : {"", "seven", "12x", "-3", "99999999999"}) {
            setenv("VX_DICE_SEED", unnamed, 1);
            EXPECT_EQ(platform::StartingSeed(), 694u) << "'" << unnamed << "' names no seed";
        }
        unsetenv("VX_DICE_SEED");
    }
    crt::srand(694);
    EXPECT_NE(platform::StartingSeed(), 694u) << "without a test platform the clock seeds the dice";
}

// What is only shown draws from a generator of its own: the rules' dice go on as if nothing was drawn, and a
// platform for a test starts it afresh.
TEST(ShownDice, DrawsForTheScreenLeaveTheRulesDiceAsTheyWere) {
    platform::TestPlatform test;
    EXPECT_EQ(16838, platform::ShownDice::Rand()) << "seeded with 1, as the run time's";
    crt::srand(9);
    const long first = platform::Dice::LRand();
    const int second = platform::Dice::Rand();
    crt::srand(9);
    platform::ShownDice::Seed(9);
    EXPECT_EQ(platform::ShownDice::LRand(), first) << "the same algorithm";
    for (int i = 0; i < 100; ++i) static_cast<void>(platform::ShownDice::Rand());
    EXPECT_EQ(platform::Dice::LRand(), first);
    static_cast<void>(platform::ShownDice::LRand());
    EXPECT_EQ(platform::Dice::Rand(), second);
}

// Within a ShownDraws the run time's draws are the shown generator's, nested or not; after it the rules'
// dice go on where they were.
TEST(ShownDice, CodePickingWithTheRunTimeGeneratorInsideShownDrawsTakesTheShownGenerator) {
    platform::TestPlatform test;
    crt::srand(9);
    const int first = crt::rand();
    crt::srand(9);
    platform::ShownDice::Seed(4);
    const int shownFirst = platform::ShownDice::Rand();
    const int shownSecond = platform::ShownDice::Rand();
    const int shownThird = platform::ShownDice::Rand();
    platform::ShownDice::Seed(4);
    {
        const platform::ShownDraws shown;
        EXPECT_EQ(crt::rand(), shownFirst);
        {
            const platform::ShownDraws nested;
            EXPECT_EQ(platform::Dice::Rand(), shownSecond);
        }
        EXPECT_EQ(platform::ShownDice::Rand(), shownThird) << "the shown generator's own draws go on";
    }
    EXPECT_EQ(crt::rand(), first);
}

}  // namespace

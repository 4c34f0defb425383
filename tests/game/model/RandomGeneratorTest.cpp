// Tests of the figures' random generator: its sequence, its bounds and its seeding.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/model/RandomGenerator.h"
#include "platform/core/testing.h"
#include "tests/fixtures/TestApp.h"

namespace {

// The first two draws are plain powers of 16807, since 282475249 is still below the modulus of
// 1195914823; the third is the first to be reduced.
TEST(RandomGeneratorTest, SeedOneStartsTheMultiplicativeSequence) {
    RandomGenerator generator(1);
    EXPECT_EQ(generator.Next(), 16807u);
    EXPECT_EQ(generator.Next(), 282475249u);
    // 282475249 x 16807 wraps at 2^32 before the modulus is taken.
    EXPECT_EQ(generator.Next(), static_cast<uint32_t>(282475249u * 16807u) % 1195914823u);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(generator.Next(), RandomGenerator::kModulus);
}

// With no constant added, a state of 0 multiplies to 0 for ever, so each range answers its first
// bound.
TEST(RandomGeneratorTest, SeedZeroStaysZero) {
    RandomGenerator generator(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(generator.Next(), 0u);
        EXPECT_EQ(generator.Range(7, 300), 7);
        EXPECT_EQ(generator.Range(-3, -90), -3);
        EXPECT_EQ(generator.Percent(), 0);
    }
}

TEST(RandomGeneratorTest, TheSameSeedGivesTheSameSequenceAndResetRestartsIt) {
    RandomGenerator a(12345);
    RandomGenerator b;
    b.SetSeed(12345);
    uint32_t first[10];
    for (uint32_t& value : first) {
        value = a.Next();
        EXPECT_EQ(b.Next(), value);
    }
    // Reset puts the state back to the seed without drawing, so the next draw is the first one
    // again.
    a.Reset();
    EXPECT_EQ(a.GetCurrent(), 12345u);
    for (uint32_t value : first) EXPECT_EQ(a.Next(), value);
    EXPECT_EQ(a.GetSeed(), 12345u);
}

// A seed whose first draw lands at or above `fraction` of the modulus.
uint32_t SeedDrawingAtLeast(long double fraction) {
    // For 0.995 the search ends at seed 70800, whose draw of 1189935600 lies just above the bound
    // of about 1189935249.
    for (uint32_t seed = 1;; ++seed) {
        RandomGenerator generator(seed);
        if (generator.Next() >= fraction * RandomGenerator::kModulus) return seed;
    }
}

TEST(RandomGeneratorTest, RangeReachesBothEndsAndCountsFromA) {
    // At 0.995 of the modulus a percentage is 99.5, which rounds up to 100. Each Reset below makes
    // the next call use this same first draw.
    RandomGenerator high(SeedDrawingAtLeast(0.995L));
    EXPECT_EQ(high.Percent(), 100);
    high.Reset();
    EXPECT_EQ(high.Range(10, 0), 0);
    high.Reset();
    EXPECT_EQ(high.Signed(-20), 0);
    high.Reset();
    EXPECT_EQ(high.Signed(20), 20);

    RandomGenerator low(1);  // 16807 is a tiny fraction of the modulus
    EXPECT_EQ(low.Percent(), 0);
    low.Reset();
    EXPECT_EQ(low.Range(10, 0), 10);
    low.Reset();
    EXPECT_EQ(low.Signed(-20), -20);

    RandomGenerator any(987654);
    for (int i = 0; i < 2000; ++i) {
        const int32_t percent = any.Percent();
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        const int32_t down = any.Range(10, 0);
        EXPECT_GE(down, 0);
        EXPECT_LE(down, 10);
        EXPECT_EQ(any.Range(5, 5), 5);
    }
    // Bounds as far apart as 32 bits allow: the offset alone does not fit, the result does.
    high.Reset();
    // About 0.995 of the full span of 4294967295 is added to INT32_MIN, which lands near
    // 2126000000, above the bound of 2104533928.
    EXPECT_GT(high.Range(INT32_MIN, INT32_MAX), INT32_MAX / 100 * 98);
    low.Reset();
    // The tiny first draw of seed 1 takes about 60360 off INT32_MAX, hence the margin of 100000.
    const int32_t nearTop = low.Range(INT32_MAX, INT32_MIN);
    EXPECT_LT(nearTop, INT32_MAX);
    EXPECT_GT(nearTop, INT32_MAX - 100000);
}

// Halves go towards positive infinity, so -2.5 becomes -2, and a value too large for 32 bits is
// held at INT32_MAX.
TEST(RandomGeneratorTest, HalvesRoundUp) {
    const struct {
        long double x;
        int32_t rounded;
    } cases[] = {{2.5L, 3}, {-2.5L, -2},  {2.4999L, 2},      {-2.5001L, -3},
                 {0.0L, 0}, {99.5L, 100}, {1e12L, INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(RandomGenerator::RoundHalfUp(c.x), c.rounded) << static_cast<double>(c.x);
}

TEST(RandomGeneratorTest, WithoutASeedItStartsFromTheTickCount) {
    platform::TestPlatform platform(4242);
    EXPECT_EQ(RandomGenerator().GetSeed(), 4242u);
    fixtures::AppFixture fixture;
    fixture.platform.SetTime(777);
    // Compared with the application's own tick count, because with an application present the seed
    // need not be the raw platform time of 777.
    EXPECT_EQ(RandomGenerator().GetSeed(), fixture.app.TickCount());
}

}  // namespace

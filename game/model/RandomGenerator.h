// RandomGenerator: the seeded multiplicative congruential generator of the unit figures, so that a figure
// draws the same sequence on every machine. The battle rules draw their dice elsewhere.
#pragma once

#include <cstdint>

class RandomGenerator {
  public:
    static constexpr uint32_t kMultiplier = 16807;
    // Not 2^31 - 1: every value drawn lies below it, and Range scales by it.
    static constexpr uint32_t kModulus = 1195914823;

    // Seeded with the application's tick count (the platform's when there is no application).
    RandomGenerator();
    explicit RandomGenerator(uint32_t seed);

    // seed = value, then Reset.
    void SetSeed(uint32_t value);
    // Starts the sequence again: current = seed.
    void Reset() { current = seed; }
    // current = ((current * 16807) mod 2^32) mod 1195914823; answers it.
    uint32_t Next();
    // Draws, then a + RoundHalfUp(current / modulus * (b - a)): from a toward b, both ends included.
    int32_t Range(int32_t a, int32_t b);
    // Range(0, 100).
    int32_t Percent() { return Range(0, 100); }
    // Range(a, 0) when a <= 0, else Range(0, a).
    int32_t Signed(int32_t a);

    // floor(2x) - floor(x): halves round up (2.5 gives 3, -2.5 gives -2); held to the 32-bit range.
    static int32_t RoundHalfUp(long double x);

    uint32_t GetSeed() const { return seed; }
    uint32_t GetCurrent() const { return current; }

  private:
    uint32_t seed;
    uint32_t current;
};

// The figures' random generator.
#include "game/model/RandomGenerator.h"

#include <cmath>
#include <cstdint>

#include "framework/bus/Application.h"
#include "platform/core/win32.h"

namespace {

long double RoundedHalfUp(long double x) {
    return std::floor(2 * x) - std::floor(x);
}

uint32_t StartSeed() {
    return GlobalApplication ? GlobalApplication->TickCount() : GetTickCount();
}

}  // namespace

RandomGenerator::RandomGenerator() : RandomGenerator(StartSeed()) {}

RandomGenerator::RandomGenerator(uint32_t seed) : seed(seed), current(seed) {}

void RandomGenerator::SetSeed(uint32_t value) {
    seed = value;
    Reset();
}

uint32_t RandomGenerator::Next() {
    // The product wraps at 2^32 before the modulus is taken, as the unsigned 32-bit arithmetic does.
    current = (current * kMultiplier) % kModulus;
    return current;
}

int32_t RandomGenerator::Range(int32_t a, int32_t b) {
    Next();
    const long double fraction = static_cast<long double>(current) / kModulus;
    // Summed in floating point: the offset alone may exceed 32 bits when a and b lie far apart, the result
    // always lies between a and b.
    return static_cast<int32_t>(a + RoundedHalfUp(fraction * (static_cast<long double>(b) - a)));
}

int32_t RandomGenerator::Signed(int32_t a) {
    return a <= 0 ? Range(a, 0) : Range(0, a);
}

int32_t RandomGenerator::RoundHalfUp(long double x) {
    const long double rounded = RoundedHalfUp(x);
    if (rounded > INT32_MAX) return INT32_MAX;
    if (rounded < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

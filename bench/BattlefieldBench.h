// Shared by the bench programs: a count of every heap allocation, and the 50 x 50 terrain map the speed
// targets are measured on. Include it in exactly one file of a bench program (it replaces operator new).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "tests/fixtures/MapFile.h"

namespace bench {
inline std::atomic<long> allocations{0};
}  // namespace bench

// Every heap allocation of the program is counted, to show that searches do not allocate per hex. The
// replacements stay out of line: inlined, their malloc and free look to the compiler like a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace bench {

constexpr int kSide = 50;

// Woods, rocky ground, marsh, rivers and roads over rolling ground of elevations 0 to 4, with minor rivers,
// walls and ditches on some hexsides; the same map in every run.
inline fixtures::MapFile TerrainMap() {
    fixtures::MapFile map(kSide, kSide);
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int column = 0; column < kSide; ++column) {
        for (int row = 0; row < kSide; ++row) {
            const auto hex = static_cast<int16_t>(column * 100 + row);
            map.Elevation(hex, static_cast<uint8_t>((column / 7 + row / 9) % 5));
            const int roll = percent(random);
            if (row == 25 || column == 24)
                map.Terrain(hex, {12});
            else if (roll < 20)
                map.Terrain(hex, {1});
            else if (roll < 30)
                map.Terrain(hex, {2});
            else if (roll < 38)
                map.Terrain(hex, {3});
            else if (roll < 42)
                map.Terrain(hex, {5});
            else if (roll < 44)
                map.Terrain(hex, {4});
            const bool halfHex = column % 2 == 1 && row == kSide - 1;
            if (halfHex || row == kSide - 1) continue;
            const int side = percent(random);
            if (side < 8)
                map.Side(hex, 5, {6});
            else if (side < 11)
                map.Side(hex, 5, {11});
            else if (side < 15)
                map.Side(hex, 5, {10});
        }
    }
    return map;
}

}  // namespace bench

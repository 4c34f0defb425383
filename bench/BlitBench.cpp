// The blit loops: each drawing rule on a 64 by 64 sprite and a full 640 by 480 opaque copy, each reported
// ("x_memcpy") as a ratio to memcpy of the same bytes, timed in turns with it in the same run. The aim for
// the row-decoded sprite is within 4.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/MemcpyRatio.h"
#include "framework/display/Blit.h"

namespace {

constexpr int32_t kSprite = 64;
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// The cast wraps past 255, so with a shift of 1 entry 255 becomes 0. No entry maps to itself for
// the shifts used here.
RemapTable Shifted(int by) {
    RemapTable table;
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(i + by);
    return table;
}

const RemapTable kShadow = Shifted(1);
const RemapTable kTable = Shifted(2);

// A round figure with a shadow band along its lower edge and a few highlights, as drawn sprites are.
const std::vector<uint8_t>& Sprite() {
    // Drawn once, on the first call, and shared by all the sprite benchmarks.
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(static_cast<size_t>(kSprite * kSprite), 0);
        for (int32_t y = 0; y < kSprite; ++y)
            for (int32_t x = 0; x < kSprite; ++x) {
                // The centre lies two rows above the middle, so the band of radius 30 below it
                // ends at row 59, inside the 64 rows.
                const int32_t dx = x - 32, dy = y - 30;
                const int32_t distance = dx * dx + dy * dy;
                uint8_t& pixel = p[static_cast<size_t>(y * kSprite + x)];
                // Squared distances avoid a root. Pixels within radius 26 get 252 in every
                // thirteenth column and otherwise 16 to 215, so the body never holds 0 or 255.
                // Pixel (32, 58) has distance 28 * 28 = 784, between 676 and 900, and lies below
                // the centre, so it becomes 255; (32, 2) is just as far but above, and stays 0.
                if (distance < 26 * 26)
                    pixel = static_cast<uint8_t>(x % 13 == 0 ? 252 : 16 + (x + y) % 200);
                else if (distance < 30 * 30 && dy > 0)
                    pixel = 255;
            }
        return p;
    }();
    return pixels;
}

// Draws the sprite into a screen-sized destination with `loop` (destination, start, source, width, rows,
// destination skip).
template <class Loop>
void SpriteBlit(benchmark::State& state, Loop loop) {
    std::vector<uint8_t> screen(static_cast<size_t>(kScreenWidth * kScreenHeight), 40);
    const uint8_t* sprite = Sprite().data();
    // The ratio is taken against all 4096 bytes of the sprite, even for rules that leave some
    // pixels undrawn.
    const size_t bytes = static_cast<size_t>(kSprite * kSprite);
    bench::ReportAgainstMemcpy(state, bytes, bytes, [&] {
        // The start, 64200, is row 100, column 200, so the sprite lies wholly inside the screen.
        // After 64 pixels, a skip of 576 leads to the same column one row down.
        loop(screen.data(), 100 * kScreenWidth + 200, sprite, kScreenWidth - kSprite);
        // Keeps the compiler from dropping the drawing as writes nobody reads.
        benchmark::DoNotOptimize(screen.data());
    });
}

// The sprite's rows are packed without gaps, so the source starts at 0 and skips nothing between
// rows; the other unencoded rules do the same.
void BM_SpriteOpaque(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t* s, int32_t skip) {
        BlitOpaque(d, at, s, 0, kSprite, kSprite, skip, 0);
    });
}

void BM_SpriteKeyed(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t* s, int32_t skip) {
        BlitKeyed(d, at, s, 0, kSprite, kSprite, skip, 0, 0);
    });
}

void BM_SpriteShadow(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t* s, int32_t skip) {
        BlitShadow(d, at, s, 0, kSprite, kSprite, skip, 0, kShadow);
    });
}

void BM_SpriteShadowHighlight(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t* s, int32_t skip) {
        BlitShadowHighlight(d, at, s, 0, kSprite, kSprite, skip, 0, kShadow, kTable);
    });
}

void BM_SpriteRemap(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t* s, int32_t skip) {
        BlitRemap(d, at, s, 0, kSprite, kSprite, skip, 0, kTable);
    });
}

void BM_SpriteShadowRemap(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t* s, int32_t skip) {
        BlitShadowRemap(d, at, s, 0, kSprite, kSprite, skip, 0, kShadow, kTable);
    });
}

// The first call encodes both forms, whichever is asked for; later calls only return a reference.
// The flag must suit the decoder: DecodeRuns is given the plain form, DecodeRunsShadow the one
// with shadow runs.
const std::vector<uint8_t>& Encoded(bool shadowRuns) {
    static const std::vector<uint8_t> plain = *EncodeRuns(Sprite().data(), kSprite, kSprite, kSprite, false);
    static const std::vector<uint8_t> shadowed =
        *EncodeRuns(Sprite().data(), kSprite, kSprite, kSprite, true);
    return shadowRuns ? shadowed : plain;
}

// Ignores the raw pixels it is handed and reads the encoded ones. The decoder takes no start
// offset for the destination, so the start is added to the pointer.
void BM_SpriteRowDecoded(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t*, int32_t skip) {
        DecodeRuns(d + at, Encoded(false).data(), 0, 0, kSprite, kSprite, skip, nullptr);
    });
}

void BM_SpriteRowDecodedShadow(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t*, int32_t skip) {
        DecodeRunsShadow(d + at, Encoded(true).data(), 0, 0, kSprite, kSprite, skip, kShadow, nullptr);
    });
}

// Differs from the shadow case only in the last argument, a table in place of null, so the two
// results show what the remap adds.
void BM_SpriteRowDecodedRemap(benchmark::State& state) {
    SpriteBlit(state, [](uint8_t* d, int32_t at, const uint8_t*, int32_t skip) {
        DecodeRunsShadow(d + at, Encoded(true).data(), 0, 0, kSprite, kSprite, skip, kShadow, &kTable);
    });
}

// Source and destination have the same width as the copied area, so both skips are 0 and the
// 307,200 bytes are contiguous.
void BM_ScreenOpaque(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(kScreenWidth * kScreenHeight);
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    bench::ReportAgainstMemcpy(state, bytes, bytes, [&] {
        BlitOpaque(to.data(), 0, from.data(), 0, kScreenWidth, kScreenHeight, 0, 0);
        benchmark::DoNotOptimize(to.data());
    });
}

}  // namespace

// The shared pixels and encoded forms are built on first use, so each benchmark can also be run
// alone.
BENCHMARK(BM_SpriteOpaque);
BENCHMARK(BM_SpriteKeyed);
BENCHMARK(BM_SpriteShadow);
BENCHMARK(BM_SpriteShadowHighlight);
BENCHMARK(BM_SpriteRemap);
BENCHMARK(BM_SpriteShadowRemap);
BENCHMARK(BM_SpriteRowDecoded);
BENCHMARK(BM_SpriteRowDecodedShadow);
BENCHMARK(BM_SpriteRowDecodedRemap);
BENCHMARK(BM_ScreenOpaque);

// Turning 8-bit pixels into 32-bit colours through the system palette, as every frame is shown: a byte
// permute of whole rows where the processor has one, a table lookup a pixel elsewhere.
#include <array>

#include "platform/display/gdidetail.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VX_COMPOSE_PERMUTE 1
#endif

namespace platform {

namespace {

using Colours32 = std::array<uint32_t, 256>;

// One row through the table, from pixel `from` to its end.
void ComposeRow(const BYTE* row, int from, int width, const Colours32& rgb, uint32_t* out) {
    for (int x = from; x < width; ++x) out[x] = rgb[row[x]];
}

#ifdef VX_COMPOSE_PERMUTE

bool HasBytePermute() {
    static const bool has = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    return has;
}

// Composes whole rows 64 pixels at a time, the rest of each row pixel by pixel. The blue, green and
// red bytes of the 256 colours sit in four 64-byte registers a channel; a permute looks a pixel up in
// 128 of them by its low seven bits, and its top bit picks the half of the table.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ComposePermute(const SurfaceView& view,
                                                                           const Colours32& rgb,
                                                                           uint32_t* out,
                                                                           std::size_t outStride) {
    alignas(64) BYTE bytes[3][256];
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t c = 0; c < 3; ++c) bytes[c][i] = static_cast<BYTE>(rgb[i] >> (8 * c));
    __m512i table[3][4];
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t quarter = 0; quarter < 4; ++quarter)
            table[c][quarter] = _mm512_load_si512(bytes[c] + 64 * quarter);
    const __m512i zero = _mm512_setzero_si512();
    // Quadword picks from two registers (8 and up name the second): lanes 0 and 1 of each, lanes 2 and
    // 3 of each, the first register's low half then the second's, and the high halves likewise.
    const __m512i pairLow = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i pairHigh = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    const __m512i halfLow = _mm512_set_epi64(11, 10, 9, 8, 3, 2, 1, 0);
    const __m512i halfHigh = _mm512_set_epi64(15, 14, 13, 12, 7, 6, 5, 4);
    for (int y = 0; y < view.height; ++y, out += outStride) {
        const BYTE* row = gdi::Row(view, y);
        int x = 0;
        for (; x + 64 <= view.width; x += 64) {
            const __m512i pixels = _mm512_loadu_si512(row + x);
            const __mmask64 upper = _mm512_movepi8_mask(pixels);
            __m512i channel[3];
            for (std::size_t c = 0; c < 3; ++c) {
                const __m512i low = _mm512_permutex2var_epi8(table[c][0], pixels, table[c][1]);
                const __m512i high = _mm512_permutex2var_epi8(table[c][2], pixels, table[c][3]);
                channel[c] = _mm512_mask_blend_epi8(upper, low, high);
            }
            // Unpacking works within 16-byte lanes: lane l of quad q holds pixels 16 l + 4 q onwards.
            const __m512i blueGreenLow = _mm512_unpacklo_epi8(channel[0], channel[1]);
            const __m512i blueGreenHigh = _mm512_unpackhi_epi8(channel[0], channel[1]);
            const __m512i redLow = _mm512_unpacklo_epi8(channel[2], zero);
            const __m512i redHigh = _mm512_unpackhi_epi8(channel[2], zero);
            const __m512i quad0 = _mm512_unpacklo_epi16(blueGreenLow, redLow);
            const __m512i quad1 = _mm512_unpackhi_epi16(blueGreenLow, redLow);
            const __m512i quad2 = _mm512_unpacklo_epi16(blueGreenHigh, redHigh);
            const __m512i quad3 = _mm512_unpackhi_epi16(blueGreenHigh, redHigh);
            // Lanes 0 and 1 (then 2 and 3) of two quads side by side, then each lane's four quads in order.
            const __m512i front01 = _mm512_permutex2var_epi64(quad0, pairLow, quad1);
            const __m512i back01 = _mm512_permutex2var_epi64(quad0, pairHigh, quad1);
            const __m512i front23 = _mm512_permutex2var_epi64(quad2, pairLow, quad3);
            const __m512i back23 = _mm512_permutex2var_epi64(quad2, pairHigh, quad3);
            _mm512_storeu_si512(out + x, _mm512_permutex2var_epi64(front01, halfLow, front23));
            _mm512_storeu_si512(out + x + 16, _mm512_permutex2var_epi64(front01, halfHigh, front23));
            _mm512_storeu_si512(out + x + 32, _mm512_permutex2var_epi64(back01, halfLow, back23));
            _mm512_storeu_si512(out + x + 48, _mm512_permutex2var_epi64(back01, halfHigh, back23));
        }
        ComposeRow(row, x, view.width, rgb, out);
    }
}

#endif

}  // namespace

void ComposeRgb(const SurfaceView& view, const SystemPaletteColours& colours, uint32_t* out) {
    ComposeRgb(view, colours, out, static_cast<std::size_t>(view.width));
}

void ComposeRgb(const SurfaceView& view, const SystemPaletteColours& colours, uint32_t* out,
                std::size_t outStride) {
    Colours32 rgb;
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (uint32_t{colours[i].peRed} << 16) | (uint32_t{colours[i].peGreen} << 8) | colours[i].peBlue;
#ifdef VX_COMPOSE_PERMUTE
    if (HasBytePermute()) {
        ComposePermute(view, rgb, out, outStride);
        return;
    }
#endif
    for (int y = 0; y < view.height; ++y, out += outStride)
        ComposeRow(gdi::Row(view, y), 0, view.width, rgb, out);
}

}  // namespace platform

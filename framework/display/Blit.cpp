// The inner pixel loops and the row-encoded decoders.
#include "framework/display/Blit.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr uint8_t kShadow = 255;
constexpr uint8_t kHighlight = 252;
constexpr int32_t kLengthMask = 0x0FFF;
constexpr uint16_t kKindMask = 0xF000;

// A little-endian word, read at once where the processor's own order is the same.
uint16_t Word(const uint8_t* at) {
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// The widest vectors the processor has, asked once, and the limit set for comparing the loops.
BlitVectors ProcessorVectors() {
#if defined(__x86_64__)
    static const BlitVectors widest = __builtin_cpu_supports("avx512bw") &&
                                              __builtin_cpu_supports("avx512vl") &&
                                              __builtin_cpu_supports("bmi2")
                                          ? BlitVectors::k64
                                      : __builtin_cpu_supports("avx2") ? BlitVectors::k32
                                                                       : BlitVectors::k16;
    return widest;
#else
    return BlitVectors::k16;
#endif
}

std::atomic<BlitVectors> vectorLimit{BlitVectors::k64};

BlitVectors UsedVectors() {
    return std::min(ProcessorVectors(), vectorLimit.load(std::memory_order_relaxed));
}

// Walks the rows of a rectangle loop, handing each row's first destination and source pixel to `row`.
template <typename Row>
void EachRow(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
             int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip, Row row) {
    if (width <= 0) return;
    uint8_t* d = destination + destinationStart;
    const uint8_t* s = source + sourceStart;
    for (uint16_t r = 0; r < rows; ++r) {
        row(d, s);
        d += width + destinationSkip;
        s += width + sourceSkip;
    }
}

// N pixels of a keyed source drawn over the destination's: the key pixels keep the destination's own bytes.
template <int N>
struct KeyedStep {
    using Pixels = uint8_t __attribute__((vector_size(N)));
    Pixels drawn;
    KeyedStep(const uint8_t* d, const uint8_t* s, uint8_t key) {
        Pixels from, to;
        std::memcpy(&from, s, N);
        std::memcpy(&to, d, N);
        const auto isKey = reinterpret_cast<Pixels>(from == Pixels{} + key);
        drawn = (to & isKey) | (from & ~isKey);
    }
    void Store(uint8_t* d) const { std::memcpy(d, &drawn, N); }
};

// Draws a keyed row of at least N pixels in steps of N, the last ending at the row's end over pixels the
// others draw too, the same. Its pixels are read before the others are written, so that no read waits on
// a write it overlaps.
template <int N>
inline void KeyedRow(uint8_t* d, const uint8_t* s, int32_t width, uint8_t key) {
    const KeyedStep<N> last(d + width - N, s + width - N, key);
    for (int32_t x = 0; x + N < width; x += N) KeyedStep<N>(d + x, s + x, key).Store(d + x);
    last.Store(d + width - N);
}

// The keyed rows: rows of Widest pixels and more go that many at a time, narrower rows in steps of 16, 8
// or 4; only a row under 4 pixels is drawn pixel by pixel.
template <int Widest>
[[gnu::always_inline]] inline void KeyedRows(uint8_t* destination, int32_t destinationStart,
                                             const uint8_t* source, int32_t sourceStart, int32_t width,
                                             uint16_t rows, int32_t destinationSkip, int32_t sourceSkip,
                                             uint8_t key) {
    EachRow(destination, destinationStart, source, sourceStart, width, rows, destinationSkip, sourceSkip,
            [width, key](uint8_t* d, const uint8_t* s) {
                if (Widest > 16 && width >= Widest) {
                    KeyedRow<Widest>(d, s, width, key);
                } else if (width >= 16) {
                    KeyedRow<16>(d, s, width, key);
                } else if (width >= 8) {
                    KeyedRow<8>(d, s, width, key);
                } else if (width >= 4) {
                    KeyedRow<4>(d, s, width, key);
                } else {
                    for (int32_t x = 0; x < width; ++x)
                        if (s[x] != key) d[x] = s[x];
                }
            });
}

#if defined(__x86_64__)
// The same in steps of 32 on a processor with the wider vectors: the hex tiles of the landscape are mostly
// rows of 32 pixels and more.
__attribute__((target("avx2"))) void KeyedRowsWide(uint8_t* destination, int32_t destinationStart,
                                                   const uint8_t* source, int32_t sourceStart, int32_t width,
                                                   uint16_t rows, int32_t destinationSkip, int32_t sourceSkip,
                                                   uint8_t key) {
    KeyedRows<32>(destination, destinationStart, source, sourceStart, width, rows, destinationSkip,
                  sourceSkip, key);
}

// 64-byte vectors with byte masks: the last step of a row reads and writes only the row's own pixels, so no
// row needs a narrower step or a step that overlaps.
#define VX_MASKED_VECTORS __attribute__((target("avx512f,avx512bw,avx512vl,bmi2")))

// The bytes of a count below 64.
VX_MASKED_VECTORS inline __mmask64 FirstBytes(int32_t count) {
    return _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(count));
}

// Copies `count` bytes: whole vectors, the last overlapping the one before, or a masked part of one below
// 64 bytes.
VX_MASKED_VECTORS inline void MaskedCopy(uint8_t* d, const uint8_t* s, int32_t count) {
    if (count >= 64) {
        for (int32_t x = 0; x + 64 < count; x += 64) _mm512_storeu_si512(d + x, _mm512_loadu_si512(s + x));
        _mm512_storeu_si512(d + count - 64, _mm512_loadu_si512(s + count - 64));
        return;
    }
    const __mmask64 part = FirstBytes(count);
    _mm512_mask_storeu_epi8(d, part, _mm512_maskz_loadu_epi8(part, s));
}

// The keyed rows: a step stores only the pixels that are not the key.
VX_MASKED_VECTORS inline void MaskedKeyedRows(uint8_t* d, const uint8_t* s, int32_t width, int32_t rows,
                                              ptrdiff_t destinationStride, ptrdiff_t sourceStride,
                                              __m512i keys) {
    const int32_t whole = width & ~63;
    const __mmask64 tail = FirstBytes(width & 63);
    for (int32_t r = 0; r < rows; ++r, d += destinationStride, s += sourceStride) {
        for (int32_t x = 0; x < whole; x += 64) {
            const __m512i pixels = _mm512_loadu_si512(s + x);
            _mm512_mask_storeu_epi8(d + x, _mm512_cmpneq_epi8_mask(pixels, keys), pixels);
        }
        if (tail != 0) {
            const __m512i pixels = _mm512_maskz_loadu_epi8(tail, s + whole);
            _mm512_mask_storeu_epi8(d + whole, _mm512_mask_cmpneq_epi8_mask(tail, pixels, keys), pixels);
        }
    }
}

VX_MASKED_VECTORS void KeyedRowsMasked(uint8_t* destination, int32_t destinationStart, const uint8_t* source,
                                       int32_t sourceStart, int32_t width, uint16_t rows,
                                       int32_t destinationSkip, int32_t sourceSkip, uint8_t key) {
    if (width <= 0) return;
    MaskedKeyedRows(destination + destinationStart, source + sourceStart, width, rows,
                    width + destinationSkip, width + sourceSkip, _mm512_set1_epi8(static_cast<char>(key)));
}

// The same for rows of at most 32 pixels, a step of 32 bytes a row: a narrow store meets one cache line
// more often than a wide one.
VX_MASKED_VECTORS inline void NarrowKeyedRows(uint8_t* d, const uint8_t* s, int32_t width, int32_t rows,
                                              ptrdiff_t destinationStride, ptrdiff_t sourceStride) {
    const auto part = static_cast<__mmask32>(FirstBytes(width));
    for (int32_t r = 0; r < rows; ++r, d += destinationStride, s += sourceStride) {
        const __m256i pixels = _mm256_maskz_loadu_epi8(part, s);
        _mm256_mask_storeu_epi8(d, _mm256_test_epi8_mask(pixels, pixels), pixels);
    }
}

VX_MASKED_VECTORS void KeyedRectanglesMasked(const KeyedRectangle* rectangles, size_t count) {
    const __m512i keys = _mm512_setzero_si512();
    for (const KeyedRectangle* r = rectangles; r != rectangles + count; ++r) {
        if (r->width > 32)
            MaskedKeyedRows(r->destination, r->source, r->width, r->rows, r->destinationStride,
                            r->sourceStride, keys);
        else if (r->width > 0)
            NarrowKeyedRows(r->destination, r->source, r->width, r->rows, r->destinationStride,
                            r->sourceStride);
    }
}

VX_MASKED_VECTORS void OpaqueRowsMasked(uint8_t* destination, int32_t destinationStart, const uint8_t* source,
                                        int32_t sourceStart, int32_t width, uint16_t rows,
                                        int32_t destinationSkip, int32_t sourceSkip) {
    if (width <= 0) return;
    uint8_t* d = destination + destinationStart;
    const uint8_t* s = source + sourceStart;
    for (uint16_t r = 0; r < rows; ++r, d += width + destinationSkip, s += width + sourceSkip)
        MaskedCopy(d, s, width);
}
#endif

// Copies a row of Step to 128 bytes in moves of Step bytes, the last overlapping the one before.
template <int Step>
[[gnu::always_inline]] inline void CopySteps(uint8_t* d, const uint8_t* s, int32_t count) {
    using Chunk = uint8_t __attribute__((vector_size(Step)));
    Chunk chunk;
    for (int32_t x = 0; x + Step < count; x += Step) {
        std::memcpy(&chunk, s + x, Step);
        std::memcpy(d + x, &chunk, Step);
    }
    std::memcpy(&chunk, s + count - Step, Step);
    std::memcpy(d + count - Step, &chunk, Step);
}

// Copies bytes without a call: short copies in fixed-size moves that overlap at the end, up to 128 bytes in
// sixteen-byte steps. The compiler's own expansion of a copy of unknown size starts too slowly for the
// short rows and runs that make up sprites; longer copies go to memcpy.
inline void CopyShort(uint8_t* d, const uint8_t* s, int32_t count) {
    auto move = [d, s]<size_t N>(int32_t at) {
        uint8_t chunk[N];
        std::memcpy(chunk, s + at, N);
        std::memcpy(d + at, chunk, N);
    };
    if (count >= 16) {
        if (count > 128) {
            std::memcpy(d, s, static_cast<size_t>(count));
            return;
        }
        CopySteps<16>(d, s, count);
    } else if (count >= 8) {
        move.template operator()<8>(0);
        move.template operator()<8>(count - 8);
    } else if (count >= 4) {
        move.template operator()<4>(0);
        move.template operator()<4>(count - 4);
    } else if (count >= 2) {
        move.template operator()<2>(0);
        move.template operator()<2>(count - 2);
    } else if (count == 1) {
        *d = *s;
    }
}

// The opaque rows: rows of Widest to 128 pixels go that many at a time, others as CopyShort copies them.
template <int Widest>
[[gnu::always_inline]] inline void OpaqueRows(uint8_t* destination, int32_t destinationStart,
                                              const uint8_t* source, int32_t sourceStart, int32_t width,
                                              uint16_t rows, int32_t destinationSkip, int32_t sourceSkip) {
    EachRow(destination, destinationStart, source, sourceStart, width, rows, destinationSkip, sourceSkip,
            [width](uint8_t* d, const uint8_t* s) {
                if (Widest > 16 && width >= Widest && width <= 128)
                    CopySteps<Widest>(d, s, width);
                else
                    CopyShort(d, s, width);
            });
}

#if defined(__x86_64__)
// The same in steps of 32 on a processor with the wider vectors: the landscape's background tiles are rows
// of 128 pixels.
__attribute__((target("avx2"))) void OpaqueRowsWide(uint8_t* destination, int32_t destinationStart,
                                                    const uint8_t* source, int32_t sourceStart, int32_t width,
                                                    uint16_t rows, int32_t destinationSkip,
                                                    int32_t sourceSkip) {
    OpaqueRows<32>(destination, destinationStart, source, sourceStart, width, rows, destinationSkip,
                   sourceSkip);
}
#endif

// Skips `count` row records.
const uint8_t* SkipRecords(const uint8_t* record, int32_t count) {
    for (int32_t r = 0; r < count; ++r) record += Word(record) & kLengthMask;
    return record;
}

// Copies the pixels of a literal run. Runs of 16 to 64 pixels, most of a sprite's, take sixteen-byte moves
// from both ends, overlapping where the run is shorter: two moves up to 32 pixels, four above.
inline void CopyRun(uint8_t* d, const uint8_t* s, int32_t count) {
    if (static_cast<uint32_t>(count - 16) > 48) {
        CopyShort(d, s, count);
        return;
    }
    using Sixteen = uint8_t __attribute__((vector_size(16)));
    auto move = [d, s](int32_t at) {
        Sixteen chunk;
        std::memcpy(&chunk, s + at, 16);
        std::memcpy(d + at, &chunk, 16);
    };
    move(0);
    move(count - 16);
    if (count > 32) {
        move(16);
        move(count - 32);
    }
}

// Draws `count` pixels of a run whose pixels start at `data` (literal runs only): copied, or translated
// when `Translate`.
template <bool ShadowRuns, bool Translate>
inline void DrawRun(uint8_t* d, uint32_t kind, const uint8_t* data, int32_t count, const RemapTable* shadow,
                    const RemapTable* literal) {
    if (kind == kLiteralRun) {
        if constexpr (Translate)
            TranslateBytes(d, data, count, *literal);
        else
            CopyRun(d, data, count);
    } else if (ShadowRuns && kind == kShadowRun) {
        RemapBytes(d, count, *shadow);
    }
}

// Draws the run whose word `run` points at from column x of `d`, cut at `width`, and steps past it. The
// pointer steps past the word before the run is drawn, so that after a transparent run the next word's
// place is known before this word's length is read.
// When `Whole`, no run reaches past `width`.
template <bool ShadowRuns, bool Translate, bool Whole>
inline void DrawWord(uint8_t* d, const uint8_t*& run, int32_t& x, int32_t width, const RemapTable* shadow,
                     const RemapTable* literal) {
    const uint32_t word = Word(run);
    const int32_t length = static_cast<int32_t>(word & kLengthMask);
    const uint32_t kind = word & kKindMask;
    run += 2;
    DrawRun<ShadowRuns, Translate>(d + x, kind, run, Whole ? length : std::min(length, width - x), shadow,
                                   literal);
    if (kind == kLiteralRun) run += length;
    x += length;
}

// Draws the runs of one row record, which ends at `recordEnd`, from column 0: `width` columns from `d`.
// Inlined into the walk over the rows: a call for each row costs a fifth of a sprite's time. When `Whole`,
// the rows are `width` pixels wide, and the record's end alone ends the walk.
template <bool ShadowRuns, bool Translate, bool Whole>
[[gnu::always_inline]] inline void DecodeRow(uint8_t* d, const uint8_t* run, const uint8_t* recordEnd,
                                             int32_t width, const RemapTable* shadow,
                                             const RemapTable* literal) {
    // A word at the record's very end has no pixels after it: without shadow runs it draws nothing, so the
    // transparent run that closes most rows is not read.
    const uint8_t* const stop = ShadowRuns ? recordEnd : recordEnd - 2;
    int32_t x = 0;
    // Most rows open with a transparent run: it is taken before the loop. Every record holds a first word.
    if ((Word(run) & kKindMask) == kTransparentRun) {
        x = Word(run) & kLengthMask;
        run += 2;
    }
    while ((Whole || x < width) && run < stop)
        DrawWord<ShadowRuns, Translate, Whole>(d, run, x, width, shadow, literal);
}

// The same from `firstColumn` on: runs wholly left of it are passed over, a run across it drawn from it.
template <bool ShadowRuns, bool Translate>
void DecodeRowFrom(uint8_t* d, const uint8_t* run, int32_t firstColumn, int32_t width,
                   const RemapTable* shadow, const RemapTable* literal) {
    int32_t x = -firstColumn;
    while (x < width) {
        const uint16_t word = Word(run);
        const int32_t length = word & kLengthMask;
        const uint16_t kind = word & kKindMask;
        const int32_t end = x + length;
        if (end > 0) {
            const int32_t from = std::max(x, 0);
            DrawRun<ShadowRuns, Translate>(d + from, kind, run + 2 + (from - x), std::min(end, width) - from,
                                           shadow, literal);
        }
        x = end;
        run += 2 + (kind == kLiteralRun ? length : 0);
    }
}

// The width of the row whose record starts at `record`: its runs' lengths added.
int32_t RecordWidth(const uint8_t* record) {
    const uint8_t* const end = record + (Word(record) & kLengthMask);
    int32_t width = 0;
    for (const uint8_t* run = record + 2; run < end;) {
        const uint16_t word = Word(run);
        width += word & kLengthMask;
        run += 2 + ((word & kKindMask) == kLiteralRun ? (word & kLengthMask) : 0);
    }
    return width;
}

// Draws `rows` rows from column 0, from the record at `record` on.
template <bool ShadowRuns, bool Translate, bool Whole>
void DecodeRows(uint8_t* destination, const uint8_t* record, int32_t width, int32_t rows, ptrdiff_t stride,
                const RemapTable* shadow, const RemapTable* literal) {
    int32_t r = 0;
    // A header whose top bits are clear, as the encoder writes them, gives the next record's place with one
    // addition; the first that is not sends the remaining rows through the masked walk.
    for (; r < rows; ++r, destination += stride) {
        const uint32_t header = Word(record);
        if (header > kLengthMask) [[unlikely]]
            break;
        const uint8_t* run = record + 2;
        record += header;
        DecodeRow<ShadowRuns, Translate, Whole>(destination, run, record, width, shadow, literal);
    }
    for (; r < rows; ++r, destination += stride) {
        const uint8_t* run = record + 2;
        record += Word(record) & kLengthMask;
        DecodeRow<ShadowRuns, Translate, Whole>(destination, run, record, width, shadow, literal);
    }
}

#if defined(__x86_64__)
// Rows drawn whole, without shadow runs or a table, on a processor with masked vectors. Most rows of a
// sprite are a transparent run, one literal run and at most one word more: such a row is drawn with one
// masked copy, no walk over its runs; other rows take the walk.
VX_MASKED_VECTORS void PlainRowsMasked(uint8_t* destination, const uint8_t* record, int32_t width,
                                       int32_t rows, ptrdiff_t stride) {
    for (int32_t r = 0; r < rows; ++r, destination += stride) {
        const uint32_t header = Word(record) & kLengthMask;
        const uint8_t* const run = record + 2;
        record += header;
        // A record of more than two words: its first two are within it.
        if (header > 6) {
            const uint32_t first = Word(run);
            const uint32_t second = Word(run + 2);
            const uint32_t count = second & kLengthMask;
            // The literal's pixels end at the record's end or at the last word, which draws nothing here.
            if ((first & kKindMask) == kTransparentRun && (second & kKindMask) == kLiteralRun &&
                run + 4 + count + 2 >= record) {
                uint8_t* const d = destination + (first & kLengthMask);
                if (count <= 64) {
                    const __mmask64 part = FirstBytes(static_cast<int32_t>(count));
                    _mm512_mask_storeu_epi8(d, part, _mm512_maskz_loadu_epi8(part, run + 4));
                } else {
                    MaskedCopy(d, run + 4, static_cast<int32_t>(count));
                }
                continue;
            }
        }
        DecodeRow<false, false, true>(destination, run, record, width, nullptr, nullptr);
    }
}
#endif

template <bool ShadowRuns, bool Translate>
void Decode(uint8_t* destination, const uint8_t* encoded, int32_t firstColumn, int32_t rowsToSkip,
            int32_t width, int32_t rows, int32_t destinationSkip, const RemapTable* shadow,
            const RemapTable* literal) {
    if (width <= 0) return;
    const uint8_t* record = SkipRecords(encoded, rowsToSkip);
    const ptrdiff_t stride = width + destinationSkip;
    // Each row finds its record and its first pixel without waiting on the runs of the row before.
    if (firstColumn == 0) {
        // Drawn to its full width, as most pictures are, no run needs cutting at the right.
        if (rows > 0 && RecordWidth(record) == width) {
#if defined(__x86_64__)
            if (!ShadowRuns && !Translate && UsedVectors() == BlitVectors::k64) {
                PlainRowsMasked(destination, record, width, rows, stride);
                return;
            }
#endif
            DecodeRows<ShadowRuns, Translate, true>(destination, record, width, rows, stride, shadow,
                                                    literal);
        } else {
            DecodeRows<ShadowRuns, Translate, false>(destination, record, width, rows, stride, shadow,
                                                     literal);
        }
    } else {
        for (int32_t r = 0; r < rows; ++r, destination += stride) {
            const uint8_t* run = record + 2;
            record += Word(record) & kLengthMask;
            DecodeRowFrom<ShadowRuns, Translate>(destination, run, firstColumn, width, shadow, literal);
        }
    }
}

}  // namespace

BlitVectors ProcessorBlitVectors() {
    return ProcessorVectors();
}

void LimitBlitVectors(BlitVectors widest) {
    vectorLimit.store(widest, std::memory_order_relaxed);
}

void BlitOpaque(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
                int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip) {
    switch (UsedVectors()) {
#if defined(__x86_64__)
        case BlitVectors::k64:
            OpaqueRowsMasked(destination, destinationStart, source, sourceStart, width, rows, destinationSkip,
                             sourceSkip);
            return;
        case BlitVectors::k32:
            OpaqueRowsWide(destination, destinationStart, source, sourceStart, width, rows, destinationSkip,
                           sourceSkip);
            return;
#endif
        default:
            OpaqueRows<16>(destination, destinationStart, source, sourceStart, width, rows, destinationSkip,
                           sourceSkip);
    }
}

void BlitKeyed(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
               int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip, uint8_t key) {
    switch (UsedVectors()) {
#if defined(__x86_64__)
        case BlitVectors::k64:
            KeyedRowsMasked(destination, destinationStart, source, sourceStart, width, rows, destinationSkip,
                            sourceSkip, key);
            return;
        case BlitVectors::k32:
            KeyedRowsWide(destination, destinationStart, source, sourceStart, width, rows, destinationSkip,
                          sourceSkip, key);
            return;
#endif
        default:
            KeyedRows<16>(destination, destinationStart, source, sourceStart, width, rows, destinationSkip,
                          sourceSkip, key);
    }
}

void BlitKeyedRectangles(const KeyedRectangle* rectangles, size_t count) {
#if defined(__x86_64__)
    if (UsedVectors() == BlitVectors::k64) {
        KeyedRectanglesMasked(rectangles, count);
        return;
    }
#endif
    for (const KeyedRectangle* r = rectangles; r != rectangles + count; ++r)
        if (r->width > 0 && r->rows > 0)
            BlitKeyed(r->destination, 0, r->source, 0, r->width, static_cast<uint16_t>(r->rows),
                      r->destinationStride - r->width, r->sourceStride - r->width, 0);
}

void BlitShadow(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
                int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip,
                const RemapTable& shadow) {
    EachRow(destination, destinationStart, source, sourceStart, width, rows, destinationSkip, sourceSkip,
            [&](uint8_t* d, const uint8_t* s) {
                for (int32_t x = 0; x < width; ++x) {
                    if (s[x] == 0) continue;
                    d[x] = s[x] == kShadow ? shadow[d[x]] : s[x];
                }
            });
}

void BlitShadowHighlight(uint8_t* destination, int32_t destinationStart, const uint8_t* source,
                         int32_t sourceStart, int32_t width, uint16_t rows, int32_t destinationSkip,
                         int32_t sourceSkip, const RemapTable& shadow, const RemapTable& highlight) {
    EachRow(destination, destinationStart, source, sourceStart, width, rows, destinationSkip, sourceSkip,
            [&](uint8_t* d, const uint8_t* s) {
                for (int32_t x = 0; x < width; ++x) {
                    if (s[x] == 0) continue;
                    if (s[x] == kShadow)
                        d[x] = shadow[d[x]];
                    else if (s[x] == kHighlight)
                        d[x] = highlight[d[x]];
                    else
                        d[x] = s[x];
                }
            });
}

void BlitRemap(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
               int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip,
               const RemapTable& table) {
    EachRow(destination, destinationStart, source, sourceStart, width, rows, destinationSkip, sourceSkip,
            [&](uint8_t* d, const uint8_t* s) {
                for (int32_t x = 0; x < width; ++x)
                    if (s[x] != 0) d[x] = table[s[x]];
            });
}

void BlitShadowRemap(uint8_t* destination, int32_t destinationStart, const uint8_t* source,
                     int32_t sourceStart, int32_t width, uint16_t rows, int32_t destinationSkip,
                     int32_t sourceSkip, const RemapTable& shadow, const RemapTable& table) {
    EachRow(destination, destinationStart, source, sourceStart, width, rows, destinationSkip, sourceSkip,
            [&](uint8_t* d, const uint8_t* s) {
                for (int32_t x = 0; x < width; ++x) {
                    if (s[x] == 0) continue;
                    d[x] = s[x] == kShadow ? table[shadow[d[x]]] : table[s[x]];
                }
            });
}

void FillBytes(uint8_t* destination, int32_t count, uint8_t colour) {
    if (count > 0) std::memset(destination, colour, static_cast<size_t>(count));
}

void TranslateBytes(uint8_t* destination, const uint8_t* source, int32_t count, const RemapTable& table) {
    int32_t i = 0;
    // Eight pixels a step, gathered into one word and stored once.
    for (; i + 8 <= count; i += 8) {
        uint64_t from, to = 0;
        std::memcpy(&from, source + i, 8);
        for (int b = 0; b < 8; ++b) to |= static_cast<uint64_t>(table[(from >> (8 * b)) & 0xFF]) << (8 * b);
        std::memcpy(destination + i, &to, 8);
    }
    for (; i < count; ++i) destination[i] = table[source[i]];
}

void CopyBytes(uint8_t* destination, const uint8_t* source, uint16_t count) {
    std::memcpy(destination, source, count);
}

void RemapBytes(uint8_t* buffer, int32_t count, const RemapTable& table) {
    TranslateBytes(buffer, buffer, count, table);
}

std::string CheckRuns(const uint8_t* data, size_t size, int32_t width, int32_t rows, bool shadowRuns) {
    size_t at = 0;
    for (int32_t r = 0; r < rows; ++r) {
        std::string row = "row " + std::to_string(r) + ": ";
        if (size - at < 2) return row + "the data ends before its header";
        size_t length = Word(data + at) & kLengthMask;
        if (length < 2 || length > size - at) return row + "its record runs past the data";
        size_t end = at + length;
        size_t run = at + 2;
        int32_t covered = 0;
        while (covered < width) {
            if (end - run < 2) return row + "its runs end before the width is covered";
            uint16_t word = Word(data + run);
            int32_t count = word & kLengthMask;
            uint16_t kind = word & kKindMask;
            if (kind != kTransparentRun && kind != kLiteralRun && !(shadowRuns && kind == kShadowRun))
                return row + "a run of unknown kind";
            if (count > width - covered) return row + "a run overflows the row";
            run += 2;
            if (kind == kLiteralRun) {
                if (static_cast<size_t>(count) > end - run) return row + "a literal run passes its record";
                run += static_cast<size_t>(count);
            }
            covered += count;
        }
        // The decoders that draw whole rows walk each record to its end.
        if (run != end) return row + "its record goes on past the width";
        at = end;
    }
    if (at != size) return "the row records do not fill the data";
    return {};
}

void DecodeRuns(uint8_t* destination, const uint8_t* encoded, int32_t firstColumn, int32_t rowsToSkip,
                int32_t width, int32_t rows, int32_t destinationSkip, const RemapTable* literal) {
    if (literal != nullptr)
        Decode<false, true>(destination, encoded, firstColumn, rowsToSkip, width, rows, destinationSkip,
                            nullptr, literal);
    else
        Decode<false, false>(destination, encoded, firstColumn, rowsToSkip, width, rows, destinationSkip,
                             nullptr, nullptr);
}

void DecodeRunsShadow(uint8_t* destination, const uint8_t* encoded, int32_t firstColumn, int32_t rowsToSkip,
                      int32_t width, int32_t rows, int32_t destinationSkip, const RemapTable& shadow,
                      const RemapTable* literal) {
    if (literal != nullptr)
        Decode<true, true>(destination, encoded, firstColumn, rowsToSkip, width, rows, destinationSkip,
                           &shadow, literal);
    else
        Decode<true, false>(destination, encoded, firstColumn, rowsToSkip, width, rows, destinationSkip,
                            &shadow, nullptr);
}

std::optional<std::vector<uint8_t>> EncodeRuns(const uint8_t* pixels, int32_t width, int32_t rows,
                                               int32_t stride, bool shadowRuns) {
    std::vector<uint8_t> out;
    auto put = [&out](size_t at, uint16_t word) {
        out[at] = static_cast<uint8_t>(word);
        out[at + 1] = static_cast<uint8_t>(word >> 8);
    };
    auto kindOf = [shadowRuns](uint8_t pixel) {
        if (pixel == 0) return kTransparentRun;
        return shadowRuns && pixel == kShadow ? kShadowRun : kLiteralRun;
    };
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(r) * stride;
        size_t record = out.size();
        out.resize(record + 2);
        for (int32_t x = 0; x < width;) {
            RunKind kind = kindOf(row[x]);
            int32_t end = x + 1;
            while (end < width && end - x < kLengthMask && kindOf(row[end]) == kind) ++end;
            size_t word = out.size();
            out.resize(word + 2);
            put(word, static_cast<uint16_t>(kind | (end - x)));
            if (kind == kLiteralRun) out.insert(out.end(), row + x, row + end);
            x = end;
        }
        size_t length = out.size() - record;
        if (length > static_cast<size_t>(kLengthMask)) return std::nullopt;
        put(record, static_cast<uint16_t>(length));
    }
    return out;
}

int16_t RunPixelOpaque(const uint8_t* encoded, int32_t x, int32_t y) {
    const uint8_t* run = SkipRecords(encoded, y) + 2;
    int32_t start = 0;
    for (;;) {
        uint16_t word = Word(run);
        int32_t length = word & kLengthMask;
        uint16_t kind = word & kKindMask;
        if (x < start + length) return kind == kLiteralRun && run[2 + x - start] != kShadow ? 1 : 0;
        start += length;
        run += 2 + (kind == kLiteralRun ? length : 0);
    }
}

// The inner pixel loops and the row-encoded decoders.
#include "framework/display/Blit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kShadow = 255;
constexpr uint8_t kHighlight = 252;
constexpr int32_t kLengthMask = 0x0FFF;
constexpr uint16_t kKindMask = 0xF000;

uint16_t Word(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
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

// Copies bytes without a call: short copies in fixed-size moves that overlap at the end, up to 128 bytes in
// sixteen-byte steps. The compiler's own expansion of a copy of unknown size starts too slowly for the
// short rows and runs that make up sprites; longer copies go to memcpy.
inline void CopyShort(uint8_t* d, const uint8_t* s, int32_t count) {
    using Sixteen = uint8_t __attribute__((vector_size(16)));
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
        Sixteen chunk;
        for (int32_t x = 0; x + 16 < count; x += 16) {
            std::memcpy(&chunk, s + x, 16);
            std::memcpy(d + x, &chunk, 16);
        }
        std::memcpy(&chunk, s + count - 16, 16);
        std::memcpy(d + count - 16, &chunk, 16);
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

// Skips `count` row records.
const uint8_t* SkipRecords(const uint8_t* record, int32_t count) {
    for (int32_t r = 0; r < count; ++r) record += Word(record) & kLengthMask;
    return record;
}

// Draws `count` pixels of a run whose pixels start at `data` (literal runs only).
template <bool ShadowRuns>
void DrawRun(uint8_t* d, uint16_t kind, const uint8_t* data, int32_t count, const RemapTable* shadow,
             const RemapTable* literal) {
    if (kind == kLiteralRun) {
        if (literal != nullptr)
            TranslateBytes(d, data, count, *literal);
        else
            CopyShort(d, data, count);
    } else if (ShadowRuns && kind == kShadowRun) {
        RemapBytes(d, count, *shadow);
    }
}

template <bool ShadowRuns>
void Decode(uint8_t* destination, const uint8_t* encoded, int32_t firstColumn, int32_t rowsToSkip,
            int32_t width, int32_t rows, int32_t destinationSkip, const RemapTable* shadow,
            const RemapTable* literal) {
    if (width <= 0) return;
    const uint8_t* record = SkipRecords(encoded, rowsToSkip);
    uint8_t* d = destination;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* run = record + 2;
        int32_t pos = 0;
        while (pos < firstColumn) {
            uint16_t word = Word(run);
            int32_t length = word & kLengthMask;
            uint16_t kind = word & kKindMask;
            pos += length;
            if (pos > firstColumn) {
                int32_t n = std::min(pos - firstColumn, width);
                DrawRun<ShadowRuns>(d, kind, run + 2 + length - (pos - firstColumn), n, shadow, literal);
                d += n;
            }
            run += 2 + (kind == kLiteralRun ? length : 0);
        }
        int32_t drawn = pos - firstColumn;
        while (drawn < width) {
            uint16_t word = Word(run);
            int32_t length = word & kLengthMask;
            uint16_t kind = word & kKindMask;
            int32_t n = std::min(width - drawn, length);
            DrawRun<ShadowRuns>(d, kind, run + 2, n, shadow, literal);
            d += n;
            drawn += length;
            run += 2 + (kind == kLiteralRun ? length : 0);
        }
        d += destinationSkip;
        record += Word(record) & kLengthMask;
    }
}

}  // namespace

void BlitOpaque(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
                int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip) {
    EachRow(destination, destinationStart, source, sourceStart, width, rows, destinationSkip, sourceSkip,
            [width](uint8_t* d, const uint8_t* s) { CopyShort(d, s, width); });
}

void BlitKeyed(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
               int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip, uint8_t key) {
    using Sixteen = uint8_t __attribute__((vector_size(16)));
    const Sixteen keys = Sixteen{} + key;
    EachRow(destination, destinationStart, source, sourceStart, width, rows, destinationSkip, sourceSkip,
            [&](uint8_t* d, const uint8_t* s) {
                int32_t x = 0;
                // Sixteen pixels a step: the key pixels keep the destination's own bytes, written back.
                for (; x + 16 <= width; x += 16) {
                    Sixteen from, to;
                    std::memcpy(&from, s + x, 16);
                    std::memcpy(&to, d + x, 16);
                    const Sixteen isKey = reinterpret_cast<Sixteen>(from == keys);
                    to = (to & isKey) | (from & ~isKey);
                    std::memcpy(d + x, &to, 16);
                }
                for (; x < width; ++x)
                    if (s[x] != key) d[x] = s[x];
            });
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
    for (int32_t i = 0; i < count; ++i) destination[i] = table[source[i]];
}

void CopyBytes(uint8_t* destination, const uint8_t* source, uint16_t count) {
    std::memcpy(destination, source, count);
}

void RemapBytes(uint8_t* buffer, int32_t count, const RemapTable& table) {
    for (int32_t i = 0; i < count; ++i) buffer[i] = table[buffer[i]];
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
        at = end;
    }
    if (at != size) return "the row records do not fill the data";
    return {};
}

void DecodeRuns(uint8_t* destination, const uint8_t* encoded, int32_t firstColumn, int32_t rowsToSkip,
                int32_t width, int32_t rows, int32_t destinationSkip, const RemapTable* literal) {
    Decode<false>(destination, encoded, firstColumn, rowsToSkip, width, rows, destinationSkip, nullptr,
                  literal);
}

void DecodeRunsShadow(uint8_t* destination, const uint8_t* encoded, int32_t firstColumn, int32_t rowsToSkip,
                      int32_t width, int32_t rows, int32_t destinationSkip, const RemapTable& shadow,
                      const RemapTable* literal) {
    Decode<true>(destination, encoded, firstColumn, rowsToSkip, width, rows, destinationSkip, &shadow,
                 literal);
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

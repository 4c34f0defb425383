// The inner pixel loops: rectangle copies with one rule per pixel, byte fills and translations, and the
// decoders of row-encoded pixel data. They work on raw buffers the caller has clipped; none allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A 256-entry translation of palette indices.
using RemapTable = std::array<uint8_t, 256>;

// The widths of the vectors the loops work in: 16, 32 or 64 bytes.
enum class BlitVectors : int8_t { k16, k32, k64 };
// The widest the processor has; the loops use it unless limited.
BlitVectors ProcessorBlitVectors();
// Has the loops use vectors no wider than `widest` from now on, so that the loops of every width can be
// compared on one machine; k64 lifts the limit.
void LimitBlitVectors(BlitVectors widest);

// Rectangle loops: start at destination + destinationStart and source + sourceStart, apply the rule to
// `width` pixels of each row left to right, then add the two skips (stride - width); `rows` rows. Width 0
// draws nothing. Source 0 is transparent for every loop but the opaque one; 255 is the shadow value and 252
// the highlight value where a loop names them.
void BlitOpaque(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
                int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip);
// Copies every byte that is not `key`.
void BlitKeyed(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
               int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip, uint8_t key);
// One rectangle of a keyed copy: `rows` rows of `width` pixels, the rows `destinationStride` and
// `sourceStride` bytes apart.
struct KeyedRectangle {
    uint8_t* destination;
    const uint8_t* source;
    int32_t width;
    int32_t rows;
    int32_t destinationStride;
    int32_t sourceStride;
};
// BlitKeyed with key 0 for each rectangle in turn (nothing for one without pixels): many small pictures for
// the price of one call.
void BlitKeyedRectangles(const KeyedRectangle* rectangles, size_t count);
// 255 turns the destination pixel d into shadow[d]; other non-zero pixels are copied.
void BlitShadow(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
                int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip,
                const RemapTable& shadow);
// As BlitShadow, and 252 turns d into highlight[d].
void BlitShadowHighlight(uint8_t* destination, int32_t destinationStart, const uint8_t* source,
                         int32_t sourceStart, int32_t width, uint16_t rows, int32_t destinationSkip,
                         int32_t sourceSkip, const RemapTable& shadow, const RemapTable& highlight);
// Non-zero pixels s become table[s].
void BlitRemap(uint8_t* destination, int32_t destinationStart, const uint8_t* source, int32_t sourceStart,
               int32_t width, uint16_t rows, int32_t destinationSkip, int32_t sourceSkip,
               const RemapTable& table);
// 255 turns d into table[shadow[d]]; other non-zero pixels s become table[s].
void BlitShadowRemap(uint8_t* destination, int32_t destinationStart, const uint8_t* source,
                     int32_t sourceStart, int32_t width, uint16_t rows, int32_t destinationSkip,
                     int32_t sourceSkip, const RemapTable& shadow, const RemapTable& table);

void FillBytes(uint8_t* destination, int32_t count, uint8_t colour);
// destination[i] := table[source[i]].
void TranslateBytes(uint8_t* destination, const uint8_t* source, int32_t count, const RemapTable& table);
void CopyBytes(uint8_t* destination, const uint8_t* source, uint16_t count);
// buffer[i] := table[buffer[i]] in place.
void RemapBytes(uint8_t* buffer, int32_t count, const RemapTable& table);

// Row-encoded pixel data: each image row is a record of a 16-bit header (its low 12 bits the record's length
// in bytes, header included) and runs whose lengths add up to the bitmap's width. A run is a 16-bit word,
// the low 12 bits its length and the top 4 bits its kind, followed by the pixels of a literal run.
enum RunKind : uint16_t { kTransparentRun = 0x0000, kLiteralRun = 0x2000, kShadowRun = 0x4000 };

// Checks `rows` row records of `size` bytes against a bitmap `width` pixels wide: every header and run
// inside its record, only the kinds the pixel type allows (shadow runs only when `shadowRuns`), the runs of
// each row covering exactly the width and ending its record, and the records filling the data exactly.
// Answers an empty string for sound data, else what is wrong. The decoders below trust data that passed this
// check.
std::string CheckRuns(const uint8_t* data, size_t size, int32_t width, int32_t rows, bool shadowRuns);

// Draws `rows` encoded rows after skipping `rowsToSkip` records: columns firstColumn to firstColumn + width -
// 1 of each row, from `destination` at its first pixel, adding `destinationSkip` after each row. Literal
// pixels are copied, or translated through `literal` when it is not null.
void DecodeRuns(uint8_t* destination, const uint8_t* encoded, int32_t firstColumn, int32_t rowsToSkip,
                int32_t width, int32_t rows, int32_t destinationSkip, const RemapTable* literal);
// The same with shadow runs, which turn each destination pixel d into shadow[d].
void DecodeRunsShadow(uint8_t* destination, const uint8_t* encoded, int32_t firstColumn, int32_t rowsToSkip,
                      int32_t width, int32_t rows, int32_t destinationSkip, const RemapTable& shadow,
                      const RemapTable* literal);
// Encodes `rows` rows of `width` pixels, `stride` bytes apart, in file order: 0 as transparent runs, 255 as
// shadow runs when `shadowRuns`, everything else as literals. Nothing when a row's record would exceed the
// 4095 bytes its header can hold.
std::optional<std::vector<uint8_t>> EncodeRuns(const uint8_t* pixels, int32_t width, int32_t rows,
                                               int32_t stride, bool shadowRuns);
// 1 when column x of record y lies in a literal run and is not 255; else 0.
int16_t RunPixelOpaque(const uint8_t* encoded, int32_t x, int32_t y);

// The rectangle loops against golden buffers, and the row-encoded decoders, their check and hit test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/display/Blit.h"
#include "tests/fixtures/CaseNames.h"

namespace {

using ::testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

// The sum wraps when cast to a byte, so the last entries run over to the start: Shifted(2) maps
// 252 to 254 but 255 to 1. As each table adds a different amount, the value of a golden pixel
// tells which table it went through.
RemapTable Shifted(int by) {
    RemapTable table;
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(i + by);
    return table;
}

// Over the background of 40 the tables give distinct results: 41 for the shadow, 43 for the
// highlight, 42 for kTable.
const RemapTable kShadow = Shifted(1);
const RemapTable kHighlight = Shifted(3);
const RemapTable kTable = Shifted(2);

// Two source rows of width 7 in a stride of 9 (padding 99, never drawn) over a background of 40 in a stride
// of 8 (padding 77, never written).
const Bytes kSource = {0, 7, 255, 252, 9, 0, 255, 99, 99, 255, 0, 9, 0, 252, 7, 0, 99, 99};

using Loop = std::function<void(uint8_t* d, const uint8_t* s, int32_t width)>;

// One loop with its own key or tables bound inside `loop`, so that the tests can call them all
// alike. `expected` is the whole destination of 16 bytes, padding included, which lets one
// comparison catch stray writes as well as wrong pixels.
struct LoopCase {
    const char* what;
    Loop loop;
    Bytes expected;
};

// Two rows of seven pixels and one padding byte each. It returns a fresh buffer, so it serves both
// as the destination to draw on and as the expected result when nothing is drawn.
Bytes Background() {
    return {40, 40, 40, 40, 40, 40, 40, 77, 40, 40, 40, 40, 40, 40, 40, 77};
}

class RectangleLoop : public ::testing::TestWithParam<LoopCase> {};

// The second row proves the skips: with width 7 the loops are given 1 for the destination and 2
// for the source, which brings them to offsets 8 and 9. A wrong skip would shift all of the second
// row or draw a 99.
TEST_P(RectangleLoop, AppliesItsRuleToEachRowAndLandsOnTheNextAfterTheSkips) {
    Bytes destination = Background();
    GetParam().loop(destination.data(), kSource.data(), 7);
    EXPECT_THAT(destination, ElementsAreArray(GetParam().expected));
}

// The cases take their skips from the width, so here they are 8 and 9, a whole stride each, with
// two rows still asked for. A loop that tests its count only after the first pixel would write and
// fail.
TEST_P(RectangleLoop, DrawsNothingForWidthZero) {
    Bytes destination = Background();
    GetParam().loop(destination.data(), kSource.data(), 0);
    EXPECT_THAT(destination, ElementsAreArray(Background()));
}

// The source bytes 0, 255 and 252 are the ones whose treatment differs between the cases. In the
// keyed and table cases 0 leaves the 40 in place. 255 is copied by the opaque and keyed loops, but
// shadows the destination in the three shadow cases. 252 is a plain pixel except with the
// highlight table, where it gives 43.
INSTANTIATE_TEST_SUITE_P(
    Blit, RectangleLoop,
    ::testing::Values(
        LoopCase{"opaque",
                 [](uint8_t* d, const uint8_t* s, int32_t w) { BlitOpaque(d, 0, s, 0, w, 2, 8 - w, 9 - w); },
                 {0, 7, 255, 252, 9, 0, 255, 77, 255, 0, 9, 0, 252, 7, 0, 77}},
        LoopCase{
            "keyed",
            [](uint8_t* d, const uint8_t* s, int32_t w) { BlitKeyed(d, 0, s, 0, w, 2, 8 - w, 9 - w, 0); },
            {40, 7, 255, 252, 9, 40, 255, 77, 255, 40, 9, 40, 252, 7, 40, 77}},
        LoopCase{"shadow",
                 [](uint8_t* d, const uint8_t* s, int32_t w) {
                     // A source of 255 replaces the destination by its own shadow entry, 40 to 41,
                     // and the 255 itself is not drawn. 252 is copied, as this loop has no
                     // highlight table.
                     BlitShadow(d, 0, s, 0, w, 2, 8 - w, 9 - w, kShadow);
                 },
                 {40, 7, 41, 252, 9, 40, 41, 77, 41, 40, 9, 40, 252, 7, 40, 77}},
        LoopCase{"shadow and highlight",
                 [](uint8_t* d, const uint8_t* s, int32_t w) {
                     // The same source as for the shadow loop, but 252 now takes the destination
                     // through kHighlight, 40 to 43, in both rows.
                     BlitShadowHighlight(d, 0, s, 0, w, 2, 8 - w, 9 - w, kShadow, kHighlight);
                 },
                 {40, 7, 41, 43, 9, 40, 41, 77, 41, 40, 9, 40, 43, 7, 40, 77}},
        LoopCase{"remap",
                 [](uint8_t* d, const uint8_t* s,
                    int32_t w) { BlitRemap(d, 0, s, 0, w, 2, 8 - w, 9 - w, kTable); },
                 {40, 9, 1, 254, 11, 40, 1, 77, 1, 40, 11, 40, 254, 9, 40, 77}},
        LoopCase{"shadow remap",
                 [](uint8_t* d, const uint8_t* s,
                    int32_t w) { BlitShadowRemap(d, 0, s, 0, w, 2, 8 - w, 9 - w, kShadow, kTable); },
                 {40, 9, 43, 254, 11, 40, 43, 77, 43, 40, 11, 40, 254, 9, 40, 77}}),
    fixtures::NameFromWhat());

// Runs `body` with the loops held to each vector width the processor has, and then to its own.
template <class Body>
void AtEveryVectorWidth(Body body) {
    // The widths must stay in ascending order, because the loop stops at the first one the
    // processor lacks. A body that uses ASSERT leaves only itself on failure, so the remaining
    // widths still run and the limit is still lifted at the end.
    for (const BlitVectors widest : {BlitVectors::k16, BlitVectors::k32, BlitVectors::k64}) {
        if (widest > ProcessorBlitVectors()) break;
        LimitBlitVectors(widest);
        // The trace lasts until the end of this pass and is added to any failure inside `body`.
        // The shift counts on the enumerators being 0, 1 and 2, which gives 16, 32 and 64.
        SCOPED_TRACE("vectors of " + std::to_string(16 << static_cast<int>(widest)) + " bytes");
        body();
    }
    // The limit outlives the calls that run under it, so it has to be raised again here, or later
    // tests would run with the last width tried.
    LimitBlitVectors(BlitVectors::k64);
}

TEST(WideRows, OpaqueAndKeyedCopiesWriteExactlyTheirPixelsAcrossWholeAndPartSteps) {
    AtEveryVectorWidth([] {
        // Two rows of 37 in strides of 40: sixteen keys, sixteen mixed, a tail of five.
        Bytes source(80, 0);
        // Both rows get the same pixels: every multiple of 3 from 18 to 36 is the key and the
        // others hold their own column number, so a pixel that lands in the wrong column shows by
        // its value.
        for (size_t x = 16; x < 37; ++x)
            source[x] = source[40 + x] = x % 3 == 0 ? 0 : static_cast<uint8_t>(x);
        Bytes expectedKeyed(80, 1), expectedOpaque(80, 1);
        // The expected buffers start at 1 everywhere and only columns 0 to 36 are touched, so the
        // three padding bytes of each row must still be 1 after the draw. The opaque copy writes
        // the zeros too; the keyed one leaves 1 there.
        for (size_t x = 0; x < 37; ++x)
            for (size_t row : {0u, 40u}) {
                expectedOpaque[row + x] = source[row + x];
                if (source[row + x] != 0) expectedKeyed[row + x] = source[row + x];
            }
        Bytes destination(80, 1);
        BlitKeyed(destination.data(), 0, source.data(), 0, 37, 2, 3, 3, 0);
        EXPECT_THAT(destination, ElementsAreArray(expectedKeyed));
        // The buffer still holds the keyed result, so it is reset; otherwise pixels the opaque
        // loop missed could already be right.
        destination.assign(80, 1);
        BlitOpaque(destination.data(), 0, source.data(), 0, 37, 2, 3, 3);
        EXPECT_THAT(destination, ElementsAreArray(expectedOpaque));
    });
}

TEST(WideRows, KeyedCopiesOfEveryWidthDrawWhatThePixelRuleDraws) {
    // Three rows in strides three wider, keys scattered and in runs; the padding is never written.
    AtEveryVectorWidth([] {
        // Both keys matter: 0 is the common one, and with 9 a loop that compares with a fixed 0
        // would draw the key pixels.
        for (int32_t width = 1; width <= 80; ++width)
            for (const uint8_t key : {uint8_t{0}, uint8_t{9}}) {
                const auto stride = static_cast<size_t>(width) + 3;
                Bytes source(3 * stride), destination(3 * stride);
                // The first condition scatters keys, the second makes runs of six in every
                // eighteen bytes. The other pixels are 20 to 219, so none equals either key by
                // accident. The destination cycles through 1 to 13, so a kept pixel has to be the
                // one from its own place and not a neighbour's.
                for (size_t i = 0; i < source.size(); ++i) {
                    source[i] =
                        (i * 7) % 11 < 5 || (i / 6) % 3 == 0 ? key : static_cast<uint8_t>(i % 200 + 20);
                    destination[i] = static_cast<uint8_t>(i % 13 + 1);
                }
                // The expected result comes from a plain loop over single pixels. It starts as a
                // copy of the destination, so key pixels and the three padding bytes after each
                // row have to keep their old values.
                Bytes expected = destination;
                for (size_t row = 0; row < 3; ++row)
                    for (size_t x = 0; x < static_cast<size_t>(width); ++x)
                        if (source[row * stride + x] != key)
                            expected[row * stride + x] = source[row * stride + x];
                BlitKeyed(destination.data(), 0, source.data(), 0, width, 3, 3, 3, key);
                EXPECT_THAT(destination, ElementsAreArray(expected))
                    << "width " << width << ", key " << int{key};
            }
    });
}

// Rectangles of every width up to 150 and one to three rows, overlapping each other and written by one
// call, make what BlitKeyed makes of each in turn.
TEST(WideRows, KeyedRectanglesInOneCallDrawAsEachInTurn) {
    AtEveryVectorWidth([] {
        constexpr int32_t kStride = 170;
        Bytes source(4 * kStride);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = (i * 5) % 7 < 2 ? 0 : static_cast<uint8_t>(i % 199 + 30);
        // `together` must not be resized after this, as the rectangles below hold pointers into
        // it. It is filled before it is copied, so both buffers start out the same.
        Bytes together(6 * kStride), inTurn;
        for (size_t i = 0; i < together.size(); ++i) together[i] = static_cast<uint8_t>(i % 17 + 1);
        inTurn = together;
        std::vector<KeyedRectangle> rectangles;
        for (int32_t width = 1; width <= 150; ++width) {
            // The ranges keep each rectangle inside the buffers: x is at most 18, so x + width
            // stays within 168 of the 170 columns, and y + rows is at most 6. Width 149, for
            // example, gives 3 rows at x 17, y 1 and source column 4, ending before column 166.
            // Since the rectangles overlap, the result depends on their order.
            const int32_t rows = 1 + width % 3, x = (width * 7) % 19, y = width % 4, from = width % 5;
            // A rectangle carries whole strides, where BlitKeyed below takes the bytes left after
            // the width, kStride - width. It carries no key either, so the comparison is with key
            // 0.
            rectangles.push_back(KeyedRectangle{together.data() + y * kStride + x, source.data() + from,
                                                width, rows, kStride, kStride});
            BlitKeyed(inTurn.data(), y * kStride + x, source.data(), from, width, static_cast<uint16_t>(rows),
                      kStride - width, kStride - width, 0);
        }
        BlitKeyedRectangles(rectangles.data(), rectangles.size());
        EXPECT_THAT(together, ElementsAreArray(inTurn));
    });
}

TEST(WideRows, OpaqueCopiesOfEveryWidthCopyTheRowsAndNothingElse) {
    // Widths across the fixed-size moves, the vector steps and the longer copies; the padding is never
    // written.
    AtEveryVectorWidth([] {
        for (int32_t width = 1; width <= 140; ++width) {
            const auto stride = static_cast<size_t>(width) + 3;
            Bytes source(3 * stride), destination(3 * stride, 1);
            // Source bytes run from 2 to 252 and the destination is all 1, so every copied byte
            // differs from what was there: neither a missed pixel nor a write into the padding can
            // go unseen.
            for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i % 251 + 2);
            Bytes expected = destination;
            for (size_t row = 0; row < 3; ++row)
                for (size_t x = 0; x < static_cast<size_t>(width); ++x)
                    expected[row * stride + x] = source[row * stride + x];
            BlitOpaque(destination.data(), 0, source.data(), 0, width, 3, 3, 3);
            EXPECT_THAT(destination, ElementsAreArray(expected)) << "width " << width;
        }
    });
}

// The four steps share one buffer and each builds on the last, so their order matters. Each of the
// first three stops short of the end, and the byte after its range must keep its value.
TEST(ByteOperations, FillTranslateCopyAndRemap) {
    Bytes buffer(7, 0);
    FillBytes(buffer.data() + 1, 5, 9);
    EXPECT_THAT(buffer, ElementsAreArray(Bytes{0, 9, 9, 9, 9, 9, 0}));
    const Bytes source = {1, 2, 3, 4, 5, 6, 7};
    // Reads six source bytes and writes them shifted by 2; the seventh byte of the buffer stays 0.
    TranslateBytes(buffer.data(), source.data(), 6, kTable);
    EXPECT_THAT(buffer, ElementsAreArray(Bytes{3, 4, 5, 6, 7, 8, 0}));
    // Copies only five bytes, so the 8 left by the translation survives at index 5.
    CopyBytes(buffer.data(), source.data(), 5);
    EXPECT_THAT(buffer, ElementsAreArray(Bytes{1, 2, 3, 4, 5, 8, 0}));
    // Works in place on all seven bytes: the 8 becomes 9 and the last 0 becomes 1.
    RemapBytes(buffer.data(), 7, kShadow);
    EXPECT_THAT(buffer, ElementsAreArray(Bytes{2, 3, 4, 5, 6, 9, 1}));
}

// Row records built from their runs: {kind, length, literal bytes}.
struct Run {
    uint16_t kind;
    uint16_t length;
    Bytes literal;
};

// Appends the low byte first, the byte order of both run words and record headers.
void Word(Bytes& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word));
    out.push_back(static_cast<uint8_t>(word >> 8));
}

// Kind and length share one word, so the length must stay clear of the kind's bits. The header
// counts its own two bytes: kExampleRow has three run words and four literal bytes, 10 in all, and
// its header says 12.
Bytes Row(const std::vector<Run>& runs) {
    Bytes body;
    for (const Run& run : runs) {
        Word(body, static_cast<uint16_t>(run.kind | run.length));
        body.insert(body.end(), run.literal.begin(), run.literal.end());
    }
    Bytes record(body.size() + 2);
    record[0] = static_cast<uint8_t>(record.size());
    record[1] = static_cast<uint8_t>(record.size() >> 8);
    std::copy(body.begin(), body.end(), record.begin() + 2);
    return record;
}

// Records simply follow one another with no table of offsets, so a row is reached by stepping over
// the headers before it. The same helper appends stray bytes, passed as a further row.
Bytes Rows(const std::vector<Bytes>& rows) {
    Bytes data;
    for (const Bytes& row : rows) data.insert(data.end(), row.begin(), row.end());
    return data;
}

// Width 8: transparent 3, literal a b c d, transparent 1.
const Bytes kExampleRow =
    Row({{kTransparentRun, 3, {}}, {kLiteralRun, 4, {11, 12, 13, 14}}, {kTransparentRun, 1, {}}});

// Columns 5 to 7 are drawn. The literal covers columns 3 to 6, so its first two bytes, 11 and 12,
// must be passed over without being drawn; 13 and 14 land at the start and column 7 is
// transparent. The fourth byte of the destination lies past the width and must stay 40.
TEST(DecodeRuns, DrawsTheColumnsRightOfTheFirstColumnThatAStraddlingRunHolds) {
    Bytes destination = {40, 40, 40, 40};
    DecodeRuns(destination.data(), kExampleRow.data(), 5, 0, 3, 1, 0, nullptr);
    EXPECT_THAT(destination, ElementsAreArray(Bytes{13, 14, 40, 40}));
}

TEST(DecodeRuns, CutsALiteralAtTheRightEdgeAndFindsEachRowByItsHeader) {
    const Bytes data =
        Rows({Row({{kLiteralRun, 8, {1, 2, 3, 4, 5, 6, 7, 8}}}), kExampleRow,
              Row({{kTransparentRun, 1, {}}, {kLiteralRun, 7, {21, 22, 23, 24, 25, 26, 27}}})});
    // Columns 2 to 5 of rows 1 and 2 into a destination of stride 6, through the literal table.
    Bytes destination(12, 40);
    // Row 1 gives one transparent column and then 11, 12, 13, drawn as 13, 14, 15. Row 2 gives 22
    // to 25, drawn as 24 to 27. The skip of 2 leaves the last two bytes of each destination row
    // alone.
    DecodeRuns(destination.data(), data.data(), 2, 1, 4, 2, 2, &kTable);
    EXPECT_THAT(destination, ElementsAreArray(Bytes{40, 13, 14, 15, 40, 40, 24, 25, 26, 27, 40, 40}));
}

TEST(DecodeRunsShadow, ShadowRunsPassTheDestinationThroughTheShadowTableNeverTheLiteralTable) {
    const Bytes data = Row({{kShadowRun, 2, {}}, {kLiteralRun, 2, {7, 8}}, {kTransparentRun, 1, {}}});
    Bytes destination = {40, 50, 60, 70, 80};
    // The shadow run turns 40 and 50 into 41 and 51; had they gone through kTable as well they
    // would be 43 and 53. The literals 7 and 8 do take kTable and become 9 and 10.
    DecodeRunsShadow(destination.data(), data.data(), 0, 0, 5, 1, 0, kShadow, &kTable);
    EXPECT_THAT(destination, ElementsAreArray(Bytes{41, 51, 9, 10, 80}));
    destination = {40, 50, 60, 70, 80};
    // Starting at column 1 cuts the shadow run in half: one shadowed pixel is left, then the
    // literal 7, and the width of 2 ends the draw before the 8.
    DecodeRunsShadow(destination.data(), data.data(), 1, 0, 2, 1, 0, kShadow, nullptr);
    EXPECT_THAT(destination, ElementsAreArray(Bytes{41, 7, 60, 70, 80}));
}

// A row of a transparent run of 3, a literal run of every length up to 140 and a tail of a shadow run of 2
// and a transparent run of 1, a shadow run of 3, or nothing (shadow runs are transparent for the decoder
// without them), drawn whole and cut at either edge, with and without the literal table, at every vector
// width: every column drawn takes its run's rule and no byte around them changes.
TEST(DecodeRuns, RunsOfEveryLengthWriteExactlyTheirColumns) {
    AtEveryVectorWidth([] {
        for (uint16_t n = 1; n <= 140; ++n) {
            Bytes literal(n);
            for (uint16_t i = 0; i < n; ++i) literal[i] = static_cast<uint8_t>(i % 250 + 1);
            for (const int32_t tail : {2, 1, 0})
                for (bool shadowRuns : {false, true}) {
                    // Without shadow runs the tail becomes transparent but keeps its length, so
                    // the same columns and expected positions serve both decoders.
                    const uint16_t shadowKind = shadowRuns ? kShadowRun : kTransparentRun;
                    // The leading :: is needed inside a test body, where plain Run would find the
                    // member function of testing::Test first.
                    std::vector<::Run> runs = {{kTransparentRun, 3, {}}, {kLiteralRun, n, literal}};
                    if (tail == 2) runs.insert(runs.end(), {{shadowKind, 2, {}}, {kTransparentRun, 1, {}}});
                    if (tail == 1) runs.push_back({shadowKind, 3, {}});
                    const int32_t shadowed = tail == 2 ? 2 : tail == 1 ? 3 : 0;
                    const int32_t full = n + 3 + (tail == 0 ? 0 : 3);
                    const Bytes row = Row(runs);
                    // The first column falls at the row's start, inside the transparent run, on
                    // the literal's first and second pixels, in its middle and just after it. Each
                    // is drawn to the row's end and for half of what remains, rounded up. For n =
                    // 10 and a tail of 2 the row has 16 columns, and first = 8 is drawn with
                    // widths 8 and 4.
                    for (const RemapTable* table : {static_cast<const RemapTable*>(nullptr), &kTable})
                        for (int32_t first : {0, 1, 3, 4, 3 + n / 2, n + 3})
                            for (int32_t width : {full - first, (full - first + 1) / 2}) {
                                // Without a tail, n + 3 is the end of the row and no column
                                // remains.
                                if (width <= 0) continue;
                                // Eight bytes lie before the drawn pixels and at least eight after
                                // them. They hold 40 like the background and must keep it.
                                Bytes destination(static_cast<size_t>(full + 16), 40);
                                if (shadowRuns)
                                    DecodeRunsShadow(destination.data() + 8, row.data(), first, 0, width, 1,
                                                     0, kShadow, table);
                                else
                                    DecodeRuns(destination.data() + 8, row.data(), first, 0, width, 1, 0,
                                               table);
                                Bytes expected(destination.size(), 40);
                                // `c` counts columns of the picture, while the destination begins
                                // at column `first`; hence the offset 8 + c - first.
                                for (int32_t c = first; c < first + width; ++c) {
                                    uint8_t& pixel = expected[static_cast<size_t>(8 + c - first)];
                                    if (c >= 3 && c < 3 + n) {
                                        const uint8_t value = literal[static_cast<size_t>(c - 3)];
                                        pixel = table != nullptr ? (*table)[value] : value;
                                    } else if (shadowRuns && c >= 3 + n && c < 3 + n + shadowed) {
                                        pixel = kShadow[40];
                                    }
                                }
                                // ASSERT leaves the body at the first mismatch, so a broken
                                // decoder reports one case for each vector width and not
                                // thousands.
                                ASSERT_THAT(destination, ElementsAreArray(expected))
                                    << "literal " << n << ", tail of " << tail << " words, columns " << first
                                    << " to " << first + width - 1 << (table != nullptr ? ", translated" : "")
                                    << (shadowRuns ? ", shadow runs" : "");
                            }
                }
        }
    });
}

// In the first two records the literal is the last thing, so the next header follows directly. A
// decoder that expects another run word after a literal would read that header as a run. No record
// holds a shadow run, so both decoders must draw the same.
TEST(DecodeRuns, RowsEndingInALiteralRunOrMadeOfOneRunAreDrawnWhole) {
    const Bytes data = Rows({Row({{kTransparentRun, 1, {}}, {kLiteralRun, 2, {5, 6}}}),
                             Row({{kLiteralRun, 3, {7, 8, 9}}}), Row({{kTransparentRun, 3, {}}})});
    for (bool shadowRuns : {false, true}) {
        Bytes destination(9, 40);
        if (shadowRuns)
            DecodeRunsShadow(destination.data(), data.data(), 0, 0, 3, 3, 0, kShadow, nullptr);
        else
            DecodeRuns(destination.data(), data.data(), 0, 0, 3, 3, 0, nullptr);
        EXPECT_THAT(destination, ElementsAreArray(Bytes{40, 5, 6, 7, 8, 9, 40, 40, 40}));
    }
}

// Only a header's low 12 bits give its record's length: bits above them, on the first, a middle or the
// last record, change nothing drawn.
TEST(DecodeRuns, HeadersFindTheirRowsByTheirLengthBitsAlone) {
    const Bytes rows[] = {Row({{kTransparentRun, 1, {}}, {kLiteralRun, 2, {5, 6}}}),
                          Row({{kLiteralRun, 3, {7, 8, 9}}}),
                          Row({{kLiteralRun, 2, {1, 2}}, {kTransparentRun, 1, {}}})};
    for (size_t marked = 0; marked < std::size(rows); ++marked) {
        Bytes data;
        for (size_t r = 0; r < std::size(rows); ++r) {
            const size_t at = data.size();
            data.insert(data.end(), rows[r].begin(), rows[r].end());
            // The high byte of the header is at + 1. 0xA0 sets only bits of its upper half, which
            // leaves the low 12 bits, the length, as they were.
            if (r == marked) data[at + 1] |= 0xA0;
        }
        Bytes destination(9, 40);
        DecodeRuns(destination.data(), data.data(), 0, 0, 3, 3, 0, nullptr);
        EXPECT_THAT(destination, ElementsAreArray(Bytes{40, 5, 6, 7, 8, 9, 1, 2, 40}))
            << "marked row " << marked;
    }
}

// Row 1 has a shadow run in columns 0 and 1 and a literal 255 in column 3, and none of these
// counts as opaque. Asking for row 1 also makes the lookup step over row 0 by its header.
TEST(RunPixelOpaque, OnlyLiteralPixelsOtherThan255AreOpaque) {
    const Bytes data =
        Rows({kExampleRow, Row({{kShadowRun, 2, {}}, {kLiteralRun, 6, {1, 255, 3, 4, 5, 6}}})});
    const std::vector<int16_t> row0 = {0, 0, 0, 1, 1, 1, 1, 0};
    const std::vector<int16_t> row1 = {0, 0, 1, 0, 1, 1, 1, 1};
    for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(RunPixelOpaque(data.data(), x, 0), row0[static_cast<size_t>(x)]) << "row 0, column " << x;
        EXPECT_EQ(RunPixelOpaque(data.data(), x, 1), row1[static_cast<size_t>(x)]) << "row 1, column " << x;
    }
}

// `shadowRuns` tells the check whether shadow runs are allowed in `data`. It is true in all cases
// but the one about shadow runs, so that the damage alone has to cause the refusal.
struct DamagedRuns {
    const char* what;
    Bytes data;
    bool shadowRuns;
};

class CheckRunsRefuses : public ::testing::TestWithParam<DamagedRuns> {};

// Every case is checked as a picture of 8 columns and 2 rows, so its data has to be damaged for
// exactly that size. The check reports a reason as text, and an empty text means that it accepts.
TEST_P(CheckRunsRefuses, DataTheDecodersWouldOverrun) {
    const Bytes& data = GetParam().data;
    EXPECT_NE(CheckRuns(data.data(), data.size(), 8, 2, GetParam().shadowRuns), "");
}

// `by` must not exceed the size of the data, since the unsigned difference would wrap to a huge
// size.
Bytes Truncated(Bytes data, size_t by) {
    data.resize(data.size() - by);
    return data;
}

// Rewrites only the 12 length bits and keeps the four above them; the bytes of the record stay as
// they are, so header and content can disagree. `length` must be below 4096, or its upper bits
// would spill into the four that are kept.
Bytes HeaderSays(Bytes row, uint16_t length) {
    row[0] = static_cast<uint8_t>(length);
    row[1] = static_cast<uint8_t>((row[1] & 0xF0) | (length >> 8));
    return row;
}

// Most cases start with the sound kExampleRow, so the check has to step past a good record before
// it meets the damage. The widths are near misses where possible: runs of 3 + 6 = 9 columns or of
// 7, against a width of 8. An empty run after the eighth column is refused too, though it adds no
// columns.
INSTANTIATE_TEST_SUITE_P(
    Blit, CheckRunsRefuses,
    ::testing::Values(
        DamagedRuns{
            "a run that overflows its row",
            Rows({kExampleRow, Row({{kTransparentRun, 3, {}}, {kLiteralRun, 6, {1, 2, 3, 4, 5, 6}}})}), true},
        DamagedRuns{"runs short of the width", Rows({kExampleRow, Row({{kTransparentRun, 7, {}}})}), true},
        DamagedRuns{"a shadow run in data without them", Rows({kExampleRow, Row({{kShadowRun, 8, {}}})}),
                    false},
        DamagedRuns{"a run of an unknown kind", Rows({kExampleRow, Row({{0x6000, 8, {}}})}), true},
        DamagedRuns{"a record longer than the data", Rows({kExampleRow, HeaderSays(kExampleRow, 40)}), true},
        DamagedRuns{"a record shorter than its header", Rows({kExampleRow, HeaderSays(kExampleRow, 1)}),
                    true},
        DamagedRuns{
            "a literal past its record",
            Rows({kExampleRow, HeaderSays(kExampleRow, static_cast<uint16_t>(kExampleRow.size() - 1))}),
            true},
        DamagedRuns{"a missing row", kExampleRow, true},
        DamagedRuns{"data cut inside the last row", Truncated(Rows({kExampleRow, kExampleRow}), 3), true},
        DamagedRuns{"bytes after the last row", Rows({kExampleRow, kExampleRow, Bytes{0}}), true},
        DamagedRuns{
            "runs past the width after a row of exactly the width",
            Rows({kExampleRow, Row({{kLiteralRun, 8, {1, 2, 3, 4, 5, 6, 7, 8}}, {kLiteralRun, 2, {9, 9}}})}),
            true},
        DamagedRuns{"an empty run past the width",
                    Rows({kExampleRow, Row({{kShadowRun, 8, {}}, {kShadowRun, 0, {}}})}), true},
        DamagedRuns{"a byte after the runs of a row",
                    Rows({kExampleRow, Rows({Row({{kTransparentRun, 8, {}}}), {0}})}), true}),
    fixtures::NameFromWhat());

// The refusals alone would also pass with a check that turns everything down; this holds it to
// accepting sound rows. The second call forbids shadow runs on a row that has none.
TEST(CheckRuns, AcceptsSoundRowsOfEitherKind) {
    const Bytes data =
        Rows({kExampleRow, Row({{kShadowRun, 2, {}}, {kLiteralRun, 6, {1, 255, 3, 4, 5, 6}}})});
    EXPECT_EQ(CheckRuns(data.data(), data.size(), 8, 2, true), "");
    EXPECT_EQ(CheckRuns(kExampleRow.data(), kExampleRow.size(), 8, 1, false), "");
}

// A picture of random rows: runs of random kinds and lengths that cover the width, and in some rows a
// damage: runs past the width, a length changed, a stray byte or a header a byte short.
struct RandomPicture {
    Bytes data;
    int32_t width;
    int32_t rows;
    bool shadowRuns;
};

// All randomness comes from the generator passed in, so a given state gives the same picture
// again. Damage is chosen for each row, and half of the rows get none, so pictures with more rows
// are less often sound.
RandomPicture MakeRandomPicture(std::mt19937& random) {
    // Gives 0 to n - 1; `n` must be at least 1.
    auto below = [&random](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(random); };
    const uint16_t kinds[] = {kTransparentRun, kLiteralRun, kShadowRun};
    // The braces fix the order of the draws from left to right, which keeps the picture
    // repeatable.
    RandomPicture picture{{}, 1 + below(40), 1 + below(5), below(2) == 1};
    // A third of the runs take any length from 0 to `most`, so empty runs occur; the others are 1
    // to 8 long, which puts several runs in a row.
    auto randomRun = [&](int32_t most) {
        const auto length =
            static_cast<uint16_t>(below(3) == 0 ? below(most + 1) : 1 + below(std::min(most, 8)));
        // The shadow kind stands last in `kinds`, so drawing below 2 leaves it out of pictures
        // without shadow runs.
        const uint16_t kind = kinds[below(picture.shadowRuns ? 3 : 2)];
        Bytes literal;
        if (kind == kLiteralRun)
            for (uint16_t i = 0; i < length; ++i) literal.push_back(static_cast<uint8_t>(1 + below(200)));
        return ::Run{kind, length, literal};
    };
    for (int32_t r = 0; r < picture.rows; ++r) {
        std::vector<::Run> runs;
        // No run is longer than what is left, so the runs end exactly at the width. An empty run
        // makes no progress and the loop just draws another.
        for (int32_t covered = 0; covered < picture.width;) {
            runs.push_back(randomRun(picture.width - covered));
            covered += runs.back().length;
        }
        const int32_t damage = below(8);
        if (damage == 0)
            for (int32_t extra = 1 + below(2); extra > 0; --extra) runs.push_back(randomRun(picture.width));
        // Only the number changes: a literal run lengthened here gets no further byte and so
        // claims the first byte of whatever follows it.
        if (damage == 1) runs[static_cast<size_t>(below(static_cast<int32_t>(runs.size())))].length += 1;
        Bytes record = Row(runs);
        // The header is raised along with the added byte, so the stray byte lies inside the
        // record, after its runs.
        if (damage == 2) record = HeaderSays(Rows({record, {0}}), static_cast<uint16_t>(record.size() + 1));
        if (damage == 3) record = HeaderSays(record, static_cast<uint16_t>(record.size() - 1));
        // Bits above a header's length, which the decoders pass over.
        if (below(8) == 0) record[1] |= 0xA0;
        picture.data.insert(picture.data.end(), record.begin(), record.end());
    }
    return picture;
}

// Draws part of the picture `data` (its columns first to first + width - 1 of rows skip to skip + rows - 1)
// with the decoder and table of `way` into `destination`, rows `stride` bytes apart.
void DrawPart(const Bytes& data, int way, uint8_t* destination, int32_t first, int32_t skip, int32_t width,
              int32_t rows, int32_t stride) {
    // The low bit of `way` picks the table and the other the decoder: 0 and 1 decode shadow runs,
    // 2 and 3 use the plain decoder, and the odd ones translate literals.
    const RemapTable* table = way % 2 == 1 ? &kTable : nullptr;
    if (way < 2)
        DecodeRunsShadow(destination, data.data(), first, skip, width, rows, stride - width, kShadow, table);
    else
        DecodeRuns(destination, data.data(), first, skip, width, rows, stride - width, table);
}

// The law the decoders rest on: any picture the check accepts, drawn whole or in part with either decoder
// (the plain one only for pictures without shadow runs), writes inside the rows it draws and nowhere else.
// Drawn into rows with guard bytes before, between and after them, and whole into a buffer of exactly the
// picture's size, where the sanitizer sees a write past its end.
TEST(CheckRuns, AnyPictureItAcceptsIsDrawnInsideItsRows) {
    static constexpr int32_t kGuard = 16;
    static constexpr uint8_t kGuardByte = 0xEE;
    AtEveryVectorWidth([] {
        // The generator starts anew for each vector width with the same seed, so every width
        // begins with the same pictures. `seed` below only numbers the pictures for the failure
        // message.
        std::mt19937 random(1);
        int accepted = 0;
        for (int seed = 0; seed < 3000; ++seed) {
            const RandomPicture picture = MakeRandomPicture(random);
            // An exact copy: a read past the data is seen as well.
            const Bytes data(picture.data);
            if (!CheckRuns(data.data(), data.size(), picture.width, picture.rows, picture.shadowRuns).empty())
                continue;
            ++accepted;
            auto below = [&random](int32_t n) {
                return std::uniform_int_distribution<int32_t>(0, n - 1)(random);
            };
            // A picture allowed to hold shadow runs is drawn only in ways 0 and 1, with the
            // decoder that knows them.
            for (int way = 0; way < (picture.shadowRuns ? 2 : 4); ++way) {
                Bytes exact(static_cast<size_t>(picture.width * picture.rows), 40);
                DrawPart(data, way, exact.data(), 0, 0, picture.width, picture.rows, picture.width);
                // Part 0 is the whole picture; the other three are random cuts that stay inside
                // it. In a picture of width 10, first = 7 leaves a width of 1 to 3.
                for (int part = 0; part < 4; ++part) {
                    const int32_t first = part == 0 ? 0 : below(picture.width);
                    const int32_t skip = part == 0 ? 0 : below(picture.rows);
                    const int32_t width = part == 0 ? picture.width : 1 + below(picture.width - first);
                    const int32_t rows = part == 0 ? picture.rows : 1 + below(picture.rows - skip);
                    const int32_t stride = width + kGuard;
                    // 16 guard bytes come before the first row and 16 after each row. The
                    // generated literals go up to 200, or 202 through kTable, and a shadowed guard
                    // byte would change to 0xEF, so a stray write does not look like an untouched
                    // guard.
                    Bytes guarded(static_cast<size_t>(kGuard + rows * stride), kGuardByte);
                    for (int32_t r = 0; r < rows; ++r)
                        std::fill_n(guarded.begin() + kGuard + r * stride, width, 40);
                    DrawPart(data, way, guarded.data() + kGuard, first, skip, width, rows, stride);
                    for (size_t at = 0; at < guarded.size(); ++at) {
                        // Passes over the bytes that belong to a row. With width 5 the stride is
                        // 21: bytes 16 to 20 are row 0, 21 to 36 guard, and 37 to 41 row 1.
                        if (at >= kGuard && static_cast<int32_t>((at - kGuard) % stride) < width) continue;
                        ASSERT_EQ(guarded[at], kGuardByte)
                            << "picture " << seed << " (" << picture.width << " x " << picture.rows
                            << "), way " << way << ", columns " << first << " + " << width << ", rows "
                            << skip << " + " << rows << ": byte " << at << " written";
                    }
                }
            }
        }
        // The pictures reach both sides of the check.
        EXPECT_GT(accepted, 300);
        EXPECT_LT(accepted, 3000);
    });
}

}  // namespace

namespace {

// The padding bytes are 1, a value no pixel has, so reading past the width would show up as a 1 in
// the result. Rows 0 and 2 begin or end with transparent and shadow pixels, and row 1 is one
// literal from edge to edge.
TEST(EncodeRuns, DecodingTheEncodedRowsGivesThePicturesBack) {
    // Three rows of width 6 in a stride of 8, with runs of every kind and a run at each edge.
    const Bytes pixels = {0, 0, 5, 255, 255, 6, 1, 1, 7, 8, 9, 10, 11, 12, 1, 1, 255, 0, 0, 0, 0, 255, 1, 1};
    for (bool shadowRuns : {false, true}) {
        const auto encoded = EncodeRuns(pixels.data(), 6, 3, 8, shadowRuns);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(CheckRuns(encoded->data(), encoded->size(), 6, 3, shadowRuns), "");
        Bytes decoded(18, 40);
        // The shadow decoder serves both rounds, so the difference comes from the encoding alone:
        // with shadow runs a 255 darkens the 40 to 41, without them it is stored as a literal and
        // comes back as 255.
        DecodeRunsShadow(decoded.data(), encoded->data(), 0, 0, 6, 3, 0, kShadow, nullptr);
        const uint8_t shadowed = shadowRuns ? 41 : 255;
        EXPECT_THAT(decoded, ElementsAreArray(Bytes{40, 40, 5, shadowed, shadowed, 6, 7, 8, 9, 10, 11, 12,
                                                    shadowed, 40, 40, 40, 40, shadowed}))
            << (shadowRuns ? "with shadow runs" : "without shadow runs");
    }
}

TEST(EncodeRuns, LiteralRunsOfEveryShortLengthAndALongOneDecodeWhole) {
    // Literal runs of 1 to 20 pixels, each followed by one transparent pixel, then a literal of 150.
    Bytes row;
    for (uint8_t length = 1; length <= 20; ++length) {
        // Values run from 10 to 219, so no literal pixel is 0 and splits its run. The whole row
        // comes to 210 + 20 + 150 = 380 pixels.
        for (uint8_t i = 0; i < length; ++i) row.push_back(static_cast<uint8_t>(length * 10 + i));
        row.push_back(0);
    }
    for (int i = 0; i < 150; ++i) row.push_back(static_cast<uint8_t>(1 + i % 200));
    const auto width = static_cast<int32_t>(row.size());
    const auto encoded = EncodeRuns(row.data(), width, 1, width, false);
    ASSERT_TRUE(encoded.has_value());
    // The buffer starts at 0, the value of a transparent pixel, so the pixels that the decoder
    // leaves alone match the source and the whole row can be compared.
    Bytes decoded(row.size(), 0);
    DecodeRuns(decoded.data(), encoded->data(), 0, 0, width, 1, 0, nullptr);
    EXPECT_THAT(decoded, ElementsAreArray(row));
}

// A header has 12 bits for the length, so a record can be at most 4095 bytes. As one literal run,
// 4094 pixels need 2 + 2 + 4094 = 4098 bytes and are refused, while 4090 pixels need 4094 and fit.
// With a single row the stride of 4096 is not stepped, so the shorter buffer is enough.
TEST(EncodeRuns, RefusesARowWhoseRecordOutgrowsItsHeader) {
    const Bytes pixels(4094, 7);
    EXPECT_FALSE(EncodeRuns(pixels.data(), 4094, 1, 4096, false).has_value());
    EXPECT_TRUE(EncodeRuns(pixels.data(), 4090, 1, 4096, false).has_value());
}

}  // namespace

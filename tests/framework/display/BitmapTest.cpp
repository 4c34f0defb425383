// Bitmaps in both row orders: every pixel type drawn in every mode against golden buffers, clipping of
// both boxes, views into other bitmaps, outlines, hit tests, and items read from damaged files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "framework/display/Bitmap.h"
#include "platform/core/backend.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/ImageFiles.h"

namespace {

using ::testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

// The application with the shift palette, its bitmaps in the row order the test asks for.
class Drawing {
  public:
    // Bitmap remembers the row order it has settled on, so the new recommendation counts only
    // after ForgetRowOrder, and both must come before the test makes a bitmap.
    explicit Drawing(bool bottomUp) {
        platform::SetRecommendedBottomUp(bottomUp);
        Bitmap::ForgetRowOrder();
        fixture.app.SetPalette(&palette);
    }
    ~Drawing() {
        // The palette is declared after the fixture and so destroyed before it; detaching it here
        // keeps the application from holding a pointer to a dead object. The remembered row order
        // is dropped too, so the next test starts undecided.
        fixture.app.SetPalette(nullptr);
        Bitmap::ForgetRowOrder();
    }

    fixtures::AppFixture fixture;
    fixtures::ShiftPalette palette;
};

// The item read from a file of its own, locked.
std::unique_ptr<Bitmap> ItemBitmap(const fixtures::ItemSketch& item, const std::string& fileName) {
    const std::string path =
        fixtures::WriteTestFile(fileName, fixtures::ItemRecord(item, fixtures::PixelData(item), 0).Bytes());
    const HFILE file = _lopen(path.c_str(), OF_READ);
    // The constructor gets both the path and an open handle. The handle is closed before Lock, so
    // pixels loaded later must come through the path, and the file has to stay in place while a
    // test may need them read again.
    auto bitmap = std::make_unique<Bitmap>(path, file);
    _lclose(file);
    // This is the item's one outstanding lock. A test that calls Unlock once more than it calls
    // Lock gives it up, and the pixels may then be discarded.
    bitmap->Lock();
    return bitmap;
}

// Image rows top first, `width` pixels each, whatever the row order in memory.
Bytes ImageOf(const Bitmap& bitmap) {
    Bytes image;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        // In bottom-up order the image's top row is the last in memory: with height 2, image row 0
        // is memory row 1. Only the visible width is copied, so padding bytes stay out of
        // comparisons.
        const int32_t row = Bitmap::BottomUp() ? bitmap.GetHeight() - 1 - y : y;
        const uint8_t* start = bitmap.GetPixels() + static_cast<ptrdiff_t>(row) * bitmap.GetStride();
        image.insert(image.end(), start, start + bitmap.GetWidth());
    }
    return image;
}

// Used as a prefix of the generated test names, so a failure tells which row order it happened in.
std::string OrderName(bool bottomUp) {
    return bottomUp ? "BottomUp" : "TopDown";
}

// One pixel type drawn in one mode. The types differ in how they treat the source values 0, 255
// and 252: depending on the type, 0 may leave the background, 255 may darken it through the shadow
// table, and 252 may lighten it through the highlight table.
struct Golden {
    int16_t type;
    int16_t mode;
    Bytes expected;  // two rows of five over a background of 40
};

// Remap tables: mode 2 adds 2, mode 3 adds 3, mode 4 adds 1, mode 5 adds 4, mode 6 adds 5; the shadow
// (table 1) adds 1 and the highlight (table 3) adds 3.
const Golden kGoldens[] = {
    {0, 1, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40}},   {0, 4, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40}},
    {1, 1, {0, 7, 255, 252, 9, 9, 252, 0, 255, 7}},     {1, 2, {40, 9, 1, 254, 11, 11, 254, 40, 1, 9}},
    {1, 3, {40, 10, 2, 255, 12, 12, 255, 40, 2, 10}},   {1, 4, {40, 8, 0, 253, 10, 10, 253, 40, 0, 8}},
    {1, 5, {40, 11, 3, 0, 13, 13, 0, 40, 3, 11}},       {1, 6, {40, 12, 4, 1, 14, 14, 1, 40, 4, 12}},
    {2, 1, {40, 7, 255, 252, 9, 9, 252, 40, 255, 7}},   {2, 2, {40, 9, 1, 254, 11, 11, 254, 40, 1, 9}},
    {2, 3, {40, 10, 2, 255, 12, 12, 255, 40, 2, 10}},   {2, 4, {40, 8, 0, 253, 10, 10, 253, 40, 0, 8}},
    {2, 5, {40, 11, 3, 0, 13, 13, 0, 40, 3, 11}},       {2, 6, {40, 12, 4, 1, 14, 14, 1, 40, 4, 12}},
    {3, 1, {40, 7, 41, 252, 9, 9, 252, 40, 41, 7}},     {3, 2, {40, 9, 43, 254, 11, 11, 254, 40, 43, 9}},
    {3, 3, {40, 10, 44, 255, 12, 12, 255, 40, 44, 10}}, {3, 4, {40, 8, 42, 253, 10, 10, 253, 40, 42, 8}},
    {3, 5, {40, 11, 45, 0, 13, 13, 0, 40, 45, 11}},     {3, 6, {40, 12, 46, 1, 14, 14, 1, 40, 46, 12}},
    {4, 1, {40, 7, 255, 252, 9, 9, 252, 40, 255, 7}},   {4, 2, {40, 9, 1, 254, 11, 11, 254, 40, 1, 9}},
    {4, 3, {40, 10, 2, 255, 12, 12, 255, 40, 2, 10}},   {4, 4, {40, 8, 0, 253, 10, 10, 253, 40, 0, 8}},
    {4, 5, {40, 11, 3, 0, 13, 13, 0, 40, 3, 11}},       {4, 6, {40, 12, 4, 1, 14, 14, 1, 40, 4, 12}},
    {5, 1, {40, 7, 41, 43, 9, 9, 43, 40, 41, 7}},       {5, 2, {40, 7, 41, 43, 9, 9, 43, 40, 41, 7}},
    {5, 3, {40, 7, 41, 43, 9, 9, 43, 40, 41, 7}},       {5, 4, {40, 7, 41, 43, 9, 9, 43, 40, 41, 7}},
    {5, 5, {40, 7, 41, 43, 9, 9, 43, 40, 41, 7}},       {5, 6, {40, 7, 41, 43, 9, 9, 43, 40, 41, 7}},
    {6, 1, {40, 7, 41, 252, 9, 9, 252, 40, 41, 7}},     {6, 2, {40, 9, 41, 254, 11, 11, 254, 40, 41, 9}},
    {6, 3, {40, 10, 41, 255, 12, 12, 255, 40, 41, 10}}, {6, 4, {40, 8, 41, 253, 10, 10, 253, 40, 41, 8}},
    {6, 5, {40, 11, 41, 0, 13, 13, 0, 40, 41, 11}},     {6, 6, {40, 12, 41, 1, 14, 14, 1, 40, 41, 12}},
};

class DrawnPixels : public ::testing::TestWithParam<std::tuple<bool, Golden>> {};

// Arithmetic wraps at a byte: 255 in mode 2 becomes 1. For type 3 the shadow comes before the
// mode's table, so 255 over 40 gives 41 and then 43 in mode 2, while type 6 leaves it at 41. Type
// 5 ignores the mode: 252 gives 40 + 3 = 43 throughout.
TEST_P(DrawnPixels, MatchTheGoldenBuffer) {
    const auto& [bottomUp, golden] = GetParam();
    Drawing drawing(bottomUp);
    // The second row holds the same five values in another order, so swapped rows or a mirrored
    // picture would not match the golden buffer.
    const fixtures::ItemSketch item{
        "sprite", 5, 2, 0, 0, golden.type, {{0, 7, 255, 252, 9}, {9, 252, 0, 255, 7}}};
    auto source = ItemBitmap(item, "golden.vxi");
    ASSERT_EQ(source->Problem(), "");
    Bitmap destination(Dim(5, 2), kPixelsOpaque);
    destination.Fill(40);
    // The answered box is the area covered, not the pixels changed: type 0 alters nothing and
    // still answers the full 5 by 2.
    EXPECT_EQ(destination.Draw(Point(0, 0), *source, golden.mode), Box(0, 0, 5, 2));
    EXPECT_THAT(ImageOf(destination), ElementsAreArray(golden.expected));
}

INSTANTIATE_TEST_SUITE_P(Bitmap, DrawnPixels,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kGoldens)),
                         [](const auto& info) {
                             // Test names must be unique within the suite, which holds as long as
                             // each pair of type and mode appears once in the table.
                             const Golden& golden = std::get<1>(info.param);
                             return OrderName(std::get<0>(info.param)) + "Type" +
                                    std::to_string(golden.type) + "Mode" + std::to_string(golden.mode);
                         });

// Runs each test once in each row order. The drawing is a member, so the order is settled before
// the test body makes its first bitmap.
class RowOrder : public ::testing::TestWithParam<bool> {
  protected:
    Drawing drawing{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Bitmap, RowOrder, ::testing::Bool(),
                         [](const auto& info) { return OrderName(info.param); });

// Source colours that turn 7 into 100 and 9 into 101: the source's own pixels pass through them, then
// through the mode's table (mode 2 adds 2); transparent pixels and the shadow (table 1 adds 1 to the
// destination) are as without them, and when they end the drawing is plain again.
TEST_P(RowOrder, SourceColoursTurnTheSourcesPixelsBeforeTheModesTable) {
    RemapTable colours;
    // Starts from the identity, so every colour except 7 and 9 passes through unchanged.
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i);
    colours[7] = 100;
    colours[9] = 101;
    struct Case {
        int16_t type, mode;
        Bytes expected;
    };
    // The order of the tables shows in mode 2: 7 becomes 100 and then 102. Had the mode's table
    // come first, 7 would become 9 and then 101. For type 6, 255 stays 41, because the shadow
    // works on the destination's 40 and not on a source colour.
    const Case cases[] = {
        {2, 1, {40, 100, 255, 252, 101, 101, 252, 40, 255, 100}},
        {2, 2, {40, 102, 1, 254, 103, 103, 254, 40, 1, 102}},
        {6, 1, {40, 100, 41, 252, 101, 101, 252, 40, 41, 100}},
        {6, 2, {40, 102, 41, 254, 103, 103, 254, 40, 41, 102}},
    };
    for (const Case& c : cases) {
        const fixtures::ItemSketch item{
            "sprite", 5, 2, 0, 0, c.type, {{0, 7, 255, 252, 9}, {9, 252, 0, 255, 7}}};
        auto source = ItemBitmap(item, "coloured.vxi");
        Bitmap destination(Dim(5, 2), kPixelsOpaque);
        destination.Fill(40);
        {
            // The colours apply while this object lives, hence the inner block: the check after it
            // needs them gone. It is given the table's address, so the table must outlive it.
            const Bitmap::SourceColours scope(&colours);
            destination.Draw(Point(0, 0), *source, c.mode);
        }
        EXPECT_THAT(ImageOf(destination), ElementsAreArray(c.expected))
            << "type " << c.type << " mode " << c.mode;
        // Refilled so that the 7 checked below can come only from the plain draw and not from what
        // the coloured one left.
        destination.Fill(40);
        destination.Draw(Point(0, 0), *source, 1);
        EXPECT_EQ(ImageOf(destination)[1], 7) << "plain again once the colours end";
    }
}

TEST_P(RowOrder, PaddingMakesTheStrideAMultipleOfFour) {
    // Five pixels need 3 bytes of padding for a stride of 8, and 3 rows of 8 make 24 bytes. Eight
    // pixels are already a multiple of four and need none. A bitmap of width 0 has no pixel memory
    // at all.
    Bitmap five(Dim(5, 3), kPixelsOpaque), eight(Dim(8, 3), kPixelsOpaque);
    EXPECT_EQ(five.GetRowPadding(), 3);
    EXPECT_EQ(five.GetByteCount(), 24);
    EXPECT_EQ(eight.GetRowPadding(), 0);
    EXPECT_EQ(Bitmap(Dim(0, 3), kPixelsOpaque).GetPixels(), nullptr);
}

// An item whose pixel at (x, y) is 10 * y + x + 1, so every drawn pixel names where it came from.
fixtures::ItemSketch NumberedItem(int width, int height, int hotX, int hotY) {
    // Values start at 1, leaving 0 for pixels that were not drawn. They are unique up to width 10;
    // in wider items they repeat, as (10, 0) and (0, 1) are both 11. The largest used here, 10 *
    // 19 + 19 + 1 = 210, fits a byte.
    fixtures::ItemSketch item{"numbered", width, height, hotX, hotY, kPixelsOpaque, {}};
    for (int y = 0; y < height; ++y) {
        item.rows.emplace_back();
        for (int x = 0; x < width; ++x) item.rows.back().push_back(static_cast<uint8_t>(10 * y + x + 1));
    }
    return item;
}

TEST_P(RowOrder, ABlankBitmapOfARowEncodedTypeDrawsNothing) {
    // Made from a size alone, the bitmap holds no row records to decode. Drawing must answer an
    // empty box and a hit test must answer 0, without reading the blank memory as runs.
    Bitmap blank(Dim(4, 2), kPixelsShadowRuns);
    Bitmap destination(Dim(4, 2), kPixelsOpaque);
    destination.Fill(40);
    EXPECT_EQ(destination.Draw(Point(0, 0), blank, 1), Box());
    EXPECT_THAT(ImageOf(destination), ElementsAreArray(Bytes(8, 40)));
    EXPECT_EQ(blank.IsOpaqueAt(Point(1, 1)), 0);
}

TEST_P(RowOrder, AHotSpotPlacedNearTheCornerCutsTheSourceAndAnswersABoxAtTheOrigin) {
    auto source = ItemBitmap(NumberedItem(20, 20, 10, 10), "hot.vxi");
    Bitmap destination(Dim(16, 16), kPixelsOpaque);
    // The hot spot (10, 10) placed at (5, 5) puts the source's corner at (-5, -5). Columns and
    // rows 5 to 19 remain and land on 0 to 14, a box of 15 by 15 that starts at the origin and not
    // at the negative corner.
    EXPECT_EQ(destination.Draw(Point(5, 5), *source, 1), Box(0, 0, 15, 15));
    const Bytes image = ImageOf(destination);
    EXPECT_EQ(image[0], 10 * 5 + 5 + 1);
    EXPECT_EQ(image[16 * 14 + 14], 10 * 19 + 19 + 1);
    // The last column and row lie outside the drawn box and keep the zeros of a new bitmap.
    EXPECT_EQ(image[16 * 15 + 15], 0);
}

// One placement for DrawPart: the target point, the part of the source asked for, and the box it
// should answer. The source box counts from the source's top left pixel, the expected box from the
// destination's.
struct Clip {
    const char* what;
    Point at;
    Box sourceBox;
    Box expected;
};

class Clipping : public ::testing::TestWithParam<std::tuple<bool, Clip>> {};

// A 6 by 4 numbered source with its hot spot at (2, 1) into a 7 by 5 destination of zeros: every pixel
// inside the answered box comes from the source pixel the placement names, and nothing else is written.
TEST_P(Clipping, DrawsOnlyTheOverlapOfBothBitmapsAndTheSourceBox) {
    const auto& [bottomUp, clip] = GetParam();
    Drawing drawing(bottomUp);
    auto source = ItemBitmap(NumberedItem(6, 4, 2, 1), "clip.vxi");
    Bitmap destination(Dim(7, 5), kPixelsOpaque);
    EXPECT_EQ(destination.DrawPart(clip.at, *source, clip.sourceBox, 1), clip.expected);
    const Bytes image = ImageOf(destination);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= clip.expected.x && x < clip.expected.x + clip.expected.width &&
                                y >= clip.expected.y && y < clip.expected.y + clip.expected.height;
            // Inverts the placement: the source box's corner lands on the target point less the
            // hot spot (2, 1). For the box at (-2, -1) with target (3, 2), destination pixel (3,
            // 2) gives sx = 3 - 3 + 2 - 2 = 0 and sy = 2 - 2 + 1 - 1 = 0, the source's first
            // pixel.
            const int sx = x - clip.at.x + 2 + clip.sourceBox.x, sy = y - clip.at.y + 1 + clip.sourceBox.y;
            EXPECT_EQ(image[static_cast<size_t>(y * 7 + x)], inside ? 10 * sy + sx + 1 : 0) << x << ", " << y;
        }
    // Seven pixels make a stride of 8, so byte 7 of each row is padding. Every row is checked in
    // memory order, so the row order doesn't matter here.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(destination.GetPixels()[row * 8 + 7], 0) << "padding of row " << row;
}

// A source box reaching outside the source is cut without moving its corner. For (-3, -3, 6, 6) at
// (0, 0) the corner lands on (-2, -1), source pixel (0, 0) on (1, 2), and 3 by 3 pixels remain.
// The case at the edge of the coordinates leaves the 16-bit range once the hot spot is subtracted,
// and must not wrap round into the bitmap.
INSTANTIATE_TEST_SUITE_P(
    Bitmap, Clipping,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(Clip{"inside", Point(3, 2), Box(0, 0, 6, 4), Box(1, 1, 6, 4)},
                          Clip{"over the top left corner", Point(0, 0), Box(0, 0, 6, 4), Box(0, 0, 4, 3)},
                          Clip{"over the bottom right corner", Point(6, 4), Box(0, 0, 6, 4), Box(4, 3, 3, 2)},
                          Clip{"wholly right", Point(20, 2), Box(0, 0, 6, 4), Box()},
                          Clip{"wholly below", Point(3, 30), Box(0, 0, 6, 4), Box()},
                          Clip{"wholly left", Point(-10, 2), Box(0, 0, 6, 4), Box()},
                          Clip{"wholly above", Point(3, -4), Box(0, 0, 6, 4), Box()},
                          Clip{"a source box over the source's top left", Point(3, 2), Box(-2, -1, 4, 3),
                               Box(3, 2, 2, 2)},
                          Clip{"a source box past the source's bottom right", Point(3, 2), Box(4, 2, 5, 5),
                               Box(1, 1, 2, 2)},
                          Clip{"a source box wholly outside the source", Point(3, 2), Box(6, 0, 3, 3), Box()},
                          Clip{"a source box outside both", Point(0, 0), Box(-3, -3, 6, 6), Box(1, 2, 3, 3)},
                          Clip{"a source box of negative size", Point(3, 2), Box(1, 1, -2, 3), Box()},
                          Clip{"a target point at the edge of the coordinates", Point(-32768, 32767),
                               Box(0, 0, 6, 4), Box()})),
    [](const auto& info) {
        // The wording of each case becomes part of its test name, so two cases must not share a
        // description.
        return OrderName(std::get<0>(info.param)) + fixtures::CaseName(std::get<1>(info.param).what);
    });

TEST_P(RowOrder, AReferenceWithANegativeLeftEdgeViewsFromColumnZeroAndShiftsItsDraws) {
    Bitmap referenced(Dim(10, 6), kPixelsOpaque);
    BitmapReference view(referenced, Box(-3, 2, 6, 3));
    // Three of the six columns lie left of the bitmap and are cut, leaving width 3. Callers go on
    // using the uncut coordinates, so each draw is moved left by those 3 columns.
    EXPECT_EQ(view.GetBox(), Box(0, 2, 3, 3));
    auto dot = ItemBitmap(NumberedItem(1, 1, 0, 0), "dot.vxi");
    // (5, 1) lands on column 2 of the view, which is column 2, row 3 of the referenced bitmap.
    EXPECT_EQ(view.Draw(Point(5, 1), *dot, 1), Box(2, 1, 1, 1));
    // A draw left of the view loses the columns left of it: column 2 of a 3-wide source lands on column 0.
    auto bar = ItemBitmap(NumberedItem(3, 1, 0, 0), "bar.vxi");
    EXPECT_EQ(view.Draw(Point(1, 0), *bar, 1), Box(0, 0, 1, 1));
    // The dot's 1 lies on view row 1, which is row 3 of the bitmap below. The bar starts at column
    // 1 - 3 = -2, so just its third pixel, value 3, is left on view row 0, which is row 2.
    Bytes expected(60, 0);
    expected[3 * 10 + 2] = 1;
    expected[2 * 10 + 0] = 3;
    EXPECT_THAT(ImageOf(referenced), ElementsAreArray(expected));
    // The shift holds for touched boxes too: columns 0 and 1 become -3 and -2, outside the view,
    // so nothing is left.
    EXPECT_EQ(view.TouchBox(Box(0, 0, 2, 2), 0, 0, 0), Box());
}

// A source whose hot spot lies left of and above its pixels, drawn on a view cut at its left and top edges
// with the target point outside the view and the whole picture inside it: every pixel lands, as on the
// bitmap itself.
TEST_P(RowOrder, AReferenceCutAtItsEdgesKeepsAPictureWhoseHotSpotLiesOutsideIt) {
    Bitmap referenced(Dim(6, 4), kPixelsOpaque);
    BitmapReference view(referenced, Box(-3, -2, 9, 6));
    auto source = ItemBitmap(NumberedItem(3, 2, -2, -1), "beside.vxi");
    // (1, 1) less the hot spot is (3, 2) of the view, the referenced bitmap's (0, 0).
    EXPECT_EQ(view.Draw(Point(1, 1), *source, 1), Box(0, 0, 3, 2));
    Bitmap direct(Dim(6, 4), kPixelsOpaque);
    // On the bitmap itself the same place is (1, 1) less the cut of (3, 2), which is (-2, -1). The
    // target point is outside, yet the picture is wholly inside, so clipping must go by the pixels
    // and not by the point.
    EXPECT_EQ(direct.Draw(Point(-2, -1), *source, 1), Box(0, 0, 3, 2));
    EXPECT_THAT(ImageOf(referenced), ElementsAreArray(ImageOf(direct)));
    // Pins one pixel to a known value, row 1, column 2 of the source, so that two equally blank
    // bitmaps could not pass the comparison above.
    EXPECT_EQ(ImageOf(referenced)[6 + 2], 10 + 2 + 1);
}

// Keyed items with hot spots and holes, drawn as the parts KeyedPart answers, several rectangles to one call,
// onto a bitmap and onto views of one (some cut at its left or top edge), make what DrawPart makes of the
// same draws in turn; an item of another pixel type is refused and one of no type draws nothing.
TEST_P(RowOrder, KeyedPartsDrawnTogetherLandWhereDrawPartDrawsThem) {
    // A fixed seed makes a failing round come up again on the next run. Plain remainders are used
    // because the standard leaves the results of its distributions to each library.
    std::mt19937 random(55);
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::unique_ptr<Bitmap>> keyed;
    for (int k = 0; k < 4; ++k) {
        // Gives items of 3 by 2, 8 by 5, 13 by 8 and 18 by 11 pixels with hot spots (0, 0), (2,
        // 1), (4, 2) and (6, 3). About a quarter of their pixels are then set to 0 to make holes.
        fixtures::ItemSketch item = NumberedItem(3 + 5 * k, 2 + 3 * k, k * 2, k);
        item.type = kPixelsKeyed;
        for (auto& row : item.rows)
            for (uint8_t& pixel : row)
                if (below(4) == 0) pixel = 0;
        keyed.push_back(ItemBitmap(item, "keyed" + std::to_string(k) + ".vxi"));
    }
    fixtures::ItemSketch shadowed = NumberedItem(4, 3, 1, 1);
    shadowed.type = kPixelsShadow;
    const auto shadow = ItemBitmap(shadowed, "shadowed.vxi");
    Bitmap none(Dim(4, 4), kPixelsNone);
    KeyedRectangle unused{};
    // KeyedPart has three answers: -1 for a source whose pixel type it can't handle, 0 when there
    // is nothing to draw, and 1 when it has filled in a rectangle.
    EXPECT_EQ(Bitmap::KeyedPart(Bitmap(Dim(5, 5), kPixelsOpaque).GetCanvas(), 1, 1, *shadow, Box(0, 0, 4, 3),
                                unused),
              -1);
    EXPECT_EQ(
        Bitmap::KeyedPart(Bitmap(Dim(5, 5), kPixelsOpaque).GetCanvas(), 1, 1, none, Box(0, 0, 4, 4), unused),
        0);

    for (int round = 0; round < 60; ++round) {
        Bitmap together(Dim(23, 17), kPixelsOpaque), inTurn(Dim(23, 17), kPixelsOpaque);
        // Backgrounds run from 200 to 249, above the largest item value of 10 * 10 + 17 + 1 = 118,
        // so a pixel drawn or missed by mistake always differs from its surroundings.
        together.Fill(static_cast<uint8_t>(200 + round % 50));
        inTurn.Fill(static_cast<uint8_t>(200 + round % 50));
        // Every third round draws on the bitmap itself. The others use a view whose corner runs
        // from (-6, -5) to (9, 6), so some views are cut at the left or top and many at the right
        // or bottom.
        const Box box = round % 3 == 0
                            ? Box::FromDim(together.GetSize())
                            : Box(static_cast<int16_t>(below(16) - 6), static_cast<int16_t>(below(12) - 5),
                                  static_cast<int16_t>(1 + below(20)), static_cast<int16_t>(1 + below(15)));
        BitmapReference viewTogether(together, box), viewInTurn(inTurn, box);
        Bitmap& onto = round % 3 == 0 ? static_cast<Bitmap&>(together) : viewTogether;
        Bitmap& ontoInTurn = round % 3 == 0 ? static_cast<Bitmap&>(inTurn) : viewInTurn;
        // Taken once and used for all six parts, so the target's pixels must stay where they are
        // until the rectangles are drawn.
        const Bitmap::Canvas canvas = onto.GetCanvas();
        std::vector<KeyedRectangle> rectangles;
        for (int draw = 0; draw < 6; ++draw) {
            Bitmap& source = *keyed[static_cast<size_t>(below(4))];
            // Parts may start up to 2 pixels outside the source, run past its far edge, or have a
            // width or height of 0, which must count as nothing to draw.
            const Box part(static_cast<int16_t>(below(8) - 2), static_cast<int16_t>(below(6) - 2),
                           static_cast<int16_t>(below(20)), static_cast<int16_t>(below(14)));
            const Point at(static_cast<int16_t>(below(34) - 8), static_cast<int16_t>(below(26) - 6));
            KeyedRectangle rectangle{};
            const int answer = Bitmap::KeyedPart(canvas, at.x, at.y, source, part, rectangle);
            ASSERT_GE(answer, 0);
            // Kept in drawing order, because where parts overlap the later one must win, as it
            // does when they are drawn in turn.
            if (answer == 1) rectangles.push_back(rectangle);
            const Box drawn = ontoInTurn.DrawPart(at, source, part, 1);
            // The two ways must also agree on whether anything is left after clipping; a rectangle
            // is answered exactly when DrawPart answers a box that isn't empty.
            EXPECT_EQ(answer == 1, !drawn.IsEmpty()) << "round " << round << ", draw " << draw;
        }
        BlitKeyedRectangles(rectangles.data(), rectangles.size());
        // Stops at the first round that differs, since later rounds would add little to the
        // report.
        ASSERT_THAT(ImageOf(together), ElementsAreArray(ImageOf(inTurn))) << "round " << round;
    }
}

TEST_P(RowOrder, AReferenceFillsAndOutlinesOnlyItsOwnRectangle) {
    Bitmap referenced(Dim(6, 5), kPixelsOpaque);
    BitmapReference view(referenced, Point(2, 1), Dim(9, 3));
    // The view asks for 9 columns from column 2 of a bitmap 6 wide and gets the 4 that exist.
    EXPECT_EQ(view.GetSize(), Dim(4, 3));
    EXPECT_EQ(view.Fill(5), Box(0, 0, 4, 3));
    // Cut to the view, the box is 3 by 2. An outline two rows high has no inside, so all six
    // pixels turn to 7.
    EXPECT_EQ(view.FrameBox(Box(1, 1, 9, 9), 7, 0, 0), Box(1, 1, 3, 2));
    EXPECT_THAT(ImageOf(referenced), ElementsAreArray(Bytes{0, 0, 0, 0, 0, 0,  //
                                                            0, 0, 5, 5, 5, 5,  //
                                                            0, 0, 5, 7, 7, 7,  //
                                                            0, 0, 5, 7, 7, 7,  //
                                                            0, 0, 0, 0, 0, 0}));
    // Starts at column 8 of a 6-wide bitmap, so the view is empty: it has no pixel address, and
    // filling it must answer an empty box without writing.
    BitmapReference outside(referenced, Box(8, 0, 2, 2));
    EXPECT_EQ(outside.GetPixels(), nullptr);
    EXPECT_EQ(outside.Fill(1), Box());
}

TEST_P(RowOrder, FrameBoxOutlinesTheClippedBox) {
    Bitmap bitmap(Dim(5, 4), kPixelsOpaque);
    EXPECT_EQ(bitmap.FrameBox(Box(1, 1, 3, 1), 9, 0, 0), Box(1, 1, 3, 1));
    EXPECT_EQ(bitmap.FrameBox(Box(4, 0, 1, 4), 8, 0, 0), Box(4, 0, 1, 4));
    // The outline follows the box after clipping, so its left and top lines appear on column 0 and
    // row 0 although the box began at -1. The 9 in its middle, from the first outline, is left
    // alone.
    EXPECT_EQ(bitmap.FrameBox(Box(-1, -1, 4, 4), 7, 0, 0), Box(0, 0, 3, 3));
    EXPECT_EQ(bitmap.FrameBox(Box(5, 0, 2, 2), 6, 0, 0), Box());
    EXPECT_THAT(ImageOf(bitmap), ElementsAreArray(Bytes{7, 7, 7, 0, 8,  //
                                                        7, 9, 7, 9, 8,  //
                                                        7, 7, 7, 0, 8,  //
                                                        0, 0, 0, 0, 8}));
    // TouchBox on the bitmap itself answers the box as given, even though it reaches two rows
    // below the last one.
    EXPECT_EQ(bitmap.TouchBox(Box(1, 2, 3, 4), 0, 0, 0), Box(1, 2, 3, 4));
}

TEST_P(RowOrder, IsOpaqueAtReadsThePixelUnderAPointRelativeToTheHotSpot) {
    auto keyed = ItemBitmap({"keyed", 3, 2, 1, 0, kPixelsKeyed, {{5, 255, 0}, {0, 6, 7}}}, "keyed.vxi");
    auto opaque = ItemBitmap({"opaque", 3, 2, 1, 0, kPixelsOpaque, {{5, 255, 0}, {0, 6, 7}}}, "opaque.vxi");
    auto runs = ItemBitmap({"runs", 3, 2, 1, 0, kPixelsShadowRuns, {{5, 255, 0}, {0, 6, 7}}}, "runs.vxi");
    // Points count from the hot spot at (1, 0), so (-1, 0) is the item's first pixel. The last two
    // fall right of and above the item and must answer 0.
    const std::vector<Point> points = {Point(-1, 0), Point(0, 0), Point(1, 0), Point(-1, 1),
                                       Point(0, 1),  Point(1, 1), Point(2, 0), Point(0, -1)};
    // In the keyed and the run-encoded item both 0 and 255 count as not opaque, so of the top row
    // 5, 255, 0 only the 5 answers 1. The opaque item answers 1 everywhere inside, whatever the
    // value.
    const std::vector<int16_t> keyedOpaque = {1, 0, 0, 0, 1, 1, 0, 0};
    const std::vector<int16_t> opaqueOpaque = {1, 1, 1, 1, 1, 1, 0, 0};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(keyed->IsOpaqueAt(points[i]), keyedOpaque[i]) << i;
        EXPECT_EQ(opaque->IsOpaqueAt(points[i]), opaqueOpaque[i]) << i;
        EXPECT_EQ(runs->IsOpaqueAt(points[i]), keyedOpaque[i]) << i;
    }
    EXPECT_EQ(Bitmap(Dim(0, 0), kPixelsOpaque).IsOpaqueAt(Point(0, 0)), 0);
}

TEST_P(RowOrder, DiscardedPixelsAreReadAgainAtTheNextLock) {
    auto item = ItemBitmap({"runs", 3, 2, 0, 0, kPixelsShadowRuns, {{5, 255, 0}, {0, 6, 7}}}, "discard.vxi");
    // A copy, since the pixel memory itself is about to be thrown away. GetByteCount covers the
    // data as stored, so for this item the encoded rows are compared and not width times height
    // pixels.
    const Bytes before = {item->GetPixels(), item->GetPixels() + item->GetByteCount()};
    // Gives up the lock taken in ItemBitmap. The order matters: the memory has to be unlocked
    // before the platform can discard it, and Lock then has to find it gone and load it again from
    // the file.
    item->Unlock();
    drawing.fixture.platform.DiscardMemory();
    EXPECT_EQ(item->PixelsPresent(), 0);
    item->Lock();
    ASSERT_EQ(item->PixelsPresent(), 1);
    EXPECT_THAT(Bytes(item->GetPixels(), item->GetPixels() + item->GetByteCount()), ElementsAreArray(before));
}

TEST_P(RowOrder, EveryChangeOfWherePixelsLieIsCountedAndNothingElse) {
    // What keeps a picture's pixel address for later draws reads it again whenever the count has moved.
    auto item = ItemBitmap({"keyed", 3, 2, 0, 0, kPixelsKeyed, {{5, 0, 6}, {0, 6, 7}}}, "moves.vxi");
    // Answers whether the count has moved since the previous call and takes the new count as its
    // starting point. A bare call, as further down, just sets that starting point, so the setup
    // before it is not held against the next check.
    auto moved = [last = Bitmap::PixelMoves()]() mutable {
        const bool any = Bitmap::PixelMoves() != last;
        last = Bitmap::PixelMoves();
        return any;
    };
    // A second lock on top of the one from ItemBitmap. Releasing it leaves the item locked, so its
    // address stays valid and the count must not move.
    item->Lock();
    item->Unlock();
    EXPECT_FALSE(moved()) << "locked again and released, the pixels stay where they were";
    // Releases the last lock. From here the memory may go, so an address kept from before must be
    // read again.
    item->Unlock();
    EXPECT_TRUE(moved()) << "released for good";
    item->Lock();
    EXPECT_TRUE(moved()) << "locked again";
    // Releases every lock at once, so that DiscardMemory can take the pixels and the next Lock has
    // to load them.
    item->UnlockAll();
    drawing.fixture.platform.DiscardMemory();
    item->Lock();
    EXPECT_TRUE(moved()) << "read anew";

    Bitmap blank(Dim(100, 7), kPixelsOpaque);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blank.GetPixels()) % 64, 0u)
        << "blank pixels start a cache line";
    moved();
    // The new size is smaller, but the resize must still be counted, and the pixels must start on
    // a multiple of 64 bytes again.
    blank.Resize(Dim(64, 3));
    EXPECT_TRUE(moved());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blank.GetPixels()) % 64, 0u);
    BitmapReference view(blank, Box(0, 0, 10, 2));
    moved();
    view.SetBox(Box(0, 0, 10, 2));
    EXPECT_FALSE(moved()) << "the same view";
    // An address check alone would miss this change: the first pixel stays put while the view's
    // width goes from 10 to 20.
    view.SetBox(Box(0, 0, 20, 2));
    EXPECT_TRUE(moved()) << "the same first pixel, other rows";
    blank.Fill(3);
    EXPECT_FALSE(moved()) << "drawing moves no pixels";
}

// The complete bytes of a file with one fault in it, and the words that describe the fault.
struct Damage {
    const char* what;
    std::string file;
};

// A valid run-encoded item of 3 by 2 pixels. The damaged files are built from it, so that each is
// refused for its own fault.
fixtures::ItemSketch Sound() {
    return {"sound", 3, 2, 0, 0, kPixelsRuns, {{5, 0, 6}, {0, 6, 7}}};
}

// Takes the pixel data separately from the sketch, so a case can pair a good record with data that
// does not belong to it, or with a bad offset for the next record.
std::string WithRecord(const fixtures::ItemSketch& item, const std::string& data, int64_t next = 0) {
    return fixtures::ItemRecord(item, data, next).Bytes();
}

class DamagedItem : public ::testing::TestWithParam<std::tuple<bool, Damage>> {};

TEST_P(DamagedItem, IsRefusedAndDrawsNothing) {
    const auto& [bottomUp, damage] = GetParam();
    Drawing drawing(bottomUp);
    const std::string path = fixtures::WriteTestFile("damaged.vxi", damage.file);
    const HFILE file = _lopen(path.c_str(), OF_READ);
    Bitmap item(path, file);
    _lclose(file);
    // Damage may be noticed while the record is read or when the pixels are loaded; locking first
    // means that both have been tried before the problem is checked.
    item.Lock();
    EXPECT_NE(item.Problem(), "");
    EXPECT_EQ(item.GetPixels(), nullptr);
    Bitmap destination(Dim(4, 4), kPixelsOpaque);
    // A refused item is still a usable object: drawing it must answer an empty box and leave the
    // destination's zeros alone.
    EXPECT_EQ(destination.Draw(Point(0, 0), item, 1), Box());
    EXPECT_THAT(ImageOf(destination), ElementsAreArray(Bytes(16, 0)));
}

// Works on its own copy of the item, so the caller's sketch keeps its type and can still supply
// the matching pixel data.
fixtures::ItemSketch Typed(fixtures::ItemSketch item, int type) {
    item.type = type;
    return item;
}

// Width 3: a literal of two and a transparent run of two, then a sound row.
const std::string kOverflowingRuns =
    fixtures::FieldBytes().Shorts({8, 0x2002}).Raw("\5\6").Shorts({0x0002, 4, 0x0003}).Bytes();

// Type 7 is one past the last type in the golden table. An opaque 3 by 2 item needs 2 rows of 4
// bytes, so 12 bytes do not fit its size. In the last case a row claims 40 bytes while the whole
// data is four 16-bit values, 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Bitmap, DamagedItem,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            Damage{"a record cut short", WithRecord(Sound(), fixtures::PixelData(Sound())).substr(0, 140)},
            Damage{"an unknown pixel type", WithRecord(Typed(Sound(), 7), fixtures::PixelData(Sound()))},
            Damage{"a byte count that does not fit the size",
                   WithRecord(Typed(Sound(), kPixelsOpaque), std::string(12, '\1'))},
            Damage{"pixels past the end of the file",
                   WithRecord(Sound(), fixtures::PixelData(Sound())).substr(0, 155)},
            Damage{"a next record outside the file", WithRecord(Sound(), fixtures::PixelData(Sound()), 4000)},
            Damage{"a next record inside the pixels", WithRecord(Sound(), fixtures::PixelData(Sound()), 151)},
            Damage{"a run that overflows its row", WithRecord(Sound(), kOverflowingRuns)},
            Damage{"a row record longer than the data",
                   WithRecord(Sound(), fixtures::FieldBytes().Shorts({40, 0x0003, 4, 3}).Bytes())})),
    [](const auto& info) {
        return OrderName(std::get<0>(info.param)) + fixtures::CaseName(std::get<1>(info.param).what);
    });

TEST_P(RowOrder, AnItemWhoseFileIsGoneDrawsNothing) {
    auto item = ItemBitmap(Sound(), "gone.vxi");
    // With the locks released and the memory discarded, no copy of the pixels is left, so once the
    // file is removed Lock has nowhere to get them from. It must leave a null address and a stated
    // problem, not stale pixels.
    item->UnlockAll();
    drawing.fixture.platform.DiscardMemory();
    std::remove(item->GetFileName().c_str());
    item->Lock();
    EXPECT_EQ(item->GetPixels(), nullptr);
    EXPECT_NE(item->Problem(), "");
}

}  // namespace

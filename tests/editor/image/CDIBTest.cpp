// 16-bit images: reading .dib files of both depths and row orders, refusing damaged ones, and the three
// copies clipped against both images.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/image/CDIB.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

using fixtures::FieldBytes;

// A bitmap file: the headers, then `rows` exactly as given (each already padded as the test wants).
std::string Bitmap(int width, int height, int bits, const std::vector<std::string>& rows, int compression = 0,
                   uint16_t type = 0x4D42) {
    // The pixel bytes are gathered first because their total goes into the headers ahead of them.
    // Nothing checks the rows against the width and height, which lets a test declare more rows
    // than it gives.
    FieldBytes pixels;
    for (const std::string& row : rows) pixels.Raw(row);
    FieldBytes file;
    // 54 is both the size of the headers and the offset of the pixels. Two padded rows of 12
    // bytes, for example, give a file size of 54 + 24 = 78.
    file.Short(type).Long(54 + static_cast<int64_t>(pixels.Bytes().size())).Short(0).Short(0).Long(54);
    file.Long(40).Long(width).Long(height).Short(1).Short(bits).Long(compression);
    file.Long(static_cast<int64_t>(pixels.Bytes().size())).Long(2835).Long(2835).Long(0).Long(0);
    return file.Append(pixels).Bytes();
}

std::string Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    // A 24-bit pixel is stored with blue first, so the bytes go in the reverse of the parameters'
    // order.
    return FieldBytes().Byte(blue).Byte(green).Byte(red).Bytes();
}

// Keeps a file on disk for as long as the object lives. The name depends on the process alone, so
// two of these alive at once in one test would share a path and overwrite each other.
class DibFile {
  public:
    explicit DibFile(const std::string& bytes)
        : path_((std::filesystem::temp_directory_path() / ("vx_dib_" + std::to_string(::getpid()) + ".dib"))
                    .string()) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before a test loads the file.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~DibFile() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Gives the rows from the top down, whatever the order in the file. An image of size zero gives no
// rows at all.
std::vector<std::vector<uint16_t>> Pixels(const CDIB& image) {
    std::vector<std::vector<uint16_t>> rows;
    for (int y = 0; y < image.GetHeight(); ++y) {
        rows.emplace_back();
        for (int x = 0; x < image.GetWidth(); ++x) rows.back().push_back(image.GetPixel(x, y));
    }
    return rows;
}

using Rows = std::vector<std::vector<uint16_t>>;

TEST(CDIB, Reads24BitRowsOfOddWidthSkippingTheirPaddingUpright) {
    // Three pixels of three bytes and three bytes of padding per row; the bottom row comes first.
    const std::string pad(3, '\x55');
    // Each row has 9 bytes of colour and 3 of padding, to reach a multiple of 4. The padding is 55
    // and not zero so that reading it as colour would show.
    DibFile file(Bitmap(3, 2, 24,
                        {Rgb(255, 0, 0) + Rgb(0, 255, 0) + Rgb(0, 0, 255) + pad,
                         Rgb(255, 255, 255) + Rgb(8, 16, 24) + Rgb(0, 0, 0) + pad}));
    CDIB image;
    ASSERT_TRUE(image.Load(file.Path(), false));
    EXPECT_EQ(image.GetWidth(), 3);
    // The stride is counted in pixels: three 16-bit pixels take 6 bytes, rounded up to 8, which is
    // 4 pixels.
    EXPECT_EQ(image.GetStride(), 4);
    // Each level loses its low three bits. Levels 8, 16 and 24 become 1, 2 and 3, and 1 * 1024 + 2
    // * 32 + 3 is 0x0443.
    EXPECT_EQ(Pixels(image), (Rows{{0x7FFF, 0x0443, 0x0000}, {0x7C00, 0x03E0, 0x001F}}));
}

TEST(CDIB, Reads16BitRowsWholeWithTheFirstFileRowAtTheBottom) {
    // Three pixels of two bytes need a fourth to fill the row. The 0x7777 there must not turn up
    // in the image.
    DibFile file(
        Bitmap(3, 3, 16,
               {FieldBytes().Shorts({1, 2, 3, 0x7777}).Bytes(), FieldBytes().Shorts({4, 5, 6, 0}).Bytes(),
                FieldBytes().Shorts({7, 8, 9, 0}).Bytes()}));
    CDIB image;
    ASSERT_TRUE(image.Load(file.Path(), true));
    EXPECT_TRUE(image.IsSection());
    EXPECT_EQ(Pixels(image), (Rows{{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}));
}

TEST(CDIB, ReadsTopDownFilesWithTheFirstFileRowAtTheTop) {
    // A negative height marks a file whose rows run from the top down. Its size is still two rows.
    DibFile file(
        Bitmap(2, -2, 16, {FieldBytes().Shorts({1, 2}).Bytes(), FieldBytes().Shorts({3, 4}).Bytes()}));
    CDIB image;
    ASSERT_TRUE(image.Load(file.Path(), false));
    EXPECT_EQ(Pixels(image), (Rows{{1, 2}, {3, 4}}));
}

TEST(CDIB, RefusesFilesItCannotReadAndStaysEmpty) {
    const std::string row = FieldBytes().Shorts({1, 2}).Bytes();
    // Each case spoils one thing in an otherwise readable file. The last declares a height whose
    // rows of 4 bytes come to more than 32 bits can count, so a size worked out in 32 bits would
    // wrap round.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not a bitmap", Bitmap(2, 1, 16, {row}, 0, 0x4D43)},
        {"compressed", Bitmap(2, 1, 16, {row}, 3)},
        {"eight bits", Bitmap(4, 1, 8, {"abcd"})},
        {"rows cut short", Bitmap(2, 2, 16, {row})},
        {"a header cut short", Bitmap(2, 1, 16, {row}).substr(0, 30)},
        {"a width of zero", Bitmap(0, 1, 16, {})},
        {"a height far beyond the file", Bitmap(2, 0x7FFFFFFF, 16, {row})},
    };
    for (const auto& c : cases) {
        DibFile file(c.bytes);
        // The image starts out as 5 x 5, so the zero sizes below show that a failed load empties
        // it instead of leaving the old picture.
        CDIB image({5, 5}, false);
        EXPECT_FALSE(image.Load(file.Path(), false)) << c.what;
        EXPECT_EQ(image.GetWidth(), 0) << c.what;
        EXPECT_EQ(image.GetHeight(), 0) << c.what;
    }
    CDIB missing;
    EXPECT_FALSE(missing.Load("/nonexistent/hexes.dib", false));
    EXPECT_EQ(missing.GetWidth(), 0);
}

// A 4 x 2 source: 1 2 3 4 / 5 6 7 8 with white at (1, 1) and black at (2, 0).
CDIB Sprite() {
    CDIB sprite({4, 2}, false);
    const uint16_t values[2][4] = {{1, 2, 0, 4}, {5, 0x7FFF, 7, 8}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) sprite.SetPixel(x, y, values[y][x]);
    return sprite;
}

CDIB Canvas(int width, int height) {
    // Filled with 9, a value the sprite lacks, so a pixel the copy left alone can be told from one
    // it wrote.
    CDIB canvas({width, height}, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) canvas.SetPixel(x, y, 9);
    return canvas;
}

TEST(CDIB, CopiesOpaqueTransparentAndGreyed) {
    CDIB sprite = Sprite();
    CDIB opaque = Canvas(5, 2), transparent = Canvas(5, 2), greyed = Canvas(5, 2);
    // The four numbers after the sprite bound the source rectangle, with right and bottom
    // excluded; the last two are the place on the canvas. Drawn at 1, the sprite leaves column 0
    // at 9.
    opaque.Copy(sprite, 0, 0, 4, 2, 1, 0);
    transparent.CopyTransparent(sprite, 0, 0, 4, 2, 1, 0);
    greyed.CopyGreyed(sprite, 0, 0, 4, 2, 1, 0);
    EXPECT_EQ(Pixels(opaque), (Rows{{9, 1, 2, 0, 4}, {9, 5, 0x7FFF, 7, 8}}));
    EXPECT_EQ(Pixels(transparent), (Rows{{9, 1, 2, 9, 4}, {9, 5, 0x7FFF, 7, 8}}));
    // Black is skipped as in the transparent copy, and white becomes 0x4210, which is 16 of 31 in
    // each colour. Other values pass unchanged.
    EXPECT_EQ(Pixels(greyed), (Rows{{9, 1, 2, 9, 4}, {9, 5, 0x4210, 7, 8}}));
}

TEST(CDIB, ClipsAgainstBothImages) {
    CDIB sprite = Sprite();
    // Clipping on the left must move the source along with the target. At x = -2, source columns 2
    // and 3 land in columns 0 and 1. A rectangle starting at -1 keeps its place too: source column
    // 0 lands in column 1, and column 0 stays at 9.
    const struct {
        const char* what;
        int left, top, right, bottom, x, y;
        Rows expected;
    } cases[] = {
        {"left of the image", 0, 0, 4, 2, -2, 0, {{0, 4, 9}, {7, 8, 9}}},
        {"above the image", 0, 0, 4, 2, 0, -1, {{5, 0x7FFF, 7}, {9, 9, 9}}},
        {"past the right and bottom edges", 0, 0, 4, 2, 2, 1, {{9, 9, 9}, {9, 9, 1}}},
        {"wholly outside", 0, 0, 4, 2, -20, 0, {{9, 9, 9}, {9, 9, 9}}},
        {"a rectangle reaching past the source", 2, 1, 40, 30, 0, 0, {{7, 8, 9}, {9, 9, 9}}},
        {"a rectangle starting left of the source", -1, 0, 2, 1, 0, 0, {{9, 1, 2}, {9, 9, 9}}},
        {"an empty rectangle", 2, 0, 2, 2, 0, 0, {{9, 9, 9}, {9, 9, 9}}},
    };
    for (const auto& c : cases) {
        CDIB canvas = Canvas(3, 2);
        canvas.Copy(sprite, c.left, c.top, c.right, c.bottom, c.x, c.y);
        EXPECT_EQ(Pixels(canvas), c.expected) << c.what;
    }
    // A source without any pixels and an empty rectangle must be harmless to the canvas.
    CDIB empty, canvas = Canvas(3, 2);
    canvas.CopyTransparent(empty, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Pixels(canvas), (Rows{{9, 9, 9}, {9, 9, 9}}));
}

TEST(CDIB, BuildsPixelsFromTheTopFiveBitsOfEachLevel) {
    CColor555 colour(0xFF, 0x80, 0x07);
    // 0xFF keeps 31, 0x80 keeps 16 and 0x07 keeps nothing, so the value is 31 * 1024 + 16 * 32 =
    // 0x7E00.
    EXPECT_EQ(colour.GetValue(), 0x7E00);
    colour.SetBlue(0xF8);
    colour.SetRed(0);
    // Setting blue and red leaves green's 16 in place: 0x0200 + 31 = 0x021F.
    EXPECT_EQ(colour.GetValue(), 0x021F);
    colour.SetValue(0xFFFF);
    // The three levels fill 15 bits, and the colour is given without the sixteenth.
    EXPECT_EQ(colour.GetColor(), 0x7FFF);
    colour.Clear();
    EXPECT_EQ(colour.GetValue(), 0);
}

}  // namespace

// Bitmap files read as device bitmaps: their rows in either order, their colours as the nearest static
// colours, and damaged files refused with their fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/bitmaps.h"
#include "platform/display/screen.h"

namespace {

void Put(std::vector<BYTE>& out, std::size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

// An 8-bit file of 2 x 2 pixels with a table of two colours, near red (0) and near blue (1): the first
// row in the file is all 0, the second all 1; `height` says which of them is on top.
std::vector<BYTE> EightBitFile(int32_t height) {
    std::vector<BYTE> file(14 + 40 + 8 + 8, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, static_cast<uint32_t>(file.size()), 4);
    Put(file, 10, 14 + 40 + 8, 4);
    Put(file, 14, 40, 4);
    Put(file, 18, 2, 4);
    Put(file, 22, static_cast<uint32_t>(height), 4);
    Put(file, 26, 1, 2);
    Put(file, 28, 8, 2);
    Put(file, 46, 2, 4);
    Put(file, 54, 0xF01000, 4);  // B G R: red, a little off
    Put(file, 58, 0x0010F0, 4);  // blue, a little off
    Put(file, 66, 0x0101, 2);
    return file;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    COLORREF colour = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteDC(memory);
    return colour;
}

class BitmapTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    platform::TestDisplay display;
};

TEST_F(BitmapTest, RowsComeInTheFilesOrderAndColoursAsTheNearestStaticOnes) {
    for (int32_t height : {2, -2}) {
        std::vector<BYTE> file = EightBitFile(height);
        std::string error;
        HBITMAP bitmap = platform::BitmapFromFileBytes(file.data(), file.size(), error);
        ASSERT_NE(nullptr, bitmap) << error;
        EXPECT_EQ(2, platform::BitmapSize(bitmap).cx);
        EXPECT_EQ(2, platform::BitmapSize(bitmap).cy);
        // Bottom-up files keep their first row at the bottom.
        COLORREF top = height > 0 ? RGB(0, 0, 255) : RGB(255, 0, 0);
        COLORREF bottom = height > 0 ? RGB(255, 0, 0) : RGB(0, 0, 255);
        EXPECT_EQ(top, PixelOf(bitmap, 1, 0)) << height;
        EXPECT_EQ(bottom, PixelOf(bitmap, 0, 1)) << height;
        DeleteObject(bitmap);
    }
}

TEST_F(BitmapTest, DamagedFilesAreRefusedWithTheirFault) {
    struct Case {
        const char* what;
        std::size_t at;
        uint32_t value;
        int size;
        std::size_t keep;  // bytes of the file kept, 0 for all
        const char* error;
    };
    const Case cases[] = {
        {"short", 0, 'B', 1, 30, "is no bitmap file"},
        {"not a bitmap", 0, 'X', 1, 0, "is no bitmap file"},
        {"16 bits", 28, 16, 2, 0, "is compressed or not of 8 or 24 bits a pixel"},
        {"compressed", 30, 1, 4, 0, "is compressed or not of 8 or 24 bits a pixel"},
        {"no width", 18, 0, 4, 0, "has a side of 0 or above 8192"},
        {"too tall", 22, 9000, 4, 0, "has a side of 0 or above 8192"},
        {"rows cut short", 0, 'B', 1, 66, "ends before its colours or rows"},
        {"a table too long", 46, 300, 4, 0, "ends before its colours or rows"},
        {"rows beyond the file", 10, 0xFFFFFF, 4, 0, "ends before its colours or rows"},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> file = EightBitFile(2);
        Put(file, c.at, c.value, c.size);
        if (c.keep != 0) file.resize(c.keep);
        std::string error;
        EXPECT_EQ(nullptr, platform::BitmapFromFileBytes(file.data(), file.size(), error)) << c.what;
        EXPECT_EQ(c.error, error) << c.what;
    }
}

}  // namespace

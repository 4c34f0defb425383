// Icons drawn as text: the file the build compiles into the resources, and the pictures it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/vxicon/IconText.h"

namespace {

uint32_t At(const std::string& bytes, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= uint32_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
    return value;
}

TEST(IconText, APictureBecomesOneSixteenColourImageWithItsMask) {
    // Three pixels wide, two high: red, clear, white over black, black, yellow.
    std::string icon, error;
    ASSERT_TRUE(vxicon::MakeIconFile("R.w\r\n\nkky\n", icon, error)) << error;
    EXPECT_EQ(At(icon, 0, 2), 0u);
    EXPECT_EQ(At(icon, 2, 2), 1u);    // an icon
    EXPECT_EQ(At(icon, 4, 2), 1u);    // of one image
    EXPECT_EQ(At(icon, 6, 1), 3u);    // width
    EXPECT_EQ(At(icon, 7, 1), 2u);    // height
    EXPECT_EQ(At(icon, 18, 4), 22u);  // the image follows the directory
    const size_t image = 22, pixels = image + 40 + 16 * 4;
    EXPECT_EQ(At(icon, image + 8, 4), 4u);                     // colours and mask stacked
    EXPECT_EQ(At(icon, image + 14, 2), 4u);                    // bits a pixel
    EXPECT_EQ(At(icon, image + 40 + 9 * 4, 4), 0xFF0000u);     // colour 9 is red, stored blue first
    EXPECT_EQ(At(icon, pixels, 1), 0x00u);                     // bottom row first: black, black
    EXPECT_EQ(static_cast<uint8_t>(icon[pixels + 1]), 0xB0);   // then yellow (11)
    EXPECT_EQ(static_cast<uint8_t>(icon[pixels + 4]), 0x90);   // top row: red, clear pixel as 0
    EXPECT_EQ(static_cast<uint8_t>(icon[pixels + 5]), 0xF0);   // white
    EXPECT_EQ(static_cast<uint8_t>(icon[pixels + 8]), 0x00);   // mask, bottom row: nothing clear
    EXPECT_EQ(static_cast<uint8_t>(icon[pixels + 12]), 0x40);  // top row: the middle pixel is clear
    EXPECT_EQ(icon.size(), pixels + 16u);
}

TEST(IconText, RefusesPicturesItCannotDraw) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the picture has no rows"},
        {"\n  \n", "the picture has no rows"},
        {"kk\nk\n", "row 2: the row is not as long as the first"},
        {"kx\n", "row 1: 'x' names no colour"},
        {std::string(257, 'k'), "the picture is larger than 256 by 256"},
    };
    for (const auto& c : cases) {
        std::string icon = "kept", error;
        EXPECT_FALSE(vxicon::MakeIconFile(c.text, icon, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(icon, "kept");
    }
}

}  // namespace

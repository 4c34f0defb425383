// Cursor files: an animated cursor of two frames read whole, every cut or lying structure refused with a
// reason, and cursors loaded from files and destroyed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/display/cursors.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

using fixtures::FieldBytes;

// A 2 x 2 cursor image with 1-bit colours (black, white): top row white then black, bottom row masked
// out on the left.
FieldBytes CursorImage(int hotX, int hotY, int bits = 1) {
    // Builds a one-image cursor file: a 6-byte header, a 16-byte directory entry, then the image
    // at offset 22, which is 6 + 16. Changing bits alters the header field and leaves the pixel
    // data as it is, so a depth of 24 can be refused for the number alone.
    FieldBytes image;
    // The height is 4 for a picture 2 pixels high because a cursor's bitmap header counts the
    // colour rows and the mask rows together.
    image.Long(40).Long(2).Long(4).Short(1).Short(bits).Long(0).Long(0).Long(0).Long(0).Long(2).Long(0);
    image.Long(0x000000).Long(0xFFFFFF);
    image.Long(0x00000000).Long(0x00000080);  // colour rows, bottom first: (0, 0) then (1, 0)
    image.Long(0x00000080).Long(0x00000000);  // mask rows: the bottom left pixel is clear
    FieldBytes file;
    file.Short(0).Short(2).Short(1);
    file.Byte(2)
        .Byte(2)
        .Byte(0)
        .Byte(0)
        .Short(hotX)
        .Short(hotY)
        .Long(static_cast<int64_t>(image.Bytes().size()))
        .Long(22);
    return file.Append(image);
}

std::vector<BYTE> Image(const FieldBytes& fields) {
    std::string bytes = fields.Bytes();
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Adds no padding byte after the body. RIFF pads bodies of odd length, and the bodies built here
// are even (36, 12, 12, 86 and 192 bytes), so a new chunk of odd length would need one.
FieldBytes Chunk(const std::string& tag, const FieldBytes& body) {
    return FieldBytes().Raw(tag).Long(static_cast<int64_t>(body.Bytes().size())).Append(body);
}

// Two frames shown as 1, 0, 1 at 5, 6 and 7 sixtieths.
std::vector<BYTE> Animated() {
    FieldBytes header;
    // Two frames, three steps and a default rate of 10. The "rate" chunk gives 5, 6 and 7 instead,
    // so a reader that fell back on the default would be noticed.
    header.Long(36).Long(2).Long(3).Long(0).Long(0).Long(0).Long(0).Long(10).Long(1);
    FieldBytes frames = FieldBytes()
                            .Raw("fram")
                            .Append(Chunk("icon", CursorImage(0, 1)))
                            .Append(Chunk("icon", CursorImage(1, 0)));
    FieldBytes body = FieldBytes()
                          .Raw("ACON")
                          .Append(Chunk("anih", header))
                          .Append(Chunk("rate", FieldBytes().Long(5).Long(6).Long(7)))
                          .Append(Chunk("seq ", FieldBytes().Long(1).Long(0).Long(1)))
                          .Append(Chunk("LIST", frames));
    std::string bytes = Chunk("RIFF", body).Bytes();
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

TEST(CursorFiles, AnAnimatedCursorIsReadWhole) {
    // The two images differ in their hot spots, (0, 1) and (1, 0), which shows that the frames
    // keep their file order.
    platform::CursorRead read = platform::ReadCursorFile(Animated());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(2u, read.image.frames.size());
    const platform::CursorFrame& first = read.image.frames[0];
    EXPECT_EQ(2, first.width);
    EXPECT_EQ(2, first.height);
    EXPECT_EQ(0, first.hotX);
    EXPECT_EQ(1, first.hotY);
    // Pixels come top row first with the alpha in the high byte, although the file stores the
    // bottom row first. The third pixel is 0, wholly transparent, because its mask bit is set.
    EXPECT_EQ((std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0, 0xFF000000}), first.pixels);
    EXPECT_EQ(1, read.image.frames[1].hotX);
    EXPECT_EQ((std::vector<int>{1, 0, 1}), read.image.sequence);
    EXPECT_EQ((std::vector<int>{5, 6, 7}), read.image.rates);
}

TEST(CursorFiles, EveryCutOfTheFileIsRefused) {
    std::vector<BYTE> whole = Animated();
    // The whole file has 296 bytes, so the sizes tried run from 0, an empty file, to 295, one byte
    // short.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        platform::CursorRead read =
            platform::ReadCursorFile(std::vector<BYTE>(whole.begin(), whole.begin() + size));
        EXPECT_FALSE(read.ok) << size;
        EXPECT_FALSE(read.error.empty()) << size;
    }
}

TEST(CursorFiles, LyingStructuresAreRefusedWithTheirReason) {
    auto spoiled = [](std::size_t offset, uint32_t value) {
        std::vector<BYTE> bytes = Animated();
        // Writes the value low byte first, as the file stores its numbers: 5000 is 0x1388 and
        // becomes 88 13 00 00.
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<BYTE>(value >> (8 * i));
        return bytes;
    };
    // Offsets: the "anih" body at 20, "rate" at 64, "seq " at 84, the first image directory at 116.
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        const char* reason;
    };
    // Offset 24 is the frame count, 92 the third entry of the sequence and 4 the length of the
    // whole RIFF body. At 116 + 18 lies the image's offset: 40 plus its 64 bytes makes 104, past
    // the 86 bytes of the chunk.
    for (const Case& c :
         {Case{"more frames than held", spoiled(24, 3), "the header counts other frames than the file holds"},
          Case{"a sequence past the frames", spoiled(92, 2), "the sequence names a missing frame"},
          Case{"a riff longer than the file", spoiled(4, 5000), "the file is shorter than it says"},
          Case{"an image past its chunk", spoiled(116 + 18, 40), "an image lies outside its file"},
          Case{"24 bits a pixel", Image(CursorImage(0, 0, 24)), "an image has 24 bits a pixel"},
          Case{"a hot spot outside", Image(CursorImage(2, 0)), "a hot spot lies outside its image"}}) {
        platform::CursorRead read = platform::ReadCursorFile(c.bytes);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(c.reason, read.error) << c.name;
    }
}

TEST(CursorFiles, CursorsLoadFromFilesAndAreDestroyed) {
    // The process id in the name keeps test processes that run at the same time from writing the
    // same file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vx-cursor-" + std::to_string(getpid()) + ".ani");
    std::vector<BYTE> bytes = Animated();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the cursor is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    HCURSOR cursor = LoadCursorFromFile(path.c_str());
    ASSERT_NE(nullptr, cursor);
    ASSERT_NE(nullptr, platform::CursorImageOf(cursor));
    EXPECT_EQ(2u, platform::CursorImageOf(cursor)->frames.size());
    EXPECT_TRUE(DestroyCursor(cursor));
    // A handle counts once: the second destruction fails, and the image can no longer be looked up
    // by it.
    EXPECT_FALSE(DestroyCursor(cursor));
    EXPECT_EQ(nullptr, platform::CursorImageOf(cursor));
    std::filesystem::remove(path);
    EXPECT_EQ(nullptr, LoadCursorFromFile(path.c_str()));
    EXPECT_EQ(nullptr, LoadCursorFromFile(nullptr));
}

}  // namespace

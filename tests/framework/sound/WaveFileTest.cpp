// Wave files read through their RIFF chunks, chunk by chunk to the end and round again; short, damaged and
// foreign files are no wave and give no samples.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/sound/WaveFile.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/framework/sound/Waves.h"

namespace {

using sound_test::WaveBytes;

// Builds wave images in memory and checks what a WaveFile makes of them. WaveBytes lays out the
// bytes, which reach Open either as a path in a temporary folder or as a stream with a name. After
// Open the tests compare the size and format, then call ReadChunk, which returns a pointer and
// fills in a byte count and an end flag. Counting supplies sample bytes whose values depend on
// their position, so returned chunks can be compared with the source.
std::unique_ptr<std::istream> Stream(const std::string& bytes) {
    return std::make_unique<std::istringstream>(bytes);
}

// Byte i holds the low eight bits of i * 7, so byte 37 is 259 - 256 = 3.
std::string Counting(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

TEST(WaveFileTest, ChunksGoToTheEndWhichIsReportedOnceAndStartsAgain) {
    const std::string samples = Counting(6000);
    sound_test::SoundFolder folder;
    WaveFile wave;
    ASSERT_TRUE(wave.Open(folder.Write("Six.wav", WaveBytes({1, 22050, 8}, samples))));
    EXPECT_EQ(wave.DataSize(), 6000u);
    EXPECT_EQ(wave.Format().wf.nSamplesPerSec, 22050u);
    EXPECT_EQ(wave.Format().wBitsPerSample, 8);
    struct Step {
        uint32_t got;
        int16_t atEnd;
        std::size_t from;
    };
    // 6000 bytes read by 4096 give 4096, then the remaining 1904 with the end flag still 0. The
    // end comes as a separate empty read, and the read after it starts from byte 0 again.
    const Step steps[] = {{4096, 0, 0}, {1904, 0, 4096}, {0, 1, 0}, {4096, 0, 0}};
    for (const Step& step : steps) {
        // 99 is no expected result, so a value ReadChunk leaves unwritten fails the comparison.
        uint32_t got = 99;
        int16_t atEnd = 99;
        const uint8_t* chunk = wave.ReadChunk(4096, got, atEnd);
        ASSERT_EQ(got, step.got);
        EXPECT_EQ(atEnd, step.atEnd);
        if (step.got == 0) {
            EXPECT_EQ(chunk, nullptr);
        } else {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk), got), samples.substr(step.from, got));
        }
    }
}

// Chunks that are neither format nor samples are stepped over, an odd one with its pad byte; samples are
// whole frames.
TEST(WaveFileTest, TheSamplesAreFoundThroughTheChunksBeforeThem) {
    // The size field says 5 and leaves out the pad byte, so a reader must move 6 bytes past the
    // chunk header to reach the samples.
    const std::string list = fixtures::FieldBytes().Raw("LIST").Long(5).Raw("INFOx").Byte(0).Bytes();
    WaveFile wave;
    ASSERT_TRUE(wave.Open(Stream(WaveBytes({2, 44100, 16}, Counting(4003), list)), "stereo.wav"));
    // A 16-bit stereo frame takes 4 bytes, so 4003 bytes hold 1000 frames and the last 3 are
    // dropped.
    EXPECT_EQ(wave.DataSize(), 4000u);
    uint32_t got = 0;
    int16_t atEnd = 0;
    // The 10 bytes asked for are two and a half frames: a read is not rounded to frames.
    const uint8_t* chunk = wave.ReadChunk(10, got, atEnd);
    ASSERT_EQ(got, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk), got), Counting(10));

    WaveFile empty;
    // A wave without samples still opens, and its first read already reports the end.
    ASSERT_TRUE(empty.Open(Stream(WaveBytes({1, 22050, 8}, "")), "empty.wav"));
    empty.ReadChunk(4096, got, atEnd);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(atEnd, 1);
}

TEST(WaveFileTest, AShortDamagedOrForeignFileIsNoWave) {
    const std::string good = WaveBytes({1, 22050, 16}, Counting(100));
    std::string hugeData = good;
    hugeData[40] = hugeData[41] = hugeData[42] = hugeData[43] = '\xFF';  // the samples' size
    std::string hugeFormat = good;
    // With byte 19 below, the format chunk's little-endian size becomes 0x7F0000F0.
    hugeFormat[16] = '\xF0';
    hugeFormat[19] = '\x7F';
    std::string notRiff = good;
    notRiff[0] = 'X';
    // The cuts follow the layout of WaveBytes: format fields in bytes 20 to 35, the samples' size
    // in 40 to 43, samples from 44. Keeping 100 bytes therefore leaves 56 of the 100 sample bytes
    // announced.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than its header", good.substr(0, 11)},
        {"cut in its format", good.substr(0, 30)},
        {"cut before its samples", good.substr(0, 40)},
        {"cut in its samples", good.substr(0, 100)},
        {"samples of a huge size", hugeData},
        {"a format chunk of a huge size", hugeFormat},
        {"not RIFF", notRiff},
        {"no format", fixtures::FieldBytes().Raw("RIFF").Long(12).Raw("WAVE").Raw("data").Long(0).Bytes()},
        {"compressed", WaveBytes({1, 22050, 16}, "").replace(20, 1, "\x02")},
        {"three channels", WaveBytes({3, 22050, 16}, "")},
        {"12 bits", WaveBytes({1, 22050, 12}, "")},
        {"no rate", WaveBytes({1, 0, 8}, "")},
    };
    for (const auto& c : cases) {
        WaveFile wave;
        EXPECT_FALSE(wave.Open(Stream(c.bytes), "bad.wav")) << c.what;
        EXPECT_FALSE(wave.Problem().empty()) << c.what;
        EXPECT_EQ(wave.DataSize(), 0u) << c.what;
        EXPECT_EQ(wave.Format().wf.nChannels, 0) << c.what;
        // Both start at values other than the expected ones, so a refused wave must set them
        // itself.
        uint32_t got = 99;
        int16_t atEnd = 0;
        EXPECT_EQ(wave.ReadChunk(4096, got, atEnd), nullptr) << c.what;
        EXPECT_EQ(got, 0u) << c.what;
        EXPECT_EQ(atEnd, 1) << c.what;
    }
    WaveFile missing;
    EXPECT_FALSE(missing.Open("/nonexistent/folder/Missing.wav"));
    EXPECT_NE(missing.Problem().find("Missing.wav"), std::string::npos);
}

}  // namespace

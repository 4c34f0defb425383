// The wave layout: the format at byte 20 and the samples from byte 194, which the chunk reader of the sound
// code finds in the same places.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/sound/WaveFile.h"
#include "tools/vxsound/WaveWriter.h"

namespace {

uint32_t Word(const std::string& bytes, std::size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

TEST(WaveWriterTest, FormatAndSamplesSitWhereBothReadersLook) {
    const std::string bytes = vxsound::MakeWaveFile({0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 1.0f}, 2, 22050);
    ASSERT_EQ(bytes.size(), 194u + 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(Word(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(Word(bytes, 20, 2), 1u);      // PCM
    EXPECT_EQ(Word(bytes, 22, 2), 2u);      // channels
    EXPECT_EQ(Word(bytes, 24, 4), 22050u);  // samples per second
    EXPECT_EQ(Word(bytes, 28, 4), 88200u);  // bytes per second
    EXPECT_EQ(Word(bytes, 32, 2), 4u);      // block
    EXPECT_EQ(Word(bytes, 34, 2), 16u);     // bits
    EXPECT_EQ(bytes.substr(186, 4), "data");
    EXPECT_EQ(Word(bytes, 190, 4), 12u);
    // Rounded, and held to the 16-bit range beyond full scale.
    const int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<int16_t>(Word(bytes, 194 + 2 * i, 2)), expected[i]) << i;

    WaveFile wave;
    ASSERT_TRUE(wave.Open(std::make_unique<std::istringstream>(bytes), "made.wav")) << wave.Problem();
    EXPECT_EQ(wave.Format().wf.nChannels, 2);
    EXPECT_EQ(wave.DataSize(), 12u);
    uint32_t got = 0;
    int16_t atEnd = 0;
    const uint8_t* chunk = wave.ReadChunk(100, got, atEnd);
    ASSERT_EQ(got, 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk), got), bytes.substr(194));
}

}  // namespace

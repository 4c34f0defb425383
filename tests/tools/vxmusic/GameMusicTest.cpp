// The music the build wrote: the four wave-music pieces and the disc tracks load through the sound code's
// reader, are heard and never clipped, last as their scores say, each disc track is its piece, the battle
// music runs ten minutes before it repeats, every piece has dynamics, and the files are what the renderer
// plays again from the scores.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/tools/vxsound/GameWaves.h"
#include "tools/common/WholeFile.h"
#include "tools/vxmusic/Render.h"
#include "tools/vxmusic/Score.h"
#include "tools/vxsound/Loudness.h"
#include "tools/vxsound/WaveWriter.h"

namespace {

using sound_data_test::GameData;
using sound_data_test::Load;

const struct {
    const char* piece;
    const char* track;  // the same music as a disc track
    double seconds;     // its beats at its tempo, and the tail
} kPieces[] = {
    {"start.wav", "cdtrack02.wav", 48 * 60.0 / 72 + vxmusic::kTail},
    {"track1.wav", "cdtrack03.wav", 608 * 60.0 / 120 + vxmusic::kTail},
    {"track2.wav", "cdtrack04.wav", 560 * 60.0 / 108 + vxmusic::kTail},
    {"defeat.wav", "cdtrack05.wav", 32 * 60.0 / 60 + vxmusic::kTail},
    {"victory.wav", "cdtrack06.wav", 36 * 60.0 / 96 + vxmusic::kTail},
};

// Each piece swells and falls, the battle's most of all. A battle plays its pieces in turn (the wave
// music's battle group, and the disc's tracks 3 and 4) and starts again at the first: none is heard twice
// within ten minutes.
TEST(GameMusicTest, EveryPieceAndDiscTrackLoadsIsHeardWithoutClippingAndHasDynamics) {
    double battle = 0.0;
    std::printf("%-14s %8s %6s %6s %6s\n", "wave", "seconds", "peak", "LUFS", "LRA");
    for (const auto& p : kPieces) {
        SCOPED_TRACE(p.piece);
        const auto wave = Load(GameData(p.piece));
        ASSERT_TRUE(wave.ok);
        EXPECT_EQ(wave.channels, 2);
        EXPECT_EQ(wave.rate, vxmusic::kMusicRate);
        EXPECT_NEAR(wave.Seconds(), p.seconds, 0.01);
        const double loudness = vxsound::IntegratedLoudness(wave.samples, 2, wave.rate);
        EXPECT_NEAR(loudness, vxmusic::kLoudness, 0.5);
        EXPECT_LE(wave.Peak(), vxmusic::kCeiling + 1e-4f);
        const double range = vxsound::LoudnessRange(wave.samples, 2, wave.rate);
        const bool fighting = std::string(p.piece).rfind("track", 0) == 0;
        EXPECT_GT(range, fighting ? 8.0 : 4.0) << "flat dynamics";
        if (fighting) battle += wave.Seconds();
        std::printf("%-14s %8.2f %6.3f %6.1f %6.1f\n", p.piece, wave.Seconds(), wave.Peak(), loudness, range);
        std::string piece, track;
        ASSERT_TRUE(tools::ReadWholeFile(GameData(p.piece), piece));
        ASSERT_TRUE(tools::ReadWholeFile(GameData(p.track), track)) << p.track;
        EXPECT_TRUE(piece == track) << p.track;
    }
    EXPECT_GE(battle, 600.0);
}

TEST(GameMusicTest, TheBuiltPiecesAreWhatTheScoresPlayAgain) {
    for (const auto& p : kPieces) {
        SCOPED_TRACE(p.piece);
        std::string name = p.piece, text, built, error;
        ASSERT_TRUE(tools::ReadWholeFile(
            std::string(VX_MUSIC_SCORES) + "/" + name.substr(0, name.size() - 4) + ".txt", text));
        vxmusic::Score score;
        std::vector<float> samples;
        ASSERT_TRUE(vxmusic::ReadScore(text, score, error)) << error;
        ASSERT_TRUE(vxmusic::RenderScore(score, VX_SOUND_FONT, samples, error)) << error;
        ASSERT_TRUE(tools::ReadWholeFile(GameData(p.piece), built));
        EXPECT_TRUE(built == vxsound::MakeWaveFile(samples, 2, vxmusic::kMusicRate));
    }
}

}  // namespace

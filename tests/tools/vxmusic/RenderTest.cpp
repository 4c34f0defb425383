// Playing a score through the sound font: the same score gives the same samples every time, at the music's
// loudness, as long as its beats and the tail; a sound font that cannot be loaded is a clear error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/vxmusic/Render.h"
#include "tools/vxsound/Loudness.h"

namespace {

vxmusic::Score Short() {
    vxmusic::Score score;
    std::string error;
    EXPECT_TRUE(
        vxmusic::ReadScore("tempo 120\nchannel 0 60 100 64\nchannel 9 0 100 64\n"
                           "notes 0 90 D4/1 A4/1\nnotes 9 100 36/1 38/1\n",
                           score, error))
        << error;
    return score;
}

TEST(RenderTest, AScoreSoundsTheSameEveryTime) {
    std::vector<float> first, second;
    std::string error;
    ASSERT_TRUE(vxmusic::RenderScore(Short(), VX_SOUND_FONT, first, error)) << error;
    ASSERT_TRUE(vxmusic::RenderScore(Short(), VX_SOUND_FONT, second, error)) << error;
    EXPECT_TRUE(first == second);
    // 2 beats at 120 a minute and the tail, in two channels.
    EXPECT_EQ(first.size(),
              static_cast<std::size_t>(std::ceil((1.0 + vxmusic::kTail) * vxmusic::kMusicRate)) * 2);
    EXPECT_NEAR(vxsound::IntegratedLoudness(first, 2, vxmusic::kMusicRate), vxmusic::kLoudness, 0.5);
    EXPECT_LE(vxsound::Peak(first), vxmusic::kCeiling);
    EXPECT_EQ(first.back(), 0.0f);  // faded out at the very end
}

TEST(RenderTest, ASoundFontThatCannotBeLoadedIsAnError) {
    std::vector<float> samples{1.0f};
    std::string error;
    EXPECT_FALSE(vxmusic::RenderScore(Short(), "/nonexistent/none.sf2", samples, error));
    EXPECT_EQ(error, "cannot load the sound font /nonexistent/none.sf2");
    EXPECT_TRUE(samples.empty());
}

}  // namespace

// The game heard as it plays: a battle's first turn fought computer against computer with the effects, the
// ambient sound and the music on at the highest volume, mixed by the real sound manager and mixer. Figures
// moving and fighting together never drive the mix to full scale, and the battle is heard as loud as a game
// should be: the default volume, 10 dB under the highest, near -20 LUFS. The nine battles
// whole, at the default volume and the highest, are `scripts/soak listen`.
#include <gtest/gtest.h>

#include "tests/game/shell/ListeningSoak.h"

namespace {

TEST(ListeningSoak, ABattlesFirstTurnAtTheHighestVolumeNeverReachesFullScale) {
    listensoak::Listening listening;
    listening.volume = 10000;
    listening.turns = 1;
    const listensoak::Heard heard = listensoak::Listen(listening);
    EXPECT_EQ(heard.run.exitCode, 0) << heard.run.Seen();
    std::printf("heard %.1f s: peak %.1f dBFS, %ld at full scale, %.1f LUFS, range %.1f LU\n", heard.seconds,
                listensoak::DecibelsOf(heard.peak), heard.fullScale, heard.loudness, heard.range);
    EXPECT_GT(heard.seconds, 30.0);
    EXPECT_GT(heard.loudness, -14.0) << "the battle is heard too quietly";
    EXPECT_LT(heard.loudness, -8.0) << "the battle is heard too loud";
    EXPECT_EQ(heard.fullScale, 0);
}

}  // namespace

// A figure group's saved record that would leave a standing figure without its sprite is refused whole, and
// a waving leader whose figure the record lays down keeps no flag.
#include <gtest/gtest.h>

#include "framework/bus/Stream.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLeader.h"
#include "tests/game/figures/CasualtyArt.h"

namespace {

// A foot group of eight on the primary view whose figure 6 has no sprite.
class SavedRecordTest : public ::testing::Test {
  protected:
    using Infantry = fixtures::GroupProbe<PInfantry>;

    Infantry& Group() {
        auto* group = new Infantry("Warrior", 1, 3, 505, 2);
        group->SetLayer(&art.primary);
        art.primary.AdoptFigure(group);
        return *group;
    }

    fixtures::CasualtyFixture art;
};

TEST_F(SavedRecordTest, AStandingFigureWithoutItsSpriteIsRefusedWithTheRecord) {
    struct Case {
        int16_t state;
        bool refused;
    };
    // Standing, it would be drawn, fought with and taken down through its sprite; falling or fallen, its
    // sprite may have gone to the landscape.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE(c.state);
        Infantry& saved = Group();
        delete saved.FigureSprite(6);
        saved.spriteAt.At(6) = nullptr;
        saved.figureStates[6] = c.state;
        SuperString stream;
        saved.Write(stream);

        Infantry& read = Group();
        read.region = 606;
        SuperString before;
        read.Write(before);
        read.Read(stream);
        EXPECT_EQ(stream.Failed(), c.refused);
        if (c.refused) {
            SuperString after;
            read.Write(after);
            EXPECT_EQ(after.Bytes(), before.Bytes()) << "nothing of it is applied";
            EXPECT_NE(read.FigureSprite(6), nullptr);
        } else {
            EXPECT_EQ(read.FigureSprite(6), nullptr);
            EXPECT_EQ(read.FigureState(6), c.state);
        }
    }
}

// A leader waving shows his own figure as his flag.
struct WavingChief : fixtures::GroupProbe<PLeader> {
    using GroupProbe::GroupProbe;
    using PLeader::flag;
};

TEST_F(SavedRecordTest, AWavingLeaderWhoseFigureTheRecordLaysDownKeepsNoFlag) {
    WavingChief saved("Chief", 505, 2, 0);
    saved.SetLayer(&art.primary);
    saved.BuildLayout();
    delete saved.FigureSprite(0);
    saved.spriteAt.At(0) = nullptr;
    saved.figureStates[0] = 2;
    SuperString stream;
    saved.Write(stream);

    WavingChief read("Chief", 505, 2, 0);
    read.SetLayer(&art.primary);
    read.BuildLayout();
    read.flag = read.FigureSprite(0);
    read.Read(stream);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(read.FigureSprite(0), nullptr);
    EXPECT_EQ(read.FlagSprite(), nullptr) << "the flag went with his figure";
}

}  // namespace

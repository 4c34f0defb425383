// The throwing phalanx: a missile sprite for each figure, the javelin volley from both hexes with the second
// hex's direction of throw, its saved form with the missile markers, and the missile kinds' image sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/figures/MissileImages.h"
#include "game/figures/PCardaces.h"
#include "platform/core/random.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"

namespace {

using figuretest::Volley;

using Trace = std::vector<std::string>;

class Cardaces : public PCardaces {
  public:
    using PCardaces::PCardaces;
    bool IsBusy(Sprite* sprite) const { return busySprites.Contains(sprite) != 0; }
    void Wait(Sprite* sprite) { busySprites.Append(sprite); }
};

struct Event {
    int region = 0, x = 0, y = 0, time = 0, type = -1;
    std::string frames;
};

Event Parse(const std::string& line) {
    Event event;
    char frames[64] = {};
    std::sscanf(line.c_str(), "r%d (%d,%d) %dms T%d d%*d %63s", &event.region, &event.x, &event.y,
                &event.time, &event.type, frames);
    event.frames = frames;
    return event;
}

class CardacesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(art.loaded);
        platform::ShownDice::Seed(11);
    }
    void Place(Cardaces& group) {
        group.SetLayer(&art.primary);
        group.BuildLayout();
    }

    fixtures::CasualtyFixture art;
};

TEST_F(CardacesTest, EachFigureHasARestingMissileAndTheCloneThrowsJavelins) {
    PCardaces prototype("Pikeman", missiles::kArrows, -1, 1);
    std::unique_ptr<VXPhysicalObject> clone(prototype.CloneFigure(1005, 1));
    auto* cardaces = dynamic_cast<PCardaces*>(clone.get());
    ASSERT_NE(cardaces, nullptr);
    EXPECT_EQ(cardaces->FigureType(), kFigurePhalanxFoot);
    EXPECT_EQ(cardaces->MissileSpriteCount(), 0);
    cardaces->SetLayer(&art.primary);
    cardaces->BuildLayout();
    EXPECT_EQ(cardaces->FigureCount(), 20);
    EXPECT_EQ(cardaces->MissileSpriteCount(), 20);
    for (int16_t i = 0; i < 20; ++i) {
        const VXSprite* missile = cardaces->MissileSprite(i);
        ASSERT_NE(missile, nullptr);
        EXPECT_EQ(missile->GetRegion(), 1005);
        EXPECT_EQ(missile->GetFrame(), FrameInfo("Default", 0));
        EXPECT_EQ(missile->GetZoomPosition(0), Point(800, 200));
    }
}

TEST_F(CardacesTest, BothHexesThrowAtTheTargetAndTheirJavelinsComeDownTogether) {
    Cardaces group("Pikeman", missiles::kJavelins, 1005, 1);
    Place(group);
    // Three rows straight up the screen: the first hex throws north, the second north-west.
    group.ExecuteCommand(Volley(1, 1002));
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(0)),
              (Trace{"r1005 (-43,2) 0ms T0 d-1 Standing/0x2", "r1005 (0,0) 0ms T2 d-1 MN/1x12",
                     "r1005 (-43,-2) 0ms T0 d-1 Standing/0x1"}));
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(5)),
              (Trace{"r1004 (-58,-2) 0ms T0 d-1 Standing/7x2", "r1004 (0,0) 0ms T2 d-1 MNW/1x12",
                     "r1004 (-58,-2) 0ms T0 d-1 Standing/0x1"}));
    EXPECT_EQ(group.Target(), Point3D(800, 80, 0));

    struct Flight {
        int16_t figure;
        int region;
        Point rest;
        std::string compass;
        Point rise;
        int riseTime;
        Point fall;
    };
    // The first hex rises 80 pixels at 150 a second, the second 60 at 200; both fall the first hex's 40.
    const Flight flights[] = {
        {0, 1005, Point(-43, -2), "N", Point(-43, -82), 533, Point(-43, -122)},
        {5, 1004, Point(-58, -2), "NW", Point(-58, -62), 300, Point(-58, -82)},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.figure);
        const Trace trace = fixtures::QueuedEvents::Of(*group.MissileSprite(f.figure));
        ASSERT_EQ(trace.size(), 7U);
        const std::string rest = "(" + std::to_string(f.rest.x) + "," + std::to_string(f.rest.y) + ")";
        const std::string at = "r" + std::to_string(f.region) + " ";
        EXPECT_EQ(trace[0], at + "(0,0) 0ms T0 d-1 Default/0x1");
        EXPECT_EQ(trace[1], at + rest + " 0ms T0 d-1 Default/0x1");
        EXPECT_EQ(trace[2], at + rest + " 0ms T2 d-1 Default/0x4");
        const Event rise = Parse(trace[3]);
        EXPECT_LE(std::abs(rise.x - f.rise.x), 5);
        EXPECT_LE(std::abs(rise.y - f.rise.y), 5);
        EXPECT_EQ(rise.time, f.riseTime);
        EXPECT_EQ(rise.frames, f.compass + "/0x1");
        const Event fall = Parse(trace[4]);
        EXPECT_LE(std::abs(fall.x - f.fall.x), 10);
        EXPECT_LE(std::abs(fall.y - f.fall.y), 10);
        EXPECT_EQ(fall.time, 266);
        EXPECT_EQ(fall.frames, f.compass + "/1x2");
        EXPECT_EQ(trace[5], at + "(0,0) 0ms T0 d-1 Default/0x1");
        // It lies still a second after landing, then rests back at its own figure's slot.
        EXPECT_EQ(trace[6], at + rest + " 1000ms T0 d-1 Default/0x1");
        EXPECT_TRUE(group.IsBusy(group.MissileSprite(f.figure)));
    }
}

TEST_F(CardacesTest, TheSecondHexThrowsByWhereTheThrowGoesSeenFromTheFacing) {
    struct Case {
        uint32_t facing;
        int32_t direction;
        std::string second;
    };
    // Seen from the facing, a throw straight ahead turns the second hex's one step left and a throw to the
    // right one step right; ahead left stays ahead left facing up or down the screen, else turns one more
    // step; ahead right turns ahead left where the hexes share the neighbour in front (facing up or down
    // the screen), else straight ahead. Any other throw the second hex makes as the first.
    const Case cases[] = {
        {1, 1, "MNW"}, {1, 3, "MNE"}, {1, 8, "MNW"}, {1, 2, "MNW"}, {2, 2, "MN"}, {2, 3, "MNE"}, {2, 4, "ME"},
        {4, 3, "MNE"}, {5, 5, "MSE"}, {5, 7, "MSW"}, {6, 5, "MSE"}, {8, 8, "MW"}, {1, 5, "MS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " throw " << c.direction);
        Cardaces group("Pikeman", missiles::kJavelins, 1005, c.facing);
        Place(group);
        group.ExecuteCommand(Volley(c.direction, 1010));
        EXPECT_EQ(Parse(fixtures::QueuedEvents::Of(*group.FigureSprite(5))[1]).frames, c.second + "/1x12");
    }
}

TEST_F(CardacesTest, ALoadedGroupReusesItsMissileSprites) {
    Cardaces saved("Pikeman", missiles::kJavelins, 1005, 1);
    Place(saved);
    saved.ExecuteCommand(Volley(1, 1002));
    SuperString stream;
    saved.Write(stream);
    // Twenty missiles, the target, twenty entries, the first waited for by the volley.
    const std::string head = stream.Bytes().substr(0, 12);
    EXPECT_EQ(head,
              fixtures::FieldBytes().Short(20).Short(800).Short(80).Short(0).Short(20).Short(1).Bytes());

    Cardaces loaded("Pikeman", missiles::kJavelins, 1005, 1);
    Place(loaded);
    std::vector<VXSprite*> before;
    for (int16_t i = 0; i < 20; ++i) before.push_back(loaded.MissileSprite(i));
    loaded.Read(stream);
    ASSERT_FALSE(stream.Failed());
    for (int16_t i = 0; i < 20; ++i) {
        EXPECT_EQ(loaded.MissileSprite(i), before[static_cast<size_t>(i)]) << i;
        EXPECT_TRUE(loaded.IsBusy(loaded.MissileSprite(i))) << i;
        EXPECT_EQ(loaded.MissileSprite(i)->GetFrame(), saved.MissileSprite(i)->GetFrame()) << i;
    }
    EXPECT_EQ(loaded.Target(), Point3D(800, 80, 0));
}

TEST_F(CardacesTest, ADamagedRecordChangesNothing) {
    Cardaces saved("Pikeman", missiles::kJavelins, 1005, 1);
    Place(saved);
    SuperString good;
    saved.Write(good);
    const std::string bytes = good.Bytes();
    // An unknown marker for the first missile; and a record cut inside the phalanx's part.
    std::string badMarker = bytes;
    badMarker[10] = 3;
    for (const std::string& damaged : {badMarker, bytes.substr(0, bytes.size() - 3)}) {
        Cardaces loaded("Pikeman", missiles::kJavelins, 1005, 1);
        Place(loaded);
        loaded.ExecuteCommand(Volley(1, 1002));
        const Point3D target = loaded.Target();
        SuperString stream;
        stream.Append(damaged.data(), static_cast<int32_t>(damaged.size()));
        loaded.Read(stream);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(loaded.Target(), target);
        EXPECT_EQ(loaded.MissileSpriteCount(), 20);
        EXPECT_EQ(loaded.MissileSprite(0)->EventCount(), 7);
    }
}

TEST(MissileImagesTest, EachKindOpensItsThreeSizesOnce) {
    missiles::LoadMissileBitmaps();
    ASSERT_NE(missiles::MissileImages(missiles::kJavelins, 1), nullptr);
    EXPECT_EQ(missiles::MissileImages(missiles::kJavelins, 1)->Name(), "Javelins (Half size)");
    EXPECT_EQ(missiles::MissileImages(missiles::kStone, 2)->Name(), "Stone (Quarter size)");
    EXPECT_EQ(missiles::MissileImages(missiles::kArrows, 0)->Name(), "Arrows");
    EXPECT_EQ(missiles::MissileImages(8, 0), nullptr);
    EXPECT_EQ(missiles::MissileImages(0, 3), nullptr);
    missiles::FreeMissileBitmaps();
    EXPECT_EQ(missiles::MissileImages(missiles::kJavelins, 0), nullptr);
}

}  // namespace

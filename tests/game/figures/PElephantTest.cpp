// The elephants: their places by facing, the rampage held back while another passes and walked when it
// reaches them, the strikes, trampling and releases shared out among the three elephants by hex, units that
// no elephant reaches let go when the walk ends, and a push that starts an elephant's own rampage once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/figures/ElephantSprite.h"
#include "platform/core/random.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/figures/ElephantArt.h"
#include "tests/game/figures/FigureCommands.h"

namespace {

using figuretest::kRegion;

// 505's neighbour in screen direction 8 is 406, and 406's in direction 2 is 305.
constexpr int16_t kNW = 406, kUp = 305;

using Elephants = fixtures::GroupProbe<fixtures::NotingElephant>;
using Foot = fixtures::NotingFoot;

LogicalCommandInfo RampageAlong(std::initializer_list<short> hexes) {
    return LogicalCommandInfo(0, new Container<List<short>>(fixtures::ListOf(hexes)), kRegion,
                              msg::ElephantRampage.Id(), 0, new Container<short>(0));
}

class PElephantTest : public ::testing::Test {
  protected:
    PElephantTest() { platform::ShownDice::Seed(5); }

    template <class Group, class... Args>
    Group& Adopt(const std::string& name, Args... args) {
        auto* group = new Group(args...);
        group->name = name;
        group->log = &log;
        group->SetLayer(&art.primary);
        art.primary.AdoptFigure(group);
        return *group;
    }
    Elephants& Herd(uint32_t facing = 1) {
        return Adopt<Elephants>("herd", "Tusker", int16_t{4}, kRegion, facing);
    }
    Foot& Victim(const std::string& name, int16_t hex) { return Adopt<Foot>(name, "Warrior", 1, 3, hex, 1u); }

    // One step of the coming rampage for `herd`.
    static void Step(PElephant& herd, VXPhysicalObject* victim, int16_t percent, int16_t hex,
                     int16_t routs = 0, int16_t withdrew = 0) {
        herd.ExecuteCommand(LogicalCommandInfo(0,
                                               new Container<RampageEventStruct>(RampageEventStruct{
                                                   RampageStruct(1, percent, hex, routs, withdrew), victim}),
                                               0, bus::RegisterFixedMessageName("RampageEvent"), 0,
                                               new Container<short>(0)));
    }

    // The rampage lines of an elephant's queue: strikes, trampling and the events for other units.
    static std::vector<std::string> RampageLines(const ElephantSprite& elephant) {
        std::vector<std::string> lines;
        const std::string casualty = "T" + std::to_string(ElephantSprite::RampageCasualtyType()) + " ";
        const std::string move = "T" + std::to_string(ElephantSprite::RampageMoveType()) + " ";
        for (const std::string& line : fixtures::QueuedEvents::Of(elephant)) {
            if (line.find(casualty) != std::string::npos)
                lines.push_back("hit " + line.substr(1, line.find(' ') - 1));
            if (line.find(move) != std::string::npos)
                lines.push_back("move " + line.substr(1, line.find(' ') - 1));
            if (line.find(" RN") != std::string::npos || line.find(" TN") != std::string::npos)
                lines.push_back(line.substr(line.rfind(' ') + 1));
        }
        return lines;
    }

    // Ticks every group on the layer 100 ms apart until none has a command or a sprite with events: a group
    // with a command plays it, the sprites of one without play what the test queued; at most 300 ticks.
    void RunOut() {
        for (int i = 0; i < 300; ++i, now += 100) {
            bool busy = false;
            for (PhysicalObject* object : art.primary.Objects()) {
                auto* group = dynamic_cast<VXPhysicalObject*>(object);
                if (group == nullptr) continue;
                if (group->CommandCount() > 0) {
                    delete group->Update(now);
                    busy = true;
                    continue;
                }
                for (int16_t f = 0; f < group->FigureCount(); ++f) {
                    VXSprite* sprite = group->FigureSprite(f);
                    if (sprite == nullptr || sprite->EventCount() == 0) continue;
                    sprite->UpdateAtZooms(now);
                    busy = true;
                }
            }
            if (!busy) return;
        }
    }

    fixtures::ElephantFixture art;
    fixtures::RampageLog log;
    int32_t now = 1000;
};

TEST_F(PElephantTest, ThreeElephantsStandAtTheirPlacesForTheFacing) {
    struct Case {
        uint32_t facing;
        std::vector<Point> places;
    };
    for (const Case& c : {Case{1, {Point(37, 23), Point(-39, 23), Point(-1, 10)}},
                          Case{6, {Point(-23, -9), Point(24, 20), Point(13, -2)}}}) {
        Elephants& herd = Herd(c.facing);
        ASSERT_EQ(herd.FigureCount(), 3);
        for (int16_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(herd.Elephant(i), nullptr);
            EXPECT_EQ(herd.SlotOffset(i, static_cast<int32_t>(c.facing)),
                      Point3D(c.places[static_cast<size_t>(i)].x, c.places[static_cast<size_t>(i)].y, 0));
            EXPECT_EQ(herd.Elephant(i)->GetFrame(),
                      FrameInfo("Standing", static_cast<int16_t>(c.facing - 1)));
            EXPECT_EQ(herd.Elephant(i)->PlaysAllSoundEvents(), i == 2 ? 1 : 0);
        }
        // Turning through a corner, the elephants close up on the hex's centre.
        EXPECT_EQ(herd.SlotOffset(0, 3), Point3D(0, 0, 0));
    }
    Elephants& herd = Herd();
    EXPECT_EQ(herd.FigureType(), kFigureElephant);
    // Each elephant's crew has its javelin.
    EXPECT_EQ(herd.MissileSpriteCount(), 3);
    std::unique_ptr<VXPhysicalObject> clone(herd.PElephant::CloneFigure(kUp, 4));
    auto* copy = dynamic_cast<PElephant*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ImageSet()->Name(), "Tusker");
    EXPECT_EQ(copy->MissileKind(), 4);
}

TEST_F(PElephantTest, APathIsHeldBackWhileOtherRampagesAreToReachTheHerdAndWalkedOnceNoneIs) {
    Elephants& herd = Herd();
    herd.AddPendingRampageEvent();
    herd.AddPendingRampageEvent();
    herd.ExecuteCommand(RampageAlong({kRegion, kNW}));
    EXPECT_EQ(herd.PendingRampageEvents(), 1);
    herd.ExecuteCommand(RampageAlong({kRegion, kUp}));
    EXPECT_EQ(herd.PendingRampageEvents(), 0);
    EXPECT_EQ(herd.DeferredPaths().Count(), 2);
    EXPECT_EQ(herd.Elephant(0)->EventCount(), 0);
    EXPECT_EQ(herd.GetRegion(), kRegion);
    EXPECT_EQ(herd.IsDestroyed(), 0);

    herd.ExecuteCommand(RampageAlong({kRegion, kNW}));
    EXPECT_EQ(herd.GetRegion(), kNW);
    EXPECT_EQ(herd.IsDestroyed(), 1);
    for (int16_t i = 0; i < 3; ++i) {
        const std::vector<std::string> lines = fixtures::QueuedEvents::Of(*herd.Elephant(i));
        ASSERT_GE(lines.size(), 3U);
        EXPECT_EQ(lines[0], "T5");
        EXPECT_EQ(lines[1], "T5");
        EXPECT_EQ(lines[2], "sound 18,13");
        // Rampaging elephants never stop to stand.
        EXPECT_EQ(lines.back().find("Standing"), std::string::npos);
    }
}

TEST_F(PElephantTest, TheStepsOfAHexAreSharedOutAmongTheElephantsInTurn) {
    Elephants& herd = Herd();
    Foot& first = Victim("first", kNW);
    Foot& second = Victim("second", kNW);
    Foot& pushed = Victim("pushed", kNW);
    Step(herd, &first, 30, kNW);
    Step(herd, &second, 20, kNW);
    Step(herd, &pushed, 10, kNW, 1, 1);
    herd.ExecuteCommand(RampageAlong({kRegion, kNW}));
    // Elephant 0 strikes and tramples the first; elephant 1 the second, and it sends the pushed unit, marked
    // destroyed too, on with both its moves; elephant 2 finds nothing left.
    EXPECT_EQ(RampageLines(*herd.Elephant(0)), (std::vector<std::string>{"hit 30", "RNW/0x6", "TNW/0x9"}));
    EXPECT_EQ(RampageLines(*herd.Elephant(1)),
              (std::vector<std::string>{"hit 20", "RNW/0x6", "TNW/0x9", "move 2"}));
    EXPECT_EQ(RampageLines(*herd.Elephant(2)), std::vector<std::string>{});
    EXPECT_EQ(fixtures::Values(herd.Elephant(0)->Victims()), (std::vector<VXPhysicalObject*>{&first}));
    EXPECT_EQ(fixtures::Values(herd.Elephant(1)->Victims()),
              (std::vector<VXPhysicalObject*>{&second, &pushed}));
    EXPECT_TRUE(herd.RampageEvents().IsEmpty());
    RunOut();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first hit 30", "second hit 20", "pushed about 2"}));
}

TEST_F(PElephantTest, AStepLeftAtAnEarlierHexHidesNoneOfTheLaterOnes) {
    Elephants& herd = Herd();
    Foot& passed = Victim("passed", kNW);
    Foot& ahead = Victim("ahead", kUp);
    // The unit at 406 takes nothing and is not moved; the one at 305 is trampled.
    Step(herd, &passed, 0, kNW);
    Step(herd, &ahead, 40, kUp);
    herd.ExecuteCommand(RampageAlong({kRegion, kNW, kUp}));
    EXPECT_EQ(RampageLines(*herd.Elephant(0)), (std::vector<std::string>{"hit 40", "RNE/0x6", "TNE/0x9"}));
    EXPECT_EQ(fixtures::Values(herd.Elephant(0)->Victims()), (std::vector<VXPhysicalObject*>{&ahead}));
}

TEST_F(PElephantTest, AUnitNoElephantReachesIsLetGoWhenTheWalkEndsAndPlaysItsHeldMoves) {
    Elephants& herd = Herd();
    Foot& aside = Victim("aside", 707);
    aside.AddPendingRampageEvent();
    aside.ExecuteCommand(LogicalCommandInfo(3, new Container<List<short>>(fixtures::ListOf({707, 708})), 707,
                                            LOGICAL_OBJECT_MOVED, 0, new Container<short>(0)));
    ASSERT_EQ(aside.DeferredPaths().Count(), 1);
    // The rules put the push at a hex the path does not cross.
    Step(herd, &aside, 0, 707, 0, 1);
    herd.ExecuteCommand(RampageAlong({kRegion, kNW}));
    EXPECT_EQ(RampageLines(*herd.Elephant(2)), std::vector<std::string>{"move 1"});
    EXPECT_TRUE(herd.RampageEvents().IsEmpty());
    RunOut();
    EXPECT_EQ(log.lines, std::vector<std::string>{"aside about 1"});
    EXPECT_EQ(aside.GetRegion(), 708);
    EXPECT_EQ(aside.PendingRampageEvents(), 0);
    EXPECT_TRUE(aside.DeferredPaths().IsEmpty());

    // With no elephant standing, it is let go at once.
    Elephants& fallen = Herd();
    for (int16_t i = 0; i < 3; ++i) fallen.figureStates[static_cast<size_t>(i)] = 2;
    Foot& waiting = Victim("waiting", 707);
    waiting.AddPendingRampageEvent();
    Step(fallen, &waiting, 0, 707, 1, 0);
    fallen.ExecuteCommand(RampageAlong({kRegion, kNW}));
    EXPECT_EQ(waiting.PendingRampageEvents(), 0);
}

TEST_F(PElephantTest, APushStartsTheHerdsOwnRampageOnceAndNeverLeavesItHeld) {
    art.fixture.platform.ScriptMessageBox(IDNO);
    // Pushed and destroyed by the same step: two holds, one path.
    Elephants& herd = Herd();
    herd.AddPendingRampageEvent();
    herd.AddPendingRampageEvent();
    herd.ExecuteCommand(RampageAlong({kRegion, kNW}));
    herd.AboutFace(2);
    EXPECT_EQ(herd.CommandCount(), 1);
    EXPECT_EQ(herd.PendingRampageEvents(), 0);
    RunOut();
    EXPECT_EQ(herd.GetRegion(), kNW);
    EXPECT_TRUE(herd.DeferredPaths().IsEmpty());

    // Pushed before its path came: nothing to start yet; the path walks when it comes.
    Elephants& early = Herd();
    early.AddPendingRampageEvent();
    early.AboutFace(1);
    EXPECT_EQ(early.CommandCount(), 0);
    EXPECT_EQ(early.PendingRampageEvents(), 0);
    early.ExecuteCommand(RampageAlong({kRegion, kUp}));
    EXPECT_EQ(early.GetRegion(), kUp);
    EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());
}

TEST_F(PElephantTest, ARampageWithoutItsPathIsReportedAndAStepOfAnotherKindMatchesNoHex) {
    art.fixture.platform.ScriptMessageBox(IDNO);
    Elephants& herd = Herd();
    herd.ExecuteCommand(LogicalCommandInfo(0, new Container<short>(3), 0,
                                           bus::RegisterFixedMessageName("RampageEvent"), 0, nullptr));
    ASSERT_EQ(herd.RampageEvents().Count(), 1);
    RampageEventStruct stored;
    herd.RampageEvents().PeekFirst(stored);
    EXPECT_EQ(stored.step.hex, -1);
    herd.ExecuteCommand(
        LogicalCommandInfo(0, new Container<short>(3), 0, msg::ElephantRampage.Id(), 0, nullptr));
    EXPECT_EQ(art.fixture.platform.MessageBoxes().size(), 1U);
    EXPECT_EQ(herd.Elephant(0)->EventCount(), 0);
    EXPECT_EQ(herd.GetRegion(), kRegion);
}

}  // namespace

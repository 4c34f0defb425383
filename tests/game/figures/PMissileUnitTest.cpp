// The shooting figures: leg times, the flights of arrows, stones and bolts with their volleys and combat
// shots in every direction (golden event lists), the tower layout and its rules, and what a volley without
// a direction does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigureBasics.h"
#include "game/figures/LaunchPoints.h"
#include "game/figures/MissileImages.h"
#include "game/figures/PArcher.h"
#include "game/figures/PHorse.h"
#include "game/figures/POxybeles.h"
#include "game/figures/PSlinger.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/random.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/MissileArt.h"

namespace {

using figuretest::kRegion;
using figuretest::Volley;

using Trace = std::vector<std::string>;
using fixtures::QueuedEvents;
using fixtures::Shooter;
using fixtures::Undelayed;

// A target some hexes away in each screen direction 1..8.
constexpr int16_t kTargets[9] = {0, 501, 802, 905, 808, 509, 208, 105, 202};

// The golden lists are compared with text built here, so a change to the title line or the
// two-space indent changes them all.
std::string Lines(const std::string& title, const Trace& trace) {
    std::string text = title + "\n";
    for (const std::string& line : trace) text += "  " + line + "\n";
    return text;
}

// Make builds a group of a given kind, CombatStep plays one figure's part in a combat on it, and
// Golden runs both over the eight directions and returns the queued events as one text. The group
// templates let the same steps serve archers, riders, chariots, slingers and engines.
class MissileFigureTest : public ::testing::Test {
  protected:
    // A fatal assertion needs a void function, so the check on the art stands here and not in a
    // constructor. When it fails, the test body is skipped.
    void SetUp() override {
        ASSERT_TRUE(art.loaded);
        platform::ShownDice::Seed(3);
    }
    template <class Group>
    std::unique_ptr<Shooter<Group>> Make(const std::string& name, uint32_t facing = 1, bool tower = false) {
        auto group = std::make_unique<Shooter<Group>>(name, int16_t{0}, kRegion, facing);
        group->SetLayer(&art.primary);
        // Must be set before BuildLayout, which reads it: in a tower the group is laid out as one
        // figure with one missile.
        group->inTower = tower ? 1 : 0;
        group->BuildLayout();
        return group;
    }
    // Figure `figure`'s share of an animated combat towards `preferred`, counted from the facing.
    template <class Group>
    void CombatStep(Group& group, int16_t figure, int16_t preferred, bool chosen = false) {
        // An entry of -1 means that nobody steps into another's place. Both lists are dropped on
        // return, so a plan made for a rear figure is lost here; the test of the rear archer keeps
        // its own lists across two calls for that reason.
        std::vector<int32_t> replaceTime(static_cast<size_t>(group.FigureCount()), -1);
        std::vector<int16_t> replaceFrom(static_cast<size_t>(group.FigureCount()), -1);
        // Facings count from 1 and frames from 0, so a group facing 4 stands in frame 3.
        const List<FrameInfo> standing =
            RepeatedFrame("Standing", static_cast<int16_t>(group.Facing() - 1), 1);
        // The choice goes in twice, as the figure's own flag and as a number. The two can differ:
        // in the test of the rear archer, figure 5 is not chosen while the number is 1.
        group.BuildCasualtyDebris(figure, kRegion, chosen, replaceTime, replaceFrom, 0, standing, preferred,
                                  chosen ? 1 : 0, 0);
    }
    // Every volley and combat direction of a kind, the figures and missiles named.
    template <class Group>
    std::string Golden(const std::string& name, std::initializer_list<int16_t> figures) {
        std::string text;
        for (int32_t d = 1; d <= 8; ++d) {
            // Seeding for each direction keeps the rolls of one volley out of the next, so a
            // change in one direction leaves the text of the others as it was.
            platform::ShownDice::Seed(3);
            auto group = Make<Group>(name);
            // One command makes the whole group shoot, so the figures of a volley are read from
            // the same group and share its run of dice.
            group->ExecuteCommand(Volley(d, kTargets[d]));
            for (const int16_t f : figures) {
                const std::string at = "volley " + std::to_string(d) + " figure " + std::to_string(f);
                text += Lines(at, QueuedEvents::Of(*group->FigureSprite(f)));
                text += Lines(at + " missile", QueuedEvents::Of(*group->MissileSprite(f)));
            }
        }
        for (int16_t p = 1; p <= 8; ++p) {
            for (const int16_t f : figures) {
                platform::ShownDice::Seed(3);
                // A combat step queues events for a single figure and uses up rolls. With a new
                // group and seed for each figure, its text does not depend on which figures come
                // before it in the list.
                auto group = Make<Group>(name);
                CombatStep(*group, f, p);
                const std::string at = "combat " + std::to_string(p) + " figure " + std::to_string(f);
                text += Lines(at, QueuedEvents::Of(*group->FigureSprite(f)));
                text += Lines(at + " missile", QueuedEvents::Of(*group->MissileSprite(f)));
            }
        }
        return text;
    }

    fixtures::MissileFixture art;
};

// The result is cut, not rounded: 8 pixels at 350 a second take 22.86 ms and give 22, and 301 at
// 300 take 1003.3 and give 1003. No distance gives no time.
TEST(LegTimeTest, TheTimeIsTruncatedFromTheFactorOfTheSpeed) {
    struct Case {
        int32_t distance, speed, time;
    };
    // At 350 and 450 pixels a second the factor lies just under a thousandth of the speed, and a distance
    // that divides evenly comes a millisecond short.
    const Case cases[] = {{0, 150, 0},      {150, 150, 1000}, {350, 350, 999}, {7, 350, 19},
                          {8, 350, 22},     {450, 450, 999},  {9, 450, 19},    {100, 200, 500},
                          {600, 600, 1000}, {301, 300, 1003}};
    for (const Case& c : cases)
        EXPECT_EQ(PMissileUnit::legTime(c.distance, c.speed), c.time) << c.distance << " at " << c.speed;
}

// Each kind is compared with its own named list, and the checks are not fatal, so one run reports
// every kind that differs. The figures named for a kind are the ones whose events and missiles
// enter the text.
TEST_F(MissileFigureTest, VolleysAndCombatShotsOfEveryKindInEveryDirection) {
    EXPECT_TRUE(fixtures::MatchesGoldenEvents("archer", Golden<PArcher>("Archer", {0, 3})));
    EXPECT_TRUE(
        fixtures::MatchesGoldenEvents("mounted-archer", Golden<PMountedArcher>("Horse Archer", {0, 2})));
    EXPECT_TRUE(fixtures::MatchesGoldenEvents("chariot-archer", Golden<PChariotArcher>("Chariot", {0, 1})));
    EXPECT_TRUE(fixtures::MatchesGoldenEvents("slinger", Golden<PSlinger>("Archer", {0, 3})));
    EXPECT_TRUE(fixtures::MatchesGoldenEvents("bolt-thrower", Golden<POxybeles>("Engine", {0})));
}

TEST_F(MissileFigureTest, AnArrowVolleyFliesItsArcFromTheLaunchPoint) {
    auto archers = Make<PArcher>("Archer");
    // East: the target 320 pixels away is aimed 15 short, in thirds of 101 lifted 45.
    archers->ExecuteCommand(Volley(3, 905));
    // Hex 905 has its middle at (9 * 80, 5 * 40) = (720, 200). Less the 15 pixels that leaves 705,
    // or 305 from the middle of hex 505.
    EXPECT_EQ(archers->Target(), Point3D(705, 200, 0));
    const Trace missile = Undelayed(QueuedEvents::Of(*archers->MissileSprite(0)));
    // The slot is looked up with the group's facing, 1, although the shot goes east: shooting does
    // not turn the formation. The launch point is that rest plus (30, 5).
    const Point3D rest = archers->SlotOffset(archers->SlotOf(0), 1);
    const std::string launch = "(" + std::to_string(rest.x + 30) + "," + std::to_string(rest.y + 5) + ")";
    // Fatal, since the checks below index into the list: rest, jump to the launch point, wait, two
    // legs, the sound, the last leg and the return.
    ASSERT_EQ(missile.size(), 8U);
    EXPECT_EQ(missile[0], "r505 (0,0) 0ms T0 d-1 Default/0x1");
    EXPECT_EQ(missile[1], "r505 " + launch + " 0ms T0 d-1 Default/0x1");
    EXPECT_EQ(missile[2], "r505 " + launch + " 0ms T2 d-1 Default/0x7");
    // Legs of 110, 103 and 110 pixels at 250 a second.
    EXPECT_NE(missile[3].find("440ms T0 d-1 E/0x1"), std::string::npos) << missile[3];
    // The first leg climbs in frame 0, this one runs level in frame 1 and the last comes down in
    // frame 2. Outer legs are 101 across and 45 up or down, about 110 pixels or 440 ms; the middle
    // one takes the remaining 305 - 202 = 103, or 412 ms.
    EXPECT_NE(missile[4].find("412ms T0 d-1 E/1x1"), std::string::npos) << missile[4];
    EXPECT_EQ(missile[5], "sound 2,0");
    EXPECT_NE(missile[6].find("440ms T0 d-1 E/2x1"), std::string::npos) << missile[6];
    EXPECT_EQ(missile[7], "r505 (0,0) 1000ms T0 d-1 Default/0x1");
    EXPECT_TRUE(archers->busySprites.Contains(archers->MissileSprite(0)));
    // Set once a volley has really been fired; a volley without a valid direction leaves it at 0.
    EXPECT_EQ(archers->FlagDue(), 1);
}

TEST_F(MissileFigureTest, StraightUpOrDownTheScreenAFigureShootsToTheSideItStandsOn) {
    // Slots 0 and 3 of the foot formation stand left and right of the hex's middle facing up the screen.
    auto archers = Make<PArcher>("Archer");
    // The turns expected below follow from the side a figure stands on, so a layout that moved
    // these slots must stop the test here.
    ASSERT_LT(archers->SlotOffset(0, 1).x, 0);
    ASSERT_GT(archers->SlotOffset(3, 1).x, 0);
    struct Case {
        int16_t preferred, figure;
        std::string turn;
    };
    // Straight up is 1 and straight down is 5. The figure on the left bends the shot to the left
    // diagonal, NW or SW, the one on the right to NE or SE.
    const Case cases[] = {{1, 0, "NW"}, {1, 3, "NE"}, {5, 0, "SW"}, {5, 3, "SE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.preferred) + " figure " + std::to_string(c.figure));
        // A new group for each case, so that the third queued event belongs to this shot and not
        // to an earlier one.
        auto group = Make<PArcher>("Archer");
        CombatStep(*group, c.figure, c.preferred);
        const Trace trace = QueuedEvents::Of(*group->FigureSprite(c.figure));
        ASSERT_GE(trace.size(), 3U);
        EXPECT_NE(trace[2].find("500ms T0 d-1 " + c.turn + "/2x3"), std::string::npos) << trace[2];
    }
}

TEST_F(MissileFigureTest, ACombatShotLeavesFromTheLaunchPointOfItsDirectionOnTheScreen) {
    // Facing south-east, an enemy ahead right lies south on the screen, which the engine bends to south-east
    // or south-west: the bolt leaves from the launch point of the bent direction, not from that of
    // "ahead right" counted from the facing.
    auto engine = Make<POxybeles>("Engine", 4);
    // The direction counts from the facing, with 1 straight ahead: 4 + 2 - 1 = 5, south on the
    // screen.
    CombatStep(*engine, 0, 2);
    const Point3D rest = engine->SlotOffset(0, 4);
    // South bends towards the side the engine stands on: right of the middle gives 4, south-east,
    // otherwise 6, south-west.
    const int32_t bent = rest.x > 0 ? 4 : 6;
    const Point3D launch = engine->LaunchOffset(bent);
    // If the two launch points were the same, the check on the missile could not tell which
    // direction had been used.
    ASSERT_NE(launch, engine->LaunchOffset(2));
    const Trace missile = QueuedEvents::Of(*engine->MissileSprite(0));
    ASSERT_GE(missile.size(), 2U);
    EXPECT_EQ(missile[1], "r505 (" + std::to_string(rest.x + launch.x) + "," +
                              std::to_string(rest.y + launch.y) + ") 0ms T0 d-1 Default/0x1");
    const Trace figure = QueuedEvents::Of(*engine->FigureSprite(0));
    ASSERT_GE(figure.size(), 4U);
    // Cutting the line at its type drops the hex and place in front of it, so the comparison is
    // about the picture alone: the group of the bent direction, 27 frames from the first.
    EXPECT_EQ(figure[3].substr(figure[3].find("T2")),
              std::string("T2 d-1 M") + (bent == 4 ? "SE" : "SW") + "/0x27");
}

TEST_F(MissileFigureTest, ABoltAtItsOwnHexLandsAtOnceAndAShortFlightTakesItsLastLeg) {
    auto engine = Make<POxybeles>("Engine");
    const Point3D rest = engine->SlotOffset(0, 1);
    // No way to go: both legs take no time, and end where the bolt lands.
    engine->ExecuteCommand(Volley(3, kRegion));
    Trace missile = QueuedEvents::Of(*engine->MissileSprite(0));
    // One event fewer than an arrow has, because the bolt flies two legs: they are events 3 and 5,
    // with the sound between them.
    ASSERT_EQ(missile.size(), 7U);
    const Point3D landed = Point3D(static_cast<int16_t>(rest.x), static_cast<int16_t>(rest.y), 0);
    for (const size_t leg : {3U, 5U}) {
        SCOPED_TRACE(missile[leg]);
        EXPECT_NE(missile[leg].find(" 0ms T0 d-1 E/0x1"), std::string::npos);
        // The line starts with "r505 (", six characters, so the number begins at index 6; stoi
        // stops at the comma.
        const int x = std::stoi(missile[leg].substr(6));
        // The landing may lie up to 10 pixels to either side of the engine's rest.
        EXPECT_LE(std::abs(x - landed.x), 10);
    }
    EXPECT_EQ(missile[3], missile[5]);

    // One hex east, 80 pixels at 600 a second: 133 ms, so the whole way is the 200 ms last leg.
    platform::ShownDice::Seed(3);
    // A second engine, so that its missile's queue starts empty and the same indices apply.
    auto near = Make<POxybeles>("Engine");
    near->ExecuteCommand(Volley(3, 605));
    missile = QueuedEvents::Of(*near->MissileSprite(0));
    ASSERT_EQ(missile.size(), 7U);
    // The first leg is still queued, with no time, so the count of seven and the places of the
    // sound and the last leg hold for a short flight too.
    EXPECT_NE(missile[3].find(" 0ms T0"), std::string::npos) << missile[3];
    EXPECT_EQ(missile[4], "sound 8,0");
    EXPECT_NE(missile[5].find(" 200ms T0"), std::string::npos) << missile[5];
}

// Directions run from 1 to 8. The cases take the value just below, the one just above and a
// negative one, for three kinds of group.
TEST_F(MissileFigureTest, AVolleyWithoutADirectionFiresNothingAndFinishes) {
    auto archers = Make<PArcher>("Archer");
    auto slingers = Make<PSlinger>("Archer");
    auto engine = Make<POxybeles>("Engine");
    // The groups are of three different types; the casts give the list one common pointer type.
    for (PMissileUnit* group :
         {static_cast<PMissileUnit*>(archers.get()), static_cast<PMissileUnit*>(slingers.get()),
          static_cast<PMissileUnit*>(engine.get())}) {
        for (const int32_t direction : {0, 9, -3}) {
            SCOPED_TRACE(direction);
            // The failure is reported, and play goes on.
            art.fixture.platform.ScriptMessageBox(IDNO);
            // Queued and then updated instead of executed directly, so that the empty command
            // queue below shows the refused volley also finishing. A command left in the queue
            // would hold up those behind it.
            group->QueueCommand(Volley(direction, 905));
            // Update hands its result to the caller, who deletes it; deleting a null result does
            // nothing.
            delete group->Update(100);
            EXPECT_TRUE(fixtures::QueuedCommands::Of(*group).empty());
            for (int16_t i = 0; i < group->FigureCount(); ++i) {
                EXPECT_EQ(group->FigureSprite(i)->EventCount(), 0);
                EXPECT_EQ(group->MissileSprite(i)->EventCount(), 0);
            }
            EXPECT_EQ(group->FlagDue(), 0);
        }
    }
    // Three groups times three directions: each refused volley is reported exactly once.
    EXPECT_EQ(art.fixture.platform.MessageBoxes().size(), 9U);
}

TEST_F(MissileFigureTest, AGroupInATowerIsOneFigureAndOneMissileOnTopOfIt) {
    for (const bool slingers : {false, true}) {
        SCOPED_TRACE(slingers ? "slingers" : "archers");
        // A pointer to the common base holds either kind, as the checks below are the same for
        // both.
        std::unique_ptr<PMissileUnit> group;
        if (slingers) {
            group = Make<PSlinger>("Archer", 1, true);
        } else {
            group = Make<PArcher>("Archer", 1, true);
        }
        ASSERT_EQ(group->FigureCount(), 1);
        ASSERT_EQ(group->MissileSpriteCount(), 1);
        const VXSprite* flag = dynamic_cast<const VXSprite*>(group->FlagSprite());
        ASSERT_NE(flag, nullptr);
        // Figure, missile and flag must share one height at each zoom, or they would come apart on
        // the screen. The full 153 is halved and cut: 76, then 38.
        for (const VXSprite* sprite : {static_cast<const VXSprite*>(group->FigureSprite(0)),
                                       static_cast<const VXSprite*>(group->MissileSprite(0)), flag}) {
            EXPECT_EQ(sprite->GetHeight(0), 153);
            EXPECT_EQ(sprite->GetHeight(1), 76);
            EXPECT_EQ(sprite->GetHeight(2), 38);
        }
        EXPECT_EQ(group->SlotOffset(0, 5), Point3D(0, 10, 0));
        // -1 stands for no partner: with a single figure nobody waits behind to step forward.
        EXPECT_EQ(group->RearPartner(0), -1);
        // Up there he shoots from his hand as on the ground.
        const launches::Offsets& hand = slingers ? launches::kSling : launches::kFootBow;
        // The launch offsets are those of the ground. The sprites carry the tower's height
        // themselves, so adding it here as well would count it twice.
        for (int32_t d = 1; d <= 8; ++d) EXPECT_EQ(group->LaunchOffset(d), figures::GroundPoint(hand[d]));
        EXPECT_EQ(group->FigureSprite(0)->PlaysAllSoundEvents(), 1);
        EXPECT_EQ(group->MissileSprite(0)->PlaysAllSoundEvents(), 1);
    }
}

// Frame 0 is the rising arrow, 1 the level and 2 the falling one. An ordinary volley shows all
// three; a tower at one end makes the three legs share the rising or the falling frame.
TEST_F(MissileFigureTest, ArrowsFromATowerComeDownAndArrowsAtATowerRise) {
    struct Case {
        bool inTower, targetTower;
        std::string frames;
        int rise;
    };
    // The legs' frames; the target and the start each 153 higher when in a tower.
    const Case cases[] = {{false, false, "012", 0},
                          {false, true, "000", -153},
                          {true, false, "222", 153},
                          {true, true, "000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        platform::ShownDice::Seed(3);
        auto archers = Make<PArcher>("Archer", 1, c.inTower);
        // The target's tower must be known before the volley is executed, as the aim is worked out
        // then.
        if (c.targetTower) archers->towers = {501};
        archers->ExecuteCommand(Volley(1, 501));
        // Hex 501 has its middle at (5 * 80, 1 * 40) = (400, 40). On a tower the aim is 153 higher
        // up the screen, at 40 - 153 = -113.
        EXPECT_EQ(archers->Target(), Point3D(400, static_cast<int16_t>(40 - (c.targetTower ? 153 : 0)), 0));
        const Trace missile = Undelayed(QueuedEvents::Of(*archers->MissileSprite(0)));
        ASSERT_EQ(missile.size(), 8U);
        std::string frames;
        // Events 3, 4 and 6 are the legs, with the sound at 5. The character after "N/" is the
        // leg's first frame, so a plain flight reads "012".
        for (const size_t leg : {3U, 4U, 6U}) frames += missile[leg].substr(missile[leg].find("N/") + 2, 1);
        EXPECT_EQ(frames, c.frames);
        // The arrow lands at the target from the start: 160 up the screen, less the tower's shift.
        const Point3D rest = archers->SlotOffset(archers->SlotOf(0), 1);
        const int y = std::stoi(missile[6].substr(missile[6].find(',') + 1));
        // Offsets count from a sprite that is itself raised in a tower. From a tower to the ground
        // the flight must therefore end 153 further down, to a tower 153 further up, and between
        // two towers the shifts cancel.
        EXPECT_LE(std::abs(y - (rest.y - 160 + c.rise)), 10) << missile[6];
    }
}

// The place to repaint must be taken while he is still up. Worked out after he has come down, it
// would miss the picture on top of the tower.
TEST_F(MissileFigureTest, AnArcherEliminatedInHisTowerComesDownAndHisPictureIsErased) {
    fixtures::PayloadLog log("log", {}, {INVALIDATE_VIEW});
    // Attached before the archer, so the log is already listening when his commands ask for a
    // repaint.
    log.AttachToBus(&art.primary);
    Shooter<PArcher> archer("Archer", 0, kRegion, 1);
    archer.SetLayer(&art.primary);
    archer.inTower = 1;
    archer.AttachToBus(&art.primary);
    ASSERT_EQ(archer.FigureCount(), 1);
    // A copy of the box from before the command; afterwards his height is 0 and the sprite's own
    // box lies elsewhere.
    const Box up = archer.FigureSprite(0)->GetBox();
    archer.ExecuteCommand(
        LogicalCommandInfo(0, new Container<short>(1), kRegion, msg::EliminateFigures.Id()));
    EXPECT_EQ(archer.FigureSprite(0)->GetHeight(0), 0);
    const std::vector<Box> erased = log.All<Box>("INVALIDATE_VIEW");
    ASSERT_FALSE(erased.empty());
    EXPECT_EQ(erased[0], up);
    EXPECT_FALSE(archer.IsFigureAlive(0));
    // Both objects are locals while the layer belongs to the fixture and outlives them, so they
    // leave its bus while they still exist.
    archer.DetachFromBus();
    log.DetachFromBus();
}

TEST_F(MissileFigureTest, ARearArcherShootsThenStepsIntoTheFallenFrontArchersSlot) {
    auto archers = Make<PArcher>("Archer");
    // The same two lists go through both calls: the fall of the front archer writes the entry of
    // the one behind him, and that one's own step reads it.
    std::vector<int32_t> replaceTime(8, -1);
    std::vector<int16_t> replaceFrom(8, -1);
    const List<FrameInfo> standing = RepeatedFrame("Standing", 0, 1);
    // The state is set by hand because BuildCasualtyDebris is called directly, without the command
    // that would choose the fallen.
    archers->figureStates[1] = 1;
    archers->BuildCasualtyDebris(1, kRegion, true, replaceTime, replaceFrom, 0, standing, 2, 1, 0);
    // Figure 5 stands behind figure 1 and is told to take his place. The time is no longer -1, so
    // the step has a moment to happen.
    EXPECT_EQ(replaceFrom[5], 1);
    EXPECT_NE(replaceTime[5], -1);
    EXPECT_TRUE(archers->fallingSprites.Contains(archers->FigureSprite(1)));
    // This call must come second: made before the fall of figure 1, it would find no place to step
    // into.
    archers->BuildCasualtyDebris(5, kRegion, false, replaceTime, replaceFrom, 0, standing, 2, 1, 0);
    EXPECT_EQ(archers->SlotOf(5), 1);
    // The fallen archer gives up his slot, so no two figures claim the same one.
    EXPECT_EQ(archers->SlotOf(1), -1);
    const Trace trace = QueuedEvents::Of(*archers->FigureSprite(5));
    const Point3D slot = archers->SlotOffset(1, 1);
    const std::string there =
        "r505 (" + std::to_string(slot.x) + "," + std::to_string(slot.y) + ") 0ms T0 d-1";
    // Two shots, then the jump into the gap, the return there and the stand.
    ASSERT_EQ(trace.size(), 14U);
    EXPECT_EQ(trace[10], there + " Standing/0x1");
    EXPECT_EQ(trace[11], there);
    EXPECT_EQ(trace[12], "sound 16,0");
}

TEST_F(MissileFigureTest, AFallingFigureWithoutDeathFramesVanishesButAnEngineKeepsItsPicture) {
    for (const int16_t preferred : {0, 3}) {
        SCOPED_TRACE(preferred);
        // Built by hand, as Make passes 0 for the second argument and this test needs another
        // value there.
        Shooter<PSlinger> slingers("Levy", 7, kRegion, 1);
        slingers.SetLayer(&art.primary);
        slingers.BuildLayout();
        slingers.figureStates[0] = 1;
        CombatStep(slingers, 0, preferred, true);
        // T10 is the event that hides a sprite. As the last in the queue, it leaves the slinger
        // out of sight.
        EXPECT_EQ(QueuedEvents::Of(*slingers.FigureSprite(0)).back(), "T10");

        auto engine = Make<POxybeles>("Engine");
        engine->figureStates[0] = 1;
        CombatStep(*engine, 0, preferred, true);
        const Trace trace = QueuedEvents::Of(*engine->FigureSprite(0));
        // The engine ends with an event that names no frame, so the picture it had stays, and it
        // is kept in the list of the falling.
        EXPECT_EQ(trace.back(), "r505 (0,0) 0ms T2 d0");
        EXPECT_TRUE(engine->fallingSprites.Contains(engine->FigureSprite(0)));
    }
}

TEST_F(MissileFigureTest, AFallenHorseArcherLeavesAHorseAndAFallenChariotNowAndThenRunsAway) {
    // Searches the whole layer at each call, so the count includes the horses left by groups that
    // fell earlier in the test.
    const auto horses = [&]() {
        std::vector<PHorse*> found;
        for (PhysicalObject* object : art.primary.Objects())
            if (auto* horse = dynamic_cast<PHorse*>(object)) found.push_back(horse);
        return found;
    };
    // Attaching the group makes its figures, so no layout is built by hand. Every figure then
    // falls in turn.
    const auto fall = [&](PMissileUnit& group) {
        group.SetLayer(&art.primary);
        group.AttachToBus(&art.primary);
        for (int16_t f = 0; f < group.FigureCount(); ++f) CombatStep(group, f, 2, true);
    };
    Shooter<PArcher> archers("Archer", 0, kRegion, 1);
    fall(archers);
    // Foot archers go first, as a check that a fall by itself puts no horse on the layer.
    EXPECT_TRUE(horses().empty());
    archers.DetachFromBus();

    Shooter<PMountedArcher> riders("Horse Archer", 0, kRegion, 1);
    fall(riders);
    // One horse for every fallen rider, each running off or falling on the spot.
    EXPECT_EQ(horses().size(), 6U);
    riders.DetachFromBus();

    // Three chariots fall in turn until one of them runs away and leaves its wreck behind.
    size_t before = horses().size();
    bool wreck = false;
    // Whether a chariot runs depends on the dice. They are not seeded again inside the loop, so
    // each attempt rolls anew, while the seed from SetUp keeps the whole run repeatable. The bound
    // of 20 ends the loop if none ever runs.
    for (int attempt = 0; attempt < 20 && !wreck; ++attempt) {
        Shooter<PChariotArcher> chariots("Chariot", 0, kRegion, 1);
        fall(chariots);
        for (int16_t f = 0; f < 3; ++f) {
            const Trace trace = QueuedEvents::Of(*chariots.FigureSprite(f));
            // The "General A" picture among a figure's events is what marks a chariot that ran.
            const bool ran = std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
                return line.find("General A/") != std::string::npos;
            });
            wreck = wreck || ran;
        }
        const size_t after = horses().size();
        // The loop ends with the first runaway, so wreck speaks for this attempt alone: horses are
        // added if a chariot ran and none if all of them stayed.
        EXPECT_EQ(after > before, wreck);
        before = after;
        chariots.DetachFromBus();
    }
    // Without this check the test would also pass if twenty attempts went by and no chariot ran.
    EXPECT_TRUE(wreck);
    for (PHorse* horse : horses()) EXPECT_EQ(horse->GetRegion(), kRegion);
}

TEST_F(MissileFigureTest, ClonesShootTheirOwnMissilesAndARoutingArcherDropsHisBow) {
    // Archers and slingers are given each other's missile and the engine arrows, so the kinds
    // checked below can come only from the clones themselves.
    PArcher archers("Archer", missiles::kStone, -1, 1);
    PSlinger slingers("Archer", missiles::kArrows, -1, 1);
    POxybeles engine("Engine", missiles::kArrows, -1, 1);
    const std::unique_ptr<VXPhysicalObject> a(archers.CloneFigure(kRegion, 2));
    const std::unique_ptr<VXPhysicalObject> s(slingers.CloneFigure(kRegion, 2));
    const std::unique_ptr<VXPhysicalObject> e(engine.CloneFigure(kRegion, 2));
    // A cast to a reference throws when the type does not match, so a clone of another class fails
    // the test here.
    EXPECT_EQ(dynamic_cast<PArcher&>(*a).MissileKind(), missiles::kArrows);
    EXPECT_EQ(dynamic_cast<PSlinger&>(*s).MissileKind(), missiles::kStone);
    EXPECT_EQ(dynamic_cast<POxybeles&>(*e).MissileKind(), missiles::kBolt);
    EXPECT_EQ(e->FigureType(), kFigureBoltThrower);

    auto foot = Make<PArcher>("Archer", 2);
    // The caller owns the dropped bow, and the unique_ptr deletes it at the end.
    const std::unique_ptr<VXSprite> bow(foot->AddSpears(0));
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->GetFrame().name, "Bow");
    EXPECT_EQ(bow->GetImageSet(0), VXPhysicalObject::RoutDebris(0));
    EXPECT_EQ(foot->AddShields(0), nullptr);
    EXPECT_EQ(slingers.AddSpears(0), nullptr);
    EXPECT_EQ(slingers.AddShields(0), nullptr);
}

}  // namespace

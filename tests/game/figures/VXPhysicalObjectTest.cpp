// The figure group's formations (foot, mounted, leader and the base figure by facing, with depths), its rear
// ranks, the step speed factors and walking-data groups of the figure kinds, and the walk of one figure:
// level, uphill and downhill legs, straight moves across two hexes, edge crossings, rout steps with the
// helmet throw, a destroyed group's shortened steps and the jitter of a shaken unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/figures/VXPhysicalObject.h"
#include "game/presentation/HexDirections.h"
#include "platform/core/random.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/FlagArt.h"

namespace {

using figuretest::kRegion;

// Region 505 stands at (400, 200) on the primary view.

class Figures : public VXPhysicalObject {
  public:
    using VXPhysicalObject::BuildLayout;
    using VXPhysicalObject::VXPhysicalObject;
    // A rampaging elephant's strikes and trampling, written into `marks`.
    void AddRampageHitEvents(VXSprite&, int16_t hex) override { Mark("hit", hex); }
    void AddTrampleEvents(VXSprite&, int16_t hex) override { Mark("trample", hex); }
    // Writes the kind of event and its hex, such as "hit 406", in the same plain form as the
    // sprite's own lines. It does nothing while `marks` is null, so groups built for the layout
    // tests need no trace.
    void Mark(const char* what, int16_t hex) {
        if (marks != nullptr) marks->push_back(std::string(what) + " " + std::to_string(hex));
    }
    // Not owned. The walk tests point it at the sprite's trace, so strikes and trampling fall in
    // order between the legs of the walk.
    std::vector<std::string>* marks = nullptr;
};

class FormationTest : public ::testing::Test {
  protected:
    fixtures::FigureFixture art;
};

TEST_F(FormationTest, LayoutsPlaceEachFigureAtItsSlotForTheFacing) {
    struct Case {
        int layout;  // 0 foot, 1 mounted, 2 leader, 3 base
        uint32_t facing;
        int16_t figure;
        // Offset from the hex's location, not a screen position: for (-49, 2) the figure is
        // expected at (351, 202).
        Point rest;
        int16_t depth;
        int16_t count;
    };
    // The leader and base layouts put their single figure at the same offset, (-35, 11), and
    // differ in depth: 1 for the leader, -1 for the base.
    const Case cases[] = {
        {0, 6, 3, Point(-49, 2), 2, 8}, {0, 1, 0, Point(-32, -5), 4, 8}, {0, 8, 7, Point(44, 5), 2, 8},
        {0, 4, 4, Point(22, -6), 1, 8}, {1, 2, 0, Point(4, -12), -1, 6}, {1, 5, 5, Point(-29, -1), -1, 6},
        {1, 8, 3, Point(3, 18), -1, 6}, {2, 4, 0, Point(-35, 11), 1, 1}, {3, 8, 0, Point(-35, 11), -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " facing " << c.facing << " figure " << c.figure);
        Figures group("Soldier", kRegion, c.facing);
        if (c.layout == 0) group.BuildFootLayout();
        if (c.layout == 1) group.BuildMountedLayout();
        if (c.layout == 2) group.BuildLeaderLayout();
        if (c.layout == 3) group.BuildLayout();
        ASSERT_EQ(group.FigureCount(), c.count);
        const VXSprite* sprite = group.FigureSprite(c.figure);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetZoomPosition(0), Point(400 + c.rest.x, 200 + c.rest.y));
        EXPECT_EQ(sprite->GetDepth(), c.depth);
        // Facings count from 1 and frames from 0, so a group facing 6 stands on frame 5.
        EXPECT_EQ(sprite->GetFrame(), FrameInfo("Standing", static_cast<int16_t>(c.facing - 1)));
        // The foot formation alone answers with a depth of its own for the slot. The leader shows
        // the difference: his sprite is at depth 1 while SlotDepth gives -1.
        EXPECT_EQ(group.SlotDepth(c.figure, static_cast<int32_t>(c.facing)), c.layout == 0 ? c.depth : -1);
        if (c.layout != 3) {
            EXPECT_EQ(group.SlotOf(c.figure), c.figure);
            EXPECT_TRUE(group.IsFigureAlive(c.figure));
        }
    }
}

TEST_F(FormationTest, RearRanksBackTheFrontAndTheLastFigureSpeaks) {
    Figures foot("Soldier", kRegion, 1);
    foot.BuildFootLayout();
    foot.LinkRanksOfFour();
    Figures mounted("Soldier", kRegion, 1);
    mounted.BuildMountedLayout();
    mounted.LinkRanksOfThree();
    // Indexed by figure: 0 to 3 form the front rank and figure i is backed by i + 4, so 5 stands
    // behind 1. The rear rank has nobody behind it. The ninth entry asks for figure 8, one past
    // the last, which must answer -1 as well.
    const std::vector<int16_t> four = {4, 5, 6, 7, -1, -1, -1, -1, -1};
    // The same for six riders in ranks of three: i is backed by i + 3, and figure 6 is past the
    // end.
    const std::vector<int16_t> three = {3, 4, 5, -1, -1, -1, -1};
    for (int16_t i = 0; i < 9; ++i) EXPECT_EQ(foot.RearPartner(i), four[static_cast<size_t>(i)]) << i;
    for (int16_t i = 0; i < 7; ++i) EXPECT_EQ(mounted.RearPartner(i), three[static_cast<size_t>(i)]) << i;
}

// The factors are compared exactly, so the code must return the same float values as these
// literals. Kind 6 has a factor but an empty walking group name.
TEST(FigureKindTest, SpeedFactorsAndWalkingGroupsByKind) {
    const std::map<int32_t, std::pair<float, std::string>> kinds = {
        {0, {0.67F, "Foot"}},      {2, {0.67F, "Foot"}},       {3, {0.67F, "Phalanx"}},
        {4, {1.0F, "Leader"}},     {5, {1.0F, "Leader"}},      {6, {1.0F, ""}},
        {7, {1.0F, "Chariot"}},    {8, {0.9F, "Mounted"}},     {10, {0.9F, "Mounted"}},
        {11, {0.9F, "Companion"}}, {12, {0.9F, "Thessalian"}}, {13, {0.5F, "Elephant"}},
        {14, {1.0F, "Oxybeles"}},  {15, {0.67F, "Phalanx"}},
    };
    for (const auto& [kind, expected] : kinds) {
        EXPECT_EQ(VXPhysicalObject::StepSpeedFactor(kind), expected.first) << kind;
        EXPECT_EQ(VXPhysicalObject::WalkingGroupOf(kind), expected.second) << kind;
    }
}

// A sprite that writes down every event it is given.
class TracedSprite : public VXSprite {
  public:
    using VXSprite::VXSprite;
    // Turns an event into one line of text and then hands it on. A sound becomes "sound
    // code,figure type". Anything else gives region, target, duration, event type and depth, then
    // the first frame and the number of frames: "r605 (40,-40) 100ms T0 d6 SE/0x3" is a 100 ms
    // move into 605 at depth 6 on three frames from SE/0.
    void PostEvent(const SpriteEvent& event) override {
        // The cast gives null for an event without a payload or with one of another type; such an
        // event is still written, without frames.
        auto* container = dynamic_cast<Container<VXSpriteEvent>*>(event.payload.get());
        const VXSpriteEvent* payload = container != nullptr ? container->Data() : nullptr;
        std::string line;
        if (payload != nullptr && payload->sound.code != SOUND_EVENT_NONE) {
            line = "sound " + std::to_string(payload->sound.code) + "," +
                   std::to_string(payload->sound.figureType);
        } else {
            line = "r" + std::to_string(event.region) + " (" + std::to_string(event.target.x) + "," +
                   std::to_string(event.target.y) + ") " + std::to_string(event.target.value) + "ms T" +
                   std::to_string(event.type);
            // The loop frame is written for looping moves alone, which keeps the lines of the
            // other events short.
            if (event.type == kEventLoopMove) line += " L" + std::to_string(event.loopFrame);
            line += " d" + std::to_string(event.depth);
            if (payload != nullptr && !payload->frames.IsEmpty()) {
                FrameInfo head;
                payload->frames.PeekFirst(head);
                line += " " + head.name + "/" + std::to_string(head.frame) + "x" +
                        std::to_string(payload->frames.Count());
            }
        }
        trace.push_back(line);
        // Passed on after the line is stored, so the trace holds the event as the walk posted it
        // while the sprite still receives it.
        VXSprite::PostEvent(event);
    }
    std::vector<std::string> trace;
};

// Heights by hex (0 elsewhere), every hex of columns 1 to 20 and rows 1 to 40 on the map, and edge features
// on the hexsides listed.
class Ground : public WalkGround {
  public:
    int16_t RegionHeight(int16_t region) const override {
        const auto it = heights.find(region);
        return it != heights.end() ? it->second : 0;
    }
    // A hex number is column * 100 + row, so 505 is column 5, row 5. `offMap` takes single hexes
    // away from this rectangle.
    bool IsRegionOnMap(int16_t region) const override {
        return offMap.count(region) == 0 && region / 100 >= 1 && region / 100 <= 20 && region % 100 >= 1 &&
               region % 100 <= 40;
    }
    // Gives the neighbour's number by geometry alone, even when that hex is off the map;
    // IsRegionOnMap has to be asked separately.
    int16_t GetNeighbourRegion(int16_t region, int32_t direction) const override {
        return static_cast<int16_t>(HexInDirection(region, direction));
    }
    // An edge is known from one side only: {505, 2} is not found when asked from 405 back towards
    // 505. A test must list the side its walk leaves from.
    bool HasEdgeFeature(int16_t region, int32_t direction) const override {
        return edges.count({region, direction}) != 0;
    }
    std::set<int16_t> offMap;
    std::map<int16_t, int16_t> heights;
    std::set<std::pair<int16_t, int32_t>> edges;
};

// Step s's waypoint k lies at (s * 10 + k, -(s * 10 + k)) on level ground, 100 further right uphill and 200
// downhill; its leg lasts 100 (k + 1) ms. The rest point is (7, 9).
DirectionOffsets Steps() {
    DirectionOffsets steps;
    for (int s = 1; s < DirectionOffsets::kSteps; ++s) {
        HillOffsets& h = steps.steps[static_cast<size_t>(s)];
        for (int k = 0; k < 3; ++k) {
            // For step 4 this gives (40,-40) for waypoint 0 on the level, (141,-41) for waypoint 1
            // uphill and (241,-41) for the same one downhill. A coordinate in a trace therefore
            // tells which step, slope and waypoint the walk took.
            const auto at = [&](int shift) {
                return Point3D(static_cast<int16_t>(shift + s * 10 + k), static_cast<int16_t>(-(s * 10 + k)),
                               0);
            };
            h.level.points[static_cast<size_t>(k)] = at(0);
            h.uphill.points[static_cast<size_t>(k)] = at(100);
            h.downhill.points[static_cast<size_t>(k)] = at(200);
            // The slopes share their times, so a difference in duration between traces comes from
            // the speed factor or from the number of legs, not from the slope table.
            h.level.times[static_cast<size_t>(k)] = h.uphill.times[static_cast<size_t>(k)] =
                h.downhill.times[static_cast<size_t>(k)] = 100 * (k + 1);
        }
    }
    steps.rest = Point3D(7, 9, 0);
    return steps;
}

// The hex the figure stands in comes first, so a path of two hexes is a single step.
List<short> Path(std::initializer_list<int> hexes) {
    List<short> path;
    for (int hex : hexes) path.Append(static_cast<short>(hex));
    return path;
}

class WalkFigureTest : public ::testing::Test {
  protected:
    // The walk of figure 2 of a foot group facing 4 that stands in 505.
    std::vector<std::string> Walk(const List<short>& path, int16_t routing = 0, int16_t firstRoutStep = 0,
                                  const char* art = "Soldier") {
        // Everything is built anew for each walk, so several walks in one test do not affect one
        // another through the group or the sprite.
        Figures group(art, kRegion, 4);
        group.BuildFootLayout();
        group.SetDestroyed(destroyed);
        group.SetCohesionLoss(loss);
        group.SetFigureType(kind);
        // The walk is played into this sprite instead of the group's own figure 2. Declared after
        // the group, it is destroyed first, while the group it points to still exists.
        TracedSprite sprite(kRegion, Point3D(0, 0, 0), FrameInfo("Standing", 0), -1, &group, 1,
                            group.ImageSet(), group.HalfImageSet(), group.QuarterImageSet(), 0);
        // Must be set before WalkFigure, or a rampage would leave no marks in the trace.
        group.marks = &sprite.trace;
        group.WalkFigure(2, sprite, path, ground, Steps(), routing, firstRoutStep);
        return sprite.trace;
    }

    fixtures::FigureFixture art;
    Ground ground;
    // Walk reads these three on every call, so a test sets them beforehand. They keep their values
    // between walks of one test, while gtest makes a new fixture for the next test.
    int16_t destroyed = 0;
    int16_t loss = 0;
    int32_t kind = 0;
    // 505's neighbours: 605 in direction 4, 406 in 8, 405 in 2; 305 lies two rows straight up the screen.
    static constexpr int16_t kSE = 605, kNW = 406, kNE = 405, kUp = 305;
};

using Trace = std::vector<std::string>;

// No move is posted; the figure ends standing on frame 3, which is its facing of 4 less one.
TEST_F(WalkFigureTest, APathOfOneHexOnlySoundsAndStands) {
    EXPECT_EQ(Walk(Path({kRegion})),
              (Trace{"sound 13,0", "sound 11,0", "r505 (0,0) 0ms T2 d6 Standing/3x1"}));
}

TEST_F(WalkFigureTest, LevelUphillAndDownhillStepsEndOnTheRestPoint) {
    ASSERT_EQ(HexInDirection(kRegion, 4), kSE);
    // A level step has two legs and a step up or down has three. The last leg takes its time from
    // the table but its target from the rest point: on the level, waypoint 1 would be (41,-41),
    // yet the figure goes to (7,9) in 200 ms. Starting from height 2, the downhill walk lacks the
    // opening sound 13, which comes before its last leg instead.
    const std::vector<std::pair<std::map<int16_t, int16_t>, Trace>> cases = {
        {{},
         {"sound 13,0", "r605 (40,-40) 100ms T0 d6 SE/0x3", "r605 (7,9) 200ms T0 d6 SE/0x3", "sound 11,0",
          "r605 (0,0) 0ms T2 d6 Standing/3x1"}},
        // Uphill the first waypoint is still in the hex left, and leaving low ground sounds.
        {{{kSE, 2}},
         {"sound 13,0", "r505 (140,-40) 100ms T0 d6 SE/0x3", "sound 14,0",
          "r605 (141,-41) 200ms T0 d6 SE/0x3", "r605 (7,9) 300ms T0 d6 SE/0x3", "sound 11,0",
          "r605 (0,0) 0ms T2 d6 Standing/3x1"}},
        // Downhill onto low ground.
        {{{kRegion, 2}},
         {"r605 (240,-40) 100ms T0 d6 SE/0x3", "r605 (241,-41) 200ms T0 d6 SE/0x3", "sound 13,0",
          "r605 (7,9) 300ms T0 d6 SE/0x3", "sound 11,0", "r605 (0,0) 0ms T2 d6 Standing/3x1"}},
    };
    for (const auto& [heights, trace] : cases) {
        ground.heights = heights;
        EXPECT_EQ(Walk(Path({kRegion, kSE})), trace);
    }
}

TEST_F(WalkFigureTest, TwoStepsUpTheScreenMergeIntoOneStraightMoveWhenBothSidesAreOnTheMap) {
    ASSERT_EQ(HexInDirection(kRegion, 8), kNW);
    ASSERT_EQ(HexInDirection(kNW, 2), kUp);
    // The figure rests right of centre, so it passes through the neighbour in 2, across a river there.
    ground.edges = {{kRegion, 2}};
    // The merged move takes its first half from step 1, (10,-10) then (11,-11), and its second
    // from step 9, (90,-90) then the rest point, all on the N frames. The middle hex is 405
    // although the path names 406. Sound 12 comes from the edge between 505 and 405.
    EXPECT_EQ(Walk(Path({kRegion, kNW, kUp})),
              (Trace{"sound 13,0", "sound 12,0", "r405 (10,-10) 100ms T0 d2 N/0x3",
                     "r405 (11,-11) 200ms T0 d2 N/0x3", "r305 (90,-90) 100ms T0 d2 N/0x3",
                     "r305 (7,9) 200ms T0 d2 N/0x3", "sound 11,0", "r305 (0,0) 0ms T2 d6 Standing/3x1"}));

    // With 405 off the map the figure follows the path through 406, using step 8 and then step 2.
    // The edge towards 405 is still set but is not crossed, so sound 12 is gone. The depth follows
    // the direction of the step, 3 and then 5, and returns to 6 when the figure stands facing 4.
    ground.offMap = {kNE};
    EXPECT_EQ(Walk(Path({kRegion, kNW, kUp})),
              (Trace{"sound 13,0", "r406 (80,-80) 100ms T0 d3 NW/0x3", "r406 (7,9) 200ms T0 d3 NW/0x3",
                     "r305 (20,-20) 100ms T0 d5 NE/0x3", "r305 (7,9) 200ms T0 d5 NE/0x3", "sound 11,0",
                     "r305 (0,0) 0ms T2 d6 Standing/3x1"}));
}

TEST_F(WalkFigureTest, TheFirstRoutStepThrowsTheHelmetOnASingleHexStep) {
    // The throw keeps the ordinary step's targets and times but posts looping moves of 13 frames
    // with loop frame 10. It covers the first step alone; the second is a plain NE step. The
    // routing figure ends on StandingR instead of Standing.
    const Trace rout = {"sound 13,0",
                        "r406 (80,-80) 100ms T1 L10 d3 HelmetNW/0x13",
                        "r406 (7,9) 200ms T1 L10 d3 HelmetNW/0x13",
                        "r305 (20,-20) 100ms T0 d5 NE/0x3",
                        "r305 (7,9) 200ms T0 d5 NE/0x3",
                        "sound 11,0",
                        "r305 (0,0) 0ms T2 d6 StandingR/3x1"};
    EXPECT_EQ(Walk(Path({kRegion, kNW, kUp}), 1, 1), rout);
    // Without helmets the step is an ordinary one, still not merged.
    const Trace militia = Walk(Path({kRegion, kNW, kUp}), 1, 1, "Militia");
    ASSERT_EQ(militia.size(), rout.size());
    EXPECT_EQ(militia[1], "r406 (80,-80) 100ms T0 d3 NW/0x3");
    // Without the throw the rout merges the two hexes like any walk.
    EXPECT_EQ(Walk(Path({kRegion, kNW, kUp}), 1, 0)[1], "r405 (10,-10) 100ms T0 d2 N/0x3");
}

TEST_F(WalkFigureTest, ARampagingElephantStrikesAndTramplesAtEveryHexAndNeverStands) {
    // Rampaging takes both settings here, the elephant kind and a destroyed group; the loop at the
    // end of the test tries each without the other.
    kind = kFigureElephant;
    destroyed = 1;
    ground.heights = {{kNW, 1}};
    // Uphill into 406, then down to 305: never merged into one straight move while rampaging, at half the
    // time, and no standing frame at the end.
    EXPECT_EQ(
        Walk(Path({kRegion, kNW, kUp})),
        (Trace{"sound 13,0", "r505 (180,-80) 50ms T0 d3 NW/0x3", "sound 14,0",
               "r406 (181,-81) 100ms T0 d3 NW/0x3", "hit 406", "r406 (7,9) 150ms T0 d3 NW/0x3", "trample 406",
               "r305 (220,-20) 50ms T0 d5 NE/0x3", "r305 (221,-21) 100ms T0 d5 NE/0x3", "sound 13,0",
               "hit 305", "r305 (7,9) 150ms T0 d5 NE/0x3", "trample 305", "sound 11,13"}));
    // Neither an elephant that is not rampaging nor another destroyed figure does either.
    for (const auto& [k, d] : {std::pair<int32_t, int16_t>{kFigureElephant, 0}, {kFigureMounted, 1}}) {
        kind = k;
        destroyed = d;
        for (const std::string& line : Walk(Path({kRegion, kSE})))
            EXPECT_EQ(line.find("hit"), std::string::npos);
    }
}

TEST_F(WalkFigureTest, AStepEastOrWestKeepsTheFiguresDepth) {
    // No unit rests facing 3 or 7, so the formation has no depth of its own for those steps.
    for (const int32_t direction : {3, 7}) {
        const int16_t next = static_cast<int16_t>(HexInDirection(kRegion, direction));
        const Trace trace = Walk(Path({kRegion, next}));
        ASSERT_GE(trace.size(), 2U);
        EXPECT_NE(trace[1].find(" d-1 "), std::string::npos) << trace[1];
    }
}

// The foot factor of 0.67 shortens the legs once the group is destroyed: 100 ms becomes 67 and 200
// ms becomes 134. The same step takes the full times in the tests with a group that is not
// destroyed.
TEST_F(WalkFigureTest, ADestroyedFootGroupWalksFaster) {
    destroyed = 1;
    const Trace trace = Walk(Path({kRegion, kSE}));
    EXPECT_EQ(trace[1], "r605 (40,-40) 67ms T0 d6 SE/0x3");
    EXPECT_EQ(trace[2], "r605 (7,9) 134ms T0 d6 SE/0x3");
}

TEST_F(WalkFigureTest, AShakenUnitScattersItsWaypointsByItsLoss) {
    // A fixed seed gives the same scatter on every run, which the exact limits checked below
    // depend on.
    platform::ShownDice::Seed(3);
    loss = 100;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // One walk shows a single scattered point, so many are needed to reach both ends of the range
    // on both axes.
    for (int i = 0; i < 300; ++i) {
        const Trace trace = Walk(Path({kRegion, kSE}));
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(trace[2].c_str(), "r605 (%d,%d)", &x, &y), 2);
        minX = std::min(minX, x - 7), maxX = std::max(maxX, x - 7);
        minY = std::min(minY, y - 9), maxY = std::max(maxY, y - 9);
    }
    // Equality checks both ways: a wider scatter fails, and so does one that never reaches 22
    // across or 7 down.
    EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({-22, 22, -7, 7}));
}

// A walking data container of one group "Foot" with one item, all zero.
std::string WalkingContainer() {
    std::string record;
    // Writing a default FacingOffsets gives the item a record of the length the type itself
    // writes, so this helper follows changes to its layout.
    FacingOffsets().Write(record);
    fixtures::FieldBytes bytes;
    // The order of the fields is the file format: the container's name and counts, then the group,
    // then its one item and that item's record. Names are padded to 128 bytes.
    bytes.Padded("Walking Animation Data", 128).Shorts({1, 1});
    bytes.Padded("Foot", 128).Short(1).Long(0).Long(0).Padded("Foot 0", 128).Raw(record);
    return bytes.Bytes();
}

TEST(SharedFigureDataTest, LoadedAtStartAndFreedAtEnd) {
    const std::vector<std::pair<std::string, std::string>> walkingFile = {
        {WalkingContainer(), "Walking Animation Data"}};
    // The art has to be in place before LoadSharedBitmaps is called, and it stays until the test
    // ends.
    fixtures::ArtFixture art(
        fixtures::WithMissileSets({{"Activation Unit Flags", fixtures::FlagCounts(4, {})},
                                   {"Generic Rout Debris", {{"SpearN", 1}}}}),
        walkingFile);
    EXPECT_TRUE(VXPhysicalObject::LoadSharedBitmaps());
    EXPECT_EQ(Flag::ShadowFrames().Count(), 4);
    ASSERT_NE(VXPhysicalObject::RoutDebris(2), nullptr);
    EXPECT_EQ(VXPhysicalObject::RoutDebris(0)->Name(), "Generic Rout Debris");
    EXPECT_EQ(VXPhysicalObject::RoutDebris(2)->Name(), "Generic Rout Debris (Quarter size)");
    EXPECT_TRUE(VXPhysicalObject::RoutDebris(1)->HasGroup("SpearN"));
    ASSERT_NE(missiles::MissileImages(missiles::kStone, 2), nullptr);
    EXPECT_EQ(missiles::MissileImages(missiles::kStone, 2)->Name(), "Stone (Quarter size)");
    // Every group shares one copy of the walking data.
    EXPECT_FALSE(VXPhysicalObject::HasWalkingAnimationData());
    // Loading the bitmaps left the walking data out; this first call brings it in. The second call
    // below must return the same object, not another copy.
    Tessel<FacingOffsets>& walking = VXPhysicalObject::WalkingAnimationData();
    EXPECT_EQ(&VXPhysicalObject::WalkingAnimationData(), &walking);
    EXPECT_EQ(walking.GetGroupSize(walking.FindGroup("Foot")), 1);

    // Frees the walking data too, so the `walking` reference must not be used after this call.
    VXPhysicalObject::FreeSharedBitmaps();
    EXPECT_EQ(VXPhysicalObject::RoutDebris(0), nullptr);
    EXPECT_EQ(missiles::MissileImages(missiles::kArrows, 0), nullptr);
    EXPECT_FALSE(VXPhysicalObject::HasWalkingAnimationData());
    // An empty list means that neither loading nor freeing reported an error to the player.
    EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());
}

TEST(SharedFigureDataTest, RefusedFlagArtIsAnswered) {
    fixtures::ArtFixture art(
        fixtures::WithMissileSets({{"Activation Unit Flags", fixtures::FlagCounts(4, {"Shadow"})},
                                   {"Generic Rout Debris", {{"SpearN", 1}}}}));
    EXPECT_FALSE(VXPhysicalObject::LoadSharedBitmaps());
    // The shared art is static and would outlive this test, so it is released even after a refused
    // load.
    VXPhysicalObject::FreeSharedBitmaps();
}

}  // namespace

// The commands a figure group plays itself and its tick: moves over hills and rivers at loss 0 and 100,
// turns with their durations, restored cohesion, insertion and teleport, moves and facings held back while a
// rampage passes and replayed by an about-face, the order of completions and movement reports against the
// ticks, the flags, falling figures laid down, and the saved form.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLeader.h"
#include "game/model/ModelMessages.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/backend.h"
#include "platform/core/random.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/presentation/RecordingSound.h"

namespace {

using figuretest::kRegion;

using Trace = std::vector<std::string>;

using Infantry = fixtures::GroupProbe<PInfantry>;

// Whom a sprite belongs to.
struct OwnerOf : Sprite {
    // The pointer to member is formed through the derived type to reach the protected owner, then
    // applied to a sprite of whatever class.
    static const void* Of(const Sprite& sprite) { return sprite.*(&OwnerOf::owner); }
};

// The ground landscape with heights and river sides of the test's choosing.
class HillLandscape : public fixtures::GroundLandscape {
  public:
    // Hexes missing from the map lie at height 0, so a case lists only the raised ones.
    int16_t RegionHeight(int16_t region) const override {
        const auto it = heights.find(region);
        return it != heights.end() ? it->second : 0;
    }
    // A river is found only from the side it is entered on: {505, 4} is seen when leaving 505 in
    // direction 4, but not when asking from 605.
    bool HasEdgeFeature(int16_t region, int32_t direction) const override {
        return rivers.count({region, direction}) != 0;
    }
    // Both tables are public and read at each call, so a test can change the ground after the
    // layer has taken the landscape.
    std::map<int16_t, int16_t> heights;
    std::set<std::pair<int16_t, int32_t>> rivers;
};

// The commands carry List<short>, so the ints are narrowed here and the paths in the tests can be
// written as plain braces.
List<short> HexList(const std::vector<int>& hexes) {
    List<short> list;
    for (int hex : hexes) list.Append(static_cast<short>(hex));
    return list;
}

// A `done` of 0 means no completion message and no payload for it. Otherwise the completion
// carries the short 7, which the recorded traces show as "=7".
LogicalCommandInfo FigureCommand(BusMessage id, ContainerBase* data, int16_t hex = kRegion,
                                 BusMessage done = 0, uint16_t unit = 0) {
    return LogicalCommandInfo(unit, data, hex, id, done, done.Id() != 0 ? new Container<short>(7) : nullptr);
}

// The path begins with the hex the group stands in, so {505, 605} is a single step.
LogicalCommandInfo Move(const std::vector<int>& path, BusMessage done = 0) {
    return FigureCommand(LOGICAL_OBJECT_MOVED, new Container<List<short>>(HexList(path)), kRegion, done, 3);
}

// The payload must be a DIRECTION, not a plain integer: a turn carrying a short is not played.
LogicalCommandInfo Facing(BusMessage id, int facing, BusMessage done = 0) {
    return FigureCommand(id, new Container<DIRECTION>(static_cast<DIRECTION>(facing)), kRegion, done);
}

// Each test gets a fresh pair of layers, a landscape it can shape and dice seeded alike. Groups
// are put on the primary layer and then driven by ExecuteCommand, which plays a command at once,
// or by QueueCommand and Update, which play it tick by tick.
class FigureCommandTest : public ::testing::Test {
  protected:
    // The plain pointer is kept before the ownership moves into the layer. It stays usable for as
    // long as the layer holds this landscape.
    FigureCommandTest() {
        auto owned = std::make_unique<HillLandscape>();
        hills = owned.get();
        art.primary.SetLandscape(0, std::move(owned));
        platform::ShownDice::Seed(11);
    }

    // A foot group of kind 1 facing `facing` in 505 on the primary layer, laid out and with its flag.
    Infantry& Group(uint32_t facing = 1) {
        // The group is made with new and handed to the layer, so the tests never delete it. No
        // BuildLayout call is needed: after these two calls the sprites and the flag are there.
        auto* group = new Infantry("Warrior", 1, 3, kRegion, facing);
        group->SetLayer(&art.primary);
        art.primary.AdoptFigure(group);
        return *group;
    }

    // A figure that has gone gives a trace of its own, so a comparison fails with a readable text
    // instead of following a null pointer.
    static Trace Events(const Sprite* sprite) {
        return sprite != nullptr ? fixtures::QueuedEvents::Of(*sprite) : Trace{"absent"};
    }

    // Ticks 100 ms apart from `from` until the group answers nothing and has no command; at most 200.
    static int32_t RunOut(VXPhysicalObject& group, int32_t from = 1000) {
        // The end is judged by the command count and the falling sprites, since a hit can leave
        // bodies falling after its command. The cap of 200 ticks, 20 seconds of battle time, keeps
        // a stuck group from hanging the test. What Update returns belongs to the caller, and
        // deleting null is harmless.
        int32_t now = from;
        for (int i = 0; i < 200; ++i, now += 100) {
            delete group.Update(now);
            if (group.CommandCount() == 0 && group.FallingSprites().IsEmpty()) break;
        }
        return now;
    }

    fixtures::CasualtyFixture art;
    HillLandscape* hills = nullptr;
};

TEST_F(FigureCommandTest, AMoveWalksEveryFigureOverHillsAndRiversByItsLoss) {
    // 505's neighbours: 605 in screen direction 4, 406 in 8; 305 lies straight up the screen past 406.
    struct Case {
        const char* what;
        std::vector<int> path;
        std::map<int16_t, int16_t> heights;
        std::set<std::pair<int16_t, int32_t>> rivers;
        int16_t loss;
        Trace figure0;
    };
    // A trace reads as the preparing events, then one line per waypoint with hex, offset, duration
    // and frames, then the standing frame. Level ground takes two waypoints of 100 and 200 ms. A
    // slope puts a third between them: going up, the figure is still in 505 at the first and in
    // 605 at the second, while going down it is in 605 from the first. The river only adds a sound
    // before the walk.
    const std::vector<Case> cases = {
        {"level",
         {505, 605},
         {},
         {},
         0,
         {"T5", "T5", "sound 10,1", "sound 13,0", "r605 (40,-40) 100ms T0 d2 SE/0x3",
          "r605 (7,9) 200ms T0 d2 SE/0x3", "sound 11,1", "r605 (0,0) 0ms T2 d4 Standing/0x1"}},
        {"uphill",
         {505, 605},
         {{605, 2}},
         {},
         0,
         {"T5", "T5", "sound 10,1", "sound 13,0", "r505 (40,-40) 100ms T0 d2 SE/0x3", "sound 14,0",
          "r605 (41,-41) 200ms T0 d2 SE/0x3", "r605 (7,9) 300ms T0 d2 SE/0x3", "sound 11,1",
          "r605 (0,0) 0ms T2 d4 Standing/0x1"}},
        {"downhill",
         {505, 605},
         {{505, 1}},
         {},
         0,
         {"T5", "T5", "sound 10,1", "r605 (40,-40) 100ms T0 d2 SE/0x3", "r605 (41,-41) 200ms T0 d2 SE/0x3",
          "sound 13,0", "r605 (7,9) 300ms T0 d2 SE/0x3", "sound 11,1", "r605 (0,0) 0ms T2 d4 Standing/0x1"}},
        // The figure rests right of centre: it passes through the neighbour in 2.
        {"straight",
         {505, 406, 305},
         {},
         {},
         0,
         {"T5", "T5", "sound 10,1", "sound 13,0", "r405 (10,-10) 100ms T0 d4 N/0x3",
          "r405 (11,-11) 200ms T0 d4 N/0x3", "r305 (90,-90) 100ms T0 d4 N/0x3",
          "r305 (7,9) 200ms T0 d4 N/0x3", "sound 11,1", "r305 (0,0) 0ms T2 d4 Standing/0x1"}},
        {"river",
         {505, 605},
         {},
         {{505, 4}},
         0,
         {"T5", "T5", "sound 10,1", "sound 13,0", "sound 12,0", "r605 (40,-40) 100ms T0 d2 SE/0x3",
          "r605 (7,9) 200ms T0 d2 SE/0x3", "sound 11,1", "r605 (0,0) 0ms T2 d4 Standing/0x1"}},
        // A shattered unit scatters every waypoint by the dice.
        {"level shattered",
         {505, 605},
         {},
         {},
         100,
         {"T5", "T5", "sound 10,1", "sound 13,0", "r605 (21,-45) 100ms T0 d2 SE/0x3",
          "r605 (-12,4) 200ms T0 d2 SE/0x3", "sound 11,1", "r605 (0,0) 0ms T2 d4 Standing/0x1"}},
        // The same dice give every waypoint of a step the same scatter, (-19, -5) here.
        {"uphill shattered",
         {505, 605},
         {{605, 2}},
         {},
         100,
         {"T5", "T5", "sound 10,1", "sound 13,0", "r505 (21,-45) 100ms T0 d2 SE/0x3", "sound 14,0",
          "r605 (22,-46) 200ms T0 d2 SE/0x3", "r605 (-12,4) 300ms T0 d2 SE/0x3", "sound 11,1",
          "r605 (0,0) 0ms T2 d4 Standing/0x1"}},
        {"downhill shattered",
         {505, 605},
         {{505, 1}},
         {},
         100,
         {"T5", "T5", "sound 10,1", "r605 (21,-45) 100ms T0 d2 SE/0x3", "r605 (22,-46) 200ms T0 d2 SE/0x3",
          "sound 13,0", "r605 (-12,4) 300ms T0 d2 SE/0x3", "sound 11,1",
          "r605 (0,0) 0ms T2 d4 Standing/0x1"}},
        {"river shattered",
         {505, 605},
         {},
         {{505, 4}},
         100,
         {"T5", "T5", "sound 10,1", "sound 13,0", "sound 12,0", "r605 (21,-45) 100ms T0 d2 SE/0x3",
          "r605 (-12,4) 200ms T0 d2 SE/0x3", "sound 11,1", "r605 (0,0) 0ms T2 d4 Standing/0x1"}},
        {"straight shattered",
         {505, 406, 305},
         {},
         {},
         100,
         {"T5", "T5", "sound 10,1", "sound 13,0", "r405 (-9,-15) 100ms T0 d4 N/0x3",
          "r405 (-8,-16) 200ms T0 d4 N/0x3", "r305 (89,-85) 100ms T0 d4 N/0x3",
          "r305 (6,14) 200ms T0 d4 N/0x3", "sound 11,1", "r305 (0,0) 0ms T2 d4 Standing/0x1"}},
    };
    // Nothing is ticked in this loop. ExecuteCommand fills the queues at once, and the queues are
    // what is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hills->heights = c.heights;
        hills->rivers = c.rivers;
        // Seeding again for each case makes the scatter independent of the cases before it. All
        // the shattered cases therefore start with the same shift: (40,-40) becomes (21,-45), and
        // (10,-10) becomes (-9,-15). The second step of the straight walk rolls anew and moves
        // (90,-90) to (89,-85).
        platform::ShownDice::Seed(5);
        Infantry& group = Group();
        // The loss has to be set before the move, because the waypoints are scattered when the
        // command is executed.
        group.SetCohesionLoss(c.loss);
        group.ExecuteCommand(Move(c.path));
        short last = 0;
        HexList(c.path).PeekLast(last);
        // The group counts as being in the last hex as soon as the command is executed, although
        // its sprites still have the whole walk ahead of them.
        EXPECT_EQ(group.GetRegion(), last);
        EXPECT_EQ(group.FlagDue(), 1);
        EXPECT_EQ(Events(group.FigureSprite(0)), c.figure0);
        // Every figure walks, and the flag hides and goes along.
        EXPECT_EQ(group.busySprites.Count(), 9);
        // The type number is asked of VXSprite rather than written out, so the check holds if the
        // numbering of events changes.
        EXPECT_EQ(Events(group.FlagSprite()).back(), "r" + std::to_string(last) + " (0,0) 0ms T" +
                                                         std::to_string(VXSprite::ChangeRegionType()) +
                                                         " d-1");
        // At loss 0 the front rank's figures walk the same waypoints; at 100 each is scattered apart.
        std::set<Trace> walks;
        // Figures 0 to 3 form the front rank. Cutting each line at " d" drops depth and frames, so
        // only hex, offset, duration and type are compared; lines without that mark, such as the
        // sounds, stay whole.
        for (int16_t i = 0; i < 4; ++i) {
            Trace walk = Events(group.FigureSprite(i));
            for (std::string& line : walk) line = line.substr(0, line.find(" d"));
            walks.insert(walk);
        }
        // A set keeps equal walks once, so one entry means that all four agree and four entries
        // mean that no two do.
        EXPECT_EQ(walks.size(), c.loss == 0 ? 1U : 4U);
    }
}

// Walking data that lack figures of the group are reported once, when every figure has its move: the box
// runs a message loop, under which the group's figures may change.
TEST_F(FigureCommandTest, WalkingDataLackingAFigureAreReportedOnceEveryFigureHasItsMove) {
    // The group is laid out as foot first and then relabelled, so eight sprites stand while the
    // walking data looked up serve figures 0 to 5 only.
    Infantry& group = Group();
    // The mounted walking group holds six figures; the foot group has eight.
    group.SetFigureType(kFigureMounted);
    std::vector<size_t> lastFigureEventsAtTheBox;
    // The policy answers the box without a user and notes how many events figure 7, one of the two
    // without walking data, has at that moment.
    const platform::MessageBoxPolicy before =
        platform::SetMessageBoxPolicy([&](HWND, const std::string&, const std::string&, UINT) {
            lastFigureEventsAtTheBox.push_back(fixtures::QueuedEvents::Of(*group.FigureSprite(7)).size());
            return IDNO;
        });
    group.ExecuteCommand(Move({505, 605}));
    // The old policy goes back before the first assertion. The lambda refers to locals of this
    // test, and an assertion that left early would otherwise keep it installed after they are
    // gone.
    platform::SetMessageBoxPolicy(before);
    // Two figures lack data, yet there is one box for the whole group.
    ASSERT_EQ(lastFigureEventsAtTheBox.size(), 1u);
    // A count above 0 shows that even the last figure had been given its move before the box
    // opened.
    EXPECT_GT(lastFigureEventsAtTheBox[0], 0u);
}

TEST_F(FigureCommandTest, TurnsTakeTheirTimeThroughCornersAndSidesAndEndStanding) {
    struct Case {
        uint32_t from;
        int to;
        int16_t animate;
        int32_t through;
        int32_t duration;
    };
    // The columns are the facing before and after, whether the turn is animated, the direction the
    // figures walk through, and the time it takes. Going through a side, 3 or 7, takes 384 ms and
    // through the other directions listed 240. The last case repeats the turn from 2 to 4 without
    // animation: same way, no time.
    const Case cases[] = {
        {1, 2, 1, 2, 240}, {2, 4, 1, 3, 384}, {4, 2, 1, 3, 384}, {6, 8, 1, 7, 384}, {8, 6, 1, 7, 384},
        {1, 5, 1, 8, 240}, {5, 6, 1, 6, 240}, {5, 1, 1, 4, 240}, {2, 4, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " animate " << c.animate);
        Infantry& group = Group(c.from);
        // The message and the flag have to agree: an animated turn uses CHANGE_UNIT_FACING with 1,
        // the other kind ChangeFacingNA with 0.
        group.ChangeFacing(Facing(c.animate != 0 ? CHANGE_UNIT_FACING : msg::ChangeFacingNA.Id(), c.to),
                           c.animate);
        EXPECT_EQ(group.StepDirection(), c.through);
        // The new facing is held at once, before any sprite has walked.
        EXPECT_EQ(group.Facing(), static_cast<uint32_t>(c.to));
        const Trace events = Events(group.FigureSprite(2));
        ASSERT_EQ(events.size(), 6U);
        // The resting place is looked up for the new facing, since that is where the figure's slot
        // will be when the turn ends.
        const Point3D rest = group.SlotOffset(2, c.to);
        const char* names[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
        // Event 3 is the walk itself, after the two draw modes and the first sound. Its frames
        // follow the direction walked through, not the new facing: turning from 2 to 4 goes
        // through 3 and shows "E".
        EXPECT_EQ(events[3], "r505 (" + std::to_string(rest.x) + "," + std::to_string(rest.y) + ") " +
                                 std::to_string(c.duration) + "ms T0 d" +
                                 std::to_string(group.SlotDepth(2, c.to)) + " " + names[c.through - 1] +
                                 "/0x3");
    }
    Infantry& group = Group(1);
    group.ChangeFacing(Facing(CHANGE_UNIT_FACING, 2), 1);
    // This one turn is compared in full, to pin the sounds around the walk and the closing frame,
    // which is 1 for facing 2.
    EXPECT_EQ(Events(group.FigureSprite(0)),
              (Trace{"T5", "T5", "sound 10,1", "r505 (-22,-6) 240ms T0 d1 NE/0x3", "sound 11,1",
                     "r505 (0,0) 0ms T2 d-1 Standing/1x1"}));
    // The eight figures and the flag.
    EXPECT_EQ(group.busySprites.Count(), 9);
}

TEST_F(FigureCommandTest, ATurnToTheFacingHeldOnlyMarksTheFlagDueAndEndsInItsTick) {
    Infantry& group = Group(4);
    // Clearing the mark first makes sure that the 1 found below comes from this command.
    group.flagDue = 0;
    group.QueueCommand(Facing(msg::ChangeFacingNA.Id(), 4));
    // A single tick both starts and finishes the command, because there is nothing to play. The
    // group is left without commands and without sprite events.
    EXPECT_EQ(group.Update(1000), nullptr);
    EXPECT_EQ(group.CommandCount(), 0);
    EXPECT_EQ(group.FlagDue(), 1);
    for (int16_t i = 0; i < 8; ++i) EXPECT_EQ(group.FigureSprite(i)->EventCount(), 0);
}

TEST_F(FigureCommandTest, RestoredCohesionBringsFallenFiguresBackInFreeSlots) {
    Infantry& group = Group(1);
    // A loss of 100 fells five of the eight figures. Three stay up even then, which is the 3 taken
    // off in the sum further down.
    group.QueueCommand(
        FigureCommand(msg::CohesionHit.Id(),
                      new Container<MethodOfDeathStruct>(MethodOfDeathStruct(100, DEATH_MISSILE, -1))));
    // The hit has to be played to its end, for only then are the fallen figures gone from their
    // entries and in state 2.
    RunOut(group);
    ASSERT_EQ(group.FallenCount(), 5);
    std::vector<int16_t> fallen;
    for (int16_t i = 0; i < 8; ++i)
        if (group.FigureSprite(i) == nullptr) fallen.push_back(i);
    ASSERT_EQ(fallen.size(), 5U);
    for (const int16_t i : fallen) EXPECT_EQ(group.FigureState(i), 2);

    // Half the loss: (8 - 3) * 50 / 100 = 2 stay down, the first three free entries stand again.
    group.ExecuteCommand(FigureCommand(msg::RestoreCohesion.Id(), new Container<short>(50)));
    EXPECT_EQ(group.FallenCount(), 2);
    EXPECT_EQ(group.CohesionLoss(), 50);
    std::set<int16_t> slots;
    for (int16_t i = 0; i < 8; ++i) {
        if (group.FigureSprite(i) == nullptr) continue;
        EXPECT_EQ(group.FigureState(i), 0) << i;
        // A returned figure may stand in another slot than its entry number suggests, so the rest
        // is worked out from SlotOf. Collecting the slots shows that no two figures share one.
        slots.insert(group.SlotOf(i));
        const Point3D rest = group.SlotOffset(group.SlotOf(i), 1);
        EXPECT_EQ(
            Events(group.FigureSprite(i)).back(),
            "r505 (" + std::to_string(rest.x) + "," + std::to_string(rest.y) + ") 0ms T0 d-1 Standing/0x1");
    }
    EXPECT_EQ(slots.size(), 6U);
    // The entries are refilled in ascending order, so the fourth of the fallen is the first that
    // stays empty.
    for (size_t k = 0; k < 3; ++k) EXPECT_NE(group.FigureSprite(fallen[k]), nullptr) << fallen[k];
    EXPECT_EQ(group.FigureSprite(fallen[3]), nullptr);
    // Six standing figures and the flag.
    EXPECT_EQ(group.busySprites.Count(), 7);

    // With no loss left the sum gives 5 * 0 / 100 = 0, and the whole group stands again.
    group.ExecuteCommand(FigureCommand(msg::RestoreCohesion.Id(), new Container<short>(0)));
    EXPECT_EQ(group.FallenCount(), 0);
    for (int16_t i = 0; i < 8; ++i) EXPECT_TRUE(group.IsFigureAlive(i)) << i;
}

TEST_F(FigureCommandTest, InsertionAndTeleportPlaceTheFiguresAtTheirRestsInTheNewHex) {
    // The region change has to come before the new offset, because an offset is measured within
    // the hex the sprite is in.
    const std::string change = " (0,0) 0ms T" + std::to_string(VXSprite::ChangeRegionType()) + " d-1";
    Infantry& inserted = Group(1);
    // For an insertion the hex comes from the command and the payload gives only the facing.
    inserted.ExecuteCommand(
        FigureCommand(msg::UnitInserted.Id(), new Container<DIRECTION>(DIRECTION_SOUTH), 707));
    EXPECT_EQ(inserted.GetRegion(), 707);
    EXPECT_EQ(inserted.Facing(), 5U);
    // Facing 5 gives standing frame 4. The closing T11 shows the sprite; the teleport below has no
    // such event.
    EXPECT_EQ(Events(inserted.FigureSprite(0)),
              (Trace{"r707" + change, "r707 (33,16) 0ms T0 d5 Standing/4x1", "T11"}));
    EXPECT_EQ(Events(inserted.FlagSprite()).front(), "r707" + change);
    EXPECT_EQ(Events(inserted.FlagSprite()).back(), "T11");

    Infantry& teleported = Group(2);
    // The hex comes from the path here, and only its last entry counts: 606 leaves no event
    // behind. The facing stays 2, so the standing frame stays 1.
    teleported.ExecuteCommand(
        FigureCommand(msg::UnitTeleport.Id(), new Container<List<short>>(HexList({505, 606, 808}))));
    EXPECT_EQ(teleported.GetRegion(), 808);
    EXPECT_EQ(teleported.FlagDue(), 1);
    EXPECT_EQ(Events(teleported.FigureSprite(3)),
              (Trace{"r808" + change, "r808 (35,24) 0ms T0 d7 Standing/1x1"}));
    EXPECT_EQ(Events(teleported.FlagSprite()).back(), "r808" + change);
    EXPECT_EQ(teleported.busySprites.Count(), 9);
}

TEST_F(FigureCommandTest, ATeleportWithAnEmptyPathIsIgnored) {
    Infantry& group = Group(1);
    // With the mark cleared beforehand, a teleport that did anything at all would show up as a new
    // region, a due flag or a sprite event.
    group.flagDue = 0;
    group.QueueCommand(FigureCommand(msg::UnitTeleport.Id(), new Container<List<short>>(List<short>())));
    EXPECT_EQ(group.Update(1000), nullptr);
    EXPECT_EQ(group.GetRegion(), kRegion);
    EXPECT_EQ(group.FlagDue(), 0);
    for (int16_t i = 0; i < 8; ++i) EXPECT_EQ(group.FigureSprite(i)->EventCount(), 0);
}

TEST_F(FigureCommandTest, MovesAndFacingsWaitForAPassingRampageAndAnAboutFaceReplaysThem) {
    Infantry& group = Group(1);
    // Each pending event holds back one move. The first move uses it up and is stored as a
    // deferred path, so the second finds none pending and plays normally.
    group.AddPendingRampageEvent();
    group.ExecuteCommand(Move({505, 605}));
    EXPECT_EQ(group.GetRegion(), kRegion);
    EXPECT_EQ(group.PendingRampageEvents(), 0);
    ASSERT_EQ(group.DeferredPaths().Count(), 1);
    for (int16_t i = 0; i < 8; ++i) EXPECT_EQ(group.FigureSprite(i)->EventCount(), 0);
    // The next move runs.
    group.ExecuteCommand(Move({505, 406}));
    EXPECT_EQ(group.GetRegion(), 406);

    Infantry& held = Group(1);
    held.AddPendingRampageEvent();
    held.AddPendingRampageEvent();
    held.ExecuteCommand(Move({505, 605}));
    // The facing is held back because one rampage is still pending after the first move. It does
    // not use that one up, so the second move is held back as well.
    held.ChangeFacing(Facing(CHANGE_UNIT_FACING, 4), 1);
    held.ExecuteCommand(Move({505, 406}));
    EXPECT_EQ(held.DeferredFacings().Count(), 1);
    EXPECT_EQ(held.Facing(), 1U);
    // What is held back is kept in lists of its own and not in the command queue, so the group
    // counts as having nothing to do.
    EXPECT_EQ(held.CommandCount(), 0);
    // Each about-face releases one path, the oldest first. The facing waits until the last path is
    // released and is then queued ahead of it.
    held.AboutFace(1);
    // The first move alone: paths remain, so no facing yet.
    std::vector<LogicalCommandInfo> queued = fixtures::QueuedCommands::Of(held);
    ASSERT_EQ(queued.size(), 1U);
    EXPECT_EQ(queued[0].command.Id(), LOGICAL_OBJECT_MOVED);
    held.AboutFace(1);
    queued = fixtures::QueuedCommands::Of(held);
    ASSERT_EQ(queued.size(), 3U);
    EXPECT_EQ(queued[1].command.Id(), CHANGE_UNIT_FACING);
    // Starting from no direction makes sure that the value compared was really read from the
    // payload.
    DIRECTION facing = DIRECTION_NONE;
    ASSERT_TRUE(ExtractPayload(queued[1].data.get(), facing));
    EXPECT_EQ(facing, DIRECTION_SOUTH_EAST);
    List<short> path;
    ASSERT_TRUE(ExtractPayload(queued[2].data.get(), path));
    EXPECT_EQ(path, HexList({505, 406}));
    // A facing is replayed once; an about-face with nothing held back queues nothing.
    EXPECT_TRUE(held.DeferredFacings().IsEmpty());
    // Both lists are empty by now, so the three commands already queued stay as they are.
    held.AboutFace(2);
    EXPECT_EQ(held.CommandCount(), 3);
}

TEST_F(FigureCommandTest, CompletionsAndMovementReportsFollowTheTicks) {
    const MessageId done = bus::RegisterFixedMessageName("FigureTestDone");
    fixtures::Trace trace;
    // The recorder writes into the same trace as the tick lines, so the order of messages and
    // ticks can be compared as one list.
    fixtures::Recorder recorder("rec", &trace,
                                {msg::PhysicalObjectMoving.Id(), msg::PhysicalObjectNotMoving.Id(), done,
                                 PHYSICAL_OBJECT_DEACTIVATED, PHYSICAL_OBJECT_ACTIVATED});
    recorder.AttachToBus(&art.primary);
    Infantry& group = Group(1);
    const std::string slot = std::to_string(group.Slot());
    // The tick is noted before Update runs, so whatever a tick posts stands behind its own line.
    const auto tick = [&](int32_t now) {
        trace.push_back("tick " + std::to_string(now));
        delete group.Update(now);
    };
    group.QueueCommand(Move({505, 605}, done));
    // The group already faces 1, so this second command has nothing to turn and shows how soon a
    // command follows the one before it.
    group.QueueCommand(Facing(msg::ChangeFacingNA.Id(), 1, done));
    // The step: 100 ms to the first waypoint, then 200 to the rest, then the standing frame.
    for (int32_t now = 1000; now <= 2400; now += 100) tick(now);
    const std::string moving = "rec " + std::to_string(msg::PhysicalObjectMoving.Id()) + "/2=" + slot;
    const std::string stopped = "rec " + std::to_string(msg::PhysicalObjectNotMoving.Id()) + "/2=" + slot;
    const std::string posted = "rec " + std::to_string(done) + "/3=7";
    const std::string idle = "rec " + std::to_string(PHYSICAL_OBJECT_DEACTIVATED) + "/2=" + slot;
    const std::string active = "rec " + std::to_string(PHYSICAL_OBJECT_ACTIVATED) + "/3=" + slot;
    // The move starts and reports in the first tick and finishes in the tick after its sprites' last event
    // (two draw modes, two sounds, 100 and 200 ms of walking, a sound and the standing frame); the turn to
    // the facing held starts in the next tick and ends in it, and the group stops moving, then goes idle.
    EXPECT_EQ(trace,
              (fixtures::Trace{active,      "tick 1000", moving,      "tick 1100", "tick 1200", "tick 1300",
                               "tick 1400", "tick 1500", "tick 1600", "tick 1700", "tick 1800", "tick 1900",
                               "tick 2000", "tick 2100", "tick 2200", posted,      "tick 2300", posted,
                               stopped,     "tick 2400", idle}));
}

TEST_F(FigureCommandTest, OnlyTheLayerThatActsForTheBattleReports) {
    const MessageId done = bus::RegisterFixedMessageName("FigureTestDone");
    fixtures::Trace trace;
    fixtures::Recorder recorder("rec", &trace, {msg::PhysicalObjectMoving.Id(), done});
    recorder.AttachToBus(&art.reversedView);
    // The group is built by hand because Group() would place it on the primary layer. It is marked
    // as reversed before it gets its layer.
    auto* group = new Infantry("Warrior", 1, 3, kRegion, 1);
    group->SetReversed(1);
    group->SetLayer(&art.reversedView);
    art.reversedView.AdoptFigure(group);
    group->QueueCommand(Move({505, 605}, done));
    RunOut(*group);
    // The commands must have run out, or the empty trace would prove only that nothing had been
    // played.
    EXPECT_EQ(group->CommandCount(), 0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(FigureCommandTest, ACommandThatCannotPlayStillPostsItsCompletion) {
    const MessageId done = bus::RegisterFixedMessageName("FigureTestDone");
    fixtures::Trace trace;
    fixtures::Recorder recorder("rec", &trace, {done});
    recorder.AttachToBus(&art.primary);
    Infantry& group = Group(1);
    // One scripted answer is enough, since the two commands raise a single box between them.
    art.fixture.platform.ScriptMessageBox(IDNO);
    // A turn carrying a hex instead of a facing, and a command of no known name.
    group.QueueCommand(FigureCommand(CHANGE_UNIT_FACING, new Container<short>(4), kRegion, done));
    group.QueueCommand(
        FigureCommand(bus::RegisterFixedMessageName("NoSuchFigureCommand"), nullptr, kRegion, done));
    // Each tick takes one command off the queue. Both completions must arrive, as whoever waits
    // for one would otherwise wait for good.
    EXPECT_EQ(group.Update(1000), nullptr);
    EXPECT_EQ(group.Update(1100), nullptr);
    EXPECT_EQ(trace.size(), 2U);
    EXPECT_EQ(group.Facing(), 1U);
    EXPECT_EQ(art.fixture.platform.MessageBoxes().size(), 1U);
}

TEST_F(FigureCommandTest, FlagsRiseWaveLowerAndWaitForTheirTurnsEnd) {
    Infantry& group = Group(1);
    // The waving state is shared by all flags, so it is cleared to keep what an earlier test left
    // from counting here.
    Flag::ClearWaving();
    group.ExecuteCommand(FigureCommand(msg::RaiseFlags.Id(), nullptr));
    EXPECT_EQ(group.FlagsRaised(), 1);
    EXPECT_TRUE(group.busySprites.Contains(group.FlagSprite()));
    group.ExecuteCommand(FigureCommand(bus::RegisterFixedMessageName("LowerFlags"), nullptr));
    EXPECT_EQ(group.FlagsRaised(), 0);
    // A routed group raises nothing.
    group.routed = 1;
    group.busySprites.Clear();
    group.ExecuteCommand(FigureCommand(msg::RaiseGrayFlags.Id(), nullptr));
    EXPECT_EQ(group.FlagsRaised(), 0);
    EXPECT_TRUE(group.busySprites.IsEmpty());
    // The flag moves to the hex at the end of the turn, once.
    group.flagDue = 1;
    group.ExecuteCommand(FigureCommand(msg::EndOfTurn.Id(), nullptr));
    EXPECT_EQ(group.FlagDue(), 0);
    EXPECT_TRUE(group.busySprites.Contains(group.FlagSprite()));
}

TEST_F(FigureCommandTest, FallenFiguresAreLaidDownWhenTheHitEndsAndAnotherFigureSpeaks) {
    Infantry& group = Group(1);
    group.QueueCommand(
        FigureCommand(msg::CohesionHit.Id(),
                      new Container<MethodOfDeathStruct>(MethodOfDeathStruct(100, DEATH_MISSILE, -1))));
    // The first tick starts the hit and puts the five sprites into the falling list. RunOut then
    // goes on from 1100, so the group's time never runs backwards.
    delete group.Update(1000);
    ASSERT_EQ(group.fallingSprites.Count(), 5);
    RunOut(group, 1100);
    int16_t down = 0;
    for (int16_t i = 0; i < 8; ++i) down = static_cast<int16_t>(down + (group.FigureState(i) == 2 ? 1 : 0));
    EXPECT_EQ(down, 5);
    // The primary layer's map is no game landscape here: the group keeps the bodies, passive and unowned.
    ASSERT_EQ(group.keptSprites.size(), 5U);
    for (const auto& body : group.keptSprites) {
        // A body that outlives its figure must not point back to the group, so its owner is
        // cleared when it is laid down.
        EXPECT_EQ(OwnerOf::Of(*body), nullptr);
        EXPECT_EQ(dynamic_cast<VXSprite*>(body.get())->IsPassive(), 1);
    }
    // Figure 7 spoke for the group; if it fell, the first one standing does now.
    int16_t speakers = 0;
    // Fallen figures have no sprite and are skipped. The flag is 0 or 1, so the sum counts the
    // figures that play the group's sounds: none would leave it mute, and two would play
    // everything twice.
    for (int16_t i = 0; i < 8; ++i)
        if (VXSprite* sprite = group.FigureSprite(i))
            speakers = static_cast<int16_t>(speakers + sprite->PlaysAllSoundEvents());
    EXPECT_EQ(speakers, 1);
}

TEST_F(FigureCommandTest, ATramplingHitIsQueuedToTheGroupItself) {
    Infantry& group = Group(1);
    group.SetCohesionLoss(30);
    // The hit carries the total loss after the trampling, 30 + 25 = 55, and not the 25 alone.
    group.QueueCohesionHit(25);
    const std::vector<LogicalCommandInfo> queued = fixtures::QueuedCommands::Of(group);
    ASSERT_EQ(queued.size(), 1U);
    EXPECT_EQ(queued[0].command.Id(), msg::CohesionHit.Id());
    MethodOfDeathStruct hit;
    ASSERT_TRUE(ExtractPayload(queued[0].data.get(), hit));
    EXPECT_EQ(hit, MethodOfDeathStruct(55, static_cast<METHOD_DEATH>(3), -1));
    // There is no follow-up, so nothing is posted when this hit has been played.
    EXPECT_EQ(queued[0].followUp.Id(), 0);
}

TEST_F(FigureCommandTest, AttachedGroupsAnswerTheirQueriesAndCarryFlagsButLeadersDoNot) {
    Infantry& group = Group(1);
    EXPECT_NE(dynamic_cast<Flag*>(group.FlagSprite()), nullptr);
    fixtures::Sender asker;
    asker.AttachToBus(&art.primary);
    // The query is addressed by the group's slot, so exactly one object answers, with the hexes it
    // stands in.
    const auto regions = asker.VectorQuery(group.Slot(), Message<NoData, List<short>>{"GetRegions"});
    ASSERT_EQ(regions.size(), 1U);
    EXPECT_EQ(regions[0].reply, HexList({505}));

    // The leader is put on the layer in the same way as the foot group, so the missing flag is due
    // to its kind.
    auto* leader = new PLeader("Chief", kRegion, 1, 0);
    leader->SetLayer(&art.primary);
    art.primary.AdoptFigure(leader);
    EXPECT_EQ(leader->FlagSprite(), nullptr);
    EXPECT_EQ(leader->FigureCount(), 1);
}

TEST_F(FigureCommandTest, ASelectedMountedUnitSpeaksOnThePrimaryViewOnly) {
    sound_test::RecordingSoundManager sounds;
    // This sets a global pointer to a manager that lives in this test only. It must be set back to
    // null before the test ends, or later sounds would go to a destroyed object.
    InitSpriteSoundEvents(&sounds);
    fixtures::Sender asker;
    asker.AttachToBus(&art.primary);
    const Message<NoData> selected{"Selected"};
    Infantry& group = Group(1);
    group.SetFigureType(kFigureMounted);
    asker.VectorQuery(group.Slot(), selected);
    // Take also empties the record, so the second reading below holds only what the second query
    // caused.
    const sound_test::Calls voice = sounds.Take();
    EXPECT_FALSE(voice.empty());
    // The group stays on the same layer and only its mark changes, so it is the mark that silences
    // it.
    group.SetReversed(1);
    asker.VectorQuery(group.Slot(), selected);
    EXPECT_TRUE(sounds.Take().empty());
    InitSpriteSoundEvents(nullptr);
}

TEST_F(FigureCommandTest, PreloadingFetchesTheWalkingCombatAndStandingFramesOnly) {
    // The test's art lies in the data folder, which stands for the disc folder here too. A fetched frame
    // stays locked in memory until the art is unlocked.
    PInfantry prototype("Warrior", 1, 3, -1, 1);
    // The frame is fetched only to learn its address and is released at once, so that no lock of
    // the test keeps its pixels in memory.
    const auto frame = [](Tessel<Bitmap>* set, const char* group, int16_t k) {
        const Bitmap* bitmap = set->GetItemAt(k, set->FindGroup(group));
        set->ReleaseItemAt(k, set->FindGroup(group));
        return bitmap;
    };
    // Each entry pairs a frame with 1 if preloading must fetch it and 0 if it must not. The first
    // and last walking frames and the last standing frame are taken as samples at each size.
    std::vector<std::pair<const Bitmap*, int16_t>> expected;
    for (Tessel<Bitmap>* set :
         {prototype.ImageSet(), prototype.HalfImageSet(), prototype.QuarterImageSet()}) {
        expected.emplace_back(frame(set, "N", 0), 1);
        expected.emplace_back(frame(set, "NW", 2), 1);
        expected.emplace_back(frame(set, "Standing", 7), 1);
        expected.emplace_back(frame(set, "HelmetN", 0), 0);
    }
    // The combat frames are wanted at full size only, so the same frame at half size has to stay
    // out.
    expected.emplace_back(frame(prototype.ImageSet(), "CSW", 5), 1);
    expected.emplace_back(frame(prototype.HalfImageSet(), "CSW", 5), 0);
    for (const auto& [bitmap, present] : expected) {
        ASSERT_NE(bitmap, nullptr);
        // Nothing may be loaded beforehand, or the check after PreloadArt would prove nothing.
        EXPECT_EQ(bitmap->GetPixels(), nullptr);
    }
    prototype.PreloadArt();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i].first->GetPixels() != nullptr, expected[i].second == 1) << i;
    prototype.UnlockArt();
    // Unlocking drops the pixels while the bitmap objects remain, so the addresses collected above
    // can still be used.
    for (const auto& [bitmap, present] : expected) EXPECT_EQ(bitmap->GetPixels(), nullptr);
}

// The saved form of a group facing 2 whose figure 6 has fallen and been laid down.
class SavedGroupTest : public FigureCommandTest {
  protected:
    Infantry& Hurt() {
        Infantry& group = Group(2);
        group.QueueCommand(
            FigureCommand(msg::UnitTeleport.Id(), new Container<List<short>>(HexList({505, 606}))));
        // The teleport is played to its end first, so that the sprite deleted next has no event
        // left to play.
        RunOut(group);
        delete group.FigureSprite(6);
        group.figureStates[6] = 2;
        // Sprite, state and entry are changed together. An entry left pointing to the deleted
        // sprite would be used when the group is written.
        group.spriteAt.At(6) = nullptr;
        group.SetCohesionLoss(40);
        return group;
    }
    // The flag closes the record and its length is not fixed, so it is measured by writing it
    // alone. The tests can then count fixed fields back from the end.
    static size_t FlagBytes(const VXPhysicalObject& group) {
        SuperString flag;
        group.FlagSprite()->Write(flag);
        return static_cast<size_t>(flag.GetLength());
    }
};

TEST_F(SavedGroupTest, AGroupReadsBackWhatItWroteWithTheReservedWordAtZero) {
    Infantry& group = Hurt();
    // A value other than 0 is needed here to show that the word is not simply copied out.
    group.spare = 0x12345678;
    SuperString saved;
    group.Write(saved);
    const std::string bytes = saved.Bytes();
    // region, facing, count, then figure 0 present.
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x5E\x02\x02\x00\x00\x00\x08\x00\x01\x00", 10));

    Infantry& copy = Group(1);
    fixtures::Trace trace;
    fixtures::Recorder recorder("rec", &trace, {RegisterMessageName("SpriteDestroyed")});
    // The recorder is attached only after both groups exist, so it hears just what the reading
    // does.
    recorder.AttachToBus(&art.primary);
    copy.spare = 99;
    SuperString in;
    in.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
    copy.Read(in);
    ASSERT_FALSE(in.Failed());
    // The reader must stop exactly at the end, since whatever is saved behind a group would
    // otherwise be read from the wrong place.
    EXPECT_EQ(in.GetReadPosition(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(copy.GetRegion(), 606);
    EXPECT_EQ(copy.Facing(), 2U);
    EXPECT_EQ(copy.CohesionLoss(), 40);
    EXPECT_EQ(copy.FigureSprite(6), nullptr);
    EXPECT_EQ(copy.FigureState(6), 2);
    // The copy had a sprite for figure 6 and the record has none, so one sprite is destroyed.
    EXPECT_EQ(trace.size(), 1U);
    EXPECT_EQ(copy.FigureSprite(3)->GetRegion(), 606);
    SuperString again;
    copy.Write(again);
    // Writing the copy again covers the fields that are not compared one by one.
    EXPECT_EQ(again.Bytes(), bytes);
    // The reserved word before the cohesion loss goes out as 0 whatever was read into it.
    const size_t loss = bytes.size() - FlagBytes(group) - 2 - 2 * 8 - 2 - 2 - 2 - 4 - 2;
    EXPECT_EQ(bytes.substr(loss, 2), std::string("\x28\x00", 2));
    EXPECT_EQ(bytes.substr(loss - 4, 4), std::string(4, '\0'));
}

TEST_F(SavedGroupTest, ADamagedRecordIsRefusedWholeAndChangesNothing) {
    Infantry& group = Hurt();
    SuperString saved;
    group.Write(saved);
    const std::string bytes = saved.Bytes();
    // The eight states lie before the last two-byte field and the flag.
    const size_t states = bytes.size() - FlagBytes(group) - 2 - 2 * 8;
    // Each record has one fault. The cut comes at the very end, so it is noticed only after the
    // rest has been read, and the other three put a wrong value into a field of the right length.
    // The count sits at byte 6 and the facing at byte 2.
    std::vector<std::pair<const char*, std::string>> damaged = {
        {"cut short", bytes.substr(0, bytes.size() - 3)},
        {"another figure count", bytes.substr(0, 6) + std::string("\x07\x00", 2) + bytes.substr(8)},
        {"facing 9", bytes.substr(0, 2) + std::string("\x09\x00\x00\x00", 4) + bytes.substr(6)},
        {"a figure state of 3",
         bytes.substr(0, states) + std::string("\x03\x00", 2) + bytes.substr(states + 2)},
    };
    for (const auto& [what, record] : damaged) {
        SCOPED_TRACE(what);
        // The copy differs from the record in region, facing and figure 6, so a record applied
        // even in part would show in one of the checks below.
        Infantry& copy = Group(1);
        SuperString in;
        in.Append(record.data(), static_cast<int32_t>(record.size()));
        copy.Read(in);
        EXPECT_TRUE(in.Failed());
        EXPECT_EQ(copy.GetRegion(), kRegion);
        EXPECT_EQ(copy.Facing(), 1U);
        for (int16_t i = 0; i < 8; ++i) EXPECT_NE(copy.FigureSprite(i), nullptr) << i;
        EXPECT_NE(copy.FlagSprite(), nullptr);
    }
}

}  // namespace

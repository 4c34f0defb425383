// The phalanx's commands over its two hexes: the casualties a combat takes, the about-face, the rout with
// its debris, restored cohesion, moves and teleports, and the wheel about either hex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/figures/PPhalanx.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/random.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"

namespace {

using figuretest::Hexes;

using Trace = std::vector<std::string>;

// Opens the casualty pick and adds two readers and one shortcut. Fallen counts from the state of
// each figure, apart from the phalanx's own FallenCount, so the tests can hold one against the
// other.
class WatchedPhalanx : public PPhalanx {
  public:
    using PPhalanx::PickCombatCasualties;
    using PPhalanx::PPhalanx;
    // Returns a copy, so a list taken before a command does not change when that command adds
    // sprites.
    std::vector<Sprite*> Busy() const { return std::vector<Sprite*>(busySprites.begin(), busySprites.end()); }
    int16_t Fallen() const {
        int16_t down = 0;
        for (int16_t i = 0; i < FigureCount(); ++i)
            down = static_cast<int16_t>(down + (IsFigureAlive(i) ? 0 : 1));
        return down;
    }
    // Puts a figure down without playing anything. The state and the count must change together,
    // as the pick has to know both who is down and how many.
    void Fall(int16_t figure) {
        figureStates[static_cast<size_t>(figure)] = 1;
        ++fallenCount;
    }
};

// Turns the flags into figure numbers in rising order, so a picked set can be compared with a
// plain list whatever order it was picked in.
std::vector<int16_t> Chosen(const std::vector<bool>& chosen) {
    std::vector<int16_t> figures;
    for (size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i]) figures.push_back(static_cast<int16_t>(i));
    return figures;
}

// The hex matters to commands that name a place, such as the pivot of a wheel or the enemy of a
// combat; the others leave it at 0.
LogicalCommandInfo PhalanxCommand(BusMessage id, ContainerBase* data = nullptr, int16_t hex = 0) {
    return LogicalCommandInfo(0, data, hex, id);
}

// The durations of the timed moves a sprite has queued.
std::vector<int> MoveTimes(const Sprite& sprite) {
    std::vector<int> times;
    for (const std::string& line : fixtures::QueuedEvents::Of(sprite)) {
        int region = 0, x = 0, y = 0, time = 0, type = -1;
        // A line counts when all five numbers are read and its type is a move. Sounds and bare
        // types such as "T10" do not begin with a hex, so nothing is read from them and they are
        // passed over.
        if (std::sscanf(line.c_str(), "r%d (%d,%d) %dms T%d", &region, &x, &y, &time, &type) == 5 &&
            type == kEventMove)
            times.push_back(time);
    }
    return times;
}

class PhalanxCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(art.loaded);
        platform::ShownDice::Seed(7);
    }
    // Gives the group its layer, then its figures. Tests that look only at slots or picks call
    // BuildLayout alone.
    void Place(WatchedPhalanx& group) {
        group.SetLayer(&art.primary);
        group.BuildLayout();
    }

    fixtures::CasualtyFixture art;
    // A phalanx facing 1 at 1005 has its second hex at 1004.
    static constexpr int16_t kFirst = 1005, kSecond = 1004;
};

// The pick is seeded by the hex, not by the shared dice: the twin is asked after the first group,
// and with the same hex still names the same six.
TEST_F(PhalanxCommandTest, TheHexSeedsTheCombatPickAndEngagedFiguresFallFirst) {
    WatchedPhalanx group("Pikeman", kFirst, 1);
    Place(group);
    // One entry for each of the 20 figures, where a value other than 0 marks an engaged one. All
    // four engaged figures are among the six taken, and two others fill the rest.
    std::vector<int16_t> preferred(20, 0);
    for (const int16_t engaged : {1, 2, 3, 12}) preferred[static_cast<size_t>(engaged)] = 1;

    const std::vector<int16_t> picked = Chosen(group.PickCombatCasualties(preferred, 6));
    EXPECT_EQ(picked, (std::vector<int16_t>{1, 2, 3, 4, 5, 12}));
    // Another group on the same hex picks the same figures; fewer to take are all engaged ones.
    WatchedPhalanx twin("Pikeman", kFirst, 1);
    Place(twin);
    EXPECT_EQ(Chosen(twin.PickCombatCasualties(preferred, 6)), picked);
    const std::vector<int16_t> two = Chosen(twin.PickCombatCasualties(preferred, 2));
    EXPECT_EQ(two.size(), 2U);
    EXPECT_TRUE(std::all_of(two.begin(), two.end(), [&](int16_t i) { return preferred[size_t(i)] != 0; }));

    // Figures already down are neither counted nor taken again.
    group.Fall(1);
    group.Fall(2);
    // The number asked for is the total that should be down: 4 with two already lying gives two
    // more.
    const std::vector<int16_t> more = Chosen(group.PickCombatCasualties(preferred, 4));
    EXPECT_EQ(more.size(), 2U);
    EXPECT_TRUE(std::none_of(more.begin(), more.end(), [](int16_t i) { return i == 1 || i == 2; }));
}

TEST_F(PhalanxCommandTest, EveryCombatPickTakesAsManyFiguresAsTheLossOnEveryHex) {
    // Three engaged figures share the roll in thirds of 33: a roll of 99 or 100 reaches nobody's share.
    std::vector<int16_t> preferred(20, 0);
    for (const int16_t engaged : {4, 5, 6}) preferred[static_cast<size_t>(engaged)] = 2;
    for (int16_t column = 1; column <= 30; ++column) {
        for (int16_t row = 1; row <= 30; ++row) {
            // The hex number is the column times 100 plus the row, and as it seeds the pick, the
            // loops try 900 different seeds.
            const auto hex = static_cast<int16_t>(column * 100 + row);
            WatchedPhalanx group("", hex, 1);
            group.BuildLayout();
            // With exactly as many engaged figures as losses there is one right answer, whatever
            // is rolled. A roll that reaches nobody's share must not cost a casualty. The check is
            // fatal, so the first hex that differs ends the test and is named.
            ASSERT_EQ(Chosen(group.PickCombatCasualties(preferred, 3)), (std::vector<int16_t>{4, 5, 6}))
                << hex;
        }
    }
    // Played out, a combat shows as many fallen as its loss: half of the ten that may fall.
    for (const int16_t hex : {1005, 1107, 2010}) {
        WatchedPhalanx group("Pikeman", hex, 1);
        Place(group);
        // Half of ten gives the 5 expected below, just as a hit of 60 fells 6 elsewhere in these
        // tests.
        group.SetCohesionLoss(50);
        // The enemy stands in direction 2 from the first hex, and the command carries that hex
        // both in its list and as its own place.
        const auto front = static_cast<short>(HexInDirection(hex, 2));
        group.ExecuteCommand(
            PhalanxCommand(msg::CombatAnimate.Id(), new Container<List<short>>(Hexes({front})), front));
        EXPECT_EQ(group.Fallen(), 5) << hex;
        // The phalanx's own count must agree with the figures seen lying down, or later losses and
        // restorations would start from a false number.
        EXPECT_EQ(group.FallenCount(), 5) << hex;
    }
}

TEST_F(PhalanxCommandTest, AnAboutFaceTurnsEveryFigureOnTheSpotAndSwapsTheHalves) {
    WatchedPhalanx group("Pikeman", kFirst, 1);
    Place(group);
    group.ExecuteCommand(PhalanxCommand(msg::AboutFace.Id()));
    // Five directions from the facing to its reverse, three frames each, then the reverse standing.
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(0)),
              (Trace{"sound 10,3", "r0 (0,0) 0ms T2 d-1 ABOUTFACE/0x16", "sound 11,3"}));
    // Slot s becomes 19 - s: 0 goes to 19 and 12 to 7. The figures stay where they are while the
    // numbering turns round.
    const std::map<int16_t, int16_t> slots = {{0, 19}, {12, 7}, {19, 0}, {7, 12}};
    for (const auto& [figure, slot] : slots) EXPECT_EQ(group.SlotOf(figure), slot) << figure;
    // The hexes change roles, but the group's own region stays 1005. After an about-face GetRegion
    // and FirstRegion differ, so one cannot stand in for the other.
    EXPECT_EQ(group.FirstRegion(), kSecond);
    EXPECT_EQ(group.SecondRegion(), kFirst);
    EXPECT_EQ(group.Facing(), 5U);
    EXPECT_EQ(group.GetRegion(), kFirst);
    EXPECT_EQ(group.Busy().size(), 20U);

    // Without animation, or without the turning frames, the figures only show the reverse standing.
    WatchedPhalanx still("Warrior", kFirst, 2);
    Place(still);
    still.ExecuteCommand(PhalanxCommand(msg::AboutFaceNA.Id()));
    // The reverse of facing 2 is 6, shown by frame 5. Event 0 is the opening sound, so the picture
    // is event 1.
    EXPECT_EQ(fixtures::QueuedEvents::Of(*still.FigureSprite(3))[1], "r0 (0,0) 0ms T2 d-1 Standing/5x1");
    WatchedPhalanx compass("Warrior", kFirst, 2);
    Place(compass);
    compass.ExecuteCommand(PhalanxCommand(msg::AboutFace.Id()));
    // Facing 2, the animated turn takes its sixteen frames from the group of that direction, NE,
    // and not from ABOUTFACE.
    EXPECT_EQ(fixtures::QueuedEvents::Of(*compass.FigureSprite(3))[1], "r0 (0,0) 0ms T2 d-1 NE/0x16");
}

TEST_F(PhalanxCommandTest, AMirroredSlotOfTheReverseFacingStandsWhereTheFigureStood) {
    WatchedPhalanx group("", kFirst, 1);
    group.BuildLayout();
    // A phalanx faces along six of the eight directions; 3 and 7 are left out.
    for (const int32_t f : {1, 2, 4, 5, 6, 8}) {
        // Half a turn on the circle of 1 to 8: 1 gives 5, 6 gives (9 % 8) + 1 = 2 and 8 gives (11
        // % 8) + 1 = 4.
        const int32_t reverse = (f + 3) % 8 + 1;
        for (int16_t s = 0; s < 20; ++s) {
            const Point3D before = group.SlotOffset(s, f);
            // An offset counts from the middle of the slot's own hex. The mirrored slot lies in
            // the other half and the halves swap hexes, so both offsets refer to the same hex.
            // They may differ by 2 pixels, and more would make the figures jump at the end of the
            // turn.
            const Point3D after = group.SlotOffset(static_cast<int16_t>(19 - s), reverse);
            EXPECT_LE(std::abs(before.x - after.x), 2) << f << " " << s;
            EXPECT_LE(std::abs(before.y - after.y), 2) << f << " " << s;
            EXPECT_NE(PPhalanx::IsSecondHalfSlot(s),
                      PPhalanx::IsSecondHalfSlot(static_cast<int16_t>(19 - s)));
        }
    }
}

TEST_F(PhalanxCommandTest, ARoutDropsDebrisOnEachHalfAndRunsBothHalvesOff) {
    WatchedPhalanx group("Pikeman", kFirst, 1);
    Place(group);
    // Down and to the right, in screen direction 6.
    const List<short> path = Hexes({kFirst, 1105});
    group.ExecuteCommand(PhalanxCommand(msg::TerminalRout.Id(), new Container<List<short>>(path)));
    std::map<std::string, int> debris;
    std::map<int, int> debrisHexes;
    // The busy sprites are the running figures and their debris together. The figures are told
    // apart by their "Standing" picture and skipped.
    for (Sprite* sprite : group.Busy()) {
        const auto* shown = dynamic_cast<VXSprite*>(sprite);
        ASSERT_NE(shown, nullptr);
        if (shown->GetFrame().name == "Standing") continue;
        const std::string name = shown->GetFrame().name;
        debris[name] += 1;
        debrisHexes[shown->GetRegion()] += 1;
        // Spears and shields stay hidden five ticks, helmets fifteen; none drifts.
        const Trace hidden = fixtures::QueuedEvents::Of(*shown);
        ASSERT_GE(hidden.size(), 2U);
        // Every event between the hiding one, T10, and the showing one, T11, is a tick out of
        // sight.
        EXPECT_EQ(static_cast<int>(hidden.size()) - 2, name == "Helmet" ? 15 : 5) << name;
        EXPECT_EQ(hidden.front(), "T10");
        EXPECT_EQ(hidden.back(), "T11");
    }
    EXPECT_EQ(debris, (std::map<std::string, int>{{"Helmet", 20}, {"Shield U", 20}, {"SpearN", 20}}));
    // Ten figures in each half drop a helmet, a shield and a spear, 30 pieces to a hex. The debris
    // stays on the two old hexes although the group has moved on.
    EXPECT_EQ(debrisHexes, (std::map<int, int>{{kSecond, 30}, {kFirst, 30}}));
    // The first half runs along the path, the second along the hexes beside it.
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(0)).back(),
              "r1105 (0,0) 0ms T2 d10 StandingR/0x1");
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(15)).back(),
              "r1104 (0,0) 0ms T2 d15 StandingR/0x1");
    // The regions are already those of the path's end when the command returns, though the run
    // itself is still waiting in the sprites' queues.
    EXPECT_EQ(group.FirstRegion(), 1105);
    EXPECT_EQ(group.SecondRegion(), 1104);
    EXPECT_EQ(group.GetRegion(), 1105);
    EXPECT_EQ(group.IsRouted(), 1);

    // A second rout drops nothing more.
    const size_t busy = group.Busy().size();
    group.ExecuteCommand(
        PhalanxCommand(msg::TerminalRout.Id(), new Container<List<short>>(Hexes({1105, 1205}))));
    EXPECT_EQ(group.Busy().size(), busy + 20);
    // Art without rout frames does not run.
    WatchedPhalanx levy("Levy", kFirst, 1);
    Place(levy);
    levy.ExecuteCommand(PhalanxCommand(msg::TerminalRout.Id(), new Container<List<short>>(path)));
    EXPECT_TRUE(levy.Busy().empty());
    EXPECT_EQ(levy.FirstRegion(), kFirst);
}

TEST_F(PhalanxCommandTest, RestoredFiguresComeBackIntoTheLowestFreeSlotsOnTheirHexes) {
    WatchedPhalanx group("Pikeman", kFirst, 1);
    Place(group);
    // Kept in a variable because the same command is needed twice, to be executed and then to be
    // reported as finished. The command queue is not used here, so the test makes the second call
    // itself.
    const LogicalCommandInfo hit =
        PhalanxCommand(msg::CohesionHit.Id(),
                       new Container<MethodOfDeathStruct>(MethodOfDeathStruct(60, DEATH_MISSILE, -1)));
    group.ExecuteCommand(hit);
    group.CommandFinished(hit);
    ASSERT_EQ(group.Fallen(), 6);

    // 150 counts as 100: while no more than ten are down nobody comes back.
    group.ExecuteCommand(PhalanxCommand(msg::RestoreCohesion.Id(), new Container<short>(150)));
    EXPECT_EQ(group.Fallen(), 6);
    // The loss is capped at 100 and stored, even though nobody stands up again.
    EXPECT_EQ(group.CohesionLoss(), 100);

    group.ExecuteCommand(PhalanxCommand(msg::RestoreCohesion.Id(), new Container<short>(0)));
    EXPECT_EQ(group.Fallen(), 0);
    EXPECT_EQ(group.FallenCount(), 0);
    // Collects each figure's slot. Sorted, they must read 0 to 19, which shows that no slot was
    // given twice and none was left empty.
    std::vector<int16_t> slots;
    for (int16_t i = 0; i < 20; ++i) {
        const int16_t slot = group.SlotOf(i);
        slots.push_back(slot);
        const VXSprite* sprite = group.FigureSprite(i);
        ASSERT_NE(sprite, nullptr);
        // A returning figure may get a slot in the other half, so its sprite has to stand on the
        // hex of the new slot and not on that of the old one.
        const int16_t hex = group.SlotRegion(slot);
        EXPECT_EQ(sprite->GetRegion(), static_cast<uint16_t>(hex)) << i;
        const Point3D rest = group.SlotOffset(slot, 1);
        // The last event is a move without time to the slot's rest: he appears in place and does
        // not walk there.
        EXPECT_EQ(fixtures::QueuedEvents::Of(*sprite).back(),
                  "r" + std::to_string(hex) + " (" + std::to_string(rest.x) + "," + std::to_string(rest.y) +
                      ") 0ms T0 d-1 Standing/0x1");
    }
    std::sort(slots.begin(), slots.end());
    for (int16_t s = 0; s < 20; ++s) EXPECT_EQ(slots[static_cast<size_t>(s)], s);
}

TEST_F(PhalanxCommandTest, MovesAndTeleportsTakeEachHalfToItsOwnHex) {
    WatchedPhalanx group("Pikeman", kFirst, 1);
    Place(group);
    // Only the first hex's path is given. Figure 16 ends on 1104, so the second half's way is
    // worked out from the path and the facing.
    group.ExecuteCommand(
        PhalanxCommand(LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({kFirst, 1105}))));
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(4)).back(),
              "r1105 (0,0) 0ms T2 d6 Standing/0x1");
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(16)).back(),
              "r1104 (0,0) 0ms T2 d14 Standing/0x1");
    EXPECT_EQ(group.FirstRegion(), 1105);
    EXPECT_EQ(group.SecondRegion(), 1104);

    // While a rampage passes the move is held back.
    group.AddPendingRampageEvent();
    const int16_t events = group.FigureSprite(4)->EventCount();
    group.ExecuteCommand(
        PhalanxCommand(LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1105, 1205}))));
    EXPECT_EQ(group.FigureSprite(4)->EventCount(), events);
    // The path is kept for later and nothing else changes: no event is queued, and the hex is
    // still that of the last move played.
    EXPECT_EQ(group.DeferredPaths().Count(), 1);
    EXPECT_EQ(group.FirstRegion(), 1105);

    WatchedPhalanx jumper("Pikeman", kFirst, 1);
    Place(jumper);
    jumper.ExecuteCommand(
        PhalanxCommand(msg::UnitTeleport.Id(), new Container<List<short>>(Hexes({kFirst, 1207}))));
    // Event 1 puts each figure at once on the rest of its slot in its half's new hex, without any
    // walking frames between.
    EXPECT_EQ(fixtures::QueuedEvents::Of(*jumper.FigureSprite(0))[1],
              "r1207 (-43,-2) 0ms T0 d10 Standing/0x1");
    EXPECT_EQ(fixtures::QueuedEvents::Of(*jumper.FigureSprite(15))[1],
              "r1206 (-53,19) 0ms T0 d15 Standing/0x1");
    EXPECT_EQ(jumper.FirstRegion(), 1207);
    EXPECT_EQ(jumper.SecondRegion(), 1206);
    EXPECT_EQ(jumper.GetRegion(), 1207);
    // Without a destination nobody moves.
    const int16_t queued = jumper.FigureSprite(0)->EventCount();
    // An empty list must be refused before its last hex is read. The figures' queues and the hexes
    // stay as they were.
    jumper.ExecuteCommand(PhalanxCommand(msg::UnitTeleport.Id(), new Container<List<short>>()));
    EXPECT_EQ(jumper.FigureSprite(0)->EventCount(), queued);
    EXPECT_EQ(jumper.FirstRegion(), 1207);
}

TEST_F(PhalanxCommandTest, AWheelAboutEitherHexTakesEveryFigureTwoSecondsToItsNewPlace) {
    struct Case {
        int16_t pivot;
        std::map<int16_t, int16_t> heights;
        int16_t first, second;
    };
    // Wheeling from facing 1 to 2: about the first hex the second swings to 1104; about the second the first
    // swings to 904. The marching half goes downhill, uphill or on the level.
    const Case cases[] = {
        {kFirst, {}, kFirst, 1104},          {kFirst, {{kSecond, 2}}, kFirst, 1104},
        {kFirst, {{1104, 2}}, kFirst, 1104}, {kSecond, {}, 904, kSecond},
        {kSecond, {{904, 1}}, 904, kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot << " heights " << c.heights.size());
        // The heights must be set before the command, which plans the legs of the marching half
        // from them.
        art.ground->heights = c.heights;
        WatchedPhalanx group("Pikeman", kFirst, 1);
        Place(group);
        group.ExecuteCommand(
            PhalanxCommand(CHANGE_UNIT_FACING, new Container<DIRECTION>(DIRECTION_NORTH_EAST), c.pivot));
        EXPECT_EQ(group.FirstRegion(), c.first);
        EXPECT_EQ(group.SecondRegion(), c.second);
        EXPECT_EQ(group.Facing(), 2U);
        for (int16_t i = 0; i < 20; ++i) {
            const std::vector<int> times = MoveTimes(*group.FigureSprite(i));
            int total = 0;
            for (const int time : times) total += time;
            // True for the half that stands on the pivot hex: the second half if the pivot is the
            // second hex, otherwise the first. In a fresh layout figure i stands in slot i, so its
            // number can be used as its slot.
            const bool onPivot = PPhalanx::IsSecondHalfSlot(i) == (c.pivot == kSecond);
            if (onPivot) {
                // Turning in place to the new rest of its slot, through direction 2.
                EXPECT_EQ(times, std::vector<int>{2000}) << i;
                const std::string turn = "r" + std::to_string(c.pivot) + " (" +
                                         std::to_string(group.SlotOffset(i, 2).x) + "," +
                                         std::to_string(group.SlotOffset(i, 2).y) + ") 2000ms T0";
                EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(i))[3].substr(0, turn.size()), turn)
                    << i;
            } else {
                EXPECT_GE(times.size(), 2U) << i;
                EXPECT_LE(total, 2000) << i;
                // Each leg's time is cut to whole milliseconds and loses less than one, so n legs
                // lose at most n - 1 together: three legs must add up to between 1998 and 2000.
                EXPECT_GE(total, 2000 - static_cast<int>(times.size()) + 1) << i;
            }
        }
    }

    // Without animation the figures take their places at once.
    art.ground->heights.clear();
    WatchedPhalanx still("Pikeman", kFirst, 1);
    Place(still);
    still.ExecuteCommand(
        PhalanxCommand(msg::ChangeFacingNA.Id(), new Container<DIRECTION>(DIRECTION_NORTH_EAST), kFirst));
    // The moves are still queued but take no time, so the new places are reached without a march.
    for (int16_t i = 0; i < 20; ++i)
        for (const int time : MoveTimes(*still.FigureSprite(i))) EXPECT_EQ(time, 0) << i;
    EXPECT_EQ(still.SecondRegion(), 1104);
}

TEST_F(PhalanxCommandTest, AWheelPlayedOnTheLayerEndsWithEveryFigureInItsNewPlace) {
    // Made with new and handed to the layer by AdoptFigure, so the test does not delete it.
    auto* group = new WatchedPhalanx("Pikeman", kFirst, 1);
    group->SetLayer(&art.primary);
    art.primary.AdoptFigure(group);
    group->QueueCommand(
        PhalanxCommand(CHANGE_UNIT_FACING, new Container<DIRECTION>(DIRECTION_NORTH_EAST), kFirst));
    int32_t now = 1000;
    // Plays the wheel in steps of 100 ms until the command is finished. The bound of 5000 ends the
    // loop if it never is.
    for (; now < 5000 && group->CommandCount() > 0; now += 100) delete group->Update(now);
    // Every leg and turn ends within the wheel's two seconds and a tick for each drawing, sound and frame
    // event around them.
    EXPECT_EQ(group->CommandCount(), 0);
    // The clock starts at 1000 and the wheel takes 2000, which leaves ten ticks for the events
    // without a length of their own.
    EXPECT_LE(now, 4000);
    for (int16_t i = 0; i < 20; ++i) {
        const VXSprite* sprite = group->FigureSprite(i);
        const bool pivot = !PPhalanx::IsSecondHalfSlot(i);
        const int16_t hex = pivot ? kFirst : 1104;
        EXPECT_EQ(sprite->GetRegion(), static_cast<uint16_t>(hex)) << i;
        // The turning figures stand at their slots' rests, the marching ones where the walking data end.
        const Point3D rest = pivot ? group->SlotOffset(i, 2) : Point3D(7, 9, 0);
        // A column is 80 pixels wide and a row 40 high: on hex 1104 a marching figure ends at (880
        // + 7, 160 + 9) = (887, 169).
        const Point at(static_cast<int16_t>(hex / 100 * 80 + rest.x),
                       static_cast<int16_t>(hex % 100 * 40 + rest.y));
        EXPECT_EQ(sprite->GetZoomPosition(0), at) << i;
        // Facing 2 is frame 1, the same for the half that turned and the half that marched.
        EXPECT_EQ(sprite->GetFrame(), FrameInfo("Standing", 1)) << i;
    }
}

// Between neighbouring facings the order does not matter: 1 to 2 and 2 to 1 both give 2. For an
// about-face it does: 1 to 5 gives 8, while 5 to 1 gives 4. A pair with 3 or 7 in it, which no
// phalanx faces, gives 0.
TEST(PhalanxTurnGroupsTest, TurningInPlaceShowsTheDirectionBetweenTheTwoFacings) {
    const std::map<std::pair<uint32_t, uint32_t>, int32_t> turns = {
        {{1, 2}, 2}, {{2, 1}, 2}, {{2, 4}, 3}, {{4, 2}, 3}, {{4, 5}, 4}, {{5, 4}, 4}, {{5, 6}, 6},
        {{6, 5}, 6}, {{6, 8}, 7}, {{8, 6}, 7}, {{8, 1}, 8}, {{1, 8}, 8}, {{1, 5}, 8}, {{2, 6}, 2},
        {{4, 8}, 4}, {{5, 1}, 4}, {{6, 2}, 6}, {{8, 4}, 8}, {{3, 4}, 0}, {{7, 8}, 0},
    };
    for (const auto& [pair, turn] : turns)
        EXPECT_EQ(PPhalanx::PhalanxTurnGroups(pair.first, pair.second), turn)
            << pair.first << "-" << pair.second;
}

}  // namespace

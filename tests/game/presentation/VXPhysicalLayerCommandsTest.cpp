// The rules' commands as each view's figure receives them, the unit dots that follow the units, an
// elephant's rampage, combats with their one completion, flags, the end of a turn, selection and a unit's
// hexes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXUnit.h"
#include "game/presentation/PresentationMessages.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/presentation/LayerFigures.h"
#include "tests/game/presentation/LayerFixture.h"

namespace {

using namespace layertest;

// The fixture's layers with stand-in figure groups, whose commands go to one log.
class LayerCommandsTest : public VXPhysicalLayerTest {
  protected:
    // The prototype is registered before a test body runs, because Create looks figures up by
    // kStandIn. It holds the address of log, so figures made from it for either layer write into
    // one list, and the tests can compare the order of commands across both views.
    LayerCommandsTest() {
        PhysicalLayer::RegisterPrototype(
            kStandIn, new fixtures::StandInFigure(-1, 1, {&art.normal, &art.half, &art.quarter}, &log));
    }

    // A followUp of 0 means no completion is wanted, and then no extra is sent either. Otherwise
    // the completion carries 77, which is why tests that use this helper expect "77" from Heard.
    void Command(uint16_t unit, MessageId id, ContainerBase* data, int16_t hex = 0, MessageId followUp = 0) {
        sender.Post(msg::LogicalCommand,
                    LogicalCommandInfo(unit, data, hex, id, followUp,
                                       followUp != 0 ? new Container<short>(77) : nullptr));
    }
    // A command with a completion that carries `extra`.
    void Give(uint16_t unit, MessageId id, ContainerBase* data, short extra) {
        // The completion is always moveDone, so the list from Heard(moveDone) shows by its numbers
        // which commands were completed and in what order.
        sender.Post(msg::LogicalCommand,
                    LogicalCommandInfo(unit, data, 0, id, moveDone, new Container<short>(extra)));
    }
    // The unit's figure finishes the last command it received as the figures do: it posts the completion it
    // was given.
    void Finish(VXPhysicalLayer& layer, uint16_t unit) {
        // Works on the last command received, so an earlier one cannot be finished through this
        // helper. The unit must have a figure in the layer, that figure must have received a
        // command, and the command must have a completion, since extra is dereferenced. The post
        // is made on the layer's own bus, where its figures would speak.
        const LogicalCommandInfo& command = FigureOf(layer, unit)->received.back();
        fixtures::Sender figure("figure");
        figure.AttachToBus(&layer);
        figure.Post(command.followUp.Id(), *command.extra);
        figure.DetachFromBus();
    }
    // A view counts as watched once it has a viewport. With both arguments false nothing is added,
    // and the commands are then played as for unwatched views.
    void OpenViews(bool primary, bool reversed) {
        if (primary) art.primary.AddViewport(new Viewport(new MapWindow));
        if (reversed) art.reversedView.AddViewport(new Viewport(new MapWindow));
    }
    fixtures::StandInFigure* FigureOf(VXPhysicalLayer& layer, uint16_t unit) {
        return dynamic_cast<fixtures::StandInFigure*>(layer.ObjectOf(unit));
    }
    // Keeps the order given, which matters for moves: the first hex is the one left and the last
    // is the one reached.
    static List<short> Hexes(std::initializer_list<short> hexes) {
        List<short> list;
        for (const short hex : hexes) list.Append(hex);
        return list;
    }
    // Takes y counted from the top and returns the palette index stored there. When rows are
    // stored bottom up the row is mirrored: with a height of 90, y 36 is row 90 - 1 - 36 = 53.
    // Rows are stepped by the stride, because it may be wider than the picture.
    int32_t Pixel(Bitmap* bitmap, int x, int y) {
        const int32_t row = Bitmap::BottomUp() ? bitmap->GetHeight() - 1 - y : y;
        return bitmap->GetPixels()[row * bitmap->GetStride() + x];
    }

    // Entries start with P for the primary view or R for the reversed one, then a hex, the
    // command's name and its data, as in "P 1203 AboutFace -".
    std::vector<std::string> log;
};

// One Create must give two separate figures, one in each layer. Facings are in eighths of a turn,
// so half round is 4, the value the reversed figure also keeps in its reversed member.
TEST_F(LayerCommandsTest, EachViewsFigureIsMadeFromTheUnitsPrototypeFacingItsScreen) {
    Create(1, 1203, static_cast<NATION>(1), kStandIn);
    fixtures::StandInFigure* primary = FigureOf(art.primary, 1);
    fixtures::StandInFigure* reversed = FigureOf(art.reversedView, 1);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(reversed, nullptr);
    // Logical facing 1 turns two steps to the screen, and half round more on the reversed view.
    EXPECT_EQ(primary->facing, 3u);
    // 1 + 2 = 3 as on the primary view, then 3 + 4 = 7.
    EXPECT_EQ(reversed->facing, 7u);
    EXPECT_EQ(primary->side, 1);
    EXPECT_EQ(primary->reversed, 0);
    EXPECT_EQ(reversed->reversed, 4);
    EXPECT_EQ(primary->layer, &art.primary);
    EXPECT_EQ(reversed->layer, &art.reversedView);
    EXPECT_EQ(primary->GetTypeId(), kStandIn);
    // The sprite made without image sets draws from its group's.
    EXPECT_EQ(primary->sprite->GetImageSet(0), &art.normal);
    // Index 2 is the third of the sets the prototype was given, so the order of that list must
    // hold.
    EXPECT_EQ(primary->sprite->GetImageSet(2), &art.quarter);
    EXPECT_NE(primary->sprite->GetZoomImage(1), nullptr);

    // A figure can also come from outside the layer and be announced on its bus. It was built with
    // no view or layer of its own, so the values checked below must have been set while the query
    // was handled.
    fixtures::Sender maker("figure");
    maker.AttachToBus(&art.reversedView);
    auto* horse = new fixtures::StandInFigure(1204, 2, {&art.normal, &art.half, &art.quarter}, &log);
    maker.Query(msg::PhysicalObjectCreated, static_cast<PhysicalObject*>(horse));
    maker.DetachFromBus();
    EXPECT_EQ(horse->reversed, 4) << "an adopted figure takes the view and the layer";
    EXPECT_EQ(horse->layer, &art.reversedView);
}

// One row of the table below. The payload is given as a function so that a new container is made
// when the row runs. The received list is compared whole, so a missing, extra or misplaced entry
// fails the row.
struct CommandCase {
    std::string what;
    bool primaryView;
    bool reversedView;
    bool walkingOff;
    MessageId id;
    std::function<ContainerBase*()> data;
    std::vector<std::string> received;
};

// The same command may reach the two views in different forms. On an unwatched view a walk becomes
// UnitTeleport, a turn ChangeFacingNA and an about-face AboutFaceNA. With walking animation off, a
// walk becomes a teleport even on a watched view, and a rout becomes UnitEliminated.
TEST_F(LayerCommandsTest, TheRulesCommandsReachEachViewsFigureAsItPlaysThem) {
    const MessageId moved = LOGICAL_OBJECT_MOVED, facing = CHANGE_UNIT_FACING;
    // These two names are asked of CommandName, so the expected entries match whatever text the
    // log uses for them.
    const std::string movedName = fixtures::CommandName(moved), facingName = fixtures::CommandName(facing);
    const auto path = [] { return new Container<List<short>>(Hexes({1203, 1204})); };
    // North comes out as 3 on the primary view and 7 on the reversed one, just as logical facing 1
    // does in the test above.
    const auto north = [] { return new Container<DIRECTION>(DIRECTION_NORTH); };
    // The inner function runs long after this one has returned, so it must hold b by value.
    const auto bearing = [](short b) { return [b] { return new Container<short>(b); }; };
    const auto none = []() -> ContainerBase* { return nullptr; };
    // The missile rows fit three bearings to a facing, rounded to the nearest and counted on from
    // 3. Bearing 13 is 4 steps, giving 7; bearing 22 is 7 steps, giving 10 - 8 = 2; bearing 5 is 2
    // steps, giving 5. The reversed view adds 4, so 7 becomes 11 - 8 = 3. Bearings 24 and -1 reach
    // no figure. Unlike the other commands, a missile goes just to the open views, or to the
    // primary alone when none is open.
    const std::vector<CommandCase> cases = {
        {"a walk",
         true,
         true,
         false,
         moved,
         path,
         {"P 1203 " + movedName + " hexes 1203 1204", "R 1203 " + movedName + " hexes 1203 1204"}},
        {"a walk unwatched",
         true,
         false,
         false,
         moved,
         path,
         {"P 1203 " + movedName + " hexes 1203 1204", "R 1203 UnitTeleport hexes 1203 1204"}},
        {"a walk without walking animation",
         true,
         true,
         true,
         moved,
         path,
         {"P 1203 UnitTeleport hexes 1203 1204", "R 1203 UnitTeleport hexes 1203 1204"}},
        {"a teleport",
         true,
         true,
         false,
         msg::UnitTeleport.Id(),
         path,
         {"P 1203 UnitTeleport hexes 1203 1204", "R 1203 UnitTeleport hexes 1203 1204"}},
        {"a turn",
         true,
         true,
         false,
         facing,
         north,
         {"P 1203 " + facingName + " facing 3", "R 1203 " + facingName + " facing 7"}},
        {"a turn unwatched",
         false,
         false,
         false,
         facing,
         north,
         {"P 1203 ChangeFacingNA facing 3", "R 1203 ChangeFacingNA facing 7"}},
        {"a turn at once",
         true,
         true,
         false,
         msg::ChangeFacingNA.Id(),
         north,
         {"P 1203 ChangeFacingNA facing 3", "R 1203 ChangeFacingNA facing 7"}},
        {"an about-face",
         true,
         true,
         false,
         msg::AboutFace.Id(),
         none,
         {"P 1203 AboutFace -", "R 1203 AboutFace -"}},
        {"an about-face unwatched",
         false,
         true,
         false,
         msg::AboutFace.Id(),
         none,
         {"P 1203 AboutFaceNA -", "R 1203 AboutFace -"}},
        {"a rout",
         true,
         true,
         false,
         msg::TerminalRout.Id(),
         path,
         {"P 1203 TerminalRout hexes 1203 1204", "R 1203 TerminalRout hexes 1203 1204"}},
        {"a rout without walking animation",
         true,
         true,
         true,
         msg::TerminalRout.Id(),
         path,
         {"P 1203 UnitEliminated hexes 1203 1204", "R 1203 UnitEliminated hexes 1203 1204"}},
        {"a missile at bearing 0",
         true,
         true,
         false,
         msg::MissileFire.Id(),
         bearing(0),
         {"P 1203 MissileFire facing 3", "R 1203 MissileFire facing 7"}},
        {"a missile at bearing 13",
         true,
         true,
         false,
         msg::MissileFire.Id(),
         bearing(13),
         {"P 1203 MissileFire facing 7", "R 1203 MissileFire facing 3"}},
        {"a missile at bearing 22",
         true,
         true,
         false,
         msg::MissileFire.Id(),
         bearing(22),
         {"P 1203 MissileFire facing 2", "R 1203 MissileFire facing 6"}},
        {"a missile at bearing 24", true, true, false, msg::MissileFire.Id(), bearing(24), {}},
        {"a missile at bearing -1", true, true, false, msg::MissileFire.Id(), bearing(-1), {}},
        {"a missile on the reversed view only",
         false,
         true,
         false,
         msg::MissileFire.Id(),
         bearing(5),
         {"R 1203 MissileFire facing 1"}},
        {"a missile with no view open",
         false,
         false,
         false,
         msg::MissileFire.Id(),
         bearing(5),
         {"P 1203 MissileFire facing 5"}},
        {"a hit",
         true,
         true,
         false,
         msg::CohesionHit.Id(),
         [] { return new Container<MethodOfDeathStruct>(MethodOfDeathStruct(20, DEATH_DEFAULT, 1)); },
         {"P 1203 CohesionHit hit on 1", "R 1203 CohesionHit hit on 1"}},
        {"any other command",
         true,
         true,
         false,
         msg::RestoreCohesion.Id(),
         bearing(4),
         {"P 1203 RestoreCohesion 4", "R 1203 RestoreCohesion 4"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        Create(1, 1203, static_cast<NATION>(0), kStandIn);
        OpenViews(c.primaryView, c.reversedView);
        // Posted for each row, on or off, so that a row that turned walking off does not affect
        // the next one.
        sender.Post(msg::ToggleWalkingAnimation, short{c.walkingOff ? short{0} : short{1}});
        // Cleared after the set-up, so that the comparison sees nothing but what the command
        // itself caused.
        log.clear();
        Command(1, c.id, c.data());
        EXPECT_EQ(log, c.received);
        // Closing the game and laying out a new map lets the next row create unit 1 again and
        // start with no view open, which the unwatched rows depend on.
        sender.Post(msg::CloseGame);
        sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 30, 20, 600, 0});
    }
    sender.Post(msg::ToggleWalkingAnimation, short{1});
}

// The rules wait for a completion even when there is nothing to show. Both layers get the command,
// so one of them must answer and the other stay silent; two answers would let the rules go on
// twice.
TEST_F(LayerCommandsTest, ACommandNoFigurePlaysIsStillCompletedOnceByTheLayerActingForTheBattle) {
    Create(1, 1203, static_cast<NATION>(0), kStandIn);
    OpenViews(false, true);
    // Bearing 40 is beyond the last one, 23, so neither view's figure gets the missile.
    Command(1, msg::MissileFire.Id(), new Container<short>(40), 1204, moveDone);
    // From here hits are held back from the figures, so the next command has no figure to finish
    // it either.
    sender.Post(msg::BeginElephantRampage);
    Command(1, msg::CohesionHit.Id(), new Container<MethodOfDeathStruct>(), 1203, moveDone);
    EXPECT_TRUE(log.empty());
    // Two commands, one completion each. Four entries would mean that both layers had answered.
    EXPECT_EQ(Heard(moveDone), (std::vector<std::string>{"77", "77"}));
}

// The layer acting for the battle keeps completions in a queue: one that is ready waits until
// those of the commands given before it have gone out.
TEST_F(LayerCommandsTest, CompletionsReachTheBattleInTheOrderItsCommandsWereGivenHoweverTheFiguresFinish) {
    Create(1, 1203, static_cast<NATION>(0), kStandIn);
    Create(2, 1210, static_cast<NATION>(0), kStandIn);
    Create(3, 1215, static_cast<NATION>(1), kStandIn);
    OpenViews(true, false);
    Give(1, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1203, 1204, 1205, 1206})), 1);
    Give(2, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1210, 1211})), 2);
    // Neither layer has a figure for unit 9, and each puts up a message box about it. The two
    // answers must be scripted before the command is given.
    art.fixture.platform.ScriptMessageBox(IDNO);
    art.fixture.platform.ScriptMessageBox(IDNO);
    // Nothing has to be waited for here, yet completion 3 may not overtake 1 and 2.
    Give(9, CHANGE_UNIT_FACING, new Container<DIRECTION>(DIRECTION_NORTH), 3);  // no figure plays it
    Give(3, CHANGE_UNIT_FACING, new Container<DIRECTION>(DIRECTION_NORTH), 4);
    // The short walk and the turn end first, and the walk on the view nobody watches: the battle hears
    // nothing while the long walk given first goes on.
    Finish(art.primary, 2);
    Finish(art.primary, 3);
    for (uint16_t unit : {1, 2, 3}) Finish(art.reversedView, unit);
    EXPECT_TRUE(Heard(moveDone).empty());
    // Ending the long walk lets out its own completion and then the three waiting behind it, in
    // the order given.
    Finish(art.primary, 1);
    EXPECT_EQ(Heard(moveDone), (std::vector<std::string>{"1", "2", "3", "4"}));
    // The next command is completed when its figure finishes, once.
    Give(2, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1211, 1210})), 5);
    // The reversed view is closed, so its figure's finish must add nothing; a second "5" would
    // show that it had.
    Finish(art.reversedView, 2);
    Finish(art.primary, 2);
    EXPECT_EQ(Heard(moveDone), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

// In each row the first unit's walk stays unfinished while the second unit's is done and waiting.
// Giving up on the walk does not drop its completion: the layer sends "1" itself, then what was
// queued behind it.
TEST_F(LayerCommandsTest, ACommandWhoseFigureNeverFinishesItHoldsTheLaterCompletionsNoLongerThanItMust) {
    struct Lost {
        std::string what;
        // What befalls the first figure's walk after the second figure finished its own.
        std::function<void()> befall;
        // The completions heard so far in the row, the abandoned walk's included.
        std::vector<std::string> heard;
    };
    // The figure's slot is reported as deactivated on the primary layer's bus, without the
    // completion it was given. A figure at rest cannot still be walking, so the layer stops
    // waiting.
    const auto idle = [this] {
        fixtures::Sender figure("figure");
        figure.AttachToBus(&art.primary);
        figure.Query(msg::PhysicalObjectDeactivated, FigureOf(art.primary, 1)->Slot());
        figure.DetachFromBus();
    };
    // A figure plays its commands in order, so finishing command 3 shows that walk 1 is over. That
    // frees 1, then the waiting 2, then 3.
    const auto later = [this] {
        Give(1, CHANGE_UNIT_FACING, new Container<DIRECTION>(DIRECTION_NORTH), 3);
        Finish(art.primary, 1);
    };
    // Time is what AnimateFrame is told. The frame at 1000 starts the count; one millisecond short
    // of kLongestHoldMs nothing may be heard, and at exactly that limit the line must move.
    const auto busy = [this] {
        art.primary.AnimateFrame(1000);
        art.primary.AnimateFrame(1000 + VXPhysicalLayer::kLongestHoldMs - 1);
        EXPECT_TRUE(Heard(moveDone).empty()) << "a long walk holds the line while it goes on";
        art.primary.AnimateFrame(1000 + VXPhysicalLayer::kLongestHoldMs);
    };
    const std::vector<Lost> cases = {
        {"its figure is no longer busy", idle, {"1", "2"}},
        {"its figure finished a command given after it", later, {"1", "2", "3"}},
        {"its figure is still busy after the longest hold", busy, {"1", "2"}},
    };
    for (const Lost& c : cases) {
        SCOPED_TRACE(c.what);
        // Completions heard in the row before would otherwise be counted in this one.
        trace.clear();
        Create(1, 1203, static_cast<NATION>(0), kStandIn);
        Create(2, 1210, static_cast<NATION>(0), kStandIn);
        OpenViews(true, false);
        Give(1, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1203, 1204, 1205})), 1);
        // A copy, not a reference: one of the rows gives this figure another command, after which
        // back() is no longer the walk and the vector may have moved its contents.
        const LogicalCommandInfo walk = FigureOf(art.primary, 1)->received.back();
        Give(2, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1210, 1211})), 2);
        // Completion 2 is now ready but stuck behind the walk.
        Finish(art.primary, 2);
        c.befall();
        EXPECT_EQ(Heard(moveDone), c.heard);
        // The walk's own completion, should it come after all, is not heard again; the next is heard.
        fixtures::Sender figure("figure");
        figure.AttachToBus(&art.primary);
        figure.Post(walk.followUp.Id(), *walk.extra);
        figure.DetachFromBus();
        // Shows that the queue still works after an abandoned command: this completion must come
        // out once its figure finishes.
        Give(2, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1211, 1210})), 5);
        Finish(art.primary, 2);
        // Comparing the whole list also catches a second "1" from the late post above.
        std::vector<std::string> then = c.heard;
        then.emplace_back("5");
        EXPECT_EQ(Heard(moveDone), then);
        sender.Post(msg::CloseGame);
        sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 30, 20, 600, 0});
    }
}

// The steps name the units struck but not the elephant. It becomes known with the ElephantRampage
// command, so the layers must keep the steps until then.
TEST_F(LayerCommandsTest, ARampageHoldsHitsAndSendsItsStepsToTheElephantFirst) {
    Create(1, 1203, static_cast<NATION>(0), kStandIn);
    Create(2, 1205, static_cast<NATION>(1), kStandIn);
    OpenViews(true, false);
    sender.Post(msg::BeginElephantRampage);
    Command(2, msg::CohesionHit.Id(),
            new Container<MethodOfDeathStruct>(MethodOfDeathStruct(30, DEATH_DEFAULT, 2)));
    EXPECT_TRUE(log.empty()) << "hits wait for the rampage";
    List<RampageStruct> steps;
    // Two steps strike unit 2 and one names unit 9, so two events are expected in each layer, in
    // the order of this list.
    steps.Append(RampageStruct(2, 30, 1205, 1, 1));
    steps.Append(RampageStruct(9, 10, 1206, 1, 0));  // a unit without a figure is passed over
    steps.Append(RampageStruct(2, 10, 1205, 0, 0));
    sender.Post(msg::RampagingActions, steps);
    Command(1, msg::ElephantRampage.Id(), new Container<List<short>>(Hexes({1203, 1204})));
    // Each layer sends its steps and then the rampage itself, so the elephant knows whom it will
    // strike before it sets off. The number at the end of a step is the struck unit's.
    EXPECT_EQ(log, (std::vector<std::string>{"P 1203 RampageEvent step of 2", "P 1203 RampageEvent step of 2",
                                             "P 1203 ElephantRampage hexes 1203 1204",
                                             "R 1203 RampageEvent step of 2", "R 1203 RampageEvent step of 2",
                                             "R 1203 ElephantRampage hexes 1203 1204"}));
    // The struck figure counts the events still to come to it, one for each step that names it.
    EXPECT_EQ(FigureOf(art.primary, 2)->pendingRampageEvents, 2);
    EXPECT_EQ(FigureOf(art.reversedView, 2)->pendingRampageEvents, 2);
    const auto& event = FigureOf(art.primary, 1)->received.front();
    RampageEventStruct step;
    ASSERT_TRUE(ExtractPayload(event.data.get(), step));
    // The event points to the struck figure of the same layer, so the two views cannot share one
    // event.
    EXPECT_EQ(step.figure, FigureOf(art.primary, 2));
    EXPECT_EQ(step.step, RampageStruct(2, 30, 1205, 1, 1));
    log.clear();
    // The same hit that was held back before now reaches both figures: the rampage command has
    // ended the hold.
    Command(2, msg::CohesionHit.Id(),
            new Container<MethodOfDeathStruct>(MethodOfDeathStruct(30, DEATH_DEFAULT, 2)));
    EXPECT_EQ(log, (std::vector<std::string>{"P 1205 CohesionHit hit on 2", "R 1205 CohesionHit hit on 2"}));
}

TEST_F(LayerCommandsTest, TheUnitDotsFollowTheUnitsAndSharedCellsKeepTheFirstUnitsDot) {
    Create(1, 1203, static_cast<NATION>(0), kStandIn);  // red
    Create(2, 1204, static_cast<NATION>(1), kStandIn);  // blue
    // The pointer is taken once and read after each command, so changes to the dots must be
    // painted into this same bitmap.
    Bitmap* bitmap = art.primary.GetUnitBitmap(Dim(120, 90));
    // The slots below are row times 20 plus column: cell (16, 12) is 12 * 20 + 16 = 256.
    // UnitColourAt gives a colour with red in the low byte, so 0x0000FF is red and 0xFF0000 blue,
    // or -1 for an empty slot. The bitmap holds palette indices, hence the two looked up here.
    const uint8_t red = palette->NearestIndex(255, 0, 0), blue = palette->NearestIndex(0, 0, 255);
    // Hex 1203 is cell (16, 12), dot (96, 36); 1204 cell (15, 12), dot (93, 36); 1205 cell (14, 12), (84,
    // 36).
    const int32_t at1203 = 256, at1204 = 255, at1205 = 254;
    // Blue moves in on red. The slot must stay red, since a cell shows the unit that was recorded
    // there first.
    Command(2, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1204, 1203})));
    EXPECT_EQ(art.primary.UnitColourAt(at1203), 0x0000FF) << "the first unit keeps the first slot";
    EXPECT_EQ(art.primary.UnitColourAt(at1204), -1);
    EXPECT_EQ(Pixel(bitmap, 96, 36), red);
    EXPECT_EQ(Pixel(bitmap, 93, 36), 0) << "the dot left behind is cleared";
    // Leaving a shared cell takes the second unit out: the dot stays.
    Command(2, msg::UnitTeleport.Id(), new Container<List<short>>(Hexes({1203, 1204})));
    EXPECT_EQ(art.primary.UnitColourAt(at1203), 0x0000FF);
    EXPECT_EQ(Pixel(bitmap, 96, 36), red);
    EXPECT_EQ(art.primary.UnitColourAt(at1204), 0xFF0000);
    EXPECT_EQ(Pixel(bitmap, 93, 36), blue);
    // Moves from a hex no unit is recorded in, or from off the map, fill and clear nothing and paint no dot.
    Command(1, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1210, 1205})));
    // The layer goes by the first hex of the list and not by where the unit was last: unit 1 is
    // recorded at 1203, but the list says it leaves 1210. The third move ends on blue's cell and
    // must not disturb it.
    Command(1, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({-1, 1205})));
    Command(1, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({1210, 1204})));
    EXPECT_EQ(Pixel(bitmap, 84, 36), 0);
    EXPECT_EQ(art.primary.UnitColourAt(at1205), -1);
    EXPECT_EQ(art.primary.UnitColourAt(at1204), 0xFF0000);
    EXPECT_EQ(Pixel(bitmap, 93, 36), blue);
    // An eliminated unit's dot goes; an inserted unit's comes with its side's colour, its facing turned.
    Command(2, msg::UnitEliminated.Id(), nullptr, 1204);
    // The command had no path, so the cell to clear was found from its hex, 1204.
    EXPECT_EQ(art.primary.UnitColourAt(at1204), -1);
    EXPECT_EQ(Pixel(bitmap, 93, 36), 0);
    // An inserted unit's side and facing are read from the unit object, so a stub is set up; side
    // 1 gives the blue dot.
    doubles::UnitOptions inserted;
    inserted.number = 2;
    inserted.side = 1;
    inserted.hex = 1205;
    doubles::StubCombat unit(inserted);
    log.clear();
    Command(2, msg::UnitInserted.Id(), new Container<VXUnit*>(static_cast<VXUnit*>(&unit)), 1205);
    EXPECT_EQ(art.primary.UnitColourAt(at1205), 0xFF0000);
    EXPECT_EQ(Pixel(bitmap, 84, 36), blue);
    // Facing east (3) turns to 5 on the primary view and to 1 on the reversed one.
    EXPECT_EQ(log,
              (std::vector<std::string>{"P 1204 UnitInserted facing 5", "R 1204 UnitInserted facing 1"}));
}

TEST_F(LayerCommandsTest, ACombatIsFoughtByBothSidesFiguresAndCompletedOnceByTheLayerActingForTheBattle) {
    Create(1, 1203, static_cast<NATION>(0), kStandIn);
    Create(2, 1204, static_cast<NATION>(0), kStandIn);
    Create(3, 1303, static_cast<NATION>(1), kStandIn);
    // Units 1 and 2 strike unit 3. Unit 8 is in neither layer, so each layer puts up a message
    // box, answered in advance here.
    const auto fight = [&] {
        List<MethodOfDeathStruct> hits;
        hits.Append(MethodOfDeathStruct(40, DEATH_DEFAULT, 3));
        hits.Append(MethodOfDeathStruct(40, DEATH_DEFAULT, 8));  // no such unit
        art.fixture.platform.ScriptMessageBox(IDNO);
        art.fixture.platform.ScriptMessageBox(IDNO);
        sender.Post(
            msg::UnitCombat,
            LogicalCommandInfo(0, new Container<CombatInfo>(CombatInfo(Hexes({1, 2}), Hexes({3}), hits)), 0,
                               msg::UnitCombat.Id(), moveDone, new Container<short>(77)));
    };
    // The return type must be a reference. Returned by value, the vector would be a temporary, and
    // the references taken from its back() below would dangle.
    const auto played = [&](VXPhysicalLayer& layer, uint16_t unit) -> std::vector<LogicalCommandInfo>& {
        return FigureOf(layer, unit)->received;
    };
    // No view open: the primary layer's first striker carries the completion; no figure animates.
    fight();
    // This refers into a vector that the next fight appends to, so its checks must come before
    // that fight.
    const LogicalCommandInfo& first = played(art.primary, 1).back();
    EXPECT_EQ(fixtures::CommandName(first.command), "CombatDontAnimate");
    EXPECT_NE(first.followUp, BusMessage(0));
    // The figures are told the hexes of the other side: strikers get 1303, and the struck unit
    // gets 1203 and 1204.
    EXPECT_EQ(fixtures::CommandData(first.data.get()), "hexes 1303");
    EXPECT_EQ(first.hex, 0);
    EXPECT_EQ(played(art.reversedView, 1).back().followUp, BusMessage(0));
    EXPECT_EQ(played(art.primary, 2).back().followUp, BusMessage(0));
    const LogicalCommandInfo& struck = played(art.primary, 3).back();
    EXPECT_EQ(fixtures::CommandData(struck.data.get()), "hexes 1203 1204");
    EXPECT_EQ(struck.hex, 1) << "the struck side";
    // First in the list, while the combat command is last: a struck figure learns of its hits
    // before the combat starts.
    EXPECT_EQ(fixtures::CommandName(played(art.primary, 3).front().command), "CohesionHit");
    // With the reversed view open, its layer carries the completion and its figures animate.
    OpenViews(false, true);
    fight();
    EXPECT_EQ(fixtures::CommandName(played(art.reversedView, 1).back().command), "CombatAnimate");
    EXPECT_NE(played(art.reversedView, 1).back().followUp, BusMessage(0));
    EXPECT_EQ(played(art.primary, 1).back().followUp, BusMessage(0));
    EXPECT_EQ(fixtures::CommandName(played(art.primary, 1).back().command), "CombatDontAnimate");
    // Switching combat animation off wins over an open view.
    sender.Post(msg::ToggleCombatAnimation, short{0});
    fight();
    EXPECT_EQ(fixtures::CommandName(played(art.reversedView, 3).back().command), "CombatDontAnimate");
    sender.Post(msg::ToggleCombatAnimation, short{1});
    // Three fights have been given and no figure has finished, so nothing may have been reported
    // yet.
    EXPECT_TRUE(Heard(moveDone).empty()) << "the combat is complete when its figure is done";
    // The primary layer's striker finishing its first combat completes nothing: the reversed layer acts.
    fixtures::Sender figure("figure");
    // Three completions are posted: one held by the primary striker from the first fight and two
    // by the reversed striker from the later ones. Two are heard, because with the reversed view
    // open the primary layer no longer speaks for the battle.
    for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView}) {
        figure.AttachToBus(layer);
        for (const LogicalCommandInfo& command : played(*layer, 1))
            if (command.followUp != BusMessage(0)) figure.Post(command.followUp.Id(), *command.extra);
        figure.DetachFromBus();
    }
    EXPECT_EQ(Heard(moveDone), (std::vector<std::string>{"77", "77"}));
}

TEST_F(LayerCommandsTest, FlagsRaisedLastAreLoweredBeforeTheNextAreRaised) {
    for (uint16_t unit = 1; unit <= 3; ++unit)
        Create(unit, static_cast<int16_t>(1200 + unit), static_cast<NATION>(0), kStandIn);
    const auto raise = [&](std::initializer_list<unsigned short> gray,
                           std::initializer_list<unsigned short> raised) {
        List<unsigned short> grayList, raisedList;
        for (auto u : gray) grayList.Append(u);
        for (auto u : raised) raisedList.Append(u);
        sender.Post(msg::RaiseFlags, RaiseFlagsStruct(grayList, raisedList, 0));
    };
    // Unit 2 is in both lists, and gray wins: it gets RaiseGrayFlags and not RaiseFlags as well.
    raise({2}, {1, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"P 1201 RaiseFlags -", "P 1202 RaiseGrayFlags -",
                                             "R 1201 RaiseFlags -", "R 1202 RaiseGrayFlags -"}));
    log.clear();
    // The message names unit 3 alone, so the layers must remember whom they raised last. Gray
    // flags are lowered by the same command as the others.
    raise({}, {3});
    EXPECT_EQ(
        log, (std::vector<std::string>{"P 1201 LowerFlags -", "P 1202 LowerFlags -", "P 1203 RaiseFlags -",
                                       "R 1201 LowerFlags -", "R 1202 LowerFlags -", "R 1203 RaiseFlags -"}));
}

TEST_F(LayerCommandsTest, TheTurnsEndSelectionReplenishmentAndAUnitsHexesReachItsFigures) {
    Create(1, 1203, static_cast<NATION>(0), kStandIn);
    Create(2, 1204, static_cast<NATION>(1), kStandIn);
    fixtures::Trace up;
    // Listens above the layers for logical commands. If a layer passed the commands for its
    // figures upwards, they would be recorded here.
    fixtures::Recorder above("above", &up, {LOGICAL_COMMAND});
    above.AttachToBus(&root);
    sender.Post(msg::EndOfTurn);
    EXPECT_EQ(log, (std::vector<std::string>{"P 1203 EndOfTurn 0", "P 1204 EndOfTurn 0", "R 1203 EndOfTurn 0",
                                             "R 1204 EndOfTurn 0"}))
        << "each layer's figures once";
    log.clear();
    sender.Post(msg::UnitReplenished, short{2});
    EXPECT_EQ(log, (std::vector<std::string>{"P 1204 DropFlags 0", "R 1204 DropFlags 0"}));
    sender.Post(msg::LogicalObjectSelected, LogicalCommandInfo(2, nullptr, 0, LOGICAL_OBJECT_SELECTED));
    EXPECT_EQ(FigureOf(art.primary, 2)->selected, 1);
    EXPECT_EQ(art.reversedView.SelectionSeen(), 1);
    fixtures::Sender asker("asker");
    asker.AttachToBus(&art.primary);
    EXPECT_EQ(asker.Query(msg::GetUnitRegions, short{2}).value_or(List<short>()), Hexes({1204}));
    // One answer is enough this time, as the question about unit 9 goes to the primary layer
    // alone.
    art.fixture.platform.ScriptMessageBox(IDNO);
    // The fallback is a list that is not empty, so a query left unanswered would fail here. The
    // layer must really answer with an empty list.
    EXPECT_TRUE(asker.Query(msg::GetUnitRegions, short{9}).value_or(Hexes({1})).IsEmpty());
    asker.DetachFromBus();
    above.DetachFromBus();
    EXPECT_TRUE(up.empty()) << "nothing of this goes back up";
}

}  // namespace

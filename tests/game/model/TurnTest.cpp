// Turning a one-hex unit: facing steps that skip north and south, what a selected unit shows after a turn,
// the rotate and about-face handlers, the turn orders of the computer opponent (the short way, refused
// targets, reaction segments) and the hex fan ahead of a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

// The logical layer's "ChangeFacing": records each request, turns the unit and answers its result, or
// `answer` when the test sets one.
class FacingLayer : public Component {
  public:
    FacingLayer() : Component("facing layer") {}
    // Subscribed only once the component is attached to a bus, so a test that wants ChangeFacing
    // to go unanswered leaves the layer unattached or detaches it.
    void RegisterHandlers() override { Subscribe<&FacingLayer::OnChangeFacing>(msg::ChangeFacing); }

    // The unit the layer turns, whatever unit number the request carries. Put points it at the
    // newest unit, and it must be set before a request arrives, since the handler uses it
    // unchecked.
    VXUnit* unit = nullptr;
    std::optional<short> answer;
    std::vector<ChangeFacingStruct> requests;

  private:
    ContainerBase* OnChangeFacing(const ChangeFacingStruct& request) {
        requests.push_back(request);
        // The unit is turned even when the test has set an answer, so a forced result of 1 changes
        // only what the asker is told: the facing has moved on all the same.
        const int16_t result = unit->ChangeFacing(request.turn, request.steps);
        return new Container<short>(answer ? *answer : result);
    }
};

// The posts a turn makes, in order: "dehighlight", "highlight", "invalidate", "disable <item>",
// "facing <facing> at <hex>" and "BeginOWSegment". Queries are not recorded.
class PostLog : public Component {
  public:
    PostLog() : Component("post log") {}
    void RegisterHandlers() override {
        // The braces mix fixed ids with one looked up by name. An id added here without a case of
        // its own in Handle is logged under its registered name.
        for (int32_t id : {DEHIGHLIGHT_REGION, HIGHLIGHT_REGION, INVALIDATE_VIEW, DISABLE_MENU_ITEM,
                           LOGICAL_COMMAND, RegisterMessageName("BeginOWSegment")}) {
            Subscribe(id, &PostLog::Handle);
        }
    }
    std::vector<std::string> posts;

  private:
    static ContainerBase* Handle(void* object, int32_t id, const ContainerBase* data) {
        // The id passed in holds a message kind as well as a message id. Anything that is not a
        // post is dropped here, which keeps queries out of the expected sequences.
        if (MessageKindOf(id) != POST_KIND) return nullptr;
        // The untyped pointer is read as a Component first and only then narrowed to PostLog,
        // because a void pointer has to go back to the type it was made from.
        auto* self = static_cast<PostLog*>(static_cast<Component*>(object));
        BusMessage item;
        LogicalCommandInfo command;
        switch (MessageIdOf(id)) {
            case DEHIGHLIGHT_REGION:
                self->posts.push_back("dehighlight");
                break;
            case HIGHLIGHT_REGION:
                self->posts.push_back("highlight");
                break;
            case INVALIDATE_VIEW:
                self->posts.push_back("invalidate");
                break;
            case DISABLE_MENU_ITEM:
                ExtractPayload(data, item);
                self->posts.push_back("disable " + std::to_string(item.Id()));
                break;
            case LOGICAL_COMMAND: {
                ExtractPayload(data, command);
                // Every logical command is logged as a facing, without looking at which command it
                // is. The tests here therefore compare whole lists of posts after turns alone.
                DIRECTION facing = DIRECTION_NONE;
                ExtractPayload(command.data.get(), facing);
                self->posts.push_back("facing " + std::to_string(facing) + " at " +
                                      std::to_string(command.hex));
                break;
            }
            default:
                // Among the subscribed ids only BeginOWSegment has no case above, so this line
                // logs that name.
                self->posts.push_back(MessageNameOf(MessageIdOf(id)));
        }
        return nullptr;
    }
};

// Holds an open map, a bus and the two listeners. Members are destroyed in reverse order of
// declaration, so the units go first and the map, the bus and the application outlive them; a new
// member that points at one of these belongs below it.
class Turning : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here ends SetUp and makes the framework skip the test body, so no test
        // runs on a map that did not load.
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(20, 20), "turns"), 1);
        log.AttachToBus(&bus);
    }
    void TearDown() override {
        for (auto& unit : units) unit->DetachFromBus();
    }

    // Heavy infantry at 1005 on the map and on the bus, with `layer` turning it when attached.
    fixtures::Exposed<HeavyInfantry>& Put(DIRECTION facing, bool withLayer = true) {
        doubles::UnitOptions options;
        // Numbers follow the count of units made so far, so the first is 1 and a unit made in a
        // later pass of a loop gets a fresh number, even though earlier ones have left the map.
        options.number = static_cast<int16_t>(units.size() + 1);
        options.hex = 1005;
        options.facing = facing;
        auto unit = std::make_unique<fixtures::Exposed<HeavyInfantry>>(
            fixtures::MakeRecord<HeavyInfantry>(options, &map), "Hoplites");
        unit->AttachToBus(&bus);
        map.AddUnitToHex(unit.get(), 1005);
        // Several units may be put down in one test, but the layer joins the bus only with the
        // first that wants it. A second attachment is avoided by asking for its bus.
        if (withLayer && !layer.GetBus()) layer.AttachToBus(&bus);
        layer.unit = unit.get();
        // Taken before the move, which leaves the local pointer empty. The reference stays good
        // when the vector grows, because only the owning pointers are moved and not the units.
        auto& placed = *unit;
        units.push_back(std::move(unit));
        return placed;
    }

    doubles::RecordingAppFixture fixture;
    Bus bus{"battle"};
    VXLogicalLandscape map;
    PostLog log;
    FacingLayer layer;
    std::vector<std::unique_ptr<VXUnit>> units;
};

TEST_F(Turning, AOneHexUnitTurnsInStepsThatSkipNorthAndSouth) {
    struct Case {
        DIRECTION from;
        TURN_DIRECTION turn;
        int16_t steps;
        DIRECTION to;
    };
    // Facings run clockwise from 1 for north to 8 for north-west, and a step passes over 1 and 5.
    // North-west by two clockwise is therefore 8, 2, 3, which is east. Six steps make a full
    // circle, so one step back equals five forward: 3, 4, 6, 7, 8, 2.
    const Case cases[] = {
        {DIRECTION_NORTH_WEST, TURN_CLOCKWISE, 2, DIRECTION_EAST},
        {DIRECTION_SOUTH_WEST, TURN_COUNTER_CLOCKWISE, 1, DIRECTION_SOUTH_EAST},
        {DIRECTION_NORTH_EAST, TURN_COUNTER_CLOCKWISE, 1, DIRECTION_NORTH_WEST},
        {DIRECTION_SOUTH_EAST, TURN_CLOCKWISE, 1, DIRECTION_SOUTH_WEST},
        {DIRECTION_EAST, TURN_CLOCKWISE, 3, DIRECTION_WEST},
        {DIRECTION_EAST, TURN_COUNTER_CLOCKWISE, 6, DIRECTION_EAST},
        {DIRECTION_EAST, TURN_CLOCKWISE, -1, DIRECTION_NORTH_EAST},  // five steps on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.steps));
        auto& unit = Put(c.from, false);
        // Set so that the check below can see the turn clear it. Even the six-step case, which
        // ends where it began, uses up the order and posts a facing.
        unit.legalToOrder = 1;
        log.posts.clear();
        EXPECT_EQ(unit.ChangeFacing(c.turn, c.steps), 2);
        EXPECT_EQ(unit.GetFacing(), c.to);
        EXPECT_EQ(log.posts, (std::vector<std::string>{"facing " + std::to_string(c.to) + " at 1005"}));
        EXPECT_EQ(unit.legalToOrder, 0);
        EXPECT_EQ(unit.actedThisActivation, 1);
        // Leaves the hex empty for the next case. The unit itself stays in the list and on the bus
        // until TearDown.
        map.RemoveUnitFromHex(&unit, 1005);
    }
}

TEST_F(Turning, ASelectedUnitShowsItsLegalHexesAgainAfterTurning) {
    auto& unit = Put(DIRECTION_EAST, false);
    unit.selected = 1;
    // With no points left, a selected unit also disables two menu items. The old highlight goes
    // before the figure turns, and the new one is drawn after it.
    unit.movementRemaining = 0;
    unit.ChangeFacing(TURN_CLOCKWISE, 1);
    EXPECT_EQ(log.posts, (std::vector<std::string>{"dehighlight", "facing 4 at 1005", "disable 221",
                                                   "disable 220", "highlight", "invalidate"}));

    log.posts.clear();
    unit.movementRemaining = 2;
    // During a move the old highlight is still removed, but nothing is highlighted anew. The unit
    // goes on from the facing the last turn left, so 4 becomes 6 because south is passed over.
    unit.moveInProgress = 1;
    unit.ChangeFacing(TURN_CLOCKWISE, 1);
    EXPECT_EQ(log.posts, (std::vector<std::string>{"dehighlight", "facing 6 at 1005"}));

    log.posts.clear();
    // The unit is still selected and moving, yet this flag alone suppresses the dehighlighting
    // too, leaving just the facing command.
    unit.rallyOnly = 1;
    unit.ChangeFacing(TURN_CLOCKWISE, 1);
    EXPECT_EQ(log.posts, (std::vector<std::string>{"facing 7 at 1005"}));
}

TEST_F(Turning, TurnToFacingTurnsTheShortWayAndCounterClockwiseOnATie) {
    struct Case {
        DIRECTION from, wanted;
        TURN_DIRECTION turn;
        int16_t steps;
        DIRECTION to;
    };
    // The shorter way is counted in steps that skip north and south: north-east to west is 2, 8, 7
    // one way and 2, 3, 4, 6, 7 the other. A wanted north or south is accepted, but the unit ends
    // on a neighbouring facing: from east, north gives north-east after one step and south gives
    // south-west after two.
    const Case cases[] = {
        {DIRECTION_NORTH_EAST, DIRECTION_WEST, TURN_COUNTER_CLOCKWISE, 2,
         DIRECTION_WEST},  // 4 steps the other way
        {DIRECTION_NORTH_WEST, DIRECTION_SOUTH_EAST, TURN_COUNTER_CLOCKWISE, 3, DIRECTION_SOUTH_EAST},
        {DIRECTION_NORTH_EAST, DIRECTION_SOUTH_WEST, TURN_COUNTER_CLOCKWISE, 3, DIRECTION_SOUTH_WEST},
        {DIRECTION_EAST, DIRECTION_NORTH, TURN_COUNTER_CLOCKWISE, 1, DIRECTION_NORTH_EAST},
        {DIRECTION_EAST, DIRECTION_SOUTH, TURN_CLOCKWISE, 2, DIRECTION_SOUTH_WEST},
        {DIRECTION_NORTH_WEST, DIRECTION_EAST, TURN_CLOCKWISE, 2, DIRECTION_EAST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.wanted));
        auto& unit = Put(c.from);
        layer.requests.clear();
        EXPECT_EQ(unit.TurnToFacing(c.wanted), 2);
        // Fatal on purpose, since the next check reads the first element.
        ASSERT_EQ(layer.requests.size(), 1u);
        EXPECT_EQ(layer.requests[0], ChangeFacingStruct(c.turn, c.steps, unit.GetUnitNumber()));
        EXPECT_EQ(unit.GetFacing(), c.to);
        map.RemoveUnitFromHex(&unit, 1005);
    }
}

TEST_F(Turning, TurnToFacingRefusesWhatIsNoFacingAndSendsNothing) {
    auto& unit = Put(DIRECTION_EAST);
    // The values 0 and 9 lie just outside the facings 1 to 8; the others are further out on both
    // sides.
    for (int wanted : {0, 9, -1, 100, 32767}) {
        EXPECT_EQ(unit.TurnToFacing(static_cast<DIRECTION>(wanted)), 0) << wanted;
    }
    EXPECT_EQ(unit.TurnToFacing(DIRECTION_EAST), 0) << "already facing it";
    EXPECT_TRUE(layer.requests.empty());
    EXPECT_EQ(unit.GetFacing(), DIRECTION_EAST);
}

TEST_F(Turning, ATurnStoppedByAThreatStartsAReactionSegment) {
    auto& unit = Put(DIRECTION_EAST);
    // Zero steps are turned down before the layer is asked, unlike a ChangeFacing of six steps,
    // which counts as a turn.
    EXPECT_EQ(unit.Turn(TURN_CLOCKWISE, 0), 0);
    EXPECT_TRUE(layer.requests.empty());

    EXPECT_EQ(unit.Turn(TURN_CLOCKWISE, 1), 2);
    EXPECT_EQ(std::count(log.posts.begin(), log.posts.end(), "BeginOWSegment"), 0);

    // From here the layer reports 1, a turn stopped by a threat, in place of the 2 of a completed
    // one.
    layer.answer = 1;
    EXPECT_EQ(unit.Turn(TURN_CLOCKWISE, 1), 1);
    // The log is not cleared in this test, so a count of one also shows that the completed turn
    // added none.
    EXPECT_EQ(std::count(log.posts.begin(), log.posts.end(), "BeginOWSegment"), 1);
    EXPECT_EQ(layer.requests.size(), 2u);

    layer.DetachFromBus();
    // Without an answer the turn counts as completed, and no reaction segment is expected from it.
    EXPECT_EQ(unit.Turn(TURN_CLOCKWISE, 1), 2) << "nobody answered";
}

TEST_F(Turning, RotateAndAboutFaceHandlersAskTheLogicalLayer) {
    auto& unit = Put(DIRECTION_EAST);
    // A fighting unit pays a point for each rotation, and the about-face its three.
    unit.movementRemaining = 7;
    EXPECT_EQ(unit.OnRotateRight(), 2);
    EXPECT_EQ(unit.movementRemaining, 6);
    // Takes the points from 6 to 5, which is why the about-face that follows leaves 2.
    EXPECT_EQ(unit.OnRotateLeft(), 2);
    // The about-face handler answers 0 although the turn is made, so its result can't be read like
    // that of a rotation.
    EXPECT_EQ(unit.OnAboutFace(), 0);
    EXPECT_EQ(unit.movementRemaining, 2);
    EXPECT_EQ(unit.OnAboutFace(), 0);
    EXPECT_EQ(unit.movementRemaining, 0) << "an about-face with too few points leaves none, never a wrap";

    const int16_t number = unit.GetUnitNumber();
    EXPECT_EQ(layer.requests, (std::vector<ChangeFacingStruct>{{TURN_CLOCKWISE, 1, number},
                                                               {TURN_COUNTER_CLOCKWISE, 1, number},
                                                               {TURN_CLOCKWISE, 3, number},
                                                               {TURN_CLOCKWISE, 3, number}}));
    // The two rotations cancel out, and two about-faces of three steps each make a full circle: 3
    // to 7 and back to 3.
    EXPECT_EQ(unit.GetFacing(), DIRECTION_EAST);
}

TEST_F(Turning, ARotationStoppedByAThreatStartsAReactionSegmentEitherWay) {
    auto& unit = Put(DIRECTION_EAST);
    unit.movementRemaining = 4;
    layer.answer = 1;
    for (const bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        // Each direction must post its own segment, so the post from the first pass is cleared
        // away.
        log.posts.clear();
        EXPECT_EQ(clockwise ? unit.OnRotateRight() : unit.OnRotateLeft(), 1);
        EXPECT_EQ(std::count(log.posts.begin(), log.posts.end(), "BeginOWSegment"), 1);
    }
}

// Around 1005: 1104 north-east, 1105 south-east; around 1104: 1204 north-east, 1205 south-east, 1103 north;
// around 1105: 1205 north-east, 1206 south-east.
TEST_F(Turning, TheHexFanWidensAheadAndStopsAtNorthAndSouth) {
    auto& unit = Put(DIRECTION_EAST);
    // The depth counts the starting hex, so 1 gives that hex alone, and 0 gives the same.
    EXPECT_EQ(fixtures::Values(unit.GetHexFan(1005, 1, DIRECTION_EAST)), (std::vector<short>{1005}));
    EXPECT_EQ(fixtures::Values(unit.GetHexFan(1005, 0, DIRECTION_EAST)), (std::vector<short>{1005}));
    EXPECT_EQ(fixtures::Values(unit.GetHexFan(1005, 2, DIRECTION_EAST)),
              (std::vector<short>{1005, 1105, 1104}));
    // Depth 3 adds the hexes ahead of 1104 and 1105. Both lead to 1205, which is listed once,
    // making 1 + 2 + 3 = 6 hexes. The order compared is that of the branches, not of distance.
    EXPECT_EQ(fixtures::Values(unit.GetHexFan(1005, 3, DIRECTION_EAST)),
              (std::vector<short>{1005, 1206, 1105, 1204, 1205, 1104}));
    // From 2 the second branch turns north, where the fan goes no further.
    EXPECT_EQ(fixtures::Values(unit.GetHexFan(1005, 3, DIRECTION_NORTH_EAST)),
              (std::vector<short>{1005, 1103, 1204, 1104, 1004}));
    // A direction that is no unit facing has no hexes ahead, so the fan stays at its start
    // whatever the depth.
    for (DIRECTION direction :
         {DIRECTION_NORTH, DIRECTION_SOUTH, DIRECTION_NONE, static_cast<DIRECTION>(12)}) {
        EXPECT_EQ(fixtures::Values(unit.GetHexFan(1005, 3, direction)), (std::vector<short>{1005}))
            << direction;
    }
    for (DIRECTION direction :
         {DIRECTION_NORTH_EAST, DIRECTION_SOUTH_EAST, DIRECTION_SOUTH_WEST, DIRECTION_NORTH_WEST}) {
        for (int16_t depth : {3, 4, 6}) {
            const std::vector<short> fan = fixtures::Values(unit.GetHexFan(1005, depth, direction));
            EXPECT_EQ(std::set<short>(fan.begin(), fan.end()).size(), fan.size()) << "no hex twice";
            // Because the start counts as the first layer, a fan of depth 3 reaches at most 2
            // hexes away.
            for (short hex : fan) EXPECT_LT(map.GetHexDistance(1005, hex), depth);
        }
    }
}

}  // namespace

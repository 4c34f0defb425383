// Routs on small maps: the turn toward the rout edge, the directions tried toward each edge, the zigzag east
// and west, terminal routs, the last step carried on past friends and enemy leaders, friends run through,
// two-hex units, and the carrying out of a rout decided on another machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/RoutHarness.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::Values;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Hexes = std::vector<short>;

// Puts units on hex maps, makes them rout and checks the messages, the map and the figure commands
// that follow. The unit decides a path and sends it with a terminal flag as "DoRout"; the carrier
// hands both back to PerformRout, which moves or eliminates the unit. Some tests post "DoRout"
// themselves and so test the second half alone. The bus delivers at once, so results can be read
// on the next line, but "RoutingDone" after a run waits for figures.Finish(). A unit must be
// enlisted to carry out its rout, and needs its rout edge to pick directions.
List<short> ToList(const Hexes& hexes) {
    List<short> list;
    for (short hex : hexes) list.Append(hex);
    return list;
}

class Rout : public rout::Battlefield {
  protected:
    // The path of the only "DoRout" so far, with its terminal flag.
    std::pair<Hexes, int16_t> OnlyRout() const {
        EXPECT_EQ(carrier.routs.size(), 1u);
        // EXPECT_EQ records a failure and runs on, so an empty list needs its own way out: front()
        // on an empty vector is undefined. A test that runs several routs clears carrier.routs
        // before each, or the count fails.
        if (carrier.routs.empty()) return {};
        return {Values(carrier.routs.front().path), carrier.routs.front().terminal};
    }
    std::vector<std::string> FigureCommands() const {
        std::vector<std::string> names;
        for (const LogicalCommandInfo& command : figures.commands) {
            // Commands without a name appear as their number, so one vector can hold a mixed
            // sequence in order: a plain run shows as the number of LOGICAL_OBJECT_MOVED, a
            // terminal one as "TerminalRout".
            const std::string name = doubles::FigureRecorder::CommandName(command);
            names.push_back(name.empty() ? std::to_string(command.command.Id()) : name);
        }
        return names;
    }
};

// Around 404 (an even column): 403 north, 503 north-east, 504 south-east, 405 south, 304 south-west, 303
// north-west.
TEST_F(Rout, AUnitWhoseHitsReachItsQualityTurnsTowardItsEdgeAndRunsTwoHexes) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 404));
    Enlist(*unit, true);
    unit->SetRoutEdge(5);

    // Six hits against a quality of 6 is the boundary: reaching the quality is enough. The rout
    // starts when HandBack makes the unit take the hits, which works because Enlist was told
    // `true` and registered it with the battle double.
    ASSERT_EQ(unit->TakeTQHits(6, 0), 1);
    battle.HandBack();

    EXPECT_THAT(log.routed, ElementsAre(UnitRoutData(NATION(1), 6, COMBAT_HEAVY_INFANTRY)));
    EXPECT_THAT(carrier.removedFromCombat, ElementsAre(7));
    // A unit faces one of six directions, 2, 3, 4, 6, 7 or 8; north and south are not facings.
    // Clockwise from 3 it passes 4 and arrives at 6, two steps, while the other way round takes
    // four.
    ASSERT_EQ(battle.facingChanges.size(), 1u);
    EXPECT_EQ(battle.facingChanges[0], ChangeFacingStruct(TURN_CLOCKWISE, 2, 7)) << "3 to 6 the shorter way";
    EXPECT_EQ(unit->GetFacing(), DIRECTION_SOUTH_WEST);
    EXPECT_EQ(OnlyRout(), std::make_pair(Hexes{404, 405, 406}, int16_t{0}));
    EXPECT_EQ(unit->GetHex(), 406);
    EXPECT_EQ(doubles::NumbersIn(map, 406), std::vector<int16_t>{7});
    EXPECT_TRUE(map.GetUnitsInHex(404).IsEmpty());
    EXPECT_TRUE(unit->ZoneHexes.IsEmpty());

    ASSERT_FALSE(figures.commands.empty());
    const LogicalCommandInfo& run = figures.commands.back();
    EXPECT_EQ(run.command.Id(), LOGICAL_OBJECT_MOVED);
    EXPECT_EQ(run.hex, 406);
    EXPECT_EQ(doubles::FigureRecorder::PathOf(run), (Hexes{404, 405, 406}));
    EXPECT_THAT(carrier.routingDone, IsEmpty()) << "the rules wait for the figure";
    figures.Finish();
    EXPECT_THAT(carrier.routingDone, ElementsAre(7));
}

// One row of the direction table. The rows of an edge wall off its directions one after another in
// the order they are tried, so each further row shows the next choice and the last shows a unit
// with none left.
struct DirectionCase {
    std::string what;
    int32_t edge;
    std::vector<int> blocked;  // hexsides of 404 made impassable
    short step;                // the hex the one-step rout enters; -1 for a terminal rout
};

class RoutDirections : public Rout, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(RoutDirections, EachEdgeTriesItsDirectionsInOrder) {
    const DirectionCase& c = GetParam();
    fixtures::MapFile file = fixtures::OpenGround(10, 10);
    for (int side : c.blocked) file.Side(404, side, {20});
    Load(file);
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 404));
    Enlist(*unit);
    unit->SetRoutEdge(c.edge);

    // A single step, so the path shows the chosen direction and nothing else.
    unit->RoutMove(1);
    if (c.step == -1) {
        EXPECT_EQ(OnlyRout(), std::make_pair(Hexes{404}, int16_t{1}));
        EXPECT_EQ(unit->IsRemovedFromPlay(), 1);
    } else {
        EXPECT_EQ(OnlyRout(), std::make_pair(Hexes{404, c.step}, int16_t{0}));
    }
}

// The orders these rows prove, counting 1 for north clockwise to 8 for north-west: edge 1 tries 1,
// 8, 2; edge 3 tries 2, 4, 1, 5; edge 5 tries 5, 6, 4; edge 7 tries 8, 6, 1, 5. With edge 3 and
// sides 2 and 4 walled, for example, north is next and the unit enters 403. Edge 0 has no
// directions, so its rout is terminal even on open ground.
INSTANTIATE_TEST_SUITE_P(
    Edges, RoutDirections,
    ::testing::Values(
        DirectionCase{"north open", 1, {}, 403}, DirectionCase{"NorthThenNorthWest", 1, {1}, 303},
        DirectionCase{"NorthThenNorthEast", 1, {1, 8}, 503}, DirectionCase{"NorthNone", 1, {1, 8, 2}, -1},
        DirectionCase{"EastOpen", 3, {}, 503}, DirectionCase{"EastThenSouthEast", 3, {2}, 504},
        DirectionCase{"EastThenNorth", 3, {2, 4}, 403}, DirectionCase{"EastThenSouth", 3, {2, 4, 1}, 405},
        DirectionCase{"EastNone", 3, {2, 4, 1, 5}, -1}, DirectionCase{"SouthOpen", 5, {}, 405},
        DirectionCase{"SouthThenSouthWest", 5, {5}, 304}, DirectionCase{"SouthThenSouthEast", 5, {5, 6}, 504},
        DirectionCase{"SouthNone", 5, {5, 6, 4}, -1}, DirectionCase{"WestOpen", 7, {}, 303},
        DirectionCase{"WestThenSouthWest", 7, {8}, 304}, DirectionCase{"WestThenNorth", 7, {8, 6}, 403},
        DirectionCase{"WestThenSouth", 7, {8, 6, 1}, 405}, DirectionCase{"WestNone", 7, {8, 6, 1, 5}, -1},
        DirectionCase{"NoEdge", 0, {}, -1}),
    fixtures::NameFromWhat());

TEST_F(Rout, RoutingEastOrWestZigzagsWheneverTheSecondDirectionIsFree) {
    struct Case {
        int32_t edge;
        bool walled;  // south-east of 503 walled off: north-east again, then on
        Hexes path;
    };
    int16_t number = 0;
    // On the open map the steps toward edge 3 alternate: north-east to 503, south-east to 604,
    // north-east to 703, south-east to 804. With side 4 of 503 walled, the second step falls back
    // on north-east to 603. The third is north-east all the same, to 702, and the fourth
    // south-east, to 803: a blocked step does not shift the turn of those after it.
    for (const Case& c : std::vector<Case>{{3, false, {404, 503, 604, 703, 804}},
                                           {7, false, {404, 303, 204, 103, 4}},
                                           {3, true, {404, 503, 603, 702, 803}}}) {
        fixtures::MapFile file = fixtures::OpenGround(10, 10);
        if (c.walled) file.Side(503, 4, {20});
        Load(file);
        carrier.routs.clear();
        // A number of its own: the battle double and the carrier keep every unit enlisted.
        UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(++number, 1, 404));
        Enlist(*unit);
        unit->SetRoutEdge(c.edge);
        unit->RoutMove(4);
        EXPECT_EQ(OnlyRout(), std::make_pair(c.path, int16_t{0})) << "edge " << c.edge;
    }
}

TEST_F(Rout, ARoutThatReachesTheMapEdgeRunsOffItAndEliminatesTheUnit) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 402));
    Enlist(*unit);
    unit->SetRoutEdge(1);

    unit->RoutMove(99);

    EXPECT_EQ(OnlyRout(), std::make_pair(Hexes{402, 401, 400}, int16_t{1}));
    EXPECT_THAT(log.commentary, ElementsAre("\\B\\N1Unit7 (HI)\\n\\b is doing a terminal rout!"));
    EXPECT_EQ(FigureCommands(), (std::vector<std::string>{"TerminalRout", "UnitEliminated"}));
    const LogicalCommandInfo& run = figures.commands[0];
    EXPECT_EQ(doubles::FigureRecorder::PathOf(run), (Hexes{402, 401, 400}));
    EXPECT_EQ(run.hex, 400);
    // The payload of "UnitEliminated" tells how the unit was lost: 0 when its path ends at the
    // map's edge, 1 when the rout ends inside the map, as in the next test.
    short method = -1;
    ExtractPayload(figures.commands[1].data.get(), method);
    EXPECT_EQ(method, 0) << "off the map's edge";
    EXPECT_THAT(carrier.eliminated, ElementsAre(EliminateUnitData(NATION(1), 6, COMBAT_HEAVY_INFANTRY, 7)));
    EXPECT_EQ(unit->IsRemovedFromPlay(), 1);
    EXPECT_TRUE(map.GetUnitsInHex(400).IsEmpty());
    figures.Finish();
    EXPECT_THAT(carrier.routingDone, ElementsAre(7));
}

TEST_F(Rout, ARoutBackIntoAHexAlreadyPassedIsTerminalInsideTheMap) {
    fixtures::MapFile file = fixtures::OpenGround(10, 10);
    // Edge 3 tries 2, 4, 1, 5. In 404 the first three are walled, which leaves south to 405. There
    // 2 and 4 are walled and north comes next, but it leads back to 404. The rout ends at that
    // point although 406 to the south lies open: a hex already passed is not skipped in favour of
    // a later direction.
    for (int side : {2, 4, 1}) file.Side(404, side, {20});
    for (int side : {2, 4}) file.Side(405, side, {20});
    Load(file);
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 404));
    Enlist(*unit);
    unit->SetRoutEdge(3);

    unit->RoutMove(3);

    EXPECT_EQ(OnlyRout(), std::make_pair(Hexes{404, 405}, int16_t{1})) << "south, then only north again";
    short method = -1;
    ASSERT_EQ(figures.commands.size(), 2u);
    ExtractPayload(figures.commands[1].data.get(), method);
    EXPECT_EQ(method, 1);
}

// A corridor: in column 0 of a two-column map a unit routing north finds only north.
class RoutCorridor : public Rout {
  protected:
    void SetUp() override {
        Rout::SetUp();
        Load(fixtures::OpenGround(2, 8));
    }
};

TEST_F(RoutCorridor, TheLastStepGoesOnPastAFriendAndBesideAnEnemyLeaderButNotBesideAnEnemyUnit) {
    struct Case {
        std::string what;
        bool friendAt4;
        bool leaderAt104;
        bool enemyAt104;
        short end;
    };
    int16_t number = 0;
    // Two steps from 6 end in 4. Hex 104 touches 4 and 5 but not 3, so a leader there stands
    // beside the normal end of the run. A friend in 4 or the leader in 104 each carries the runner
    // one hex on, to 3, and the two add up to 2. An enemy unit in 104 adds nothing, and the run
    // stays at 4.
    for (const Case& c : std::vector<Case>{{"nothing", false, false, false, 4},
                                           {"a friend", true, false, false, 3},
                                           {"an enemy leader", false, true, false, 3},
                                           {"both", true, true, false, 2},
                                           {"an enemy unit", false, false, true, 4}}) {
        carrier.routs.clear();
        UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(++number, 1, 6));
        Enlist(*unit);
        unit->SetRoutEdge(1);
        std::unique_ptr<UnitOnMap<HeavyInfantry>> friendly;
        if (c.friendAt4) friendly = std::make_unique<UnitOnMap<HeavyInfantry>>(bus, map, Sketch(10, 1, 4));
        std::unique_ptr<UnitOnMap<HeavyInfantry>> enemy;
        if (c.enemyAt104) enemy = std::make_unique<UnitOnMap<HeavyInfantry>>(bus, map, Sketch(11, 2, 104));
        doubles::UnitOptions options;
        options.number = 20;
        options.side = 2;
        options.hex = 104;
        doubles::FakeLeader leader(options);
        if (c.leaderAt104) map.AddUnitToHex(&leader, 104);

        unit->RoutMove(2);
        ASSERT_EQ(carrier.routs.size(), 1u) << c.what;
        EXPECT_EQ(carrier.routs[0].terminal, 0) << c.what;
        EXPECT_EQ(unit->GetHex(), c.end) << c.what;
        // The leader was put on the map by hand and dies with this pass of the loop, so it is also
        // taken off by hand; the map must not keep a pointer to it.
        if (c.leaderAt104) map.RemoveUnitFromHex(&leader, 104);
    }
}

TEST_F(RoutCorridor, AFriendRunThroughTakesAHitAndARoutingOneIsEliminated) {
    for (const int16_t friendRouting : {0, 1}) {
        battle.tqHits.clear();
        log.commentary.clear();
        // The passes use 7 with 8 and then 9 with 10, because the carrier still holds the pointers
        // from the first pass under their old numbers.
        const auto number = static_cast<int16_t>(7 + 2 * friendRouting);
        UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(number, 1, 6));
        Enlist(*unit);
        unit->SetRoutEdge(1);
        UnitOnMap<HeavyInfantry> friendly(bus, map, Sketch(static_cast<int16_t>(number + 1), 1, 4));
        Enlist(*friendly);
        friendly->Routing = friendRouting;

        unit->RoutMove(2);
        EXPECT_EQ(unit->GetHex(), 3);
        EXPECT_EQ(unit->CohesionHits, 0) << "the unit that routs through is never affected";
        const std::string runner = "\\B\\N1Unit" + std::to_string(number) + " (HI)\\n\\b";
        const std::string passed = "\\B\\N1Unit" + std::to_string(number + 1) + " (HI)\\n\\b";
        if (friendRouting) {
            EXPECT_THAT(log.commentary,
                        ElementsAre(passed + " is eliminated for having " + runner + " rout through him"));
            // The list of eliminations is not cleared between the passes, so an exact match here
            // also proves that the first pass, with a friend in good order, eliminated nobody.
            EXPECT_THAT(carrier.eliminations, ElementsAre(number + 1));
            EXPECT_EQ(friendly->IsRemovedFromPlay(), 1);
            EXPECT_THAT(battle.tqHits, IsEmpty());
        } else {
            EXPECT_THAT(log.commentary, ElementsAre(passed + " taking a cohesion hit for having " + runner +
                                                    " rout through him"));
            ASSERT_EQ(battle.tqHits.size(), 1u);
            EXPECT_EQ(battle.tqHits[0], TQHitInfo(1, METHOD_DEATH(0), static_cast<int16_t>(number + 1)));
        }
    }
}

TEST_F(RoutCorridor, ARoutThatTurnsTerminalCostsTheFriendsItPassedNothing) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 2));
    Enlist(*unit);
    unit->SetRoutEdge(1);
    UnitOnMap<HeavyInfantry> friendly(bus, map, Sketch(8, 1, 1));
    Enlist(*friendly);

    // The runner passes its friend in 1 before it leaves the map from 0. A unit that charged its
    // friends hex by hex would already have sent the hit; the cost may fall due only once the
    // whole path is known not to be terminal.
    unit->RoutMove(99);
    EXPECT_EQ(OnlyRout(), std::make_pair(Hexes{2, 1, 0}, int16_t{1}));
    EXPECT_THAT(battle.tqHits, IsEmpty());
    EXPECT_THAT(carrier.eliminations, IsEmpty());
    EXPECT_EQ(friendly->IsRemovedFromPlay(), 0);
}

fixtures::UnitSketch TwoHex(fixtures::UnitSketch sketch) {
    sketch.twoHex = 1;
    return sketch;
}

TEST_F(Rout, ATwoHexUnitRunsWithBothEndsAndItsSecondEndMayRunAlongTheMapsRim) {
    struct Case {
        short start;
        Hexes path;
        Hexes seconds;
    };
    // Facing north-east the second hex is south-east of the first; 704 stands in the last column.
    Load(fixtures::OpenGround(8, 8));
    int16_t number = 0;
    for (const Case& c : std::vector<Case>{{404, {404, 403, 402}, {504, 503, 502}},
                                           {604, {604, 603, 602}, {704, 703, 702}}}) {
        carrier.routs.clear();
        UnitOnMap<Phalanx> unit(bus, map, TwoHex(Sketch(++number, 1, c.start, DIRECTION_NORTH_EAST)));
        Enlist(*unit);
        unit->SetRoutEdge(1);
        ASSERT_EQ(unit->GetSecondHex(), c.seconds[0]);

        const List<short> passed = unit->RoutMove(2);
        EXPECT_EQ(OnlyRout(), std::make_pair(c.path, int16_t{0})) << c.start;
        EXPECT_EQ(unit->GetSecondHex(), c.seconds.back());
        EXPECT_EQ(doubles::NumbersIn(map, c.seconds.back()), std::vector<int16_t>{number});
        // The returned list holds the first end's hexes in order and then the second end's, both
        // with their starting hexes: 404, 403, 402, 504, 503, 502 in the first case.
        Hexes both = c.path;
        both.insert(both.end(), c.seconds.begin(), c.seconds.end());
        EXPECT_EQ(Values(passed), both) << "the answer holds the hexes both ends passed";
    }
}

TEST_F(Rout, ATwoHexUnitRunningAlongItsOwnLineIsNotInItsOwnWay) {
    // Facing east in 404 and 405 with the way east walled off: it falls back on north, where its rear end
    // enters the hex its front end leaves.
    fixtures::MapFile file = fixtures::OpenGround(10, 10);
    for (short at : {404, 405})
        for (int side : {2, 4}) file.Side(at, side, {20});
    Load(file);
    UnitOnMap<Phalanx> unit(bus, map, TwoHex(Sketch(7, 1, 404)));
    Enlist(*unit);
    // Toward edge 3 both ends are walled on sides 2 and 4, so north is next: the front goes to 403
    // and the rear from 405 to 404. The map still lists this very unit in 404 while the step is
    // judged, so a check for a free hex that counted the mover would end the rout here.
    unit->SetRoutEdge(3);
    ASSERT_EQ(unit->GetSecondHex(), 405);

    unit->RoutMove(1);
    EXPECT_EQ(OnlyRout(), std::make_pair(Hexes{404, 403}, int16_t{0}));
    EXPECT_EQ(unit->GetSecondHex(), 404);
    EXPECT_EQ(doubles::NumbersIn(map, 404), std::vector<int16_t>{7});
    EXPECT_TRUE(map.GetUnitsInHex(405).IsEmpty());
}

TEST_F(Rout, ATwoHexUnitThatCannotTurnTowardItsEdgeEvenAfterAnAboutFaceIsEliminatedWhereItStands) {
    // Facing south-east from 404 with its second hex in 304; turning to north-east swings its end through 405
    // and 504, and after the about face (facing north-west from 304) through 303.
    UnitOnMap<Phalanx> unit(bus, map, TwoHex(Sketch(7, 1, 404, DIRECTION_SOUTH_EAST)));
    Enlist(*unit, true);
    unit->SetRoutEdge(1);
    ASSERT_EQ(unit->GetSecondHex(), 304);
    UnitOnMap<HeavyInfantry> first(bus, map, Sketch(8, 2, 504, DIRECTION_WEST));
    UnitOnMap<HeavyInfantry> second(bus, map, Sketch(9, 2, 303, DIRECTION_WEST));

    // BeginRout turns the unit before it runs, which RoutMove by itself does not show. The one
    // facing change on record is the about face, three of six facings; the blocked turns were not
    // sent.
    unit->BeginRout();
    EXPECT_THAT(battle.facingChanges, ElementsAre(ChangeFacingStruct(TURN_CLOCKWISE, 3, 7)));
    EXPECT_THAT(carrier.eliminations, ElementsAre(7));
    EXPECT_THAT(carrier.routingDone, ElementsAre(7));
    EXPECT_THAT(carrier.routs, IsEmpty());
    EXPECT_EQ(unit->IsRemovedFromPlay(), 1);
    EXPECT_THAT(carrier.eliminated, ElementsAre(EliminateUnitData(NATION(1), 12, COMBAT_PHALANX, 7)))
        << "a phalanx reports twice its troop quality";

    // With only the first swing blocked, the about face lets it turn and run.
    UnitOnMap<Phalanx> other(bus, map, TwoHex(Sketch(10, 1, 606, DIRECTION_SOUTH_EAST)));
    Enlist(*other, true);
    other->SetRoutEdge(1);
    UnitOnMap<HeavyInfantry> blocker(bus, map, Sketch(11, 2, 706, DIRECTION_EAST));
    other->BeginRout();
    EXPECT_EQ(other->IsRemovedFromPlay(), 0);
    ASSERT_EQ(carrier.routs.size(), 1u);
    EXPECT_EQ(carrier.routs[0].unit, 10);
}

TEST_F(Rout, EliminationCountsOnceAndAUnitOutOfPlayOnlyAnswersRoutingDone) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 404));
    Enlist(*unit);
    unit->SetRoutEdge(1);

    log.Post(msg::EliminateUnit, short{7});
    log.Post(msg::EliminateUnit, short{7});
    EXPECT_EQ(carrier.eliminated.size(), 1u) << "the army's tally counts the unit once";
    EXPECT_EQ(figures.commands.size(), 1u);

    // Neither call may move the unit or its figure again, but each must still answer
    // "RoutingDone", or whoever waits for the rout would wait on. No figure runs, so the answers
    // come without figures.Finish().
    unit->RoutMove(2);
    unit->PerformRout(fixtures::ListOf({404, 403}), 0);
    EXPECT_THAT(carrier.routingDone, ElementsAre(7, 7));
    EXPECT_THAT(carrier.routs, IsEmpty());
    EXPECT_EQ(figures.commands.size(), 1u);
    EXPECT_EQ(unit->GetHex(), 404);
}

TEST_F(Rout, ARoutFromAnotherMachineIsCarriedOutFromWhereTheUnitStands) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 404));
    Enlist(*unit);

    // No rout edge is set: the unit follows the path in the message and picks no directions of its
    // own.
    log.Post(msg::DoRout, RoutInfo(7, fixtures::ListOf({404, 403, 402}), 0));
    EXPECT_EQ(unit->GetHex(), 402);
    EXPECT_EQ(doubles::NumbersIn(map, 402), std::vector<int16_t>{7});
    EXPECT_TRUE(map.GetUnitsInHex(404).IsEmpty());
    EXPECT_EQ(FigureCommands(), std::vector<std::string>{std::to_string(LOGICAL_OBJECT_MOVED)});

    // A terminal rout ends where its path ends: off the map from the rim, destroyed inside it.
    log.Post(msg::DoRout, RoutInfo(7, fixtures::ListOf({402, 401, 400}), 1));
    EXPECT_EQ(FigureCommands(), (std::vector<std::string>{std::to_string(LOGICAL_OBJECT_MOVED),
                                                          "TerminalRout", "UnitEliminated"}));
    short method = -1;
    ExtractPayload(figures.commands[2].data.get(), method);
    EXPECT_EQ(method, 0);
}

TEST_F(Rout, ARoutPathNoUnitCouldRunIsRefusedAndTheWaitForItEnds) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 404));
    Enlist(*unit);
    // The phalanx stands in 804 and 904. A step to 903 is a proper step to a neighbour, but it
    // would put the second hex in column 10, beyond the map, so the second hex alone is the ground
    // for refusing it.
    UnitOnMap<Phalanx> phalanx(bus, map, TwoHex(Sketch(8, 1, 804, DIRECTION_NORTH_EAST)));
    Enlist(*phalanx);
    struct Case {
        std::string what;
        short unit;
        Hexes path;
    };
    // The path comes from another machine: it never reaches the failure box.
    for (const Case& c : std::vector<Case>{{"an empty path", 7, {}},
                                           {"a hex off the map", 7, {404, 9999}},
                                           {"a negative hex", 7, {404, -3}},
                                           {"steps that are not neighbours", 7, {404, 402}},
                                           {"a path elsewhere", 7, {303, 302}},
                                           {"no room for the second hex", 8, {804, 903}}}) {
        carrier.routingDone.clear();
        log.Post(msg::DoRout, RoutInfo(c.unit, ToList(c.path), 0));
        EXPECT_TRUE(fixture.platform.MessageBoxes().empty()) << c.what;
        // A refused path still gets its "RoutingDone", since nothing else would end the wait for
        // this unit.
        EXPECT_THAT(carrier.routingDone, ElementsAre(c.unit)) << c.what;
    }
    EXPECT_THAT(figures.commands, IsEmpty());
    EXPECT_EQ(unit->GetHex(), 404);
    EXPECT_EQ(phalanx->GetHex(), 804);
}

}  // namespace

// Advances after combat and pursuits with scripted dice: who pursues whom, the paths walked, the fight with
// the prey and its fate, the pursuer that follows its prey off the map, and the reports that end each move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::UnitSketch;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The figures' side of a pursuit's fight: keeps every "UnitCombat" and, when the fight has been played,
// posts its follow-up with the pursuer's number, as the figures do.
class FightStage : public Component {
  public:
    // Subscribing takes place in RegisterHandlers, not here, so the stage receives nothing until
    // SetUp attaches it to the bus.
    FightStage() : Component("fight stage") {}
    void RegisterHandlers() override { Subscribe<&FightStage::OnUnitCombat>(msg::UnitCombat); }

    // Posts the follow-up of each fight not yet played. The size is read again on every pass, so a
    // fight that arrives while a follow-up is being handled is played too. The index survives the
    // call, so a second Finish() does not post the same follow-up again.
    void Finish() {
        for (; finished < fights.size(); ++finished) {
            const LogicalCommandInfo& fight = fights[finished];
            Post(fight.followUp.Id(), *fight.extra);
        }
    }

    // Both members go together: finished is an index into fights, and an old index over an emptied
    // list would skip the next fights.
    void Clear() {
        fights.clear();
        finished = 0;
    }

    // Copies of the commands in order of arrival. The tests read their payload and follow-up
    // before Finish() posts anything.
    std::vector<LogicalCommandInfo> fights;
    size_t finished = 0;

  private:
    ContainerBase* OnUnitCombat(const LogicalCommandInfo& fight) {
        fights.push_back(fight);
        return nullptr;
    }
};

// A prey whose rout runs along the hexes the test gives: the unit walks them on the map, as a rout does.
template <class T>
struct RunsAlong : T {
    using T::T;
    // Ignores how far it may go: the allowance is only noted in movesAsked, and the length of the
    // rout is that of route. The route has to begin with the hex the unit stands on, since the
    // returned path begins there as well.
    List<short> RoutMove(int16_t moves) override {
        movesAsked.push_back(moves);
        List<short> path;
        for (short step : route) {
            path.Append(step);
            // The unit leaves its old hex on the map before SetHex() changes this->hex. The other
            // way round, the removal would look for it on the new hex and leave a stale entry
            // behind.
            this->landscape->RemoveUnitFromHex(this, this->hex);
            this->SetHex(step);
            this->landscape->AddUnitToHex(this, step);
        }
        this->RecomputeZones();
        return path;
    }
    std::vector<short> route;
    std::vector<int16_t> movesAsked;
};

// Both suites below are aliases of this fixture. A test puts units on the bus and the map, scripts
// the dice and calls Pursue() or AdvanceAfterCombat(). The unit's position changes during that
// call, while the reports that wait for the screen come only when the test calls figures.Finish()
// for walks or stage.Finish() for fights. That split lets a test look at the state between a move
// and its end.
class AfterShock : public ::testing::Test {
  protected:
    void SetUp() override {
        fixtures::ResetUnitStatics();
        LoadMap(fixtures::OpenGround(12, 12));
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        figures.AttachToBus(&bus);
        stage.AttachToBus(&bus);
        log.AttachToBus(&bus);
    }
    // Detaches in the reverse order of SetUp. The units are locals of the test bodies, so they are
    // already gone when this runs.
    void TearDown() override {
        log.DetachFromBus();
        stage.DetachFromBus();
        figures.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
    }
    // A helper of its own because ASSERT_EQ needs a function returning void. A test may call it
    // again before it places units, to exchange the open ground for a map with special terrain.
    void LoadMap(const fixtures::MapFile& file) { ASSERT_EQ(doubles::LoadInto(map, file, "after shock"), 1); }

    // The figure's last move command; null when it was told none.
    const LogicalCommandInfo* LastMove() const {
        // Searches from the back because one pursuit can give two walks: up to the prey, then
        // along its rout. The pointer leads into figures.commands, so it must not be kept once
        // that list changes.
        for (auto command = figures.commands.rbegin(); command != figures.commands.rend(); ++command) {
            if (command->command.Id() == LOGICAL_OBJECT_MOVED) return &*command;
        }
        return nullptr;
    }
    // The path of that command; empty when there was none.
    std::vector<short> LastWalk() const {
        const LogicalCommandInfo* move = LastMove();
        return move ? doubles::FigureRecorder::PathOf(*move) : std::vector<short>{};
    }

    doubles::RecordingAppFixture fixture;
    // Declared ahead of the map and the components, so it is destroyed after them.
    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
    fixtures::BattleDouble battle;
    doubles::FigureRecorder figures;
    FightStage stage;
    // Only the messages listed here reach log.names, so the exact sequences expected below say
    // nothing about others, such as the figures' move commands.
    fixtures::PayloadLog log{"after-shock log",
                             {"AdvancingDone", "PursuitDone", "ContinuePursuit", "UnitCombat", "UnitRemoved",
                              "PursuitOffMap", "EliminateUnit", "StartText", "AddCommentary", "StopText"}};
};

// Pursuers and their prey run south down column 5, the pursuer facing south-east so that the hex ahead of
// it is in its zone.
UnitSketch Pursuer(int16_t hex = 502) {
    // A hex number is the column times 100 plus the row: 502 is row 2 of column 5, and adding 1
    // goes one hex south.
    return UnitSketch{.number = 1, .side = 1, .hex = hex, .facing = DIRECTION_SOUTH_EAST, .name = "Equites"};
}
UnitSketch Prey(int16_t hex) {
    return UnitSketch{.number = 2, .side = 2, .hex = hex, .name = "Hastati"};
}

// The unit routs where it stands: it loses its zone of control.
template <class T>
void Routed(UnitOnMap<T>& unit) {
    // The flag is set directly, without playing a rout, so the zones have to be worked out again
    // by hand. Otherwise the prey's own zone could stop the pursuer on its way.
    unit->Routing = 1;
    unit->RecomputeZones();
}

using Pursuit = AfterShock;

// Worked from the table: heavy cavalry needs 4, so against foot a roll of 2 is enough (2 + 2) and
// 1 is refused, while against light cavalry it takes the full 4. Light cavalry needs 8: a roll of
// 8 against heavy cavalry, 6 against foot. An elephant and a chariot bring no bonus.
TEST_F(Pursuit, ThePursuitRollMustReachThePursuersThresholdWithTwoMoreAgainstFoot) {
    // Pursues<P, Q>(roll): whether a P pursues a Q with that roll (then it finds no contact).
    const auto pursues = [this]<class P, class Q>(long roll) {
        // Fresh units for every roll, since a pursuit that starts moves the pursuer away from 502.
        UnitOnMap<P> pursuer(bus, map, Pursuer());
        UnitOnMap<Q> prey(bus, map, Prey(507));
        Routed(prey);
        platform::DiceScript dice{roll, 9};  // then no contact
        log.names.clear();
        const int16_t started = pursuer->Pursue(prey.get());
        if (!started) {
            EXPECT_THAT(log.names, IsEmpty()) << "a refused pursuit reports nothing";
        }
        return started;
    };
    struct Case {
        std::string label;
        // Each pair of unit types is a separate instantiation of the lambda above; std::function
        // gives them one type so that they fit in a table.
        std::function<int16_t(long)> pursues;
        // The highest roll that is still refused. The loop tries it and the next one up, which
        // pins the threshold from both sides.
        long lastRefused;
    };
    const std::vector<Case> cases = {
        {"heavy cavalry after foot",
         [&](long r) { return pursues.template operator()<HeavyCav, HeavyInfantry>(r); }, 1},
        {"heavy cavalry after light cavalry",
         [&](long r) { return pursues.template operator()<HeavyCav, LightCav>(r); }, 3},
        {"barbarian cavalry after an elephant",
         [&](long r) { return pursues.template operator()<BarbarianCav, Elephant>(r); }, 3},
        {"Roman cavalry after foot",
         [&](long r) { return pursues.template operator()<RomanCav, HeavyInfantry>(r); }, 3},
        {"lancers after a chariot", [&](long r) { return pursues.template operator()<Lancer, Chariot>(r); },
         5},
        {"light cavalry after heavy cavalry",
         [&](long r) { return pursues.template operator()<LightCav, HeavyCav>(r); }, 7},
        {"light cavalry after foot",
         [&](long r) { return pursues.template operator()<LightCav, MediumInfantry>(r); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.pursues(c.lastRefused), 0);
        EXPECT_EQ(c.pursues(c.lastRefused + 1), 1);
    }
    // 9 + 2 makes 11, more than any threshold in the table, so the refusal comes from the pursuer
    // being foot and not from the roll.
    const int16_t footPursues = pursues.template operator()<HeavyInfantry, HeavyInfantry>(9);
    EXPECT_EQ(footPursues, 0) << "foot never pursues";
}

// The expected walks begin with the pursuer's own hex and end on the last hex entered. A zone hex
// is entered and ends the run there, while an occupied hex ends it one hex earlier: both 504 in
// the zone and a friend on 505 give a walk that ends on 504.
TEST_F(Pursuit, APursuerRunsStraightAtItsPreyAndStopsAtTheFirstZoneHexOrOccupiedHex) {
    struct Case {
        std::string label;
        std::vector<UnitSketch> others;
        std::vector<short> walked;
    };
    // An enemy on 405 facing north-east holds 504 (and 404) in its zone.
    const UnitSketch zoneHolder{.number = 3, .side = 2, .hex = 405, .facing = DIRECTION_NORTH_EAST};
    const std::vector<Case> cases = {
        {"a free line up to the prey", {}, {502, 503, 504, 505, 506}},
        {"into the first hex of an enemy zone", {zoneHolder}, {502, 503, 504}},
        {"up to a friend in the way", {UnitSketch{.number = 3, .side = 1, .hex = 505}}, {502, 503, 504}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UnitOnMap<HeavyCav> pursuer(bus, map, Pursuer());
        UnitOnMap<HeavyInfantry> prey(bus, map, Prey(507));
        Routed(prey);
        // Held by pointer so that each unit keeps its address while the vector grows.
        std::vector<std::unique_ptr<UnitOnMap<HeavyInfantry>>> others;
        for (const UnitSketch& other : c.others)
            others.push_back(std::make_unique<UnitOnMap<HeavyInfantry>>(bus, map, other));
        log.names.clear();
        platform::DiceScript dice{9, 9};  // pursues; no contact

        ASSERT_EQ(pursuer->Pursue(prey.get()), 1);
        EXPECT_EQ(LastWalk(), c.walked);
        // The model has already arrived when Pursue() returns, and Advancing is back to 0. Only
        // PursuitDone is still to come, as the follow-up of the walk, once the figure has finished
        // it.
        EXPECT_EQ(pursuer->GetHex(), c.walked.back());
        EXPECT_EQ(pursuer->Advancing, 0);
        EXPECT_THAT(log.names, IsEmpty()) << "the end waits for the figure";
        figures.Finish();
        EXPECT_THAT(log.names, ElementsAre("PursuitDone"));
        EXPECT_THAT(log.All<short>("PursuitDone"), ElementsAre(1));
    }
}

TEST_F(Pursuit, NeitherAPursuitNorAnAdvanceCrossesAnImpassableHexside) {
    // The side between 504 and 505 is impassable, as a coast is that closes off the sea.
    LoadMap(fixtures::OpenGround(12, 12).Side(504, 5, {20}));
    {
        UnitOnMap<HeavyCav> pursuer(bus, map, Pursuer());
        UnitOnMap<HeavyInfantry> prey(bus, map, Prey(507));
        Routed(prey);
        platform::DiceScript dice{9, 9};  // pursues; no contact
        ASSERT_EQ(pursuer->Pursue(prey.get()), 1);
        EXPECT_EQ(LastWalk(), (std::vector<short>{502, 503, 504}));
        EXPECT_EQ(pursuer->GetHex(), 504);
    }
    // A two-hex unit on 505 and 606 whose second hex's way to 605 is blocked would step aside to 504.
    UnitOnMap<Phalanx> unit(
        bus, map,
        UnitSketch{.number = 1, .side = 1, .hex = 505, .facing = DIRECTION_NORTH_EAST, .twoHex = 1});
    // Straight ahead the unit would stand on 605 and 705, and the blocker holds 705. What remains
    // is the step north to 504 and 605, which crosses the closed side, so the advance is refused
    // altogether.
    UnitOnMap<HeavyInfantry> blocker(bus, map, UnitSketch{.number = 10, .side = 1, .hex = 705});
    // Drops the pursuer's walk; LastWalk() would otherwise still find it after the refused
    // advance.
    figures.commands.clear();
    EXPECT_EQ(unit->AdvanceAfterCombat(605, 0), 0);
    EXPECT_TRUE(LastWalk().empty());
    EXPECT_EQ(unit->GetHex(), 505);
}

// The prey's check is rolled at the moment of contact, inside Pursue(): the fight's follow-up
// already shows the result. ContinuePursuit brings the pursuer back to eliminate the prey and then
// report its end, while PursuitDone ends the pursuit with the prey alive. Playing the fight only
// delivers that decision.
TEST_F(Pursuit, APursuerThatCatchesFootCutsItDownWhenItFailsItsCheck) {
    for (const long check : {5L, 1L}) {
        const bool fails = check > 1;  // a routing unit passes only on 0 or 1
        SCOPED_TRACE(fails ? "fails" : "passes");
        UnitOnMap<HeavyCav> pursuer(bus, map, Pursuer());
        UnitOnMap<HeavyInfantry> prey(bus, map, Prey(505));
        Routed(prey);
        log.names.clear();
        log.payloads.clear();
        platform::DiceScript dice{2, 0, check};  // pursues (2 + 2 against foot), contact, the prey's check

        ASSERT_EQ(pursuer->Pursue(prey.get()), 1);
        EXPECT_EQ(LastWalk(), (std::vector<short>{502, 503, 504}));
        ASSERT_NE(LastMove(), nullptr);
        EXPECT_EQ(LastMove()->followUp.Id(), 0) << "the fight, not the walk, ends the pursuit";
        EXPECT_THAT(log.names, ElementsAre("StartText", "AddCommentary", "StopText", "UnitCombat"));
        EXPECT_THAT(log.All<std::string>("AddCommentary"),
                    ElementsAre(pursuer->GetCommentaryName() + " is in pursuit of " +
                                prey->GetCommentaryName() + "!"));
        ASSERT_EQ(stage.fights.size(), 1u);
        const LogicalCommandInfo& fight = stage.fights.back();
        CombatInfo fought;
        ASSERT_TRUE(ExtractPayload(fight.data.get(), fought));
        EXPECT_EQ(fought, CombatInfo(fixtures::ListOf({1}), fixtures::ListOf({2}), {}));
        EXPECT_EQ(fight.followUp.Id(), fails ? msg::ContinuePursuit.Id() : msg::PursuitDone.Id());

        // The walk has no follow-up here, so finishing it adds nothing to the log. PursuitDone
        // comes once, by way of the fight.
        figures.Finish();
        stage.Finish();
        if (fails) {
            EXPECT_THAT(log.names, ElementsAre("StartText", "AddCommentary", "StopText", "UnitCombat",
                                               "ContinuePursuit", "EliminateUnit", "PursuitDone"));
            EXPECT_THAT(log.All<short>("EliminateUnit"), ElementsAre(2));
        } else {
            EXPECT_THAT(log.names,
                        ElementsAre("StartText", "AddCommentary", "StopText", "UnitCombat", "PursuitDone"));
        }
        EXPECT_THAT(log.All<short>("PursuitDone"), ElementsAre(1));
        stage.Clear();
    }
}

// The same dice as for a contact, 2 to pursue and 0 to make contact, yet no fight starts because a
// second enemy is in reach. The pursuit then ends as one without contact does, with the walk's
// follow-up.
TEST_F(Pursuit, AFightWithAnotherEnemyInReachIsNoContact) {
    UnitOnMap<HeavyCav> pursuer(bus, map, Pursuer());
    UnitOnMap<HeavyInfantry> prey(bus, map, Prey(505));
    UnitOnMap<HeavyInfantry> bystander(bus, map, UnitSketch{.number = 3, .side = 2, .hex = 605});
    Routed(prey);
    platform::DiceScript dice{2, 0};
    ASSERT_EQ(pursuer->Pursue(prey.get()), 1);
    EXPECT_TRUE(stage.fights.empty());
    figures.Finish();
    EXPECT_THAT(log.names, ElementsAre("PursuitDone"));
}

// Mounted prey that fails its check routs instead of being cut down. The pursuer's second walk
// starts on 504, where the first one ended, and takes in the hexes of the rout in order. It leaves
// the map only if that walk reaches the edge and no rout of its own is pending; otherwise it stays
// on the last hex walked.
TEST_F(Pursuit, APursuerFollowsMountedPreyAlongItsRoutAndOffTheMap) {
    struct Case {
        std::string label;
        std::vector<short> route;
        // Given to the pursuer, not the prey. With 1 it follows to 510 just the same but stays on
        // the map.
        int16_t routPending;
        std::vector<UnitSketch> others;
        std::vector<short> walked;
        bool offMap;
    };
    const std::vector<Case> cases = {
        // The last hex of column 5 has no southern neighbour.
        {"to the edge", {505, 506, 507, 508, 509, 510}, 0, {}, {504, 505, 506, 507, 508, 509, 510}, true},
        {"to the edge with a rout pending",
         {505, 506, 507, 508, 509, 510},
         1,
         {},
         {504, 505, 506, 507, 508, 509, 510},
         false},
        {"short of the edge", {505, 506, 507}, 0, {}, {504, 505, 506, 507}, false},
        {"stopped by a friend in the way",
         {505, 506, 507, 508, 509, 510},
         0,
         {UnitSketch{.number = 3, .side = 1, .hex = 508}},
         {504, 505, 506, 507},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UnitOnMap<HeavyCav> pursuer(bus, map, Pursuer());
        UnitOnMap<RunsAlong<LightCav>> prey(bus, map, Prey(505));
        Routed(prey);
        // The edge the prey leaves by. It comes back in the PursuitOffMap payload next to the
        // pursuer's number, as PursuitInfo(1, 5).
        prey->routEdge = 5;
        prey->route = c.route;
        std::vector<std::unique_ptr<UnitOnMap<HeavyInfantry>>> others;
        for (const UnitSketch& other : c.others)
            others.push_back(std::make_unique<UnitOnMap<HeavyInfantry>>(bus, map, other));
        log.names.clear();
        log.payloads.clear();
        // The prey is mounted, so there is no bonus of 2 and the roll itself has to reach the
        // heavy cavalry's 4.
        platform::DiceScript dice{4, 0, 5};  // pursues, contact, the prey fails its check
        ASSERT_EQ(pursuer->Pursue(prey.get()), 1);
        // Set after the first walk but ahead of stage.Finish(), because the follow-up posted there
        // runs the continuation that depends on it.
        pursuer->RoutPending = c.routPending;
        stage.Finish();

        EXPECT_THAT(prey->movesAsked, ElementsAre(99));
        EXPECT_EQ(LastWalk(), c.walked);
        ASSERT_NE(LastMove(), nullptr);
        EXPECT_EQ(LastMove()->followUp.Id(), msg::PursuitDone.Id());
        if (c.offMap) {
            EXPECT_THAT(log.names, ElementsAre("StartText", "AddCommentary", "StopText", "UnitCombat",
                                               "ContinuePursuit", "UnitRemoved", "PursuitOffMap"));
            EXPECT_THAT(log.All<UnitLocationStruct>("UnitRemoved"),
                        ElementsAre(UnitLocationStruct(1, 510, -1, DIRECTION_NONE)));
            EXPECT_THAT(log.All<PursuitInfo>("PursuitOffMap"), ElementsAre(PursuitInfo(1, 5)));
            EXPECT_EQ(pursuer->GetHex(), -1);
            EXPECT_THAT(doubles::NumbersIn(map, 510), ElementsAre(2)) << "only the prey, on its way off";
        } else {
            EXPECT_THAT(log.names, ElementsAre("StartText", "AddCommentary", "StopText", "UnitCombat",
                                               "ContinuePursuit"));
            EXPECT_EQ(pursuer->GetHex(), c.walked.back());
        }
        // Both walks are finished only now. The first has no follow-up, so the single PursuitDone
        // belongs to the second, and it is reported even for a pursuer that has already left the
        // map.
        figures.Finish();
        EXPECT_THAT(log.All<short>("PursuitDone"), ElementsAre(1));
        stage.Clear();
    }
}

// Both follow-ups carry the pursuer's number 1 and not the prey's, so the pursuer has to remember
// its prey in the order caught. If it kept only the latest, unit 2 would never be eliminated.
TEST_F(Pursuit, AUnitThatCatchesTwoPreyBeforeEitherFightEndsDealsWithEachInTurn) {
    UnitOnMap<HeavyCav> pursuer(bus, map, Pursuer());
    UnitOnMap<HeavyInfantry> first(bus, map, Prey(505));
    // The second prey is found from 504, straight south-east: the pursuer's zone at 605 holds it and no
    // longer the first.
    UnitOnMap<HeavyInfantry> second(bus, map,
                                    UnitSketch{.number = 3, .side = 2, .hex = 705, .name = "Principes"});
    Routed(first);
    Routed(second);
    // Three dice for each pursuit: 2 to pursue (2 + 2 against foot), 0 for contact, 5 for the
    // prey's failed check.
    platform::DiceScript dice{2, 0, 5, 2, 0, 5};
    ASSERT_EQ(pursuer->Pursue(first.get()), 1);
    ASSERT_EQ(pursuer->Pursue(second.get()), 1);
    ASSERT_EQ(stage.fights.size(), 2u);

    figures.Finish();
    stage.Finish();
    EXPECT_THAT(log.All<short>("EliminateUnit"), ElementsAre(2, 3)) << "each prey once, in the order caught";
    EXPECT_THAT(log.All<short>("PursuitDone"), ElementsAre(1, 1)) << "each pursuit reports its end";
}

TEST_F(Pursuit, AContinuePursuitThatIsNotAShortIsReportedInTheMovementModule) {
    UnitOnMap<HeavyCav> pursuer(bus, map, Pursuer());
    UnitOnMap<HeavyInfantry> prey(bus, map, Prey(505));
    Routed(prey);
    platform::DiceScript dice{2, 0, 5};
    ASSERT_EQ(pursuer->Pursue(prey.get()), 1);
    // The answer has to be scripted before the bad message is posted, because the box comes up
    // while the message is being handled. "No" to the question about aborting lets the test go on.
    fixture.platform.ScriptMessageBox(IDNO);
    // The text holds the pursuer's own number, so it is the payload's type alone that makes the
    // message unusable.
    log.PostNamed("ContinuePursuit", Container<std::string>("1"));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Bad data passed in bus message to function  Abort?");
    EXPECT_THAT(fixture.platform.MessageBoxes()[0].caption, ::testing::StartsWith("Failure in MOVEMENT"));
    EXPECT_THAT(log.All<short>("EliminateUnit"), IsEmpty());

    log.Post(msg::ContinuePursuit, 7);
    EXPECT_THAT(log.All<short>("EliminateUnit"), IsEmpty()) << "another unit's fight";
    // The real follow-up still finds its prey, which shows that neither the bad message nor the
    // one for unit 7 used up the waiting pursuit.
    stage.Finish();
    EXPECT_THAT(log.All<short>("EliminateUnit"), ElementsAre(2));
}

using Advance = AfterShock;

// An advance is all or nothing: with 505 occupied the unit does not go part of the way towards
// 506, whereas a pursuer would run up to the obstacle. The second argument switches the zone check
// on or off. A refused advance returns 0 and reports nothing, so four calls give only two
// AdvancingDone.
TEST_F(Advance, AOneHexUnitAdvancesAlongAFreeLineUnlessItIsHeldInAZone) {
    UnitOnMap<HeavyInfantry> unit(bus, map, UnitSketch{.number = 1, .side = 1, .hex = 502});
    EXPECT_EQ(unit->AdvanceAfterCombat(504, 1), 1);
    EXPECT_EQ(LastWalk(), (std::vector<short>{502, 503, 504}));
    EXPECT_THAT(log.names, IsEmpty());
    figures.Finish();
    EXPECT_THAT(log.All<short>("AdvancingDone"), ElementsAre(1));

    UnitOnMap<HeavyInfantry> blocker(bus, map, UnitSketch{.number = 2, .side = 1, .hex = 505});
    EXPECT_EQ(unit->AdvanceAfterCombat(506, 0), 0) << "a hex of the line is occupied";

    // An enemy on 405 facing north-east holds 504 in its zone.
    UnitOnMap<HeavyInfantry> enemy(
        bus, map, UnitSketch{.number = 3, .side = 2, .hex = 405, .facing = DIRECTION_NORTH_EAST});
    EXPECT_EQ(unit->AdvanceAfterCombat(503, 1), 0) << "held in a zone, with the zone check";
    EXPECT_EQ(unit->AdvanceAfterCombat(503, 0), 1) << "without it";
    figures.Finish();
    EXPECT_THAT(log.All<short>("AdvancingDone"), ElementsAre(1, 1));
}

TEST_F(Advance, AnAdvancingUnitIsNotRoutedByTheHitsOfItsSteps) {
    LoadMap(fixtures::OpenGround(12, 12).Terrain(503, {1}));
    UnitOnMap<HeavyInfantry> unit(bus, map, UnitSketch{.number = 1, .side = 1, .hex = 502, .tq = 6});
    // 5 hits against a tq of 6: one more would bring the two level. The advance must neither leave
    // a rout pending nor cause a TQ hit.
    unit->CohesionHits = 5;
    EXPECT_EQ(unit->AdvanceAfterCombat(503, 0), 1);
    EXPECT_EQ(unit->RoutPending, 0);
    EXPECT_THAT(battle.tqHits, IsEmpty());
    EXPECT_EQ(unit->Advancing, 0);
}

TEST_F(Advance, ATwoHexUnitAdvancesByTheRulesOfWhichOfItsHexesTheTargetTouches) {
    // Facing north-east on 505, the unit's second hex is 606. 605 and 506 touch both hexes, 504 only the
    // first, 705 only the second.
    struct Case {
        std::string label;
        int16_t target;
        std::vector<short> blocked;
        std::vector<short> walked;  // empty: the advance does not happen
    };
    // The unit has two ways to go: ahead to 605 with its second hex on 705, or aside to 504 with
    // its second hex on 605. For target 605 with 705 blocked it steps aside, and its second hex
    // takes the target. A target touching just one hex allows just one of the two ways, so a block
    // there means a refusal.
    const std::vector<Case> cases = {
        {"next to both, straight ahead", 605, {}, {505, 605}},
        {"next to both, the second hex's way blocked: a side step", 605, {705}, {505, 504}},
        {"next to both, both ways blocked", 605, {705, 504}, {}},
        {"next to the first", 504, {}, {505, 504}},
        {"next to the first, the second hex's way blocked", 504, {605}, {}},
        {"next to the second", 705, {}, {505, 605}},
        {"next to the second, the first hex's way blocked", 705, {605}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UnitOnMap<Phalanx> unit(
            bus, map,
            UnitSketch{.number = 1, .side = 1, .hex = 505, .facing = DIRECTION_NORTH_EAST, .twoHex = 1});
        ASSERT_EQ(unit->GetSecondHex(), 606);
        std::vector<std::unique_ptr<UnitOnMap<HeavyInfantry>>> blockers;
        // Starts at 10 to keep the blockers' numbers apart from the unit's 1.
        int16_t number = 10;
        for (short hex : c.blocked)
            blockers.push_back(std::make_unique<UnitOnMap<HeavyInfantry>>(
                bus, map, UnitSketch{.number = number++, .side = 1, .hex = hex}));
        // Without this a refused case would find the walk of the case before it. The index of
        // finished commands is reset along with the list it counts.
        figures.commands.clear();
        figures.finished = 0;

        EXPECT_EQ(unit->AdvanceAfterCombat(c.target, 0), c.walked.empty() ? 0 : 1);
        EXPECT_EQ(LastWalk(), c.walked);
    }
}

// The map's last row of an odd column is half outside it: no end of a two-hex unit is put there.
TEST_F(Advance, ATwoHexUnitDoesNotStepHalfOffTheMap) {
    // Facing north-east on 410, the second hex is 510, on the last row of its column. 411 touches both; the
    // second hex's step towards it would be 511, outside the map, so the unit steps aside to 310 instead.
    UnitOnMap<Phalanx> unit(
        bus, map,
        UnitSketch{.number = 1, .side = 1, .hex = 410, .facing = DIRECTION_NORTH_EAST, .twoHex = 1});
    // These two checks secure the setup: the test has a point only if the second hex is on 510 and
    // the hex south of it lies outside the map.
    ASSERT_EQ(unit->GetSecondHex(), 510);
    ASSERT_EQ(map.IsInsideMap(511), 0);

    EXPECT_EQ(unit->AdvanceAfterCombat(411, 0), 1);
    EXPECT_EQ(LastWalk(), (std::vector<short>{410, 310}));
    EXPECT_EQ(unit->GetHex(), 310);
    // The side step still takes the target, with the second hex: it goes from 510 to 411 while the
    // first goes from 410 to 310.
    EXPECT_EQ(unit->GetSecondHex(), 411);
}

// A return of 1 means that AdvancingDone comes, not that the unit moved. With no walk there is no
// figure command to carry the follow-up, so the unit posts the report itself during the call, and
// the test never calls figures.Finish().
TEST_F(Advance, AnAdvanceWithNothingToWalkReportsItsEndAtOnce) {
    UnitOnMap<Phalanx> twoHex(
        bus, map,
        UnitSketch{.number = 1, .side = 1, .hex = 505, .facing = DIRECTION_NORTH_EAST, .twoHex = 1});
    UnitOnMap<HeavyInfantry> oneHex(bus, map, UnitSketch{.number = 2, .side = 1, .hex = 909});
    EXPECT_EQ(twoHex->AdvanceAfterCombat(808, 0), 1) << "touching neither of its hexes";
    EXPECT_EQ(oneHex->AdvanceAfterCombat(9999, 0), 1) << "a target off the map";
    EXPECT_TRUE(figures.commands.empty()) << "no figure is told to walk";
    EXPECT_THAT(log.All<short>("AdvancingDone"), ElementsAre(1, 2));
    EXPECT_EQ(twoHex->GetHex(), 505);
    EXPECT_EQ(oneHex->GetHex(), 909);
}

}  // namespace

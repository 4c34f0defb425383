// Cohesion hits of fighting units: hits announced and applied in two steps, the rout they bring by type
// (routing, rampaging, eliminated), the rout points reported, and the troop-quality check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/AsynchronousBus.h"
#include "framework/bus/Bus.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A unit type with the fields these rules read opened to the test.
template <class T>
struct Open : T {
    using T::Advancing;
    using T::CohesionHits;
    using T::PendingTQHits;
    using T::removedFromPlay;
    using T::Routing;
    using T::RoutPending;
    using T::selected;
    using T::T;
    using T::TQCheckModifier;
};

// Builds a unit numbered 7 of side 3, the values the expected payloads below repeat. T must be a
// type that can be built from a Record, so a caller pairs them, as Chariot with
// MissileCapableUnitData. The map may stay null, and a hex of -1 gives a unit that is off the map.
template <class T, class Record>
std::unique_ptr<Open<T>> MakeUnit(uint16_t troopQuality, uint16_t hits, int16_t hex = 405,
                                  VXLogicalLandscape* map = nullptr) {
    doubles::UnitOptions options;
    options.number = 7;
    options.side = 3;
    options.hex = hex;
    options.name = "Hastati";
    options.tq = troopQuality;
    options.landscape = map;
    auto unit =
        std::make_unique<Open<T>>(fixtures::MakeRecord<Record>(options, options.landscape), options.name);
    // Written straight into the field after construction, so a test starts with hits already
    // taken, with no rule run and nothing posted for them.
    unit->CohesionHits = hits;
    return unit;
}

// Every message of the hit rules that reaches the bus, by name, with its payload.
struct HitLog : fixtures::PayloadLog {
    // LOGICAL_COMMAND stands apart from the messages listed by name, yet its arrivals land in the
    // same log, so the order between both kinds can be checked.
    HitLog()
        : PayloadLog("hit log", {"TQHit", "AddCommentary", "UnitRouted", "EliminateUnit", "UnitDeselected"},
                     {LOGICAL_COMMAND}) {}
};

// Runs the hit rules on a plain synchronous bus, where a message reaches the log before the call
// that posted it returns. Nothing here answers "TQHit", so announced hits stay pending until a
// test calls ApplyCohesionHits itself, and the two steps can be checked apart.
class CohesionHits : public ::testing::Test {
  protected:
    // Hands the unit over to the fixture and returns a reference that lasts for the whole test:
    // when the vector grows it moves the pointers, not the units they own.
    template <class T>
    T& Attach(std::unique_ptr<T> unit) {
        unit->AttachToBus(&bus);
        T& attached = *unit;
        keep.push_back(std::move(unit));
        return attached;
    }
    void SetUp() override { log.AttachToBus(&bus); }
    // Units and log leave the bus while all of them still exist; the members are destroyed only
    // afterwards, in reverse order of declaration, the bus after the units.
    void TearDown() override {
        for (auto& unit : keep) unit->DetachFromBus();
        log.DetachFromBus();
    }

    doubles::RecordingAppFixture fixture;
    Bus bus{"battle"};
    HitLog log;
    std::vector<std::unique_ptr<VXUnit>> keep;
};

TEST_F(CohesionHits, HitsBelowTroopQualityAreAnnouncedThenAppliedWithoutARout) {
    auto& unit = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(6, 1));

    // One hit held and two announced make 3, short of the quality of 6, so the answer is 0 and no
    // rout is pending.
    EXPECT_EQ(unit.TakeTQHits(2, -1), 0);
    EXPECT_EQ(unit.PendingTQHits, 2);
    EXPECT_EQ(unit.RoutPending, 0);
    EXPECT_EQ(unit.CohesionHits, 1) << "announced hits wait for the hand-back";
    EXPECT_THAT(log.All<TQHitInfo>("TQHit"), ElementsAre(TQHitInfo(2, DEATH_SHOWN_BY_COMBAT, 7)));

    // The second step moves the hits from pending to held: 1 + 2 = 3. The share shown is 3 of 6,
    // hence the 50 percent expected below.
    unit.ApplyCohesionHits(2, -1);
    EXPECT_EQ(unit.CohesionHits, 3);
    EXPECT_EQ(unit.PendingTQHits, 0);
    EXPECT_EQ(unit.Routing, 0);
    EXPECT_THAT(log.names, ElementsAre("TQHit", "LOGICAL_COMMAND"));
    const auto commands = log.All<LogicalCommandInfo>("LOGICAL_COMMAND");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(doubles::FigureRecorder::CommandName(commands[0]), "CohesionHit");
    EXPECT_EQ(commands[0].hex, 405);
    EXPECT_EQ(commands[0].objectNumber, 7);
    MethodOfDeathStruct shown;
    ASSERT_TRUE(ExtractPayload(commands[0].data.get(), shown));
    EXPECT_EQ(shown, MethodOfDeathStruct(50, DEATH_SHOWN_BY_COMBAT, -1));
}

// The share is hits divided by troop quality, so a quality of 0 has to be caught before the
// division. The unit then shows 0 percent.
TEST_F(CohesionHits, AUnitWithoutTroopQualityIsReportedBeforeItsShareIsComputed) {
    auto& unit = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(0, 0));
    // The answer has to be scripted before the hits are applied, since the box comes up inside
    // that call. Answering no to "Abort?" lets the call run on to its command.
    fixture.platform.ScriptMessageBox(IDNO);
    unit.ApplyCohesionHits(1, -1);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text,
              "A unit without troop quality took cohesion hits  Abort?");
    const auto commands = log.All<LogicalCommandInfo>("LOGICAL_COMMAND");
    ASSERT_EQ(commands.size(), 1u);
    MethodOfDeathStruct shown;
    ASSERT_TRUE(ExtractPayload(commands[0].data.get(), shown));
    EXPECT_EQ(shown, MethodOfDeathStruct(0, DEATH_SHOWN_BY_COMBAT, -1));
}

// Held 3, pending 1 and new 1 add up to 5, exactly the quality: reaching it is enough. Were the
// pending hit left out, the sum would be 4 and no rout would follow.
TEST_F(CohesionHits, HitsReachingTroopQualityWithThosePendingMakeTheRoutPending) {
    auto& unit = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(5, 3));
    unit.PendingTQHits = 1;
    EXPECT_EQ(unit.TakeTQHits(1, 0), 1);
    EXPECT_EQ(unit.RoutPending, 1);
    EXPECT_EQ(unit.PendingTQHits, 2);
}

TEST_F(CohesionHits, TheRoutComesWithTheHitsThatReachTroopQualityAndIsToldByType) {
    struct Case {
        std::string label;
        std::function<std::unique_ptr<Combat>()> make;
        std::string text;
        std::vector<std::string> after;  // the messages following the commentary
        int16_t routPoints;
        COMBATTYPE type;
    };
    // Each unit has quality 6 and 4 hits. The heavy infantry reports its quality as rout points
    // and the phalanx twice that, while skirmisher and elephant report 1 and 2. For the two
    // eliminated types the last two fields are only fillers, as no "UnitRouted" is expected of
    // them.
    const std::vector<Case> cases = {
        {"heavy infantry",
         [] { return MakeUnit<HeavyInfantry, CombatUnitData>(6, 4); },
         "\\B\\N3Hastati (HI)\\n\\b is routing!",
         {"UnitRouted"},
         6,
         COMBAT_HEAVY_INFANTRY},
        {"phalanx",
         [] { return MakeUnit<Phalanx, CombatUnitData>(6, 4); },
         "\\B\\N3Hastati (PH)\\n\\b is routing!",
         {"UnitRouted"},
         12,
         COMBAT_PHALANX},
        {"skirmisher",
         [] { return MakeUnit<Skirmisher, MissileCapableUnitData>(6, 4); },
         "\\B\\N3Hastati (SK)\\n\\b is routing!",
         {"UnitRouted"},
         1,
         COMBAT_SKIRMISHER},
        {"elephant",
         [] { return MakeUnit<Elephant, ElephantUnitData>(6, 4); },
         "\\B\\N3Hastati (EL)\\n\\b is rampaging!",
         {"UnitRouted"},
         2,
         COMBAT_ELEPHANT},
        {"chariot",
         [] { return MakeUnit<Chariot, MissileCapableUnitData>(6, 4); },
         "\\B\\N3Hastati (CH)\\n\\b is eliminated!",
         {"EliminateUnit"},
         0,
         COMBAT_NONE},
        {"oxybele",
         [] { return MakeUnit<Oxybele, MissileCapableUnitData>(6, 4); },
         "\\B\\N3Hastati (AT)\\n\\b is eliminated!",
         {"EliminateUnit"},
         0,
         COMBAT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The log is shared by all cases, so it is emptied before each; otherwise the check for a
        // single percentage command would fail from the second case on.
        log.names.clear();
        log.payloads.clear();
        Combat& unit = Attach(c.make());
        // 4 + 3 = 7 passes the quality of 6, so the rout is announced here and carried out by the
        // next call, which stores only 6.
        ASSERT_EQ(unit.TakeTQHits(3, 0), 1);
        unit.ApplyCohesionHits(3, 0);
        EXPECT_EQ(unit.GetCohesionHits(), 6) << "capped at troop quality";
        EXPECT_EQ(unit.IsRouting(), 1);
        EXPECT_EQ(unit.IsRoutPending(), 0);
        const auto percent = log.All<LogicalCommandInfo>("LOGICAL_COMMAND");
        ASSERT_EQ(percent.size(), 1u);
        MethodOfDeathStruct shown;
        ASSERT_TRUE(ExtractPayload(percent[0].data.get(), shown));
        EXPECT_EQ(shown.percent, 100) << "7 hits of 6 show as the whole unit, never more";
        EXPECT_THAT(log.All<std::string>("AddCommentary"), ElementsAre(c.text));
        // Only the end of the log is compared, because the announcement, the percentage command
        // and the commentary come before the message that tells the unit's fate.
        std::vector<std::string> tail(log.names.end() - static_cast<std::ptrdiff_t>(c.after.size()),
                                      log.names.end());
        EXPECT_EQ(tail, c.after);
        if (c.after[0] == "UnitRouted") {
            EXPECT_THAT(log.All<UnitRoutData>("UnitRouted"),
                        ElementsAre(UnitRoutData(static_cast<NATION>(3), c.routPoints, c.type)));
        } else {
            EXPECT_THAT(log.All<short>("EliminateUnit"), ElementsAre(7));
            EXPECT_THAT(log.All<UnitRoutData>("UnitRouted"), IsEmpty()) << "eliminated, never routed";
        }
    }
}

TEST_F(CohesionHits, HitsThatChangeNothingPostNothing) {
    auto& advancing = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(5, 4));
    advancing.Advancing = 1;
    // With 4 hits of 5 there is no room left below the rout, so the three hits are cut to none,
    // and none are announced or left pending.
    EXPECT_EQ(advancing.TakeTQHits(3, -1), 0) << "an advancing unit keeps one hit short of its rout";

    auto& offMap = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(5, 0, -1));
    EXPECT_EQ(offMap.TakeTQHits(5, -1), 0);
    auto& removed = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(5, 0));
    removed.removedFromPlay = 1;
    EXPECT_EQ(removed.TakeTQHits(5, -1), 0);
    removed.ApplyCohesionHits(5, -1);
    EXPECT_EQ(removed.CohesionHits, 0);

    auto& routing = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(5, 5));
    // A unit already routing takes no further hits: the count stays at 5 and the rout is not told
    // a second time.
    routing.Routing = 2;
    routing.ApplyCohesionHits(1, -1);
    EXPECT_EQ(routing.CohesionHits, 5);
    // Checked once at the end, so it covers all four units: a message from any of them would show
    // here.
    EXPECT_THAT(log.names, IsEmpty());
    EXPECT_EQ(advancing.PendingTQHits, 0);
}

TEST_F(CohesionHits, AHitCountBelowZeroLowersTheHitsButNeverBelowZero) {
    // Quality 1 makes this case strict: a count that wrapped round below zero as an unsigned
    // number would be far above 1 and show as a rout.
    auto& fresh = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(1, 0));
    EXPECT_EQ(fresh.TakeTQHits(-1, -1), 0);
    fresh.ApplyCohesionHits(-1, -1);
    EXPECT_EQ(fresh.CohesionHits, 0);
    EXPECT_EQ(fresh.PendingTQHits, 0);
    EXPECT_EQ(fresh.Routing, 0);

    // Above zero the negative count does take effect: 3 - 1 = 2.
    auto& worn = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(5, 3));
    EXPECT_EQ(worn.TakeTQHits(-1, -1), 0);
    worn.ApplyCohesionHits(-1, -1);
    EXPECT_EQ(worn.CohesionHits, 2);
}

TEST_F(CohesionHits, ASelectedUnitThatWillRoutIsDeselectedAtOnce) {
    auto& unit = Attach(MakeUnit<HeavyInfantry, CombatUnitData>(5, 3));
    unit.selected = 1;
    // 3 + 1 = 4 stays below 5, so the unit remains selected. The second hit counts the first as
    // pending and reaches 5, and the deselection follows at the announcement, before any hit is
    // applied.
    EXPECT_EQ(unit.TakeTQHits(1, 0), 0);
    EXPECT_THAT(log.names, ElementsAre("TQHit"));
    EXPECT_EQ(unit.TakeTQHits(1, 0), 1);
    EXPECT_THAT(log.names, ElementsAre("TQHit", "TQHit", "UnitDeselected"));
}

TEST_F(CohesionHits, TheTroopQualityCheckCountsTheRollAboveTheLimit) {
    auto unit = MakeUnit<HeavyInfantry, CombatUnitData>(6, 0);
    struct Case {
        int16_t roll, routing, modifier, excess;
    };
    // The excess is roll plus modifier less the limit, and never below 0. The limit is the quality
    // of 6, or 1 while the unit routs: a roll of 5 gives 5 - 1 = 4 when routing, 5 + 2 - 6 = 1
    // with modifier 2, and 9 - 3 - 6 = 0 with modifier -3.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0},
                                           {6, 0, 0, 0},
                                           {7, 0, 0, 1},
                                           {9, 0, 0, 3},
                                           {0, 1, 0, 0},
                                           {1, 1, 0, 0},
                                           {5, 1, 0, 4},
                                           {5, 0, 2, 1},
                                           {9, 0, -3, 0}}) {
        unit->Routing = c.routing;
        unit->TQCheckModifier = c.modifier;
        EXPECT_EQ(unit->GetExcessHits(c.roll), c.excess)
            << "roll " << c.roll << " routing " << c.routing << " modifier " << c.modifier;
    }
}

// The logical layer's hand-back: every "TQHit" is applied to its unit.
class HitHandBack : public Component {
  public:
    // Holds the unit without owning it, and applies each hit to it without comparing the unit
    // number in the message.
    explicit HitHandBack(Combat* unit) : Component("hand-back"), unit(unit) {}
    void RegisterHandlers() override { Subscribe<&HitHandBack::OnHit>(msg::TQHit); }

  private:
    void OnHit(const TQHitInfo& hit) { unit->ApplyCohesionHits(hit.hits, hit.cause); }
    Combat* unit;
};

// A shock resolution: hits two units from inside a handler, as the rules do.
class Striker : public Component {
  public:
    explicit Striker(Combat* unit) : Component("striker"), unit(unit) {}
    void RegisterHandlers() override { SubscribeNamed("Strike", &BusEntry<&Striker::OnStrike>); }
    // Starts at -1, which tells a handler that never ran from one that was answered 0 or 1.
    int16_t answer = -1;

  private:
    void OnStrike() { answer = unit->TakeTQHits(2, -1); }
    Combat* unit;
};

// The same two steps, with the hand-back done by a handler on the asynchronous bus: "Strike" leads
// to TakeTQHits, its "TQHit" to ApplyCohesionHits, and that to the rout. 3 + 2 = 5 reaches the
// quality of 5, which is also the rout points reported.
TEST(CohesionHitsOnTheBattleBus, HitsHandedBackAfterTheirAnnouncementRoutTheUnit) {
    fixtures::AppFixture fixture;
    AsynchronousBus battle("battle");
    // The battle bus hangs on the application, whose tasks deliver its posts.
    battle.AttachToBus(&fixture.app);
    auto unit = MakeUnit<HeavyInfantry, CombatUnitData>(5, 3);
    HitHandBack handBack(unit.get());
    Striker striker(unit.get());
    HitLog log;
    for (Component* component : std::vector<Component*>{unit.get(), &handBack, &striker, &log})
        component->AttachToBus(&battle);

    // The checks follow directly, with no step in between to run tasks, so the whole chain has to
    // be finished when this returns; the count of pending tasks below confirms that nothing is
    // left queued.
    log.PostNamedEmpty("Strike");

    EXPECT_EQ(striker.answer, 1);
    EXPECT_EQ(unit->PendingTQHits, 0);
    EXPECT_EQ(unit->CohesionHits, 5);
    EXPECT_EQ(unit->Routing, 1);
    EXPECT_EQ(unit->RoutPending, 0);
    EXPECT_THAT(log.All<UnitRoutData>("UnitRouted"),
                ElementsAre(UnitRoutData(static_cast<NATION>(3), 5, COMBAT_HEAVY_INFANTRY)));
    EXPECT_EQ(fixture.app.PendingTasks(), 0);
    // The components leave the battle bus first and the bus leaves the application last, all
    // before the locals are destroyed.
    for (Component* component : std::vector<Component*>{unit.get(), &handBack, &striker, &log})
        component->DetachFromBus();
    battle.DetachFromBus();
}

}  // namespace

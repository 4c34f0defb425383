// Casualties, routs and eliminations of a figure group: which figures fall to a cohesion hit and how (the
// same figures for the same hex, never more than stand, a pick that ends when nobody is left), the combat
// played figure by figure with its deaths spread over the fight, the rear rank stepping in, riderless
// horses, the rout with its debris, the rampage's and the elimination's falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/PHorse.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLancer.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/random.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"

namespace {

using figuretest::Hexes;
using figuretest::kRegion;

using Trace = std::vector<std::string>;

using Infantry = fixtures::GroupProbe<PInfantry>;
using Lancer = fixtures::GroupProbe<PLancer>;

LogicalCommandInfo CasualtyCommand(BusMessage id, ContainerBase* data, int16_t hex = 0) {
    return LogicalCommandInfo(0, data, hex, id);
}

LogicalCommandInfo Hit(int16_t percent, METHOD_DEATH cause) {
    return CasualtyCommand(msg::CohesionHit.Id(),
                           new Container<MethodOfDeathStruct>(MethodOfDeathStruct(percent, cause, -1)));
}

class CasualtyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(art.loaded);
        platform::ShownDice::Seed(7);
    }

    template <class Group>
    void Place(Group& group) {
        group.SetLayer(&art.primary);
        group.BuildLayout();
    }

    fixtures::CasualtyFixture art;
};

TEST_F(CasualtyTest, ACohesionHitTakesDownItsShareAndTheyFallAndDriftDownstream) {
    art.ground->drift[kRegion] = Hexes({kRegion, 506});
    Infantry group("Warrior", 1, 3, kRegion, 1);
    Place(group);
    ASSERT_TRUE(group.ExecuteCasualtyCommand(Hit(0, DEATH_MISSILE)));
    EXPECT_TRUE(group.Fallen().empty());
    for (int16_t i = 0; i < 8; ++i) EXPECT_EQ(group.FigureSprite(i)->EventCount(), 0);

    ASSERT_TRUE(group.ExecuteCasualtyCommand(Hit(100, DEATH_MISSILE)));
    // Three figures always stand; the hex decides which fall.
    const std::vector<int16_t> fallen = group.Fallen();
    EXPECT_EQ(fallen, (std::vector<int16_t>{0, 2, 3, 4, 5}));
    EXPECT_EQ(group.fallenCount, 5);
    EXPECT_EQ(group.destroyed, 1);
    EXPECT_EQ(group.fallingSprites.Count(), 5);
    for (const int16_t i : fallen) EXPECT_EQ(group.SlotOf(i), -1) << i;
    // A missile death is drawn from "Arrow" and "General"; the body drifts down one hex along the walking
    // data's level step (here in screen direction 7) at one and a half times its time and is hidden.
    ASSERT_EQ(group.StepDirectionBetween(kRegion, 506), 7);
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(0)),
              (Trace{"sound 17,1", "r505 (0,0) 0ms T2 d0 Arrow/1x1", "r506 (70,-70) 150ms T0 d-1 Arrow/1x1",
                     "r506 (7,9) 300ms T0 d-1 Arrow/1x1", "T10"}));
    EXPECT_EQ(group.FigureSprite(1)->EventCount(), 0);
    // At a slow stream it drifts three times slower.
    art.ground->slowDrift = 1;
    Infantry slow("Warrior", 1, 3, kRegion, 1);
    Place(slow);
    ASSERT_TRUE(slow.ExecuteCasualtyCommand(Hit(100, DEATH_MISSILE)));
    EXPECT_EQ(fixtures::QueuedEvents::Of(*slow.FigureSprite(0))[2].substr(0, 20), "r506 (70,-70) 50ms T");
}

TEST_F(CasualtyTest, TheHexAloneDecidesWhoFallsAndOnlyShownHitsAreDrawn) {
    struct Case {
        const char* what;
        int16_t region;
        int16_t percent;
        METHOD_DEATH cause;
        std::vector<int16_t> fallen;
        int16_t loss;
    };
    const Case cases[] = {
        {"half", kRegion, 50, DEATH_DEFAULT, {0, 4}, 50},
        {"another hex", 1210, 50, DEATH_DEFAULT, {0, 1}, 50},
        // A shock hit only records the loss: the combat shows it.
        {"shock", kRegion, 100, DEATH_SHOCK_ENTRY, {}, 100},
        // A hit shown by the combat display is not even recorded.
        {"shown by combat", kRegion, 100, DEATH_SHOWN_BY_COMBAT, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned seed : {1U, 99U}) {
            // The run-time generator plays no part in the pick.
            platform::ShownDice::Seed(seed);
            Infantry group("Warrior", 1, 3, c.region, 1);
            Place(group);
            group.ExecuteCasualtyCommand(Hit(c.percent, c.cause));
            EXPECT_EQ(group.Fallen(), c.fallen);
            EXPECT_EQ(group.cohesionLoss, c.loss);
        }
    }
}

// Records each figure's share of an animated combat.
class RecordingInfantry : public Infantry {
  public:
    using Infantry::Infantry;
    void BuildCasualtyDebris(int16_t m, int16_t where, bool chosen, std::vector<int32_t>& replaceTime,
                             std::vector<int16_t>& replaceFrom, int16_t k, const List<FrameInfo>& standing,
                             int16_t preferred, int16_t casualties, int16_t attackHex) override {
        const int16_t rear = RearPartner(m);
        Infantry::BuildCasualtyDebris(m, where, chosen, replaceTime, replaceFrom, k, standing, preferred,
                                      casualties, attackHex);
        if (chosen) deathTimes.push_back(rear >= 0 ? replaceTime[static_cast<size_t>(rear)] : -1);
        preferences.push_back(preferred);
        spread = casualties;
    }
    std::vector<int32_t> deathTimes;
    std::vector<int16_t> preferences;
    int16_t spread = -1;
};

TEST_F(CasualtyTest, PickingEndsWhenNobodyIsLeftToFall) {
    RecordingInfantry group("Warrior", 1, 3, kRegion, 1);
    Place(group);
    group.ExecuteCasualtyCommand(Hit(100, DEATH_DEFAULT));
    ASSERT_EQ(group.Fallen().size(), 5U);
    // The count of the fallen fell behind (cohesion restored where no slot was free): the next combat asks
    // for five more while three stand, and spreads its deaths over those three.
    group.fallenCount = 0;
    group.ExecuteCasualtyCommand(
        CasualtyCommand(msg::CombatAnimate.Id(), new Container<List<short>>(Hexes({405}))));
    EXPECT_EQ(group.Fallen().size(), 8U);
    EXPECT_EQ(group.spread, 3);
    EXPECT_EQ(group.fallenCount, 5);
    // Nobody left at all.
    group.fallenCount = 0;
    group.ExecuteCasualtyCommand(Hit(100, DEATH_DEFAULT));
    EXPECT_EQ(group.Fallen().size(), 8U);
    EXPECT_EQ(group.fallenCount, 5);
}

TEST_F(CasualtyTest, ArtWithoutDeathFramesMakesFiguresVanish) {
    Infantry group("Levy", 1, 3, kRegion, 1);
    Place(group);
    group.ExecuteCasualtyCommand(Hit(100, DEATH_DEFAULT));
    ASSERT_EQ(group.Fallen().size(), 5U);
    for (const int16_t i : group.Fallen())
        EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(i)), Trace{"T10"});
    // A bad payload is reported and changes nothing.
    art.fixture.platform.ScriptMessageBox(IDNO);
    Infantry other("Warrior", 1, 3, kRegion, 1);
    Place(other);
    EXPECT_TRUE(
        other.ExecuteCasualtyCommand(CasualtyCommand(msg::CohesionHit.Id(), new Container<short>(100))));
    EXPECT_TRUE(other.Fallen().empty());
    EXPECT_EQ(art.fixture.platform.MessageBoxes().size(), 1U);
    EXPECT_FALSE(other.ExecuteCasualtyCommand(CasualtyCommand(msg::RaiseFlags.Id(), nullptr)));
}

TEST_F(CasualtyTest, ACombatSpreadsItsDeathsOverTheFightAndTheFrontFacesTheEnemy) {
    RecordingInfantry group("Warrior", 1, 3, kRegion, 1);
    Place(group);
    // 2 of 5: the two deaths fall at a quarter and three quarters of the fight.
    group.ExecuteCasualtyCommand(Hit(40, DEATH_SHOCK_ENTRY));
    ASSERT_EQ(HexInDirection(kRegion, 2), 405);
    ASSERT_EQ(HexInDirection(kRegion, 8), 406);
    // Enemies on both front corners count as one straight ahead; a hex that is no neighbour counts not.
    group.ExecuteCasualtyCommand(
        CasualtyCommand(msg::CombatAnimate.Id(), new Container<List<short>>(Hexes({405, 406, 909}))));
    EXPECT_EQ(group.Fallen().size(), 2U);
    EXPECT_EQ(group.fallenCount, 2);
    EXPECT_EQ(group.deathTimes, (std::vector<int32_t>{1800, 5400}));
    EXPECT_EQ(group.preferences, std::vector<int16_t>(8, 1));
    // Enemies to the right and ahead on the left: each figure turns to the side it ranks first.
    RecordingInfantry flanked("Warrior", 1, 3, kRegion, 1);
    Place(flanked);
    flanked.ExecuteCasualtyCommand(CasualtyCommand(
        msg::CombatAnimate.Id(), new Container<List<short>>(Hexes({HexInDirection(kRegion, 3), 406}))));
    EXPECT_EQ(flanked.preferences, (std::vector<int16_t>{8, 8, 8, 3, 8, 8, 8, 3}));
}

TEST_F(CasualtyTest, AnEngagedSurvivorStrikesTwiceAndReturnsToItsRest) {
    Infantry group("Warrior", 1, 3, kRegion, 1);
    Place(group);
    group.ExecuteCasualtyCommand(
        CasualtyCommand(msg::CombatAnimate.Id(), new Container<List<short>>(Hexes({405})), 1));
    // Figure 1 faces the enemy ahead to the right (relative 2) after a short random wait: from its rest
    // (-9, -5) it closes to the lunge point (20, -12) away, strikes forward first (the hex marks it struck)
    // to twice the lunge and back to its rest, each move shaken a little, and comes back.
    EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(1)),
              (Trace{"T5", "T5", "T5", "T5", "T5", "sound 15,1", "r505 (13,-22) 591ms T0 d-1 CNE/1x3",
                     "r505 (27,-26) 1754ms T0 d3 CNE/1x6", "r505 (-15,-3) 1783ms T0 d3 CNE/3x6",
                     "r505 (35,-26) 1751ms T0 d3 CNE/1x6", "r505 (-8,-9) 1758ms T0 d3 CNE/3x6",
                     "r505 (-9,-5) 0ms T0 d-1 CNE/3x6", "r505 (0,0) 0ms T2 d-1 Standing/0x1", "sound 16,1"}));
    for (int16_t i = 0; i < 8; ++i) EXPECT_TRUE(group.busySprites.Contains(group.FigureSprite(i))) << i;
    EXPECT_TRUE(group.Fallen().empty());

    // Foot of the variant that holds its ground approach and strike without leaving the lunge point
    // (11, -17), only shaken by up to 10 across and 5 down or up.
    Infantry holding("Warrior", 1, 2, kRegion, 1);
    Place(holding);
    holding.ExecuteCasualtyCommand(
        CasualtyCommand(msg::CombatAnimate.Id(), new Container<List<short>>(Hexes({405})), 0));
    const Trace strokes = fixtures::QueuedEvents::Of(*holding.FigureSprite(1));
    int moves = 0;
    for (const std::string& line : strokes) {
        if (line.find(" T0 ") == std::string::npos || line.find(" 0ms ") != std::string::npos) continue;
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "r505 (%d,%d)", &x, &y), 2) << line;
        EXPECT_LE(std::abs(x - 11), 10) << line;
        EXPECT_LE(std::abs(y + 17), 5) << line;
        ++moves;
    }
    EXPECT_EQ(moves, 5) << "the approach and four strokes";
}

TEST_F(CasualtyTest, WithoutAnimationTheRearRankStepsIntoTheGap) {
    Infantry group("Warrior", 1, 3, kRegion, 1);
    Place(group);
    group.ExecuteCasualtyCommand(Hit(40, DEATH_SHOCK_ENTRY));
    group.ExecuteCasualtyCommand(
        CasualtyCommand(msg::CombatDontAnimate.Id(), new Container<List<short>>(Hexes({405}))));
    const std::vector<int16_t> fallen = group.Fallen();
    ASSERT_EQ(fallen.size(), 2U);
    for (const int16_t front : fallen) {
        ASSERT_LT(front, 4);
        const int16_t rear = group.RearPartner(front);
        EXPECT_EQ(group.SlotOf(rear), front);
        EXPECT_EQ(group.SlotOf(front), -1);
        const Point3D rest = group.SlotOffset(front, 1);
        EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(rear)),
                  (Trace{"r505 (" + std::to_string(rest.x) + "," + std::to_string(rest.y) +
                         ") 0ms T0 d-1 Standing/0x1"}));
        EXPECT_TRUE(group.fallingSprites.Contains(group.FigureSprite(front)));
    }
}

TEST_F(CasualtyTest, AFallenRiderLeavesAHorseThatTheLayerAdopts) {
    Lancer lancers("Rider", kRegion, 1, 1);
    lancers.SetLayer(&art.primary);
    // Attached, the group lays its riders out itself.
    lancers.AttachToBus(&art.primary);
    lancers.ExecuteCasualtyCommand(Hit(100, DEATH_SHOCK_ENTRY));
    lancers.ExecuteCasualtyCommand(
        CasualtyCommand(msg::CombatAnimate.Id(), new Container<List<short>>(Hexes({405})), 1));
    // Two riders always stay in the saddle.
    EXPECT_EQ(lancers.Fallen().size(), 4U);
    std::vector<PHorse*> horses;
    for (PhysicalObject* object : art.primary.Objects())
        if (auto* horse = dynamic_cast<PHorse*>(object)) horses.push_back(horse);
    ASSERT_EQ(horses.size(), 4U);
    size_t fled = 0;
    for (PHorse* horse : horses) {
        // The second lancer kind rides armoured horses, which show after seven hidden ticks.
        EXPECT_EQ(horse->ImageSet()->Name(), "Cataphracted Horse");
        EXPECT_EQ(horse->GetRegion(), kRegion);
        EXPECT_EQ(horse->DelayedStart(), 7);
        // Each has its one command: run off along a flight route, or fall where it stands.
        const std::vector<LogicalCommandInfo> commands = fixtures::QueuedCommands::Of(*horse);
        ASSERT_EQ(commands.size(), 1U);
        if (commands[0].command == LOGICAL_OBJECT_MOVED) {
            ++fled;
        } else {
            EXPECT_EQ(commands[0].command, msg::CohesionHit.Id());
            auto* hit = dynamic_cast<Container<MethodOfDeathStruct>*>(commands[0].data.get());
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(*hit->Data(), MethodOfDeathStruct(100, DEATH_DEFAULT, -1));
        }
    }
    EXPECT_EQ(fled, art.ground->headings.size());
    // Riders now and then rear after a forward stroke: the rearing frames towards the enemy (north-east),
    // the middle one again, then standing that way.
    int rearing = 0;
    for (int16_t i = 0; i < lancers.FigureCount(); ++i) {
        if (lancers.FigureSprite(i) == nullptr) continue;
        for (const std::string& line : fixtures::QueuedEvents::Of(*lancers.FigureSprite(i))) {
            if (line.find(" RNE/") == std::string::npos) continue;
            EXPECT_EQ(line, "r505 (0,0) 0ms T2 d-1 RNE/0x7");
            ++rearing;
        }
    }
    EXPECT_GT(rearing, 0);
}

TEST_F(CasualtyTest, ARoutDropsSpearsShieldsAndHelmetsAndRunsOff) {
    Infantry group("Warrior", 1, 3, kRegion, 1);
    Place(group);
    const List<short> path = Hexes({kRegion, 406, 306});
    group.ExecuteCasualtyCommand(CasualtyCommand(msg::TerminalRout.Id(), new Container<List<short>>(path)));
    EXPECT_EQ(group.region, 306);
    EXPECT_EQ(group.routed, 1);
    EXPECT_EQ(group.walkGroup, group.ImageSet()->FindGroup("RoutN"));
    // Three pieces of debris a figure, kept by the group and shown 5, 6 and 15 ticks later.
    ASSERT_EQ(group.keptSprites.size(), 24U);
    for (size_t piece = 0; piece < 3; ++piece) {
        auto* debris = dynamic_cast<VXSprite*>(group.keptSprites[piece].get());
        ASSERT_NE(debris, nullptr);
        int ticks = 0;
        for (int32_t now = 0; debris->IsHidden() || ticks == 0; now += 100) {
            debris->Update(now);
            ++ticks;
        }
        EXPECT_EQ(ticks - 2, (std::vector<int>{5, 6, 15})[piece]) << piece;
        EXPECT_TRUE(group.busySprites.Contains(debris));
    }
    // The helmet flies towards the first step (north-west) from figure 0's rest.
    const auto* helmet = dynamic_cast<VXSprite*>(group.keptSprites[2].get());
    EXPECT_EQ(helmet->GetFrame().name, "Helmet");
    EXPECT_EQ(helmet->GetZoomPosition(0), Point(400 - 32 - 92, 200 - 5 - 83));
    // A figure drops its spear frames, then runs throwing its helmet and ends routed.
    const Trace figure = fixtures::QueuedEvents::Of(*group.FigureSprite(0));
    ASSERT_GE(figure.size(), 5U);
    EXPECT_EQ(Trace(figure.begin(), figure.begin() + 4),
              (Trace{"T5", "T5", "r505 (0,0) 0ms T2 d-1 DropN/0x5", "sound 10,1"}));
    EXPECT_EQ(figure[5].substr(figure[5].size() - 13), "HelmetNW/0x13");
    EXPECT_EQ(figure.back(), "r306 (0,0) 0ms T2 d4 StandingR/0x1");

    // A routed group routs on without dropping more; spearless foot drops no spear.
    group.ExecuteCasualtyCommand(
        CasualtyCommand(msg::TerminalRout.Id(), new Container<List<short>>(Hexes({306, 206}))));
    EXPECT_EQ(group.keptSprites.size(), 24U);
    Infantry spearless("Warrior", 1, 2, kRegion, 1);
    Place(spearless);
    spearless.ExecuteCasualtyCommand(
        CasualtyCommand(msg::TerminalRout.Id(), new Container<List<short>>(path)));
    EXPECT_EQ(spearless.keptSprites.size(), 16U);
    // Art without rout frames only loses its flag.
    Infantry levy("Levy", 1, 3, kRegion, 1);
    Place(levy);
    levy.ExecuteCasualtyCommand(CasualtyCommand(msg::TerminalRout.Id(), new Container<List<short>>(path)));
    EXPECT_EQ(levy.region, kRegion);
    EXPECT_EQ(levy.FigureSprite(0)->EventCount(), 0);
}

TEST_F(CasualtyTest, ARampageTakesTheNextFiguresInOrderAfterAPause) {
    Infantry group("Warrior", 1, 3, kRegion, 1);
    Place(group);
    group.cohesionLoss = 60;
    group.fallenCount = 1;
    group.ExecuteCasualtyCommand(CasualtyCommand(msg::RampageDie.Id(), nullptr));
    EXPECT_EQ(group.Fallen(), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(group.fallenCount, 3);
    const Trace trace = fixtures::QueuedEvents::Of(*group.FigureSprite(1));
    Trace pause(8, "T5");
    pause.push_back("sound 17,1");
    EXPECT_EQ(Trace(trace.begin(), trace.begin() + 9), pause);
    EXPECT_EQ(group.SlotOf(1), 1);
}

TEST_F(CasualtyTest, AnEliminatedUnitFallsWholeOrVanishes) {
    for (const short animate : {1, 0}) {
        Infantry group("Warrior", 1, 3, kRegion, 1);
        Place(group);
        group.ExecuteCasualtyCommand(
            CasualtyCommand(msg::EliminateFigures.Id(), new Container<short>(animate)));
        EXPECT_EQ(group.Fallen().size(), 8U);
        EXPECT_EQ(group.fallenCount, 8);
        EXPECT_EQ(group.fallingSprites.Count(), 8);
        EXPECT_EQ(fixtures::QueuedEvents::Of(*group.FigureSprite(7))[0], animate != 0 ? "sound 17,1" : "T10");
    }
}

}  // namespace

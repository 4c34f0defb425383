// The throwing figures: the javelin volley on foot, mounted and in chariots, the axe volley, the light
// infantry's combat throw, and the kinds each throwing class is.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/figures/MissileImages.h"
#include "game/figures/PAxeman.h"
#include "game/figures/PJavelinist.h"
#include "game/figures/PMountedJavelinist.h"
#include "platform/core/random.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/MissileArt.h"

namespace {

using figuretest::kRegion;
using figuretest::Volley;

using Trace = std::vector<std::string>;
using fixtures::QueuedEvents;
using fixtures::Shooter;
using fixtures::Undelayed;

// Gives the "(x,y)" text a trace line shows for a figure in its own slot, moved by shift. The slot
// offset is looked up by the group's present facing, so the expected positions follow the layout
// instead of repeating its numbers.
std::string Rest(const VXPhysicalObject& group, int16_t figure, Point shift = Point()) {
    const Point3D rest = group.SlotOffset(group.SlotOf(figure), static_cast<int32_t>(group.Facing()));
    return "(" + std::to_string(rest.x + shift.x) + "," + std::to_string(rest.y + shift.y) + ")";
}

// Seeding the dice before a group is made keeps their draws the same from run to run. The art has
// to be loaded first, so a failed load stops the test in SetUp.
class ThrowerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(art.loaded);
        platform::ShownDice::Seed(5);
    }
    // The layer is set before BuildLayout, which creates the figure and missile sprites the tests
    // read. The result keeps the type Shooter<Group>, because a test may need members the plain
    // group lacks, such as towers.
    template <class Group>
    std::unique_ptr<Shooter<Group>> Make(const std::string& name, int16_t kind = missiles::kJavelins,
                                         uint32_t facing = 1) {
        auto group = std::make_unique<Shooter<Group>>(name, kind, kRegion, facing);
        group->SetLayer(&art.primary);
        group->BuildLayout();
        return group;
    }

    fixtures::MissileFixture art;
};

// ExecuteCommand queues the whole throw at once, so the test reads the plan from the sprites'
// queues without ticking the clock.
TEST_F(ThrowerTest, FootJavelinsStepIntoTheThrowAndComeDownAtTheTarget) {
    auto javelins = Make<PJavelinist>("Archer");
    // East, 320 pixels: aimed 50 short, the top of the arc 135 along, 5 back and 10 up, at 300 a second.
    javelins->ExecuteCommand(Volley(3, 905));
    // The hexes are 320 pixels apart and the aim falls 50 short, so the javelin travels 270
    // across, from 400 to 670, at the same height.
    EXPECT_EQ(javelins->Target(), Point3D(670, 200, 0));
    // The thrower steps six pixels back from the throw, throws on the spot and returns to his
    // slot. He stands in frame 2 while aiming, the direction 3 less one, and in frame 0
    // afterwards, for facing 1. Undelayed lets one expected trace serve whether or not this figure
    // drew a late start.
    EXPECT_EQ(
        Undelayed(QueuedEvents::Of(*javelins->FigureSprite(0))),
        (Trace{"r505 " + Rest(*javelins, 0, {-6, 0}) + " 0ms T0 d-1 Standing/2x2",
               "r505 (0,0) 0ms T2 d-1 ME/1x12", "r505 " + Rest(*javelins, 0) + " 0ms T0 d-1 Standing/0x1"}));
    const Trace missile = Undelayed(QueuedEvents::Of(*javelins->MissileSprite(0)));
    // The launch offset east is (30, 5).
    ASSERT_EQ(missile.size(), 8U);
    EXPECT_EQ(missile[1], "r505 " + Rest(*javelins, 0, {30, 5}) + " 0ms T0 d-1 Default/0x1");
    EXPECT_EQ(missile[2], "r505 " + Rest(*javelins, 0, {30, 5}) + " 0ms T2 d-1 Default/0x4");
    // Half of the 270 pixels is 135; with the top drawn 5 back the rise covers 130, which at 300 a
    // second takes 433 ms. The fall covers the other 140 in 466 ms. Both times drop the fraction.
    EXPECT_NE(missile[3].find(" 433ms T0 d-1 E/0x1"), std::string::npos) << missile[3];
    EXPECT_EQ(missile[4], "sound 4,0");
    EXPECT_NE(missile[5].find(" 466ms T0 d-1 E/1x1"), std::string::npos) << missile[5];
    // The same sprite serves the next throw, so it ends in its resting frame at the figure's slot,
    // without the launch offset.
    EXPECT_EQ(missile[7], "r505 " + Rest(*javelins, 0) + " 1000ms T0 d-1 Default/0x1");
}

TEST_F(ThrowerTest, TheVolleyVariesWithTheDirectionTheTowerAndTheThrowers) {
    // approach is the figure's shift from its slot before throwing, and throwing its frames; wait,
    // rise and fall are the missile's frames. Frames read as name, first frame and count:
    // "MN/1x12" is twelve frames of MN from frame 1.
    struct Case {
        std::string what;
        int32_t direction;
        bool tower;
        std::string approach, throwing, wait, rise, fall;
    };
    // A foot thrower steps to the release point of the direction; riders, chariots and axemen throw
    // where they stand. Javelins at a tower rise all the way, and come down rising southward.
    const Case cases[] = {
        {"foot", 1, false, "(0,4)", "MN/1x12", "Default/0x4", "N/0x1", "N/1x1"},
        {"foot", 8, false, "(0,0)", "MNW/1x12", "Default/0x4", "NW/0x1", "NW/1x1"},
        {"foot", 5, false, "(0,-4)", "MS/1x12", "Default/0x4", "S/0x1", "S/0x1"},
        {"foot", 2, true, "(-6,3)", "MNE/1x12", "Default/0x4", "NE/0x1", "NE/0x1"},
        {"rider", 2, false, "(0,0)", "MNE/0x11", "Default/0x3", "NE/0x1", "NE/1x1"},
        {"short rider", 2, false, "(0,0)", "MNE/0x11", "Default/0x3", "NE/0x1", "NE/1x1"},
        {"chariot", 6, false, "(0,0)", "MSW/1x12", "Default/0x4", "SW/0x1", "SW/1x1"},
        {"axe", 5, false, "(0,0)", "MS/1x12", "Default/0x3", "S/0x2", "S/2x1"},
        {"axe", 3, true, "(0,0)", "ME/1x12", "Default/0x3", "E/0x2", "E/0x1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " " + std::to_string(c.direction));
        std::unique_ptr<PMissileUnit> group;
        // The towers set belongs to Shooter and cannot be reached through PMissileUnit, so its
        // address is taken before the group moves into the base pointer. Moving a unique_ptr
        // leaves the object where it is, so the address holds for as long as group does.
        std::set<int16_t>* towers = nullptr;
        const auto make = [&](auto made) {
            towers = &made->towers;
            group = std::move(made);
        };
        // A new kind of row needs its own branch here: if none matches, group and towers stay null
        // and are dereferenced below.
        if (c.what == "foot") make(Make<PJavelinist>("Archer", missiles::kLightJavelins));
        if (c.what == "rider") make(Make<PMountedJavelinist>("Horse Archer", missiles::kMountedJavelins));
        if (c.what == "short rider")
            make(Make<PMountedJavelinist>("Light Rider", missiles::kMountedJavelins));
        if (c.what == "chariot") make(Make<PChariotJavelinist>("Chariot", missiles::kLightJavelins));
        if (c.what == "axe") make(Make<PAxeman>("Axeman", missiles::kAxes));
        // The tower must be in place before the command, since the target's height and the arc are
        // fixed when the volley is executed.
        if (c.tower) towers->insert(909);
        // The target hex is 909 in every row, so the differences in the frames come from the
        // direction, the thrower and the tower, not from the distance.
        group->ExecuteCommand(Volley(c.direction, 909));
        const Trace figure = Undelayed(QueuedEvents::Of(*group->FigureSprite(0)));
        ASSERT_EQ(figure.size(), 3U);
        const Point3D rest = group->SlotOffset(0, 1);
        // stoi stops at the first character that is no digit, so "(-6,3)" gives -6 from after the
        // bracket and 3 from after the comma.
        const Point3D approach(static_cast<int16_t>(std::stoi(c.approach.substr(1))),
                               static_cast<int16_t>(std::stoi(c.approach.substr(c.approach.find(',') + 1))),
                               0);
        EXPECT_EQ(figure[0], "r505 (" + std::to_string(rest.x + approach.x) + "," +
                                 std::to_string(rest.y + approach.y) + ") 0ms T0 d-1 Standing/" +
                                 std::to_string(c.direction - 1) + "x2");
        EXPECT_EQ(figure[1], "r505 (0,0) 0ms T2 d-1 " + c.throwing);
        const Trace missile = Undelayed(QueuedEvents::Of(*group->MissileSprite(0)));
        ASSERT_EQ(missile.size(), 8U);
        EXPECT_EQ(missile[2].substr(missile[2].find("Default")), c.wait);
        EXPECT_EQ(missile[3].substr(missile[3].rfind(' ') + 1), c.rise);
        EXPECT_EQ(missile[5].substr(missile[5].rfind(' ') + 1), c.fall);
        // Screen y grows downward, so a target on a tower lies 76 pixels higher, at 284 instead of
        // 360.
        EXPECT_EQ(group->Target().y, c.tower ? 360 - 76 : 360);
    }
}

// Each digit of phases is the frame shown for one step of the throw: "111112333333" is five steps
// of frame 1, one of frame 2 and six of frame 3, twelve in all. The riders' strings have eleven,
// matching their 0x11 event.
TEST_F(ThrowerTest, EachThrowerThrowsInItsOwnPhases) {
    struct Case {
        std::string what, phases;
    };
    // Riders whose art has four throwing frames throw 2-4-1-4, with fewer 4-1-6; foot and chariots
    // 5-1-6 from the second frame, axemen 5-1-1-5.
    const Case cases[] = {{"Horse Archer", "00111123333"},
                          {"Light Rider", "00001222222"},
                          {"Archer", "111112333333"},
                          {"Chariot", "111112333333"},
                          {"Axeman", "111112344444"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PMissileUnit> group;
        if (c.what == "Horse Archer" || c.what == "Light Rider")
            group = Make<PMountedJavelinist>(c.what, missiles::kMountedJavelins);
        if (c.what == "Archer") group = Make<PJavelinist>(c.what);
        if (c.what == "Chariot") group = Make<PChariotJavelinist>(c.what);
        if (c.what == "Axeman") group = Make<PAxeman>(c.what, missiles::kAxes);
        group->ExecuteCommand(Volley(3, 905));
        const VXSprite& figure = *group->FigureSprite(0);
        // The throw is the second event, after the step to the release point; a late start puts a
        // T9 in front and moves it to the third.
        const size_t throwAt = QueuedEvents::Of(figure).front() == "T9" ? 2 : 1;
        EXPECT_EQ(fixtures::EventFrames::Of(figure, throwAt), c.phases);
    }
}

// A late figure has its T9 first, but its javelin has it fourth, after the placing and the wait in
// hand and just before the rise. Were one delayed without the other, the javelin would leave the
// hand at the wrong moment.
TEST_F(ThrowerTest, AboutHalfTheThrowersStartATickLateAndTheirJavelinsWaitWithThem) {
    auto javelins = Make<PJavelinist>("Archer");
    javelins->ExecuteCommand(Volley(2, 802));
    int late = 0;
    for (int16_t i = 0; i < 8; ++i) {
        const Trace figure = QueuedEvents::Of(*javelins->FigureSprite(i));
        const Trace missile = QueuedEvents::Of(*javelins->MissileSprite(i));
        const bool delayed = figure.front() == "T9";
        late += delayed ? 1 : 0;
        ASSERT_EQ(missile.size(), delayed ? 9U : 8U);
        EXPECT_EQ(missile[3] == "T9", delayed) << i;
    }
    // The number of late throwers hangs on the dice, so the test asks just that some start late
    // and some do not.
    EXPECT_GT(late, 0);
    EXPECT_LT(late, 8);
}

TEST_F(ThrowerTest, LightInfantryThrowsAtTheEnemyItFacesAndTheOthersFightHandToHand) {
    // Straight ahead facing up: the figure left of the middle throws north-west.
    auto javelins = Make<PJavelinist>("Archer");
    // One entry for each of the eight figures.
    std::vector<int32_t> replaceTime(8, -1);
    std::vector<int16_t> replaceFrom(8, -1);
    const List<FrameInfo> standing = RepeatedFrame("Standing", 0, 1);
    javelins->BuildCasualtyDebris(0, kRegion, false, replaceTime, replaceFrom, 0, standing, 1, 0, 0);
    const Trace figure = QueuedEvents::Of(*javelins->FigureSprite(0));
    ASSERT_EQ(figure.size(), 8U);
    EXPECT_EQ(figure[2], "r505 " + Rest(*javelins, 0, {13, 8}) + " 500ms T0 d-1 NW/2x3");
    EXPECT_EQ(figure[3], "r505 (0,0) 0ms T2 d-1 MNW/1x22");
    const Trace missile = QueuedEvents::Of(*javelins->MissileSprite(0));
    ASSERT_EQ(missile.size(), 8U);
    // From his hand where he stands to throw: the launch point north-west on the screen, (-10, 20), from
    // the stance (13, 8) he stepped to.
    EXPECT_EQ(missile[1], "r505 " + Rest(*javelins, 0, {3, 28}) + " 0ms T0 d-1 Default/0x1");
    // The javelin waits nine frames here against four in the volley, as the combat throw itself is
    // longer: 22 frames against 12.
    EXPECT_EQ(missile[2], "r505 " + Rest(*javelins, 0, {3, 28}) + " 0ms T2 d-1 Default/0x9");

    // The hand-to-hand kinds strike with the foot soldier's strokes instead.
    auto legion = Make<PLegionnaire>("Archer", missiles::kPilumJavelins);
    // The same call on a legionnaire leaves the missile's queue empty, so his javelin stays at
    // rest while he fights.
    legion->BuildCasualtyDebris(0, kRegion, false, replaceTime, replaceFrom, 0, standing, 1, 0, 0);
    EXPECT_TRUE(QueuedEvents::Of(*legion->MissileSprite(0)).empty());
    EXPECT_EQ(QueuedEvents::Of(*legion->FigureSprite(0)).front(), "T5");
}

TEST_F(ThrowerTest, EachThrowingClassIsItsKind) {
    struct Case {
        std::unique_ptr<PMissileUnit> group;
        const std::type_info& kind;
        int32_t figureType;
        int16_t figures, missileKind;
        bool shield;
    };
    // The axeman is made with kJavelins but expected to carry kAxes: the class settles its own
    // missile kind, whatever it is given.
    Case cases[] = {
        {Make<PJavelinist>("Archer", missiles::kLightJavelins), typeid(PJavelinist), kFigureFoot, 8,
         missiles::kLightJavelins, false},
        {Make<PShockingJavelinist>("Archer", missiles::kJavelins), typeid(PShockingJavelinist), kFigureFoot,
         8, missiles::kJavelins, true},
        {Make<PCohort>("Archer", missiles::kPilumJavelins), typeid(PCohort), kFigureFootC, 8,
         missiles::kPilumJavelins, true},
        {Make<PAxeman>("Axeman", missiles::kJavelins), typeid(PAxeman), kFigureFootB, 8, missiles::kAxes,
         true},
        {Make<PMountedJavelinist>("Horse Archer", missiles::kMountedJavelins), typeid(PMountedJavelinist),
         kFigureMounted, 6, missiles::kMountedJavelins, false},
        {Make<PChariotJavelinist>("Chariot", missiles::kLightJavelins), typeid(PChariotJavelinist),
         kFigureChariot, 3, missiles::kLightJavelins, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.figureType);
        const std::unique_ptr<VXPhysicalObject> clone(c.group->CloneFigure(kRegion, 4));
        auto* thrower = dynamic_cast<PMissileUnit*>(clone.get());
        ASSERT_NE(thrower, nullptr);
        // typeid on a reference gives the object's real class, so the clone must be exactly the
        // class named. The dynamic_cast above would also accept a class derived from PMissileUnit
        // by way of another.
        const PMissileUnit& made = *thrower;
        EXPECT_EQ(typeid(made), c.kind);
        EXPECT_EQ(thrower->FigureType(), c.figureType);
        EXPECT_EQ(thrower->MissileKind(), c.missileKind);
        // The counts are read from the original, which has its layout; the clone is given neither
        // layer nor layout here.
        EXPECT_EQ(c.group->FigureCount(), c.figures);
        EXPECT_EQ(c.group->MissileSpriteCount(), c.figures);
        EXPECT_EQ(c.group->MissileSprite(static_cast<int16_t>(c.figures - 1))->PlaysAllSoundEvents(), 1);
        // The caller owns the sprite AddShields returns, and null means this class carries no
        // shield.
        const std::unique_ptr<VXSprite> shield(c.group->AddShields(0));
        EXPECT_EQ(shield != nullptr, c.shield);
    }
    // The chariots stand by their table and turn quickly.
    auto chariots = Make<PChariotJavelinist>("Chariot", missiles::kLightJavelins, 5);
    EXPECT_EQ(chariots->FigureSprite(2)->PlaysAllSoundEvents(), 1);
    EXPECT_EQ(chariots->SlotOffset(1, 5), Point3D(27, 10, 0));
    // No chariot stands behind the first, which is reported as -1.
    EXPECT_EQ(chariots->RearPartner(0), -1);
    EXPECT_EQ(chariots->GetTurnSpeed(), 166);
    EXPECT_EQ(PAxeman("Axeman", missiles::kJavelins, kRegion, 1).AddSpears(0), nullptr);
}

}  // namespace

// The leader's figure: the commands he ignores, his standard raised (waving or not) and lowered, his wound,
// his fall and the new leader in his place, his teleport and his saved standing frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/figures/Flag.h"
#include "game/figures/PLeader.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/random.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"

namespace {

using figuretest::kRegion;

using Trace = std::vector<std::string>;

// Re-exports protected members and the constructors of PLeader, so the tests can read its state
// and set parts of it (stepDirection, destroyed) without playing the commands that would lead
// there. It adds no behaviour: what runs is PLeader's own code.
class Chief : public PLeader {
  public:
    using PLeader::busySprites;
    using PLeader::cohesionLoss;
    using PLeader::destroyed;
    using PLeader::fallingSprites;
    using PLeader::flag;
    using PLeader::flagsRaised;
    using PLeader::keptSprites;
    using PLeader::PLeader;
    using PLeader::region;
    using PLeader::stepDirection;
    using PLeader::walkGroup;
    using PLeader::waveGroup;
};

// Builds a command from id and payload alone, with the hex left at 0. The tests hand over the
// payload as a fresh allocation and do not delete it themselves.
LogicalCommandInfo LeaderCommand(BusMessage id, ContainerBase* data = nullptr) {
    return LogicalCommandInfo(0, data, 0, id);
}

class PLeaderTest : public ::testing::Test {
  protected:
    // The dice are seeded before the layout is built, so whatever it rolls is the same in each
    // run. The layer is set first, as in the other figure fixtures.
    PLeaderTest() {
        platform::ShownDice::Seed(3);
        chief.SetLayer(&art.primary);
        chief.BuildLayout();
    }

    // Looks figure 0 up afresh at each call. After an elimination that is the new leader, so the
    // test of the fall keeps its own pointer to the old one.
    Trace Events() const { return fixtures::QueuedEvents::Of(*chief.FigureSprite(0)); }

    // Declared before the chief, and so built before him and destroyed after him: he is given a
    // pointer to the layer inside it.
    fixtures::CasualtyFixture art;
    Chief chief{"Chief", kRegion, 4, 0};
};

// Changing just the last constructor argument from 0 to 1 turns figure type 4 into 5.
TEST_F(PLeaderTest, ALeaderStandsAloneTurnsQuicklyAndTakesNoLosses) {
    EXPECT_EQ(chief.FigureType(), 4);
    EXPECT_EQ(Chief("Chief", kRegion, 4, 1).FigureType(), 5);
    EXPECT_EQ(chief.FigureCount(), 1);
    EXPECT_EQ(chief.waveGroup, chief.ImageSet()->FindGroup("ASN"));
    // 50000 / 260 and 20000 / 166: he turns in 192 or 120.
    for (const auto& [direction, divisor] :
         std::vector<std::pair<int32_t, int32_t>>{{3, 260}, {7, 260}, {2, 166}}) {
        chief.stepDirection = direction;
        EXPECT_EQ(chief.GetTurnSpeed(), divisor) << direction;
    }
    // The hit carries 100 rather than 0, so a leader who obeyed it would show in the checks below.
    const std::vector<LogicalCommandInfo> ignored = {
        LeaderCommand(msg::CohesionHit.Id(),
                      new Container<MethodOfDeathStruct>(MethodOfDeathStruct(100, DEATH_DEFAULT, -1))),
        LeaderCommand(msg::RestoreCohesion.Id(), new Container<short>(0)),
        LeaderCommand(msg::TerminalRout.Id(), new Container<List<short>>()),
        LeaderCommand(msg::RampageDie.Id()),
        LeaderCommand(msg::CombatAnimate.Id(), new Container<List<short>>()),
        LeaderCommand(BusMessage(Message<NoData>("RampageCohesionHit").Id())),
    };
    // The commands run on one chief without a reset between them, so the checks below cover their
    // sum: a single obeyed command is enough to fail them.
    for (const LogicalCommandInfo& command : ignored) chief.ExecuteCommand(command);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(chief.cohesionLoss, 0);
    EXPECT_EQ(chief.destroyed, 0);
    EXPECT_TRUE(chief.busySprites.IsEmpty());
    EXPECT_TRUE(chief.fallingSprites.IsEmpty());
}

TEST_F(PLeaderTest, HisStandardWavesWhileRaisedAndHeStandsWhenItIsLowered) {
    chief.ExecuteCommand(LeaderCommand(msg::RaiseFlags.Id()));
    EXPECT_EQ(chief.flagsRaised, 1);
    EXPECT_EQ(chief.flag, chief.FigureSprite(0));
    EXPECT_EQ(Events(), (Trace{"r505 (-35,11) 0ms T3 d-1 ASSE/0x4"}));

    // No Update has run since the raise, so its event may still stand ahead in the queue; hence
    // the look at the last line alone.
    chief.ExecuteCommand(LeaderCommand(BusMessage(Message<NoData>("LowerFlags").Id())));
    EXPECT_EQ(chief.flagsRaised, 0);
    EXPECT_EQ(chief.flag, nullptr);
    EXPECT_EQ(Events().back(), "r505 (0,0) 0ms T2 d-1 Standing/3x1");
    EXPECT_TRUE(chief.busySprites.Contains(chief.FigureSprite(0)));

    // Without animated flags he is marked but nothing plays; a destroyed leader raises nothing.
    Flag::ClearWaving();
    Chief still("Chief", kRegion, 4, 0);
    still.BuildLayout();
    still.ExecuteCommand(LeaderCommand(msg::RaiseFlags.Id()));
    EXPECT_EQ(still.flagsRaised, 1);
    EXPECT_EQ(still.flag, still.FigureSprite(0));
    EXPECT_EQ(still.FigureSprite(0)->EventCount(), 0);
    Chief fallen("Chief", kRegion, 4, 0);
    fallen.BuildLayout();
    // Set by hand, which tests the refusal without playing a death first.
    fallen.destroyed = 1;
    fallen.ExecuteCommand(LeaderCommand(msg::RaiseFlags.Id()));
    EXPECT_EQ(fallen.flagsRaised, 0);
    EXPECT_EQ(fallen.flag, nullptr);
}

// Standing, waving and walking pictures must change together, or a wounded leader would look whole
// again as soon as he walked or raised his standard.
TEST_F(PLeaderTest, AWoundedLeaderWalksWavesAndStandsWounded) {
    chief.ExecuteCommand(LeaderCommand(msg::WoundedLeader.Id(), new Container<WoundedLeaderInfo>()));
    EXPECT_EQ(chief.StandingName(), "StandingWA");
    EXPECT_EQ(chief.waveGroup, chief.ImageSet()->FindGroup("ASNWA"));
    EXPECT_EQ(chief.walkGroup, chief.ImageSet()->FindGroup("NWA"));
    EXPECT_EQ(Events(), (Trace{"r505 (0,0) 0ms T2 d-1 StandingWA/3x1"}));
}

TEST_F(PLeaderTest, AFallenLeaderIsLaidDownAndANewOneShowsInHisPlace) {
    art.ground->drift[kRegion] = List<short>();
    // Raised first, so that the null flag further down shows the fall taking the standard away and
    // not a flag that was never set.
    chief.ExecuteCommand(LeaderCommand(msg::RaiseFlags.Id()));
    // Fetched before the elimination, since FigureSprite(0) answers with the successor afterwards.
    // The pointer stays good because keptSprites holds the old sprite.
    VXSprite* old = chief.FigureSprite(0);
    chief.ExecuteCommand(LeaderCommand(msg::EliminateFigures.Id()));
    // The old figure falls and lies on the field: no longer his, out of point selection, and not lost.
    EXPECT_EQ(fixtures::QueuedEvents::Of(*old).at(1), "sound 17,4");
    EXPECT_TRUE(chief.fallingSprites.Contains(old));
    EXPECT_TRUE(old->IsPassive());
    ASSERT_EQ(chief.keptSprites.size(), 1U);
    EXPECT_EQ(chief.keptSprites[0].get(), old);
    EXPECT_EQ(chief.flag, nullptr);
    // The new leader stands in his place after eight ticks.
    VXSprite* next = chief.FigureSprite(0);
    ASSERT_NE(next, old);
    EXPECT_TRUE(chief.IsFigureAlive(0));
    EXPECT_TRUE(chief.busySprites.Contains(next));
    // Hex 505 has its middle at (5 * 80, 5 * 40) = (400, 200); the leader's rest of (-35, 11)
    // makes that (365, 211).
    EXPECT_EQ(next->GetZoomPosition(0), Point(365, 211));
    int ticks = 0;
    // The first update hides him, the checks at ticks 1 to 8 find him hidden, and the ninth update
    // empties the queue and shows him.
    for (int32_t now = 0; next->EventCount() > 0; now += 100, ++ticks) {
        EXPECT_EQ(next->IsHidden(), ticks > 0) << ticks;
        next->Update(now);
    }
    EXPECT_EQ(ticks, 9);
    EXPECT_FALSE(next->IsHidden());
}

TEST_F(PLeaderTest, HeStandsAndWavesAsideOfTheFlagsOfTheHexesInFrontOfHis) {
    // The flag of a unit in the hex straight in front of his hangs at his chest, those of the hexes in front
    // to either side at his head: each cloth, 10 pixels either side of its pole, clears his figure, 15
    // either side of his feet. The map's hexes in front stand (0, 96) and (+-65, 48) from his at full size.
    for (const bool raised : {false, true}) {
        // The standing pass must come first, since nothing lowers the standard again. The update
        // plays the queued event, which is what puts him in his waving place.
        if (raised) {
            chief.ExecuteCommand(LeaderCommand(msg::RaiseFlags.Id()));
            chief.FigureSprite(0)->Update(0);
        }
        const Point feet = chief.FigureSprite(0)->GetZoomPosition(0);
        for (const Point front : {Point(0, 96), Point(65, 48), Point(-65, 48)}) {
            // Tries the pole up to 5 pixels off its place. The tightest case is the hex to the
            // left: -65 + 5 = -60 against his feet at -35 leaves exactly the 25 required, 10 for
            // the cloth and 15 for him.
            for (int16_t x = -5; x <= 5; ++x) {
                const Flag flag(kRegion, Point3D(static_cast<int16_t>(front.x + x), front.y, 0), 0, 0, 0);
                EXPECT_GE(std::abs(flag.GetZoomPosition(0).x - feet.x), 25)
                    << (raised ? "waving " : "standing ") << front.x << "," << front.y << " " << x;
            }
        }
    }
}

TEST_F(PLeaderTest, ATeleportMovesHimUnlessItLeadsNowhere) {
    chief.ExecuteCommand(LeaderCommand(msg::UnitTeleport.Id(), new Container<List<short>>()));
    EXPECT_EQ(chief.region, kRegion);
    EXPECT_TRUE(Events().empty());
    List<short> path;
    path.Append(kRegion);
    path.Append(707);
    chief.ExecuteCommand(LeaderCommand(msg::UnitTeleport.Id(), new Container<List<short>>(path)));
    EXPECT_EQ(chief.region, 707);
    // A change of hex without a frame comes first, then the standing picture at his rest in 707.
    // The event type is asked of VXSprite, so the text follows its value.
    EXPECT_EQ(Events(), (Trace{"r707 (0,0) 0ms T" + std::to_string(VXSprite::ChangeRegionType()) + " d-1",
                               "r707 (-35,11) 0ms T0 d-1 Standing/3x1"}));
}

TEST_F(PLeaderTest, TheSavedFormKeepsHisWoundAndRefusesAnUnknownName) {
    chief.ExecuteCommand(LeaderCommand(msg::WoundedLeader.Id(), new Container<WoundedLeaderInfo>()));
    SuperString saved;
    chief.Write(saved);
    const std::string bytes = saved.Bytes();
    ASSERT_GE(bytes.size(), 12U);
    // The name comes first, behind a two-byte length with the low byte in front: 10, 0, then ten
    // letters. The explicit 12 is needed because the zero byte would otherwise end the literal.
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x0a\x00StandingWA", 12));

    Chief copy("Chief", kRegion, 4, 0);
    copy.BuildLayout();
    copy.Read(saved);
    EXPECT_FALSE(saved.Failed());
    EXPECT_EQ(copy.StandingName(), "StandingWA");

    // A name with path parts marks the stream as failed and leaves the reader's earlier name in
    // place.
    SuperString damaged;
    WriteString(damaged, "Standing\\..\\x");
    copy.Read(damaged);
    EXPECT_TRUE(damaged.Failed());
    EXPECT_EQ(copy.StandingName(), "StandingWA");
}

}  // namespace

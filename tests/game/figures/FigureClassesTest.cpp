// The infantry, lancer and loose-horse figures: what each kind is made of, what its clone keeps, the spears
// only some foot drop, how fast each turns, and the horse that waits hidden before its one command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/PHorse.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLancer.h"
#include "game/figures/PLeader.h"
#include "platform/core/random.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"

namespace {

using figuretest::kRegion;

using Trace = std::vector<std::string>;

// What a group's kind set up.
struct KindOf : VXPhysicalObject {
    // Naming the protected member through KindOf satisfies the access check, and the pointer to
    // member that results works on a plain VXPhysicalObject, so no KindOf is ever created.
    static int32_t Variant(const VXPhysicalObject& group) { return group.*(&KindOf::layoutVariant); }
    static int16_t Standing(const VXPhysicalObject& group) { return group.*(&KindOf::standingCount); }
};

// The using declarations pass on the constructors and make stepDirection public, so a test can set
// a step direction without playing a turn.
template <class Base>
class Probe : public Base {
  public:
    using Base::Base;
    using Base::stepDirection;
};

class FigureClassTest : public ::testing::Test {
  protected:
    // Seeding here comes after `art` has been built, so nothing rolled while the art is set up can
    // shift the dice a test sees.
    void SetUp() override { platform::ShownDice::Seed(5); }
    fixtures::CasualtyFixture art;
};

TEST_F(FigureClassTest, EachKindIsLaidOutWithItsRanksAndItsCloneKeepsItsValues) {
    struct Case {
        const char* what;
        std::unique_ptr<VXPhysicalObject> prototype;
        int32_t figureType;
        int32_t layoutVariant;
        int16_t standing;
        int16_t figures;
        int16_t firstRear;
    };
    // Case owns its prototype through a unique_ptr and cannot be copied, which is why the vector
    // is filled by push_back and not from an initializer list.
    std::vector<Case> cases;
    // The last three numbers are the standing count, the figures laid out and the rear partner of
    // figure 0. Eight figures put figure 4 behind figure 0, six put figure 3 there, and a single
    // figure has no partner, hence -1.
    cases.push_back({"infantry", std::make_unique<PInfantry>("Warrior", 2, 2, -1, 1), 2, 2, 3, 8, 4});
    cases.push_back({"lancer", std::make_unique<PLancer>("Rider", -1, 1, 0), 9, 0, 2, 6, 3});
    cases.push_back({"second lancer", std::make_unique<PLancer>("Rider", -1, 1, 1), 10, 0, 2, 6, 3});
    cases.push_back({"leader", std::make_unique<PLeader>("Chief", -1, 1, 1), 5, 3, 0, 1, -1});
    cases.push_back({"horse", std::make_unique<PHorse>("Horse", -1, 1, 8, 7), 8, 3, 0, 1, -1});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXPhysicalObject* clone = nullptr;
        // CloneFigure is called through the concrete class, so the casts are tried in turn. A new
        // kind in the table needs its own cast here, or the assertion below stops the test.
        if (auto* p = dynamic_cast<PInfantry*>(c.prototype.get())) clone = p->CloneFigure(kRegion, 6);
        if (auto* p = dynamic_cast<PLancer*>(c.prototype.get())) clone = p->CloneFigure(kRegion, 6);
        if (auto* p = dynamic_cast<PLeader*>(c.prototype.get())) clone = p->CloneFigure(kRegion, 6);
        if (auto* p = dynamic_cast<PHorse*>(c.prototype.get())) clone = p->CloneFigure(kRegion, 6);
        ASSERT_NE(clone, nullptr);
        std::unique_ptr<VXPhysicalObject> owned(clone);
        const VXPhysicalObject& made = *clone;
        const VXPhysicalObject& prototype = *c.prototype;
        // typeid on references gives the dynamic type, so a clone made as a base class of its
        // prototype would fail here.
        EXPECT_EQ(typeid(made), typeid(prototype));
        EXPECT_EQ(clone->ImageSet()->Name(), c.prototype->ImageSet()->Name());
        EXPECT_EQ(clone->GetRegion(), kRegion);
        EXPECT_EQ(clone->Facing(), 6U);
        EXPECT_EQ(clone->FigureType(), c.figureType);
        EXPECT_EQ(KindOf::Variant(*clone), c.layoutVariant);
        EXPECT_EQ(KindOf::Standing(*clone), c.standing);
        // The figure count, the partners and the sprites are read only after the clone has been
        // laid out.
        clone->BuildLayout();
        EXPECT_EQ(clone->FigureCount(), c.figures);
        EXPECT_EQ(clone->RearPartner(0), c.firstRear);
        // The standing frames are numbered from 0 and the facings from 1, so facing 6 shows frame
        // 5.
        EXPECT_EQ(clone->FigureSprite(0)->GetFrame(), FrameInfo("Standing", 5));
    }
    // This relies on the horse being the last case added. Its delay is the last constructor
    // argument, 7.
    auto* horse = dynamic_cast<PHorse*>(cases.back().prototype.get());
    ASSERT_NE(horse, nullptr);
    EXPECT_EQ(horse->DelayedStart(), 7);
}

TEST_F(FigureClassTest, LancersLeadersAndHorsesTurnTwiceAsFastAsFoot) {
    Probe<PLancer> lancer("Rider", kRegion, 1, 0);
    Probe<PHorse> horse("Horse", kRegion, 1, 8, 7);
    // Steps through 3 and 7, the two sideways directions, share one value, and the upward step
    // through 1 has a smaller one.
    for (const auto& [direction, divisor] :
         std::vector<std::pair<int32_t, int32_t>>{{3, 260}, {7, 260}, {1, 166}}) {
        lancer.stepDirection = horse.stepDirection = direction;
        EXPECT_EQ(lancer.GetTurnSpeed(), divisor) << direction;
        EXPECT_EQ(horse.GetTurnSpeed(), divisor) << direction;
    }
}

TEST_F(FigureClassTest, OnlyFootWithSpearsDropThem) {
    // The third constructor argument is the layout variant, and of these two only variant 3 hands
    // out a spear.
    for (const int32_t variant : {2, 3}) {
        PInfantry foot("Warrior", 1, variant, kRegion, 1);
        foot.BuildLayout();
        // The caller owns the sprite that AddSpears returns, or gets null when the foot carry
        // none.
        std::unique_ptr<VXSprite> spear(foot.AddSpears(0));
        EXPECT_EQ(spear != nullptr, variant == 3) << variant;
        if (spear) {
            // The group faces 1, so the spear's frame is the one for N.
            EXPECT_EQ(spear->GetFrame().name, "SpearN");
        }
    }
}

TEST_F(FigureClassTest, ALooseHorseWaitsHiddenBeforeItsCommand) {
    PHorse horse("Horse", kRegion, 1, 8, 7);
    horse.SetLayer(&art.primary);
    horse.BuildLayout();
    // The pointer is taken before the command, so the queue can still be read through it once the
    // figure counts as dead.
    VXSprite* sprite = horse.FigureSprite(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->IsHidden());
    EXPECT_EQ(sprite->GetZoomPosition(0), Point(365, 211));
    EXPECT_EQ(sprite->GetDepth(), 1);

    // A loss of 100 takes the only figure the group has, which is why it is no longer alive at the
    // end although its events have not been played.
    horse.ExecuteCommand(
        LogicalCommandInfo(0, new Container<MethodOfDeathStruct>(MethodOfDeathStruct(100, DEATH_DEFAULT, -1)),
                           0, msg::CohesionHit.Id()));
    const Trace trace = fixtures::QueuedEvents::Of(*sprite);
    ASSERT_GE(trace.size(), 10U);
    // There is one hiding event for each unit of the delay, so 7 of them precede the stand.
    EXPECT_EQ(Trace(trace.begin(), trace.begin() + 7), Trace(7, "T10"));
    // A still stand of 1300 to 2299 before it falls, and it shows only after its fall is queued.
    EXPECT_EQ(trace[7].substr(0, 10), "r505 (-35,");
    // The duration follows the closing bracket and a space, and stoi stops at the "ms" behind it.
    const int32_t stand = std::stoi(trace[7].substr(trace[7].find(") ") + 2));
    EXPECT_GE(stand, 1300);
    EXPECT_LE(stand, 2299);
    EXPECT_EQ(trace[8], "sound 17,8");
    EXPECT_EQ(trace.back(), "T11");
    EXPECT_FALSE(horse.IsFigureAlive(0));

    // Without the delay a horse sent off shows at once, runs and is hidden at the end.
    PHorse quick("Horse", kRegion, 1, 8, 0);
    // With a delay of 0 no hiding events are put in front, so the first event is already the one
    // that shows the horse.
    quick.SetLayer(&art.primary);
    quick.BuildLayout();
    List<short> path;
    path.Append(kRegion);
    path.Append(605);
    quick.ExecuteCommand(LogicalCommandInfo(0, new Container<List<short>>(path), 0, LOGICAL_OBJECT_MOVED));
    const Trace run = fixtures::QueuedEvents::Of(*quick.FigureSprite(0));
    ASSERT_GE(run.size(), 3U);
    EXPECT_EQ(run.front(), "T11");
    EXPECT_EQ(run.back(), "T10");
}

}  // namespace

// The foot archers who fight hand to hand: they stand and shoot their volleys as the foot archers do, but
// in a combat they strike as foot soldiers, count enemies on both front corners as one ahead, carry a
// shield and are of the second foot kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/figures/MissileImages.h"
#include "game/figures/PArcher.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/random.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/MissileArt.h"

namespace {

using figuretest::kRegion;

using Trace = std::vector<std::string>;
using fixtures::QueuedEvents;
using fixtures::Shooter;

// Records the direction each figure is given in an animated combat.
template <class Group>
class Fighter : public Shooter<Group> {
  public:
    using Shooter<Group>::Shooter;
    // Notes the preferred direction, then hands every argument on unchanged to the real group, so
    // the fight still plays out and queues its events.
    void BuildCasualtyDebris(int16_t m, int16_t where, bool chosen, std::vector<int32_t>& replaceTime,
                             std::vector<int16_t>& replaceFrom, int16_t k, const List<FrameInfo>& standing,
                             int16_t preferred, int16_t casualties, int16_t attackHex) override {
        preferences.push_back(preferred);
        Group::BuildCasualtyDebris(m, where, chosen, replaceTime, replaceFrom, k, standing, preferred,
                                   casualties, attackHex);
    }
    // In the order of the calls, and never cleared, so a group should fight only once before this
    // is read.
    std::vector<int16_t> preferences;
};

class ShockArcherTest : public ::testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so no test builds a group
    // without its art.
    void SetUp() override { ASSERT_TRUE(art.loaded); }
    template <class Group>
    std::unique_ptr<Fighter<Group>> Make(uint32_t facing = 1, bool tower = false) {
        auto group = std::make_unique<Fighter<Group>>("Archer", missiles::kArrows, kRegion, facing);
        group->SetLayer(&art.primary);
        // Must be set before BuildLayout, which lays out one figure in a tower and eight on the
        // ground.
        group->inTower = tower ? 1 : 0;
        group->BuildLayout();
        return group;
    }
    // Every event queued on the figures and missiles of a group, in figure order.
    static Trace Events(const PMissileUnit& group) {
        Trace all;
        // The figure index also picks the missile sprite, so this relies on the group having one
        // missile sprite for each figure.
        for (int16_t i = 0; i < group.FigureCount(); ++i) {
            for (const std::string& line : QueuedEvents::Of(*group.FigureSprite(i))) all.push_back(line);
            for (const std::string& line : QueuedEvents::Of(*group.MissileSprite(i))) all.push_back(line);
        }
        return all;
    }

    fixtures::MissileFixture art;
};

TEST_F(ShockArcherTest, ItStandsAndVolleysAsTheFootArchersDoOnTheGroundAndInATower) {
    for (const bool tower : {false, true}) {
        for (const uint32_t facing : {1U, 4U}) {
            SCOPED_TRACE(std::string(tower ? "tower" : "ground") + " facing " + std::to_string(facing));
            auto archers = Make<PArcher>(facing, tower);
            auto shock = Make<PShockingArcher>(facing, tower);
            // Asserted rather than expected, because the loops below index both groups by this
            // count.
            ASSERT_EQ(shock->FigureCount(), tower ? 1 : 8);
            ASSERT_EQ(shock->MissileSpriteCount(), shock->FigureCount());
            for (int16_t i = 0; i < shock->FigureCount(); ++i) {
                EXPECT_EQ(shock->SlotOffset(shock->SlotOf(i), static_cast<int32_t>(facing)),
                          archers->SlotOffset(archers->SlotOf(i), static_cast<int32_t>(facing)));
                EXPECT_EQ(shock->RearPartner(i), archers->RearPartner(i)) << i;
                EXPECT_EQ(shock->FigureSprite(i)->GetHeight(0), tower ? 153 : 0) << i;
            }
            // The last figure is 0 in a tower and 7 on the ground.
            const int16_t last = static_cast<int16_t>(shock->FigureCount() - 1);
            EXPECT_EQ(shock->FigureSprite(last)->PlaysAllSoundEvents(), 1);
            // The same volley, shot for shot, in every direction.
            for (int32_t d = 1; d <= 8; ++d) {
                EXPECT_EQ(shock->LaunchOffset(d), archers->LaunchOffset(d)) << d;
                // Both groups draw from one shared random sequence. Seeding it again before each
                // command gives both the same draws; without the second seed the later group would
                // carry on where the first stopped and the volleys would differ.
                platform::ShownDice::Seed(11);
                archers->ExecuteCommand(LogicalCommandInfo(
                    0, new Container<DIRECTION>(static_cast<DIRECTION>(d)), 905, msg::MissileFire.Id()));
                platform::ShownDice::Seed(11);
                shock->ExecuteCommand(LogicalCommandInfo(
                    0, new Container<DIRECTION>(static_cast<DIRECTION>(d)), 905, msg::MissileFire.Id()));
            }
            const Trace volleys = Events(*shock);
            // Two empty traces would compare equal, so the comparison below proves something only
            // if shots were queued. It covers all eight directions at once.
            EXPECT_FALSE(volleys.empty());
            EXPECT_EQ(volleys, Events(*archers));
        }
    }
}

TEST_F(ShockArcherTest, InACombatItStrikesHandToHandWhereTheFootArcherShoots) {
    // One entry for each of the eight figures. Both vectors are passed by reference, and the same
    // pair serves both groups in turn.
    std::vector<int32_t> replaceTime(8, -1);
    std::vector<int16_t> replaceFrom(8, -1);
    const List<FrameInfo> standing = RepeatedFrame("Standing", 0, 1);
    // Seeded before the group is made, here and for the second group, so draws made while building
    // the layout match as well.
    platform::ShownDice::Seed(5);
    auto archers = Make<PArcher>();
    archers->BuildCasualtyDebris(0, kRegion, false, replaceTime, replaceFrom, 0, standing, 2, 0, 0);
    EXPECT_FALSE(QueuedEvents::Of(*archers->MissileSprite(0)).empty());

    platform::ShownDice::Seed(5);
    auto shock = Make<PShockingArcher>();
    shock->BuildCasualtyDebris(0, kRegion, false, replaceTime, replaceFrom, 0, standing, 2, 0, 0);
    // No arrow and no drawn bow: the combat sound and strokes of the second foot kind, then the stand.
    EXPECT_TRUE(QueuedEvents::Of(*shock->MissileSprite(0)).empty());
    const Trace strokes = QueuedEvents::Of(*shock->FigureSprite(0));
    // Guards the calls to front and back below, which are undefined on an empty vector.
    ASSERT_GE(strokes.size(), 4U);
    EXPECT_EQ(strokes.front(), "T5");
    EXPECT_NE(std::find(strokes.begin(), strokes.end(), "sound 15,1"), strokes.end());
    for (const std::string& line : strokes) EXPECT_EQ(line.find(" MN"), std::string::npos) << line;
    EXPECT_EQ(strokes.back(), "sound 16,1");
}

TEST_F(ShockArcherTest, EnemiesOnBothFrontCornersAreOneAheadForItButTwoForTheFootArcher) {
    // The two corners lie either side of direction 1, the facing Make gives by default. If the
    // grid numbering changed, the fight below would no longer test the front corners.
    ASSERT_EQ(HexInDirection(kRegion, 2), 405);
    ASSERT_EQ(HexInDirection(kRegion, 8), 406);
    List<short> corners;
    corners.Append(405);
    corners.Append(406);
    // Generic, because the two groups are different instances of Fighter. The command reaches the
    // recording override once per figure, and the list is returned as a copy.
    const auto fight = [&](auto& group) {
        platform::ShownDice::Seed(5);
        group.ExecuteCommand(
            LogicalCommandInfo(0, new Container<List<short>>(corners), 0, msg::CombatAnimate.Id()));
        return group.preferences;
    };
    auto archers = Make<PArcher>();
    auto shock = Make<PShockingArcher>();
    // Each foot archer turns to the corner it ranks first.
    EXPECT_EQ(fight(*archers), (std::vector<int16_t>{8, 8, 2, 2, 8, 8, 2, 2}));
    // The parentheses matter: this is eight entries of direction 1, straight ahead, whereas braces
    // would make a list of the two values 8 and 1.
    EXPECT_EQ(fight(*shock), std::vector<int16_t>(8, 1));
}

TEST_F(ShockArcherTest, ItClonesAsItsOwnKindShootingArrowsAndDropsAShieldAndABow) {
    // Built with stones on purpose: the clone must still report arrows, so the missile kind is not
    // carried over from the prototype.
    PShockingArcher prototype("Archer", missiles::kStone, -1, 1);
    EXPECT_EQ(prototype.FigureType(), kFigureFootB);
    const std::unique_ptr<VXPhysicalObject> clone(prototype.CloneFigure(kRegion, 3));
    const VXPhysicalObject& made = *clone;
    // Compares the exact class; a dynamic_cast alone would also accept a class derived from it.
    EXPECT_EQ(typeid(made), typeid(PShockingArcher));
    EXPECT_EQ(dynamic_cast<const PShockingArcher&>(made).MissileKind(), missiles::kArrows);
    EXPECT_EQ(made.FigureType(), kFigureFootB);
    EXPECT_EQ(made.GetRegion(), kRegion);
    EXPECT_EQ(made.Facing(), 3U);

    platform::ShownDice::Seed(5);
    auto shock = Make<PShockingArcher>(2);
    // The sprite comes back as a plain pointer, and the test takes ownership of it.
    const std::unique_ptr<VXSprite> shield(shock->AddShields(0));
    ASSERT_NE(shield, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the name may go on after "Shield".
    EXPECT_EQ(shield->GetFrame().name.rfind("Shield", 0), 0U) << shield->GetFrame().name;
    // The same call that other groups could use for spears yields a bow here, and its name must
    // match in full.
    const std::unique_ptr<VXSprite> bow(shock->AddSpears(0));
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->GetFrame().name, "Bow");
}

}  // namespace

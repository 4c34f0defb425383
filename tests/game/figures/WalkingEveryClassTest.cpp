// Every figure class walks with the walking data the build makes: each figure ends its walk on its own
// layout's place in the hex it walked to, and the unit's flag goes with it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigurePrototypes.h"
#include "game/figures/VXPhysicalObject.h"
#include "game/presentation/HexDirections.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/rules/UnitTypeTable.h"
#include "platform/core/random.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/SpriteArt.h"

namespace {

// A group's flag offset, which its figure code keeps to itself.
struct WalkedFlagOffset : VXPhysicalObject {
    static Point3D Of(const VXPhysicalObject& group) { return group.*(&WalkedFlagOffset::flagOffset); }
};

std::string WalkedAt(int16_t region, Point p) {
    return std::to_string(region) + " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

class WalkingEveryClassTest : public ::testing::Test {
  protected:
    WalkingEveryClassTest() {
        fixtures::GiveGridLandscapes(layer);
        VXPhysicalLayer::RegisterByNumber(&layer, 0);
        platform::ShownDice::Seed(3);
    }
    ~WalkingEveryClassTest() override {
        layer.CloseGame();
        VXPhysicalLayer::RegisterByNumber(nullptr, 0);
        VXPhysicalObject::FreeSharedBitmaps();
    }

    // Where the sprite stands: its hex and its place at full size from the hex's location.
    std::string Place(const VXSprite& sprite) const {
        const Point3D hex = layer.GetLandscape(0)->GetRegionLocation(sprite.GetRegion());
        const Point at = sprite.GetZoomPosition(0);
        return WalkedAt(sprite.GetRegion(),
                        Point(static_cast<int16_t>(at.x - hex.x), static_cast<int16_t>(at.y - hex.y)));
    }

    // Ticks the group until it has played every command queued.
    static void Play(VXPhysicalObject& group, int32_t& now) {
        for (int i = 0; i < 400 && group.CommandCount() > 0; ++i) delete group.Update(now += 100);
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    bool loaded = VXPhysicalObject::LoadSharedBitmaps();
    VXPhysicalLayer layer{0};
};

TEST_F(WalkingEveryClassTest, EachFigureEndsOnItsLayoutsPlaceAndTheFlagGoesWithIt) {
    ASSERT_TRUE(loaded);
    ASSERT_GT(VXPhysicalObject::WalkingAnimationData().GroupCount(), 0);
    std::set<std::string> walked;
    constexpr int16_t kFrom = 1010;
    for (int32_t row = 0; row < rules::kUnitTypeCount; ++row) {
        const std::string figureClass = rules::UnitTypeAt(row)->figureClass;
        if (!walked.insert(figureClass).second) continue;
        const std::unique_ptr<VXPhysicalObject> prototype = figures::MakeFigurePrototype(row);
        ASSERT_NE(prototype, nullptr) << figureClass;
        // A unit resting up, right-down and left-up the screen walks two hexes down the screen to the right.
        for (const uint32_t facing : {1U, 4U, 8U}) {
            SCOPED_TRACE(figureClass + " facing " + std::to_string(facing));
            auto* group = prototype->CloneFigure(kFrom, facing);
            group->SetLayer(&layer);
            layer.AdoptFigure(group);
            const auto middle = static_cast<int16_t>(HexInDirection(kFrom, 4));
            const auto to = static_cast<int16_t>(HexInDirection(middle, 4));
            List<short> path;
            for (const int16_t hex : {kFrom, middle, to}) path.Append(hex);
            int32_t now = 1000;
            group->QueueCommand(LogicalCommandInfo(1, nullptr, kFrom, msg::RaiseFlags.Id()));
            group->QueueCommand(
                LogicalCommandInfo(1, new Container<List<short>>(path), kFrom, LOGICAL_OBJECT_MOVED));
            Play(*group, now);
            EXPECT_EQ(group->GetRegion(), to);
            // A phalanx stands in two hexes, each figure placed from its own.
            const List<short> hexes = group->GetRegions();
            for (int16_t i = 0; i < group->FigureCount(); ++i) {
                const VXSprite* sprite = group->FigureSprite(i);
                if (!group->IsFigureAlive(i) || sprite == nullptr) continue;
                const Point3D rest = group->SlotOffset(group->SlotOf(i), static_cast<int32_t>(facing));
                const auto own = static_cast<int16_t>(sprite->GetRegion());
                EXPECT_TRUE(own == to || (hexes.Count() > 1 && hexes.Contains(own))) << own;
                EXPECT_EQ(Place(*sprite), WalkedAt(own, Point(rest.x, rest.y))) << "figure " << i;
            }
            // The flag stands in the new hex when the turn ends, and is raised there when the unit is next
            // activated.
            auto* flag = dynamic_cast<VXSprite*>(group->FlagSprite());
            if (flag == nullptr || figureClass == "PLeader") continue;
            const Point3D offset = WalkedFlagOffset::Of(*group);
            group->QueueCommand(LogicalCommandInfo(1, nullptr, to, msg::EndOfTurn.Id()));
            Play(*group, now);
            EXPECT_EQ(Place(*flag), WalkedAt(to, Point(offset.x, offset.y)));
            group->QueueCommand(LogicalCommandInfo(1, nullptr, to, msg::RaiseFlags.Id()));
            Play(*group, now);
            for (int i = 0; i < 3; ++i) delete group->Update(now += 100);
            EXPECT_EQ(Place(*flag), WalkedAt(to, Point(offset.x, offset.y)));
            EXPECT_FALSE(flag->IsHidden());
        }
    }
    EXPECT_EQ(walked.size(), 17U);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

}  // namespace

// The figure classes on the game's physical layers: every unit is drawn on each view by its type's figure
// class, facing that view's screen, on the unit's side.
#include <gtest/gtest.h>

#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLeader.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/figures/CasualtyArt.h"

namespace {

constexpr int16_t kFootType = 40;
constexpr int16_t kLeaderType = 41;

TEST(FiguresOnLayers, EachViewDrawsAUnitWithItsTypesFigureClassFacingItsScreen) {
    fixtures::CasualtyFixture art;
    PhysicalLayer::RegisterPrototype(kFootType, new PInfantry("Warrior", 2, 2, -1, 1));
    PhysicalLayer::RegisterPrototype(kLeaderType, new PLeader("Chief", -1, 1, 0));
    fixtures::Sender rules("rules");
    rules.AttachToBus(&art.root);
    rules.Post(msg::BeginLandscape, LandscapeDefinition{0, 30, 20, 600, 0});
    for (const auto& [unit, type] : {std::pair{uint16_t{1}, kFootType}, std::pair{uint16_t{2}, kLeaderType}})
        rules.Post(msg::LogicalUnitCreated,
                   LogicalCommandInfo(
                       unit, new Container<LOCreateInfo>(LOCreateInfo(type, DIRECTION_EAST, NATION(1))), 1203,
                       LOGICAL_UNIT_CREATED));
    rules.DetachFromBus();
    for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView}) {
        const bool reversed = layer == &art.reversedView;
        SCOPED_TRACE(reversed ? "reversed" : "primary");
        auto* foot = dynamic_cast<PInfantry*>(layer->ObjectOf(1));
        auto* leader = dynamic_cast<PLeader*>(layer->ObjectOf(2));
        ASSERT_NE(foot, nullptr);
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(foot->Facing(), reversed ? 1u : 5u) << "east turned to the screen";
        EXPECT_EQ(foot->Side(), 1);
        EXPECT_EQ(foot->IsReversed(), reversed ? 1 : 0);
        EXPECT_EQ(foot->Layer(), layer);
        EXPECT_EQ(foot->GetRegion(), 1203);
        EXPECT_EQ(foot->GetTypeId(), kFootType);
        EXPECT_EQ(foot->ImageSet()->Name(), "Warrior");
        EXPECT_GT(foot->FigureCount(), 0);
    }
    PhysicalLayer::RegisterPrototype(kFootType, nullptr);
    PhysicalLayer::RegisterPrototype(kLeaderType, nullptr);
}

}  // namespace

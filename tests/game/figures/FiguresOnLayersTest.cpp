// The figure classes on the game's physical layers: every unit is drawn on each view by its type's figure
// class, facing that view's screen, on the unit's side, whose colour its figures wear; a whole battle of the
// computer opponents is played by the figures of both views to its end.
#include <gtest/gtest.h>

#include "framework/display/ChildWindow.h"
#include "framework/display/Viewport.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLancer.h"
#include "game/figures/PLeader.h"
#include "game/rules/UnitTypeTable.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/game/figures/BattleLayers.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/SquareFigures.h"
#include "tests/game/presentation/SpriteArt.h"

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
        for (VXPhysicalObject* group :
             {static_cast<VXPhysicalObject*>(foot), static_cast<VXPhysicalObject*>(leader)})
            for (int16_t i = 0; i < group->FigureCount(); ++i)
                if (const VXSprite* sprite = group->FigureSprite(i))
                    EXPECT_EQ(sprite->Side(), 1) << "figure " << i << " wears its side's colour";
    }
    PhysicalLayer::RegisterPrototype(kFootType, nullptr);
    PhysicalLayer::RegisterPrototype(kLeaderType, nullptr);
}

using fixtures::MapWindow;

// Both views of a whole battle, their figures drawn on square art: foot as warriors, horse as riders,
// leaders as chiefs, in place of the figures the rules' echo stood for.
class FiguresInABattle : public ::testing::TestWithParam<bool> {
  protected:
    FiguresInABattle() {
        fixtures::WriteSquareFigureArt(battle.battle.folder);
        fixtures::RegisterSquareFigures();
        loaded = layers.Open(battle);
    }

    aitest::WholeBattle battle{aitest::BattleVariants().front(), false};
    fixtures::BattleLayers layers;
    VXPhysicalLayer& primary = layers.primary;
    VXPhysicalLayer& reversedView = layers.reversedView;
    bool loaded = false;
};

// Unwatched, the primary view's figures play for the battle; watched on the reversed view, that view's
// figures walk and fight at their pace and carry the completions while the primary's play along unseen. Once
// the battle has ended, every figure of both views comes to rest.
TEST_P(FiguresInABattle, TheComputerOpponentsFightItToItsEndAndEveryCompletionArrives) {
    ASSERT_TRUE(loaded);
    if (GetParam()) reversedView.AddViewport(new Viewport(new MapWindow));
    ASSERT_TRUE(battle.Start(7));
    ASSERT_GT(primary.Objects().Count(), 0);
    EXPECT_EQ(primary.Objects().Count(), reversedView.Objects().Count());
    const bool ended = battle.Run();
    EXPECT_TRUE(ended) << battle.trace.Tail();
    EXPECT_EQ(battle.OpenWaits(), std::vector<std::string>());
    EXPECT_EQ(battle.BrokenInvariants(), std::vector<std::string>());
    // The last blow may end the battle while a figure still finishes its walk: each comes to rest soon after.
    for (int tick = 0;
         tick < 10 && !(primary.MovingFigures().IsEmpty() && reversedView.MovingFigures().IsEmpty());
         ++tick) {
        battle.battle.fixture.platform.RunFor(aitest::WholeBattle::kTick);
        battle.battle.fixture.app.RunAllTasks();
    }
    EXPECT_TRUE(primary.MovingFigures().IsEmpty());
    EXPECT_TRUE(reversedView.MovingFigures().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Views, FiguresInABattle, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WatchedOnTheReversedView" : "Unwatched";
                         });

}  // namespace

// A battle whose fallen riders left horses on both layers reopens from its saved game with every figure as
// it was, the horses made again.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/bus/Stream.h"
#include "framework/display/Viewport.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/figures/PHorse.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLancer.h"
#include "game/presentation/PresentationMessages.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/random.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/TwoUnitBattle.h"
#include "tests/game/presentation/LayerFixture.h"

namespace {

using figuretest::Hexes;
using figuretest::kTick;

class SavedBattleTest : public figuretest::TwoUnitBattle {
  protected:
    SavedBattleTest() : TwoUnitBattle(5) {}

    // Watched on both views, the lancers charge the foot and lose all but two; each fallen rider leaves a
    // horse on each view. Then `ticks` ticks.
    void Fight(int ticks) {
        CloseGame();
        platform::ShownDice::Seed(seed);
        MakeWatchedScenario();
        List<MethodOfDeathStruct> hits;
        hits.Append(MethodOfDeathStruct(30, DEATH_SHOCK_ENTRY, kFootNumber));
        hits.Append(MethodOfDeathStruct(100, DEATH_SHOCK_ENTRY, kLancerNumber));
        sender.Post(
            msg::UnitCombat,
            LogicalCommandInfo(
                0, new Container<CombatInfo>(CombatInfo(Hexes({kLancerNumber}), Hexes({kFootNumber}), hits)),
                0, msg::UnitCombat.Id()));
        Tick(ticks);
    }
    static std::vector<PHorse*> Horses(VXPhysicalLayer& layer) {
        std::vector<PHorse*> horses;
        for (PhysicalObject* object : layer.Objects())
            if (auto* horse = dynamic_cast<PHorse*>(object)) horses.push_back(horse);
        return horses;
    }
    // Every figure of both layers in list order: its class, art and hex, its saved form (facing, figure
    // states, every sprite's place at each zoom, frame and hidden mark) and the grid cells its sprites are
    // filed in.
    // Without the reversed view or the horses when asked.
    std::string State(bool reversed = true, bool horses = true) {
        std::string state;
        for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView}) {
            if (layer == &art.reversedView && !reversed) continue;
            for (PhysicalObject* object : layer->Objects()) {
                auto* group = dynamic_cast<VXPhysicalObject*>(object);
                if (group == nullptr) return "a figure of another class";
                if (!horses && dynamic_cast<PHorse*>(group) != nullptr) continue;
                state += std::string(dynamic_cast<PHorse*>(group) != nullptr ? "horse " : "unit ") +
                         group->ImageSet()->Name() + " " + std::to_string(group->FigureType()) + " " +
                         std::to_string(group->GetRegion()) + ":";
                if (auto* horse = dynamic_cast<PHorse*>(group))
                    state += " delay " + std::to_string(horse->DelayedStart());
                SuperString form(1 << 20);
                group->Write(form);
                state += form.Bytes();
                for (int16_t i = 0; i < group->FigureCount(); ++i) {
                    Sprite* sprite = group->FigureSprite(i);
                    for (int16_t r = 0; sprite != nullptr && r < layer->GridRows(); ++r)
                        for (int16_t c = 0; c < layer->GridColumns(); ++c)
                            if (layer->GridCell(r, c).Contains(sprite))
                                state += " " + std::to_string(r) + "," + std::to_string(c);
                }
                state += "\n";
            }
        }
        return state;
    }
};

TEST_F(SavedBattleTest, ABattleWhoseRidersFellReopensWithItsHorsesAndEveryFigureAsItWas) {
    ASSERT_TRUE(art.loaded);
    // Saved while a horse still runs, and once all have fallen or run off.
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "running");
        Fight(finished ? 400 : 20);
        int busy = 0;
        for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView}) {
            ASSERT_EQ(Horses(*layer).size(), 4U);
            for (PHorse* horse : Horses(*layer)) busy += horse->CommandCount();
        }
        EXPECT_EQ(busy == 0, finished);
        std::ofstream(path, std::ios::binary) << std::string(40, '\0');
        ASSERT_EQ(sender.Query(msg::SaveGame, path).value_or(-1), 1);
        const std::string saved = State();

        CloseGame();
        MakeScenario();
        ASSERT_NE(State(), saved);
        EXPECT_EQ(art.primary.LoadGame(path), 1);
        EXPECT_EQ(art.reversedView.LoadGame(path), 1);
        EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());
        EXPECT_EQ(State(), saved);
        for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView})
            for (PHorse* horse : Horses(*layer)) {
                EXPECT_TRUE(layer->IsAdopted(horse));
                EXPECT_EQ(horse->Layer(), layer);
                EXPECT_EQ(horse->IsReversed() != 0, layer->LayerNumber() != 0);
            }
    }
}

TEST_F(SavedBattleTest, ABlockWithTheFigureCountOfEarlierVersionsOpensWithoutItsHorses) {
    ASSERT_TRUE(art.loaded);
    Fight(400);
    ASSERT_EQ(Horses(art.primary).size(), 4U);
    // The primary view's block as earlier versions wrote it: the count of every figure, horses included,
    // before every figure's block in list order.
    SuperString block(1 << 22);
    for (const int16_t word : {art.primary.HexGridShown(), art.primary.SelectionSeen(), int16_t{1}})
        WriteShort(block, word);
    for (int32_t i = 0; i < 600; ++i) WriteInt(block, art.primary.UnitColourAt(i));
    WriteShort(block, art.primary.Objects().Count());
    for (const PhysicalObject* figure : art.primary.Objects()) figure->Write(block);
    std::ofstream(path, std::ios::binary) << fixtures::FieldBytes()
                                                 .Long(0)
                                                 .Long(40)
                                                 .Raw(std::string(32, '\0'))
                                                 .Long(48)
                                                 .Long(48)
                                                 .Raw(block.Bytes())
                                                 .Bytes();
    const std::string units = State(false, false);

    CloseGame();
    MakeScenario();
    EXPECT_EQ(art.primary.LoadGame(path), 1);
    EXPECT_EQ(State(false, false), units);
    EXPECT_TRUE(Horses(art.primary).empty()) << "nothing in that block makes them again";
}

}  // namespace

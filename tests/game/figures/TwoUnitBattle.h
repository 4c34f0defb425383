// A battle of two units on both views with the casualty tests' art: a foot unit at hex 505 and a lancer unit
// at 405, both facing north, made as a new game or the opening of a saved one makes them, with the ticks of
// both views and a file to save to.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <tuple>

#include "framework/display/Viewport.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLancer.h"
#include "platform/core/random.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/presentation/LayerFixture.h"

namespace figuretest {

class TwoUnitBattle : public ::testing::Test {
  protected:
    static constexpr int16_t kFootType = 1, kLancerType = 2;
    static constexpr uint16_t kFootNumber = 1, kLancerNumber = 2;

    explicit TwoUnitBattle(uint32_t seed) : seed(seed) {
        AppInstance = GameResources;
        platform::ShownDice::Seed(seed);
        std::ofstream(art.folder + "/palette.pal", std::ios::binary) << layertest::PaletteBytes();
        palette = std::make_unique<WindowsPalette>("palette.pal");
        art.fixture.app.SetPalette(palette.get());
        PhysicalLayer::RegisterPrototype(kFootType, new PInfantry("Warrior", 1, 3, -1, 1));
        PhysicalLayer::RegisterPrototype(kLancerType, new PLancer("Rider", -1, 1, 1));
        sender.AttachToBus(&art.root);
    }
    ~TwoUnitBattle() override {
        CloseGame();
        sender.DetachFromBus();
        art.fixture.app.SetPalette(nullptr);
        AppInstance = nullptr;
    }

    // The scenario's units, as a new game or the opening of a saved one makes them.
    void MakeScenario() {
        sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 30, 20, 600, 0});
        for (const auto& [unit, type, hex] :
             {std::tuple{kFootNumber, kFootType, 505}, {kLancerNumber, kLancerType, 405}})
            sender.Post(msg::LogicalUnitCreated,
                        LogicalCommandInfo(unit,
                                           new Container<LOCreateInfo>(LOCreateInfo(
                                               type, DIRECTION_NORTH, static_cast<NATION>(unit))),
                                           static_cast<int16_t>(hex), LOGICAL_UNIT_CREATED));
    }
    // The units made, each view watched.
    void MakeWatchedScenario() {
        MakeScenario();
        art.primary.AddViewport(new Viewport(new layertest::MapWindow));
        art.reversedView.AddViewport(new Viewport(new layertest::MapWindow));
    }
    void CloseGame() {
        art.primary.CloseGame();
        art.reversedView.CloseGame();
    }
    void Tick(int ticks) {
        for (int k = 0; k < ticks; ++k, now += kTick) {
            art.primary.AnimateFrame(now);
            art.reversedView.AnimateFrame(now);
        }
    }

    uint32_t seed;
    fixtures::CasualtyFixture art;
    std::unique_ptr<WindowsPalette> palette;
    fixtures::Sender sender{"rules"};
    const std::string path = art.folder + "/battle.vx";
    int32_t now = 1000;
};

}  // namespace figuretest

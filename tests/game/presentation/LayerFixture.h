// The game physical layers under test: both views under a root bus on a map of 20 rows and 30 columns, with
// a palette of the sides' colours, a one-sprite figure prototype, map windows to open views with, and a
// recorder of what reaches the root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/Dialog.h"
#include "framework/display/Viewport.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/PaletteFile.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/game/presentation/SpriteArt.h"

namespace layertest {

constexpr int16_t kFigureType = 2;
// The figure type the stand-in figures are registered under.
constexpr int16_t kStandIn = 5;

// A figure of one sprite; its clones stand in the hex they are made for.
class Figure : public PhysicalObject {
  public:
    explicit Figure(int16_t hex) : PhysicalObject("", hex, 0) {}
    PhysicalObject* Clone(int16_t hex) override { return new Figure(hex); }
};

using fixtures::MapWindow;

// Counts the wait windows the layer asks for instead of showing them.
class CountingLayer : public VXPhysicalLayer {
  public:
    using VXPhysicalLayer::VXPhysicalLayer;
    int waits = 0;

  protected:
    std::unique_ptr<Dialog> OpenWaitDialog() override {
        ++waits;
        return nullptr;
    }
};

using fixtures::PaletteBytes;

// Both layers of the fixture under a root bus, a map of 20 rows and 30 columns begun on both, a figure
// prototype, and a recorder on the root for the completion "MoveDone" and the movement messages.
class VXPhysicalLayerTest : public ::testing::Test {
  protected:
    VXPhysicalLayerTest() {
        std::ofstream(art.folder + "/palette.pal", std::ios::binary) << PaletteBytes();
        palette = std::make_unique<WindowsPalette>("palette.pal");
        art.fixture.app.SetPalette(palette.get());
        PhysicalLayer::RegisterPrototype(kFigureType, new Figure(-1));
        art.primary.AttachToBus(&root);
        art.reversedView.AttachToBus(&root);
        sender.AttachToBus(&root);
        hears.AttachToBus(&root);
        sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 30, 20, 600, 0});
    }
    ~VXPhysicalLayerTest() override {
        art.primary.CloseGame();
        art.reversedView.CloseGame();
        hears.DetachFromBus();
        sender.DetachFromBus();
        art.primary.DetachFromBus();
        art.reversedView.DetachFromBus();
        art.fixture.app.SetPalette(nullptr);
    }

    void Create(uint16_t unit, int16_t hex, NATION side, int16_t type = kFigureType) {
        sender.Post(
            msg::LogicalUnitCreated,
            LogicalCommandInfo(unit, new Container<LOCreateInfo>(LOCreateInfo(type, DIRECTION_NORTH, side)),
                               hex, LOGICAL_UNIT_CREATED));
    }
    std::vector<std::string> Heard(MessageId id) {
        std::vector<std::string> heard;
        const std::string prefix = "root " + std::to_string(id) + "/";
        for (const std::string& line : trace)
            if (line.rfind(prefix, 0) == 0) heard.push_back(line.substr(line.find('=') + 1));
        return heard;
    }
    // The cells, as (row, column), that list the sprite.
    std::vector<std::pair<int, int>> CellsOf(const VXPhysicalLayer& layer, Sprite* sprite) {
        std::vector<std::pair<int, int>> cells;
        for (int16_t r = 0; r < layer.GridRows(); ++r)
            for (int16_t c = 0; c < layer.GridColumns(); ++c)
                if (layer.GridCell(r, c).Contains(sprite)) cells.emplace_back(r, c);
        return cells;
    }

    fixtures::PresentationFixture art;
    std::unique_ptr<WindowsPalette> palette;
    MessageId moveDone = RegisterMessageName("MoveDone");
    Bus root{"root"};
    fixtures::Sender sender{"root sender"};
    fixtures::Trace trace;
    fixtures::Recorder hears{"root",
                             &trace,
                             {static_cast<int32_t>(moveDone), msg::Movement.Id(), msg::NoMovement.Id(),
                              msg::PhysicalObjectMoving.Id()}};
};

}  // namespace layertest

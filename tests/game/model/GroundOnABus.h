// Open ground for tests of units: the hex map, the logical layer's double, the components of the test's own
// and the figures on one bus (by default one that delivers at once), and a leader put in command of a group.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Component.h"
#include "game/model/Group.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace fixtures {

template <class BattleBus = TestBattleBus>
class GroundOnABus : public ::testing::Test {
  protected:
    // A square map of `size` hexes a side, loaded under `mapName`.
    GroundOnABus(int16_t size, std::string mapName) : size(size), mapName(std::move(mapName)) {}

    // Attaches the map, the battle double, Own() in its order and the figures.
    void SetUp() override {
        BindUnitCommands();
        ResetUnitStatics();
        Load(OpenGround(size, size));
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        for (Component* own : Own()) own->AttachToBus(&bus);
        figures.AttachToBus(&bus);
    }
    void TearDown() override {
        figures.DetachFromBus();
        const std::vector<Component*> own = Own();
        for (auto it = own.rbegin(); it != own.rend(); ++it) (*it)->DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
        ResetUnitStatics();
    }
    // The test's own components, attached between the battle double and the figures.
    virtual std::vector<Component*> Own() = 0;

    // Replaces the map; only before any unit is placed.
    void Load(const MapFile& file) { ASSERT_EQ(doubles::LoadInto(map, file, mapName), 1); }

    int16_t size;
    std::string mapName;
    doubles::RecordingAppFixture fixture;
    BattleBus bus;
    VXLogicalLandscape map;
    BattleDouble battle;
    doubles::FigureRecorder figures;
};

// Puts `leader` on `bus` in command of `group`, active with 3 orders, and makes `group` the battle's active
// one.
inline void TakeCommand(ActiveLeader& leader, Group& group, BattleDouble& battle, Bus& bus) {
    leader.active = 1;
    leader.ordersLeft = 3;
    leader.AttachToBus(&bus);
    group.SetLeader(&leader);
    leader.SetGroup(&group);
    battle.activeGroup = &group;
}

}  // namespace fixtures

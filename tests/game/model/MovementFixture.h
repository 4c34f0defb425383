// A battlefield for the movement-rule tests: a loaded map, a battle bus that also lists the pending combats,
// a log of commentary and menu commands, and concrete fighting units placed on their hexes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/UnitMaps.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitRecords.h"

namespace movement {

// The unit classes' protected state, published to the tests.
template <class T>
struct Open : T {
    using T::movementRemaining;
    using T::orderStartHex;
    using T::selected;
    using T::T;
    using T::TurnedThisActivation;
    using T::withdrawing;
};

// A unit sketch that starts as unit 1 in the sampler's start hex.
struct Placement : fixtures::UnitSketch {
    Placement() {
        number = 1;
        hex = fixtures::kSamplerStart;
    }
};

// Commentary texts, and menu items as "+n" (enabled) or "-n" (disabled), in the order they came.
class MovementLog : public Component {
  public:
    MovementLog() : Component("movement log") {}
    void RegisterHandlers() override {
        Subscribe<&MovementLog::OnCommentary>(msg::AddCommentary);
        Subscribe<&MovementLog::OnEnable>(msg::EnableMenuItem);
        Subscribe<&MovementLog::OnDisable>(msg::DisableMenuItem);
    }
    std::vector<std::string> commentary;
    std::vector<std::string> menus;

  private:
    ContainerBase* OnCommentary(const std::string& text) {
        commentary.push_back(text);
        return nullptr;
    }
    ContainerBase* OnEnable(const BusMessage& item) {
        menus.push_back("+" + std::to_string(item.Id()));
        return nullptr;
    }
    ContainerBase* OnDisable(const BusMessage& item) {
        menus.push_back("-" + std::to_string(item.Id()));
        return nullptr;
    }
};

using fixtures::Sorted;

class Battlefield : public ::testing::Test {
  protected:
    void SetUp() override {
        log.AttachToBus(&bus);
        ASSERT_EQ(doubles::LoadInto(map, fixtures::MovementSampler(), "movement"), 1);
    }
    void TearDown() override {
        for (auto& unit : units) {
            map.RemoveUnitFromHex(unit.get(), unit->GetHex());
            if (unit->GetSecondHex() != -1) map.RemoveUnitFromHex(unit.get(), unit->GetSecondHex());
            unit->DetachFromBus();
        }
        units.clear();
        log.DetachFromBus();
    }

    // A unit of class T on the bus and on its hexes, with the zones of every unit placed recomputed.
    template <class T>
    Open<T>& Place(const Placement& placement) {
        auto unit = std::make_unique<Open<T>>(fixtures::MakeRecord<T>(placement, &map), placement.name);
        unit->AttachToBus(&bus);
        map.AddUnitToHex(unit.get(), unit->GetHex());
        if (unit->GetSecondHex() != -1) map.AddUnitToHex(unit.get(), unit->GetSecondHex());
        Open<T>& placed = *unit;
        units.push_back(std::move(unit));
        for (auto& each : units) static_cast<Combat&>(*each).RecomputeZones();
        return placed;
    }

    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    fixtures::TestBattleBus bus;
    MovementLog log;
    std::vector<std::unique_ptr<VXUnit>> units;
};

}  // namespace movement

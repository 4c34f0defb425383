// A battlefield for the movement-rule tests: a loaded map, a battle bus that also lists the pending combats,
// a log of commentary and menu commands, and concrete fighting units placed on their hexes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/Component.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/BattleRoster.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/UnitMaps.h"
#include "tests/game/model/TestUnits.h"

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

struct Placement {
    int16_t number = 1;
    int32_t side = 0;
    int16_t hex = fixtures::kSamplerStart;
    DIRECTION facing = DIRECTION_EAST;
    uint16_t allowance = 6;
    std::string name = "Unit";
    int16_t twoHex = 0;
    int16_t groupId = -1;
};

// The battle's bus: delivers at once and answers the pending combats the test lists.
class BattleBus : public Bus, public model::BattleRoster {
  public:
    BattleBus() : Bus("battle bus") {}
    const List<CombatStruct>* PendingCombats() const override {
        return pending.IsEmpty() ? nullptr : &pending;
    }
    List<CombatStruct> pending;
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
        using Record = std::conditional_t<
            std::is_same_v<T, Elephant>, ElephantUnitData,
            std::conditional_t<std::is_base_of_v<MissileCapable, T>, MissileCapableUnitData, CombatUnitData>>;
        Record record;
        record.unitNumber = placement.number;
        record.hex = placement.hex;
        record.name = placement.name;
        record.movementAllowance = placement.allowance;
        record.side = static_cast<uint32_t>(placement.side);
        record.facing = placement.facing;
        record.troopQuality = 6;
        record.size = 3;
        record.twoHex = placement.twoHex;
        record.groupId = placement.groupId;
        record.landscape = &map;
        auto unit = std::make_unique<Open<T>>(record, placement.name);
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
    BattleBus bus;
    MovementLog log;
    std::vector<std::unique_ptr<VXUnit>> units;
};

}  // namespace movement

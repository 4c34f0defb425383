// A small battle for tests of unit orders: open ground with the hex map, the logical layer's double, a
// message log and the figures on one bus that delivers at once, and an active leader with 3 orders leading
// group 1.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/model/Group.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace fixtures {

class SmallBattle : public ::testing::Test {
  protected:
    // A square map of `size` hexes a side; `groupName` names group 1, whose leader is `leaderOptions`.
    SmallBattle(int16_t size, const std::string& groupName, const doubles::UnitOptions& leaderOptions)
        : size(size), group(1, groupName), leader(leaderOptions) {}

    void SetUp() override {
        BindUnitCommands();
        ResetUnitStatics();
        ASSERT_EQ(doubles::LoadInto(map, OpenGround(size, size), "battle"), 1);
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        log.AttachToBus(&bus);
        figures.AttachToBus(&bus);
        leader.active = 1;
        leader.ordersLeft = 3;
        leader.AttachToBus(&bus);
        group.SetLeader(&leader);
        leader.SetGroup(&group);
        battle.activeGroup = &group;
    }
    void TearDown() override {
        leader.DetachFromBus();
        figures.DetachFromBus();
        log.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
        ResetUnitStatics();
    }

    // A new activation whose legal units stand in `hexes` (side `side`).
    void Activate(const std::vector<short>& hexes, int32_t side) {
        log.Post(msg::BeginLeaderOrdersPhase);
        List<short> reached;
        for (short hex : hexes) reached.Append(hex);
        log.Post(msg::LegalUnits, PossibleMoveData(side, reached));
    }
    // A new activation, then the first click on the unit: it is selected and offers its legal hexes.
    void SelectByClick(VXUnit& unit) {
        Activate({unit.GetHex()}, unit.GetSide());
        Click(unit.GetHex());
        ASSERT_EQ(unit.IsSelected(), 1);
    }
    void Click(int16_t hex) { log.Post(REGION_SELECTED, Container<short>(hex)); }

    int16_t size;
    doubles::RecordingAppFixture fixture;
    TestBattleBus bus;
    VXLogicalLandscape map;
    BattleDouble battle;
    MessageLog log;
    doubles::FigureRecorder figures;
    Group group;
    ActiveLeader leader;
};

}  // namespace fixtures

// A small battle for tests of unit orders: open ground with the hex map, the logical layer's double, a
// message log and the figures on one bus that delivers at once, and an active leader with 3 orders leading
// group 1.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/Group.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/GroundOnABus.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace fixtures {

class SmallBattle : public GroundOnABus<> {
  protected:
    // A square map of `size` hexes a side; `groupName` names group 1, whose leader is `leaderOptions`.
    SmallBattle(int16_t size, const std::string& groupName, const doubles::UnitOptions& leaderOptions)
        : GroundOnABus(size, "battle"), group(1, groupName), leader(leaderOptions) {}

    void SetUp() override {
        GroundOnABus::SetUp();
        TakeCommand(leader, group, battle, bus);
    }
    void TearDown() override {
        leader.DetachFromBus();
        GroundOnABus::TearDown();
    }
    std::vector<Component*> Own() override { return {&log}; }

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

    MessageLog log;
    Group group;
    ActiveLeader leader;
};

}  // namespace fixtures

// The battle bus's turn flow: the rout phase at the end of a turn and the turn number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"
#include "tests/game/rules/FlowBattle.h"

namespace {

using fixtures::Fighting;
using fixtures::FlowBattle;
using Names = std::vector<std::string>;

// Three home foot units with an allowance of 3 in row 10, routing south; numbers 2, 3 and 4.
std::vector<fixtures::ScenarioUnit> ThreeFootUnits() {
    std::vector<fixtures::ScenarioUnit> units;
    for (int16_t label : {1510, 1710, 1910}) {
        fixtures::ScenarioUnit unit = Fighting(6, 45, 2, label, 3);
        unit.allowance = 3;
        units.push_back(unit);
    }
    return units;
}

size_t PathLength(const RoutInfo& rout) {
    return static_cast<size_t>(rout.path.Count());
}

TEST(RoutPhase, UnitsRunByTheirTurnsOfRoutingAndTheLastReportEndsThePhase) {
    FlowBattle flow(ThreeFootUnits());
    flow.Place(2, 510, 1);
    flow.Place(3, 710, 2);
    flow.Place(4, 910, 3);

    flow.sender.Post(msg::RoutPhase, short{0});
    flow.Run();
    // The third rout is terminal, and the commentary says so.
    EXPECT_EQ(flow.Heard(), (Names{"DoRout", "DoRout", "AddCommentary", "DoRout", "ZoomOutForRout"}));
    const std::vector<RoutInfo> routs = flow.log.All<RoutInfo>("DoRout");
    ASSERT_EQ(routs.size(), 3u);
    // The first and second turns of routing run the allowance; the third runs off the map.
    EXPECT_EQ(PathLength(routs[0]), 4u);
    EXPECT_EQ(routs[0].terminal, 0);
    EXPECT_EQ(PathLength(routs[1]), 4u);
    EXPECT_EQ(routs[2].terminal, 1);
    EXPECT_EQ(flow.Unit(2)->GetHex(), 513);

    flow.Finish();
    EXPECT_EQ(flow.Heard(),
              (Names{"DoRout", "DoRout", "AddCommentary", "DoRout", "ZoomOutForRout", "RoutingDone",
                     "RoutingDone", "RoutingDone", "ZoomInAfterRout", "EndOfTurnRoutingDone"}));
}

TEST(RoutPhase, WithoutRoutersTheTurnControlHearsAtOnceAndTheViewStays) {
    FlowBattle flow(ThreeFootUnits());
    flow.sender.Post(msg::RoutPhase, short{0});
    flow.Run();
    EXPECT_EQ(flow.Heard(), (Names{"EndOfTurnRoutingDone"}));
    // The phase's own handler is gone: a later rout report ends nothing.
    flow.sender.Post(msg::RoutingDone, short{2});
    flow.Run();
    EXPECT_EQ(flow.Heard(), (Names{"EndOfTurnRoutingDone", "RoutingDone"}));
}

TEST(RoutPhase, OnlyTheReportsOfThePhasesOwnRoutsCount) {
    FlowBattle flow(ThreeFootUnits());
    flow.Place(2, 510, 1);
    flow.Place(3, 710, 1);
    flow.sender.Post(msg::RoutPhase, short{0});
    flow.Run();

    // Another unit's rout, begun meanwhile, and a second report of one router end nothing.
    flow.sender.Post(msg::RoutingDone, short{4});
    flow.sender.Post(msg::RoutingDone, short{2});
    flow.sender.Post(msg::RoutingDone, short{2});
    flow.Run();
    EXPECT_EQ(flow.log.All<short>("EndOfTurnRoutingDone").size(), 0u);

    flow.sender.Post(msg::RoutingDone, short{3});
    flow.Run();
    EXPECT_EQ(flow.Heard().back(), "EndOfTurnRoutingDone");
    // The figures' own reports come after the phase and change nothing.
    flow.Finish();
    EXPECT_EQ(flow.log.All<short>("EndOfTurnRoutingDone").size(), 1u);
}

TEST(RoutPhase, ABattleClosedMeanwhileIsNotWokenByALateReport) {
    FlowBattle flow(ThreeFootUnits());
    flow.Place(2, 510, 1);
    flow.sender.Post(msg::RoutPhase, short{0});
    flow.Run();
    flow.sender.Post(msg::CloseGame);
    flow.Run();
    flow.sender.Post(msg::RoutingDone, short{2});
    flow.Run();
    EXPECT_TRUE(flow.log.All<short>("EndOfTurnRoutingDone").empty());
}

TEST(TurnFlow, BeginTurnKeepsTheTurnNumber) {
    FlowBattle flow(ThreeFootUnits());
    flow.sender.Post(msg::BeginTurn, short{4});
    flow.Run();
    EXPECT_EQ(flow.battle.layer.TurnNumber(), 4);
}

}  // namespace

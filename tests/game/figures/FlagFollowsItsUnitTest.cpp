// A unit's flag goes where its unit goes, on both views and in a battle saved and reopened: after every walk
// and end of turn each flag stands in its unit's hex at the flag's place there, lowered or raised.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/figures/Flag.h"
#include "game/presentation/HexDirections.h"
#include "game/presentation/PresentationMessages.h"
#include "game/rules/RulesMessages.h"
#include "tests/game/figures/TwoUnitBattle.h"

namespace {

// A group's flag place in its hex, which its figure code keeps to itself.
struct FlagPlace : VXPhysicalObject {
    static Point3D Of(const VXPhysicalObject& group) { return group.*(&FlagPlace::flagOffset); }
};

class FlagFollowsItsUnitTest : public figuretest::TwoUnitBattle {
  protected:
    FlagFollowsItsUnitTest() : TwoUnitBattle(9) {}

    // Each unit walks `steps` hexes in screen direction `direction`.
    void Walk(int direction, int steps) {
        for (const uint16_t unit : {kFootNumber, kLancerNumber}) {
            const auto* group = dynamic_cast<const VXPhysicalObject*>(art.primary.ObjectOf(unit));
            ASSERT_NE(group, nullptr);
            List<short> path;
            auto hex = static_cast<int16_t>(group->GetRegion());
            path.Append(hex);
            for (int k = 0; k < steps; ++k)
                path.Append(hex = static_cast<int16_t>(HexInDirection(hex, direction)));
            sender.Post(msg::LogicalCommand,
                        LogicalCommandInfo(unit, new Container<List<short>>(path), 0, LOGICAL_OBJECT_MOVED));
        }
        Tick(200);
    }
    // The turn ends and both units are activated.
    void EndTheTurn() {
        sender.Post(msg::EndOfTurn);
        Tick(50);
        List<unsigned short> units;
        units.Append(kFootNumber);
        units.Append(kLancerNumber);
        sender.Post(msg::RaiseFlags, RaiseFlagsStruct(List<unsigned short>(), units, 0));
        Tick(50);
    }
    // Where each unit's flag stands against its unit on each view: "" when every flag is in its unit's hex at
    // its place there.
    std::string Misplaced() {
        std::string misplaced;
        for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView})
            for (const uint16_t unit : {kFootNumber, kLancerNumber}) {
                const auto* group = dynamic_cast<const VXPhysicalObject*>(layer->ObjectOf(unit));
                const auto* flag =
                    group != nullptr ? dynamic_cast<const Flag*>(group->FlagSprite()) : nullptr;
                if (flag == nullptr) {
                    misplaced += "unit " + std::to_string(unit) + " has no flag\n";
                    continue;
                }
                const Point3D hex = layer->GetLandscape(0)->GetRegionLocation(group->GetRegion());
                const Point3D place = FlagPlace::Of(*group);
                const Point at = flag->GetZoomPosition(0);
                const Point want(static_cast<int16_t>(hex.x + place.x),
                                 static_cast<int16_t>(hex.y + place.y));
                if (flag->GetRegion() != group->GetRegion() || at.x != want.x || at.y != want.y ||
                    flag->IsHidden())
                    misplaced += (layer == &art.primary ? "primary" : "reversed") + std::string(" unit ") +
                                 std::to_string(unit) + " in " + std::to_string(group->GetRegion()) +
                                 ": flag in " + std::to_string(flag->GetRegion()) + " at (" +
                                 std::to_string(at.x) + "," + std::to_string(at.y) + "), its place (" +
                                 std::to_string(want.x) + "," + std::to_string(want.y) + ")" +
                                 (flag->IsHidden() ? " hidden" : "") + "\n";
            }
        return misplaced;
    }
};

TEST_F(FlagFollowsItsUnitTest, OnBothViewsAndInAReopenedBattleEachFlagStandsInItsUnitsHex) {
    ASSERT_TRUE(art.loaded);
    MakeWatchedScenario();
    Tick(20);
    Walk(4, 2);
    EndTheTurn();
    EXPECT_EQ(Misplaced(), "");
    // Saved after a walk, before the turn ends, and after it.
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "saved at the end of a turn" : "saved after a walk");
        Walk(2, 1);
        if (ended) EndTheTurn();
        std::ofstream(path, std::ios::binary) << std::string(40, '\0');
        ASSERT_EQ(sender.Query(msg::SaveGame, path).value_or(-1), 1);
        CloseGame();
        MakeWatchedScenario();
        ASSERT_EQ(art.primary.LoadGame(path), 1);
        ASSERT_EQ(art.reversedView.LoadGame(path), 1);
        Tick(20);
        if (ended) EXPECT_EQ(Misplaced(), "") << "reopened";
        EndTheTurn();
        EXPECT_EQ(Misplaced(), "") << "reopened, the turn ended";
        // Walked back past where they were saved.
        Walk(6, 3);
        EndTheTurn();
        EXPECT_EQ(Misplaced(), "") << "walked back";
    }
    EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());
}

}  // namespace

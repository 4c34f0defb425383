// A search asks what the hex a step leaves decides once for all the steps out of it: the step costs a search
// gets are those the same steps cost when leavingStepsAsked one by one outside any search, and the shock
// hexes a fighting unit designates along the way are the ones those single steps designate, as units move
// between searches.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "game/model/Leader.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/TestUnits.h"

namespace {

using doubles::FakeLeader;
using doubles::StubCombat;
using doubles::UnitOptions;

// A fighting unit whose shock hexes the test may empty.
class LeavingWalker : public StubCombat {
  public:
    using StubCombat::StubCombat;
    void ForgetShockHexes() { ShockHexes.Clear(); }
};

struct LeavingStep {
    int16_t from;
    int16_t to;
    int16_t cost;
};

// The step cost a search runs with, recording every step it asks in `leavingStepsAsked`.
StepCostFunction leavingCostAsked = nullptr;
std::vector<LeavingStep> leavingStepsAsked;
int16_t RecordLeavingStep(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit* unit) {
    const int16_t cost = leavingCostAsked(from, to, map, unit);
    leavingStepsAsked.push_back({from, to, cost});
    return cost;
}

class StepsOutOfAHex : public ::testing::Test {
  protected:
    // Every hexside, as the leader's command area is searched.
    static List<DIRECTION> AllHexsides() {
        List<DIRECTION> sides;
        for (int16_t side : landscape::kHexsides) sides.Append(static_cast<DIRECTION>(side));
        return sides;
    }

    // The steps of one search from the unit's hex with `cost`.
    std::vector<LeavingStep> Search(VXUnit& unit, StepCostFunction cost, int16_t points) {
        leavingStepsAsked.clear();
        leavingCostAsked = cost;
        List<short> reached;
        map.FloodFillAs(&unit, reached, AllHexsides(), unit.GetHex(), points, 1, &RecordLeavingStep);
        return leavingStepsAsked;
    }

    // Moves a unit to a free hex of the map.
    void MoveSomewhereFree(VXUnit& unit, std::mt19937& dice) {
        for (int tries = 0; tries < 50; ++tries) {
            const auto to = static_cast<int16_t>((dice() % 8) * 100 + dice() % 7);
            if (map.IsHexOccupied(to) || (unit.IsTwoHex() && unit.RightNeighbour(to) == -1)) continue;
            map.RemoveUnitFromHex(&unit, unit.GetHex());
            if (unit.GetSecondHex() != -1) map.RemoveUnitFromHex(&unit, unit.GetSecondHex());
            unit.SetHex(to);
            map.AddUnitToHex(&unit, to);
            if (unit.GetSecondHex() != -1) map.AddUnitToHex(&unit, unit.GetSecondHex());
            return;
        }
    }

    VXLogicalLandscape map;
    std::vector<std::unique_ptr<LeavingWalker>> walkers;
    std::vector<std::unique_ptr<FakeLeader>> leaders;
};

// Seeded crowds of both sides (leaders, two-hex units of every facing, zones held), searched from every
// unit in three rounds with a unit moved between searches.
TEST_F(StepsOutOfAHex, ASearchPricesEachStepAsTheStepAskedAloneAndDesignatesTheSameShockHexes) {
    const DIRECTION kFacings[] = {DIRECTION_NORTH_EAST, DIRECTION_EAST, DIRECTION_SOUTH_EAST,
                                  DIRECTION_SOUTH_WEST, DIRECTION_WEST, DIRECTION_NORTH_WEST};
    int blocked = 0, designated = 0, steps = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 dice(seed);
        const auto roll = [&](unsigned sides) { return static_cast<int>(dice() % sides); };
        walkers.clear();
        leaders.clear();
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(8, 7), "steps"), 1);
        for (int16_t number = 1; number <= 16; ++number) {
            UnitOptions options;
            options.number = number;
            options.side = roll(2);
            options.hex = static_cast<int16_t>(roll(8) * 100 + roll(7));
            options.landscape = &map;
            options.allowance = static_cast<uint16_t>(3 + roll(4));
            if (map.IsHexOccupied(options.hex)) continue;
            if (roll(5) == 0) {
                leaders.push_back(std::make_unique<FakeLeader>(options));
                map.AddUnitToHex(leaders.back().get(), options.hex);
                continue;
            }
            options.facing = kFacings[roll(6)];
            options.twoHex = roll(3) == 0 ? 1 : 0;
            for (int16_t direction : landscape::kHexsides)
                if (roll(2) == 0 && map.GetNeighbourHex(options.hex, direction) != -1)
                    options.zone.push_back(map.GetNeighbourHex(options.hex, direction));
            auto walker = std::make_unique<LeavingWalker>(options);
            if (walker->GetSecondHex() != -1 && map.IsHexOccupied(walker->GetSecondHex())) continue;
            map.AddUnitToHex(walker.get(), options.hex);
            if (walker->GetSecondHex() != -1) map.AddUnitToHex(walker.get(), walker->GetSecondHex());
            walkers.push_back(std::move(walker));
        }
        for (int round = 0; round < 3; ++round) {
            for (auto& walker : walkers) {
                walker->ForgetShockHexes();
                const std::vector<LeavingStep> searched = Search(*walker, walker->GetPathCostFunction(), 4);
                const std::vector<short> shocks = fixtures::Values(walker->GetShockHexes());
                walker->ForgetShockHexes();
                for (const LeavingStep& step : searched) {
                    ASSERT_EQ(walker->IsLegalMove(step.from, step.to), step.cost)
                        << "seed " << seed << ", round " << round << ", unit " << walker->GetUnitNumber()
                        << ", step " << step.from << " to " << step.to;
                    blocked += step.cost == -1 ? 1 : 0;
                }
                EXPECT_EQ(fixtures::Values(walker->GetShockHexes()), shocks)
                    << "seed " << seed << ", round " << round << ", unit " << walker->GetUnitNumber();
                designated += static_cast<int>(shocks.size());
                steps += static_cast<int>(searched.size());
            }
            for (auto& leader : leaders) {
                for (const LeavingStep& step : Search(*leader, Leader::GetCommandStepFunction(), 6))
                    ASSERT_EQ(leader->GetCommandStepCost(step.from, step.to), step.cost)
                        << "seed " << seed << ", round " << round << ", leader " << leader->GetUnitNumber()
                        << ", step " << step.from << " to " << step.to;
            }
            if (!walkers.empty())
                MoveSomewhereFree(*walkers[static_cast<size_t>(roll(static_cast<unsigned>(walkers.size())))],
                                  dice);
            if (!leaders.empty())
                MoveSomewhereFree(*leaders[static_cast<size_t>(roll(static_cast<unsigned>(leaders.size())))],
                                  dice);
        }
    }
    EXPECT_GT(steps, 1000) << "the crowds give the searches enough steps to tell";
    EXPECT_GT(blocked, 100) << "enough steps are refused";
    EXPECT_GT(designated, 20) << "enough shock hexes are designated";
}

}  // namespace

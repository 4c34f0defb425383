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
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/BattleDouble.h"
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

    // A seeded crowd of both sides on ground of three heights: leaders, and fighting units of every facing,
    // some on two hexes, holding zones.
    void Crowd(std::mt19937& dice) {
        const DIRECTION kFacings[] = {DIRECTION_NORTH_EAST, DIRECTION_EAST, DIRECTION_SOUTH_EAST,
                                      DIRECTION_SOUTH_WEST, DIRECTION_WEST, DIRECTION_NORTH_WEST};
        const auto roll = [&](unsigned sides) { return static_cast<int>(dice() % sides); };
        fixtures::MapFile ground = fixtures::OpenGround(8, 7);
        for (int16_t column = 0; column < 8; ++column)
            for (int16_t row = 0; row < 7; ++row)
                ground.Elevation(static_cast<int16_t>(column * 100 + row), static_cast<uint8_t>(1 + roll(3)));
        walkers.clear();
        leaders.clear();
        ASSERT_EQ(doubles::LoadInto(map, ground, "steps"), 1);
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
    }

    VXLogicalLandscape map;
    std::vector<std::unique_ptr<LeavingWalker>> walkers;
    std::vector<std::unique_ptr<FakeLeader>> leaders;
};

// Seeded crowds searched from every unit in three rounds, with a unit moved between rounds.
TEST_F(StepsOutOfAHex, ASearchPricesEachStepAsTheStepAskedAloneAndDesignatesTheSameShockHexes) {
    int blocked = 0, designated = 0, steps = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 dice(seed);
        const auto roll = [&](unsigned sides) { return static_cast<int>(dice() % sides); };
        Crowd(dice);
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

// A leader of either side standing anywhere among seeded crowds, as units move: the command area lists the
// hexes the search with the command step lists, in its order.
TEST_F(StepsOutOfAHex, TheCommandAreaIsWhatTheSearchWithTheCommandStepLists) {
    int listed = 0, shorter = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 dice(seed);
        Crowd(dice);
        for (int round = 0; round < 3; ++round) {
            for (int32_t side : {0, 1}) {
                UnitOptions options;
                options.number = 90;
                options.side = side;
                options.landscape = &map;
                FakeLeader standing(options);
                for (int16_t index = 0; index < map.GetRegionCount(); ++index) {
                    const int16_t hex = map.IndexToHex(index);
                    for (int16_t range : {2, 5}) {
                        List<short> searched, area;
                        map.FloodFillAs(&standing, searched, AllHexsides(), hex, range, 1,
                                        Leader::GetCommandStepFunction());
                        map.FindCommandArea(area, AllHexsides(), hex, range, side);
                        ASSERT_EQ(fixtures::Values(area), fixtures::Values(searched))
                            << "seed " << seed << ", round " << round << ", side " << side << ", hex " << hex
                            << ", range " << range;
                        listed += area.Count();
                        shorter += area.Count() < 20 && range == 5 ? 1 : 0;
                    }
                }
            }
            if (!walkers.empty()) MoveSomewhereFree(*walkers[dice() % walkers.size()], dice);
        }
    }
    EXPECT_GT(listed, 10000) << "the areas are large enough to tell";
    EXPECT_GT(shorter, 100) << "enough areas are cut short by enemies and heights";
}

// The pending combats a step out of a hex looks at are those of the battle the unit is on now, however often
// it asked before: the unit keeps the answer only while it stays on the same bus.
TEST_F(StepsOutOfAHex, ThePendingCombatsAreThoseOfTheBattleTheUnitIsOnNow) {
    doubles::RecordingAppFixture fixture;
    fixtures::TestBattleBus first;
    fixtures::TestBattleBus second;
    Bus plain("plain bus");
    StubCombat unit(UnitOptions{});
    EXPECT_EQ(unit.Roster(), nullptr);
    unit.AttachToBus(&first);
    EXPECT_EQ(unit.Roster(), static_cast<model::BattleRoster*>(&first));
    EXPECT_EQ(unit.Roster(), static_cast<model::BattleRoster*>(&first));
    unit.AttachToBus(&second);
    EXPECT_EQ(unit.Roster(), static_cast<model::BattleRoster*>(&second));
    unit.AttachToBus(&plain);
    EXPECT_EQ(unit.Roster(), nullptr);
    unit.DetachFromBus();
    EXPECT_EQ(unit.Roster(), nullptr);
    unit.AttachToBus(&first);
    EXPECT_EQ(unit.Roster(), static_cast<model::BattleRoster*>(&first));
    unit.DetachFromBus();
}

}  // namespace

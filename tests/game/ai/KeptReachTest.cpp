// A fighting unit keeps its last reach and nearest open enemy, and the computer opponent its answers to
// whether an enemy is within a range of a unit, while nothing they depend on changed: in whole battles
// between two computer-led sides, every answer given from what was kept equals a fresh one (the reach with
// the same shock hexes and blocked hexes), whatever moved, turned, routed, fought or left before.
#include <gtest/gtest.h>

#include "game/ai/VXAI.h"
#include "game/model/Combat.h"
#include "tests/game/ai/WholeBattle.h"

namespace aitest {
namespace {

// Turns the comparison on for the test's scope and starts its counts afresh.
class ComparedReach {
  public:
    ComparedReach() {
        Combat::KeptReachChecks = 0;
        Combat::KeptReachFaults = 0;
        VXAI::KeptEnemyWithinChecks = 0;
        VXAI::KeptEnemyWithinFaults = 0;
        Combat::CheckKeptReach = true;
    }
    ~ComparedReach() { Combat::CheckKeptReach = false; }
    ComparedReach(const ComparedReach&) = delete;
    ComparedReach& operator=(const ComparedReach&) = delete;
};

void PlayCompared(const fixtures::ScenarioFile& file, const fixtures::MapFile& map,
                  const std::vector<SideScript>& sides, unsigned seed) {
    WholeBattle battle(file, map, sides);
    ASSERT_TRUE(battle.Start(seed)) << "seed " << seed;
    ASSERT_TRUE(battle.Run()) << "seed " << seed;
}

TEST(KeptReach, EveryKeptReachEqualsAFreshSearchThroughWholeBattles) {
    const ComparedReach compared;
    for (unsigned seed = 1; seed <= 3; ++seed) PlayCompared(LargerBattle(), LargerMap(), LargerSides(), seed);
    // A battle that may end early, the sides' scripts exchanged: other orders, routs and eliminations.
    fixtures::ScenarioFile ending = ScriptsSwapped(LargerBattle());
    PlayCompared(ending, LargerMap(), LargerSides(), 502);
    EXPECT_GT(Combat::KeptReachChecks.load(), 100) << "the battles answered few searches from what was kept";
    EXPECT_EQ(Combat::KeptReachFaults.load(), 0)
        << "of " << Combat::KeptReachChecks.load() << " searches answered from what was kept";
    EXPECT_GT(VXAI::KeptEnemyWithinChecks.load(), 100)
        << "the scripts were given few kept enemy-within answers";
    EXPECT_EQ(VXAI::KeptEnemyWithinFaults.load(), 0)
        << "of " << VXAI::KeptEnemyWithinChecks.load() << " enemy-within answers given from what was kept";
}

}  // namespace
}  // namespace aitest

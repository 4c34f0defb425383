// Whole battles between two computer-led sides, from the start to "GameEnded": the same seed plays the same
// battle, other seeds other battles, nothing is left waiting at the end, and the battle's bookkeeping holds
// after every turn.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/ai/WholeBattle.h"

namespace aitest {
namespace {

// How many seeds the tests play on each battle: together they cost a few seconds in the sanitizer build.
constexpr unsigned kMinimalSeeds = 12;
constexpr unsigned kLargerSeeds = 24;

fixtures::ScenarioFile Minimal() {
    return MinimalScripted();
}

struct Outcome {
    uint64_t digest = 0;
    int16_t turns = 0;
    std::vector<std::string> openWaits;
    std::vector<std::string> broken;  // the first invariants broken, with the turn
};

Outcome Play(const fixtures::ScenarioFile& file, const fixtures::MapFile& map,
             const std::vector<SideScript>& sides, unsigned seed) {
    WholeBattle battle(file, map, sides);
    Outcome outcome;
    battle.trace.onTurn = [&] {
        if (!outcome.broken.empty()) return;
        for (const std::string& fault : battle.BrokenInvariants())
            outcome.broken.push_back("turn " + std::to_string(battle.trace.turns) + ": " + fault);
    };
    EXPECT_TRUE(battle.Start(seed)) << "seed " << seed;
    EXPECT_TRUE(battle.Run()) << "seed " << seed << " ended nowhere; last heard:\n" << battle.trace.Tail();
    battle.trace.onTurn();
    outcome.digest = battle.trace.digest;
    outcome.turns = battle.trace.turns;
    outcome.openWaits = battle.OpenWaits();
    return outcome;
}

std::vector<SideScript> MinimalSides() {
    return {SideFile("minimal_H1.AI"), SideFile("minimal_V1.AI")};
}

TEST(WholeBattle, TheMinimalBattlePlaysTheSameForTheSameSeedAndEndsWithNothingAwaited) {
    const Outcome first = Play(Minimal(), fixtures::MapFile(20, 20), MinimalSides(), 1);
    const Outcome again = Play(Minimal(), fixtures::MapFile(20, 20), MinimalSides(), 1);
    EXPECT_EQ(first.digest, again.digest);
    EXPECT_EQ(first.digest, 0x242b4c53837b9f5bull)
        << "the battle is played differently now; a change meant to do that pins the new digest " << std::hex
        << first.digest;
    EXPECT_EQ(first.turns, 10) << "the turn limit ends it";
    EXPECT_TRUE(first.openWaits.empty()) << first.openWaits.front();
    EXPECT_TRUE(first.broken.empty()) << first.broken.front();
}

TEST(WholeBattle, OtherSeedsPlayOtherBattles) {
    std::set<uint64_t> digests;
    for (unsigned seed : {1u, 2u, 3u})
        digests.insert(Play(Minimal(), fixtures::MapFile(20, 20), MinimalSides(), seed).digest);
    EXPECT_EQ(digests.size(), 3u);
}

TEST(WholeBattle, TheLargerBattlePlaysTheSameForTheSameSeed) {
    const Outcome first = Play(LargerBattle(), LargerMap(), LargerSides(), 1);
    const Outcome again = Play(LargerBattle(), LargerMap(), LargerSides(), 1);
    EXPECT_EQ(first.digest, again.digest);
    EXPECT_NE(first.digest, Play(LargerBattle(), LargerMap(), LargerSides(), 2).digest);
}

// The larger battle with the sides' scripts exchanged, on seeds that reach rare paths: with 502 two units
// open withdrawal segments in the same task, and the first one's segment must run once and its end be heard;
// with 694 the battle ends on a unit's rout, which the tally at the end must count.
TEST(WholeBattle, TheLargerBattleWithTheSidesScriptsExchangedEndsWithItsBooksKept) {
    for (unsigned seed : {502u, 694u}) {
        const Outcome outcome = Play(ScriptsSwapped(LargerBattle()), LargerMap(), LargerSides(), seed);
        EXPECT_TRUE(outcome.openWaits.empty()) << "seed " << seed << ": " << outcome.openWaits.front();
        EXPECT_TRUE(outcome.broken.empty()) << "seed " << seed << ": " << outcome.broken.front();
    }
}

// A battle and a seed; every turn of it keeps the books, and it ends with nothing awaited.
struct Seeded {
    bool larger;
    unsigned seed;
};

class Seeds : public ::testing::TestWithParam<Seeded> {};

TEST_P(Seeds, EveryTurnKeepsTheBooksAndTheBattleEndsWithNothingAwaited) {
    const Seeded seeded = GetParam();
    const Outcome outcome = seeded.larger
                                ? Play(LargerBattle(), LargerMap(), LargerSides(), seeded.seed)
                                : Play(Minimal(), fixtures::MapFile(20, 20), MinimalSides(), seeded.seed);
    EXPECT_TRUE(outcome.broken.empty()) << outcome.broken.front();
    EXPECT_TRUE(outcome.openWaits.empty()) << outcome.openWaits.front();
    EXPECT_GE(outcome.turns, 1);
    EXPECT_LE(outcome.turns, seeded.larger ? 15 : 10);
}

std::vector<Seeded> SeedList() {
    std::vector<Seeded> seeds;
    for (unsigned seed = 1; seed <= kMinimalSeeds; ++seed) seeds.push_back({false, seed});
    for (unsigned seed = 1; seed <= kLargerSeeds; ++seed) seeds.push_back({true, seed});
    return seeds;
}

INSTANTIATE_TEST_SUITE_P(WholeBattle, Seeds, ::testing::ValuesIn(SeedList()),
                         [](const ::testing::TestParamInfo<Seeded>& info) {
                             return std::string(info.param.larger ? "Larger" : "Minimal") + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace aitest

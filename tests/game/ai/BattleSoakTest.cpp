// Whole battles over the soak's variants of the larger battle, several seeds each: every battle ends, with
// nothing left awaited and the battle's books in order. Each case is a test of its own, so they run side by
// side; scripts/soak plays many more seeds in the optimised build.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/ai/WholeBattle.h"

namespace aitest {
namespace {

// The seeds each variant is played with; together the cases cost about a minute of processor time in the
// sanitizer build. Seed 502 brings the battle with the sides' scripts exchanged to two withdrawals opened in
// one task.
constexpr unsigned kFirstSeed = 501;
constexpr unsigned kSeeds = 8;

// Seeds from the long soak that reach a rare path that can hang a battle, played besides the run above.
struct NamedSeed {
    const char* variant;
    unsigned seed;
};
constexpr NamedSeed kOnceHung[] = {
    // A member whose turn toward its target opens a withdrawal: it is turned, and awaited, once.
    {"LargerSwapped", 47291},
};

const std::vector<BattleVariant>& Variants() {
    static const std::vector<BattleVariant> variants = BattleVariants();
    return variants;
}

struct SoakCase {
    size_t variant;
    unsigned seed;
};

void PrintTo(const SoakCase& soak, std::ostream* out) {
    *out << Variants()[soak.variant].name << " seed " << soak.seed;
}

class BattleSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(BattleSoak, EndsWithNothingAwaitedAndTheBooksKept) {
    const SoakCase soak = GetParam();
    WholeBattle battle(Variants()[soak.variant], false);
    ASSERT_TRUE(battle.Start(soak.seed));
    ASSERT_TRUE(battle.Run()) << "the battle ended nowhere";
    const std::vector<std::string> open = battle.OpenWaits();
    EXPECT_TRUE(open.empty()) << open.front();
    const std::vector<std::string> broken = battle.BrokenInvariants();
    EXPECT_TRUE(broken.empty()) << broken.front();
}

std::vector<SoakCase> Cases() {
    std::vector<SoakCase> cases;
    for (size_t variant = 0; variant < Variants().size(); ++variant)
        for (unsigned seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) cases.push_back({variant, seed});
    for (const NamedSeed& named : kOnceHung)
        for (size_t variant = 0; variant < Variants().size(); ++variant)
            if (Variants()[variant].name == named.variant) cases.push_back({variant, named.seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WholeBattle, BattleSoak, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SoakCase>& info) {
                             return Variants()[info.param.variant].name + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace aitest

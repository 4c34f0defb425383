// The Release soak: plays many whole battles spread over the soak's variants of the larger battle, each with
// a seed of its own, and reports every battle that hung (never reached "GameEnded"), ended with something
// still awaited, or broke the battle's books, by variant and seed. Run by scripts/soak.
//
//   BattleSoak [battles] [jobs]     battles 1000 by default, jobs (processes playing side by side) 1
//
// Battle i plays variant i mod the number of variants with seed kFirstSeed + i. Exits 1 when any battle
// failed, 2 on a bad argument.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/soak/Jobs.h"
#include "tests/game/ai/WholeBattle.h"

namespace {

constexpr unsigned kFirstSeed = 10000;

// One battle's outcome as a line: variant index, seed, what went wrong ("ok", "hang", "open: ...",
// "broken: ..."), milliseconds.
std::string Play(const std::vector<aitest::BattleVariant>& variants, long index) {
    const size_t variant = static_cast<size_t>(index) % variants.size();
    const unsigned seed = kFirstSeed + static_cast<unsigned>(index);
    const auto start = std::chrono::steady_clock::now();
    std::string outcome = "ok";
    {
        aitest::WholeBattle battle(variants[variant], false);
        if (!battle.Start(seed)) {
            outcome = "refused";
        } else if (!battle.Run()) {
            outcome = "hang";
        } else if (const std::vector<std::string> open = battle.OpenWaits(); !open.empty()) {
            outcome = "open: " + open.front();
        } else if (const std::vector<std::string> broken = battle.BrokenInvariants(); !broken.empty()) {
            outcome = "broken: " + broken.front();
        }
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return std::to_string(variant) + " " + std::to_string(seed) + " " + std::to_string(ms) + " " + outcome;
}

}  // namespace

int main(int argc, char** argv) {
    long battles = 1000;
    long jobs = 1;
    if (argc > 3 || (argc > 1 && !soak::ReadCount(argv[1], 1, 1000000, battles)) ||
        (argc > 2 && !soak::ReadCount(argv[2], 1, 64, jobs))) {
        std::fprintf(stderr, "usage: %s [battles (1 to 1000000)] [jobs (1 to 64)]\n", argv[0]);
        return 2;
    }
    const std::vector<aitest::BattleVariant> variants = aitest::BattleVariants();
    const auto start = std::chrono::steady_clock::now();

    const soak::JobLines results = soak::RunJobs(jobs, battles, [&variants](long index, FILE* out) {
        std::fprintf(out, "%s\n", Play(variants, index).c_str());
    });
    const bool workerFailed = !results.finished;

    struct Tally {
        long played = 0;
        long failed = 0;
        long long ms = 0;
    };
    std::map<size_t, Tally> tallies;
    std::vector<std::string> failures;
    long played = 0;
    for (const std::string& text : results.lines) {
        std::istringstream line(text);
        size_t variant = 0;
        unsigned seed = 0;
        long long ms = 0;
        std::string outcome;
        line >> variant >> seed >> ms;
        std::getline(line >> std::ws, outcome);
        if (variant >= variants.size()) continue;
        Tally& tally = tallies[variant];
        ++tally.played;
        ++played;
        tally.ms += ms;
        if (outcome == "ok") continue;
        ++tally.failed;
        failures.push_back(variants[variant].name + " seed " + std::to_string(seed) + ": " + outcome);
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-20s %8s %8s %12s\n", "variant", "battles", "failed", "ms/battle");
    for (const auto& [variant, tally] : tallies) {
        std::printf("%-20s %8ld %8ld %12.1f\n", variants[variant].name.c_str(), tally.played, tally.failed,
                    tally.played ? static_cast<double>(tally.ms) / static_cast<double>(tally.played) : 0.0);
    }
    for (const std::string& failure : failures) std::printf("FAILED %s\n", failure.c_str());
    std::printf(
        "%ld battles played of %ld in %.1f s with %ld jobs; %zu failed (hung, left something awaited "
        "or broke the books)\n",
        played, battles, seconds, jobs, failures.size());
    if (workerFailed || played != battles) {
        std::printf("a job stopped before its battles were played\n");
        return 1;
    }
    return failures.empty() ? 0 : 1;
}

// The Release soak of the main menu's flows (scripts/soak flows): the game program walks seeded random walks
// over the main menu's flows, one walk a seed, each in a process of its own; its network games are played
// with this program as the other machine ("FlowSoak partner <port>"). After every step the census
// of what the application holds must equal the first main menu's, with the main menu the only dialog; a
// battle is set up once and a refused load is named by its own message. The live heap is taken at every
// main menu, without the image sets' pixels the platform keeps discardable (flowwalk::LiveHeap): flat means
// the heap of the walk's second half grows by no more than its first half did, and back at the main menu
// after any later battle the heap holds at most a few MB more than after the first.
//
//   FlowSoak [seeds] [steps] [jobs]     seeds 4, steps 250 a walk, jobs 1 by default; the first seed is
//                                       VX_FLOW_FIRST_SEED's, or 4900
//
// Exits 1 when any step broke a law or a walk broke off, 2 on a bad argument.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/soak/Jobs.h"
#include "tests/game/shell/FlowWalk.h"

namespace {

constexpr unsigned kFirstSeed = 4900;
// How much more the heap may hold at the main menu after any later battle of a walk than after its first.
constexpr double kBattlesBoundMB = 8.0;

// What broke at a step, or "".
std::string Broken(const flowwalk::StepSeen& seen) {
    if (!seen.left.empty()) return "left behind: " + seen.left.front();
    if (seen.dialogsOpen != 1) return std::to_string(seen.dialogsOpen) + " dialogs open at the main menu";
    for (const std::string& message : seen.messages)
        if (message.find("Failure in") != std::string::npos) return "a failure box: " + message;
    switch (seen.step.flow) {
        case flowwalk::Flow::kBattle:
            if (seen.leaderControls != 1 || seen.battlesBegun != 1)
                return "set up " + std::to_string(seen.leaderControls) + " times, begun " +
                       std::to_string(seen.battlesBegun) + " times";
            break;
        case flowwalk::Flow::kRefusedScenario:
        case flowwalk::Flow::kRefusedSave:
            if (seen.battlesBegun != 0 || seen.messages.size() != 1)
                return "refused with " + std::to_string(seen.messages.size()) + " messages, begun " +
                       std::to_string(seen.battlesBegun) + " times";
            break;
        case flowwalk::Flow::kSavedGame:
            if (seen.battlesBegun != 1)
                return "opened and begun " + std::to_string(seen.battlesBegun) + " times";
            break;
        case flowwalk::Flow::kCampaign:
        case flowwalk::Flow::kLeave:
            break;
        case flowwalk::Flow::kNetworkGame:
        case flowwalk::Flow::kNetworkRefused:
            return flowwalk::NetworkBroken(seen);
    }
    return "";
}

// One walk as lines: "step <flow> <ms> <heap> <broken>" for each step, then "walk <seed> <exit> <problem>".
void Play(unsigned seed, int steps, const std::string& self, FILE* out) {
    const flowwalk::Installation installation("vxflowsoak-" + std::to_string(seed));
    std::mt19937 random(seed);
    auto last = std::chrono::steady_clock::now();
    std::vector<long long> ms;
    const flowwalk::Walk walk = flowwalk::RunWalk(
        installation, steps,
        [&](int) {
            const auto now = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
            last = now;
            return flowwalk::RandomStep(random);
        },
        true, seed, flowwalk::Network{self});
    for (size_t i = 0; i < walk.steps.size(); ++i) {
        const flowwalk::StepSeen& seen = walk.steps[i];
        std::string broken = Broken(seen);
        if (broken.empty()) broken = "ok";
        if (!seen.momentCame &&
            (seen.step.flow == flowwalk::Flow::kBattle || seen.step.flow == flowwalk::Flow::kSavedGame ||
             seen.step.flow == flowwalk::Flow::kCampaign))
            std::fprintf(out, "late %u %s\n", seed, seen.ended ? "ended" : flowwalk::Name(seen.step.moment));
        std::fprintf(out, "step %u %d %lld %zu %s|%s\n", seed, static_cast<int>(seen.step.flow),
                     i + 1 < ms.size() ? ms[i + 1] : 0LL, seen.heap, seen.step.Text().c_str(),
                     broken.c_str());
    }
    std::fprintf(out, "walk %u %d %zu %zu %s\n", seed, walk.exitCode, walk.firstHeap, walk.steps.size(),
                 walk.problem.empty() ? "-" : walk.problem.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "partner") return flowwalk::RunPartner(argc - 1, argv + 1);
    long seeds = 4;
    long steps = 250;
    long jobs = 1;
    if (argc > 4 || (argc > 1 && !soak::ReadCount(argv[1], 1, 10000, seeds)) ||
        (argc > 2 && !soak::ReadCount(argv[2], 1, 100000, steps)) ||
        (argc > 3 && !soak::ReadCount(argv[3], 1, 64, jobs))) {
        std::fprintf(stderr, "usage: %s [seeds (1 to 10000)] [steps (1 to 100000)] [jobs (1 to 64)]\n",
                     argv[0]);
        return 2;
    }
    // With VX_FLOW_FIRST_SEED set, the walks' seeds begin there, so that one walk is played again alone.
    const char* firstSeed = std::getenv("VX_FLOW_FIRST_SEED");
    const unsigned first =
        firstSeed != nullptr ? static_cast<unsigned>(std::strtoul(firstSeed, nullptr, 10)) : kFirstSeed;
    const auto start = std::chrono::steady_clock::now();
    // The other machine of the network steps is this program, by its path.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const soak::JobLines results = soak::RunJobs(jobs, seeds, [steps, &self, first](long task, FILE* out) {
        Play(first + static_cast<unsigned>(task), static_cast<int>(steps), self, out);
    });

    struct Tally {
        long steps = 0;
        long broken = 0;
        long long ms = 0;
    };
    std::map<std::string, Tally> byFlow;
    std::map<unsigned, std::vector<size_t>> heaps;
    // The live heap back at the main menu after each battle a walk played (single, saved or campaign).
    std::map<unsigned, std::vector<size_t>> afterBattles;
    // The battles whose moment never came, by the moment (or "ended" when the battle ended first).
    std::map<std::string, long> late;
    std::vector<std::string> failures;
    long walks = 0;
    std::set<unsigned> walked;
    long stepsTaken = 0;
    // With VX_FLOW_LINES set, every step's line is printed as the walk wrote it.
    const bool lines = std::getenv("VX_FLOW_LINES") != nullptr;
    for (const std::string& text : results.lines) {
        if (lines) std::printf("%s", text.c_str());
        std::istringstream line(text);
        std::string kind;
        line >> kind;
        if (kind == "late") {
            std::string moment;
            unsigned seed = 0;
            line >> seed;
            std::getline(line >> std::ws, moment);
            ++late[moment];
            continue;
        }
        if (kind == "walk") {
            unsigned seed = 0;
            int exitCode = 0;
            size_t firstHeap = 0, taken = 0;
            std::string problem;
            line >> seed >> exitCode >> firstHeap >> taken;
            std::getline(line >> std::ws, problem);
            ++walks;
            walked.insert(seed);
            heaps[seed].insert(heaps[seed].begin(), firstHeap);
            if (exitCode != 0 || problem != "-" || taken != static_cast<size_t>(steps))
                failures.push_back("seed " + std::to_string(seed) + ": the walk broke off after " +
                                   std::to_string(taken) + " steps (exit " + std::to_string(exitCode) + ") " +
                                   problem);
            continue;
        }
        unsigned seed = 0;
        int flow = 0;
        long long ms = 0;
        size_t heap = 0;
        std::string rest;
        line >> seed >> flow >> ms >> heap;
        std::getline(line >> std::ws, rest);
        const size_t bar = rest.rfind('|');
        const std::string what = rest.substr(0, bar);
        const std::string broken = bar == std::string::npos ? "?" : rest.substr(bar + 1);
        Tally& tally = byFlow[flowwalk::Name(static_cast<flowwalk::Flow>(flow))];
        ++tally.steps;
        ++stepsTaken;
        tally.ms += ms;
        heaps[seed].push_back(heap);
        const auto played = static_cast<flowwalk::Flow>(flow);
        if (played == flowwalk::Flow::kBattle || played == flowwalk::Flow::kSavedGame ||
            played == flowwalk::Flow::kCampaign)
            afterBattles[seed].push_back(heap);
        if (broken == "ok") continue;
        ++tally.broken;
        failures.push_back("seed " + std::to_string(seed) + ", " + what + ": " + broken);
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-20s %8s %8s %10s\n", "flow", "steps", "broken", "ms/step");
    for (const auto& [flow, tally] : byFlow)
        std::printf("%-20s %8ld %8ld %10.1f\n", flow.c_str(), tally.steps, tally.broken,
                    tally.steps ? static_cast<double>(tally.ms) / static_cast<double>(tally.steps) : 0.0);
    // The live heap at the first main menu, at the end of each quarter of the walk, and the growth of the
    // second half against the first.
    bool grew = false;
    for (const auto& [seed, walkHeap] : heaps) {
        const std::vector<size_t>& heap = walkHeap;
        if (heap.size() < 5) continue;
        const size_t n = heap.size() - 1;
        const auto at = [&heap](size_t i) { return static_cast<double>(heap[i]) / 1048576.0; };
        const double firstHalf = at(n / 2) - at(1);
        const double secondHalf = at(n) - at(n / 2);
        std::printf(
            "seed %u heap MB: first menu %.2f, after step 1 %.2f, %zu %.2f, %zu %.2f, %zu %.2f, %zu %.2f\n",
            seed, at(0), at(1), n / 4, at(n / 4), n / 2, at(n / 2), 3 * n / 4, at(3 * n / 4), n, at(n));
        // Flat: the second half adds no more than the first (caches fill early) and under a megabyte.
        if (secondHalf > 1.0 && secondHalf > firstHalf) {
            grew = true;
            failures.push_back("seed " + std::to_string(seed) + ": the heap grew by " +
                               std::to_string(secondHalf) + " MB over the walk's second half");
        }
    }
    // What a closed battle loaded is freed when the main menu comes back, or kept in caches bounded by the
    // data's battles (the scenarios' art, each bus's table of component numbers): back at the main menu
    // after its later battles, a walk holds at most kBattlesBoundMB more than after its first battle,
    // where a battle that leaves anything behind would grow it without end.
    for (const auto& [seed, after] : afterBattles) {
        if (after.size() < 2) continue;
        const double first = static_cast<double>(after.front()) / 1048576.0;
        const double most =
            static_cast<double>(*std::max_element(after.begin() + 1, after.end())) / 1048576.0;
        std::printf(
            "seed %u heap MB at the main menu: after the first of %zu battles %.2f, at most %.2f after the "
            "others, %.2f after the last\n",
            seed, after.size(), first, most, static_cast<double>(after.back()) / 1048576.0);
        if (most - first > kBattlesBoundMB) {
            grew = true;
            failures.push_back("seed " + std::to_string(seed) +
                               ": back at the main menu after a battle the heap " + "held " +
                               std::to_string(most - first) + " MB more than after the first");
        }
    }
    for (const auto& [moment, count] : late)
        std::printf("closed by the player's patience, the moment never come: %s %ld\n", moment.c_str(),
                    count);
    // A walk whose process ended before it wrote its lines is lost: named by its seed.
    long lost = 0;
    for (unsigned seed = first; seed < first + static_cast<unsigned>(seeds); ++seed) {
        if (walked.count(seed) != 0) continue;
        ++lost;
        failures.push_back("seed " + std::to_string(seed) + ": the walk was lost (its process ended)");
    }
    for (const std::string& failure : failures) std::printf("FAILED %s\n", failure.c_str());
    std::printf("%ld walks of %ld steps (%ld steps) in %.1f s with %ld jobs; %ld lost; %zu failures\n", walks,
                steps, stepsTaken, seconds, jobs, lost, failures.size());
    if (!results.finished || walks != seeds) {
        std::printf("a job stopped before its walks were played\n");
        return 1;
    }
    return failures.empty() && !grew ? 0 : 1;
}

// The Release editing soak: the editor program, headless, takes seeded random sequences of its commands on
// new scenarios and on copies of the game's nine battles, saving and reopening at random; after every command
// the scenario must be marked modified exactly when what Save would write changed, and every reopened save
// must be the scenario saved. Prints the commands, saves and reopens by seed and every failure. Run by
// `scripts/soak editor`.
//
//   EditorSoak [seeds] [steps] [jobs]     seeds 8, steps 1000 a seed and jobs 1 by default
//
// Exits 1 when anything failed, 2 on a bad argument.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/soak/Jobs.h"
#include "tests/editor/app/EditingSoak.h"

int main(int argc, char** argv) {
    long seeds = 8, steps = 1000, jobs = 1;
    if ((argc > 1 && !soak::ReadCount(argv[1], 1, 100000, seeds)) ||
        (argc > 2 && !soak::ReadCount(argv[2], 1, 10000000, steps)) ||
        (argc > 3 && !soak::ReadCount(argv[3], 1, 256, jobs))) {
        std::fprintf(stderr, "usage: EditorSoak [seeds] [steps] [jobs]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const soak::JobLines lines = soak::RunJobs(jobs, seeds, [&](long task, FILE* out) {
        const auto seed = static_cast<unsigned>(task + 1);
        const std::filesystem::path scratch =
            std::filesystem::temp_directory_path() /
            ("vx_editor_soak_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
        const editorsoak::Result result = editorsoak::Run(seed, steps, scratch, VX_EDITOR_DATA, VX_GAME_DATA);
        std::fprintf(out, "R %u %ld %ld %ld %ld %ld %ld\n", seed, result.commands, result.modifying,
                     result.news, result.opens, result.saves, result.reopens);
        for (const std::string& failure : result.failures)
            std::fprintf(out, "F %u %s\n", seed, failure.c_str());
    });
    long totals[6] = {};
    long failures = 0;
    std::printf("seed  commands  modifying  new  opened  saved  reopened\n");
    for (const std::string& line : lines.lines) {
        unsigned seed = 0;
        long values[6] = {};
        if (std::sscanf(line.c_str(), "R %u %ld %ld %ld %ld %ld %ld", &seed, &values[0], &values[1],
                        &values[2], &values[3], &values[4], &values[5]) == 7) {
            std::printf("%4u  %8ld  %9ld  %3ld  %6ld  %5ld  %8ld\n", seed, values[0], values[1], values[2],
                        values[3], values[4], values[5]);
            for (int i = 0; i < 6; ++i) totals[i] += values[i];
        } else {
            ++failures;
            std::printf("%s", line.c_str());
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("all   %8ld  %9ld  %3ld  %6ld  %5ld  %8ld   %ld failures, %.0f s\n", totals[0], totals[1],
                totals[2], totals[3], totals[4], totals[5], failures, seconds);
    return failures == 0 && lines.finished ? 0 : 1;
}

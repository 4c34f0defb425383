// The Release listening soak: the game program plays each of the nine battles of the scenario table computer
// against computer with its sounds and music on, mixed by the real sound manager and mixer on the headless
// device, four times: at the default volume and at the highest, and at the default with the effects alone
// and with the music alone. Prints by battle the seconds heard, the peak, the output values at full scale and
// the loudness of each mix, and how far the music lies under the effects. Run by `scripts/soak listen`.
//
//   ListenSoak [jobs]                   every battle, jobs (processes side by side) 1 by default
//   ListenSoak wave <battle> <file> [volume]
//                                       the first five minutes of that battle (0 to 8) at the default
//                                       volume (or the one given, 0 to 10000) written to a wave file
//
// Exits 1 when any mix reached full scale or a battle did not end, 2 on a bad argument.
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/soak/Jobs.h"
#include "game/shell/ScenarioDlg.h"
#include "tests/game/shell/ListeningSoak.h"

namespace {

constexpr int kBattles = 9;
constexpr int kDefault = 5000, kHighest = 10000;

// The four mixes of a battle: both at the default volume, both at the highest, the effects alone and the
// music alone at the default.
struct Kind {
    const char* name;
    int volume;
    bool effects, music;
};
constexpr Kind kKinds[] = {{"default", kDefault, true, true},
                           {"highest", kHighest, true, true},
                           {"effects", kDefault, true, false},
                           {"music", kDefault, false, true}};
constexpr int kKindCount = 4;

struct Row {
    double seconds = 0, peak = 0, loudness = 0, range = 0;
    long fullScale = 0;
    bool ended = false;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> names = ScenarioDlg::ListFiles(VX_GAME_DATA, ".scn");
    if (names.size() != kBattles) {
        std::fprintf(stderr, "the data holds %zu battles, not %d\n", names.size(), kBattles);
        return 2;
    }
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "wave") {
        long battle = 0, volume = kDefault;
        if (!soak::ReadCount(argv[2], 0, kBattles - 1, battle)) return 2;
        if (argc == 5 && !soak::ReadCount(argv[4], 0, kHighest, volume)) return 2;
        listensoak::Listening listening;
        listening.volume = static_cast<int>(volume);
        listening.scenario = static_cast<int>(battle);
        listening.wave = argv[3];
        const listensoak::Heard heard = listensoak::Listen(listening);
        std::printf("%s: %.1f s heard, the first %.0f s written to %s\n",
                    names[static_cast<size_t>(battle)].c_str(), heard.seconds, listening.waveSeconds,
                    argv[3]);
        return 0;
    }
    long jobs = 1;
    if (argc > 2 || (argc > 1 && !soak::ReadCount(argv[1], 1, 64, jobs))) {
        std::fprintf(stderr,
                     "usage: %s [jobs (1 to 64)] | %s wave <battle (0 to 8)> <file> [volume (0 to 10000)]\n",
                     argv[0], argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const soak::JobLines results = soak::RunJobs(jobs, kBattles * kKindCount, [&](long task, FILE* out) {
        const Kind& kind = kKinds[task % kKindCount];
        listensoak::Listening listening;
        listening.scenario = static_cast<int>(task / kKindCount);
        listening.volume = kind.volume;
        listening.effects = kind.effects;
        listening.music = kind.music;
        const listensoak::Heard heard = listensoak::Listen(listening);
        std::fprintf(out, "R %ld %ld %.1f %.2f %ld %.2f %.2f %d\n", task / kKindCount, task % kKindCount,
                     heard.seconds, listensoak::DecibelsOf(heard.peak), heard.fullScale, heard.loudness,
                     heard.range, heard.run.end.has_value() ? 1 : 0);
        std::fflush(out);
    });
    std::map<int, std::map<int, Row>> rows;
    for (const std::string& text : results.lines) {
        std::istringstream line(text);
        std::string tag;
        int battle = -1, kind = -1, ended = 0;
        Row row;
        line >> tag >> battle >> kind >> row.seconds >> row.peak >> row.fullScale >> row.loudness >>
            row.range >> ended;
        row.ended = ended != 0;
        if (tag == "R" && battle >= 0 && battle < kBattles && kind >= 0 && kind < kKindCount)
            rows[battle][kind] = row;
    }
    bool failed = !results.finished;
    std::printf("%-16s %7s | %-26s | %-26s | %8s %8s %6s\n", "battle", "seconds",
                "default: peak full LUFS LRA", "highest: peak full LUFS LRA", "effects", "music", "under");
    for (int battle = 0; battle < kBattles; ++battle) {
        std::map<int, Row>& kinds = rows[battle];
        if (kinds.size() != kKindCount) {
            std::printf("%-16s not heard whole\n", names[static_cast<size_t>(battle)].c_str());
            failed = true;
            continue;
        }
        const auto mix = [](const Row& r) {
            char text[64];
            std::snprintf(text, sizeof text, "%5.1f %4ld %6.1f %5.1f", r.peak, r.fullScale, r.loudness,
                          r.range);
            return std::string(text);
        };
        std::printf("%-16s %7.0f | %-26s | %-26s | %8.1f %8.1f %6.1f%s\n",
                    names[static_cast<size_t>(battle)].c_str(), kinds[0].seconds, mix(kinds[0]).c_str(),
                    mix(kinds[1]).c_str(), kinds[2].loudness, kinds[3].loudness,
                    kinds[2].loudness - kinds[3].loudness,
                    kinds[0].ended && kinds[1].ended ? "" : "  (did not end)");
        for (const auto& [kind, row] : kinds) failed = failed || row.fullScale != 0 || !row.ended;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%d battles heard four times in %.1f s with %ld jobs; peaks in dBFS, full: values at full scale, "
        "under: the music's loudness under the effects' (LU)\n",
        kBattles, seconds, jobs);
    return failed ? 1 : 0;
}

// The Release save-and-reopen soak: the game program plays each of the nine battles of the scenario table
// computer against computer over several seeds (headless, with both physical layers, the figures and the
// landscapes of the build's data), saves at the first leader of every turn, and opens every save in a fresh
// game, one of each battle in a fresh process too; each opened game must hold the battle as it was saved
// (rules and presentation), the battle opened from any save and played on must reach the next save with the
// rules of the battle that went on, and the one opened from its middle save must end as it did; the same
// battle played with the animations off must save the same rules at every turn and end alike. Prints by
// battle the saves, the opens, the opens that did not hold the battle as saved, the plays on that reached
// the next save's rules and the still battle's saves that held the animated one's rules, then every failure
// by battle, seed and turn with its first difference. Run by `scripts/soak saves`.
//
//   SaveSoak [seeds] [jobs] [battle]     seeds 3 by default, jobs (processes playing side by side) 1; with
//                                        `battle` (0 to 8, the scenario chooser's row) that battle alone
//
// Exits 1 when anything failed, 2 on a bad argument.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/soak/Jobs.h"
#include "game/shell/ScenarioDlg.h"
#include "tests/game/shell/SavedBattleSoak.h"

namespace {

constexpr unsigned kFirstSeed = 100;
constexpr int kEveryTurn = 1000;
constexpr int kBattles = 9;

// The first line of a difference report, on one line.
std::string FirstDifference(const std::string& difference) {
    std::string text = difference;
    for (char& c : text)
        if (c == '\n' || c == '\t') c = ' ';
    return text.substr(0, 600);
}

// What one battle and seed came to: its saves and opens, the opens that did not hold the battle as saved,
// the plays on from a save to the next and those that reached its rules, and the saves of the still battle
// that held the animated one's rules.
struct Figures {
    long saves = 0, opens = 0, reopenFailures = 0, playOns = 0, playOnAgreements = 0, stillSaves = 0,
         stillAgreements = 0;

    // Each figure, in the order of an "R" line.
    template <class Self, class Each>
    static void ForEach(Self& self, Each each) {
        for (auto* figure : {&self.saves, &self.opens, &self.reopenFailures, &self.playOns,
                             &self.playOnAgreements, &self.stillSaves, &self.stillAgreements})
            each(*figure);
    }
};

// One battle and seed: "R <scenario> <seed> <ms>" followed by its figures, and a
// "F <scenario> <seed> <turn> <what>" line for each failure.
void Play(int scenario, unsigned seed, FILE* out) {
    const auto start = std::chrono::steady_clock::now();
    const savesoak::Installation installation("vxsavesoak-" + std::to_string(scenario) + "-" +
                                              std::to_string(seed));
    const auto fail = [&](int turn, const std::string& what) {
        std::fprintf(out, "F %d %u %d %s\n", scenario, seed, turn, FirstDifference(what).c_str());
    };
    savesoak::Order order;
    order.scenario = scenario;
    order.seed = seed;
    order.saveTurns = kEveryTurn;
    order.toEnd = true;
    const savesoak::Run played = savesoak::RunProgram(installation, order);
    Figures figures;
    figures.saves = static_cast<long>(played.saves.size());
    if (played.exitCode != 0) fail(0, "the program ended with " + std::to_string(played.exitCode));
    if (!played.end) fail(0, "the battle did not end:" + played.Seen());
    if (!played.messages.empty()) fail(0, "a message: " + played.messages.front());
    // What is shown draws nothing of the rules' dice: played with the animations off, the battle is to save
    // the same rules at every turn and end alike.
    order.animated = false;
    const savesoak::Run still = savesoak::RunProgram(
        savesoak::Installation("vxsavesoak-still-" + std::to_string(scenario) + "-" + std::to_string(seed)),
        order);
    const auto rules = [](const savedigest::Lines& lines) { return savedigest::Part(lines, true); };
    // Once the two part, every later save differs too: the first difference alone is told.
    bool parted = false;
    for (size_t i = 0; i < played.saves.size(); ++i) {
        ++figures.stillSaves;
        const std::string difference =
            i < still.saves.size()
                ? savedigest::Difference(rules(played.saves[i].digest), rules(still.saves[i].digest))
                : "played still, the battle ended after " + std::to_string(still.saves.size()) + " saves";
        if (difference.empty()) {
            ++figures.stillAgreements;
        } else if (!parted) {
            parted = true;
            fail(played.saves[i].turn, "played still: " + difference);
        }
    }
    if (!parted && played.end && still.end &&
        (still.end->turn != played.end->turn || still.end->result != played.end->result ||
         !savedigest::Difference(played.end->rules, still.end->rules).empty()))
        fail(played.end->turn, "played still, the battle ended otherwise: " +
                                   savedigest::Difference(played.end->rules, still.end->rules));
    for (const savesoak::Save& save : played.saves) {
        if (save.file.empty()) {
            fail(save.turn, "the automatic save was not written");
            continue;
        }
        savesoak::Order open;
        open.seed = seed;
        open.open = save.file;
        open.openTurn = save.turn;
        open.seatPlan = save.seatPlan;
        const bool middle = &save == &played.saves[played.saves.size() / 2];
        open.toEnd = middle && played.end.has_value();
        // The opened battle plays on to the next save's turn, where its digest is taken.
        const size_t index = static_cast<size_t>(&save - played.saves.data());
        if (index + 1 < played.saves.size()) open.playOnTo = played.saves[index + 1].turn;
        const savesoak::Run opened = savesoak::RunProgram(installation, open);
        ++figures.opens;
        if (!opened.opened) {
            ++figures.reopenFailures;
            fail(save.turn, "refused:" + opened.Seen());
            continue;
        }
        if (const std::string difference = savedigest::Difference(save.digest, *opened.opened);
            !difference.empty()) {
            ++figures.reopenFailures;
            fail(save.turn, difference);
        }
        if (!opened.messages.empty()) fail(save.turn, "a message: " + opened.messages.front());
        if (open.toEnd) {
            if (!opened.end) {
                fail(save.turn, "the opened battle did not end:" + opened.Seen());
            } else if (opened.end->result != played.end->result || opened.end->turn != played.end->turn) {
                fail(save.turn, "the opened battle ended at turn " + std::to_string(opened.end->turn) +
                                    " with " + std::to_string(opened.end->result) + ", the battle at turn " +
                                    std::to_string(played.end->turn) + " with " +
                                    std::to_string(played.end->result));
            } else if (const std::string difference =
                           savedigest::Difference(played.end->rules, opened.end->rules);
                       !difference.empty()) {
                fail(save.turn, "the ends differ: " + difference);
            }
        }
        // The battle opened from its save plays on as the battle went on, to the next turn's save.
        if (open.playOnTo != 0) {
            ++figures.playOns;
            if (!opened.reached) {
                fail(save.turn, "the opened battle did not reach turn " + std::to_string(open.playOnTo) +
                                    ":" + opened.Seen());
            } else if (const std::string difference = savedigest::Difference(
                           rules(played.saves[index + 1].digest), rules(*opened.reached));
                       !difference.empty()) {
                fail(save.turn, "played on to turn " + std::to_string(open.playOnTo) + ": " + difference);
            } else {
                ++figures.playOnAgreements;
            }
        }
        if (middle) {
            open.toEnd = false;
            open.playOnTo = 0;
            std::string seen;
            const std::optional<savedigest::Lines> fresh =
                savesoak::OpenInFreshProcess(installation, open, seen);
            ++figures.opens;
            if (!fresh) {
                ++figures.reopenFailures;
                fail(save.turn, "refused in a fresh process: " + seen);
            } else if (const std::string difference = savedigest::Difference(save.digest, *fresh);
                       !difference.empty()) {
                ++figures.reopenFailures;
                fail(save.turn, "in a fresh process: " + difference);
            }
        }
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    std::string numbers;
    Figures::ForEach(figures, [&numbers](long figure) { numbers += " " + std::to_string(figure); });
    std::fprintf(out, "R %d %u %lld%s\n", scenario, seed, static_cast<long long>(ms), numbers.c_str());
    std::fflush(out);
}

}  // namespace

int main(int argc, char** argv) {
    long seeds = 3;
    long jobs = 1;
    long only = -1;
    if (argc > 4 || (argc > 1 && !soak::ReadCount(argv[1], 1, 1000, seeds)) ||
        (argc > 2 && !soak::ReadCount(argv[2], 1, 64, jobs)) ||
        (argc > 3 && !soak::ReadCount(argv[3], 0, kBattles - 1, only))) {
        std::fprintf(stderr, "usage: %s [seeds (1 to 1000)] [jobs (1 to 64)] [battle (0 to 8)]\n", argv[0]);
        return 2;
    }
    // The battles as the scenario chooser lists them.
    const std::vector<std::string> names = ScenarioDlg::ListFiles(VX_GAME_DATA, ".scn");
    if (names.size() != kBattles) {
        std::fprintf(stderr, "the data holds %zu battles, not %d\n", names.size(), kBattles);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const long battles = only < 0 ? kBattles : 1;
    const long tasks = seeds * battles;
    const soak::JobLines results = soak::RunJobs(jobs, tasks, [&](long task, FILE* out) {
        Play(only < 0 ? static_cast<int>(task % battles) : static_cast<int>(only),
             kFirstSeed + static_cast<unsigned>(task / battles), out);
    });
    const bool workerFailed = !results.finished;

    struct Tally {
        long battles = 0, failures = 0;
        Figures figures;
        long long ms = 0;
        void Add(const Tally& other) {
            battles += other.battles;
            failures += other.failures;
            ms += other.ms;
            std::vector<long> added;
            Figures::ForEach(other.figures, [&added](long figure) { added.push_back(figure); });
            size_t next = 0;
            Figures::ForEach(figures, [&](long& figure) { figure += added[next++]; });
        }
    };
    std::map<int, Tally> tallies;
    std::vector<std::string> failures;
    long played = 0;
    for (const std::string& text : results.lines) {
        std::istringstream line(text);
        std::string kind;
        int scenario = -1;
        unsigned seed = 0;
        line >> kind >> scenario >> seed;
        if (scenario < 0 || scenario >= kBattles) continue;
        Tally& tally = tallies[scenario];
        if (kind == "R") {
            Tally one;
            one.battles = 1;
            line >> one.ms;
            Figures::ForEach(one.figures, [&line](long& figure) { line >> figure; });
            tally.Add(one);
            ++played;
        } else if (kind == "F") {
            int turn = 0;
            std::string what;
            line >> turn;
            std::getline(line >> std::ws, what);
            ++tally.failures;
            failures.push_back(names[static_cast<size_t>(scenario)] + " seed " + std::to_string(seed) +
                               " turn " + std::to_string(turn) + ": " + what);
        }
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Reopened: the opens that did not hold the battle as saved; played on: the plays on from a save to the
    // next that reached its rules, of all; still: the saves of the battle played with the animations off
    // that held the animated battle's rules, of all.
    const auto row = [](const std::string& name, const Tally& tally) {
        const Figures& f = tally.figures;
        std::printf("%-16s %7ld %6ld %6ld %9ld %6ld/%-6ld %6ld/%-6ld %9ld %9.1f\n", name.c_str(),
                    tally.battles, f.saves, f.opens, f.reopenFailures, f.playOnAgreements, f.playOns,
                    f.stillAgreements, f.stillSaves, tally.failures,
                    tally.battles
                        ? static_cast<double>(tally.ms) / 1000.0 / static_cast<double>(tally.battles)
                        : 0.0);
    };
    std::printf("%-16s %7s %6s %6s %9s %13s %13s %9s %9s\n", "battle", "played", "saves", "opens", "reopened",
                "played on", "still", "failures", "s/battle");
    Tally total;
    for (const auto& [scenario, tally] : tallies) {
        row(names[static_cast<size_t>(scenario)], tally);
        total.Add(tally);
    }
    row("all", total);
    for (const std::string& failure : failures) std::printf("FAILED %s\n", failure.c_str());
    std::printf("%ld battles played of %ld in %.1f s with %ld jobs; %ld saves, %ld opens, %ld failures\n",
                played, tasks, seconds, jobs, total.figures.saves, total.figures.opens, total.failures);
    if (workerFailed || played != tasks) {
        std::printf("a job stopped before its battles were played\n");
        return 1;
    }
    return failures.empty() ? 0 : 1;
}

// Cost of the editor's scenario files: saving and opening a scenario of 200 units in 20 groups on a 50 x 50
// map (the scenario, its map and both AI scripts), and packing and unpacking its four files. Each reports its
// time as a multiple of copying the same files with the file system in the same run ("x_copy").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/Median.h"
#include "editor/document/CScenario.h"
#include "editor/package/CPackage.h"
#include "tests/editor/document/Unasked.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each group is one leader plus nine cohorts, so 20 groups give the 200 units. Groups sit at
// column offsets 5 to 43 and the last cohort 18 past its leader, so larger counts move units
// toward the edge of a 50-hex side.
constexpr int kSide = 50;
constexpr int kGroups = 20;
constexpr int kUnitsPerGroup = 9;

// A folder of this run, removed when the program ends.
fs::path Folder() {
    struct Scratch {
        // The process id in the name keeps two runs at the same time out of each other's files.
        Scratch() : path(fs::temp_directory_path() / ("vx_scenario_bench_" + std::to_string(::getpid()))) {
            fs::create_directories(path / "copy");
            fs::create_directories(path / "unpacked");
        }
        ~Scratch() {
            // The overload taking an error code reports a failed removal instead of throwing,
            // which in a destructor would end the program.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        fs::path path;
    };
    // Made on the first call and destroyed at normal program exit, so every path handed out stays
    // usable throughout the run.
    static const Scratch scratch;
    return scratch.path;
}

std::string PathOf(const std::string& name) {
    return (Folder() / name).string();
}

// These must match the names Scenario() saves under; copy_file and file_size throw on a missing
// file.
const char* const kFiles[] = {"bench.scn", "bench.map", "bench_H1.AI", "bench_V1.AI"};

// The scenario, saved once: each group's leader and units stand in one column, home and visitors in turn,
// and each group has three orders.
CScenario& Scenario() {
    // Static, because the scenario built with it is never deleted and lives until the program
    // ends.
    static editortest::Unasked nobody;
    static CScenario* scenario = [] {
        // Set before the scenario and its map are made, since a map finds its sheets through it.
        InstallPath = VX_BUILD_DATA;
        auto* made = new CScenario(nobody);
        made->title = "Bench";
        made->homeNation = 0;
        made->visitorNation = 6;
        made->map.SetName("Bench");
        made->map.Resize(kSide, kSide);
        made->map.SetFileName(PathOf("bench.map"));
        made->scenarioInfoEntered = made->mapInfoEntered = true;
        for (int g = 0; g < kGroups; ++g) {
            const NATION nation = g % 2 == 0 ? 0 : 6;
            // For g = 3 the nation is 6 and the column offset 11: the leader stands at the start
            // number plus 1100, the cohorts at plus 1102 to 1118 in steps of 2.
            const int column = 2 * g + 5;
            // Names run from GroupA to GroupT; more than 26 groups would run past Z.
            auto group = std::make_unique<CGroup>(static_cast<int16_t>(g), "Group" + std::string(1, 'A' + g));
            for (int slot = 0; slot < 3; ++slot) {
                // The three orders get kinds 1, 2 and 3, and all aim at hex 3525.
                group->orders[static_cast<std::size_t>(slot)].kind = static_cast<uint32_t>(slot + 1);
                group->orders[static_cast<std::size_t>(slot)].duration = 2;
                group->orders[static_cast<std::size_t>(slot)].targetHex =
                    static_cast<uint16_t>(1000 + 100 * 25 + 25);
            }
            auto* leader = new CLeader;
            leader->name = "Leader " + std::to_string(g);
            leader->nation = nation;
            leader->artwork = 0;
            leader->facing = 2;
            leader->groupId = group->id;
            leader->hex = static_cast<int16_t>(made->map.GetStartNumber() + 100 * column);
            // The group, the unit list and the map all refer to this one leader object.
            group->leader = leader;
            made->unitList.AddScenarioUnit(leader);
            made->map.PlaceUnit(leader, leader->hex);
            for (int u = 1; u <= kUnitsPerGroup; ++u) {
                auto* cohort = new CCohort;
                cohort->name = "Cohort " + std::to_string(g) + "." + std::to_string(u);
                cohort->nation = nation;
                cohort->artwork = 20;
                cohort->facing = 2;
                cohort->troopQuality = 5;
                cohort->size = 480;
                cohort->groupId = group->id;
                cohort->hex = static_cast<int16_t>(made->map.GetStartNumber() + 100 * column + 2 * u);
                made->unitList.AddScenarioUnit(cohort);
                made->map.PlaceUnit(cohort, cohort->hex);
            }
            // The move empties the local pointer, so everything that reads the group's id has to
            // come before it.
            made->groups.push_back(std::move(group));
        }
        made->path = PathOf("bench.scn");
        made->homeAIFiles = {PathOf("bench_H1.AI")};
        made->visitorAIFiles = {PathOf("bench_V1.AI")};
        if (!made->SaveScenario()) std::abort();
        return made;
    }();
    return *scenario;
}

double FileCopyNanoseconds() {
    static const double baseline = [] {
        // Makes sure the four files exist before the first copy is timed.
        Scenario();
        return bench::MedianNanoseconds([] {
            for (const char* name : kFiles)
                fs::copy_file(Folder() / name, Folder() / "copy" / name,
                              fs::copy_options::overwrite_existing);
        });
    }();
    return baseline;
}

double FileBytes() {
    double bytes = 0;
    for (const char* name : kFiles) bytes += static_cast<double>(fs::file_size(Folder() / name));
    return bytes;
}

// The baseline and one untimed run of the body come before the clock starts, so building the
// scenario and first-run costs stay out of the figure.
template <class Body>
void Measure(benchmark::State& state, Body body) {
    const double baseline = FileCopyNanoseconds();
    body();
    const auto start = Clock::now();
    for (auto _ : state) body();
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // For example, 100 iterations in 50 ms are 500 microseconds each; against a 100 microsecond
    // copy that reports 5.
    state.counters["x_copy"] = elapsed / static_cast<double>(state.iterations()) / baseline;
    state.counters["bytes"] = FileBytes();
}

void BM_SaveScenario(benchmark::State& state) {
    Measure(state, [] {
        if (!Scenario().SaveScenario()) std::abort();
    });
}
BENCHMARK(BM_SaveScenario)->Unit(benchmark::kMicrosecond);

void BM_OpenScenario(benchmark::State& state) {
    static editortest::Unasked nobody;
    Measure(state, [] {
        // A new scenario for every pass, so its construction and destruction count in the time.
        CScenario opened(nobody);
        if (!opened.OpenScenario(PathOf("bench.scn"))) std::abort();
        benchmark::DoNotOptimize(opened.GetScenarioUnits().GetCount());
    });
}
BENCHMARK(BM_OpenScenario)->Unit(benchmark::kMicrosecond);

// The workers themselves, on this thread: what the user waits on besides the dialog's 10 ms polls.
void BM_PackScenario(benchmark::State& state) {
    CPackage dialog;
    dialog.SetFiles(PathOf("bench.psf"), PathOf("bench.scn"), PathOf("bench.map"), PathOf("bench_H1.AI"),
                    PathOf("bench_V1.AI"));
    dialog.SetMode(true);
    dialog.OnPaint();
    Measure(state, [&] {
        // Any result but 0 ends the program, so a failed pack cannot pass for a fast one.
        if (CPackage::Pack(&dialog) != 0) std::abort();
    });
}
BENCHMARK(BM_PackScenario)->Unit(benchmark::kMicrosecond);

void BM_UnpackScenario(benchmark::State& state) {
    {
        CPackage packer;
        packer.SetFiles(PathOf("bench.psf"), PathOf("bench.scn"), PathOf("bench.map"), PathOf("bench_H1.AI"),
                        PathOf("bench_V1.AI"));
        packer.OnPaint();
        if (CPackage::Pack(&packer) != 0) std::abort();
    }
    // Unpacking works on a copy in its own subfolder, which keeps the source files that the
    // baseline copies out of its way.
    fs::copy_file(Folder() / "bench.psf", Folder() / "unpacked" / "bench.psf",
                  fs::copy_options::overwrite_existing);
    CPackage dialog;
    dialog.SetFiles((Folder() / "unpacked" / "bench.psf").string(), "", "", "", "");
    dialog.SetMode(false);
    dialog.OnPaint();
    // The four removals are timed along with the unpacking. On the first pass there may be nothing
    // to remove, which fs::remove reports by returning false, not by throwing.
    Measure(state, [&] {
        // Unpacked files from the last run are removed, so that no overwrite question is asked.
        for (const char* name : kFiles) fs::remove(Folder() / "unpacked" / name);
        if (CPackage::Unpack(&dialog) != 0) std::abort();
    });
}
BENCHMARK(BM_UnpackScenario)->Unit(benchmark::kMicrosecond);

}  // namespace

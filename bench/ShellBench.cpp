// The game program's own costs, each reported as a ratio to a plain file operation timed in turns with it in
// the same run:
// - start-up to the main menu: the game's application made on the build's data (headless) and run until its
//   main menu waits for the player ("x_read"), against reading once every file that start-up draws from
//   (the image sets, their index and descriptions, the palette); "file_calls" counts the system calls the
//   platform's file functions make on the way, "menu_ms" the median milliseconds it takes;
// - saving and loading the larger battle of 60 units in its third turn ("x_copy"), against copying its saved
//   game: a save writes the header beside the old file, has the battle write its block, checks the whole
//   and puts it in place; a load reads the header and the block back into the battle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Median.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/SavedGame.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/VXApp.h"
#include "platform/core/files.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

constexpr uint32_t kVersion = 0x00322E32;

// The bytes of every file start-up draws from, read once.
size_t ReadStartupFiles() {
    size_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VX_GAME_DATA)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".vxs" && extension != ".hed" && extension != ".map" && extension != ".pal")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        bytes += text.str().size();
    }
    return bytes;
}

void BM_StartupToMainMenu(benchmark::State& state) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", VX_GAME_DATA);
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
    fixtures::SetInstallationValue("Kestrow", "VXLR", "CDDataPath", "vxlr");
    AppInstance = GameResources;
    MainWindowHandle = driver.owner;
    // The nanoseconds from the start to the main menu waiting for the player, who then chooses Exit.
    uint64_t fileCalls = 0;
    const auto startUp = [&driver, &fileCalls] {
        const uint64_t callsBefore = platform::FileSystemCalls();
        const auto start = std::chrono::steady_clock::now();
        double toMenu = 0;
        driver.Then([&](HWND) {
            toMenu =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            fileCalls = platform::FileSystemCalls() - callsBefore;
        });
        driver.Click(IDCANCEL);
        VXApp app;
        app.Run();
        return toMenu;
    };
    for (auto _ : state) {
        double toMenu = startUp();
        benchmark::DoNotOptimize(toMenu);
    }
    std::vector<double> startTimes, readTimes;
    const auto read = [] {
        size_t bytes = ReadStartupFiles();
        benchmark::DoNotOptimize(bytes);
    };
    for (int run = 0, runs = bench::TimedRuns(); run < runs; ++run) {
        read();
        readTimes.push_back(bench::Nanoseconds(read));
        startTimes.push_back(startUp());
    }
    state.counters["x_read"] = bench::Median(startTimes) / bench::Median(readTimes);
    state.counters["read_bytes"] = static_cast<double>(ReadStartupFiles());
    state.counters["file_calls"] = static_cast<double>(fileCalls);
    state.counters["menu_ms"] = bench::Median(startTimes) / 1e6;
    MainWindowHandle = nullptr;
    AppInstance = nullptr;
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(bench::WholeRuns(3));

// The larger battle of the computer opponents played into its third turn, and its saved game.
class SavedLargerBattle {
  public:
    SavedLargerBattle() {
        battle.Start(7);
        while (battle.trace.turns < 3 && !battle.trace.result) battle.Run(1);
        Save();
    }

    // As the game's application saves: the header beside the old file, the battle's block, the whole checked
    // and put in place.
    void Save() {
        const std::string temporary = path + savegame::kTemporaryExtension;
        std::ofstream(temporary, std::ios::binary | std::ios::trunc)
            << savegame::HeaderBytes({"Turn #3", 9, "battle.scn", 0}, kVersion);
        const bool written = battle.input.Query(msg::SaveGame, temporary).value_or(0) == 1 &&
                             savegame::IsWholeSavedGame(temporary, kVersion);
        if (written) std::filesystem::rename(temporary, path);
    }
    // As a saved battle is opened once its scenario is loaded again: the header, then the battle's block.
    void Load() {
        savegame::Header header;
        if (savegame::ReadHeader(path, kVersion, header) == savegame::ReadResult::kRead) {
            std::optional<short> answer = battle.input.Query(msg::LoadGame, path);
            benchmark::DoNotOptimize(answer);
        }
        battle.battle.fixture.app.RunAllTasks();
    }
    void Copy() const {
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    }
    size_t Bytes() const { return std::filesystem::file_size(path); }

  private:
    aitest::WholeBattle battle{aitest::LargerBattle(), aitest::LargerMap(), aitest::LargerSides(), false};
    const std::string path = battle.battle.folder + "/larger.vx";
    const std::string copy = battle.battle.folder + "/copy.vx";
};

void BM_SaveLargerBattle(benchmark::State& state) {
    SavedLargerBattle saved;
    for (auto _ : state) saved.Save();
    state.counters["x_copy"] = bench::MedianRatio([&] { saved.Save(); }, [&] { saved.Copy(); });
    state.counters["bytes"] = static_cast<double>(saved.Bytes());
}
BENCHMARK(BM_SaveLargerBattle)->Unit(benchmark::kMicrosecond);

void BM_LoadLargerBattle(benchmark::State& state) {
    SavedLargerBattle saved;
    for (auto _ : state) saved.Load();
    state.counters["x_copy"] = bench::MedianRatio([&] { saved.Load(); }, [&] { saved.Copy(); });
    state.counters["bytes"] = static_cast<double>(saved.Bytes());
}
BENCHMARK(BM_LoadLargerBattle)->Unit(benchmark::kMicrosecond);

}  // namespace

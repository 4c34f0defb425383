// Cost of loading a battle: reading an every-class scenario file of 240 units, the whole load onto the
// battle bus with a 50 x 50 map, and writing and reading the saved block of a 60-unit battle, each reported
// as a multiple of reading the same bytes through the plain stream primitives in the same run ("x_stream").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"
#include "game/rules/ScenarioReader.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/ScenarioFile.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every unit type code, on the home side's rows 1 to 15 of a 50 x 50 map, after the minimal battle.
fixtures::ScenarioFile EveryClass() {
    fixtures::ScenarioFile file = fixtures::MinimalBattle();
    const struct {
        uint32_t code;
        int16_t artwork;
    } kinds[] = {{1, 18}, {2, 24},  {3, 31},   {4, 39},   {5, 42},   {6, 45},   {7, 55},   {8, 70},
                 {9, 78}, {10, 84}, {11, 101}, {12, 102}, {13, 104}, {15, 111}, {16, 112}, {17, 114}};
    for (int column = 0; column < 15; ++column) {
        for (const auto& kind : kinds) {
            const auto row = static_cast<int16_t>(&kind - kinds + 20);
            file.units.push_back(fixtures::ScenarioUnit::Fighter(
                kind.code, kind.artwork, 2, static_cast<int16_t>(1000 + (column * 3 + 2) * 100 + row), 1));
        }
    }
    return file;
}

double PlainRead(const std::string& bytes) {
    const auto start = Clock::now();
    SuperString stream(static_cast<int32_t>(bytes.size()));
    stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
    int32_t sum = 0;
    int16_t value = 0;
    while (!ReadShort(stream, value).Failed()) {
        sum += value;
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ReadScenario(benchmark::State& state) {
    const std::string bytes = EveryClass().Bytes();
    double read = 0, plain = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        SuperString stream(static_cast<int32_t>(bytes.size()));
        stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
        rules::Scenario scenario;
        if (rules::ReadScenario(stream, scenario) != 0) state.SkipWithError("the scenario was refused");
        read += std::chrono::duration<double>(Clock::now() - start).count();
        plain += PlainRead(bytes);
    }
    state.counters["x_stream"] = read / plain;
}
BENCHMARK(BM_ReadScenario);

void BM_LoadBattle(benchmark::State& state) {
    fixtures::BattleLoad battle;
    fixtures::MapFile(50, 50).Write(battle.folder + "/battle.map");
    const fixtures::ScenarioFile file = EveryClass();
    const std::string bytes = file.Bytes();
    file.Write(battle.folder + "/every.scn");
    double load = 0, plain = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        battle.Request("every.scn");
        load += std::chrono::duration<double>(Clock::now() - start).count();
        if (battle.layer.AllCombatUnits()->Count() == 0) state.SkipWithError("the battle was not built");
        state.PauseTiming();
        battle.layer.ResetBattle();
        state.ResumeTiming();
        plain += PlainRead(bytes);
    }
    state.counters["x_stream"] = load / plain;
}
BENCHMARK(BM_LoadBattle);

// The battle's block of a saved game for 60 units (two leaders, 58 fighting units), written and read back.
void BM_SaveBlock(benchmark::State& state) {
    fixtures::BattleLoad battle;
    fixtures::MapFile(50, 50).Write(battle.folder + "/battle.map");
    fixtures::ScenarioFile file = EveryClass();
    file.units.resize(60);
    battle.Load(file, "sixty.scn");
    battle.layer.CreateGameControl(SCENARIO_NONE);
    if (battle.layer.AllCombatUnits()->Count() != 58) state.SkipWithError("the battle was not built");
    std::string bytes;
    double write = 0, read = 0, plain = 0;
    for (auto _ : state) {
        SuperString stream(1 << 20);
        auto start = Clock::now();
        if (!battle.layer.WriteBattleBlock(stream)) state.SkipWithError("the block was not written");
        write += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        if (battle.layer.ReadBattleBlock(stream) != 0) state.SkipWithError("the block was refused");
        read += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        if (bytes.empty()) bytes = stream.Bytes();
        state.ResumeTiming();
        plain += PlainRead(bytes);
    }
    state.counters["x_stream_write"] = write / plain;
    state.counters["x_stream_read"] = read / plain;
}
BENCHMARK(BM_SaveBlock);

}  // namespace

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
    const std::string bytes = fixtures::EveryClassBattle(15).Bytes();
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
    const fixtures::ScenarioFile file = fixtures::EveryClassBattle(15);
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
    fixtures::ScenarioFile file = fixtures::EveryClassBattle(15);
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

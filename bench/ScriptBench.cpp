// The script toolchain: compiling a 2,000-line script, and interpreting a tight arithmetic loop, each as a
// multiple of the same loop written in C++ timed in turns with it ("x_cpp"; the interpreter aims at 30 or
// less); and the heap bytes that loading the script's image and making an interpreter ask for.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/CountingNew.h"
#include "bench/Median.h"
#include "game/ai/Code.h"
#include "game/ai/Compiler.h"
#include "game/ai/Interpreter.h"
#include "tests/game/ai/ScriptFolder.h"

namespace {

constexpr int32_t kIterations = 100000;

// s = s + (i * 3 - i / 2) for i = 1 to n, wrapping as the interpreter does.
int32_t CppLoop(int32_t n) {
    uint32_t s = 0;
    for (int32_t i = 1; i <= n; ++i) {
        s = s + static_cast<uint32_t>(i * 3 - i / 2);
        benchmark::DoNotOptimize(s);
    }
    return static_cast<int32_t>(s);
}

int32_t gAnswer = 0;

int32_t Keep(VXAI*, NativeArg value) {
    return gAnswer = value.value;
}

// Runs `body` as the benchmark's loop, then reports ("x_cpp") its median time as a multiple of the C++
// loop's, the two timed in turns so that a machine busy with other work slows both alike.
template <class Body>
void Measure(benchmark::State& state, Body body) {
    for (auto _ : state) body();
    state.counters["x_cpp"] =
        bench::MedianRatio(body, [] { benchmark::DoNotOptimize(CppLoop(kIterations)); });
}

void BM_CppLoop(benchmark::State& state) {
    Measure(state, [] { benchmark::DoNotOptimize(CppLoop(kIterations)); });
}
BENCHMARK(BM_CppLoop);

void BM_InterpretLoop(benchmark::State& state) {
    aitest::ScriptFolder folder;
    Code code;
    Compiler compiler(code);
    Interpreter interpreter(code, nullptr);
    compiler.RegisterNative("Keep", "1");
    interpreter.AddNative(&Keep);
    const std::string source =
        "Loop { Conditions { };\n"
        "procedure Spin(n) { var i, s; s = 0; for i = 1 to n s = s + i * 3 - i / 2; return s; };\n"
        "Exceptions { Keep(Spin(" +
        std::to_string(kIterations) + ")); }; }";
    if (compiler.CompileFile(folder.Write("loop.ai", source)) != 1) {
        state.SkipWithError(compiler.ErrorText().c_str());
        return;
    }
    Measure(state, [&] { interpreter.RunExceptions(); });
    if (gAnswer != CppLoop(kIterations)) state.SkipWithError("the script computed another sum");
}
BENCHMARK(BM_InterpretLoop);

// A script of 2,000 lines: procedures of loops, conditions, calls and arithmetic, and the tables.
std::string LongScript() {
    std::string source =
        "Long {\nConditions { var ready, count; count = 0; ready = 1; };\n"
        "procedure Twice(x) { return x * 2; };\n";
    int lines = 3;
    for (int p = 0; lines < 1990; ++p) {
        const std::string name = "P" + std::to_string(p);
        source += "procedure " + name + "(a, var b) {\n";
        source += "    var i, t;\n";
        source += "    t = a * 2 + b / 3 - 1;\n";
        source += "    for i = 1 to a {\n";
        source += "        if (t > i AND b != 0) OR NOT ready t = t - i else t = t + Twice(i);\n";
        source += "        count = count + 1;\n";
        source += "    };\n";
        source += "    while t > 100 t = t / 2;\n";
        source += "    b = t;\n";
        source += "    return t + Twice((a + 1));\n";
        source += "};\n";
        lines += 11;
    }
    source += "Orders for Left { ready P0(1, count); };\nExceptions { P1(2, count); };\n}\n";
    return source;
}

void BM_Compile2000Lines(benchmark::State& state) {
    aitest::ScriptFolder folder;
    const std::string path = folder.Write("long.ai", LongScript());
    Code code;
    Compiler compiler(code);
    Measure(state, [&] {
        if (compiler.CompileFile(path) != 1) state.SkipWithError(compiler.ErrorText().c_str());
    });
    state.counters["lines_per_s"] = benchmark::Counter(2000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Compile2000Lines);

// The heap bytes `body` asks for, on average over the benchmark's loop.
template <class Body>
void CountBytes(benchmark::State& state, const char* counter, Body body) {
    const long before = bench::allocatedBytes.load();
    for (auto _ : state) body();
    state.counters[counter] =
        static_cast<double>(bench::allocatedBytes.load() - before) / static_cast<double>(state.iterations());
}

// Loading the image of the 2,000-line script, and making an interpreter for it as each computer opponent
// does: the bytes each asks for.
void BM_LoadImage(benchmark::State& state) {
    aitest::ScriptFolder folder;
    Code compiled;
    Compiler compiler(compiled);
    const std::string image = folder.PathOf("long.aic");
    if (compiler.CompileFile(folder.Write("long.ai", LongScript())) != 1 || compiled.Save(image) != 1) {
        state.SkipWithError("the long script did not compile and save");
        return;
    }
    CountBytes(state, "bytes_per_load", [&] {
        Code code;
        benchmark::DoNotOptimize(code.Load(image));
    });
}
BENCHMARK(BM_LoadImage);

void BM_MakeInterpreter(benchmark::State& state) {
    Code code;
    CountBytes(state, "bytes_per_interpreter", [&] {
        Interpreter interpreter(code, nullptr);
        benchmark::DoNotOptimize(&interpreter);
    });
}
BENCHMARK(BM_MakeInterpreter);

}  // namespace

// A whole battle between two computer-led sides on the larger test battle (60 units), and on four copies of
// its armies on a map four times as large (240 units), played for its 15 turns, seeds 1 to 20 a pass: the
// time per pass and per order given, with the share of the time spent in the script interpreter, in the map's
// searches and on the bus, sampled from the running battle. The time per order should not grow with the
// battle. The program also plays 20 seeded battles of the library's attacking plans (the visitors) against a
// side that only defends and prints their table, and prints the digests of 60 battles for comparing a change
// meant to keep them.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/time.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/ai/WholeBattle.h"

namespace {

// Counts the orders the leaders count: a unit ordered, a volley, a cohesion restored.
class OrderCount : public Component {
  public:
    OrderCount() : Component("order count") {}
    void RegisterHandlers() override {
        Subscribe<&OrderCount::Count>(msg::GiveOrder);
        Subscribe<&OrderCount::Count>(msg::CohesionRestored);
        Subscribe<&OrderCount::CountVolley>(msg::MissileVolley);
    }
    int64_t orders = 0;

  private:
    void Count(const unsigned short&) { ++orders; }
    void CountVolley(const short&) { ++orders; }
};

// A profiling clock's samples of the program's stack, kept raw in the signal handler and sorted into
// kinds by function name afterwards: the innermost frame in the interpreter, the map's searches or the bus
// decides.
class StackSampler {
  public:
    static constexpr int kDepth = 48;
    static constexpr size_t kMaxSamples = 1 << 16;

    void Start() {
        // The first backtrace() loads the unwinder and allocates: done here, never in the signal handler,
        // where it would corrupt the allocator when the signal lands inside malloc.
        std::array<void*, 1> warm{};
        backtrace(warm.data(), static_cast<int>(warm.size()));
        count = 0;
        Active() = this;
        struct sigaction action {};
        action.sa_handler = &StackSampler::OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGPROF, &action, nullptr);
        const itimerval every{{0, 200}, {0, 200}};
        setitimer(ITIMER_PROF, &every, nullptr);
    }
    void Stop() {
        const itimerval off{};
        setitimer(ITIMER_PROF, &off, nullptr);
        Active() = nullptr;
    }

    // The share of samples of each kind: a sample is the searches' when any frame of it lies in a search of
    // the map, else the interpreter's or the bus's when the innermost frame of the program's own code lies
    // in the interpreter or in the bus and its task queue; the rest (rules, units, the library) is neither.
    std::map<std::string, double> Shares() const {
        std::map<std::string, double> shares{{"interpreter", 0}, {"searches", 0}, {"bus", 0}};
        const size_t taken = std::min<size_t>(count, kMaxSamples);
        if (taken == 0) return shares;
        std::map<void*, Kind> kinds;
        const auto kindOf = [&](void* address) {
            auto known = kinds.find(address);
            if (known == kinds.end()) known = kinds.emplace(address, KindOf(address)).first;
            return known->second;
        };
        for (size_t i = 0; i < taken; ++i) {
            const Sample& sample = samples[i];
            std::optional<std::string> innermost;
            bool search = false;
            // Frame 0 is the signal handler's own.
            for (int frame = 1; frame < sample.depth; ++frame) {
                const Kind kind = kindOf(sample.frames[frame]);
                search = search || kind.name == "searches";
                if (!innermost && kind.own) innermost = kind.name;
            }
            if (search)
                shares["searches"] += 1.0;
            else if (innermost && !innermost->empty())
                shares[*innermost] += 1.0;
        }
        for (auto& [kind, share] : shares) share /= static_cast<double>(taken);
        return shares;
    }

  private:
    struct Sample {
        std::array<void*, kDepth> frames;
        int depth = 0;
    };

    static StackSampler*& Active() {
        static StackSampler* active = nullptr;
        return active;
    }
    static void OnSignal(int) {
        StackSampler* self = Active();
        if (self == nullptr) return;
        const size_t at = self->count.fetch_add(1);
        if (at >= kMaxSamples) return;
        Sample& sample = self->samples[at];
        sample.depth = backtrace(sample.frames.data(), kDepth);
    }
    // What a frame is: whether it lies in the program's own code, and in which kind.
    struct Kind {
        bool own = false;
        std::string name;
    };
    static Kind KindOf(void* address) {
        static const std::string program = [] {
            Dl_info self{};
            dladdr(reinterpret_cast<void*>(&StackSampler::KindOf), &self);
            return std::string(self.dli_fname ? self.dli_fname : "");
        }();
        Dl_info info{};
        if (dladdr(address, &info) == 0 || info.dli_sname == nullptr || info.dli_fname == nullptr ||
            program != info.dli_fname)
            return {};
        const std::string name = info.dli_sname;
        // The standard library's templates are compiled into the program but are not its own code.
        for (const char* library : {"_ZNSt", "_ZNKSt", "_ZSt", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx"})
            if (name.rfind(library, 0) == 0) return {};
        const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
        if (has("FloodFill") || has("FindReachableHexes") || has("FindHexesAtExactCost") ||
            has("GetReachableHexes") || has("FindPath") || has("PlanMove"))
            return {true, "searches"};
        if (has("11Interpreter")) return {true, "interpreter"};
        if (has("3Bus") || has("15AsynchronousBus") || has("11Application") || has("6CBtask") ||
            has("9Component") || has("13ContainerBase") || has("9Container") || has("ExtractPayload") ||
            has("MessageRegistry") || has("MessageNameOf"))
            return {true, "bus"};
        return {true, ""};
    }

    std::vector<Sample> samples = std::vector<Sample>(kMaxSamples);
    std::atomic<size_t> count{0};
};

struct Played {
    int16_t turns = 0;
    short homeWon = 0;
    int16_t visitorsBroken = 0;
    int16_t homeBroken = 0;
    int64_t orders = 0;
    uint64_t digest = 0;  // of every message on the battle bus, when traced
};

// The seeds a timed pass plays.
constexpr unsigned kSeeds = 20;

// One battle on `times` copies of the larger test battle;
// `lasting` lifts the rout levels beyond reach, so that it lasts its 15 turns. `traced` folds every message
// into the digest.
Played Play(unsigned seed, bool lasting, int times = 1, bool traced = false) {
    fixtures::ScenarioFile file = aitest::ScaledBattle(times);
    if (lasting) file.homeRoutLevel = file.visitorRoutLevel = 30000;
    aitest::WholeBattle battle(file, aitest::ScaledMap(times), aitest::LargerSides(), traced);
    OrderCount orders;
    orders.AttachToBus(&battle.Layer());
    if (!battle.Start(seed) || !battle.Run()) {
        std::fprintf(stderr, "the battle of seed %u did not end\n", seed);
        std::abort();
    }
    orders.DetachFromBus();
    return {battle.trace.turns,
            battle.trace.result.value_or(-1),
            battle.BrokenUnits(false),
            battle.BrokenUnits(true),
            orders.orders,
            battle.trace.digest};
}

void BM_WholeBattle(benchmark::State& state) {
    StackSampler sampler;
    double orders = 0;
    double turns = 0;
    unsigned battles = 0;
    sampler.Start();
    // Each pass plays the 20 seeds whole, so that both sizes are measured on the same battles however
    // many passes the library makes: with a battle a pass, the larger size's fewer passes would take only its
    // first seeds, and the two figures would compare different battles.
    for (auto _ : state)
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            const Played played = Play(seed, true, static_cast<int>(state.range(0)));
            orders += static_cast<double>(played.orders);
            turns += played.turns;
            ++battles;
        }
    sampler.Stop();
    const auto played = static_cast<double>(battles);
    state.counters["orders"] = orders / played;
    state.counters["turns"] = turns / played;
    state.counters["units"] = static_cast<double>(60 * state.range(0));
    state.counters["time_per_order"] =
        benchmark::Counter(orders, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (const auto& [kind, share] : sampler.Shares()) state.counters["share_" + kind] = share;
}
BENCHMARK(BM_WholeBattle)->Arg(1)->Arg(4)->ArgName("copies")->Unit(benchmark::kMillisecond);

// The library's attacking plans (the visitors) against a side that only defends: 20 seeded battles.
void BM_BasicmanAgainstDefender(benchmark::State& state) {
    int wins = 0;
    int lost = 0;
    int routed = 0;
    for (auto _ : state) {
        wins = lost = routed = 0;
        std::printf("\nseed  winner     turns  attacker units lost  defender units routed\n");
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const Played played = Play(seed, false);
            const bool won = played.homeWon == 0;
            wins += won ? 1 : 0;
            lost += played.visitorsBroken;
            routed += played.homeBroken;
            std::printf("%4u  %-9s  %5d  %19d  %21d\n", seed, won ? "attacker" : "defender", played.turns,
                        played.visitorsBroken, played.homeBroken);
        }
        std::printf("wins %d of 20, attacker units lost %d, defender units routed %d\n\n", wins, lost,
                    routed);
    }
    state.counters["wins"] = wins;
    state.counters["units_lost"] = lost;
    state.counters["units_routed"] = routed;
}
BENCHMARK(BM_BasicmanAgainstDefender)->Iterations(1)->Unit(benchmark::kSecond);

// The digests of 60 battles (seeds 1 to 20 of the lasting battle at 60 and 240 units, and of the battle that
// may end early), one a line: a change meant to leave the battles as they were prints the same lines.
void BM_Digests(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& [lasting, times] : {std::pair{true, 1}, std::pair{true, 4}, std::pair{false, 1}}) {
            for (unsigned seed = 1; seed <= 20; ++seed) {
                const Played played = Play(seed, lasting, times, true);
                std::printf("%s x%d seed %2u: %016llx %d turns %lld orders\n", lasting ? "lasting" : "ending",
                            times, seed, static_cast<unsigned long long>(played.digest), played.turns,
                            static_cast<long long>(played.orders));
            }
        }
    }
}
BENCHMARK(BM_Digests)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

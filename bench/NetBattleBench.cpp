// A whole networked battle against the same battle on one machine: the minimal battle to its turn limit,
// (1) on one machine with both sides led by computer opponents, and (2) on two machines on loopback, the
// host leading the home side and the client the visitors, each side's computer opponent on its own machine;
// both on the real clock, as the program runs. The program plays each machine itself, started again with
// the machine's arguments. The aim: (2) within 1.5 times (1). For reference, (0) the battle on one machine
// on the driven clock, which waits for no timer.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/Median.h"
#include "tests/game/net/peer/BattlePeer.h"

extern char** environ;

namespace {

std::string self;

// One machine of the networked battle in a process of its own, reporting on a pipe.
class Machine {
  public:
    explicit Machine(const std::vector<std::string>& arguments) {
        int output[2];
        if (pipe(output) != 0) return;
        int input[2];
        if (pipe(input) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        for (int fd : {output[0], output[1], input[0], input[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> all = {self};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        close(input[0]);
        fromMachine = output[0];
        toMachine = input[1];
    }
    ~Machine() {
        close(toMachine);
        close(fromMachine);
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
    // Reads lines until one begins with `prefix`; false when the machine fell silent for 100 s.
    bool Await(const std::string& prefix) {
        for (;;) {
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.starts_with(prefix)) return true;
            }
            pollfd ready{fromMachine, POLLIN, 0};
            if (poll(&ready, 1, 100000) <= 0) return false;
            char buffer[512];
            const ssize_t n = read(fromMachine, buffer, sizeof buffer);
            if (n <= 0) return false;
            pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

  private:
    pid_t pid = -1;
    int fromMachine = -1;
    int toMachine = -1;
    std::string pending;
};

void DrivenClock(benchmark::State& state) {
    for (auto _ : state) {
        aitest::WholeBattle battle(aitest::MinimalScripted(), fixtures::MapFile(20, 20),
                                   {aitest::SideFile("minimal_H1.AI"), aitest::SideFile("minimal_V1.AI")},
                                   false);
        if (!battle.Start(1) || !battle.Run()) state.SkipWithError("the battle did not end");
    }
}
BENCHMARK(DrivenClock)->Unit(benchmark::kMillisecond)->Iterations(bench::WholeRuns(3));

void OneMachine(benchmark::State& state) {
    for (auto _ : state) {
        Machine alone({"alone", "0", "1"});
        if (!alone.Await("end ")) state.SkipWithError("the battle did not end");
    }
}
BENCHMARK(OneMachine)->Unit(benchmark::kMillisecond)->Iterations(bench::WholeRuns(3));

void TwoMachines(benchmark::State& state) {
    int port = 49000;
    for (auto _ : state) {
        const std::string at = std::to_string(port++);
        Machine host({"host", at, "1"});
        if (!host.Await("joined")) state.SkipWithError("the host did not open its game");
        Machine client({"client", at, "1"});
        if (!host.Await("end ") || !client.Await("end ")) state.SkipWithError("the battle did not end");
    }
}
BENCHMARK(TwoMachines)->Unit(benchmark::kMillisecond)->Iterations(bench::WholeRuns(3));

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && (std::strcmp(argv[1], "host") == 0 || std::strcmp(argv[1], "client") == 0 ||
                      std::strcmp(argv[1], "alone") == 0))
        return battlepeer::PlayBattlePeer(argc, argv);
    self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
